/* dml_stp_mat.cpp
 *     The panel-class matrix of a step: the step-and-repeat fill of every
 *     panel class of the job, its utilisation, the class a step uses best,
 *     and a panel built from that class. */
#include "dml.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int mat_repeats(const dml_sr_mat_struc &m)
{
    int n = 0;
    for (int i = 0; i < m.num_s; i++)
        n += m.s[i].nx * m.s[i].ny;
    return n;
}

/* The order of the matrix: sort mode 1 more repeats first, then higher
 * utilisation; sort mode 0 higher utilisation first. */
int mat_cmp(const dml_sr_mat_struc &a, const dml_sr_mat_struc &b, int sort_mode)
{
    if (sort_mode == 1) {
        int ra = mat_repeats(a), rb = mat_repeats(b);
        if (ra != rb)
            return ra > rb ? -1 : 1;
    } else if (sort_mode != 0) {
        GEN_CHECK(0);
        return 0;
    }
    if (a.util == b.util)
        return 0;
    return a.util > b.util ? -1 : 1;
}

/* The fill of one class; an entry appended when it gives lines. */
int mat_class(int sr_stpid, const dml_pcl_elem &c, int centred_single, int gold_edge, int gold_side,
              std::vector<dml_sr_mat_struc> *out)
{
    dml_sr_fill_struc req = {};
    req.stpid = sr_stpid;
    req.centred_single = centred_single;
    req.dx = c.sr_step_margin_x;
    req.dy = c.sr_step_margin_y;
    req.area = {c.left_active, c.bottom_active, c.width - c.right_active, c.height - c.top_active};
    req.border = c.sr_active_margin;
    req.gold_edge = gold_edge;
    req.gold_side = gold_side;
    req.rotation = c.orientation;
    GEN_RAISE(dml__stp_sr_fill(&req));
    if (req.num_s == 0) {
        if (req.s)
            GEN_FREE(req.s);
        return E_OK;
    }
    dml_sr_mat_struc m = {};
    int status = dml__stp_panel_util(c.utilization_factor, c.left_active, c.right_active, c.bottom_active,
                                     c.top_active, &req.area, &req.util);
    if (status == E_OK && std::strlen(c.name) > DML_SR_CLASS_LEN)
        status = DML_STP_STATUS_ARG;
    if (status != E_OK) {
        GEN_FREE(req.s);
        GEN_RAISE(status);
    }
    std::snprintf(m.sr_class, sizeof(m.sr_class), "%s", c.name);
    m.active = req.area;
    m.s = req.s;
    m.num_s = req.num_s;
    m.util = req.util;
    m.util_factor = c.utilization_factor;
    out->push_back(m);
    return E_OK;
}

void mat_free(std::vector<dml_sr_mat_struc> *v, int keep)
{
    for (int i = 0; i < (int)v->size(); i++)
        if (i != keep && (*v)[i].s)
            GEN_FREE((*v)[i].s);
}

} // namespace

/* dml__stp_sr_mat_free
 *     Frees the entries of a class matrix and their lines. */
int dml__stp_sr_mat_free(dml_sr_mat_struc *sr_mat, int num_sr_mat)
{
    if (!L_PTR(sr_mat))
        return E_OK;
    for (int i = 0; i < num_sr_mat; i++)
        if (sr_mat[i].s)
            GEN_FREE(sr_mat[i].s);
    GEN_FREE(sr_mat);
    return E_OK;
}

/* dml__stp_sr_mat
 *     The class matrix: for every panel class whose name matches the
 *     pattern, the fill of its active area with repeats of sr_stpid, when it
 *     gives any; sorted by sort_mode. *sr_mat_p (free with
 *     dml__stp_sr_mat_free) and *num_sr_mat_p receive the entries. */
