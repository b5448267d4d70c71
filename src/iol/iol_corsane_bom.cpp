/* iol_corsane_bom.cpp
 *     The BOM entities of a step and the report entities of a job or step:
 *     found or created in the entity store and handed with their file path to
 *     the full system's BOM and report readers and writers. */
#include "iol.h"

#include "dml.h"

#include <sys/stat.h>

typedef int (*path_rtn)(int id, char *path);

/* Finds or creates the entity of a type and name under a parent. */
static int find_or_create(int type, const char *name, int parent, int *id_p)
{
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, &id));
    if (!exists || id == NULL_DID)
        GEN_RAISE(dml__data_create(type, name, parent, 0, &id));
    *id_p = id;
    return E_OK;
}

/* Reads a BOM or report entity. *found_p is false when its file is missing;
 * *reader_status_p is the reader's own status. */
static int read_ent(int type, int parent, const char *name, path_rtn path_of, int *id_p, bool *found_p,
                    int *reader_status_p)
{
    *found_p = false;
    *reader_status_p = E_OK;
    int id = NULL_DID;
    GEN_RAISE(find_or_create(type, name, parent, &id));
    *id_p = id;
    char path[LEN_PATH + 1];
    int status = iol__corsane_ent_msg(false, id);
    if (status == E_OK)
        status = path_of(id, path);
    if (status != E_OK) {
        dml__data_delete_no_record(id);
        GEN_RAISE(status);
    }
    struct stat st;
    if (stat(path, &st) != 0)
        return E_OK;
    *found_p = true;
    *reader_status_p = type == DML_ENT_TYPE_BOM ? iol__bom_read(id, path, name) : iol__rep_read(id, path);
    if (*reader_status_p != E_OK) {
        dml__data_delete_no_record(id);
        return E_OK;
    }
    dml_data_arg a = DML_ARG("is_read", 1);
    status = dml__data_set(id, &a, 1);
    if (status != E_OK) {
        dml__data_delete_no_record(id);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* iol__corsane_read_bom
 *     Reads the BOM of a step by name; a missing file leaves an empty BOM
 *     entity and *bomid_p (may be NULL) at -1. Returns 0, 60001, or the
 *     failing step's status (the entity deleted). */
int iol__corsane_read_bom(int stpid, const char *name, int *bomid_p)
{
    if (L_PTR(bomid_p))
        *bomid_p = NULL_DID;
    GEN_ASSERT(L_PTR(name), IOL_CORSANE_STATUS_ARG);
    int id = NULL_DID, reader_status = E_OK;
    bool found = false;
    GEN_RAISE(read_ent(DML_ENT_TYPE_BOM, stpid, name, iol__corsane_bom_path, &id, &found, &reader_status));
    GEN_RAISE(reader_status);
    if (found && L_PTR(bomid_p))
        *bomid_p = id;
    return E_OK;
}

/* iol__corsane_read_report
 *     Reads a report of a job or step by name; a missing file leaves an empty
 *     report entity, and a report its reader refuses is dropped, each with
 *     *repid_p (may be NULL) at -1. Returns 0, 60001, or the failing step's
 *     status. */
int iol__corsane_read_report(int parent, const char *name, int *repid_p)
{
    if (L_PTR(repid_p))
        *repid_p = NULL_DID;
    GEN_ASSERT(L_PTR(name), IOL_CORSANE_STATUS_ARG);
    int id = NULL_DID, reader_status = E_OK;
    bool found = false;
    GEN_RAISE(read_ent(DML_ENT_TYPE_REP, parent, name, iol__corsane_report_path, &id, &found, &reader_status));
    if (found && reader_status == E_OK && L_PTR(repid_p))
        *repid_p = id;
    return E_OK;
}

/* iol__corsane_write_bom
 *     Writes a BOM through the full system's writer; -1 is no work. */
int iol__corsane_write_bom(int bomid)
{
    if (bomid == NULL_DID)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_bom_path(bomid, path));
    GEN_RAISE(iol__bom_write(bomid, path));
    return E_OK;
}

/* iol__corsane_write_report
 *     Writes a report through the full system's writer; -1 is no work. */
int iol__corsane_write_report(int repid)
{
    if (repid == NULL_DID)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_report_path(repid, path));
    GEN_RAISE(iol__rep_write(repid, path));
    return E_OK;
}
