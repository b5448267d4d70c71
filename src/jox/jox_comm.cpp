/* jox_comm.cpp
 *     The viewer's job-level command table and its handlers, and the issuing of
 *     commands by name: windows set a command's fields from typed arguments and
 *     then run it, job-level commands under no group and editor commands under
 *     the editor's group, so that every action is checked and journalled. */
#include "jox.h"

#include "dml.h"
#include "edt.h"
#include "gdm.h"
#include "gui.h"
#include "wox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Counts the elements of a real array as an int. Given a pointer it would yield a wrong count, so
// every use here is on a static array or table, and all field counts, option counts and table
// lengths below come from it.
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* Job-level argument array (fields set by the issuers, read by the handlers). */
static gen_line_arg_struc job_args[JOX_COMM_MAX_ARGS];
// Number of job_args entries in use. Every issuer and every handler sets it back to zero before
// appending, so the array holds only the fields of the one command being set or read. Callers keep
// the count within JOX_COMM_MAX_ARGS, which the append helpers take as given; the longest list
// here, matrix_add_layer's, has seven entries.
static int job_argc = 0;
// Units value passed with every job-level set, read and run. It stays 0 until
// jox__comm_set_job_units changes it, so handlers read fields in the same units the issuers set
// them in.
static int job_units = 0;

/* Editor argument array, filled from typed arguments. */
static gen_line_arg_struc edt_args[JOX_COMM_MAX_ARGS];
// Count of edt_args entries. jox__comm_set_args_do resets it on each call, so the array never
// mixes the arguments of two commands.
static int edt_argc = 0;

/* ---- table A ---- */

#define ENT_NAME_FIELD(n)                                                                          \
    {                                                                                              \
        .type = GEN_LINE_TEXT, .name = (n), .def = "", .legal_chars = GEN_LINE_ENT_CHARS,          \
        .max_text_len = LEN_NAME                                                                   \
    }

// Index 0 is "no" and 1 is "yes", so a handler reading one of these options treats 1 as yes. Table
// B's yes_no list has the opposite order.
static const char *const no_yes[] = {"no", "yes"};

// One entity-name field, limited to the entity characters and to LEN_NAME characters. It is shared
// by close_job and both job attribute-page commands.
static gen_line_field_struc f_job[] = {ENT_NAME_FIELD("job")};
static gen_line_field_struc f_job_step[] = {ENT_NAME_FIELD("job"), ENT_NAME_FIELD("step")};
// save_log defaults to "no", option index 0, so close_toolkit without this field leaves the log
// unsaved.
static gen_line_field_struc f_close_toolkit[] = {
    {.type = GEN_LINE_OPTION, .name = "save_log", .def = "no", .opts = no_yes, .num_opts = 2}};
// The type option's list is dml_ent_type_names, so the index a handler reads is a DML_ENT_TYPE
// value, which h_open_entity switches on directly.
static gen_line_field_struc f_open_entity[] = {
    ENT_NAME_FIELD("job"),
    {.type = GEN_LINE_OPTION, .name = "type", .def = "step", .opts = dml_ent_type_names, .num_opts = DML_ENT_TYPE_NUM},
    ENT_NAME_FIELD("name"),
    {.type = GEN_LINE_OPTION, .name = "iconic", .def = "no", .opts = no_yes, .num_opts = 2}};
// The path field has no legal_chars and allows up to 1000 characters, unlike the entity-name
// fields.
static gen_line_field_struc f_import_job[] = {{.type = GEN_LINE_TEXT, .name = "path", .def = "", .max_text_len = 1000}};
static gen_line_field_struc f_job_matrix[] = {ENT_NAME_FIELD("job"), ENT_NAME_FIELD("matrix")};
// is_step uses no_yes with default "yes", so the handler reads 1 unless the issuer sends 0.
static gen_line_field_struc f_editor_group[] = {
    ENT_NAME_FIELD("job"),
    {.type = GEN_LINE_OPTION, .name = "is_step", .def = "yes", .opts = no_yes, .num_opts = 2},
    ENT_NAME_FIELD("name")};

// Declared ahead because table_a below takes their addresses before the bodies appear.
static int h_close_job(int cnum, int group);
static int h_open_job_attr_page(int cnum, int group);
static int h_close_job_attr_page(int cnum, int group);
static int h_open_step_attr_page(int cnum, int group);
static int h_close_step_attr_page(int cnum, int group);
static int h_close_toolkit(int cnum, int group);
static int h_open_entity(int cnum, int group);
static int h_import_job(int cnum, int group);
static int h_update_clipboard(int cnum, int group);
static int h_matrix_refresh(int cnum, int group);
static int h_matrix_page_close(int cnum, int group);
static int h_editor_group(int cnum, int group);
static int h_origin_on(int cnum, int group);
static int h_origin_off(int cnum, int group);

// One row of a command table: LENGTH gives the field count and view_ok is 1 on every row. ROW0
// leaves the fields pointer null and the count zero through the designated initializer, for
// commands that take no field.
#define ROW(n, h, f) {.name = (n), .rtn = (h), .fields = (f), .num_fields = LENGTH(f), .view_ok = 1}
#define ROW0(n, h) {.name = (n), .rtn = (h), .view_ok = 1}

// The job-level commands by name. The issuers below find them with gen__line_find by the same
// strings, so renaming a row breaks its issuer without any compile error.
static gen_line_comm_struc table_a[] = {
    ROW("close_job", h_close_job, f_job),
    ROW("open_job_attr_page", h_open_job_attr_page, f_job),
    ROW("close_job_attr_page", h_close_job_attr_page, f_job),
    ROW("open_step_attr_page", h_open_step_attr_page, f_job_step),
    ROW("close_step_attr_page", h_close_step_attr_page, f_job_step),
    ROW("close_toolkit", h_close_toolkit, f_close_toolkit),
    ROW("open_entity", h_open_entity, f_open_entity),
    ROW("import_job", h_import_job, f_import_job),
    ROW0("update_clipboard", h_update_clipboard),
    ROW("matrix_refresh", h_matrix_refresh, f_job_matrix),
    ROW("matrix_page_close", h_matrix_page_close, f_job_matrix),
    ROW("editor_group", h_editor_group, f_editor_group),
    ROW0("origin_on", h_origin_on),
    ROW0("origin_off", h_origin_off),
};

/* jox__comm_register_job
 *     Registers the 14 job-level commands under no group. */
int jox__comm_register_job(void)
{
    // Group GEN_LINE_GROUP_NULL keeps these names apart from the per-editor groups of table B. A
    // failed registration is passed back to the caller.
    GEN_RAISE(gen__line_register(table_a, LENGTH(table_a), GEN_LINE_GROUP_NULL));
    return E_OK;
}

/* jox__comm_set_job_units
 *     Sets the units value with which job-level commands are set, run and read. */
int jox__comm_set_job_units(int units)
{
    // Only stored here. The next set, read or run of a job-level command uses it, so a caller
    // changes it before issuing, not between setting and running one command.
    job_units = units;
    return E_OK;
}

/* ---- reading fields in the handlers ---- */

/* The texts a handler fetched; each is freed on every way out. */
struct fetched_texts {
    // Up to 20 slots, and callers take at most 20 per instance. The largest user here,
    // h_filter_comp_set, takes 11.
    char *t[20] = {};
    // Slots handed out so far; the destructor visits only these.
    int n = 0;
    // Returns the address of the next slot, which a field read fills with an allocated text. Slots
    // start null, so a field that is never read leaves nothing to free.
    char **add()
    {
        return &t[n++];
    }
    // Runs when the handler leaves by any path, including the early returns of GEN_RAISE, so each
    // fetched copy is freed once. Null slots are skipped.
    ~fetched_texts()
    {
        for (int i = 0; i < n; i++)
            if (t[i])
                GEN_FREE(t[i]);
    }
};

// Appends an output entry: gen__line_get_args writes the named field's value to addr. addr must
// point to a variable of the type the field yields, such as a char * slot for a text or an int for
// an option.
static void job_arg_out(const char *name, void *addr)
{
    // The name pointer is kept as given; every caller here passes a string literal, which outlives
    // the read.
    job_args[job_argc].name = name;
    job_args[job_argc].val.p = addr;
    job_argc++;
}

/* jox__comm_get_job_args
 *     Reads the fields named in the job-level argument array into their
 *     variables (texts are copies owned by the handler). */
int jox__comm_get_job_args(int cnum)
{
    // Reads the job_argc entries built by job_arg_out for command cnum, in job_units; the texts
    // land in the slots the caller gave.
    GEN_RAISE(gen__line_get_args(cnum, job_args, job_argc, job_units));
    return E_OK;
}

