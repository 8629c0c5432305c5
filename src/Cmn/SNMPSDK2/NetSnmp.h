// The headers of the net-snmp client library, in the order that they need.
#pragma once

#include "platform/Windows.h"

#include <ws2tcpip.h>

#include <net-snmp/net-snmp-config.h>

#include <net-snmp/net-snmp-includes.h>
