/* Attribute-table merge: definitions added and merged by name, the library's
 * forcing with definitions set aside, translation between the tables of two
 * jobs with copies under a new name, and the names of such copies. */
#include "dml_atr_fixture.h"

#include <string>

namespace {

// Adds an optional library job to the DmlAtr fixture; TearDown deletes it only if open_lib created
// it.
class DmlAtrMerge : public DmlAtr
{
protected:
    int lib = NULL_DID, lib_attr = NULL_DID;

    void TearDown() override
    {
        if (lib != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(lib), E_OK);
        }
        DmlAtr::TearDown();
    }

    /* An open library job whose table forces (or not). */
    void open_lib(int force)
    {
        // dml__atr_get_atrid takes the job id in lib_attr and replaces it with the id of that
        // job's definition table. The force flag is set on that table.
        ASSERT_EQ(dml__data_job_create("lib", &lib), E_OK);
        dml_data_arg a = DML_ARG("is_lib", 1);
        ASSERT_EQ(dml__data_set(lib, &a, 1), E_OK);
        lib_attr = lib;
        ASSERT_EQ(dml__atr_get_atrid(&lib_attr), E_OK);
        ASSERT_EQ(dml__atr_set_force_lib(lib_attr, force), E_OK);
    }

    // The option arrays point at static storage and at the caller's literals, not at heap copies.
    // A later call overwrites the arrays an earlier result uses, and at most 16 options fit.
    static dml_atr_elem opt_elem(const char *name, std::initializer_list<const char *> opts, uint32_t mask)
    {
        static char *texts[16];
        static int32_t del[16];
        dml_atr_elem e = base(name, DML_ATR_TYPE_OPT, mask);
        int k = 0;
        for (const char *o : opts) {
            texts[k] = const_cast<char *>(o);
            del[k++] = 0;
        }
        e.u.o.opts = texts;
        e.u.o.del = del;
        e.u.o.num_opts = k;
        return e;
    }

    std::vector<std::string> opts_of(int n)
    {
        std::vector<std::string> v;
        for (int k = 0; k < atr()->elem[n].u.o.num_opts; k++)
            v.push_back(atr()->elem[n].u.o.opts[k]);
        return v;
    }
};

TEST_F(DmlAtrMerge, merging_a_user_definition_of_the_same_name)
{
    // The third option, osp, is marked deleted so the merge can be seen to keep that flag.
    int n = add_opt("finish", {"hasl", "enig", "osp"}, 0, DML_ATR_MASK_FEATURE);
    atr()->elem[n].u.o.del[2] = 1;
    int num_elem = atr()->num_elem;

    /* one option fewer: extended by the table's option and flags */
    dml_atr_elem e = opt_elem("finish", {"HASL", "enig"}, DML_ATR_MASK_FEATURE);
    // The incoming definition has one option fewer. The table entry keeps all three options: the
    // shared ones take the incoming text (HASL), while osp and its del flag stay from the table.
    ASSERT_EQ(dml__atr_add(attr, &e, 1, 0), E_OK);
    EXPECT_EQ(atr()->num_elem, num_elem);
    EXPECT_EQ(opts_of(n), (std::vector<std::string>{"HASL", "enig", "osp"}));
    EXPECT_EQ(atr()->elem[n].u.o.del[2], 1);
    // The merge extends the table entry, not the caller's definition.
    EXPECT_EQ(e.u.o.num_opts, 2); /* the caller's definition is left alone */

    /* another prompt: alike, unchanged */
    dml_atr_elem p = opt_elem("finish", {"hasl", "enig", "osp"}, DML_ATR_MASK_FEATURE);
    std::snprintf(p.prompt, sizeof p.prompt, "Surface finish");
    // A definition that differs only in its prompt counts as alike, and the table's prompt is
    // kept.
    ASSERT_EQ(dml__atr_add(attr, &p, 1, 0), E_OK);
    EXPECT_STREQ(atr()->elem[n].prompt, "finish");

    /* another entity mask: replaced under the same number */
    dml_atr_elem m = opt_elem("finish", {"hasl", "enig", "osp"}, DML_ATR_MASK_FEATURE | DML_ATR_MASK_NET);
    // A different entity mask replaces the definition under the same number n, so the count does
    // not change.
    ASSERT_EQ(dml__atr_add(attr, &m, 1, 0), E_OK);
    EXPECT_EQ(atr()->num_elem, num_elem);
    EXPECT_EQ(atr()->elem[n].ent_mask, (uint32_t)(DML_ATR_MASK_FEATURE | DML_ATR_MASK_NET));
    EXPECT_STREQ(atr()->elem[n].prompt, "finish");
}

