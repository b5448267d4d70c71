/* dml_fglobal_ops.cpp
 *     Layer-wide feature operations that rewrite each picked feature in
 *     place or replace it by others: polarity, symbol, attributes, text,
 *     zero-length lines to pads, resizing and area scaling, chain offsets,
 *     breaking into basic features, arcs to lines, arc directions, and the
 *     read-only test whether a picked feature lies outside a box. */
#include "dml_fglobal_p.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>

int dml_fglobal_rewrite(int lyrid, int mode, const void *sel, int rel_mode, int *count_p,
                               dml_f_online_struc *online, const std::function<int(dml_f_struc *, int *)> &edit)
{
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    dml_f_struc f;
    int count = 0, status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        int what = 0;
        status = edit(&f, &what);
        if (status == E_OK && (what & FG_WRITE))
            status = dml__f_replace(lyrid, &f, 0, rel_mode, online);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        if (what & FG_COUNT)
            count++;
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* A count of nothing done (size 0, factor 1). */
static int dml_fglobal_nothing(int *count_p)
{
    if (L_PTR(count_p))
        *count_p = 0;
    return E_OK;
}

/* dml__fglobal_set_polarity
 *     Every picked feature gets the polarity (1 negative); count: features
 *     visited. */
int dml__fglobal_set_polarity(int lyrid, int mode, const void *sel, int negative, int *count_p,
                              dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    auto edit = [negative](dml_f_struc *f, int *what) {
        F_SET_POLARITY(f, negative ? DML_F_POL_NEG : DML_F_POL_POS);
        *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_set_attrs
 *     The value set given to every picked feature with the set mode; the
 *     online checks are closed first only when the set holds an attribute
 *     they depend on. count: features visited. */
int dml__fglobal_set_attrs(int lyrid, int mode, const void *sel, dml_fatr_struc *fatr, int set_mode, int *count_p,
                           dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr), DML_FGLOBAL_STATUS_ARG);
    int affected = 0;
    GEN_RAISE(dml__fatr_affected(lyrid, fatr, &affected));
    if (affected)
        GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    int count = 0, ind = -1, status = E_OK;
    while (dml_fglobal_walk_next_ind(&w, &ind, &status)) {
        GEN_RAISE(dml__fatr_set_f(lyrid, fatr, ind, set_mode, online));
        count++;
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* The attribute numbers of the listed names, or *all_p 1 when the list
 * names every definition of the job's table (then no name is looked up). */
static int dml_fglobal_attr_nums(int lyrid, const std::vector<std::string> &names, std::vector<int> *nums,
                                 int *all_p)
{
    int atrid = lyrid;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_ASSERT(atrid != NULL_DID, DML_FGLOBAL_STATUS_ARG);
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
    *all_p = 1;
    for (int i = 0; i < atr->num_elem && *all_p; i++) {
        bool named = false;
        for (const std::string &n : names)
            named = named || strcasecmp(n.c_str(), atr->elem[i].name) == 0;
        if (!named)
            *all_p = 0;
    }
    if (*all_p)
        return E_OK;
    for (const std::string &n : names) {
        int num = -1;
        GEN_RAISE(dml__atr_name2num(atrid, n.c_str(), DML_ATR_MASK_FEATURE, &num));
        nums->push_back(num);
    }
    return E_OK;
}

/* dml__fglobal_delete_attrs
 *     Removes the ";"-separated attributes from every picked feature, or
 *     every attribute when the list names each definition of the job's
 *     table. An unknown name fails before any feature is touched. count
 *     (required): features visited. */
int dml__fglobal_delete_attrs(int lyrid, int mode, const void *sel, const char *names, int *count_p,
                              dml_f_online_struc *online)
{
    int *num = count_p;
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (num), DML_FGLOBAL_STATUS_ARG);
    *count_p = 0;
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    if (!L_PTR(names) || !*names)
        return E_OK;
    std::vector<std::string> list;
    for (const char *p = names;;) {
        const char *e = std::strchr(p, ';');
        std::string n = e ? std::string(p, (size_t)(e - p)) : std::string(p);
        if (!n.empty())
            list.push_back(n);
        if (!e)
            break;
        p = e + 1;
    }
    std::vector<int> nums;
    int all = 0;
    GEN_RAISE(dml_fglobal_attr_nums(lyrid, list, &nums, &all));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    int count = 0, ind = -1, status = E_OK;
    while (dml_fglobal_walk_next_ind(&w, &ind, &status)) {
        if (all)
            GEN_RAISE(dml__fatr_delete_f(lyrid, -1, ind, online));
        for (size_t i = 0; !all && i < nums.size(); i++)
            GEN_RAISE(dml__fatr_delete_f(lyrid, nums[i], ind, online));
        count++;
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    *count_p = count;
    return E_OK;
}

/* dml__fglobal_lines_to_pads
 *     A line whose ends coincide becomes a pad at that point (its relations
 *     re-evaluated); count: lines converted. */
int dml__fglobal_lines_to_pads(int lyrid, int mode, const void *sel, int *count_p, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    auto edit = [](dml_f_struc *f, int *what) {
        if (F_TYPE(f) != DML_F_TYPE_LINE || F_LINE_XS(f) != F_LINE_XE(f) || F_LINE_YS(f) != F_LINE_YE(f))
            return E_OK;
        int32_t x = F_LINE_XS(f), y = F_LINE_YS(f);
        F_SET_TYPE(f, DML_F_TYPE_PAD);
        f->f.pad = {x, y};
        *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 0, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_set_symbol
 *     Every picked feature takes the symbol; a feature that cannot (a
 *     surface or text) ends the operation with its status. count: features
 *     changed. */
int dml__fglobal_set_symbol(int lyrid, int mode, const void *sel, int sym_type, int sym, int *count_p,
                            dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    auto edit = [=](dml_f_struc *f, int *what) {
        GEN_RAISE(dml__f_sym_change(f, 0, sym_type, sym));
        *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_replace_text
 *     Every picked text gets the string, sizes and width; count: texts
 *     changed. The text and the online record are required. */
int dml__fglobal_replace_text(int lyrid, int mode, const void *sel, const char *text, int xsize, int ysize,
                              double width, int *count_p, dml_f_online_struc *online)
{
    const char *replace_text = text;
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (replace_text), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (online), DML_FGLOBAL_STATUS_ARG);
    auto edit = [=](dml_f_struc *f, int *what) {
        if (F_TYPE(f) != DML_F_TYPE_TEXT)
            return E_OK;
        GEN_RAISE(dml__f_text_set(f, text, xsize, ysize, width));
        *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_resize
 *     Every picked feature grown (size > 0) or shrunk by size; option is the
 *     metric flag of the symbol rounding. A feature that refuses is left and
 *     not counted; size 0 does nothing and counts 0. */
int dml__fglobal_resize(int lyrid, int mode, const void *sel, int size, int *count_p, dml_f_online_struc *online,
                        int option)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (size == 0)
        return dml_fglobal_nothing(count_p);
    auto edit = [=](dml_f_struc *f, int *what) {
        if (dml__f_resize_by(f, size, nullptr, 1, option) == E_OK)
            *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_resize_special_pads
 *     A pad of a standard special symbol takes the symbol grown by size;
 *     count: pads changed. Size 0 does nothing. */
int dml__fglobal_resize_special_pads(int lyrid, int mode, const void *sel, int size, int *count_p,
                                     dml_f_online_struc *online, int option)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (size == 0)
        return dml_fglobal_nothing(count_p);
    auto edit = [=](dml_f_struc *f, int *what) {
        if (F_TYPE(f) != DML_F_TYPE_PAD || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
            return E_OK;
        int changed = 0;
        GEN_RAISE(dml__f_special_pad_resize(f, size, &changed, option));
        *what = changed ? FG_WRITE | FG_COUNT : 0;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_scale_area
 *     Every picked feature grown or shrunk so that its area changes by the
 *     factor; features that refuse are left and not counted; a factor within
 *     1e-6 of 1 does nothing. */
int dml__fglobal_scale_area(int lyrid, int mode, const void *sel, double factor, int *count_p,
                            dml_f_online_struc *online, int option)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (std::fabs(factor - 1.0) <= 1e-6)
        return dml_fglobal_nothing(count_p);
    auto edit = [=](dml_f_struc *f, int *what) {
        if (dml__f_scale_area(f, factor, option) == E_OK)
            *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_resize_polylines
 *     The picked features handed together to the chain offset with the
 *     size; count: features gathered. Size 0 does nothing. */
int dml__fglobal_resize_polylines(int lyrid, int mode, const void *sel, int size, int *count_p,
                                  dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (size == 0)
        return dml_fglobal_nothing(count_p);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    ind_str list;
    dml__f_ind_str_init(&list);
    int ind = -1, status = E_OK;
    while (status == E_OK && dml_fglobal_walk_next_ind(&w, &ind, &status))
        status = dml__f_ind_str_add(&list, ind);
    if (status == E_OK && list.num_ind > 0)
        status = dml__f_rpoly_offset(lyrid, &list, size, online);
    int count = list.num_ind;
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* ---- Operations that replace features by others ---- */

/* Frees an array of new features and their owned parts. */
static void dml_fglobal_arr_drop(dml_f_struc *arr, int num)
{
    if (!arr)
        return;
    dml__f_arr_free(arr, num);
    GEN_FREE(arr);
}

/* The text attributes of a text's orientation and mirror, as a value set. */
static int dml_fglobal_text_fatr(const dml_f_struc *f, dml_fatr_struc *fatr)
{
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    if (F_ORIENT(f) == DML_F_ORIENT_FREE) {
        t.angle = -1;
        t.rad_angle = f->angle;
        t.sin_angle = std::sin(f->angle);
        t.cos_angle = std::cos(f->angle);
    } else {
        t.angle = F_ORIENT(f) & 3;
    }
    t.mirror = F_MIRROR(f);
    GEN_RAISE(dml__fatr_trans_string(fatr, &t, 1));
    return E_OK;
}

/* One piece of a broken feature appended: the piece, the feature's
 * attributes, a text's string and its angle and mirror; the stop rule after
 * each step (*stop_p). */
static int dml_fglobal_piece_add(int lyrid, int s_ind, dml_f_struc *piece, const char *string,
                                 dml_fatr_struc *text_fatr, dml_f_online_struc *online, bool *stop_p)
{
    piece->ind = -1;
    F_SET_SELECT(piece, 0);
    F_SET_HAS_ATTR(piece, 0);
    int d_ind = -1;
    GEN_RAISE(dml__f_add(lyrid, piece, &d_ind, online));
    if ((*stop_p = dml_fglobal_stop(online)))
        return E_OK;
    GEN_RAISE(dml__fatr_copy_f_lyr(lyrid, s_ind, lyrid, d_ind, nullptr, 0, online));
    if ((*stop_p = dml_fglobal_stop(online)))
        return E_OK;
    if (string) {
        GEN_RAISE(dml__fatr_set_string(lyrid, d_ind, string));
        if ((*stop_p = dml_fglobal_stop(online)))
            return E_OK;
    }
    if (text_fatr) {
        GEN_RAISE(dml__fatr_set_f(lyrid, text_fatr, d_ind, 0, online));
        *stop_p = dml_fglobal_stop(online);
    }
    return E_OK;
}

/* One feature moved to the end of its layer with its attributes. */
static int dml_fglobal_move_to_end(int lyrid, const dml_f_struc *f, dml_f_online_struc *online, bool *stop_p)
{
    dml_f_struc dup;
    GEN_RAISE(dml__f_dup(f, &dup, __FILE__, __LINE__));
    dup.ind = -1;
    F_SET_SELECT(&dup, 0);
    F_SET_HAS_ATTR(&dup, 0);
    int d_ind = -1;
    int status = dml__f_add(lyrid, &dup, &d_ind, online);
    dml__f_arr_free(&dup, 1);
    GEN_RAISE(status);
    GEN_RAISE(dml__fatr_copy_f_lyr(lyrid, F_IND(f), lyrid, d_ind, nullptr, 0, online));
    GEN_RAISE(dml__f_delete(lyrid, F_IND(f), 1, 2, online));
    *stop_p = dml_fglobal_stop(online);
    return E_OK;
}

/* One text or special-symbol feature broken into pieces; the feature is
 * then deleted. */
static int dml_fglobal_break_one(int lyrid, const dml_f_struc *f, dml_f_online_struc *online, bool *stop_p)
{
    bool text = F_TYPE(f) == DML_F_TYPE_TEXT;
    dml_fatr_struc fatr;
    std::memset(&fatr, 0, sizeof(fatr));
    if (text)
        GEN_RAISE(dml_fglobal_text_fatr(f, &fatr));
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(f, 0, &arr, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK && !*stop_p; i++)
        status = dml_fglobal_piece_add(lyrid, F_IND(f), arr + i, text ? F_TEXT_STR(f) : nullptr,
                                       text ? &fatr : nullptr, online, stop_p);
    dml_fglobal_arr_drop(arr, num);
    GEN_RAISE(status);
    if (*stop_p)
        return E_OK;
    GEN_RAISE(dml__f_delete(lyrid, F_IND(f), 1, 2, online));
    return E_OK;
}

/* dml__fglobal_break
 *     Texts and special-symbol features broken into basic features (a
 *     text's pieces carry its string, angle and mirror); any other picked
 *     feature is moved to the end of the layer, uncounted. The walk ends at
 *     the first feature the operation appended. count: features broken. */
int dml__fglobal_break(int lyrid, int mode, const void *sel, int *count_p, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    int first_new = dml_table[lyrid].ptr.lyr->num_f;
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    dml_f_struc f;
    int count = 0, status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        if (F_IND(&f) >= first_new) {
            dml__f_arr_free(&f, 1);
            break;
        }
        bool stop = false;
        bool breaks = F_TYPE(&f) == DML_F_TYPE_TEXT ||
                      (F_TYPE(&f) != DML_F_TYPE_SURFACE && F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL);
        status = breaks ? dml_fglobal_break_one(lyrid, &f, online, &stop)
                        : dml_fglobal_move_to_end(lyrid, &f, online, &stop);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        if (stop)
            return E_OK;
        count += breaks ? 1 : 0;
        if (breaks && dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* One arc replaced by a chain of lines within the tolerance; the arc is
 * then deleted. */
static int dml_fglobal_arc_lines(int lyrid, const dml_f_struc *f, int tolerance, dml_f_online_struc *online,
                                 bool *stop_p)
{
    double dx = (double)f->f.arc.xs - f->f.arc.xc, dy = (double)f->f.arc.ys - f->f.arc.yc;
    double r = std::sqrt(dx * dx + dy * dy) + 0.5, step = 0;
    GEN_RAISE(mat__query_arc_angle(tolerance, 2 * r, &step));
    GEN_RAISE(dml__trans_set_arc_break(step, r));
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(dml__trans_arc_to_lines(f, &arr, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK && !*stop_p; i++) {
        dml_f_struc *piece = arr + i;
        piece->ind = -1;
        F_SET_SELECT(piece, 0);
        F_SET_HAS_ATTR(piece, 0);
        int d_ind = -1;
        status = dml__f_add(lyrid, piece, &d_ind, online);
        if (status != E_OK || (*stop_p = dml_fglobal_stop(online)))
            break;
        status = dml__fatr_copy_f_lyr(lyrid, F_IND(f), lyrid, d_ind, nullptr, 0, online);
        if (status == E_OK)
            *stop_p = dml_fglobal_stop(online);
    }
    dml_fglobal_arr_drop(arr, num);
    GEN_RAISE(status);
    if (*stop_p)
        return E_OK;
    GEN_RAISE(dml__f_delete(lyrid, F_IND(f), 1, 2, online));
    return E_OK;
}

/* dml__fglobal_arcs_to_lines
 *     Every picked arc becomes a chain of lines departing at most tolerance
 *     from it, with the arc's attributes; count: arcs replaced. */
int dml__fglobal_arcs_to_lines(int lyrid, int mode, const void *sel, int tolerance, int *count_p,
                               dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    int first_new = dml_table[lyrid].ptr.lyr->num_f;
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    dml_f_struc f;
    int count = 0, status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        bool stop = false, arc = F_TYPE(&f) == DML_F_TYPE_ARC && F_IND(&f) < first_new;
        if (arc)
            status = dml_fglobal_arc_lines(lyrid, &f, tolerance, online, &stop);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        if (stop)
            return E_OK;
        count += arc ? 1 : 0;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    return E_OK;
}

/* dml__fglobal_invert_arcs
 *     Every picked arc's direction inverted; count (required): arcs
 *     inverted. */
int dml__fglobal_invert_arcs(int lyrid, int mode, const void *sel, int *count_p, dml_f_online_struc *online)
{
    int *num = count_p;
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (num), DML_FGLOBAL_STATUS_ARG);
    auto edit = [](dml_f_struc *f, int *what) {
        if (F_TYPE(f) != DML_F_TYPE_ARC)
            return E_OK;
        F_SET_ARC_CW(f, !F_ARC_CW(f));
        *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* dml__fglobal_outside_box
 *     *out_p 1 when a picked feature does not lie within the box; the
 *     features are not visited when the layer's limits lie inside it. */
int dml__fglobal_outside_box(int lyrid, int mode, const void *sel, const mat_limits_struc *limits, int *out_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (limits) && L_PTR (out_p), DML_FGLOBAL_STATUS_ARG);
    *out_p = 0;
    mat_limits_struc l;
    GEN_RAISE(dml__f_lyr_limits(lyrid, &l));
    if (l.x_min >= limits->x_min && l.y_min >= limits->y_min && l.x_max <= limits->x_max &&
        l.y_max <= limits->y_max)
        return E_OK;
    f_filter box;
    GEN_RAISE(dml__f_filter_init(&box));
    int status = dml__f_filter_set_box(lyrid, limits, 3, &box);
    dml_fglobal_walk w;
    if (status == E_OK)
        status = dml_fglobal_walk_init(&w, lyrid, mode, sel);
    dml_f_struc f;
    while (status == E_OK && dml_fglobal_walk_next(&w, &f, &status)) {
        uint8_t found = 0;
        status = dml__f_filter_match(lyrid, &f, &box, 1, 0, &found);
        dml__f_arr_free(&f, 1);
        if (status == E_OK && !found) {
            *out_p = 1;
            break;
        }
    }
    dml__f_filter_free(&box);
    GEN_RAISE(status);
    return E_OK;
}
