#include "ui/controls/CheckHeadCtrl.h"

#include <set>

#include "platform/window/DeviceContext.h"
#include "ui/controls/Appearance.h"
#include "ui/controls/CheckListCtrl.h"
#include "ui/controls/RecordColumns.h"

namespace ui {
namespace {

using search::PrinterInfo;

// The image index of the first item holds the state of the check-all box.
constexpr int kUncheckedImage = 1;
constexpr int kCheckedImage = 2;

constexpr int kFontHeight = 17;
constexpr COLORREF kText = RGB(51, 51, 51);
constexpr COLORREF kHotSeparator = RGB(201, 201, 201);
constexpr COLORREF kLeftSeparator = RGB(228, 228, 228);
constexpr COLORREF kRightSeparator = RGB(177, 177, 177);

constexpr POINT kCheckAllPosition{9, 3};
constexpr int kSeparatorTop = 3;
constexpr int kSeparatorBottom = 26;
constexpr RECT kTextMargins{6, 8, 13, 2};
constexpr int kArrowFromRight = 51;
// How far to either side of a divider the mouse grips it.
constexpr int kDividerReach = 9;

}  // namespace

void CCheckHeadCtrl::PreSubclassWindow() {
    m_font = MakeUiFont({.height = kFontHeight});
}

void CCheckHeadCtrl::SetAllChecked(bool checked) {
    const int image = checked ? kCheckedImage : kUncheckedImage;
    if (ItemImage(kCheckColumn) != image) {
        SetItemImage(kCheckColumn, image);
    }
}

bool CCheckHeadCtrl::IsAllChecked() const {
    return ItemImage(kCheckColumn) == kCheckedImage;
}

std::optional<LRESULT> CCheckHeadCtrl::OnChildNotify(const platform::Message& message) {
    if (message.id != WM_NOTIFY || message.Notification().code != HDN_ITEMCLICKW) {
        return std::nullopt;
    }
    OnHdnItemclick(message.Data<NMHEADERW>().iItem);
    return 0;
}

void CCheckHeadCtrl::OnHdnItemclick(int item) {
    if (item == kCheckColumn) {
        if (m_list.IsSelectMode()) {
            return;
        }
        ToggleAllRows();
    } else if (m_sortEnabled && item <= kLastTextColumn) {
        m_sortAscending = item != m_sortColumn || !m_sortAscending;
        m_sortColumn = item;
        SortRecordList();
        Invalidate();
    }
    m_list.Redraw();
}

void CCheckHeadCtrl::ToggleAllRows() {
    const bool check = !IsAllChecked();
    m_list.m_checkedRows.clear();
    for (int row = 0; row < m_list.RowCount(); ++row) {
        m_list.SetRowCheckState(row, check);
        if (m_list.IsRowChecked(row)) {
            m_list.m_checkedRows.insert(row);
        }
    }
}

void CCheckHeadCtrl::SortRecordList() {
    // The rows' states are kept in the records only for refilling the list after a sort. Asking the list view for
    // them costs a message for each row, and a search lists each printer through here.
    if (m_sortColumn == kNoItem) {
        return;
    }
    // Sorting a std::list leaves its elements at their addresses.
    const PrinterInfo* const current = m_list.RecordAt(m_list.m_currentRow);
    std::set<const PrinterInfo*> inCheckedRows;
    int row = 0;
    for (PrinterInfo& record : m_list.m_records) {
        record.hoverstate = row == m_list.GetHoveredRow();
        record.checkstate = m_list.IsRowChecked(row);
        record.selectstate = m_list.IsRowSelected(row);
        if (m_list.m_checkedRows.contains(row++)) {
            inCheckedRows.insert(&record);
        }
    }

    m_list.m_records.sort([this](const PrinterInfo& x, const PrinterInfo& y) {
        return m_sortAscending ? GoesBefore(x, y, m_sortColumn) : GoesBefore(y, x, m_sortColumn);
    });

    m_list.m_checkedRows.clear();
    row = 0;
    for (const PrinterInfo& record : m_list.m_records) {
        if (&record == current) {
            m_list.m_currentRow = row;
        }
        if (inCheckedRows.contains(&record)) {
            m_list.m_checkedRows.insert(row);
        }
        ++row;
    }
    RefillList();
}

void CCheckHeadCtrl::RefillList() {
    constexpr UINT kSelection = LVIS_SELECTED | LVIS_FOCUSED;
    int lastSelected = 0;
    int row = 0;
    for (const PrinterInfo& record : m_list.m_records) {
        m_list.WriteRow(row, record);
        m_list.SetRowCheckState(row, record.checkstate);
        m_list.ChangeRowState(row, record.selectstate ? kSelection : 0, kSelection);
        if (record.hoverstate) {
            m_list.SetHoveredRow(row);
        }
        if (record.selectstate) {
            lastSelected = row;
        }
        ++row;
    }
    if (row > 0) {
        m_list.SetAnchorRow(lastSelected);
        m_list.EnsureVisible(lastSelected);
    }
}

LRESULT CCheckHeadCtrl::OnMessage(const platform::Message& message) {
    switch (message.id) {
        case HDM_LAYOUT:
            return OnLayout(message);
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_LBUTTONDBLCLK:
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(message.Point());
            break;
        case WM_LBUTTONDOWN:
            m_list.HideToolTip();
            m_buttonDown = true;
            m_pressedItem = HitTestItem();
            break;
        case WM_LBUTTONUP:
            m_pressedItem = kNoItem;
            m_buttonDown = false;
            break;
        case WM_MOUSEHOVER:
            m_list.HideToolTip();
            m_mouseHover = true;
            Invalidate();
            return 0;
        case WM_MOUSELEAVE:
            m_mouseTracking = false;
            m_mouseHover = false;
            Invalidate();
            return 0;
        case WM_SETCURSOR:
            if (IsMouseOnFixedDivider()) {
                SetCursor(LoadCursorW(nullptr, IDC_ARROW));
                return FALSE;
            }
            break;
        default:
            break;
    }
    return Header::OnMessage(message);
}

LRESULT CCheckHeadCtrl::OnLayout(const platform::Message& message) {
    const LRESULT result = Default(message);
    const auto& layout = message.Data<HDLAYOUT>();
    layout.pwpos->cy = kHeight;
    layout.pwpos->flags = 0;
    layout.prc->top = kHeight;
    return result;
}

void CCheckHeadCtrl::OnMouseMove(POINT point) {
    m_mouseTracking = m_mouseTracking || TrackMouse();
    m_mousePos = point;
    if (m_mouseHover && !m_buttonDown && HitTestItem() != m_hotItem) {
        m_hotItem = HitTestItem();
        Invalidate();
    }
}

// The zones stay clear of the dividers.
int CCheckHeadCtrl::HitTestItem() const {
    if (m_mousePos.y >= kHeight - 1) {
        return kNoItem;
    }
    int left = ItemWidth(kCheckColumn);
    if (m_mousePos.x > 0 && m_mousePos.x < left - kDividerReach) {
        return kCheckColumn;
    }
    for (int item = kFirstTextColumn; item <= kLastTextColumn; ++item) {
        const int right = left + ItemWidth(item);
        if (m_mousePos.x >= left + kDividerReach - 1 && m_mousePos.x <= right - kDividerReach) {
            return item;
        }
        left = right;
    }
    return kNoItem;
}

// The divider of a very narrow second column lies close by, and must stay within reach.
bool CCheckHeadCtrl::IsMouseOnFixedDivider() const {
    const int divider = ItemWidth(kCheckColumn);
    const int nextWidth = ItemWidth(kFirstTextColumn);
    const bool onNextDivider = nextWidth <= kDividerReach && m_mousePos.x >= divider + nextWidth - 1;
    return m_mousePos.x >= divider - kDividerReach && m_mousePos.x < divider + kDividerReach && !onNextDivider;
}

void CCheckHeadCtrl::OnPaint() {
    const platform::PaintDC window(Handle());
    const platform::CMemDC dc(window, ClientRect());
    platform::DrawBitmapStretched(dc, platform::LoadModuleBitmap(IDB_HEADER_BACKGROUND).get(),
                                  platform::Bounds(0, 0, platform::Width(ClientRect()), kHeight));
    for (int item = 0; item < ItemCount(); ++item) {
        const RECT rect = ItemRect(item);
        DrawItemBorder(dc, item, rect);
        DrawItemText(dc, item, rect);
        DrawSortArrow(dc, item, rect);
    }
    if (!m_list.IsSelectMode()) {
        DrawCheckAll(dc);
    }
}

void CCheckHeadCtrl::DrawItemBorder(HDC dc, int item, const RECT& rect) const {
    const auto drawSeparator = [dc](int x, COLORREF color) {
        platform::FillSolidRect(dc, {x, kSeparatorTop, x + 1, kSeparatorBottom}, color);
    };
    const bool hot = m_mouseHover && (item == m_pressedItem || item == m_hotItem);
    if (ItemOrder(item) != 0) {
        drawSeparator(hot ? rect.left - 1 : rect.left, hot ? kHotSeparator : kLeftSeparator);
    }
    drawSeparator(rect.right - 1, hot ? kHotSeparator : kRightSeparator);
}

void CCheckHeadCtrl::DrawItemText(HDC dc, int item, const RECT& rect) const {
    const RECT area =
        platform::Inset(rect, kTextMargins.left, kTextMargins.top, kTextMargins.right, kTextMargins.bottom);
    if (platform::Width(area) > 0) {
        platform::DrawLabel(dc, ItemText(item), area, m_font.get(), kText,
                            DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void CCheckHeadCtrl::DrawSortArrow(HDC dc, int item, const RECT& rect) {
    if (item != m_sortColumn || platform::Width(rect) <= kTextMargins.right) {
        return;
    }
    UINT arrow = m_sortAscending ? IDB_SORT_ASCENDING : IDB_SORT_DESCENDING;
    if (m_mouseHover) {
        arrow = m_sortAscending ? IDB_SORT_ASCENDING_HOT : IDB_SORT_DESCENDING_HOT;
        m_buttonDown = true;
    }
    platform::DrawBitmapKeyed(dc, platform::LoadModuleBitmap(arrow).get(), {rect.right - kArrowFromRight, 0});
}

void CCheckHeadCtrl::DrawCheckAll(HDC dc) const {
    if (m_list.IsSearchRunning() || m_list.m_checkHeaderReady) {
        m_checkImages.Draw(dc, kCheckAllPosition, !m_list.IsSearchRunning() && IsAllChecked(),
                           m_mouseHover && m_hotItem == kCheckColumn);
    }
}

}  // namespace ui
