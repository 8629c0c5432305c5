#include "ui/controls/DialogFontScaler.h"

#include <gmock/gmock.h>

#include "platform/Module.h"
#include "platform/window/Dialog.h"
#include "platform/window/Geometry.h"
#include "ui/controls/DialogTemplate.h"
#include "ui/resources/ResourceIds.h"

namespace ui {
namespace {

using platform::Height;
using platform::Width;

RECT PlaceOf(const platform::Dialog& dialog, int controlId) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog.Handle(), controlId), &rect);
    MapWindowPoints(nullptr, dialog.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Apply(const platform::Dialog& dialog, double dotsPerInch, UINT templateId = IDD_SEARCH) {
    CDialogFontScaler().Apply(platform::ThisModule(), dialog.Handle(), templateId, dotsPerInch);
}

TEST(DialogFontScaler, ScalesUpAndReturnsToTheSystemsOwnLayout) {
    platform::Dialog dialog(IDD_SEARCH);
    ASSERT_TRUE(dialog.Create(nullptr));
    const RECT window = dialog.ScreenRect();
    const RECT lastControl = PlaceOf(dialog, IDC_CANCEL);

    Apply(dialog, 192);
    EXPECT_GT(Height(dialog.ScreenRect()), Height(window) * 3 / 2);
    EXPECT_GT(Width(PlaceOf(dialog, IDC_CANCEL)), Width(lastControl) * 3 / 2);

    Apply(dialog, 96);
    Apply(dialog, 192, 4711);
    const RECT windowAfter = dialog.ScreenRect();
    const RECT controlAfter = PlaceOf(dialog, IDC_CANCEL);
    EXPECT_TRUE(EqualRect(&windowAfter, &window));
    EXPECT_TRUE(EqualRect(&controlAfter, &lastControl));
}

TEST(DialogFontScaler, StopsAtAControlThatIsMissing) {
    platform::Dialog dialog(IDD_SEARCH);
    ASSERT_TRUE(dialog.Create(nullptr));
    DestroyWindow(GetDlgItem(dialog.Handle(), IDC_SAVE_PROFILE));
    const RECT before = PlaceOf(dialog, IDC_ADVANCE);
    const RECT after = PlaceOf(dialog, IDC_CANCEL_PROFILE);
    Apply(dialog, 192);
    EXPECT_GT(PlaceOf(dialog, IDC_ADVANCE).top, before.top);
    EXPECT_EQ(PlaceOf(dialog, IDC_CANCEL_PROFILE).top, after.top);
}

std::optional<DialogTemplate> Read(const std::vector<WORD>& words) {
    return ReadDialogTemplate({reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * sizeof(WORD)});
}

TEST(DialogTemplate, ReadsTheStandardLayoutAndRefusesACutOne) {
    // The styles, one item, the place, a menu by ordinal, no class, a title, a negative point size and the face.
    std::vector<WORD> words = {DS_SETFONT, 0, 0, 0, 1, 0, 0, 100, 50, 0xFFFF, 7, 0, 'T', 0, 0xFFF8, 'F', 0};
    // Padding, the styles, the place, the id, a class by ordinal, no title and no extra bytes.
    words.insert(words.end(), {0, 0, 0, 0, 0, 1, 2, 3, 4, 77, 0xFFFF, 0x80, 0, 0});
    const auto dialog = Read(words);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->hasMenu);
    EXPECT_THAT(dialog->font, testing::FieldsAre(L"F", 8, FW_DONTCARE, false));
    EXPECT_THAT(dialog->items, testing::ElementsAre(testing::FieldsAre(77, testing::FieldsAre(1, 2, 3, 4))));
    while (!words.empty()) {
        words.pop_back();
        EXPECT_FALSE(Read(words)) << words.size();
    }

    const auto withoutFont = Read({0, 0, 0, 0, 0, 0, 0, 100, 50, 0, 0, 0});
    ASSERT_TRUE(withoutFont);
    EXPECT_THAT(withoutFont->font, testing::FieldsAre(L"Tahoma", 8, FW_NORMAL, false));
}

}  // namespace
}  // namespace ui
