#include "platform/Xml.h"

#include <new>
#include <system_error>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XmlNesting.h"
#include "platform/XmlText.h"

#include <msxml2.h>
// That header gives this name to another class, and declares no value for the interface that is asked for below.
#undef CLSID_DOMDocument

namespace platform {
namespace {

constexpr wchar_t kDeclaration[] = LR"(<?xml version="1.0" encoding="UTF-16"?>)";

void Check(HRESULT result) {
    if (FAILED(result)) {
        const int error = result == E_OUTOFMEMORY ? ERROR_OUTOFMEMORY : ERROR_INVALID_DATA;
        throw std::system_error(error, std::system_category(), "XML document");
    }
}

// A string that can't be allocated would pass for an empty one, and its text would be lost from the document.
Bstr LibraryText(std::wstring_view text) {
    Bstr value(text);
    if (!value) {
        throw std::bad_alloc();
    }
    return value;
}

ComPtr<IXMLDOMElement> AsElement(const ComPtr<IXMLDOMNode>& node) {
    ComPtr<IXMLDOMElement> element;
    if (node) {
        node->QueryInterface(IID_IXMLDOMElement, element.PutVoid());
    }
    return element;
}

ComPtr<IXMLDOMElement> AppendNewElement(IXMLDOMDocument* document, IXMLDOMNode* parent, std::wstring_view name) {
    Check(parent != nullptr ? S_OK : E_POINTER);
    ComPtr<IXMLDOMElement> element;
    Check(document->createElement(LibraryText(name).Get(), element.Put()));
    Check(parent->appendChild(element.Get(), nullptr));
    return element;
}

// Wine's parser reports a lack of memory as it reports a text that isn't well-formed. So a refusal counts as the latter
// only where the memory that a parse of the text takes can be had once the parser has let go of its own. On the lab's
// machine a parse took, with the parser's copy of the text, up to 22 bytes a character for a list of empty elements,
// 13 for one of devices with 28 short fields each, and 5 for one long text.
constexpr size_t kParsingBytesPerCharacter = 32;

bool IsMemoryForParsing(size_t characters) {
    if (characters > SIZE_MAX / kParsingBytesPerCharacter) {
        return false;
    }
    void* const room = HeapAlloc(GetProcessHeap(), 0, characters * kParsingBytesPerCharacter);
    if (room == nullptr) {
        return false;
    }
    HeapFree(GetProcessHeap(), 0, room);
    return true;
}

// Documents come from hosts, other users and devices. MSXML 3 knows these limits only from later service packs on, and
// sets none by default; Wine's refuses the depth and ignores the other, so the text is bounded before loading as well.
// False where memory ran short for the names of the limits.
bool LimitParser(IXMLDOMDocument* document) {
    constexpr IID kDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    ComPtr<IXMLDOMDocument2> limited;
    if (FAILED(document->QueryInterface(kDocument2, limited.PutVoid()))) {
        return true;
    }
    const Bstr depthName(L"MaxElementDepth");
    const Bstr prohibitName(L"ProhibitDTD");
    if (!depthName || !prohibitName) {
        return false;
    }
    VARIANT depth{};
    depth.vt = VT_I4;
    depth.lVal = static_cast<LONG>(kMaxXmlDepth);
    limited->setProperty(depthName.Get(), depth);
    VARIANT prohibit{};
    prohibit.vt = VT_BOOL;
    prohibit.boolVal = VARIANT_TRUE;
    limited->setProperty(prohibitName.Get(), prohibit);
    return true;
}

}  // namespace

std::wstring XmlElement::Text() const {
    Bstr content;
    if (m_element) {
        Check(m_element->get_text(content.Put()));
    }
    std::wstring text = content.Text();
    return Trim(text).empty() ? std::wstring() : text;
}

std::wstring XmlElement::Xml() const {
    Bstr markup;
    if (m_element) {
        Check(m_element->get_xml(markup.Put()));
        // Where memory runs short while it writes, Wine's library gives no markup at all, and success. An element
        // always has some, and a document without it is none.
        if (SysStringLen(markup.Get()) == 0) {
            throw std::system_error(ERROR_OUTOFMEMORY, std::system_category(), "XML markup");
        }
    }
    return markup.Text();
}

XmlElement XmlElement::Select(std::wstring_view path) const {
    ComPtr<IXMLDOMNode> node;
    if (m_element && !path.empty()) {
        Check(m_element->selectSingleNode(LibraryText(path).Get(), node.Put()));
    }
    return {m_document, AsElement(node)};
}

std::vector<XmlElement> XmlElement::SelectAll(std::wstring_view path) const {
    ComPtr<IXMLDOMNodeList> nodes;
    if (m_element) {
        Check(m_element->selectNodes(LibraryText(path).Get(), nodes.Put()));
    }
    std::vector<XmlElement> elements;
    for (ComPtr<IXMLDOMNode> node; nodes && nodes->nextNode(node.Put()) == S_OK;) {
        elements.push_back({m_document, AsElement(node)});
    }
    return elements;
}

std::map<std::wstring, std::wstring> XmlElement::ChildTexts() const {
    std::map<std::wstring, std::wstring> texts;
    for (const XmlElement& child : SelectAll(L"*")) {
        Bstr name;
        Check(child.m_element->get_tagName(name.Put()));
        texts.emplace(name.Text(), child.Text());
    }
    return texts;
}

XmlElement XmlElement::AppendElement(std::wstring_view name) const {
    return {m_document, AppendNewElement(m_document, m_element.Get(), name)};
}

void XmlElement::AppendTextElement(std::wstring_view name, std::wstring_view text) const {
    const XmlElement element = AppendElement(name);
    // An empty text gets a node too, so that hosts which search the markup always find an end tag.
    ComPtr<IXMLDOMText> content;
    Check(m_document->createTextNode(LibraryText(WithoutForbiddenXmlCharacters(text)).Get(), content.Put()));
    Check(element.m_element->appendChild(content.Get(), nullptr));
}

void XmlElement::SetAttribute(std::wstring_view name, std::wstring_view text) const {
    const Variant value(WithoutForbiddenXmlCharacters(text));
    if (value.Get().bstrVal == nullptr) {
        throw std::bad_alloc();
    }
    Check(m_element ? m_element->setAttribute(LibraryText(name).Get(), value.Get()) : E_POINTER);
}

XmlDocument::XmlDocument() {
    m_created = m_document.Create(CLSID_DOMDocument, IID_IXMLDOMDocument);
    if (SUCCEEDED(m_created)) {
        m_document->put_async(VARIANT_FALSE);
        m_document->put_resolveExternals(VARIANT_FALSE);
        m_document->put_validateOnParse(VARIANT_FALSE);
        m_document->put_preserveWhiteSpace(VARIANT_TRUE);
        // A document without its limits is none.
        if (!LimitParser(m_document.Get())) {
            m_document.Reset();
            m_created = E_OUTOFMEMORY;
        }
    }
}

// Only the parser's word that a text is not well-formed makes it malformed. Where there is no parser, where the text
// can't be handed to it, or where it fails, as for lack of memory, nothing is known of the text, and a caller that took
// it for malformed would replace a sound file.
bool XmlDocument::LoadText(std::wstring_view text) {
    if (!m_document) {
        // Where memory runs short, the parser's library may not even be loaded.
        throw std::system_error(m_created == E_OUTOFMEMORY ? ERROR_OUTOFMEMORY : ERROR_MOD_NOT_FOUND,
                                std::system_category(), "XML parser");
    }
    // Loading the empty text fails, and empties the document: so does one that lies too deep.
    const std::optional<std::wstring_view> found = XmlBody(text);
    const Bstr body = LibraryText(found && IsNestedWithin(*found) ? *found : L"");
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT result = m_document->loadXML(body.Get(), &loaded);
    Check(result);
    if (result == S_OK && loaded != VARIANT_FALSE) {
        return true;
    }
    if (!IsMemoryForParsing(SysStringLen(body.Get()))) {
        throw std::bad_alloc();
    }
    return false;
}

XmlFileStatus XmlDocument::LoadFile(const std::filesystem::path& path) {
    try {
        const FileContents contents = ReadWholeFile(path, kMaxXmlFileBytes);
        try {
            const bool loaded = LoadText(DecodeXmlFile(contents.bytes));
            if (!contents || loaded) {
                return {contents.error};
            }
            return {static_cast<DWORD>(ERROR_XML_PARSE_ERROR)};
        } catch (const std::system_error& error) {
            return {contents ? static_cast<DWORD>(error.code().value()) : contents.error};
        }
    } catch (const std::bad_alloc&) {
        return {static_cast<DWORD>(ERROR_OUTOFMEMORY)};
    }
}

XmlElement XmlDocument::Root() const {
    ComPtr<IXMLDOMElement> root;
    if (m_document) {
        m_document->get_documentElement(root.Put());
    }
    return {m_document.Get(), std::move(root)};
}

XmlElement XmlDocument::CreateRoot(std::wstring_view name) {
    return {m_document.Get(), AppendNewElement(m_document.Get(), m_document.Get(), name)};
}

// The parser would leave the encoding out of the declaration.
std::wstring XmlDocument::Xml() const {
    return kDeclaration + Root().Xml();
}

DWORD XmlDocument::Save(const std::filesystem::path& path, size_t maxBytes) const {
    const std::wstring file = kByteOrderMark + Xml();
    const ByteView bytes = AsBytes(file);
    return bytes.size() <= maxBytes ? ReplaceWholeFile(path, bytes) : ERROR_FILE_TOO_LARGE;
}

bool IsWellFormedXml(std::wstring_view text) {
    return XmlDocument().LoadText(text);
}

}  // namespace platform
