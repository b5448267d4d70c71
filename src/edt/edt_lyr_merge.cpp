/* edt_lyr_merge.cpp
 *     Merge, unmerge and flatten layers of the editor's step: their popups
 *     (Merge Layers, Unmerge Layers, Flatten Layer) with list buttons and
 *     confirmations, and their workers. Merge copies under one undo step that
 *     a failure undoes; unmerge makes its layers without undo; flatten saves
 *     the target in an undo step before emptying it, but a failure part way
 *     leaves the target as it got. */
#include "edt.h"
#include "edt_lyr_frame.h"

#include <cstdio>
#include <cstring>

using namespace edt_lyr_frame;

namespace {

const char *const MERGE_COMM = "merge_layers";
const char *const UNMERGE_COMM = "unmerge_layer";
const char *const FLATTEN_COMM = "flatten_layer";

/* ---- the popups ---- */

int mg_choose_source(int edt_num, const char *name)
{
    return edt__lyr_merge_set_field(edt_num, "source_layer", name);
}
int mg_choose_dest(int edt_num, const char *name)
{
    return edt__lyr_merge_set_field(edt_num, "dest_layer", name);
}
int um_choose_layer(int edt_num, const char *name)
{
    return edt__lyr_unmerge_set_field(edt_num, "layer", name);
}
int fl_choose_source(int edt_num, const char *name)
{
    return edt__lyr_flatten_set_field(edt_num, "source_layer", name);
}
int fl_choose_target(int edt_num, const char *name)
{
    return edt__lyr_flatten_set_field(edt_num, "target_layer", name);
}

int mg_source_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, mg_choose_source);
}
int mg_dest_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, mg_choose_dest);
}
int um_layer_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, um_choose_layer);
}
int fl_source_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, fl_choose_source);
}
int fl_target_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, fl_choose_target);
}

const char *mg_invert_texts[] = {"Yes  ", "No   "};

gui_page_textf_struc mg_src_text = textf(20), mg_dest_text = textf(20), um_lyr_text = textf(20),
                     um_suffix_text = textf(20), um_max_text = textf(20), fl_src_text = textf(20),
                     fl_tgt_text = textf(20);
gui_page_opt_struc mg_invert_opt = option(mg_invert_texts, 2);

gui_page_e_struc mg_elems[6], um_elems[5], fl_elems[5];
gui_page_struc mg_page{}, um_page{}, fl_page{};
bool mg_built = false;

void mg_build()
{
    if (mg_built)
        return;
    mg_built = true;
    int n = 0;
    mg_elems[n++] = el(GUI_PAGE_E_BUTTON, "source_layer_pb", "Source layer : ", 0, mg_source_pb, nullptr);
    mg_elems[n++] = el(GUI_PAGE_E_TEXTF, "source_layer", nullptr, 1, nullptr, &mg_src_text);
    mg_elems[n++] = el(GUI_PAGE_E_BUTTON, "dest_layer_pb", "Dest   layer : ", 0, mg_dest_pb, nullptr);
    mg_elems[n++] = el(GUI_PAGE_E_TEXTF, "dest_layer", nullptr, 1, nullptr, &mg_dest_text);
    mg_elems[n++] = el(GUI_PAGE_E_OPTION, "invert", "Invert       : ", 0, nullptr, &mg_invert_opt);
    mg_elems[n++] = gui_page_e_struc{};
    n = 0;
    um_elems[n++] = el(GUI_PAGE_E_BUTTON, "layer_pb", "Layer               : ", 0, um_layer_pb, nullptr);
    um_elems[n++] = el(GUI_PAGE_E_TEXTF, "layer", nullptr, 1, nullptr, &um_lyr_text);
    um_elems[n++] = el(GUI_PAGE_E_TEXTF, "dest_suffix", "Dest. suffix         : ", 0, nullptr, &um_suffix_text);
    um_elems[n++] = el(GUI_PAGE_E_TEXTF, "dest_max_layers", "Dest. maximal layers : ", 0, nullptr, &um_max_text);
    um_elems[n++] = gui_page_e_struc{};
    n = 0;
    fl_elems[n++] = el(GUI_PAGE_E_BUTTON, "source_layer_pb", "Source layer : ", 0, fl_source_pb, nullptr);
    fl_elems[n++] = el(GUI_PAGE_E_TEXTF, "source_layer", nullptr, 1, nullptr, &fl_src_text);
    fl_elems[n++] = el(GUI_PAGE_E_BUTTON, "target_layer_pb", "Target layer : ", 0, fl_target_pb, nullptr);
    fl_elems[n++] = el(GUI_PAGE_E_TEXTF, "target_layer", nullptr, 1, nullptr, &fl_tgt_text);
    fl_elems[n++] = gui_page_e_struc{};
    mg_page.bg = um_page.bg = fl_page.bg = 328068;
}

