/* dml_eda_hist_test.cpp
 *     Component histograms: rows by mode over a step with three components
 *     on top and one below (parts, BOM data, AVL entries, packages, nets),
 *     sides, selection and activity, and the row adder's merge, cut and
 *     growth. */
#include "dml_eda_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace
{

// Four components, three on top and U1 again below, on packages SOT23 and r0603 with QFP64 unused,
// BOM parts on three of them and three nets; hist is owned here and freed in TearDown.
class DmlEdaHist : public DmlEdaStep
{
protected:
    // pkg_* hold package numbers and ignore the number of the .comp_ignore attribute.
    int pkg_a = -1, pkg_b = -1, pkg_unused = -1, ignore = -1;
    // Zeroed here and set up by dml__eda_init_hist in SetUp; build frees and re-inits it.
    dml_eda_hist_struc hist{};

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        ASSERT_EQ(dml__eda_init_hist(&hist), E_OK);
        // A component boolean that the active flag of a build honours; the job's attributes are
        // refreshed so the new definition can be set on components.
        ignore = add_bool(".comp_ignore", 0, DML_ATR_MASK_COMPONENT);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        pkg_a = add_pkg("SOT23");
        pkg_b = add_pkg("r0603");
        // No component uses QFP64, so it shows only in EDA_HIST_PKG_ALL, with count 1.
        pkg_unused = add_pkg("QFP64");
        /* U1 and U2 share a part whose names differ in case; U3 has no BOM part */
        add_comp(EDA_SIDE_TOP, "U1", "CAP", pkg_a);
        add_comp(EDA_SIDE_TOP, "U2", "cap", pkg_a);
        add_comp(EDA_SIDE_TOP, "U3", "RES", pkg_b);
        add_comp(EDA_SIDE_BOT, "U1", "RES", pkg_a);
        // Builds the component-layer features, giving each component a body feature nf that the
        // selection test selects.
        ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_TOP), E_OK);
        ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_BOT), E_OK);
        // U1 and U2 on top share C-100 with M1 chosen, U1 also listing M2 with an empty vendor,
        // not chosen; bottom U1 gets R-200; top U3 gets no part.
        set_bom(EDA_SIDE_TOP, 0, "C-100", "I-1", "BP1", {{"M1", "ACME", 1}, {"M2", "", 0}});
        set_bom(EDA_SIDE_TOP, 1, "C-100", "I-1", "BP1", {{"M1", "ACME", 1}});
        set_bom(EDA_SIDE_BOT, 0, "R-200", "I-2", "BP2", {{"M9", "OTHER", 1}});
        // gnd and GND differ only in case; the net histogram keeps them as two rows.
        for (const char *net : {"VCC", "gnd", "GND"}) {
            dml_eda_net_struc *n = nullptr;
            int num = -1;
            ASSERT_EQ(dml__eda_add_net(edaid, &n, &num), E_OK);
            ASSERT_EQ(dml__eda_add_name(edaid, net, &n->name_ix, &n->hash), E_OK);
        }
    }
    void TearDown() override
    {
        dml__eda_free_hist(&hist);
        DmlEdaStep::TearDown();
    }

    // One AVL entry: manufacturer part, vendor and whether it is the chosen one.
    struct avl {
        const char *mpn, *vendor;
        int chosen;
    };
    // Interns text in the EDA's name table and returns its index and hash.
    dml_eda_name_ref_struc ref(const char *text)
    {
        dml_eda_name_ref_struc r{};
        EXPECT_EQ(dml__eda_add_name(edaid, text, &r.name_ix, &r.hash), E_OK);
        return r;
    }
    /* A component's BOM part with its AVL entries, as the BOM reader leaves it. */
    void set_bom(int side, int comp_num, const char *cpn, const char *ipn, const char *bom_pkg,
                 const std::vector<avl> &entries)
    {
        dml_eda_comp_struc *comp = nullptr;
        ASSERT_EQ(dml__eda_get_comp(edaid, side, comp_num, &comp), E_OK);
        // One BOM part per component, attached through comp->ext with count and allocation 1.
        auto *cp = (dml_eda_cp_struc *)GEN_CALLOC(1, sizeof(dml_eda_cp_struc));
        cp->cust_part_num = ref(cpn);
        cp->intrn_part_num = ref(ipn);
        cp->bom_pkg_name = ref(bom_pkg);
        // The entry array is sized to the list and num_mp counts up as each entry is filled, so
        // alloc_mp equals num_mp afterwards.
        cp->mp = (dml_eda_mp_struc *)GEN_CALLOC((int)entries.size(), sizeof(dml_eda_mp_struc));
        for (const avl &e : entries) {
            dml_eda_mp_struc &mp = cp->mp[cp->num_mp++];
            mp.manufact_part = ref(e.mpn);
            mp.vendor_name = ref(e.vendor);
            // The parts-library MPN and vendor code get interned names of their own rather than
            // unset references.
            mp.rlq_mpn = ref("");
            mp.rlq_vcode = ref("");
            mp.chosen = (uint8_t)e.chosen;
        }
        cp->alloc_mp = cp->num_mp;
        comp->ext.cp = cp;
        comp->ext.num_cp = comp->ext.alloc_cp = 1;
    }

    // Adds a package with a 2000 by 2000 body centred on the origin and one round pin "1" of
    // radius 300 at the origin, recalculates package limits and returns the package number.
    int add_pkg(const char *name)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &pkg->name_ix, &pkg->hash), E_OK);
        pkg->outline.type = MAT_SHAPE_RECT;
        pkg->outline.s.rect = {{-1000, -1000}, 2000, 2000};
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, "1", &pin->name_ix, &pin->hash), E_OK);
        pin->shape.type = MAT_SHAPE_CIRCLE;
        pin->shape.s.circle = {{0, 0}, 300};
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    void add_comp(int side, const char *name, const char *part, int pkg_num)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        int hash = 0;
        // The part name's hash is dropped; only its name index goes on the component.
        ASSERT_EQ(dml__eda_add_name(edaid, part, &comp->part_name_ix, &hash), E_OK);
        comp->pkg_num = pkg_num;
        comp->side = side;
        dml_eda_toep_struc *toep = nullptr;
        // One toeprint, filled from pin 0 of the package through the component looked up again in
        // CAD mode.
        ASSERT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
        dml_eda_comp_struc *c = nullptr;
        ASSERT_EQ(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, num, &c), E_OK);
        ASSERT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, 0, c, toep), E_OK);
    }

    /* The rows in display order as "name:count". */
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        // hist.order holds indices into cols in display order, so rows come out sorted rather than
        // in insertion order.
        for (int i = 0; i < hist.num; i++) {
            const dml_eda_hist_col_struc &c = hist.cols[hist.order[i]];
            out.push_back(std::string(c.name) + ":" + std::to_string(c.count));
        }
        return out;
    }
    // Frees and re-initialises hist first, because a build adds to what the record holds; top,
    // bottom, selected and active pass to dml__eda_build_hist_def in its own order.
    std::vector<std::string> build(int mode, int top = 1, int bottom = 1, int selected = 0, int active = 0)
    {
        dml__eda_free_hist(&hist);
        EXPECT_EQ(dml__eda_init_hist(&hist), E_OK);
        EXPECT_EQ(dml__eda_build_hist_def(edaid, top, bottom, selected, mode, &hist, active), E_OK) << mode;
        return rows();
    }
};

