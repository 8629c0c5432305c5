// What a host pays for one SNMP value through the DLL, against net-snmp used directly, for a read of the cache
// whose index is the worst that readers take, how long a recording in the largest index that the writer leaves, or
// in one that an older build left and that may not be replaced, holds the cache's lock, what the usual read of a
// printer's document through the cache costs, and what an update of the address cache costs at its bound.
#include <scoutwin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "bench/Measure.h"
#include "deviceiolib/Cache/CacheIndex.h"
#include "deviceiolib/DeviceLimits.h"
#include "lab/Printer.h"

#include <psapi.h>
#include <shlobj.h>

namespace {

constexpr int kRuns = 300;
constexpr int kTimeoutMs = 3000;
// The export against net-snmp's own exchange, with the noise of whole runs (docs/benchmarks.md).
constexpr bench::Limit kAtMostFiveTimes = {5, 0.5};

void Require(bool succeeded) {
    if (!succeeded) {
        throw std::runtime_error("a request failed");
    }
}

void BareGet() {
    constexpr oid kSysName[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    char peer[] = "udp:198.18.0.10";
    u_char community[] = "public";
    netsnmp_session settings{};
    snmp_sess_init(&settings);
    settings.peername = peer;
    settings.version = SNMP_VERSION_1;
    settings.community = community;
    settings.community_len = sizeof(community) - 1;

    void* session = snmp_sess_open(&settings);
    Require(session != nullptr);
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    snmp_add_null_var(request, kSysName, std::size(kSysName));
    netsnmp_pdu* response = nullptr;
    Require(snmp_sess_synch_response(session, request, &response) == STAT_SUCCESS);
    snmp_free_pdu(response);
    snmp_sess_close(session);
}

void ExportGet() {
    HGLOBAL text = nullptr;
    Require(GetSNMPValueString(L"198.18.0.10", L"1.3.6.1.2.1.1.5.0", L"public", 0, kTimeoutMs, &text) ==
            DEVICEPROTOCOL_SUCCESS);
    FreeData(&text);
}

void ReadDeviceId(int policy) {
    HGLOBAL text = nullptr;
    Require(GetStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, L"198.18.0.11", SCOUTWIN_KEY_MODEL, L"X1", policy, 0,
                                    L"Bench", L"public", 0, kTimeoutMs, 0, &text) == SCOUTWIN_OK);
    FreeData(&text);
}

std::string IndexPath() {
    char folder[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE);
    return std::string(folder) + "\\Bench\\PrinterData\\CacheData.xml";
}

std::string ReadIndex() {
    std::ifstream file(IndexPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteIndex(const std::string& index) {
    std::ofstream(IndexPath(), std::ios::binary | std::ios::trunc) << index;
}

std::string Repeated(const std::string& piece, size_t times) {
    std::string repeated;
    repeated.reserve(piece.size() * times);
    for (size_t time = 0; time < times; ++time) {
        repeated += piece;
    }
    return repeated;
}

// An element with this many attributes, and its values so long that `count` of them fill `bytes`.
std::string Elements(size_t count, size_t attributes, size_t bytes) {
    std::string element = "<a";
    for (size_t attribute = 0; attribute < attributes; ++attribute) {
        element += " a" + std::to_string(attribute) + "=\"\"";
    }
    element += "/>";
    const size_t room = bytes / count - element.size();
    if (attributes > 0) {
        element.insert(element.find("\"\"") + 1, std::string(room, 'x'));
    } else {
        element += std::string(room, ' ');
    }
    return Repeated(element, count);
}

size_t PeakMiB() {
    PROCESS_MEMORY_COUNTERS memory{.cb = sizeof(memory)};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    return memory.PeakWorkingSetSize >> 20;
}

// The index that the printer's read left, with the worst of each kind that readers take before its entry, so that a
// read parses all of it.
void TimeWorstIndexes() {
    using namespace deviceiolib;
    constexpr int kIndexRuns = 5;
    constexpr double kMostSeconds = 1.0;
    const std::string index = ReadIndex();
    const size_t start = index.find("<CacheDevice ");
    const std::string head = index.substr(0, start);
    const std::string tail = index.substr(start);
    // Left for the filler, with room for the entry's 10 nodes and 12 attributes and the root's 3 nodes.
    const size_t bytes = kMaxIndexBytes - index.size();
    const size_t nodes = kMaxIndexNodes - 13;
    const size_t attributes = kMaxIndexAttributes - 12;
    const struct {
        const char* what;
        std::string filler;
    } cases[] = {
        {"empty elements, as many as may be", Elements(nodes, 0, bytes)},
        {"elements with 2 attributes", Elements(nodes, attributes / nodes, bytes)},
        {"elements with 16 attributes",
         Elements(attributes / kMaxAttributesOnOneElement, kMaxAttributesOnOneElement, bytes)},
        {"one value of bytes that are no UTF-8", "<a b=\"" + std::string(bytes - 16, '\xFF') + "\"/>"},
        {"one value of references", "<a b=\"" + Repeated("&amp;", (bytes - 16) / 5) + "\"/>"},
    };
    for (const auto& each : cases) {
        WriteIndex(head + each.filler + tail);
        const double seconds = bench::MedianSeconds(kIndexRuns, [] { ReadDeviceId(SCOUTWIN_POLICY_CACHE_ONLY); });
        std::printf("%-58s %9.3f ms, peak %4u MiB (at most %g s: %s)\n",
                    (std::string("Worst index: ") + each.what).c_str(), seconds * 1000,
                    static_cast<unsigned>(PeakMiB()), kMostSeconds, seconds <= kMostSeconds ? "met" : "MISSED");
        std::fflush(stdout);
    }
    WriteIndex(index);
}

// The longest that anyone held the machine's cache mutex while `work` ran, seen by trying it without waiting.
template <typename Work>
double LongestHoldSeconds(Work&& work) {
    using Clock = std::chrono::steady_clock;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\C:_PROGRAMDATA_BENCH_PRINTERDATA_CACHEDATA.XML_MUTEX");
    std::atomic<bool> done = false;
    double longest = 0;
    std::thread watcher([&] {
        bool held = false;
        Clock::time_point heldSince = Clock::now();
        while (!done) {
            const DWORD waited = WaitForSingleObject(mutex, 0);
            const Clock::time_point now = Clock::now();
            if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                ReleaseMutex(mutex);
                if (held) {
                    longest = std::max(longest, std::chrono::duration<double>(now - heldSince).count());
                }
                held = false;
            } else if (!held) {
                held = true;
                heldSince = now;
            }
            SwitchToThread();
        }
    });
    work();
    done = true;
    watcher.join();
    CloseHandle(mutex);
    return longest;
}

// The GUID of the filler entry with this number.
std::string FillerGuid(size_t number) {
    const std::string digits = std::to_string(number);
    return "00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits;
}

struct IndexBounds {
    size_t bytes;
    size_t nodes;
};

// The bounds that the writer keeps, and those that readers take, up to which an older build may have written.
constexpr IndexBounds kWrittenBounds{deviceiolib::kMaxWrittenIndexBytes, deviceiolib::kMaxWrittenIndexNodes};
constexpr IndexBounds kReadBounds{deviceiolib::kMaxIndexBytes, deviceiolib::kMaxIndexNodes};

// The printer's entry again and again under other names, before it, up to the bounds: each of the size of the
// printer's own, or padded to `entryBytes` in its first item's value. The number of those others is `count`.
std::string FullIndex(const std::string& index, size_t entryBytes, IndexBounds bounds = kWrittenBounds,
                      size_t* count = nullptr) {
    const size_t start = index.find("    <CacheDevice");
    const std::string device = index.substr(start, index.find("</CacheDeviceList>") - start);
    const size_t valueAt = device.find("value=\"") + 7;
    const size_t padding = entryBytes > device.size() ? entryBytes - device.size() : 0;
    const size_t nodes = device.find("<CacheItem ") != std::string::npos ? 10 : 9;
    const size_t most = std::min((bounds.nodes - 3) / nodes, (bounds.bytes - index.size()) / (device.size() + padding));
    std::string filler;
    for (size_t number = 0; number + 1 < most; ++number) {
        std::string other = device;
        other.insert(valueAt, padding, 'x');
        const size_t guid = other.find("GUID=\"") + 6;
        other.replace(guid, 36, FillerGuid(number));
        const std::string digits = std::to_string(number);
        const size_t mac = other.find("<MACAddress Value=\"") + 19;
        other.replace(mac, 12, "AA" + std::string(10 - digits.size(), '0') + digits);
        filler += other;
    }
    if (count != nullptr) {
        *count = most > 0 ? most - 1 : 0;
    }
    return index.substr(0, start) + filler + index.substr(start);
}

// A new device recorded in such an index: the recording reads it, and writes it without its first entry. Every reader
// of the machine waits at most 500 ms for the lock, and fails as busy after that.
void TimeRecordingsAtFullIndexes() {
    constexpr int kRecordingRuns = 5;
    constexpr double kReadersWaitSeconds = 0.5;
    constexpr double kMostSeconds = kReadersWaitSeconds / 2;
    const std::string index = ReadIndex();
    const struct {
        const char* what;
        std::string index;
    } cases[] = {
        {"at its bytes, entries of 2 KB", FullIndex(index, 2048)},
        {"at its nodes, entries of 10 nodes", FullIndex(index, 0)},
    };
    for (const auto& each : cases) {
        std::vector<double> holds;
        for (int run = 0; run < kRecordingRuns; ++run) {
            WriteIndex(each.index);
            holds.push_back(LongestHoldSeconds([] {
                HGLOBAL text = nullptr;
                Require(GetStringDataviaNetwork(SCOUTWIN_ITEM_DEVICE_ID, L"198.18.0.12", SCOUTWIN_KEY_PORT_NAME,
                                                L"198.18.0.12", SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Bench", L"public", 0,
                                                kTimeoutMs, 0, &text) == SCOUTWIN_OK);
                FreeData(&text);
            }));
        }
        const bool recorded = ReadIndex().find("198.18.0.12") != std::string::npos;
        std::sort(holds.begin(), holds.end());
        std::printf("%-58s %9.3f ms, longest %.3f ms (readers wait %g ms; at most %g ms: %s)\n",
                    (std::string("Recording's lock: ") + each.what).c_str(), holds[holds.size() / 2] * 1000,
                    holds.back() * 1000, kReadersWaitSeconds * 1000, kMostSeconds * 1000,
                    recorded && holds.back() <= kMostSeconds ? "met" : "MISSED");
        std::fflush(stdout);
    }
    WriteIndex(index);
}

std::string CacheFolder() {
    const std::string index = IndexPath();
    return index.substr(0, index.rfind('\\'));
}

// A folder for each of the filler entries, with its capabilities, as the build that wrote them left them.
void PlaceDeviceFolders(size_t count) {
    for (size_t number = 0; number < count; ++number) {
        const std::string folder = CacheFolder() + "\\" + FillerGuid(number);
        CreateDirectoryA(folder.c_str(), nullptr);
        std::ofstream(folder + "\\cap.xml", std::ios::binary | std::ios::trunc) << "<cap/>";
    }
}

void ReadCapabilities(const wchar_t* address) {
    HGLOBAL text = nullptr;
    Require(GetStringDataviaNetwork(SCOUTWIN_ITEM_CAP_XML, address, SCOUTWIN_KEY_PORT_NAME, address,
                                    SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Bench", L"public", 0, kTimeoutMs, 0,
                                    &text) == SCOUTWIN_OK);
    FreeData(&text);
}

// A printer whose capabilities are as large as the cache keeps, recorded in an index that an older build left at what
// readers take, of entries with their capabilities in the folders beside it. By a user who may not replace the index:
// under Wine another's handle stands for that, as the rename fails with the same error. Then by one who may, whose
// recording leaves out the older entries past the writer's bounds, with their folders: that happens once, and its
// figure is given without a bound.
void TimeRecordingsAtAnOlderIndex() {
    constexpr int kRecordingRuns = 5;
    constexpr double kReadersWaitSeconds = 0.5;
    constexpr double kMostSeconds = kReadersWaitSeconds / 2;
    constexpr wchar_t kAddress[] = L"198.18.0.13";
    const std::string before = ReadIndex();
    DeleteFileA(IndexPath().c_str());
    ReadCapabilities(kAddress);
    // Older builds wrote no file sizes.
    std::string own = ReadIndex();
    const size_t fileSize = own.find(" filesize=\"");
    if (fileSize != std::string::npos) {
        own.erase(fileSize, own.find('"', fileSize + 11) + 1 - fileSize);
    }
    size_t fillers = 0;
    const std::string older = FullIndex(own, 0, kReadBounds, &fillers);
    const struct {
        const char* what;
        bool replaceable;
    } cases[] = {
        {"an older build's index, another's", false},
        {"an older build's index, its own", true},
    };
    for (const auto& each : cases) {
        std::vector<double> holds;
        bool unchanged = true;
        for (int run = 0; run < kRecordingRuns; ++run) {
            WriteIndex(older);
            PlaceDeviceFolders(fillers);
            const HANDLE holder = each.replaceable ? INVALID_HANDLE_VALUE
                                                   : CreateFileA(IndexPath().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                                 nullptr, OPEN_EXISTING, 0, nullptr);
            holds.push_back(LongestHoldSeconds([&] { ReadCapabilities(kAddress); }));
            if (holder != INVALID_HANDLE_VALUE) {
                CloseHandle(holder);
            }
            unchanged = unchanged && ReadIndex() == older;
        }
        const bool asExpected = each.replaceable != unchanged;
        std::sort(holds.begin(), holds.end());
        char verdict[64];
        if (each.replaceable) {
            std::snprintf(verdict, sizeof(verdict), "recorded: %s", asExpected ? "met" : "MISSED");
        } else {
            std::snprintf(verdict, sizeof(verdict), "at most %g ms: %s", kMostSeconds * 1000,
                          asExpected && holds.back() <= kMostSeconds ? "met" : "MISSED");
        }
        std::printf("%-58s %9.3f ms, longest %.3f ms (%zu entries in 4 MiB; %s)\n",
                    (std::string("Recording's lock: ") + each.what).c_str(), holds[holds.size() / 2] * 1000,
                    holds.back() * 1000, fillers + 1, verdict);
        std::fflush(stdout);
    }
    WriteIndex(before);
}

// The usual read through the cache: a printer's capabilities of some tens of kilobytes read from it and recorded in an
// index of some dozens of printers, each at its own address and with its folder. What the host waits for, and how long
// the recording holds the lock. Given without a bound, to compare builds.
void TimeOrdinaryReads() {
    constexpr int kReadRuns = 30;
    constexpr size_t kPrinters = 50;
    constexpr size_t kNodesOfAnEntry = 10;
    constexpr wchar_t kAddress[] = L"198.18.0.14";
    constexpr char kPort[] = "<PortName Value=\"198.18.0.14\"";
    const std::string before = ReadIndex();
    DeleteFileA(IndexPath().c_str());
    ReadCapabilities(kAddress);
    size_t fillers = 0;
    std::string index =
        FullIndex(ReadIndex(), 0, {deviceiolib::kMaxWrittenIndexBytes, 3 + kNodesOfAnEntry * kPrinters}, &fillers);
    // Each of the others at an address of its own; the printer's entry is the last.
    size_t number = 0;
    for (size_t at = index.find(kPort); number < fillers && at != std::string::npos; at = index.find(kPort, at)) {
        const std::string other =
            "<PortName Value=\"10.0." + std::to_string(number / 200) + "." + std::to_string(number % 200 + 1) + "\"";
        index.replace(at, std::size(kPort) - 1, other);
        at += other.size();
        ++number;
    }
    WriteIndex(index);
    PlaceDeviceFolders(fillers);
    std::vector<double> holds;
    const double seconds = bench::MedianSeconds(
        kReadRuns, [&] { holds.push_back(LongestHoldSeconds([&] { ReadCapabilities(kAddress); })); });
    std::sort(holds.begin(), holds.end());
    // The printer's entry, the last, with the time of the last recording.
    const std::string after = ReadIndex();
    const size_t last = after.rfind("<CacheDevice ");
    const std::string recordedTime = after.substr(after.find("updatetime=", last), 40);
    const bool recorded = recordedTime != index.substr(index.find("updatetime=", index.rfind("<CacheDevice ")), 40) &&
                          after.find("198.18.0.14", last) != std::string::npos;
    std::printf("%-58s %9.3f ms, the lock %.3f ms (%zu printers; recorded: %s)\n",
                "An ordinary read of capabilities, recorded", seconds * 1000, holds[holds.size() / 2] * 1000,
                fillers + 1, recorded ? "met" : "MISSED");
    std::fflush(stdout);
    WriteIndex(before);
}

// The address cache at its bound of 1,024 entries, written as the DLL writes it: of the usual texts, and of the
// longest that it stores, each character one that is written as a reference. Every update reads and writes it whole.
void TimeAddressCacheUpdates() {
    constexpr size_t kMostCachedDevices = 1024;
    constexpr size_t kMostTextLength = 256;
    constexpr double kMostSeconds = 0.5;
    char folder[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE);
    const std::string file = std::string(folder) + "\\Bench\\NARV\\NARVCache.xml";
    const auto entries = [](size_t textLength, const std::string& piece) {
        std::wstring text = L"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><devicecachelist version=\"1.0.1\">";
        for (size_t number = 0; number < kMostCachedDevices; ++number) {
            const std::string mac = std::to_string(100'000'000'000 + number);
            const std::string padding = Repeated(piece, textLength > 12 ? textLength - 12 : 0);
            const std::string entry = "<Cacheddevice><ipaddress>" + Repeated(piece, textLength) +
                                      "</ipaddress><macaddress>" + mac + padding + "</macaddress><modelname>" +
                                      Repeated(piece, textLength) + "</modelname></Cacheddevice>";
            text += std::wstring(entry.begin(), entry.end());
        }
        text += L"</devicecachelist>";
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    };
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"of the usual size", entries(12, "1")},
        {"of the longest texts, each character a reference", entries(kMostTextLength, "&amp;")},
    };
    Require(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"Bench") == SCOUTWIN_OK);  // Makes the folder.
    for (const auto& each : cases) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << each.file;
            const std::wstring mac = L"00005E00" + std::to_wstring(1000 + run);
            const auto start = std::chrono::steady_clock::now();
            Require(UpdateCache(L"198.18.0.10", mac.c_str(), L"X1", L"Bench") == SCOUTWIN_OK);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        const double seconds = times[times.size() / 2];
        std::printf("%-58s %9.3f ms, %u KiB (at most %g s: %s)\n",
                    (std::string("UpdateCache at 1,024 entries ") + each.what).c_str(), seconds * 1000,
                    static_cast<unsigned>(each.file.size() >> 10), kMostSeconds,
                    seconds <= kMostSeconds ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    lab::RequireLab();
    const lab::Printer printer({.host = 10});
    const lab::Printer counting({.host = 11, .script = "healthy"});
    const lab::Printer recorded({.host = 12});
    const lab::Printer largest({.host = 13, .web = "http"});
    const lab::Printer ordinary({.host = 14, .web = "http"});
    constexpr size_t kOrdinaryCapabilitiesBytes = 32 << 10;
    ordinary.Serve("/IDS/CAP.XML", {.body = "<cap>" + std::string(kOrdinaryCapabilitiesBytes, 'x') + "</cap>"});
    // As large as a device may send, which the cache keeps whole.
    largest.Serve("/IDS/CAP.XML", {.body = std::string(deviceiolib::kLongestDeviceData, 'x')});

    const double exported = bench::MedianSeconds(kRuns, ExportGet);
    // The DLL has started the sockets; this starts the program's own copy of net-snmp.
    const QuorvelFramework::SNMPSDK2::SNetSnmpLock library;
    bench::ReportRatio("GetSNMPValueString / net-snmp open, get and close", exported,
                       bench::MedianSeconds(kRuns, BareGet), kAtMostFiveTimes);

    ReadDeviceId(SCOUTWIN_POLICY_DEVICE_ONLY);
    const size_t before = counting.SnmpRequests().size();
    const double cached = bench::MedianSeconds(kRuns, [] { ReadDeviceId(SCOUTWIN_POLICY_CACHE_ONLY); });
    const size_t sent = counting.SnmpRequests().size() - before;
    std::printf("%-58s %9.3f ms, %u packets (none: %s)\n", "A read of the cache alone", cached * 1000, sent,
                sent == 0 ? "met" : "MISSED");
    TimeWorstIndexes();
    TimeRecordingsAtFullIndexes();
    // Before the older build's folders are left in the cache's folder.
    TimeOrdinaryReads();
    TimeRecordingsAtAnOlderIndex();
    TimeAddressCacheUpdates();
    return bench::Close();
}
