#include "search/NDDCancelCallback.h"

#include <gmock/gmock.h>

#include <chrono>
#include <stop_token>

namespace search {
namespace {

using namespace std::chrono_literals;
using Clock = NDDCancelCallback::Clock;

struct Wish {
    const char* name;
    bool flag;
    bool stop;
};

constexpr Wish kWishes[] = {{"none", false, false}, {"the flag", true, false}, {"the stop token", false, true}};

// A run of queries has a deadline of its own, which counts as a cancel once it has passed, for that run alone: the
// owner and another run of the same owner answer as before. The owner's wish, given before the runs began or while
// they go on, ends each of them.
TEST(CancelCallback, ARunsDeadlineCancelsThatRunAloneAndTheOwnersWishEndsEveryRun) {
    for (const Wish& wish : kWishes) {
        for (const bool wishedWhileRunning : {false, true}) {
            SCOPED_TRACE(testing::Message() << wish.name << (wishedWhileRunning ? " while running" : " before"));
            std::stop_source source;
            NDDCancelCallback owner(source.get_token());
            const auto express = [&] {
                owner.SetCancelled(wish.flag);
                if (wish.stop) {
                    source.request_stop();
                }
            };
            if (!wishedWhileRunning) {
                express();
            }
            NDDCancelCallback early(owner, Clock::now() - 1ms);
            NDDCancelCallback late(owner, Clock::now() + 1h);
            if (wishedWhileRunning) {
                express();
            }
            const bool wished = wish.flag || wish.stop;

            EXPECT_TRUE(early.IsCancelled());
            EXPECT_FALSE(early.shouldContinue({}));
            EXPECT_EQ(late.IsCancelled(), wished);
            EXPECT_EQ(late.shouldContinue({}), !wished);
            EXPECT_EQ(owner.IsCancelled(), wished);
            EXPECT_EQ(owner.shouldContinue({}), !wished);
        }
    }
}

}  // namespace
}  // namespace search
