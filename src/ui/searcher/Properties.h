// The two ways to the properties dialog: from a row of the saved list, and from the host. Both find the device's
// picture first, which may block for the time-outs of a device that is switched off.
#pragma once

#include "ui/searcher/Context.h"

namespace ui::searcher {

// The user's texts go into `rows` and `savedList`; no file is written.
void ShowPropertiesOfRow(const Context& context, const search::PrinterInfo& device, search::PrinterList& rows,
                         search::PrinterList& savedList);

// The first device of the option document, or else the one that the saved list remembers. The user's texts are saved,
// and the device becomes the result. Without a device the result code says so.
void ShowPropertiesUI(const Context& context);

}  // namespace ui::searcher