// Reads the single "job" field. The caller must pass an empty fetched_texts, because the result is
// taken from slot 0; the copy stays owned by tx.
static int read_job(int cnum, fetched_texts &tx, char **job)
{
    // The issuer's values were already sent by jox__comm_set_job_args before this run, so the
    // handler can reuse the array for output addresses.
    job_argc = 0;
    job_arg_out("job", tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    *job = tx.t[0];
    return E_OK;
}

// Like read_job with a second named text: slot 0 holds the job and slot 1 the second field, so tx
// must again be empty on entry.
static int read_job_and(int cnum, const char *second, fetched_texts &tx, char **job, char **other)
{
    job_argc = 0;
    job_arg_out("job", tx.add());
    job_arg_out(second, tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    *job = tx.t[0];
    *other = tx.t[1];
    return E_OK;
}

/* ---- handlers of table A ---- */

static int h_close_job(int cnum, int)
{
    // Job-level handlers take the command number and ignore the group. tx lives for the whole
    // handler, so the job text outlives every use below.
    fetched_texts tx;
    char *job;
    GEN_RAISE(read_job(cnum, tx, &job));
    // The job is closed by name; a name the database layer does not know ends the command with
    // that layer's status.
    GEN_RAISE(jox__db_close_job(job));
    return E_OK;
}

static int h_open_job_attr_page(int cnum, int)
{
    fetched_texts tx;
    char *job;
    int jobid = NULL_DID;
    GEN_RAISE(read_job(cnum, tx, &job));
    // The open handler opens the job to get its id, whereas the close handlers only look the id
    // up, so closing a page never opens a job.
    GEN_RAISE(jox__db_open_job(job, &jobid));
    GEN_RAISE(gdm__etr_open(jobid));
    return E_OK;
}

static int h_close_job_attr_page(int cnum, int)
{
    fetched_texts tx;
    char *job;
    int jobid = NULL_DID;
    GEN_RAISE(read_job(cnum, tx, &job));
    // The job is looked up without being opened.
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    GEN_RAISE(gdm__etr_close(jobid));
    return E_OK;
}

static int h_open_step_attr_page(int cnum, int)
{
    fetched_texts tx;
    char *job, *step;
    int jobid = NULL_DID, stpid = NULL_DID;
    // Slot 0 holds the job and slot 1 the step name.
    GEN_RAISE(read_job_and(cnum, "step", tx, &job, &step));
    GEN_RAISE(jox__db_open_job(job, &jobid));
    // The step is searched as DML_ENT_TYPE_STP inside the job just opened.
    GEN_RAISE(jox__db_get_entity_id(jobid, step, DML_ENT_TYPE_STP, 1, &stpid));
    GEN_RAISE(gdm__etr_open(stpid));
    return E_OK;
}

static int h_close_step_attr_page(int cnum, int)
{
    fetched_texts tx;
    char *job, *step;
    int jobid = NULL_DID, stpid = NULL_DID;
    GEN_RAISE(read_job_and(cnum, "step", tx, &job, &step));
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    GEN_RAISE(jox__db_get_entity_id(jobid, step, DML_ENT_TYPE_STP, 1, &stpid));
    GEN_RAISE(gdm__etr_close(stpid));
    return E_OK;
}

static int h_close_toolkit(int cnum, int)
{
    // Receives the no_yes option index: 0 for "no", 1 for "yes".
    int save_log = 0;
    job_argc = 0;
    job_arg_out("save_log", &save_log);
    GEN_RAISE(jox__comm_get_job_args(cnum));
    // Only index 1 saves the log; any other value passes 0.
    jox__main_exit(save_log == 1 ? 1 : 0);
    return E_OK;
}

static int h_open_entity(int cnum, int)
{
    // All four fields are read in one call. The two texts take slots 0 (job) and 1 (name) in the
    // order tx.add is called here.
    fetched_texts tx;
    int type = 0, iconic = 0;
    job_argc = 0;
    job_arg_out("job", tx.add());
    job_arg_out("type", &type);
    job_arg_out("name", tx.add());
    job_arg_out("iconic", &iconic);
    GEN_RAISE(jox__comm_get_job_args(cnum));
    const char *job = tx.t[0];
    // The name is copied into a fixed LEN_NAME + 1 buffer, so a longer text is cut at LEN_NAME
    // characters before it reaches the lookups below.
    char name[LEN_NAME + 1];
    std::snprintf(name, sizeof(name), "%s", tx.t[1]);

    int jobid = NULL_DID, id = NULL_DID;
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    // A job entity is not looked up: id stays NULL_DID and only the job list is shown.
    if (type != DML_ENT_TYPE_JOB)
        GEN_RAISE(jox__db_get_entity_id(jobid, name, type, 1, &id));
    // Set only when an editor page opened; the clipboard refresh below then receives 0 instead of
    // 1.
    int editor_opened = 0;
    switch (type) {
    case DML_ENT_TYPE_JOB:
        GEN_RAISE(jox__clipb_show_job_list(DML_ENT_TYPE_JOB, name));
        break;
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
        GEN_RAISE(wox__page_open_editor(id, iconic == 1));
        editor_opened = 1;
        break;
    // A stackup returns JOX_MAIN_STATUS_STACKUP after the trace, skipping the clipboard refresh
    // that every other type gets.
    case DML_ENT_TYPE_STK:
        GEN_TRACE();
        return JOX_MAIN_STATUS_STACKUP;
    case DML_ENT_TYPE_LST:
        GEN_RAISE(jox__clipb_show_matrix(id, iconic == 1));
        break;
    case DML_ENT_TYPE_ATR:
        GEN_RAISE(wox__page_user_attributes(id));
        break;
    case DML_ENT_TYPE_PCL:
        GEN_RAISE(wox__page_panel_classes(id));
        break;
    // Any other type opens nothing but still reaches the refresh.
    default:
        break;
    }
    // The last argument is 1 unless an editor was opened. For example, opening a matrix passes 1
    // and opening a step passes 0.
    GEN_RAISE(jox__clipb_refresh_do(jobid, type, editor_opened ? 0 : 1));
    return E_OK;
}

static int h_import_job(int cnum, int)
{
    fetched_texts tx;
    job_argc = 0;
    job_arg_out("path", tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    // The path goes to the database layer as typed; the issuer sends "" for a null path.
    GEN_RAISE(jox__db_open_path(tx.t[0]));
    return E_OK;
}

static int h_update_clipboard(int, int)
{
    // Takes no field, so the argument array is not touched.
    GEN_RAISE(jox__clipb_refresh_all());
    return E_OK;
}

// Resolves the job and matrix fields of the running command to a matrix (DML_ENT_TYPE_LST) id. As
// with read_job_and, tx must be empty on entry.
static int find_matrix(int cnum, fetched_texts &tx, int *lstid)
{
    char *job, *matrix;
    int jobid = NULL_DID;
    GEN_RAISE(read_job_and(cnum, "matrix", tx, &job, &matrix));
    // The job is looked up, not opened, so a matrix command on a job that is not open fails here.
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    GEN_RAISE(jox__db_get_entity_id(jobid, matrix, DML_ENT_TYPE_LST, 1, lstid));
    return E_OK;
}

static int h_matrix_refresh(int cnum, int)
{
    fetched_texts tx;
    int lstid = NULL_DID;
    GEN_RAISE(find_matrix(cnum, tx, &lstid));
    GEN_RAISE(wox__lst_refresh(lstid));
    return E_OK;
}

static int h_matrix_page_close(int cnum, int)
{
    fetched_texts tx;
    int lstid = NULL_DID;
    GEN_RAISE(find_matrix(cnum, tx, &lstid));
    GEN_RAISE(wox__lst_close(lstid));
    return E_OK;
}

static int h_editor_group(int cnum, int)
{
    fetched_texts tx;
    // is_step comes from no_yes, where 1 means the name is a step.
    int is_step = 1;
    job_argc = 0;
    job_arg_out("job", tx.add());
    job_arg_out("is_step", &is_step);
    job_arg_out("name", tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    int edt_num = -1;
    // Finds the editor showing that job's entity, with slot 0 as the job and slot 1 as the name.
    GEN_RAISE(wox__page_find_entity(tx.t[0], is_step == 1, tx.t[1], &edt_num));
    char buf[32];
    // The answer is the editor number as decimal text, so 3 gives "3"; 32 bytes hold any int.
    std::snprintf(buf, sizeof(buf), "%d", edt_num);
    GEN_RAISE(gen__line_response_set(buf));
    return E_OK;
}

static int h_origin_on(int, int)
{
    // Passes 1 to turn the origin mode on; h_origin_off passes 0.
    GEN_RAISE(edt__gcoord_set_origin_mode(1));
    return E_OK;
}

static int h_origin_off(int, int)
{
    GEN_RAISE(edt__gcoord_set_origin_mode(0));
    return E_OK;
}

/* ---- issuing job-level commands ---- */

/* jox__comm_set_job_args
 *     Sets the fields of a job-level command from the job-level argument array. */
int jox__comm_set_job_args(const char *name)
{
    // A null name is refused with JOX_MAIN_STATUS_ARG before any lookup.
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    int cnum;
    // Only the null group is searched, so the name of an editor command is not found here.
    GEN_RAISE(gen__line_find(name, GEN_LINE_GROUP_NULL, &cnum));
    GEN_RAISE(jox__comm_set_job_args_cnum(cnum));
    return E_OK;
}

int jox__comm_set_job_args_cnum(int cnum)
{
    // Sends the job_argc entries of job_args in job_units. The entries must have been built with
    // job_arg_text or job_arg_int so that they carry values, not output addresses.
    GEN_RAISE(gen__line_set_args(cnum, job_args, job_argc, job_units));
    return E_OK;
}

/* jox__comm_exec_job
 *     Runs a job-level command with the values its fields hold. */
int jox__comm_exec_job(const char *name)
{
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    int cnum;
    // Same null-group lookup as jox__comm_set_job_args, so issue_job looks each name up twice.
    GEN_RAISE(gen__line_find(name, GEN_LINE_GROUP_NULL, &cnum));
    GEN_RAISE(jox__comm_exec_job_cnum(cnum));
    return E_OK;
}

int jox__comm_exec_job_cnum(int cnum)
{
    // Runs with the values last set; the two null arguments leave the optional results unused.
    GEN_RAISE(gen__line_exec_cnum(cnum, job_units, nullptr, nullptr));
    return E_OK;
}

/* jox__comm_entity_name
 *     Writes an entity's name (at most 64 characters) into name; the empty
 *     text for the id -1. */
int jox__comm_entity_name(int id, char *name)
{
    // name must hold LEN_NAME + 1 characters. It is emptied first, so the NULL_DID case and any
    // failure leave an empty text rather than stale contents.
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    name[0] = '\0';
    if (id == NULL_DID)
        return E_OK;
    dml_data_arg arg = DML_ARG("name", name);
    // A failing status of the data layer is returned as it is, not replaced by an argument status.
    int status = dml__data_get(id, &arg, 1);
    GEN_ASSERT(status == E_OK, status);
    return E_OK;
}

/* jox__comm_entity_job_name
 *     Writes the name of an entity's job into name. */
int jox__comm_entity_job_name(int id, char *name)
{
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    name[0] = '\0';
    if (id == NULL_DID)
        return E_OK;
    int jobid = NULL_DID;
    // The entity's "jobid" property gives the job, whose name jox__comm_entity_name then writes. A
    // jobid of NULL_DID yields the empty text.
    dml_data_arg arg = DML_ARG("jobid", &jobid);
    int status = dml__data_get(id, &arg, 1);
    GEN_ASSERT(status == E_OK, status);
    return jox__comm_entity_name(jobid, name);
}

static void job_arg_reset(void)
{
    // Starts a new list for the next issue; earlier entries are simply overwritten.
    job_argc = 0;
}

// Appends a text value. The pointer is stored, not the text, so the buffer must stay alive until
// issue_job has set the fields; the local buffers of the issuers below do.
static void job_arg_text(const char *name, const char *text)
{
    job_args[job_argc].name = name;
    job_args[job_argc].val.p = nullptr;
    job_args[job_argc].val.s = (char *)text;
    job_argc++;
}

// Appends an integer value, used for option indexes as well as numbers, such as 1 for "yes" in a
// no_yes field.
static void job_arg_int(const char *name, int v)
{
    job_args[job_argc].name = name;
    job_args[job_argc].val.p = nullptr;
    job_args[job_argc].val.i = v;
    job_argc++;
}

/* Sets and runs a job-level command from the job-level argument array. */
static int issue_job(const char *comm)
{
    // Setting and running are two lookups of the same name. The run uses the values just set, and
    // the handler reads them back from the command.
    GEN_RAISE(jox__comm_set_job_args(comm));
    GEN_RAISE(jox__comm_exec_job(comm));
    return E_OK;
}

int jox__comm_close_toolkit(int save_log)
{
    // save_log is sent as the no_yes index, so 1 asks the handler to save the log.
    job_arg_reset();
    job_arg_int("save_log", save_log);
    GEN_RAISE(issue_job("close_toolkit"));
    return E_OK;
}

int jox__comm_import_job(const char *path)
{
    job_arg_reset();
    // A null path is sent as the empty text.
    job_arg_text("path", path ? path : "");
    GEN_RAISE(issue_job("import_job"));
    return E_OK;
}

int jox__comm_open_entity(int jobid, int type, const char *name)
{
    char job[LEN_NAME + 1];
    // An id of NULL_DID gives an empty job name, which the handler's job lookup then has to
    // resolve.
    GEN_RAISE(jox__comm_entity_name(jobid, job));
    job_arg_reset();
    job_arg_text("job", job);
    job_arg_int("type", type);
    job_arg_text("name", name ? name : "");
    // Issued open_entity commands always ask for a non-iconic page.
    job_arg_int("iconic", 0);
    GEN_RAISE(issue_job("open_entity"));
    return E_OK;
}

int jox__comm_open_job_attr_page(int jobid)
{
    char job[LEN_NAME + 1];
    GEN_RAISE(jox__comm_entity_name(jobid, job));
    job_arg_reset();
    job_arg_text("job", job);
    GEN_RAISE(issue_job("open_job_attr_page"));
    return E_OK;
}

int jox__comm_open_step_attr_page(int stpid)
{
    char job[LEN_NAME + 1], step[LEN_NAME + 1];
    // Both names come from the step id: its job's name first, then its own.
    GEN_RAISE(jox__comm_entity_job_name(stpid, job));
    GEN_RAISE(jox__comm_entity_name(stpid, step));
    job_arg_reset();
    job_arg_text("job", job);
    job_arg_text("step", step);
    GEN_RAISE(issue_job("open_step_attr_page"));
    return E_OK;
}

/* jox__comm_close_attr_page
 *     The attributes popup's close routine: issues close_job_attr_page for a
 *     job, close_step_attr_page for any other entity. */
int jox__comm_close_attr_page(int id)
{
    // Both names are fetched before the array is reset, so a failed lookup leaves no half-built
    // list.
    char job[LEN_NAME + 1], name[LEN_NAME + 1];
    GEN_RAISE(jox__comm_entity_job_name(id, job));
    GEN_RAISE(jox__comm_entity_name(id, name));
    job_arg_reset();
    job_arg_text("job", job);
    // A job's page needs only the job field; any other entity also sends its own name as "step".
    if (IS_JOB(id)) {
        GEN_RAISE(issue_job("close_job_attr_page"));
        return E_OK;
    }
    job_arg_text("step", name);
    GEN_RAISE(issue_job("close_step_attr_page"));
    return E_OK;
}

int jox__comm_close_job(const char *job)
{
    job_arg_reset();
    // The job text is stored as given, with no null check, unlike jox__comm_import_job.
    job_arg_text("job", job);
    GEN_RAISE(issue_job("close_job"));
    return E_OK;
}

/* The job and matrix names of a matrix id head the matrix commands' fields. */
static int matrix_args(int lstid, char *job, char *matrix)
{
    // The two buffers belong to the caller and must hold LEN_NAME + 1 characters. The array is
    // reset only after both names are read, so job and matrix are always its first two entries.
    GEN_RAISE(jox__comm_entity_job_name(lstid, job));
    GEN_RAISE(jox__comm_entity_name(lstid, matrix));
    job_arg_reset();
    job_arg_text("job", job);
    job_arg_text("matrix", matrix);
    return E_OK;
}

// Builds and issues a matrix command. The buffers live inside the block, so they last until
// issue_job returns. Extra fields follow job and matrix as one comma expression, evaluated left to
// right, so they keep their written order; (void)0 stands for no extra field. The macro ends with
// return E_OK, which is why its users have no return of their own.
#define MATRIX_ISSUE(lstid, comm, ...)                                                             \
    do {                                                                                           \
        char job_[LEN_NAME + 1], matrix_[LEN_NAME + 1];                                            \
        GEN_RAISE(matrix_args((lstid), job_, matrix_));                                            \
        __VA_ARGS__;                                                                               \
        GEN_RAISE(issue_job(comm));                                                                \
        return E_OK;                                                                               \
    } while (0)

// Sends only the job and matrix names.
int jox__comm_matrix_refresh(int lstid)
{
    MATRIX_ISSUE(lstid, "matrix_refresh", (void)0);
}

int jox__comm_matrix_page_close(int lstid)
{
    MATRIX_ISSUE(lstid, "matrix_page_close", (void)0);
}

int jox__comm_matrix_insert_row(int lstid, int row)
{
    MATRIX_ISSUE(lstid, "matrix_insert_row", job_arg_int("row", row));
}

int jox__comm_matrix_insert_col(int lstid, int col)
{
    MATRIX_ISSUE(lstid, "matrix_insert_col", job_arg_int("col", col));
}

int jox__comm_matrix_delete_row(int lstid, int row)
{
    MATRIX_ISSUE(lstid, "matrix_delete_row", job_arg_int("row", row));
}

int jox__comm_matrix_delete_col(int lstid, int col)
{
    MATRIX_ISSUE(lstid, "matrix_delete_col", job_arg_int("col", col));
}

int jox__comm_matrix_move_row(int lstid, int row, int ins_row)
{
    // row is the row moved and ins_row the place it goes to, sent in that order after job and
    // matrix.
    MATRIX_ISSUE(lstid, "matrix_move_row", job_arg_int("row", row), job_arg_int("ins_row", ins_row));
}

int jox__comm_matrix_move_col(int lstid, int col, int ins_col)
{
    MATRIX_ISSUE(lstid, "matrix_move_col", job_arg_int("col", col), job_arg_int("ins_col", ins_col));
}

int jox__comm_matrix_copy_row(int lstid, int row, int ins_row)
{
    MATRIX_ISSUE(lstid, "matrix_copy_row", job_arg_int("row", row), job_arg_int("ins_row", ins_row));
}

int jox__comm_matrix_copy_col(int lstid, int col, int ins_col)
{
    MATRIX_ISSUE(lstid, "matrix_copy_col", job_arg_int("col", col), job_arg_int("ins_col", ins_col));
}

int jox__comm_matrix_dup_row(int lstid, int row)
{
    MATRIX_ISSUE(lstid, "matrix_dup_row", job_arg_int("row", row));
}

int jox__comm_matrix_dup_col(int lstid, int col)
{
    MATRIX_ISSUE(lstid, "matrix_dup_col", job_arg_int("col", col));
}

int jox__comm_matrix_add_row(int lstid)
{
    MATRIX_ISSUE(lstid, "matrix_add_row", (void)0);
}

int jox__comm_matrix_add_col(int lstid)
{
    MATRIX_ISSUE(lstid, "matrix_add_col", (void)0);
}

int jox__comm_matrix_add_step(int lstid, const char *step, int col)
{
    // The step name pointer must stay valid until the command has been issued.
    MATRIX_ISSUE(lstid, "matrix_add_step", job_arg_text("step", step), job_arg_int("col", col));
}

int jox__comm_matrix_rename_step(int lstid, const char *step, const char *new_name)
{
    MATRIX_ISSUE(lstid, "matrix_rename_step", job_arg_text("step", step), job_arg_text("new_name", new_name));
}

/* The number of a bit value, rounded half away from zero (board 0, misc 1). */
static int bit_number(int value)
{
    // Turns a one-bit value into its bit position through log2 rounded to nearest: 1 gives 0, 2
    // gives 1, 8 gives 3. A value with more bits rounds, so 6 gives round(2.585) = 3. Callers
    // reject 0 and below, whose log2 is not finite.
    return (int)std::lround(std::log2((double)value));
}

int jox__comm_matrix_add_layer(int lstid, const char *layer, int row, int context, int type, int polarity)
{
    // Checked before MATRIX_ISSUE, because the macro returns as soon as the command is issued.
    // context and type are sent as bit numbers, polarity unchanged.
    GEN_ASSERT(type > 0 && context > 0, JOX_MAIN_STATUS_ARG);
    MATRIX_ISSUE(lstid, "matrix_add_layer", job_arg_text("layer", layer), job_arg_int("row", row),
                 job_arg_int("context", bit_number(context)), job_arg_int("type", bit_number(type)),
                 job_arg_int("polarity", polarity));
}

int jox__comm_matrix_rename_layer(int lstid, const char *layer, const char *new_name)
{
    MATRIX_ISSUE(lstid, "matrix_rename_layer", job_arg_text("layer", layer), job_arg_text("new_name", new_name));
}

int jox__comm_matrix_layer_context(int lstid, const char *layer, int context)
{
    // Same check as for matrix_add_layer, since bit_number needs a value above zero.
    GEN_ASSERT(context > 0, JOX_MAIN_STATUS_ARG);
    MATRIX_ISSUE(lstid, "matrix_layer_context", job_arg_text("layer", layer),
                 job_arg_int("context", bit_number(context)));
}

int jox__comm_matrix_layer_type(int lstid, const char *layer, int type)
{
    GEN_ASSERT(type > 0, JOX_MAIN_STATUS_ARG);
    MATRIX_ISSUE(lstid, "matrix_layer_type", job_arg_text("layer", layer), job_arg_int("type", bit_number(type)));
}

int jox__comm_matrix_layer_polar(int lstid, const char *layer, int polarity)
{
    // Unlike matrix_add_layer, any non-zero polarity is sent as 1.
    MATRIX_ISSUE(lstid, "matrix_layer_polar", job_arg_text("layer", layer), job_arg_int("polarity", polarity ? 1 : 0));
}

int jox__comm_matrix_layer_drill(int lstid, const char *layer, const char *start, const char *end)
{
    MATRIX_ISSUE(lstid, "matrix_layer_drill", job_arg_text("layer", layer), job_arg_text("start", start),
                 job_arg_text("end", end));
}

/* ---- editor commands ---- */

/* The editor must be in use; gives its units flag. */
static int edt_check(int edt_num, int *units)
{
    // The editor counts as in use only when edt_num lies in [0, EDT_MAX_EDITORS), edt__data_exists
    // succeeds and it reports the editor exists. edt is set only as a non-null marker for the
    // assertion. A failing query yields JOX_COMM_STATUS_ARG, not its own status.
    int exists = 0, u = 0;
    const int *edt = nullptr;
    if (edt_num >= 0 && edt_num < EDT_MAX_EDITORS && edt__data_exists(edt_num, &exists, &u) == E_OK && exists)
        edt = &exists;
    GEN_ASSERT(L_PTR (edt), JOX_COMM_STATUS_ARG);
    // The units flag is written only when the caller asked for it. Below, 0 means inch and
    // non-zero means mm.
    if (units)
        *units = u;
    return E_OK;
}

/* jox__comm_cnum
 *     The command number of a name in an editor's group (else of any group). */
int jox__comm_cnum(int edt_num, const char *name, int *cnum)
{
    // The editor number is the group of its table B registration, so one name resolves to a
    // separate command number for each editor.
    GEN_RAISE(gen__line_find(name, edt_num, cnum));
    return E_OK;
}

/* jox__comm_set_args_do
 *     Sets an editor command's fields from typed arguments (name, kind, value),
 *     world coordinates and sizes converted to inch terms. Stops at the first
 *     refused argument; fields set before it keep their new values. */
int jox__comm_set_args_do(int edt_num, int cnum, int num_args, va_list ap)
{
    // The editor must exist before any argument is consumed.
    GEN_RAISE(edt_check(edt_num, nullptr));
    // References to the file-scope array and count, so LENGTH(LARGS) yields JOX_COMM_MAX_ARGS.
    gen_line_arg_struc(&LARGS)[JOX_COMM_MAX_ARGS] = edt_args;
    int &LARGC = edt_argc;
    LARGC = 0;
    // Each argument takes three va_list items: the name, the kind, then a value whose type the
    // kind fixes. That is int for INT, INT_MM, OPTION, X, Y, SIZE and SIZE_MIL; unsigned int for
    // OPTIONS; char * for TEXT; and double for REAL, REAL_MM and AREA. Passing 90.0 where an int
    // is expected misreads the rest of the list.
    for (int i = 0; i < num_args; i++) {
        const char *name = va_arg(ap, const char *);
        int kind = va_arg(ap, int);
        gen_line_value v;
        v.p = nullptr;
        switch (kind) {
        case JOX_ARG_INT:
        case JOX_ARG_INT_MM:
        case JOX_ARG_OPTION:
            // INT_MM and REAL_MM values pass through unchanged here; only the reading side
            // converts them.
            v.i = va_arg(ap, int);
            break;
        case JOX_ARG_OPTIONS:
            v.mask = va_arg(ap, unsigned int);
            break;
        case JOX_ARG_TEXT:
            v.s = va_arg(ap, char *);
            break;
        case JOX_ARG_REAL:
        case JOX_ARG_REAL_MM:
            v.d = va_arg(ap, double);
            break;
        case JOX_ARG_X:
            // An editor x coordinate (int) becomes a double in the field's terms through the
            // editor's coordinate conversion; Y works the same way.
            GEN_RAISE(edt__gcoord_x_to_xd(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_Y:
            GEN_RAISE(edt__gcoord_y_to_yd(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_SIZE:
            // SIZE converts through the inch-or-mm size routine and SIZE_MIL through the
            // mil-or-micron one.
            GEN_RAISE(edt__size_to_inchmm(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_SIZE_MIL:
            GEN_RAISE(edt__size_to_milmicron(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_AREA: {
            // edt_check is called again only to learn the editor's units flag, which picks the
            // divisor.
            int units = 0;
            GEN_RAISE(edt_check(edt_num, &units));
            double unit = units ? JOX_UNITS_PER_MM : JOX_UNITS_PER_INCH;
            // The area is divided by the square of the units per inch or per mm. In inch units,
            // the 2.58064e17 square units named in the table comment become 2500.
            v.d = va_arg(ap, double) / (unit * unit);
            break;
        }
        default:
            // An unknown kind ends the call with JOX_COMM_STATUS_ARG.
            GEN_ASSERT(0, JOX_COMM_STATUS_ARG);
        }
        /* a 61st argument is refused rather than dropped */
        GEN_ASSERT(LARGC < LENGTH(LARGS), JOX_COMM_STATUS_ARG);
        // The name pointer is stored, not copied, so it must stay valid until gen__line_set_args
        // below.
        LARGS[LARGC].name = name;
        LARGS[LARGC].val = v;
        LARGC++;
    }
    // Units 0 because every value was converted above. A refused kind or failed conversion returns
    // before this line, so none of that call's values reach the command.
    GEN_RAISE(gen__line_set_args(cnum, LARGS, LARGC, 0));
    return E_OK;
}

int jox__comm_set_args_cnum(int edt_num, int cnum, int num_args, ...)
{
    // The va_list is ended before the status is raised, so a failed set never leaves it open.
    va_list ap;
    va_start(ap, num_args);
    int status = jox__comm_set_args_do(edt_num, cnum, num_args, ap);
    va_end(ap);
    GEN_RAISE(status);
    return E_OK;
}

/* jox__comm_set_args
 *     Sets an editor command's fields by command name. */
int jox__comm_set_args(int edt_num, const char *name, int num_args, ...)
{
    int cnum;
    // The name is resolved in the editor's group before the list is started; a failed lookup
    // returns without touching the list.
    GEN_RAISE(jox__comm_cnum(edt_num, name, &cnum));
    va_list ap;
    va_start(ap, num_args);
    int status = jox__comm_set_args_do(edt_num, cnum, num_args, ap);
    va_end(ap);
    GEN_RAISE(status);
    return E_OK;
}

/* jox__comm_exec_cnum
 *     Runs an editor command in the editor's units with drawing held, then
 *     flushes the drawing once. */
int jox__comm_exec_cnum(int edt_num, int cnum)
{
    int units = 0;
    // The editor's units flag is the unit system the command runs in.
    GEN_RAISE(edt_check(edt_num, &units));
    // Clears the rubber-band redrawn flag, so afterwards it reports only a redraw made during this
    // command.
    edt__gdisp_rb_redrawn_set(0);
    // Level 0 holds screen updates while the handler draws. The level and the flush below run even
    // when the command fails, so a failure never leaves the screen held.
    gui__x_refresh_level(0);
    // The status is kept, not raised at once, so the steps below always run.
    int status = gen__line_exec_cnum(cnum, units, nullptr, nullptr);
    edt__dim_mark_changed();
    /* the dimension tool may ask its question again, whatever the status */
    edt__dim_arm_confirm();
    gui__x_refresh_level(1);
    gui__x_refresh();
    // Only a successful command goes on to erase the rubber band, and only when it was redrawn
    // while the command ran.
    GEN_RAISE(status);
    int redrawn = 0;
    edt__gdisp_rb_redrawn_get(&redrawn);
    if (redrawn)
        edt__gdisp_rb_erase_edt(edt_num);
    return E_OK;
}

/* jox__comm_exec
 *     Runs an editor command by name. */
int jox__comm_exec(int edt_num, const char *name)
{
    int cnum;
    GEN_RAISE(jox__comm_cnum(edt_num, name, &cnum));
    // Takes the same path as jox__comm_exec_cnum after the name lookup in the editor's group.
    GEN_RAISE(jox__comm_exec_cnum(edt_num, cnum));
    return E_OK;
}

static int get_one(int edt_num, int units, int cnum, const char *name, int kind, void *var)
{
    // Reads one field. Kinds needing no conversion are read straight into var; the others go into
    // the local i or d and are converted after the read.
    gen_line_arg_struc one;
    one.name = name;
    double d = 0;
    int i = 0;
    switch (kind) {
    case JOX_ARG_INT:
    case JOX_ARG_OPTION:
    case JOX_ARG_OPTIONS:
    case JOX_ARG_TEXT:
    case JOX_ARG_REAL:
        one.val.p = var;
        break;
    case JOX_ARG_INT_MM:
        one.val.p = &i;
        break;
    case JOX_ARG_REAL_MM:
    case JOX_ARG_X:
    case JOX_ARG_Y:
    case JOX_ARG_SIZE:
    case JOX_ARG_SIZE_MIL:
    case JOX_ARG_AREA:
        one.val.p = &d;
        break;
    default:
        GEN_ASSERT(0, JOX_COMM_STATUS_ARG);
    }
    // Read in units 0, in the field's own terms, which the second switch turns into editor terms.
    GEN_RAISE(gen__line_get_args(cnum, &one, 1, 0));
    switch (kind) {
    // In mm units the integer is divided by 25.4 and rounded, so 254 gives 10; in inch units it is
    // copied as is.
    case JOX_ARG_INT_MM:
        *(int *)var = units ? (int)std::lround(i / 25.4) : i;
        break;
    // The real result is rounded to a whole number too, so 63.5 / 25.4 = 2.5 gives 3.
    case JOX_ARG_REAL_MM:
        *(double *)var = units ? (double)std::lround(d / 25.4) : d;
        break;
    case JOX_ARG_X:
        // A real x becomes an editor int coordinate, the reverse of the conversion in
        // jox__comm_set_args_do; y works likewise.
        GEN_RAISE(edt__gcoord_xd_to_x(edt_num, d, 0, (int *)var));
        break;
    case JOX_ARG_Y:
        GEN_RAISE(edt__gcoord_yd_to_y(edt_num, d, 0, (int *)var));
        break;
    case JOX_ARG_SIZE:
        GEN_RAISE(edt__size_from_inchmm(edt_num, d, 0, (int *)var));
        break;
    case JOX_ARG_SIZE_MIL:
        GEN_RAISE(edt__size_from_milmicron(edt_num, d, 0, (int *)var));
        break;
    case JOX_ARG_AREA: {
        double unit = units ? JOX_UNITS_PER_MM : JOX_UNITS_PER_INCH;
        // The reverse of the set side: the value is multiplied by the square of the units per inch
        // or per mm.
        double area = d * unit * unit;
        // An area above JOX_AREA_MAX by more than a relative 1e-6 is refused. A smaller excess
        // from rounding is cut down to JOX_AREA_MAX by the next line.
        GEN_ASSERT(area <= JOX_AREA_MAX * (1 + 1e-6), JOX_COMM_STATUS_ARG);
        *(double *)var = area < JOX_AREA_MAX ? area : JOX_AREA_MAX;
        break;
    }
    // Directly read kinds were already written to var.
    default:
        break;
    }
    return E_OK;
}

static int get_args_do(int edt_num, int cnum, int num_args, va_list ap)
{
    int units = 0;
    // The units flag is read once and used for every field of the call.
    GEN_RAISE(edt_check(edt_num, &units));
    // Each field takes a name, a kind and an address whose type matches the kind. That is int for
    // INT, OPTION, INT_MM, X, Y, SIZE and SIZE_MIL; unsigned int for OPTIONS; a char * slot for
    // TEXT; and double for REAL, REAL_MM and AREA. The first failing field ends the loop, and the
    // fields before it are already written.
    for (int k = 0; k < num_args; k++) {
        const char *name = va_arg(ap, const char *);
        int kind = va_arg(ap, int);
        void *var = va_arg(ap, void *);
        GEN_RAISE(get_one(edt_num, units, cnum, name, kind, var));
    }
    return E_OK;
}

/* jox__comm_get_args_cnum
 *     Reads the current values of an editor command's named fields into
 *     variables, converted by their kinds (triples name, kind, address). */
int jox__comm_get_args_cnum(int edt_num, int cnum, int num_args, ...)
{
    va_list ap;
    va_start(ap, num_args);
    // As on the set side, va_end runs before the status is raised.
    int status = get_args_do(edt_num, cnum, num_args, ap);
    va_end(ap);
    GEN_RAISE(status);
    return E_OK;
}

/* jox__comm_get_args
 *     The same by command name in the editor's group. */
int jox__comm_get_args(int edt_num, const char *name, int num_args, ...)
{
    int cnum;
    // Looks the name up in the editor's group, then reads as jox__comm_get_args_cnum does.
    GEN_RAISE(jox__comm_cnum(edt_num, name, &cnum));
    va_list ap;
    va_start(ap, num_args);
    int status = get_args_do(edt_num, cnum, num_args, ap);
    va_end(ap);
    GEN_RAISE(status);
    return E_OK;
}

/* jox__comm_get_arg_if_given
 *     Reads a field only when it carries the given mark; *given tells which. */
int jox__comm_get_arg_if_given(int edt_num, int cnum, const char *field, int *given, int kind, void *var)
{
    int units = 0;
    // The editor must exist, and get_one needs its units flag.
    GEN_RAISE(edt_check(edt_num, &units));
    GEN_ASSERT(L_PTR (given), JOX_COMM_STATUS_ARG);
    // given is always written. var is left untouched when the field was not given, so callers
    // pre-set it or pass the flag along with the value.
    GEN_RAISE(gen__line_field_given(cnum, field, given));
    if (*given)
        GEN_RAISE(get_one(edt_num, units, cnum, field, kind, var));
    return E_OK;
}

/* ---- editor commands the viewer's own windows issue ---- */

static int pan(int edt_num, const char *comm, double percent)
{
    // The percent is sent as a REAL; the handler reads it back within the field's 0 to 100 range.
    GEN_RAISE(jox__comm_set_args(edt_num, comm, 1, "percent", JOX_ARG_REAL, percent));
    GEN_RAISE(jox__comm_exec(edt_num, comm));
    return E_OK;
}

int jox__comm_pan_up(int edt_num, double percent)
{
    return pan(edt_num, "pan_up", percent);
}

int jox__comm_pan_down(int edt_num, double percent)
{
    return pan(edt_num, "pan_down", percent);
}

int jox__comm_pan_left(int edt_num, double percent)
{
    return pan(edt_num, "pan_left", percent);
}

int jox__comm_pan_right(int edt_num, double percent)
{
    return pan(edt_num, "pan_right", percent);
}

int jox__comm_display_transform(int edt_num, int angle, int mirror)
{
    // The mirror field uses yes_no, where index 0 is "yes", so a true mirror is sent as 0.
    // h_display_transform turns 0 back into 1.
    GEN_RAISE(jox__comm_set_args(edt_num, "display_transform", 2, "angle", JOX_ARG_OPTION, angle, "mirror",
                                 JOX_ARG_OPTION, mirror ? 0 : 1));
    GEN_RAISE(jox__comm_exec(edt_num, "display_transform"));
    return E_OK;
}

int jox__comm_sel_options(int edt_num, int o1, int o2, int o3, int o4, int o5, int o6, int o7)
{
    // The seven indexes go in the order of b_sel_options and reach the handler unchanged.
    GEN_RAISE(jox__comm_set_args(edt_num, "sel_options", 7, "clear_mode", JOX_ARG_OPTION, o1, "display_mode",
                                 JOX_ARG_OPTION, o2, "area_inout", JOX_ARG_OPTION, o3, "feature_select",
                                 JOX_ARG_OPTION, o4, "area_select", JOX_ARG_OPTION, o5, "components_select",
                                 JOX_ARG_OPTION, o6, "components_order", JOX_ARG_OPTION, o7));
    GEN_RAISE(jox__comm_exec(edt_num, "sel_options"));
    return E_OK;
}

int jox__comm_reread_layer(int edt_num, const char *layer)
{
    // The layer name pointer must stay valid through the set.
    GEN_RAISE(jox__comm_set_args(edt_num, "reread_layer", 1, "layer", JOX_ARG_TEXT, layer));
    GEN_RAISE(jox__comm_exec(edt_num, "reread_layer"));
    return E_OK;
}

/* ---- table B: the editor command table ---- */

static const char *const yes_no[] = {"yes", "no"};
// Option lists of table B: each text's position is the index a handler reads. Several lists hold
// "yes" before "no", and for them index 0 means yes.
static const char *const affected_modes[] = {"single", "all", "board"};
static const char *const units_opts[] = {"inch", "mm"};
static const char *const grid_modes[] = {"off", "marks", "net", "dots"};
static const char *const width_modes[] = {"on", "outline", "off"};
static const char *const negative_modes[] = {"clear", "dim"};
static const char *const multi_modes[] = {"default", "many"};
static const char *const drill_modes[] = {"regular", "markers"};
static const char *const text_modes[] = {"value", "name"};
static const char *const outline_modes[] = {"Body", "Envelope", "T-Envelope"};
static const char *const cursor_modes[] = {"regular", "full_screen"};
static const char *const angles4[] = {"0", "90", "180", "270"};
static const char *const off_on[] = {"off", "on"};
static const char *const feat_types[] = {"line", "pad", "surface", "arc", "text"};
static const char *const polarities[] = {"positive", "negative"};
static const char *const profiles[] = {"all", "in", "out"};
static const char *const operations[] = {"select", "unselect"};
static const char *const y_n[] = {"y", "n"};
static const char *const adv_angles[] = {"0", "90", "180", "270", "other", "0-180", "90-270"};
static const char *const comp_sides[] = {"both", "top", "bottom"};
static const char *const area_types[] = {"none", "rectangle", "polygon"};
static const char *const select_types[] = {"package", "rlq_package", "cpn"};
static const char *const clear_modes[] = {"clear_after", "clear_none"};
static const char *const display_modes[] = {"displayed_layers", "all_layers"};
static const char *const area_inout[] = {"inside", "outside"};
static const char *const feature_select[] = {"next", "popup"};
static const char *const area_select[] = {"select", "unselect"};
static const char *const comps_order[] = {"number", "inclusion", "popup"};

// Field builders for table B. Option counts come from LENGTH, so each list must be a real array.
// OPTIONS fields are read as a bit mask, with defaults written as ";"-separated option texts.
#define F_OPT(n, d, o) {.type = GEN_LINE_OPTION, .name = (n), .def = (d), .opts = (o), .num_opts = LENGTH(o)}
#define F_OPTS(n, d, o) {.type = GEN_LINE_OPTIONS, .name = (n), .def = (d), .opts = (o), .num_opts = LENGTH(o)}
#define F_TEXT(n, d, max) {.type = GEN_LINE_TEXT, .name = (n), .def = (d), .max_text_len = (max)}
#define F_INT(n, d, lo, hi) {.type = GEN_LINE_INT, .name = (n), .def = (d), .min_val = (lo), .max_val = (hi)}
#define F_REAL(n, d, lo, hi) {.type = GEN_LINE_REAL, .name = (n), .def = (d), .min_val = (lo), .max_val = (hi)}
#define F_DIST(n, d, lo, hi) {.type = GEN_LINE_REAL_DIST, .name = (n), .def = (d), .min_val = (lo), .max_val = (hi)}
// The filter name must have 1 to 64 characters.
#define F_FILTER(d) {.type = GEN_LINE_TEXT, .name = "filter_name", .def = (d), .min_text_len = 1, .max_text_len = 64}
// A distance field from -100 to 100 with default 0.0. It is read back through the X or Y kinds or
// as a plain real.
#define F_COORD(n) F_DIST(n, "0.0", -100, 100)
// The four corner fields in the order x1, y1, x2, y2, the order read_box reads them in.
#define F_BOX F_COORD("x1"), F_COORD("y1"), F_COORD("x2"), F_COORD("y2")
// Default "YES", the first entry of yes_no, so an unset field reads as index 0.
#define F_YES(n) F_OPT(n, "YES", yes_no)

static gen_line_field_struc b_name[] = {ENT_NAME_FIELD("name")};
static gen_line_field_struc b_layer[] = {ENT_NAME_FIELD("layer")};
// mode defaults to SINGLE (index 0), which requires a named layer; affected defaults to NO (index
// 1).
static gen_line_field_struc b_affected_layer[] = {ENT_NAME_FIELD("name"), F_OPT("mode", "SINGLE", affected_modes),
                                                  F_OPT("affected", "NO", yes_no)};
static gen_line_field_struc b_affected_filter[] = {F_TEXT("filter", "", 2000)};
static gen_line_field_struc b_units[] = {F_OPT("type", "INCH", units_opts)};
static gen_line_field_struc b_display_grid[] = {F_OPT("mode", "OFF", grid_modes), F_DIST("xgrid", "0.1", 0.0001, 100),
                                                F_DIST("ygrid", "0.1", 0.0001, 100)};
static gen_line_field_struc b_display_width[] = {F_OPT("mode", "ON", width_modes)};
// number runs from 1 to 120; the handler subtracts 1 to get a display slot.
static gen_line_field_struc b_display_layer[] = {ENT_NAME_FIELD("name"), F_YES("display"),
                                                 F_INT("number", "1", 1, 120)};
static gen_line_field_struc b_display[] = {F_YES("display")};
static gen_line_field_struc b_negative_data[] = {F_OPT("mode", "CLEAR", negative_modes)};
static gen_line_field_struc b_multi_layer_disp[] = {F_OPT("mode", "default", multi_modes),
                                                    F_OPT("show_board", "no", no_yes)};
static gen_line_field_struc b_display_drill[] = {F_OPT("mode", "REGULAR", drill_modes)};
static gen_line_field_struc b_display_text[] = {F_OPT("mode", "VALUE", text_modes)};
static gen_line_field_struc b_display_dim_msg[] = {F_YES("display_msg")};
static gen_line_field_struc b_pre_rlq[] = {F_OPT("mode", "no", no_yes)};
static gen_line_field_struc b_placed_only[] = {F_OPT("mode", "yes", no_yes)};
static gen_line_field_struc b_outline[] = {F_OPT("mode", "Body", outline_modes)};
// push_in_stack is an integer, not an option, so 1 means push.
static gen_line_field_struc b_origin[] = {F_COORD("x"), F_COORD("y"), F_INT("push_in_stack", "1", 0, 1)};
static gen_line_field_struc b_automatic[] = {F_YES("automatic")};
static gen_line_field_struc b_graphic_cursor[] = {F_OPT("mode", "regular", cursor_modes)};
static gen_line_field_struc b_display_transform[] = {F_OPT("angle", "0", angles4), F_OPT("mirror", "no", yes_no)};
// percent runs from 0 to 100 with default 90, the same value pan_percent starts from.
static gen_line_field_struc b_pan[] = {F_REAL("percent", "90.0", 0, 100)};
static gen_line_field_struc b_xy[] = {F_COORD("x"), F_COORD("y")};
// index is 1-based; the handler passes index - 1.
static gen_line_field_struc b_pan_feat[] = {ENT_NAME_FIELD("layer"), F_INT("index", "1", 1, 2147483647),
                                            F_YES("auto_zoom")};
static gen_line_field_struc b_box[] = {F_BOX};
static gen_line_field_struc b_zoom_factor[] = {F_TEXT("factor", "1:1", 50)};
// The box in world coordinates, then the window position and size in integers, with width and
// height at least 1.
static gen_line_field_struc b_zoom_pv_open[] = {F_BOX, F_INT("x_win", "0", -2000, 2000), F_INT("y_win", "0", -2000, 2000),
                                                F_INT("w_win", "1", 1, 2000), F_INT("h_win", "1", 1, 2000)};
// all defaults to NO (index 1), which closes only the numbered pop-view.
static gen_line_field_struc b_zoom_pv_close[] = {F_OPT("all", "NO", yes_no), F_INT("popview", "1", 1, 20)};
static gen_line_field_struc b_zoom_pv_move[] = {F_INT("popview", "1", 1, 20), F_BOX};
static gen_line_field_struc b_zoom_pv_print[] = {F_INT("popview", "1", 1, 20), F_TEXT("fname", "", 512)};
static gen_line_field_struc b_pv_cont_mode[] = {F_OPT("mode", "OFF", off_on)};
// Every option is set by default in feat_types and polarity, so an unchanged field selects all
// feature types and both polarities.
static gen_line_field_struc b_filter_set[] = {
    F_FILTER("popup"), F_OPT("update_popup", "NO", yes_no), F_OPT("active", "yes", yes_no),
    F_OPTS("feat_types", "line;pad;surface;arc;text", feat_types), F_OPTS("polarity", "positive;negative", polarities),
    F_TEXT("include_syms", "", 1000), F_TEXT("exclude_syms", "", 1000), F_OPT("profile", "all", profiles),
    F_TEXT("dcode", "", 20)};
static gen_line_field_struc b_filter_name[] = {F_FILTER("popup")};
// condition defaults to NO; the integer bounds stop at ±2147483647.
static gen_line_field_struc b_filter_atr_set[] = {
    F_FILTER("popup"), F_OPT("condition", "NO", yes_no), F_TEXT("attribute", "", 64), F_TEXT("text", "", 200),
    F_TEXT("option", "", 200), F_INT("min_int_val", "0", -2147483647, 2147483647),
    F_INT("max_int_val", "0", -2147483647, 2147483647), F_REAL("min_float_val", "0", -1000000, 1000000),
    F_REAL("max_float_val", "0", -1000000, 1000000)};
// Builds a "min_" and a "max_" field from one stem by literal concatenation. F_ADV_DIST("dx",
// "10", 100000) gives min_dx (default 0.0) and max_dx (default 10), both from 0 to 100000.
#define F_ADV_DIST(lo, hi, max) F_DIST("min_" lo, "0.0", 0, max), F_DIST("max_" lo, hi, 0, max)
/* Areas are given in square inches or square millimetres: the field takes
 * the largest area a filter holds in either (2.58064e17 square units is
 * 2500 square inches, 1612900 square millimetres); the typed access keeps
 * a value within the filter's range. */
#define JOX_AREA_FIELD_MAX 1612900.5
/* atr_name, atr_val, tbsm and drilled are sent by the advanced filter popup with the others */
static gen_line_field_struc b_filter_adv_set[] = {
    F_FILTER("popup"), F_OPT("update_popup", "no", yes_no), F_ADV_DIST("dx", "10", 100000), F_ADV_DIST("dy", "10", 100000),
    F_ADV_DIST("length", "10", 100000), F_ADV_DIST("width", "10", 100000), F_ADV_DIST("t_ang", "360.0", 360),
    F_ADV_DIST("sweep", "360.0", 360), F_ADV_DIST("diameter", "10", 100000), F_OPTS("cw", "y;n", y_n),
    F_OPTS("angles", "0;90;180;270;other", adv_angles), F_OPTS("mirror", "y;n", y_n),
    F_ADV_DIST("angle", "360.0", 360), F_DIST("min_resize", "0.0", -50000, 100000),
    F_DIST("max_resize", "10", -50000, 100000), F_INT("min_islands", "0", 0, 2147483647),
    F_INT("max_islands", "1000", 0, 2147483647), F_INT("min_holes", "0", 0, 2147483647),
    F_INT("max_holes", "1000", 0, 2147483647), F_INT("min_edges", "0", 0, 2147483647),
    F_INT("max_edges", "1000", 0, 2147483647), F_REAL("min_area", "0.0", 0, JOX_AREA_FIELD_MAX),
    F_REAL("max_area", "100", 0, JOX_AREA_FIELD_MAX), F_TEXT("string", "", 1000),
    F_TEXT("font", "", 1000), F_INT("min_strlen", "0", 0, 2147483647), F_INT("max_strlen", "1000", 0, 2147483647),
    F_OPTS("barcode", "y;n", y_n), F_OPTS("select", "y;n", y_n), F_OPTS("atr", "y;n", y_n),
    F_TEXT("atr_name", "", 64), F_TEXT("atr_val", "", 200), F_OPTS("tbsm", "y;n", y_n), F_OPTS("drilled", "y;n", y_n)};
// A name-list field of up to 4800 characters.
#define F_NAMES(n) F_TEXT(n, "", 4800)
/* The masks go as numbers: angles bit k is the rotation k x 45 degrees (bit 8
 * any other, -1 all), mirror bit 0 not mirrored and bit 1 mirrored, pin_type
 * the pin type mask. side is the popup's choice: both, top or bottom. */
static gen_line_field_struc b_filter_comp_set[] = {
    F_FILTER("popup"), F_OPT("update_popup", "NO", yes_no), F_NAMES("ref_des_names"), F_NAMES("pkg_names"),
    F_NAMES("part_names"), F_NAMES("net_names"), F_NAMES("cpn_names"), F_NAMES("ipn_names"), F_NAMES("mpn_names"),
    F_NAMES("vendor_names"), F_NAMES("rpkg_names"), F_NAMES("bpkg_names"), F_ADV_DIST("length", "10", 100),
    F_ADV_DIST("width", "10", 100), F_ADV_DIST("pitch", "1", 100), F_INT("min_pin_count", "0", 0, 2147483647),
    F_INT("max_pin_count", "1", 0, 2147483647), F_INT("angles", "-1", -1, 2047), F_INT("mirror", "3", 0, 3),
    F_INT("pin_type", "0", 0, 128), F_REAL("special_angle", "360.1", -360.1, 360.1),
    F_REAL("special_angle_tol", "360.1", 0, 360.1), F_OPT("side", "both", comp_sides)};
// layer here is a plain text of up to 64 characters without the entity-name character check,
// because an empty text means every affected layer.
static gen_line_field_struc b_filter_area_end[] = {
    F_TEXT("layer", "", 64), F_FILTER("popup"), F_OPT("operation", "select", operations),
    F_OPT("area_type", "none", area_types), F_OPT("inside_area", "yes", yes_no), F_OPT("intersect_area", "no", yes_no),
    F_OPT("lines_only", "no", yes_no), F_OPT("ovals_only", "no", yes_no), F_DIST("min_len", "0.0", -100000, 100000),
    F_DIST("max_len", "0.0", -100000, 100000), F_REAL("min_angle", "0.0", 0, 360), F_REAL("max_angle", "0.0", 0, 360)};
static gen_line_field_struc b_filter_highlight[] = {
    F_TEXT("layer", "", 64), F_FILTER("popup"), F_OPT("lines_only", "no", yes_no), F_OPT("ovals_only", "no", yes_no),
    F_DIST("min_len", "0.0", 0, 100000), F_DIST("max_len", "0.0", 0, 100000), F_REAL("min_angle", "0.0", 0, 360),
    F_REAL("max_angle", "0.0", 0, 360)};
static gen_line_field_struc b_sel_single_feat[] = {F_OPT("operation", "select", operations), F_COORD("x"),
                                                   F_COORD("y"), F_DIST("tol", "0.0", 0, 100000),
                                                   F_OPT("cyclic", "yes", yes_no), F_OPT("shift", "no", no_yes)};
static gen_line_field_struc b_sel_layer_feat[] = {F_OPT("operation", "select", operations), ENT_NAME_FIELD("layer"),
                                                  F_INT("index", "1", 1, 2147483647)};
// The default filter name is the text "NULL_FILTER".
static gen_line_field_struc b_sel_lines_length[] = {F_FILTER("NULL_FILTER"), F_DIST("min_len", "0.0", 0, 100),
                                                    F_DIST("max_len", "0.0", 0, 100), F_OPT("unselect_prev", "yes", yes_no),
                                                    F_OPT("longest_only", "no", yes_no)};
static gen_line_field_struc b_sel_multi_feat[] = {F_OPT("operation", "select", operations),
                                                  F_OPTS("feat_types", "line;pad;surface;arc;text", feat_types),
                                                  F_DIST("resize_by", "0.0", -8000, 8000),
                                                  F_TEXT("include_syms", "", 1000)};
static gen_line_field_struc b_sel_multi_comp[] = {F_OPT("operation", "select", operations),
                                                  F_OPT("select_type", "package", select_types),
                                                  F_TEXT("name", "", 1000)};
// Each default is the first option of its list, so all seven indexes start at 0.
static gen_line_field_struc b_sel_options[] = {
    F_OPT("clear_mode", "clear_after", clear_modes), F_OPT("display_mode", "displayed_layers", display_modes),
    F_OPT("area_inout", "inside", area_inout), F_OPT("feature_select", "next", feature_select),
    F_OPT("area_select", "select", area_select), F_OPT("components_select", "package", select_types),
    F_OPT("components_order", "number", comps_order)};
static gen_line_field_struc b_comp_hist_open[] = {F_TEXT("layer", "", 64), F_OPT("select", "no", no_yes),
                                                  F_OPT("raise", "yes", no_yes)};
static gen_line_field_struc b_comp_hist_close[] = {F_TEXT("layer", "", 64)};
// file_path is limited to 64 characters; open_mode 0 truncates and any other value appends.
static gen_line_field_struc b_debug_get_mem_info[] = {F_TEXT("file_path", "", 64),
                                                      F_INT("open_mode", "0", 0, 2147483647)};

/* The record of the handler's editor, else the report and the given status. */
#define EDT_OF(edt, group, status)                                                                 \
    edt_struc *edt = edt__data_rec(group);                                                         \
    GEN_ASSERT(L_PTR (edt), status)

/* Reads one field of the running command into a variable by its kind. */
static int arg(int group, int cnum, const char *name, int kind, void *var)
{
    // The group a table B handler receives is its editor number, which the typed read needs to
    // find the editor and its units.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, name, kind, var));
    return E_OK;
}

static int find_layer(int group, const char *name, int *lyrid)
{
    // A null name is searched as the empty text.
    GEN_RAISE(edt__lyr_find_by_name(group, name ? name : "", lyrid));
    // An unknown layer fails with JOX_COMM_STATUS_LAYER after the trace.
    if (*lyrid == NULL_DID) {
        GEN_TRACE();
        return JOX_COMM_STATUS_LAYER;
    }
    return E_OK;
}

static int respond(const char *text)
{
    // The text becomes the command's response, which every query handler below uses for its
    // answer.
    GEN_RAISE(gen__line_response_set(text));
    return E_OK;
}

/* ---- handlers: layers, units, origin and queries ---- */

static int h_editor_page_close(int, int group)
{
    // The type of the page's step entity decides: a symbol's editor is closed, any other editor
    // only hidden.
    EDT_OF(edt, group, JOX_EDT_STATUS_ARG);
    int type = -1;
    dml_data_arg a = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    if (type == DML_ENT_TYPE_SYM)
        GEN_RAISE(edt__data_close(group));
    else
        GEN_RAISE(jox__edt_hide(group));
    return E_OK;
}

static int h_work_layer(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    // The layer name lands in slot 0 of tx.
    GEN_RAISE(arg(group, cnum, "name", JOX_ARG_TEXT, tx.add()));
    int lyrid = NULL_DID;
    GEN_RAISE(find_layer(group, tx.t[0], &lyrid));
    GEN_RAISE(edt__lyr_work_layer(group, lyrid));
    return E_OK;
}

static int h_affected_layer(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int mode = 0, affected = 1;
    // Three fields in one read: mode is an index of affected_modes and affected an index of
    // yes_no.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "name", JOX_ARG_TEXT, tx.add(), "mode", JOX_ARG_OPTION, &mode,
                                      "affected", JOX_ARG_OPTION, &affected));
    int lyrid = NULL_DID;
    // Only SINGLE (index 0) names a layer; "all" and "board" pass NULL_DID.
    if (mode == 0) {
        GEN_RAISE(edt__lyr_find_by_name(group, tx.t[0] ? tx.t[0] : "", &lyrid));
        if (lyrid == NULL_DID) {
            // The parameters are printed and flushed before the failure is returned.
            std::printf("Affected parameters : Mode=%d,Name=%s\n", mode, tx.t[0] ? tx.t[0] : "");
            std::fflush(stdout);
            GEN_TRACE();
            return JOX_COMM_STATUS_LAYER;
        }
    }
    // affected is inverted because index 0 is "yes".
    GEN_RAISE(edt__lyr_affected_set(group, lyrid, mode, affected == 0 ? 1 : 0));
    return E_OK;
}

/* The first "(" and ")" become blanks, blanks and tabs are trimmed, a
 * leading "." becomes a blank and the text is trimmed again. */
static void filter_text(char *s)
{
    // Only the first "(" and the first ")" are blanked; later ones stay.
    if (char *p = std::strchr(s, '('))
        *p = ' ';
    if (char *p = std::strchr(s, ')'))
        *p = ' ';
    // Worked case: "( .abc )" becomes "  .abc  ". The first pass trims it to ".abc" and blanks the
    // dot to " abc"; the second pass trims it to "abc".
    for (int pass = 0; pass < 2; pass++) {
        // The length is measured again in each pass, since the first pass shortened the text.
        size_t n = std::strlen(s);
        while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
            s[--n] = '\0';
        size_t k = std::strspn(s, " \t");
        // Moves the text left over its leading blanks and tabs, terminator included (n - k + 1
        // bytes). For "  ab", n is 4 and k is 2, so 3 bytes move.
        std::memmove(s, s + k, n - k + 1);
        if (pass == 0 && s[0] == '.')
            s[0] = ' ';
    }
}

static int h_affected_filter(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    GEN_RAISE(arg(group, cnum, "filter", JOX_ARG_TEXT, tx.add()));
    // A writable empty buffer, because filter_text writes into the text it cleans.
    char empty[1] = "";
    char *f = tx.t[0] ? tx.t[0] : empty;
    filter_text(f);
    GEN_RAISE(edt__lyr_affected_filter(group, f));
    return E_OK;
}

/* Brings the editor's displays to new units; the first failure ends it. */
static int units_refresh(int edt_num, int units)
{
    // Each display that shows values in units is refreshed in this order. The first failure ends
    // the chain and leaves the later displays in the old units.
    GEN_RAISE(gui__page_set_units_by_data(edt_num, units));
    GEN_RAISE(gui__screen_set_group_units(edt_num, units));
    GEN_RAISE(edt__gdi_prompt(edt_num));
    GEN_RAISE(edt__ffilter_popup_units(edt_num));
    GEN_RAISE(edt__efilter_popup_update(edt_num, nullptr));
    GEN_RAISE(edt__lyr_fhist_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_lhist_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_shist_refresh_all(edt_num));
    GEN_RAISE(edt__ffilter_hist_units(edt_num));
    GEN_RAISE(edt__fselect_sym_datum_show(edt_num));
    GEN_RAISE(edt__fselect_stp_datum_show(edt_num));
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__stp_auto_sr_update(edt_num));
    GEN_RAISE(edt__stp_fill_popup_units(edt_num));
    GEN_RAISE(gdm__gdisp_set_units(edt_num, units));
    GEN_RAISE(gdm__etr_units_changed(edt_num, units));
    GEN_RAISE(edt__fselect_anchor_show(edt_num));
    GEN_RAISE(edt__lyr_clip_margin_show(edt_num));
    GEN_RAISE(edt__sp_units_changed(edt_num));
    GEN_RAISE(jox__edt_show_units_options(edt_num));
    return E_OK;
}

static int h_units(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int type = 0;
    GEN_RAISE(arg(group, cnum, "type", JOX_ARG_OPTION, &type));
    // No change when the unit is already set, so nothing is refreshed.
    if (type == edt->units)
        return E_OK;
    // The command layer is told of the change while edt->units still holds the old unit, before
    // the record takes the new one.
    GEN_RAISE(gen__line_units_changed(group, edt->units));
    edt->units = type;
    GEN_RAISE(units_refresh(group, type));
    return E_OK;
}

static int h_get_units(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int units = edt->units;
    // The stored index is checked against the two entries of units_opts before indexing, so the
    // answer is "inch" or "mm".
    GEN_ASSERT(IS_BOUNDED(units, LENGTH(units_opts)), JOX_COMM_STATUS_ARG);
    GEN_RAISE(respond(units_opts[units]));
    return E_OK;
}

static int h_display_layer(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int display = 0, number = 1;
    // display is a yes_no index, so 0 shows the layer.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "name", JOX_ARG_TEXT, tx.add(), "display", JOX_ARG_OPTION,
                                      &display, "number", JOX_ARG_INT, &number));
    int lyrid = NULL_DID;
    GEN_RAISE(find_layer(group, tx.t[0], &lyrid));
    // A layer about to be shown is read first; hiding it skips the read.
    if (display == 0)
        GEN_RAISE(edt__db_lyr_read(group, lyrid));
    // The slot is number - 1, so number 1 goes to slot 0.
    GEN_RAISE(edt__glyrs_display_lyr(group, lyrid, display == 0 ? 1 : 0, number - 1));
    return E_OK;
}

static int h_clear_layers(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(edt__glyrs_clear_layers(group));
    // The refresh runs as a full editor command through jox__comm_exec, with its own drawing hold
    // and flush.
    GEN_RAISE(jox__comm_exec(group, "zoom_refresh"));
    return E_OK;
}

static int respond_layer(int lyrid)
{
    char name[LEN_NAME + 1];
    // A layer id of NULL_DID answers with the empty text.
    GEN_RAISE(jox__comm_entity_name(lyrid, name));
    GEN_RAISE(respond(name));
    return E_OK;
}

static int h_get_work_layer(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(respond_layer(edt->work_lyr));
    return E_OK;
}

static int h_get_snap_layer(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(respond_layer(edt->snap_lyr));
    return E_OK;
}

static int h_get_displayed_layers(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int max_disp = 4;
    // Up to this many display slots are scanned; empty slots are skipped.
    GEN_RAISE(edt__data_max_disp_lyrs(group, &max_disp));
    std::string s;
    // Reserves 65 bytes per name (LEN_NAME plus the ";") plus some slack; the string grows anyway
    // if needed.
    s.reserve((size_t)max_disp * 65 + 130);
    for (int i = 0; i < max_disp; i++) {
        if (edt->disp_lyr[i] == NULL_DID)
            continue;
        char name[LEN_NAME + 1];
        GEN_RAISE(jox__comm_entity_name(edt->disp_lyr[i], name));
        s += name;
        // Each name is followed by ";", so layers "top" and "gnd" answer "top;gnd;". No shown
        // layer answers "".
        s += ';';
    }
    GEN_RAISE(respond(s.c_str()));
    return E_OK;
}

static int h_get_affect_layer(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int *ids = nullptr, num = 0;
    // The id list is allocated by the callee and freed here on every path below.
    GEN_RAISE(edt__lyr_get_affect_layer(group, &ids, &num));
    // num * 65 + 1 bytes hold num names of at most 64 characters, each followed by a blank, plus
    // the terminator that strcat needs.
    char *str = (char *)GEN_CALLOC(num * 65 + 1, 1);
    // A failed allocation frees the id list before the assertion returns.
    if (!L_PTR(str) && ids)
        GEN_FREE(ids);
    GEN_ASSERT(L_PTR (str), JOX_COMM_STATUS_ARG);
    int status = E_OK;
    // The loop stops at the first failing name lookup; its status is returned after both buffers
    // are freed.
    for (int i = 0; status == E_OK && i < num; i++) {
        char name[LEN_NAME + 1];
        status = jox__comm_entity_name(ids[i], name);
        if (status == E_OK) {
            std::strcat(str, name);
            std::strcat(str, " ");
        }
    }
    if (status == E_OK)
        status = respond(str);
    GEN_FREE(str);
    if (ids)
        GEN_FREE(ids);
    GEN_RAISE(status);
    return E_OK;
}

static int h_get_select_count(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int count = 0;
    GEN_RAISE(edt__fselect_count(group, &count));
    char buf[32];
    // The count goes out as decimal text.
    std::snprintf(buf, sizeof(buf), "%d", count);
    GEN_RAISE(respond(buf));
    return E_OK;
}

/* The popups that show coordinates after the origin moved. */
static int origin_refresh(int edt_num)
{
    // The popups that show coordinates relative to the origin, a subset of those units_refresh
    // updates.
    GEN_RAISE(edt__gdi_prompt(edt_num));
    GEN_RAISE(edt__fselect_sym_datum_show(edt_num));
    GEN_RAISE(edt__fselect_stp_datum_show(edt_num));
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(edt__stp_auto_sr_update(edt_num));
    GEN_RAISE(edt__fselect_anchor_show(edt_num));
    GEN_RAISE(edt__sp_units_changed(edt_num));
    return E_OK;
}

static int round_away(double v)
{
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3 and -2.4 gives -2.
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

static int h_origin(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    double x = 0, y = 0;
    // push starts at 1, the field's default.
    int push = 1;
    // x and y are read as plain reals in the field's terms, not through the X and Y conversions.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "x", JOX_ARG_REAL, &x, "y", JOX_ARG_REAL, &y, "push_in_stack",
                                      JOX_ARG_INT, &push));
    // The origin is drawn with 1 before the move and with 0 after it.
    GEN_RAISE(edt__gdisp_origin_draw(group, 1));
    // The old origin is kept for the stack push below.
    int old_x = edt->x_origin, old_y = edt->y_origin;
    // Field values times DML_UNITS_PER_INCH, rounded half away from zero, become the stored
    // origin; 0.5 becomes half of DML_UNITS_PER_INCH.
    edt->x_origin = round_away(x * DML_UNITS_PER_INCH);
    edt->y_origin = round_away(y * DML_UNITS_PER_INCH);
    GEN_RAISE(edt__gdisp_origin_draw(group, 0));
    // The grid is redrawn only when a grid mode is on.
    if (edt->grid_mode != 0)
        GEN_RAISE(edt__gdisp_draw_items(group));
    GEN_RAISE(origin_refresh(group));
    // push_in_stack 1 stores the previous origin; any other value leaves the stack alone.
    if (push == 1)
        GEN_RAISE(jox__edt_origin_push(group, old_x, old_y));
    return E_OK;
}

static int h_get_origin(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    // Units 1 is mm, so the stored value is scaled by 25.4; otherwise it is answered in inches.
    double f = edt->units == 1 ? 25.4 : 1.0;
    char buf[80];
    // Ten decimals each, separated by a blank. An x origin of half DML_UNITS_PER_INCH answers
    // 0.5000000000 in inches or 12.7000000000 in mm.
    std::snprintf(buf, sizeof(buf), "%.10lf %.10lf", edt->x_origin / (double)DML_UNITS_PER_INCH * f,
                  edt->y_origin / (double)DML_UNITS_PER_INCH * f);
    GEN_RAISE(respond(buf));
    return E_OK;
}

static int h_reread_layer(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    GEN_RAISE(arg(group, cnum, "layer", JOX_ARG_TEXT, tx.add()));
    // A missing layer text is passed as "".
    GEN_RAISE(edt__lyr_reread(group, tx.t[0] ? tx.t[0] : ""));
    return E_OK;
}

static int h_reread_comp(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(edt__eda_reread_comp(group));
    return E_OK;
}

/* The file of debug_get_mem_info: a plain name inside the temporary
 * directory, opened without following a link; null for anything else. */
static FILE *mem_info_file(const char *name, int open_mode)
{
    // Refuses a null or empty name, any name containing "/" or "\\", and "." and "..". The caller
    // then prints to standard output instead.
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strcmp(name, ".") == 0 ||
        std::strcmp(name, "..") == 0)
        return nullptr;
    // Without a temporary directory no file is opened.
    const char *tmp = gen__kavro_get_tmp();
    if (!tmp || !*tmp)
        return nullptr;
    std::string path = std::string(tmp) + "/" + name;
    // O_NOFOLLOW makes the open fail when the name is a symbolic link. open_mode 0 truncates; any
    // other value appends.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (open_mode == 0 ? O_TRUNC : O_APPEND);
    // A newly created file is readable and writable by its owner only (0600).
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0)
        return nullptr;
    FILE *fp = fdopen(fd, open_mode == 0 ? "w" : "a");
    // When fdopen fails, the descriptor is closed here, since no FILE owns it.
    if (!fp)
        close(fd);
    return fp;
}

static int h_debug_get_mem_info(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int open_mode = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "file_path", JOX_ARG_TEXT, tx.add(), "open_mode", JOX_ARG_INT,
                                      &open_mode));
    gen_mem_info_struc info = {};
    GEN_RAISE(gen__mem_get_info(&info));
    // The name comes from the command's file_path field.
    FILE *fp = mem_info_file(tx.t[0], open_mode);
    if (fp) {
        // The allocated size is written as an int in a field 10 wide, then the file is closed.
        std::fprintf(fp, "%10d bytes\n", (int)info.alloc_size);
        std::fclose(fp);
    } else {
        // Without a usable file, the same line goes to standard output.
        std::printf("%10d bytes\n", (int)info.alloc_size);
        std::fflush(stdout);
    }
    return E_OK;
}

/* ---- handlers: display, zoom, pan and pop-views ---- */

static int h_display_grid(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0, xgrid = 0, ygrid = 0;
    // xgrid and ygrid are read as SIZE kinds, in editor integer sizes.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "mode", JOX_ARG_OPTION, &mode, "xgrid", JOX_ARG_SIZE, &xgrid,
                                      "ygrid", JOX_ARG_SIZE, &ygrid));
    edt->grid_mode = mode;
    edt->xgrid = xgrid;
    edt->ygrid = ygrid;
    // The snap options are shown again before the grid is drawn.
    GEN_RAISE(jox__edt_show_snap_options(group));
    GEN_RAISE(edt__gdisp_draw_items(group));
    return E_OK;
}

