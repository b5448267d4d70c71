/* iol_hxtx_out_feat.cpp
 *     HXT++(X) writer: the job's symbol library (CAD_SYMBOL_LIST) and the
 *     feature writer every feature list goes through. Polarity and line
 *     symbol are state: a CAD_SET is written only when they change. */
#include "iol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

/* iol__hxtx_f_state_clear
 *     Frees the stated text and clears the whole feature state, every
 *     stated value none. Returns 0. */
int iol__hxtx_f_state_clear(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    iol_hxtx_f_state_struc *st = &out->f_state;
    if (st->set_text)
        GEN_FREE(st->set_text);
    int32_t kind = st->sym_cache_kind;
    std::memset(st, 0, sizeof *st);
    st->sym_cache_kind = kind;
    st->sym_cache_sym = -1;
    st->set_net = st->set_usage = st->set_geometry = st->set_text_index = st->set_drill = -1;
    st->set_polarity = 999;
    return E_OK;
}

/* iol__hxtx_sym_name
 *     The document's name of the feature's symbol (sizes in microns or mils,
 *     as the reader takes them), from the one-entry cache when the (kind,
 *     symbol) pair is the cached one. */
int iol__hxtx_sym_name(iol_hxtx_out_state_struc *out, const dml_f_struc *f, char *name)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(f) && L_PTR(name), IOL_HXTX_STATUS_ARG);
    iol_hxtx_f_state_struc *st = &out->f_state;
    int kind = F_SYM_TYPE(f);
    if (st->sym_cache_sym != f->sym || st->sym_cache_kind != kind) {
        char buf[LEN_PATH + 1] = "";
        GEN_RAISE(dml__fsym_get_name_ext(buf, out->metric_text, 1, kind, f->sym));
        std::snprintf(st->sym_cache_name, sizeof st->sym_cache_name, "%s", buf);
        st->sym_cache_kind = kind;
        st->sym_cache_sym = f->sym;
    }
    std::strcpy(name, st->sym_cache_name);
    return E_OK;
}

