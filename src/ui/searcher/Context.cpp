#include "ui/searcher/Context.h"

#include "devicelist/Language.h"
#include "platform/window/ModuleResources.h"
#include "ui/dialogs/MessagePopup.h"
#include "ui/resources/ResourceIds.h"

namespace ui::searcher {
namespace {

using devicelist::DialogMode;

PopupKind KindOf(UINT type) {
    if (type == MB_YESNO) {
        return PopupKind::Question;
    }
    return type == MB_ICONWARNING ? PopupKind::Warning : PopupKind::Information;
}

// A pop-up that could not be shown agrees to nothing.
int ShowPopup(const Context& context, const std::wstring& text, const std::wstring& caption, UINT type) {
    return CDlgMessagePopup(context.ForSecondaryDialog(), text, caption, KindOf(type)).DoModal() == IDOK ? IDYES : IDNO;
}

}  // namespace

bool Context::IsRightToLeft() const {
    return devicelist::IsRightToLeft(langId);
}

std::wstring Context::LoadLangString(UINT id) const {
    return platform::LoadLangString(resourceModule, id, langId);
}

std::wstring Context::WithAppName(const std::wstring& caption) const {
    return Options().appName.empty() ? caption : caption + L" - " + Options().appName;
}

int Context::RaiseHostEvent(const wchar_t* name, const std::wstring& text, UINT type) const {
    const devicelist::EventAnswer event = host.RaiseHostEvent(name, session.resultXml.Text());
    if (event.handled || text.empty()) {
        return event.answer;
    }
    switch (Mode()) {
        case DialogMode::Add:
            return ShowPopup(*this, text, LoadLangString(IDS_ADD_DEVICE), type);
        case DialogMode::Delete:
            return ShowPopup(*this, text, LoadLangString(IDS_DELETE_DEVICE), type);
        case DialogMode::Select:
            return ShowPopup(*this, text, WithAppName(LoadLangString(IDS_DELETE_DEVICE)), type);
        case DialogMode::Profile3:
        case DialogMode::Profile4:
            return MessageBoxW(window.Handle(), text.c_str(), LoadLangString(IDS_SAVE_PROFILE).c_str(),
                               type | (IsRightToLeft() ? MB_RTLREADING : 0));
        default:
            return event.answer;
    }
}

}  // namespace ui::searcher
