/* dml_fsymlib_sym_test.cpp
 *     The symbol of a standard record in a job: simplification to plainer
 *     families, the temporary symbol entity with its features and outline,
 *     reuse of a symbol of the same name, and clean failure. */
#include "dml_fixture.h"

#include <cstring>
#include <string>

namespace {

// TearDown puts the units override back to -1 before the base teardown, so the metric test does
// not leak inch/metric state.
class DmlStdSym : public DmlJob
{
protected:
    void TearDown() override
    {
        dml_data_units_override = -1;
        DmlJob::TearDown();
    }

    /* Symbol entities of the job. */
    int num_syms()
    {
        // Counts the job's children that are symbols; a fresh job holds one, sym1.
        int n = 0;
        for (int k : dml_test_kids(job))
            if (IS_SYM(k))
                n++;
        return n;
    }

    static int num_f(int lyrid)
    {
        // Returns -1 if the count is never written.
        int n = -1;
        EXPECT_EQ(dml__f_count(lyrid, &n), E_OK);
        return n;
    }

    static sym_struc parse(const char *name, int units = 0)
    {
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        EXPECT_EQ(dml__fsymlib_name_to_struc(name, units, &s), E_OK) << name;
        return s;
    }

    static std::string name_of(int lyrid)
    {
        char name[LEN_NAME + 1] = "";
        EXPECT_EQ(dml__data_get_name(lyrid, name), E_OK);
        return name;
    }
};

} // namespace

// Records whose shape is plainly round or square give a size in units and no entity, so the count
// stays at 1. Worked example: rect50x50 gives square 50*10160 = 508000. rect20x20xr10 has a radius
// of half its side and gives round 203200. Donuts with no inner size and oct or hex with a zero
// corner become solid.
TEST_F(DmlStdSym, plainer_families_are_references_by_size)
{
    struct ref_case {
        const char *name;
        int kind;
        int size;
    };
    const ref_case cases[] = {
        {"rect50x50", DML_F_SYM_SQUARE, 508000},
        {"rect20x20xr10", DML_F_SYM_ROUND, 203200},
        {"donut_sr40x0", DML_F_SYM_SQUARE, 406400},
        {"donut_s40x0", DML_F_SYM_SQUARE, 406400},
        {"donut_r40x0", DML_F_SYM_ROUND, 406400},
        {"oct30x30x0", DML_F_SYM_SQUARE, 304800},
        {"hex_l30x30x0", DML_F_SYM_SQUARE, 304800},
        {"oval25x25", DML_F_SYM_ROUND, 254000},
        {"rect30x30xr5x", DML_F_SYM_SQUARE, 304800},
        {"rect30x30xc5x", DML_F_SYM_SQUARE, 304800},
    };
    for (const ref_case &c : cases) {
        SCOPED_TRACE(c.name);
        sym_struc s = parse(c.name);
        int kind = -1, sym = -1;
        ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &sym), E_OK);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(sym, c.size);
        EXPECT_EQ(num_syms(), 1) << "only sym1: no entity for a plain size";
    }
}

// The entity, and the parent it sits under, take the name of the family after simplification.
// Worked example: rect40x20xr10 has a radius of half its smaller side and becomes oval40x20, and
// oct30x40x0 becomes rect30x40. Each entity's layer is in inches, is read, and has a temporary,
// standard parent.
TEST_F(DmlStdSym, simplified_or_kept_family_names_the_entity)
{
    struct ent_case {
        const char *name;
        const char *sym_name;
        int family;
    };
    const ent_case cases[] = {
        {"rect40x20xr10", "oval40x20", DML_FSYMLIB_TYPE_OVAL},
        {"rect50x51", "rect50x51", DML_FSYMLIB_TYPE_RECT},
        {"rect20x30xr5x", "rect20x30", DML_FSYMLIB_TYPE_RECT},
        {"rect22x34xc5x", "rect22x34", DML_FSYMLIB_TYPE_RECT},
        {"oct30x40x0", "rect30x40", DML_FSYMLIB_TYPE_RECT},
        {"rect20x40xc5", "rect20x40xc5", DML_FSYMLIB_TYPE_RECT_C},
        {"rect24x40xr5x13", "rect24x40xr5x13", DML_FSYMLIB_TYPE_RECT_R},
    };
    // Each case has a distinct name, so each adds one symbol and the expected count grows by one.
    int made = 0;
    for (const ent_case &c : cases) {
        SCOPED_TRACE(c.name);
        sym_struc s = parse(c.name);
        int kind = -1, sym = -1;
        ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &sym), E_OK);
        made++;
        EXPECT_EQ(kind, DML_F_SYM_SPECIAL);
        ASSERT_TRUE(IS_FSYM(sym));
        EXPECT_EQ(name_of(sym), c.sym_name);
        EXPECT_EQ(name_of(ENT_PARENT(sym)), c.sym_name);
        EXPECT_EQ(num_syms(), 1 + made);
        const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
        EXPECT_EQ(lyr->fsym_struc.type, c.family);
        EXPECT_EQ(lyr->units, 0);
        EXPECT_EQ(dml_table[sym].is_read, 1);
        EXPECT_EQ(dml_table[ENT_PARENT(sym)].temporary, 1);
        EXPECT_EQ(dml_table[ENT_PARENT(sym)].ptr.stp->standard_fsym, 1);
    }
}

