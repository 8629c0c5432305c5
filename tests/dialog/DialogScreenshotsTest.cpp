// Every mode of the search dialog in four languages, as pictures in build/screenshots, among printers with ordinary
// names. What a picture can't tell by itself is checked here: that every control that the dialog shows lies within it
// and covers no other.
#include <gmock/gmock.h>

#include "dialog/DialogFixture.h"
#include "lab/Printer.h"
#include "platform/window/DeviceContext.h"

namespace dialog {
namespace {

using lab::Printer;

struct Language {
    LANGID id;
    const char* name;
};

// Where the profile modes' search part begins.
constexpr int kProfileTabStripTop = 208;

constexpr Language kLanguages[] = {{1033, "en"}, {1031, "de"}, {1042, "ko"}, {1037, "he"}};

// The devices that the host knows, for the modes that list them, with the column texts of the mode.
std::wstring HostDevice(int mode, int host, const std::wstring& model, const std::wstring& location) {
    const std::wstring number = std::to_wstring(host);
    const std::wstring address = L"198.18.0." + number;
    wchar_t mac[13] = {};
    swprintf(mac, std::size(mac), L"00005E0053%02X", host);
    return L"<device><devicename>printer" + number + L"</devicename><modelname>" + model +
           L"</modelname><productname>Quorvel " + model + L"</productname><location>" + location +
           L"</location><ipaddress>" + address + L"</ipaddress><macaddress>" + mac + L"</macaddress><userlocation>" +
           location + L"</userlocation><iotype>Network</iotype><column1>Quorvel " + model + L"</column1>" +
           (mode == 3 || mode == 4 ? L"<column2>" + address + L"</column2><column3>" + location +
                                         L"</column3><column4>Standard</column4><column5>None</column5>"
                                   : L"<column2>printer" + number + L"</column2><column3>" + address +
                                         L"</column3><column4>" + location + L"</column4>") +
           L"</device>";
}

std::wstring Options(int mode) {
    return L"<option><dialogmode>" + std::to_wstring(mode) + L"</dialogmode><appname>Pictures</appname><devicelist>" +
           (mode == 1 ? L""
                      : HostDevice(mode, 10, L"LaserLine 410", L"Ground floor") +
                            HostDevice(mode, 12, L"LaserLine 250", L"Loading bay")) +
           L"</devicelist><properties>1</properties></option>";
}

constexpr int kNoTabs = -1;

struct Shot {
    int mode;
    const char* name;
    int stripTop;
    // What the user does before the picture is taken.
    std::function<void(const SearchDialog&)> act;
};

const Shot kShots[] = {
    {1, "mode1", 0,
     [](const SearchDialog& dialog) {
         dialog.ClickRow(0);
         dialog.ClickRow(2);
     }},
    {1, "mode1-address", 0, [](const SearchDialog& dialog) { dialog.ClickTab(1); }},
    {1, "mode1-range", 0, [](const SearchDialog& dialog) { dialog.ClickTab(2); }},
    {2, "mode2", kNoTabs, [](const SearchDialog&) {}},
    {3, "mode3", kNoTabs, [](const SearchDialog&) {}},
    {3, "mode3-advanced", kProfileTabStripTop, [](const SearchDialog& dialog) { dialog.Click(IDC_ADVANCE); }},
    {4, "mode4-address", kProfileTabStripTop,
     [](const SearchDialog& dialog) {
         dialog.Click(IDC_ADVANCE);
         dialog.ClickTab(1, kProfileTabStripTop);
     }},
    {4, "mode4-range", kProfileTabStripTop,
     [](const SearchDialog& dialog) {
         dialog.Click(IDC_ADVANCE);
         dialog.ClickTab(2, kProfileTabStripTop);
     }},
    {5, "mode5", kNoTabs, [](const SearchDialog& dialog) { dialog.ClickRow(0); }},
};

std::string NameOf(HWND control) {
    return std::to_string(GetDlgCtrlID(control));
}

// Each visible control's place in the dialog's client area.
std::vector<std::pair<HWND, RECT>> VisibleControls(HWND dialog) {
    std::vector<std::pair<HWND, RECT>> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) {
            RECT rect = driver::ScreenRectOf(child);
            MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
            // A mirrored window maps the corners the other way round.
            if (rect.left > rect.right) {
                std::swap(rect.left, rect.right);
            }
            controls.emplace_back(child, rect);
        }
    }
    return controls;
}

