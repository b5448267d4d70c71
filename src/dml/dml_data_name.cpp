/* dml_data_name.cpp
 *     Entity names: the name rule as the store applies it, normalising a
 *     proposed name, free duplicate names ("name+n") and basic names, name
 *     getters, and name lists of a parent's children in matrix order. */
#include "dml.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

static int dml_data_list_sort_on = 1;
static int dml_data_sort_parent = NULL_DID;
static int dml_data_sort_type = DML_ENT_TYPE_NONE;

/* dml__data_check_name
 *     The entity-name rule's status: 0, or 12504 for an illegal name. */
int dml__data_check_name(const char *name)
{
    return gen__kavro_name_check(name);
}

/* dml__data_check_new_name
 *     The rule used at creation: while change tracking is off, leading "-"
 *     and "." are skipped before the rule is applied. */
int dml__data_check_new_name(const char *name)
{
    int status = gen__kavro_name_check(name);
    if (status == E_OK || !L_PTR(name))
        return status;
    int track = 1;
    dml__data_get_track(&track);
    if (track)
        return status;
    while (*name == '-' || *name == '.')
        name++;
    if (*name == '\0')
        return E_OK;
    return gen__kavro_name_check(name);
}

/* dml__data_valid_name
 *     Turns a proposed name into a legal one: optionally trimmed, cut to 64
 *     characters, illegal characters replaced by repl. Fills valid_name_p on
 *     success; returns 0, 40001 or 12504. */
int dml__data_valid_name(const char *inp_name, char repl, char *valid_name_p, bool trim)
{
    GEN_ASSERT(L_PTR (inp_name) && L_PTR (valid_name_p), DML_DATA_STATUS_ARG);
    char name[129];
    GEN_CHECK(STRLEN(inp_name) <= (sizeof(name)-1));
    gen__str_cpy(name, inp_name, sizeof(name) - 1);
    if (trim)
        gen__str_trim(name);
    name[LEN_NAME] = '\0';
    GEN_RAISE(gen__kavro_name_correct(name, repl));
    gen__str_cpy(valid_name_p, name, LEN_NAME);
    return E_OK;
}

/* dml__data_valid_name_dash
 *     dml__data_valid_name with "-" and trimming. */
int dml__data_valid_name_dash(const char *inp_name, char *valid_name_p)
{
    return dml__data_valid_name(inp_name, '-', valid_name_p, true);
}

/* dml__data_basic_name
 *     The name without a trailing "+n" (n > 0). Fills basic_p (65 chars). */
int dml__data_basic_name(const char *name, char *basic_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (basic_p), DML_DATA_STATUS_ARG);
    char name2[LEN_NAME + 1];
    GEN_CHECK(STRLEN(name) <= (sizeof(name2)-1));
    gen__str_cpy(name2, name, LEN_NAME);
    gen__str_cpy(basic_p, name2, LEN_NAME);
    char *plus = std::strrchr(name2, '+');
    if (!plus || plus == name2)
        return E_OK;
    const char *num = plus + 1;
    if (*num == '\0' || std::strspn(num, "-0123456789") != std::strlen(num))
        return E_OK;
    long v = std::strtol(num, nullptr, 10);
    if (v <= 0)
        return E_OK;
    *plus = '\0';
    gen__str_cpy(basic_p, name2, LEN_NAME);
    return E_OK;
}

/* dml__data_is_dup
 *     *is_dup_p = 1 when the basic name of name equals basic (with case). */
int dml__data_is_dup(const char *name, const char *basic, uint8_t *is_dup_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (basic) && L_PTR (is_dup_p), DML_DATA_STATUS_ARG);
    char b[LEN_NAME + 1];
    GEN_RAISE(dml__data_basic_name(name, b));
    *is_dup_p = std::strcmp(b, basic) == 0;
    return E_OK;
}

/* dml__data_dup_name
 *     The first free name among the basic name of name and its duplicates
 *     basic+1, basic+2 ... under parent. Fills dup_name_p (65 chars). */
