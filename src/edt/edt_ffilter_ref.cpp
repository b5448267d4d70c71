/* edt_ffilter_ref.cpp
 *     Reference selection: the features of the affected layers that touch,
 *     avoid, lie inside or contain the features of reference layers (named
 *     layers through a filter, or the selected features), found through a
 *     bucket index of the references' boxes; the layer names of a reference
 *     text; drawn data selection over the full system's recognition; the
 *     two popups bound to "sel_ref_feat" and "sel_drawn" with their element
 *     routines; and the net selection and net-attribute clear that no path
 *     calls. */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define EDT_FFILTER_STATUS_NOT_FOUND 139011
#define EDT_FFILTER_STATUS_REF_AFFECTED 139012
#define EDT_FFILTER_STATUS_NO_REF 139013
#define EDT_FFILTER_STATUS_NO_TARGET 139014
#define EDT_FFILTER_REF_MAX_LYRS 256
#define EDT_FFILTER_REF_MAX_IND 16777216

namespace {

edt_struc *rec(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

int bad(const char *cond, const char *file, int line, int status)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, file, line);
    gen__err_sound();
    return status;
}
#define REF_BAD(cond) bad("(" cond ")", __FILE__, __LINE__, EDT_FFILTER_STATUS_ARG)

/* The candidates of one query, made once. */
gen_ind_list_struc candidates;
bool candidates_made = false;

/* A shape of a feature and whether its contour is the caller's. */
struct ref_shape {
    mat_shape_struc shape{};
    bool owned = false;
    ~ref_shape()
    {
        if (owned && shape.type == MAT_SHAPE_CONT && shape.s.cont)
            mat__cont_free(shape.s.cont);
    }
};

int box_of(const dml_f_struc *f, int ind_id, int id_ind, int *x1, int *y1, int *x2, int *y2)
{
    (void)ind_id;
    (void)id_ind;
    mat_limits_struc b;
    GEN_RAISE(dml__f_limits(f, &b));
    *x1 = (b.x_min - 1) >> 16;
    *y1 = (b.y_min - 1) >> 16;
    *x2 = (b.x_max + 1) >> 16;
    *y2 = (b.y_max + 1) >> 16;
    return E_OK;
}

} // namespace

/* edt__ffilter_ref_shape
 *     The shape a feature is tested by: round and square lines, pads and
 *     arcs as they are; surfaces with their own contour copy; others through
 *     their contour. *owned_p when the shape's contour is the caller's. */
int edt__ffilter_ref_shape(int lyrid, const dml_f_struc *f, mat_shape_struc *shape, int *owned_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (shape) && L_PTR (owned_p), EDT_FFILTER_STATUS_ARG);
    *owned_p = 0;
    const int type = F_TYPE(f);
    if (type > 4)
        return REF_BAD("f_type & 0");
    if (type == DML_F_TYPE_SURFACE) {
        GEN_RAISE(dml__f_to_shape_dup(f, 0, shape));
        *owned_p = shape->type == MAT_SHAPE_CONT;
        return E_OK;
    }
    if (type != DML_F_TYPE_TEXT && (F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE)) {
        GEN_RAISE(dml__f_to_shape(f, 0, shape));
        return E_OK;
    }
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__fglobal_f_to_cont(lyrid, f, &cont));
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = cont;
    *owned_p = cont != nullptr;
    if (!cont)
        shape->type = MAT_SHAPE_NULL;
    return E_OK;
}

/* edt__ffilter_ref_shape_of_id
 *     The shape of a reference by its index item (layer position in the top
 *     8 bits, feature index below). */
int edt__ffilter_ref_shape_of_id(int item, const int *ref_lyrids, int num_ref, mat_shape_struc *shape, int *owned_p)
{
    const int n_lyr = (int)((unsigned)item >> 24);
    if (n_lyr >= num_ref)
        return REF_BAD("n_lyr < num_ref_lyrids");
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(ref_lyrids[n_lyr], item & 0xffffff, &f, __FILE__, __LINE__));
    const int status = edt__ffilter_ref_shape(ref_lyrids[n_lyr], &f, shape, owned_p);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_ref_hit
 *     Whether a target feature meets the references by the mode (0 touch,
 *     1 disjoint, 2 covered, 3 includes). */
