/* dml_ufilter.cpp
 *     User filters: saved feature filters of the library job, each a name,
 *     a description and the command lines that set the filter up again.
 *     Lookups compare the name as given; the entity's own name is its legal
 *     form. */
#include "dml.h"
#include "dml_ufilter_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define ARG DML_UFILTER_STATUS_ARG
#define UF_GROW_MIN 20
#define UF_GROW_MAX 1000000

namespace {

dml_ufilter_struc *uf_rec(int id)
{
    return (dml_ufilter_struc *)ENT_PTR(id).any;
}

/* The library job, or 813501 when none is open. */
int need_lib(int *libid_p)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (!IS_JOB(libid))
        return DML_UFILTER_STATUS_NOLIB;
    *libid_p = libid;
    return E_OK;
}

/* The non-temporary user filters of the library, in child order. */
int lib_filters(std::vector<int> *ids)
{
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    dml__ufilter_lib_kids(libid, DML_ENT_TYPE_UFILTER, ids);
    return E_OK;
}

void free_lines(dml_ufilter_struc *uf)
{
    for (int i = 0; i < uf->num_cmd_lines; i++)
        if (uf->cmd_lines[i])
            GEN_FREE(uf->cmd_lines[i]);
    if (uf->cmd_lines)
        GEN_FREE(uf->cmd_lines);
    uf->cmd_lines = nullptr;
    uf->num_cmd_lines = uf->alloc_cmd_lines = 0;
}

/* Copies header and lines of src into dst (whose lines are free). */
int copy_contents(int dst, int src)
{
    char name[LEN_NAME + 1], desc[DML_UFILTER_LEN_DESC + 1];
    GEN_RAISE(dml__ufilter_get_hdr(src, name, desc));
    GEN_RAISE(dml__ufilter_set_hdr(dst, name, desc));
    int num = 0;
    GEN_RAISE(dml__ufilter_num_cmds(src, &num));
    std::vector<char> line(DML_UFILTER_LEN_CMD + 1);
    for (int i = 0; i < num; i++) {
        GEN_RAISE(dml__ufilter_get_cmd(src, i, line.data(), DML_UFILTER_LEN_CMD));
        GEN_RAISE(dml__ufilter_add_cmd(dst, line.data()));
    }
    return E_OK;
}

/* A list of n new texts; a failed duplication frees what was made. */
int dup_list(const std::vector<std::string> &texts, char ***list_p, const char *what)
{
    *list_p = nullptr;
    if (texts.empty())
        return E_OK;
    char **list = (char **)GEN_CALLOC(texts.size(), sizeof(char *));
    if (!list) {
        gen__log_report("INTERNAL", "(%s != NULL) at %s %d\n", what, __FILE__, __LINE__);
        return ARG;
    }
    for (size_t i = 0; i < texts.size(); i++) {
        list[i] = GEN_STRDUP(texts[i].c_str());
        if (!list[i]) {
            gen__str_list_free(list, (int)i);
            return DML_STATUS_STRDUP;
        }
    }
    *list_p = list;
    return E_OK;
}

} // namespace

/* dml__ufilter_ent_name
 *     The legal entity name of a user filter's name (replacement "_"); a
 *     name whose legal form is "." or "..", or begins with a dot, is refused
 *     so that its file stays inside the user filters' folder. */
int dml__ufilter_ent_name(const char *name, char *ent_name_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(ent_name_p), ARG);
    ent_name_p[0] = '\0';
    char legal[LEN_NAME + 1];
    gen__str_cpy(legal, name, LEN_NAME);
    if (legal[0] == '\0' || gen__kavro_name_correct(legal, '_') != E_OK || legal[0] == '.' ||
        std::strchr(legal, '/')) {
        gen__log_report("ERROR", "Illegal user filter name - %s", name);
        return ARG;
    }
    std::strcpy(ent_name_p, legal);
    return E_OK;
}

/* dml__ufilter_lib_kids
 *     The non-temporary children of a type of the library job, in child
 *     order. */
void dml__ufilter_lib_kids(int libid, int type, std::vector<int> *ids)
{
    const dml_children_struc *kids = dml_table[libid].children;
    for (int i = 0; kids && i < kids->num_ids; i++) {
        int id = kids->ids[i];
        if (DML_IS_TYPE(id, type) && !dml_table[id].temporary)
            ids->push_back(id);
    }
}

