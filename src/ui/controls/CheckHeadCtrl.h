// The header of the device list. It paints itself; a click on its first item checks or unchecks every row, and a click
// on any other sorts the list by that column.
#pragma once

#include <optional>

#include "platform/window/Controls.h"
#include "ui/controls/CheckImages.h"

namespace ui {

class CCheckListCtrl;

class CCheckHeadCtrl : public platform::Header {
public:
    static constexpr int kHeight = 29;

    explicit CCheckHeadCtrl(CCheckListCtrl& list) : m_list(list) {}

    // Whether clicks sort; SortRecordList works regardless.
    void EnableSort(bool enable) { m_sortEnabled = enable; }
    // Sorts the list's records and rows by the column last clicked, if any. Every row state follows its record.
    void SortRecordList();

    // The state of the check-all box; the rows stay as they are.
    void SetAllChecked(bool checked);
    bool IsAllChecked() const;

protected:
    void PreSubclassWindow() override;
    LRESULT OnMessage(const platform::Message& message) override;
    std::optional<LRESULT> OnChildNotify(const platform::Message& message) override;

private:
    static constexpr int kNoItem = -1;

    void OnHdnItemclick(int item);
    void ToggleAllRows();
    void RefillList();

    LRESULT OnLayout(const platform::Message& message);
    void OnMouseMove(POINT point);
    int HitTestItem() const;
    bool IsMouseOnFixedDivider() const;

    void OnPaint();
    void DrawItemBorder(HDC dc, int item, const RECT& rect) const;
    void DrawItemText(HDC dc, int item, const RECT& rect) const;
    void DrawSortArrow(HDC dc, int item, const RECT& rect);
    void DrawCheckAll(HDC dc) const;

    CCheckListCtrl& m_list;
    CheckImages m_checkImages;
    platform::Font m_font;

    int m_sortColumn = kNoItem;
    bool m_sortAscending = true;
    bool m_sortEnabled = true;

    POINT m_mousePos{-1, -1};
    int m_hotItem = kNoItem;
    int m_pressedItem = kNoItem;
    bool m_mouseTracking = false;
    bool m_mouseHover = false;
    // While set, the hot item does not follow the mouse.
    bool m_buttonDown = false;
};

}  // namespace ui
