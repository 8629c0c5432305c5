// The headers of the net-snmp client library, in the order that they need. On Windows the library's headers expect
// WinSock's to come first; elsewhere they include the socket headers themselves.
#pragma once

#ifdef _WIN32
#include "platform/Windows.h"

#include <ws2tcpip.h>
#endif

#include <net-snmp/net-snmp-config.h>

#include <net-snmp/net-snmp-includes.h>
