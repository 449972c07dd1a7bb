// Window classes of the windows tests, built from the form files beside these tests:
// TfrmFtWindow (a dialog with a panel aligned to the top holding a label, a progress bar, an
// OK and a Cancel button, a frame bevel and a status label) writes what its handlers see into
// Log; TfrmFtBroken names a class that does not exist.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/MemberTable.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/forms/ProgressBar.h"

namespace formstest {

class TfrmFtWindow : public platform::TForm {
    PLATFORM_CLASS(TfrmFtWindow, platform::TForm)
public:
    explicit TfrmFtWindow(platform::TComponent* AOwner) : TForm(AOwner) {}
    static const platform::TMemberTable& Members();

    void FormCreate(platform::TObject* Sender);
    void FormClose(platform::TObject* Sender, platform::TCloseAction& Action);
    void btnClick(platform::TObject* Sender);

    platform::TPanel* pnlTop = nullptr;
    platform::TLabel* lblURL = nullptr;
    platform::TProgressBar* ProgressBar = nullptr;
    platform::TButton* btnOk = nullptr;
    platform::TButton* btnCancel = nullptr;
    platform::TBevel* Bevel = nullptr;
    platform::TLabel* lblStatus = nullptr;

    std::vector<std::string> Log;
    platform::TCloseAction CloseAction = platform::caHide;  // what FormClose answers
};

class TfrmFtBroken : public platform::TForm {
    PLATFORM_CLASS(TfrmFtBroken, platform::TForm)
public:
    explicit TfrmFtBroken(platform::TComponent* AOwner) : TForm(AOwner) {}
};

}  // namespace formstest
