/* dml_fsym_lookup_test.cpp
 *     Symbol names as references (standard, resized, special) and the
 *     counterpart of a symbol in another job. */
#include "dml_fixture.h"

#include <cstring>
#include <string>

namespace {

// Builds a round pad of the given size in internal units at (x, 0). The struct is zeroed first so
// that every unset field is defined, and ind is -1 before the pad is added.
dml_f_struc test_pad(int x, int size)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
    f.sym = size;
    f.ind = -1;
    f.f.pad = {x, 0};
    return f;
}

// Gives each test a second job, job2, and helpers that build one-pad symbols, count a job's
// symbols and read names.
class DmlLookup : public DmlJob
{
protected:
    int job2 = NULL_DID;

    void SetUp() override
    {
        DmlJob::SetUp();
        job2 = make_job("job2");
    }

    /* A job with its attribute table, as symbols need one. */
    static int make_job(const char *name)
    {
        int jobid = dml_test_create(DML_ENT_TYPE_JOB, name, ROOT_ID);
        int atr = dml_test_create(DML_ENT_TYPE_ATR, "attr", jobid);
        // Links the attribute entity by setting the job's job_atrid field.
        dml_data_arg a = DML_ARG("job_atrid", atr);
        EXPECT_EQ(dml__data_set(jobid, &a, 1), E_OK);
        return jobid;
    }

    void TearDown() override
    {
        // job2 is removed before the base fixture tears down its own job.
        EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
        DmlJob::TearDown();
    }

    /* A special symbol holding one round pad at x. */
    static int make_sym(int jobid, const char *name, int x)
    {
        int lyrid = NULL_DID;
        // Returns the layer id of the new symbol. Its single pad of size 25400 at x is what the
        // equality checks compare, so the same name with another x gives a different symbol.
        EXPECT_EQ(dml__fsym_create(jobid, name, &lyrid, 1), E_OK) << name;
        dml_f_struc f = test_pad(x, 25400);
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyrid, &f, &ind, nullptr), E_OK);
        return lyrid;
    }

    // Counts only the symbol children of a job; a lookup that builds a standard name adds one,
    // which the family test checks.
    static int num_syms(int jobid)
    {
        int n = 0;
        for (int k : dml_test_kids(jobid))
            if (IS_SYM(k))
                n++;
        return n;
    }

    // The buffer holds LEN_NAME characters plus the terminator; a symbol layer reads back the
    // symbol's name.
    static std::string name_of(int id)
    {
        char name[LEN_NAME + 1] = "";
        EXPECT_EQ(dml__data_get_name(id, name), E_OK);
        return name;
    }
};

} // namespace

TEST_F(DmlLookup, every_family_gets_one_temporary_entity_by_name)
{
    // One name per standard family, with corner, rotation and thermal variants; the null and hole
    // names are the two whose drawing differs below.
    const char *names[] = {
        "rect20x30",          "rect20x30xr5x13",   "rect20x30xc4x24",      "oval20x10",
        "di20x30",            "oct20x30x5",        "donut_r40x20",         "donut_s40x20",
        "donut_sr40x20",      "donut_s40x20xr5x2", "donut_rc40x30x5",      "donut_rc40x30x5xr4x134",
        "donut_o40x30x5",     "hex_l40x30x10",     "hex_s30x40x10",        "bfr10",
        "bfs10",              "tri20x30",          "oval_h30x20",          "thr60x40x45x4x10",
        "s_ths60x40x45x4x10", "s_tho60x40x45x4x10", "sr_ths60x40x30x3x10", "rc_ths60x40x45x4x10x5",
        "s_ths60x40x45x4x10xr5x14", "rc_ths60x40x45x4x10x5xr6", "o_ths60x40x45x4x10x5", "el60x20",
        "moire10x5x3x2x80x45", "hole10xvx2x1",     "null-input7",
    };
    // made starts at the symbols the job already has and grows by one per name, so an extra or
    // reused entity shows as a mismatch.
    int made = num_syms(job);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        int kind = -1, sym = -1;
        // With memory_only 1 every standard name is built as a special symbol: a temporary entity
        // with standard_fsym set, whose layer id comes back in sym.
        ASSERT_EQ(dml__fsym_get_by_name(pcb, name, 0, 1, &kind, &sym), E_OK);
        made++;
        EXPECT_EQ(kind, DML_F_SYM_SPECIAL);
        ASSERT_TRUE(IS_FSYM(sym));
        EXPECT_EQ(num_syms(job), made) << "one entity per name";
        EXPECT_EQ(dml_table[ENT_PARENT(sym)].temporary, 1);
        EXPECT_EQ(dml_table[ENT_PARENT(sym)].ptr.stp->standard_fsym, 1);
        char written[LEN_NAME + 1];
        // The name written back from kind and sym must equal the stored name of the entity
        // exactly.
        ASSERT_EQ(dml__fsym_get_name(written, 0, kind, sym), E_OK);
        EXPECT_EQ(name_of(sym), written);
        int n_f = -1;
        ASSERT_EQ(dml__f_count(sym, &n_f), E_OK);
        // Null names draw no features; hole names draw features but keep no outline in f_cont;
        // every other name has both.
        bool is_null = std::strncmp(name, "null", 4) == 0, is_hole = std::strncmp(name, "hole", 4) == 0;
        EXPECT_EQ(n_f > 0, !is_null) << "features drawn";
        EXPECT_EQ(dml_table[sym].ptr.lyr->f_cont != nullptr, !is_null && !is_hole) << "outline kept";
    }
}

