/* dml_eda_flat.cpp
 *     The EDA data of a panel step follows its flattened layers: every
 *     nested instance of a source step gives its components, moved to the
 *     instance's place under names that stay unique, and its packages,
 *     names and properties exist once in the destination EDA record. Three
 *     passes: prepare, one per component layer, finish. */
#include "dml.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

/* Packages equal within this distance (0.001 inch) are shared. */
#define EDA_FLATTEN_PKG_TOL 10160

static const char *const flatten_none_net = "$NONE$";

/* The name of an entity into a buffer of LEN_NAME + 1 bytes. */
static void dml_eda_flat_ent_name(int id, char *name)
{
    gen__str_cpy(name, dml_table[id].name, LEN_NAME);
}

/* Shifts a name reference of the source pool into the destination's. */
static void dml_eda_flat_shift_ref(dml_eda_name_ref_struc *ref, int offset)
{
    if (ref->name_ix >= 0)
        ref->name_ix += offset;
}

static void dml_eda_flat_shift_desc(dml_eda_desc_struc *desc, int offset)
{
    for (int i = 0; i < desc->num; i++)
        dml_eda_flat_shift_ref(&desc->elem[i], offset);
}

/* ---- Properties ---- */

/* dml__eda_shift_prop_names
 *     Adds offset to the property-name number of every property of a list. */
int dml__eda_shift_prop_names(dml_eda_props_struc *props, int offset)
{
    GEN_ASSERT(L_PTR(props), DML_EDA_STATUS_ARG);
    for (int i = 0; i < props->num; i++)
        props->p[i].prop_name_num += offset;
    return E_OK;
}

/* dml__eda_append_props
 *     Appends copies of the source's properties (texts and values
 *     duplicated) to a destination list that has room for them, their
 *     property-name numbers shifted by name_offset; the destination takes the
 *     source's kind. */
int dml__eda_append_props(const dml_eda_props_struc *s_props, dml_eda_props_struc *d_props, int name_offset)
{
    GEN_ASSERT(L_PTR(s_props) && L_PTR(d_props), DML_EDA_STATUS_ARG);
    GEN_ASSERT(d_props->num + s_props->num <= d_props->alloc || s_props->num == 0, DML_EDA_STATUS_ARG);
    d_props->kind = s_props->kind;
    for (int i = 0; i < s_props->num; i++) {
        const dml_eda_prop_struc *s_prop = &s_props->p[i];
        dml_eda_prop_struc *d_prop = &d_props->p[d_props->num];
        std::memset(d_prop, 0, sizeof(*d_prop));
        d_props->num++;
        d_prop->prop_name_num = s_prop->prop_name_num + name_offset;
        d_prop->deleted = s_prop->deleted;
        if (s_prop->text_value) {
            d_prop->text_value = GEN_STRDUP(s_prop->text_value);
            GEN_ASSERT((d_prop->text_value) != NULL, DML_EDA_STATUS_ALLOC);
        }
        if (s_prop->num_dvalues > 0 && s_prop->dvalues) {
            d_prop->dvalues = (double *)GEN_MALLOC((size_t)s_prop->num_dvalues * sizeof(double));
            GEN_ASSERT((d_prop->dvalues) != NULL, DML_EDA_STATUS_ALLOC);
            std::memcpy(d_prop->dvalues, s_prop->dvalues, (size_t)s_prop->num_dvalues * sizeof(double));
            d_prop->num_dvalues = d_prop->alloc_dvalues = s_prop->num_dvalues;
        }
    }
    return E_OK;
}

/* ---- Pass 1: preparation ---- */

/* dml__eda_flatten_map_comp_lyrs
 *     Each side of the destination EDA takes the layer of dest_stpid named
 *     like the source's component layer of that side; a side without a
 *     source layer gets none. */
int dml__eda_flatten_map_comp_lyrs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int dest_stpid)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda), DML_EDA_STATUS_ARG);
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int s_lyrid = s_eda->side[side].lyrid;
        if (s_lyrid == NULL_DID || !IS_LYR(s_lyrid)) {
            d_eda->side[side].lyrid = NULL_DID;
            continue;
        }
        int32_t exists = 0;
        int d_lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, dml_table[s_lyrid].name, dest_stpid, 0, &exists, &d_lyrid));
        GEN_ASSERT(exists, DML_EDA_STATUS_ARG);
        d_eda->side[side].lyrid = d_lyrid;
    }
    return E_OK;
}

