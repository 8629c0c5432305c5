#include "smbport/rpc/NdrTrace.h"

#include <algorithm>

#include "smbport/rpc/NdrStream.h"

namespace rpc {
namespace {

constexpr size_t kMaxDumpedBytes = 10;
constexpr size_t kNameColumns = 20;
constexpr std::string_view kRuler = "....+....+....+....+....+....";

template <typename Choice>
char Letter(Choice value, Choice first, Choice second, std::string_view letters) {
    if (value == first || value == second) {
        return letters[value == first ? 0 : 1];
    }
    return value == Choice::None ? '-' : '?';
}

std::string NameOf(const Reference* reference) {
    return reference != nullptr && reference->name != nullptr ? reference->name : "----";
}

}  // namespace

std::string DumpValue(std::span<const std::byte> value, bool swap) {
    const bool isNumber = value.size() == 1 || value.size() == 2 || value.size() == 4;
    unsigned number = 0;
    for (size_t i = 0; isNumber && i < value.size(); ++i) {
        number = number << 8 | std::to_integer<unsigned>(value[swap ? i : value.size() - 1 - i]);
    }
    std::string text = isNumber ? TraceMessage("%4u {", number) : " {";
    for (size_t i = 0; i < std::min(value.size(), kMaxDumpedBytes); ++i) {
        text += TraceMessage(i == 0 ? "%02x" : " %02x", std::to_integer<unsigned>(value[i]));
    }
    text += value.size() > kMaxDumpedBytes ? " ...}" : "}";
    if (const auto character = static_cast<char>(number); value.size() <= 2 && character >= ' ' && character <= '~') {
        text += {' ', character};
    }
    return text;
}

std::string TraceLine(const NdrStream& stream, const Reference* reference, std::string_view message) {
    size_t depth = 0;
    for (const Reference* each = reference; each != nullptr; each = each->enclosing) {
        ++depth;
    }
    std::string name = NameOf(reference);
    if (name.starts_with('[') && reference->enclosing != nullptr) {
        name = NameOf(reference->enclosing) + name;
        --depth;
    }
    name.resize(std::clamp(name.size(), kNameColumns - std::min(depth, kNameColumns), kMaxTraceText), ' ');

    const std::string state =
        TraceMessage("%c%c %02d ", Letter(stream.GetOperation(), Operation::Marshal, Operation::Unmarshal, "MU"),
                     Letter(stream.GetDirection(), Direction::In, Direction::Out, "IO"), static_cast<int>(depth));
    return state + std::string(kRuler.substr(0, depth)) + ' ' + name + "  " +
           std::string(message.substr(0, kMaxTraceText));
}

}  // namespace rpc
