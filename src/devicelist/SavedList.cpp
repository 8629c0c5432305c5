#include "devicelist/SavedList.h"

#include "platform/Files.h"

#include <shlobj.h>

namespace devicelist {
namespace {

using std::filesystem::path;

path Below(const path& folder, const std::wstring& relative) {
    return !folder.empty() && platform::IsSafeRelativePath(relative) ? (folder / relative).make_preferred() : path();
}

}  // namespace

path VendorFolder(const std::wstring& vendor) {
    return Below(Below(platform::SpecialFolder(CSIDL_APPDATA), vendor), L"NARV");
}

path SavedListFolder(const Options& options) {
    return Below(VendorFolder(options.vendor), options.xmlDevicePath.empty() ? options.appName : options.xmlDevicePath);
}

path FileInCreatedFolder(const path& folder, const wchar_t* fileName) {
    return !folder.empty() && platform::CreateFolders(folder) == ERROR_SUCCESS ? folder / fileName : path();
}

path GetDevicesXmlPath(const Options& options) {
    return FileInCreatedFolder(SavedListFolder(options), L"devices.xml");
}

SavedList ReadDeviceListFile(const Options& options) {
    const path file = GetDevicesXmlPath(options);
    if (file.empty()) {
        return {{}, {ERROR_PATH_NOT_FOUND}};
    }
    platform::XmlDocument document;
    const platform::XmlFileStatus status = document.LoadFile(file);
    SavedList list{ReadDeviceList(document, options), status};
    for (search::PrinterInfo& record : list.devices) {
        record.resultcode = search::kResultNotChecked;
    }
    return list;
}

}  // namespace devicelist
