/* dml_stp_fill.cpp
 *     The active area of a panel step, the utilisation of a panel by its
 *     repeats, and the step-and-repeat fill: a step's outline packed into an
 *     area by the panel placement, turned into step-and-repeat lines, for one
 *     panel or for every panel class of the job. */
#include "dml.h"

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int fill_count(const dml_sr_line_struc *s, int num_s)
{
    int n = 0;
    for (int i = 0; i < num_s; i++)
        n += s[i].nx * s[i].ny;
    return n;
}

/* Whether the utilisation is taken relative to the active area (the
 * default) rather than to the whole panel. */
bool fill_util_by_active()
{
    const char *val = nullptr;
    bool found = false;
    if (gen__cfg_get("edt_sr_panel_util_by_active", &val, &found) != E_OK || !found || !L_PTR(val))
        return true;
    return !(gen__str_cmp_nc(val, "no") == 0 || gen__str_cmp_nc(val, "false") == 0 || std::strcmp(val, "0") == 0);
}

/* Step 2 of the fill: one repeat centred on the area. */
int fill_centred(dml_sr_fill_struc *req)
{
    mat_limits_struc a = req->area;
    a.x_min += req->border;
    a.y_min += req->border;
    a.x_max -= req->border;
    a.y_max -= req->border;
    if (a.x_min >= a.x_max || a.y_min >= a.y_max)
        return E_OK;
    mat_limits_struc prf;
    GEN_RAISE(dml__stp_prf_limits(req->stpid, &prf));
    long long pw = (long long)prf.x_max - prf.x_min, ph = (long long)prf.y_max - prf.y_min;
    long long w = (long long)a.x_max - a.x_min, h = (long long)a.y_max - a.y_min;
    if (pw <= 0 || ph <= 0)
        return E_OK;
    int orient = 0;
    if (pw > w || ph > h) {
        if (!(ph <= w && pw <= h))
            return E_OK;
        orient = 1;
    }
    mat_trans_struc t = {};
    t.origin.x = (int32_t)(((long long)prf.x_min + prf.x_max) / 2);
    t.origin.y = (int32_t)(((long long)prf.y_min + prf.y_max) / 2);
    t.offset.x = (int32_t)(((long long)a.x_min + a.x_max) / 2);
    t.offset.y = (int32_t)(((long long)a.y_min + a.y_max) / 2);
    t.angle = orient;
    const dml_stp_struc *stp = dml_table[req->stpid].ptr.stp;
    GEN_RAISE(dml__stp_sr_list_append(&req->s, &req->num_s, req->stpid, &t, stp->x_datum, stp->y_datum, 1, 1, 0, 0));
    req->util = (double)(ph * pw) / ((double)h * (double)w);
    return E_OK;
}

/* Step 4 of the fill: the placement's answer as lines. */
int fill_lines(dml_sr_fill_struc *req, const mat_place_sr_struc *sr, int num_sr, const mat_place_pack_struc *pack,
               int num_pack)
{
    const dml_stp_struc *stp = dml_table[req->stpid].ptr.stp;
    int xd = stp->x_datum, yd = stp->y_datum;
    for (int i = 0; i < num_sr; i++) {
        const mat_place_sr_struc &p = sr[i];
        mat_trans_struc t = {};
        t.offset.x = p.x;
        t.offset.y = p.y;
        t.angle = p.rotation;
        if (p.sr_num < 0) {
            GEN_RAISE(dml__stp_sr_list_append(&req->s, &req->num_s, req->stpid, &t, xd, yd, p.nx, p.ny, p.dx, p.dy));
            continue;
        }
        GEN_ASSERT(L_PTR (pack) && p.sr_num < num_pack, DML_STP_STATUS_ARG);
        const mat_place_pack_struc &k = pack[p.sr_num];
        for (int m = 0; m < k.num_sr; m++) {
            GEN_ASSERT(k.sr[m].nx == 1 && k.sr[m].ny == 1, DML_STP_STATUS_ARG);
            mat_trans_struc mt = {};
            mt.offset.x = k.sr[m].x;
            mt.offset.y = k.sr[m].y;
            mt.angle = k.sr[m].rotation;
            GEN_RAISE(mat__trans_compose(&mt, &t));
            GEN_RAISE(dml__stp_sr_list_append(&req->s, &req->num_s, req->stpid, &mt, xd, yd, p.nx, p.ny, p.dx, p.dy));
        }
    }
    return E_OK;
}

