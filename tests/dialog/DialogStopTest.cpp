// Stopping, cancelling and closing the dialog at any moment of its background work, among printers that answer late or
// not at all: it comes back at once, and leaves no thread behind.
#include <gmock/gmock.h>

#include <chrono>
#include <map>

#include "Cmn/Common/SNetDeviceInfo.h"
#include "dialog/DialogFixture.h"
#include "lab/Printer.h"
#include "lab/ProcessCounters.h"

namespace dialog {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kPromptly = std::chrono::seconds(3);
// Moments from the start of the work, in milliseconds, at which the user acts.
constexpr int kMoments[] = {0, 20, 60, 150, 400, 900, 1600, 2500};

// Printers that answer, answer late, answer only the search, or have gone.
std::vector<lab::Printer> TroublesomePrinters() {
    std::vector<lab::Printer> printers = lab::Printer::StartAll({
        {.host = 10},
        {.host = 11, .script = "slow 700"},
        {.host = 12, .script = "slow 2000"},
        {.host = 13, .script = "ignores_get"},
        {.host = 14, .script = "silent_after_probe"},
        {.host = 15},
    });
    printers.back().Stop();
    return printers;
}

// As they were saved when they answered, with their MAC addresses.
std::string SavedDevices(const std::vector<lab::Printer>& printers) {
    const auto device = [](const std::string& address, std::string mac) {
        std::erase(mac, ':');
        return "<device><iotype>Network</iotype><ipaddress>" + address + "</ipaddress><macaddress>" + mac +
               "</macaddress></device>";
    };
    std::string devices;
    for (const lab::Printer& printer : printers) {
        devices += device(printer.Address(), printer.Mac());
    }
    // Addresses where nothing answers at all.
    devices += device("198.18.0.200", "00005E0053C8") + device("198.18.0.201", "00005E0053C9");
    return "<devicelist>" + devices + "</devicelist>";
}

// The dialog must be back in the host's hands within the time.
void ExpectClosedPromptly(OpenDialog& open, Clock::time_point since) {
    EXPECT_TRUE(lab::Eventually([&] { return open.run.HasEnded(); }, kPromptly + milliseconds(500)));
    EXPECT_LE(Clock::now() - since, kPromptly);
    open.Result();
}

// Once the process's own pools have started, the dialog leaves no thread behind.
class StoppedDialog : public testing::Test {
protected:
    // A first dialog does its work to the end, so that what the process keeps once started (the framework, and the
    // test's own bookkeeping of traces) is there before the threads are counted.
    void CountThreadsAfterAFirstDialog(const std::wstring& options, int controlId, int enabledWhenIdle) {
        SCOPED_TRACE("a first dialog");
        OpenDialog first(options);
        const SearchDialog dialog(controlId);
        dialog.WaitUntilEnabled(enabledWhenIdle);
        dialog.Click(IDC_CANCEL);
        EXPECT_EQ(first.Result(), IDCANCEL);
        m_threads = lab::CountThreads();
    }

