#include "Cmn/DiscoverySDK/Inner/ManufacturerNames.h"

#include <algorithm>

#include "Cmn/USBSDK/Inner/Cmn_Utils.h"

namespace QuorvelFramework::DiscoverySDK::Inner {
namespace {

// The maker's partners and model families go here.
constexpr std::wstring_view kVendorPrefixes[] = {USBSDK::Inner::kMakerName};
constexpr SManufacturerTable kManufacturers{.vendorPrefixes = kVendorPrefixes, .inferred = {}, .rebadged = {}};

constexpr std::wstring_view kErasedName = L"FF FF FF FF";
constexpr std::wstring_view kRebadgedName = L"MFP";

bool BeginsWith(std::wstring_view text, std::wstring_view prefix) {
    return !prefix.empty() && CompareNoCaseN(text, prefix, prefix.size()) == 0;
}

void NameAfterModel(std::span<const SManufacturerTable::ModelRow> rows, const SString& model, SString& manufacturer) {
    const auto row = std::ranges::find_if(rows, [&](const SManufacturerTable::ModelRow& each) {
        return !each.fragment.empty() && FindSubstringNoCase(model, each.fragment) != nullptr;
    });
    if (row != rows.end()) {
        manufacturer = row->manufacturer;
    }
}

}  // namespace

void NormalizeManufacturerName(const SString& model, SString& manufacturer) {
    NormalizeManufacturerName(model, manufacturer, kManufacturers);
}

void NormalizeManufacturerName(const SString& model, SString& manufacturer, const SManufacturerTable& table) {
    const auto vendor = std::ranges::find_if(
        table.vendorPrefixes, [&](std::wstring_view prefix) { return BeginsWith(manufacturer, prefix); });
    if (vendor != table.vendorPrefixes.end()) {
        manufacturer.resize(vendor->size());
    } else if (BeginsWith(manufacturer, kErasedName)) {
        manufacturer.clear();
    }
    if (manufacturer.empty()) {
        NameAfterModel(table.inferred, model, manufacturer);
    }
    if (manufacturer == kRebadgedName) {
        NameAfterModel(table.rebadged, model, manufacturer);
    }
}

bool ParseModelAndManufacturer(const SString& deviceId, SString& model, SString& manufacturer) {
    if (deviceId.empty()) {
        return false;
    }
    model = USBSDK::Inner::GetModelField(deviceId);
    manufacturer = USBSDK::Inner::GetManufacturerField(deviceId);
    if (model.empty() && manufacturer.empty()) {
        return false;
    }
    NormalizeManufacturerName(model, manufacturer);
    return true;
}

}  // namespace QuorvelFramework::DiscoverySDK::Inner
