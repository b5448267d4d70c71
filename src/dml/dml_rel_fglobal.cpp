/* dml_rel_fglobal.cpp
 *     The relations of a layer through its layer-wide copies, transforms and
 *     changes: each operation writes its features without the relation
 *     follow-up and brackets its loop with one hook sequence here, whose end
 *     re-creates the relations between the copies, or turns the dimensions
 *     of the moved features, in one pass. Also the renumbering of copied
 *     extension numbers and the clean-up after a layer-wide delete. */
#include "dml.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace
{

/* A list of a sequence: grows by twice its room, at least 10,000 and at
 * most 1,000,000 entries a step. */
template <typename T> struct seq_list {
    T *item = nullptr;
    int num = 0;
    int alloc = 0;

    void clear()
    {
        if (item)
            GEN_FREE(item);
        item = nullptr;
        num = alloc = 0;
    }
    int append(const T &v)
    {
        if (num >= alloc) {
            int step = 2 * alloc;
            if (step < 10000)
                step = 10000;
            if (step > 1000000)
                step = 1000000;
            T *_new_buf = (T *)GEN_REALLOC(item, (size_t)(alloc + step) * sizeof(T));
            GEN_ASSERT(L_PTR(_new_buf), DML_REL_STATUS_ALLOC);
            item = _new_buf;
            alloc += step;
        }
        item[num++] = v;
        return E_OK;
    }
};

/* One copied feature: source relation entity and index, destination
 * relation entity and index of the copy. */
struct rel_copy_pair {
    int32_t s_rid;
    int32_t s_ind;
    int32_t d_rid;
    int32_t d_ind;
};

/* One transformed or changed feature. */
struct rel_f_pair {
    int32_t relid;
    int32_t f_ind;
};

struct {
    mat_trans_struc trans;
    seq_list<rel_copy_pair> pairs;
    std::unordered_map<int, int> first; /* source index -> its first pair */
    int anchor = -1;
} copy_seq;

struct {
    mat_trans_struc trans;
    seq_list<rel_f_pair> list;
} trans_seq;

struct {
    dml_f_change_struc chg;
    seq_list<rel_f_pair> list;
} chg_seq;

const double ANG_EPS = 1e-6;

bool near(double a, double b) { return std::fabs(a - b) <= ANG_EPS; }

bool is_number(int v) { return v != DML_ATR_EXTENDED_NONE && v != DML_ATR_EXTENDED_HIDE; }

int parent_of(int id, int *parent_p)
{
    dml_data_arg a = DML_ARG("parent", parent_p);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

int set_lyr_rels(int lyrid, int flag)
{
    dml_data_arg a = DML_ARG("lyr_rels", flag);
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    return E_OK;
}

/* The pair of the first copy of source feature ind; -1 when it was not
 * copied. */
int copied_pos(int ind, int *indx_p)
{
    GEN_ASSERT(ind >= 0 && L_PTR(indx_p), DML_REL_STATUS_ARG);
    auto it = copy_seq.first.find(ind);
    *indx_p = it == copy_seq.first.end() ? -1 : it->second;
    return E_OK;
}

/* A feature reference of the source mapped onto its copy; *ok_p 0 when it
 * names a feature that was not copied. */
int map_ref(rel_f_ref *ref, bool *ok_p)
{
    *ok_p = true;
    if (ref->type != DML_REL_REF_FEAT)
        return E_OK;
    int pos = -1;
    GEN_RAISE(copied_pos(ref->index, &pos));
    if (pos < 0) {
        *ok_p = false;
        return E_OK;
    }
    ref->index = copy_seq.pairs.item[pos].d_ind;
    return E_OK;
}

int con_copy(const rel_elem *re, int drid)
{
    GEN_ASSERT(L_PTR(re) && IS_REL(drid), DML_REL_STATUS_ARG);
    int d_lyrid = NULL_DID;
    GEN_RAISE(parent_of(drid, &d_lyrid));
    rel_elem c = *re;
    c.number = -1;
    bool ok1 = false, ok2 = false;
    GEN_RAISE(map_ref(&c.con.f1, &ok1));
    GEN_RAISE(map_ref(&c.con.f2, &ok2));
    if (!ok1 || !ok2)
        return E_OK;
    if (c.con.f3.index != -1) {
        int pos = -1;
        GEN_RAISE(copied_pos(c.con.f3.index, &pos));
        if (pos < 0)
            return E_OK;
        c.con.f3.index = copy_seq.pairs.item[pos].d_ind;
    }
    GEN_RAISE(dml__rel_add(drid, d_lyrid, &c, 0, nullptr));
    return E_OK;
}

int dim_copy(const rel_elem *re, int srid, int drid)
{
    GEN_ASSERT(L_PTR(re) && IS_REL(drid), DML_REL_STATUS_ARG);
    int s_lyrid = NULL_DID, group = NULL_DID, d_lyrid = NULL_DID;
    GEN_RAISE(parent_of(srid, &s_lyrid));
    GEN_RAISE(parent_of(s_lyrid, &group));
    GEN_RAISE(parent_of(drid, &d_lyrid));
    if (re->dim.src.type != DML_REL_REF_FEAT && re->dim.dst.type != DML_REL_REF_FEAT)
        return E_OK;
    rel_elem c = *re;
    c.number = -1;
    bool ok_s = false, ok_d = false;
    GEN_RAISE(map_ref(&c.dim.src, &ok_s));
    GEN_RAISE(map_ref(&c.dim.dst, &ok_d));
    if (!ok_s || !ok_d)
        return E_OK;
    GEN_RAISE(dml__rel_dim_trans_apply(drid, &c, &copy_seq.trans));
    if (IS_SYM(group))
        c.dim.is_special = 1;
    GEN_RAISE(dml__rel_add(drid, d_lyrid, &c, 0, nullptr));
    return E_OK;
}

/* The anchor pad of the source layer (its first extension pad centred at
 * (0, 0)) and, when it was copied, the index of its copy. */
int find_anchor(int s_lyrid)
{
    const dml_lyr_struc *lyr = dml_table[s_lyrid].ptr.lyr;
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(s_lyrid, 0, &cnum, nullptr, &ind)) {
        int v = DML_ATR_EXTENDED_NONE;
        GEN_RAISE(dml__fatr_get_extended(s_lyrid, ind, &v));
        if (!is_number(v))
            continue;
        const dml_f_struc *f = DML_LYR_F(lyr) + ind;
        if (F_TYPE(f) != DML_F_TYPE_PAD || f->f.pad.x != 0 || f->f.pad.y != 0)
            continue;
        int pos = -1;
        GEN_RAISE(copied_pos(ind, &pos));
        if (pos >= 0)
            copy_seq.anchor = copy_seq.pairs.item[pos].d_ind;
        break;
    }
    return E_OK;
}

/* Whether the feature at ind of the layer is a line; a feature that is gone
 * is not. */
int f_is_line(int lyrid, int ind, bool *line_p)
{
    *line_p = false;
    int exists = 0;
    GEN_RAISE(dml__f_exists(lyrid, ind, &exists));
    if (!exists)
        return E_OK;
    int type = -1;
    GEN_RAISE(dml__f_get_type(lyrid, ind, &type, nullptr, nullptr));
    *line_p = type == DML_F_TYPE_LINE;
    return E_OK;
}

/* The angle rule: the destination a whole line of the layer, the source
 * not a whole line. */
int angle_rule(int lyrid, const rel_elem *re, bool *holds_p)
{
    *holds_p = false;
    const rel_f_ref &s = re->dim.src, &d = re->dim.dst;
    GEN_ASSERT(s.type == DML_REL_REF_FEAT || s.type == DML_REL_REF_FORMULA, DML_REL_STATUS_ARG);
    GEN_ASSERT(d.type == DML_REL_REF_FEAT || d.type == DML_REL_REF_FORMULA, DML_REL_STATUS_ARG);
    if (d.type != DML_REL_REF_FEAT || d.mode != DML_REL_MODE_ALL)
        return E_OK;
    bool dst_line = false, src_line = false;
    GEN_RAISE(f_is_line(lyrid, d.index, &dst_line));
    if (!dst_line)
        return E_OK;
    if (s.type == DML_REL_REF_FEAT && s.mode == DML_REL_MODE_ALL)
        GEN_RAISE(f_is_line(lyrid, s.index, &src_line));
    *holds_p = !src_line;
    return E_OK;
}

/* horizontal and diagonal become vertical, vertical horizontal */
void swap_linetype(rel_dim *d)
{
    if (d->linetype == 0 || d->linetype == 2)
        d->linetype = 1;
    else if (d->linetype == 1)
        d->linetype = 0;
}

void swap_outline(rel_elem *re)
{
    int32_t &m = re->grp.prm.outline_mode;
    if (m == 1)
        m = 2;
    else if (m == 2)
        m = 1;
}

/* The angle of a dimension turned by deg degrees: a dimension at angle 0
 * swaps its line type for a quarter turn and keeps it for a half turn. */
void turn_angle(rel_dim *d, double deg)
{
    if (std::fabs(d->angle) <= ANG_EPS) {
        if (near(deg, 90.0) || near(deg, 270.0)) {
            swap_linetype(d);
            return;
        }
        if (near(deg, 180.0))
            return;
    }
    d->angle += deg;
    if (d->angle >= 360.0)
        d->angle -= 360.0;
}

/* The offsets (dx, dy) as a line from the origin, edited and read back. */
template <typename F> int edit_offsets(rel_dim *d, F &&edit)
{
    dml_f_struc l;
    std::memset(&l, 0, sizeof l);
    F_SET_TYPE(&l, DML_F_TYPE_LINE);
    l.sym = 1;
    l.ind = -1;
    l.f.line = {0, 0, d->dx, d->dy};
    GEN_RAISE(edit(&l));
    d->dx = l.f.line.xe - l.f.line.xs;
    d->dy = l.f.line.ye - l.f.line.ys;
    return E_OK;
}

/* The features of one relation of a transform or change are all in the
 * list. */
bool dim_all_listed(const rel_elem *re, const std::unordered_set<int> &listed)
{
    const rel_f_ref *refs[2] = {&re->dim.src, &re->dim.dst};
    bool any = false;
    for (const rel_f_ref *r : refs) {
        if (r->type != DML_REL_REF_FEAT)
            continue;
        any = true;
        if (!listed.count(r->index))
            return false;
    }
    return any;
}

/* The end of a transform or change: every dimension whose features were
 * all handled is updated in place by apply. */
template <typename F> int edit_end(const seq_list<rel_f_pair> &list, F &&apply)
{
    if (list.num == 0)
        return E_OK;
    int relid = list.item[0].relid;
    GEN_ASSERT(IS_REL(relid), DML_REL_STATUS_ARG);
    std::unordered_set<int> listed;
    listed.reserve((size_t)list.num);
    for (int i = 0; i < list.num; i++)
        listed.insert(list.item[i].f_ind);
    int num = 0;
    GEN_RAISE(dml__rel_num(relid, &num));
    for (int i = 0; i < num; i++) {
        rel_elem re;
        GEN_RAISE(dml__rel_get_elem(relid, i, &re));
        if (R_DELETE(&re) || R_TYPE(&re) == DML_REL_TYPE_CON || !dim_all_listed(&re, listed))
            continue;
        GEN_RAISE(apply(relid, &re));
        GEN_RAISE(dml__rel_dim_store(relid, re.number, &re));
    }
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

} // namespace

/* ---- Copy ---- */

/* dml__rel_copy_begin
 *     Starts a copy into d_lyrid under trans (none: the identity): the last
 *     copy's pairs are dropped and the anchor copy forgotten. */
int dml__rel_copy_begin(int d_lyrid, const mat_trans_struc *trans)
{
    (void)d_lyrid;
    copy_seq.pairs.clear();
    copy_seq.first.clear();
    std::memset(&copy_seq.trans, 0, sizeof copy_seq.trans);
    if (L_PTR(trans))
        copy_seq.trans = *trans;
    copy_seq.anchor = -1;
    return E_OK;
}

/* dml__rel_copy_add
 *     Notes that source feature s_ind (relation entity s_rid) was copied to
 *     d_ind of the destination (relation entity d_rid); either entity may be
 *     -1 for a layer without one. */
int dml__rel_copy_add(int s_rid, int s_ind, int d_rid, int d_ind)
{
    GEN_ASSERT((IS_REL(s_rid) || s_rid == NULL_DID) && (IS_REL(d_rid) || d_rid == NULL_DID), DML_REL_STATUS_ARG);
    GEN_ASSERT(s_ind >= 0 && d_ind >= 0, DML_REL_STATUS_ARG);
    GEN_RAISE(copy_seq.pairs.append({s_rid, s_ind, d_rid, d_ind}));
    copy_seq.first.emplace(s_ind, copy_seq.pairs.num - 1);
    return E_OK;
}

/* dml__rel_copy_end
 *     Finds the copy of the source's anchor pad and re-creates between the
 *     copies every relation whose features were all copied; relations the
 *     pass adds (a copy within one layer) are not visited. */
int dml__rel_copy_end(void)
{
    if (copy_seq.pairs.num == 0)
        return E_OK;
    int s_rid = copy_seq.pairs.item[0].s_rid, d_rid = copy_seq.pairs.item[0].d_rid;
    if (!IS_REL(s_rid))
        return E_OK;
    int s_lyrid = NULL_DID;
    GEN_RAISE(parent_of(s_rid, &s_lyrid));
    GEN_RAISE(find_anchor(s_lyrid));
    if (d_rid == NULL_DID || dml__data_check_id(d_rid) != E_OK)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__rel_num(s_rid, &num));
    for (int i = 0; i < num; i++) {
        /* fetched anew each time: the array moves while relations are added */
        rel_elem re;
        GEN_RAISE(dml__rel_get_elem(s_rid, i, &re));
        if (R_DELETE(&re))
            continue;
        if (R_TYPE(&re) == DML_REL_TYPE_DIM)
            GEN_RAISE(dim_copy(&re, s_rid, d_rid));
        else if (R_TYPE(&re) == DML_REL_TYPE_CON)
            GEN_RAISE(con_copy(&re, d_rid));
    }
    GEN_RAISE(dml__data_mark_changed(d_rid));
    int d_lyrid = NULL_DID, d_num = 0;
    GEN_RAISE(parent_of(d_rid, &d_lyrid));
    GEN_RAISE(dml__rel_num(d_rid, &d_num));
    GEN_RAISE(set_lyr_rels(d_lyrid, d_num > 0 ? 1 : 0));
    return E_OK;
}

