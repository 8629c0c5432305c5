// The still-image service, as far as listing devices goes. The system's STI.dll is loaded, but its entry point is ours.
#include "lab/usb/Machine.h"

#include <objbase.h>
#include <sti.h>

#include <algorithm>

namespace lab::usb {
namespace {

// OnGetProcAddress asks this one for the real address, as the import itself is redirected to it.
const auto kSystemGetProcAddress = SystemFunction<decltype(GetProcAddress)>(L"kernel32.dll", "GetProcAddress");

// Laid out like the start of IStillImageW, which cannot be derived from: some of its methods have no body.
class StillImage final {
public:
    // Callers reach these methods by their position in the virtual table, so the order must stay
    // as it is, and nothing virtual may be put between them.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID /*id*/, void** /*object*/) { return E_NOINTERFACE; }
    virtual ULONG STDMETHODCALLTYPE AddRef();
    virtual ULONG STDMETHODCALLTYPE Release();
    virtual HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE /*module*/, DWORD /*version*/) { return S_OK; }
    virtual HRESULT STDMETHODCALLTYPE GetDeviceList(DWORD type, DWORD flags, DWORD* count, void** buffer);

private:
    ULONG m_references = 0;
} g_stillImage;

ULONG StillImage::AddRef() {
    const Lock lock;
    // A set holds the object once however many references there are, so Release takes it out only
    // with the last one.
    g_machine->otherHandles.insert(this);
    return ++m_references;
}

ULONG StillImage::Release() {
    const Lock lock;
    // The object is static: the last release ends its listing, not its life, and it can be handed
    // out again.
    if (--m_references == 0) {
        g_machine->otherHandles.erase(this);
    }
    return m_references;
}

// One local block: the records, then their texts.
HRESULT StillImage::GetDeviceList(DWORD /*type*/, DWORD /*flags*/, DWORD* count, void** buffer) {
    const Lock lock;
    if (g_machine->Refuses("GetDeviceList")) {
        // Refuses has just set the last error, so nothing that might change it may come between.
        return HRESULT_FROM_WIN32(GetLastError());
    }
    const std::vector<StillImageDevice>& devices = g_machine->stillImageDevices;
    size_t size = devices.size() * sizeof(STI_DEVICE_INFORMATIONW);
    for (const StillImageDevice& device : devices) {
        // The 3 is for the terminators. Texts of 4, 5 and 6 characters add (15 + 3) * 2 = 36
        // bytes.
        size += (device.port.size() + device.vendor.size() + device.description.size() + 3) * sizeof(wchar_t);
    }
    *count = devices.size();
    *buffer = LocalAlloc(LPTR, size);

    // LPTR zeroes the block, so the fields that are not set below read as zero or null.
    auto* record = static_cast<STI_DEVICE_INFORMATIONW*>(*buffer);
    auto* next = reinterpret_cast<wchar_t*>(record + devices.size());
    // Copies a text with its terminator to `next`, moves `next` past it and returns where the text
    // begins.
    const auto store = [&](const std::wstring& text) {
        return std::exchange(next, std::copy_n(text.c_str(), text.size() + 1, next));
    };
    for (const StillImageDevice& device : devices) {
        record->dwSize = sizeof(*record);
        record->DeviceType = MAKELONG(0, StiDeviceTypeScanner);
        record->pszVendorDescription = store(device.vendor);
        record->pszDeviceDescription = store(device.description);
        record->pszPortName = store(device.port);
        // Shares the description's text, which is why the size above counts three texts for a
        // device and not four.
        record->pszLocalName = record->pszDeviceDescription;
        ++record;
    }
    return S_OK;
}

HRESULT WINAPI OnCreateInstance(HINSTANCE /*module*/, DWORD version, StillImage** object, IUnknown* /*outer*/) {
    const Lock lock;
    // The test's step runs even when the version is wrong.
    if (g_machine->Refuses("StiCreateInstanceW") || version != STI_VERSION) {
        return E_FAIL;
    }
    g_stillImage.AddRef();
    *object = &g_stillImage;
    return S_OK;
}

FARPROC WINAPI OnGetProcAddress(HMODULE module, LPCSTR name) {
    const FARPROC address = kSystemGetProcAddress(module, name);
    // A name may be an ordinal packed into the pointer, so that is ruled out before it is read as
    // text. A module that does not export the function keeps its null answer.
    if (address != nullptr && !IS_INTRESOURCE(name) && std::string_view(name) == "StiCreateInstanceW") {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(OnCreateInstance));
    }
    return address;
}

}  // namespace

void RedirectStillImageCalls(ImportRedirection& imports) {
    imports.Redirect<decltype(GetProcAddress)>("GetProcAddress", OnGetProcAddress);
}

}  // namespace lab::usb
