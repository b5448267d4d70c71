/* dml_eda_prop_test.cpp
 *     Properties, CAD names, renaming, BOM and AVL data, component and net
 *     attributes, display names and the EDA text of a feature. */
#include "dml_eda_fixture.h"
#include "dml_eda_net_fixture.h"
#include "dml_f_records.h"

#include <string>
#include <vector>

// Fixture for the property, name, BOM and attribute tests: stderr is captured from SetUp to
// TearDown, and take() hands back what was written since the last call.
class DmlEdaProp : public DmlEdaStep
{
protected:
    // The top side's parts-library partner layer, set only by add_partner.
    int rlq = NULL_DID;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        // Capture starts here so that the assertion texts the calls write can be searched with
        // take().
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        DmlLst::TearDown();
    }

    /* What was reported since the last call. */
    std::string take()
    {
        std::string text = testing::internal::GetCapturedStderr();
        // Capture restarts at once, so that each take() sees only the text written since the
        // previous one.
        testing::internal::CaptureStderr();
        return text;
    }

    dml_eda_comp_struc *comp(int lyrid, int nc) { return &lyr(lyrid)->comps[nc]; }
    std::string name(int ix)
    {
        // A name index with no text is shown as "<null>", which keeps comparisons as plain
        // strings.
        const char *n = EDA_NAME(eda, ix);
        return n ? n : "<null>";
    }
    static std::string str(const char *t) { return t ? t : "<null>"; }

    /* Layers learn the attribute definitions added since they were made. */
    void refresh() { EXPECT_EQ(dml__fatr_job_refresh(job), E_OK); }

    /* A component with a body pad on the layer of a side's force mode. */
    int add_comp(int side, const char *comp_name, int force_mode = COMP_FORCE_MODE_CAD, const char *part = nullptr)
    {
        // New attribute definitions are refreshed before any feature is added, so the body pad can
        // carry them.
        refresh();
        dml_eda_comp_struc *c = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, side, force_mode, &c, &num), E_OK);
        if (!c)
            return -1;
        EXPECT_EQ(dml__eda_add_name(edaid, comp_name, &c->name_ix, &c->hash), E_OK);
        if (part) {
            EXPECT_EQ(dml__eda_add_name(edaid, part, &c->part_name_ix, nullptr), E_OK);
        }
        int lyrid = NULL_DID;
        EXPECT_EQ(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid), E_OK);
        int save = lyr(lyrid)->lyr_comp;
        // The layer's component side is cleared for the raw add and put back afterwards, and the
        // pad is tied to component num. The pad sits at x = 1000 × num, so each body has its own
        // place.
        lyr(lyrid)->lyr_comp = LYR_COMP_NONE;
        dml_f_struc f = ftr_pad(1000 * num, 0, 500);
        EXPECT_EQ(dml__eda_set_f_comp_num(&f, num), E_OK);
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        lyr(lyrid)->lyr_comp = save;
        c = comp(lyrid, num);
        // The body pad's index is stored as both nf and last_nf, so this one feature is the
        // component's whole feature range.
        c->nf = c->last_nf = ind;
        return num;
    }

    /* The top side's parts-library partner, holding copies of its
     * components (with their own body pads). */
    void add_partner()
    {
        // A temporary component layer on the board step, marked top and linked from ctop's
        // rlq_lyrid.
        ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &rlq), E_OK);
        lyr(rlq)->type = DML_LYR_TYPE_COMP;
        lyr(rlq)->lyr_comp = LYR_COMP_TOP;
        lyr(ctop)->rlq_lyrid = rlq;
        // Each top component gets a parts-library copy under the same name and part name, and with
        // its own body pad.
        for (int nc = 0; nc < lyr(ctop)->num_comps; nc++)
            add_comp(EDA_SIDE_TOP, name(comp(ctop, nc)->name_ix).c_str(), COMP_FORCE_MODE_RLQ,
                     name(comp(ctop, nc)->part_name_ix).c_str());
    }

    int add_pkg(const char *pkg_name)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, pkg_name, &pkg->name_ix, &pkg->hash), E_OK);
        return num;
    }

    std::string prop_text(const dml_eda_props_struc *props, const char *prop_name)
    {
        int num = -1;
        EXPECT_EQ(dml__eda_find_prop(edaid, props, prop_name, &num), E_OK);
        return num < 0 ? "<none>" : str(props->p[num].text_value);
    }

    /* The text of a component feature's value of an attribute. */
    std::string atr_text(int lyrid, int nc, int atr_num)
    {
        dml_fatr_struc fatr;
        EXPECT_EQ(dml__fatr_get_f(lyrid, atr_num, comp(lyrid, nc)->nf, &fatr), E_OK);
        if (fatr.num_val == 0)
            return "<none>";
        const char *t = nullptr;
        EXPECT_EQ(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &t), E_OK);
        return str(t);
    }

    dml_fatr_val atr_val(int lyrid, int nc, int atr_num, int *num_p = nullptr)
    {
        dml_fatr_struc fatr;
        EXPECT_EQ(dml__fatr_get_f(lyrid, atr_num, comp(lyrid, nc)->nf, &fatr), E_OK);
        if (num_p)
            *num_p = fatr.num_val;
        // When there is no value, the result carries atr_num -1 and u.i -99, so a missing value
        // cannot pass for one that was set.
        dml_fatr_val none;
        none.atr_num = -1;
        none.u.i = -99;
        return fatr.num_val > 0 ? fatr.val[0] : none;
    }

    std::string disp(int mode, int nc, int side = EDA_SIDE_TOP)
    {
        char text[LEN_NAME * 2 + 2] = "";
        const char *n = nullptr;
        // The buffer is passed one byte short of its size, and the returned pointer, not the
        // buffer, is what gets compared.
        EXPECT_EQ(dml__eda_get_comp_disp_name(mode, edaid, side, nc, text, LEN_NAME * 2 + 1, &n), E_OK);
        return str(n);
    }
};

/* ---- Properties ---- */

TEST_F(DmlEdaProp, property_names_per_kind_keyed_by_lower_case_sum)
{
    int pkg = add_pkg("P1");
    int c = add_comp(EDA_SIDE_TOP, "U1");
    int n1 = -1, n2 = -1;
    // The same text is added as a package property and as a component property.
    ASSERT_EQ(dml__eda_add_prop(edaid, &eda->pkgs[pkg].props, "Height", "5", nullptr, 0, 0, &n1), E_OK);
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "Height", "6", nullptr, 0, 0, &n2), E_OK);
    /* one text under two kinds is two names, each with the sum the lookups compare */
    ASSERT_EQ(eda->num_prop_names, 2);
    for (int i = 0; i < 2; i++) {
        // Both entries store the sum of the lower-cased text, so the name-table lookups ignore
        // case.
        EXPECT_EQ(eda->prop_names[i].hash, gen__str_hash_nc("height")) << i;
        EXPECT_EQ(name(eda->prop_names[i].name_ix), "Height");
    }
    EXPECT_EQ(eda->prop_names[0].kind, EDA_PROPS_PKG);
    EXPECT_EQ(eda->prop_names[1].kind, EDA_PROPS_COMP);
    int num = -1;
    // With the last argument 0 the lookup ignores case and finds the component-kind entry, number
    // 1. With 1 it needs the exact text and finds nothing, and the net kind has no such name.
    EXPECT_EQ(dml__eda_find_prop_name(eda, "HEIGHT", EDA_PROPS_COMP, &num, 0, 0), E_OK);
    EXPECT_EQ(num, 1);
    EXPECT_EQ(dml__eda_find_prop_name(eda, "HEIGHT", EDA_PROPS_COMP, &num, 0, 1), E_OK);
    EXPECT_EQ(num, -1);
    EXPECT_EQ(dml__eda_find_prop_name(eda, "Height", EDA_PROPS_NET, &num, 0, 1), E_OK);
    EXPECT_EQ(num, -1);

    /* the case-blind and the exact lookups */
    dml_eda_props_struc *props = &comp(ctop, c)->props;
    // find_prop ignores case, while find_prop_exact needs "Height" and so returns -1 for "HEIGHT".
    EXPECT_EQ(dml__eda_find_prop(edaid, props, "HEIGHT", &num), E_OK);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(dml__eda_find_prop_exact(edaid, props, "HEIGHT", &num), E_OK);
    EXPECT_EQ(num, -1);

    /* numbers are copied; replace reuses the entry, else a second one is added */
    const double vals[2] = {1.5, -2};
    // Adding with replace set reuses entry 0. It copies both numbers and takes the new text "7".
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "Height", "7", vals, 2, 1, &n2), E_OK);
    EXPECT_EQ(n2, 0);
    EXPECT_EQ(props->num, 1);
    EXPECT_EQ(props->p[0].num_dvalues, 2);
    EXPECT_EQ(props->p[0].dvalues[1], -2);
    EXPECT_EQ(prop_text(props, "height"), "7");
    // Without replace a second entry is added, number 1, but the lookup still returns the first
    // entry's "7".
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "Height", "8", nullptr, 0, 0, &n2), E_OK);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(prop_text(props, "height"), "7");
    EXPECT_NE(dml_table[ctop].change->flags, 0);
}

