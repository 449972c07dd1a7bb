// The ownership tree: order of owned components, look-up by name, notices on insert and
// remove, removal notices asked for with FreeNotification, and the order of destruction.
#include "platform/classes/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;

namespace {

using TLog = std::vector<std::string>;

// Writes its notices and its destruction to a log, naming components by Name.
class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, const std::string& name, TLog* log = nullptr) : TComponent(owner), FLog(log) {
        SetName(name);
    }
    ~TProbe() override { Write("~" + Name()); }
    void Load() {
        BeginLoading();
        Loaded();
    }
    bool LoadingSeen = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        std::string line = Name() + (Operation == opInsert ? " insert " : " remove ") + AComponent->Name();
        if (AComponent->ComponentState().Contains(csDestroying)) line += " (destroying)";
        Write(line);
    }
    void Loaded() override {
        LoadingSeen = ComponentState().Contains(csLoading);
        TComponent::Loaded();
    }

private:
    void Write(const std::string& line) {
        if (FLog != nullptr) FLog->push_back(line);
    }
    TLog* FLog;
};

std::vector<std::string> OwnedNames(const TComponent& owner) {
    std::vector<std::string> names;
    for (int i = 0; i < owner.ComponentCount(); ++i) names.push_back(owner.Components(i)->Name());
    return names;
}

}  // namespace

TEST(Component, GuardedPointersToOwnedComponentsBecomeNullWithTheirOwner) {
    auto* owner = new TComponent(nullptr);
    auto* b = new TProbe(owner, "B");
    auto* a = new TProbe(owner, "A");
    auto* grandchild = new TProbe(a, "G");
    TComponentRef<TProbe> refA = a, refB = b, refG = grandchild, copyOfA = refA;
    TComponentRef<TComponent> refOwner = owner;

    EXPECT_EQ(OwnedNames(*owner), (std::vector<std::string>{"B", "A"}));  // order of insertion, not of names
    EXPECT_EQ(a->ComponentIndex(), 1);
    EXPECT_EQ(owner->ComponentIndex(), -1);
    EXPECT_EQ(grandchild->Owner(), a);

    delete b;
    EXPECT_EQ(refB.Get(), nullptr);
    EXPECT_EQ(OwnedNames(*owner), (std::vector<std::string>{"A"}));
    EXPECT_EQ(a->ComponentIndex(), 0);

    delete owner;
    EXPECT_FALSE(refOwner);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(copyOfA);
    EXPECT_FALSE(refG);
}

