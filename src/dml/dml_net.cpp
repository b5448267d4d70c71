/* dml_net.cpp
 *     The netlist store: the switches, the named nets and the points of a
 *     netlist entity, kept in the order they were added so that the
 *     netlist file written from it is the file that was read. */
#include "dml.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

struct dml_net_store {
    bool optimize = false;
    bool staggered = false;
    std::vector<std::string> names; /* by net index */
    std::vector<dml_net_pt_struc> pts;
};

static std::map<int, dml_net_store> dml_net_stores;

static bool dml_net_legal(int netid)
{
    return DML_IS_TYPE(netid, DML_ENT_TYPE_NET);
}

static dml_net_store &dml_net_of(int netid)
{
    return dml_net_stores[netid];
}

/* dml__net_set_type
 *     The netlist entity of a name under a step, made when it is missing.
 *     Returns 0 or the failing status. */
int dml__net_set_type(int stpid, const char *name, int *netid_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(name) && L_PTR(netid_p), DML_NET_STATUS_ARG);
    int32_t exists = 0;
    *netid_p = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_NET, name, stpid, 0, &exists, netid_p));
    if (!exists)
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_NET, name, stpid, 0, netid_p));
    return E_OK;
}

/* dml__net_close
 *     Empties a netlist's store (the entity stays). Returns 0. */
int dml__net_close(int netid)
{
    dml_net_stores.erase(netid);
    return E_OK;
}

/* dml__net_begin: ends the filling of a netlist. Returns 0 or 245001. */
int dml__net_begin(int netid)
{
    GEN_ASSERT(dml_net_legal(netid), DML_NET_STATUS_ARG);
    return E_OK;
}

/* dml__net_name_state
 *     0 for a netlist that holds nets or points, 1 for an empty one. */
int dml__net_name_state(int netid, int *state_p)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(state_p), DML_NET_STATUS_ARG);
    auto it = dml_net_stores.find(netid);
    *state_p = (it == dml_net_stores.end() || (it->second.names.empty() && it->second.pts.empty())) ? 1 : 0;
    return E_OK;
}

int dml__net_set_flag(int netid)
{
    GEN_ASSERT(dml_net_legal(netid), DML_NET_STATUS_ARG);
    dml_net_of(netid).optimize = true;
    return E_OK;
}

int dml__net_set_staggered(int netid)
{
    GEN_ASSERT(dml_net_legal(netid), DML_NET_STATUS_ARG);
    dml_net_of(netid).staggered = true;
    return E_OK;
}

int dml__net_get_optimize(int netid, bool *on_p)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(on_p), DML_NET_STATUS_ARG);
    auto it = dml_net_stores.find(netid);
    *on_p = it != dml_net_stores.end() && it->second.optimize;
    return E_OK;
}

int dml__net_get_staggered(int netid, bool *on_p)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(on_p), DML_NET_STATUS_ARG);
    auto it = dml_net_stores.find(netid);
    *on_p = it != dml_net_stores.end() && it->second.staggered;
    return E_OK;
}

/* dml__net_add_net
 *     Names net net_num (0 to 99999); the nets between the last one and
 *     this one get empty names. Returns 0 or 245001. */
int dml__net_add_net(int netlist, int net_num, const char *name)
{
    GEN_ASSERT(dml_net_legal(netlist) && L_PTR(name) && net_num >= 0 && net_num < 100000, DML_NET_STATUS_ARG);
    dml_net_store &s = dml_net_of(netlist);
    if ((int)s.names.size() <= net_num)
        s.names.resize((size_t)net_num + 1);
    s.names[(size_t)net_num] = name;
    return E_OK;
}

static int dml_net_add(int netid, const dml_net_pt_struc &pt)
{
    GEN_ASSERT(dml_net_legal(netid), DML_NET_STATUS_ARG);
    GEN_ASSERT(DML_LEGAL_COORD(pt.x) && DML_LEGAL_COORD(pt.y) && pt.net >= -1, DML_NET_STATUS_ARG);
    dml_net_of(netid).pts.push_back(pt);
    return E_OK;
}

static dml_net_pt_struc dml_net_pt(int net, int x, int y, char side)
{
    dml_net_pt_struc pt;
    std::memset(&pt, 0, sizeof(pt));
    pt.net = net;
    pt.x = x;
    pt.y = y;
    pt.side = side;
    pt.stag_r = -1;
    return pt;
}

static int dml_net_flags(bool end, int kind, bool c, bool v, bool f, bool t)
{
    return (kind & DML_NET_PT_KIND) | (end ? 0 : DML_NET_PT_MID) | (c ? DML_NET_PT_C : 0) | (v ? DML_NET_PT_V : 0) |
           (f ? DML_NET_PT_F : 0) | (t ? DML_NET_PT_T : 0);
}

/* dml__net_add_tool: a round point of no net. */
int dml__net_add_tool(int netid, int x, int y, int size, bool c)
{
    dml_net_pt_struc pt = dml_net_pt(-1, x, y, 'b');
    pt.size = size;
    pt.flags = c ? DML_NET_PT_C : 0;
    return dml_net_add(netid, pt);
}

