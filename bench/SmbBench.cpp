// The SMB client against smbd: no step of a logon waits for a timer, and reading takes time in proportion to its size.
#include "bench/Measure.h"
#include "smbport/support/Client.h"

namespace {

using namespace smbtest;

// How long the I/O daemon would sleep if one wake-up were lost.
constexpr double kDaemonSleepSeconds = 1;
constexpr size_t kSmallRead = 4 << 20;
constexpr size_t kLargeRead = 8 * kSmallRead;

}  // namespace

int main() {
    const StartedPort port;
    const SambaServer server;

    const double logon = bench::MedianSeconds(21, [] { Check(Client().Connect(), "logon"); });
    bench::ReportRatio("SMB connect, logon and logoff / the daemon's sleep", logon, kDaemonSleepSeconds, 0.25);

    Client client;
    Check(client.Connect(), "logon");
    const uint16_t file = client.Open("\\large");
    Check(client.Write(file, 0, Bytes(kLargeRead)), "write");
    const auto timeRead = [&](size_t size) {
        Bytes data(size);
        return bench::MedianSeconds(5, [&] { Check(client.Read(file, 0, data), "read"); });
    };
    bench::ReportRatio("SMB read of 32 MiB / of 4 MiB", timeRead(kLargeRead), timeRead(kSmallRead), 12);
}
