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

// A deadline of one run of queries counts as a cancel once it has passed, and clearing it gives back exactly the
// answer that the flag and the stop token give.
TEST(CancelCallback, ADeadlineCancelsOnceItHasPassedAndClearingItLeavesTheOwnersWish) {
    for (const Wish& wish : kWishes) {
        SCOPED_TRACE(wish.name);
        std::stop_source source;
        NDDCancelCallback cancel(source.get_token());
        cancel.SetCancelled(wish.flag);
        if (wish.stop) {
            source.request_stop();
        }
        const bool wished = wish.flag || wish.stop;

        cancel.SetDeadline(Clock::now() + 1h);
        EXPECT_EQ(cancel.IsCancelled(), wished);
        EXPECT_EQ(cancel.shouldContinue({}), !wished);

        cancel.SetDeadline(Clock::now() - 1ms);
        EXPECT_TRUE(cancel.IsCancelled());
        EXPECT_FALSE(cancel.shouldContinue({}));

        cancel.ClearDeadline();
        EXPECT_EQ(cancel.IsCancelled(), wished);
        EXPECT_EQ(cancel.shouldContinue({}), !wished);
    }
}

}  // namespace
}  // namespace search
