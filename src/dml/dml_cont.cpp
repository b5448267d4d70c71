/* dml_cont.cpp
 *     Surfaces as islands and holes: the counts of a surface's contour, and
 *     the two layer operations that work in pairs: breaking surfaces into a
 *     surface per island and per hole (marked ".orig_surf" with the surface
 *     they came from) and rebuilding the surfaces from those pieces. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#define DML_CONT_STATUS_ALLOC 53002
#define DML_CONT_STATUS_MANY_POLY 53003
#define DML_CONT_STATUS_INNER 53004
#define DML_CONT_STATUS_MANY_PIECES 53005
#define DML_CONT_STATUS_NOT_SURF 53006
#define DML_CONT_STATUS_NO_ORIG 53008
#define DML_CONT_STATUS_NO_ISLAND 53009
#define DML_CONT_STATUS_NO 53010

#define MAX_NUM_POLY 10240
#define DML_CONT_NO_ORIG (-999)

static int dml_cont_report(const char *cond, int line, int status = DML_CONT_STATUS_ARG)
{
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    return status;
}
#define CONT_CHECK(c)                                                                                         \
    do {                                                                                                      \
        if (!(c))                                                                                             \
            return dml_cont_report(#c, __LINE__);                                                             \
    } while (0)

/* ---- Counts ---- */

/* dml__cont_f_count
 *     The holes and islands of a surface feature (0 and 0 without contour);
 *     cont_p (may be NULL) receives its contour. Returns 0 or 53001. */
int dml__cont_f_count(const dml_f_struc *f_p, int *nholes_p, int *nisls_p, const mat_cont_struc **cont_p)
{
    CONT_CHECK(L_PTR(f_p) && L_PTR(nholes_p) && L_PTR(nisls_p));
    CONT_CHECK(F_TYPE(f_p) == DML_F_TYPE_SURFACE);
    *nholes_p = *nisls_p = 0;
    const mat_cont_struc *cont = F_SURFACE_CONT(f_p);
    if (L_PTR(cont_p))
        *cont_p = cont;
    if (!L_PTR(cont))
        return E_OK;
    int nedges = 0;
    GEN_RAISE(mat__cont_counts(cont, nholes_p, nisls_p, &nedges));
    return E_OK;
}

/* dml__cont_feats_in_poly
 *     The features of a layer that a filter restricted to the polygon's box
 *     lets through, at most max (53001 beyond). */
int dml__cont_feats_in_poly(int lyr, const mat_poly_struc *poly, int *nftrs_p, int *ind_arr, int max)
{
    CONT_CHECK(L_PTR(poly) && L_PTR(nftrs_p) && L_PTR(ind_arr));
    *nftrs_p = 0;
    mat_limits_struc box;
    GEN_RAISE(mat__poly_limits((mat_poly_struc *)poly, &box));
    f_filter filter;
    GEN_RAISE(dml__f_filter_init(&filter));
    GEN_RAISE(dml__f_filter_set_box(lyr, &box, 0, &filter));
    int state = 0, ind = -1;
    while (dml__f_next_ind(lyr, 0, &state, nullptr, &ind)) {
        const dml_f_struc *f = DML_LYR_F(dml_table[lyr].ptr.lyr) + ind;
        uint8_t match = 0;
        GEN_RAISE(dml__f_filter_match(lyr, f, &filter, 1, 1, &match));
        if (!match)
            continue;
        if (*nftrs_p >= max)
            return dml_cont_report("*nftrs_p < max", __LINE__);
        ind_arr[(*nftrs_p)++] = ind;
    }
    return E_OK;
}

/* ---- Confirmation ---- */

static dml_cont_confirm_rtn glb_user_confirm_func = nullptr;
static void *glb_user_confirm_data = nullptr;

/* dml__cont_confirm
 *     Asks the confirmation routine: 0 for yes, 53010 for no, or its status. */
int dml__cont_confirm(void *client, const char *text)
{
    CONT_CHECK(L_PTR(glb_user_confirm_func));
    int yes = 0;
    GEN_RAISE(glb_user_confirm_func(client, text, &yes));
    return yes ? E_OK : DML_CONT_STATUS_NO;
}

/* ---- The ".orig_surf" value ---- */

