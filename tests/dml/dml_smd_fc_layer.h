/* dml_smd_fc_layer.h
 *     A connectivity layer for the SMD construction's tests and benchmark:
 *     its items are a layer's live features (in index order), its nets the
 *     sets of touching features, and its point, box and segment queries
 *     scan a grid of cells over the items' limits. */
#ifndef JOX_TEST_DML_SMD_FC_LAYER_H
#define JOX_TEST_DML_SMD_FC_LAYER_H

#include "dml.h"
#include "../../src/dml/dml_smd_build.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

/* One connectivity layer. feat, shapes, lims and net are indexed by item number and stay aligned
   because smd_fc_create pushes to all of them together. */
struct smd_fc_layer {
    int lyr = NULL_DID;
    std::vector<int> feat;                 /* item -> feature index */
    std::vector<mat_shape_struc> shapes;   /* item -> shape */
    std::vector<mat_limits_struc> lims;    /* item -> limits box */
    std::vector<int> net;                  /* item -> net */
    std::vector<std::vector<int>> nets;    /* net -> items in order */
    /* Grid cell (cx, cy) maps to the items whose limits box spans that cell; an item spanning
       several cells is listed in each. */
    std::map<std::pair<int, int>, std::vector<int>> cells;
};

/* The layers built so far (handle = 500 + position) and the calls made. */
struct smd_fc_world {
    /* A layer's handle is 500 plus its position here; smd_fc_get maps the handle back. */
    std::vector<smd_fc_layer> layers;
    /* Call counters bumped by the stub routines, for tests to check. */
    int creates = 0, closes = 0, del_quick = 0, substitutes = 0, setups = 0;
    int cell = 203200; /* 20 mils */
};
/* The world every routine reads. All routines except smd_fc_get use it without a null check, so
   they must run while an smd_fc_scope is alive. */
inline smd_fc_world *smd_fc_now = nullptr;

/* Floor division into cells. Subtracting c - 1 before dividing makes negative values round down:
   with c = 203200, x = -1 gives -1 and x = -203200 also gives -1, while x = 0 gives 0. */
inline std::pair<int, int> smd_fc_cell(int64_t x, int64_t y)
{
    int c = smd_fc_now->cell;
    return {(int)((x >= 0 ? x : x - c + 1) / c), (int)((y >= 0 ? y : y - c + 1) / c)};
}

inline smd_fc_layer *smd_fc_get(int fcid)
{
    size_t i = (size_t)(fcid - 500);
    /* Returns null with no world, for a handle below 500, or for one past the last layer; the fcid
       >= 500 test stops a wrapped size_t from being used. */
    return smd_fc_now && fcid >= 500 && i < smd_fc_now->layers.size() ? &smd_fc_now->layers[i] : nullptr;
}

/* Items whose limits meet the box (from the grid, ascending). */
inline std::vector<int> smd_fc_near(const smd_fc_layer &l, const mat_limits_struc &b)
{
    std::vector<int> out;
    auto lo = smd_fc_cell(b.x_min, b.y_min), hi = smd_fc_cell(b.x_max, b.y_max);
    /* An item can be found in several scanned cells; the sort and unique below drop the repeats
       and leave items ascending. */
    for (int cx = lo.first; cx <= hi.first; cx++)
        for (int cy = lo.second; cy <= hi.second; cy++) {
            auto it = l.cells.find({cx, cy});
            if (it == l.cells.end())
                continue;
            for (int i : it->second) {
                const mat_limits_struc &m = l.lims[(size_t)i];
                /* A closed-interval overlap, so boxes that only share an edge still count. */
                if (m.x_min <= b.x_max && b.x_min <= m.x_max && m.y_min <= b.y_max && b.y_min <= m.y_max)
                    out.push_back(i);
            }
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

inline bool smd_fc_touch(const mat_shape_struc &a, const mat_shape_struc &b)
{
    mat_dist_struc d;
    std::memset(&d, 0, sizeof(d));
    /* d is zeroed first, so a failed distance call reads as not touching. */
    return mat__dist_shapes(&a, &b, &d, DIST_MODE_INT_ONLY) == E_OK && d.intersect;
}

/* one and mode are ignored. A feature that fails get, shape or limits is skipped, so item numbers
   can drift from feature indices; feat maps items back. */
inline int smd_fc_create(int lyrid, int one, int mode, int *fcid_p)
{
    (void)one, (void)mode;
    smd_fc_now->creates++;
    smd_fc_layer l;
    l.lyr = lyrid;
    int cnum = 0, nf = -1;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &nf)) {
        dml_f_struc f;
        if (dml__f_get(lyrid, nf, &f, __FILE__, __LINE__) != E_OK)
            continue;
        mat_shape_struc s;
        std::memset(&s, 0, sizeof(s));
        mat_limits_struc lim;
        int st = dml__f_to_shape(&f, 0, &s);
        if (st == E_OK)
            st = dml__f_limits(&f, &lim);
        dml__f_arr_free(&f, 1);
        if (st != E_OK)
            continue;
        /* The item number is taken before the pushes, so it indexes all the parallel vectors. */
        int item = (int)l.feat.size();
        l.feat.push_back(nf);
        l.shapes.push_back(s);
        l.lims.push_back(lim);
        auto lo = smd_fc_cell(lim.x_min, lim.y_min), hi = smd_fc_cell(lim.x_max, lim.y_max);
        for (int cx = lo.first; cx <= hi.first; cx++)
            for (int cy = lo.second; cy <= hi.second; cy++)
                l.cells[{cx, cy}].push_back(item);
    }
    /* nets: union of touching items */
    std::vector<int> up(l.feat.size());
    /* Union-find over items: up[i] is i's parent, and each item starts as its own root. */
    std::iota(up.begin(), up.end(), 0);
    auto root = [&](int i) {
        while (up[(size_t)i] != i)
            i = up[(size_t)i] = up[(size_t)up[(size_t)i]];
        return i;
    };
    for (size_t i = 0; i < l.feat.size(); i++)
        for (int j : smd_fc_near(l, l.lims[i]))
            if ((size_t)j > i && root((int)i) != root(j) && smd_fc_touch(l.shapes[i], l.shapes[(size_t)j]))
                up[(size_t)root(j)] = root((int)i);
    /* Nets are numbered in order of their first item. Example: if only items 0 and 2 touch, net is
       {0, 1, 0} and nets is {{0, 2}, {1}}. */
    std::map<int, int> net_of_root;
    for (size_t i = 0; i < l.feat.size(); i++) {
        auto [it, fresh] = net_of_root.try_emplace(root((int)i), (int)l.nets.size());
        if (fresh)
            l.nets.emplace_back();
        l.net.push_back(it->second);
        l.nets[(size_t)it->second].push_back((int)i);
    }
    smd_fc_now->layers.push_back(std::move(l));
    *fcid_p = 500 + (int)smd_fc_now->layers.size() - 1;
    return E_OK;
}