int edt__ffilter_ref_hit(int lyrid, const dml_f_struc *f, int index_id, int mode, const int *ref_lyrids, int num_ref,
                         int *hit_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (hit_p), EDT_FFILTER_STATUS_ARG);
    if (!candidates_made) {
        GEN_RAISE(gen__sort_ind_list_init(&candidates, 1000, 1000));
        candidates_made = true;
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GEN_RAISE(box_of(f, 0, 0, &x1, &y1, &x2, &y2));
    GEN_RAISE(gen__sort_ind_list_reset(&candidates));
    GEN_RAISE(gen__2d_query(index_id, x1, y1, x2, y2, 0, &candidates));
    *hit_p = mode == 1 ? 1 : 0;
    if (candidates.num == 0)
        return E_OK;
    ref_shape target;
    int owned = 0;
    GEN_RAISE(edt__ffilter_ref_shape(lyrid, f, &target.shape, &owned));
    target.owned = owned;
    if (target.shape.type == MAT_SHAPE_NULL)
        return E_OK;
    for (int i = 0; i < candidates.num; i++) {
        ref_shape ref;
        GEN_RAISE(edt__ffilter_ref_shape_of_id(candidates.ind[i], ref_lyrids, num_ref, &ref.shape, &owned));
        ref.owned = owned;
        if (ref.shape.type == MAT_SHAPE_NULL)
            continue;
        mat_dist_struc d{};
        if (mode <= 1) {
            GEN_RAISE(mat__dist_shapes(&target.shape, &ref.shape, &d, DIST_MODE_INT_ONLY));
            if (d.intersect) {
                *hit_p = mode == 0 ? 1 : 0;
                return E_OK;
            }
            continue;
        }
        d.dist = 10;
        GEN_RAISE(mat__dist_shapes(&target.shape, &ref.shape, &d, DIST_MODE_FULL_BOUNDED));
        const int inside = mode == 2 ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_2_IN_1;
        char equal = 0;
        if (d.intersect)
            GEN_RAISE(mat__query_shapes_equal(&target.shape, &ref.shape, &equal));
        if (d.inclusion == inside || (d.intersect && equal)) {
            *hit_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* edt__ffilter_ref_layer_ids
 *     The layers of the editor's step named in a text (";" between names),
 *     read when asked. 139011 names the first that is not found. */
int edt__ffilter_ref_layer_ids(int edt_num, const char *layers, int read, int *id_list, int *num_ids_p)
{
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(layers) || !L_PTR(id_list) || !L_PTR(num_ids_p))
        return REF_BAD("L_PTR(edt) && L_PTR(layers) && L_PTR(id_list) && L_PTR(num_ids_p)");
    *num_ids_p = 0;
    std::string text(layers);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        int32_t exists = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name.c_str(), edt->stpid, 2, &exists, &id));
        if (!exists) {
            gen__err_ext_set(EDT_FFILTER_STATUS_NOT_FOUND, "%s", name.c_str());
            GEN_TRACE();
            return EDT_FFILTER_STATUS_NOT_FOUND;
        }
        if (read)
            GEN_RAISE(edt__db_lyr_read(edt_num, id));
        id_list[(*num_ids_p)++] = id;
    }
    return E_OK;
}

