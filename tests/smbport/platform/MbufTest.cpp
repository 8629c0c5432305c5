// Each operation on a chain is compared with the same operation on plain bytes, at the places where buffers meet.
#include "smbport/platform/Mbuf.h"

#include <gtest/gtest.h>

#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/ChainParser.h"
#include "smbport/support/ScriptedServer.h"

namespace smb {
namespace {

using smbtest::Join;

// A plain buffer, a cluster, and two more plain ones.
constexpr int kSize = 232 + 2048 + 300;
// Both sides of each seam: the first buffer ends at 232, the cluster at 232 + 2048 = 2280, and the
// next plain buffer at 2280 + 232 = 2512. The first and last places leave one side empty.
constexpr int kPlaces[] = {0, 1, 231, 232, 233, 1000, 2280, 2281, 2512, kSize - 1, kSize};
const Bytes kContent = smbtest::Pattern(kSize);

Chain ChainOf(ByteView bytes = kContent) {
    ChainBuilder builder;
    builder.mb_put_mem(bytes);
    return std::move(builder).Take();
}

Bytes Part(int from, int to) {
    return {kContent.begin() + from, kContent.begin() + to};
}

// The length in the packet's header is checked apart from the bytes, since an operation can move
// the bytes correctly and forget to adjust it.
void ExpectPacket(const Chain& chain, const Bytes& expected) {
    ASSERT_TRUE(chain && chain->hasPacketHeader);
    EXPECT_EQ(chain->packetLength, expected.size());
    EXPECT_TRUE(Flatten(chain.get()) == expected);
}

TEST(Mbuf, TrimsSplitsAndCopiesAnywhere) {
    for (const int place : kPlaces) {
        SCOPED_TRACE(place);
        Chain chain = ChainOf();
        // A positive count trims from the front, a negative one from the end.
        smbp_mbuf_adj(*chain, place);
        ExpectPacket(chain, Part(place, kSize));

        chain = ChainOf();
        smbp_mbuf_adj(*chain, -place);
        ExpectPacket(chain, Part(0, kSize - place));
        // More than is there may be trimmed: an empty packet remains, with its header.
        smbp_mbuf_adj(*chain, -2 * kSize);
        ExpectPacket(chain, {});

        chain = ChainOf();
        Chain tail;
        // At place 0 or kSize one of the halves is empty, and still has to be a packet with a
        // header.
        ASSERT_EQ(smbp_mbuf_split(*chain, place, tail), kOk);
        ExpectPacket(chain, Part(0, place));
        ExpectPacket(tail, Part(place, kSize));

        // The source is freed before the copy is read.
        chain = mbuf_copym_internal(ChainOf().get(), 0, place);
        ExpectPacket(chain, Part(0, place));
        chain = mbuf_copym_internal(ChainOf().get(), place, MBUF_COPYALL);
        EXPECT_TRUE(Flatten(chain.get()) == Part(place, kSize));
        // One byte too many, such as 1581 from place 1000 where 1580 are left, fails instead of
        // giving a shorter copy.
        EXPECT_EQ(smbp_mbuf_copym(ChainOf().get(), place, kSize - place + 1, chain), kNoMemory);
    }
}

TEST(Mbuf, PullsUpAndPrependsWhateverTheFirstBufferIs) {
    // The last place leaves 310 bytes, which with the four in front are still enough for the
    // pull-up to 232.
    for (const int place : {0, 1, 230, 232, 1000, 2270}) {
        SCOPED_TRACE(place);
        const Chain whole = ChainOf();
        Chain head = mbuf_copym_internal(whole.get(), 0, MBUF_COPYALL);
        Chain chain;
        ASSERT_EQ(smbp_mbuf_split(*head, place, chain), kOk);
        ASSERT_EQ(smbp_mbuf_prepend(chain, 4), kOk);
        std::fill_n(chain->data, 4, 7);
        // 232 bytes, what a plain buffer holds, are the most that can be pulled up. One more fails
        // below, which also frees the chain and leaves the pointer empty.
        ASSERT_EQ(smbp_mbuf_pullup(chain, 232), kOk);
        EXPECT_GE(chain->length, 232U);
        ExpectPacket(chain, Join({Bytes(4, 7), Part(place, kSize)}));
        // The copy may share its cluster with the whole chain, so neither the bytes put in front
        // nor the pull-up may write into what is shared.
        ExpectPacket(whole, kContent);

        EXPECT_EQ(smbp_mbuf_pullup(chain, 233), kNoMemory);
        EXPECT_FALSE(chain);
    }
}

TEST(ChainBuilder, LeavesASharedClusterAloneAndPadsByMessageOffset) {
    const Chain source = ChainOf();
    ChainBuilder builder;
    // The reserved byte is filled in after more has been added, so its address has to stay valid
    // while the builder goes on.
    uint8_t* reserved = builder.mb_reserve(1);
    // The message is 1 + 100 = 101 bytes long here, so three zeros bring it to 104. They must not
    // go into the room behind byte 400 of the source's cluster.
    builder.PutChain(mbuf_copym_internal(source.get(), 300, 100)).PadToMultipleOf(4).Put32(0x04030201);
    *reserved = 9;
    ExpectPacket(std::move(builder).Take(), Join({Bytes{9}, Part(300, 400), Bytes{0, 0, 0, 1, 2, 3, 4}}));
    ExpectPacket(source, kContent);
}

TEST(ChainParser, ReadsAcrossBuffersAndFailsForGoodAtTheEndOfARecord) {
    ChainParser parser(ChainOf());
    parser.AppendRecord(ChainOf(Bytes{1, 2}));
    parser.Skip(230);
    // Bytes 230 to 233, two on each side of the first seam.
    EXPECT_EQ(parser.Get32(), platform::LoadLittleEndian<uint32_t>(&kContent[230]));
    EXPECT_TRUE(Flatten(parser.GetChain(kSize - 237).get()) == Part(234, kSize - 3));
    // Three bytes are left, one too few. The failure sticks: the skip of a single byte fails too,
    // until NextRecord starts afresh.
    EXPECT_EQ(parser.Get32(), 0U);
    EXPECT_EQ(parser.Skip(1), kBadMessage);

    ASSERT_EQ(parser.NextRecord(), kOk);
    EXPECT_EQ(parser.Get16(), 0x0201);
    EXPECT_EQ(parser.NextRecord(), kNoEntry);
}

TEST(Uio, CarriesBytesThroughSeveralVectorsInBothDirections) {
    Bytes memory = kContent;
    const auto describe = [&](UioDirection direction) {
        Uio uio = smbp_uio_create(3, 1000, direction);
        // Vectors of 7, 0 and 2573 bytes. The empty one in the middle has to be stepped over, and
        // a fourth is refused because room for three was asked for.
        for (const auto& [from, size] : {std::pair(0, 7), {7, 0}, {7, kSize - 7}}) {
            EXPECT_EQ(smbp_uio_addiov(uio, std::span(memory).subspan(from, size)), 0);
        }
        EXPECT_EQ(smbp_uio_addiov(uio, memory), -1);
        return uio;
    };
    Uio out = describe(UioDirection::OutOfVectors);
    ChainBuilder builder;
    // Asks for twice what the vectors hold. It stops at their end, and the offset moves by the
    // 2580 bytes taken.
    builder.PutFromUio(out, 2 * kSize);
    EXPECT_EQ(out.offset, 1000U + kSize);

    memory.assign(kSize, 0);
    Uio in = describe(UioDirection::IntoVectors);
    EXPECT_EQ(ChainParser(std::move(builder).Take()).md_get_uio(in, kSize), kOk);
    EXPECT_EQ(in.residual, 0U);
    EXPECT_TRUE(memory == kContent);

    Uio skipping = describe(UioDirection::IntoVectors);
    // An update goes no further than the end of the current vector: of the 100 bytes, 7 count. The
    // empty vector is then passed over, so the long one is current.
    smbp_uio_update(skipping, 100);
    EXPECT_EQ(skipping.offset, 1007U);
    EXPECT_EQ(smbp_uio_curriovlen(skipping), kSize - 7U);
}

}  // namespace
}  // namespace smb
