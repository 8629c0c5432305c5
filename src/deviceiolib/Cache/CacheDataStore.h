// The device-data cache on disk, which all processes and users share: an index, and a folder for each device with the
// items that are kept as files. Files are replaced whole, under a named mutex. Every failure is a false result.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "deviceiolib/Cache/CacheIndex.h"
#include "platform/Bytes.h"
#include "platform/NamedMutex.h"

namespace deviceiolib {

// The cache's turn: the machine's mutex, which processes of every session share, and then the session's of the same
// name, which older processes of the session take alone. A mutex that the system refuses to make, such as a name
// that another kind of object holds, is held by nobody, and the other still excludes.
class [[nodiscard]] CacheLock {
public:
    CacheLock(const std::wstring& name, std::chrono::milliseconds timeout);

    // False while another process has the turn.
    explicit operator bool() const { return m_held; }

private:
    std::optional<platform::NamedMutexLock> m_machine;
    std::optional<platform::NamedMutexLock> m_session;
    bool m_held = false;
};

class CacheDataStore {
public:
    // The folder word of the process's first store holds for all later ones.
    explicit CacheDataStore(const std::wstring& folderWord);

    // Each operation takes the mutex by itself. Whoever holds this lock makes several of them one step.
    CacheLock LockForWriting() const;

    // These make the first matching entry the current device.
    bool ReadDevice(CacheKeyType keyType, std::wstring_view key);
    bool ReadDevice(const std::function<bool(const CacheDevice&)>& matches);
    // Makes the entry that `choose` picks among all, if any, the current device.
    using Chooser = std::function<const CacheDevice*(const std::vector<CacheDevice>&)>;
    bool ChooseDevice(const Chooser& choose);

    const CacheDevice& CurrentDevice() const { return m_current; }
    std::optional<CacheItem> GetItem(CacheItemType type) const;

    // Nothing unless the current device has the item, and its file can be read.
    std::optional<platform::Bytes> ReadItemFile(CacheItemType type) const;
    // For one who holds the lock: a file that is in use, or that the user may not replace, is left as it is at once.
    bool WriteItemFile(const CacheDevice& device, CacheItemType type, platform::ByteView contents) const;

    // Both put the entry last, and take its port from any other entry: only one device can be there. A missing or
    // damaged index is made anew by the first, and fails the second.
    bool AddDevice(const CacheDevice& device) const;
    bool UpdateDevice(const CacheDevice& device) const;

    // For one who holds the lock, before the work of a step that changes the index: false for an index that the user
    // may not replace, such as another user's, or that someone holds open without sharing its deletion.
    bool CanReplaceIndex() const;
    // For one who holds the lock and makes a step of reading the index, changing it and saving it, which parses it
    // once. Nothing for an index that is there but can't be opened or is damaged, which must be left alone; none for
    // a missing one.
    std::optional<std::vector<CacheDevice>> LoadIndex() const;
    // For one who holds the lock, before a recording saves the index: the sizes of item files that the index doesn't
    // give, as in entries of older builds, from the disk. Only some at a time, those of the last and newest devices
    // first, which are the last to make room, since every process of the machine waits meanwhile. A file that isn't
    // there takes nothing.
    void MeasureItemFiles(std::span<CacheDevice> devices) const;
    // Puts the device after the others, which give up its port but keep where they were recorded, and leaves out what
    // the index and the disk have no room for. Gives the entries whose files are to go once the lock is released: those
    // left out, and those of `dropped`, which the others no longer hold. Nothing when the index could not be saved.
    std::optional<std::vector<CacheDevice>> SaveIndexWith(std::vector<CacheDevice> others, const CacheDevice& device,
                                                          std::vector<CacheDevice> dropped = {}) const;
    // The item files that this library writes there, and then the folder if that empties it. Nobody who holds the
    // lock does this for entries that the index no longer names: thousands of them take seconds.
    void DeleteItemFiles(const CacheDevice& device) const;
    void DeleteItemFiles(std::span<const CacheDevice> devices) const;
    // The files of the items that the record holds, and then its folder if that empties it: those that an entry lost.
    void DeleteFilesOfItems(const CacheDevice& device) const;
    // The names of some of the device folders, in lower case: those that begin with one hexadecimal digit, another
    // at each call, so that all are looked at in turn, some sixteenth at once.
    std::vector<std::string> SomeDeviceFolders() const;

    const std::filesystem::path& GetCacheFolder() const { return m_folder; }
    std::filesystem::path GetCacheFilePath() const;
    std::filesystem::path GetDeviceFolder(const CacheDevice& device) const;

private:
    std::filesystem::path m_folder;
    std::wstring m_mutexName;
    CacheDevice m_current;
};

}  // namespace deviceiolib