/* dml__rel_fcopy_anchor
 *     The copy of the anchor pad in the last copy; -1 when none. */
int dml__rel_fcopy_anchor(int *ind_p)
{
    GEN_ASSERT(L_PTR(ind_p), DML_REL_STATUS_ARG);
    *ind_p = copy_seq.anchor;
    return E_OK;
}

/* dml__rel_fcopy_new_inds
 *     The indices of the last copy's copies, in copy order. */
int dml__rel_fcopy_new_inds(ind_str *inds)
{
    GEN_ASSERT(L_PTR(inds), DML_REL_STATUS_ARG);
    dml__f_ind_str_init(inds);
    for (int i = 0; i < copy_seq.pairs.num; i++)
        GEN_RAISE(dml__f_ind_str_add(inds, copy_seq.pairs.item[i].d_ind));
    return E_OK;
}

/* dml__rel_extended_renumber
 *     The extension numbers of the features after last_ind move behind the
 *     largest number up to last_ind: number + max_old - (min_new - 1). */
int dml__rel_extended_renumber(int lyrid, int last_ind)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_REL_STATUS_ARG);
    int max_old = 0, min_new = INT_MAX;
    GEN_RAISE(dml__rel_lyr_max_ext_num(lyrid, last_ind, &max_old));
    if (max_old < 1)
        return E_OK;
    GEN_RAISE(dml__rel_lyr_min_ext_num(lyrid, last_ind + 1, &min_new));
    if (min_new == INT_MAX || min_new < 1)
        return E_OK;
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        if (ind <= last_ind)
            continue;
        int v = DML_ATR_EXTENDED_NONE;
        GEN_RAISE(dml__fatr_get_extended(lyrid, ind, &v));
        if (is_number(v))
            GEN_RAISE(dml__fatr_set_extended(lyrid, ind, v + max_old - (min_new - 1)));
    }
    return E_OK;
}