TEST_F(DmlLookup, names_to_references)
{
    // plain and resized are layer ids; the second is named in the resize form, here a 0.1-mil
    // resize of b.
    int plain = make_sym(job, "pad", 0);
    int resized = make_sym(job, "b..inc..0.1", 0);
    struct name_case {
        const char *name;
        int units;
        int memory_only;
        int status;
        int kind;
        int sym;
    };
    // A special name is found in either unit system. r10 in mils and r254 in microns both give a
    // round of 101600, and rect50x50 gives a square of 508000. The resize text is read in the
    // given units, so 2.54 microns finds the 0.1-mil symbol (1016 units), while 0.2 finds nothing.
    const name_case cases[] = {
        {"pad", 0, 0, E_OK, DML_F_SYM_SPECIAL, plain},
        {"pad", 1, 1, E_OK, DML_F_SYM_SPECIAL, plain},
        {"r10", 0, 1, E_OK, DML_F_SYM_ROUND, 101600},
        {"r254", 1, 1, E_OK, DML_F_SYM_ROUND, 101600},
        {"rect50x50", 0, 0, E_OK, DML_F_SYM_SQUARE, 508000},
        {"b..inc..0.1", 0, 0, E_OK, DML_F_SYM_SPECIAL, resized},
        {"b..inc..2.54", 1, 0, E_OK, DML_F_SYM_SPECIAL, resized},
        {"b..inc..0.2", 0, 0, DML_FSYM_STATUS_NO_SYM, -1, -1},
        {"nothing", 0, 0, DML_FSYM_STATUS_NO_SYM, -1, -1},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.units ? " metric" : ""));
        // The extended error text is cleared for each case, so a miss shows only its own "Symbol :
        // name" text.
        gen__err_ext_reset();
        int kind = -1, sym = -1;
        // The lookup starts from a layer id rather than the job; on a miss kind and sym must both
        // equal -1.
        EXPECT_EQ(dml__fsym_get_by_name(panel_lyrs[1], c.name, c.units, c.memory_only, &kind, &sym), c.status);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(sym, c.sym);
        if (c.status == DML_FSYM_STATUS_NO_SYM) {
            const char *ext = gen__err_ext_get(DML_FSYM_STATUS_NO_SYM);
            ASSERT_NE(ext, nullptr);
            EXPECT_EQ(std::string(ext), std::string("Symbol : ") + c.name);
        }
    }

    int kind = -1, sym = -1;
    // stderr is captured because the invalid id 0 trips a VALID_ID check that prints its
    // condition; that id gives a bad-reference status, and a null name gives an argument error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsym_get_by_name(0, "pad", 0, 0, &kind, &sym), DML_FSYM_STATUS_BAD_REF);
    EXPECT_EQ(dml__fsym_get_by_name(job, nullptr, 0, 0, &kind, &sym), DML_FSYM_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(VALID_ID(id))"), std::string::npos) << err;
}

