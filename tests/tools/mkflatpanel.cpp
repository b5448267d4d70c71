/* mkflatpanel <folder>
 *     Writes the flat-panel job "flatpanel" into <folder>/flatpanel through
 *     the job writers: step "panel" with layers "a" (the reference) and "b".
 *     A one-up of 20 features on a and 10 on b (board 1 x 0.8 inch, datum at
 *     its lower-left corner) is laid 4 x 3 times at a pitch of 1.2 x 1 inch
 *     from (0.5, 0.5); a 13th copy, turned a quarter turn about its datum, lies
 *     with its datum at (5.5, 1.5); b holds one extra pad in the copy of
 *     column 2, row 1. A small seed job (matrix, step header, empty layers) is
 *     written first, opened, filled and saved. Exits 1 on failure. */
#include "csn.h"
#include "dml.h"
#include "gen.h"
#include "iol.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Database units per inch; u() converts inches to these units.
const double INCH = 10160000.0;

int u(double inch)
{
    // Rounds half away from zero. For example, u(0.04) gives 406400 and u(-0.5) gives -5080000.
    return (int)(inch * INCH + (inch < 0 ? -0.5 : 0.5));
}

const char *login_name(void)
{
    return "mkflatpanel";
}

// Creates the missing parent folders; the file is closed when the temporary stream is destroyed at
// the end of the statement.
void put(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// One matrix LAYER block. The names are written in upper case here, while the layer folders under
// steps/panel/layers are in lower case.
std::string matrix_layer(int row, const char *name)
{
    return "LAYER {\n    ROW=" + std::to_string(row) +
           "\n    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=" + name +
           "\n    POLARITY=POSITIVE\n    START_NAME=\n    END_NAME=\n    OLD_NAME=\n    ADD_TYPE=\n    COLOR=0\n}\n\n";
}

// Writes the seed job that main opens: an info file, a matrix with one step and two layers, a step
// header with datum and origin at 0, a standard font and two empty feature files.
void write_seed(const fs::path &dir)
{
    put(dir / "misc/info", "JOB_NAME=flatpanel\nHXT_VERSION_MAJOR=7\nHXT_VERSION_MINOR=0\nHXT_SOURCE=\n"
                           "CREATION_DATE=20260101.120000\nSAVE_DATE=20260101.120000\nSAVE_APP=jox\nSAVE_USER=jox\n");
    put(dir / "matrix/matrix", "STEP {\n    COL=1\n    NAME=PANEL\n}\n\n" + matrix_layer(1, "A") + matrix_layer(2, "B"));
    put(dir / "steps/panel/stephdr", "X_DATUM=0\nY_DATUM=0\nX_ORIGIN=0\nY_ORIGIN=0\n\nTOP_ACTIVE=0\nBOTTOM_ACTIVE=0\n"
                                     "RIGHT_ACTIVE=0\nLEFT_ACTIVE=0\n");
    put(dir / "fonts/standard", "XSIZE  0.100000\nYSIZE  0.100000\nOFFSET 0.020000\n\n");
    put(dir / "steps/panel/layers/a/features", "");
    put(dir / "steps/panel/layers/b/features", "");
}

/* One feature of the one-up, relative to its datum (inches). */
struct feat {
    // 'P' and 'Q' use x1 and y1 only, and 'L' uses x1..y2; every other kind becomes an arc in
    // make(), with start (x1, y1), end (x2, y2) and centre (xc, yc).
    char kind; /* P round pad, Q square pad, L line, A arc */
    double x1, y1, x2, y2, xc, yc;
    // Symbol size in inches, stored through u() as the feature's sym.
    double size;
    // Nonzero marks an arc as clockwise; it is read only for arcs.
    int cw;
};

dml_f_struc make(const feat &d)
{
    dml_f_struc f;
    // The structure is zeroed so that fields not set below stay 0; ind is -1 for a feature not yet
    // in a layer.
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    f.sym = u(d.size);
    F_SET_SYM_TYPE(&f, d.kind == 'Q' ? DML_F_SYM_SQUARE : DML_F_SYM_ROUND);
    switch (d.kind) {
    case 'P':
    case 'Q':
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.f.pad = {u(d.x1), u(d.y1)};
        break;
    case 'L':
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.f.line = {u(d.x1), u(d.y1), u(d.x2), u(d.y2)};
        break;
    default:
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        f.f.arc = {u(d.x1), u(d.y1), u(d.x2), u(d.y2), u(d.xc), u(d.yc)};
        F_SET_ARC_CW(&f, d.cw ? 1 : 0);
        break;
    }
    return f;
}

/* Layer a: 20 features, no symmetry. */
const std::vector<feat> ONEUP_A = {
    {'P', 0.10, 0.10, 0, 0, 0, 0, 0.040, 0},     {'P', 0.25, 0.12, 0, 0, 0, 0, 0.040, 0},
    {'P', 0.40, 0.15, 0, 0, 0, 0, 0.050, 0},     {'P', 0.62, 0.11, 0, 0, 0, 0, 0.030, 0},
    {'P', 0.85, 0.20, 0, 0, 0, 0, 0.060, 0},     {'P', 0.15, 0.55, 0, 0, 0, 0, 0.040, 0},
    {'P', 0.33, 0.66, 0, 0, 0, 0, 0.035, 0},     {'P', 0.72, 0.70, 0, 0, 0, 0, 0.045, 0},
    {'Q', 0.50, 0.40, 0, 0, 0, 0, 0.050, 0},     {'Q', 0.80, 0.45, 0, 0, 0, 0, 0.060, 0},
    {'Q', 0.20, 0.30, 0, 0, 0, 0, 0.040, 0},     {'Q', 0.90, 0.65, 0, 0, 0, 0, 0.030, 0},
    {'L', 0.10, 0.10, 0.25, 0.12, 0, 0, 0.010, 0}, {'L', 0.25, 0.12, 0.40, 0.15, 0, 0, 0.008, 0},
    {'L', 0.40, 0.15, 0.50, 0.40, 0, 0, 0.012, 0}, {'L', 0.15, 0.55, 0.33, 0.66, 0, 0, 0.010, 0},
    {'L', 0.72, 0.70, 0.90, 0.65, 0, 0, 0.006, 0}, {'L', 0.05, 0.75, 0.60, 0.75, 0, 0, 0.015, 0},
    {'A', 0.55, 0.25, 0.65, 0.35, 0.55, 0.35, 0.008, 1},
    {'A', 0.30, 0.45, 0.40, 0.55, 0.40, 0.45, 0.010, 0},
};

/* Layer b: 10 features. */
const std::vector<feat> ONEUP_B = {
    {'P', 0.12, 0.20, 0, 0, 0, 0, 0.070, 0},     {'P', 0.45, 0.22, 0, 0, 0, 0, 0.070, 0},
    {'P', 0.78, 0.30, 0, 0, 0, 0, 0.055, 0},     {'P', 0.30, 0.60, 0, 0, 0, 0, 0.065, 0},
    {'Q', 0.65, 0.58, 0, 0, 0, 0, 0.080, 0},     {'Q', 0.90, 0.12, 0, 0, 0, 0, 0.045, 0},
    {'L', 0.12, 0.20, 0.45, 0.22, 0, 0, 0.020, 0}, {'L', 0.45, 0.22, 0.78, 0.30, 0, 0, 0.020, 0},
    {'L', 0.30, 0.60, 0.65, 0.58, 0, 0, 0.025, 0},
    {'A', 0.60, 0.70, 0.80, 0.70, 0.70, 0.70, 0.012, 1},
};

// Each feature is built from the one-up, moved by t and appended. The first failing status stops
// the loop, and features already added stay in the layer.
int add_copy(int lyrid, const std::vector<feat> &oneup, const mat_trans_struc &t)
{
    for (const feat &d : oneup) {
        dml_f_struc f = make(d);
        int status = dml__f_transform(&f, &t);
        int ind = -1;
        if (status == E_OK)
            status = dml__f_add_raw(lyrid, &f, &ind);
        if (status != E_OK)
            return status;
    }
    return E_OK;
}

// Adds 13 copies: twelve row by row from (0.5, 0.5) inch, then the turned one. For example, ix = 3
// and iy = 2 give the offset (4.1, 2.5) inch, that is (41656000, 25400000) units. Layer a ends
// with 260 features and layer b with 131.
int fill(int lyrid, const std::vector<feat> &oneup, bool extra)
{
    for (int iy = 0; iy < 3; iy++)
        for (int ix = 0; ix < 4; ix++) {
            mat_trans_struc t{};
            t.offset = {u(0.5 + 1.2 * ix), u(0.5 + 1.0 * iy)};
            GEN_RAISE(add_copy(lyrid, oneup, t));
        }
    mat_trans_struc turned{};
    // angle 1 with the offset (5.5, 1.5) inch places the 13th copy's datum at that point.
    turned.angle = 1;
    turned.offset = {u(5.5), u(1.5)};
    GEN_RAISE(add_copy(lyrid, oneup, turned));
    if (extra) {
        // The extra pad lies at (0.5 + 2.4 + 0.55, 0.5 + 1.0 + 0.45) = (3.45, 1.95) inch, that is,
        // at (0.55, 0.45) inside the copy whose offset is (2.9, 1.5). It is added last.
        dml_f_struc f = make({'P', 0.5 + 2 * 1.2 + 0.55, 0.5 + 1.0 + 0.45, 0, 0, 0, 0, 0.030, 0});
        int ind = -1;
        GEN_RAISE(dml__f_add_raw(lyrid, &f, &ind));
    }
    return E_OK;
}

// Returns E_OK only when the entity exists and 1 when it does not; a failing dml__data_find passes
// its own status through GEN_RAISE.
int find(int parent, int type, const char *name, int *id)
{
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, id));
    return exists ? E_OK : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkflatpanel <folder>\n");
        return 2;
    }
    fs::path out = fs::path(argv[1]) / "flatpanel";
    // The seed folder's name includes the process id, so that concurrent runs use different
    // folders; it is cleared first and removed again before exit.
    fs::path seed = fs::temp_directory_path() / ("mkflatpanel." + std::to_string(getpid())) / "flatpanel";
    fs::remove_all(seed.parent_path());
    write_seed(seed);
    // The last argument 0 keeps any CORSANE_EDIR that is already set.
    setenv("CORSANE_EDIR", seed.parent_path().c_str(), 0);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gen_arg_struc tools[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                             {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
    int status = gen__fs_init(tools, 2);
    dml_data_hook hooks[] = {{"lib_list", reinterpret_cast<void *>(iol__corsane_lib_list)},
                             {"lib_read", reinterpret_cast<void *>(iol__corsane_lib_read)},
                             {"sym_syms_list", reinterpret_cast<void *>(iol__corsane_sym_syms_list)},
                             {"lyr_syms_list", reinterpret_cast<void *>(iol__corsane_lyr_syms_list)},
                             {"lyrs_list", reinterpret_cast<void *>(iol__corsane_lyrs_list)},
                             {"stp_stps_list", reinterpret_cast<void *>(iol__corsane_stp_stps_list)},
                             {"login_name", reinterpret_cast<void *>(login_name)}};
    if (status == E_OK)
        status = dml__data_set_hooks(hooks, sizeof hooks / sizeof hooks[0]);
    int jobid = NULL_DID, stpid = NULL_DID, a = NULL_DID, b = NULL_DID;
    // Each step runs only while every earlier step succeeded, so status holds the first failure.
    if (status == E_OK)
        status = iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "flatpanel", seed.c_str(), 1, &jobid);
    if (status == E_OK)
        status = find(jobid, DML_ENT_TYPE_STP, "panel", &stpid);
    if (status == E_OK)
        status = find(stpid, DML_ENT_TYPE_LYR, "a", &a);
    if (status == E_OK)
        status = find(stpid, DML_ENT_TYPE_LYR, "b", &b);
    // The empty layers are read before features are added to them.
    if (status == E_OK)
        status = dml__f_lyr_read(a, 0);
    if (status == E_OK)
        status = dml__f_lyr_read(b, 0);
    if (status == E_OK)
        status = fill(a, ONEUP_A, false);
    if (status == E_OK)
        status = fill(b, ONEUP_B, true);
    if (status == E_OK) {
        // Any earlier output is removed first, so no files from an earlier run remain in the saved
        // job.
        fs::remove_all(out);
        fs::create_directories(out.parent_path());
        status = iol__corsane_save_to_dir(jobid, out.c_str());
    }
    /* the save writes what changed; the matrix and the fonts are written too */
    dml_id_list_struc kids = {nullptr, 0};
    // Walks the job's children: LST entities are written with iol__corsane_write_matrix and FNT
    // entities with iol__corsane_save_font. Invalid ids are skipped, and the loop stops at the
    // first failure.
    if (status == E_OK)
        status = dml__data_children_get(jobid, &kids);
    for (int i = 0; status == E_OK && i < kids.num_ids; i++) {
        if (!VALID_ID(kids.ids[i]))
            continue;
        if (ENT_TYPE(kids.ids[i]) == DML_ENT_TYPE_LST)
            status = iol__corsane_write_matrix(kids.ids[i]);
        else if (ENT_TYPE(kids.ids[i]) == DML_ENT_TYPE_FNT)
            status = iol__corsane_save_font(kids.ids[i]);
    }
    // The id list is freed whether or not the walk succeeded.
    if (kids.ids)
        GEN_FREE(kids.ids);
    // The seed folder is removed on both paths; only a failure prints its status and exits with 1.
    fs::remove_all(seed.parent_path());
    if (status != E_OK) {
        std::fprintf(stderr, "mkflatpanel: status %d\n", status);
        return 1;
    }
    return 0;
}
