#include "e2e/support/Document.h"

#include <sstream>
#include <stdexcept>

#include "platform/Files.h"

namespace e2e {
namespace {

// Reads what read_document.py prints.
class Listing {
public:
    explicit Listing(const std::string& listing) : m_stream(listing) {}

    Element NextElement() {
        Element element;
        element.name = NextText();
        element.text = NextText();
        for (size_t count = NextNumber(); count > 0; --count) {
            const std::string name = NextText();
            element.attributes[name] = NextText();
        }
        for (size_t count = NextNumber(); count > 0; --count) {
            element.children.push_back(NextElement());
        }
        return element;
    }

private:
    size_t NextNumber() {
        size_t number = 0;
        m_stream >> number;
        m_stream.ignore();
        return number;
    }

    std::string NextText() {
        std::string text(NextNumber(), '\0');
        m_stream.read(text.data(), static_cast<std::streamsize>(text.size()));
        return text;
    }

    std::istringstream m_stream;
};

}  // namespace

const Element& Element::Child(const std::string& childName) const {
    for (const Element& child : children) {
        if (child.name == childName) {
            return child;
        }
    }
    throw std::runtime_error("<" + name + "> has no <" + childName + ">");
}

lab::Strings Element::ChildNames() const {
    lab::Strings names;
    for (const Element& child : children) {
        names.push_back(child.name);
    }
    return names;
}

lab::Strings Element::Each(const std::string& childName, const std::string& field) const {
    lab::Strings texts;
    for (const Element& child : children) {
        if (child.name == childName) {
            texts.push_back(child[field]);
        }
    }
    return texts;
}

Element ParseDocument(std::wstring_view text) {
    const std::filesystem::path file = lab::NewFolder() / "document.xml";
    if (platform::ReplaceWholeFile(file, platform::AsBytes(text)) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return ReadDocument(file);
}

Element ReadDocument(const std::filesystem::path& file) {
    const std::string script = lab::UnixPath(lab::SourcePath("tests/e2e/support/read_document.py"));
    return Listing(lab::Output({"python3", script, lab::UnixPath(file)})).NextElement();
}

lab::Strings DeviceFieldNames() {
    return {"devicename",
            "modelname",
            "location",
            "comment",
            "userlocation",
            "ipaddress",
            "status",
            "macaddress",
            "deviceid",
            "ext",
            "ipv6address",
            "systemdescription",
            "serialnumber",
            "iotype",
            "devicepath",
            "port",
            "drivername",
            "printername",
            "listedprintername",
            "mode",
            "iodetail",
            "vid",
            "pid",
            "vendor",
            "productname",
            "scannerport",
            "systemdevicename",
            "hostname"};
}

}  // namespace e2e
