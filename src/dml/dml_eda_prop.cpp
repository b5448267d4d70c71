/* dml_eda_prop.cpp
 *     Properties of the EDA, its components, packages, nets, toeprints and
 *     feature groups: the property names per owner kind, adding, finding
 *     and resetting; and their conversion into component and net
 *     attributes, into the component's part name and between description
 *     lines and text attributes. */
#include "dml.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

/* ---- Property names ---- */

/* dml__eda_pool_add
 *     Appends a text to the name pool; checksum_p (optional) receives the
 *     text's weighted checksum. */
int dml__eda_pool_add(dml_eda_struc *eda, const char *text, int *index_p, int *checksum_p)
{
    GEN_ASSERT(L_PTR(eda) && L_PTR(index_p), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_names_add(eda, text, index_p, nullptr));
    if (checksum_p) {
        *checksum_p = 0;
        if (L_PTR(text))
            GEN_RAISE(gen__str_checksum(text, checksum_p));
    }
    return E_OK;
}

/* dml__eda_find_prop_name
 *     The entry of prop_names of that kind and name (exactly or without
 *     regard to case), hash first; with create a missing name is appended
 *     with the lower-case sum the lookups compare. -1 when none. */
int dml__eda_find_prop_name(dml_eda_struc *eda, const char *name, int kind, int *prop_name_num_p, int create,
                            int exact)
{
    GEN_ASSERT(L_PTR(eda) && L_PTR(name) && L_PTR(prop_name_num_p), DML_EDA_STATUS_ARG);
    *prop_name_num_p = -1;
    int hash = gen__str_hash_nc(name);
    for (int i = 0; i < eda->num_prop_names; i++) {
        const dml_eda_prop_name_struc *pn = &eda->prop_names[i];
        if (pn->hash != hash || pn->kind != kind)
            continue;
        const char *pn_name = EDA_NAME(eda, pn->name_ix);
        GEN_ASSERT(L_PTR(pn_name), DML_EDA_STATUS_ARG);
        if (exact ? std::strcmp(pn_name, name) == 0 : strcasecmp(pn_name, name) == 0) {
            *prop_name_num_p = i;
            return E_OK;
        }
    }
    if (!create)
        return E_OK;
    GEN_RAISE(dml__eda_array_grow((void **)&eda->prop_names, &eda->num_prop_names, &eda->alloc_prop_names,
                                  (int)sizeof(dml_eda_prop_name_struc), 50));
    int name_ix = 0;
    GEN_RAISE(dml__eda_pool_add(eda, name, &name_ix, nullptr));
    dml_eda_prop_name_struc *pn = &eda->prop_names[eda->num_prop_names];
    pn->kind = kind;
    pn->name_ix = name_ix;
    pn->hash = hash;
    *prop_name_num_p = eda->num_prop_names++;
    return E_OK;
}

/* ---- Properties ---- */

static void dml_eda_prop_release(dml_eda_prop_struc *prop)
{
    if (prop->text_value)
        GEN_FREE(prop->text_value);
    if (prop->dvalues)
        GEN_FREE(prop->dvalues);
    prop->text_value = nullptr;
    prop->dvalues = nullptr;
}

/* dml__eda_add_prop
 *     Adds a property to a list; with replace the first entry of that name
 *     (deleted or not) is reused. prop_num_p (optional) receives its index. */
