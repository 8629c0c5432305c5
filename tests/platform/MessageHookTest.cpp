#include "platform/window/MessageHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/UniqueResource.h"
#include "platform/window/Window.h"

namespace platform {
namespace {

// Notes each WM_GETTEXTLENGTH that it sees in a shared log and passes it on, unless it is to keep it or to throw.
class Tagger : public Window {
public:
    enum class Then { PassOn, Keep, Throw };

    Tagger(char tag, std::string& log, Then then = Then::PassOn) : m_tag(tag), m_log(log), m_then(then) {}

protected:
    LRESULT OnMessage(const Message& message) override {
        if (message.id == WM_GETTEXTLENGTH) {
            m_log += m_tag;
            if (m_then == Then::Throw) {
                throw std::runtime_error("from a hook");
            }
        }
        if (message.id == WM_GETTEXTLENGTH || message.id == WM_NCDESTROY) {
            if (m_then != Then::PassOn) {
                return 0;
            }
        }
        return Window::OnMessage(message);
    }

private:
    char m_tag;
    std::string& m_log;
    Then m_then;
};

using OwnedWindow = Unique<HWND, DestroyWindow>;

OwnedWindow NewWindow() {
    return OwnedWindow(CreateWindowW(L"STATIC", L"four", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

LRESULT AskLength(HWND window) {
    return SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
}

TEST(MessageHook, TheNewestHookComesFirstAndHooksLeaveInAnyOrder) {
    const OwnedWindow window = NewWindow();
    ASSERT_TRUE(window);
    const LONG_PTR ownProcedure = GetWindowLongPtrW(window.Get(), GWLP_WNDPROC);
    std::string log;
    auto first = std::make_unique<Tagger>('a', log);
    auto second = std::make_unique<Tagger>('b', log);
    auto third = std::make_unique<Tagger>('c', log);
    ASSERT_TRUE(first->Attach(window.Get()));
    ASSERT_TRUE(second->Attach(window.Get()));
    ASSERT_TRUE(third->Attach(window.Get()));
    EXPECT_EQ(Window::FromHandle(window.Get()), third.get());

    EXPECT_EQ(AskLength(window.Get()), 4);
    EXPECT_EQ(log, "cba");

    // The middle one, then the oldest: the others still see every message, and the window its own procedure.
    second.reset();
    log.clear();
    EXPECT_EQ(AskLength(window.Get()), 4);
    EXPECT_EQ(log, "ca");
    first.reset();
    log.clear();
    EXPECT_EQ(AskLength(window.Get()), 4);
    EXPECT_EQ(log, "c");
    EXPECT_EQ(Window::FromHandle(window.Get()), third.get());

    third.reset();
    EXPECT_EQ(GetWindowLongPtrW(window.Get(), GWLP_WNDPROC), ownProcedure);
    EXPECT_EQ(Window::FromHandle(window.Get()), nullptr);
    EXPECT_EQ(AskLength(window.Get()), 4);
}

TEST(MessageHook, AnExceptionAnswersZeroAndTheWindowGoesOn) {
    const OwnedWindow window = NewWindow();
    ASSERT_TRUE(window);
    std::string log;
    Tagger below('a', log);
    std::optional<Tagger> thrower(std::in_place, 't', log, Tagger::Then::Throw);
    ASSERT_TRUE(below.Attach(window.Get()));
    ASSERT_TRUE(thrower->Attach(window.Get()));

    EXPECT_EQ(AskLength(window.Get()), 0);
    EXPECT_EQ(AskLength(window.Get()), 0);
    EXPECT_EQ(log, "tt");
    EXPECT_EQ(SendMessageW(window.Get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"seven..")), TRUE);
    thrower.reset();
    log.clear();
    EXPECT_EQ(AskLength(window.Get()), 7);
    EXPECT_EQ(log, "a");
}

// A hook that keeps WM_NCDESTROY from the ones below must not leave them holding the handle, which the system may give
// to the next window.
TEST(MessageHook, EveryHookLetsGoOfItsWindowAtItsEnd) {
    std::string log;
    std::optional<Tagger> below(std::in_place, 'a', log);
    Tagger keeper('k', log, Tagger::Then::Keep);
    OwnedWindow window = NewWindow();
    ASSERT_TRUE(window);
    const HWND handle = window.Get();
    ASSERT_TRUE(below->Attach(handle));
    ASSERT_TRUE(keeper.Attach(handle));

    window.Reset();
    EXPECT_EQ(below->Handle(), nullptr);
    EXPECT_EQ(keeper.Handle(), nullptr);
    EXPECT_EQ(Window::FromHandle(handle), nullptr);

    // A new window, hooked anew, is not disturbed by the old hooks' ends.
    const OwnedWindow next = NewWindow();
    ASSERT_TRUE(next);
    Tagger fresh('f', log);
    ASSERT_TRUE(fresh.Attach(next.Get()));
    below.reset();
    log.clear();
    EXPECT_EQ(AskLength(next.Get()), 4);
    EXPECT_EQ(log, "f");
    EXPECT_EQ(Window::FromHandle(next.Get()), &fresh);
}

}  // namespace
}  // namespace platform