static int h_display_width(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0;
    GEN_RAISE(arg(group, cnum, "mode", JOX_ARG_OPTION, &mode));
    // The mode is an index of width_modes, passed on as is.
    GEN_RAISE(edt__gdisp_display_width(group, mode));
    return E_OK;
}

/* The display settings of one pattern: read, compare (unless told not to),
 * store, refresh the display-options popup and redraw as the setting needs. */
enum { REDRAW_NONE, REDRAW_FULL, REDRAW_DIM, REDRAW_ITEMS };

// Shared by the display handlers. setting_of returns a reference to one int32_t field of the
// editor record. compare false stores and redraws even an unchanged value. redraw picks none,
// full, dimensions-then-full, or items only.
template <class Field>
static int display_setting(int cnum, int group, const char *field, Field setting_of, bool compare, int redraw)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int value = 0;
    GEN_RAISE(arg(group, cnum, field, JOX_ARG_OPTION, &value));
    // A reference, so the assignment below changes the record itself.
    int32_t &setting = setting_of(edt);
    if (compare && setting == value)
        return E_OK;
    setting = value;
    // The display-options popup is refreshed before any drawing.
    GEN_RAISE(jox__edt_show_display_options(group));
    // REDRAW_DIM first tells the dimension code of the change, then takes the full redraw as well.
    if (redraw == REDRAW_DIM)
        GEN_RAISE(edt__dim_display_changed(group, 0));
    if (redraw == REDRAW_FULL || redraw == REDRAW_DIM)
        GEN_RAISE(edt__gdisp_redraw(group));
    if (redraw == REDRAW_ITEMS)
        GEN_RAISE(edt__gdisp_draw_items(group));
    return E_OK;
}

