/* dml_hdinets.cpp
 *     The HDI netlist entity of a step: its header, dies and BGAs (tied to
 *     EDA components or known by name), nets, die bumps and destination
 *     pins, built in the order the netlist file gives them and read back
 *     through bounded getters. All lookups are linear scans; the arrays only
 *     grow. */
#include "dml.h"

#include <cstring>

#define STRCMP(a, b) std::strcmp((a), (b))

/* Copies a name into a fixed field; a longer one is reported and cut. */
#define HDI_COPY(dst, src)                                                    \
    do {                                                                      \
        GEN_CHECK(STRLEN(src) <= (sizeof(dst) - 1));                          \
        gen__str_cpy((dst), (src), (int)sizeof(dst) - 1);                     \
    } while (0)

static_assert(sizeof(dml_hdinets_struc) <= 1024, "the entity store's record is too small for the netlist");

/* The netlist record of an entity. */
static int hdi_rec(int netid, dml_hdinets_struc **net_str_p)
{
    GEN_ASSERT(IS_HDINET(netid), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(L_PTR(dml_table[netid].ptr.any), DML_HDINETS_STATUS_ARG);
    *net_str_p = (dml_hdinets_struc *)dml_table[netid].ptr.any;
    return E_OK;
}

/* Makes room for one more entry at num: the array grows by twice its
 * capacity, at least min_step and at most 1,000,000 entries. */
template <class T> static int hdi_grow(T **arr_p, int32_t num, int32_t *alloc_p, int min_step)
{
    if (num < *alloc_p)
        return E_OK;
    long long step = 2LL * *alloc_p;
    if (step < min_step)
        step = min_step;
    if (step > 1000000)
        step = 1000000;
    void *_new_buf = GEN_REALLOC(*arr_p, (size_t)(*alloc_p + step) * sizeof(T));
    GEN_ASSERT(L_PTR(_new_buf), DML_HDINETS_STATUS_ALLOC);
    *arr_p = (T *)_new_buf;
    *alloc_p += (int32_t)step;
    return E_OK;
}

/* A bounded copy of a name into a caller's buffer of 65 characters. */
static void hdi_out(char *out, const char *name)
{
    gen__str_cpy(out, name ? name : "", LEN_NAME);
}

/* ---- Ties to the EDA record ---- */

/* dml__hdinets_get_edaid
 *     The EDA entity of the netlist's step, NULL_DID when it has none. */
static int dml__hdinets_get_edaid(int netid, int *edaid_p)
{
    *edaid_p = NULL_DID;
    int32_t stpid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(netid, &arg, 1));
    GEN_ASSERT(IS_STP(stpid), DML_HDINETS_STATUS_ARG);
    GEN_RAISE(dml__eda_get_edaid(stpid, edaid_p));
    return E_OK;
}

/* The EDA record and the component comp_num of a side's CAD layer (read
 * when needed); the EDA record is none when the step has no EDA. */
