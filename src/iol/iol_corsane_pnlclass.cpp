/* iol_corsane_pnlclass.cpp
 *     The job's panel classes (misc/pnlclass), the drill tool table of a drill
 *     or rout layer ("tools") and a layer's plot parameters ("lpd"): text
 *     tables in inches and mils read into the data model's units and written
 *     back. */
#include "iol.h"

#include "dml.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>

// Units of the data model per inch and per mil, as doubles, so that writing a value back divides
// it without integer truncation.
#define INCH ((double)DML_UNITS_PER_INCH)
#define MIL ((double)DML_UNITS_PER_MIL)
// Equals the default text of the SR_STEP_MARGIN_X and SR_STEP_MARGIN_Y entries. A class without
// those keys carries exactly this value into pcl_fill, which then uses SR_STEP_MARGIN instead. A
// file that spells this number out is treated the same way.
#define PCL_MARGIN_UNSET (-1016000000.0) /* no SR_STEP_MARGIN_X/Y line */

/* Inches or mils to units, rounded half away from zero. */
static int32_t to_units(double v, double factor)
{
    // std::round rounds halves away from zero: with a factor of 10, 0.25 gives 2.5 and then 3, and
    // -0.25 gives -3.
    double u = std::round(v * factor);
    // Results outside the int32_t range stop at its bounds instead of wrapping; for example, 1e12
    // inches gives 2147483647.
    if (u > 2147483647.0)
        return 2147483647;
    if (u < -2147483648.0)
        return (int32_t)-2147483647 - 1;
    return (int32_t)u;
}

// Any path that stat can resolve counts, a directory included. The readers use it to tell a
// missing file, which is no failure, from one they must parse.
static bool file_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// Builds an entry of a field table: key, value kind, default text, the field's address in a static
// template record and the template's address. Strings add the field's size; options add the number
// of choices and their table. Only the array entries fill the last two slots, with a count pointer
// and a sub-table.
#define TXT_STR(key, field, tmpl)                                                                          \
    {key, GEN_TXT_STRING, "", &(tmpl).field, &(tmpl), sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}