int dml__eda_add_prop(int edaid, dml_eda_props_struc *props, const char *prop_name, const char *text_value,
                      const double *dvalues, int num_dvalues, int replace, int *prop_num_p)
{
    GEN_ASSERT(L_PTR(props) && L_PTR(prop_name), DML_EDA_STATUS_ARG);
    GEN_ASSERT(num_dvalues >= 0 && (num_dvalues == 0 || L_PTR(dvalues)), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int prop_name_num = -1;
    GEN_RAISE(dml__eda_find_prop_name(eda, prop_name, props->kind, &prop_name_num, 1, 1));
    GEN_ASSERT(prop_name_num >= 0, DML_EDA_STATUS_ARG);
    int prop_num = -1;
    if (replace)
        for (int i = 0; i < props->num && prop_num < 0; i++)
            if (props->p[i].prop_name_num == prop_name_num)
                prop_num = i;
    if (prop_num >= 0) {
        dml_eda_prop_release(&props->p[prop_num]);
    } else {
        GEN_RAISE(dml__eda_array_grow((void **)&props->p, &props->num, &props->alloc, (int)sizeof(dml_eda_prop_struc),
                                      2));
        prop_num = props->num++;
    }
    dml_eda_prop_struc *prop = &props->p[prop_num];
    std::memset(prop, 0, sizeof(*prop));
    prop->prop_name_num = prop_name_num;
    if (text_value) {
        prop->text_value = GEN_STRDUP(text_value);
        GEN_ASSERT((prop->text_value) != NULL, 2);
    }
    prop->num_dvalues = prop->alloc_dvalues = num_dvalues;
    if (num_dvalues > 0) {
        prop->dvalues = (double *)GEN_MALLOC((size_t)num_dvalues * sizeof(double));
        if (!prop->dvalues)
            prop->num_dvalues = prop->alloc_dvalues = 0;
        GEN_ASSERT(prop->dvalues != NULL, DML_EDA_STATUS_ALLOC);
        std::memcpy(prop->dvalues, dvalues, (size_t)num_dvalues * sizeof(double));
    }
    GEN_RAISE(dml__data_mark_changed(edaid));
    if (prop_num_p)
        *prop_num_p = prop_num;
    return E_OK;
}

/* Marks the component layer of a component's side changed. */
static int dml_eda_comp_lyr_changed(int edaid, const dml_eda_comp_struc *comp)
{
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, comp->side, &lyrid));
    if (lyrid != NULL_DID)
        GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__eda_add_comp_prop
 *     dml__eda_add_prop on a component's list; its layer is marked changed. */
int dml__eda_add_comp_prop(int edaid, dml_eda_comp_struc *comp, const char *prop_name, const char *text_value,
                           const double *dvalues, int num_dvalues, int replace, int *prop_num_p)
{
    GEN_ASSERT(L_PTR(comp), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_add_prop(edaid, &comp->props, prop_name, text_value, dvalues, num_dvalues, replace,
                                prop_num_p));
    GEN_RAISE(dml_eda_comp_lyr_changed(edaid, comp));
    return E_OK;
}

/* dml__eda_reset_props
 *     With prop_name every entry of that name is marked deleted (nothing
 *     more when there was none); without, the list is freed. Then the
 *     component's layer (comp given) or the EDA is marked changed. */
int dml__eda_reset_props(int edaid, dml_eda_comp_struc *comp, dml_eda_props_struc *props, const char *prop_name)
{
    GEN_ASSERT(L_PTR(props), DML_EDA_STATUS_ARG);
    if (prop_name) {
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        int prop_name_num = -1;
        GEN_RAISE(dml__eda_find_prop_name(eda, prop_name, props->kind, &prop_name_num, 1, 0));
        int marked = 0;
        for (int i = 0; i < props->num; i++)
            if (props->p[i].prop_name_num == prop_name_num) {
                props->p[i].deleted = 1;
                marked++;
            }
        if (marked == 0)
            return E_OK;
    } else {
        GEN_RAISE(dml__eda_free_props(props));
        props->kind = 0;
    }
    if (comp)
        GEN_RAISE(dml_eda_comp_lyr_changed(edaid, comp));
    else
        GEN_RAISE(dml__data_mark_changed(edaid));
    return E_OK;
}

static int dml_eda_find_prop_do(int edaid, const dml_eda_props_struc *props, const char *name, int exact,
                                int *prop_num_p)
{
    GEN_ASSERT(L_PTR(props) && L_PTR(name), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(prop_num_p), DML_EDA_STATUS_ARG);
    *prop_num_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int hash = gen__str_hash_nc(name);
    for (int i = 0; i < props->num; i++) {
        const dml_eda_prop_struc *prop = &props->p[i];
        if (prop->deleted || !IS_BOUNDED(prop->prop_name_num, eda->num_prop_names))
            continue;
        const dml_eda_prop_name_struc *pn = &eda->prop_names[prop->prop_name_num];
        const char *pn_name = EDA_NAME(eda, pn->name_ix);
        if (pn->hash != hash || !pn_name)
            continue;
        if (exact ? std::strcmp(pn_name, name) == 0 : strcasecmp(pn_name, name) == 0) {
            *prop_num_p = i;
            break;
        }
    }
    return E_OK;
}

/* dml__eda_find_prop
 *     The first live entry of that name (without regard to case), -1. */
int dml__eda_find_prop(int edaid, const dml_eda_props_struc *props, const char *name, int *prop_num_p)
{
    GEN_RAISE(dml_eda_find_prop_do(edaid, props, name, 0, prop_num_p));
    return E_OK;
}

/* dml__eda_find_prop_exact
 *     The same, comparing the name exactly. */
int dml__eda_find_prop_exact(int edaid, const dml_eda_props_struc *props, const char *name, int *prop_num_p)
{
    GEN_RAISE(dml_eda_find_prop_do(edaid, props, name, 1, prop_num_p));
    return E_OK;
}

