/* dml_lst_filter.cpp
 *     Layer filters of the job matrix: parsing "key=value&..." texts into a
 *     filter record, printing a record back, testing a layer entity (with
 *     its drill type and HDI type) or a layer row against it; the names of
 *     the selected layer rows and the texts of a row's type, side and
 *     context. */
#include "dml.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const char *const *const side_names = dml_lst_side_names;
const char *const *const context_names = dml_lst_context_names;
const char *const *const pol_names = dml_lst_polarity_names;
const char *const drill_names[3] = {"through", "blind", "buried"};
const char *const hdi_names[2] = {"buildup", "core"};

enum filter_key { KEY_TYPE, KEY_SIDE, KEY_CONTEXT, KEY_POL, KEY_NAME, KEY_WNAME, KEY_RNAME, KEY_SUB_TYPE,
                  KEY_DRILL_TYPE, KEY_HDI_TYPE, KEY_NUM };

const char *const key_names[KEY_NUM] = {"type", "side",     "context",    "pol",     "name",
                                        "wname", "rname",   "sub_type",   "drill_type", "hdi_type"};

/* The names of a list key; null for the others. */
const char *const *list_names(int key, int *num_p)
{
    switch (key) {
    case KEY_TYPE:
        *num_p = 11;
        return dml_lst_lyr_type_names;
    case KEY_SIDE:
        *num_p = 4;
        return side_names;
    case KEY_CONTEXT:
        *num_p = 2;
        return context_names;
    case KEY_POL:
        *num_p = 2;
        return pol_names;
    case KEY_DRILL_TYPE:
        *num_p = 3;
        return drill_names;
    case KEY_HDI_TYPE:
        *num_p = 2;
        return hdi_names;
    default:
        *num_p = 0;
        return nullptr;
    }
}

int32_t *list_field(dml_lst_filter_struc *f, int key)
{
    switch (key) {
    case KEY_TYPE:
        return &f->type;
    case KEY_SIDE:
        return &f->side;
    case KEY_CONTEXT:
        return &f->context;
    case KEY_POL:
        return &f->pol;
    case KEY_DRILL_TYPE:
        return &f->drill_type;
    default:
        return &f->hdi_type;
    }
}

/* Aliases standing for several names in any list value. */
struct alias_struc {
    const char *alias;
    const char *names[3];
    int num;
};
const alias_struc aliases[2] = {{"outer", {"top", "bottom", nullptr}, 2},
                                {"copper", {"signal", "power_ground", "mixed"}, 3}};

std::string trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r' || s[b] == '\f' || s[b] == '\v'))
        b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r' ||
                     s[e - 1] == '\f' || s[e - 1] == '\v'))
        e--;
    return s.substr(b, e - b);
}

/* Drops what a filter's name test owns. */
void free_name_test(dml_lst_filter_struc *f)
{
    if (f->names) {
        gen__str_list_free(f->names, f->num_names);
        f->names = nullptr;
    }
    f->num_names = 0;
    if (f->re) {
        GEN_FREE(f->re);
        f->re = nullptr;
    }
}

/* Copies a value into a 64-character field, cutting a longer one (the
 * caller's check reports it). */
void copy_value(char *field, const std::string &value)
{
    std::strncpy(field, value.c_str(), LEN_NAME);
    field[LEN_NAME] = '\0';
}

