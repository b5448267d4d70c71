/* Edits on selected components and their popups, in a real editor window
 * offscreen, called directly as the selection-operation driver would (no
 * command of the viewer reaches them). The job is a copy of the sample job
 * without its own components: the row comp_+_top only (no bottom component
 * layer), three components U1, U2, U3 of a package whose body lies off its
 * origin, and, where BOM data are needed, the parts-library partner of the
 * top layer as the default layer. The popups' commands belong to the full
 * system; the tests register stand-ins of them in the editor's group so
 * that the screens can show their fields. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui/gui_modal_answer.h"
#include "gui_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <fstream>
#include <iterator>
#include <set>

using namespace edt_fx;

namespace {

// Appends one attribute definition to the job's attribute table. The array grows by one, and the
// new entry is zeroed and given type, name and the component mask. The old count is returned as
// its index: with 4 entries the new one is elem[4], 4 is returned and num_elem becomes 5.
int add_atr(int atrid, const char *name, int type)
{
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    dml_atr_elem &e = atr->elem[atr->num_elem];
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    std::strcpy(e.name, name);
    e.ent_mask = DML_ATR_MASK_COMPONENT;
    return atr->num_elem++;
}

/* The popups' commands of the full system, stood in for: their fields. */
std::string ran;
// Runs in place of each popup command and appends the command's name and a ';' to ran, so ran
// lists the commands run in order, e.g. "rename_component;".
int record(int cnum, int)
{
    ran += gen__line_comm(cnum)->name;
    ran += ';';
    return E_OK;
}
// The popup pages take their fields from these lists; the tests read and set them by these names
// (set_cpn, set_cpn_ipn, vendor_mpn, name, new_name).
gen_line_field_struc cpn_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "set_cpn", .def = "", .max_text_len = 100},
    {.type = GEN_LINE_TEXT, .name = "set_cpn_ipn", .def = "", .max_text_len = 100},
    {.type = GEN_LINE_TEXT, .name = "set_cpn_rev", .def = "", .max_text_len = 100},
};
gen_line_field_struc avl_fields[] = {{.type = GEN_LINE_TEXT, .name = "vendor_mpn", .def = "", .max_text_len = 100}};
gen_line_field_struc eda_rename_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "name", .def = "", .max_text_len = 100},
    {.type = GEN_LINE_TEXT, .name = "new_name", .def = "", .max_text_len = 100},
};
// Registered under the editor's number by register_popup_comms. Each num_fields equals its array's
// length (3, 1, 2).
gen_line_comm_struc popup_comms[] = {
    {.name = "set_comp_new_cpn", .rtn = record, .fields = cpn_fields, .num_fields = 3, .view_ok = 1},
    {.name = "set_comp_chosen_avl", .rtn = record, .fields = avl_fields, .num_fields = 1, .view_ok = 1},
    {.name = "rename_component", .rtn = record, .fields = eda_rename_fields, .num_fields = 2, .view_ok = 1},
};

/* An affecting BOM that knows one part. */
int bom_num_parts(int, int *num_p)
{
    *num_p = 1;
    // One part, so bom_part is asked for index 0 only.
    return E_OK;
}
// Index 0 yields CPN C1 with IPN IPN1; any other index yields null pointers.
// TypingInSetCpnDropsAListedIpnOnce picks "c1" and expects IPN1.
int bom_part(int, int index, const char **cpn_p, const char **ipn_p)
{
    *cpn_p = index == 0 ? "C1" : nullptr;
    *ipn_p = index == 0 ? "IPN1" : nullptr;
    return E_OK;
}

/* Answers the next question with the button of that text, keeping what it
 * asked. */
void answer(const char *button, std::string *asked)
{
    // Handles the next modal window. It first collects the text of every label into *asked, then
    // clicks the button whose text matches exactly. With no such button it closes the window, so
    // the question does not stay open.
    onModal([button, asked](QWidget *w) {
        for (QLabel *l : w->findChildren<QLabel *>())
            *asked += l->text().toStdString();
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->text() == button) {
                b->click();
                return;
            }
        w->close();
    });
}

// True for a visible top-level window with exactly this title.
bool window_shown(const char *title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return true;
    return false;
}

// There is no SetUp: each test calls make first, choosing with or without the parts-library layer.
// TearDown removes any BOM routines and closes the editor.
class EdaEdit : public ::testing::Test
{
protected:
    // ctop is the CAD top component layer, and rtop its parts-library partner, which stays
    // NULL_DID unless make(true). other is the job's "top" layer, used as a layer of neither
    // component side.
    int job = NULL_DID, pcb = NULL_DID, edaid = NULL_DID, ctop = NULL_DID, rtop = NULL_DID, other = NULL_DID;
    int edt_num = -1;
    // Component numbers of U1, U2 and U3, as returned by dml__eda_add_comp.
    int u[3] = {-1, -1, -1};

