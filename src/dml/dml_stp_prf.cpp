/* dml_stp_prf.cpp
 *     The profile of a step, symbol or footprint, held as the one surface of
 *     the step's profile layer: checking, reading, transforming and setting
 *     it, the combined outline of a step and its nested steps, shapes
 *     against it, its edges as features, and the limits of a set of layers. */
#include "dml.h"

#include <climits>
#include <cstdio>
#include <cstring>

static dml_stp_profile_rtn dml_stp_profile_reader = nullptr;

/* dml__stp_set_profile_rtn
 *     Keeps the routine that reads a step's profile layer from disk.
 * Returns 0. */
int dml__stp_set_profile_rtn(void *rtn)
{
    dml_stp_profile_reader = (dml_stp_profile_rtn)rtn;
    return E_OK;
}

/* The profile layer of a group, NULL_DID for a symbol or a step without. */
static int dml_stp_prfid(int stpid)
{
    if (IS_SYM(stpid))
        return NULL_DID;
    return dml_table[stpid].ptr.stp->profile;
}

/* The index of the last live feature of a layer and the number of live
 * features. */
static void dml_stp_prf_live(int prfid, int *last_p, int *num_p)
{
    *last_p = -1;
    *num_p = 0;
    dml_lyr_struc *lyr = dml_table[prfid].ptr.lyr;
    dml_f_struc *f = DML_LYR_F(lyr);
    for (int i = 0; i < lyr->num_f; i++)
        if (!F_DELETE(&f[i])) {
            *last_p = i;
            (*num_p)++;
        }
}

/* Whether a feature is a surface of exactly one polygon. */
static int dml_stp_prf_single_surface(const dml_f_struc *f, bool *single_p)
{
    *single_p = false;
    if (F_TYPE(f) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(f)))
        return E_OK;
    mat_cont_poly_ref *poly_list = nullptr;
    int num_poly_list = 0;
    GEN_RAISE(mat__cont_poly_list(F_SURFACE_CONT(f), &poly_list, &num_poly_list));
    if (poly_list)
        GEN_FREE(poly_list);
    *single_p = num_poly_list == 1;
    return E_OK;
}

/* dml__stp_prf_check
 *     A profile layer holds no live feature or one surface of one polygon.
 *     Symbols and groups without a profile layer pass.
 * Returns 0, 48005 for an invalid profile, 48001 for a bad argument. */
int dml__stp_prf_check(int grpid)
{
    int stpid = grpid;
    GEN_ASSERT(IS_GRP (stpid), DML_STP_STATUS_ARG);
    int prfid = dml_stp_prfid(stpid);
    if (prfid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR (prfid), DML_STP_STATUS_ARG);
    int last = -1, num = 0;
    dml_stp_prf_live(prfid, &last, &num);
    if (num == 0)
        return E_OK;
    if (num > 1)
        return DML_STP_STATUS_PRF;
    bool single = false;
    GEN_RAISE(dml_stp_prf_single_surface(DML_LYR_F(dml_table[prfid].ptr.lyr) + last, &single));
    return single ? E_OK : DML_STP_STATUS_PRF;
}

/* dml__stp_prf_poly
 *     A copy of the profile feature (the last live one of the profile layer)
 *     in *f_p and its first polygon, which lives inside that copy; *poly_p
 *     is NULL (and *f_p zeroed) when there is no profile. The caller frees
 *     the feature (dml__f_arr_free) when *poly_p is set.
 * Returns 0, 48001 for a bad argument or a profile that is not a surface. */
