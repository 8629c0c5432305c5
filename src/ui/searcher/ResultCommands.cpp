#include "ui/searcher/ResultCommands.h"

#include "ui/dialogs/OptionDialog.h"
#include "ui/resources/ResourceIds.h"

namespace ui::searcher {
namespace {

using devicelist::DialogMode;

bool Agrees(const Context& context, const wchar_t* event, UINT questionId) {
    return context.RaiseHostEvent(event, questionId, MB_YESNO) == IDYES;
}

bool RequireDevice(const Context& context, bool anyChecked) {
    if (!anyChecked) {
        context.RaiseHostEvent(L"checkbox.onempty", IDS_CHECK_DEVICE, MB_OK);
    }
    return anyChecked;
}

}  // namespace

bool ConfirmAdd(const Context& context, ListPresenter& list) {
    const bool anyChecked = list.WriteCheckedDeviceList(true);
    const bool confirmed = context.Mode() == DialogMode::Add ? anyChecked
                                                             : Agrees(context, L"addbtn.onclick", IDS_CONFIRM_ADD) &&
                                                                   RequireDevice(context, anyChecked);
    return confirmed && context.host.MayClose(context.session.resultDeviceCount);
}

bool ConfirmSave(const Context& context, ListPresenter& list) {
    return Agrees(context, L"savebtn.onclick", IDS_CONFIRM_UPDATE) &&
           RequireDevice(context, list.WriteCheckedDeviceList(true));
}

bool ConfirmDelete(const Context& context, ListPresenter& list) {
    return Agrees(context, L"deletebtn.onclick", IDS_CONFIRM_DELETE) &&
           RequireDevice(context, list.WriteCheckedDeviceList(true));
}

void ShowOptions(const Context& context) {
    if (context.Mode() == DialogMode::Delete || context.Mode() == DialogMode::Select) {
        return;
    }
    const devicelist::Options& options = context.Options();
    CHalvix2_OptionDlg(context.ForSecondaryDialog(), options.vendor, options.appName, options.communityKey).DoModal();
    context.host.RaiseHostEvent(L"settings.onok", nullptr);
}

}  // namespace ui::searcher