namespace {

/* The EDA data and side of a component layer; side -1 for other layers. */
int comp_side(int lyrid, int *edaid_p, int *side_p)
{
    int32_t lyr_comp = 0, edaid = NULL_DID;
    dml_data_arg props[2] = {DML_ARG("lyr_comp", &lyr_comp), DML_ARG("edaid", &edaid)};
    GEN_RAISE(dml__data_get(lyrid, props, 2));
    *edaid_p = edaid;
    *side_p = edaid == NULL_DID ? -1 : lyr_comp == 1 ? EDA_SIDE_TOP : lyr_comp == 2 ? EDA_SIDE_BOT : -1;
    return E_OK;
}

/* A feature of a component layer stands for its component: a feature of
 * the component before it is skipped, the component is tested against the
 * filter, and *f becomes the component's own feature (index *ind_p). */
int comp_feature(int edaid, int side, int lyrid, const f_filter *popup, int *prev_comp_p, dml_f_struc *f, int *ind_p,
                 int *skip_p, int *pass_p)
{
    int nc = -1;
    GEN_RAISE(dml__eda_get_f_comp_num(lyrid, *ind_p, &nc));
    if (nc == *prev_comp_p) {
        *skip_p = 1;
        return E_OK;
    }
    *prev_comp_p = nc;
    if (popup)
        GEN_RAISE(dml__eda_filter_comp_def(edaid, side, nc, popup, 1, 1, pass_p));
    if (!*pass_p)
        return E_OK;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, nc, &comp));
    if (comp->nf == *ind_p)
        return E_OK;
    dml__f_arr_free(f, 1);
    *f = dml_f_struc{};
    GEN_RAISE(dml__f_get(lyrid, comp->nf, f, __FILE__, __LINE__));
    *ind_p = comp->nf;
    return E_OK;
}

/* The targets tested against the index, under one progress frame. */
int ref_targets(int edt_num, const std::vector<int> &targets, int index_id, int mode, const int *refs, int num_ref,
                mat_limits_struc box, int *total_p)
{
    edt_struc *edt = rec(edt_num);
    f_filter *popup = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &popup));
    const char *const frame = "Reference feature selection ...";
    gen__com_progress_show(1);
    progress_open_frame(frame, (double)targets.size(), __FILE__, __LINE__, nullptr);
    const bool all_shown = edt->sel_opts && edt->sel_opts->display_mode == FFILTER_SEL_DISPLAY_ALL;
    int status = E_OK, total = 0;
    bool cancel = false;
    for (int lyrid : targets) {
        if (edt__fselect_step_open(frame, lyrid)) {
            cancel = true;
            break;
        }
        int edaid = NULL_DID, side = -1;
        status = comp_side(lyrid, &edaid, &side);
        mat_limits_struc lbox = MAT_LIMITS_EMPTY_INIT;
        int hits = 0, cnum = 0, prev_comp = -1;
        dml_f_struc f{};
        while (status == E_OK && dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            int ind = cnum - 1, pass = 1, skip = 0;
            if (side >= 0)
                status = comp_feature(edaid, side, lyrid, popup, &prev_comp, &f, &ind, &skip, &pass);
            else if (popup) {
                uint8_t found = 1;
                status = dml__f_filter_match(lyrid, &f, popup, 1, 1, &found);
                pass = found;
            }
            int hit = 0;
            if (status == E_OK && !skip && pass)
                status = edt__ffilter_ref_hit(lyrid, &f, index_id, mode, refs, num_ref, &hit);
            if (status == E_OK && hit) {
                status = dml__f_select(lyrid, ind, 1);
                mat_limits_struc b;
                if (status == E_OK && dml__f_limits(&f, &b) == E_OK)
                    mat__trans_limits_union(&b, &lbox);
                hits++;
            }
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
        if (status != E_OK)
            break;
        int slot = -1;
        edt__lyr_disp_lyr_of(edt_num, lyrid, &slot);
        if (hits > 0 && (slot != -1 || all_shown)) {
            total += hits;
            if (lbox.x_min <= lbox.x_max)
                mat__trans_limits_union(&lbox, &box);
        }
        if (edt__fselect_step_close(frame)) {
            cancel = true;
            break;
        }
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    if (cancel || total > 0)
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    if (cancel)
        return EDT_FFILTER_STATUS_CANCEL;
    *total_p = total;
    GEN_RAISE(gen__line_response_set(std::to_string(total).c_str()));
    return E_OK;
}

} // namespace

