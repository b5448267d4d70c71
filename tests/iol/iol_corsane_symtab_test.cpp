/* The symbol table of a features file: numbering, derived symbols folded
 * into their source's line, and the lines written. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::iol_job;

// Fixture with seven symbol layers: b and f are derived from a, c and e from d, and m's layer has
// units set to 1. The list() table names d only through c and e, never on its own.
class iol_symtab : public iol_job
{
protected:
    // Each id starts as NULL_DID and is filled in by dml__fsym_create in SetUp.
    int lyr_a = NULL_DID, lyr_b = NULL_DID, lyr_c = NULL_DID, lyr_d = NULL_DID, lyr_e = NULL_DID, lyr_f = NULL_DID,
        lyr_m = NULL_DID;
    FILE *fp = nullptr;
    iol_out_struc out;

    void SetUp() override
    {
        iol_job::SetUp();
        // An ASSERT inside SetUp returns only from SetUp, so a failed create still runs the test
        // body; all_reports() shows why it failed.
        for (auto [name, lyr] : {std::pair<const char *, int *>{"a", &lyr_a},
                                 {"b", &lyr_b},
                                 {"c", &lyr_c},
                                 {"d", &lyr_d},
                                 {"e", &lyr_e},
                                 {"f", &lyr_f},
                                 {"m", &lyr_m}})
            ASSERT_EQ(dml__fsym_create(job, name, lyr, 0), E_OK) << iol_test::all_reports();
        // In the offset and rotation pairs, 0 means none: f derives from a with neither, and e
        // derives from d with only an offset of 100.
        derive(lyr_b, lyr_a, 2540, 90);
        derive(lyr_c, lyr_d, 0, 45);
        derive(lyr_e, lyr_d, 100, 0);
        derive(lyr_f, lyr_a, 0, 0);
        // The first test expects this layer to print with the units letter M, while the others
        // print with I.
        ENT_PTR(lyr_m).lyr->units = 1;
        fp = std::tmpfile();
        ASSERT_NE(fp, nullptr);
        // Zeroing out makes size start at 0, so text() holds only what the call under test adds.
        std::memset(&out, 0, sizeof out);
        out.fp = fp;
    }

    void TearDown() override
    {
        if (fp)
            std::fclose(fp);
        // The old-version save flag is global, and the second test turns it on, so it is cleared
        // before the next test runs.
        iol__corsane_set_old_version_save(false);
        iol_job::TearDown();
    }

    /* Makes the symbol of layer sym derived from the symbol of layer src. */
    static void derive(int sym, int src, int offset, double rotation)
    {
        // The dependency is recorded on the stp record of the symbol layer's parent entity, not on
        // the layer itself.
        dml_stp_struc *s = ENT_PTR(ENT_PARENT(sym)).stp;
        s->dep_orig_id = src;
        s->dep_orig_type = DML_F_SYM_SPECIAL;
        s->dep_resize = offset;
        s->dep_rotation = rotation;
    }

    // The table has eight entries: index 2 ({-1, 0}) is an empty slot, and indexes 3 to 6 are
    // derived symbols.
    std::vector<iol_fsym_struc> list()
    {
        return {{DML_F_SYM_ROUND, 254000},  {DML_F_SYM_SPECIAL, lyr_a}, {-1, 0},
                {DML_F_SYM_SPECIAL, lyr_b}, {DML_F_SYM_SPECIAL, lyr_c}, {DML_F_SYM_SPECIAL, lyr_e},
                {DML_F_SYM_SPECIAL, lyr_f}, {DML_F_SYM_SPECIAL, lyr_m}};
    }

    // Reads only the bytes still held in out.buf, so the expected texts assume nothing has been
    // flushed to fp yet.
    std::string text() { return std::string(out.buf, (size_t)out.size); }
};

} // namespace

