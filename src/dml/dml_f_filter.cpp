/* dml_f_filter.cpp
 *     The feature filter: types, polarities, symbol lists, D-code, attribute
 *     criteria, areas with clip modes, the advanced and component parts; the
 *     filter's life (init, copy, release), its activity tests, the match of
 *     one feature, filtered travels and selections built on them. */
#include "dml.h"
#include "dml_fidx_p.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#define DML_F_FILTER_MAX_LEN 508000000
#define DML_F_FILTER_MAX_GROW 1000000

/* dml__f_a_filter_init */
int dml__f_a_filter_init(struct a_filter *a)
{
    GEN_ASSERT(L_PTR(a), DML_F_STATUS_ARG);
    std::memset(a, 0, sizeof(*a));
    a->flag = 1;
    a->max_dx = a->max_dy = a->max_length = a->max_width = a->max_diameter = DML_F_FILTER_MAX_LEN;
    a->max_t_ang = a->max_sweep = a->max_angle = 360;
    a->angles = 0xffffffffu;
    a->mirror = a->cw = a->barcode = a->select = a->atr = 3;
    a->min_resize = -DML_F_FILTER_MAX_LEN;
    a->max_resize = DML_F_FILTER_MAX_LEN;
    a->max_islands = a->max_holes = a->max_edges = a->max_strlen = 20000;
    a->max_area = 2.58064e17;
    a->tbsm = a->drilled = 3;
    a->tbsm_lyr = a->drilled_lyr = -1;
    return E_OK;
}

/* dml__f_e_filter_init */
int dml__f_e_filter_init(struct e_filter *e)
{
    GEN_ASSERT(L_PTR(e), DML_F_STATUS_ARG);
    std::memset(e, 0, sizeof(*e));
    e->active = 1;
    e->max_length = e->max_width = e->max_pitch = DML_F_FILTER_MAX_LEN;
    e->max_pin_count = 20000;
    e->angles = 0xffffffffu;
    e->mirror = 3;
    e->spec_angle = 360.1;
    e->spec_angle_tol = 360.1;
    e->side = 2;
    return E_OK;
}

/* dml__f_filter_init
 *     A new or released record with its initial values. */
int dml__f_filter_init(f_filter *filter)
{
    GEN_ASSERT(L_PTR (filter), DML_F_STATUS_ARG);
    std::memset(filter, 0, sizeof(*filter));
    filter->active = 1;
    for (int i = 0; i < 5; i++)
        filter->types[i] = 1;
    filter->polarity[0] = filter->polarity[1] = 1;
    filter->dcode = -1;
    GEN_RAISE(dml__f_a_filter_init(&filter->a_filter));
    GEN_RAISE(dml__f_e_filter_init(&filter->e_filter));
    return E_OK;
}

/* dml__f_filter_names_free */
int dml__f_filter_names_free(f_filter_names *names)
{
    GEN_ASSERT(L_PTR (names), DML_F_STATUS_ARG);
    for (int i = 0; i < names->num_names; i++)
        if (names->names[i].name_str)
            GEN_FREE(names->names[i].name_str);
    if (names->names)
        GEN_FREE(names->names);
    names->names = nullptr;
    names->num_names = names->alloc_names = 0;
    return E_OK;
}

static f_filter_names *dml_e_filter_list(struct e_filter *e, int i)
{
    f_filter_names *lists[10] = {&e->ref_des_names, &e->pkg_names,    &e->part_names, &e->net_names,
                                 &e->cpn_names,     &e->ipn_names,    &e->mpn_names,  &e->vendor_names,
                                 &e->rpkg_names,    &e->bpkg_names};
    return lists[i];
}

/* dml__f_a_filter_free */
int dml__f_a_filter_free(struct a_filter *a)
{
    if (!a)
        return E_OK;
    char **texts[4] = {&a->string, &a->font, &a->atr_name, &a->atr_val};
    for (char **t : texts)
        if (*t)
            GEN_FREE(*t);
    std::memset(a, 0, sizeof(*a));
    return E_OK;
}

/* dml__f_e_filter_free */
int dml__f_e_filter_free(struct e_filter *e)
{
    if (!e)
        return E_OK;
    for (int i = 0; i < 10; i++)
        GEN_RAISE(dml__f_filter_names_free(dml_e_filter_list(e, i)));
    std::memset(e, 0, sizeof(*e));
    return E_OK;
}

/* dml__f_filter_fsym_free
 *     Releases the include (0) or exclude (1) symbol list. */
int dml__f_filter_fsym_free(f_filter *filter, int which)
{
    GEN_ASSERT(L_PTR (filter), DML_F_STATUS_ARG);
    fsym_filter **part = which == 0 ? &filter->include : which == 1 ? &filter->exclude : nullptr;
    GEN_ASSERT(0 || part, DML_F_STATUS_ARG);
    dml__fsym_filter_free(*part);
    *part = nullptr;
    return E_OK;
}

/* dml__f_filter_free
 *     Releases every owned part and zeroes the record (which is then not
 *     the initial state). */
