#include "ui/controls/MyEdit.h"

#include <utility>

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"

namespace ui {
namespace {

constexpr int kTextLeft = 1;
constexpr COLORREF kText = RGB(91, 91, 91);
constexpr COLORREF kLockedText = RGB(210, 210, 210);

bool IsNumericInput(WPARAM character) {
    return (character >= L'0' && character <= L'9') || character == L'.' || character == L'\b';
}

}  // namespace

CHalvix2_MyEdit::CHalvix2_MyEdit() : m_fontBold(platform::MakeFont(L"Tahoma", {.height = 14, .weight = FW_BOLD})) {}

bool CHalvix2_MyEdit::PreTranslateMessage(MSG& message) {
    return message.message == WM_KEYDOWN && !m_editable;
}

LRESULT CHalvix2_MyEdit::OnMessage(const platform::Message& message) {
    if (message.id == WM_PAINT) {
        OnPaint();
        return 0;
    }
    if (message.id == WM_CHAR && m_numericOnly && !IsNumericInput(message.wParam)) {
        return 0;
    }
    const LRESULT result = Edit::OnMessage(message);
    if (message.id == WM_SETFOCUS || message.id == WM_KILLFOCUS) {
        Invalidate();
    }
    return result;
}

std::optional<LRESULT> CHalvix2_MyEdit::OnChildNotify(const platform::Message& message) {
    if (message.id != WM_CTLCOLOREDIT) {
        return std::nullopt;
    }
    SetTextColor(message.Dc(), m_editable ? kText : kLockedText);
    if (m_selfPaint) {
        SetBkMode(message.Dc(), TRANSPARENT);
        SetBkColor(message.Dc(), platform::kWhite);
    }
    return reinterpret_cast<LRESULT>(platform::WhiteBrush());
}

void CHalvix2_MyEdit::OnPaint() {
    if (m_selfPaint && !std::exchange(m_fontApplied, true)) {
        SetFont(m_fontBold.get());
        // Keeps the caret in step with the painted text.
        Send(EM_SETMARGINS, EC_LEFTMARGIN, kTextLeft);
    }
    const platform::PaintDC window(Handle());
    const platform::CMemDC dc(window, ClientRect());
    platform::FillSolidRect(dc, ClientRect(), platform::kWhite);
    if (m_selfPaint) {
        platform::DrawLabel(dc, ShownText(), platform::Inset(ClientRect(), kTextLeft, 0, 0, 0), m_fontBold.get(), kText,
                            DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    } else {
        DefaultPaint(dc);
    }
}

std::wstring CHalvix2_MyEdit::ShownText() const {
    const auto mask = static_cast<wchar_t>(Send(EM_GETPASSWORDCHAR));
    return mask != L'\0' ? std::wstring(Text().size(), mask) : Text();
}

}  // namespace ui
