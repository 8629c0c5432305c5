// The header is all that a host in C++ includes: here one in C++11, with pedantic warnings as errors.
#include <scoutwin.h>

using HeaderCompilesAloneAsCpp = int;