/* ---- Transform and change ---- */

/* dml__rel_trans_begin, _add, _end
 *     A layer-wide transform: the features written back are noted; end
 *     turns every dimension whose features were all transformed. */
int dml__rel_trans_begin(const mat_trans_struc *trans)
{
    trans_seq.list.clear();
    std::memset(&trans_seq.trans, 0, sizeof trans_seq.trans);
    if (L_PTR(trans))
        trans_seq.trans = *trans;
    return E_OK;
}

int dml__rel_trans_add(int relid, int f_ind)
{
    if (relid == NULL_DID)
        return E_OK;
    int s_rid = relid, s_ind = f_ind;
    GEN_ASSERT(IS_REL (s_rid) && s_ind >= 0, DML_REL_STATUS_ARG);
    GEN_RAISE(trans_seq.list.append({relid, f_ind}));
    return E_OK;
}

int dml__rel_trans_end(int ignored)
{
    (void)ignored;
    GEN_RAISE(edit_end(trans_seq.list, [](int relid, rel_elem *re) {
        return dml__rel_dim_trans_apply(relid, re, &trans_seq.trans);
    }));
    return E_OK;
}

/* dml__rel_change_begin, _add, _end
 *     The same for a layer-wide change record (none: all zero). */
int dml__rel_change_begin(const dml_f_change_struc *change)
{
    chg_seq.list.clear();
    std::memset(&chg_seq.chg, 0, sizeof chg_seq.chg);
    if (L_PTR(change))
        chg_seq.chg = *change;
    return E_OK;
}

