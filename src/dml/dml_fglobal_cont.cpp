/* dml_fglobal_cont.cpp
 *     Contourizing: the picked features of a layer (both polarities, texts
 *     and special symbols included) are merged by one of the contour engines
 *     into islands and holes and written back as one surface, or one surface
 *     per island (keeping the features' nets when the step's EDA data link
 *     features to nets); the contour of one feature and the two contours of
 *     a special pad. Shape lists are made per call, since a special symbol's
 *     features reach these routines again through the feature outlines.
 *     Status module 46. */
#include "dml_fglobal_p.h"
#include "mat_blaze_rule.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

/* ---- Shape lists ---- */

/* One shape appended to a growing list; the list grows by twice its
 * capacity, between 2,000 and 1,000,000 entries at a time. On failure the
 * shape's contour is freed. */
static int dml_fglobal_ops_add(cont_op **ops_p, int *num_p, int *alloc_p, const cont_op &op)
{
    if (*num_p == *alloc_p) {
        int grow = std::clamp(2 * *alloc_p, 2000, 1000000);
        cont_op *_new_buf = (cont_op *)GEN_REALLOC(*ops_p, (size_t)(*alloc_p + grow) * sizeof(cont_op));
        if (!L_PTR(_new_buf) && op.shape.type == MAT_SHAPE_CONT)
            mat__cont_free(op.shape.s.cont);
        GEN_ASSERT(L_PTR(_new_buf), DML_FGLOBAL_STATUS_ALLOC);
        *ops_p = _new_buf;
        *alloc_p += grow;
    }
    (*ops_p)[(*num_p)++] = op;
    return E_OK;
}

/* A shape list of one call, freed with its contours on every path. */
struct dml_fglobal_ops {
    cont_op *ops = nullptr;
    int num = 0, alloc = 0;
    ~dml_fglobal_ops()
    {
        dml__fglobal_cont_ops_free(ops, num);
        if (ops)
            GEN_FREE(ops);
    }
};

/* dml__fglobal_cont_ops_free
 *     The contours held by the contour shapes of an array. */
int dml__fglobal_cont_ops_free(cont_op *ops, int num)
{
    for (int i = 0; i < num && L_PTR(ops); i++) {
        if (ops[i].shape.type == MAT_SHAPE_CONT && ops[i].shape.s.cont)
            mat__cont_free(ops[i].shape.s.cont);
        ops[i].shape.type = 0;
        ops[i].shape.s.cont = nullptr;
    }
    return E_OK;
}

/* The shape of one contributing feature, appended with operation 3 for a
 * negative feature and 1 for a positive one. */
static int dml_fglobal_ops_add_f(const dml_f_struc *f, cont_op **ops_p, int *num_p, int *alloc_p)
{
    dml_f_struc work = *f;
    cont_op op;
    std::memset(&op, 0, sizeof(op));
    GEN_RAISE(dml__f_to_cont(&work, &op.shape));
    if (op.shape.type == 0)
        return E_OK;
    op.op = F_POLARITY(f) == DML_F_POL_NEG ? CONT_OP_DIFF : CONT_OP_UNION;
    GEN_RAISE(dml_fglobal_ops_add(ops_p, num_p, alloc_p, op));
    return E_OK;
}

/* dml__fglobal_f_cont_ops
 *     A text is stroked and a line or pad of a special symbol expanded into
 *     the symbol's features placed by it; every other feature contributes
 *     itself. */
