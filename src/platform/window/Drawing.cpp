#include "platform/window/Drawing.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

namespace platform {
namespace {

RECT WholeOf(HBITMAP bitmap) {
    const SIZE size = SizeOf(bitmap);
    return Bounds(0, 0, size.cx, size.cy);
}

void CopyBitmap(HDC dc, HBITMAP bitmap, const RECT& part, const RECT& target) {
    if (bitmap == nullptr) {
        return;
    }
    const BitmapDC source(dc, bitmap);
    StretchBlt(dc, target.left, target.top, Width(target), Height(target), source, part.left, part.top, Width(part),
               Height(part), SRCCOPY);
}

}  // namespace

void FillSolidRect(HDC dc, const RECT& rect, COLORREF color) {
    SetBkColor(dc, color);
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FrameSolidRect(HDC dc, const RECT& rect, COLORREF color) {
    SetDCBrushColor(dc, color);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void DrawLabel(HDC dc, std::wstring_view text, RECT rect, HFONT font, COLORREF color, UINT format) {
    if (text.empty()) {
        return;
    }
    const ScopedSelection selection(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, format);
}

SIZE MeasureText(HDC dc, std::wstring_view text, HFONT font) {
    const ScopedSelection selection(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

void DrawBitmap(HDC dc, HBITMAP bitmap, POINT at) {
    DrawBitmapPart(dc, bitmap, WholeOf(bitmap), at);
}

void DrawBitmapPart(HDC dc, HBITMAP bitmap, const RECT& part, POINT at) {
    CopyBitmap(dc, bitmap, part, Bounds(at.x, at.y, Width(part), Height(part)));
}

void DrawBitmapStretched(HDC dc, HBITMAP bitmap, const RECT& target) {
    CopyBitmap(dc, bitmap, WholeOf(bitmap), target);
}

void DrawBitmapKeyed(HDC dc, HBITMAP bitmap, POINT at, COLORREF key) {
    DrawBitmapPartKeyed(dc, bitmap, WholeOf(bitmap), at, key);
}

void DrawBitmapPartKeyed(HDC dc, HBITMAP bitmap, const RECT& part, POINT at, COLORREF key) {
    if (bitmap == nullptr) {
        return;
    }
    const BitmapDC source(dc, bitmap);
    GdiTransparentBlt(dc, at.x, at.y, Width(part), Height(part), source, part.left, part.top, Width(part), Height(part),
                      key);
}

}  // namespace platform