static int hdi_eda_comp(int netid, int comp_num, int side, dml_eda_struc **eda_p, dml_eda_comp_struc **comp_p)
{
    *eda_p = nullptr;
    *comp_p = nullptr;
    int edaid = NULL_DID;
    GEN_RAISE(dml__hdinets_get_edaid(netid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__eda_get_comp_read(edaid, side, COMP_FORCE_MODE_CAD, comp_num, comp_p));
    GEN_RAISE(dml__eda_get_eda(edaid, eda_p));
    return E_OK;
}

/* The reference designator of a tied component, none when the EDA lacks it. */
static int hdi_ref_des(int netid, int comp_num, int side, const char **ref_des_p)
{
    *ref_des_p = nullptr;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(hdi_eda_comp(netid, comp_num, side, &eda, &comp));
    if (eda)
        *ref_des_p = EDA_NAME(eda, comp->name_ix);
    return E_OK;
}

/* dml__hdinets_eda_pin_name
 *     The name of pin pin_num of a tied component's package, none when its
 *     name lies outside the pool. */
static int dml__hdinets_eda_pin_name(int netid, int comp_num, int side, int pin_num, const char **name_p)
{
    *name_p = nullptr;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(hdi_eda_comp(netid, comp_num, side, &eda, &comp));
    GEN_ASSERT(L_PTR(eda), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(comp->pkg_num, eda->num_pkgs), DML_HDINETS_STATUS_ARG);
    const dml_eda_pkg_struc *pkg = &eda->pkgs[comp->pkg_num];
    GEN_ASSERT(IS_BOUNDED(pin_num, pkg->num_pins), DML_HDINETS_STATUS_ARG);
    *name_p = EDA_NAME(eda, pkg->pins[pin_num].name_ix);
    return E_OK;
}

/* ---- Lookups: the first match, -1 when none ---- */

static int dml__hdinets_find_comp(const dml_hdinets_struc *net_str, const char *name)
{
    for (int i = 0; i < net_str->comps_num; i++)
        if (std::strcmp(net_str->comps[i].name, name) == 0)
            return i;
    return -1;
}

static int dml__hdinets_find_comp_num(const dml_hdinets_struc *net_str, int comp_num, int side)
{
    for (int i = 0; i < net_str->comps_num; i++)
        if (net_str->comps[i].comp_num == comp_num && net_str->comps[i].side == side)
            return i;
    return -1;
}

static int dml__hdinets_find_net(const dml_hdinets_struc *net_str, const char *name)
{
    for (int i = 0; i < net_str->nets_num; i++)
        if (std::strcmp(net_str->nets[i].name, name) == 0)
            return i;
    return -1;
}

static int dml__hdinets_find_dest(const dml_hdinets_struc *net_str, int comp_id, const char *pin_name)
{
    for (int i = 0; i < net_str->dests_num; i++)
        if (net_str->dests[i].comp_id == comp_id && std::strcmp(net_str->dests[i].pin_name, pin_name) == 0)
            return i;
    return -1;
}

static int dml__hdinets_find_dest_num(const dml_hdinets_struc *net_str, int comp_id, int pin_num)
{
    for (int i = 0; i < net_str->dests_num; i++)
        if (net_str->dests[i].comp_id == comp_id && net_str->dests[i].pin_num == pin_num)
            return i;
    return -1;
}

/* ---- Internal builders ---- */

/* dml__hdinets_add_net
 *     The net of that name, appended with type none when new. */
static int dml__hdinets_add_net(const char *net_name, dml_hdinets_struc *net_str, int *net_id_p)
{
    GEN_ASSERT(STRLEN(net_name) > 0 && STRLEN(net_name) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    int ind = dml__hdinets_find_net(net_str, net_name);
    if (ind < 0) {
        GEN_RAISE(hdi_grow(&net_str->nets, net_str->nets_num, &net_str->nets_alloc, 100));
        dml_hdinets_net_struc *net = &net_str->nets[net_str->nets_num];
        std::memset(net, 0, sizeof(*net));
        HDI_COPY(net->name, net_name);
        net->type = HDI_NET_TYPE_NONE;
        ind = net_str->nets_num++;
    }
    *net_id_p = ind;
    return E_OK;
}

/* dml__hdinets_put_dest
 *     Appends a destination (*dest_p -1) or merges into destination *dest_p:
 *     one without pin number takes the given one; a destination made by a
 *     bump takes the net of a pin addition, any
 *     other net mismatch is logged and the stored net kept; the gate stays
 *     only when both agree; a different bump leaves no single bump. */
static int dml__hdinets_put_dest(int pin_num, const char *pin_name, int net_id, int comp_id, int bump_id,
                                 const char *gate, dml_hdinets_struc *hdi_nets, int *dest_p)
{
    GEN_ASSERT(STRLEN(gate) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(!STREMPTY(pin_name) && STRLEN(pin_name) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    int ind = *dest_p;
    if (ind < 0) {
        GEN_RAISE(hdi_grow(&hdi_nets->dests, hdi_nets->dests_num, &hdi_nets->dests_alloc, 100));
        dml_hdinets_dest_struc *d = &hdi_nets->dests[hdi_nets->dests_num];
        std::memset(d, 0, sizeof(*d));
        d->net_id = net_id;
        d->comp_id = comp_id;
        d->pin_num = pin_num;
        d->bump_id = bump_id;
        HDI_COPY(hdi_nets->dests[hdi_nets->dests_num].pin_name, pin_name);
        HDI_COPY(hdi_nets->dests[hdi_nets->dests_num].gate, gate ? gate : "");
        *dest_p = hdi_nets->dests_num++;
        return E_OK;
    }
    GEN_ASSERT(IS_BOUNDED(ind, hdi_nets->dests_num), DML_HDINETS_STATUS_ARG);
    dml_hdinets_dest_struc *d = &hdi_nets->dests[ind];
    if (d->pin_num == -1)
        d->pin_num = pin_num;
    if (net_id != d->net_id) {
        if (d->bump_id != -1 && bump_id == -1) {
            d->net_id = net_id;
        } else {
            gen__log_echo_off();
            gen__log_report("INTERNAL", "(net_id == hdi_nets->dests[ind].net_id) at %s %d\n", __FILE__, __LINE__);
            gen__log_echo_on();
        }
    }
    if (std::strcmp(d->gate, gate ? gate : "") != 0)
        d->gate[0] = '\0';
    if (bump_id != d->bump_id)
        d->bump_id = -1;
    return E_OK;
}

/* A component of the netlist that a destination may name: it must exist
 * (812004) and be a die or a BGA (812003). */
static int hdi_dest_comp(const dml_hdinets_struc *net_str, int comp_ind)
{
    GEN_ASSERT(comp_ind >= 0, DML_HDINETS_STATUS_NO_COMP);
    int type = net_str->comps[comp_ind].comp_type;
    GEN_ASSERT(type == HDI_COMP_TYPE_DIE || type == HDI_COMP_TYPE_BGA, DML_HDINETS_STATUS_TYPE);
    return E_OK;
}

/* dml__hdinets_add_named_dest
 *     Adds or merges the destination given by component and pin names. */
static int dml__hdinets_add_named_dest(const char *comp_name, const char *pin_name, int net_id, int bump_id,
                                       const char *gate, dml_hdinets_struc *net_str, int *dest_p)
{
    int comp_ind = dml__hdinets_find_comp(net_str, comp_name);
    GEN_RAISE(hdi_dest_comp(net_str, comp_ind));
    *dest_p = dml__hdinets_find_dest(net_str, comp_ind, pin_name);
    GEN_RAISE(dml__hdinets_put_dest(-1, pin_name, net_id, comp_ind, bump_id, gate, net_str, dest_p));
    return E_OK;
}

/* dml__hdinets_add_pin_dest
 *     Adds or merges the destination given by an EDA pin: the one of its
 *     number, else the one of its name that has no number yet. */
static int dml__hdinets_add_pin_dest(const dml_hdinets_pin_struc *pin, const char *pin_name, int net_id, int bump_id,
                                     const char *gate, dml_hdinets_struc *net_str, int *dest_p)
{
    int comp_ind = dml__hdinets_find_comp_num(net_str, pin->comp_num, pin->side);
    GEN_RAISE(hdi_dest_comp(net_str, comp_ind));
    *dest_p = dml__hdinets_find_dest_num(net_str, comp_ind, pin->pin_num);
    if (*dest_p < 0 && !STREMPTY(pin_name)) {
        /* A ball that a bump named before its pin was known is the same ball. */
        int ind = dml__hdinets_find_dest(net_str, comp_ind, pin_name);
        if (ind >= 0 && net_str->dests[ind].pin_num == -1)
            *dest_p = ind;
    }
    GEN_RAISE(dml__hdinets_put_dest(pin->pin_num, pin_name, net_id, comp_ind, bump_id, gate, net_str, dest_p));
    return E_OK;
}

/* ---- Building ---- */

/* dml__hdinets_set_hdr
 *     Stores the source and version names (an empty one leaves none) and
 *     the units (inch or mm). */
int dml__hdinets_set_hdr(int netid, const char *source_name, const char *version_name, int units)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(units == DML_UNITS_INCH || units == DML_UNITS_MM, DML_HDINETS_STATUS_ARG);
    char **names[2] = {&net_str->info.source_name, &net_str->info.version_name};
    const char *given[2] = {source_name, version_name};
    for (int i = 0; i < 2; i++) {
        if (*names[i])
            GEN_FREE(*names[i]);
        *names[i] = nullptr;
        if (!STREMPTY(given[i])) {
            *names[i] = GEN_STRDUP(given[i]);
            GEN_ASSERT(L_PTR(*names[i]), DML_HDINETS_STATUS_ALLOC);
        }
    }
    net_str->info.units = units;
    GEN_RAISE(dml__data_mark_changed(netid));
    return E_OK;
}

/* dml__hdinets_set_compat
 *     Stores the compatibility status the validation found. */
int dml__hdinets_set_compat(int netid, int status)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    net_str->info.compatibility_status = status;
    return E_OK;
}

/* dml__hdinets_add_comp
 *     Adds a die or BGA, tied to EDA component comp_num of a side or (comp_num
 *     < 0) known by name only; an existing one of the same type is confirmed
 *     (a tied one only when its name matches: 812001), one of another type
 *     gives 812003. */
int dml__hdinets_add_comp(int netid, int comp_num, int side, int comp_type, const char *comp_name)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(comp_type == HDI_COMP_TYPE_DIE || comp_type == HDI_COMP_TYPE_BGA, DML_HDINETS_STATUS_TYPE);
    GEN_ASSERT(STREMPTY(comp_name) || STRLEN(comp_name) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    const char *ref_des = nullptr;
    if (comp_num < 0) {
        GEN_ASSERT(!STREMPTY(comp_name), DML_HDINETS_STATUS_ARG);
    } else {
        GEN_RAISE(hdi_ref_des(netid, comp_num, side, &ref_des));
        GEN_ASSERT(!STREMPTY(ref_des) && STRLEN(ref_des) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    }
    const char *name = STREMPTY(comp_name) ? ref_des : comp_name;
    if (net_str->comps_num > 0) {
        int ind = comp_num < 0 ? dml__hdinets_find_comp(net_str, comp_name)
                               : dml__hdinets_find_comp_num(net_str, comp_num, side);
        if (ind >= 0) {
            GEN_ASSERT(net_str->comps[ind].comp_type == comp_type, DML_HDINETS_STATUS_TYPE);
            if (comp_num >= 0)
                GEN_ASSERT(STRCMP(net_str->comps[ind].name, name) == 0, DML_HDINETS_STATUS_ARG);
            return E_OK;
        }
    }
    GEN_RAISE(hdi_grow(&net_str->comps, net_str->comps_num, &net_str->comps_alloc, 10));
    dml_hdinets_comp_struc *comp = &net_str->comps[net_str->comps_num];
    std::memset(comp, 0, sizeof(*comp));
    comp->comp_num = comp_num;
    comp->side = side;
    comp->comp_type = comp_type;
    HDI_COPY(net_str->comps[net_str->comps_num].name, name);
    net_str->comps_num++;
    GEN_RAISE(dml__data_mark_changed(netid));
    return E_OK;
}

/* dml__hdinets_add_bump
 *     Adds a bump of a die at a point on a net, leading either to a net
 *     (dest_net) or to a ball (dest_comp and dest_pin), never both. The bump
 *     counts only when all of it succeeded. */
int dml__hdinets_add_bump(int netid, const dml_hdinets_pt_struc *pt, const char *die_name, const char *bump_name,
                          const char *net_name, const char *dest_comp, const char *dest_pin, const char *dest_net)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(pt) && L_PTR(die_name) && L_PTR(bump_name) && L_PTR(net_name), DML_HDINETS_STATUS_ARG);
    int comp_ind = dml__hdinets_find_comp(net_str, die_name);
    GEN_ASSERT(comp_ind >= 0, DML_HDINETS_STATUS_NO_COMP);
    GEN_ASSERT(net_str->comps[comp_ind].comp_type == HDI_COMP_TYPE_DIE, DML_HDINETS_STATUS_TYPE);
    GEN_ASSERT(STRLEN(bump_name) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    int net_id = -1;
    GEN_RAISE(dml__hdinets_add_net(net_name, net_str, &net_id));
    GEN_RAISE(hdi_grow(&net_str->bumps, net_str->bumps_num, &net_str->bumps_alloc, 100));
    int nbump = net_str->bumps_num;
    dml_hdinets_bump_struc *bump = &net_str->bumps[nbump];
    std::memset(bump, 0, sizeof(*bump));
    bump->net_id = net_id;
    bump->comp_id = comp_ind;
    bump->pin_num = -1;
    HDI_COPY(net_str->bumps[nbump].bump_name, bump_name);
    bump->pt = *pt;
    bump->flags = BUMP_FLAG_HAS_POINT;
    if (!STREMPTY(dest_net)) {
        GEN_ASSERT(STREMPTY(dest_comp) && STREMPTY(dest_pin), DML_HDINETS_STATUS_ARG);
        int dest_net_id = -1;
        GEN_RAISE(dml__hdinets_add_net(dest_net, net_str, &dest_net_id));
        bump->flags |= BUMP_FLAG_DEST_NET;
        bump->dest_net_id = dest_net_id;
        bump->dest_ball_id = -1;
    } else {
        GEN_ASSERT(!STREMPTY(dest_comp) && !STREMPTY(dest_pin), DML_HDINETS_STATUS_ARG);
        int dest = -1;
        GEN_RAISE(dml__hdinets_add_named_dest(dest_comp, dest_pin, net_id, nbump, nullptr, net_str, &dest));
        bump->flags |= BUMP_FLAG_DEST_BALL;
        bump->dest_ball_id = dest;
        bump->dest_net_id = -1;
    }
    net_str->bumps_num++;
    GEN_RAISE(dml__data_mark_changed(netid));
    return E_OK;
}

/* dml__hdinets_add_dest
 *     Adds or merges a destination pin given by names, without gate or
 *     bump. */
int dml__hdinets_add_dest(int netid, const char *comp_name, const char *pin_name, const char *net_name)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(comp_name) && L_PTR(pin_name), DML_HDINETS_STATUS_ARG);
    int net_id = -1, dest = -1;
    GEN_RAISE(dml__hdinets_add_net(net_name, net_str, &net_id));
    GEN_RAISE(dml__hdinets_add_named_dest(comp_name, pin_name, net_id, -1, nullptr, net_str, &dest));
    GEN_RAISE(dml__data_mark_changed(netid));
    return E_OK;
}