int dml__rel_change_add(int relid, int f_ind)
{
    if (relid == NULL_DID)
        return E_OK;
    int s_rid = relid, s_ind = f_ind;
    GEN_ASSERT(IS_REL (s_rid) && s_ind >= 0, DML_REL_STATUS_ARG);
    GEN_RAISE(chg_seq.list.append({relid, f_ind}));
    return E_OK;
}

int dml__rel_change_end(int ignored)
{
    (void)ignored;
    GEN_RAISE(edit_end(chg_seq.list, [](int relid, rel_elem *re) {
        return dml__rel_dim_chg_apply(relid, re, &chg_seq.chg);
    }));
    return E_OK;
}

/* ---- Dimension geometry ---- */

/* dml__rel_dim_trans_apply
 *     Offsets turned without the origin, text positions with it; the angle
 *     and line type of a dimension onto a whole line follow the quarter
 *     turns (a free angle by its degrees) and the mirror; outline modes 1
 *     and 2 swap under an odd quarter turn. */
int dml__rel_dim_trans_apply(int relid, rel_elem *re, const mat_trans_struc *trans)
{
    rel_elem *rel_elem = re;
    GEN_ASSERT(L_PTR(rel_elem), DML_REL_STATUS_ARG);
    if (!L_PTR(trans))
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(parent_of(relid, &lyrid));
    mat_trans_struc t0 = *trans;
    t0.origin.x = t0.origin.y = 0;
    GEN_RAISE(edit_offsets(&re->dim, [&](dml_f_struc *l) { return dml__f_transform(l, &t0); }));
    bool holds = false;
    GEN_RAISE(angle_rule(lyrid, re, &holds));
    int q = trans->angle;
    if (holds) {
        rel_dim *d = &re->dim;
        if (q == 1 || q == 2 || q == 3) {
            if (std::fabs(d->angle) > ANG_EPS) {
                d->angle += 90.0 * q;
                if (d->angle >= 360.0)
                    d->angle -= 360.0;
            } else if (q == 1 || q == 3) {
                swap_linetype(d);
            }
        } else if (q == -1) {
            double deg = std::fmod(trans->rad_angle * 57.29577951308232, 360.0);
            if (deg < 0)
                deg += 360.0;
            turn_angle(d, deg);
        }
        if (trans->mirror)
            d->angle = 360.0 - d->angle;
        if (near(d->angle, 360.0))
            d->angle = 0.0;
    }
    GEN_RAISE(dml__trans_point(&re->grp.dim_x, &re->grp.dim_y, trans));
    GEN_RAISE(dml__trans_point(&re->grp.ang_x, &re->grp.ang_y, trans));
    if (q == 1 || q == 3)
        swap_outline(re);
    return E_OK;
}