    /* The job, with the parts-library partner as default layer when rlq. */
    void make(bool rlq)
    {
        int demo = NULL_DID, demo_pcb = NULL_DID;
        start_viewer(&demo, &demo_pcb);
        // The static counter gives each make a new folder (editjob1, editjob2, ...), so copies
        // made in one process never share a folder.
        static int copies = 0;
        const std::string name = "editjob" + std::to_string(++copies);
        fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", work() + "/" + name, fs::copy_options::recursive);
        strip_components(work() + "/" + name);
        ASSERT_EQ(open_job_folder(work() + "/" + name), E_OK);
        ASSERT_EQ(jox__db_get_job_id(name.c_str(), &job), E_OK);
        ASSERT_EQ(jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &pcb), E_OK);
        int lst = NULL_DID, atrid = NULL_DID;
        // Fetches the ids of the job's layer list and attribute table, which the next steps
        // extend.
        dml_data_arg args[2] = {DML_ARG("job_lstid", &lst), DML_ARG("job_atrid", &atrid)};
        ASSERT_EQ(dml__data_get(job, args, 2), E_OK);
        // Two boolean component attributes are defined on the job before its components are made.
        add_atr(atrid, ".comp_ignore", DML_ATR_TYPE_BOL);
        add_atr(atrid, ".no_pop", DML_ATR_TYPE_BOL);
        // A zeroed list row 5 becomes the layer comp_+_top, of component type and board context.
        // It is inserted unchecked, and the job's component layers are then set from the list.
        dml_lst_elem e;
        std::memset(&e, 0, sizeof(e));
        e.type = DML_LST_LYR;
        e.row = 5;
        std::strcpy(e.u.lyr.name, "comp_+_top");
        e.u.lyr.type = DML_LYR_TYPE_COMP;
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK);
        ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
        ctop = lyr_in(pcb, "comp_+_top");
        other = lyr_in(pcb, "top");
        ASSERT_NE(ctop, NULL_DID);
        // Layers missing from the step are skipped; every one that exists is read before the
        // editor opens.
        for (const char *n : {"comp_+_top", "top", "bot", "drill", "doc"}) {
            const int l = lyr_in(pcb, n);
            if (l != NULL_DID) {
                ASSERT_EQ(dml__f_lyr_read(l, 0), E_OK) << n;
            }
        }
        /* "BOX": a 0.4 x 0.2 inch body from the origin up and right, two pins */
        dml_eda_pkg_struc *pkg = nullptr;
        // Filled in by dml__eda_add_pkg and used as the components' package number below.
        int pkg_num = -1;
        ASSERT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, "BOX", &pkg->name_ix, &pkg->hash), E_OK);
        pkg->outline.type = MAT_SHAPE_RECT;
        pkg->outline.s.rect = {{0, 0}, in(0.4), in(0.2)};
        // Two pins, "1" at x 0.08 and "2" at x 0.32, both at y 0.1, each with a circle of 0.03
        // inch at its position.
        for (double x : {0.08, 0.32}) {
            dml_eda_pin_struc *pin = nullptr;
            ASSERT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, nullptr), E_OK);
            ASSERT_EQ(dml__eda_add_name(edaid, x < 0.2 ? "1" : "2", &pin->name_ix, &pin->hash), E_OK);
            pin->x = in(x);
            pin->y = in(0.1);
            pin->shape.type = MAT_SHAPE_CIRCLE;
            pin->shape.s.circle = {{in(x), in(0.1)}, in(0.03)};
        }
        // Package limits are computed only after the outline and pins exist, since the centroid
        // and highlight boxes use them.
        ASSERT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        const char *names[3] = {"U1", "U2", "U3"};
        // U1 is placed at (0.5, 0.5) inch, U2 at (1.5, 0.5) turned 90, and U3 at (2.5, 0.5). With
        // the 0.4 inch body, U3's body reaches x 2.9, which the highlight test relies on.
        for (int k = 0; k < 3; k++) {
            dml_eda_comp_struc *comp = nullptr;
            ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &u[k]), E_OK);
            ASSERT_EQ(dml__eda_add_name(edaid, names[k], &comp->name_ix, &comp->hash), E_OK);
            comp->pkg_num = pkg_num;
            comp->x = in(0.5 + k);
            comp->y = in(0.5);
            comp->rotation = k == 1 ? 90 : 0;
            // Each component gets two toeprints, one made from each package pin t = 0, 1 through
            // the component's placement.
            for (int t = 0; t < 2; t++) {
                dml_eda_toep_struc *toep = nullptr;
                ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, u[k], &toep, nullptr), E_OK);
                dml_eda_comp_struc *c = nullptr;
                ASSERT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, u[k], &c), E_OK);
                ASSERT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, t, c, toep), E_OK);
            }
        }
        // Rebuilds the top side's features so the layer holds the new components before the editor
        // opens.
        ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_TOP), E_OK);
        if (rlq) {
            ASSERT_EQ(dml__eda_create_rlq_lyr(edaid, EDA_SIDE_TOP, 1, &rtop), E_OK);
            ASSERT_EQ(dml__eda_update_side_feats_mode(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), E_OK);
            eda()->comp_mode = 1;
        }
        // The editor is opened only after all data exist; its index is then found by step id.
        ASSERT_EQ(run_line("open_entity,job=" + name + ",type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(pcb, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
    }
    void TearDown() override
    {
        // Removes the BOM routines that TypingInSetCpnDropsAListedIpnOnce installs, then closes
        // the editor with its console output dropped.
        edt__eda_set_bom_rtns(nullptr);
        if (edt_num >= 0 && edt__data_rec(edt_num)) {
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            edt__data_close(edt_num);
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
            settle();
        }
    }
    dml_eda_struc *eda()
    {
        dml_eda_struc *e = nullptr;
        EXPECT_EQ(dml__eda_get_eda(edaid, &e), E_OK);
        return e;
    }
    /* The default layer of the top side. */
    int dflt() { return rtop != NULL_DID ? rtop : ctop; }
    // Mode 0 is the default mode; COMP_FORCE_MODE_CAD and COMP_FORCE_MODE_RLQ force one layer's
    // components.
    dml_eda_comp_struc *comp(int n, int mode = 0, int side = EDA_SIDE_TOP)
    {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, side, mode, n, &c), E_OK);
        return c;
    }
    // Adds component n's feature on that mode's top component layer to the selection. Calls add
    // up, so select(u[0]) then select(u[1]) leaves both selected.
    void select(int n, int mode = 0)
    {
        int lyrid = NULL_DID;
        ASSERT_EQ(dml__eda_get_comp_lyr_mode(edaid, EDA_SIDE_TOP, mode, &lyrid), E_OK);
        ASSERT_EQ(dml__f_select(lyrid, comp(n, mode)->nf, 1), E_OK);
    }
    std::string name_of(int side, int n)
    {
        // Sized for the longest name plus its terminator.
        char name[LEN_NAME + 1] = "";
        EXPECT_EQ(dml__eda_get_comp_name(edaid, side, n, name, sizeof(name)), E_OK);
        return name;
    }
    int num_comps(int side)
    {
        int n = 0;
        EXPECT_EQ(dml__eda_get_num_comps(edaid, side, 0, &n), E_OK);
        return n;
    }
    /* A BOM part on a component of the parts-library layer: CPN, two
     * description lines and AVL entries {vendor, MPN, parts-library vendor,
     * qualify, chosen, priority}. */
    struct avl_in {
        const char *vendor, *mpn, *rlq_vendor;
        int qualify, chosen, priority;
    };
    void give_part(int n, const char *cpn, std::vector<avl_in> avl)
    {
        ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, n, cpn, "PKGB", "d0", 0, "I0"), E_OK);
        ASSERT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, n, cpn, nullptr, "d1", 1, nullptr), E_OK);
        for (const avl_in &a : avl) {
            const char *d[1] = {"avl desc"};
            ASSERT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, n, cpn, a.mpn, a.vendor, a.rlq_vendor[0] ? "LM" : "",
                                            a.rlq_vendor, a.qualify, a.chosen, a.priority, d, 1),
                      E_OK);
        }
    }
    // The component's first BOM part in parts-library mode, or nullptr when it has none.
    const dml_eda_cp_struc *part(int n) { return comp(n, COMP_FORCE_MODE_RLQ)->ext.num_cp ? &comp(n, 2)->ext.cp[0] : nullptr; }
    // "?" stands for a name index with no text.
    std::string text(int ix) { return EDA_NAME(eda(), ix) ? EDA_NAME(eda(), ix) : "?"; }
    std::vector<std::string> desc_of(const dml_eda_desc_struc &d)
    {
        std::vector<std::string> v;
        // A description without an element array still yields d.num empty strings.
        for (int i = 0; i < d.num; i++)
            v.push_back(d.elem ? text(d.elem[i].name_ix) : "");
        return v;
    }
    /* The centre of a component's package body on the board. */
    mat_point_struc centroid(int side, int n)
    {
        // The package body's centroid is moved through the component's placement. The body lies
        // off the component's origin, so comparing centroids checks where the body sits on the
        // board, not where the origin is.
        dml_eda_comp_struc *c = comp(n, COMP_FORCE_MODE_CAD, side);
        dml_eda_pkg_struc *pkg = nullptr;
        EXPECT_EQ(dml__eda_get_comp_pkg(eda(), c, &pkg), E_OK);
        mat_point_struc pt{};
        EXPECT_EQ(dml__eda_get_pkg_centroid(pkg, &pt, EDA_LIMITS_BODY), E_OK);
        mat_trans_struc t{};
        EXPECT_EQ(dml__eda_get_comp_trans(c, &t), E_OK);
        mat__trans_point(&pt, &t);
        return pt;
    }
    int popup_page(int screen)
    {
        // Stays -1 if the screen has no page.
        int pd = -1;
        EXPECT_EQ(gui__screen_page_num(screen, &pd), E_OK);
        return pd;
    }
    std::string elem_text(int pd, const char *name)
    {
        char buf[300] = "";
        EXPECT_EQ(gui__page_get_text(pd, name, buf, sizeof(buf)), E_OK);
        return buf;
    }
    void register_popup_comms() { ASSERT_EQ(gen__line_register(popup_comms, 3, edt_num), E_OK); }
};

