/* edt_stp_datum.cpp
 *     The step datum state (mouse state 101): button 1 picks the step's new
 *     datum and hands it to the command "datum", button 2 leaves; and the
 *     command's handler, which stores x_datum and y_datum as one undo step. */
#include "edt.h"

namespace {

edt_struc *stp_edt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
    return edt;
}

} // namespace

/* edt__stp_datum_prompt
 *     The guide line with the step's datum as its coordinate. */
int edt__stp_datum_prompt(int edt_num)
{
    edt_struc *edt = stp_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    int x_datum = 0, y_datum = 0;
    dml_data_arg datum[2] = {DML_ARG("x_datum", &x_datum), DML_ARG("y_datum", &y_datum)};
    const int status = dml__data_get(edt->stpid, datum, 2);
    GEN_ASSERT(status == E_OK, EDT_STP_STATUS_ARG);
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win->set_guide)
        GEN_RAISE(win->set_guide(edt_num, "<M1> - Select Step datum point", 1, 1, 1, x_datum, y_datum));
    return E_OK;
}

/* edt__stp_datum_press
 *     Button 1: the snapped point goes back to the caller and to "datum",
 *     after the window's mouse mode is restored; button 2 only restores the
 *     mouse mode; other buttons do nothing. The command's status is
 *     returned (the viewer does not know "datum"). */
int edt__stp_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    (void)clicks, (void)modifiers, (void)consumed;
    edt_struc *edt = stp_edt(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(x) && L_PTR(y), EDT_STP_STATUS_ARG);
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    GEN_RAISE(edt__gdi_comm_xy(edt_num, "datum", *x, *y));
    return E_OK;
}

/* edt__stp_datum_exec
 *     The command "datum": the step's datum set to (x, y) under one undo
 *     step, the step-and-repeat outlines drawn around the change. A
 *     property that cannot be set undoes the step. */
int edt__stp_datum_exec(int edt_num, int x, int y)
{
    edt_struc *edt = stp_edt(edt_num);
    GEN_ASSERT(L_PTR(edt) && edt->stpid != NULL_DID, EDT_STP_STATUS_ARG);
    GEN_RAISE(edt__gdisp_sr_draw(edt_num, 1));
    int undo_id = -1;
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__data_undo_save(edt->stpid, edt_num, undo_id, 0, nullptr);
    GEN_ASSERT(status == E_OK, EDT_STP_STATUS_ARG);
    int32_t x_datum = x, y_datum = y;
    dml_data_arg datum[2] = {DML_ARG("x_datum", x_datum), DML_ARG("y_datum", y_datum)};
    status = dml__data_set(edt->stpid, datum, 2);
    if (status != E_OK) {
        int done = 0;
        const int undone = dml__data_undo(edt_num, undo_id, nullptr, &done);
        GEN_ASSERT(undone == E_OK, EDT_STP_STATUS_ARG);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_sr_draw(edt_num, 0));
    GEN_RAISE(edt__stp_datum_prompt(edt_num));
    return E_OK;
}
