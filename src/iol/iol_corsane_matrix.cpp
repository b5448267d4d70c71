/* iol_corsane_matrix.cpp
 *     The job's matrix file: its step columns and layer rows read into the
 *     matrix entity and written back, layer type names mapped to type bits
 *     (an unknown one put to the user), and the installation's layer
 *     sub-types loaded into the matrix. */
#include "iol.h"

#include "dml.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

// Reads a job's matrix file into a matrix entity and writes it back, with static field tables
// driving the generic text reader and writer. Reading fills a flat image of step and layer arrays,
// checks every column, row and name, and inserts the steps. It then loads the installation's layer
// sub-types and inserts each layer with its type bit and sub-type colour. Writing builds the same
// image from the entity and hands it to the upper-case writer. The "TYPE" slot of the layer table
// is shared state, so each read or write swaps in its own form first.
#define DEFAULT_LYR_TYPE_OPT 8
#define DEFAULT_LYR_CONTEXT_OPT 1
// Number of entries in lay_opts; the type lookup loop and every option entry built on lay_opts use
// it as the table's length.
#define NUM_LYR_TYPES 11

// Type texts with their bits. Index 8 (DEFAULT_LYR_TYPE_OPT) must stay DOCUMENT, and
// iol__corsane_lyr_type_val asserts this before it falls back to that entry.
static const gen_txt_opt_struc lay_opts[NUM_LYR_TYPES] = {
    {DML_LYR_TYPE_SIGNAL, "SIGNAL"},     {DML_LYR_TYPE_POWER_GROUND, "POWER_GROUND"},
    {DML_LYR_TYPE_MIXED, "MIXED"},       {DML_LYR_TYPE_SOLDER_MASK, "SOLDER_MASK"},
    {DML_LYR_TYPE_SOLDER_PASTE, "SOLDER_PASTE"}, {DML_LYR_TYPE_SILK_SCREEN, "SILK_SCREEN"},
    {DML_LYR_TYPE_DRL, "DRILL"},         {DML_LYR_TYPE_ROUT, "ROUT"},
    {DML_LYR_TYPE_DOC, "DOCUMENT"},      {DML_LYR_TYPE_COMP, "COMPONENT"},
    {DML_LYR_TYPE_MASK, "MASK"}};

// Index 1 (DEFAULT_LYR_CONTEXT_OPT) must stay MISC; index 0 must stay BOARD, which the
// unknown-type path also asserts.
static const gen_txt_opt_struc lay_context_opts[2] = {{DML_LYR_CONTEXT_BOARD, "BOARD"},
                                                      {DML_LYR_CONTEXT_MISC, "MISC"}};

// Polarity is stored as 0 for POSITIVE and 1 for NEGATIVE.
static const gen_txt_opt_struc lay_polarity_opts[2] = {{0, "POSITIVE"}, {1, "NEGATIVE"}};

// Address anchors for the field tables: each entry records both a field's address and its
// template's address.
static iol_lst_struc lst_tmpl;
static iol_lst_stp_struc stp_tmpl;
static iol_lst_lyr_struc lyr_tmpl;

// A string entry: empty default, with the field's size as its length limit.
#define TXT_STR(key, field, tmpl)                                                                          \
    {key, GEN_TXT_STRING, "", &(tmpl).field, &(tmpl), sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}
// An integer entry whose default is given as text.
#define TXT_INT(key, def, field, tmpl) {key, GEN_TXT_INT, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
// An option entry that maps between text and value through opts, which has num entries.
#define TXT_OPT(key, def, field, tmpl, opts, num)                                                          \
    {key, GEN_TXT_OPTION, def, &(tmpl).field, &(tmpl), 0, num, opts, NULL, NULL, NULL}

// A STEP block holds COL, default 1, and NAME; the empty entry ends the table.
static const gen_txt_field_struc stp_fields[] = {TXT_INT("COL", "1", col, stp_tmpl), TXT_STR("NAME", name, stp_tmpl),
                                                 {}};