static int h_display_sr(int cnum, int group)
{
    return display_setting(
        cnum, group, "display", [](edt_struc *e) -> int32_t & { return e->sr_display; }, true, REDRAW_FULL);
}

static int h_negative_data(int cnum, int group)
{
    // No comparison: negative_data always stores and redraws.
    return display_setting(
        cnum, group, "mode", [](edt_struc *e) -> int32_t & { return e->negative_mode; }, false, REDRAW_FULL);
}

static int h_display_profile(int cnum, int group)
{
    return display_setting(
        cnum, group, "display", [](edt_struc *e) -> int32_t & { return e->profile_display; }, true, REDRAW_FULL);
}

static int h_display_dim(int cnum, int group)
{
    // A change of the dimension display takes the REDRAW_DIM path.
    return display_setting(
        cnum, group, "display", [](edt_struc *e) -> int32_t & { return e->g.dim.dimdisp_mode; }, true, REDRAW_DIM);
}

static int h_display_dim_msg(int cnum, int group)
{
    // The message setting only stores the value and refreshes the popup.
    return display_setting(
        cnum, group, "display_msg", [](edt_struc *e) -> int32_t & { return e->g.dim.display_msg; }, true,
        REDRAW_NONE);
}

static int h_display_chain(int cnum, int group)
{
    return display_setting(
        cnum, group, "display", [](edt_struc *e) -> int32_t & { return e->chain_display; }, true, REDRAW_ITEMS);
}

