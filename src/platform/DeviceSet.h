// A set of the machine's present devices, as SetupAPI lists them. Whatever gives nothing leaves the reason in the
// thread's last error.
#pragma once

#include <optional>
#include <string>

#include "platform/RegKey.h"
#include "platform/UniqueResource.h"
#include "platform/Windows.h"

#include <setupapi.h>

namespace platform {

class DeviceSet {
public:
    using Element = SP_DEVINFO_DATA;
    using Interface = SP_DEVICE_INTERFACE_DATA;

    static std::optional<DeviceSet> OfAllClasses();
    static std::optional<DeviceSet> WithInterface(const GUID& interfaceClass);

    std::optional<Element> ElementAt(DWORD index) const;
    std::optional<std::wstring> InstanceId(Element element) const;
    std::optional<std::wstring> GetDeviceRegistryProperty(Element element, DWORD property) const;
    static std::optional<std::wstring> ParentInstanceId(const Element& element);

    // Among the interfaces of one element, or of the whole set.
    std::optional<Interface> InterfaceAt(const GUID& interfaceClass, DWORD index,
                                         std::optional<Element> element = std::nullopt) const;
    std::optional<DWORD> DetailSize(Interface deviceInterface) const;
    std::optional<std::wstring> DevicePath(Interface deviceInterface, DWORD detailSize) const;
    std::optional<RegKey> OpenInterfaceKey(Interface deviceInterface) const;

private:
    struct Traits {
        using Type = HDEVINFO;
        static HDEVINFO Invalid() { return INVALID_HANDLE_VALUE; }
        static void Close(HDEVINFO set) { SetupDiDestroyDeviceInfoList(set); }
    };

    explicit DeviceSet(HDEVINFO set) : m_set(set) {}
    static std::optional<DeviceSet> Open(const GUID* deviceClass, DWORD flags);

    UniqueResource<Traits> m_set;
};

}  // namespace platform