/* The running totals of the first walk. */
struct dml_eda_flat_totals {
    int names, prop_names, props, pkgs;
};

/* First walk: component layers read, offsets and totals, pkgs_num made. */
static int dml_eda_flat_count(dml_eda_flatten_struc *flatten_data_p, dml_eda_flat_totals *tot)
{
    for (int j = 0; j < flatten_data_p->num_src_types; j++) {
        dml_eda_flatten_src_struc *src = &flatten_data_p->src_type[j];
        int n = 0;
        GEN_RAISE(dml__eda_get_num_comps(src->edaid, EDA_SIDE_TOP, 1, &n));
        GEN_RAISE(dml__eda_get_num_comps(src->edaid, EDA_SIDE_BOT, 1, &n));
        dml_eda_struc *s_eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(src->edaid, &s_eda));
        src->names_offset += tot->names;
        src->prop_names_offset += tot->prop_names;
        tot->names += s_eda->names.line ? s_eda->names.line_len : 0;
        tot->prop_names += s_eda->num_prop_names;
        tot->props += s_eda->props.num;
        tot->pkgs += s_eda->num_pkgs;
        if (src->pkgs_num)
            GEN_FREE(src->pkgs_num);
        src->pkgs_num = (int32_t *)GEN_CALLOC(s_eda->num_pkgs > 0 ? s_eda->num_pkgs : 1, sizeof(int32_t));
        GEN_ASSERT(flatten_data_p->src_type[j].pkgs_num != NULL, DML_EDA_STATUS_ALLOC);
    }
    return E_OK;
}

/* Empties the destination's pool, property names, properties and packages
 * and gives them room for twice the totals. */
static int dml_eda_flat_size_dest(dml_eda_struc *flatten_eda, const dml_eda_flat_totals *tot)
{
    GEN_RAISE(gen__str_strings_free(&flatten_eda->names));
    int names_alloc = 2 * tot->names > 0 ? 2 * tot->names : 1;
    flatten_eda->names.line = (char *)GEN_CALLOC((size_t)names_alloc, 1);
    GEN_ASSERT(flatten_eda->names.line != NULL, DML_EDA_STATUS_ALLOC);
    flatten_eda->names.line_alloc = names_alloc;
    flatten_eda->names.line_len = 0;
    flatten_eda->names.td = 0;

    if (flatten_eda->prop_names)
        GEN_FREE(flatten_eda->prop_names);
    flatten_eda->num_prop_names = 0;
    flatten_eda->prop_names =
        (dml_eda_prop_name_struc *)GEN_CALLOC((size_t)(2 * tot->prop_names + 1), sizeof(dml_eda_prop_name_struc));
    GEN_ASSERT(flatten_eda->prop_names != NULL, DML_EDA_STATUS_ALLOC);
    flatten_eda->alloc_prop_names = 2 * tot->prop_names + 1;

    GEN_RAISE(dml__eda_free_props(&flatten_eda->props));
    if (flatten_eda->props.p)
        GEN_FREE(flatten_eda->props.p);
    flatten_eda->props.p = (dml_eda_prop_struc *)GEN_CALLOC((size_t)(2 * tot->props + 1), sizeof(dml_eda_prop_struc));
    GEN_ASSERT(flatten_eda->props.p != NULL, DML_EDA_STATUS_ALLOC);
    flatten_eda->props.num = 0;
    flatten_eda->props.alloc = 2 * tot->props + 1;

    GEN_RAISE(dml__eda_free_pkgs(flatten_eda));
    flatten_eda->pkgs = (dml_eda_pkg_struc *)GEN_CALLOC((size_t)(2 * tot->pkgs + 1), sizeof(dml_eda_pkg_struc));
    GEN_ASSERT(flatten_eda->pkgs != NULL, DML_EDA_STATUS_ALLOC);
    flatten_eda->num_pkgs = 0;
    flatten_eda->alloc_pkgs = 2 * tot->pkgs + 1;
    return E_OK;
}

