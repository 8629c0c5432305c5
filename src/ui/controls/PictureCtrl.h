// A static control that shows a picture in any format that GDI+ decodes, stretched over its client area. Data that
// cannot be decoded draws nothing.
#pragma once

#include "platform/Bytes.h"
#include "platform/Com.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Window.h"

namespace ui {

// A load that fails leaves the control empty, and the reason in the thread's last error.
class CPictureCtrl : public platform::Window {
public:
    bool LoadFromResource(HINSTANCE module, const wchar_t* name, const wchar_t* type);
    bool LoadFromBytes(platform::ByteView bytes);
    // Copies the whole stream, wherever it is positioned.
    bool LoadFromStream(IStream* source);
    void ReleaseImage();

protected:
    void PreSubclassWindow() override;
    std::optional<LRESULT> OnChildNotify(const platform::Message& message) override;

private:
    template <typename Fill>
    bool Load(Fill fill);
    void DrawItem(const DRAWITEMSTRUCT& item) const;

    platform::GdiplusSession m_gdiplus;
    platform::ComPtr<IStream> m_stream;
};

}  // namespace ui
