// A push button drawn from four bitmaps, one for each of its states, with its window text on top.
#pragma once

#include "platform/window/Controls.h"

namespace platform {

// Bitmap ids in this module's resources.
struct ButtonFaces {
    UINT normal = 0;
    UINT pressed = 0;
    UINT hover = 0;
    UINT disabled = 0;
};

class CxSkinButton : public Button {
public:
    // On a button of another size a face is centred, and its one-pixel border and its background fill the rest.
    void SetSkin(const ButtonFaces& faces);
    void SetTextColor(COLORREF color);
    // For faces that are pictures: the window text then only names the button to screen readers.
    void HideText();

protected:
    void PreSubclassWindow() override;
    LRESULT OnMessage(const Message& message) override;
    std::optional<LRESULT> OnChildNotify(const Message& message) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& item) const;
    HBITMAP FaceFor(UINT state) const;
    void SetHover(bool hover);

    Bitmap m_normalFace;
    Bitmap m_pressedFace;
    Bitmap m_hoverFace;
    Bitmap m_disabledFace;
    COLORREF m_textColor = RGB(0, 0, 0);
    bool m_showText = true;
    bool m_hover = false;
    bool m_focusedByKeyboard = false;
};

}  // namespace platform
