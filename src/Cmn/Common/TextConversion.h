// Conversions between the framework's wide text and 8-bit text, in the system's code page or in strict UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace QuorvelFramework {

// Code page. An empty text, or one that cannot be converted exactly, answers false and leaves `out` as it was.
bool WideToMultiByte(std::string& out, std::wstring_view text);
bool MultiByteToWide(std::wstring& out, std::string_view text);

// UTF-8. A malformed text answers false and clears `out`; an empty text succeeds.
bool UTF8ToWide(std::wstring& out, std::string_view text);
bool WideToUTF8(std::string& out, std::wstring_view text);

// The same for terminated texts; a null pointer answers false and leaves `out` as it was.
bool WideToMultiByte(std::string& out, const wchar_t* text);
bool MultiByteToWide(std::wstring& out, const char* text);
bool UTF8ToWide(std::wstring& out, const char* text);
bool WideToUTF8(std::string& out, const wchar_t* text);

}  // namespace QuorvelFramework
