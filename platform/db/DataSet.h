// TDataSet: a cursor over records of named, typed fields, the common ground of the in-memory
// dataset and the tables. The base keeps the cursor (current record, Bof, Eof), the fields and
// the data sources that follow it; a concrete dataset says where records come from through the
// protected operations under "What a concrete dataset implements".
//
// States and the calls behind each transition:
//
//     closed --Open / SetActive(true)--> open       OpenCursor: InternalOpen, InternalInitFieldDefs,
//       ^                                  |          default fields made or persistent ones bound,
//       |                                  |          first record current; links told ActiveChanged
//       +------Close / SetActive(false)----+        CloseCursor: default fields freed, persistent ones
//                                                     unbound, InternalClose; links told ActiveChanged
//
// While the dataset is csLoading (its form is being read), SetActive only remembers the value;
// Loaded opens it, once the form's persistent fields have joined it. A failure while opening
// leaves the dataset closed, its data released and no default fields behind.
//
// Records are numbered 0..RecordCount()-1 between the base and a concrete dataset; RecNo shows
// them 1-based. Bookmarks are strings of bytes (4 bytes of the record number by default).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Stream.h"
#include "platform/db/DBError.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/FieldType.h"

namespace platform {

class TDataSource;
enum class TDataEvent;

// A bookmark names one record of the dataset that gave it; empty names none. The Bookmark
// property carries the same bytes.
using TBookmark = std::string;
using TBookmarkStr = std::string;

class TDataSet : public TComponent {
    PLATFORM_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* AOwner);
    // Detaches the data sources and the persistent fields and frees the default fields. A
    // concrete dataset calls Close in its own destructor, while its data is still there.
    ~TDataSet() override;

    // Opens the dataset (nothing when open); raises what InternalOpen raises, EDatabaseError
    // "<name>: Field '<field>' not found" for a persistent field the data lacks, or "<name>:
    // Type mismatch for field '<field>', expecting: <type> actual: <type>" for one whose class
    // cannot show the data's type.
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return FActive; }
    void SetActive(bool value);

    // Form files: the persistent fields that `root` owns are written nested in the dataset.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    TFields& Fields() { return FFields; }
    const TFields& Fields() const { return FFields; }
    int FieldCount() const { return FFields.Count(); }
    TFieldDefs& FieldDefs() { return *FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return *FFieldDefs; }
    // True while the fields are default fields made by the open dataset.
    bool DefaultFields() const { return FDefaultFields; }
    // The field of that name, without regard to case; null when none.
    TField* FindField(std::string_view fieldName) const { return FFields.FindField(fieldName); }
    // As FindField; raises EDatabaseError "<name>: Field '<field>' not found" when none.
    TField* FieldByName(std::string_view fieldName) const { return FFields.FieldByName(fieldName); }

    // Navigation raises EDatabaseError "<name>: Cannot perform this operation on a closed
    // dataset" while closed. First makes the first record current and sets Bof; Last the last
    // and sets Eof; on an empty dataset both are set.
    void First();
    void Last();
    // Moves `distance` records (negative: back), stopping at either end, where Eof or Bof is
    // set; a move away from an end clears the flag. Returns the distance actually moved.
    int MoveBy(int distance);
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // True while closed; otherwise whether a move went past the first (Bof) or last (Eof) record
    // or the dataset is empty.
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // True while closed or without records.
    bool IsEmpty() const;
    // Raise while closed, as navigation does. RecNo is 1-based; -1 without records.
    int RecordCount() const;
    int RecNo() const;

    // The current record's bookmark; empty while closed or without records.
    TBookmark GetBookmark() const;
    // Makes the bookmark's record current; an empty bookmark does nothing. Raises while closed,
    // and EDatabaseError "<name>: Record not found" for a bookmark that names no record here.
    void GotoBookmark(const TBookmark& bookmark);
    // Forgets the bookmark (it becomes empty).
    void FreeBookmark(TBookmark& bookmark) const { bookmark.clear(); }
    // False while closed, for an empty bookmark or one that names no record here.
    bool BookmarkValid(const TBookmark& bookmark) const;
    TBookmarkStr Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmarkStr& value) { GotoBookmark(value); }

    // Counted: while any DisableControls is unmatched, no data link hears of moves, changes or
    // of opening and closing. The last EnableControls tells the links what they missed: a
    // change of Active (ActiveChanged), then, when the dataset was open at the first disable
    // and is open now, a refresh (DataSetChanged). EnableControls without a disable does nothing.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // A stream over the current record's bytes of the blob field `field` (empty for a null
    // value), which the caller owns. Raises while closed; EInvalidCast "Invalid class typecast"
    // for a null or non-blob field; EDatabaseError "<name>: Field '<field>' not found" for a
    // field of another dataset; "<name>: Cannot modify a read-only dataset" for a mode other
    // than bmRead. A concrete dataset may stream its blobs its own way.
    virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);

