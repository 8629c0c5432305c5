/*
 * Splits UTF-16 units into base and combining characters, joins them again, and maps units to and
 * from a code page of single bytes. Hangul syllables are worked out by arithmetic, the rest is
 * looked up in sorted tables. `AppendDecomposed` takes one unit and doesn't order the marks of the
 * text, which `PutInCanonicalOrder` does for the whole of it. The functions share no state but the
 * constant tables.
 */
#include "smbport/netsmb/Characters.h"

#include <algorithm>
#include <utility>

namespace smb {
namespace {

// Each table is sorted by its rows' key.
struct Decomposition {
    char16_t key;
    char16_t first;
    char16_t second;  // 0 when there is none
};

struct Composition {
    std::pair<char16_t, char16_t> key;  // the combining character, then the base
    char16_t composed;
};

struct UnitValue {
    char16_t key;
    uint8_t value;
};

#include "UnicodeTables.inc"

constexpr char16_t kFirstUpperByte = 0x80;

constexpr int kFirstSyllable = 0xAC00;
constexpr int kLastSyllable = 0xD7A3;
constexpr int kFirstLeading = 0x1100;
constexpr int kFirstVowel = 0x1161;
// One before the first trailing consonant, so that index 0 means none.
constexpr int kNoTrailing = 0x11A7;
constexpr int kLeadingCount = 19;
constexpr int kVowelCount = 21;
constexpr int kTrailingCount = 28;
constexpr int kSyllablesPerLeading = kVowelCount * kTrailingCount;

template <typename Row, size_t kSize>
const Row* Find(const Row (&table)[kSize], const decltype(Row::key)& key) {
    // A binary search: a row out of order in its table might not be found.
    const Row* row = std::ranges::lower_bound(table, key, {}, &Row::key);
    return row != std::end(table) && row->key == key ? row : nullptr;
}

bool IsSyllable(char16_t unit) {
    return unit >= kFirstSyllable && unit <= kLastSyllable;
}

uint8_t CombiningClass(char16_t unit) {
    const UnitValue* row = Find(kCombiningClasses, unit);
    // 0 marks a character that doesn't combine, so the class also serves as a yes or no.
    return row != nullptr ? row->value : 0;
}

}  // namespace

void AppendDecomposed(std::u16string& text, char16_t unit) {
    if (IsSyllable(unit)) {
        // For U+D55C the index is 10588: leading 10588 / 588 = 18, vowel 4 / 28 = 0, trailing
        // 10588 % 28 = 4, which gives U+1112 U+1161 U+11AB.
        const int index = unit - kFirstSyllable;
        text += static_cast<char16_t>(kFirstLeading + index / kSyllablesPerLeading);
        text += static_cast<char16_t>(kFirstVowel + index % kSyllablesPerLeading / kTrailingCount);
        if (index % kTrailingCount != 0) {
            text += static_cast<char16_t>(kNoTrailing + index % kTrailingCount);
        }
    } else if (const Decomposition* row = Find(kDecompositions, unit)) {
        // The parts may have rows of their own, so each is split until none is found.
        AppendDecomposed(text, row->first);
        if (row->second != 0) {
            AppendDecomposed(text, row->second);
        }
    } else {
        text += unit;
    }
}

std::optional<char16_t> Compose(char16_t base, char16_t combining) {
    // Signed, so that a unit below the range gives a negative index and fails the test.
    const int leading = base - kFirstLeading;
    const int vowel = combining - kFirstVowel;
    if (leading >= 0 && leading < kLeadingCount && vowel >= 0 && vowel < kVowelCount) {
        return static_cast<char16_t>(kFirstSyllable + leading * kSyllablesPerLeading + vowel * kTrailingCount);
    }
    const int trailing = combining - kNoTrailing;
    // Only a syllable that has no trailing consonant yet can take one: U+D558 and U+11AB, index 4,
    // give U+D55C.
    if (IsSyllable(base) && (base - kFirstSyllable) % kTrailingCount == 0 && trailing > 0 &&
        trailing < kTrailingCount) {
        return static_cast<char16_t>(base + trailing);
    }
    const Composition* row = Find(kCompositions, {combining, base});
    return row != nullptr ? std::optional(row->composed) : std::nullopt;
}

void PutInCanonicalOrder(std::u16string& text) {
    for (auto end = text.begin(); end != text.end();) {
        const auto start = std::find_if(end, text.end(), CombiningClass);
        end = std::find_if_not(start, text.end(), CombiningClass);
        // Only runs of marks are sorted, so none crosses a base character. Marks of equal class
        // must keep their order, hence the stable sort: classes 230, 220, 230 become 220, 230, 230
        // with the two 230s as they stood.
        std::ranges::stable_sort(start, end, {}, CombiningClass);
    }
}

char16_t FromCodePage(uint8_t byte) {
    // The table starts at byte 0x80, so 0x85 reads its entry 5.
    return byte < kFirstUpperByte ? byte : kCodePageUnits[byte - kFirstUpperByte];
}

uint8_t ToCodePage(char16_t unit) {
    if (unit < kFirstUpperByte) {
        return static_cast<uint8_t>(unit);
    }
    const UnitValue* row = Find(kCodePageBytes, unit);
    // A unit that the code page lacks becomes an underscore and can't be recovered.
    return row != nullptr ? row->value : '_';
}

}  // namespace smb
