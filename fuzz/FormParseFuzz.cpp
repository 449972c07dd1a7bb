// Fuzz target of the form-file parser: any bytes are parsed as a form text. Parsing must give
// a tree or fail with EFilerError; any other exception, a crash, a deep recursion that runs
// out of stack or an access outside the data is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormParser.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::ParseFormText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.dfm");
    } catch (const platform::EFilerError&) {
    }
    return 0;
}
