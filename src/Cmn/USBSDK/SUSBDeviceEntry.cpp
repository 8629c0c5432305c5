#include "Cmn/USBSDK/SUSBDeviceEntry.h"

namespace QuorvelFramework::USBSDK {

void SUSBDeviceEntry::reset() {
    if (m_info) {
        *m_info = {.miscInfo = std::move(m_info->miscInfo)};
    }
}

const Inner::SUSBDeviceInfoImpl& SUSBDeviceEntry::infoOrCleared() const {
    static const Inner::SUSBDeviceInfoImpl kCleared;
    return m_info ? *m_info : kCleared;
}

}  // namespace QuorvelFramework::USBSDK
