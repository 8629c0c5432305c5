#include "devicelist/HostBridge.h"

#include <gmock/gmock.h>

#include "devicelist/HostText.h"
#include "e2e/support/Document.h"

extern "C" HostEventSink* SinkInC(BOOL listsDevices);

namespace devicelist {
namespace {

using search::PrinterInfo;
using testing::ElementsAre;

std::function<BOOL(HGLOBAL, HGLOBAL*)> g_filter;

BOOL CALLBACK Forward(HGLOBAL deviceXml, HGLOBAL* contentXml) {
    return g_filter(deviceXml, contentXml);
}

PrinterInfo Printer(const wchar_t* address = L"10.0.0.1", const wchar_t* mac = L"AA") {
    PrinterInfo record;
    record.iotype = search::IsUsbPortName(address) ? L"Local" : L"Network";
    record.ipaddress = address;
    record.macaddress = mac;
    record.productname = L"Quorvel X1";
    record.devicename = L"name";
    record.location = L"<hall>";
    record.column1 = record.column5 = L"old";
    return record;
}

FilterContext In(DialogMode mode, search::PrinterList presets = {}) {
    return {mode, std::move(presets), L"X9"};
}

std::vector<std::wstring> Columns(const PrinterInfo& record) {
    return {record.column1, record.column2, record.column3, record.column4, record.column5};
}

TEST(HostBridge, WithoutAFilterEachModeGetsItsProposedColumns) {
    HostBridge bridge;
    PrinterInfo record = Printer();
    ASSERT_TRUE(bridge.FilterAndSetContent(record, In(DialogMode::Add)));
    EXPECT_THAT(Columns(record), ElementsAre(L"Quorvel X1", L"name", L"10.0.0.1", L"<hall>", L"old"));
    ASSERT_TRUE(bridge.FilterAndSetContent(record, In(DialogMode::Profile3)));
    EXPECT_THAT(Columns(record), ElementsAre(L"Quorvel X1", L"10.0.0.1", L"<hall>", L"None", L"None"));
}

TEST(HostBridge, TheFilterSeesTheWholeDevice) {
    e2e::Element device;
    g_filter = [&](HGLOBAL deviceXml, HGLOBAL*) {
        device = e2e::ParseDocument(TextOfBlock(deviceXml));
        return FALSE;
    };
    HostBridge bridge({.filter = Forward});
    PrinterInfo record = Printer();

    EXPECT_FALSE(bridge.FilterAndSetContent(record, In(DialogMode::Add)));
    EXPECT_EQ(record, Printer());
    EXPECT_EQ(device.name, "device");
    EXPECT_EQ(device.ChildNames(), e2e::DeviceFieldNames());

    bridge.Filter(record, In(DialogMode::Profile4));
    EXPECT_EQ(device["comparemodelname"], "X9");
}

TEST(HostBridge, OnlyTheColumnsThatTheHostLeavesAreTaken) {
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"<a><b><column2>mine</column2></b><column5/></a>", {L"old", L"mine", L"", L"", L""}},
        {L"<content><column1>cut", Columns(Printer())},
        {nullptr, Columns(Printer())},
    };
    HostBridge bridge({.filter = Forward});
    for (const auto& answer : cases) {
        g_filter = [&](HGLOBAL, HGLOBAL* contentXml) {
            GlobalFree(*contentXml);
            *contentXml = answer.first != nullptr ? MakeTextBlock(answer.first).Release() : nullptr;
            return TRUE;
        };
        PrinterInfo record = Printer();
        EXPECT_TRUE(bridge.FilterAndSetContent(record, {}));
        EXPECT_EQ(Columns(record), answer.second);
    }
}

TEST(HostBridge, TheHostsOwnDevicesAreNotOfferedAgain) {
    const search::PrinterList presets{Printer(L"USB001", L""), Printer(L"10.0.0.1", L"AA"), Printer(L"10.0.0.2", L"")};
    const std::pair<PrinterInfo, bool> cases[] = {
        {Printer(L"USB001", L""), false},    {Printer(L"USB002", L""), true},    {Printer(L"10.0.0.7", L"AA"), false},
        {Printer(L"10.0.0.1", L"BB"), true}, {Printer(L"10.0.0.2", L""), false}, {Printer(L"10.0.0.3", L""), true},
    };
    HostBridge bridge;
    for (const auto& [record, offered] : cases) {
        EXPECT_EQ(bridge.Filter(record, In(DialogMode::Add, presets)), offered) << record.ipaddress;
        EXPECT_TRUE(bridge.Filter(record, In(DialogMode::Select, presets)));
    }
}

TEST(HostBridge, ASinkWrittenInCFitsAllFourSlots) {
    g_filter = [](HGLOBAL, HGLOBAL*) { return TRUE; };
    EXPECT_FALSE(HostBridge({.sink = SinkInC(FALSE), .filter = Forward}).Filter(Printer(), {}));

    HostBridge bridge({.sink = SinkInC(TRUE)});
    EXPECT_TRUE(bridge.Filter(Printer(), {}));
    bridge.Callbacks().sink->InitWindow(GetDesktopWindow());
    bridge.Callbacks().sink->InitWindow(GetDesktopWindow());
    bridge.Callbacks().sink->LayoutWindow(GetDesktopWindow());
    const EventAnswer event = bridge.RaiseHostEvent(L"addbtn.onclick", L"<devicelist/>");
    EXPECT_TRUE(event.handled);
    EXPECT_EQ(event.answer, 12);
    EXPECT_FALSE(bridge.RaiseHostEvent(L"select.event", nullptr).handled);
}

TEST(HostBridge, WithoutASinkAQuestionIsLeftToTheDialog) {
    const EventAnswer event = HostBridge().RaiseHostEvent(L"addbtn.onclick", nullptr);
    EXPECT_FALSE(event.handled);
    EXPECT_EQ(event.answer, IDNO);
}

}  // namespace
}  // namespace devicelist