int dml__f_filter_free(f_filter *filter)
{
    GEN_ASSERT(L_PTR (filter), DML_F_STATUS_ARG);
    dml__fsym_filter_free(filter->include);
    dml__fsym_filter_free(filter->exclude);
    int status = E_OK;
    for (int i = 0; i < filter->num_area; i++) {
        f_filter_area *a = &filter->area[i];
        if (a->p)
            GEN_FREE(a->p);
        if ((a->shape.type == MAT_SHAPE_CONT || a->shape.type == MAT_SHAPE_POLY) && a->shape.s.cont) {
            int st = mat__cont_free(a->shape.s.cont);
            if (st != E_OK && status == E_OK)
                status = st;
        }
    }
    if (filter->area)
        GEN_FREE(filter->area);
    dml__f_a_filter_free(&filter->a_filter);
    dml__f_e_filter_free(&filter->e_filter);
    std::memset(filter, 0, sizeof(*filter));
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_filter_set_fsym
 *     The include (0) or exclude (1) list from ";"-separated names; the part
 *     must have been released. */
int dml__f_filter_set_fsym(int which, int units, const char *names, f_filter *filter)
{
    GEN_ASSERT(L_PTR (filter) && (which == 0 || which == 1), DML_F_STATUS_ARG);
    fsym_filter **part = which == 0 ? &filter->include : &filter->exclude;
    GEN_ASSERT(*part == NULL, DML_F_STATUS_ARG);
    GEN_RAISE(dml__fsym_filter_parse(names, units, part));
    return E_OK;
}

/* dml__f_filter_names_add
 *     Adds the ";"-separated names (one trailing backslash dropped), passing
 *     over names already in the list (case ignored). */
int dml__f_filter_names_add(const char *names, int reset, f_filter_names *list)
{
    GEN_ASSERT(L_PTR (names) && L_PTR (list), DML_F_STATUS_ARG);
    if (reset)
        GEN_RAISE(dml__f_filter_names_free(list));
    char **items = nullptr;
    int n = 0;
    GEN_RAISE(gen__str_split(names, ";", &items, &n));
    int status = E_OK;
    if (list->num_names + n > list->alloc_names) {
        int twice = list->alloc_names * 2;
        if (twice > DML_F_FILTER_MAX_GROW)
            twice = DML_F_FILTER_MAX_GROW;
        int grow = n > twice ? n : twice;
        void *_new_buf = GEN_REALLOC(list->names, (list->alloc_names + grow) * (int)sizeof(f_filter_name));
        if (!GEN_CHECK(L_PTR(_new_buf))) {
            gen__str_list_free(items, n);
            return DML_F_STATUS_ARG;
        }
        list->names = (f_filter_name *)_new_buf;
        list->alloc_names += grow;
    }
    for (int i = 0; i < n && status == E_OK; i++) {
        char *name = items[i];
        size_t len = std::strlen(name);
        if (len > 0 && name[len - 1] == '\\')
            name[len - 1] = '\0';
        bool dup = false;
        for (int k = 0; k < list->num_names && !dup; k++)
            dup = gen__str_cmp_nc(list->names[k].name_str, name) == 0;
        if (dup)
            continue;
        f_filter_name *filter_name = &list->names[list->num_names];
        filter_name->name_str = GEN_STRDUP(name);
        if (!GEN_CHECK(L_PTR(filter_name->name_str))) {
            status = DML_F_STATUS_ARG;
            break;
        }
        filter_name->hash = gen__str_hash_nc(name);
        list->num_names++;
    }
    gen__str_list_free(items, n);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_filter_names_copy */
int dml__f_filter_names_copy(const f_filter_names *s_names, f_filter_names *d_names)
{
    GEN_ASSERT(L_PTR (s_names) && L_PTR (d_names), DML_F_STATUS_ARG);
    std::memset(d_names, 0, sizeof(*d_names));
    if (s_names->alloc_names <= 0)
        return E_OK;
    d_names->names = (f_filter_name *)GEN_CALLOC(s_names->alloc_names, sizeof(f_filter_name));
    GEN_ASSERT(d_names->names != NULL, DML_F_STATUS_ARG);
    d_names->alloc_names = s_names->alloc_names;
    for (int nn = 0; nn < s_names->num_names; nn++) {
        d_names->names[nn].name_str = GEN_STRDUP(s_names->names[nn].name_str);
        GEN_ASSERT((d_names->names[nn].name_str) != NULL, 2);
        d_names->names[nn].hash = s_names->names[nn].hash;
        d_names->num_names++;
    }
    return E_OK;
}

/* dml__f_filter_copy
 *     A deep copy: the target owns its own symbol lists, areas, texts and
 *     name lists. */
int dml__f_filter_copy(const f_filter *s_f_filter, f_filter *d_f_filter)
{
    GEN_ASSERT(L_PTR (s_f_filter) && L_PTR (d_f_filter), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_filter_init(d_f_filter));
    std::memcpy(d_f_filter, s_f_filter, sizeof(*d_f_filter));
    /* owned parts are cleared first so that a failure leaves nothing shared */
    d_f_filter->include = d_f_filter->exclude = nullptr;
    d_f_filter->area = nullptr;
    d_f_filter->num_area = 0;
    struct a_filter *da = &d_f_filter->a_filter;
    da->string = da->font = da->atr_name = da->atr_val = nullptr;
    for (int i = 0; i < 10; i++)
        std::memset(dml_e_filter_list(&d_f_filter->e_filter, i), 0, sizeof(f_filter_names));
    if (s_f_filter->include)
        GEN_RAISE(dml__fsym_filter_copy(s_f_filter->include, &d_f_filter->include));
    if (s_f_filter->exclude)
        GEN_RAISE(dml__fsym_filter_copy(s_f_filter->exclude, &d_f_filter->exclude));
    if (s_f_filter->num_area > 0) {
        d_f_filter->area = (f_filter_area *)GEN_CALLOC(s_f_filter->num_area, sizeof(f_filter_area));
        GEN_ASSERT(L_PTR (d_f_filter->area), DML_F_STATUS_ARG);
        for (int i = 0; i < s_f_filter->num_area; i++) {
            const f_filter_area *s = &s_f_filter->area[i];
            f_filter_area *d = &d_f_filter->area[i];
            *d = *s;
            d->p = nullptr;
            if (s->kind == DML_F_FILTER_AREA_POLY)
                d->shape.s.cont = nullptr;
            d_f_filter->num_area = i + 1;
            if (s->kind == DML_F_FILTER_AREA_NONE || s->kind == DML_F_FILTER_AREA_RECT)
                continue;
            GEN_ASSERT(s->kind == DML_F_FILTER_AREA_POLY || (0), DML_F_STATUS_ARG);
            GEN_ASSERT(s->num_p >= 0, DML_F_STATUS_ARG);
            if (s->num_p > 0) {
                d->p = (mat_point_struc *)GEN_MALLOC(s->num_p * (int)sizeof(mat_point_struc));
                GEN_ASSERT(L_PTR (d_f_filter->area[i].p), DML_F_STATUS_ARG);
                std::memcpy(d->p, s->p, (size_t)s->num_p * sizeof(mat_point_struc));
            }
            if (s->shape.s.cont)
                GEN_RAISE(mat__cont_dup(s->shape.s.cont, &d->shape.s.cont, __FILE__, __LINE__));
        }
    }
    const struct a_filter *sa = &s_f_filter->a_filter;
    const char *s_texts[4] = {sa->string, sa->font, sa->atr_name, sa->atr_val};
    char **d_texts[4] = {&da->string, &da->font, &da->atr_name, &da->atr_val};
    for (int i = 0; i < 4; i++) {
        if (!s_texts[i])
            continue;
        *d_texts[i] = GEN_STRDUP(s_texts[i]);
        GEN_ASSERT((*d_texts[i]) != NULL, 2);
    }
    struct e_filter *se = (struct e_filter *)&s_f_filter->e_filter;
    for (int i = 0; i < 10; i++)
        GEN_RAISE(dml__f_filter_names_copy(dml_e_filter_list(se, i), dml_e_filter_list(&d_f_filter->e_filter, i)));
    return E_OK;
}

/* dml__f_fatr_filter_has_mask
 *     1 when an entry's attribute definition carries the entity-mask bit. */
int dml__f_fatr_filter_has_mask(int lyrid, const dml_fatr_filter_struc *fatr_filter, uint32_t mask_bit, int *has_p)
{
    GEN_ASSERT(L_PTR (fatr_filter) && L_PTR (has_p), DML_F_STATUS_ARG);
    *has_p = 0;
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    int atrid = dml_table[lyrid].ptr.lyr->atrid;
    for (int i = 0; i < fatr_filter->num_elem; i++) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, fatr_filter->elem[i].atr_num, &elem));
        if (elem && (elem->ent_mask & mask_bit)) {
            *has_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__f_filter_is_active
 *     1 when the basic part restricts anything. */
int dml__f_filter_is_active(int lyrid, const f_filter *filter, int *active_p)
{
    GEN_ASSERT(L_PTR (filter) && L_PTR (active_p), DML_F_STATUS_ARG);
    *active_p = 0;
    if (!filter->active)
        return E_OK;
    for (int i = 0; i < 5; i++)
        if (!filter->types[i])
            *active_p = 1;
    if (!filter->polarity[0] || !filter->polarity[1] || filter->include || filter->exclude || filter->dcode != -1)
        *active_p = 1;
    if (*active_p || filter->fatr_filter.num_elem == 0)
        return E_OK;
    GEN_RAISE(dml__f_fatr_filter_has_mask(lyrid, &filter->fatr_filter, 1u << 30, active_p));
    return E_OK;
}

/* dml__f_a_filter_is_active
 *     1 when the advanced part differs from its initial state. */
int dml__f_a_filter_is_active(const f_filter *filter, int *active_p)
{
    GEN_ASSERT(L_PTR (filter) && L_PTR (active_p), DML_F_STATUS_ARG);
    *active_p = 0;
    if (!filter->active)
        return E_OK;
    struct a_filter init, cur = filter->a_filter;
    GEN_RAISE(dml__f_a_filter_init(&init));
    if (cur.angles == 31)
        cur.angles = init.angles;
    *active_p = std::memcmp(&init, &cur, sizeof(init)) != 0;
    return E_OK;
}

/* dml__f_e_filter_is_active
 *     2 when a component criterion is set, 4 when only net names are, else 0. */
int dml__f_e_filter_is_active(int lyrid, const f_filter *filter, int *active_p)
{
    GEN_ASSERT(L_PTR (filter) && L_PTR (active_p), DML_F_STATUS_ARG);
    *active_p = 0;
    if (!filter->active)
        return E_OK;
    const struct e_filter *e = &filter->e_filter;
    struct e_filter *em = (struct e_filter *)e;
    for (int i = 0; i < 10; i++)
        if (i != 3 && dml_e_filter_list(em, i)->num_names > 0) {
            *active_p = 2;
            return E_OK;
        }
    struct e_filter init;
    GEN_RAISE(dml__f_e_filter_init(&init));
    uint32_t angles = e->angles & 0x1ffu;
    if (e->min_length != init.min_length || e->max_length != init.max_length || e->min_width != init.min_width ||
        e->max_width != init.max_width || e->min_pitch != init.min_pitch || e->max_pitch != init.max_pitch ||
        e->pin_type != init.pin_type || e->min_pin_count != init.min_pin_count ||
        e->max_pin_count != init.max_pin_count || angles != 0x1ffu || e->mirror != init.mirror ||
        e->spec_angle != init.spec_angle || e->spec_angle_tol != init.spec_angle_tol ||
        e->side != init.side) {
        *active_p = 2;
        return E_OK;
    }
    if (filter->fatr_filter.num_elem > 0) {
        int has = 0;
        GEN_RAISE(dml__f_fatr_filter_has_mask(lyrid, &filter->fatr_filter, 1u << 29, &has));
        if (has) {
            *active_p = 2;
            return E_OK;
        }
    }
    if (e->net_names.num_names > 0)
        *active_p = 4;
    return E_OK;
}

/* dml__f_filter_is_ext_active
 *     Bit 0 the advanced part, bits 1 and 2 the component part. */
int dml__f_filter_is_ext_active(int lyrid, const f_filter *filter, int *bits_p)
{
    GEN_ASSERT(L_PTR (filter) && L_PTR (bits_p), DML_F_STATUS_ARG);
    int a = 0, e = 0;
    GEN_RAISE(dml__f_a_filter_is_active(filter, &a));
    GEN_RAISE(dml__f_e_filter_is_active(lyrid, filter, &e));
    *bits_p = (a ? 1 : 0) | e;
    return E_OK;
}

/* The area test, inlined where every candidate is matched; with inside
 * set, the feature's points are known to lie inside the area. */
[[gnu::always_inline]] static inline int dml_f_filter_area_test(const dml_f_struc *f, const f_filter_area *area,
                                                                int fast, bool inside = false)
{
    if (area->kind == DML_F_FILTER_AREA_NONE)
        return 1;
    if (area->kind != DML_F_FILTER_AREA_RECT && area->kind != DML_F_FILTER_AREA_POLY) {
        GEN_CHECK(0);
        return 0;
    }
    if (fast && !(area->x_mask == 0xffffffffu && area->y_mask == 0xffffffffu) &&
        (!(area->x_mask & f->x_mask) || !(area->y_mask & f->y_mask)))
        return area->mode == 1 || area->mode == 5 || area->mode == 6;
    if (inside)
        return 1;
    return dml__fclip_test(area->mode, f, &area->limits, &area->shape) ? 1 : 0;
}

/* Whether the feature passes every area of the filter (its points known
 * to lie inside the area numbered inside, -1 none). */
[[gnu::always_inline]] static inline bool dml_f_filter_areas_pass(const dml_f_struc *f, const f_filter *filter,
                                                                  int inside = -1)
{
    for (int i = 0; i < filter->num_area; i++)
        if (filter->area[i].kind != DML_F_FILTER_AREA_NONE &&
            !dml_f_filter_area_test(f, &filter->area[i], 1, i == inside))
            return false;
    return true;
}

/* dml__f_filter_area_test
 *     Whether the feature passes the area; with fast set, buckets apart
 *     from the area's answer without geometry. */
int dml__f_filter_area_test(const dml_f_struc *f, const f_filter_area *area, int fast)
{
    return dml_f_filter_area_test(f, area, fast);
}

/* dml__f_filter_match
 *     found 1 when the feature passes the areas and, as asked by basic and
 *     ext, the basic, advanced and component criteria. */
int dml__f_filter_match(int lyrid, const dml_f_struc *f, const f_filter *filter, int basic, int ext, uint8_t *found_p)
{
    GEN_ASSERT(L_PTR(found_p), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (f) && L_PTR (filter), DML_F_STATUS_ARG);
    *found_p = 0;
    if (!dml_f_filter_areas_pass(f, filter))
        return E_OK;
    if ((basic == 0 && ext == 0) || !filter->active) {
        *found_p = 1;
        return E_OK;
    }
    if (basic) {
        int type = F_TYPE(f);
        if (type < 0 || type >= 5 || !filter->types[type])
            return E_OK;
        if (filter->include &&
            (type == DML_F_TYPE_SURFACE || !dml__fsym_filter_match(F_SYM_TYPE(f), f->sym, filter->include)))
            return E_OK;
        if (filter->exclude) {
            int st = type == DML_F_TYPE_SURFACE ? DML_F_SYM_ROUND : F_SYM_TYPE(f);
            int sv = type == DML_F_TYPE_SURFACE ? 0 : f->sym;
            if (dml__fsym_filter_match(st, sv, filter->exclude))
                return E_OK;
        }
        if (!filter->polarity[F_POLARITY(f)])
            return E_OK;
        if (filter->dcode != -1 && filter->dcode != (int)F_DCODE(f))
            return E_OK;
        if (filter->fatr_filter.num_elem > 0 &&
            (!F_HAS_ATTR(f) || !dml__fatr_filter_f(lyrid, f, &filter->fatr_filter)))
            return E_OK;
    }
    if (ext & 1) {
        uint8_t found = 0;
        GEN_RAISE(dml__f_a_filter_match(lyrid, f, filter, &found));
        if (!found)
            return E_OK;
    }
    if (ext & 6) {
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
        if (edaid != NULL_DID) {
            int net = -1, second = -1, comp = -1, side = 0;
            GEN_RAISE(dml__eda_get_feat_comp(edaid, lyrid, F_IND(f), &net, &second, &comp, &side));
            if (ext & 4) {
                if (net < 0)
                    return E_OK;
                const char *net_name = nullptr;
                GEN_RAISE(dml__eda_get_net_name(edaid, net, &net_name));
                GEN_ASSERT(L_PTR(net_name), DML_F_STATUS_ARG);
                int match = 0;
                GEN_RAISE(dml__eda_name_list_match(net_name, &filter->e_filter.net_names, &match));
                *found_p = match ? 1 : 0;
                return E_OK;
            }
            if (comp < 0)
                return E_OK;
            int pass = 0;
            GEN_RAISE(dml__eda_filter_comp(edaid, side, 0, comp, filter, basic, 1, 0, &pass));
            if (!pass)
                return E_OK;
        }
    }
    *found_p = 1;
    return E_OK;
}

/* Appends one area record; the filter is unchanged on failure. */
static int dml_f_filter_area_push(f_filter *filter, const f_filter_area &area)
{
    void *_new_buf = GEN_REALLOC(filter->area, (filter->num_area + 1) * (int)sizeof(f_filter_area));
    GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
    filter->area = (f_filter_area *)_new_buf;
    filter->area[filter->num_area++] = area;
    return E_OK;
}

static int dml_f_filter_masks(int lyrid, const mat_limits_struc *box, f_filter_area *area)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_RAISE(dml__ff_box_bits(box, &lyr->ff_limits, lyr->x_ffb, lyr->y_ffb, &area->x_mask, &area->y_mask));
    return E_OK;
}

/* dml__f_filter_set_box
 *     Appends a rectangle area in mode. */
int dml__f_filter_set_box(int lyrid, const mat_limits_struc *limits, int mode, f_filter *f_filter)
{
    GEN_ASSERT(L_PTR (limits) && L_PTR (f_filter), DML_F_STATUS_ARG);
    GEN_ASSERT(limits->x_max >= limits->x_min && limits->y_max >= limits->y_min, DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    f_filter_area area;
    std::memset(&area, 0, sizeof(area));
    area.kind = DML_F_FILTER_AREA_RECT;
    area.mode = mode;
    GEN_RAISE(dml_f_filter_masks(lyrid, limits, &area));
    area.limits = *limits;
    area.shape.type = MAT_SHAPE_RECT;
    area.shape.s.rect.pll = {limits->x_min, limits->y_min};
    area.shape.s.rect.w = limits->x_max - limits->x_min;
    area.shape.s.rect.h = limits->y_max - limits->y_min;
    GEN_RAISE(dml_f_filter_area_push(f_filter, area));
    return E_OK;
}

/* dml__f_filter_area_alloc
 *     0 when the points form a legal polygon (no zero-length edge, no
 *     crossing), else 44026. */
int dml__f_filter_area_alloc(const mat_point_struc *p, int num_p, int closed)
{
    GEN_ASSERT(num_p >= 0 && (num_p == 0 || L_PTR (p)), DML_F_STATUS_ARG);
    if (num_p <= 1)
        return closed ? E_OK : DML_F_STATUS_POLY;
    std::vector<mat_shape_struc> segs;
    segs.reserve((size_t)num_p);
    for (int i = 1; i < num_p; i++) {
        if (p[i].x == p[i - 1].x && p[i].y == p[i - 1].y)
            continue;
        mat_shape_struc s;
        std::memset(&s, 0, sizeof(s));
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = p[i - 1];
        s.s.seg.pe = p[i];
        segs.push_back(s);
    }
    unsigned char legal = 0;
    GEN_RAISE(mat__poly_shapes_legal(segs.data(), (int)segs.size(), (unsigned char)closed, &legal));
    return legal ? E_OK : DML_F_STATUS_POLY;
}

/* dml__f_filter_add_poly
 *     Appends a polygon area of the points. */
int dml__f_filter_add_poly(int lyrid, const mat_point_struc *p, int num_p, int mode, f_filter *f_filter)
{
    GEN_ASSERT(L_PTR (p) && L_PTR (f_filter), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    int st = dml__f_filter_area_alloc(p, num_p, 0);
    if (st != E_OK)
        return st;
    f_filter_area area;
    std::memset(&area, 0, sizeof(area));
    area.kind = DML_F_FILTER_AREA_POLY;
    area.mode = mode;
    area.limits = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < num_p; i++) {
        area.limits.x_min = std::min(area.limits.x_min, p[i].x);
        area.limits.y_min = std::min(area.limits.y_min, p[i].y);
        area.limits.x_max = std::max(area.limits.x_max, p[i].x);
        area.limits.y_max = std::max(area.limits.y_max, p[i].y);
    }
    GEN_RAISE(dml_f_filter_masks(lyrid, &area.limits, &area));
    mat_point_struc *t_p = (mat_point_struc *)GEN_MALLOC(num_p * (int)sizeof(mat_point_struc));
    GEN_ASSERT(t_p != NULL, DML_F_STATUS_ARG);
    std::memcpy(t_p, p, (size_t)num_p * sizeof(mat_point_struc));
    mat_poly_struc *poly = nullptr;
    mat_cont_struc *cont = nullptr;
    st = mat__cont_points_to_poly(p, num_p, 0, &poly);
    if (st == E_OK)
        st = mat__cont_alloc(C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM + MAT_CONT_CONT_HDR_NUM, &cont, __FILE__,
                             __LINE__);
    if (st == E_OK)
        st = mat__cont_add_poly(poly, &cont);
    if (poly)
        mat__poly_free(poly);
    if (st == E_OK) {
        area.p = t_p;
        area.num_p = num_p;
        area.shape.type = MAT_SHAPE_CONT;
        area.shape.s.cont = cont;
        st = dml_f_filter_area_push(f_filter, area);
    }
    if (st != E_OK) {
        GEN_FREE(t_p);
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_TRACE();
        return st;
    }
    return E_OK;
}

/* dml__f_filter_next
 *     The next feature from the cursor (forward or backward, over the list
 *     or every live feature) that passes the filter, copied into f and
 *     transformed; the cursor is unchanged when none does. */
int dml__f_filter_next(int lyrid, int backward, const f_filter *filter, const ind_str *list, int *cnum,
                       const mat_trans_struc *trans, int *found_p, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (filter) && L_PTR (cnum) && L_PTR (found_p) && L_PTR (f), DML_F_STATUS_ARG);
    *found_p = 0;
    int ext = 0;
    GEN_RAISE(dml__f_filter_is_ext_active(lyrid, filter, &ext));
    int cur = *cnum;
    dml_f_struc work;
    std::memset(&work, 0, sizeof(work));
    for (;;) {
        int hit = backward ? dml__f_prev(lyrid, list ? 2 : 0, &cur, list, &work, __FILE__, __LINE__)
                           : dml__f_next(lyrid, list ? 2 : 0, &cur, list, &work, __FILE__, __LINE__);
        if (!hit)
            return E_OK;
        uint8_t found = 0;
        int st = dml__f_filter_match(lyrid, &work, filter, 1, ext, &found);
        if (st != E_OK) {
            dml__f_arr_free(&work, 1);
            GEN_TRACE();
            return st;
        }
        if (found)
            break;
        dml__f_arr_free(&work, 1);
    }
    *f = work;
    if (trans) {
        int st = dml__f_transform(f, trans);
        if (st != E_OK) {
            dml__f_arr_free(f, 1);
            GEN_TRACE();
            return st;
        }
    }
    *cnum = cur;
    *found_p = 1;
    return E_OK;
}

/* dml__f_filter_next_in_place
 *     The next live slot from the cursor that passes the areas and the
 *     advanced part: *hit_p 1 with *f_p the slot and the cursor past it, or 0
 *     with the cursor at the end. A failing match is its status. */
int dml__f_filter_next_in_place(int lyrid, const f_filter *filter, int *cnum, dml_f_struc **f_p, int *hit_p)
{
    GEN_ASSERT(L_PTR (filter) && L_PTR (cnum) && L_PTR (f_p) && L_PTR (hit_p), DML_F_STATUS_ARG);
    *hit_p = 0;
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    dml_f_struc *arr = DML_LYR_F(lyr);
    for (int i = *cnum < 0 ? 0 : *cnum; i < lyr->num_f; i++) {
        if (F_DELETE(&arr[i]))
            continue;
        uint8_t found = 0;
        GEN_RAISE(dml__f_filter_match(lyrid, &arr[i], filter, 1, 1, &found));
        if (found) {
            *cnum = i + 1;
            *f_p = &arr[i];
            *hit_p = 1;
            return E_OK;
        }
    }
    *cnum = lyr->num_f;
    return E_OK;
}

static void dml_f_filter_box_add(mat_limits_struc *box, const dml_f_struc *f)
{
    mat_limits_struc l;
    if (dml__f_limits(f, &l) != E_OK)
        return;
    if (box->x_min > box->x_max) {
        *box = l;
        return;
    }
    box->x_min = std::min(box->x_min, l.x_min);
    box->y_min = std::min(box->y_min, l.y_min);
    box->x_max = std::max(box->x_max, l.x_max);
    box->y_max = std::max(box->y_max, l.y_max);
}

static void dml_f_filter_box_empty(mat_limits_struc *box)
{
    box->x_min = box->y_min = INT32_MAX;
    box->x_max = box->y_max = INT32_MIN;
}

/* Selects or unselects one feature; the box takes its limits when its
 * selected bit changed. */
static int dml_f_filter_select_one(int lyrid, int ind, int select, mat_limits_struc *box_p)
{
    int was = F_SELECT(DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind);
    GEN_RAISE(dml__f_select(lyrid, ind, select));
    const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
    if (box_p && (int)F_SELECT(f) != was)
        dml_f_filter_box_add(box_p, f);
    return E_OK;
}

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))
#define DML_F_FILTER_LEN_TOL 30
#define DML_F_FILTER_ANGLE_TOL 0.05

