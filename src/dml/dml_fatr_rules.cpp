/* dml_fatr_rules.cpp
 *     The side effects of assigning feature attributes: the group rule that
 *     keeps the members of a group attribute (electrical class, differential
 *     pair) equal on the features of one group, and the icons of surfaces
 *     that carry an area name or a keep-in/keep-out attribute; the check and
 *     correction of values read from files with messages that say where they
 *     came from; the texts of values and the short summary of a feature's
 *     attributes. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

/* ---- Attribute groups ---- */

struct fatr_group_row {
    const char *member;
    const char *group;
    int32_t member_num;
    int32_t group_num;
};

static fatr_group_row attr_groups[] = {
    {".dpair_gap", ".diff_pair", -1, -1},
    {".eclass_voltage_swing", ".electrical_class", -1, -1},
    {".eclass_impedance", ".electrical_class", -1, -1},
    {".eclass_rise_time", ".electrical_class", -1, -1},
    {".eclass_min_stub_length", ".electrical_class", -1, -1},
    {".eclass_max_stub_length", ".electrical_class", -1, -1},
    {".eclass_accumulative_parallel_max_length_list", ".electrical_class", -1, -1},
    {".eclass_accumulative_parallel_dist_list", ".electrical_class", -1, -1},
    {".eclass_individual_parallel_max_length_list", ".electrical_class", -1, -1},
    {".eclass_individual_parallel_dist_list", ".electrical_class", -1, -1},
    {".eclass_individual_parallel_min_jog_list", ".electrical_class", -1, -1},
    {".eclass_max_via_count", ".electrical_class", -1, -1},
};
#define FATR_NUM_GROUPS ((int)(sizeof attr_groups / sizeof attr_groups[0]))

/* The table the numbers came from and its length then: the numbers are
 * looked up again for another table or after the table changed. */
static int fatr_groups_atrid = NULL_DID;
static int fatr_groups_num_elem = -1;
static int32_t fatr_groups_tables_made = -1;

/* Whether a cached number still names the attribute in the table. */
static bool fatr_group_num_ok(const dml_atr_struc *atr, int num, const char *name)
{
    return num == -1 || (IS_BOUNDED(num, atr->num_elem) && gen__str_cmp_nc(atr->elem[num].name, name) == 0);
}

/* dml__fatr_order_init
 *     Fills in the numbers of the group rows from the table of atrid. */
int dml__fatr_order_init(int atrid)
{
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
    /* A table made since may have taken the id of the one the numbers came from. */
    bool ok = atrid == fatr_groups_atrid && atr->num_elem == fatr_groups_num_elem &&
              fatr_groups_tables_made == dml__atr_tables_made();
    for (int r = 0; ok && r < FATR_NUM_GROUPS; r++)
        ok = fatr_group_num_ok(atr, attr_groups[r].member_num, attr_groups[r].member) &&
             fatr_group_num_ok(atr, attr_groups[r].group_num, attr_groups[r].group);
    if (ok)
        return E_OK;
    fatr_groups_atrid = NULL_DID;
    for (int r = 0; r < FATR_NUM_GROUPS; r++) {
        int m = -1, g = -1;
        GEN_RAISE(dml__atr_lookup(atrid, attr_groups[r].member, DML_ATR_MASK_FEATURE | DML_ATR_MASK_NET, &m));
        GEN_RAISE(dml__atr_lookup(atrid, attr_groups[r].group, DML_ATR_MASK_FEATURE | DML_ATR_MASK_NET, &g));
        attr_groups[r].member_num = m;
        attr_groups[r].group_num = g;
    }
    fatr_groups_atrid = atrid;
    fatr_groups_num_elem = atr->num_elem;
    fatr_groups_tables_made = dml__atr_tables_made();
    return E_OK;
}

/* dml__fatr_order_prereq
 *     The group number of a member attribute, -1 when it is none. */
