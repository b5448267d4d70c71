/* edt_ffilter.cpp
 *     The named feature filters of an editor: the table (created at the
 *     opening with "popup" and "comp_search_filter", grown by one entry per
 *     new name, freed at the closing), the workers of the six filter commands
 *     and the refresh of the Features Filter popup's filter fields. */
#include "edt.h"

#include "gui.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#define ARG EDT_FFILTER_STATUS_ARG

static int same_name(const char *a, const char *b)
{
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

static int is_popup(const char *name)
{
    return same_name(name, EDT_FFILTER_POPUP);
}

/* edt__ffilter_init
 *     The editor's filters "popup" and "comp_search_filter", its selection
 *     options (all 0) and no filter popups. */
int edt__ffilter_init(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    edt->edt_f_filter = nullptr;
    edt->num_f_filter = 0;
    edt->sel_opts_page = -1;
    edt->ffilter_page = -1;
    edt->adv_page = edt->atr_page = edt->ref_page = -1;
    for (int32_t &page : edt->syms_hist_page)
        page = -1;
    edt->ufilter_page = -1;
    edt->ufilter_edit_p = &edt->ufilter_page;
    edt->sel_opts = (ffilter_sel_opts_struc *)GEN_CALLOC(1, sizeof(ffilter_sel_opts_struc));
    GEN_ASSERT(L_PTR (edt->sel_opts), EDT_FFILTER_STATUS_ALLOC);
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, EDT_FFILTER_POPUP, &filter));
    GEN_RAISE(edt__ffilter_create(edt_num, EDT_FFILTER_COMP_SEARCH, &filter));
    GEN_RAISE(edt__ffilter_search_init(edt_num));
    GEN_RAISE(edt__fselect_comp_init(edt_num));
    return E_OK;
}

/* edt__ffilter_free
 *     Frees every named filter and the table; a failed free is reported and
 *     the loop goes on. */
int edt__ffilter_free(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    for (int i = 0; i < edt->num_f_filter; i++) {
        if (edt->edt_f_filter[i].name[0] == '\0')
            continue;
        int status = dml__f_filter_free(&edt->edt_f_filter[i].f_filter);
        GEN_CHECK(status == E_OK);
        edt->edt_f_filter[i].name[0] = '\0';
    }
    if (edt->edt_f_filter)
        GEN_FREE(edt->edt_f_filter);
    edt->edt_f_filter = nullptr;
    edt->num_f_filter = 0;
    if (edt->sel_opts)
        GEN_FREE(edt->sel_opts);
    edt->sel_opts = nullptr;
    GEN_RAISE(edt__fselect_comp_free(edt_num));
    return E_OK;
}

/* edt__ffilter_find
 *     The entry and the filter of a name; a null name matches the empty
 *     name. 139004 when no entry has it. */
int edt__ffilter_find(int edt_num, const char *name, edt_f_filter **entry_p, f_filter **filter_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    for (int i = 0; i < edt->num_f_filter; i++) {
        edt_f_filter *e = &edt->edt_f_filter[i];
        if (!same_name(e->name, name))
            continue;
        if (entry_p)
            *entry_p = e;
        if (filter_p)
            *filter_p = &e->f_filter;
        return E_OK;
    }
    return EDT_FFILTER_STATUS_NONE;
}

/* edt__ffilter_create
 *     The filter of a name, made passing everything in the first free entry
 *     (else one more entry) when the name is new. */
int edt__ffilter_create(int edt_num, const char *name, f_filter **filter_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name) && *name && L_PTR (filter_p), ARG);
    if (edt__ffilter_find(edt_num, name, nullptr, filter_p) == E_OK)
        return E_OK;
    int i = 0;
    while (i < edt->num_f_filter && edt->edt_f_filter[i].name[0] != '\0')
        i++;
    if (i == edt->num_f_filter) {
        void *_new_buf = GEN_REALLOC(edt->edt_f_filter, (edt->num_f_filter + 1) * sizeof(edt_f_filter));
        GEN_ASSERT(L_PTR(_new_buf), EDT_FFILTER_STATUS_ALLOC);
        edt->edt_f_filter = (edt_f_filter *)_new_buf;
        edt->num_f_filter++;
    }
    std::memset(&edt->edt_f_filter[i], 0, sizeof(edt_f_filter));
    GEN_CHECK(STRLEN(name) <= (sizeof(edt->edt_f_filter[i].name)-1));
    gen__str_ncpy(edt->edt_f_filter[i].name, name, sizeof(edt->edt_f_filter[i].name) - 1);
    edt->edt_f_filter[i].name[sizeof(edt->edt_f_filter[i].name) - 1] = '\0';
    GEN_RAISE(dml__f_filter_init(&edt->edt_f_filter[i].f_filter));
    *filter_p = &edt->edt_f_filter[i].f_filter;
    return E_OK;
}

