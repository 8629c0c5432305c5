// The exports that find network printers without a window.
#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "e2e/support/Block.h"
#include "e2e/support/Profile.h"
#include "e2e/support/XmlParser.h"
#include "lab/Printer.h"
#include "lab/ProcessCounters.h"
#include "platform/Com.h"

extern "C" int ListPrintersFromC(wchar_t* text, int size);

namespace {

using e2e::Block;
using lab::Printer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr char kMacOfHost10[] = "00005E00530A";

std::wstring Ports(const std::vector<std::wstring>& addresses) {
    std::wstring document = L"<ports>";
    for (const std::wstring& address : addresses) {
        document += L"<port>" + address + L"</port>";
    }
    return document + L"</ports>";
}

BOOL Online(const std::wstring& address, const wchar_t* communityKey = nullptr) {
    BOOL online = -1;
    EXPECT_EQ(IsOnlineDevice(address.c_str(), communityKey, &online), SCOUTWIN_OK);
    return online;
}

TEST(ConnectedDevices, AHostInCGetsEveryPrinterAndNoOtherAgent) {
    const auto printers = Printer::StartAll({
        {.host = 10, .model = "X7", .name = "R&D <3>", .location = "Büro 서울"},
        {.host = 11, .location = "bell\a and\x1B escape", .status = "0400000000000000"},
        {.host = 12, .isPrinter = false},
    });
    std::vector<wchar_t> text(20000);
    ASSERT_EQ(ListPrintersFromC(text.data(), static_cast<int>(text.size())), SCOUTWIN_OK);

    // A printer with both kinds of address is listed at each.
    const e2e::Element root = e2e::ParseDocument(text.data());
    EXPECT_THAT(root.Each("device", "ipaddress"),
                UnorderedElementsAre("198.18.0.10", "2001:db8::10", "198.18.0.11", "2001:db8::11"));
    EXPECT_EQ(root.name, "devicelist");
    EXPECT_THAT(root.attributes, ElementsAre(testing::Pair("version", "1.0.2")));
    std::set<std::string> summaries;
    for (const e2e::Element& device : root.children) {
        EXPECT_EQ(device.ChildNames(), e2e::DeviceFieldNames());
        summaries.insert(device["macaddress"] + '|' + device["productname"] + '|' + device["hostname"] + '|' +
                         device["location"] + '|' + device["status"] + '|' + device["iotype"]);
    }
    EXPECT_THAT(summaries, UnorderedElementsAre("00005E00530A|Quorvel X7|R&D <3>|Büro 서울|Normal|Network",
                                                "00005E00530B|Quorvel X1|printer11|bell and escape|Error|Network"));
}

// Any host that sees the broadcast can answer it with a report that bears its id, without a community: one that
// refuses us, or one that tells of our clock, which the SNMP library would answer by asking again at once, spending
// the broadcast's tries before printers that answer late, behind a router or as they wake, are heard.
TEST(ConnectedDevices, AReportToTheBroadcastLosesNoPrinterThatAnswersAfterIt) {
    for (const std::string kind : {"unknown_user", "clock"}) {
        SCOPED_TRACE(kind);
        std::vector<lab::PrinterDescription> descriptions = {{.host = 10, .script = "reports " + kind}};
        std::set<std::string> late;
        for (int host = 11; host <= 20; ++host) {
            descriptions.push_back({.host = host, .answerDelayMs = 300});
            late.insert("198.18.0." + std::to_string(host));
        }
        const auto printers = Printer::StartAll(descriptions);
        Block list;
        ASSERT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
        std::set<std::string> listed;
        for (const std::string& address : list.Each("ipaddress")) {
            if (address.starts_with("198.18.")) {
                listed.insert(address);
            }
        }
        EXPECT_EQ(listed, late);
    }
}

// A neighbour that answers the broadcast as a printer from thousands of addresses, and never again, holds the search
// up for no longer than its bound, and the printers that answered before it are listed.
TEST(ConnectedDevices, AFloodOfAnswersEndsTheSearchInTimeWithThePrintersThatCameFirst) {
    constexpr int kFloodAddresses = 2000;
    constexpr DWORD kLongestSearchMs = 30'000;
    constexpr DWORD kLeewayMs = 5'000;  // for the records of the listed printers
    const auto printers =
        Printer::StartAll({{.host = 10},
                           {.host = 11},
                           {.host = 12, .script = "answers_from " + std::to_string(kFloodAddresses) + " 100"}});
    const DWORD start = GetTickCount();
    Block list;
    ASSERT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_LT(GetTickCount() - start, kLongestSearchMs + kLeewayMs);
    EXPECT_THAT(list.Each("ipaddress"), testing::IsSupersetOf({"198.18.0.10", "198.18.0.11"}));
}

// A neighbour whose thousands of addresses also answer discovery's follow-ups, so that each is found as a printer, and
// then let every query of a record time out, holds the search up for no longer than the bounds of discovery and of
// the records. Every device found is listed, and the printers that answered before the flood have full records.
TEST(ConnectedDevices, AFloodThatFallsSilentAfterDiscoveryEndsTheSearchInTimeWithFullRecords) {
    // Their records, 32 at a time, would take three times the bound of the records.
    constexpr int kFloodAddresses = 1500;
    constexpr DWORD kLongestDiscoveryMs = 30'000;
    constexpr DWORD kLongestRecordsMs = 30'000;
    constexpr DWORD kLeewayMs = 5'000;
    const auto printers = Printer::StartAll(
        {{.host = 10},
         {.host = 11},
         {.host = 12, .script = "answers_from_then_silent " + std::to_string(kFloodAddresses) + " 100"}});
    const DWORD start = GetTickCount();
    Block list;
    ASSERT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_LT(GetTickCount() - start, kLongestDiscoveryMs + kLongestRecordsMs + kLeewayMs);

    const e2e::Element root = list.Document();
    std::set<std::string> printersOfTheLab;
    int flood = 0;
    for (const e2e::Element& device : root.children) {
        const std::string& address = device["ipaddress"];
        if (address == "198.18.0.10" || address == "198.18.0.11") {
            printersOfTheLab.insert(address + '|' + device["macaddress"] + '|' + device["status"]);
        } else if (address.starts_with("198.18.")) {
            ++flood;
        }
    }
    EXPECT_THAT(printersOfTheLab,
                UnorderedElementsAre("198.18.0.10|00005E00530A|Normal", "198.18.0.11|00005E00530B|Normal"));
    EXPECT_EQ(flood, kFloodAddresses);
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int time = 0; time < times; ++time) {
        repeated += text;
    }
    return repeated;
}

