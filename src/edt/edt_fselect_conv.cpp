/* edt_fselect_conv.cpp
 *     Operations that change what the selected features are: break into
 *     basic features, change the symbol, lines to pads and back, pads to
 *     their fill strokes, surfaces to pads of "construct" symbols, text
 *     replacement, pads to slots, arcs to lines and even spacing of tracks;
 *     with the callbacks of the Change Feature Symbols, Change Text and
 *     Space Evenly popups. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"
#include "gui_util.h"
#include "gdm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

/* The Space Evenly check's highlighted feature per editor (-1 none). */
int space_hl[EDT_MAX_EDITORS];
/* The Change Text popup's line-width factor per editor. */
double width_factor[EDT_MAX_EDITORS];

int set_field(int edt_num, const char *comm, const char *field, const char *text)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, text));
    return E_OK;
}

/* Writes a command field and refreshes the popup's element of that name. */
int set_popup_field(int edt_num, int pd, const char *comm, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, comm, field, text));
    int screen = -1;
    GEN_RAISE(gui__screen_of_page(pd, &screen));
    if (screen >= 0)
        GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

} // namespace

int edt__fselect_conv_init(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    space_hl[edt_num] = -1;
    width_factor[edt_num] = 0;
    return E_OK;
}

double edt__fselect_txt_width_factor(int edt_num)
{
    return edt_num >= 0 && edt_num < EDT_MAX_EDITORS ? width_factor[edt_num] : 0;
}

int edt__fselect_space_evenly_hl(int edt_num)
{
    return edt_num >= 0 && edt_num < EDT_MAX_EDITORS ? space_hl[edt_num] : -1;
}

/* ---- per-layer workers ---- */

/* edt__fselect_break
 *     Operation 4: texts and special-symbol features into basic features. */