/* edt__ffilter_check_lyr
 *     The layer whose attribute table a filter's conditions are read with:
 *     the work layer, else the editor's first layer (NULL_DID without any). */
int edt__ffilter_check_lyr(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!edt)
        return NULL_DID;
    if (edt->work_lyr != NULL_DID)
        return edt->work_lyr;
    return edt->num_lyrs > 0 ? edt->lyrs[0].lyrid : NULL_DID;
}

/* edt__ffilter_check_syms
 *     The parse status of a symbol list text; a null text is accepted. */
int edt__ffilter_check_syms(const char *syms, int units)
{
    if (!syms)
        return E_OK;
    fsym_filter *scratch = nullptr;
    GEN_RAISE(dml__fsym_filter_parse(syms, units, &scratch));
    dml__fsym_filter_free(scratch);
    return E_OK;
}

/* A symbol list replaced by the parse of a text (empty text: no list). */
static int set_syms(f_filter *filter, int which, const char *text, int units)
{
    GEN_RAISE(dml__f_filter_fsym_free(filter, which));
    if (text && *text)
        GEN_RAISE(dml__f_filter_set_fsym(which, units, text, filter));
    return E_OK;
}

/* edt__ffilter_filter_set
 *     The worker of "filter_set": the given parts are stored after both
 *     symbol texts were checked. */
int edt__ffilter_filter_set(int edt_num, const char *name, int update, int active_given, int active,
                            int types_given, int line, int pad, int surface, int arc, int text, int pol_given,
                            int positive, int negative, int include_given, const char *include,
                            int exclude_given, const char *exclude, int profile_given, int profile,
                            int dcode_given, int dcode)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    edt_f_filter *entry = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, name, &entry, nullptr));
    if (include_given)
        GEN_RAISE(edt__ffilter_check_syms(include, edt->units));
    if (exclude_given)
        GEN_RAISE(edt__ffilter_check_syms(exclude, edt->units));
    if (active_given)
        filter->active = active ? 1 : 0;
    if (types_given) {
        int types[5] = {line, pad, surface, arc, text};
        for (int i = 0; i < 5; i++)
            filter->types[i] = types[i] ? 1 : 0;
    }
    if (pol_given) {
        filter->polarity[0] = positive ? 1 : 0;
        filter->polarity[1] = negative ? 1 : 0;
    }
    if (include_given)
        GEN_RAISE(set_syms(filter, 0, include, edt->units));
    if (exclude_given)
        GEN_RAISE(set_syms(filter, 1, exclude, edt->units));
    if (profile_given) {
        GEN_ASSERT(profile >= 0 && profile <= 2, ARG);
        entry->profile = profile;
    }
    if (dcode_given)
        filter->dcode = dcode < 0 ? -1 : dcode;
    if (update && is_popup(name))
        GEN_RAISE(edt__ffilter_popup_filter_refresh(edt_num));
    if (is_popup(name))
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    return E_OK;
}

/* Frees the owned texts of an advanced part and sets its defaults. */
static int adv_reset(struct a_filter *a)
{
    GEN_RAISE(dml__f_a_filter_free(a));
    GEN_RAISE(dml__f_a_filter_init(a));
    return E_OK;
}

/* edt__ffilter_filter_adv_reset
 *     The worker of "filter_adv_reset". */
int edt__ffilter_filter_adv_reset(int edt_num, const char *name)
{
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    GEN_RAISE(adv_reset(&filter->a_filter));
    if (is_popup(name)) {
        GEN_RAISE(edt__ffilter_adv_popup_fill(edt_num, nullptr));
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    }
    return E_OK;
}

