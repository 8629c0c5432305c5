// How the device list looks. It draws whole rows itself, so that painting never has to change a row's selection.
#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"
#include "ui/controls/CheckListCtrl.h"
#include "ui/controls/RecordColumns.h"
#include "ui/resources/ResourceIds.h"

namespace ui {
namespace {

using devicelist::DialogMode;
using platform::Bounds;
using platform::FillSolidRect;

constexpr COLORREF kText = RGB(51, 51, 51);
constexpr COLORREF kHoveredText = RGB(0, 117, 233);
constexpr COLORREF kCheckedBack = RGB(60, 134, 186);
constexpr COLORREF kMouseOverBack = RGB(75, 168, 232);
constexpr COLORREF kSelectedBack = RGB(232, 242, 254);
constexpr COLORREF kRowLine = RGB(233, 233, 233);

constexpr int kStripeCount = 12;
constexpr int kStripeHeight = 45;
constexpr int kRowLineRight = 764;
constexpr int kCellMargin = 6;
constexpr POINT kCheckBoxOffset{9, 10};

// From the top right corner of the check-box column.
constexpr POINT kStatusIconOffset{-41, 4};
constexpr POINT kSelectStatusOffset{-52, 10};
constexpr POINT kNotAppliedOffset{-21, 7};

// The colour follows the list row, not the place on the screen, so a row keeps its shade while the
// list scrolls.
COLORREF StripeColor(int row) {
    return row % 2 == 0 ? platform::kWhite : RGB(253, 253, 253);
}

UINT TextAlignment(int columnFormat) {
    if (columnFormat == LVCFMT_RIGHT) {
        return DT_RIGHT;
    }
    return columnFormat == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
}

}  // namespace

void CCheckListCtrl::LoadStatusBitmaps() {
    m_bmpNotApplied = platform::LoadModuleBitmap(IDB_NOT_APPLIED);
    m_bmpWarning = platform::LoadModuleBitmap(IDB_STATUS_WARNING);
    m_bmpError = platform::LoadModuleBitmap(IDB_STATUS_ERROR);
    m_bmpSelectStatus = platform::LoadModuleBitmap(IDB_STATUS_UNREACHABLE);
}

LRESULT CCheckListCtrl::OnCustomDraw(const NMLVCUSTOMDRAW& draw) {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        DrawStripes(draw.nmcd.hdc);
        // Without this answer the list view would not send the stage for each row.
        return CDRF_NOTIFYITEMDRAW;
    }
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        DrawRow(draw.nmcd.hdc, static_cast<int>(draw.nmcd.dwItemSpec));
        return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
}

// Only below the rows: the list view also asks for this stage when it is going to draw just one of them.
void CCheckListCtrl::DrawStripes(HDC dc) const {
    const int width = platform::Width(ClientRect());
    // With 8 rows and row 5 on top, this starts at stripe 3, which takes the colour of row 8, so
    // the pattern goes on where the rows end. With 12 or more rows from the top one down it draws
    // nothing.
    for (int stripe = RowCount() - TopRow(); stripe < kStripeCount; ++stripe) {
        FillSolidRect(dc, Bounds(0, CCheckHeadCtrl::kHeight + stripe * kStripeHeight, width, kStripeHeight),
                      StripeColor(TopRow() + stripe));
    }
}

// Paints from back to front: background, texts, box, icon, and last the lines, which the fills
// would otherwise cover.
void CCheckListCtrl::DrawRow(HDC dc, int row) {
    const auto bounds = RowRect(row);
    if (!bounds) {
        return;
    }
    // Painting also brings the set of checked rows up to date, and may call the owner, before the
    // colours are chosen.
    const RowColors colors = ColorsOf(row, UpdateCheckedRows(row));
    FillSolidRect(dc, *bounds, colors.background);
    // Right of the last column even a marked row keeps its stripe colour. The maximum makes this
    // rectangle empty when the row is wider than the window.
    FillSolidRect(dc, {bounds->right, bounds->top, std::max(bounds->right, ClientRect().right), bounds->bottom},
                  StripeColor(row));
    DrawCells(dc, row, *bounds, colors.text);
    if (!IsSelectMode()) {
        DrawCheckBox(dc, row, *bounds);
    }
    if (const search::PrinterInfo* const record = RecordAt(row); record != nullptr && !m_searchRunning) {
        DrawStatusIcon(dc, *record, *bounds);
    }
    DrawRowLines(dc, *bounds);
}

// Picks up checks made by the keyboard or by the dialog. After a click with Ctrl or the right button, the set holds.
bool CCheckListCtrl::UpdateCheckedRows(int row) {
    if (m_ctrlDown || m_rightDown) {
        return m_checkedRows.contains(row);
    }
    const bool checked = IsRowChecked(row);
    const bool marked = checked && IsRowSelected(row);
    // A row that is checked but not selected neither enters the set nor leaves it. The owner is
    // told only when the set has really changed, so repainting an unchanged row makes no call.
    if ((marked && m_checkedRows.insert(row).second) || (!checked && m_checkedRows.erase(row) != 0)) {
        m_owner.CheckbtnEnableState();
    }
    return marked;
}

