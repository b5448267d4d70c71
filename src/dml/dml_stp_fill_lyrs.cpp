/* dml_stp_fill_lyrs.cpp
 *     Fill of steps: the free area of a panel (its profile less the outlines
 *     of the steps it places, or only a band along the profile) filled on a
 *     list of layers with one surface or a surface fill, each layer keeping a
 *     clearance from its own features and from the drill layers crossing it.
 *     Every feature made carries .pattern_fill, so later fills ignore it. */
#include "dml.h"
#include "dml_stp_fill.h"
#include "dml_fglobal_p.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* Whether a fill record asks for strokes or a pattern rather than one
 * surface. */
bool fill_active(const dml_fill_struc *fill)
{
    return fill->type != 0 || fill->solid != 0;
}

/* Subtracts one contour from the area (the area may be replaced). */
int fill_cut(mat_cont_struc **area_p, mat_cont_struc *cut)
{
    mat_cont_struc *res = nullptr;
    GEN_RAISE(mat__cop_cont_diff(*area_p, cut, &res, nullptr));
    mat__cont_free(*area_p);
    *area_p = res;
    return E_OK;
}

/* Subtracts a rectangle grown by g on every side. */
int fill_cut_box(mat_cont_struc **area_p, const mat_limits_struc *box, int g)
{
    mat_rect_struc rect;
    rect.pll.x = box->x_min - g;
    rect.pll.y = box->y_min - g;
    rect.w = box->x_max - box->x_min + 2 * g;
    rect.h = box->y_max - box->y_min + 2 * g;
    GEN_ASSERT((rect.w >= 0 && rect.h >= 0), DML_STP_STATUS_ARG);
    mat_cont_struc *cut = nullptr;
    GEN_RAISE(mat__cont_rect_to_cont(&rect, &cut));
    int status = fill_cut(area_p, cut);
    mat__cont_free(cut);
    GEN_RAISE(status);
    return E_OK;
}

struct fill_cut_state {
    mat_cont_struc *area;
    int clearance;
    bool outline;
    int atr_num; /* .pattern_fill, -1 when the job does not define it */
};

/* The outline of one feature grown by the clearance, or none when it cannot
 * be made. */
int fill_feature_outline(int lyrid, const dml_f_struc *f, int clearance, mat_cont_struc **cont_p)
{
    *cont_p = nullptr;
    mat_cont_struc *cont = nullptr;
    if (dml__fglobal_f_to_cont(lyrid, f, &cont) != E_OK || cont == nullptr)
        return E_OK;
    if (clearance != 0) {
        unsigned char ok = 0;
        if (mat__cont_resize(&cont, clearance, &ok) != E_OK || !ok) {
            mat__cont_free(cont);
            return E_OK;
        }
    }
    *cont_p = cont;
    return E_OK;
}

