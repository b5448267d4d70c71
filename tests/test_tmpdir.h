/* test_tmpdir.h
 *     A test program's scratch folder removed when the program ends, so that
 *     runs side by side (one program per test case) leave nothing behind. */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline void test_remove_at_exit(const std::string &dir)
{
    static std::vector<std::string> *dirs = nullptr;
    if (dirs == nullptr) {
        dirs = new std::vector<std::string>;
        std::atexit(+[] {
            for (const std::string &d : *dirs) {
                std::error_code ec;
                std::filesystem::remove_all(d, ec);
            }
        });
    }
    dirs->push_back(dir);
}
