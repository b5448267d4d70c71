/* edt_dim_cmd.cpp
 *     The dimension tool's recorded commands: the issuers that send the tool
 *     state as "dim_creext", "dim_add", "dim_change" and "dim_delete", and
 *     the workers that carry them out on the work layer's relation entity,
 *     each under one undo step that a failure rolls back. Also special pads
 *     turned onto the line they sit on, and the relation module's question. */
#include "edt.h"

#include "gui.h"

#include <cmath>
#include <cstring>

namespace
{

/* The destination of the last dimension edt__dim_create added. */
int p2p_line = -1;
/* The relation module's question may be asked (once between two arms). */
uint8_t dim_confirm_armed = 1;
edt_dim_question_rtn question_rtn = nullptr;

/* Option and field kinds of the command language's typed arguments. */
const int ARG_INT = EDT_ARG_INT;
const int ARG_REAL = EDT_ARG_REAL;
const int ARG_OPTION = EDT_ARG_OPTION;
const int ARG_TEXT = EDT_ARG_TEXT;
const int ARG_X = EDT_ARG_X;
const int ARG_Y = EDT_ARG_Y;
const int ARG_SIZE = 8; /* a world size in the editor's inch or mm */

/* Within this distance of a special pad's point a line or arc carries it. */
const int PAD_LINE_TOL = 10160;

edt_struc *in_use(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != NULL_DID ? edt : nullptr;
}

struct rec_guard {
    dml_f_struc f{};
    ~rec_guard() { dml__f_arr_free(&f, 1); }
};

int lyr_of_rel(int relid, int *lyrid_p)
{
    dml_data_arg arg = DML_ARG("parent", lyrid_p);
    GEN_RAISE(dml__data_get(relid, &arg, 1));
    return E_OK;
}

/* A yes/no question over the editor: the handed routine, else the modal
 * question over its window. */
int ask(int edt_num, const char *question, int *yes_p)
{
    *yes_p = 0;
    if (question_rtn) {
        GEN_RAISE(question_rtn(edt_num, question, yes_p));
        return E_OK;
    }
    edt_struc *edt = in_use(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    int ok = 0;
    GEN_RAISE(gui__util_question(edt->page, gen__nls_nlst(question), "Yes", "No", &ok));
    *yes_p = ok ? 1 : 0;
    return E_OK;
}

/* After a worker's success: the layer marked modified and redrawn. */
int refresh(int edt_num, int lyrid)
{
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    return E_OK;
}

/* Sets a command's fields through the viewer's command routines and runs it. */
template <typename... Args> int issue(int edt_num, const char *name, int num_args, Args... args)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args) && L_PTR(win->exec), EDT_DIM_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, name, num_args, args...));
    GEN_RAISE(win->exec(edt_num, name));
    return E_OK;
}

/* A side placed by an x offset runs upward, one placed by a y offset
 * rightward. */
void side_direct(dml_f_struc *f, int linetype)
{
    auto &l = f->f.line;
    const bool swap = linetype == EDT_DIM_LINE_VERT ? l.ye < l.ys : l.xe < l.xs;
    if (swap) {
        std::swap(l.xs, l.xe);
        std::swap(l.ys, l.ye);
    }
}

} // namespace

/* edt__dim_set_question_rtn
 *     The yes/no question the workers ask (null: the modal one). Returns 0. */
int edt__dim_set_question_rtn(edt_dim_question_rtn rtn)
{
    question_rtn = rtn;
    return E_OK;
}

int edt__dim_p2p_line(void)
{
    return p2p_line;
}

/* ---- issuers ---- */

int edt__dim_creext(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    const edt_dim_struc &d = edt->g.dim;
    GEN_RAISE(issue(edt_num, "dim_creext", 2, "src_x", ARG_X, d.src_x, "src_y", ARG_Y, d.src_y));
    return E_OK;
}

/* edt__dim_add
 *     Reads the popup and its symbol text, then issues "dim_add". A new
 *     element that needs a symbol and has none rings the bell: 148002. */
