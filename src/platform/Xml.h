// XML documents over the system's DOM. Nothing that a document names is ever opened: one with a document type
// declaration, the only place for such names, counts as malformed.
//
// A document that can't be loaded is an empty one. A failure while building or writing one is thrown as
// std::system_error, or std::bad_alloc where memory runs short.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Com.h"

#include <msxml.h>

namespace platform {

// An element, or none, which reads as empty. It must not outlive its document.
class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return static_cast<bool>(m_element); }

    // The text of all that it holds. Nothing but white space is layout, and reads as empty.
    std::wstring Text() const;
    // The element itself as markup.
    std::wstring Xml() const;

    // The first element that an XPath selects, and all of them.
    XmlElement Select(std::wstring_view path) const;
    std::vector<XmlElement> SelectAll(std::wstring_view path) const;
    std::wstring GetChildNodeText(std::wstring_view name) const { return Select(name).Text(); }
    // The text of the first child of each name. Much quicker than selecting many of them one by one.
    std::map<std::wstring, std::wstring> ChildTexts() const;

    // These drop the characters that XML forbids, which devices do send, from a text.
    XmlElement AppendElement(std::wstring_view name) const;
    void AppendTextElement(std::wstring_view name, std::wstring_view text) const;
    void SetAttribute(std::wstring_view name, std::wstring_view text) const;

private:
    friend class XmlDocument;
    XmlElement(IXMLDOMDocument* document, ComPtr<IXMLDOMElement> element)
        : m_document(document), m_element(std::move(element)) {}

    IXMLDOMDocument* m_document = nullptr;
    ComPtr<IXMLDOMElement> m_element;
};

// The documents of files: a saved list of some thousands of devices holds a few megabytes, and the system's parser
// needs several times the text's size to hold it.
constexpr size_t kMaxXmlFileBytes = size_t{16} << 20;

struct XmlFileStatus {
    DWORD error = ERROR_SUCCESS;

    explicit operator bool() const { return error == ERROR_SUCCESS; }
    bool IsMissing() const { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
    bool IsMalformed() const { return error == ERROR_XML_PARSE_ERROR; }
    // Larger than any reader takes, as an older build could write one: nothing will ever be read from it.
    bool IsTooLarge() const { return error == ERROR_FILE_TOO_LARGE; }
    // It is there, but nothing could be read from it.
    bool IsUnreadable() const { return error != ERROR_SUCCESS && !IsMissing() && !IsMalformed(); }
    // It is there and may be sound, so it must not be replaced. One that is too large is lost to every reader, as a
    // malformed one is, and only a writer that replaces it brings the file back into use.
    bool MustBeKept() const { return IsUnreadable() && !IsTooLarge(); }
};

// Stays on the thread that made it, and keeps that thread in a COM apartment meanwhile. A thread that makes many
// should hold a ComApartment of its own, or the parser is loaded anew for each.
class XmlDocument {
public:
    XmlDocument();

    // False when the text is not well-formed. Where there is no parser, or it fails, as for lack of memory, that is
    // not known, and it throws.
    bool LoadText(std::wstring_view text);
    // Reads UTF-16 and UTF-8, and takes anything else for the ANSI code page. A file over `kMaxXmlFileBytes` is
    // unreadable, and read no further; so is one that can't be read for lack of memory (ERROR_OUTOFMEMORY).
    XmlFileStatus LoadFile(const std::filesystem::path& path);

    XmlElement Root() const;
    XmlElement Select(std::wstring_view path) const { return Root().Select(path); }
    std::vector<XmlElement> SelectAll(std::wstring_view path) const { return Root().SelectAll(path); }

    XmlElement CreateRoot(std::wstring_view name);

    // The declaration, which names UTF-16, and the root element.
    std::wstring Xml() const;
    // The same behind a byte-order mark. Gives a Win32 error number; a failure leaves the old file whole. Writes
    // nothing, and gives ERROR_FILE_TOO_LARGE, when the file would be larger than `maxBytes`: by default, than
    // LoadFile takes.
    [[nodiscard]] DWORD Save(const std::filesystem::path& path, size_t maxBytes = kMaxXmlFileBytes) const;

private:
    ComApartment m_apartment;
    HRESULT m_created = E_FAIL;
    ComPtr<IXMLDOMDocument> m_document;
};

bool IsWellFormedXml(std::wstring_view text);

}  // namespace platform