/* The length and angle ranges of the slot selections. */
struct dml_f_filter_slots {
    int lines_only, ovals_only;
    int min_len, max_len;
    double min_angle, max_angle;
};

/* Whether a feature is a slot of the asked kind within the ranges: a length
 * within 30 units, an angle within 0.05 degree of its range passes. */
static int dml_f_filter_slot_pass(const dml_f_struc *f, const dml_f_filter_slots *slots, int *pass_p)
{
    *pass_p = 0;
    if (slots->lines_only && F_TYPE(f) != DML_F_TYPE_LINE)
        return E_OK;
    if (slots->ovals_only) {
        uint8_t is_oval = 0;
        GEN_RAISE(dml__f_is_oval(f, &is_oval));
        if (!is_oval)
            return E_OK;
    }
    int len = 0;
    double angle = 0;
    GEN_RAISE(dml__f_len_angle(f, &len, &angle));
    bool len_ok = IS_BETWEEN(slots->min_len, len, slots->max_len) ||
                  std::llabs((long long)len - slots->min_len) <= DML_F_FILTER_LEN_TOL ||
                  std::llabs((long long)len - slots->max_len) <= DML_F_FILTER_LEN_TOL;
    bool angle_ok = IS_BETWEEN(slots->min_angle, angle, slots->max_angle) ||
                    std::fabs(angle - slots->min_angle) <= DML_F_FILTER_ANGLE_TOL ||
                    std::fabs(angle - slots->max_angle) <= DML_F_FILTER_ANGLE_TOL;
    *pass_p = len_ok && angle_ok;
    return E_OK;
}

