#include <gmock/gmock.h>

#include <set>

#include "platform/Module.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/ModuleResources.h"
#include "ui/resources/Languages.h"
#include "ui/resources/ResourceIds.h"

namespace ui::test {
namespace {

std::wstring Text(UINT id, LANGID language) {
    return platform::LoadLangString(platform::ThisModule(), id, language);
}

TEST(Texts, ComeInTheExactThenTheNeutralLanguageThenEnglish) {
    const std::tuple<UINT, LANGID, const wchar_t*> cases[] = {
        {IDS_CANCEL, 1031, L"Abbrechen"},
        {IDS_CANCEL, 1042, L"취소"},
        {IDS_PASSWORD, 1046, L"Senha"},
        {IDS_PASSWORD, 2070, L"Palavra-passe"},
        {IDS_CANCEL, 1043, L"Annuleren"},  // Stored as neutral Dutch.
        {IDS_OK, 2058, L"Aceptar"},        // Mexico finds neutral Spanish.
        {IDS_CANCEL, 3084, L"Cancel"},     // French is stored for France only.
        {IDS_CANCEL, 0, L"Cancel"},
        {IDS_PRINTER_NOT_OPERATING, 1033, L"Printer is not operating \r\nCheck printer connection status."},
        {IDS_HOST_NAME + 1, 1031, L""},
        {1, 1033, L""},
    };
    for (const auto& [id, language, text] : cases) {
        EXPECT_EQ(Text(id, language), text) << id << " in " << language;
    }
}

TEST(Texts, EveryLanguageHasItsOwnAndKeepsTheQuotedAddress) {
    std::set<std::wstring> notes;
    for (const LANGID language : kLanguages) {
        EXPECT_TRUE(notes.insert(Text(IDS_COMMUNITY_NOTE, language)).second) << language;
        EXPECT_THAT(Text(IDS_DEVICE_NOT_IDENTIFIED, language), testing::HasSubstr(L"\"%s\"")) << language;
    }
}

TEST(Pictures, HaveTheSizesThatTheLayoutsExpect) {
    const std::pair<SIZE, std::vector<UINT>> groups[] = {
        {{130, 36}, {9137, 9139, 9141, 9143, 9146, 9147, 9148, 9149, 9150, 9152, 9156, 9164}},
        {{110, 36}, {9151, 9153, 9155, 9157}},
        {{36, 36}, {5012, 5013, 9104, 9165, 9166, 9167, 9168, 9169, 9170, 9175, 9181, 9183, 9184, 9185}},
        {{333, 81}, {5015, 5016, 5017}},
        {{41, 29}, {9186, 9188, 9189, 9191}},
        {{16, 16}, {5014}},
        {{40, 10}, {5019}},
        {{40, 40}, {5020}},
        {{48, 48}, {5021}},
        {{1, 44}, {5022}},
        {{1, 29}, {9123}},
        {{50, 44}, {9192}},
        {{92, 23}, {9193}},
    };
    for (const auto& [size, ids] : groups) {
        for (const UINT id : ids) {
            EXPECT_THAT(platform::SizeOf(platform::LoadModuleBitmap(id).get()), testing::FieldsAre(size.cx, size.cy))
                << id;
        }
    }
}

}  // namespace
}  // namespace ui::test