int dml__fglobal_f_cont_ops(const dml_f_struc *f, int lyrid, cont_op **ops_p, int *num_p, int *alloc_p)
{
    (void)lyrid;
    GEN_ASSERT(L_PTR (f) && L_PTR (ops_p) && L_PTR (num_p) && L_PTR (alloc_p), DML_FGLOBAL_STATUS_ARG);
    int type = F_TYPE(f);
    bool expand = type == DML_F_TYPE_TEXT ||
                  ((type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD) && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL);
    if (!expand) {
        GEN_RAISE(dml_fglobal_ops_add_f(f, ops_p, num_p, alloc_p));
        return E_OK;
    }
    dml_f_struc *pieces = nullptr;
    int num_pieces = 0;
    GEN_RAISE(dml__f_break(f, 0, &pieces, &num_pieces));
    int status = E_OK;
    for (int i = 0; i < num_pieces && status == E_OK; i++)
        status = dml_fglobal_ops_add_f(&pieces[i], ops_p, num_p, alloc_p);
    dml__f_arr_free(pieces, num_pieces);
    if (pieces)
        GEN_FREE(pieces);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Single features ---- */

/* The exact engine on shapes [skip, num) with its default settings; none
 * when no shape is left. */
static int dml_fglobal_cop(cont_op *ops, int num, int skip, mat_cont_struc **cont_p)
{
    *cont_p = nullptr;
    if (num - skip <= 0)
        return E_OK;
    GEN_RAISE(mat__cop_contourize(ops + skip, num - skip, nullptr, cont_p));
    return E_OK;
}

/* dml__fglobal_f_to_cont
 *     The area of one feature as a contour (its polarity aside); none when it
 *     has none. */
int dml__fglobal_f_to_cont(int lyrid, const dml_f_struc *f, mat_cont_struc **cont_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (f) && L_PTR (cont_p), DML_FGLOBAL_STATUS_ARG);
    *cont_p = nullptr;
    dml_f_struc pos = *f;
    F_SET_POLARITY(&pos, DML_F_POL_POS);
    dml_fglobal_ops list;
    GEN_RAISE(dml__fglobal_f_cont_ops(&pos, lyrid, &list.ops, &list.num, &list.alloc));
    int skip = 0;
    while (skip < list.num && list.ops[skip].op == CONT_OP_DIFF)
        skip++;
    GEN_RAISE(dml_fglobal_cop(list.ops, list.num, skip, cont_p));
    return E_OK;
}

/* dml__fglobal_pad_to_cont
 *     The positive contour (the shapes after the leading negative ones) and
 *     the negative contour (the negative shapes less the positive shapes
 *     that follow them) of a positive special pad. */
int dml__fglobal_pad_to_cont(int lyrid, const dml_f_struc *f, mat_cont_struc **pos_p, mat_cont_struc **neg_p)
{
    (void)lyrid;
    GEN_ASSERT(L_PTR(f) && F_POLARITY(f) == DML_F_POL_POS &&
                   (F_TYPE(f) == DML_F_TYPE_PAD ||
                    (F_TYPE(f) == DML_F_TYPE_LINE && F_LINE_XS(f) == F_LINE_XE(f) && F_LINE_YS(f) == F_LINE_YE(f))) &&
                   F_SYM_TYPE(f) == DML_F_SYM_SPECIAL,
               DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (pos_p), DML_FGLOBAL_STATUS_ARG);
    *pos_p = nullptr;
    if (L_PTR(neg_p))
        *neg_p = nullptr;
    dml_fglobal_ops list;
    GEN_RAISE(dml__fglobal_f_cont_ops(f, lyrid, &list.ops, &list.num, &list.alloc));
    int num_pos = 0;
    for (int i = 0; i < list.num; i++)
        num_pos += list.ops[i].op != CONT_OP_DIFF ? 1 : 0;
    int skip = 0;
    if (num_pos > 0) {
        while (skip < list.num && list.ops[skip].op == CONT_OP_DIFF)
            skip++;
        GEN_RAISE(dml_fglobal_cop(list.ops, list.num, skip, pos_p));
    }
    if (num_pos < list.num && L_PTR(neg_p)) {
        for (int i = 0; i < list.num; i++)
            list.ops[i].op = list.ops[i].op == CONT_OP_DIFF ? CONT_OP_UNION : CONT_OP_DIFF;
        skip = 0;
        while (skip < list.num && list.ops[skip].op == CONT_OP_DIFF)
            skip++;
        int status = dml_fglobal_cop(list.ops, list.num, skip, neg_p);
        if (status != E_OK && *pos_p) {
            mat__cont_free(*pos_p);
            *pos_p = nullptr;
        }
        GEN_RAISE(status);
    }
    return E_OK;
}

