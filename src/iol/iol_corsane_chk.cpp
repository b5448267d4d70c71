/* iol_corsane_chk.cpp
 *     The checklists of a step on disk: opening a checklist directory into a
 *     checklist entity, re-reading its results, reading the action folders in
 *     the order of their numbers, saving a checklist through a temporary
 *     folder beside it with a backup of the old one, the protected form of
 *     checklists, the paths of the tree, and the line sources and sinks that
 *     the checklist files share. */
#include "iol.h"

#include "dml.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#define CHK_ERROR(fmt, ...) gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY(fmt)), __VA_ARGS__)

namespace
{

/* The key handed to the action model of a protected checklist. */
const char chk_protect_text[] = "k";

void read_failed(const char *name) { CHK_ERROR("error occurred while reading checklist - %s", name); }

bool is_dir(const char *path) { return gen__fs_path_type(path) == 2; }

/* The names of the sub-folders of a folder, freed with the list. */
struct name_list {
    char **list = nullptr;
    int num = 0;
    ~name_list() { gen__str_list_free(list, num); }
};

int list_dirs(const char *path, name_list &names)
{
    GEN_RAISE(gen__fs_dir_list(path, "*", &names.list, &names.num, 2));
    return E_OK;
}

/* The folder index of an action: the action read from that folder when
 * there is one, else the folder's number less one. */
int act_index_of_dir(int chkid, const char *dir_name, int number)
{
    int num = 0;
    if (dml__act_num(chkid, &num) == E_OK)
        for (int i = 0; i < num; i++) {
            dml_act_struc *act = nullptr;
            if (dml__act_get(chkid, i, &act) == E_OK && act && std::strcmp(act->src_dir, dir_name) == 0)
                return i;
        }
    return number - 1;
}

bool file_nonempty(const std::string &path) { return gen__fs_file_size(path.c_str()) > 0; }

int remove_path(const char *path)
{
    char p[LEN_PATH + 1];
    gen__str_cpy(p, path, LEN_PATH);
    return gen__fs_remove(p, 0);
}

} // namespace

/* ---- Output and input of the checklist files ---- */

int iol_chk_out_open(iol_chk_out_struc *out, gen_str_sprintf_struc *buf, const char *path, bool prot, bool sum)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    std::memset(out, 0, sizeof(*out));
    out->prot = prot;
    out->sum = sum;
    gen__str_cpy(out->path, path, LEN_PATH);
    if (prot) {
        GEN_ASSERT(L_PTR(buf), IOL_CORSANE_STATUS_ARG);
        out->buf = buf;
        GEN_RAISE(gen__str_sprintf_init(buf));
        return E_OK;
    }
    out->fp = sum ? iol__corsane_file_open(path, "w") : gen__fs_fopen(path, "w", __FILE__, __LINE__);
    if (!out->fp) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_OPEN;
    }
    return E_OK;
}