gui_screen_field_u_struc mg_fields[] = {
    {"source_layer", "merge_layers", "source_layer", 0, 0, nullptr, nullptr},
    {"dest_layer", "merge_layers", "dest_layer", 0, 0, nullptr, nullptr},
    {"invert", "merge_layers", "invert", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
gui_screen_field_u_struc um_fields[] = {
    {"layer", "unmerge_layer", "layer", 0, 0, nullptr, nullptr},
    {"dest_suffix", "unmerge_layer", "dest_suffix", 0, 0, nullptr, nullptr},
    {"dest_max_layers", "unmerge_layer", "dest_max_layers", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
gui_screen_field_u_struc fl_fields[] = {
    {"source_layer", "flatten_layer", "source_layer", 0, 0, nullptr, nullptr},
    {"target_layer", "flatten_layer", "target_layer", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *mg_comms[] = {"merge_layers", nullptr};
const char *um_comms[] = {"unmerge_layer", nullptr};
const char *fl_comms[] = {"flatten_layer", nullptr};

/* ---- the workers ---- */

/* The named layer of a step, made when missing (a name that breaks the
 * entity-name rule is refused before anything is made) with a default
 * matrix row when the job has a matrix. */
int mg_get_or_make(int stpid, const char *name, int *lyrid_p)
{
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, lyrid_p));
    if (exists)
        return E_OK;
    GEN_RAISE(check_new_name(name));
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, stpid, 0, lyrid_p));
    GEN_RAISE(dml__data_mark_changed_tree(*lyrid_p));
    int32_t lstid = NULL_DID;
    GEN_RAISE(get_int(stpid, "job_lstid", &lstid));
    if (lstid != NULL_DID) {
        GEN_RAISE(dml__lst_add_lyr(lstid, name));
        GEN_RAISE(edt__data_job_lst_refresh(lstid));
    }
    return E_OK;
}

/* The merge's steps under its undo step. */
int mg_copy(int edt_num, int s_lyrid, int d_lyrid, int invert, int undo_id, dml_f_online_struc *online, int *count_p)
{
    int32_t lyr_type = 0;
    GEN_RAISE(get_int(d_lyrid, "lyr_type", &lyr_type));
    if (lyr_type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) {
        int32_t save[5] = {0, 0, 0, 0, 0};
        GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 3, save));
    }
    int32_t save[5] = {0, 0, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 1, save));
    GEN_RAISE(edt__fdrc_reduce_online(edt_num));
    mat_trans_struc trans{};
    trans.negative = invert ? 1 : 0;
    dml_fglobal_copy_struc copy{};
    copy.s_lyrid = s_lyrid;
    copy.d_lyrid = d_lyrid;
    copy.mode = 0;
    copy.sel = nullptr;
    copy.trans = &trans;
    copy.count_p = count_p;
    copy.online = online;
    GEN_RAISE(dml__fglobal_copy(&copy));
    return E_OK;
}

} // namespace

/* The openers (edt_num, layer or -1): the layer primes merge's
 * destination, unmerge's layer and flatten's source. An editor without
 * window gets nothing. Return 0, 131001, or a callee's status (8008 when no
 * command table holds the command). */
