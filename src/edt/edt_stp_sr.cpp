/* edt_stp_sr.cpp
 *     The step-and-repeat table's line commands (add, change, delete and
 *     break a line of the editor's step, each one undo step) and the
 *     six-decimal form of the table's coordinate texts. */
#include "edt.h"

#include <cstdio>
#include <cstring>

namespace {

/* Runs one table operation under an undo step of the editor; a failure
 * undoes the step. */
template <class F> int under_undo(int edt_num, int stpid, F op)
{
    int undo_id = -1;
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__data_undo_save(stpid, edt_num, undo_id, 0, nullptr);
    GEN_ASSERT(status == E_OK, EDT_STP_STATUS_ARG);
    status = op();
    if (status != E_OK) {
        int done = 0;
        const int undone = dml__data_undo(edt_num, undo_id, nullptr, &done);
        GEN_ASSERT(undone == E_OK, EDT_STP_STATUS_ARG);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* A table line from the command's fields (the angle in degrees). */
int build_line(int edt_num, const char *stp_name, int x, int y, int nx, int ny, int dx, int dy, double angle,
               int extra, int flip, dml_sr_line_struc *s)
{
    int sr_stpid = NULL_DID;
    GEN_RAISE(edt__stp_find_step(edt_num, stp_name, &sr_stpid));
    *s = dml_sr_line_struc{};
    s->id = sr_stpid;
    s->x = x;
    s->y = y;
    s->dx = dx;
    s->dy = dy;
    s->nx = nx;
    s->ny = ny;
    s->mirror = extra;
    s->flip = flip;
    GEN_RAISE(dml__stp_sr_set_angle(s, angle * 3.14159265358979323846 / 180.0));
    return E_OK;
}

edt_struc *sr_edt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
    return edt;
}

/* After a line left the table: the popup, the panel's table and a
 * placement under way follow. */
int after_removal(int edt_num)
{
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__panedt_sr_tab_update(edt_num));
    GEN_RAISE(edt__stp_sr_place_cancel(edt_num));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

} // namespace

/* edt__stp_sr_six_decimals
 *     Brings a number text to six decimals in place: the digits after "."
 *     cut or padded with "0", ".000000" appended when there is no ".". The
 *     buffer holds size bytes. */
int edt__stp_sr_six_decimals(char *text, int size)
{
    GEN_ASSERT(L_PTR(text) && text[0] != '\0' && size > 0, EDT_STP_STATUS_ARG);
    char *dot = std::strchr(text, '.');
    const size_t head = dot ? (size_t)(dot - text) : std::strlen(text);
    GEN_ASSERT(head + 8 <= (size_t)size, EDT_STP_STATUS_ARG);
    char digits[7] = "000000";
    if (dot)
        for (int i = 0; i < 6 && dot[1 + i] != '\0'; i++)
            digits[i] = dot[1 + i];
    text[head] = '.';
    std::memcpy(text + head + 1, digits, 7);
    return E_OK;
}

/* edt__stp_sr_tab_add
 *     Inserts a line at a position (-1 or past the end: appended). */
int edt__stp_sr_tab_add(int edt_num, int line, const char *stp_name, int x, int y, int nx, int ny, int dx, int dy,
                        double angle, int extra, int flip)
{
    edt_struc *edt = sr_edt(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(stp_name), EDT_STP_STATUS_ARG);
    GEN_RAISE(under_undo(edt_num, edt->stpid, [&] {
        dml_sr_line_struc s{};
        GEN_RAISE(build_line(edt_num, stp_name, x, y, nx, ny, dx, dy, angle, extra, flip, &s));
        GEN_RAISE(dml__stp_sr_insert(edt->stpid, &s, line));
        return E_OK;
    }));
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__panedt_sr_tab_update(edt_num));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__stp_sr_tab_change
 *     Replaces a line (48006 past the end); the angle is first brought into
 *     [0, 360). */
int edt__stp_sr_tab_change(int edt_num, int line, const char *stp_name, int x, int y, int nx, int ny, int dx, int dy,
                           double angle, int extra, int flip)
{
    edt_struc *edt = sr_edt(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(stp_name), EDT_STP_STATUS_ARG);
    const double norm = mat__trans_angle_norm(angle);
    GEN_RAISE(under_undo(edt_num, edt->stpid, [&] {
        dml_sr_line_struc s{};
        GEN_RAISE(build_line(edt_num, stp_name, x, y, nx, ny, dx, dy, norm, extra, flip, &s));
        GEN_RAISE(dml__stp_sr_change(edt->stpid, &s, line));
        return E_OK;
    }));
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__stp_sr_tab_del
 *     Removes a line (48006 past the end). */
int edt__stp_sr_tab_del(int edt_num, int line)
{
    edt_struc *edt = sr_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    GEN_RAISE(under_undo(edt_num, edt->stpid, [&] { return dml__stp_sr_delete(edt->stpid, line); }));
    GEN_RAISE(after_removal(edt_num));
    return E_OK;
}

/* edt__stp_sr_tab_break
 *     Replaces a line by one single repeat per element of its array. */
int edt__stp_sr_tab_break(int edt_num, int line)
{
    edt_struc *edt = sr_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    GEN_RAISE(under_undo(edt_num, edt->stpid, [&] { return dml__stp_sr_break(edt->stpid, line); }));
    GEN_RAISE(after_removal(edt_num));
    return E_OK;
}
