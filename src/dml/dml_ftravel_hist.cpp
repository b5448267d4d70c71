/* dml_ftravel_hist.cpp
 *     Histograms of a layer as the finished step shows it: the travelled
 *     features counted by kind, symbol and placement, and the distinct
 *     placements of pad and line symbols. */
#include "dml.h"
#include "dml_ftravel_hist.h"

#include <cmath>
#include <cstring>

namespace {

const double HIST_ANGLE_TOL = 1.7453292519943294e-6;

struct fhist_coll {
    dml_ftravel_fhist_struc *h;
    int num, alloc;
    int smd_num; /* .smd, -1 when the job does not define it */
};

double fhist_angle(const dml_f_struc *f)
{
    return F_ORIENT(f) == 7 ? f->angle : F_ORIENT(f) * (M_PI / 2);
}

int fhist_add(fhist_coll *c, const dml_f_struc *f, int lyrid)
{
    double angle = fhist_angle(f);
    uint8_t smd = 0;
    if (F_IND(f) >= 0 && c->smd_num >= 0) {
        dml_fatr_val val;
        int found = 0;
        GEN_RAISE(dml__fatr_lyr_find_val(&ENT_PTR(lyrid).lyr->fatr_lyr, c->smd_num, F_IND(f), &val, &found));
        smd = found ? 1 : 0;
    }
    int type = F_TYPE(f), orient = F_ORIENT(f);
    for (int i = 0; i < c->num; i++) {
        dml_ftravel_fhist_struc *e = &c->h[i];
        if (e->type == type && e->sym == f->sym && e->sym_type == (int)F_SYM_TYPE(f) &&
            e->polarity == (int)F_POLARITY(f) && e->mirror == (int)F_MIRROR(f) && e->smd == smd &&
            e->orient == orient && (orient != 7 || std::fabs(e->angle - angle) < HIST_ANGLE_TOL)) {
            e->count++;
            return E_OK;
        }
    }
    if (c->num == c->alloc) {
        void *p = GEN_REALLOC(c->h, sizeof(dml_ftravel_fhist_struc) * (size_t)(c->alloc + 20));
        if (p == NULL) {
            GEN_FREE(c->h);
            c->h = nullptr;
            c->num = c->alloc = 0;
        }
        GEN_ASSERT((p != NULL), DML_FTRAVEL_STATUS_ARG);
        c->h = (dml_ftravel_fhist_struc *)p;
        std::memset(c->h + c->alloc, 0, sizeof(dml_ftravel_fhist_struc) * 20);
        c->alloc += 20;
    }
    dml_ftravel_fhist_struc *e = &c->h[c->num++];
    e->count = 1;
    e->type = type;
    e->sym_type = F_SYM_TYPE(f);
    e->sym = f->sym;
    e->polarity = F_POLARITY(f);
    e->orient = orient;
    e->angle = angle;
    e->mirror = F_MIRROR(f);
    e->smd = smd;
    return E_OK;
}

int fhist_cb(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    fhist_coll *c = (fhist_coll *)user_data;
    if (!L_PTR(trans))
        return fhist_add(c, f, lyrid);
    dml_f_struc copy;
    GEN_RAISE(dml__f_dup(f, &copy, __FILE__, __LINE__));
    int status = dml__f_transform(&copy, trans);
    if (status == E_OK)
        status = fhist_add(c, &copy, lyrid);
    dml__f_arr_free(&copy, 1);
    GEN_RAISE(status);
    return E_OK;
}

bool hist_has_symbol(int type)
{
    return type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC;
}

} // namespace

/* dml__ftravel_fhist
 *     The feature histogram of a layer through the traversal with the given
 *     window, mode, list, nested-step travel, output attributes, extended
 *     features, lines of symbols as pads and (with enlarge) enlargements;
 *     special pads and texts are counted as they are. Each entry gets its
 *     symbol's name in units. The array is the caller's.
 * Returns 0, 45001, or the traversal's status (nothing handed out then). */
