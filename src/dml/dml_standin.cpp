/* dml_standin.cpp
 *     Stand-ins for data-model services whose modules are not built yet:
 *     each is the least the entity store needs and goes when its module
 *     lands. Handlers of entity types are no-ops here. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

/* dml_rset, dml_ufilter */
int dml__rset_free(int id) { (void)id; return E_OK; }
int dml__ufilter_free(int id) { (void)id; return E_OK; }


/* dml_stp: deleting a step leaves the lines that repeat it; marking a step
 * changed marks none of the steps that place it. */
int dml__stp_sr_remove_refs(int jobid, int stpid) { (void)jobid, (void)stpid; return E_OK; }
int dml__stp_mark_sr_users(int stpid) { (void)stpid; return E_OK; }

int dml__stp_sr_active_check(const dml_sr_active_struc *active)
{
    GEN_ASSERT(L_PTR (active), 48001);
    if (active->left < 0 || active->right < 0 || active->top < 0 || active->bottom < 0)
        return 48010;
    return E_OK;
}
int dml__stp_online_drc_check(int grpid, const dml_online_drc_struc *rec) { (void)grpid; return L_PTR(rec) ? E_OK : 48001; }
int dml__stp_online_net_check(int grpid, const dml_online_net_struc *rec) { (void)grpid; return L_PTR(rec) ? E_OK : 48001; }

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
int dml__eda_is_comp_active(int edaid, int mode, int comp_num, int *active_p)
{
    (void)edaid, (void)mode, (void)comp_num;
    *active_p = 1;
    return E_OK;
}
int dml__edanets_create_net_attr(int lyrid) { (void)lyrid; return E_OK; }
int dml__edanets_free_net_attr(int edaid, int lyrid) { (void)edaid, (void)lyrid; return E_OK; }
int dml__hdinets_free(int id) { (void)id; return E_OK; }

/* dml_rel: a changed or deleted feature leaves the layer's relations as
 * they are. */
int dml__rel_f_change(int lyrid, int f_ind, const dml_f_struc *f, int flag, int deleted, int rel_mode)
{
    (void)lyrid, (void)f_ind, (void)f, (void)flag, (void)deleted, (void)rel_mode;
    return E_OK;
}

/* dml_fglobal: the contour of a pad of a special symbol is the outline of
 * its features; other features give none. */
int dml__fglobal_f_to_cont(int sym, const dml_f_struc *f, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (cont_p), DML_F_STATUS_ARG);
    *cont_p = nullptr;
    if (F_TYPE(f) != DML_F_TYPE_PAD || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    dml_f_struc pos = *f;
    F_SET_POLARITY(&pos, DML_F_POL_POS);
    mat_cont_struc *neg = nullptr;
    GEN_RAISE(dml__fglobal_pad_to_cont(sym, &pos, cont_p, &neg));
    if (L_PTR(neg))
        mat__cont_free(neg);
    return E_OK;
}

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

/* dml_fglobal: the outline of a special pad, placed by the pad: the union of
 * the outlines of the symbol's features broken out one level. */
int dml__fglobal_pad_to_cont(int id, const dml_f_struc *f, mat_cont_struc **cont_p, mat_cont_struc **extra_p)
{
    (void)id;
    GEN_ASSERT(L_PTR (f) && L_PTR (cont_p), DML_F_STATUS_ARG);
    *cont_p = nullptr;
    if (L_PTR(extra_p))
        *extra_p = nullptr;
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_PAD && F_SYM_TYPE (f) == DML_F_SYM_SPECIAL, DML_F_STATUS_ARG);
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(f, 0, &arr, &num));
    std::vector<cont_op> ops;
    int st = E_OK;
    for (int i = 0; i < num && st == E_OK; i++) {
        mat_shape_struc shape;
        st = dml__f_to_cont(&arr[i], &shape);
        if (st != E_OK || shape.type == 0)
            continue;
        mat_cont_struc *c = nullptr;
        if (shape.type == MAT_SHAPE_CONT) {
            c = shape.s.cont;
        } else {
            st = mat__cont_shape_to_cont(&shape, &c);
            if (st != E_OK)
                break;
        }
        cont_op op;
        op.shape.type = MAT_SHAPE_CONT;
        op.shape.s.cont = c;
        op.op = F_POLARITY(&arr[i]) == DML_F_POL_NEG ? CONT_OP_DIFF : CONT_OP_UNION;
        ops.push_back(op);
    }
    dml__f_arr_free(arr, num);
    if (arr)
        GEN_FREE(arr);
    if (st == E_OK && !ops.empty())
        st = mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, cont_p);
    for (cont_op &op : ops)
        mat__cont_free(op.shape.s.cont);
    GEN_RAISE(st);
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

