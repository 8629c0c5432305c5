#include "ui/searcher/SavedListController.h"

#include "devicelist/HostDevices.h"
#include "devicelist/HostMutexes.h"
#include "devicelist/NestedAddOptions.h"
#include "devicelist/engines/SavedListEngines.h"
#include "platform/NamedMutex.h"
#include "ui/resources/ResourceIds.h"
#include "ui/searcher/Properties.h"

namespace ui::searcher {
namespace {

using search::PrinterInfo;
using search::PrinterList;

constexpr std::chrono::milliseconds kDeleteLockTimeout(200);
// As many rows as the list shows. Rows that come fit the list to its columns once they fill it, and rows that go once
// they no longer do.
constexpr int kRowsThatFillTheList = 10;

}  // namespace

void SavedListController::StartSavedListMode() {
    devicelist::Session& session = m_context.session;
    if (!devicelist::GetDevicesXmlPath(session.options).empty()) {
        devicelist::SavedList saved = devicelist::UpdateSavedListFromOptionDevices(session);
        m_file = saved.file;
        devicelist::AddPrintersToPrinterList(std::move(saved), devicelist::ListSource::File, session,
                                             m_list.SavedList(), &m_list);
        m_list.ReadPresetDeviceList();
    }
    StartRefresh();
}

void SavedListController::OnBnClickedButtonSelRefresh() {
    for (PrinterInfo& record : m_list.Records()) {
        record.resultcode = search::kResultNotChecked;
    }
    m_rows.Invalidate(false);
    StartRefresh();
    m_view.m_btnSelOk.Enable(false);
}

void SavedListController::StartRefresh() {
    m_worker.Start(
        [this, options = m_context.Options(), texts = StatusTextsOf(m_context),
         records = m_list.SavedList()](const std::stop_token& stop) {
            ThreadSetStatusOfAllPrinters(devicelist::StatusRefresher(options, texts, stop), records);
        },
        [this] { EndRefresh(); });
    ShowRefreshState(true);
}

void SavedListController::ThreadSetStatusOfAllPrinters(const devicelist::StatusRefresher& refresher,
                                                       PrinterList records) {
    const devicelist::FilterContext context{devicelist::DialogMode::Select, {}, {}};
    refresher.SetStatusOfAllPrinters(
        records, devicelist::NetworkCheck::Full,
        {
            .filter = [&](const PrinterInfo& scanner) { return m_context.host.Filter(scanner, context); },
            .refreshed =
                [this](const devicelist::RefreshedDevice& device) {
                    m_worker.OnWindowThread([&] { ShowRefreshed(device); });
                },
        });
}

void SavedListController::ShowRefreshed(const devicelist::RefreshedDevice& device) {
    devicelist::UpdateListRowFromSaved(m_list.SavedList(), device);
    if (const auto row = devicelist::UpdateListRowFromSaved(m_list.Records(), device)) {
        PrinterInfo record = *m_rows.RecordAt(*row);
        // The row has kept its own location text, which may be the host's and not the saved one.
        record.column4 = devicelist::LocationColumn(record, m_context.Options());
        m_rows.ReplaceRecord(*row, record);
    }
}

void SavedListController::EndRefresh() {
    devicelist::UpdateSavedPrinterInfoFromList(m_list.SavedList(), m_list.Records());
    if (m_rows.GetCheckedCount() == 0) {
        if (const auto row = devicelist::FindSelectedDeviceIndex(m_context.session, m_list.Records())) {
            m_list.SelectOnly(*row);
        }
    }
    ShowRefreshState(false);
}

void SavedListController::WaitForStatusThreads() {
    m_worker.Abandon();
    ShowRefreshState(false);
}

void SavedListController::ShowRefreshState(bool running) {
    m_view.m_state.refreshRunning = running;
    m_rows.EnableSort(!running);
    m_view.CheckbtnEnableState();
    m_view.UpdateProgress();
}

void SavedListController::OnBnClickedButtonListPrinterAdd(const NestedSearch& search) {
    {
        const platform::WaitCursor waitCursor;
        WaitForStatusThreads();
    }
    const std::optional<std::wstring> chosen =
        search(devicelist::BuildNestedAddOptions(m_context.Options(), &m_list.Records()));
    if (!chosen || m_view.m_state.closed) {
        return;
    }
    OutputDebugStringW(L"In Searchdlg List mode->Add(line no:9372) dlg->OnInitDailog");
    if (m_context.Sink() != nullptr) {
        m_view.Skin();
    }
    // This also selects the last of them.
    devicelist::AddPrintersToPrinterList(devicelist::ReadDeviceListText(*chosen, m_context.Options()),
                                         devicelist::ListSource::Text, m_context.session, m_list.SavedList(), &m_list);
    m_list.GeneratePrinterInfo(false, false);
    m_view.CheckbtnEnableState();
    if (m_rows.RowCount() >= kRowsThatFillTheList) {
        m_list.AdjustListLayout();
    }
}

void SavedListController::OnBnClickedButtonProperties() {
    if (const PrinterInfo* const current = m_rows.RecordAt(m_rows.GetCurrentRow())) {
        ShowPropertiesOfRow(m_context, *current, m_list.Records(), m_list.SavedList());
        m_rows.RefreshRows();
    }
}

void SavedListController::OnBnClickedButtonSelDelete() {
    DeleteSavedDevices();
    if (m_rows.RowCount() < kRowsThatFillTheList) {
        m_list.AdjustListLayout();
    }
}

void SavedListController::DeleteSavedDevices() {
    std::optional<platform::NamedMutexLock> listLock;
    // A mutex that the system refuses to make is held by no one, so it keeps no delete waiting.
    if (m_view.m_state.refreshRunning && listLock.emplace(devicelist::ListMutexName(), kDeleteLockTimeout).IsBusy()) {
        m_context.RaiseHostEvent(L"deletebtn.event", IDS_CHECKING_STATUS, MB_OK);
        return;
    }
    if (m_context.RaiseHostEvent(L"deletebtn.onclick", IDS_CONFIRM_DELETE, MB_YESNO) != IDYES) {
        return;
    }
    if (m_rows.GetCheckedCount() == 0) {
        m_context.RaiseHostEvent(L"deletebtn.onclick", IDS_SELECT_DEVICE_PROMPT, MB_OK);
        return;
    }
    while (m_rows.GetCheckedCount() > 0) {
        RemoveDevice(*m_rows.GetCheckedRows().rbegin());
    }
    m_rows.SetCurrentRow(CCheckListCtrl::kNoRow);
    m_rows.Invalidate();
    m_view.CheckbtnEnableState();
    m_list.GeneratePrinterInfo(false, false);
}

void SavedListController::RemoveDevice(int row) {
    const PrinterInfo device = *m_rows.RecordAt(row);
    m_rows.RemoveRecord(row);
    m_list.SavedList().remove_if([&](const PrinterInfo& saved) { return m_view.IsSameDevice(saved, device); });
    if (m_context.session.selectedAddress == device.ipaddress) {
        m_context.session.selectedAddress.clear();
    }
}

bool SavedListController::ConfirmSelection() {
    const platform::WaitCursor waitCursor;
    WaitForStatusThreads();
    const PrinterInfo* const current = m_rows.RecordAt(m_rows.GetCurrentRow());
    if (current == nullptr) {
        return false;
    }
    const devicelist::StatusRefresher refresher(m_context.Options());
    for (PrinterInfo& record : m_list.Records()) {
        refresher.RefreshDeviceRecord(record);
    }
    m_context.session.selectedAddress = current->ipaddress;
    // The rows lack whatever a file holds that could not be read, so they must not replace it; unless nothing will
    // ever read it.
    if (m_file.MustBeKept()) {
        m_context.session.resultCode = static_cast<int>(m_file.error);
    } else {
        m_list.GeneratePrinterInfo(false, true);
    }
    m_list.GeneratePrinterInfo(true, false);
    RunSelectNotification();
    return true;
}

// The host may take its time over the event, while the dialog shows that it is busy.
void SavedListController::RunSelectNotification() {
    m_view.m_state.selectStarted = true;
    m_rows.EnableSort(false);
    m_view.CheckbtnEnableState();
    m_view.UpdateProgress();
    const auto threadNotifySelect = [&host = m_context.host, result = m_context.session.resultXml.Text()] {
        host.RaiseHostEvent(L"selectbtn.event", result);
    };
    platform::Thread(threadNotifySelect).PumpMessagesWhileBusy();
}

}  // namespace ui::searcher
