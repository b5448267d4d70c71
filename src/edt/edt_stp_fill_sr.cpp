/* edt_stp_fill_sr.cpp
 *     The fill of a panel's free area around its repeats: the "Step & Repeat
 *     fill pattern" popup over the line command "sr_fill", the worker that
 *     fills the area with the editor's contour fill set on one layer or on
 *     the affected layers as one undo step, and the area check that tells
 *     how a rectangle lies to the repeats, the features of chosen layers and
 *     the profile. */
#include "edt.h"
#include "dml_stp_fill.h"

#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Background value shared by every element of the popup and by its page descriptor.
const int BG = 608585;
// COMM is both the key under which the screen is found per editor and the line command whose
// arguments the fields read and write.
const char *const COMM = "sr_fill";

// Logs the failed condition text with this file and line under INTERNAL and returns the
// failed-precondition status. SRF_CHECK uses it, so a false condition returns at once from the
// calling routine.
int fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return EDT_STP_STATUS_ARG;
}

#define SRF_CHECK(c)                                                                                                   \
    do {                                                                                                               \
        if (!(c))                                                                                                      \
            return fail("(" #c ")", __LINE__);                                                                         \
    } while (0)

/* ---- the popup's element table ---- */

const char *yes_no[] = {"Yes", "No"};
const char *pol_opts[] = {"Positive       ", "Negative       "};
const char *dest_opts[] = {"Affected layers", "Layer name     "};

// Two-choice option descriptors. Choice 0 is the first text: Yes for nest_sr and the consider
// options, Positive for polarity, Affected layers for dest.
gui_page_opt_struc opt_yes_no{0, 0, 0, 2, 0, 2, yes_no, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc opt_pol{0, 0, 0, 2, 0, 2, pol_opts, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc opt_dest{0, 0, 0, 2, 0, 2, dest_opts, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
// Text fields of width 20; the two differ only in one flag, and the bare one is used for the layer
// field beside its button.
gui_page_textf_struc text20{20, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc text20_bare{20, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

// Child tables of the forms and the page's own elements, each ended by an empty element. elems
// uses 15 entries plus its terminator and fields 11 plus its terminator, so both arrays have room
// to spare.
gui_page_e_struc feat_data_kids[2], feat_emp_kids[2], drill_data_kids[2], drill_emp_kids[2], layer_name_kids[3],
    layer_emp_kids[2], elems[18];
gui_screen_field_u_struc fields[13];
const char *comms[] = {COMM, nullptr};
gui_page_struc page_desc{};
// Set on the first build, so the static tables are filled once per run and every editor's screen
// shares them.
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, void *ext = nullptr)
{
    return gui__util_elem(type, name, BG, "cbr12", text, row, -1, -1, -1, -1, cb, 0, ext);
}

void build()
{
    if (built)
        return;
    built = true;
    // Each margin and the layer name come in a pair of forms: a data form with the real field and
    // an empty form with a blank label. The option routine makes one form of each pair sensitive
    // and the other not.
    feat_data_kids[0] = el(GUI_PAGE_E_TEXTF, "feat_margin", "Features  margin     : ", 0, nullptr, &text20);
    feat_data_kids[1] = gui_page_e_struc{};
    feat_emp_kids[0] = el(GUI_PAGE_E_LABELS, "feat_margin_emp", " ", 0, nullptr);
    feat_emp_kids[1] = gui_page_e_struc{};
    drill_data_kids[0] = el(GUI_PAGE_E_TEXTF, "drill_margin", "Drill holes  margin  : ", 0, nullptr, &text20);
    drill_data_kids[1] = gui_page_e_struc{};
    drill_emp_kids[0] = el(GUI_PAGE_E_LABELS, "drill_margin_emp", " ", 0, nullptr);
    drill_emp_kids[1] = gui_page_e_struc{};
    layer_name_kids[0] = el(GUI_PAGE_E_BUTTON, "layer_pb", "Layer               : ", 0, edt__stp_sr_fill_layer_pb);
    layer_name_kids[1] = el(GUI_PAGE_E_TEXTF, "layer", nullptr, 1, nullptr, &text20_bare);
    layer_name_kids[2] = gui_page_e_struc{};
    layer_emp_kids[0] = el(GUI_PAGE_E_LABELS, "layer_emp", " ", 0, nullptr);
    layer_emp_kids[1] = gui_page_e_struc{};
    int n = 0;
    elems[n++] = el(GUI_PAGE_E_BUTTON, "fill_params_pb", "Fill parameters ...", 0, edt__stp_sr_fill_params_pb);
    elems[n++] = el(GUI_PAGE_E_OPTION, "nest_sr", "Step & Repeat nesting: ", 0, nullptr, &opt_yes_no);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "step_margin", "Step          margin : ", 0, nullptr, &text20);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "step_max_dist", "Step maximal distance: ", 0, nullptr, &text20);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "sr_margin", "Step & Repeat margin : ", 0, nullptr, &text20);
    elems[n++] =
        el(GUI_PAGE_E_OPTION, "consider_feat", "Consider  features   : ", 0, edt__stp_sr_fill_option_cb, &opt_yes_no);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "feat_margin_data_form", BG, "cbr12", nullptr, 0, -1, -1, -1, -1,
                                nullptr, 0, feat_data_kids);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "feat_margin_emp_form", BG, "cbr12", nullptr, 0, -1, -1, -1, -1,
                                nullptr, 0, feat_emp_kids);
    elems[n++] =
        el(GUI_PAGE_E_OPTION, "consider_drill", "Consider  drill holes: ", 0, edt__stp_sr_fill_option_cb, &opt_yes_no);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "drill_margin_data_form", BG, "cbr12", nullptr, 0, -1, -1, -1, -1,
                                nullptr, 0, drill_data_kids);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "drill_margin_emp_form", BG, "cbr12", nullptr, 0, -1, -1, -1, -1,
                                nullptr, 0, drill_emp_kids);
    elems[n++] = el(GUI_PAGE_E_OPTION, "polarity", "Polarity             : ", 0, nullptr, &opt_pol);
    elems[n++] = el(GUI_PAGE_E_OPTION, "dest", "Destination          : ", 0, edt__stp_sr_fill_option_cb, &opt_dest);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "layer_name_form", BG, "cbr12", nullptr, 0, -1, -1, -1, -1, nullptr, 0,
                                layer_name_kids);
    elems[n++] = gui__util_elem(GUI_PAGE_E_FORM, "layer_emp_form", BG, "cbr12", nullptr, 0, -1, -1, -1, -1, nullptr, 0,
                                layer_emp_kids);
    elems[n] = gui_page_e_struc{};
    // Field names equal the argument names of sr_fill, so each field carries the same-named
    // argument. Only the three options that switch form pairs get edt__stp_sr_fill_option_cb as
    // their field routine.
    const char *const names[] = {"nest_sr",       "step_margin", "step_max_dist",  "sr_margin",
                                 "consider_feat", "feat_margin", "consider_drill", "drill_margin",
                                 "polarity",      "dest",        "layer"};
    int i = 0;
    for (; i < 11; i++) {
        const bool option = std::strcmp(names[i], "consider_feat") == 0 ||
                            std::strcmp(names[i], "consider_drill") == 0 || std::strcmp(names[i], "dest") == 0;
        fields[i] = gui_screen_field_u_struc{
            names[i], COMM, names[i], 0, 0, nullptr, option ? edt__stp_sr_fill_option_cb : nullptr};
    }
    fields[i] = gui_screen_field_u_struc{nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
    page_desc.bg = BG;
}

