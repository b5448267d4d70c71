/* dml_eda_comp.cpp
 *     Components of a side's component layer: counting, fetching, finding
 *     by name, adding, overwriting, deleting (the last component fills the
 *     hole, its features and toeprint subnets renumbered), and deep copies of
 *     components, property lists and whole component layers. */
#include "dml.h"

#include <cstring>
#include <strings.h>

/* ---- Counting and fetching ---- */

int dml__eda_get_num_comps_mode(int edaid, int side, int force_mode, int read, int *num_comps_p)
{
    GEN_ASSERT(L_PTR(num_comps_p), DML_EDA_STATUS_ARG);
    *num_comps_p = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, read, &lyrid));
    if (lyrid != NULL_DID) {
        GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
        *num_comps_p = dml_table[lyrid].ptr.lyr->num_comps;
    }
    return E_OK;
}

int dml__eda_get_num_comps(int edaid, int side, int read, int *num_comps_p)
{
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, 0, read, num_comps_p));
    return E_OK;
}

/* The component comp_num of the chosen layer of a side and that layer; the
 * lookup stores the number and the side into the record. */
static int dml_eda_comp_at(int edaid, int side, int force_mode, int read, int comp_num, dml_eda_comp_struc **comp_p,
                           int *lyrid_p)
{
    GEN_ASSERT(L_PTR(comp_p), DML_EDA_STATUS_ARG);
    *comp_p = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, read, &lyrid));
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(comp_num, lyr->num_comps), DML_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = &lyr->comps[comp_num];
    comp->comp_num = comp_num;
    comp->side = side;
    *comp_p = comp;
    if (lyrid_p)
        *lyrid_p = lyrid;
    return E_OK;
}

int dml__eda_get_comp_mode(int edaid, int side, int force_mode, int comp_num, dml_eda_comp_struc **comp_p)
{
    GEN_RAISE(dml_eda_comp_at(edaid, side, force_mode, 0, comp_num, comp_p, nullptr));
    return E_OK;
}

int dml__eda_get_comp(int edaid, int side, int comp_num, dml_eda_comp_struc **comp_p)
{
    GEN_RAISE(dml_eda_comp_at(edaid, side, 0, 0, comp_num, comp_p, nullptr));
    return E_OK;
}

int dml__eda_get_comp_read(int edaid, int side, int force_mode, int comp_num, dml_eda_comp_struc **comp_p)
{
    GEN_RAISE(dml_eda_comp_at(edaid, side, force_mode, 1, comp_num, comp_p, nullptr));
    return E_OK;
}

/* dml__eda_get_active_comp_mode
 *     As dml__eda_get_comp_mode; with active_only set a component that takes
 *     no part gives none. */
int dml__eda_get_active_comp_mode(int edaid, int side, int force_mode, int comp_num, int active_only,
                                  dml_eda_comp_struc **comp_p)
{
    GEN_RAISE(dml_eda_comp_at(edaid, side, force_mode, 0, comp_num, comp_p, nullptr));
    if (active_only) {
        int active = 1;
        GEN_RAISE(dml__eda_is_comp_active(edaid, side, comp_num, &active));
        if (!active)
            *comp_p = nullptr;
    }
    return E_OK;
}

int dml__eda_get_active_comp(int edaid, int side, int comp_num, int active_only, dml_eda_comp_struc **comp_p)
{
    GEN_RAISE(dml__eda_get_active_comp_mode(edaid, side, 0, comp_num, active_only, comp_p));
    return E_OK;
}

/* dml__eda_find_comp_lyr
 *     The number of the component of a reference designator on the chosen
 *     layer (read first), -1 when none: hash first, then the names without
 *     regard to case. */
int dml__eda_find_comp_lyr(int edaid, int side, int force_mode, const char *name, int *comp_num_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(comp_num_p), DML_EDA_STATUS_ARG);
    *comp_num_p = -1;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    int hash = gen__str_hash_nc(name);
    for (int i = 0; i < lyr->num_comps; i++) {
        const char *comp_name = EDA_NAME(eda, lyr->comps[i].name_ix);
        if (lyr->comps[i].hash == hash && comp_name && strcasecmp(comp_name, name) == 0) {
            *comp_num_p = i;
            break;
        }
    }
    return E_OK;
}

