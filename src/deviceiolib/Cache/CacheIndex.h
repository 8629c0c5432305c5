// The formats of the cache's files: the index, and the items that are texts.
#pragma once

#include <optional>
#include <vector>

#include "deviceiolib/Cache/CacheTypes.h"
#include "platform/Bytes.h"

namespace deviceiolib {

// Nothing for a damaged index: one that is empty, isn't XML or lacks its root, and one that is too large or nested too
// deep to be read safely. Any user can write to the index and its names become paths, so an entry is left out unless
// it is named by a GUID, and so is an item that names any file but its type's own.
std::optional<std::vector<CacheDevice>> ParseCacheIndex(platform::ByteView file);
platform::Bytes PrintCacheIndex(const std::vector<CacheDevice>& devices);

// UTF-8 in the C library's text mode, where a line feed is stored as CR LF.
platform::Bytes ToTextFile(const std::string& text);
std::string FromTextFile(platform::ByteView file);

}  // namespace deviceiolib