// Recovers the editor number that the popup stores as page data. When the page has none, -1 goes
// to the editor lookup and the check fails instead of using a missing editor.
int page_edt(int pd, int *edt_num_p)
{
    int edt_num = -1;
    if (gui__page_get_data(pd, &edt_num) != E_OK)
        edt_num = -1;
    SRF_CHECK(L_PTR(edt__data_rec(edt_num)));
    *edt_num_p = edt_num;
    return E_OK;
}

/* The layers to travel by the area check's layer mode. */
int mode_layers(int edt_num, int stpid, int layer_mode, const char *lyr, std::vector<int> *ids)
{
    // Mode 3 looks up only the named layer; a name that is not found logs an error and returns
    // 138006 rather than checking nothing.
    if (layer_mode == 3) {
        int lyrid = NULL_DID;
        GEN_RAISE(edt__lyr_find_by_name(edt_num, lyr, &lyrid));
        if (lyrid == NULL_DID) {
            gen__log_report("ERROR", "layer does not exist - %s", lyr);
            return EDT_STP_STATUS_NO_LYR;
        }
        ids->push_back(lyrid);
        return E_OK;
    }
    // Modes 1 and 2 walk the step's children; any other mode is a failed precondition, and the
    // area check never calls this with mode 0.
    if (layer_mode != 1 && layer_mode != 2)
        return fail("(layer_mode & 0)", __LINE__);
    dml_id_list_struc kids{};
    GEN_RAISE(dml__data_children_get(stpid, &kids));
    int status = E_OK;
    for (int i = 0; status == E_OK && i < kids.num_ids; i++) {
        const int id = kids.ids[i];
        // Non-layer children and temporary layers are skipped in both modes.
        if (id == NULL_DID || !IS_LYR(id) || dml_table[id].temporary)
            continue;
        // Mode 2 keeps only board-context layers. A failed context lookup ends the loop through
        // its condition; the id list is still freed, then the status is raised.
        if (layer_mode == 2) {
            int context = 0;
            status = dml__lst_lyr_context(id, &context);
            if (status != E_OK || context != DML_LYR_CONTEXT_BOARD)
                continue;
        }
        ids->push_back(id);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

// State shared with the feature travel: the window, the same rectangle as a shape for the clip
// test, and whether any feature touched it.
struct hit_ctx {
    mat_limits_struc box;
    mat_shape_struc shape;
    bool hit;
};

// Travel callback. Once a hit is recorded, later features are passed over. A feature met without a
// transform is tested as it is; one met with a transform is duplicated, moved, tested and freed,
// leaving the layer's own feature untouched.
int hit_test(const dml_f_struc *f, const mat_trans_struc *trans, int, void *data)
{
    hit_ctx *c = (hit_ctx *)data;
    if (c->hit)
        return E_OK;
    if (!trans) {
        c->hit = dml__fclip_test(4, f, &c->box, &c->shape) != 0;
        return E_OK;
    }
    dml_f_struc copy{};
    GEN_RAISE(dml__f_dup(f, &copy, __FILE__, __LINE__));
    int status = dml__f_transform(&copy, trans);
    if (status == E_OK)
        c->hit = dml__fclip_test(4, &copy, &c->box, &c->shape) != 0;
    // The copy is freed before the transform's status is raised, so a failed transform still
    // releases it.
    dml__f_arr_free(&copy, 1);
    GEN_RAISE(status);
    return E_OK;
}

// Indexed by the relation state 0..3 from dml__stp_rect_relation; the area check rejects any state
// outside this range before indexing.
const char *const rel_names[] = {"none", "outside", "inside", "intersect"};

} // namespace

/* edt__stp_sr_fill_popup
 *     Opens the "Step & Repeat fill pattern" popup (made on first use);
 *     given a layer, its name goes into the element layer. */
int edt__stp_sr_fill_popup(int edt_num, int lyrid)
{
    // The screen is looked up by editor and command. The first call creates it with the field
    // table and the check routine; later calls refresh the existing screen and show it again.
    edt_struc *edt = edt__data_rec(edt_num);
    SRF_CHECK(L_PTR(edt));
    build();
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, COMM, &screen));
    if (screen < 0) {
        gui_screen_u_struc desc{fields, comms, 7, edt__stp_sr_fill_check, nullptr};
        GEN_RAISE(gui__screen_create(COMM, &desc, &page_desc, elems, edt_num, edt_num, "Step & Repeat fill pattern",
                                     edt->units, edt->page, "menubar", 300, 0, 0, 0, &screen));
    } else {
        GEN_RAISE(gui__screen_refresh(screen));
        GEN_RAISE(gui__screen_show(screen));
    }
    // The editor number is stored as page data on every call, and page_edt reads it back in the
    // button routines.
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(screen, &pd));
    GEN_RAISE(gui__page_set_data(pd, edt_num));
    // With a layer id, its name overwrites the layer text field; NULL_DID leaves the field as it
    // was.
    if (lyrid != NULL_DID) {
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(lyrid, name));
        GEN_RAISE(gui__page_set_text(pd, "layer", name));
    }
    return E_OK;
}

