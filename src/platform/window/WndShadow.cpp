#include "platform/window/WndShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/window/DeviceContext.h"
#include "platform/window/Geometry.h"

namespace platform {
namespace {

constexpr int kOpaque = 255;

HINSTANCE g_shadowModule = nullptr;

// A top-down bitmap of premultiplied 32-bit pixels, all transparent.
Bitmap MakeTranslucentBitmap(SIZE size, std::uint32_t*& pixels) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.cx;
    format.bmiHeader.biHeight = -size.cy;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    return Bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0));
}

}  // namespace

CWndShadow::~CWndShadow() {
    if (m_shadowWindow != nullptr) {
        DestroyWindow(m_shadowWindow);
    }
}

void CWndShadow::Initialize(HINSTANCE module) {
    g_shadowModule = module;
}

void CWndShadow::Create(HWND target) {
    if (m_shadowWindow != nullptr || !Hook(target)) {
        return;
    }
    // A system class, so that there is none to unregister when the module is unloaded.
    m_shadowWindow =
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, WC_STATICW, L"",
                        WS_POPUP | WS_DISABLED, 0, 0, 0, 0, target, nullptr, g_shadowModule, nullptr);
    Update();
}

void CWndShadow::SetSize(int pixels) {
    m_size = pixels;
    Update();
}

void CWndShadow::SetPosition(int offsetX, int offsetY) {
    m_offset = {offsetX, offsetY};
    Update();
}

void CWndShadow::SetSharpness(int pixels) {
    m_sharpness = std::max(pixels, 0);
    Update();
}

void CWndShadow::SetDarkness(int opacity) {
    m_darkness = std::clamp(opacity, 0, kOpaque);
    Update();
}

void CWndShadow::SetColor(COLORREF color) {
    m_color = color;
    Update();
}

LRESULT CWndShadow::OnMessage(const Message& message) {
    if (message.id == WM_WINDOWPOSCHANGED) {
        Update();
    } else if (message.id == WM_DESTROY) {
        // The system has destroyed the windows that the target owns.
        m_shadowWindow = nullptr;
    }
    return Default(message);
}

void CWndShadow::Update() {
    if (m_shadowWindow == nullptr) {
        return;
    }
    if (!IsWindowVisible(Handle()) || IsIconic(Handle())) {
        ShowWindow(m_shadowWindow, SW_HIDE);
        return;
    }
    RECT target{};
    GetWindowRect(Handle(), &target);
    RECT shadow = Inset(target, -m_size);
    OffsetRect(&shadow, m_offset.x, m_offset.y);
    Render(target, shadow);
    SetWindowPos(m_shadowWindow, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void CWndShadow::Render(const RECT& target, const RECT& shadow) {
    SIZE size{Width(shadow), Height(shadow)};
    std::uint32_t* pixels = nullptr;
    const Bitmap picture = MakeTranslucentBitmap(size, pixels);
    if (!picture) {
        return;
    }
    // An owned window lies above its owner, so the part over the target stays transparent.
    for (LONG y = shadow.top; y < shadow.bottom; ++y) {
        for (LONG x = shadow.left; x < shadow.right; ++x, ++pixels) {
            if (x < target.left || x >= target.right || y < target.top || y >= target.bottom) {
                *pixels = PixelAt({x, y}, shadow);
            }
        }
    }
    POINT position{shadow.left, shadow.top};
    POINT origin{};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, kOpaque, AC_SRC_ALPHA};
    UpdateLayeredWindow(m_shadowWindow, nullptr, &position, &size, BitmapDC(nullptr, picture.get()), &origin, 0, &blend,
                        ULW_ALPHA);
}

std::uint32_t CWndShadow::PixelAt(POINT point, const RECT& shadow) const {
    const RECT core = Inset(shadow, m_sharpness);
    const double distance = std::hypot(std::max({core.left - point.x, point.x - core.right + 1, 0L}),
                                       std::max({core.top - point.y, point.y - core.bottom + 1, 0L}));
    const double strength = std::max(0.0, 1.0 - distance / (m_sharpness + 1));
    const auto alpha = static_cast<std::uint32_t>(m_darkness * strength * strength);
    const auto scaled = [alpha](BYTE channel) { return channel * alpha / kOpaque; };
    return alpha << 24 | scaled(GetRValue(m_color)) << 16 | scaled(GetGValue(m_color)) << 8 |
           scaled(GetBValue(m_color));
}

}  // namespace platform