TEST_F(DmlAtrMerge, a_system_attribute_twice)
{
    // The second add of .smd fails with DML_ATR_STATUS_EXISTS, reports the name, and leaves a
    // single definition.
    dml_atr_elem e = base(".smd", DML_ATR_TYPE_BOL, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__atr_add(attr, &e, 1, 1), E_OK);
    // Discards the output of the first add so the check below sees only the second report.
    take();
    EXPECT_EQ(dml__atr_add(attr, &e, 1, 1), DML_ATR_STATUS_EXISTS);
    EXPECT_NE(take().find("attribute already exists - .smd"), std::string::npos);
    EXPECT_EQ(atr()->num_elem, 1);
}

TEST_F(DmlAtrMerge, invalid_definitions_are_refused)
{
    // Each case breaks one rule its name gives: an integer default outside its range, an option
    // type with no options, and a 4-character text default over a maximum of 2. Each is refused
    // with DML_ATR_STATUS_ARG and the table stays empty.
    struct bad_case {
        const char *id;
        dml_atr_elem e;
    } cases[] = {
        {"integer default outside", [] {
             dml_atr_elem e = base("i", DML_ATR_TYPE_INT, DML_ATR_MASK_FEATURE);
             e.u.i = {5, 0, 3};
             return e;
         }()},
        {"option without options", base("o", DML_ATR_TYPE_OPT, DML_ATR_MASK_FEATURE)},
        {"text longer than its bound", [] {
             dml_atr_elem e = base("t", DML_ATR_TYPE_TXT, DML_ATR_MASK_FEATURE);
             e.u.t.def = const_cast<char *>("long");
             e.u.t.min_len = 0;
             e.u.t.max_len = 2;
             return e;
         }()},
    };
    for (bad_case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__atr_add(attr, &c.e, 1, 1), DML_ATR_STATUS_ARG);
        EXPECT_EQ(atr()->num_elem, 0);
    }
}