/* ---- Conversion: helpers ---- */

/* The component parameters: code 0 the part name, 1..10 the description
 * lines of the BOM part, 11..20 those of the chosen AVL entry. */
struct dml_eda_param_row {
    int code;
    const char *name;
};
static const dml_eda_param_row dml_eda_params[] = {
    {0, "part_name"},    {1, "desc1"},        {2, "desc2"},        {3, "desc3"},        {4, "desc4"},
    {5, "desc5"},        {6, "desc6"},        {7, "desc7"},        {8, "desc8"},        {9, "desc9"},
    {10, "desc10"},      {0, "part_name"},    {11, "part_desc1"},  {12, "part_desc2"},  {13, "part_desc3"},
    {14, "part_desc4"},  {15, "part_desc5"},  {16, "part_desc6"},  {17, "part_desc7"},  {18, "part_desc8"},
    {19, "part_desc9"},  {20, "part_desc10"},
};

/* dml__eda_comp_param_index
 *     The row of a parameter name (without regard to case), -1 when none. */
int dml__eda_comp_param_index(const char *name, int *index_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(index_p), DML_EDA_STATUS_ARG);
    *index_p = -1;
    for (int i = 0; i < (int)(sizeof(dml_eda_params) / sizeof(dml_eda_params[0])); i++)
        if (strcasecmp(dml_eda_params[i].name, name) == 0) {
            *index_p = i;
            break;
        }
    return E_OK;
}

/* dml__eda_strip_quotes
 *     Removes the blanks and double quotes around a text, in place; a text
 *     of one character or of nothing else stays as it is. */
int dml__eda_strip_quotes(char *txt)
{
    GEN_ASSERT(L_PTR (txt), DML_EDA_STATUS_ARG);
    size_t len = std::strlen(txt);
    if (len <= 1)
        return E_OK;
    auto strip = [](char c) { return c == '"' || std::isspace((unsigned char)c); };
    size_t b = 0, e = len;
    while (b < e && strip(txt[b]))
        b++;
    while (e > b && strip(txt[e - 1]))
        e--;
    if (b == e)
        return E_OK;
    std::memmove(txt, txt + b, e - b);
    txt[e - b] = '\0';
    return E_OK;
}

/* The component layer of a side under a force mode, read and checked. */
static int dml_eda_conv_lyr(int edaid, int side, int force_mode, int *lyrid_p)
{
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, lyrid_p));
    if (*lyrid_p == NULL_DID)
        return E_OK;
    int lyrid = *lyrid_p;
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    return E_OK;
}

/* The property name number a conversion looks for: the package property
 * of that name, else the component property; -1 when neither exists. */
static int dml_eda_conv_prop_name(dml_eda_struc *eda, const char *prop_name, int *num_p)
{
    GEN_RAISE(dml__eda_find_prop_name(eda, prop_name, EDA_PROPS_PKG, num_p, 0, 0));
    if (*num_p < 0)
        GEN_RAISE(dml__eda_find_prop_name(eda, prop_name, EDA_PROPS_COMP, num_p, 0, 0));
    return E_OK;
}

static const dml_eda_prop_struc *dml_eda_props_find_num(const dml_eda_props_struc *props, int prop_name_num)
{
    for (int i = 0; i < props->num; i++)
        if (!props->p[i].deleted && props->p[i].prop_name_num == prop_name_num)
            return &props->p[i];
    return nullptr;
}

/* A component's property of a name number: its package's list first. */
static const dml_eda_prop_struc *dml_eda_comp_prop(const dml_eda_struc *eda, const dml_eda_comp_struc *comp,
                                                  int prop_name_num)
{
    if (prop_name_num < 0)
        return nullptr;
    const dml_eda_prop_struc *prop = nullptr;
    if (IS_BOUNDED(comp->pkg_num, eda->num_pkgs))
        prop = dml_eda_props_find_num(&eda->pkgs[comp->pkg_num].props, prop_name_num);
    if (!prop)
        prop = dml_eda_props_find_num(&comp->props, prop_name_num);
    return prop;
}

/* Assigns one text value to feature nf of a layer. */
static int dml_eda_assign_txt(int lyrid, int atr_num, int nf, const char *text)
{
    dml_fatr_struc fatr;
    fatr.num_val = 1;
    fatr.val[0].atr_num = atr_num;
    fatr.val[0].u.tind = 0;
    GEN_RAISE(dml__fatr_check_txt(lyrid, text, &fatr.val[0].u.tind));
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, nf, 0, nullptr));
    return E_OK;
}

