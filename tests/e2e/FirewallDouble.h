// A COM server for the Windows Firewall's four classes that keeps no state, and asks the test about every call.
#pragma once

#include <functional>
#include <string>

#include "platform/Windows.h"

namespace e2e {

struct FirewallDouble {
    // Gets a call as "object.method argument ...", and gives its result. To a question, S_OK is yes and all else no.
    std::function<HRESULT(const std::string& call)> answer;
    int openReferences = 0;
};

// The server's export of this name.
using GetFirewallDoubleFunction = FirewallDouble* (*)();

}  // namespace e2e
