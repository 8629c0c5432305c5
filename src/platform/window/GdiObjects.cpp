#include "platform/window/GdiObjects.h"

#include <objidl.h>

#include <gdiplus.h>

#include "platform/Module.h"
#include "platform/window/DeviceContext.h"

namespace platform {
namespace {

int CALLBACK StopAtFirstFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

Font MakeFont(const std::wstring& face, const FontStyle& style) {
    return Font(CreateFontW(style.height, 0, 0, 0, style.weight, style.italic, FALSE, FALSE, style.characterSet,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, style.quality, style.pitchAndFamily,
                            face.c_str()));
}

bool IsFontInstalled(const std::wstring& face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(WindowDC::OfClientArea(nullptr), &wanted, StopAtFirstFont, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

Bitmap LoadModuleBitmap(UINT id, UINT flags) {
    return Bitmap(static_cast<HBITMAP>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, flags)));
}

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP description{};
    GetObjectW(bitmap, sizeof description, &description);
    return {description.bmWidth, description.bmHeight};
}

ImageList LoadModuleImageList(UINT id, int imageWidth, COLORREF maskColor) {
    const Bitmap strip = LoadModuleBitmap(id);
    if (!strip) {
        return {};
    }
    ImageList images(ImageList_Create(imageWidth, SizeOf(strip.get()).cy, ILC_COLOR24 | ILC_MASK, 0, 1));
    ImageList_AddMasked(images.get(), strip.get(), maskColor);
    return images;
}

HBRUSH WhiteBrush() {
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

GdiplusSession::GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

GdiplusSession::~GdiplusSession() {
    if (m_started) {
        Gdiplus::GdiplusShutdown(m_token);
    }
}

}  // namespace platform
