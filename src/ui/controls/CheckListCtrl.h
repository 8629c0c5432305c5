// The device list: a custom-drawn report view with a check box, a status icon and five text columns for each device
// record. It holds the records, one for each row in row order, and belongs to the window's thread alone.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "devicelist/DialogMode.h"
#include "platform/window/Controls.h"
#include "search/PrinterInfo.h"
#include "ui/controls/CheckHeadCtrl.h"
#include "ui/controls/CheckImages.h"
#include "ui/controls/ToolTipDlg.h"

namespace ui {

// What the list needs of its dialog.
class CheckListOwner {
public:
    // The checked rows have changed.
    virtual void CheckbtnEnableState() = 0;
    virtual bool IsSameDevice(const search::PrinterInfo& first, const search::PrinterInfo& second) const = 0;

protected:
    ~CheckListOwner() = default;
};

class CCheckListCtrl : public platform::ListView {
public:
    static constexpr int kNoRow = -1;

    explicit CCheckListCtrl(CheckListOwner& owner);

    // Set-up. The dialog sets the extended styles, the row height and the columns itself.
    void SetDialogMode(devicelist::DialogMode mode, bool showStatusIcon);
    // Call once the columns exist.
    void InitCheckHeader();
    CCheckHeadCtrl& GetHeader() { return m_header; }

    // While a search runs the boxes are drawn unchecked, and there are no status icons and no balloon.
    void SetSearchRunning(bool running);
    // Shows at once the rows that a running search has listed, and the list's true scroll bars.
    void ResumeRedraw();
    // Repaints the rows, or leaves them to the end of a held redraw, which repaints them anyway: invalidating the list
    // meanwhile would only repaint its header for each new row.
    void RepaintRows();
    bool IsSearchRunning() const { return m_searchRunning; }
    void EnableSort(bool enable);
    // Sorts by the header's current column, if there is one.
    void SortRecords();

    // Records. These change a record, its row and its row texts together, and the current, hovered, anchor and
    // checked rows go on naming the same devices. A row outside the list is ignored.
    void InsertRecord(int row, const search::PrinterInfo& record);
    void ReplaceRecord(int row, const search::PrinterInfo& record);
    void RemoveRecord(int row);
    void RemoveAllRecords();
    // Null for a row without a record.
    search::PrinterInfo* RecordAt(int row);
    // For reading records and editing them in place; call RefreshRows after changing a column text.
    search::PrinterList& GetRecordList() { return m_records; }
    const search::PrinterList& GetRecordList() const { return m_records; }
    void RefreshRows();

    // Checks and selection.
    // Selects and checks the row, and makes it the current row and the anchor.
    void SetSelectedRow(int row);
    // Checks and selects every row, or none.
    void SetCheckAll(bool check);
    void SetRowCheckState(int row, bool checked, bool showBox = true);
    bool IsRowChecked(int row) const;
    void SetRowSelected(int row, bool selected);
    bool IsRowSelected(int row) const;
    std::vector<int> GetSelectedItems() const;

    // The row drawn in blue text.
    void SetHoveredRow(int row) { m_hoveredRow = row; }
    int GetHoveredRow() const { return m_hoveredRow; }
    // Also makes it the anchor of Shift-clicks.
    void SetCurrentRow(int row);
    int GetCurrentRow() const { return m_currentRow; }
    void SetAnchorRow(int row) { m_anchorRow = row; }
    int GetAnchorRow() const { return m_anchorRow; }

    // Exact in the select mode, where they are the selected rows. In the other modes ask IsRowChecked.
    const std::set<int>& GetCheckedRows() const { return m_checkedRows; }
    int GetCheckedCount() const { return static_cast<int>(m_checkedRows.size()); }

    // The texts of the address and name columns, by which the dialog finds a row's device. kNoRow reads the text last
    // set or selected.
    std::wstring GetRowAddressText(int row) const { return m_rowAddresses.Get(row); }
    std::wstring GetRowNameText(int row) const { return m_rowNames.Get(row); }
    void SetRowAddressText(const std::wstring& text, int row) { m_rowAddresses.Set(text, row); }
    void SetRowNameText(const std::wstring& text, int row) { m_rowNames.Set(text, row); }
    void RemoveRowAddressText(const std::wstring& text, int row) { m_rowAddresses.Remove(text, row); }
    void RemoveRowNameText(const std::wstring& text, int row) { m_rowNames.Remove(text, row); }

