// The four exports that show the search dialog, and a host in C that takes part through an event sink.
#include <gmock/gmock.h>

#include <cwchar>

#include "dialog/DialogFixture.h"
#include "lab/Printer.h"
#include "platform/Handle.h"

extern "C" {
HostEventSink* DialogSinkInC(void);
int DialogSinkInitCalls(void);
const wchar_t* DialogSinkEvents(void);
}

namespace dialog {
namespace {

using e2e::Block;
using lab::Printer;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kNoResult = 77;
constexpr wchar_t kOptions[] = L"<option><dialogmode>1</dialogmode><appname>Exports</appname></option>";

// What a call gave back: its code, the dialog's result and the document's text, wherever the export puts it.
struct Outcome {
    int code = -1;
    int dialogResult = kNoResult;
    std::wstring document;
};

using Export = std::function<Outcome(const wchar_t* options)>;

Outcome Into(Block& block, int code, int dialogResult) {
    return {code, dialogResult, block.Text()};
}

const std::pair<const char*, Export> kExports[] = {
    {"GetDeviceList",
     [](const wchar_t* options) {
         Block list;
         int result = kNoResult;
         const int code = GetDeviceList(nullptr, 1033, nullptr, options, &result, list.Variable(), nullptr);
         return Into(list, code, result);
     }},
    {"GetDeviceList2",
     [](const wchar_t* options) {
         Block list;
         int result = kNoResult;
         const int code = GetDeviceList2(nullptr, 1033, options, &result, list.Variable(), nullptr);
         return Into(list, code, result);
     }},
    {"GetDeviceList_LCode",
     [](const wchar_t* options) {
         Block list;
         int result = kNoResult;
         const int code = GetDeviceList_LCode(nullptr, "EN", options, &result, list.Variable(), nullptr);
         return Into(list, code, result);
     }},
    {"GetDeviceList3",
     [](const wchar_t* options) {
         std::vector<wchar_t> buffer(20000, L'\0');
         int result = kNoResult;
         const int code = GetDeviceList3(nullptr, nullptr, 1033, nullptr, options, &result, buffer.data(),
                                         static_cast<int>(buffer.size()), nullptr);
         return Outcome{code, result, buffer.data()};
     }},
};

// Runs an export on the dialog's own thread.
class Call {
public:
    Call(const Export& call, const wchar_t* options)
        : m_run([this, call, options] {
              m_outcome = call(options);
              return 0;
          }) {}

