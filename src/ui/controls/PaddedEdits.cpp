#include "ui/controls/PaddedEdits.h"

#include <algorithm>
#include <string_view>

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"

namespace ui {
namespace {

constexpr int kPadding = 6;
constexpr COLORREF kFrame = RGB(184, 184, 184);
constexpr COLORREF kAddressText = RGB(128, 128, 128);
constexpr int kFieldCount = 4;
constexpr int kDotWidth = 6;

RECT WholeWindow(const platform::Window& window) {
    const RECT screen = window.ScreenRect();
    return platform::Bounds(0, 0, platform::Width(screen), platform::Height(screen));
}

// Makes the top rows a white non-client band. True when the message was one of the two that this takes.
bool HandleTopBand(const platform::Window& window, const platform::Message& message) {
    if (message.id == WM_NCCALCSIZE) {
        message.Data<RECT>().top += kPadding;
    } else if (message.id == WM_NCPAINT) {
        platform::FillSolidRect(platform::WindowDC::OfWholeWindow(window.Handle()),
                                {0, 0, WholeWindow(window).right, kPadding}, platform::kWhite);
    }
    return message.id == WM_NCCALCSIZE || message.id == WM_NCPAINT;
}

void RecalculateClientArea(HWND window) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT InsideFrame(const RECT& window) {
    return platform::Inset(window, 1, kPadding, 1, kPadding);
}

LONG LeftEdge(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.left;
}

}  // namespace

void CVEdit::PreSubclassWindow() {
    RecalculateClientArea(Handle());
}

LRESULT CVEdit::OnMessage(const platform::Message& message) {
    return HandleTopBand(*this, message) ? 0 : Edit::OnMessage(message);
}

std::optional<LRESULT> CVEdit::OnChildNotify(const platform::Message& message) {
    if (message.IsColorRequest()) {
        return reinterpret_cast<LRESULT>(platform::WhiteBrush());
    }
    return std::nullopt;
}

LRESULT CVEditOption::OnMessage(const platform::Message& message) {
    if (message.id == WM_NCCALCSIZE) {
        message.Data<RECT>() = InsideFrame(message.Data<RECT>());
        return 0;
    }
    if (message.id == WM_NCPAINT) {
        const auto dc = platform::WindowDC::OfWholeWindow(Handle());
        const RECT window = WholeWindow(*this);
        const RECT client = InsideFrame(window);
        platform::FillSolidRect(dc, {0, 0, window.right, client.top}, GetSysColor(COLOR_WINDOW));
        platform::FillSolidRect(dc, {0, client.bottom, window.right, window.bottom}, GetSysColor(COLOR_WINDOW));
        platform::FrameSolidRect(dc, window, kFrame);
        return 0;
    }
    return CVEdit::OnMessage(message);
}

void CMyIPAddressCtrl::PreSubclassWindow() {
    m_fields.clear();
    for (HWND field = GetWindow(Handle(), GW_CHILD); field != nullptr; field = GetWindow(field, GW_HWNDNEXT)) {
        m_fields.push_back(field);
    }
    std::ranges::sort(m_fields, {}, LeftEdge);
    RecalculateClientArea(Handle());
}

bool CMyIPAddressCtrl::PreTranslateMessage(MSG& message) {
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    constexpr std::wstring_view kClipboardKeys = L"ACVXZ";
    const bool isClipboardKey = kClipboardKeys.find(static_cast<wchar_t>(message.wParam)) != std::wstring_view::npos;
    return !*m_pEditable || (platform::IsKeyDown(VK_CONTROL) && isClipboardKey);
}

LRESULT CMyIPAddressCtrl::OnMessage(const platform::Message& message) {
    if (HandleTopBand(*this, message) || ((message.id == WM_CHAR || message.id == WM_KEYDOWN) && !*m_pEditable)) {
        return 0;
    }
    if (message.id == WM_PAINT) {
        OnPaint();
        return 0;
    }
    if (message.IsColorRequest()) {
        SetBkMode(message.Dc(), OPAQUE);
        SetBkColor(message.Dc(), platform::kWhite);
        SetTextColor(message.Dc(), kAddressText);
        return reinterpret_cast<LRESULT>(platform::WhiteBrush());
    }
    const LRESULT result = IpAddressBox::OnMessage(message);
    if (message.id == WM_SETFONT) {
        m_font = reinterpret_cast<HFONT>(message.wParam);
    }
    if (message.id == WM_SETFONT || message.id == WM_SIZE || message.id == WM_STYLECHANGED) {
        ArrangeFields();
    }
    return result;
}

RECT CMyIPAddressCtrl::FieldRect(int position) const {
    const RECT client = ClientRect();
    const int step = client.right / kFieldCount;
    const int textHeight = platform::MeasureText(platform::WindowDC::OfClientArea(Handle()), L"0", m_font).cy;
    const int top = std::max(0, (platform::Height(client) - kPadding - textHeight) / 2);
    return {position * step + kDotWidth / 2, top, (position + 1) * step - kDotWidth / 2, client.bottom};
}

// The common control fits its fields to the size it was created with, and leaves them there when it is resized.
void CMyIPAddressCtrl::ArrangeFields() {
    for (int octet = 0; octet < std::ssize(m_fields); ++octet) {
        // An address reads from the left in every language.
        const RECT rect = FieldRect(HasRightToLeftLayout() ? kFieldCount - 1 - octet : octet);
        SendMessageW(m_fields[octet], WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        MoveWindow(m_fields[octet], rect.left, rect.top, platform::Width(rect), platform::Height(rect), TRUE);
    }
    Invalidate();
}

void CMyIPAddressCtrl::OnPaint() {
    const platform::PaintDC dc(Handle());
    platform::FillSolidRect(dc, ClientRect(), platform::kWhite);
    for (int position = 0; position + 1 < kFieldCount; ++position) {
        const RECT field = FieldRect(position);
        platform::DrawLabel(dc, L".", {field.right, field.top, field.right + kDotWidth, field.bottom}, m_font,
                            kAddressText, DT_CENTER | DT_SINGLELINE);
    }
}

}  // namespace ui