static const char dml_eda_no_atr_fmt[] = GEN_NLS_KEY("Attribute %s does not exist");
static const char dml_eda_no_net_atr_fmt[] = GEN_NLS_KEY("Net Attribute %s does not exist");

/* The attribute of a name and class (mask); an unknown one reports the
 * message missing_fmt with the name and returns missing_status. */
static int dml_eda_conv_atr(int id, const char *missing_fmt, const char *atr_name, int mask, int missing_status,
                            int *atr_num_p, dml_atr_elem **elem_p)
{
    GEN_RAISE(dml__atr_find(id, atr_name, mask, atr_num_p));
    if (*atr_num_p < 0) {
        gen__log_report("ERROR", gen__nls_nlst(missing_fmt), atr_name);
        return missing_status;
    }
    GEN_RAISE(dml__atr_get_elem(id, *atr_num_p, elem_p));
    return E_OK;
}

/* ---- Variant conversion ---- */

/* The value of a variant in a text of items "value:variant" and
 * "variant" (one more variant of the value before it); found_p 0 when no
 * item names the variant. */
static int dml_eda_variant_value(const char *text, const char *variant, std::string *value, int *found_p)
{
    *found_p = 0;
    std::string prop_text = text;
    int nv = 0;
    std::string cur;
    size_t pos = 0;
    while (pos <= prop_text.size()) {
        size_t end = prop_text.find(',', pos);
        if (end == std::string::npos)
            end = prop_text.size();
        std::string item = prop_text.substr(pos, end - pos);
        size_t colon = item.find(':');
        std::string var;
        if (colon != std::string::npos) {
            cur = item.substr(0, colon);
            var = item.substr(colon + 1);
            nv++;
        } else {
            GEN_ASSERT(nv > 0, DML_EDA_STATUS_ARG);
            var = item;
        }
        if (strcasecmp(var.c_str(), variant) == 0) {
            *value = cur;
            *found_p = 1;
            return E_OK;
        }
        pos = end + 1;
    }
    return E_OK;
}

/* dml__eda_props_to_atrs_mode
 *     Gives each component whose property holds a value for the variant
 *     that value as its text attribute atr_name. */
int dml__eda_props_to_atrs_mode(int edaid, int side, int force_mode, const char *variant, const char *prop_name,
                                const char *atr_name)
{
    if (STREMPTY(variant) || STREMPTY(prop_name) || STREMPTY(atr_name))
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(dml_eda_conv_lyr(edaid, side, force_mode, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    int atr_num = -1;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml_eda_conv_atr(lyrid, dml_eda_no_atr_fmt, atr_name, DML_ATR_MASK_COMPONENT, DML_EDA_STATUS_ARG, &atr_num,
                               &elem));
    GEN_ASSERT(elem->type == DML_ATR_TYPE_TXT, DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int prop_name_num = -1;
    GEN_RAISE(dml_eda_conv_prop_name(eda, prop_name, &prop_name_num));
    for (int nc = 0; nc < dml_table[lyrid].ptr.lyr->num_comps; nc++) {
        const dml_eda_comp_struc *comp = &dml_table[lyrid].ptr.lyr->comps[nc];
        const dml_eda_prop_struc *prop = dml_eda_comp_prop(eda, comp, prop_name_num);
        if (!prop)
            continue;
        GEN_ASSERT(prop->text_value != NULL, DML_EDA_STATUS_ARG);
        std::string value;
        int found = 0;
        GEN_RAISE(dml_eda_variant_value(prop->text_value, variant, &value, &found));
        if (!found)
            continue;
        std::vector<char> buf(value.begin(), value.end());
        buf.push_back('\0');
        GEN_RAISE(dml__eda_strip_quotes(buf.data()));
        GEN_RAISE(dml_eda_assign_txt(lyrid, atr_num, comp->nf, buf.data()));
    }
    return E_OK;
}

int dml__eda_props_to_atrs(int edaid, int side, const char *variant, const char *prop_name, const char *atr_name)
{
    GEN_RAISE(dml__eda_props_to_atrs_mode(edaid, side, 0, variant, prop_name, atr_name));
    return E_OK;
}

/* ---- Property into attribute ---- */

/* The value a conversion takes from a property: the n-th numeric value
 * (value_index n >= 1) or the text; skip_p set when the property has no
 * n-th value. */
struct dml_eda_conv_value {
    bool numeric;
    double num;
    std::string text;
};

static void dml_eda_take_value(const dml_eda_prop_struc *prop, int value_index, dml_eda_conv_value *v, bool *skip_p)
{
    *skip_p = false;
    v->numeric = value_index >= 1;
    v->num = 0;
    v->text.clear();
    if (v->numeric) {
        if (prop->num_dvalues < value_index || !prop->dvalues) {
            *skip_p = true;
            return;
        }
        v->num = prop->dvalues[value_index - 1];
    } else if (prop->text_value) {
        v->text = prop->text_value;
    }
}

/* A number written as "%f" writes it, in the C locale. */
static std::string dml_eda_fixed6(double value)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, value, std::chars_format::fixed, 6);
    *r.ptr = '\0';
    return buf;
}