int dml__ftravel_fhist(int lyrid, mat_limits_struc *window, const mat_trans_struc *trans, int mode, ind_str *ind,
                       int sr_travel, int units, dml_ftravel_fhist_struc **fhist_p, int *num_fhist_p, int enlarge,
                       const int *comp, int out_attr, int with_extended, int sym_lines_as_pads)
{
    GEN_ASSERT((L_PTR (fhist_p) && L_PTR (num_fhist_p)), DML_FTRAVEL_STATUS_ARG);
    GEN_ASSERT(!enlarge || (L_PTR (comp)), DML_FTRAVEL_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_FTRAVEL_STATUS_NOT_LYR);
    *fhist_p = nullptr;
    *num_fhist_p = 0;
    fhist_coll c = {nullptr, 0, 0, -1};
    int atrid = lyrid;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".smd", DML_ATR_MASK_FEATURE, &c.smd_num));
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.window = window;
    ft.mode = mode;
    ft.ind = ind;
    ft.sr_travel = sr_travel ? 1 : 0;
    ft.out_attr = out_attr ? 1 : 0;
    ft.with_extended = with_extended ? 1 : 0;
    ft.sym_lines_as_pads = sym_lines_as_pads ? 1 : 0;
    if (enlarge) {
        ft.enlarge = 1;
        for (int i = 0; i < DML_F_TYPES_LEN; i++)
            ft.comp[i] = comp[i];
    }
    ft.cb = fhist_cb;
    ft.user_data = &c;
    int status = dml__ftravel_lyr(lyrid, &ft, trans);
    for (int i = 0; status == E_OK && i < c.num; i++)
        if (hist_has_symbol(c.h[i].type))
            status = dml__fsym_get_name(c.h[i].name, units, c.h[i].sym_type, c.h[i].sym);
    if (status != E_OK) {
        if (c.h)
            GEN_FREE(c.h);
        GEN_RAISE(status);
    }
    *fhist_p = c.h;
    *num_fhist_p = c.num;
    return E_OK;
}

/* dml__ftravel_fsym_hist
 *     The distinct placements (symbol, orientation, mirror, .smd) of the
 *     pad and line symbols of the whole layer. The array is the caller's.
 * Returns 0, 45001, or the traversal's status. */
int dml__ftravel_fsym_hist(int lyrid, int sr_travel, const mat_trans_struc *trans,
                           dml_ftravel_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int enlarge,
                           const int *comp, int out_attr, int with_extended)
{
    GEN_ASSERT((L_PTR (fsym_hist_p) && L_PTR (num_fsym_hist_p)), DML_FTRAVEL_STATUS_ARG);
    *fsym_hist_p = nullptr;
    *num_fsym_hist_p = 0;
    dml_ftravel_fhist_struc *fh = nullptr;
    int num_fh = 0;
    GEN_RAISE(dml__ftravel_fhist(lyrid, nullptr, trans, 0, nullptr, sr_travel, 0, &fh, &num_fh, enlarge, comp,
                                 out_attr, with_extended, 0));
    if (num_fh == 0) {
        if (fh)
            GEN_FREE(fh);
        return E_OK;
    }
    dml_ftravel_fsym_hist_struc *sh =
        (dml_ftravel_fsym_hist_struc *)GEN_CALLOC(num_fh, sizeof(dml_ftravel_fsym_hist_struc));
    if (sh == NULL)
        GEN_FREE(fh);
    GEN_ASSERT((sh != NULL), DML_FTRAVEL_STATUS_ARG);
    int num = 0;
    for (int i = 0; i < num_fh; i++) {
        const dml_ftravel_fhist_struc *e = &fh[i];
        if (e->type == DML_F_TYPE_SURFACE || e->type == DML_F_TYPE_TEXT)
            continue;
        bool seen = false;
        for (int k = 0; k < num && !seen; k++)
            seen = sh[k].sym_type == e->sym_type && sh[k].sym == e->sym && sh[k].orient == e->orient &&
                   sh[k].mirror == e->mirror && sh[k].smd == e->smd &&
                   (e->orient != 7 || std::fabs(sh[k].angle - e->angle) < HIST_ANGLE_TOL);
        if (seen)
            continue;
        if (num >= num_fh) {
            GEN_FREE(fh);
            GEN_FREE(sh);
        }
        GEN_ASSERT((num < num_fh), DML_FTRAVEL_STATUS_ARG);
        sh[num++] = {e->sym_type, e->sym, e->orient, e->angle, e->mirror, e->smd};
    }
    GEN_FREE(fh);
    *fsym_hist_p = sh;
    *num_fsym_hist_p = num;
    return E_OK;
}
