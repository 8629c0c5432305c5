/*
 * Runs the built example host under Wine as a process of its own and compares the text it prints
 * with what two simulated printers, or none, lead to.
 */
#include <gmock/gmock.h>

#include "lab/Printer.h"

namespace {

std::string RunExampleHost() {
    return lab::Output({"/usr/lib/wine/wine", lab::UnixPath(lab::SourcePath("build/release/bin/host.exe"))});
}

TEST(ExampleHost, ListsEachPrinterOnALine) {
    const auto printers = lab::Printer::StartAll({{.host = 10, .model = "<A&B> Büro", .status = "08", .hasIPv6 = false},
                                                  {.host = 11, .status = "02", .hasIPv6 = false}});
    const std::string output = RunExampleHost();
    EXPECT_THAT(output, testing::HasSubstr("              198.18.0.10                   00005E00530A  \r\n"));
    // The match stops before the ü, so it doesn't depend on how the output encodes that letter.
    EXPECT_THAT(output, testing::HasSubstr("\n<A&B> B"));
    EXPECT_THAT(output,
                testing::HasSubstr("\nX1                      198.18.0.11                   00005E00530B  Warning"));
}

TEST(ExampleHost, SaysSoWhenNoPrinterAnswers) {
    EXPECT_EQ(RunExampleHost(), "No printer answered.\r\n");
}

}  // namespace
