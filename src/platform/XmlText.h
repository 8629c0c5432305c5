// What is done to the text of an XML document before the parser sees it, and to a text before it goes into one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Bytes.h"

namespace platform {

constexpr wchar_t kByteOrderMark = 0xFEFF;

// A file's bytes as text: UTF-16 in either order, UTF-8, or else the ANSI code page.
std::wstring DecodeXmlFile(ByteView bytes);

// The document without its byte-order mark and declaration, whose encoding no longer applies to a decoded text.
// Nothing when it has a document type declaration.
std::optional<std::wstring_view> XmlBody(std::wstring_view text);

// Without control characters other than tab and line ends, unpaired surrogates, U+FFFE and U+FFFF.
std::wstring WithoutForbiddenXmlCharacters(std::wstring_view text);

}  // namespace platform