TEST_F(DmlEdaProp, a_property_reset_by_name_stays_marked_deleted)
{
    int c = add_comp(EDA_SIDE_TOP, "U1");
    dml_eda_props_struc *props = &comp(ctop, c)->props;
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "VALUE", "10K", nullptr, 0, 0, nullptr), E_OK);
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "TOL", "5%", nullptr, 0, 0, nullptr), E_OK);
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "VALUE", "22K", nullptr, 0, 0, nullptr), E_OK);
    // Resetting by name marks both VALUE entries deleted, entries 0 and 2, but keeps them in the
    // list; TOL stays.
    ASSERT_EQ(dml__eda_reset_props(edaid, comp(ctop, c), props, "value"), E_OK);
    ASSERT_EQ(props->num, 3);
    EXPECT_TRUE(props->p[0].deleted);
    EXPECT_FALSE(props->p[1].deleted);
    EXPECT_TRUE(props->p[2].deleted);
    EXPECT_EQ(prop_text(props, "VALUE"), "<none>");
    EXPECT_EQ(prop_text(props, "TOL"), "5%");
    /* adding with replace brings the deleted entry back */
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c), "VALUE", "1K", nullptr, 0, 1, nullptr), E_OK);
    EXPECT_EQ(props->num, 3);
    EXPECT_EQ(prop_text(props, "VALUE"), "1K");
    /* without a name the list is freed */
    ASSERT_EQ(dml__eda_reset_props(edaid, nullptr, props, nullptr), E_OK);
    EXPECT_EQ(props->num, 0);
    EXPECT_EQ(props->p, nullptr);
    // A null property list fails the argument check, and the check's text is written to stderr.
    EXPECT_EQ(dml__eda_add_prop(edaid, nullptr, "X", "1", nullptr, 0, 0, nullptr), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(L_PTR(props) && L_PTR(prop_name))"), std::string::npos);
}

/* ---- CAD names ---- */

TEST_F(DmlEdaProp, cad_names_are_cleaned_cut_and_made_unique)
{
    const std::string n70(70, 'N');
    struct {
        const char *id;
        std::string given, stored, orig;
    } cases[] = {
        {"blank", "A B", "A_B", "A B"},
        {"second", "A B", "A_B+1", "A B"},
        {"third", "A B", "A_B+2", "A B"},
        {"plain", "U1", "U1", "<none>"},
        {"plain again", "U1", "U1+1", "U1"},
        {"cut", n70, std::string(60, 'N') + "+1", n70},
        {"empty", "", "empty", ""},
        {"signs", "a\"b,c;d\te", "ab.c:d_e+1", "a\"b,c;d\te"},
    };
    // td starts at 0, and the first call is expected to fill it with a sort table that tracks
    // which names are taken.
    int td = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_eda_props_struc props = {EDA_PROPS_NET, nullptr, 0, 0};
        int ix = -1, hash = 0;
        // The expected cleaning: a blank becomes '_', a double quote is dropped, a comma becomes
        // '.', a semicolon ':' and a tab '_'. A name already taken gets "+1", "+2" and so on, and
        // whenever stored differs from given the given text is kept as CAD_ORIG_NAME.
        ASSERT_EQ(dml__eda_add_cad_name(edaid, c.given.c_str(), &td, &props, &ix, &hash), E_OK);
        EXPECT_EQ(name(ix), c.stored);
        EXPECT_EQ(hash, gen__str_hash_nc(c.stored.c_str()));
        EXPECT_EQ(prop_text(&props, "CAD_ORIG_NAME"), c.orig);
        const char *orig = nullptr;
        EXPECT_EQ(dml__eda_get_orig_name(edaid, ix, &props, &orig), E_OK);
        // With no CAD_ORIG_NAME, the original name falls back to the stored name.
        EXPECT_EQ(str(orig), c.orig == "<none>" ? c.stored : c.orig);
        EXPECT_EQ(dml__eda_get_name_text(edaid, ix, &props, &orig), E_OK);
        EXPECT_EQ(str(orig), c.stored);
        dml__eda_free_props(&props);
    }
    EXPECT_NE(td, 0);
    /* without a table: 64 characters, no suffix and no property */
    int ix = -1;
    // Without a table or property list, the 70-character name is cut to 64 characters with no
    // suffix, and "A B" is stored as "A_B" again even though it was added before.
    ASSERT_EQ(dml__eda_add_cad_name(edaid, n70.c_str(), nullptr, nullptr, &ix, nullptr), E_OK);
    EXPECT_EQ(name(ix), std::string(64, 'N'));
    ASSERT_EQ(dml__eda_add_cad_name(edaid, "A B", nullptr, nullptr, &ix, nullptr), E_OK);
    EXPECT_EQ(name(ix), "A_B");
    gen__sort_ttable_free(td);
}

TEST_F(DmlEdaProp, objects_found_by_name_and_names_made_unique)
{
    add_comp(EDA_SIDE_TOP, "U1");
    int c2 = add_comp(EDA_SIDE_BOT, "R_1");
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(cbot, c2), "CAD_ORIG_NAME", "R 1", nullptr, 0, 0, nullptr), E_OK);
    int p = add_pkg("SO8");
    ASSERT_EQ(dml__eda_add_prop(edaid, &eda->pkgs[p].props, "CAD_ORIG_NAME", "so-8", nullptr, 0, 0, nullptr), E_OK);
    struct {
        const char *id;
        // cs asks for a case-sensitive match, and orig asks for a search by CAD_ORIG_NAME instead
        // of the pool name.
        int kind, cs, orig;
        const char *name;
        int index, side;
    } cases[] = {
        {"comp", EDA_KIND_COMP, 1, 0, "R_1", 0, EDA_SIDE_BOT},
        {"comp case", EDA_KIND_COMP, 1, 0, "u1", -1, -1},
        {"comp no case", EDA_KIND_COMP, 0, 0, "u1", 0, EDA_SIDE_TOP},
        {"comp orig", EDA_KIND_COMP, 1, 1, "R 1", 0, EDA_SIDE_BOT},
        {"comp pool name is not the orig", EDA_KIND_COMP, 1, 1, "R_1", -1, -1},
        {"pkg", EDA_KIND_PKG, 1, 0, "SO8", 0, -1},
        {"pkg orig no case", EDA_KIND_PKG, 0, 1, "SO-8", 0, -1},
        {"net kind without nets", EDA_KIND_NET, 1, 0, "SO8", -1, -1},
        {"other kind", 5, 1, 0, "U1", -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // index starts at 7 so that each case shows the call wrote it, with -1 meaning not found.
        int side = -1, index = 7;
        ASSERT_EQ(dml__eda_find_comp_side(edaid, c.kind, c.cs, c.name, &side, c.orig, &index), E_OK);
        EXPECT_EQ(index, c.index);
        if (c.side >= 0) {
            EXPECT_EQ(side, c.side);
        }
    }
    const char *cn = nullptr;
    EXPECT_EQ(dml__eda_get_comp_name_p(edaid, EDA_SIDE_BOT, c2, &cn), E_OK);
    EXPECT_EQ(str(cn), "R_1");

    char buf[LEN_NAME + 1] = "R 1";
    // "R 1" exists only as the CAD_ORIG_NAME of R_1, yet it is expected to be made unique as "R
    // 1+1".
    ASSERT_EQ(dml__eda_make_name_unique(edaid, EDA_KIND_COMP, buf), E_OK);
    EXPECT_STREQ(buf, "R 1+1");
    std::strcpy(buf, "U7");
    ASSERT_EQ(dml__eda_make_name_unique(edaid, EDA_KIND_COMP, buf), E_OK);
    EXPECT_STREQ(buf, "U7");
    // "so-8+1" is taken as a package name, so the next free suffix is "+2".
    add_pkg("so-8+1");
    std::strcpy(buf, "so-8");
    ASSERT_EQ(dml__eda_make_name_unique(edaid, EDA_KIND_PKG, buf), E_OK);
    EXPECT_STREQ(buf, "so-8+2");
    /* a full-length name keeps within its buffer */
    add_pkg(std::string(LEN_NAME, 'p').c_str());
    // At the full LEN_NAME, the last two characters are dropped to make room for "+1".
    std::memset(buf, 'p', LEN_NAME);
    buf[LEN_NAME] = '\0';
    ASSERT_EQ(dml__eda_make_name_unique(edaid, EDA_KIND_PKG, buf), E_OK);
    EXPECT_EQ(std::string(buf), std::string(LEN_NAME - 2, 'p') + "+1");
}

/* ---- Renaming ---- */