/* Step 3 of the fill: the placement of the step's profile outline. */
int fill_place(dml_sr_fill_struc *req)
{
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(req->stpid, name));
    mat_simple_points_struc pts = {nullptr, 0};
    int exists = 0;
    GEN_RAISE(dml__stp_prf_cont(req->stpid, nullptr, 0, &pts, &exists));
    if (!exists) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("step does not have a profile - %s")), name);
        return E_OK;
    }
    mat_place_poly_struc poly = {pts.points, pts.num};
    mat_place_border_struc border = {};
    border.border.pll.x = req->area.x_min;
    border.border.pll.y = req->area.y_min;
    border.border.w = req->area.x_max - req->area.x_min;
    border.border.h = req->area.y_max - req->area.y_min;
    mat_place_cont_struc cont = {1, req->dx, req->dy, 0, req->border, req->gold_edge ? req->gold_side : -1,
                                 req->rotation == 0 || req->rotation == 1, req->rotation == 0 || req->rotation == 2};
    mat_place_pack_struc *pack = nullptr;
    mat_place_sr_struc *sr = nullptr;
    int num_pack = 0, num_sr = 0;
    double util = 0.0;
    int status = mat__place_panel(&poly, &border, &cont, &pack, &num_pack, &sr, &num_sr, &util);
    if (pts.points)
        GEN_FREE(pts.points);
    if (status == E_OK) {
        req->util = util;
        status = fill_lines(req, sr, num_sr, pack, num_pack);
    }
    if (pack) {
        mat__place_pack_free(pack, num_pack);
        GEN_FREE(pack);
    }
    if (sr)
        GEN_FREE(sr);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* dml__stp_active_area
 *     The step's profile box less its active-area margins; *exists_p 0 when
 *     nothing is left, *zero_active_p 1 when every margin is 0. */
int dml__stp_active_area(int stpid, mat_limits_struc *area, int *exists_p, int *zero_active_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (area) && L_PTR (exists_p) && L_PTR (zero_active_p), DML_STP_STATUS_ARG);
    *exists_p = 0;
    *zero_active_p = 1;
    mat_limits_struc prf;
    GEN_RAISE(dml__stp_prf_limits(stpid, &prf));
    if (prf.x_min >= prf.x_max || prf.y_min >= prf.y_max)
        return E_OK;
    const dml_sr_active_struc &m = dml_table[stpid].ptr.stp->sr_active;
    if (m.top > 0 || m.bottom > 0 || m.right > 0 || m.left > 0)
        *zero_active_p = 0;
    mat_limits_struc a = {prf.x_min + m.left, prf.y_min + m.bottom, prf.x_max - m.right, prf.y_max - m.top};
    if (a.x_min >= a.x_max || a.y_min >= a.y_max)
        return E_OK;
    *area = a;
    *exists_p = 1;
    return E_OK;
}

/* dml__stp_panel_util
 *     The utilisation times the factor, and, when the configuration takes it
 *     relative to the whole panel, times the active area's share of it. */
int dml__stp_panel_util(double factor, int left, int right, int bottom, int top, const mat_limits_struc *active,
                        double *util_p)
{
    GEN_ASSERT(L_PTR (active) && L_PTR (util_p), DML_STP_STATUS_ARG);
    double aw = (double)active->x_max - active->x_min, ah = (double)active->y_max - active->y_min;
    double w = aw + left + right, h = ah + bottom + top;
    if (!fill_util_by_active() && w > 1 && h > 1)
        *util_p = factor * *util_p * (ah / h) * (aw / w);
    else
        *util_p = factor * *util_p;
    return E_OK;
}

/* dml__stp_sr_list_append
 *     Appends one line of the step placed by the transform at (x, y) to a
 *     working array; a failed growth frees the array. */
