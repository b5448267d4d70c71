/* The version-stamped error text and the update file search. */
#include "csn.h"
#include "../gen/gen_report_capture.h"
#include "../gen/gen_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(csn_ver, error_text)
{
    // Leading zeros are dropped from major and minor, so "08", "02", "81" become the prefix
    // "8.2.81" on every error text.
    ASSERT_EQ(csn__ver_set("08", "02", "81", "29Mar09", "154735"), E_OK);
    // 96004 is catalogued under module csn_fw. 96499 is not, so its text falls back to a fixed
    // message with an empty module part.
    ASSERT_EQ(gen__err_add(96004, "csn_fw", "Path does not exist", 0), E_OK);
    struct {
        const char *id;
        int status;
        int size;
        bool ext;
        std::string want;
    } cases[] = {
        {"catalogued", 96004, 200, false, "8.2.81 csn_fw-96004-Path does not exist"},
        {"extended text counts", 96004, 90, true, "8.2.81 csn_fw-96004-Error text is too long"},
        {"too small", 96004, 60, false, "8.2.81 csn_fw-96004-Error text is too long"},
        {"no text", 96499, 200, false, "8.2.81 -96499-Error text cannot be determined"},
    };
    // Each case passes its own buffer size. At 200 the catalogued text fits. At 60, or at 90 once
    // the long extended text is added, the text is replaced by the too-long message. The return
    // value is the length of whatever was written.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.ext)
            gen__err_ext_set(c.status, "%s", "Path /a/rather/long/folder/name/of/a/job/that/is/missing does not exist");
        char buf[300];
        report_capture cap;
        int n = csn__ver_error_text(c.status, buf, c.size);
        EXPECT_EQ(std::string(buf), c.want);
        EXPECT_EQ(n, (int)c.want.size());
        // The call consumes the extended text, so text set for one case does not carry into the
        // next.
        EXPECT_EQ(gen__err_ext_get(c.status), nullptr); /* taken and cleared */
    }
}

TEST(csn_fwutil, update_file_places)
{
    // This test builds its own tree and registers a view job at root/job; its user subfolder is
    // created only after registration.
    test_dir root;
    setenv("KAVRO_HOME", (root / "home").c_str(), 1);
    setenv("CORSANE_DIR", (root / "root").c_str(), 1);
    fs::create_directories(root / "home/.corsane");
    fs::create_directories(root / "root/sys");
    csn__fwutil_reset();
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    ASSERT_EQ(csn__fwutil_job_add((root / "job").c_str(), "job"), E_OK);
    fs::create_directories(root / "job/user");
    // The user and host folders come from the library. The upd file is written into each of them
    // and into root/sys, but not into root/job/user.
    std::string user = csn__fwutil_get_user_dir(), host = csn__fwutil_get_host_dir();
    fs::create_directories(host);
    write_file(user + "/upd", "");
    write_file(host + "/upd", "");
    write_file(root / "root/sys/upd", "");
    struct {
        const char *id;
        int flags;
        std::string path;
        int place;
    } cases[] = {
        {"job folder first", 1 | 4 | 16 | 8, user + "/upd", 4},
        {"host before system", 16 | 8, host + "/upd", 16},
        {"system", 8, root / "root/sys/upd", 8},
        {"single flag untested", 1, root / "job/user/upd", 1},
        {"none holds it", 1 | 8 | 128, root / "root/sys/upd", 8},
    };
    // root/job/user gets a file, but not upd. With several flags, place 1 is skipped because upd
    // is missing there. With flag 1 alone, that path is returned without checking whether upd
    // exists.
    write_file(root / "job/user/other", "");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char path[LEN_PATH + 1] = "";
        int place = -1;
        ASSERT_EQ(csn__fwutil_find_update_file(c.flags, "upd", "job", path, sizeof(path), &place), E_OK);
        EXPECT_EQ(std::string(path), c.path);
        EXPECT_EQ(place, c.place);
    }
    // With the system copy removed, neither requested place holds upd. The search then falls
    // through to place 32, a path ending in all/update/sys/upd that no flag asked for.
    fs::remove(root / "root/sys/upd");
    char path[LEN_PATH + 1] = "";
    int place = -1;
    ASSERT_EQ(csn__fwutil_find_update_file(1 | 8, "upd", "job", path, sizeof(path), &place), E_OK);
    EXPECT_EQ(place, 32);
    EXPECT_NE(std::string(path).find("/all/update/sys/upd"), std::string::npos);
    // Clears the job registered here so it cannot leak into other tests.
    csn__fwutil_reset();
}

} // namespace
