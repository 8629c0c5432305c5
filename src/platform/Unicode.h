// Strict conversion between UTF-8 and UTF-16, with no call into the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing for a cut or overlong sequence, an encoded surrogate or a value beyond U+10FFFF.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// The same test of the whole text, but only the first characters whose units fit in `longest` are decoded, so that a
// long text costs no more room than what is kept of it.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text, size_t longest);

// Nothing for an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// The text with U+FFFD for each byte that starts no valid sequence, as a decoder that replaces what it can't read
// gives it.
std::string WithValidUtf8(std::string_view text);

}  // namespace platform
