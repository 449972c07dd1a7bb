// The wait runs a nested event loop that the child's end quits: its process descriptor
// becomes readable when it ends (a timer looks where the system has none). An application-wide
// event filter stands in for the modal window's blocking of the other windows.
#include "platform/shell/mapi32/ModalWait.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <memory>

namespace platform::mapi {

namespace {

// Drops what the user does: pointer, keys, wheel, touch and tablet, and closing a window
// through the window system. The program's own events (a Close it calls) pass.
class TUserInputBlocker : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// The child has ended (or cannot be waited for at all); it stays to be reaped.
bool HasEnded(pid_t child) {
    siginfo_t info{};
    for (;;) {
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == child;
        if (errno != EINTR) return true;
    }
}

}  // namespace

void HandleEventsUntilEnded(pid_t child) {
    QCoreApplication* const application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) return;

    QEventLoop loop;
    std::unique_ptr<QSocketNotifier> ended;
    std::unique_ptr<QTimer> poll;
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (descriptor >= 0) {
        ended = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(ended.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    } else {
        poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, &loop, [&loop, child] {
            if (HasEnded(child)) loop.quit();
        });
        poll->start(50);
    }
    TUserInputBlocker blocker;
    application->installEventFilter(&blocker);
    while (!HasEnded(child)) loop.exec();
    application->removeEventFilter(&blocker);
    ended.reset();
    poll.reset();
    if (descriptor >= 0) ::close(descriptor);
}

}  // namespace platform::mapi
