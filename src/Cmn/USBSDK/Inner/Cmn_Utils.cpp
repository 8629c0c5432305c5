#include "Cmn/USBSDK/Inner/Cmn_Utils.h"

#include <algorithm>

#include "Cmn/Common/SUSBDeviceFilter.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

// The maker's product data goes here. While a list is empty, only the MODE field makes a device a scanner.
constexpr SScanModelLists kScanModels{};

struct FaxMode {
    std::uint32_t kind;
    std::wstring_view token;
};

constexpr FaxMode kFaxModes[] = {
    {Common::kDeviceKindFax, L"FAX"},
    {Common::kDeviceKindFax2, L"FAX2"},
    {Common::kDeviceKindFax3, L"FAX3"},
};

bool HasFaxModeOf(std::wstring_view deviceId, std::uint32_t kinds) {
    return std::ranges::any_of(
        kFaxModes, [&](const FaxMode& mode) { return (kinds & mode.kind) != 0 && HasModeToken(deviceId, mode.token); });
}

SString WithoutMakerName(SString model) {
    while (CompareNoCaseN(model, kMakerName, kMakerName.size()) == 0) {
        model.erase(0, kMakerName.size());
        TrimBlanksAndQuotes(model);
    }
    return model;
}

}  // namespace

SString GetDeviceIdField(std::wstring_view deviceId, std::wstring_view key) {
    const std::wstring label = std::wstring(key) + L':';
    const wchar_t* const found = FindSubstringNoCase(deviceId, label);
    if (found == nullptr) {
        return {};
    }
    const std::wstring_view rest = deviceId.substr(static_cast<std::size_t>(found - deviceId.data()) + label.size());
    SString value = rest.substr(0, rest.find(L';'));
    TrimBlanksAndQuotes(value);
    return value;
}

SString GetModelField(std::wstring_view deviceId) {
    return GetDeviceIdField(deviceId, L"MDL");
}

SString GetManufacturerField(std::wstring_view deviceId) {
    return GetDeviceIdField(deviceId, L"MFG");
}

bool ContainsListToken(std::wstring_view list, std::wstring_view token) {
    if (token.empty()) {
        return false;
    }
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(L',', start), list.size());
        if (CompareNoCase(list.substr(start, end - start), token) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool HasModeToken(std::wstring_view deviceId, std::wstring_view token) {
    return ContainsListToken(GetDeviceIdField(deviceId, L"MODE"), token);
}

bool HasCommandToken(std::wstring_view deviceId, std::wstring_view token) {
    return ContainsListToken(GetDeviceIdField(deviceId, L"CMD"), token);
}

bool HasFaxMode(std::wstring_view deviceId) {
    return HasFaxModeOf(deviceId, Common::kAllDeviceKinds);
}

bool IsInStringList(std::span<const std::wstring_view> list, std::wstring_view value) {
    return std::ranges::any_of(list, [&](std::wstring_view entry) { return CompareNoCase(entry, value) == 0; });
}

bool IsScanCapable(std::wstring_view deviceId, bool strict) {
    return IsScanCapable(deviceId, strict, kScanModels);
}

bool IsScanCapable(std::wstring_view deviceId, bool strict, const SScanModelLists& models) {
    if (HasModeToken(deviceId, L"SCN")) {
        return true;
    }
    const SString model = WithoutMakerName(GetModelField(deviceId));
    return !model.empty() && (IsInStringList(models.always, model) ||
                              IsInStringList(strict ? models.strictOnly : models.lenientOnly, model));
}

bool IsDeviceOfKind(std::wstring_view deviceId, std::uint32_t kinds, bool strict) {
    return (kinds & Common::kDeviceKindAny) != 0 ||
           ((kinds & Common::kDeviceKindScanner) != 0 && IsScanCapable(deviceId, strict)) ||
           HasFaxModeOf(deviceId, kinds);
}

}  // namespace QuorvelFramework::USBSDK::Inner