/* One "key=value" part into the record. */
int parse_part(const std::string &part, dml_lst_filter_struc *filter_p)
{
    const size_t eq = part.find('=');
    const std::string key = trimmed(eq == std::string::npos ? part : part.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : trimmed(part.substr(eq + 1));
    int k = 0;
    while (k < KEY_NUM && strcasecmp(key.c_str(), key_names[k]) != 0)
        k++;
    if (k == KEY_NUM)
        return DML_LST_STATUS_FILTER;
    const char *pval = value.c_str();
    switch (k) {
    case KEY_NAME:
    case KEY_WNAME:
    case KEY_RNAME: {
        free_name_test(filter_p);
        if (k == KEY_WNAME && value.find(';') != std::string::npos) {
            std::vector<std::string> pieces;
            size_t from = 0;
            for (;;) {
                const size_t semi = value.find(';', from);
                pieces.push_back(value.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
                if (semi == std::string::npos)
                    break;
                from = semi + 1;
            }
            char **names = (char **)GEN_MALLOC(pieces.size() * sizeof(char *));
            GEN_ASSERT(names != NULL, DML_LST_STATUS_ARG);
            for (size_t i = 0; i < pieces.size(); i++) {
                char *p = GEN_STRDUP(pieces[i].c_str());
                if (p == NULL) {
                    gen__str_list_free(names, (int)i);
                    GEN_ASSERT(p != NULL, DML_LST_STATUS_ARG);
                }
                names[i] = p;
            }
            filter_p->names = names;
            filter_p->num_names = (int32_t)pieces.size();
            filter_p->name[0] = '\0';
            filter_p->name_def = DML_LST_FILTER_WNAMES;
            return E_OK;
        }
        (void)GEN_CHECK(STRLEN(pval) <= (sizeof(filter_p->name) - 1));
        copy_value(filter_p->name, value);
        if (k == KEY_RNAME) {
            filter_p->name_def = DML_LST_FILTER_NAME_NONE;
            GEN_RAISE(gen__regexp_comp(pval, &filter_p->re));
        }
        filter_p->name_def = k == KEY_NAME ? DML_LST_FILTER_NAME : k == KEY_WNAME ? DML_LST_FILTER_WNAME
                                                                                  : DML_LST_FILTER_RNAME;
        return E_OK;
    }
    case KEY_SUB_TYPE:
        (void)GEN_CHECK(STRLEN(pval) <= (sizeof(filter_p->sub_type) - 1));
        copy_value(filter_p->sub_type, value);
        filter_p->sub_type_def = true;
        return E_OK;
    default: {
        int num = 0;
        const char *const *names = list_names(k, &num);
        int32_t mask = 0;
        GEN_RAISE(dml__lst_filter_mask(pval, names, num, &mask));
        *list_field(filter_p, k) = mask;
        return E_OK;
    }
    }
}

/* Whether a name passes the record's name test. */
int name_passes(const dml_lst_filter_struc *filter, const char *name, bool *found_p)
{
    switch (filter->name_def) {
    case DML_LST_FILTER_NAME_NONE:
        *found_p = true;
        return E_OK;
    case DML_LST_FILTER_NAME:
        *found_p = strcasecmp(name, filter->name) == 0;
        return E_OK;
    case DML_LST_FILTER_WNAME:
        *found_p = gen__str_match_wild(name, filter->name);
        return E_OK;
    case DML_LST_FILTER_WNAMES:
        *found_p = false;
        for (int i = 0; i < filter->num_names && !*found_p; i++)
            *found_p = gen__str_match_wild(name, filter->names[i]);
        return E_OK;
    case DML_LST_FILTER_RNAME: {
        GEN_ASSERT(L_PTR(filter->re), DML_LST_STATUS_ARG);
        int success = 0;
        GEN_RAISE(gen__regexp_exec(filter->re, name, &success));
        *found_p = success != 0;
        return E_OK;
    }
    default:
        break;
    }
    GEN_ASSERT(filter->name_def & 0, DML_LST_STATUS_ARG);
    return E_OK;
}

/* Whether a sub type passes: one name, or one of several joined by "|". */
bool sub_type_passes(const dml_lst_filter_struc *filter, const char *sub_type)
{
    if (!filter->sub_type_def || std::strcmp(sub_type, filter->sub_type) == 0)
        return true;
    const std::string all = filter->sub_type;
    if (all.find('|') == std::string::npos)
        return false;
    size_t from = 0;
    for (;;) {
        const size_t bar = all.find('|', from);
        const std::string piece = trimmed(all.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (piece == sub_type)
            return true;
        if (bar == std::string::npos)
            return false;
        from = bar + 1;
    }
}

/* The drill rule: a drill or rout layer tested for drill types passes by its
 * own drill type (blind ones also by the side they start from). */
int drill_passes(int lyrid, const dml_lst_elem *e, const dml_lst_filter_struc *filter, bool *pass_p)
{
    *pass_p = true;
    const int drill_rout = DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT;
    if (!(e->u.lyr.type & drill_rout) || !(filter->type & drill_rout) || filter->drill_type == 7)
        return E_OK;
    int dt = 0;
    GEN_RAISE(dml__lst_drill_type(lyrid, &dt));
    switch (dt) {
    case 0:
        *pass_p = (filter->drill_type & DML_LST_FILTER_THROUGH) != 0;
        return E_OK;
    case 1:
    case 2:
        *pass_p = (filter->drill_type & DML_LST_FILTER_BLIND) &&
                  (filter->side == 15 || (dt == 1 && (filter->side & DML_LYR_SIDE_TOP)) ||
                   (dt == 2 && (filter->side & DML_LYR_SIDE_BOTTOM)));
        return E_OK;
    case 3:
        *pass_p = (filter->drill_type & DML_LST_FILTER_BURIED) != 0;
        return E_OK;
    default:
        break;
    }
    GEN_ASSERT(0, DML_LST_STATUS_ARG);
    return E_OK;
}

/* The HDI rule: a copper row tested for HDI types passes by its
 * ".layer_hdi_type" ("buildup" or any other text for core). A row whose type
 * the filter refuses is not found whatever its HDI type, so its attribute is
 * not read: a drill filter from the popup carries an empty HDI mask, and a
 * job without HDI types must not fail it on its copper layers. */
int hdi_passes(int lyrid, const dml_lst_elem *e, const dml_lst_filter_struc *filter, bool *pass_p)
{
    *pass_p = true;
    if (filter->hdi_type == -1 || !(e->u.lyr.type & DML_LYR_TYPE_COPPER) || !(e->u.lyr.type & filter->type))
        return E_OK;
    int32_t atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    dml_atr_val val{};
    GEN_RAISE(dml__etr_get_val_by_name(lyrid, ".layer_hdi_type", &val));
    char text[LEN_DESC + 1] = "";
    const int status = dml__atr_val2str(atrid, &val, text);
    dml__atr_free_val(atrid, &val);
    GEN_RAISE(status);
    *pass_p = std::strcmp(text, "buildup") == 0 ? (filter->hdi_type & DML_LST_FILTER_BUILDUP) != 0
                                                : (filter->hdi_type & DML_LST_FILTER_CORE) != 0;
    return E_OK;
}

} // namespace

/* dml__lst_filter_init
 *     The default record: every mask passes, no name or sub-type test. */
int dml__lst_filter_init(dml_lst_filter_struc *filter_p)
{
    GEN_ASSERT(L_PTR(filter_p), DML_LST_STATUS_ARG);
    std::memset(filter_p, 0, sizeof(*filter_p));
    filter_p->magic = DML_LST_FILTER_MAGIC;
    filter_p->type = filter_p->context = filter_p->side = filter_p->pol = -1;
    filter_p->drill_type = filter_p->hdi_type = -1;
    return E_OK;
}

/* dml__lst_filter_parse
 *     Parses "key=value" parts joined by "&" into the caller's record; an
 *     unknown key or name ends with 57016 and leaves the parts before it. */
int dml__lst_filter_parse(const char *filter_text, dml_lst_filter_struc *filter_p)
{
    GEN_ASSERT(L_PTR(filter_text), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(filter_p), DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_filter_init(filter_p));
    const std::string ft = filter_text;
    size_t from = 0;
    while (from < ft.size()) {
        const size_t amp = ft.find('&', from);
        const std::string part = ft.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
        const int status = parse_part(part, filter_p);
        if (status != E_OK)
            return status;
        if (amp == std::string::npos)
            break;
        from = amp + 1;
    }
    return E_OK;
}

/* dml__lst_filter_mask
 *     A "|"-separated list of names (or aliases) into a bit mask. */
int dml__lst_filter_mask(const char *text, const char *const *names, int num_names, int32_t *mask_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(names) && L_PTR(mask_p), DML_LST_STATUS_ARG);
    int32_t mask = 0;
    const std::string all = text;
    size_t from = 0;
    for (;;) {
        const size_t bar = all.find('|', from);
        const std::string elem = trimmed(all.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (!elem.empty()) {
            std::vector<const char *> wanted;
            for (const alias_struc &a : aliases)
                if (strcasecmp(elem.c_str(), a.alias) == 0)
                    wanted.assign(a.names, a.names + a.num);
            if (wanted.empty())
                wanted.push_back(elem.c_str());
            for (const char *w : wanted) {
                int k = 0;
                while (k < num_names && strcasecmp(w, names[k]) != 0)
                    k++;
                if (k == num_names)
                    return DML_LST_STATUS_FILTER;
                mask |= 1 << k;
            }
        }
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    *mask_p = mask;
    return E_OK;
}

/* dml__lst_filter_mask2text
 *     Appends "key=" and the names of the mask's set bits joined by "|",
 *     then "&". */
int dml__lst_filter_mask2text(int mask, const char *key, const char *const *names, int num_names, std::string *text)
{
    GEN_ASSERT(L_PTR(key) && L_PTR(names) && L_PTR(text), DML_LST_STATUS_ARG);
    *text += key;
    *text += '=';
    bool first = true;
    for (int k = 0; k < num_names; k++) {
        if (!(mask & (1 << k)))
            continue;
        if (!first)
            *text += '|';
        *text += names[k];
        first = false;
    }
    *text += '&';
    return E_OK;
}

/* dml__lst_filter2text
 *     Prints a record as a filter text that parses back to the same test: a
 *     list key whose mask passes everything (full or -1) is left out. */
int dml__lst_filter2text(const dml_lst_filter_struc *filter, char **text_p)
{
    GEN_ASSERT(L_PTR(filter), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(text_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(filter->magic == DML_LST_FILTER_MAGIC, DML_LST_STATUS_ARG);
    struct {
        int key;
        int32_t mask;
        int32_t full;
    } const lists[6] = {{KEY_TYPE, filter->type, 2047},         {KEY_CONTEXT, filter->context, 3},
                        {KEY_SIDE, filter->side, 15},           {KEY_POL, filter->pol, 3},
                        {KEY_DRILL_TYPE, filter->drill_type, 7}, {KEY_HDI_TYPE, filter->hdi_type, 3}};
    std::string text;
    for (const auto &l : lists) {
        if (l.mask == l.full || l.mask == -1)
            continue;
        int num = 0;
        const char *const *names = list_names(l.key, &num);
        GEN_RAISE(dml__lst_filter_mask2text(l.mask, key_names[l.key], names, num, &text));
    }
    switch (filter->name_def) {
    case DML_LST_FILTER_NAME_NONE:
        break;
    case DML_LST_FILTER_NAME:
        text += std::string("name=") + filter->name + "&";
        break;
    case DML_LST_FILTER_WNAME:
        text += std::string("wname=") + filter->name + "&";
        break;
    case DML_LST_FILTER_WNAMES:
        text += "wname=";
        for (int i = 0; i < filter->num_names; i++) {
            if (i > 0)
                text += ';';
            text += filter->names[i];
        }
        text += '&';
        break;
    case DML_LST_FILTER_RNAME:
        text += std::string("rname=") + filter->name + "&";
        break;
    default:
        GEN_ASSERT(filter->name_def & 0, DML_LST_STATUS_ARG);
    }
    if (filter->sub_type_def)
        text += std::string("sub_type=") + filter->sub_type;
    if (!text.empty() && text.back() == '&')
        text.pop_back();
    *text_p = GEN_STRDUP(text.c_str());
    GEN_ASSERT(L_PTR(*text_p), 2);
    return E_OK;
}

/* dml__lst_filter_lyr
 *     Tests a layer entity: its matrix row by the drill rule, the HDI rule
 *     and the row test; a layer without a row is not found. */
int dml__lst_filter_lyr(int lyrid, const dml_lst_filter_struc *filter, bool *found_p)
{
    GEN_ASSERT(L_PTR(filter), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(found_p), DML_LST_STATUS_ARG);
    *found_p = false;
    char name[LEN_NAME + 1] = "";
    int32_t lstid = NULL_DID;
    dml_data_arg args[2] = {DML_ARG("name", name), DML_ARG("job_lstid", &lstid)};
    GEN_RAISE(dml__data_get(lyrid, args, 2));
    if (!IS_LST(lstid))
        return E_OK;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
    if (!found)
        return E_OK;
    int side = DML_LYR_SIDE_NONE;
    GEN_RAISE(dml__lst_lyr_side(lstid, name, &side));
    bool pass = false;
    GEN_RAISE(drill_passes(lyrid, &e, filter, &pass));
    if (!pass)
        return E_OK;
    GEN_RAISE(hdi_passes(lyrid, &e, filter, &pass));
    if (!pass)
        return E_OK;
    GEN_RAISE(dml__lst_filter_elem(&e, side, filter, found_p));
    return E_OK;
}

/* dml__lst_filter_elem
 *     Tests a layer row whose side is given: type, context, polarity, side
 *     (none always passes), sub type, then the name test. */
int dml__lst_filter_elem(const dml_lst_elem *lst_elem, int side, const dml_lst_filter_struc *filter, bool *found_p)
{
    GEN_ASSERT(L_PTR(lst_elem), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(filter), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(found_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(filter->magic == DML_LST_FILTER_MAGIC, DML_LST_STATUS_ARG);
    *found_p = false;
    const dml_lst_lyr_struc &row = lst_elem->u.lyr;
    const int pol_bit = row.polarity == DML_LYR_POL_NEGATIVE ? 2 : 1;
    if (!(row.type & filter->type) || !(row.context & filter->context) || !(pol_bit & filter->pol))
        return E_OK;
    if (!(side & filter->side) && side != DML_LYR_SIDE_NONE)
        return E_OK;
    if (!sub_type_passes(filter, row.sub_type))
        return E_OK;
    GEN_RAISE(name_passes(filter, row.name, found_p));
    return E_OK;
}

/* dml__lst_filter_free
 *     Frees the record's name list or expression and marks it invalid. */
int dml__lst_filter_free(dml_lst_filter_struc *filter)
{
    GEN_ASSERT(L_PTR(filter), DML_LST_STATUS_ARG);
    free_name_test(filter);
    filter->magic = 0;
    return E_OK;
}

/* dml__lst_lyr_names
 *     Copies of the names of the selected layer rows, in row order. */
int dml__lst_lyr_names(int lstid, char ***name_p, int *num_name_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name_p) && L_PTR (num_name_p), DML_LST_STATUS_ARG);
    *name_p = nullptr;
    *num_name_p = 0;
    const dml_lst_struc *lst = DML_LST(lstid);
    char **name = (char **)GEN_MALLOC((size_t)(lst->num_rows > 0 ? lst->num_rows : 1) * sizeof(char *));
    GEN_ASSERT(name != NULL, DML_LST_STATUS_ALLOC);
    int num = 0;
    for (int r = 0; r < lst->num_rows; r++) {
        const dml_lst_stored_struc *x = &lst->elem[r][0];
        if (x->type != DML_LST_LYR || !x->select)
            continue;
        char *p = GEN_STRDUP(x->u.lyr->name);
        if (!L_PTR(p)) {
            gen__str_list_free(name, num);
            GEN_ASSERT(L_PTR (p), DML_LST_STATUS_ALLOC);
        }
        name[num++] = p;
    }
    *name_p = name;
    *num_name_p = num;
    return E_OK;
}

/* dml__lst_elem_text
 *     The type name of a layer row; unchanged for an unknown type. */
int dml__lst_elem_text(const dml_lst_elem *lst_elem_p, const char **text_p)
{
    GEN_ASSERT(L_PTR(lst_elem_p) && L_PTR(text_p), DML_LST_STATUS_ARG);
    for (int k = 0; k < 11; k++)
        if (lst_elem_p->u.lyr.type == 1 << k)
            *text_p = dml_lst_lyr_type_names[k];
    return E_OK;
}

/* dml__lst_side_text
 *     "top", "bottom", "inner" or "none" for the side bits 1, 2, 4, 8. */
int dml__lst_side_text(int side, const char **text_p)
{
    GEN_ASSERT(L_PTR(text_p), DML_LST_STATUS_ARG);
    for (int k = 0; k < 4; k++)
        if (side == 1 << k)
            *text_p = side_names[k];
    return E_OK;
}

/* dml__lst_context_text
 *     "board" or "misc" for the context of a layer row. */
int dml__lst_context_text(const dml_lst_elem *lst_elem_p, const char **text_p)
{
    GEN_ASSERT(L_PTR(lst_elem_p) && L_PTR(text_p), DML_LST_STATUS_ARG);
    if (lst_elem_p->u.lyr.context == DML_LYR_CONTEXT_BOARD || lst_elem_p->u.lyr.context == DML_LYR_CONTEXT_MISC)
        *text_p = context_names[lst_elem_p->u.lyr.context - 1];
    return E_OK;
}