/* dml_edanets: the net-attribute layer is the one its step's EDA names. */
int dml__edanets_is_net_attr_lyr(int lyrid, bool *is_p)
{
    GEN_ASSERT(L_PTR (is_p), DML_DATA_STATUS_ARG);
    *is_p = false;
    if (!IS_LYR(lyrid) || !IS_STP(ENT_PARENT(lyrid)))
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    *is_p = eda && eda->net_attr_lyrid == lyrid;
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

/* dml_stp: a job's panel classes, kept as a growing array in the entity's
 * record. */
struct dml_pcl_store {
    dml_pcl_elem *elem;
    int32_t num;
};

static dml_pcl_store *dml_pcl_rec(int pclid) { return (dml_pcl_store *)dml_table[pclid].ptr.any; }

int dml__stp_pcl_free(int pclid)
{
    GEN_ASSERT(IS_PCL(pclid), DML_STP_STATUS_PCL);
    dml_pcl_store *st = dml_pcl_rec(pclid);
    if (L_PTR(st) && L_PTR(st->elem))
        GEN_FREE(st->elem);
    if (L_PTR(st))
        *st = dml_pcl_store{nullptr, 0};
    return E_OK;
}

int dml__stp_pcl_add(int pclid, const dml_pcl_elem *elem)
{
    GEN_ASSERT(IS_PCL(pclid) && L_PTR(elem), DML_STP_STATUS_PCL);
    if (dml__data_check_name(elem->name) != E_OK || elem->width <= 0 || elem->width >= 1016000000 ||
        elem->height <= 0 || elem->height >= 1016000000 || elem->top_active < 0 || elem->bottom_active < 0 ||
        elem->right_active < 0 || elem->left_active < 0) {
        GEN_TRACE();
        return DML_STP_STATUS_PCL;
    }
    dml_pcl_store *st = dml_pcl_rec(pclid);
    for (int i = 0; i < st->num; i++) {
        if (strcasecmp(st->elem[i].name, elem->name) == 0) {
            gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("panel class already exists")),
                            elem->name);
            return DML_STP_STATUS_PCL;
        }
    }
    dml_pcl_elem *grown = (dml_pcl_elem *)GEN_REALLOC(st->elem, (st->num + 1) * sizeof(dml_pcl_elem));
    GEN_ASSERT(grown != NULL, DML_STP_STATUS_PCL);
    st->elem = grown;
    st->elem[st->num++] = *elem;
    return E_OK;
}

int dml__stp_pcl_num(int pclid, int *num_p)
{
    GEN_ASSERT(IS_PCL(pclid) && L_PTR(num_p), DML_STP_STATUS_PCL);
    *num_p = dml_pcl_rec(pclid)->num;
    return E_OK;
}

int dml__stp_pcl_get(int pclid, int index, dml_pcl_elem *elem)
{
    GEN_ASSERT(IS_PCL(pclid) && L_PTR(elem), DML_STP_STATUS_PCL);
    dml_pcl_store *st = dml_pcl_rec(pclid);
    GEN_ASSERT(index >= 0 && index < st->num, DML_STP_STATUS_PCL);
    *elem = st->elem[index];
    return E_OK;
}

/* dml_drl: a layer's drill tool table, a copy held in the layer record.
 * Recomputing the tools from the features is not done: the table is handed
 * out as it was set. */
int dml__drl_tools_free(dml_drl_tools *tools)
{
    GEN_ASSERT(L_PTR(tools), DML_DRL_STATUS_ARG);
    if (L_PTR(tools->tools))
        GEN_FREE(tools->tools);
    std::memset(tools, 0, sizeof(*tools));
    return E_OK;
}

int dml__drl_lyr_free_tools(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_DRL_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (L_PTR(lyr->drl_tools)) {
        dml__drl_tools_free((dml_drl_tools *)lyr->drl_tools);
        GEN_FREE(lyr->drl_tools);
    }
    lyr->drl_tools = nullptr;
    lyr->num_drl_tools = 0;
    return E_OK;
}