int dml__stp_prf_poly(int grpid, mat_poly_struc **poly_p, dml_f_struc *f_p)
{
    int stpid = grpid;
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (poly_p), DML_STP_STATUS_ARG);
    GEN_ASSERT(L_PTR (f_p), DML_STP_STATUS_ARG);
    *poly_p = nullptr;
    std::memset(f_p, 0, sizeof(*f_p));
    int prfid = dml_stp_prfid(stpid);
    if (prfid == NULL_DID || !IS_LYR(prfid))
        return E_OK;
    int last = -1, num = 0;
    dml_stp_prf_live(prfid, &last, &num);
    if (num == 0)
        return E_OK;
    dml_f_struc f;
    GEN_RAISE(dml__f_dup(DML_LYR_F(dml_table[prfid].ptr.lyr) + last, &f, __FILE__, __LINE__));
    if (F_TYPE(&f) != DML_F_TYPE_SURFACE) {
        dml__f_arr_free(&f, 1);
        GEN_ASSERT(F_TYPE (&f) == DML_F_TYPE_SURFACE, DML_STP_STATUS_ARG);
    }
    mat_poly_struc *poly = nullptr;
    int num_poly_list = 0;
    int status = L_PTR(F_SURFACE_CONT(&f)) ? mat__cont_npoly(F_SURFACE_CONT(&f), &num_poly_list) : E_OK;
    if (status == E_OK && num_poly_list >= 1)
        status = mat__cont_first_poly(F_SURFACE_CONT(&f), &poly);
    if (status != E_OK || num_poly_list < 1 || poly == nullptr) {
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        GEN_ASSERT(num_poly_list >= 1, DML_STP_STATUS_ARG);
        GEN_ASSERT(poly != nullptr, DML_STP_STATUS_ARG);
    }
    *f_p = f;
    *poly_p = poly;
    return E_OK;
}

/* dml__stp_prf_outline
 *     The profile under the request's transform, scaled when a scale is not
 *     1.0, as a point list (arcs cut into chords at the point scale; with
 *     diff, each point after the first as its difference from the one
 *     before) or as a contour copy. *exists_p is 0 without a profile.
 * Returns 0, 48001, or a callee's status. */
int dml__stp_prf_outline(const dml_prf_outline_struc *req)
{
    GEN_ASSERT(L_PTR (req), DML_STP_STATUS_ARG);
    int stpid = req->stpid;
    int *exists_p = req->exists_p;
    GEN_ASSERT(IS_STP (stpid) && L_PTR (exists_p), DML_STP_STATUS_ARG);
    if (req->as_cont) {
        mat_cont_struc **cont_p = req->cont_p;
        GEN_ASSERT(L_PTR (cont_p), DML_STP_STATUS_ARG);
        *cont_p = nullptr;
    } else {
        mat_simple_points_struc *poly_p = req->points;
        GEN_ASSERT(L_PTR (poly_p), DML_STP_STATUS_ARG);
        poly_p->points = nullptr;
        poly_p->num = 0;
    }
    *exists_p = 0;
    mat_poly_struc *poly = nullptr;
    dml_f_struc f;
    GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &f));
    if (poly == nullptr)
        return E_OK;
    int status = E_OK;
    if (req->trans != nullptr)
        status = dml__f_transform(&f, req->trans);
    if (status == E_OK && (req->x_scale != 1.0 || req->y_scale != 1.0)) {
        status = dml__f_scale(&f, req->resize1, req->resize2, req->x_scale, req->y_scale);
        int num_poly_list = 0;
        if (status == E_OK)
            status = mat__cont_npoly(F_SURFACE_CONT(&f), &num_poly_list);
        if (status == E_OK && num_poly_list != 1) {
            dml__f_arr_free(&f, 1);
            GEN_ASSERT(num_poly_list == 1, DML_STP_STATUS_ARG);
        }
    }
    if (status == E_OK)
        status = mat__cont_first_poly(F_SURFACE_CONT(&f), &poly);
    if (status == E_OK && req->as_cont) {
        status = mat__cont_poly_to_cont(poly, 1, req->cont_p);
    } else if (status == E_OK) {
        status = mat__poly_simple_points_scale(poly, req->points, req->point_scale);
        if (status == E_OK && req->diff) {
            mat_point_struc *p = req->points->points;
            for (int i = req->points->num - 1; i >= 1; i--) {
                p[i].x -= p[i - 1].x;
                p[i].y -= p[i - 1].y;
            }
        }
    }
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    *exists_p = 1;
    return E_OK;
}

/* dml__stp_prf_cont
 *     The profile under trans as a point list at point scale 1.0. */
