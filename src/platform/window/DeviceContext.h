// Scoped device contexts. Each converts to HDC, so that it can be handed to GDI and to the functions of Drawing.h.
#pragma once

#include "platform/Windows.h"
#include "platform/window/GdiObjects.h"

namespace platform {

class DeviceContext {
public:
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    operator HDC() const { return m_dc; }

protected:
    explicit DeviceContext(HDC dc) : m_dc(dc) {}
    ~DeviceContext() = default;

    HDC m_dc;
};

// The context of a WM_PAINT handler.
class PaintDC : public DeviceContext {
public:
    explicit PaintDC(HWND window);
    ~PaintDC();

    // What needs painting; nothing drawn outside it shows.
    const RECT& Area() const { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

// A window's context outside WM_PAINT.
class WindowDC : public DeviceContext {
public:
    // A null window gives the screen.
    static WindowDC OfClientArea(HWND window) { return {window, GetDC(window)}; }
    static WindowDC OfWholeWindow(HWND window) { return {window, GetWindowDC(window)}; }
    ~WindowDC() { ReleaseDC(m_window, m_dc); }

private:
    WindowDC(HWND window, HDC dc) : DeviceContext(dc), m_window(window) {}

    HWND m_window;
};

// A memory context, never mirrored at first, that holds a bitmap owned by someone else.
class BitmapDC : public DeviceContext {
public:
    BitmapDC(HDC compatibleWith, HBITMAP bitmap);
    ~BitmapDC();

private:
    HGDIOBJ m_oldBitmap;
};

// A double buffer: draw at the target's coordinates, and the destructor copies the rectangle over in one step.
class CMemDC {
public:
    CMemDC(HDC target, const RECT& rect);
    ~CMemDC();

    operator HDC() const { return m_buffer; }

    // Draws and copies over only the part of the rectangle that is also in `area`.
    void Limit(const RECT& area);

private:
    HDC m_targetDC;
    RECT m_rect;
    Bitmap m_bitmap;
    BitmapDC m_buffer;
};

// Selects a font, pen or brush into a context, and the previous one back.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~ScopedSelection() { SelectObject(m_dc, m_previous); }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

}  // namespace platform