/* edt__ffilter_ref_select
 *     Selects in the affected layers the features that meet the references
 *     by the mode. use 0: the features of the named layers that pass the
 *     types, polarity and symbol lists; use 1: the selected features of the
 *     affected layers (unselected, those layers leave the targets).
 *     *count_p: the features newly selected. Returns 0, 139001 (more than
 *     256 reference layers or a feature index past 24 bits), 139006,
 *     139011 to 139014, or a callee's status. */
int edt__ffilter_ref_select(int edt_num, const char *layers, int use, int mode, const int types[5], int inc_given,
                            const char *inc, int exc_given, const char *exc, int pol_given, const int pol[2],
                            int *count_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (count_p), EDT_FFILTER_STATUS_ARG);
    *count_p = 0;
    f_filter filter;
    GEN_RAISE(dml__f_filter_init(&filter));
    std::vector<int> refs(EDT_FFILTER_REF_MAX_LYRS + 1);
    int num_ref = 0;
    int status = E_OK;
    if (use == 0) {
        for (int i = 0; i < 5; i++)
            filter.types[i] = types && types[i] ? 1 : 0;
        if (pol_given && pol) {
            filter.polarity[0] = pol[0] ? 1 : 0;
            filter.polarity[1] = pol[1] ? 1 : 0;
        }
        filter.active = 1;
        if (inc_given && inc)
            status = dml__f_filter_set_fsym(0, edt->units, inc, &filter);
        if (status == E_OK && exc_given && exc)
            status = dml__f_filter_set_fsym(1, edt->units, exc, &filter);
        int names = 1;
        for (const char *c = layers ? layers : ""; *c; c++)
            names += *c == ';';
        std::vector<int> ids((size_t)names);
        int n = 0;
        if (status == E_OK)
            status = edt__ffilter_ref_layer_ids(edt_num, layers ? layers : "", 1, ids.data(), &n);
        if (status == E_OK && n > EDT_FFILTER_REF_MAX_LYRS)
            status = REF_BAD("num_ref_lyrids <= 256");
        for (int i = 0; status == E_OK && i < n; i++)
            refs[num_ref++] = ids[i];
    }
    std::vector<int> targets;
    int num = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        const int work = edt__lyr_to_rlq(lyrid);
        if (use == 1) {
            int sel = 0;
            status = dml__f_num_select(work, &sel);
            if (status == E_OK && sel > 0) {
                if (num_ref >= EDT_FFILTER_REF_MAX_LYRS)
                    status = REF_BAD("num_ref_lyrids <= 256");
                else
                    refs[num_ref++] = work;
                continue;
            }
        } else {
            bool is_ref = false;
            for (int i = 0; i < num_ref; i++)
                is_ref = is_ref || refs[i] == work;
            if (is_ref) {
                char name[LEN_NAME + 1] = "";
                dml__data_get_name(lyrid, name);
                gen__err_ext_set(EDT_FFILTER_STATUS_REF_AFFECTED, "%s", name);
                status = EDT_FFILTER_STATUS_REF_AFFECTED;
                break;
            }
        }
        targets.push_back(work);
    }
    if (status == E_OK && use == 1 && num_ref == 0)
        status = EDT_FFILTER_STATUS_NO_REF;
    if (status == E_OK && targets.empty())
        status = EDT_FFILTER_STATUS_NO_TARGET;
    int index_id = -1;
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    if (status == E_OK) {
        const gen_2d_param_struc param = {30, 30, 10000, 30};
        status = gen__2d_create(nullptr, 0, &param, &index_id);
    }
    for (int r = 0; status == E_OK && r < num_ref; r++) {
        int cnum = 0;
        dml_f_struc f{};
        while (status == E_OK && dml__f_next(refs[r], use == 1 ? 1 : 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            const int ind = cnum - 1;
            uint8_t pass = 1;
            if (use == 0)
                status = dml__f_filter_match(refs[r], &f, &filter, 1, 1, &pass);
            if (status == E_OK && use == 1) {
                status = dml__f_select(refs[r], ind, 0);
                mat_limits_struc b;
                if (status == E_OK && dml__f_limits(&f, &b) == E_OK)
                    mat__trans_limits_union(&b, &box);
            }
            if (status == E_OK && pass) {
                if (ind >= EDT_FFILTER_REF_MAX_IND) {
                    status = REF_BAD("f_ind < 16777216");
                } else {
                    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    status = box_of(&f, 0, 0, &x1, &y1, &x2, &y2);
                    if (status == E_OK)
                        status = gen__2d_add(index_id, x1, y1, x2, y2, (r << 24) | ind);
                }
            }
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
    }
    if (status == E_OK && index_id >= 0)
        status = gen__2d_sort(index_id, 0);
    dml__f_filter_free(&filter);
    if (status == E_OK)
        status = ref_targets(edt_num, targets, index_id, mode, refs.data(), num_ref, box, count_p);
    if (index_id >= 0)
        gen__2d_free(index_id);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the Reference Selection Popup ---- */

namespace {

const char *ref_use_opts[] = {"Filter", "Selected"};
const char *ref_mode_opts[] = {"Touch ", "Disjoint", "Covered", "Includes"};
const char *ref_type_pix[] = {"edt_line", "edt_pad", "edt_surface", "edt_arc", "edt_text"};
const char *ref_pol_pix[] = {"edt_positive", "edt_negative"};
gui_page_opt_struc ref_use_ext = {0, 0, 0, 2, 0, 2, ref_use_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc ref_mode_ext = {0, 0, 0, 2, 0, 4, ref_mode_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc ref_types_ext = {1, 1, 1, 2, 0, 5, ref_type_pix, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc ref_pol_ext = {1, 1, 1, 2, 0, 2, ref_pol_pix, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc ref_layers_ext = {30, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_textf_struc ref_syms_ext = {20, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

/* The elements that "Filter" offers and "Selected" takes away, in order. */
const char *const ref_filter_elems[] = {"layer_pb",        "layers",       "f_types",         "polarity",
                                        "include_syms_pb", "include_syms", "exclude_syms_pb", "exclude_syms"};

gui_page_e_struc ref_elems[11];
gui_screen_field_u_struc ref_fields[8];
const char *ref_comms[2] = {"sel_ref_feat", nullptr};
gui_page_struc ref_page_desc;
bool ref_built = false;

gui_page_e_struc ref_el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                        gui_page_cb cb, void *ext)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, -2, left, -2, cb, 0, ext);
}

void ref_build()
{
    if (ref_built)
        return;
    ref_built = true;
    const int U = EDT_FFILTER_BG_USUAL, F = EDT_FFILTER_BG_FIELD;
    int i = 0;
    ref_elems[i++] = ref_el(GUI_PAGE_E_OPTION, "use", U, "Use  :", 0, -1, -1, nullptr, &ref_use_ext);
    ref_elems[i++] = ref_el(GUI_PAGE_E_OPTION, "mode", U, "Mode :", 0, -3, -1, nullptr, &ref_mode_ext);
    ref_elems[i++] = ref_el(GUI_PAGE_E_BUTTON, "layer_pb", U, "Reference Layers :", 0, -3, -1,
                            edt__ffilter_ref_layers_pb, nullptr);
    ref_elems[i++] = ref_el(GUI_PAGE_E_TEXTF, "layers", F, nullptr, 1, -3, -3, nullptr, &ref_layers_ext);
    ref_elems[i++] = ref_el(GUI_PAGE_E_OPTION, "f_types", U, nullptr, 0, -3, -1, nullptr, &ref_types_ext);
    ref_elems[i++] = ref_el(GUI_PAGE_E_OPTION, "polarity", F, nullptr, 1, -3, -3, nullptr, &ref_pol_ext);
    ref_elems[i++] = ref_el(GUI_PAGE_E_BUTTON, "include_syms_pb", U, "Include Symbols : ", 0, -3, -1,
                            edt__ffilter_syms_list_open, nullptr);
    ref_elems[i++] = ref_el(GUI_PAGE_E_TEXTF, "include_syms", F, nullptr, 1, -3, -3, nullptr, &ref_syms_ext);
    ref_elems[i++] = ref_el(GUI_PAGE_E_BUTTON, "exclude_syms_pb", U, "Exclude Symbols : ", 0, -3, -1,
                            edt__ffilter_syms_list_open, nullptr);
    ref_elems[i++] = ref_el(GUI_PAGE_E_TEXTF, "exclude_syms", F, nullptr, 1, -3, -3, nullptr, &ref_syms_ext);
    ref_elems[i] = gui_page_e_struc{};
    const char *const bound[] = {"use", "mode", "layers", "f_types", "polarity", "include_syms", "exclude_syms"};
    int n = 0;
    for (const char *name : bound)
        ref_fields[n++] = {name, "sel_ref_feat", name, 0, 0, nullptr,
                           std::strcmp(name, "use") == 0 ? edt__ffilter_ref_use_cb : nullptr};
    ref_fields[n] = gui_screen_field_u_struc{};
    ref_page_desc = gui_page_struc{};
    ref_page_desc.bg = 328068;
}

/* The client record of the layer list: the reference popup's page and the
 * element the list was opened from, one per editor. */
struct ref_list_udata {
    int pd;
    char ename[65];
};
ref_list_udata list_udata[EDT_MAX_EDITORS];
bool list_udata_set[EDT_MAX_EDITORS];

} // namespace

/* edt__ffilter_ref_popup
 *     Opens the Reference Selection Popup of an editor (the screen
 *     "sel_ref_feat", shown again when it exists) and keeps its page; a new
 *     popup starts with no symbol histogram of its own. Returns 0, 139001, or
 *     the screen's status (a command the group does not know fails it). */
int edt__ffilter_ref_popup(int edt_num, int parent_pd, const char *parent_ename)
{
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt))
        return REF_BAD("L_PTR (edt)");
    int exists = 0;
    GEN_RAISE(gui__screen_popup_exists(edt_num, "sel_ref_feat", &exists));
    ref_build();
    gui_screen_u_struc desc{ref_fields, ref_comms, 255, nullptr, nullptr};
    int screen = -1;
    GEN_RAISE(gui__screen_create("sel_ref_feat", &desc, &ref_page_desc, ref_elems, edt_num, edt_num,
                                 gen__nls_nlst(GEN_NLS_KEY("Reference Selection Popup")), edt->units, parent_pd,
                                 parent_ename, 0, 0, 480, 0, &screen));
    if (screen < 0)
        GEN_RAISE(gui__screen_find(edt_num, "sel_ref_feat", &screen));
    GEN_RAISE(gui__screen_page_num(screen, &edt->ref_page));
    if (!exists) {
        edt->syms_hist_page[2] = -1;
        edt->syms_hist_page[3] = -1;
    }
    return E_OK;
}

/* edt__ffilter_ref_use_cb
 *     "Use  :" changed: "Filter" offers the layers, types, polarity and
 *     symbol lists, "Selected" takes them away. */
int edt__ffilter_ref_use_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    if (!L_PTR(resp) || resp->r.opt.num != 1)
        return REF_BAD("num_options == 1");
    const int on = resp->r.opt.opts[0] == 0 ? 1 : 0;
    for (const char *elem : ref_filter_elems)
        GEN_RAISE(gui__page_set_sensitivity(pd, elem, on));
    return E_OK;
}

/* edt__ffilter_ref_layers_pb
 *     "Reference Layers :": the job's layers in matrix order in a list
 *     popup whose choice goes to the "layers" field. */
int edt__ffilter_ref_layers_pb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)resp;
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt))
        return REF_BAD("L_PTR (edt)");
    const char *ename = L_PTR(name) ? name : "layer_pb";
    if (std::strlen(ename) > sizeof(list_udata[0].ename) - 1)
        return REF_BAD("STRLEN(ename) <= (sizeof(list_udata.ename)-1)");
    int lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    static std::vector<std::string> names;
    static std::vector<const char *> items;
    names.clear();
    items.clear();
    if (lstid != NULL_DID) {
        int num = 0;
        GEN_RAISE(dml__lst_count_lyrs(lstid, nullptr, -1, 3, -1, &num));
        names.reserve((size_t)num);
        for (int pos = 0;;) {
            dml_lst_elem e{};
            bool found = false;
            GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, -1, 3, -1, &pos, &e, &found));
            if (!found)
                break;
            names.emplace_back(e.u.lyr.name);
        }
    }
    for (const std::string &n : names)
        items.push_back(n.c_str());
    list_udata[edt_num].pd = pd;
    gen__str_cpy(list_udata[edt_num].ename, ename, (int)sizeof(list_udata[0].ename) - 1);
    list_udata_set[edt_num] = true;
    gui_util_list_ext_struc ext{};
    ext.title = gen__nls_nlst(GEN_NLS_KEY("Reference Layers Popup"));
    ext.ok_cb = edt__ffilter_ref_layers_set;
    ext.sel_mode = 1;
    GEN_RAISE(gui__util_list_popup(pd, ename, items.data(), (int)items.size(), edt_num, &ext));
    return E_OK;
}

