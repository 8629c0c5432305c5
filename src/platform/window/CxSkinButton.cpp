#include "platform/window/CxSkinButton.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"

namespace platform {
namespace {

constexpr COLORREF kDisabledText = RGB(150, 150, 150);
constexpr int kTextMargin = 2;
constexpr int kFocusMargin = 3;

void DrawFace(HDC dc, HBITMAP face, const RECT& button) {
    const SIZE size = SizeOf(face);
    if (size.cx == Width(button) && size.cy == Height(button)) {
        DrawBitmap(dc, face, {button.left, button.top});
        return;
    }
    COLORREF border = GetSysColor(COLOR_BTNSHADOW);
    COLORREF background = GetSysColor(COLOR_BTNFACE);
    if (face != nullptr) {
        const BitmapDC pixels(dc, face);
        border = GetPixel(pixels, 0, 0);
        background = GetPixel(pixels, 1, 1);
    }
    FillSolidRect(dc, button, background);
    const RECT inside = Inset(Bounds(0, 0, size.cx, size.cy), 1);
    DrawBitmapPart(dc, face, inside, {(Width(button) - Width(inside)) / 2, (Height(button) - Height(inside)) / 2});
    FrameSolidRect(dc, button, border);
}

}  // namespace

void CxSkinButton::SetSkin(const ButtonFaces& faces) {
    m_normalFace = LoadModuleBitmap(faces.normal);
    m_pressedFace = LoadModuleBitmap(faces.pressed);
    m_hoverFace = LoadModuleBitmap(faces.hover);
    m_disabledFace = LoadModuleBitmap(faces.disabled);
    Invalidate(false);
}

void CxSkinButton::SetTextColor(COLORREF color) {
    m_textColor = color;
    Invalidate(false);
}

void CxSkinButton::HideText() {
    m_showText = false;
    Invalidate(false);
}

void CxSkinButton::PreSubclassWindow() {
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

LRESULT CxSkinButton::OnMessage(const Message& message) {
    switch (message.id) {
        case WM_GETDLGCODE:
            // Enter presses the focused button, as it does an ordinary push button.
            return DLGC_BUTTON | (GetFocus() == Handle() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case BM_SETSTYLE:
            // The dialog manager would turn the button into an ordinary one to mark it as the default.
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button does not report the second of two quick clicks.
            return Default({WM_LBUTTONDOWN, message.wParam, message.lParam});
        case WM_SETFOCUS:
            m_focusedByKeyboard = IsKeyDown(VK_TAB) || IsKeyDown(VK_LEFT) || IsKeyDown(VK_RIGHT);
            break;
        case WM_MOUSEMOVE:
            SetHover(m_hover || TrackMouse());
            break;
        case WM_MOUSELEAVE:
        case WM_ENABLE:
            SetHover(false);
            break;
        default:
            break;
    }
    return Button::OnMessage(message);
}

std::optional<LRESULT> CxSkinButton::OnChildNotify(const Message& message) {
    if (message.id != WM_DRAWITEM) {
        return std::nullopt;
    }
    DrawItem(message.Data<DRAWITEMSTRUCT>());
    return TRUE;
}

void CxSkinButton::DrawItem(const DRAWITEMSTRUCT& item) const {
    const CMemDC dc(item.hDC, item.rcItem);
    DrawFace(dc, FaceFor(item.itemState), item.rcItem);
    if (m_showText) {
        const COLORREF color = (item.itemState & ODS_DISABLED) != 0 ? kDisabledText : m_textColor;
        DrawLabel(dc, Text(), Inset(item.rcItem, kTextMargin), GetFont(), color,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if ((item.itemState & ODS_FOCUS) != 0 && m_focusedByKeyboard) {
        FrameSolidRect(dc, Inset(item.rcItem, kFocusMargin), m_textColor);
    }
}

HBITMAP CxSkinButton::FaceFor(UINT state) const {
    if ((state & ODS_DISABLED) != 0) {
        return m_disabledFace.get();
    }
    if ((state & ODS_SELECTED) != 0) {
        return m_pressedFace.get();
    }
    return m_hover ? m_hoverFace.get() : m_normalFace.get();
}

void CxSkinButton::SetHover(bool hover) {
    if (hover != m_hover) {
        m_hover = hover;
        Invalidate(false);
    }
}

}  // namespace platform
