// ShellExecuteA on Linux hands the text to xdg-open. A stand-in xdg-open on PATH records the
// arguments it is given, so that no desktop is needed.
#include "support/TempDir.h"

#include "extract/Signals.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        writeFile(dir / "xdg-open", Bytes(kOpener.begin(), kOpener.end()));
        ::chmod((dir / "xdg-open").c_str(), 0755);
        ::setenv("PATH", (dir.path() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    // The arguments the stand-in was started with; empty when it never ran.
    std::vector<std::string> openerArguments() const
    {
        std::string log = dir / "xdg-open.args";
        for (int i = 0; i < 1000 && !exists(log); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!exists(log))
            return {};
        Bytes bytes = readFile(log);
        std::vector<std::string> arguments;
        std::string current;
        for (std::uint8_t byte : bytes) {
            if (byte == 0) {
                arguments.push_back(current);
                current.clear();
            } else {
                current += static_cast<char>(byte);
            }
        }
        return arguments;
    }

    static HINSTANCE open(const char* text)
    {
        return ShellExecuteA(nullptr, nullptr, text, nullptr, nullptr, SW_HIDE);
    }
    static bool succeeded(HINSTANCE result)
    {
        return reinterpret_cast<std::uintptr_t>(result) > 32;
    }

    // Each argument followed by a zero byte; written whole, then renamed into place.
    static constexpr std::string_view kOpener =
        "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n";
    TempDir dir;

private:
    std::string savedPath_;
};

struct OpenCase {
    const char* name;
    const char* text;
    const char* argument;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.text; }

class OpenerArgumentTest : public ShellExecuteTest,
                           public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenerArgumentTest, IsOneArgumentWithNoShellBetween)
{
    const OpenCase& c = GetParam();
    EXPECT_TRUE(succeeded(open(c.text)));
    EXPECT_EQ(openerArguments(), std::vector<std::string>{c.argument});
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

TEST_F(ShellExecuteTest, NothingToOpenFailsQuietly)
{
    EXPECT_FALSE(succeeded(open("")));
    EXPECT_FALSE(succeeded(open(nullptr)));
    ::setenv("PATH", (dir / "nowhere").c_str(), 1);
    EXPECT_FALSE(succeeded(open("https://pcm-extractor.example.org/")));
    EXPECT_FALSE(exists(dir / "xdg-open.args"));
}

// The opened program starts with the signals as this process started, not with the closed
// pipe and the file-size limit ignored.
TEST_F(ShellExecuteTest, TheOpenedProgramStartsWithTheSignalsOfTheStart)
{
    std::string_view recorder = "#!/bin/sh\ngrep '^Sig' /proc/self/status > \"$0.tmp\" && "
                                "mv \"$0.tmp\" \"$0.args\"\n";
    writeFile(dir / "xdg-open", Bytes(recorder.begin(), recorder.end()));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        extract::HandleSignals();
        ::_exit(succeeded(open("https://pcm-extractor.example.org/")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    openerArguments(); // waits for what the stand-in wrote
    ASSERT_TRUE(exists(dir / "xdg-open.args"));
    Bytes bytes = readFile(dir / "xdg-open.args");
    std::string text(bytes.begin(), bytes.end());
    auto mask = [&](const char* field) {
        std::size_t at = text.find(field);
        EXPECT_NE(at, std::string::npos) << text;
        return std::strtoull(text.c_str() + at + std::strlen(field), nullptr, 16);
    };
    unsigned long long ignored = mask("SigIgn:");
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1) | 1ull << (SIGXFSZ - 1)), 0u) << text;
}

} // namespace
