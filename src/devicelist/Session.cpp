#include "devicelist/Session.h"

#include <new>
#include <system_error>

#include "devicelist/DeviceListXml.h"
#include "devicelist/SavedList.h"

namespace devicelist {
namespace {

std::optional<ProfileAttributes> Profile(const Session& session, std::optional<std::wstring> password) {
    const Options& options = session.options;
    if (!IsProfileMode(options.dialogMode)) {
        return std::nullopt;
    }
    return ProfileAttributes{session.updateProfile, options.loginIsSavedId, options.loginId, std::move(password)};
}

}  // namespace

void Session::WriteDeviceListXml(const search::PrinterList& devices, bool save) {
    resultDeviceCount = static_cast<int>(devices.size());
    if (save && !(WriteDeviceListFile(devices) && returnXmlOnSave)) {
        resultXml.Clear();
        return;
    }
    platform::XmlDocument document;
    const size_t written = BuildDeviceList(document, devices, Profile(*this, options.loginPassword),
                                           save ? selectedAddress : L"", kLongestDeviceListText);
    resultXml.Set(document.Xml());
    if (!save) {
        resultDeviceCount = static_cast<int>(written);
    }
}

void Session::WriteDeviceListXmlForWindow(const search::PrinterList& devices, bool save) {
    try {
        WriteDeviceListXml(devices, save);
    } catch (const std::bad_alloc&) {
        resultCode = ERROR_OUTOFMEMORY;
    } catch (const std::system_error& error) {
        resultCode = error.code().category() == std::system_category() ? error.code().value() : ERROR_INTERNAL_ERROR;
    }
}

bool Session::WriteDeviceListFile(const search::PrinterList& devices) {
    resultDeviceCount = static_cast<int>(devices.size());
    const std::filesystem::path file = GetDevicesXmlPath(options);
    if (file.empty()) {
        return true;
    }
    // The password goes back to the host, and never into a file: not even as an empty attribute.
    platform::XmlDocument document;
    BuildDeviceList(document, devices, Profile(*this, std::nullopt), selectedAddress);
    const DWORD error = document.Save(file, kMaxSavedListBytes);
    if (error != ERROR_SUCCESS) {
        resultCode = static_cast<int>(error);
    }
    return error == ERROR_SUCCESS;
}

}  // namespace devicelist
