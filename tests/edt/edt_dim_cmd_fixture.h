/* A command table for tests only that registers the dimension commands the
 * viewer leaves out ("dim_creext", "dim_add", "dim_change", "dim_delete";
 * room for "p2p_auto" and "copy_layer" once their workers exist) in an
 * editor's group, each handler reading its fields and calling the worker,
 * and a stand-in online-check record the workers require. */
#ifndef JOX_TESTS_EDT_DIM_CMD_FIXTURE_H
#define JOX_TESTS_EDT_DIM_CMD_FIXTURE_H

#include "edt.h"
#include "gen.h"
#include "jox.h"

#include <cstring>
#include <string>

// Element count of a true array, used for the option lists, field tables and command tables; given
// a pointer instead of an array it yields a wrong count.
#define DCF_LEN(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace dim_cmd_fx {

// Returns the seven element kinds from one function-local static array, so every kind field points
// at the same storage; DCF_KIND writes 7 as its option count, which has to match this array's
// length if a kind is added or removed.
inline const char *const *kinds()
{
    static const char *const k[] = {"point", "dline", "line", "rect", "circle", "pad", "slot"};
    return k;
}
// Option lists for the option fields; DCF_OPT takes each list's length from the array itself.
static const char *const modes[] = {"all", "ps", "pe"};
static const char *const yes_no[] = {"yes", "no"};
static const char *const linetypes[] = {"horz", "vert", "diag"};
static const char *const recttypes[] = {"0", "1"};
static const char *const slottypes[] = {"0", "1", "2", "3", "4"};

// Field builders with designated initializers: option fields count their own list, integer fields
// accept -1 upward so the "-1" defaults are in range, real fields span -360 to 360, distance
// fields -100 to 100, and text fields take at most 199 characters.
#define DCF_OPT(n, d, o) {.type = GEN_LINE_OPTION, .name = (n), .def = (d), .opts = (o), .num_opts = DCF_LEN(o)}
#define DCF_KIND(n, d) {.type = GEN_LINE_OPTION, .name = (n), .def = (d), .opts = dim_cmd_fx::kinds(), .num_opts = 7}
#define DCF_INT(n, d) {.type = GEN_LINE_INT, .name = (n), .def = (d), .min_val = -1, .max_val = 2147483647}
#define DCF_REAL(n) {.type = GEN_LINE_REAL, .name = (n), .def = "0", .min_val = -360, .max_val = 360}
#define DCF_DIST(n) {.type = GEN_LINE_REAL_DIST, .name = (n), .def = "0", .min_val = -100, .max_val = 100}
#define DCF_TEXT(n) {.type = GEN_LINE_TEXT, .name = (n), .def = "", .max_text_len = 199}

// One field table per command; each handler asks jox__comm_get_args_cnum for its arguments by
// these same names, so a field renamed here must be renamed in its handler too.
inline gen_line_field_struc f_creext[] = {DCF_DIST("src_x"), DCF_DIST("src_y")};
// The 38 fields of "dim_add", in the order h_add reads them and edt__dim_add_do takes them.
inline gen_line_field_struc f_add[] = {
    DCF_KIND("src_type", "point"), DCF_INT("src_ind", "-1"),  DCF_DIST("src_x"),
    DCF_DIST("src_y"),             DCF_OPT("src_mode", "all", modes), DCF_KIND("dst_type", "line"),
    DCF_INT("dst_ind", "-1"),      DCF_OPT("dst_mode", "all", modes), DCF_TEXT("symbol"),
    DCF_DIST("radius"),            DCF_OPT("clockwise", "yes", yes_no), DCF_OPT("inner_arc", "no", yes_no),
    DCF_DIST("dx"),                DCF_DIST("dy"),                   DCF_REAL("angle"),
    DCF_OPT("linetype", "horz", linetypes), DCF_DIST("dim_x"),       DCF_DIST("dim_y"),
    DCF_DIST("ang_x"),             DCF_DIST("ang_y"),                DCF_OPT("recttype", "0", recttypes),
    DCF_OPT("slottype", "0", slottypes), DCF_DIST("a"),               DCF_DIST("b"),
    DCF_DIST("c"),                 DCF_DIST("d"),                    DCF_DIST("dim_x2"),
    DCF_DIST("dim_y2"),            DCF_DIST("dim_x3"),               DCF_DIST("dim_y3"),
    DCF_DIST("dim_x4"),            DCF_DIST("dim_y4"),               DCF_INT("srcs", "0"),
    DCF_KIND("src2_type", "point"), DCF_INT("src2_ind", "-1"),       DCF_DIST("src2_x"),
    DCF_DIST("src2_y"),            DCF_OPT("src2_mode", "all", modes)};
