/* dml_f_aclip.cpp
 *     Layer-wide work on a layer's feature array: clipping the filtered
 *     features by the filter's single area (keeping the parts inside or
 *     outside, with a preview that changes nothing), counting polarity
 *     changes and splitting a layer into positive layers by polarity run,
 *     and flattening a layer with its nested steps' layers into a target. */
#include "dml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

/* ---- Area clip ---- */

/* The pieces of a clip with the map from shape index to feature index. */
struct dml_f_clip_run {
    mat_clip_struc *clip = nullptr;
    int num_clip = 0;
    std::vector<int> ind;
};

static void dml_f_clip_run_free(dml_f_clip_run *r)
{
    if (r->clip) {
        mat__clip_free_shapes(r->num_clip, r->clip);
        GEN_FREE(r->clip);
    }
    r->clip = nullptr;
    r->num_clip = 0;
}

/* The shape a feature clips as: special-symbol pads and lines and texts
 * stand as a point at their position (a line at its start). */
static int dml_f_clip_shape(const dml_f_struc *f, mat_shape_struc *s)
{
    std::memset(s, 0, sizeof(*s));
    int type = F_TYPE(f);
    if (type == DML_F_TYPE_TEXT) {
        s->type = MAT_SHAPE_POINT;
        s->s.point = {f->f.text.x, f->f.text.y};
    } else if (type == DML_F_TYPE_PAD && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        s->type = MAT_SHAPE_POINT;
        s->s.point = {f->f.pad.x, f->f.pad.y};
    } else if (type == DML_F_TYPE_LINE && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        s->type = MAT_SHAPE_POINT;
        s->s.point = {F_LINE_XS(f), F_LINE_YS(f)};
    } else {
        GEN_RAISE(dml__f_to_shape(f, 0, s));
    }
    return E_OK;
}

/* dml__f_clip_shapes
 *     The shapes of the live features of the layer that pass the filter,
 *     clipped by its single area in the engine mode; r->ind maps each shape
 *     to its feature. */
static int dml__f_clip_shapes(int lyrid, const f_filter *f_filter, int mode, int option, dml_f_clip_run *r)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f_filter) && L_PTR (r), DML_F_STATUS_ARG);
    GEN_ASSERT(f_filter->num_area == 1, DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    std::vector<mat_shape_struc> shapes;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f))
            continue;
        uint8_t found = 0;
        GEN_RAISE(dml__f_filter_match(lyrid, f, f_filter, 0, 0, &found));
        if (!found)
            continue;
        mat_shape_struc s;
        GEN_RAISE(dml_f_clip_shape(f, &s));
        shapes.push_back(s);
        r->ind.push_back(F_IND(f));
    }
    if (shapes.empty())
        return E_OK;
    /* surface shapes point to the features' own contours, which stay */
    GEN_RAISE(mat__clip_shapes(shapes.data(), (int)shapes.size(), &f_filter->area[0].shape, (char)option, mode,
                               &r->clip, &r->num_clip));
    return E_OK;
}

/* Deletes the mapped features without a piece on the side (their map
 * entries become -1), saved for undo first. */
static int dml__f_clip_delete(int lyrid, dml_f_clip_run *r, int side, int undo_id, int undo_owner,
                              dml_f_online_struc *online)
{
    int num_ind = (int)r->ind.size();
    std::vector<char> keep(r->ind.size(), 0);
    for (int k = 0; k < r->num_clip; k++) {
        int parent = r->clip[k].parent;
        GEN_ASSERT(IS_BOUNDED(parent, num_ind), DML_F_STATUS_ARG);
        if (r->clip[k].relation == side)
            keep[parent] = 1;
    }
    ind_str list;
    dml__f_ind_str_init(&list);
    int status = E_OK;
    for (int i = 0; i < num_ind && status == E_OK; i++)
        if (!keep[i]) {
            status = dml__f_ind_str_add(&list, r->ind[i]);
            r->ind[i] = -1;
        }
    if (status == E_OK && list.num_ind > 0) {
        status = dml__data_undo_save(lyrid, undo_owner, undo_id, 2, &list);
        if (status == E_OK)
            status = dml__fglobal_delete(lyrid, DML_F_FIND_LIST, &list, 1, nullptr, online);
    }
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    return E_OK;
}