/* dml__ufilter_exists
 *     Whether a non-temporary user filter of the library has this name. */
int dml__ufilter_exists(const char *name, int *exists_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(exists_p), ARG);
    *exists_p = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__ufilter_find(name, &id));
    *exists_p = id != NULL_DID;
    return E_OK;
}

/* dml__ufilter_find
 *     The first non-temporary user filter of this name, or NULL_DID. */
int dml__ufilter_find(const char *name, int *ufilter_id_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(ufilter_id_p), ARG);
    *ufilter_id_p = NULL_DID;
    std::vector<int> ids;
    GEN_RAISE(lib_filters(&ids));
    for (int id : ids)
        if (gen__str_cmp(uf_rec(id)->hdr.name, name) == 0) {
            *ufilter_id_p = id;
            break;
        }
    return E_OK;
}

/* dml__ufilter_create
 *     A new user filter of the library with room for 20 lines, marked for
 *     writing. 813500 without a message when the name exists. */
int dml__ufilter_create(const char *name, const char *desc, int *ufilter_id_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(desc) && L_PTR(ufilter_id_p), ARG);
    *ufilter_id_p = NULL_DID;
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    int exists = 0;
    GEN_RAISE(dml__ufilter_exists(name, &exists));
    if (exists)
        return ARG;
    char ent_name[LEN_NAME + 1];
    GEN_RAISE(dml__ufilter_ent_name(name, ent_name));
    int id = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_UFILTER, ent_name, libid, FALSE, &id));
    int status = dml__ufilter_set_hdr(id, name, desc);
    if (status == E_OK)
        status = dml__ufilter_grow(id);
    if (status == E_OK)
        status = dml__data_mark_changed_tree(id);
    if (status != E_OK) {
        int s = dml__data_delete(id);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *ufilter_id_p = id;
    return E_OK;
}

/* dml__ufilter_delete
 *     Deletes a user filter entity. */
int dml__ufilter_delete(int ufilter_id)
{
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    GEN_ASSERT(IS_UFILTER(ufilter_id), ARG);
    GEN_RAISE(dml__data_delete(ufilter_id));
    return E_OK;
}

/* dml__ufilter_free
 *     Free handler: every line and the slots; a filter that held lines is
 *     marked changed. */
int dml__ufilter_free(int ufilter_id)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id), ARG);
    dml_ufilter_struc *uf = uf_rec(ufilter_id);
    bool had = uf->alloc_cmd_lines > 0;
    free_lines(uf);
    if (had)
        GEN_RAISE(dml__data_mark_changed(ufilter_id));
    return E_OK;
}

/* dml__ufilter_set_hdr
 *     Name (cut to 64) and description (cut to 1023); marks changed. */
int dml__ufilter_set_hdr(int ufilter_id, const char *name, const char *desc)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && L_PTR(name) && L_PTR(desc), ARG);
    dml_ufilter_struc *ufilter_p = uf_rec(ufilter_id);
    GEN_CHECK(STRLEN(name) <= (sizeof(ufilter_p->hdr.name)-1));
    GEN_CHECK(STRLEN(desc) <= (sizeof(ufilter_p->hdr.description)-1));
    gen__str_cpy(ufilter_p->hdr.name, name, sizeof(ufilter_p->hdr.name) - 1);
    gen__str_cpy(ufilter_p->hdr.description, desc, sizeof(ufilter_p->hdr.description) - 1);
    GEN_RAISE(dml__data_mark_changed(ufilter_id));
    return E_OK;
}

/* dml__ufilter_get_hdr
 *     Copies the name (65 bytes) and the description (1024 bytes). */
int dml__ufilter_get_hdr(int ufilter_id, char *name_p, char *desc_p)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && L_PTR(name_p) && L_PTR(desc_p), ARG);
    const dml_ufilter_struc *uf = uf_rec(ufilter_id);
    std::strcpy(name_p, uf->hdr.name);
    std::strcpy(desc_p, uf->hdr.description);
    return E_OK;
}

/* dml__ufilter_grow
 *     Room for one more line: full slots grow by twice their number, at
 *     least 20 and at most 1,000,000. */
