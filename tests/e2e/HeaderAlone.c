/* The header is all that a host in C includes: here one without UNICODE, in C99, with pedantic warnings as errors. */
#include <scoutwin.h>

typedef int HeaderCompilesAloneAsC;