int edt__lyr_merge_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "dest_layer", mg_build, MERGE_COMM, mg_fields, mg_comms,
                         edt__lyr_merge_confirm, &mg_page, mg_elems, GEN_NLS_KEY("Merge Layers Popup"), &screen));
    return E_OK;
}

int edt__lyr_unmerge_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "layer", mg_build, UNMERGE_COMM, um_fields, um_comms, edt__lyr_unmerge_confirm,
                         &um_page, um_elems, GEN_NLS_KEY("Unmerge Layers Popup"), &screen));
    return E_OK;
}

int edt__lyr_flatten_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "source_layer", mg_build, FLATTEN_COMM, fl_fields, fl_comms,
                         edt__lyr_flatten_confirm, &fl_page, fl_elems, GEN_NLS_KEY("Flatten Layer Popup"), &screen));
    return E_OK;
}

int edt__lyr_merge_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, MERGE_COMM, field, text));
    return E_OK;
}

int edt__lyr_unmerge_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, UNMERGE_COMM, field, text));
    return E_OK;
}

int edt__lyr_flatten_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, FLATTEN_COMM, field, text));
    return E_OK;
}

/* edt__lyr_merge_confirm, edt__lyr_flatten_confirm
 *     One question on the destination: changed, or created when missing
 *     (merge and flatten can be undone: no second question). Return 0,
 *     131013 for No, 133001, or a callee's status. */
int edt__lyr_merge_confirm(int, int edt_num, int, const char *)
{
    GEN_RAISE(confirm_dest(edt_num, MERGE_COMM, "dest_layer", EDT_LYR_CONFIRM_STATUS_ARG));
    return E_OK;
}

int edt__lyr_flatten_confirm(int, int edt_num, int, const char *)
{
    GEN_RAISE(confirm_dest(edt_num, FLATTEN_COMM, "target_layer", EDT_LYR_CONFIRM_STATUS_ARG));
    return E_OK;
}

/* edt__lyr_unmerge_confirm
 *     Asks nothing; 133001 for an editor not in use. */
int edt__lyr_unmerge_confirm(int, int edt_num, int, const char *)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_CONFIRM_STATUS_ARG);
    return E_OK;
}

/* edt__lyr_merge
 *     Appends every feature of the source layer to the layer dest_lyr of the
 *     source's step (made with a default matrix row when missing), flipped
 *     in polarity when invert is set, under one undo step that a failure
 *     undoes. Redraws only when something was copied. Returns 0, 131001 (bad
 *     arguments, no online-check record), the name rule's status for a new
 *     name, or a callee's status. */
int edt__lyr_merge(int edt_num, int s_lyrid, const char *dest_lyr, int invert)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (dest_lyr), EDT_LYR_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    GEN_ASSERT(IS_LYR(s_lyrid), EDT_LYR_STATUS_ARG);
    char s_name[LEN_NAME + 1] = "";
    int32_t lstid = NULL_DID, s_stpid = NULL_DID;
    dml_data_arg a[3] = {DML_ARG("name", s_name), DML_ARG("job_lstid", &lstid), DML_ARG("parent", &s_stpid)};
    GEN_RAISE(dml__data_get(s_lyrid, a, 3));
    int d_lyrid = NULL_DID;
    GEN_RAISE(mg_get_or_make(s_stpid, dest_lyr, &d_lyrid));
    GEN_RAISE(edt__db_lyr_read(edt_num, s_lyrid));
    GEN_RAISE(edt__db_lyr_read(edt_num, d_lyrid));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int count = 0;
    const int status = mg_copy(edt_num, s_lyrid, d_lyrid, invert, undo_id, &ochk->online, &count);
    if (status != E_OK) {
        take_back(edt_num, undo_id);
        return status;
    }
    if (count > 0) {
        GEN_RAISE(edt__lyr_modified(edt_num, d_lyrid));
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    }
    return E_OK;
}

