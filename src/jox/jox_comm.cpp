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

#include <cmath>
#include <cstdio>
#include <cstring>

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* Job-level argument array (fields set by the issuers, read by the handlers). */
static gen_line_arg_struc job_args[JOX_COMM_MAX_ARGS];
static int job_argc = 0;
static int job_units = 0;

/* Editor argument array, filled from typed arguments. */
static gen_line_arg_struc edt_args[JOX_COMM_MAX_ARGS];
static int edt_argc = 0;

/* ---- table A ---- */

#define ENT_NAME_FIELD(n)                                                                          \
    {                                                                                              \
        .type = GEN_LINE_TEXT, .name = (n), .def = "", .legal_chars = GEN_LINE_ENT_CHARS,          \
        .max_text_len = LEN_NAME                                                                   \
    }

static const char *const no_yes[] = {"no", "yes"};

static gen_line_field_struc f_job[] = {ENT_NAME_FIELD("job")};
static gen_line_field_struc f_job_step[] = {ENT_NAME_FIELD("job"), ENT_NAME_FIELD("step")};
static gen_line_field_struc f_close_toolkit[] = {
    {.type = GEN_LINE_OPTION, .name = "save_log", .def = "no", .opts = no_yes, .num_opts = 2}};
static gen_line_field_struc f_open_entity[] = {
    ENT_NAME_FIELD("job"),
    {.type = GEN_LINE_OPTION, .name = "type", .def = "step", .opts = dml_ent_type_names, .num_opts = DML_ENT_TYPE_NUM},
    ENT_NAME_FIELD("name"),
    {.type = GEN_LINE_OPTION, .name = "iconic", .def = "no", .opts = no_yes, .num_opts = 2}};
static gen_line_field_struc f_import_job[] = {{.type = GEN_LINE_TEXT, .name = "path", .def = "", .max_text_len = 1000}};
static gen_line_field_struc f_job_matrix[] = {ENT_NAME_FIELD("job"), ENT_NAME_FIELD("matrix")};
static gen_line_field_struc f_editor_group[] = {
    ENT_NAME_FIELD("job"),
    {.type = GEN_LINE_OPTION, .name = "is_step", .def = "yes", .opts = no_yes, .num_opts = 2},
    ENT_NAME_FIELD("name")};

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

#define ROW(n, h, f) {.name = (n), .rtn = (h), .fields = (f), .num_fields = LENGTH(f), .view_ok = 1}
#define ROW0(n, h) {.name = (n), .rtn = (h), .view_ok = 1}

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
    GEN_RAISE(gen__line_register(table_a, LENGTH(table_a), GEN_LINE_GROUP_NULL));
    return E_OK;
}

/* jox__comm_set_job_units
 *     Sets the units value with which job-level commands are set, run and read. */
int jox__comm_set_job_units(int units)
{
    job_units = units;
    return E_OK;
}

/* ---- reading fields in the handlers ---- */

/* The texts a handler fetched; each is freed on every way out. */
struct fetched_texts {
    char *t[8] = {};
    int n = 0;
    char **add()
    {
        return &t[n++];
    }
    ~fetched_texts()
    {
        for (int i = 0; i < n; i++)
            if (t[i])
                GEN_FREE(t[i]);
    }
};

static void job_arg_out(const char *name, void *addr)
{
    job_args[job_argc].name = name;
    job_args[job_argc].val.p = addr;
    job_argc++;
}

/* jox__comm_get_job_args
 *     Reads the fields named in the job-level argument array into their
 *     variables (texts are copies owned by the handler). */
int jox__comm_get_job_args(int cnum)
{
    GEN_RAISE(gen__line_get_args(cnum, job_args, job_argc, job_units));
    return E_OK;
}

static int read_job(int cnum, fetched_texts &tx, char **job)
{
    job_argc = 0;
    job_arg_out("job", tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    *job = tx.t[0];
    return E_OK;
}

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
    fetched_texts tx;
    char *job;
    GEN_RAISE(read_job(cnum, tx, &job));
    GEN_RAISE(jox__db_close_job(job));
    return E_OK;
}

static int h_open_job_attr_page(int cnum, int)
{
    fetched_texts tx;
    char *job;
    int jobid = NULL_DID;
    GEN_RAISE(read_job(cnum, tx, &job));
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
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    GEN_RAISE(gdm__etr_refresh(jobid));
    return E_OK;
}

