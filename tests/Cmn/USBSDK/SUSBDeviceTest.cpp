/*
 * Checks the opening of a device and the transfers over its two channels: SUSBInterface for bulk
 * data and SUSBDeviceControl for requests on endpoint zero. The device must be opened before a
 * channel, and cannot be closed while one is open. The fixture plugs in one printer and finds its
 * entry, from which each test builds its own device. The simulated printer records what reaches
 * it, so the tests check both the results and counts given to the caller and the requests that
 * were really sent.
 */
#include "Cmn/USBSDK/SUSBDevice.h"

#include "Cmn/USBSDK/BusFixture.h"
#include "Win/USBSDK/Inner/Win32Errors.h"
#include "lab/Lab.h"
#include "platform/Thread.h"

namespace QuorvelFramework::USBSDK {
namespace {

using lab::UsbAnswer;
using platform::Bytes;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr SUSBResult kSuccess = SUSBResult::Success;

// A device with both of its channels open.
struct Opened {
    explicit Opened(const SUSBDeviceEntry& entry) : device(entry), pipes(device), control(device) {
        // The order matters, as a channel refuses to open on a closed device. The checks do not
        // stop on failure, because the fatal kind cannot be used in a constructor.
        EXPECT_EQ(device.open(), kSuccess);
        EXPECT_EQ(pipes.open(), kSuccess);
        EXPECT_EQ(control.open(), kSuccess);
    }

    // Declared before the channels, so that it is built first and destroyed last; both of them are
    // built on it.
    SUSBDevice device;
    SUSBInterface pipes;
    SUSBDeviceControl control;
};

class UsbDevice : public BusFixture {
protected:
    // Runs a step on another thread once the printer has a request pending.
    platform::Thread WhilePending(const std::function<void()>& step) {
        // The step is copied into the thread, which may still be waiting when this method has
        // returned.
        return platform::Thread([this, step] {
            EXPECT_TRUE(lab::Eventually([&] { return printer.HasPendingRequest(); }));
            step();
        });
    }

