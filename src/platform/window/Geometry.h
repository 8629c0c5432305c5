// Arithmetic on Win32 rectangles, in pixels.
#pragma once

#include "platform/Windows.h"

namespace platform {

// The rectangle with the given top-left corner and size.
constexpr RECT Bounds(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

constexpr int Width(const RECT& rect) {
    return rect.right - rect.left;
}

constexpr int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The rectangle made smaller by a margin on each of its sides.
constexpr RECT Inset(const RECT& rect, int left, int top, int right, int bottom) {
    return {rect.left + left, rect.top + top, rect.right - right, rect.bottom - bottom};
}

constexpr RECT Inset(const RECT& rect, int margin) {
    return Inset(rect, margin, margin, margin, margin);
}

// The rectangle of the given size in the middle of the desktop window's client area.
inline RECT CenteredOnDesktop(SIZE size) {
    RECT desktop{};
    GetClientRect(GetDesktopWindow(), &desktop);
    return Bounds(Width(desktop) / 2 - size.cx / 2, Height(desktop) / 2 - size.cy / 2, size.cx, size.cy);
}

}  // namespace platform