/* ---- Islands and their sources ---- */

/* The intersection record of the island search, made on first use. */
static mat_ip_struc dml_fglobal_ip;

/* Whether a feature's outline meets the island. */
static int dml_fglobal_touches(int lyrid, const dml_f_struc *f, mat_cont_struc *island, bool *touch_p)
{
    *touch_p = false;
    if (dml_fglobal_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&dml_fglobal_ip, 20));
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof(shape));
    if (F_TYPE(f) == DML_F_TYPE_TEXT || (F_TYPE(f) != DML_F_TYPE_SURFACE && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL)) {
        mat_cont_struc *cont = nullptr;
        GEN_RAISE(dml__fglobal_f_to_cont(lyrid, f, &cont));
        if (!L_PTR(cont))
            return E_OK;
        shape.type = MAT_SHAPE_CONT;
        shape.s.cont = cont;
    } else {
        GEN_RAISE(dml__f_to_shape_dup(f, 0, &shape));
    }
    mat_shape_struc isl;
    std::memset(&isl, 0, sizeof(isl));
    isl.type = MAT_SHAPE_CONT;
    isl.s.cont = island;
    dml_fglobal_ip.num = 0;
    int status = mat__int_shapes(&shape, &isl, &dml_fglobal_ip, 0);
    *touch_p = status == E_OK && dml_fglobal_ip.num > 0;
    if (shape.type == MAT_SHAPE_CONT && shape.s.cont)
        mat__cont_free(shape.s.cont);
    GEN_RAISE(status);
    return E_OK;
}

/* One walk of the listed features that the island's area picks, from the
 * cursor on. */
static int dml_fglobal_island_walk(int lyrid, mat_cont_struc *island, const f_filter *filter, const ind_str *list,
                                   int *cursor_p, int *f_ind_p)
{
    for (;;) {
        int found = 0;
        dml_f_struc f;
        GEN_RAISE(dml__f_filter_next(lyrid, 0, filter, list, cursor_p, nullptr, &found, &f));
        if (!found)
            return E_OK;
        bool touch = false;
        int status = dml_fglobal_touches(lyrid, &f, island, &touch);
        int ind = F_IND(&f);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        if (touch) {
            *f_ind_p = ind;
            return E_OK;
        }
    }
}

/* The walk for one polygon of the island: a filter holding the polygon as
 * its area (features whose box meets it) over the listed features. */
static int dml_fglobal_poly_source(int lyrid, mat_cont_struc *island, int rec_ind, const ind_str *list, int *cursor_p,
                                   int *f_ind_p)
{
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__cont_poly_get(island, rec_ind, &poly));
    mat_cont_struc *one = nullptr;
    GEN_RAISE(mat__cont_poly_to_cont(poly, 1, &one));
    f_filter filter;
    int status = dml__f_filter_init(&filter);
    if (status != E_OK) {
        mat__cont_free(one);
        GEN_RAISE(status);
    }
    status = dml__f_filter_add_cont(lyrid, one, 2, &filter);
    int start = *cursor_p;
    if (status == E_OK)
        status = dml_fglobal_island_walk(lyrid, island, &filter, list, cursor_p, f_ind_p);
    if (status == E_OK && *f_ind_p == -1 && start > 0) {
        *cursor_p = 0;
        status = dml_fglobal_island_walk(lyrid, island, &filter, list, cursor_p, f_ind_p);
    }
    if (status == E_OK && *f_ind_p == -1)
        *cursor_p = start;
    dml__f_filter_free(&filter);
    mat__cont_free(one);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fglobal_island_source
 *     For each polygon of the island in turn, the first listed feature from
 *     the cursor on whose box meets the polygon and whose outline meets the
 *     island; a walk from a cursor above 0 that finds none restarts once
 *     from 0. -1 when no polygon finds one. */
