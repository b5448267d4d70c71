/* A copy of the sample job whose top layer has its pads replaced by their
 * tool fill and its surface pattern-filled (with the outline drawn), saved
 * and read back: jobdump prints the expected text for top, and reading and
 * saving the result once more writes the same features file. */
#include "iol_cfg_rows.h"
#include "iol_demo_top_fixture.h"
#include "iol_jobdump.h"
#include "iol_test_util.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

/* The lines of one layer's block in jobdump's text. */
std::string layer_block(const std::string &dump, const std::string &name)
{
    std::istringstream in(dump);
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("  layer ", 0) == 0 || line.rfind("step ", 0) == 0 || line.rfind("check", 0) == 0)
            inside = line.rfind("  layer " + name + " ", 0) == 0;
        if (inside)
            out += line + "\n";
    }
    return out;
}

const char *const pattern_fill_attr = "BOOLEAN {\n    NAME=.pattern_fill\n    PROMPT=Pattern fill\n"
                                      "    ENTITY=FEATURE\n    DEF=NO\n    GROUP=Fill\n}\n";

class fill_round : public iol_demo_top
{
protected:
    void SetUp() override
    {
        iol_demo_top::SetUp();
        iol_test::write_file(job / "misc" / "userattr", pattern_fill_attr);
    }
};

TEST_F(fill_round, filled_top_saved_and_read_back)
{
    int top = open_top();
    ASSERT_NE(top, NULL_DID);
    dml_fill_setup tools{};
    tools.min_round = MIL;
    tools.max_round = 20 * MIL;
    tools.min_square = MIL;
    tools.max_square = 20 * MIL;
    int pads = -1;
    ASSERT_EQ(dml__fglobal_pads_to_fill(top, DML_F_FIND_ALL, nullptr, &tools, &pads, nullptr), E_OK)
        << iol_test::all_reports();
    EXPECT_EQ(pads, 1) << "the s20 pad; the turned rectangle's derived symbol is no standard name and stays";
    dml_fill_struc fill;
    std::memset(&fill, 0, sizeof(fill));
    fill.type = DML_FILL_PAT;
    fill.origin = 1;
    fill.dx = fill.dy = 50 * MIL;
    fill.pat_sym_type = DML_F_SYM_ROUND;
    fill.pat_sym = 20 * MIL;
    fill.outline = 1;
    fill.outline_width = 5 * MIL;
    int nsurf = -1, nlines = -1;
    ASSERT_EQ(dml__fglobal_pattern_fill(top, DML_F_FIND_ALL, nullptr, &fill, &nsurf, &nlines, nullptr), E_OK)
        << iol_test::all_reports();
    EXPECT_EQ(nsurf, 1);
    EXPECT_GT(nlines, 8);
    save_then_read_and_save();
    if (HasFatalFailure())
        return;

    EXPECT_EQ(layer_block(iol_test::jobdump(job, dir), "top"),
              iol_test::read_file(iol_test::data_dir() / "expected" / "fill_round_top.txt"));
}

} // namespace
