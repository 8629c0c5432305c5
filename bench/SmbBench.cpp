// The SMB client against smbd: no step of a logon waits for a timer, and reading takes time in proportion to its size.
#include "bench/Measure.h"
#include "smbport/support/Client.h"

namespace {

using namespace smbtest;

// How long the I/O daemon would sleep if one wake-up were lost.
constexpr double kDaemonSleepSeconds = 1;
constexpr size_t kSmallRead = 4 << 20;
constexpr size_t kLargeRead = 8 * kSmallRead;
// A lost wake-up costs a whole sleep; a logon that loses none takes a few hundredths of one, far from the limit.
constexpr bench::Limit kNoLostWakeUp = {0.25, 0.01};
// Linear: eight times the small read, with the noise of whole runs (docs/benchmarks.md).
constexpr bench::Limit kLinear = {8, 1};

}  // namespace

int main() {
    const StartedPort port;
    const SambaServer server;

    const double logon = bench::MedianSeconds(21, [] { Check(Client().Connect(), "logon"); });
    bench::ReportRatio("SMB connect, logon and logoff / the daemon's sleep", logon, kDaemonSleepSeconds, kNoLostWakeUp);

    Client client;
    Check(client.Connect(), "logon");
    const uint16_t file = client.Open("\\large");
    Check(client.Write(file, 0, Bytes(kLargeRead)), "write");
    const auto timeRead = [&](size_t size) {
        Bytes data(size);
        return bench::MedianSeconds(5, [&] { Check(client.Read(file, 0, data), "read"); });
    };
    bench::ReportRatio("SMB read of 32 MiB / of 4 MiB", timeRead(kLargeRead), timeRead(kSmallRead), kLinear);
    return bench::Close();
}
