// What a host's linker and loader see of the DLL that ships: its file read byte by byte, not through the loader, and
// every export called from C.
#include <gmock/gmock.h>
#include <scoutwin.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/StackHost.h"
#include "lab/Printer.h"

namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

// The interface that hosts are built against. The ordinals never change.
constexpr const char* kExportsByOrdinal[] = {
    "AddFirewallException",
    "DllCanUnloadNow",
    "DllGetClassObject",
    "DllRegisterServer",
    "DllUnregisterServer",
    "FreeData",
    "FreeDeviceList",
    "GetBinaryDataviaNetwork",
    "GetBinaryDataviaUSB",
    "GetConnectedNWDevices",
    "GetConnectedUSBDevices",
    "GetDeviceInformation",
    "GetDeviceList2",
    "GetDeviceList3",
    "GetDeviceList",
    "GetDeviceList_LCode",
    "GetHTTPBinaryData",
    "GetHTTPMode",
    "GetHTTPStringData",
    "GetIPAddressFromCache",
    "GetLocalDeviceInformation",
    "GetMultiDeviceInformation",
    "GetPrinterList",
    "GetSNMPNextValueBinary",
    "GetSNMPNextValueInt",
    "GetSNMPNextValueString",
    "GetSNMPValueBinary",
    "GetSNMPValueInt",
    "GetSNMPValueString",
    "GetSelectedDevice",
    "GetStringDataviaNetwork",
    "GetStringDataviaUSB",
    "GetUSBBulkData",
    "GetUSBControlData",
    "IsOnlineDevice",
    "MergeDevicelistXML",
    "QueryDeviceAddress",
    "QueryDeviceAddressSync",
    "RefreshDeviceList",
    "RemoveDeviceList",
    "RemoveFirewallException",
    "SetHTTPData",
    "SetHTTPDataWithAuth",
    "SetSNMPCommunityName",
    "ShowPropertiesUI",
    "UpdateCache",
};
constexpr DWORD kFirstOrdinal = 1;

std::filesystem::path ShippedDll() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"Scoutwin.dll"), path, MAX_PATH);
    return path;
}

// A 32-bit PE file, with every offset and length checked against the file's size.
class PeFile {
public:
    explicit PeFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(file), {});
        const auto& dos = At<IMAGE_DOS_HEADER>(0);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE || Headers(dos).Signature != IMAGE_NT_SIGNATURE ||
            Headers().OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
            throw std::runtime_error("not a 32-bit PE file");
        }
    }

    const IMAGE_NT_HEADERS32& Headers() const { return Headers(At<IMAGE_DOS_HEADER>(0)); }

    std::span<const IMAGE_SECTION_HEADER> Sections() const {
        const auto& headers = Headers();
        const size_t first = At<IMAGE_DOS_HEADER>(0).e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                             headers.FileHeader.SizeOfOptionalHeader;
        const size_t count = headers.FileHeader.NumberOfSections;
        At<IMAGE_SECTION_HEADER>(first + (count - 1) * sizeof(IMAGE_SECTION_HEADER));
        return {reinterpret_cast<const IMAGE_SECTION_HEADER*>(m_bytes.data() + first), count};
    }

    const IMAGE_DATA_DIRECTORY& Directory(int entry) const { return Headers().OptionalHeader.DataDirectory[entry]; }

    // What a loader would find at an address relative to the image's base.
    template <typename T>
    const T& AtAddress(DWORD address) const {
        for (const IMAGE_SECTION_HEADER& section : Sections()) {
            if (address >= section.VirtualAddress && address - section.VirtualAddress < section.SizeOfRawData) {
                return At<T>(section.PointerToRawData + (address - section.VirtualAddress));
            }
        }
        throw std::runtime_error("address outside the file's sections");
    }

    std::string TextAtAddress(DWORD address) const {
        const char* text = &AtAddress<char>(address);
        const char* end = m_bytes.data() + m_bytes.size();
        const char* last = std::find(text, end, '\0');
        if (last == end) {
            throw std::runtime_error("text without an end");
        }
        return {text, last};
    }

    struct Export {
        DWORD ordinal;
        std::string name;
        bool operator==(const Export&) const = default;
    };

    // Named exports in ordinal order, and exports without a name as "".
    std::vector<Export> Exports() const {
        const auto& directory =
            AtAddress<IMAGE_EXPORT_DIRECTORY>(Directory(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
        std::vector<Export> exports;
        for (DWORD index = 0; index < directory.NumberOfFunctions; ++index) {
            exports.push_back({directory.Base + index, ""});
        }
        for (DWORD index = 0; index < directory.NumberOfNames; ++index) {
            const WORD slot = AtAddress<WORD>(directory.AddressOfNameOrdinals + index * sizeof(WORD));
            const DWORD name = AtAddress<DWORD>(directory.AddressOfNames + index * sizeof(DWORD));
            if (slot >= exports.size() || !exports[slot].name.empty()) {
                throw std::runtime_error("a name for no export, or a second name for one");
            }
            exports[slot].name = TextAtAddress(name);
        }
        return exports;
    }

    std::vector<std::string> ImportedModules() const {
        std::vector<std::string> modules;
        DWORD address = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress;
        for (;; address += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto& descriptor = AtAddress<IMAGE_IMPORT_DESCRIPTOR>(address);
            if (descriptor.Name == 0) {
                return modules;
            }
            modules.push_back(TextAtAddress(descriptor.Name));
        }
    }

    bool Contains(std::string_view text) const {
        return std::string_view(m_bytes.data(), m_bytes.size()).find(text) != std::string_view::npos;
    }

private:
    template <typename T>
    const T& At(size_t offset) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T)) {
            throw std::runtime_error("offset outside the file");
        }
        return *reinterpret_cast<const T*>(m_bytes.data() + offset);
    }

    const IMAGE_NT_HEADERS32& Headers(const IMAGE_DOS_HEADER& dos) const {
        return At<IMAGE_NT_HEADERS32>(dos.e_lfanew);
    }

    std::vector<char> m_bytes;
};

