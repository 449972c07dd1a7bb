// Reading form text into components: references resolved after the whole text, parents and
// fields set and Loaded called in reading order, events bound to the root's methods, roots made
// from their class, the errors with their place, and the undo of a failed read.
#include "platform/classes/Reader.h"

#include <gtest/gtest.h>

#include "platform/classes/ClassRegistry.h"
#include "tests/platform/classes/FormTestClasses.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;
using namespace formtest;

namespace {

class Reader : public testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformClasses();
        RegisterFormTestClasses();
        LoadLog().clear();
    }
};

}  // namespace

TEST_F(Reader, ResolvesLaterReferencesAndSetsParentsAndFieldsBeforeLoadedInReadingOrder) {
    TFtFieldForm form(nullptr);
    ReadComponentText(
        "object frmMain: TFtFieldForm\n"
        "  object Source1: TFtSource\n"
        "    DataSet = tblAnimals\n"
        "  end\n"
        "  object Widget1: TFtWidget\n"
        "  end\n"
        "  object tblAnimals: TFtTable\n"
        "    Active = True\n"
        "    object tblAnimalsName: TFtField\n"
        "      FieldName = 'Name'\n"
        "    end\n"
        "    object tblAnimalsSize: TFtField\n"
        "      FieldName = 'Size'\n"
        "    end\n"
        "  end\n"
        "end\n",
        &form);
    const std::vector<std::string> expected = {
        "tblAnimals: Active kept for Loaded",  // read while csLoading
        "frmMain: loaded",
        "fields: Widget1=Widget1 tblAnimals=tblAnimals",
        "Source1: DataSet=tblAnimals",
        "tblAnimals: Active=True fields=2",
        "tblAnimalsName: DataSet=tblAnimals",
        "tblAnimalsSize: DataSet=tblAnimals",
    };
    EXPECT_EQ(LoadLog(), expected);
    EXPECT_EQ(form.Name(), "frmMain");
    ASSERT_EQ(form.ComponentCount(), 5);  // the root owns every component of the text
    for (int i = 0; i < form.ComponentCount(); ++i) {
        EXPECT_EQ(form.Components(i)->Owner(), &form);
        EXPECT_FALSE(form.Components(i)->ComponentState().Contains(csLoading));
    }
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    ASSERT_EQ(form.tblAnimals->Fields().size(), 2u);
    EXPECT_EQ(form.tblAnimals->Fields()[1]->FieldName(), "Size");
    EXPECT_EQ(static_cast<TFtSource*>(form.FindComponent("Source1"))->DataSet(), form.tblAnimals);
}

TEST_F(Reader, BindsEventsToTheRootsMethodsByName) {
    TFtForm form(nullptr);
    ReadComponentText(
        "object frmMain: TFtForm\n"
        "  object Widget1: TFtWidget\n"
        "    OnClick = widgetclick\n"
        "    OnCount = WidgetCount\n"
        "  end\n"
        "end\n",
        &form);
    auto* widget = static_cast<TFtWidget*>(form.FindComponent("Widget1"));
    widget->OnClick()(widget);
    EXPECT_EQ(form.Clicks, 1);
    EXPECT_EQ(form.LastSender, widget);
    int count = 0;
    widget->OnCount()(widget, count);
    EXPECT_EQ(count, 42);
}

TEST_F(Reader, MakesTheRootFromItsClassWithAUniqueNameInItsOwner) {
    TComponent owner(nullptr);
    const char* text = "object frmMain: TFtForm\n  Tag = 7\n  object Widget1: TFtWidget\n  end\nend\n";
    TComponent* first = CreateComponentFromText(text, &owner);
    TComponent* second = CreateComponentFromText(text, &owner);
    EXPECT_EQ(first->ClassType(), TFtForm::StaticClass());
    EXPECT_EQ(first->Owner(), &owner);
    EXPECT_EQ(first->Tag(), 7);
    EXPECT_EQ(first->Name(), "frmMain");
    EXPECT_EQ(second->Name(), "frmMain_1");
    EXPECT_EQ(second->ComponentCount(), 1);
    EXPECT_EQ(LoadLog(), (std::vector<std::string>{"frmMain: loaded", "frmMain_1: loaded"}));
}

