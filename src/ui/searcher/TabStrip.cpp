#include "ui/searcher/TabStrip.h"

#include <algorithm>
#include <utility>

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "ui/controls/Appearance.h"
#include "ui/searcher/Layouts.h"

namespace ui::searcher {
namespace {

constexpr Tab kTabs[] = {Tab::SearchNow, Tab::ByAddress, Tab::ByRange};
constexpr std::array<UINT, 3> kCaptionIds{IDS_AUTOMATIC_SEARCH, IDS_SEARCH_BY_ADDRESS, IDS_SEARCH_BY_RANGE};

constexpr int kFirstTabLeft = 15;
constexpr int kTabPadding = 15;
constexpr int kCaptionSpacing = 40;
constexpr int kKoreanExtraWidth = 20;
// What margins and spacing take of the list's width: the captions may have the rest. When they need more, the last
// one is cut, and shorter still, so that its end stays clear of the strip's edge.
constexpr int kStripOverhead = 90;
constexpr int kCutCaptionClearance = 15;
constexpr int kUnderlineHeight = 4;
// Of a caption, from the top of the strip; it is drawn from its left and top.
constexpr int kCaptionTop = 10;
constexpr int kCaptionBottom = 38;

constexpr COLORREF kCurrentText = RGB(0, 91, 225);
constexpr COLORREF kEnabledText = RGB(51, 51, 51);
constexpr COLORREF kDisabledText = RGB(181, 181, 181);
constexpr COLORREF kUnderline = RGB(0, 74, 184);

}  // namespace

void TabStrip::MeasureTabText() {
    const auto dc = platform::WindowDC::OfClientArea(m_context.window.Handle());
    const int room = LayoutOf(m_context.Mode()).list.right - kStripOverhead;
    for (const Tab tab : kTabs) {
        const std::wstring caption = m_context.LoadLangString(kCaptionIds.at(IndexOf(tab)));
        const int width = platform::MeasureText(dc, caption, m_view.m_fonts.font24.get()).cx;
        m_tabTextWidths.at(IndexOf(tab)) = width + (IsKoreanUi() ? kKoreanExtraWidth : 0);
    }
    auto& [first, second, last] = m_tabTextWidths;
    if (first + second + last > room) {
        last = std::max(0, room - kCutCaptionClearance - first - second);
    }
}

RECT TabStrip::BoundsOf(Tab tab) const {
    int left = kFirstTabLeft;
    for (size_t before = 0; before < IndexOf(tab); ++before) {
        left += m_tabTextWidths.at(before) + kCaptionSpacing;
    }
    return platform::Bounds(left, LayoutOf(m_context.Mode()).tabStripTop,
                            m_tabTextWidths.at(IndexOf(tab)) + kTabPadding, kTabStripHeight);
}

std::optional<Tab> TabStrip::TabAt(POINT point) const {
    if (!m_view.HasTabs() || m_view.m_state.IsBusy()) {
        return std::nullopt;
    }
    for (const Tab tab : kTabs) {
        if (const RECT bounds = BoundsOf(tab); tab != m_view.m_state.currentTab && PtInRect(&bounds, point)) {
            return tab;
        }
    }
    return std::nullopt;
}

void TabStrip::DrawTabStrip(HDC dc) const {
    for (const Tab tab : kTabs) {
        DrawTab(dc, tab);
    }
}

void TabStrip::DrawTab(HDC dc, Tab tab) const {
    const RECT bounds = BoundsOf(tab);
    COLORREF color = m_view.m_state.IsBusy() ? kDisabledText : kEnabledText;
    if (tab == m_view.m_state.currentTab) {
        color = kCurrentText;
        platform::FillSolidRect(dc, {bounds.left, bounds.bottom - kUnderlineHeight, bounds.right, bounds.bottom},
                                kUnderline);
    }
    const RECT caption{bounds.left, bounds.top + kCaptionTop, bounds.left + m_tabTextWidths.at(IndexOf(tab)),
                       bounds.top + kCaptionBottom};
    platform::DrawLabel(dc, m_context.LoadLangString(kCaptionIds.at(IndexOf(tab))), caption,
                        m_view.m_fonts.font24.get(), color, DT_VCENTER | DT_END_ELLIPSIS | m_context.ReadingOrder());
}

void TabStrip::OnLButtonUp(POINT point) {
    const std::optional<Tab> pressed = std::exchange(m_pressedTab, std::nullopt);
    if (!pressed || pressed != TabAt(point)) {
        return;
    }
    m_view.m_state.currentTab = *pressed;
    m_view.ShowCurrentPanel();
    m_context.window.Invalidate(false);
    if (pressed == Tab::ByAddress) {
        m_view.m_editAddress.Focus();
    }
}

bool TabStrip::OnSetCursor() const {
    POINT cursor{};
    if (!GetCursorPos(&cursor) || !ScreenToClient(m_context.window.Handle(), &cursor) || !TabAt(cursor)) {
        return false;
    }
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}

}  // namespace ui::searcher
