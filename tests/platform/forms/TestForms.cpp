#include "TestForms.h"

#include "platform/classes/TypInfo.h"

namespace formstest {

using namespace platform;

PLATFORM_IMPLEMENT_CLASS(TfrmFtWindow, TForm)
PLATFORM_IMPLEMENT_CLASS(TfrmFtBroken, TForm)

const TMemberTable& TfrmFtWindow::Members() {
    static const TMemberTable table = TMemberTable()
                                          .Method("FormCreate", &TfrmFtWindow::FormCreate)
                                          .Method("FormClose", &TfrmFtWindow::FormClose)
                                          .Method("btnClick", &TfrmFtWindow::btnClick)
                                          .Field("pnlTop", &TfrmFtWindow::pnlTop)
                                          .Field("lblURL", &TfrmFtWindow::lblURL)
                                          .Field("ProgressBar", &TfrmFtWindow::ProgressBar)
                                          .Field("btnOk", &TfrmFtWindow::btnOk)
                                          .Field("btnCancel", &TfrmFtWindow::btnCancel)
                                          .Field("Bevel", &TfrmFtWindow::Bevel)
                                          .Field("lblStatus", &TfrmFtWindow::lblStatus);
    return table;
}

void TfrmFtWindow::FormCreate(TObject*) { Log.push_back("create " + std::string(btnOk != nullptr ? "bound" : "unbound")); }

void TfrmFtWindow::FormClose(TObject*, TCloseAction& Action) {
    Log.push_back("close");
    Action = CloseAction;
}

void TfrmFtWindow::btnClick(TObject* Sender) {
    Log.push_back("click " + static_cast<TComponent*>(Sender)->Name());
}

}  // namespace formstest
