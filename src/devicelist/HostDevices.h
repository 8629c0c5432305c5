// Brings the saved list up to date with the devices that the host names, before DialogMode::Select shows it.
#pragma once

#include "devicelist/SavedList.h"
#include "devicelist/Session.h"

namespace devicelist {

// A saved device that the host names too takes the data that it gives at the host's address, and keeps the user's
// texts. The list is saved and returned; a file that could not be read is left alone.
SavedList UpdateSavedListFromOptionDevices(Session& session);

}  // namespace devicelist