int dml__fatr_order_prereq(int atr_num, int *attr_group_num)
{
    GEN_ASSERT(L_PTR (attr_group_num), DML_FATR_STATUS_ARG);
    *attr_group_num = -1;
    if (atr_num < 0)
        return E_OK;
    for (int r = 0; r < FATR_NUM_GROUPS; r++)
        if (attr_groups[r].member_num == atr_num) {
            *attr_group_num = attr_groups[r].group_num;
            break;
        }
    return E_OK;
}

int dml__fatr_order_prereq_get(int atr_num, int *attr_group_num)
{
    GEN_RAISE(dml__fatr_order_prereq(atr_num, attr_group_num));
    return E_OK;
}

/* dml__fatr_order_next_dep
 *     From row *pos_p on, the next member of group atr_num: *dep_p and
 *     *pos_p past its row; none gives -1 and *pos_p = -1. */
int dml__fatr_order_next_dep(int atr_num, int *pos_p, int *dep_p)
{
    GEN_ASSERT(L_PTR (pos_p) && L_PTR (dep_p), DML_FATR_STATUS_ARG);
    *dep_p = -1;
    for (int r = std::max(*pos_p, 0); atr_num >= 0 && r < FATR_NUM_GROUPS; r++)
        if (attr_groups[r].group_num == atr_num) {
            *dep_p = attr_groups[r].member_num;
            *pos_p = r + 1;
            return E_OK;
        }
    *pos_p = -1;
    return E_OK;
}

/* dml__fatr_order_related
 *     Whether attribute atr_num is a member or the group of a group row. */
int dml__fatr_order_related(int atrid, int atr_num, int *related_p)
{
    GEN_ASSERT(L_PTR (related_p), DML_FATR_STATUS_ARG);
    GEN_RAISE(dml__fatr_order_init(atrid));
    *related_p = 0;
    for (int r = 0; atr_num >= 0 && r < FATR_NUM_GROUPS; r++)
        if (attr_groups[r].member_num == atr_num || attr_groups[r].group_num == atr_num)
            *related_p = 1;
    return E_OK;
}

/* The single value of one attribute on a feature; more than one is an
 * internal error. */
static int fatr_rules_one(int lyrid, int atr_num, int f_ind, dml_fatr_val *val_p, bool *found_p)
{
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, f_ind, &fatr));
    GEN_ASSERT(fatr.num_val <= 1, DML_FATR_STATUS_ARG);
    *found_p = fatr.num_val == 1;
    if (*found_p)
        *val_p = fatr.val[0];
    return E_OK;
}

/* Whether feature j is live (a deleted slot takes no part in the rule). */
static bool fatr_rules_live(int lyrid, int j)
{
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    return IS_BOUNDED(j, lyr->num_f) && !F_DELETE(DML_LYR_F(lyr) + j);
}

/* The other live features whose value of atr_num equals val, in index order. */
static int fatr_rules_peers(int atrid, int lyrid, int atr_num, int f_ind, const dml_fatr_val *val, bool first_only,
                            std::vector<int> *peers)
{
    peers->clear();
    int num_f = ENT_PTR(lyrid).lyr->num_f;
    for (int j = 0; j < num_f; j++) {
        if (j == f_ind || !fatr_rules_live(lyrid, j))
            continue;
        dml_fatr_val v;
        bool found = false;
        GEN_RAISE(fatr_rules_one(lyrid, atr_num, j, &v, &found));
        if (!found)
            continue;
        dml_fatr_lyr_struc *fatr_lyr = &ENT_PTR(lyrid).lyr->fatr_lyr;
        int same = 0;
        GEN_RAISE(dml__fatr_same_val(atrid, fatr_lyr, val, fatr_lyr, &v, &same));
        if (!same)
            continue;
        peers->push_back(j);
        if (first_only)
            break;
    }
    return E_OK;
}

/* dml__fatr_order_assign
 *     After value fatr_val was given to feature f_ind: a member needs its
 *     group on the feature (210001 when missing; the value stays) and is
 *     given to every feature of the same group; a group value takes over the
 *     members of the first other feature of the same group. */