TEST_F(DmlLookup, counterparts_in_another_job)
{
    int src = make_sym(job, "pad", 0);
    struct copy_case {
        const char *id;
        const char *dest[3]; /* names made in the other job */
        int dest_x[3];       /* their pad positions; 0 is equal to the source */
        const char *found;   /* the name the counterpart has */
        int new_syms;        /* symbols added to the other job */
    };
    // Counterparts are matched by content. An equal symbol under the name or under a +n name is
    // reused. Otherwise src is copied under its own name or, when that is taken, under the first
    // free +n. A pad at x 5080 makes a symbol differ from the source.
    const copy_case cases[] = {
        {"equal under the name", {"pad", nullptr, nullptr}, {0, 0, 0}, "pad", 0},
        {"different under the name, equal under +2", {"pad", "pad+1", "pad+2"}, {5080, 5080, 0}, "pad+2", 0},
        {"nothing there: copied under its name", {nullptr, nullptr, nullptr}, {0, 0, 0}, "pad", 1},
        {"none equal: copied under the first free number", {"pad", "pad+1", nullptr}, {5080, 5080, 0}, "pad+2", 1},
    };
    for (const copy_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case gets a fresh destination job, deleted at its end, so no case sees another's
        // symbols.
        int d_job = make_job("job3");
        for (int i = 0; i < 3; i++)
            if (c.dest[i])
                make_sym(d_job, c.dest[i], c.dest_x[i]);
        int before = num_syms(d_job);
        int kind = -1, sym = -1;
        // Whether found or copied, the returned layer belongs to a symbol in d_job and equals src
        // in content.
        ASSERT_EQ(dml__fsym_copy_to_job(DML_F_SYM_SPECIAL, src, d_job, &kind, &sym), E_OK);
        EXPECT_EQ(kind, DML_F_SYM_SPECIAL);
        ASSERT_TRUE(IS_FSYM(sym));
        EXPECT_EQ(dml_table[ENT_PARENT(sym)].parent, d_job);
        EXPECT_EQ(name_of(sym), c.found);
        EXPECT_EQ(num_syms(d_job), before + c.new_syms);
        int equal = 0;
        ASSERT_EQ(dml__fsym_equal(src, sym, &equal), E_OK);
        EXPECT_EQ(equal, 1);
        EXPECT_EQ(dml__data_delete_no_record(d_job), E_OK);
    }
}

TEST_F(DmlLookup, counterparts_of_plain_standard_and_same_job_references)
{
    int kind = -1, sym = -1;
    // A round reference is no entity, so it comes back unchanged for any job.
    ASSERT_EQ(dml__fsym_copy_to_job(DML_F_SYM_ROUND, 101600, job2, &kind, &sym), E_OK);
    EXPECT_EQ(kind, DML_F_SYM_ROUND);
    EXPECT_EQ(sym, 101600);

    int src = make_sym(job, "pad", 0);
    // pcb lies in the source's own job, so the special reference is kept and nothing is made in
    // job2.
    ASSERT_EQ(dml__fsym_copy_to_job(DML_F_SYM_SPECIAL, src, pcb, &kind, &sym), E_OK);
    EXPECT_EQ(sym, src) << "the same job keeps the reference";
    EXPECT_EQ(num_syms(job2), 0);

    int std_src = -1;
    // A standard symbol held as a temporary entity is not copied feature by feature; it is built
    // again in job2 from its name and is temporary there as well.
    ASSERT_EQ(dml__fsym_get_by_name(job, "rect50x51", 0, 1, &kind, &std_src), E_OK);
    ASSERT_EQ(dml__fsym_copy_to_job(DML_F_SYM_SPECIAL, std_src, job2, &kind, &sym), E_OK);
    ASSERT_TRUE(IS_FSYM(sym));
    EXPECT_EQ(dml_table[ENT_PARENT(sym)].parent, job2);
    EXPECT_EQ(name_of(sym), "rect50x51") << "built in the other job by its name";
    EXPECT_EQ(dml_table[ENT_PARENT(sym)].temporary, 1);

    // A destination of 0 is an argument error, and a plain layer in place of a symbol layer is a
    // bad reference; both print checks, which are captured and dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsym_copy_to_job(DML_F_SYM_SPECIAL, src, 0, &kind, &sym), DML_FSYM_STATUS_ARG);
    EXPECT_EQ(dml__fsym_copy_to_job(DML_F_SYM_SPECIAL, pcb_lyrs[0], job2, &kind, &sym), DML_FSYM_STATUS_BAD_REF);
    testing::internal::GetCapturedStderr();
}
