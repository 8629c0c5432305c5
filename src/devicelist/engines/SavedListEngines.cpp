#include "devicelist/engines/SavedListEngines.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "devicelist/DeviceListXml.h"
#include "devicelist/HostMutexes.h"
#include "devicelist/ListLoading.h"
#include "devicelist/SavedList.h"
#include "devicelist/StatusRefresher.h"
#include "platform/NamedMutex.h"
#include "platform/Thread.h"

#include <shellapi.h>

namespace devicelist {
namespace {

using platform::XmlDocument;
using platform::XmlElement;
using search::PrinterInfo;
using search::PrinterList;

constexpr std::wstring_view kListStart = LR"(<?xml version="1.0" encoding="UTF-16" ?><devicelist>)";
constexpr std::wstring_view kListEnd = L"</devicelist>";

// The devices' markup as a document for the host, within the bound that a search's documents have. A file that its
// reader takes can still be markup of several times that, once the library has escaped it.
std::wstring AsDeviceList(const std::vector<std::wstring>& devices) {
    std::vector<size_t> lengths;
    for (const std::wstring& device : devices) {
        lengths.push_back(device.size());
    }
    const std::vector<bool> fits = PartsThatFit(lengths, kListStart.size() + kListEnd.size(), kLongestDeviceListText);
    std::wstring list(kListStart);
    for (size_t index = 0; index < devices.size(); ++index) {
        if (fits[index]) {
            list += devices[index];
        }
    }
    return list += kListEnd;
}

bool FailIfUnreadable(Session& session, const platform::XmlFileStatus& file) {
    if (file.IsUnreadable()) {
        session.resultCode = static_cast<int>(file.error);
    }
    return file.IsUnreadable();
}

// The start of an engine that hands out a part of the file. False when it has nothing more to do. A file that can't
// be read leaves the host's variable as it was.
bool LoadForResult(Session& session, XmlDocument& document) {
    const std::filesystem::path file = GetDevicesXmlPath(session.options);
    if (file.empty() || FailIfUnreadable(session, document.LoadFile(file))) {
        return false;
    }
    session.resultXml.Clear();
    return true;
}

// The first selecteddevice element as the one device of a list; empty when there is none.
std::wstring SelectedDeviceText(const XmlDocument& document) {
    constexpr std::wstring_view kStartTag = L"<selecteddevice";
    constexpr std::wstring_view kEndTag = L"</selecteddevice>";
    std::wstring markup = document.Select(L"/devicelist/selecteddevice").Xml();
    if (!markup.starts_with(kStartTag)) {
        return {};
    }
    if (const size_t end = markup.rfind(kEndTag); end != std::wstring::npos) {
        markup.replace(end, kEndTag.size(), L"</device>");
    }
    return AsDeviceList({markup.replace(0, kStartTag.size(), L"<device")});
}

// Unlike in the address cache, the case of a MAC address matters.
bool IsDeviceInList(const PrinterList& devices, const PrinterInfo& device) {
    return std::any_of(devices.begin(), devices.end(), [&](const PrinterInfo& listed) {
        if (!listed.macaddress.empty() && !device.macaddress.empty()) {
            return listed.macaddress == device.macaddress;
        }
        return listed.iotype == device.iotype && listed.modeltext == device.modeltext &&
               listed.devicepath == device.devicepath &&
               (!device.devicepath.empty() || listed.ipaddress == device.ipaddress);
    });
}

// The worker has the records and the selection to itself until it ends.
// The worker runs no code of the host's, so it needs no more stack than any thread of the system's gets.
void SetStatusOnWorker(const Options& options, DeviceList& list) {
    platform::Thread worker(
        [&list, refresher = StatusRefresher(options)] {
            const platform::ComApartment apartment;
            const std::wstring selected = list.selectedAddress;
            const auto followSelection = [&](const RefreshedDevice& device) {
                if (!selected.empty() && device.before.ipaddress == selected) {
                    list.selectedAddress = device.after.ipaddress;
                }
            };
            refresher.SetStatusOfAllPrinters(list.devices, NetworkCheck::Identity, {.refreshed = followSelection});
        },
        platform::kUsualStack);
    if (!worker) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
    worker.PumpMessagesWhileBusy();
}

void MergeRefreshedStatus(Session& session, const DeviceList& list) {
    const platform::NamedMutexLock turn(ListMutexName(), kHostMutexTimeout);
    if (!turn) {
        session.resultCode = turn.IsBusy() ? ERROR_TIMEOUT : static_cast<int>(turn.Error());
        return;
    }
    session.selectedAddress = list.selectedAddress;
    session.WriteDeviceListFile(DevicesWithAddress(list.devices));
}

void DeleteFolder(const std::filesystem::path& folder) {
    const std::wstring names = folder.native() + L'\0';  // The list ends with a second terminator.
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    SHFileOperationW(&operation);
}

}  // namespace

void GetPrinterList(Session& session) {
    XmlDocument document;
    if (!LoadForResult(session, document)) {
        return;
    }
    std::vector<std::wstring> devices;
    for (const XmlElement& device : document.SelectAll(L"/devicelist/device")) {
        devices.push_back(device.Xml());
    }
    session.resultXml.Set(AsDeviceList(devices));
}

void GetSelectedDevice(Session& session) {
    XmlDocument document;
    if (!LoadForResult(session, document)) {
        return;
    }
    if (const std::wstring text = SelectedDeviceText(document); !text.empty()) {
        session.resultXml.Set(text);
    }
}

std::optional<int> FindSelectedDeviceIndex(Session& session, const PrinterList& rows) {
    XmlDocument document;
    document.LoadFile(GetDevicesXmlPath(session.options));
    const std::wstring text = SelectedDeviceText(document);
    session.resultXml.Clear();
    const PrinterList selected = ReadDeviceListText(text, session.options).devices;
    if (selected.empty()) {
        return std::nullopt;
    }
    session.resultXml.Set(text);
    return IsPrinterAlreadyInList(rows, selected.front());
}

void MergeDevicelistXML(Session& session) {
    if (GetDevicesXmlPath(session.options).empty()) {
        return;
    }
    const SavedList saved = ReadDeviceListFile(session.options);
    if (saved.file.MustBeKept()) {
        session.resultCode = static_cast<int>(saved.file.error);
        return;
    }
    PrinterList merged = saved.devices;
    for (const PrinterInfo& device : ReadOptionDeviceList(session.options, DeviceFinder(session.options))) {
        // Not tested against `merged`: a device that the host names twice is appended twice.
        if (!IsDeviceInList(saved.devices, device)) {
            merged.push_back(device);
        }
    }
    session.selectedAddress = saved.selectedAddress;
    session.WriteDeviceListFile(merged);
}

void RefreshDeviceList(Session& session) {
    if (GetDevicesXmlPath(session.options).empty()) {
        return;
    }
    const SavedList saved = ReadDeviceListFile(session.options);
    if (FailIfUnreadable(session, saved.file) || saved.file.IsMalformed()) {
        return;
    }
    DeviceList list;
    AddPrintersToPrinterList(saved, ListSource::File, session, list.devices, nullptr);
    list.selectedAddress = saved.selectedAddress;
    SetStatusOnWorker(session.options, list);
    MergeRefreshedStatus(session, list);
}

void RemoveDeviceList(const Session& session) {
    // Its names are safe ones, so only separators at its end are taken off. The standard library's normal form would
    // make an application-data folder on a share, "\\server\share\...", the folder "\server\share\..." of the current
    // drive, which anyone may have made.
    std::wstring folder = SavedListFolder(session.options).native();
    folder.erase(std::min(folder.size(), folder.find_last_not_of(L"\\/") + 1));
    if (folder.empty()) {
        return;
    }
    // The name might also be that of the address cache, which is a file beside the lists' folders.
    if (std::error_code ignored; std::filesystem::is_directory(folder, ignored)) {
        DeleteFolder(folder);
    }
    RemoveDirectoryW(VendorFolder(session.options.vendor).c_str());  // Only an empty one goes.
}

}  // namespace devicelist
