// DialogMode::Select: shows the saved list, refreshes it in the background, and lets the user change it and choose a
// device. The user's changes reach the file only with that choice.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/searcher/ListPresenter.h"
#include "ui/searcher/Worker.h"

namespace ui::searcher {

class SavedListController {
public:
    // Shows a second search dialog for an option document. Gives its result, or nothing when the user cancels.
    using NestedSearch = std::function<std::optional<std::wstring>(const std::wstring& optionXml)>;

    SavedListController(const Context& context, View& view, ListPresenter& list, Worker& worker)
        : m_context(context), m_view(view), m_rows(view.m_list), m_list(list), m_worker(worker) {}

    void StartSavedListMode();

    void OnBnClickedButtonSelRefresh();
    void OnBnClickedButtonListPrinterAdd(const NestedSearch& search);
    void OnBnClickedButtonProperties();
    void OnBnClickedButtonSelDelete();
    // Saves the list, makes the selected device the result and tells the host. False when none is selected.
    bool ConfirmSelection();

private:
    void StartRefresh();
    void ThreadSetStatusOfAllPrinters(const devicelist::StatusRefresher& refresher, search::PrinterList records);
    void ShowRefreshed(const devicelist::RefreshedDevice& device);
    void EndRefresh();
    // Stops a refresh. The rows that it has not reached stay unchecked.
    void WaitForStatusThreads();
    void ShowRefreshState(bool running);
    void DeleteSavedDevices();
    void RemoveDevice(int row);
    void RunSelectNotification();

    const Context& m_context;
    View& m_view;
    CCheckListCtrl& m_rows;
    ListPresenter& m_list;
    Worker& m_worker;
    platform::XmlFileStatus m_file;
};

}  // namespace ui::searcher
