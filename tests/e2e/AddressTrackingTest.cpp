// Following a printer from address to address, through the release DLL. Each query has a vendor, and so a cache, of
// its own.
#include <gmock/gmock.h>
#include <scoutwin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "e2e/support/Block.h"
#include "e2e/support/Profile.h"
#include "e2e/support/XmlParser.h"
#include "lab/Printer.h"
#include "platform/Com.h"
#include "platform/Module.h"
#include "platform/Text.h"

namespace e2e {
namespace {

using lab::Strings;
using testing::ElementsAre;
using testing::IsEmpty;

using QueryExport = decltype(&QueryDeviceAddress);

std::string TakeText(HGLOBAL* block) {
    Block taken;
    *taken.Variable() = *block;
    return taken.IsNull() ? "NULL" : platform::Encode(taken.Text(), CP_UTF8);
}

// Collects reports as "code status ip mac". A callback has no context, so each listener has a function of its own.
class Listener {
public:
    static Listener& New() {
        static size_t count = 0;
        return All().at(count++);
    }

    AddressCallback Callback() const { return Callbacks(std::make_index_sequence<kCount>()).at(this - All().data()); }

    Strings Reports() const {
        const std::lock_guard lock(m_mutex);
        return m_reports;
    }

    bool WasCalledOnThisThread() const { return m_thread == GetCurrentThreadId(); }

    bool Wait() const {
        return lab::Eventually([&] { return !Reports().empty(); }, std::chrono::minutes(3));
    }

private:
    static constexpr size_t kCount = 64;

    static std::array<Listener, kCount>& All() {
        static std::array<Listener, kCount> listeners;
        return listeners;
    }

    template <size_t index>
    static void CALLBACK Called(int* code, int* status, HGLOBAL* ip, HGLOBAL* mac) {
        All()[index].Add(std::to_string(*code) + ' ' + std::to_string(*status) + ' ' + TakeText(ip) + ' ' +
                         TakeText(mac));
    }

    template <size_t... indexes>
    static std::array<AddressCallback, kCount> Callbacks(std::index_sequence<indexes...> /*all*/) {
        return {Called<indexes>...};
    }

    void Add(const std::string& report) {
        const std::lock_guard lock(m_mutex);
        m_thread = GetCurrentThreadId();
        m_reports.push_back(report);
    }

    mutable std::mutex m_mutex;
    Strings m_reports;
    std::atomic<DWORD> m_thread = 0;
};

std::filesystem::path CacheFile(const std::wstring& vendor) {
    return NarvFolder(vendor) / L"NARVCache.xml";
}

// Each entry as "ip mac model".
Strings Cached(const std::wstring& vendor) {
    Strings entries;
    for (const Element& entry : ReadDocument(CacheFile(vendor)).children) {
        entries.push_back(entry["ipaddress"] + ' ' + entry["macaddress"] + ' ' + entry["modelname"]);
    }
    return entries;
}

// "status address"
std::string LookUp(const wchar_t* mac, const wchar_t* vendor, Block& address) {
    int status = -1;
    EXPECT_EQ(GetIPAddressFromCache(mac, L"App", vendor, address.Variable(), &status), SCOUTWIN_OK);
    return std::to_string(status) + ' ' + (address.IsNull() ? "NULL" : platform::Encode(address.Text(), CP_UTF8));
}

struct Situation {
    const char* name;
    const wchar_t* askedIp;
    const wchar_t* askedMac;
    const wchar_t* cachedIp;
    const wchar_t* cachedMac;
    const char* report;
    const char* cacheAfter;
};

constexpr Situation kSituations[] = {
    {"stays", L"198.18.0.10", L"00005e00530a", L"198.18.0.99", L"FF", "0 2 198.18.0.10 00005E00530A",
     "198.18.0.99 FF old;198.18.0.10 00005E00530A X1;"},
    {"stays where another was cached", L"198.18.0.10", L"00005E00530A", L"198.18.0.10", L"FF",
     "0 2 198.18.0.10 00005E00530A", "198.18.0.10 00005E00530A X1;"},
    {"stays and reports no MAC address", L"198.18.0.12", L"00005E00530C", L"198.18.0.12", L"00005E00530C",
     "0 2 198.18.0.12 NULL", "198.18.0.12 00005E00530C X1;"},
    {"was known by name", L"hall.test", L"00005E00530A", L"hall.test", L"00005E00530A", "0 0 198.18.0.10 00005E00530A",
     "198.18.0.10 00005E00530A X1;"},
    {"is replaced", L"198.18.0.11", L"00005E00531E", L"198.18.0.99", L"FF", "0 1 198.18.0.11 00005E00530B",
     "198.18.0.99 FF old;198.18.0.11 00005E00530B X1;"},
    {"is replaced where it was cached", L"198.18.0.11", L"00005E00531E", L"198.18.0.11", L"00005E00531E",
     "0 1 198.18.0.11 00005E00530B", "198.18.0.11 00005E00530B X1;"},
    {"moved to the cached address", L"198.18.0.20", L"00005e00530a", L"198.18.0.10", L"00005E00530A",
     "0 0 198.18.0.10 00005e00530a", "198.18.0.10 00005E00530A old;"},
    {"moved, and another is at the cached address", L"198.18.0.20", L"00005e00530a", L"198.18.0.11", L"00005E00530A",
     "0 0 198.18.0.10 00005E00530A", "198.18.0.10 00005E00530A X1;"},
    {"moved, and is cached by name", L"", L"00005E00530A", L"hall.test", L"00005E00530A",
     "0 0 198.18.0.10 00005E00530A", "198.18.0.10 00005E00530A X1;"},
    {"moved, and was known by its IPv6 address", L"2001:db8::20", L"00005E00530A", L"198.18.0.99", L"FF",
     "0 0 2001:db8::10 00005E00530A", "198.18.0.99 FF old;2001:db8::10 00005E00530A X1;"},
    {"is gone", L"198.18.0.30", L"00005e00531e", L"198.18.0.31", L"00005E00531E", "1 2 198.18.0.30 00005e00531e",
     "198.18.0.31 00005E00531E old;"},
};

std::string Joined(const Strings& lines, const char* separator) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + separator;
    }
    return text;
}

