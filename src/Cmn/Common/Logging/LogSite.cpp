#include "Cmn/Common/Logging/LogSite.h"

#include <algorithm>

namespace QuorvelFramework::Inner {

std::string SourceName(std::string_view path) {
    constexpr std::string_view kSourceRoot = "src/";
    if (const auto root = path.rfind(kSourceRoot); root != std::string_view::npos) {
        path.remove_prefix(root + kSourceRoot.size());
    }
    std::string name(path.substr(0, path.rfind('.')));
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string QualifiedFunctionName(std::string_view signature) {
    constexpr std::string_view kUnnamedNamespace = "{anonymous}::";
    std::string name;
    int templateDepth = 0;
    for (const char character : signature) {
        if (character == '<') {
            ++templateDepth;
        } else if (templateDepth > 0) {
            templateDepth -= character == '>' ? 1 : 0;
        } else if (character == '(') {
            break;
        } else if (character == ' ') {
            name.clear();  // that was the result type
        } else {
            name += character;
        }
        if (name.ends_with(kUnnamedNamespace)) {
            name.resize(name.size() - kUnnamedNamespace.size());
        }
    }
    return name.ends_with("::operator") ? name + "()" : name;
}

}  // namespace QuorvelFramework::Inner