    Outcome Result() {
        m_run.Result();
        return m_outcome;
    }

private:
    Outcome m_outcome;
    driver::ModalRun m_run;
};

TEST(DeviceListExports, EachShowsTheDialogAndHandsBackTheTickedPrinter) {
    const Printer printer({.host = 10, .model = "X7", .hasIPv6 = false});
    for (const auto& [name, call] : kExports) {
        SCOPED_TRACE(name);
        Call run(call, kOptions);
        const SearchDialog dialog;
        ASSERT_EQ(dialog.RowCount(), 1);
        dialog.ClickRow(0);
        dialog.Click(IDC_ADD);
        const Outcome outcome = run.Result();
        EXPECT_EQ(outcome.code, SCOUTWIN_OK);
        EXPECT_EQ(outcome.dialogResult, IDOK);
        EXPECT_THAT(e2e::ParseDocument(outcome.document).Each("device", "ipaddress"), ElementsAre("198.18.0.10"));
    }
}

TEST(DeviceListExports, AHostWithoutAVariableGetsNoDocument) {
    const Printer printer({.host = 10, .hasIPv6 = false});
    int result = kNoResult;
    driver::ModalRun run([&] { return GetDeviceList(nullptr, 1033, nullptr, kOptions, &result, nullptr, nullptr); });
    const SearchDialog dialog;
    dialog.ClickRow(0);
    dialog.Click(IDC_ADD);
    EXPECT_EQ(run.Result(), SCOUTWIN_OK);
    EXPECT_EQ(result, IDOK);
}

TEST(DeviceListExports, WhileAnotherHoldsTheApplicationsMutexNoneShowsADialogOrWritesAnything) {
    // Another thread of the host, or another program, has a dialog of the same application open.
    const platform::Handle held(CreateMutexW(nullptr, TRUE, L"Busy_NARV"));
    ASSERT_TRUE(held);
    for (const auto& [name, call] : kExports) {
        SCOPED_TRACE(name);
        Call run(call, L"<option><dialogmode>1</dialogmode><appname>Busy</appname></option>");
        const Outcome outcome = run.Result();
        EXPECT_EQ(outcome.code, SCOUTWIN_OK);
        EXPECT_EQ(outcome.dialogResult, kNoResult);
        EXPECT_EQ(outcome.document, L"");
    }
    // Another application's dialog opens meanwhile.
    Call other(kExports[0].second, L"<option><dialogmode>1</dialogmode><appname>Other</appname></option>");
    const SearchDialog dialog;
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(other.Result().dialogResult, IDCANCEL);
}

TEST(DeviceListExports, AnApplicationInASubfolderHasItsDialogAndItsTurn) {
    // Its saved list is in a subfolder, and the system would refuse a mutex with the application's name as it is.
    constexpr wchar_t kInFolder[] = L"<option><dialogmode>1</dialogmode><appname>Suite\\Printer</appname></option>";
    Call first(kExports[0].second, kInFolder);
    const SearchDialog dialog;
    for (const auto& [name, call] : kExports) {
        SCOPED_TRACE(name);
        Call second(call, kInFolder);
        const Outcome outcome = second.Result();
        EXPECT_EQ(outcome.code, SCOUTWIN_OK);
        EXPECT_EQ(outcome.dialogResult, kNoResult);
    }
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(first.Result().dialogResult, IDCANCEL);
}

TEST(DeviceListExports, AMutexThatTheSystemRefusesIsAnErrorAndNoTurnOfAnother) {
    // Whatever took the name first, the application's mutex can't be made.
    const platform::Handle squatter(CreateEventW(nullptr, TRUE, FALSE, L"Squatted_NARV"));
    ASSERT_TRUE(squatter);
    for (const auto& [name, call] : kExports) {
        SCOPED_TRACE(name);
        Call run(call, L"<option><dialogmode>1</dialogmode><appname>Squatted</appname></option>");
        const Outcome outcome = run.Result();
        EXPECT_EQ(outcome.code, ERROR_INVALID_HANDLE);
        EXPECT_EQ(outcome.dialogResult, kNoResult);
        EXPECT_EQ(outcome.document, L"");
    }
}

// The close callback's answer and count, for GetDeviceList3.
int g_closeCalls = 0;
int g_lastCount = -1;

bool __cdecl RefuseOnce(int deviceCount) {
    g_lastCount = deviceCount;
    return ++g_closeCalls > 1;
}

// Shows the dialog of GetDeviceList3 with a buffer of that length, ticks both printers and asks twice to add them.
std::pair<int, std::wstring> ChooseBothInto(int length) {
    std::wstring buffer(length, L'*');
    int result = kNoResult;
    driver::ModalRun run([&] {
        return GetDeviceList3(RefuseOnce, nullptr, 1033, nullptr, kOptions, &result, buffer.data(), length, nullptr);
    });
    const SearchDialog dialog;
    dialog.ClickRow(0);
    dialog.ClickRow(1);
    g_closeCalls = 0;
    dialog.Click(IDC_ADD);
    // The host said no, and the dialog stays open.
    EXPECT_EQ(g_closeCalls, 1);
    EXPECT_EQ(g_lastCount, 2);
    EXPECT_FALSE(run.HasEnded());
    dialog.Click(IDC_ADD);
    const int code = run.Result();
    EXPECT_EQ(result, IDOK);
    return {code, buffer};
}

// The text of each device element of a document.
std::vector<std::wstring> Devices(const std::wstring& document) {
    std::vector<std::wstring> devices;
    for (size_t start = document.find(L"<device>"); start != std::wstring::npos;
         start = document.find(L"<device>", start + 1)) {
        devices.push_back(document.substr(start, document.find(L"</device>", start) - start));
    }
    return devices;
}

TEST(DeviceListExports, TheThirdAsksTheHostBeforeClosingAndNeedsRoomForTheWholeDocument) {
    const auto printers = Printer::StartAll({{.host = 10, .hasIPv6 = false}, {.host = 11, .hasIPv6 = false}});
    const auto [code, roomy] = ChooseBothInto(20000);
    EXPECT_EQ(code, SCOUTWIN_OK);
    const std::wstring document = roomy.c_str();
    EXPECT_THAT(e2e::ParseDocument(document).Each("device", "ipaddress"),
                testing::UnorderedElementsAre("198.18.0.10", "198.18.0.11"));

    const int length = static_cast<int>(document.size());
    EXPECT_EQ(ChooseBothInto(length), std::pair(int{SCOUTWIN_BUFFER_TOO_SMALL}, std::wstring(length, L'*')));
    // The two rows may come in the other order this time, which changes no length.
    const auto [fitting, exact] = ChooseBothInto(length + 1);
    EXPECT_EQ(fitting, SCOUTWIN_OK);
    EXPECT_EQ(exact.back(), L'\0');
    EXPECT_EQ(std::wcslen(exact.c_str()), document.size());
    EXPECT_THAT(Devices(exact.c_str()), testing::UnorderedElementsAreArray(Devices(document)));
}

TEST(HostInC, ATableOfFourSlotsFiltersNamesAndTakesTheEvents) {
    const auto printers = Printer::StartAll({{.host = 10, .hasIPv6 = false}, {.host = 11, .hasIPv6 = false}});
    OpenDialog open(kOptions, {.sink = DialogSinkInC()});
    const SearchDialog dialog;

    const auto rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].columns[0], "From C");
    EXPECT_EQ(rows[0].columns[2], "198.18.0.10");
    EXPECT_EQ(DialogSinkInitCalls(), 2);
    EXPECT_THAT(DialogSinkEvents(), HasSubstr(L"LoadNARVSchema.Event|"));

    // The host shows the warning of an empty address itself, so the dialog shows none.
    dialog.ClickTab(1);
    dialog.Click(IDC_SEARCH_BY_ADDRESS);
    EXPECT_THAT(DialogSinkEvents(), HasSubstr(L"|iptext1.onempty|"));
    EXPECT_EQ(driver::FindDialog(IDC_POPUP_MESSAGE), nullptr);

    dialog.ClickTab(0);
    dialog.ClickRow(0);
    dialog.Click(IDC_ADD);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_EQ(open.resultCode, SCOUTWIN_OK);
    EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre("198.18.0.10"));
}

}  // namespace
}  // namespace dialog