/* The feature of a piece with the source's polarity and D-code. */
static int dml_f_clip_piece_f(const mat_shape_struc *shape, const dml_f_struc *src, dml_f_struc *f)
{
    GEN_RAISE(dml__f_from_shape(shape, F_TYPE(src) == DML_F_TYPE_PAD, f));
    F_SET_POLARITY(f, F_POLARITY(src));
    F_SET_DCODE(f, F_DCODE(src));
    return E_OK;
}

/* The first piece of each remaining feature replaces it (a point piece
 * leaves it); the other pieces are added with its attributes. */
static int dml__f_clip_replace(int lyrid, dml_f_clip_run *r, int side, int undo_id, int undo_owner,
                               dml_f_online_struc *online)
{
    int num_ind = (int)r->ind.size();
    ind_str list;
    dml__f_ind_str_init(&list);
    int status = E_OK;
    for (int i = 0; i < num_ind && status == E_OK; i++)
        if (r->ind[i] != -1)
            status = dml__f_ind_str_add(&list, r->ind[i]);
    if (status == E_OK && list.num_ind > 0)
        status = dml__data_undo_save(lyrid, undo_owner, undo_id, 3, &list);
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    std::vector<char> used(r->num_clip, 0), met(r->ind.size(), 0);
    for (int k = 0; k < r->num_clip; k++) {
        const mat_clip_struc &c = r->clip[k];
        GEN_ASSERT(IS_BOUNDED(c.parent, num_ind), DML_F_STATUS_ARG);
        if (r->ind[c.parent] == -1 || c.relation != side || met[c.parent])
            continue;
        met[c.parent] = 1;
        used[k] = 1;
        if (c.shape.type == MAT_SHAPE_POINT)
            continue;
        dml_f_struc src, f;
        GEN_RAISE(dml__f_get(lyrid, r->ind[c.parent], &src, __FILE__, __LINE__));
        status = dml_f_clip_piece_f(&c.shape, &src, &f);
        dml__f_arr_free(&src, 1);
        GEN_RAISE(status);
        F_IND(&f) = r->ind[c.parent];
        status = dml__f_replace(lyrid, &f, 0, 2, online);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    GEN_RAISE(dml__data_undo_save(lyrid, undo_owner, undo_id, 1, nullptr));
    for (int k = 0; k < r->num_clip; k++) {
        const mat_clip_struc &c = r->clip[k];
        if (used[k] || r->ind[c.parent] == -1 || c.relation != side || c.shape.type == MAT_SHAPE_POINT)
            continue;
        int s_ind = r->ind[c.parent];
        dml_f_struc src, f;
        GEN_RAISE(dml__f_get(lyrid, s_ind, &src, __FILE__, __LINE__));
        status = dml_f_clip_piece_f(&c.shape, &src, &f);
        dml__f_arr_free(&src, 1);
        GEN_RAISE(status);
        int d_ind = -1;
        status = dml__f_add(lyrid, &f, &d_ind, online);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        GEN_RAISE(dml__fatr_copy_f_lyr(lyrid, s_ind, lyrid, d_ind, nullptr, 0, online));
    }
    return E_OK;
}

/* dml__f_lyr_clip
 *     Clips the features of the layer that pass the filter by its single
 *     area, keeping the parts inside (or outside with keep_outside): a
 *     feature without such a part is deleted, the first part replaces the
 *     feature, the others are added with its attributes. The layer is saved
 *     under the undo id of the owner's stack before each change. Returns 0
 *     or 44001 for bad arguments (a filter without exactly one area); a
 *     failure keeps what was already changed. */
int dml__f_lyr_clip(int lyrid, const f_filter *f_filter, uint8_t keep_outside, int option, int undo_id,
                    int undo_owner, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f_filter), DML_F_STATUS_ARG);
    int side = keep_outside ? MAT_CLIP_OUTSIDE : MAT_CLIP_INSIDE;
    dml_f_clip_run r;
    int status = dml__f_clip_shapes(lyrid, f_filter, 8 + side, option, &r);
    if (status == E_OK)
        status = dml__f_clip_delete(lyrid, &r, side, undo_id, undo_owner, online);
    if (status == E_OK)
        status = dml__f_clip_replace(lyrid, &r, side, undo_id, undo_owner, online);
    dml_f_clip_run_free(&r);
    GEN_RAISE(status);
    return E_OK;
}

