// A soft shadow around a top-level window: a translucent window that lets the mouse through and follows its target.
#pragma once

#include <cstdint>

#include "platform/window/MessageHook.h"

namespace platform {

class CWndShadow : private MessageHook {
public:
    ~CWndShadow() override;

    // Names the module that the shadow windows belong to. Safe under the loader lock.
    static void Initialize(HINSTANCE module);

    // The shadow shows whenever the target does, and is destroyed with it.
    void Create(HWND target);

    // How far the shadow reaches beyond the target's edges.
    void SetSize(int pixels);
    void SetPosition(int offsetX, int offsetY);
    // The width of the fading rim; 0 gives a hard edge.
    void SetSharpness(int pixels);
    // The opacity inside the rim, of 255.
    void SetDarkness(int opacity);
    void SetColor(COLORREF color);

private:
    LRESULT OnMessage(const Message& message) override;
    void Update();
    void Render(const RECT& target, const RECT& shadow);
    std::uint32_t PixelAt(POINT point, const RECT& shadow) const;

    HWND m_shadowWindow = nullptr;
    int m_size = 0;
    POINT m_offset{};
    int m_sharpness = 0;
    int m_darkness = 0;
    COLORREF m_color = RGB(0, 0, 0);
};

}  // namespace platform
