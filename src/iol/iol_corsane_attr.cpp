/* iol_corsane_attr.cpp
 *     Attribute files: a job's definition table built from the installation's
 *     all/sysattr and the job's misc/userattr and written back into the
 *     latter, and the "attrlist" file of attribute values of each entity. */
#include "iol.h"

#include "dml.h"

#include <cstring>
#include <strings.h>

#define ATTRLIST_LINE 2999
#define ATTRLIST_NAME 299
#define ATTRLIST_VALUE 1199

/* iol__corsane_read_sysattr
 *     Creates the job's definition table called name (the job's "job_atrid")
 *     from all/sysattr, unless a forcing library job is open and this job is
 *     no library job, and from the job's misc/userattr. Fills *atrid_p;
 *     returns 0 or the failing step's status, the table deleted. */
int iol__corsane_read_sysattr(int jobid, const char *name, int *atrid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (atrid_p), IOL_CORSANE_STATUS_ARG);
    int atrid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_ATR, name, jobid, 0, &atrid));
    dml_data_arg j = DML_ARG("job_atrid", atrid);
    int status = dml__data_set(jobid, &j, 1);

    int libid = NULL_DID, force = 0;
    int32_t is_lib = 0;
    if (status == E_OK)
        status = dml__data_get_libid(&libid);
    if (status == E_OK && libid != NULL_DID) {
        dml_data_arg l = DML_ARG("is_lib", &is_lib);
        status = dml__data_get(jobid, &l, 1);
        if (status == E_OK)
            status = dml__atr_lib_force(&force);
    }
    char path[LEN_PATH + 1];
    if (status == E_OK && !(!is_lib && force)) {
        status = iol_path_fmt(path, "%s/%s/%s", gen__kavro_get_epath(), "all", "sysattr");
        if (status == E_OK && gen__fs_path_type(path) == 1)
            status = iol__serv_read_atr(atrid, path, 0);
    }
    if (status == E_OK)
        status = iol__corsane_atr_path(atrid, path);
    if (status == E_OK && gen__fs_path_type(path) == 1)
        status = iol__serv_read_atr(atrid, path, force ? 0 : 1);
    if (status == E_OK) {
        int32_t is_read = 1;
        dml_data_arg r = DML_ARG("is_read", is_read);
        status = dml__data_set(atrid, &r, 1);
    }
    if (status == E_OK && force) {
        int match = 0;
        status = dml__atr_get_match_lib(atrid, &match);
        if (status == E_OK && match) {
            int track = 0;
            dml__data_get_track(&track);
            dml__data_set_track(1);
            status = dml__data_mark_changed(atrid);
            dml__data_set_track(0);
        }
    }
    if (status == E_OK)
        status = dml__atr_set_base(atrid);
    if (status != E_OK) {
        gen__log_report("NONE", "Status raised : module - %s, line - %d", __FILE__, __LINE__);
        int _s = dml__data_delete_no_record(atrid);
        GEN_CHECK(_s == E_OK);
        return status;
    }
    *atrid_p = atrid;
    return E_OK;
}

/* iol__corsane_write_sysattr
 *     Writes a definition table into its job's misc/userattr; the library
 *     job's table is never written. */
int iol__corsane_write_sysattr(int atrid)
{
    int libid = NULL_DID, jobid = NULL_DID;
    int status = dml__data_get_libid(&libid);
    GEN_CHECK(status == E_OK);
    dml_data_arg j = DML_ARG("jobid", &jobid);
    status = dml__data_get(atrid, &j, 1);
    if (!GEN_CHECK(status == E_OK))
        jobid = NULL_DID;
    if (libid != NULL_DID && jobid == libid)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_atr_path(atrid, path));
    GEN_RAISE(iol__serv_write_atr(atrid, path));
    return E_OK;
}

static void strip_blanks(char *s)
{
    size_t len = std::strlen(s);
    while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\t'))
        s[--len] = '\0';
    size_t b = std::strspn(s, " \t");
    if (b)
        std::memmove(s, s + b, len - b + 1);
}

/* One line of an attribute list: false when it carries no value; otherwise p
 * points at its first "=", which is cut out. */
static bool attrlist_line(char *buf, char **p)
{
    size_t len = std::strlen(buf);
    if (len > 0 && buf[len - 1] == '\n')
        buf[--len] = '\0';
    strip_blanks(buf);
    if (!buf[0] || buf[0] == '#')
        return false;
    *p = std::strchr(buf, '=');
    if (!*p)
        return false;
    **p = '\0';
    return true;
}

/* Whether a value of this definition is taken despite merge marks. */
static bool attrlist_take(int atrid, int atr_num, const dml_atr_elem *elem, const char *str)
{
    if (elem->changed & 1)
        return false;
    if (elem->changed == 0 || elem->type != DML_ATR_TYPE_OPT)
        return true;
    for (int i = 0; i < elem->u.o.num_opts; i++)
        if (strcasecmp(elem->u.o.opts[i], str) == 0)
            return true;
    (void)atrid, (void)atr_num;
    return false;
}

