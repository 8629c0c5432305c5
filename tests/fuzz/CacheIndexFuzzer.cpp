// The index of the device-data cache, which every user of a machine can write. Beyond what the sanitizers catch, the
// check of its nesting must never let through a file that the parser reads deeper than the check said.
#include <tinyxml.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "deviceiolib/Cache/CacheIndex.h"
#include "platform/Unicode.h"
#include "platform/XmlNesting.h"

namespace {

// Small, so that inputs reach it. The bound counts the elements that hold others; an empty one inside the deepest of
// them lies one level deeper.
constexpr size_t kDepth = 3;

size_t DepthOf(const TiXmlNode& top) {
    size_t deepest = 0;
    std::vector<std::pair<const TiXmlNode*, size_t>> pending = {{&top, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlElement* child = node->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static_cast<void>(deviceiolib::ParseCacheIndex({data, size}));

    const std::string text = platform::WithValidUtf8({reinterpret_cast<const char*>(data), size});
    if (platform::IsNestedWithin(text, kDepth)) {
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        if (DepthOf(document) > kDepth + 1) {
            std::abort();
        }
    }
    return 0;
}