int dml__stp_sr_list_append(dml_sr_line_struc **s_p, int *num_s_p, int stpid, const mat_trans_struc *trans, int x,
                            int y, int nx, int ny, int dx, int dy)
{
    GEN_ASSERT(L_PTR (s_p) && L_PTR (num_s_p) && L_PTR (trans), DML_STP_STATUS_ARG);
    GEN_ASSERT(nx > 0 && ny > 0 && dx >= 0 && dy >= 0, DML_STP_STATUS_ARG);
    mat_point_struc p = {x, y};
    mat__trans_point(&p, trans);
    dml_sr_line_struc line = {};
    line.id = stpid;
    line.x = p.x;
    line.y = p.y;
    line.dx = nx == 1 ? 0 : dx;
    line.dy = ny == 1 ? 0 : dy;
    line.nx = nx;
    line.ny = ny;
    line.orient = trans->angle;
    dml_sr_line_struc *_new_buf = (dml_sr_line_struc *)GEN_REALLOC(*s_p, (size_t)(*num_s_p + 1) * sizeof(line));
    if (!L_PTR(_new_buf)) {
        if (*s_p)
            GEN_FREE(*s_p);
        *s_p = nullptr;
        *num_s_p = 0;
        GEN_ASSERT(L_PTR (_new_buf), DML_STP_STATUS_ARG);
    }
    *s_p = _new_buf;
    (*s_p)[(*num_s_p)++] = line;
    return E_OK;
}

/* dml__stp_sr_fill
 *     Lines that fill the request's area with repeats of its step, and their
 *     utilisation (the caller frees req->s). A step without a profile gives
 *     no lines ("step does not have a profile - %s"). */
int dml__stp_sr_fill(dml_sr_fill_struc *req)
{
    GEN_ASSERT(L_PTR (req) && IS_STP (req->stpid), DML_STP_STATUS_ARG);
    req->s = nullptr;
    req->num_s = 0;
    req->util = 1.0;
    long long dx = (long long)req->area.x_max - req->area.x_min, dy = (long long)req->area.y_max - req->area.y_min;
    GEN_ASSERT(IS_BETWEEN(0, dx, DML_MAX_COORD) && IS_BETWEEN(0, dy, DML_MAX_COORD), DML_STP_STATUS_ARG);
    if (dx == 0 || dy == 0)
        return E_OK;
    int status = req->centred_single ? fill_centred(req) : fill_place(req);
    if (status != E_OK) {
        if (req->s)
            GEN_FREE(req->s);
        req->s = nullptr;
        req->num_s = 0;
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* dml__stp_sr_fill_panel
 *     Replaces the panel's lines of the repeated step by a fill of its active
 *     area. The new lines are made and checked before the old ones go, so a
 *     failed fill leaves the table as it was. Returns 0, 48007 for a panel
 *     without an active area (nothing changed), or a callee's status. */
int dml__stp_sr_fill_panel(int stpid, int sr_stpid, int dx, int dy, int centred_single, int border, int gold_edge,
                           int gold_side, int rotation, int *num_repeat_p, double *util_p)
{
    GEN_ASSERT(IS_STP (stpid) && IS_STP (sr_stpid) && L_PTR (num_repeat_p) && L_PTR (util_p), DML_STP_STATUS_ARG);
    *num_repeat_p = 0;
    mat_limits_struc area;
    int exists = 0, zero = 0;
    GEN_RAISE(dml__stp_active_area(stpid, &area, &exists, &zero));
    if (!exists)
        return DML_STP_STATUS_NO_ACTIVE;
    dml_sr_fill_struc req = {};
    req.stpid = sr_stpid;
    req.centred_single = centred_single;
    req.dx = dx;
    req.dy = dy;
    req.area = area;
    req.border = border;
    req.gold_edge = gold_edge;
    req.gold_side = gold_side;
    req.rotation = rotation;
    GEN_RAISE(dml__stp_sr_fill(&req));
    const dml_sr_active_struc m = dml_table[stpid].ptr.stp->sr_active;
    int status = dml__stp_panel_util(1.0, m.left, m.right, m.bottom, m.top, &area, &req.util);
    /* the new table: the other steps' lines, then the fill, checked whole */
    std::vector<dml_sr_line_struc> lines;
    const dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
    for (int i = 0; i < sr->num_s; i++)
        if (sr->s[i].id != sr_stpid)
            lines.push_back(sr->s[i]);
    lines.insert(lines.end(), req.s, req.s + req.num_s);
    dml_sr_struc table = {lines.data(), (int32_t)lines.size()};
    if (status == E_OK)
        status = dml__stp_sr_check(stpid, &table);
    if (status == E_OK) {
        dml_data_arg a = DML_ARG("sr", &table);
        status = dml__data_set(stpid, &a, 1);
    }
    int count = fill_count(req.s, req.num_s);
    if (req.s)
        GEN_FREE(req.s);
    GEN_RAISE(status);
    *num_repeat_p = count;
    *util_p = req.util;
    return E_OK;
}

/* dml__stp_gold_angle
 *     The side of the step's gold-plated edge, from the first outer board
 *     signal, power/ground or mixed layer of the matrix that has one. */
int dml__stp_gold_angle(int stpid, int *exists_p, int *side_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (exists_p) && L_PTR (side_p), DML_STP_STATUS_ARG);
    *exists_p = 0;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(stpid, &jobid));
    int lstid = dml_table[jobid].ptr.job->lstid;
    if (!IS_LST(lstid))
        return E_OK;
    int lyrids[2];
    int num_lyrids = 0, pos = 0;
    for (;;) {
        dml_lst_elem e;
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, DML_LYR_TYPE_COPPER, DML_LYR_CONTEXT_BOARD,
                                    DML_LYR_SIDE_TOP | DML_LYR_SIDE_BOTTOM, &pos, &e, &found));
        if (!found)
            break;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &exists, &lyrid));
        if (!exists)
            continue;
        GEN_ASSERT(num_lyrids < (int)(sizeof (lyrids) / sizeof (lyrids[0])), DML_STP_STATUS_ARG);
        lyrids[num_lyrids++] = lyrid;
    }
    for (int i = 0; i < num_lyrids && !*exists_p; i++)
        GEN_RAISE(dml__stp_lyr_gold_angle(lyrids[i], exists_p, side_p));
    return E_OK;
}