static int h_display_comp(int cnum, int group)
{
    return display_setting(
        cnum, group, "display", [](edt_struc *e) -> int32_t & { return e->comp_display; }, true, REDRAW_ITEMS);
}

/* With "many" and show_board, board layers that are not displayed fill the
 * free slots in layer-table order; an interrupted drawing stops that and the
 * full redraw. */
static int h_multi_layer_disp(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0, show_board = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "mode", JOX_ARG_OPTION, &mode, "show_board", JOX_ARG_OPTION,
                                      &show_board));
    // "default" (index 0) allows 4 display layers; "many" allows EDT_MAX_DISP_LYRS.
    edt->max_disp_lyrs = mode == 0 ? 4 : EDT_MAX_DISP_LYRS;
    GEN_RAISE(jox__edt_show_display_options(group));
    bool interrupted = false;
    // Board layers are added only in "many" mode with show_board at 1 ("yes" in no_yes).
    if (edt->max_disp_lyrs == EDT_MAX_DISP_LYRS && show_board == 1) {
        for (int i = 0; i < edt->num_lyrs && !interrupted; i++) {
            int lyrid = edt->lyrs[i].lyrid;
            int slot = -1, context = 0;
            // A layer that already has a slot is skipped.
            GEN_RAISE(edt__lyr_disp_lyr_of(group, lyrid, &slot));
            if (slot >= 0)
                continue;
            GEN_RAISE(dml__lst_lyr_context(lyrid, &context));
            // Only layers of context 1 are added.
            if (context != 1)
                continue;
            // The layer's features are read before it takes a slot.
            GEN_RAISE(dml__f_lyr_read(lyrid, 0));
            GEN_RAISE(edt__lyr_free_slot(group, &slot));
            // A missing free slot skips the layer, but the loop goes on.
            if (slot < 0)
                continue;
            int status = edt__glyrs_display_lyr(group, lyrid, 1, slot);
            // Status 30004 is taken as an interrupted drawing and ends the loop; any other failure
            // ends the command.
            if (status == 30004)
                interrupted = true;
            else
                GEN_RAISE(status);
        }
    }
    // After an interruption the full redraw is skipped; the layer drawing below still runs.
    if (!interrupted)
        GEN_RAISE(edt__gdisp_redraw(group));
    GEN_RAISE(edt__glyrs_draw(group));
    return E_OK;
}

