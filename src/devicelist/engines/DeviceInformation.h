// The engines of the exports that find devices without a window. Each leaves a devicelist document as the session's
// result, or none when it found no device.
#pragma once

#include <string_view>

#include "devicelist/Session.h"

namespace devicelist {

void GetConnectedNWDevices(Session& session);
void GetConnectedUSBDevices(Session& session);

void GetDeviceInformation(Session& session, std::wstring_view address);
void GetLocalDeviceInformation(Session& session, std::wstring_view portOrModel);

// Looks up each /ports/port of the document. With the session's returnXmlOnSave the devices, even if there are none,
// also become the saved list; but a text that is no ports document saves nothing.
void GetMultiDeviceInformation(Session& session, std::wstring_view portsXml);

}  // namespace devicelist