int iol_chk_printf(iol_chk_out_struc *out, const char *fmt, ...)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(fmt), IOL_CORSANE_STATUS_ARG);
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    int n = std::vsnprintf(NULL, 0, fmt, ap);
    va_end(ap);
    std::vector<char> text((size_t)(n > 0 ? n : 0) + 1, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size(), fmt, ap2);
    va_end(ap2);
    GEN_ASSERT(n >= 0, IOL_CORSANE_STATUS_WRITE);
    if (out->prot) {
        GEN_RAISE(gen__str_sprintf(out->buf, "%s", text.data()));
        return E_OK;
    }
    if (std::fwrite(text.data(), 1, (size_t)n, out->fp) != (size_t)n) {
        GEN_SYS_ERROR("fwrite");
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

int iol_chk_out_close(iol_chk_out_struc *out, int kind)
{
    GEN_ASSERT(L_PTR(out), IOL_CORSANE_STATUS_ARG);
    if (out->prot) {
        const char *text = out->buf->line ? out->buf->line : "";
        int status = iol__corsane_write_crypt_file(kind, IOL_CHK_CRYPT_COMPRESS, 0, text, out->buf->line_len,
                                                   out->path, false);
        gen__str_sprintf_free(out->buf);
        GEN_RAISE(status);
        return E_OK;
    }
    FILE *fp = out->fp;
    out->fp = nullptr;
    if (out->sum) {
        GEN_RAISE(iol__corsane_file_close(fp));
        return E_OK;
    }
    bool bad = std::ferror(fp) != 0;
    if (gen__fs_fclose(fp, __FILE__, __LINE__) != 0 || bad) {
        GEN_SYS_ERROR("fclose");
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

void iol_chk_out_abort(iol_chk_out_struc *out)
{
    if (!L_PTR(out))
        return;
    if (out->prot) {
        if (out->buf && out->buf->line)
            gen__str_sprintf_free(out->buf);
        return;
    }
    if (out->fp) {
        if (out->sum)
            iol__corsane_file_close_err(out->fp);
        else {
            gen__fs_fclose(out->fp, __FILE__, __LINE__);
            ::unlink(out->path);
        }
    }
    out->fp = nullptr;
}

int iol_chk_src_open(iol_chk_src_struc *src, int kind, const char *dir, const char *plain_name,
                     const char *prot_name, bool sum, bool z_form, bool *found_p)
{
    GEN_ASSERT(L_PTR(src) && L_PTR(dir) && L_PTR(plain_name) && L_PTR(found_p), IOL_CORSANE_STATUS_ARG);
    std::memset(src, 0, sizeof(*src));
    *found_p = false;
    char path[LEN_PATH + 1];
    if (L_PTR(prot_name)) {
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, prot_name));
        char *text = nullptr;
        int len = 0;
        bool found = false;
        GEN_RAISE(iol__corsane_read_crypt_file(kind, IOL_CHK_CRYPT_COMPRESS, 0, path, &text, &len, &found));
        if (found) {
            src->prot = true;
            src->text = text;
            src->pos = text && len > 0 ? text : nullptr;
            gen__str_cpy(src->path, path, LEN_PATH);
            *found_p = true;
            return E_OK;
        }
        if (text)
            GEN_FREE(text);
    }
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, plain_name));
    gen__str_cpy(src->path, path, LEN_PATH);
    const char *open_path = path;
    if (z_form) {
        char zpath[LEN_PATH + 1];
        GEN_RAISE(iol_path_fmt(zpath, "%s.Z", path));
        if (!gen__fs_path_missing(zpath)) {
            GEN_RAISE(iol__corsane_temp_file(src->temp));
            int status = gen__fs_uncompress_file(zpath, src->temp);
            if (status != E_OK) {
                remove_path(src->temp);
                src->temp[0] = '\0';
                GEN_RAISE(status);
            }
            open_path = src->temp;
        }
    }
    if (gen__fs_path_type(open_path) != 1) {
        if (src->temp[0])
            remove_path(src->temp);
        src->temp[0] = '\0';
        return E_OK;
    }
    *found_p = true;
    src->sum = sum && !src->temp[0];
    src->fp = src->sum ? iol__corsane_file_open(open_path, "r") : gen__fs_fopen(open_path, "r", __FILE__, __LINE__);
    if (!src->fp) {
        iol_chk_src_close(src);
        GEN_TRACE();
        return IOL_CORSANE_STATUS_OPEN;
    }
    return E_OK;
}

int iol_chk_src_line(iol_chk_src_struc *src, char *line, int size, bool *end_p)
{
    GEN_ASSERT(L_PTR(src) && L_PTR(line) && size > 1 && L_PTR(end_p), IOL_CORSANE_STATUS_ARG);
    *end_p = false;
    line[0] = '\0';
    if (src->prot) {
        if (!src->pos) {
            *end_p = true;
            return E_OK;
        }
        const char *next = nullptr;
        GEN_RAISE(iol__corsane_next_line(src->pos, line, size, &next));
        src->pos = next;
        src->line++;
        return E_OK;
    }
    if (!src->fp || !std::fgets(line, size, src->fp)) {
        *end_p = true;
        return E_OK;
    }
    src->line++;
    return E_OK;
}

void iol_chk_src_close(iol_chk_src_struc *src)
{
    if (!L_PTR(src))
        return;
    if (src->fp) {
        if (src->sum)
            iol__corsane_file_close(src->fp);
        else
            gen__fs_fclose(src->fp, __FILE__, __LINE__);
    }
    src->fp = nullptr;
    if (src->text)
        GEN_FREE(src->text);
    src->text = nullptr;
    src->pos = nullptr;
    if (src->temp[0])
        remove_path(src->temp);
    src->temp[0] = '\0';
}

int iol_chk_file_error(const char *what, const char *path, int line, bool prot)
{
    if (prot)
        CHK_ERROR("error while reading checklist %s file\n(path - %s)", what, path);
    else
        CHK_ERROR("error while reading checklist %s file\n(path - %s, line - %d)", what, path, line);
    return E_OK;
}

bool iol_chk_first_word(const char *line, char *word, int size, const char **rest_p)
{
    const char *p = line;
    while (*p == ' ' || *p == '\t')
        p++;
    int n = 0;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
        if (n < size - 1)
            word[n++] = *p;
        p++;
    }
    word[n] = '\0';
    if (rest_p)
        *rest_p = p;
    return n > 0;
}

