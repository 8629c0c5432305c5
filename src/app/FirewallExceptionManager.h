// Lets inbound traffic through the Windows Firewall to one program: by a rule where the system has rules, and
// otherwise as an authorised application of the firewall's profiles.
#pragma once

#include <array>
#include <string_view>

#include "platform/Com.h"

#include <netfw.h>

namespace app {

// Serves one operation on one thread, which it keeps in a COM apartment.
class FirewallExceptionManager {
public:
    FirewallExceptionManager();

    // Both give the last failure of a step that counts, even when later steps succeeded. When nothing at all was
    // added, every failure counts. They throw std::bad_alloc.
    HRESULT AddException(std::wstring_view path, std::wstring_view name);
    HRESULT RemoveException(std::wstring_view path, std::wstring_view name);

private:
    void Initialize();

    bool AddFirewallRule(BSTR path, BSTR name);
    bool AddAuthorizedApplication(INetFwProfile& profile, BSTR path, BSTR name);
    bool EnableAuthorizedApplication(INetFwAuthorizedApplication& entry);
    void RemoveFirewallRule(BSTR name);
    void RemoveAuthorizedApplication(INetFwProfile& profile, BSTR path);

    // Both tell whether a step succeeded, and keep its failure: Require for the result, Attempt in reserve.
    bool Require(HRESULT result);
    bool Attempt(HRESULT result);

    platform::ComApartment m_apartment;
    platform::ComPtr<INetFwPolicy2> m_rulePolicy;
    std::array<platform::ComPtr<INetFwProfile>, 3> m_profiles;  // Current, domain and standard; any may be missing.
    HRESULT m_result = S_OK;
    HRESULT m_lastFailure = E_FAIL;
};

}  // namespace app