int dml__drl_set_tools(int lyrid, const dml_drl_tools *tools)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(tools), DML_DRL_STATUS_ARG);
    GEN_ASSERT(tools->thickness >= 0 && tools->thickness < 1016000000, DML_DRL_STATUS_ARG);
    GEN_ASSERT(std::strlen(tools->user_params) < 65 && tools->num_tools >= 0, DML_DRL_STATUS_ARG);
    GEN_ASSERT(tools->num_tools == 0 || L_PTR(tools->tools), DML_DRL_STATUS_ARG);
    for (int i = 0; i < tools->num_tools; i++)
        for (int j = i + 1; j < tools->num_tools; j++)
            if (tools->tools[i].num == tools->tools[j].num) {
                gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("multiple tool entries - %d")),
                                tools->tools[i].num);
                return DML_DRL_STATUS_DUP;
            }
    dml_drl_tools *copy = (dml_drl_tools *)GEN_CALLOC(1, sizeof(dml_drl_tools));
    GEN_ASSERT(copy != NULL, DML_DRL_STATUS_ARG);
    *copy = *tools;
    copy->tools = nullptr;
    if (tools->num_tools > 0) {
        copy->tools = (dml_drl_tool *)GEN_MALLOC(tools->num_tools * sizeof(dml_drl_tool));
        if (copy->tools == nullptr) {
            GEN_FREE(copy);
            GEN_ASSERT(0, DML_DRL_STATUS_ARG);
        }
        std::memcpy(copy->tools, tools->tools, tools->num_tools * sizeof(dml_drl_tool));
        for (int i = 0; i < copy->num_tools; i++) {
            dml_drl_tool *t = &copy->tools[i];
            t->min_tol = dml__fsym_round_size(t->min_tol);
            t->max_tol = dml__fsym_round_size(t->max_tol);
            t->finish_size = dml__fsym_round_size(t->finish_size);
            t->drill_size = dml__fsym_round_size(t->drill_size);
        }
        std::stable_sort(copy->tools, copy->tools + copy->num_tools,
                         [](const dml_drl_tool &a, const dml_drl_tool &b) { return a.num < b.num; });
    }
    GEN_RAISE(dml__drl_lyr_free_tools(lyrid));
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    lyr->drl_tools = copy;
    lyr->num_drl_tools = copy->num_tools;
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

int dml__drl_get_tools(int lyrid, int recompute, dml_drl_tools *tools)
{
    (void)recompute;
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(tools), DML_DRL_STATUS_ARG);
    std::memset(tools, 0, sizeof(*tools));
    const dml_drl_tools *held = (const dml_drl_tools *)dml_table[lyrid].ptr.lyr->drl_tools;
    if (!L_PTR(held))
        return E_OK;
    *tools = *held;
    tools->tools = nullptr;
    if (held->num_tools > 0) {
        tools->tools = (dml_drl_tool *)GEN_MALLOC(held->num_tools * sizeof(dml_drl_tool));
        GEN_ASSERT(tools->tools != NULL, DML_DRL_STATUS_ARG);
        std::memcpy(tools->tools, held->tools, held->num_tools * sizeof(dml_drl_tool));
    }
    return E_OK;
}

/* dml_stp: a group's contents copied onto another group: a step's datum,
 * origin, step-and-repeat table and active area, a symbol's standard record,
 * the profile's features into the destination's profile, and every layer
 * that is not temporary by name (a symbol's own layer under the
 * destination's name). */