/* edt__ffilter_ref_layers_set
 *     The chosen layer names (";" between) into the "layers" field of the
 *     reference popup the list was opened from. */
int edt__ffilter_ref_layers_set(int client, const char *text)
{
    if (client < 0 || client >= EDT_MAX_EDITORS || !list_udata_set[client])
        return REF_BAD("L_PTR(lu)");
    GEN_RAISE(gui__page_set_text(list_udata[client].pd, "layers", L_PTR(text) ? text : ""));
    return E_OK;
}

/* ---- drawn data ---- */

/* edt__ffilter_drawn_layer
 *     The drawn-data service on one layer, one progress step; its count is
 *     added to *total_p. */
int edt__ffilter_drawn_layer(int lyrid, const char *frame, dml_blaze_select_struc *params, int *total_p)
{
    if (!L_PTR(total_p))
        return REF_BAD("L_PTR(n)");
    if (edt__fselect_step_open(frame, lyrid))
        return EDT_FFILTER_STATUS_CANCEL;
    params->frame = frame;
    int count = 0;
    GEN_RAISE(dml__blaze_select_drawn(lyrid, params, &count));
    if (edt__fselect_step_close(frame))
        return EDT_FFILTER_STATUS_CANCEL;
    *total_p += count;
    return E_OK;
}

