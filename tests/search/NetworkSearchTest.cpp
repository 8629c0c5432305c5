#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "lab/Lab.h"
#include "platform/ScopeExit.h"
#include "search/SearchTesting.h"

namespace search {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

using testing::Pointee;
using testing::SizeIs;
using testing::UnorderedElementsAre;

auto At(const lab::Printer& printer) {
    return Field(&PrinterInfo::ipaddress, printer.WideAddress());
}

// Lets a test act on a printer the moment that discovery reports it, before anything asks it for its record.
class WatchingSink : public NetForEachFunctor {
public:
    explicit WatchingSink(std::function<void(size_t order, const std::wstring& address)> onReport)
        : m_onReport(std::move(onReport)) {}

    void operator()(const SNetDeviceInfo& device) override {
        NetForEachFunctor::operator()(device);
        m_onReport(m_reports++, device.address);
    }

private:
    std::function<void(size_t, const std::wstring&)> m_onReport;
    size_t m_reports = 0;
};

std::vector<std::wstring> AddressesOf(const PrinterList& records) {
    std::vector<std::wstring> addresses;
    for (const PrinterInfo& record : records) {
        addresses.push_back(record.ipaddress);
    }
    return addresses;
}

std::vector<std::wstring> AddressesOf(const std::vector<SNetDeviceInfo>& devices) {
    std::vector<std::wstring> addresses;
    for (const SNetDeviceInfo& device : devices) {
        addresses.push_back(device.address);
    }
    return addresses;
}

TEST(NetworkSearch, FillsTheWholeRecord) {
    const std::string deviceId = "MFG:Quorvel;MDL:X7;CMD:PCL,EXT;MODE:SCN;";
    const lab::Printer printer({.model = "X7",
                                .location = "Hall",
                                .status = "02",
                                .deviceId = deviceId,
                                .extDeviceId = "extended",
                                .objects = {kDeviceNameOid + " text Front desk"}});
    const std::wstring address = L"2001:db8::10";
    const PrinterInfo expected{
        .devicename = L"printer10",
        .modelname = L"X7",
        .location = L"Hall",
        .ipaddress = address,
        .status = L"Warning",
        .macaddress = L"00005E00530A",
        .deviceid = {deviceId.begin(), deviceId.end()},
        .ext = L"extended",
        .ipv6address = address,
        .systemdescription = L"Quorvel X7",
        .serialnumber = L"SN00010",
        .iotype = L"Network",
        .addresscolumn = 3,
        .column1 = L"Front desk",
        .column2 = L"printer10",
        .column3 = address,
        .column4 = L"Hall",
        .listedprintername = L"[2001:db8::10]X7",
        .drivername = L"X7",
        .printername = L"X7",
        .modeltext = L"X7",
        .devicepath = address,
        .mode = 1,
        .iodetail = L"printer",
        .vendor = L"Quorvel",
        .userlocation = L"Hall",
        .productname = L"Quorvel X7",
        .scannercapable = true,
        .systemdevicename = L"Front desk",
    };
    PrinterInfo found;
    ASSERT_TRUE(QFWrapper(kVendor).SearchPrinterByIpAddress(address, L"public", found, true));
    EXPECT_EQ(found, expected);
}

TEST(NetworkSearch, AsksOnlyForWhatARecordLacks) {
    const std::string ask = "v1 public get ";
    const std::string walk = "v1 public getnext " + kInterfaceAddresses;
    const std::string name = ask + kDeviceNameOid;
    const struct {
        const wchar_t* mac;
        const wchar_t* deviceId;
        const wchar_t* extendedId;
        bool fullInfo;
        lab::Strings objects;
        lab::Strings requests;
    } cases[] = {
        {L"", L"EXT", L"", false, {}, {name}},
        {L"", L"EXT", L"", true, {}, {walk, walk + ".1", ask + kExtendedIdOid, ask + kStatusOid, name}},
        {L"", L"EXT", L"", true, {kInterfaceAddresses + ".1 absent"}, {walk, name}},
        {L"00 01", L"EXT", L"known", true, {}, {ask + kStatusOid, name}},
        {L"00 01", L"ext", L"", true, {}, {ask + kStatusOid, name}},
    };
    for (const auto& each : cases) {
        const lab::Printer printer({.objects = each.objects, .script = "healthy"});
        SNetDeviceInfo device;
        device.address = printer.WideAddress();
        device.macAddress = each.mac;
        device.deviceId = each.deviceId;
        device.extDeviceId = each.extendedId;
        QFWrapper(kVendor).GetPrinterInfo(device, each.fullInfo);
        EXPECT_EQ(printer.SnmpRequests(), each.requests);
    }
}

// What discovery read for a record is taken as the device's own answer would have been, and what it couldn't say is
// asked for as before.
TEST(NetworkSearch, RecordTakesWhatDiscoveryReadAndAsksOnlyForTheRest) {
    using enum QuorvelFramework::Common::Net::SObjectRead;
    const std::string ask = "v1 public get ";
    const struct {
        QuorvelFramework::Common::Net::SObjectRead status;
        std::optional<uint8_t> code;
        QuorvelFramework::Common::Net::SObjectRead name;
        bool fullInfo;
        const wchar_t* expectedStatus;
        const wchar_t* expectedName;
        lab::Strings requests;
    } cases[] = {
        {Text, 0x02, Text, true, L"Warning", L"read", {}},
        {Text, std::nullopt, Text, true, L"", L"read", {}},
        {Text, 0x00, Absent, true, L"", L"", {}},
        {Absent, {}, Absent, true, L"", L"", {}},
        {Unread, {}, Unread, true, L"Normal", L"asked", {ask + kStatusOid, ask + kDeviceNameOid}},
        {Text, 0x02, Unread, false, L"", L"asked", {ask + kDeviceNameOid}},
    };
    for (const auto& each : cases) {
        const lab::Printer printer({.objects = {kDeviceNameOid + " text asked"}, .script = "healthy"});
        SNetDeviceInfo device;
        device.address = printer.WideAddress();
        device.macAddress = L"00 01";
        device.statusRead = each.status;
        device.statusCode = each.code;
        device.systemDeviceNameRead = each.name;
        device.systemDeviceName = L"read";
        EXPECT_EQ(QFWrapper::AsksTheDevice(device, each.fullInfo), !each.requests.empty()) << &each - cases;
        const PrinterInfo record = QFWrapper(kVendor).GetPrinterInfo(device, each.fullInfo);
        EXPECT_EQ(record.status, each.expectedStatus) << &each - cases;
        EXPECT_EQ(record.systemdevicename, each.expectedName) << &each - cases;
        EXPECT_EQ(printer.SnmpRequests(), each.requests) << &each - cases;
    }
}

// The status and the system device name come in the exchanges that bring the rest of a printer's description, and no
// record asks for them again. Where an agent's objects end before the system device name, its noSuchName tells of
// every later name too, so that the objects that the agent has come in the next exchange.
TEST(NetworkSearch, BroadcastBringsTheRecordsInDiscoverysOwnExchanges) {
    const auto printers = lab::Printer::StartAll({
        {.host = 10,
         .status = "02",
         .hasIPv6 = false,
         .objects = {kDeviceNameOid + " text Front desk"},
         .script = "healthy"},
        {.host = 11, .hasIPv6 = false, .script = "healthy"},
    });
    QFWrapper wrapper(kVendor);
    NetForEachFunctor sink;
    PrinterList records;
    wrapper.SearchAllPrinters(L"public", L"Network", records, sink);
    ASSERT_THAT(records, UnorderedElementsAre(At(printers[0]), At(printers[1])));
    const auto recordOf = [&](const lab::Printer& printer) {
        return *std::ranges::find(records, printer.WideAddress(), &PrinterInfo::ipaddress);
    };
    EXPECT_EQ(recordOf(printers[0]).status, L"Warning");
    EXPECT_EQ(recordOf(printers[0]).systemdevicename, L"Front desk");
    EXPECT_EQ(recordOf(printers[1]).status, L"Normal");
    EXPECT_EQ(recordOf(printers[1]).systemdevicename, L"");
    const auto followUps = [](const lab::Printer& printer) {
        lab::Strings asked = printer.SnmpRequests();
        std::erase(asked, "v1 public getnext 1.3.6.1.2.1.43");
        return asked;
    };
    for (const lab::Printer& printer : printers) {
        EXPECT_THAT(followUps(printer), Each(HasSubstr(" getnext ")));
    }
    EXPECT_THAT(followUps(printers[1]), SizeIs(2));
}

TEST(NetworkSearch, FindsByHostNameAndLeavesTheRecordOtherwise) {
    const auto agents =
        lab::Printer::StartAll({{.host = 10, .hostName = "searched.example"}, {.host = 11, .isPrinter = false}});
    QFWrapper wrapper(kVendor);
    PrinterInfo found;
    ASSERT_TRUE(wrapper.SearchPrinterByIpAddress(L"searched.example", L"public", found, false));
    for (const wchar_t* address : {L"198.18.0.11", L"198.18.0.12", L"nowhere.invalid", L""}) {
        EXPECT_FALSE(wrapper.SearchPrinterByIpAddress(address, L"public", found, false)) << address;
    }
    EXPECT_THAT(found, At(agents[0]));
    EXPECT_EQ(found.ipv6address, L"");
    EXPECT_EQ(found.column1, L"Quorvel X1");
}

TEST(NetworkSearch, BroadcastsAndAppendsWithOrWithoutTheStatus) {
    const lab::Printer printer({.hasIPv6 = false});
    QFWrapper wrapper(kVendor);
    NetForEachFunctor sink;
    PrinterList records{{.ipaddress = L"earlier"}};
    wrapper.SearchAllPrinters(L"public", L"Both", records, sink);
    EXPECT_THAT(records, SizeIs(1));

    wrapper.SearchAllPrinters(L"public", L"NETWORK", records, sink);
    EXPECT_THAT(records, ElementsAre(Field(&PrinterInfo::ipaddress, L"earlier"), At(printer)));
    EXPECT_EQ(records.back().status, L"Normal");

    // The sink still holds the first search's device.
    PrinterPointerList quickRecords;
    wrapper.SearchAllPrinters(L"public", L"Network", quickRecords, sink);
    EXPECT_THAT(quickRecords, ElementsAre(Pointee(At(printer)), Pointee(At(printer))));
    EXPECT_THAT(quickRecords, Each(Pointee(Field(&PrinterInfo::status, L""))));
}

// The records are made side by side, so printers that answer late in the reverse order of discovery would get theirs
// in that reverse order, and a silent one would be ready last. Each record asks its printer for the extended
// identifier that its device identifier announces and that discovery didn't find.
TEST(NetworkSearch, KeepsTheRecordsAndTheirOrderAmongLateAndSilentPrinters) {
    constexpr int kPrinters = 8;
    constexpr int kDelayStepMs = 40;
    constexpr int kSilentMs = 60000;  // Longer than every time-out of a query
    std::vector<lab::PrinterDescription> descriptions;
    for (int index = 0; index < kPrinters; ++index) {
        const lab::Strings named = {kDeviceNameOid + " text Desk " + std::to_string(index)};
        descriptions.push_back({.host = 10 + index,
                                .deviceId = "MFG:Quorvel;MDL:X1;CMD:PCL,EXT;",
                                .hasIPv6 = false,
                                .objects = index % 2 ? lab::Strings() : named,
                                .answerDelayMs = 0});
    }
    const std::vector<lab::Printer> printers = lab::Printer::StartAll(descriptions);
    const auto printerAt = [&](const std::wstring& address) -> const lab::Printer& {
        return *std::ranges::find(printers, address, &lab::Printer::WideAddress);
    };
    const auto search = [&](const std::function<void(size_t order, const lab::Printer&)>& onReport) {
        WatchingSink sink([&](size_t order, const std::wstring& address) { onReport(order, printerAt(address)); });
        PrinterList records;
        QFWrapper(kVendor).SearchAllPrinters(L"public", L"Network", records, sink);
        EXPECT_EQ(AddressesOf(records), AddressesOf(sink.GetDevices()));
        return records;
    };
    const auto answerLater = [](size_t order, const lab::Printer& printer) {
        printer.AnswerLate((kPrinters - static_cast<int>(order)) * kDelayStepMs);
    };

    std::map<std::wstring, PrinterInfo> quickRecords;
    for (PrinterInfo& record : search([](size_t, const lab::Printer&) {})) {
        quickRecords[record.ipaddress] = std::move(record);
    }
    ASSERT_EQ(quickRecords.size(), printers.size());
    EXPECT_THAT(quickRecords, Each(testing::Pair(testing::_, Field(&PrinterInfo::status, L"Normal"))));

    const PrinterList late = search(answerLater);
    for (const PrinterInfo& record : late) {
        EXPECT_EQ(record, quickRecords[record.ipaddress]);
    }
    EXPECT_THAT(late, SizeIs(kPrinters));

    std::wstring silentAddress;
    const PrinterList withSilent = search([&](size_t order, const lab::Printer& printer) {
        answerLater(order, printer);
        if (order == 0) {
            printer.AnswerLate(kSilentMs);
            silentAddress = printer.WideAddress();
        }
    });
    // What discovery read before the printer fell silent is all that its record needs.
    for (const PrinterInfo& record : withSilent) {
        EXPECT_EQ(record, quickRecords[record.ipaddress]);
    }
    EXPECT_NE(silentAddress, L"");
    EXPECT_THAT(withSilent, SizeIs(kPrinters));
}

// The scanner flag comes from the identifier as 8-bit text in the code page of the thread that searches, though other
// threads ask the devices for their records. In Japanese, "ゴ" is the bytes 0x83 0x53, so that "ゴCN" holds "SCN";
// in English it becomes "?" and does not.
TEST(NetworkSearch, ReadsTheFlagsInTheCodePageOfTheCaller) {
    constexpr int kPrinters = 4;  // So that threads other than the caller's make records.
    std::vector<lab::PrinterDescription> descriptions;
    for (int index = 0; index < kPrinters; ++index) {
        descriptions.push_back({.host = 10 + index,
                                .deviceId = "MFG:Quorvel;MDL:X1;MODE:\xE3\x82\xB4"
                                            "CN;",
                                .hasIPv6 = false});
    }
    const auto printers = lab::Printer::StartAll(descriptions);
    const struct {
        LANGID language;
        bool scanner;
    } cases[] = {{MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), true},
                 {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), false}};
    for (const auto& [language, scanner] : cases) {
        SCOPED_TRACE(language);
        const PrinterList records = std::async(std::launch::async, [language] {
                                        SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
                                        NetForEachFunctor sink;
                                        PrinterList found;
                                        QFWrapper(kVendor).SearchAllPrinters(L"public", L"Network", found, sink);
                                        return found;
                                    }).get();
        EXPECT_THAT(records, SizeIs(kPrinters));
        EXPECT_THAT(records, Each(Field(&PrinterInfo::scannercapable, scanner)));
    }
}

