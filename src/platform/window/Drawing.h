// Fills, texts and bitmaps on a device context. A null bitmap draws nothing.
#pragma once

#include <string_view>

#include "platform/Windows.h"

namespace platform {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Also leaves the colour as the context's background colour.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF color);
// A one-pixel line along the inside of the rectangle.
void FrameSolidRect(HDC dc, const RECT& rect, COLORREF color);

// Draws on a transparent background; `format` holds DT_ flags.
void DrawLabel(HDC dc, std::wstring_view text, RECT rect, HFONT font, COLORREF color, UINT format);
SIZE MeasureText(HDC dc, std::wstring_view text, HFONT font);

void DrawBitmap(HDC dc, HBITMAP bitmap, POINT at);
// Draws the `part` rectangle of the bitmap.
void DrawBitmapPart(HDC dc, HBITMAP bitmap, const RECT& part, POINT at);
void DrawBitmapStretched(HDC dc, HBITMAP bitmap, const RECT& target);
// Leaves out the pixels of the key colour.
void DrawBitmapKeyed(HDC dc, HBITMAP bitmap, POINT at, COLORREF key = kWhite);
void DrawBitmapPartKeyed(HDC dc, HBITMAP bitmap, const RECT& part, POINT at, COLORREF key);

}  // namespace platform