TEST_F(DmlAtrMerge, a_forcing_library_sets_the_jobs_own_definitions_aside)
{
    // With a forcing library open, lib_force reports 1. A job definition that the library lacks is
    // not added. It goes to the set-aside list with changed 8, and the table's match flag becomes
    // 1.
    open_lib(1);
    int force = -1;
    ASSERT_EQ(dml__atr_lib_force(&force), E_OK);
    EXPECT_EQ(force, 1);
    dml_atr_elem e = base("own", DML_ATR_TYPE_INT, DML_ATR_MASK_FEATURE);
    e.u.i = {1, 0, 5};
    ASSERT_EQ(dml__atr_add(attr, &e, 1, 0), E_OK);
    EXPECT_EQ(atr()->num_elem, 0);
    ASSERT_EQ(atr()->num_del_elem, 1);
    EXPECT_EQ(atr()->del_elem[0].changed, 8);
    int match = 0;
    ASSERT_EQ(dml__atr_get_match_lib(attr, &match), E_OK);
    EXPECT_EQ(match, 1);
    // Setting aside the same definition again does not add a second entry.
    ASSERT_EQ(dml__atr_add_del(attr, &e), E_OK);
    EXPECT_EQ(atr()->num_del_elem, 1);

    /* an existing definition of another kind keeps the library's form */
    int n = add_int("shared", DML_ATR_MASK_FEATURE, 0, 0, 9);
    dml_atr_elem o = opt_elem("shared", {"a"}, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__atr_add(attr, &o, 1, 0), E_OK);
    EXPECT_EQ(atr()->elem[n].type, DML_ATR_TYPE_INT);
    EXPECT_EQ(atr()->elem[n].changed, 1);
    ASSERT_EQ(atr()->num_del_elem, 2);
    char **names = nullptr;
    int num_names = 0;
    ASSERT_EQ(dml__atr_del_names(attr, DML_ATR_MASK_FEATURE, &names, &num_names), E_OK);
    ASSERT_EQ(num_names, 2);
    EXPECT_STREQ(names[1], "shared");
    gen__str_list_free(names, num_names);

    /* once the table is complete nothing more may come in */
    ASSERT_EQ(dml__atr_set_base(attr), E_OK);
    dml_atr_elem late = base("late", DML_ATR_TYPE_BOL, DML_ATR_MASK_FEATURE);
    take();
    EXPECT_EQ(dml__atr_add(attr, &late, 1, 0), DML_ATR_STATUS_ARG);
    EXPECT_NE(take().find("An attempt to add the attribute - late failed !!!"), std::string::npos);
    EXPECT_EQ(atr()->num_elem, 1);
}

TEST_F(DmlAtrMerge, translating_width_between_jobs)
{
    int job2 = NULL_DID, attr2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job_b", ROOT_ID, 0, &job2), E_OK);
    // The second job's table is linked to it through job_atrid.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
    dml_data_arg a = DML_ARG("job_atrid", attr2);
    ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
    int s_width = add_int("width", DML_ATR_MASK_FEATURE, 0, 0, 100);
    int s_other = add_flt("thick", 1, 0, 2, 0, DML_ATR_MASK_FEATURE);
    int s_sys = add_bool(".smd", 0, DML_ATR_MASK_FEATURE);
    // attr is pointed at the second table so the add helpers fill it, then restored.
    int saved = attr;
    attr = attr2;
    // The target has width as text, a different type, and width+1 as an integer with the feature
    // mask. That makes width+1 the copy alike to the source width.
    add_txt("width", "", 0, 10, DML_ATR_MASK_FEATURE);
    add_bool("other", 0);
    int d_w1 = add_int("width+1", DML_ATR_MASK_FEATURE, 7, 0, 10);
    attr = saved;

    int d = -2;
    // Translation skips the same-named text definition and finds the alike copy width+1.
    ASSERT_EQ(dml__atr_translate(0, s_width, attr, attr2, &d), E_OK);
    EXPECT_EQ(d, d_w1);
    /* the same within one table */
    ASSERT_EQ(dml__atr_translate(0, s_other, attr, job, &d), E_OK);
    EXPECT_EQ(d, s_other);
    /* none alike, no duplicate asked */
    ASSERT_EQ(dml__atr_translate(0, s_other, attr, attr2, &d), E_OK);
    EXPECT_EQ(d, -1);
    /* a system attribute the target lacks */
    EXPECT_EQ(dml__atr_translate(1, s_sys, attr, attr2, &d), DML_ATR_STATUS_NOATR);

    /* width+1 no longer alike: width+2 is added */
    ((dml_atr_struc *)ENT_PTR(attr2).any)->elem[d_w1].ent_mask = DML_ATR_MASK_NET;
    int before = ((dml_atr_struc *)ENT_PTR(attr2).any)->num_elem;
    ASSERT_EQ(dml__atr_translate(1, s_width, attr, attr2, &d), E_OK);
    EXPECT_EQ(d, before);
    EXPECT_STREQ(((dml_atr_struc *)ENT_PTR(attr2).any)->elem[d].name, "width+2");
    int again = -1;
    ASSERT_EQ(dml__atr_translate(1, s_width, attr, attr2, &again), E_OK);
    EXPECT_EQ(again, d);
    EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
}