/* edt__ffilter_drawn_select
 *     Drawn data selection over the affected layers (when they take part),
 *     stopping after the first layer on which something was selected. */
int edt__ffilter_drawn_select(int edt_num, int take_part, dml_blaze_select_struc *params)
{
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt))
        return REF_BAD("L_PTR (edt)");
    GEN_ASSERT(L_PTR(params), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    if (st)
        st->sel_area_box = MAT_LIMITS_EMPTY_INIT;
    int n = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &n));
    if (n == 0)
        return EDT_FFILTER_STATUS_NO_LYR;
    const char *const frame = "Drawn area selection ...";
    gen__com_progress_show(1);
    progress_open_frame(frame, n, __FILE__, __LINE__, nullptr);
    int status = E_OK, total = 0, num = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        if (take_part)
            status = edt__ffilter_drawn_layer(lyrid, frame, params, &total);
        if (total > 0)
            break;
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (status == EDT_FFILTER_STATUS_CANCEL) {
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
        return status;
    }
    GEN_RAISE(status);
    if (total >= 1)
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    return E_OK;
}

int edt__ffilter_drawn_select_cmd(int edt_num, dml_blaze_select_struc *params)
{
    GEN_RAISE(edt__ffilter_drawn_select(edt_num, 1, params));
    return E_OK;
}

