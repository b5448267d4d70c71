/* dml_stp_sr.cpp
 *     The step-and-repeat table of a step: validating lines, editing the
 *     table, the transform of one repeat, splitting and breaking lines, and
 *     the limits and point search over the repeats. Every edit builds the
 *     new table aside, validates it and stores it in one go. */
#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef IS_BETWEEN
#define IS_BETWEEN(lo, v, hi) ((v) >= (lo) && (v) <= (hi))
#endif

static const double DML_SR_ANGLE_TOL = 1.7453292519943294e-6;
static const double DML_SR_PI = 3.14159265358979323846;

/* The table held by a group record. */
static dml_sr_struc *dml_stp_sr_of(int stpid)
{
    return &dml_table[stpid].ptr.stp->sr;
}

static bool dml_stp_sr_span_ok(int32_t d, int32_t n)
{
    long long span = (long long)d * ((long long)n - 1);
    return span >= -DML_MAX_COORD && span <= DML_MAX_COORD;
}

/* Fails with 48012 when any line down the table of sid names owner. */
static int dml_stp_sr_cycle(int owner, int sid)
{
    GEN_ASSERT(IS_STP (owner) && IS_STP (sid), DML_STP_STATUS_ARG);
    const dml_sr_struc *sr = dml_stp_sr_of(sid);
    for (int i = 0; i < sr->num_s; i++) {
        int id = sr->s[i].id;
        if (id == owner)
            GEN_RAISE(DML_STP_STATUS_CYCLE);
        GEN_RAISE(dml_stp_sr_cycle(owner, id));
    }
    return E_OK;
}

/* dml__stp_sr_check_line
 *     Validates one line against the step that would own it: the repeated
 *     step is a step of the same job that does not lead back to the owner,
 *     positions, spacings and spans lie within the coordinate bounds, the
 *     counts are positive, orient is -1..3 and mirror 0 or 1.
 * Returns 0, 48001 (bad owner or pointer), 48003 (illegal line) or 48012
 * (the line would repeat the owner). */
int dml__stp_sr_check_line(int stpid, const dml_sr_line_struc *s)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (s), DML_STP_STATUS_ARG);
    if (!IS_GRP(s->id))
        GEN_RAISE(DML_STP_STATUS_LINE);
    if (s->id == stpid)
        GEN_RAISE(DML_STP_STATUS_CYCLE);
    GEN_RAISE(dml_stp_sr_cycle(stpid, s->id));
    int own_job = NULL_DID, sr_job = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(stpid, &own_job));
    GEN_RAISE(dml__data_job_resolve(s->id, &sr_job));
    bool legal = own_job == sr_job && DML_LEGAL_COORD(s->x) && DML_LEGAL_COORD(s->y) && DML_LEGAL_COORD(s->dx) &&
                 DML_LEGAL_COORD(s->dy) && s->nx > 0 && s->ny > 0 && dml_stp_sr_span_ok(s->dx, s->nx) &&
                 dml_stp_sr_span_ok(s->dy, s->ny) && s->orient >= -1 && s->orient <= 3 &&
                 (s->mirror == 0 || s->mirror == 1);
    if (!legal)
        GEN_RAISE(DML_STP_STATUS_LINE);
    return E_OK;
}

/* dml__stp_sr_check
 *     Validates every line of a table for the group, in order.
 * Returns 0 or the status of the first failing line. */
int dml__stp_sr_check(int grpid, const dml_sr_struc *tsr)
{
    GEN_ASSERT(L_PTR (tsr) && tsr->num_s >= 0, DML_STP_STATUS_ARG);
    GEN_ASSERT(tsr->num_s == 0 || L_PTR (tsr->s), DML_STP_STATUS_ARG);
    for (int i = 0; i < tsr->num_s; i++)
        GEN_RAISE(dml__stp_sr_check_line(grpid, &tsr->s[i]));
    return E_OK;
}

/* Replaces the step's table by the given lines (an exact-size copy, or no
 * array when empty) and marks the step changed. */