TEST_F(DmlEdaProp, renames_refused)
{
    add_comp(EDA_SIDE_TOP, "U1");
    add_comp(EDA_SIDE_BOT, "U2");
    add_pkg("P1");
    add_pkg("P2");
    struct {
        const char *id;
        bool pkg;
        const char *name, *new_name;
        int status;
        const char *ext;
    } cases[] = {
        {"pkg exists", true, "P1", "P2", DML_EDA_STATUS_PKG_EXISTS, nullptr},
        {"pkg blank", true, "P1", "P 3", DML_EDA_STATUS_BAD_NAME, nullptr},
        {"pkg comma", true, "P1", "P,3", DML_EDA_STATUS_BAD_NAME, nullptr},
        {"pkg semicolon", true, "P1", "P;3", DML_EDA_STATUS_BAD_NAME, nullptr},
        {"no pkg", true, "P9", "P3", DML_EDA_STATUS_NO_PKG, "P9"},
        {"comp exists other side", false, "U1", "u2", DML_EDA_STATUS_COMP_EXISTS, nullptr},
        {"comp semicolon", false, "U1", "U;3", DML_EDA_STATUS_BAD_NAME, nullptr},
        {"no comp", false, "U9", "U3", DML_EDA_STATUS_NO_COMP, "U9"},
    };
    // None of these refusals may add text to the name pool, so its line length has to stay the
    // same.
    const int len = eda->names.line_len;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int status = c.pkg ? dml__eda_rename_pkg(edaid, 0, c.name, c.new_name)
                           : dml__eda_rename_comp(edaid, 0, c.name, c.new_name);
        EXPECT_EQ(status, c.status);
        if (c.ext) {
            // For a missing package or component, the status's extra text names the object that
            // was asked for.
            EXPECT_EQ(ext_text(c.status), c.ext);
        }
    }
    EXPECT_EQ(eda->names.line_len, len);
    EXPECT_EQ(name(eda->pkgs[0].name_ix), "P1");
    EXPECT_EQ(name(comp(ctop, 0)->name_ix), "U1");
}

TEST_F(DmlEdaProp, a_longer_new_name_is_appended_a_shorter_one_overwrites)
{
    add_pkg("PKG12");
    struct {
        const char *new_name;
        bool appended;
    } cases[] = {{"PKG1", false}, {"PKG9", false}, {"PACKAGE1", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.new_name);
        // "PKG1" is shorter than "PKG12" and "PKG9" is no longer than "PKG1", so both overwrite
        // the old text at the same index. "PACKAGE1" is longer, so it is appended at a new index
        // and the pool grows.
        const int ix = eda->pkgs[0].name_ix, len = eda->names.line_len;
        const std::string old = name(ix);
        ASSERT_EQ(dml__eda_rename_pkg(edaid, 0, old.c_str(), c.new_name), E_OK);
        EXPECT_EQ(name(eda->pkgs[0].name_ix), c.new_name);
        EXPECT_EQ(eda->pkgs[0].hash, gen__str_hash_nc(c.new_name));
        EXPECT_EQ(eda->pkgs[0].name_ix == ix, !c.appended);
        EXPECT_EQ(eda->names.line_len > len, c.appended);
    }
    EXPECT_NE(dml_table[edaid].change->flags, 0);
}

/* The undo of a component rename leaves both components with their old,
 * valid name, whether the new name was appended or written over it. */
TEST_F(DmlEdaProp, component_rename_names_the_partner_and_undoes_to_valid_names)
{
    add_comp(EDA_SIDE_TOP, "R1");
    add_comp(EDA_SIDE_TOP, "CONN12");
    add_partner();
    struct {
        const char *old_name, *new_name;
        int nc;
    } cases[] = {{"R1", "RESISTOR1", 0}, {"CONN12", "J12", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.new_name);
        const int ix = comp(ctop, c.nc)->name_ix, hash = comp(ctop, c.nc)->hash;
        // The rename is done under undo id 3, the same id that dml__data_undo takes below.
        ASSERT_EQ(dml__eda_rename_comp(edaid, 3, c.old_name, c.new_name), E_OK);
        EXPECT_EQ(name(comp(ctop, c.nc)->name_ix), c.new_name);
        // The partner component is renamed together with the top one, and shares its name index.
        EXPECT_EQ(comp(rlq, c.nc)->name_ix, comp(ctop, c.nc)->name_ix);
        EXPECT_EQ(comp(rlq, c.nc)->hash, gen__str_hash_nc(c.new_name));
        int found = -1;
        EXPECT_EQ(dml__eda_find_comp(edaid, EDA_SIDE_TOP, c.new_name, &found), E_OK);
        EXPECT_EQ(found, c.nc);

        int done = 0;
        ASSERT_EQ(dml__data_undo(3, -1, nullptr, &done), E_OK);
        EXPECT_EQ(done, 1);
        for (int id : {ctop, rlq}) {
            EXPECT_EQ(comp(id, c.nc)->name_ix, id == ctop ? ix : comp(id, c.nc)->name_ix);
            EXPECT_EQ(name(comp(id, c.nc)->name_ix), c.old_name) << id;
            EXPECT_EQ(comp(id, c.nc)->hash, id == ctop ? hash : gen__str_hash_nc(c.old_name));
        }
    }
}

/* ---- BOM data ---- */

