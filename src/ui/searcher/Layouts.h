// Where everything is in each dialog mode, as tables. Positions are client pixels; a right-to-left window mirrors them.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "platform/window/Geometry.h"
#include "ui/searcher/Context.h"

namespace ui::searcher {

constexpr COLORREF kPanelColor = RGB(237, 237, 237);
constexpr COLORREF kHintColor = RGB(108, 108, 108);

constexpr int kTabStripHeight = 53;
constexpr int kProgressSize = 36;

// The select mode's status line, alone and beside the animation.
constexpr RECT kIdleStatusLine{24, 14, 400, 62};
constexpr RECT kBusyStatusLine{80, 19, 400, 50};

// What the search part of the profile modes adds to their window.
constexpr SIZE kProfilePanelGrowth{333, 508};

struct Placement {
    int controlId;
    RECT bounds;
    // The controls of the search tabs are shown with their tab.
    bool shown = true;
    // A mirrored window counts from its right edge; a few controls then stand a little apart from their place.
    std::optional<LONG> mirroredLeft;
};

// The background from this row down, as far as no later band covers it.
struct Band {
    int top;
    COLORREF color;
};

struct Column {
    UINT captionId;
    int width;
};

struct Layout {
    SIZE window;
    // Of the top left corner from the middle of the screen: by itself, and once a host's sink has arranged it.
    POINT offset;
    POINT offsetUnderSink;

    std::span<const Placement> controls;
    std::span<const Band> bands;

    int checkColumnWidth;
    std::span<const Column> textColumns;
    RECT list;
    // With room for a horizontal scroll bar.
    RECT scrollingList;

    int tabStripTop;
    // Where each search tab's hint goes, between the strip and the row of the tab's controls.
    std::array<RECT, 3> hints;
    RECT selectionCount;
    RECT progress;
    // Where a search tells how far it is, beside the progress image.
    RECT searchStatus;
};

// The address tab's hint is longer in Spanish.
constexpr LONG kSpanishAddressHintRight = 525;

constexpr bool HasLayout(devicelist::DialogMode mode) {
    return mode >= devicelist::DialogMode::Add && mode <= devicelist::DialogMode::Select;
}

// A mode without a layout of its own draws like DialogMode::Add, and moves and shows nothing.
const Layout& LayoutOf(devicelist::DialogMode mode);

// Moves the window and the controls, and shows those of the mode.
void LayoutForMode(const Context& context);

// The last step of start-up. A sink may change the window's frame, which then grows by what the client area lost.
void LetHostArrange(const Context& context);

// Moves a window, no further down or up than the screen allows.
void MoveOnScreen(platform::Window& window, RECT bounds);

}  // namespace ui::searcher
