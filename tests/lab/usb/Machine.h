// The state behind the simulated bus: the device tree, the drivers, and what the program under test holds open.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <set>
#include <span>
#include <thread>

#include "lab/ImportRedirection.h"
#include "lab/UsbBus.h"
#include "platform/Module.h"

namespace lab::usb {

// Guards all of the state. Not a standard mutex, because those make the very calls that are redirected.
class Lock {
public:
    Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();
};

class Driver;

struct Request {
    enum class Kind { Control, Read, Write };

    Kind kind = Kind::Control;
    DWORD code = 0;
    platform::Bytes input;
    std::span<uint8_t> output;
    OVERLAPPED* overlapped = nullptr;
    HANDLE file = nullptr;
    Driver* driver = nullptr;
    bool cancelled = false;
};

// What stands behind a device file.
class Driver {
public:
    virtual ~Driver() = default;

    // A pending read or write is asked again whenever the device's state has changed.
    virtual UsbAnswer Answer(const Request& request) = 0;
    virtual void NoteArrival(const Request& /*request*/) {}

    bool present = true;
    bool busy = false;
    bool completesAtOnce = false;
};

struct OpenFile {
    Driver* driver = nullptr;
    DWORD uses = 0;  // In terms of FILE_SHARE_READ and FILE_SHARE_WRITE.
    DWORD shares = 0;
    bool overlapped = false;
};

struct DeviceInterface {
    GUID interfaceClass{};
    std::wstring path;
    std::wstring registryPath;
};

// An element of the device tree. Its index is its DEVINST; the root has 0.
struct Node {
    std::wstring instanceId;
    std::wstring driverKey;
    std::wstring service;
    DWORD parent = 0;
    std::optional<DeviceInterface> deviceInterface;
    bool present = true;
};

struct StillImageDevice {
    std::wstring port;
    std::wstring vendor;
    std::wstring description;
};

struct Machine {
    explicit Machine(HMODULE module) : imports(module) {}

    DWORD AddNode(Node node);
    void AddDriver(const std::wstring& path, Driver& driver);
    Driver* FindDriver(const std::wstring& path) const;

    // Runs the test's step for a call. True when the call is to fail, with the last error set.
    bool Refuses(const char* function) const;
    void RetryPendingRequests();

    std::deque<Node> nodes{{.instanceId = LR"(HTREE\ROOT\0)"}};
    std::vector<std::unique_ptr<Driver>> controllers;
    UsbHub* firstRootHub = nullptr;
    std::map<std::wstring, Driver*> drivers;
    std::vector<StillImageDevice> stillImageDevices;
    DWORD printerCount = 0;
    DWORD scannerCount = 0;

    std::map<HANDLE, OpenFile> files;
    std::list<std::vector<DWORD>> deviceSets;
    std::set<const void*> otherHandles;
    std::list<Request> pending;
    std::vector<std::thread> cancellers;

    std::map<std::string, std::function<DWORD()>> steps;
    std::map<DWORD, std::function<void(UsbAnswer&)>> changes;

    ImportRedirection imports;
};

// Null while there is no bus. Read it under the lock.
inline Machine* g_machine = nullptr;

inline BOOL FailWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

template <typename Record>
platform::Bytes BytesOf(const Record& record, size_t size = sizeof(Record)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {bytes, bytes + size};
}

// The system's own function. Look it up when the program starts, before anything is redirected.
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
    return platform::FindExport<Function*>(LoadLibraryW(library), name);
}

void RedirectFileCalls(ImportRedirection& imports);
void RedirectSetupCalls(ImportRedirection& imports);
void RedirectStillImageCalls(ImportRedirection& imports);

}  // namespace lab::usb