/* Appends the source pool to the destination's, which has room. */
static int dml_eda_flat_append_names(const dml_eda_struc *s_eda, dml_eda_struc *flatten_eda)
{
    int len = s_eda->names.line ? s_eda->names.line_len : 0;
    if (len <= 0)
        return E_OK;
    if (flatten_eda->names.line_len + len > flatten_eda->names.line_alloc) {
        char *line = (char *)GEN_REALLOC(flatten_eda->names.line, (size_t)(flatten_eda->names.line_len + len));
        GEN_ASSERT((line != NULL), DML_EDA_STATUS_ALLOC);
        flatten_eda->names.line = line;
        flatten_eda->names.line_alloc = flatten_eda->names.line_len + len;
    }
    std::memcpy(flatten_eda->names.line + flatten_eda->names.line_len, s_eda->names.line, (size_t)len);
    flatten_eda->names.line_len += len;
    return E_OK;
}

/* One source package into the destination: shared when an equal one of its
 * name is there, else added; a differing namesake gets the new package
 * renamed "package.step" and a warning. *added_p: bytes added to the pool. */
static int dml_eda_flat_add_pkg(dml_eda_flatten_struc *fd, int j, int k, int *added_p)
{
    dml_eda_flatten_src_struc *src = &fd->src_type[j];
    dml_eda_struc *s_eda = nullptr, *d_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(src->edaid, &s_eda));
    GEN_RAISE(dml__eda_get_eda(fd->dest_edaid, &d_eda));
    const dml_eda_pkg_struc *s_pkg = &s_eda->pkgs[k];
    char pkg_name[LEN_NAME + 1];
    const char *s_name = EDA_NAME(s_eda, s_pkg->name_ix);
    gen__str_cpy(pkg_name, s_name ? s_name : "", LEN_NAME);
    int found = -1;
    GEN_RAISE(dml__eda_find_pkg_match(fd->dest_edaid, s_pkg, pkg_name, EDA_FLATTEN_PKG_TOL, &found));
    if (found >= 0)
        return E_OK;
    dml_eda_pkg_struc *d_pkg = nullptr;
    int d_num = -1;
    GEN_RAISE(dml__eda_add_pkg(fd->dest_edaid, &d_pkg, &d_num, 0));
    GEN_RAISE(dml__eda_copy_pkg(s_pkg, d_pkg, 1));
    d_pkg->name_ix += src->names_offset;
    for (int p = 0; p < d_pkg->num_pins; p++) {
        d_pkg->pins[p].name_ix += src->names_offset;
        d_pkg->pins[p].geometry_ix += src->names_offset;
    }
    GEN_RAISE(dml__eda_shift_prop_names(&d_pkg->props, src->prop_names_offset));
    if (found == -1)
        return E_OK;

    int other = -2 - found;
    int other_pins = d_eda->pkgs[other].num_pins;
    char step_name[LEN_NAME + 1], joined[2 * LEN_NAME + 2], new_name[LEN_NAME + 1];
    dml_eda_flat_ent_name(src->stpid, step_name);
    std::snprintf(joined, sizeof(joined), "%s.%s", pkg_name, step_name);
    gen__str_cpy(new_name, joined, LEN_NAME);
    GEN_RAISE(dml__eda_make_name_unique(fd->dest_edaid, EDA_KIND_PKG, new_name));
    gen__log_report("WARNING", gen__nls_nlst(GEN_NLS_KEY("Unmatching package %s found: %d pins on %s, %d pins on flattened step")),
                    pkg_name, s_pkg->num_pins, step_name, other_pins);
    GEN_RAISE(dml__eda_get_eda(fd->dest_edaid, &d_eda));
    int len_before = d_eda->names.line_len;
    d_pkg = &d_eda->pkgs[d_num];
    GEN_RAISE(dml__eda_names_add(d_eda, new_name, &d_pkg->name_ix, &d_pkg->hash));
    *added_p += d_eda->names.line_len - len_before;
    src->pkgs_num[k] = 1 + d_num;
    return E_OK;
}

/* dml__eda_flatten_prepare
 *     Pass 1: the destination netlist found, then the names, property
 *     names, EDA properties and packages of every source step's EDA
 *     gathered into the (empty) destination EDA, its component layers
 *     mapped, package boxes, pitches and envelopes computed. */
