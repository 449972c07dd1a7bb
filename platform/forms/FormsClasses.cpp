// The classes of the windows layer, registered in one place.
#include "platform/forms/FormsClasses.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/forms/Animate.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DBCtrls.h"
#include "platform/forms/DBGrids.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/SpeedButton.h"

namespace platform {

void RegisterFormsClasses() {
    RegisterPlatformClasses();
    RegisterClasses({TControl::StaticClass(), TGraphicControl::StaticClass(), TWinControl::StaticClass(),
                     TCustomControl::StaticClass(), TCustomForm::StaticClass(), TForm::StaticClass(),
                     TFrame::StaticClass(), TPanel::StaticClass(), TLabel::StaticClass(), TButton::StaticClass(),
                     TBevel::StaticClass(), TProgressBar::StaticClass(), TAnimate::StaticClass(),
                     TCustomDBGrid::StaticClass(), TDBGrid::StaticClass(), TDBImage::StaticClass(),
                     TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TOpenPictureDialog::StaticClass()});
    RegisterClasses({TCheckBox::StaticClass(), TComboBox::StaticClass(), TEdit::StaticClass(), TRadioGroup::StaticClass(),
                     TGroupButton::StaticClass(), TSpeedButton::StaticClass()});
}

}  // namespace platform