static int dml_stp_sr_store(int stpid, const std::vector<dml_sr_line_struc> &lines)
{
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    dml_sr_line_struc *_new_buf = nullptr;
    if (!lines.empty()) {
        _new_buf = (dml_sr_line_struc *)GEN_MALLOC(lines.size() * sizeof(dml_sr_line_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_STP_STATUS_ARG);
        std::memcpy(_new_buf, lines.data(), lines.size() * sizeof(dml_sr_line_struc));
    }
    if (sr->s)
        GEN_FREE(sr->s);
    sr->s = _new_buf;
    sr->num_s = (int32_t)lines.size();
    GEN_RAISE(dml__data_mark_changed(stpid));
    return E_OK;
}

static std::vector<dml_sr_line_struc> dml_stp_sr_lines(int stpid)
{
    const dml_sr_struc *sr = dml_stp_sr_of(stpid);
    return std::vector<dml_sr_line_struc>(sr->s, sr->s + sr->num_s);
}

/* dml__stp_sr_insert
 *     Validates the line and inserts it before the line at position; -1 or
 *     a position beyond the last line appends.
 * Returns 0, 48001 (bad argument, other negative position), or the
 * line's check status. */
int dml__stp_sr_insert(int stpid, const dml_sr_line_struc *s, int line)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (s), DML_STP_STATUS_ARG);
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    if (line == -1 || line > sr->num_s)
        line = sr->num_s;
    GEN_ASSERT(IS_BETWEEN(0, line, sr->num_s) && sr->num_s >= 0, DML_STP_STATUS_ARG);
    GEN_RAISE(dml__stp_sr_check_line(stpid, s));
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    lines.insert(lines.begin() + line, *s);
    GEN_RAISE(dml_stp_sr_store(stpid, lines));
    return E_OK;
}

/* dml__stp_sr_delete
 *     Removes the line at position.
 * Returns 0, 48001 for a bad argument, 48006 (unreported) when there is no
 * line at position. */
int dml__stp_sr_delete(int stpid, int line)
{
    GEN_ASSERT(IS_STP (stpid) && line >= 0, DML_STP_STATUS_ARG);
    if (line >= dml_stp_sr_of(stpid)->num_s)
        return DML_STP_STATUS_POS;
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    lines.erase(lines.begin() + line);
    GEN_RAISE(dml_stp_sr_store(stpid, lines));
    return E_OK;
}

/* dml__stp_sr_change
 *     Validates the line and overwrites the line at position.
 * Returns 0, 48001, 48006 (unreported) when there is no line at position,
 * or the line's check status. */
int dml__stp_sr_change(int stpid, const dml_sr_line_struc *s, int line)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (s) && line >= 0, DML_STP_STATUS_ARG);
    if (line >= dml_stp_sr_of(stpid)->num_s)
        return DML_STP_STATUS_POS;
    GEN_RAISE(dml__stp_sr_check_line(stpid, s));
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    lines[line] = *s;
    GEN_RAISE(dml_stp_sr_store(stpid, lines));
    return E_OK;
}

/* dml__stp_sr_move
 *     Moves one line so that it ends at index to_line; the lines between
 *     close up. Equal indices change nothing.
 * Returns 0 or 48001 for an index outside the table. */
int dml__stp_sr_move(int stpid, int from_line, int to_line)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    GEN_ASSERT(IS_BETWEEN(0, from_line, sr->num_s-1) && IS_BETWEEN(0, to_line, sr->num_s-1), DML_STP_STATUS_ARG);
    if (from_line == to_line)
        return E_OK;
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    dml_sr_line_struc saved = lines[from_line];
    lines.erase(lines.begin() + from_line);
    lines.insert(lines.begin() + to_line, saved);
    GEN_RAISE(dml_stp_sr_store(stpid, lines));
    return E_OK;
}

/* dml__stp_sr_delete_step
 *     Removes every line that repeats sr_stpid.
 * Returns 0 or 48001. */
int dml__stp_sr_delete_step(int stpid, int sr_stpid)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    std::vector<dml_sr_line_struc> kept;
    for (const dml_sr_line_struc &s : lines)
        if (s.id != sr_stpid)
            kept.push_back(s);
    if (kept.size() == lines.size())
        return E_OK;
    GEN_RAISE(dml_stp_sr_store(stpid, kept));
    return E_OK;
}

/* dml__stp_sr_break
 *     Replaces one line by its nx x ny single repeats, appended at the end
 *     of the table column by column, rows inside. Each keeps the line's
 *     rotation, flip and mirror, so every repeat stays where it was.
 * Returns 0, 48001 for a position outside the table, or a check status. */