TEST(Component, FindsOwnedComponentsByNameWithoutRegardToCase) {
    TComponent owner(nullptr);
    auto* grid = new TProbe(&owner, "Grid1");
    new TProbe(&owner, "Export1");
    new TComponent(&owner);  // unnamed

    EXPECT_EQ(owner.FindComponent("GRID1"), grid);
    EXPECT_EQ(owner.FindComponent("grid1"), grid);
    EXPECT_EQ(owner.FindComponent("Grid"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_EQ(grid->FindComponent("Grid1"), nullptr);  // only what it owns

    EXPECT_EQ(Raised<EComponentError>([&] { new TProbe(&owner, "EXPORT1"); }), "A component named EXPORT1 already exists");
    EXPECT_EQ(Raised<EComponentError>([&] { grid->SetName("1st grid"); }), "'1st grid' is not a valid component name");
    grid->SetName("GRID1");  // renaming itself in another case is no clash
    EXPECT_EQ(grid->Name(), "GRID1");
    EXPECT_EQ(owner.ComponentCount(), 3);
}

TEST(Component, ComponentsRaisesForAnIndexOutOfBounds) {
    TComponent owner(nullptr);
    new TComponent(&owner);
    for (int index : {-1, 1}) EXPECT_EQ(Raised<EListError>([&] { owner.Components(index); }),
                                        "List index out of bounds (" + std::to_string(index) + ")");
}

TEST(Component, OwnerAndItsComponentsHearOfInsertAndRemove) {
    TLog log;
    TProbe owner(nullptr, "Form", &log);
    new TProbe(&owner, "A", &log);
    log.clear();

    TProbe b(nullptr, "B", &log);
    owner.InsertComponent(&b);
    EXPECT_EQ(log, (TLog{"B insert B", "A insert B", "Form insert B"}));  // owned ones last first, then the owner
    log.clear();

    owner.RemoveComponent(&b);
    EXPECT_EQ(log, (TLog{"B remove B", "A remove B", "Form remove B"}));
    EXPECT_EQ(b.Owner(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(Component, InsertComponentMovesFromTheFormerOwnerAndRefusesCycles) {
    TComponent first(nullptr), second(nullptr);
    auto* c = new TComponent(&first);
    second.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentCount(), 1);

    const std::string cycle = "A component cannot own itself or one of its owners";
    EXPECT_EQ(Raised<EComponentError>([&] { c->InsertComponent(c); }), cycle);
    EXPECT_EQ(Raised<EComponentError>([&] { c->InsertComponent(&second); }), cycle);
    EXPECT_EQ(second.Owner(), nullptr);
}

TEST(Component, FreeNotificationTellsOnceAndNotAfterRemoval) {
    struct Row {
        const char* label;
        bool removeAgain;
        TLog expected;
    };
    const Row rows[] = {
        {"asked twice, told once", false, {"~Grid", "Engine remove Grid (destroying)"}},
        {"asked, then withdrawn", true, {"~Grid"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        TLog log;
        TComponent form(nullptr), dataModule(nullptr);  // different owners: the notice is the only way
        auto* grid = new TProbe(&form, "Grid", &log);
        TProbe engine(&dataModule, "Engine", &log);
        grid->FreeNotification(&engine);
        grid->FreeNotification(&engine);
        if (row.removeAgain) grid->RemoveFreeNotification(&engine);
        delete grid;
        EXPECT_EQ(log, row.expected);
    }
}

TEST(Component, FreeNotificationLinkGoesWhicheverSideGoesFirst) {
    TComponent form(nullptr);
    auto* grid = new TComponent(&form);
    {
        TComponent engine(nullptr);
        grid->FreeNotification(&engine);
    }
    delete grid;  // must not tell the engine that is gone
    SUCCEED();
}

TEST(Component, DestructionTellsWatchersThenFreesOwnedLastFirstThenLeavesTheOwner) {
    TLog log;
    TProbe root(nullptr, "Root", &log);
    auto* panel = new TProbe(&root, "Panel", &log);
    new TProbe(panel, "Edit1", &log);
    new TProbe(panel, "Edit2", &log);
    TProbe watcher(nullptr, "Watcher", &log);
    panel->FreeNotification(&watcher);
    log.clear();

    delete panel;
    EXPECT_EQ(log, (TLog{"~Panel", "Watcher remove Panel (destroying)", "~Edit2", "~Edit1",
                         "Root remove Panel (destroying)"}));
    EXPECT_EQ(root.ComponentCount(), 0);
}

TEST(Component, SiblingThatAskedForNoticesIsAnnouncedWhenTheOwnerGoes) {
    TLog log;
    auto* form = new TComponent(nullptr);
    auto* engine = new TProbe(form, "Engine", &log);
    auto* grid = new TProbe(form, "Grid", &log);
    grid->FreeNotification(engine);  // same owner: no link, but the owner announces the grid
    log.clear();
    delete form;
    EXPECT_EQ(log, (TLog{"Grid remove Grid (destroying)", "Engine remove Grid (destroying)", "~Grid", "~Engine"}));
}

TEST(Component, LoadedClearsLoading) {
    TProbe c(nullptr, "C");
    c.Load();
    EXPECT_TRUE(c.LoadingSeen);
    EXPECT_FALSE(c.ComponentState().Contains(csLoading));
}

TEST(Component, PublishesNameNotStoredAndTagWithDefaultZero) {
    TComponent c(nullptr);
    const TPropList props = GetPropList(&c);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0]->Name, "Name");
    EXPECT_FALSE(IsStoredProp(&c, props[0]));
    EXPECT_EQ(props[1]->Name, "Tag");
    EXPECT_EQ(props[1]->Default, 0);
    SetStrProp(&c, "Name", "Export1");
    SetOrdProp(&c, "Tag", 12);
    EXPECT_EQ(c.Name(), "Export1");
    EXPECT_EQ(c.Tag(), 12);
}
