// An owner-drawn button that shows one of four pictures, which lie side by side in one bitmap: normal, pressed, hover
// and disabled.
#pragma once

#include "platform/window/Controls.h"

namespace ui {

class CHalvix2_HoverButton : public platform::Button {
public:
    // Gives the button the size of one picture; zero by zero when the module has no such bitmap.
    void LoadBitmap(UINT bitmapId);

protected:
    LRESULT OnMessage(const platform::Message& message) override;
    std::optional<LRESULT> OnChildNotify(const platform::Message& message) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& item) const;

    platform::Bitmap m_strip;
    SIZE m_stateSize{};
    bool m_hover = false;
    bool m_tracking = false;
};

}  // namespace ui
