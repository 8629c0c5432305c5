// Firewall exceptions through the release DLL and COM, with a recording server registered for the firewall's classes.
#include <gmock/gmock.h>
#include <scoutwin.h>

#include <map>

#include "e2e/FirewallDouble.h"
#include "lab/Lab.h"
#include "platform/Com.h"
#include "platform/Module.h"
#include "platform/RegKey.h"

namespace e2e {
namespace {

using lab::Strings;
using testing::ElementsAre;
using testing::IsEmpty;

// By "object.method", or by ".method" for every object.
using Answers = std::map<std::string, HRESULT>;

constexpr wchar_t kProgram[] = LR"(C:\Apps\Host.exe)";
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kNoClass = REGDB_E_CLASSNOTREG;

// SetUp registers the recording server, Call runs one export against chosen answers, and Changes
// and AddedTo then read what m_calls holds of that last run.
class Firewall : public testing::Test {
protected:
    void SetUp() override {
        const auto server = platform::ModulePath(nullptr).replace_filename(L"firewall_double.dll");
        for (const std::wstring classId :
             {L"{E2B3C97F-6AE1-41AC-817A-F6F92166D7DD}", L"{304CE942-6E39-40D8-943A-B913C40C9CD4}",
              L"{2C5BC43E-3369-4C33-AB0C-BE9469677AF4}", L"{EC9846B3-2762-4A6B-A214-6ACB603462D2}"}) {
            const auto key = platform::RegKey::Create(HKEY_CLASSES_ROOT, L"CLSID\\" + classId + L"\\InprocServer32");
            ASSERT_TRUE(key);
            ASSERT_EQ(key->WriteText(L"", server), ERROR_SUCCESS);
            // "Both" lets COM create the objects directly in either kind of apartment, without
            // proxies in between. LeavesTheCallersApartmentAsItWas calls from both kinds.
            ASSERT_EQ(key->WriteText(L"ThreadingModel", L"Both"), ERROR_SUCCESS);
        }
        // Loading the same file that COM is going to load gives the same module, so the g_double
        // reached here is the one whose objects the library gets.
        m_server.Reset(LoadLibraryW(server.c_str()));
        ASSERT_TRUE(m_server);
        m_double = platform::FindExport<GetFirewallDoubleFunction>(m_server.Get(), "GetFirewallDouble")();
        m_double->answer = [this](const std::string& call) { return Answer(call); };
    }

    // Unless `answers` say otherwise, every call succeeds and the firewall has never heard of the program.
    HRESULT Call(decltype(&AddFirewallException) function, const wchar_t* path, const wchar_t* name,
                 Answers answers = {}) {
        m_answers = std::move(answers);
        // insert leaves existing keys alone, so a case that gives its own ".Item" keeps it.
        // Without these two defaults, Answer's S_OK would mean that the rule group is enabled and
        // the program is already listed.
        m_answers.insert({{".IsRuleGroupEnabled", kNotFound}, {".Item", kNotFound}});
        m_calls.clear();
        const HRESULT result = function(path, name);
        // Checked after every run, failures included, so an interface that isn't released on some
        // error path shows here.
        EXPECT_EQ(m_double->openReferences, 0);
        return result;
    }

    // The calls that change something.
    Strings Changes() const {
        Strings changes = m_calls;
        std::erase_if(changes, [](const std::string& call) {
            const std::string method = call.substr(call.find('.'));
            return !method.starts_with(".put_") && !method.starts_with(".Add") && !method.starts_with(".Remove");
        });
        return changes;
    }

    // The collections that were added to, or asked to be.
    std::string AddedTo() const {
        std::string names;
        for (const std::string& call : m_calls) {
            // A refused call counts as well, since Answer records before it decides. "rules.Add
            // rule" gives "rules".
            if (const size_t end = call.find(".Add "); end != std::string::npos) {
                names += (names.empty() ? "" : " ") + call.substr(0, end);
            }
        }
        return names;
    }

    Strings m_calls;

private:
    // The exact name wins over the one for every object. For "domain.Item 'C:\Apps\Host.exe'" it
    // looks up "domain.Item", then ".Item", and without either gives S_OK.
    HRESULT Answer(const std::string& call) {
        m_calls.push_back(call);
        const std::string method = call.substr(0, call.find(' '));
        const auto answer = m_answers.find(m_answers.contains(method) ? method : method.substr(method.find('.')));
        return answer != m_answers.end() ? answer->second : S_OK;
    }

