// The texts of a stream's trace.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "smbport/rpc/NdrType.h"

namespace rpc {

constexpr size_t kMaxTraceText = 127;

template <typename... Arguments>
std::string TraceMessage(const char* format, Arguments... arguments) {
    std::array<char, kMaxTraceText + 1> text{};
    return std::snprintf(text.data(), text.size(), format, arguments...) > 0 ? text.data() : "";
}

// A value as its number, its first bytes and its character, such as "  65 {41 00} A".
std::string DumpValue(std::span<const std::byte> value, bool swap);

// A message behind the stream's state and the reference's depth and name.
std::string TraceLine(const NdrStream& stream, const Reference* reference, std::string_view message);

}  // namespace rpc
