/*
 * Follows device lists from their markup into the saved printer list and the rows that a dialog
 * would show. The fixture plays the rows itself: AddPrintersToPrinterList calls back into it, and
 * the calls are kept as short texts whose order the tests compare. The session and the saved list
 * live as long as the fixture, so a second load in one test meets what the first one left. Devices
 * that the host names come in separately, through the option document.
 */
#include "devicelist/ListLoading.h"

#include <gmock/gmock.h>

#include "devicelist/HostDevices.h"
#include "e2e/support/Document.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"

namespace devicelist {
namespace {

using search::PrinterInfo;
using testing::ElementsAre;

// Both parts go into the markup unescaped, which lets callers pass whole elements as the second
// one; an address must hold no markup characters.
std::wstring Device(const std::wstring& address, const std::wstring& more = {}) {
    return L"<device><ipaddress>" + address + L"</ipaddress>" + more + L"</device>";
}

// Being the ListRows as well as the fixture, it passes itself as the rows; a test that passes null
// instead loads a list that no dialog shows.
class ListLoading : public testing::Test, public ListRows {
protected:
    // For example "hall select front" for a row that is both selected and put at the top, and
    // plain "hall" for neither.
    void InputDevice(PrinterInfo& record, bool select, bool front) override {
        m_steps.push_back(record.ipaddress + (select ? L" select" : L"") + (front ? L" front" : L""));
    }

    void SelectRemembered(const PrinterInfo* record, bool fromFile) override {
        m_steps.push_back(L"remembered " + (record != nullptr ? record->ipaddress : L"none") +
                          (fromFile ? L" file" : L""));
    }

    // Whatever is passed is put inside the devicelist element, so a selecteddevice may follow the
    // devices.
    bool Load(const std::wstring& devices, ListSource from, ListRows* rows) {
        const DeviceList list = ReadDeviceListText(L"<devicelist>" + devices + L"</devicelist>", m_session.options);
        return AddPrintersToPrinterList(list, from, m_session, m_saved, rows);
    }

    // The document replaces the session's options, so settings that a test makes by hand must come
    // after this call. The ASSERT only leaves this function; the test itself goes on.
    void SetHostDevices(const std::wstring& devices) {
        const std::wstring document =
            L"<option><properties>1</properties><devicelist>" + devices + L"</devicelist></option>";
        ASSERT_TRUE(SetOptionXml(document.c_str(), m_session.options));
    }

    // Takes the member to collect, so one helper gives any text column of the saved list in its
    // order.
    std::vector<std::wstring> Saved(std::wstring PrinterInfo::*field) const {
        std::vector<std::wstring> texts;
        for (const PrinterInfo& record : m_saved) {
            texts.push_back(record.*field);
        }
        return texts;
    }

