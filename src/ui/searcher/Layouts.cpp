#include "ui/searcher/Layouts.h"

#include <algorithm>

#include "platform/window/Drawing.h"
#include "ui/resources/ResourceIds.h"

namespace ui::searcher {
namespace {

using devicelist::DialogMode;
using platform::Bounds;
using platform::kWhite;

constexpr bool kWithItsTab = false;
constexpr int kProfileTop = 208;

constexpr RECT Below(const RECT& rect, int offset) {
    return {rect.left, rect.top + offset, rect.right, rect.bottom + offset};
}

// The hints of the three tabs, the count line, the progress image and the search status, below a strip at `top`.
constexpr std::array<RECT, 3> HintsBelowStrip(int top) {
    return {Below({25, 50, 650, 80}, top), Below({25, 62, 480, 120}, top), Below({25, 78, 350, 110}, top)};
}
constexpr RECT CountBelowStrip(int top) {
    return Below({25, 120, 225, 143}, top);
}
constexpr RECT ProgressBelowStrip(int top) {
    return Bounds(25, top + 65, kProgressSize, kProgressSize);
}
constexpr RECT StatusBelowStrip(int top) {
    return Below({80, 78, 300, 110}, top);
}
// The modes without tabs have their count line above the list.
constexpr RECT kCountAboveList{24, 8, 250, 22};

constexpr int kAddRow = 68;
constexpr int kProfileRow = kProfileTop + 128;
constexpr int kProfileButtonRow = 682;

constexpr COLORREF kTabLineColor = RGB(214, 214, 214);
constexpr COLORREF kFooterLineColor = RGB(179, 179, 179);
constexpr COLORREF kFooterColor = RGB(199, 199, 199);
constexpr COLORREF kLightFooterColor = RGB(247, 247, 247);

constexpr Placement kAddControls[] = {
    {IDC_ADDRESS, Bounds(558, kAddRow, 171, 36), kWithItsTab},
    {IDC_RANGE_START, Bounds(367, kAddRow, 171, 36), kWithItsTab},
    // Its glyph is centred where a cell 20 wide at 543, or 534 mirrored, would centre it. That cell would reach under a
    // box; one as narrow as in the profile modes keeps clear of both.
    {IDC_RANGE_SEPARATOR, Bounds(548, kAddRow + 5, 10, 31), kWithItsTab, 539},
    {IDC_RANGE_END, Bounds(558, kAddRow, 171, 36), kWithItsTab},
    {IDC_SEARCH_NOW, Bounds(739, kAddRow, 36, 36), kWithItsTab},
    {IDC_SEARCH_BY_ADDRESS, Bounds(739, kAddRow, 36, 36), kWithItsTab},
    {IDC_SEARCH_BY_RANGE, Bounds(739, kAddRow, 36, 36), kWithItsTab},
    {IDC_NOTICE, Bounds(15, 570, 760, 18)},
    {IDC_OPTION, Bounds(16, 600, 130, 36)},
    {IDC_ADD, Bounds(505, 600, 130, 36)},
    {IDC_CANCEL, Bounds(650, 600, 130, 36)},
};
constexpr Band kAddBands[] = {
    {0, kWhite}, {53, kTabLineColor}, {54, kPanelColor}, {590, kFooterLineColor}, {591, kFooterColor},
};
constexpr Column kAddColumns[] = {
    {IDS_DEVICE_NAME, 190}, {IDS_HOST_NAME, 150}, {IDS_ADDRESS, 126}, {IDS_LOCATION, 146}};

constexpr Layout kAddLayout{
    .window = {800, 688},
    .offset = {-400, -344},
    .offsetUnderSink = {-380, -315},
    .controls = kAddControls,
    .bands = kAddBands,
    .checkColumnWidth = 80,
    .textColumns = kAddColumns,
    .list = Bounds(16, 145, 764, 424),
    .scrollingList = Bounds(16, 145, 764, 424),
    .tabStripTop = 0,
    .hints = HintsBelowStrip(0),
    .selectionCount = CountBelowStrip(0),
    .progress = ProgressBelowStrip(0),
    .searchStatus = StatusBelowStrip(0),
};

constexpr Placement kDeleteControls[] = {
    {IDC_OPTION, Bounds(24, 381, 110, 27)},
    {IDC_SEL_DELETE, Bounds(515, 381, 82, 27)},
    {IDC_CANCEL, Bounds(602, 381, 82, 27)},
};
constexpr Band kDeleteBands[] = {{0, kPanelColor}, {370, kLightFooterColor}};
constexpr Column kDeleteColumns[] = {
    {IDS_MODEL_NAME, 190}, {IDS_DEVICE_NAME, 150}, {IDS_ADDRESS, 126}, {IDS_LOCATION, 146}};

constexpr Layout kDeleteLayout{
    .window = {709, 446},
    .offset = {-354, -223},
    .offsetUnderSink = {-354, -223},
    .controls = kDeleteControls,
    .bands = kDeleteBands,
    .checkColumnWidth = 80,
    .textColumns = kDeleteColumns,
    .list = Bounds(24, 32, 659, 303),
    .scrollingList = Bounds(24, 24, 659, 320),
    .tabStripTop = 0,
    .hints = {},
    .selectionCount = kCountAboveList,
    .progress = {},
    .searchStatus = {},
};

constexpr Placement kProfileControls[] = {
    {IDC_INIT_PROFILE, Bounds(24, 18, 338, 22)},
    // Two lines high: one does not hold even the English hints.
    {IDC_INIT_PROFILE_TEXT, Bounds(41, 49, 314, 40)},
    {IDC_UPDATE_PROFILE, Bounds(24, 90, 338, 22)},
    {IDC_UPDATE_PROFILE_TEXT, Bounds(41, 121, 314, 40)},
    {IDC_ADVANCE, Bounds(24, 174, 82, 27)},
    {IDC_SAVE_PROFILE, Bounds(193, 174, 82, 27)},
    {IDC_CANCEL_PROFILE, Bounds(280, 174, 82, 27)},
    // As large as in the add mode: below its white band, a lower box would cut the typed address in half.
    {IDC_ADDRESS, Bounds(354, kProfileRow, 171, 36), kWithItsTab},
    {IDC_RANGE_START, Bounds(294, kProfileRow, 150, 20), kWithItsTab},
    {IDC_RANGE_SEPARATOR, Bounds(447, kProfileRow + 3, 10, 20), kWithItsTab, 445},
    {IDC_RANGE_END, Bounds(459, kProfileRow, 150, 20), kWithItsTab},
    // Their faces are smaller than they are, and drawn in their middle.
    {IDC_SEARCH_NOW, Bounds(609, kProfileRow, 82, 27), kWithItsTab},
    {IDC_SEARCH_BY_ADDRESS, Bounds(609, kProfileRow, 82, 27), kWithItsTab},
    {IDC_SEARCH_BY_RANGE, Bounds(609, kProfileRow, 82, 27), kWithItsTab},
    // On the row of the buttons below the list, with the height of its face, which they lack.
    {IDC_OPTION, Bounds(16, kProfileButtonRow - 5, 130, 36)},
    {IDC_LOGIN, Bounds(179, kProfileButtonRow, 82, 27)},
    {IDC_SAVE, Bounds(522, kProfileButtonRow, 82, 27)},
    {IDC_CANCEL, Bounds(609, kProfileButtonRow, 82, 27)},
};
constexpr Band kProfileBands[] = {
    {0, kWhite},
    {160, kLightFooterColor},
    {kProfileTop, kWhite},
    {kProfileTop + 53, kTabLineColor},
    {kProfileTop + 54, kPanelColor},
    {668, kLightFooterColor},
};
constexpr Column kProfileColumns[] = {
    {IDS_DEVICE_NAME, 135},     {IDS_ADDRESS, 135},      {IDS_LOCATION, 105},
    {IDS_DEFAULT_PROFILE, 111}, {IDS_USER_PROFILE, 110},
};

constexpr Layout kProfileLayout{
    .window = {386, 238},
    .offset = {-359, -373},
    .offsetUnderSink = {-359, -373},
    .controls = kProfileControls,
    .bands = kProfileBands,
    .checkColumnWidth = 50,
    .textColumns = kProfileColumns,
    .list = Bounds(24, 416, 667, 217),
    .scrollingList = Bounds(24, 416, 667, 234),
    .tabStripTop = kProfileTop,
    .hints = HintsBelowStrip(kProfileTop),
    .selectionCount = CountBelowStrip(kProfileTop),
    .progress = ProgressBelowStrip(kProfileTop),
    .searchStatus = StatusBelowStrip(kProfileTop),
};

constexpr Placement kSelectControls[] = {
    {IDC_SEL_INFO, kIdleStatusLine},
    {IDC_SEL_REFRESH, Bounds(410, 21, 110, 36)},
    {IDC_SEL_ADD, Bounds(540, 21, 110, 36)},
    {IDC_SEL_DELETE, Bounds(670, 21, 110, 36)},
    {IDC_PROPERTIES, Bounds(16, 582, 130, 36)},
    {IDC_SEL_OK, Bounds(500, 582, 130, 36)},
    {IDC_CANCEL, Bounds(650, 582, 130, 36)},
};
constexpr Band kSelectBands[] = {{0, kPanelColor}, {572, kFooterLineColor}, {573, kFooterColor}};
constexpr Column kSelectColumns[] = {
    {IDS_DEVICE_NAME, 206}, {IDS_HOST_NAME, 140}, {IDS_ADDRESS, 150}, {IDS_LOCATION, 200}};

constexpr Layout kSelectLayout{
    .window = {800, 670},
    .offset = {-400, -235},
    .offsetUnderSink = {-400, -335},
    .controls = kSelectControls,
    .bands = kSelectBands,
    .checkColumnWidth = 68,
    .textColumns = kSelectColumns,
    .list = Bounds(16, 76, 764, 481),
    .scrollingList = Bounds(16, 76, 764, 481),
    .tabStripTop = 0,
    .hints = {},
    .selectionCount = kCountAboveList,
    .progress = Bounds(24, 14, kProgressSize, kProgressSize),
    .searchStatus = {},
};

RECT WindowBounds(SIZE size, POINT offset) {
    const RECT middle = platform::CenteredOnDesktop({0, 0});
    return Bounds(middle.left + offset.x, middle.top + offset.y, size.cx, size.cy);
}

}  // namespace

const Layout& LayoutOf(DialogMode mode) {
    switch (mode) {
        case DialogMode::Delete:
            return kDeleteLayout;
        case DialogMode::Profile3:
        case DialogMode::Profile4:
            return kProfileLayout;
        case DialogMode::Select:
            return kSelectLayout;
        default:
            return kAddLayout;
    }
}

void LayoutForMode(const Context& context) {
    if (!HasLayout(context.Mode())) {
        return;
    }
    const Layout& layout = LayoutOf(context.Mode());
    MoveOnScreen(context.window, WindowBounds(layout.window, layout.offset));
    for (const Placement& placement : layout.controls) {
        platform::Window& control =
            *platform::Window::FromHandle(GetDlgItem(context.window.Handle(), placement.controlId));
        RECT bounds = placement.bounds;
        if (placement.mirroredLeft && context.IsRightToLeft()) {
            OffsetRect(&bounds, *placement.mirroredLeft - bounds.left, 0);
        }
        control.Move(bounds);
        control.Show(placement.shown && (placement.controlId != IDC_PROPERTIES || context.Options().properties));
    }
}

void LetHostArrange(const Context& context) {
    platform::Window& window = context.window;
    if (HostEventSink* const sink = context.Sink()) {
        const int clientHeight = window.ClientRect().bottom;
        sink->InitWindow(window.Handle());
        const int lost = clientHeight - window.ClientRect().bottom;
        const Layout& layout = LayoutOf(context.Mode());
        MoveOnScreen(window, WindowBounds({layout.window.cx, layout.window.cy + lost}, layout.offsetUnderSink));
    } else if (const WindowCallback callback = context.host.Callbacks().window) {
        callback(window.Handle());
    }
}

void MoveOnScreen(platform::Window& window, RECT bounds) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const LONG top =
            std::max(monitor.rcWork.top, std::min(bounds.top, monitor.rcWork.bottom - platform::Height(bounds)));
        OffsetRect(&bounds, 0, top - bounds.top);
    }
    window.Move(bounds);
}

}  // namespace ui::searcher
