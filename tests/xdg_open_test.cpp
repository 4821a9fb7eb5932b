// The Linux backends hand a document to xdg-open. A stand-in xdg-open on PATH records the
// arguments it is given, so that no desktop is needed.
#include "support/StandInOpener.h"

#include "batch/Signals.h"

#include <vcl/XdgOpen.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

namespace {

struct OpenCase {
    const char* name;
    const char* text;
    const char* argument;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.text; }

class OpenerArgumentTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenerArgumentTest, IsOneArgumentWithNoShellBetween)
{
    const OpenCase& c = GetParam();
    StandInOpener opener;
    EXPECT_TRUE(StartXdgOpen(c.text));
    EXPECT_EQ(opener.arguments(1), std::vector<std::vector<std::string>>{{c.argument}});
    // The opener runs apart: nothing is left for this process to wait for.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OpenerArgumentTest,
    ::testing::Values(OpenCase{"WebAddress", "https://pcm-extractor.example.org/",
                               "https://pcm-extractor.example.org/"},
                      OpenCase{"BareMailAddress", "orin.vale@example.org",
                               "mailto:orin.vale@example.org"},
                      OpenCase{"MailAddressWithScheme", "mailto:orin.vale@example.org",
                               "mailto:orin.vale@example.org"},
                      OpenCase{"PathWithAnAt", "/tmp/take@2.wav", "/tmp/take@2.wav"},
                      OpenCase{"OptionLike", "--version", "./--version"},
                      OpenCase{"ShellSyntax", "a b; 'c' \"d\" $(touch e) `f` | g > h",
                               "a b; 'c' \"d\" $(touch e) `f` | g > h"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XdgOpen, NothingToOpenFailsQuietly)
{
    StandInOpener opener;
    EXPECT_FALSE(StartXdgOpen(""));
    ::setenv("PATH", (opener.dir / "nowhere").c_str(), 1);
    EXPECT_FALSE(StartXdgOpen("https://pcm-extractor.example.org/"));
    EXPECT_TRUE(opener.starts(0).empty());
}

// The opened program starts with the signals as this process started, not with the closed
// pipe and the file-size limit ignored.
TEST(XdgOpen, TheOpenedProgramStartsWithTheSignalsOfTheStart)
{
    StandInOpener opener(
        "grep '^Sig' /proc/self/status > \"$log.tmp\" && mv \"$log.tmp\" \"$log\"\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        batch::HandleSignals();
        ::_exit(StartXdgOpen("https://pcm-extractor.example.org/") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> starts = opener.starts(1);
    ASSERT_EQ(starts.size(), 1u);
    const std::string& text = starts[0];
    auto mask = [&](const char* field) {
        std::size_t at = text.find(field);
        EXPECT_NE(at, std::string::npos) << text;
        if (at == std::string::npos)
            return 0ull;
        return std::strtoull(text.c_str() + at + std::strlen(field), nullptr, 16);
    };
    unsigned long long ignored = mask("SigIgn:");
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1) | 1ull << (SIGXFSZ - 1)), 0u) << text;
}

} // namespace