/* dml__f_filter_select_do
 *     Selects (or unselects) every live feature that passes, with slots
 *     given only the lines or the oval pads within its ranges; the count of
 *     passing features and the box of those whose selected bit changed. */
static int dml__f_filter_select_do(int lyrid, const f_filter *filter, int select, int *count_p,
                                   mat_limits_struc *box_p, const dml_f_filter_slots *slots)
{
    GEN_ASSERT(L_PTR (filter), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (slots && (slots->lines_only || slots->ovals_only)) {
        int ovals_only = slots->ovals_only;
        if (slots->lines_only)
            GEN_ASSERT(!ovals_only, DML_F_STATUS_ARG);
        int min_len = slots->min_len, max_len = slots->max_len;
        double min_angle = slots->min_angle, max_angle = slots->max_angle;
        GEN_ASSERT((min_len) <= (max_len), DML_F_STATUS_ARG);
        GEN_ASSERT(IS_BETWEEN(0, (min_angle), 360), DML_F_STATUS_ARG);
        GEN_ASSERT(IS_BETWEEN(0, (max_angle), 360), DML_F_STATUS_ARG);
        GEN_ASSERT((min_angle) <= (max_angle), DML_F_STATUS_ARG);
    } else {
        slots = nullptr;
    }
    if (box_p)
        dml_f_filter_box_empty(box_p);
    int basic = 0, ext = 0;
    GEN_RAISE(dml__f_filter_is_active(lyrid, filter, &basic));
    GEN_RAISE(dml__f_filter_is_ext_active(lyrid, filter, &ext));
    /* an area that only passes features meeting its box narrows the walk to
     * the slots the layer's spatial index finds under that box */
    ind_str cand = {nullptr, 0, 0};
    /* a filter without active criteria passes what its areas pass */
    const bool areas_only = (basic == 0 && ext == 0) || !filter->active;
    /* with those, a rectangle asking for features inside it passes its
     * first `inner` candidates, which lie inside it, on their buckets */
    int indexed = 0, pos = 0, inner = 0, inner_area = -1;
    for (int i = 0; i < filter->num_area && !indexed; i++) {
        const f_filter_area *a = &filter->area[i];
        if (!((a->kind == DML_F_FILTER_AREA_RECT || a->kind == DML_F_FILTER_AREA_POLY) &&
              (a->mode == 0 || a->mode == 2 || a->mode == 3 || a->mode == 4)))
            continue;
        const mat_rect_struc &r = a->shape.s.rect;
        if (areas_only && a->kind == DML_F_FILTER_AREA_RECT && a->mode == 0 && a->shape.type == MAT_SHAPE_RECT &&
            r.pll.x == a->limits.x_min && r.pll.y == a->limits.y_min && (long long)r.pll.x + r.w == a->limits.x_max &&
            (long long)r.pll.y + r.h == a->limits.y_max) {
            GEN_RAISE(dml__fidx_query_inner(lyrid, &a->limits, &cand, &inner, &indexed));
            inner_area = i;
        } else {
            GEN_RAISE(dml__fidx_query(lyrid, &a->limits, 0, &cand, &indexed));
        }
    }
    auto next = [&](int *cnum, int *ind_p) -> bool {
        if (!indexed)
            return dml__f_next_ind(lyrid, 0, cnum, nullptr, ind_p);
        const dml_lyr_struc *l = dml_table[lyrid].ptr.lyr;
        while (pos < cand.num_ind) {
            /* the records ahead are fetched while this one is tested */
            if (pos + 16 < cand.num_ind)
                __builtin_prefetch(DML_LYR_F(l) + cand.ind[pos + 16]);
            int slot = cand.ind[pos++];
            if (slot >= l->num_f || F_DELETE(DML_LYR_F(l) + slot))
                continue;
            *ind_p = F_IND(DML_LYR_F(l) + slot);
            return true;
        }
        return false;
    };
    /* the candidates that pass are gathered at the front of their list and
     * selected a few at a time, while their records are still at hand */
    int count = 0, cnum = 0, ind = -1, status = E_OK, first = 0, passed = 0;
    auto flush = [&]() -> int {
        int num = passed - first;
        const int st = dml__f_select_slots(lyrid, cand.ind + first, &num, select);
        for (int k = 0; box_p && k < num; k++)
            dml_f_filter_box_add(box_p, DML_LYR_F(dml_table[lyrid].ptr.lyr) + cand.ind[first + k]);
        first = passed;
        return st;
    };
    /* the candidates inside the rectangle, when only the areas decide: a
     * tight pass over their records, selected a chunk at a time */
    if (indexed && areas_only && !slots) {
        while (status == E_OK && pos < inner) {
            const dml_lyr_struc *l = dml_table[lyrid].ptr.lyr;
            const dml_f_struc *arr = DML_LYR_F(l);
            const int end = std::min(inner, pos + 64);
            for (; pos < end; pos++) {
                if (pos + 16 < cand.num_ind)
                    __builtin_prefetch(arr + cand.ind[pos + 16]);
                const int slot = cand.ind[pos];
                if (slot >= l->num_f)
                    continue;
                const dml_f_struc *f = arr + slot;
                if (F_DELETE(f))
                    continue;
                const int t = F_TYPE(f);
                const bool in =
                    t == DML_F_TYPE_PAD || t == DML_F_TYPE_LINE || t == DML_F_TYPE_ARC || t == DML_F_TYPE_TEXT;
                if (!dml_f_filter_areas_pass(f, filter, in ? inner_area : -1))
                    continue;
                count++;
                cand.ind[passed++] = F_IND(f);
            }
            status = flush();
        }
    }
    while (status == E_OK && next(&cnum, &ind)) {
        /* the array may move when a special symbol is read */
        if (slots) {
            int pass = 0;
            status = dml_f_filter_slot_pass(DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind, slots, &pass);
            if (status != E_OK || !pass)
                continue;
        }
        const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
        uint8_t found = 0;
        if (areas_only) {
            const int t = F_TYPE(f);
            /* the test inside a rectangle reads a feature's points only */
            const bool in =
                indexed && pos <= inner &&
                (t == DML_F_TYPE_PAD || t == DML_F_TYPE_LINE || t == DML_F_TYPE_ARC || t == DML_F_TYPE_TEXT);
            found = dml_f_filter_areas_pass(f, filter, in ? inner_area : -1);
        } else
            status = dml__f_filter_match(lyrid, f, filter, basic, ext, &found);
        if (status != E_OK || !found)
            continue;
        count++;
        if (!indexed)
            status = dml_f_filter_select_one(lyrid, ind, select, box_p);
        else {
            cand.ind[passed++] = ind;
            if (passed - first == 64)
                status = flush();
        }
    }
    if (passed > first) {
        const int st = flush();
        if (status == E_OK)
            status = st;
    }
    dml__f_ind_str_free(&cand);
    GEN_RAISE(status);
    if (count_p)
        *count_p = count;
    return E_OK;
}

/* dml__f_filter_select
 *     Selects (or unselects) every live feature that passes; the count of
 *     passing features and the box of those whose selected bit changed. */
int dml__f_filter_select(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p)
{
    GEN_RAISE(dml__f_filter_select_do(lyrid, filter, select, count_p, box_p, nullptr));
    return E_OK;
}

/* dml__f_filter_select_lines
 *     dml__f_filter_select over the lines within the length and angle
 *     ranges. */
int dml__f_filter_select_lines(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p,
                               int min_len, int max_len, double min_angle, double max_angle)
{
    dml_f_filter_slots slots = {1, 0, min_len, max_len, min_angle, max_angle};
    GEN_RAISE(dml__f_filter_select_do(lyrid, filter, select, count_p, box_p, &slots));
    return E_OK;
}

/* dml__f_filter_select_ovals
 *     dml__f_filter_select over the oval pads whose centre lines lie within
 *     the length and angle ranges. */
int dml__f_filter_select_ovals(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p,
                               int min_len, int max_len, double min_angle, double max_angle)
{
    dml_f_filter_slots slots = {0, 1, min_len, max_len, min_angle, max_angle};
    GEN_RAISE(dml__f_filter_select_do(lyrid, filter, select, count_p, box_p, &slots));
    return E_OK;
}

/* dml__f_select_lines_by_len
 *     Selects (or unselects) the lines whose length lies in the range and
 *     that pass the filter, or with longest set selects the first longest
 *     line. */
int dml__f_select_lines_by_len(int lyrid, const f_filter *filter, int min_len, int max_len, int select, int longest,
                               int *count_p, mat_limits_struc *box_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (box_p && !longest)
        dml_f_filter_box_empty(box_p);
    int basic = 0, ext = 0;
    if (filter) {
        GEN_RAISE(dml__f_filter_is_active(lyrid, filter, &basic));
        GEN_RAISE(dml__f_filter_is_ext_active(lyrid, filter, &ext));
    }
    int count = 0, cnum = 0, ind = -1, best = -1;
    long long best_len = -1;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
        if (F_TYPE(f) != DML_F_TYPE_LINE)
            continue;
        double dx = (double)f->f.line.xe - f->f.line.xs, dy = (double)f->f.line.ye - f->f.line.ys;
        long long len = std::llround(std::sqrt(dx * dx + dy * dy));
        if (longest) {
            if (len > best_len) {
                best_len = len;
                best = ind;
            }
            continue;
        }
        if (len < min_len || len > max_len)
            continue;
        if (filter) {
            uint8_t found = 0;
            GEN_RAISE(dml__f_filter_match(lyrid, f, filter, basic, ext, &found));
            if (!found)
                continue;
        }
        count++;
        GEN_RAISE(dml_f_filter_select_one(lyrid, ind, select, box_p));
    }
    if (longest && best >= 0) {
        GEN_RAISE(dml__f_select(lyrid, best, 1));
        count = 1;
    }
    if (count_p)
        *count_p = count;
    return E_OK;
}

