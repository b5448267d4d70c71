/* iol_jobdump.h
 *     Runs the jobdump program of the build on a job folder, as a user
 *     would run it (an argument vector, no shell), and gives what it prints. */
#ifndef JOX_TESTS_IOL_JOBDUMP_H
#define JOX_TESTS_IOL_JOBDUMP_H

#include "iol_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char **environ;

/* The jobdump program, given by the build (tests/tools). */
const char *jox_test_jobdump_tool(void);

namespace iol_test
{

inline std::string jobdump(const std::filesystem::path &job, const std::filesystem::path &scratch)
{
    std::filesystem::path out = scratch / "jobdump.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = jox_test_jobdump_tool();
    std::string arg = job.string();
    char *argv[] = {tool.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return "<jobdump did not start>";
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<jobdump failed>\n" + read_file(out);
    return read_file(out);
}

} // namespace iol_test

#endif