TEST_F(DmlAtrMerge, names_of_copies)
{
    add_bool("abc+3", 0);
    add_bool("xy", 0);
    add_bool("xy+1", 0);
    add_bool("xy+10", 0);
    add_bool("xy+2", 0);
    // The basic name drops a "+n" suffix only when n is a number above zero. The dup name is the
    // basic name if it is free, or else the basic name with the lowest unused suffix. For xy,
    // suffixes 1 and 2 are taken and 10 does not block 3, so the result is xy+3. abc is free, so
    // it is returned as is. abc+0 and abc+x have no suffix and are absent, so they come back
    // whole.
    struct name_case {
        const char *id, *name, *basic, *dup;
    } cases[] = {
        {"basic name free", "abc+3", "abc", "abc"},
        {"zero is no suffix", "abc+0", "abc+0", "abc+0"},
        {"letters are no suffix", "abc+x", "abc+x", "abc+x"},
        {"first free suffix", "xy", "xy", "xy+3"},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.id);
        char basic[DML_ATR_LEN_NAME + 1], dup[DML_ATR_LEN_NAME + 1];
        ASSERT_EQ(dml__atr_basic_name(c.name, basic), E_OK);
        EXPECT_STREQ(basic, c.basic);
        ASSERT_EQ(dml__atr_dup_name(attr, c.name, dup), E_OK);
        EXPECT_STREQ(dup, c.dup);
    }
    int *list = nullptr, num = 0;
    // Returns the numbers of every definition sharing the basic name of xy+2, in table order. The
    // list is allocated by the library and released with GEN_FREE.
    ASSERT_EQ(dml__atr_dup_list(attr, "xy+2", &list, &num), E_OK);
    std::vector<std::string> names;
    for (int k = 0; k < num; k++)
        names.push_back(atr()->elem[list[k]].name);
    GEN_FREE(list);
    EXPECT_EQ(names, (std::vector<std::string>{"xy", "xy+1", "xy+10", "xy+2"}));
}

TEST_F(DmlAtrMerge, a_table_copied)
{
    add_opt("side", {"a", "b"}, 1, DML_ATR_MASK_FEATURE);
    add_txt("note", "x", 0, 9);
    // The set-aside definition and the force flag are put on the source so the copy can be checked
    // for them.
    dml_atr_elem aside = base("aside", DML_ATR_TYPE_BOL, DML_ATR_MASK_FEATURE);
    aside.changed = 8;
    ASSERT_EQ(dml__atr_add_del(attr, &aside), E_OK);
    ASSERT_EQ(dml__atr_set_force_lib(attr, 1), E_OK);
    int job2 = NULL_DID, attr2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job_b", ROOT_ID, 0, &job2), E_OK);
    // The copy keeps both definitions, the set-aside entry and the force flag, but its match flag
    // is 0. The option arrays are separate copies: their pointers differ while equal_elem reports
    // each pair alike.
    ASSERT_EQ(dml__data_copy(attr, job2, "attr", &attr2), E_OK);
    dml_atr_struc *d = (dml_atr_struc *)ENT_PTR(attr2).any;
    ASSERT_EQ(d->num_elem, 2);
    EXPECT_EQ(d->force_lib, 1);
    EXPECT_EQ(d->match_lib, 0);
    ASSERT_EQ(d->num_del_elem, 1);
    int same = 0;
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(dml__atr_equal_elem(atr()->elem + k, d->elem + k, 1, &same), E_OK);
        EXPECT_EQ(same, 1) << k;
    }
    EXPECT_NE(d->elem[0].u.o.opts, atr()->elem[0].u.o.opts);
    EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
}

} // namespace