TEST_F(Reader, ErrorsNameTheirPlaceAndLine) {
    struct Row {
        const char* name;
        const char* body;  // inside "object frmMain: TFtFieldForm" with Widget1 and tblAnimals
        const char* message;
    };
    const Row rows[] = {
        {"unknown class", "  object X: TNoSuchClass\n  end\n",
         "Error reading frmMain.X: Class TNoSuchClass not found (line 6)"},
        {"not a component class", "  object X: TStringList\n  end\n",
         "Error reading frmMain.X: Invalid class typecast (line 6)"},
        {"unknown property", "  object W: TFtWidget\n    Captoin = 'x'\n  end\n",
         "Error reading frmMain.W.Captoin: Property Captoin does not exist (line 7)"},
        {"unknown nested property", "  object W: TFtWidget\n    DataFormats.Nope = 1\n  end\n",
         "Error reading frmMain.W.DataFormats.Nope: Property Nope does not exist (line 7)"},
        {"path through an integer", "  object W: TFtWidget\n    Count.X = 1\n  end\n",
         "Error reading frmMain.W.Count.X: Invalid property path (line 7)"},
        {"string for an integer", "  object W: TFtWidget\n    Count = 'abc'\n  end\n",
         "Error reading frmMain.W.Count: Invalid property value (line 7)"},
        {"integer out of range", "  object W: TFtWidget\n    Count = 4294967296\n  end\n",
         "Error reading frmMain.W.Count: Invalid property value (line 7)"},
        {"unknown enumeration value", "  object W: TFtWidget\n    Kind = fkNope\n  end\n",
         "Error reading frmMain.W.Kind: Invalid property element: fkNope (line 7)"},
        {"unknown boolean", "  object W: TFtWidget\n    Enabled = Yes\n  end\n",
         "Error reading frmMain.W.Enabled: Invalid property element: Yes (line 7)"},
        {"unknown set element", "  object W: TFtWidget\n    Options = [foWaitCursor, foNope]\n  end\n",
         "Error reading frmMain.W.Options: Invalid property element: foNope (line 7)"},
        {"unknown named integer", "  object W: TFtWidget\n    Color = clNope\n  end\n",
         "Error reading frmMain.W.Color: Invalid property element: clNope (line 7)"},
        {"two characters for a char", "  object W: TFtWidget\n    Letter = 'ab'\n  end\n",
         "Error reading frmMain.W.Letter: Invalid property value (line 7)"},
        {"read-only property", "  object W: TFtWidget\n    Version = 3\n  end\n",
         "Error reading frmMain.W.Version: Property is read-only (line 7)"},
        {"reference naming no component", "  object W: TFtWidget\n    Buddy = Nobody\n  end\n",
         "Error reading frmMain.W.Buddy: Component Nobody not found (line 7)"},
        {"reference of the wrong class", "  object S: TFtSource\n    DataSet = Widget1\n  end\n",
         "Error reading frmMain.S.DataSet: Invalid class typecast (line 7)"},
        {"unknown method", "  object W: TFtWidget\n    OnClick = NoSuchMethod\n  end\n",
         "Error reading frmMain.W.OnClick: Method NoSuchMethod not found (line 7)"},
        {"method of another type", "  object W: TFtWidget\n    OnCount = WidgetClick\n  end\n",
         "Error reading frmMain.W.OnCount: Method WidgetClick has an incompatible parameter list (line 7)"},
        {"string list of integers", "  object W: TFtWidget\n    Header.Strings = (1)\n  end\n",
         "Error reading frmMain.W.Header.Strings: Invalid property value (line 7)"},
        {"defined list not read whole", "  object W: TFtWidget\n    DataFormats.Extra = (1 2 True mm (3) 4)\n  end\n",
         "Error reading frmMain.W.DataFormats.Extra: Invalid property value (line 7)"},
        {"defined value of another kind", "  object W: TFtWidget\n    DataFormats.Extra = (1 2 Maybe mm (3))\n  end\n",
         "Error reading frmMain.W.DataFormats.Extra: Invalid property value (line 7)"},
        {"binary data as a string", "  object W: TFtWidget\n    Glyph.Data = 'x'\n  end\n",
         "Error reading frmMain.W.Glyph.Data: Invalid property value (line 7)"},
        {"collection item property", "  object W: TFtWidget\n    Columns = <\n      item\n        Widht = 1\n      end>\n  end\n",
         "Error reading frmMain.W.Columns[0].Widht: Property Widht does not exist (line 9)"},
        {"duplicate name", "  object Widget1: TFtWidget\n  end\n",
         "Error reading frmMain.Widget1: A component named Widget1 already exists (line 6)"},
        {"inherited without ancestor", "  inherited Ghost: TFtWidget\n  end\n",
         "Error reading frmMain.Ghost: Ancestor for 'Ghost' not found (line 6)"},
        {"field of another class", "  object Table2: TFtTable\n  end\n",
         "Error reading frmMain.Widget1: Field Widget1 of class TFtWidget cannot hold a TFtTable (line 2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool swapped = std::string_view(row.name) == "field of another class";
        const std::string text = std::string("object frmMain: TFtFieldForm\n") +
                                 (swapped ? "  object Widget1: TFtTable\n" : "  object Widget1: TFtWidget\n") +
                                 "  end\n  object tblAnimals: TFtTable\n  end\n" + row.body + "end\n";
        EXPECT_EQ(Raised<EFilerError>([&] { CreateComponentFromText(text); }), row.message);
    }
    EXPECT_EQ(Raised<EClassNotFound>([] { CreateComponentFromText("object X: TFtForm\n  object Y: TNone\n  end\nend\n"); }),
              "Error reading X.Y: Class TNone not found (line 2)");
    EXPECT_EQ(Raised<EClassNotFound>([] { CreateComponentFromText("object frmX: TNoForm\nend\n"); }),
              "Error reading frmX: Class TNoForm not found (line 1)");
    EXPECT_EQ(Raised<EFilerError>([] { CreateComponentFromText("object frmMain: TFtFieldForm\nend\n"); }),
              "Error reading frmMain: Field Widget1 names no component (line 1)");
    TFtForm form(nullptr);
    EXPECT_EQ(Raised<EFilerError>([&] { ReadComponentText("object frmMain: TFtWidget\nend\n", &form); }),
              "Error reading frmMain: Class TFtWidget does not match the instance of TFtForm (line 1)");
    EXPECT_TRUE(LoadLog().empty());
}

TEST_F(Reader, AFailedReadDestroysWhatItMadeAndTakesTheRestOutOfLoading) {
    TFtForm form(nullptr);
    auto* kept = new TFtWidget(&form);
    kept->SetName("Kept");
    const char* text =
        "object frmMain: TFtForm\n"
        "  inherited Kept: TFtWidget\n"
        "    Count = 3\n"
        "  end\n"
        "  object Widget1: TFtWidget\n"
        "    Buddy = Kept\n"
        "  end\n"
        "  object Widget2: TFtWidget\n"
        "    Buddy = Nobody\n"
        "  end\n"
        "end\n";
    EXPECT_EQ(Raised<EFilerError>([&] { ReadComponentText(text, &form); }),
              "Error reading frmMain.Widget2.Buddy: Component Nobody not found (line 9)");
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), kept);
    EXPECT_EQ(kept->Count(), 3);
    EXPECT_FALSE(kept->ComponentState().Contains(csLoading));
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    EXPECT_TRUE(LoadLog().empty());  // no Loaded for a failed read

    TComponent owner(nullptr);
    EXPECT_EQ(Raised<EFilerError>([&] { CreateComponentFromText("object F: TFtForm\n  X = 1\nend\n", &owner); }),
              "Error reading F.X: Property X does not exist (line 2)");
    EXPECT_EQ(owner.ComponentCount(), 0);  // the root it made is gone
}