int dml__fglobal_island_source(int lyrid, mat_cont_struc *island, const ind_str *list, int *cursor_p, int *f_ind_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (island) && L_PTR (list) && L_PTR (cursor_p) && L_PTR (f_ind_p),
               DML_FGLOBAL_STATUS_ARG);
    *f_ind_p = -1;
    mat_cont_poly_ref *polys = nullptr;
    int num_poly = 0;
    GEN_RAISE(mat__cont_poly_list(island, &polys, &num_poly));
    int status = E_OK;
    for (int np = 0; np < num_poly && *f_ind_p == -1 && status == E_OK; np++)
        status = dml_fglobal_poly_source(lyrid, island, polys[np].rec_ind, list, cursor_p, f_ind_p);
    if (polys)
        GEN_FREE(polys);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fglobal_delete_list
 *     Every listed feature except keep_ind deleted (the connectivity buffer
 *     told first); count: the listed features. */
int dml__fglobal_delete_list(int lyrid, int mode, const ind_str *list, int keep_ind, int *count_p,
                             dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && mode == DML_F_FIND_LIST && L_PTR (list), DML_FGLOBAL_STATUS_ARG);
    int count = 0;
    for (int i = 0; i < list->num_ind; i++) {
        int ind = list->ind[i];
        if (ind < 0)
            continue;
        count++;
        if (ind == keep_ind)
            continue;
        GEN_RAISE(dml__fcb_next_del_quick(lyrid));
        GEN_RAISE(dml__f_delete(lyrid, ind, 1, 0, online));
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* ---- Contourizing a layer ---- */

/* The state of one run. */
struct dml_fglobal_cont_run {
    int lyrid;
    dml_f_online_struc *online;
    int negative;          /* the result's polarity */
    int edaid;
    ind_str sources;       /* picked features whose shapes entered the list */
    ind_str reused;        /* sources already taken by an island */
    mat_cont_struc *cont;  /* the result */
    bool stopped;
    dml_fglobal_cont_run() : lyrid(NULL_DID), online(nullptr), negative(0), edaid(NULL_DID), cont(nullptr),
                             stopped(false)
    {
        dml__f_ind_str_init(&sources);
        dml__f_ind_str_init(&reused);
    }
    ~dml_fglobal_cont_run()
    {
        dml__f_ind_str_free(&sources);
        dml__f_ind_str_free(&reused);
        if (cont)
            mat__cont_free(cont);
    }
};

/* A surface feature of the run's polarity on a contour (not owned). */
static dml_f_struc dml_fglobal_surface(const dml_fglobal_cont_run *run, mat_cont_struc *cont, int ind)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(&f, run->negative);
    F_SURFACE_CONT(&f) = cont;
    F_IND(&f) = ind;
    return f;
}

/* Steps 3 to 8: the shapes of the picked features merged into run->cont;
 * *num_shapes_p the shapes listed, *first_p the first source. */
