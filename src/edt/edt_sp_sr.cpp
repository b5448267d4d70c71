/* edt_sp_sr.cpp
 *     Generate: the copies of the marked one-up on the panel. The reference
 *     layer's features inside the profile, turned to each quarter turn about
 *     the datum, are the tagged patterns of a pad sort, every feature of the
 *     reference layer a candidate; each occurrence the sort returns becomes a
 *     single step-and-repeat definition, and the singles of one orientation
 *     that fill a complete grid are merged into one nx x ny definition. */
#include "edt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void limits_add(mat_limits_struc *a, const mat_limits_struc &b)
{
    if (b.x_min > b.x_max || b.y_min > b.y_max)
        return;
    a->x_min = std::min(a->x_min, b.x_min);
    a->y_min = std::min(a->y_min, b.y_min);
    a->x_max = std::max(a->x_max, b.x_max);
    a->y_max = std::max(a->y_max, b.y_max);
}

/* The pad-sort shape of a feature under a transform, with its limits; a
 * surface or text is taken by its transformed box so that its contour is
 * never touched. *exists_p 0 when the feature gives none. */
int sort_shape(const dml_f_struc *f, const mat_trans_struc *trans, int tag, int key, int *exists_p,
               mat_sort_shape_struc *out, mat_limits_struc *limits)
{
    *exists_p = 0;
    dml_f_sort_struc sort{};
    const int type = F_TYPE(f);
    if (trans && (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)) {
        mat_limits_struc box{};
        GEN_RAISE(dml__f_limits(f, &box));
        GEN_RAISE(dml__trans_limits(&box, trans));
        mat_shape_struc shape{};
        GEN_RAISE(dml__f_box_to_line(&box, &shape));
        if (shape.type == 0)
            return E_OK;
        sort.shape = shape;
        sort.negative = F_POLARITY(f);
        *exists_p = 1;
        if (limits)
            *limits = box;
    } else {
        dml_f_struc copy = *f;
        if (trans)
            GEN_RAISE(dml__f_transform(&copy, trans));
        GEN_RAISE(dml__f_sort_shape(&copy, tag, exists_p, &sort));
        if (*exists_p && limits)
            GEN_RAISE(dml__f_limits(&copy, limits));
    }
    out->id = key;
    out->group = tag;
    out->shape = sort.shape;
    out->negative = (unsigned char)(sort.negative & 1);
    return E_OK;
}

/* The reference layer; 146006 when none is named. */
int ref_lyr(int edt_num, int *lyrid_p)
{
    GEN_RAISE(edt__sp_lyr_field_get(edt_num, "ref_lyr", lyrid_p));
    if (*lyrid_p == -1) {
        GEN_TRACE();
        return EDT_SP_STATUS_NO_REF;
    }
    return E_OK;
}

/* Whether every value of a histogram is n. */
bool all_equal(const std::vector<int> &h, int n)
{
    return std::all_of(h.begin(), h.end(), [n](int v) { return v == n; });
}

/* The column (or row) of a coordinate on a grid line from lo with step d, or
 * -1 when the remainder above the grid line below exceeds the tolerance. */
long long grid_index(int v, int lo, int d)
{
    const double q = ((double)v - lo) / d;
    if ((q - std::trunc(q)) * d > EDT_SP_GRID_TOL)
        return -1;
    return ((long long)v - lo) / d;
}

} // namespace

/* edt__sp_onup_signature
 *     Adds the reference layer's features inside the profile (grown by the
 *     margin) to the sort table four times, turned 0 to 3 quarter turns
 *     about the datum and tagged with the turn; limits[k] is the box of the
 *     features of turn k that gave a shape. */