// The queries run side by side, since most of their time is spent waiting for answers that don't come.
TEST(AddressQuery, ReportsOnceWhatBecameOfThePrinter) {
    auto printers = lab::Printer::StartAll({{.host = 10, .hostName = "hall.test"},
                                            {.host = 11},
                                            {.host = 12, .objects = {"1.3.6.1.2.1.2.2.1.6.1 absent"}}});
    struct Query {
        const Situation& situation;
        std::wstring vendor;
        Listener& listener;
        std::future<void> call;
    };
    std::vector<Query> queries;
    for (const Situation& situation : kSituations) {
        for (const QueryExport query : {QueryDeviceAddress, QueryDeviceAddressSync}) {
            const std::wstring vendor = L"Vendor" + std::to_wstring(queries.size());
            Listener& listener = Listener::New();
            ASSERT_EQ(UpdateCache(situation.cachedIp, situation.cachedMac, L"old", vendor.c_str()), SCOUTWIN_OK);
            const auto call = [=, &listener] {
                EXPECT_EQ(query(situation.askedIp, situation.askedMac, listener.Callback(), L"App", vendor.c_str()), 0);
                // A waiting caller makes its own report, which so waits behind no other query's callback.
                EXPECT_EQ(listener.WasCalledOnThisThread(), query == QueryDeviceAddressSync);
                EXPECT_TRUE(query == QueryDeviceAddress || !listener.Reports().empty()) << "it did not wait";
                EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "the thread was left in an apartment";
                CoUninitialize();
            };
            queries.push_back({situation, vendor, listener, std::async(std::launch::async, call)});
        }
    }
    for (Query& query : queries) {
        query.call.get();
        ASSERT_TRUE(query.listener.Wait()) << query.situation.name;
    }
    for (const Query& query : queries) {
        EXPECT_EQ(Joined(Cached(query.vendor), ";"), query.situation.cacheAfter) << query.situation.name;
        EXPECT_EQ(Joined(query.listener.Reports(), ""), query.situation.report) << query.situation.name;
    }
}

TEST(AddressQuery, FindsAPrinterThatSleptThroughTheFirstRequest) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"00005E00530A", "0 2 198.18.0.10 00005E00530A"},  // When the cached address is tried
        {L"00005E00531E", "0 1 198.18.0.10 00005E00530A"},  // In the search for another
    };
    for (const auto& [askedMac, report] : cases) {
        const lab::Printer printer({.script = "misses_first_request"});
        ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"Asleep"), SCOUTWIN_OK);
        Listener& listener = Listener::New();
        QueryDeviceAddressSync(L"198.18.0.10", askedMac, listener.Callback(), L"App", L"Asleep");
        EXPECT_THAT(listener.Reports(), ElementsAre(report));
    }
}