// Five ordinary printers, 198.18.0.10 to .14, and a neighbour that answers as that many printers from addresses of its
// own, each of whose texts is as long as a datagram holds.
std::vector<Printer> StartPrintersBesideEndlessTexts(size_t agents) {
    std::vector<lab::PrinterDescription> descriptions;
    for (int host = 10; host < 15; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false});
    }
    descriptions.push_back({.host = 20,
                            .hasIPv6 = false,
                            .script = "answers_from_with_long_texts " + std::to_string(agents) + " 100 60000"});
    return Printer::StartAll(descriptions);
}

// How much a silent search grew the process by at its peak; the list it gave is the block's.
size_t SearchGrowth(Block& list) {
    const lab::MemoryPeak peak;
    EXPECT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    return peak.MostGrowth();
}

// A neighbour that answers from a hundred addresses as printers, each of whose texts is as long as a datagram holds,
// takes no more than its bounds: the printers beside it are listed, it is listed with what each text's bound keeps,
// and the search holds a small part of what the texts would take whole. Without the bounds it held 575 MiB here, and
// a host that had less than that got a document of nothing but its declaration.
TEST(ConnectedDevices, PrintersWithEndlessTextsAreListedWithinTheBoundsBesideTheOthers) {
    constexpr size_t kLongTextPrinters = 100;
    constexpr size_t kMostMemory = 96 << 20;  // It holds about 50 MiB, and 575 MiB without the bounds.
    // The neighbour repeats this in every text: 7 bytes, and 4 UTF-16 units, of which the last two are one character.
    // Neither bound is a multiple of 4, so each cut falls before that character, one unit short of the bound.
    const std::string kPattern = "&\u00E9\U0001F5A8";
    const std::string kText = Repeated(kPattern, 63) + "&\u00E9";                                         // 254 units
    const std::string kDeviceId = "MFG:Quorvel;CMD:PCL,EXT;MDL:" + Repeated(kPattern, 1016) + "&\u00E9";  // 4094
    const std::map<std::string, std::string> expected = {
        {"devicename", kText},   {"hostname", kText},         {"modelname", kText},
        {"drivername", kText},   {"printername", kText},      {"location", kText},
        {"userlocation", kText}, {"serialnumber", kText},     {"systemdescription", kText},
        {"ext", kText},          {"systemdevicename", kText}, {"productname", "Quorvel " + kText},
        {"deviceid", kDeviceId}, {"vendor", "Quorvel"},
    };
    const auto printers = StartPrintersBesideEndlessTexts(kLongTextPrinters);
    Block list;
    EXPECT_LT(SearchGrowth(list), kMostMemory);

    std::set<std::string> ordinary;
    std::set<std::string> macs;
    for (const e2e::Element& device : list.Document().children) {
        const std::string& address = device["ipaddress"];
        if (address.starts_with("198.18.0.")) {
            ordinary.insert(address);
            continue;
        }
        SCOPED_TRACE(address);  // One of the neighbour's, from 198.18.3.232 on
        for (const auto& [field, text] : expected) {
            // Without the bounds a text is thousands of characters long, which would fill the log.
            EXPECT_TRUE(device[field] == text) << field << " has " << device[field].size() << " bytes";
        }
        macs.insert(device["macaddress"]);
    }
    EXPECT_THAT(ordinary,
                UnorderedElementsAre("198.18.0.10", "198.18.0.11", "198.18.0.12", "198.18.0.13", "198.18.0.14"));
    // A busy lab may lose an answer or two of a flood, which costs a device its follow-ups.
    EXPECT_GE(macs.size(), kLongTextPrinters * 9 / 10);
}