/* dml__f_surface_set_sym
 *     Writes the symbol word of a surface in place. */
int dml__f_surface_set_sym(int lyrid, int ind, int32_t value)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_F_STATUS_IND);
    dml_f_struc *f = DML_LYR_F(lyr) + ind;
    GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_SURFACE, DML_F_STATUS_ARG);
    f->sym = value;
    return E_OK;
}

/* dml__f_filter_add_cont
 *     Appends a contour area; the contour must be exactly one polygon. */
int dml__f_filter_add_cont(int lyrid, const mat_cont_struc *cont, int mode, f_filter *f_filter)
{
    GEN_ASSERT(L_PTR (cont) && L_PTR (f_filter), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    mat_cont_poly_ref *poly_list = nullptr;
    int num_poly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &poly_list, &num_poly));
    if (poly_list)
        GEN_FREE(poly_list);
    if (num_poly != 1)
        return DML_F_STATUS_POLY;
    f_filter_area area;
    std::memset(&area, 0, sizeof(area));
    area.kind = DML_F_FILTER_AREA_POLY;
    area.mode = mode;
    mat_cont_struc *dup = nullptr;
    GEN_RAISE(mat__cont_dup(cont, &dup, __FILE__, __LINE__));
    mat_poly_struc *poly = nullptr;
    mat_simple_points_struc simple = {nullptr, 0};
    int st = mat__cont_first_poly(dup, &poly);
    if (st == E_OK)
        st = mat__poly_limits(poly, &area.limits);
    if (st == E_OK)
        st = dml_f_filter_masks(lyrid, &area.limits, &area);
    if (st == E_OK)
        st = mat__poly_simple_points(poly, &simple);
    if (st == E_OK) {
        area.p = simple.points;
        area.num_p = simple.num;
        area.shape.type = MAT_SHAPE_CONT;
        area.shape.s.cont = dup;
        st = dml_f_filter_area_push(f_filter, area);
    }
    if (st != E_OK) {
        if (simple.points)
            GEN_FREE(simple.points);
        mat__cont_free(dup);
        GEN_TRACE();
        return st;
    }
    return E_OK;
}