// The search for the MAC address among a neighbour's thousands of addresses, which answer discovery as printers and
// then let every query of a record time out, ends within the bounds of discovery and of the records.
TEST(AddressQuery, AFloodThatFallsSilentAfterDiscoveryLeavesThePrinterFoundInTime) {
    // Their records, 32 at a time, would take three times the bound of the records.
    constexpr int kFloodAddresses = 3000;
    constexpr DWORD kLongestDiscoveryMs = 30'000;
    constexpr DWORD kLongestRecordsMs = 30'000;
    constexpr DWORD kLeewayMs = 5'000;
    const auto printers = lab::Printer::StartAll(
        {{.host = 10},
         {.host = 11},
         {.host = 12, .script = "answers_from_then_silent " + std::to_string(kFloodAddresses) + " 100"}});
    Listener& listener = Listener::New();
    const DWORD start = GetTickCount();
    QueryDeviceAddressSync(L"198.18.0.20", L"00005E00530B", listener.Callback(), L"App", L"Flooded");
    EXPECT_LT(GetTickCount() - start, kLongestDiscoveryMs + kLongestRecordsMs + kLeewayMs);
    EXPECT_THAT(listener.Reports(), ElementsAre("0 0 198.18.0.11 00005E00530B"));
}

// A neighbour at the asked address that floods each port that asks it, the broadcast's too, with datagrams that are
// no answer holds neither the query of that address nor the broadcast after it past their time-outs.
TEST(AddressQuery, AFloodAtTheAskedAddressHoldsNoStepPastItsTimeOuts) {
    constexpr DWORD kLongestQueryMs = 10'000;  // without the flood about 2 s, and each flood lasts 30 s
    // It floods the broadcast once the printers have answered it.
    const auto printers = lab::Printer::StartAll({{.host = 10}, {.host = 11}, {.host = 30, .script = "floods 250 30"}});
    Listener& listener = Listener::New();
    const DWORD start = GetTickCount();
    QueryDeviceAddressSync(L"198.18.0.30", L"00005E00530B", listener.Callback(), L"App", L"FloodedAddress");
    EXPECT_LT(GetTickCount() - start, kLongestQueryMs);
    EXPECT_THAT(listener.Reports(), ElementsAre("0 0 198.18.0.11 00005E00530B"));
}

// Outcomes of queries whose callbacks hand them to a window of the host, as its window procedure got them.
std::atomic<HWND> g_hostWindow = nullptr;
std::vector<std::string> g_outcomesAtTheWindow;  // Only the window's thread touches it.

LRESULT CALLBACK KeepOutcome(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    g_outcomesAtTheWindow.push_back(*reinterpret_cast<const std::string*>(lParam));
    return 0;
}

template <size_t index>
void CALLBACK SendToWindow(int* code, int* status, HGLOBAL* ip, HGLOBAL* mac) {
    const std::string outcome = std::to_string(index) + ' ' + std::to_string(*code) + ' ' + std::to_string(*status) +
                                ' ' + TakeText(ip) + ' ' + TakeText(mac);
    SendMessageW(g_hostWindow, WM_APP, 0, reinterpret_cast<LPARAM>(&outcome));
}

// As the printer reports it.
std::string MacOfHost(const lab::Printer& printer) {
    std::string mac = printer.Mac();
    std::erase(mac, ':');
    return mac;
}

constexpr AddressCallback kSendersToWindow[] = {SendToWindow<0>, SendToWindow<1>, SendToWindow<2>, SendToWindow<3>};

