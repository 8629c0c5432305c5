// SetupAPI and the configuration manager over the simulated device tree.
#include "lab/usb/Machine.h"

#include <cfgmgr32.h>
#include <setupapi.h>

#include <algorithm>

namespace lab::usb {
namespace {

using Members = std::vector<DWORD>;

// Taken at start-up, so that OnRegCloseKey can still reach the system after RedirectSetupCalls has
// put it in that function's place.
const auto kSystemRegCloseKey = SystemFunction<decltype(RegCloseKey)>(L"advapi32.dll", "RegCloseKey");

// A set's handle is the address of its element in deviceSets. That is a list, so the address holds
// while other sets come and go. The handle is not checked: it must belong to a set that has not
// been destroyed.
const Members& MembersOf(HDEVINFO set) {
    return *static_cast<const Members*>(set);
}

// The two-step pattern: tells the size that is needed, and copies the text if it fits. Sizes count `unit` bytes.
BOOL CopyText(const std::wstring& text, void* buffer, DWORD room, DWORD* needed, DWORD unit) {
    // In bytes, with the terminator. "abc" takes 8, which is reported as 8 for a unit of 1 and as
    // 4 for a unit of 2.
    const DWORD size = (text.size() + 1) * sizeof(wchar_t);
    // Written before the room is checked, so a call that fails for lack of room still learns the
    // size.
    if (needed != nullptr) {
        *needed = size / unit;
    }
    if (buffer == nullptr || room * unit < size) {
        return FailWith(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(buffer));
    return TRUE;
}

bool HasInterface(const Node& node, const GUID& interfaceClass) {
    return node.deviceInterface && node.deviceInterface->interfaceClass == interfaceClass;
}

HDEVINFO WINAPI OnGetClassDevs(const GUID* wanted, PCWSTR /*enumerator*/, HWND /*window*/, DWORD flags) {
    const Lock lock;
    if (g_machine->Refuses("SetupDiGetClassDevsW")) {
        return INVALID_HANDLE_VALUE;
    }
    // The set is listed under the machine until OnDestroyList removes it, so one left behind can
    // be noticed.
    Members& members = g_machine->deviceSets.emplace_back();
    for (DWORD index = 0; index < g_machine->nodes.size(); ++index) {
        const Node& node = g_machine->nodes[index];
        // `wanted` is read only for a request by interface without DIGCF_ALLCLASSES, so it may be
        // null when all classes are asked for. With neither flag the set stays empty.
        const bool ofClass =
            (flags & DIGCF_ALLCLASSES) != 0 || ((flags & DIGCF_DEVICEINTERFACE) != 0 && HasInterface(node, *wanted));
        // Without DIGCF_PRESENT, nodes that are no longer present are listed too.
        if (ofClass && (node.present || (flags & DIGCF_PRESENT) == 0)) {
            members.push_back(index);
        }
    }
    return &members;
}

BOOL WINAPI OnDestroyList(HDEVINFO set) {
    const Lock lock;
    // Compares addresses, not contents, since two sets may hold equal members. At most one can
    // match; a handle already destroyed matches none and gives FALSE.
    return std::erase_if(g_machine->deviceSets, [&](const Members& members) { return &members == set; }) == 1;
}

BOOL WINAPI OnEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* element) {
    const Lock lock;
    if (g_machine->Refuses("SetupDiEnumDeviceInfo")) {
        return FALSE;
    }
    if (element->cbSize != sizeof(*element)) {
        return FailWith(ERROR_INVALID_USER_BUFFER);
    }
    // This error is how a caller counting up from 0 learns that it has seen the whole set.
    if (index >= MembersOf(set).size()) {
        return FailWith(ERROR_NO_MORE_ITEMS);
    }
    // The element carries the node's index, and the calls that take an element later find the node
    // by it without looking at the set.
    element->DevInst = MembersOf(set)[index];
    return TRUE;
}

BOOL WINAPI OnEnumInterfaces(HDEVINFO set, SP_DEVINFO_DATA* element, const GUID* wanted, DWORD index,
                             SP_DEVICE_INTERFACE_DATA* found) {
    const Lock lock;
    if (g_machine->Refuses("SetupDiEnumDeviceInterfaces")) {
        return FALSE;
    }
    if (found->cbSize != sizeof(*found)) {
        return FailWith(ERROR_INVALID_USER_BUFFER);
    }
    // With an element, its node alone is considered; without one, the whole set is.
    Members owners = element != nullptr ? Members{element->DevInst} : MembersOf(set);
    // The index counts the nodes that are left after this. If the set is 1, 2, 5 and just 2 and 5
    // have the interface, index 0 gives 2, index 1 gives 5 and index 2 ends the enumeration.
    std::erase_if(owners, [&](DWORD owner) { return !HasInterface(g_machine->nodes.at(owner), *wanted); });
    if (index >= owners.size()) {
        return FailWith(ERROR_NO_MORE_ITEMS);
    }
    found->InterfaceClassGuid = *wanted;
    // Reserved carries the owner's node index to OnGetInterfaceDetail and OnOpenInterfaceKey,
    // which have no other way to find the interface.
    found->Reserved = owners[index];
    return TRUE;
}

BOOL WINAPI OnGetInterfaceDetail(HDEVINFO /*set*/, SP_DEVICE_INTERFACE_DATA* found,
                                 SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD room, DWORD* needed,
                                 SP_DEVINFO_DATA* /*element*/) {
    constexpr DWORD kHeaderSize = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    const Lock lock;
    if (g_machine->Refuses("SetupDiGetDeviceInterfaceDetailW")) {
        return FALSE;
    }
    // cbSize is the fixed size of the structure, not of the buffer; `room` is the buffer's.
    // Checking `room` here also keeps the subtraction of the header below from wrapping when there
    // is a buffer to fill.
    if (detail != nullptr && (room < sizeof(*detail) || detail->cbSize != sizeof(*detail))) {
        return FailWith(ERROR_INVALID_USER_BUFFER);
    }
    const std::wstring& path = g_machine->nodes.at(found->Reserved).deviceInterface->path;
    // When only the size is asked for, `detail` is null and CopyText stops at the null buffer,
    // whatever the room comes to.
    const BOOL copied = CopyText(path, detail != nullptr ? detail->DevicePath : nullptr, room - kHeaderSize, needed, 1);
    // Added after a failed copy as well, because the size query is such a failure. A path of 10
    // characters needs 22 bytes and the 4 of the header, 26 in all.
    if (needed != nullptr) {
        *needed += kHeaderSize;
    }
    return copied;
}

BOOL WINAPI OnGetProperty(HDEVINFO /*set*/, SP_DEVINFO_DATA* element, DWORD property, DWORD* type, BYTE* buffer,
                          DWORD room, DWORD* needed) {
    const Lock lock;
    if (g_machine->Refuses("SetupDiGetDeviceRegistryPropertyW")) {
        return FALSE;
    }
    const Node& node = g_machine->nodes.at(element->DevInst);
    // Picks the service for every property but the driver key; the check that follows turns the
    // unsupported ones away. An empty text counts as a property that the node does not have.
    const std::wstring& text = property == SPDRP_DRIVER ? node.driverKey : node.service;
    if ((property != SPDRP_DRIVER && property != SPDRP_SERVICE) || text.empty()) {
        return FailWith(ERROR_INVALID_DATA);
    }
    if (type != nullptr) {
        *type = REG_SZ;
    }
    return CopyText(text, buffer, room, needed, 1);
}

BOOL WINAPI OnGetInstanceId(HDEVINFO /*set*/, SP_DEVINFO_DATA* element, PWSTR buffer, DWORD room, DWORD* needed) {
    const Lock lock;
    // Room and needed size count characters here, while OnGetProperty counts bytes.
    return !g_machine->Refuses("SetupDiGetDeviceInstanceIdW") &&
           CopyText(g_machine->nodes.at(element->DevInst).instanceId, buffer, room, needed, sizeof(wchar_t));
}

HKEY WINAPI OnOpenInterfaceKey(HDEVINFO /*set*/, SP_DEVICE_INTERFACE_DATA* found, DWORD /*reserved*/, REGSAM access) {
    const Lock lock;
    const std::wstring& path = g_machine->nodes.at(found->Reserved).deviceInterface->registryPath;
    HKEY key = nullptr;
    // The step runs first, so a refused call opens no key. Otherwise the key is a real one from
    // the registry of the machine.
    if (g_machine->Refuses("SetupDiOpenDeviceInterfaceRegKey") ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key) != ERROR_SUCCESS) {
        return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    }
    // Stays listed as open until OnRegCloseKey takes it out.
    g_machine->otherHandles.insert(key);
    return key;
}

LONG WINAPI OnRegCloseKey(HKEY key) {
    // The lock lasts for this statement only, so the system's call runs without it. Keys are also
    // closed while there is no bus, and erasing one that was not listed does nothing.
    if (const Lock lock; g_machine != nullptr) {
        g_machine->otherHandles.erase(key);
    }
    return kSystemRegCloseKey(key);
}

CONFIGRET WINAPI OnGetParent(DEVINST* parent, DEVINST child, ULONG /*flags*/) {
    const Lock lock;
    // The root's parent field is 0, its own index. Without this check a walk up the tree would
    // stay at the root for ever.
    if (g_machine->Refuses("CM_Get_Parent") || child == 0) {
        return CR_NO_SUCH_DEVNODE;
    }
    *parent = g_machine->nodes.at(child).parent;
    return CR_SUCCESS;
}

CONFIGRET WINAPI OnGetDeviceId(DEVINST node, PWCHAR buffer, ULONG room, ULONG /*flags*/) {
    const Lock lock;
    // There is no way to report the needed size here, so a short buffer is answered with the code
    // alone.
    const bool copied = CopyText(g_machine->nodes.at(node).instanceId, buffer, room, nullptr, sizeof(wchar_t));
    return copied ? CR_SUCCESS : CR_BUFFER_SMALL;
}

}  // namespace

