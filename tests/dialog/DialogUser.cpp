/*
 * Waits for the dialog that holds the device list, then drives it with clicks and keys and reads
 * back what it shows. Construction keeps the window handle and returns once Cancel is enabled, so
 * a new object starts with the search over. List contents and header captions are read with window
 * messages, while the tab captions are located by their pixels. A tab that isn't found, a range
 * box that shows something else or a search that goes on too long ends in a std::runtime_error.
 */
#include "dialog/DialogUser.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "lab/Lab.h"
#include "platform/window/DeviceContext.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace dialog {
namespace {

constexpr int kTextColumns = 5;
constexpr std::chrono::seconds kLongestSearch(60);
// The band of the tab strip in which the captions are drawn, and the least gap between two of them.
constexpr int kCaptionTop = 14;
constexpr int kCaptionBottom = 40;
constexpr int kGapBetweenTabs = 25;
constexpr COLORREF kTabStripColor = RGB(255, 255, 255);

// LVM_GETITEMTEXTW returns the number of characters copied, without the terminator, so the resize
// leaves just the text. The buffer holds at most 255 characters of a cell.
std::wstring CellText(HWND list, int row, int column) {
    std::wstring text(256, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    text.resize(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    return text;
}

// The left and right ends of the captions of the tab strip.
std::vector<std::pair<int, int>> TabCaptions(HWND window, int stripTop) {
    driver::Settle(window);
    RECT client{};
    GetClientRect(window, &client);
    const auto dc = platform::WindowDC::OfClientArea(window);
    std::vector<std::pair<int, int>> captions;
    for (int x = 0; x < client.right; ++x) {
        bool ink = false;
        for (int y = stripTop + kCaptionTop; y < stripTop + kCaptionBottom && !ink; ++y) {
            ink = GetPixel(dc, x, y) != kTabStripColor;
        }
        if (!ink) {
            continue;
        }
        // A smaller gap, as between letters or words, stays within one caption. With ink up to x =
        // 60, ink next at 85 extends that caption, while ink next at 86 starts another.
        if (captions.empty() || x - captions.back().second > kGapBetweenTabs) {
            captions.emplace_back(x, x);
        }
        captions.back().second = x;
    }
    return captions;
}

}  // namespace

SearchDialog::SearchDialog() : m_window(driver::WaitForDialog(IDC_DEVICE_LIST)) {
    WaitForSearch();
}

HWND SearchDialog::List() const {
    return driver::Control(m_window, IDC_DEVICE_LIST);
}

std::vector<Row> SearchDialog::Rows() const {
    driver::Settle(m_window);
    const HWND list = List();
    std::vector<Row> rows(ListView_GetItemCount(list));
    for (int row = 0; row < std::ssize(rows); ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            rows[row].columns.push_back(CellText(list, row, column));
        }
        // State image 2 is the checked box of a list view, and 1 the unchecked one.
        rows[row].checked = ListView_GetItemState(list, row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    }
    return rows;
}

std::vector<std::wstring> SearchDialog::Column(int column) const {
    std::vector<std::wstring> texts;
    for (const Row& row : Rows()) {
        // Columns count from 1 and the vector from 0. A column outside 1 to 5 makes at() throw
        // once there is a row.
        texts.push_back(row.columns.at(column - 1));
    }
    return texts;
}

std::vector<std::wstring> SearchDialog::Captions() const {
    const HWND header = ListView_GetHeader(List());
    std::vector<std::wstring> captions;
    for (int column = 1; column < Header_GetItemCount(header); ++column) {
        std::wstring text(256, L'\0');
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        // HDM_GETITEMW returns only success or failure, not a length as in CellText, so the text
        // is cut at its terminator.
        captions.emplace_back(text.c_str());
    }
    return captions;
}

void SearchDialog::ClickTab(int index, int stripTop) const {
    const auto captions = TabCaptions(m_window, stripTop);
    if (index >= std::ssize(captions)) {
        throw std::runtime_error("the tab strip shows " + std::to_string(captions.size()) + " captions");
    }
    const auto [left, right] = captions.at(index);
    // A caption from 20 to 60 in a strip at 0 is clicked at (40, 27).
    driver::Click(m_window, POINT{(left + right) / 2, stripTop + (kCaptionTop + kCaptionBottom) / 2});
}

void SearchDialog::ClickRow(int row) const {
    // Column 2 keeps the click away from the check box, which belongs to column 0.
    driver::Click(List(), driver::CellCenter(List(), row, 2));
}

void SearchDialog::Click(int controlId) const {
    driver::Click(m_window, controlId);
}

void SearchDialog::TypeAddress(const std::wstring& address) const {
    Click(IDC_ADDRESS);
    driver::Type(address);
}

void SearchDialog::TypeRange(const std::wstring& first, const std::wstring& last) const {
    for (const auto& [id, address] : {std::pair(IDC_RANGE_START, first), std::pair(IDC_RANGE_END, last)}) {
        const HWND box = driver::Control(m_window, id);
        // Each octet's text is selected, so that typing replaces it, and a dot moves on to the next one.
        driver::Click(box, POINT{12, 10});
        for (size_t start = 0, end = 0; start <= address.size(); start = end + 1) {
            end = std::min(address.find(L'.', start), address.size());
            driver::Press({VK_HOME});
            driver::Press({VK_SHIFT, VK_END});
            driver::Type(address.substr(start, end + 1 - start));
        }
        // Reading the box back catches keys that were lost or went to another octet, before a
        // search uses the wrong range.
        if (driver::TextOf(box) != address) {
            const std::wstring shown = driver::TextOf(box);
            throw std::runtime_error("the range box shows " + std::string(shown.begin(), shown.end()));
        }
    }
}

void SearchDialog::WaitForSearch() const {
    if (!lab::Eventually([this] { return IsWindowEnabled(driver::Control(m_window, IDC_CANCEL)) != FALSE; },
                         kLongestSearch)) {
        throw std::runtime_error("the search never ends");
    }
    driver::Settle(m_window);
}

}  // namespace dialog