inline void smd_fc_list_add(ind_str *list, int v)
{
    /* Capacity grows as alloc * 2 + 8: 0, 8, 24, 56. */
    if (list->num_ind >= list->alloc_ind) {
        list->alloc_ind = list->alloc_ind * 2 + 8;
        list->ind = (int *)GEN_REALLOC(list->ind, (size_t)list->alloc_ind * sizeof(int));
    }
    list->ind[list->num_ind++] = v;
}

inline int smd_fc_filter(int fcid, const dml_fcg_query *q, ind_str *list)
{
    list->num_ind = 0;
    smd_fc_layer *l = smd_fc_get(fcid);
    if (!l)
        return E_OK;
    /* The low byte selects the query kind; DML_SMD_QUERY_FLAG asks for containment, which is
       honoured only for box queries. */
    int kind = q->mode & 0xff;
    bool inside = q->mode & DML_SMD_QUERY_FLAG;
    mat_limits_struc b = q->limits;
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    if (kind == DML_SMD_QUERY_POINT) {
        s.type = MAT_SHAPE_POINT;
        s.s.point = {b.x_min, b.y_min};
        b.x_max = b.x_min, b.y_max = b.y_min;
    } else if (kind == DML_SMD_QUERY_SEGMENT) {
        s.type = MAT_SHAPE_SEG;
        s.s.seg = {{b.x_min, b.y_min}, {b.x_max, b.y_max}};
        /* The ends of a segment may come in any order; the box is normalised because smd_fc_near
           needs min <= max. */
        b = {std::min(q->limits.x_min, q->limits.x_max), std::min(q->limits.y_min, q->limits.y_max),
             std::max(q->limits.x_min, q->limits.x_max), std::max(q->limits.y_min, q->limits.y_max)};
    } else {
        s.type = MAT_SHAPE_RECT;
        s.s.rect = {{b.x_min, b.y_min}, b.x_max - b.x_min, b.y_max - b.y_min};
    }
    for (int i : smd_fc_near(*l, b)) {
        const mat_limits_struc &m = l->lims[(size_t)i];
        /* Containment compares only limits boxes; every other query tests shape contact. */
        bool hit = kind == DML_SMD_QUERY_BOX && inside
                       ? m.x_min >= b.x_min && m.x_max <= b.x_max && m.y_min >= b.y_min && m.y_max <= b.y_max
                       : smd_fc_touch(s, l->shapes[(size_t)i]);
        if (hit)
            smd_fc_list_add(list, i);
    }
    return E_OK;
}

inline int smd_fc_shape(int fcid, int item, mat_shape_struc *shape_p)
{
    smd_fc_layer *l = smd_fc_get(fcid);
    /* An unknown handle or item leaves *shape_p unchanged and still returns E_OK. */
    if (l && item >= 0 && (size_t)item < l->shapes.size())
        *shape_p = l->shapes[(size_t)item];
    return E_OK;
}