/* ---- the Drawn Data Selection Popup ---- */

namespace {

const char *drawn_type_opts[] = {"Mixed", "Cross Hatch", "Power Ground"};
const char *drawn_therm_opts[] = {"Yes ", "No  "};
gui_page_opt_struc drawn_type_ext = {0, 0, 0, 2, 0, 3, drawn_type_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc drawn_therm_ext = {0, 0, 0, 2, 0, 2, drawn_therm_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_e_struc drawn_elems[3];
gui_screen_field_u_struc drawn_fields[3];
const char *drawn_comms[2] = {"sel_drawn", nullptr};
gui_page_struc drawn_page_desc;
bool drawn_built = false;

void drawn_build()
{
    if (drawn_built)
        return;
    drawn_built = true;
    drawn_elems[0] = ref_el(GUI_PAGE_E_OPTION, "dr2srf_type", EDT_FFILTER_BG_USUAL, "Type of drawn data  :", 0, -1, -1,
                            nullptr, &drawn_type_ext);
    drawn_elems[1] = ref_el(GUI_PAGE_E_OPTION, "thermal_analyze", EDT_FFILTER_BG_USUAL, "Analyze thermal pads:", 0,
                            -3, -1, nullptr, &drawn_therm_ext);
    drawn_elems[2] = gui_page_e_struc{};
    drawn_fields[0] = {"dr2srf_type", "sel_drawn", "type", 0, 0, nullptr, nullptr};
    drawn_fields[1] = {"thermal_analyze", "sel_drawn", "therm_analyze", 0, 0, nullptr, nullptr};
    drawn_fields[2] = gui_screen_field_u_struc{};
    drawn_page_desc = gui_page_struc{};
    drawn_page_desc.bg = 328068;
}

} // namespace

/* edt__ffilter_drawn_popup
 *     Opens the Drawn Data Selection Popup of an editor (the screen
 *     "sel_drawn"). Returns 0, 139001, or the screen's status. */
int edt__ffilter_drawn_popup(int edt_num, int parent_pd, const char *parent_ename)
{
    if (!L_PTR(parent_ename))
        return REF_BAD("L_PTR (parent_ename)");
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt))
        return REF_BAD("L_PTR (edt)");
    drawn_build();
    gui_screen_u_struc desc{drawn_fields, drawn_comms, 255, nullptr, nullptr};
    GEN_RAISE(gui__screen_create("sel_drawn", &desc, &drawn_page_desc, drawn_elems, edt_num, edt_num,
                                 gen__nls_nlst(GEN_NLS_KEY("Drawn Data Selection Popup")), edt->units, parent_pd,
                                 parent_ename, 0, 0, 380, 0, nullptr));
    return E_OK;
}