TEST_F(DmlEdaProp, bom_part_description_lines_and_avl)
{
    int c = add_comp(EDA_SIDE_TOP, "U1");
    add_partner();
    /* BOM data need a part; the single part is taken without a CPN */
    EXPECT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, nullptr, "BP", nullptr, 0, nullptr), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(ext->num_cp == 1)"), std::string::npos);
    ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, "CPN-1", nullptr, "first", 0, "IPN-1"), E_OK);
    // "cpn-1" matches "CPN-1" without regard to case, so the second call fills the same part and
    // the count stays at 1.
    ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, "cpn-1", nullptr, "second", 1, nullptr), E_OK);
    // The BOM data lives on the parts-library partner, not on the CAD component.
    ASSERT_EQ(comp(rlq, c)->ext.num_cp, 1);
    EXPECT_EQ(comp(ctop, c)->ext.num_cp, 0);
    ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, nullptr, nullptr, "sixth", 5, nullptr), E_OK);
    const dml_eda_cp_struc *cp = &comp(rlq, c)->ext.cp[0];
    EXPECT_EQ(cp->desc.num, 6);
    const char *lines[8] = {};
    int num = 8;
    ASSERT_EQ(dml__eda_get_comp_desc(edaid, EDA_SIDE_TOP, c, lines, &num), E_OK);
    ASSERT_EQ(num, 6);
    EXPECT_EQ(str(lines[0]), "first");
    EXPECT_EQ(str(lines[1]), "second");
    for (int j = 2; j <= 4; j++)
        EXPECT_EQ(lines[j], nullptr) << j;
    EXPECT_EQ(str(lines[5]), "sixth");
    /* " " only raises the count; a short array gets what fits */
    ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, nullptr, nullptr, " ", 7, nullptr), E_OK);
    num = 2;
    // num comes back as the total, 8, although only two slots were offered; lines[5] still holds
    // "sixth" from the previous call.
    ASSERT_EQ(dml__eda_get_comp_desc(edaid, EDA_SIDE_TOP, c, lines, &num), E_OK);
    EXPECT_EQ(num, 8);
    EXPECT_EQ(str(lines[0]), "first");
    EXPECT_EQ(str(lines[5]), "sixth");
    EXPECT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, nullptr, nullptr, "x", -1, nullptr), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(desc_num >= 0)"), std::string::npos);

    const char *cpn = nullptr;
    EXPECT_EQ(dml__eda_get_comp_cpn(edaid, EDA_SIDE_TOP, c, &cpn), E_OK);
    // The CPN reads back as "cpn-1", the spelling the second call wrote.
    EXPECT_EQ(str(cpn), "cpn-1");
    // In CAD mode the component has no BOM part, because that data is on the partner.
    EXPECT_EQ(dml__eda_get_comp_cpn_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, c, &cpn), E_OK);
    EXPECT_EQ(cpn, nullptr);

    /* AVL: removing the chosen entry chooses the first remaining one */
    const char *descs[3] = {"d0", nullptr, "d2"};
    // The middle description is null, so the list of descriptions can have gaps.
    ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, "CPN-1", "M0", "V0", nullptr, nullptr, 1, 0, 0, descs, 3),
              E_OK);
    ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, "M1", "V1", "RM1", "RV1", 1, 1, 2, nullptr, 0),
              E_OK);
    ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, "M2", "V2", nullptr, nullptr, 1, 0, 0, nullptr, 0),
              E_OK);
    const int q = 5, yes = 1;
    ASSERT_EQ(dml__eda_set_comp_mpn_attrs(edaid, EDA_SIDE_TOP, c, nullptr, "m2", nullptr, nullptr, nullptr, &q, &yes,
                                          nullptr, "note", 1),
              E_OK);
    cp = &comp(rlq, c)->ext.cp[0];
    EXPECT_EQ(cp->mp[2].qualify, 5);
    EXPECT_EQ(cp->mp[2].chosen, 1);
    EXPECT_EQ(cp->mp[2].desc.num, 2);
    EXPECT_EQ(dml__eda_set_comp_mpn_attrs(edaid, EDA_SIDE_TOP, c, nullptr, "M9", nullptr, nullptr, nullptr, &q,
                                          nullptr, nullptr, nullptr, 0),
              DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(mp != NULL)"), std::string::npos);
    // The flag is cleared so that M1 is the only chosen entry before it is deleted.
    cp->mp[2].chosen = 0;

    int was = -1;
    // Deleting the chosen M1 reports was = 1, and chosen passes to the first remaining entry, M0.
    ASSERT_EQ(dml__eda_delete_comp_mpn(edaid, EDA_SIDE_TOP, c, 1, &was), E_OK);
    EXPECT_EQ(was, 1);
    cp = &comp(rlq, c)->ext.cp[0];
    ASSERT_EQ(cp->num_mp, 2);
    EXPECT_EQ(name(cp->mp[0].manufact_part.name_ix), "M0");
    EXPECT_EQ(name(cp->mp[1].manufact_part.name_ix), "M2");
    EXPECT_EQ(cp->mp[0].chosen, 1);
    EXPECT_EQ(cp->mp[1].chosen, 0);
    num = 3;
    int exists = 0;
    const char *d3[3] = {};
    ASSERT_EQ(dml__eda_get_comp_avl(edaid, EDA_SIDE_TOP, c, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, d3, &num, &exists),
              E_OK);
    EXPECT_EQ(exists, 1);
    ASSERT_EQ(num, 3);
    EXPECT_EQ(str(d3[0]), "d0");
    // The null gap in M0's descriptions is kept when they are read back.
    EXPECT_EQ(d3[1], nullptr);
    EXPECT_EQ(str(d3[2]), "d2");
    // Only two entries are left, so index 2 is out of range.
    EXPECT_EQ(dml__eda_delete_comp_mpn(edaid, EDA_SIDE_TOP, c, 2, &was), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(index < cp->num_mp)"), std::string::npos);
    /* removing the last entry leaves no chosen one to move */
    ASSERT_EQ(dml__eda_delete_comp_mpn(edaid, EDA_SIDE_TOP, c, 1, &was), E_OK);
    ASSERT_EQ(dml__eda_delete_comp_mpn(edaid, EDA_SIDE_TOP, c, 0, &was), E_OK);
    EXPECT_EQ(comp(rlq, c)->ext.cp[0].num_mp, 0);

    ASSERT_EQ(dml__eda_delete_comp_bom(edaid, EDA_SIDE_TOP, c, "CPN-1"), E_OK);
    EXPECT_EQ(comp(rlq, c)->ext.num_cp, 0);
    // The BOM part is gone, so a second delete fails the cp != NULL check.
    EXPECT_EQ(dml__eda_delete_comp_bom(edaid, EDA_SIDE_TOP, c, "CPN-1"), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(cp != NULL)"), std::string::npos);
    ASSERT_EQ(dml__eda_set_comp_bom_pkg(edaid, EDA_SIDE_TOP, c, "BP"), E_OK);
}

/* A top component U1 with a partner, and a BOM part on the partner. */
class DmlEdaBom : public DmlEdaProp
{
protected:
    int c = -1;
    void SetUp() override
    {
        DmlEdaProp::SetUp();
        // U1 gets part PART1 and a partner, and the partner gets BOM part CPN with package BPKG,
        // description line "line1" and IPN.
        c = add_comp(EDA_SIDE_TOP, "U1", COMP_FORCE_MODE_CAD, "PART1");
        add_partner();
        ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, "CPN", "BPKG", "line1", 0, "IPN"), E_OK);
    }
    void avl(const char *mpn, const char *vendor, const char *vcode, int qualify, int chosen)
    {
        // Adds one AVL entry to the single BOM part, with the given qualify and chosen flags.
        ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, mpn, vendor, nullptr, vcode, qualify, chosen, 0,
                                        nullptr, 0),
                  E_OK);
    }
    std::vector<std::string> bom()
    {
        const char *t[7] = {};
        int exists = -1;
        EXPECT_EQ(dml__eda_get_comp_bom(edaid, EDA_SIDE_TOP, c, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                                        &exists),
                  E_OK);
        // The first element is the exists flag, followed by the seven texts in the order the call
        // returns them.
        std::vector<std::string> out = {std::to_string(exists)};
        for (const char *s : t)
            out.push_back(str(s));
        return out;
    }
    std::vector<int> chosen()
    {
        std::vector<int> out;
        const dml_eda_cp_struc *cp = &comp(rlq, c)->ext.cp[0];
        for (int m = 0; m < cp->num_mp; m++)
            out.push_back(cp->mp[m].chosen);
        return out;
    }
};

TEST_F(DmlEdaBom, a_component_without_bom_part)
{
    ASSERT_EQ(dml__eda_delete_comp_bom(edaid, EDA_SIDE_TOP, c, "CPN"), E_OK);
    // Without a BOM part, exists is 0 and each of the seven texts reads back as an empty string,
    // not null.
    EXPECT_EQ(bom(), (std::vector<std::string>{"0", "", "", "", "", "", "", ""}));
    int num = 7;
    EXPECT_EQ(dml__eda_get_comp_num_avl(edaid, EDA_SIDE_TOP, c, &num), E_OK);
    EXPECT_EQ(num, 0);
    // Mode 0 shows the component name and mode 1 the part name; mode 3 and modes 4 to 8 give no
    // name.
    EXPECT_EQ(disp(0, c), "U1");
    EXPECT_EQ(disp(1, c), "PART1");
    EXPECT_EQ(disp(3, c), "<null>");
    for (int mode = 4; mode <= 8; mode++)
        EXPECT_EQ(disp(mode, c), "<null>") << mode;
    int exists = 7;
    EXPECT_EQ(dml__eda_get_comp_avl(edaid, EDA_SIDE_TOP, c, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, &exists),
              E_OK);
    EXPECT_EQ(exists, 0);
    /* choosing leaves it alone */
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "BP", "V+M", 0, 0), E_OK);
    EXPECT_EQ(dml__eda_set_comp_chosen(edaid, EDA_SIDE_TOP, c, "V+M"), E_OK);
    // Display mode 9 is refused.
    EXPECT_EQ(dml__eda_get_comp_disp_name(9, edaid, EDA_SIDE_TOP, c, nullptr, 0, nullptr), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaBom, chosen_entry_and_display_names)
{
    avl("M0", "V0", "", 1, 0);
    // M1 is marked chosen but has qualify -1, so the BOM read takes M2 instead.
    avl("M1", "V1", "", -1, 1); /* chosen but may not be: passed over */
    avl("M2", "ACME", "", 1, 1);
    EXPECT_EQ(bom(), (std::vector<std::string>{"1", "CPN", "IPN", "BPKG", "M2", "ACME", "", ""}));
    EXPECT_EQ(disp(4, c), "CPN");
    EXPECT_EQ(disp(5, c), "IPN");
    EXPECT_EQ(disp(6, c), "ACME/M2");
    // Mode 4 shows the CPN, mode 5 the IPN, mode 6 "vendor/MPN" of the chosen entry, and mode 8
    // the BOM package.
    EXPECT_EQ(disp(8, c), "BPKG");
    /* mode 6 is the caller's text: a second call does not change the first */
    char t1[40] = "", t2[40] = "";
    const char *n1 = nullptr, *n2 = nullptr;
    ASSERT_EQ(dml__eda_get_comp_disp_name(6, edaid, EDA_SIDE_TOP, c, t1, 39, &n1), E_OK);
    comp(rlq, c)->ext.cp[0].mp[2].chosen = 0;
    comp(rlq, c)->ext.cp[0].mp[0].chosen = 1;
    ASSERT_EQ(dml__eda_get_comp_disp_name(6, edaid, EDA_SIDE_TOP, c, t2, 39, &n2), E_OK);
    EXPECT_EQ(str(n1), "ACME/M2");
    EXPECT_EQ(str(n2), "V0/M0");
    // Mode 6 writes into the caller's buffer and returns it, so the first result outlives the
    // second call.
    EXPECT_EQ(n1, t1);
    /* an empty vendor shows the bare MPN */
    avl("M3", "", "", 1, 1);
    // With M0 cleared, M3 is the only chosen and qualified entry, and its empty vendor leaves the
    // bare "M3".
    comp(rlq, c)->ext.cp[0].mp[0].chosen = 0;
    EXPECT_EQ(disp(6, c), "M3");
}

TEST_F(DmlEdaBom, an_avl_whose_only_chosen_entry_may_not_be_chosen)
{
    avl("M0", "V0", "", 1, 0);
    avl("M1", "V1", "", -1, 1);
    EXPECT_EQ(bom(), (std::vector<std::string>{"1", "CPN", "IPN", "BPKG", "", "", "", ""}));
    // Every chosen entry has qualify -1, so the BOM shows no MPN or vendor and mode 6 gives an
    // empty text.
    EXPECT_EQ(disp(6, c), "");
}

