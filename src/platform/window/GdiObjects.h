// Owners of fonts, bitmaps, brushes and image lists, and the functions that make them. An owner is empty when the
// object could not be made.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/Windows.h"

#include <commctrl.h>

namespace platform {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

struct ImageListDeleter {
    void operator()(HIMAGELIST images) const { ImageList_Destroy(images); }
};

using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, GdiObjectDeleter>;
using ImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDeleter>;

struct FontStyle {
    // The cell height; a negative number gives the character height.
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    BYTE characterSet = ANSI_CHARSET;
    BYTE quality = DEFAULT_QUALITY;
    BYTE pitchAndFamily = FF_SWISS;
};

Font MakeFont(const std::wstring& face, const FontStyle& style);
bool IsFontInstalled(const std::wstring& face);

// Loads a bitmap from this module's resources.
Bitmap LoadModuleBitmap(UINT id, UINT flags = LR_CREATEDIBSECTION);
// Zero by zero for a null bitmap.
SIZE SizeOf(HBITMAP bitmap);

// Cuts a bitmap of this module's resources into images of the given width.
ImageList LoadModuleImageList(UINT id, int imageWidth, COLORREF maskColor);

// The stock brush, which needs no owner.
HBRUSH WhiteBrush();

// Keeps GDI+ started for as long as it lives.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

}  // namespace platform
