#include "app/FirewallExceptionManager.h"

#include <new>

namespace app {
namespace {

using platform::Bstr;
using platform::ComPtr;

// Null would mean "every program" to the firewall.
Bstr ComText(std::wstring_view text) {
    Bstr copy(text);
    if (!copy) {
        throw std::bad_alloc();
    }
    return copy;
}

std::wstring_view FileName(std::wstring_view path) {
    const size_t separator = path.rfind(L'\\');
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

FirewallExceptionManager::FirewallExceptionManager() {
    Initialize();
}

HRESULT FirewallExceptionManager::AddException(std::wstring_view path, std::wstring_view name) {
    // A rule without a program would let traffic in to all of them.
    if (path.empty()) {
        return E_INVALIDARG;
    }
    const Bstr program = ComText(path);
    if (AddFirewallRule(program.Get(), ComText(name).Get())) {
        return m_result;
    }
    const Bstr displayName = ComText(name.empty() ? FileName(path) : name);
    bool added = false;
    for (const ComPtr<INetFwProfile>& profile : m_profiles) {
        if (profile && AddAuthorizedApplication(*profile.Get(), program.Get(), displayName.Get())) {
            added = true;
        }
    }
    return added || FAILED(m_result) ? m_result : m_lastFailure;
}

HRESULT FirewallExceptionManager::RemoveException(std::wstring_view path, std::wstring_view name) {
    RemoveFirewallRule(ComText(name).Get());
    for (const ComPtr<INetFwProfile>& profile : m_profiles) {
        if (profile && !path.empty()) {
            RemoveAuthorizedApplication(*profile.Get(), ComText(path).Get());
        }
    }
    return m_result;
}

void FirewallExceptionManager::Initialize() {
    if (!Attempt(m_apartment.Result())) {
        return;
    }
    Attempt(m_rulePolicy.Create(__uuidof(NetFwPolicy2)));

    auto& [current, domain, standard] = m_profiles;
    ComPtr<INetFwMgr> manager;
    ComPtr<INetFwPolicy> policy;
    if (Attempt(manager.Create(__uuidof(NetFwMgr))) && manager && Attempt(manager->get_LocalPolicy(policy.Put())) &&
        policy && Attempt(policy->get_CurrentProfile(current.Put())) && current) {
        Attempt(policy->GetProfileByType(NET_FW_PROFILE_DOMAIN, domain.Put()));
        Attempt(policy->GetProfileByType(NET_FW_PROFILE_STANDARD, standard.Put()));
    }
}

bool FirewallExceptionManager::AddFirewallRule(BSTR path, BSTR name) {
    if (!m_rulePolicy) {
        return false;
    }
    // The rule is its own group, which is how it is recognised next time. An unknown group is an error here.
    VARIANT_BOOL enabled = VARIANT_FALSE;
    m_rulePolicy->IsRuleGroupEnabled(NET_FW_PROFILE2_ALL, name, &enabled);
    if (enabled != VARIANT_FALSE) {
        return true;
    }

    ComPtr<INetFwRules> rules;
    ComPtr<INetFwRule> rule;
    if (!Require(m_rulePolicy->get_Rules(rules.Put())) || !rules || !Require(rule.Create(__uuidof(NetFwRule))) ||
        !Require(rule->put_Name(name))) {
        return false;
    }
    rule->put_Grouping(name);
    rule->put_Description(name);
    rule->put_Direction(NET_FW_RULE_DIR_IN);
    if (!Require(rule->put_Action(NET_FW_ACTION_ALLOW)) || !Require(rule->put_ApplicationName(path)) ||
        !Require(rule->put_Profiles(NET_FW_PROFILE2_ALL))) {
        return false;
    }
    rule->put_Enabled(VARIANT_TRUE);
    return Require(rules->Add(rule.Get()));
}

bool FirewallExceptionManager::AddAuthorizedApplication(INetFwProfile& profile, BSTR path, BSTR name) {
    ComPtr<INetFwAuthorizedApplications> applications;
    if (!Attempt(profile.get_AuthorizedApplications(applications.Put())) || !applications) {
        return false;
    }
    ComPtr<INetFwAuthorizedApplication> entry;
    if (SUCCEEDED(applications->Item(path, entry.Put())) && entry) {
        return EnableAuthorizedApplication(*entry.Get());
    }
    return Attempt(entry.Create(__uuidof(NetFwAuthorizedApplication))) &&
           Attempt(entry->put_ProcessImageFileName(path)) && Attempt(entry->put_Name(name)) &&
           Require(applications->Add(entry.Get()));
}

bool FirewallExceptionManager::EnableAuthorizedApplication(INetFwAuthorizedApplication& entry) {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    entry.get_Enabled(&enabled);
    if (enabled != VARIANT_FALSE) {
        return true;
    }
    const HRESULT result = entry.put_Enabled(VARIANT_TRUE);
    return Attempt(result) && result == S_OK;
}

void FirewallExceptionManager::RemoveFirewallRule(BSTR name) {
    ComPtr<INetFwRules> rules;
    if (m_rulePolicy && Require(m_rulePolicy->get_Rules(rules.Put())) && rules) {
        Require(rules->Remove(name));
    }
}

void FirewallExceptionManager::RemoveAuthorizedApplication(INetFwProfile& profile, BSTR path) {
    ComPtr<INetFwAuthorizedApplications> applications;
    if (Require(profile.get_AuthorizedApplications(applications.Put())) && applications) {
        Require(applications->Remove(path));
    }
}

bool FirewallExceptionManager::Require(HRESULT result) {
    if (FAILED(result)) {
        m_result = result;
    }
    return SUCCEEDED(result);
}

bool FirewallExceptionManager::Attempt(HRESULT result) {
    if (FAILED(result)) {
        m_lastFailure = result;
    }
    return SUCCEEDED(result);
}

}  // namespace app