static int h_display_drill(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0;
    GEN_RAISE(arg(group, cnum, "mode", JOX_ARG_OPTION, &mode));
    GEN_RAISE(edt__gdisp_display_drill(group, mode));
    return E_OK;
}

static int h_display_text(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0;
    GEN_RAISE(arg(group, cnum, "mode", JOX_ARG_OPTION, &mode));
    // Only VALUE (0) and NAME (1) are accepted.
    if (mode != 0 && mode != 1)
        GEN_ASSERT(0, JOX_COMM_STATUS_ARG);
    edt->text_display = mode;
    GEN_RAISE(edt__gdisp_redraw(group));
    return E_OK;
}

static int h_display_pre_rlq(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0;
    GEN_RAISE(arg(group, cnum, "mode", JOX_ARG_OPTION, &mode));
    GEN_RAISE(jox__edt_set_pre_rlq(group, mode));
    return E_OK;
}

static int h_use_placed_comp_only(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0;
    GEN_RAISE(arg(group, cnum, "mode", JOX_ARG_OPTION, &mode));
    GEN_RAISE(jox__edt_set_eda_flag(group, mode));
    return E_OK;
}

static int h_display_comp_outline_mode(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int mode = 0;
    GEN_RAISE(arg(group, cnum, "mode", JOX_ARG_OPTION, &mode));
    GEN_RAISE(jox__edt_set_comp_outline(group, mode));
    return E_OK;
}

static int h_clear_highlight(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(edt__gdisp_highlight_clear(group, -1, 0));
    GEN_RAISE(edt__eda_clear_highlight(group));
    GEN_RAISE(edt__gdisp_draw_items(group));
    return E_OK;
}

/* Settings stored as the option index, nothing redrawn. */
static int store_option(int cnum, int group, const char *field, int32_t edt_struc::*setting)
{
    // setting is a member pointer into edt_struc, so one routine serves several settings. The
    // index is stored with no redraw.
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int value = 0;
    GEN_RAISE(arg(group, cnum, field, JOX_ARG_OPTION, &value));
    edt->*setting = value;
    return E_OK;
}

static int h_feat_hist_update(int cnum, int group)
{
    return store_option(cnum, group, "automatic", &edt_struc::feat_hist_update);
}

static int h_lin_hist_update(int cnum, int group)
{
    return store_option(cnum, group, "automatic", &edt_struc::lin_hist_update);
}

static int h_graphic_cursor(int cnum, int group)
{
    return store_option(cnum, group, "mode", &edt_struc::cursor_mode);
}

static int h_pv_cont_mode(int cnum, int group)
{
    return store_option(cnum, group, "mode", &edt_struc::pv_cont_mode);
}

static int h_display_transform(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int angle = 0, mirror = 1;
    // mirror starts at 1, "no" in yes_no.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "angle", JOX_ARG_OPTION, &angle, "mirror", JOX_ARG_OPTION,
                                      &mirror));
    // Index 0 ("yes") becomes 1, the reverse of what jox__comm_display_transform sends.
    GEN_RAISE(edt__gdisp_display_transform(group, angle, mirror == 0 ? 1 : 0));
    return E_OK;
}

/* Commands that hand the editor to one worker. */
#define EDT_WORKER(h, worker)                                                                      \
    static int h(int, int group)                                                                   \
    {                                                                                              \
        EDT_OF(edt, group, JOX_COMM_STATUS_ARG);                                                   \
        GEN_RAISE(worker(group));                                                                  \
        return E_OK;                                                                               \
    }

// Each of these commands takes no field and passes its editor to one routine.
EDT_WORKER(h_display_transform_reset, edt__gdisp_display_transform_reset)
EDT_WORKER(h_pan_snake_ll, edt__gdisp_pan_snake_ll)
EDT_WORKER(h_pan_snake_ur, edt__gdisp_pan_snake_ur)
EDT_WORKER(h_pan_snake_cr, edt__gdisp_pan_snake_cr)
EDT_WORKER(h_zoom_in, edt__gdisp_zoom_in)
EDT_WORKER(h_zoom_out, edt__gdisp_zoom_out)
EDT_WORKER(h_zoom_back, edt__gdisp_zoom_back)
EDT_WORKER(h_zoom_refresh, edt__gdisp_zoom_refresh)
EDT_WORKER(h_zoom_highlighted, edt__gdisp_zoom_highlighted)
EDT_WORKER(h_zoom_selected, edt__gdisp_zoom_selected)
EDT_WORKER(h_filter_area_strt, edt__ffilter_area_strt)
EDT_WORKER(h_sel_reverse, edt__ffilter_sel_reverse)
EDT_WORKER(h_comp_options_open, edt__eda_comp_options_open)
EDT_WORKER(h_comp_options_close, edt__eda_comp_options_close)

static int pan_percent(int cnum, int group, int (*worker)(int, double))
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    double percent = 90;
    // 90 stays if the read leaves it unchanged; the field's own default is also 90.
    GEN_RAISE(arg(group, cnum, "percent", JOX_ARG_REAL, &percent));
    GEN_RAISE(worker(group, percent));
    return E_OK;
}

static int h_pan_up(int cnum, int group)
{
    return pan_percent(cnum, group, edt__gdisp_pan_up);
}

static int h_pan_down(int cnum, int group)
{
    return pan_percent(cnum, group, edt__gdisp_pan_down);
}

static int h_pan_left(int cnum, int group)
{
    return pan_percent(cnum, group, edt__gdisp_pan_left);
}

static int h_pan_right(int cnum, int group)
{
    return pan_percent(cnum, group, edt__gdisp_pan_right);
}

static int h_pan_center(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int x = 0, y = 0;
    // x and y are converted to editor integer coordinates by the X and Y kinds.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "x", JOX_ARG_X, &x, "y", JOX_ARG_Y, &y));
    GEN_RAISE(edt__gdisp_pan_center(group, x, y));
    return E_OK;
}

static int h_pan_snake_fw(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    // The second argument is 0 here and 1 for the backward command; both pass 90.
    GEN_RAISE(edt__gdisp_pan_snake(group, 0, 90));
    return E_OK;
}

static int h_pan_snake_bw(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(edt__gdisp_pan_snake(group, 1, 90));
    return E_OK;
}

static int h_pan_feat(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int index = 1, auto_zoom = 0;
    // index is 1-based; auto_zoom is a yes_no index, so 0 means zoom.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "layer", JOX_ARG_TEXT, tx.add(), "index", JOX_ARG_INT, &index,
                                      "auto_zoom", JOX_ARG_OPTION, &auto_zoom));
    int lyrid = NULL_DID;
    GEN_RAISE(find_layer(group, tx.t[0], &lyrid));
    int32_t lyr_comp = 0, edaid = NULL_DID, parent = NULL_DID;
    dml_data_arg props[3] = {DML_ARG("lyr_comp", &lyr_comp), DML_ARG("edaid", &edaid), DML_ARG("parent", &parent)};
    // The three layer properties tell whether the layer holds components, which side, and the
    // entities that the component calls need.
    GEN_RAISE(dml__data_get(lyrid, props, 3));
    int zoom = auto_zoom == 0 ? 1 : 0;
    // On a component layer, lyr_comp 1 is side 0 and any other non-zero value side 1. The
    // component is panned to and its info line shown at index - 1, so index 3 passes 2.
    if (lyr_comp != 0) {
        int side = lyr_comp == 1 ? 0 : 1;
        GEN_RAISE(edt__eda_pan_comp(group, edaid, side, index - 1, zoom, 1));
        GEN_RAISE(edt__eda_comp_info_line(group, parent, side, index - 1, nullptr, 0));
        return E_OK;
    }
    dml_f_struc f = {};
    // A feature layer is read before its feature index - 1 is fetched.
    GEN_RAISE(edt__db_lyr_read(group, lyrid));
    GEN_RAISE(dml__f_get(lyrid, index - 1, &f, __FILE__, __LINE__));
    // The feature prompt appears only when the pan succeeded. f is freed on both outcomes before
    // the status is returned.
    int status = edt__gdisp_pan_feat(group, &f, zoom, 1);
    if (status == E_OK)
        status = edt__mess_feat_prompt(group, lyrid, &f, 1, 1);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

static int read_box(int cnum, int group, int *x1, int *y1, int *x2, int *y2)
{
    // The four corners are converted to editor integer coordinates.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "x1", JOX_ARG_X, x1, "y1", JOX_ARG_Y, y1, "x2", JOX_ARG_X, x2,
                                      "y2", JOX_ARG_Y, y2));
    return E_OK;
}

static int h_zoom_area(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GEN_RAISE(read_box(cnum, group, &x1, &y1, &x2, &y2));
    // A box with no width or no height fails with JOX_COMM_STATUS_BOX.
    if (x1 == x2 || y1 == y2) {
        GEN_TRACE();
        return JOX_COMM_STATUS_BOX;
    }
    // The corners are put in order, so (5,7) and (1,2) give the box 1,2 to 5,7.
    mat_limits_struc box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    GEN_RAISE(edt__gdisp_zoom_area(group, &box));
    return E_OK;
}

static int h_zoom_home(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(edt__gdisp_zoom_home(group, 1));
    return E_OK;
}

/* "a:b" with two numbers above 0; the factor is stored once the view took it. */
static int h_zoom_factor(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    GEN_RAISE(arg(group, cnum, "factor", JOX_ARG_TEXT, tx.add()));
    const char *t_factor = tx.t[0];
    // The factor text must have been read.
    GEN_ASSERT(t_factor != NULL, JOX_COMM_STATUS_ARG);
    double num = 0, den = 0;
    // Both numbers must be above 0. "2:1" gives 2.0, while "1:0", "abc" and a NaN are refused with
    // JOX_COMM_STATUS_FACTOR.
    if (std::sscanf(t_factor, "%lf:%lf", &num, &den) != 2 || !(num > 0) || !(den > 0)) {
        GEN_TRACE();
        return JOX_COMM_STATUS_FACTOR;
    }
    GEN_RAISE(edt__gdisp_zoom_factor(group, num / den));
    // The pair is stored only after the view accepted the factor, so a refused factor keeps the
    // old pair.
    edt->zoom_num = num;
    edt->zoom_den = den;
    return E_OK;
}

/* The pop-view commands do nothing for an editor without window. */
static edt_struc *pv_edt(int group)
{
    // A missing record also yields null, so the pop-view handlers then return E_OK without reading
    // any field.
    edt_struc *edt = edt__data_rec(group);
    return edt && edt->page != -1 ? edt : nullptr;
}

static int h_zoom_pv_open(int cnum, int group)
{
    if (!pv_edt(group))
        return E_OK;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x_win = 0, y_win = 0, w_win = 1, h_win = 1;
    GEN_RAISE(read_box(cnum, group, &x1, &y1, &x2, &y2));
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "x_win", JOX_ARG_INT, &x_win, "y_win", JOX_ARG_INT, &y_win,
                                      "w_win", JOX_ARG_INT, &w_win, "h_win", JOX_ARG_INT, &h_win));
    int pv_num = -1;
    // pv_num receives the number of the new pop-view, which is answered as decimal text.
    GEN_RAISE(jox__edt_popview_open(group, x1, y1, x2, y2, x_win, y_win, w_win, h_win, &pv_num));
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", pv_num);
    GEN_RAISE(respond(buf));
    return E_OK;
}

static int h_zoom_pv_close(int cnum, int group)
{
    if (!pv_edt(group))
        return E_OK;
    int all = 1, popview = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "all", JOX_ARG_OPTION, &all, "popview", JOX_ARG_INT, &popview));
    // all is a yes_no index: 0 closes every pop-view, otherwise only the numbered one closes.
    if (all == 0)
        GEN_RAISE(jox__edt_popview_close_all(group));
    else
        GEN_RAISE(jox__edt_popview_close(group, popview));
    return E_OK;
}

static int h_zoom_pv_move(int cnum, int group)
{
    if (!pv_edt(group))
        return E_OK;
    int popview = 1, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // First the pop-view number, then the new box converted to editor coordinates.
    GEN_RAISE(arg(group, cnum, "popview", JOX_ARG_INT, &popview));
    GEN_RAISE(read_box(cnum, group, &x1, &y1, &x2, &y2));
    GEN_RAISE(jox__edt_popview_set_box(group, popview, x1, y1, x2, y2, 1));
    return E_OK;
}

/* Only the base name of fname names the picture file in the temporary
 * directory; an empty name, "." and ".." are refused. */
static int h_zoom_pv_print(int cnum, int group)
{
    if (!pv_edt(group))
        return E_OK;
    fetched_texts tx;
    int popview = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "popview", JOX_ARG_INT, &popview, "fname", JOX_ARG_TEXT,
                                      tx.add()));
    const char *fname = tx.t[0] ? tx.t[0] : "";
    // The base is what follows the last "/" and then the last "\\", so "a/b\\c.png" gives "c.png".
    const char *base = std::strrchr(fname, '/');
    base = base ? base + 1 : fname;
    if (const char *b = std::strrchr(base, '\\'))
        base = b + 1;
    // An empty base, "." and ".." are refused with JOX_COMM_STATUS_ARG.
    GEN_ASSERT(*base != '\0' && std::strcmp(base, ".") != 0 && std::strcmp(base, "..") != 0, JOX_COMM_STATUS_ARG);
    GEN_RAISE(jox__edt_popview_save(group, popview, base));
    return E_OK;
}

/* ---- handlers: filters, selection and components ---- */

/* filter_name and update_popup, read always by the filter-setting commands. */
static int filter_head(int cnum, int group, fetched_texts &tx, char **name, int *update)
{
    // Both fields are read into the caller's tx, so the name is freed with the handler's other
    // texts. The name is the last slot added, and idx is a yes_no index turned into 1 for "yes".
    int idx = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "filter_name", JOX_ARG_TEXT, tx.add(), "update_popup",
                                      JOX_ARG_OPTION, &idx));
    *name = tx.t[tx.n - 1];
    *update = idx == 0 ? 1 : 0;
    return E_OK;
}

/* A dcode text that is empty, not one number or negative is -1. */
static int dcode_of(const char *text)
{
    // "12" gives 12, while "-3" and "abc" give -1. sscanf stops at the first non-digit, so "7x"
    // gives 7.
    int v = -1;
    if (!text || !*text || std::sscanf(text, "%d", &v) != 1 || v < 0)
        return -1;
    return v;
}