// With the override at 1 the sizes are metric. 400000 against 400001 counts as a square, and
// 400002 does not. The rectangle is named in mils, 400000/10160 = 39.37, on a layer in inches.
TEST_F(DmlStdSym, metric_sizes_compare_on_four_unit_steps)
{
    struct metric_case {
        const char *id;
        int w, h;
        int kind;
        int size; /* for a square */
    };
    const metric_case cases[] = {
        {"400,000 x 400,001 is a square", 400000, 400001, DML_F_SYM_SQUARE, 400000},
        {"400,000 x 400,002 stays a rectangle", 400000, 400002, DML_F_SYM_SPECIAL, 0},
    };
    dml_data_units_override = 1;
    for (const metric_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        s.type = DML_FSYMLIB_TYPE_RECT;
        s.u.rect.width = c.w;
        s.u.rect.height = c.h;
        int kind = -1, sym = -1;
        ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &sym), E_OK);
        EXPECT_EQ(kind, c.kind);
        if (c.kind == DML_F_SYM_SQUARE) {
            EXPECT_EQ(sym, c.size);
            continue;
        }
        ASSERT_TRUE(IS_FSYM(sym));
        EXPECT_EQ(name_of(sym), "rect39.37x39.37") << "named in mils";
        EXPECT_EQ(dml_table[sym].ptr.lyr->fsym_struc.type, DML_FSYMLIB_TYPE_RECT);
        EXPECT_EQ(dml_table[sym].ptr.lyr->units, 0) << "the layer is in inches";
    }
}

// A record whose family stays is rounded and written back, equal to the layer's copy. A record
// that simplifies (rect40x20xr10 to an oval) is left alone, while its copy is normalised to 40
// mils, 406400.
TEST_F(DmlStdSym, the_callers_record_is_normalised_only_when_its_family_stays)
{
    sym_struc kept = parse("rect20x30");
    kept.u.rect.width += 3; /* off the symbol precision */
    sym_struc before = kept;
    int kind = -1, sym = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym_do(job, &kept, 0, &kind, &sym), E_OK);
    EXPECT_NE(kept.u.rect.width, before.u.rect.width) << "rounded and written back";
    EXPECT_EQ(std::memcmp(&kept, &dml_table[sym].ptr.lyr->fsym_struc, sizeof(kept)), 0);

    sym_struc changed = parse("rect40x20xr10");
    changed.u.rect_r.width += 3;
    before = changed;
    ASSERT_EQ(dml__fsymlib_struc_to_sym_do(job, &changed, 0, &kind, &sym), E_OK);
    EXPECT_EQ(std::memcmp(&changed, &before, sizeof(changed)), 0) << "a simplified record is left alone";
    EXPECT_EQ(dml_table[sym].ptr.lyr->fsym_struc.type, DML_FSYMLIB_TYPE_OVAL);
    EXPECT_EQ(dml_table[sym].ptr.lyr->fsym_struc.u.oval.width, 406400) << "the copy is normalised";
}

// A second request for the same thermal returns the same symbol, with no added features and no new
// entity.
TEST_F(DmlStdSym, a_symbol_is_built_once_and_never_redrawn)
{
    sym_struc s = parse("thr60x40x45x4x10");
    int kind = -1, first = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &first), E_OK);
    int n_f = num_f(first), n_syms = num_syms();
    int again = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &again), E_OK);
    EXPECT_EQ(again, first);
    EXPECT_EQ(num_f(first), n_f) << "the second call adds nothing";
    EXPECT_EQ(num_syms(), n_syms);

    /* An existing symbol of the name is taken as it is, even empty. */
    int empty = NULL_DID;
    sym_struc oval = parse("oval40x20");
    ASSERT_EQ(dml__fsym_create_standard(job, &oval, 0, &empty), E_OK);
    s = parse("rect40x20xr10");
    int sym = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &sym), E_OK);
    EXPECT_EQ(sym, empty);
    EXPECT_EQ(num_f(empty), 0);
    EXPECT_EQ(dml_table[empty].ptr.lyr->f_cont, nullptr);
}

