/* dml_eda_copy.cpp
 *     Releasing an EDA record's contents (with its component layers), the
 *     full copy of one EDA into the EDA of another step, the partial copy
 *     that the undo keeps, and the checks of EDA layers and of links in a
 *     job. */
#include "dml.h"

#include <cstring>

/* ---- Release ---- */

/* dml__eda_free_props
 *     Frees each property's text and numeric values and the property array;
 *     the list becomes empty (its kind stays). */
int dml__eda_free_props(dml_eda_props_struc *props)
{
    GEN_ASSERT(L_PTR(props), DML_EDA_STATUS_ARG);
    for (int i = 0; i < props->num; i++) {
        if (props->p[i].text_value)
            GEN_FREE(props->p[i].text_value);
        if (props->p[i].dvalues)
            GEN_FREE(props->p[i].dvalues);
    }
    if (props->p)
        GEN_FREE(props->p);
    props->p = nullptr;
    props->num = props->alloc = 0;
    return E_OK;
}

int dml__eda_free_props_do(dml_eda_props_struc *props)
{
    GEN_RAISE(dml__eda_free_props(props));
    return E_OK;
}

/* dml__eda_free_fgroups
 *     Frees every feature group's properties and fids, then the groups. */
int dml__eda_free_fgroups(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    for (int i = 0; i < eda->num_fgroups; i++) {
        dml_eda_fgroup_struc *fgroup = &eda->fgroups[i];
        GEN_RAISE(dml__eda_free_props(&fgroup->props));
        if (fgroup->fids)
            GEN_FREE(fgroup->fids);
        fgroup->fids = nullptr;
        fgroup->num_fids = fgroup->alloc_fids = 0;
    }
    if (eda->fgroups)
        GEN_FREE(eda->fgroups);
    eda->fgroups = nullptr;
    eda->num_fgroups = eda->alloc_fgroups = 0;
    return E_OK;
}

/* dml__eda_free_pkgs
 *     Frees every package with its envelope, then the array. */
int dml__eda_free_pkgs(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    for (int i = 0; i < eda->num_pkgs; i++)
        GEN_RAISE(dml__eda_free_pkg(&eda->pkgs[i], 1));
    if (eda->pkgs)
        GEN_FREE(eda->pkgs);
    eda->pkgs = nullptr;
    eda->num_pkgs = eda->alloc_pkgs = 0;
    return E_OK;
}

/* dml__eda_free_lyrs
 *     Frees the hash table an EDA layer holds (handle 0 or more), then the
 *     layer array. */
int dml__eda_free_lyrs(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    for (int i = 0; i < eda->num_lyrs; i++)
        if (eda->lyrs[i].hd >= 0) {
            GEN_RAISE(gen__sort_htable_free(eda->lyrs[i].hd));
            eda->lyrs[i].hd = -1;
        }
    if (eda->lyrs)
        GEN_FREE(eda->lyrs);
    eda->lyrs = nullptr;
    eda->num_lyrs = eda->alloc_lyrs = 0;
    return E_OK;
}

/* The matrix of an EDA's job, NULL_DID when the job has none. */
static int dml_eda_job_lst(int edaid)
{
    int jobid = NULL_DID;
    if (dml__data_job_resolve(edaid, &jobid) != E_OK || !IS_JOB(jobid))
        return NULL_DID;
    int lstid = dml_table[jobid].ptr.job->lstid;
    return IS_LST(lstid) ? lstid : NULL_DID;
}

/* Empties a component layer: its features and its components. */
static int dml_eda_empty_comp_lyr(int lyrid)
{
    GEN_RAISE(dml__eda_clear_comp_lyr(lyrid));
    GEN_RAISE(dml__eda_free_comp_lyr(lyrid));
    return E_OK;
}

/* One side's component layer on release: its partner is emptied and
 * unpaired; the layer is emptied, or with delete_lyrs unlinked from the
 * side (a layer outside the matrix is deleted). */