bool iol_chk_item_value(const char *line, char *value, int size)
{
    value[0] = '\0';
    const char *eq = (const char *)std::memchr(line, '=', strnlen(line, 500));
    if (!eq)
        return false;
    const char *v = eq[1] ? eq + 2 : eq + 1;
    gen__str_cpy(value, v, size - 1);
    gen__str_chop_newline(value);
    return true;
}

/* ---- Paths ---- */

/* iol__corsane_chk_act_path
 *     The folder of action nact under a checklist root: R/actions/<nact+1>. */
int iol__corsane_chk_act_path(int chkid, int nact, const char *root_path, char *path)
{
    (void)chkid;
    GEN_ASSERT(L_PTR (root_path) && nact >= 0 && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%d", root_path, "actions", nact + 1));
    return E_OK;
}

/* ---- Reading ---- */

/* iol__corsane_chk_second_mode
 *     The type of the second pass over an action after a first of type mode:
 *     results and both types 1 and 2 are followed by online results, online
 *     results by results; IOL_CHK_MODE_NONE otherwise. */
int iol__corsane_chk_second_mode(int mode)
{
    switch (mode) {
    case IOL_CHK_MODE_RES:
    case IOL_CHK_MODE_DEF_RES:
        return IOL_CHK_MODE_OL_RES;
    case IOL_CHK_MODE_OL_RES:
        return IOL_CHK_MODE_RES;
    default:
        return IOL_CHK_MODE_NONE;
    }
}

/* iol__corsane_chk_sort_acts
 *     Orders action folder names by the number each spells (a name that is
 *     not wholly an integer counts as 0). */
int iol__corsane_chk_sort_acts(char **list, int num)
{
    GEN_ASSERT(num == 0 || L_PTR(list), IOL_CORSANE_STATUS_ARG);
    auto number = [](const char *name) {
        int v = 0, is_int = 0;
        if (gen__str_to_int(name, &v, &is_int) != E_OK || !is_int)
            return 0;
        return v;
    };
    std::stable_sort(list, list + num, [&](const char *a, const char *b) { return number(a) < number(b); });
    return E_OK;
}

/* iol__corsane_chk_read_act
 *     Reads one action folder (name num_act under path) with a type: 0 the
 *     definition, 1 the results, 2 both, 3 the online results. Returns 0, or
 *     60001 for a folder name that is no number above 0, or the readers'
 *     status. */
int iol__corsane_chk_read_act(int chkid, const char *path, const char *num_act, int type)
{
    GEN_ASSERT(L_PTR (num_act), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int number = 0, is_int = 0;
    GEN_RAISE(gen__str_to_int(num_act, &number, &is_int));
    if (!is_int) {
        CHK_ERROR("Illegal action directory name - %s", num_act);
        return IOL_CORSANE_STATUS_ARG;
    }
    if (number < 1) {
        CHK_ERROR("Illegal action name - %s", num_act);
        return IOL_CORSANE_STATUS_ARG;
    }
    char act_path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(act_path, "%s/%s", path, num_act));
    if (type == IOL_CHK_MODE_DEF || type == IOL_CHK_MODE_DEF_RES) {
        int before = 0, after = 0;
        GEN_RAISE(dml__act_num(chkid, &before));
        GEN_RAISE(iol__corsane_chk_read_def(chkid, number - 1, act_path));
        GEN_RAISE(dml__act_num(chkid, &after));
        if (after > before)
            GEN_RAISE(dml__act_set_src_dir(chkid, after - 1, num_act));
    }
    int nact = act_index_of_dir(chkid, num_act, number);
    if (type == IOL_CHK_MODE_RES || type == IOL_CHK_MODE_DEF_RES) {
        GEN_RAISE(iol__corsane_chk_read_res(chkid, nact, act_path, IOL_CHK_RES_RUN));
        dml_act_struc *act = nullptr;
        GEN_RAISE(dml__act_get(chkid, nact, &act));
        if (act)
            act->res_loaded = 1;
    }
    if (type == IOL_CHK_MODE_OL_RES)
        GEN_RAISE(iol__corsane_chk_read_res(chkid, nact, act_path, IOL_CHK_RES_ONLINE));
    return E_OK;
}

/* iol__corsane_chk_read_act_twice
 *     Reads an action folder with type mode and, when that succeeds, with the
 *     second type. */
int iol__corsane_chk_read_act_twice(int chkid, const char *path, const char *num_act, int mode)
{
    GEN_RAISE(iol__corsane_chk_read_act(chkid, path, num_act, mode));
    int second = iol__corsane_chk_second_mode(mode);
    if (second != IOL_CHK_MODE_NONE)
        GEN_RAISE(iol__corsane_chk_read_act(chkid, path, num_act, second));
    return E_OK;
}

/* iol__corsane_chk_open
 *     Opens the checklist folder of a step into a new checklist entity: mode
 *     0 the definitions, 2 also the results, 4 the entity alone (never
 *     written by a save). A checklist of that name in memory is replaced only
 *     when the whole read succeeded. Failures are reported, not returned.
 * Fills *chkid_p (NULL_DID unless read in mode 0 or 2); returns 0, or 60001
 * for bad arguments. */
int iol__corsane_chk_open(int stpid, const char *name, int mode, int *chkid_p)
{
    GEN_ASSERT(L_PTR(chkid_p), IOL_CORSANE_STATUS_ARG);
    *chkid_p = NULL_DID;
    GEN_ASSERT(L_PTR (name) && L_PTR (chkid_p) && stpid != NULL_DID, IOL_CORSANE_STATUS_ARG);

    int32_t exists = 0;
    int old_id = NULL_DID;
    if (dml__data_find(DML_ENT_TYPE_CHK, name, stpid, 0, &exists, &old_id) != E_OK) {
        read_failed(name);
        return E_OK;
    }
    char path[LEN_PATH + 1], stp_dir[LEN_PATH + 1];
    if (iol__corsane_stp_path(stpid, stp_dir) != E_OK || iol_path_fmt(path, "%s/%s", stp_dir, "chk") != E_OK) {
        read_failed(name);
        return E_OK;
    }
    if (!is_dir(path))
        return E_OK;
    if (iol_path_fmt(path, "%s/%s/%s", stp_dir, "chk", name) != E_OK) {
        read_failed(name);
        return E_OK;
    }
    if (!is_dir(path)) {
        CHK_ERROR("Checklist directory does not exist - %s", path);
        return E_OK;
    }
    if (mode == IOL_CHK_MODE_NO_ACTS) {
        int chkid = NULL_DID;
        int status = dml__act_chk_create(name, stpid, 0, &chkid);
        if (status == E_OK)
            status = dml__act_chk_set_no_acts(chkid, true);
        if (status == E_OK)
            status = dml__data_change_reset(chkid, 0);
        if (status != E_OK)
            read_failed(name);
        return E_OK;
    }
    char acts[LEN_PATH + 1];
    if (iol_path_fmt(acts, "%s/%s", path, "actions") != E_OK) {
        read_failed(name);
        return E_OK;
    }
    if (!is_dir(acts)) {
        CHK_ERROR("Actions directory does not exist - %s", acts);
        return E_OK;
    }
    name_list dirs;
    if (list_dirs(acts, dirs) != E_OK || iol__corsane_chk_sort_acts(dirs.list, dirs.num) != E_OK) {
        read_failed(name);
        return E_OK;
    }
    char free_name[LEN_NAME + 1];
    int chkid = NULL_DID;
    if (dml__data_dup_name(stpid, DML_ENT_TYPE_CHK, name, free_name) != E_OK ||
        dml__act_chk_create(free_name, stpid, 0, &chkid) != E_OK) {
        read_failed(name);
        return E_OK;
    }
    int status = E_OK;
    for (int i = 0; status == E_OK && i < dirs.num; i++) {
        status = iol__corsane_chk_read_act(chkid, acts, dirs.list[i], mode);
        if (status == E_OK && mode == IOL_CHK_MODE_DEF_RES)
            status = iol__corsane_chk_read_act(chkid, acts, dirs.list[i], IOL_CHK_MODE_OL_RES);
        if (status != E_OK)
            read_failed(name);
    }
    if (status != E_OK) {
        dml__data_delete_no_record(chkid);
        return E_OK;
    }
    if (exists) {
        dml_data_arg a[2] = {DML_ARG("name", name), DML_ARG("db_name", name)};
        if (dml__data_delete_no_record(old_id) != E_OK || dml__data_set(chkid, a, 2) != E_OK) {
            read_failed(name);
            return E_OK;
        }
    }
    if (dml__data_change_reset(chkid, 0) != E_OK) {
        read_failed(name);
        return E_OK;
    }
    *chkid_p = chkid;
    return E_OK;
}

/* iol__corsane_chk_read
 *     Modes 0 and 2 as iol__corsane_chk_open; modes 1 and 3 read again the
 *     results of a checklist in memory, under the job's read lock and with
 *     change tracking off. A checklist that is not of the library job and
 *     holds "kavro_" actions is marked changed when plain files were found,
 *     so that the next save writes it protected. Returns the failure of the
 *     first steps, else 0 (later failures are reported). */
int iol__corsane_chk_read(int stpid, const char *name, int mode, int *chkid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (chkid_p) && stpid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    int jobid = NULL_DID;
    char job_name[LEN_NAME + 1];
    dml_data_arg j = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(stpid, &j, 1));
    dml_data_arg n = DML_ARG("name", job_name);
    GEN_RAISE(dml__data_get(jobid, &n, 1));
    GEN_RAISE(iol__corsane_lock("r", job_name));
    int track = 0;
    int status = dml__data_get_track(&track);
    if (status == E_OK)
        status = dml__data_set_track(0);
    if (status != E_OK) {
        iol__corsane_unlock("r", job_name);
        GEN_RAISE(status);
    }

    int chkid = NULL_DID;
    if (mode > IOL_CHK_MODE_OL_RES || mode < 0)
        status = IOL_CORSANE_STATUS_ARG;
    else if (mode == IOL_CHK_MODE_DEF || mode == IOL_CHK_MODE_DEF_RES)
        status = iol__corsane_chk_open(stpid, name, mode, &chkid);
    else {
        int32_t exists = 0;
        status = dml__data_find(DML_ENT_TYPE_CHK, name, stpid, 0, &exists, &chkid);
        if (status == E_OK && !exists) {
            CHK_ERROR("Checklist was not read - %s", name);
            status = IOL_CORSANE_STATUS_ARG;
        }
        if (status == E_OK)
            status = dml__act_reset_res(chkid, 1, -1, -1, mode == IOL_CHK_MODE_RES ? 0 : 2);
        char stp_dir[LEN_PATH + 1], path[LEN_PATH + 1], acts[LEN_PATH + 1];
        bool done = false;
        if (status == E_OK)
            status = iol__corsane_stp_path(stpid, stp_dir);
        if (status == E_OK)
            status = iol_path_fmt(path, "%s/%s", stp_dir, "chk");
        if (status == E_OK && !is_dir(path))
            done = true;
        if (status == E_OK && !done) {
            status = iol_path_fmt(path, "%s/%s/%s", stp_dir, "chk", name);
            if (status == E_OK && !is_dir(path)) {
                CHK_ERROR("Checklist directory does not exist - %s", path);
                status = IOL_CORSANE_STATUS_MISSING;
            }
        }
        if (status == E_OK && !done) {
            status = iol_path_fmt(acts, "%s/%s", path, "actions");
            if (status == E_OK && !is_dir(acts)) {
                CHK_ERROR("Actions directory does not exist - %s", acts);
                status = IOL_CORSANE_STATUS_MISSING;
            }
        }
        if (status == E_OK && !done) {
            name_list dirs;
            status = list_dirs(acts, dirs);
            for (int i = 0; status == E_OK && i < dirs.num; i++) {
                status = iol__corsane_chk_read_act_twice(chkid, acts, dirs.list[i], mode);
                if (status != E_OK)
                    CHK_ERROR("error occurred while reading checklist %s", name);
            }
            int libid = NULL_DID;
            bool only_others = false, plain = false;
            if (status == E_OK)
                status = dml__data_get_libid(&libid);
            if (status == E_OK && jobid != libid)
                status = iol__corsane_chk_act_kinds(chkid, &only_others);
            if (status == E_OK && jobid != libid && !only_others)
                status = iol__corsane_chk_has_plain(acts, &plain);
            if (status == E_OK && plain)
                status = dml__data_mark_changed_attr(chkid);
        }
    }
    int st = dml__data_set_track(track);
    if (status == E_OK && st != E_OK)
        status = st;
    if (status == E_OK && mode == IOL_CHK_MODE_DEF_RES && chkid != NULL_DID)
        status = dml__data_change_reset(chkid, 0);
    iol__corsane_unlock("r", job_name);
    if (status != E_OK) {
        CHK_ERROR("error occurred while reading checklist %s", name);
        CHK_ERROR("error status = %d", status);
        return E_OK;
    }
    *chkid_p = chkid;
    return E_OK;
}