/* dml__hdinets_add_pin
 *     Adds an EDA pin with its gate on a net: on a die a bump that leads to
 *     its own net, on a BGA a destination; a new net takes net_type. */
int dml__hdinets_add_pin(int netid, const char *gate_name, const dml_hdinets_pin_struc *pin, const char *net_name,
                         int net_type)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(pin), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(!STREMPTY(gate_name) && STRLEN(gate_name) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(net_type >= HDI_NET_TYPE_NONE && net_type <= HDI_NET_TYPE_GROUND, DML_HDINETS_STATUS_ARG);
    int comp_ind = dml__hdinets_find_comp_num(net_str, pin->comp_num, pin->side);
    GEN_ASSERT(comp_ind >= 0, DML_HDINETS_STATUS_NO_COMP);
    int net_id = -1;
    GEN_RAISE(dml__hdinets_add_net(net_name, net_str, &net_id));
    if (net_str->nets[net_id].type == HDI_NET_TYPE_NONE)
        net_str->nets[net_id].type = net_type;
    const char *pin_name = nullptr;
    GEN_RAISE(dml__hdinets_eda_pin_name(netid, pin->comp_num, pin->side, pin->pin_num, &pin_name));
    int type = net_str->comps[comp_ind].comp_type;
    if (type == HDI_COMP_TYPE_DIE) {
        GEN_RAISE(hdi_grow(&net_str->bumps, net_str->bumps_num, &net_str->bumps_alloc, 100));
        dml_hdinets_bump_struc *bump = &net_str->bumps[net_str->bumps_num];
        std::memset(bump, 0, sizeof(*bump));
        bump->net_id = net_id;
        bump->comp_id = comp_ind;
        bump->pin_num = pin->pin_num;
        HDI_COPY(net_str->bumps[net_str->bumps_num].bump_name, pin_name ? pin_name : "");
        HDI_COPY(net_str->bumps[net_str->bumps_num].gate, gate_name);
        bump->pt.sym = -1;
        bump->flags = BUMP_FLAG_HAS_GATE | BUMP_FLAG_DEST_NET;
        bump->dest_net_id = net_id;
        bump->dest_ball_id = -1;
        net_str->bumps_num++;
    } else {
        GEN_ASSERT(type == HDI_COMP_TYPE_BGA, DML_HDINETS_STATUS_TYPE);
        int dest = -1;
        GEN_RAISE(dml__hdinets_add_pin_dest(pin, pin_name, net_id, -1, gate_name, net_str, &dest));
    }
    GEN_RAISE(dml__data_mark_changed(netid));
    return E_OK;
}