protected:
    // --- What a concrete dataset implements -------------------------------------------------
    // Opens the data so that records can be read; raises (with the platform's error) when it
    // cannot, and then holds nothing open.
    virtual void InternalOpen() = 0;
    // Makes FieldDefs() describe the fields of the opened data, in the data's order (field
    // number i + 1 is FieldDefs().Items(i)). Called right after InternalOpen; may raise, and
    // then InternalClose follows.
    virtual void InternalInitFieldDefs() = 0;
    // Releases the data; must not raise.
    virtual void InternalClose() = 0;
    // The number of records of the open data.
    virtual int InternalRecordCount() const = 0;
    // Makes record `index` (always 0..InternalRecordCount()-1) the one GetFieldData reads.
    virtual void InternalSetToRecord(int index) = 0;
    // The value of data field `fieldNo` (1-based, as in FieldDefs) in the current record: Null
    // for no value; numbers, booleans and dates as such (varDate for dates and times); texts
    // and blobs as strings of bytes.
    virtual Variant GetFieldData(int fieldNo) const = 0;
    // The bookmark of record `index`, and the record a bookmark names (-1 when none). The
    // defaults encode the record number; a dataset whose record numbers can shift overrides both.
    virtual TBookmark InternalGetBookmark(int index) const;
    virtual int InternalBookmarkIndex(const TBookmark& bookmark) const;
    // -----------------------------------------------------------------------------------------

    // For a concrete dataset whose records changed while open: makes record `index` current
    // (clamped to the records; Bof and Eof as after First when there are none) and tells the
    // links that the data changed.
    void Resync(int index);
    // Raise EDatabaseError "<name>: Cannot perform this operation on a closed/an open dataset".
    void CheckActive() const;
    void CheckInactive() const;
    void Loaded() override;

private:
    friend class TField;
    friend class TDataSource;

    // The transitions drawn above; OpenCursor leaves nothing open or made when it raises.
    void OpenCursor();
    void CloseCursor();
    // One default field per definition, owned by this dataset; raises EDatabaseError "<name>:
    // Field '<field>' is of an unknown type" for a type without a field class.
    void CreateDefaultFields();
    // Gives each persistent field the number of its definition, or raises as Open says.
    void BindFields();
    // Frees default fields, unbinds persistent ones.
    void ReleaseFields();
    // Makes record `index` (clamped) current; without records, none is, and Bof and Eof are set.
    void SetCurrent(int index);
    // The current record's value for `field`; Null while closed or without records.
    Variant FieldValue(const TField& field) const;
    void DataEvent(TDataEvent event, int info);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);

    TFields FFields{this};
    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::vector<TDataSource*> FDataSources;
    bool FActive = false;
    bool FStreamedActive = false;
    bool FDefaultFields = false;
    bool FBof = true;
    bool FEof = true;
    int FCurrent = -1;  // the current record, -1 without records
    int FDisableCount = 0;
    bool FDisableActive = false;  // Active at the first unmatched DisableControls
};

}  // namespace platform