int dml__eda_flatten_prepare(dml_eda_flatten_struc *flatten_data_p)
{
    GEN_ASSERT(L_PTR(flatten_data_p), DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = flatten_data_p;
    GEN_ASSERT(fd->num_src_types >= 0 && fd->num_src_types <= EDA_FLATTEN_MAX_SRC_TYPES, DML_EDA_STATUS_ARG);
    GEN_ASSERT(fd->num_inst >= 0 && fd->num_inst <= EDA_FLATTEN_MAX_INST, DML_EDA_STATUS_ARG);
    for (int k = 0; k < fd->num_inst; k++)
        GEN_ASSERT(IS_BOUNDED(fd->inst[k].src_type, fd->num_src_types), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_STP(fd->dest_stpid), DML_EDA_STATUS_ARG);

    char net_type[LEN_NAME + 1];
    std::snprintf(net_type, sizeof(net_type), "%d", dml__net_type_of(0));
    GEN_RAISE(dml__net_set_type(fd->dest_stpid, net_type, &fd->dest_netlist));

    dml_eda_flat_totals tot = {0, 0, 0, 0};
    GEN_RAISE(dml_eda_flat_count(fd, &tot));
    dml_eda_struc *d_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(fd->dest_edaid, &d_eda));
    GEN_RAISE(dml_eda_flat_size_dest(d_eda, &tot));

    int added = 0;
    for (int j = 0; j < fd->num_src_types; j++) {
        dml_eda_flatten_src_struc *src = &fd->src_type[j];
        dml_eda_struc *s_eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(src->edaid, &s_eda));
        GEN_RAISE(dml__eda_get_eda(fd->dest_edaid, &d_eda));
        GEN_RAISE(dml__eda_build_f_ref_tables(src->edaid));
        GEN_RAISE(dml__eda_free_f_ref_tables());
        d_eda->source = s_eda->source;
        d_eda->comp_mode = s_eda->comp_mode;
        GEN_RAISE(dml_eda_flat_append_names(s_eda, d_eda));
        src->names_offset += added;
        for (int i = 0; i < s_eda->num_prop_names; i++) {
            GEN_ASSERT(d_eda->num_prop_names < d_eda->alloc_prop_names, DML_EDA_STATUS_ARG);
            dml_eda_prop_name_struc *pn = &d_eda->prop_names[d_eda->num_prop_names++];
            *pn = s_eda->prop_names[i];
            if (src->names_offset > 0)
                pn->name_ix += src->names_offset;
        }
        GEN_RAISE(dml__eda_append_props(&s_eda->props, &d_eda->props, src->prop_names_offset));
        for (int k = 0; k < s_eda->num_pkgs; k++)
            GEN_RAISE(dml_eda_flat_add_pkg(fd, j, k, &added));
        GEN_RAISE(dml__eda_get_eda(fd->dest_edaid, &d_eda));
        GEN_RAISE(dml__eda_flatten_map_comp_lyrs(s_eda, d_eda, fd->dest_stpid));
    }
    d_eda->net_attr_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_calc_pkgs_limits(fd->dest_edaid));
    GEN_RAISE(dml__eda_calc_pkgs_pitch(fd->dest_edaid));
    GEN_RAISE(dml__eda_calc_pkgs_envelope(fd->dest_edaid));
    return E_OK;
}

/* ---- Pass 2: the instances of one component layer ---- */

/* dml__eda_flatten_name
 *     The flattened name of an object of the current instance. */
void dml__eda_flatten_name(char *buf, const char *name, int mode, const dml_eda_flatten_struc *flatten_data_p)
{
    int n = flatten_data_p->inst_count + 1;
    char c = flatten_data_p->separator;
    char made[3 * LEN_NAME];
    if (mode == 0)
        std::snprintf(made, sizeof(made), "%s%c%s%c%d", name, c, flatten_data_p->step_name, c, n);
    else if (mode == 1)
        std::snprintf(made, sizeof(made), "%s%c%d", name, c, n);
    else
        std::snprintf(made, sizeof(made), "%s", name);
    gen__str_cpy(buf, made, LEN_NAME);
}

/* dml__eda_flatten_copy_comp
 *     A copy of a source component (properties, toeprints without nets or
 *     properties, BOM part, envelope) over a destination component, its
 *     names and property names moved into the destination's pool and its
 *     package the destination's. The destination keeps its number. */
