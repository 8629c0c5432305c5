// The named mutexes that all dialogs and refreshes of one host program share, across its processes. Every name goes
// through platform::MutexNameOf, whatever text it is made of.
#pragma once

#include <chrono>
#include <string>

namespace devicelist {

constexpr std::chrono::seconds kHostMutexTimeout(10);

// Held while refreshed records go into a list. "C:_APPS_HOST.EXE" for C:\Apps\Host.exe.
std::wstring ListMutexName();

// Held while one device's data is fetched.
std::wstring FindMutexName();

// Held during a dialog's search by address. "HOST.EXE_NARV".
std::wstring SearchMutexName();

// Held while a dialog is shown for the application, by whichever program. "Suite_Printer_NARV" for the application
// "Suite\Printer", whose saved list is in a subfolder.
std::wstring DeviceListMutexName(const std::wstring& appName);

}  // namespace devicelist
