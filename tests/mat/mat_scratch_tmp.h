/* mat_scratch_tmp.h
 *     A temporary directory of its own for one test (the files the geometry
 *     writes there: debug files, the contour engine's input dumps), set as the
 *     program's temporary directory and removed with everything in it when
 *     the test ends, the directory of before restored. */
#pragma once

#include "gen.h"
#include "test_tmpdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct mat_scratch_tmp {
    std::string dir, old;
    explicit mat_scratch_tmp(const char *stem = "mat_scratch")
    {
        old = gen__kavro_get_tmp();
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / (std::string(stem) + "XXXXXX")).string();
        if (::mkdtemp(&tmpl[0]) != nullptr)
            dir = tmpl;
        EXPECT_FALSE(dir.empty());
        if (dir.empty())
            return;
        test_remove_at_exit(dir);
        EXPECT_EQ(gen__kavro_set_tmp(dir.c_str()), E_OK);
    }
    ~mat_scratch_tmp()
    {
        gen__kavro_set_tmp(old.c_str());
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
    mat_scratch_tmp(const mat_scratch_tmp &) = delete;
    mat_scratch_tmp &operator=(const mat_scratch_tmp &) = delete;
};
