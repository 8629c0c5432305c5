// Takes model and manufacturer out of a device identifier, and brings the manufacturer's name into its usual form.
#pragma once

#include <span>
#include <string_view>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework::DiscoverySDK::Inner {

// Letter case never matters, and an empty text matches nothing.
struct SManufacturerTable {
    struct ModelRow {
        std::wstring_view fragment;  // anywhere in the model
        std::wstring_view manufacturer;
    };

    std::span<const std::wstring_view> vendorPrefixes;  // a name that begins with one is cut after it
    std::span<const ModelRow> inferred;                 // for a device that names no manufacturer
    std::span<const ModelRow> rebadged;                 // for one that calls it "MFP"
};

void NormalizeManufacturerName(const SString& model, SString& manufacturer);
void NormalizeManufacturerName(const SString& model, SString& manufacturer, const SManufacturerTable& table);

// False when the identifier names neither.
bool ParseModelAndManufacturer(const SString& deviceId, SString& model, SString& manufacturer);

}  // namespace QuorvelFramework::DiscoverySDK::Inner