int dml__stp_copy_data(int s_grpid, int d_grpid)
{
    GEN_ASSERT(IS_GRP(s_grpid) && IS_GRP(d_grpid), 48001);
    const dml_stp_struc *s = dml_table[s_grpid].ptr.stp;
    dml_stp_struc *d = dml_table[d_grpid].ptr.stp;
    d->x_datum = s->x_datum;
    d->y_datum = s->y_datum;
    d->x_origin = s->x_origin;
    d->y_origin = s->y_origin;
    d->sr_active = s->sr_active;
    d->standard_fsym = s->standard_fsym;
    if (IS_STP(s_grpid)) {
        dml_sr_struc sr = s->sr;
        dml_data_arg a = DML_ARG("sr", &sr);
        GEN_RAISE(dml__data_set(d_grpid, &a, 1));
    }
    dml_table[d_grpid].is_read = 1;
    dml_id_list_struc kids;
    GEN_RAISE(dml__data_children_get(s_grpid, &kids));
    std::vector<int> lyrs;
    for (int i = 0; i < kids.num_ids; i++)
        if (IS_LYR(kids.ids[i]))
            lyrs.push_back(kids.ids[i]);
    if (kids.ids)
        GEN_FREE(kids.ids);
    int s_prf = dml_table[s_grpid].ptr.stp->profile;
    for (int s_lyrid : lyrs) {
        bool prf = s_lyrid == s_prf;
        int d_prf = dml_table[d_grpid].ptr.stp->profile;
        if (dml_table[s_lyrid].temporary && !(prf && IS_LYR(d_prf)))
            continue;
        char lyr_name[LEN_NAME + 1];
        gen__str_cpy(lyr_name, prf ? dml_table[d_prf].name
                              : IS_SYM(s_grpid) && strcasecmp(dml_table[s_lyrid].name, dml_table[s_grpid].name) == 0
                                  ? dml_table[d_grpid].name
                                  : dml_table[s_lyrid].name,
                     LEN_NAME);
        int d_lyrid = NULL_DID;
        GEN_RAISE(dml__data_copy(s_lyrid, d_grpid, lyr_name, &d_lyrid));
        if (IS_SYM(s_grpid) && IS_LYR(d_lyrid)) {
            dml_table[d_lyrid].ptr.lyr->fsym_struc = dml_table[s_lyrid].ptr.lyr->fsym_struc;
            dml_table[d_lyrid].ptr.lyr->standard_fsym = s->standard_fsym;
        }
    }
    return E_OK;
}

/* dml_fglobal: every live feature of a layer appended to another, with the
 * attribute values whose definitions the destination's job has. */
