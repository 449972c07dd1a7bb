// What the engine tests share: a small in-memory dataset, and the record loop of the writers
// (controls off, position saved, every record visited, position restored, controls on), which
// records what an engine shows along the way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "library/engines/TbnEngine.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"

namespace enginetest {

// NAME string(12), QTY integer, PRICE float, NOTE memo, PAID boolean, SOLD date; `count`
// records named "R1", "R2"... with QTY 1, 2...
inline std::unique_ptr<platform::TClientDataSet> Orders(int count) {
    using namespace platform;
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->SetName("cdsOrders");
    ds->FieldDefs().Add("NAME", ftString, 12);
    ds->FieldDefs().Add("QTY", ftInteger);
    ds->FieldDefs().Add("PRICE", ftFloat);
    ds->FieldDefs().Add("NOTE", ftMemo);
    ds->FieldDefs().Add("PAID", ftBoolean);
    ds->FieldDefs().Add("SOLD", ftDate);
    ds->CreateDataSet();
    for (int i = 1; i <= count; ++i)
        ds->AppendRecord({"R" + std::to_string(i), i, i * 1.5, "note", i % 2 == 0, 40000.0 + i});
    ds->First();
    return ds;
}

// The writers' loop over `engine`: the value of field `fieldName` in every record visited.
inline std::vector<std::string> Walk(tabulon::TTbnCustomDataEngine& engine, const std::string& fieldName = "NAME") {
    tabulon::TTbnColumns columns(nullptr);
    tabulon::TTbnColumn* column = columns.Add();
    column->SetFieldName(fieldName);
    std::vector<std::string> seen;
    engine.DisableControls();
    engine.SavePosition();
    engine.First();
    for (int guard = 0; !engine.Eof() && guard < 100; ++guard) {
        seen.push_back(engine.GetFieldValue(column).AsString());
        engine.Next();
    }
    engine.RestorePosition();
    engine.EnableControls();
    return seen;
}

// The field names of `columns`, in order, joined by spaces.
inline std::string FieldNames(const tabulon::TTbnColumns& columns) {
    std::string names;
    for (int i = 0; i < columns.Count(); ++i) names += (i > 0 ? " " : "") + columns.Items(i)->FieldName();
    return names;
}

}  // namespace enginetest