#define TXT_INT(key, def, field, tmpl) {key, GEN_TXT_INT, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
#define TXT_DBL(key, def, field, tmpl)                                                                     \
    {key, GEN_TXT_DOUBLE, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
// The choice count is derived from the options array itself, so opts must be a real array, not a
// pointer.
#define TXT_OPT(key, def, field, tmpl, opts)                                                               \
    {key, GEN_TXT_OPTION, def, &(tmpl).field, &(tmpl), 0, (int)(sizeof(opts) / sizeof((opts)[0])), opts,    \
     NULL, NULL, NULL}

/* ---- panel classes ---- */

typedef struct {
    // 64 characters plus the terminator; names are copied in bounded by the destination's size.
    char name[65];
    // Lengths in inches, as the file holds them; pcl_fill converts them to units.
    double xmin, ymin, width, height;
    double top_active, bottom_active, right_active, left_active;
    // The X and Y margins hold PCL_MARGIN_UNSET when the file has no line for them.
    double sr_step_margin, sr_step_margin_x, sr_step_margin_y;
    // A plain ratio, 1 by default, which is never scaled.
    double utilization_factor;
    double sr_active_margin;
    // Index from orient_opts: 0 ANY, 1 HORIZONTAL, 2 VERTICAL.
    int32_t orientation;
} pcl_file_elem;

// Image of the whole file: num_elem classes at elem. The reader allocates the array and the caller
// frees it with GEN_FREE.
typedef struct {
    pcl_file_elem *elem;
    int32_t num_elem;
} pcl_file;

// The templates are never used as data; only their addresses matter, tying each table entry to a
// field.
static pcl_file_elem pcl_elem_tmpl;
static pcl_file pcl_tmpl;

static const gen_txt_opt_struc orient_opts[] = {{0, "ANY"}, {1, "HORIZONTAL"}, {2, "VERTICAL"}};

// Every key except NAME has a default, so a class may omit any of them. The empty entry ends the
// table.
static const gen_txt_field_struc pcl_elem_fields[] = {
    TXT_STR("NAME", name, pcl_elem_tmpl),
    TXT_DBL("XMIN", "0", xmin, pcl_elem_tmpl),
    TXT_DBL("YMIN", "0", ymin, pcl_elem_tmpl),
    TXT_DBL("WIDTH", "0", width, pcl_elem_tmpl),
    TXT_DBL("HEIGHT", "0", height, pcl_elem_tmpl),
    TXT_DBL("TOP_ACTIVE", "0", top_active, pcl_elem_tmpl),
    TXT_DBL("BOTTOM_ACTIVE", "0", bottom_active, pcl_elem_tmpl),
    TXT_DBL("RIGHT_ACTIVE", "0", right_active, pcl_elem_tmpl),
    TXT_DBL("LEFT_ACTIVE", "0", left_active, pcl_elem_tmpl),
    TXT_DBL("SR_STEP_MARGIN", "0", sr_step_margin, pcl_elem_tmpl),
    TXT_DBL("SR_STEP_MARGIN_X", "-1016000000", sr_step_margin_x, pcl_elem_tmpl),
    TXT_DBL("SR_STEP_MARGIN_Y", "-1016000000", sr_step_margin_y, pcl_elem_tmpl),
    TXT_DBL("UTILIZATION_FACTOR", "1", utilization_factor, pcl_elem_tmpl),
    TXT_DBL("SR_ACTIVE_MARGIN", "0", sr_active_margin, pcl_elem_tmpl),
    TXT_OPT("ORIENTATION", "ANY", orientation, pcl_elem_tmpl, orient_opts),
    {}};

// The file is a list of CLASS blocks. Each block is parsed with pcl_elem_fields into a record of
// sizeof(pcl_file_elem), and their count goes to num_elem.
static const gen_txt_field_struc pcl_fields[] = {{"CLASS", GEN_TXT_ARRAY, NULL, &pcl_tmpl.elem, &pcl_tmpl,
                                                  sizeof(pcl_file_elem), 0, NULL, NULL, &pcl_tmpl.num_elem,
                                                  pcl_elem_fields},
                                                 {}};

// Builds <job directory>/misc/<db_name> of the panel-class entity into path, which must hold
// LEN_PATH + 1 bytes. The job is taken from the entity's own jobid attribute.
static int pcl_path(int pclid, char *path)
{
    int jobid = NULL_DID;
    char name[LEN_PATH + 1] = "";
    dml_data_arg a[2] = {DML_ARG("jobid", &jobid), DML_ARG("db_name", name)};
    GEN_RAISE(dml__data_get(pclid, a, 2));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_job_path(jobid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", name));
    return E_OK;
}

// Adds each class of the image to the entity in file order, converting inch values to units. It
// stops at the first refused class and leaves the earlier ones added, so the caller deletes the
// entity on failure.
static int pcl_fill(int pclid, const pcl_file *img)
{
    for (int i = 0; i < img->num_elem; i++) {
        const pcl_file_elem *c = &img->elem[i];
        dml_pcl_elem e;
        // Zeroing first leaves any field of dml_pcl_elem that is not set here at zero.
        std::memset(&e, 0, sizeof(e));
        gen__str_cpy(e.name, c->name, sizeof(e.name) - 1);
        e.xmin = to_units(c->xmin, INCH);
        e.ymin = to_units(c->ymin, INCH);
        e.width = to_units(c->width, INCH);
        e.height = to_units(c->height, INCH);
        e.top_active = to_units(c->top_active, INCH);
        e.bottom_active = to_units(c->bottom_active, INCH);
        e.right_active = to_units(c->right_active, INCH);
        e.left_active = to_units(c->left_active, INCH);
        e.sr_step_margin = to_units(c->sr_step_margin, INCH);
        // An unset X or Y margin inherits the general one: SR_STEP_MARGIN 0.1 with no
        // SR_STEP_MARGIN_X gives both margins the units of 0.1 inch.
        e.sr_step_margin_x =
            c->sr_step_margin_x == PCL_MARGIN_UNSET ? e.sr_step_margin : to_units(c->sr_step_margin_x, INCH);
        e.sr_step_margin_y =
            c->sr_step_margin_y == PCL_MARGIN_UNSET ? e.sr_step_margin : to_units(c->sr_step_margin_y, INCH);
        /* The active margin is kept as read, so that a save does not lose it. */
        e.sr_active_margin = to_units(c->sr_active_margin, INCH);
        e.orientation = c->orientation;
        // The ratio and the orientation index pass through unchanged.
        e.utilization_factor = c->utilization_factor;
        GEN_RAISE(dml__stp_pcl_add(pclid, &e));
    }
    return E_OK;
}

/* iol__corsane_read_pnlclass
 *     Reads misc/<name> of a job into a new panel-classes entity, which
 *     becomes the job's "job_pclid". A missing file gives *pclid_p -1.
 * Returns 0, 60001, 48008 for a refused class, or a reader's status. */
int iol__corsane_read_pnlclass(int jobid, const char *name, int *pclid_p)
{
    // A null name or output pointer fails before any entity is created.
    GEN_ASSERT(L_PTR (name) && L_PTR (pclid_p), IOL_CORSANE_STATUS_ARG);
    int pclid = NULL_DID;
    // The entity is created before the file is looked for, so every later exit either hands it out
    // or deletes it.
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_PCL, name, jobid, 0, &pclid));
    // The new id is stored as the job_pclid attribute of the entity itself.
    dml_data_arg a = DML_ARG("job_pclid", pclid);
    char path[LEN_PATH + 1];
    pcl_file img;
    // Zeroing img keeps elem NULL, so the cleanup below frees only what the reader allocated.
    std::memset(&img, 0, sizeof(img));
    int status = dml__data_set(pclid, &a, 1);
    if (status == E_OK)
        status = pcl_path(pclid, path);
    // With no file, the fresh entity is dropped without a record and NULL_DID is returned with
    // success.
    if (status == E_OK && !file_exists(path)) {
        dml__data_delete_no_record(pclid);
        *pclid_p = NULL_DID;
        return E_OK;
    }
    if (status == E_OK)
        status = iol__corsane_txt_read(path, false, pcl_fields, &img);
    if (status == E_OK)
        status = pcl_fill(pclid, &img);
    // The parsed image is freed whether filling succeeded or not.
    if (L_PTR(img.elem))
        GEN_FREE(img.elem);
    // Any failure removes the entity, so the caller never gets a half-filled set of classes.
    if (status != E_OK) {
        dml__data_delete_no_record(pclid);
        GEN_RAISE(status);
    }
    *pclid_p = pclid;
    return E_OK;
}