int dml__stp_prf_cont(int stpid, const mat_trans_struc *trans, int diff, mat_simple_points_struc *points,
                      int *exists_p)
{
    GEN_RAISE(dml__stp_prf_cont_scaled(stpid, trans, diff, 1.0, points, exists_p));
    return E_OK;
}

/* dml__stp_prf_cont_scaled
 *     The profile under trans as a point list at the given point scale. */
int dml__stp_prf_cont_scaled(int stpid, const mat_trans_struc *trans, int diff, double point_scale,
                             mat_simple_points_struc *points, int *exists_p)
{
    dml_prf_outline_struc req;
    std::memset(&req, 0, sizeof(req));
    req.stpid = stpid;
    req.trans = trans;
    req.x_scale = req.y_scale = 1.0;
    req.diff = diff;
    req.points = points;
    req.exists_p = exists_p;
    req.point_scale = point_scale;
    GEN_RAISE(dml__stp_prf_outline(&req));
    return E_OK;
}

/* dml__stp_prf_cont_copy
 *     The profile under trans as a new contour (the caller frees it). */
int dml__stp_prf_cont_copy(int stpid, const mat_trans_struc *trans, mat_cont_struc **cont_p, int *exists_p)
{
    dml_prf_outline_struc req;
    std::memset(&req, 0, sizeof(req));
    req.stpid = stpid;
    req.trans = trans;
    req.x_scale = req.y_scale = 1.0;
    req.as_cont = 1;
    req.cont_p = cont_p;
    req.exists_p = exists_p;
    req.point_scale = 1.0;
    GEN_RAISE(dml__stp_prf_outline(&req));
    return E_OK;
}

/* dml__stp_prf_limits
 *     The limits of the profile feature, or (0, 0, 0, 0) without a profile;
 *     callers take a box whose x min is not below its x max as no profile.
 * Returns 0, 48001, or the limits' status. */
int dml__stp_prf_limits(int grpid, mat_limits_struc *limits_p)
{
    int stpid = grpid;
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (limits_p), DML_STP_STATUS_ARG);
    *limits_p = {0, 0, 0, 0};
    int prfid = dml_stp_prfid(stpid);
    if (prfid == NULL_DID || !IS_LYR(prfid))
        return E_OK;
    int last = -1, num = 0;
    dml_stp_prf_live(prfid, &last, &num);
    if (num == 0)
        return E_OK;
    mat_limits_struc box;
    GEN_RAISE(dml__f_limits(DML_LYR_F(dml_table[prfid].ptr.lyr) + last, &box));
    if (box.x_min == INT_MAX)
        return E_OK;
    *limits_p = box;
    return E_OK;
}

