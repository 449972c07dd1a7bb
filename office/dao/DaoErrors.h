// The errors the database engine raises, one line per kind: each an automation exception with
// DAO's number (reported as 0x800A0000 + number, as automation servers report their own
// errors), DAO's text and the raising object's class as source ("DAO.Field"). Texts with %s
// are Format patterns; none of them ever holds a password.
#pragma once

#include <string>

#include "platform/rtl/SysUtils.h"

namespace office::dao {

enum class TDaoError {
    Reserved = 3000,             // "Reserved error (%s); there is no message for this error."
    InvalidArgument = 3001,      // "Invalid argument."
    TableExists = 3010,          // "Table '%s' already exists."
    UpdateWithoutAddNew = 3020,  // "Update or CancelUpdate without AddNew or Edit."
    FileNotFound = 3024,         // "Could not find file '%s'."
    ReadOnly = 3027,             // "Cannot update. Database or object is read-only."
    NotValidPassword = 3031,     // "Not a valid password."
    DiskError = 3043,            // "Disk or network error."
    InvalidPath = 3044,          // "'%s' is not a valid path. ..."
    CannotOpenFile = 3051,       // "The database engine cannot open the file '%s'. ..."
    TableNotFound = 3078,        // "The database engine cannot find the input table or query '%s'. ..."
    InvalidName = 3125,          // "'%s' is not a valid name. ..."
    FieldTooSmall = 3163,        // "The field is too small to accept the amount of data ..."
    FieldNotUpdatable = 3164,    // "Field cannot be updated."
    FieldDefinedTwice = 3191,    // "Cannot define field more than once."
    DatabaseExists = 3204,       // "Database already exists."
    TableInUse = 3211,           // "The database engine could not lock table '%s' ..."
    Locked = 3218,               // "Could not update; currently locked."
    InvalidOperation = 3219,     // "Invalid operation."
    InvalidFieldType = 3259,     // "Invalid field data type."
    NoFieldDefined = 3264,       // "No field defined--cannot append TableDef or Index."
    ItemNotFound = 3265,         // "Item not found in this collection."
    PropertyAfterAppend = 3268,  // "Cannot set this property once the object is part of a collection."
    RequiredNull = 3314,         // "The field '%s' cannot contain a Null value ..."
    UnrecognizedFormat = 3343,   // "Unrecognized database format '%s'."
    NumericOverflow = 3349,      // "Numeric field overflow."
    ObjectInvalid = 3420,        // "Object invalid or no longer set."
    ConversionError = 3421,      // "Data type conversion error."
    CommitWithoutBegin = 3034,   // "You tried to commit or roll back a transaction without first beginning a transaction."
};

// The sources, as DAO names its classes.
inline constexpr const char* SourceDBEngine = "DAO.DBEngine";
inline constexpr const char* SourceDatabase = "DAO.Database";
inline constexpr const char* SourceTableDefs = "DAO.TableDefs";
inline constexpr const char* SourceTableDef = "DAO.TableDef";
inline constexpr const char* SourceFields = "DAO.Fields";
inline constexpr const char* SourceField = "DAO.Field";
inline constexpr const char* SourceRecordset = "DAO.Recordset";

// The text of `error` with its arguments.
std::string DaoErrorText(TDaoError error, platform::TVarRecs args = {});

// Raises the automation exception of `error` from `source`.
[[noreturn]] void RaiseDaoError(TDaoError error, const char* source, platform::TVarRecs args = {});
// The same with the system's reason after DAO's text (see FileReason); an empty reason adds
// nothing.
[[noreturn]] void RaiseDaoError(TDaoError error, const char* source, platform::TVarRecs args,
                                const std::string& reason);

// The reason a file could not be made, opened or written, for the texts of the errors above:
// "The file 'NAME' could not be written: No space left on device." (`action` is "written",
// "made" or "opened"; `error` is the system's error number).
std::string FileReason(const std::string& file, const char* action, int error);

}  // namespace office::dao
