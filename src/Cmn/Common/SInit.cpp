#include "Cmn/Common/SInit.h"

#include "platform/Windows.h"

#include <curl/curl.h>

#include "Cmn/Common/SCriticalSection.h"
#include "Cmn/CrALSDK/Inner/SCrALSessionInstance.h"
#include "Cmn/NetSDK/SSocket.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "smbport/netsmb/SmbPort.h"

namespace QuorvelFramework {
namespace {

bool StartNothing() {
    return true;
}

void StopNothing() {}

bool StartSnmp() {
    const SCriticalSectionLock lock(SNMPSDK2::NetSnmpLibraryLock());
    return SNMPSDK2::EnsureNetSnmpInitialized();
}

void StopSnmp() {
    const SCriticalSectionLock lock(SNMPSDK2::NetSnmpLibraryLock());
    SNMPSDK2::ShutdownNetSnmp();
}

bool StartHttp() {
    return curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
}

bool StartSmb() {
    return smb::smbport_init() == 0;
}

// In the order of starting.
constexpr SStartupPiece kPieces[] = {
    {CrALSDK::Inner::StartCrAL, CrALSDK::Inner::StopCrAL, L"SInit::DoInitialize: unable to initialize CrAL system",
     SLogLevel::Error},
    {StartNothing, StopNothing, L"[ERROR] SInit::DoInitialize: unable to initialize XML system"},
    {NetSDK::StartSocketSystem, NetSDK::StopSocketSystem,
     L"[ERROR] SInit::DoInitialize: unable to initialize socket system"},
    {StartSnmp, StopSnmp, L"[ERROR] SInit::DoInitialize: unable to initialize SNMP2"},
    {StartNothing, StopNothing, L"[ERROR] SInit::DoInitialize: unable to initialize usb"},
    {StartHttp, curl_global_cleanup, L"[ERROR] SInit::DoInitialize: unable to initialize http"},
    {StartSmb, smb::smbport_cleanup, L"[ERROR] SInit::DoInitialize: unable to initialize smb"},
};

// Held through a whole start or stop, so it also serialises the libraries' global set-up.
SCriticalSection g_lock;
unsigned g_references = 0;

}  // namespace

bool SInit::Initialize() {
    const SCriticalSectionLock lock(g_lock);
    if (g_references == 0 && !DoInitialize(kPieces)) {
        return false;
    }
    ++g_references;
    return true;
}

void SInit::Uninitialize() {
    const SCriticalSectionLock lock(g_lock);
    if (g_references > 0 && --g_references == 0) {
        DoUninitialize(kPieces);
    }
}

bool SInit::DoInitialize(std::span<const SStartupPiece> pieces) {
    for (std::size_t started = 0; started < pieces.size(); ++started) {
        const SStartupPiece& piece = pieces[started];
        if (!piece.start()) {
            kCommonLog.log(piece.failureLevel, piece.failureMessage);
            DoUninitialize(pieces.first(started));
            return false;
        }
    }
    return true;
}

void SInit::DoUninitialize(std::span<const SStartupPiece> pieces) {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        piece->stop();
    }
}

}  // namespace QuorvelFramework