/* The two forms of the "TYPE" key: text when read, option when written. */
static const gen_txt_field_struc type_text_field = TXT_STR("TYPE", type_name, lyr_tmpl);
// The writing form, which prints the stored type bit as its text and defaults to DOCUMENT.
static const gen_txt_field_struc type_option_field =
    TXT_OPT("TYPE", "DOCUMENT", type, lyr_tmpl, lay_opts, NUM_LYR_TYPES);
// Position of TYPE in lyr_fields (ROW 0, CONTEXT 1, TYPE 2); it must move if entries are
// reordered.
#define LYR_TYPE_FIELD 2

// Left non-const because slot LYR_TYPE_FIELD is overwritten before each read or write; ADD_TYPE
// fills sub_type.
static gen_txt_field_struc lyr_fields[] = {TXT_INT("ROW", "1", row, lyr_tmpl),
                                           TXT_OPT("CONTEXT", "MISC", context, lyr_tmpl, lay_context_opts, 2),
                                           TXT_OPT("TYPE", "DOCUMENT", type, lyr_tmpl, lay_opts, NUM_LYR_TYPES),
                                           TXT_STR("NAME", name, lyr_tmpl),
                                           TXT_OPT("POLARITY", "POSITIVE", polarity, lyr_tmpl, lay_polarity_opts, 2),
                                           TXT_STR("START_NAME", start_name, lyr_tmpl),
                                           TXT_STR("END_NAME", end_name, lyr_tmpl),
                                           TXT_STR("OLD_NAME", old_name, lyr_tmpl),
                                           TXT_STR("ADD_TYPE", sub_type, lyr_tmpl),
                                           TXT_INT("COLOR", "0", color, lyr_tmpl),
                                           {}};

// Each STEP block is appended to lst_stp and counted in num_lst_stp, and each LAYER block goes to
// lst_lyr and num_lst_lyr; lst_image_free releases both arrays.
static const gen_txt_field_struc lst_fields[] = {
    {"STEP", GEN_TXT_ARRAY, NULL, &lst_tmpl.lst_stp, &lst_tmpl, sizeof(iol_lst_stp_struc), 0, NULL, NULL,
     &lst_tmpl.num_lst_stp, stp_fields},
    {"LAYER", GEN_TXT_ARRAY, NULL, &lst_tmpl.lst_lyr, &lst_tmpl, sizeof(iol_lst_lyr_struc), 0, NULL, NULL,
     &lst_tmpl.num_lst_lyr, lyr_fields},
    {}};

/* The layer sub-type file. */
typedef struct {
    // Sub-type name, its basic type bit read through lay_opts, and its colour, which defaults to
    // 1.
    char name[LEN_NAME + 1];
    int32_t basic_type;
    int32_t color;
} lyr_sub_type_struc;

typedef struct {
    lyr_sub_type_struc *types;
    int32_t num_types;
} lyr_sub_types_struc;

static lyr_sub_type_struc sub_tmpl;
static lyr_sub_types_struc subs_tmpl;

static const gen_txt_field_struc sub_fields[] = {
    TXT_STR("NAME", name, sub_tmpl), TXT_OPT("BASIC_TYPE", "DOCUMENT", basic_type, sub_tmpl, lay_opts, NUM_LYR_TYPES),
    TXT_INT("COLOR", "1", color, sub_tmpl), {}};

// The whole sub-type file is a list of TYPES blocks gathered into types and num_types.
static const gen_txt_field_struc subs_fields[] = {{"TYPES", GEN_TXT_ARRAY, NULL, &subs_tmpl.types, &subs_tmpl,
                                                   sizeof(lyr_sub_type_struc), 0, NULL, NULL, &subs_tmpl.num_types,
                                                   sub_fields},
                                                  {}};

// Frees both arrays, then zeroes the image so the pointers are null and the counts are 0, which
// leaves a second call with nothing to free.
static void lst_image_free(iol_lst_struc *img)
{
    if (img->lst_stp)
        GEN_FREE(img->lst_stp);
    if (img->lst_lyr)
        GEN_FREE(img->lst_lyr);
    std::memset(img, 0, sizeof(*img));
}

/* A text copied into a matrix element: at most 64 characters. */
#define COPY_NAME(dst, src)                                                                                \
    do {                                                                                                   \
        GEN_CHECK(STRLEN(src) <= (sizeof(dst)-1));                                                         \
        gen__str_cpy((dst), (src), sizeof(dst) - 1);                                                       \
    } while (0)

