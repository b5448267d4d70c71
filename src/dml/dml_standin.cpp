/* dml_standin.cpp
 *     Stand-ins for data-model services whose modules are not built yet:
 *     each is the least the entity store needs and goes when its module
 *     lands. Handlers of entity types are no-ops here. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>



/* dml_edanets: no net-attribute layer unless a test names one. */
/* dml_eda: the limits of an EDA record's selected components: none yet, the box stays as given. */
int dml__eda_sel_limits(int edaid, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR (limits), 230001);
    (void)edaid;
    return E_OK;
}
int dml_eda_standin_net_attr_lyrid = NULL_DID;
int dml__eda_net_attr_lyr(int edaid, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (lyrid_p), 230001);
    (void)edaid;
    *lyrid_p = dml_eda_standin_net_attr_lyrid;
    return E_OK;
}
/* A component takes part unless its body feature carries ".comp_ignore". */
int dml__eda_is_comp_active(int edaid, int mode, int comp_num, int *active_p)
{
    GEN_ASSERT(L_PTR(active_p), DML_EDA_STATUS_ARG);
    *active_p = 1;
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num_try(edaid, ".comp_ignore", DML_ATR_MASK_COMPONENT, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc atr_set;
    GEN_RAISE(dml__eda_get_comp_atr(edaid, mode, comp_num, atr_num, &atr_set));
    *active_p = atr_set.num_val == 0 ? 1 : 0;
    return E_OK;
}
int dml__edanets_free_net_attr(int edaid, int lyrid) { (void)edaid, (void)lyrid; return E_OK; }
int dml__hdinets_free(int id) { (void)id; return E_OK; }

/* ---- Callees of the layer traversal ---- */


/* dml_f: a surface is not filled: the fill is the surface itself. */
int dml__f_surface_fill(int id, const dml_f_struc *f, const dml_fill_struc *fill, dml_f_struc **f_p, int *num_f_p)
{
    (void)id, (void)fill;
    GEN_ASSERT(L_PTR (f) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_SURFACE, DML_F_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    dml_f_struc *one = (dml_f_struc *)GEN_CALLOC(1, sizeof(dml_f_struc));
    GEN_ASSERT(one != nullptr, DML_F_STATUS_ARG);
    int status = dml__f_dup(f, one, __FILE__, __LINE__);
    if (status != E_OK) {
        GEN_FREE(one);
        GEN_RAISE(status);
    }
    *f_p = one;
    *num_f_p = 1;
    return E_OK;
}

/* dml_fsym: a symbol holds nested symbols when a live pad or line of its
 * layer uses a special symbol. */
int dml__fsym_sym_nest(int sym, int *sym_nest_p)
{
    GEN_ASSERT(IS_LYR(sym) && L_PTR(sym_nest_p), DML_FSYM_STATUS_ARG);
    *sym_nest_p = 0;
    const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    for (int i = 0; i < lyr->num_f && !*sym_nest_p; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        int type = F_TYPE(f);
        *sym_nest_p = !F_DELETE(f) && (type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE) &&
                      F_SYM_TYPE(f) == DML_F_SYM_SPECIAL;
    }
    return E_OK;
}

/* dml_lst: the reader's insertion, without marking the matrix changed and
 * without the span checks (the reader puts the spans in order afterwards). */
int dml__lst_insert_no_mark(int lstid, const dml_lst_elem *lst_elem)
{
    int track = 0;
    GEN_RAISE(dml__data_get_track(&track));
    GEN_RAISE(dml__data_set_track(0));
    int status = dml__lst_insert_no_check(lstid, lst_elem);
    dml__data_set_track(track);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Layer reading and writing of the job database ---- */

/* dml_fatr: loading mode of a layer's attribute table (nothing to sort yet). */
int dml__fatr_load_mode(int lyrid, bool on)
{
    (void)lyrid, (void)on;
    return E_OK;
}

/* dml_fcb: the full system's shape buffer of a layer; a stub here. */
int dml__fcb_lyr2buf(int lyrid, char **buf_p, int *size_p)
{
    (void)lyrid, (void)buf_p, (void)size_p;
    jox__stubs_print("dml__fcb_lyr2buf");
    return E_OK;
}

/* dml_stp: the step-and-repeat table as it is; rows at a free angle are not
 * replaced by rotated copies. */
int dml__stp_get_sr_unrotated(int stpid, dml_sr_struc *sr, int flag)
{
    (void)flag;
    GEN_ASSERT(IS_STP(stpid) && L_PTR(sr), 48001);
    const dml_sr_struc *held = &dml_table[stpid].ptr.stp->sr;
    sr->s = nullptr;
    sr->num_s = 0;
    if (held->num_s <= 0)
        return E_OK;
    sr->s = (dml_sr_line_struc *)GEN_MALLOC((size_t)held->num_s * sizeof(dml_sr_line_struc));
    GEN_ASSERT(sr->s != NULL, 48001);
    std::memcpy(sr->s, held->s, (size_t)held->num_s * sizeof(dml_sr_line_struc));
    sr->num_s = held->num_s;
    return E_OK;
}

int dml__f_travel_step(int stpid, int flag) { (void)stpid, (void)flag; return E_OK; }

/* dml_f: no record is rebuilt from its shape. */
int dml__f_rebuild(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    return DML_F_STATUS_ARG;
}

/* dml_f: source lines of features are not kept. */
int dml__f_set_src_line(int lyrid, int f_ind, int line)
{
    (void)f_ind;
    (void)line;
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    return E_OK;
}

/* dml_f: room for num more features. */
int dml__f_reserve(int lyrid, int num)
{
    return dml__f_lyr_alloc(lyrid, num);
}

/* dml_f: preparing a symbol layer's features for writing does nothing. */
int dml__f_sym_lyr_prepare(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    return E_OK;
}


/* ---- Services of the HXT++(X) reader ---- */

/* dml_data: an empty layer gets the empty limits box and its fast-find grid. */
int dml__data_lyr_init_ff(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_DATA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->num_f == 0, DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(&lyr->limits));
    GEN_RAISE(dml__f_lyr_ff_setup(lyrid));
    return E_OK;
}

/* dml_fsym: the units of standard symbol names read from now on. */
int dml__fsym_units_set(int metric)
{
    dml_data_units_override = metric ? 1 : 0;
    return E_OK;
}

int dml__fsym_units_reset(void)
{
    dml_data_units_override = -1;
    return E_OK;
}

/* ---- Feature filter services of later work ---- */

/* dml_eda: a name list matches a name when it is empty or one of its
 * patterns matches; no component passes. */
int dml__eda_names_match(const char *name, const f_filter_names *names, int *found_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(names) && L_PTR(found_p), 230001);
    *found_p = names->num_names == 0;
    for (int i = 0; i < names->num_names && !*found_p; i++)
        *found_p = gen__str_match(name, names->names[i].name_str) ||
                   (name[0] == '\0' && std::strcmp(names->names[i].name_str, "<NONE>") == 0);
    return E_OK;
}
int dml__eda_filter_comp(int edaid, int side, int zero, int comp, const f_filter *filter, int basic, int one,
                         int zero2, int *found_p)
{
    (void)edaid, (void)side, (void)zero, (void)comp, (void)basic, (void)one, (void)zero2;
    GEN_ASSERT(L_PTR(filter) && L_PTR(found_p), 230001);
    *found_p = 0;
    return E_OK;
}


/* ---- EDA services of later work ---- */

/* dml_eda: releasing a property list and an EDA record's contents frees
 * every block they own; no layer's features are touched. */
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


int dml__eda_free_eda_data(int edaid, int delete_lyrs)
{
    (void)delete_lyrs;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_free_props(&eda->props));
    for (int i = 0; i < eda->num_fgroups; i++) {
        GEN_RAISE(dml__eda_free_props(&eda->fgroups[i].props));
        if (eda->fgroups[i].fids)
            GEN_FREE(eda->fgroups[i].fids);
    }
    GEN_RAISE(dml__edanets_free_nets(eda));
    for (int i = 0; i < eda->num_pkgs; i++) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[i];
        dml_eda_shape_free(&pkg->outline);
        if (pkg->envelope.magic == EDA_MAGIC_ENVELOPE)
            dml_eda_shape_free(&pkg->envelope.shape);
        for (int k = 0; k < pkg->num_pins; k++)
            dml_eda_shape_free(&pkg->pins[k].shape);
        if (pkg->pins)
            GEN_FREE(pkg->pins);
        GEN_RAISE(dml__eda_free_props(&pkg->props));
    }
    void *blocks[] = {eda->fgroups, eda->pkgs, eda->lyrs, eda->prop_names, eda->point_backs,
                      eda->source_text};
    for (void *block : blocks)
        if (block)
            GEN_FREE(block);
    if (eda->names.line)
        GEN_RAISE(gen__str_strings_free(&eda->names));
    dml_eda_side_struc sides[2] = {eda->side[0], eda->side[1]};
    int comp_mode = eda->comp_mode;
    std::memset(eda, 0, sizeof(*eda));
    eda->side[0] = sides[0];
    eda->side[1] = sides[1];
    eda->comp_mode = comp_mode;
    eda->net_attr_lyrid = NULL_DID;
    return E_OK;
}