/* A rectangle surface (x, y) .. (x + w, y + h). */
static int dml_stp_prf_rect(int x, int y, int w, int h, dml_f_struc *f_p)
{
    GEN_ASSERT(w >= 0 && h >= 0, DML_STP_STATUS_ARG);
    if (w == 0 || h == 0)
        GEN_RAISE(DML_STP_STATUS_PRF);
    mat_point_struc pts[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    GEN_RAISE(dml__f_surface_from_cont(f_p, pts, 4));
    return E_OK;
}

static int dml_stp_prf_from_feature(const dml_f_struc *f, dml_f_struc *f_p)
{
    GEN_ASSERT(L_PTR (f_p), DML_STP_STATUS_ARG);
    if (!L_PTR(f))
        return E_OK;
    GEN_RAISE(dml__f_dup(f, f_p, __FILE__, __LINE__));
    return E_OK;
}

/* A profile from a list of features: none is built. */
static int dml_stp_prf_from_features(const dml_f_struc *flist, int num_flist, dml_f_struc *f_p)
{
    GEN_ASSERT(L_PTR (f_p) && L_PTR (flist) && num_flist >= 0, DML_STP_STATUS_ARG);
    return E_OK;
}

static int dml_stp_prf_from_poly(const mat_point_struc *poly, int num, dml_f_struc *f_p)
{
    GEN_ASSERT(L_PTR (f_p) && L_PTR (poly), DML_STP_STATUS_ARG);
    GEN_RAISE(dml__f_surface_from_cont(f_p, poly, num));
    return E_OK;
}

static int dml_stp_prf_from_box(const mat_limits_struc *box, dml_f_struc *f_p, bool *empty_p)
{
    *empty_p = box->x_min > box->x_max || box->y_min > box->y_max;
    if (*empty_p)
        return E_OK;
    long long w = (long long)box->x_max - box->x_min, h = (long long)box->y_max - box->y_min;
    GEN_ASSERT(w <= INT_MAX && h <= INT_MAX, DML_STP_STATUS_ARG);
    GEN_RAISE(dml_stp_prf_rect(box->x_min, box->y_min, (int)w, (int)h, f_p));
    return E_OK;
}

/* Builds the feature of a set request; *none_p when the limits asked for
 * are empty. */
static int dml_stp_prf_build(int stpid, const dml_prf_set_struc *prf_set, dml_f_struc *f, bool *none_p)
{
    *none_p = false;
    mat_limits_struc box;
    switch (prf_set->kind) {
    case DML_PRF_SET_RECT:
        GEN_RAISE(dml_stp_prf_rect(prf_set->x, prf_set->y, prf_set->width, prf_set->height, f));
        break;
    case DML_PRF_SET_FEATURE:
        GEN_RAISE(dml_stp_prf_from_feature(prf_set->f, f));
        break;
    case DML_PRF_SET_FEATURES:
        GEN_RAISE(dml_stp_prf_from_features(prf_set->flist, prf_set->num_flist, f));
        break;
    case DML_PRF_SET_STP_LIMITS:
        GEN_RAISE(dml__stp_limits_do(stpid, 1, 0, &box));
        GEN_RAISE(dml_stp_prf_from_box(&box, f, none_p));
        break;
    case DML_PRF_SET_LYRS_LIMITS:
        GEN_RAISE(dml__stp_lyrs_limits(stpid, prf_set->lyrids, prf_set->num_lyrids, &box));
        GEN_RAISE(dml_stp_prf_from_box(&box, f, none_p));
        break;
    case DML_PRF_SET_POLYGON:
        GEN_RAISE(dml_stp_prf_from_poly(prf_set->points, prf_set->num_points, f));
        break;
    default:
        GEN_ASSERT(0, DML_STP_STATUS_ARG);
    }
    return E_OK;
}

/* Replaces the features of the profile layer by f (which the layer takes
 * over) and marks the layer read and the step changed. */
static int dml_stp_prf_store(int stpid, int prfid, dml_f_struc *f)
{
    int count = 0;
    GEN_RAISE(dml__fglobal_delete(prfid, 0, nullptr, 1, &count, nullptr));
    int ind = -1;
    GEN_RAISE(dml__f_add(prfid, f, &ind, nullptr));
    GEN_RAISE(dml__f_lyr_calc_limits(prfid));
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(prfid, &arg, 1));
    GEN_RAISE(dml__data_mark_changed(stpid));
    return E_OK;
}

/* dml__stp_prf_set
 *     Replaces a step's profile from a request: a rectangle, a copy of a
 *     surface, the limits of the step or of some layers (as a rectangle; an
 *     empty box changes nothing) or a polygon. The new profile must be one
 *     surface of one polygon; nothing changes before it passes.
 * Returns 0, 48005 for an invalid profile, 48001, or a callee's status. */
int dml__stp_prf_set(int stpid, const dml_prf_set_struc *prf_set)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (prf_set), DML_STP_STATUS_ARG);
    int prfid = dml_stp_prfid(stpid);
    GEN_ASSERT(IS_LYR (prfid), DML_STP_STATUS_ARG);
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    bool none = false;
    int status = dml_stp_prf_build(stpid, prf_set, &f, &none);
    bool single = false;
    if (status == E_OK && !none)
        status = dml_stp_prf_single_surface(&f, &single);
    if (status == E_OK && !none && !single)
        status = DML_STP_STATUS_PRF;
    if (status == E_OK && !none)
        status = dml_stp_prf_store(stpid, prfid, &f);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_lyrs_limits
 *     The union of the limits (nested steps included) of the given layers
 *     that belong to the step's own temporary state; unread layers are read
 *     with their special symbols, read ones have their limits recomputed.
 * Returns 0, 48015 when cancelled, 48001, or a callee's status. */
