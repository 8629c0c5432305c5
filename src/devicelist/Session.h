// One call of a host, as the dialog and the engines share it: what was asked for, and what goes back.
// It belongs to the calling thread; a worker gets a copy of the options.
#pragma once

#include <string>

#include "devicelist/HostText.h"
#include "devicelist/Options.h"
#include "search/PrinterInfo.h"

namespace devicelist {

struct Session {
    Options options;

    ResultVariable resultXml;
    int resultCode = ERROR_SUCCESS;
    int resultDeviceCount = 0;  // Of the last list written
    bool returnXmlOnSave = false;

    std::wstring selectedAddress;  // The device that the saved list remembers
    bool updateProfile = false;    // The user's choice in the profile modes

    // Makes the devices the host's result. With `save` they become the saved list instead, or with returnXmlOnSave
    // both; a failed save leaves no result.
    void WriteDeviceListXml(const search::PrinterList& devices, bool save);
    // The same for a window's command, which no exception may leave: a list that can't be written, as where memory
    // runs short, becomes the call's result code, where the window's message handling would drop it and the call
    // would seem to have succeeded.
    void WriteDeviceListXmlForWindow(const search::PrinterList& devices, bool save);

    // Makes the devices the saved list, if the options name one. After a failure the old file is still there, and
    // resultCode has the Win32 error: ERROR_FILE_TOO_LARGE for a list larger than its reader would take.
    bool WriteDeviceListFile(const search::PrinterList& devices);
};

}  // namespace devicelist