    void ExpectNoThreadLeft() const {
        EXPECT_TRUE(lab::Eventually([&] { return lab::CountThreads() <= m_threads; }, std::chrono::seconds(15)))
            << lab::CountThreads() << " threads, and " << m_threads << " before";
    }

private:
    int m_threads = 0;
};

enum class Way { StopThenCancel, CloseBox, CloseMessage };

// Stops the search with the button that started it and cancels the dialog, or closes it with WM_CLOSE.
void StopAndCancelOrClose(const SearchDialog& dialog, Way way, int searchButton) {
    if (way == Way::CloseMessage) {
        PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
        return;
    }
    dialog.Click(searchButton);
    EXPECT_TRUE(lab::Eventually([&] { return dialog.IsEnabled(IDC_CANCEL); }, kPromptly));
    dialog.Click(IDC_CANCEL);
}

// Back in time, and with no device of the interrupted search.
void ExpectCancelledWithNoDevice(OpenDialog& open, Clock::time_point since) {
    ExpectClosedPromptly(open, since);
    EXPECT_EQ(open.dialogResult, IDCANCEL);
    EXPECT_THAT(open.result.Each("ipaddress"), testing::IsEmpty());
}

// At the earliest moments the work is sure to be running, so that each way meets it at least there.
void ExpectInterruptedWhileBusy(const std::map<Way, int>& busyMoments) {
    for (const auto& [way, count] : busyMoments) {
        EXPECT_GT(count, 0) << "way " << static_cast<int>(way) << " never met the work running";
    }
}

TEST_F(StoppedDialog, SearchNowEndsPromptlyHoweverItIsInterrupted) {
    const std::vector<lab::Printer> printers = TroublesomePrinters();
    const std::wstring options = L"<option><dialogmode>1</dialogmode><appname>" + TestName() + L"</appname></option>";
    CountThreadsAfterAFirstDialog(options, IDC_ADD, IDC_CANCEL);
    std::map<Way, int> busyMoments;
    for (const Way way : {Way::StopThenCancel, Way::CloseMessage}) {
        for (const int moment : kMoments) {
            SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << " at " << moment << " ms");
            OpenDialog open(options);
            const SearchDialog dialog = SearchDialog::AsShown(IDC_ADD);
            Sleep(moment);
            const Clock::time_point since = Clock::now();
            // Cancel can't be pressed while a search runs.
            const bool searching = !dialog.IsEnabled(IDC_CANCEL);
            busyMoments[way] += searching ? 1 : 0;
            if (way == Way::StopThenCancel && !searching) {
                // It has ended by itself: the user starts another, and stops that one.
                dialog.Click(IDC_SEARCH_NOW);
            }
            StopAndCancelOrClose(dialog, way, IDC_SEARCH_NOW);
            ExpectCancelledWithNoDevice(open, since);
        }
    }
    ExpectInterruptedWhileBusy(busyMoments);
    ExpectNoThreadLeft();
}

// A search of an address where nothing answers ends in a notice and a result with that address, but not once the
// dialog has been closed.
TEST_F(StoppedDialog, AnAddressSearchThatIsClosedLeavesTheResultOfTheClose) {
    const lab::Printer silent({.host = 40, .script = "silent"});
    const std::wstring options = L"<option><dialogmode>1</dialogmode><appname>" + TestName() + L"</appname></option>";
    CountThreadsAfterAFirstDialog(options, IDC_ADD, IDC_CANCEL);
    int searching = 0;
    for (const int moment : kMoments) {
        SCOPED_TRACE(testing::Message() << "at " << moment << " ms");
        OpenDialog open(options);
        const SearchDialog dialog(IDC_ADD);
        dialog.ClickTab(1);
        dialog.TypeAddress(silent.WideAddress());
        dialog.Click(IDC_SEARCH_BY_ADDRESS);
        Sleep(moment);
        const Clock::time_point since = Clock::now();
        searching += dialog.IsEnabled(IDC_CANCEL) ? 0 : 1;
        // When the search has ended already, its notice is up, and the user answers it first.
        if (const HWND notice = driver::FindDialog(IDC_POPUP_MESSAGE)) {
            driver::Click(notice, IDC_POPUP_OK);
        }
        PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
        ExpectCancelledWithNoDevice(open, since);
        EXPECT_EQ(driver::FindDialog(IDC_POPUP_MESSAGE), nullptr) << "a notice of the closed dialog";
    }
    EXPECT_GT(searching, 0);
    ExpectNoThreadLeft();
}

