/* dml_fsym_used.cpp
 *     Where a special symbol is used in a job: by other symbols, by symbols
 *     derived from it and by the layers of steps, in memory or (through the
 *     application's listing hooks) still on disk; reading those users in. */
#include "dml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

/* Job symbol names kept for dml__fsym_has_derived. */
char **derived_names = nullptr;
int num_derived_names = 0;

/* Appends one user to a where-used list. */
int add_user(int type, const char *stp, const char *lyr, fsym_lyr **fsym_lyr_p, int *num_fsym_lyr_p)
{
    void *_new_buf = GEN_REALLOC(*fsym_lyr_p, (size_t)(*num_fsym_lyr_p + 1) * sizeof(fsym_lyr));
    GEN_ASSERT(L_PTR(_new_buf), DML_FSYM_STATUS_ARG);
    *fsym_lyr_p = (fsym_lyr *)_new_buf;
    fsym_lyr *e = &(*fsym_lyr_p)[(*num_fsym_lyr_p)++];
    std::memset(e, 0, sizeof(*e));
    e->type = type;
    gen__str_cpy(e->stp, stp, LEN_NAME);
    gen__str_cpy(e->lyr, lyr, LEN_NAME);
    return E_OK;
}

/* Whether a name list holds the name, ignoring case. */
bool list_has(char **list, int num, const char *name)
{
    for (int i = 0; i < num; i++)
        if (list[i] && strcasecmp(list[i], name) == 0)
            return true;
    return false;
}

int no_symbol(const char *name)
{
    gen__log_report("ERROR", "special symbol does not exist - %s", name);
    GEN_TRACE();
    return DML_FSYM_STATUS_NO_SYM;
}

/* Closes a progress frame left by a failure or a cancel and passes the
 * status on. */
int frame_failed(const char *frame, int status)
{
    int stop = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &stop);
    GEN_TRACE();
    return status;
}

/* Visits items 0 .. num - 1 under a progress frame, one step each; a cancel
 * gives 43009. visit (i, &done) returns a status and sets done to stop
 * early; a failure closes the frame and is passed on. */
template <class Visit> int walk(const char *frame, int num, Visit visit)
{
    int stop = 0, status = E_OK;
    progress_open_frame(frame, num, __FILE__, __LINE__, &stop);
    for (int i = 0; i < num && status == E_OK; i++) {
        progress_step_open(frame, 1, 1, __FILE__, __LINE__, &stop);
        if (stop) {
            status = DML_FSYM_STATUS_CANCEL;
            break;
        }
        bool done = false;
        status = visit(i, &done);
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (done)
            break;
    }
    if (status != E_OK)
        return frame_failed(frame, status);
    progress_frame_close(frame, __FILE__, __LINE__, &stop);
    return E_OK;
}

} // namespace

/* dml__fsym_lyr_uses
 *     Whether a feature of a layer in memory is drawn with the named
 *     symbol of the layer's job. Fills *found_p; returns 0, 43001, or 43005
 *     when the job holds no such symbol in memory. */
int dml__fsym_lyr_uses(int lyrid, const char *symname, int *found_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (symname) && L_PTR (found_p), DML_FSYM_STATUS_ARG);
    *found_p = 0;
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    GEN_RAISE(dml__fsym_exists(lyrid, symname, 0, &exists, &sym_lyr));
    if (!exists || sym_lyr == NULL_DID)
        return no_symbol(symname);
    int cnum = 0;
    dml_f_struc f;
    while (!*found_p && dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        if (F_TYPE(&f) != DML_F_TYPE_SURFACE && F_TYPE(&f) != DML_F_TYPE_TEXT && F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL &&
            f.sym == sym_lyr)
            *found_p = 1;
        dml__f_arr_free(&f, 1);
    }
    return E_OK;
}

/* dml__fsym_db_lyr_uses
 *     Whether the features file of a layer on disk names the symbol
 *     (ignoring case). Fills *found_p; returns 0, 43001 or the hook's
 *     status. */
int dml__fsym_db_lyr_uses(int jobid, const char *stp, const char *lyr, const char *symname, int *found_p)
{
    GEN_ASSERT(L_PTR (stp) && L_PTR (lyr) && L_PTR (symname) && L_PTR (found_p), DML_FSYM_STATUS_ARG);
    *found_p = 0;
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_lyr_syms_list(jobid, stp, lyr, &list, &num));
    *found_p = list_has(list, num, symname) ? 1 : 0;
    gen__str_list_free(list, num);
    return E_OK;
}

/* dml__fsym_sym_uses
 *     Whether the symbol name uses the symbol symname: through its layer in
 *     memory, or for a library symbol not read yet through the names its
 *     features file uses on disk. Fills *found_p; returns 0, 43001, 43005
 *     or a callee's status. */