int edt__sp_onup_signature(int edt_num, int sortd, mat_limits_struc limits[4])
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt) && L_PTR(limits), EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    int lyrid = -1;
    GEN_RAISE(ref_lyr(edt_num, &lyrid));
    if (sp->num_shape == 0) {
        GEN_TRACE();
        return EDT_SP_STATUS_NO_PRF;
    }
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(edt__sp_profile_poly(sp->shapes, sp->num_shape, sp->prf_margin, nullptr, &poly));
    if (!poly) {
        GEN_TRACE();
        return EDT_SP_STATUS_NO_POLY;
    }
    mat_cont_struc *area = nullptr;
    int status = mat__cont_poly_to_cont(poly, 1, &area);
    mat__poly_free(poly);
    GEN_RAISE(status);
    int tmp = NULL_DID;
    status = edt__sp_tmp_lyr_inside(lyrid, area, &tmp);
    mat__cont_free(area);
    GEN_RAISE(status);
    dml_lyr_struc *lyr = dml_table[tmp].ptr.lyr;
    const dml_f_struc *fa = DML_LYR_F(lyr);
    int live = 0;
    for (int i = 0; i < lyr->num_f; i++)
        live += !F_DELETE(&fa[i]);
    if (live == 0) {
        dml__data_delete(tmp);
        GEN_TRACE();
        return EDT_SP_STATUS_EMPTY;
    }
    for (int k = 0; status == E_OK && k < 4; k++) {
        mat_trans_struc t{};
        t.origin = {sp->x_datum, sp->y_datum};
        t.angle = k;
        limits[k] = MAT_LIMITS_EMPTY_INIT;
        for (int i = 0; status == E_OK && i < lyr->num_f; i++) {
            if (F_DELETE(&fa[i]))
                continue;
            mat_sort_shape_struc s{};
            mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
            int exists = 0;
            status = sort_shape(&fa[i], &t, k, i, &exists, &s, &box);
            if (status == E_OK && exists) {
                limits_add(&limits[k], box);
                status = mat__sort_add(sortd, EDT_SP_SORT_TOL, &s);
            }
        }
    }
    dml__data_delete(tmp);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_panel_candidates
 *     Every feature of the reference layer as an untagged candidate, keyed by
 *     its index. */
int edt__sp_panel_candidates(int edt_num, int sortd)
{
    SP_ASSERT(L_PTR(edt__data_rec(edt_num)), EDT_SP_STATUS_ARG);
    int lyrid = -1;
    GEN_RAISE(ref_lyr(edt_num, &lyrid));
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const dml_f_struc *fa = DML_LYR_F(lyr);
    for (int i = 0; i < lyr->num_f; i++) {
        if (F_DELETE(&fa[i]))
            continue;
        mat_sort_shape_struc s{};
        int exists = 0;
        GEN_RAISE(sort_shape(&fa[i], nullptr, EDT_SP_CANDIDATE_TAG, i, &exists, &s, nullptr));
        if (exists)
            GEN_RAISE(mat__sort_add(sortd, EDT_SP_SORT_TOL, &s));
    }
    return E_OK;
}

/* edt__sp_sr_from_families
 *     One single definition per occurrence: where the occurrence's box lies
 *     against the box of its orientation gives the datum of that copy. The
 *     singles are merged into grids and replace the definitions. */
int edt__sp_sr_from_families(int edt_num, const mat_limits_struc limits[4], const mat_sort_family_struc *families,
                             int num_families)
{
    edt_struc *edt = edt__data_rec(edt_num);
    SP_ASSERT(L_PTR(edt) && L_PTR(limits) && num_families >= 0 && (num_families == 0 || L_PTR(families)),
              EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    GEN_RAISE(edt__sp_sr_reset(edt_num));
    int lyrid = -1;
    GEN_RAISE(ref_lyr(edt_num, &lyrid));
    std::vector<dml_sr_line_struc> singles;
    for (int k = 0; k < 4 && k < num_families; k++) {
        const mat_sort_family_struc *fam = &families[k];
        for (int g = 0; g < fam->num_groups; g++) {
            const mat_sort_group_struc *grp = &fam->groups[g];
            ind_str keys{grp->keys, grp->num_keys, grp->num_keys};
            mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
            GEN_RAISE(dml__fglobal_limits(lyrid, DML_F_FIND_LIST, &keys, &box));
            dml_sr_line_struc s{};
            s.id = -1;
            s.x = box.x_min - limits[k].x_min;
            s.y = box.y_min - limits[k].y_min;
            s.nx = s.ny = 1;
            s.orient = k;
            singles.push_back(s);
        }
    }
    dml_sr_line_struc *s = nullptr;
    int num = (int)singles.size();
    if (num > 0) {
        s = (dml_sr_line_struc *)GEN_MALLOC((size_t)num * sizeof(dml_sr_line_struc));
        SP_ASSERT(L_PTR(s), EDT_SP_STATUS_ARG);
        std::copy(singles.begin(), singles.end(), s);
    }
    const int status = edt__sp_sr_group(&s, &num);
    if (status != E_OK) {
        if (s)
            GEN_FREE(s);
        GEN_TRACE();
        return status;
    }
    sp->s = s;
    sp->num_s = num;
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__sp_sr_list_show(edt_num));
    return E_OK;
}