/* The positive features a clip of one layer would keep, appended. */
static int dml__f_clip_preview_lyr(int lyrid, const f_filter *f_filter, uint8_t keep_inside, int option,
                                   std::vector<dml_f_struc> *out)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f_filter), DML_F_STATUS_ARG);
    int side = keep_inside ? MAT_CLIP_INSIDE : MAT_CLIP_OUTSIDE;
    dml_f_clip_run r;
    int status = dml__f_clip_shapes(lyrid, f_filter, 8 + side, option, &r);
    int num_ind = (int)r.ind.size();
    for (int k = 0; k < r.num_clip && status == E_OK; k++) {
        const mat_clip_struc &c = r.clip[k];
        if (!IS_BOUNDED(c.parent, num_ind)) {
            gen__log_report("INTERNAL", "(IS_BOUNDED(clip[i].parent, num_ind)) at %s %d\n", __FILE__, __LINE__);
            status = DML_F_STATUS_ARG;
            break;
        }
        if (c.relation != side)
            continue;
        dml_f_struc f;
        if (c.shape.type == MAT_SHAPE_POINT) {
            status = dml__f_get(lyrid, r.ind[c.parent], &f, __FILE__, __LINE__);
        } else {
            dml_f_struc src;
            status = dml__f_get(lyrid, r.ind[c.parent], &src, __FILE__, __LINE__);
            if (status == E_OK) {
                status = dml__f_from_shape(&c.shape, F_TYPE(&src) == DML_F_TYPE_PAD, &f);
                dml__f_arr_free(&src, 1);
            }
        }
        if (status != E_OK)
            break;
        F_SET_POLARITY(&f, 0);
        F_SET_SELECT(&f, 0);
        out->push_back(f);
    }
    dml_f_clip_run_free(&r);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_clip_preview
 *     The parts a clip of each listed layer would keep (inside with
 *     keep_inside, else outside), as new positive features in one array of
 *     the caller's (dml__f_arr_free, then gen__mem_free). Nothing changes. */
int dml__f_clip_preview(const int *ids, int num_ids, const f_filter *f_filter, uint8_t keep_inside, int option,
                        dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(L_PTR (ids) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    std::vector<dml_f_struc> out;
    int status = E_OK;
    for (int i = 0; i < num_ids && status == E_OK; i++)
        status = dml__f_clip_preview_lyr(ids[i], f_filter, keep_inside, option, &out);
    if (status == E_OK && !out.empty()) {
        dml_f_struc *f = (dml_f_struc *)GEN_MALLOC(out.size() * sizeof(dml_f_struc));
        if (!L_PTR(f)) {
            gen__log_report("INTERNAL", "(L_PTR (f)) at %s %d\n", __FILE__, __LINE__);
            status = DML_F_STATUS_ARG;
        } else {
            std::memcpy(f, out.data(), out.size() * sizeof(dml_f_struc));
            *f_p = f;
            *num_f_p = (int)out.size();
            return E_OK;
        }
    }
    if (!out.empty())
        dml__f_arr_free(out.data(), (int)out.size());
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Polarity ---- */

/* dml__f_num_pol_changes
 *     How often the polarity changes from one live feature to the next in
 *     index order. */
int dml__f_num_pol_changes(int lyrid, int *num_pol_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (num_pol_p), DML_F_STATUS_ARG);
    *num_pol_p = 0;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    int cnum = 0, ind = -1, last = -1, num = 0;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        int pol = F_POLARITY(DML_LYR_F(lyr) + ind);
        if (last != -1 && pol != last)
            num++;
        last = pol;
    }
    *num_pol_p = num;
    return E_OK;
}

/* One run of the split: copied into its layer, made positive. */
static int dml_f_split_copy(int lyrid, int run_lyrid, int negative, const ind_str *list)
{
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    t.cos_angle = 1.0;
    t.negative = negative ? 1 : 0;
    dml_fglobal_copy_struc c = {lyrid, run_lyrid, DML_F_FIND_LIST, list, &t, nullptr, nullptr};
    GEN_RAISE(dml__fglobal_copy(&c));
    return E_OK;
}