TEST_F(EdaEdit, IgnoreMarksTheSelectedAndAlwaysClearsTheSelection)
{
    make(false);
    /* nothing selected: 152011, yet a feature selected elsewhere is unselected */
    ASSERT_EQ(dml__f_select(other, 0, 1), E_OK);
    int count = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__eda_sel_set_ignore(edt_num, ctop, 0, 1, &count), EDT_EDA_STATUS_NONE_SEL);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, 0);
    int still = 0;
    EXPECT_EQ(dml__f_num_select(other, &still), E_OK);
    EXPECT_EQ(still, 0);

    struct {
        const char *id;
        int clear;
        int active[3];
    } cases[] = {{"set on U2", 0, {1, 0, 1}}, {"clear on U2", 1, {1, 1, 1}}, {"clear again", 1, {1, 1, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Selected anew in each case, since every call leaves nothing selected on ctop.
        select(u[1]);
        EXPECT_EQ(edt__eda_sel_set_ignore(edt_num, ctop, c.clear, 1, &count), E_OK);
        for (int k = 0; k < 3; k++) {
            int active = -1;
            EXPECT_EQ(dml__eda_is_comp_active(edaid, EDA_SIDE_TOP, u[k], &active), E_OK);
            EXPECT_EQ(active, c.active[k]) << k;
        }
        int left = -1;
        EXPECT_EQ(dml__f_num_select(ctop, &left), E_OK);
        EXPECT_EQ(left, 0);
    }
    /* a layer of neither side: success, nothing changes */
    EXPECT_EQ(edt__eda_sel_set_ignore(edt_num, other, 0, 1, &count), E_OK);
}

TEST_F(EdaEdit, NewCpnDropsTheOldPartAndCaretsBecomeCommas)
{
    make(true);
    // The old part carries two AVL entries, and the new CPN must drop both (num_mp 0).
    give_part(u[0], "OLD", {{"V1", "M1", "", 1, 1, 5}, {"V2", "M2", "", 1, 0, 6}});
    select(u[0]);
    edt_eda_desc_struc desc{};
    desc.num = 2;
    desc.text[1] = "  a^b \t";
    desc.given[1] = 1;
    int count = -1;
    ASSERT_EQ(edt__eda_sel_set_cpn(edt_num, dflt(), "NEW", "IPN9", 1, &desc, 1, &count), E_OK);
    EXPECT_EQ(count, 1);
    const dml_eda_cp_struc *cp = part(u[0]);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(comp(u[0], 2)->ext.num_cp, 1);
    EXPECT_EQ(text(cp->cust_part_num.name_ix), "NEW");
    EXPECT_EQ(text(cp->intrn_part_num.name_ix), "IPN9");
    EXPECT_EQ(cp->num_mp, 0);
    EXPECT_EQ(desc_of(cp->desc), (std::vector<std::string>{"", "a,b"}));
    EXPECT_EQ(part(u[1]), nullptr) << "an unselected component is left alone";
}

TEST_F(EdaEdit, KnownCpnOnASelectionHoldingItsSourceKeepsTheSourceAvl)
{
    make(true);
    give_part(u[0], "C100", {{"V1", "M1", "", 1, 1, 5}, {"V2", "M2", "", 1, 0, 6}});
    give_part(u[1], "GONE", {{"V3", "M3", "", 1, 1, 1}});
    select(u[0]);
    select(u[1]);
    edt_eda_desc_struc desc{};
    desc.num = 2;
    desc.text[1] = "new1";
    desc.given[1] = 1;
    int count = -1;
    ASSERT_EQ(edt__eda_sel_set_cpn(edt_num, dflt(), "c100", "", 0, &desc, 1, &count), E_OK);
    EXPECT_EQ(count, 2);
    struct {
        const char *id;
        int n;
    } cases[] = {{"source", u[0]}, {"other", u[1]}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const dml_eda_cp_struc *cp = part(c.n);
        ASSERT_NE(cp, nullptr);
        EXPECT_EQ(comp(c.n, 2)->ext.num_cp, 1);
        // Compared without case, since the stored CPN may keep either spelling.
        EXPECT_EQ(strcasecmp(text(cp->cust_part_num.name_ix).c_str(), "C100"), 0);
        EXPECT_EQ(text(cp->intrn_part_num.name_ix), "I0");
        EXPECT_EQ(text(cp->bom_pkg_name.name_ix), "PKGB");
        EXPECT_EQ(desc_of(cp->desc), (std::vector<std::string>{"d0", "new1"}));
        ASSERT_EQ(cp->num_mp, 2) << "the source's entries, neither lost nor doubled";
        EXPECT_EQ(text(cp->mp[0].vendor_name.name_ix) + "+" + text(cp->mp[0].manufact_part.name_ix), "V1+M1");
        EXPECT_EQ(cp->mp[0].chosen, 1);
        EXPECT_EQ(text(cp->mp[1].vendor_name.name_ix) + "+" + text(cp->mp[1].manufact_part.name_ix), "V2+M2");
    }
}

TEST_F(EdaEdit, ChosenAvlOnlyOnAPartsLibraryLayer)
{
    make(true);
    give_part(u[0], "C7", {});
    select(u[0], COMP_FORCE_MODE_CAD);
    select(u[0], COMP_FORCE_MODE_RLQ);
    edt_eda_desc_struc desc{};
    int count = -1;
    // With the CAD layer as default, setting the AVL on ctop must add no entry.
    eda()->comp_mode = 0; /* the CAD layer is the default one */
    EXPECT_EQ(edt__eda_sel_set_avl(edt_num, ctop, "V9", "M9", 3, &desc, 1, &count), E_OK);
    EXPECT_EQ(part(u[0])->num_mp, 0);
    eda()->comp_mode = 1;
    // On the parts-library layer one entry is added with qualify 1 and chosen 1, yet count is
    // expected to stay 0.
    EXPECT_EQ(edt__eda_sel_set_avl(edt_num, rtop, "V9", "M9", 3, &desc, 1, &count), E_OK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(part(u[0])->num_mp, 1);
    const dml_eda_mp_struc &mp = part(u[0])->mp[0];
    EXPECT_EQ(text(mp.vendor_name.name_ix) + "+" + text(mp.manufact_part.name_ix), "V9+M9");
    EXPECT_EQ(mp.priority, 3);
    EXPECT_EQ(mp.qualify, 1);
    EXPECT_EQ(mp.chosen, 1) << "the only entry is chosen";
    /* the same vendor+MPN again: that entry changes, none is added */
    desc.num = 2;
    desc.text[1] = "x^y";
    desc.given[1] = 1;
    EXPECT_EQ(edt__eda_sel_set_avl(edt_num, rtop, "V9", "M9", 7, &desc, 1, &count), E_OK);
    ASSERT_EQ(part(u[0])->num_mp, 1);
    EXPECT_EQ(part(u[0])->mp[0].priority, 7);
    EXPECT_EQ(desc_of(part(u[0])->mp[0].desc), (std::vector<std::string>{"", "x,y"}));
}

TEST_F(EdaEdit, MoveAsksForTheMissingBottomLayer)
{
    make(false);
    select(u[1]);
    const mat_point_struc before = centroid(EDA_SIDE_TOP, u[1]);
    int count = -1, undo_id = -1;
    // An undo step is opened first; the move records into it.
    ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
    std::string asked;
    // The first move is answered No: it must return NO_COMP_LYR, create no bottom layer and leave
    // all three components on top.
    answer("No", &asked);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__eda_sel_move_comps(edt_num, ctop, 1, undo_id, &count), EDT_EDA_STATUS_NO_COMP_LYR);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("Bottom Component Layer Does Not Exist. Create ?"), std::string::npos) << asked;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lyr_in(pcb, "comp_+_bot"), NULL_DID);
    EXPECT_EQ(num_comps(EDA_SIDE_TOP), 3);

    asked.clear();
    answer("Yes", &asked);
    // Answered Yes, the bottom layer is made and U2 moves to it as its component 0. U1 and U3 stay
    // on top as components 0 and 1.
    ASSERT_EQ(edt__eda_sel_move_comps(edt_num, ctop, 1, undo_id, &count), E_OK);
    EXPECT_EQ(count, 1);
    EXPECT_NE(lyr_in(pcb, "comp_+_bot"), NULL_DID);
    ASSERT_EQ(num_comps(EDA_SIDE_BOT), 1);
    EXPECT_EQ(num_comps(EDA_SIDE_TOP), 2);
    EXPECT_EQ(name_of(EDA_SIDE_BOT, 0), "U2");
    EXPECT_EQ(name_of(EDA_SIDE_TOP, 0), "U1");
    EXPECT_EQ(name_of(EDA_SIDE_TOP, 1), "U3");
    const mat_point_struc after = centroid(EDA_SIDE_BOT, 0);
    // The body's centre must stay within 2 units of where it was on top, although the side
    // changed.
    EXPECT_NEAR(after.x, before.x, 2);
    EXPECT_NEAR(after.y, before.y, 2);
    /* both component layers are shown */
    bool shown_bot = false;
    // Every display slot is scanned for the new bottom layer.
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        shown_bot |= edt__data_rec(edt_num)->disp_lyr[s] == lyr_in(pcb, "comp_+_bot");
    EXPECT_TRUE(shown_bot);
}

