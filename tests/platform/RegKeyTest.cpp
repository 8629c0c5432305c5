#include "platform/RegKey.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RegKey, ReadsValuesOnlyAsTheirOwnTypeAndLength) {
    const auto key = RegKey::Create(HKEY_CURRENT_USER, L"Software\\RegKeyTest");
    ASSERT_TRUE(key);
    const std::wstring longText(1000, L'x');
    ASSERT_EQ(key->WriteText(L"long", longText), ERROR_SUCCESS);
    ASSERT_EQ(key->WriteNumber(L"number", 0x01020304), ERROR_SUCCESS);
    ASSERT_EQ(key->Write(L"unterminated", REG_SZ, AsBytes(L"abcdef").first(7)), ERROR_SUCCESS);

    EXPECT_EQ(key->ReadText(L"long"), longText);
    EXPECT_EQ(key->ReadText(L"unterminated"), L"abc");
    EXPECT_EQ(key->ReadNumber(L"number"), 0x01020304U);
    EXPECT_FALSE(key->ReadText(L"number"));
    EXPECT_FALSE(key->ReadNumber(L"long"));
    EXPECT_FALSE(key->Read(L"missing"));
}

}  // namespace
}  // namespace platform