TEST_F(iol_symtab, derived_symbols_share_their_source_line)
{
    std::vector<iol_fsym_struc> syms = list();
    iol_fsym_ex_struc *ex = nullptr;
    ASSERT_EQ(iol__corsane_write_sym_table(syms.data(), (int)syms.size(), 0, &out, &ex), E_OK)
        << iol_test::all_reports();
    ASSERT_NE(ex, nullptr);
    // 254000 is written as r25, and the empty slot writes nothing. b and f add no line of their
    // own and number as a's line $1. c and e share line $2, named after their source d. m becomes
    // $3 f... no: f keeps its own line $3, m is $4, and a blank line ends the table.
    EXPECT_EQ(text(), "$0 r25\n$1 a I\n$2 d I\n$3 f I\n$4 m M\n\n");
    struct {
        const char *id;
        int index;
        iol_fsym_ex_struc expect;
    } cases[] = {
        {"standard", 0, {0, 0, 254000, DML_F_SYM_ROUND, 0}},
        {"source", 1, {1, 0, lyr_a, DML_F_SYM_SPECIAL, 0}},
        {"empty_slot", 2, {0, 0, 0, 0, 0}},
        {"derived_from_listed_source", 3, {1, 2540, lyr_a, DML_F_SYM_SPECIAL, 90}},
        {"first_derived_from_unlisted", 4, {2, 0, lyr_d, DML_F_SYM_SPECIAL, 45}},
        {"second_derived_from_unlisted", 5, {2, 100, lyr_d, DML_F_SYM_SPECIAL, 0}},
        {"zero_offset_zero_rotation", 6, {3, 0, lyr_f, DML_F_SYM_SPECIAL, 0}},
        {"metric", 7, {4, 0, lyr_m, DML_F_SYM_SPECIAL, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const iol_fsym_ex_struc &r = ex[c.index];
        EXPECT_EQ(r.num, c.expect.num);
        EXPECT_EQ(r.base_offset, c.expect.base_offset);
        EXPECT_EQ(r.sym, c.expect.sym);
        EXPECT_EQ(r.sym_type, c.expect.sym_type);
        EXPECT_DOUBLE_EQ(r.rotation, c.expect.rotation);
    }

    // Passing nullptr for the output writes nothing but must build a byte-identical ex table.
    iol_fsym_ex_struc *quiet = nullptr;
    ASSERT_EQ(iol__corsane_write_sym_table(syms.data(), (int)syms.size(), 0, nullptr, &quiet), E_OK);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(std::memcmp(quiet, ex, syms.size() * sizeof(iol_fsym_ex_struc)), 0);
    // Both tables are allocated by iol__corsane_write_sym_table, and the caller frees them.
    GEN_FREE(quiet);
    GEN_FREE(ex);
}

TEST_F(iol_symtab, old_version_lines_have_no_units_letter)
{
    iol__corsane_set_old_version_save(true);
    iol_fsym_struc syms[] = {{DML_F_SYM_SPECIAL, lyr_a}, {DML_F_SYM_ROUND, 254000}, {DML_F_SYM_SPECIAL, lyr_m}};
    iol_fsym_ex_struc *ex = nullptr;
    ASSERT_EQ(iol__corsane_write_sym_table(syms, 3, 1, &out, &ex), E_OK);
    EXPECT_EQ(text(), "$0 a\n$1 r635\n$2 m\n\n");
    GEN_FREE(ex);
}

TEST_F(iol_symtab, empty_lists_and_failures)
{
    // ex is preset to a non-null value to prove that an empty list resets it to nullptr.
    iol_fsym_ex_struc *ex = (iol_fsym_ex_struc *)&out;
    ASSERT_EQ(iol__corsane_write_sym_table(nullptr, 0, 0, &out, &ex), E_OK);
    EXPECT_EQ(ex, nullptr);
    EXPECT_EQ(out.size, 0);

    /* a full buffer whose file refuses the write */
    FILE *ro = std::fopen("/dev/null", "r");
    ASSERT_NE(ro, nullptr);
    // size is set 4 bytes short of a full buffer, so the table must be flushed into a file opened
    // read-only. The call then fails with IOL_CORSANE_STATUS_WRITE and hands out no ex table.
    iol_out_struc *full = (iol_out_struc *)std::calloc(1, sizeof(iol_out_struc));
    full->fp = ro;
    full->size = (int32_t)sizeof(full->buf) - 4;
    std::vector<iol_fsym_struc> syms = list();
    ex = nullptr;
    EXPECT_EQ(iol__corsane_write_sym_table(syms.data(), (int)syms.size(), 0, full, &ex), IOL_CORSANE_STATUS_WRITE);
    EXPECT_EQ(ex, nullptr);
    std::fclose(ro);
    std::free(full);
}