int dml__fsym_sym_uses(int jobid, const char *name, const char *symname, int *found_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (symname) && L_PTR (found_p), DML_FSYM_STATUS_ARG);
    *found_p = 0;
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, name, 0, &exists, &lyrid));
    if (!exists || lyrid == NULL_DID) {
        int libid = NULL_DID;
        GEN_RAISE(dml__data_get_libid(&libid));
        if (libid == NULL_DID || libid != jobid)
            return no_symbol(name);
        char **list = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_sym_syms_list(jobid, name, &list, &num));
        *found_p = list_has(list, num, symname) ? 1 : 0;
        gen__str_list_free(list, num);
        return E_OK;
    }
    GEN_RAISE(dml__fsym_lyr_uses(lyrid, symname, found_p));
    return E_OK;
}

/* dml__fsym_find_in_syms
 *     Appends (2, name, name) for every symbol of the job that uses symname,
 *     only the first with first_only. Returns 0, 43001, 43009 when cancelled
 *     or a callee's status. */
int dml__fsym_find_in_syms(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (symname) && L_PTR (fsym_lyr_p) && L_PTR (num_fsym_lyr_p), DML_FSYM_STATUS_ARG);
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_SYM, nullptr, false, false, &names, &num));
    int status = walk("Find in symbols ...", num, [&](int i, bool *done) {
        gen__log_progress_rate(i, 10, "symbols", num, nullptr);
        int found = 0;
        int st = dml__fsym_sym_uses(jobid, names[i], symname, &found);
        if (st == E_OK && found) {
            st = add_user(2, names[i], names[i], fsym_lyr_p, num_fsym_lyr_p);
            *done = first_only;
        }
        return st;
    });
    gen__str_list_free(names, num);
    return status;
}

/* dml__fsym_next_derived
 *     From position *num_p of a name list, the position of the next symbol
 *     derived from symname (its name starts with symname and differs, and
 *     its dependency names symname as its original), or -1. */
int dml__fsym_next_derived(int jobid, char **list, int count, const char *symname, int *num_p)
{
    GEN_ASSERT(L_PTR (symname) && L_PTR (num_p), DML_FSYM_STATUS_ARG);
    size_t len = std::strlen(symname);
    for (int i = std::max(*num_p, 0); i < count; i++) {
        const char *name = list[i];
        if (!name || std::strncmp(name, symname, len) != 0 || std::strcmp(name, symname) == 0)
            continue;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__fsym_exists(jobid, name, 0, &exists, &lyrid));
        if (!exists || lyrid == NULL_DID)
            continue;
        bool is_dep = false;
        int orig = NULL_DID, orig_type = -1;
        GEN_RAISE(dml__data_dependent_orig(ENT_PARENT(lyrid), &is_dep, &orig, &orig_type));
        if (!is_dep)
            continue;
        char orig_name[LEN_NAME + 1] = "";
        if (dml__fsym_get_name(orig_name, 0, orig_type, orig) != E_OK)
            continue;
        if (std::strcmp(orig_name, symname) == 0) {
            *num_p = i;
            return E_OK;
        }
    }
    *num_p = -1;
    return E_OK;
}

/* dml__fsym_find_derived
 *     Appends (2, name, name) for every symbol derived from symname, only the
 *     first with first_only. Returns 0, 43001 or a callee's status. */
int dml__fsym_find_derived(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (symname) && L_PTR (fsym_lyr_p) && L_PTR (num_fsym_lyr_p), DML_FSYM_STATUS_ARG);
    std::string pattern = std::string(symname) + "*";
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_SYM, pattern.c_str(), false, false, &names, &num));
    int status = E_OK;
    for (int pos = 0; pos < num && status == E_OK; pos++) {
        status = dml__fsym_next_derived(jobid, names, num, symname, &pos);
        if (status != E_OK || pos < 0)
            break;
        status = add_user(2, names[pos], names[pos], fsym_lyr_p, num_fsym_lyr_p);
        if (first_only)
            break;
    }
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsym_has_derived
 *     Whether a symbol of the job is derived from symname; reload rebuilds
 *     the kept list of the job's symbol names first. Fills *yes_p; returns
 *     0, 43001 or a callee's status. */
int dml__fsym_has_derived(int jobid, int reload, const char *symname, int *yes_p)
{
    GEN_ASSERT(L_PTR (symname) && L_PTR (yes_p), DML_FSYM_STATUS_ARG);
    *yes_p = 0;
    if (reload || !derived_names) {
        gen__str_list_free(derived_names, num_derived_names);
        derived_names = nullptr;
        num_derived_names = 0;
        GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_SYM, nullptr, false, false, &derived_names,
                                       &num_derived_names));
    }
    int pos = 0;
    GEN_RAISE(dml__fsym_next_derived(jobid, derived_names, num_derived_names, symname, &pos));
    *yes_p = pos >= 0 ? 1 : 0;
    return E_OK;
}

