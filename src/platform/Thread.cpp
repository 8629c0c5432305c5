#include "platform/Thread.h"

#include <memory>
#include <optional>

#include "platform/Module.h"

namespace platform {
namespace {

struct Launch {
    std::function<void()> body;
    Library module;
};

HMODULE RunBody(std::unique_ptr<Launch> launch) {
    try {
        launch->body();
    } catch (...) {
        OutputDebugStringW(L"Scoutwin: a worker thread ended with an exception\n");
    }
    return launch->module.Release();
}

// The last reference to the module can only be given back by a call that never returns into it.
DWORD WINAPI ThreadMain(void* argument) {
    const HMODULE module = RunBody(std::unique_ptr<Launch>(static_cast<Launch*>(argument)));
    FreeLibraryAndExitThread(module, 0);
}

// What is committed of a small stack when its thread starts, as a program's header usually asks: the rest comes as the
// thread goes deeper.
constexpr SIZE_T kSmallStackCommit = 4096;

using CreateUserThread = LONG(NTAPI*)(HANDLE process, void* security, BOOLEAN suspended, ULONG zeroBits,
                                      SIZE_T stackReserve, SIZE_T stackCommit, LPTHREAD_START_ROUTINE start,
                                      void* argument, HANDLE* thread, void* client);

// CreateThread takes either the reservation or the commit from its caller, and the other from the program's header.
// A host whose header commits as much as it reserves would so commit its whole stack, of tens of megabytes, in each
// small one, which then is as large. The system's own call takes both.
HANDLE StartWithSmallStack(SIZE_T stackReserve, void* launch) {
    static const auto createUserThread =
        FindExport<CreateUserThread>(GetModuleHandleW(L"ntdll.dll"), "RtlCreateUserThread");
    HANDLE thread = nullptr;
    if (createUserThread != nullptr && createUserThread(GetCurrentProcess(), nullptr, FALSE, 0, stackReserve,
                                                        kSmallStackCommit, ThreadMain, launch, &thread, nullptr) >= 0) {
        return thread;
    }
    // Without the flag the size would be what is committed at once, and the reservation would stay the host's.
    return CreateThread(nullptr, stackReserve, ThreadMain, launch, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
}

}  // namespace

Thread::Thread(std::function<void()> body) : Thread(std::move(body), 0) {}

Thread::Thread(std::function<void()> body, size_t stackReserve) {
    auto launch = std::make_unique<Launch>(Launch{std::move(body), ReferenceThisModule()});
    m_handle.Reset(stackReserve != 0 ? StartWithSmallStack(stackReserve, launch.get())
                                     : CreateThread(nullptr, 0, ThreadMain, launch.get(), 0, nullptr));
    if (m_handle) {
        static_cast<void>(launch.release());  // The thread owns it now.
    }
}

Thread& Thread::operator=(Thread&& other) noexcept {
    Join();
    m_handle = std::move(other.m_handle);
    return *this;
}

bool Thread::IsRunning() const {
    return m_handle && WaitForSingleObject(m_handle.Get(), 0) == WAIT_TIMEOUT;
}

void Thread::PumpMessagesWhileBusy() {
    std::optional<int> exitCode;
    while (IsRunning()) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A sent message, which the peek has served, may have joined the thread.
            if (const HANDLE handle = m_handle.Get()) {
                MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
            }
        } else if (message.message == WM_QUIT) {
            exitCode = static_cast<int>(message.wParam);
        } else {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    Join();
    if (exitCode) {
        PostQuitMessage(*exitCode);
    }
}

void Thread::JoinWithoutMessages() {
    if (const Handle thread = std::move(m_handle)) {
        WaitForSingleObject(thread.Get(), INFINITE);
    }
}

void Thread::Join() {
    // Taken out first, because a message served below may come back here.
    const Handle thread = std::move(m_handle);
    const HANDLE handle = thread.Get();
    while (thread && MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace platform