int dml__stp_sr_break(int stpid, int line)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    GEN_ASSERT(IS_BETWEEN(0, line, sr->num_s-1), DML_STP_STATUS_ARG);
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    dml_sr_line_struc broken = lines[line];
    lines.erase(lines.begin() + line);
    for (int i = 0; i < broken.nx; i++)
        for (int j = 0; j < broken.ny; j++) {
            dml_sr_line_struc one = broken;
            one.x = broken.x + i * broken.dx;
            one.y = broken.y + j * broken.dy;
            one.dx = one.dy = 0;
            one.nx = one.ny = 1;
            GEN_RAISE(dml__stp_sr_check_line(stpid, &one));
            lines.push_back(one);
        }
    GEN_RAISE(dml_stp_sr_store(stpid, lines));
    return E_OK;
}

/* The transform of repeat (i, j) of a line. */
static void dml_stp_sr_repeat_trans(const dml_sr_line_struc *s, int i, int j, mat_trans_struc *trans)
{
    std::memset(trans, 0, sizeof(*trans));
    const dml_stp_struc *rep = dml_table[s->id].ptr.stp;
    trans->origin.x = rep->x_datum;
    trans->origin.y = rep->y_datum;
    trans->offset.x = s->x + i * s->dx;
    trans->offset.y = s->y + j * s->dy;
    trans->angle = s->orient;
    if (s->orient == -1) {
        trans->rad_angle = s->angle;
        trans->sin_angle = std::sin(s->angle);
        trans->cos_angle = std::cos(s->angle);
    }
    trans->mirror = (s->mirror != 0) != (s->flip != 0) ? 1 : 0;
    trans->negative = 0;
}

/* dml__stp_sr_repeat_trans
 *     The transform of repeat (i, j) of a line. */
int dml__stp_sr_repeat_trans(const dml_sr_line_struc *s, int i, int j, mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR (s) && L_PTR (trans) && VALID_ID(s->id), DML_STP_STATUS_ARG);
    dml_stp_sr_repeat_trans(s, i, j, trans);
    return E_OK;
}

/* dml__stp_sr_trans
 *     The repeated step and the transform of repeat (nx, ny) of a line; with
 *     limits, also the repeated step's profile box under that transform.
 * Returns 0, 48001 for a repeat outside the table, or the profile's status. */
int dml__stp_sr_trans(int stpid, int line, int nx, int ny, int *sr_stpid_p, mat_trans_struc *trans,
                      mat_limits_struc *limits)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (sr_stpid_p) && L_PTR (trans), DML_STP_STATUS_ARG);
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    GEN_ASSERT(IS_BETWEEN(0, line, sr->num_s-1) && nx >= 0 && nx < sr->s[line].nx && ny >= 0 &&
                   ny < sr->s[line].ny,
               DML_STP_STATUS_ARG);
    int sid = sr->s[line].id;
    GEN_ASSERT(VALID_ID(sid), DML_STP_STATUS_ARG);
    dml_stp_sr_repeat_trans(&sr->s[line], nx, ny, trans);
    *sr_stpid_p = sid;
    if (limits != nullptr) {
        GEN_RAISE(dml__stp_prf_limits(sid, limits));
        mat__trans_limits(limits, trans);
    }
    return E_OK;
}

/* dml__stp_sr_split
 *     Up to four lines that together hold every repeat of a line except
 *     (nx, ny): the rows below, the rows above, then the columns left and
 *     right of it in its row. The table is not touched; the caller frees
 *     *s_p (none for a line of one repeat).
 * Returns 0, 48001 for a repeat outside the table, or a remainder line's check
 * status. */
int dml__stp_sr_split(int stpid, int line, int nx, int ny, dml_sr_line_struc **s_p, int *num_s_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (s_p) && L_PTR (num_s_p), DML_STP_STATUS_ARG);
    *s_p = nullptr;
    *num_s_p = 0;
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    GEN_ASSERT(IS_BETWEEN(0, line, sr->num_s-1) && nx >= 0 && nx < sr->s[line].nx && ny >= 0 &&
                   ny < sr->s[line].ny,
               DML_STP_STATUS_ARG);
    const dml_sr_line_struc s = sr->s[line];
    dml_sr_line_struc rest[4];
    int num = 0;
    if (ny > 0) {
        rest[num] = s;
        rest[num++].ny = ny;
    }
    if (ny < s.ny - 1) {
        rest[num] = s;
        rest[num].y = s.y + (ny + 1) * s.dy;
        rest[num++].ny = s.ny - ny - 1;
    }
    if (nx > 0) {
        rest[num] = s;
        rest[num].y = s.y + ny * s.dy;
        rest[num].nx = nx;
        rest[num++].ny = 1;
    }
    if (nx < s.nx - 1) {
        rest[num] = s;
        rest[num].x = s.x + (nx + 1) * s.dx;
        rest[num].y = s.y + ny * s.dy;
        rest[num].nx = s.nx - nx - 1;
        rest[num++].ny = 1;
    }
    for (int k = 0; k < num; k++)
        GEN_RAISE(dml__stp_sr_check_line(stpid, &rest[k]));
    if (num == 0)
        return E_OK;
    dml_sr_line_struc *_new_buf = (dml_sr_line_struc *)GEN_MALLOC((size_t)num * sizeof(dml_sr_line_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_STP_STATUS_ARG);
    std::memcpy(_new_buf, rest, (size_t)num * sizeof(dml_sr_line_struc));
    *s_p = _new_buf;
    *num_s_p = num;
    return E_OK;
}