/* edt__ffilter_reset
 *     The worker of "filter_reset": the filter passes everything again, its
 *     profile choice is "all"; for "popup" the popups and the fields of
 *     "filter_set" follow. */
int edt__ffilter_reset(int edt_num, const char *name)
{
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    edt_f_filter *entry = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, name, &entry, nullptr));
    GEN_RAISE(dml__f_filter_free(filter));
    GEN_RAISE(dml__f_filter_init(filter));
    entry->profile = 0;
    GEN_RAISE(adv_reset(&filter->a_filter));
    GEN_RAISE(edt__efilter_comp_reset(edt_num, name));
    if (!is_popup(name))
        return E_OK;
    GEN_RAISE(edt__ffilter_popup_filter_refresh(edt_num));
    GEN_RAISE(edt__efilter_popup_update(edt_num, nullptr));
    int cnum = -1;
    int status = gen__line_find_do("filter_set", edt_num, 1, 0, &cnum);
    if (GEN_CHECK(status == E_OK))
        GEN_RAISE(gen__line_set_defaults(cnum));
    GEN_RAISE(edt__ffilter_popup_update(edt_num));
    return E_OK;
}

/* A text criterion copied (an empty text leaves the member null); a failed
 * copy answers 2. */
static int adv_text(char **member, const char *text, const char *what)
{
    if (*member)
        GEN_FREE(*member);
    *member = nullptr;
    if (!text || !*text)
        return E_OK;
    *member = GEN_STRDUP(text);
    if (*member)
        return E_OK;
    gen__log_report("INTERNAL", "((f_filter->a_filter.%s) != NULL) at %s %d\n", what, __FILE__, __LINE__);
    gen__err_sound();
    return 2;
}

/* edt__ffilter_filter_adv_set
 *     The worker of "filter_adv_set": each given criterion into the advanced
 *     part; areas arrive in square world units. */