inline int smd_fc_info(int fcid, int item, int *net_p, int *f_ind_p, int *flag_p)
{
    smd_fc_layer *l = smd_fc_get(fcid);
    if (!l || item < 0 || (size_t)item >= l->feat.size())
        return E_OK;
    if (net_p)
        *net_p = l->net[(size_t)item];
    if (f_ind_p)
        *f_ind_p = l->feat[(size_t)item];
    /* Every item reports flag 1; null out-pointers are skipped. */
    if (flag_p)
        *flag_p = 1;
    return E_OK;
}

inline int smd_fc_list_info(int fcid, int, int *num_items_p, int *num_nets_p, int)
{
    smd_fc_layer *l = smd_fc_get(fcid);
    if (!l)
        return E_OK;
    *num_items_p = (int)l->feat.size();
    *num_nets_p = (int)l->nets.size();
    return E_OK;
}

inline int smd_fc_next(int fcid, int *cursor_p, void *, int *net_p, int *f_ind_p, int *found_p, int)
{
    smd_fc_layer *l = smd_fc_get(fcid);
    /* Walks items in order from cursor 0. At the end, found is 0 and the cursor is not advanced. */
    if (!l || *cursor_p < 0 || (size_t)*cursor_p >= l->feat.size()) {
        *found_p = 0;
        return E_OK;
    }
    *net_p = l->net[(size_t)*cursor_p];
    *f_ind_p = l->feat[(size_t)*cursor_p];
    *found_p = 1;
    ++*cursor_p;
    return E_OK;
}

/* The items of a net of the layer's latest connectivity layer. */
inline int smd_fc_net_items(int lyrid, int net, int, int, ind_str *list)
{
    list->num_ind = 0;
    /* Searches from the newest layer backwards, so the latest layer made for lyrid wins. Returns
       item numbers, and gives an empty list for a net out of range. */
    for (size_t i = smd_fc_now->layers.size(); i-- > 0;)
        if (smd_fc_now->layers[i].lyr == lyrid) {
            if (net >= 0 && (size_t)net < smd_fc_now->layers[i].nets.size())
                for (int item : smd_fc_now->layers[i].nets[(size_t)net])
                    smd_fc_list_add(list, item);
            break;
        }
    return E_OK;
}

/* close does not remove the layer, so handles stay valid until the scope ends. */
inline int smd_fc_close(int) { smd_fc_now->closes++; return E_OK; }
inline int smd_fc_del_quick(int) { smd_fc_now->del_quick++; return E_OK; }
inline int smd_fc_setup(int, dml_blaze_setup_struc *) { smd_fc_now->setups++; return E_OK; }
inline int smd_fc_substitute(int, int, const ind_str *, void *, void *, dml_f_struc **, int *, void *)
{
    smd_fc_now->substitutes++;
    return E_OK;
}

/* A pad w by h mils with its lower-left corner at (x, y) mils, painted on the
 * layer with horizontal round strokes of 2 mils, 1.5 mils apart; the
 * strokes' indices in order. */
inline std::vector<int> smd_paint(int lyr, int x, int y, int w, int h)
{
    const int mil = 10160;
    std::vector<int> nfs;
    /* The number of 1.5-mil gaps between the first and last centre lines, truncated. For h = 10:
       81280 / 15240 = 5, giving six strokes spaced 16256 units apart. */
    int n = (h * mil - 2 * mil) / (3 * mil / 2);
    for (int i = 0; i <= n; i++) {
        int yy = y * mil + mil + (i * (h * mil - 2 * mil)) / n;
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        f.sym = 2 * mil;
        f.ind = -1;
        /* Each end is inset 1 mil, so the 2-mil round caps stay within the pad's width. */
        f.f.line = {x * mil + mil, yy, (x + w) * mil - mil, yy};
        int ind = -1;
        /* A stroke that fails to add is left out of the returned list. */
        if (dml__f_add_raw(lyr, &f, &ind) == E_OK)
            nfs.push_back(ind);
    }
    return nfs;
}

/* Puts the test connectivity layer in place for the life of the record. */
struct smd_fc_scope {
    smd_fc_world world;
    smd_fc_scope()
    {
        /* Points smd_fc_now at this world and installs the routine table; the table is static, so
           it outlives this call. */
        smd_fc_now = &world;
        static const dml_smd_fc_all_struc rtns = {smd_fc_create, smd_fc_close,      smd_fc_del_quick, smd_fc_filter,
                                                  smd_fc_shape,  smd_fc_info,       smd_fc_list_info, smd_fc_next,
                                                  smd_fc_net_items, smd_fc_setup, smd_fc_substitute};
        dml__smd_set_fc_all(&rtns);
    }
    ~smd_fc_scope()
    {
        dml__smd_set_fc_all(nullptr);
        smd_fc_now = nullptr;
    }
    /* Copying is deleted because a copy's destructor would uninstall the table while smd_fc_now
       still points into the original's world. */
    smd_fc_scope(const smd_fc_scope &) = delete;
    smd_fc_scope &operator=(const smd_fc_scope &) = delete;
};

#endif
