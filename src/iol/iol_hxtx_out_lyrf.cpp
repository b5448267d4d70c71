/* iol_hxtx_out_lyrf.cpp
 *     HXT++(X) writer: the features of each layer of a step (CAD_LYR_F_LIST).
 *     Net, geometry, pad usage, test point, text, plating and the other
 *     attributes of a feature are state: a layer CAD_SET, ATT_RESET or ATT
 *     is written only where they change. */
#include "iol.h"

#include <cstdio>
#include <cstring>

static const iol_hxtx_enum_struc usage_names[] = {{"TOEPRINT", 0},     {"VIA", 1},          {"G_FIDUCIAL", 2},
                                                  {"L_FIDUCIAL", 3},   {"TOOLING_HOLE", 4}, {"NONE", -1}};

/* Whether a layer of the table is written under lyrs_mode; *valid_p is
 * cleared for a mode it does not know. */
static bool lyr_selected(const iol_hxtx_out_state_struc *out, const iol_hxtx_lyr_entry_struc *t, int mode,
                         const int *lyrs, int lyrs_num, bool *valid_p)
{
    *valid_p = true;
    switch (mode) {
    case 1:
        return true;
    case 2:
        return false;
    case 3:
        for (int i = 0; i < lyrs_num; i++) {
            char name[LEN_NAME + 1] = "";
            if (dml__data_get_name(lyrs[i], name) == E_OK && gen__str_cmp_nc(name, t->name) == 0)
                return true;
        }
        return false;
    case 0:
        break;
    default:
        *valid_p = false;
        return false;
    }
    uint32_t c = out->content;
    bool board = t->context == DML_LYR_CONTEXT_BOARD;
    bool copper = (t->type & DML_LYR_TYPE_COPPER) != 0;
    if (board && copper && t->side == DML_LYR_SIDE_INNER && !(c & 0x200))
        return false;
    if (!board && t->type != DML_LYR_TYPE_DOC && !(c & 0x400))
        return false;
    if (t->type == DML_LYR_TYPE_DOC && !(c & 0x40))
        return false;
    if (board && (t->type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) && !(c & 0x20))
        return false;
    if (board && (t->type & (DML_LYR_TYPE_SOLDER_MASK | DML_LYR_TYPE_SILK_SCREEN | DML_LYR_TYPE_SOLDER_PASTE)) &&
        !(c & 0x10))
        return false;
    return true;
}

/* iol__hxtx_reset_lyr_set
 *     Resets the feature state at the start of a layer and states every
 *     value as none in one CAD_SET at indentation 14. */
int iol__hxtx_reset_lyr_set(iol_hxtx_out_state_struc *out, int lyr)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_f_state_clear(out));
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyr, &type));
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_SET", 14));
    GEN_RAISE(iol__hxtx_attr(out, "NET", "", 0));
    GEN_RAISE(iol__hxtx_attr(out, "USAGE", "NONE", 0));
    GEN_RAISE(iol__hxtx_attr(out, "TP", "NO", 0));
    GEN_RAISE(iol__hxtx_attr(out, "GEOM", "", 0));
    GEN_RAISE(iol__hxtx_attr(out, "TEXT", "", 0));
    if (type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT))
        GEN_RAISE(iol__hxtx_attr(out, "PLT", "YES", 0));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* iol__hxtx_is_comp_label
 *     The silk-screen filter: clears *keep_p for a text already in the
 *     table, and for a text equal to the name of a component of that side
 *     in the CAD placement (which joins the table). */
int iol__hxtx_is_comp_label(int td, const char *text, int edaid, int side, int *keep_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(keep_p), IOL_HXTX_STATUS_ARG);
    int value = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(td, text, &value, &found));
    if (found) {
        *keep_p = 0;
        return E_OK;
    }
    if (edaid == NULL_DID)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_CAD, 1, &num));
    for (int k = 0; k < num; k++) {
        char name[LEN_PATH + 1] = "";
        GEN_RAISE(dml__eda_get_comp_name(edaid, side, k, name, LEN_PATH));
        if (std::strcmp(name, text) == 0) {
            GEN_RAISE(gen__sort_ttable_add(td, text, 1));
            *keep_p = 0;
            return E_OK;
        }
    }
    return E_OK;
}

/* Starts the layer CAD_SET before its first changed value. */
static int set_open(iol_hxtx_out_state_struc *out, bool *open_p)
{
    if (!*open_p)
        GEN_RAISE(iol__hxtx_tag_start(out, "CAD_SET", 14));
    *open_p = true;
    return E_OK;
}