/* dml__hdinets_set_net_type
 *     Finds or adds a net and sets its type when forced or still none. */
int dml__hdinets_set_net_type(int netid, const char *net_name, int net_type, int force)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(net_type >= HDI_NET_TYPE_NONE && net_type <= HDI_NET_TYPE_GROUND, DML_HDINETS_STATUS_ARG);
    int net_id = -1;
    GEN_RAISE(dml__hdinets_add_net(net_name, net_str, &net_id));
    if (force || net_str->nets[net_id].type == HDI_NET_TYPE_NONE)
        net_str->nets[net_id].type = net_type;
    GEN_RAISE(dml__data_mark_changed(netid));
    return E_OK;
}

/* dml__hdinets_update_flags
 *     ORs the flags of every bump into the netlist's search flags. */
int dml__hdinets_update_flags(int netid)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    int flags = net_str->info.flags;
    for (int i = 0; i < net_str->bumps_num; i++)
        flags |= net_str->bumps[i].flags;
    net_str->info.flags = flags & BUMP_FLAG_SEARCH_FLDS;
    return E_OK;
}

/* dml__hdinets_free
 *     Releases the names and the four arrays and zeroes their counts, the
 *     search flags and the compatibility status, so that a netlist read
 *     again is judged on its own bumps; the units stay. */
