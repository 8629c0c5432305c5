// The three search buttons, each of which starts and stops its search, and what the dialog looks like meanwhile.
#pragma once

#include <functional>
#include <optional>

#include "devicelist/DialogSearch.h"
#include "platform/NamedMutex.h"
#include "ui/searcher/ListPresenter.h"
#include "ui/searcher/Worker.h"

namespace ui::searcher {

// Plain numbers that hosts know. wParam points to an SNetDeviceInfo for a running range search, and to the text that
// says which address gave no device.
constexpr UINT kSearchPrinterMessage = 10001;
constexpr UINT kInvalidIPAddressMessage = 10002;

class SearchController : private devicelist::SearchResults {
public:
    SearchController(const Context& context, View& view, ListPresenter& list, Worker& worker)
        : m_context(context), m_view(view), m_state(view.m_state), m_list(list), m_worker(worker) {}
    virtual ~SearchController() = default;

    void LoadPresetList();

    void OnBnClickedButtonAutomaticSearch();
    void OnBnClickedButtonSearchByIPAddress();
    void OnBnClickedButtonSearchByIPRange();

    void OnSearchPrinterMessage(const search::SNetDeviceInfo& device);
    void OnInvalidIPAddressMessage(const wchar_t* text) const;

private:
    using Search = std::function<void(devicelist::DialogSearch&)>;

    // Stops a search that runs; true when there is none, and the tab's is to start.
    bool ToggleSearch(Tab tab);
    void Start(Search search, std::function<void()> ended = {});
    void StartSearchUI();
    void EndSearchUI();
    void ShowSearchState();
    void ReportUnidentified(const std::wstring& address) const;

    // For the worker.
    bool List(const search::PrinterInfo& record, devicelist::Listing listing) override;
    bool IsListed(const search::PrinterInfo& record) override;
    std::wstring FirstModelName() override;
    void SetRangeProgressText(const std::wstring& address) override;

    const Context& m_context;
    View& m_view;
    DialogState& m_state;
    ListPresenter& m_list;
    Worker& m_worker;
    search::PrinterList m_presetList;
    std::optional<platform::NamedMutexLock> m_searchMutex;
};

}  // namespace ui::searcher