TEST_F(EdaEdit, DeleteThenUndoRestores)
{
    make(false);
    select(u[1]);
    int count = -1;
    // U2 is made inactive before being deleted, so the undo can be seen to bring its attribute
    // values back.
    ASSERT_EQ(edt__eda_sel_set_ignore(edt_num, ctop, 0, 1, &count), E_OK);
    select(u[0]);
    select(u[1]);
    const mat_point_struc u2 = centroid(EDA_SIDE_TOP, u[1]);
    int undo_id = -1;
    ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
    // U1 and U2 are deleted; U3, the only one left, becomes component 0.
    ASSERT_EQ(edt__eda_sel_delete_comps(edt_num, ctop, 1, undo_id, &count), E_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(num_comps(EDA_SIDE_TOP), 1);
    EXPECT_EQ(name_of(EDA_SIDE_TOP, 0), "U3");

    int done = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(dml__data_undo(edt_num, undo_id, nullptr, &done), E_OK);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(num_comps(EDA_SIDE_TOP), 3);
    EXPECT_EQ(name_of(EDA_SIDE_TOP, u[1]), "U2");
    const mat_point_struc back = centroid(EDA_SIDE_TOP, u[1]);
    // Exact equality: the undo must put U2 back unchanged at its old index u[1].
    EXPECT_EQ(back.x, u2.x);
    EXPECT_EQ(back.y, u2.y);
    int active = -1;
    EXPECT_EQ(dml__eda_is_comp_active(edaid, EDA_SIDE_TOP, u[1], &active), E_OK);
    EXPECT_EQ(active, 0) << "its attribute values come back with it";
    int f_comp = -1;
    EXPECT_EQ(dml__eda_get_f_comp_num(ctop, comp(u[2])->nf, &f_comp), E_OK);
    EXPECT_EQ(f_comp, u[2]) << "the features follow the components again";

    /* nothing selected: 152011 and no change */
    testing::internal::CaptureStderr();
    // The same undo id is reused after its undo; with nothing selected the call fails before
    // changing anything.
    EXPECT_EQ(edt__eda_sel_delete_comps(edt_num, ctop, 1, undo_id, &count), EDT_EDA_STATUS_NONE_SEL);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(num_comps(EDA_SIDE_TOP), 3);
}

/* Each undo of a component layer keeps the older steps of its history:
 * two deletes undone in turn bring back both components and the layer's
 * box. */
TEST_F(EdaEdit, TwoDeletesUndoneInTurnRestoreBoth)
{
    make(false);
    // The layer's box is saved to compare after both undos.
    const mat_limits_struc box = dml_table[ctop].ptr.lyr->limits;
    std::vector<int> ids;
    for (int step = 0; step < 2; step++) {
        SCOPED_TRACE(step);
        // Index 0 each time, so the second delete removes whichever component the first left at
        // index 0.
        select(0);
        int undo_id = -1, count = -1;
        ASSERT_EQ(dml__data_undo_open(edt_num, &undo_id), E_OK);
        ASSERT_EQ(edt__eda_sel_delete_comps(edt_num, ctop, 1, undo_id, &count), E_OK);
        EXPECT_EQ(count, 1);
        ids.push_back(undo_id);
    }
    ASSERT_EQ(num_comps(EDA_SIDE_TOP), 1);
    struct {
        const char *id;
        int comps;
    } cases[] = {{"the second delete undone", 2}, {"the first delete undone", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int done = 0;
        testing::internal::CaptureStdout();
        // Undone in reverse order, last step first; every undo must report done and bring back one
        // component.
        ASSERT_EQ(dml__data_undo(edt_num, ids.back(), nullptr, &done), E_OK);
        testing::internal::GetCapturedStdout();
        ids.pop_back();
        EXPECT_TRUE(done);
        ASSERT_EQ(num_comps(EDA_SIDE_TOP), c.comps);
    }
    std::set<std::string> names;
    for (int n = 0; n < 3; n++)
        names.insert(name_of(EDA_SIDE_TOP, n));
    EXPECT_EQ(names, (std::set<std::string>{"U1", "U2", "U3"}));
    const mat_limits_struc back = dml_table[ctop].ptr.lyr->limits;
    EXPECT_EQ(back.x_min, box.x_min);
    EXPECT_EQ(back.y_min, box.y_min);
    EXPECT_EQ(back.x_max, box.x_max);
    EXPECT_EQ(back.y_max, box.y_max);
}

TEST_F(EdaEdit, HighlightLimitsJoinTheHighlightedBoxes)
{
    make(false);
    // Any values put in are replaced: with nothing highlighted the box comes back empty, with min
    // greater than max.
    mat_limits_struc box = {1, 2, 3, 4};
    ASSERT_EQ(edt__eda_highlight_limits(edt_num, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max) << "nothing highlighted: an empty box";
    ASSERT_EQ(edt__eda_highlight_comp(edt_num, pcb, EDA_SIDE_TOP, u[0], nullptr), E_OK);
    ASSERT_EQ(edt__eda_highlight_comp(edt_num, pcb, EDA_SIDE_TOP, u[2], nullptr), E_OK);
    ASSERT_EQ(edt__eda_highlight_limits(edt_num, &box), E_OK);
    // U1 and U3 together give x 0.5 to 2.9 (U3 at 2.5 plus the 0.4 body) and y 0.5 to 0.7 (0.5
    // plus the 0.2 body), within 2 units.
    EXPECT_NEAR(box.x_min, in(0.5), 2);
    EXPECT_NEAR(box.x_max, in(2.9), 2);
    EXPECT_NEAR(box.y_min, in(0.5), 2);
    EXPECT_NEAR(box.y_max, in(0.7), 2);
}

TEST_F(EdaEdit, ShowingAComponentHighlightsItAndReusesThePopView)
{
    make(false);
    int pv = -1;
    testing::internal::CaptureStdout();
    // Showing U2 with argument 2 opens a pop view (pv > 0) and leaves one highlight, on U2.
    ASSERT_EQ(edt__eda_show_comp(edt_num, pcb, "U2", 2, &pv), E_OK);
    testing::internal::GetCapturedStdout();
    settle();
    ASSERT_GT(pv, 0);
    ASSERT_EQ(edt__eda_page(edt_num)->num_highlights, 1);
    EXPECT_EQ(edt__eda_page(edt_num)->highlights[0].comp_num, u[1]);
    const int first = pv;
    testing::internal::CaptureStdout();
    ASSERT_EQ(edt__eda_show_comp(edt_num, pcb, "U3", 2, &pv), E_OK);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pv, first) << "the open pop-view is moved, not opened again";
    EXPECT_EQ(edt__eda_page(edt_num)->highlights[0].comp_num, u[2]);
    /* an unknown name: no highlight left */
    ASSERT_EQ(edt__eda_show_comp(edt_num, pcb, "NONE", 0, &pv), E_OK);
    EXPECT_EQ(edt__eda_page(edt_num)->num_highlights, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__eda_show_comp(edt_num, pcb, "U1", 3, &pv), EDT_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(EdaEdit, AvlLinesPadTheirColumns)
{
    make(true);
    give_part(u[0], "C1", {{"V1", "M1", "", 1, 1, 5}, {"VEND2", "MPN2", "LIB", -1, 0, 12000}});
    char **lines = nullptr;
    int num = 0, side = EDA_SIDE_TOP, n = u[0];
    ASSERT_EQ(edt__eda_avl_lines(edaid, &lines, &num, 0, 1, &side, &n, 0), E_OK);
    ASSERT_EQ(num, 4);
    /* no parts-library vendor: the vendor and " - "; 12000 widens Pty to 5 */
    EXPECT_STREQ(lines[0], "Vendor+MPN      Pkg  Chs  Qualify     Pty   ");
    EXPECT_STREQ(lines[2], "V1+M1        =   -    Y   QUALIFIED   5     ");
    EXPECT_STREQ(lines[3], "LIB+MPN2     =   -    N   UNQUALIFIED 12000 ");
    edt__eda_avl_lines_free(lines, num);
    /* the first selected component, none selected: no line */
    side = n = 0;
    // With the last argument 1 the first selected component is used. None is selected, so no line
    // is returned and n comes back -1.
    ASSERT_EQ(edt__eda_avl_lines(edaid, &lines, &num, 0, 0, &side, &n, 1), E_OK);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(n, -1);
    /* every package column "-": nothing to view */
    select(u[0]);
    testing::internal::CaptureStdout();
    // The package column of every AVL line is "-", so there is nothing to view.
    EXPECT_EQ(edt__eda_view_pkgs(edt_num, -1, -1, 1), EDT_EDA_STATUS_NO_AVL_LINE);
    testing::internal::GetCapturedStdout();
}

TEST_F(EdaEdit, VendorMpnListButton)
{
    make(true);
    register_popup_comms();
    give_part(u[0], "C1", {{"V1", "M1", "", 1, 1, 5}});
    give_part(u[1], "C2", {{"V1", "M1", "", 1, 1, 5}, {"V2", "M2", "", 1, 0, 6}});
    int s = -1;
    ASSERT_EQ(edt__eda_set_avl_popup(edt_num, "", &s), E_OK);
    ASSERT_GT(s, 0);
    const int pd = popup_page(s);
    EXPECT_TRUE(window_shown("Component Set Chosen AVL"));
    gui_page_resp_struc resp{};
    select(u[0]);
    // U1 has one AVL entry, which the button writes straight into the field without a list.
    ASSERT_EQ(edt__eda_vmpn_list_cb(pd, "vendor_mpn", &resp), E_OK);
    EXPECT_EQ(elem_text(pd, "vendor_mpn"), "V1+M1");
    EXPECT_FALSE(window_shown("Vendor+MPN Selection")) << "one entry opens no list";

    ASSERT_EQ(dml__f_unselect_all(rtop), E_OK);
    select(u[1]);
    // U2 has two entries, so a selection list opens. Choosing a padded AVL line puts only its
    // vendor+MPN, V2+M2, into the field.
    ASSERT_EQ(edt__eda_vmpn_list_cb(pd, "vendor_mpn", &resp), E_OK);
    settle();
    EXPECT_TRUE(window_shown("Vendor+MPN Selection"));
    ASSERT_EQ(edt__eda_vmpn_choose(pd, "V2+M2        =   -    N   QUALIFIED   6   "), E_OK);
    EXPECT_EQ(elem_text(pd, "vendor_mpn"), "V2+M2");
}

TEST_F(EdaEdit, TypingInSetCpnDropsAListedIpnOnce)
{
    make(true);
    register_popup_comms();
    edt_eda_bom_rtns_struc bom = {bom_num_parts, bom_part};
    ASSERT_EQ(edt__eda_set_bom_rtns(&bom), E_OK);
    int s = -1;
    ASSERT_EQ(edt__eda_set_cpn_popup(edt_num, "", &s), E_OK);
    ASSERT_GT(s, 0);
    const int pd = popup_page(s);
    void *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd, "set_cpn", &outer, &inner), E_OK);
    // The line edit may sit inside the page's widget or be that widget itself.
    QLineEdit *edit = static_cast<QWidget *>(inner)->findChild<QLineEdit *>();
    if (!edit)
        edit = qobject_cast<QLineEdit *>(static_cast<QWidget *>(inner));
    ASSERT_NE(edit, nullptr);

    /* a CPN the affecting BOM does not know leaves set_cpn_ipn alone */
    ASSERT_EQ(gui__page_set_text(pd, "set_cpn_ipn", "MINE"), E_OK);
    // OTHER is unknown to the affecting BOM, so the IPN typed as MINE stays.
    ASSERT_EQ(edt__eda_cpn_choose(pd, "OTHER"), E_OK);
    EXPECT_EQ(elem_text(pd, "set_cpn"), "OTHER");
    EXPECT_EQ(elem_text(pd, "set_cpn_ipn"), "MINE");

    // "c1" matches the BOM's C1, and its IPN1 fills set_cpn_ipn.
    ASSERT_EQ(edt__eda_cpn_choose(pd, "c1"), E_OK);
    EXPECT_EQ(elem_text(pd, "set_cpn"), "c1");
    EXPECT_EQ(elem_text(pd, "set_cpn_ipn"), "IPN1");
    edit->setFocus();
    edit->insert("x");
    settle();
    EXPECT_EQ(elem_text(pd, "set_cpn_ipn"), "") << "typing drops the listed IPN";
    ASSERT_EQ(gui__page_set_text(pd, "set_cpn_ipn", "TYPED"), E_OK);
    // Once dropped, the IPN is not touched by further typing: TYPED stays.
    edit->insert("y");
    settle();
    EXPECT_EQ(elem_text(pd, "set_cpn_ipn"), "TYPED") << "only once";
}

TEST_F(EdaEdit, ConfirmationsAndTheRenamePick)
{
    make(false);
    register_popup_comms();
    int s = -1;
    ASSERT_EQ(edt__eda_rename_popup(edt_num, edt__data_rec(edt_num)->page, "", &s), E_OK);
    ASSERT_GT(s, 0);
    const int pd = popup_page(s);
    EXPECT_TRUE(window_shown("Rename Component Popup"));
    /* the pick: a component layer's feature names its component, another
     * layer's does nothing */
    ASSERT_EQ(edt__eda_rename_pick(edt_num, pd, other, 0), E_OK);
    EXPECT_EQ(elem_text(pd, "name"), "");
    // U3's feature on ctop puts its name into the field.
    ASSERT_EQ(edt__eda_rename_pick(edt_num, pd, ctop, comp(u[2])->nf), E_OK);
    EXPECT_EQ(elem_text(pd, "name"), "U3");

    int cnum = -1;
    ASSERT_EQ(gen__line_find("rename_component", edt_num, &cnum), E_OK);
    gen_line_arg_struc args[2] = {};
    args[0].name = "name";
    args[0].val.s = const_cast<char *>("U3");
    args[1].name = "new_name";
    args[1].val.s = const_cast<char *>("U9");
    // The command's arguments rename U3 to U9, the text the question must show.
    ASSERT_EQ(gen__line_set_args(cnum, args, 2, 0), E_OK);
    struct {
        const char *id, *button;
        int status;
    } cases[] = {{"no", "No", EDT_EDA_STATUS_CANCEL}, {"yes", "Yes", E_OK}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The error extension is reset so each case reads only its own.
        gen__err_ext_reset();
        std::string asked;
        answer(c.button, &asked);
        EXPECT_EQ(edt__eda_rename_confirm(edt_num, 0, pd, "rename_component"), c.status);
        EXPECT_NE(asked.find("Rename Component U3 to U9"), std::string::npos) << asked;
        if (c.status == EDT_EDA_STATUS_CANCEL) {
            const char *ext = gen__err_ext_get(EDT_EDA_STATUS_CANCEL);
            // On No the extension is expected to be exactly this string.
            EXPECT_STREQ(ext ? ext : "", ".no.text.no.text.123");
        }
    }
    /* a command that does not exist: a failed precondition */
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__eda_set_avl_confirm(edt_num, 0, pd, "sel_comp_change"), EDT_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

} // namespace

/* ---- partial BOM merge and the parts change request ---- */

namespace
{

/* The full system's BOM store and parts library as the tests see them. */
struct bom_store {
    // bs_get returns effect for the affecting BOM's id and rec for any other id. calls logs every
    // routine run, in order.
    edt_eda_bom_rec_struc rec{}, effect{};
    int effect_id = NULL_DID; /* the affecting BOM's entity */
    std::vector<std::string> calls;
    std::vector<std::string> names; /* the components a read BOM names */
    std::string list_text;          /* the parts list the export was given */
} store;

// Empties rec on every init, so the two inits of a merge leave only what follows them.
int bs_init(int)
{
    store.rec = edt_eda_bom_rec_struc{};
    store.calls.push_back("init");
    return E_OK;
}
int bs_get(int bomid, edt_eda_bom_rec_struc **rec_p)
{
    *rec_p = bomid == store.effect_id ? &store.effect : &store.rec;
    return E_OK;
}
// Logs the component number, then stores the current item count and advances it. With *item_p 0,
// num_items becomes 0 and *item_p 1.
int bs_add(int, int, int comp, int, int, int *item_p)
{
    store.calls.push_back("add " + std::to_string(comp));
    store.rec.num_items = (*item_p)++;
    return E_OK;
}
int bs_write(int, const char *path)
{
    // A real file is written so the test can check that the path exists and what its permissions
    // are.
    std::ofstream(path) << "partial bom\n";
    store.calls.push_back("write");
    return E_OK;
}
int bs_read(int, const char *)
{
    store.calls.push_back("read");
    return E_OK;
}
int bs_to_eda(int, int, int)
{
    store.calls.push_back("to_eda");
    return E_OK;
}
// The array gets at least one slot, so an empty name list still yields an allocated array.
int bs_names(int, char ***names_p, int *num_p)
{
    *num_p = (int)store.names.size();
    *names_p = (char **)GEN_MALLOC((int)sizeof(char *) * (*num_p > 0 ? *num_p : 1));
    for (int i = 0; i < *num_p; i++)
        (*names_p)[i] = GEN_STRDUP(store.names[i].c_str());
    return E_OK;
}
int bs_find_part(const char *, int *found_p)
{
    *found_p = 1;
    return E_OK;
}
int bs_export(const char *list_path, const char *)
{
    // The list file is read in full into list_text before the call returns, so its text can be
    // compared afterwards.
    std::ifstream in(list_path);
    store.list_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    store.calls.push_back("export");
    return E_OK;
}

void use_store()
{
    // Resets everything recorded by an earlier test, then installs all nine routines together.
    store = bom_store{};
    edt_eda_bomctl_rtns_struc r{};
    r.bom_init = bs_init;
    r.bom_get = bs_get;
    r.bom_add_comp = bs_add;
    r.bom_write = bs_write;
    r.bom_read = bs_read;
    r.bom_to_eda = bs_to_eda;
    r.bom_comp_names = bs_names;
    r.rlq_find_part = bs_find_part;
    r.rlq_export = bs_export;
    edt__eda_set_bomctl_rtns(&r);
}

// Its destructor removes the routines even when a failed ASSERT returns early from the test.
struct store_off {
    ~store_off() { edt__eda_set_bomctl_rtns(nullptr); }
};

} // namespace

TEST_F(EdaEdit, PartialMergeWritesAPrivateBomOfTheSelectedAndMergesItBack)
{
    make(true);
    use_store();
    store_off off;
    // Only U2 is selected, on the parts-library layer.
    select(u[1], COMP_FORCE_MODE_RLQ);
    int count = -1;
    testing::internal::CaptureStderr();
    const int status = edt__eda_sel_merge_partial_bom(edt_num, rtop, "", "", 0, 1, &count);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, 0);
    /* the test installation ships no BOM manager: its run fails and the merge-back is skipped */
    EXPECT_NE(status, E_OK);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"init", "init", "add " + std::to_string(u[1]), "write"}))
        << "only the selected component, written before the manager runs";
    const std::string first = edt__eda_partial_bom_path();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(fs::exists(first));
    // The written file must be readable and writable by its owner only.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    /* a second merge removes the first file */
    testing::internal::CaptureStderr();
    edt__eda_sel_merge_partial_bom(edt_num, rtop, "", "", 0, 1, &count);
    testing::internal::GetCapturedStderr();
    const std::string second = edt__eda_partial_bom_path();
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));

    /* the manager's file merged back: read, applied, the components it names selected */
    ASSERT_EQ(dml__f_select(rtop, comp(u[1], COMP_FORCE_MODE_RLQ)->nf, 0), E_OK);
    store.calls.clear();
    // NOSUCH names no component and must be skipped; only U3 is expected to end up selected.
    store.names = {"U3", "NOSUCH"};
    ASSERT_EQ(edt__eda_merge_partial_bom(edt_num, 0, nullptr), E_OK);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"read", "to_eda"}));
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__eda_get_comp_lyr(edaid, EDA_SIDE_TOP, &lyrid), E_OK);
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        uint8_t s = 0;
        ASSERT_EQ(dml__f_is_selected(lyrid, comp(u[k], COMP_FORCE_MODE_RLQ)->nf, &s), E_OK);
        EXPECT_EQ(s, k == 2 ? 1 : 0);
    }
    fs::remove(second);
}