static int dml_fglobal_cont_merge(dml_fglobal_cont_run *run, int mode, const void *sel, const dml_cont_setup *setup,
                                  int *num_shapes_p, int *first_p)
{
    dml_fglobal_ops list;
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, run->lyrid, mode, sel));
    dml_f_struc f;
    int status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        if (list.num == 0)
            *first_p = F_IND(&f);
        status = dml__fglobal_f_cont_ops(&f, run->lyrid, &list.ops, &list.num, &list.alloc);
        if (status == E_OK)
            status = dml__f_ind_str_add(&run->sources, F_IND(&f));
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    GEN_RAISE(status);
    *num_shapes_p = list.num;
    if (list.num == 0)
        return E_OK;
    int lead = 0;
    while (lead < list.num && list.ops[lead].op == CONT_OP_DIFF)
        lead++;
    int skip = lead;
    if (lead == list.num) {
        for (int i = 0; i < list.num; i++)
            list.ops[i].op = CONT_OP_UNION;
        run->negative = 1;
        skip = 0;
    }
    if (lead > 0) {
        GEN_RAISE(dml__fcb_lyr_close(run->lyrid));
        GEN_RAISE(dml__fdrc_check_online_close(run->lyrid, run->online));
    } else {
        for (int i = 0; i < list.num; i++)
            if (list.ops[i].op == CONT_OP_DIFF) {
                GEN_RAISE(dml__fcb_lyr_close(run->lyrid));
                GEN_RAISE(dml__fdrc_check_online_close(run->lyrid, run->online));
                break;
            }
    }
    cop_setup cs;
    GEN_RAISE(mat__cop_setup_init(&cs));
    cs.simplify_tol = std::max(cs.simplify_tol, (int)setup->tolerance);
    cs.flatten_tol = std::max(cs.flatten_tol, (int)(setup->tolerance / 8));
    int n = list.num - skip;
    bool exact = setup->copmethod == 1 || (setup->copmethod == 0 && (n <= 100 || setup->tolerance < 2032));
    if (!exact && setup->copmethod == 0) {
        int prefer = 0;
        GEN_RAISE(mat__blaze_prefer_exact(list.ops + skip, n, &cs, &prefer));
        exact = prefer != 0;
    }
    if (exact)
        GEN_RAISE(mat__cop_contourize(list.ops + skip, n, &cs, &run->cont));
    else
        GEN_RAISE(mat__blaze_contourize(list.ops + skip, n, &run->cont, &cs));
    return E_OK;
}

/* Whether net preservation is on: the step has EDA data with feature-to-net
 * links and "edt_cont_preserve_nets" is "yes". */
static int dml_fglobal_preserve_nets(int edaid, bool *on_p)
{
    *on_p = false;
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!L_PTR(eda) || eda->num_point_backs <= 0)
        return E_OK;
    const char *val = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_cont_preserve_nets", &val, &found));
    *on_p = found && L_PTR(val) && strcasecmp(val, "yes") == 0;
    return E_OK;
}

/* A new surface on an island that found only a taken source joins the
 * source's subnet. */
static int dml_fglobal_join_subnet(dml_fglobal_cont_run *run, int src, int nf)
{
    int net = -1, subnet = -1, comp = -1, side = -1;
    GEN_RAISE(dml__eda_get_feat_comp(run->edaid, run->lyrid, src, &net, &subnet, &comp, &side));
    if (net < 0 || subnet < 0)
        return E_OK;
    int nl = -1;
    GEN_RAISE(dml__eda_add_lyr(run->edaid, run->lyrid, &nl));
    dml_eda_fid_struc *fid = nullptr;
    GEN_RAISE(dml__eda_add_subnet_fid(run->edaid, net, subnet, &fid, nullptr));
    const dml_lyr_struc *lyr = dml_table[run->lyrid].ptr.lyr;
    fid->lyr_num = nl;
    fid->nf = nf;
    fid->ftype = lyr->polarity == DML_LYR_POL_NEGATIVE                                    ? EDA_FTYPE_LAM
                 : (lyr->type == DML_LYR_TYPE_DRL || lyr->type == DML_LYR_TYPE_ROUT) ? EDA_FTYPE_HOLE
                                                                                        : EDA_FTYPE_CPR;
    return E_OK;
}

/* Step 14.1: each island's source, taken over when untaken (-1 in taken[]
 * marks an island that found only a taken source). */