TEST_F(DmlEdaBom, vendor_and_mpn_found_by_vendor_or_vendor_code)
{
    avl("123", "OTHER", "zz", 1, 0);
    avl("123", "ACME", "", 1, 0);
    avl("123", "Big", "acme", 1, 0);
    avl("456", "ACME", "", 1, 0);
    struct {
        const char *vmpn;
        int index;
    } cases[] = {{"acme+123", 1}, {"ACME+456", 3}, {"big+123", 2}, {"ZZ+123", 0}, {"acme+12", -1}, {"", -1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.vmpn);
        int index = 7;
        ASSERT_EQ(dml__eda_find_comp_vmpn(edaid, comp(rlq, c), k.vmpn, &index), E_OK);
        EXPECT_EQ(index, k.index);
    }
    /* with the first match removed, the vendor code of a later entry matches */
    int was = 0;
    ASSERT_EQ(dml__eda_delete_comp_mpn(edaid, EDA_SIDE_TOP, c, 1, &was), E_OK);
    int index = 7;
    ASSERT_EQ(dml__eda_find_comp_vmpn(edaid, comp(rlq, c), "acme+123", &index), E_OK);
    EXPECT_EQ(index, 2);
    const char *vc = nullptr, *v = nullptr, *m = nullptr;
    ASSERT_EQ(dml__eda_get_comp_vmpn(edaid, EDA_SIDE_TOP, c, 2, &vc, &v, &m), E_OK);
    EXPECT_EQ(str(vc) + "|" + str(v) + "|" + str(m), "acme|Big|123");
}

TEST_F(DmlEdaBom, choosing_an_avl_entry)
{
    avl("M0", "V0", "", 1, 1);
    avl("M1", "V1", "", -1, 0);
    avl("M2", "V2", "", 1, 0);
    // Choosing "v2+m2" without regard to case leaves M2 as the only chosen entry and sets the BOM
    // package to NEWPKG.
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "NEWPKG", "v2+m2", 0, 0), E_OK);
    EXPECT_EQ(chosen(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(disp(8, c), "NEWPKG");
    // V1 has qualify -1, so it cannot be chosen and the flags stay as they were.
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "", "V1+M1", 0, 0), DML_EDA_STATUS_NOT_QUALIFIED);
    EXPECT_EQ(chosen(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "", "V9+M9", 0, 0), DML_EDA_STATUS_NO_AVL);
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "", "", 0, 0), E_OK);
    /* the parts-library mode removes an entry; a missing one changes nothing */
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "", "V9+M9", 1, 0), E_OK);
    EXPECT_EQ(chosen().size(), 3u);
    EXPECT_EQ(dml__eda_choose_comp_avl(edaid, EDA_SIDE_TOP, c, "", "V0+M0", 1, 0), E_OK);
    // Once V0+M0 is removed, two entries are left: M2 comes first and is still the chosen one.
    EXPECT_EQ(chosen(), (std::vector<int>{1, 0}));
    EXPECT_EQ(name(comp(rlq, c)->ext.cp[0].mp[0].manufact_part.name_ix), "M2");
}

TEST_F(DmlEdaBom, avl_description_lines_follow_vendor_and_mpn)
{
    const char *d[2] = {"a", "b"};
    ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, "M", "V", nullptr, nullptr, 1, 1, 0, d, 2), E_OK);
    ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, "M", "V", nullptr, nullptr, 1, 0, 0, d + 1, 1),
              E_OK);
    const char *lines[4] = {};
    int num = 4;
    ASSERT_EQ(dml__eda_get_comp_avl_desc(edaid, EDA_SIDE_TOP, c, "V", "M", lines, &num), E_OK);
    ASSERT_EQ(num, 1); /* the last matching entry */
    EXPECT_EQ(str(lines[0]), "b");
    num = 4;
    // The vendor has to match exactly: "v" does not find "V", and a null vendor finds nothing.
    ASSERT_EQ(dml__eda_get_comp_avl_desc(edaid, EDA_SIDE_TOP, c, "v", "M", lines, &num), E_OK);
    EXPECT_EQ(num, 0);
    num = 4;
    ASSERT_EQ(dml__eda_get_comp_avl_desc(edaid, EDA_SIDE_TOP, c, nullptr, "M", lines, &num), E_OK);
    EXPECT_EQ(num, 0);
}

/* ---- Attributes ---- */

/* Two vendors selling the same MPN: a change names its entry by vendor and
 * MPN together; without a vendor the first entry of the MPN is taken. */
TEST_F(DmlEdaProp, avl_entry_changed_by_vendor_and_mpn)
{
    int c = add_comp(EDA_SIDE_TOP, "U1");
    add_partner();
    ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, "CPN-1", nullptr, "part", 0, nullptr), E_OK);
    for (const char *v : {"ACME", "Globex"})
        ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, "M-100", v, nullptr, nullptr, 0, 0, 0,
                                        nullptr, 0),
                  E_OK);
    struct {
        const char *id, *vendor;
        // changed is the entry expected to get qualify 7, or -1 for none.
        int status, changed; /* the entry that gets qualify 7, -1 none */
    } cases[] = {
        {"the second vendor", "globex", E_OK, 1},
        {"the first vendor", "ACME", E_OK, 0},
        {"no vendor: the first entry of the MPN", nullptr, E_OK, 0},
        {"a vendor without that MPN", "Initech", DML_EDA_STATUS_ARG, -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        dml_eda_cp_struc *cp = &comp(rlq, c)->ext.cp[0];
        ASSERT_EQ(cp->num_mp, 2);
        // Both entries are reset before each case so that only the matched one shows 7.
        cp->mp[0].qualify = cp->mp[1].qualify = 0;
        const int q = 7;
        // "m-100" matches without regard to case, and the vendor picks which of the two entries is
        // meant. An unknown vendor fails the check, and take() below drops its text.
        EXPECT_EQ(dml__eda_set_comp_mpn_attrs(edaid, EDA_SIDE_TOP, c, nullptr, "m-100", k.vendor, nullptr, nullptr, &q,
                                              nullptr, nullptr, nullptr, 0),
                  k.status);
        take();
        for (int m = 0; m < 2; m++)
            EXPECT_EQ(cp->mp[m].qualify, m == k.changed ? 7 : 0) << m;
    }
}

TEST_F(DmlEdaProp, component_attributes_on_the_body_feature)
{
    int tx = add_txt("note", "", 0, 100), in = add_int("count", 0, -100, 100);
    int c0 = add_comp(EDA_SIDE_TOP, "U1"), c1 = add_comp(EDA_SIDE_TOP, "U2");
    dml_fatr_struc set;
    set.num_val = 2;
    set.val[0].atr_num = in;
    set.val[0].u.i = 5;
    set.val[1].atr_num = tx;
    ASSERT_EQ(dml__fatr_check_txt(ctop, "hello", &set.val[1].u.tind), E_OK);
    // The fourth argument 0 adds the values to the component's body feature; the other component
    // gets none.
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, c0, 0, &set), E_OK);
    EXPECT_EQ(atr_text(ctop, c0, tx), "hello");
    EXPECT_EQ(atr_text(ctop, c1, tx), "<none>");
    /* reset leaves exactly the given values */
    dml_fatr_struc one;
    one.num_val = 1;
    one.val[0].atr_num = in;
    one.val[0].u.i = 7;
    // With 1 the attributes are replaced, so only count = 7 is left and the note is gone.
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, c0, 1, &one), E_OK);
    dml_fatr_struc all;
    // -1 asks for all of the component's values.
    ASSERT_EQ(dml__eda_get_comp_atr(edaid, EDA_SIDE_TOP, c0, -1, &all), E_OK);
    ASSERT_EQ(all.num_val, 1);
    EXPECT_EQ(all.val[0].atr_num, in);
    EXPECT_EQ(all.val[0].u.i, 7);
    ASSERT_EQ(dml__eda_reset_comp_atr(edaid, EDA_SIDE_TOP, c0, in), E_OK);
    ASSERT_EQ(dml__eda_get_comp_atr(edaid, EDA_SIDE_TOP, c0, -1, &all), E_OK);
    EXPECT_EQ(all.num_val, 0);
    /* a value outside its definition is refused by the check (no correction) */
    one.val[0].u.i = 500;
    // 500 lies outside count's range of -100 to 100, so the set is refused.
    EXPECT_NE(dml__eda_set_comp_atr_msg(edaid, EDA_SIDE_TOP, c1, 0, &one), E_OK);
    take();
    /* a number past the layer's components */
    int lyrid = -1, nf = -1;
    // Only components 0 and 1 exist on the top layer, so number 2 fails the bound check.
    EXPECT_EQ(dml__eda_get_comp_feat(edaid, EDA_SIDE_TOP, 0, 2, &lyrid, &nf), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(IS_BOUNDED(nc, lyr->num_comps))"), std::string::npos);
    int upd = -1;
    // Nothing here changes net properties, so the updated flag stays 0.
    EXPECT_EQ(dml__eda_get_net_prp_updated(edaid, &upd), E_OK);
    EXPECT_EQ(upd, 0);
}

