// Reads what devices say about themselves: IEEE 1284 identifiers, interface paths, MAC addresses and status bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bytes.h"

namespace search {

// An empty word is found at the start of any text but an empty one.
std::optional<size_t> FindNoCase(std::string_view text, std::string_view word);

// The text between the key, which includes its colon, and the next semicolon. Empty when the key is missing.
std::string_view GetDeviceIdValue(std::string_view identifier, std::string_view key);

// Without trailing blanks and enclosing quotes.
std::string_view TrimDeviceIdValue(std::string_view value);

bool DeviceIdValueContains(std::string_view identifier, std::string_view key, std::string_view word);

struct DeviceNames {
    std::wstring model;
    std::wstring manufacturer;
};

// The identifier may still have the two characters in front that stand for its length on USB.
DeviceNames ParseDeviceId(std::wstring_view identifier);

// "0x04e8" for the key "vid_" and a path that contains "vid_04e8". Empty when the key is missing.
std::wstring GetIdFromDevicePath(std::wstring_view path, std::wstring_view key);

// Twelve upper-case digits; empty unless there are six bytes.
std::wstring MacText(platform::ByteView bytes);

// "Normal", "Warning", "Error" or empty. Over SNMP the gravest of the bits counts; over USB only one may be set.
std::wstring_view NetworkStatusText(uint8_t status);
std::wstring_view UsbStatusText(uint8_t status);

}  // namespace search
