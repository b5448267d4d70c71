/* iol_corsane_save.cpp
 *     Saving what changed under an entity: a walk along the change records
 *     that removes the files of deleted children, moves renamed ones (a swap
 *     goes through a "$" name), rewrites changed entities that were read, and
 *     then refreshes the job's bookkeeping files; and whether a job has
 *     anything to save. */
#include "iol.h"
#include "iol_commit.h"

#include "dml.h"
#include "dml_change_keep.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#define SAVE_FRAME "Saving job ..."

namespace
{

/* Closes the progress frame of a save whatever way it ends. */
struct frame_guard {
    bool open = false;
    void close()
    {
        if (open) {
            int stop = 0;
            progress_frame_close(SAVE_FRAME, __FILE__, __LINE__, &stop);
            open = false;
        }
    }
    ~frame_guard() { close(); }
};

/* Frees the copy's list of deleted children. */
struct change_copy {
    dml_change_struc c = {};
    ~change_copy()
    {
        if (c.del)
            GEN_FREE(c.del);
    }
    void drop_del()
    {
        if (c.del)
            GEN_FREE(c.del);
        c.del = nullptr;
        c.num_del = 0;
    }
};

int write_by_type(int id, int type)
{
    switch (type) {
    case DML_ENT_TYPE_JOB: GEN_RAISE(iol__corsane_job_write(id)); break;
    case DML_ENT_TYPE_STP: GEN_RAISE(iol__corsane_stp_write(id)); break;
    case DML_ENT_TYPE_SYM: GEN_RAISE(iol__corsane_sym_write(id)); break;
    case DML_ENT_TYPE_LYR: GEN_RAISE(iol__corsane_lyr_write(id)); break;
    case DML_ENT_TYPE_FNT: GEN_RAISE(iol__corsane_save_font(id)); break;
    case DML_ENT_TYPE_WHL: GEN_RAISE(iol__corsane_write_wheel(id)); break;
    case DML_ENT_TYPE_LST: GEN_RAISE(iol__corsane_write_matrix(id)); break;
    case DML_ENT_TYPE_CHK: {
        /* a checklist swaps its folder whole in its own way */
        iol__corsane_commit_pause(true);
        int status = iol__corsane_chk_save(id);
        iol__corsane_commit_pause(false);
        GEN_RAISE(status);
        break;
    }
    case DML_ENT_TYPE_ATR: GEN_RAISE(iol__corsane_write_sysattr(id)); break;
    case DML_ENT_TYPE_PCL: GEN_RAISE(iol__corsane_write_pnlclass(id)); break;
    case DML_ENT_TYPE_WTP: GEN_RAISE(iol__corsane_write_wtp(id)); break;
    case DML_ENT_TYPE_NET: GEN_RAISE(iol__corsane_write_netlist(id)); break;
    case DML_ENT_TYPE_ETR: GEN_RAISE(iol__corsane_write_attrlist(id)); break;
    case DML_ENT_TYPE_REL: GEN_RAISE(iol__corsane_write_relation(id)); break;
    case DML_ENT_TYPE_EDA: GEN_RAISE(iol__corsane_write_eda(id)); break;
    case DML_ENT_TYPE_NOT: GEN_RAISE(iol__corsane_write_notes(id)); break;
    case DML_ENT_TYPE_BOM: GEN_RAISE(iol__corsane_write_bom(id)); break;
    case DML_ENT_TYPE_REP: GEN_RAISE(iol__corsane_write_report(id)); break;
    case DML_ENT_TYPE_BTP: GEN_RAISE(iol__corsane_write_btp(id)); break;
    case DML_ENT_TYPE_FTP: GEN_RAISE(iol__corsane_ftp_write(id)); break;
    case DML_ENT_TYPE_RSET: GEN_RAISE(iol__corsane_save_rsets(id)); break;
    case DML_ENT_TYPE_HDINET: GEN_RAISE(iol__corsane_save_hdinet(id)); break;
    case DML_ENT_TYPE_UFILTER: GEN_RAISE(iol__corsane_save_ufilters(id)); break;
    case DML_ENT_TYPE_STK:
    case DML_ENT_TYPE_FCL:
    case DML_ENT_TYPE_NCD:
    case DML_ENT_TYPE_CAM:
    case DML_ENT_TYPE_NCR:
    case DML_ENT_TYPE_FLMS:
    case DML_ENT_TYPE_1FLM:
    case DML_ENT_TYPE_AOI: break;
    case DML_ENT_TYPE_ETS: GEN_TRACE(); return IOL_CORSANE_STATUS_ARG;
    default: GEN_ASSERT(type & 0, IOL_CORSANE_STATUS_ARG);
    }
    return E_OK;
}

bool net_attr_skip(int id, int type)
{
    const char *env = std::getenv("NSOMS_IQO_RERS");
    if (type != DML_ENT_TYPE_LYR || !env || std::strcmp(env, "nsoms_iqo_rers") != 0)
        return false;
    bool is = false;
    return dml__edanets_is_net_attr_lyr(id, &is) == E_OK && is;
}

bool exists_no_follow(const char *path)
{
    struct stat st;
    return ::lstat(path, &st) == 0;
}

} // namespace