int edt__ffilter_filter_adv_set(int edt_num, const char *name, int update, const edt_a_filter_struc *v,
                                const int *given)
{
    GEN_ASSERT(L_PTR (v) && L_PTR (given), ARG);
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    struct a_filter *a = &filter->a_filter;
    int32_t *ints[EDT_ADV_NUM] = {};
    ints[EDT_ADV_MIN_DX] = &a->min_dx;
    ints[EDT_ADV_MAX_DX] = &a->max_dx;
    ints[EDT_ADV_MIN_DY] = &a->min_dy;
    ints[EDT_ADV_MAX_DY] = &a->max_dy;
    ints[EDT_ADV_MIN_LENGTH] = &a->min_length;
    ints[EDT_ADV_MAX_LENGTH] = &a->max_length;
    ints[EDT_ADV_MIN_WIDTH] = &a->min_width;
    ints[EDT_ADV_MAX_WIDTH] = &a->max_width;
    ints[EDT_ADV_MIN_DIAMETER] = &a->min_diameter;
    ints[EDT_ADV_MAX_DIAMETER] = &a->max_diameter;
    ints[EDT_ADV_MIN_RESIZE] = &a->min_resize;
    ints[EDT_ADV_MAX_RESIZE] = &a->max_resize;
    ints[EDT_ADV_MIN_ISLANDS] = &a->min_islands;
    ints[EDT_ADV_MAX_ISLANDS] = &a->max_islands;
    ints[EDT_ADV_MIN_HOLES] = &a->min_holes;
    ints[EDT_ADV_MAX_HOLES] = &a->max_holes;
    ints[EDT_ADV_MIN_EDGES] = &a->min_edges;
    ints[EDT_ADV_MAX_EDGES] = &a->max_edges;
    ints[EDT_ADV_MIN_STRLEN] = &a->min_strlen;
    ints[EDT_ADV_MAX_STRLEN] = &a->max_strlen;
    ints[EDT_ADV_TBSM] = &a->tbsm;
    ints[EDT_ADV_DRILLED] = &a->drilled;
    uint32_t *masks[EDT_ADV_NUM] = {};
    masks[EDT_ADV_CW] = &a->cw;
    masks[EDT_ADV_ANGLES] = &a->angles;
    masks[EDT_ADV_MIRROR] = &a->mirror;
    masks[EDT_ADV_BARCODE] = &a->barcode;
    masks[EDT_ADV_SELECT] = &a->select;
    masks[EDT_ADV_ATR] = &a->atr;
    double *reals[EDT_ADV_NUM] = {};
    reals[EDT_ADV_MIN_T_ANG] = &a->min_t_ang;
    reals[EDT_ADV_MAX_T_ANG] = &a->max_t_ang;
    reals[EDT_ADV_MIN_SWEEP] = &a->min_sweep;
    reals[EDT_ADV_MAX_SWEEP] = &a->max_sweep;
    reals[EDT_ADV_MIN_ANGLE] = &a->min_angle;
    reals[EDT_ADV_MAX_ANGLE] = &a->max_angle;
    reals[EDT_ADV_MIN_AREA] = &a->min_area;
    reals[EDT_ADV_MAX_AREA] = &a->max_area;
    char **texts[EDT_ADV_NUM] = {};
    const char *text_names[EDT_ADV_NUM] = {};
    texts[EDT_ADV_STRING] = &a->string;
    texts[EDT_ADV_FONT] = &a->font;
    texts[EDT_ADV_ATR_NAME] = &a->atr_name;
    texts[EDT_ADV_ATR_VAL] = &a->atr_val;
    text_names[EDT_ADV_STRING] = "string";
    text_names[EDT_ADV_FONT] = "font";
    text_names[EDT_ADV_ATR_NAME] = "atr_name";
    text_names[EDT_ADV_ATR_VAL] = "atr_val";
    for (int k = 0; k < EDT_ADV_NUM; k++) {
        if (!given[k])
            continue;
        if (ints[k])
            *ints[k] = v->ival[k];
        else if (masks[k])
            *masks[k] = (uint32_t)v->ival[k];
        if (k == EDT_ADV_ANGLES && (a->angles & 0x1fu) == 0x1fu)
            a->angles = 0xffffffffu; /* 0, 90, 180, 270 and other: every angle */
        else if (reals[k])
            *reals[k] = v->dval[k];
        else if (texts[k])
            GEN_RAISE(adv_text(texts[k], v->text[k], text_names[k]));
    }
    if (update && is_popup(name))
        GEN_RAISE(edt__ffilter_adv_popup_fill(edt_num, nullptr));
    if (is_popup(name))
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    return E_OK;
}

/* edt__ffilter_filter_atr_set
 *     The worker of "filter_atr_set": one more attribute condition, checked
 *     by the data model against the attribute's definition. */
int edt__ffilter_filter_atr_set(int edt_num, const char *name, const edt_atr_crit_struc *c)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (c), ARG);
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    dml_fatr_filter_struc *fa = &filter->fatr_filter;
    int num_e = fa->num_elem;
    GEN_ASSERT(num_e >= 0, ARG);
    if (num_e >= DML_FATR_FILTER_MAX)
        return EDT_FFILTER_STATUS_FULL;
    dml_fatr_filter_elem *e = &fa->elem[num_e];
    std::memset(e, 0, sizeof(*e));
    e->atr_num = c->atr_num;
    e->type = c->type;
    e->check = c->condition ? 1 : 0;
    switch (c->type) {
    case DML_ATR_TYPE_TXT:
        gen__str_ncpy(e->value.text, c->u.t.txt, sizeof(e->value.text) - 1);
        e->value.text[sizeof(e->value.text) - 1] = '\0';
        break;
    case DML_ATR_TYPE_OPT:
        e->value.w[0] = c->u.opt;
        break;
    case DML_ATR_TYPE_INT:
        e->value.w[0] = c->u.i.min;
        e->value.w[1] = c->u.i.max;
        break;
    case DML_ATR_TYPE_FLT: {
        float mn = (float)c->u.f.min, mx = (float)c->u.f.max;
        std::memcpy(&e->value.w[0], &mn, sizeof mn);
        std::memcpy(&e->value.w[1], &mx, sizeof mx);
        break;
    }
    default:
        break;
    }
    int atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    int status = dml__fatr_filter_check(atrid, e);
    if (status != E_OK) {
        std::memset(e, 0, sizeof(*e));
        GEN_RAISE(status);
    }
    fa->num_elem++;
    if (is_popup(name)) {
        GEN_RAISE(edt__ffilter_atr_conds_update(edt_num));
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    }
    return E_OK;
}

