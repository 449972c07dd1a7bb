// Vortel's main window: the form-file bindings, the drawing of the pictures, the Export press
// and the virtual engine's handlers, which walk the list of pictures.
#include "programs/vortel/Main.h"

#include <string>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Stream.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/Random.h"

namespace vortel {

using namespace platform;
using namespace tabulon;

TfrmMain* frmMain = nullptr;

namespace {

// Keeps the buttons from acting while it lives: the export pumps the event queue, so a press
// of Export would start a run inside the run, and one of Generate would free the pictures
// being exported. The buttons act again however the run ends, and the control that had the
// focus before (a disabled one loses it) has it again.
class TDisabledWhile {
public:
    TDisabledWhile(TCustomForm* form, TControl* first, TControl* second)
        : FFirst(first), FSecond(second), FFocused(form->ActiveControl()) {
        FFirst->SetEnabled(false);
        FSecond->SetEnabled(false);
    }
    ~TDisabledWhile() {
        FFirst->SetEnabled(true);
        FSecond->SetEnabled(true);
        if (FFocused != nullptr && FFocused->CanFocus()) FFocused->SetFocus();
    }
    TDisabledWhile(const TDisabledWhile&) = delete;
    TDisabledWhile& operator=(const TDisabledWhile&) = delete;

private:
    TControl* FFirst;
    TControl* FSecond;
    TWinControl* FFocused;
};

}  // namespace

PLATFORM_IMPLEMENT_CLASS(TfrmMain, TForm)

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    RegisterEngineClasses();
    RegisterClass(TTabulonToWord::StaticClass());
}

TfrmMain::~TfrmMain() { BeforeDestruction(); }

const TMemberTable& TfrmMain::Members() {
    static const TMemberTable table =
        TMemberTable()
            .Method("FormCreate", &TfrmMain::FormCreate)
            .Method("FormDestroy", &TfrmMain::FormDestroy)
            .Method("btnGenerateClick", &TfrmMain::btnGenerateClick)
            .Method("btnExportClick", &TfrmMain::btnExportClick)
            .Method("TbnVirtualDataEngine1Count", &TfrmMain::TbnVirtualDataEngine1Count)
            .Method("TbnVirtualDataEngine1First", &TfrmMain::TbnVirtualDataEngine1First)
            .Method("TbnVirtualDataEngine1Next", &TfrmMain::TbnVirtualDataEngine1Next)
            .Method("TbnVirtualDataEngine1FillColumns", &TfrmMain::TbnVirtualDataEngine1FillColumns)
            .Method("TbnVirtualDataEngine1GetValue", &TfrmMain::TbnVirtualDataEngine1GetValue)
            .Field("pnlAction", &TfrmMain::pnlAction)
            .Field("lblURL", &TfrmMain::lblURL)
            .Field("btnExport", &TfrmMain::btnExport)
            .Field("btnGenerate", &TfrmMain::btnGenerate)
            .Field("TabulonToWord1", &TfrmMain::TabulonToWord1)
            .Field("TbnVirtualDataEngine1", &TfrmMain::TbnVirtualDataEngine1);
    return table;
}

void TfrmMain::FormCreate(TObject*) { FPictures = std::make_unique<TList>(); }

void TfrmMain::FormDestroy(TObject*) {
    if (FPictures == nullptr) return;
    ClearPictures();
    FPictures.reset();
}

void TfrmMain::ClearPictures() {
    for (int i = FPictures->Count() - 1; i >= 0; --i) delete static_cast<TBitmap*>(FPictures->Items(i));
    FPictures->Clear();
}

// Every draw continues the generator's one sequence, in this order: the count, then per
// picture its width, its height and the blue, green and red parts of its colour. The fill
// leaves out the last column and row, which keep the new bitmap's white.
void TfrmMain::btnGenerateClick(TObject*) {
    ClearPictures();
    const int count = Random(10) + 6;
    for (int i = 0; i < count; ++i) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetWidth(Random(100) + 50);
        bitmap->SetHeight(Random(100) + 50);
        const int blue = Random(191) + 64;
        const int green = Random(191) + 64;
        const int red = Random(191) + 64;
        TCanvas* canvas = bitmap->Canvas();
        canvas->Brush()->SetColor(static_cast<TColor>(red | (green << 8) | (blue << 16)));
        canvas->FillRect(Rect(0, 0, bitmap->Width() - 1, bitmap->Height() - 1));
        canvas->Font()->SetStyle({fsBold});
        canvas->TextOut(5, 5, "Any text");
        FPictures->Add(bitmap.release());
    }
}

void TfrmMain::btnExportClick(TObject*) {
    TabulonToWord1->SetFileName(ExtractFilePath(Application->ExeName()) + "tabulon.doc");
    TDisabledWhile running(this, btnExport, btnGenerate);
    TabulonToWord1->Execute();
}

void TfrmMain::TbnVirtualDataEngine1Count(TObject*, int& Count) { Count = FPictures->Count(); }

void TfrmMain::TbnVirtualDataEngine1First(TObject*) { FRowIndex = 0; }

void TfrmMain::TbnVirtualDataEngine1Next(TObject*, bool&) { ++FRowIndex; }

void TfrmMain::TbnVirtualDataEngine1FillColumns(TObject*) {
    TTbnColumns* columns = TabulonToWord1->GetColumns();
    columns->Clear();
    TTbnColumn* name = columns->Add();
    name->SetFieldName("Name");
    name->Title()->SetCaption("Picture name");
    name->SetDataType(ctString);
    name->SetAlignment(taCenter);
    name->SetWidth(20);
    TTbnColumn* picture = columns->Add();
    picture->SetFieldName("Graphic");
    picture->Title()->SetCaption("Random picture");
    picture->SetDataType(ctGraphic);
    picture->SetAlignment(taLeftJustify);
    picture->SetWidth(30);
}

void TfrmMain::TbnVirtualDataEngine1GetValue(TObject*, TTbnColumn* Column, Variant& Value) {
    if (Column == nullptr) return;
    if (Column->FieldName() == "Name") {
        Value = "Any text for row#" + std::to_string(FRowIndex + 1);
    } else if (Column->FieldName() == "Graphic") {
        TStringStream image;
        static_cast<const TBitmap*>(FPictures->Items(FRowIndex))->SaveToStream(image);
        Value = image.DataString();
    }
}

}  // namespace vortel