int edt__dim_add(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_RAISE(edt__dim_read_popup(edt_num));
    edt_dim_struc &d = edt->g.dim;
    if (d.page_num != -1) {
        char text[200] = "";
        GEN_RAISE(gui__page_get_text(d.page_num, "sym_name", text, (int)sizeof(text) - 1));
        /* as typing the name would: one that does not resolve keeps the symbol */
        edt__dim_sym_set(edt_num, text);
    }
    if (d.dst_ind < 0 && d.sym_type == -1 && d.dst_type != EDT_DIM_ELEM_POINT && d.dst_type != EDT_DIM_ELEM_EXT_LINE) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return EDT_DIM_STATUS_NO_SYM;
    }
    char symbol[200] = "";
    GEN_RAISE(edt__dim_sym_name(edt_num, symbol));
    GEN_RAISE(issue(edt_num, "dim_add", 38, "src_type", ARG_OPTION, d.src_type, "src_ind", ARG_INT, d.src_ind, "src_x",
                    ARG_X, 0, "src_y", ARG_Y, 0, "src_mode", ARG_OPTION, d.src_mode, "dst_type", ARG_OPTION, d.dst_type,
                    "dst_ind", ARG_INT, d.dst_ind, "dst_mode", ARG_OPTION, d.dst_mode, "symbol", ARG_TEXT, symbol,
                    "radius", ARG_SIZE, d.radius, "clockwise", ARG_OPTION, d.clockwise, "inner_arc", ARG_OPTION,
                    d.inner_arc, "dx", ARG_SIZE, d.dx, "dy", ARG_SIZE, d.dy, "angle", ARG_REAL, d.angle, "linetype",
                    ARG_OPTION, d.linetype, "dim_x", ARG_X, d.dim_x, "dim_y", ARG_Y, d.dim_y, "ang_x", ARG_X, d.ang_x,
                    "ang_y", ARG_Y, d.ang_y, "recttype", ARG_OPTION, d.recttype, "slottype", ARG_OPTION, d.slottype,
                    "a", ARG_SIZE, d.a, "b", ARG_SIZE, d.b, "c", ARG_SIZE, d.c, "d", ARG_SIZE, d.d, "dim_x2", ARG_X,
                    d.dim_x2, "dim_y2", ARG_Y, d.dim_y2, "dim_x3", ARG_X, d.dim_x3, "dim_y3", ARG_Y, d.dim_y3, "dim_x4",
                    ARG_X, d.dim_x4, "dim_y4", ARG_Y, d.dim_y4, "srcs", ARG_INT, d.srcs, "src2_type", ARG_OPTION,
                    d.src2_type, "src2_ind", ARG_INT, d.src2_ind, "src2_x", ARG_X, 0, "src2_y", ARG_Y, 0, "src2_mode",
                    ARG_OPTION, d.src2_mode));
    return E_OK;
}

int edt__dim_change(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_RAISE(edt__dim_read_popup(edt_num));
    const edt_dim_struc &d = edt->g.dim;
    GEN_RAISE(issue(edt_num, "dim_change", 8, "index", ARG_INT, d.dim_index, "dx", ARG_SIZE, d.dx, "dy", ARG_SIZE, d.dy,
                    "angle", ARG_REAL, d.angle, "dim_x", ARG_X, d.dim_x, "dim_y", ARG_Y, d.dim_y, "ang_x", ARG_X,
                    d.ang_x, "ang_y", ARG_Y, d.ang_y));
    return E_OK;
}

int edt__dim_delete(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_RAISE(issue(edt_num, "dim_delete", 1, "index", ARG_INT, edt->g.dim.dim_index));
    return E_OK;
}

/* ---- workers ---- */

/* edt__dim_creext_do
 *     A new extension point at (x, y) under one undo step; it becomes the
 *     tool's source when the popup names none. The layer is not marked
 *     modified. */
