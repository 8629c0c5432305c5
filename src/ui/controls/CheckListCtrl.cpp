// The device list's records and row states.
#include "ui/controls/CheckListCtrl.h"

#include <utility>

#include "platform/window/Drawing.h"
#include "ui/controls/RecordColumns.h"

namespace ui {
namespace {

constexpr UINT kNoBox = INDEXTOSTATEIMAGEMASK(0);
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

// Whether the user starts to drag the divider after the check-box column, which has a fixed width.
bool StartsResizingCheckColumn(const platform::Message& message) {
    const UINT code = message.Notification().code;
    return (code == HDN_BEGINTRACKW || code == HDN_BEGINTRACKA) && message.Data<NMHEADERW>().iItem == kCheckColumn;
}

}  // namespace

CCheckListCtrl::CCheckListCtrl(CheckListOwner& owner)
    : m_owner(owner), m_header(*this), m_toolTip(BalloonKind::EvenRow) {
    LoadStatusBitmaps();
}

void CCheckListCtrl::PreSubclassWindow() {
    m_toolTip.Create(Handle());
    m_header.Attach(reinterpret_cast<HWND>(Send(LVM_GETHEADER)));
}

void CCheckListCtrl::SetDialogMode(devicelist::DialogMode mode, bool showStatusIcon) {
    m_dialogMode = mode;
    m_showStatusIcon = showStatusIcon;
}

void CCheckListCtrl::InitCheckHeader() {
    if (!std::exchange(m_checkHeaderReady, true)) {
        m_header.SetAllChecked(false);
    }
}

void CCheckListCtrl::SetSearchRunning(bool running) {
    m_searchRunning = running;
    if (!running) {
        ResumeRedraw();
        Invalidate();
        m_header.Invalidate();
    }
}

void CCheckListCtrl::EnableSort(bool enable) {
    m_header.EnableSort(enable);
}

void CCheckListCtrl::SortRecords() {
    m_header.SortRecordList();
}

template <typename NewRow>
void CCheckListCtrl::RenumberRows(NewRow newRow) {
    for (int* const row : {&m_currentRow, &m_hoveredRow, &m_anchorRow}) {
        *row = *row == kNoRow ? kNoRow : newRow(*row);
    }
    for (const int row : std::exchange(m_checkedRows, {})) {
        m_checkedRows.insert(newRow(row));
    }
    m_checkedRows.erase(kNoRow);
}

void CCheckListCtrl::InsertRecord(int row, const search::PrinterInfo& record) {
    if (row < 0 || row > std::ssize(m_records)) {
        return;
    }
    const auto& inserted = *m_records.insert(std::next(m_records.begin(), row), record);
    for (RowTexts* const texts : {&m_rowAddresses, &m_rowNames}) {
        texts->rows.resize(m_records.size() - 1);
        texts->rows.emplace(texts->rows.begin() + row);
    }
    RenumberRows([row](int other) { return other >= row ? other + 1 : other; });
    if (m_searchRunning) {
        HoldRedraw();
    }
    InsertRow(row);
    SetRowCheckState(row, false);
    WriteRow(row, inserted);
}

void CCheckListCtrl::HoldRedraw() {
    if (!std::exchange(m_redrawHeld, true)) {
        Send(WM_SETREDRAW, FALSE);
        StartTimer(kRedrawTimer, kRedrawDelayMilliseconds);
    }
}

void CCheckListCtrl::ResumeRedraw() {
    if (std::exchange(m_redrawHeld, false)) {
        StopTimer(kRedrawTimer);
        Send(WM_SETREDRAW, TRUE);
        Invalidate(false);
    }
}

void CCheckListCtrl::RepaintRows() {
    if (!m_redrawHeld) {
        Invalidate(false);
    }
}

void CCheckListCtrl::ReplaceRecord(int row, const search::PrinterInfo& record) {
    if (search::PrinterInfo* const listed = RecordAt(row)) {
        *listed = record;
        WriteRow(row, *listed);
        // The status icon may have changed although no text has.
        Send(LVM_REDRAWITEMS, row, row);
    }
}

void CCheckListCtrl::RemoveRecord(int row) {
    if (RecordAt(row) == nullptr) {
        return;
    }
    m_records.erase(std::next(m_records.begin(), row));
    RemoveRowAddressText(GetRowAddressText(row), row);
    RemoveRowNameText(GetRowNameText(row), row);
    RenumberRows([row](int other) { return other == row ? kNoRow : other - (other > row ? 1 : 0); });
    DeleteRow(row);
}

void CCheckListCtrl::RemoveAllRecords() {
    m_records.clear();
    m_rowAddresses = {};
    m_rowNames = {};
    RenumberRows([](int) { return kNoRow; });
    DeleteAllRows();
    m_header.SetAllChecked(false);
}

search::PrinterInfo* CCheckListCtrl::RecordAt(int row) {
    return row >= 0 && row < std::ssize(m_records) ? &*std::next(m_records.begin(), row) : nullptr;
}

void CCheckListCtrl::RefreshRows() {
    int row = 0;
    for (const search::PrinterInfo& record : m_records) {
        WriteRow(row++, record);
    }
    Invalidate(false);
}

void CCheckListCtrl::WriteRow(int row, const search::PrinterInfo& record) {
    for (int column = kFirstTextColumn; column <= kLastTextColumn; ++column) {
        SetCellText(row, column, ColumnText(record, column));
    }
    SetRowAddressText(ColumnText(record, kAddressColumn), row);
    SetRowNameText(ColumnText(record, kNameColumn), row);
}

void CCheckListCtrl::SetSelectedRow(int row) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    // The row is to be scrolled to, which needs the list's true size.
    ResumeRedraw();
    SetCurrentRow(row);
    MarkRow(row, true);
    SetRowAddressText(CellText(row, kAddressColumn), row);
    SetRowNameText(CellText(row, kNameColumn), row);
}