// A host may hand a range search one more device, with the plain message 10001. Asking it is part of the search: it
// keeps the window free, and ends with the search, however that is interrupted.
TEST_F(StoppedDialog, ADeviceHandedToARangeSearchEndsWithIt) {
    constexpr UINT kSearchPrinterMessage = 10001;
    // The same device more than once, as a host may do.
    constexpr int kHandedOver = 3;
    // Answers each question just in time, so that asking all takes long, and off the swept link, so that what it is
    // asked comes from the message.
    const lab::Printer slow({.host = 50, .link = 1, .script = "slow 900"});
    QuorvelFramework::Common::Net::SNetDeviceInfo device;
    device.address = slow.WideAddress();
    const std::wstring options = L"<option><dialogmode>1</dialogmode><appname>" + TestName() + L"</appname></option>";
    CountThreadsAfterAFirstDialog(options, IDC_ADD, IDC_CANCEL);
    std::map<Way, int> busyMoments;
    for (const Way way : {Way::StopThenCancel, Way::CloseMessage}) {
        for (const int moment : {0, 150, 900}) {
            SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << " at " << moment << " ms");
            const size_t asked = slow.SnmpRequests().size();
            OpenDialog open(options);
            const SearchDialog dialog(IDC_ADD);
            dialog.ClickTab(2);
            dialog.TypeRange(L"198.18.0.1", L"198.18.3.254");
            dialog.Click(IDC_SEARCH_BY_RANGE);
            ASSERT_TRUE(lab::Eventually([&] { return !dialog.IsEnabled(IDC_CANCEL); }, kPromptly));
            for (int copy = 0; copy < kHandedOver; ++copy) {
                PostMessageW(dialog.Handle(), kSearchPrinterMessage, reinterpret_cast<WPARAM>(&device), 0);
            }
            ASSERT_TRUE(lab::Eventually([&] { return slow.SnmpRequests().size() > asked; }, kPromptly));
            Sleep(moment);
            const Clock::time_point since = Clock::now();
            busyMoments[way] += dialog.IsEnabled(IDC_CANCEL) ? 0 : 1;
            StopAndCancelOrClose(dialog, way, IDC_SEARCH_BY_RANGE);
            ExpectCancelledWithNoDevice(open, since);
        }
    }
    ExpectInterruptedWhileBusy(busyMoments);
    ExpectNoThreadLeft();
}

TEST_F(StoppedDialog, ARefreshOfTheSavedListEndsPromptlyHoweverItIsInterrupted) {
    const std::vector<lab::Printer> printers = TroublesomePrinters();
    const std::wstring app = TestName();
    e2e::WriteBytes(e2e::SavedListPath(app), SavedDevices(printers));
    const std::wstring options = L"<option><dialogmode>5</dialogmode><appname>" + app + L"</appname></option>";
    CountThreadsAfterAFirstDialog(options, IDC_SEL_OK, IDC_SEL_REFRESH);
    std::map<Way, int> busyMoments;
    int round = 0;
    for (const Way way : {Way::StopThenCancel, Way::CloseBox, Way::CloseMessage}) {
        for (const int moment : kMoments) {
            SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << " at " << moment << " ms");
            OpenDialog open(options);
            const SearchDialog dialog = SearchDialog::AsShown(IDC_SEL_OK);
            Sleep(moment);
            const Clock::time_point since = Clock::now();
            // Refresh can't be pressed while a refresh runs.
            const bool refreshing = !dialog.IsEnabled(IDC_SEL_REFRESH);
            busyMoments[way] += refreshing ? 1 : 0;
            if (way == Way::StopThenCancel) {
                // The user may also ask for another refresh first, when the last one has ended.
                if (++round % 2 == 0 && !refreshing) {
                    dialog.Click(IDC_SEL_REFRESH);
                }
                dialog.Click(IDC_CANCEL);
            } else if (way == Way::CloseBox) {
                RECT client{};
                GetClientRect(dialog.Handle(), &client);
                driver::Click(dialog.Handle(), POINT{client.right - 10, -10});
            } else {
                PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
            }
            ExpectClosedPromptly(open, since);
            EXPECT_EQ(open.dialogResult, IDCANCEL);
            EXPECT_EQ(open.result.Each("ipaddress").size(), printers.size() + 2);
        }
    }
    ExpectInterruptedWhileBusy(busyMoments);
    ExpectNoThreadLeft();
}

}  // namespace
}  // namespace dialog
