/*
 * Calls the DLL's COM entry points by name and checks their effect through the system's type
 * library loader and the registry. The fixture holds the DLL loaded for the length of a test. The
 * registry is shared between tests, so each takes back what it put there: the first one expects
 * the library to be unregistered when it starts.
 */
#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/Module.h"
#include "platform/RegKey.h"

#include <olectl.h>

namespace {

// The registry key in SaysWhenTheRegistryRefuses spells out the same GUID; the two must change
// together.
constexpr GUID kLibraryId = {0x5944EE10, 0x2EA9, 0x4765, {0x9B, 0x61, 0x99, 0x9D, 0xE2, 0x77, 0x39, 0xCE}};

class Registration : public testing::Test {
protected:
    // Fits only exports that take no arguments and return an HRESULT.
    HRESULT Call(const char* name) const { return platform::FindExport<HRESULT(WINAPI*)()>(m_dll.Get(), name)(); }

    static HRESULT LoadRegistered(platform::ComPtr<ITypeLib>& library) {
        return LoadRegTypeLib(kLibraryId, 1, 0, LOCALE_NEUTRAL, library.Put());
    }

    const platform::Library m_dll{LoadLibraryW(L"Scoutwin.dll")};
};

TEST_F(Registration, AnnouncesAnEmptyTypeLibraryAndWithdrawsIt) {
    platform::ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadRegistered(library), TYPE_E_LIBNOTREGISTERED);

    ASSERT_EQ(Call("DllRegisterServer"), S_OK);
    ASSERT_EQ(LoadRegistered(library), S_OK);
    platform::Bstr name;
    ASSERT_EQ(library->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(name.Text(), L"Scoutwin");
    EXPECT_EQ(library->GetTypeInfoCount(), 0u);

    EXPECT_EQ(Call("DllUnregisterServer"), S_OK);
    EXPECT_EQ(LoadRegistered(library), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(Registration, SaysWhenTheRegistryRefuses) {
    // Nothing lasting can be made below a volatile key.
    constexpr wchar_t kKey[] = L"TypeLib\\{5944EE10-2EA9-4765-9B61-999DE27739CE}";
    platform::Unique<HKEY, RegCloseKey> obstacle;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, kKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr,
                              obstacle.Put(), nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(Call("DllRegisterServer"), SELFREG_E_TYPELIB);
    // A volatile key would stay until the registry hive is unloaded and block later registrations.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kKey);
}

TEST_F(Registration, OffersNoClass) {
    const auto getClassObject = platform::FindExport<LPFNGETCLASSOBJECT>(m_dll.Get(), "DllGetClassObject");
    // Starts as a non-null pointer, so the null below shows that the call itself cleared it.
    void* object = this;
    EXPECT_EQ(getClassObject(kLibraryId, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Call("DllCanUnloadNow"), S_OK);
}

}  // namespace
