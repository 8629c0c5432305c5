#include "ui/dialogs/WindowSkin.h"

#include "platform/window/SkinManager.h"

namespace ui {
namespace {

constexpr wchar_t kStyleFile[] = L"./NARV.cjstyles";
constexpr int kShadowSize = 5;
constexpr int kShadowSharpness = 5;
constexpr int kShadowDarkness = 80;

}  // namespace

void SkinDialog(HostEventSink* sink, HWND dialog, const std::wstring& iniName) {
    if (sink != nullptr) {
        sink->InitWindow(dialog);
        if (OfferSkinToHost(*sink, dialog, iniName)) {
            return;
        }
    }
    if (const auto schema = platform::CXTPSkinManager::Instance().CreateSchema(kStyleFile, iniName)) {
        schema->ApplyToWindowAndChildren(dialog);
    }
}

bool OfferSkinToHost(HostEventSink& sink, HWND window, const std::wstring& iniName) {
    BOOL handled = FALSE;
    sink.HandleEvent(L"LoadNARVSchema.Event", iniName.c_str(), window, &handled);
    return handled != FALSE;
}

void CreateDropShadow(platform::CWndShadow& shadow, HWND dialog) {
    shadow.Create(dialog);
    shadow.SetSize(kShadowSize);
    shadow.SetPosition(0, 0);
    shadow.SetSharpness(kShadowSharpness);
    shadow.SetDarkness(kShadowDarkness);
    shadow.SetColor(RGB(0, 0, 0));
}

}  // namespace ui