// As many agents as a broadcast hears, each with texts as long as a datagram holds, cost the search what their bounds
// keep: a text that is cut leaves nothing of its whole length behind. When each cut kept a buffer for the whole text,
// which a description and a record keep for the whole search, they took it to 466 and 470 MiB here; since, to 240 to
// 281 MiB. The search describes what it can in its 30 s, and the list for the host holds 964 of them within its 32 MiB.
TEST(ConnectedDevices, TheMostAgentsWithEndlessTextsCostWhatTheirBoundsKeep) {
    constexpr size_t kAgents = 8192;
    constexpr size_t kMostGrowth = size_t{384} << 20;
    constexpr size_t kFewestListed = 900;
    const auto printers = StartPrintersBesideEndlessTexts(kAgents);
    Block list;
    const size_t growth = SearchGrowth(list);
    size_t ordinary = 0;
    size_t listed = 0;
    for (const std::string& address : list.Each("ipaddress")) {
        ++(address.starts_with("198.18.0.") ? ordinary : listed);
    }
    std::printf("%zu agents took the search to %zu KiB, %zu KiB an agent; %zu of them listed\n", kAgents, growth >> 10,
                (growth / kAgents) >> 10, listed);
    EXPECT_LT(growth, kMostGrowth);
    EXPECT_EQ(ordinary, 5U);
    EXPECT_GE(listed, kFewestListed);
}

std::atomic<bool> g_searching = false;
std::atomic<int> g_servedWhileSearching = 0;
std::atomic<int> g_servedAfterwards = 0;

LRESULT CALLBACK CountSentMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ++(g_searching ? g_servedWhileSearching : g_servedAfterwards);
    return 0;
}

