// Drives the asynchronous requests of a group of sessions on the calling thread, with one select for all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Cmn/Common/SNoncopyable.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPSession;

namespace Inner {
class SSNMPReactorImpl;
}

class SSNMPReactor : SNoncopyable {
public:
    SSNMPReactor();
    ~SSNMPReactor();

    // What one fd_set holds.
    static constexpr std::size_t getMaxSessions() { return 64; }

    // A full reactor ignores the session. It owns none: remove a session before it is destroyed, or run no more.
    // Callbacks may add and remove sessions.
    void addSession(SSNMPSession& session);
    bool removeSession(SSNMPSession& session);
    std::size_t getSessionCount() const;

    // Serves answers and time-outs. True when the time is up; false as soon as no request is outstanding.
    // What a callback throws comes out here.
    bool run(std::uint32_t timeoutMs);

private:
    std::unique_ptr<Inner::SSNMPReactorImpl> m_impl;
};

}  // namespace QuorvelFramework::SNMPSDK2