void RedirectSetupCalls(ImportRedirection& imports) {
    imports.Redirect<decltype(SetupDiGetClassDevsW)>("SetupDiGetClassDevsW", OnGetClassDevs);
    imports.Redirect<decltype(SetupDiDestroyDeviceInfoList)>("SetupDiDestroyDeviceInfoList", OnDestroyList);
    imports.Redirect<decltype(SetupDiEnumDeviceInfo)>("SetupDiEnumDeviceInfo", OnEnumDeviceInfo);
    imports.Redirect<decltype(SetupDiEnumDeviceInterfaces)>("SetupDiEnumDeviceInterfaces", OnEnumInterfaces);
    imports.Redirect<decltype(SetupDiGetDeviceInterfaceDetailW)>("SetupDiGetDeviceInterfaceDetailW",
                                                                 OnGetInterfaceDetail);
    imports.Redirect<decltype(SetupDiGetDeviceRegistryPropertyW)>("SetupDiGetDeviceRegistryPropertyW", OnGetProperty);
    imports.Redirect<decltype(SetupDiGetDeviceInstanceIdW)>("SetupDiGetDeviceInstanceIdW", OnGetInstanceId);
    imports.Redirect<decltype(SetupDiOpenDeviceInterfaceRegKey)>("SetupDiOpenDeviceInterfaceRegKey",
                                                                 OnOpenInterfaceKey);
    imports.Redirect<decltype(RegCloseKey)>("RegCloseKey", OnRegCloseKey);
    imports.Redirect<decltype(CM_Get_Parent)>("CM_Get_Parent", OnGetParent);
    imports.Redirect<decltype(CM_Get_Device_IDW)>("CM_Get_Device_IDW", OnGetDeviceId);
}

}  // namespace lab::usb
