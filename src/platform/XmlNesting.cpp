#include "platform/XmlNesting.h"

#include <string_view>
#include <type_traits>

namespace platform {
namespace {

template <typename Char>
bool IsQuote(Char character) {
    return character == '"' || character == '\'';
}

template <typename Char>
bool IsSpace(Char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\v' ||
           character == '\f';
}

template <typename Char>
bool IsDigit(Char character, bool hexadecimal) {
    return (character >= '0' && character <= '9') ||
           (hexadecimal && ((character >= 'a' && character <= 'f') || (character >= 'A' && character <= 'F')));
}

// TinyXML takes "<" with any byte above 126 for an element; libxml2 a letter, "_" or ":" but fails on the others.
template <typename Char>
bool StartsName(Char given) {
    constexpr unsigned kLastAscii = 0x7E;
    const auto character = static_cast<std::make_unsigned_t<Char>>(given);
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') || character == '_' ||
           character > kLastAscii;
}

// TinyXML takes a numeric character reference to end at the next ";" wherever that is, and checks only the digits
// after the last "x" or "#" before it: a "&#x</a>x;" hides an end tag from it. Only whole references are left.
template <typename Char>
bool HasOnlyWholeReferences(std::basic_string_view<Char> markup) {
    constexpr Char kReference[] = {'&', '#', 0};
    for (size_t at = markup.find(kReference); at != markup.npos; at = markup.find(kReference, at + 1)) {
        size_t digit = at + 2;
        const bool hexadecimal = digit < markup.size() && markup[digit] == 'x';
        digit += hexadecimal ? 1 : 0;
        const size_t first = digit;
        while (digit < markup.size() && IsDigit(markup[digit], hexadecimal)) {
            ++digit;
        }
        if (digit == first || digit == markup.size() || markup[digit] != ';') {
            return false;
        }
    }
    return true;
}

// Where a start tag ends: at the first ">" outside a quoted value. Nothing when it has none.
template <typename Char>
size_t EndOfStartTag(std::basic_string_view<Char> markup, size_t at) {
    for (; at < markup.size() && markup[at] != '>'; ++at) {
        if (IsQuote(markup[at])) {
            at = markup.find(markup[at], at + 1);
            if (at == markup.npos) {
                return at;
            }
        }
    }
    return at < markup.size() ? at : markup.npos;
}

// An XML parser ends an instruction at "?>". TinyXML ends one at the first ">", and a declaration at the first ">"
// outside the quoted values of some of its attributes, which may begin anywhere in another one's value. Where all of
// them agree: the first ">" closes "?>", and each quote opens or closes a value after "=" that holds no quote and no
// "=".
template <typename Char>
bool IsPlainInstruction(std::basic_string_view<Char> instruction) {
    bool afterEquals = false;
    for (size_t at = 0; at < instruction.size(); ++at) {
        const Char character = instruction[at];
        if (IsQuote(character)) {
            const size_t end = instruction.find(character, at + 1);
            if (!afterEquals || end == instruction.npos) {
                return false;
            }
            for (const Char inValue : instruction.substr(at + 1, end - at - 1)) {
                if (IsQuote(inValue) || inValue == '=') {
                    return false;
                }
            }
            at = end;
            afterEquals = false;
        } else if (!IsSpace(character)) {
            afterEquals = character == '=';
        }
    }
    return true;
}

// The attributes of a start tag, from after its name to its end: one for each "=" outside a quoted value.
template <typename Char>
size_t AttributesOf(std::basic_string_view<Char> tag) {
    size_t count = 0;
    for (size_t at = 0; at < tag.size(); ++at) {
        if (IsQuote(tag[at])) {
            at = tag.find(tag[at], at + 1);
            if (at == tag.npos) {
                break;
            }
        } else if (tag[at] == '=') {
            ++count;
        }
    }
    return count;
}

// Counting stops at the first limit that is passed.
template <typename Char>
bool FitsWithinAny(std::basic_string_view<Char> markup, const XmlLimits& limits) {
    using View = std::basic_string_view<Char>;
    constexpr Char kCommentStart[] = {'<', '!', '-', '-', 0};
    constexpr Char kCommentEnd[] = {'-', '-', '>', 0};
    constexpr Char kCdataStart[] = {'<', '!', '[', 'C', 'D', 'A', 'T', 'A', '[', 0};
    constexpr Char kCdataEnd[] = {']', ']', '>', 0};
    constexpr Char kInstructionStart[] = {'<', '?', 0};
    constexpr Char kEndTagStart[] = {'<', '/', 0};

    if (!HasOnlyWholeReferences(markup)) {
        return false;
    }
    size_t depth = 0;
    size_t nodes = 0;
    size_t attributes = 0;
    for (size_t at = markup.find('<'); at != View::npos; at = markup.find('<', at)) {
        const View rest = markup.substr(at);
        size_t end = View::npos;
        if (++nodes > limits.nodes) {
            return false;
        }
        if (rest.starts_with(kEndTagStart)) {
            depth -= depth > 0 ? 1 : 0;
            end = markup.find('>', at);
        } else if (rest.starts_with(kCommentStart) || rest.starts_with(kCdataStart)) {
            // Both end at the first closing text, for every parser.
            const bool isComment = rest.starts_with(kCommentStart);
            const View opening = isComment ? kCommentStart : kCdataStart;
            const View closing = isComment ? kCommentEnd : kCdataEnd;
            end = markup.find(closing, at + opening.size());
            end = end == View::npos ? end : end + closing.size() - 1;
        } else if (rest.starts_with(kInstructionStart)) {
            end = markup.find('>', at);
            if (end != View::npos && (markup[end - 1] != '?' || !IsPlainInstruction(markup.substr(at, end - at)))) {
                return false;
            }
        } else if (rest.size() < 2 || !StartsName(rest[1])) {
            return false;
        } else {
            end = EndOfStartTag(markup, at + 1);
            const bool isEmpty = end != View::npos && markup[end - 1] == '/';
            const size_t own = AttributesOf(markup.substr(at + 1, end == View::npos ? end : end - at - 1));
            attributes += own;
            if ((!isEmpty && ++depth > limits.depth) || own > limits.attributesOnOneElement ||
                attributes > limits.attributes) {
                return false;
            }
        }
        // What is cut short here ends every parser's reading with an error.
        if (end == View::npos) {
            return true;
        }
        at = end + 1;
    }
    return true;
}

template <typename Char>
bool IsNestedWithinAny(std::basic_string_view<Char> markup, size_t maxDepth) {
    constexpr size_t kUncounted = static_cast<size_t>(-1);
    return FitsWithinAny(
        markup,
        {.depth = maxDepth, .nodes = kUncounted, .attributes = kUncounted, .attributesOnOneElement = kUncounted});
}

}  // namespace

bool IsNestedWithin(std::string_view markup, size_t maxDepth) {
    return IsNestedWithinAny(markup, maxDepth);
}

bool IsNestedWithin(std::wstring_view markup, size_t maxDepth) {
    return IsNestedWithinAny(markup, maxDepth);
}

bool FitsWithin(std::string_view markup, const XmlLimits& limits) {
    return FitsWithinAny(markup, limits);
}

}  // namespace platform