int dml__ufilter_grow(int ufilter_id)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id), ARG);
    dml_ufilter_struc *uf = uf_rec(ufilter_id);
    if (uf->num_cmd_lines < uf->alloc_cmd_lines)
        return E_OK;
    int grow = std::clamp(2 * uf->alloc_cmd_lines, UF_GROW_MIN, UF_GROW_MAX);
    char **_new_buf = (char **)GEN_REALLOC(uf->cmd_lines, (size_t)(uf->alloc_cmd_lines + grow) * sizeof(char *));
    GEN_ASSERT(L_PTR(_new_buf), ARG);
    uf->cmd_lines = _new_buf;
    uf->alloc_cmd_lines += grow;
    return E_OK;
}

/* dml__ufilter_add_cmd
 *     Appends a copy of a command line; marks changed. */
int dml__ufilter_add_cmd(int ufilter_id, const char *command)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && L_PTR(command), ARG);
    GEN_RAISE(dml__ufilter_grow(ufilter_id));
    dml_ufilter_struc *uf = uf_rec(ufilter_id);
    char *line = GEN_STRDUP(command);
    if (!line) {
        gen__log_report("INTERNAL", "((line) != NULL) at %s %d\n", __FILE__, __LINE__);
        return DML_STATUS_STRDUP;
    }
    uf->cmd_lines[uf->num_cmd_lines++] = line;
    GEN_RAISE(dml__data_mark_changed(ufilter_id));
    return E_OK;
}

/* dml__ufilter_num_cmds */
int dml__ufilter_num_cmds(int ufilter_id, int *num_commands_p)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && L_PTR(num_commands_p), ARG);
    *num_commands_p = uf_rec(ufilter_id)->num_cmd_lines;
    return E_OK;
}

/* dml__ufilter_get_cmd
 *     Copies line command_ind into command_p (max_length + 1 bytes); an
 *     index out of range gives the empty text; a longer line fails. */
int dml__ufilter_get_cmd(int ufilter_id, int command_ind, char *command_p, int max_length)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && L_PTR(command_p), ARG);
    command_p[0] = '\0';
    const dml_ufilter_struc *ufilter_p = uf_rec(ufilter_id);
    if (command_ind < 0 || command_ind >= ufilter_p->num_cmd_lines)
        return E_OK;
    if (STRLEN(ufilter_p->cmd_lines[command_ind]) > (size_t)std::max(max_length, 0)) {
        gen__log_report("INTERNAL", "(STRLEN(ufilter_p->cmd_lines[command_ind]) <= max_length) at %s %d\n", __FILE__,
                        __LINE__);
        return ARG;
    }
    std::strcpy(command_p, ufilter_p->cmd_lines[command_ind]);
    return E_OK;
}

/* dml__ufilter_delete_cmd
 *     Removes one line; an index out of range does nothing. */
int dml__ufilter_delete_cmd(int ufilter_id, int command_ind)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id), ARG);
    dml_ufilter_struc *uf = uf_rec(ufilter_id);
    if (command_ind < 0 || command_ind >= uf->num_cmd_lines)
        return E_OK;
    GEN_FREE(uf->cmd_lines[command_ind]);
    std::memmove(&uf->cmd_lines[command_ind], &uf->cmd_lines[command_ind + 1],
                 (size_t)(uf->num_cmd_lines - command_ind - 1) * sizeof(char *));
    uf->num_cmd_lines--;
    GEN_RAISE(dml__data_mark_changed(ufilter_id));
    return E_OK;
}

/* dml__ufilter_list
 *     One line per user filter: the name padded to the larger of min_width
 *     and the longest name, sep, the description. */
int dml__ufilter_list(char ***names_p, int *num_sets_p, int min_width, int *max_length_p, const char *sep)
{
    GEN_ASSERT(L_PTR(names_p) && L_PTR(num_sets_p) && L_PTR(max_length_p) && L_PTR(sep), ARG);
    *names_p = nullptr;
    *num_sets_p = 0;
    std::vector<int> ids;
    GEN_RAISE(lib_filters(&ids));
    int width = min_width;
    for (int id : ids)
        width = std::max(width, (int)std::strlen(uf_rec(id)->hdr.name));
    std::vector<std::string> lines;
    for (int id : ids) {
        const dml_ufilter_struc *uf = uf_rec(id);
        std::string line = uf->hdr.name;
        line.append((size_t)std::max(0, width - (int)line.size()), ' ');
        lines.push_back(line + sep + uf->hdr.description);
    }
    GEN_RAISE(dup_list(lines, names_p, "names"));
    *num_sets_p = (int)lines.size();
    *max_length_p = width;
    return E_OK;
}