/* edt__ffilter_filter_atr_reset
 *     The worker of "filter_atr_reset": no attribute condition. */
int edt__ffilter_filter_atr_reset(int edt_num, const char *name)
{
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    GEN_ASSERT(filter->fatr_filter.num_elem >= 0, ARG);
    std::memset(filter->fatr_filter.elem, 0, sizeof(filter->fatr_filter.elem));
    filter->fatr_filter.num_elem = 0;
    if (is_popup(name)) {
        GEN_RAISE(edt__ffilter_atr_conds_update(edt_num));
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    }
    return E_OK;
}

/* ---- the popup's filter fields ---- */

/* Chooses the options whose flags are on in an element of several choices. */
static int set_opts(int pd, const char *elem, const int *flags, int count)
{
    int chosen[5] = {};
    int n = 0;
    for (int i = 0; i < count && i < 5; i++)
        if (flags[i])
            chosen[n++] = i;
    GEN_RAISE(gui__page_set_options(pd, elem, chosen, n));
    return E_OK;
}

static int set_text_if(int pd, const char *elem, const char *text)
{
    char buf[1100];
    buf[0] = '\0';
    if (gui__page_get_text(pd, elem, buf, (int)sizeof(buf)) == E_OK && std::strcmp(buf, text ? text : "") == 0)
        return E_OK;
    GEN_RAISE(gui__page_set_text(pd, elem, text ? text : ""));
    return E_OK;
}

static int syms_text_set(int pd, const char *elem, const fsym_filter *list, int units)
{
    char *text = nullptr;
    GEN_RAISE(dml__fsym_filter_to_str(list, units, &text));
    int status = set_text_if(pd, elem, text ? text : "");
    if (text)
        GEN_FREE(text);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_popup_dcode_refresh
 *     The "dcode" element from the filter "popup": the number, or empty. */
int edt__ffilter_popup_dcode_refresh(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->ffilter_page < 0)
        return E_OK;
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &filter));
    char text[32] = "";
    if (filter->dcode >= 0)
        std::snprintf(text, sizeof(text), "%d", filter->dcode);
    GEN_RAISE(gui__page_set_text(edt->ffilter_page, "dcode", text));
    return E_OK;
}

/* edt__ffilter_popup_filter_refresh
 *     The popup's elements from the filter "popup", each only when it
 *     differs; then the d-code, the advanced part and the conditions. */
int edt__ffilter_popup_filter_refresh(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->ffilter_page < 0)
        return E_OK;
    int pd = edt->ffilter_page;
    edt_f_filter *entry = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, &entry, nullptr));
    f_filter *filter = &entry->f_filter;
    int chosen = -1;
    if (gui__page_get_option(pd, "profile", &chosen) != E_OK || chosen != entry->profile)
        GEN_RAISE(gui__page_set_options(pd, "profile", &entry->profile, 1));
    int active = filter->active ? 1 : 0;
    GEN_RAISE(set_opts(pd, "active", &active, 1));
    GEN_RAISE(set_opts(pd, "f_types", filter->types, 5));
    GEN_RAISE(set_opts(pd, "p_types", filter->polarity, 2));
    GEN_RAISE(syms_text_set(pd, "include_syms", filter->include, edt->units));
    GEN_RAISE(syms_text_set(pd, "exclude_syms", filter->exclude, edt->units));
    GEN_RAISE(edt__ffilter_popup_dcode_refresh(edt_num));
    GEN_RAISE(edt__ffilter_adv_popup_fill(edt_num, nullptr));
    GEN_RAISE(edt__ffilter_atr_conds_update(edt_num));
    return E_OK;
}

/* edt__ffilter_popup_units
 *     After "units": the symbol lists are printed in the new units. */
int edt__ffilter_popup_units(int edt_num)
{
    GEN_RAISE(edt__ffilter_popup_filter_refresh(edt_num));
    return E_OK;
}
