// A host event sink that notes what it is told about windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "scoutwin.h"

namespace ui::test {

// Not locked: read `calls` once the dialog has closed.
struct RecordingSink final : HostEventSink {
    BOOL __thiscall FilterDevice(HGLOBAL, HGLOBAL*) override { return TRUE; }

    void __thiscall InitWindow(HWND window) override { calls.push_back(L"init " + NameOf(window)); }

    int __thiscall HandleEvent(const wchar_t* name, const wchar_t* data, void* context, BOOL* handled) override {
        calls.push_back(std::wstring(name) + L"(" + (data != nullptr ? data : L"") + L") " +
                        NameOf(static_cast<HWND>(context)));
        *handled = handlesEvents;
        return 0;
    }

    void __thiscall LayoutWindow(HWND window) override {
        calls.push_back(L"layout " + NameOf(window));
        if (onLayout) {
            onLayout(window);
        }
    }

    // "dialog", or a control's id.
    static std::wstring NameOf(HWND window) {
        return GetAncestor(window, GA_ROOT) == window ? L"dialog" : std::to_wstring(GetDlgCtrlID(window));
    }

    bool handlesEvents = false;
    std::function<void(HWND)> onLayout;
    std::vector<std::wstring> calls;
};

}  // namespace ui::test