int dml__fatr_order_assign(int atrid, int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr,
                           const dml_fatr_val *fatr_val, int f_ind, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_lyr) && L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    GEN_RAISE(dml__fatr_order_init(atrid));
    int k = fatr_val->atr_num, g = -1;
    GEN_RAISE(dml__fatr_order_prereq(k, &g));
    std::vector<int> peers;
    if (g != -1) {
        dml_fatr_val gval;
        bool found = false;
        GEN_RAISE(fatr_rules_one(lyrid, g, f_ind, &gval, &found));
        if (!found) {
            dml_atr_elem *ke = nullptr, *ge = nullptr;
            GEN_RAISE(dml__atr_get_elem(atrid, k, &ke));
            GEN_RAISE(dml__atr_get_elem(atrid, g, &ge));
            gen__err_ext_set(DML_FATR_STATUS_ARG, "Attribute '%s' cannot be assigned\nprior to attribute '%s'",
                             ke->name, ge->name);
            GEN_TRACE();
            return DML_FATR_STATUS_ARG;
        }
        GEN_RAISE(fatr_rules_peers(atrid, lyrid, g, f_ind, &gval, false, &peers));
        for (int j : peers)
            GEN_RAISE(dml__fatr_assign(lyrid, record, &ENT_PTR(lyrid).lyr->fatr_lyr, fatr_val, j, online, 0));
        return E_OK;
    }
    int pos = 0, dep = -1;
    for (;;) {
        GEN_RAISE(dml__fatr_order_next_dep(k, &pos, &dep));
        if (pos < 0)
            break;
        if (dep < 0)
            continue;
        GEN_RAISE(fatr_rules_peers(atrid, lyrid, k, f_ind, fatr_val, true, &peers));
        if (peers.empty())
            continue;
        dml_fatr_val dval;
        bool found = false;
        GEN_RAISE(fatr_rules_one(lyrid, dep, peers[0], &dval, &found));
        dml_fatr_lyr_struc *cur = &ENT_PTR(lyrid).lyr->fatr_lyr;
        if (found)
            GEN_RAISE(dml__fatr_assign(lyrid, record, cur, &dval, f_ind, online, 0));
        else
            GEN_RAISE(dml__fatr_remove(lyrid, record, cur, dep, f_ind, online, 0));
    }
    return E_OK;
}

/* dml__fatr_order_remove
 *     After attribute atr_num left feature f_ind: a member leaves every
 *     feature of the same group; a group takes its members with it. */
int dml__fatr_order_remove(int atrid, int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind,
                           dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_lyr), DML_FATR_STATUS_ARG);
    GEN_RAISE(dml__fatr_order_init(atrid));
    int g = -1;
    GEN_RAISE(dml__fatr_order_prereq(atr_num, &g));
    if (g != -1) {
        dml_fatr_struc f_ind_fatr;
        GEN_RAISE(dml__fatr_get_f(lyrid, g, f_ind, &f_ind_fatr));
        GEN_ASSERT(f_ind_fatr.num_val == 1, DML_FATR_STATUS_ARG);
        std::vector<int> peers;
        GEN_RAISE(fatr_rules_peers(atrid, lyrid, g, f_ind, &f_ind_fatr.val[0], false, &peers));
        for (int j : peers)
            GEN_RAISE(dml__fatr_remove(lyrid, record, &ENT_PTR(lyrid).lyr->fatr_lyr, atr_num, j, online, 0));
        return E_OK;
    }
    int pos = 0, dep = -1;
    for (;;) {
        GEN_RAISE(dml__fatr_order_next_dep(atr_num, &pos, &dep));
        if (pos < 0)
            break;
        if (dep >= 0)
            GEN_RAISE(dml__fatr_remove(lyrid, record, &ENT_PTR(lyrid).lyr->fatr_lyr, dep, f_ind, online, 0));
    }
    return E_OK;
}

/* ---- Icons of surfaces ---- */

#define FATR_ICON_NAME 64

/* One cached icon: a name and the loader's icon number (0: none). */
struct fatr_icon {
    char name[FATR_ICON_NAME + 1];
    int32_t icon;
};

struct fatr_icon_cache {
    fatr_icon *list;
    int32_t num;
    int32_t alloc;
};