static int h_open_step_attr_page(int cnum, int)
{
    fetched_texts tx;
    char *job, *step;
    int jobid = NULL_DID, stpid = NULL_DID;
    GEN_RAISE(read_job_and(cnum, "step", tx, &job, &step));
    GEN_RAISE(jox__db_open_job(job, &jobid));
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
    GEN_RAISE(gdm__etr_refresh(stpid));
    return E_OK;
}

static int h_close_toolkit(int cnum, int)
{
    int save_log = 0;
    job_argc = 0;
    job_arg_out("save_log", &save_log);
    GEN_RAISE(jox__comm_get_job_args(cnum));
    jox__main_exit(save_log == 1 ? 1 : 0);
    return E_OK;
}

static int h_open_entity(int cnum, int)
{
    fetched_texts tx;
    int type = 0, iconic = 0;
    job_argc = 0;
    job_arg_out("job", tx.add());
    job_arg_out("type", &type);
    job_arg_out("name", tx.add());
    job_arg_out("iconic", &iconic);
    GEN_RAISE(jox__comm_get_job_args(cnum));
    const char *job = tx.t[0];
    char name[LEN_NAME + 1];
    std::snprintf(name, sizeof(name), "%s", tx.t[1]);

    int jobid = NULL_DID, id = NULL_DID;
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    if (type != DML_ENT_TYPE_JOB)
        GEN_RAISE(jox__db_get_entity_id(jobid, name, type, 1, &id));
    int editor_opened = 0;
    switch (type) {
    case DML_ENT_TYPE_JOB:
        GEN_RAISE(jox__clipb_show_list(DML_ENT_TYPE_JOB, name));
        break;
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
        GEN_RAISE(wox__page_open_editor(id, iconic == 1));
        editor_opened = 1;
        break;
    case DML_ENT_TYPE_STK:
        GEN_TRACE();
        return JOX_MAIN_STATUS_STACKUP;
    case DML_ENT_TYPE_LST:
        GEN_RAISE(jox__clipb_open_matrix(id, iconic == 1));
        break;
    case DML_ENT_TYPE_ATR:
        GEN_RAISE(wox__page_user_attributes(id));
        break;
    case DML_ENT_TYPE_PCL:
        GEN_RAISE(wox__page_panel_classes(id));
        break;
    default:
        break;
    }
    GEN_RAISE(jox__clipb_refresh_job(jobid, type, editor_opened ? 0 : 1));
    return E_OK;
}

static int h_import_job(int cnum, int)
{
    fetched_texts tx;
    job_argc = 0;
    job_arg_out("path", tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    GEN_RAISE(jox__db_open_path(nullptr, tx.t[0], 0));
    return E_OK;
}

static int h_update_clipboard(int, int)
{
    GEN_RAISE(jox__clipb_refresh_all());
    return E_OK;
}

static int find_matrix(int cnum, fetched_texts &tx, int *lstid)
{
    char *job, *matrix;
    int jobid = NULL_DID;
    GEN_RAISE(read_job_and(cnum, "matrix", tx, &job, &matrix));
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
    int is_step = 1;
    job_argc = 0;
    job_arg_out("job", tx.add());
    job_arg_out("is_step", &is_step);
    job_arg_out("name", tx.add());
    GEN_RAISE(jox__comm_get_job_args(cnum));
    int edt_num = -1;
    GEN_RAISE(wox__page_find_entity(tx.t[0], is_step == 1, tx.t[1], &edt_num));
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", edt_num);
    GEN_RAISE(gen__line_response_set(buf));
    return E_OK;
}

static int h_origin_on(int, int)
{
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
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    int cnum;
    GEN_RAISE(gen__line_find(name, GEN_LINE_GROUP_NULL, &cnum));
    GEN_RAISE(jox__comm_set_job_args_cnum(cnum));
    return E_OK;
}

int jox__comm_set_job_args_cnum(int cnum)
{
    GEN_RAISE(gen__line_set_args(cnum, job_args, job_argc, job_units));
    return E_OK;
}

/* jox__comm_exec_job
 *     Runs a job-level command with the values its fields hold. */
int jox__comm_exec_job(const char *name)
{
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    int cnum;
    GEN_RAISE(gen__line_find(name, GEN_LINE_GROUP_NULL, &cnum));
    GEN_RAISE(jox__comm_exec_job_cnum(cnum));
    return E_OK;
}

int jox__comm_exec_job_cnum(int cnum)
{
    GEN_RAISE(gen__line_exec_cnum(cnum, job_units, nullptr, nullptr));
    return E_OK;
}

/* jox__comm_entity_name
 *     Writes an entity's name (at most 64 characters) into name; the empty
 *     text for the id -1. */
int jox__comm_entity_name(int id, char *name)
{
    GEN_ASSERT(L_PTR (name), JOX_MAIN_STATUS_ARG);
    name[0] = '\0';
    if (id == NULL_DID)
        return E_OK;
    dml_data_arg arg = DML_ARG("name", name);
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
    dml_data_arg arg = DML_ARG("jobid", &jobid);
    int status = dml__data_get(id, &arg, 1);
    GEN_ASSERT(status == E_OK, status);
    return jox__comm_entity_name(jobid, name);
}

static void job_arg_reset(void)
{
    job_argc = 0;
}

static void job_arg_text(const char *name, const char *text)
{
    job_args[job_argc].name = name;
    job_args[job_argc].val.p = nullptr;
    job_args[job_argc].val.s = (char *)text;
    job_argc++;
}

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
    GEN_RAISE(jox__comm_set_job_args(comm));
    GEN_RAISE(jox__comm_exec_job(comm));
    return E_OK;
}