/* The table with the line at position replaced by the lines of its split around
 * (nx, ny), with first (when given) before the rest. */
static int dml_stp_sr_without_repeat(int stpid, int line, int nx, int ny, const dml_sr_line_struc *first)
{
    dml_sr_line_struc *rest = nullptr;
    int num = 0;
    GEN_RAISE(dml__stp_sr_split(stpid, line, nx, ny, &rest, &num));
    std::vector<dml_sr_line_struc> lines = dml_stp_sr_lines(stpid);
    std::vector<dml_sr_line_struc> out(lines.begin(), lines.begin() + line);
    if (first != nullptr)
        out.push_back(*first);
    out.insert(out.end(), rest, rest + num);
    out.insert(out.end(), lines.begin() + line + 1, lines.end());
    if (rest)
        GEN_FREE(rest);
    GEN_RAISE(dml_stp_sr_store(stpid, out));
    return E_OK;
}

/* dml__stp_sr_delete_repeat
 *     Removes one repeat: the line gives way to the lines of its split, in split
 *     order, where it stood.
 * Returns 0, 48001 for a repeat outside the table, or a check status; on
 * failure the table is unchanged. */
int dml__stp_sr_delete_repeat(int stpid, int line, int nx, int ny)
{
    GEN_RAISE(dml_stp_sr_without_repeat(stpid, line, nx, ny, nullptr));
    return E_OK;
}

/* dml__stp_sr_move_repeat
 *     Removes one repeat as dml__stp_sr_delete_repeat does and puts, where
 *     the line stood and before those lines, a single repeat of the same step
 *     placed by trans.
 * Returns 0, 48001, or a check status; on failure the table is unchanged. */
int dml__stp_sr_move_repeat(int stpid, int line, int nx, int ny, const mat_trans_struc *trans)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (trans), DML_STP_STATUS_ARG);
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    GEN_ASSERT(IS_BETWEEN(0, line, sr->num_s-1), DML_STP_STATUS_ARG);
    dml_sr_line_struc one = {};
    one.id = sr->s[line].id;
    one.x = trans->offset.x;
    one.y = trans->offset.y;
    one.nx = one.ny = 1;
    one.orient = trans->angle;
    one.angle = trans->angle == -1 ? trans->rad_angle : 0;
    one.flip = 0;
    one.mirror = trans->mirror ? 1 : 0;
    GEN_RAISE(dml__stp_sr_check_line(stpid, &one));
    GEN_RAISE(dml_stp_sr_without_repeat(stpid, line, nx, ny, &one));
    return E_OK;
}

/* dml__stp_sr_limits
 *     The box of the transformed profile boxes of every repeat, of all lines
 *     or of the line at position; repeated steps without a profile add
 *     nothing.
 * Returns 0, 48001, or the profile's status. */
int dml__stp_sr_limits(int stpid, int all, int line, mat_limits_struc *limits)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (limits), DML_STP_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(limits));
    dml_sr_struc *sr = dml_stp_sr_of(stpid);
    if (!all)
        GEN_ASSERT(IS_BETWEEN(0, line, sr->num_s-1), DML_STP_STATUS_ARG);
    int first = all ? 0 : line;
    int last = all ? sr->num_s - 1 : line;
    for (int k = first; k <= last; k++) {
        const dml_sr_line_struc s = sr->s[k];
        int sid = s.id;
        GEN_ASSERT(VALID_ID(sid), DML_STP_STATUS_ARG);
        mat_limits_struc prf;
        GEN_RAISE(dml__stp_prf_limits(sid, &prf));
        if (prf.x_min >= prf.x_max)
            continue;
        for (int i = 0; i < s.nx; i++)
            for (int j = 0; j < s.ny; j++) {
                mat_trans_struc trans;
                dml_stp_sr_repeat_trans(&s, i, j, &trans);
                mat_limits_struc box = prf;
                mat__trans_limits(&box, &trans);
                GEN_RAISE(mat__trans_limits_union(&box, limits));
            }
    }
    return E_OK;
}

