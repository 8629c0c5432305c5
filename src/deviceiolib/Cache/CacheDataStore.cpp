#include "deviceiolib/Cache/CacheDataStore.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <span>

#include "deviceiolib/Cache/CacheIndex.h"
#include "deviceiolib/Texts.h"
#include "platform/Files.h"
#include "platform/Handle.h"
#include "platform/Text.h"

#include <sddl.h>
#include <shlobj.h>

namespace deviceiolib {
namespace {

constexpr std::chrono::milliseconds kReadLockTimeout{500};
constexpr std::chrono::milliseconds kWriteLockTimeout{1000};

std::filesystem::path MakeCacheFolder(const std::wstring& folderWord) {
    const std::wstring companyFolder = platform::SpecialFolder(CSIDL_COMMON_APPDATA).native() + L'\\' + folderWord;
    if (platform::CreateFolders(companyFolder) != ERROR_SUCCESS) {
        return companyFolder;
    }
    const std::wstring folder = companyFolder + L"\\PrinterData";
    // Every write tries again, and reports a failure.
    static_cast<void>(platform::CreateFolders(folder));
    return folder;
}

const std::filesystem::path& CacheFolderOfProcess(const std::wstring& firstFolderWord) {
    static const std::filesystem::path folder = MakeCacheFolder(firstFolderWord);
    return folder;
}

// Under the lock, which every process of the machine waits for: a file in use is not waited for.
bool Save(const std::filesystem::path& file, platform::ByteView contents) {
    return platform::CreateFolders(file.parent_path()) == ERROR_SUCCESS &&
           platform::ReplaceWholeFile(file, contents, platform::IfInUse::Fail) == ERROR_SUCCESS;
}

// Every user of the machine may wait for the machine's mutex and release it; only the system and administrators
// may do more.
SECURITY_ATTRIBUTES* EveryoneMayWait() {
    static const struct Security {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        SECURITY_ATTRIBUTES attributes{.nLength = sizeof(SECURITY_ATTRIBUTES)};

        Security() {
            if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)",
                                                                     SDDL_REVISION_1, &descriptor, nullptr)) {
                attributes.lpSecurityDescriptor = descriptor;
            }
        }
        ~Security() { LocalFree(descriptor); }
    } security;
    return const_cast<SECURITY_ATTRIBUTES*>(&security.attributes);
}

}  // namespace