int dml__stp_lyrs_limits(int stpid, const int *ids, int num_ids, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR (limits) && L_PTR (ids), DML_STP_STATUS_ARG);
    GEN_ASSERT(IS_GRP (stpid) && num_ids >= 0, DML_STP_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(limits));
    const char *frame = "Calculating affected layers limits ...";
    int stop = 0;
    progress_open_frame(frame, num_ids, __FILE__, __LINE__, &stop);
    uint8_t temporary = dml_table[stpid].temporary;
    int status = E_OK;
    bool cancelled = false;
    for (int i = 0; i < num_ids && status == E_OK && !cancelled; i++) {
        int id = ids[i];
        if (!IS_LYR(id) || dml_table[id].temporary != temporary)
            continue;
        char title[LEN_NAME + 32];
        std::snprintf(title, sizeof(title), "Layer limits - %s", dml_table[id].name);
        gen__com_progress_title(title);
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        if (stop) {
            cancelled = true;
            break;
        }
        if (dml_table[id].is_read)
            status = dml__f_lyr_calc_limits(id);
        else
            status = dml__f_lyr_read(id, 1);
        mat_limits_struc box;
        if (status == E_OK)
            status = dml__f_lyr_limits(id, &box);
        if (status == E_OK)
            status = mat__trans_limits_union(&box, limits);
        if (status != E_OK)
            break;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        cancelled = stop != 0;
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    GEN_RAISE(status);
    if (cancelled)
        GEN_RAISE(DML_STP_STATUS_CANCEL);
    return E_OK;
}

/* What the combined outline's travel carries. */
struct dml_stp_union_struc {
    int top;
    int include_self;
    int nested;
    int self_resize;
    int band;
    int nested_resize;
    mat_cont_struc *cont;
};

static int dml_stp_union_is_empty(const mat_cont_struc *cont, bool *empty_p)
{
    int n = 0;
    GEN_RAISE(mat__cont_npoly(cont, &n));
    *empty_p = n == 0;
    return E_OK;
}

/* Merges a contour into the accumulated one by union or difference. */
static int dml_stp_union_merge(dml_stp_union_struc *u, mat_cont_struc *cont, bool unite)
{
    bool empty = false;
    GEN_RAISE(dml_stp_union_is_empty(u->cont, &empty));
    mat_cont_struc *res = nullptr;
    if (empty && !unite)
        return E_OK;
    if (empty)
        GEN_RAISE(mat__cont_dup(cont, &res, __FILE__, __LINE__));
    else if (unite)
        GEN_RAISE(mat__cop_cont_union(u->cont, cont, &res, nullptr));
    else
        GEN_RAISE(mat__cop_cont_diff(u->cont, cont, &res, nullptr));
    mat__cont_free(u->cont);
    u->cont = res;
    return E_OK;
}

/* Leaves a band of width g along the outline: the islands shrunk by g are
 * cut out of the accumulated contour, when shrinking gives something. */
static int dml_stp_union_band(dml_stp_union_struc *u, int g)
{
    mat_limits_struc box;
    GEN_RAISE(mat__cont_limits(u->cont, &box));
    long long w = (long long)box.x_max - box.x_min, h = (long long)box.y_max - box.y_min;
    if (!(g > 0 && 2LL * g < w && 2LL * g < h))
        return E_OK;
    mat_cont_struc *inner = nullptr;
    GEN_RAISE(mat__cont_alloc(50, &inner, __FILE__, __LINE__));
    int status = E_OK;
    int ind = 0;
    mat_poly_struc *poly = nullptr;
    bool any = false;
    for (;;) {
        status = mat__cont_next_poly(u->cont, &ind, &poly);
        if (status != E_OK || poly == nullptr)
            break;
        if (!C_POLY_ISLAND(poly))
            continue;
        mat_poly_struc *shrunk = nullptr;
        status = mat__poly_shrink(poly, -g, &shrunk);
        if (status != E_OK)
            break;
        if (shrunk != nullptr) {
            status = mat__cont_add_poly(shrunk, &inner);
            mat__poly_free(shrunk);
            if (status != E_OK)
                break;
            any = true;
        }
    }
    if (status == E_OK && any)
        status = dml_stp_union_merge(u, inner, false);
    mat__cont_free(inner);
    GEN_RAISE(status);
    return E_OK;
}