// A host's window thread asks for four printers with a callback that sends each outcome to its window, and waits while
// those callbacks are held in SendMessage; then it asks for a fifth and waits for that report, without serving its
// messages. That report waits behind none of theirs, and theirs come once the thread serves its window again.
TEST(AddressQuery, AWaitingQueryIsReportedWhileTheCallbacksOfOthersWaitForItsWindow) {
    constexpr DWORD kLongestQueryMs = 20'000;  // Of a printer that answers at once: about a second
    std::vector<lab::PrinterDescription> descriptions;
    for (int host = 10; host < 15; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false});
    }
    const auto printers = lab::Printer::StartAll(descriptions);
    struct Host {
        std::promise<DWORD> waited;
        Listener& listener = Listener::New();
        Strings outcomes;
    };
    const auto host = std::make_shared<Host>();
    std::future<DWORD> waited = host->waited.get_future();
    std::vector<std::pair<std::wstring, std::wstring>> asked;
    for (const lab::Printer& printer : printers) {
        asked.emplace_back(printer.WideAddress(), platform::Decode(MacOfHost(printer), CP_UTF8));
    }
    std::thread windowThread([host, asked] {
        const WNDCLASSW windowClass = {.lpfnWndProc = KeepOutcome, .lpszClassName = L"OutcomeWindow"};
        RegisterClassW(&windowClass);
        const HWND window =
            CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        g_hostWindow = window;
        for (size_t index = 0; index < std::size(kSendersToWindow); ++index) {
            QueryDeviceAddress(asked[index].first.c_str(), asked[index].second.c_str(), kSendersToWindow[index], L"App",
                               L"WindowHost");
        }
        Sleep(5'000);  // Their callbacks are made meanwhile, and wait for the window.
        const DWORD start = GetTickCount();
        QueryDeviceAddressSync(asked.back().first.c_str(), asked.back().second.c_str(), host->listener.Callback(),
                               L"App", L"WindowHost");
        host->waited.set_value(GetTickCount() - start);
        const DWORD served = GetTickCount();
        while (g_outcomesAtTheWindow.size() < std::size(kSendersToWindow) && GetTickCount() - served < 60'000) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
            Sleep(1);
        }
        DestroyWindow(window);
    });
    if (waited.wait_for(std::chrono::milliseconds(2 * kLongestQueryMs)) != std::future_status::ready) {
        windowThread.detach();  // It hangs for ever, and ends with the process.
        FAIL() << "the waiting query was not reported";
    }
    EXPECT_LT(waited.get(), kLongestQueryMs);
    EXPECT_THAT(host->listener.Reports(), ElementsAre("0 2 198.18.0.14 " + MacOfHost(printers.back())));
    windowThread.join();
    std::sort(g_outcomesAtTheWindow.begin(), g_outcomesAtTheWindow.end());
    Strings expected;
    for (size_t index = 0; index < std::size(kSendersToWindow); ++index) {
        expected.push_back(std::to_string(index) + " 0 2 " + printers[index].Address() + ' ' +
                           MacOfHost(printers[index]));
    }
    EXPECT_EQ(g_outcomesAtTheWindow, expected);
}

// A port monitor opens its ports one a second, for devices that are away: each query falls through to a broadcast,
// which a network of thousands of printers makes last a few seconds. A search that runs when a query comes to it began
// before that query was asked, so the query waits for the next one, which all those asked meanwhile share. A printer
// beside them sees each broadcast, and the first, of a query alone, says how many probes one sends.
TEST(AddressQuery, QueriesThatFallThroughOneASecondShareAFewBroadcasts) {
    constexpr int kQueries = 10;
    constexpr long kMostSearches = 4;  // About 3; the build before made one for each query
    constexpr int kPrintersOfTheNetwork = 6'000;
    const lab::Printer network(
        {.host = 2, .hasIPv6 = false, .script = "network_behind " + std::to_string(kPrintersOfTheNetwork)});
    const lab::Printer printer({.host = 10, .hasIPv6 = false, .script = "healthy"});
    const auto probes = [&] {
        const Strings requests = printer.SnmpRequests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& request) { return request.ends_with("getnext 1.3.6.1.2.1.43"); });
    };
    const auto query = [](int index, const wchar_t* vendor) {
        const std::wstring ip = L"198.18.0." + std::to_wstring(50 + index);
        const std::wstring mac = L"00005E0053" + std::to_wstring(50 + index);
        Listener& listener = Listener::New();
        QueryDeviceAddressSync(ip.c_str(), mac.c_str(), listener.Callback(), L"App", vendor);
        return Joined(listener.Reports(), "");
    };
    const std::string notFound = "1 2 198.18.0.49 00005E005349";
    const DWORD alone = GetTickCount();
    ASSERT_EQ(query(-1, L"Alone"), notFound);
    const DWORD aloneMs = GetTickCount() - alone;
    const long probesOfOneSearch = probes();
    ASSERT_GT(probesOfOneSearch, 0);

    std::vector<std::future<std::string>> queries;
    const DWORD start = GetTickCount();
    for (int index = 0; index < kQueries; ++index) {
        queries.push_back(std::async(std::launch::async, [index, query] {
            Sleep(index * 1'000);
            return query(index, L"PortMonitor");
        }));
    }
    for (int index = 0; index < kQueries; ++index) {
        const std::string number = std::to_string(50 + index);
        EXPECT_EQ(queries[index].get(), "1 2 198.18.0." + number + " 00005E0053" + number);
    }
    const long searches = (probes() - probesOfOneSearch) / probesOfOneSearch;
    EXPECT_EQ((probes() - probesOfOneSearch) % probesOfOneSearch, 0);
    EXPECT_LE(searches, kMostSearches);
    EXPECT_GE(searches, 2) << "the later queries were served by a search that began before they were asked";
    std::printf("%ld searches, %lu ms, %ld probes in one, alone %lu ms\n", searches, GetTickCount() - start,
                probesOfOneSearch, aloneMs);
}