/* dml__fsym_find_in_db_stp
 *     Appends (1, stp, layer) for every layer of a step on disk whose
 *     features file names symname. Returns 0, 43001, 43009 or a callee's
 *     status. */
int dml__fsym_find_in_db_stp(int jobid, const char *stp, const char *symname, int first_only,
                             fsym_lyr **fsym_lyr_p, int *num_fsym_lyr_p)
{
    GEN_ASSERT(L_PTR (stp) && L_PTR (symname) && L_PTR (fsym_lyr_p) && L_PTR (num_fsym_lyr_p), DML_FSYM_STATUS_ARG);
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_lyrs_list(jobid, stp, &names, &num));
    int status = walk("Find in db step ...", num, [&](int i, bool *done) {
        int found = 0;
        int st = dml__fsym_db_lyr_uses(jobid, stp, names[i], symname, &found);
        if (st == E_OK && found) {
            st = add_user(1, stp, names[i], fsym_lyr_p, num_fsym_lyr_p);
            *done = first_only;
        }
        return st;
    });
    gen__str_list_free(names, num);
    return status;
}

/* dml__fsym_find_in_stp
 *     Appends (1, stp, layer) for every non-temporary layer of a step that
 *     uses symname: read layers by their features, unread ones and steps
 *     only on disk by their features files. Returns 0, 43001, 43008 for an
 *     unknown step, 43009 or a callee's status. */
int dml__fsym_find_in_stp(int jobid, const char *stp, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                          int *num_fsym_lyr_p)
{
    GEN_ASSERT(L_PTR (stp) && L_PTR (symname) && L_PTR (fsym_lyr_p) && L_PTR (num_fsym_lyr_p), DML_FSYM_STATUS_ARG);
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp, jobid, 4, &exists, &stpid));
    if (!exists) {
        gen__log_report("ERROR", "step does not exist - %s", stp);
        GEN_TRACE();
        return DML_FSYM_STATUS_NO_STP;
    }
    if (stpid == NULL_DID) {
        GEN_RAISE(dml__fsym_find_in_db_stp(jobid, stp, symname, first_only, fsym_lyr_p, num_fsym_lyr_p));
        return E_OK;
    }
    return walk("Find in step ...", dml_table[stpid].children->num_ids, [&](int i, bool *done) {
        int kid = dml_table[stpid].children->ids[i];
        int found = 0, st = E_OK;
        if (IS_LYR(kid) && !dml_table[kid].temporary) {
            if (dml_table[kid].is_read)
                st = dml__fsym_lyr_uses(kid, symname, &found);
            else
                st = dml__fsym_db_lyr_uses(jobid, dml_table[stpid].db_name, dml_table[kid].db_name, symname, &found);
        }
        if (st == E_OK && found) {
            st = add_user(1, stp, dml_table[kid].name, fsym_lyr_p, num_fsym_lyr_p);
            *done = first_only;
        }
        return st;
    });
}

/* dml__fsym_find_in_stps
 *     dml__fsym_find_in_stp for every step of the job, stopping once a user
 *     is listed with first_only. Returns 0, 43001, 43009 or a callee's
 *     status. */
int dml__fsym_find_in_stps(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (symname) && L_PTR (fsym_lyr_p) && L_PTR (num_fsym_lyr_p), DML_FSYM_STATUS_ARG);
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, nullptr, false, false, &names, &num));
    int status = walk("Find in steps ...", num, [&](int i, bool *done) {
        int st = dml__fsym_find_in_stp(jobid, names[i], symname, first_only, fsym_lyr_p, num_fsym_lyr_p);
        *done = first_only && *num_fsym_lyr_p > 0;
        return st;
    });
    gen__str_list_free(names, num);
    return status;
}

/* dml__fsym_where_used
 *     The users of a special symbol of the job: symbols that use it, symbols
 *     derived from it and layers of steps (only the first kind found with
 *     first_only). Fills the new list (the caller frees it) and its count;
 *     returns 0, 43001, 43005 when the symbol does not exist, 43009 or a
 *     callee's status (nothing is handed out then). */