int dml__data_dup_name(int parent, int type, const char *name, char *dup_name_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (dup_name_p), DML_DATA_STATUS_ARG);
    bool from_list = type == DML_ENT_TYPE_JOB;
    if (type != DML_ENT_TYPE_JOB) {
        GEN_ASSERT(VALID_ID (parent), DML_DATA_STATUS_ARG);
        int jobid = NULL_DID, libid = NULL_DID;
        int status = dml__data_job_resolve(parent, &jobid);
        if (status == E_OK)
            status = dml__data_get_libid(&libid);
        if (!GEN_CHECK(status == E_OK))
            return status;
        from_list = parent == libid;
    }
    char basic[LEN_NAME + 1];
    GEN_RAISE(dml__data_basic_name(name, basic));
    char **list = nullptr;
    int num_list = 0;
    if (from_list)
        GEN_RAISE(dml__data_lib_list(type, &list, &num_list));

    std::string base = basic;
    std::string candidate = base;
    int status = E_OK;
    for (int n = 1;; n++) {
        bool taken = false;
        if (from_list) {
            for (int i = 0; i < num_list && !taken; i++)
                taken = gen__str_eq_nc_not_multibyte(list[i], candidate.c_str());
        } else {
            int32_t exists = 0;
            status = dml__data_find(type, candidate.c_str(), parent, 0, &exists, nullptr);
            if (status != E_OK)
                break;
            taken = exists != 0;
        }
        if (!taken)
            break;
        for (;;) {
            char buf[32];
            std::snprintf(buf, sizeof(buf), "+%d", n);
            candidate = base + buf;
            if (candidate.size() <= LEN_NAME || base.empty())
                break;
            base.pop_back();
        }
        status = dml__data_check_name(candidate.c_str());
        if (status != E_OK)
            break;
    }
    gen__str_list_free(list, num_list);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    gen__str_cpy(dup_name_p, candidate.c_str(), LEN_NAME);
    return E_OK;
}

/* ---- Name lists ---- */

static int dml_data_list_append(std::vector<char *> &list, const char *text)
{
    char *p = (char *)GEN_MALLOC(std::strlen(text) + 1);
    if (!GEN_CHECK((p) != NULL))
        return 2;
    std::strcpy(p, text);
    list.push_back(p);
    return E_OK;
}

static void dml_data_list_drop(std::vector<char *> &list)
{
    for (char *p : list)
        GEN_FREE(p);
    list.clear();
}

/* Hands a vector of heap texts to the caller as a heap list. */
static int dml_data_list_out(std::vector<char *> &list, char ***list_p, int *num_list_p)
{
    *list_p = nullptr;
    *num_list_p = 0;
    if (list.empty())
        return E_OK;
    void *_new_buf = GEN_MALLOC(list.size() * sizeof(char *));
    if (!GEN_CHECK(L_PTR(_new_buf))) {
        dml_data_list_drop(list);
        return DML_DATA_STATUS_ARG;
    }
    std::memcpy(_new_buf, list.data(), list.size() * sizeof(char *));
    *list_p = (char **)_new_buf;
    *num_list_p = (int)list.size();
    list.clear();
    return E_OK;
}