int dml__eda_flatten_copy_comp(int s_edaid, dml_eda_flatten_struc *flatten_data_p, const dml_eda_comp_struc *s_comp,
                               dml_eda_comp_struc *d_comp)
{
    GEN_ASSERT(L_PTR(s_comp) && L_PTR(d_comp), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(flatten_data_p), DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = flatten_data_p;
    GEN_ASSERT(IS_BOUNDED(fd->inst_count, fd->num_inst), DML_EDA_STATUS_ARG);
    const dml_eda_flatten_src_struc *src = &fd->src_type[fd->inst[fd->inst_count].src_type];
    int comp_num = d_comp->comp_num;
    GEN_RAISE(dml__eda_copy_comp(s_comp, d_comp, 1, 1));
    d_comp->comp_num = comp_num;
    GEN_RAISE(dml__eda_shift_prop_names(&d_comp->props, src->prop_names_offset));
    d_comp->part_name_ix += src->names_offset;
    d_comp->name_ix += src->names_offset;

    dml_eda_struc *s_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(s_edaid, &s_eda));
    GEN_ASSERT(IS_BOUNDED(s_comp->pkg_num, s_eda->num_pkgs), DML_EDA_STATUS_ARG);
    int mapped = src->pkgs_num ? src->pkgs_num[s_comp->pkg_num] - 1 : -1;
    if (mapped >= 0) {
        d_comp->pkg_num = mapped;
    } else {
        const char *pkg_name = EDA_NAME(s_eda, s_eda->pkgs[s_comp->pkg_num].name_ix);
        int pkg_num = -1;
        GEN_RAISE(dml__eda_find_pkg(fd->dest_edaid, pkg_name ? pkg_name : "", &pkg_num, nullptr));
        GEN_ASSERT(pkg_num >= 0, DML_EDA_STATUS_ARG);
        d_comp->pkg_num = pkg_num;
    }
    for (int t = 0; t < d_comp->num_toeprints; t++) {
        d_comp->toeprints[t].name_ix += src->names_offset;
        d_comp->toeprints[t].nf = 0;
    }
    if (d_comp->ext.num_cp > 0) {
        dml_eda_cp_struc *cp = &d_comp->ext.cp[0];
        dml_eda_flat_shift_ref(&cp->cust_part_num, src->names_offset);
        dml_eda_flat_shift_ref(&cp->intrn_part_num, src->names_offset);
        dml_eda_flat_shift_ref(&cp->bom_pkg_name, src->names_offset);
        dml_eda_flat_shift_desc(&cp->desc, src->names_offset);
        for (int m = 0; m < cp->num_mp; m++) {
            dml_eda_mp_struc *mp = &cp->mp[m];
            dml_eda_flat_shift_ref(&mp->manufact_part, src->names_offset);
            dml_eda_flat_shift_ref(&mp->vendor_name, src->names_offset);
            dml_eda_flat_shift_ref(&mp->rlq_mpn, src->names_offset);
            dml_eda_flat_shift_ref(&mp->rlq_vcode, src->names_offset);
            dml_eda_flat_shift_desc(&mp->desc, src->names_offset);
        }
    }
    return E_OK;
}

/* dml__eda_flatten_comps
 *     The components of the flattened side of the current instance, of one
 *     force mode, added to the destination side (the other side for a
 *     mirrored instance), named and moved by the instance's transform. */