/* The screen's check routine: every run carries the attributes. */
int edt__stp_sr_fill_check(int group, int, int, const char *)
{
    // Adds attributes=1 to each run of the command, so runs from this screen copy per-layer
    // feature attributes. Without the window routines nothing is added.
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->set_args)
        GEN_RAISE(w->set_args(group, COMM, 1, "attributes", EDT_ARG_INT, 1));
    return E_OK;
}

/* consider_feat, consider_drill and dest switch their form pairs. */
int edt__stp_sr_fill_option_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    // The response must carry exactly one chosen option; first is 1 when option 0 was picked.
    if (!(L_PTR(resp) && resp->r.opt.num == 1))
        return fail("(resp->r.opt.num_options == 1)", __LINE__);
    const int first = resp->r.opt.opts[0] == 0;
    const char *on = nullptr, *off = nullptr;
    // For consider_feat and consider_drill, option 0 (Yes) enables the margin data form. For any
    // other name (dest), option 0 (Affected layers) enables the empty form and disables the layer
    // name form, so the name is editable only with Layer name.
    if (std::strcmp(name, "consider_feat") == 0) {
        on = "feat_margin_data_form";
        off = "feat_margin_emp_form";
    } else if (std::strcmp(name, "consider_drill") == 0) {
        on = "drill_margin_data_form";
        off = "drill_margin_emp_form";
    } else {
        on = "layer_emp_form";
        off = "layer_name_form";
    }
    GEN_RAISE(gui__page_set_sensitivity(pd, on, first));
    GEN_RAISE(gui__page_set_sensitivity(pd, off, !first));
    return E_OK;
}