/* The first value of one attribute of a feature; *has_p when it has one. */
static int f_value(int lyr, int atr, int f_ind, dml_fatr_val *val_p, bool *has_p)
{
    *has_p = false;
    if (atr < 0)
        return E_OK;
    dml_fatr_struc fatr;
    std::memset(&fatr, 0, sizeof fatr);
    GEN_RAISE(dml__fatr_get_f(lyr, atr, f_ind, &fatr));
    if (fatr.num_val > 0) {
        *val_p = fatr.val[0];
        *has_p = true;
    }
    return E_OK;
}

/* NET of the feature when it changed. */
static int set_net(iol_hxtx_out_state_struc *out, int lyr, const dml_f_struc *f, bool *open_p)
{
    if (!out->with_nets || out->edaid == NULL_DID || !out->eda)
        return E_OK;
    int net = -1, subnet = -1, comp = -1, side = -1;
    GEN_RAISE(dml__eda_get_feat_comp(out->edaid, lyr, F_IND(f), &net, &subnet, &comp, &side));
    if (net < 0)
        net = -1;
    if (net == out->f_state.set_net)
        return E_OK;
    const char *name = "";
    if (net >= 0) {
        GEN_ASSERT(net < out->eda->num_nets, DML_EDA_STATUS_ARG);
        name = EDA_NAME(out->eda, out->eda->nets[net].name_ix);
        GEN_ASSERT(name != NULL, IOL_HXTX_STATUS_ARG);
    }
    out->f_state.set_net = net;
    GEN_RAISE(set_open(out, open_p));
    GEN_RAISE(iol__hxtx_attr_text(out, "NET", name));
    return E_OK;
}

/* iol__hxtx_write_f_set
 *     The layer CAD_SET of the values of feature f that changed; clears
 *     *keep_p when the silk-screen filter leaves the feature out. */
int iol__hxtx_write_f_set(iol_hxtx_out_state_struc *out, int lyr, const dml_f_struc *f, int side, int *keep_p,
                          int silk_lyr, int td)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(f) && L_PTR(keep_p), IOL_HXTX_STATUS_ARG);
    iol_hxtx_f_state_struc *st = &out->f_state;
    int f_ind = F_IND(f);
    bool has_attr = F_HAS_ATTR(f) != 0;
    static char text[10000];
    text[0] = '\0';
    int text_index = -1;
    *keep_p = 1;
    dml_fatr_val val;
    bool has = false;
    if (has_attr)
        GEN_RAISE(f_value(lyr, out->string_atr, f_ind, &val, &has));
    if (has) {
        const char *raw = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyr, val.u.tind, &raw));
        raw = raw ? raw : "";
        if (!(out->opt_flags & 1) && lyr == silk_lyr) {
            GEN_RAISE(iol__hxtx_is_comp_label(td, raw, out->edaid, side == DML_LYR_SIDE_TOP ? 0 : 1, keep_p));
            if (!*keep_p)
                return E_OK;
        }
        GEN_RAISE(iol__hxtx_escape(raw, text, (int)sizeof text - 1));
        text_index = val.u.tind;
    }
    bool open = false;
    GEN_RAISE(set_net(out, lyr, f, &open));
    int geom = -1;
    const char *geom_text = "";
    if (has_attr)
        GEN_RAISE(f_value(lyr, out->geometry_atr, f_ind, &val, &has));
    if (has_attr && has) {
        geom = val.u.tind;
        GEN_RAISE(dml__fatr_get_txt(lyr, geom, &geom_text));
        geom_text = geom_text ? geom_text : "";
    }
    if (geom != st->set_geometry) {
        st->set_geometry = geom;
        GEN_RAISE(set_open(out, &open));
        GEN_RAISE(iol__hxtx_attr_text(out, "GEOM", geom_text));
    }
    if (F_TYPE(f) == DML_F_TYPE_PAD) {
        /* a job without the ".pad_usage" definition has no pad that uses one */
        int usage = -1;
        if (has_attr && out->pad_usage_atr >= 0)
            GEN_RAISE(dml__fatr_get_pad_usage(lyr, f_ind, &usage));
        if (usage != st->set_usage) {
            const char *name = nullptr;
            GEN_RAISE(iol__hxtx_enum_name(usage_names, (int)(sizeof usage_names / sizeof usage_names[0]), usage,
                                          &name));
            st->set_usage = usage;
            GEN_RAISE(set_open(out, &open));
            GEN_RAISE(iol__hxtx_attr(out, "USAGE", name, 0));
        }
        bool tp = false;
        if (has_attr)
            GEN_RAISE(f_value(lyr, out->test_point_atr, f_ind, &val, &tp));
        if ((uint8_t)tp != st->set_test_point) {
            st->set_test_point = tp;
            GEN_RAISE(set_open(out, &open));
            GEN_RAISE(iol__hxtx_attr(out, "TP", tp ? "YES" : "NO", 0));
        }
    }
    bool text_changed = text[0] ? text_index != st->set_text_index : (st->set_text && st->set_text[0]);
    if (text_changed) {
        GEN_RAISE(set_open(out, &open));
        GEN_RAISE(iol__hxtx_attr(out, "TEXT", text, 0));
    }
    if (st->set_text)
        GEN_FREE(st->set_text);
    /* A long text keeps its copy too, so that the next feature without text
     * still states its empty TEXT. */
    st->set_text = (char *)GEN_MALLOC(std::strlen(text) + 1);
    GEN_ASSERT(L_PTR(st->set_text), IOL_HXTX_STATUS_ALLOC);
    std::strcpy(st->set_text, text);
    st->set_text_index = text_index;
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyr, &type));
    if (type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) {
        int drill = 0;
        GEN_RAISE(dml__fatr_get_drill(lyr, f_ind, &drill));
        if (drill != st->set_drill) {
            st->set_drill = drill;
            GEN_RAISE(set_open(out, &open));
            GEN_RAISE(iol__hxtx_attr(out, "PLT", drill == 1 ? "NO" : "YES", 0));
        }
    }
    if (open)
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* iol__hxtx_is_sys_atr
 *     *skip_p set for the attributes the layer CAD_SET carries or the
 *     document leaves out. */
