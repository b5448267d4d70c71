/* iol_fixture.h
 *     Shared by the job database tests: a private scratch folder and the
 *     reports of the runtime collected by type. */
#ifndef JOX_TESTS_IOL_FIXTURE_H
#define JOX_TESTS_IOL_FIXTURE_H

#include "iol.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace iol_test
{

struct report {
    int type;
    std::string text;
};

inline std::vector<report> &reports()
{
    static std::vector<report> r;
    return r;
}

inline void collect(int type, const char *, const char *fmt, va_list args)
{
    char buf[4096];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    reports().push_back({type, buf});
}

inline int count_reports(int type, const std::string &part)
{
    int n = 0;
    for (const report &r : reports())
        if (r.type == type && r.text.find(part) != std::string::npos)
            n++;
    return n;
}

inline std::string all_reports()
{
    std::string all;
    for (const report &r : reports())
        all += std::to_string(r.type) + ": " + r.text + "\n";
    return all;
}

inline void write_file(const std::filesystem::path &p, const std::string &text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* Takes back the viewer-level values tests give the rows the job files
 * read, so that the next test meets their defaults. */
inline void clear_file_cfg()
{
    for (const char *name : {"iol_compress_hxt_files", "iol_keep_polygon_direction", "iol_create_checksum",
                             "iol_min_f_comp", "iol_img_use_plotprms", "organization", "y2k_last_saved"})
        if (gen__cfg_find(name) >= 0)
            gen__cfg_set_level(name, nullptr, GEN_CFG_LEVEL_JOX);
}

class iol_dir : public testing::Test
{
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        gen__log_set_redirect(collect);
        reports().clear();
        char templ[] = "/tmp/jox-iol-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        /* the job lock slots as a new embedding finds them: empty */
        iol__corsane_lock_reset();
        clear_file_cfg();
    }
    void TearDown() override
    {
        iol__corsane_lock_reset();
        clear_file_cfg();
        std::filesystem::remove_all(dir);
    }

    /* The entity of a type and name below parent, NULL_DID when there is
     * none (the look-up itself must succeed). */
    static int find_child(int type, const char *name, int parent)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(type, name, parent, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }
};

} // namespace iol_test

#endif
