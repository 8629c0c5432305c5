/*
 * Frees a block through three entry points. Each returns 0 and nulls the caller's variable, then
 * returns 6 for that nulled variable and for a null pointer.
 */
#include <gtest/gtest.h>
#include <scoutwin.h>

extern "C" int FreeThroughOrdinal(HGLOBAL* block);

namespace {

TEST(FreeData, FreesABlockOnce) {
    const auto byName = [](HGLOBAL* block) { return FreeData(block); };
    const auto byOtherName = [](HGLOBAL* block) { return FreeDeviceList(block); };
    // The plus turns a lambda into a plain function pointer, which gives the list one element
    // type.
    for (const auto release : {FreeThroughOrdinal, +byName, +byOtherName}) {
        HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 16);
        EXPECT_EQ(release(&block), 0);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(release(&block), 6);
        EXPECT_EQ(release(nullptr), 6);
    }
}

}  // namespace