int jox__comm_close_toolkit(int save_log)
{
    job_arg_reset();
    job_arg_int("save_log", save_log);
    GEN_RAISE(issue_job("close_toolkit"));
    return E_OK;
}

int jox__comm_open_entity(int jobid, int type, const char *name)
{
    char job[LEN_NAME + 1];
    GEN_RAISE(jox__comm_entity_name(jobid, job));
    job_arg_reset();
    job_arg_text("job", job);
    job_arg_int("type", type);
    job_arg_text("name", name ? name : "");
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
    char job[LEN_NAME + 1], name[LEN_NAME + 1];
    GEN_RAISE(jox__comm_entity_job_name(id, job));
    GEN_RAISE(jox__comm_entity_name(id, name));
    job_arg_reset();
    job_arg_text("job", job);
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
    job_arg_text("job", job);
    GEN_RAISE(issue_job("close_job"));
    return E_OK;
}

/* The job and matrix names of a matrix id head the matrix commands' fields. */
static int matrix_args(int lstid, char *job, char *matrix)
{
    GEN_RAISE(jox__comm_entity_job_name(lstid, job));
    GEN_RAISE(jox__comm_entity_name(lstid, matrix));
    job_arg_reset();
    job_arg_text("job", job);
    job_arg_text("matrix", matrix);
    return E_OK;
}

#define MATRIX_ISSUE(lstid, comm, ...)                                                             \
    do {                                                                                           \
        char job_[LEN_NAME + 1], matrix_[LEN_NAME + 1];                                            \
        GEN_RAISE(matrix_args((lstid), job_, matrix_));                                            \
        __VA_ARGS__;                                                                               \
        GEN_RAISE(issue_job(comm));                                                                \
        return E_OK;                                                                               \
    } while (0)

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
    MATRIX_ISSUE(lstid, "matrix_add_step", job_arg_text("step", step), job_arg_int("col", col));
}

int jox__comm_matrix_rename_step(int lstid, const char *step, const char *new_name)
{
    MATRIX_ISSUE(lstid, "matrix_rename_step", job_arg_text("step", step), job_arg_text("new_name", new_name));
}

/* The number of a bit value, rounded half away from zero (board 0, misc 1). */
static int bit_number(int value)
{
    return (int)std::lround(std::log2((double)value));
}

int jox__comm_matrix_add_layer(int lstid, const char *layer, int row, int context, int type, int polarity)
{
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
    int exists = 0, u = 0;
    const int *edt = nullptr;
    if (edt_num >= 0 && edt_num < EDT_MAX_EDITORS && edt__data_exists(edt_num, &exists, &u) == E_OK && exists)
        edt = &exists;
    GEN_ASSERT(L_PTR (edt), JOX_COMM_STATUS_ARG);
    if (units)
        *units = u;
    return E_OK;
}

/* jox__comm_cnum
 *     The command number of a name in an editor's group (else of any group). */
int jox__comm_cnum(int edt_num, const char *name, int *cnum)
{
    GEN_RAISE(gen__line_find(name, edt_num, cnum));
    return E_OK;
}

/* jox__comm_set_args_do
 *     Sets an editor command's fields from typed arguments (name, kind, value),
 *     world coordinates and sizes converted to inch terms. Stops at the first
 *     refused argument; fields set before it keep their new values. */
