// Window tests under a window manager. The first test of a test program that asks starts an X
// server of the program's own (Xvfb, which picks a free display number itself, so that test
// programs running side by side never share one) with openbox on it, and points the widget
// library there (the xcb platform) before the application object is made; both end with the
// test program, which they are told to follow. Keys and clicks come from xdotool, as from a
// person; the stacking of the windows is the window manager's own list; screenshots are of the
// whole screen, frames and all. A tool that is not installed skips the tests with its name.
// The test programs that include this link the windows layer.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/FormsQt_p.h"

namespace testsupport {

class TWindowSession {
public:
    // The session of this test program, started at the first call.
    static TWindowSession& Get() {
        static TWindowSession session;
        return session;
    }

    bool Available() const { return FReason.empty(); }
    // Why there is no session: the tool that is missing or did not start.
    const std::string& Reason() const { return FReason; }
    const std::string& Display() const { return FDisplay; }

    // Runs an X tool (xdotool, xprop) on the session's display; its standard output. The exit
    // status goes to `status` when asked for.
    std::string Tool(const std::string& tool, const std::vector<std::string>& args, int* status = nullptr) const {
        std::vector<std::string> argv{Which(tool)};
        argv.insert(argv.end(), args.begin(), args.end());
        int pipefd[2];
        if (::pipe(pipefd) != 0) return {};
        const pid_t child = Spawn(argv, -1, pipefd[1]);
        ::close(pipefd[1]);
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipefd[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        ::close(pipefd[0]);
        int raw = 0;
        ::waitpid(child, &raw, 0);
        if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return out;
    }

    // Presses `keys` (xdotool's names: "Tab", "shift+Tab", "Down", "space") one after the
    // other on whatever window has the keyboard focus.
    void Keys(const std::vector<std::string>& keys) const {
        std::vector<std::string> args{"key", "--delay", "30"};
        args.insert(args.end(), keys.begin(), keys.end());
        Tool("xdotool", args);
    }
    // Types `text` into whatever has the focus.
    void Type(const std::string& text) const { Tool("xdotool", {"type", "--delay", "20", text}); }

    // The client windows, bottom first, as the window manager stacks them.
    std::vector<unsigned long> Stacking() const {
        const std::string out = Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        std::vector<unsigned long> ids;
        const std::size_t hash = out.find('#');
        if (hash == std::string::npos) return ids;
        std::istringstream in(out.substr(hash + 1));
        for (std::string word; in >> word;) {
            if (!word.empty() && word.back() == ',') word.pop_back();
            ids.push_back(std::stoul(word, nullptr, 16));
        }
        return ids;
    }

    // The whole screen as it shows now.
    static QImage Screen() {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
    }

private:
    TWindowSession() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (Which(tool).empty()) {
                FReason = std::string(tool) + " is not installed (scripts/setup installs it)";
                return;
            }
        if (QCoreApplication::instance() != nullptr) {
            FReason = "the widget application was made before the window session";
            return;
        }
        const std::string display = StartServer();
        if (display.empty()) {
            FReason = "Xvfb did not start";
            return;
        }
        FDisplay = display;
        ::setenv("DISPLAY", FDisplay.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        Spawn({Which("openbox"), "--sm-disable"}, -1);
        // openbox manages windows once it names its check window and lists its clients on the root.
        for (int i = 0; i < 200; ++i) {
            if (Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos &&
                Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).find("window id") != std::string::npos)
                return;
            ::usleep(50'000);
        }
        FReason = "openbox did not start on " + FDisplay;
    }

    static std::string Which(const std::string& tool) {
        for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
            if (::access((std::string(folder) + tool).c_str(), X_OK) == 0) return std::string(folder) + tool;
        return {};
    }

    // Starts `argv` on the session's display, told to end when this process does: its
    // standard output goes to `out` (dropped for -1), and `keep` becomes its descriptor 3. Only
    // what was made before the fork is used after it, as other threads may hold locks then.
    pid_t Spawn(const std::vector<std::string>& argv, int keep, int out = -1) const {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*e);
        if (!FDisplay.empty()) environment.push_back("DISPLAY=" + FDisplay);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child != 0) {
            ::close(null);
            return child;
        }
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(0);
        ::dup2(null, 0);
        ::dup2(out >= 0 ? out : null, 1);
        ::dup2(null, 2);
        if (keep >= 0) ::dup2(keep, 3);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }

