#include "smbport/netsmb/Charset.h"

#include <algorithm>
#include <optional>

#include "platform/Unicode.h"
#include "smbport/netsmb/Characters.h"

namespace smb {
namespace {

constexpr size_t kUnitSize = sizeof(char16_t);
constexpr size_t kScratchUnits = 256;
constexpr char16_t kSymbolForZero = 0x2400;
constexpr char16_t kFirstNonCharacter = 0xFFFE;

// Control characters keep their value above kPrivateBase. The others follow them in this order; the last two are
// illegal only at the end of a name.
constexpr char16_t kPrivateBase = 0xF000;
constexpr char kFirstPrintable = 0x20;
constexpr std::string_view kIllegalCharacters = "\"*:<>?\\| .";
constexpr size_t kIllegalAnywhere = 8;

char16_t ToPrivateUse(char character, bool last) {
    if (character < kFirstPrintable) {
        return kPrivateBase + character;
    }
    const size_t index = kIllegalCharacters.find(character == '/' ? ':' : character);
    if (index == std::string_view::npos || (index >= kIllegalAnywhere && !last)) {
        return character;
    }
    return kPrivateBase + kFirstPrintable + index;
}

std::optional<char> FromPrivateUse(char16_t unit) {
    const int value = unit - kPrivateBase;
    if (value < 0 || value >= kFirstPrintable + std::ssize(kIllegalCharacters)) {
        return std::nullopt;
    }
    return value < kFirstPrintable ? static_cast<char>(value) : kIllegalCharacters[value - kFirstPrintable];
}

void AppendUnit(std::u16string& text, char16_t unit, unsigned options) {
    if ((options & kDecompose) != 0) {
        AppendDecomposed(text, unit);
    } else {
        text += unit;
    }
}

std::u16string ReadUnits(ByteView input, unsigned options) {
    std::u16string units;
    for (; input.size() >= kUnitSize; input = input.subspan(kUnitSize)) {
        AppendUnit(units,
                   (options & kSwapBytes) != 0 ? platform::LoadBigEndian<uint16_t>(input.data())
                                               : platform::LoadLittleEndian<uint16_t>(input.data()),
                   options);
    }
    return units;
}

// Takes one character off the front. Nothing for a non-character.
std::optional<std::string> EncodeNext(std::u16string_view& units, unsigned options) {
    const char16_t unit = units.front() == 0 ? kSymbolForZero : units.front();
    if (unit >= kFirstNonCharacter) {
        return std::nullopt;
    }
    std::optional<std::string> encoded = platform::Utf16ToUtf8({&unit, 1});
    if (!encoded) {
        if (auto pair = platform::Utf16ToUtf8(units.substr(0, 2))) {
            units.remove_prefix(2);
            return pair;
        }
        // File systems allow a lone surrogate in a name, so it is encoded like any other unit.
        encoded = {static_cast<char>(0xE0 | unit >> 12), static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
                   static_cast<char>(0x80 | (unit & 0x3F))};
    } else if (const auto original = FromPrivateUse(unit); original && (options & kMapIllegal) != 0) {
        encoded = std::string(1, *original);
    }
    units.remove_prefix(1);
    return encoded;
}

// Takes one character off the front. Nothing for a bad sequence that is not to be escaped.
std::optional<std::u16string> DecodeNext(std::string_view& input, unsigned options) {
    const auto lead = static_cast<uint8_t>(input.front());
    const size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::optional<std::u16string> units = platform::Utf8ToUtf16(input.substr(0, size));
    if (units && units->front() < kFirstNonCharacter) {
        if (size == 1 && (options & kMapIllegal) != 0) {
            units->front() = ToPrivateUse(input.front(), input.size() == 1);
        } else if (units->front() == kSymbolForZero) {
            units->front() = 0;
        }
        input.remove_prefix(size);
        return units;
    }
    if ((options & kEscapeInvalid) == 0) {
        return std::nullopt;
    }
    input.remove_prefix(1);
    constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
    return std::u16string{u'%', kDigits[lead / 16], kDigits[lead % 16]};
}

// On an error `text` holds what came before it.
Error Decode(std::string_view input, unsigned options, std::u16string& text) {
    Error error = kOk;
    while (!input.empty() && input.front() != '\0') {
        const std::optional<std::u16string> units = DecodeNext(input, options);
        if (!units) {
            error = kInvalid;
            break;
        }
        for (const char16_t unit : *units) {
            const auto composed =
                (options & kPrecompose) != 0 && !text.empty() ? Compose(text.back(), unit) : std::nullopt;
            if (composed) {
                text.back() = *composed;
            } else {
                AppendUnit(text, unit, options);
            }
        }
    }
    PutInCanonicalOrder(text);
    return error;
}

}  // namespace

Error smb_utf16_to_utf8(ByteView input, std::span<char> output, size_t& length, unsigned options) {
    length = 0;
    const size_t terminator = (options & kNoTerminator) != 0 ? 0 : 1;
    if (output.size() < terminator) {
        return kNameTooLong;
    }
    const std::u16string units = ReadUnits(input, options);
    Error error = kOk;
    for (std::u16string_view rest = units; !rest.empty() && error == kOk;) {
        const std::optional<std::string> sequence = EncodeNext(rest, options);
        if (!sequence) {
            error = kInvalid;
        } else if (sequence->size() > output.size() - terminator - length) {
            error = kNameTooLong;
        } else {
            length += sequence->copy(&output[length], sequence->size());
        }
    }
    if (terminator != 0) {
        output[length] = '\0';
    }
    return error;
}

Error smb_utf8_to_utf16(std::string_view input, std::span<uint8_t> output, size_t& length, unsigned options) {
    length = 0;
    std::u16string units;
    const Error error = Decode(input, options, units);
    for (const char16_t unit : units) {
        if (output.size() - length < kUnitSize) {
            return kNameTooLong;
        }
        if ((options & kSwapBytes) != 0) {
            platform::StoreBigEndian<uint16_t>(&output[length], unit);
        } else {
            platform::StoreLittleEndian<uint16_t>(&output[length], unit);
        }
        length += kUnitSize;
    }
    return error;
}

Bytes utf8_to_utf16z(std::string_view input, unsigned options) {
    Bytes output(input.size() * kUnitSize);
    size_t length = 0;
    if (smb_utf8_to_utf16(input, output, length, options) != kOk) {
        return {};
    }
    output.resize(length);
    output.resize(length + ((options & kNoTerminator) != 0 ? 0 : kUnitSize));
    return output;
}

size_t utf16_to_utf8_len(std::span<char> output, ByteView input, unsigned options) {
    size_t length = 0;
    return smb_utf16_to_utf8(input, output, length, options) == kOk ? length : 0;
}

size_t utf16_strnlen(ByteView text, size_t maxUnits) {
    const size_t limit = std::min(text.size() / kUnitSize, maxUnits) * kUnitSize;
    size_t length = 0;
    while (length < limit && platform::LoadLittleEndian<uint16_t>(&text[length]) != 0) {
        length += kUnitSize;
    }
    return length;
}

Error smb_string_to_wire(std::string_view& input, std::span<uint8_t>& output, unsigned options, bool unicode) {
    size_t length = 0;
    if (unicode) {
        if (const Error error = smb_utf8_to_utf16(input, output, length, options | kPrecompose)) {
            return error;
        }
    } else {
        std::u16string units;
        if (const Error error = Decode(input, options | kPrecompose, units)) {
            return error;
        }
        length = units.size();
        if (length > std::min(kScratchUnits, output.size())) {
            return kNameTooLong;
        }
        std::ranges::transform(units, output.begin(), ToCodePage);
    }
    input = {};
    output = output.subspan(length);
    return kOk;
}

Error smb_string_from_wire(ByteView& input, std::span<char>& output, unsigned options, bool unicode) {
    const ByteView taken = unicode ? input : input.first(std::min(input.size(), kScratchUnits));
    Bytes widened;
    if (!unicode) {
        options &= ~kSwapBytes;
        widened.resize(taken.size() * kUnitSize);
        for (size_t i = 0; i < taken.size(); ++i) {
            platform::StoreLittleEndian<uint16_t>(&widened[i * kUnitSize], FromCodePage(taken[i]));
        }
    }
    size_t length = 0;
    const Error error =
        smb_utf16_to_utf8(unicode ? taken : ByteView(widened), output, length, options | kNoTerminator | kDecompose);
    input = input.subspan(taken.size());
    output = output.subspan(length);
    return error;
}

std::string TakeServerString(ByteView wire, bool unicode) {
    // A Hangul syllable decomposes into three units of three bytes each.
    constexpr size_t kBytesPerUnit = 9;
    constexpr size_t kBytesPerCodePageByte = 3;
    constexpr size_t kMinimumSize = 255;
    const size_t size = unicode ? wire.size() / kUnitSize * kBytesPerUnit : wire.size() * kBytesPerCodePageByte;
    std::string text(std::max(size, kMinimumSize), '\0');
    std::span<char> unused = text;
    smb_string_from_wire(wire, unused, kMapIllegal, unicode);
    text.resize(text.size() - unused.size());
    return text;
}

}  // namespace smb
