#include <gmock/gmock.h>

#include "lab/Lab.h"
#include "platform/window/Geometry.h"
#include "ui/controls/ListDialog.h"

namespace ui::test {
namespace {

using devicelist::DialogMode;
using platform::Bounds;

constexpr COLORREF kAccent = RGB(0, 103, 216);
constexpr COLORREF kCheckedRow = RGB(60, 134, 186);
constexpr COLORREF kMouseOverRow = RGB(75, 168, 232);
constexpr COLORREF kErrorRed = RGB(217, 54, 54);
constexpr COLORREF kWarningAmber = RGB(245, 166, 20);

constexpr DialogMode kModes[] = {DialogMode::Add, DialogMode::Delete, DialogMode::Profile3, DialogMode::Profile4,
                                 DialogMode::Select};

search::PrinterList FiveDevices() {
    return {Device(L"c", L"10.0.0.10"), Device(L"A", L"9.0.0.1"), Device(L"e", L"USB001"), Device(L"b", L"10.0.0.2"),
            Device(L"D", L"10.0.0.2")};
}

// The second has failed and the third is another model; neither has had its login.
search::PrinterList TroubledDevices() {
    search::PrinterList records = {Device(L"Quorvel X1", L"198.18.0.10")};
    for (const int code : {search::kResultNotOperating, search::kResultOtherDevice}) {
        records.push_back(
            Device(L"Quorvel X" + std::to_wstring(code + 1), L"198.18.0.1" + std::to_wstring(code), code));
        records.back().status = code == search::kResultNotOperating ? L"Error" : L"Warning";
        records.back().resultmessage = L"Printer is not operating \r\nCheck printer connection status.";
        records.back().applied = 0;
    }
    records.push_back(Device(L"Quorvel X4 with a very long name", L"USB001"));
    return records;
}

struct Step {
    int row;
    driver::Keys held;
    const wchar_t* checked;
    const wchar_t* current = L"";
};

// Pixels of a colour on a line through the check box and the status icon of a row.
int CountInCheckColumn(const ListDialog& open, int row, COLORREF color) {
    const int top = open.list.RowRect(row)->top;
    return driver::CountPixels(open.list.Handle(), Bounds(0, top + 20, 80, 1), color);
}

COLORREF RowColor(const ListDialog& open, int row) {
    return driver::PixelAt(open.list.Handle(), {600, open.list.RowRect(row)->top + 3});
}

TEST(CheckList, AddModeTogglesRowsAndChecksRanges) {
    const ListDialog open(DialogMode::Add, FiveDevices());
    const Step steps[] = {
        {2, {VK_SHIFT}, L""},  // No anchor yet.
        {1, {}, L"A"},
        {3, {}, L"Ab"},
        {0, {VK_CONTROL}, L"cAb"},
        {2, {VK_SHIFT}, L"cAe"},
        {0, {}, L"Ae"},
        {4, {VK_SHIFT}, L"Ae"},  // Unchecking the anchor removed it.
        {4, {VK_CONTROL, 'A'}, L"cAebD"},
    };
    for (const Step& step : steps) {
        open.ClickRow(step.row, step.held);
        EXPECT_EQ(open.CheckedNames(), step.checked) << "step " << &step - steps;
    }
    EXPECT_NE(RowColor(open, 1), kCheckedRow);
}

TEST(CheckList, SelectModeKeepsTheCurrentRowAmongTheSelected) {
    const ListDialog open(DialogMode::Select, FiveDevices());
    const Step steps[] = {
        {2, {VK_SHIFT}, L"", L""},
        {1, {}, L"A", L"A"},
        {3, {}, L"b", L"b"},
        {1, {VK_SHIFT}, L"Aeb", L"b"},
        {4, {VK_SHIFT}, L"bD", L"b"},
        {0, {VK_CONTROL}, L"cbD", L"c"},
        {0, {VK_CONTROL}, L"bD", L"b"},
        {3, {VK_CONTROL}, L"D", L"D"},
        {4, {VK_CONTROL}, L"", L""},
        {2, {VK_CONTROL, 'A'}, L"cAebD", L"c"},
        {2, {}, L"e", L"e"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(&step - steps);
        open.ClickRow(step.row, step.held);
        EXPECT_EQ(open.CheckedNames(), step.checked);
        EXPECT_EQ(open.NamesOf([&](int row) { return open.list.IsRowSelected(row); }), step.checked);
        EXPECT_EQ(open.NamesOf([&](int row) { return open.list.GetCheckedRows().contains(row); }), step.checked);
        EXPECT_EQ(open.CurrentName(), step.current);
        EXPECT_EQ(RowColor(open, 3) == kCheckedRow, std::wstring(step.checked).find(L'b') != std::wstring::npos);
    }

    // Neither keys nor a click below the rows take the selection from the current row.
    driver::Click(open.list.Handle(), POINT{300, 400});
    for (const int key : {VK_DOWN, VK_UP, VK_HOME}) {
        driver::Press({key});
        EXPECT_THAT(open.list.GetSelectedItems(), testing::ElementsAre(2));
    }
}

TEST(CheckList, TheWholeDrawnBoxTogglesOnceAndTheHeaderChecksAll) {
    for (const DialogMode mode : {DialogMode::Add, DialogMode::Delete, DialogMode::Profile3, DialogMode::Profile4}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ListDialog open(mode, FiveDevices());
        open.ClickBox(0, 11);
        open.ClickBox(1, 17);
        open.ClickBox(3, 29);
        EXPECT_EQ(open.CheckedNames(), L"cAb");
        EXPECT_GT(open.buttonUpdates, 0);
        EXPECT_GT(CountInCheckColumn(open, 1, kAccent), 0);
        EXPECT_EQ(CountInCheckColumn(open, 2, kAccent), 0);

        open.ClickHeader(0);
        EXPECT_EQ(open.CheckedNames(), L"cAebD");
        open.ClickBox(2);
        EXPECT_FALSE(open.list.GetHeader().IsAllChecked());
        open.ClickBox(2);
        EXPECT_TRUE(open.list.GetHeader().IsAllChecked());
        open.ClickHeader(0);
        EXPECT_EQ(open.CheckedNames(), L"");
    }
}

TEST(CheckList, OtherModesSelectWithShiftAndCtrlWithoutChecking) {
    for (const DialogMode mode : {DialogMode::Delete, DialogMode::Profile3}) {
        const ListDialog open(mode, FiveDevices());
        open.ClickRow(1);
        open.ClickRow(3, {VK_CONTROL});
        open.ClickRow(4, {VK_SHIFT});
        EXPECT_THAT(open.list.GetSelectedItems(), testing::ElementsAre(1, 3));
        EXPECT_EQ(open.CheckedNames(), L"");

        driver::MoveMouse(open.list.Handle(), driver::CellCenter(open.list.Handle(), 0, 1));
        EXPECT_EQ(RowColor(open, 0), kMouseOverRow);
        EXPECT_NE(RowColor(open, 4), kMouseOverRow);
    }
}

TEST(CheckList, ADeviceWithoutItsLoginCannotBeChecked) {
    const ListDialog open(DialogMode::Profile3, TroubledDevices());
    open.ClickBox(1);
    EXPECT_EQ(open.CheckedNames(), L"");
    open.ClickHeader(0);
    EXPECT_EQ(open.CheckedNames(), L"Quorvel X1Quorvel X4 with a very long name");
}

TEST(CheckList, SortsByColumnInEveryMode) {
    const std::pair<int, const wchar_t*> clicks[] = {
        {1, L"AbcDe"}, {1, L"eDcbA"},  // Case is ignored.
        {3, L"eADbc"}, {3, L"cDbAe"},  // Addresses by number, after other texts; equal ones keep their order.
        {4, L"cDbAe"}, {4, L"eADbc"},  // The same texts in another column are just texts.
        {1, L"AbcDe"},                 // Another column starts ascending again.
    };
    for (const DialogMode mode : kModes) {
        const ListDialog open(mode, FiveDevices());
        for (const auto& [column, order] : clicks) {
            open.ClickHeader(column);
            EXPECT_EQ(open.Names(), order) << "mode " << static_cast<int>(mode) << ", column " << column;
        }
    }
}

TEST(CheckList, RowStatesFollowTheirDeviceThroughSortsAndEdits) {
    search::PrinterList records = FiveDevices();
    records.front().column5 = L"only c has this";
    ListDialog open(DialogMode::Select, records);
    open.ClickRow(2);
    open.ClickRow(0, {VK_CONTROL});
    open.dialog.Do([&] { open.list.SetHoveredRow(3); });
    const auto expectStates = [&](const wchar_t* names, const wchar_t* checked) {
        EXPECT_EQ(open.Names(), names);
        EXPECT_EQ(open.CheckedNames(), checked);
        EXPECT_EQ(open.NamesOf([&](int row) { return open.list.GetCheckedRows().contains(row); }), checked);
        EXPECT_EQ(open.CurrentName(), L"c");
        EXPECT_EQ(open.NamesOf([&](int row) { return !open.list.CellText(row, 5).empty(); }), L"c");
        EXPECT_EQ(open.NamesOf([&](int row) { return row == open.list.GetHoveredRow(); }), L"b");
    };

    open.ClickHeader(1);
    expectStates(L"AbcDe", L"ce");
    open.ClickHeader(0);
    expectStates(L"AbcDe", L"ce");

    // While a search runs, clicks don't sort, but each new device does.
    open.dialog.Do([&] {
        open.list.EnableSort(false);
        open.list.InsertRecord(0, Device(L"Z", L"10.0.0.9"));
    });
    open.ClickHeader(1);
    expectStates(L"ZAbcDe", L"ce");
    open.dialog.Do([&] { open.list.SortRecords(); });
    expectStates(L"AbcDeZ", L"ce");

    open.dialog.Do([&] {
        for (const int row : {4, 0, -1, 17}) {
            open.list.RemoveRecord(row);
        }
    });
    expectStates(L"bcDZ", L"c");
    open.dialog.Do([&] { open.list.RemoveRecord(1); });
    EXPECT_EQ(open.CurrentName(), L"");
}

TEST(CheckList, ARowWithoutARecordIsIgnored) {
    ListDialog open(DialogMode::Delete, TroubledDevices());
    open.dialog.Do([&] {
        open.list.GetRecordList().resize(1);
        open.list.Redraw();
    });
    open.ClickBox(2);
    open.ClickHeader(1);
    EXPECT_FALSE(open.list.IsRowChecked(2));
}

TEST(CheckList, OnlyTheTextColumnsCanBeResized) {
    ListDialog open(DialogMode::Add, FiveDevices());
    const HWND header = open.list.GetHeader().Handle();
    driver::Drag(header, {79, 14}, {120, 14});
    driver::Drag(header, {209, 14}, {239, 14});
    EXPECT_EQ(open.list.ColumnWidth(0), 80);
    EXPECT_EQ(open.list.ColumnWidth(1), 160);
}

TEST(CheckList, EachModeShowsItsStatusIconsExceptDuringASearch) {
    struct Icons {
        DialogMode mode;
        COLORREF failed;
        COLORREF otherModel;
    };
    for (const Icons& icons :
         {Icons{DialogMode::Add, kErrorRed, kWarningAmber}, Icons{DialogMode::Delete, kErrorRed, kWarningAmber},
          Icons{DialogMode::Profile4, kWarningAmber, kWarningAmber}, Icons{DialogMode::Select, kErrorRed, kErrorRed}}) {
        const std::string name = "list-mode" + std::to_string(static_cast<int>(icons.mode));
        SCOPED_TRACE(name);
        ListDialog open(icons.mode, TroubledDevices());
        EXPECT_EQ(CountInCheckColumn(open, 0, icons.failed), 0);
        EXPECT_GT(CountInCheckColumn(open, 1, icons.failed), 0);
        EXPECT_GT(CountInCheckColumn(open, 2, icons.otherModel), 0);
        open.ClickBox(0);
        open.ClickHeader(3);
        driver::Screenshot(open.dialog.Handle(), name);

        open.dialog.Do([&] {
            open.list.SetSearchRunning(true);
            open.list.Invalidate();
        });
        EXPECT_EQ(CountInCheckColumn(open, 2, icons.failed) + CountInCheckColumn(open, 1, kAccent), 0);
    }
}

// The rows that the list view's scroll range covers: whether it has caught up with its rows.
int ScrolledRows(const CCheckListCtrl& list) {
    SCROLLINFO info{sizeof info, SIF_RANGE};
    return GetScrollInfo(list.Handle(), SB_VERT, &info) ? info.nMax + 1 : 0;
}

// While a search runs the list holds its redraw after a new row, for a moment or until the search ends.
TEST(CheckList, RowsListedDuringASearchShowWithoutWaitingForItsEnd) {
    ListDialog open(DialogMode::Add, {});
    const auto listRows = [&open](int first, int count) {
        for (int host = first; host < first + count; ++host) {
            open.list.InsertRecord(0, Device(std::to_wstring(host), L"10.0.0." + std::to_wstring(host)));
        }
    };
    open.dialog.Do([&] {
        open.list.SetSearchRunning(true);
        listRows(1, 20);
    });
    EXPECT_TRUE(lab::Eventually([&] { return open.dialog.Ask([&] { return ScrolledRows(open.list); }) == 20; },
                                std::chrono::seconds(5)));

    const int shownAtTheEnd = open.dialog.Ask([&] {
        listRows(21, 20);
        open.list.SetSearchRunning(false);
        return ScrolledRows(open.list);
    });
    EXPECT_EQ(shownAtTheEnd, 40);
}

TEST(CheckList, AStatusResultShowsAtOnceOnTheRowOfItsDevice) {
    ListDialog open(DialogMode::Select, FiveDevices());
    open.dialog.Do([&] { open.list.UpdateDeviceIcon(Device(L"renamed", L"9.0.0.1", search::kResultNotOperating)); });
    EXPECT_EQ(CountInCheckColumn(open, 0, kErrorRed), 0);
    EXPECT_GT(CountInCheckColumn(open, 1, kErrorRed), 0);
}

TEST(CheckList, ASortKeepsTheSelectedDeviceInViewAndClicksFindScrolledRows) {
    search::PrinterList records;
    for (int host = 1; host <= 40; ++host) {
        records.push_back(Device(std::to_wstring(host), L"10.0.0." + std::to_wstring(host)));
    }
    const ListDialog open(DialogMode::Select, records);
    open.ClickRow(1);
    open.ClickHeader(3);
    open.ClickHeader(3);
    EXPECT_EQ(RowColor(open, 38), kCheckedRow);
    open.ClickRow(36);
    EXPECT_EQ(open.CurrentName(), L"4");
    EXPECT_EQ(CountInCheckColumn(open, 38, kCheckedRow), 0);
    driver::Screenshot(open.dialog.Handle(), "list-scrolled");
}

TEST(CheckList, IsMirroredRightToLeft) {
    const ListDialog open(DialogMode::Delete, TroubledDevices(), true);
    open.ClickBox(3);
    open.ClickHeader(1);
    EXPECT_EQ(open.CheckedNames(), L"Quorvel X4 with a very long name");
    driver::Screenshot(open.dialog.Handle(), "list-right-to-left");
}

TEST(Balloon, ExplainsAFailedDeviceUntilItIsDismissed) {
    const ListDialog open(DialogMode::Delete, TroubledDevices());
    const HWND list = open.list.Handle();
    const auto showOver = [list](int row) {
        driver::MoveMouse(list, {500, driver::CellCenter(list, row, 0).y});
        lab::Eventually([] { return driver::FindDialog(IDC_BALLOON_TEXT) != nullptr; });
        return driver::FindDialog(IDC_BALLOON_TEXT);
    };

    const HWND balloon = showOver(1);
    ASSERT_NE(balloon, nullptr);
    EXPECT_THAT(driver::TextOf(balloon, IDC_BALLOON_TEXT), testing::StartsWith(L"Printer is not operating"));
    const RECT expected = Bounds(driver::ScreenRectOf(list).left + 24, driver::ScreenRectOf(list).top + 66, 342, 90);
    const RECT actual = driver::ScreenRectOf(balloon);
    EXPECT_TRUE(EqualRect(&actual, &expected));
    EXPECT_EQ(driver::PixelAt(balloon, {28, 43}), kErrorRed);
    EXPECT_EQ(GetForegroundWindow(), open.dialog.Handle());
    driver::Screenshot(open.dialog.Handle(), "list-balloon");

    driver::MoveMouse(balloon, {200, 10});
    EXPECT_TRUE(IsWindowVisible(balloon));
    driver::Click(balloon, IDC_BALLOON_CLOSE);
    EXPECT_FALSE(IsWindowVisible(balloon));

    ASSERT_EQ(showOver(2), balloon);
    driver::MoveMouse(balloon, {200, 78});
    EXPECT_FALSE(IsWindowVisible(balloon));

    ASSERT_EQ(showOver(1), balloon);
    driver::MoveMouse(list, {500, driver::CellCenter(list, 0, 0).y});
    EXPECT_FALSE(IsWindowVisible(balloon));

    // After a click the same row does not bring it back.
    ASSERT_EQ(showOver(1), balloon);
    driver::Click(list, POINT{510, driver::CellCenter(list, 1, 0).y});
    driver::MoveMouse(list, {520, driver::CellCenter(list, 1, 0).y});
    EXPECT_FALSE(lab::Eventually([balloon] { return IsWindowVisible(balloon); }, std::chrono::milliseconds(500)));
}

TEST(CheckList, LeaksNoGuiObjects) {
    const auto useList = [] {
        const ListDialog open(DialogMode::Delete, TroubledDevices());
        open.ClickBox(0);
        open.ClickHeader(2);
    };
    const auto growthOver = [](const std::function<void()>& use) {
        use();
        const int before = driver::CountGuiObjects();
        for (int round = 0; round < 6; ++round) {
            use();
        }
        return driver::CountGuiObjects() - before;
    };
    // Wine's own address control, of which the template has two, loses a font each time.
    const int withoutList = growthOver([] { OpenDialog([](platform::Window&) {}); });
    EXPECT_LE(growthOver(useList), withoutList);
}

}  // namespace
}  // namespace ui::test