static int dml_cont_orig_num(int lyr, int *num_p)
{
    GEN_RAISE(dml__atr_name2num(dml_table[lyr].ptr.lyr->atrid, ".orig_surf", DML_ATR_MASK_FEATURE, num_p));
    return E_OK;
}

/* The value of a feature, DML_CONT_NO_ORIG when it has none. */
static int dml_cont_orig_get(int lyr, int num, int ind, int *val_p)
{
    dml_fatr_struc set;
    GEN_RAISE(dml__fatr_get_f(lyr, num, ind, &set));
    *val_p = set.num_val > 0 ? set.val[0].u.i : DML_CONT_NO_ORIG;
    return E_OK;
}

static int dml_cont_orig_set(int lyr, int num, int ind, int val)
{
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = num;
    set.val[0].u.i = val;
    GEN_RAISE(dml__fatr_set_f(lyr, &set, ind, 0, nullptr));
    return E_OK;
}

/* The indices the iterator gives in a travel mode. */
static std::vector<int> dml_cont_travel(int lyr, int mode)
{
    std::vector<int> out;
    int state = 0, ind = -1;
    while (dml__f_next_ind(lyr, mode, &state, nullptr, &ind))
        out.push_back(ind);
    return out;
}

static const dml_f_struc *dml_cont_f(int lyr, int ind) { return DML_LYR_F(dml_table[lyr].ptr.lyr) + ind; }

/* ---- Breaking ---- */

/* The polygons of one break, freed on every way out. */
struct dml_cont_polys {
    std::vector<mat_cont_struc *> poly;
    ~dml_cont_polys()
    {
        for (mat_cont_struc *p : poly)
            if (p)
                mat__cont_free(p);
    }
};

static int dml_cont_break_one(int lyr, int ind, int islands_lyr, int holes_lyr, int num, int *next_p, bool *asked_p,
                              void *client)
{
    const mat_cont_struc *cont = F_SURFACE_CONT(dml_cont_f(lyr, ind));
    CONT_CHECK(L_PTR(cont));
    CONT_CHECK(C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont));
    int orig = DML_CONT_NO_ORIG;
    GEN_RAISE(dml_cont_orig_get(lyr, num, ind, &orig));
    if (orig == DML_CONT_NO_ORIG) {
        orig = *next_p;
        GEN_RAISE(dml_cont_orig_set(lyr, num, ind, orig));
    }
    /* pieces of an earlier break of this surface go */
    std::vector<std::pair<int, int>> old;
    for (int piece_lyr : {islands_lyr, holes_lyr})
        for (int k : dml_cont_travel(piece_lyr, 0)) {
            int v = DML_CONT_NO_ORIG;
            if (F_TYPE(dml_cont_f(piece_lyr, k)) != DML_F_TYPE_SURFACE)
                continue;
            GEN_RAISE(dml_cont_orig_get(piece_lyr, num, k, &v));
            if (v == orig)
                old.push_back({piece_lyr, k});
        }
    if (!old.empty()) {
        if (!*asked_p) {
            GEN_RAISE(dml__cont_confirm(client, "Existing sub-surfaces will be overridden . Continue ?"));
            *asked_p = true;
        }
        for (auto [piece_lyr, k] : old)
            GEN_RAISE(dml__f_delete(piece_lyr, k, 1, 2, nullptr));
    }
    dml_cont_polys polys;
    polys.poly.assign(MAX_NUM_POLY, nullptr);
    std::vector<unsigned char> isl(MAX_NUM_POLY, 0);
    int npoly = 0;
    unsigned char too_many = 0, inner = 0;
    cont = F_SURFACE_CONT(dml_cont_f(lyr, ind));
    GEN_RAISE(mat__cont_poly_array((mat_cont_struc *)cont, &npoly, &too_many, &inner, polys.poly.data(), isl.data(),
                                   MAX_NUM_POLY));
    if (too_many)
        return DML_CONT_STATUS_MANY_POLY;
    if (inner)
        return DML_CONT_STATUS_INNER;
    for (int i = 0; i < npoly; i++) {
        mat_cont_struc *pc = polys.poly[(size_t)i];
        CONT_CHECK(L_PTR(pc) && C_LEGAL_CONT(pc));
        mat_poly_struc *cur = pc + MAT_CONT_CONT_HDR_NUM;
        CONT_CHECK(C_LEGAL_POLY(cur));
        int target = islands_lyr;
        if (!isl[(size_t)i]) {
            /* a hole turned round into an island of its own */
            GEN_RAISE(mat__poly_reverse(cur));
            cur[0].e.poly.flags |= MAT_POLY_ISLAND;
            target = holes_lyr;
        }
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
        F_SET_POLARITY(&f, DML_F_POL_POS);
        F_IND(&f) = -1;
        F_SURFACE_CONT(&f) = pc;
        int new_ind = -1;
        GEN_RAISE(dml__f_add(target, &f, &new_ind, nullptr));
        GEN_RAISE(dml__fatr_copy_f_lyr(lyr, ind, target, new_ind, nullptr, 0, nullptr));
    }
    return E_OK;
}

