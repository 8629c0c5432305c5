// The engines of the exports that show no window.
#include "ui/SearcherDlg.h"

#include "devicelist/DeviceFinder.h"
#include "devicelist/engines/DeviceInformation.h"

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

}  // namespace ui