// A message that another thread sends to a window of the thread that searches waits until the call has returned:
// nothing of the host runs inside it, as before the records were made on threads of their own. The printers answer
// late, so that the call waits for those threads.
TEST(ConnectedDevices, AHostsWindowGetsNoSentMessageWhileTheSearchRunsOnItsThread) {
    std::vector<lab::PrinterDescription> descriptions;
    for (int host = 10; host < 18; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false, .answerDelayMs = 50});
    }
    const auto printers = Printer::StartAll(descriptions);
    const WNDCLASSW windowClass = {.lpfnWndProc = CountSentMessages, .lpszClassName = L"SentMessageCounter"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window =
        CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::thread sender([window] {
        while (!g_searching) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        SendMessageW(window, WM_APP, 0, 0);
    });

    Block list;
    g_searching = true;
    EXPECT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    g_searching = false;
    const DWORD start = GetTickCount();
    while (g_servedWhileSearching + g_servedAfterwards == 0 && GetTickCount() - start < 10'000) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);  // Serves what was sent.
        Sleep(1);
    }
    sender.join();
    DestroyWindow(window);
    EXPECT_EQ(g_servedWhileSearching, 0);
    EXPECT_EQ(g_servedAfterwards, 1);
    EXPECT_THAT(list.Each("ipaddress"), testing::SizeIs(descriptions.size()));
}

// A neighbour that floods the broadcast's sockets with datagrams that are no answer, faster than they can be read,
// keeps no time-out from its turn: ten hosts that answer the probe and then fall silent give up their follow-up
// sessions, the printers that wait behind them are served, and the search ends long before its bound.
TEST(ConnectedDevices, AFloodAtTheBroadcastsSocketsLosesNoPrinterAndHoldsTheSearchNoLonger) {
    constexpr DWORD kLongestSearchMs = 10'000;  // without the flood about 2 s; the bound of discovery alone is 30 s
    // It begins once the printers have answered the probe, and outlasts that bound.
    std::vector<lab::PrinterDescription> descriptions = {{.host = 30, .script = "floods 250 40"}};
    for (int host = 31; host <= 40; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false, .script = "silent_after_probe"});
    }
    std::set<std::string> late;
    for (int host = 10; host <= 12; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false, .script = "slow 30"});
        late.insert("198.18.0." + std::to_string(host));
    }
    const auto printers = Printer::StartAll(descriptions);
    const DWORD start = GetTickCount();
    Block list;
    ASSERT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_LT(GetTickCount() - start, kLongestSearchMs);
    const lab::Strings listed = list.Each("ipaddress");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), late);
}

