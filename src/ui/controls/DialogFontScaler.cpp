/*
 * Turns the dialog units of a template into pixels for a chosen resolution and moves the dialog
 * and its controls to match. The template's font, made at that resolution, is measured for the
 * base units, and these scale first the dialog and then each control. The font serves only for
 * measuring: the dialog is not told to use it.
 */
#include "ui/controls/DialogFontScaler.h"

#include <string_view>

#include "platform/window/DeviceContext.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"
#include "platform/window/ModuleResources.h"
#include "ui/controls/DialogTemplate.h"

namespace ui {
namespace {

constexpr double kPointsPerInch = 72;

int Round(double value) {
    return static_cast<int>(value + 0.5);  // NOLINT(bugprone-incorrect-roundings): the values are not negative
}

// With base units of 6 by 13, a width of 50 becomes 75 pixels and a height of 14 becomes 22.75,
// rounded to 23.
RECT ToPixels(const DialogTemplate::Place& place, SIZE baseUnits) {
    const double across = baseUnits.cx / 4.0;
    const double down = baseUnits.cy / 8.0;
    return platform::Bounds(Round(place.x * across), Round(place.y * down), Round(place.width * across),
                            Round(place.height * down));
}

void MoveTo(HWND window, const RECT& rect) {
    MoveWindow(window, rect.left, rect.top, platform::Width(rect), platform::Height(rect), TRUE);
}

void ResizeDialog(HWND dialog, const DialogTemplate& layout, SIZE baseUnits) {
    RECT rect = ToPixels({0, 0, layout.place.width, layout.place.height}, baseUnits);
    // The client area's present corner is taken to the screen first; the frame, caption and menu
    // are then added around it, so the client area stays in place.
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    AdjustWindowRectEx(&rect, layout.style, layout.hasMenu, layout.extendedStyle);
    MoveTo(dialog, rect);
}

// The children are in the template's order, which also tells apart controls that share an id.
void PlaceControls(HWND dialog, const DialogTemplate& layout, SIZE baseUnits) {
    HWND control = GetWindow(dialog, GW_CHILD);
    for (const DialogTemplate::Item& item : layout.items) {
        while (control != nullptr && GetDlgCtrlID(control) != item.id) {
            control = GetWindow(control, GW_HWNDNEXT);
        }
        if (control == nullptr) {
            return;
        }
        MoveTo(control, ToPixels(item.place, baseUnits));
        control = GetWindow(control, GW_HWNDNEXT);
    }
}

}  // namespace

void CDialogFontScaler::Apply(HINSTANCE module, HWND dialog, UINT templateId, double dotsPerInch) {
    Restore();
    const auto layout = ReadDialogTemplate(platform::ResourceBytes(module, MAKEINTRESOURCEW(templateId), RT_DIALOG));
    if (!layout) {
        return;
    }
    const DialogTemplate::Font& font = layout->font;
    // A negative height asks for the character height without internal leading: 9 points at 96
    // dots per inch give -12.
    m_font = platform::MakeFont(font.face, {.height = -Round(font.pointSize * dotsPerInch / kPointsPerInch),
                                            .weight = font.weight,
                                            .italic = font.italic,
                                            .pitchAndFamily = DEFAULT_PITCH});
    const SIZE baseUnits = MeasureBaseUnits(platform::WindowDC::OfClientArea(dialog), m_font.get());
    ResizeDialog(dialog, *layout, baseUnits);
    PlaceControls(dialog, *layout, baseUnits);
}

SIZE CDialogFontScaler::MeasureBaseUnits(HDC dc, HFONT font) {
    constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr int kAlphabetSize = 26;
    // The text metrics are those of the font selected in the device context.
    const platform::ScopedSelection selection(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Halves the width of a letter pair, rounding up: 338 pixels give 13 a pair, and (13 + 1) / 2
    // = 7.
    return {(platform::MeasureText(dc, kLetters, font).cx / kAlphabetSize + 1) / 2, metrics.tmHeight};
}

}  // namespace ui