using rows_t = std::vector<std::string>;

TEST_F(DmlEdaHist, each_mode_counts_the_components_by_its_name_sorted_without_regard_to_case)
{
    struct {
        const char *id;
        int mode;
        rows_t expected;
    } cases[] = {
        {"designators, one row per component", EDA_HIST_COMP, {"U1:1", "U1:1", "U2:1", "U3:1"}},
        {"packages merged", EDA_HIST_PKG, {"r0603:1", "SOT23:3"}},
        {"\"CAP\" and \"cap\" are one part", EDA_HIST_PART, {"CAP:2", "RES:2"}},
        {"nets of the record, not merged", EDA_HIST_NET, {"gnd:1", "GND:1", "VCC:1"}},
        {"CPN: U3 has no BOM part", EDA_HIST_CPN, {"C-100:2", "R-200:1"}},
        {"IPN", EDA_HIST_IPN, {"I-1:2", "I-2:1"}},
        {"MPN of the chosen entry", EDA_HIST_MPN, {"M1:2", "M9:1"}},
        {"vendor", EDA_HIST_VENDOR, {"ACME:2", "OTHER:1"}},
        {"no parts-library package is <NONE>, for every component", EDA_HIST_RLQ_PKG, {"<NONE>:4"}},
        {"BOM package", EDA_HIST_BOM_PKG, {"BP1:2", "BP2:1"}},
        {"AVL: an empty vendor gives the bare MPN", EDA_HIST_AVL, {"ACME+M1:2", "M2:1", "OTHER+M9:1"}},
        {"packages, then each package of the record once more", EDA_HIST_PKG_ALL, {"QFP64:1", "r0603:2", "SOT23:4"}},
    };
    // Sorting ignores case, so r0603 precedes SOT23. Packages give SOT23 3 from top U1, U2 and
    // bottom U1, and r0603 1 from U3; EDA_HIST_PKG_ALL adds one for each package of the record,
    // giving SOT23 4, r0603 2 and QFP64 1. AVL rows count every entry, chosen or not, so M2
    // appears, while MPN rows count only chosen ones.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(build(c.mode), c.expected);
    }
}

