// pcm-extractor started where there is no display to open its window on.
#include <gtest/gtest.h>

#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

TEST(Startup, WithoutADisplayItSaysSoAndFails)
{
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string variable = *entry;
        bool display = variable.rfind("DISPLAY=", 0) == 0 ||
                       variable.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                       variable.rfind("QT_QPA_PLATFORM=", 0) == 0;
        if (!display)
            kept.push_back(variable);
    }
    std::vector<char*> env;
    for (std::string& variable : kept)
        env.push_back(variable.data());
    env.push_back(nullptr);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char program[] = PCM_EXTRACTOR_PATH;
    char file[] = "/tmp/dropped.snd"; // ignored, like every argument
    char* argv[] = {program, file, nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program, &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string errors;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        errors.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
}

} // namespace
