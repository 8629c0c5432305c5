// Counted start-up of what the framework stands on: the crypto layer, sockets, the SNMP and HTTP libraries and the SMB
// client. Any thread may call it, and sees the framework wholly started or not at all.
#pragma once

#include <span>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SNoncopyable.h"

namespace QuorvelFramework {

// One thing that the framework starts and stops.
struct SStartupPiece {
    bool (*start)();
    void (*stop)();
    const wchar_t* failureMessage;
    SLogLevel failureLevel = SLogLevel::Trace;
};

class SInit {
public:
    // Takes a reference; the first one starts the framework. After a failure nothing is started and none is held.
    static bool Initialize();

    // Gives a reference back; the last one stops the framework. Without a reference it does nothing.
    static void Uninitialize();

    // Starts the pieces in order. When one fails, those before it are stopped again.
    static bool DoInitialize(std::span<const SStartupPiece> pieces);

    // Stops the pieces in reverse order.
    static void DoUninitialize(std::span<const SStartupPiece> pieces);
};

// Holds one reference from a successful `initialize` until it is destroyed.
class SInitGuard : SNoncopyable {
public:
    SInitGuard() = default;
    ~SInitGuard() {
        if (m_initialized) {
            SInit::Uninitialize();
        }
    }

    bool initialize() {
        m_initialized = m_initialized || SInit::Initialize();
        return m_initialized;
    }

private:
    bool m_initialized = false;
};

}  // namespace QuorvelFramework