/* iol__corsane_set_lyr_type_field
 *     Selects the form of the matrix file's "TYPE" key: the text form for
 *     reading or the option form for writing. Returns 0, or 60001. */
int iol__corsane_set_lyr_type_field(const gen_txt_field_struc *field)
{
    // Only an entry named TYPE may replace the slot, so ROW, CONTEXT and the others cannot be
    // overwritten by mistake.
    GEN_ASSERT(L_PTR(field) && strcasecmp(field->name, "TYPE") == 0, IOL_CORSANE_STATUS_ARG);
    // Copied by value into the shared table; every later read or write through lst_fields uses
    // this form until the next call.
    lyr_fields[LYR_TYPE_FIELD] = *field;
    return E_OK;
}

/* iol__corsane_lyr_type_val
 *     Maps a layer type text to its bit. An unknown text makes the layer a misc
 *     document layer, reported and put to the user.
 * Returns 0, 60014 when the user cancels, 60001, or the question's status. */
int iol__corsane_lyr_type_val(const char *type_name, const char *lyr_name, int *type_val, int *context)
{
    GEN_ASSERT(L_PTR(type_name) && L_PTR (lyr_name) && L_PTR(type_val) && L_PTR (context),
               IOL_CORSANE_STATUS_ARG);
    // Case-insensitive, so "signal" and "Signal" both give DML_LYR_TYPE_SIGNAL.
    for (int i = 0; i < NUM_LYR_TYPES; i++) {
        if (strcasecmp(type_name, lay_opts[i].text) == 0) {
            *type_val = lay_opts[i].value;
            return E_OK;
        }
    }
    // Guards that the default indexes still point at DOCUMENT and MISC, since the messages below
    // name those texts directly.
    GEN_ASSERT(lay_opts[DEFAULT_LYR_TYPE_OPT].value == DML_LYR_TYPE_DOC, IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(lay_context_opts[DEFAULT_LYR_CONTEXT_OPT].value == DML_LYR_CONTEXT_MISC, IOL_CORSANE_STATUS_ARG);
    char upper[LEN_NAME + 1];
    // Copies at most LEN_NAME characters, then upper-cases them, so an unknown "via" is reported
    // as VIA.
    gen__str_cpy(upper, type_name, LEN_NAME);
    gen__str_upper(upper);
    char text[LEN_DESC + 1];
    // The incoming context picks the message: a misc layer gets one sentence, while a board layer
    // also reports its context moving to MISC.
    if (*context == DML_LYR_CONTEXT_MISC) {
        std::snprintf(text, sizeof(text), gen__nls_nlst(GEN_NLS_KEY("Layer '%s': unknown type %s is changed to %s.")),
                      lyr_name, upper, "DOCUMENT");
    } else {
        GEN_ASSERT(*context == DML_LYR_CONTEXT_BOARD && lay_context_opts[0].value == DML_LYR_CONTEXT_BOARD,
                   IOL_CORSANE_STATUS_ARG);
        std::snprintf(text, sizeof(text),
                      gen__nls_nlst(GEN_NLS_KEY(
                          "Layer '%s': unknown type %s is changed to %s.\nContext %s is changed to %s.")),
                      lyr_name, upper, "DOCUMENT", "BOARD", "MISC");
    }
    *type_val = DML_LYR_TYPE_DOC;
    *context = DML_LYR_CONTEXT_MISC;
    // Logged as an error whether or not a question callback is set.
    gen__log_report("ERROR", "%s", text);
    iol_corsane_question_rtn ask = iol__corsane_get_question_cb();
    // With no callback the fallback is accepted silently, returning success.
    if (!ask)
        return E_OK;
    bool ok = false;
    // A failing callback status is raised as is; otherwise ok tells whether the user accepted.
    GEN_RAISE(ask(-1, text, &ok));
    // On cancel the outputs have already been set to DOCUMENT and MISC.
    return ok ? E_OK : IOL_CORSANE_STATUS_CANCEL2;
}

/* iol__corsane_read_lyr_types_file
 *     Enters every block of a layer sub-type file into the matrix's sub-type
 *     table, each block's colour replacing an existing entry's. */
int iol__corsane_read_lyr_types_file(int lstid, const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    lyr_sub_types_struc subs;
    std::memset(&subs, 0, sizeof(subs));
    // A failed read leaves status set, so the loop is skipped but the array is still freed below.
    int status = iol__corsane_txt_read(path, true, subs_fields, &subs);
    for (int i = 0; status == E_OK && i < subs.num_types; i++) {
        int color = 0;
        // Flag 0 here, against 1 in matrix_fill where the returned colour is kept; here the colour
        // is discarded and the first failing entry stops the loop.
        status = dml__lst_lyr_color(lstid, subs.types[i].name, subs.types[i].basic_type, subs.types[i].color, 0,
                                    &color);
    }
    // Freed on every path before the status is raised.
    if (subs.types)
        GEN_FREE(subs.types);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_read_lyr_types
 *     Loads the installation's "all/lyr_types" into the matrix when it exists. */
int iol__corsane_read_lyr_types(int lstid)
{
    char path[LEN_PATH + 1];
    // The file lies under the installation root returned by gen__kavro_get_epath.
    GEN_RAISE(iol_path_fmt(path, "%s/%s", gen__kavro_get_epath(), "all/lyr_types"));
    // Any path type other than 1 returns success without reading, so a missing file is not an
    // error.
    if (gen__fs_path_type(path) != 1)
        return E_OK;
    GEN_RAISE(iol__corsane_read_lyr_types_file(lstid, path));
    return E_OK;
}

/* A step or layer name becomes part of a path: it must be a legal entity name. */
static int matrix_check_name(const char *kind, const char *name, int num, const char *path)
{
    // On failure the report gives the step's column or the layer's row and the file path.
    if (dml__data_check_name(name) == E_OK)
        return E_OK;
    gen__log_report("ERROR", "Illegal %s name '%s' in row %d of %s", kind, name, num, path);
    return IOL_CORSANE_STATUS_ARG;
}

/* A matrix grows to the largest column and row a file names, one at a time:
 * a number that leaves more than MATRIX_MAX_GAP empty places past the blocks
 * the file holds is refused as a bad value. */
#define MATRIX_MAX_GAP 1000

// With 3 LAYER blocks, rows up to 1003 pass and row 1004 is refused.
static int matrix_check_place(const char *field, int num, int blocks)
{
    if (num <= blocks + MATRIX_MAX_GAP)
        return E_OK;
    gen__log_report("ERROR", "Illegal value for field - %s, Value = %d\n", field, num);
    return GEN_TXT_STATUS_ARG;
}

// Every column and row is checked before anything is inserted, so a bad number leaves the matrix
// empty.
static int matrix_fill(int parent, int lstid, const iol_lst_struc &lst_struc, const char *path)
{
    // Steps are checked against the step count and layers against the layer count.
    for (int i = 0; i < lst_struc.num_lst_stp; i++)
        GEN_RAISE(matrix_check_place("COL", lst_struc.lst_stp[i].col, lst_struc.num_lst_stp));
    for (int i = 0; i < lst_struc.num_lst_lyr; i++)
        GEN_RAISE(matrix_check_place("ROW", lst_struc.lst_lyr[i].row, lst_struc.num_lst_lyr));
    dml_lst_elem lst_elem;
    for (int i = 0; i < lst_struc.num_lst_stp; i++) {
        GEN_RAISE(matrix_check_name("step", lst_struc.lst_stp[i].name, lst_struc.lst_stp[i].col, path));
        std::memset(&lst_elem, 0, sizeof(lst_elem));
        lst_elem.type = DML_LST_STP;
        // Steps sit in row 0 at their file column; layers below sit in column 0.
        lst_elem.row = 0;
        lst_elem.col = lst_struc.lst_stp[i].col;
        COPY_NAME(lst_elem.u.stp.name, lst_struc.lst_stp[i].name);
        GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    }
    // Sub-types are loaded before any layer, so a layer's ADD_TYPE can look up an installation
    // colour.
    GEN_RAISE(iol__corsane_read_lyr_types(lstid));
    for (int i = 0; i < lst_struc.num_lst_lyr; i++) {
        GEN_RAISE(matrix_check_name("layer", lst_struc.lst_lyr[i].name, lst_struc.lst_lyr[i].row, path));
        std::memset(&lst_elem, 0, sizeof(lst_elem));
        lst_elem.type = DML_LST_LYR;
        lst_elem.row = lst_struc.lst_lyr[i].row;
        lst_elem.col = 0;
        lst_elem.u.lyr.context = lst_struc.lst_lyr[i].context;
        int type = 0;
        // Context is passed by pointer because an unknown type text rewrites it to MISC along with
        // the type.
        GEN_RAISE(iol__corsane_lyr_type_val(lst_struc.lst_lyr[i].type_name, lst_struc.lst_lyr[i].name, &type,
                                            &lst_elem.u.lyr.context));
        lst_elem.u.lyr.type = type;
        lst_elem.u.lyr.polarity = lst_struc.lst_lyr[i].polarity;
        COPY_NAME(lst_elem.u.lyr.name, lst_struc.lst_lyr[i].name);
        COPY_NAME(lst_elem.u.lyr.start_name, lst_struc.lst_lyr[i].start_name);
        COPY_NAME(lst_elem.u.lyr.end_name, lst_struc.lst_lyr[i].end_name);
        COPY_NAME(lst_elem.u.lyr.old_name, lst_struc.lst_lyr[i].old_name);
        // Only a layer with a sub-type takes the colour from dml__lst_lyr_color; otherwise
        // sub_type and color stay zero from the memset.
        if (lst_struc.lst_lyr[i].sub_type[0]) {
            int color = 0;
            GEN_RAISE(dml__lst_lyr_color(lstid, lst_struc.lst_lyr[i].sub_type, type, lst_struc.lst_lyr[i].color, 1,
                                         &color));
            COPY_NAME(lst_elem.u.lyr.sub_type, lst_struc.lst_lyr[i].sub_type);
            lst_elem.u.lyr.color = color;
        }
        // Layers go in through the no-mark insert, while steps above use dml__lst_insert.
        GEN_RAISE(dml__lst_insert_no_mark(lstid, &lst_elem));
    }
    // Component layers and spans are set only after all rows are present.
    GEN_RAISE(dml__lst_set_comp_lyrs(parent, lstid));
    GEN_RAISE(dml__lst_update_spans(lstid));
    return E_OK;
}

/* iol__corsane_read_matrix
 *     Reads the matrix file of the parent into a new matrix entity called
 *     name, which becomes the job's matrix (not a library job's or an AOI
 *     set's). Fills *lstid_p; returns 0 or the failing step's status, the new
 *     entity deleted. */
int iol__corsane_read_matrix(int parent, const char *name, int *lstid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (lstid_p), IOL_CORSANE_STATUS_ARG);
    int ptype = DML_ENT_TYPE_NONE;
    dml_data_arg t = DML_ARG("type", &ptype);
    GEN_RAISE(dml__data_get(parent, &t, 1));
    // An AOI parent never has its job_lstid set to the new matrix.
    bool own = ptype != DML_ENT_TYPE_AOI;
    int lstid = NULL_DID;
    // The entity is created before the file is read, so every later failure must delete it.
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LST, name, parent, 0, &lstid));

    iol_lst_struc img;
    std::memset(&img, 0, sizeof(img));
    bool lstid_set = false;
    char path[LEN_PATH + 1];
    int status = iol__corsane_lst_path(lstid, path);
    if (status == E_OK)
        status = iol__corsane_set_lyr_type_field(&type_text_field);
    if (status == E_OK)
        status = iol__corsane_txt_read(path, true, lst_fields, &img);
    if (status == E_OK && own) {
        int32_t is_lib = 0;
        dml_data_arg l = DML_ARG("is_lib", &is_lib);
        // Only a JOB parent has is_lib read; any other non-AOI parent keeps is_lib 0 and gets
        // job_lstid set.
        status = ptype == DML_ENT_TYPE_JOB ? dml__data_get(parent, &l, 1) : E_OK;
        if (status == E_OK && !is_lib) {
            dml_data_arg j = DML_ARG("job_lstid", lstid);
            status = dml__data_set(parent, &j, 1);
            // Remembered so the rollback below can clear job_lstid again.
            lstid_set = status == E_OK;
        }
    }
    if (status == E_OK)
        status = matrix_fill(parent, lstid, img, path);
    // The image is freed before the status is checked, on both the success and failure paths.
    lst_image_free(&img);
    // Rollback deletes the new entity and clears job_lstid when this call set it, then returns the
    // first failure's status.
    if (status != E_OK) {
        gen__log_report("NONE", "Status raised : module - %s, line - %d", __FILE__, __LINE__);
        int _s = dml__data_delete_no_record(lstid);
        GEN_CHECK(_s == E_OK);
        if (lstid_set) {
            dml_data_arg j = DML_ARG("job_lstid", NULL_DID);
            _s = dml__data_set(parent, &j, 1);
            GEN_CHECK(_s == E_OK);
        }
        return status;
    }
    // The matrix is marked as read only after a fully successful fill.
    int32_t is_read = 1;
    dml_data_arg r = DML_ARG("is_read", is_read);
    GEN_RAISE(dml__data_set(lstid, &r, 1));
    *lstid_p = lstid;
    return E_OK;
}