/* edt__sp_sr_group
 *     For each orientation in turn: its singles become one grid definition
 *     when every column holds ny and every row nx of them, each within 1016
 *     units above its grid line; otherwise they stay as they are. */
int edt__sp_sr_group(dml_sr_line_struc **s_p, int *num_s_p)
{
    SP_ASSERT(L_PTR(s_p) && L_PTR(num_s_p) && *num_s_p >= 0 && (*num_s_p == 0 || L_PTR(*s_p)), EDT_SP_STATUS_ARG);
    const dml_sr_line_struc *in = *s_p;
    const int num = *num_s_p;
    std::vector<dml_sr_line_struc> out;
    for (int k = 0; k < 4; k++) {
        std::vector<dml_sr_line_struc> mine;
        for (int i = 0; i < num; i++)
            if (in[i].orient == k)
                mine.push_back(in[i]);
        if (mine.empty())
            continue;
        int x_min = mine[0].x, y_min = mine[0].y;
        for (const auto &s : mine) {
            x_min = std::min(x_min, s.x);
            y_min = std::min(y_min, s.y);
        }
        int dx = 0, dy = 0;
        for (const auto &s : mine) {
            if (s.x > x_min && (dx == 0 || s.x - x_min < dx))
                dx = s.x - x_min;
            if (s.y > y_min && (dy == 0 || s.y - y_min < dy))
                dy = s.y - y_min;
        }
        bool grid = dx != 0 || dy != 0;
        std::vector<int> dxa, dya;
        for (size_t i = 0; grid && i < mine.size(); i++) {
            if (dx != 0) {
                const long long c = grid_index(mine[i].x, x_min, dx);
                if (c < 0 || c > (long long)mine.size())
                    grid = false;
                else {
                    if ((size_t)c + 1 > dxa.size())
                        dxa.resize((size_t)c + 1, 0);
                    dxa[(size_t)c]++;
                }
            }
            if (grid && dy != 0) {
                const long long r = grid_index(mine[i].y, y_min, dy);
                if (r < 0 || r > (long long)mine.size())
                    grid = false;
                else {
                    if ((size_t)r + 1 > dya.size())
                        dya.resize((size_t)r + 1, 0);
                    dya[(size_t)r]++;
                }
            }
        }
        const int nx = dx != 0 ? (int)dxa.size() : 1;
        const int ny = dy != 0 ? (int)dya.size() : 1;
        if (grid && (dx == 0 || all_equal(dxa, ny)) && (dy == 0 || all_equal(dya, nx))) {
            dml_sr_line_struc g{};
            g.id = -1;
            g.x = x_min;
            g.y = y_min;
            g.dx = dx;
            g.dy = dy;
            g.nx = nx;
            g.ny = ny;
            g.orient = k;
            out.push_back(g);
        } else {
            out.insert(out.end(), mine.begin(), mine.end());
        }
    }
    dml_sr_line_struc *result = nullptr;
    if (!out.empty()) {
        result = (dml_sr_line_struc *)GEN_MALLOC(out.size() * sizeof(dml_sr_line_struc));
        SP_ASSERT(L_PTR(result), EDT_SP_STATUS_ARG);
        std::copy(out.begin(), out.end(), result);
    }
    if (*s_p)
        GEN_FREE(*s_p);
    *s_p = result;
    *num_s_p = (int)out.size();
    return E_OK;
}

/* edt__sp_generate
 *     Generate: the one-up's signature and the panel's candidates sorted
 *     into families, which become the new definitions. The table is closed
 *     on every path. */
int edt__sp_generate(int edt_num)
{
    SP_ASSERT(L_PTR(edt__data_rec(edt_num)), EDT_SP_STATUS_ARG);
    int sortd = -1;
    GEN_RAISE(mat__sort_open(&sortd));
    mat_limits_struc limits[4];
    mat_sort_family_struc *families = nullptr;
    int num_families = 0;
    int status = edt__sp_onup_signature(edt_num, sortd, limits);
    if (status == E_OK)
        status = edt__sp_panel_candidates(edt_num, sortd);
    if (status == E_OK)
        status = mat__sort_families(sortd, EDT_SP_SORT_TOL, EDT_SP_SORT_WINDOW, 1, &families, &num_families, 0);
    if (status == E_OK)
        status = edt__sp_sr_from_families(edt_num, limits, families, num_families);
    if (families)
        mat__sort_free_families(&families, &num_families);
    mat__sort_close(sortd);
    GEN_RAISE(status);
    return E_OK;
}