/* dml__rel_dim_chg_apply
 *     The same under a change record: rotation by its angle, mirror, scale;
 *     the text positions move as pads changed by the record. */
int dml__rel_dim_chg_apply(int relid, rel_elem *re, const dml_f_change_struc *chg)
{
    rel_elem *rel_elem = re;
    GEN_ASSERT(L_PTR(rel_elem), DML_REL_STATUS_ARG);
    if (!L_PTR(chg))
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(parent_of(relid, &lyrid));
    dml_f_change_struc c0 = *chg;
    c0.x = c0.y = 0;
    GEN_RAISE(edit_offsets(&re->dim, [&](dml_f_struc *l) { return dml__f_change(l, &c0); }));
    bool holds = false;
    GEN_RAISE(angle_rule(lyrid, re, &holds));
    bool rotates = (chg->flags & DML_F_CHANGE_ROTATE) != 0;
    double r = rotates ? chg->angle : 0.0;
    if (holds) {
        rel_dim *d = &re->dim;
        if (rotates)
            turn_angle(d, r);
        if (chg->flags & DML_F_CHANGE_MIRROR)
            d->angle = 360.0 - d->angle;
        if (near(d->angle, 360.0))
            d->angle = 0.0;
    }
    int32_t *pts[2][2] = {{&re->grp.dim_x, &re->grp.dim_y}, {&re->grp.ang_x, &re->grp.ang_y}};
    for (auto &pt : pts) {
        dml_f_struc p;
        std::memset(&p, 0, sizeof p);
        F_SET_TYPE(&p, DML_F_TYPE_PAD);
        p.ind = -1;
        p.f.pad.x = *pt[0];
        p.f.pad.y = *pt[1];
        GEN_RAISE(dml__f_change(&p, chg));
        *pt[0] = p.f.pad.x;
        *pt[1] = p.f.pad.y;
    }
    if (rotates && (near(r, 90.0) || near(r, 270.0)))
        swap_outline(re);
    return E_OK;
}