int fill_cut_cb(const dml_f_struc *f0, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    fill_cut_state *st = (fill_cut_state *)user_data;
    GEN_ASSERT((f0 != NULL), DML_STP_STATUS_ARG);
    if (F_IND(f0) >= 0 && st->atr_num >= 0) {
        dml_fatr_val val;
        int found = 0;
        GEN_RAISE(dml__fatr_lyr_find_val(&ENT_PTR(lyrid).lyr->fatr_lyr, st->atr_num, F_IND(f0), &val, &found));
        if (found)
            return E_OK;
    }
    dml_f_struc f;
    GEN_RAISE(dml__f_dup(f0, &f, __FILE__, __LINE__));
    int status = E_OK;
    if (L_PTR(trans))
        status = dml__f_transform(&f, trans);
    mat_cont_struc *cont = nullptr;
    if (status == E_OK && st->outline && F_TYPE(&f) != DML_F_TYPE_TEXT && F_POLARITY(&f) == DML_F_POL_POS)
        status = fill_feature_outline(lyrid, &f, st->clearance, &cont);
    if (status == E_OK && cont != nullptr)
        status = fill_cut(&st->area, cont);
    else if (status == E_OK) {
        mat_limits_struc box;
        status = dml__f_limits(&f, &box);
        if (status == E_OK)
            status = fill_cut_box(&st->area, &box, st->clearance);
    }
    if (cont)
        mat__cont_free(cont);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* Whether edt_sr_fill_feat asks for the features' outlines (2). */
bool fill_by_outline()
{
    std::string val;
    bool found = false;
    if (gen__cfg_get_text("edt_sr_fill_feat", &val, &found) != E_OK || !found)
        return false;
    int n = 0, is_int = 0;
    return gen__str_to_int(val.c_str(), &n, &is_int) == E_OK && is_int && n == 2;
}

/* A surface feature of the given polarity over a copy of the area. */
int fill_surface(const mat_cont_struc *area, int negative, dml_f_struc *f)
{
    std::memset(f, 0, sizeof(*f));
    F_SET_TYPE(f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(f, negative ? DML_F_POL_NEG : DML_F_POL_POS);
    F_IND(f) = -1;
    mat_cont_struc *copy = nullptr;
    GEN_RAISE(mat__cont_dup(area, &copy, __FILE__, __LINE__));
    F_SURFACE_CONT(f) = copy;
    return E_OK;
}

bool cont_is_empty(const mat_cont_struc *cont)
{
    mat_cont_kind kind = UNDEF_C;
    return mat__cont_type(cont, &kind) != E_OK || kind == EMPTY_C;
}

} // namespace

/* dml__stp_fill_cut_layer
 *     The area less the features of a layer (through the nested steps that
 *     place others when nested is set), each grown by the clearance: as its
 *     outline when edt_sr_fill_feat is 2, else as its limits box; texts,
 *     negative features and outlines that cannot be made always as boxes.
 *     Features marked .pattern_fill are left alone. The caller frees
 *     *cont2_p.
 * Returns 0, 48001, or a callee's status (nothing handed out then). */
int dml__stp_fill_cut_layer(const mat_cont_struc *cont, int lyrid, int clearance, int nested,
                            mat_cont_struc **cont2_p)
{
    GEN_ASSERT((L_PTR (cont) && L_PTR (cont2_p)), DML_STP_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_STP_STATUS_ARG);
    *cont2_p = nullptr;
    fill_cut_state st = {nullptr, clearance, fill_by_outline(), -1};
    int atrid = lyrid;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".pattern_fill", DML_ATR_MASK_FEATURE, &st.atr_num));
    GEN_RAISE(mat__cont_dup(cont, &st.area, __FILE__, __LINE__));
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.sr_travel = nested ? 1 : 0;
    ft.skip_sr_leaves = 1;
    ft.text_mode = 1;
    ft.cb = fill_cut_cb;
    ft.user_data = &st;
    int status = dml__ftravel_lyr(lyrid, &ft, nullptr);
    if (status != E_OK) {
        mat__cont_free(st.area);
        GEN_RAISE(status);
    }
    *cont2_p = st.area;
    return E_OK;
}

/* dml__stp_fill_feats
 *     The fill features of one area on a layer (lyrid -1: no layer): the
 *     area less the layer's features (cut set) and the drill layers crossing
 *     the layer (drill set), as one surface (negative with negative set) or
 *     as the surface's fill by the fill record. An empty area gives none.
 *     The caller frees the features (dml__f_arr_free) and the array.
 * Returns 0, 48001, or a callee's status (nothing handed out then). */