/* edt__lyr_unmerge
 *     Splits the editor's layer into one positive layer per run of equal
 *     polarity in feature order, "<layer><suffix><run>p" or "...n" (made, or
 *     emptied when they exist); the layer itself stays. Every name the split
 *     would make must pass the entity-name rule before anything is made. No
 *     undo step, no redraw. Returns 0, 131001, 131010 (no such layer), 131026
 *     (more runs than dest_max_layers: nothing made), the name rule's
 *     status, or a callee's status (layers made so far stay). */
int edt__lyr_unmerge(int edt_num, const char *layer, const char *dest_suffix, int dest_max_layers,
                     int *dest_num_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (layer) && L_PTR (dest_suffix) && dest_max_layers >= 1 && L_PTR (dest_num_p),
               EDT_LYR_STATUS_ARG);
    *dest_num_p = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, layer, &lyrid));
    if (lyrid == NULL_DID)
        return no_layer(layer);
    int changes = 0;
    GEN_RAISE(dml__f_num_pol_changes(lyrid, &changes));
    const int runs = changes + 1;
    if (dest_max_layers < runs) {
        GEN_TRACE();
        return EDT_LYR_STATUS_TOO_MANY_RUNS;
    }
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_ent_name(lyrid, name));
    for (int run = 1; run <= runs; run++) {
        char run_name[2 * LEN_NAME + 32];
        std::snprintf(run_name, sizeof run_name, "%s%s%d%c", name, dest_suffix, run, 'p');
        GEN_RAISE(check_new_name(run_name));
    }
    GEN_RAISE(dml__f_lyr_split_pol(lyrid, dest_suffix));
    return E_OK;
}

/* edt__lyr_flatten
 *     Empties the target layer (made when missing) and fills it with the
 *     source layer of the step and the same layer of every nested
 *     step-and-repeat step, each placed by its accumulated placement (a
 *     flipped step gives its flipped layer). The target is saved in an undo
 *     step before it is emptied; a failure after that is not undone. Returns
 *     0, 131001, 131010 (no source: "Layer : %s"), 131014 (source and target
 *     one name in any letter case), the name rule's status, or a callee's
 *     status. */
int edt__lyr_flatten(int edt_num, const char *source_lyr, const char *target_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (target_lyr), EDT_LYR_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    int s_lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, source_lyr ? source_lyr : "", &s_lyrid));
    if (s_lyrid == NULL_DID) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")),
                         source_lyr ? source_lyr : "");
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    if (gen__str_cmp_nc(source_lyr, target_lyr) == 0) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SAME;
    }
    char s_name[LEN_NAME + 1] = "";
    int32_t lstid = NULL_DID, s_stpid = NULL_DID;
    dml_data_arg a[3] = {DML_ARG("name", s_name), DML_ARG("job_lstid", &lstid), DML_ARG("parent", &s_stpid)};
    GEN_RAISE(dml__data_get(s_lyrid, a, 3));
    int t_lyrid = NULL_DID;
    GEN_RAISE(mg_get_or_make(s_stpid, target_lyr, &t_lyrid));
    GEN_RAISE(edt__db_lyr_read(edt_num, s_lyrid));
    GEN_RAISE(dml__f_lyr_read(t_lyrid, 0));
    /* The target is saved before it is emptied, so that the user can take
     * the flatten back; its features are deleted rather than the layer
     * cleared, since clearing a layer drops its undo entries. */
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int32_t save[5] = {0, 0, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(t_lyrid, edt_num, undo_id, 2, save));
    int count = 0;
    GEN_RAISE(dml__fglobal_delete(t_lyrid, 0, nullptr, 1, &count, &ochk->online));
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(t_lyrid, &relid));
    if (relid != NULL_DID) {
        GEN_RAISE(dml__rel_put(relid, nullptr, 0));
        dml_data_arg r = DML_ARG("lyr_rels", 0);
        GEN_RAISE(dml__data_set(t_lyrid, &r, 1));
    }
    GEN_RAISE(dml__f_lyr_flatten(s_lyrid, t_lyrid));
    GEN_RAISE(edt__lyr_modified(edt_num, t_lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}