int dml__eda_find_comp(int edaid, int side, const char *name, int *comp_num_p)
{
    GEN_RAISE(dml__eda_find_comp_lyr(edaid, side, 0, name, comp_num_p));
    return E_OK;
}

/* dml__eda_get_comp_name_mode
 *     The reference designator, at most comp_name_max characters; "?????"
 *     for an id that is no EDA, a bad side, a side without layer or a
 *     number out of range; empty for a name outside the pool. */
int dml__eda_get_comp_name_mode(int edaid, int side, int force_mode, int comp_num, char *out, int comp_name_max)
{
    GEN_ASSERT(L_PTR(out) && comp_name_max >= 0, DML_EDA_STATUS_ARG);
    out[0] = '\0';
    int lyrid = NULL_DID;
    if (IS_EDA(edaid) && (side == EDA_SIDE_TOP || side == EDA_SIDE_BOT))
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
    if (!IS_LYR(lyrid) || !IS_BOUNDED(comp_num, dml_table[lyrid].ptr.lyr->num_comps)) {
        gen__str_cpy(out, "?????", comp_name_max);
        return E_OK;
    }
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const char *name = EDA_NAME(eda, dml_table[lyrid].ptr.lyr->comps[comp_num].name_ix);
    if (!name)
        return E_OK;
    GEN_CHECK(STRLEN(name) <= (size_t)(comp_name_max));
    gen__str_cpy(out, name, comp_name_max);
    return E_OK;
}

int dml__eda_get_comp_name(int edaid, int side, int comp_num, char *out, int comp_name_max)
{
    GEN_RAISE(dml__eda_get_comp_name_mode(edaid, side, 0, comp_num, out, comp_name_max));
    return E_OK;
}

/* ---- Adding and overwriting ---- */

/* dml__eda_add_comp
 *     Appends a zeroed component to the chosen layer of a side; a side
 *     without layer gets its CAD layer made (not in force mode 2). The
 *     caller fills the record; nothing is marked changed. */
int dml__eda_add_comp(int edaid, int side, int force_mode, dml_eda_comp_struc **comp_p, int *comp_num_p)
{
    GEN_ASSERT(side == EDA_SIDE_TOP || side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
    if (lyrid == NULL_DID) {
        GEN_ASSERT(force_mode != COMP_FORCE_MODE_RLQ, DML_EDA_STATUS_ARG);
        GEN_RAISE(dml__eda_create_comp_lyr(edaid, side, &lyrid));
    }
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_array_grow((void **)&lyr->comps, &lyr->num_comps, &lyr->alloc_comps,
                                  (int)sizeof(dml_eda_comp_struc), 50));
    int comp_num = lyr->num_comps++;
    dml_eda_comp_struc *comp = &lyr->comps[comp_num];
    comp->comp_num = comp_num;
    comp->side = side;
    comp->props.kind = EDA_PROPS_COMP;
    if (comp_p)
        *comp_p = comp;
    if (comp_num_p)
        *comp_num_p = comp_num;
    return E_OK;
}

int dml__eda_add_comp_dflt(int edaid, int side, dml_eda_comp_struc **comp_p, int *comp_num_p)
{
    GEN_RAISE(dml__eda_add_comp(edaid, side, 0, comp_p, comp_num_p));
    return E_OK;
}

/* dml__eda_put_comp_mode
 *     Overwrites a component of the side that lyrid carries with a copy of
 *     s_comp; the destination keeps its number, side and properties. */
int dml__eda_put_comp_mode(int lyrid, int comp_num, const dml_eda_comp_struc *s_comp, int force_mode)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(s_comp), DML_EDA_STATUS_ARG);
    int lyr_comp = dml_table[lyrid].ptr.lyr->lyr_comp;
    GEN_ASSERT(lyr_comp != LYR_COMP_NONE, DML_EDA_STATUS_ARG);
    int side = lyr_comp == LYR_COMP_TOP ? EDA_SIDE_TOP : EDA_SIDE_BOT;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
    dml_eda_comp_struc *d_comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &d_comp));
    GEN_RAISE(dml__eda_copy_comp(s_comp, d_comp, 0, 0));
    d_comp->comp_num = comp_num;
    d_comp->side = side;
    return E_OK;
}

