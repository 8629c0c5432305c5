// The device list's clicks, mouse moves and balloon.
#include <algorithm>
#include <utility>

#include "ui/controls/CheckListCtrl.h"
#include "ui/controls/RecordColumns.h"

namespace ui {
namespace {

// The part of a row that holds the drawn check box.
constexpr int kCheckBoxRight = 40;
constexpr UINT kToolTipDelayMilliseconds = 150;

// Where the list view has its own check box, beneath the drawn one.
bool IsOnBuiltInBox(POINT point) {
    return point.x > 7 && point.x < 15;
}

}  // namespace

void CCheckListCtrl::OnLButtonDown(const platform::Message& message) {
    m_clicked = true;
    HideToolTip();
    const LVHITTESTINFO hit = HitTest(message.Point());
    if (RecordAt(hit.iItem) == nullptr) {
        return;
    }
    m_ctrlDown = platform::IsKeyDown(VK_CONTROL);
    m_shiftDown = platform::IsKeyDown(VK_SHIFT);
    m_rightDown = platform::IsKeyDown(VK_RBUTTON) && IsSelectMode();
    m_aDown = platform::IsKeyDown('A');
    if ((m_shiftDown && m_anchorRow == kNoRow) || m_rightDown) {
        return;
    }

    const bool inCheckColumn = hit.iSubItem == kCheckColumn;
    if (IsSelectMode() || (IsAddMode() && !(inCheckColumn && IsOnBuiltInBox(hit.pt)))) {
        if (IsSelectMode()) {
            ClickInSelectMode(hit.iItem);
        } else {
            ClickInAddMode(hit.iItem);
        }
        // The dialog updates its buttons and its count on this message.
        SendMessageW(Parent(), WM_LBUTTONUP, 0, message.lParam);
    } else if (inCheckColumn && hit.pt.x < kCheckBoxRight) {
        ToggleCheck(hit.iItem);
    }
    DefaultKeepingRowStates(message);
}

void CCheckListCtrl::ClickInSelectMode(int row) {
    if (m_ctrlDown && !m_aDown) {
        const bool select = !m_checkedRows.contains(row);
        MarkRow(row, select);
        if (select) {
            SetCurrentRow(row);
        } else if (m_anchorRow == row) {
            m_anchorRow = kNoRow;
        }
    } else if (!MarkManyRows(row)) {
        SetCheckAll(false);
        SetSelectedRow(row);
    }
    // The dialog's commands act on the current row, so it must be one that the user sees selected.
    if (!m_checkedRows.contains(m_currentRow)) {
        m_currentRow = m_checkedRows.empty() ? kNoRow : *m_checkedRows.begin();
    }
}

void CCheckListCtrl::ClickInAddMode(int row) {
    if (MarkManyRows(row)) {
        return;
    }
    const bool check = !IsRowChecked(row);
    MarkRow(row, check);
    if (check) {
        m_anchorRow = row;
    } else if (m_anchorRow == row) {
        m_anchorRow = kNoRow;
    }
}

bool CCheckListCtrl::MarkManyRows(int clickedRow) {
    if (m_ctrlDown && m_aDown) {
        SetCheckAll(true);
        return true;
    }
    if (m_shiftDown) {
        SetCheckAll(false);
        for (int row = std::min(clickedRow, m_anchorRow); row <= std::max(clickedRow, m_anchorRow); ++row) {
            MarkRow(row, true);
        }
        return true;
    }
    return false;
}

// The drawn box is larger than the list view's own, whose place also differs between systems.
void CCheckListCtrl::ToggleCheck(int row) {
    SetRowCheckState(row, !IsRowChecked(row));
    m_owner.CheckbtnEnableState();
}

// The list view still scrolls, takes the focus and reports the click, but does not undo what the click has done.
LRESULT CCheckListCtrl::DefaultKeepingRowStates(const platform::Message& message) {
    const UINT previous = std::exchange(m_lockedStates, LVIS_STATEIMAGEMASK | (IsSelectMode() ? LVIS_SELECTED : 0));
    const LRESULT result = Default(message);
    m_lockedStates = previous;
    return result;
}

void CCheckListCtrl::OnMouseMove(POINT point) {
    m_mousePos = point;
    const int previousRow = m_mouseOverRow;
    SetMouseOverRow(HitTest(point).iItem);
    if (m_dialogMode == devicelist::DialogMode::Delete && !m_searchRunning) {
        ArmToolTip(m_mouseOverRow, previousRow);
    }
    m_mouseTracking = m_mouseTracking || TrackMouse();
}

void CCheckListCtrl::SetMouseOverRow(int row) {
    if (row == m_mouseOverRow) {
        return;
    }
    for (const int changed : {std::exchange(m_mouseOverRow, row), row}) {
        if (auto area = RowRect(changed)) {
            // The add mode lights only the box; the others colour the whole row.
            if (IsAddMode()) {
                area->right = kCheckBoxRight;
            }
            Invalidate(*area, false);
        }
    }
}

void CCheckListCtrl::ArmToolTip(int row, int previousRow) {
    const search::PrinterInfo* const record = RecordAt(row);
    if (record == nullptr || !HasProblem(record->resultcode)) {
        HideToolTip();
        return;
    }
    m_toolTip.SetText(record->resultmessage);
    if (row == previousRow && (m_toolTip.IsVisible() || m_clicked)) {
        return;
    }
    m_clicked = false;
    HideToolTip();
    m_toolTip.SetOwnerRect(ScreenRect());
    m_toolTip.SetBalloonKind(row % 2 == 0 ? BalloonKind::EvenRow : BalloonKind::OddRow);
    m_toolTip.SetResultCode(record->resultcode);
    m_tipRow = row;
    StartTimer(kToolTipTimer, kToolTipDelayMilliseconds);
}

void CCheckListCtrl::ShowToolTip() {
    StopTimer(kToolTipTimer);
    const int row = HitTest(m_mousePos).iItem;
    m_toolTip.RefreshText();
    m_toolTip.LoadBitmaps(IsRowSelected(row));
    m_toolTip.SetScrollOffset(TopRow());
    m_toolTip.ArrangeControls(row);
    if (row == m_tipRow && m_mouseHover) {
        ShowWindow(m_toolTip.Handle(), SW_SHOWNOACTIVATE);
        SetActiveWindow(Parent());
    }
}

void CCheckListCtrl::HideToolTip() {
    m_toolTip.Hide();
}

}  // namespace ui
