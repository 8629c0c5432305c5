#include "ui/searcher/SearchController.h"

#include <memory>

#include "devicelist/HostMutexes.h"
#include "devicelist/Intake.h"
#include "platform/window/SkinManager.h"
#include "ui/controls/Appearance.h"
#include "ui/searcher/Painter.h"

namespace ui::searcher {
namespace {

using devicelist::DialogSearch;
using devicelist::Listing;
using search::IPRangeIterator;
using search::PrinterInfo;

// A network's own address is no place for a printer: the box is moved on to the first host.
std::wstring ReadRangeEnd(platform::IpAddressBox& box) {
    std::wstring address = box.Address();
    if (address.ends_with(L".0")) {
        address.back() = L'1';
        box.SetAddress(address);
    }
    return address;
}

bool HasTwoAddresses(const devicelist::IpRange& range) {
    return IPRangeIterator::IsInRange(IPRangeIterator::IncrementAddress(range.start), range.start, range.end);
}

}  // namespace

void SearchController::LoadPresetList() {
    m_presetList = devicelist::LoadPresetList(m_context.Options());
}

void SearchController::OnBnClickedButtonAutomaticSearch() {
    if (ToggleSearch(Tab::SearchNow)) {
        Start(&DialogSearch::ThreadSearchPrinter_UpdateOnce);
    }
}

void SearchController::OnBnClickedButtonSearchByIPAddress() {
    if (!ToggleSearch(Tab::ByAddress)) {
        return;
    }
    const std::wstring address = m_view.m_editAddress.Text();
    if (address.empty()) {
        m_context.RaiseHostEvent(L"iptext1.onempty", IDS_INPUT_IP_ADDRESS, MB_ICONWARNING);
        m_view.m_editAddress.Focus();
        return;
    }
    // Another dialog of the host is searching by address. A mutex that the system refuses to make is held by no one.
    if (m_searchMutex.emplace(devicelist::SearchMutexName(), std::chrono::milliseconds(0)).IsBusy()) {
        m_searchMutex.reset();
        return;
    }
    platform::CXTPSkinManager::Instance().SetModuleSwitch(true);
    const auto found = std::make_shared<bool>(false);
    Start([address, found](DialogSearch& search) { *found = search.ThreadSearchIPAddress(address); },
          [this, address, found] {
              if (!*found) {
                  ReportUnidentified(address);
              }
          });
}

void SearchController::OnBnClickedButtonSearchByIPRange() {
    if (!ToggleSearch(Tab::ByRange)) {
        return;
    }
    const devicelist::IpRange range{ReadRangeEnd(m_view.m_ipRangeStart), ReadRangeEnd(m_view.m_ipRangeEnd)};
    if (range.start.empty() || range.end.empty()) {
        m_context.RaiseHostEvent(L"iptext1.onempty", IDS_INPUT_IP_ADDRESS, MB_ICONWARNING);
        m_view.m_ipRangeStart.Focus();
    } else if (!HasTwoAddresses(range)) {
        m_context.RaiseHostEvent(L"iprange.Invalid", IDS_INVALID_RANGE, MB_ICONWARNING);
        m_view.m_ipRangeStart.Focus();
    } else {
        devicelist::SaveIPRange(m_context.Options().vendor, m_context.Options().ipRangePath, range);
        Start([range](DialogSearch& search) { search.ThreadSearchIPRange(range); });
    }
}

bool SearchController::ToggleSearch(Tab tab) {
    if (!m_view.HasTabs() || tab != m_state.currentTab) {
        return false;
    }
    m_view.TabWindow().Focus();
    if (m_state.searchPhase == SearchPhase::Running) {
        m_state.searchPhase = SearchPhase::Stopping;
        m_worker.RequestStop();
        m_view.SearchButton().SetSkin(kSearchFaces);
        m_view.SearchButton().Enable(false);
        m_view.UpdateProgress();
    }
    return m_state.searchPhase == SearchPhase::Idle;
}

void SearchController::Start(Search search, std::function<void()> ended) {
    search::PrinterList putBack;
    if (m_state.currentTab != Tab::ByAddress) {
        m_view.m_list.RemoveAllRecords();
        putBack = m_list.SavedList();
    }
    StartSearchUI();
    m_worker.Start(
        [this, search = std::move(search), putBack = std::move(putBack), options = m_context.Options(),
         presets = m_presetList](const std::stop_token& stop) {
            DialogSearch work(options, presets, m_context.host, *this, stop);
            work.PutBack(putBack);
            search(work);
        },
        [this, ended = std::move(ended)] {
            const bool stopped = m_state.searchPhase == SearchPhase::Stopping;
            EndSearchUI();
            if (ended && !stopped) {
                ended();
            }
        });
}

void SearchController::StartSearchUI() {
    m_state.searchPhase = SearchPhase::Running;
    m_state.rangeProgressText.clear();
    m_view.SearchButton().SetSkin(kStopFaces);
    // Search Now lists its devices without boxes. A search by address adds to the rows, which keep their checks.
    if (m_state.currentTab != Tab::ByAddress) {
        m_list.SetListCheckBoxes(m_state.currentTab == Tab::ByRange);
    }
    ShowSearchState();
}

void SearchController::EndSearchUI() {
    m_searchMutex.reset();
    const bool stopped = std::exchange(m_state.searchPhase, SearchPhase::Idle) == SearchPhase::Stopping;
    m_view.SearchButton().SetSkin(kSearchFaces);
    m_view.SearchButton().Enable();
    // The boxes were drawn empty meanwhile, so a click on one must not count.
    if (m_state.currentTab != Tab::ByAddress) {
        m_list.SetListCheckBoxes(true);
    } else {
        int row = 0;
        for (const PrinterInfo& record : m_list.Records()) {
            if (record.applied == 0) {
                m_view.m_list.SetRowCheckState(row, false);
            }
            ++row;
        }
    }
    m_list.AdjustListLayout();
    ShowSearchState();
    if (m_state.currentTab == Tab::ByAddress) {
        m_view.m_editAddress.Focus();
    } else if (stopped && m_state.currentTab == Tab::ByRange) {
        m_view.m_ipRangeStart.Focus();
    }
}

void SearchController::ShowSearchState() {
    const bool idle = m_state.searchPhase == SearchPhase::Idle;
    m_state.inputEnabled = idle;
    m_view.m_list.SetSearchRunning(!idle);
    m_view.m_list.EnableSort(idle);
    Enable({&m_view.m_btnCancel, &m_view.m_btnOption, &m_view.m_btnAdvance, &m_view.m_editAddress}, idle);
    m_view.CheckbtnEnableState();
    m_view.UpdateLoginButton();
    m_view.UpdateProgress();
}

// The host learns the address from the result document.
void SearchController::ReportUnidentified(const std::wstring& address) const {
    constexpr std::wstring_view kPlaceholder = L"%s";
    std::wstring text = m_context.LoadLangString(IDS_DEVICE_NOT_IDENTIFIED);
    if (const size_t position = text.find(kPlaceholder); position != std::wstring::npos) {
        text.replace(position, kPlaceholder.size(), address);
    }
    PrinterInfo unknown;
    unknown.ipaddress = address;
    m_list.WriteDeviceListXml({unknown}, false);
    m_context.window.Send(kInvalidIPAddressMessage, reinterpret_cast<WPARAM>(text.c_str()));
}

void SearchController::OnInvalidIPAddressMessage(const wchar_t* text) const {
    m_context.RaiseHostEvent(L"iptext1.Invalid", text, MB_ICONWARNING);
}

void SearchController::OnSearchPrinterMessage(const search::SNetDeviceInfo& device) {
    if (m_state.searchPhase != SearchPhase::Running || m_state.currentTab != Tab::ByRange) {
        return;
    }
    // It belongs to the range search's job, so that the search's stop ends it too, and the search's end waits for it.
    m_worker.Also([this, device, options = m_context.Options(), presets = m_presetList](const std::stop_token& stop) {
        if (DialogSearch(options, presets, m_context.host, *this, stop).ListPostedDevice(device)) {
            m_worker.OnWindowThread([this] { m_list.AdjustListLayout(); });
        }
    });
}

bool SearchController::List(const PrinterInfo& record, Listing listing) {
    bool listed = false;
    m_worker.OnWindowThread([&] {
        const std::optional<int> oldRow = listing == Listing::New ? std::nullopt : m_list.ChackOverlap(record);
        if (listing == Listing::Unlisted && oldRow) {
            return;
        }
        m_list.InputPrinterInfo(record, listing == Listing::Unlisted ? std::nullopt : oldRow,
                                listing == Listing::ReplaceAndSelect, true);
        listed = true;
    });
    return listed;
}

bool SearchController::IsListed(const PrinterInfo& record) {
    bool listed = false;
    m_worker.OnWindowThread([&] { listed = m_list.ChackOverlap(record).has_value(); });
    return listed;
}

std::wstring SearchController::FirstModelName() {
    std::wstring name;
    m_worker.OnWindowThread([&] {
        if (!m_list.Records().empty()) {
            name = m_list.Records().front().modelname;
        }
    });
    return name;
}

void SearchController::SetRangeProgressText(const std::wstring& address) {
    m_worker.OnWindowThread([&] {
        m_state.rangeProgressText = address;
        m_context.window.Invalidate(Painter::SearchStatusRect(LayoutOf(m_context.Mode())), false);
    });
}

}  // namespace ui::searcher