TEST_F(DmlEdaProp, part_name_override_shows_until_removed)
{
    int ov = add_txt(".cad_part_override", "", 0, 64, DML_ATR_MASK_COMPONENT);
    int c0 = add_comp(EDA_SIDE_TOP, "U1", COMP_FORCE_MODE_CAD, "PART-A");
    const char *part = nullptr;
    // With no override value, the override lookup returns the part name.
    ASSERT_EQ(dml__eda_get_cad_part_override(edaid, EDA_SIDE_TOP, c0, nullptr, &part), E_OK);
    EXPECT_EQ(str(part), "PART-A");
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = ov;
    ASSERT_EQ(dml__fatr_check_txt(ctop, "X1", &set.val[0].u.tind), E_OK);
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, c0, 0, &set), E_OK);
    ASSERT_EQ(dml__eda_get_cad_part_override(edaid, EDA_SIDE_TOP, c0, nullptr, &part), E_OK);
    EXPECT_EQ(str(part), "X1");
    // Display mode 1 shows the override while it is set, and the part name again once it is
    // removed.
    EXPECT_EQ(disp(1, c0), "X1");
    ASSERT_EQ(dml__eda_reset_comp_atr(edaid, EDA_SIDE_TOP, c0, ov), E_OK);
    EXPECT_EQ(disp(1, c0), "PART-A");
}

/* ---- Conversion of properties ---- */

TEST_F(DmlEdaProp, variant_values_become_text_attributes)
{
    int val = add_txt("value", "", 0, 100, DML_ATR_MASK_COMPONENT);
    int c0 = add_comp(EDA_SIDE_TOP, "R1"), c1 = add_comp(EDA_SIDE_TOP, "R2"), c2 = add_comp(EDA_SIDE_TOP, "R3");
    // R1's VARIANT gives 10K for A and B and 22K for C. R2's value is quoted with a trailing blank
    // and named for variant a.
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c0), "VARIANT", "10K:A,B,22K:C", nullptr, 0, 0, nullptr), E_OK);
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c1), "VARIANT", "\"22K \":a", nullptr, 0, 0, nullptr), E_OK);
    struct {
        const char *variant;
        const char *r1, *r2;
    } cases[] = {{"A", "10K", "22K"}, {"b", "10K", "22K"}, {"c", "22K", "22K"}, {"D", "22K", "22K"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.variant);
        ASSERT_EQ(dml__eda_props_to_atrs(edaid, EDA_SIDE_TOP, k.variant, "variant", "value"), E_OK);
        EXPECT_EQ(atr_text(ctop, c0, val), k.r1);
        EXPECT_EQ(atr_text(ctop, c1, val), k.r2);
        EXPECT_EQ(atr_text(ctop, c2, val), "<none>");
    }
    // "A" has no value of its own, so the conversion fails the nv > 0 check.
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c2), "VARIANT", "A,10K:B", nullptr, 0, 0, nullptr), E_OK);
    EXPECT_EQ(dml__eda_props_to_atrs(edaid, EDA_SIDE_TOP, "B", "VARIANT", "value"), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(nv > 0)"), std::string::npos);
    EXPECT_EQ(dml__eda_props_to_atrs(edaid, EDA_SIDE_TOP, "B", "VARIANT", "missing"), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("Attribute missing does not exist"), std::string::npos);
    // An empty variant returns E_OK even when the attribute does not exist.
    EXPECT_EQ(dml__eda_props_to_atrs(edaid, EDA_SIDE_TOP, "", "VARIANT", "missing"), E_OK);

    char q1[] = "\" 22K \"", q2[] = "\"", q3[] = "\" \"", q4[] = "x";
    for (char *t : {q1, q2, q3, q4})
        ASSERT_EQ(dml__eda_strip_quotes(t), E_OK);
    // A quoted text loses its quotes and the blanks inside them. A lone quote, a quoted blank and
    // an unquoted text stay as they were.
    EXPECT_STREQ(q1, "22K");
    EXPECT_STREQ(q2, "\"");
    EXPECT_STREQ(q3, "\" \"");
    EXPECT_STREQ(q4, "x");
}

TEST_F(DmlEdaProp, property_values_converted_by_attribute_type)
{
    int i_atr = add_int("count", 0, -100, 100), t_atr = add_txt("label", "", 0, 100);
    int f_atr = add_flt("height", 0, 0, 100, 1), b_atr = add_bool("fitted", 0);
    int o_atr = add_opt(".comp_type", {"smt", "th-pin", "other"}, 0);
    struct {
        const char *id;
        int atr;
        const char *text;
        double num;
        int index, units;
        // index picks which of the property's numbers is used (1 for the first, 0 for the text),
        // units picks the unit conversion for floats, and want is the expected value in printed
        // form.
        const char *want;
    } cases[] = {
        {"2.5 int", i_atr, nullptr, 2.5, 1, 0, "3"},
        {"-2.5 int", i_atr, nullptr, -2.5, 1, 0, "-3"},
        {"text int", i_atr, "42", 0, 0, 0, "42"},
        {"1.0 text", t_atr, nullptr, 1.0, 1, 0, "1.000000"},
        {"25.4 mm", f_atr, nullptr, 25.4, 1, 1, "1"},
        {"500 mils", f_atr, "500", 0, 0, 2, "0.5"},
        {"yes", b_atr, "YES", 0, 0, 0, "set"},
        {"1", b_atr, nullptr, 1, 1, 0, "set"},
        {"0", b_atr, "0", 0, 0, 0, "<none>"},
        {"maybe", b_atr, "maybe", 0, 0, 0, "<none>"},
        {"comp type", o_atr, "TH_PIN", 0, 0, 0, "1"},
        {"unknown option", o_atr, "bga", 0, 0, 0, "<none>"},
        {"second value missing", i_atr, nullptr, 1, 2, 0, "<none>"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        // Each case gets its own package and component, and the case id serves as the component
        // name.
        int p = add_pkg("P");
        int nc = add_comp(EDA_SIDE_TOP, k.id);
        comp(ctop, nc)->pkg_num = p;
        ASSERT_EQ(dml__eda_add_prop(edaid, &eda->pkgs[p].props, "PROP", k.text, &k.num, 1, 1, nullptr), E_OK);
        dml_atr_elem *elem = nullptr;
        ASSERT_EQ(dml__atr_get_elem(attr, k.atr, &elem), E_OK);
        // The property is named in lower case, "prop", while it was added as "PROP".
        ASSERT_EQ(dml__eda_comp_props_to_atrs(edaid, EDA_SIDE_TOP, elem->name, "prop", k.index, k.units, 1, 0), E_OK);
        int n = 0;
        dml_fatr_val v = atr_val(ctop, nc, k.atr, &n);
        std::string got = "<none>";
        if (n > 0 && elem->type == DML_ATR_TYPE_TXT)
            got = atr_text(ctop, nc, k.atr);
        else if (n > 0 && elem->type == DML_ATR_TYPE_BOL)
            got = "set";
        else if (n > 0 && elem->type == DML_ATR_TYPE_FLT)
            got = testing::PrintToString(v.u.f);
        else if (n > 0)
            got = std::to_string(v.u.i);
        // Integers round half away from zero (2.5 gives 3). A number becomes text as "1.000000".
        // 25.4 with units 1 gives 1, and 500 with units 2 gives 0.5. An option matches case-blind
        // with '_' read as '-', so "TH_PIN" becomes index 1. Asking for a second value that does
        // not exist gives none.
        EXPECT_EQ(got, k.want);
        // The component's values are dropped so that one case's value cannot reach the next.
        ASSERT_EQ(dml__eda_delete_comp_dflt(edaid, EDA_SIDE_TOP, nc), E_OK);
    }
    // The boolean "maybe" is not set, and a warning naming it is written.
    EXPECT_NE(take().find("Property maybe cannot be converted"), std::string::npos);
    EXPECT_EQ(dml__eda_comp_props_to_atrs(edaid, EDA_SIDE_TOP, "nothing", "prop", 0, 0, 1, 0), DML_EDA_STATUS_NO_ATR);
}

TEST_F(DmlEdaProp, without_override_an_existing_value_or_part_name_stays)
{
    int t_atr = add_txt("label", "", 0, 100);
    int c0 = add_comp(EDA_SIDE_TOP, "U1", COMP_FORCE_MODE_CAD, "???");
    int c1 = add_comp(EDA_SIDE_TOP, "U2", COMP_FORCE_MODE_CAD, "KEEP");
    for (int nc : {c0, c1})
        ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, nc), "PN", "NEW", nullptr, 0, 0, nullptr), E_OK);
    ASSERT_EQ(dml__eda_comp_props_to_param(edaid, EDA_SIDE_TOP, "PART_NAME", "pn", 0, 0, 0, 0), E_OK);
    EXPECT_EQ(name(comp(ctop, c0)->part_name_ix), "NEW");
    EXPECT_EQ(name(comp(ctop, c1)->part_name_ix), "KEEP");
    ASSERT_EQ(dml__eda_comp_props_to_param(edaid, EDA_SIDE_TOP, "part_name", "pn", 0, 0, 1, 0), E_OK);
    EXPECT_EQ(name(comp(ctop, c1)->part_name_ix), "NEW");
    // desc3 is a parameter name that is refused as not supported, and desc11 is refused as not
    // existing.
    EXPECT_EQ(dml__eda_comp_props_to_param(edaid, EDA_SIDE_TOP, "desc3", "pn", 0, 0, 1, 0), DML_EDA_STATUS_PARAM);
    EXPECT_NE(take().find("Component parameter 'desc3' does not supported"), std::string::npos);
    EXPECT_EQ(dml__eda_comp_props_to_param(edaid, EDA_SIDE_TOP, "desc11", "pn", 0, 0, 1, 0), DML_EDA_STATUS_PARAM);
    EXPECT_NE(take().find("Component parameter 'desc11' does not exist"), std::string::npos);

    /* an attribute the component has is kept without override; selection */
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = t_atr;
    ASSERT_EQ(dml__fatr_check_txt(ctop, "OLD", &set.val[0].u.tind), E_OK);
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, c0, 0, &set), E_OK);
    // Without override, U1's existing value "OLD" stays, and U2, which has no value, gets "NEW".
    ASSERT_EQ(dml__eda_comp_props_to_atrs(edaid, EDA_SIDE_TOP, "label", "pn", 0, 0, 0, 0), E_OK);
    EXPECT_EQ(atr_text(ctop, c0, t_atr), "OLD");
    EXPECT_EQ(atr_text(ctop, c1, t_atr), "NEW");
    F_SET_SELECT(DML_LYR_F(lyr(ctop)) + comp(ctop, c1)->nf, 1);
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c0), "PN", "SEL", nullptr, 0, 1, nullptr), E_OK);
    ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp(ctop, c1), "PN", "SEL", nullptr, 0, 1, nullptr), E_OK);
    // The last argument 1 limits the conversion to selected components: even with override set,
    // only the selected U2 takes "SEL".
    ASSERT_EQ(dml__eda_comp_props_to_atrs(edaid, EDA_SIDE_TOP, "label", "pn", 0, 0, 1, 1), E_OK);
    EXPECT_EQ(atr_text(ctop, c0, t_atr), "OLD");
    EXPECT_EQ(atr_text(ctop, c1, t_atr), "SEL");
}

