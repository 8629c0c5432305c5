#include <ws2tcpip.h>

#include <atomic>
#include <future>
#include <thread>

#include "Cmn/SNMPSDK2/SSNMPPdu.h"
#include "lab/ImportRedirection.h"
#include "search/NetworkInfoReader.h"
#include "search/SearchTesting.h"

namespace search {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::SizeIs;
using testing::StartsWith;

const snmp::SSNMPOid kInterfaceColumn{1, 3, 6, 1, 2, 1, 2, 2, 1, 6};

std::string Row(int interface, const std::string& value) {
    return kInterfaceAddresses + '.' + std::to_string(interface) + ' ' + value;
}

TEST(DeviceQueries, ReadEachKindFromItsOwnObject) {
    const std::string maker = "1.3.6.1.4.1.587.11.5.";
    const lab::Printer printer({
        .serial = "seven",
        .status = "06",
        .extDeviceId = "extended",
        .hostName = "queried.example",
        .objects = {maker + "1.12.2.5.0 text other", maker + "11.81.10.1.4.0 text eight",
                    maker + "11.81.10.1.5.0 text nine", maker + "11.81.10.1.6.0 integer -10",
                    kDeviceNameOid + " text Büro", Row(2, "hex 0a0b0c0d0e0f")},
    });
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"MFG:Quorvel;MDL:X1;CMD:PCL;"},
        {2, L"extended"},
        {4, L"other"},
        {5, L"Error"},
        {6, L"Quorvel X1"},
        {7, L"seven"},
        {8, L"eight"},
        {9, L"nine"},
        {11, L"0A0B0C0D0E0F"},
        {12, L"other"},
        {13, L"Büro"},
        {99, L"other"},
    };
    QFWrapper wrapper(kVendor);
    std::wstring text;
    for (const auto& [kind, expected] : cases) {
        EXPECT_TRUE(wrapper.GetNetworkInfo(printer.WideAddress(), text, static_cast<DataKind>(kind))) << kind;
        EXPECT_EQ(text, expected);
    }
    EXPECT_FALSE(wrapper.GetNetworkInfo(printer.WideAddress6(), text, DataKind::Item10));
    EXPECT_EQ(text, L"-10");
    EXPECT_TRUE(NetworkInfoReader(kVendor).GetNetworkInfo(L"queried.example", text, DataKind::SystemDeviceName));
    EXPECT_EQ(text, L"other");
}

TEST(DeviceQueries, KeepTheOldTextWhenNothingIsRead) {
    const lab::Printer printer({.status = "08"});
    QFWrapper wrapper(kVendor);
    std::wstring text = L"old";
    EXPECT_TRUE(wrapper.GetNetworkInfo(printer.WideAddress(), text, DataKind::Status));
    EXPECT_FALSE(wrapper.GetNetworkInfo(printer.WideAddress(), text, DataKind::SystemDeviceName));
    EXPECT_FALSE(wrapper.GetNetworkInfo(L"nowhere.invalid", text, DataKind::Status));
    EXPECT_FALSE(wrapper.GetExtendedDeviceId(text, printer.WideAddress()));
    EXPECT_EQ(text, L"old");

    EXPECT_FALSE(NetworkInfoReader(kVendor).GetNetworkInfo(printer.WideAddress(), text, DataKind::ExtendedDeviceId));
    EXPECT_EQ(text, L"");
}

TEST(DeviceQueries, RefuseAnAnswerAboutAnotherObject) {
    const lab::Printer printer({.extDeviceId = "extended", .script = "always_names 1.3.6.1.2.1.1.1.0"});
    std::wstring text;
    EXPECT_FALSE(QFWrapper(kVendor).GetExtendedDeviceId(text, printer.WideAddress()));
    EXPECT_EQ(text, L"");
}