TEST(BinaryInterface, ExportsExactlyTheInterfaceUndecoratedAtItsOrdinals) {
    const PeFile dll(ShippedDll());
    std::vector<PeFile::Export> expected;
    for (const char* name : kExportsByOrdinal) {
        expected.push_back({kFirstOrdinal + static_cast<DWORD>(expected.size()), name});
    }
    EXPECT_THAT(dll.Exports(), ElementsAreArray(expected));

    // The loader agrees, and both names of FreeData are one function.
    const HMODULE loaded = GetModuleHandleW(L"Scoutwin.dll");
    for (DWORD ordinal = kFirstOrdinal; ordinal < kFirstOrdinal + std::size(kExportsByOrdinal); ++ordinal) {
        EXPECT_EQ(GetProcAddress(loaded, MAKEINTRESOURCEA(ordinal)),
                  GetProcAddress(loaded, kExportsByOrdinal[ordinal - kFirstOrdinal]))
            << ordinal;
    }
    EXPECT_EQ(GetProcAddress(loaded, "FreeData"), GetProcAddress(loaded, "FreeDeviceList"));
}

TEST(BinaryInterface, IsStrippedAndRelocatableWithDataThatCannotRun) {
    const PeFile dll(ShippedDll());
    const auto& headers = dll.Headers();
    EXPECT_EQ(headers.FileHeader.Characteristics & IMAGE_FILE_DLL, IMAGE_FILE_DLL);
    EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);

    const WORD characteristics = headers.OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    // Without its relocations, an image that asks to be moved can only load at its preferred base.
    EXPECT_EQ(headers.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED, 0);
    EXPECT_GT(dll.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);

    // No symbols, and no debugging sections, whose long names would need the symbols' string table.
    EXPECT_EQ(headers.FileHeader.PointerToSymbolTable, 0u);
    EXPECT_EQ(headers.FileHeader.NumberOfSymbols, 0u);
    EXPECT_EQ(dll.Directory(IMAGE_DIRECTORY_ENTRY_DEBUG).Size, 0u);
    for (const IMAGE_SECTION_HEADER& section : dll.Sections()) {
        const std::string name(reinterpret_cast<const char*>(section.Name),
                               strnlen(reinterpret_cast<const char*>(section.Name), IMAGE_SIZEOF_SHORT_NAME));
        EXPECT_FALSE(name.starts_with("/") || name.starts_with(".debug") || name.starts_with(".stab")) << name;
        if (section.Characteristics & IMAGE_SCN_MEM_EXECUTE) {
            EXPECT_FALSE(section.Characteristics & IMAGE_SCN_MEM_WRITE) << name;
        }
    }
}

TEST(BinaryInterface, ImportsOnlyWhatWindowsItselfHas) {
    const PeFile dll(ShippedDll());
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::vector<std::string> modules = dll.ImportedModules();
    EXPECT_THAT(modules, testing::Contains(testing::StrCaseEq("KERNEL32.dll")));
    std::vector<std::string> foreign;
    for (const std::string& module : modules) {
        if (!std::filesystem::exists(std::filesystem::path(system) / module)) {
            foreign.push_back(module);
        }
    }
    EXPECT_THAT(foreign, IsEmpty());
}

TEST(BinaryInterface, ShipsTheNoticesOfWhatIsLinkedIn) {
    // A text that only the library's code has, and the notice that goes with it.
    struct Library {
        const char* mark;
        const char* notice;
    };
    constexpr Library kLinkedIn[] = {
        {"OpenSSL Base Provider", "openssl.txt"},
        {"This file was generated by libcurl", "curl.txt"},
        {"net-snmp", "netsnmp.txt"},
        {"N9log4cplus3spi", "log4cplus.txt"},
        {"TiXmlElement", "tinyxml.txt"},
        {"Mingw-w64 runtime failure", "mingw-w64.txt"},
        {"winpthreads", "mingw-w64.txt"},
        {"basic_string", "gcc.txt"},
    };
    const std::filesystem::path dll = ShippedDll();
    const PeFile file(dll);
    const std::filesystem::path dist = dll.parent_path();
    for (const auto& [mark, notice] : kLinkedIn) {
        EXPECT_TRUE(file.Contains(mark)) << mark;
        const std::filesystem::path path = dist / "licences" / notice;
        std::ifstream stream(path, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(stream), {});
        EXPECT_THAT(text, testing::HasSubstr("opyright")) << path;
    }
    EXPECT_TRUE(std::filesystem::exists(dist / "scoutwin.h"));
    EXPECT_TRUE(std::filesystem::exists(dist / "Scoutwin.lib"));
}