static fatr_icon_cache fatr_area_icons = {nullptr, 0, 0};
static fatr_icon_cache fatr_keep_icons = {nullptr, 0, 0};
static dml_fatr_icon_rtn fatr_icon_loader = nullptr;

static const char *const fatr_keep_names[] = {
    ".drc_comp_keepin",  ".drc_comp_keepout", ".drc_comp_height",   ".drc_tp_keepin",
    ".drc_tp_keepout",   ".drc_route_keepin", ".drc_route_keepout", ".drc_pad_keepout",
    ".drc_plane_keepout", ".drc_trace_keepout", ".drc_via_keepout",
};

/* dml__fatr_set_icon_rtn
 *     Registers the application's icon loader (NULL: no icons are made). */
int dml__fatr_set_icon_rtn(dml_fatr_icon_rtn rtn)
{
    fatr_icon_loader = rtn;
    return E_OK;
}

/* dml__fatr_icon_reset
 *     Empties both icon caches (the loader's table was rebuilt). */
void dml__fatr_icon_reset(void)
{
    for (fatr_icon_cache *c : {&fatr_area_icons, &fatr_keep_icons}) {
        if (c->list)
            GEN_FREE(c->list);
        *c = {nullptr, 0, 0};
    }
}

/* The icon file of name under one of the two icon roots; "" when none.
 * The name must pass the entity-name rule and the joined path must stay
 * inside the icon folder. */
static std::string fatr_icon_file(const char *folder, const char *name)
{
    if (STREMPTY(name) || dml__data_check_name(name) != E_OK)
        return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string roots[2] = {std::string(gen__kavro_get_root("/sys")) + "/hooks/" + folder,
                                  std::string(gen__kavro_get_epath()) + "/all/" + folder};
    for (const std::string &root : roots) {
        fs::path dir = fs::path(root).lexically_normal();
        fs::path file = (dir / name).lexically_normal();
        if (file.parent_path() != dir)
            continue;
        if (fs::is_regular_file(file, ec))
            return file.string();
    }
    return "";
}

/* The icon of name through a cache: looked up, else loaded and cached
 * (a missing file or loader caches 0 too). */
static int fatr_icon_get(fatr_icon_cache *cache, const char *folder, const char *name, int *icon_p)
{
    *icon_p = 0;
    for (int k = 0; k < cache->num; k++)
        if (std::strcmp(cache->list[k].name, name) == 0) {
            *icon_p = cache->list[k].icon;
            return E_OK;
        }
    std::string file = fatr_icon_file(folder, name);
    if (!file.empty() && fatr_icon_loader) {
        int icon = 0;
        GEN_RAISE(fatr_icon_loader(file.c_str(), &icon));
        *icon_p = icon;
    }
    if (cache->num >= cache->alloc) {
        int grow = std::max(10, std::min(2 * cache->alloc, 1000000));
        fatr_icon *list = (fatr_icon *)GEN_REALLOC(cache->list, (cache->alloc + grow) * (int)sizeof(fatr_icon));
        GEN_ASSERT(L_PTR (list), DML_FATR_STATUS_ARG);
        cache->list = list;
        cache->alloc += grow;
    }
    fatr_icon *e = cache->list + cache->num++;
    std::snprintf(e->name, sizeof e->name, "%s", name);
    e->icon = *icon_p;
    return E_OK;
}

/* dml__fatr_area_pixmap
 *     A surface with an ".area_name" value gets the icon of that name in
 *     its symbol word (0 when there is none). */
int dml__fatr_area_pixmap(int lyrid, dml_f_struc *f, const dml_fatr_val *fatr_val)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f) && L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(lyrid, fatr_val->atr_num, &elem));
    if (std::strcmp(elem->name, ".area_name") != 0)
        return E_OK;
    GEN_ASSERT(elem->type == DML_ATR_TYPE_TXT, DML_FATR_STATUS_ARG);
    const char *txt = nullptr;
    GEN_RAISE(dml__fatr_get_txt(lyrid, fatr_val->u.tind, &txt));
    char name[FATR_ICON_NAME + 1];
    std::snprintf(name, sizeof name, "%s", txt ? txt : "");
    for (char *c = name; *c; c++)
        *c = (char)std::tolower((unsigned char)*c);
    int f_ind = F_IND(f), icon = 0;
    GEN_RAISE(fatr_icon_get(&fatr_area_icons, "area_pixmaps", name, &icon));
    /* the loader may have run code that moved the feature array */
    DML_LYR_F(ENT_PTR(lyrid).lyr)[f_ind].sym = icon;
    return E_OK;
}