TEST_F(DmlEdaBom, description_lines_and_text_attributes)
{
    int t_atr = add_txt("desc_atr", "", 0, 100);
    int p_atr = add_txt("part_atr", "", 0, 100);
    refresh();
    ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, c, nullptr, nullptr, "line3", 2, nullptr), E_OK);
    const char *d[2] = {"pd1", "pd2"};
    ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, c, nullptr, "M", "V", nullptr, nullptr, 1, 1, 0, d, 2), E_OK);
    /* the partner is the default layer: its body feature carries the values */
    ASSERT_EQ(dml__eda_comp_param_to_atr(edaid, EDA_SIDE_TOP, "DESC3", "desc_atr", 0), E_OK);
    EXPECT_EQ(atr_text(rlq, c, t_atr), "line3");
    ASSERT_EQ(dml__eda_comp_param_to_atr(edaid, EDA_SIDE_TOP, "part_desc2", "part_atr", 0), E_OK);
    EXPECT_EQ(atr_text(rlq, c, p_atr), "pd2");
    /* an empty line removes the value; a line past the count leaves it */
    ASSERT_EQ(dml__eda_comp_param_to_atr(edaid, EDA_SIDE_TOP, "desc2", "desc_atr", 0), E_OK);
    EXPECT_EQ(atr_text(rlq, c, t_atr), "<none>");
    ASSERT_EQ(dml__eda_comp_param_to_atr(edaid, EDA_SIDE_TOP, "desc1", "desc_atr", 0), E_OK);
    ASSERT_EQ(dml__eda_comp_param_to_atr(edaid, EDA_SIDE_TOP, "desc9", "desc_atr", 0), E_OK);
    EXPECT_EQ(atr_text(rlq, c, t_atr), "line1");
    /* and back: the attribute into line 5 */
    ASSERT_EQ(dml__eda_comp_atr_to_param(edaid, EDA_SIDE_TOP, "desc5", "desc_atr", 0), E_OK);
    const char *lines[6] = {};
    int num = 6;
    ASSERT_EQ(dml__eda_get_comp_desc(edaid, EDA_SIDE_TOP, c, lines, &num), E_OK);
    EXPECT_EQ(num, 5);
    EXPECT_EQ(str(lines[4]), "line1");
    // part_desc1 cannot be written back from an attribute.
    EXPECT_EQ(dml__eda_comp_atr_to_param(edaid, EDA_SIDE_TOP, "part_desc1", "desc_atr", 0), DML_EDA_STATUS_PARAM);
    take();
}

/* ---- Pin letters ---- */

TEST_F(DmlEdaProp, pin_codes_and_letters)
{
    dml_eda_pin_struc pin;
    std::memset(&pin, 0, sizeof(pin));
    char t[4] = "s", e[4] = "e", alt[4] = "", m[4] = "x";
    // "s" is read as type 3 and written back upper case, and "e" as etype 1. The unknown mount "x"
    // gives 0 and clears its text.
    ASSERT_EQ(dml__eda_pin_codes(&pin, t, e, alt, m), E_OK);
    EXPECT_EQ(pin.type, 3);
    EXPECT_EQ(pin.etype, 1);
    EXPECT_EQ(pin.mount, 0);
    EXPECT_STREQ(t, "S");
    EXPECT_STREQ(m, "");
    pin.mount = 6;
    t[0] = e[0] = m[0] = '\0';
    ASSERT_EQ(dml__eda_pin_codes(&pin, t, e, alt, m), E_OK);
    // With the codes now set and mount 6, the empty texts are filled with letters, which joined
    // read "SEEH".
    EXPECT_EQ(std::string(t) + e + alt + m, "SEEH");
    pin.mount = 9;
    m[0] = '\0';
    // Mount 9 returns an argument status but writes nothing to stderr.
    EXPECT_EQ(dml__eda_pin_codes(&pin, nullptr, nullptr, nullptr, m), DML_EDA_STATUS_ARG);
    EXPECT_EQ(take(), "");

    char d[4] = "r";
    // Direction "r" is read as 2.
    ASSERT_EQ(dml__eda_pin_direction_code(&pin, d), E_OK);
    EXPECT_EQ(pin.direction, 2);
    struct {
        int form;
        const char *letter;
    } forms[] = {{0, "U"}, {1, "*"}, {2, "B"}, {5, "E"}, {20, "T"}, {22, "V"}, {25, "Y"}};
    for (const auto &k : forms) {
        SCOPED_TRACE(k.form);
        pin.form = k.form;
        char f[4] = "";
        ASSERT_EQ(dml__eda_pin_form_code(&pin, f), E_OK);
        EXPECT_STREQ(f, k.letter);
        pin.form = -1;
        // With form -1 the letter is read back, which checks that each form and its letter map
        // both ways.
        ASSERT_EQ(dml__eda_pin_form_code(&pin, f), E_OK);
        EXPECT_EQ(pin.form, k.form);
    }
    /* form 21 is written "U", reads back as 0, and warns once */
    for (int round = 0; round < 2; round++) {
        pin.form = 21;
        char f[4] = "";
        ASSERT_EQ(dml__eda_pin_form_code(&pin, f), E_OK);
        EXPECT_STREQ(f, "U");
        std::string out = take();
        // The warning is written only in the first round; the second round writes nothing.
        EXPECT_EQ(out.find("Pin form 21 is written as U") != std::string::npos, round == 0) << out;
        ASSERT_EQ(dml__eda_pin_form_code(&pin, f), E_OK);
        EXPECT_EQ(pin.form, 0);
    }
}

