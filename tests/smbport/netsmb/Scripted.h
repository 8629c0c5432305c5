// What the tests against the scripted server share.
#pragma once

#include <gmock/gmock.h>

#include <future>

#include "smbport/support/Tokens.h"

namespace smbtest {

class Scripted : public testing::Test {
    StartedPort m_port;
};

// A command that the client knows nothing of.
constexpr auto kFlush = static_cast<Command>(0x05);

inline smb::Error Flush(const Client& client) {
    Reply reply;
    return client.Request(static_cast<uint8_t>(kFlush), Words({7}), {}, reply);
}

template <typename Call>
std::future<smb::Error> InBackground(Call call) {
    return std::async(std::launch::async, call);
}

inline std::future<smb::Error> StartFlush(const Client& client) {
    return InBackground([&client] { return Flush(client); });
}

inline bool IsDone(const std::future<smb::Error>& call, std::chrono::milliseconds patience) {
    return call.wait_for(patience) == std::future_status::ready;
}

// Runs the client's clock fast until the condition holds, and answers how long that took by that clock.
inline std::chrono::seconds FastForward(const std::function<bool()>& condition) {
    const smb::Duration start = smb::smbp_uptime();
    for (int step = 0; step < 1500 && !condition(); ++step) {
        smb::smbp_advance_clock(std::chrono::seconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(condition());
    return std::chrono::ceil<std::chrono::seconds>(smb::smbp_uptime() - start);
}

inline std::chrono::seconds FastForward(const std::future<smb::Error>& call) {
    return FastForward([&] { return IsDone(call, {}); });
}

inline void DropConnection(const Message& /*request*/, Connection& connection) {
    connection.Drop();
}

}  // namespace smbtest