static int dml_eda_release_side(dml_eda_struc *eda, int side, int lstid, int delete_lyrs)
{
    int lyrid = eda->side[side].lyrid;
    if (IS_LYR(lyrid) && dml_table[lyrid].ptr.lyr->type != DML_LYR_TYPE_COMP) {
        /* a side left on another layer by a failed reading: the layer is
         * not the EDA's to empty, and the EDA must still be releasable */
        eda->side[side].lyrid = NULL_DID;
        lyrid = NULL_DID;
    }
    if (IS_LYR(lyrid)) {
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        int rlq_lyrid = lyr->rlq_lyrid;
        if (IS_LYR(rlq_lyrid)) {
            GEN_RAISE(dml_eda_empty_comp_lyr(rlq_lyrid));
            dml_table[lyrid].ptr.lyr->rlq_lyrid = NULL_DID;
        }
    }
    if (!delete_lyrs) {
        if (IS_LYR(lyrid))
            GEN_RAISE(dml_eda_empty_comp_lyr(lyrid));
        return E_OK;
    }
    if (IS_LYR(lyrid)) {
        bool found = false;
        if (lstid != NULL_DID) {
            dml_lst_elem cell;
            GEN_RAISE(dml__lst_lyr_cell(lyrid, &cell, &found));
            GEN_CHECK(found);
        }
        if (found)
            GEN_RAISE(dml_eda_empty_comp_lyr(lyrid));
        else
            GEN_RAISE(dml__data_delete(lyrid));
    }
    eda->side[side].lyrid = NULL_DID;
    return E_OK;
}

/* Releases everything a record owns but its sides: properties, feature
 * groups, nets with the net-attribute layer and constraint tables,
 * packages, EDA layers, name pool, property names, point backs, source
 * text. The record keeps its sides and comp_mode, all else is zero. */
static int dml_eda_release_blocks(dml_eda_struc *eda)
{
    GEN_RAISE(dml__eda_free_props(&eda->props));
    GEN_RAISE(dml__eda_free_fgroups(eda));
    GEN_RAISE(dml__edanets_free_nets(eda));
    GEN_RAISE(dml__eda_free_pkgs(eda));
    GEN_RAISE(dml__eda_free_lyrs(eda));
    if (eda->names.line)
        GEN_RAISE(gen__str_strings_free(&eda->names));
    void *blocks[] = {eda->prop_names, eda->point_backs, eda->source_text};
    for (void *block : blocks)
        if (block)
            GEN_FREE(block);
    dml_eda_side_struc sides[2] = {eda->side[0], eda->side[1]};
    int comp_mode = eda->comp_mode;
    std::memset(eda, 0, sizeof(*eda));
    eda->side[0] = sides[0];
    eda->side[1] = sides[1];
    eda->comp_mode = comp_mode;
    eda->props.kind = EDA_PROPS_EDA;
    eda->net_attr_lyrid = NULL_DID;
    return E_OK;
}

/* dml__eda_free_eda_data
 *     Releases the contents of an EDA record and empties its component
 *     layers and their partners; with delete_lyrs the sides lose their
 *     layers (kept and emptied when the matrix holds them, else deleted). A
 *     temporary EDA touches no layer: its sides and net-attribute layer are
 *     forgotten first. */
int dml__eda_free_eda_data(int edaid, int delete_lyrs)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int lstid = dml_eda_job_lst(edaid);
    uint8_t temporary = 0;
    GEN_RAISE(dml__data_get_temporary(edaid, &temporary));
    if (temporary) {
        eda->side[EDA_SIDE_TOP].lyrid = eda->side[EDA_SIDE_BOT].lyrid = NULL_DID;
        eda->net_attr_lyrid = NULL_DID;
    }
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        GEN_RAISE(dml_eda_release_side(eda, side, lstid, delete_lyrs));
    GEN_RAISE(dml_eda_release_blocks(eda));
    return E_OK;
}

/* ---- Pieces of the copies ---- */

/* Copies the EDA layers' names, ids and counts; the copy holds no hash
 * table (hd -1), so no table is ever freed twice. With d_stpid the ids are
 * the namesakes in that step, which must exist unless the source's entry
 * had no layer either. */
static int dml_eda_copy_lyrs_do(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid)
{
    GEN_RAISE(dml__eda_free_lyrs(d_eda));
    if (s_eda->num_lyrs <= 0 || !s_eda->lyrs)
        return E_OK;
    d_eda->lyrs = (dml_eda_lyr_struc *)GEN_CALLOC(s_eda->num_lyrs, sizeof(dml_eda_lyr_struc));
    GEN_ASSERT(d_eda->lyrs != NULL, DML_EDA_STATUS_ALLOC);
    d_eda->num_lyrs = d_eda->alloc_lyrs = s_eda->num_lyrs;
    for (int i = 0; i < s_eda->num_lyrs; i++) {
        const dml_eda_lyr_struc *s_lyr = &s_eda->lyrs[i];
        dml_eda_lyr_struc *d_lyr = &d_eda->lyrs[i];
        d_lyr->hd = -1;
        d_lyr->lyrid = NULL_DID;
        GEN_CHECK(STRLEN(s_lyr->name) <= (sizeof(d_lyr->name)-1));
        gen__str_cpy(d_lyr->name, s_lyr->name, (int)sizeof(d_lyr->name) - 1);
        if (d_stpid == NULL_DID) {
            d_lyr->lyrid = s_lyr->lyrid;
            continue;
        }
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, d_lyr->name, d_stpid, 0, &exists, &lyrid));
        GEN_ASSERT(exists || s_lyr->lyrid == NULL_DID, DML_EDA_STATUS_ARG);
        d_lyr->lyrid = exists ? lyrid : NULL_DID;
    }
    return E_OK;
}

