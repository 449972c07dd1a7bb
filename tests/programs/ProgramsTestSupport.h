// Helpers of the programs' end-to-end tests: a responder that answers the file dialogs with
// the names a test picks (or a cancel) and records every box, the document read back through
// python3-docx (docx_pictures.py beside this file), the check of a window against the form
// file built into the program, and screenshots of the window and of the document's first page.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/FormParser.h"
#include "platform/classes/FormResource.h"
#include "platform/classes/MemberTable.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/Graphic.h"
#include "platform/rtl/SysUtils.h"
#include "tests/office/word/WordTestSupport.h"

namespace programstest {

// Installs itself as the dialog responder for its lifetime. A file dialog takes the next
// queued answer: names to pick, or none for a cancel (also when nothing is queued). A message
// box is answered OK. Everything asked is kept in Requests, and where each file dialog opened
// in StartFolders.
class TResponder {
public:
    TResponder() {
        FPrevious = platform::SetDialogResponder([this](const platform::TDialogRequest& request) {
            Requests.push_back(request);
            if (request.Kind == platform::dkMessage) return platform::mrOk;
            if (request.Kind != platform::dkOpenFile && request.Kind != platform::dkSaveFile) return platform::mrNone;
            StartFolders.push_back(request.FileDialog->StartFolder());
            std::optional<std::vector<std::string>> answer;
            if (!Files.empty()) {
                answer = Files.front();
                Files.pop_front();
            }
            if (!answer) return platform::mrCancel;
            *request.FileNames = *answer;
            return platform::mrOk;
        });
    }
    ~TResponder() { platform::SetDialogResponder(std::move(FPrevious)); }
    TResponder(const TResponder&) = delete;
    TResponder& operator=(const TResponder&) = delete;

    int Count(platform::TDialogKind kind) const {
        int n = 0;
        for (const auto& r : Requests) n += r.Kind == kind ? 1 : 0;
        return n;
    }

    std::deque<std::optional<std::vector<std::string>>> Files;
    std::vector<platform::TDialogRequest> Requests;
    std::vector<std::string> StartFolders;  // the folder each file dialog opened in

private:
    platform::TDialogResponder FPrevious;
};

// The folder of the programs' tests, where the reader script lives.
inline std::string TestsDir() { return TABULON_PROGRAMS_TEST_DIR; }

// The lines that docx_pictures.py prints for `docx`.
inline std::vector<std::string> ReadDocument(const std::string& docx) {
    int status = 0;
    const std::string out =
        wordtest::RunProgram({wordtest::SystemPython, TestsDir() + "/docx_pictures.py", docx}, status);
    EXPECT_EQ(status, 0) << "python3-docx could not read " << docx << "\n" << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Saves what the window shows, as the widget library paints it, into `name` in the folder
// TABULON_SCREENSHOTS names, or else in the build folder's screenshots/.
inline void Screenshot(const platform::TControl* window, const std::string& name) {
    const char* named = std::getenv("TABULON_SCREENSHOTS");
    const std::string folder = named != nullptr && *named != '\0' ? named : TABULON_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::forms_qt::WidgetOf(window)->grab().save(QString::fromStdString(folder + "/" + name)));
}

// The buttons and labels of `root` whose caption, painted in the control's font, does not fit
// the control: a button's text with its frame and margins, a label's text on its own.
inline std::vector<std::string> CaptionsThatDoNotFit(const platform::TComponent* root) {
    std::vector<std::string> faults;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        const auto* control = dynamic_cast<const platform::TControl*>(root->Components(i));
        const bool button = dynamic_cast<const platform::TButton*>(control) != nullptr;
        if (!button && dynamic_cast<const platform::TLabel*>(control) == nullptr) continue;
        const std::string caption = platform::GetStrProp(control, "Caption");
        std::string text;
        for (std::size_t k = 0; k < caption.size(); ++k) {
            if (caption[k] == '&' && ++k == caption.size()) break;
            text += caption[k];
        }
        const QFontMetrics metrics(platform::forms_qt::WidgetOf(control)->font());
        const int width = metrics.horizontalAdvance(QString::fromStdString(text)) + (button ? 8 : 0);
        const int height = metrics.height() + (button ? 4 : 0);
        if (width > control->Width() || height > control->Height())
            faults.push_back(control->Name() + " needs " + std::to_string(width) + " x " + std::to_string(height) +
                             ", has " + std::to_string(control->Width()) + " x " + std::to_string(control->Height()));
    }
    return faults;
}

