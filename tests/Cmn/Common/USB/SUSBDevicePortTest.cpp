#include "Cmn/Common/USB/SUSBDevicePort.h"

#include "Cmn/USBSDK/BusFixture.h"
#include "lab/Lab.h"
#include "platform/Thread.h"

namespace QuorvelFramework::Common::USB {
namespace {

using platform::Bytes;
using testing::ElementsAre;
using USBSDK::kBriefMs;
using USBSDK::kPatientMs;
using USBSDK::kVendorRequestType;

constexpr SPortResult kSuccess = SPortResult::Success;

class UsbPort : public USBSDK::BusFixture {
protected:
    static Bytes Read(ISDevicePort& port, std::size_t size) {
        Bytes bytes(size);
        std::uint32_t got = 0;
        EXPECT_EQ(port.read(bytes, got, kPatientMs), kSuccess);
        bytes.resize(got);
        return bytes;
    }

    lab::UsbDevice& printer = bus.Plug();
    SUSBDeviceInfo info{FindOnly()};
    Bytes buffer = Bytes(16);
    std::uint32_t count = 0;
};

TEST_F(UsbPort, ReadsWholePacketsAndLosesNoByte) {
    const SDevicePortPtr port = info.createDevicePort();
    ASSERT_EQ(port->open(), kSuccess);
    const Bytes data = Pattern(1024 + 2048 + 300);
    printer.Send(data);

    constexpr std::pair<std::size_t, std::size_t> kAskedAndGot[] = {
        {10, 10}, {914, 914}, {3000, 100}, {0, 0}, {3000, 2048}, {500, 300},
    };
    Bytes all;
    for (const auto& [asked, got] : kAskedAndGot) {
        const Bytes part = Read(*port, asked);
        EXPECT_EQ(part.size(), got) << asked;
        all.insert(all.end(), part.begin(), part.end());
    }
    EXPECT_EQ(all, data);
    EXPECT_THAT(printer.ReadSizes(), ElementsAre(1024, 2048, 1024));
}

TEST_F(UsbPort, HandsOutNothingStaleAfterAResetACloseOrAFailure) {
    const SDevicePortPtr port = info.createDevicePort();
    ASSERT_EQ(port->open(), kSuccess);
    const std::function<bool()> interruptions[] = {
        [&] { return port->reset(); },
        [&] { return port->close() && port->open() == kSuccess; },
        [&] { return Read(*port, 1).size() == 1 && port->read(buffer, count, kBriefMs) == SPortResult::Timeout; },
    };
    for (const auto& interrupt : interruptions) {
        printer.Send(Bytes{1, 2});
        EXPECT_THAT(Read(*port, 1), ElementsAre(1));
        EXPECT_TRUE(interrupt());
        printer.Send(Bytes{3});
        EXPECT_THAT(Read(*port, 16), ElementsAre(3));
    }
}

TEST_F(UsbPort, OffersTheChannelsOfItsMode) {
    const struct {
        SPortMode mode;
        SPortResult open;
        SPortResult pipes;
        SPortResult control;
    } cases[] = {
        {SPortMode::OnlyPipes, kSuccess, kSuccess, SPortResult::NotSupported},
        {SPortMode::OnlyEPZ, kSuccess, SPortResult::NotSupported, kSuccess},
        {SPortMode::PipesAndEPZ, kSuccess, kSuccess, kSuccess},
        {SPortMode{3}, SPortResult::Failure, SPortResult::Misuse, SPortResult::Misuse},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.mode));
        SPacketBasedUSBDevicePort port(info, test.mode, info.getDeviceEntry());
        EXPECT_EQ(port.write(buffer, count, kPatientMs), SPortResult::Misuse);
        EXPECT_EQ(port.open(), test.open);
        EXPECT_EQ(port.open(), test.open);
        EXPECT_EQ(port.isOpen(), test.open == kSuccess);
        printer.Send(Bytes{1});
        EXPECT_EQ(port.write(buffer, count, kPatientMs), test.pipes);
        EXPECT_EQ(port.read(buffer, count, kPatientMs), test.pipes);
        EXPECT_EQ(port.requestOnEndpointZero(kVendorRequestType, 2, 0, 0, buffer, count, kPatientMs), test.control);
        EXPECT_EQ(count, test.control == kSuccess ? 8U : 0U);
    }
}

TEST_F(UsbPort, TakesATimeOutOfZeroForTheDefault) {
    const SDevicePortPtr port = info.createDevicePort();
    ASSERT_EQ(port->open(), kSuccess);
    printer.TakeOnlyWrites(0);
    const platform::Thread later([&] {
        EXPECT_TRUE(lab::Eventually([&] { return printer.HasPendingRequest(); }));
        Sleep(100);
        printer.TakeOnlyWrites(1);
    });
    EXPECT_EQ(port->write(buffer, count, 0), kSuccess);
    EXPECT_THAT(printer.Writes(), ElementsAre(buffer));
}

TEST_F(UsbPort, TellsAFailedOpenFromAFailedTransfer) {
    const struct {
        DWORD error;
        SPortResult open;
        SPortResult transfer;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, SPortResult::Unavailable, SPortResult::DeviceGone},
        {ERROR_CRC, SPortResult::IoFailure, SPortResult::DeviceGone},
        {ERROR_BUSY, SPortResult::Unavailable, SPortResult::Unavailable},
        {ERROR_GEN_FAILURE, SPortResult::IoFailure, SPortResult::IoFailure},
        {ERROR_SHARING_VIOLATION, SPortResult::Failure, SPortResult::Failure},
    };
    const SDevicePortPtr opened = info.createDevicePort();
    ASSERT_EQ(opened->open(), kSuccess);
    for (const auto& test : cases) {
        bus.Before("CreateFileW", [&] { return test.error; });
        bus.Before("WriteFile", [&] { return test.error; });
        EXPECT_EQ(info.createDevicePort()->open(), test.open) << test.error;
        EXPECT_EQ(opened->write(buffer, count, kPatientMs), test.transfer) << test.error;
    }
}

TEST_F(UsbPort, SearchesAgainOnceTheIdentityHasChanged) {
    const auto copy = info.clone();
    info.setProductId(0x7777);
    const USBSDK::SUSBDeviceEntry& shared = static_cast<const SUSBDeviceInfo&>(*copy).getDeviceEntry();
    EXPECT_FALSE(shared.isFound());
    EXPECT_FALSE(shared.isOperable());
    EXPECT_EQ(shared.getExtendedDeviceId(), L"EXTID:1;");
    EXPECT_EQ(shared.getMiscInfo().size(), 3U);

    EXPECT_EQ(info.createDevicePort()->open(), SPortResult::Unavailable);
    EXPECT_EQ(copy->createDevicePort()->open(), kSuccess);
}

TEST_F(UsbPort, DoesNotChooseBetweenTwins) {
    SUSBDeviceInfo described;
    described.setVendorId(info.getVendorId());
    described.setProduct(info.getProduct());
    EXPECT_EQ(described.createDevicePort()->open(), kSuccess);
    bus.Plug();
    EXPECT_EQ(described.createDevicePort()->open(), SPortResult::Unavailable);
    EXPECT_EQ(info.createDevicePort()->open(), kSuccess);
}

}  // namespace
}  // namespace QuorvelFramework::Common::USB