int dml__fglobal_copy(int s_lyrid, int d_lyrid, const void *filter)
{
    (void)filter;
    GEN_ASSERT(IS_LYR(s_lyrid) && IS_LYR(d_lyrid), DML_F_STATUS_ARG);
    int s_atrid = s_lyrid, d_atrid = d_lyrid;
    GEN_RAISE(dml__atr_get_atrid(&s_atrid));
    GEN_RAISE(dml__atr_get_atrid(&d_atrid));
    int cnum = 0;
    dml_f_struc f;
    while (dml__f_next(s_lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int s_ind = F_IND(&f), d_ind = -1;
        F_SET_HAS_ATTR(&f, 0);
        F_SET_SELECT(&f, 0);
        int status = dml__f_add(d_lyrid, &f, &d_ind, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        dml_fatr_struc fatr;
        GEN_RAISE(dml__fatr_get_f(s_lyrid, -1, s_ind, &fatr));
        int n = 0;
        for (int i = 0; i < fatr.num_val; i++) {
            dml_atr_elem *elem = nullptr;
            int d_num = -1;
            GEN_RAISE(dml__atr_get_elem(s_atrid, fatr.val[i].atr_num, &elem));
            GEN_RAISE(dml__atr_translate(0, fatr.val[i].atr_num, s_atrid, d_atrid, &d_num));
            if (d_num < 0)
                continue;
            dml_fatr_val v = fatr.val[i];
            v.atr_num = d_num;
            if (elem->type == DML_ATR_TYPE_TXT) {
                const char *txt = nullptr;
                GEN_RAISE(dml__fatr_get_txt(s_lyrid, v.u.tind, &txt));
                GEN_RAISE(dml__fatr_find_txt(d_lyrid, txt ? txt : "", &v.u.tind, 0));
            }
            fatr.val[n++] = v;
        }
        fatr.num_val = n;
        if (n > 0)
            GEN_RAISE(dml__fatr_set_f(d_lyrid, &fatr, d_ind, 1, nullptr));
    }
    return E_OK;
}

/* dml_drl: the tool table as it is kept. */
int dml__drl_copy_tools(int s_lyrid, int d_lyrid)
{
    dml_drl_tools tools;
    GEN_RAISE(dml__drl_get_tools(s_lyrid, 0, &tools));
    int status = dml__drl_set_tools(d_lyrid, &tools);
    dml__drl_tools_free(&tools);
    GEN_RAISE(status);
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

/* dml_stp: no step is repeated yet, so no step uses another. */
int dml__stp_mark_users(int jobid, const char *stp_name)
{
    (void)jobid, (void)stp_name;
    return E_OK;
}

/* dml_stp, dml_drl: the checks before a save that their modules will bring
 * accept every step, panel-class and layer tool table. */
int dml__stp_val(int grpid) { (void)grpid; return E_OK; }
int dml__stp_pcl_val(int pclid) { (void)pclid; return E_OK; }
int dml__drl_lyr_val(int lyrid) { (void)lyrid; return E_OK; }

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

/* dml_fglobal: the features a mode picks (0 all, 1 selected, 2 the list),
 * by index. */
static int dml_standin_picked(int lyrid, int mode, const ind_str *list, std::vector<int> *inds)
{
    GEN_ASSERT(mode >= 0 && mode <= 2, 46001);
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(lyrid, mode, &cnum, list, &ind))
        inds->push_back(ind);
    return E_OK;
}

/* dml_fglobal: contourizing replaces the picked features by one surface,
 * the union of their outlines less the negative ones, with the default
 * settings; resizing the result (x and y sizes) is not done. */
int dml__fglobal_contourize(int lyrid, int x_size, int y_size, int mode, const ind_str *list, int *count_p,
                            dml_f_online_struc *online)
{
    (void)x_size, (void)y_size;
    GEN_ASSERT(IS_LYR (lyrid), 46001);
    std::vector<int> inds;
    GEN_RAISE(dml_standin_picked(lyrid, mode, list, &inds));
    std::vector<cont_op> ops;
    std::vector<int> used;
    int status = E_OK;
    for (int ind : inds) {
        dml_f_struc f;
        status = dml__f_get(lyrid, ind, &f, __FILE__, __LINE__);
        if (status != E_OK)
            break;
        cont_op op;
        std::memset(&op, 0, sizeof(op));
        status = dml__f_to_cont(&f, &op.shape);
        int negative = F_POLARITY(&f);
        dml__f_arr_free(&f, 1);
        if (status != E_OK)
            break;
        used.push_back(ind);
        if (op.shape.type == 0)
            continue;
        op.op = negative ? CONT_OP_DIFF : CONT_OP_UNION;
        ops.push_back(op);
    }
    mat_cont_struc *cont = nullptr;
    if (status == E_OK && !ops.empty())
        status = mat__cop_contourize(ops.data(), (int)ops.size(), mat__cop_setup_default(), &cont);
    for (cont_op &op : ops)
        if (op.shape.type == MAT_SHAPE_CONT && op.shape.s.cont)
            mat__cont_free(op.shape.s.cont);
    GEN_RAISE(status);
    for (int ind : used) {
        status = dml__f_delete(lyrid, ind, 1, 2, online);
        if (status != E_OK)
            break;
    }
    if (status == E_OK && cont) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
        F_IND(&f) = -1;
        F_SURFACE_CONT(&f) = cont;
        int ind = -1;
        status = dml__f_add(lyrid, &f, &ind, online);
    }
    if (cont)
        mat__cont_free(cont);
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = (int)used.size();
    return E_OK;
}

/* dml_fglobal: a change record applied to the picked features and written
 * back; no rotated symbols for pads at a free angle, no relations, rout
 * chains or online stop rule. */
int dml__fglobal_change(int lyrid, int mode, const ind_str *list, const dml_f_change_struc *change, int *count_p,
                        dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), 46001);
    if (!L_PTR(change))
        return E_OK;
    std::vector<int> inds;
    GEN_RAISE(dml_standin_picked(lyrid, mode, list, &inds));
    for (int ind : inds) {
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyrid, ind, &f, __FILE__, __LINE__));
        int status = dml__f_change(&f, change);
        if (status == E_OK)
            status = dml__f_replace(lyrid, &f, 0, 2, online);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    if (L_PTR(count_p))
        *count_p = (int)inds.size();
    return E_OK;
}

/* dml_fglobal: the union of the picked features' limits joined into the
 * box (modes 0 all, 1 selected, 2 the list). */
int dml__fglobal_limits(int lyrid, int mode, const ind_str *list, mat_limits_struc *limits)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (limits), 46001);
    std::vector<int> inds;
    GEN_RAISE(dml_standin_picked(lyrid, mode, list, &inds));
    for (int ind : inds) {
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyrid, ind, &f, __FILE__, __LINE__));
        mat_limits_struc b{};
        int status = dml__f_limits(&f, &b);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        GEN_RAISE(mat__trans_limits_union(&b, limits));
    }
    return E_OK;
}