/* dml_eda: an EDA copied with its step stays empty (reported once). */
int dml__eda_copy_data(int s_edaid, int d_edaid)
{
    (void)s_edaid, (void)d_edaid;
    static bool warned = false;
    if (!warned) {
        warned = true;
        gen__log_report("WARNING", "EDA data are not copied");
    }
    return E_OK;
}

/* dml_eda: the integrity checks pass every record. */
int dml__eda_check_props(int edaid, dml_eda_struc *eda, const dml_eda_props_struc *props)
{
    (void)edaid, (void)eda, (void)props;
    return E_OK;
}
int dml__eda_check_lyrs(int edaid, dml_eda_struc *eda) { (void)edaid, (void)eda; return E_OK; }
int dml__eda_check_nets(int edaid, dml_eda_struc *eda) { (void)edaid, (void)eda; return E_OK; }
int dml__eda_repair_pkgs(int edaid, dml_eda_struc *eda) { (void)edaid, (void)eda; return E_OK; }
int dml__eda_check_comps(int edaid, dml_eda_struc *eda, int force_mode)
{
    (void)edaid, (void)eda, (void)force_mode;
    return E_OK;
}

/* dml_eda: matrix changes leave the EDA layer names as they are. */
int dml__eda_matrix_cb(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags)
{
    (void)jobid, (void)old_elem, (void)new_elem, (void)flags;
    return E_OK;
}