int dml__eda_put_comp(int lyrid, int comp_num, const dml_eda_comp_struc *s_comp)
{
    GEN_RAISE(dml__eda_put_comp_mode(lyrid, comp_num, s_comp, 0));
    return E_OK;
}

/* ---- Deleting ---- */

/* The toeprint subnet of a toeprint, or none. */
static dml_eda_subnet_struc *dml_eda_toep_subnet(dml_eda_struc *eda, const dml_eda_toep_struc *toep)
{
    if (!IS_BOUNDED(toep->net_num, eda->num_nets))
        return nullptr;
    dml_eda_net_struc *net = &eda->nets[toep->net_num];
    return IS_BOUNDED(toep->subnet_num, net->num_subnets) ? &net->subnets[toep->subnet_num] : nullptr;
}

/* Deletes the live features nf to last_nf of a component with the layer's
 * side held off, so that the feature module accepts it. */
static int dml_eda_delete_comp_features(int comp_lyrid, const dml_eda_comp_struc *comp)
{
    dml_lyr_struc *comp_lyr = dml_table[comp_lyrid].ptr.lyr;
    int lyr_comp_save = comp_lyr->lyr_comp;
    comp_lyr->lyr_comp = LYR_COMP_NONE;
    int status = E_OK;
    for (int nf = comp->nf; nf <= comp->last_nf && status == E_OK; nf++) {
        comp_lyr = dml_table[comp_lyrid].ptr.lyr;
        if (!IS_BOUNDED(nf, comp_lyr->num_f) || F_DELETE(DML_LYR_F(comp_lyr) + nf))
            continue;
        if (F_HAS_ATTR(DML_LYR_F(comp_lyr) + nf))
            status = dml__fatr_delete_f(comp_lyrid, -1, nf, nullptr);
        if (status == E_OK)
            status = dml__f_delete(comp_lyrid, nf, 1, 0, nullptr);
    }
    dml_table[comp_lyrid].ptr.lyr->lyr_comp = lyr_comp_save;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_delete_comp
 *     Removes a component: its features are deleted, its toeprint subnets
 *     become vias, and the last component moves into its place with its
 *     features and toeprint subnets renumbered. Side, number and layer are
 *     checked before anything changes. */
int dml__eda_delete_comp(int edaid, int side, int force_mode, int comp_num)
{
    GEN_ASSERT(side == EDA_SIDE_TOP || side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int comp_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &comp_lyrid));
    GEN_ASSERT(IS_LYR(comp_lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *comp_lyr = dml_table[comp_lyrid].ptr.lyr;
    GEN_ASSERT(comp_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    GEN_ASSERT(comp_lyr->lyr_comp != LYR_COMP_NONE, DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(comp_num, comp_lyr->num_comps), DML_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));

    GEN_RAISE(dml_eda_delete_comp_features(comp_lyrid, comp));
    for (int t = 0; t < comp->num_toeprints; t++) {
        dml_eda_subnet_struc *subnet = dml_eda_toep_subnet(eda, &comp->toeprints[t]);
        if (subnet && subnet->type == EDA_SUBNET_TOEP)
            subnet->type = EDA_SUBNET_VIA;
    }
    GEN_RAISE(dml__eda_free_comp_data(comp));

    comp_lyr = dml_table[comp_lyrid].ptr.lyr;
    int last_num = comp_lyr->num_comps - 1;
    if (comp_num != last_num) {
        dml_eda_comp_struc *last = &comp_lyr->comps[last_num];
        comp = &comp_lyr->comps[comp_num];
        GEN_RAISE(dml__eda_copy_comp(last, comp, 1, 0));
        comp->comp_num = comp_num;
        comp->side = side;
        for (int nf = comp->nf; nf <= comp->last_nf; nf++) {
            if (!IS_BOUNDED(nf, comp_lyr->num_f))
                continue;
            dml_f_struc *f = DML_LYR_F(comp_lyr) + nf;
            if (F_TYPE(f) == DML_F_TYPE_PAD || F_TYPE(f) == DML_F_TYPE_SURFACE)
                GEN_RAISE(dml__eda_set_f_comp_num(f, comp_num));
        }
        for (int t = 0; t < comp->num_toeprints; t++) {
            dml_eda_subnet_struc *subnet = dml_eda_toep_subnet(eda, &comp->toeprints[t]);
            if (!subnet)
                continue;
            subnet->type = EDA_SUBNET_TOEP;
            subnet->p1 = comp_num;
            subnet->p2 = side;
            subnet->p3 = t;
        }
        GEN_RAISE(dml__eda_free_comp_data(last));
    }
    std::memset(&comp_lyr->comps[last_num], 0, sizeof(dml_eda_comp_struc));
    comp_lyr->num_comps--;
    GEN_RAISE(dml__data_mark_changed(comp_lyrid));
    GEN_RAISE(dml__data_mark_changed(edaid));
    return E_OK;
}

int dml__eda_delete_comp_dflt(int edaid, int side, int comp_num)
{
    GEN_RAISE(dml__eda_delete_comp(edaid, side, 0, comp_num));
    return E_OK;
}

/* ---- Copying ---- */

/* A zero-filled copy of count elements of an array (none for count 0). */
static int dml_eda_dup_array(const void *src, int count, int elem_size, void **dst_p)
{
    *dst_p = nullptr;
    if (count <= 0 || !src)
        return E_OK;
    void *dst = GEN_MALLOC((size_t)count * (size_t)elem_size);
    if (!dst)
        return DML_EDA_STATUS_ALLOC;
    std::memcpy(dst, src, (size_t)count * (size_t)elem_size);
    *dst_p = dst;
    return E_OK;
}

static int dml_eda_dup_desc(const dml_eda_desc_struc *s_desc, dml_eda_desc_struc *d_desc)
{
    d_desc->elem = nullptr;
    d_desc->num = d_desc->alloc = 0;
    void *elem = nullptr;
    int status = dml_eda_dup_array(s_desc->elem, s_desc->num, (int)sizeof(dml_eda_name_ref_struc), &elem);
    d_desc->elem = (dml_eda_name_ref_struc *)elem;
    GEN_ASSERT(status == E_OK, DML_EDA_STATUS_ALLOC);
    d_desc->num = d_desc->alloc = elem ? s_desc->num : 0;
    return E_OK;
}

/* The BOM part of s_comp into d_comp, whose ext holds nothing it owns. */
static int dml_eda_copy_ext(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp)
{
    d_comp->ext.cp = nullptr;
    d_comp->ext.num_cp = d_comp->ext.alloc_cp = 0;
    GEN_ASSERT(s_comp->ext.num_cp < 2, DML_EDA_STATUS_ARG);
    if (s_comp->ext.num_cp == 0)
        return E_OK;
    d_comp->ext.cp = (dml_eda_cp_struc *)GEN_CALLOC(1, sizeof(dml_eda_cp_struc));
    GEN_ASSERT(d_comp->ext.cp != NULL, DML_EDA_STATUS_ALLOC);
    d_comp->ext.num_cp = d_comp->ext.alloc_cp = 1;
    const dml_eda_cp_struc *s_cp = &s_comp->ext.cp[0];
    dml_eda_cp_struc *d_cp = &d_comp->ext.cp[0];
    *d_cp = *s_cp;
    d_cp->desc.elem = nullptr;
    d_cp->mp = nullptr;
    d_cp->num_mp = d_cp->alloc_mp = 0;
    GEN_RAISE(dml_eda_dup_desc(&s_cp->desc, &d_cp->desc));
    if (s_cp->num_mp > 0) {
        d_cp->mp = (dml_eda_mp_struc *)GEN_CALLOC(s_cp->num_mp, sizeof(dml_eda_mp_struc));
        GEN_ASSERT(d_cp->mp != NULL, DML_EDA_STATUS_ALLOC);
        d_cp->alloc_mp = s_cp->num_mp;
        for (int mpind = 0; mpind < s_cp->num_mp; mpind++) {
            d_cp->mp[mpind] = s_cp->mp[mpind];
            d_cp->num_mp = mpind + 1;
            GEN_RAISE(dml_eda_dup_desc(&s_cp->mp[mpind].desc, &d_cp->mp[mpind].desc));
        }
    }
    return E_OK;
}

/* dml__eda_copy_props
 *     Copies a property list; with clear set the destination's entries are
 *     released first. */
int dml__eda_copy_props(const dml_eda_props_struc *s_props, dml_eda_props_struc *d_props, int clear)
{
    GEN_ASSERT(L_PTR(s_props) && L_PTR(d_props) && s_props != d_props, DML_EDA_STATUS_ARG);
    if (clear)
        GEN_RAISE(dml__eda_free_props(d_props));
    d_props->kind = s_props->kind;
    d_props->p = nullptr;
    d_props->num = d_props->alloc = 0;
    if (s_props->num <= 0)
        return E_OK;
    d_props->p = (dml_eda_prop_struc *)GEN_CALLOC(s_props->num, sizeof(dml_eda_prop_struc));
    GEN_ASSERT(d_props->p != NULL, DML_EDA_STATUS_ALLOC);
    d_props->alloc = s_props->num;
    for (int i = 0; i < s_props->num; i++) {
        const dml_eda_prop_struc *s_prop = &s_props->p[i];
        dml_eda_prop_struc *d_prop = &d_props->p[i];
        d_props->num = i + 1;
        d_prop->prop_name_num = s_prop->prop_name_num;
        d_prop->deleted = s_prop->deleted;
        if (s_prop->text_value) {
            d_prop->text_value = GEN_STRDUP(s_prop->text_value);
            GEN_ASSERT((d_prop->text_value) != NULL, DML_EDA_STATUS_ALLOC);
        }
        void *dvalues = nullptr;
        int status = dml_eda_dup_array(s_prop->dvalues, s_prop->num_dvalues, (int)sizeof(double), &dvalues);
        d_prop->dvalues = (double *)dvalues;
        GEN_ASSERT(status == E_OK, DML_EDA_STATUS_ALLOC);
        d_prop->num_dvalues = d_prop->alloc_dvalues = dvalues ? s_prop->num_dvalues : 0;
    }
    return E_OK;
}

/* dml__eda_copy_comp
 *     A deep copy of a component into another: the destination's contents
 *     are released except its properties, which it keeps unless with_props
 *     asks for the source's. Toeprints lose their properties, and with
 *     reset_nets their nets. */
int dml__eda_copy_comp(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp, int with_props, int reset_nets)
{
    GEN_ASSERT(L_PTR(s_comp) && L_PTR(d_comp), DML_EDA_STATUS_ARG);
    GEN_ASSERT(s_comp != d_comp, DML_EDA_STATUS_ARG);
    dml_eda_props_struc props = d_comp->props;
    std::memset(&d_comp->props, 0, sizeof(d_comp->props));
    GEN_RAISE(dml__eda_free_comp_data(d_comp));
    *d_comp = *s_comp;
    d_comp->props = props;
    d_comp->toeprints = nullptr;
    d_comp->num_toeprints = d_comp->alloc_toeprints = 0;
    d_comp->ext.cp = nullptr;
    d_comp->ext.num_cp = d_comp->ext.alloc_cp = 0;
    std::memset(&d_comp->envelope, 0, sizeof(d_comp->envelope));

    if (s_comp->alloc_toeprints > 0 && s_comp->toeprints) {
        d_comp->toeprints = (dml_eda_toep_struc *)GEN_CALLOC(s_comp->alloc_toeprints, sizeof(dml_eda_toep_struc));
        GEN_ASSERT(d_comp->toeprints != NULL, DML_EDA_STATUS_ALLOC);
        std::memcpy(d_comp->toeprints, s_comp->toeprints, (size_t)s_comp->num_toeprints * sizeof(dml_eda_toep_struc));
        d_comp->num_toeprints = s_comp->num_toeprints;
        d_comp->alloc_toeprints = s_comp->alloc_toeprints;
        for (int t = 0; t < d_comp->num_toeprints; t++) {
            dml_eda_toep_struc *toep = &d_comp->toeprints[t];
            toep->props.p = nullptr;
            toep->props.num = toep->props.alloc = 0;
            if (reset_nets) {
                toep->net_num = EDA_NET_NONE;
                toep->subnet_num = -1;
            }
        }
    }
    if (with_props)
        GEN_RAISE(dml__eda_copy_props(&s_comp->props, &d_comp->props, 1));
    GEN_RAISE(dml_eda_copy_ext(s_comp, d_comp));
    if (s_comp->envelope.magic == EDA_MAGIC_ENVELOPE) {
        d_comp->envelope.shape = s_comp->envelope.shape;
        if (s_comp->envelope.shape.type == MAT_SHAPE_CONT && s_comp->envelope.shape.s.cont) {
            d_comp->envelope.shape.s.cont = nullptr;
            GEN_RAISE(mat__cont_dup(s_comp->envelope.shape.s.cont, &d_comp->envelope.shape.s.cont, __FILE__,
                                    __LINE__));
        }
        d_comp->envelope.magic = EDA_MAGIC_ENVELOPE;
    }
    return E_OK;
}

/* dml__eda_copy_comp_keep
 *     As dml__eda_copy_comp, the destination keeping its number, side and
 *     features; its toeprints have no features. */
int dml__eda_copy_comp_keep(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp, int with_props,
                            int reset_nets)
{
    GEN_ASSERT(L_PTR(s_comp) && L_PTR(d_comp), DML_EDA_STATUS_ARG);
    int comp_num = d_comp->comp_num, side = d_comp->side, nf = d_comp->nf, last_nf = d_comp->last_nf;
    GEN_RAISE(dml__eda_copy_comp(s_comp, d_comp, with_props, reset_nets));
    d_comp->comp_num = comp_num;
    d_comp->side = side;
    d_comp->nf = nf;
    d_comp->last_nf = last_nf;
    for (int t = 0; t < d_comp->num_toeprints; t++)
        d_comp->toeprints[t].nf = 0;
    return E_OK;
}

/* dml__eda_copy_comp_bom
 *     The destination's properties and BOM part become copies of the
 *     source's. */
int dml__eda_copy_comp_bom(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp)
{
    GEN_ASSERT(L_PTR(s_comp) && L_PTR(d_comp) && s_comp != d_comp, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_copy_props(&s_comp->props, &d_comp->props, 1));
    GEN_RAISE(dml__eda_free_comp_ext(d_comp));
    if (d_comp->ext.cp)
        GEN_FREE(d_comp->ext.cp);
    GEN_RAISE(dml_eda_copy_ext(s_comp, d_comp));
    return E_OK;
}

/* dml__eda_copy_comp_lyr
 *     Gives component layer d_lyrid copies of all components of s_lyrid;
 *     the destination's own components are released first. Nothing into or
 *     out of the library job. */
int dml__eda_copy_comp_lyr(int s_lyrid, int d_lyrid)
{
    int s_lib = 0, d_lib = 0;
    GEN_RAISE(dml__eda_is_lib_job(s_lyrid, &s_lib));
    GEN_RAISE(dml__eda_is_lib_job(d_lyrid, &d_lib));
    if (s_lib || d_lib)
        return E_OK;
    GEN_RAISE(dml__f_lyr_read(s_lyrid, 0));
    GEN_ASSERT(IS_LYR(s_lyrid), DML_EDA_STATUS_ARG);
    const dml_lyr_struc *s_lyr = dml_table[s_lyrid].ptr.lyr;
    GEN_ASSERT(s_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
    GEN_ASSERT(IS_LYR(d_lyrid), DML_EDA_STATUS_ARG);
    if (s_lyrid == d_lyrid)
        return E_OK;
    dml_lyr_struc *d_lyr = dml_table[d_lyrid].ptr.lyr;
    GEN_ASSERT(d_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_free_comp_lyr(d_lyrid));
    s_lyr = dml_table[s_lyrid].ptr.lyr;
    d_lyr = dml_table[d_lyrid].ptr.lyr;
    if (s_lyr->num_comps <= 0)
        return E_OK;
    d_lyr->comps = (dml_eda_comp_struc *)GEN_CALLOC(s_lyr->num_comps, sizeof(dml_eda_comp_struc));
    GEN_ASSERT(d_lyr->comps != NULL, DML_EDA_STATUS_ALLOC);
    d_lyr->alloc_comps = s_lyr->num_comps;
    for (int i = 0; i < s_lyr->num_comps; i++) {
        d_lyr->num_comps = i + 1;
        GEN_RAISE(dml__eda_copy_comp(&s_lyr->comps[i], &d_lyr->comps[i], 1, 0));
    }
    return E_OK;
}
