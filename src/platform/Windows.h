// The Windows headers in the one order that works: WinSock 2 must come before windows.h.
#pragma once

#include <winsock2.h>

#include <windows.h>
