// Fuzz target of the dBASE reader. An input is a table file and its memo file: the first two
// bytes (little-endian) give the length of the table part, the rest after it is the memo file.
// The reader must read every value or fail with EDatabaseError; any other exception, a crash
// or a read outside the data is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/DbfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    const std::size_t rest = size - 2;
    const std::size_t split = std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8, rest);
    platform::TStringStream table(std::string(bytes, split));
    platform::TStringStream memo(std::string(bytes + split, rest - split));
    try {
        platform::TDbfReader reader("fuzz.dbf", table, &memo);
        for (int r = 0; r < reader.RecordCount(); ++r) {
            for (int f = 0; f < reader.FieldCount(); ++f) {
                reader.RawValue(r, f);
                try {
                    platform::VarToStr(reader.Value(r, f));
                } catch (const platform::EDatabaseError&) {
                    // One bad value; the others of the record must still read.
                }
            }
        }
    } catch (const platform::EDatabaseError&) {
    }
    return 0;
}
