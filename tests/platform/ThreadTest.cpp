#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform {
namespace {

TEST(Thread, JoinServesTheMessagesThatTheWorkerSendsAndSurvivesItsException) {
    const Unique<HWND, DestroyWindow> window(
        CreateWindowW(L"STATIC", L"four", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    LRESULT length = 0;
    Thread([&] {
        length = SendMessageW(window.Get(), WM_GETTEXTLENGTH, 0, 0);
        throw std::runtime_error("stays inside");
    }).Join();
    EXPECT_EQ(length, 4);
}

}  // namespace
}  // namespace platform
