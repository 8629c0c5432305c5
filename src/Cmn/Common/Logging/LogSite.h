// Turns what the compiler knows of a log site into the names that log lines show.
#pragma once

#include <string>
#include <string_view>

namespace QuorvelFramework::Inner {

// "src/Cmn/Common/SInit.cpp" gives "Cmn\Common\SInit".
std::string SourceName(std::string_view path);

// A signature without result, parameters, template arguments and unnamed namespaces. A lambda is named after the
// function around it.
std::string QualifiedFunctionName(std::string_view signature);

}  // namespace QuorvelFramework::Inner
