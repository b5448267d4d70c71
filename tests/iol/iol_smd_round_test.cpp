/* A copy of the sample job whose top layer holds four pads painted with
 * strokes and one lone stroke: the SMD construction (through the tests'
 * connectivity layer) makes four pads of one constructed symbol; the job is
 * saved and read back: jobdump shows the four pads and their symbol, and
 * reading and saving the result once more writes the same features file. */
#include "iol_cfg_rows.h"
#include "iol_demo_top_fixture.h"
#include "iol_jobdump.h"

#include "../dml/dml_smd_fc_layer.h"
#include "iol_test_util.h"

#include <sstream>

namespace fs = std::filesystem;

namespace
{

/* the attributes a constructed symbol carries */
const char *const construct_attrs = "BOOLEAN {\n    NAME=.out_break\n    PROMPT=Break\n    DEF=NO\n    GROUP=Output\n}\n"
                                    "BOOLEAN {\n    NAME=.out_scale\n    PROMPT=Scale\n    DEF=NO\n    GROUP=Output\n}\n";

class smd_round : public iol_demo_top
{
protected:
    void SetUp() override
    {
        iol_demo_top::SetUp();
        iol_test::write_file(job / "misc" / "userattr", construct_attrs);
    }
};

/* The heading and symbols lines of the top layer in jobdump's text. */
std::vector<std::string> top_lines(const std::string &dump)
{
    std::istringstream in(dump);
    std::string line;
    std::vector<std::string> out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("  layer ", 0) == 0)
            inside = line.rfind("  layer top ", 0) == 0;
        if (inside && (line.rfind("  layer ", 0) == 0 || line.rfind("    symbols ", 0) == 0))
            out.push_back(line);
    }
    return out;
}

TEST_F(smd_round, constructed_pads_saved_and_read_back)
{
    int top = open_top();
    ASSERT_NE(top, NULL_DID);
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    int origins[4][2] = {{100, 100}, {200, 100}, {100, 200}, {200, 200}};
    for (auto &o : origins)
        ASSERT_EQ(smd_paint(top, o[0], o[1], 40, 12).size(), 7u);
    dml_f_struc lone;
    std::memset(&lone, 0, sizeof(lone));
    F_SET_TYPE(&lone, DML_F_TYPE_LINE);
    lone.sym = 2 * MIL;
    lone.ind = -1;
    lone.f.line = {400 * MIL, 100 * MIL, 440 * MIL, 100 * MIL};
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(top, &lone, &ind), E_OK);
    {
        smd_fc_scope fc;
        dml_f_struc *pads = nullptr;
        int num = 0;
        ASSERT_EQ(dml__smd_construct_auto(top, NULL_DID, 2540, nullptr, 100 * MIL, 5 * MIL, 0, 0, &pads, &num, nullptr,
                                          0),
                  E_OK)
            << iol_test::all_reports();
        EXPECT_EQ(num, 4);
        if (pads)
            GEN_FREE(pads);
    }
    save_then_read_and_save();
    if (HasFatalFailure())
        return;

    std::vector<std::string> lines = top_lines(iol_test::jobdump(job, dir));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("  layer top lines 1 pads 4 surfaces 0 arcs 0 texts 0", 0), 0u) << lines[0];
    /* the lone stroke's symbol and the one constructed symbol of the pads */
    EXPECT_EQ(lines[1], "    symbols construct r2") << lines[1];
}

} // namespace