TEST(DeviceQueries, FallBackOnTheFirstInterface) {
    const lab::Printer printer({.objects = {Row(2, "hex 0102030405060708")}});
    std::wstring text;
    EXPECT_TRUE(QFWrapper(kVendor).GetNetworkInfo(printer.WideAddress(), text, DataKind::PhysicalAddress));
    EXPECT_EQ(text, L"00005E00530A");
}

TEST(DeviceQueries, AskASilentDeviceOnceOrTwice) {
    const lab::Printer printer({.script = "silent"});
    std::wstring text;
    EXPECT_FALSE(QFWrapper(kVendor).GetNetworkInfo(printer.WideAddress(), text, DataKind::Status));
    EXPECT_FALSE(NetworkInfoReader(kVendor).GetNetworkInfo(printer.WideAddress(), text, DataKind::ExtendedDeviceId));
    EXPECT_EQ(QFWrapper(kVendor).GetMacAddress(printer.WideAddress()), L"");
    const std::string extendedId = "v1 public get " + kExtendedIdOid;
    const std::string walk = "v1 public getnext " + kInterfaceAddresses;
    EXPECT_THAT(printer.SnmpRequests(), ElementsAre("v1 public get " + kStatusOid, extendedId, extendedId, walk, walk));
}

TEST(DeviceQueries, KeepTheirOwnRetriesWithinOneConversation) {
    const lab::Printer printer({.script = "ignores_get"});
    PrinterInfo record{.ipaddress = printer.WideAddress(), .deviceid = L"EXT"};
    QFWrapper(kVendor).GetAdditionalInfo(record);
    EXPECT_THAT(printer.SnmpRequests(), testing::Contains("v1 public get " + kExtendedIdOid).Times(2));

    // The status is asked for once each time, also right after a walk that was answered.
    record = {.ipaddress = printer.WideAddress()};
    QFWrapper(kVendor).GetAdditionalInfo(record);
    EXPECT_THAT(printer.SnmpRequests(), testing::Contains("v1 public get " + kStatusOid).Times(2));
}

TEST(DeviceQueries, UseTheirOwnVendorsSettingsSideBySide) {
    const auto printers = lab::Printer::StartAll({{.host = 10, .community = "north", .script = "healthy"},
                                                  {.host = 11, .community = "south", .script = "healthy"}});
    snmp::SSNMPv2cSessionSettings south;
    south.community = L"south";
    StoreSettings(L"North", snmp::SSNMPv1SessionSettings(L"north", 1000, 5));
    StoreSettings(L"South", south);

    const auto askOften = [](const wchar_t* vendor, const lab::Printer& printer) {
        for (int round = 0; round < 10; ++round) {
            EXPECT_THAT(QFWrapper(vendor).GetMacAddress(printer.WideAddress()), SizeIs(12));
        }
    };
    std::thread other(askOften, L"North", std::cref(printers[0]));
    askOften(L"South", printers[1]);
    other.join();
    EXPECT_THAT(printers[0].SnmpRequests(), Each(StartsWith("v1 north ")));
    EXPECT_THAT(printers[1].SnmpRequests(), Each(StartsWith("v2c south ")));
}

TEST(DeviceQueries, GiveUpWhenStopped) {
    const lab::Printer printer({.script = "silent"});
    std::stop_source stop;
    NetworkInfoReader reader(kVendor, stop.get_token());
    auto answer = std::async(std::launch::async, [&] { return reader.GetMacAddress(printer.WideAddress()); });
    ASSERT_TRUE(lab::Eventually([&] { return !printer.SnmpRequests().empty(); }));
    stop.request_stop();
    EXPECT_EQ(answer.get(), L"");

    // Neither the repetition of the first request nor a later query is sent.
    MacProbe probe{.ip = printer.WideAddress()};
    CheckDeviceMacAddress(probe, reader);
    EXPECT_THAT(printer.SnmpRequests(), SizeIs(1));
}

std::atomic<bool> g_isResolving = false;

