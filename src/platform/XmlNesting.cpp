#include "platform/XmlNesting.h"

#include <string_view>
#include <type_traits>

namespace platform {
namespace {

// TinyXML takes "<" with any byte above 126 for an element; libxml2 a letter, "_" or ":" but fails on the others.
template <typename Char>
bool StartsName(Char given) {
    constexpr unsigned kLastAscii = 0x7E;
    const auto character = static_cast<std::make_unsigned_t<Char>>(given);
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') || character == '_' ||
           character > kLastAscii;
}

// Where a start tag ends: at the first ">" outside a quoted value. Nothing when it has none.
template <typename Char>
size_t EndOfStartTag(std::basic_string_view<Char> markup, size_t at) {
    for (; at < markup.size() && markup[at] != '>'; ++at) {
        if (markup[at] == '"' || markup[at] == '\'') {
            at = markup.find(markup[at], at + 1);
            if (at == markup.npos) {
                return at;
            }
        }
    }
    return at < markup.size() ? at : markup.npos;
}

template <typename Char>
bool IsNestedWithinAny(std::basic_string_view<Char> markup, size_t maxDepth) {
    using View = std::basic_string_view<Char>;
    constexpr Char kCommentStart[] = {'<', '!', '-', '-', 0};
    constexpr Char kCommentEnd[] = {'-', '-', '>', 0};
    constexpr Char kCdataStart[] = {'<', '!', '[', 'C', 'D', 'A', 'T', 'A', '[', 0};
    constexpr Char kCdataEnd[] = {']', ']', '>', 0};

    size_t depth = 0;
    for (size_t at = markup.find('<'); at != View::npos; at = markup.find('<', at)) {
        const View rest = markup.substr(at);
        size_t end = View::npos;
        if (rest.starts_with(kCommentStart)) {
            end = markup.find(kCommentEnd, at + View(kCommentStart).size());
            end = end == View::npos ? end : end + View(kCommentEnd).size() - 1;
        } else if (rest.starts_with(kCdataStart)) {
            end = markup.find(kCdataEnd, at + View(kCdataStart).size());
            end = end == View::npos ? end : end + View(kCdataEnd).size() - 1;
        } else if (rest.size() < 2) {
            return false;
        } else if (rest[1] == '?') {
            // TinyXML ends an instruction at its first ">", an XML parser at "?>": only where both agree is it clear.
            end = markup.find('>', at);
            if (end != View::npos && markup[end - 1] != '?') {
                return false;
            }
        } else if (rest[1] == '/') {
            depth -= depth > 0 ? 1 : 0;
            end = markup.find('>', at);
        } else if (!StartsName(rest[1])) {
            return false;
        } else {
            end = EndOfStartTag(markup, at + 1);
            const bool isEmpty = end != View::npos && markup[end - 1] == '/';
            if (!isEmpty && ++depth > maxDepth) {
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

}  // namespace

bool IsNestedWithin(std::string_view markup, size_t maxDepth) {
    return IsNestedWithinAny(markup, maxDepth);
}

bool IsNestedWithin(std::wstring_view markup, size_t maxDepth) {
    return IsNestedWithinAny(markup, maxDepth);
}

}  // namespace platform