/* dml_f: preparing a symbol layer's features for writing does nothing. */
int dml__f_sym_lyr_prepare(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    return E_OK;
}

/* dml_fglobal: deleting the features of a layer: every live feature (mode
 * 0) or those of an index list (mode 2); the count of deleted features. */
int dml__fglobal_delete(int lyrid, int mode, const ind_str *sel, int flag, int *count_p,
                        dml_f_online_struc *online)
{
    (void)flag;
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (count_p), DML_F_STATUS_ARG);
    GEN_ASSERT(mode == 0 || (mode == 2 && L_PTR (sel)), DML_F_STATUS_ARG);
    *count_p = 0;
    int num = dml_table[lyrid].ptr.lyr->num_f;
    int n = mode == 0 ? num : sel->num_ind;
    for (int i = 0; i < n; i++) {
        int ind = mode == 0 ? i : sel->ind[i];
        if (!IS_BOUNDED(ind, num) || F_DELETE(DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind))
            continue;
        GEN_RAISE(dml__f_delete(lyrid, ind, 1, 0, online));
        (*count_p)++;
    }
    return E_OK;
}

/* dml_rset: no rule-set contents are read, so a rule set is named by its entity. */
int dml__rset_get_name(int rsid, char *name_p)
{
    GEN_ASSERT(L_PTR (name_p), DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_get_name(rsid, name_p));
    return E_OK;
}

/* ---- Services of the HXT++(X) reader ---- */

/* dml_stp: a new step, in the first empty column of the job's matrix. */
int dml__stp_create(int jobid, const char *name, int ref_stpid, int *stpid_p)
{
    (void)ref_stpid;
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (name) && L_PTR (stpid_p), DML_DATA_STATUS_ARG);
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, jobid, 0, &exists, &stpid));
    if (exists) {
        gen__log_report("ERROR", "step already exists - %s", name);
        return DML_LST_STATUS_STP_EXISTS;
    }
    int lstid = dml_table[jobid].ptr.job->lstid;
    if (IS_LST(lstid)) {
        dml_lst_elem e;
        std::memset(&e, 0, sizeof e);
        e.type = DML_LST_STP;
        e.row = 0;
        /* the first empty step column, else a new one after the last */
        const dml_lst_struc *lst = DML_LST(lstid);
        e.col = std::max(lst->num_cols, 1);
        for (int col = 1; col < lst->num_cols; col++)
            if (lst->elem[0][col].type == DML_LST_STP_EMP) {
                e.col = col;
                break;
            }
        gen__str_cpy(e.u.stp.name, name, LEN_NAME);
        GEN_RAISE(dml__lst_insert(lstid, &e));
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, jobid, 0, &exists, &stpid));
    }
    if (!exists) {
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, name, jobid, 0, &stpid));
        GEN_RAISE(dml__data_mark_changed_tree(stpid));
    }
    *stpid_p = stpid;
    return E_OK;
}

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
    for (int i = 0; i < eda->num_nets; i++) {
        dml_eda_net_struc *net = &eda->nets[i];
        for (int k = 0; k < net->num_subnets; k++)
            if (net->subnets[k].fids)
                GEN_FREE(net->subnets[k].fids);
        if (net->subnets)
            GEN_FREE(net->subnets);
        GEN_RAISE(dml__eda_free_props(&net->props));
    }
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
    void *blocks[] = {eda->fgroups, eda->nets, eda->pkgs, eda->lyrs, eda->prop_names, eda->point_backs,
                      eda->source_text, eda->net_type_clearances, eda->net_type_physical_params,
                      eda->net_type_clearances_index, eda->net_electrical_params,
                      eda->net_electrical_params_entries, eda->net_electrical_params_index};
    for (void *block : blocks)
        if (block)
            GEN_FREE(block);
    if (eda->names.line)
        GEN_RAISE(gen__str_strings_free(&eda->names));
    dml_eda_side_struc sides[2] = {eda->side[0], eda->side[1]};
    int comp_mode = eda->comp_mode, net_attr_lyrid = eda->net_attr_lyrid;
    std::memset(eda, 0, sizeof(*eda));
    eda->side[0] = sides[0];
    eda->side[1] = sides[1];
    eda->comp_mode = comp_mode;
    eda->net_attr_lyrid = net_attr_lyrid;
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

