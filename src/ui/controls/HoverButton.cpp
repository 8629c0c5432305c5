#include "ui/controls/HoverButton.h"

#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"

namespace ui {
namespace {

enum Picture { kNormal, kPressed, kHover, kDisabled, kPictureCount };

}  // namespace

void CHalvix2_HoverButton::LoadBitmap(UINT bitmapId) {
    m_strip = platform::LoadModuleBitmap(bitmapId, LR_LOADMAP3DCOLORS);
    m_stateSize = platform::SizeOf(m_strip.get());
    m_stateSize.cx /= kPictureCount;
    SetWindowPos(Handle(), nullptr, 0, 0, m_stateSize.cx, m_stateSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

LRESULT CHalvix2_HoverButton::OnMessage(const platform::Message& message) {
    if (message.id == WM_MOUSEHOVER || message.id == WM_MOUSELEAVE) {
        m_hover = message.id == WM_MOUSEHOVER;
        m_tracking = m_tracking && m_hover;
        Invalidate();
        return 0;
    }
    if (message.id == WM_MOUSEMOVE) {
        m_tracking = m_tracking || TrackMouse();
    }
    return Button::OnMessage(message);
}

std::optional<LRESULT> CHalvix2_HoverButton::OnChildNotify(const platform::Message& message) {
    if (message.id != WM_DRAWITEM) {
        return std::nullopt;
    }
    DrawItem(message.Data<DRAWITEMSTRUCT>());
    return TRUE;
}

void CHalvix2_HoverButton::DrawItem(const DRAWITEMSTRUCT& item) const {
    Picture picture = m_hover ? kHover : kNormal;
    if (!IsEnabled()) {
        picture = kDisabled;
    } else if ((item.itemState & ODS_SELECTED) != 0) {
        picture = kPressed;
    }
    platform::DrawBitmapPart(item.hDC, m_strip.get(),
                             platform::Bounds(picture * m_stateSize.cx, 0, m_stateSize.cx, m_stateSize.cy), {0, 0});
}

}  // namespace ui
