/*
 * Checks how settings are stored under the current user's Software key and read back, including
 * the defaults used when nothing usable is there. Values are written through the functions under
 * test or planted directly, then read through the matching loader or, with Stored, as they lie in
 * the registry. Each test has a top key of its own, so none sees another's values. Several first
 * expect defaults, so those keys must start out empty.
 */
#include "devicelist/UserSettings.h"

#include <gtest/gtest.h>

#include "e2e/support/Profile.h"
#include "platform/RegKey.h"
#include "search/StoredCommunity.h"

namespace devicelist {
namespace {

// Nullopt means that the key or value is missing, which a loader would hide behind its default.
std::optional<std::wstring> Stored(const std::wstring& key, const std::wstring& name) {
    const auto opened = platform::RegKey::Open(HKEY_CURRENT_USER, L"Software\\" + key);
    return opened ? opened->ReadText(name) : std::nullopt;
}

TEST(UserSettings, TheCommunityIsPublicUnlessAUsableOneIsStored) {
    EXPECT_EQ(search::ReadCommunityName(L"Reads", L"App"), L"public");
    // 129 characters is the longest community accepted. One more is treated like an empty one and
    // gives public.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"secret", L"secret"},
        {L"", L"public"},
        {std::wstring(129, L'x'), std::wstring(129, L'x')},
        {std::wstring(130, L'x'), L"public"},
    };
    for (const auto& [stored, read] : cases) {
        e2e::StoreCommunity(L"App", stored, L"Reads");
        EXPECT_EQ(search::ReadCommunityName(L"Reads", L"App"), read);
    }
}

TEST(UserSettings, AWrittenCommunityAlsoBecomesTheVendorsDefault) {
    ASSERT_EQ(search::WriteCommunityName(L"Writes", L"One", L"first"), ERROR_SUCCESS);
    // An empty community is stored as public, and the value with the empty name follows the latest
    // write, so it changes from first to public.
    ASSERT_EQ(search::WriteCommunityName(L"Writes", L"Two", L""), ERROR_SUCCESS);
    EXPECT_EQ(Stored(L"Writes\\SNMPCommunityName", L"One"), L"first");
    EXPECT_EQ(Stored(L"Writes\\SNMPCommunityName", L"Two"), L"public");
    EXPECT_EQ(Stored(L"Writes\\SNMPCommunityName", L""), L"public");

    // What the readers refuse is not written in place of what they take.
    const std::wstring longest(129, L'x');
    ASSERT_EQ(search::WriteCommunityName(L"Writes", L"One", longest), ERROR_SUCCESS);
    EXPECT_EQ(search::ReadCommunityName(L"Writes", L"One"), longest);
    EXPECT_EQ(search::ReadStoredCommunity(L"Writes", L"One"), longest);
    EXPECT_EQ(search::WriteCommunityName(L"Writes", L"One", longest + L'x'), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(search::ReadCommunityName(L"Writes", L"One"), longest);
    EXPECT_EQ(Stored(L"Writes\\SNMPCommunityName", L""), longest);
}

TEST(UserSettings, TrackingIsOnUntilItIsSwitchedOff) {
    EXPECT_TRUE(IsAddressTrackingEnabled(L"Tracks", L"App"));
    // Text that doesn't start with a number counts as 0 and so as off, while the space before the
    // 2 does no harm.
    for (const auto& [stored, on] : {std::pair{L"0", false}, {L"off", false}, {L" 2", true}}) {
        e2e::StoreSetting(L"Tracks\\NARV\\App", L"OptionValue", stored);
        EXPECT_EQ(IsAddressTrackingEnabled(L"Tracks", L"App"), on) << stored;
    }
    const DWORD zero = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Tracks\\NARV\\App", L"OptionValue", REG_DWORD, &zero, sizeof(zero));
    EXPECT_FALSE(IsAddressTrackingEnabled(L"Tracks", L"App"));

    // With an empty application name the value goes into the NARV key itself.
    ASSERT_EQ(WriteOptionValue(L"Tracks", L"", false), ERROR_SUCCESS);
    EXPECT_EQ(Stored(L"Tracks\\NARV", L"OptionValue"), L"0");
}

TEST(UserSettings, OnlyAWholeRangeIsSaved) {
    EXPECT_FALSE(SaveIPRange(L"Ranges", L"App", {L"10.0.0.1", L""}));
    // The refused half range left nothing behind, so the caller's fallback comes back for both
    // ends.
    EXPECT_EQ(LoadIPRange(L"Ranges", L"App", {L"from", L"to"}), (IpRange{L"from", L"to"}));
    EXPECT_TRUE(SaveIPRange(L"Ranges", L"App", {L"10.0.0.1", L"10.0.0.9"}));
    EXPECT_EQ(Stored(L"Ranges\\NARV\\App", L"IPRangeEnd"), L"10.0.0.9");
    EXPECT_EQ(LoadIPRange(L"Ranges", L"App"), (IpRange{L"10.0.0.1", L"10.0.0.9"}));
}

TEST(UserSettings, EachLayoutKeepsItsOwnColumnWidths) {
    SaveColumnWidths(L"Widths", L"App", DialogMode::Add, {10, 11, 0, 13, 14, 15});
    SaveColumnWidths(L"Widths", L"App", DialogMode::Delete, {20, 21, 22, 23, 24, 25});
    SaveColumnWidths(L"Widths", L"App", DialogMode::Profile3, {30, 31, 32, 33, 34, 35});

    // The first width has the bare name and the sixth, 35, the suffix _4, so the suffix is not the
    // column's index.
    EXPECT_EQ(Stored(L"Widths\\NARV\\App", L"Add_ColumnWidth_NARV2"), L"10");
    EXPECT_EQ(Stored(L"Widths\\NARV\\App", L"Update_ColumnWidth_NARV2_4"), L"35");
    // Profile4 shares the widths saved for Profile3. Delete gets none back although some were
    // passed, and the sixth width of Add returns as 0 instead of 15.
    const std::pair<DialogMode, ColumnWidths> cases[] = {
        {DialogMode::Add, {10, 11, 0, 13, 14, 0}},
        {DialogMode::Delete, {}},
        {DialogMode::Profile4, {30, 31, 32, 33, 34, 35}},
        {DialogMode::Select, {}},
    };
    for (const auto& [mode, widths] : cases) {
        EXPECT_EQ(LoadColumnWidths(L"Widths", L"App", mode), widths);
    }
}

}  // namespace
}  // namespace devicelist