/* dml__fatr_keep_pixmap
 *     A surface with a keep-in/keep-out attribute gets the icon named after
 *     the attribute; the value does not matter. */
int dml__fatr_keep_pixmap(int lyrid, dml_f_struc *f, const dml_fatr_val *fatr_val)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f) && L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(lyrid, fatr_val->atr_num, &elem));
    bool keep = false;
    for (const char *k : fatr_keep_names)
        keep = keep || std::strcmp(elem->name, k) == 0;
    if (!keep)
        return E_OK;
    int f_ind = F_IND(f), icon = 0;
    GEN_RAISE(fatr_icon_get(&fatr_keep_icons, "keep_in_out_pixmaps", elem->name + 5, &icon));
    DML_LYR_F(ENT_PTR(lyrid).lyr)[f_ind].sym = icon;
    return E_OK;
}

/* ---- Texts of values ---- */

/* dml__fatr_val2str_prompt
 *     The attribute's name and prompt and the value as text (any of the
 *     three may be NULL; text holds DML_FATR_LEN_VAL_TEXT + 1). A float
 *     prints in mode 1 with units 1 or 2 as inches times 25.4 with 4
 *     decimals, else with 5 decimals for units 1 and 4 otherwise. */
int dml__fatr_val2str_prompt(int lyrid, const dml_fatr_val *fatr_val, int mode, char *name, char *prompt, char *text)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(lyrid, fatr_val->atr_num, &elem));
    GEN_ASSERT(L_PTR (elem), DML_FATR_STATUS_ARG);
    if (name)
        std::snprintf(name, DML_ATR_LEN_NAME + 1, "%s", elem->name);
    if (prompt)
        std::snprintf(prompt, DML_ATR_LEN_NAME + 1, "%s", elem->prompt);
    if (!text)
        return E_OK;
    text[0] = '\0';
    switch (elem->type) {
    case DML_ATR_TYPE_BOL: break;
    case DML_ATR_TYPE_TXT: {
        const char *txt = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyrid, fatr_val->u.tind, &txt));
        GEN_ASSERT(L_PTR (txt), DML_FATR_STATUS_ARG);
        std::snprintf(text, DML_FATR_LEN_VAL_TEXT + 1, "%s", txt);
        break;
    }
    case DML_ATR_TYPE_OPT: GEN_RAISE(dml__atr_opt_text(lyrid, fatr_val->atr_num, fatr_val->u.o, text)); break;
    case DML_ATR_TYPE_INT: std::snprintf(text, DML_FATR_LEN_VAL_TEXT + 1, "%d", (int)fatr_val->u.i); break;
    case DML_ATR_TYPE_FLT:
        if (mode == 1 && (elem->u.f.units == 1 || elem->u.f.units == 2))
            GEN_RAISE(dml__data_num2str((double)fatr_val->u.f * 25.4, 4, 0, text));
        else
            GEN_RAISE(dml__data_num2str((double)fatr_val->u.f, elem->u.f.units == 1 ? 5 : 4, 0, text));
        break;
    default: GEN_ASSERT(elem->type & 0, DML_FATR_STATUS_ARG);
    }
    return E_OK;
}

int dml__fatr_val2str(int lyrid, const dml_fatr_val *fatr_val, int mode, char *name, char *text)
{
    GEN_RAISE(dml__fatr_val2str_prompt(lyrid, fatr_val, mode, name, nullptr, text));
    return E_OK;
}

/* dml__fatr_line
 *     "label=value" (a name) or "label = value" (a prompt) in line, the
 *     value cut to fit line_size; the label alone for an empty value. */
