// How much of a device's answer the library keeps, and how long one call waits for it. Both come from outside, so both
// are checked before the memory or the time is spent.
#pragma once

#include <chrono>
#include <cstdint>

namespace deviceiolib {

// An answer is held whole, and copied once or twice more on its way to the host, as bytes and often as UTF-16 text:
// a 32-bit host can afford that several times over for this many bytes. Printers send documents of tens of kilobytes
// and pictures of a few hundred.
inline constexpr uint32_t kLongestDeviceData = 8 << 20;

// A whole call, over every step of every request it makes. Each step waits at most 3 s, and a printer that answers at
// all sends a whole page or document in well under a second.
inline constexpr std::chrono::milliseconds kLongestDeviceCall{30000};

}  // namespace deviceiolib
