// What a host that floods a socket does to the waiting of the sessions beside it.
#include "Cmn/SNMPSDK2/SSNMPReactor.h"

#include <gtest/gtest.h>

#include <vector>

#include "Cmn/Common/SInit.h"
#include "Cmn/Common/SStopwatch.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "Cmn/SNMPSDK2/TestValues.h"
#include "lab/Printer.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using Results = std::vector<SSNMPResult>;

// Three tries of 50 ms each; the flood lasts 30 s.
constexpr std::uint32_t kLongestWaitMs = 3'000;
constexpr std::uint32_t kFloodMs = 30'000;

struct Recorder : SSNMPCallback {
    int operator()(SSNMPResult result, SSNMPSession* /*session*/, std::int32_t /*requestId*/,
                   SSNMPPdu& /*response*/) override {
        results.push_back(result);
        return kHandled;
    }
    Results results;
};

class Flood : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(framework.initialize()); }

    SInitGuard framework;
    const SSNMPv1SessionSettings hasty{L"public", 50, 2};
    const lab::Printer neighbour{{.host = 10, .script = "floods 0 30"}};
    const lab::Printer silent{{.host = 11, .script = "silent"}};
};

// It ends the requests of every session of the reactor, not only its own.
TEST_F(Flood, AtOneSessionsPortStopsNoTimeOutOfTheReactor) {
    SSNMPSession flooded;
    SSNMPSession beside;
    ASSERT_EQ(flooded.open(hasty, At(neighbour.WideAddress())), SSNMPResult::Success);
    ASSERT_EQ(beside.open(hasty, At(silent.WideAddress())), SSNMPResult::Success);
    SSNMPReactor reactor;
    Recorder recorder;
    for (SSNMPSession* const session : {&flooded, &beside}) {
        reactor.addSession(*session);
        ASSERT_EQ(session->sendAsync(Get(), &recorder), SSNMPResult::Success);
    }
    const SStopwatch stopwatch;
    while (reactor.run(100) && stopwatch.elapsedMs() < kFloodMs) {
    }
    EXPECT_LT(stopwatch.elapsedMs(), kLongestWaitMs);
    EXPECT_EQ(recorder.results, (Results{SSNMPResult::Timeout, SSNMPResult::Timeout}));
    reactor.removeSession(flooded);
    reactor.removeSession(beside);
}

TEST_F(Flood, AtTheAskingPortHoldsASynchronousRequestNoLongerThanItsTries) {
    SSNMPSession session;
    ASSERT_EQ(session.open(hasty, At(neighbour.WideAddress())), SSNMPResult::Success);
    SSNMPPdu response;
    const SStopwatch stopwatch;
    EXPECT_EQ(session.sendSync(Get(), response), SSNMPResult::Timeout);
    EXPECT_LT(stopwatch.elapsedMs(), kLongestWaitMs);
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
