// The calls that hosts make most, in turn, as several threads and processes of a host make them at once.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct CallTarget {
    std::wstring address;  // A printer that answers SNMP and http
    std::wstring mac;      // Its MAC address, as twelve digits
    std::wstring appName;  // The application whose saved list the calls share
};

// The kinds of call, each an export that hosts call often.
extern const int kMixedCallKinds;

// Makes `count` calls, the first of them the kind numbered `first`. Gives a line for each call whose result was not
// what it should have been.
std::vector<std::string> MakeMixedCalls(const CallTarget& target, int first, int count);

}  // namespace e2e