int dml__hdinets_free(int netid)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    void *blocks[] = {net_str->info.source_name, net_str->info.version_name, net_str->comps, net_str->nets,
                      net_str->bumps, net_str->dests};
    for (void *block : blocks)
        if (block)
            GEN_FREE(block);
    int units = net_str->info.units;
    std::memset(net_str, 0, sizeof(*net_str));
    net_str->info.units = units;
    return E_OK;
}

/* ---- Reading ---- */

/* dml__hdinets_get_hdr
 *     The source and version names, each cut to its buffer's length - 1
 *     (lengths above 1), and the units. */
int dml__hdinets_get_hdr(int netid, char *source, int source_len, char *version, int version_len, int *units_p)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(source) && source_len > 1 && L_PTR(version) && version_len > 1 && L_PTR(units_p),
               DML_HDINETS_STATUS_ARG);
    gen__str_cpy(source, net_str->info.source_name ? net_str->info.source_name : "", source_len - 1);
    gen__str_cpy(version, net_str->info.version_name ? net_str->info.version_name : "", version_len - 1);
    *units_p = net_str->info.units;
    return E_OK;
}

static int hdi_count(int netid, int *num_p, int32_t dml_hdinets_struc::*field)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(num_p), DML_HDINETS_STATUS_ARG);
    *num_p = net_str->*field;
    return E_OK;
}