/* dml_eda: the library job holds no EDA data to guard. */
int dml__eda_is_lib_job(int id, int *is_lib_p)
{
    (void)id;
    GEN_ASSERT(L_PTR(is_lib_p), DML_EDA_STATUS_ARG);
    *is_lib_p = 0;
    return E_OK;
}

/* dml_edanets: no clearance lookup is cached. */
int dml__edanets_reset_cache(void) { return E_OK; }

/* dml_hdinets: no step has a netlist validation report. */
int dml__hdinets_find_valid_rep(int stpid, int *repid_p, int *exists_p)
{
    (void)stpid;
    GEN_ASSERT(L_PTR(repid_p) && L_PTR(exists_p), 812001);
    *repid_p = NULL_DID;
    *exists_p = 0;
    return E_OK;
}

/* ---- EDA services of later work used by the EDA model ---- */

/* dml_eda: clearing a component layer deletes every feature (the layer's
 * side held off meanwhile). */
int dml__eda_clear_comp_lyr(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    int lyr_comp = dml_table[lyrid].ptr.lyr->lyr_comp;
    dml_table[lyrid].ptr.lyr->lyr_comp = LYR_COMP_NONE;
    int status = dml__f_lyr_clear(lyrid);
    dml_table[lyrid].ptr.lyr->lyr_comp = lyr_comp;
    GEN_RAISE(status);
    return E_OK;
}

/* dml_eda: a package transformed in place: outline, stored box, a valid
 * envelope, every pin's centre and shape. */
static int dml_eda_standin_trans_shape(mat_shape_struc *shape, const mat_trans_struc *trans)
{
    if (shape->type == MAT_SHAPE_CONT) {
        if (shape->s.cont)
            GEN_RAISE(mat__cont_trans(shape->s.cont, trans));
        return E_OK;
    }
    if (shape->type == 0)
        return E_OK;
    GEN_RAISE(mat__trans_area_shape(shape, trans));
    return E_OK;
}

int dml__eda_transform_pkg(dml_eda_pkg_struc *pkg, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(trans), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_standin_trans_shape(&pkg->outline, trans));
    mat_limits_struc box = {pkg->box[0], pkg->box[1], pkg->box[2], pkg->box[3]};
    mat__trans_limits(&box, trans);
    pkg->box[0] = box.x_min, pkg->box[1] = box.y_min, pkg->box[2] = box.x_max, pkg->box[3] = box.y_max;
    if (pkg->envelope.magic == EDA_MAGIC_ENVELOPE)
        GEN_RAISE(dml_eda_standin_trans_shape(&pkg->envelope.shape, trans));
    for (int k = 0; k < pkg->num_pins; k++) {
        dml_eda_pin_struc *pin = &pkg->pins[k];
        mat_point_struc pt = {pin->x, pin->y};
        mat__trans_point(&pt, trans);
        pin->x = pt.x, pin->y = pt.y;
        GEN_RAISE(dml_eda_standin_trans_shape(&pin->shape, trans));
    }
    return E_OK;
}

