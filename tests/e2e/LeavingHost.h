/* The exit codes of LeavingHost.c. None is 0, which a program that crashes can also leave with. */
#pragma once

enum { kHostLeftWell = 40, kHostFoundNothing, kHostLostTheCodeOfARunningThread };