/* dml__f_select_pads_atr
 *     Selects (or unselects) the pads inside the box whose attribute has the
 *     value, through a temporary filter released on every path. */
static int dml__f_select_pads_atr(int stpid, int lyrid, const mat_limits_struc *limits, const char *atr_name,
                                  int value, int select)
{
    GEN_ASSERT(stpid != NULL_DID && lyrid != NULL_DID && L_PTR(limits), DML_F_STATUS_ARG);
    f_filter filter;
    GEN_RAISE(dml__f_filter_init(&filter));
    for (int i = 0; i < 5; i++)
        filter.types[i] = i == DML_F_TYPE_PAD;
    int status = dml__f_filter_set_box(lyrid, limits, 0, &filter);
    if (status == E_OK)
        status = dml__fatr_filter_add(lyrid, &filter.fatr_filter, atr_name, value);
    if (status == E_OK)
        status = dml__f_filter_select(lyrid, &filter, select, nullptr, nullptr);
    int st = dml__f_filter_free(&filter);
    GEN_RAISE(status);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__f_select_pad_usage */
int dml__f_select_pad_usage(int stpid, int lyrid, const mat_limits_struc *limits, int value, int select)
{
    GEN_RAISE(dml__f_select_pads_atr(stpid, lyrid, limits, ".pad_usage", value, select));
    return E_OK;
}

/* dml__f_select_drill_pads */
int dml__f_select_drill_pads(int stpid, int lyrid, const mat_limits_struc *limits, int value, int select)
{
    GEN_RAISE(dml__f_select_pads_atr(stpid, lyrid, limits, ".drill", value, select));
    return E_OK;
}

#define DML_F_DRILL_PTH 0
#define DML_F_DRILL_VIA 2
#define DML_F_DRILL_TOL 102

/* Whether one drill layer has a hole of the drill type centred within the
 * tolerance of the pad's centre. */
static int dml_f_drill_under_pad(int drill_lyrid, const dml_f_struc *f, int drill_type, int *found_p)
{
    GEN_RAISE(dml__f_lyr_read(drill_lyrid, 0));
    int fcid = NULL_DID;
    GEN_RAISE(dml__fcb_lyr_create(drill_lyrid, 1, 0, &fcid));
    dml_fcg_query query;
    std::memset(&query, 0, sizeof(query));
    query.mode = 2;
    GEN_RAISE(dml__f_limits(f, &query.limits));
    ind_str list = {nullptr, 0, 0};
    GEN_RAISE(dml__fcg_filter(fcid, &query, &list));
    int atr_num = -1;
    int status = E_OK;
    if (list.num_ind > 0)
        status = dml__atr_name2num_try(drill_lyrid, ".drill", DML_ATR_MASK_FEATURE, &atr_num);
    for (int i = 0; i < list.num_ind && status == E_OK && !*found_p; i++) {
        int lyrid = NULL_DID, f_ind = -1, skip = 0;
        status = dml__fcg_get_info_by_fc(fcid, list.ind[i], &lyrid, &f_ind, &skip);
        const dml_lyr_struc *drl = dml_table[drill_lyrid].ptr.lyr;
        if (status != E_OK || skip || atr_num < 0 || !IS_BOUNDED(f_ind, drl->num_f))
            continue;
        const dml_f_struc *hole = DML_LYR_F(drl) + f_ind;
        if (F_DELETE(hole) || F_TYPE(hole) != DML_F_TYPE_PAD ||
            std::llabs((long long)hole->f.pad.x - f->f.pad.x) > DML_F_DRILL_TOL ||
            std::llabs((long long)hole->f.pad.y - f->f.pad.y) > DML_F_DRILL_TOL)
            continue;
        dml_fatr_struc fatr;
        status = dml__fatr_get_f(drill_lyrid, atr_num, f_ind, &fatr);
        if (status == E_OK && fatr.num_val > 0 && fatr.val[0].u.o == drill_type)
            *found_p = 1;
    }
    if (list.ind)
        GEN_FREE(list.ind);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_pad_as_drill
 *     Whether a pad sits on a hole of the drill type in a drill layer whose
 *     span covers the layer; a via pad must not be of a special symbol. */
static int dml__f_pad_as_drill(int lyrid, const dml_f_struc *f, int drill_type, int *pad_as_drill_type)
{
    GEN_ASSERT(lyrid != NULL_DID && L_PTR(f) && L_PTR(pad_as_drill_type), DML_F_STATUS_ARG);
    *pad_as_drill_type = 0;
    if (F_TYPE(f) != DML_F_TYPE_PAD)
        return E_OK;
    if (drill_type == DML_F_DRILL_VIA && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL)
        return E_OK;
    int num = 0;
    int *drills = nullptr;
    GEN_RAISE(dml__lst_lyr_drills(lyrid, DML_LYR_TYPE_DRL, &num, &drills));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK && !*pad_as_drill_type; i++)
        status = dml_f_drill_under_pad(drills[i], f, drill_type, pad_as_drill_type);
    if (drills)
        GEN_FREE(drills);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_is_via_pad */
int dml__f_is_via_pad(int lyrid, const dml_f_struc *f, int *found_p)
{
    GEN_RAISE(dml__f_pad_as_drill(lyrid, f, DML_F_DRILL_VIA, found_p));
    return E_OK;
}

/* dml__f_is_pth_pad */
int dml__f_is_pth_pad(int lyrid, const dml_f_struc *f, int *found_p)
{
    GEN_RAISE(dml__f_pad_as_drill(lyrid, f, DML_F_DRILL_PTH, found_p));
    return E_OK;
}

/* ---- Slots: lines and oval pads ---- */

/* dml__f_is_oval
 *     Whether the feature is a pad of a special symbol whose name begins with
 *     "oval". */
int dml__f_is_oval(const dml_f_struc *f, uint8_t *is_oval_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(is_oval_p), DML_F_STATUS_ARG);
    *is_oval_p = 0;
    if (F_TYPE(f) != DML_F_TYPE_PAD || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__fsym_get_name(name, 0, F_SYM_TYPE(f), f->sym));
    /* a name of four characters or fewer names no oval */
    *is_oval_p = std::strlen(name) > 4 && std::strncmp(name, "oval", 4) == 0;
    return E_OK;
}

/* dml__f_oval_line
 *     The centre line of an oval pad: the one line its symbol breaks into,
 *     placed by the pad. */
int dml__f_oval_line(const dml_f_struc *oval_p, int *xs_p, int *ys_p, int *xe_p, int *ye_p)
{
    GEN_ASSERT(L_PTR (oval_p) && F_TYPE (oval_p) == DML_F_TYPE_PAD, DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR(xs_p) && L_PTR(ys_p) && L_PTR(xe_p) && L_PTR(ye_p), DML_F_STATUS_ARG);
    uint8_t is_oval = 0;
    GEN_RAISE(dml__f_is_oval(oval_p, &is_oval));
    GEN_ASSERT(is_oval, DML_F_STATUS_ARG);
    dml_f_struc *lines = nullptr;
    int num_lines = 0;
    GEN_RAISE(dml__ftravel_break_special(oval_p, 0, &lines, &num_lines));
    bool line = num_lines == 1 && F_TYPE(&lines[0]) == DML_F_TYPE_LINE;
    if (line) {
        *xs_p = lines[0].f.line.xs;
        *ys_p = lines[0].f.line.ys;
        *xe_p = lines[0].f.line.xe;
        *ye_p = lines[0].f.line.ye;
    }
    dml__f_arr_free(lines, num_lines);
    if (lines)
        GEN_FREE(lines);
    GEN_ASSERT(num_lines == 1, DML_F_STATUS_ARG);
    GEN_ASSERT(line, DML_F_STATUS_ARG);
    return E_OK;
}

/* dml__f_len_angle
 *     The length (truncated) and direction of a slot: 90 for a vertical one,
 *     else the arc tangent of its slope in [0, 360), so that a slot and its
 *     reverse agree. 44001 for a feature that is no slot. */
int dml__f_len_angle(const dml_f_struc *f, int *len, double *angle)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(len), DML_F_STATUS_ARG);
    int xs = 0, ys = 0, xe = 0, ye = 0;
    if (F_TYPE(f) == DML_F_TYPE_LINE) {
        xs = f->f.line.xs, ys = f->f.line.ys, xe = f->f.line.xe, ye = f->f.line.ye;
    } else {
        uint8_t is_oval = 0;
        GEN_RAISE(dml__f_is_oval(f, &is_oval));
        if (!is_oval)
            return DML_F_STATUS_ARG;
        GEN_RAISE(dml__f_oval_line(f, &xs, &ys, &xe, &ye));
    }
    double dx = (double)xe - xs, dy = (double)ye - ys;
    *len = (int)std::trunc(std::sqrt(dx * dx + dy * dy));
    if (angle)
        *angle = dx == 0 ? 90.0 : mat__trans_angle_norm(std::atan(dy / dx) * 57.29577951308232);
    return E_OK;
}