EDT_FSELECT_WORKER(edt__fselect_break)
{
    (void)fs;
    (void)modified_p;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(dml__fglobal_break(lyrid, find_mode, nullptr, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_change_sym
 *     Operation 6: lines, pads and arcs take the record's symbol. */
EDT_FSELECT_WORKER(edt__fselect_change_sym)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    /* the data model refuses a symbol for a surface or text: they keep
     * theirs, so only the lines, pads and arcs are handed over */
    std::vector<int> inds;
    int cnum = 0;
    dml_f_struc f{};
    while (dml__f_next(lyrid, find_mode, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        const int type = F_TYPE(&f);
        if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC)
            inds.push_back(F_IND(&f));
        dml__f_arr_free(&f, 1);
        f = dml_f_struc{};
    }
    if (inds.empty())
        return E_OK;
    ind_str list{inds.data(), (int)inds.size(), (int)inds.size()};
    GEN_RAISE(dml__fglobal_set_symbol(lyrid, DML_F_FIND_LIST, &list, fs->u.change_sym.sym_type,
                                      fs->u.change_sym.sym, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_line2pad
 *     Operation 8: zero-length lines become pads. */
EDT_FSELECT_WORKER(edt__fselect_line2pad)
{
    (void)fs;
    (void)modified_p;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    GEN_RAISE(dml__fglobal_lines_to_pads(lyrid, find_mode, nullptr, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_pad2line
 *     Operation 9: pads become zero-length lines; pads of special symbols
 *     stay, and the layer that had any shows one message box. */
EDT_FSELECT_WORKER(edt__fselect_pad2line)
{
    (void)fs;
    (void)modified_p;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    const int status =
        dml__fglobal_pads_to_lines(lyrid, find_mode, nullptr, edt->units, num_changed_p, online_of(ochk));
    if (status == DML_FGLOBAL_STATUS_SPECIAL) {
        if (edt->page >= 0)
            GEN_RAISE(gui__page_message_box(
                edt->page, gen__nls_nlst(GEN_NLS_KEY("Special symbol pads can not be converted to lines"))));
        return E_OK;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_pads_fill
 *     Operation 23: standard-symbol pads replaced by the strokes that fill
 *     them. */
EDT_FSELECT_WORKER(edt__fselect_pads_fill)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(dml__fglobal_pads_to_fill(lyrid, find_mode, nullptr, &fs->u.pads_fill, num_changed_p,
                                        online_of(ochk)));
    return E_OK;
}

namespace {

/* One surface of the work layer turned into a pad of a construct symbol:
 * the copy goes to the target layer, the pad takes its place. */
int cont2pad_one(int edt_num, int lyrid, int target, int f_ind, const fselect *fs,
                 dml_fsymlib_constructs_struc *constructs, int jobid, int restriction, edt_ochk_struc *ochk,
                 int *done_p)
{
    (void)edt_num;
    *done_p = 0;
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    if (F_TYPE(&f) != DML_F_TYPE_SURFACE) {
        dml__f_arr_free(&f, 1);
        return E_OK;
    }
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    int status = dml__f_limits(&f, &box);
    const int w = box.x_max - box.x_min, h = box.y_max - box.y_min;
    const int small = std::min(w, h), large = std::max(w, h);
    if (status != E_OK || small < fs->u.cont2pad.min_size || large > fs->u.cont2pad.max_size) {
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        return E_OK;
    }
    dml_fsymlib_shape_rec shape{};
    shape.shape.type = MAT_SHAPE_CONT;
    shape.shape.s.cont = F_SURFACE_CONT(&f);
    shape.negative = F_POLARITY(&f) == DML_F_POL_NEG;
    int sym_type = 0, sym = -1, angle = 0, x = 0, y = 0;
    status = dml__fsymlib_shapes_to_sym(jobid, "construct", &shape, 1, fs->u.cont2pad.match_tol, constructs,
                                        restriction, &sym_type, &sym, &angle, &x, &y);
    if (status != E_OK || sym < 0) {
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        return E_OK;
    }
    int new_ind = -1;
    status = dml__f_add(target, &f, &new_ind, nullptr);
    if (status == E_OK) {
        dml_f_struc pad{};
        pad.word = f.word;
        F_SET_TYPE(&pad, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&pad, sym_type);
        F_SET_ORIENT(&pad, 0);
        pad.sym = sym;
        pad.ind = f_ind;
        pad.angle = angle * M_PI / 180.0;
        pad.f.pad.x = x;
        pad.f.pad.y = y;
        status = dml__f_replace(lyrid, &pad, 0, 0, online_of(ochk));
        if (status == E_OK)
            status = dml__f_select(lyrid, f_ind, 0);
    }
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    *done_p = 1;
    return E_OK;
}

} // namespace

/* edt__fselect_cont2pad
 *     Operation 37: surfaces that a construct symbol draws become pads of
 *     it; the surfaces go to the layer named with the suffix, which is
 *     emptied first when it exists. */
EDT_FSELECT_WORKER(edt__fselect_cont2pad)
{
    (void)modified_p;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    const int restriction = fs->u.cont2pad.restriction ^ 8;
    char name[LEN_NAME + 1] = "", target_name[2 * LEN_NAME + 2] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    std::snprintf(target_name, sizeof target_name, "%s%s", name, fs->u.cont2pad.suffix);
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    int exists = 0, target = NULL_DID;
    GEN_RAISE(dml__data_lyr_add(edt->stpid, target_name, nullptr, 0, &exists, &target));
    if (exists) {
        GEN_RAISE(edt__fselect_save(target, edt_num, undo_id, 2, 0));
        GEN_RAISE(dml__f_lyr_read(target, 0));
        GEN_RAISE(dml__f_lyr_clear(target));
        GEN_RAISE(edt__fselect_save(target, edt_num, undo_id, 1, 0));
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
    dml_fsymlib_constructs_struc constructs{};
    GEN_RAISE(dml__fsymlib_constructs_load(jobid, "construct", fs->u.cont2pad.match_tol, &constructs));
    int status = E_OK, count = 0, cnum = 0, f_ind = -1;
    while (status == E_OK && dml__f_next_ind(lyrid, find_mode, &cnum, nullptr, &f_ind)) {
        int done = 0;
        status = cont2pad_one(edt_num, lyrid, target, f_ind, fs, &constructs, jobid, restriction, ochk, &done);
        count += done;
    }
    dml__fsymlib_constructs_free(&constructs);
    GEN_RAISE(status);
    if (count > 0)
        GEN_RAISE(edt__lyr_modified(edt_num, target));
    *num_changed_p = count;
    return E_OK;
}

/* edt__fselect_change_txt
 *     Operation 38: texts take the string, sizes and line width. */
EDT_FSELECT_WORKER(edt__fselect_change_txt)
{
    (void)modified_p;
    if (!L_PTR(fs))
        return FSEL_BAD("L_PTR (fselect)");
    if (!L_PTR(ochk))
        return FSEL_BAD("L_PTR (online)");
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    GEN_RAISE(dml__fglobal_replace_text(lyrid, find_mode, nullptr, fs->u.change_txt.text ? fs->u.change_txt.text : "",
                                        fs->u.change_txt.x_size, fs->u.change_txt.y_size,
                                        fs->u.change_txt.width / 12.0, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* edt__fselect_pads2slots
 *     Operation 39: every pad gets a slot line through it, then the pads go.
 *     Returns 133030 for a length not above 0, 133031 for an angle outside
 *     0 to 360, before any change. */
EDT_FSELECT_WORKER(edt__fselect_pads2slots)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    if (fs->u.pads2slots.len <= 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_SLOT_LEN;
    }
    if (fs->u.pads2slots.angle < 0 || fs->u.pads2slots.angle > 360) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_SLOT_ANGLE;
    }
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    dml_f_online_struc none{};
    dml_f_online_struc *online = ochk ? online_of(ochk) : &none;
    int *pads = nullptr, num = 0;
    GEN_RAISE(dml__fglobal_change_pads(lyrid, find_mode, nullptr, fs->u.pads2slots.len,
                                       fs->u.pads2slots.center_shift, (double)fs->u.pads2slots.angle,
                                       fs->u.pads2slots.slot_dcode & 0x1fff,
                                       fs->u.pads2slots.drill_type ? fs->u.pads2slots.drill_type : "",
                                       fs->u.pads2slots.slot_sym, &num, &pads, online));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        status = dml__f_delete(lyrid, pads[i], 1, 0, online);
        if (online->drc_mode == 2 || online->net_mode == 2)
            break;
    }
    if (pads)
        GEN_FREE(pads);
    GEN_RAISE(status);
    GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    *num_changed_p = num;
    return E_OK;
}

/* edt__fselect_arc2lines
 *     Operation 40: arcs become lines within the radius tolerance. */
EDT_FSELECT_WORKER(edt__fselect_arc2lines)
{
    if (!L_PTR(fs))
        return FSEL_BAD("L_PTR (fselect)");
    if (!L_PTR(ochk))
        return FSEL_BAD("L_PTR (online)");
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    if (modified_p)
        *modified_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(dml__fglobal_arcs_to_lines(lyrid, find_mode, nullptr, fs->u.arc2lines.arc_line_tol, num_changed_p,
                                         online_of(ochk)));
    return E_OK;
}

/* edt__fselect_space_evenly
 *     Operation 42: the track spacing of the full system; its 237009 keeps
 *     the feature it names highlighted. */
EDT_FSELECT_WORKER(edt__fselect_space_evenly)
{
    (void)modified_p;
    (void)ochk;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    space_hl[edt_num] = -1;
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    dml_id_list_struc affected{};
    GEN_RAISE(edt__lyr_affected_list(edt_num, 0, &affected));
    const int n_layers = affected.num_ids;
    if (affected.ids)
        GEN_FREE(affected.ids);
    if (n_layers <= 0)
        return FSEL_BAD("n_layers > 0");
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    /* the spacing belongs to the full system: its stub changes nothing and
     * writes no out-argument, so the count and index stay as set here */
    int out_ind = -1;
    const int status = dml__trk_space_tracks_evenly();
    if (status == EDT_FSELECT_STATUS_SPACE_HL) {
        space_hl[edt_num] = out_ind;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
        return status;
    }
    if (space_hl[edt_num] != -1) {
        space_hl[edt_num] = -1;
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    GEN_RAISE(status);
    if (*num_changed_p > 0)
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    return E_OK;
}

/* ---- Change Feature Symbols Popup ---- */

/* edt__fselect_change_sym_set
 *     Writes the symbol's name (given, or of kind and symbol) into the
 *     field "symbol" of "sel_change_sym" and the open popup. */
int edt__fselect_change_sym_set(int edt_num, int sym_type, int sym, const char *name)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(g) || !L_PTR(edt))
        return FSEL_BAD("L_PTR (edt)");
    if (g->chg_sym_page < 0)
        return E_OK;
    char text[LEN_NAME + 1] = "";
    if (L_PTR(name)) {
        if (std::strlen(name) > LEN_NAME)
            edt_fselect_bad("(STRLEN(symbol) <= (sizeof(name)-1))", __FILE__, __LINE__);
        gen__str_cpy(text, name, LEN_NAME);
    } else {
        GEN_RAISE(dml__fsym_get_name(text, edt->units, sym_type, sym));
    }
    GEN_RAISE(set_popup_field(edt_num, g->chg_sym_page, "sel_change_sym", "symbol", text));
    return E_OK;
}

/* edt__fselect_change_sym_picked
 *     A picked line, pad or arc gives the popup its symbol (a derived
 *     special symbol the one it derives from); a surface or text rings the
 *     bell, as does no pick. */
int edt__fselect_change_sym_picked(int edt_num, int data, int lyrid, const void *pick)
{
    (void)data;
    if (!L_PTR(pick))
        return FSEL_BAD("L_PTR (ge)");
    const edt_gsnap_ge_struc *p = (const edt_gsnap_ge_struc *)pick;
    if (p->f_ind < 0) {
        gui__x_beep(50);
        return E_OK;
    }
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(lyrid, p->f_ind, &f, __FILE__, __LINE__));
    int type = F_TYPE(&f), sym_type = F_SYM_TYPE(&f), sym = f.sym;
    dml__f_arr_free(&f, 1);
    if (type >= DML_F_TYPE_SURFACE && type != DML_F_TYPE_ARC) {
        gui__x_beep(50);
        return E_OK;
    }
    if (sym_type == DML_F_SYM_SPECIAL) {
        int dep = 0, orig = -1, orig_type = 0, offset = 0;
        double rot = 0;
        if (dml__data_dependent_get(sym, &dep, &orig, &orig_type, &offset, &rot) == E_OK && dep) {
            sym = orig;
            sym_type = orig_type;
        }
    }
    GEN_RAISE(edt__fselect_change_sym_set(edt_num, sym_type, sym, nullptr));
    return E_OK;
}

/* edt__fselect_change_sym_chosen
 *     The Symbol Selection Popup's choice; an empty name does nothing. */
int edt__fselect_change_sym_chosen(const char *name, int edt_num)
{
    if (!L_PTR(name) || !*name)
        return E_OK;
    GEN_RAISE(edt__fselect_change_sym_set(edt_num, 0, 0, name));
    return E_OK;
}

/* ---- Change Text Popup ---- */

/* edt__fselect_change_txt_set
 *     The field "text" of "sel_change_txt" and of the open popup. */
int edt__fselect_change_txt_set(int edt_num, const char *text)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!L_PTR(g))
        return FSEL_BAD("L_PTR (edt)");
    if (g->chg_txt_page < 0)
        return E_OK;
    GEN_RAISE(set_popup_field(edt_num, g->chg_txt_page, "sel_change_txt", "text", text ? text : ""));
    return E_OK;
}

/* edt__fselect_dyn_text_chosen
 *     A dynamic text field's name becomes the text "$$name". */
int edt__fselect_dyn_text_chosen(int edt_num, const char *name)
{
    if (!L_PTR(name) || !*name)
        return E_OK;
    const std::string text = std::string("$$") + name;
    GEN_RAISE(edt__fselect_change_txt_set(edt_num, text.c_str()));
    return E_OK;
}

/* edt__fselect_txt_size_check
 *     "x_size" and "y_size": a size in mils or microns above 0, else 133045. */
int edt__fselect_txt_size_check(int edt_num, const char *text)
{
    int size = 0;
    const int status = edt__size_from_s_milmicron(edt_num, text ? text : "", 0, &size);
    if (status != E_OK || size <= 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_TXT_SIZE;
    }
    return E_OK;
}

/* edt__fselect_txt_width_set
 *     "width": the line-width factor becomes the size / 121,920. */
int edt__fselect_txt_width_set(int edt_num, const char *text)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    int size = 0;
    GEN_RAISE(edt__size_from_s_milmicron(edt_num, text ? text : "", 0, &size));
    width_factor[edt_num] = size / 121920.0;
    return E_OK;
}

/* edt__fselect_txt_sizes
 *     The texts of a text feature's sizes as the popup shows them: whole
 *     mils, or those mils x 25.4 with three decimals (".000" dropped) in a
 *     metric editor. */
void edt__fselect_txt_size_text(int size, int metric, char *buf, size_t len)
{
    const int mils = size / 10160;
    if (!metric) {
        std::snprintf(buf, len, "%d", mils);
        return;
    }
    std::snprintf(buf, len, "%.3f", mils * 25.4);
    const size_t n = std::strlen(buf);
    if (n > 4 && std::strcmp(buf + n - 4, ".000") == 0)
        buf[n - 4] = 0;
}

/* edt__fselect_change_txt_from_f
 *     Fills the open Change Text Popup from a text feature. */
int edt__fselect_change_txt_from_f(int edt_num, int lyrid, int f_ind)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(g) || !L_PTR(edt))
        return FSEL_BAD("L_PTR (edt)");
    if (g->chg_txt_page < 0)
        return E_OK;
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    if (F_TYPE(&f) != DML_F_TYPE_TEXT) {
        dml__f_arr_free(&f, 1);
        return E_OK;
    }
    const std::string str = F_TEXT_STR(&f) ? F_TEXT_STR(&f) : "";
    int xs = 0, ys = 0;
    double w = 0;
    if (F_TEXT_PARAM(&f)) {
        xs = F_TEXT_PARAM(&f)->xsize;
        ys = F_TEXT_PARAM(&f)->ysize;
        w = F_TEXT_PARAM(&f)->width_factor;
    }
    dml__f_arr_free(&f, 1);
    char xbuf[40], ybuf[40], wbuf[40] = "";
    edt__fselect_txt_size_text(xs, edt->units == 1, xbuf, sizeof xbuf);
    edt__fselect_txt_size_text(ys, edt->units == 1, ybuf, sizeof ybuf);
    GEN_RAISE(dml__data_val2str((int32_t)(w * 121920), edt->units, 1, 1, wbuf));
    GEN_RAISE(set_field(edt_num, "sel_change_txt", "text", str.c_str()));
    GEN_RAISE(set_field(edt_num, "sel_change_txt", "x_size", xbuf));
    GEN_RAISE(set_field(edt_num, "sel_change_txt", "y_size", ybuf));
    GEN_RAISE(set_popup_field(edt_num, g->chg_txt_page, "sel_change_txt", "width", wbuf));
    return E_OK;
}

/* ---- Space Evenly Popup and the checks ---- */

/* edt__fselect_fixed_space_sensitive
 *     "fixed_space" editable for Up and Down, not for Across. */
int edt__fselect_fixed_space_sensitive(int pd, int mode)
{
    GEN_RAISE(gui__page_set_sensitivity(pd, "fixed_space", mode == 1 || mode == 2));
    return E_OK;
}

int edt__fselect_pre_exec_confirm(int pd, int edt_num)
{
    (void)pd;
    GEN_RAISE(edt__fselect_confirm(edt_num));
    return E_OK;
}

/* edt__fselect_text_is_r
 *     0 for a text that begins with "r", else 133032. */
int edt__fselect_text_is_r(const char *text)
{
    return L_PTR(text) && text[0] == 'r' ? E_OK : EDT_FSELECT_STATUS_NOT_R;
}

/* edt__fselect_ops2_init
 *     The per-editor records of these operations as at the editor's
 *     opening: no current attributes, no stretch under way. */
int edt__fselect_ops2_init(int edt_num)
{
    GEN_RAISE(edt__fselect_conv_init(edt_num));
    GEN_RAISE(edt__fatr_init(edt_num));
    GEN_RAISE(edt__fselect_stretch_init(edt_num));
    GEN_RAISE(edt__fselect_tri_init(edt_num));
    return E_OK;
}

/* ---- the popups' element callbacks ---- */

namespace {

int chooser_chosen(const char *name, int client)
{
    return edt__fselect_change_sym_chosen(name, client);
}

int chooser_closed(int client)
{
    edt_fselect_g_struc *g = edt__fselect_g(client);
    if (g)
        g->chg_sym_chooser_page = -1;
    return E_OK;
}

int dyn_chosen(int client, const char *name)
{
    return edt__fselect_dyn_text_chosen(client, name);
}

} // namespace

/* "sym_sel": the next click picks the feature whose symbol the field takes. */
int edt__fselect_change_sym_pick_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, 0, pd, name, edt__fselect_change_sym_picked));
    return E_OK;
}

