/* A command table for tests only that registers the operation commands on
 * the selection that the viewer leaves out ("sel_delete", "sel_move",
 * "sel_copy", "sel_transform", "sel_invert", "sel_chng_arc_dir",
 * "sel_resize_factor", "sel_fill", "sel_contourize", "sel_resize_surface",
 * "sel_break_isl_hole", "sel_replace_surfaces") in an editor's group, each
 * handler filling the operation record and running the driver, the two
 * selections bound to popups ("sel_ref_feat", "sel_drawn"), and a
 * stand-in online-check record the driver requires. A recording table with
 * the same commands keeps the fields each run was given. */
#ifndef JOX_TESTS_EDT_FSELECT_CMD_FIXTURE_H
#define JOX_TESTS_EDT_FSELECT_CMD_FIXTURE_H

#include "edt.h"
#include "gen.h"
#include "jox.h"

#include <cstring>
#include <string>

// Counts the elements of a real array. A pointer would give a wrong count.
#define FCF_LEN(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace fsel_cmd_fx
{

// Option texts of the fields. A handler gets the chosen position in its list, so the order decides
// the meaning of each index.
static const char *const anchor_axis[] = {"Anchor", "Axis"};
static const char *const yes_no[] = {"Yes", "No"};
// The padded four-character texts are the choices as given, and the defaults below must match them
// exactly.
static const char *const yes_no4[] = {"Yes ", "No  "};
static const char *const no_yes4[] = {"No  ", "Yes "};
static const char *const clean_modes[] = {"X or Y", "X and Y", "Area"};
static const char *const opers[] = {"Rotate", "Mirror", "Scale"};
static const char *const ref_uses[] = {"Filter", "Selected"};
static const char *const ref_modes[] = {"Touch", "Disjoint", "Covered", "Includes"};
static const char *const feat_types[] = {"line", "pad", "surface", "arc", "text"};
static const char *const polarities[] = {"positive", "negative"};
static const char *const drawn_types[] = {"Mixed", "Cross Hatch", "Power Ground"};

// A single choice whose handler reads an index.
#define FCF_OPT(n, d, o)                                                                                               \
    {                                                                                                                  \
        .type = GEN_LINE_OPTION, .name = (n), .def = (d), .opts = (o), .num_opts = FCF_LEN(o)                          \
    }
// A multiple choice whose handler reads a bit mask.
#define FCF_OPTS(n, d, o)                                                                                              \
    {                                                                                                                  \
        .type = GEN_LINE_OPTIONS, .name = (n), .def = (d), .opts = (o), .num_opts = FCF_LEN(o)                         \
    }
// Whole numbers from -1 up to the largest int.
#define FCF_INT(n, d)                                                                                                  \
    {                                                                                                                  \
        .type = GEN_LINE_INT, .name = (n), .def = (d), .min_val = -1, .max_val = 2147483647                            \
    }
// Reals between -1000 and 1000, and below, distances between -100 and 100 that default to 0.
#define FCF_REAL(n, d)                                                                                                 \
    {                                                                                                                  \
        .type = GEN_LINE_REAL, .name = (n), .def = (d), .min_val = -1000, .max_val = 1000                              \
    }
#define FCF_DIST(n)                                                                                                    \
    {                                                                                                                  \
        .type = GEN_LINE_REAL_DIST, .name = (n), .def = "0", .min_val = -100, .max_val = 100                           \
    }
#define FCF_TEXT(n)                                                                                                    \
    {                                                                                                                  \
        .type = GEN_LINE_TEXT, .name = (n), .def = "", .max_text_len = 64                                              \
    }

// Commands without arguments still get one field. Their handler never reads it.
inline gen_line_field_struc f_none[] = {FCF_INT("unused", "0")};
inline gen_line_field_struc f_move[] = {FCF_DIST("dx"), FCF_DIST("dy")};
inline gen_line_field_struc f_trans[] = {FCF_OPT("mode", "Anchor", anchor_axis),
                                         FCF_OPTS("oper", "Rotate", opers),
                                         FCF_OPT("duplicate", "No", yes_no),
                                         FCF_REAL("angle", "0"),
                                         FCF_REAL("x_scale", "1"),
                                         FCF_REAL("y_scale", "1"),
                                         FCF_DIST("x_offset"),
                                         FCF_DIST("y_offset"),
                                         FCF_DIST("x_anchor"),
                                         FCF_DIST("y_anchor")};
inline gen_line_field_struc f_factor[] = {FCF_REAL("factor", "1")};
inline gen_line_field_struc f_cont[] = {FCF_DIST("accuracy"), FCF_OPT("break_to_islands", "Yes ", yes_no4),
                                        FCF_DIST("clean_hole_size"), FCF_OPT("clean_hole_mode", "X or Y", clean_modes)};
inline gen_line_field_struc f_surf[] = {FCF_DIST("island_size"), FCF_DIST("hole_size"),
                                        FCF_OPT("drill_filter", "No  ", no_yes4)};
inline gen_line_field_struc f_isl[] = {FCF_TEXT("islands_layer"), FCF_TEXT("holes_layer"),
                                       FCF_OPT("remove_layers", "No  ", no_yes4)};

// By default every feature type and both polarities are chosen.
inline gen_line_field_struc f_ref[] = {FCF_OPT("use", "Filter", ref_uses),
                                       FCF_OPT("mode", "Touch", ref_modes),
                                       FCF_TEXT("layers"),
                                       FCF_OPTS("f_types", "line;pad;surface;arc;text", feat_types),
                                       FCF_OPTS("polarity", "positive;negative", polarities),
                                       FCF_TEXT("include_syms"),
                                       FCF_TEXT("exclude_syms")};
inline gen_line_field_struc f_drawn[] = {FCF_OPT("type", "Mixed", drawn_types),
                                         FCF_OPT("therm_analyze", "Yes", yes_no)};

/* The status of the last driver run of a handler. */
inline int &last_status()
{
    // Shared by all handlers and all tests. It holds the last run until the next one overwrites
    // it.
    static int s = 0;
    return s;
}

inline int run(int group, fselect &fs)
{
    // The status is kept and returned, so a test can read the driver's result after the command
    // has run.
    last_status() = edt__fselect_apply(group, &fs);
    return last_status();
}

inline int h_simple(int cnum, int group)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    fselect fs{};
    const std::string name = comm ? comm->name : "";
    // The operation code follows the command's name: sel_delete 1, sel_invert 10, sel_fill 15. Any
    // other name, sel_chng_arc_dir or a missing command whose name is then empty, gives 35.
    fs.op = name == "sel_delete" ? 1 : name == "sel_invert" ? 10 : name == "sel_fill" ? 15 : 35;
    return run(group, fs);
}