TEST(ConnectedDevices, NoPrinterIsNoErrorAndLeavesNoDocument) {
    const Printer router({.isPrinter = false});
    Block list;
    *list.Variable() = GlobalAlloc(GPTR, 2);
    EXPECT_EQ(GetConnectedNWDevices(list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_TRUE(list.IsNull());
}

TEST(DeviceInformation, APrinterIsFoundByEitherAddressAndByName) {
    const Printer printer({.hostName = "hall.example"});
    Block list;
    const std::pair<std::wstring, std::string> cases[] = {
        {printer.WideAddress(), printer.Address()},
        {printer.WideAddress6(), printer.Address6()},
        {L"hall.example", printer.Address()},
    };
    for (const auto& [asked, reported] : cases) {
        SCOPED_TRACE(testing::Message() << asked);
        ASSERT_EQ(GetDeviceInformation(asked.c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
        ASSERT_THAT(list.Each("ipaddress"), ElementsAre(reported));
        const e2e::Element device = list.Document().Child("device");
        EXPECT_EQ(device["macaddress"], kMacOfHost10);
        EXPECT_EQ(device["status"], "Normal");
        EXPECT_EQ(device["ipv6address"], reported == printer.Address6() ? reported : "");

        EXPECT_EQ(Online(asked), 1);

        ASSERT_EQ(GetMultiDeviceInformation(Ports({asked}).c_str(), nullptr, list.Variable(), nullptr, FALSE), 0);
        EXPECT_THAT(list.Each("ipaddress"), ElementsAre(reported));
    }
}

TEST(DeviceInformation, WhatIsNoPrinterLeavesNoDocument) {
    const Printer router({.isPrinter = false});
    for (const std::wstring& address :
         {router.WideAddress(), std::wstring(L"198.18.0.99"), std::wstring(L"no.example")}) {
        Block list;
        *list.Variable() = GlobalAlloc(GPTR, 2);
        EXPECT_EQ(GetDeviceInformation(address.c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
        EXPECT_TRUE(list.IsNull()) << address;
        EXPECT_EQ(Online(address), 0) << address;
    }
}

// A neighbour that meets the query of its address with a flood of datagrams that are no answer, faster than they can
// be read, holds it no longer than a silent address would.
TEST(DeviceInformation, AFloodAtTheAskingPortHoldsTheQueryNoLongerThanItsTimeOuts) {
    constexpr DWORD kLongestQueryMs = 5'000;  // a silent address takes 0.5 s, and the flood lasts 30 s
    const Printer neighbour({.host = 30, .script = "floods 0 30"});
    const DWORD start = GetTickCount();
    Block list;
    *list.Variable() = GlobalAlloc(GPTR, 2);
    EXPECT_EQ(GetDeviceInformation(neighbour.WideAddress().c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_LT(GetTickCount() - start, kLongestQueryMs);
    EXPECT_TRUE(list.IsNull());
}

TEST(Community, TheKeyNamesAStoredCommunityThatEveryQueryUses) {
    const Printer printer({.community = "private", .hasIPv6 = false});
    const std::wstring address = printer.WideAddress();
    e2e::StoreCommunity(L"Office", L"private");
    const std::function<int(HGLOBAL*)> calls[] = {
        [&](HGLOBAL* list) { return GetConnectedNWDevices(list, L"Office"); },
        [&](HGLOBAL* list) { return GetDeviceInformation(address.c_str(), list, L"Office"); },
        [&](HGLOBAL* list) {
            return GetMultiDeviceInformation(Ports({address}).c_str(), L"App", list, L"Office", FALSE);
        },
    };
    for (const auto& call : calls) {
        // This also puts "public" back into the vendor's stored settings.
        EXPECT_EQ(Online(address, L"private"), 0);
        Block list;
        EXPECT_EQ(call(list.Variable()), SCOUTWIN_OK);
        EXPECT_THAT(list.Each("status"), ElementsAre("Normal"));
    }
    EXPECT_EQ(Online(address, L"Office"), 1);
}

TEST(Community, CallsAtOnceKeepTheirOwnWhetherTheirVendorsDifferOrNot) {
    // Slow answers make the calls overlap.
    const auto printers = Printer::StartAll({{.host = 10, .community = "north", .script = "slow 20"},
                                             {.host = 11, .community = "south", .script = "slow 30"}});
    const auto statusesUnder = [](const std::wstring& vendor, const std::wstring& key, const std::wstring& community,
                                  const std::wstring& address) {
        e2e::StoreCommunity(key, community, vendor);
        const std::wstring options =
            L"<option><vendor>" + vendor + L"</vendor><snmp_community_key>" + key + L"</snmp_community_key></option>";
        for (int round = 0; round < 5; ++round) {
            Block list;
            GetMultiDeviceInformation(Ports({address}).c_str(), options.c_str(), list.Variable(), nullptr, FALSE);
            EXPECT_THAT(list.Text(), testing::HasSubstr(L"<status>Normal<")) << vendor << ' ' << key;
        }
    };
    for (const auto& [vendor, key] : {std::pair(L"Second", L"Key"), std::pair(L"First", L"OtherKey")}) {
        auto north =
            std::async(std::launch::async, statusesUnder, L"First", L"Key", L"north", printers[0].WideAddress());
        statusesUnder(vendor, key, L"south", printers[1].WideAddress());
        north.get();
    }
}

TEST(MultiDeviceInformation, ListsEachPortsAddressOnceAndInOrder) {
    const auto printers = Printer::StartAll({{.host = 10, .hostName = "hall.example"}, {.host = 11}, {.host = 12}});
    const std::wstring ports =
        L"<ports>\n <port>198.18.0.11</port><port/><!--198.18.0.12--><note>198.18.0.12</note>"
        L"<port>198.18.0.10</port><port>hall.example</port><port>2001:db8::10</port>\n</ports>";
    Block list;
    ASSERT_EQ(GetMultiDeviceInformation(ports.c_str(), L"Unsaved", list.Variable(), nullptr, FALSE), SCOUTWIN_OK);
    EXPECT_THAT(list.Each("ipaddress"), ElementsAre("198.18.0.11", "198.18.0.10", "2001:db8::10"));
    EXPECT_FALSE(exists(e2e::SavedListPath(L"Unsaved")));
}

TEST(MultiDeviceInformation, ReplacesTheSavedListOnlyForASoundRequest) {
    const Printer printer;
    const auto file = e2e::SavedListPath(L"Saves");
    Block list;
    const auto save = [&](const std::wstring& ports) {
        return GetMultiDeviceInformation(ports.c_str(), L"Saves", list.Variable(), nullptr, TRUE);
    };
    const auto saved = [&] { return e2e::ReadDocument(file).Each("device", "macaddress"); };

    ASSERT_EQ(save(Ports({printer.WideAddress()})), SCOUTWIN_OK);
    EXPECT_THAT(list.Each("macaddress"), ElementsAre(kMacOfHost10));
    EXPECT_THAT(saved(), ElementsAre(kMacOfHost10));

    for (const wchar_t* malformed : {L"<ports><port>198.18.0.10", L"", L"<devicelist/>"}) {
        EXPECT_EQ(save(malformed), SCOUTWIN_OK);
        EXPECT_TRUE(list.IsNull());
    }
    {
        const auto lock = e2e::LockAgainstOthers(file);
        EXPECT_THAT(save(Ports({})), testing::AnyOf(ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION));
    }
    EXPECT_THAT(saved(), ElementsAre(kMacOfHost10));

    EXPECT_EQ(save(Ports({})), SCOUTWIN_OK);
    EXPECT_TRUE(list.IsNull());
    EXPECT_THAT(saved(), IsEmpty());
}

TEST(SearchExports, AnExceptionBecomesAResultCodeAndLeavesTheCallerAsItWas) {
    const Printer printer;
    std::async(std::launch::async, [&] {
        Block list;
        const HGLOBAL earlier = *list.Variable() = GlobalAlloc(GPTR, 2);
        {
            const auto noParser = e2e::WithoutXmlParser();
            EXPECT_EQ(GetDeviceInformation(printer.WideAddress().c_str(), list.Variable(), nullptr),
                      ERROR_INVALID_DATA);
        }
        EXPECT_EQ(*list.Variable(), earlier);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "the thread was left in an apartment";
        CoUninitialize();
        EXPECT_EQ(GetDeviceInformation(printer.WideAddress().c_str(), list.Variable(), nullptr), SCOUTWIN_OK);
    }).get();
}

TEST(SearchExports, AMissingArgumentChangesNothing) {
    Block list;
    *list.Variable() = GlobalAlloc(GPTR, 2);
    BOOL online = 7;
    const int results[] = {
        GetConnectedNWDevices(nullptr, nullptr),
        GetConnectedUSBDevices(nullptr),
        GetDeviceInformation(nullptr, list.Variable(), nullptr),
        GetDeviceInformation(L"", list.Variable(), nullptr),
        GetDeviceInformation(L"USB001", nullptr, nullptr),
        GetLocalDeviceInformation(L"", nullptr, list.Variable()),
        GetLocalDeviceInformation(L"USB001", nullptr, nullptr),
        GetMultiDeviceInformation(nullptr, L"App", list.Variable(), nullptr, TRUE),
        GetMultiDeviceInformation(L"<ports/>", L"App", nullptr, nullptr, TRUE),
        IsOnlineDevice(L"", nullptr, &online),
        IsOnlineDevice(L"USB001", nullptr, nullptr),
    };
    EXPECT_THAT(results, testing::Each(SCOUTWIN_MISSING_ARGUMENT));
    EXPECT_FALSE(list.IsNull());
    EXPECT_EQ(online, 7);
}

}  // namespace