void CCheckListCtrl::SetCheckAll(bool check) {
    m_checkedRows.clear();
    for (int row = 0; row < RowCount(); ++row) {
        MarkRow(row, check);
    }
}

void CCheckListCtrl::MarkRow(int row, bool marked) {
    SetRowCheckState(row, marked);
    SetRowSelected(row, marked);
    if (IsRowChecked(row)) {
        m_checkedRows.insert(row);
    }
}

void CCheckListCtrl::SetRowCheckState(int row, bool checked, bool showBox) {
    if (!checked) {
        m_checkedRows.erase(row);
    }
    ChangeRowState(row, !showBox ? kNoBox : checked ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}

bool CCheckListCtrl::IsRowChecked(int row) const {
    return RowState(row, LVIS_STATEIMAGEMASK) == kChecked;
}

void CCheckListCtrl::SetRowSelected(int row, bool selected) {
    ChangeRowState(row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool CCheckListCtrl::IsRowSelected(int row) const {
    return RowState(row, LVIS_SELECTED) != 0;
}

std::vector<int> CCheckListCtrl::GetSelectedItems() const {
    std::vector<int> rows;
    for (int row = 0; row < RowCount(); ++row) {
        if (IsRowSelected(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

void CCheckListCtrl::SetCurrentRow(int row) {
    m_currentRow = row;
    m_anchorRow = row;
}

void CCheckListCtrl::ChangeRowState(int row, UINT state, UINT mask) {
    // The list view would take -1 for all rows.
    if (row >= 0) {
        const UINT locked = std::exchange(m_lockedStates, 0);
        SetRowState(row, state, mask);
        m_lockedStates = locked;
    }
}

bool CCheckListCtrl::RefusesChange(const NMLISTVIEW& change) const {
    return (change.uChanged & LVIF_STATE) != 0 && ((change.uOldState ^ change.uNewState) & m_lockedStates) != 0;
}

void CCheckListCtrl::OnItemChanged(const NMLISTVIEW& change) {
    // The list view would repaint only what it draws itself, which leaves out the row's left edge.
    if (const auto bounds = RowRect(change.iItem)) {
        Invalidate(*bounds, false);
    }
    if (!m_searchRunning) {
        if (m_checkHeaderReady && IsSelectMode()) {
            return;
        }
        // A device that still needs a login cannot be chosen.
        const search::PrinterInfo* const record = RecordAt(change.iItem);
        if (record != nullptr && !record->applied && IsRowChecked(change.iItem)) {
            SetRowCheckState(change.iItem, false);
        }
    }
    if (m_checkHeaderReady && (change.uChanged & LVIF_STATE) != 0) {
        int row = 0;
        while (row < RowCount() && IsRowChecked(row)) {
            ++row;
        }
        m_header.SetAllChecked(row == RowCount());
    }
}

std::optional<LRESULT> CCheckListCtrl::OnChildNotify(const platform::Message& message) {
    if (message.id != WM_NOTIFY) {
        return std::nullopt;
    }
    switch (message.Notification().code) {
        case NM_CUSTOMDRAW:
            return OnCustomDraw(message.Data<NMLVCUSTOMDRAW>());
        case LVN_ITEMCHANGING:
            return RefusesChange(message.Data<NMLISTVIEW>());
        case LVN_ITEMCHANGED:
            OnItemChanged(message.Data<NMLISTVIEW>());
            return 0;
        case LVN_COLUMNCLICK:
            return 0;
        default:
            return std::nullopt;
    }
}

LRESULT CCheckListCtrl::OnMessage(const platform::Message& message) {
    const bool isInput = (message.id >= WM_KEYFIRST && message.id <= WM_KEYLAST) ||
                         (message.id > WM_MOUSEMOVE && message.id <= WM_MOUSELAST) || message.id == WM_HSCROLL ||
                         message.id == WM_VSCROLL;
    if (isInput) {
        // What the user is to act on is on the screen first.
        ResumeRedraw();
    }
    switch (message.id) {
        case WM_SETFOCUS:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            return 0;
        case WM_KEYDOWN:
            if (message.wParam == VK_UP || message.wParam == VK_DOWN) {
                return 0;
            }
            return IsSelectMode() ? DefaultKeepingRowStates(message) : Default(message);
        case WM_LBUTTONDOWN:
            OnLButtonDown(message);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(message.Point());
            break;
        case WM_MOUSEHOVER:
            m_mouseHover = true;
            return 0;
        case WM_MOUSELEAVE:
            m_mouseTracking = false;
            m_mouseHover = false;
            SetMouseOverRow(kNoRow);
            return 0;
        case WM_MOUSEWHEEL:
            HideToolTip();
            break;
        case WM_TIMER:
            if (message.wParam == kToolTipTimer) {
                ShowToolTip();
            } else if (message.wParam == kRedrawTimer) {
                ResumeRedraw();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            platform::FillSolidRect(message.Dc(), ClientRect(), platform::kWhite);
            return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL:
            Default(message);
            Focus();
            return 0;
        case WM_NOTIFY:
            if (StartsResizingCheckColumn(message)) {
                return TRUE;
            }
            break;
        default:
            break;
    }
    return ListView::OnMessage(message);
}

std::wstring CCheckListCtrl::RowTexts::Get(int row) const {
    if (row == kNoRow) {
        return current;
    }
    return Has(row) ? rows[row] : std::wstring();
}

void CCheckListCtrl::RowTexts::Set(const std::wstring& text, int row) {
    current = text;
    if (Has(row)) {
        rows[row] = text;
    } else {
        rows.push_back(text);
    }
}

void CCheckListCtrl::RowTexts::Remove(const std::wstring& text, int row) {
    if (Has(row) && rows[row] == text) {
        rows.erase(rows.begin() + row);
    }
}

}  // namespace ui