int edt__dim_creext_do(int edt_num, int x, int y, int *ind_p)
{
    edt_struc *edt = in_use(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(ind_p), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    rec_guard point;
    GEN_RAISE(edt__dim_get_relf(edt_num, relid, x, y, EDT_DIM_ELEM_POINT, -1, &point.f));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int status = edt__dim_undo_save(edt_num, relid, undo_id, 1, 0);
    int ind = -1;
    if (status == E_OK)
        status = dml__rel_add_ext(relid, &point.f, &ind);
    if (status != E_OK)
        return edt__dim_roll_back(edt_num, undo_id, status);
    *ind_p = ind;
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    edt_dim_struc &d = edt->g.dim;
    if (d.page_num == -1)
        return E_OK;
    char resp[200] = "";
    GEN_RAISE(gui__page_get_text(d.page_num, "src_text", resp, (int)sizeof(resp) - 1));
    char txt[20];
    if (!GEN_CHECK(std::strlen(resp) <= (sizeof(txt) - 1)))
        resp[sizeof(txt) - 1] = '\0';
    gen__str_cpy(txt, resp, (int)sizeof(txt));
    gen__str_trim(txt);
    if (txt[0] == '\0') {
        d.src_ind = ind;
        d.src_type = EDT_DIM_ELEM_POINT;
        GEN_RAISE(edt__dim_popup_refresh(edt_num, 1));
    }
    return E_OK;
}

int edt__dim_add_do(int edt_num, int src_type, int src_ind, int src_x, int src_y, int src_mode, int dst_type,
                    int dst_ind, int dst_mode, const char *symbol, int radius, int clockwise, int inner_arc, int dx,
                    int dy, double angle, int linetype, int dim_x, int dim_y, int ang_x, int ang_y, int recttype,
                    int slottype, int a, int b, int c, int d, int dim_x2, int dim_y2, int dim_x3, int dim_y3,
                    int dim_x4, int dim_y4, int srcs, int src2_type, int src2_ind, int src2_x, int src2_y,
                    int src2_mode)
{
    const edt_dim_add_struc args = {src_type, src_ind,   src_x,     src_y,     src_mode, dst_type, dst_ind, dst_mode,
                                    symbol,   radius,    clockwise, inner_arc, dx,       dy,       angle,   linetype,
                                    dim_x,    dim_y,     ang_x,     ang_y,     recttype, slottype, a,       b,
                                    c,        d,         dim_x2,    dim_y2,    dim_x3,   dim_y3,   dim_x4,  dim_y4,
                                    srcs,     src2_type, src2_ind,  src2_x,    src2_y,   src2_mode};
    GEN_RAISE(edt__dim_add_rec(edt_num, &args));
    return E_OK;
}

/* edt__dim_add_rec
 *     The add worker on the fields of "dim_add": one source, or two sources
 *     sharing the destination (the first call's new element is the second
 *     call's destination). */
int edt__dim_add_rec(int edt_num, const edt_dim_add_struc *args)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(L_PTR(args), EDT_DIM_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int status = edt__dim_undo_save(edt_num, relid, undo_id, 0, 0);
    int dst = args->dst_ind;
    if (status == E_OK && !args->srcs) {
        status = edt__dim_create(edt_num, relid, args, &ochk->online, undo_id, &dst);
    } else if (status == E_OK) {
        edt_dim_add_struc first = *args, second = *args;
        second.src_type = args->src2_type;
        second.src_ind = args->src2_ind;
        second.src_x = args->src2_x;
        second.src_y = args->src2_y;
        second.src_mode = args->src2_mode;
        second.dim_x = args->dim_x2;
        second.dim_y = args->dim_y2;
        const edt_dim_add_struc *order[2] = {&first, &second};
        if (args->a != 0 || args->b != 0) {
            second.dx = args->a;
            second.dy = args->b;
        } else {
            second.dx = second.dy = 0;
            order[0] = &second;
            order[1] = &first;
        }
        status = edt__dim_create(edt_num, relid, order[0], &ochk->online, undo_id, &dst);
        if (status == E_OK)
            status = edt__dim_create(edt_num, relid, order[1], &ochk->online, undo_id, &dst);
    }
    if (status != E_OK)
        return edt__dim_roll_back(edt_num, undo_id, status);
    GEN_RAISE(refresh(edt_num, lyrid));
    return E_OK;
}

/* edt__dim_create
 *     One source: a rectangle or slot of its own, or the destination element
 *     built from the source (new, or the existing one moved as the dimension
 *     places it) and dimensioned. A bare point as source is refused after
 *     the fact (148001), so that the caller rolls the step back. */
int edt__dim_create(int edt_num, int relid, const edt_dim_add_struc *args, dml_f_online_struc *check, int undo_id,
                    int *dst_ind_p)
{
    GEN_ASSERT(L_PTR(args) && L_PTR(dst_ind_p), EDT_DIM_STATUS_ARG);
    int sym_type = -1, sym = -1;
    if (L_PTR(args->symbol) && args->symbol[0])
        GEN_RAISE(edt__data_sym_find(edt_num, args->symbol, &sym_type, &sym));
    int dst_ind = *dst_ind_p;
    if (args->dst_type == EDT_DIM_ELEM_RECT) {
        GEN_RAISE(edt__dim_create_rect(edt_num, relid, args, check, undo_id));
    } else if (args->dst_type == EDT_DIM_ELEM_SLOT) {
        GEN_RAISE(edt__dim_create_slot(edt_num, relid, args, check, undo_id));
    } else {
        const edt_dim_src_struc src = {args->src_x, args->src_y, args->src_type, args->src_ind};
        rec_guard built;
        GEN_RAISE(edt__dim_build_dst(edt_num, relid, &src, args->src_mode, args->dst_type, dst_ind, args->dst_mode,
                                     sym_type, sym, args->radius, args->clockwise, args->inner_arc, args->dx, args->dy,
                                     args->angle, args->linetype, EDT_DIM_OPER_ADD, 0, nullptr, 0, args->a, args->b,
                                     &built.f));
        int changed = 0;
        if (dst_ind >= 0) {
            rec_guard stored;
            GEN_RAISE(edt__dim_lyr_relf(edt_num, relid, args->dst_type, dst_ind, &stored.f));
            int equal = 0;
            GEN_RAISE(dml__f_compare(&stored.f, &built.f, 0, &equal));
            changed = equal ? 0 : 1;
            F_IND(&built.f) = dst_ind;
        }
        const int sym_lyrid = sym_type == DML_F_SYM_SPECIAL ? sym : NULL_DID;
        GEN_RAISE(edt__dim_add_one(edt_num, relid, args->src_ind, args->src_mode, args->dst_type, &dst_ind,
                                   args->dst_mode, args->dx, args->dy, args->angle, args->linetype, args->dim_x,
                                   args->dim_y, args->ang_x, args->ang_y, changed, &built.f, sym_lyrid, check,
                                   undo_id));
    }
    *dst_ind_p = dst_ind;
    GEN_ASSERT(args->src_ind >= 0, EDT_DIM_STATUS_ARG);
    p2p_line = dst_ind;
    return E_OK;
}

/* edt__dim_add_one
 *     One dimension from src_ind to the destination: an existing one (after
 *     the contradiction check and, on a connection's corner, the question)
 *     moved by the relation or written as built; a new one made first (an
 *     extension feature, a plain element, or a special pad's copied symbol).
 *     *dst_ind_p receives a new destination's index. */
int edt__dim_add_one(int edt_num, int relid, int src_ind, int src_mode, int kind, int *dst_ind_p, int dst_mode, int dx,
                     int dy, double angle, int linetype, int dim_x, int dim_y, int ang_x, int ang_y, int changed,
                     dml_f_struc *dst, int sym_lyrid, dml_f_online_struc *check, int undo_id)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(L_PTR(dst_ind_p) && L_PTR(dst), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(lyr_of_rel(relid, &lyrid));
    rel_elem re;
    std::memset(&re, 0, sizeof re);
    re.number = -1;
    re.rel_type = DML_REL_TYPE_DIM;
    re.dim.dmode = DML_REL_DMODE_DXDY;
    re.dim.dx = dx;
    re.dim.dy = dy;
    re.dim.angle = angle;
    re.dim.linetype = linetype;
    re.dim.src.type = DML_REL_REF_FEAT;
    re.dim.src.index = src_ind;
    re.dim.src.mode = src_mode;
    re.dim.dst.type = DML_REL_REF_FEAT;
    re.dim.dst.index = *dst_ind_p;
    re.dim.dst.mode = dst_mode;
    re.grp.prm = edt->g.dim.grp_prm;
    re.grp.dim_x = dim_x;
    re.grp.dim_y = dim_y;
    re.grp.ang_x = ang_x;
    re.grp.ang_y = ang_y;
    int ok = 0, on_corner = 0, corner_num = -1;
    if (*dst_ind_p >= 0) {
        GEN_RAISE(dml__rel_dim_check_add(relid, &re, &ok, &on_corner, &corner_num));
        if (on_corner) {
            int yes = 0;
            GEN_RAISE(ask(edt_num, "Dimension contradict another dimension", &yes));
            if (!yes)
                return E_OK;
            GEN_RAISE(dml__rel_delete(relid, corner_num));
        }
        int num = -1;
        GEN_RAISE(dml__rel_add(relid, lyrid, &re, 0, &num));
        re.number = num;
        F_IND(dst) = *dst_ind_p;
        if (changed) {
            GEN_RAISE(dml__rel_dim_move_dst(relid, &re, num, dst, 1, check, undo_id, edt_num));
        } else {
            GEN_RAISE(edt__dim_undo_save(edt_num, relid, undo_id, 3, *dst_ind_p));
            GEN_RAISE(dml__f_replace(lyrid, dst, 0, 2, check));
        }
        return E_OK;
    }
    int ind = -1;
    switch (kind) {
    case EDT_DIM_ELEM_POINT:
    case EDT_DIM_ELEM_EXT_LINE:
        GEN_RAISE(edt__dim_undo_save(edt_num, relid, undo_id, 1, 0));
        GEN_RAISE(dml__rel_add_ext(relid, dst, &ind));
        break;
    case EDT_DIM_ELEM_LINE:
    case EDT_DIM_ELEM_CIRCLE:
    case EDT_DIM_ELEM_PAD:
        GEN_RAISE(edt__dim_undo_save(edt_num, relid, undo_id, 1, 0));
        if (kind == EDT_DIM_ELEM_PAD && F_SYM_TYPE(dst) == DML_F_SYM_SPECIAL) {
            /* the symbol's features copied in at the pad's place */
            mat_trans_struc trans;
            std::memset(&trans, 0, sizeof trans);
            trans.offset.x = dst->f.pad.x;
            trans.offset.y = dst->f.pad.y;
            trans.cos_angle = 1.0;
            const dml_fglobal_copy_struc copy = {sym_lyrid, lyrid, 0, nullptr, &trans, nullptr, check};
            GEN_RAISE(dml__fglobal_copy(&copy));
            GEN_RAISE(dml__rel_fcopy_anchor(&ind));
            if (ind < 0) {
                GEN_TRACE();
                return EDT_DIM_STATUS_NO_ANCHOR;
            }
            GEN_RAISE(
                edt__dim_pad_place(edt_num, relid, dst->f.pad.x, dst->f.pad.y, 0, dst, sym_lyrid, undo_id, check));
        } else {
            GEN_RAISE(dml__f_add(lyrid, dst, &ind, check));
        }
        break;
    default:
        return E_OK;
    }
    *dst_ind_p = ind;
    re.dim.dst.index = ind;
    GEN_RAISE(dml__rel_dim_check_add(relid, &re, &ok, &on_corner, &corner_num));
    if (on_corner)
        GEN_RAISE(dml__rel_delete(relid, corner_num));
    GEN_RAISE(dml__rel_add(relid, lyrid, &re, 0, nullptr));
    return E_OK;
}

/* edt__dim_create_rect
 *     Four sides as new lines, each dimensioned from the source or from the
 *     side it is measured from, then joined at the corners. */
int edt__dim_create_rect(int edt_num, int relid, const edt_dim_add_struc *args, dml_f_online_struc *check, int undo_id)
{
    GEN_ASSERT(L_PTR(args), EDT_DIM_STATUS_ARG);
    if (args->recttype != 0 && args->recttype != 1)
        return E_OK;
    int sym_type = -1, sym = -1;
    if (L_PTR(args->symbol) && args->symbol[0])
        GEN_RAISE(edt__data_sym_find(edt_num, args->symbol, &sym_type, &sym));
    const edt_dim_src_struc src = {args->src_x, args->src_y, args->src_type, args->src_ind};
    dml_f_struc sides[4];
    std::memset(sides, 0, sizeof sides);
    struct side_free {
        dml_f_struc *s;
        ~side_free() { dml__f_arr_free(s, 4); }
    } guard{sides};
    GEN_RAISE(edt__dim_rect_sides(edt_num, relid, &src, sym_type, sym, args->recttype, args->a, args->b, args->c,
                                  args->d, sides));
    /* per side: measured from (-1 the source, else a side), offset, line type */
    struct side_def {
        int from, dx, dy, linetype;
    };
    const int a = args->a, b = args->b, c = args->c, d = args->d;
    const side_def t0[4] = {{-1, 0, -a, EDT_DIM_LINE_HORZ},
                            {-1, -b, 0, EDT_DIM_LINE_VERT},
                            {1, c, 0, EDT_DIM_LINE_VERT},
                            {0, 0, d, EDT_DIM_LINE_HORZ}};
    const side_def t1[4] = {{-1, -a, 0, EDT_DIM_LINE_VERT},
                            {-1, 0, b, EDT_DIM_LINE_HORZ},
                            {-1, c, 0, EDT_DIM_LINE_VERT},
                            {-1, 0, -d, EDT_DIM_LINE_HORZ}};
    const side_def *t = args->recttype == 0 ? t0 : t1;
    const int text[4][2] = {{args->dim_x, args->dim_y},
                            {args->dim_x2, args->dim_y2},
                            {args->dim_x3, args->dim_y3},
                            {args->dim_x4, args->dim_y4}};
    int ind[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; i++) {
        side_direct(&sides[i], t[i].linetype);
        const int from = t[i].from < 0 ? args->src_ind : ind[t[i].from];
        GEN_RAISE(edt__dim_add_one(edt_num, relid, from, DML_REL_MODE_ALL, EDT_DIM_ELEM_LINE, &ind[i], DML_REL_MODE_ALL,
                                   t[i].dx, t[i].dy, 0, t[i].linetype, text[i][0], text[i][1], args->ang_x, args->ang_y,
                                   0, &sides[i], NULL_DID, check, undo_id));
    }
    /* the upright side with the smaller start x is the left, the flat side
     * with the greater start y the top */
    int up[2], flat[2], nu = 0, nf = 0;
    for (int i = 0; i < 4; i++) {
        if (t[i].linetype == EDT_DIM_LINE_VERT && nu < 2)
            up[nu++] = i;
        else if (nf < 2)
            flat[nf++] = i;
    }
    GEN_ASSERT(nu == 2 && nf == 2, EDT_DIM_STATUS_ARG);
    const bool first_left = sides[up[0]].f.line.xs < sides[up[1]].f.line.xs;
    const int left = ind[first_left ? up[0] : up[1]], right = ind[first_left ? up[1] : up[0]];
    const bool first_top = sides[flat[0]].f.line.ys > sides[flat[1]].f.line.ys;
    const int top = ind[first_top ? flat[0] : flat[1]], bottom = ind[first_top ? flat[1] : flat[0]];
    const int PS = DML_REL_MODE_PS, PE = DML_REL_MODE_PE;
    GEN_RAISE(dml__rel_connect(relid, left, top, PE, PS, 1, check));
    GEN_RAISE(dml__rel_connect(relid, top, right, PE, PE, 1, check));
    GEN_RAISE(dml__rel_connect(relid, right, bottom, PS, PE, 1, check));
    GEN_RAISE(dml__rel_connect(relid, bottom, left, PS, PS, 1, check));
    return E_OK;
}

/* edt__dim_create_slot
 *     The elements of a slot dimensioned from the source (or from each
 *     other) and joined, by slottype. */
int edt__dim_create_slot(int edt_num, int relid, const edt_dim_add_struc *args, dml_f_online_struc *check, int undo_id)
{
    GEN_ASSERT(L_PTR(args), EDT_DIM_STATUS_ARG);
    const int st = args->slottype;
    if (st < 0 || st > 4)
        return E_OK;
    int sym_type = -1, sym = -1;
    if (L_PTR(args->symbol) && args->symbol[0])
        GEN_RAISE(edt__data_sym_find(edt_num, args->symbol, &sym_type, &sym));
    const edt_dim_src_struc src = {args->src_x, args->src_y, args->src_type, args->src_ind};
    dml_f_struc el[8];
    std::memset(el, 0, sizeof el);
    struct el_free {
        dml_f_struc *s;
        ~el_free() { dml__f_arr_free(s, 8); }
    } guard{el};
    GEN_RAISE(edt__dim_slot_elems(edt_num, relid, &src, sym_type, sym, args->clockwise, args->angle, st, args->a,
                                  args->b, args->c, args->d, el, el + 4));
    const int a = args->a, b = args->b;
    const int H = EDT_DIM_LINE_HORZ, V = EDT_DIM_LINE_VERT;
    const int L = EDT_DIM_ELEM_LINE, C = EDT_DIM_ELEM_CIRCLE, P = EDT_DIM_ELEM_POINT;
    const int text[4][2] = {{args->dim_x, args->dim_y},
                            {args->dim_x2, args->dim_y2},
                            {args->dim_x3, args->dim_y3},
                            {args->dim_x4, args->dim_y4}};
    int ind[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    /* one new element (slot el[e]) dimensioned from a source index */
    auto add = [&](int e, int from, int kind, int dst_mode, int dx, int dy, int linetype, int t) {
        return edt__dim_add_one(edt_num, relid, from, DML_REL_MODE_ALL, kind, &ind[e], dst_mode, dx, dy, 0, linetype,
                                text[t][0], text[t][1], args->ang_x, args->ang_y, 0, &el[e], NULL_DID, check, undo_id);
    };
    const int s = args->src_ind;
    const int PS = DML_REL_MODE_PS, PE = DML_REL_MODE_PE, ALL = DML_REL_MODE_ALL;
    struct joint {
        int e1, m1, e2, m2;
    };
    const joint *joints = nullptr;
    const joint j0[4] = {{0, PE, 3, PE}, {0, PS, 2, PS}, {1, PE, 2, PE}, {1, PS, 3, PS}};
    const joint j2[4] = {{0, PS, 3, PE}, {0, PE, 2, PS}, {1, PS, 2, PE}, {1, PE, 3, PS}};
    const joint j4[4] = {{0, PE, 3, PE}, {0, PS, 2, PS}, {1, PS, 2, PE}, {1, PE, 3, PS}};
    switch (st) {
    case 0:
        GEN_RAISE(add(0, s, L, ALL, 0, a, H, 0));
        GEN_RAISE(add(1, s, L, ALL, 0, -a, H, 1));
        GEN_RAISE(add(2, s, C, ALL, b, 0, H, 2));
        GEN_RAISE(add(3, s, C, ALL, -b, 0, H, 3));
        joints = j0;
        break;
    case 2:
        GEN_RAISE(add(0, s, L, ALL, -a, 0, V, 0));
        GEN_RAISE(add(1, s, L, ALL, a, 0, V, 1));
        GEN_RAISE(add(2, s, C, ALL, 0, b, H, 2));
        GEN_RAISE(add(3, s, C, ALL, 0, -b, H, 3));
        joints = j2;
        break;
    case 4:
        /* the centre point C (el[4]) first, then the pieces about it */
        GEN_RAISE(add(4, s, P, ALL, args->c, args->d, H, 0));
        GEN_RAISE(add(0, ind[4], L, ALL, 0, a / 2, H, 0));
        GEN_RAISE(add(1, ind[0], L, ALL, 0, -a, H, 1));
        GEN_RAISE(add(2, ind[4], C, ALL, b / 2, 0, H, 2));
        GEN_RAISE(add(3, ind[2], C, ALL, -b, 0, H, 3));
        joints = j4;
        break;
    default: {
        /* 1 and 3: four corner points, then two sides and two half arcs,
         * each end tied to its point */
        const bool h = st == 1;
        const int corner[4][2] = {{b, a}, {b, -a}, {-b, -a}, {-b, a}};
        const int corner3[4][2] = {{-a, b}, {a, b}, {a, -b}, {-a, -b}};
        for (int i = 0; i < 4; i++) {
            const int *o = h ? corner[i] : corner3[i];
            GEN_RAISE(add(i, s, P, ALL, o[0], o[1], H, i));
        }
        struct piece {
            int e, kind, p_start, p_end, linetype;
        };
        const piece pieces[4] = {{4, L, 0, 3, h ? H : V}, {5, L, 1, 2, h ? H : V}, {6, C, 0, 1, H}, {7, C, 2, 3, H}};
        for (const piece &p : pieces) {
            GEN_RAISE(add(p.e, ind[p.p_start], p.kind, PS, 0, 0, p.linetype, 3));
            GEN_RAISE(add(p.e, ind[p.p_end], p.kind, PE, 0, 0, p.linetype, 3));
        }
        return E_OK;
    }
    }
    for (int i = 0; i < 4; i++)
        GEN_RAISE(dml__rel_connect(relid, ind[joints[i].e1], ind[joints[i].e2], joints[i].m1, joints[i].m2, 1, check));
    return E_OK;
}

/* ---- special pads ---- */

/* edt__dim_pad_place
 *     Turns a special pad's copy (or, with turn_only, the record *pad) by the
 *     direction of the line or arc nearest (x, y) and, for a copy, cuts the
 *     line between its break points. */
int edt__dim_pad_place(int edt_num, int relid, int x, int y, int turn_only, dml_f_struc *pad, int sym_lyrid,
                       int undo_id, void *check)
{
    int symid = NULL_DID;
    dml_data_arg parent = DML_ARG("parent", &symid);
    GEN_RAISE(dml__data_get(sym_lyrid, &parent, 1));
    /* a job without the attribute's definition has no symbol carrying it */
    int break_away = 0;
    const int found = dml__fatr_get_break_away(symid, &break_away);
    if (found != E_OK && found != DML_ATR_STATUS_NOATR)
        GEN_RAISE(found);
    if (found != E_OK || !break_away)
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(lyr_of_rel(relid, &lyrid));
    /* the nearest line or arc, walking every feature within the tolerance */
    int best = -1, best_dist = 0, start = 0;
    for (;;) {
        int ind = -1, sx = 0, sy = 0, dist = 0;
        GEN_RAISE(dml__fsnap_nearest(x, y, lyrid, nullptr, DML_FSNAP_SKELETON, -1, PAD_LINE_TOL, nullptr, 1, start, -1,
                                     &ind, &sx, &sy, &dist));
        if (ind < 0)
            break;
        rec_guard f;
        GEN_RAISE(dml__f_get(lyrid, ind, &f.f, __FILE__, __LINE__));
        const int type = F_TYPE(&f.f);
        if ((type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC) && (best < 0 || dist < best_dist))
            best = ind, best_dist = dist;
        start = ind + 1;
    }
    if (best < 0)
        return E_OK;
    rec_guard line;
    GEN_RAISE(dml__f_get(lyrid, best, &line.f, __FILE__, __LINE__));
    double vx = 0, vy = 0;
    if (F_TYPE(&line.f) == DML_F_TYPE_LINE) {
        vx = (double)line.f.f.line.xe - line.f.f.line.xs;
        vy = (double)line.f.f.line.ye - line.f.f.line.ys;
    } else {
        vx = (double)line.f.f.arc.xc - x;
        vy = (double)y - line.f.f.arc.yc;
    }
    double ang = 360;
    if (std::fabs(vx) > 1e-6 || std::fabs(vy) > 1e-6) {
        const double l = std::atan2(vy, vx) * 180.0 / M_PI;
        ang = l >= 0 ? 360 - l : -l;
    }
    if (edt__dim_flip_get()) {
        ang -= 180;
        if (ang < 0)
            ang += 360;
    }
    if (turn_only) {
        // clang-format off
        GEN_ASSERT(L_PTR(pad), EDT_DIM_STATUS_ARG);
        // clang-format on
        GEN_RAISE(dml__f_rotate(pad, x, y, ang));
        return E_OK;
    }
    ind_str inds = {nullptr, 0, 0};
    GEN_RAISE(dml__rel_fcopy_new_inds(&inds));
    dml_f_online_struc *online = (dml_f_online_struc *)check;
    const dml_f_change_struc change = {0, 1, x, y, ang, 1.0, 1.0};
    int status = dml__fglobal_change(lyrid, 2, &inds, &change, nullptr, online);
    if (status == E_OK)
        status = edt__dim_pad_connect(edt_num, relid, best, &inds, undo_id, online);
    dml__f_ind_str_free(&inds);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__dim_pad_connect
 *     Cuts the line or arc line_ind between the first two break points of
 *     the listed features and joins each piece to its nearer break point. */
int edt__dim_pad_connect(int edt_num, int relid, int line_ind, const ind_str *inds, int undo_id,
                         dml_f_online_struc *check)
{
    GEN_ASSERT(L_PTR(inds), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(lyr_of_rel(relid, &lyrid));
    int brk[3], num_brk = 0;
    for (int i = 0; i < inds->num_ind && num_brk < 3; i++) {
        rec_guard f;
        GEN_RAISE(dml__f_get(lyrid, inds->ind[i], &f.f, __FILE__, __LINE__));
        if (F_TYPE(&f.f) != DML_F_TYPE_PAD)
            continue;
        int ext = 0, brk_point = 0;
        GEN_RAISE(dml__rel_f_ext_num(lyrid, inds->ind[i], &ext));
        GEN_RAISE(dml__fatr_get_brk_point(lyrid, inds->ind[i], &brk_point));
        if (ext != DML_ATR_EXTENDED_NONE && brk_point)
            brk[num_brk++] = inds->ind[i];
    }
    if (num_brk < 2)
        return E_OK;
    rec_guard p1, p2;
    GEN_RAISE(dml__f_get(lyrid, brk[0], &p1.f, __FILE__, __LINE__));
    GEN_RAISE(dml__f_get(lyrid, brk[1], &p2.f, __FILE__, __LINE__));
    const double x1 = p1.f.f.pad.x, y1 = p1.f.f.pad.y, x2 = p2.f.f.pad.x, y2 = p2.f.f.pad.y;
    const int mx = (int)std::lround((x1 + x2) / 2), my = (int)std::lround((y1 + y2) / 2);
    const int half = (int)std::lround(std::hypot(x2 - x1, y2 - y1) / 2);
    int second = -1;
    {
        /* the check context is the online part of the editor's check record */
        rec_guard line;
        GEN_RAISE(dml__f_get(lyrid, line_ind, &line.f, __FILE__, __LINE__));
        edt_ochk_struc *ochk = reinterpret_cast<edt_ochk_struc *>(check);
        GEN_RAISE(edt__fsingle_break(edt_num, lyrid, &line.f, undo_id, mx, my, half, ochk, &second));
    }
    if (second < 0)
        return E_OK;
    rec_guard first;
    GEN_RAISE(dml__f_get(lyrid, line_ind, &first.f, __FILE__, __LINE__));
    int sx = 0, sy = 0, sx2 = 0, sy2 = 0, single = 0;
    GEN_RAISE(edt__dim_ref_point(edt_num, &first.f, DML_REL_MODE_PS, &sx, &sy, &sx2, &sy2, &single));
    bool first_nearer = true;
    if (F_TYPE(&first.f) == DML_F_TYPE_LINE) {
        first_nearer = std::hypot(x1 - sx, y1 - sy) <= std::hypot(x2 - sx, y2 - sy);
    } else {
        double sw1 = 0, sw2 = 0;
        GEN_RAISE(dml__int_arc_sweeps(&first.f, (int)x1, (int)y1, (int)x2, (int)y2, &sw1, &sw2));
        first_nearer = sw1 <= sw2;
    }
    const int nearer = first_nearer ? brk[0] : brk[1], other = first_nearer ? brk[1] : brk[0];
    const int PS = DML_REL_MODE_PS, PE = DML_REL_MODE_PE;
    if (F_TYPE(&first.f) == DML_F_TYPE_LINE) {
        GEN_RAISE(dml__rel_connect(relid, line_ind, nearer, PE, PS, 1, check));
        GEN_RAISE(dml__rel_connect(relid, second, other, PS, PS, 1, check));
    } else {
        GEN_RAISE(dml__rel_connect(relid, nearer, line_ind, PS, PE, 1, check));
        GEN_RAISE(dml__rel_connect(relid, other, second, PS, PS, 1, check));
    }
    return E_OK;
}

/* ---- change and delete ---- */

/* edt__dim_change_do
 *     New values of a dimension under one undo step; its drawing parameters
 *     become the editor's current ones; dependants move. */
int edt__dim_change_do(int edt_num, int index, int dx, int dy, double angle, int dim_x, int dim_y, int ang_x, int ang_y)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int status = edt__dim_undo_save(edt_num, relid, undo_id, 0, 0);
    rel_elem re;
    std::memset(&re, 0, sizeof re);
    if (status == E_OK)
        status = dml__rel_get_elem(relid, index, &re);
    if (status == E_OK) {
        re.dim.dx = dx;
        re.dim.dy = dy;
        re.dim.angle = angle;
        re.grp.dim_x = dim_x;
        re.grp.dim_y = dim_y;
        re.grp.ang_x = ang_x;
        re.grp.ang_y = ang_y;
        re.grp.prm = edt->g.dim.grp_prm;
        status = dml__rel_dim_change(relid, index, &re, &ochk->online, undo_id, edt_num);
    }
    if (status != E_OK)
        return edt__dim_roll_back(edt_num, undo_id, status);
    GEN_RAISE(refresh(edt_num, lyrid));
    return E_OK;
}

/* edt__dim_delete_do
 *     Marks a relation deleted under one undo step; it stays in the array
 *     and its features are not touched. */
int edt__dim_delete_do(int edt_num, int index)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int status = edt__dim_undo_save(edt_num, relid, undo_id, 0, 0);
    if (status == E_OK)
        status = dml__rel_delete(relid, index);
    if (status != E_OK)
        return edt__dim_roll_back(edt_num, undo_id, status);
    GEN_RAISE(refresh(edt_num, lyrid));
    return E_OK;
}

/* ---- confirmation ---- */

/* edt__dim_confirm
 *     Asks msg over the editor that shows the relation entity's step, once
 *     between two arms, unless its messages are off; *answer_p is left as
 *     the caller set it when nothing is asked. */
int edt__dim_confirm(const char *msg, int relid, int *answer_p)
{
    GEN_ASSERT(L_PTR(msg) && L_PTR(answer_p), EDT_DIM_STATUS_ARG);
    if (!dim_confirm_armed)
        return E_OK;
    /* the full system's main screen is never active in the viewer */
    int active = 0;
    GEN_RAISE(scr__main_is_active(&active));
    if (active)
        return E_OK;
    int lyrid = NULL_DID, stpid = NULL_DID;
    GEN_RAISE(lyr_of_rel(relid, &lyrid));
    dml_data_arg parent = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(lyrid, &parent, 1));
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(stpid, &edt_num));
    edt_struc *edt = edt_num < 0 ? nullptr : in_use(edt_num);
    if (!edt || edt->g.dim.display_msg != 0)
        return E_OK;
    GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
    int yes = 0;
    GEN_RAISE(ask(edt_num, msg, &yes));
    *answer_p = yes;
    dim_confirm_armed = 0;
    return E_OK;
}

int edt__dim_arm_confirm(void)
{
    dim_confirm_armed = 1;
    return E_OK;
}

/* edt__dim_roll_back
 *     A worker's failure after its step was opened: the step is rolled back
 *     and the failure passed up (traced). */
int edt__dim_roll_back(int edt_num, int undo_id, int status)
{
    int done = 0;
    dml__data_undo(edt_num, undo_id, nullptr, &done);
    GEN_TRACE();
    return status;
}
