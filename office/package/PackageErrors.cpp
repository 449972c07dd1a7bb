/*
 * Raises package failures as EPackageError with a message of the form "name: reason", and maps
 * libzip error codes to short reasons meant to follow such a name. File-system codes use the
 * system's error text when one is given. Other listed codes get fixed phrases, and any unlisted
 * code falls back to libzip's own text.
 */
#include "office/package/PackageErrors.h"

#include <zip.h>

#include <cstring>

namespace office::package {

EPackageError::EPackageError(TPackageFailure failure, std::string name, std::string reason)
    : platform::Exception(name + ": " + reason), FFailure(failure), FName(std::move(name)), FReason(std::move(reason)) {}

void RaisePackageError(TPackageFailure failure, const std::string& name, const std::string& reason) {
    throw EPackageError(failure, name, reason);
}

std::string ZipErrorReason(int zipCode, int systemCode) {
    switch (zipCode) {
        case ZIP_ER_RENAME:
        case ZIP_ER_CLOSE:
        case ZIP_ER_SEEK:
        case ZIP_ER_READ:
        case ZIP_ER_WRITE:
        case ZIP_ER_OPEN:
        case ZIP_ER_TMPOPEN:
        case ZIP_ER_REMOVE:
        case ZIP_ER_TELL:
            // A nonzero systemCode is the errno behind the libzip failure; without one, read and
            // open codes say the file cannot be read and all the others say it cannot be written.
            if (systemCode != 0) return std::strerror(systemCode);
            return zipCode == ZIP_ER_READ || zipCode == ZIP_ER_OPEN ? "the file cannot be read"
                                                                   : "the file cannot be written";
        case ZIP_ER_NOENT: return std::strerror(ENOENT);
        case ZIP_ER_MEMORY: return std::strerror(ENOMEM);
        case ZIP_ER_CRC: return "a part's checksum does not match";
        case ZIP_ER_EXISTS: return "a part is stored twice";
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA: return "its compressed data is not valid";
        case ZIP_ER_COMPNOTSUPP: return "a part is compressed by a method that is not supported";
        case ZIP_ER_EOF: return "it ends too early";
        case ZIP_ER_NOZIP: return "it is not a zip archive";
        case ZIP_ER_INCONS: return "its directory does not match its entries";
        case ZIP_ER_MULTIDISK: return "it is split over several files";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return "it is encrypted";
        default: {
            // Codes of the library's own use: its text, which still says what went wrong.
            zip_error_t error;
            // The text is copied into a std::string before zip_error_fini releases the error it
            // belongs to.
            zip_error_init_with_code(&error, zipCode);
            std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            return text;
        }
    }
}

}  // namespace office::package
