// TClientDataSet, the in-memory dataset: an application (or a test) describes the fields in
// FieldDefs, calls CreateDataSet, and appends records of Variants. The records stay in memory
// for the life of the component, so closing and opening again finds them still there. Sized
// for the handful to few thousand records of a test or a small form; every record holds one
// Variant per field.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/db/DataSet.h"

namespace platform {

class TClientDataSet : public TDataSet {
    PLATFORM_CLASS(TClientDataSet, TDataSet)
public:
    explicit TClientDataSet(TComponent* AOwner);
    ~TClientDataSet() override;

    // Makes empty data with the structure of FieldDefs (dropping any earlier records) and opens
    // it. Raises EDatabaseError "<name>: Cannot perform this operation on an open dataset"
    // while open, and what Open raises.
    void CreateDataSet();
    // Appends a record and makes it current. Values go to Fields in order (missing ones are
    // Null), each converted to its field's data type: numbers, booleans and dates by the
    // variant rules, texts and blobs as their bytes; Null or Empty is no value. Raises while
    // closed, EListError "List index out of bounds (<count>)" for more values than fields,
    // the variant's error for a value that does not convert, and EDatabaseError "<value> is
    // not a valid value for field '<name>'. The allowed range is <min> to <max>" for a number
    // outside a 16-bit or 32-bit integer type. Nothing is appended when it raises.
    void AppendRecord(std::initializer_list<Variant> values);
    void AppendRecord(const std::vector<Variant>& values);

protected:
    // Raises EDatabaseError "<name>: Missing data provider or data packet" before CreateDataSet.
    void InternalOpen() override;
    void InternalInitFieldDefs() override;
    void InternalClose() override {}
    int InternalRecordCount() const override { return static_cast<int>(FRecords.size()); }
    void InternalSetToRecord(int index) override { FRecord = index; }
    Variant GetFieldData(int fieldNo) const override;

private:
    struct TColumn {
        std::string Name;
        TFieldType DataType;
        int Size;
        bool Required;
    };

    bool FCreated = false;
    std::vector<TColumn> FColumns;
    std::vector<std::vector<Variant>> FRecords;
    int FRecord = 0;
};

}  // namespace platform
