/*
 * Checks how threads sleep and wake on channels, how time-outs follow a clock that the test can
 * move, and a few plain helpers. In the tests with a fixture the test's thread holds the platform
 * lock, so another thread gets on only while the test's thread sleeps or waits in the port's own
 * calls. This fixes the order of events without further locking. The remaining tests use no
 * fixture and run without the port being started.
 */
#include "smbport/platform/Platform.h"

#include <gtest/gtest.h>

#include <future>

#include "smbport/platform/KernelThread.h"
#include "smbport/platform/Sleep.h"
#include "smbport/support/Client.h"

namespace smb {
namespace {

using namespace std::chrono_literals;

// A client thread that is asleep on the channel when the constructor returns.
class Sleeper {
public:
    // The thread outlives this call, so it copies the channel and the time-out. It uses the local
    // flag just until its wake-up; the constructor goes on once the thread's own sleep has given
    // up the lock.
    explicit Sleeper(Channel channel, Timeout timeout = std::nullopt) {
        bool running = false;
        const auto body = [&, channel, timeout] {
            running = true;
            smbp_wakeup(&running);
            const PlatformLock nested;  // A sleep gives up every level.
            result = SleepOn(channel, "test", timeout);
        };
        EXPECT_EQ(smbp_kernel_thread_start(body, &m_thread), ThreadResult::Success);
        while (!running) {
            SleepOn(&running, "test");
        }
    }

    // The result is there once the thread has ended. The handle is moved away, so this can be
    // called once.
    Error Join() {
        EXPECT_EQ(smbp_kernel_thread_wait(std::move(m_thread)), ThreadResult::Success);
        return result.value();
    }

    std::optional<Error> result;

private:
    ThreadHandle m_thread;
};

class Sleeping : public testing::Test {
    smbtest::StartedPort m_port;
    // Declared after the port, so that it is taken when the port has started and released before
    // it stops.
    PlatformLock m_lock;
};

TEST_F(Sleeping, AWakeUpReachesAllSleepersOfItsChannelAndNoOthers) {
    // Just the two addresses matter, as channels; the numbers in them aren't read.
    const int channels[2] = {};
    Sleeper first(&channels[0]);
    Sleeper other(&channels[1]);
    Sleeper second(&channels[0]);
    smbp_wakeup(&channels[0]);
    EXPECT_EQ(first.Join(), kOk);
    EXPECT_EQ(second.Join(), kOk);
    EXPECT_FALSE(other.result);
    smbp_wakeup(&channels[1]);
    EXPECT_EQ(other.Join(), kOk);
}

TEST_F(Sleeping, TimeOutsFollowTheClientsClock) {
    // A time-out of zero ends at once, whereas none at all waits for a wake-up.
    EXPECT_EQ(SleepOn(this, "test", 0s), kWouldBlock);
    Sleeper sooner(this, 1h);
    Sleeper later(this, 3h);
    smbp_advance_clock(2h);
    EXPECT_EQ(sooner.Join(), kWouldBlock);
    smbp_wakeup(this);
    EXPECT_EQ(later.Join(), kOk);
}

TEST_F(Sleeping, AWakeUpThatRacesWithTheTimeOutLeavesTheQueueIntact) {
    const int channel = 0;
    Sleeper bystander(this);
    Sleeper racer(&channel, 1h);
    // Its wait ends, but it cannot go on while this thread has the platform lock.
    smbp_advance_clock(2h);
    // An ordinary sleep, which keeps the platform lock, unlike SleepOn. The racer's time runs out
    // meanwhile, but it is still in the queue when the wake-up comes, and that counts: it returns
    // kOk.
    std::this_thread::sleep_for(50ms);
    smbp_wakeup(&channel);
    EXPECT_EQ(racer.Join(), kOk);
    smbp_wakeup(this);
    EXPECT_EQ(bystander.Join(), kOk);
}

TEST_F(Sleeping, TakesTheGivenCellAgainUnlessToldNotTo) {
    lck_mtx cell;
    ASSERT_EQ(smbp_mutex_init(&cell), kOk);
    // Tries the lock from another thread, as a thread that already owns a mutex can't find out
    // that way whether it is held.
    const auto isFree = [&] {
        return std::async(std::launch::async,
                          [&] { return std::unique_lock(*cell.section, std::try_to_lock).owns_lock(); })
            .get();
    };
    ASSERT_EQ(smbp_mutex_lock(&cell), kOk);
    EXPECT_EQ(smbp_msleep(this, &cell, 0, "test", 1ms), kWouldBlock);
    EXPECT_FALSE(isFree());
    EXPECT_EQ(smbp_msleep(this, &cell, kDropCell, "test", 1ms), kWouldBlock);
    EXPECT_TRUE(isFree());
    EXPECT_EQ(smbp_mutex_unlock(nullptr), kInvalid);
}

TEST(Platform, RefusesCallsBeforeItIsStarted) {
    ThreadHandle thread;
    SocketPtr socket;
    EXPECT_EQ(SleepOn(&thread, "test"), kNoDevice);
    EXPECT_EQ(smbp_kernel_thread_start([] {}, &thread), ThreadResult::Failure);
    EXPECT_EQ(smbp_sock_socket(kFamilyIpv4, kSocketStream, kProtocolTcp, nullptr, socket), kNoDevice);
    EXPECT_EQ(nsmb_open(MakeDeviceNumber(0)), kNoDevice);
}

TEST(Platform, MapsNativeCodesToItsOwnNumbers) {
    const std::pair<int, int> cases[] = {{0, 0},      {8, 12},     {10004, 4},  {10024, 24}, {10034, 22},
                                         {10035, 35}, {10071, 71}, {10072, 22}, {10093, 19}, {5, 22}};
    for (const auto& [native, expected] : cases) {
        EXPECT_EQ(smbp_native_to_errno(native), expected) << native;
    }
}

TEST(Platform, ABoundedCopyAlwaysEndsInAZero) {
    std::string buffer = "#####";
    // The result is the length of the source whatever the room, so a result not below the room
    // tells that the copy was cut. With no room, not even the zero is written.
    EXPECT_EQ(smbp_strlcpy(std::span(buffer).first(0), "abcdef"), 6U);
    EXPECT_EQ(buffer, "#####");
    EXPECT_EQ(smbp_strlcpy(std::span(buffer).first(3), "abcdef"), 6U);
    // The length is given because the text has a zero in the middle. The two marks behind it show
    // that nothing was written beyond the room.
    EXPECT_EQ(buffer, std::string("ab\0##", 5));
}

}  // namespace
}  // namespace smb