static int h_filter_set(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    char *name = nullptr;
    int update = 0;
    // The filter name and update flag are read first.
    GEN_RAISE(filter_head(cnum, group, tx, &name, &update));
    int ag = 0, tg = 0, pg = 0, ig = 0, eg = 0, prg = 0, dg = 0;
    int active = 0, profile = 0;
    unsigned int types = 0, pol = 0;
    // Three text slots are reserved up front; a slot whose field was not given stays null.
    char **inc = tx.add(), **exc = tx.add(), **dcode = tx.add();
    // Each field is read only when given, and its given flag travels with the value to the filter.
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "active", &ag, JOX_ARG_OPTION, &active));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "profile", &prg, JOX_ARG_OPTION, &profile));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "feat_types", &tg, JOX_ARG_OPTIONS, &types));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "polarity", &pg, JOX_ARG_OPTIONS, &pol));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "include_syms", &ig, JOX_ARG_TEXT, inc));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "exclude_syms", &eg, JOX_ARG_TEXT, exc));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "dcode", &dg, JOX_ARG_TEXT, dcode));
    // active is a yes_no index and is inverted. The feat_types mask bits follow feat_types: bit 0
    // line, 1 pad, 2 surface, 3 arc, 4 text. Polarity bit 0 is positive and bit 1 negative. A mask
    // of 9 passes line and arc as 1.
    GEN_RAISE(edt__ffilter_filter_set(group, name, update, ag, active == 0 ? 1 : 0, tg, (types >> 0) & 1,
                                      (types >> 1) & 1, (types >> 2) & 1, (types >> 3) & 1, (types >> 4) & 1, pg,
                                      pol & 1, (pol >> 1) & 1, ig, *inc, eg, *exc, prg, profile, dg,
                                      dg ? dcode_of(*dcode) : -1));
    return E_OK;
}

static int filter_reset(int cnum, int group, int (*worker)(int, const char *))
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    // The one field is the filter's name, handed to the reset routine.
    GEN_RAISE(arg(group, cnum, "filter_name", JOX_ARG_TEXT, tx.add()));
    GEN_RAISE(worker(group, tx.t[0]));
    return E_OK;
}

static int h_filter_reset(int cnum, int group)
{
    return filter_reset(cnum, group, edt__ffilter_reset);
}

static int h_filter_atr_reset(int cnum, int group)
{
    return filter_reset(cnum, group, edt__ffilter_filter_atr_reset);
}

static int h_filter_adv_reset(int cnum, int group)
{
    return filter_reset(cnum, group, edt__ffilter_filter_adv_reset);
}

static int h_filter_comp_reset(int cnum, int group)
{
    return filter_reset(cnum, group, edt__efilter_comp_reset);
}

static int h_filter_atr_set(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int condition = 1;
    // attribute names the attribute; condition is a yes_no index.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "attribute", JOX_ARG_TEXT, tx.add(), "condition",
                                      JOX_ARG_OPTION, &condition));
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    // The step's job attribute table supplies the attribute names.
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    edt_atr_crit_struc e = {};
    // The name is looked up among feature and component attributes; a null text is searched as "".
    GEN_RAISE(dml__atr_name2num(atrid, tx.t[0] ? tx.t[0] : "", DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT,
                                &e.atr_num));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, e.atr_num, &elem));
    // Without an element the attribute's type is unknown, so the command fails.
    GEN_ASSERT(L_PTR (elem), JOX_COMM_STATUS_ARG);
    e.type = elem->type;
    // 0 ("yes") turns the condition on; only then are the value fields read.
    e.condition = condition == 0 ? 1 : 0;
    if (e.condition) {
        switch (e.type) {
        case DML_ATR_TYPE_TXT: {
            // Each extra text takes a new slot, and the last slot added is the one just read.
            GEN_RAISE(arg(group, cnum, "text", JOX_ARG_TEXT, tx.add()));
            const char *txt = tx.t[tx.n - 1] ? tx.t[tx.n - 1] : "";
            // The text is checked against the criterion buffer, then copied with at most sizeof -
            // 1 characters.
            GEN_CHECK(STRLEN(txt) <= (sizeof(e.u.t.txt)-1));
            gen__str_cpy(e.u.t.txt, txt, (int)sizeof(e.u.t.txt) - 1);
            break;
        }
        case DML_ATR_TYPE_OPT:
            GEN_RAISE(arg(group, cnum, "option", JOX_ARG_TEXT, tx.add()));
            // The option text becomes its index in the attribute's option list.
            GEN_RAISE(dml__atr_opt_index(atrid, e.atr_num, tx.t[tx.n - 1] ? tx.t[tx.n - 1] : "", &e.u.opt));
            break;
        case DML_ATR_TYPE_INT:
            GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "min_int_val", JOX_ARG_INT, &e.u.i.min, "max_int_val",
                                              JOX_ARG_INT, &e.u.i.max));
            break;
        case DML_ATR_TYPE_FLT:
            GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "min_float_val", JOX_ARG_REAL, &e.u.f.min,
                                              "max_float_val", JOX_ARG_REAL, &e.u.f.max));
            break;
        // A boolean attribute needs no value.
        case DML_ATR_TYPE_BOL:
            break;
        default:
            GEN_ASSERT(0, JOX_COMM_STATUS_ARG);
        }
    }
    // The filter name is read last, into its own slot.
    GEN_RAISE(arg(group, cnum, "filter_name", JOX_ARG_TEXT, tx.add()));
    GEN_RAISE(edt__ffilter_filter_atr_set(group, tx.t[tx.n - 1], &e));
    return E_OK;
}

/* The advanced criteria in field order, with the kind each is read with. */
static const struct {
    // The criteria in the order of the filter record's arrays: index k here is index k of ival,
    // dval, text and given.
    const char *name;
    int kind;
} adv_fields[EDT_ADV_NUM] = {
    {"min_dx", JOX_ARG_SIZE_MIL}, {"max_dx", JOX_ARG_SIZE_MIL}, {"min_dy", JOX_ARG_SIZE_MIL},
    {"max_dy", JOX_ARG_SIZE_MIL}, {"min_length", JOX_ARG_SIZE_MIL}, {"max_length", JOX_ARG_SIZE_MIL},
    {"min_width", JOX_ARG_SIZE_MIL}, {"max_width", JOX_ARG_SIZE_MIL}, {"min_t_ang", JOX_ARG_REAL},
    {"max_t_ang", JOX_ARG_REAL}, {"min_sweep", JOX_ARG_REAL}, {"max_sweep", JOX_ARG_REAL},
    {"min_diameter", JOX_ARG_SIZE_MIL}, {"max_diameter", JOX_ARG_SIZE_MIL}, {"cw", JOX_ARG_OPTIONS},
    {"angles", JOX_ARG_OPTIONS}, {"mirror", JOX_ARG_OPTIONS}, {"min_angle", JOX_ARG_REAL}, {"max_angle", JOX_ARG_REAL},
    {"min_resize", JOX_ARG_SIZE_MIL}, {"max_resize", JOX_ARG_SIZE_MIL}, {"min_islands", JOX_ARG_INT},
    {"max_islands", JOX_ARG_INT}, {"min_holes", JOX_ARG_INT}, {"max_holes", JOX_ARG_INT}, {"min_edges", JOX_ARG_INT},
    {"max_edges", JOX_ARG_INT}, {"min_area", JOX_ARG_AREA}, {"max_area", JOX_ARG_AREA}, {"string", JOX_ARG_TEXT},
    {"font", JOX_ARG_TEXT}, {"min_strlen", JOX_ARG_INT}, {"max_strlen", JOX_ARG_INT}, {"barcode", JOX_ARG_OPTIONS},
    {"select", JOX_ARG_OPTIONS}, {"atr", JOX_ARG_OPTIONS}, {"atr_name", JOX_ARG_TEXT}, {"atr_val", JOX_ARG_TEXT},
    {"tbsm", JOX_ARG_OPTIONS}, {"drilled", JOX_ARG_OPTIONS}};

static int h_filter_adv_set(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    edt_a_filter_struc a = {};
    int given[EDT_ADV_NUM] = {};
    // REAL and AREA go to dval[k], texts to a new tx slot whose pointer is then kept in text[k],
    // and every other kind to ival[k]. The four text criteria plus the filter name stay within the
    // 20 slots.
    for (int k = 0; k < EDT_ADV_NUM; k++) {
        void *var = &a.ival[k];
        if (adv_fields[k].kind == JOX_ARG_REAL || adv_fields[k].kind == JOX_ARG_AREA)
            var = &a.dval[k];
        else if (adv_fields[k].kind == JOX_ARG_TEXT)
            var = tx.add();
        // A criterion not given leaves its entry zeroed and given[k] at 0.
        GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, adv_fields[k].name, &given[k], adv_fields[k].kind, var));
        if (adv_fields[k].kind == JOX_ARG_TEXT)
            a.text[k] = tx.t[tx.n - 1];
    }
    char *name = nullptr;
    int update = 0;
    // The filter name and update flag are read after the criteria.
    GEN_RAISE(filter_head(cnum, group, tx, &name, &update));
    GEN_RAISE(edt__ffilter_filter_adv_set(group, name, update, &a, given));
    return E_OK;
}

// The name lists in the order of c.names and c.names_given.
static const char *const comp_name_fields[EDT_COMP_NAMES] = {"ref_des_names", "pkg_names", "part_names",
                                                             "net_names", "cpn_names", "ipn_names",
                                                             "mpn_names", "vendor_names", "rpkg_names",
                                                             "bpkg_names"};
// The size criteria in the order of c.size and c.size_given, read as SIZE kinds.
static const char *const comp_size_fields[6] = {"min_length", "max_length", "min_width",
                                                "max_width", "min_pitch", "max_pitch"};

static int h_filter_comp_set(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    edt_comp_crit_struc c = {};
    for (int k = 0; k < 6; k++)
        GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, comp_size_fields[k], &c.size_given[k], JOX_ARG_SIZE,
                                             &c.size[k]));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "min_pin_count", &c.pins_given[0], JOX_ARG_INT, &c.pins[0]));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "max_pin_count", &c.pins_given[1], JOX_ARG_INT, &c.pins[1]));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "angles", &c.angles_given, JOX_ARG_INT, &c.angles));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "mirror", &c.mirror_given, JOX_ARG_INT, &c.mirror));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "pin_type", &c.pin_type_given, JOX_ARG_INT, &c.pin_type));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "special_angle", &c.spec_angle_given, JOX_ARG_REAL,
                                         &c.spec_angle));
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "special_angle_tol", &c.spec_angle_tol_given, JOX_ARG_REAL,
                                         &c.spec_angle_tol));
    int side = 0;
    // side is an index of comp_sides, mapped by the next line: popup 0 ("both") gives 2, 1 ("top")
    // gives 0, 2 ("bottom") gives 1. A side not given stays 0 and so becomes 2.
    GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, "side", &c.side_given, JOX_ARG_OPTION, &side));
    /* the filter's own sides: 0 top, 1 bottom, 2 both */
    c.side = side == 1 ? 0 : side == 2 ? 1 : 2;
    for (int k = 0; k < EDT_COMP_NAMES; k++) {
        char **text = tx.add();
        // A name list that was not given leaves a null pointer in c.names[k].
        GEN_RAISE(jox__comm_get_arg_if_given(group, cnum, comp_name_fields[k], &c.names_given[k], JOX_ARG_TEXT, text));
        c.names[k] = *text;
    }
    char *name = nullptr;
    int update = 0;
    // The ten name slots and the filter name use eleven of tx's twenty.
    GEN_RAISE(filter_head(cnum, group, tx, &name, &update));
    GEN_RAISE(edt__efilter_comp_set(group, name, update, &c));
    return E_OK;
}

static int h_filter_area_xy(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int x = 0, y = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "x", JOX_ARG_X, &x, "y", JOX_ARG_Y, &y));
    GEN_RAISE(edt__ffilter_area_xy(group, x, y));
    return E_OK;
}

/* An empty layer text, or one that names no layer of the editor, is every
 * affected layer (-1). */
static int layer_or_affected(int group, const char *name, int *lyrid)
{
    *lyrid = NULL_DID;
    // A null or empty text skips the lookup and leaves NULL_DID.
    if (name && *name)
        GEN_RAISE(edt__lyr_find_by_name(group, name, lyrid));
    return E_OK;
}

static int h_filter_area_end(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    // Option indexes from lists where index 0 turns the flag on, as the inversions below show.
    int operation = 0, area_type = 0, inside = 0, intersect = 1, lines_only = 1, ovals_only = 1;
    int min_len = 0, max_len = 0;
    double min_angle = 0, max_angle = 0;
    /* the two texts in order: arguments of one call have no order of evaluation */
    char **layer = tx.add(), **fname = tx.add();
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 12, "layer", JOX_ARG_TEXT, layer, "filter_name", JOX_ARG_TEXT,
                                      fname, "operation", JOX_ARG_OPTION, &operation, "area_type", JOX_ARG_OPTION,
                                      &area_type, "inside_area", JOX_ARG_OPTION, &inside, "intersect_area",
                                      JOX_ARG_OPTION, &intersect, "lines_only", JOX_ARG_OPTION, &lines_only,
                                      "ovals_only", JOX_ARG_OPTION, &ovals_only, "min_len", JOX_ARG_SIZE, &min_len,
                                      "max_len", JOX_ARG_SIZE, &max_len, "min_angle", JOX_ARG_REAL, &min_angle,
                                      "max_angle", JOX_ARG_REAL, &max_angle));
    int lyrid = NULL_DID;
    // The layer text becomes a layer id, NULL_DID for an empty text.
    GEN_RAISE(layer_or_affected(group, *layer, &lyrid));
    // The area type must lie in 0 to 2 before it is placed in the area record.
    GEN_ASSERT(area_type >= 0 && area_type < LENGTH(area_types), JOX_COMM_STATUS_ARG);
    // inside_area and intersect_area are inverted because index 0 is "yes".
    filter_area_struc area = {area_type, inside == 0 ? 1 : 0, intersect == 0 ? 1 : 0, nullptr, 0};
    // operation 0 ("select") becomes 1; lines_only and ovals_only are inverted the same way.
    GEN_RAISE(edt__ffilter_area_end(group, lyrid, *fname, operation == 0 ? 1 : 0, nullptr, &area,
                                    lines_only == 0 ? 1 : 0, ovals_only == 0 ? 1 : 0, min_len, max_len, min_angle,
                                    max_angle));
    return E_OK;
}

static int h_filter_highlight(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int lines_only = 1, ovals_only = 1, min_len = 0, max_len = 0;
    double min_angle = 0, max_angle = 0;
    /* the two texts in order: arguments of one call have no order of evaluation */
    char **layer = tx.add(), **fname = tx.add();
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 8, "layer", JOX_ARG_TEXT, layer, "filter_name", JOX_ARG_TEXT,
                                      fname, "lines_only", JOX_ARG_OPTION, &lines_only, "ovals_only",
                                      JOX_ARG_OPTION, &ovals_only, "min_len", JOX_ARG_SIZE, &min_len, "max_len",
                                      JOX_ARG_SIZE, &max_len, "min_angle", JOX_ARG_REAL, &min_angle, "max_angle",
                                      JOX_ARG_REAL, &max_angle));
    int lyrid = NULL_DID;
    GEN_RAISE(layer_or_affected(group, *layer, &lyrid));
    // Same inversions as filter_area_end; the two null arguments pass no filter and no area
    // record.
    GEN_RAISE(edt__ffilter_highlight(group, lyrid, *fname, nullptr, nullptr, lines_only == 0 ? 1 : 0,
                                     ovals_only == 0 ? 1 : 0, min_len, max_len, min_angle, max_angle));
    return E_OK;
}

static int h_sel_single_feat(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int operation = 0, x = 0, y = 0, tol = 0, cyclic = 0, shift = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 6, "operation", JOX_ARG_OPTION, &operation, "x", JOX_ARG_X, &x,
                                      "y", JOX_ARG_Y, &y, "tol", JOX_ARG_SIZE_MIL, &tol, "cyclic", JOX_ARG_OPTION,
                                      &cyclic, "shift", JOX_ARG_OPTION, &shift));
    // operation and cyclic come from lists whose index 0 means select or yes, so they are
    // inverted. shift comes from no_yes, where 1 is yes, so it passes 1 only for "yes".
    GEN_RAISE(edt__ffilter_sel_single(group, operation == 0 ? 1 : 0, cyclic == 0 ? 1 : 0, x, y, tol,
                                      shift == 1 ? 1 : 0));
    return E_OK;
}

static int h_sel_layer_feat(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int operation = 0, index = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "operation", JOX_ARG_OPTION, &operation, "layer", JOX_ARG_TEXT,
                                      tx.add(), "index", JOX_ARG_INT, &index));
    int lyrid = NULL_DID;
    GEN_RAISE(find_layer(group, tx.t[0], &lyrid));
    // index is 1-based in the field and 0-based in the call.
    GEN_RAISE(edt__ffilter_sel_layer_feat(group, operation == 0 ? 1 : 0, lyrid, index - 1));
    return E_OK;
}