    // In the select mode, draws the record's status icon at once on the rows of the same device.
    void UpdateDeviceIcon(const search::PrinterInfo& record);
    void HideToolTip();

protected:
    void PreSubclassWindow() override;
    LRESULT OnMessage(const platform::Message& message) override;
    std::optional<LRESULT> OnChildNotify(const platform::Message& message) override;

private:
    // The header sorts the records and checks all rows.
    friend class CCheckHeadCtrl;

    // One column's text of every row, and the text last set.
    struct RowTexts {
        std::wstring Get(int row) const;
        void Set(const std::wstring& text, int row);
        void Remove(const std::wstring& text, int row);
        bool Has(int row) const { return row >= 0 && row < std::ssize(rows); }

        std::wstring current;
        std::vector<std::wstring> rows;
    };

    struct RowColors {
        COLORREF text;
        COLORREF background;
    };

    bool IsSelectMode() const { return m_dialogMode == devicelist::DialogMode::Select; }
    bool IsAddMode() const { return m_dialogMode == devicelist::DialogMode::Add; }

    // CheckListCtrl.cpp
    void WriteRow(int row, const search::PrinterInfo& record);
    template <typename NewRow>
    void RenumberRows(NewRow newRow);
    void ChangeRowState(int row, UINT state, UINT mask);
    // Checks and selects the row, or does the opposite.
    void MarkRow(int row, bool marked);
    void OnItemChanged(const NMLISTVIEW& change);
    bool RefusesChange(const NMLISTVIEW& change) const;

    // CheckListInput.cpp
    void OnLButtonDown(const platform::Message& message);
    void ClickInSelectMode(int row);
    void ClickInAddMode(int row);
    // Ctrl+A and Shift clicks; false for any other.
    bool MarkManyRows(int clickedRow);
    void ToggleCheck(int row);
    LRESULT DefaultKeepingRowStates(const platform::Message& message);
    void OnMouseMove(POINT point);
    void SetMouseOverRow(int row);
    void ArmToolTip(int row, int previousRow);
    void ShowToolTip();

    // CheckListPainting.cpp
    void LoadStatusBitmaps();
    LRESULT OnCustomDraw(const NMLVCUSTOMDRAW& draw);
    void DrawStripes(HDC dc) const;
    void DrawRow(HDC dc, int row);
    // Whether the row is both selected and checked.
    bool UpdateCheckedRows(int row);
    RowColors ColorsOf(int row, bool marked) const;
    void DrawCells(HDC dc, int row, const RECT& bounds, COLORREF color) const;
    void DrawStatusIcon(HDC dc, const search::PrinterInfo& record, const RECT& bounds) const;
    void DrawCheckBox(HDC dc, int row, const RECT& bounds) const;
    void DrawRowLines(HDC dc, const RECT& bounds) const;

    // The list view repaints and resets its scroll bars after each new row, which under Wine costs milliseconds. While
    // a search lists its rows that waits for a timer, the search's end or the user, whichever comes first.
    void HoldRedraw();

    static constexpr UINT_PTR kToolTipTimer = 1002;
    static constexpr UINT_PTR kRedrawTimer = 1003;
    static constexpr UINT kRedrawDelayMilliseconds = 100;

    CheckListOwner& m_owner;
    CCheckHeadCtrl m_header;
    CHalvix2_ToolTipDlg m_toolTip;
    CheckImages m_checkImages;
    platform::Bitmap m_bmpNotApplied;
    platform::Bitmap m_bmpWarning;
    platform::Bitmap m_bmpError;
    platform::Bitmap m_bmpSelectStatus;

    devicelist::DialogMode m_dialogMode = devicelist::DialogMode::Add;
    bool m_showStatusIcon = false;
    bool m_checkHeaderReady = false;
    bool m_searchRunning = false;
    bool m_redrawHeld = false;

    search::PrinterList m_records;
    RowTexts m_rowAddresses;
    RowTexts m_rowNames;
    std::set<int> m_checkedRows;
    int m_currentRow = kNoRow;
    int m_hoveredRow = kNoRow;
    int m_anchorRow = kNoRow;

    // The keys and buttons held at the last left-button press.
    bool m_ctrlDown = false;
    bool m_shiftDown = false;
    bool m_rightDown = false;
    bool m_aDown = false;
    // The state bits that the list view's own handling of a click or key must leave alone.
    UINT m_lockedStates = 0;

    POINT m_mousePos{};
    int m_mouseOverRow = kNoRow;
    int m_tipRow = kNoRow;
    bool m_mouseTracking = false;
    bool m_mouseHover = false;
    // A click has dismissed the balloon of the row under the mouse.
    bool m_clicked = false;
};

}  // namespace ui