TEST_F(DmlEdaHist, sides_selection_and_activity_choose_the_components)
{
    // Top only gives the three top components, bottom only the bottom U1, neither side no rows at
    // all.
    EXPECT_EQ(build(EDA_HIST_COMP, 1, 0), (rows_t{"U1:1", "U2:1", "U3:1"}));
    EXPECT_EQ(build(EDA_HIST_COMP, 0, 1), (rows_t{"U1:1"}));
    EXPECT_EQ(build(EDA_HIST_COMP, 0, 0), rows_t{});
    EXPECT_EQ(build(EDA_HIST_NET, 0, 0), (rows_t{"gnd:1", "GND:1", "VCC:1"})) << "sides play no part for nets";

    dml_eda_comp_struc *u2 = nullptr;
    ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 1, &u2), E_OK);
    // Selects U2's body feature on the top component layer; with selected set only U2 is counted.
    ASSERT_EQ(dml__f_select(ctop, u2->nf, 1), E_OK);
    EXPECT_EQ(build(EDA_HIST_COMP, 1, 1, 1), (rows_t{"U2:1"})) << "selected only";

    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = ignore;
    set.val[0].u.b = 1;
    // Sets .comp_ignore to true on top U1, as the next expected rows show it dropping out.
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, 0, 0, &set), E_OK);
    // With active set the ignored U1 drops out; with active clear the attribute is not looked at
    // and all four return.
    EXPECT_EQ(build(EDA_HIST_COMP, 1, 1, 0, 1), (rows_t{"U1:1", "U2:1", "U3:1"})) << "top U1 is inactive";
    EXPECT_EQ(build(EDA_HIST_COMP, 1, 1, 0, 0), (rows_t{"U1:1", "U1:1", "U2:1", "U3:1"}));
}

