// The save-specification dialog: the name of the specification and the file to keep it in,
// with a button beside the file name that opens the system's save dialog. Built from its form
// file; the component that saves a specification fills and reads it.
#pragma once

#include <string>

#include "platform/classes/MemberTable.h"
#include "platform/forms/Form.h"

namespace platform {
class TBevel;
class TButton;
class TEdit;
class TLabel;
}  // namespace platform

namespace tabulon {

class TTabulonBaseComponent;

// The base name of the file the dialog offers when it is given none.
inline constexpr const char* DefaultSpecificationName = "Specification.tbn";

class TfrmTbnSaveSpec : public platform::TForm {
    PLATFORM_CLASS(TfrmTbnSaveSpec, platform::TForm)
public:
    explicit TfrmTbnSaveSpec(platform::TComponent* AOwner) : TForm(AOwner) {}
    static const platform::TMemberTable& Members();

    // Lets the user pick the file in the system's save dialog, starting from edFileName's
    // text; a cancel leaves the box alone.
    void btnFileNameClick(platform::TObject* Sender);

    platform::TBevel* bvlButtons = nullptr;
    platform::TLabel* lblSpecName = nullptr;
    platform::TLabel* lblFileName = nullptr;
    platform::TButton* btnOk = nullptr;
    platform::TButton* btnCancel = nullptr;
    platform::TEdit* edSpecName = nullptr;
    platform::TEdit* edFileName = nullptr;
    platform::TButton* btnFileName = nullptr;

private:
    // The component fills the dialog, the filter included.
    friend class TTabulonBaseComponent;

    // The filter handed to the save dialog.
    std::string FSpecFilter;
};

}  // namespace tabulon