// Two searches at once on one object each have the records' 30 s to themselves, and a query through the object runs
// whole while one of them passes its bound. The records are those of a device that answered discovery and then fell
// silent, many times over, so that making them would take twice the bound.
TEST(NetworkSearch, SearchesAtOnceOnOneObjectEachKeepTheirOwnBoundOfTheRecords) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    constexpr auto kLongestRecords = 30s;
    constexpr auto kLeeway = 5s;
    constexpr auto kSecondBegins = 10s;
    constexpr auto kProbingBegins = 25s;
    constexpr int kSilentMs = 60000;
    constexpr size_t kRecords = 640;  // Each costs 3 s of time-outs, and 32 are made at a time.
    const auto printers =
        lab::Printer::StartAll({{.host = 10, .hasIPv6 = false, .answerDelayMs = 0}, {.host = 11, .hasIPv6 = false}});
    printers[0].AnswerLate(kSilentMs);
    SNetDeviceInfo silent;
    silent.address = printers[0].WideAddress();
    QFWrapper wrapper(kVendor);
    const auto makeRecords = [&] {
        NetForEachFunctor sink;
        for (size_t copy = 0; copy < kRecords; ++copy) {
            sink(silent);
        }
        PrinterList records;
        const Clock::time_point start = Clock::now();
        // Without a range to sweep, it only makes the records of what the sink holds.
        wrapper.SearchPrinterByIpRange(L"", L"", L"public", records, sink);
        EXPECT_THAT(records, SizeIs(kRecords));
        return Clock::now() - start;
    };

    const Clock::time_point start = Clock::now();
    auto first = std::async(std::launch::async, makeRecords);
    std::this_thread::sleep_for(kSecondBegins);
    auto second = std::async(std::launch::async, makeRecords);
    std::this_thread::sleep_until(start + kProbingBegins);
    size_t queries = 0;
    size_t failed = 0;
    while (second.wait_for(20ms) == std::future_status::timeout) {
        std::wstring status;
        ++queries;
        failed += wrapper.GetNetworkInfo(printers[1].WideAddress(), status, DataKind::Status) ? 0 : 1;
    }
    EXPECT_LT(first.get(), kLongestRecords + kLeeway);
    EXPECT_LT(second.get(), kLongestRecords + kLeeway);
    EXPECT_GT(queries, 0u);
    EXPECT_EQ(failed, 0u);
}