inline int h_move(int cnum, int group)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    fselect fs{};
    // sel_copy runs operation 7, and sel_move or a missing command runs 2.
    fs.op = comm && std::strcmp(comm->name, "sel_copy") == 0 ? 7 : 2;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "dx", JOX_ARG_SIZE, &fs.u.move.dx, "dy", JOX_ARG_SIZE,
                                      &fs.u.move.dy));
    return run(group, fs);
}

inline int h_trans(int cnum, int group)
{
    fselect fs{};
    fs.op = 3;
    int dup = 1;
    unsigned int oper = 0;
    edt_fselect_change_struc &c = fs.u.trans.change;
    // The anchor is read as an x and a y coordinate, while the offsets are read as sizes.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 10, "mode", JOX_ARG_OPTION, &c.mode, "oper", JOX_ARG_OPTIONS, &oper,
                                      "duplicate", JOX_ARG_OPTION, &dup, "angle", JOX_ARG_REAL, &c.angle, "x_scale",
                                      JOX_ARG_REAL, &c.x_scale, "y_scale", JOX_ARG_REAL, &c.y_scale, "x_offset",
                                      JOX_ARG_SIZE, &fs.u.trans.x_offset, "y_offset", JOX_ARG_SIZE,
                                      &fs.u.trans.y_offset, "x_anchor", JOX_ARG_X, &c.x_anchor, "y_anchor", JOX_ARG_Y,
                                      &c.y_anchor));
    // "Yes" is option 0 of yes_no, so index 0 means duplicate.
    fs.u.trans.duplicate = dup == 0;
    // The rotate/mirror/scale choice arrives as a bit mask and is stored as an int.
    c.oper = (int)oper;
    return run(group, fs);
}