int dml__fsym_where_used(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                         int *num_fsym_lyr_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (symname) && L_PTR (fsym_lyr_p) && L_PTR (num_fsym_lyr_p), DML_FSYM_STATUS_ARG);
    *fsym_lyr_p = nullptr;
    *num_fsym_lyr_p = 0;
    int32_t exists = 0;
    GEN_RAISE(dml__fsym_exists(jobid, symname, 4, &exists, nullptr));
    if (!exists)
        return no_symbol(symname);
    int status = dml__fsym_find_in_syms(jobid, symname, first_only, fsym_lyr_p, num_fsym_lyr_p);
    if (status == E_OK && !(first_only && *num_fsym_lyr_p > 0))
        status = dml__fsym_find_derived(jobid, symname, first_only, fsym_lyr_p, num_fsym_lyr_p);
    if (status == E_OK && !(first_only && *num_fsym_lyr_p > 0))
        status = dml__fsym_find_in_stps(jobid, symname, first_only, fsym_lyr_p, num_fsym_lyr_p);
    if (status != E_OK) {
        if (*fsym_lyr_p)
            GEN_FREE(*fsym_lyr_p);
        *fsym_lyr_p = nullptr;
        *num_fsym_lyr_p = 0;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__fsym_users_read
 *     Reads every user of a symbol into memory and marks it changed: a
 *     symbol entry its symbol and layer, a step entry the step and its layer
 *     (read). Returns 0, 43001 when a user cannot be found, 43009 or a
 *     callee's status. */
int dml__fsym_users_read(int jobid, const char *symname)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (symname), DML_FSYM_STATUS_ARG);
    fsym_lyr *users = nullptr;
    int num = 0;
    GEN_RAISE(dml__fsym_where_used(jobid, symname, 0, &users, &num));
    const char *frame = "Reading layers ...";
    int stop = 0, status = E_OK;
    progress_open_frame(frame, num, __FILE__, __LINE__, &stop);
    for (int i = 0; i < num && status == E_OK; i++) {
        progress_step_open(frame, 1, 1, __FILE__, __LINE__, &stop);
        if (stop) {
            status = DML_FSYM_STATUS_CANCEL;
            break;
        }
        const fsym_lyr *u = &users[i];
        if (!GEN_CHECK(u->type == 1 || u->type == 2)) {
            status = DML_FSYM_STATUS_ARG;
            break;
        }
        int type = u->type == 1 ? DML_ENT_TYPE_STP : DML_ENT_TYPE_SYM;
        int32_t exists = 0;
        int id = NULL_DID;
        status = dml__data_find(type, u->stp, jobid, 2, &exists, &id);
        if (status == E_OK && !(exists && id != NULL_DID)) {
            GEN_CHECK(exists);
            gen__log_report("ERROR", "unable to read step/symbol - %s", u->stp);
            status = DML_FSYM_STATUS_ARG;
        }
        if (status == E_OK)
            status = dml__data_mark_changed(id);
        int lyrid = NULL_DID;
        if (status == E_OK) {
            status = dml__data_find(DML_ENT_TYPE_LYR, u->lyr, id, 0, &exists, &lyrid);
            if (status == E_OK && !exists) {
                gen__log_report("ERROR", "layer does not exist - %s", u->lyr);
                status = DML_FSYM_STATUS_ARG;
            }
        }
        if (status == E_OK && u->type == 1)
            status = dml__f_lyr_read(lyrid, 0);
        if (status == E_OK)
            status = dml__data_mark_changed(lyrid);
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    }
    if (users)
        GEN_FREE(users);
    if (status != E_OK)
        return frame_failed(frame, status);
    progress_frame_close(frame, __FILE__, __LINE__, &stop);
    return E_OK;
}

/* dml__fsym_used_mess
 *     The number of users of a symbol (wheels and footprints count once
 *     when they use it) and, with at least one listed user, the text
 *     "Symbol: %s (Step %s Layer %s, and %d more)" in res_mess (LEN_DESC + 1
 *     characters). Fills *num_used_p; returns 0, 43001 or the search's
 *     status. */
int dml__fsym_used_mess(int jobid, const char *symname, int *num_used_p, char *res_mess)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (symname) && L_PTR (num_used_p) && L_PTR (res_mess), DML_FSYM_STATUS_ARG);
    *num_used_p = 0;
    res_mess[0] = '\0';
    int whl_used = 0, ftp_used = 0;
    GEN_RAISE(dml__whl_sym_exists_all(jobid, symname, &whl_used));
    GEN_RAISE(dml__ftp_sym_exists_all(jobid, symname, &ftp_used));
    fsym_lyr *users = nullptr;
    int num = 0;
    GEN_RAISE(dml__fsym_where_used(jobid, symname, 0, &users, &num));
    *num_used_p = num + ((whl_used || ftp_used) ? 1 : 0);
    if (num > 0)
        std::snprintf(res_mess, LEN_DESC + 1, "Symbol: %s (Step %s Layer %s, and %d more)", symname, users[0].stp,
                      users[0].lyr, num - 1);
    if (users)
        GEN_FREE(users);
    return E_OK;
}