// A marked row wins over the mouse, and the mouse over mere selection. The hovered row changes
// only the text: with the mouse also on it, it is blue on the mouse-over background, but a marked
// row stays white.
CCheckListCtrl::RowColors CCheckListCtrl::ColorsOf(int row, bool marked) const {
    RowColors colors{kText, StripeColor(row)};
    if (IsAddMode()) {
        return colors;
    }
    if (marked) {
        return {platform::kWhite, kCheckedBack};
    }
    if (row == m_mouseOverRow) {
        colors = {platform::kWhite, kMouseOverBack};
    } else if (IsRowSelected(row)) {
        colors.background = kSelectedBack;
    }
    if (row == m_hoveredRow) {
        colors.text = kHoveredText;
    }
    return colors;
}

void CCheckListCtrl::DrawCells(HDC dc, int row, const RECT& bounds, COLORREF color) const {
    // Starts as the check-box column, and each turn begins where the last cell ended. In a row
    // from 0, widths of 100 and 150 put the first text cell at 100 to 250 and its text at 106 to
    // 244.
    RECT cell = Bounds(bounds.left, bounds.top, ColumnWidth(kCheckColumn), platform::Height(bounds));
    for (int column = kFirstTextColumn; column < m_header.ItemCount(); ++column) {
        cell.left = cell.right;
        cell.right += ColumnWidth(column);
        // A column of 12 pixels or fewer has no room between its margins, but its width still
        // moves the next cell on.
        if (platform::Width(cell) > 2 * kCellMargin) {
            platform::DrawLabel(
                dc, CellText(row, column), platform::Inset(cell, kCellMargin, 0, kCellMargin, 0), GetFont(), color,
                TextAlignment(ColumnFormat(column)) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
}

// Icons are placed back from the right edge of the check-box column and so move with its width:
// 100 wide with an offset of -41 gives x = 59 in a row that starts at 0.
void CCheckListCtrl::DrawStatusIcon(HDC dc, const search::PrinterInfo& record, const RECT& bounds) const {
    const auto drawIf = [&](bool condition, const platform::Bitmap& icon, POINT offset) {
        if (condition) {
            platform::DrawBitmapKeyed(dc, icon.get(),
                                      {bounds.left + ColumnWidth(kCheckColumn) + offset.x, bounds.top + offset.y});
        }
    };
    switch (m_dialogMode) {
        case DialogMode::Add:
            drawIf(m_showStatusIcon && record.status == L"Error", m_bmpError, kStatusIconOffset);
            drawIf(m_showStatusIcon && record.status == L"Warning", m_bmpWarning, kStatusIconOffset);
            break;
        case DialogMode::Delete:
            drawIf(record.resultcode == search::kResultNotOperating, m_bmpError, kStatusIconOffset);
            drawIf(record.resultcode == search::kResultOtherDevice, m_bmpWarning, kStatusIconOffset);
            break;
        case DialogMode::Profile3:
        case DialogMode::Profile4:
            drawIf(!record.applied, m_bmpNotApplied, kNotAppliedOffset);
            break;
        case DialogMode::Select:
            drawIf(HasProblem(record.resultcode), m_bmpSelectStatus, kSelectStatusOffset);
            break;
        default:
            break;
    }
}

void CCheckListCtrl::DrawCheckBox(HDC dc, int row, const RECT& bounds) const {
    const int side = platform::Height(bounds);
    // Keeps a selected or mouse-over background from showing behind the box.
    FillSolidRect(dc, Bounds(bounds.left, bounds.top, side, side), StripeColor(row));
    m_checkImages.Draw(dc, {bounds.left + kCheckBoxOffset.x, bounds.top + kCheckBoxOffset.y},
                       !m_searchRunning && IsRowChecked(row), row == m_mouseOverRow);
}

void CCheckListCtrl::DrawRowLines(HDC dc, const RECT& bounds) const {
    FillSolidRect(dc, Bounds(0, CCheckHeadCtrl::kHeight, kRowLineRight, 1), kRowLine);
    // Lies inside the row, on its last pixel line: a row from 45 to 90 has it at 89, out of reach
    // of the next row's fill.
    FillSolidRect(dc, {bounds.left, bounds.bottom - 1, kRowLineRight, bounds.bottom}, kRowLine);
}

// Draws straight onto the window without invalidating it. The record passed in, not the listed
// one, decides on the icon. Nothing is erased first, so an icon can appear here, but only a
// repaint takes one away.
void CCheckListCtrl::UpdateDeviceIcon(const search::PrinterInfo& record) {
    if (!IsSelectMode()) {
        return;
    }
    int row = 0;
    for (const search::PrinterInfo& listed : m_records) {
        const auto bounds = RowRect(row++);
        // The row number has already moved on, so passing over a row does not shift the later
        // ones.
        if (bounds && bounds->top >= 0 && m_owner.IsSameDevice(record, listed)) {
            DrawStatusIcon(platform::WindowDC::OfClientArea(Handle()), record, *bounds);
        }
    }
}

}  // namespace ui