/* dml_edanets: a new EDA has no net-attribute layer and unchanged net
 * properties; no lookup is cached. */
int dml__edanets_init(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    eda->net_prp_updated = 0;
    eda->net_attr_lyrid = NULL_DID;
    return E_OK;
}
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

/* dml_eda: package envelopes are not computed; the envelope stays invalid. */
int dml__eda_calc_pkg_envelope(int edaid, dml_eda_pkg_struc *pkg, dml_eda_comp_struc *comp,
                               dml_eda_envelope_struc *envelope)
{
    (void)edaid, (void)comp;
    GEN_ASSERT(L_PTR(pkg) && L_PTR(envelope), DML_EDA_STATUS_ARG);
    return E_OK;
}

/* dml_eda: a component's envelope is invalidated (its contour freed). */
int dml__eda_reset_comp_envelope(dml_eda_comp_struc *comp)
{
    GEN_ASSERT(L_PTR(comp), DML_EDA_STATUS_ARG);
    if (comp->envelope.magic == EDA_MAGIC_ENVELOPE)
        dml_eda_shape_free(&comp->envelope.shape);
    comp->envelope.magic = 0;
    return E_OK;
}

/* dml_smd: the least distance between two distinct centres of the shapes'
 * boxes (halves truncated), truncated; 0 without two distinct centres. */
int dml__smd_min_pitch(const mat_shape_struc *shapes, int count, int unused, int *pitch_p)
{
    (void)unused;
    GEN_ASSERT(L_PTR(pitch_p), 213001);
    *pitch_p = 0;
    if (count < 2)
        return E_OK;
    GEN_ASSERT(L_PTR(shapes), 213001);
    std::vector<mat_point_struc> c((size_t)count);
    for (int i = 0; i < count; i++) {
        mat_limits_struc box;
        GEN_RAISE(mat__trans_shape_limits(&shapes[i], &box));
        c[(size_t)i] = {(int32_t)(((long long)box.x_min + box.x_max) / 2),
                        (int32_t)(((long long)box.y_min + box.y_max) / 2)};
    }
    double best = -1;
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++) {
            double dx = (double)c[(size_t)i].x - c[(size_t)j].x, dy = (double)c[(size_t)i].y - c[(size_t)j].y;
            double d2 = dx * dx + dy * dy;
            if (d2 > 0 && (best < 0 || d2 < best))
                best = d2;
        }
    if (best > 0)
        *pitch_p = (int)std::sqrt(best);
    return E_OK;
}

/* dml_edanets: the net-attribute layer is a temporary layer of the EDA's
 * step, made on first use; each net gets one pad on it. */
int dml__edanets_get_net_attr_lyr_create(int edaid, int *lyrid_p)
{
    GEN_ASSERT(L_PTR(lyrid_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!IS_LYR(eda->net_attr_lyrid)) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_tmp_lyr_create(ENT_PARENT(edaid), &lyrid));
        DML_EDA_REC(edaid)->net_attr_lyrid = lyrid;
    }
    *lyrid_p = DML_EDA_REC(edaid)->net_attr_lyrid;
    return E_OK;
}

int dml__edanets_add_net_feature(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(eda->num_nets > 0 && IS_LYR(eda->net_attr_lyrid), DML_EDA_STATUS_ARG);
    int k = eda->num_nets - 1;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
    f.sym = 50800;
    f.ind = -1;
    f.f.pad = {50800 + 152400 * (k % 1000), 50800 + 152400 * (k / 1000)};
    int nf = -1;
    GEN_RAISE(dml__f_add(eda->net_attr_lyrid, &f, &nf, nullptr));
    DML_EDA_REC(edaid)->nets[k].dummy_nf = nf;
    return E_OK;
}

int dml__edanets_get_net_fatr(int edaid, int net_num, int *lyrid_p, int *nf_p)
{
    GEN_ASSERT(L_PTR(lyrid_p) && L_PTR(nf_p), DML_EDA_STATUS_ARG);
    *lyrid_p = NULL_DID;
    *nf_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!IS_LYR(eda->net_attr_lyrid) || !IS_BOUNDED(net_num, eda->num_nets))
        return E_OK;
    *lyrid_p = eda->net_attr_lyrid;
    *nf_p = eda->nets[net_num].dummy_nf;
    return E_OK;
}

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