inline gen_line_field_struc f_change[] = {DCF_INT("index", "-1"), DCF_DIST("dx"),    DCF_DIST("dy"),
                                          DCF_REAL("angle"),      DCF_DIST("dim_x"), DCF_DIST("dim_y"),
                                          DCF_DIST("ang_x"),      DCF_DIST("ang_y")};
inline gen_line_field_struc f_delete[] = {DCF_INT("index", "-1")};

/* The index the last "dim_creext" handed back. */
inline int &last_ext()
{
    // Starts at -1 and, being static, keeps its value from one test to the next, so it is only
    // meaningful when read right after a successful "dim_creext".
    static int ind = -1;
    return ind;
}

// Reads the two coordinates of command cnum in the group and creates the extension point, whose
// index the worker writes into last_ext().
inline int h_creext(int cnum, int group)
{
    int x = 0, y = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "src_x", JOX_ARG_X, &x, "src_y", JOX_ARG_Y, &y));
    GEN_RAISE(edt__dim_creext_do(group, x, y, &last_ext()));
    return E_OK;
}

inline int h_add(int cnum, int group)
{
    edt_dim_add_struc a;
    // Zeroing gives every member a defined value before the read fills the ones it is given.
    std::memset(&a, 0, sizeof a);
    // The text argument comes back as an allocated buffer that this handler owns and releases with
    // GEN_FREE.
    char *symbol = nullptr;
    const int status = jox__comm_get_args_cnum(
        group, cnum, 38, "src_type", JOX_ARG_OPTION, &a.src_type, "src_ind", JOX_ARG_INT, &a.src_ind, "src_x",
        JOX_ARG_X, &a.src_x, "src_y", JOX_ARG_Y, &a.src_y, "src_mode", JOX_ARG_OPTION, &a.src_mode, "dst_type",
        JOX_ARG_OPTION, &a.dst_type, "dst_ind", JOX_ARG_INT, &a.dst_ind, "dst_mode", JOX_ARG_OPTION, &a.dst_mode,
        "symbol", JOX_ARG_TEXT, &symbol, "radius", JOX_ARG_SIZE, &a.radius, "clockwise", JOX_ARG_OPTION,
        &a.clockwise, "inner_arc", JOX_ARG_OPTION, &a.inner_arc, "dx", JOX_ARG_SIZE, &a.dx, "dy", JOX_ARG_SIZE, &a.dy,
        "angle", JOX_ARG_REAL, &a.angle, "linetype", JOX_ARG_OPTION, &a.linetype, "dim_x", JOX_ARG_X, &a.dim_x,
        "dim_y", JOX_ARG_Y, &a.dim_y, "ang_x", JOX_ARG_X, &a.ang_x, "ang_y", JOX_ARG_Y, &a.ang_y, "recttype",
        JOX_ARG_OPTION, &a.recttype, "slottype", JOX_ARG_OPTION, &a.slottype, "a", JOX_ARG_SIZE, &a.a, "b",
        JOX_ARG_SIZE, &a.b, "c", JOX_ARG_SIZE, &a.c, "d", JOX_ARG_SIZE, &a.d, "dim_x2", JOX_ARG_X, &a.dim_x2,
        "dim_y2", JOX_ARG_Y, &a.dim_y2, "dim_x3", JOX_ARG_X, &a.dim_x3, "dim_y3", JOX_ARG_Y, &a.dim_y3, "dim_x4",
        JOX_ARG_X, &a.dim_x4, "dim_y4", JOX_ARG_Y, &a.dim_y4, "srcs", JOX_ARG_INT, &a.srcs, "src2_type",
        JOX_ARG_OPTION, &a.src2_type, "src2_ind", JOX_ARG_INT, &a.src2_ind, "src2_x", JOX_ARG_X, &a.src2_x, "src2_y",
        JOX_ARG_Y, &a.src2_y, "src2_mode", JOX_ARG_OPTION, &a.src2_mode);
    // An absent symbol becomes an empty string, so the worker is never passed a null symbol.
    a.symbol = symbol ? symbol : "";
    // The read status is kept rather than raised so the symbol buffer is still released on a
    // failed read; the worker runs only when all 38 arguments were read.
    int st = status;
    if (st == E_OK)
        st = edt__dim_add_do(group, a.src_type, a.src_ind, a.src_x, a.src_y, a.src_mode, a.dst_type, a.dst_ind,
                             a.dst_mode, a.symbol, a.radius, a.clockwise, a.inner_arc, a.dx, a.dy, a.angle,
                             a.linetype, a.dim_x, a.dim_y, a.ang_x, a.ang_y, a.recttype, a.slottype, a.a, a.b, a.c,
                             a.d, a.dim_x2, a.dim_y2, a.dim_x3, a.dim_y3, a.dim_x4, a.dim_y4, a.srcs, a.src2_type,
                             a.src2_ind, a.src2_x, a.src2_y, a.src2_mode);
    // Released only after the worker has returned, because a.symbol points into this buffer.
    if (symbol)
        GEN_FREE(symbol);
    return st;
}