/* dml__cont_break_surfaces
 *     Breaks the surfaces of a layer (in the travel mode) into a surface per
 *     island on islands_lyr and per hole on holes_lyr, each with the
 *     surface's attributes and its ".orig_surf" value (given to a surface
 *     that has none: one above the layer's largest). Returns 0, 53001,
 *     53003, 53004, 53006, 53010 or a passed status; surfaces broken before
 *     a failure stay broken. */
int dml__cont_break_surfaces(int lyr, int mode, int islands_lyr, int holes_lyr, int *num_changed_p,
                             dml_cont_confirm_rtn confirm, void *client, int undo)
{
    (void)undo;
    CONT_CHECK(L_PTR(num_changed_p));
    *num_changed_p = 0;
    glb_user_confirm_func = confirm;
    glb_user_confirm_data = client;
    GEN_ASSERT(IS_LYR (lyr) && IS_LYR (islands_lyr) && IS_LYR (holes_lyr), DML_CONT_STATUS_ARG);
    int num = -1;
    GEN_RAISE(dml_cont_orig_num(lyr, &num));
    int largest = DML_CONT_NO_ORIG;
    for (int k : dml_cont_travel(lyr, 0)) {
        if (F_TYPE(dml_cont_f(lyr, k)) != DML_F_TYPE_SURFACE)
            continue;
        int v = DML_CONT_NO_ORIG;
        GEN_RAISE(dml_cont_orig_get(lyr, num, k, &v));
        largest = std::max(largest, v);
    }
    int next = largest == DML_CONT_NO_ORIG ? 1 : largest + 1;
    bool asked = false;
    for (int k : dml_cont_travel(lyr, mode)) {
        if (F_TYPE(dml_cont_f(lyr, k)) != DML_F_TYPE_SURFACE)
            return DML_CONT_STATUS_NOT_SURF;
        GEN_RAISE(dml_cont_break_one(lyr, k, islands_lyr, holes_lyr, num, &next, &asked, client));
        next++;
        (*num_changed_p)++;
    }
    return E_OK;
}

/* ---- Replacing ---- */

struct dml_cont_piece {
    mat_cont_struc *cont;
    int orig;
    bool mark;
    mat_limits_struc box;
};

struct dml_cont_pieces {
    std::vector<dml_cont_piece> isl, hole;
    ~dml_cont_pieces()
    {
        for (auto *v : {&isl, &hole})
            for (dml_cont_piece &p : *v)
                mat__cont_free(p.cont);
    }
};

static int dml_cont_collect(int piece_lyr, int num, bool islands, bool *asked_p, void *client,
                            std::vector<dml_cont_piece> *out)
{
    for (int k : dml_cont_travel(piece_lyr, 0)) {
        const dml_f_struc *f = dml_cont_f(piece_lyr, k);
        if (F_TYPE(f) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(f)) || F_POLARITY(f) != DML_F_POL_POS)
            continue;
        const mat_cont_struc *cont = F_SURFACE_CONT(f);
        CONT_CHECK(C_LEGAL_CONT(cont) || C_LEGAL_POLY(cont));
        if (out->size() + 1 > MAX_NUM_POLY)
            return dml_cont_report("ctr+1 <= MAX_NUM_POLY", __LINE__, DML_CONT_STATUS_MANY_PIECES);
        int v = DML_CONT_NO_ORIG;
        GEN_RAISE(dml_cont_orig_get(piece_lyr, num, k, &v));
        if (v == DML_CONT_NO_ORIG && islands && !*asked_p) {
            GEN_RAISE(dml__cont_confirm(
                client, "Only islands that were broken from original surfaces will be used . Continue ? "));
            *asked_p = true;
        }
        dml_cont_piece p;
        p.orig = v;
        p.mark = false;
        GEN_RAISE(mat__cont_limits(cont, &p.box));
        GEN_RAISE(mat__cont_dup(cont, &p.cont, __FILE__, __LINE__));
        out->push_back(p);
    }
    return E_OK;
}

