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

// What a parser would have to build: its memory grows with the nodes and attributes, and its time with the square of
// the attributes on one element, since it compares each with those before it.
struct XmlLimits {
    size_t depth = kMaxXmlDepth;
    // Each "<" that starts markup: elements, comments, CDATA sections and instructions, and end tags, which TinyXML
    // makes nodes of where no element is open. A text lies between two of them, so they bound the texts as well.
    size_t nodes = 0;
    size_t attributes = 0;
    size_t attributesOnOneElement = 0;
};

// Whether the markup stays within all the limits, counted as for `IsNestedWithin`, which it also refuses what that
// refuses. An attribute is counted at each "=" outside a value, which a parser needs for each one.
bool FitsWithin(std::string_view markup, const XmlLimits& limits);

}  // namespace platform
