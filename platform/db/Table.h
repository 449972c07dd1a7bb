// TTable: a dataset over a dBASE table file. DatabaseName names the folder (an alias of the
// session, such as "DBDEMOS", or a folder), TableName the file in it ("animals.dbf"). Opening
// reads the table through a TDbfReader, which keeps its records in memory and reads memo and
// binary values when a field asks for them; the files stay open until the table closes. The
// records are read-only.
//
// The fields' classes follow the dBASE types: C TStringField of the field's length; N without
// decimals the smallest integer field that holds its width (up to 4 digits TSmallintField, up to
// 9 TIntegerField, up to 18 TLargeintField; wider ones hold more than 64 bits and become
// TFloatField); N with decimals and F TFloatField; D TDateField; L TBooleanField; M
// TMemoField; B and G TBlobField. A persistent TBlobField with BlobType ftGraphic binds to a B
// field and keeps reporting ftGraphic.
#pragma once

#include <memory>
#include <string>

#include "platform/db/DataSet.h"
#include "platform/db/DbfFile.h"

namespace platform {

// The field type that a dBASE field is shown as, and the size of its definition (the length of
// a text, 1 for the memo types, 0 otherwise).
TFieldType DbfFieldType(const TDbfFieldDef& field);
int DbfFieldSize(const TDbfFieldDef& field);

class TTable : public TDataSet {
    PLATFORM_CLASS(TTable, TDataSet)
public:
    explicit TTable(TComponent* AOwner);
    ~TTable() override;

    const std::string& DatabaseName() const { return FDatabaseName; }
    // Both raise EDatabaseError "<name>: Cannot perform this operation on an open dataset"
    // while the table is open.
    void SetDatabaseName(const std::string& value);
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& value);
    // The file that opening reads: the folder of DatabaseName followed by TableName (a TableName
    // that begins with "/" is taken as it stands). Raises EDatabaseError "Unknown alias or
    // folder '<name>'" for a DatabaseName that is neither.
    std::string TableFileName() const;

protected:
    // Raises EDatabaseError "<name>: Missing TableName property" without a TableName, the
    // session's error for an unknown alias, and the reader's for a missing or corrupt table.
    void InternalOpen() override;
    void InternalInitFieldDefs() override;
    void InternalClose() override;
    int InternalRecordCount() const override;
    void InternalSetToRecord(int index) override { FRecord = index; }
    // A memo or binary value that lies outside the memo file raises the reader's error.
    Variant GetFieldData(int fieldNo) const override;

private:
    std::string FDatabaseName;
    std::string FTableName;
    std::unique_ptr<TDbfReader> FReader;  // while open
    int FRecord = 0;
};

}  // namespace platform
