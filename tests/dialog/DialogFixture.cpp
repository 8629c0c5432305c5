#include "dialog/DialogFixture.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "platform/window/DeviceContext.h"

namespace dialog {
namespace {

constexpr int kTextColumns = 5;
constexpr int kLongestCellText = 260;
// The band of the tab strip in which the captions are drawn, and the least gap between two of them.
constexpr int kCaptionTop = 14;
constexpr int kCaptionBottom = 40;
constexpr int kGapBetweenTabs = 25;
constexpr COLORREF kTabStripColor = RGB(255, 255, 255);
// The middle of a row's check box, from the list's left edge.
constexpr int kCheckBoxMiddle = 26;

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
        if (captions.empty() || x - captions.back().second > kGapBetweenTabs) {
            captions.emplace_back(x, x);
        }
        captions.back().second = x;
    }
    return captions;
}

// The four fields of an address box, from the left.
std::vector<HWND> FieldsOf(HWND box) {
    std::vector<HWND> fields;
    for (HWND field = nullptr; (field = FindWindowExW(box, field, L"Edit", nullptr)) != nullptr;) {
        fields.push_back(field);
    }
    std::sort(fields.begin(), fields.end(),
              [](HWND one, HWND other) { return driver::ScreenRectOf(one).left < driver::ScreenRectOf(other).left; });
    if (fields.size() != 4) {
        throw std::runtime_error("an address box with " + std::to_string(fields.size()) + " fields");
    }
    return fields;
}

}  // namespace

int __thiscall AnsweringSink::HandleEvent(const wchar_t* name, const wchar_t*, void*, BOOL* handled) {
    const std::lock_guard lock(mutex);
    events.emplace_back(name);
    const auto answer = answers.find(name);
    if (answer == answers.end()) {
        return 0;
    }
    *handled = TRUE;
    return answer->second;
}

std::vector<std::wstring> AnsweringSink::Events() {
    const std::lock_guard lock(mutex);
    std::vector<std::wstring> seen;
    std::copy_if(events.begin(), events.end(), std::back_inserter(seen),
                 [](const std::wstring& event) { return event != L"LoadNARVSchema.Event"; });
    return seen;
}

OpenDialog::OpenDialog(std::wstring optionXml, Host how)
    : options(std::move(optionXml)), host(how), run([this] {
          resultCode = host.filter != nullptr ? GetDeviceList(nullptr, host.language, host.filter, options.c_str(),
                                                              &dialogResult, result.Variable(), nullptr)
                                              : GetDeviceList2(nullptr, host.language, options.c_str(), &dialogResult,
                                                               result.Variable(), host.sink);
          return dialogResult;
      }) {}

SearchDialog::SearchDialog(int controlId) : m_window(driver::WaitForDialog(controlId)) {
    WaitForSearch();
}

SearchDialog SearchDialog::AsShown(int controlId) {
    return SearchDialog(driver::WaitForDialog(controlId));
}

HWND SearchDialog::List() const {
    return driver::Control(m_window, IDC_DEVICE_LIST);
}

int SearchDialog::RowCount() const {
    return ListView_GetItemCount(List());
}

std::string SearchDialog::Cell(int row, int column) const {
    wchar_t text[kLongestCellText] = {};
    ListView_GetItemText(List(), row, column, text, std::size(text));
    return Narrow(text);
}

bool SearchDialog::IsChecked(int row) const {
    return ListView_GetItemState(List(), row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

std::vector<Row> SearchDialog::Rows() const {
    driver::Settle(m_window);
    std::vector<Row> rows(RowCount());
    for (int row = 0; row < std::ssize(rows); ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            rows[row].columns.push_back(Cell(row, column));
        }
        rows[row].checked = IsChecked(row);
    }
    return rows;
}

lab::Strings SearchDialog::Column(int column) const {
    lab::Strings texts;
    for (int row = 0; row < RowCount(); ++row) {
        texts.push_back(Cell(row, column));
    }
    return texts;
}

int SearchDialog::RowOf(const std::string& text, int column) const {
    const lab::Strings texts = Column(column);
    const auto found = std::find(texts.begin(), texts.end(), text);
    if (found == texts.end()) {
        throw std::runtime_error("no row shows " + text);
    }
    return static_cast<int>(found - texts.begin());
}

lab::Strings SearchDialog::Captions() const {
    const HWND header = ListView_GetHeader(List());
    lab::Strings captions;
    for (int column = 1; column < Header_GetItemCount(header); ++column) {
        wchar_t text[kLongestCellText] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        captions.push_back(Narrow(text));
    }
    return captions;
}

bool SearchDialog::IsEnabled(int controlId) const {
    return IsWindowEnabled(driver::Control(m_window, controlId)) != FALSE;
}

void SearchDialog::WaitUntilEnabled(int controlId, std::chrono::milliseconds limit) const {
    if (!lab::Eventually([&] { return IsEnabled(controlId); }, limit)) {
        throw std::runtime_error("control " + std::to_string(controlId) + " stays disabled");
    }
    driver::Settle(m_window);
}

void SearchDialog::WaitForSearch() const {
    WaitUntilEnabled(IDC_CANCEL);
}

void SearchDialog::ClickTab(int index, int stripTop) const {
    const auto captions = TabCaptions(m_window, stripTop);
    if (index >= std::ssize(captions)) {
        throw std::runtime_error("the tab strip shows " + std::to_string(captions.size()) + " captions");
    }
    const auto [left, right] = captions.at(index);
    driver::Click(m_window, POINT{(left + right) / 2, stripTop + (kCaptionTop + kCaptionBottom) / 2});
}

void SearchDialog::ClickRow(int row, int column) const {
    driver::Click(List(), driver::CellCenter(List(), row, column));
}

void SearchDialog::ClickCheckBox(int row) const {
    driver::Click(List(), POINT{kCheckBoxMiddle, driver::CellCenter(List(), row, 0).y});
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
        // The user clicks each octet's field, selects its text, so that typing replaces it, and types the octet. A
        // dot or a third digit moves on by itself, but not the same way in every field.
        const std::vector<HWND> fields = FieldsOf(box);
        for (size_t start = 0, field = 0; start <= address.size() && field < fields.size(); ++field) {
            const size_t end = std::min(address.find(L'.', start), address.size());
            RECT rect{};
            GetClientRect(fields[field], &rect);
            driver::Click(fields[field], POINT{rect.right / 2, rect.bottom / 2});
            driver::Press({VK_HOME});
            driver::Press({VK_SHIFT, VK_END});
            driver::Type(address.substr(start, end - start));
            start = end + 1;
        }
        if (driver::TextOf(box) != address) {
            throw std::runtime_error("the range box shows " + Narrow(driver::TextOf(box)) + ", not " + Narrow(address));
        }
    }
}

}  // namespace dialog