/* The inch factor of a units code: 0 none, 1 mm, 2 mils, 3 microns. */
static double dml_eda_units_factor(int units)
{
    const double inch_per_mm = 0.03937007874015748;
    switch (units) {
    case 1:
        return inch_per_mm;
    case 2:
        return 0.001;
    case 3:
        return 0.001 * inch_per_mm;
    default:
        return 1.0;
    }
}

/* Turns a taken value into the attribute value of an attribute definition;
 * ok_p false when the value cannot be converted (reported), remove_p true
 * for a false boolean (a boolean holds by being present). On the layer
 * lyrid text values are entered into its text table. */
static int dml_eda_conv_to_val(int lyrid, const dml_atr_elem *elem, int atr_num, bool comp_type, bool rewrite_opts,
                               int units, const dml_eda_conv_value &v, dml_fatr_val *val, bool *ok_p, bool *remove_p)
{
    *ok_p = true;
    *remove_p = false;
    val->atr_num = atr_num;
    val->u.i = 0;
    switch (elem->type) {
    case DML_ATR_TYPE_TXT: {
        std::string text = v.numeric ? dml_eda_fixed6(v.num) : v.text;
        GEN_RAISE(dml__fatr_check_txt(lyrid, text.c_str(), &val->u.tind));
        break;
    }
    case DML_ATR_TYPE_OPT: {
        std::string text = v.numeric ? dml_eda_fixed6(v.num) : v.text;
        if (comp_type && rewrite_opts)
            for (char &c : text)
                if (c == '_')
                    c = '-';
        int opt = -1;
        int status = dml__atr_opt_index(lyrid, atr_num, text.c_str(), &opt);
        if (status != E_OK || opt < 0) {
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Property %s cannot be converted")), text.c_str());
            *ok_p = false;
            return E_OK;
        }
        val->u.o = opt;
        break;
    }
    case DML_ATR_TYPE_INT:
        if (v.numeric)
            val->u.i = (int32_t)std::lround(v.num);
        else
            val->u.i = (int32_t)std::strtol(v.text.c_str(), nullptr, 10);
        break;
    case DML_ATR_TYPE_FLT: {
        double num = v.num;
        if (!v.numeric && gen__str_scan_double(v.text.c_str(), &num, nullptr) != E_OK)
            num = 0;
        val->u.f = (float)(num * dml_eda_units_factor(units));
        break;
    }
    case DML_ATR_TYPE_BOL: {
        std::string text = v.text;
        if (v.numeric)
            text = v.num == 1.0 ? "1" : v.num == 0.0 ? "0" : dml_eda_fixed6(v.num);
        if (strcasecmp(text.c_str(), "yes") == 0 || text == "1") {
            val->u.b = 1;
        } else if (strcasecmp(text.c_str(), "no") == 0 || text == "0") {
            *remove_p = true;
        } else {
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Property %s cannot be converted")), text.c_str());
            *ok_p = false;
        }
        break;
    }
    default:
        GEN_ASSERT(elem->type & 0, DML_EDA_STATUS_ARG);
    }
    return E_OK;
}

/* Assigns a converted one-value set to feature nf, or removes a false
 * boolean; nothing for a value that could not be converted. */
static int dml_eda_conv_assign(int lyrid, int nf, dml_fatr_struc *fatr, bool ok, bool remove)
{
    if (!ok)
        return E_OK;
    if (!remove) {
        GEN_RAISE(dml__fatr_set_f(lyrid, fatr, nf, 0, nullptr));
        return E_OK;
    }
    dml_fatr_struc has;
    GEN_RAISE(dml__fatr_get_f(lyrid, fatr->val[0].atr_num, nf, &has));
    if (has.num_val > 0)
        GEN_RAISE(dml__fatr_delete_f(lyrid, fatr->val[0].atr_num, nf, nullptr));
    return E_OK;
}

/* dml__eda_comp_props_to_atrs_mode
 *     Gives every component (selected only, when asked) the value of its
 *     property as attribute atr_name; without override a component that has
 *     the attribute keeps it. */
