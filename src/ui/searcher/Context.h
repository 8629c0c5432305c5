// What every part of the search dialog works with: the host's call, the language, and the window as a plain window.
#pragma once

#include <string>

#include "devicelist/HostBridge.h"
#include "devicelist/Session.h"
#include "ui/dialogs/SecondaryDialog.h"

namespace ui::searcher {

struct Context {
    platform::Window& window;
    devicelist::Session& session;
    devicelist::HostBridge& host;
    HINSTANCE resourceModule;
    LANGID langId;

    const devicelist::Options& Options() const { return session.options; }
    devicelist::DialogMode Mode() const { return session.options.dialogMode; }
    HostEventSink* Sink() const { return host.Callbacks().sink; }
    bool IsRightToLeft() const;
    // The DT_ flag for drawing its texts.
    UINT ReadingOrder() const { return IsRightToLeft() ? DT_RTLREADING : 0; }

    std::wstring LoadLangString(UINT id) const;
    // A caption, followed by the host application's name if it has one.
    std::wstring WithAppName(const std::wstring& caption) const;
    DialogContext ForSecondaryDialog() const { return {Sink(), resourceModule, langId, &window}; }

    // Tells the host's sink, and shows the text unless the sink has dealt with the event. `type` is MB_OK, MB_YESNO or
    // MB_ICONWARNING. A question is agreed to only by IDYES.
    int RaiseHostEvent(const wchar_t* name, const std::wstring& text, UINT type) const;
    int RaiseHostEvent(const wchar_t* name, UINT textId, UINT type) const {
        return RaiseHostEvent(name, LoadLangString(textId), type);
    }
};

}  // namespace ui::searcher