int dml__eda_flatten_comps(dml_eda_flatten_struc *flatten_data_p, const mat_trans_struc *trans, int force_mode)
{
    GEN_ASSERT(L_PTR(flatten_data_p) && L_PTR(trans), DML_EDA_STATUS_ARG);
    GEN_ASSERT(force_mode == COMP_FORCE_MODE_CAD || force_mode == COMP_FORCE_MODE_RLQ, DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = flatten_data_p;
    GEN_ASSERT(IS_BOUNDED(fd->inst_count, fd->num_inst), DML_EDA_STATUS_ARG);
    dml_eda_flatten_inst_struc *inst = &fd->inst[fd->inst_count];
    int s_edaid = fd->src_type[inst->src_type].edaid;
    int side = fd->side;
    int d_side = inst->mirror ? 1 - side : side;

    int s_mode = force_mode;
    if (force_mode == COMP_FORCE_MODE_RLQ) {
        int s_rlq = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(s_edaid, side, COMP_FORCE_MODE_RLQ, &s_rlq));
        if (s_rlq == NULL_DID)
            s_mode = COMP_FORCE_MODE_CAD;
    }
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(s_edaid, side, s_mode, 1, &num));
    if (num == 0)
        return E_OK;
    if (force_mode == COMP_FORCE_MODE_RLQ) {
        int d_rlq = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(fd->dest_edaid, d_side, COMP_FORCE_MODE_RLQ, &d_rlq));
        if (d_rlq == NULL_DID)
            GEN_RAISE(dml__eda_create_rlq_lyr(fd->dest_edaid, d_side, 0, &d_rlq));
    }
    dml_eda_struc *s_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(s_edaid, &s_eda));
    for (int i = 0; i < num; i++) {
        dml_eda_comp_struc *d_comp = nullptr;
        int d_num = -1;
        GEN_RAISE(dml__eda_add_comp(fd->dest_edaid, d_side, force_mode, &d_comp, &d_num));
        if (i == 0)
            inst->first_comp[d_side] = d_num;
        dml_eda_comp_struc *s_comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(s_edaid, side, s_mode, i, &s_comp));
        GEN_RAISE(dml__eda_flatten_copy_comp(s_edaid, fd, s_comp, d_comp));

        const char *s_name = EDA_NAME(s_eda, s_comp->name_ix);
        char name[LEN_NAME + 1];
        dml__eda_flatten_name(name, s_name ? s_name : "", fd->comp_name_mode, fd);
        dml_eda_struc *d_eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(fd->dest_edaid, &d_eda));
        GEN_RAISE(dml__eda_names_add(d_eda, name, &d_comp->name_ix, &d_comp->hash));

        /* Placed under the instance from the source side; a component that
         * changes side keeps its placement with its mirror bit inverted. */
        GEN_RAISE(dml__eda_transform_comp_mode(fd->dest_edaid, d_side, force_mode, d_num, trans));
        if (d_side != side) {
            d_comp->flags ^= EDA_COMP_MIRROR;
            d_comp->side = d_side;
            GEN_RAISE(dml__eda_transform_comp_mode(fd->dest_edaid, d_side, force_mode, d_num, nullptr));
        }
        d_comp->side = d_side;
    }
    return E_OK;
}

/* The nets of an instance's netlist into the destination netlist: each net
 * a new net of a made name, every "$NONE$" net into one shared net; points
 * placed by the instance, their side letter swapped when it is mirrored. */
static int dml_eda_flat_nets(dml_eda_flatten_struc *fd, int stpid, const mat_trans_struc *trans, int mirror)
{
    char net_type[LEN_NAME + 1];
    std::snprintf(net_type, sizeof(net_type), "%d", dml__net_type_of(0));
    int netid = NULL_DID;
    GEN_RAISE(dml__net_set_type(stpid, net_type, &netid));
    int num_nets = 0;
    GEN_RAISE(dml__net_get_num(netid, &num_nets));
    for (int i = 0; i < num_nets; i++) {
        char name[LEN_NAME + 1], made[LEN_NAME + 1];
        GEN_RAISE(dml__net_get_name(netid, i, name));
        int d_net = -1;
        if (strcasecmp(name, flatten_none_net) == 0) {
            if (fd->none_net < 0) {
                std::snprintf(made, sizeof(made), "%s", name);
                fd->none_net = fd->next_net;
                GEN_RAISE(dml__net_add_net(fd->dest_netlist, fd->next_net, made));
                fd->next_net++;
            }
            d_net = fd->none_net;
        } else {
            dml__eda_flatten_name(made, name, fd->net_name_mode, fd);
            d_net = fd->next_net;
            GEN_RAISE(dml__net_add_net(fd->dest_netlist, d_net, made));
            fd->next_net++;
        }
        int pos = 0;
        bool more = true;
        while (more) {
            dml_net_pt_struc pt;
            GEN_RAISE(dml__net_get_net_pt(netid, i, &pos, &pt, &more));
            if (!more)
                break;
            mat_point_struc p = {pt.x, pt.y};
            mat__trans_point(&p, trans);
            char pt_side = pt.side;
            if (mirror && pt_side == 'd')
                pt_side = 'u';
            else if (mirror && pt_side == 'u')
                pt_side = 'd';
            bool end = !(pt.flags & DML_NET_PT_MID), c = pt.flags & DML_NET_PT_C, f = pt.flags & DML_NET_PT_F,
                 t = pt.flags & DML_NET_PT_T, v = pt.flags & DML_NET_PT_V;
            int kind = pt.flags & DML_NET_PT_KIND;
            if (pt.width == 0 && pt.height == 0)
                GEN_RAISE(dml__net_add_pt_and_via(fd->dest_netlist, d_net, p.x, p.y, pt.size, pt_side, end, kind, c,
                                                  v, f, t));
            else
                GEN_RAISE(dml__net_add_pt_full(fd->dest_netlist, d_net, p.x, p.y, pt.width, pt.height, pt_side, end,
                                               kind, c, f, t, pt.stag_r, pt.stag_x, pt.stag_y));
        }
    }
    return E_OK;
}