/* iol__corsane_set_prev_format
 *     Sets the switch by which the writers write the previous file formats. */
int iol__corsane_set_prev_format(bool flag)
{
    GEN_RAISE(iol__corsane_set_old_version_save(flag));
    return E_OK;
}

/* iol__corsane_save_job
 *     Registers the message routine and its data, clears the previous-format
 *     switch and saves what changed under id. Returns the save's status. */
int iol__corsane_save_job(int id, iol_corsane_msg_rtn msg_rtn, int msg_data)
{
    GEN_RAISE(iol__corsane_set_msg_rtn(msg_rtn, msg_data));
    GEN_RAISE(iol__corsane_set_prev_format(false));
    GEN_RAISE(iol__corsane_save(id));
    return E_OK;
}

/* iol__corsane_save_job_prev
 *     As iol__corsane_save_job in the previous formats; the switch stays set. */
int iol__corsane_save_job_prev(int id, iol_corsane_msg_rtn msg_rtn, int msg_data)
{
    GEN_RAISE(iol__corsane_set_msg_rtn(msg_rtn, msg_data));
    GEN_RAISE(iol__corsane_set_prev_format(true));
    GEN_RAISE(iol__corsane_save(id));
    return E_OK;
}

/* iol__corsane_save
 *     Saves the changed entities of the tree of id under the job's write
 *     lock, then rewrites misc/last_save, the job name file and misc/info,
 *     all as one unit: a save that fails (or is stopped) leaves the job on
 *     disk as it was, and the change records as they were.
 * Returns 0, or the first failing status (the lock is released first). */