TEST_F(DmlEdaProp, parts_library_leads_scaled)
{
    int p = add_pkg("*ABCDEgX");
    int q = add_pkg("*ABCDEhX");
    // Both packages get the same three leads: a circle of radius 1001, a rectangle 1001 by 400,
    // and a rectangle 300 by 1000.
    for (int k : {p, q}) {
        mat_shape_struc shapes[3];
        std::memset(shapes, 0, sizeof(shapes));
        shapes[0].type = MAT_SHAPE_CIRCLE;
        shapes[0].s.circle.r = 1001;
        shapes[1].type = MAT_SHAPE_RECT;
        shapes[1].s.rect = {{0, 0}, 1001, 400};
        shapes[2].type = MAT_SHAPE_RECT;
        shapes[2].s.rect = {{0, 0}, 300, 1000};
        for (const mat_shape_struc &shape : shapes) {
            dml_eda_pin_struc *pin = nullptr;
            ASSERT_EQ(dml__eda_add_pin(edaid, k, &pin, nullptr), E_OK);
            pin->shape = shape;
        }
    }
    // Only package p is expected to be scaled by "G"; q keeps radius 1001. The radius becomes 500.
    // For each rectangle only the longer side is halved and the corner moved to keep it centred:
    // 1001 becomes 500 with x at 250, and 1000 becomes 500 with y at 250.
    ASSERT_EQ(dml__eda_scale_rlq_leads(edaid, "G", 0.5), E_OK);
    const dml_eda_pin_struc *pins = eda->pkgs[p].pins;
    EXPECT_EQ(pins[0].shape.s.circle.r, 500);
    EXPECT_EQ(pins[1].shape.s.rect.w, 500);
    EXPECT_EQ(pins[1].shape.s.rect.pll.x, 250);
    EXPECT_EQ(pins[1].shape.s.rect.h, 400);
    EXPECT_EQ(pins[2].shape.s.rect.h, 500);
    EXPECT_EQ(pins[2].shape.s.rect.pll.y, 250);
    EXPECT_EQ(eda->pkgs[q].pins[0].shape.s.circle.r, 1001);
    // A factor of 0 fails the factor > 0 check.
    EXPECT_EQ(dml__eda_scale_rlq_leads(edaid, "G", 0), DML_EDA_STATUS_ARG);
    EXPECT_NE(take().find("(factor > 0)"), std::string::npos);
}

TEST_F(DmlEdaProp, component_names_top_side_first)
{
    add_comp(EDA_SIDE_BOT, "B1");
    add_comp(EDA_SIDE_TOP, "T1");
    add_comp(EDA_SIDE_TOP, "T2");
    char **names = nullptr;
    int num = 0;
    ASSERT_EQ(dml__eda_get_comp_names(edaid, &names, &num), E_OK);
    ASSERT_EQ(num, 3);
    // Top names come first, in the order added, with the bottom names after them.
    EXPECT_EQ(std::string(names[0]) + names[1] + names[2], "T1T2B1");
    gen__str_list_free(names, num);
    int toep = 7;
    // Component 0 has no toeprints, so "1" is not found.
    ASSERT_EQ(dml__eda_find_toep(edaid, EDA_SIDE_TOP, 0, "1", &toep, nullptr), E_OK);
    EXPECT_EQ(toep, -1);
}

/* ---- Nets ---- */

TEST_F(DmlEdaProp, net_properties_become_net_attributes)
{
    int n_atr = add_int("net_width", DML_ATR_MASK_NET, 0, 0, 1000);
    int c_atr = add_int("comp_only", DML_ATR_MASK_COMPONENT, 0, 0, 1000);
    /* nothing without a net-attribute layer */
    EXPECT_EQ(dml__eda_net_props_to_atrs(edaid, "net_width", "WIDTH", 1, 0, 1), E_OK);
    int nets[3] = {-1, -1, -1};
    for (int &n : nets) {
        dml_eda_net_struc *net = nullptr;
        ASSERT_EQ(dml__eda_add_net(edaid, &net, &n), E_OK);
    }
    // The refresh lets the net-attribute layer pick up net_width.
    refresh();
    const double w0 = 7.5, w2 = 12;
    ASSERT_EQ(dml__eda_add_prop(edaid, &eda->nets[0].props, "WIDTH", nullptr, &w0, 1, 0, nullptr), E_OK);
    ASSERT_EQ(dml__eda_add_prop(edaid, &eda->nets[2].props, "WIDTH", nullptr, &w2, 1, 0, nullptr), E_OK);
    auto value = [&](int net_num) {
        int lyrid = NULL_DID, nf = -1;
        EXPECT_EQ(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf), E_OK);
        dml_fatr_struc fatr;
        EXPECT_EQ(dml__fatr_get_f(lyrid, n_atr, nf, &fatr), E_OK);
        return fatr.num_val > 0 ? fatr.val[0].u.i : -1;
    };
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = n_atr;
    set.val[0].u.i = 99;
    // Net 2 gets 99 before the conversion, to test how an existing value is kept.
    ASSERT_EQ(dml__eda_set_net_atr_msg(edaid, 2, 0, &set), E_OK);
    ASSERT_EQ(dml__eda_net_props_to_atrs(edaid, "net_width", "width", 1, 0, 0), E_OK);
    EXPECT_EQ(value(0), 8);
    EXPECT_EQ(value(1), -1);
    EXPECT_EQ(value(2), 99);
    ASSERT_EQ(dml__eda_net_props_to_atrs(edaid, "net_width", "width", 1, 0, 1), E_OK);
    EXPECT_EQ(value(2), 12);
    ASSERT_EQ(dml__eda_reset_net_atr(edaid, 2, n_atr), E_OK);
    EXPECT_EQ(value(2), -1);
    /* a component attribute is no net attribute */
    dml_atr_elem *elem = nullptr;
    ASSERT_EQ(dml__atr_get_elem(attr, c_atr, &elem), E_OK);
    // comp_only is defined for components, so it is not found as a net attribute.
    EXPECT_EQ(dml__eda_net_props_to_atrs(edaid, elem->name, "width", 1, 0, 1), DML_EDA_STATUS_NO_ATR);
    EXPECT_NE(take().find("Net Attribute comp_only does not exist"), std::string::npos);
    // Only nets 0 to 2 exist, so net 3 is refused.
    EXPECT_EQ(dml__eda_set_net_atr_msg(edaid, 3, 0, &set), DML_EDA_STATUS_ARG);
    take();
}

/* A net GND on a signal layer: feature 0 a trace of the net, feature 1 the
 * pad of toeprint "3" of component U1 (a pin of electrical type E, mount
 * S), feature 2 on no net. */
TEST_F(DmlEdaProp, eda_text_of_a_feature)
{
    int l1 = lyr_of(pcb, "l1");
    dml_table[l1].is_read = 1;
    for (int k = 0; k < 3; k++) {
        dml_f_struc f = ftr_pad(1000 * k, 0, 100);
        int ind = -1;
        ASSERT_EQ(dml__f_add_raw(l1, &f, &ind), E_OK);
    }
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1, pin_num = -1;
    ASSERT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "SO8", &pkg->name_ix, &pkg->hash), E_OK);
    dml_eda_pin_struc *pin = nullptr;
    ASSERT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, &pin_num), E_OK);
    // etype 1 with mount 1 shows as PIN_TYPE=ES in the texts below.
    pin->etype = 1;
    pin->mount = 1;
    int c = add_comp(EDA_SIDE_TOP, "U1");
    comp(ctop, c)->pkg_num = pkg_num;
    dml_eda_test_gnd_net(edaid, l1, c, pin_num);
    // The helper asserts inside a void function, so a failure there has to be checked here before
    // the test goes on.
    if (HasFatalFailure())
        return;
    /* gone 1: the step has lost its top component layer (a job whose matrix
     * has no comp_+_top row while its EDA data names top toeprints); gone 2:
     * the layer is there but holds none of its components (not read yet) */
    struct {
        int nf, tab, max, gone;
        const char *want;
    } cases[] = {
        {0, 0, 100, 0, "Net=GND"},
        {1, 0, 100, 0, "Net=GND COMP=U1 PIN=3 PIN_TYPE=ES"},
        {1, 1, 100, 0, "Net=GND\tCOMP=U1\tPIN=3\tPIN_TYPE=ES"},
        {1, 0, 12, 0, "Net=GND COM"},
        {2, 0, 100, 0, ""},
        {0, 0, 100, 1, "Net=GND"},
        {1, 0, 100, 1, "Net=GND"},
        {1, 1, 100, 1, "Net=GND"},
        {2, 0, 100, 1, ""},
        {1, 0, 100, 2, "Net=GND"},
    };
    const int top_lyrid = eda->side[EDA_SIDE_TOP].lyrid;
    const int top_comps = lyr(top_lyrid)->num_comps;
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.want) + " gone " + std::to_string(k.gone));
        eda->side[EDA_SIDE_TOP].lyrid = k.gone == 1 ? NULL_DID : top_lyrid;
        // The layer's component count is set to 0 and restored after the loop, so it looks as if
        // no components were read.
        lyr(top_lyrid)->num_comps = k.gone == 2 ? 0 : top_comps;
        char text[100] = "junk";
        // The text buffer starts as "junk" so that each case shows the call wrote it, an empty
        // result included.
        EXPECT_EQ(dml__eda_get_point_text(-1, l1, k.nf, k.tab, text, k.max), E_OK);
        EXPECT_STREQ(text, k.want);
    }
    eda->side[EDA_SIDE_TOP].lyrid = top_lyrid;
    lyr(top_lyrid)->num_comps = top_comps;
    /* the package names shown as labels */
    EXPECT_EQ(disp(2, c), "SO8");
    char text[100] = "junk";
    // Feature 0 of the bottom component layer yields an empty text.
    ASSERT_EQ(dml__eda_get_point_text(pcb, lyr_of(pcb, "comp_+_bot"), 0, 0, text, 100), E_OK);
    EXPECT_STREQ(text, "");
}