/* dml__rel_dim_store
 *     The geometry of re written into relation n of the entity. */
int dml__rel_dim_store(int relid, int n, const rel_elem *re)
{
    const rel_elem *new_rel_elem = re;
    GEN_ASSERT(IS_REL (relid) && L_PTR(new_rel_elem), DML_REL_STATUS_ARG);
    rel *r = (rel *)dml_table[relid].ptr.any;
    int dim_indx = n;
    GEN_ASSERT(IS_BOUNDED(dim_indx, r->num_rel), DML_REL_STATUS_ARG);
    rel_elem *to = &r->rel[n];
    to->dim.dx = re->dim.dx;
    to->dim.dy = re->dim.dy;
    to->dim.angle = re->dim.angle;
    to->dim.linetype = re->dim.linetype;
    to->grp = re->grp;
    return E_OK;
}

/* ---- Delete ---- */

/* dml__rel_lyr_drop_deleted
 *     Every live relation of the layer that names a deleted or missing
 *     feature is marked deleted. */
int dml__rel_lyr_drop_deleted(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_REL_STATUS_ARG);
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid == NULL_DID)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__rel_num(relid, &num));
    for (int i = 0; i < num; i++) {
        rel_elem re;
        GEN_RAISE(dml__rel_get_elem(relid, i, &re));
        if (R_DELETE(&re))
            continue;
        const rel_f_ref *refs[3] = {nullptr, nullptr, nullptr};
        if (R_TYPE(&re) == DML_REL_TYPE_DIM) {
            refs[0] = &re.dim.src;
            refs[1] = &re.dim.dst;
        } else if (R_TYPE(&re) == DML_REL_TYPE_CON) {
            refs[0] = &re.con.f1;
            refs[1] = &re.con.f2;
            if (re.con.f3.index != -1)
                refs[2] = &re.con.f3;
        }
        bool gone = false;
        for (const rel_f_ref *ref : refs) {
            if (!ref || ref->type != DML_REL_REF_FEAT)
                continue;
            int exists = 0;
            GEN_RAISE(dml__f_exists(lyrid, ref->index, &exists));
            gone = gone || !exists;
        }
        if (gone)
            GEN_RAISE(dml__rel_delete(relid, i));
    }
    return E_OK;
}
