// Every mode of the search dialog in four languages, as pictures in build/screenshots, among printers with ordinary
// names. What a picture can't tell by itself is checked here: which controls each view shows and where, that each lies
// within the dialog and covers no other, where the hints, the captions and the tilde are drawn, the background's bands,
// how the list aligns its texts, and what a search does to its boxes.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "devicelist/Language.h"
#include "dialog/DialogFixture.h"
#include "lab/Printer.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

// After the Windows header.
#include <commctrl.h>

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
    // Whose hint shows, counted from the left.
    int tab;
    // What the user does before the picture is taken.
    std::function<void(const SearchDialog&)> act;
};

const Shot kShots[] = {
    {1, "mode1", 0, 0,
     [](const SearchDialog& dialog) {
         dialog.ClickRow(0);
         dialog.ClickRow(2);
     }},
    {1, "mode1-address", 0, 1,
     [](const SearchDialog& dialog) {
         dialog.ClickTab(1);
         dialog.TypeAddress(L"198.18.0.10");
     }},
    {1, "mode1-range", 0, 2, [](const SearchDialog& dialog) { dialog.ClickTab(2); }},
    {2, "mode2", kNoTabs, 0, [](const SearchDialog&) {}},
    {3, "mode3", kNoTabs, 0, [](const SearchDialog&) {}},
    {3, "mode3-advanced", kProfileTabStripTop, 0, [](const SearchDialog& dialog) { dialog.Click(IDC_ADVANCE); }},
    {4, "mode4-address", kProfileTabStripTop, 1,
     [](const SearchDialog& dialog) {
         dialog.Click(IDC_ADVANCE);
         dialog.ClickTab(1, kProfileTabStripTop);
         dialog.TypeAddress(L"198.18.0.10");
     }},
    {4, "mode4-range", kProfileTabStripTop, 2,
     [](const SearchDialog& dialog) {
         dialog.Click(IDC_ADVANCE);
         dialog.ClickTab(2, kProfileTabStripTop);
     }},
    {5, "mode5", kNoTabs, 0, [](const SearchDialog& dialog) { dialog.ClickRow(0); }},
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

// What the dialog draws in a band of its panel, outside the controls, lies within its area.
void ExpectDrawnWithin(HWND dialog, const RECT& band, const RECT& area, const char* what) {
    constexpr COLORREF kPanelColor = RGB(237, 237, 237);
    RECT client{};
    GetClientRect(dialog, &client);
    const auto controls = VisibleControls(dialog);
    driver::Settle(dialog);
    const auto dc = platform::WindowDC::OfClientArea(dialog);
    RECT ink{client.right, client.bottom, 0, 0};
    for (LONG y = band.top; y < band.bottom; ++y) {
        for (LONG x = band.left; x < band.right; ++x) {
            const POINT point{x, y};
            const bool onControl = std::any_of(controls.begin(), controls.end(),
                                               [&](const auto& control) { return PtInRect(&control.second, point); });
            if (!onControl && GetPixel(dc, x, y) != kPanelColor) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    ASSERT_LT(ink.top, ink.bottom) << "no " << what;
    RECT outside{};
    UnionRect(&outside, &ink, &area);
    EXPECT_TRUE(EqualRect(&outside, &area))
        << "the " << what << " spans " << ink.left << ", " << ink.top << " to " << ink.right << ", " << ink.bottom;
}

// The hint of the current tab has its own area, which begins above the end of the strip, and the count line its own
// below it: only what lies below the strip is looked at.
void ExpectTextsInTheirAreas(HWND dialog, int stripTop, int tab) {
    constexpr int kBelowStrip = 54;
    constexpr int kCountTop = 120;
    constexpr int kListTop = 145;
    constexpr RECT kHintAreas[] = {{25, 50, 650, 80}, {25, 62, 480, 120}, {25, 78, 350, 110}};
    constexpr RECT kCountArea{25, kCountTop, 225, 143};
    // The modes without tabs have their count line above the list.
    constexpr RECT kCountAboveList{24, 8, 250, 22};
    constexpr int kListTopWithoutTabs = 24;

    RECT client{};
    GetClientRect(dialog, &client);
    if (stripTop == kNoTabs) {
        ExpectDrawnWithin(dialog, {0, 0, client.right, kListTopWithoutTabs}, kCountAboveList, "count line");
        return;
    }
    RECT hint = kHintAreas[tab];
    OffsetRect(&hint, 0, stripTop);
    ExpectDrawnWithin(dialog, {0, stripTop + kBelowStrip, client.right, stripTop + kCountTop}, hint, "hint");
    RECT count = kCountArea;
    OffsetRect(&count, 0, stripTop);
    ExpectDrawnWithin(dialog, {0, stripTop + kCountTop, client.right, stripTop + kListTop}, count, "count line");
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
            if (shot.mode == 2 || shot.stripTop != kNoTabs) {
                ExpectTextsInTheirAreas(dialog.Handle(), shot.stripTop, shot.tab);
            }
        }
    }
}

// Where a control stands when it shows, in client pixels of the window, mirrored or not. Those of the search part of
// the profile modes lie below their small window until it is enlarged.
struct Figure {
    int controlId;
    RECT bounds;
    // A few stand elsewhere in a mirrored window.
    std::optional<LONG> mirroredLeft;
};

using platform::Bounds;

const Figure kAddFigures[] = {
    {IDC_DEVICE_LIST, Bounds(16, 145, 764, 424)},
    {IDC_ADDRESS, Bounds(558, 68, 171, 36)},
    {IDC_RANGE_START, Bounds(367, 68, 171, 36)},
    {IDC_RANGE_SEPARATOR, Bounds(548, 73, 10, 31), 539},
    {IDC_RANGE_END, Bounds(558, 68, 171, 36)},
    {IDC_SEARCH_NOW, Bounds(739, 68, 36, 36)},
    {IDC_SEARCH_BY_ADDRESS, Bounds(739, 68, 36, 36)},
    {IDC_SEARCH_BY_RANGE, Bounds(739, 68, 36, 36)},
    {IDC_NOTICE, Bounds(15, 570, 760, 18)},
    {IDC_OPTION, Bounds(16, 600, 130, 36)},
    {IDC_ADD, Bounds(505, 600, 130, 36)},
    {IDC_CANCEL, Bounds(650, 600, 130, 36)},
};
// Its columns are wider than the list, which leaves room for a scroll bar.
const Figure kDeleteFigures[] = {
    {IDC_DEVICE_LIST, Bounds(24, 24, 659, 320)},
    {IDC_OPTION, Bounds(24, 381, 110, 27)},
    {IDC_SEL_DELETE, Bounds(515, 381, 82, 27)},
    {IDC_CANCEL, Bounds(602, 381, 82, 27)},
};
const Figure kProfileFigures[] = {
    {IDC_INIT_PROFILE, Bounds(24, 18, 338, 22)},
    {IDC_INIT_PROFILE_TEXT, Bounds(41, 49, 314, 40)},
    {IDC_UPDATE_PROFILE, Bounds(24, 90, 338, 22)},
    {IDC_UPDATE_PROFILE_TEXT, Bounds(41, 121, 314, 40)},
    {IDC_ADVANCE, Bounds(24, 174, 82, 27)},
    {IDC_SAVE_PROFILE, Bounds(193, 174, 82, 27)},
    {IDC_CANCEL_PROFILE, Bounds(280, 174, 82, 27)},
    {IDC_DEVICE_LIST, Bounds(24, 416, 667, 217)},
    {IDC_ADDRESS, Bounds(354, 336, 171, 36)},
    {IDC_RANGE_START, Bounds(294, 336, 150, 20)},
    {IDC_RANGE_SEPARATOR, Bounds(447, 339, 10, 20), 445},
    {IDC_RANGE_END, Bounds(459, 336, 150, 20)},
    {IDC_SEARCH_NOW, Bounds(609, 336, 82, 27)},
    {IDC_SEARCH_BY_ADDRESS, Bounds(609, 336, 82, 27)},
    {IDC_SEARCH_BY_RANGE, Bounds(609, 336, 82, 27)},
    {IDC_OPTION, Bounds(16, 677, 130, 36)},
    {IDC_LOGIN, Bounds(179, 682, 82, 27)},
    {IDC_SAVE, Bounds(522, 682, 82, 27)},
    {IDC_CANCEL, Bounds(609, 682, 82, 27)},
};
// The status line is the one that shows while nothing is being refreshed.
const Figure kSelectFigures[] = {
    {IDC_DEVICE_LIST, Bounds(16, 76, 764, 481)}, {IDC_SEL_INFO, {24, 14, 400, 62}},
    {IDC_SEL_REFRESH, Bounds(410, 21, 110, 36)}, {IDC_SEL_ADD, Bounds(540, 21, 110, 36)},
    {IDC_SEL_DELETE, Bounds(670, 21, 110, 36)},  {IDC_PROPERTIES, Bounds(16, 582, 130, 36)},
    {IDC_SEL_OK, Bounds(500, 582, 130, 36)},     {IDC_CANCEL, Bounds(650, 582, 130, 36)},
};

std::span<const Figure> FiguresOf(int mode) {
    switch (mode) {
        case 1:
            return kAddFigures;
        case 2:
            return kDeleteFigures;
        case 3:
        case 4:
            return kProfileFigures;
        default:
            return kSelectFigures;
    }
}

// What lies below the small window of the profile modes, whole, until the window is enlarged.
constexpr int kBelowTheSmallWindow[] = {
    IDC_DEVICE_LIST,
    IDC_OPTION,
    IDC_LOGIN,
    IDC_SAVE,
    IDC_CANCEL,
    IDC_SEARCH_NOW,
    IDC_ADDRESS,
    IDC_RANGE_START,
    IDC_RANGE_SEPARATOR,
    IDC_RANGE_END,
    IDC_SEARCH_BY_ADDRESS,
    IDC_SEARCH_BY_RANGE,
};

struct View {
    int mode;
    bool advanced;
    // The tab that is chosen, counted from the left.
    int tab;
};

constexpr View kViews[] = {
    {1, false, 0}, {1, false, 1}, {1, false, 2}, {2, false, 0}, {3, false, 0}, {3, true, 0},  {3, true, 1},
    {3, true, 2},  {4, false, 0}, {4, true, 0},  {4, true, 1},  {4, true, 2},  {5, false, 0},
};

// What each search tab shows of its own, besides what the mode shows with any tab.
const std::vector<int> kTabPanels[] = {
    {IDC_SEARCH_NOW},
    {IDC_SEARCH_BY_ADDRESS, IDC_ADDRESS},
    {IDC_SEARCH_BY_RANGE, IDC_RANGE_START, IDC_RANGE_SEPARATOR, IDC_RANGE_END},
};

// What the enlarged window of the profile modes no longer shows: the button that enlarged it stands for them.
constexpr int kHiddenWhenEnlarged[] = {IDC_SAVE_PROFILE, IDC_CANCEL_PROFILE};

// Every control that has a place in the view's mode, of the panels only the tab's.
std::vector<int> ShownIn(const View& view) {
    std::vector<int> shown;
    for (const Figure& figure : FiguresOf(view.mode)) {
        const bool ofAPanel = std::ranges::any_of(kTabPanels, [&](const std::vector<int>& panel) {
            return std::ranges::count(panel, figure.controlId) != 0;
        });
        const bool hidden = view.advanced && std::ranges::count(kHiddenWhenEnlarged, figure.controlId) != 0;
        if (!hidden && (!ofAPanel || std::ranges::count(kTabPanels[view.tab], figure.controlId) != 0)) {
            shown.push_back(figure.controlId);
        }
    }
    return shown;
}

// The profile modes' own buttons are plain ones; the others have faces. All have the font of the address box.
constexpr int kPlainButtons[] = {IDC_ADVANCE, IDC_SAVE_PROFILE, IDC_CANCEL_PROFILE, IDC_LOGIN, IDC_SAVE};
constexpr int kPictureButtons[] = {IDC_SEARCH_NOW, IDC_SEARCH_BY_ADDRESS, IDC_SEARCH_BY_RANGE};

LONG FontHeight(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

void ExpectButtonLook(HWND dialog, HWND button) {
    const int id = GetDlgCtrlID(button);
    const LONG style = GetWindowLongW(button, GWL_STYLE);
    if ((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON || std::ranges::count(kPictureButtons, id) != 0) {
        return;
    }
    const bool plain = std::ranges::count(kPlainButtons, id) != 0;
    EXPECT_EQ((style & BS_TYPEMASK) == BS_OWNERDRAW, !plain) << "button " << id;
    EXPECT_EQ(FontHeight(button), FontHeight(driver::Control(dialog, IDC_ADDRESS))) << "button " << id;
}

// Each view shows exactly the controls that it has places for, and no two of them are meant to overlap: not even a
// static lies behind another control.
TEST(Layout, EachControlStandsInItsPlaceInsideTheWindowAndClearOfTheOthers) {
    const auto printers = Printer::StartAll({
        {.host = 10, .model = "LaserLine 410", .name = "reception", .location = "Ground floor", .hasIPv6 = false},
        {.host = 12, .model = "LaserLine 250", .name = "warehouse", .location = "Loading bay", .hasIPv6 = false},
    });
    for (const LANGID language : {devicelist::kEnglish, devicelist::kHebrew}) {
        for (const View& view : kViews) {
            SCOPED_TRACE(testing::Message() << "mode " << view.mode << (view.advanced ? " enlarged" : "") << ", tab "
                                            << view.tab << ", language " << language);
            OpenDialog open(Options(view.mode), {.language = language});
            const SearchDialog dialog;
            const bool profile = view.mode == 3 || view.mode == 4;
            if (view.advanced) {
                dialog.Click(IDC_ADVANCE);
            }
            if ((view.mode == 1 || view.advanced) && view.tab != 0) {
                dialog.ClickTab(view.tab, profile ? kProfileTabStripTop : 0);
            }
            if (view.mode == 5) {
                dialog.WaitUntilEnabled(IDC_SEL_REFRESH);
            }
            dialog.WaitForSearch();

            RECT client{};
            GetClientRect(dialog.Handle(), &client);
            const bool mirrored = (GetWindowLongW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
            EXPECT_EQ(mirrored, language == devicelist::kHebrew);
            const auto controls = VisibleControls(dialog.Handle());
            std::vector<int> visible;
            std::ranges::transform(controls, std::back_inserter(visible),
                                   [](const auto& control) { return GetDlgCtrlID(control.first); });
            EXPECT_THAT(visible, testing::UnorderedElementsAreArray(ShownIn(view)));
            for (auto first = controls.begin(); first != controls.end(); ++first) {
                const auto& [control, rect] = *first;
                const int id = GetDlgCtrlID(control);
                const auto figure = std::ranges::find(FiguresOf(view.mode), id, &Figure::controlId);
                if (figure != FiguresOf(view.mode).end()) {
                    RECT expected = figure->bounds;
                    if (mirrored && figure->mirroredLeft) {
                        OffsetRect(&expected, *figure->mirroredLeft - expected.left, 0);
                    }
                    EXPECT_TRUE(EqualRect(&rect, &expected))
                        << "control " << id << " at " << rect.left << ", " << rect.top << ", " << rect.right - rect.left
                        << " x " << rect.bottom - rect.top;
                } else {
                    ADD_FAILURE() << "control " << id << " shows, but has no place in this mode";
                }
                if (wchar_t kind[16] = {};
                    GetClassNameW(control, kind, std::size(kind)) != 0 && std::wstring_view(kind) == L"Button") {
                    ExpectButtonLook(dialog.Handle(), control);
                }
                RECT inside{};
                IntersectRect(&inside, &rect, &client);
                if (profile && !view.advanced && std::ranges::count(kBelowTheSmallWindow, id) != 0) {
                    EXPECT_GE(rect.top, client.bottom) << "control " << id << " shows in the small window";
                } else {
                    EXPECT_TRUE(EqualRect(&inside, &rect)) << "control " << id << " leaves the window";
                }
                for (auto second = first + 1; second != controls.end(); ++second) {
                    RECT common{};
                    EXPECT_FALSE(IntersectRect(&common, &rect, &second->second))
                        << "controls " << id << " and " << GetDlgCtrlID(second->first) << " overlap";
                }
            }
        }
    }
}

// The colours of the dialog's background.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTabLine = RGB(214, 214, 214);
constexpr COLORREF kPanel = RGB(237, 237, 237);
constexpr COLORREF kLightFooter = RGB(247, 247, 247);
constexpr COLORREF kFooterLine = RGB(179, 179, 179);
constexpr COLORREF kFooter = RGB(199, 199, 199);

// How many columns a text's ink takes in this font, drawn where nothing cuts it.
LONG InkWidth(HFONT font, const wchar_t* text) {
    constexpr SIZE kRoom{100, 60};
    const auto screen = platform::WindowDC::OfClientArea(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, kRoom.cx, kRoom.cy);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT room{0, 0, kRoom.cx, kRoom.cy};
    FillRect(dc, &room, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &room, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    LONG left = kRoom.cx;
    LONG right = 0;
    for (LONG y = 0; y < kRoom.cy; ++y) {
        for (LONG x = 0; x < kRoom.cx; ++x) {
            if (GetPixel(dc, x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return right - left;
}

// The add mode's "~" is centred in a cell 20 pixels wide at 543, or 534 in a mirrored window, which would reach under a
// box. It stands where that cell would centre it, wholly between the boxes and without being cut.
TEST(Layout, TheTildeBetweenTheRangeBoxesStandsInTheMiddleOfItsWiderCell) {
    constexpr LONG kGapLeft = 538;
    constexpr LONG kGapRight = 558;
    constexpr LONG kRowTop = 68;
    constexpr LONG kRowBottom = 104;
    for (const auto& [language, middle] : {std::pair(devicelist::kEnglish, 553), std::pair(devicelist::kHebrew, 544)}) {
        SCOPED_TRACE(language);
        OpenDialog open(Options(1), {.language = language});
        const SearchDialog dialog;
        dialog.ClickTab(2);
        const HWND dialogWindow = dialog.Handle();
        const auto controls = VisibleControls(dialogWindow);
        const auto tilde = std::ranges::find(controls, driver::Control(dialogWindow, IDC_RANGE_SEPARATOR),
                                             &std::pair<HWND, RECT>::first);
        ASSERT_NE(tilde, controls.end());
        driver::Settle(dialogWindow);
        const auto dc = platform::WindowDC::OfClientArea(dialogWindow);
        LONG left = kGapRight;
        LONG right = kGapLeft;
        for (LONG y = kRowTop; y < kRowBottom; ++y) {
            for (LONG x = kGapLeft - 10; x < kGapRight + 10; ++x) {
                const POINT point{x, y};
                const bool onBox = std::any_of(controls.begin(), controls.end(), [&](const auto& control) {
                    return control.first != tilde->first && PtInRect(&control.second, point);
                });
                if (!onBox && GetPixel(dc, x, y) != kPanel) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
            }
        }
        ASSERT_LT(left, right) << "no tilde";
        EXPECT_GE(left, kGapLeft);
        EXPECT_LE(right, kGapRight);
        EXPECT_LE(std::abs(left + right - 2 * middle), 2) << "the tilde spans " << left << " to " << right;
        // Not cut by its own cell.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(tilde->first, WM_GETFONT, 0, 0));
        EXPECT_EQ(right - left, InkWidth(font, L"~"));
        dialog.Click(IDC_CANCEL);
        open.Result();
    }
}

// From this row down, as far as the next one.
struct Stripe {
    LONG top;
    COLORREF color;
};

struct Background {
    View view;
    std::vector<Stripe> stripes;
};

// The colours down the right edge of the window, where no control stands and nothing is written.
std::vector<Stripe> StripesDownTheRightEdge(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    driver::Settle(dialog);
    const auto dc = platform::WindowDC::OfClientArea(dialog);
    std::vector<Stripe> stripes;
    for (LONG y = 0; y < client.bottom; ++y) {
        const COLORREF color = GetPixel(dc, client.right - 4, y);
        if (stripes.empty() || stripes.back().color != color) {
            stripes.push_back({y, color});
        }
    }
    return stripes;
}

// The bands of each mode, and the line under the tab strip: no other line crosses the window.
TEST(Background, EachViewHasItsBandsAndNoOtherLine) {
    const auto printers = Printer::StartAll({{.host = 10, .hasIPv6 = false}});
    const Background kBackgrounds[] = {
        {{1, false, 0}, {{0, kWhite}, {53, kTabLine}, {54, kPanel}, {590, kFooterLine}, {591, kFooter}}},
        {{2, false, 0}, {{0, kPanel}, {370, kLightFooter}}},
        {{3, true, 0},
         {{0, kWhite}, {160, kLightFooter}, {208, kWhite}, {261, kTabLine}, {262, kPanel}, {668, kLightFooter}}},
        {{4, true, 0},
         {{0, kWhite}, {160, kLightFooter}, {208, kWhite}, {261, kTabLine}, {262, kPanel}, {668, kLightFooter}}},
        {{5, false, 0}, {{0, kPanel}, {572, kFooterLine}, {573, kFooter}}},
    };
    for (const Background& expected : kBackgrounds) {
        SCOPED_TRACE(testing::Message() << "mode " << expected.view.mode);
        OpenDialog open(Options(expected.view.mode));
        const SearchDialog dialog;
        if (expected.view.advanced) {
            dialog.Click(IDC_ADVANCE);
        }
        if (expected.view.mode == 5) {
            dialog.WaitUntilEnabled(IDC_SEL_REFRESH);
        }
        dialog.WaitForSearch();
        const std::vector<Stripe> stripes = StripesDownTheRightEdge(dialog.Handle());
        EXPECT_EQ(stripes.size(), expected.stripes.size());
        for (size_t stripe = 0; stripe < std::min(stripes.size(), expected.stripes.size()); ++stripe) {
            EXPECT_EQ(stripes[stripe].top, expected.stripes[stripe].top) << "stripe " << stripe;
            EXPECT_EQ(stripes[stripe].color, expected.stripes[stripe].color)
                << "stripe from row " << stripes[stripe].top;
        }
        dialog.Click(IDC_CANCEL);
        open.Result();
    }
}

// Every column has the right-aligned format, and the list draws each text against its column's right margin, which a
// mirrored list has on the left.
TEST(List, DrawsEachTextAgainstTheRightMarginOfItsColumn) {
    constexpr int kCellMargin = 6;
    // What a glyph's bearing and the ellipsis may leave free of ink.
    constexpr int kMostSpace = 4;
    const auto printers = Printer::StartAll({
        {.host = 10, .model = "LaserLine 410", .hasIPv6 = false},
        {.host = 12, .model = "LaserLine 250", .hasIPv6 = false},
    });
    for (const LANGID language : {devicelist::kEnglish, devicelist::kHebrew}) {
        SCOPED_TRACE(language);
        OpenDialog open(Options(2), {.language = language});
        const SearchDialog dialog;
        const HWND list = dialog.List();
        const int columns = Header_GetItemCount(ListView_GetHeader(list));
        ASSERT_EQ(columns, 5);
        for (int column = 1; column < columns; ++column) {
            LVCOLUMNW format{.mask = LVCF_FMT};
            ASSERT_TRUE(ListView_GetColumn(list, column, &format));
            EXPECT_EQ(format.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT) << "column " << column;

            RECT cell{};
            ASSERT_TRUE(ListView_GetSubItemRect(list, 0, column, LVIR_BOUNDS, &cell));
            driver::Settle(list);
            const auto dc = platform::WindowDC::OfClientArea(list);
            const COLORREF background = GetPixel(dc, cell.left + 1, cell.top + 1);
            LONG left = cell.right;
            LONG right = cell.left;
            for (LONG y = cell.top + 2; y < cell.bottom - 2; ++y) {
                for (LONG x = cell.left + 1; x < cell.right - 1; ++x) {
                    if (GetPixel(dc, x, y) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                    }
                }
            }
            ASSERT_LT(left, right) << "column " << column << " shows no text";
            EXPECT_GE(right, cell.right - kCellMargin - kMostSpace) << "column " << column;
            EXPECT_GT(left, cell.left + kCellMargin + kMostSpace) << "column " << column;
        }
    }
}

// When a search ends, the last column of the add mode has its first width again, the rows have no ticks and the list
// view has its own boxes back, which Space toggles.
TEST(List, ASearchGivesBackTheLastColumnsWidthAndTheBoxes) {
    constexpr int kLastColumn = 4;
    constexpr int kNarrow = 60;
    const auto printers = Printer::StartAll({
        {.host = 10, .model = "LaserLine 410", .hasIPv6 = false},
        {.host = 12, .model = "LaserLine 250", .hasIPv6 = false},
    });
    for (const int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        OpenDialog open(Options(mode));
        const SearchDialog dialog;
        const HWND list = dialog.List();
        if (mode == 3) {
            dialog.Click(IDC_ADVANCE);
        }
        const int firstWidth = ListView_GetColumnWidth(list, kLastColumn);
        ASSERT_NE(firstWidth, kNarrow);
        ASSERT_TRUE(ListView_SetColumnWidth(list, kLastColumn, kNarrow));
        dialog.Click(IDC_SEARCH_NOW);
        dialog.WaitForSearch();
        ASSERT_EQ(dialog.RowCount(), 2);

        EXPECT_EQ(ListView_GetColumnWidth(list, kLastColumn), mode == 1 ? firstWidth : kNarrow);
        EXPECT_NE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES, 0u);
        for (const Row& row : dialog.Rows()) {
            EXPECT_FALSE(row.checked) << row.columns.front();
        }
        if (mode == 1) {
            // The click ticks the row, and Space takes the tick off.
            dialog.ClickRow(1);
            ASSERT_TRUE(dialog.IsChecked(1));
            driver::Press({VK_SPACE});
            driver::Settle(dialog.Handle());
            EXPECT_FALSE(dialog.IsChecked(1));
        }
    }
}

// Search Now lists its devices without the list view's own boxes, and a range search with them. Either ends with the
// boxes and no row ticked or selected; a range search lists rows as it goes, and not even one that the user clicked
// while it ran stays so.
TEST(List, ASearchRunsWithTheBoxesOfItsTabAndEndsWithNoRowTickedOrSelected) {
    // The slow one keeps a range search running after the other is listed.
    const auto printers = Printer::StartAll({
        {.host = 10, .hasIPv6 = false},
        {.host = 11, .hasIPv6 = false, .script = "slow 700"},
    });
    struct Search {
        int tab;
        int button;
        bool boxes;
    };
    for (const Search& search : {Search{0, IDC_SEARCH_NOW, false}, Search{2, IDC_SEARCH_BY_RANGE, true}}) {
        SCOPED_TRACE(search.tab);
        OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>Boxes</appname></option>");
        const SearchDialog dialog;
        const HWND list = dialog.List();
        if (search.tab != 0) {
            dialog.ClickTab(search.tab);
            dialog.TypeRange(L"198.18.0.10", L"198.18.0.11");
        }
        dialog.Click(search.button);
        ASSERT_TRUE(lab::Eventually([&] { return !dialog.IsEnabled(IDC_CANCEL); }));
        EXPECT_EQ((ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES) != 0, search.boxes);
        ASSERT_FALSE(dialog.IsEnabled(IDC_CANCEL)) << "the search ended before its boxes were seen";
        if (search.tab != 0) {
            ASSERT_TRUE(lab::Eventually([&] { return dialog.RowCount() > 0 || dialog.IsEnabled(IDC_CANCEL); }));
            dialog.ClickRow(0);
            ASSERT_FALSE(dialog.IsEnabled(IDC_CANCEL)) << "the search ended before the click";
            ASSERT_NE(ListView_GetItemState(list, 0, LVIS_SELECTED), 0u) << "the click selected nothing";
            ASSERT_TRUE(dialog.IsChecked(0)) << "the click ticked nothing";
        }

        dialog.WaitForSearch();
        EXPECT_GT(dialog.RowCount(), 0);
        EXPECT_EQ(ListView_GetSelectedCount(list), 0u);
        for (const Row& row : dialog.Rows()) {
            EXPECT_FALSE(row.checked) << row.columns.front();
        }
        EXPECT_NE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES, 0u);
        dialog.Click(IDC_CANCEL);
        EXPECT_EQ(open.Result(), IDCANCEL);
    }
}

}  // namespace
}  // namespace dialog