int dml__hdinets_get_num_comps(int netid, int *num_p)
{
    GEN_RAISE(hdi_count(netid, num_p, &dml_hdinets_struc::comps_num));
    return E_OK;
}

int dml__hdinets_get_num_nets(int netid, int *num_p)
{
    GEN_RAISE(hdi_count(netid, num_p, &dml_hdinets_struc::nets_num));
    return E_OK;
}

int dml__hdinets_get_num_bumps(int netid, int *num_p)
{
    GEN_RAISE(hdi_count(netid, num_p, &dml_hdinets_struc::bumps_num));
    return E_OK;
}

int dml__hdinets_get_num_dests(int netid, int *num_p)
{
    GEN_RAISE(hdi_count(netid, num_p, &dml_hdinets_struc::dests_num));
    return E_OK;
}

/* dml__hdinets_get_comp
 *     A component's netlist name, the reference designator of its tied EDA
 *     component (empty when untied) and its type. */
int dml__hdinets_get_comp(int netid, int ncomp, char *name, char *ref_des, int *type_p)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(name) && L_PTR(ref_des) && L_PTR(type_p), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(ncomp, net_str->comps_num), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_comp_struc *comp = &net_str->comps[ncomp];
    ref_des[0] = '\0';
    if (comp->comp_num >= 0) {
        const char *eda_name = nullptr;
        GEN_RAISE(hdi_ref_des(netid, comp->comp_num, comp->side, &eda_name));
        GEN_ASSERT(!STREMPTY(eda_name) && STRLEN(eda_name) <= LEN_NAME, DML_HDINETS_STATUS_ARG);
        hdi_out(ref_des, eda_name);
    }
    hdi_out(name, comp->name);
    *type_p = comp->comp_type;
    return E_OK;
}