void dml__fatr_line(const char *label, const char *value, int with_prompt, char *line, int line_size)
{
    if (!GEN_CHECK(L_PTR (label) && L_PTR (line) && line_size > 0))
        return;
    if (STREMPTY(value)) {
        std::snprintf(line, (size_t)line_size, "%s", label);
        return;
    }
    const char *sep = with_prompt ? " " : "";
    std::snprintf(line, (size_t)line_size, "%s%s=%s", label, sep, sep);
    int len = (int)std::strlen(line);
    const char *atr_val = value;
    int atr_line_size = line_size;
    GEN_CHECK((int)STRLEN(atr_val) <= (atr_line_size-len-1));
    if (line_size - len - 1 > 0)
        std::strncat(line, value, (size_t)(line_size - len - 1));
    line[line_size - 1] = '\0';
}

/* dml__fatr_summary
 *     The feature's values as lines joined by ","; once the text is longer
 *     than max_len it becomes "<n> Attributes ..." with n values counted. */
int dml__fatr_summary(int lyrid, int f_ind, int max_len, int mode, int with_prompt, char *str_p)
{
    GEN_ASSERT(max_len >= 0 && L_PTR (str_p), DML_FATR_STATUS_ARG);
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, f_ind, &fatr));
    char text[1000] = "";
    for (int i = 0; i < fatr.num_val; i++) {
        char name[DML_ATR_LEN_NAME + 1], prompt[DML_ATR_LEN_NAME + 1], val[DML_FATR_LEN_VAL_TEXT + 1], line[500];
        GEN_RAISE(dml__fatr_val2str_prompt(lyrid, fatr.val + i, mode, name, prompt, val));
        dml__fatr_line(with_prompt ? prompt : name, val, with_prompt, line, (int)sizeof line);
        size_t len = std::strlen(text);
        if (len > 0 && len < sizeof text - 1)
            std::strcat(text, ",");
        std::strncat(text, line, sizeof text - 1 - std::strlen(text));
        if ((int)std::strlen(text) > max_len)
            std::snprintf(text, sizeof text, "%d Attributes ...", i + 1);
    }
    std::strcpy(str_p, text);
    return E_OK;
}

int dml__fatr_summary_short(int lyrid, int f_ind, int max_len, char *str_p)
{
    GEN_RAISE(dml__fatr_summary(lyrid, f_ind, max_len, 0, 0, str_p));
    return E_OK;
}

/* ---- Values read from files ---- */

/* dml__fatr_correct_val
 *     Checks one value of a layer and corrects it in place (an option,
 *     integer or float to its default; a long text cut and entered in the
 *     layer's text table). Returns 59005 for an illegal value. A NULL value
 *     only releases the working text. */
int dml__fatr_correct_val(int lyrid, dml_fatr_val *fatr_val)
{
    if (fatr_val == nullptr)
        return E_OK;
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    int atrid = ENT_PTR(lyrid).lyr->atrid, type = -1;
    GEN_RAISE(dml__atr_get_type(atrid, fatr_val->atr_num, &type));
    dml_atr_val val;
    val.atr_num = fatr_val->atr_num;
    char *tmp_txt = nullptr;
    switch (type) {
    case DML_ATR_TYPE_BOL:
        val.u.b = 0;
        fatr_val->u.b = 0;
        break;
    case DML_ATR_TYPE_TXT: {
        const char *txt = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyrid, fatr_val->u.tind, &txt));
        tmp_txt = GEN_STRDUP(txt ? txt : "");
        GEN_ASSERT(L_PTR (tmp_txt), DML_FATR_STATUS_ARG);
        val.u.t = tmp_txt;
        break;
    }
    default: std::memcpy(&val.u, &fatr_val->u, sizeof fatr_val->u); break;
    }
    dml_atr_val out = val;
    int status = dml__atr_check_val_do(atrid, &val, &out, 1);
    if (type == DML_ATR_TYPE_TXT) {
        /* the check replaces a text that it cut */
        if (status == DML_ATR_STATUS_VALUE && val.u.t != tmp_txt) {
            int tind = -1;
            int s2 = dml__fatr_check_txt(lyrid, val.u.t, &tind);
            if (s2 == E_OK)
                fatr_val->u.tind = tind;
            else
                status = s2;
        }
        if (L_PTR(val.u.t))
            GEN_FREE(val.u.t);
    } else if (type != DML_ATR_TYPE_BOL && status == DML_ATR_STATUS_VALUE) {
        std::memcpy(&fatr_val->u, &out.u, sizeof fatr_val->u);
    }
    return status;
}