static int attrlist_read_lines(FILE *fp, int etrid, int atrid, int mask, const char *path)
{
    char buf[ATTRLIST_LINE];
    char name[ATTRLIST_NAME + 1], str[ATTRLIST_VALUE + 1];
    while (std::fgets(buf, sizeof(buf), fp)) {
        char *p = NULL;
        if (!attrlist_line(buf, &p))
            continue;
        GEN_CHECK(STRLEN(buf) <= (sizeof(name)-1));
        gen__str_cpy(name, buf, sizeof(name) - 1);
        GEN_CHECK(STRLEN(p+1) <= (sizeof(str)-1));
        gen__str_cpy(str, p + 1, sizeof(str) - 1);
        strip_blanks(name);
        strip_blanks(str);
        int atr_num = -1;
        if (dml__atr_name2num(atrid, name, mask, &atr_num) != E_OK)
            continue;
        dml_atr_elem *elem = NULL;
        int status = dml__atr_get_elem(atrid, atr_num, &elem);
        if (!GEN_CHECK(status == E_OK))
            return status;
        if (!attrlist_take(atrid, atr_num, elem, str))
            continue;
        status = dml__etr_set_str(etrid, atr_num, str);
        if (status == DML_ATR_STATUS_VALUE) {
            gen__log_report("WARNING",
                            gen__nls_nlst(GEN_NLS_KEY(
                                "Illegal value \"%s\" of \"%s\" attribute in %s.\nDefault value is assigned.")),
                            str, name, path);
            continue;
        }
        GEN_RAISE(status);
    }
    return E_OK;
}

/* iol__corsane_read_attrlist
 *     Reads the attribute values of an entity (or of an entity-attributes
 *     entity) from its attrlist file, once; a missing file gives no values.
 * Returns 0, 60005 when the file cannot be opened, or a failing step's status. */
int iol__corsane_read_attrlist(int id)
{
    int type = DML_ENT_TYPE_NONE, etrid = NULL_DID;
    dml_data_arg t = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(id, &t, 1));
    if (type == DML_ENT_TYPE_ETR) {
        etrid = id;
    } else {
        dml_data_arg e = DML_ARG("etrid", &etrid);
        GEN_RAISE(dml__data_get(id, &e, 1));
    }
    if (etrid == NULL_DID)
        return E_OK;
    int32_t is_read = 0;
    int atrid = NULL_DID, owner = NULL_DID, otype = DML_ENT_TYPE_NONE;
    dml_data_arg a[3] = {DML_ARG("is_read", &is_read), DML_ARG("job_atrid", &atrid), DML_ARG("parent", &owner)};
    GEN_RAISE(dml__data_get(etrid, a, 3));
    if (is_read)
        return E_OK;
    dml_data_arg ot = DML_ARG("type", &otype);
    GEN_RAISE(dml__data_get(owner, &ot, 1));
    int mask = 1 << otype;

    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(etrid, path));
    dml_data_arg r = DML_ARG("is_read", 1);
    if (gen__fs_path_type(path) == 0) {
        GEN_RAISE(dml__data_set(etrid, &r, 1));
        return E_OK;
    }
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to open attributes file - %s")), path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    int status = attrlist_read_lines(fp, etrid, atrid, mask, path);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_RAISE(status);
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    GEN_RAISE(dml__data_set(etrid, &r, 1));
    return E_OK;
}

static int attrlist_write_lines(FILE *fp, int etrid, int atrid)
{
    int pos = 0;
    for (;;) {
        int atr_num = -1;
        GEN_RAISE(dml__etr_next(etrid, &pos, &atr_num));
        if (atr_num == -1)
            return E_OK;
        dml_atr_elem *elem = NULL;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        char name[ATTRLIST_NAME + 1];
        GEN_CHECK(STRLEN(elem->name) <= (sizeof(name)-1));
        gen__str_cpy(name, elem->name, ATTRLIST_NAME);
        char str[ATTRLIST_LINE + 1];
        GEN_RAISE(dml__etr_get_str(etrid, atr_num, str));
        if (std::fprintf(fp, "%s = %s\n", name, str) < 0) {
            GEN_SYS_ERROR("fprintf");
            return IOL_CORSANE_STATUS_WRITE;
        }
    }
}

/* iol__corsane_write_attrlist
 *     Writes the attribute values of an entity-attributes entity into its
 *     attrlist file with its checksum companion; -1 is nothing to write.
 * Returns 0, 60005 when the file cannot be opened, or a failing step's status. */
int iol__corsane_write_attrlist(int etrid)
{
    if (etrid == NULL_DID)
        return E_OK;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(etrid, &a, 1));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(etrid, path));
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to open attributes file - %s")), path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    int status = attrlist_write_lines(fp, etrid, atrid);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_RAISE(status);
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}
