// The device list as the dialog uses it: its columns, the one way in which devices enter it, the saved list behind it,
// and the result documents made of its rows. It belongs to the window's thread.
#pragma once

#include <optional>

#include "devicelist/ListLoading.h"
#include "devicelist/StatusRefresher.h"
#include "devicelist/UserSettings.h"
#include "ui/searcher/View.h"

namespace ui::searcher {

class ListPresenter : public devicelist::ListRows {
public:
    ListPresenter(const Context& context, View& view) : m_context(context), m_view(view), m_list(view.m_list) {}
    virtual ~ListPresenter() = default;

    void InitListColumns();
    void SaveColumnWidths() const;
    // Fits the list to its columns.
    void AdjustListLayout();
    // Shows or hides the check boxes, and clears every check.
    void SetListCheckBoxes(bool checkBoxes);

    search::PrinterList& Records() { return m_list.GetRecordList(); }
    search::PrinterList& SavedList() { return m_savedList; }
    std::optional<int> ChackOverlap(const search::PrinterInfo& record) const;

    // Lists the device in place of `oldRow`: at the top, or without `front` at the end. The list stays sorted.
    void InputPrinterInfo(search::PrinterInfo record, std::optional<int> oldRow, bool select, bool front);
    // Lists the host's devices in their order, and adds the new ones to the saved list.
    void ReadPresetDeviceList();
    // Makes it the only selected row.
    void SelectOnly(int row);

    void InputDevice(search::PrinterInfo& record, bool select, bool front) override;
    void SelectRemembered(const search::PrinterInfo* record, bool fromFile) override;

    // These write nothing once the dialog is closed.
    void WriteDeviceListXml(const search::PrinterList& devices, bool save);
    // The ticked devices, or none, become the result. True when there is one.
    bool WriteCheckedDeviceList(bool includeChecked);
    // The device of the current row, or all that have an address, become the result or the saved list.
    void GeneratePrinterInfo(bool selectedOnly, bool save);

private:
    devicelist::ColumnWidths ColumnWidths() const;

    const Context& m_context;
    View& m_view;
    CCheckListCtrl& m_list;
    search::PrinterList m_savedList;
    // What the columns were given at start.
    devicelist::ColumnWidths m_startWidths{};
};

// The messages that go with a device's result codes.
devicelist::StatusTexts StatusTextsOf(const Context& context);

}  // namespace ui::searcher