static int dml_fglobal_assign_sources(dml_fglobal_cont_run *run, int nisl, std::vector<int> *src,
                                      std::vector<char> *taken)
{
    int cursor = 0, rcursor = 0;
    for (int i = 0; i < nisl; i++) {
        mat_cont_struc *island = nullptr;
        GEN_RAISE(mat__cont_get_island(run->cont, i, &island));
        int nf = -1;
        int status = dml__fglobal_island_source(run->lyrid, island, &run->sources, &cursor, &nf);
        bool was_taken = false;
        if (status == E_OK && nf == -1) {
            rcursor = std::max(0, rcursor - 1);
            status = dml__fglobal_island_source(run->lyrid, island, &run->reused, &rcursor, &nf);
            was_taken = true;
        }
        mat__cont_free(island);
        GEN_RAISE(status);
        GEN_ASSERT(nf != -1, DML_FGLOBAL_STATUS_ARG);
        (*src)[(size_t)i] = nf;
        (*taken)[(size_t)i] = was_taken;
        if (!was_taken) {
            GEN_RAISE(dml__f_ind_str_remove(&run->sources, nf));
            GEN_RAISE(dml__f_ind_str_add(&run->reused, nf));
        }
        if (dml_fglobal_stop(run->online)) {
            run->stopped = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* Step 14: one surface per island; *written_p the islands written. */
static int dml_fglobal_write_islands(dml_fglobal_cont_run *run, int *written_p)
{
    if (!C_HDR_INH(run->cont))
        GEN_RAISE(mat__cont_to_inh(&run->cont));
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(run->cont, &nisl));
    bool preserve = false;
    GEN_RAISE(dml_fglobal_preserve_nets(run->edaid, &preserve));
    std::vector<int> src((size_t)nisl, -1);
    std::vector<char> taken((size_t)nisl, 0);
    if (preserve) {
        GEN_RAISE(dml_fglobal_assign_sources(run, nisl, &src, &taken));
        if (run->stopped)
            return E_OK;
    }
    for (int i = 0; i < nisl; i++) {
        mat_cont_struc *island = nullptr;
        GEN_RAISE(mat__cont_get_island(run->cont, i, &island));
        int status = E_OK;
        if (preserve && !taken[(size_t)i]) {
            dml_f_struc f = dml_fglobal_surface(run, island, src[(size_t)i]);
            status = dml__f_replace(run->lyrid, &f, 0, 0, run->online);
            if (status == E_OK)
                status = dml__fatr_delete_f(run->lyrid, -1, src[(size_t)i], run->online);
        } else {
            dml_f_struc f = dml_fglobal_surface(run, island, -1);
            int nf = -1;
            status = dml__f_add(run->lyrid, &f, &nf, run->online);
            if (status == E_OK)
                status = dml__f_select(run->lyrid, nf, 1);
            if (status == E_OK && preserve)
                status = dml_fglobal_join_subnet(run, src[(size_t)i], nf);
        }
        mat__cont_free(island);
        GEN_RAISE(status);
        if (dml_fglobal_stop(run->online)) {
            run->stopped = true;
            return E_OK;
        }
    }
    *written_p = nisl;
    return E_OK;
}

/* Step 13: one surface in place of the first source. */
static int dml_fglobal_write_one(dml_fglobal_cont_run *run, int first, int *written_p)
{
    mat_cont_kind kind = UNDEF_C;
    GEN_RAISE(mat__cont_type(run->cont, &kind));
    if (kind == HOLES_C)
        GEN_RAISE(mat__cont_to_inh(&run->cont));
    dml_f_struc f = dml_fglobal_surface(run, run->cont, first);
    GEN_RAISE(dml__f_replace(run->lyrid, &f, 0, 0, run->online));
    GEN_RAISE(dml__f_ind_str_remove(&run->sources, first));
    GEN_RAISE(dml__fatr_delete_f(run->lyrid, -1, first, run->online));
    mat__cont_free(run->cont);
    run->cont = nullptr;
    if (dml_fglobal_stop(run->online)) {
        run->stopped = true;
        return E_OK;
    }
    *written_p = 1;
    return E_OK;
}

/* dml__fglobal_contourize_setup
 *     The general form of contourizing; see the header. */
int dml__fglobal_contourize_setup(int lyrid, int mode, const void *sel, int x_size, int y_size,
                                  const mat_poly_filter_struc *resize_op, const dml_cont_setup *setup, int *count_p,
                                  dml_f_online_struc *online)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (setup), DML_FGLOBAL_STATUS_ARG);
    int tolerance = setup->tolerance, copmethod = setup->copmethod;
    GEN_ASSERT(IS_BOUNDED(tolerance, 1000000), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(copmethod == 0 || copmethod == 1 || copmethod == 2, DML_FGLOBAL_STATUS_ARG);
    dml_fglobal_cont_run run;
    run.lyrid = lyrid;
    run.online = online;
    int stpid = ENT_PARENT(lyrid);
    if (IS_STP(stpid))
        GEN_RAISE(dml__eda_get_edaid(stpid, &run.edaid));
    if (!IS_EDA(run.edaid))
        run.edaid = NULL_DID;
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    int num_shapes = 0, first = -1;
    GEN_RAISE(dml_fglobal_cont_merge(&run, mode, sel, setup, &num_shapes, &first));
    if (run.sources.num_ind == 0) {
        if (L_PTR(count_p))
            *count_p = 0;
        return E_OK;
    }
    if (!run.cont)
        GEN_RAISE(mat__cont_alloc(2, &run.cont, __FILE__, __LINE__));
    if (x_size != 0 || y_size != 0 || resize_op) {
        unsigned char ok = 0;
        GEN_RAISE(mat__cont_resize_xy(&run.cont, x_size / 2, y_size / 2, resize_op, 1, &ok));
    }
    if (setup->hole_size != 0) {
        GEN_RAISE(mat__cont_to_inh(&run.cont));
        GEN_RAISE(mat__cont_remove_small_holes(&run.cont, setup->hole_size, setup->hole_mode));
    }
    mat_cont_kind kind = UNDEF_C;
    GEN_RAISE(mat__cont_type(run.cont, &kind));
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(run.cont, &nrec));
    if (setup->give_up && nrec > 2 * num_shapes) {
        if (L_PTR(count_p))
            *count_p = 0;
        return E_OK;
    }
    int written = 0;
    if (kind == EMPTY_C)
        gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Contourize created an empty contour")));
    else if (!setup->islands)
        GEN_RAISE(dml_fglobal_write_one(&run, first, &written));
    else
        GEN_RAISE(dml_fglobal_write_islands(&run, &written));
    if (run.stopped)
        return E_OK;
    int deleted = 0;
    GEN_RAISE(dml__fglobal_delete_list(lyrid, DML_F_FIND_LIST, &run.sources, -1, &deleted, online));
    if (dml_fglobal_stop(online))
        return E_OK;
    if (run.edaid != NULL_DID)
        GEN_RAISE(dml__eda_add_point_back(run.edaid));
    if (L_PTR(count_p))
        *count_p = deleted + written;
    return E_OK;
}

