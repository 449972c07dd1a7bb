// Edit lines: what a form file sets, the case rule of CharCase for code and typing alike, and
// OnChange for every change of Text but not while the form is read.
#include "platform/forms/Edit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QKeyEvent>

#include <memory>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsClasses.h"

using namespace platform;
using namespace formstest;

TEST(Edit, ReadsAndWritesWhatItsFormFileSets) {
    RegisterFormsClasses();
    const char* const text =
        "object frmEdits: TForm\n"
        "  object edFileName: TEdit\n"
        "    Left = 91\n"
        "    Top = 240\n"
        "    Width = 274\n"
        "    Height = 21\n"
        "    CharCase = ecUpperCase\n"
        "    Enabled = False\n"
        "    MaxLength = 12\n"
        "    TabOrder = 7\n"
        "    Text = 'report.doc'\n"
        "  end\n"
        "end\n";
    auto check = [](TComponent* form) {
        auto* edit = dynamic_cast<TEdit*>(form->FindComponent("edFileName"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->BoundsRect(), Rect(91, 240, 365, 261));
        EXPECT_EQ(edit->CharCase(), ecUpperCase);
        EXPECT_EQ(edit->Text(), "REPORT.DOC");
        EXPECT_EQ(static_cast<QLineEdit*>(Widget(edit))->text(), "REPORT.DOC");
        EXPECT_EQ(static_cast<QLineEdit*>(Widget(edit))->maxLength(), 12);
        EXPECT_FALSE(edit->Enabled());
    };
    std::unique_ptr<TComponent> form(CreateComponentFromText(text));
    check(form.get());
    std::unique_ptr<TComponent> again(CreateComponentFromText(WriteComponentText(form.get())));
    check(again.get());
}

TEST(Edit, KeepsItsCaseForCodeAndTypingAndFiresOnChangeForEachChange) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> seen;
    edit->SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        seen.push_back(edit->Text());
    });
    edit->SetText("Müller.txt");
    edit->SetCharCase(ecUpperCase);  // converts what is there
    edit->SetText("MÜLLER.TXT");     // the same text: no change
    auto* line = static_cast<QLineEdit*>(Widget(edit));
    line->setFocus();
    line->setCursorPosition(0);
    for (const QString& typed : {QString::fromUtf8("ä"), QStringLiteral("/")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(line, &key);
    }
    EXPECT_EQ(line->cursorPosition(), 2);
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(seen, (std::vector<std::string>{"Müller.txt", "MÜLLER.TXT", "ÄMÜLLER.TXT", "Ä/MÜLLER.TXT",
                                              "ä/müller.txt"}));
    EXPECT_EQ(line->text().toStdString(), "ä/müller.txt");
}