// Opens the editor's Contour Fill Parameters popup, whose set is the one the fill uses.
int edt__stp_sr_fill_params_pb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_edt(pd, &edt_num));
    GEN_RAISE(edt__stp_fill_popup(edt_num));
    return E_OK;
}

// Opens the Layers Popup over the editor's step with this page as parent; the chosen name comes
// back through edt__stp_sr_fill_layer_chosen.
int edt__stp_sr_fill_layer_pb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_edt(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    int jobid = NULL_DID;
    char job_name[LEN_NAME + 1];
    GEN_RAISE(dml__data_get_parent(edt->stpid, &jobid, job_name));
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, 2047, -1, -1, edt__stp_sr_fill_layer_chosen));
    return E_OK;
}

/* The Layers Popup's routine: the chosen name becomes the field layer. */
int edt__stp_sr_fill_layer_chosen(int edt_num, const char *name)
{
    // The name is written into the command's layer argument, then the screen is refreshed so the
    // text field shows it. A screen that no longer exists is a failed precondition.
    SRF_CHECK(L_PTR(edt__data_rec(edt_num)) && L_PTR(name));
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->set_args)
        GEN_RAISE(w->set_args(edt_num, COMM, 1, "layer", EDT_ARG_TEXT, name));
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, COMM, &screen));
    if (screen < 0)
        return fail("(screen_num >= 0)", __LINE__);
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

