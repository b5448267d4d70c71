/* edt_fselect_menu.cpp
 *     The selection menu actions of an editor: each action number runs its
 *     operation's command after the questions, opens the operation's popup,
 *     starts a mouse-driven edit or calls a display service. Action numbers
 *     are the operation numbers of the driver. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

namespace {

enum act_kind {
    RUN,        /* the command with its current fields, after the questions */
    POPUP,      /* the operation popup under the parent element */
    POPUP_MENU, /* the operation popup under the editor window's menubar */
    MOUSE,      /* move or copy by two points */
    BUF_COPY,
    BUF_PASTE,
    BUF_DISPLAY,
    PROFILE,
    POLARITY,
    STRETCH,
    ORTH,
    TRIPLETS,
    CONT,
    RESET_PKG,
    ZOOM_SEL,
    ZOOM_HL
};

struct act_row {
    int action;
    act_kind kind;
    const char *command; /* RUN */
};

const act_row actions[] = {
    {1, RUN, "sel_delete"},         {2, MOUSE, nullptr},        {3, POPUP, nullptr},
    {4, RUN, "sel_break"},          {5, POPUP, nullptr},        {6, POPUP, nullptr},
    {7, MOUSE, nullptr},            {8, RUN, "sel_line2pad"},   {9, RUN, "sel_pad2line"},
    {10, RUN, "sel_invert"},        {11, POPUP, nullptr},       {12, POPUP, nullptr},
    {13, POPUP, nullptr},           {14, POPUP, nullptr},       {15, RUN, "sel_fill"},
    {16, POPUP, nullptr},           {17, POLARITY, nullptr},    {18, POLARITY, nullptr},
    {19, POPUP, nullptr},           {20, BUF_COPY, nullptr},    {21, BUF_PASTE, nullptr},
    {22, BUF_DISPLAY, nullptr},     {24, POPUP_MENU, nullptr},  {25, PROFILE, "sel_create_profile"},
    {26, POPUP, nullptr},           {27, POPUP, nullptr},       {28, POPUP_MENU, nullptr},
    {29, POPUP, nullptr},           {30, POPUP_MENU, nullptr},  {31, POPUP, nullptr},
    {32, POPUP, nullptr},           {33, POPUP, nullptr},       {34, STRETCH, nullptr},
    {35, RUN, "sel_chng_arc_dir"},  {36, ORTH, nullptr},        {37, POPUP, nullptr},
    {38, POPUP, nullptr},           {39, POPUP, nullptr},       {40, POPUP, nullptr},
    {41, POPUP, nullptr},           {42, POPUP, nullptr},       {43, TRIPLETS, nullptr},
    {44, TRIPLETS, nullptr},        {45, POPUP, nullptr},       {46, CONT, nullptr},
    {47, POPUP, nullptr},           {48, POPUP, nullptr},       {49, POPUP, nullptr},
    {50, POPUP_MENU, nullptr},      {53, POPUP, nullptr},       {55, RESET_PKG, nullptr},
    {56, ZOOM_SEL, nullptr},        {57, ZOOM_HL, nullptr},     {58, POPUP, nullptr},
};

const act_row *row_of(int action)
{
    for (const act_row &r : actions)
        if (r.action == action)
            return &r;
    return nullptr;
}

int run_command(int edt_num, const char *command)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->exec(edt_num, command));
    return E_OK;
}

