// What the client knows of single characters: canonical decomposition and composition, and code page 437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace smb {

// Appends the full canonical decomposition of the unit, or the unit itself.
void AppendDecomposed(std::u16string& text, char16_t unit);

std::optional<char16_t> Compose(char16_t base, char16_t combining);

// Sorts each run of combining characters by class, keeping the order within a class.
void PutInCanonicalOrder(std::u16string& text);

char16_t FromCodePage(uint8_t byte);

// An underscore for a character that the code page lacks.
uint8_t ToCodePage(char16_t unit);

}  // namespace smb
