// How the constructors settle the language and the options before anything is shown.
#include "ui/SearcherDlg.h"

#include <gtest/gtest.h>

#include "devicelist/Language.h"

namespace ui {
namespace {

using devicelist::DialogMode;
using devicelist::g_uiLangId;

class Construction : public testing::Test {
protected:
    Construction() {
        SetEnvironmentVariableW(L"PREFERRED_LANGUAGES", L"0407");
        g_uiLangId = 0;
    }

    static constexpr LANGID kPreferred = 1031;
    static constexpr wchar_t kOptions[] =
        L"<option><mui_filename>language_library_double.dll</mui_filename><vendor>Acme</vendor>"
        L"<snmp_community_key>Theirs</snmp_community_key></option>";
};

TEST_F(Construction, ALanguageCodeAlsoBecomesTheLanguageOfTheProcess) {
    const std::pair<const char*, LANGID> cases[] = {
        {"KR", 1042}, {"XX", 1033}, {"", kPreferred}, {nullptr, kPreferred}};
    for (const auto& [code, language] : cases) {
        g_uiLangId = 0;
        EXPECT_EQ(CHalvix2_SearcherDlg(code, {.optionXml = kOptions}).GetLanguage(), language);
        EXPECT_EQ(g_uiLangId, language);
    }
}

TEST_F(Construction, ALanguageNumberLeavesTheLanguageOfTheProcessAlone) {
    EXPECT_EQ(CHalvix2_SearcherDlg(LANGID{0}, {.optionXml = kOptions}).GetLanguage(), kPreferred);
    EXPECT_EQ(CHalvix2_SearcherDlg(devicelist::kHebrew, {.optionXml = kOptions}).GetLanguage(), devicelist::kHebrew);
    EXPECT_EQ(g_uiLangId, 0);
}

TEST_F(Construction, PropertiesFollowTheUserAndTheSavedListIsEnglish) {
    EXPECT_EQ(CHalvix2_SearcherDlg(PropertiesArguments{kOptions, nullptr, nullptr}).GetLanguage(), kPreferred);
    EXPECT_EQ(g_uiLangId, kPreferred);
    EXPECT_EQ(CHalvix2_SearcherDlg(SavedListArguments{kOptions, nullptr}).GetLanguage(), devicelist::kEnglish);
    EXPECT_EQ(g_uiLangId, devicelist::kEnglish);
}

TEST_F(Construction, OnlyADialogWithoutADocumentStartsInTheAddMode) {
    EXPECT_EQ(CHalvix2_SearcherDlg("EN", {}).GetOptions().dialogMode, DialogMode::Add);
    EXPECT_EQ(CHalvix2_SearcherDlg("EN", {.optionXml = kOptions}).GetOptions().dialogMode, DialogMode::None);
}

TEST_F(Construction, NoVendorIsLeftOverFromAnEarlierCall) {
    const CHalvix2_SearcherDlg first(MultiDeviceArguments{L"", kOptions, nullptr, L"Mine", false});
    EXPECT_EQ(first.GetOptions().vendor, L"Acme");
    EXPECT_EQ(first.GetOptions().communityKey, L"Mine");
    EXPECT_EQ(CHalvix2_SearcherDlg(ConnectedArguments{}).GetOptions().vendor, L"Quorvel");
    EXPECT_EQ(CHalvix2_SearcherDlg(CacheUpdateArguments{L"", L"", L"", L""}).GetOptions().vendor, L"Quorvel");
}

}  // namespace
}  // namespace ui
