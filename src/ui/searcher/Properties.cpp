#include "ui/searcher/Properties.h"

#include <optional>

#include "devicelist/DevicePicture.h"
#include "devicelist/ListLoading.h"
#include "devicelist/ListRecords.h"
#include "devicelist/SavedList.h"
#include "devicelist/engines/SavedListEngines.h"
#include "ui/dialogs/PropertiesDialog.h"

namespace ui::searcher {
namespace {

using search::PrinterInfo;
using search::PrinterList;

class EditedLists final : public PropertiesOwner {
public:
    EditedLists(devicelist::Session& session, PrinterList& rows, PrinterList& savedList)
        : m_session(session), m_rows(rows), m_savedList(savedList) {}

    PrinterList& ListBuffer() override { return m_rows; }
    void UpdateSavedPrinterInfoFromList() override { devicelist::UpdateSavedPrinterInfoFromList(m_savedList, m_rows); }
    void WriteDeviceListXml(const PrinterList& devices, bool save) override {
        m_session.WriteDeviceListXmlForWindow(devices, save);
    }

private:
    devicelist::Session& m_session;
    PrinterList& m_rows;
    PrinterList& m_savedList;
};

DeviceProperties GatherProperties(const devicelist::Options& options, const PrinterInfo& device) {
    const platform::WaitCursor waitCursor;
    DeviceProperties properties;
    properties.device = device;
    properties.modelName = device.systemdevicename.empty() ? device.modelname : device.systemdevicename;
    properties.address = device.ipaddress;
    properties.location = device.userlocation;
    properties.comment = device.comment;
    const std::filesystem::path picture = devicelist::GetDeviceImagePath(options, device.productname, device.ipaddress);
    properties.imagePath = picture.wstring();
    properties.useDefaultPicture = !devicelist::FetchDeviceImage(options, device.ipaddress, picture);
    return properties;
}

PrinterList ReadSelectedDevice(const devicelist::Options& options) {
    platform::GlobalBlock document;
    devicelist::Session query{options, devicelist::ResultVariable(document.Put())};
    devicelist::GetSelectedDevice(query);
    return devicelist::ReadDeviceListText(devicelist::TextOfBlock(document.Get()), options).devices;
}

std::optional<PrinterInfo> FindTarget(const devicelist::Options& options) {
    const auto first = [](const PrinterList& devices) {
        return !devices.empty() && !devices.front().ipaddress.empty() ? std::optional(devices.front()) : std::nullopt;
    };
    const auto hostDevice = first(devicelist::ReadOptionDeviceList(options, devicelist::DeviceFinder(options)));
    return hostDevice ? hostDevice : first(ReadSelectedDevice(options));
}

// The host's texts win, even empty ones. A device that is not saved yet is added.
const PrinterInfo& MergeTarget(const PrinterInfo& target, PrinterList& devices) {
    const PrinterInfo* match = nullptr;
    for (PrinterInfo& record : devices) {
        if (record.ipaddress == target.ipaddress) {
            record.userlocation = target.userlocation;
            record.comment = target.comment;
            record.location = target.location;
            match = &record;
        }
    }
    return match != nullptr ? *match : devices.emplace_back(target);
}

}  // namespace

void ShowPropertiesOfRow(const Context& context, const PrinterInfo& device, PrinterList& rows, PrinterList& savedList) {
    EditedLists lists(context.session, rows, savedList);
    CDlgPropertiesFeature(context.ForSecondaryDialog(), GatherProperties(context.Options(), device), lists).DoModal();
}

void ShowPropertiesUI(const Context& context) {
    devicelist::Session& session = context.session;
    devicelist::SavedList saved = devicelist::ReadDeviceListFile(session.options);
    // OK would replace the user's whole list by this one device. One too large to be read is lost to every reader.
    if (saved.file.MustBeKept()) {
        session.resultCode = static_cast<int>(saved.file.error);
        return;
    }
    const std::optional<PrinterInfo> target = FindTarget(session.options);
    if (!target) {
        session.resultCode = SCOUTWIN_DEVICE_NOT_CONNECTED;
        return;
    }
    session.selectedAddress = saved.selectedAddress;

    DeviceProperties properties = GatherProperties(session.options, MergeTarget(*target, saved.devices));
    properties.devices = saved.devices;
    properties.saveDeviceList = true;
    properties.returnEditedDevice = true;
    PrinterList noRows;
    EditedLists lists(session, noRows, saved.devices);
    CDlgPropertiesFeature(context.ForSecondaryDialog(), std::move(properties), lists).DoModal();
}

}  // namespace ui::searcher