static int h_sel_lines_length(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int min_len = 0, max_len = 0, unselect_prev = 0, longest_only = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 5, "filter_name", JOX_ARG_TEXT, tx.add(), "min_len", JOX_ARG_SIZE,
                                      &min_len, "max_len", JOX_ARG_SIZE, &max_len, "unselect_prev", JOX_ARG_OPTION,
                                      &unselect_prev, "longest_only", JOX_ARG_OPTION, &longest_only));
    // The layer is NULL_DID and the fourth argument fixed at 1; unselect_prev and longest_only are
    // inverted yes_no indexes.
    GEN_RAISE(edt__ffilter_sel_lines_length(group, NULL_DID, tx.t[0], 1, min_len, max_len, unselect_prev == 0 ? 1 : 0,
                                            longest_only == 0 ? 1 : 0, nullptr));
    return E_OK;
}

static int h_sel_multi_feat(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int operation = 0, resize = 0;
    unsigned int types = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "operation", JOX_ARG_OPTION, &operation, "feat_types",
                                      JOX_ARG_OPTIONS, &types, "resize_by", JOX_ARG_SIZE_MIL, &resize,
                                      "include_syms", JOX_ARG_TEXT, tx.add()));
    // The same five feature-type bits as filter_set, with resize_by read as a mil or micron size.
    GEN_RAISE(edt__ffilter_sel_multi_feat(group, operation == 0 ? 1 : 0, types & 1, (types >> 1) & 1,
                                          (types >> 2) & 1, (types >> 3) & 1, (types >> 4) & 1, resize, tx.t[0]));
    return E_OK;
}

static int h_sel_multi_comp(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    fetched_texts tx;
    int operation = 0, select_type = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "operation", JOX_ARG_OPTION, &operation, "select_type",
                                      JOX_ARG_OPTION, &select_type, "name", JOX_ARG_TEXT, tx.add()));
    // select_type is passed as its index in select_types.
    GEN_RAISE(edt__ffilter_sel_multi_comp(group, operation == 0 ? 1 : 0, select_type, tx.t[0]));
    return E_OK;
}

static int h_sel_all_feat(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    // A freshly initialized filter goes to the area end, with NULL_DID as layer and no area
    // record.
    f_filter filter{};
    GEN_RAISE(dml__f_filter_init(&filter));
    // The area is started and ended in one command; the filter is freed whatever either step
    // returns.
    int status = edt__ffilter_area_strt(group);
    if (status == E_OK)
        status = edt__ffilter_area_end(group, NULL_DID, nullptr, 1, &filter, nullptr, 0, 0, 0, 0, 0, 0);
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    return E_OK;
}

static int h_sel_clear_feat(int, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(edt__fselect_clear(group, NULL_DID, 1, 1));
    return E_OK;
}

static int h_sel_options(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    int o[7] = {};
    // The indexes pass to the filter unchanged.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 7, "clear_mode", JOX_ARG_OPTION, &o[0], "display_mode",
                                      JOX_ARG_OPTION, &o[1], "area_inout", JOX_ARG_OPTION, &o[2], "feature_select",
                                      JOX_ARG_OPTION, &o[3], "area_select", JOX_ARG_OPTION, &o[4],
                                      "components_select", JOX_ARG_OPTION, &o[5], "components_order",
                                      JOX_ARG_OPTION, &o[6]));
    GEN_RAISE(edt__ffilter_sel_options(group, o[0], o[1], o[2], o[3], o[4], o[5], o[6]));
    return E_OK;
}

/* jox__comm_check_not_sym
 *     Refuses an editor that shows a symbol with 126008. */
int jox__comm_check_not_sym(int edt_num)
{
    int is_sym = 0;
    // An editor whose step is a symbol is refused with JOX_COMM_STATUS_SYM after the trace.
    GEN_RAISE(edt__data_is_sym(edt_num, &is_sym));
    if (is_sym) {
        GEN_TRACE();
        return JOX_COMM_STATUS_SYM;
    }
    return E_OK;
}

static int h_comp_hist_open(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    // A symbol editor is refused before any field is read.
    GEN_RAISE(jox__comm_check_not_sym(group));
    fetched_texts tx;
    int select = 0, raise = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "layer", JOX_ARG_TEXT, tx.add(), "select", JOX_ARG_OPTION,
                                      &select, "raise", JOX_ARG_OPTION, &raise));
    // select and raise are no_yes indexes passed as they are, so 1 means yes.
    GEN_RAISE(edt__eda_comp_hist_open(group, tx.t[0], select, raise));
    return E_OK;
}

static int h_comp_hist_close(int cnum, int group)
{
    EDT_OF(edt, group, JOX_COMM_STATUS_ARG);
    GEN_RAISE(jox__comm_check_not_sym(group));
    fetched_texts tx;
    GEN_RAISE(arg(group, cnum, "layer", JOX_ARG_TEXT, tx.add()));
    GEN_RAISE(edt__eda_comp_hist_close(group, tx.t[0]));
    return E_OK;
}

/* ---- the table and its registration ---- */

#define BROW(n, h, f) {.name = (n), .rtn = (h), .fields = (f), .num_fields = LENGTH(f), .view_ok = 1}
// Same row shape as ROW0 in table A.
#define BROW0(n, h) {.name = (n), .rtn = (h), .view_ok = 1}

// One table serves every editor, and its row order, marked by the index comments, numbers the
// commands. Adding a row means raising JOX_COMM_EDT_NUM_COMMS.
static gen_line_comm_struc table_b[] = {
    BROW0("editor_page_close", h_editor_page_close),                   /* 0 */
    BROW("work_layer", h_work_layer, b_name),
    BROW("affected_layer", h_affected_layer, b_affected_layer),
    BROW("affected_filter", h_affected_filter, b_affected_filter),
    BROW("units", h_units, b_units),
    BROW0("get_units", h_get_units),                                   /* 5 */
    BROW("display_grid", h_display_grid, b_display_grid),
    BROW("display_width", h_display_width, b_display_width),
    BROW("display_layer", h_display_layer, b_display_layer),
    BROW0("clear_layers", h_clear_layers),
    BROW0("get_work_layer", h_get_work_layer),                         /* 10 */
    BROW0("get_displayed_layers", h_get_displayed_layers),
    BROW0("get_snap_layer", h_get_snap_layer),
    BROW0("get_affect_layer", h_get_affect_layer),
    BROW0("get_select_count", h_get_select_count),
    BROW("display_sr", h_display_sr, b_display),                       /* 15 */
    BROW("negative_data", h_negative_data, b_negative_data),
    BROW("multi_layer_disp", h_multi_layer_disp, b_multi_layer_disp),
    BROW("display_drill", h_display_drill, b_display_drill),
    BROW("display_text", h_display_text, b_display_text),
    BROW("display_profile", h_display_profile, b_display),             /* 20 */
    BROW("display_dim", h_display_dim, b_display),
    BROW("display_chain", h_display_chain, b_display),
    BROW("display_comp", h_display_comp, b_display),
    BROW("origin", h_origin, b_origin),
    BROW0("get_origin", h_get_origin),                                 /* 25 */
    BROW0("clear_highlight", h_clear_highlight),
    BROW("feat_hist_update", h_feat_hist_update, b_automatic),
    BROW("lin_hist_update", h_lin_hist_update, b_automatic),
    BROW("graphic_cursor", h_graphic_cursor, b_graphic_cursor),
    BROW("display_transform", h_display_transform, b_display_transform), /* 30 */
    BROW0("display_transform_reset", h_display_transform_reset),
    BROW("pan_up", h_pan_up, b_pan),
    BROW("pan_down", h_pan_down, b_pan),
    BROW("pan_left", h_pan_left, b_pan),
    BROW("pan_right", h_pan_right, b_pan),                             /* 35 */
    BROW("pan_center", h_pan_center, b_xy),
    BROW0("pan_snake_ll", h_pan_snake_ll),
    BROW0("pan_snake_ur", h_pan_snake_ur),
    BROW0("pan_snake_cr", h_pan_snake_cr),
    BROW0("pan_snake_fw", h_pan_snake_fw),                             /* 40 */
    BROW0("pan_snake_bw", h_pan_snake_bw),
    BROW("pan_feat", h_pan_feat, b_pan_feat),
    BROW("zoom_area", h_zoom_area, b_box),
    BROW0("zoom_in", h_zoom_in),
    BROW0("zoom_out", h_zoom_out),                                     /* 45 */
    BROW0("zoom_home", h_zoom_home),
    BROW0("zoom_back", h_zoom_back),
    BROW0("zoom_refresh", h_zoom_refresh),
    BROW0("zoom_highlighted", h_zoom_highlighted),
    BROW0("zoom_selected", h_zoom_selected),                           /* 50 */
    BROW("zoom_factor", h_zoom_factor, b_zoom_factor),
    BROW("zoom_pv_open", h_zoom_pv_open, b_zoom_pv_open),
    BROW("zoom_pv_close", h_zoom_pv_close, b_zoom_pv_close),
    BROW("zoom_pv_move", h_zoom_pv_move, b_zoom_pv_move),
    BROW("zoom_pv_print", h_zoom_pv_print, b_zoom_pv_print),           /* 55 */
    BROW("pv_cont_mode", h_pv_cont_mode, b_pv_cont_mode),
    BROW("filter_set", h_filter_set, b_filter_set),
    BROW("filter_reset", h_filter_reset, b_filter_name),
    BROW("filter_atr_set", h_filter_atr_set, b_filter_atr_set),
    BROW("filter_atr_reset", h_filter_atr_reset, b_filter_name),      /* 60 */
    BROW("filter_adv_set", h_filter_adv_set, b_filter_adv_set),
    BROW("filter_adv_reset", h_filter_adv_reset, b_filter_name),
    BROW("filter_comp_set", h_filter_comp_set, b_filter_comp_set),
    BROW("filter_comp_reset", h_filter_comp_reset, b_filter_name),
    BROW0("filter_area_strt", h_filter_area_strt),                     /* 65 */
    BROW("filter_area_xy", h_filter_area_xy, b_xy),
    BROW("filter_area_end", h_filter_area_end, b_filter_area_end),
    BROW("filter_highlight", h_filter_highlight, b_filter_highlight),
    BROW("sel_single_feat", h_sel_single_feat, b_sel_single_feat),
    BROW("sel_layer_feat", h_sel_layer_feat, b_sel_layer_feat),        /* 70 */
    BROW("sel_lines_length", h_sel_lines_length, b_sel_lines_length),
    BROW("sel_multi_feat", h_sel_multi_feat, b_sel_multi_feat),
    BROW("sel_multi_comp", h_sel_multi_comp, b_sel_multi_comp),
    BROW0("sel_all_feat", h_sel_all_feat),
    BROW0("sel_clear_feat", h_sel_clear_feat),                         /* 75 */
    BROW("sel_options", h_sel_options, b_sel_options),
    BROW0("sel_reverse", h_sel_reverse),
    BROW("display_dim_msg", h_display_dim_msg, b_display_dim_msg),
    BROW0("comp_options_open", h_comp_options_open),
    BROW0("comp_options_close", h_comp_options_close),                 /* 80 */
    BROW("comp_hist_open", h_comp_hist_open, b_comp_hist_open),
    BROW("comp_hist_close", h_comp_hist_close, b_comp_hist_close),
    BROW("reread_layer", h_reread_layer, b_layer),
    BROW0("reread_comp", h_reread_comp),
    BROW("display_pre_rlq_components", h_display_pre_rlq, b_pre_rlq), /* 85 */
    BROW("use_placed_comp_only", h_use_placed_comp_only, b_placed_only),
    BROW("display_comp_outline_mode", h_display_comp_outline_mode, b_outline),
    BROW("debug_get_mem_info", h_debug_get_mem_info, b_debug_get_mem_info),
};

// Stops the build when the row count and JOX_COMM_EDT_NUM_COMMS differ.
static_assert(sizeof(table_b) / sizeof(table_b[0]) == JOX_COMM_EDT_NUM_COMMS, "table B has 89 rows");

/* jox__comm_register_editor
 *     Registers table B under the editor's number as its command group. */
int jox__comm_register_editor(int edt_num)
{
    // The editor number becomes the group, which is why every table B handler takes its group as
    // an editor number.
    GEN_RAISE(gen__line_register(table_b, LENGTH(table_b), edt_num));
    return E_OK;
}

/* jox__comm_unregister_editor
 *     Removes the editor's command group. */
int jox__comm_unregister_editor(int edt_num)
{
    // Drops the editor's group, after which its command names no longer resolve.
    GEN_RAISE(gen__line_unregister(edt_num));
    return E_OK;
}

int jox__comm_register_group(int group, gen_line_comm_struc *table, int count)
{
    // Registers any other table under the given group.
    GEN_RAISE(gen__line_register(table, count, group));
    return E_OK;
}

/* jox__comm_set_edt_rtns
 *     Hands the editor module the window and command routines it calls. */
int jox__comm_set_edt_rtns(void)
{
    // Zero-initialized, so any routine not set below stays null.
    edt_win_rtns_struc rtns = {};
    rtns.init = jox__edt_init;
    rtns.create_window = jox__edt_create_window;
    rtns.show = jox__edt_show;
    rtns.close = jox__edt_close;
    rtns.set_title = jox__edt_set_title;
    rtns.set_callbacks = jox__edt_set_callbacks;
    rtns.set_value = jox__edt_keep_value;
    rtns.register_editor = jox__comm_register_editor;
    rtns.unregister_editor = jox__comm_unregister_editor;
    // The editor module issues its own actions through jox__comm_set_args and jox__comm_exec, so
    // they take the same checked and journalled path as the windows' commands.
    rtns.set_args = jox__comm_set_args;
    rtns.exec = jox__comm_exec;
    rtns.set_layer_label = jox__edt_set_layer_label;
    rtns.report_error = jox__edt_report_error;
    GEN_RAISE(edt__data_set_win_rtns(&rtns));
    // The display routines the drawing code calls back.
    edt_gdisp_win_rtns_struc view = {};
    view.message = jox__edt_message;
    view.info_text = jox__edt_set_info_text;
    view.show_feat_info = jox__edt_show_feat_info;
    view.show_display_options = jox__edt_show_display_options;
    view.orient_page = jox__edt_orient_page;
    view.direction_display = jox__edt_direction_display;
    view.popview_open = jox__edt_popview_open;
    view.popview_set_box = jox__edt_popview_set_box;
    view.comp_message = jox__edt_set_comp_message;
    view.layer_elem = jox__edt_set_layer_elem;
    GEN_RAISE(edt__gdisp_set_win_rtns(&view));
    GEN_RAISE(edt__gsnap_set_settings_rtn(jox__edt_snap_settings));
    // jox__edt_question answers the dimension tool's questions here and the layer, selection and
    // step-profile questions further down.
    GEN_RAISE(edt__dim_set_question_rtn(jox__edt_question));
    // The mouse, guide, snap and mark routines, plus the same set and run routines as above.
    edt_gdi_win_rtns_struc gdi = {};
    gdi.mouse_mode = jox__edt_get_mouse_mode;
    gdi.set_mouse_mode = jox__edt_set_mouse_mode;
    gdi.guide = jox__edt_guide;
    gdi.set_guide = jox__edt_set_guide;
    gdi.guide_has_text = jox__edt_guide_is_active;
    gdi.snap_get = jox__edt_snap_get;
    gdi.snap_set = jox__edt_snap_set;
    gdi.mark_set = jox__edt_guide_push_point;
    gdi.mark_back = jox__edt_guide_pop_point;
    gdi.mark_free = jox__edt_guide_clear_points;
    gdi.measure_options = jox__edt_measure_hook;
    gdi.set_origin = jox__edt_mark_origin_button;
    gdi.pre_rlq_get = jox__edt_pre_rlq_get;
    gdi.set_args = jox__comm_set_args;
    gdi.exec = jox__comm_exec;
    gdi.create_popup = jox__edt_create_popup;
    gdi.set_eda_flag = jox__edt_set_eda_flag;
    gdi.guide_value = jox__edt_guide_value;
    gdi.snap_point = jox__edt_snap_point;
    GEN_RAISE(edt__gdi_set_win_rtns(&gdi));
    GEN_RAISE(edt__lyr_set_question_rtn(jox__edt_question));
    GEN_RAISE(edt__fselect_set_question_rtn(jox__edt_question));
    GEN_RAISE(edt__stp_prof_set_question_rtn(jox__edt_question));
    return E_OK;
}
