// How deep the elements of a document may lie, checked before a parser sees it. Both parsers that the library uses
// recurse for each level, and a stack overflow ends the host's process with no chance to catch it.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The system parsers' own default depth: that of libxml2, and MSXML 6's MaxElementDepth.
constexpr size_t kMaxXmlDepth = 256;

// Whether no element of the markup can lie deeper than `maxDepth`, however a parser reads it. An empty element adds no
// level. Markup that parsers may read in different ways fails as well: a document type or any other "<!" that is
// neither a comment nor CDATA, a "<" that starts no name, a processing instruction with a ">" before its end or with
// quotes other than around plain values, and a numeric character reference that is not whole.
bool IsNestedWithin(std::string_view markup, size_t maxDepth = kMaxXmlDepth);
bool IsNestedWithin(std::wstring_view markup, size_t maxDepth = kMaxXmlDepth);

}  // namespace platform