inline int h_factor(int cnum, int group)
{
    fselect fs{};
    fs.op = 32;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "factor", JOX_ARG_REAL, &fs.u.factor.factor));
    return run(group, fs);
}

inline int h_cont(int cnum, int group)
{
    fselect fs{};
    fs.op = 14;
    int brk = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "accuracy", JOX_ARG_SIZE, &fs.u.cont.accuracy,
                                      "break_to_islands", JOX_ARG_OPTION, &brk, "clean_hole_size", JOX_ARG_SIZE,
                                      &fs.u.cont.clean_hole_size, "clean_hole_mode", JOX_ARG_OPTION,
                                      &fs.u.cont.clean_hole_mode));
    // "Yes " is option 0 of yes_no4, so index 0 means break to islands.
    fs.u.cont.break_to_islands = brk == 0;
    return run(group, fs);
}

inline int h_surf(int cnum, int group)
{
    fselect fs{};
    fs.op = 26;
    int drill = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "island_size", JOX_ARG_SIZE, &fs.u.surf.island_size,
                                      "hole_size", JOX_ARG_SIZE, &fs.u.surf.hole_size, "drill_filter",
                                      JOX_ARG_OPTION, &drill));
    // no_yes4 puts "No  " first, so the index can be stored as it is: 1 means yes.
    fs.u.surf.drill_filter = (uint8_t)drill;
    return run(group, fs);
}

inline int h_isl(int cnum, int group)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    fselect fs{};
    // sel_replace_surfaces runs operation 47, and sel_break_isl_hole or a missing command runs 45.
    fs.op = comm && std::strcmp(comm->name, "sel_replace_surfaces") == 0 ? 47 : 45;
    char *isl = nullptr, *hole = nullptr;
    int remove = 0;
    // Texts read by the call are freed below whether or not the read succeeded.
    int st = jox__comm_get_args_cnum(group, cnum, 3, "islands_layer", JOX_ARG_TEXT, &isl, "holes_layer", JOX_ARG_TEXT,
                                     &hole, "remove_layers", JOX_ARG_OPTION, &remove);
    if (st == E_OK) {
        // A missing text becomes empty, and a copy is cut at LEN_NAME.
        gen__str_cpy(fs.u.isl_hole.islands_layer, isl ? isl : "", LEN_NAME);
        gen__str_cpy(fs.u.isl_hole.holes_layer, hole ? hole : "", LEN_NAME);
        fs.u.isl_hole.remove_layers = (uint8_t)remove;
        st = run(group, fs);
    }
    if (isl)
        GEN_FREE(isl);
    if (hole)
        GEN_FREE(hole);
    return st;
}

/* "sel_ref_feat": the reference selection with the fields as given (a
 * symbol list counts as given when it is not empty). */
inline int h_ref(int cnum, int group)
{
    int use = 0, mode = 0;
    unsigned int types = 0, pol = 0;
    char *layers = nullptr, *inc = nullptr, *exc = nullptr;
    int st = jox__comm_get_args_cnum(group, cnum, 7, "use", JOX_ARG_OPTION, &use, "mode", JOX_ARG_OPTION, &mode,
                                     "layers", JOX_ARG_TEXT, &layers, "f_types", JOX_ARG_OPTIONS, &types, "polarity",
                                     JOX_ARG_OPTIONS, &pol, "include_syms", JOX_ARG_TEXT, &inc, "exclude_syms",
                                     JOX_ARG_TEXT, &exc);
    if (st == E_OK) {
        // Polarity bit 0 is positive and bit 1 negative. Feature type bit i follows feat_types'
        // order, so a mask of 5 (binary 00101) picks line and surface.
        int t[5], p[2] = {(pol & 1) ? 1 : 0, (pol & 2) ? 1 : 0};
        for (int i = 0; i < 5; i++)
            t[i] = (types >> i) & 1;
        int count = 0;
        // A symbol list counts as given only when it is present and not empty. The selected count
        // is read and not used.
        st = edt__ffilter_ref_select(group, layers ? layers : "", use, mode, t, inc && *inc, inc, exc && *exc, exc, 1,
                                     p, &count);
    }
    // All three texts are freed even when the read failed.
    for (char *text : {layers, inc, exc})
        if (text)
            GEN_FREE(text);
    return st;
}