    lab::UsbDevice& printer = bus.Plug({.deviceId = "MFG:Acme;"});
    // Declared after the printer because members are set up in order, and the search has to find
    // it on the bus.
    const SUSBDeviceEntry entry = FindOnly();
    Bytes buffer = Bytes(10000);
    // Starts at a value no transfer here gives, so that a count which was not written shows up,
    // even where 0 is expected.
    std::uint32_t count = 99;
    std::uint16_t controlCount = 99;
};

TEST_F(UsbDevice, RefusesCallsOutOfOrder) {
    EXPECT_EQ(SUSBDevice(SUSBDeviceEntry()).open(), SUSBResult::Misuse);
    SUSBDevice device(entry);
    SUSBDeviceControl control(device);
    SUSBInterface second(device);
    EXPECT_FALSE(device.close());
    EXPECT_EQ(control.open(), SUSBResult::Misuse);

    ASSERT_EQ(device.open(), kSuccess);
    EXPECT_EQ(device.open(), SUSBResult::Misuse);
    // An open device is not enough: each channel must have been opened itself before it transfers
    // anything.
    EXPECT_EQ(second.bulkRead(buffer, kBriefMs, count), SUSBResult::Misuse);
    EXPECT_EQ(second.bulkWrite(buffer, kBriefMs, count), SUSBResult::Misuse);
    EXPECT_EQ(control.controlTransfer(kVendorRequestType, 2, 0, 0, buffer, kBriefMs, controlCount), SUSBResult::Misuse);

    ASSERT_EQ(control.open(), kSuccess);
    EXPECT_EQ(control.open(), SUSBResult::Misuse);
    // A device has one control channel at a time, even when another object asks for it.
    EXPECT_EQ(SUSBDeviceControl(device).open(), SUSBResult::Misuse);
    EXPECT_FALSE(device.close());
    control.close();
    EXPECT_TRUE(device.close());

    ASSERT_EQ(device.open(), kSuccess);
    {
        // The inner block ends the life of the first interface, which frees the place for the
        // second without a call to close.
        SUSBInterface first(device);
        ASSERT_EQ(first.open(), kSuccess);
        EXPECT_EQ(second.open(), SUSBResult::Misuse);
        EXPECT_FALSE(device.close());
    }
    EXPECT_EQ(second.open(), kSuccess);
}

TEST_F(UsbDevice, IsOpenedWithoutSharing) {
    const Opened first(entry);
    EXPECT_EQ(SUSBDevice(entry).open(), SUSBResult::Unknown);
    // The search cannot open the device either while it is held, so it is listed without its
    // identifier.
    EXPECT_EQ(FindOnly().getDeviceId(), L"");
}

TEST_F(UsbDevice, TellsWhyItCannotBeOpened) {
    constexpr std::pair<DWORD, const wchar_t*> kCases[] = {
        {ERROR_ACCESS_DENIED, L"NOT_FOUND"},    {ERROR_BAD_PATHNAME, L"NOT_FOUND"}, {ERROR_CRC, L"PIPE"},
        {ERROR_OPERATION_ABORTED, L"IO_ERROR"}, {ERROR_PIPE_BUSY, L"BUSY"},         {ERROR_DISK_FULL, L"UNKNOWN"},
    };
    for (const auto& test : kCases) {
        // The hook makes the opening fail with the case's code, so the test sees how system errors
        // are grouped: access denied and a bad path both give NOT_FOUND, and a code without a
        // group gives UNKNOWN.
        bus.Before("CreateFileW", [&] { return test.first; });
        EXPECT_STREQ(USBResultToString(SUSBDevice(entry).open()), test.second) << test.first;
    }
    EXPECT_EQ(Inner::FormatWin32Error(ERROR_FILE_NOT_FOUND), L"File not found");
    EXPECT_EQ(Inner::FormatWin32Error(0x2FFFFFFF), L"");
}

TEST_F(UsbDevice, SplitsLongTransfers) {
    lab::UsbDevice& quick = bus.Plug({.completesAtOnce = true});
    const auto entries = FindAll();
    const Bytes data = Pattern(10000);
    for (lab::UsbDevice* device : {&printer, &quick}) {
        // The comparison serves as the index, 0 for the fixture's printer and 1 for the quick one.
        // The two cover requests that stay pending and requests that complete within the call.
        Opened opened(entries.at(device == &quick));
        // An empty transfer succeeds without a request, which is why the recorded writes and reads
        // below do not show it.
        EXPECT_EQ(opened.pipes.bulkWrite({}, kPatientMs, count), kSuccess);
        EXPECT_EQ(opened.pipes.bulkWrite(data, kPatientMs, count), kSuccess);
        EXPECT_EQ(count, 10000U);
        // 10000 bytes go out as 4096, 4096 and 1808.
        EXPECT_THAT(device->Writes(), ElementsAre(Bytes(&data[0], &data[4096]), Bytes(&data[4096], &data[8192]),
                                                  Bytes(data.begin() + 8192, data.end())));
        device->Send(data);
        EXPECT_EQ(opened.pipes.bulkRead({}, kPatientMs, count), kSuccess);
        EXPECT_EQ(opened.pipes.bulkRead(buffer, kPatientMs, count), kSuccess);
        // A read is a single request of at most 4096 bytes, even if the buffer has room for more
        // and more is waiting.
        EXPECT_EQ(Bytes(&buffer[0], &buffer[count]), Pattern(4096));
        EXPECT_THAT(device->ReadSizes(), ElementsAre(4096));
    }
}

TEST_F(UsbDevice, WaitsForAnAnswerThatComesLater) {
    Opened opened(entry);
    // The data is sent only once the read is pending, so the read has to wait for it and cannot
    // find it ready.
    const auto sender = WhilePending([&] { printer.Send(Pattern(7)); });
    EXPECT_EQ(opened.pipes.bulkRead(buffer, kPatientMs, count), kSuccess);
    EXPECT_EQ(count, 7U);
}

TEST_F(UsbDevice, CancelsAnUnansweredRead) {
    Opened opened(entry);
    EXPECT_EQ(opened.pipes.bulkRead(buffer, kBriefMs, count), SUSBResult::Timeout);
    EXPECT_EQ(count, 0U);
    // After a time-out the request must be gone, or the driver could still write into a buffer
    // that the caller has taken back.
    EXPECT_FALSE(printer.HasPendingRequest());

    // An answer that beats the cancel is not lost.
    bus.Before("CancelIo", [&] {
        printer.Send(Pattern(5));
        return ERROR_SUCCESS;
    });
    EXPECT_EQ(opened.pipes.bulkRead(buffer, kBriefMs, count), kSuccess);
    EXPECT_EQ(count, 5U);
}

TEST_F(UsbDevice, CountsWhatWasWrittenBeforeATimeOut) {
    Opened opened(entry);
    printer.TakeOnlyWrites(1);
    // The first 4096 bytes are taken and the second request stays unanswered, so the count tells
    // the caller where to go on.
    EXPECT_EQ(opened.pipes.bulkWrite(buffer, 500, count), SUSBResult::Timeout);
    EXPECT_EQ(count, 4096U);
    EXPECT_FALSE(printer.HasPendingRequest());

    // One time-out covers all the requests of a write.
    printer.TakeOnlyWrites(3);
    bus.Before("WriteFile", [] {
        // Starting a request takes four times the allowance of the whole write. The first one
        // still counts, but no time is left for the second, although the printer would take it. A
        // time-out for each request would let the write go on.
        Sleep(4 * kBriefMs);
        return ERROR_SUCCESS;
    });
    EXPECT_EQ(opened.pipes.bulkWrite(buffer, kBriefMs, count), SUSBResult::Timeout);
    EXPECT_EQ(count, 4096U);
    EXPECT_THAT(printer.Writes(), SizeIs(2));
}

TEST_F(UsbDevice, ReportsUnpluggingInMidTransfer) {
    const LogCapture log;
    Opened opened(entry);
    printer.TakeOnlyWrites(2);
    const auto unplugger = WhilePending([&] { printer.Unplug(); });
    EXPECT_EQ(opened.pipes.bulkWrite(buffer, kPatientMs, count), SUSBResult::IoError);
    // Two requests of 4096 were complete before the third failed, and their bytes are still
    // counted.
    EXPECT_EQ(count, 8192U);
    EXPECT_TRUE(log.contains(L"[ERROR] SUSBInterfaceImpl::bulkWrite: error 0x1F: "));
    // The open handle outlives the device and gives Unknown, while a new attempt to open it gives
    // NotFound.
    EXPECT_EQ(opened.pipes.bulkRead(buffer, kPatientMs, count), SUSBResult::Unknown);
    EXPECT_EQ(SUSBDevice(entry).open(), SUSBResult::NotFound);
}

TEST_F(UsbDevice, CarriesOnlyRequestsToTheHostOnEndpointZero) {
    Opened opened(entry);
    const auto transfer = [&](std::uint8_t type, std::uint8_t request, std::size_t length) {
        return opened.control.controlTransfer(type, request, 0x1234, 0x5678, std::span(buffer).first(length), kBriefMs,
                                              controlCount);
    };
    // In a USB request type the top bit marks data going to the host. 0x40 lacks it and is refused
    // before anything is sent.
    EXPECT_EQ(transfer(0x40, 13, 8), SUSBResult::Pipe);
    // With no room for an answer the call succeeds at once, and the printer sees no request.
    EXPECT_EQ(transfer(kVendorRequestType, 13, 0), kSuccess);
    EXPECT_EQ(controlCount, 0);
    EXPECT_THAT(printer.VendorRequests(), IsEmpty());

    printer.OnVendorRequest(13, [](const auto&) { return UsbAnswer{{1, 2, 3}}; });
    EXPECT_EQ(transfer(kVendorRequestType, 13, 8), kSuccess);
    EXPECT_THAT(Bytes(&buffer[0], &buffer[controlCount]), ElementsAre(1, 2, 3));
    EXPECT_THAT(printer.VendorRequests(), ElementsAre(lab::UsbVendorRequest{13, 0x1234, 0x5678, 8}));
    EXPECT_EQ(transfer(kClassRequestType, 0, 64), kSuccess);
    // The class request returns the identifier with its two length bytes, which the comparison
    // skips.
    EXPECT_EQ(platform::AsText(buffer).substr(2, controlCount - 2), "MFG:Acme;");

    printer.OnVendorRequest(13, [](const auto&) { return UsbAnswer{.claimedCount = 5000}; });
    EXPECT_EQ(transfer(kVendorRequestType, 13, 8), kSuccess);
    // The driver claims 5000 bytes for a buffer of 8; the count must stay within the buffer, as
    // the caller will read that far.
    EXPECT_EQ(controlCount, 8);
    EXPECT_EQ(transfer(kVendorRequestType, 14, 8), SUSBResult::IoError);
}

}  // namespace
}  // namespace QuorvelFramework::USBSDK
