// The check box that the device list and its header draw.
#pragma once

#include "platform/window/Drawing.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Geometry.h"
#include "ui/resources/ResourceIds.h"

namespace ui {

class CheckImages {
public:
    void Draw(HDC dc, POINT at, bool checked, bool underMouse) const {
        const int image = (checked ? 2 : 0) + (underMouse ? 1 : 0);
        // A tick is not mirrored in a right-to-left window.
        const DWORD layout = GetLayout(dc);
        SetLayout(dc, (layout & LAYOUT_RTL) != 0 ? layout | LAYOUT_BITMAPORIENTATIONPRESERVED : layout);
        platform::DrawBitmapPartKeyed(dc, m_strip.get(), platform::Bounds(image * kSide, 0, kSide, kSide), at, kMask);
        SetLayout(dc, layout);
    }

private:
    static constexpr int kSide = 23;
    static constexpr COLORREF kMask = RGB(0, 255, 0);

    platform::Bitmap m_strip = platform::LoadModuleBitmap(IDB_CHECK_BOXES);
};

}  // namespace ui