void ExpectTidy(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    const auto controls = VisibleControls(dialog);
    for (auto first = controls.begin(); first != controls.end(); ++first) {
        const auto& [control, rect] = *first;
        // The profile modes keep the controls of their search part below their small window.
        RECT inside{};
        EXPECT_TRUE(!IntersectRect(&inside, &rect, &client) || EqualRect(&inside, &rect))
            << "control " << NameOf(control) << " lies partly outside";
        for (auto second = first + 1; second != controls.end(); ++second) {
            RECT common{};
            EXPECT_FALSE(IntersectRect(&common, &rect, &second->second))
                << "controls " << NameOf(control) << " and " << NameOf(second->first) << " overlap";
        }
    }
}

// The hint that the dialog draws below the tabs stands on the row of the tab's controls, and ends before them.
void ExpectHintBesideItsControls(HWND dialog, int stripTop) {
    constexpr int kBelowStrip = 54;
    // The selection count takes the last rows above the list.
    constexpr int kCountHeight = 26;
    constexpr int kMostOffCentre = 6;
    constexpr COLORREF kPanelColor = RGB(237, 237, 237);

    RECT client{};
    GetClientRect(dialog, &client);
    const auto controls = VisibleControls(dialog);
    const auto list = std::find_if(controls.begin(), controls.end(),
                                   [](const auto& control) { return GetDlgCtrlID(control.first) == IDC_DEVICE_LIST; });
    ASSERT_NE(list, controls.end());
    const RECT band{0, stripTop + kBelowStrip, client.right, list->second.top - kCountHeight};
    RECT row{client.right, 0, 0, 0};
    for (const auto& [control, rect] : controls) {
        if (RECT common{}; IntersectRect(&common, &rect, &band)) {
            row = {std::min(row.left, rect.left), rect.top, std::max(row.right, rect.right), rect.bottom};
        }
    }
    ASSERT_LT(row.left, row.right) << "no controls below the tabs";

    driver::Settle(dialog);
    const auto dc = platform::WindowDC::OfClientArea(dialog);
    RECT ink{client.right, client.bottom, 0, 0};
    for (LONG y = band.top; y < band.bottom; ++y) {
        for (LONG x = 0; x < row.left; ++x) {
            if (GetPixel(dc, x, y) != kPanelColor) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    ASSERT_LT(ink.top, ink.bottom) << "no hint";
    EXPECT_LE(std::abs((ink.top + ink.bottom) - (row.top + row.bottom)) / 2, kMostOffCentre)
        << "the hint spans rows " << ink.top << " to " << ink.bottom << ", its controls " << row.top << " to "
        << row.bottom;
    EXPECT_LT(ink.right, row.left);
}

TEST(Screenshots, EveryModeInEachLanguageShowsItsControlsSideBySide) {
    const auto printers = Printer::StartAll({
        {.host = 10, .model = "LaserLine 410", .name = "reception", .location = "Ground floor", .hasIPv6 = false},
        {.host = 11,
         .model = "ColorLine 720 MFP",
         .name = "accounts",
         .location = "Room 2.14",
         .status = "0400000000000000",
         .hasIPv6 = false},
        {.host = 12, .model = "LaserLine 250", .name = "warehouse", .location = "Loading bay", .hasIPv6 = false},
        {.host = 13, .model = "ColorLine 950", .name = "design-studio", .location = "Annex", .hasIPv6 = false},
    });
    for (const Language& language : kLanguages) {
        for (const Shot& shot : kShots) {
            const std::string name = std::string("dialog-") + shot.name + "-" + language.name;
            SCOPED_TRACE(name);
            OpenDialog open(Options(shot.mode), {.language = language.id});
            const SearchDialog dialog;
            shot.act(dialog);
            dialog.WaitForSearch();
            driver::Screenshot(dialog.Handle(), name);
            ExpectTidy(dialog.Handle());
            if (shot.stripTop != kNoTabs) {
                ExpectHintBesideItsControls(dialog.Handle(), shot.stripTop);
            }
        }
    }
}

}  // namespace
}  // namespace dialog