/* iol__corsane_write_pnlclass
 *     Writes the panel classes of the entity to its file, in inches.
 * Returns 0, 314002, or the writer's status. */
int iol__corsane_write_pnlclass(int pclid)
{
    // The path is resolved first, so a missing job or name fails before anything is allocated.
    char path[LEN_PATH + 1];
    GEN_RAISE(pcl_path(pclid, path));
    int num = 0;
    GEN_RAISE(dml__stp_pcl_num(pclid, &num));
    pcl_file pcl;
    pcl.num_elem = num;
    // At least one element is allocated, so a set with no classes still passes a non-null array
    // with num_elem 0 to the writer.
    pcl.elem = (pcl_file_elem *)GEN_CALLOC(num > 0 ? num : 1, sizeof(pcl_file_elem));
    GEN_ASSERT(pcl.elem != NULL, IOL_CORSANE_STATUS_ALLOC);
    int status = E_OK;
    // The loop stops at the first class the data model cannot give, and the file is then not
    // written.
    for (int i = 0; i < num && status == E_OK; i++) {
        dml_pcl_elem e;
        status = dml__stp_pcl_get(pclid, i, &e);
        if (status != E_OK)
            break;
        pcl_file_elem *c = &pcl.elem[i];
        gen__str_cpy(c->name, e.name, sizeof(c->name) - 1);
        // Plain division back to inches, so a value read as 0.5 inch is written as 0.5 again
        // unless to_units rounded it.
        c->xmin = e.xmin / INCH;
        c->ymin = e.ymin / INCH;
        c->width = e.width / INCH;
        c->height = e.height / INCH;
        c->top_active = e.top_active / INCH;
        c->bottom_active = e.bottom_active / INCH;
        c->right_active = e.right_active / INCH;
        c->left_active = e.left_active / INCH;
        c->sr_step_margin = e.sr_step_margin / INCH;
        // Stored margins are written as they are. An X or Y margin inherited from SR_STEP_MARGIN
        // is therefore written as an explicit value, not as the unset marker.
        c->sr_step_margin_x = e.sr_step_margin_x / INCH;
        c->sr_step_margin_y = e.sr_step_margin_y / INCH;
        c->sr_active_margin = e.sr_active_margin / INCH;
        c->orientation = e.orientation;
        c->utilization_factor = e.utilization_factor;
    }
    if (status == E_OK)
        status = iol__corsane_txt_write_upper(path, pcl_fields, &pcl);
    // The array is freed on every path after the allocation, before the status is raised.
    GEN_FREE(pcl.elem);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- drill tools ---- */

typedef struct {
    // num is the tool number; type indexes tool_type_opts and type2 indexes tool_type2_opts.
    int32_t num, type, type2;
    // Tolerances and sizes are in mils in the file; a finish_size of -1 means the size is not
    // known.
    double min_tol, max_tol;
    char bit[65];
    double finish_size, drill_size;
} tools_file_tool;

typedef struct {
    // Board thickness, in mils in the file.
    double thickness;
    char user_params[65];
    tools_file_tool *tools;
    int32_t num_tools;
} tools_file;

static tools_file_tool tool_tmpl;
static tools_file tools_tmpl;

static const gen_txt_opt_struc tool_type_opts[] = {{0, "PLATED"}, {1, "NON_PLATED"}, {2, "VIA"}};
static const gen_txt_opt_struc tool_type2_opts[] = {{0, "STANDARD"}, {1, "LASER"}, {2, "PHOTO"}, {3, "PRESS_FIT"}};

// A tool with no NUM line gets number 1, so two such tools both carry 1.
static const gen_txt_field_struc tool_fields[] = {TXT_INT("NUM", "1", num, tool_tmpl),
                                                  TXT_OPT("TYPE", "PLATED", type, tool_tmpl, tool_type_opts),
                                                  TXT_OPT("TYPE2", "STANDARD", type2, tool_tmpl, tool_type2_opts),
                                                  TXT_DBL("MIN_TOL", "0", min_tol, tool_tmpl),
                                                  TXT_DBL("MAX_TOL", "0", max_tol, tool_tmpl),
                                                  TXT_STR("BIT", bit, tool_tmpl),
                                                  TXT_DBL("FINISH_SIZE", "0", finish_size, tool_tmpl),
                                                  TXT_DBL("DRILL_SIZE", "0", drill_size, tool_tmpl),
                                                  {}};

// The file has two scalar keys and a list of TOOLS blocks, parsed with tool_fields into num_tools
// records.
static const gen_txt_field_struc tools_fields[] = {
    TXT_DBL("THICKNESS", "0", thickness, tools_tmpl),
    TXT_STR("USER_PARAMS", user_params, tools_tmpl),
    {"TOOLS", GEN_TXT_ARRAY, NULL, &tools_tmpl.tools, &tools_tmpl, sizeof(tools_file_tool), 0, NULL, NULL,
     &tools_tmpl.num_tools, tool_fields},
    {}};

static int lyr_file_path(int lyrid, const char *file, char *path)
{
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, file));
    return E_OK;
}

