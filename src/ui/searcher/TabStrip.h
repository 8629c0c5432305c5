// The three search tabs, which the dialog draws and hit-tests itself.
#pragma once

#include <array>
#include <optional>

#include "ui/searcher/View.h"

namespace ui::searcher {

class TabStrip {
public:
    TabStrip(const Context& context, View& view) : m_context(context), m_view(view) {}

    // Sizes the tabs to their captions, once the window exists.
    void MeasureTabText();
    void DrawTabStrip(HDC dc) const;

    // A tab is chosen by a press and a release on it.
    void OnLButtonDown(POINT point) { m_pressedTab = TabAt(point); }
    void OnLButtonUp(POINT point);
    // False leaves the cursor to the system.
    bool OnSetCursor() const;

private:
    RECT BoundsOf(Tab tab) const;
    // Only one that can be switched to.
    std::optional<Tab> TabAt(POINT point) const;
    void DrawTab(HDC dc, Tab tab) const;

    const Context& m_context;
    View& m_view;
    std::array<int, 3> m_tabTextWidths{};
    std::optional<Tab> m_pressedTab;
};

}  // namespace ui::searcher
