// The search dialog of the release DLL among many printers, against the silent search of the same printers: how soon
// all of them are in the dialog's list, how quickly its window answers meanwhile, and what an open dialog that only
// waits costs.
#include <scoutwin.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/Measure.h"
#include "lab/Printer.h"
#include "platform/Text.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr int kPrinters = 200;
constexpr int kFirstHost = 10;
// At most twice the silent search among the same printers.
constexpr double kDialogTarget = 2;
// A window that takes longer than this to answer feels stuck to its user.
constexpr std::chrono::milliseconds kLongestAnswer(100);
constexpr std::chrono::milliseconds kPollInterval(10);
constexpr std::chrono::seconds kLongestSearch(60);
constexpr std::chrono::seconds kIdleTime(3);
constexpr double kIdleCpuLimitPercent = 1;
constexpr wchar_t kOptions[] = L"<option><dialogmode>1</dialogmode><appname>Bench</appname></option>";

size_t SilentSearch() {
    constexpr std::wstring_view kDeviceEnd = L"</device>";
    HGLOBAL block = nullptr;
    GetConnectedNWDevices(&block, nullptr);
    std::wstring_view document = platform::OrEmpty(static_cast<const wchar_t*>(block));
    size_t records = 0;
    for (size_t end = 0; (end = document.find(kDeviceEnd)) != std::wstring_view::npos; ++records) {
        document.remove_prefix(end + kDeviceEnd.size());
    }
    FreeData(&block);
    return records;
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Asks the list for its rows as another thread of the host would, and times the answer.
struct Answer {
    int rows = 0;
    Clock::duration took{};
};

Answer AskRows(HWND list) {
    constexpr UINT kAbandonMs = 10000;
    const auto start = Clock::now();
    DWORD_PTR rows = 0;
    if (SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kAbandonMs, &rows) == 0) {
        throw std::runtime_error("the dialog's list gave no answer");
    }
    return {static_cast<int>(rows), Clock::now() - start};
}

struct DialogRun {
    double seconds = 0;  // From the call until every printer is in the list.
    std::vector<Clock::duration> answers;
    double idleCpuPercent = 0;
};

// The CPU time of the whole process so far.
double ProcessCpuSeconds() {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    constexpr double kTicksPerSecond = 1e7;
    return static_cast<double>(ticks(kernel) + ticks(user)) / kTicksPerSecond;
}

// Opens the dialog, which searches by itself, and waits for all printers to be listed. The last run also measures the
// dialog at rest before it is cancelled.
DialogRun OpenDialog(bool measureIdle) {
    DialogRun run;
    HGLOBAL list = nullptr;
    int dialogResult = 0;
    const auto start = Clock::now();
    driver::ModalRun modal(
        [&] { return GetDeviceList(nullptr, 1033, nullptr, kOptions, &dialogResult, &list, nullptr); });
    const HWND dialog = driver::WaitForDialog(IDC_DEVICE_LIST);
    const HWND rows = driver::Control(dialog, IDC_DEVICE_LIST);
    for (Answer answer; answer.rows < kPrinters; std::this_thread::sleep_for(kPollInterval)) {
        if (Clock::now() - start > kLongestSearch) {
            throw std::runtime_error("the dialog listed " + std::to_string(answer.rows) + " printers");
        }
        answer = AskRows(rows);
        run.answers.push_back(answer.took);
    }
    run.seconds = Seconds(Clock::now() - start);

    if (!lab::Eventually([&] { return IsWindowEnabled(driver::Control(dialog, IDC_CANCEL)) != FALSE; },
                         kLongestSearch)) {
        throw std::runtime_error("the dialog's search never ends");
    }
    if (measureIdle) {
        driver::Settle(dialog);
        const double cpuBefore = ProcessCpuSeconds();
        std::this_thread::sleep_for(kIdleTime);
        run.idleCpuPercent = (ProcessCpuSeconds() - cpuBefore) / Seconds(kIdleTime) * 100;
        driver::Screenshot(dialog, "bench-dialog-filled");
    }
    driver::Click(dialog, IDC_CANCEL);
    modal.Result();
    FreeData(&list);
    return run;
}

void ReportAnswers(std::vector<Clock::duration> answers) {
    std::sort(answers.begin(), answers.end());
    const double milliseconds = Seconds(answers.back()) * 1000;
    std::printf("%-58s %9.3f ms, median %.3f ms, %zu asked (at most %lld ms: %s)\n",
                "longest answer of the list during the searches", milliseconds,
                Seconds(answers[answers.size() / 2]) * 1000, answers.size(),
                static_cast<long long>(kLongestAnswer.count()), answers.back() <= kLongestAnswer ? "met" : "MISSED");
}

// The dialog against the silent search, both among the same printers. Only the first network measures the dialog's
// answers and its rest.
struct Network {
    const char* what;
    lab::PrinterDescription printer;
    bool measureWindow;
    // With the noise of whole runs (docs/benchmarks.md).
    bench::Limit limit;
};

const Network kNetworks[] = {
    {"dialog: 200 printers listed / the silent search", {.hasIPv6 = false}, true, {kDialogTarget, 0.25}},
    {"dialog: 200 printers, each 50 ms late, listed / the same",
     {.hasIPv6 = false, .answerDelayMs = 50},
     false,
     {kDialogTarget, 0.2}},
};

bool Measure(const Network& network) {
    std::vector<lab::PrinterDescription> descriptions;
    for (int index = 0; index < kPrinters; ++index) {
        lab::PrinterDescription description = network.printer;
        description.host = kFirstHost + index;
        descriptions.push_back(description);
    }
    const std::vector<lab::Printer> printers = lab::Printer::StartAll(descriptions);

    SilentSearch();  // Starts the framework, which a host pays for once.
    size_t fewest = kPrinters;
    const double silent = bench::MedianSeconds(kRuns, [&] { fewest = std::min(fewest, SilentSearch()); });
    if (fewest != kPrinters) {
        std::printf("the silent search listed only %zu of %d printers\n", fewest, kPrinters);
        return false;
    }

    std::vector<double> times;
    std::vector<Clock::duration> answers;
    double idleCpuPercent = 0;
    for (int run = 0; run < kRuns; ++run) {
        const DialogRun dialog = OpenDialog(network.measureWindow && run + 1 == kRuns);
        times.push_back(dialog.seconds);
        answers.insert(answers.end(), dialog.answers.begin(), dialog.answers.end());
        idleCpuPercent = dialog.idleCpuPercent;
    }
    std::sort(times.begin(), times.end());
    bench::ReportRatio(network.what, times[times.size() / 2], silent, network.limit);
    if (network.measureWindow) {
        ReportAnswers(answers);
        std::printf("%-58s %9.2f %% of a core (at most %g: %s)\n", "CPU of the process while the dialog waits",
                    idleCpuPercent, kIdleCpuLimitPercent, idleCpuPercent <= kIdleCpuLimitPercent ? "met" : "MISSED");
    }
    return true;
}

}  // namespace

int main() {
    lab::RequireLab();
    for (const Network& network : kNetworks) {
        if (!Measure(network)) {
            return EXIT_FAILURE;
        }
    }
    return bench::Close();
}