TEST_F(DmlEdaHist, a_build_adds_to_what_the_record_holds)
{
    // Two builds into one record, top then bottom: SOT23 gets 2 from the first and 1 from the
    // second, making 3, since nothing is reset between them.
    ASSERT_EQ(dml__eda_build_hist(edaid, 1, 0, COMP_FORCE_MODE_CAD, 0, EDA_HIST_PKG, &hist, 0), E_OK);
    ASSERT_EQ(dml__eda_build_hist(edaid, 0, 1, COMP_FORCE_MODE_CAD, 0, EDA_HIST_PKG, &hist, 0), E_OK);
    EXPECT_EQ(rows(), (rows_t{"r0603:1", "SOT23:3"}));
    EXPECT_EQ(hist.reserved, -1);
}

TEST_F(DmlEdaHist, the_adder_merges_cuts_long_names_and_grows_both_arrays)
{
    const std::string seventy(70, 'x');
    testing::internal::CaptureStderr();
    // A 70-character name fails the length assertion printed on stderr, yet the call returns E_OK
    // and keeps the first 64 characters.
    ASSERT_EQ(dml__eda_hist_add(&hist, seventy.c_str(), 0), E_OK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(STRLEN(name) <= (sizeof(hist->cols[nc].name)-1))"), std::string::npos) << err;
    EXPECT_EQ(std::string(hist.cols[0].name), std::string(64, 'x'));

    // A third argument of 1 merges into a row whose name matches without regard to case, 0 appends
    // a new row every time: Abc and aBC merge into row 1 with count 2 and the first spelling, and
    // abc with 0 becomes row 2.
    ASSERT_EQ(dml__eda_hist_add(&hist, "Abc", 1), E_OK);
    ASSERT_EQ(dml__eda_hist_add(&hist, "aBC", 1), E_OK);
    ASSERT_EQ(dml__eda_hist_add(&hist, "abc", 0), E_OK);
    EXPECT_EQ(hist.num, 3);
    EXPECT_EQ(hist.cols[1].count, 2) << "merged without regard to case, the first spelling kept";
    EXPECT_STREQ(hist.cols[1].name, "Abc");
    EXPECT_EQ(hist.cols[1].hash, gen__str_hash_nc("abc"));
    // Both the rows and the order array start with room for 100.
    EXPECT_EQ(hist.alloc, 100);
    EXPECT_EQ(hist.alloc_order, 100);
    // Each "n" added with 0 is a new row: rows 3 to 100 make 101 in all.
    for (int i = 3; i < 101; i++)
        ASSERT_EQ(dml__eda_hist_add(&hist, "n", 0), E_OK);
    EXPECT_EQ(hist.num, 101);
    // The 101st row grows each array from 100 to 300, adding twice the former allocation, and the
    // new row gets order entry 100.
    EXPECT_EQ(hist.alloc, 300) << "twice the allocation added";
    EXPECT_EQ(hist.alloc_order, 300);
    EXPECT_EQ(hist.order[100], 100);

    // Freeing nulls both arrays and leaves the four size fields summing to 0.
    ASSERT_EQ(dml__eda_free_hist(&hist), E_OK);
    EXPECT_EQ(hist.cols, nullptr);
    EXPECT_EQ(hist.order, nullptr);
    EXPECT_EQ(hist.num + hist.alloc + hist.alloc_order + hist.reserved, 0);
}

TEST_F(DmlEdaHist, bad_arguments_are_refused)
{
    testing::internal::CaptureStderr();
    // Modes 12 and -1 lie outside the accepted range and a null record is refused; each refusal
    // prints its assertion text.
    EXPECT_EQ(dml__eda_build_hist_def(edaid, 1, 1, 0, 12, &hist, 0), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_build_hist_def(edaid, 1, 1, 0, -1, &hist, 0), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_build_hist_def(edaid, 1, 1, 0, 0, nullptr, 0), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_hist_add(&hist, nullptr, 0), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_hist_add(nullptr, "a", 0), DML_EDA_STATUS_ARG);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR(eda_hist))"), std::string::npos);
    EXPECT_NE(err.find("(L_PTR(hist) && L_PTR(name))"), std::string::npos);
    // Nothing refused was added to hist.
    EXPECT_EQ(hist.num, 0);
}

} // namespace