/* iol__corsane_chk_reread_results
 *     Reads the results of a checklist in memory again. */
int iol__corsane_chk_reread_results(int stpid, const char *name)
{
    int chkid = NULL_DID;
    GEN_RAISE(iol__corsane_chk_read(stpid, name, IOL_CHK_MODE_RES, &chkid));
    return E_OK;
}

/* iol__corsane_chk_count_acts
 *     The number of action folders of a checklist on disk; 0 whenever
 *     anything is missing. */
int iol__corsane_chk_count_acts(int stpid, const char *name, int *nact_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (nact_p) && stpid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    *nact_p = 0;
    int32_t exists = 0;
    int chkid = NULL_DID;
    if (dml__data_find(DML_ENT_TYPE_CHK, name, stpid, 0, &exists, &chkid) != E_OK || !exists || chkid == NULL_DID)
        return E_OK;
    char stp_dir[LEN_PATH + 1], acts[LEN_PATH + 1];
    if (iol__corsane_stp_path(stpid, stp_dir) != E_OK ||
        iol_path_fmt(acts, "%s/%s/%s/%s", stp_dir, "chk", name, "actions") != E_OK || !is_dir(acts))
        return E_OK;
    name_list dirs;
    if (list_dirs(acts, dirs) != E_OK)
        return E_OK;
    *nact_p = dirs.num;
    return E_OK;
}