/* dml__eda_copy_lyrs
 *     The EDA layers into a record of step d_stpid, each naming that step's
 *     layer of its name. */
int dml__eda_copy_lyrs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda) && IS_STP(d_stpid), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_copy_lyrs_do(s_eda, d_eda, d_stpid));
    return E_OK;
}

/* dml__eda_undo_copy_lyrs
 *     The EDA layers as they are (ids kept, no hash table). */
int dml__eda_undo_copy_lyrs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_copy_lyrs_do(s_eda, d_eda, NULL_DID));
    return E_OK;
}

/* dml__eda_copy_names
 *     The used part of the name pool; the copy has no text table. */
int dml__eda_copy_names(const dml_eda_struc *s_eda, dml_eda_struc *d_eda)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda) && s_eda != d_eda, DML_EDA_STATUS_ARG);
    if (d_eda->names.line)
        GEN_RAISE(gen__str_strings_free(&d_eda->names));
    std::memset(&d_eda->names, 0, sizeof(d_eda->names));
    int len = s_eda->names.line ? s_eda->names.line_len : 0;
    if (len <= 0)
        return E_OK;
    d_eda->names.line = (char *)GEN_MALLOC((size_t)len);
    GEN_ASSERT(d_eda->names.line != NULL, DML_EDA_STATUS_ALLOC);
    std::memcpy(d_eda->names.line, s_eda->names.line, (size_t)len);
    d_eda->names.line_len = d_eda->names.line_alloc = len;
    d_eda->names.td = 0;
    return E_OK;
}

int dml__eda_copy_names_do(const dml_eda_struc *s_eda, dml_eda_struc *d_eda)
{
    GEN_RAISE(dml__eda_copy_names(s_eda, d_eda));
    return E_OK;
}

/* dml__eda_copy_prop_names
 *     The property-name table of one EDA into another (replacing it). */
int dml__eda_copy_prop_names(int s_edaid, int d_edaid)
{
    dml_eda_struc *s_eda = nullptr, *d_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(s_edaid, &s_eda));
    GEN_RAISE(dml__eda_get_eda(d_edaid, &d_eda));
    GEN_ASSERT(s_eda != d_eda, DML_EDA_STATUS_ARG);
    if (d_eda->prop_names)
        GEN_FREE(d_eda->prop_names);
    d_eda->prop_names = nullptr;
    d_eda->num_prop_names = d_eda->alloc_prop_names = 0;
    int num = s_eda->num_prop_names;
    if (num <= 0)
        return E_OK;
    d_eda->prop_names = (dml_eda_prop_name_struc *)GEN_MALLOC((size_t)num * sizeof(dml_eda_prop_name_struc));
    GEN_ASSERT(d_eda->prop_names != NULL, DML_EDA_STATUS_ALLOC);
    std::memcpy(d_eda->prop_names, s_eda->prop_names, (size_t)num * sizeof(dml_eda_prop_name_struc));
    d_eda->num_prop_names = d_eda->alloc_prop_names = num;
    return E_OK;
}

/* dml__eda_copy_props_do
 *     A property list into an empty one (texts and values duplicated). */
int dml__eda_copy_props_do(const dml_eda_props_struc *s_props, dml_eda_props_struc *d_props)
{
    GEN_RAISE(dml__eda_copy_props(s_props, d_props, 0));
    return E_OK;
}

/* dml__eda_copy_pkgs
 *     Every package with its envelope; the destination's packages are
 *     released first. */
int dml__eda_copy_pkgs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda) && s_eda != d_eda, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_free_pkgs(d_eda));
    int num = s_eda->num_pkgs;
    if (num <= 0 || !s_eda->pkgs)
        return E_OK;
    d_eda->pkgs = (dml_eda_pkg_struc *)GEN_CALLOC(num, sizeof(dml_eda_pkg_struc));
    GEN_ASSERT(d_eda->pkgs != NULL, DML_EDA_STATUS_ALLOC);
    d_eda->alloc_pkgs = num;
    for (int i = 0; i < num; i++) {
        d_eda->num_pkgs = i + 1;
        GEN_RAISE(dml__eda_copy_pkg(&s_eda->pkgs[i], &d_eda->pkgs[i], 1));
    }
    return E_OK;
}