int jox__comm_set_args_do(int edt_num, int cnum, int num_args, va_list ap)
{
    GEN_RAISE(edt_check(edt_num, nullptr));
    gen_line_arg_struc(&LARGS)[JOX_COMM_MAX_ARGS] = edt_args;
    int &LARGC = edt_argc;
    LARGC = 0;
    for (int i = 0; i < num_args; i++) {
        const char *name = va_arg(ap, const char *);
        int kind = va_arg(ap, int);
        gen_line_value v;
        v.p = nullptr;
        switch (kind) {
        case JOX_ARG_INT:
        case JOX_ARG_INT_MM:
        case JOX_ARG_OPTION:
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
            GEN_RAISE(edt__gcoord_x_to_xd(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_Y:
            GEN_RAISE(edt__gcoord_y_to_yd(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_SIZE:
            GEN_RAISE(edt__size_to_inchmm(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        case JOX_ARG_SIZE_MIL:
            GEN_RAISE(edt__size_to_milmicron(edt_num, va_arg(ap, int), 0, &v.d));
            break;
        default:
            GEN_ASSERT(0, JOX_COMM_STATUS_ARG);
        }
        /* a 61st argument is refused rather than dropped */
        GEN_ASSERT(LARGC < LENGTH(LARGS), JOX_COMM_STATUS_ARG);
        LARGS[LARGC].name = name;
        LARGS[LARGC].val = v;
        LARGC++;
    }
    GEN_RAISE(gen__line_set_args(cnum, LARGS, LARGC, 0));
    return E_OK;
}

int jox__comm_set_args_cnum(int edt_num, int cnum, int num_args, ...)
{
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
    GEN_RAISE(edt_check(edt_num, &units));
    edt__gdisp_rb_redrawn_set(0);
    gui__x_refresh_level(0);
    int status = gen__line_exec_cnum(cnum, units, nullptr, nullptr);
    edt__dim_mark_changed();
    gui__x_refresh_level(1);
    gui__x_refresh();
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
    GEN_RAISE(jox__comm_exec_cnum(edt_num, cnum));
    return E_OK;
}

static int get_one(int edt_num, int units, int cnum, const char *name, int kind, void *var)
{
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
        one.val.p = &d;
        break;
    default:
        GEN_ASSERT(0, JOX_COMM_STATUS_ARG);
    }
    GEN_RAISE(gen__line_get_args(cnum, &one, 1, 0));
    switch (kind) {
    case JOX_ARG_INT_MM:
        *(int *)var = units ? (int)std::lround(i / 25.4) : i;
        break;
    case JOX_ARG_REAL_MM:
        *(double *)var = units ? (double)std::lround(d / 25.4) : d;
        break;
    case JOX_ARG_X:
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
    default:
        break;
    }
    return E_OK;
}

static int get_args_do(int edt_num, int cnum, int num_args, va_list ap)
{
    int units = 0;
    GEN_RAISE(edt_check(edt_num, &units));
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
    GEN_RAISE(edt_check(edt_num, &units));
    GEN_ASSERT(L_PTR (given), JOX_COMM_STATUS_ARG);
    GEN_RAISE(gen__line_field_given(cnum, field, given));
    if (*given)
        GEN_RAISE(get_one(edt_num, units, cnum, field, kind, var));
    return E_OK;
}

/* ---- editor commands the viewer's own windows issue ---- */

static int pan(int edt_num, const char *comm, double percent)
{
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
    GEN_RAISE(jox__comm_set_args(edt_num, "display_transform", 2, "angle", JOX_ARG_OPTION, angle, "mirror",
                                 JOX_ARG_OPTION, mirror ? 0 : 1));
    GEN_RAISE(jox__comm_exec(edt_num, "display_transform"));
    return E_OK;
}

int jox__comm_sel_options(int edt_num, int o1, int o2, int o3, int o4, int o5, int o6, int o7)
{
    GEN_RAISE(jox__comm_set_args(edt_num, "sel_options", 7, "clear_mode", JOX_ARG_OPTION, o1, "display_mode",
                                 JOX_ARG_OPTION, o2, "area_inout", JOX_ARG_OPTION, o3, "feature_select",
                                 JOX_ARG_OPTION, o4, "area_select", JOX_ARG_OPTION, o5, "components_select",
                                 JOX_ARG_OPTION, o6, "components_order", JOX_ARG_OPTION, o7));
    GEN_RAISE(jox__comm_exec(edt_num, "sel_options"));
    return E_OK;
}

int jox__comm_reread_layer(int edt_num, const char *layer)
{
    GEN_RAISE(jox__comm_set_args(edt_num, "reread_layer", 1, "layer", JOX_ARG_TEXT, layer));
    GEN_RAISE(jox__comm_exec(edt_num, "reread_layer"));
    return E_OK;
}