int iol__hxtx_is_sys_atr(const iol_hxtx_out_state_struc *out, const dml_fatr_val *val, int *skip_p)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(val) && L_PTR(skip_p), IOL_HXTX_STATUS_ARG);
    int n = val->atr_num;
    *skip_p = n == out->geometry_atr || n == out->nomenclature_atr || n == out->string_atr ||
              n == out->pad_usage_atr || n == out->drill_atr || n == out->test_point_atr;
    return E_OK;
}

/* Whether two values of one attribute are equal by its type. */
static int values_equal(const iol_hxtx_out_state_struc *out, const dml_fatr_val *a, const dml_fatr_val *b,
                        bool *equal_p)
{
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(out->job_atrid, a->atr_num, &elem));
    GEN_ASSERT(L_PTR(elem), IOL_HXTX_STATUS_ARG);
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        *equal_p = true;
        break;
    case DML_ATR_TYPE_TXT:
    case DML_ATR_TYPE_OPT:
    case DML_ATR_TYPE_INT:
        *equal_p = a->u.i == b->u.i;
        break;
    case DML_ATR_TYPE_FLT:
        *equal_p = a->u.f == b->u.f;
        break;
    default:
        GEN_ASSERT(elem->type != elem->type, IOL_HXTX_STATUS_ARG);
    }
    return E_OK;
}

/* iol__hxtx_write_atr_state
 *     ATT_RESET and ATT elements at indentation 14 when the feature's own
 *     attribute values differ from the stated ones. */
int iol__hxtx_write_atr_state(iol_hxtx_out_state_struc *out, int lyr, const dml_fatr_struc *vals)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(vals), IOL_HXTX_STATUS_ARG);
    iol_hxtx_f_state_struc *st = &out->f_state;
    dml_fatr_val own[DML_FATR_MAX_VALS];
    int num = 0;
    for (int i = 0; i < vals->num_val && num < DML_FATR_MAX_VALS; i++) {
        int skip = 0;
        GEN_RAISE(iol__hxtx_is_sys_atr(out, &vals->val[i], &skip));
        if (!skip)
            own[num++] = vals->val[i];
    }
    bool equal = num == st->atr_num;
    for (int i = 0; i < num && equal; i++) {
        equal = own[i].atr_num == st->atr_vals[i].atr_num;
        if (equal)
            GEN_RAISE(values_equal(out, &own[i], &st->atr_vals[i], &equal));
    }
    if (equal)
        return E_OK;
    bool had = st->atr_num > 0;
    st->atr_num = 0;
    if (had) {
        GEN_RAISE(iol__hxtx_tag_start(out, "ATT_RESET", 14));
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
    }
    for (int i = 0; i < num; i++) {
        st->atr_vals[st->atr_num++] = own[i];
        GEN_RAISE(iol__hxtx_write_fatr(out, lyr, 14, &own[i]));
    }
    return E_OK;
}