/* ---- The protected form ---- */

/* iol__corsane_chk_act_kinds
 *     Sets *only_others_p when the checklist holds actions and none of them
 *     has a name beginning with "kavro_". */
int iol__corsane_chk_act_kinds(int chkid, bool *only_others_p)
{
    GEN_ASSERT(chkid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(L_PTR(only_others_p), IOL_CORSANE_STATUS_ARG);
    *only_others_p = false;
    int kavro = 0, others = 0, index = 0;
    while (index != -1) {
        dml_act_struc *act = nullptr;
        GEN_RAISE(dml__act_get_next(chkid, &index, &act));
        if (!act)
            break;
        if (std::strncmp(act->name, DML_ACT_KAVRO_PREFIX, 6) == 0)
            kavro++;
        else
            others++;
    }
    *only_others_p = others > 0 && kavro == 0;
    return E_OK;
}

/* iol__corsane_chk_needs_update
 *     Whether the checklist is written in protected form: never in the
 *     library job; otherwise unless it holds only actions whose names do not
 *     begin with "kavro_". */
int iol__corsane_chk_needs_update(int chkid, bool *update_p)
{
    GEN_ASSERT(L_PTR(update_p), IOL_CORSANE_STATUS_ARG);
    *update_p = false;
    int stpid = NULL_DID, jobid = NULL_DID, libid = NULL_DID;
    dml_data_arg p = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(chkid, &p, 1));
    dml_data_arg q = DML_ARG("parent", &jobid);
    GEN_RAISE(dml__data_get(stpid, &q, 1));
    GEN_RAISE(dml__data_get_libid(&libid));
    if (jobid == libid)
        return E_OK;
    bool only_others = false;
    GEN_RAISE(iol__corsane_chk_act_kinds(chkid, &only_others));
    *update_p = !only_others;
    return E_OK;
}