/* iol__corsane_read_tools
 *     Reads the layer's "tools" file into its drill tool table; a missing file
 *     is no failure. Returns 0, or the reader's or the data model's status
 *     (218002 for two tools of one number). */
int iol__corsane_read_tools(int lyrid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(lyr_file_path(lyrid, "tools", path));
    // Without a tools file, the layer's tool table is left untouched.
    if (!file_exists(path))
        return E_OK;
    tools_file img;
    std::memset(&img, 0, sizeof(img));
    int status = iol__corsane_txt_read(path, true, tools_fields, &img);
    dml_drl_tools tbl;
    // Zeroed so that tbl.tools stays NULL when there are no tools or the read fails, which the
    // cleanup relies on.
    std::memset(&tbl, 0, sizeof(tbl));
    if (status == E_OK) {
        tbl.thickness = to_units(img.thickness, MIL);
        gen__str_cpy(tbl.user_params, img.user_params, sizeof(tbl.user_params) - 1);
        // With zero tools the table is still set, holding the thickness and user parameters and no
        // tools.
        if (img.num_tools > 0) {
            dml_drl_tool *tool = (dml_drl_tool *)GEN_CALLOC(img.num_tools, sizeof(dml_drl_tool));
            // On allocation failure the parsed tools are freed here, because the assertion returns
            // before the common cleanup.
            if (tool == NULL)
                GEN_FREE(img.tools);
            GEN_ASSERT(tool != NULL, IOL_CORSANE_STATUS_ALLOC);
            tbl.tools = tool;
            tbl.num_tools = img.num_tools;
            for (int i = 0; i < img.num_tools; i++) {
                const tools_file_tool *g = &img.tools[i];
                dml_drl_tool *t = &tbl.tools[i];
                t->num = g->num;
                t->type = g->type;
                t->type2 = g->type2;
                t->min_tol = to_units(g->min_tol, MIL);
                t->max_tol = to_units(g->max_tol, MIL);
                gen__str_cpy(t->bit, g->bit, sizeof(t->bit) - 1);
                /* -1: the finished size is not known */
                t->finish_size = g->finish_size == -1 ? -1 : to_units(g->finish_size, MIL);
                t->drill_size = to_units(g->drill_size, MIL);
            }
        }
        status = dml__drl_set_tools(lyrid, &tbl);
    }
    // Both arrays are freed on every path that reached the read, whatever its status.
    if (L_PTR(tbl.tools))
        GEN_FREE(tbl.tools);
    if (L_PTR(img.tools))
        GEN_FREE(img.tools);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_tools_lyr
 *     Whether the layer is a drill or rout layer, which keeps a tools file. */
int iol__corsane_tools_lyr(int lyrid, bool *is_tools_p)
{
    GEN_ASSERT(L_PTR (is_tools_p), IOL_CORSANE_STATUS_ARG);
    int lyr_type = 0;
    dml_data_arg a = DML_ARG("lyr_type", &lyr_type);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    *is_tools_p = (lyr_type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) != 0;
    return E_OK;
}

/* iol__corsane_write_tools
 *     Writes the tool table of a drill or rout layer to its "tools" file;
 *     other layers are left alone. Returns 0, 314002, or a callee's status. */
int iol__corsane_write_tools(int lyrid)
{
    // Only drill and rout layers are written. For other layers nothing happens and no file is
    // touched.
    bool is_tools = false;
    GEN_RAISE(iol__corsane_tools_lyr(lyrid, &is_tools));
    if (!is_tools)
        return E_OK;
    dml_drl_tools tbl;
    // The table obtained here must be released with dml__drl_tools_free on each path below.
    GEN_RAISE(dml__drl_get_tools(lyrid, 1, &tbl));
    tools_file img;
    std::memset(&img, 0, sizeof(img));
    img.thickness = tbl.thickness / MIL;
    gen__str_cpy(img.user_params, tbl.user_params, sizeof(img.user_params) - 1);
    if (tbl.num_tools > 0) {
        tools_file_tool *gtool = (tools_file_tool *)GEN_CALLOC(tbl.num_tools, sizeof(tools_file_tool));
        // The data model's table is released before the assertion returns, since the normal
        // release comes later.
        if (gtool == NULL)
            dml__drl_tools_free(&tbl);
        GEN_ASSERT(gtool != NULL, IOL_CORSANE_STATUS_ALLOC);
        for (int i = 0; i < tbl.num_tools; i++) {
            const dml_drl_tool *t = &tbl.tools[i];
            tools_file_tool *g = &gtool[i];
            g->num = t->num;
            g->type = t->type;
            g->type2 = t->type2;
            g->min_tol = t->min_tol / MIL;
            g->max_tol = t->max_tol / MIL;
            gen__str_cpy(g->bit, t->bit, sizeof(g->bit) - 1);
            // Mirrors the reader: -1 stays -1, and other sizes are divided back to mils.
            g->finish_size = t->finish_size == -1 ? -1 : t->finish_size / MIL;
            g->drill_size = t->drill_size / MIL;
        }
        img.tools = gtool;
        img.num_tools = tbl.num_tools;
    }
    // The table is released as soon as its contents are copied, so later failures only need to
    // free img.tools.
    dml__drl_tools_free(&tbl);
    char path[LEN_PATH + 1];
    int status = lyr_file_path(lyrid, "tools", path);
    if (status == E_OK)
        status = iol__corsane_txt_write_upper(path, tools_fields, &img);
    // img.tools is NULL when the layer has no tools, so only an allocated array is freed.
    if (L_PTR(img.tools))
        GEN_FREE(img.tools);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- plot parameters ---- */

typedef struct {
    // was_input and is_defined are yes_no_opts indices, where YES is 1; polarity is a
    // polarity_opts index.
    int32_t was_input, is_defined, polarity, speed;
    // Stretches and copper area are plain numbers; shifts and mirrors are in inches, and centers
    // are in mils.
    double xstretch, ystretch, xshift, yshift, xmirror, ymirror, copper_area, xcenter, ycenter;
    int32_t plot_kind1, plot_kind2;
    // Vector, flash and conductor sizes are in mils.
    double minvec, advec, minflash, adflash;
    double conductor[5];
    int32_t media, resolution, smoothing, swap_axes;
} lpd_file;

static lpd_file lpd_tmpl;

// YES maps to 1 and NO to 0; write_lpd tests is_defined for 1.
static const gen_txt_opt_struc yes_no_opts[] = {{1, "YES"}, {0, "NO"}};
static const gen_txt_opt_struc polarity_opts[] = {{0, "POSITIVE"}, {1, "NEGATIVE"}};
static const gen_txt_opt_struc media_opts[] = {{0, "FIRST"}, {1, "SECOND"}, {2, "THIRD"}};
static const gen_txt_opt_struc resolution_opts[] = {{0, "HALF_MIL"}, {1, "QUARTER_MIL"}, {2, "EIGHTH_MIL"}};
static const gen_txt_opt_struc smoothing_opts[] = {{0, "SMOOTH"}, {1, "ROUGH"}};
static const gen_txt_opt_struc swap_opts[] = {{0, "NO_SWAP"}, {1, "SWAP"}};

static const gen_txt_field_struc lpd_fields[] = {
    TXT_OPT("WAS_INPUT", "NO", was_input, lpd_tmpl, yes_no_opts),
    TXT_OPT("IS_DEFINED", "NO", is_defined, lpd_tmpl, yes_no_opts),
    TXT_OPT("POLARITY", "POSITIVE", polarity, lpd_tmpl, polarity_opts),
    TXT_INT("SPEED", "0", speed, lpd_tmpl),
    TXT_DBL("XSTRETCH", "100", xstretch, lpd_tmpl),
    TXT_DBL("YSTRETCH", "100", ystretch, lpd_tmpl),
    TXT_DBL("XSHIFT", "0", xshift, lpd_tmpl),
    TXT_DBL("YSHIFT", "0", yshift, lpd_tmpl),
    TXT_DBL("XMIRROR", "0", xmirror, lpd_tmpl),
    TXT_DBL("YMIRROR", "0", ymirror, lpd_tmpl),
    TXT_DBL("COPPER_AREA", "0", copper_area, lpd_tmpl),
    TXT_DBL("XCENTER", "0", xcenter, lpd_tmpl),
    TXT_DBL("YCENTER", "0", ycenter, lpd_tmpl),
    TXT_INT("PLOT_KIND1", "0", plot_kind1, lpd_tmpl),
    TXT_INT("PLOT_KIND2", "0", plot_kind2, lpd_tmpl),
    TXT_DBL("MINVEC", "0", minvec, lpd_tmpl),
    TXT_DBL("ADVEC", "0", advec, lpd_tmpl),
    TXT_DBL("MINFLASH", "0", minflash, lpd_tmpl),
    TXT_DBL("ADFLASH", "0", adflash, lpd_tmpl),
    TXT_DBL("CONDUCTOR1", "0", conductor[0], lpd_tmpl),
    TXT_DBL("CONDUCTOR2", "0", conductor[1], lpd_tmpl),
    TXT_DBL("CONDUCTOR3", "0", conductor[2], lpd_tmpl),
    TXT_DBL("CONDUCTOR4", "0", conductor[3], lpd_tmpl),
    TXT_DBL("CONDUCTOR5", "0", conductor[4], lpd_tmpl),
    TXT_OPT("MEDIA", "FIRST", media, lpd_tmpl, media_opts),
    TXT_OPT("RESOLUTION", "HALF_MIL", resolution, lpd_tmpl, resolution_opts),
    TXT_OPT("SMOOTHING", "SMOOTH", smoothing, lpd_tmpl, smoothing_opts),
    TXT_OPT("SWAP_AXES", "NO_SWAP", swap_axes, lpd_tmpl, swap_opts),
    {}};

/* iol__corsane_read_lpd
 *     Reads the layer's "lpd" file and hands the plot parameters to the data
 *     model; a missing file is no failure. Returns 0, or the reader's status. */
int iol__corsane_read_lpd(int lyrid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(lyr_file_path(lyrid, "lpd", path));
    // Without an lpd file, the layer's plot parameters are left as they are.
    if (!file_exists(path))
        return E_OK;
    lpd_file img;
    std::memset(&img, 0, sizeof(img));
    // A parse failure returns before the data model is touched.
    GEN_RAISE(iol__corsane_txt_read(path, true, lpd_fields, &img));
    dml_lpd_struc lpd;
    std::memset(&lpd, 0, sizeof(lpd));
    // The yes/no indices are 0 or 1, so the narrowing keeps them.
    lpd.was_input = (uint8_t)img.was_input;
    lpd.is_defined = (uint8_t)img.is_defined;
    lpd.polarity = img.polarity;
    lpd.speed = img.speed;
    lpd.xstretch = img.xstretch;
    lpd.ystretch = img.ystretch;
    // Shifts and mirror positions are in inches, unlike the centers below, which are in mils.
    lpd.xshift = to_units(img.xshift, INCH);
    lpd.yshift = to_units(img.yshift, INCH);
    lpd.xmirror = to_units(img.xmirror, INCH);
    lpd.ymirror = to_units(img.ymirror, INCH);
    // Copper area and the stretches are copied without scaling.
    lpd.copper_area = img.copper_area;
    lpd.xcenter = to_units(img.xcenter, MIL);
    lpd.ycenter = to_units(img.ycenter, MIL);
    lpd.plot_kind1 = img.plot_kind1;
    lpd.plot_kind2 = img.plot_kind2;
    lpd.minvec = to_units(img.minvec, MIL);
    lpd.advec = to_units(img.advec, MIL);
    lpd.minflash = to_units(img.minflash, MIL);
    lpd.adflash = to_units(img.adflash, MIL);
    for (int i = 0; i < 5; i++)
        lpd.conductor[i] = to_units(img.conductor[i], MIL);
    lpd.media = img.media;
    lpd.resolution = img.resolution;
    lpd.smoothing = img.smoothing;
    lpd.swap_axes = img.swap_axes;
    dml__lpd_set(lyrid, &lpd);
    return E_OK;
}

/* iol__corsane_write_lpd
 *     Writes the layer's plot parameters to its "lpd" file when the data
 *     model holds defined ones. Returns 0, or a callee's status. */
int iol__corsane_write_lpd(int lyrid)
{
    dml_lpd_struc lpd;
    std::memset(&lpd, 0, sizeof(lpd));
    GEN_RAISE(dml__lpd_get(lyrid, &lpd));
    // Only parameters marked defined, exactly 1, are written; otherwise any existing lpd file
    // stays as it is.
    if (lpd.is_defined != 1) {
        // The structure filled by dml__lpd_get is released on both paths.
        dml__lpd_free_struc(&lpd);
        return E_OK;
    }
    lpd_file img;
    std::memset(&img, 0, sizeof(img));
    img.was_input = lpd.was_input;
    img.is_defined = lpd.is_defined;
    img.polarity = lpd.polarity;
    img.speed = lpd.speed;
    img.xstretch = lpd.xstretch;
    img.ystretch = lpd.ystretch;
    img.xshift = lpd.xshift / INCH;
    img.yshift = lpd.yshift / INCH;
    img.xmirror = lpd.xmirror / INCH;
    img.ymirror = lpd.ymirror / INCH;
    img.copper_area = lpd.copper_area;
    img.xcenter = lpd.xcenter / MIL;
    img.ycenter = lpd.ycenter / MIL;
    img.plot_kind1 = lpd.plot_kind1;
    img.plot_kind2 = lpd.plot_kind2;
    img.minvec = lpd.minvec / MIL;
    img.advec = lpd.advec / MIL;
    img.minflash = lpd.minflash / MIL;
    img.adflash = lpd.adflash / MIL;
    for (int i = 0; i < 5; i++)
        img.conductor[i] = lpd.conductor[i] / MIL;
    img.media = lpd.media;
    img.resolution = lpd.resolution;
    img.smoothing = lpd.smoothing;
    img.swap_axes = lpd.swap_axes;
    // Released before the path is built, so the early returns below need no cleanup.
    dml__lpd_free_struc(&lpd);
    char path[LEN_PATH + 1];
    GEN_RAISE(lyr_file_path(lyrid, "lpd", path));
    GEN_RAISE(iol__corsane_txt_write_upper(path, lpd_fields, &img));
    return E_OK;
}

/* The group's routine without arguments; nothing calls it. */
int iol__corsane_pnlclass_dummy(void)
{
    // Only reports success.
    return E_OK;
}