    platform::Library m_server;
    FirewallDouble* m_double = nullptr;
    Answers m_answers;
};

TEST_F(Firewall, AddsOneInboundRuleForTheProgramInAllProfiles) {
    // 2147483647 stands for all profiles and -1 is VARIANT_TRUE. The program is set before the
    // rule is added, as a rule without one would hold for every program.
    EXPECT_EQ(Call(AddFirewallException, kProgram, L"Scan"), S_OK);
    EXPECT_THAT(Changes(), ElementsAre("rule.put_Name 'Scan'", "rule.put_Grouping 'Scan'",
                                       "rule.put_Description 'Scan'", "rule.put_Direction 1", "rule.put_Action 1",
                                       R"(rule.put_ApplicationName 'C:\Apps\Host.exe')", "rule.put_Profiles 2147483647",
                                       "rule.put_Enabled -1", "rules.Add rule"));

    EXPECT_EQ(Call(AddFirewallException, kProgram, L"Scan", {{".IsRuleGroupEnabled", S_OK}}), S_OK);
    // The question is the last call, so nothing follows once the group turns out to be enabled.
    EXPECT_EQ(m_calls.back(), "rulePolicy.IsRuleGroupEnabled 2147483647 'Scan'");
    EXPECT_THAT(Changes(), IsEmpty());
}

TEST_F(Firewall, NeverOpensForEveryProgram) {
    for (const wchar_t* path : {L"", static_cast<const wchar_t*>(nullptr)}) {
        EXPECT_EQ(Call(AddFirewallException, path, L"Scan"), E_INVALIDARG);
        EXPECT_THAT(Changes(), IsEmpty());
    }
}

TEST_F(Firewall, WithoutRulesTheProgramIsAuthorisedOrEnabled) {
    // No rules class sends the library to the profiles. The current and the standard one list the
    // program, but S_FALSE makes get_Enabled say no, so their entries are just enabled. The
    // domain's Item falls back to kNotFound, so a new entry is added there, named after the file
    // because no name is given.
    const Answers onlyDomainLacksIt = {
        {"rulePolicy.new", kNoClass}, {"current.Item", S_OK}, {"standard.Item", S_OK}, {"entry.get_Enabled", S_FALSE}};
    EXPECT_EQ(Call(AddFirewallException, kProgram, nullptr, onlyDomainLacksIt), S_OK);
    EXPECT_THAT(Changes(), ElementsAre("entry.put_Enabled -1", R"(entry.put_ProcessImageFileName 'C:\Apps\Host.exe')",
                                       "entry.put_Name 'Host.exe'", "domain.Add entry", "entry.put_Enabled -1"));

    EXPECT_EQ(Call(AddFirewallException, kProgram, L"Scan", {{"rulePolicy.new", kNoClass}}), S_OK);
    EXPECT_THAT(Changes(), testing::Contains("entry.put_Name 'Scan'"));

    EXPECT_EQ(Call(AddFirewallException, kProgram, L"Scan", {{"rulePolicy.new", kNoClass}, {".Item", S_OK}}), S_OK);
    EXPECT_THAT(Changes(), IsEmpty());
}

TEST_F(Firewall, AFailureLeadsToTheProfilesAndIsReported) {
    // Refused rules lead on to the profiles, yet the refusal stays the result even when every
    // profile then succeeds; a later failure replaces it. Without the rules class, one profile
    // that works is enough for S_OK. A failing description or a missing manager class doesn't
    // matter while the rule itself gets added.
    const struct {
        Answers answers;
        HRESULT result;
        const char* addedTo;
    } cases[] = {
        {{{"rules.Add", E_ACCESSDENIED}}, E_ACCESSDENIED, "rules current domain standard"},
        {{{"rules.Add", E_ACCESSDENIED}, {"domain.Add", E_ABORT}}, E_ABORT, "rules current domain standard"},
        {{{"rule.put_ApplicationName", E_ABORT}}, E_ABORT, "current domain standard"},
        {{{"rule.new", E_ABORT}}, E_ABORT, "current domain standard"},
        {{{"rule.put_Description", E_ABORT}}, S_OK, "rules"},
        {{{"manager.new", kNoClass}}, S_OK, "rules"},
        {{{"rulePolicy.new", kNoClass}, {".GetProfileByType", E_ABORT}}, S_OK, "current"},
        {{{"rulePolicy.new", kNoClass}, {"current.get_AuthorizedApplications", E_ABORT}}, S_OK, "domain standard"},
        // Nothing was added.
        {{{".new", kNoClass}}, kNoClass, ""},
        {{{"rulePolicy.new", kNoClass}, {".get_CurrentProfile", E_ABORT}}, E_ABORT, ""},
        {{{"rulePolicy.new", kNoClass}, {"entry.put_Name", E_ABORT}}, E_ABORT, ""},
        {{{"rulePolicy.new", kNoClass}, {".Item", S_OK}, {".get_Enabled", S_FALSE}, {".put_Enabled", E_ABORT}},
         E_ABORT,
         ""},
    };
    for (const auto& [answers, result, addedTo] : cases) {
        SCOPED_TRACE(testing::PrintToString(answers));
        EXPECT_EQ(Call(AddFirewallException, kProgram, L"Scan", answers), result);
        EXPECT_EQ(AddedTo(), addedTo);
    }
}

TEST_F(Firewall, RemovalTriesEverythingAndGivesTheLastFailure) {
    const std::pair<Answers, HRESULT> cases[] = {
        {{}, S_OK},
        {{{"rules.Remove", E_ACCESSDENIED}}, E_ACCESSDENIED},
        {{{"rules.Remove", E_ACCESSDENIED}, {"domain.Remove", E_ABORT}}, E_ABORT},
    };
    for (const auto& [answers, result] : cases) {
        EXPECT_EQ(Call(RemoveFirewallException, L"Host.exe", L"Scan", answers), result);
        EXPECT_THAT(Changes(), ElementsAre("rules.Remove 'Scan'", "current.Remove 'Host.exe'",
                                           "domain.Remove 'Host.exe'", "standard.Remove 'Host.exe'"));
    }
    // Without a path there is no name to remove from the profiles, so only the rule goes.
    EXPECT_EQ(Call(RemoveFirewallException, nullptr, L"Scan"), S_OK);
    EXPECT_THAT(Changes(), ElementsAre("rules.Remove 'Scan'"));
}

TEST_F(Firewall, LeavesTheCallersApartmentAsItWas) {
    for (const COINIT model : {COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
        ASSERT_EQ(CoInitializeEx(nullptr, model), S_OK);
        EXPECT_EQ(Call(AddFirewallException, kProgram, L"Scan"), S_OK);
        EXPECT_EQ(AddedTo(), "rules");
        // S_FALSE means that the thread is still initialised with this same model. S_OK would mean
        // that the library undid the caller's initialisation, and an error that it changed the
        // model. Both successful calls are then balanced, so that the next round starts afresh.
        EXPECT_EQ(CoInitializeEx(nullptr, model), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    }
}

}  // namespace
}  // namespace e2e