/* iol__corsane_chk_update
 *     Gives the checklist its protection key in the action model. */
int iol__corsane_chk_update(int chkid)
{
    char key[LEN_NAME + 1];
    GEN_RAISE(gen__unix_str_crypt(NULL, chk_protect_text, key));
    GEN_RAISE(dml__act_chk_protect(chkid, key));
    return E_OK;
}

/* iol__corsane_chk_res_has_plain
 *     Whether a "res" or "ol_res" folder holds a non-empty plain file. */
int iol__corsane_chk_res_has_plain(const char *res_path, bool *flag_p)
{
    GEN_ASSERT(L_PTR(res_path) && L_PTR(flag_p), IOL_CORSANE_STATUS_ARG);
    *flag_p = false;
    std::string res(res_path);
    if (file_nonempty(res + "/hdr")) {
        *flag_p = true;
        return E_OK;
    }
    std::string rep = res + "/report";
    if (is_dir(rep.c_str()))
        for (const char *f : {"/text.Z", "/text", "/tags"})
            if (file_nonempty(rep + f)) {
                *flag_p = true;
                return E_OK;
            }
    std::string sres = res + "/sres";
    if (is_dir(sres.c_str())) {
        name_list lyrs;
        GEN_RAISE(list_dirs(sres.c_str(), lyrs));
        for (int i = 0; i < lyrs.num; i++)
            for (const char *f : {"/meas.Z", "/meas", "/disp"})
                if (file_nonempty(sres + "/" + lyrs.list[i] + f)) {
                    *flag_p = true;
                    return E_OK;
                }
    }
    return E_OK;
}

