// The refresh as a dialog uses it: result codes, full data, reports to the rows, and stopping.
#include "devicelist/StatusRefresher.h"

#include <gmock/gmock.h>

#include <future>

#include "devicelist/HostMutexes.h"
#include "devicelist/engines/SavedListEngines.h"
#include "lab/Printer.h"
#include "lab/UsbBus.h"
#include "platform/NamedMutex.h"

namespace devicelist {
namespace {

using search::kResultNotChecked;
using search::kResultNotOperating;
using search::kResultOtherDevice;
using search::kResultSameDevice;
using search::PrinterInfo;
using search::PrinterList;
using testing::ElementsAre;

// The "old" texts show whether a refresh renewed a field, while "mine" and "my room" must survive
// it. Without a MAC address the record counts as local, with one as a network device.
PrinterInfo Saved(const std::wstring& address, const std::wstring& mac = {}) {
    return {.devicename = L"old",
            .ipaddress = address,
            .macaddress = mac,
            .iotype = mac.empty() ? search::kIoTypeLocal : search::kIoTypeNetwork,
            .column2 = L"old",
            .resultcode = kResultNotChecked,
            .comment = L"mine",
            .userlocation = L"my room"};
}

PrinterInfo SavedUsb(const lab::UsbDevice& device, const std::wstring& model) {
    PrinterInfo record = Saved(device.PortName());
    record.devicepath = device.DevicePath();
    record.modelname = model;
    return record;
}

PrinterInfo SavedScanner(const std::wstring& port, const std::wstring& name) {
    // The address is what follows the last backslash, so \\.\Usbscan9 gives Usbscan9. Without a
    // backslash, rfind returns npos, adding 1 wraps to 0 and the whole port is kept.
    PrinterInfo record = Saved(port.substr(port.rfind(L'\\') + 1));
    record.port = port;
    record.devicename = name;
    return record;
}

template <typename Value>
std::vector<Value> Each(const PrinterList& records, Value PrinterInfo::*member) {
    std::vector<Value> values;
    for (const PrinterInfo& record : records) {
        values.push_back(record.*member);
    }
    return values;
}

TEST(StatusRefresher, BringsTheRowsUpToDateInWhateverOrderTheyAre) {
    const auto printers = lab::Printer::StartAll({{.host = 10}, {.host = 11}});
    lab::UsbBus bus;
    PrinterList saved = {Saved(L"198.18.0.10", L"00005E00530A"), Saved(L"198.18.0.11", L"00005E0053FF"),
                         SavedUsb(bus.Plug({.serial = L"A"}), L"X1"), SavedUsb(bus.Plug({.serial = L"B"}), L"X9"),
                         Saved(L"USB009")};
    // The rows run opposite to the saved records, so saved record 0 is row 4. An update that went
    // by position instead of by device would hit the wrong row.
    PrinterList rows(saved.rbegin(), saved.rend());
    // The last row is the first saved device. Its selection belongs to the list and must still be
    // there after the update.
    rows.back().selectstate = 1;
    saved.push_back(Saved(L"198.18.0.11", L"00005E00530A"));  // The first device again, at an address it has left
    std::vector<std::optional<int>> updated;
    const auto update = [&](const RefreshedDevice& device) { updated.push_back(UpdateListRowFromSaved(rows, device)); };

    EXPECT_TRUE(StatusRefresher({.properties = true}).SetStatusOfAllPrinters(saved, NetworkCheck::Full, {{}, update}));

    // Five reports for six saved records: the extra record for the first device brings none, so
    // its failure can't overwrite the row that was found.
    EXPECT_THAT(updated, ElementsAre(4, 3, 2, 1, 0));
    rows.reverse();
    // Back in the saved order. Host 11 answers with another MAC address than the saved one, so
    // that record isn't operating. The second USB device is there but its model is X1, not X9,
    // which makes it another device.
    EXPECT_THAT(Each(rows, &PrinterInfo::resultcode),
                ElementsAre(kResultSameDevice, kResultNotOperating, kResultSameDevice, kResultOtherDevice,
                            kResultNotOperating));
    EXPECT_THAT(Each(rows, &PrinterInfo::column2),
                ElementsAre(L"printer10", L"old", L"X1 Series", L"X1 Series", L"old"));
    EXPECT_THAT(Each(rows, &PrinterInfo::comment), testing::Each(L"mine"));
    EXPECT_EQ(rows.front().column4, L"my room");
    EXPECT_EQ(rows.front().selectstate, 1);
    // The record with the right MAC address at the current address wins, and the duplicate at the
    // old address is not matched as well.
    EXPECT_EQ(saved.back().resultcode, kResultNotOperating);
}

TEST(StatusRefresher, AScannerStandsForOneScannerRecordOnly) {
    lab::UsbBus bus;
    const std::wstring port = bus.Plug({.serial = L"A", .scanner = true}).ScannerPort();
    const std::wstring hiddenPort = bus.Plug({.serial = L"B", .scanner = true}).ScannerPort();
    PrinterInfo printer = Saved(L"USB009");
    printer.devicename = L"X1 Series";
    // The first two records bear the name of the plugged model, but one is no scanner and the
    // other names a port that isn't there. Neither may claim the scanner that belongs to the third
    // record.
    PrinterList saved = {printer, SavedScanner(LR"(\\.\Usbscan9)", L"X1 Series"), SavedScanner(port, L"old"),
                         SavedScanner(hiddenPort, L"old")};
    // The filter hides a scanner that is plugged in, so its record must end as not operating, just
    // like one for a missing device.
    const auto filter = [&](const PrinterInfo& record) { return record.port != hiddenPort; };

    EXPECT_TRUE(StatusRefresher({}).SetStatusOfAllPrinters(saved, NetworkCheck::Full, {filter}));

    EXPECT_THAT(Each(saved, &PrinterInfo::resultcode),
                ElementsAre(kResultNotOperating, kResultNotOperating, kResultSameDevice, kResultNotOperating));
    const PrinterInfo& scanner = *std::next(saved.begin(), 2);
    EXPECT_EQ(scanner.listedprintername, L'[' + port + L"]X1 Series");
    EXPECT_EQ(scanner.column1, L"Quorvel X1 Series");
    EXPECT_EQ(scanner.vid, L"0x1209");
    EXPECT_EQ(scanner.iodetail, L"scan");
}

TEST(StatusRefresher, AStopLeavesTheUnsettledRecordsAsTheyWere) {
    const lab::Printer silent({.script = "silent"});
    // Counted before the refresh starts, so that only a request made by the refresh itself
    // satisfies the wait below.
    const size_t requestsAtStart = silent.SnmpRequests().size();
    const PrinterList before = {Saved(silent.WideAddress(), L"00005E00530A"), Saved(L"USB009")};
    PrinterList saved = before;
    std::stop_source stop;
    auto finished = std::async(std::launch::async, [&] {
        // The callback fails the test when called, since a stopped refresh may not report any row.
        return StatusRefresher({}, {}, stop.get_token())
            .SetStatusOfAllPrinters(saved, NetworkCheck::Full, {{}, [](const RefreshedDevice&) { ADD_FAILURE(); }});
    });

    // The stop has to come while the search is under way. Requested earlier, it could end the
    // refresh before any request went out and leave the waiting untested.
    EXPECT_TRUE(lab::Eventually([&] { return silent.SnmpRequests().size() > requestsAtStart; }));
    stop.request_stop();

    // Waits for the thread to end, after which saved can be read without a race. The result is
    // false because the refresh didn't finish.
    EXPECT_FALSE(finished.get());
    EXPECT_EQ(saved, before);
}

TEST(StatusRefresher, AStopEndsTheWaitForAnotherRefresh) {
    const platform::NamedMutexLock held(FindMutexName(), kHostMutexTimeout);
    std::stop_source stop;
    PrinterInfo record = Saved(L"USB009");
    // A Windows mutex belongs to a thread and lets its owner take it again, so the refresh needs a
    // thread of its own to be kept waiting.
    auto refreshed = std::async(std::launch::async,
                                [&] { return StatusRefresher({}, {}, stop.get_token()).RefreshDeviceRecord(record); });

    EXPECT_EQ(refreshed.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    stop.request_stop();

    // The 300 ms above and this wait together must stay below the mutex timeout, or a timeout
    // could pass for an answer to the stop. That holds for timeouts above 1.5 seconds.
    EXPECT_EQ(refreshed.wait_for(kHostMutexTimeout * 0.8), std::future_status::ready);
    EXPECT_FALSE(refreshed.get());
}

TEST(StatusRefresher, GoesOnWhenTheSystemRefusesTheTurnsMutex) {
    const lab::Printer printer({.name = "hall"});
    // Events and mutexes share one namespace, so while this event has the name, no mutex can be
    // made with it. The refresh must then go on without waiting for a turn.
    const platform::Handle squatter(CreateEventW(nullptr, TRUE, FALSE, FindMutexName().c_str()));
    ASSERT_TRUE(squatter);
    PrinterInfo record = Saved(printer.WideAddress(), L"00005E00530A");
    EXPECT_TRUE(StatusRefresher({}).RefreshDeviceRecord(record));
    EXPECT_EQ(record.devicename, L"hall");

    PrinterList records = {Saved(printer.WideAddress(), L"00005E00530A")};
    EXPECT_TRUE(StatusRefresher({}).SetStatusOfAllPrinters(records, NetworkCheck::Full));
    EXPECT_EQ(records.front().resultcode, kResultSameDevice);
    EXPECT_EQ(records.front().devicename, L"hall");
}

// The address may have passed to another printer since the record was saved, and OK renews every record.
TEST(StatusRefresher, RenewsARecordOnlyWithTheDataOfItsOwnDevice) {
    const lab::Printer printer({.name = "hall"});
    const StatusRefresher refresher({});
    // The device's own MAC address, the same in lower case, none at all, and that of another
    // device. The first three accept the printer's data, and the MAC address is then stored in
    // upper case.
    for (const std::wstring mac : {L"00005E00530A", L"00005e00530a", L"", L"00005E0053FF"}) {
        SCOPED_TRACE(mac);
        PrinterInfo record = Saved(printer.WideAddress(), mac);
        // Saved makes a record without a MAC address local, so the type is set here to keep all
        // four cases network devices.
        record.iotype = search::kIoTypeNetwork;
        const bool another = mac == L"00005E0053FF";
        // True even for the other device's MAC address: the refresh ran to its end, and only the
        // unchanged name shows that the data was refused.
        EXPECT_TRUE(refresher.RefreshDeviceRecord(record));
        EXPECT_EQ(record.devicename, another ? L"old" : L"hall");
        EXPECT_EQ(record.macaddress, another ? mac : L"00005E00530A");
        EXPECT_EQ(record.comment, L"mine");
    }
}

TEST(StatusRefresher, TellsANetworkDevicesModelFromAnother) {
    const lab::Printer printer({.deviceId = "MFG:Quorvel;MDL:X1;"});
    const StatusRefresher refresher({}, {L"off", L"changed"});
    PrinterInfo record = Saved(printer.WideAddress());
    record.modelname = L"X1";
    EXPECT_EQ(refresher.CheckDeviceModel(record).code, kResultSameDevice);
    // Models are compared with regard to case, so x1 is a change from X1.
    record.modelname = L"x1";
    EXPECT_EQ(refresher.CheckDeviceModel(record).message, L"changed");
    EXPECT_EQ(refresher.CheckDeviceModel(Saved(L"USB009")).message, L"off");

    // A model counts only when a semicolon closes it. An unclosed one gives an empty text, as does
    // an ID without MDL.
    EXPECT_EQ(ModelFromDeviceId(L"MFG:Quorvel;MDL:X1"), L"");
    EXPECT_EQ(ModelFromDeviceId(L"MFG:Quorvel;"), L"");
}

TEST(SavedSelection, IsFoundAmongTheRowsByItsMacAddress) {
    Session session;
    session.options.appName = L"Selection";
    const PrinterList rows = {Saved(L"198.18.0.10", L"BB"), Saved(L"198.18.0.20", L"AA")};
    EXPECT_EQ(FindSelectedDeviceIndex(session, rows), std::nullopt);

    session.selectedAddress = L"198.18.0.10";
    // The selected address leads to this saved record, and its MAC address AA leads to row 1. Row
    // 0 has the selected address but MAC address BB, so a match by address would wrongly give 0.
    ASSERT_TRUE(session.WriteDeviceListFile({Saved(L"198.18.0.10", L"AA")}));
    EXPECT_EQ(FindSelectedDeviceIndex(session, rows), 1);
}

}  // namespace
}  // namespace devicelist