int iol__corsane_save(int id)
{
    int bad_id = NULL_DID;
    GEN_RAISE(dml__data_val(id, true, 1, false, &bad_id));
    int n = 0;
    GEN_RAISE(dml__data_num_changed(id, &n));
    int jobid = NULL_DID;
    char job_name[LEN_NAME + 1] = "";
    dml_data_arg j = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(id, &j, 1));
    dml_data_arg nm = DML_ARG("name", job_name);
    GEN_RAISE(dml__data_get(jobid, &nm, 1));
    char job_dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_path(jobid, job_dir));
    GEN_RAISE(iol__corsane_lock("w", job_name));

    dml_change_keep_struc *keep = NULL;
    int num_keep = 0;
    int status = dml__data_change_keep(id, &keep, &num_keep);
    bool unit = false;
    if (status == E_OK && gen__fs_path_type(job_dir) == 2) {
        status = iol__corsane_commit_begin(job_dir);
        unit = status == E_OK;
    }
    {
        frame_guard frame;
        int stop = 0;
        if (status == E_OK)
            status = progress_open_frame(SAVE_FRAME, n + 1, __FILE__, __LINE__, &stop);
        frame.open = status == E_OK;
        if (status == E_OK)
            status = iol__corsane_save_ent(id);
        frame.close();
    }
    if (status == E_OK)
        status = iol__corsane_write_last_save(jobid);
    if (status == E_OK)
        status = iol__corsane_write_job_name(job_name);
    if (status == E_OK)
        status = iol__corsane_save_info(jobid);
    if (unit)
        status = iol__corsane_commit_end(status);
    if (status != E_OK)
        dml__data_change_give_back(keep, num_keep);
    else
        dml__data_change_keep_free(keep, num_keep);
    int ustatus = iol__corsane_unlock("w", job_name);
    GEN_RAISE(status);
    GEN_RAISE(ustatus);

    bool reset = false;
    if (iol_cfg_value("iol_save_undo_reset", &reset, NULL) && reset)
        GEN_RAISE(dml__data_undo_free_tree(id));
    return E_OK;
}

/* iol__corsane_save_ent
 *     Saves one changed, non-temporary entity: deletions, rename, its file
 *     when it was read, its change record cleared, then its attributes. */
int iol__corsane_save_ent(int id)
{
    if (id == -1) {
        gen__log_echo_off();
        GEN_CHECK(id != -1);
        gen__log_echo_on();
        return E_OK;
    }
    int type = DML_ENT_TYPE_NONE, etrid = NULL_DID;
    int32_t is_read = 0;
    uint8_t temporary = 0;
    change_copy change;
    dml_data_arg a[5] = {DML_ARG("type", &type), DML_ARG("temporary", &temporary), DML_ARG("is_read", &is_read),
                         DML_ARG("change", &change.c), DML_ARG("etrid", &etrid)};
    GEN_RAISE(dml__data_get(id, a, 5));
    if (temporary || !change.c.changed)
        return E_OK;
    if (net_attr_skip(id, type)) {
        GEN_RAISE(dml__data_change_reset(id, 1));
        return E_OK;
    }
    GEN_RAISE(iol__corsane_ent_msg(true, id));
    GEN_RAISE(iol__corsane_save_deleted(id, &change.c));
    change.drop_del();
    GEN_RAISE(iol__corsane_save_renamed(id, &change.c));
    if (is_read) {
        int stop = 0;
        progress_step_open(SAVE_FRAME, 1, 1, __FILE__, __LINE__, &stop);
        int status = write_by_type(id, type);
        progress_step_close(SAVE_FRAME, 0, __FILE__, __LINE__, &stop);
        if (status != E_OK) {
            gen__log_report("ERROR", "Object id = %d, type = %d", id, type);
            GEN_RAISE(status);
        }
    }
    GEN_RAISE(dml__data_change_reset(id, 0));
    if (etrid != NULL_DID)
        GEN_RAISE(iol__corsane_save_ent(etrid));
    return E_OK;
}

/* iol__corsane_ent_msg
 *     Reads an entity's type and name and, with flag, tells the user that it
 *     is being saved. */
int iol__corsane_ent_msg(bool flag, int id)
{
    int type = DML_ENT_TYPE_NONE;
    char name[LEN_NAME + 1] = "";
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("name", name)};
    GEN_RAISE(dml__data_get(id, a, 2));
    GEN_ASSERT(type >= 0 && type < DML_ENT_TYPE_NUM, IOL_CORSANE_STATUS_ARG);
    if (flag)
        iol__corsane_msg(0, "%s %s - %s", "saving", dml_ent_type_names[type], name);
    return E_OK;
}

/* iol__corsane_save_deleted
 *     Removes the files of every deleted child in the change record; the
 *     first failure ends the loop. */