static bool dml_cont_box_in(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min >= b.x_min && a.y_min >= b.y_min && a.x_max <= b.x_max && a.y_max <= b.y_max;
}

static int dml_cont_rebuild(int lyr, int ind, int num, dml_cont_pieces *pieces)
{
    int orig = DML_CONT_NO_ORIG;
    GEN_RAISE(dml_cont_orig_get(lyr, num, ind, &orig));
    if (orig == DML_CONT_NO_ORIG)
        return DML_CONT_STATUS_NO_ORIG;
    int nisls = 0, nholes = 0;
    for (dml_cont_piece &p : pieces->isl) {
        p.mark = p.orig == orig;
        nisls += p.mark;
    }
    for (dml_cont_piece &p : pieces->hole) {
        p.mark = p.orig == orig;
        for (const dml_cont_piece &i : pieces->isl)
            p.mark = p.mark || (i.mark && dml_cont_box_in(p.box, i.box));
        nholes += p.mark;
    }
    if (nisls == 0)
        return DML_CONT_STATUS_NO_ISLAND;
    std::vector<cont_op> ops;
    for (int pass = 0; pass < 2; pass++)
        for (dml_cont_piece &p : pass ? pieces->hole : pieces->isl)
            if (p.mark) {
                cont_op op;
                std::memset(&op, 0, sizeof op);
                op.shape.type = MAT_SHAPE_CONT;
                op.shape.s.cont = p.cont;
                op.op = pass ? CONT_OP_DIFF : CONT_OP_UNION;
                ops.push_back(op);
            }
    CONT_CHECK((int)ops.size() == nisls + nholes);
    mat_cont_struc *res = nullptr;
    GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), mat__cop_setup_default(), &res));
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    int status = dml__f_get(lyr, ind, &f, __FILE__, __LINE__);
    if (status != E_OK) {
        if (res)
            mat__cont_free(res);
        GEN_RAISE(status);
    }
    if (F_SURFACE_CONT(&f))
        mat__cont_free(F_SURFACE_CONT(&f));
    F_SURFACE_CONT(&f) = res;
    status = dml__f_replace(lyr, &f, 1, 2, nullptr);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__cont_replace_surfaces
 *     Rebuilds each surface of a layer (in the travel mode) from the island
 *     and hole pieces on the two layers that carry its ".orig_surf" value
 *     (and the holes inside those islands' boxes). Returns 0, 53001, 53005,
 *     53006, 53008, 53009, 53010 or a passed status; surfaces replaced
 *     before a failure stay replaced. */
int dml__cont_replace_surfaces(int lyr, int mode, int islands_lyr, int holes_lyr, int *count_p,
                               dml_cont_confirm_rtn confirm, void *client, int undo)
{
    (void)undo;
    glb_user_confirm_func = confirm;
    glb_user_confirm_data = client;
    CONT_CHECK(L_PTR(count_p));
    *count_p = 0;
    GEN_ASSERT(IS_LYR (lyr) && IS_LYR (islands_lyr) && IS_LYR (holes_lyr), DML_CONT_STATUS_ARG);
    int num = -1;
    GEN_RAISE(dml_cont_orig_num(lyr, &num));
    dml_cont_pieces pieces;
    bool asked = false;
    GEN_RAISE(dml_cont_collect(islands_lyr, num, true, &asked, client, &pieces.isl));
    GEN_RAISE(dml_cont_collect(holes_lyr, num, false, &asked, client, &pieces.hole));
    for (int k : dml_cont_travel(lyr, mode)) {
        if (F_TYPE(dml_cont_f(lyr, k)) != DML_F_TYPE_SURFACE)
            return DML_CONT_STATUS_NOT_SURF;
        GEN_RAISE(dml_cont_rebuild(lyr, k, num, &pieces));
        (*count_p)++;
    }
    return E_OK;
}
