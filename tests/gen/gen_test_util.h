/* Helpers of the runtime library's tests: private temporary folders, small
 * files, and capturing what a routine writes to a descriptor. */
#ifndef JOX_GEN_TEST_UTIL_H
#define JOX_GEN_TEST_UTIL_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

/* A fresh folder removed with everything in it at the end of the test. */
struct test_dir {
    std::string path;
    test_dir()
    {
        char tmpl[] = "/tmp/jox-gen-test-XXXXXX";
        char *p = mkdtemp(tmpl);
        path = p ? p : "/tmp";
    }
    ~test_dir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string &leaf) const { return path + "/" + leaf; }
};

inline void write_file(const std::string &path, const std::string &data)
{
    std::ofstream(path, std::ios::binary) << data;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/* Sends one descriptor (1 or 2) into a file until stop(). */
struct fd_capture {
    int fd;
    int saved = -1;
    char name[64] = "/tmp/jox-gen-capture-XXXXXX";
    explicit fd_capture(int which) : fd(which)
    {
        std::fflush(nullptr);
        int tmp = mkstemp(name);
        saved = dup(fd);
        dup2(tmp, fd);
        close(tmp);
    }
    std::string stop()
    {
        if (saved >= 0) {
            std::fflush(nullptr);
            dup2(saved, fd);
            close(saved);
            saved = -1;
        }
        std::string s = read_file(name);
        unlink(name);
        return s;
    }
    ~fd_capture() { stop(); }
};

#endif
