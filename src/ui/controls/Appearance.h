// What the module's windows have in common: the font face and the button looks.
#pragma once

#include "platform/Windows.h"
#include "platform/window/CxSkinButton.h"
#include "platform/window/GdiObjects.h"
#include "ui/resources/ResourceIds.h"

namespace ui {

constexpr wchar_t kDefaultFontFace[] = L"Segoe UI";
constexpr wchar_t kKoreanFontFace[] = L"Malgun Gothic";
// For systems without the default face; it looks larger at the same height.
constexpr wchar_t kFallbackFontFace[] = L"Arial";

// Whether the process-wide language, which chooses fonts and skins, is Korean.
bool IsKoreanUi();
// A font in the face of the process-wide language.
platform::Font MakeUiFont(const platform::FontStyle& style);

constexpr platform::ButtonFaces kPrimaryFaces{IDB_PRIMARY_NORMAL, IDB_PRIMARY_PRESSED, IDB_PRIMARY_HOVER,
                                              IDB_PRIMARY_DISABLED};
constexpr platform::ButtonFaces kSecondaryFaces{IDB_SECONDARY_NORMAL, IDB_SECONDARY_PRESSED, IDB_SECONDARY_HOVER,
                                                IDB_SECONDARY_DISABLED};
constexpr platform::ButtonFaces kAuxiliaryFaces{IDB_AUXILIARY_NORMAL, IDB_AUXILIARY_PRESSED, IDB_AUXILIARY_HOVER,
                                                IDB_AUXILIARY_DISABLED};
constexpr platform::ButtonFaces kToolFaces{IDB_TOOL_NORMAL, IDB_TOOL_PRESSED, IDB_TOOL_HOVER, IDB_TOOL_DISABLED};
constexpr platform::ButtonFaces kSearchFaces{IDB_SEARCH_NORMAL, IDB_SEARCH_PRESSED, IDB_SEARCH_HOVER,
                                             IDB_SEARCH_DISABLED};
constexpr platform::ButtonFaces kStopFaces{IDB_STOP_NORMAL, IDB_STOP_PRESSED, IDB_STOP_HOVER, IDB_STOP_DISABLED};

constexpr COLORREF kPrimaryButtonText = RGB(255, 255, 255);
constexpr COLORREF kSecondaryButtonText = RGB(49, 49, 49);

}  // namespace ui
