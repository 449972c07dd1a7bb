// MessageDlg as the dialog responder sees it: the caption of each type, the text, the buttons
// and the help context, and the answer it returns.
#include "platform/forms/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <set>

#include "FormsTestSupport.h"

using namespace platform;
using namespace formstest;

TEST(MessageDlg, TheResponderSeesTypeCaptionTextAndButtons) {
    struct Case {
        TMsgDlgType Type;
        const char* Caption;
        TMsgDlgButtons Buttons;
        TModalResult Answer;
    };
    Application->SetTitle("Plavik");
    const Case cases[] = {
        {mtInformation, "Information", {mbOK}, mrOk},
        {mtWarning, "Warning", {mbYes, mbNo}, mrNo},
        {mtError, "Error", {mbOK}, mrOk},
        {mtConfirmation, "Confirm", {mbYes, mbNo, mbCancel}, mrCancel},
        {mtCustom, "Plavik", {mbOK, mbCancel}, mrOk},
    };
    for (const Case& c : cases) {
        TDialogRecorder recorder;
        recorder.Answers = {c.Answer};
        EXPECT_EQ(MessageDlg("Can't create a process dialog", c.Type, c.Buttons, 7), c.Answer) << c.Caption;
        ASSERT_EQ(recorder.Requests.size(), 1u);
        const TDialogRequest& r = recorder.Requests[0];
        EXPECT_EQ(r.Kind, dkMessage);
        EXPECT_EQ(r.DlgType, c.Type);
        EXPECT_EQ(r.Caption, c.Caption);
        EXPECT_EQ(r.Text, "Can't create a process dialog");
        EXPECT_EQ(r.Buttons, c.Buttons);
        EXPECT_EQ(r.HelpContext, 7);
    }
    Application->SetTitle("");
}

TEST(MessageDlg, SetDialogResponderGivesBackTheOneItReplaces) {
    EXPECT_FALSE(DialogResponder());
    {
        TDialogRecorder outer;
        {
            TDialogRecorder inner;
            MessageDlg("inner", mtInformation, {mbOK}, 0);
            EXPECT_EQ(inner.Requests.size(), 1u);
        }
        MessageDlg("outer", mtInformation, {mbOK}, 0);
        ASSERT_EQ(outer.Requests.size(), 1u);
        EXPECT_EQ(outer.Requests[0].Text, "outer");
    }
    EXPECT_FALSE(DialogResponder());
}

TEST(MessageDlg, WithoutAResponderTheBoxIsShownAndEscGivesItsCancelAnswer) {
    ASSERT_FALSE(DialogResponder());
    QString caption;
    QString text;
    std::set<QString> buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        caption = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons()) buttons.insert(button->text());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
    });
    // Without Cancel, No is what Esc answers.
    EXPECT_EQ(MessageDlg("Overwrite the file?", mtWarning, {mbYes, mbNo}, 0), mrNo);
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(text, "Overwrite the file?");
    EXPECT_EQ(buttons, (std::set<QString>{"&Yes", "&No"}));
}