std::vector<ExportCall> Calls(const std::function<int(ExportCall*, int)>& host) {
    std::vector<ExportCall> calls(2 * std::size(kExportsByOrdinal));
    calls.resize(host(calls.data(), static_cast<int>(calls.size())));
    return calls;
}

// Every export exactly once, and each left the stack as it found it.
void ExpectEveryExportBalanced(const std::vector<ExportCall>& calls) {
    std::vector<std::string> called;
    std::vector<std::string> unbalanced;
    for (const ExportCall& call : calls) {
        called.emplace_back(call.name);
        if (!call.balanced) {
            unbalanced.emplace_back(call.name);
        }
    }
    std::sort(called.begin(), called.end());
    std::vector<std::string> expected(std::begin(kExportsByOrdinal), std::end(kExportsByOrdinal));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(called, expected);
    EXPECT_THAT(unbalanced, IsEmpty());
}

long ResultOf(const std::vector<ExportCall>& calls, std::string_view name) {
    for (const ExportCall& call : calls) {
        if (call.name == name) {
            return call.result;
        }
    }
    throw std::runtime_error("not called");
}

TEST(BinaryInterface, TheCheckOfTheStackSeesACalleeThatLeavesItsArguments) {
    const std::vector<ExportCall> calls = Calls(CallUnbalancedOnPurpose);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].balanced);
}

TEST(BinaryInterface, ACHostCallsEveryExportWithBadArgumentsAndGetsResultCodes) {
    const std::vector<ExportCall> calls = Calls(CallEveryExportBadly);
    ExpectEveryExportBalanced(calls);
    for (const char* name :
         {"FreeData", "FreeDeviceList", "GetDeviceInformation", "GetIPAddressFromCache", "GetLocalDeviceInformation",
          "GetMultiDeviceInformation", "GetPrinterList", "GetSelectedDevice", "IsOnlineDevice", "QueryDeviceAddress",
          "QueryDeviceAddressSync", "RefreshDeviceList", "RemoveDeviceList", "ShowPropertiesUI", "UpdateCache",
          "GetConnectedNWDevices", "GetConnectedUSBDevices"}) {
        EXPECT_EQ(ResultOf(calls, name), SCOUTWIN_MISSING_ARGUMENT) << name;
    }
    EXPECT_EQ(ResultOf(calls, "MergeDevicelistXML"), FALSE);
    EXPECT_EQ(ResultOf(calls, "AddFirewallException"), E_INVALIDARG);
    for (const char* name : {"GetSNMPValueInt", "GetSNMPValueString", "GetSNMPValueBinary", "GetSNMPNextValueInt",
                             "GetSNMPNextValueString", "GetSNMPNextValueBinary"}) {
        EXPECT_EQ(ResultOf(calls, name), DEVICEPROTOCOL_TIMEOUT) << name;
    }
    for (const char* name :
         {"GetStringDataviaNetwork", "GetBinaryDataviaNetwork", "GetStringDataviaUSB", "GetBinaryDataviaUSB"}) {
        EXPECT_EQ(ResultOf(calls, name), SCOUTWIN_NO_DEVICE_DATA) << name;
    }
}

TEST(BinaryInterface, ACHostCallsEveryExportAsHostsDo) {
    const lab::Printer printer({.host = 10, .web = "http"});
    printer.Serve("/", {.body = "<html/>"});
    const std::vector<ExportCall> calls = Calls([&](ExportCall* out, int capacity) {
        return CallEveryExportWell(printer.WideAddress().c_str(), L"StackHost", out, capacity);
    });
    ExpectEveryExportBalanced(calls);
    for (const char* name :
         {"GetMultiDeviceInformation", "GetPrinterList", "GetDeviceInformation", "IsOnlineDevice",
          "GetConnectedNWDevices", "UpdateCache", "QueryDeviceAddressSync", "GetSNMPValueInt", "GetSNMPNextValueInt",
          "GetSNMPValueString", "GetSNMPNextValueString", "GetHTTPStringData", "SetHTTPData", "GetStringDataviaNetwork",
          "RemoveDeviceList", "FreeData", "FreeDeviceList"}) {
        EXPECT_EQ(ResultOf(calls, name), 0) << name;
    }
    EXPECT_EQ(ResultOf(calls, "MergeDevicelistXML"), TRUE);
}

}  // namespace