int dml__stp_sr_mat(int id, int sr_stpid, int centred_single, int gold_edge, int gold_side, int sort_mode,
                    const char *pattern, dml_sr_mat_struc **sr_mat_p, int *num_sr_mat_p)
{
    GEN_ASSERT(L_PTR (sr_mat_p) && L_PTR (num_sr_mat_p), DML_STP_STATUS_ARG);
    *sr_mat_p = nullptr;
    *num_sr_mat_p = 0;
    int num = 0;
    GEN_RAISE(dml__stp_pcl_num(id, &num));
    std::vector<dml_sr_mat_struc> v;
    for (int i = 0; i < num; i++) {
        dml_pcl_elem c;
        int status = dml__stp_pcl_get(id, i, &c);
        if (status == E_OK && L_PTR(pattern) && !gen__str_match_wild(c.name, pattern))
            continue;
        if (status == E_OK)
            status = mat_class(sr_stpid, c, centred_single, gold_edge, gold_side, &v);
        if (status != E_OK) {
            mat_free(&v, -1);
            GEN_RAISE(status);
        }
    }
    std::stable_sort(v.begin(), v.end(), [sort_mode](const dml_sr_mat_struc &a, const dml_sr_mat_struc &b) {
        return mat_cmp(a, b, sort_mode) < 0;
    });
    if (v.empty())
        return E_OK;
    dml_sr_mat_struc *arr = (dml_sr_mat_struc *)GEN_MALLOC(v.size() * sizeof(dml_sr_mat_struc));
    if (!L_PTR(arr)) {
        mat_free(&v, -1);
        GEN_ASSERT(L_PTR (arr), DML_STP_STATUS_ARG);
    }
    std::copy(v.begin(), v.end(), arr);
    *sr_mat_p = arr;
    *num_sr_mat_p = (int)v.size();
    return E_OK;
}

/* dml__stp_sr_mat_best
 *     The class whose fill uses the panel best (the first of equal ones),
 *     with the step's gold-plated edge kept: *found_p 1, its entry in
 *     *sr_mat_p (the caller frees its lines) and *util_p. */
int dml__stp_sr_mat_best(int id, int sr_stpid, int centred_single, int *found_p, dml_sr_mat_struc *sr_mat_p,
                         const char *pattern, double *util_p)
{
    GEN_ASSERT(L_PTR (found_p) && L_PTR (sr_mat_p) && L_PTR (util_p), DML_STP_STATUS_ARG);
    *found_p = 0;
    *util_p = 0;
    int gold = 0, side = 0;
    GEN_RAISE(dml__stp_gold_angle(sr_stpid, &gold, &side));
    dml_sr_mat_struc *m = nullptr;
    int num = 0;
    GEN_RAISE(dml__stp_sr_mat(id, sr_stpid, centred_single, gold, side, 0, pattern, &m, &num));
    if (num == 0)
        return E_OK;
    int best = -1;
    double best_util = -1.0;
    for (int i = 0; i < num; i++)
        if (m[i].util > best_util) {
            best = i;
            best_util = m[i].util;
        }
    GEN_ASSERT(best != -1, DML_STP_STATUS_ARG);
    *sr_mat_p = m[best];
    *util_p = m[best].util;
    *found_p = 1;
    m[best].s = nullptr;
    GEN_RAISE(dml__stp_sr_mat_free(m, num));
    return E_OK;
}

/* dml__stp_panel_by_class
 *     Rebuilds the panel step from the class that sr_stpid uses best: the
 *     step emptied, datum (0, 0), the class's rectangle as profile and the
 *     class's lines. 48009 when no class gives a repeat. */
int dml__stp_panel_by_class(int stpid, int sr_stpid, int centred_single, int undo_id, int undo_stack,
                            const char *pattern, int *num_repeat_p, double *util_p)
{
    GEN_ASSERT(IS_STP (stpid) && IS_STP (sr_stpid) && L_PTR (num_repeat_p) && L_PTR (util_p), DML_STP_STATUS_ARG);
    int found = 0;
    dml_sr_mat_struc best = {};
    double util = 0;
    GEN_RAISE(dml__stp_sr_mat_best(stpid, sr_stpid, centred_single, &found, &best, pattern, &util));
    if (!found)
        return DML_STP_STATUS_NO_CLASS;
    std::vector<dml_sr_line_struc> lines(best.s, best.s + best.num_s);
    GEN_FREE(best.s);
    int exists = 0;
    dml_pcl_elem c;
    GEN_RAISE(dml__stp_pcl_get_elem(stpid, best.sr_class, &exists, &c));
    GEN_ASSERT(exists, DML_STP_STATUS_ARG);
    GEN_RAISE(dml__stp_clear(stpid, undo_id, undo_stack));
    int zero = 0;
    dml_data_arg args[] = {DML_ARG("x_datum", zero), DML_ARG("y_datum", zero)};
    GEN_RAISE(dml__data_set(stpid, args, 2));
    dml_prf_set_struc prf = {};
    prf.kind = DML_PRF_SET_RECT;
    prf.width = c.width;
    prf.height = c.height;
    GEN_RAISE(dml__stp_prf_set(stpid, &prf));
    int count = 0;
    for (const dml_sr_line_struc &s : lines) {
        GEN_RAISE(dml__stp_sr_insert(stpid, &s, -1));
        count += s.nx * s.ny;
    }
    *num_repeat_p = count;
    *util_p = util;
    return E_OK;
}
