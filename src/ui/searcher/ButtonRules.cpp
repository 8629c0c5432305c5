// Which of the dialog's buttons can be pressed, given the rows and what is going on.
#include "devicelist/SameDevice.h"
#include "ui/searcher/Layouts.h"
#include "ui/searcher/View.h"

namespace ui::searcher {

void View::CheckbtnEnableState() {
    if (m_context.Mode() == devicelist::DialogMode::Select) {
        EnableSelectButtons();
        return;
    }
    Enable({&m_btnAdd, &m_btnSelDelete, &m_btnSave, &m_btnSaveProfile},
           m_state.searchPhase == SearchPhase::Idle && CountCheckedRows() > 0);
    m_context.window.Invalidate(LayoutOf(m_context.Mode()).selectionCount, false);
}

void View::EnableSelectButtons() {
    if (m_state.selectStarted) {
        Enable({&m_btnSelDelete, &m_btnCancel, &m_btnSelAdd, &m_btnSelOk, &m_btnProperties, &m_btnSelRefresh}, false);
        return;
    }
    const search::PrinterInfo* const current = m_list.RecordAt(m_list.GetCurrentRow());
    const bool oneDevice = current != nullptr && !current->ipaddress.empty() && m_list.GetCheckedCount() == 1;
    m_btnSelOk.Enable(oneDevice);
    m_btnProperties.Enable(oneDevice && !m_state.refreshRunning);
    m_btnSelDelete.Enable(!m_state.refreshRunning && m_list.GetCheckedCount() > 0);
    m_btnSelRefresh.Enable(!m_state.refreshRunning && m_list.RowCount() > 0);
    if (oneDevice && m_state.refreshRunning && m_context.window.IsVisible() && m_context.window.IsEnabled()) {
        m_btnSelOk.Focus();
    }
}

void View::UpdateLoginButton() {
    const search::PrinterInfo* const selected = m_list.RecordAt(FirstSelectedRow());
    m_btnLogin.Enable(m_state.inputEnabled && selected != nullptr && selected->applied == 0);
}

int View::CountCheckedRows() const {
    int count = 0;
    for (int row = m_list.RowCount() - 1; row >= 0; --row) {
        count += m_list.IsRowChecked(row) ? 1 : 0;
    }
    return count;
}

int View::FirstSelectedRow() const {
    const std::vector<int> rows = m_list.GetSelectedItems();
    return rows.empty() ? CCheckListCtrl::kNoRow : rows.front();
}

bool View::IsSameDevice(const search::PrinterInfo& first, const search::PrinterInfo& second) const {
    return devicelist::IsSameDevice(first, second);
}

}  // namespace ui::searcher
