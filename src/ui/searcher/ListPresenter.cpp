#include "ui/searcher/ListPresenter.h"

#include <numeric>

#include "devicelist/Intake.h"
#include "devicelist/UserSettings.h"
#include "ui/resources/ResourceIds.h"
#include "ui/searcher/Layouts.h"

namespace ui::searcher {
namespace {

using devicelist::DialogMode;
using search::PrinterInfo;
using search::PrinterList;

constexpr int kRowImageWidth = 16;
constexpr COLORREF kRowImageMask = RGB(0, 255, 0);
// The column that the add and select modes give back its first width whenever the list is fitted.
constexpr int kLastColumn = 4;

DWORD ListStyle(DialogMode mode, bool checkBoxes) {
    return LVS_EX_FULLROWSELECT | (checkBoxes && mode != DialogMode::Select ? LVS_EX_CHECKBOXES : 0);
}

}  // namespace

devicelist::StatusTexts StatusTextsOf(const Context& context) {
    return {context.LoadLangString(IDS_PRINTER_NOT_OPERATING), context.LoadLangString(IDS_PRINTER_CHANGED)};
}

void ListPresenter::InitListColumns() {
    const devicelist::Options& options = m_context.Options();
    const Layout& layout = LayoutOf(options.dialogMode);
    // It holds no image: its height is that of the rows.
    m_list.SetSmallImages(platform::LoadModuleImageList(IDB_ROW_HEIGHT, kRowImageWidth, kRowImageMask));
    m_list.SetExtendedStyle(ListStyle(options.dialogMode, true));

    const auto stored = devicelist::LoadColumnWidths(options.vendor, options.ipRangePath, options.dialogMode);
    const auto insert = [&](int column, const std::wstring& caption, int defaultWidth) {
        m_startWidths.at(column) = stored.at(column) > 0 ? stored.at(column) : defaultWidth;
        // The list view keeps its first column left-aligned whatever it is given.
        m_list.InsertColumn(column, caption, LVCFMT_RIGHT, m_startWidths.at(column));
    };
    insert(0, L"", layout.checkColumnWidth);
    int inserted = 0;
    for (const Column& column : layout.textColumns) {
        const std::wstring& hostCaption = options.columnCaptions.at(inserted++);
        insert(inserted, hostCaption.empty() ? m_context.LoadLangString(column.captionId) : hostCaption, column.width);
    }
    m_list.InitCheckHeader();
}

devicelist::ColumnWidths ListPresenter::ColumnWidths() const {
    devicelist::ColumnWidths widths{};
    for (int column = 0; column < std::ssize(widths); ++column) {
        widths.at(column) = m_list.GetHeader().ItemWidth(column);
    }
    return widths;
}

void ListPresenter::SaveColumnWidths() const {
    const devicelist::Options& options = m_context.Options();
    devicelist::SaveColumnWidths(options.vendor, options.ipRangePath, options.dialogMode, ColumnWidths());
}

void ListPresenter::AdjustListLayout() {
    if (m_context.Mode() == DialogMode::Add || m_context.Mode() == DialogMode::Select) {
        m_list.SetColumnWidth(kLastColumn, m_startWidths.at(kLastColumn));
    }
    if (HasLayout(m_context.Mode())) {
        const Layout& layout = LayoutOf(m_context.Mode());
        const devicelist::ColumnWidths widths = ColumnWidths();
        const bool fits = std::accumulate(widths.begin(), widths.end(), 0) <= platform::Width(layout.list);
        // Moved as it shows itself, not while it holds its redraw.
        m_list.ResumeRedraw();
        m_list.Move(fits ? layout.list : layout.scrollingList);
    }
}

// The list view's own box, which Space and a click on it toggle, comes back in the modes that have one.
void ListPresenter::SetListCheckBoxes(bool checkBoxes) {
    m_list.SetExtendedStyle(ListStyle(m_context.Mode(), checkBoxes));
    m_list.SetCheckAll(false);
}

std::optional<int> ListPresenter::ChackOverlap(const PrinterInfo& record) const {
    return devicelist::ChackOverlap(m_list.GetRecordList(), record, m_context.Options().basicColumn);
}

void ListPresenter::InputPrinterInfo(PrinterInfo record, std::optional<int> oldRow, bool select, bool front) {
    record.addresscolumn = m_context.Options().basicColumn;
    if (oldRow) {
        m_list.RemoveRecord(*oldRow);
    }
    const int row = front ? 0 : m_list.RowCount();
    m_list.InsertRecord(row, record);
    if (select) {
        m_list.SetSelectedRow(row);
        // A device that still needs a login can't be chosen.
        m_list.SetRowCheckState(row, record.applied != 0);
    }
    m_list.SortRecords();
    if (select) {
        m_list.SetAnchorRow(m_list.GetCurrentRow());
        m_list.EnsureVisible(m_list.GetCurrentRow());
    }
    m_context.window.Invalidate(LayoutOf(m_context.Mode()).selectionCount, false);
    m_list.RepaintRows();
}

void ListPresenter::ReadPresetDeviceList() {
    const devicelist::Options& options = m_context.Options();
    const bool selectMode = options.dialogMode == DialogMode::Select;
    PrinterList devices = devicelist::ReadPresetDevices(options, devicelist::DeviceFinder(options));
    devices.reverse();
    for (PrinterInfo& record : devices) {
        record.applied = !devicelist::IsProfileMode(options.dialogMode);
        if (options.dialogMode == DialogMode::Delete) {
            const auto check = devicelist::StatusRefresher(options, StatusTextsOf(m_context)).CheckDeviceModel(record);
            record.resultcode = check.code;
            record.resultmessage = check.message;
        }
        const auto row = selectMode ? devicelist::IsPrinterAlreadyInList(Records(), record) : std::nullopt;
        InputPrinterInfo(record, row, false, true);
        if (!row) {
            m_savedList.push_back(record);
        }
    }
    if (selectMode && !devices.empty()) {
        m_list.SetHoveredRow(0);
        SelectOnly(0);
    }
}

void ListPresenter::SelectOnly(int row) {
    m_list.SetCheckAll(false);
    m_list.SetSelectedRow(row);
    m_list.EnsureVisible(row);
    m_view.CheckbtnEnableState();
}

// Only the select mode loads documents, and it has no logins.
void ListPresenter::InputDevice(PrinterInfo& record, bool select, bool front) {
    record.applied = 1;
    InputPrinterInfo(record, devicelist::IsPrinterAlreadyInList(Records(), record), select, front);
}

void ListPresenter::SelectRemembered(const PrinterInfo* record, bool fromFile) {
    if (fromFile) {
        m_list.SetHoveredRow(0);
        SelectOnly(0);
    } else if (const auto row =
                   record != nullptr ? devicelist::IsPrinterAlreadyInList(Records(), *record) : std::nullopt) {
        SelectOnly(*row);
    }
}

bool ListPresenter::WriteCheckedDeviceList(bool includeChecked) {
    PrinterList checked;
    int row = 0;
    for (const PrinterInfo& record : Records()) {
        if (includeChecked && m_list.IsRowChecked(row++)) {
            checked.push_back(record);
        }
    }
    WriteDeviceListXml(checked, false);
    return !checked.empty();
}

void ListPresenter::GeneratePrinterInfo(bool selectedOnly, bool save) {
    if (!selectedOnly) {
        WriteDeviceListXml(devicelist::DevicesWithAddress(Records()), save);
        return;
    }
    const PrinterInfo* const current = m_list.RecordAt(m_list.GetCurrentRow());
    WriteDeviceListXml(current != nullptr ? PrinterList{*current} : PrinterList(), save);
}

void ListPresenter::WriteDeviceListXml(const PrinterList& devices, bool save) {
    if (!m_view.m_state.closed) {
        m_context.session.updateProfile = m_view.m_radioUpdateProfile.IsChecked();
        m_context.session.WriteDeviceListXmlForWindow(devices, save);
    }
}

}  // namespace ui::searcher