/* Under the debug switch, the net-attribute layer of the first step is left out. */
static int matrix_skip_row(int lstid, const iol_lst_struc *img, const char *lyr_name, bool *skip)
{
    *skip = false;
    // The switch is on only when the variable holds exactly that value and the image already has
    // at least one step.
    const char *dbg = std::getenv("NSOMS_IQO_RERS");
    if (!dbg || std::strcmp(dbg, "nsoms_iqo_rers") != 0 || img->num_lst_stp == 0)
        return E_OK;
    int jobid = NULL_DID;
    dml_data_arg j = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(lstid, &j, 1));
    int32_t exists = 0;
    int stpid = NULL_DID, lyrid = NULL_DID;
    // The step named first in the image and the layer of that name inside it must both exist, or
    // the write fails.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, img->lst_stp[0].name, jobid, 0, &exists, &stpid));
    GEN_ASSERT(exists, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &exists, &lyrid));
    GEN_ASSERT(exists, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__edanets_is_net_attr_lyr(lyrid, skip));
    return E_OK;
}

// Counts steps and layers first and allocates arrays of exactly that size. Each loop stops at the
// count or when iteration ends early, and skipped layers leave num_lst_lyr below the allocated
// size.
static int matrix_image(int lstid, iol_lst_struc &lst_struc)
{
    int num = 0, pos = 0;
    bool found = false;
    dml_lst_elem e;
    GEN_RAISE(dml__lst_num_stps(lstid, &num));
    if (num > 0) {
        lst_struc.lst_stp = (iol_lst_stp_struc *)GEN_CALLOC(num, sizeof(iol_lst_stp_struc));
        GEN_ASSERT(lst_struc.lst_stp != NULL, IOL_CORSANE_STATUS_ALLOC);
    }
    while (lst_struc.num_lst_stp < num) {
        GEN_RAISE(dml__lst_next_stp(lstid, &pos, &e, &found));
        if (!found)
            break;
        iol_lst_stp_struc *s = &lst_struc.lst_stp[lst_struc.num_lst_stp++];
        s->col = e.col;
        // Names are copied truncated to LEN_NAME characters.
        gen__str_cpy(s->name, e.u.stp.name, LEN_NAME);
    }
    // The count uses the same -1 filters as dml__lst_next_lyr below, so the array fits every layer
    // the iteration yields.
    GEN_RAISE(dml__lst_count_lyrs(lstid, NULL, -1, -1, -1, &num));
    if (num > 0) {
        lst_struc.lst_lyr = (iol_lst_lyr_struc *)GEN_CALLOC(num, sizeof(iol_lst_lyr_struc));
        GEN_ASSERT(lst_struc.lst_lyr != NULL, IOL_CORSANE_STATUS_ALLOC);
    }
    pos = 0;
    int total = num;
    // The loop bound is fixed before skipping, so skipped layers do not shorten the walk.
    for (int i = 0; i < total; i++) {
        GEN_RAISE(dml__lst_next_lyr(lstid, NULL, -1, -1, -1, &pos, &e, &found));
        if (!found)
            break;
        bool skip = false;
        GEN_RAISE(matrix_skip_row(lstid, &lst_struc, e.u.lyr.name, &skip));
        if (skip)
            continue;
        iol_lst_lyr_struc *l = &lst_struc.lst_lyr[lst_struc.num_lst_lyr++];
        l->row = e.row;
        l->context = e.u.lyr.context;
        l->type = e.u.lyr.type;
        l->polarity = e.u.lyr.polarity;
        gen__str_cpy(l->name, e.u.lyr.name, LEN_NAME);
        gen__str_cpy(l->start_name, e.u.lyr.start_name, LEN_NAME);
        gen__str_cpy(l->end_name, e.u.lyr.end_name, LEN_NAME);
        gen__str_cpy(l->old_name, e.u.lyr.old_name, LEN_NAME);
        gen__str_cpy(l->sub_type, e.u.lyr.sub_type, LEN_NAME);
        l->color = e.u.lyr.color;
    }
    return E_OK;
}