/* dml__hdinets_get_net
 *     A net's name and type. */
int dml__hdinets_get_net(int netid, int nnet, char *name, int *type_p)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(name) && L_PTR(type_p), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(nnet, net_str->nets_num), DML_HDINETS_STATUS_ARG);
    hdi_out(name, net_str->nets[nnet].name);
    *type_p = net_str->nets[nnet].type;
    return E_OK;
}

/* A bump by index, its stored indexes checked. */
static int hdi_bump(int netid, int nbump, dml_hdinets_struc **net_str_p, const dml_hdinets_bump_struc **bump_p)
{
    GEN_RAISE(hdi_rec(netid, net_str_p));
    const dml_hdinets_struc *net_str = *net_str_p;
    GEN_ASSERT(IS_BOUNDED(nbump, net_str->bumps_num), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_bump_struc *bump = &net_str->bumps[nbump];
    GEN_ASSERT(IS_BOUNDED(bump->comp_id, net_str->comps_num), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(bump->net_id, net_str->nets_num), DML_HDINETS_STATUS_ARG);
    *bump_p = bump;
    return E_OK;
}

/* dml__hdinets_get_bump_net
 *     The name of a bump's net. */
int dml__hdinets_get_bump_net(int netid, int nbump, char *net_name)
{
    dml_hdinets_struc *net_str = nullptr;
    const dml_hdinets_bump_struc *bump = nullptr;
    GEN_ASSERT(L_PTR(net_name), DML_HDINETS_STATUS_ARG);
    GEN_RAISE(hdi_bump(netid, nbump, &net_str, &bump));
    hdi_out(net_name, net_str->nets[bump->net_id].name);
    return E_OK;
}

/* dml__hdinets_get_bump
 *     A bump's die and its name; a bump without name gives 812001. */
int dml__hdinets_get_bump(int netid, int nbump, char *die_name, char *bump_name)
{
    dml_hdinets_struc *net_str = nullptr;
    const dml_hdinets_bump_struc *bump = nullptr;
    GEN_ASSERT(L_PTR(die_name) && L_PTR(bump_name), DML_HDINETS_STATUS_ARG);
    GEN_RAISE(hdi_bump(netid, nbump, &net_str, &bump));
    GEN_ASSERT(!STREMPTY(bump->bump_name), DML_HDINETS_STATUS_ARG);
    hdi_out(die_name, net_str->comps[bump->comp_id].name);
    hdi_out(bump_name, bump->bump_name);
    return E_OK;
}

/* dml__hdinets_get_bump_point
 *     A bump's position and symbol, written only when it has one. */
int dml__hdinets_get_bump_point(int netid, int nbump, dml_hdinets_pt_struc *pt, int *exists_p)
{
    dml_hdinets_struc *net_str = nullptr;
    const dml_hdinets_bump_struc *bump = nullptr;
    GEN_ASSERT(L_PTR(pt) && L_PTR(exists_p), DML_HDINETS_STATUS_ARG);
    GEN_RAISE(hdi_bump(netid, nbump, &net_str, &bump));
    *exists_p = (bump->flags & BUMP_FLAG_HAS_POINT) != 0;
    if (*exists_p)
        *pt = bump->pt;
    return E_OK;
}

/* dml__hdinets_get_bump_gate
 *     A bump's gate, empty when it has none. */
int dml__hdinets_get_bump_gate(int netid, int nbump, char *gate)
{
    dml_hdinets_struc *net_str = nullptr;
    const dml_hdinets_bump_struc *bump = nullptr;
    GEN_ASSERT(L_PTR(gate), DML_HDINETS_STATUS_ARG);
    GEN_RAISE(hdi_bump(netid, nbump, &net_str, &bump));
    hdi_out(gate, (bump->flags & BUMP_FLAG_HAS_GATE) ? bump->gate : "");
    return E_OK;
}

/* dml__hdinets_get_bump_dest
 *     Where a bump leads: the ball's component and pin names, or the
 *     destination net's name; the names of the other kind are empty. */
int dml__hdinets_get_bump_dest(int netid, int nbump, char *dest_comp, char *dest_pin, char *dest_net)
{
    dml_hdinets_struc *net_str = nullptr;
    const dml_hdinets_bump_struc *bump = nullptr;
    GEN_ASSERT(L_PTR(dest_comp) && L_PTR(dest_pin) && L_PTR(dest_net), DML_HDINETS_STATUS_ARG);
    GEN_RAISE(hdi_bump(netid, nbump, &net_str, &bump));
    dest_comp[0] = dest_pin[0] = dest_net[0] = '\0';
    if (bump->flags & BUMP_FLAG_DEST_BALL) {
        GEN_ASSERT(IS_BOUNDED(bump->dest_ball_id, net_str->dests_num), DML_HDINETS_STATUS_ARG);
        const dml_hdinets_dest_struc *d = &net_str->dests[bump->dest_ball_id];
        GEN_ASSERT(IS_BOUNDED(d->comp_id, net_str->comps_num), DML_HDINETS_STATUS_ARG);
        GEN_ASSERT(!STREMPTY(d->pin_name), DML_HDINETS_STATUS_ARG);
        hdi_out(dest_comp, net_str->comps[d->comp_id].name);
        hdi_out(dest_pin, d->pin_name);
    }
    if (bump->flags & BUMP_FLAG_DEST_NET) {
        GEN_ASSERT(IS_BOUNDED(bump->dest_net_id, net_str->nets_num), DML_HDINETS_STATUS_ARG);
        hdi_out(dest_net, net_str->nets[bump->dest_net_id].name);
    }
    return E_OK;
}

/* dml__hdinets_get_dest
 *     A destination's component, pin, net and gate names. */
int dml__hdinets_get_dest(int netid, int ndest, char *comp_name, char *pin_name, char *net_name, char *gate_name)
{
    dml_hdinets_struc *net_str = nullptr;
    GEN_RAISE(hdi_rec(netid, &net_str));
    GEN_ASSERT(L_PTR(comp_name) && L_PTR(pin_name) && L_PTR(net_name) && L_PTR(gate_name), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(ndest, net_str->dests_num), DML_HDINETS_STATUS_ARG);
    const dml_hdinets_dest_struc *d = &net_str->dests[ndest];
    GEN_ASSERT(IS_BOUNDED(d->comp_id, net_str->comps_num), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(d->net_id, net_str->nets_num), DML_HDINETS_STATUS_ARG);
    GEN_ASSERT(!STREMPTY(d->pin_name), DML_HDINETS_STATUS_ARG);
    hdi_out(comp_name, net_str->comps[d->comp_id].name);
    hdi_out(pin_name, d->pin_name);
    hdi_out(net_name, net_str->nets[d->net_id].name);
    hdi_out(gate_name, d->gate);
    return E_OK;
}
