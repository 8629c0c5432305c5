// The index of the device-data cache, which every user of a machine can write. Beyond what the sanitizers catch, the
// check before the parser must never let through a file that the parser reads deeper than it said, or builds more
// nodes or attributes from.
#include <tinyxml.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "deviceiolib/Cache/CacheIndex.h"
#include "platform/Unicode.h"
#include "platform/XmlNesting.h"

namespace {

// Small, so that inputs reach them. The bound counts the elements that hold others; an empty one inside the deepest
// of them lies one level deeper.
constexpr platform::XmlLimits kLimits{.depth = 3, .nodes = 8, .attributes = 8, .attributesOnOneElement = 3};

struct Built {
    size_t depth = 0;
    size_t nodes = 0;  // All but texts.
    size_t texts = 0;
    size_t attributes = 0;
    size_t mostOnOne = 0;
};

Built WhatWasBuilt(const TiXmlNode& top) {
    Built built;
    std::vector<std::pair<const TiXmlNode*, size_t>> pending = {{&top, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
            ++(child->ToText() != nullptr ? built.texts : built.nodes);
            if (const TiXmlElement* element = child->ToElement()) {
                built.depth = std::max(built.depth, depth + 1);
                size_t own = 0;
                for (const TiXmlAttribute* each = element->FirstAttribute(); each != nullptr; each = each->Next()) {
                    ++own;
                }
                built.attributes += own;
                built.mostOnOne = std::max(built.mostOnOne, own);
            }
            pending.emplace_back(child, depth + 1);
        }
    }
    return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static_cast<void>(deviceiolib::ParseCacheIndex({data, size}));

    const std::string text = platform::WithValidUtf8({reinterpret_cast<const char*>(data), size});
    if (platform::FitsWithin(text, kLimits)) {
        // What it built before any error counts too: that memory was spent.
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const Built built = WhatWasBuilt(document);
        if (built.depth > kLimits.depth + 1 || built.nodes > kLimits.nodes || built.texts > kLimits.nodes + 1 ||
            built.attributes > kLimits.attributes || built.mostOnOne > kLimits.attributesOnOneElement) {
            std::abort();
        }
    }
    return 0;
}