/* dml__ufilter_names
 *     The names of the user filters in child order. */
int dml__ufilter_names(char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR(names_p) && L_PTR(num_names_p), ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    std::vector<int> ids;
    GEN_RAISE(lib_filters(&ids));
    std::vector<std::string> names;
    for (int id : ids)
        names.push_back(uf_rec(id)->hdr.name);
    GEN_RAISE(dup_list(names, names_p, "names"));
    *num_names_p = (int)names.size();
    return E_OK;
}

/* dml__ufilter_names_descs
 *     The names and the descriptions of the user filters in child order. */
int dml__ufilter_names_descs(char ***names_p, char ***descriptions_p, int *num_sets_p)
{
    GEN_ASSERT(L_PTR(names_p) && L_PTR(descriptions_p) && L_PTR(num_sets_p), ARG);
    *names_p = *descriptions_p = nullptr;
    *num_sets_p = 0;
    std::vector<int> ids;
    GEN_RAISE(lib_filters(&ids));
    std::vector<std::string> names, descs;
    for (int id : ids) {
        names.push_back(uf_rec(id)->hdr.name);
        descs.push_back(uf_rec(id)->hdr.description);
    }
    GEN_RAISE(dup_list(names, names_p, "names"));
    int status = dup_list(descs, descriptions_p, "descriptions");
    if (status != E_OK) {
        gen__str_list_free(*names_p, (int)names.size());
        *names_p = nullptr;
        GEN_RAISE(status);
    }
    *num_sets_p = (int)names.size();
    return E_OK;
}

/* dml__ufilter_copy_tmp
 *     A temporary working copy under a free name derived from the source's. */
int dml__ufilter_copy_tmp(int ufilter_orig_id, int *tmp_ufilter_id_p)
{
    GEN_ASSERT(IS_UFILTER(ufilter_orig_id) && L_PTR(tmp_ufilter_id_p), ARG);
    *tmp_ufilter_id_p = NULL_DID;
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    char dup[LEN_NAME + 1];
    GEN_RAISE(dml__data_dup_name(libid, DML_ENT_TYPE_UFILTER, dml_table[ufilter_orig_id].name, dup));
    /* the rule counts the library's names on disk; one in memory only is skipped too */
    char basic[LEN_NAME + 1];
    GEN_RAISE(dml__data_basic_name(dml_table[ufilter_orig_id].name, basic));
    for (int k = 1;; k++) {
        int32_t exists = 0;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_UFILTER, dup, libid, 0, &exists, nullptr));
        if (!exists)
            break;
        int n = std::snprintf(dup, sizeof(dup), "%s+%d", basic, k);
        GEN_ASSERT(n > 0 && n < (int)sizeof(dup), ARG);
    }
    int id = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_UFILTER, dup, libid, TRUE, &id));
    int status = copy_contents(id, ufilter_orig_id);
    if (status != E_OK) {
        int s = dml__data_delete(id);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *tmp_ufilter_id_p = id;
    return E_OK;
}

/* dml__ufilter_copy_from
 *     The first filter's lines replaced by the header and lines of the
 *     second; marks changed. */
int dml__ufilter_copy_from(int ufilter_id, int tmp_ufilter_id)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && IS_UFILTER(tmp_ufilter_id), ARG);
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    free_lines(uf_rec(ufilter_id));
    GEN_RAISE(copy_contents(ufilter_id, tmp_ufilter_id));
    GEN_RAISE(dml__data_mark_changed(ufilter_id));
    return E_OK;
}

/* dml__ufilter_mem_usage
 *     The bytes of the lines: each its length plus 1, plus the pointer
 *     that holds it (4 bytes on a 32-bit build, 8 on a 64-bit one). */
int dml__ufilter_mem_usage(int ufilter_id, int *mem_usage_p)
{
    GEN_ASSERT(IS_UFILTER(ufilter_id) && L_PTR(mem_usage_p), ARG);
    const dml_ufilter_struc *uf = uf_rec(ufilter_id);
    int sum = 0;
    for (int i = 0; i < uf->num_cmd_lines; i++)
        sum += (int)(std::strlen(uf->cmd_lines[i]) + 1 + sizeof(char *));
    *mem_usage_p = sum;
    return E_OK;
}
