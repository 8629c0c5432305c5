#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"

#include <cstdlib>

#include "Cmn/NetSDK/SocketSystem.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr char kApplicationName[] = "";

// No configuration files, no stored state and no signals.
constexpr int kStartupSwitches[] = {
    NETSNMP_DS_LIB_DONT_READ_CONFIGS,       NETSNMP_DS_LIB_ALARM_DONT_USE_SIG,      NETSNMP_DS_LIB_DONT_PERSIST_STATE,
    NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE,
};

SCriticalSection g_lock;
bool g_started = false;
bool g_holdsSocketSystem = false;

void SwitchOn(int librarySwitch) {
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, librarySwitch, 1);
}

// With no handler enabled the library falls back on standard error, so it is given one that discards.
void SwitchOffLogging() {
    snmp_disable_log();
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
}

// An empty text that the library may free.
char* LibraryEmptyText() {
    return static_cast<char*>(std::calloc(1, 1));
}

// The library's list owns the user and its texts.
void AddEmptyUser() {
    if (usmUser* const user = usm_create_user()) {
        user->name = LibraryEmptyText();
        user->secName = LibraryEmptyText();
        usm_add_user(user);
    }
}

}  // namespace

SCriticalSection& NetSnmpLibraryLock() {
    return g_lock;
}

bool EnsureNetSnmpInitialized() {
    if (g_started) {
        return true;
    }
    g_holdsSocketSystem = NetSDK::StartSocketSystem();
    for (const int librarySwitch : kStartupSwitches) {
        SwitchOn(librarySwitch);
    }
    SwitchOffLogging();
    init_snmp(kApplicationName);
    SwitchOn(NETSNMP_DS_LIB_QUICK_PRINT);
    AddEmptyUser();
    g_started = true;
    return true;
}

void ShutdownNetSnmp() {
    if (!g_started) {
        return;
    }
    snmp_close_sessions();
    snmp_shutdown(kApplicationName);
    if (g_holdsSocketSystem) {
        NetSDK::StopSocketSystem();
    }
    g_started = false;
}

}  // namespace QuorvelFramework::SNMPSDK2