/* ---- nets ---- */

/* edt__ffilter_sel_net
 *     The net at a point on each affected layer (the full system's lookup:
 *     none is found here). */
int edt__ffilter_sel_net(int edt_num, int select, int x, int y, int tol)
{
    (void)select;
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FFILTER_STATUS_ARG);
    const char *const frame = "Net selection ...";
    int n = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &n));
    gen__com_progress_show(1);
    progress_open_frame(frame, n, __FILE__, __LINE__, nullptr);
    int status = E_OK, num = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        if (edt__fselect_step_open(frame, lyrid)) {
            status = EDT_FFILTER_STATUS_CANCEL;
            break;
        }
        int net = -1;
        status = dml__fcg_get_fcnet_by_point(lyrid, x, y, tol, &net);
        if (status == E_OK && net >= 0) {
            char text[100];
            std::snprintf(text, sizeof text, gen__nls_nlst(GEN_NLS_KEY("Net %d contains %d elements")), net, 0);
            const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
            if (w && w->message)
                status = w->message(edt_num, text);
        }
        if (edt__fselect_step_close(frame) && status == E_OK)
            status = EDT_FFILTER_STATUS_CANCEL;
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_clear_net_attr
 *     Clears the selection of the step's net-attribute layer under the clear
 *     mode rule (force: always). 133046 without EDA data. */
int edt__fselect_clear_net_attr(int edt_num, int force)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return EDT_FSELECT_STATUS_NO_EDA;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_LYR(eda->net_attr_lyrid), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_clear(edt_num, eda->net_attr_lyrid, 1, force));
    return E_OK;
}
