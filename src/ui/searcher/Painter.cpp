#include "ui/searcher/Painter.h"

#include "Cmn/Common/Format.h"
#include "devicelist/Language.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "ui/resources/ResourceIds.h"

namespace ui::searcher {
namespace {

constexpr int kProgressFrames = IDB_PROGRESS_LAST - IDB_PROGRESS_FIRST + 1;

constexpr COLORREF kAddressText = RGB(128, 128, 128);
constexpr COLORREF kDisabledAddressText = RGB(152, 152, 152);

// The hints and the search status are drawn from the top of their areas.
constexpr UINT kSearchTextFormat = DT_VCENTER | DT_END_ELLIPSIS;

}  // namespace

Painter::Painter(const Context& context, View& view, const TabStrip& tabs)
    : m_context(context),
      m_view(view),
      m_tabs(tabs),
      m_layout(LayoutOf(context.Mode())),
      m_panelBrush(CreateSolidBrush(kPanelColor)) {}

RECT Painter::SearchStatusRect(const Layout& layout) {
    return layout.searchStatus;
}

void Painter::OnPaint() const {
    const platform::PaintDC window(m_context.window.Handle());
    const RECT client = m_context.window.ClientRect();
    platform::CMemDC dc(window, client);
    // Each row that a search lists asks for its count line only, and drawing the whole window each time kept the
    // window's thread from listing the next.
    dc.Limit(window.Area());
    DrawBackground(dc, client);
    if (m_view.HasTabs()) {
        m_tabs.DrawTabStrip(dc);
        DrawSearchTexts(dc);
    }
    if (m_context.Mode() != devicelist::DialogMode::Select) {
        DrawSelectionCount(dc);
    }
    if (m_view.m_state.IsBusy()) {
        DrawProgressImage(dc);
    }
}

void Painter::DrawBackground(HDC dc, const RECT& client) const {
    for (auto band = m_layout.bands.begin(); band != m_layout.bands.end(); ++band) {
        const int bottom = band + 1 != m_layout.bands.end() ? band[1].top : client.bottom;
        platform::FillSolidRect(dc, {client.left, band->top, client.right, bottom}, band->color);
    }
}

void Painter::DrawSelectionCount(HDC dc) const {
    const int marked = m_view.m_state.searchPhase == SearchPhase::Idle ? m_view.CountCheckedRows() : 0;
    const std::wstring line =
        QuorvelFramework::FormatString(L"%ts : %03d  %ts : %03d", m_context.LoadLangString(IDS_SELECTED), marked,
                                       m_context.LoadLangString(IDS_TOTAL), m_view.m_list.RowCount());
    platform::DrawLabel(dc, line, m_layout.selectionCount, m_view.m_fonts.font17.get(), kHintColor,
                        kSearchTextFormat | m_context.ReadingOrder());
}

void Painter::DrawSearchTexts(HDC dc) const {
    const DialogState& state = m_view.m_state;
    const auto text = [this](UINT id) { return m_context.LoadLangString(id); };
    if (state.searchPhase != SearchPhase::Idle) {
        std::wstring status = text(state.searchPhase == SearchPhase::Running ? IDS_SEARCHING : IDS_STOP_SEARCHING);
        if (state.searchPhase == SearchPhase::Running && state.currentTab == Tab::ByRange) {
            status += L' ' + state.rangeProgressText;
        }
        DrawSearchText(dc, status, SearchStatusRect(m_layout));
        return;
    }
    if (!state.inputEnabled) {
        return;
    }
    const std::array hints{
        text(IDS_AUTOMATIC_SEARCH_HINT),
        text(IDS_TYPE_ADDRESS_OR_HOST) + L" \n (" + text(IDS_EXAMPLE) + L' ' + state.AddressInSubnet(L"128") + L')',
        text(IDS_TYPE_ADDRESS),
    };
    const size_t tab = IndexOf(state.currentTab);
    RECT area = m_layout.hints.at(tab);
    if (state.currentTab == Tab::ByAddress && m_context.langId == devicelist::kSpanish) {
        area.right = kSpanishAddressHintRight;
    }
    DrawSearchText(dc, hints.at(tab), area);
}

void Painter::DrawSearchText(HDC dc, const std::wstring& text, const RECT& area) const {
    platform::DrawLabel(dc, text, area, m_view.m_fonts.font21.get(), kHintColor,
                        kSearchTextFormat | m_context.ReadingOrder());
}

void Painter::DrawProgressImage(HDC dc) const {
    const platform::Bitmap frame = platform::LoadModuleBitmap(IDB_PROGRESS_FIRST + m_view.m_state.progressFrame);
    platform::DrawBitmap(dc, frame.get(), {m_layout.progress.left, m_layout.progress.top});
}

void Painter::OnTimer() {
    m_view.m_state.progressFrame = (m_view.m_state.progressFrame + 1) % kProgressFrames;
    m_context.window.Invalidate(m_layout.progress, false);
}

HBRUSH Painter::OnCtlColor(HDC dc, HWND control, HBRUSH brush) const {
    switch (GetDlgCtrlID(control)) {
        case IDC_ADDRESS:
            SetTextColor(dc, IsWindowEnabled(control) ? kAddressText : kDisabledAddressText);
            [[fallthrough]];
        case IDC_INIT_PROFILE:
        case IDC_UPDATE_PROFILE:
        case IDC_INIT_PROFILE_TEXT:
        case IDC_UPDATE_PROFILE_TEXT:
            SetBkColor(dc, platform::kWhite);
            return platform::WhiteBrush();
        case IDC_RANGE_SEPARATOR:
        case IDC_NOTICE:
            SetTextColor(dc, kHintColor);
            [[fallthrough]];
        case IDC_SEL_INFO:
            SetBkColor(dc, kPanelColor);
            return m_panelBrush.get();
        default:
            return brush;
    }
}

}  // namespace ui::searcher
