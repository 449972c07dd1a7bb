// Datasets the data-layer tests share: a small named dataset of people and one with a field
// of every class, each owned by the test through a unique_ptr.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/DateTime.h"

namespace dbtest {

using platform::Variant;

inline std::unique_ptr<platform::TClientDataSet> MakeDataSet(
    const std::string& name, const std::vector<std::tuple<std::string, platform::TFieldType, int>>& defs,
    const std::vector<std::vector<Variant>>& rows) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->SetName(name);
    for (const auto& [fieldName, type, size] : defs) ds->FieldDefs().Add(fieldName, type, size);
    ds->CreateDataSet();
    for (const auto& row : rows) ds->AppendRecord(row);
    if (!rows.empty()) ds->First();
    return ds;
}

// NAME string(10), AGE integer; `count` records "A", "B", "C"... aged 10, 20, 30...
inline std::unique_ptr<platform::TClientDataSet> People(int count, const std::string& name = "cdsPeople") {
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < count; ++i) rows.push_back({std::string(1, static_cast<char>('A' + i)), 10 * (i + 1)});
    return MakeDataSet(name, {{"NAME", platform::ftString, 10}, {"AGE", platform::ftInteger, 0}}, rows);
}

// A picture as a graphic field stores it: the 8-byte header (01 00 00 01, then the size of
// what follows, little-endian) before the bitmap file's bytes.
inline std::string GraphicBlob() {
    const std::string bitmap("BM\x0e\0\0\0\0\0\0\0\x0e\0\0\0", 14);
    return std::string("\x01\x00\x00\x01\x0e\x00\x00\x00", 8) + bitmap;
}

// One field per class, first record with values, second record all Null.
inline std::unique_ptr<platform::TClientDataSet> AllTypes() {
    using namespace platform;
    const TDateTime date = EncodeDate(2003, 7, 4);
    const TDateTime time = EncodeTime(15, 5, 9, 0);
    return MakeDataSet("cdsAll",
                       {{"S", ftString, 10}, {"SI", ftSmallint, 0}, {"I", ftInteger, 0}, {"W", ftWord, 0},
                        {"AI", ftAutoInc, 0}, {"L", ftLargeint, 0}, {"F", ftFloat, 0}, {"C", ftCurrency, 0},
                        {"B", ftBCD, 4}, {"OK", ftBoolean, 0}, {"D", ftDate, 0}, {"T", ftTime, 0},
                        {"DT", ftDateTime, 0}, {"BL", ftBlob, 0}, {"M", ftMemo, 0}, {"G", ftGraphic, 0}},
                       {{"Ann", -12, 123456, 65535, 7, 5000000000LL, 1234.5678, 1234.5, 1234.5, true,
                         VarFromDateTime(date), VarFromDateTime(time), VarFromDateTime(date + time),
                         std::string("AB\0CD", 5), "memo one", GraphicBlob()},
                        std::vector<Variant>(16, Null())});
}

}  // namespace dbtest