CacheLock::CacheLock(const std::wstring& name, std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    if (m_machine.emplace(L"Global\\" + name, timeout, EveryoneMayWait()).IsBusy()) {
        return;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    m_held = !m_session.emplace(name, std::max(timeout - waited, std::chrono::milliseconds(0))).IsBusy();
}

CacheDataStore::CacheDataStore(const std::wstring& folderWord)
    : m_folder(CacheFolderOfProcess(folderWord)),
      m_mutexName(platform::ToUpper(platform::MutexNameOf(GetCacheFilePath().native() + L"_mutex"))) {}

CacheLock CacheDataStore::LockForWriting() const {
    return {m_mutexName, kWriteLockTimeout};
}

bool CacheDataStore::ReadDevice(CacheKeyType keyType, std::wstring_view key) {
    const std::string narrowKey = platform::Encode(key, CP_UTF8);
    return ReadDevice([&](const CacheDevice& device) { return MatchesKey(device, keyType, narrowKey); });
}

bool CacheDataStore::ReadDevice(const std::function<bool(const CacheDevice&)>& matches) {
    return ChooseDevice([&matches](const std::vector<CacheDevice>& devices) -> const CacheDevice* {
        const auto match = std::find_if(devices.begin(), devices.end(), matches);
        return match != devices.end() ? &*match : nullptr;
    });
}

bool CacheDataStore::ChooseDevice(const Chooser& choose) {
    const CacheLock lock(m_mutexName, kReadLockTimeout);
    const auto devices = lock ? LoadIndex() : std::nullopt;
    const CacheDevice* chosen = devices ? choose(*devices) : nullptr;
    if (chosen == nullptr) {
        return false;
    }
    m_current = *chosen;
    return true;
}

std::optional<CacheItem> CacheDataStore::GetItem(CacheItemType type) const {
    const auto item = m_current.items.find(type);
    return item != m_current.items.end() ? std::optional(item->second) : std::nullopt;
}

std::optional<platform::Bytes> CacheDataStore::ReadItemFile(CacheItemType type) const {
    const auto item = GetItem(type);
    if (!item || item->file.empty()) {
        return std::nullopt;
    }
    platform::FileContents contents =
        platform::ReadWholeFile(GetDeviceFolder(m_current) / ItemFileName(type), kMaxItemFileBytes);
    return contents ? std::optional(std::move(contents.bytes)) : std::nullopt;
}

// Anyone may put a link in the cache's folder under the name of a device, and an entry of that name in the index.
bool CacheDataStore::WriteItemFile(const CacheDevice& device, CacheItemType type, platform::ByteView contents) const {
    const std::filesystem::path folder = GetDeviceFolder(device);
    if (platform::CreateFolders(folder) != ERROR_SUCCESS) {
        return false;
    }
    const platform::FileHandle held = platform::HoldPlainFolder(folder);
    return held &&
           platform::ReplaceWholeFile(folder / ItemFileName(type), contents, platform::IfInUse::Fail) == ERROR_SUCCESS;
}

bool CacheDataStore::AddDevice(const CacheDevice& device) const {
    const auto gone = [&]() -> std::optional<std::vector<CacheDevice>> {
        const CacheLock lock = LockForWriting();
        auto devices = lock ? LoadIndex() : std::nullopt;
        return devices ? SaveIndexWith(std::move(*devices), device) : std::nullopt;
    }();
    DeleteItemFiles(gone.value_or(std::vector<CacheDevice>()));
    return gone.has_value();
}

bool CacheDataStore::UpdateDevice(const CacheDevice& device) const {
    auto gone = [&]() -> std::optional<std::vector<CacheDevice>> {
        const CacheLock lock = LockForWriting();
        auto devices = lock ? LoadIndex() : std::nullopt;
        if (!devices || devices->empty()) {
            return std::nullopt;
        }
        CacheDevice lost{.guid = device.guid};
        for (const CacheDevice& replaced : *devices) {
            if (replaced.guid == device.guid) {
                std::ranges::copy_if(
                    replaced.items, std::inserter(lost.items, lost.items.end()),
                    [&](const auto& each) { return !each.second.file.empty() && !device.items.contains(each.first); });
            }
        }
        std::erase_if(*devices, [&device](const CacheDevice& other) { return other.guid == device.guid; });
        std::optional<std::vector<CacheDevice>> left = SaveIndexWith(std::move(*devices), device);
        if (left) {
            left->push_back(std::move(lost));
        }
        return left;
    }();
    // The last is the record with the items that it lost.
    if (gone && !gone->empty()) {
        DeleteFilesOfItems(gone->back());
        gone->pop_back();
    }
    DeleteItemFiles(gone.value_or(std::vector<CacheDevice>()));
    return gone.has_value();
}

std::filesystem::path CacheDataStore::GetCacheFilePath() const {
    return m_folder / L"CacheData.xml";
}

std::filesystem::path CacheDataStore::GetDeviceFolder(const CacheDevice& device) const {
    return m_folder / device.guid;
}

bool CacheDataStore::CanReplaceIndex() const {
    return platform::CheckReplaceable(GetCacheFilePath()) == ERROR_SUCCESS;
}

std::optional<std::vector<CacheDevice>> CacheDataStore::LoadIndex() const {
    const platform::FileContents contents = platform::ReadWholeFile(GetCacheFilePath(), kMaxIndexBytes);
    if (contents.IsMissing()) {
        return std::vector<CacheDevice>();
    }
    // A damaged index stays as it is, whoever damaged it: the cache is then out of use until it is mended or removed.
    return contents ? ParseCacheIndex(contents.bytes) : std::nullopt;
}

std::optional<std::vector<CacheDevice>> CacheDataStore::SaveIndexWith(std::vector<CacheDevice> others,
                                                                      const CacheDevice& device,
                                                                      std::vector<CacheDevice> dropped) const {
    for (CacheDevice& other : others) {
        if (MatchesKey(other, CacheKeyType::PortName, device.portName)) {
            other.recordedAt = std::move(other.portName);
            other.portName.clear();
        }
    }
    others.push_back(device);
    // The index stays within what every reader takes, or one device that gives a new MAC address at each read would
    // put the cache out of use for all, and its files within their share of the disk, which all users share. The
    // entries that were recorded longest ago make room, with their files.
    std::optional<BoundedIndex> index = PrintBoundedCacheIndex(others);
    if (!index || !Save(GetCacheFilePath(), index->file)) {
        return std::nullopt;
    }
    const std::span<const CacheDevice> kept = std::span(others).subspan(index->leftOut.size());
    std::vector<CacheDevice> gone = std::move(index->leftOut);
    gone.insert(gone.end(), std::make_move_iterator(dropped.begin()), std::make_move_iterator(dropped.end()));
    // Anyone may write the index, so an entry that goes may share its folder with one that stays.
    std::erase_if(gone, [&](const CacheDevice& each) {
        return std::ranges::any_of(kept, [&](const CacheDevice& keptOne) { return keptOne.guid == each.guid; });
    });
    return gone;
}

// An older build's index may name thousands of files, and each size is a call to the file system while every process
// of the machine waits. The sizes are written with the index, so that each is measured once; until then they count as
// empty.
void CacheDataStore::MeasureItemFiles(std::span<CacheDevice> devices) const {
    constexpr size_t kMostMeasuredAtOnce = 64;
    size_t measured = 0;
    for (auto device = devices.rbegin(); device != devices.rend() && measured < kMostMeasuredAtOnce; ++device) {
        for (auto& [type, item] : device->items) {
            if (item.file.empty() || item.fileBytes || measured == kMostMeasuredAtOnce) {
                continue;
            }
            ++measured;
            // A file that isn't there takes nothing, and its item is read from the device again.
            WIN32_FILE_ATTRIBUTE_DATA file{};
            item.fileBytes = GetFileAttributesExW((GetDeviceFolder(*device) / ItemFileName(type)).c_str(),
                                                  GetFileExInfoStandard, &file)
                                 ? (uint64_t{file.nFileSizeHigh} << 32) + file.nFileSizeLow
                                 : 0;
        }
    }
}

void CacheDataStore::DeleteItemFiles(std::span<const CacheDevice> devices) const {
    for (const CacheDevice& each : devices) {
        DeleteItemFiles(each);
    }
}

void CacheDataStore::DeleteFilesOfItems(const CacheDevice& device) const {
    std::vector<std::wstring> names;
    for (const auto& [type, item] : device.items) {
        if (!item.file.empty()) {
            const std::string_view name = ItemFileName(type);
            names.emplace_back(name.begin(), name.end());
        }
    }
    if (!names.empty()) {
        const std::vector<std::wstring_view> views(names.begin(), names.end());
        platform::DeleteFilesAndFolder(GetDeviceFolder(device), views);
    }
}

std::vector<std::string> CacheDataStore::SomeDeviceFolders() const {
    constexpr char kDigits[] = "0123456789abcdef";
    static std::atomic<unsigned> next = GetTickCount();
    const wchar_t digit = static_cast<wchar_t>(kDigits[next++ % 16]);
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const platform::FindHandle search(FindFirstFileExW((m_folder / (std::wstring(1, digit) + L"*")).c_str(),
                                                       FindExInfoBasic, &found, FindExSearchLimitToDirectories, nullptr,
                                                       0));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.Get(), &found)) {
        const std::string name = platform::Encode(platform::ToLower(found.cFileName), CP_UTF8);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && IsGuid(name)) {
            names.push_back(name);
        }
    }
    return names;
}

void CacheDataStore::DeleteItemFiles(const CacheDevice& device) const {
    std::vector<std::wstring> names;
    for (const std::string_view name : ItemFileNames()) {
        names.emplace_back(name.begin(), name.end());
    }
    const std::vector<std::wstring_view> views(names.begin(), names.end());
    platform::DeleteFilesAndFolder(GetDeviceFolder(device), views);
}

}  // namespace deviceiolib