int dml__eda_comp_props_to_atrs_mode(int edaid, int side, int force_mode, const char *atr_name,
                                     const char *prop_name, int value_index, int units, int override,
                                     int selected_only)
{
    GEN_ASSERT(L_PTR(atr_name) && L_PTR(prop_name), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(dml_eda_conv_lyr(edaid, side, force_mode, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int prop_name_num = -1;
    GEN_RAISE(dml_eda_conv_prop_name(eda, prop_name, &prop_name_num));
    int atr_num = -1;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml_eda_conv_atr(lyrid, dml_eda_no_atr_fmt, atr_name, DML_ATR_MASK_COMPONENT, DML_EDA_STATUS_NO_ATR,
                               &atr_num, &elem));
    bool comp_type = std::strcmp(atr_name, ".comp_type") == 0 || std::strcmp(atr_name, "_comp_type") == 0;
    for (int nc = 0; nc < dml_table[lyrid].ptr.lyr->num_comps; nc++) {
        const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        const dml_eda_comp_struc *comp = &lyr->comps[nc];
        if (!IS_BOUNDED(comp->nf, lyr->num_f))
            continue;
        if (selected_only && !F_SELECT(DML_LYR_F(lyr) + comp->nf))
            continue;
        if (!override) {
            dml_fatr_struc has;
            GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, comp->nf, &has));
            if (has.num_val > 0)
                continue;
        }
        const dml_eda_prop_struc *prop = dml_eda_comp_prop(eda, comp, prop_name_num);
        if (!prop)
            continue;
        dml_eda_conv_value v;
        bool skip = false;
        dml_eda_take_value(prop, value_index, &v, &skip);
        if (skip)
            continue;
        dml_fatr_struc fatr;
        fatr.num_val = 1;
        bool ok = true, remove = false;
        GEN_RAISE(dml_eda_conv_to_val(lyrid, elem, atr_num, comp_type, true, units, v, &fatr.val[0], &ok, &remove));
        GEN_RAISE(dml_eda_conv_assign(lyrid, comp->nf, &fatr, ok, remove));
    }
    return E_OK;
}

int dml__eda_comp_props_to_atrs(int edaid, int side, const char *atr_name, const char *prop_name, int value_index,
                                int units, int override, int selected_only)
{
    GEN_RAISE(dml__eda_comp_props_to_atrs_mode(edaid, side, 0, atr_name, prop_name, value_index, units, override,
                                               selected_only));
    return E_OK;
}

/* dml__eda_net_props_to_atrs
 *     The same for the nets, through their features on the net-attribute
 *     layer; nothing without that layer or a net property of the name. */
int dml__eda_net_props_to_atrs(int edaid, const char *atr_name, const char *prop_name, int value_index, int units,
                               int override)
{
    GEN_ASSERT(L_PTR(atr_name) && L_PTR(prop_name), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!IS_LYR(eda->net_attr_lyrid))
        return E_OK;
    int prop_name_num = -1;
    GEN_RAISE(dml__eda_find_prop_name(eda, prop_name, EDA_PROPS_NET, &prop_name_num, 0, 0));
    if (prop_name_num < 0)
        return E_OK;
    int net_lyrid = eda->net_attr_lyrid;
    GEN_RAISE(dml__f_lyr_read(net_lyrid, 0));
    int atr_num = -1;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml_eda_conv_atr(net_lyrid, dml_eda_no_net_atr_fmt, atr_name, DML_ATR_MASK_NET, DML_EDA_STATUS_NO_ATR,
                               &atr_num, &elem));
    for (int net_num = 0; net_num < eda->num_nets; net_num++) {
        const dml_eda_prop_struc *prop = dml_eda_props_find_num(&eda->nets[net_num].props, prop_name_num);
        if (!prop)
            continue;
        int lyrid = NULL_DID, nf = -1;
        GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
        if (!IS_LYR(lyrid) || nf < 0)
            continue;
        if (!override) {
            dml_fatr_struc has;
            GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, nf, &has));
            if (has.num_val > 0)
                continue;
        }
        dml_eda_conv_value v;
        bool skip = false;
        dml_eda_take_value(prop, value_index, &v, &skip);
        if (skip)
            continue;
        dml_fatr_struc fatr;
        fatr.num_val = 1;
        bool ok = true, remove = false;
        GEN_RAISE(dml_eda_conv_to_val(lyrid, elem, atr_num, false, false, units, v, &fatr.val[0], &ok, &remove));
        GEN_RAISE(dml_eda_conv_assign(lyrid, nf, &fatr, ok, remove));
    }
    return E_OK;
}