int iol__corsane_save_deleted(int id, const dml_change_struc *change)
{
    GEN_ASSERT(L_PTR (change), IOL_CORSANE_STATUS_ARG);
    for (int i = 0; i < change->num_del; i++)
        GEN_RAISE(iol__corsane_delete_file(id, change->del[i].type, change->del[i].db_name));
    return E_OK;
}

/* iol__corsane_delete_file
 *     Removes the file or folder of a child of parent given by type and name
 *     on disk; a missing one is no error. Only a legal, non-empty name is
 *     taken, the path must lie inside the job, and a symbolic link is removed
 *     as a link. Returns 0, or 60001 (also when it cannot be removed). */
int iol__corsane_delete_file(int parent, int type, const char *db_name)
{
    GEN_ASSERT(!STREMPTY(db_name), IOL_CORSANE_STATUS_ARG);
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_db_name_path(parent, type, db_name, path));
    int jobid = NULL_DID;
    dml_data_arg j = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(parent, &j, 1));
    char job_dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(jobid, job_dir));
    size_t jl = std::strlen(job_dir);
    GEN_ASSERT(std::strncmp(path, job_dir, jl) == 0 && path[jl] == '/' && path[jl + 1] != '\0',
               IOL_CORSANE_STATUS_ARG);
    if (!exists_no_follow(path))
        return E_OK;
    iol__corsane_msg(0, "delete file - %s", path);
    if (iol__corsane_commit_remove_tree(path) != E_OK) {
        gen__log_report("ERROR", "unable to delete - %s", path);
        return IOL_CORSANE_STATUS_ARG;
    }
    return E_OK;
}

/* iol__corsane_save_renamed
 *     Moves the files of a renamed entity to its new name; when a sibling of
 *     the same type still holds that name on disk, its files move first to
 *     the name followed by "$". */
int iol__corsane_save_renamed(int id, const dml_change_struc *change)
{
    GEN_ASSERT(L_PTR (change), IOL_CORSANE_STATUS_ARG);
    if (!(change->flags & DML_CHANGE_RENAMED))
        return E_OK;
    int type = DML_ENT_TYPE_NONE, parent = NULL_DID;
    char name[LEN_NAME + 1] = "", db_name[LEN_NAME + 1] = "";
    dml_data_arg a[4] = {DML_ARG("type", &type), DML_ARG("parent", &parent), DML_ARG("name", name),
                         DML_ARG("db_name", db_name)};
    GEN_RAISE(dml__data_get(id, a, 4));
    if (strcasecmp(name, db_name) == 0)
        return E_OK;
    int32_t exists = 0;
    int other = NULL_DID;
    GEN_RAISE(dml__data_db_name_exists(type, name, parent, &exists, &other));
    if (exists && other != NULL_DID && other != id) {
        char other_name[LEN_NAME + 1];
        GEN_CHECK(STRLEN(name) <= (sizeof(other_name)-1));
        std::string tmp = std::string(name) + "$";
        gen__str_cpy(other_name, tmp.c_str(), LEN_NAME);
        GEN_RAISE(iol__corsane_rename_file(parent, type, name, other_name));
        dml_data_arg d = DML_ARG("db_name", other_name);
        GEN_RAISE(dml__data_set(other, &d, 1));
    }
    GEN_RAISE(iol__corsane_rename_file(parent, type, db_name, name));
    dml_data_arg d = DML_ARG("db_name", name);
    GEN_RAISE(dml__data_set(id, &d, 1));
    return E_OK;
}

/* iol__corsane_rename_file
 *     Moves the files of a child from one name on disk to another. Nothing
 *     happens when the old files do not exist or the child was never on
 *     disk. Returns 0, 60001, 60027 when the new name exists, 60003 when the
 *     system rename fails. */