/* The worker of list_names; filter 0 passes entities that are not temporary. */
static int dml_data_list_names_do(int parent, int type, const char *pattern, bool lib, bool marks, char ***list_p,
                                  int *num_list_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), DML_DATA_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    std::vector<char *> list;
    int status = E_OK;
    bool parent_in_lib = false;
    bool from_memory = false;
    if (type != DML_ENT_TYPE_JOB) {
        GEN_ASSERT(VALID_ID (parent), DML_DATA_STATUS_ARG);
        int jobid = NULL_DID;
        GEN_RAISE(dml__data_job_resolve(parent, &jobid));
        parent_in_lib = jobid == libid && libid != NULL_DID;
        from_memory = !parent_in_lib || !IS_JOB(parent);
    }
    bool job_marks = marks && IS_JOB(parent);
    if (from_memory) {
        const dml_children_struc *c = dml_table[parent].children;
        std::vector<int> kids;
        for (int i = 0; i < c->num_ids; i++)
            if (VALID_ID(c->ids[i]))
                kids.push_back(c->ids[i]);
        std::sort(kids.begin(), kids.end());
        for (int k : kids) {
            if (dml_table[k].type != type || dml_table[k].temporary)
                continue;
            char buf[200];
            const char *name = dml_table[k].name;
            GEN_CHECK(STRLEN(name) <= (sizeof(buf)-1));
            std::snprintf(buf, sizeof(buf), "%s%s", job_marks ? "(j)" : "", dml_table[k].name);
            if ((status = dml_data_list_append(list, buf)) != E_OK)
                goto fail;
        }
    } else {
        char **lib_list = nullptr;
        int num = 0;
        status = dml__data_lib_list(type, &lib_list, &num);
        if (status != E_OK)
            goto fail;
        for (int i = 0; i < num && status == E_OK; i++) {
            std::string s = (type != DML_ENT_TYPE_JOB && marks) ? std::string("(l)") + lib_list[i] : lib_list[i];
            status = dml_data_list_append(list, s.c_str());
        }
        gen__str_list_free(lib_list, num);
        if (status != E_OK)
            goto fail;
    }
    if (lib && !parent_in_lib &&
        (type == DML_ENT_TYPE_STP || type == DML_ENT_TYPE_SYM || type == DML_ENT_TYPE_WHL || type == DML_ENT_TYPE_FTP)) {
        char **lib_list = nullptr;
        int num = 0;
        status = dml__data_lib_list(type, &lib_list, &num);
        if (status != E_OK)
            goto fail;
        for (int i = 0; i < num && status == E_OK; i++) {
            bool have = false;
            for (const char *e : list) {
                char stripped[LEN_NAME + 4];
                dml__data_list_name2name(e, stripped);
                if (std::strcmp(stripped, lib_list[i]) == 0)
                    have = true;
            }
            if (!have) {
                std::string s = marks ? std::string("(l)") + lib_list[i] : lib_list[i];
                status = dml_data_list_append(list, s.c_str());
            }
        }
        gen__str_list_free(lib_list, num);
        if (status != E_OK)
            goto fail;
    }
    if (type != DML_ENT_TYPE_JOB) {
        dml_data_sort_parent = parent;
        dml_data_sort_type = type;
        status = dml__data_sort_names(list.data(), (int)list.size());
        if (status != E_OK)
            goto fail;
    } else if (lib) {
        char libname[LEN_NAME + 1] = "";
        dml__data_get_name(libid, libname);
        char *p = (char *)GEN_MALLOC(std::strlen(libname) + 1);
        if (!GEN_CHECK((p) != NULL)) {
            status = 2;
            goto fail;
        }
        std::strcpy(p, libname);
        list.insert(list.begin(), p);
    }
    if (L_PTR(pattern) && *pattern) {
        std::vector<char *> kept;
        for (char *e : list) {
            const char *n = (marks && std::strlen(e) >= 3) ? e + 3 : e;
            if (gen__str_match(n, pattern))
                kept.push_back(e);
            else
                GEN_FREE(e);
        }
        list.swap(kept);
    }
    if (type == DML_ENT_TYPE_JOB && dml_data_list_sort_on) {
        dml_id_list_struc jobs = {nullptr, 0};
        status = dml__data_jobs(&jobs);
        if (status != E_OK)
            goto fail;
        for (int j = 0; j < jobs.num_ids; j++)
            for (size_t i = 0; i < list.size(); i++)
                if (gen__str_eq_nc_not_multibyte(list[i], dml_table[jobs.ids[j]].name)) {
                    char *e = list[i];
                    list.erase(list.begin() + (long)i);
                    list.insert(list.begin(), e);
                    break;
                }
        if (jobs.ids)
            GEN_FREE(jobs.ids);
    }
    GEN_RAISE(dml_data_list_out(list, list_p, num_list_p));
    return E_OK;
fail:
    dml_data_list_drop(list);
    GEN_TRACE();
    return status;
}

/* dml__data_list_names
 *     Names of the parent's children of the type that are not temporary,
 *     merged with the library's when lib is set, marked "(j)"/"(l)" when marks
 *     is set, kept only when they match pattern, in matrix order. The caller
 *     frees the list with gen__str_list_free. */
int dml__data_list_names(int parent, int type, const char *pattern, bool lib, bool marks, char ***list_p,
                         int *num_list_p)
{
    return dml_data_list_names_do(parent, type, pattern, lib, marks, list_p, num_list_p);
}

/* dml__data_dup_list
 *     Names of the parent's children of the type that share the basic name
 *     of name, the basic name itself first. */
int dml__data_dup_list(int parent, const char *name, int type, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (list_p) && L_PTR (num_list_p), DML_DATA_STATUS_ARG);
    char basic[LEN_NAME + 1];
    GEN_RAISE(dml__data_basic_name(name, basic));
    char **all = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(parent, type, nullptr, false, false, &all, &num));
    std::vector<char *> kept;
    for (int i = 0; i < num; i++) {
        uint8_t is_dup = 0;
        dml__data_is_dup(all[i], basic, &is_dup);
        if (is_dup)
            kept.push_back(all[i]);
        else
            GEN_FREE(all[i]);
    }
    if (all)
        GEN_FREE(all);
    std::sort(kept.begin(), kept.end(), [](const char *a, const char *b) {
        char ba[LEN_NAME + 1], bb[LEN_NAME + 1];
        dml__data_basic_name(a, ba);
        dml__data_basic_name(b, bb);
        bool a_basic = std::strcmp(a, ba) == 0, b_basic = std::strcmp(b, bb) == 0;
        if (a_basic != b_basic)
            return a_basic;
        return std::strcmp(a, b) < 0;
    });
    GEN_RAISE(dml_data_list_out(kept, list_p, num_list_p));
    return E_OK;
}

/* dml__data_list_name2name
 *     Strips an origin mark "(j)" or "(l)" from a listed name. */
