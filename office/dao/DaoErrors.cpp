// DAO's texts, with the engine's product name left out.
#include "office/dao/DaoErrors.h"

#include <cstdint>
#include <cstring>

#include "platform/ole/OleError.h"

namespace office::dao {

namespace {

// Each %s pattern takes one argument, e.g. TableNotFound with {"Orders"}. A value cast into the
// enum that matches no case leaves the switch and gets "Unknown error.".
const char* TextOf(TDaoError error) {
    switch (error) {
        case TDaoError::Reserved:
            return "Reserved error (%s); there is no message for this error.";
        case TDaoError::InvalidArgument:
            return "Invalid argument.";
        case TDaoError::TableExists:
            return "Table '%s' already exists.";
        case TDaoError::UpdateWithoutAddNew:
            return "Update or CancelUpdate without AddNew or Edit.";
        case TDaoError::FileNotFound:
            return "Could not find file '%s'.";
        case TDaoError::ReadOnly:
            return "Cannot update. Database or object is read-only.";
        case TDaoError::NotValidPassword:
            return "Not a valid password.";
        case TDaoError::DiskError:
            return "Disk or network error.";
        case TDaoError::InvalidPath:
            return "'%s' is not a valid path. Make sure that the path name is spelled correctly and that you "
                   "are connected to the server on which the file resides.";
        case TDaoError::CannotOpenFile:
            return "The database engine cannot open the file '%s'. It is already opened exclusively by another "
                   "user, or you need permission to view its data.";
        case TDaoError::TableNotFound:
            return "The database engine cannot find the input table or query '%s'. Make sure it exists and "
                   "that its name is spelled correctly.";
        case TDaoError::InvalidName:
            return "'%s' is not a valid name. Make sure that it does not include invalid characters or "
                   "punctuation and that it is not too long.";
        case TDaoError::FieldTooSmall:
            return "The field is too small to accept the amount of data you attempted to add. Try inserting "
                   "or pasting less data.";
        case TDaoError::FieldNotUpdatable:
            return "Field cannot be updated.";
        case TDaoError::FieldDefinedTwice:
            return "Cannot define field more than once.";
        case TDaoError::DatabaseExists:
            return "Database already exists.";
        case TDaoError::TableInUse:
            return "The database engine could not lock table '%s' because it is already in use by another "
                   "person or process.";
        case TDaoError::Locked:
            return "Could not update; currently locked.";
        case TDaoError::InvalidOperation:
            return "Invalid operation.";
        case TDaoError::InvalidFieldType:
            return "Invalid field data type.";
        case TDaoError::NoFieldDefined:
            return "No field defined--cannot append TableDef or Index.";
        case TDaoError::ItemNotFound:
            return "Item not found in this collection.";
        case TDaoError::PropertyAfterAppend:
            return "Cannot set this property once the object is part of a collection.";
        case TDaoError::RequiredNull:
            return "The field '%s' cannot contain a Null value because the Required property for this field "
                   "is set to True. Enter a value in this field.";
        case TDaoError::UnrecognizedFormat:
            return "Unrecognized database format '%s'.";
        case TDaoError::NumericOverflow:
            return "Numeric field overflow.";
        case TDaoError::ObjectInvalid:
            return "Object invalid or no longer set.";
        case TDaoError::ConversionError:
            return "Data type conversion error.";
        case TDaoError::CommitWithoutBegin:
            return "You tried to commit or roll back a transaction without first beginning a transaction.";
    }
    return "Unknown error.";
}

}  // namespace

// A pattern with %s needs its argument in `args`; patterns without one need none.
std::string DaoErrorText(TDaoError error, platform::TVarRecs args) { return platform::Format(TextOf(error), args); }

// Passes an empty reason, which adds nothing to the text.
void RaiseDaoError(TDaoError error, const char* source, platform::TVarRecs args) {
    RaiseDaoError(error, source, args, std::string());
}

void RaiseDaoError(TDaoError error, const char* source, platform::TVarRecs args, const std::string& reason) {
    // The DAO number is added to 0x800A0000: FileNotFound (3024, hex BD0) is raised with the code
    // 0x800A0BD0.
    const auto code = static_cast<platform::HRESULT>(0x800A0000u + static_cast<std::uint32_t>(error));
    std::string text = DaoErrorText(error, args);
    // The reason follows after one space, e.g. "Could not find file 'a.mdb'. The file 'a.mdb'
    // could not be opened: ..." with the system's text at the end.
    if (!reason.empty()) text += " " + reason;
    // The source is the class name of the raising object, e.g. SourceDatabase, so a caller can
    // tell which object failed.
    throw platform::EOleException(text, code, source);
}

// The system part comes from strerror, so its wording depends on the C library. For "a.mdb",
// "made" and an error number, the result is "The file 'a.mdb' could not be made: " followed by
// that text and a period.
std::string FileReason(const std::string& file, const char* action, int error) {
    return "The file '" + file + "' could not be " + action + ": " + std::strerror(error) + ".";
}

}  // namespace office::dao