TEST(NetworkSearch, NeverFallsBackFromStoredVersion3Settings) {
    const lab::Printer printer({.script = "healthy"});
    snmp::SSNMPv3USMSessionSettings settings;
    settings.user = {.securityName = L"user", .authPassPhrase = L"long enough", .privacyPassPhrase = L"long enough"};
    StoreSettings(L"Version3", settings);

    QFWrapper wrapper(L"Version3");
    NetForEachFunctor sink;
    PrinterInfo found;
    EXPECT_THAT(wrapper.SearchAllNetworkPrinters(L"public", sink), IsEmpty());
    EXPECT_FALSE(wrapper.SearchPrinterByIpAddress(printer.WideAddress(), L"public", found, true));
    EXPECT_EQ(wrapper.GetMacAddress(printer.WideAddress()), L"");
    EXPECT_THAT(printer.SnmpRequests(), IsEmpty());
}

TEST(NetworkSearch, ReturnsWhatItHasWhenCancelledAndWorksAgainAfterwards) {
    // The records ask for the extended identifier that the device identifier announces.
    const std::string deviceId = "MFG:Quorvel;MDL:X1;CMD:PCL,EXT;";
    const auto printers =
        lab::Printer::StartAll({{.host = 10, .deviceId = deviceId, .hasIPv6 = false, .script = "ignores_get"},
                                {.host = 11, .deviceId = deviceId, .hasIPv6 = false, .script = "ignores_get"}});
    const auto singleQueries = [&] {
        size_t count = 0;
        for (const lab::Printer& printer : printers) {
            count += std::ranges::count_if(printer.SnmpRequests(), testing::Matches(HasSubstr(" get ")));
        }
        return count;
    };
    QFWrapper wrapper(kVendor);
    NetForEachFunctor sink;
    PrinterList records;
    auto search =
        std::async(std::launch::async, [&] { wrapper.SearchAllPrinters(L"public", L"Network", records, sink); });
    ASSERT_TRUE(lab::Eventually([&] { return singleQueries() > 0; }));
    wrapper.SetCancelled(true);
    search.get();
    EXPECT_THAT(records, UnorderedElementsAre(At(printers[0]), At(printers[1])));
    EXPECT_LT(singleQueries(), 4u);

    wrapper.SetCancelled(false);
    EXPECT_EQ(wrapper.GetMacAddress(printers[0].WideAddress()), L"00005E00530A");
}

