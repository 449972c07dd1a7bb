// Data sources and links: what a link hears as its dataset opens, moves and closes, the
// counted DisableControls as a link sees it, a disabled source, and either side going first.
#include "platform/db/DataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

namespace {

// Writes what it hears to a log.
class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Log;

protected:
    void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
    void DataSetChanged() override { Log.push_back("changed"); }
    void DataSetScrolled(int distance) override { Log.push_back("scrolled " + std::to_string(distance)); }
};

using TLog = std::vector<std::string>;

struct Linked {
    std::unique_ptr<TClientDataSet> DataSet = dbtest::People(3);
    std::unique_ptr<TDataSource> Source = std::make_unique<TDataSource>(nullptr);
    TRecordingLink Link;

    Linked() {
        SetObjectProp(Source.get(), "DataSet", DataSet.get());  // as a form file sets it
        Link.SetDataSource(Source.get());
    }
    TLog Take() { return std::exchange(Link.Log, {}); }
};

}  // namespace

TEST(DataSource, ALinkFollowsItsDatasetsStateAndMoves) {
    Linked t;
    EXPECT_TRUE(t.Link.Active());
    EXPECT_EQ(t.Link.DataSet(), t.DataSet.get());
    EXPECT_EQ(t.Take(), (TLog{"active"}));
    t.DataSet->Next();
    t.DataSet->MoveBy(5);
    t.DataSet->Next();  // at the end already: nothing moves, nothing is said
    t.DataSet->First();
    t.DataSet->AppendRecord({"D", 40});
    EXPECT_EQ(t.Take(), (TLog{"scrolled 1", "scrolled 1", "changed", "changed"}));
    t.DataSet->Close();
    EXPECT_FALSE(t.Link.Active());
    EXPECT_EQ(t.Take(), (TLog{"inactive"}));
}

TEST(DataSource, DisableControlsNestsAndTheLastEnableRefreshes) {
    Linked t;
    t.Take();
    t.DataSet->DisableControls();
    t.DataSet->DisableControls();
    t.DataSet->Next();
    t.DataSet->EnableControls();
    EXPECT_TRUE(t.DataSet->ControlsDisabled());
    t.DataSet->Next();
    t.DataSet->Last();
    EXPECT_EQ(t.Take(), TLog{});
    t.DataSet->EnableControls();
    EXPECT_FALSE(t.DataSet->ControlsDisabled());
    EXPECT_EQ(t.Take(), (TLog{"changed"}));
    t.DataSet->EnableControls();  // unmatched: nothing
    EXPECT_FALSE(t.DataSet->ControlsDisabled());
    EXPECT_EQ(t.Take(), TLog{});
    t.DataSet->Prior();
    EXPECT_EQ(t.Take(), (TLog{"scrolled -1"}));
}

TEST(DataSource, OpeningOrClosingWhileDisabledIsToldAtTheLastEnable) {
    Linked t;
    t.Take();
    t.DataSet->DisableControls();
    t.DataSet->Close();
    EXPECT_TRUE(t.Link.Active());  // not yet heard
    t.DataSet->EnableControls();
    EXPECT_EQ(t.Take(), (TLog{"inactive"}));

    t.DataSet->DisableControls();
    t.DataSet->Open();
    t.DataSet->EnableControls();
    EXPECT_EQ(t.Take(), (TLog{"active"}));  // not open at the first disable: no refresh
}

TEST(DataSource, ADisabledSourceSilencesItsLinks) {
    Linked t;
    t.Take();
    t.Source->SetEnabled(false);
    EXPECT_FALSE(t.Link.Active());
    t.DataSet->Next();
    t.Source->SetEnabled(true);
    EXPECT_EQ(t.Take(), (TLog{"inactive", "active"}));
    EXPECT_EQ(GetOrdProp(t.Source.get(), "Enabled"), 1);
}

TEST(DataSource, EitherSideMayGoFirst) {
    Linked t;
    t.Take();
    t.DataSet.reset();
    EXPECT_EQ(t.Source->DataSet(), nullptr);
    EXPECT_FALSE(t.Link.Active());
    EXPECT_EQ(t.Take(), (TLog{"inactive"}));

    Linked u;
    u.Take();
    u.Source.reset();
    EXPECT_EQ(u.Link.DataSource(), nullptr);
    EXPECT_EQ(u.Take(), (TLog{"inactive"}));
    u.DataSet->Next();  // the dataset no longer knows the source
    EXPECT_EQ(u.Take(), TLog{});

    TDataSource source(nullptr);
    auto ds = dbtest::People(1);
    source.SetDataSet(ds.get());
    {
        TRecordingLink gone;
        gone.SetDataSource(&source);
    }
    ds->Next();  // the link left quietly when it went
}