TEST(AddressQuery, SendsNothingWithTrackingOff) {
    const lab::Printer printer({.script = "healthy"});
    const size_t requestsAtStart = printer.SnmpRequests().size();
    ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L""), SCOUTWIN_OK);
    StoreSetting(L"Quorvel\\NARV\\App", L"OptionValue", L"0");

    for (const QueryExport query : {QueryDeviceAddress, QueryDeviceAddressSync}) {
        Listener& listener = Listener::New();
        EXPECT_EQ(query(L"198.18.0.10", L"", listener.Callback(), L"App", nullptr), SCOUTWIN_OK);
        EXPECT_THAT(listener.Reports(), ElementsAre("1 2 198.18.0.10 NULL"));
        EXPECT_TRUE(listener.WasCalledOnThisThread());
    }
    Block address;
    EXPECT_EQ(LookUp(L"00005E00530A", nullptr, address), "1 NULL");
    EXPECT_EQ(printer.SnmpRequests().size(), requestsAtStart);

    StoreSetting(L"Quorvel\\NARV\\App", L"OptionValue", L"1");
    EXPECT_EQ(LookUp(L"00005E00530A", nullptr, address), "0 198.18.0.10");
    EXPECT_GT(printer.SnmpRequests().size(), requestsAtStart);
}

TEST(AddressQuery, OutlivesTheHostsFreeLibrary) {
    const lab::Printer printer({.script = "slow 100"});
    const std::filesystem::path copy = lab::NewFolder() / L"Copy.dll";
    std::filesystem::copy_file(platform::ModulePath(GetModuleHandleW(L"Scoutwin.dll")), copy);
    platform::Library library(LoadLibraryW(copy.c_str()));
    ASSERT_TRUE(library);
    Listener& listener = Listener::New();

    const auto query = platform::FindExport<QueryExport>(library.Get(), "QueryDeviceAddress");
    ASSERT_EQ(query(L"198.18.0.10", L"00005E00530A", listener.Callback(), L"App", L"Unloaded"), SCOUTWIN_OK);
    library.Reset();

    ASSERT_TRUE(listener.Wait());
    EXPECT_THAT(listener.Reports(), ElementsAre("0 2 198.18.0.10 00005E00530A"));
}

TEST(AddressCache, ALookUpConfirmsOnlyTheAskedDevice) {
    lab::Printer printer;
    ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"LookUp"), SCOUTWIN_OK);
    ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00531E", L"X2", L"LookUp"), SCOUTWIN_OK);

    Block address;
    EXPECT_EQ(LookUp(L"FF", L"LookUp", address), "1 NULL");
    EXPECT_EQ(LookUp(L"00005e00530a", L"LookUp", address), "0 198.18.0.10");
    EXPECT_EQ(LookUp(L"00005E00531E", L"LookUp", address), "1 198.18.0.10");
    printer.MoveTo(20);
    EXPECT_EQ(LookUp(L"00005E00530A", L"LookUp", address), "1 198.18.0.10");
    EXPECT_EQ(LookUp(L"", L"LookUp", address), "1 198.18.0.10") << "the variable is left as it was";
}

TEST(AddressCache, AnUpdateReplacesTheEntryOfItsMacAddressOrAddsOne) {
    WriteBytes(CacheFile(L"Update"), "<other><Cacheddevice/></other>");
    const std::array<const wchar_t*, 3> updates[] = {
        {L"1", L"AA", L"old"}, {L"2", L"", L""}, {L"2", L"", L""}, {L"3", L"aa", L"Büro & Co"}};
    for (const auto& [ip, mac, model] : updates) {
        EXPECT_EQ(UpdateCache(ip, mac, model, L"Update"), SCOUTWIN_OK);
    }

    EXPECT_THAT(Cached(L"Update"), ElementsAre("3 aa Büro & Co", "2  ", "2  "));
    EXPECT_THAT(ReadBytes(CacheFile(L"Update")), testing::StartsWith("\xFF\xFE<"));
    const Element root = ReadDocument(CacheFile(L"Update"));
    EXPECT_EQ(root.name, "devicecachelist");
    EXPECT_EQ(root.attributes.at("version"), "1.0.1");
    EXPECT_THAT(root.Child("Cacheddevice").ChildNames(), ElementsAre("ipaddress", "macaddress", "modelname"));
}

