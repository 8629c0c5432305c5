// Reads the library's documents with a parser that has nothing to do with it: Python's. Texts are UTF-8.
// A document that is not well-formed is thrown as std::runtime_error, which fails the test.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lab/Lab.h"

namespace e2e {

struct Element {
    std::string name;
    std::string text;
    std::map<std::string, std::string> attributes;
    std::vector<Element> children;

    // The first child of that name, and its text. Both throw when there is none.
    const Element& Child(const std::string& childName) const;
    const std::string& operator[](const std::string& childName) const { return Child(childName).text; }

    lab::Strings ChildNames() const;

    // One field of each child of that name, as in Each("device", "ipaddress").
    lab::Strings Each(const std::string& childName, const std::string& field) const;
};

// Both give the root element.
Element ParseDocument(std::wstring_view text);
Element ReadDocument(const std::filesystem::path& file);

// The 28 children of a device, in order.
lab::Strings DeviceFieldNames();

}  // namespace e2e