TEST(RangeSearch, StopsShortOfTheBroadcastAddressAndCompletesTheRecords) {
    const auto printers = lab::Printer::StartAll({{.host = 251}, {.host = 252}, {.host = 254}, {.host = 255}});
    NetForEachFunctor sink;
    PrinterList records;
    QFWrapper(kVendor).SearchPrinterByIpRange(L"198.18.0.252", L"198.18.0.255", L"public", records, sink);
    EXPECT_THAT(records, UnorderedElementsAre(At(printers[1]), At(printers[2])));
    EXPECT_THAT(records, Each(Field(&PrinterInfo::macaddress, SizeIs(12))));
    EXPECT_THAT(sink.GetDevices(), Each(Field(&SNetDeviceInfo::macAddress, IsEmpty())));
}

// A host in the range meets its request with a report, and sends the same to every port where the sweep's other
// requests wait (here the few that the test's machine hands out), with the request id that the sweep gives every
// target. A report that tells of our clock would make the SNMP library ask again at once and spend the tries.
TEST(RangeSearch, ReportsOfAHostInTheRangeLoseNoPrinterThatAnswersLate) {
    const lab::Strings ports = {"40000", "40063"};
    lab::Output({"sysctl", "-q", "-w", "net.ipv4.ip_local_port_range=" + ports[0] + " " + ports[1]});
    const platform::ScopeExit restore([] {
        lab::Run({"sysctl", "-q", "-w", "net.ipv4.ip_local_port_range=32768 60999"});
    });
    for (const std::string kind : {"unknown_user", "clock"}) {
        SCOPED_TRACE(kind);
        std::vector<lab::PrinterDescription> descriptions = {
            {.host = 10, .hasIPv6 = false, .script = "reports_to_ports " + ports[0] + " " + ports[1] + " " + kind}};
        std::vector<std::wstring> late;
        for (int host = 11; host <= 20; ++host) {
            descriptions.push_back({.host = host, .hasIPv6 = false, .answerDelayMs = 300});
            late.push_back(L"198.18.0." + std::to_wstring(host));
        }
        const auto printers = lab::Printer::StartAll(descriptions);
        NetForEachFunctor sink;
        PrinterList records;
        QFWrapper(kVendor).SearchPrinterByIpRange(L"198.18.0.10", L"198.18.0.20", L"public", records, sink);
        std::vector<std::wstring> listed;
        for (const PrinterInfo& record : records) {
            listed.push_back(record.ipaddress);
        }
        std::ranges::sort(listed);
        EXPECT_EQ(listed, late);
    }
}