/* dml_eda: a component refreshed from its own placement: every toeprint
 * follows its pin. A transform to compose is refused. */
int dml__eda_transform_comp_do(dml_eda_comp_struc *comp, const dml_eda_pkg_struc *pkg, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(comp) && L_PTR(pkg) && trans == nullptr, DML_EDA_STATUS_ARG);
    mat_trans_struc placed;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &placed));
    for (int t = 0; t < comp->num_toeprints; t++) {
        dml_eda_toep_struc *toep = &comp->toeprints[t];
        GEN_ASSERT(IS_BOUNDED(toep->pin_num, pkg->num_pins), DML_EDA_STATUS_ARG);
        mat_point_struc pt = {pkg->pins[toep->pin_num].x, pkg->pins[toep->pin_num].y};
        mat__trans_point(&pt, &placed);
        toep->x = pt.x, toep->y = pt.y;
        toep->rotation = comp->rotation;
        toep->mirror = (uint8_t)(comp->flags & EDA_COMP_MIRROR);
    }
    return E_OK;
}

int dml__eda_transform_comp(int edaid, int side, int comp_num, const mat_trans_struc *trans)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    GEN_RAISE(dml__eda_transform_comp_do(comp, pkg, trans));
    return E_OK;
}

/* ---- Relation hooks of later work ---- */

/* dml_rel: copies, transforms and changes keep no relations yet. */
int dml__rel_copy_begin(int d_lyrid, const mat_trans_struc *trans) { (void)d_lyrid, (void)trans; return E_OK; }
int dml__rel_copy_add(int s_relid, int s_ind, int d_relid, int d_ind)
{
    (void)s_relid, (void)s_ind, (void)d_relid, (void)d_ind;
    return E_OK;
}
int dml__rel_copy_end(void) { return E_OK; }
int dml__rel_trans_begin(const mat_trans_struc *trans) { (void)trans; return E_OK; }
int dml__rel_trans_add(int relid, int f_ind) { (void)relid, (void)f_ind; return E_OK; }
int dml__rel_trans_end(int flag) { (void)flag; return E_OK; }
int dml__rel_change_begin(const dml_f_change_struc *change) { (void)change; return E_OK; }
int dml__rel_change_add(int relid, int f_ind) { (void)relid, (void)f_ind; return E_OK; }
int dml__rel_change_end(int flag) { (void)flag; return E_OK; }
int dml__rel_extended_renumber(int lyrid, int last_ind) { (void)lyrid, (void)last_ind; return E_OK; }

/* dml_edanets: the net constraint tables hold nothing yet; freeing releases
 * their blocks, copying copies nothing. */
int dml__edanets_free_constraints(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    void **blocks[] = {&eda->net_type_clearances, &eda->net_type_physical_params, &eda->net_type_clearances_index,
                       &eda->net_electrical_params, &eda->net_electrical_params_entries,
                       &eda->net_electrical_params_index};
    for (void **block : blocks) {
        if (*block)
            GEN_FREE(*block);
        *block = nullptr;
    }
    eda->num_net_type_clearances = eda->alloc_net_type_clearances = 0;
    eda->num_net_type_physical_params = eda->alloc_net_type_physical_params = 0;
    eda->num_net_type_clearances_index = 0;
    eda->num_net_electrical_params = eda->alloc_net_electrical_params = 0;
    eda->num_net_electrical_params_entries = eda->alloc_net_electrical_params_entries = 0;
    return E_OK;
}

int dml__edanets_copy_constraints(const dml_eda_struc *s_eda, dml_eda_struc *d_eda)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda), DML_EDA_STATUS_ARG);
    return E_OK;
}

/* dml_eda: every package counts as a CAD package (E4). */
int dml__eda_count_rlq_pkgs(int edaid, int *cad_p, int *user_p, int *maker_p)
{
    GEN_ASSERT(L_PTR(cad_p) && L_PTR(user_p) && L_PTR(maker_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *cad_p = eda->num_pkgs;
    *user_p = *maker_p = 0;
    return E_OK;
}