/* "sel_drawn": the drawn data selection over every affected layer. */
inline int h_drawn(int cnum, int group)
{
    dml_blaze_select_struc params{};
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "type", JOX_ARG_OPTION, &params.type, "therm_analyze",
                                      JOX_ARG_OPTION, &params.therm_analyze));
    // The drawn selection runs with the type and thermal analysis indexes as read. Both fields
    // default to their first option.
    return edt__ffilter_drawn_select_cmd(group, &params);
}

// view_ok is 1 so the viewer accepts each command.
#define FCF_ROW(n, h, f)                                                                                               \
    {                                                                                                                  \
        .name = (n), .rtn = (h), .fields = (f), .num_fields = FCF_LEN(f), .view_ok = 1                                 \
    }

inline gen_line_comm_struc *table(int *num_p)
{
    // The table is static, so the pointer returned stays valid after registration. It holds 14
    // commands.
    static gen_line_comm_struc t[] = {
        FCF_ROW("sel_delete", h_simple, f_none),
        FCF_ROW("sel_invert", h_simple, f_none),
        FCF_ROW("sel_fill", h_simple, f_none),
        FCF_ROW("sel_chng_arc_dir", h_simple, f_none),
        FCF_ROW("sel_move", h_move, f_move),
        FCF_ROW("sel_copy", h_move, f_move),
        FCF_ROW("sel_transform", h_trans, f_trans),
        FCF_ROW("sel_resize_factor", h_factor, f_factor),
        FCF_ROW("sel_contourize", h_cont, f_cont),
        FCF_ROW("sel_resize_surface", h_surf, f_surf),
        FCF_ROW("sel_break_isl_hole", h_isl, f_isl),
        FCF_ROW("sel_replace_surfaces", h_isl, f_isl),
        FCF_ROW("sel_ref_feat", h_ref, f_ref),
        FCF_ROW("sel_drawn", h_drawn, f_drawn),
    };
    *num_p = FCF_LEN(t);
    return t;
}

/* Registers the table in the editor's group (the viewer's own editor table
 * stays; restore() puts the group back to that table alone). */
inline int register_table(int edt_num)
{
    int n = 0;
    gen_line_comm_struc *t = table(&n);
    return jox__comm_register_group(edt_num, t, n);
}

/* The recording table: each command keeps its name and its "dx", "dy". */
inline std::string &recorded()
{
    static std::string names;
    return names;
}

// Appends the name, then " dx dy" for sel_move and sel_copy, then ';'. For example "sel_move 10
// -5;sel_transform;". A missing command is written as "?".
inline int h_record(int cnum, int group)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    recorded() += comm ? comm->name : "?";
    if (comm && (std::strcmp(comm->name, "sel_move") == 0 || std::strcmp(comm->name, "sel_copy") == 0)) {
        int dx = 0, dy = 0;
        GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "dx", JOX_ARG_SIZE, &dx, "dy", JOX_ARG_SIZE, &dy));
        recorded() += " " + std::to_string(dx) + " " + std::to_string(dy);
    }
    recorded() += ';';
    return E_OK;
}

inline int register_recording_table(int edt_num)
{
    // sel_transform is recorded by name only, since h_record reads the fields of move and copy
    // alone.
    static gen_line_comm_struc t[] = {
        FCF_ROW("sel_move", h_record, f_move),
        FCF_ROW("sel_copy", h_record, f_move),
        FCF_ROW("sel_transform", h_record, f_trans),
    };
    // Each registration starts a fresh record.
    recorded().clear();
    return jox__comm_register_group(edt_num, t, FCF_LEN(t));
}

inline int restore(int edt_num)
{
    // Unregistering first removes every group the tests added, and registering again brings back
    // the viewer's editor table.
    GEN_RAISE(jox__comm_unregister_editor(edt_num));
    GEN_RAISE(jox__comm_register_editor(edt_num));
    return E_OK;
}

/* The online-check record of the full system, which the driver requires. */
inline edt_ochk_struc &test_ochk()
{
    // One zero-filled record shared by every test. Changes a test makes to it are kept for later
    // tests.
    static edt_ochk_struc rec{};
    return rec;
}

} // namespace fsel_cmd_fx

#endif
