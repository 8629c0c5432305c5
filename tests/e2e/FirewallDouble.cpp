// The objects are built on the interfaces' C tables, so that only the methods in use need to be written. A call of any
// other one crashes the test.
#define CINTERFACE

#include "e2e/FirewallDouble.h"

#include <netfw.h>

#include <algorithm>

namespace {

// Shared by all objects in this DLL. The test has to set `answer` before the first call that asks
// it, since calling an empty std::function throws.
e2e::FirewallDouble g_double;

// A COM interface pointer points to a structure that starts with the pointer to its table of
// functions, so `table` must stay the first member. The name behind it is what Text gives for the
// object.
struct Object {
    const void* table;
    const char* name;
};

// A string literal can't be a template argument itself, so this copies its characters, with the
// terminating zero, into a value that can. Call<"put_Name"> and Call<"Add"> thus become separate
// functions that know their names.
template <size_t size>
struct MethodName {
    constexpr MethodName(const char (&name)[size]) { std::copy_n(name, size, text); }
    char text[size];
};

std::string Text(LONG number) {
    return std::to_string(number);
}

// A null BSTR has length 0 and gives ''. Each wide character is narrowed to one char, which keeps
// plain ASCII as it is.
std::string Text(BSTR text) {
    return '\'' + std::string(text, text + SysStringLen(text)) + '\'';
}

template <typename Interface>
std::string Text(Interface* object) {
    return reinterpret_cast<Object*>(object)->name;
}

// Fits a table slot whose arguments Text can take, as their types are deduced from the slot. Joins
// them in order: put_Direction with 1 on the rule asks "rule.put_Direction 1", and VARIANT_TRUE
// arrives as -1.
template <MethodName method, typename Self, typename... Arguments>
HRESULT WINAPI Call(Self* self, Arguments... arguments) {
    return g_double.answer(((Text(self) + '.' + method.text) + ... + (' ' + Text(arguments))));
}

// Counts a reference for an object given out, which the client must give back through Release, and
// sets a null pointer on failure.
template <typename Interface>
HRESULT HandOut(HRESULT result, Object& object, Interface** out) {
    *out = SUCCEEDED(result) ? reinterpret_cast<Interface*>(&object) : nullptr;
    g_double.openReferences += SUCCEEDED(result) ? 1 : 0;
    return result;
}

// S_FALSE is a success code too, so a test with SUCCEEDED would turn a no into a yes.
HRESULT Tell(HRESULT result, VARIANT_BOOL* out) {
    *out = result == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

template <MethodName method, Object& object, typename Self, typename Interface>
HRESULT WINAPI Get(Self* self, Interface** out) {
    return HandOut(Call<method>(self), object, out);
}

// Nobody asks these objects for another interface than their own.
template <typename Self>
HRESULT WINAPI QueryInterface(Self* self, REFIID /*interfaceId*/, void** out) {
    return HandOut(S_OK, *reinterpret_cast<Object*>(self), out);
}

// The objects are static and never deleted, so the result is a constant and just the sum over all
// objects is kept.
template <int change, typename Self>
ULONG WINAPI Count(Self* /*self*/) {
    g_double.openReferences += change;
    return 1;
}

template <typename Table>
constexpr Table WithUnknown(Table table) {
    table.QueryInterface = QueryInterface;
    table.AddRef = Count<1>;
    table.Release = Count<-1>;
    return table;
}

constexpr auto kRule = WithUnknown<INetFwRuleVtbl>({
    .put_Name = Call<"put_Name">,
    .put_Description = Call<"put_Description">,
    .put_ApplicationName = Call<"put_ApplicationName">,
    .put_Direction = Call<"put_Direction">,
    .put_Enabled = Call<"put_Enabled">,
    .put_Grouping = Call<"put_Grouping">,
    .put_Profiles = Call<"put_Profiles">,
    .put_Action = Call<"put_Action">,
});
Object g_rule{&kRule, "rule"};

constexpr auto kRules = WithUnknown<INetFwRulesVtbl>({.Add = Call<"Add">, .Remove = Call<"Remove">});
Object g_rules{&kRules, "rules"};

HRESULT WINAPI IsRuleGroupEnabled(INetFwPolicy2* self, LONG profiles, BSTR group, VARIANT_BOOL* out) {
    return Tell(Call<"IsRuleGroupEnabled">(self, profiles, group), out);
}

constexpr auto kRulePolicy =
    WithUnknown<INetFwPolicy2Vtbl>({.get_Rules = Get<"get_Rules", g_rules>, .IsRuleGroupEnabled = IsRuleGroupEnabled});
Object g_rulePolicy{&kRulePolicy, "rulePolicy"};

HRESULT WINAPI GetEnabled(INetFwAuthorizedApplication* self, VARIANT_BOOL* out) {
    return Tell(Call<"get_Enabled">(self), out);
}

constexpr auto kEntry = WithUnknown<INetFwAuthorizedApplicationVtbl>({
    .put_Name = Call<"put_Name">,
    .put_ProcessImageFileName = Call<"put_ProcessImageFileName">,
    .get_Enabled = GetEnabled,
    .put_Enabled = Call<"put_Enabled">,
});
Object g_entry{&kEntry, "entry"};

HRESULT WINAPI Item(INetFwAuthorizedApplications* self, BSTR path, INetFwAuthorizedApplication** out) {
    return HandOut(Call<"Item">(self, path), g_entry, out);
}

constexpr auto kApplications =
    WithUnknown<INetFwAuthorizedApplicationsVtbl>({.Add = Call<"Add">, .Remove = Call<"Remove">, .Item = Item});

// A profile's applications go by the profile's name.
struct Profile {
    // Must come first, as GetApplications casts the interface pointer back to the whole Profile.
    Object profile;
    Object applications{&kApplications, profile.name};
};

HRESULT WINAPI GetApplications(INetFwProfile* self, INetFwAuthorizedApplications** out) {
    return HandOut(Call<"get_AuthorizedApplications">(self), reinterpret_cast<Profile*>(self)->applications, out);
}

constexpr auto kProfile = WithUnknown<INetFwProfileVtbl>({.get_AuthorizedApplications = GetApplications});
Profile g_current{{&kProfile, "current"}};
// Indexed by NET_FW_PROFILE_TYPE, where domain is 0 and standard is 1.
Profile g_profilesByType[] = {{{&kProfile, "domain"}}, {{&kProfile, "standard"}}};

HRESULT WINAPI GetCurrentProfile(INetFwPolicy* self, INetFwProfile** out) {
    return HandOut(Call<"get_CurrentProfile">(self), g_current.profile, out);
}

HRESULT WINAPI GetProfileByType(INetFwPolicy* self, NET_FW_PROFILE_TYPE type, INetFwProfile** out) {
    return HandOut(Call<"GetProfileByType">(self, type), g_profilesByType[type].profile, out);
}

constexpr auto kPolicy =
    WithUnknown<INetFwPolicyVtbl>({.get_CurrentProfile = GetCurrentProfile, .GetProfileByType = GetProfileByType});
Object g_policy{&kPolicy, "policy"};

constexpr auto kManager = WithUnknown<INetFwMgrVtbl>({.get_LocalPolicy = Get<"get_LocalPolicy", g_policy>});
Object g_manager{&kManager, "manager"};

struct Factory {
    Object factory;
    DWORD classIdStart;
    Object* product;
};

HRESULT WINAPI CreateInstance(IClassFactory* self, IUnknown* /*outer*/, REFIID /*interfaceId*/, void** out) {
    Object& product = *reinterpret_cast<Factory*>(self)->product;
    // The call is named after the product, as in "rule.new", because the factories have no name to
    // print.
    return HandOut(Call<"new">(&product), product, out);
}

constexpr auto kFactory = WithUnknown<IClassFactoryVtbl>({.CreateInstance = CreateInstance});
Factory g_factories[] = {
    {{&kFactory}, 0xE2B3C97F, &g_rulePolicy},
    {{&kFactory}, 0x304CE942, &g_manager},
    {{&kFactory}, 0x2C5BC43E, &g_rule},
    {{&kFactory}, 0xEC9846B3, &g_entry},
};

}  // namespace

// The first 32 bits are enough to tell the four classes apart. The factory is handed out without
// asking the test, but its reference counts.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID /*interfaceId*/, void** out) {
    for (Factory& factory : g_factories) {
        if (factory.classIdStart == classId.Data1) {
            return HandOut(S_OK, factory.factory, out);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" e2e::FirewallDouble* GetFirewallDouble() {
    return &g_double;
}