// What the writer keeps, and what the reader takes.
constexpr size_t kMostCachedDevices = 1024;
constexpr size_t kMostTextLength = 256;
constexpr size_t kMostFileBytesOfTheWriter = size_t{10} << 20;
constexpr size_t kMostFileBytesOfTheReader = size_t{16} << 20;

std::string CachedEntry(const std::string& ip, const std::string& mac, const std::string& model) {
    return "<Cacheddevice><ipaddress>" + ip + "</ipaddress><macaddress>" + mac + "</macaddress><modelname>" + model +
           "</modelname></Cacheddevice>";
}

// The entries as another writer left them, in UTF-8 or in the writer's own UTF-16.
void WriteCache(const std::wstring& vendor, const std::string& entries, bool utf16) {
    const std::string text =
        "<?xml version=\"1.0\"?><devicecachelist version=\"1.0.1\">" + entries + "</devicecachelist>";
    if (!utf16) {
        WriteBytes(CacheFile(vendor), text);
        return;
    }
    const std::wstring wide = L"\xFEFF" + platform::Decode(text, CP_UTF8);
    WriteBytes(CacheFile(vendor), {reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)});
}

// Each with an address and a MAC address of its own, all of the same length.
std::string NumberedIp(size_t number) {
    char ip[32] = {};
    std::snprintf(ip, sizeof(ip), "198.%03zu.%03zu.%03zu", number / 62500 % 1000, number / 250 % 250, number % 250 + 1);
    return ip;
}

std::string NumberedMac(size_t number) {
    char mac[32] = {};
    std::snprintf(mac, sizeof(mac), "0000%08zX", number + 0x100);
    return mac;
}

std::string NumberedEntries(size_t count, size_t bytes = 0) {
    std::string entries;
    for (size_t number = 0; number < count || entries.size() < bytes; ++number) {
        entries += CachedEntry(NumberedIp(number), NumberedMac(number), "X1");
    }
    return entries;
}

std::string Repeated(const std::string& piece, size_t times) {
    std::string repeated;
    for (size_t time = 0; time < times; ++time) {
        repeated += piece;
    }
    return repeated;
}

// A cache that has grown to its bound, or that another writer left as large as its reader takes, stays in use: the
// next devices are stored and found, and what is written is read again.
TEST(AddressCache, StaysInUseAtItsBound) {
    const lab::Printer printer({.host = 10});
    const size_t underTheReadersBound = kMostFileBytesOfTheReader - 4096;
    const std::string references = Repeated("&amp;", kMostTextLength);
    std::string largestEntries;
    for (size_t number = 0; number < kMostCachedDevices; ++number) {
        largestEntries +=
            CachedEntry(references, NumberedMac(number) + Repeated("&amp;", kMostTextLength - 12), references);
    }
    const struct {
        const char* what;
        std::string entries;
        bool utf16;
    } cases[] = {
        {"at the writer's bound", NumberedEntries(kMostCachedDevices), true},
        {"the largest entries that the writer keeps, each character a reference", largestEntries, false},
        {"as large as the reader takes, in UTF-8", NumberedEntries(0, underTheReadersBound - 100), false},
        {"as large as the reader takes, in UTF-16", NumberedEntries(0, underTheReadersBound / 2 - 100), true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        WriteCache(L"Full", each.entries, each.utf16);
        ASSERT_LE(std::filesystem::file_size(CacheFile(L"Full")), kMostFileBytesOfTheReader);
        ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"Full"), SCOUTWIN_OK);
        EXPECT_LE(std::filesystem::file_size(CacheFile(L"Full")), kMostFileBytesOfTheReader);
        ASSERT_EQ(UpdateCache(L"198.18.0.99", L"00005E005363", L"X2", L"Full"), SCOUTWIN_OK);
        Block address;
        EXPECT_EQ(LookUp(L"00005e00530a", L"Full", address), "0 198.18.0.10");
        EXPECT_EQ(LookUp(L"00005E005363", L"Full", address), "1 198.18.0.99");
        const Strings entries = Cached(L"Full");
        EXPECT_EQ(entries.size(), kMostCachedDevices);
        EXPECT_THAT(Strings(entries.end() - std::min<size_t>(entries.size(), 2), entries.end()),
                    ElementsAre("198.18.0.10 00005E00530A X1", "198.18.0.99 00005E005363 X2"));
    }
}

