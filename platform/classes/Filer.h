// TFiler, what the form-file reader and writer have in common: the declaration of data that an
// object keeps beside its published properties. An object declares such data in its
// DefineProperties (Persistent.h), once for both directions:
//
//     void TStrings::DefineProperties(TFiler& filer) {
//         TPersistent::DefineProperties(filer);
//         filer.DefineProperty("Strings", [this](TReader& r) { ReadData(r); },
//                              [this](TWriter& w) { WriteData(w); }, Count() > 0);
//     }
//
// A property's data is one value of the form notation read and written through TReader's and
// TWriter's value routines (a list of strings, an integer, an identifier...); a binary property
// is a block of bytes, read from and written to a memory stream, that the text shows as
// hexadecimal in braces.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

class TReader;
class TWriter;
class TStream;

class TFiler {
public:
    TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;
    virtual ~TFiler() = default;

    // Declares the property `name` (compared without regard to case). A reader calls
    // `readData` when the text names it, positioned on its value, which readData must read
    // whole; a writer calls `writeData` when `hasData` says there is something to keep, and
    // writeData writes exactly one value. Either routine may be empty when it has nothing to do.
    virtual void DefineProperty(std::string_view name, const std::function<void(TReader&)>& readData,
                                const std::function<void(TWriter&)>& writeData, bool hasData) = 0;
    // As DefineProperty for a block of bytes: readData gets a memory stream holding them at
    // position 0; writeData writes them to the stream it is given.
    virtual void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& readData,
                                      const std::function<void(TStream&)>& writeData, bool hasData) = 0;
};

}  // namespace platform