int dml__data_list_name2name(const char *list_name, char *name_p)
{
    GEN_ASSERT(L_PTR (list_name) && L_PTR (name_p), DML_DATA_STATUS_ARG);
    const char *src = list_name;
    if (std::strlen(list_name) > 3 && list_name[0] == '(' && list_name[2] == ')')
        src = list_name + 3;
    std::memmove(name_p, src, std::strlen(src) + 1);
    return E_OK;
}

/* dml__data_get_name
 *     The entity's name (the empty text for NULL_DID); nothing when name_p
 *     is null. */
int dml__data_get_name(int id, char *name_p)
{
    if (!L_PTR(name_p))
        return E_OK;
    name_p[0] = '\0';
    if (id == NULL_DID)
        return E_OK;
    dml_data_arg arg = DML_ARG("name", name_p);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    return E_OK;
}

/* dml__data_get_parent
 *     The parent id and the parent's name (NULL_DID and the empty text for
 *     NULL_DID); parent_p may be null. */
int dml__data_get_parent(int id, int *parent_p, char *name_p)
{
    int parent = NULL_DID;
    if (id != NULL_DID) {
        dml_data_arg arg = DML_ARG("parent", &parent);
        GEN_RAISE(dml__data_get(id, &arg, 1));
    }
    if (L_PTR(parent_p))
        *parent_p = parent;
    GEN_RAISE(dml__data_get_name(parent, name_p));
    return E_OK;
}

/* dml__data_name_path
 *     The names of the entity and its ancestors, the top-level one first. */
int dml__data_name_path(int id, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (names_p) && L_PTR (num_names_p), DML_DATA_STATUS_ARG);
    std::vector<char *> list;
    for (int k = id; VALID_ID(k); k = dml_table[k].parent) {
        char *p = (char *)GEN_MALLOC(std::strlen(dml_table[k].name) + 1);
        if (!GEN_CHECK((p) != NULL)) {
            dml_data_list_drop(list);
            return 2;
        }
        std::strcpy(p, dml_table[k].name);
        list.insert(list.begin(), p);
    }
    GEN_RAISE(dml_data_list_out(list, names_p, num_names_p));
    return E_OK;
}

/* dml__data_jobs
 *     The ids of the open jobs (top-level entities). */
int dml__data_jobs(dml_id_list_struc *list_p)
{
    GEN_RAISE(dml__data_children_get(NULL_DID, list_p));
    return E_OK;
}

/* dml__data_set_list_sort
 *     0 turns sorting off, 1 on, anything else only reads. Returns 1 when
 *     sorting is off afterwards, 0 when on. */
int dml__data_set_list_sort(int mode)
{
    if (mode == 0 || mode == 1)
        dml_data_list_sort_on = mode;
    return dml_data_list_sort_on ? 0 : 1;
}

/* Matrix position of a name for the last listed parent and type; -1 when
 * the name has no row or column. */
static int dml_data_matrix_pos(int lstid, const char *name)
{
    dml_lst_elem elem;
    std::memset(&elem, 0, sizeof(elem));
    bool found = false;
    int status = dml_data_sort_type == DML_ENT_TYPE_STP ? dml__lst_find_stp(lstid, name, &elem, &found)
                                                         : dml__lst_find_lyr(lstid, name, &elem, &found);
    if (status != E_OK || !found)
        return -1;
    return dml_data_sort_type == DML_ENT_TYPE_STP ? elem.col : elem.row;
}

/* dml__data_sort_names
 *     Sorts a name list: steps and layers in the order of the job's matrix,
 *     others byte-wise; nothing while sorting is off. */
int dml__data_sort_names(char **list, int num)
{
    if (!dml_data_list_sort_on || num < 2 || !L_PTR(list))
        return E_OK;
    int lstid = NULL_DID;
    if (VALID_ID(dml_data_sort_parent) &&
        (dml_data_sort_type == DML_ENT_TYPE_STP || dml_data_sort_type == DML_ENT_TYPE_LYR)) {
        dml_data_arg arg = DML_ARG("job_lstid", &lstid);
        int status = dml__data_get(dml_data_sort_parent, &arg, 1);
        if (!GEN_CHECK(status == E_OK))
            lstid = NULL_DID;
    }
    if (lstid == NULL_DID) {
        std::sort(list, list + num, [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
        return E_OK;
    }
    std::vector<std::pair<int, char *>> keyed;
    for (int i = 0; i < num; i++)
        keyed.emplace_back(dml_data_matrix_pos(lstid, list[i]), list[i]);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        bool fa = a.first >= 0, fb = b.first >= 0;
        if (fa != fb)
            return fa;
        if (fa && a.first != b.first)
            return a.first < b.first;
        return std::strcmp(a.second, b.second) < 0;
    });
    for (int i = 0; i < num; i++)
        list[i] = keyed[(size_t)i].second;
    return E_OK;
}