int dml__stp_fill_feats(const mat_cont_struc *cont, const dml_fill_struc *fill, int cut, int lyrid, int clearance,
                        int drill, int drill_clearance, int negative, int nested, dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT((L_PTR (cont) && L_PTR (fill) && L_PTR (f_p) && L_PTR (num_f_p)), DML_STP_STATUS_ARG);
    GEN_ASSERT(!(cut || drill) || IS_LYR (lyrid), DML_STP_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    if (cont_is_empty(cont))
        return E_OK;
    mat_cont_struc *area = nullptr;
    if (cut)
        GEN_RAISE(dml__stp_fill_cut_layer(cont, lyrid, clearance, nested, &area));
    else
        GEN_RAISE(mat__cont_dup(cont, &area, __FILE__, __LINE__));
    int status = E_OK;
    if (drill) {
        int num = 0, *ids = nullptr;
        status = dml__lst_lyr_drills(lyrid, DML_LYR_TYPE_DRL, &num, &ids);
        for (int i = 0; status == E_OK && i < num; i++) {
            mat_cont_struc *next = nullptr;
            status = dml__stp_fill_cut_layer(area, ids[i], drill_clearance, nested, &next);
            if (status == E_OK) {
                mat__cont_free(area);
                area = next;
            }
        }
        if (ids)
            GEN_FREE(ids);
    }
    dml_f_struc surf;
    if (status == E_OK)
        status = fill_surface(area, negative, &surf);
    mat__cont_free(area);
    GEN_RAISE(status);
    if (!fill_active(fill)) {
        dml_f_struc *one = (dml_f_struc *)GEN_MALLOC(sizeof(dml_f_struc));
        if (!L_PTR(one))
            dml__f_arr_free(&surf, 1);
        GEN_ASSERT(L_PTR (one), DML_STP_STATUS_ARG);
        *one = surf;
        *f_p = one;
        *num_f_p = 1;
        return E_OK;
    }
    /* The fill starts afresh on this surface: no offsets of an earlier one
     * (a pattern keeps its pitch). */
    dml_fill_struc copy = *fill;
    if (copy.type != DML_FILL_PAT) {
        copy.dx = 0;
        copy.dy = 0;
    }
    status = dml__f_surface_fill(lyrid, &surf, &copy, f_p, num_f_p);
    dml__f_arr_free(&surf, 1);
    GEN_RAISE(status);
    return E_OK;
}

namespace {

/* The features of one layer added with the layer's marks; *stopped_p when
 * the online record asked to stop. */
int fill_add(int lyrid, dml_f_struc *f, int num, dml_fatr_struc *mark, dml_fatr_struc *own,
             dml_f_online_struc *online, bool *stopped_p)
{
    *stopped_p = false;
    for (int i = 0; i < num; i++) {
        dml_f_struc copy = f[i];
        copy.ind = -1;
        int ind = -1;
        GEN_RAISE(dml__f_add(lyrid, &copy, &ind, online));
        GEN_RAISE(dml__fatr_set_f(lyrid, mark, ind, 0, online));
        if (L_PTR(own) && own->num_val > 0)
            GEN_RAISE(dml__fatr_set_f(lyrid, own, ind, 0, online));
        if ((*stopped_p = dml_fglobal_stop(online)))
            return E_OK;
    }
    return E_OK;
}

/* The ".pattern_fill" value set of a layer. */
int fill_mark(int lyrid, dml_fatr_struc *mark)
{
    int atrid = lyrid, atr_num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_name2num(atrid, ".pattern_fill", DML_ATR_MASK_FEATURE, &atr_num));
    GEN_RAISE(dml__fatr_clear(mark));
    dml_fatr_val val;
    std::memset(&val, 0, sizeof(val));
    val.atr_num = atr_num;
    val.u.i = 1;
    GEN_RAISE(dml__fatr_add_val(lyrid, &val, mark, 0));
    return E_OK;
}

void fill_free(dml_f_struc **f_p, int *num_p)
{
    if (*f_p) {
        dml__f_arr_free(*f_p, *num_p);
        GEN_FREE(*f_p);
    }
    *f_p = nullptr;
    *num_p = 0;
}

/* The layer loop of dml__stp_fill (step 3). */
int fill_layers(const dml_stp_fill_struc *req, const mat_cont_struc *area, dml_f_struc *shared, int num_shared)
{
    bool own = req->cut || req->drill;
    for (int i = 0; i < req->num_ids; i++) {
        int lyrid = req->ids[i];
        GEN_ASSERT(IS_LYR (lyrid), DML_STP_STATUS_ARG);
        dml_fatr_struc mark;
        GEN_RAISE(fill_mark(lyrid, &mark));
        char title[LEN_NAME + 64];
        std::snprintf(title, sizeof(title), "Processing layer - %s", dml_table[lyrid].name);
        gen__com_progress_title(title);
        int stop = 0;
        progress_step_open("Fill in progress ...", 1, 1, __FILE__, __LINE__, &stop);
        if (stop)
            return DML_STP_STATUS_CANCEL;
        dml_f_struc *f = shared;
        int num = num_shared;
        if (own) {
            f = nullptr;
            num = 0;
            GEN_RAISE(dml__stp_fill_feats(area, req->fill, req->cut, lyrid, req->clearance, req->drill,
                                          req->drill_clearance, req->negative, req->nested, &f, &num));
        }
        int status = E_OK;
        if (req->undo_id >= 0)
            status = dml__data_undo_save(lyrid, req->undo_stack, req->undo_id, 0, nullptr);
        bool stopped = false;
        if (status == E_OK)
            status = fill_add(lyrid, f, num, &mark, L_PTR(req->lyr_fatr) ? &req->lyr_fatr[i] : nullptr, req->online,
                              &stopped);
        if (own)
            fill_free(&f, &num);
        GEN_RAISE(status);
        if (stopped)
            return E_OK;
    }
    return E_OK;
}

} // namespace

