#include "deviceiolib/Cache/TimeText.h"

#include <algorithm>

#include "deviceiolib/Texts.h"

namespace deviceiolib {
namespace {

constexpr FileTime kHundredth = 100'000;
constexpr FileTime kSecond = 100 * kHundredth;
constexpr FileTime kDay = kSecond * 60 * 60 * 24;
constexpr char kSeparator = '~';
constexpr int kHalfWidth = 32;

FileTime Distance(std::string_view timeText, std::string_view otherTimeText) {
    const FileTime one = ParseTimeText(timeText);
    const FileTime other = ParseTimeText(otherTimeText);
    return std::max(one, other) - std::min(one, other);
}

}  // namespace

std::string FormatTimeText(FileTime time) {
    const uint64_t hundredths = time / kHundredth;
    return std::to_string(hundredths >> kHalfWidth) + kSeparator + std::to_string(static_cast<uint32_t>(hundredths));
}

FileTime ParseTimeText(std::string_view text) {
    if (std::count(text.begin(), text.end(), kSeparator) != 1) {
        return 0;
    }
    const auto high = static_cast<uint64_t>(DecimalValue(text));
    const auto low = static_cast<uint32_t>(DecimalValue(text.substr(text.find(kSeparator) + 1)));
    return ((high << kHalfWidth) + low) * kHundredth;
}

std::string BootTimeText(FileTime now, int32_t upTime) {
    return FormatTimeText(now - static_cast<FileTime>(upTime) * kHundredth);
}

bool AreDifferentBoots(std::string_view bootTime, std::string_view otherBootTime) {
    constexpr FileTime kTolerance = 5 * kSecond;
    return Distance(bootTime, otherBootTime) >= kTolerance;
}

bool IsTooOld(std::string_view readTime, FileTime now, int32_t validityDays) {
    return Distance(readTime, FormatTimeText(now)) / kDay >= static_cast<uint64_t>(validityDays);
}

}  // namespace deviceiolib