/* dml__fatr_msg_head
 *     "Job=<job>, Step=<step>, Layer=<layer>, <label>=<value>" in head,
 *     unless head already holds a text. */
int dml__fatr_msg_head(int lyrid, const char *label, const char *value, char *head)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (head), DML_FATR_STATUS_ARG);
    if (head[0])
        return E_OK;
    int jobid = NULL_DID, parent = NULL_DID;
    dml_data_arg a = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    char job_name[LEN_NAME + 1] = "", stp_name[LEN_NAME + 1] = "", lyr_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(jobid, job_name));
    GEN_RAISE(dml__data_get_parent(lyrid, &parent, stp_name));
    GEN_RAISE(dml__data_get_name(lyrid, lyr_name));
    std::snprintf(head, DML_FATR_LEN_MSG_HEAD + 1, "Job=%s, Step=%s, Layer=%s, %s=%s", job_name, stp_name, lyr_name,
                  label ? label : "", value ? value : "");
    return E_OK;
}

/* dml__fatr_msg
 *     Checks a value set read from a file before it is assigned. With value
 *     correction on, illegal values are corrected and each one is logged as a
 *     warning under the location head; otherwise the first illegal value
 *     fails with 59005 and the location in the extended error text. */
int dml__fatr_msg(int lyrid, dml_fatr_struc *fatr, const char *label, const char *value)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr), DML_FATR_STATUS_ARG);
    if (fatr->num_val == 0)
        return E_OK;
    char head[DML_FATR_LEN_MSG_HEAD + 1] = "";
    if (dml__atr_get_value_correct()) {
        for (int k = 0; k < fatr->num_val; k++) {
            int status = dml__fatr_correct_val(lyrid, fatr->val + k);
            if (status == DML_ATR_STATUS_VALUE) {
                dml__atr_set_corrected(1);
                gen__log_echo_off();
                GEN_RAISE(dml__fatr_msg_head(lyrid, label, value, head));
                const char *ext = gen__err_ext_get(DML_ATR_STATUS_VALUE);
                gen__log_report("WARNING", "%.500s  : %.2000s", head, ext ? ext : "");
                gen__err_ext_reset();
                gen__log_echo_on();
                continue;
            }
            GEN_RAISE(status);
        }
        return E_OK;
    }
    dml_fatr_struc scratch;
    scratch.num_val = 0;
    for (int k = 0; k < fatr->num_val; k++) {
        dml_fatr_val v = fatr->val[k];
        int status = dml__fatr_add_val(lyrid, &v, &scratch, 1);
        if (status == DML_ATR_STATUS_VALUE) {
            GEN_RAISE(dml__fatr_msg_head(lyrid, label, value, head));
            const char *ext = gen__err_ext_get(DML_ATR_STATUS_VALUE);
            std::string prev = ext ? ext : "";
            gen__err_ext_set(DML_ATR_STATUS_VALUE, "%s :\n %s", head, prev.c_str());
            GEN_TRACE();
            return status;
        }
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__fatr_set_f_msg
 *     Checks a feature's value set read from a file ("Feature #<n>", counted
 *     from 1) and assigns it. */
int dml__fatr_set_f_msg(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online)
{
    char num[16];
    std::snprintf(num, sizeof num, "%d", f_ind + 1);
    GEN_RAISE(dml__fatr_msg(lyrid, fatr, "Feature #", num));
    GEN_RAISE(dml__fatr_set_f(lyrid, fatr, f_ind, replace, online));
    return E_OK;
}
