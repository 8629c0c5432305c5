// Typed access to the standard controls. A static control needs nothing beyond Window.
#pragma once

#include <optional>
#include <string>

#include "platform/window/GdiObjects.h"
#include "platform/window/Window.h"

namespace platform {

class Button : public Window {
public:
    bool IsChecked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetChecked(bool checked) { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
};

class Edit : public Window {
public:
    void LimitText(int characters) { Send(EM_LIMITTEXT, characters); }
};

class IpAddressBox : public Window {
public:
    // Dotted decimal; empty unless all four fields are filled.
    std::wstring Address() const;
    // A text that is not four numbers empties the fields.
    void SetAddress(const std::wstring& address);
};

class Header : public Window {
public:
    int ItemCount() const;
    RECT ItemRect(int item) const;
    // 0 for an item that does not exist.
    int ItemWidth(int item) const;
    int ItemOrder(int item) const;
    // At most 255 characters.
    std::wstring ItemText(int item) const;
    int ItemImage(int item) const;
    void SetItemImage(int item, int image);

private:
    HDITEMW Query(int item, UINT mask) const;
};

// A list view in report style.
class ListView : public Window {
public:
    DWORD ExtendedStyle() const;
    void SetExtendedStyle(DWORD style);
    // The list view destroys the images. Their height sets that of the rows.
    void SetSmallImages(ImageList images);

    // `format` is an LVCFMT_ alignment.
    void InsertColumn(int column, std::wstring caption, int format, int width);
    int ColumnFormat(int column) const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    int RowCount() const;
    // At most 255 characters.
    std::wstring CellText(int row, int column) const;
    void SetCellText(int row, int column, std::wstring text);
    UINT RowState(int row, UINT mask) const;
    void SetRowState(int row, UINT state, UINT mask);

    std::optional<RECT> RowRect(int row) const;
    // The row and column at a client position; iItem is -1 where there is no row.
    LVHITTESTINFO HitTest(POINT point) const;
    int TopRow() const;
    void EnsureVisible(int row, bool partlyIsEnough = false);

protected:
    void InsertRow(int row);
    void DeleteRow(int row);
    void DeleteAllRows();
};

}  // namespace platform