TEST(RangeSearch, DoesNothingWithABadEnd) {
    const lab::Printer printer({.script = "healthy"});
    NetForEachFunctor sink;
    PrinterList records;
    QFWrapper wrapper(kVendor);
    wrapper.SearchPrinterByIpRange(L"nowhere.invalid", L"198.18.0.11", L"public", records, sink);
    wrapper.SearchPrinterByIpRange(L"", L"198.18.0.11", L"public", records, sink);
    wrapper.SearchPrinterByIpRange(L"198.18.0.9", L"198.18.0.300", L"public", records, sink);
    EXPECT_THAT(printer.SnmpRequests(), IsEmpty());
}

TEST(RangeSearch, HandsEachDeviceOnceToAnotherThreadUntilItIsStopped) {
    const auto printers = lab::Printer::StartAll({{.host = 10}, {.host = 11}, {.host = 17}});
    NetForEachFunctor sink;
    std::stop_source stop;
    QFWrapper wrapper(kVendor, stop.get_token());
    PrinterList records;
    // Left alone, this sweep would take hours.
    auto sweep = std::async(std::launch::async, [&] {
        wrapper.SearchPrinterByIpRange(L"198.18.0.10", L"198.18.255.254", L"public", records, sink);
    });
    std::vector<std::wstring> addresses;
    while (addresses.size() < printers.size()) {
        for (const SNetDeviceInfo& device : sink.WaitForDevices(addresses.size(), stop.get_token())) {
            addresses.push_back(device.address);
        }
    }
    stop.request_stop();
    sweep.get();
    EXPECT_THAT(addresses, UnorderedElementsAre(L"198.18.0.10", L"198.18.0.11", L"198.18.0.17"));
    EXPECT_THAT(sink.WaitForDevices(2, stop.get_token()), SizeIs(1));
    EXPECT_THAT(sink.WaitForDevices(3, stop.get_token()), IsEmpty());
}

}  // namespace
}  // namespace search
