// How a device record appears in the list: its columns, their sort order, and the result codes that get an icon.
#pragma once

#include <string>

#include "search/PrinterInfo.h"

namespace ui {

constexpr int kCheckColumn = 0;
constexpr int kFirstTextColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kAddressColumn = 3;
constexpr int kLastTextColumn = 5;

constexpr bool HasProblem(int resultCode) {
    return resultCode == search::kResultNotOperating || resultCode == search::kResultOtherDevice;
}

// `column` is one of the text columns.
const std::wstring& ColumnText(const search::PrinterInfo& record, int column);

// The ascending order of a text column, which ignores case. In the record's basic column IPv4 addresses are in numeric
// order, after all other texts.
bool GoesBefore(const search::PrinterInfo& first, const search::PrinterInfo& second, int column);

}  // namespace ui
