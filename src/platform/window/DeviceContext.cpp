#include "platform/window/DeviceContext.h"

#include "platform/window/Geometry.h"

namespace platform {

PaintDC::PaintDC(HWND window) : DeviceContext(nullptr), m_window(window) {
    m_dc = BeginPaint(window, &m_paint);
}

PaintDC::~PaintDC() {
    EndPaint(m_window, &m_paint);
}

BitmapDC::BitmapDC(HDC compatibleWith, HBITMAP bitmap)
    : DeviceContext(CreateCompatibleDC(compatibleWith)), m_oldBitmap(SelectObject(m_dc, bitmap)) {
    SetLayout(m_dc, 0);
}

BitmapDC::~BitmapDC() {
    SelectObject(m_dc, m_oldBitmap);
    DeleteDC(m_dc);
}

// The bitmap reaches to the target's origin, so that both share coordinates even when they are mirrored.
CMemDC::CMemDC(HDC target, const RECT& rect)
    : m_targetDC(target),
      m_rect(rect),
      m_bitmap(CreateCompatibleBitmap(target, rect.right, rect.bottom)),
      m_buffer(target, m_bitmap.get()) {
    SetLayout(m_buffer, GetLayout(target));
}

void CMemDC::Limit(const RECT& area) {
    IntersectRect(&m_rect, &m_rect, &area);
    IntersectClipRect(m_buffer, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

CMemDC::~CMemDC() {
    BitBlt(m_targetDC, m_rect.left, m_rect.top, Width(m_rect), Height(m_rect), m_buffer, m_rect.left, m_rect.top,
           SRCCOPY);
}

}  // namespace platform
