/*
 * Puts typed methods over the messages of the address, header and list view controls. The controls
 * hold all the state, so each call asks or changes the window itself. Structures are zeroed before
 * a query, so one that the control refuses mostly reads as 0 or empty text instead of raising an
 * error. Texts are read through a buffer of 256 characters, the terminator included.
 */
#include "platform/window/Controls.h"

#include <array>

#include <cstdint>
#include <sstream>

namespace platform {
namespace {

using TextBuffer = std::array<wchar_t, 256>;
constexpr int kAddressFields = 4;

}  // namespace

std::wstring IpAddressBox::Address() const {
    DWORD address = 0;
    // The control answers with the number of fields filled in, so a partly filled box reads as
    // empty, not as an address with zeros.
    if (SendData(IPM_GETADDRESS, 0, address) != kAddressFields) {
        return {};
    }
    return std::to_wstring(FIRST_IPADDRESS(address)) + L'.' + std::to_wstring(SECOND_IPADDRESS(address)) + L'.' +
           std::to_wstring(THIRD_IPADDRESS(address)) + L'.' + std::to_wstring(FOURTH_IPADDRESS(address));
}

// Not every system's control takes an address as its window text.
void IpAddressBox::SetAddress(const std::wstring& address) {
    std::wistringstream text(address);
    DWORD value = 0;
    for (int field = 0; field < kAddressFields; ++field) {
        unsigned octet = 0;
        // A dot must precede every field but the first. Text that breaks off early or has a field
        // above 255 clears the box, so no old address stays behind.
        if ((field > 0 && text.get() != L'.') || !(text >> octet) || octet > UINT8_MAX) {
            Send(IPM_CLEARADDRESS);
            return;
        }
        value = value << 8 | octet;
    }
    Send(IPM_SETADDRESS, 0, static_cast<LPARAM>(value));
}

int Header::ItemCount() const {
    return Send(HDM_GETITEMCOUNT);
}

RECT Header::ItemRect(int item) const {
    RECT rect{};
    SendData(HDM_GETITEMRECT, item, rect);
    return rect;
}

// Only the fields that the mask names are filled. Text can't be asked for this way, as there is no
// buffer for it.
HDITEMW Header::Query(int item, UINT mask) const {
    HDITEMW data{};
    data.mask = mask;
    SendData(HDM_GETITEMW, item, data);
    return data;
}

int Header::ItemWidth(int item) const {
    return Query(item, HDI_WIDTH).cxy;
}

int Header::ItemOrder(int item) const {
    return Query(item, HDI_ORDER).iOrder;
}

std::wstring Header::ItemText(int item) const {
    TextBuffer text{};
    HDITEMW data{};
    data.mask = HDI_TEXT;
    data.pszText = text.data();
    data.cchTextMax = static_cast<int>(text.size());
    SendData(HDM_GETITEMW, item, data);
    return text.data();
}

int Header::ItemImage(int item) const {
    return Query(item, HDI_IMAGE).iImage;
}

void Header::SetItemImage(int item, int image) {
    // The present format is read first, so that adding the image flag keeps the alignment and the
    // other flags. The mask still holds HDI_FORMAT, so both are written together.
    HDITEMW data = Query(item, HDI_FORMAT);
    data.mask |= HDI_IMAGE;
    data.fmt |= HDF_IMAGE;
    data.iImage = image;
    SendData(HDM_SETITEMW, item, data);
}

DWORD ListView::ExtendedStyle() const {
    return Send(LVM_GETEXTENDEDLISTVIEWSTYLE);
}

void ListView::SetExtendedStyle(DWORD style) {
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style));
}

void ListView::SetSmallImages(ImageList images) {
    if (Handle() != nullptr) {
        // The control takes over the new list and gives back the one it had, which `images` then
        // owns and frees on return. Without a window nothing is released, and the new list is
        // freed instead.
        const LRESULT previous = Send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.release()));
        images.reset(reinterpret_cast<HIMAGELIST>(previous));
    }
}

void ListView::InsertColumn(int column, std::wstring caption, int format, int width) {
    LVCOLUMNW data{};
    data.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    data.pszText = caption.data();
    data.fmt = format;
    data.cx = width;
    SendData(LVM_INSERTCOLUMNW, column, data);
}

int ListView::ColumnFormat(int column) const {
    LVCOLUMNW data{};
    data.mask = LVCF_FMT;
    SendData(LVM_GETCOLUMNW, column, data);
    // Flags such as LVCFMT_IMAGE are cut off, so the result can be compared with LVCFMT_LEFT,
    // LVCFMT_RIGHT or LVCFMT_CENTER.
    return data.fmt & LVCFMT_JUSTIFYMASK;
}

int ListView::ColumnWidth(int column) const {
    return Send(LVM_GETCOLUMNWIDTH, column);
}

void ListView::SetColumnWidth(int column, int width) {
    Send(LVM_SETCOLUMNWIDTH, column, width);
}

int ListView::RowCount() const {
    return Send(LVM_GETITEMCOUNT);
}

std::wstring ListView::CellText(int row, int column) const {
    TextBuffer text{};
    LVITEMW data{};
    data.iSubItem = column;
    data.pszText = text.data();
    data.cchTextMax = static_cast<int>(text.size());
    SendData(LVM_GETITEMTEXTW, row, data);
    return text.data();
}

void ListView::SetCellText(int row, int column, std::wstring text) {
    LVITEMW data{};
    data.iSubItem = column;
    data.pszText = text.data();
    SendData(LVM_SETITEMTEXTW, row, data);
}

UINT ListView::RowState(int row, UINT mask) const {
    return Send(LVM_GETITEMSTATE, row, static_cast<LPARAM>(mask));
}

void ListView::SetRowState(int row, UINT state, UINT mask) {
    LVITEMW data{};
    data.state = state;
    // Only the bits in the mask change: state 0 with mask LVIS_SELECTED deselects the row and
    // leaves its focus alone. Row -1 stands for all rows.
    data.stateMask = mask;
    SendData(LVM_SETITEMSTATE, row, data);
}

std::optional<RECT> ListView::RowRect(int row) const {
    // On the way in, `left` says which part of the row is meant; the control then overwrites it
    // with the coordinate.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    return SendData(LVM_GETITEMRECT, row, rect) != 0 ? std::optional(rect) : std::nullopt;
}

LVHITTESTINFO ListView::HitTest(POINT point) const {
    LVHITTESTINFO hit{};
    hit.pt = point;
    // A miss, or a row past the last one, is given as iItem -1, so callers need to test that field
    // only.
    if (SendData(LVM_SUBITEMHITTEST, 0, hit) < 0 || hit.iItem >= RowCount()) {
        hit.iItem = -1;
    }
    return hit;
}

int ListView::TopRow() const {
    return Send(LVM_GETTOPINDEX);
}

void ListView::EnsureVisible(int row, bool partlyIsEnough) {
    Send(LVM_ENSUREVISIBLE, row, partlyIsEnough);
}

void ListView::InsertRow(int row) {
    LVITEMW data{};
    // The message takes the row from the structure, not from its first parameter. The row starts
    // without text, and an index above the count puts it at the end.
    data.iItem = row;
    SendData(LVM_INSERTITEMW, 0, data);
}

void ListView::DeleteRow(int row) {
    Send(LVM_DELETEITEM, row);
}

void ListView::DeleteAllRows() {
    Send(LVM_DELETEALLITEMS);
}

}  // namespace platform