/* dml__stp_sr_find_repeat
 *     The first repeat, lines in order, columns outer and rows inner, whose
 *     placed profile holds the point; -1 in all three outputs when none.
 * Returns 0, 48001, or a status of the profile or geometry. */
int dml__stp_sr_find_repeat(int stpid, int x, int y, int *line_p, int *nx_p, int *ny_p)
{
    GEN_ASSERT(IS_GRP (stpid) && L_PTR (line_p) && L_PTR (nx_p) && L_PTR (ny_p), DML_STP_STATUS_ARG);
    *line_p = *nx_p = *ny_p = -1;
    mat_point_struc point = {x, y};
    int num_s = dml_stp_sr_of(stpid)->num_s;
    for (int k = 0; k < num_s; k++) {
        const dml_sr_line_struc s = dml_stp_sr_of(stpid)->s[k];
        int sid = s.id;
        GEN_ASSERT(VALID_ID(sid), DML_STP_STATUS_ARG);
        mat_poly_struc *poly = nullptr;
        dml_f_struc prf;
        GEN_RAISE(dml__stp_prf_poly(sid, &poly, &prf));
        if (poly == nullptr)
            continue;
        int status = E_OK;
        bool found = false;
        for (int i = 0; i < s.nx && status == E_OK && !found; i++)
            for (int j = 0; j < s.ny && status == E_OK && !found; j++) {
                mat_trans_struc trans;
                dml_stp_sr_repeat_trans(&s, i, j, &trans);
                dml_f_struc f;
                status = dml__f_dup(&prf, &f, __FILE__, __LINE__);
                if (status != E_OK)
                    break;
                status = dml__f_transform(&f, &trans);
                mat_poly_struc *placed = nullptr;
                if (status == E_OK)
                    status = mat__cont_first_poly(F_SURFACE_CONT(&f), &placed);
                int in = 0;
                if (status == E_OK && placed != nullptr)
                    status = mat__query_point_in_poly(placed, &point, &in);
                dml__f_arr_free(&f, 1);
                if (status == E_OK && in) {
                    *line_p = k;
                    *nx_p = i;
                    *ny_p = j;
                    found = true;
                }
            }
        dml__f_arr_free(&prf, 1);
        GEN_RAISE(status);
        if (found)
            return E_OK;
    }
    return E_OK;
}

/* dml__stp_sr_set_angle
 *     Normalises an angle in radians into (-tol, 2 pi + tol) and sets the
 *     line's orient (a quarter turn within tol, else -1) and its angle (the
 *     normalised value itself).
 * Returns 0 or 48001 for a bad pointer. */
int dml__stp_sr_set_angle(dml_sr_line_struc *s, double angle)
{
    GEN_ASSERT(L_PTR (s), DML_STP_STATUS_ARG);
    const double two_pi = 2 * DML_SR_PI;
    if (std::isfinite(angle)) {
        if (std::fabs(angle) > 64 * two_pi)
            angle = std::fmod(angle, two_pi);
        while (angle <= -DML_SR_ANGLE_TOL)
            angle += two_pi;
        while (angle >= two_pi + DML_SR_ANGLE_TOL)
            angle -= two_pi;
    }
    int orient = -1;
    if (std::fabs(angle) < DML_SR_ANGLE_TOL)
        orient = 0;
    else if (std::fabs(angle - DML_SR_PI / 2) < DML_SR_ANGLE_TOL)
        orient = 1;
    else if (std::fabs(angle - DML_SR_PI) < DML_SR_ANGLE_TOL)
        orient = 2;
    else if (std::fabs(angle - 3 * DML_SR_PI / 2) < DML_SR_ANGLE_TOL)
        orient = 3;
    else if (std::fabs(angle - two_pi) < DML_SR_ANGLE_TOL)
        orient = 0;
    s->orient = orient;
    s->angle = angle;
    return E_OK;
}
