/* dml_fglobal_surf.cpp
 *     Layer-wide operations on surfaces (resize, small holes and polygons,
 *     simplify, pattern fill), standard-symbol pads replaced by their tool
 *     fill, and replication of features: an array inside one layer, or into
 *     every repeat of a step inside a panel. Each runs in the common frame
 *     of the layer-wide operations (prologue, stop rule, count written at a
 *     normal end). */
#include "dml_fglobal_p.h"

#include <cmath>
#include <cstring>
#include <vector>

#define LEGAL_SR_REP(r) ((r) >= -1 && (r) <= 1)

/* ---- Surfaces ---- */

/* A walk that stops before the features the operation itself appends. */
static int dml_fglobal_walk_bounded(dml_fglobal_walk *w, int last, dml_f_struc *f, int *status_p)
{
    if (!dml_fglobal_walk_next(w, f, status_p))
        return 0;
    if (F_IND(f) > last) {
        dml__f_arr_free(f, 1);
        return 0;
    }
    return 1;
}

/* dml__fglobal_resize_surfaces
 *     Each picked surface resized by half the x and half the y size (with
 *     the resize operation when given); a cancel of the progress shown for
 *     more than 1,000 holes returns 46005 (the surfaces done stay), a
 *     surface that cannot be resized 44023. count: the surfaces resized. */