TEST_F(EdaEdit, TheReversedBomTakesTheAffectingBomsAliasesOnePartAtATime)
{
    make(true);
    use_store();
    store_off off;
    int effect = NULL_DID, rev = NULL_DID;
    // Two BOM entities on the step: the affecting one is set as the step's effect_bomid, and its
    // id goes to the store so bs_get returns the effect record for it.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_BOM, "affecting", pcb, 1, &effect), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_BOM, "reversed", pcb, 1, &rev), E_OK);
    dml_data_arg a = DML_ARG("effect_bomid", effect);
    ASSERT_EQ(dml__data_set(pcb, &a, 1), E_OK);
    store.effect_id = effect;
    std::strcpy(store.effect.lang, "de");
    // Alias 0 has only a description part, and alias 2 has both fields. The reversed BOM is
    // expected to count three aliases and keep alias 0 with an empty description.
    std::strcpy(store.effect.aliases[0].desc_part, "Teil"); /* a description part only */
    std::strcpy(store.effect.aliases[2].desc, "Wert");
    std::strcpy(store.effect.aliases[2].desc_part, "Typ");
    char dir[] = "/tmp/edt_rev_XXXXXX";
    // mkdtemp replaces the X's and creates a new directory, so the output path cannot clash with
    // another run.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/rev.bom";
    testing::internal::CaptureStdout();
    const int status = edt__eda_reversed_bom(edt_num, 0, rev, out.c_str(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, E_OK);
    EXPECT_STREQ(store.rec.lang, "de");
    EXPECT_EQ(store.rec.num_aliases, 3) << "the first alias counts once, the third twice";
    EXPECT_STREQ(store.rec.aliases[0].desc_part, "Teil");
    EXPECT_STREQ(store.rec.aliases[0].desc, "");
    EXPECT_TRUE(fs::exists(out)) << "written";
    fs::remove_all(dir);
    // The effect id is set back to -1 so the step no longer points at the test's BOM.
    a = DML_ARG("effect_bomid", -1);
    dml__data_set(pcb, &a, 1);
}

TEST_F(EdaEdit, TheChangeRequestListsOnePartsLibraryPartAndRefusesTwo)
{
    make(true);
    // U1 and U2 differ in CPN but share MPN M1 and parts-library vendor RV; U3 has M2 and RW.
    give_part(u[0], "C7", {{"V1", "M1", "RV", 1, 1, 1}});
    give_part(u[1], "C8", {{"V1", "M1", "RV", 1, 1, 1}});
    give_part(u[2], "C9", {{"V2", "M2", "RW", 1, 1, 1}});
    use_store();
    store_off off;
    struct {
        const char *id;
        std::vector<int> selected;
        int status;
        const char *list; /* the list the export got, nullptr: no export */
    } cases[] = {
        {"the same part twice", {0, 1}, E_OK, "RV|LM|LM|RV\n"},
        {"two parts", {0, 2}, EDT_EDA_STATUS_PCR_PARTS, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The selection is cleared before each case so that only the case's own components are
        // selected.
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        for (int k : c.selected)
            select(u[k], COMP_FORCE_MODE_RLQ);
        store.calls.clear();
        store.list_text.clear();
        edt_eda_pcr_list_struc list;
        EXPECT_EQ(edt__eda_pcr_list(edt_num, &list), c.status);
        EXPECT_EQ(list.entries.size(), c.status == E_OK ? 1u : 0u);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(edt__eda_sel_change_request(edt_num, edt__data_rec(edt_num)->page), c.status);
        const std::string err = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        if (c.list) {
            EXPECT_EQ(store.calls, (std::vector<std::string>{"export"}));
            EXPECT_EQ(store.list_text, c.list);
            EXPECT_NE(err.find("eda_rlq_pcr_url"), std::string::npos) << "no address: no browser";
            EXPECT_TRUE(window_shown("Rlq Parts Change Request ")) << "the exported file's path shown";
        } else {
            EXPECT_TRUE(store.calls.empty()) << "nothing listed or exported";
        }
    }
    // Cleared so that no selection is left for TearDown's close.
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
}