/* The CAD_SET a line or an arc needs: polarity and symbol name. */
static int set_line_state(iol_hxtx_out_state_struc *out, int ind, const dml_f_struc *f)
{
    iol_hxtx_f_state_struc *st = &out->f_state;
    char name[IOL_HXTX_SYM_NAME_LEN] = "";
    GEN_RAISE(iol__hxtx_sym_name(out, f, name));
    int pol = F_POLARITY(f);
    if (pol == st->set_polarity && gen__str_cmp_nc(name, st->set_symbol) == 0)
        return E_OK;
    st->set_polarity = pol;
    std::snprintf(st->set_symbol, sizeof st->set_symbol, "%s", name);
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_SET", ind));
    GEN_RAISE(iol__hxtx_attr_text(out, "POL", pol ? "N" : "P"));
    GEN_RAISE(iol__hxtx_attr_text(out, "SYM", name));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* The CAD_SET a pad or a surface needs: polarity only. */
static int set_pad_state(iol_hxtx_out_state_struc *out, int ind, const dml_f_struc *f)
{
    int pol = F_POLARITY(f);
    if (pol == out->f_state.set_polarity)
        return E_OK;
    out->f_state.set_polarity = pol;
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_SET", ind));
    GEN_RAISE(iol__hxtx_attr_text(out, "POL", pol ? "N" : "P"));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

int iol__hxtx_write_line(iol_hxtx_out_state_struc *out, int ind, int, dml_f_struc *f)
{
    GEN_RAISE(set_line_state(out, ind, f));
    mat_point_struc ps = {F_LINE_XS(f), F_LINE_YS(f)}, pe = {F_LINE_XE(f), F_LINE_YE(f)};
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_L", ind));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &ps, "XS", "YS"));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &pe, "XE", "YE"));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

int iol__hxtx_write_arc(iol_hxtx_out_state_struc *out, int ind, int, dml_f_struc *f)
{
    GEN_RAISE(set_line_state(out, ind, f));
    mat_point_struc ps = {f->f.arc.xs, f->f.arc.ys}, pe = {f->f.arc.xe, f->f.arc.ye}, pc = {f->f.arc.xc, f->f.arc.yc};
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_A", ind));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &ps, "XS", "YS"));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &pe, "XE", "YE"));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &pc, "XC", "YC"));
    GEN_RAISE(iol__hxtx_attr(out, "CW", F_ARC_CW(f) ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* iol__hxtx_pad_sym
 *     The symbol a pad names in the document: a derived symbol is named by
 *     its base symbol, with the dependency's rotation and resize; other pads
 *     by their own symbol, rotation and resize 0. */
int iol__hxtx_pad_sym(iol_hxtx_out_state_struc *out, const dml_f_struc *f, char *name, double *rotation_p,
                      int *offset_p)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(f) && L_PTR(name) && L_PTR(rotation_p) && L_PTR(offset_p), IOL_HXTX_STATUS_ARG);
    int sym_type = F_SYM_TYPE(f), sym = f->sym, offset = 0;
    double rotation = 0;
    if (sym_type == DML_F_SYM_SPECIAL && IS_LYR(sym)) {
        int is_dep = 0, orig = -1, orig_type = -1;
        GEN_RAISE(dml__data_dependent_get(ENT_PARENT(sym), &is_dep, &orig, &orig_type, &offset, &rotation));
        if (is_dep) {
            if (orig_type == DML_F_SYM_SPECIAL) {
                /* a standard base is named by the base itself; another one
                 * by the job's symbol of its name */
                int base_sym = sym;
                GEN_RAISE(dml__fsym_base(sym, 0, nullptr, nullptr, nullptr, nullptr, &base_sym));
                if (base_sym != sym)
                    orig = base_sym;
            }
            sym_type = orig_type;
            sym = orig;
        } else {
            offset = 0;
            rotation = 0;
        }
    }
    GEN_RAISE(dml__fsym_get_name_ext(name, out->metric_text, 1, sym_type, sym));
    *rotation_p = rotation;
    *offset_p = offset;
    return E_OK;
}

/* iol__hxtx_pad_angle
 *     The ANGLE text of a pad, empty for an unturned pad: the quarter turns
 *     in degrees, or a derived symbol's rotation (turned further by the
 *     quarter turns when add_orient is set). */
int iol__hxtx_pad_angle(const dml_f_struc *f, double rotation, int add_orient, char *angle, int size)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(angle), IOL_HXTX_STATUS_ARG);
    angle[0] = '\0';
    int code = F_ORIENT(f);
    if (rotation != 0 && !add_orient) {
        std::snprintf(angle, (size_t)size, "%g", rotation);
        return E_OK;
    }
    if (code != 0)
        GEN_ASSERT(F_ORIENT(f) > 0 && F_ORIENT(f) <= 3, IOL_HXTX_STATUS_ARG);
    if (rotation != 0) {
        double a = std::fmod(rotation + code * 90.0, 360.0);
        if (a < 0)
            a += 360.0;
        if (a != 0)
            std::snprintf(angle, (size_t)size, "%g", a);
    } else if (code != 0) {
        std::snprintf(angle, (size_t)size, "%d", code * 90);
    }
    return E_OK;
}

/* The PIN text of a pad linked to a toeprint; empty when none. */
static int pad_pin(iol_hxtx_out_state_struc *out, int lyr, const dml_f_struc *f, char *pin, int size)
{
    pin[0] = '\0';
    if (!out->with_nets || out->edaid == NULL_DID || !out->eda)
        return E_OK;
    int net = -1, subnet = -1, comp = -1, side = -1;
    GEN_RAISE(dml__eda_get_feat_comp(out->edaid, lyr, F_IND(f), &net, &subnet, &comp, &side));
    if (net < 0 || subnet < 0)
        return E_OK;
    dml_eda_struc *eda = out->eda;
    GEN_ASSERT(net < eda->num_nets, DML_EDA_STATUS_ARG);
    dml_eda_net_struc *n = &eda->nets[net];
    GEN_ASSERT(subnet < n->num_subnets, DML_EDA_STATUS_ARG);
    if (n->subnets[subnet].type != EDA_SUBNET_TOEP)
        return E_OK;
    const char *comp_name = nullptr, *pin_name = nullptr;
    int pin_num = 0, active = 1;
    GEN_RAISE(iol__hxtx_toeprint(out->edaid, eda, &n->subnets[subnet], &comp_name, &pin_name, &pin_num, &active));
    if (out->active_only && !active)
        return E_OK;
    std::snprintf(pin, (size_t)size, "%s%c%d", comp_name, ':', pin_num + 1);
    return E_OK;
}

int iol__hxtx_write_pad(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f)
{
    GEN_RAISE(set_pad_state(out, ind, f));
    char name[LEN_PATH + 1] = "", angle[64] = "", pin[2 * LEN_PATH + 16] = "";
    double rotation = 0;
    int offset = 0;
    GEN_RAISE(iol__hxtx_pad_sym(out, f, name, &rotation, &offset));
    GEN_RAISE(iol__hxtx_pad_angle(f, rotation, 1, angle, (int)sizeof angle));
    GEN_RAISE(pad_pin(out, lyr, f, pin, (int)sizeof pin));
    mat_point_struc p = {f->f.pad.x, f->f.pad.y};
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_P", ind));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &p, "X", "Y"));
    GEN_RAISE(iol__hxtx_attr_text(out, "SYM", name));
    if (angle[0])
        GEN_RAISE(iol__hxtx_attr(out, "ANGLE", angle, 0));
    if (offset != 0)
        GEN_RAISE(iol__hxtx_attr_dist(out, "RESIZE", offset));
    if (F_MIRROR(f))
        GEN_RAISE(iol__hxtx_attr(out, "MIRROR", "YES", 0));
    if (pin[0])
        GEN_RAISE(iol__hxtx_attr_text(out, "PIN", pin));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* The islands and holes of a contour, each as one POLYGON. */
static int write_surface_polys(iol_hxtx_out_state_struc *out, int ind, mat_cont_struc *cont,
                               const mat_cont_poly_ref *list, int num)
{
    for (int i = 0; i < num; i++) {
        mat_poly_struc *poly = nullptr;
        GEN_RAISE(mat__cont_poly_get(cont, list[i].rec_ind, &poly));
        const char *tag = list[i].is_island ? "ISLAND" : "HOLE";
        GEN_RAISE(iol__hxtx_elem_open(out, tag, ind + 2));
        GEN_RAISE(iol__hxtx_write_poly(out, 1, ind + 4, poly));
        GEN_RAISE(iol__hxtx_elem_close(out, tag, ind + 2));
    }
    return E_OK;
}

int iol__hxtx_write_surface(iol_hxtx_out_state_struc *out, int ind, int, dml_f_struc *f)
{
    mat_cont_struc *cont = F_SURFACE_CONT(f);
    if (!cont)
        return E_OK;
    mat_limits_struc lim = {0, 0, 0, 0};
    GEN_RAISE(mat__cont_limits(cont, &lim));
    if (!(lim.x_min < lim.x_max) || !(lim.y_min < lim.y_max))
        return E_OK;
    GEN_RAISE(set_pad_state(out, ind, f));
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_S", ind));
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    int st = write_surface_polys(out, ind, cont, list, num);
    if (list)
        GEN_FREE(list);
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_S", ind));
    return E_OK;
}

/* Each feature of an array through the dispatch; the array is freed. */
static int write_array(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *arr, int num)
{
    int st = E_OK;
    for (int i = 0; i < num && st == E_OK; i++)
        st = iol__hxtx_write_feature(out, ind, lyr, &arr[i]);
    if (arr)
        dml__f_arr_free(arr, num);
    if (arr)
        GEN_FREE(arr);
    GEN_RAISE(st);
    return E_OK;
}

int iol__hxtx_write_text(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f)
{
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(f, 0, &arr, &num));
    GEN_RAISE(write_array(out, ind, lyr, arr, num));
    return E_OK;
}

/* iol__hxtx_write_feature
 *     Writes feature f of layer lyr (a copy the writer may change) with the
 *     CAD_SET it needs at indentation ind. Returns 0, 647001 for a type it
 *     does not know, or the failing status. */
int iol__hxtx_write_feature(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(f), IOL_HXTX_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
            dml_f_struc *arr = nullptr;
            int num = 0;
            GEN_RAISE(dml__f_special_line_to_f(f, &arr, &num));
            GEN_RAISE(write_array(out, ind, lyr, arr, num));
            return E_OK;
        }
        GEN_RAISE(iol__hxtx_write_line(out, ind, lyr, f));
        return E_OK;
    case DML_F_TYPE_PAD:
        GEN_RAISE(iol__hxtx_write_pad(out, ind, lyr, f));
        return E_OK;
    case DML_F_TYPE_SURFACE:
        GEN_RAISE(iol__hxtx_write_surface(out, ind, lyr, f));
        return E_OK;
    case DML_F_TYPE_ARC:
        if (F_SYM_TYPE(f) != DML_F_SYM_ROUND) {
            mat_limits_struc lim = {0, 0, 0, 0};
            GEN_RAISE(dml__fsym_limits(F_SYM_TYPE(f), f->sym, &lim));
            F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
            f->sym = std::max(lim.x_max - lim.x_min, lim.y_max - lim.y_min);
        }
        GEN_RAISE(iol__hxtx_write_arc(out, ind, lyr, f));
        return E_OK;
    case DML_F_TYPE_TEXT:
        GEN_RAISE(iol__hxtx_write_text(out, ind, lyr, f));
        return E_OK;
    default:
        GEN_ASSERT(F_TYPE(f) != F_TYPE(f), IOL_HXTX_STATUS_ARG);
    }
    return E_OK;
}