    // Starts Xvfb, which writes the display number it took to descriptor 3 once it serves.
    std::string StartServer() const {
        int pipefd[2];
        if (::pipe(pipefd) != 0) return {};
        Spawn({Which("Xvfb"), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
              pipefd[1]);
        ::close(pipefd[1]);
        std::string number;
        pollfd wait{pipefd[0], POLLIN, 0};
        while (::poll(&wait, 1, 20'000) > 0) {
            char c = 0;
            if (::read(pipefd[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(pipefd[0]);
        return number.empty() ? std::string() : ":" + number;
    }

    std::string FReason;
    std::string FDisplay;
};

// The base of tests that need the window manager: skipped, with the reason, without one.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!TWindowSession::Get().Available()) GTEST_SKIP() << TWindowSession::Get().Reason();
        // Made now, on the session's display, so that watches and timers work from the start.
        platform::forms_qt::EnsureApplication();
    }
    const TWindowSession& Session() const { return TWindowSession::Get(); }
};

// Lets the event loop run until `done` answers true or `seconds` have passed; its last answer.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Watches for the next modal window (a box, a dialog) other than `over` (the one shown now)
// and runs `action` on it once, from the event loop that window runs; the watch ends with the
// object.
class TOnModal {
public:
    explicit TOnModal(std::function<void(QWidget&)> action, const QWidget* over = nullptr)
        : FAction(std::move(action)), FOver(over) {
        FTimer.setInterval(30);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == FOver || !modal->isVisible() || FSeen) return;
            FSeen = true;
            FTimer.stop();
            FAction(*modal);
        });
        FTimer.start();
    }
    bool Seen() const { return FSeen; }

private:
    std::function<void(QWidget&)> FAction;
    const QWidget* FOver;
    QTimer FTimer;
    bool FSeen = false;
};

// Waits until the window manager stacks `window` (it has mapped and placed it) and answers
// whether it is the top one of all.
inline bool OnTop(const QWidget& window) {
    const unsigned long id = static_cast<unsigned long>(window.winId());
    bool top = false;
    WaitFor([&] {
        const std::vector<unsigned long> stacking = TWindowSession::Get().Stacking();
        if (std::find(stacking.begin(), stacking.end(), id) == stacking.end()) return false;
        top = stacking.back() == id;
        return true;
    });
    return top;
}

// The share (0 to 1) of the pixels of `window`'s client area that the screen shows as the
// window paints them: 1 for a window that nothing covers.
inline double ShownShare(QWidget& window) {
    const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = TWindowSession::Screen().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    int same = 0;
    int all = 0;
    for (int y = 0; y < own.height(); y += 2)
        for (int x = 0; x < own.width(); x += 2) {
            const QPoint at = origin + QPoint(x, y);
            if (!screen.rect().contains(at)) continue;
            ++all;
            same += own.pixel(x, y) == screen.pixel(at);
        }
    return all > 0 ? static_cast<double>(same) / all : 0;
}

// Saves `image` as `name` in the folder TABULON_SCREENSHOTS names, else in `fallback`.
inline void SaveScreenshot(const QImage& image, const std::string& name, const std::string& fallback) {
    const char* named = std::getenv("TABULON_SCREENSHOTS");
    const std::string folder = named != nullptr && *named != '\0' ? named : fallback;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(image.save(QString::fromStdString(folder + "/" + name))) << folder << "/" << name;
}

}  // namespace testsupport
