#include "ui/controls/RecordColumns.h"

#include <array>
#include <utility>

#include "platform/Text.h"
#include "search/AddressText.h"

namespace ui {
namespace {

using search::PrinterInfo;

constexpr std::array kColumnFields{&PrinterInfo::column1, &PrinterInfo::column2, &PrinterInfo::column3,
                                   &PrinterInfo::column4, &PrinterInfo::column5};

// Whether the text is an address, then the characters to compare.
std::pair<bool, std::wstring> SortKey(const std::wstring& text, bool holdsAddresses) {
    if (holdsAddresses) {
        if (const auto address = search::SplitIPAddress(text, true); address.valid) {
            return {true, address.Joined()};
        }
    }
    return {false, platform::ToUpper(text)};
}

}  // namespace

const std::wstring& ColumnText(const PrinterInfo& record, int column) {
    return record.*kColumnFields.at(column - kFirstTextColumn);
}

bool GoesBefore(const PrinterInfo& first, const PrinterInfo& second, int column) {
    const bool holdsAddresses = first.addresscolumn == column;
    return SortKey(ColumnText(first, column), holdsAddresses) < SortKey(ColumnText(second, column), holdsAddresses);
}

}  // namespace ui
