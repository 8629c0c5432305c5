#include "platform/DeviceSet.h"

#include <cfgmgr32.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace platform {
namespace {

constexpr size_t kInstanceIdRoom = 2048;

std::wstring UpToTerminator(std::span<const wchar_t> text) {
    return {text.begin(), std::find(text.begin(), text.end(), L'\0')};
}

}  // namespace

std::optional<DeviceSet> DeviceSet::Open(const GUID* deviceClass, DWORD flags) {
    HDEVINFO set = SetupDiGetClassDevsW(deviceClass, nullptr, nullptr, flags | DIGCF_PRESENT);
    if (set == Traits::Invalid()) {
        return std::nullopt;
    }
    return DeviceSet(set);
}

std::optional<DeviceSet> DeviceSet::OfAllClasses() {
    return Open(nullptr, DIGCF_ALLCLASSES);
}

std::optional<DeviceSet> DeviceSet::WithInterface(const GUID& interfaceClass) {
    return Open(&interfaceClass, DIGCF_DEVICEINTERFACE);
}

std::optional<DeviceSet::Element> DeviceSet::ElementAt(DWORD index) const {
    Element element{.cbSize = sizeof(Element)};
    if (!SetupDiEnumDeviceInfo(m_set.Get(), index, &element)) {
        return std::nullopt;
    }
    return element;
}

std::optional<std::wstring> DeviceSet::InstanceId(Element element) const {
    std::vector<wchar_t> text(kInstanceIdRoom);
    if (!SetupDiGetDeviceInstanceIdW(m_set.Get(), &element, text.data(), text.size(), nullptr)) {
        return std::nullopt;
    }
    return UpToTerminator(text);
}

std::optional<std::wstring> DeviceSet::GetDeviceRegistryProperty(Element element, DWORD property) const {
    DWORD size = 0;
    SetupDiGetDeviceRegistryPropertyW(m_set.Get(), &element, property, nullptr, nullptr, 0, &size);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
    if (!SetupDiGetDeviceRegistryPropertyW(m_set.Get(), &element, property, nullptr,
                                           reinterpret_cast<BYTE*>(text.data()), size, nullptr)) {
        return std::nullopt;
    }
    return UpToTerminator(text);
}

std::optional<std::wstring> DeviceSet::ParentInstanceId(const Element& element) {
    DEVINST parent = 0;
    std::vector<wchar_t> text(kInstanceIdRoom);
    if (CM_Get_Parent(&parent, element.DevInst, 0) != CR_SUCCESS ||
        CM_Get_Device_IDW(parent, text.data(), text.size(), 0) != CR_SUCCESS) {
        SetLastError(ERROR_NO_SUCH_DEVINST);
        return std::nullopt;
    }
    return UpToTerminator(text);
}

std::optional<DeviceSet::Interface> DeviceSet::InterfaceAt(const GUID& interfaceClass, DWORD index,
                                                           std::optional<Element> element) const {
    Interface found{.cbSize = sizeof(Interface)};
    if (!SetupDiEnumDeviceInterfaces(m_set.Get(), element ? &*element : nullptr, &interfaceClass, index, &found)) {
        return std::nullopt;
    }
    return found;
}

std::optional<DWORD> DeviceSet::DetailSize(Interface deviceInterface) const {
    DWORD size = 0;
    if (!SetupDiGetDeviceInterfaceDetailW(m_set.Get(), &deviceInterface, nullptr, 0, &size, nullptr) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::wstring> DeviceSet::DevicePath(Interface deviceInterface, DWORD detailSize) const {
    using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_W;
    std::vector<wchar_t> storage((detailSize + sizeof(Detail)) / sizeof(wchar_t));
    auto* detail = reinterpret_cast<Detail*>(storage.data());
    detail->cbSize = sizeof(Detail);
    if (!SetupDiGetDeviceInterfaceDetailW(m_set.Get(), &deviceInterface, detail, detailSize, nullptr, nullptr)) {
        return std::nullopt;
    }
    return UpToTerminator(std::span(storage).subspan(offsetof(Detail, DevicePath) / sizeof(wchar_t)));
}

std::optional<RegKey> DeviceSet::OpenInterfaceKey(Interface deviceInterface) const {
    HKEY key = SetupDiOpenDeviceInterfaceRegKey(m_set.Get(), &deviceInterface, 0, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    return RegKey(key);
}

}  // namespace platform