/* dml__net_add_pt_and_via: a round point of a net. */
int dml__net_add_pt_and_via(int netid, int net, int x, int y, int size, char side, bool end, int kind, bool c, bool v,
                            bool f, bool t)
{
    dml_net_pt_struc pt = dml_net_pt(net, x, y, side);
    pt.size = size;
    pt.flags = dml_net_flags(end, kind, c, v, f, t);
    return dml_net_add(netid, pt);
}

/* dml__net_add_pt_full: a rectangular point on an outer side. */
int dml__net_add_pt_full(int netid, int net, int x, int y, int width, int height, char side, bool end, int kind,
                         bool c, bool f, bool t, int stag_r, int stag_x, int stag_y)
{
    dml_net_pt_struc pt = dml_net_pt(net, x, y, side);
    pt.width = width;
    pt.height = height;
    pt.flags = dml_net_flags(end, kind, c, false, f, t);
    pt.stag_r = stag_r;
    pt.stag_x = stag_x;
    pt.stag_y = stag_y;
    return dml_net_add(netid, pt);
}

/* dml__net_add_pt_short: a rectangular point on inner layer layer. */
int dml__net_add_pt_short(int netid, int net, int x, int y, int width, int height, int layer)
{
    GEN_ASSERT(layer >= 0 && layer < (1 << (31 - DML_NET_PT_LAYER_SHIFT)), DML_NET_STATUS_ARG);
    dml_net_pt_struc pt = dml_net_pt(net, x, y, 'i');
    pt.width = width;
    pt.height = height;
    pt.flags = layer << DML_NET_PT_LAYER_SHIFT;
    return dml_net_add(netid, pt);
}

/* dml__net_get_num: the number of nets (the highest named index + 1). */
int dml__net_get_num(int netid, int *num_p)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(num_p), DML_NET_STATUS_ARG);
    auto it = dml_net_stores.find(netid);
    *num_p = it == dml_net_stores.end() ? 0 : (int)it->second.names.size();
    return E_OK;
}

/* dml__net_num_pts: the number of points, tools included. */
int dml__net_num_pts(int netid, int *num_p)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(num_p), DML_NET_STATUS_ARG);
    auto it = dml_net_stores.find(netid);
    *num_p = it == dml_net_stores.end() ? 0 : (int)it->second.pts.size();
    return E_OK;
}

/* dml__net_get_name: the name of net index into a buffer of LEN_NAME + 1
 * bytes (longer names are cut). */
int dml__net_get_name(int netid, int index, char *name)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(name), DML_NET_STATUS_ARG);
    auto it = dml_net_stores.find(netid);
    GEN_ASSERT(it != dml_net_stores.end() && index >= 0 && index < (int)it->second.names.size(), DML_NET_STATUS_ARG);
    gen__str_cpy(name, it->second.names[(size_t)index].c_str(), LEN_NAME);
    return E_OK;
}

/* The next point from *pos_p on that passes the test; *more_p false when
 * there is none. */
template <typename T>
static int dml_net_next(int netid, int *pos_p, dml_net_pt_struc *pt, bool *more_p, T test)
{
    GEN_ASSERT(dml_net_legal(netid) && L_PTR(pos_p) && L_PTR(pt) && L_PTR(more_p), DML_NET_STATUS_ARG);
    *more_p = false;
    auto it = dml_net_stores.find(netid);
    if (it == dml_net_stores.end())
        return E_OK;
    const std::vector<dml_net_pt_struc> &pts = it->second.pts;
    for (int i = *pos_p < 0 ? 0 : *pos_p; i < (int)pts.size(); i++) {
        if (!test(pts[(size_t)i]))
            continue;
        *pt = pts[(size_t)i];
        *pos_p = i + 1;
        *more_p = true;
        return E_OK;
    }
    *pos_p = (int)pts.size();
    return E_OK;
}

/* dml__net_next_pt
 *     The next point of net net from *pos_p (start at 0), in the order they
 *     were added. */
int dml__net_next_pt(int netid, int net, int *pos_p, dml_net_pt_struc *pt, bool *more_p)
{
    return dml_net_next(netid, pos_p, pt, more_p, [net](const dml_net_pt_struc &p) { return p.net == net; });
}

int dml__net_get_net_pt(int netid, int net, int *pos_p, dml_net_pt_struc *pt, bool *more_p)
{
    return dml__net_next_pt(netid, net, pos_p, pt, more_p);
}

/* dml__net_next_free_pt: the next point of no named net. */
int dml__net_next_free_pt(int netid, int *pos_p, dml_net_pt_struc *pt, bool *more_p)
{
    auto it = dml_net_stores.find(netid);
    int num = it == dml_net_stores.end() ? 0 : (int)it->second.names.size();
    return dml_net_next(netid, pos_p, pt, more_p, [num](const dml_net_pt_struc &p) { return p.net < 0 || p.net >= num; });
}