// Renders `docx` with LibreOffice (to PDF, its first page to <name>.png in the screenshot
// folder) and answers what docx_fit.py finds: "N pictures", then each picture in a table cell
// that is stored or rendered wider than its cell's room.
inline bool HaveLibreOffice() { return std::filesystem::exists("/usr/bin/soffice"); }
inline std::vector<std::string> PicturesThatDoNotFitTheirCells(const std::string& docx, const std::string& name) {
    wordtest::TScratch work;
    const std::string copy = work / "document.docx";
    wordtest::WriteFile(copy, wordtest::ReadFile(docx));
    EXPECT_EQ(wordtest::ConvertWithLibreOffice({copy}, "pdf", work.Path(), work / "profile"), 0);
    const char* named = std::getenv("TABULON_SCREENSHOTS");
    const std::string folder = named != nullptr && *named != '\0' ? named : TABULON_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    int status = 0;
    wordtest::RunProgram({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile",
                          work / "document.pdf", folder + "/" + name},
                         status);
    EXPECT_EQ(status, 0);
    const std::string out = wordtest::RunProgram(
        {wordtest::SystemPython, TestsDir() + "/docx_fit.py", copy, work / "document.pdf"}, status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

namespace detail {

// The live value of `prop` on `obj` against what the form file gives; empty when they agree,
// else what differs.
inline std::string Differs(const platform::TComponent* root, const platform::TObject* obj,
                           const platform::TPropInfo* prop, const platform::TFormValue& value) {
    using namespace platform;
    const TTypeInfo* type = prop->PropType;
    std::ostringstream why;
    switch (type->Kind) {
        case tkMethod: {
            const std::string bound = MethodName(root, GetMethodProp(obj, prop));
            if (!SameText(bound, value.Text)) why << "bound to '" << bound << "'";
            break;
        }
        case tkClass: {
            TObject* target = GetObjectProp(obj, prop);
            if (value.Kind == fvIdent) {
                auto* component = dynamic_cast<TComponent*>(target);
                if (component == nullptr || !SameText(component->Name(), value.Text)) why << "refers elsewhere";
            } else if (value.Kind == fvBinary) {
                auto* graphic = dynamic_cast<TGraphic*>(target);
                TStringStream bytes;
                if (graphic != nullptr) graphic->SaveToStream(bytes);
                if (bytes.DataString() != value.Text) why << "holds other data";
            } else if (value.Kind == fvCollection) {
                auto* collection = dynamic_cast<TCollection*>(target);
                if (collection == nullptr || collection->Count() != static_cast<int>(value.CollectionItems.size()))
                    why << "has another number of items";
            }
            break;
        }
        case tkString:
            if (GetStrProp(obj, prop) != value.Text) why << "is '" << GetStrProp(obj, prop) << "'";
            break;
        case tkChar:
            if (value.Text.size() != 1 || GetOrdProp(obj, prop) != static_cast<unsigned char>(value.Text[0]))
                why << "is " << GetOrdProp(obj, prop);
            break;
        case tkEnumeration:
            if (!SameText(GetEnumProp(obj, prop), value.Text)) why << "is " << GetEnumProp(obj, prop);
            break;
        case tkSet: {
            std::int64_t mask = 0;
            for (const std::string& e : value.Elements)
                mask |= std::int64_t{1} << GetEnumValue(type->CompType, e);
            if (GetOrdProp(obj, prop) != mask) why << "is the set " << GetOrdProp(obj, prop);
            break;
        }
        case tkInteger: {
            std::int64_t expected = value.Integer;
            if (value.Kind == fvIdent && (type->IdentToInt == nullptr || !type->IdentToInt(value.Text, expected)))
                why << "has no value named " << value.Text;
            else if (GetOrdProp(obj, prop) != expected)
                why << "is " << GetOrdProp(obj, prop);
            break;
        }
        case tkFloat:
            if (GetFloatProp(obj, prop) != (value.Kind == fvFloat ? value.Float : double(value.Integer)))
                why << "is " << GetFloatProp(obj, prop);
            break;
    }
    return why.str();
}

inline void Compare(const platform::TComponent* root, const platform::TComponent* component,
                    const platform::TFormObject& object, const std::vector<std::string>& skipped,
                    std::vector<std::string>& faults) {
    using namespace platform;
    if (!SameText(component->ClassName(), object.ClassName))
        faults.push_back(object.Name + " is a " + component->ClassName() + ", the file says " + object.ClassName);
    for (const TFormProperty& p : object.Properties) {
        const std::string where = object.Name + "." + p.Name;
        if (std::find(skipped.begin(), skipped.end(), where) != skipped.end()) continue;
        // A dotted path walks the class properties down to the last name.
        const TObject* obj = component;
        std::string path = p.Name;
        for (std::size_t dot; obj != nullptr && (dot = path.find('.')) != std::string::npos;) {
            obj = GetObjectProp(obj, path.substr(0, dot));
            path = path.substr(dot + 1);
        }
        const TPropInfo* prop = obj != nullptr ? GetPropInfo(obj, path) : nullptr;
        // A picture's data is the graphic's own file image.
        if (prop == nullptr && path == "Data" && dynamic_cast<const TGraphic*>(obj) != nullptr) {
            TStringStream bytes;
            static_cast<const TGraphic*>(obj)->SaveToStream(bytes);
            if (bytes.DataString() != p.Value.Text) faults.push_back(where + " holds other data");
            continue;
        }
        if (prop == nullptr) {
            faults.push_back(object.Name + "." + p.Name + " is not published");
            continue;
        }
        const std::string why = Differs(root, obj, prop, p.Value);
        if (!why.empty()) faults.push_back(object.Name + "." + p.Name + " " + why);
    }
    for (const TFormObject& child : object.Children) {
        TComponent* made = root->FindComponent(child.Name);
        if (made == nullptr) {
            faults.push_back(child.Name + " is missing");
            continue;
        }
        Compare(root, made, child, skipped, faults);
    }
}

}  // namespace detail

// What differs between the window `root` and the form file of its class built into the
// program: the root's and every object's class, every property the file sets (by its live
// value) and every event binding, but the `skipped` ones ("object.property"); empty when the
// window is what its file describes.
inline std::vector<std::string> CompareWithFormFile(const platform::TComponent* root,
                                                    const std::vector<std::string>& skipped) {
    std::vector<std::string> faults;
    const std::string* text = platform::FindFormResource(root->ClassName());
    if (text == nullptr) return {"no form file is built in for " + root->ClassName()};
    detail::Compare(root, root, platform::ParseFormText(*text), skipped, faults);
    return faults;
}

// The names of the objects of the form file, in its order, nested ones after their parent.
inline std::vector<std::string> FormFileObjects(const std::string& className) {
    std::vector<std::string> names;
    const std::string* text = platform::FindFormResource(className);
    if (text == nullptr) return names;
    const std::function<void(const platform::TFormObject&)> walk = [&](const platform::TFormObject& o) {
        for (const auto& child : o.Children) {
            names.push_back(child.Name);
            walk(child);
        }
    };
    walk(platform::ParseFormText(*text));
    return names;
}

}  // namespace programstest