/* dml__f_lyr_split_pol
 *     Each run of equal polarity copied, positive, into a layer of the same
 *     step named after the layer, the suffix, the run number and 'p' or 'n'
 *     (made with a matrix row, or emptied when it exists). */
int dml__f_lyr_split_pol(int lyrid, const char *dest_suffix)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (dest_suffix), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int stpid = ENT_PARENT(lyrid);
    GEN_ASSERT(IS_STP (stpid), DML_F_STATUS_ARG);
    char name[LEN_NAME + 1];
    gen__str_cpy(name, dml_table[lyrid].name, LEN_NAME);
    ind_str list;
    dml__f_ind_str_init(&list);
    int cnum = 0, ind = -1, last = -1, run = 0, run_lyrid = NULL_DID, status = E_OK;
    while (status == E_OK && dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        int pol = F_POLARITY(DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind);
        if (pol != last) {
            if (last != -1) {
                status = dml_f_split_copy(lyrid, run_lyrid, last, &list);
                list.num_ind = 0;
            }
            run++;
            char run_name[2 * LEN_NAME + 32];
            std::snprintf(run_name, sizeof run_name, "%s%s%d%c", name, dest_suffix, run, pol ? 'n' : 'p');
            if (status == E_OK && std::strlen(run_name) > LEN_NAME) {
                gen__log_report("INTERNAL", "(STRLEN(run_name) <= LEN_NAME) at %s %d\n", __FILE__, __LINE__);
                status = DML_F_STATUS_ARG;
            }
            int exists = 0;
            if (status == E_OK)
                status = dml__data_lyr_add(stpid, run_name, nullptr, 0, &exists, &run_lyrid);
            if (status == E_OK && exists)
                status = dml__f_lyr_clear(run_lyrid);
            else if (status == E_OK)
                dml_table[run_lyrid].is_read = 1;
            last = pol;
        }
        if (status == E_OK)
            status = dml__f_ind_str_add(&list, ind);
    }
    if (status == E_OK && last != -1)
        status = dml_f_split_copy(lyrid, run_lyrid, last, &list);
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Flatten ---- */

/* The source layer's name and the target of the running flatten. */
static struct {
    char name[LEN_NAME + 1];
    int target;
} flat_struc;

/* One visited step: its layer of the kept name (in a flipped placement
 * the matrix's flipped name), copied into the target under the placement. */
static int dml__f_lyr_flatten_visit(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data,
                                    char *stop_travel)
{
    (void)user_data, (void)stop_travel;
    char name[LEN_NAME + 1];
    gen__str_cpy(name, flat_struc.name, LEN_NAME);
    if (stp_trans->flip)
        GEN_RAISE(dml__lst_flip_lyr_name(stpid, flat_struc.name, name));
    int32_t found = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &found, &lyrid));
    if (!found)
        return E_OK;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    dml_fglobal_copy_struc c = {lyrid, flat_struc.target, DML_F_FIND_ALL, nullptr, &stp_trans->trans, nullptr,
                                nullptr};
    GEN_RAISE(dml__fglobal_copy(&c));
    return E_OK;
}

/* dml__f_lyr_flatten
 *     The source layer's features and those of the same-named layers of
 *     every placement of its step's nested steps, transformed, appended to
 *     the target layer (whose own features stay). */
int dml__f_lyr_flatten(int source_lyrid, int target_lyrid)
{
    GEN_ASSERT(IS_LYR (source_lyrid) && IS_LYR (target_lyrid), DML_F_STATUS_ARG);
    const char *name = dml_table[source_lyrid].name;
    if (std::strlen(name) > sizeof(flat_struc.name) - 1)
        gen__log_report("INTERNAL", "(STRLEN(name) <= (sizeof(flat_struc.name)-1)) at %s %d\n", __FILE__, __LINE__);
    std::snprintf(flat_struc.name, sizeof flat_struc.name, "%.*s", (int)sizeof(flat_struc.name) - 1, name);
    flat_struc.target = target_lyrid;
    GEN_RAISE(dml__stp_travel(ENT_PARENT(source_lyrid), 1, 1, dml__f_lyr_flatten_visit, nullptr));
    return E_OK;
}
