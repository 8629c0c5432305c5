#include "deviceiolib/ConnectionSlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace deviceiolib {
namespace {

using std::chrono::steady_clock;

// Long enough for the lab's pace, and ended early by whatever the test waits for.
constexpr auto kLongWait = std::chrono::seconds(10);
constexpr auto kShortWait = std::chrono::milliseconds(100);

WebTarget Server(const wchar_t* url) {
    return *ReadWebUrl(url);
}

std::vector<ConnectionSlot> TakeAll(const std::vector<WebTarget>& servers) {
    std::vector<ConnectionSlot> slots;
    for (const WebTarget& server : servers) {
        slots.push_back(ConnectionSlot::Take(server, steady_clock::now() + kShortWait));
        EXPECT_TRUE(slots.back().IsHeld()) << UrlOf(server);
    }
    return slots;
}

// A request that waits its turn on another thread.
std::future<ConnectionSlot> TakeLater(const WebTarget& server) {
    return std::async(std::launch::async,
                      [server] { return ConnectionSlot::Take(server, steady_clock::now() + kLongWait); });
}

// However a device's address is spelled, with whatever scheme and port: a redirect to another of its ports or
// spellings, or a host that names it so, gets no more of the slots.
TEST(ConnectionSlots, OneDeviceIsServedInTurnsAndNotAtAllWhileItsCallersHaveLeftEverySlot) {
    std::vector<ConnectionSlot> slots = TakeAll({Server(L"http://Printer/"), Server(L"https://printer:8401/a"),
                                                 Server(L"https://PRINTER:80/"), Server(L"http://printer:8416")});
    const WebTarget printer = Server(L"http://printer/");
    EXPECT_FALSE(ConnectionSlot::Take(Server(L"https://printer:8402/"), steady_clock::now() + kShortWait).IsHeld())
        << "one device, one count";
    EXPECT_TRUE(ConnectionSlot::Take(Server(L"https://printer2/"), steady_clock::now() + kShortWait).IsHeld())
        << "another device";

    // A turn comes when a slot is given back.
    std::future<ConnectionSlot> waiting = TakeLater(printer);
    EXPECT_EQ(waiting.wait_for(kShortWait), std::future_status::timeout);
    slots[0].Release();
    ConnectionSlot fourth = waiting.get();
    EXPECT_TRUE(fourth.IsHeld());

    // Requests whose callers have left may hold on for hours: the next one gives up at once, and another device is
    // served all the same.
    for (ConnectionSlot* slot : {&slots[1], &slots[2], &fourth}) {
        slot->Leave();
    }
    waiting = TakeLater(printer);
    EXPECT_EQ(waiting.wait_for(kShortWait), std::future_status::timeout) << "one of the four still runs";
    slots[3].Leave();
    ASSERT_EQ(waiting.wait_for(kLongWait / 2), std::future_status::ready);
    EXPECT_FALSE(waiting.get().IsHeld());
    EXPECT_TRUE(ConnectionSlot::Take(Server(L"http://198.18.0.2/"), steady_clock::now() + kShortWait).IsHeld());
}

TEST(ConnectionSlots, TellsADeviceByItsAddressWhateverItsSpelling) {
    const struct {
        const wchar_t* one;
        const wchar_t* other;
        bool same;
    } cases[] = {
        {L"http://[2001:DB8:0::1]/", L"https://[2001:db8::1]:8443/x", true},
        {L"http://[fe80::1%2]/", L"http://[fe80::1%3]/", false},
        {L"http://Printer.Example/", L"https://printer.example:8401/", true},
        {L"http://198.18.0.1/", L"http://198.18.0.2/", false},
        {L"http://printer/", L"http://printer2/", false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(DeviceKey(Server(each.one)) == DeviceKey(Server(each.other)), each.same)
            << DeviceKey(Server(each.one)) << L" " << DeviceKey(Server(each.other));
    }
}

// Each device can hold its share only, so all of them hold the whole only when this many hold theirs.
TEST(ConnectionSlots, AllDevicesTogetherAreServedInTurnsToo) {
    static_assert(kMostConnections == 16 * kMostConnectionsToOneDevice);
    std::vector<WebTarget> servers;
    for (int slot = 0; slot < kMostConnections; ++slot) {
        servers.push_back(Server((L"http://printer" + std::to_wstring(slot / kMostConnectionsToOneDevice) + L":" +
                                  std::to_wstring(8000 + slot))
                                     .c_str()));
    }
    std::vector<ConnectionSlot> slots = TakeAll(servers);
    const WebTarget another = Server(L"http://another/");
    EXPECT_FALSE(ConnectionSlot::Take(another, steady_clock::now() + kShortWait).IsHeld());
    for (ConnectionSlot& slot : slots) {
        slot.Leave();
    }
    std::future<ConnectionSlot> waiting = TakeLater(another);
    ASSERT_EQ(waiting.wait_for(kLongWait / 2), std::future_status::ready);
    EXPECT_FALSE(waiting.get().IsHeld());
    slots.front().Release();
    EXPECT_TRUE(ConnectionSlot::Take(another, steady_clock::now() + kShortWait).IsHeld());
}

}  // namespace
}  // namespace deviceiolib
