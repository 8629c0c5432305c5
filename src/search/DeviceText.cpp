#include "search/DeviceText.h"

#include <algorithm>

#include "Cmn/Common/DeviceTextBounds.h"
#include "Cmn/Common/SString.h"

namespace search {
namespace {

struct StatusBit {
    uint8_t bit;
    std::wstring_view text;
};

constexpr StatusBit kStatusBitsGravestFirst[] = {{0x04, L"Error"}, {0x02, L"Warning"}, {0x01, L"Normal"}};

struct NameKey {
    std::wstring_view key;
    std::wstring DeviceNames::*name;
};

constexpr NameKey kNameKeys[] = {
    {L"MFG", &DeviceNames::manufacturer},
    {L"MANUFACTURER", &DeviceNames::manufacturer},
    {L"MDL", &DeviceNames::model},
    {L"MODEL", &DeviceNames::model},
};

char UpperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
    return text.substr(0, text.find_last_not_of(" \t") + 1);
}

// The high byte of the length is never printable, so it shows as "*". Some devices send it second.
std::wstring_view WithoutLengthPrefix(std::wstring_view identifier) {
    constexpr size_t kPrefixLength = 2;
    const std::wstring_view start = identifier.substr(0, kPrefixLength);
    return start.find(L'*') == std::wstring_view::npos ? identifier : identifier.substr(start.size());
}

void ReadNameField(std::wstring_view field, DeviceNames& names) {
    const size_t colon = field.find(L':');
    if (colon == std::wstring_view::npos) {
        return;
    }
    for (const NameKey& known : kNameKeys) {
        if (QuorvelFramework::CompareNoCase(field.substr(0, colon), known.key) == 0) {
            names.*known.name = field.substr(colon + 1);
        }
    }
}

}  // namespace

std::optional<size_t> FindNoCase(std::string_view text, std::string_view word) {
    const auto isSameLetter = [](char left, char right) { return UpperCase(left) == UpperCase(right); };
    const auto* match = std::search(text.begin(), text.end(), word.begin(), word.end(), isSameLetter);
    if (match == text.end()) {
        return std::nullopt;
    }
    return match - text.begin();
}

std::string_view GetDeviceIdValue(std::string_view identifier, std::string_view key) {
    const std::optional<size_t> position = FindNoCase(identifier, key);
    if (!position) {
        return {};
    }
    const std::string_view rest = identifier.substr(*position + key.size());
    return rest.substr(0, rest.find(';'));
}

std::string_view TrimDeviceIdValue(std::string_view value) {
    value = WithoutTrailingBlanks(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return WithoutTrailingBlanks(value);
}

bool DeviceIdValueContains(std::string_view identifier, std::string_view key, std::string_view word) {
    return FindNoCase(TrimDeviceIdValue(GetDeviceIdValue(identifier, key)), word).has_value();
}

DeviceNames ParseDeviceId(std::wstring_view identifier) {
    DeviceNames names;
    std::wstring_view rest = WithoutLengthPrefix(
        QuorvelFramework::Common::FirstUnits(identifier, QuorvelFramework::Common::kLongestDeviceId));
    while (!rest.empty()) {
        const std::wstring_view field = rest.substr(0, rest.find(L';'));
        ReadNameField(field, names);
        rest.remove_prefix(std::min(field.size() + 1, rest.size()));
    }
    return names;
}

std::wstring GetIdFromDevicePath(std::wstring_view path, std::wstring_view key) {
    constexpr size_t kIdDigits = 4;
    const size_t position = path.find(key);
    if (position == std::wstring_view::npos) {
        return {};
    }
    return L"0x" + std::wstring(path.substr(position + key.size(), kIdDigits));
}

std::wstring MacText(platform::ByteView bytes) {
    constexpr size_t kMacSize = 6;
    constexpr std::wstring_view kDigits = L"0123456789ABCDEF";
    std::wstring text;
    if (bytes.size() == kMacSize) {
        for (const uint8_t byte : bytes) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0x0F];
        }
    }
    return text;
}

std::wstring_view NetworkStatusText(uint8_t status) {
    for (const StatusBit& known : kStatusBitsGravestFirst) {
        if ((status & known.bit) != 0) {
            return known.text;
        }
    }
    return {};
}

std::wstring_view UsbStatusText(uint8_t status) {
    for (const StatusBit& known : kStatusBitsGravestFirst) {
        if ((status & 0x0F) == known.bit) {
            return known.text;
        }
    }
    return {};
}

}  // namespace search