// A hole layer holds one round pad and a null layer holds nothing; neither has an outline.
// rect50x51 gets a surface outline with both masks all ones.
TEST_F(DmlStdSym, hole_and_null_layers)
{
    struct layer_case {
        const char *name;
        int num_f;
        bool outline;
    };
    const layer_case cases[] = {
        {"hole10xvx2x1", 1, false},
        {"null-input7", 0, false},
        {"rect50x51", -1, true},
    };
    for (const layer_case &c : cases) {
        SCOPED_TRACE(c.name);
        sym_struc s = parse(c.name);
        int kind = -1, sym = -1;
        ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, &sym), E_OK);
        ASSERT_TRUE(IS_FSYM(sym));
        if (c.num_f >= 0) {
            EXPECT_EQ(num_f(sym), c.num_f);
        }
        // A count of -1 skips the feature check for the rectangle.
        const dml_f_struc *f_cont = (const dml_f_struc *)dml_table[sym].ptr.lyr->f_cont;
        EXPECT_EQ(f_cont != nullptr, c.outline);
        if (c.num_f == 1) {
            dml_f_struc pad;
            ASSERT_EQ(dml__f_get(sym, 0, &pad, __FILE__, __LINE__), E_OK);
            EXPECT_EQ(F_TYPE(&pad), DML_F_TYPE_PAD);
            EXPECT_EQ(F_SYM_TYPE(&pad), DML_F_SYM_ROUND);
            // The copy filled by dml__f_get is freed here.
            dml__f_arr_free(&pad, 1);
        }
        if (f_cont) {
            EXPECT_EQ(F_TYPE(f_cont), DML_F_TYPE_SURFACE);
            EXPECT_EQ(f_cont->x_mask, 0xffffffffu);
            EXPECT_EQ(f_cont->y_mask, 0xffffffffu);
            EXPECT_NE(F_SURFACE_CONT(f_cont), nullptr);
        }
    }
}

// Each failing case must leave the job with only sym1, so no part-built symbol remains. The
// crowded thermal is refused by its builder with a NAME status, and the report comes from the
// thermal source.
TEST_F(DmlStdSym, failures_leave_no_symbol)
{
    struct fail_case {
        const char *id;
        sym_struc s;
        int status;
        const char *report; /* a line the failure reports, or none */
    };
    sym_struc narrow;
    std::memset(&narrow, 0, sizeof(narrow));
    narrow.type = DML_FSYMLIB_TYPE_RECT;
    narrow.u.rect.width = -5;
    narrow.u.rect.height = 101600;
    sym_struc bad_family = narrow;
    bad_family.type = 40;
    sym_struc crowded = parse("s_ths100x60x0x8x60");
    const fail_case cases[] = {
        {"normaliser refuses a negative size", narrow, DML_FSYMLIB_STATUS_SIZE, nullptr},
        {"no such family", bad_family, DML_FSYMLIB_STATUS_TYPE, nullptr},
        {"builder refuses 8 gaps that do not fit", crowded, DML_FSYMLIB_STATUS_NAME, "dml_fsymlib_thermal.cpp"},
    };
    for (const fail_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s = c.s;
        int kind = -1, sym = -1;
        testing::internal::CaptureStderr();
        int status = dml__fsymlib_struc_to_sym(job, &s, &kind, &sym);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        if (c.report) {
            EXPECT_NE(err.find(c.report), std::string::npos) << err;
        }
        EXPECT_EQ(num_syms(), 1) << "no half-built symbol remains";
    }

    sym_struc s = parse("rect50x51");
    // sym is preset to 7 to show that a null record still stores -1 into sym before the ARG status
    // is returned.
    int kind = -1, sym = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_struc_to_sym(job, &s, &kind, nullptr), DML_FSYMLIB_STATUS_ARG);
    EXPECT_EQ(dml__fsymlib_struc_to_sym(job, nullptr, &kind, &sym), DML_FSYMLIB_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sym, -1) << "-1 is stored first";
    EXPECT_NE(err.find("(L_PTR (sym))"), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR (struc) && L_PTR (sym_type) && L_PTR (sym))"), std::string::npos) << err;
}