/* dml__eda_copy_sides
 *     Each side's component layer as the layer of the same name of step
 *     d_stpid, which must exist; a side without layer gets none. */
int dml__eda_copy_sides(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda), DML_EDA_STATUS_ARG);
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int s_lyrid = s_eda->side[side].lyrid;
        d_eda->side[side].lyrid = NULL_DID;
        if (!IS_LYR(s_lyrid))
            continue;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, dml_table[s_lyrid].name, d_stpid, 0, &exists, &lyrid));
        GEN_ASSERT(exists, DML_EDA_STATUS_ARG);
        d_eda->side[side].lyrid = lyrid;
    }
    return E_OK;
}

/* dml__eda_copy_fgroups
 *     The feature groups, their fids renumbered through the renumbering
 *     tables (fids of features gone are dropped). */
int dml__eda_copy_fgroups(int s_edaid, int d_edaid)
{
    dml_eda_struc *s_eda = nullptr, *d_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(s_edaid, &s_eda));
    GEN_RAISE(dml__eda_get_eda(d_edaid, &d_eda));
    GEN_ASSERT(s_eda != d_eda, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_free_fgroups(d_eda));
    int num = s_eda->num_fgroups;
    if (num <= 0 || !s_eda->fgroups)
        return E_OK;
    d_eda->fgroups = (dml_eda_fgroup_struc *)GEN_CALLOC(num, sizeof(dml_eda_fgroup_struc));
    GEN_ASSERT(d_eda->fgroups != NULL, DML_EDA_STATUS_ALLOC);
    d_eda->alloc_fgroups = num;
    for (int i = 0; i < num; i++) {
        const dml_eda_fgroup_struc *s_fgroup = &s_eda->fgroups[i];
        dml_eda_fgroup_struc *d_fgroup = &d_eda->fgroups[i];
        d_eda->num_fgroups = i + 1;
        d_fgroup->type = s_fgroup->type;
        GEN_RAISE(dml__eda_copy_props_do(&s_fgroup->props, &d_fgroup->props));
        if (s_fgroup->num_fids <= 0)
            continue;
        size_t size = (size_t)s_fgroup->num_fids * sizeof(dml_eda_fid_struc);
        d_fgroup->fids = (dml_eda_fid_struc *)GEN_MALLOC(size);
        GEN_ASSERT(d_fgroup->fids != NULL, DML_EDA_STATUS_ALLOC);
        std::memcpy(d_fgroup->fids, s_fgroup->fids, size);
        d_fgroup->num_fids = d_fgroup->alloc_fids = s_fgroup->num_fids;
        GEN_RAISE(dml__eda_renumber_fids(s_edaid, d_edaid, d_fgroup->fids, &d_fgroup->num_fids));
    }
    return E_OK;
}

/* ---- Undo copy ---- */

/* dml__eda_undo_copy
 *     The part of an EDA record that the undo keeps: source, EDA layers,
 *     name pool, packages, sides, comp_mode and net-attribute layer. Taken
 *     into a zero-filled record, and put back with the live record as
 *     destination. */
int dml__eda_undo_copy(const dml_eda_struc *s_eda, dml_eda_struc *d_eda)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda) && s_eda != d_eda, DML_EDA_STATUS_ARG);
    d_eda->source = s_eda->source;
    GEN_RAISE(dml__eda_undo_copy_lyrs(s_eda, d_eda));
    GEN_RAISE(dml__eda_copy_names(s_eda, d_eda));
    GEN_RAISE(dml__eda_copy_pkgs(s_eda, d_eda));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        d_eda->side[side].lyrid = s_eda->side[side].lyrid;
        d_eda->side[side].envelopes_stale = s_eda->side[side].envelopes_stale;
    }
    d_eda->comp_mode = s_eda->comp_mode;
    d_eda->net_attr_lyrid = s_eda->net_attr_lyrid;
    return E_OK;
}

/* dml__eda_undo_free
 *     Releases an undo copy and zero-fills it. */
int dml__eda_undo_free(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_free_lyrs(eda));
    if (eda->names.line)
        GEN_RAISE(gen__str_strings_free(&eda->names));
    GEN_RAISE(dml__eda_free_pkgs(eda));
    std::memset(eda, 0, sizeof(*eda));
    return E_OK;
}

