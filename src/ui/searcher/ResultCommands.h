// The commands that hand the ticked devices to the host, and the options dialog. Each Confirm function tells whether
// the dialog is to close.
#pragma once

#include "ui/searcher/ListPresenter.h"

namespace ui::searcher {

// Writes the result before it asks, so that the host can look at it.
bool ConfirmAdd(const Context& context, ListPresenter& list);
bool ConfirmSave(const Context& context, ListPresenter& list);
// The host deletes the devices of the result itself.
bool ConfirmDelete(const Context& context, ListPresenter& list);

void ShowOptions(const Context& context);

}  // namespace ui::searcher
