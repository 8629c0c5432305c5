// The engines of the exports that show no window.
#include "ui/SearcherDlg.h"

#include "devicelist/DeviceFinder.h"
#include "devicelist/engines/AddressTracking.h"
#include "devicelist/engines/DeviceInformation.h"
#include "devicelist/engines/SavedListEngines.h"

namespace ui {

void CHalvix2_SearcherDlg::GetConnectedNWDevices() {
    devicelist::GetConnectedNWDevices(m_session);
}

void CHalvix2_SearcherDlg::GetConnectedUSBDevices() {
    devicelist::GetConnectedUSBDevices(m_session);
}

void CHalvix2_SearcherDlg::GetDeviceInformation() {
    devicelist::GetDeviceInformation(m_session, m_deviceAddress);
}

void CHalvix2_SearcherDlg::GetLocalDeviceInformation() {
    devicelist::GetLocalDeviceInformation(m_session, m_deviceAddress);
}

void CHalvix2_SearcherDlg::GetMultiDeviceInformation() {
    devicelist::GetMultiDeviceInformation(m_session, m_portsXml);
}

bool CHalvix2_SearcherDlg::IsOnlineDevice() const {
    return devicelist::DeviceFinder(m_session.options).IsOnlineDevice(m_deviceAddress).has_value();
}

void CHalvix2_SearcherDlg::GetPrinterList() {
    devicelist::GetPrinterList(m_session);
}

void CHalvix2_SearcherDlg::GetSelectedDevice() {
    devicelist::GetSelectedDevice(m_session);
}

void CHalvix2_SearcherDlg::MergeDevicelistXML() {
    devicelist::MergeDevicelistXML(m_session);
}

void CHalvix2_SearcherDlg::RefreshDeviceList() {
    devicelist::RefreshDeviceList(m_session);
}

void CHalvix2_SearcherDlg::RemoveDeviceList() const {
    devicelist::RemoveDeviceList(m_session);
}

void CHalvix2_SearcherDlg::QueryDeviceAddress(bool wait) const {
    devicelist::QueryDeviceAddress(m_session, m_optionValueKey, {m_deviceAddress, m_macAddress}, m_addressCallback,
                                   wait);
}

void CHalvix2_SearcherDlg::GetIPAddressFromCache() const {
    *m_cacheStatusOut = devicelist::GetIPAddressFromCache(m_session, m_optionValueKey, m_macAddress, m_cacheIpOut);
}

void CHalvix2_SearcherDlg::UpdateCache() {
    devicelist::UpdateCache(m_session, {m_deviceAddress, m_macAddress, m_modelName});
}

}  // namespace ui
