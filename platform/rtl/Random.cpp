#include "platform/rtl/Random.h"

#include <chrono>

namespace platform {

std::uint32_t RandSeed = 0;

namespace {
std::uint32_t NextSeed() {
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}
}  // namespace

int Random(int range) {
    const std::uint64_t product =
        static_cast<std::uint64_t>(NextSeed()) * static_cast<std::uint32_t>(range);
    return static_cast<int>(static_cast<std::uint32_t>(product >> 32));
}

double Random() { return static_cast<double>(NextSeed()) / 4294967296.0; }

void Randomize() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    RandSeed = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

}  // namespace platform
