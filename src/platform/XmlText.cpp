/*
 * Turns a file's bytes into wide text, cuts that text down to what the parser is given, and strips
 * texts that go into a document. DecodeXmlFile keeps a byte-order mark that it finds in UTF-16,
 * and XmlBody drops it. XmlBody returns a view into the caller's text, which must outlive it.
 */
#include "platform/XmlText.h"

#include "platform/Text.h"
#include "platform/Windows.h"

namespace platform {
namespace {

constexpr std::wstring_view kWhiteSpace = L" \t\r\n";

std::wstring DecodeUtf16(ByteView bytes, uint16_t (*load)(const uint8_t*)) {
    // An odd last byte is dropped: 7 bytes give 3 characters.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = load(&bytes[i * sizeof(wchar_t)]);
    }
    return text;
}

bool SkipSection(std::wstring_view& text, std::wstring_view opening, std::wstring_view closing) {
    // The search starts behind the opening, so "<!-->" isn't taken for a whole comment. Without a
    // closing the text stays as it was.
    const size_t end = text.starts_with(opening) ? text.find(closing, opening.size()) : std::wstring_view::npos;
    if (end == std::wstring_view::npos) {
        return false;
    }
    text.remove_prefix(end + closing.size());
    return true;
}

// Only comments and processing instructions may stand before the root element.
bool StartsWithRootElement(std::wstring_view text) {
    do {
        text = Trim(text, kWhiteSpace);
    } while (SkipSection(text, L"<!--", L"-->") || SkipSection(text, L"<?", L"?>"));
    return text.starts_with(L'<') && !text.starts_with(L"<!") && !text.starts_with(L"<?");
}

bool StartsWithDeclaration(std::wstring_view text) {
    constexpr std::wstring_view kOpening = L"<?xml";
    // White space must follow at once, or "<?xml-stylesheet" would pass for a declaration.
    return text.starts_with(kOpening) && text.find_first_of(kWhiteSpace) == kOpening.size();
}

bool IsAllowedAlone(wchar_t character) {
    constexpr wchar_t kLastCharacter = 0xFFFD;
    if (character < L' ') {
        return kWhiteSpace.find(character) != std::wstring_view::npos;
    }
    return character <= kLastCharacter && !IS_HIGH_SURROGATE(character) && !IS_LOW_SURROGATE(character);
}

}  // namespace

std::wstring DecodeXmlFile(ByteView bytes) {
    if (bytes.size() >= sizeof(wchar_t)) {
        for (const auto load : {LoadLittleEndian<uint16_t>, LoadBigEndian<uint16_t>}) {
            // A leading "<" tells UTF-16 without a mark: 3C 00 matches in the first order, 00 3C
            // in the second, while the "<?" of UTF-8 reads as 3F3C or 3C3F and matches in neither.
            if (const wchar_t first = load(bytes.data()); first == kByteOrderMark || first == L'<') {
                return DecodeUtf16(bytes, load);
            }
        }
    }
    std::optional<std::wstring> text = FromUtf8(AsText(bytes));
    return text ? *std::move(text) : Decode(AsText(bytes), CP_ACP);
}

std::optional<std::wstring_view> XmlBody(std::wstring_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(1);
    }
    text = Trim(text, kWhiteSpace);
    if (StartsWithDeclaration(text)) {
        SkipSection(text, L"<?", L"?>");
    }
    // An unclosed declaration, or a second one right behind the first, is refused here, since
    // StartsWithRootElement would skip a closed one like any other instruction.
    if (StartsWithDeclaration(text) || !StartsWithRootElement(text)) {
        return std::nullopt;
    }
    return text;
}

std::wstring WithoutForbiddenXmlCharacters(std::wstring_view text) {
    std::wstring allowed;
    for (size_t i = 0; i < text.size(); ++i) {
        // Pairs are tested first, because IsAllowedAlone refuses each half.
        if (i + 1 < text.size() && IS_SURROGATE_PAIR(text[i], text[i + 1])) {
            allowed += text.substr(i, 2);
            ++i;
        } else if (IsAllowedAlone(text[i])) {
            allowed += text[i];
        }
    }
    return allowed;
}

}  // namespace platform