    Session m_session;
    search::PrinterList m_saved;
    std::vector<std::wstring> m_steps;
};

TEST_F(ListLoading, AddedUsbDevicesGoToTheTopAndTheLastDeviceIsRemembered) {
    m_session.options.dialogMode = DialogMode::Select;
    EXPECT_TRUE(Load(Device(L"USB001") + Device(L"Usbscan0") + Device(L"hall"), ListSource::Text, this));
    // The network device is entered first although it comes last in the markup; the USB ones
    // follow, each at the front. "Usbscan0" counts as USB despite its case. The device remembered
    // is the last of the markup, not the last one entered.
    EXPECT_THAT(m_steps, ElementsAre(L"hall", L"USB001 front", L"Usbscan0 front", L"remembered hall"));
    EXPECT_THAT(Saved(&PrinterInfo::ipaddress), ElementsAre(L"hall", L"USB001", L"Usbscan0"));
    EXPECT_EQ(m_session.selectedAddress, L"hall");
}

TEST_F(ListLoading, TheFilesSelectedDeviceIsMovedToTheTop) {
    // The address differs from the listed one in case only, and must still match it.
    const std::wstring selected = L"<selecteddevice><ipaddress>HALL</ipaddress></selecteddevice>";
    EXPECT_FALSE(Load(Device(L"desk") + Device(L"hall") + selected, ListSource::File, this));
    // The selected device is entered twice, the second time to select it and bring it to the
    // front, yet the saved list below still holds two devices.
    EXPECT_THAT(m_steps, ElementsAre(L"desk", L"hall", L"hall select front", L"remembered hall file"));
    EXPECT_EQ(m_saved.size(), 2u);

    // A list that names no selected device also clears the address that the load before it had
    // set.
    m_steps.clear();
    Load(Device(L"yard"), ListSource::File, this);
    EXPECT_THAT(m_steps, ElementsAre(L"yard"));
    EXPECT_EQ(m_session.selectedAddress, L"");
}

TEST_F(ListLoading, WithoutRowsTheOrderStaysAndTheHostsTextsWin) {
    const std::wstring texts = L"<userlocation>mine</userlocation><comment>old</comment>";
    const std::wstring hostTexts = L"<userlocation>host's</userlocation><comment>new</comment>";
    // USB001 has no MAC address on either side, so the address alone matches it and the host's
    // texts are taken. The two halls share an address but differ in MAC address, AA and BB, so the
    // saved one keeps its own texts.
    SetHostDevices(Device(L"USB001", hostTexts) + Device(L"hall", L"<macaddress>BB</macaddress>" + hostTexts));
    Load(Device(L"USB001", texts) + Device(L"hall", L"<macaddress>AA</macaddress>" + texts), ListSource::File, nullptr);
    EXPECT_THAT(Saved(&PrinterInfo::comment), ElementsAre(L"new", L"old"));
    EXPECT_THAT(Saved(&PrinterInfo::column4), ElementsAre(L"host's", L"mine"));
}

TEST_F(ListLoading, ANetworkDeviceWithoutAMacAddressIsAskedForIt) {
    const lab::Printer printer;
    // Both devices have the printer's address, but only the first is marked as a network device;
    // the second has no type and keeps its empty MAC address.
    Load(Device(printer.WideAddress(), L"<iotype>Network</iotype>") + Device(printer.WideAddress()), ListSource::File,
         nullptr);
    EXPECT_THAT(Saved(&PrinterInfo::macaddress), ElementsAre(L"00005E00530A", L""));

    // Of the host's three devices the one without an address is dropped. The other two are given
    // no type here, yet come back as Network and Local.
    SetHostDevices(Device(printer.WideAddress()) + Device(L"") + Device(L"USB001"));
    m_saved = ReadOptionDeviceList(m_session.options, DeviceFinder(m_session.options));
    EXPECT_THAT(Saved(&PrinterInfo::macaddress), ElementsAre(L"00005E00530A", L""));
    EXPECT_THAT(Saved(&PrinterInfo::iotype), ElementsAre(L"Network", L"Local"));
}

// What the device answers now replaces what was saved of it, but the user's texts are no device's to give.
TEST_F(ListLoading, AHostsDeviceIsRenewedInTheSavedListAndKeepsTheUsersTexts) {
    const lab::Printer printer({.name = "hall"});
    const auto saved = [](const std::string& address, const std::string& user) {
        return "<device><devicename>old name</devicename><iotype>Network</iotype><ipaddress>" + address +
               "</ipaddress><comment>comment " + user + "</comment><userlocation>room " + user +
               "</userlocation></device>";
    };
    const std::wstring app = L"RenewedHostDevice";
    const std::filesystem::path file = e2e::SavedListPath(app);
    // The second device isn't among the host's, so nothing of it may change: it has to keep "old
    // name" while the first takes the printer's present name.
    e2e::WriteBytes(file, "<devicelist>" + saved(printer.Address(), "1") + saved("198.18.0.99", "2") + "</devicelist>");
    // The appname must be the one used for the file's path above, since it decides which saved
    // list the session updates.
    const std::wstring document = L"<option><appname>" + app + L"</appname><devicelist>" +
                                  Device(printer.WideAddress()) + L"</devicelist></option>";
    ASSERT_TRUE(SetOptionXml(document.c_str(), m_session.options));

    // The renewed list is returned and also written to the file; both are checked, since either
    // could be right without the other.
    const SavedList list = UpdateSavedListFromOptionDevices(m_session);
    ASSERT_EQ(list.devices.size(), 2u);
    EXPECT_EQ(list.devices.front().devicename, L"hall");
    const e2e::Element stored = e2e::ReadDocument(file);
    EXPECT_THAT(stored.Each("device", "devicename"), ElementsAre("hall", "old name"));
    EXPECT_THAT(stored.Each("device", "comment"), ElementsAre("comment 1", "comment 2"));
    EXPECT_THAT(stored.Each("device", "userlocation"), ElementsAre("room 1", "room 2"));
}

}  // namespace
}  // namespace devicelist
