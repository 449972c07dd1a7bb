// A small automation server for the tests: "Test.Application" with a Documents collection
// (Count, Item(Index), Add(Title, [Pages], [Visible]), IndexOf(Document)), documents that know
// their application, Cell(Row, Column) cells (read and assigned) that carry a nested Font, a
// Visible property, a read-only Name, a write-only StatusBar and Quit. The application records
// itself as running while it lives and until its Quit. The tests reach the objects only
// through automation.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/AutomationObject.h"
#include "platform/ole/OleRegistry.h"

namespace testserver {

inline constexpr const char* ProgId = "Test.Application";

// Registers "Test.Application"; calling it again changes nothing.
void RegisterServer();
void UnregisterServer();

// Keeps the server registered for the life of a test.
class ServerRegistration {
public:
    ServerRegistration() { RegisterServer(); }
    ~ServerRegistration() { UnregisterServer(); }
    ServerRegistration(const ServerRegistration&) = delete;
    ServerRegistration& operator=(const ServerRegistration&) = delete;
};

// How many application objects exist, so that a test sees that none outlives its references.
int LiveApplications();

class TTestApplication;

class TTestFont : public platform::AutomationObject {
public:
    bool Bold() const { return FBold; }
    void SetBold(bool value) { FBold = value; }
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }

protected:
    const platform::DispatchTable& Members() const override;

private:
    bool FBold = false;
    int FSize = 10;
};

class TTestCell : public platform::AutomationObject {
public:
    TTestCell(int row, int column) : FRow(row), FColumn(column), FFont(std::make_shared<TTestFont>()) {}

    void SetValue(const platform::Variant& value) { FValue = value; }

protected:
    const platform::DispatchTable& Members() const override;

private:
    int FRow;
    int FColumn;
    platform::Variant FValue;
    std::shared_ptr<TTestFont> FFont;
};

class TTestDocument : public platform::AutomationObject {
public:
    TTestDocument(std::weak_ptr<TTestApplication> application, std::string title, int pages, bool visible)
        : FApplication(std::move(application)), FTitle(std::move(title)), FPages(pages), FVisible(visible) {}

    const std::string& Title() const { return FTitle; }
    // Raises a plain platform error for an empty file name, as a server's own code would.
    void SaveAs(const std::string& fileName);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::weak_ptr<TTestApplication> FApplication;
    std::string FTitle;
    int FPages;
    bool FVisible;
    std::string FSavedAs;
};

class TTestDocuments : public platform::AutomationObject {
public:
    explicit TTestDocuments(std::weak_ptr<TTestApplication> application) : FApplication(std::move(application)) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    // The document at 1-based `index`, or of that title; raises EOleException as the server's error.
    std::shared_ptr<TTestDocument> Item(const platform::Variant& index) const;
    std::shared_ptr<TTestDocument> Add(std::string title, int pages, bool visible);
    // The 1-based position of `document`, 0 when it is not in the collection.
    int IndexOf(const std::shared_ptr<TTestDocument>& document) const;

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::weak_ptr<TTestApplication> FApplication;
    std::vector<std::shared_ptr<TTestDocument>> FItems;
};

class TTestApplication : public platform::AutomationObject {
public:
    // A new application, recorded as running.
    static std::shared_ptr<TTestApplication> Create();
    TTestApplication();
    ~TTestApplication() override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    std::shared_ptr<TTestDocuments> Documents();
    std::shared_ptr<TTestCell> Cell(int row, int column);
    void Quit();

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::uint32_t FRunning = 0;
    bool FVisible = false;
    std::string FStatusBar;
    std::shared_ptr<TTestDocuments> FDocuments;
    std::map<std::pair<int, int>, std::shared_ptr<TTestCell>> FCells;
};

}  // namespace testserver