/* iol__corsane_write_matrix
 *     Writes the matrix entity into its file, texts in capitals, with its
 *     checksum companion. Returns 0, 314002, or the failing step's status. */
int iol__corsane_write_matrix(int lstid)
{
    iol_lst_struc img;
    std::memset(&img, 0, sizeof(img));
    char path[LEN_PATH + 1];
    // The image is built first; a failure at any later step still reaches the free below.
    int status = matrix_image(lstid, img);
    if (status == E_OK)
        status = iol__corsane_lst_path(lstid, path);
    if (status == E_OK)
        status = iol__corsane_set_lyr_type_field(&type_option_field);
    if (status == E_OK)
        status = iol__corsane_txt_write_upper(path, lst_fields, &img);
    lst_image_free(&img);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_matrix_names
 *     The step names (kind 1) or layer names (any other kind) of the matrix
 *     file of a job directory, in file order: a new array of new texts that
 *     the caller frees. Returns 0, 314002, 2, or the reader's status. */
int iol__corsane_matrix_names(const char *job_path, int kind, char ***list_p, int *num_p)
{
    // The outputs are cleared first, so the caller sees an empty list on every error after the
    // asserts.
    GEN_ASSERT(L_PTR(job_path) && L_PTR(list_p) && L_PTR(num_p), IOL_CORSANE_STATUS_ARG);
    *list_p = NULL;
    *num_p = 0;
    char path[LEN_PATH + 1];
    // The matrix file sits at matrix/matrix under the job directory.
    GEN_RAISE(iol_path_fmt(path, "%s/matrix/matrix", job_path));
    iol_lst_struc img;
    std::memset(&img, 0, sizeof(img));
    // On a failed read the partly filled image is freed before the status is raised.
    int status = iol__corsane_txt_read(path, true, lst_fields, &img);
    if (status != E_OK) {
        lst_image_free(&img);
        GEN_RAISE(status);
    }
    // Kind 1 lists steps; any other value lists layers.
    int num = kind == 1 ? img.num_lst_stp : img.num_lst_lyr;
    char **tmp_list = NULL;
    if (num > 0) {
        tmp_list = (char **)GEN_CALLOC(num, sizeof(char *));
        // An empty file leaves tmp_list null and returns success with a count of 0.
        if (!GEN_CHECK(tmp_list != NULL)) {
            lst_image_free(&img);
            return IOL_CORSANE_STATUS_ALLOC;
        }
    }
    for (int i = 0; i < num; i++) {
        // Each name is duplicated so the list outlives the image freed below.
        tmp_list[i] = GEN_STRDUP(kind == 1 ? img.lst_stp[i].name : img.lst_lyr[i].name);
        // When a copy fails, the earlier copies, the array and the image are freed before
        // returning 2.
        if (!GEN_CHECK((tmp_list[i]) != NULL)) {
            for (int k = 0; k < i; k++)
                GEN_FREE(tmp_list[k]);
            GEN_FREE(tmp_list);
            lst_image_free(&img);
            return 2;
        }
    }
    // Only the image is freed here; the names and the array now belong to the caller.
    lst_image_free(&img);
    *list_p = tmp_list;
    *num_p = num;
    return E_OK;
}