/* edt__stp_sr_fill
 *     Fills the free area of the editor's step between step_margin and
 *     step_max_dist from its profile, around its repeats, with the contour
 *     fill set, on the named layer or on the affected layers, as one undo
 *     step (undone when the fill fails).
 * Returns 0 (also when step_margin is not below step_max_dist, nothing
 * done), 138006, 138009, the fill check's or the fill's status, 138001. */
int edt__stp_sr_fill(int edt_num, int polarity, int step_margin, int step_max_dist, int sr_margin, int nest_sr,
                     int consider_feat, int feat_margin, int consider_drill, int drill_margin, int by_name,
                     const char *lyr, int attributes)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(lyr)))
        return fail("(L_PTR (edt) && L_PTR (lyr))", __LINE__);
    // An editor without its online checker is rejected before anything is done, because the fill
    // request hands the checker's online state to the fill.
    if (!L_PTR(edt->ochk))
        return fail("(L_PTR(ochk))", __LINE__);
    if (step_margin >= step_max_dist)
        return E_OK;
    // The editor's set is converted and checked before the undo step opens, so a bad pattern or
    // brush returns without opening one.
    dml_fill_struc fill{};
    GEN_RAISE(edt__stp_fill_check(edt_num, &fill));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    std::vector<int> ids;
    // By name, the layer must exist in the editor's step. Otherwise the affected layers are copied
    // out of their list, the list is freed, and an empty result returns 138009.
    if (by_name) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr, edt->stpid, 0, &exists, &lyrid));
        if (!exists || lyrid == NULL_DID) {
            gen__log_report("ERROR", "layer does not exist - %s", lyr);
            return EDT_STP_STATUS_NO_LYR;
        }
        ids.push_back(lyrid);
    } else {
        dml_id_list_struc affected{};
        GEN_RAISE(edt__lyr_affected_list(edt_num, 1, &affected));
        for (int i = 0; i < affected.num_ids; i++)
            ids.push_back(affected.ids[i]);
        if (affected.ids)
            GEN_FREE(affected.ids);
        if (ids.empty())
            return EDT_STP_STATUS_NO_AFFECTED;
    }
    GEN_RAISE(edt__fdrc_reduce_online(edt_num));
    std::vector<dml_fatr_struc> fatr;
    // With attributes, one attribute record per target layer is read in the order of ids, so
    // lyr_fatr[i] belongs to ids[i].
    if (attributes) {
        fatr.resize(ids.size());
        for (size_t i = 0; i < ids.size(); i++)
            GEN_RAISE(edt__fatr_get_fatr(edt_num, ids[i], &fatr[i]));
    }
    // The fill covers the band between step_margin and step_max_dist from the profile; for
    // example, 100 and 2000 fill between 100 and 2000 units. Its changes are recorded into the
    // open undo step of this editor's stack.
    dml_stp_fill_struc req{};
    req.stpid = edt->stpid;
    req.fill = &fill;
    req.prf_dist = step_margin;
    req.band = step_max_dist;
    req.nested_resize = sr_margin;
    req.nested = nest_sr;
    req.cut = consider_feat;
    req.clearance = feat_margin;
    req.drill = consider_drill;
    req.drill_clearance = drill_margin;
    req.negative = polarity;
    req.undo_id = undo_id;
    req.undo_stack = edt_num;
    req.ids = ids.data();
    req.num_ids = (int)ids.size();
    req.lyr_fatr = attributes ? fatr.data() : nullptr;
    req.online = &edt->ochk->online;
    const int status = dml__stp_fill(&req);
    // Every target layer is marked modified whatever the status, before a failed fill is undone. A
    // marking failure is only checked, not returned.
    for (int id : ids)
        GEN_CHECK(edt__lyr_modified(edt_num, id) == E_OK);
    // On failure the whole undo step is rolled back and the fill's own status is returned with a
    // trace; the display is redrawn only after a successful fill.
    if (status != E_OK) {
        int done = 0;
        GEN_CHECK(dml__data_undo(edt_num, undo_id, nullptr, &done) == E_OK);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__stp_area_check
 *     "sr.<relation> feature(s).<yes/no> profile.<relation>" for a
 *     rectangle: the repeats (sr_mode 1 through nested steps), a hit on the
 *     layers of layer_mode (1 every layer, 2 board layers, 3 the named one)
 *     and the profile. */
int edt__stp_area_check(int edt_num, const mat_limits_struc *limits, int layer_mode, const char *lyr, int sr_mode,
                        int profile, char *response)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(limits) && L_PTR(response)))
        return fail("(L_PTR (edt) && L_PTR (limits) && L_PTR (response_p))", __LINE__);
    // Each word starts in its none/no form, so a part that was not asked for (sr_mode, layer_mode
    // or profile zero) still appears in the response.
    char sr_word[100] = "sr.none", feat_word[100] = "features.no", prf_word[100] = "profile.none";
    // The rectangle is kept both as limits for the travel window and as a shape. For example,
    // limits 0,0 to 10,5 give a rectangle at 0,0 with width 10 and height 5.
    hit_ctx c{};
    c.box = *limits;
    c.shape.type = MAT_SHAPE_RECT;
    c.shape.s.rect.pll = {limits->x_min, limits->y_min};
    c.shape.s.rect.w = limits->x_max - limits->x_min;
    c.shape.s.rect.h = limits->y_max - limits->y_min;
    // Relation of the rectangle to the repeats; only sr_mode 1 asks for nested steps too.
    if (sr_mode != 0) {
        int state = 0;
        GEN_RAISE(dml__stp_rect_relation(edt->stpid, &c.shape, 0, 1, sr_mode == 1, &state));
        if (!(state >= 0 && state < 4))
            return fail("(IS_BOUNDED(check_prf_state, LENGTH (int_prf_opts)))", __LINE__);
        std::snprintf(sr_word, sizeof(sr_word), "sr.%s", rel_names[state]);
    }
    if (layer_mode != 0) {
        std::vector<int> ids;
        GEN_RAISE(mode_layers(edt_num, edt->stpid, layer_mode, L_PTR(lyr) ? lyr : "", &ids));
        // Each layer is read in before its travel, and the loop stops after the first layer that
        // gave a hit. sr_travel is set only for sr_mode 1; features reached with a transform are
        // moved by hit_test before the test.
        for (size_t i = 0; i < ids.size() && !c.hit; i++) {
            GEN_RAISE(dml__f_lyr_read(ids[i], 0));
            dml_ftravel_struc travel{};
            travel.sr_travel = sr_mode == 1;
            travel.no_f_dup = 1;
            travel.window = &c.box;
            travel.cb = hit_test;
            travel.user_data = &c;
            GEN_RAISE(dml__ftravel_lyr(ids[i], &travel, nullptr));
        }
        std::snprintf(feat_word, sizeof(feat_word), "%s", c.hit ? "feature.yes" : "feature.no");
    }
    // Relation of the rectangle to the step's profile alone, without the repeats.
    if (profile) {
        int state = 0;
        GEN_RAISE(dml__stp_rect_relation(edt->stpid, &c.shape, 1, 0, 0, &state));
        if (!(state >= 0 && state < 4))
            return fail("(IS_BOUNDED(check_prf_state, LENGTH (int_prf_opts)))", __LINE__);
        std::snprintf(prf_word, sizeof(prf_word), "profile.%s", rel_names[state]);
    }
    // The three words joined with spaces, for example "sr.inside feature.no profile.none"; the
    // caller's buffer must hold 300 bytes.
    std::snprintf(response, 300, "%s %s %s", sr_word, feat_word, prf_word);
    return E_OK;
}