int dml__fglobal_resize_surfaces(int lyrid, int mode, const void *sel, int x_size, int y_size,
                                 const mat_poly_filter_struc *resize_op, int *count_p, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (L_PTR(count_p))
        *count_p = 0;
    if (x_size == 0 && y_size == 0 && !L_PTR(resize_op))
        return E_OK;
    int holes = 0;
    GEN_RAISE(dml__cont_count_holes(lyrid, mode, mode == DML_F_FIND_LIST ? (const ind_str *)sel : nullptr, &holes));
    const char *title = "Resizing surfaces ...";
    bool progress = holes > 1000;
    int stop = 0;
    if (progress) {
        progress_open_frame(title, holes, __FILE__, __LINE__, &stop);
        if (stop) {
            progress_frame_close(title, __FILE__, __LINE__, nullptr);
            return DML_FGLOBAL_STATUS_CANCEL;
        }
    }
    int status = dml__fglobal_prologue(lyrid, mode, sel, -1, online);
    dml_fglobal_walk w;
    if (status == E_OK)
        status = dml_fglobal_walk_init(&w, lyrid, mode, sel);
    int count = 0;
    bool ended = false;
    dml_f_struc f;
    while (status == E_OK && !stop && dml_fglobal_walk_next(&w, &f, &status)) {
        if (F_TYPE(&f) != DML_F_TYPE_SURFACE) {
            dml__f_arr_free(&f, 1);
            continue;
        }
        if (progress)
            progress_step_open(title, 1, 1, __FILE__, __LINE__, &stop);
        if (!stop) {
            status = dml__f_surf_resize_op(&f, x_size, y_size, resize_op, L_PTR(resize_op) ? 1 : 0);
            if (status == E_OK) {
                count++;
                status = dml__f_replace(lyrid, &f, 0, 2, online);
            }
            if (status == E_OK && dml_fglobal_stop(online))
                ended = true;
        }
        dml__f_arr_free(&f, 1);
        if (progress)
            progress_step_close(title, 0, __FILE__, __LINE__, &stop);
        if (ended)
            break;
    }
    if (progress)
        progress_frame_close(title, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    if (stop)
        return DML_FGLOBAL_STATUS_CANCEL;
    if (!ended && L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* The walk of a contour clean-up: edit answers whether it wrote a new
 * contour into the copy; a surface so changed is written back and the
 * changed flag set (never cleared). */
template <typename Edit>
static int dml_fglobal_surf_walk(int lyrid, int mode, const void *sel, int *changed_p, dml_f_online_struc *online,
                                 Edit edit)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    dml_f_struc f;
    int status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        if (F_TYPE(&f) != DML_F_TYPE_SURFACE) {
            dml__f_arr_free(&f, 1);
            continue;
        }
        bool write = false;
        status = edit(&F_SURFACE_CONT(&f), &write);
        if (status == E_OK && write)
            status = dml__f_replace(lyrid, &f, 0, 2, online);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        if (write && L_PTR(changed_p))
            *changed_p = 1;
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fglobal_remove_small_holes
 *     Each picked surface in island/hole form without its holes at or
 *     below the size (hole mode as the contour routine takes it). */
int dml__fglobal_remove_small_holes(int lyrid, int mode, const void *sel, int size, int hole_mode, int *changed_p,
                                    dml_f_online_struc *online)
{
    auto edit = [=](mat_cont_struc **cont_p, bool *write_p) {
        GEN_RAISE(mat__cont_to_inh(cont_p));
        GEN_RAISE(mat__cont_remove_small_holes(cont_p, size, hole_mode));
        *write_p = true;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_surf_walk(lyrid, mode, sel, changed_p, online, edit));
    return E_OK;
}

/* dml__fglobal_remove_small_polys
 *     Each picked surface without its small islands and holes; written only
 *     when some polygon went. */
int dml__fglobal_remove_small_polys(int lyrid, int mode, const void *sel, int size, int poly_mode, int *changed_p,
                                    dml_f_online_struc *online)
{
    auto edit = [=](mat_cont_struc **cont_p, bool *write_p) {
        mat_cont_struc *before = *cont_p;
        GEN_RAISE(mat__cont_remove_small_polys(cont_p, size, poly_mode));
        *write_p = *cont_p != before;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_surf_walk(lyrid, mode, sel, changed_p, online, edit));
    return E_OK;
}

/* Every polygon of the contour duplicated, simplified within tol and put
 * into a new contour, brought into island/hole form. */
static int dml_fglobal_simplify_cont(const mat_cont_struc *cont, int tol, mat_cont_struc **out_p)
{
    *out_p = nullptr;
    mat_pat_poly_list list;
    GEN_RAISE(mat__cont_poly_list(cont, &list.list, &list.num));
    mat_cont_struc *out = nullptr;
    GEN_RAISE(mat__cont_alloc(MAT_CONT_CONT_HDR_NUM, &out, __FILE__, __LINE__));
    int status = E_OK;
    for (int i = 0; i < list.num && status == E_OK; i++) {
        mat_poly_struc *poly = nullptr, *copy = nullptr;
        status = mat__cont_poly_get((mat_cont_struc *)cont, list.list[i].rec_ind, &poly);
        if (status == E_OK)
            status = mat__cont_dup(poly, &copy, __FILE__, __LINE__);
        if (status == E_OK)
            status = mat__poly_simplify(&copy, tol, tol, 214748364, 1);
        if (status == E_OK)
            status = mat__cont_add_poly(copy, &out);
        if (L_PTR(copy))
            mat__poly_free(copy);
    }
    if (status == E_OK)
        status = mat__cont_to_inh(&out);
    if (status != E_OK) {
        if (L_PTR(out))
            mat__cont_free(out);
        GEN_RAISE(status);
    }
    *out_p = out;
    return E_OK;
}

/* dml__fglobal_simplify_surfaces
 *     Each picked surface without its small polygons and, for a tolerance
 *     of 0 or more, with every polygon simplified within it. */
int dml__fglobal_simplify_surfaces(int lyrid, int mode, const void *sel, int tolerance, int size, int poly_mode,
                                   int *changed_p, dml_f_online_struc *online)
{
    auto edit = [=](mat_cont_struc **cont_p, bool *write_p) {
        mat_cont_struc *before = *cont_p;
        GEN_RAISE(mat__cont_remove_small_polys(cont_p, size, poly_mode));
        *write_p = *cont_p != before;
        if (tolerance >= 0) {
            mat_cont_struc *out = nullptr;
            GEN_RAISE(dml_fglobal_simplify_cont(*cont_p, tolerance, &out));
            mat__cont_free(*cont_p);
            *cont_p = out;
            *write_p = true;
        }
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_surf_walk(lyrid, mode, sel, changed_p, online, edit));
    return E_OK;
}

/* ---- Pattern fill and pads to tool fill ---- */

/* The pieces of one replaced feature appended with the source's
 * attributes (and the marking set when given); the stop rule after each
 * step. *stopped_p when it asked to stop. */
static int dml_fglobal_add_pieces(int lyrid, int s_ind, dml_f_struc *pieces, int num, dml_fatr_struc *mark,
                                  dml_f_online_struc *online, bool *stopped_p)
{
    for (int i = 0; i < num; i++) {
        int d_ind = -1;
        pieces[i].ind = -1;
        GEN_RAISE(dml__f_add(lyrid, &pieces[i], &d_ind, online));
        if ((*stopped_p = dml_fglobal_stop(online)))
            return E_OK;
        GEN_RAISE(dml__fatr_copy_f_lyr(lyrid, s_ind, lyrid, d_ind, nullptr, 0, online));
        if ((*stopped_p = dml_fglobal_stop(online)))
            return E_OK;
        if (L_PTR(mark)) {
            GEN_RAISE(dml__fatr_set_f(lyrid, mark, d_ind, 0, online));
            if ((*stopped_p = dml_fglobal_stop(online)))
                return E_OK;
        }
    }
    return E_OK;
}

/* dml__fglobal_pattern_fill
 *     Each picked surface replaced by its fill (dml__f_surface_fill with a
 *     copy of the settings; type 0 with solid 0 fills solid all the same),
 *     each new feature carrying the surface's attributes and .pattern_fill.
 *     nsurface: surfaces replaced, nlines: features made. */
int dml__fglobal_pattern_fill(int lyrid, int mode, const void *sel, const dml_fill_struc *fill, int *nsurface_p,
                              int *nlines_p, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (nsurface_p), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (nlines_p), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (fill), DML_FGLOBAL_STATUS_ARG);
    int atrid = lyrid, atr_num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_name2num(atrid, ".pattern_fill", DML_ATR_MASK_FEATURE, &atr_num));
    dml_fatr_struc mark;
    GEN_RAISE(dml__fatr_clear(&mark));
    dml_fatr_val val;
    std::memset(&val, 0, sizeof(val));
    val.atr_num = atr_num;
    val.u.i = 1;
    GEN_RAISE(dml__fatr_add_val(lyrid, &val, &mark, 0));
    dml_fill_struc copy = *fill;
    if (copy.type == 0 && copy.solid == 0)
        copy.solid = 1;
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    int last = -1;
    GEN_RAISE(dml__f_last_ind(lyrid, &last));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    int nsurface = 0, nlines = 0, status = E_OK;
    dml_f_struc f;
    while (dml_fglobal_walk_bounded(&w, last, &f, &status)) {
        if (F_TYPE(&f) != DML_F_TYPE_SURFACE) {
            dml__f_arr_free(&f, 1);
            continue;
        }
        nsurface++;
        int s_ind = F_IND(&f);
        dml_f_struc *pieces = nullptr;
        int num = 0;
        status = dml__f_surface_fill(lyrid, &f, &copy, &pieces, &num);
        dml__f_arr_free(&f, 1);
        if (status == E_OK && num > 40) {
            status = dml__fcb_lyr_close(lyrid);
            if (status == E_OK)
                status = dml__fdrc_check_online_close(lyrid, online);
        }
        bool stopped = false;
        if (status == E_OK)
            status = dml_fglobal_add_pieces(lyrid, s_ind, pieces, num, &mark, online, &stopped);
        if (status == E_OK && !stopped)
            nlines += num;
        if (pieces) {
            dml__f_arr_free(pieces, num);
            GEN_FREE(pieces);
        }
        GEN_RAISE(status);
        if (stopped)
            return E_OK;
        GEN_RAISE(dml__fcb_next_del_quick(lyrid));
        GEN_RAISE(dml__f_delete(lyrid, s_ind, 1, 2, online));
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    *nsurface_p = nsurface;
    *nlines_p = nlines;
    return E_OK;
}

/* The placement of a pad: its point, quarter turn or free angle, mirror,
 * and its negative polarity as the transform's polarity flag. */
static void dml_fglobal_pad_trans(const dml_f_struc *pad, mat_trans_struc *t)
{
    dml__trans_f_orient(pad, t);
    t->offset = {pad->f.pad.x, pad->f.pad.y};
    t->negative = F_POLARITY(pad);
}

/* dml__fglobal_pads_to_fill
 *     Each picked pad of a standard symbol replaced by the symbol's fill of
 *     round and square tools, placed as the pad (negative pads give
 *     negative pieces), the pieces carrying the pad's attributes. count: the
 *     pads replaced. */
int dml__fglobal_pads_to_fill(int lyrid, int mode, const void *sel, const dml_fill_setup *setup, int *count_p,
                              dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (setup), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(lyrid, &jobid));
    int last = -1;
    GEN_RAISE(dml__f_last_ind(lyrid, &last));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    int count = 0, status = E_OK;
    dml_f_struc f;
    while (dml_fglobal_walk_bounded(&w, last, &f, &status)) {
        dml_f_struc pad = f;
        int s_ind = F_IND(&f);
        dml__f_arr_free(&f, 1);
        if (F_TYPE(&pad) != DML_F_TYPE_PAD)
            continue;
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__fsym_get_name(name, 0, F_SYM_TYPE(&pad), pad.sym));
        sym_struc struc;
        std::memset(&struc, 0, sizeof(struc));
        if (dml__fsymlib_name_to_struc(name, 0, &struc) != E_OK)
            continue;
        dml_f_struc *tool_f = nullptr; /* the fill module's array */
        int num = 0;
        GEN_RAISE(dml__fsymlib_fill_sym(jobid, &struc, pad.sym, setup, &tool_f, &num));
        std::vector<dml_f_struc> pieces;
        mat_trans_struc t;
        dml_fglobal_pad_trans(&pad, &t);
        for (int i = 0; i < num && status == E_OK; i++) {
            dml_f_struc p = tool_f[i];
            p.ind = -1;
            F_SET_SELECT(&p, 0);
            F_SET_HAS_ATTR(&p, 0);
            status = dml__f_transform(&p, &t);
            pieces.push_back(p);
        }
        bool stopped = false;
        if (status == E_OK)
            status = dml_fglobal_add_pieces(lyrid, s_ind, pieces.data(), (int)pieces.size(), nullptr, online,
                                            &stopped);
        GEN_RAISE(status);
        if (stopped)
            return E_OK;
        GEN_RAISE(dml__f_delete(lyrid, s_ind, 1, 2, online));
        count++;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* ---- Replication ---- */

/* dml__fglobal_repeat
 *     The picked features copied into the same layer at every (i * dx,
 *     j * dy) of an nx by ny array but (0, 0); in mode 0 the features
 *     present before the call. count: the copies made. */
int dml__fglobal_repeat(int lyrid, int mode, const void *sel, int nx, int ny, int dx, int dy, int *count_p,
                        dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    ind_str list;
    dml__f_ind_str_init(&list);
    int c_mode = mode;
    const void *c_sel = sel;
    int status = E_OK;
    if (mode == DML_F_FIND_ALL) {
        int cnum = 0, ind = -1;
        while (status == E_OK && dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind))
            status = dml__f_ind_str_add(&list, ind);
        c_mode = DML_F_FIND_LIST;
        c_sel = &list;
    }
    int count = 0;
    bool stopped = false;
    for (int i = 0; i < nx && status == E_OK && !stopped; i++)
        for (int j = 0; j < ny && status == E_OK && !stopped; j++) {
            if (i == 0 && j == 0)
                continue;
            mat_trans_struc t;
            std::memset(&t, 0, sizeof(t));
            t.offset = {(int32_t)((int64_t)i * dx), (int32_t)((int64_t)j * dy)};
            int n = 0;
            dml_fglobal_copy_struc c = {lyrid, lyrid, c_mode, c_sel, &t, &n, online};
            status = dml__fglobal_copy(&c);
            count += n;
            stopped = status == E_OK && dml_fglobal_stop(online);
        }
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    if (!stopped && L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* dml__fglobal_move_to_sr_line
 *     The selected features of the source layer copied into the destination
 *     at every repeat of one line of a step-and-repeat table: columns 0 to
 *     nx-1, one more with xrep 1, column 0 left out with xrep -1; rows
 *     likewise with yrep. count: the features added. */
int dml__fglobal_move_to_sr_line(int s_lyrid, int d_lyrid, int mode, const dml_sr_struc *sr, int line, int *count_p,
                                 int xrep, int yrep, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (s_lyrid) && IS_LYR (d_lyrid) && L_PTR (sr), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(line, sr->num_s), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(LEGAL_SR_REP(xrep) && LEGAL_SR_REP(yrep), DML_FGLOBAL_STATUS_ARG);
    const dml_sr_line_struc &s = sr->s[line];
    int x_datum = 0, y_datum = 0;
    dml_data_arg args[] = {DML_ARG("x_datum", &x_datum), DML_ARG("y_datum", &y_datum)};
    GEN_RAISE(dml__data_get(ENT_PARENT(s_lyrid), args, 2));
    int count = 0;
    for (int i = xrep == -1 ? 1 : 0; i < s.nx + (xrep == 1 ? 1 : 0); i++)
        for (int j = yrep == -1 ? 1 : 0; j < s.ny + (yrep == 1 ? 1 : 0); j++) {
            mat_trans_struc t;
            std::memset(&t, 0, sizeof(t));
            t.origin = {x_datum, y_datum};
            t.offset = {(int32_t)(s.x + (int64_t)i * s.dx), (int32_t)(s.y + (int64_t)j * s.dy)};
            t.angle = s.orient;
            if (s.orient == -1) {
                t.rad_angle = s.angle;
                t.sin_angle = std::sin(s.angle);
                t.cos_angle = std::cos(s.angle);
            }
            t.mirror = (s.mirror != 0) != (s.flip != 0) ? 1 : 0;
            int n = 0;
            dml_fglobal_copy_struc c = {s_lyrid, d_lyrid, mode, nullptr, &t, &n, online};
            GEN_RAISE(dml__fglobal_copy(&c));
            count += n;
        }
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* dml__fglobal_move_to_sr
 *     The selected features of a layer of the edited step copied into the
 *     destination layer of the panel at every repeat of every table line
 *     that places the step. count: the features added; 46006 when no line
 *     places it, 46001 for bad codes or a mode other than the selection. */
int dml__fglobal_move_to_sr(int stpid, int s_lyrid, int panel_stpid, int xrep, int yrep, int find_mode,
                            int *count_p, int d_lyrid, dml_f_online_struc *online)
{
    GEN_ASSERT(LEGAL_SR_REP(xrep), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(LEGAL_SR_REP(yrep), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(find_mode == DML_F_FIND_SELECT, DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(IS_STP (stpid) && IS_STP (panel_stpid) && IS_LYR (s_lyrid) && IS_LYR (d_lyrid),
               DML_FGLOBAL_STATUS_ARG);
    dml_sr_struc sr = {nullptr, 0};
    GEN_RAISE(dml__stp_sr_unrotate(panel_stpid, &sr, 0));
    int count = 0, status = E_OK;
    bool any = false;
    for (int k = 0; k < sr.num_s && status == E_OK; k++) {
        if (sr.s[k].id != stpid)
            continue;
        any = true;
        int n = 0;
        status = dml__fglobal_move_to_sr_line(s_lyrid, d_lyrid, find_mode, &sr, k, &n, xrep, yrep, online);
        count += n;
    }
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(status);
    if (!any)
        return DML_FGLOBAL_STATUS_NO_SR;
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}