int WSAAPI ResolveWhenReleased(const char*, const char*, const addrinfo*, addrinfo**) {
    g_isResolving = true;
    lab::Eventually([] { return !g_isResolving; });
    g_isResolving = false;
    return WSAHOST_NOT_FOUND;
}

TEST(DeviceQueries, DoNotWaitForANameServerWhenStopped) {
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(getaddrinfo)>("getaddrinfo", ResolveWhenReleased);
    QFWrapper wrapper(kVendor);
    auto answer = std::async(std::launch::async, [&] { return wrapper.GetMacAddress(L"slow.example"); });
    ASSERT_TRUE(lab::Eventually([] { return g_isResolving.load(); }));
    wrapper.SetCancelled(true);
    EXPECT_EQ(answer.get(), L"");
    EXPECT_TRUE(g_isResolving.exchange(false));
}

TEST(MacAddress, ComesFromInterfaceOneOrTwoOnly) {
    const auto printers = lab::Printer::StartAll({
        {.host = 10, .objects = {Row(1, "text "), Row(2, "hex 0a0b0c0d0e0f")}, .script = "healthy"},
        {.host = 11, .objects = {Row(1, "absent"), Row(3, "hex 0a0b0c0d0e0f")}},
    });
    QFWrapper wrapper(kVendor);
    EXPECT_EQ(wrapper.GetMacAddress(printers[0].WideAddress()), L"0A0B0C0D0E0F");
    EXPECT_EQ(wrapper.GetMacAddress(printers[1].WideAddress()), L"");
}

TEST(MacAddress, TellsWhetherADeviceIsStillTheSame) {
    const lab::Printer printer;
    const std::pair<MacProbe, bool> cases[] = {
        {{printer.WideAddress(), L"00005e00530a"}, true},
        {{printer.WideAddress(), L"00005E00530B", true}, false},
        {{printer.WideAddress(), L""}, true},
        {{L"nowhere.invalid", L""}, false},
    };
    NetworkInfoReader reader(kVendor);
    for (auto [probe, isSame] : cases) {
        CheckDeviceMacAddress(probe, reader);
        EXPECT_EQ(probe.sameDevice, isSame) << probe.ip << ' ' << probe.mac;
    }
}

TEST(Walk, EndsWhereverAnAgentStopsAdvancingInsideTheSubtree) {
    const lab::PrinterDescription agents[] = {
        // The end of the view, an object that never changes, and one that has ".6" where the column has it.
        {.isPrinter = false, .script = "healthy"},
        {.script = "always_names " + kInterfaceAddresses + ".1"},
        {.objects = {"1.3.6.1.2.1.4.2.1.6.1 hex 0a0b0c0d0e0f"}, .script = "healthy"},
    };
    snmp::SSNMPv2cSessionSettings settings;
    settings.community = L"public";
    StoreSettings(L"Version2", settings);
    for (const lab::PrinterDescription& description : agents) {
        const lab::Printer agent(description);
        std::vector<snmp::SSNMPVarBind> rows;
        QFWrapper wrapper(L"Version2");
        SnmpConversation device = wrapper.ConversationWith(agent.WideAddress());
        EXPECT_TRUE(wrapper.WalkSubtree(kInterfaceColumn, rows, device));
        EXPECT_THAT(rows, SizeIs(1)) << description.script;
        EXPECT_THAT(agent.SnmpRequests(), SizeIs(2)) << description.script;
    }
}

TEST(Walk, FailsOnAnErrorAndRemembersIt) {
    const lab::Printer printer({.script = "gen_err"});
    QFWrapper wrapper(kVendor);
    std::vector<snmp::SSNMPVarBind> rows;
    SnmpConversation device = wrapper.ConversationWith(printer.WideAddress());
    EXPECT_FALSE(wrapper.WalkSubtree(kInterfaceColumn, rows, device));
    EXPECT_EQ(wrapper.GetLastErrorStatus(), snmp::SSNMPErrorStatus::GenErr);
}

}  // namespace
}  // namespace search
