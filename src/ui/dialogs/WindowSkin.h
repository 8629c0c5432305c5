// Skinning a dialog, by the host or by the module, and its drop shadow.
#pragma once

#include <string>

#include "platform/Windows.h"
#include "platform/window/WndShadow.h"
#include "scoutwin.h"

namespace ui {

// Announces the dialog to the host and offers it the skinning. When there is no sink, or it declines, the module's own
// style file is tried.
void SkinDialog(HostEventSink* sink, HWND dialog, const std::wstring& iniName);

// Raises "LoadNARVSchema.Event" for one window; true when the host has skinned it.
bool OfferSkinToHost(HostEventSink& sink, HWND window, const std::wstring& iniName);

void CreateDropShadow(platform::CWndShadow& shadow, HWND dialog);

// Time for the window, and a host's skin engine, to settle before the window changes again.
inline constexpr DWORD kSettlingPause = 10;
inline constexpr DWORD kPauseAfterShadow = 100;

}  // namespace ui