/* iol__corsane_chk_has_plain
 *     Whether any action under an actions folder holds a non-empty plain
 *     file. */
int iol__corsane_chk_has_plain(const char *acts_path, bool *flag_p)
{
    GEN_ASSERT(L_PTR(acts_path) && L_PTR(flag_p), IOL_CORSANE_STATUS_ARG);
    *flag_p = false;
    if (!is_dir(acts_path))
        return E_OK;
    name_list dirs;
    GEN_RAISE(list_dirs(acts_path, dirs));
    for (int i = 0; i < dirs.num && !*flag_p; i++) {
        std::string act = std::string(acts_path) + "/" + dirs.list[i];
        if (file_nonempty(act + "/def/hdr")) {
            *flag_p = true;
            break;
        }
        for (const char *r : {"/res", "/ol_res"}) {
            std::string res = act + r;
            if (!*flag_p && is_dir(res.c_str()))
                GEN_RAISE(iol__corsane_chk_res_has_plain(res.c_str(), flag_p));
        }
    }
    return E_OK;
}

/* iol__corsane_chk_res_all_protected
 *     Whether a results folder is wholly in protected form. */
int iol__corsane_chk_res_all_protected(const char *res_path, bool *flag_p)
{
    GEN_ASSERT(L_PTR(res_path) && L_PTR(flag_p), IOL_CORSANE_STATUS_ARG);
    *flag_p = false;
    std::string res(res_path);
    auto exists = [](const std::string &p) { return gen__fs_path_type(p.c_str()) != 0; };
    if (!exists(res + "/hdr_p"))
        return E_OK;
    std::string rep = res + "/report";
    if (is_dir(rep.c_str()) &&
        (!(exists(rep + "/text_p") || exists(rep + "/text_p.gz")) || !exists(rep + "/tags_p")))
        return E_OK;
    std::string sres = res + "/sres";
    if (!exists(sres)) {
        *flag_p = true;
        return E_OK;
    }
    name_list lyrs;
    GEN_RAISE(list_dirs(sres.c_str(), lyrs));
    for (int i = 0; i < lyrs.num; i++) {
        std::string l = sres + "/" + lyrs.list[i];
        if (!(exists(l + "/meas_p") || exists(l + "/meas_p.gz")) || !exists(l + "/disp_p"))
            return E_OK;
    }
    *flag_p = true;
    return E_OK;
}

/* ---- Saving ---- */

/* iol__corsane_chk_write_act
 *     Writes one action folder under a checklist root, in the checklist's
 *     form. An action read from disk whose results were not read takes its
 *     "res" and "ol_res" folders over from the folder it was read from. */
int iol__corsane_chk_write_act(int chkid, const char *root, dml_act_struc *act, int act_count)
{
    GEN_ASSERT(L_PTR (act) && act_count >= 0, IOL_CORSANE_STATUS_ARG);
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_act_path(chkid, act_count, root, path));
    GEN_RAISE(iol__corsane_mkdir(path));
    bool prot = false;
    GEN_RAISE(iol__corsane_chk_needs_update(chkid, &prot));
    GEN_RAISE(iol__corsane_chk_write_def(chkid, root, act, act_count, prot));
    if (!act->res_loaded && act->src_dir[0]) {
        char chk_dir[LEN_PATH + 1], old[LEN_PATH + 1], to[LEN_PATH + 1];
        GEN_RAISE(iol__corsane_chk_path(chkid, chk_dir));
        for (const char *r : {"res", "ol_res"}) {
            GEN_RAISE(iol_path_fmt(old, "%s/%s/%s/%s", chk_dir, "actions", act->src_dir, r));
            GEN_RAISE(iol_path_fmt(to, "%s/%s", path, r));
            if (is_dir(old))
                GEN_RAISE(gen__fs_copy_dir(old, to));
        }
        return E_OK;
    }
    GEN_RAISE(iol__corsane_chk_write_res(chkid, root, act, act_count, IOL_CHK_RES_RUN, prot));
    GEN_RAISE(iol__corsane_chk_write_res(chkid, root, act, act_count, IOL_CHK_RES_ONLINE, prot));
    return E_OK;
}

/* Removes the temporary folder of a save, reporting a failure. */
static void remove_temp(const char *temp)
{
    if (remove_path(temp) != E_OK)
        CHK_ERROR("Unable to delete temporary directory - %s", temp);
}

/* iol__corsane_chk_write
 *     Saves a checklist: all its actions, or actions first to last. The
 *     actions are written into a temporary folder in the step's "chk"
 *     folder, the old checklist folder is moved (all) or copied (range) to a
 *     backup there, the new one takes its place, and the backup comes back on
 *     failure. A checklist without actions loses its folder; one opened
 *     without its actions is left alone. */
