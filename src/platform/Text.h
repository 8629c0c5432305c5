// Wide texts as Windows has them: conversion from and to bytes, and the comparisons that all layers share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Strict conversions: nothing when the text is not valid, or has a character that the target lacks.
std::optional<std::wstring> FromUtf8(std::string_view text);
std::optional<std::string> ToUtf8(std::wstring_view text);
std::optional<std::wstring> FromAnsi(std::string_view text);
std::optional<std::string> ToAnsi(std::wstring_view text);

// Lenient conversions: what does not fit becomes the code page's replacement character.
std::wstring Decode(std::string_view text, unsigned codePage);
std::string Encode(std::wstring_view text, unsigned codePage);

// A host's text argument, where null counts as empty.
inline std::wstring_view OrEmpty(const wchar_t* text) {
    return text != nullptr ? text : L"";
}

// These two don't depend on the user's locale.
bool EqualsNoCase(std::wstring_view left, std::wstring_view right);
bool ContainsNoCase(std::wstring_view text, std::wstring_view part);

std::wstring ToUpper(std::wstring_view text);
std::wstring ToLower(std::wstring_view text);
std::wstring_view Trim(std::wstring_view text, std::wstring_view characters = L" \t\r\n\v\f");

}  // namespace platform