/* dml__eda_flatten_step_cb
 *     One nested instance met by the travel: its mirror noted; when its step
 *     has the flattened layer, its components (CAD, then parts library) and
 *     nets copied and the instance counted. The stop flag stays clear. */
int dml__eda_flatten_step_cb(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    (void)stop_travel;
    GEN_ASSERT(IS_STP(stpid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(stp_trans), DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = (dml_eda_flatten_struc *)user_data;
    GEN_ASSERT(L_PTR(fd), DML_EDA_STATUS_ARG);
    GEN_ASSERT(fd->inst_count >= 0 && fd->inst_count < EDA_FLATTEN_MAX_INST, DML_EDA_STATUS_ARG);
    fd->inst[fd->inst_count].mirror = (uint8_t)(stp_trans->flip & 0xff);
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, fd->lyr_name, stpid, 0, &exists, &lyrid));
    if (!exists)
        return E_OK;
    dml_eda_flat_ent_name(stpid, fd->step_name);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (fd->inst_count < fd->num_inst) {
        GEN_RAISE(dml__eda_flatten_comps(fd, &stp_trans->trans, COMP_FORCE_MODE_CAD));
        GEN_RAISE(dml__eda_flatten_comps(fd, &stp_trans->trans, COMP_FORCE_MODE_RLQ));
    }
    if (fd->flatten_nets)
        GEN_RAISE(dml_eda_flat_nets(fd, stpid, &stp_trans->trans, fd->inst[fd->inst_count].mirror));
    fd->inst_count++;
    return E_OK;
}

/* The travel's visits past the travelled step itself, for the callback. */
struct dml_eda_flat_travel {
    dml_eda_flatten_struc *fd;
    int root_seen;
};

static int dml_eda_flat_visit(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    dml_eda_flat_travel *tr = (dml_eda_flat_travel *)user_data;
    if (!tr->root_seen) {
        tr->root_seen = 1;
        return E_OK;
    }
    GEN_RAISE(dml__eda_flatten_step_cb(stpid, stp_trans, tr->fd, stop_travel));
    return E_OK;
}

/* dml__eda_flatten_comp_lyr
 *     Pass 2 for one component layer: every nested instance of the source
 *     layer's step (not the step itself) gives its components of that layer
 *     to the destination layer's step's EDA. */
