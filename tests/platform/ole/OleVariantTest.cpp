// The caller's side of late-bound calls, against an object that records what reaches it: the
// call kinds, positional and named arguments in the order written, the value of a put, the
// result, and the errors for an unknown member and for a variant that holds no object.
#include "platform/ole/OleVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ole/OleError.h"
#include "tests/platform/ole/OleRaised.h"

using namespace platform;
using oletest::OleError;
using oletest::RaisedBy;

namespace {

// Answers every name but "Missing", returning the name called and keeping the call as text:
// "Get Item(1, Pages:=2)" or "Put Title('A') := x".
class TRecorder : public IDispatch {
public:
    bool Invoke(std::string_view name, TDispatchKind kind, const TDispParams& params, Variant& result) override {
        if (name == "Missing") return false;
        std::string call = kind == TDispatchKind::Method        ? "Call "
                           : kind == TDispatchKind::PropertyGet ? "Get "
                                                                : "Put ";
        call += std::string(name) + "(";
        for (std::size_t i = 0; i < params.Count; ++i) {
            if (i > 0) call += ", ";
            if (!params.Args[i].Name.empty()) call += std::string(params.Args[i].Name) + ":=";
            call += VarToStr(*params.Args[i].Value);
        }
        call += ")";
        if (params.PutValue != nullptr) call += " := " + VarToStr(*params.PutValue);
        Calls.push_back(call);
        result = Variant(std::string(name));
        return true;
    }

    std::vector<std::string> Calls;
};

class TSilent : public IDispatch {};

}  // namespace

TEST(OleVariant, PassesKindArgumentsAndPutValueAsWrittenAndAnswersTheResult) {
    const auto recorder = std::make_shared<TRecorder>();
    const OleVariant object{std::shared_ptr<IDispatch>(recorder)};

    EXPECT_EQ(object.Get("Borders").AsString(), "Borders");
    EXPECT_EQ(object.Get("Item", {3}).AsString(), "Item");
    object.Call("Add", {"A", Named("NumRows", 1), Named("NumColumns", 2.5)});
    object.Call("Quit");
    object.Put("LineStyle", 7);
    object.Put("Cell", {1, 2}, "x");
    object.Get("Cell", {Named("Row", true), Null()});

    const std::vector<std::string> expected{
        "Get Borders()", "Get Item(3)", "Call Add(A, NumRows:=1, NumColumns:=2.5)", "Call Quit()",
        "Put LineStyle() := 7", "Put Cell(1, 2) := x", "Get Cell(Row:=True, )"};
    EXPECT_EQ(recorder->Calls, expected);
}

TEST(OleVariant, TakesMoreArgumentsThanFitOnTheStack) {
    const auto recorder = std::make_shared<TRecorder>();
    const OleVariant object{std::shared_ptr<IDispatch>(recorder)};
    object.Call("Many", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, Named("Last", 20)});
    EXPECT_EQ(recorder->Calls.at(0),
              "Call Many(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, Last:=20)");
}

TEST(OleVariant, ResultsChainAndAreVariants) {
    const OleVariant object{std::shared_ptr<IDispatch>(std::make_shared<TRecorder>())};
    // A string result is no object: the next call in the chain says so.
    EXPECT_EQ(RaisedBy([&] { object.Get("Range").Get("Tables"); }),
              OleError("Variant does not reference an automation object"));
    const Variant plain = object.Get("Name");
    EXPECT_EQ(VarType(plain), varString);
}

TEST(OleVariant, UnknownMembersAndVariantsWithoutAnObjectRaise) {
    const OleVariant recorder{std::shared_ptr<IDispatch>(std::make_shared<TRecorder>())};
    const OleVariant silent{std::shared_ptr<IDispatch>(std::make_shared<TSilent>())};
    const OleVariant noObject = OleVariant("Word.Application");
    const OleVariant nil{std::shared_ptr<IDispatch>()};
    const OleVariant empty;

    EXPECT_EQ(RaisedBy([&] { recorder.Get("Missing"); }),
              OleError("Method 'Missing' not supported by automation object"));
    EXPECT_EQ(RaisedBy([&] { silent.Put("Visible", true); }),
              OleError("Method 'Visible' not supported by automation object"));
    for (const OleVariant* target : {&noObject, &nil, &empty})
        EXPECT_EQ(RaisedBy([&] { target->Call("Quit"); }), OleError("Variant does not reference an automation object"));
}