/* ---- Property into the part name ---- */

/* dml__eda_comp_props_to_param_mode
 *     Gives every component (selected only, when asked) whose property has
 *     a text that text as its part name; without override only components
 *     whose part name is empty or "???". */
int dml__eda_comp_props_to_param_mode(int edaid, int side, int force_mode, const char *param_name,
                                      const char *prop_name, int value_index, int units, int override,
                                      int selected_only)
{
    (void)units;
    GEN_ASSERT(L_PTR(param_name) && L_PTR(prop_name), DML_EDA_STATUS_ARG);
    int param_i = -1;
    GEN_RAISE(dml__eda_comp_param_index(param_name, &param_i));
    if (!GEN_CHECK(param_i >= 0)) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Component parameter '%s' does not exist")), param_name);
        return DML_EDA_STATUS_PARAM;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(dml_eda_conv_lyr(edaid, side, force_mode, &lyrid));
    if (lyrid == NULL_DID || value_index >= 1)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int prop_name_num = -1;
    GEN_RAISE(dml_eda_conv_prop_name(eda, prop_name, &prop_name_num));
    int changed = 0;
    for (int nc = 0; nc < dml_table[lyrid].ptr.lyr->num_comps; nc++) {
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        dml_eda_comp_struc *comp = &lyr->comps[nc];
        if (selected_only && (!IS_BOUNDED(comp->nf, lyr->num_f) || !F_SELECT(DML_LYR_F(lyr) + comp->nf)))
            continue;
        const dml_eda_prop_struc *prop = dml_eda_comp_prop(eda, comp, prop_name_num);
        if (!prop)
            continue;
        if (dml_eda_params[param_i].code != 0) {
            GEN_CHECK(FALSE);
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Component parameter '%s' does not supported")),
                            param_name);
            return DML_EDA_STATUS_PARAM;
        }
        if (!override) {
            const char *part = nullptr;
            GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, nc, comp, force_mode, &part));
            if (!STREMPTY(part) && strcasecmp(part, "???") != 0)
                continue;
        }
        std::string text = prop->text_value ? prop->text_value : "";
        int name_ix = 0;
        GEN_RAISE(dml__eda_add_name(edaid, text.c_str(), &name_ix, nullptr));
        dml_table[lyrid].ptr.lyr->comps[nc].part_name_ix = name_ix;
        changed = 1;
    }
    if (changed)
        GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

int dml__eda_comp_props_to_param(int edaid, int side, const char *param_name, const char *prop_name,
                                 int value_index, int units, int override, int selected_only)
{
    GEN_RAISE(dml__eda_comp_props_to_param_mode(edaid, side, 0, param_name, prop_name, value_index, units, override,
                                                selected_only));
    return E_OK;
}

/* ---- Description lines and text attributes ---- */

/* The component layer (NULL_DID: nothing to do), the text attribute and
 * the parameter row of a conversion between them; codes outside lo..hi are
 * not supported. line_p receives the line number in the parameter's name. */
static int dml_eda_param_atr(int edaid, int side, const char *param_name, const char *attr_name, int lo, int hi,
                             int *lyrid_p, int *atr_num_p, int *code_p, int *line_p)
{
    GEN_ASSERT(L_PTR(param_name) && L_PTR(attr_name), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_conv_lyr(edaid, side, 0, lyrid_p));
    if (*lyrid_p == NULL_DID)
        return E_OK;
    int lyrid = *lyrid_p;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml_eda_conv_atr(lyrid, dml_eda_no_atr_fmt, attr_name, DML_ATR_MASK_COMPONENT, DML_EDA_STATUS_ARG, atr_num_p,
                               &elem));
    GEN_ASSERT(elem->type == DML_ATR_TYPE_TXT, DML_EDA_STATUS_ARG);
    int param_i = -1;
    GEN_RAISE(dml__eda_comp_param_index(param_name, &param_i));
    if (!GEN_CHECK(param_i >= 0)) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Component parameter '%s' does not exist")), param_name);
        return DML_EDA_STATUS_PARAM;
    }
    int code = dml_eda_params[param_i].code;
    if (code < lo || code > hi) {
        GEN_CHECK(FALSE);
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Component parameter '%s' does not supported")),
                        param_name);
        return DML_EDA_STATUS_PARAM;
    }
    *code_p = code;
    *line_p = std::atoi(dml_eda_params[param_i].name + (code <= 10 ? 4 : 9));
    return E_OK;
}