std::string NumberedCached(size_t number) {
    return NumberedIp(number) + ' ' + NumberedMac(number) + " X1";
}

// Past the bound, an entry that no look-up by MAC address finds makes room first: one with no MAC address whose address
// another entry holds, or that has no address either. Then those stored first, where an entry stays when it is
// updated; never the one just stored.
TEST(AddressCache, MakesRoomWithEntriesThatNoLookUpFindsAndThenWithThoseStoredFirst) {
    std::string entries = NumberedEntries(2) + CachedEntry("198.18.0.5", "", "") + CachedEntry("", "", "") +
                          CachedEntry("198.18.0.6", "", "") + CachedEntry("198.18.0.5", "", "") +
                          CachedEntry("198.18.0.5", "00005E005305", "X5");
    for (size_t number = 2; number + 5 < kMostCachedDevices; ++number) {
        entries += CachedEntry(NumberedIp(number), NumberedMac(number), "X1");
    }
    WriteCache(L"Room", entries, true);
    ASSERT_EQ(Cached(L"Room").size(), kMostCachedDevices);
    const auto firstOnes = [] {
        const Strings all = Cached(L"Room");
        EXPECT_EQ(all.size(), kMostCachedDevices);
        return Strings(all.begin(), all.begin() + 5);
    };

    ASSERT_EQ(UpdateCache(L"198.18.0.20", L"00005E005314", L"X1", L"Room"), SCOUTWIN_OK);
    EXPECT_THAT(firstOnes(), ElementsAre(NumberedCached(0), NumberedCached(1), "  ", "198.18.0.6  ", "198.18.0.5  "));
    ASSERT_EQ(UpdateCache(L"198.18.0.21", L"00005E005315", L"X1", L"Room"), SCOUTWIN_OK);
    EXPECT_THAT(firstOnes(), ElementsAre(NumberedCached(0), NumberedCached(1), "198.18.0.6  ", "198.18.0.5  ",
                                         "198.18.0.5 00005E005305 X5"));
    ASSERT_EQ(UpdateCache(L"198.18.0.22", L"00005E005316", L"X1", L"Room"), SCOUTWIN_OK);
    EXPECT_THAT(firstOnes(), ElementsAre(NumberedCached(0), NumberedCached(1), "198.18.0.6  ",
                                         "198.18.0.5 00005E005305 X5", NumberedCached(2)));
    const std::wstring secondMac = platform::Decode(NumberedMac(1), CP_UTF8);
    ASSERT_EQ(UpdateCache(L"198.18.0.2", secondMac.c_str(), L"X9", L"Room"), SCOUTWIN_OK);
    ASSERT_EQ(UpdateCache(L"198.18.0.23", L"00005E005317", L"X1", L"Room"), SCOUTWIN_OK);
    EXPECT_THAT(firstOnes(), ElementsAre("198.18.0.2 " + NumberedMac(1) + " X9", "198.18.0.6  ",
                                         "198.18.0.5 00005E005305 X5", NumberedCached(2), NumberedCached(3)))
        << "an update keeps its entry's place, and the first made room";
    EXPECT_EQ(Cached(L"Room").back(), "198.18.0.23 00005E005317 X1");
}

// As the build before the bounds could grow it: nothing can be read from it, so the next change makes it anew.
TEST(AddressCache, AFileTooLargeToBeReadIsReplacedByTheNextChange) {
    WriteCache(L"Grown", NumberedEntries(0, kMostFileBytesOfTheReader + (size_t{2} << 20)), false);
    ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"Grown"), SCOUTWIN_OK);
    EXPECT_THAT(Cached(L"Grown"), ElementsAre("198.18.0.10 00005E00530A X1"));
    Block address;
    EXPECT_EQ(LookUp(L"00005e00530a", L"Grown", address), "1 198.18.0.10");
}