/* dml__stp_fill
 *     Fills the free area of a step (its profile shrunk by the distance
 *     from the profile, less its placed steps' outlines, optionally only a
 *     band along the profile) on every layer of the list, as one surface or
 *     as a surface fill; every feature made carries .pattern_fill and the
 *     layer's own value set when given. Layers already filled keep their
 *     fill when a later one fails.
 * Returns 0 (also for an empty area), 48005 for a step without a profile,
 * 48015 when the progress is cancelled, 48001, or a callee's status. */
int dml__stp_fill(const dml_stp_fill_struc *req)
{
    GEN_ASSERT(L_PTR (req), DML_STP_STATUS_ARG);
    GEN_ASSERT((IS_STP (req->stpid) && L_PTR (req->fill) && (L_PTR (req->ids) || req->num_ids == 0)),
               DML_STP_STATUS_ARG);
    int stop = 0;
    const char *frame = "Fill in progress ...";
    progress_open_frame(frame, req->num_ids + 1 + (req->cut ? 0 : 1), __FILE__, __LINE__, &stop);
    progress_step_open(frame, 1, 1, __FILE__, __LINE__, &stop);
    mat_cont_struc *area = nullptr;
    mat_poly_struc *poly = nullptr;
    dml_f_struc prf;
    int status = dml__stp_prf_poly(req->stpid, &poly, &prf);
    if (status == E_OK && poly == nullptr)
        status = DML_STP_STATUS_PRF;
    if (status == E_OK) {
        dml__f_arr_free(&prf, 1);
        status = dml__stp_prf_union_cont(req->stpid, 1, req->nested, -req->prf_dist, req->band,
                                         req->nested_resize, &area);
    }
    dml_f_struc *shared = nullptr;
    int num_shared = 0;
    if (status == E_OK && !cont_is_empty(area)) {
        if (!req->cut && !req->drill)
            status = dml__stp_fill_feats(area, req->fill, 0, -1, 0, 0, 0, req->negative, req->nested, &shared,
                                         &num_shared);
        if (status == E_OK)
            status = fill_layers(req, area, shared, num_shared);
    }
    fill_free(&shared, &num_shared);
    if (area)
        mat__cont_free(area);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    return E_OK;
}
