// The members of the test server's classes and its registration.
#include "tests/platform/ole/TestServer.h"

#include "platform/ole/RunningObjects.h"
#include "platform/rtl/SysUtils.h"

using namespace platform;

namespace testserver {

namespace {

TCLSID ApplicationClassId;
int Applications = 0;

// The server's own error, as an automation server reports one: its text, 0x800A0000 + number.
[[noreturn]] void RaiseServerError(const char* source, const std::string& text, int number) {
    throw EOleException(text, static_cast<HRESULT>(0x800A0000u + static_cast<unsigned>(number)), source);
}

}  // namespace

void RegisterServer() { ApplicationClassId = RegisterOleClass(ProgId, [] { return TTestApplication::Create(); }); }

void UnregisterServer() { UnregisterOleClass(ProgId); }

int LiveApplications() { return Applications; }

const DispatchTable& TTestFont::Members() const {
    static const DispatchTable table = DispatchTable::Of<TTestFont>("Test.Font")
        .Property("Bold", &TTestFont::Bold, &TTestFont::SetBold)
        .Property("Size", &TTestFont::Size, &TTestFont::SetSize);
    return table;
}

const DispatchTable& TTestCell::Members() const {
    static const DispatchTable table = DispatchTable::Of<TTestCell>("Test.Cell")
        .Get("Row", [](TTestCell& c) { return c.FRow; })
        .Get("Column", [](TTestCell& c) { return c.FColumn; })
        .Get("Value", [](TTestCell& c) { return c.FValue; })
        .Put("Value", [](TTestCell& c, const DispArgs& a) { c.FValue = a.PutValue().Value(); })
        .Get("Font", [](TTestCell& c) { return c.FFont; });
    return table;
}

void TTestDocument::SaveAs(const std::string& fileName) {
    if (fileName.empty()) throw EInOutError("File name is empty");
    FSavedAs = fileName;
}

const DispatchTable& TTestDocument::Members() const {
    static const DispatchTable table = DispatchTable::Of<TTestDocument>("Test.Document")
        .Get("Title", &TTestDocument::Title)
        .Put("Title", [](TTestDocument& d, const DispArgs& a) { d.FTitle = a.PutValue().String(); })
        .Get("Pages", [](TTestDocument& d) { return d.FPages; })
        .Get("Visible", [](TTestDocument& d) { return d.FVisible; })
        .Get("SavedAs", [](TTestDocument& d) { return d.FSavedAs; })
        .Get("Application", [](TTestDocument& d) { return d.FApplication.lock(); })
        .Method("SaveAs", {"FileName"}, [](TTestDocument& d, const DispArgs& a) { d.SaveAs(a[0].String()); });
    return table;
}

std::shared_ptr<TTestDocument> TTestDocuments::Item(const Variant& index) const {
    if (index.VType() == varString) {
        for (const auto& document : FItems)
            if (SameText(document->Title(), index.AsString())) return document;
    } else {
        const int position = index.AsInteger();
        if (position >= 1 && position <= Count()) return FItems[static_cast<std::size_t>(position - 1)];
    }
    RaiseServerError("Test.Documents", "Item not found in this collection.", 3265);
}

std::shared_ptr<TTestDocument> TTestDocuments::Add(std::string title, int pages, bool visible) {
    FItems.push_back(std::make_shared<TTestDocument>(FApplication, std::move(title), pages, visible));
    return FItems.back();
}

int TTestDocuments::IndexOf(const std::shared_ptr<TTestDocument>& document) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == document) return static_cast<int>(i + 1);
    return 0;
}

const DispatchTable& TTestDocuments::Members() const {
    static const DispatchTable table = DispatchTable::Of<TTestDocuments>("Test.Documents")
        .Get("Count", &TTestDocuments::Count)
        .Get("Item", {"Index"}, [](TTestDocuments& d, const DispArgs& a) { return d.Item(a[0].Value()); })
        .Method("Add", {"Title", "Pages", "Visible"}, [](TTestDocuments& d, const DispArgs& a) {
            return d.Add(a[0].String(), a[1].Integer(1), a[2].Boolean(true));
        })
        .Method("IndexOf", {"Document"}, [](TTestDocuments& d, const DispArgs& a) {
            return d.IndexOf(a[0].Object<TTestDocument>());
        });
    return table;
}

std::shared_ptr<TTestApplication> TTestApplication::Create() {
    auto application = std::make_shared<TTestApplication>();
    application->FRunning = RegisterActiveObject(application, ApplicationClassId);
    return application;
}

TTestApplication::TTestApplication() { ++Applications; }

TTestApplication::~TTestApplication() {
    RevokeActiveObject(FRunning);
    --Applications;
}

std::shared_ptr<TTestDocuments> TTestApplication::Documents() {
    if (!FDocuments)
        FDocuments = std::make_shared<TTestDocuments>(std::static_pointer_cast<TTestApplication>(shared_from_this()));
    return FDocuments;
}

std::shared_ptr<TTestCell> TTestApplication::Cell(int row, int column) {
    if (row < 1 || column < 1) RaiseServerError("Test.Application", "Cell index out of range", 1004);
    std::shared_ptr<TTestCell>& cell = FCells[{row, column}];
    if (!cell) cell = std::make_shared<TTestCell>(row, column);
    return cell;
}

void TTestApplication::Quit() {
    RevokeActiveObject(FRunning);
    FRunning = 0;
}

const DispatchTable& TTestApplication::Members() const {
    static const DispatchTable table = DispatchTable::Of<TTestApplication>("Test.Application")
        .Property("Visible", &TTestApplication::Visible, &TTestApplication::SetVisible)
        .Get("Name", [](TTestApplication&) { return "Test Application"; })
        .Put("StatusBar", [](TTestApplication& app, const DispArgs& a) { app.FStatusBar = a.PutValue().String(); })
        .Get("Documents", &TTestApplication::Documents)
        .Get("Cell", {"Row", "Column"},
             [](TTestApplication& app, const DispArgs& a) { return app.Cell(a[0].Integer(), a[1].Integer()); })
        .Put("Cell", {"Row", "Column"},
             [](TTestApplication& app, const DispArgs& a) {
                 app.Cell(a[0].Integer(), a[1].Integer())->SetValue(a.PutValue().Value());
             })
        .Method("Quit", &TTestApplication::Quit);
    return table;
}

}  // namespace testserver