inline int h_change(int cnum, int group)
{
    // Offsets and anchor coordinates are read into ints and the angle into a double; index starts
    // at -1.
    int index = -1, dx = 0, dy = 0, dim_x = 0, dim_y = 0, ang_x = 0, ang_y = 0;
    double angle = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 8, "index", JOX_ARG_INT, &index, "dx", JOX_ARG_SIZE, &dx, "dy",
                                      JOX_ARG_SIZE, &dy, "angle", JOX_ARG_REAL, &angle, "dim_x", JOX_ARG_X, &dim_x,
                                      "dim_y", JOX_ARG_Y, &dim_y, "ang_x", JOX_ARG_X, &ang_x, "ang_y", JOX_ARG_Y,
                                      &ang_y));
    GEN_RAISE(edt__dim_change_do(group, index, dx, dy, angle, dim_x, dim_y, ang_x, ang_y));
    return E_OK;
}

inline int h_delete(int cnum, int group)
{
    int index = -1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "index", JOX_ARG_INT, &index));
    GEN_RAISE(edt__dim_delete_do(group, index));
    return E_OK;
}

// One command row: name, handler and field table, with the field count taken from the table and
// view_ok set.
#define DCF_ROW(n, h, f) {.name = (n), .rtn = (h), .fields = (f), .num_fields = DCF_LEN(f), .view_ok = 1}

/* Registers the table in the editor's group (the viewer's own editor table
 * stays; restore() puts the group back to that table alone). */
inline int register_table(int edt_num)
{
    // Static storage keeps the table valid for as long as the group may refer to it after
    // registration.
    static gen_line_comm_struc table[] = {
        DCF_ROW("dim_creext", h_creext, f_creext),
        DCF_ROW("dim_add", h_add, f_add),
        DCF_ROW("dim_change", h_change, f_change),
        DCF_ROW("dim_delete", h_delete, f_delete),
    };
    // The handlers here read their fields from command cnum of the group they are given.
    return jox__comm_register_group(edt_num, table, (int)DCF_LEN(table));
}

/* The names of the commands the recording table ran, ";" after each. */
inline std::string &recorded()
{
    static std::string names;
    return names;
}

// Looks up the command row by number and appends its name, or "?" when the lookup gives none; the
// group is ignored and no field is read, so any arguments pass unchecked.
inline int h_record(int cnum, int)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    recorded() += comm ? comm->name : "?";
    recorded() += ';';
    return E_OK;
}

/* The same commands with their fields, each only recording its name. */
inline int register_recording_table(int edt_num)
{
    static gen_line_comm_struc table[] = {
        DCF_ROW("dim_creext", h_record, f_creext),
        DCF_ROW("dim_add", h_record, f_add),
        DCF_ROW("dim_change", h_record, f_change),
        DCF_ROW("dim_delete", h_record, f_delete),
    };
    // Each registration starts an empty record, so names from an earlier recording do not carry
    // over.
    recorded().clear();
    return jox__comm_register_group(edt_num, table, (int)DCF_LEN(table));
}

inline int restore(int edt_num)
{
    // Unregistering before registering again drops any table added by register_table or
    // register_recording_table.
    GEN_RAISE(jox__comm_unregister_editor(edt_num));
    GEN_RAISE(jox__comm_register_editor(edt_num));
    return E_OK;
}

/* The online-check record of the full system, which the workers require. */
inline edt_ochk_struc &test_ochk()
{
    // Value-initialized once and shared by every caller; the tests attach it to the editor and
    // also pass it straight to edt__dim_pad_place.
    static edt_ochk_struc rec{};
    return rec;
}

} // namespace dim_cmd_fx

#endif
