#include "Cmn/DiscoverySDK/Inner/ManufacturerNames.h"

#include <gtest/gtest.h>

namespace QuorvelFramework::DiscoverySDK::Inner {
namespace {

TEST(ManufacturerName, IsCutInferredOrRebadgedByTheTable) {
    constexpr std::wstring_view kPrefixes[] = {L"", L"Quorvel", L"Acme"};
    constexpr SManufacturerTable::ModelRow kInferred[] = {{L"", L"Nobody"}, {L"QX-", L"Quorvel"}, {L"X-", L"ACME"}};
    constexpr SManufacturerTable::ModelRow kRebadged[] = {{L"", L"Nobody"}, {L"Office", L"Partner"}};
    const struct {
        const wchar_t* model;
        const wchar_t* given;
        const wchar_t* expected;
    } cases[] = {
        {L"X-1", L"QUORVEL Electronics Co., Ltd.", L"QUORVEL"},
        {L"X-1", L"Made by Quorvel", L"Made by Quorvel"},
        {L"X-1", L"Quo", L"Quo"},
        {L"Color qx-1", L"ff ff ff ff 00", L"Quorvel"},
        {L"X-1", L"", L"ACME"},
        {L"Laser", L"FF FF FF FF", L""},
        {L"Big OFFICE 2", L"MFP", L"Partner"},
        {L"Big Office 2", L"mfp", L"mfp"},
        {L"Laser", L"MFP", L"MFP"},
    };
    for (const auto& each : cases) {
        SString manufacturer = each.given;
        NormalizeManufacturerName(each.model, manufacturer, {kPrefixes, kInferred, kRebadged});
        EXPECT_EQ(manufacturer, each.expected) << each.given;
    }
}

}  // namespace
}  // namespace QuorvelFramework::DiscoverySDK::Inner