/* "sym_pb": the Symbol Selection Popup, loaded with the field's symbol. */
int edt__fselect_change_sym_pb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (g), EDT_FSELECT_STATUS_ARG);
    if (g->chg_sym_chooser_page < 0) {
        int jobid = NULL_DID;
        GEN_RAISE(dml__data_jobid_get(edt->stpid, &jobid));
        GEN_RAISE(gdm__fsym_sel_popup_open(pd, "symbol", jobid, 0, 0, edt->units, edt_num, chooser_chosen,
                                           chooser_closed, &g->chg_sym_chooser_page));
    }
    char text[LEN_NAME + 2] = "";
    GEN_RAISE(gui__page_get_text(pd, "symbol", text, sizeof text));
    GEN_RAISE(gdm__fsym_sel_popup_set_symbol(g->chg_sym_chooser_page, text));
    return E_OK;
}

/* "text_pb": the dynamic text fields of the editor's first layer to choose. */
int edt__fselect_change_txt_pb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    if (edt->num_lyrs < 1) {
        gui__x_beep(50);
        return E_OK;
    }
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_text_dyn_names(edt->lyrs[0].lyrid, &names, &num));
    const int status = edt__fselect_list_popup(pd, "text", "Dynamic Text Names", names, num, edt_num, dyn_chosen);
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

/* "x_size", "y_size": a size above 0, else the field is refused (133045). */
int edt__fselect_txt_size_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(pd, name, text, sizeof text));
    GEN_RAISE(edt__fselect_txt_size_check(edt_num, text));
    return E_OK;
}

/* "width": the editor's line-width factor. */
int edt__fselect_txt_width_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(pd, name, text, sizeof text));
    GEN_RAISE(edt__fselect_txt_width_set(edt_num, text));
    return E_OK;
}

int edt__fselect_spacing_mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int mode = L_PTR(resp) && resp->r.opt.num > 0 ? resp->r.opt.opts[0] : 0;
    GEN_RAISE(edt__fselect_fixed_space_sensitive(pd, mode));
    return E_OK;
}