/* One feature of a symbol's layer: a pad or line of another user symbol is
 * written as that symbol's features, so a definition never refers to
 * another user symbol. */
static int write_sym_feature(iol_hxtx_out_state_struc *out, int lyr, dml_f_struc *f)
{
    int type = F_TYPE(f);
    bool special = F_SYM_TYPE(f) == DML_F_SYM_SPECIAL && (type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE);
    if (special && IS_LYR(f->sym)) {
        char is_standard = 0;
        sym_struc struc;
        std::memset(&struc, 0, sizeof struc);
        GEN_RAISE(dml__fsymlib_lyr_struc(f->sym, &is_standard, &struc));
        if (!is_standard) {
            dml_f_struc *arr = nullptr;
            int num = 0;
            GEN_RAISE(dml__f_break(f, 0, &arr, &num));
            GEN_RAISE(write_array(out, 12, lyr, arr, num));
            return E_OK;
        }
    }
    GEN_RAISE(iol__hxtx_write_feature(out, 12, lyr, f));
    return E_OK;
}

/* iol__hxtx_write_symbol
 *     One CAD_SYMBOL at indentation 8 with its attributes and features. */
int iol__hxtx_write_symbol(iol_hxtx_out_state_struc *out, int symbol, const char *name)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(name), IOL_HXTX_STATUS_ARG);
    int lyr = NULL_DID;
    GEN_RAISE(dml__fsym_get_lyr(symbol, &lyr));
    GEN_RAISE(dml__f_lyr_read(lyr, 0));
    GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_SYMBOL", "NAME", name, 8, 0));
    GEN_RAISE(iol__hxtx_write_att_list(out, 1, symbol, 10));
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_SYM_F", 10));
    int cnum = 0;
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    while (dml__f_next(lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int st = write_sym_feature(out, lyr, &f);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(st);
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_SYM_F", 10));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_SYMBOL", 8));
    GEN_RAISE(iol__hxtx_drop_ent_files(out, symbol));
    return E_OK;
}

/* iol__hxtx_write_symbols
 *     CAD_SYMBOL_LIST at indentation 6; nothing for a job without symbols. */
int iol__hxtx_write_symbols(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    gen__log_print(2, " Writing symbols section\n");
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(out->job, DML_ENT_TYPE_SYM, NULL, false, false, &names, &num));
    int st = num > 0 ? iol__hxtx_elem_open(out, "CAD_SYMBOL_LIST", 6) : E_OK;
    for (int i = 0; i < num && st == E_OK; i++) {
        int32_t exists = 0;
        int symid = NULL_DID;
        st = dml__data_find(DML_ENT_TYPE_SYM, names[i], out->job, 0, &exists, &symid);
        if (st != E_OK || !exists || symid == NULL_DID)
            continue;
        out->f_state.set_polarity = 999;
        out->f_state.set_symbol[0] = '\0';
        out->f_state.sym_cache_sym = -1;
        st = iol__hxtx_write_symbol(out, symid, names[i]);
    }
    if (st == E_OK && num > 0)
        st = iol__hxtx_elem_close(out, "CAD_SYMBOL_LIST", 6);
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(st);
    return E_OK;
}