int dml__fglobal_contourize_with(int lyrid, int mode, const void *sel, int x_size, int y_size,
                                 const mat_poly_filter_struc *resize_op, const dml_cont_setup *setup, int *count_p,
                                 dml_f_online_struc *online)
{
    GEN_RAISE(dml__fglobal_contourize_setup(lyrid, mode, sel, x_size, y_size, resize_op, setup, count_p, online));
    return E_OK;
}

/* The default settings: tolerance 2,540, one surface, the exact engine. */
static const dml_cont_setup dml_fglobal_cont_default = {2540, 0, 1, 0, 0, 0, 0};

int dml__fglobal_contourize(int lyrid, int x_size, int y_size, int mode, const void *sel, int *count_p,
                            dml_f_online_struc *online)
{
    GEN_RAISE(dml__fglobal_contourize_setup(lyrid, mode, sel, x_size, y_size, nullptr, &dml_fglobal_cont_default,
                                            count_p, online));
    return E_OK;
}

int dml__fglobal_contourize_resize(int lyrid, int x_size, int y_size, const mat_poly_filter_struc *resize_op,
                                   int mode, const void *sel, int *count_p, dml_f_online_struc *online)
{
    GEN_RAISE(dml__fglobal_contourize_setup(lyrid, mode, sel, x_size, y_size, resize_op, &dml_fglobal_cont_default,
                                            count_p, online));
    return E_OK;
}