/* iol__hxtx_write_f_atts
 *     The attribute state of feature f. */
int iol__hxtx_write_f_atts(iol_hxtx_out_state_struc *out, int lyr, const dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(f), IOL_HXTX_STATUS_ARG);
    dml_fatr_struc fatr;
    std::memset(&fatr, 0, sizeof fatr);
    if (F_HAS_ATTR(f))
        GEN_RAISE(dml__fatr_get_f(lyr, -1, F_IND(f), &fatr));
    GEN_RAISE(iol__hxtx_write_atr_state(out, lyr, &fatr));
    return E_OK;
}

/* The features of one written layer inside its CAD_LYR_F. */
static int write_lyr(iol_hxtx_out_state_struc *out, const iol_hxtx_lyr_entry_struc *t, int lyr, int mode)
{
    gen__log_print(2, " Writing step %s features for layer %s\n", out->stp_name, t->name);
    GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_LYR_F", "LYR_NAME", t->name, 12, 0));
    GEN_RAISE(dml__f_lyr_read(lyr, 0));
    GEN_RAISE(iol__hxtx_reset_lyr_set(out, lyr));
    int td = -1, silk = NULL_DID;
    if (t->type == DML_LYR_TYPE_SILK_SCREEN) {
        GEN_RAISE(gen__sort_ttable_create(&td, "kmsPE5", 2048, 1));
        silk = lyr;
    }
    bool pads_only = mode == 0 && (t->side & (DML_LYR_SIDE_TOP | DML_LYR_SIDE_BOTTOM)) &&
                     (t->type & DML_LYR_TYPE_COPPER) && !(out->content & 0x100);
    int st = E_OK, cnum = 0;
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    while (st == E_OK && dml__f_next(lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int keep = 1;
        if (pads_only && F_TYPE(&f) != DML_F_TYPE_PAD)
            keep = 0;
        if (keep)
            st = iol__hxtx_write_f_set(out, lyr, &f, t->side, &keep, silk, td);
        if (st == E_OK && keep)
            st = iol__hxtx_write_f_atts(out, lyr, &f);
        if (st == E_OK && keep)
            st = iol__hxtx_write_feature(out, 14, lyr, &f);
        dml__f_arr_free(&f, 1);
    }
    if (td >= 0)
        gen__sort_ttable_free(td);
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LYR_F", 12));
    GEN_RAISE(iol__hxtx_drop_ent_files(out, lyr));
    return E_OK;
}

/* iol__hxtx_write_lyr_features
 *     CAD_LYR_F_LIST of the current step at indentation 10: the layers the
 *     mode selects (a non-empty list of layers always selects mode 3);
 *     the folders of the layers left out leave the file list. */
int iol__hxtx_write_lyr_features(iol_hxtx_out_state_struc *out, int lyrs_mode, const int *lyrs, int lyrs_num)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    if (lyrs && lyrs_num > 0)
        lyrs_mode = 3;
    gen__log_print(2, " Writing step %s features section\n", out->stp_name);
    iol_hxtx_progress progress(GEN_NLS_KEY("Exporting (Features)"), out->lyr_num);
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_LYR_F_LIST", 10));
    for (int i = 0; i < out->lyr_num; i++) {
        GEN_RAISE(progress.step(i, 1));
        const iol_hxtx_lyr_entry_struc *t = &out->lyr_table[i];
        if (t->type == DML_LYR_TYPE_COMP)
            continue;
        bool valid = true;
        bool written = lyr_selected(out, t, lyrs_mode, lyrs, lyrs_num, &valid);
        GEN_ASSERT(valid, IOL_HXTX_STATUS_ARG);
        int lyr = NULL_DID;
        GEN_RAISE(iol__hxtx_step_lyr(out, t->name, &lyr));
        if (!written)
            GEN_RAISE(iol__hxtx_drop_ent_dir(out, lyr));
        else
            GEN_RAISE(write_lyr(out, t, lyr, lyrs_mode));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LYR_F_LIST", 10));
    return E_OK;
}
