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

TEST(ConnectionSlots, OneServerIsServedInTurnsAndNotAtAllWhileItsCallersHaveLeftEverySlot) {
    std::vector<ConnectionSlot> slots = TakeAll({Server(L"http://Printer/"), Server(L"http://printer:80/a"),
                                                 Server(L"https://PRINTER:80/"), Server(L"http://printer")});
    const WebTarget printer = Server(L"http://printer/");
    EXPECT_FALSE(ConnectionSlot::Take(printer, steady_clock::now() + kShortWait).IsHeld()) << "one spelling, one count";
    EXPECT_TRUE(ConnectionSlot::Take(Server(L"https://printer/"), steady_clock::now() + kShortWait).IsHeld())
        << "another port is another server";

    // A turn comes when a slot is given back, or moved to another server.
    std::future<ConnectionSlot> waiting = TakeLater(printer);
    EXPECT_EQ(waiting.wait_for(kShortWait), std::future_status::timeout);
    slots[0].Release();
    ConnectionSlot fourth = waiting.get();
    EXPECT_TRUE(fourth.IsHeld());
    waiting = TakeLater(printer);
    EXPECT_TRUE(slots[1].MoveTo(Server(L"http://other/"), steady_clock::now() + kShortWait));
    ConnectionSlot fifth = waiting.get();
    EXPECT_TRUE(fifth.IsHeld());

    // Requests whose callers have left may hold on for hours: the next one gives up at once.
    for (ConnectionSlot* slot : {&slots[2], &slots[3], &fourth}) {
        slot->Leave();
    }
    waiting = TakeLater(printer);
    EXPECT_EQ(waiting.wait_for(kShortWait), std::future_status::timeout) << "one of the four still runs";
    fifth.Leave();
    ASSERT_EQ(waiting.wait_for(kLongWait / 2), std::future_status::ready);
    EXPECT_FALSE(waiting.get().IsHeld());
}

TEST(ConnectionSlots, AllServersTogetherAreServedInTurnsToo) {
    std::vector<WebTarget> servers;
    for (int host = 0; host < kMostConnections; ++host) {
        servers.push_back(Server((L"http://printer" + std::to_wstring(host)).c_str()));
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