int iol__corsane_rename_file(int parent, int type, const char *name, const char *new_name)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (new_name), IOL_CORSANE_STATUS_ARG);
    if (strcasecmp(name, new_name) == 0)
        return E_OK;
    char old_path[LEN_PATH + 1], new_path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_db_name_path(parent, type, name, old_path));
    if (!exists_no_follow(old_path))
        return E_OK;
    iol__corsane_msg(0, "rename file - %s", old_path);
    GEN_RAISE(iol__corsane_db_name_path(parent, type, new_name, new_path));
    if (exists_no_follow(new_path)) {
        gen__log_report("ERROR", "entity already exists - %s", new_path);
        return IOL_CORSANE_STATUS_EXISTS;
    }
    int child = NULL_DID;
    uint8_t is_none = 1;
    GEN_RAISE(dml__data_find_db_name(parent, type, name, &child, &is_none));
    if (!is_none && child != NULL_DID) {
        uint8_t on_disk = 0;
        GEN_RAISE(dml__data_get_on_disk(child, &on_disk));
        if (!on_disk)
            return E_OK;
    }
    if (iol__corsane_commit_move(old_path, new_path) != E_OK) {
        gen__log_report("ERROR", "unable to rename entities (%s, %s)", old_path, new_path);
        return IOL_CORSANE_STATUS_RENAME;
    }
    return E_OK;
}

/* iol__corsane_ent_changes
 *     Whether anything under id is to be saved (changed) or only out of date
 *     on disk (obsolete); temporary, unread and unchanged subtrees are
 *     skipped. Both outputs are only ever set. */
int iol__corsane_ent_changes(int id, bool *changed, bool *obsolete)
{
    GEN_ASSERT((id != NULL_DID) && L_PTR (changed) && L_PTR (obsolete), IOL_CORSANE_STATUS_ARG);
    int32_t is_read = 0;
    uint8_t temporary = 0;
    change_copy change;
    dml_data_arg a[3] = {DML_ARG("temporary", &temporary), DML_ARG("is_read", &is_read),
                         DML_ARG("change", &change.c)};
    GEN_RAISE(dml__data_get(id, a, 3));
    change.drop_del();
    if (temporary || !is_read || !change.c.changed)
        return E_OK;
    if (change.c.flags & DML_CHANGE_ATTR)
        *obsolete = true;
    if (change.c.flags & ~DML_CHANGE_ATTR)
        *changed = true;
    if (*changed && *obsolete)
        return E_OK;
    dml_id_list_struc children = {};
    dml_data_arg c = DML_ARG("children", &children);
    GEN_RAISE(dml__data_get(id, &c, 1));
    int status = E_OK;
    for (int i = 0; i < children.num_ids && status == E_OK && !(*changed && *obsolete); i++)
        if (children.ids[i] != NULL_DID && dml__data_check_id(children.ids[i]) == E_OK)
            status = iol__corsane_ent_changes(children.ids[i], changed, obsolete);
    if (children.ids)
        GEN_FREE(children.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_job_changes
 *     iol__corsane_ent_changes on a job, falling back to the job's own
 *     record when the walk fails. Always 0 for valid arguments. */
int iol__corsane_job_changes(int job_id, bool *changed, bool *obsolete)
{
    GEN_ASSERT((job_id != NULL_DID) && L_PTR (changed) && L_PTR (obsolete), IOL_CORSANE_STATUS_ARG);
    *changed = false;
    *obsolete = false;
    int status = dml__data_change_update(job_id);
    if (status == E_OK)
        status = iol__corsane_ent_changes(job_id, changed, obsolete);
    if (status != E_OK) {
        gen__log_echo_off();
        GEN_CHECK(status == E_OK);
        gen__log_echo_on();
        int32_t is_read = 0;
        change_copy change;
        dml_data_arg a[2] = {DML_ARG("is_read", &is_read), DML_ARG("change", &change.c)};
        *changed = dml__data_get(job_id, a, 2) == E_OK && is_read && change.c.changed;
    }
    return E_OK;
}
