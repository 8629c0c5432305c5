// Reads a module's resources: raw bytes, and texts in a chosen language whatever the thread's own language is.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/Windows.h"

namespace platform {

// Valid while the module is loaded. Empty when there is no such resource; GetLastError then says why.
std::span<const std::uint8_t> ResourceBytes(HINSTANCE module, const wchar_t* name, const wchar_t* type);

// The string-table text in exactly that language, else in its primary language with the neutral sub-language, else
// in English (United States); empty when English lacks it too.
std::wstring LoadLangString(HINSTANCE module, UINT id, LANGID language);

}  // namespace platform