static int dml_stp_union_act(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    dml_stp_union_struc *u = (dml_stp_union_struc *)user_data;
    bool self = stpid == u->top;
    if (self && !u->include_self)
        return E_OK;
    if (!self && u->nested && dml_table[stpid].ptr.stp->sr.num_s > 0)
        return E_OK;
    mat_poly_struc *poly = nullptr;
    dml_f_struc f;
    GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &f));
    if (poly == nullptr) {
        if (self)
            *stop_travel = 1;
        return E_OK;
    }
    int resize = self ? u->self_resize : u->nested_resize;
    int status = E_OK;
    if (resize != 0)
        status = dml__f_resize(&f, 2 * resize, nullptr);
    if (status == E_OK)
        status = dml__f_transform(&f, &stp_trans->trans);
    if (status == E_OK)
        status = dml_stp_union_merge(u, F_SURFACE_CONT(&f), self || !u->include_self);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    if (self && u->band >= 0)
        GEN_RAISE(dml_stp_union_band(u, u->band + u->self_resize));
    return E_OK;
}

/* dml__stp_prf_union_cont
 *     The combined outline of a step and the steps it places (at every depth
 *     with nested, where steps that place others are left out; else the
 *     direct placements): the union of the placed profiles, or, with
 *     include_self, the step's own profile with them cut out, and with a
 *     band width >= 0 only a band of that width (plus the self resize)
 *     along the outline. Profiles are resized by twice the resize values
 *     first. The caller frees *cont_p.
 * Returns 0, 48001, or a callee's status (nothing is returned then). */
int dml__stp_prf_union_cont(int stpid, int include_self, int nested, int self_resize, int band, int nested_resize,
                            mat_cont_struc **cont_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (cont_p), DML_STP_STATUS_ARG);
    *cont_p = nullptr;
    dml_stp_union_struc u = {stpid, include_self, nested, self_resize, band, nested_resize, nullptr};
    GEN_RAISE(mat__cont_alloc(50, &u.cont, __FILE__, __LINE__));
    int status = dml__stp_travel(stpid, nested, 0, dml_stp_union_act, &u);
    if (status != E_OK) {
        mat__cont_free(u.cont);
        GEN_RAISE(status);
    }
    *cont_p = u.cont;
    return E_OK;
}

/* dml__stp_prf_union
 *     The same as dml__stp_prf_union_cont. */
int dml__stp_prf_union(int stpid, int include_self, int nested, int self_resize, int band, int nested_resize,
                       mat_cont_struc **cont_p)
{
    GEN_RAISE(dml__stp_prf_union_cont(stpid, include_self, nested, self_resize, band, nested_resize, cont_p));
    return E_OK;
}

/* Where a shape lies against one polygon: 3 crossing or around it, 2
 * inside, 1 outside. */
static int dml_stp_prf_shape_state(const mat_shape_struc *shape, mat_poly_struc *poly, int *state_p)
{
    mat_shape_struc prf;
    std::memset(&prf, 0, sizeof(prf));
    prf.type = MAT_SHAPE_CONT;
    prf.s.cont = poly;
    mat_dist_struc dist;
    std::memset(&dist, 0, sizeof(dist));
    GEN_RAISE(mat__dist_shapes(shape, &prf, &dist, DIST_MODE_FULL));
    if (dist.intersect || dist.inclusion == MAT_DIST_INC_2_IN_1)
        *state_p = 3;
    else if (dist.inclusion == MAT_DIST_INC_1_IN_2)
        *state_p = 2;
    else
        *state_p = 1;
    return E_OK;
}