int dml__eda_flatten_comp_lyr(int source_lyrid, int dest_lyrid, int side, dml_eda_flatten_struc *flatten_data_p)
{
    GEN_ASSERT(IS_LYR (source_lyrid) && IS_LYR (dest_lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(flatten_data_p) && (side == EDA_SIDE_TOP || side == EDA_SIDE_BOT), DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = flatten_data_p;
    dml_eda_flat_ent_name(source_lyrid, fd->lyr_name);
    int s_stpid = ENT_PARENT(source_lyrid);
    int d_stpid = ENT_PARENT(dest_lyrid);
    GEN_RAISE(dml__eda_get_edaid(d_stpid, &fd->dest_edaid));
    fd->side = side;
    fd->inst_count = 0;
    dml_eda_flat_travel tr = {fd, 0};
    GEN_RAISE(dml__stp_travel(s_stpid, 1, 0, dml_eda_flat_visit, &tr));
    return E_OK;
}

/* ---- Pass 3: finish ---- */

/* dml__eda_flatten_copy_comp_atrs
 *     The attribute values of each source component's feature copied to the
 *     feature of its flattened copy in instance inst_ind. */
int dml__eda_flatten_copy_comp_atrs(dml_eda_flatten_struc *flatten_data_p, int inst_ind)
{
    GEN_ASSERT(L_PTR(flatten_data_p) && IS_BOUNDED(inst_ind, flatten_data_p->num_inst), DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = flatten_data_p;
    const dml_eda_flatten_inst_struc *inst = &fd->inst[inst_ind];
    int s_edaid = fd->src_type[inst->src_type].edaid;
    for (int s = EDA_SIDE_TOP; s <= EDA_SIDE_BOT; s++) {
        int d = inst->mirror ? 1 - s : s;
        int s_lyrid = NULL_DID, d_lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(s_edaid, s, &s_lyrid));
        GEN_RAISE(dml__eda_get_comp_lyr(fd->dest_edaid, d, &d_lyrid));
        if (s_lyrid == NULL_DID || d_lyrid == NULL_DID)
            continue;
        GEN_ASSERT(IS_LYR(s_lyrid) && IS_LYR(d_lyrid), DML_EDA_STATUS_ARG);
        const dml_lyr_struc *s_lyr = dml_table[s_lyrid].ptr.lyr, *d_lyr = dml_table[d_lyrid].ptr.lyr;
        GEN_ASSERT(s_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
        GEN_ASSERT(d_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
        int *table = nullptr, num_table = 0;
        GEN_RAISE(dml__fatr_atr_table(s_lyrid, d_lyrid, &table, &num_table));
        int status = E_OK;
        int num = dml_table[s_lyrid].ptr.lyr->num_comps;
        for (int j = 0; j < num && status == E_OK; j++) {
            s_lyr = dml_table[s_lyrid].ptr.lyr;
            d_lyr = dml_table[d_lyrid].ptr.lyr;
            int d_num = inst->first_comp[d] + j;
            if (!IS_BOUNDED(d_num, d_lyr->num_comps)) {
                gen__log_report("INTERNAL", "(IS_BOUNDED(d_num, d_lyr->num_comps)) at %s %d\n", __FILE__, __LINE__);
                status = DML_EDA_STATUS_ARG;
                break;
            }
            status = dml__fatr_copy_f_lyr(s_lyrid, s_lyr->comps[j].nf, d_lyrid, d_lyr->comps[d_num].nf, table,
                                          num_table, nullptr);
        }
        if (table)
            GEN_FREE(table);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__eda_flatten_finish
 *     Pass 3: the destination's point backs rebuilt, the component layers
 *     of the asked sides rebuilt from their components, every instance's
 *     component attributes copied, and the listeners told. */
int dml__eda_flatten_finish(dml_eda_flatten_struc *flatten_data_p)
{
    GEN_ASSERT(L_PTR(flatten_data_p), DML_EDA_STATUS_ARG);
    dml_eda_flatten_struc *fd = flatten_data_p;
    GEN_RAISE(dml__eda_add_point_back(fd->dest_edaid));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        if (fd->side_comps[side] <= 0)
            continue;
        GEN_RAISE(dml__eda_update_side_feats_mode(fd->dest_edaid, side, COMP_FORCE_MODE_CAD));
        GEN_RAISE(dml__eda_update_side_feats_mode(fd->dest_edaid, side, COMP_FORCE_MODE_RLQ));
    }
    for (int k = 0; k < fd->num_inst; k++)
        GEN_RAISE(dml__eda_flatten_copy_comp_atrs(fd, k));
    dml_inform_struc inform;
    GEN_RAISE(dml__data_inform_init(fd->dest_edaid, &inform));
    inform.act = 1;
    GEN_RAISE(dml__data_inform(&inform));
    return E_OK;
}

/* dml__eda_flatten_free
 *     Frees the package maps of the source steps and clears the state. */
void dml__eda_flatten_free(dml_eda_flatten_struc *flatten_data_p)
{
    if (!L_PTR(flatten_data_p))
        return;
    int num = flatten_data_p->num_src_types;
    if (num > EDA_FLATTEN_MAX_SRC_TYPES)
        num = EDA_FLATTEN_MAX_SRC_TYPES;
    for (int j = 0; j < num; j++)
        if (flatten_data_p->src_type[j].pkgs_num)
            GEN_FREE(flatten_data_p->src_type[j].pkgs_num);
    std::memset(flatten_data_p, 0, sizeof(*flatten_data_p));
}
