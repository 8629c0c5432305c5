#include "ui/controls/Appearance.h"

#include "devicelist/Language.h"

namespace ui {

bool IsKoreanUi() {
    return devicelist::g_uiLangId == devicelist::kKorean;
}

platform::Font MakeUiFont(const platform::FontStyle& style) {
    return platform::MakeFont(IsKoreanUi() ? kKoreanFontFace : kDefaultFontFace, style);
}

}  // namespace ui