int iol__corsane_chk_write(int chkid, bool all, int first_act, int last_act)
{
    GEN_ASSERT(chkid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE, stpid = NULL_DID;
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("parent", &stpid)};
    GEN_RAISE(dml__data_get(chkid, a, 2));
    GEN_ASSERT(type == DML_ENT_TYPE_CHK, IOL_CORSANE_STATUS_ARG);
    bool no_acts = false;
    GEN_RAISE(dml__act_chk_no_acts(chkid, &no_acts));
    if (no_acts)
        return E_OK;
    if (!all)
        GEN_ASSERT(first_act >= 0 && last_act >= first_act, IOL_CORSANE_STATUS_ARG);

    char stp_dir[LEN_PATH + 1], stp_chk[LEN_PATH + 1], chk_dir[LEN_PATH + 1], temp[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(stpid, stp_dir));
    GEN_RAISE(iol_path_fmt(stp_chk, "%s/%s", stp_dir, "chk"));
    GEN_RAISE(iol__corsane_chk_path(chkid, chk_dir));
    GEN_RAISE(iol__corsane_mkdir(stp_chk));
    GEN_RAISE(gen__fs_temp_name(stp_chk, "chk", temp));
    GEN_RAISE(iol__corsane_mkdir(temp));

    int start = all ? 0 : first_act, index = start, written = 0;
    int status = E_OK;
    while (index != -1) {
        dml_act_struc *act = nullptr;
        status = dml__act_get_next(chkid, &index, &act);
        if (status != E_OK || !act)
            break;
        status = iol__corsane_chk_write_act(chkid, temp, act, written + start);
        if (status != E_OK)
            break;
        written++;
        if (!all && index > last_act)
            break;
    }
    if (status != E_OK) {
        remove_temp(temp);
        GEN_RAISE(status);
    }
    if (written == 0) {
        remove_temp(temp);
        if (remove_path(chk_dir) != E_OK)
            CHK_ERROR("Unable to delete checklist directory - %s", chk_dir);
        return E_OK;
    }

    char backup[LEN_PATH + 1] = "";
    if (gen__fs_path_type(chk_dir) != 0) {
        status = gen__fs_temp_name(stp_chk, "chk", backup);
        if (status == E_OK)
            status = all ? gen__fs_rename(chk_dir, backup) : gen__fs_copy_dir(chk_dir, backup);
        if (status != E_OK) {
            remove_temp(temp);
            CHK_ERROR("error writing checklist directory - %s", chk_dir);
            return IOL_CORSANE_STATUS_WRITE;
        }
    }
    if (all) {
        status = gen__fs_rename(temp, chk_dir);
        if (status != E_OK)
            remove_temp(temp);
    } else {
        char acts[LEN_PATH + 1], old_act[LEN_PATH + 1], new_act[LEN_PATH + 1];
        status = iol_path_fmt(acts, "%s/%s", chk_dir, "actions");
        if (status == E_OK)
            status = iol__corsane_mkdir(acts);
        for (int i = 0; status == E_OK && i < written; i++) {
            status = iol__corsane_chk_act_path(chkid, first_act + i, chk_dir, old_act);
            if (status == E_OK)
                status = iol__corsane_chk_act_path(chkid, first_act + i, temp, new_act);
            if (status == E_OK)
                status = remove_path(old_act);
            if (status == E_OK)
                status = gen__fs_rename(new_act, old_act);
        }
        int st = remove_path(temp);
        if (status == E_OK)
            status = st;
    }
    if (status != E_OK) {
        if (backup[0]) {
            remove_path(chk_dir);
            if (gen__fs_rename(backup, chk_dir) != E_OK) {
                CHK_ERROR("error writing checklist directory - %s", chk_dir);
                return IOL_CORSANE_STATUS_WRITE;
            }
        }
        GEN_RAISE(status);
    }
    if (backup[0])
        GEN_RAISE(remove_path(backup));
    return E_OK;
}

/* iol__corsane_chk_save
 *     Writes all actions of a checklist. */
int iol__corsane_chk_save(int chkid)
{
    GEN_RAISE(iol__corsane_chk_write(chkid, true, -1, -1));
    return E_OK;
}

/* iol__corsane_chk_save_range
 *     Writes actions first to last of a checklist. */
int iol__corsane_chk_save_range(int chkid, int first_act, int last_act)
{
    GEN_RAISE(iol__corsane_chk_write(chkid, false, first_act, last_act));
    return E_OK;
}