/* ---- Full copy ---- */

/* dml__eda_copy_data
 *     Copies EDA s_edaid into EDA d_edaid of another step: layers and sides
 *     name the destination step's namesakes, fids are renumbered for the
 *     features that remain once deleted ones are squeezed out, the point
 *     backs are rebuilt. Whatever the destination held is released first.
 *     The caller frees the renumbering tables afterwards. */
int dml__eda_copy_data(int s_edaid, int d_edaid)
{
    dml_eda_struc *s_eda = nullptr, *d_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(s_edaid, &s_eda));
    GEN_RAISE(dml__eda_get_eda(d_edaid, &d_eda));
    GEN_ASSERT(s_eda != d_eda, DML_EDA_STATUS_ARG);
    int d_stpid = ENT_PARENT(d_edaid);
    GEN_ASSERT(IS_STP(d_stpid), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_release_blocks(d_eda));
    std::memset(d_eda, 0, sizeof(*d_eda));
    d_eda->side[EDA_SIDE_TOP].lyrid = d_eda->side[EDA_SIDE_BOT].lyrid = NULL_DID;
    d_eda->net_attr_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_build_f_ref_tables(s_edaid));
    d_eda->source = s_eda->source;
    if (s_eda->source_text) {
        d_eda->source_text = GEN_STRDUP(s_eda->source_text);
        GEN_ASSERT(d_eda->source_text != NULL, DML_EDA_STATUS_ALLOC);
    }
    d_eda->comp_mode = s_eda->comp_mode;
    GEN_RAISE(dml__eda_copy_lyrs(s_eda, d_eda, d_stpid));
    GEN_RAISE(dml__eda_copy_names(s_eda, d_eda));
    GEN_RAISE(dml__eda_copy_prop_names(s_edaid, d_edaid));
    GEN_RAISE(dml__eda_copy_props_do(&s_eda->props, &d_eda->props));
    GEN_RAISE(dml__edanets_copy_nets(s_edaid, d_edaid));
    GEN_RAISE(dml__eda_copy_pkgs(s_eda, d_eda));
    GEN_RAISE(dml__eda_copy_sides(s_eda, d_eda, d_stpid));
    GEN_RAISE(dml__edanets_copy_net_attr_lyr(s_eda, d_eda, d_stpid));
    GEN_RAISE(dml__edanets_copy_constraints(s_eda, d_eda, d_stpid, 0));
    GEN_RAISE(dml__eda_copy_fgroups(s_edaid, d_edaid));
    GEN_RAISE(dml__eda_add_point_back(d_edaid));
    return E_OK;
}

/* ---- Checks ---- */

/* dml__eda_job_has_links
 *     Sets *any_link when some step of the job has EDA data with feature or
 *     toeprint links. */
int dml__eda_job_has_links(int jobid, int *any_link)
{
    GEN_ASSERT(jobid != NULL_DID && L_PTR(any_link), DML_EDA_STATUS_ARG);
    *any_link = 0;
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &list));
    int status = E_OK;
    for (int i = 0; i < list.num_ids && status == E_OK && !*any_link; i++) {
        int stpid = list.ids[i];
        if (!VALID_ID(stpid) || !IS_STP(stpid))
            continue;
        int edaid = NULL_DID;
        status = dml__eda_get_edaid(stpid, &edaid);
        if (status != E_OK || edaid == NULL_DID)
            continue;
        dml_eda_struc *eda = nullptr;
        status = dml__eda_get_eda_ptr(edaid, &eda);
        if (status != E_OK || !eda)
            continue;
        uint8_t fid_link = 0, toep_link = 0;
        status = dml__eda_links_exist(edaid, &fid_link, &toep_link);
        if (status == E_OK && (fid_link || toep_link))
            *any_link = 1;
    }
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_check_lyrs
 *     Every EDA layer with an id names a layer of the EDA's own step. */
int dml__eda_check_lyrs(int edaid, dml_eda_struc *eda)
{
    GEN_ASSERT(VALID_ID(edaid) && L_PTR(eda), DML_EDA_STATUS_ARG);
    int stpid = ENT_PARENT(edaid);
    GEN_ASSERT(IS_STP(stpid), DML_EDA_STATUS_ARG);
    for (int i = 0; i < eda->num_lyrs; i++) {
        int lyrid = eda->lyrs[i].lyrid;
        if (lyrid == NULL_DID)
            continue;
        GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
        int parent_id = ENT_PARENT(lyrid);
        GEN_ASSERT(parent_id == stpid, DML_EDA_STATUS_ARG);
    }
    return E_OK;
}