/* Whether a component has a BOM part and passes the selection. */
static int dml_eda_param_comp(int lyrid, int nc, int selected_only, bool *take_p)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const dml_eda_comp_struc *comp = &lyr->comps[nc];
    *take_p = comp->ext.num_cp > 0 && IS_BOUNDED(comp->nf, lyr->num_f) &&
              (!selected_only || F_SELECT(DML_LYR_F(lyr) + comp->nf));
    return E_OK;
}

/* dml__eda_comp_atr_to_param
 *     Writes each component's text attribute (empty when it has none) into
 *     description line "desc1".."desc10" of its BOM part. */
int dml__eda_comp_atr_to_param(int edaid, int side, const char *param_name, const char *attr_name, int selected_only)
{
    int lyrid = NULL_DID, atr_num = -1, code = 0, line = 0;
    GEN_RAISE(dml_eda_param_atr(edaid, side, param_name, attr_name, 1, 10, &lyrid, &atr_num, &code, &line));
    if (lyrid == NULL_DID)
        return E_OK;
    for (int nc = 0; nc < dml_table[lyrid].ptr.lyr->num_comps; nc++) {
        bool take = false;
        GEN_RAISE(dml_eda_param_comp(lyrid, nc, selected_only, &take));
        if (!take)
            continue;
        dml_fatr_struc fatr;
        GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, dml_table[lyrid].ptr.lyr->comps[nc].nf, &fatr));
        const char *text = "";
        if (fatr.num_val > 0)
            GEN_RAISE(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &text));
        std::string copy = text ? text : "";
        GEN_RAISE(dml__eda_set_comp_bom(edaid, side, nc, nullptr, nullptr, copy.c_str(), line - 1, nullptr));
    }
    return E_OK;
}

/* dml__eda_comp_param_to_atr
 *     Writes description line "desc1".."desc10" of each component's BOM part
 *     ("part_desc1".."part_desc10": of its chosen AVL entry) into its text
 *     attribute; an empty line removes the attribute. */
int dml__eda_comp_param_to_atr(int edaid, int side, const char *param_name, const char *attr_name, int selected_only)
{
    int lyrid = NULL_DID, atr_num = -1, code = 0, line = 0;
    GEN_RAISE(dml_eda_param_atr(edaid, side, param_name, attr_name, 1, 20, &lyrid, &atr_num, &code, &line));
    if (lyrid == NULL_DID)
        return E_OK;
    for (int nc = 0; nc < dml_table[lyrid].ptr.lyr->num_comps; nc++) {
        bool take = false;
        GEN_RAISE(dml_eda_param_comp(lyrid, nc, selected_only, &take));
        if (!take)
            continue;
        std::vector<const char *> desc;
        int num = 0;
        if (code <= 10) {
            GEN_RAISE(dml__eda_get_comp_desc(edaid, side, nc, nullptr, &num));
            desc.assign((size_t)num + 1, nullptr);
            num = (int)desc.size();
            GEN_RAISE(dml__eda_get_comp_desc(edaid, side, nc, desc.data(), &num));
        } else {
            const char *mpn = nullptr, *vendor = nullptr;
            int exists = 0;
            GEN_RAISE(dml__eda_get_comp_bom(edaid, side, nc, nullptr, nullptr, nullptr, &mpn, &vendor, nullptr,
                                            nullptr, &exists));
            GEN_RAISE(dml__eda_get_comp_avl_desc(edaid, side, nc, vendor, mpn, nullptr, &num));
            desc.assign((size_t)num + 1, nullptr);
            num = (int)desc.size();
            GEN_RAISE(dml__eda_get_comp_avl_desc(edaid, side, nc, vendor, mpn, desc.data(), &num));
        }
        if (line > num)
            continue;
        const char *text = line >= 1 ? desc[(size_t)line - 1] : nullptr;
        std::string copy = text ? text : "";
        int nf = dml_table[lyrid].ptr.lyr->comps[nc].nf;
        dml_fatr_struc has;
        GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, nf, &has));
        if (has.num_val > 0) {
            if (copy.empty())
                GEN_RAISE(dml__fatr_delete_f(lyrid, atr_num, nf, nullptr));
            else
                GEN_RAISE(dml_eda_assign_txt(lyrid, atr_num, nf, copy.c_str()));
        } else if (!copy.empty()) {
            dml_fatr_struc fatr;
            fatr.num_val = 1;
            fatr.val[0].atr_num = atr_num;
            GEN_RAISE(dml__fatr_check_txt(lyrid, copy.c_str(), &fatr.val[0].u.tind));
            GEN_RAISE(dml__eda_set_comp_atr(edaid, side, nc, 0, &fatr));
        }
    }
    return E_OK;
}
