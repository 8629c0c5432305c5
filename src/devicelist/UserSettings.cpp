#include "devicelist/UserSettings.h"

#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/RegKey.h"

namespace devicelist {
namespace {

using platform::RegKey;

constexpr wchar_t kOptionValue[] = L"OptionValue";
constexpr wchar_t kRangeStart[] = L"IPRangeStart";
constexpr wchar_t kRangeEnd[] = L"IPRangeEnd";

struct WidthGroup {
    DialogMode mode;
    const wchar_t* name;
    size_t columns;
};

constexpr WidthGroup kWidthGroups[] = {
    {DialogMode::Add, L"Add_ColumnWidth_NARV2", 5},
    {DialogMode::Select, L"List_ColumnWidth_NARV2", 5},
    {DialogMode::Profile3, L"Update_ColumnWidth_NARV2", 6},
    {DialogMode::Profile4, L"Update_ColumnWidth_NARV2", 6},
};

// The check-box column has the group's own name; the text columns are numbered from 0.
std::vector<std::wstring> WidthValueNames(DialogMode mode) {
    std::vector<std::wstring> names;
    for (const WidthGroup& group : kWidthGroups) {
        for (size_t column = 0; group.mode == mode && column < group.columns; ++column) {
            names.push_back(group.name + (column == 0 ? L"" : L'_' + std::to_wstring(column - 1)));
        }
    }
    return names;
}

std::wstring KeyPath(const std::wstring& vendor, const std::wstring& subkey) {
    return L"Software\\" + vendor + L"\\NARV\\" + subkey;
}

std::optional<std::wstring> ReadText(const std::wstring& vendor, const std::wstring& subkey, const std::wstring& name) {
    const auto key = RegKey::Open(HKEY_CURRENT_USER, KeyPath(vendor, subkey));
    return key ? key->ReadText(name) : std::nullopt;
}

LSTATUS WriteText(const std::wstring& vendor, const std::wstring& subkey, const std::wstring& name,
                  const std::wstring& text) {
    LSTATUS status = ERROR_SUCCESS;
    const auto key = RegKey::Create(HKEY_CURRENT_USER, KeyPath(vendor, subkey), KEY_WRITE, &status);
    return key ? key->WriteText(name, text) : status;
}

}  // namespace

int ReadOptionValue(const std::wstring& vendor, const std::wstring& subkey) {
    // An administrator may well store the switch as a number.
    const auto key = RegKey::Open(HKEY_CURRENT_USER, KeyPath(vendor, subkey));
    if (const auto number = key ? key->ReadNumber(kOptionValue) : std::nullopt) {
        return static_cast<int>(*number);
    }
    return _wtoi(ReadText(vendor, subkey, kOptionValue).value_or(L"1").c_str());
}

LSTATUS WriteOptionValue(const std::wstring& vendor, const std::wstring& subkey, bool tracking) {
    return WriteText(vendor, subkey, kOptionValue, tracking ? L"1" : L"0");
}

bool IsAddressTrackingEnabled(const std::wstring& vendor, const std::wstring& subkey) {
    return ReadOptionValue(vendor, subkey) != 0;
}

IpRange LoadIPRange(const std::wstring& vendor, const std::wstring& subkey, IpRange defaults) {
    return {ReadText(vendor, subkey, kRangeStart).value_or(std::move(defaults.start)),
            ReadText(vendor, subkey, kRangeEnd).value_or(std::move(defaults.end))};
}

bool SaveIPRange(const std::wstring& vendor, const std::wstring& subkey, const IpRange& range) {
    return !range.start.empty() && !range.end.empty() &&
           WriteText(vendor, subkey, kRangeStart, range.start) == ERROR_SUCCESS &&
           WriteText(vendor, subkey, kRangeEnd, range.end) == ERROR_SUCCESS;
}

ColumnWidths LoadColumnWidths(const std::wstring& vendor, const std::wstring& subkey, DialogMode mode) {
    const std::vector<std::wstring> names = WidthValueNames(mode);
    ColumnWidths widths{};
    for (size_t column = 0; column < names.size(); ++column) {
        widths.at(column) = _wtoi(ReadText(vendor, subkey, names[column]).value_or(L"").c_str());
    }
    return widths;
}

void SaveColumnWidths(const std::wstring& vendor, const std::wstring& subkey, DialogMode mode,
                      const ColumnWidths& widths) {
    const std::vector<std::wstring> names = WidthValueNames(mode);
    for (size_t column = 0; column < names.size(); ++column) {
        if (widths.at(column) > 0) {
            // A width that is lost only brings the default back.
            std::ignore = WriteText(vendor, subkey, names[column], std::to_wstring(widths.at(column)));
        }
    }
}

}  // namespace devicelist
