#include "Cmn/Common/SNetDeviceInfo.h"

#include <gtest/gtest.h>

namespace QuorvelFramework::Common::Net {
namespace {

TEST(SNetDeviceInfo, IsClonedWholeThroughItsBase) {
    SNetDeviceInfo original;
    original.model = L"X1";
    const ISDeviceInfo& base = original;
    const auto copy = base.clone();
    original.model = L"changed";
    EXPECT_EQ(dynamic_cast<const SNetDeviceInfo&>(*copy).getModel(), L"X1");
    EXPECT_EQ(copy->createDevicePort(), nullptr);
}

}  // namespace
}  // namespace QuorvelFramework::Common::Net