// A device that reports no MAC address keeps the one stored at its address, but not one longer than the cache keeps:
// with it, the file would pass its bound, and the query's save would fail.
TEST(AddressCache, AQueryKeepsNoStoredTextOverItsBound) {
    const lab::Printer printer({.host = 12, .objects = {"1.3.6.1.2.1.2.2.1.6.1 absent"}});
    for (const size_t length : {kMostTextLength + 1, kMostFileBytesOfTheWriter / sizeof(wchar_t)}) {
        SCOPED_TRACE(length);
        WriteCache(L"LongMac", CachedEntry("198.18.0.12", std::string(length, 'A'), "old"), false);
        Listener& listener = Listener::New();
        QueryDeviceAddressSync(L"198.18.0.12", L"00005E00530C", listener.Callback(), L"App", L"LongMac");
        EXPECT_THAT(listener.Reports(), ElementsAre("0 2 198.18.0.12 NULL"));
        EXPECT_THAT(Cached(L"LongMac"), ElementsAre("198.18.0.12  X1"));
    }
}

TEST(AddressCache, StoresNoTextOverItsBound) {
    ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"Long"), SCOUTWIN_OK);
    const std::string stored = ReadBytes(CacheFile(L"Long"));
    const std::wstring longest(kMostTextLength, L'x');
    const std::wstring tooLong(kMostTextLength + 1, L'x');
    const std::array<const wchar_t*, 3> refused[] = {
        {tooLong.c_str(), L"AA", L"X1"}, {L"1", tooLong.c_str(), L"X1"}, {L"1", L"AA", tooLong.c_str()}};
    for (const auto& [ip, mac, model] : refused) {
        EXPECT_EQ(UpdateCache(ip, mac, model, L"Long"), SCOUTWIN_CACHE_NOT_UPDATED);
    }
    EXPECT_EQ(ReadBytes(CacheFile(L"Long")), stored);
    ASSERT_EQ(UpdateCache(longest.c_str(), longest.c_str(), longest.c_str(), L"Long"), SCOUTWIN_OK);
    EXPECT_EQ(Cached(L"Long").size(), 2u);
}

TEST(AddressCache, AFileThatCannotBeUsedStaysAndDoesNotHinderAQuery) {
    const lab::Printer printer;
    ASSERT_EQ(UpdateCache(L"1", L"AA", L"X1", L"Locked"), SCOUTWIN_OK);
    for (const auto lockFile : {LockAgainstOthers, LockAgainstWriters}) {
        const auto lock = lockFile(CacheFile(L"Locked"));
        EXPECT_EQ(UpdateCache(L"2", L"BB", L"X1", L"Locked"), SCOUTWIN_CACHE_NOT_UPDATED);
        Listener& listener = Listener::New();
        QueryDeviceAddressSync(L"198.18.0.10", L"AA", listener.Callback(), L"App", L"Locked");
        EXPECT_THAT(listener.Reports(), ElementsAre("0 1 198.18.0.10 00005E00530A"));
    }
    EXPECT_THAT(Cached(L"Locked"), ElementsAre("1 AA X1"));

    EXPECT_EQ(UpdateCache(L"1", L"AA", L"X1", L".."), SCOUTWIN_CACHE_NOT_UPDATED);
    EXPECT_FALSE(std::filesystem::exists(CacheFile(L"..")));
}

TEST(AddressCache, ADocumentThatCannotBeBuiltDoesNotHinderAQuery) {
    const lab::Printer printer;
    const auto noParser = WithoutXmlParser();
    EXPECT_EQ(UpdateCache(L"1", L"AA", L"X1", L"NoParser"), SCOUTWIN_CACHE_NOT_UPDATED);
    Listener& listener = Listener::New();
    QueryDeviceAddressSync(L"198.18.0.10", L"00005E00530A", listener.Callback(), L"App", L"NoParser");
    EXPECT_THAT(listener.Reports(), ElementsAre("0 2 198.18.0.10 00005E00530A"));
}

TEST(AddressTracking, NullArgumentsAreRefused) {
    Listener& listener = Listener::New();
    const AddressCallback callback = listener.Callback();
    Block address;
    int status = 0;
    const int results[] = {
        QueryDeviceAddress(nullptr, L"", callback, L"", L""),
        QueryDeviceAddress(L"", L"", nullptr, L"", L""),
        QueryDeviceAddressSync(L"", nullptr, callback, L"", L""),
        QueryDeviceAddressSync(L"", L"", callback, nullptr, L""),
        GetIPAddressFromCache(nullptr, L"", L"", address.Variable(), &status),
        GetIPAddressFromCache(L"", L"", L"", address.Variable(), nullptr),
        UpdateCache(L"", L"", L"", nullptr),
    };
    EXPECT_THAT(results, testing::Each(SCOUTWIN_MISSING_ARGUMENT));
    EXPECT_THAT(listener.Reports(), IsEmpty());
}

}  // namespace
}  // namespace e2e
