// Fuzz target of the specification reader: any bytes are read into an export component. The
// reader must apply what it can or fail with the platform's conversion error of a bad hex pair;
// any other exception, a crash or a read outside the data is a fault. The component is then
// saved again, which must succeed whatever was loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/core/ExportDS.h"
#include "platform/classes/Stream.h"
#include "platform/rtl/Exception.h"

namespace {

class TFuzzComponent : public tabulon::TTabulonBaseComponent {
public:
    TFuzzComponent() : TTabulonBaseComponent(nullptr) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TFuzzComponent component;
    platform::TStringStream input(std::string(reinterpret_cast<const char*>(data), size));
    try {
        component.LoadSpecificationFromStream(input);
    } catch (const platform::EConvertError&) {
    }
    platform::TStringStream output;
    component.SaveSpecificationToStream(output, "fuzz");
    return 0;
}
