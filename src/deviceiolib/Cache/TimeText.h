// Times as the cache stores them: the hundredths of a second since 1601, as "<high 32 bits>~<low 32 bits>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace deviceiolib {

// A Windows file time: units of 100 ns since 1601, UTC.
using FileTime = uint64_t;

std::string FormatTimeText(FileTime time);

// 0 unless the text has exactly one "~".
FileTime ParseTimeText(std::string_view text);

// When a device was started that has been up for so many hundredths of a second.
std::string BootTimeText(FileTime now, int32_t upTime);

// Boot times are worked out from two clocks, so those of one start differ a little.
bool AreDifferentBoots(std::string_view bootTime, std::string_view otherBootTime);

// A read time that lies so far ahead counts too. A negative number of days is never reached.
bool IsTooOld(std::string_view readTime, FileTime now, int32_t validityDays);

}  // namespace deviceiolib
