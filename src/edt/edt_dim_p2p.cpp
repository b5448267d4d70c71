/* edt_dim_p2p.cpp
 *     Point connections of the dimension tool: extension pads joined in a
 *     chain by lines of symbol "r10", each line held on its two pads by two
 *     zero dimensions and two connections, so that the chain follows when a
 *     pad moves. The pads are clicked one by one (manual) or taken in the
 *     order of their extension numbers within a range (automatic, the
 *     command "p2p_auto"). The chain is shared by all editors. */
#include "edt.h"

#include "gui.h"

#include <climits>
#include <cstring>
#include <vector>

#define ARG EDT_DIM_STATUS_ARG
#define P2P_SYMBOL "r10"

namespace
{

/* The last pad joined (-1: the chain is empty). */
int p2p_prev_pad = -1;

void free_points(edt_dim_struc &dim)
{
    if (dim.p2p_pnts)
        GEN_FREE(dim.p2p_pnts);
    dim.p2p_pnts = nullptr;
    dim.p2p_num_pnts = 0;
}

/* Opens an undo step holding the relation entity. */
int open_step(int edt_num, int relid, int *undo_id_p)
{
    GEN_RAISE(dml__data_undo_open(edt_num, undo_id_p));
    const int status = edt__dim_undo_save(edt_num, relid, *undo_id_p, 0, 0);
    if (status != E_OK) {
        int done = 0;
        dml__data_undo(edt_num, *undo_id_p, nullptr, &done);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

int refresh(int edt_num, int lyrid)
{
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}

/* A zero dimension from a pad (a point at its centre) to a line, a new
 * "r10" line at the pad (line_ind -1, its index written back) or the end
 * line_mode of an existing one. */
int zero_dim(int edt_num, int relid, int pad_ind, int line_mode, int *line_ind, int undo_id, dml_f_online_struc *online)
{
    edt_dim_add_struc a;
    std::memset(&a, 0, sizeof(a));
    a.src_type = EDT_DIM_ELEM_POINT;
    a.src_ind = pad_ind;
    a.src_mode = DML_REL_MODE_PS;
    a.dst_type = EDT_DIM_ELEM_LINE;
    a.dst_ind = *line_ind;
    a.dst_mode = line_mode;
    a.symbol = P2P_SYMBOL;
    GEN_RAISE(edt__dim_create(edt_num, relid, &a, online, undo_id, line_ind));
    return E_OK;
}

/* The pads of the extension numbers from "from" to "to" (0: open end) in
 * number order, with the count of numbered features met. */
int range_pads(int lyrid, int from, int to, std::vector<int> *pads, int *visited)
{
    *visited = 0;
    int after = from > 0 ? from - 1 : INT_MIN;
    for (;;) {
        int ind = -1, num = 0, found = 0;
        GEN_RAISE(dml__rel_lyr_ext_after(lyrid, 0, after, &ind, &num, &found));
        if (!found || (to > 0 && num > to))
            break;
        (*visited)++;
        after = num;
        int type = -1, sym_type = 0, sym = 0;
        GEN_RAISE(dml__f_get_type(lyrid, ind, &type, &sym_type, &sym));
        if (type == DML_F_TYPE_PAD)
            pads->push_back(ind);
        if (num == INT_MAX)
            break;
    }
    return E_OK;
}

int read_pad(int lyrid, int ind, dml_f_struc *f)
{
    std::memset(f, 0, sizeof(*f));
    GEN_RAISE(dml__f_get(lyrid, ind, f, __FILE__, __LINE__));
    return E_OK;
}

} // namespace

int edt__dim_p2p_reset(void)
{
    p2p_prev_pad = -1;
    return E_OK;
}

/* edt__dim_p2p_join_pad
 *     The first pad of a chain is only remembered; each further one gets a
 *     new "r10" line from the pad before, held by a zero dimension at each
 *     end and joined to both pads. */
int edt__dim_p2p_join_pad(int edt_num, const dml_f_struc *pad, int undo_id)
{
    EDT_DIM_REC(edt, edt_num);
    if (!L_PTR(edt->ochk))
        EDT_DIM_BAD("L_PTR(ochk)");
    GEN_ASSERT(L_PTR(pad), ARG);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    if (p2p_prev_pad == -1) {
        p2p_prev_pad = F_IND(pad);
        return E_OK;
    }
    const bool own = undo_id == -1;
    if (own)
        GEN_RAISE(open_step(edt_num, relid, &undo_id));
    dml_f_online_struc *online = &edt->ochk->online;
    int line = -1;
    int status = zero_dim(edt_num, relid, p2p_prev_pad, DML_REL_MODE_PS, &line, undo_id, online);
    if (status == E_OK)
        status = zero_dim(edt_num, relid, F_IND(pad), DML_REL_MODE_PE, &line, undo_id, online);
    if (status == E_OK)
        status = dml__rel_connect(relid, line, p2p_prev_pad, DML_REL_MODE_PS, DML_REL_MODE_PS, 1, online);
    if (status == E_OK)
        status = dml__rel_connect(relid, line, F_IND(pad), DML_REL_MODE_PE, DML_REL_MODE_PS, 1, online);
    if (status != E_OK) {
        if (own)
            return edt__dim_roll_back(edt_num, undo_id, status);
        GEN_TRACE();
        return status;
    }
    p2p_prev_pad = F_IND(pad);
    return E_OK;
}

/* edt__dim_p2p_join_at
 *     The extension feature nearest to (x, y) within 50 pixels of the main
 *     area: a pad is joined, anything else rings the bell, none is no
 *     error. */
int edt__dim_p2p_join_at(int edt_num, int x, int y, int undo_id)
{
    EDT_DIM_REC(edt, edt_num);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int tol = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(edt->main_da[0].gd, EDT_DIM_NEAR_PIXELS, &tol));
    int ind = -1, dist = 0;
    GEN_RAISE(dml__rel_nearest_ext(relid, x, y, tol, &ind, &dist));
    if (ind < 0)
        return E_OK;
    dml_f_struc f;
    GEN_RAISE(read_pad(lyrid, ind, &f));
    int status = E_OK;
    if (F_TYPE(&f) == DML_F_TYPE_PAD)
        status = edt__dim_p2p_join_pad(edt_num, &f, undo_id);
    else
        status = edt__gdi_beep(EDT_DIM_BELL);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__dim_p2p_join_picked
 *     The clicked points joined in order under one undo step (undone on a
 *     failure); the point list is freed either way. */
int edt__dim_p2p_join_picked(int edt_num)
{
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    int lyrid = NULL_DID, relid = NULL_DID;
    int status = edt__dim_work_rel(edt_num, &lyrid, &relid);
    int undo_id = -1;
    if (status == E_OK)
        status = open_step(edt_num, relid, &undo_id);
    if (status != E_OK) {
        free_points(dim);
        GEN_TRACE();
        return status;
    }
    for (int i = 0; i < dim.p2p_num_pnts && status == E_OK; i++)
        status = edt__dim_p2p_join_at(edt_num, dim.p2p_pnts[2 * i], dim.p2p_pnts[2 * i + 1], undo_id);
    free_points(dim);
    if (status != E_OK)
        return edt__dim_roll_back(edt_num, undo_id, status);
    GEN_RAISE(refresh(edt_num, lyrid));
    return E_OK;
}

/* edt__dim_p2p_collect
 *     The centres of the range's pads appended one by one, the preview
 *     drawn after each; a chain of more than two closed when "Connect to
 *     first" is chosen. */
int edt__dim_p2p_collect(int edt_num)
{
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    free_points(dim);
    std::vector<int> pads;
    int visited = 0;
    GEN_RAISE(range_pads(lyrid, dim.p2p_from, dim.p2p_to, &pads, &visited));
    for (int ind : pads) {
        dml_f_struc f;
        GEN_RAISE(read_pad(lyrid, ind, &f));
        const int x = f.f.pad.x, y = f.f.pad.y;
        dml__f_arr_free(&f, 1);
        const int n = dim.p2p_num_pnts + 1;
        int32_t *p = static_cast<int32_t *>(dim.p2p_pnts ? GEN_REALLOC(dim.p2p_pnts, sizeof(int32_t) * 2 * n)
                                                         : GEN_MALLOC(sizeof(int32_t) * 2 * n));
        // clang-format off
        GEN_ASSERT(L_PTR (p), ARG);
        // clang-format on
        p[2 * (n - 1)] = x;
        p[2 * (n - 1) + 1] = y;
        dim.p2p_pnts = p;
        dim.p2p_num_pnts = n;
        GEN_RAISE(edt__dim_preview(edt_num, 0, 0));
    }
    if (dim.p2p_num_pnts > 2 && dim.p2p_con) {
        const int n = dim.p2p_num_pnts + 1;
        int32_t *p = static_cast<int32_t *>(GEN_REALLOC(dim.p2p_pnts, sizeof(int32_t) * 2 * n));
        // clang-format off
        GEN_ASSERT(L_PTR (p), ARG);
        // clang-format on
        p[2 * (n - 1)] = p[0];
        p[2 * (n - 1) + 1] = p[1];
        dim.p2p_pnts = p;
        dim.p2p_num_pnts = n;
        GEN_RAISE(edt__dim_preview(edt_num, 0, 0));
    }
    return E_OK;
}

/* edt__dim_p2p_execute
 *     Ok and Apply with connect points: the popup read, the chain emptied,
 *     then "p2p_auto" issued (automatic) or the clicked points joined; the
 *     preview and the points dropped, prompt and pointer renewed. */
int edt__dim_p2p_execute(int edt_num, int)
{
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(edt__dim_p2p_reset());
    if (dim.p2p_auto) {
        free_points(dim);
        const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(win) && win->set_args && win->exec, ARG);
        GEN_RAISE(win->set_args(edt_num, "p2p_auto", 3, "p2p_auto_connect_last", EDT_ARG_INT, dim.p2p_con, "p2p_from",
                                EDT_ARG_INT, dim.p2p_from, "p2p_to", EDT_ARG_INT, dim.p2p_to));
        GEN_RAISE(win->exec(edt_num, "p2p_auto"));
    } else {
        GEN_RAISE(edt__dim_p2p_join_picked(edt_num));
    }
    GEN_RAISE(edt__dim_preview(edt_num, 1, 0));
    free_points(dim);
    GEN_RAISE(edt__dim_prompt(edt_num));
    GEN_RAISE(edt__dim_pointer_shape(edt_num));
    return E_OK;
}

/* edt__dim_p2p_auto_exec
 *     The range's pads joined in number order under one undo step; with
 *     connect_last and more than two numbered features met the first pad is
 *     joined again, closing the chain (still the same step). The chain
 *     starts empty, so that a command replayed from a script does not join
 *     its first pad to one an earlier run left. */
int edt__dim_p2p_auto_exec(int edt_num, int connect_last, int from, int to)
{
    EDT_DIM_REC(edt, edt_num);
    (void)edt;
    GEN_RAISE(edt__dim_p2p_reset());
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int undo_id = -1;
    GEN_RAISE(open_step(edt_num, relid, &undo_id));
    std::vector<int> pads;
    int visited = 0;
    int status = range_pads(lyrid, from, to, &pads, &visited);
    dml_f_struc first;
    std::memset(&first, 0, sizeof(first));
    bool have_first = false;
    for (size_t i = 0; i < pads.size() && status == E_OK; i++) {
        dml_f_struc f;
        status = read_pad(lyrid, pads[i], &f);
        if (status != E_OK)
            break;
        status = edt__dim_p2p_join_pad(edt_num, &f, undo_id);
        if (!have_first) {
            first = f;
            have_first = true;
        } else {
            dml__f_arr_free(&f, 1);
        }
    }
    if (status == E_OK)
        status = refresh(edt_num, lyrid);
    if (status == E_OK && visited > 2 && connect_last && have_first) {
        status = edt__dim_p2p_join_pad(edt_num, &first, undo_id);
        if (status == E_OK)
            status = refresh(edt_num, lyrid);
    }
    if (have_first)
        dml__f_arr_free(&first, 1);
    if (status != E_OK)
        return edt__dim_roll_back(edt_num, undo_id, status);
    return E_OK;
}

/* The option sets "Automatic" and "Connect to first": the layout follows,
 * the chain and the points are dropped, and the range is shown in
 * automatic mode. */
int edt__dim_p2p_mode_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    int automatic = -1, con = -1;
    GEN_RAISE(gui__page_get_option(pd, "p2p_auto_mode", &automatic));
    GEN_RAISE(gui__page_get_option(pd, "p2p_con_mode", &con));
    dim.p2p_auto = automatic == 0 ? 1 : 0;
    dim.p2p_con = con == 0 ? 1 : 0;
    GEN_RAISE(edt__dim_popup_layout(edt_num));
    GEN_RAISE(edt__dim_p2p_reset());
    free_points(dim);
    if (dim.p2p_auto)
        GEN_RAISE(edt__dim_p2p_collect(edt_num));
    else
        GEN_RAISE(edt__dim_preview(edt_num, 1, 0));
    return E_OK;
}

/* "From :" and "To :": the range read and shown anew. */
int edt__dim_p2p_range_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(edt__dim_p2p_reset());
    free_points(dim);
    GEN_RAISE(edt__dim_p2p_collect(edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    return E_OK;
}