/* dml__stp_lyr_gold_angle
 *     The side of the layer's box nearest to its ".gold_plating" features:
 *     0 right, 1 bottom, 2 left, 3 top (ties to bottom and left). */
int dml__stp_lyr_gold_angle(int lyrid, int *exists_p, int *side_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (exists_p) && L_PTR (side_p), DML_STP_STATUS_ARG);
    *exists_p = 0;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int atrid = lyrid, atr_num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    if (IS_ATR(atrid))
        GEN_RAISE(dml__atr_name2num_try(atrid, ".gold_plating", DML_ATR_MASK_FEATURE, &atr_num));
    if (atr_num < 0)
        return E_OK;
    ind_str ind = {};
    GEN_RAISE(dml__fatr_lyr_ind(lyrid, atr_num, &ind));
    mat_limits_struc g;
    GEN_RAISE(dml__data_limits_init(&g));
    int status = E_OK, found = 0;
    for (int i = 0; i < ind.num_ind && status == E_OK; i++) {
        dml_f_struc f;
        status = dml__f_get(lyrid, ind.ind[i], &f, __FILE__, __LINE__);
        if (status != E_OK)
            break;
        if (!F_DELETE(&f)) {
            mat_limits_struc b;
            status = dml__f_limits(&f, &b);
            if (status == E_OK)
                status = mat__trans_limits_union(&b, &g);
            found++;
        }
        dml__f_arr_free(&f, 1);
    }
    if (ind.ind)
        GEN_FREE(ind.ind);
    GEN_RAISE(status);
    if (found == 0)
        return E_OK;
    mat_limits_struc l = dml_table[lyrid].ptr.lyr->limits;
    long long dx = (long long)g.x_max - g.x_min, dy = (long long)g.y_max - g.y_min;
    GEN_ASSERT(dx >= 0 && dy >= 0, DML_STP_STATUS_ARG);
    if (dy < dx)
        *side_p = std::llabs((long long)g.y_max - l.y_max) < std::llabs((long long)g.y_min - l.y_min) ? 3 : 1;
    else
        *side_p = std::llabs((long long)g.x_max - l.x_max) < std::llabs((long long)g.x_min - l.x_min) ? 0 : 2;
    *exists_p = 1;
    return E_OK;
}