int do_action(int edt_num, const act_row &r, int parent_pd, const char *parent_ename)
{
    switch (r.kind) {
    case RUN:
        GEN_RAISE(edt__fselect_confirm(edt_num));
        GEN_RAISE(run_command(edt_num, r.command));
        return E_OK;
    case POPUP:
        GEN_RAISE(edt__fselect_popup_open(edt_num, r.action, parent_pd, parent_ename));
        return E_OK;
    case POPUP_MENU:
        GEN_RAISE(edt__fselect_popup_open_menubar(edt_num, r.action));
        return E_OK;
    case MOUSE:
        GEN_RAISE(edt__fselect_mouse_edit_start(edt_num, r.action));
        return E_OK;
    case BUF_COPY:
        GEN_RAISE(edt__fselect_buffer_copy_start(edt_num));
        return E_OK;
    case BUF_PASTE:
        GEN_RAISE(edt__fselect_buffer_paste_start(edt_num));
        return E_OK;
    case BUF_DISPLAY:
        GEN_RAISE(edt__fselect_buffer_display_popup(edt_num));
        return E_OK;
    case PROFILE: {
        int total = 0;
        GEN_RAISE(edt__fselect_count(edt_num, &total));
        if (total <= 0) {
            gen__log_report("INTERNAL", "(total > 0) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            return EDT_FSELECT_STATUS_NOTHING_SEL;
        }
        GEN_RAISE(edt__fselect_confirm(edt_num));
        GEN_RAISE(run_command(edt_num, r.command));
        return E_OK;
    }
    case POLARITY:
        GEN_RAISE(edt__fselect_confirm(edt_num));
        GEN_RAISE(edt__comm_sel_polarity_exec(edt_num, r.action == 18 ? 1 : 0));
        return E_OK;
    case STRETCH:
        GEN_RAISE(edt__fselect_confirm(edt_num));
        GEN_RAISE(edt__fselect_stretch_start(edt_num));
        return E_OK;
    case ORTH:
        GEN_RAISE(edt__fselect_confirm(edt_num));
        GEN_RAISE(edt__fselect_orth_stretch_start(edt_num));
        return E_OK;
    case TRIPLETS:
        GEN_RAISE(edt__fselect_tri_start(edt_num, r.action == 43 ? TRI_MODE_FIXANGLE : TRI_MODE_FIXLEN));
        return E_OK;
    case CONT:
        GEN_RAISE(edt__cont_popup(edt_num, parent_pd, parent_ename));
        return E_OK;
    case RESET_PKG:
        GEN_RAISE(edt__fselect_confirm(edt_num));
        GEN_RAISE(edt__eda_reset_pkg_ask(edt_num));
        return E_OK;
    case ZOOM_SEL:
        GEN_RAISE(edt__gdisp_zoom_selected(edt_num));
        return E_OK;
    case ZOOM_HL:
        GEN_RAISE(edt__gdisp_zoom_highlighted(edt_num));
        return E_OK;
    }
    return FSEL_BAD("0");
}

} // namespace

/* edt__fselect_menu_action
 *     Runs a selection menu action (1 to 58) of an editor; popups open under
 *     the parent page's element. Returns 0, 133001 for an action without an
 *     entry, 133007 after a No, 133029 for a profile with nothing selected,
 *     or the status of the step that failed. */
int edt__fselect_menu_action(int edt_num, int action, int parent_pd, const char *parent_ename)
{
    const act_row *r = row_of(action);
    if (!r)
        return FSEL_BAD("0");
    GEN_RAISE(do_action(edt_num, *r, parent_pd, parent_ename));
    return E_OK;
}

/* edt__fselect_mouse_edit_start
 *     Actions 2 (move) and 7 (copy): the questions, then mouse state 104
 *     with the move record filled, its preview drawn and its prompt shown. */
int edt__fselect_mouse_edit_start(int edt_num, int action)
{
    if (!edt_fselect_rec(edt_num))
        return FSEL_BAD("L_PTR (edt)");
    GEN_RAISE(edt__fselect_confirm(edt_num));
    GEN_RAISE(edt__fselect_move_enter(edt_num, action));
    GEN_RAISE(edt__fselect_move_feedback(edt_num, 0));
    GEN_RAISE(edt__fselect_move_prompt(edt_num));
    return E_OK;
}

/* edt__fselect_buffer_copy_start
 *     Action 20: the questions, then mouse state 109 for the datum. */
int edt__fselect_buffer_copy_start(int edt_num)
{
    if (!edt_fselect_rec(edt_num))
        return FSEL_BAD("L_PTR (edt)");
    GEN_RAISE(edt__fselect_confirm(edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 109));
    return E_OK;
}

/* edt__fselect_buffer_paste_start
 *     Action 21: 133008 for an empty buffer; else the preview flag (at most
 *     100 buffered features) and the buffer's limits kept, and mouse state
 *     110 for the location. */
int edt__fselect_buffer_paste_start(int edt_num)
{
    if (!edt_fselect_rec(edt_num))
        return FSEL_BAD("L_PTR (edt)");
    int empty = 1;
    GEN_RAISE(edt__fselect_buffer_is_empty(&empty));
    if (empty) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_BUF_EMPTY;
    }
    edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
    GEN_ASSERT(L_PTR(e), EDT_FSELECT_STATUS_ARG);
    const int lyrid = edt__fselect_buffer_lyr();
    int count = 0;
    GEN_RAISE(dml__f_count(lyrid, &count));
    e->show_features = count <= EDT_FSELECT_PREVIEW_MAX;
    mat_limits_struc limits = MAT_LIMITS_EMPTY_INIT;
    dml_data_arg a = DML_ARG("limits", &limits);
    const int status = dml__data_get(lyrid, &a, 1);
    if (status != E_OK) {
        FSEL_BAD("status == E_OK");
        return status;
    }
    e->limits = limits;
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 110));
    return E_OK;
}
