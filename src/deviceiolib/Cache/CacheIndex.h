// The formats of the cache's files: the index, and the items that are texts.
#pragma once

#include <optional>
#include <vector>

#include "deviceiolib/Cache/CacheTypes.h"
#include "deviceiolib/DeviceLimits.h"
#include "platform/Bytes.h"

namespace deviceiolib {

// Nothing for a damaged index: one that is empty, isn't XML or lacks its root, and one that is too large or nested too
// deep to be read safely. Any user can write to the index and its names become paths, so an entry is left out unless
// it is named by a GUID, and so is an item that names any file but its type's own.
std::optional<std::vector<CacheDevice>> ParseCacheIndex(platform::ByteView file);
platform::Bytes PrintCacheIndex(const std::vector<CacheDevice>& devices);

// The most of an index that any process reads: what a 32-bit host can always hold, and parse in well under a second
// while every process of the machine waits for the index. An entry that this library writes takes at most 16 nodes
// (its end tags among them), 48 attributes and some kilobytes; each bound holds some thousands of them.
constexpr size_t kMaxIndexBytes = size_t{4} << 20;
constexpr size_t kMaxIndexNodes = 65'536;
constexpr size_t kMaxIndexAttributes = 131'072;
// Ours have 6 at most.
constexpr size_t kMaxAttributesOnOneElement = 16;

// The most of an index that this library writes: half of what readers take. A recording parses the index and prints
// it while every process of the machine waits for the lock, at most 500 ms for a read, and this keeps it well within
// that under Wine. An index that an older build left larger is still read, and made smaller by the next recording.
constexpr size_t kMaxWrittenIndexBytes = kMaxIndexBytes / 2;
constexpr size_t kMaxWrittenIndexNodes = kMaxIndexNodes / 2;
constexpr size_t kMaxWrittenIndexAttributes = kMaxIndexAttributes / 2;

// Whether the text has the form of an entry's name, which is also that of its folder.
bool IsGuid(std::string_view text);

// Whether a reader takes the index as it is, before any of it is parsed.
bool IsWithinIndexBounds(platform::ByteView file);

// The most of an item's file that is read back: as much as a device's answer may hold, so that whatever a device was
// allowed to send can also be kept.
constexpr size_t kMaxItemFileBytes = kLongestDeviceData;

// The most that the cache's folder takes on disk, which every user of the machine shares: a device that gives a new
// MAC address at every read adds an entry each time, with up to four files at their bound. Printers' documents are
// tens of kilobytes, so thousands of devices fit; at the bound some thirty do.
constexpr uint64_t kMaxCacheDiskBytes = uint64_t{256} << 20;
// What the files of the entries that a recording keeps may take of it. The rest is room for the index as a reader
// takes it, its replacement while that is written, and an item's new file while its old one is still there.
constexpr uint64_t kMaxKeptItemFilesBytes =
    kMaxCacheDiskBytes - kMaxIndexBytes - kMaxWrittenIndexBytes - kMaxItemFileBytes;

// What the files of the entry's items take, as far as the index says.
uint64_t ItemFileBytes(const CacheDevice& device);

// What the entries recorded at one address may take of the files' budget and of the index, whatever devices they
// claim to be. One that gives a new MAC address or model at every read is a new device each time, and would otherwise
// make every other device's entry go. Each share is what one device's entry may take at its bounds: its four items
// in files, and its texts at their longest, some 180 KB of the index, so some eight addresses that fill theirs
// take the whole.
constexpr uint64_t kMaxItemFilesBytesOfOneAddress = uint64_t{4} * kMaxItemFileBytes;
constexpr size_t kMaxIndexBytesOfOneAddress = kMaxWrittenIndexBytes / 8;

// The positions among `others`, in their order, of the entries recorded at the device's address that must go for all
// of that address's entries, the device's among them, to stay within its shares: the oldest, as many as it takes.
// The device always stays.
std::vector<size_t> OverShareOfAddress(const std::vector<CacheDevice>& others, const CacheDevice& device);

struct BoundedIndex {
    platform::Bytes file;
    // The first devices, which were recorded longest ago: without them the index stays within its bounds, and the
    // files of the others within their share of the disk.
    std::vector<CacheDevice> leftOut;
};

// The index of the devices, without as many of the first ones as it takes to stay within the written bounds and the
// budget of the files, and no more. The last one always stays.
// Nothing when even the last alone would not fit.
std::optional<BoundedIndex> PrintBoundedCacheIndex(std::vector<CacheDevice> devices);

// UTF-8 in the C library's text mode, where a line feed is stored as CR LF.
platform::Bytes ToTextFile(const std::string& text);
std::string FromTextFile(platform::ByteView file);

}  // namespace deviceiolib
