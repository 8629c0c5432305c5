#include <gmock/gmock.h>

#include "lab/Lab.h"
#include "platform/window/Geometry.h"
#include "ui/controls/AdvanceButton.h"
#include "ui/controls/Appearance.h"
#include "ui/controls/HoverButton.h"
#include "ui/controls/ListDialog.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PaddedEdits.h"

namespace ui::test {
namespace {

using platform::Bounds;

POINT ClientOffset(const platform::Window& window) {
    POINT origin{};
    ClientToScreen(window.Handle(), &origin);
    return {origin.x - window.ScreenRect().left, origin.y - window.ScreenRect().top};
}

TEST(AddressBox, TakesKeysOnlyWhileItsOwnerAllowsAndNeverTheClipboards) {
    for (const bool rightToLeft : {false, true}) {
        bool editable = true;
        CMyIPAddressCtrl box(&editable);
        CVEdit edit;
        const platform::Font font = MakeUiFont({.height = 18});
        const OpenDialog dialog([&](platform::Window& parent) {
            Place(parent, IDC_RANGE_START, box, Bounds(20, 20, 171, 36));
            Place(parent, IDC_ADDRESS, edit, Bounds(220, 20, 171, 36));
            box.SetFont(font.get());
            edit.SetFont(font.get());
            edit.SetText(L"77");
            if (rightToLeft) {
                box.SetRightToLeft();
            }
        });
        EXPECT_EQ(ClientOffset(edit).y, 6);
        const POINT firstOctet{rightToLeft ? 150 : 20, 10};

        driver::Click(box.Handle(), firstOctet);
        driver::Type(L"198.18.0");
        EXPECT_EQ(box.Address(), L"");
        driver::Type(L".2");
        EXPECT_EQ(box.Address(), L"198.18.0.2");

        edit.Send(EM_SETSEL, 0, -1);
        edit.Send(WM_COPY);
        driver::Press({VK_CONTROL, 'V'});
        dialog.Do([&] { editable = false; });
        driver::Type(L"5");
        EXPECT_EQ(box.Address(), L"198.18.0.2");
        driver::Screenshot(dialog.Handle(), rightToLeft ? "address-right-to-left" : "address");
    }
}

TEST(MyEdit, CanBeLimitedToNumbersOrLocked) {
    CHalvix2_MyEdit edit;
    edit.SetNumericOnly(true);
    const OpenDialog dialog(
        [&](platform::Window& parent) { Place(parent, IDC_SPARE_EDIT, edit, Bounds(20, 20, 150, 21)); });
    driver::Type(L"1a.2\b");
    EXPECT_EQ(driver::TextOf(edit.Handle()), L"1.");
    dialog.Do([&] { edit.SetEditable(false); });
    driver::Type(L"3\b\b");
    EXPECT_EQ(driver::TextOf(edit.Handle()), L"1.");
}

TEST(Buttons, ShowAFaceForEachState) {
    platform::CxSkinButton skinned;
    CHalvix2_HoverButton hover;
    const OpenDialog dialog([&](platform::Window& parent) {
        Place(parent, IDC_ADD, skinned, Bounds(20, 20, 82, 27));
        skinned.SetSkin(kPrimaryFaces);
        Place(parent, IDC_OPTION, hover, Bounds(200, 20, 50, 50));
        hover.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        hover.LoadBitmap(IDB_BALLOON_CLOSE);
    });
    EXPECT_EQ(hover.ClientRect().right, 10);

    struct Faces {
        platform::Window& button;
        POINT probe;
        COLORREF normal, hover, pressed, disabled;
    };
    for (const Faces& faces :
         {Faces{skinned, {6, 13}, RGB(0, 103, 216), RGB(30, 126, 235), RGB(0, 74, 184), RGB(228, 228, 228)},
          Faces{hover, {5, 5}, RGB(140, 146, 153), RGB(0, 103, 216), RGB(51, 51, 51), RGB(208, 208, 208)}}) {
        const auto shows = [&](COLORREF color) {
            return lab::Eventually([&] { return driver::PixelAt(faces.button.Handle(), faces.probe) == color; });
        };
        driver::MoveMouse(faces.button.Handle(), faces.probe);
        EXPECT_TRUE(shows(faces.hover));
        driver::MoveMouse(dialog.Handle(), {400, 300});
        EXPECT_TRUE(shows(faces.normal));
        faces.button.Send(BM_SETSTATE, TRUE);
        EXPECT_TRUE(shows(faces.pressed));
        dialog.Do([&] { faces.button.Enable(false); });
        EXPECT_TRUE(shows(faces.disabled));
    }
}

TEST(AdvanceButton, ShowsTheSearchStateInPlaceOfItsDescription) {
    CAdvanceButton button;
    const OpenDialog dialog(
        [&](platform::Window& parent) { Place(parent, IDC_TAB_SEARCH_NOW, button, Bounds(20, 20, 213, 140)); });
    const auto hasTextAt = [&](int y) {
        const COLORREF face = driver::PixelAt(button.Handle(), {10, y});
        return driver::CountPixels(button.Handle(), Bounds(60, y, 90, 1), face) < 90;
    };
    EXPECT_TRUE(hasTextAt(115));
    EXPECT_FALSE(hasTextAt(88));
    dialog.Do([&] {
        button.m_state = CAdvanceButton::State::Searching;
        button.Invalidate();
    });
    EXPECT_FALSE(hasTextAt(115));
    EXPECT_TRUE(hasTextAt(88));
}

}  // namespace
}  // namespace ui::test