/* dml__stp_prf_check_shape
 *     Where a shape lies against the step's own profile (own set, combined
 *     clear) or against the combined outline (combined set): 1 outside, 2
 *     inside, 3 crossing or around it; 0 when not determined.
 * Returns 0, 48001, or a callee's status. */
int dml__stp_prf_check_shape(int stpid, const mat_shape_struc *shape, int own, int combined, int nested,
                             int *check_prf_state_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (shape) && L_PTR (check_prf_state_p), DML_STP_STATUS_ARG);
    *check_prf_state_p = 0;
    if (own && !combined) {
        mat_poly_struc *poly = nullptr;
        dml_f_struc f;
        GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &f));
        if (poly == nullptr)
            return E_OK;
        int state = 0;
        int status = dml_stp_prf_shape_state(shape, poly, &state);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        *check_prf_state_p = state;
        return E_OK;
    }
    if (!combined)
        return E_OK;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__stp_prf_union_cont(stpid, own, nested, 0, -1, 0, &cont));
    int status = E_OK;
    int state = 1;
    int ind = 0;
    mat_poly_struc *poly = nullptr;
    for (;;) {
        status = mat__cont_next_poly(cont, &ind, &poly);
        if (status != E_OK || poly == nullptr)
            break;
        if (!C_POLY_ISLAND(poly))
            continue;
        int s = 0;
        status = dml_stp_prf_shape_state(shape, poly, &s);
        if (status != E_OK)
            break;
        if (s == 3 || s == 2) {
            state = s;
            break;
        }
    }
    mat__cont_free(cont);
    GEN_RAISE(status);
    *check_prf_state_p = state;
    return E_OK;
}

/* dml__stp_prf_to_lyr
 *     Adds the profile's edges to a layer as positive round-symbol features
 *     of the given width: each straight edge a line, each curved edge an
 *     arc, from the end of the edge before. The undo stack is not kept by
 *     this system; the arguments are taken as given.
 * Returns 0, 48016 without a profile or edges, 48001, or the status of
 * adding a feature (the features added before stay). */
int dml__stp_prf_to_lyr(int undo_stack, int undo_id, int stpid, int lyrid, int width)
{
    (void)undo_stack, (void)undo_id;
    GEN_ASSERT(IS_STP (stpid) && IS_LYR (lyrid) && width >= 0, DML_STP_STATUS_ARG);
    mat_poly_struc *poly = nullptr;
    dml_f_struc prf;
    GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &prf));
    if (poly == nullptr)
        return DML_STP_STATUS_NO_PRF;
    int nedge = C_POLY_NEDGE(poly);
    if (nedge <= 0) {
        dml__f_arr_free(&prf, 1);
        return DML_STP_STATUS_NO_PRF;
    }
    int status = E_OK;
    mat_point_struc prev = {0, 0};
    for (int k = 0; k < nedge && status == E_OK; k++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + k];
        if (!C_LEGAL_EDGE(edge)) {
            dml__f_arr_free(&prf, 1);
            GEN_ASSERT(C_LEGAL_EDGE(edge), DML_STP_STATUS_ARG);
        }
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        F_SET_POLARITY(&f, DML_F_POL_POS);
        f.sym = width;
        f.ind = -1;
        if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
            if (k == 0)
                prev = edge->e.seg.ps;
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            f.f.line = {prev.x, prev.y, edge->e.seg.pe.x, edge->e.seg.pe.y};
            prev = edge->e.seg.pe;
        } else {
            if (k == 0)
                prev = edge->e.curve.ps;
            F_SET_TYPE(&f, DML_F_TYPE_ARC);
            f.f.arc = {prev.x, prev.y, edge->e.curve.pe.x, edge->e.curve.pe.y, edge->e.curve.pc.x,
                       edge->e.curve.pc.y};
            F_SET_ARC_CW(&f, MAT_CURVE_IS_CW(edge->e.curve) ? 1 : 0);
            prev = edge->e.curve.pe;
        }
        int ind = -1;
        status = dml__f_add(lyrid, &f, &ind, nullptr);
    }
    dml__f_arr_free(&prf, 1);
    GEN_RAISE(status);
    return E_OK;
}
