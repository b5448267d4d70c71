/* A test-only command table for the operations the viewer leaves out that
 * convert, copy to other layers, repeat, change attributes, create symbols
 * and steps, make profiles and stretch ("sel_break", "sel_change_sym",
 * "sel_copy_other", "sel_create_sym", "sel_stretch", "sel_space_evenly",
 * "cur_atr_set" ...):
 * each handler fills the operation record from its fields and runs the
 * driver (or the routine of its own). Registered beside the table of the
 * first operations (edt_fselect_cmd_fixture.h). */
#ifndef JOX_TESTS_EDT_FSELECT_S4_FIXTURE_H
#define JOX_TESTS_EDT_FSELECT_S4_FIXTURE_H

#include "edt_fselect_cmd_fixture.h"

#include <cstdlib>
#include <string>

namespace fsel_s4_fx
{

using fsel_cmd_fx::run;

// The option texts the fields below offer. A JOX_ARG_OPTION argument reaches a handler as the
// index of the chosen text, so yes_no gives 0 for "Yes" and 1 for "No", and reps gives 0, 1 or 2
// for "-1", "0" and "+1".
static const char *const yes_no[] = {"Yes", "No"};
static const char *const dests[] = {"Layer Name", "Affected Layers"};
static const char *const reps[] = {"-1", "0", "+1"};
static const char *const add_replace[] = {"Add", "Replace"};
static const char *const ends[] = {"end", "start"};
static const char *const drill_types[] = {"plated", "non_plated", "via"};
// The default " Across " given in f_space must match this first entry character for character,
// padding included, or it names no option.
static const char *const spacings[] = {" Across ", " Up     ", " Down   "};

// An integer field open over the whole signed 32-bit range except its lowest value; the default is
// given as text, like every default in these tables.
#define FS4_INT(n, d)                                                                                                  \
    {                                                                                                                  \
        .type = GEN_LINE_INT, .name = (n), .def = (d), .min_val = -2147483647.0, .max_val = 2147483647.0               \
    }
// A text field whose default is empty, holding at most 200 characters.
#define FS4_TEXT(n)                                                                                                    \
    {                                                                                                                  \
        .type = GEN_LINE_TEXT, .name = (n), .def = "", .max_text_len = 200                                             \
    }

// The one field shared by the commands that take no arguments (sel_break, sel_line2pad,
// sel_pad2line, sel_create_profile, cur_atr_reset); none of their handlers reads it.
inline gen_line_field_struc f_none[] = {FS4_INT("unused", "0")};
inline gen_line_field_struc f_sym[] = {FS4_INT("sym_type", "0"), FS4_INT("sym", "0"), FS4_TEXT("symbol")};
// max_size defaults to the largest int, so unless a command line sets it only min_size bounds the
// size window.
inline gen_line_field_struc f_cont2pad[] = {FS4_INT("match_tol", "0"), FS4_INT("restriction", "0"),
                                            FS4_INT("max_size", "2147483647"), FS4_INT("min_size", "0"),
                                            FS4_TEXT("suffix")};
inline gen_line_field_struc f_txt[] = {FS4_TEXT("text"), FS4_TEXT("x_size"), FS4_TEXT("y_size"), FS4_TEXT("width")};
// drill_type is an option field whose texts come from drill_types; h_slots turns the index it
// reads back into one of those strings.
inline gen_line_field_struc f_slots[] = {FS4_INT("len", "0"),        FS4_INT("center_shift", "0"),
                                         FS4_INT("angle", "0"),      FS4_INT("slot_dcode", "0"),
                                         FCF_OPT("drill_type", "plated", drill_types), FS4_INT("slot_sym", "0")};
inline gen_line_field_struc f_arc[] = {FS4_INT("arc_line_tol", "0")};
inline gen_line_field_struc f_copy_other[] = {FCF_OPT("dest", "Layer Name", dests), FS4_TEXT("target_layer"),
                                              FCF_OPT("invert", "No", yes_no),      FCF_DIST("dx"),
                                              FCF_DIST("dy"),                      FCF_DIST("size")};
inline gen_line_field_struc f_move_other[] = {FS4_TEXT("target_layer"), FCF_OPT("invert", "No", yes_no), FCF_DIST("dx"),
                                              FCF_DIST("dy"), FCF_DIST("size")};
// The repeat counts default to 1, a single place, and dx and dy are plain integers here, unlike
// the FCF_DIST distances of the copy and move tables.
inline gen_line_field_struc f_copy_repeat[] = {FS4_INT("nx", "1"), FS4_INT("ny", "1"), FS4_INT("dx", "0"),
                                               FS4_INT("dy", "0")};
// x_repeats and y_repeats default to "0", the middle of reps, which h_move_repeat turns into a
// repeat of 0.
inline gen_line_field_struc f_move_repeat[] = {FS4_TEXT("dest_step"), FCF_OPT("x_repeats", "0", reps),
                                               FCF_OPT("y_repeats", "0", reps), FCF_OPT("delete_orig", "No", yes_no)};
inline gen_line_field_struc f_change_atr[] = {FCF_OPT("mode", "Add", add_replace)};
inline gen_line_field_struc f_delete_atr[] = {FS4_TEXT("attributes")};
inline gen_line_field_struc f_create_sym[] = {FS4_TEXT("symbol"), FS4_INT("fill_dx", "0"), FS4_INT("fill_dy", "0"),
                                              FCF_OPT("delete", "No", yes_no), FCF_DIST("x_datum"),
                                              FCF_DIST("y_datum")};
inline gen_line_field_struc f_create_stp[] = {FS4_TEXT("step"), FCF_OPT("delete", "No", yes_no), FCF_DIST("x_datum"),
                                              FCF_DIST("y_datum")};
// index is one-based on the command line and defaults to 1; h_stretch makes it zero-based before
// the run.
inline gen_line_field_struc f_stretch[] = {FS4_INT("index", "1"), FCF_OPT("start", "end", ends), FCF_DIST("x_new"),
                                           FCF_DIST("y_new")};
inline gen_line_field_struc f_orth[] = {FS4_INT("diff", "0"), FS4_INT("direction", "0"), FCF_DIST("x_s"),
                                        FCF_DIST("y_s"),      FCF_DIST("x_e"),           FCF_DIST("y_e")};
inline gen_line_field_struc f_space[] = {FCF_OPT("spacing_mode", " Across ", spacings), FCF_DIST("fixed_space")};
// The last row is written out because neither macro builds a real-valued field; its value may run
// from minus to plus one billion.
inline gen_line_field_struc f_cur_atr[] = {FS4_TEXT("attribute"), FS4_TEXT("text"), FS4_TEXT("option"),
                                           FS4_INT("int", "0"),
                                           {.type = GEN_LINE_REAL, .name = "float", .def = "0", .min_val = -1e9,
                                            .max_val = 1e9}};

// Gives the registered name of command cnum, or an empty string when gen__line_comm finds no row,
// which sends h_plain to its last case.
inline std::string comm_name(int cnum)
{
    const gen_line_comm_struc *comm = gen__line_comm(cnum);
    return comm ? comm->name : "";
}

/* A text field read as a string (the copy freed). */
inline std::string text_arg(int group, int cnum, const char *name)
{
    char *t = nullptr;
    // On a failed read the result is "", the same as an empty text, so callers cannot tell the two
    // apart.
    if (jox__comm_get_args_cnum(group, cnum, 1, name, JOX_ARG_TEXT, &t) != E_OK)
        return "";
    std::string s = t ? t : "";
    // The argument comes back as an allocated copy: it is taken into the std::string first and
    // then released with GEN_FREE.
    if (t)
        GEN_FREE(t);
    return s;
}

inline int h_plain(int cnum, int group)
{
    const std::string n = comm_name(cnum);
    fselect fs{};
    // The operation comes from the command name: "sel_break" gives 4, "sel_line2pad" 8 and any
    // other name, here "sel_pad2line", 9. Nothing else is filled, so the rest of the record stays
    // zeroed.
    fs.op = n == "sel_break" ? 4 : n == "sel_line2pad" ? 8 : 9;
    return run(group, fs);
}

inline int h_sym(int cnum, int group)
{
    fselect fs{};
    fs.op = 6;
    // GEN_RAISE returns the failing status from the handler before the driver runs; the same holds
    // in every handler below that reads its fields this way.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "sym_type", JOX_ARG_INT, &fs.u.change_sym.sym_type, "sym",
                                      JOX_ARG_INT, &fs.u.change_sym.sym));
    return run(group, fs);
}

inline int h_cont2pad(int cnum, int group)
{
    fselect fs{};
    fs.op = 37;
    auto &c = fs.u.cont2pad;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "match_tol", JOX_ARG_INT, &c.match_tol, "restriction",
                                      JOX_ARG_INT, &c.restriction, "max_size", JOX_ARG_INT, &c.max_size, "min_size",
                                      JOX_ARG_INT, &c.min_size));
    // The suffix is read separately as text and copied in, cut to LEN_NAME by gen__str_cpy.
    gen__str_cpy(c.suffix, text_arg(group, cnum, "suffix").c_str(), LEN_NAME);
    return run(group, fs);
}

inline int h_txt(int cnum, int group)
{
    fselect fs{};
    fs.op = 38;
    /* sizes and width in world units */
    fs.u.change_txt.x_size = std::atoi(text_arg(group, cnum, "x_size").c_str());
    // The sizes are read as text and turned into ints with atoi, so a text that is not a number
    // gives 0.
    fs.u.change_txt.y_size = std::atoi(text_arg(group, cnum, "y_size").c_str());
    // width is parsed as a double; strtod also gives 0 for text that is not a number.
    const double width = std::strtod(text_arg(group, cnum, "width").c_str(), nullptr);
    // text must stay alive until run returns, because the record keeps only its c_str pointer; as
    // a local of this function it does.
    const std::string text = text_arg(group, cnum, "text");
    fs.u.change_txt.text = text.c_str();
    fs.u.change_txt.width = width;
    return run(group, fs);
}

inline int h_slots(int cnum, int group)
{
    fselect fs{};
    fs.op = 39;
    auto &s = fs.u.pads2slots;
    int drill = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 6, "len", JOX_ARG_INT, &s.len, "center_shift", JOX_ARG_INT,
                                      &s.center_shift, "angle", JOX_ARG_INT, &s.angle, "slot_dcode", JOX_ARG_INT,
                                      &s.slot_dcode, "drill_type", JOX_ARG_OPTION, &drill, "slot_sym", JOX_ARG_INT,
                                      &s.slot_sym));
    // The option index picks one of the three drill_types names; the array has static storage, so
    // the pointer in the record stays valid after the handler returns.
    s.drill_type = drill_types[drill];
    return run(group, fs);
}

inline int h_arc(int cnum, int group)
{
    fselect fs{};
    fs.op = 40;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "arc_line_tol", JOX_ARG_INT, &fs.u.arc2lines.arc_line_tol));
    return run(group, fs);
}

inline int h_copy_other(int cnum, int group)
{
    fselect fs{};
    fs.op = 24;
    auto &c = fs.u.copy_other;
    // invert starts at 1 ("No"), and "Yes" is index 0, so c.invert is true only when "Yes" was
    // read.
    int invert = 1;
    // dest stays the option index itself: 0 for "Layer Name", 1 for "Affected Layers".
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 5, "dest", JOX_ARG_OPTION, &c.dest, "invert", JOX_ARG_OPTION,
                                      &invert, "dx", JOX_ARG_SIZE, &c.dx, "dy", JOX_ARG_SIZE, &c.dy, "size",
                                      JOX_ARG_SIZE, &c.size));
    c.invert = invert == 0;
    gen__str_cpy(c.layer, text_arg(group, cnum, "target_layer").c_str(), LEN_NAME);
    return run(group, fs);
}

inline int h_move_other(int cnum, int group)
{
    fselect fs{};
    fs.op = 30;
    auto &c = fs.u.move_other;
    int invert = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "invert", JOX_ARG_OPTION, &invert, "dx", JOX_ARG_SIZE, &c.dx,
                                      "dy", JOX_ARG_SIZE, &c.dy, "size", JOX_ARG_SIZE, &c.size));
    // The same Yes-is-zero rule as in h_copy_other; the move has no dest field and always takes
    // target_layer.
    c.invert = invert == 0;
    gen__str_cpy(c.layer, text_arg(group, cnum, "target_layer").c_str(), LEN_NAME);
    return run(group, fs);
}

inline int h_copy_repeat(int cnum, int group)
{
    fselect fs{};
    fs.op = 28;
    auto &c = fs.u.copy_repeat;
    // The four integers go straight into the record, so nx=3, ny=1, dx=100000 asks for three
    // places 100000 apart along x.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "nx", JOX_ARG_INT, &c.nx, "ny", JOX_ARG_INT, &c.ny, "dx",
                                      JOX_ARG_INT, &c.dx, "dy", JOX_ARG_INT, &c.dy));
    return run(group, fs);
}

inline int h_move_repeat(int cnum, int group)
{
    fselect fs{};
    fs.op = 50;
    auto &c = fs.u.move_sr;
    // del starts at 1 ("No") and stays so if the read fails.
    int del = 1;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "x_repeats", JOX_ARG_OPTION, &c.x_repeats, "y_repeats",
                                      JOX_ARG_OPTION, &c.y_repeats, "delete_orig", JOX_ARG_OPTION, &del));
    // The repeats arrive as indices 0, 1 or 2 of "-1", "0", "+1"; subtracting one gives the signed
    // repeat, so "+1" (index 2) becomes 1 and the default "0" (index 1) becomes 0.
    c.x_repeats -= 1;
    c.y_repeats -= 1;
    // Index 0 is "Yes", so delete_orig is set only for "Yes".
    c.delete_orig = del == 0;
    gen__str_cpy(c.dest_step, text_arg(group, cnum, "dest_step").c_str(), LEN_NAME);
    return run(group, fs);
}

inline int h_change_atr(int cnum, int group)
{
    fselect fs{};
    fs.op = 13;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "mode", JOX_ARG_OPTION, &fs.u.change_atr.mode));
    return run(group, fs);
}

inline int h_delete_atr(int cnum, int group)
{
    fselect fs{};
    fs.op = 19;
    // names holds the text whose pointer the record keeps, so it must outlive run; an empty text
    // passes an empty string, not a null pointer.
    const std::string names = text_arg(group, cnum, "attributes");
    fs.u.delete_atr.attributes = names.c_str();
    return run(group, fs);
}

inline int h_create_sym(int cnum, int group)
{
    // Symbol creation does not go through the driver: the values go straight to
    // edt__fselect_create_sym, with the delete flag true only for "Yes" (index 0). The datum is
    // read as X and Y coordinates, not as sizes.
    int fdx = 0, fdy = 0, del = 1, x = 0, y = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 5, "fill_dx", JOX_ARG_INT, &fdx, "fill_dy", JOX_ARG_INT, &fdy,
                                      "delete", JOX_ARG_OPTION, &del, "x_datum", JOX_ARG_X, &x, "y_datum", JOX_ARG_Y,
                                      &y));
    const std::string name = text_arg(group, cnum, "symbol");
    // name is read after the other fields, so an empty symbol field reaches
    // edt__fselect_create_sym as "", which the tests expect it to refuse.
    return edt__fselect_create_sym(group, name.c_str(), x, y, fdx, fdy, del == 0);
}

inline int h_create_stp(int cnum, int group)
{
    int del = 1, x = 0, y = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "delete", JOX_ARG_OPTION, &del, "x_datum", JOX_ARG_X, &x,
                                      "y_datum", JOX_ARG_Y, &y));
    const std::string name = text_arg(group, cnum, "step");
    // The step version of h_create_sym, with no fill distances; the delete flag follows the same
    // Yes-is-zero rule.
    return edt__fselect_create_stp(group, name.c_str(), x, y, del == 0);
}

inline int h_profile(int, int group)
{
    // The profile takes no arguments; it is built from the current selection of the group's
    // editor.
    return edt__fselect_profile_from_sel(group);
}

inline int h_stretch(int cnum, int group)
{
    fselect fs{};
    fs.op = 34;
    auto &s = fs.u.stretch;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 4, "index", JOX_ARG_INT, &s.index, "start", JOX_ARG_OPTION,
                                      &s.start, "x_new", JOX_ARG_X, &s.x_new, "y_new", JOX_ARG_Y, &s.y_new));
    // The one-based index of the command line becomes zero-based, so the default 1 selects the
    // first line.
    s.index -= 1;
    return run(group, fs);
}

inline int h_orth(int cnum, int group)
{
    fselect fs{};
    fs.op = 36;
    auto &o = fs.u.orth_stretch;
    // The start and end points are stored as xmin/ymin and xmax/ymax just as given; nothing here
    // reorders them.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 6, "diff", JOX_ARG_INT, &o.diff, "direction", JOX_ARG_INT,
                                      &o.direction, "x_s", JOX_ARG_X, &o.xmin, "y_s", JOX_ARG_Y, &o.ymin, "x_e",
                                      JOX_ARG_X, &o.xmax, "y_e", JOX_ARG_Y, &o.ymax));
    return run(group, fs);
}

inline int h_space(int cnum, int group)
{
    fselect fs{};
    fs.op = 42;
    auto &s = fs.u.space_evenly;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "spacing_mode", JOX_ARG_OPTION, &s.spacing_mode, "fixed_space",
                                      JOX_ARG_SIZE, &s.fixed_space));
    return run(group, fs);
}

inline int h_cur_atr_set(int cnum, int group)
{
    int ival = 0;
    double fval = 0;
    // Both numbers are read whatever the attribute's kind and passed along with the three texts to
    // edt__fatr_cur_atr_set.
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "int", JOX_ARG_INT, &ival, "float", JOX_ARG_REAL, &fval));
    const std::string atr = text_arg(group, cnum, "attribute"), text = text_arg(group, cnum, "text"),
                      opt = text_arg(group, cnum, "option");
    return edt__fatr_cur_atr_set(group, atr.c_str(), text.c_str(), opt.c_str(), ival, fval);
}

inline int h_cur_atr_reset(int, int group)
{
    // Empties the current attributes by freeing the editor's attribute record values through
    // edt__fatr_free.
    return edt__fatr_free(group);
}

inline gen_line_comm_struc *table(int *num_p)
{
    // The array is static: it is built on the first call and the same rows are returned after, so
    // the viewer-tables test walks exactly the commands registered here, in this order.
    static gen_line_comm_struc t[] = {
        FCF_ROW("sel_break", h_plain, f_none),
        FCF_ROW("sel_line2pad", h_plain, f_none),
        FCF_ROW("sel_pad2line", h_plain, f_none),
        FCF_ROW("sel_change_sym", h_sym, f_sym),
        FCF_ROW("sel_cont2pad", h_cont2pad, f_cont2pad),
        FCF_ROW("sel_change_txt", h_txt, f_txt),
        FCF_ROW("sel_pads2slots", h_slots, f_slots),
        FCF_ROW("arc2lines", h_arc, f_arc),
        FCF_ROW("sel_copy_other", h_copy_other, f_copy_other),
        FCF_ROW("sel_move_other", h_move_other, f_move_other),
        FCF_ROW("sel_copy_repeat", h_copy_repeat, f_copy_repeat),
        FCF_ROW("sel_move_repeat", h_move_repeat, f_move_repeat),
        FCF_ROW("sel_change_atr", h_change_atr, f_change_atr),
        FCF_ROW("sel_delete_atr", h_delete_atr, f_delete_atr),
        FCF_ROW("sel_create_sym", h_create_sym, f_create_sym),
        FCF_ROW("sel_create_step", h_create_stp, f_create_stp),
        FCF_ROW("sel_create_profile", h_profile, f_none),
        FCF_ROW("sel_stretch", h_stretch, f_stretch),
        FCF_ROW("sel_orthogonal_stretch", h_orth, f_orth),
        FCF_ROW("sel_space_evenly", h_space, f_space),
        FCF_ROW("cur_atr_set", h_cur_atr_set, f_cur_atr),
        FCF_ROW("cur_atr_reset", h_cur_atr_reset, f_none),
    };
    *num_p = FCF_LEN(t);
    return t;
}

inline int register_table(int edt_num)
{
    // The base table goes in first; if that fails, GEN_RAISE returns its status and this group is
    // never registered.
    GEN_RAISE(fsel_cmd_fx::register_table(edt_num));
    int n = 0;
    gen_line_comm_struc *t = table(&n);
    return jox__comm_register_group(edt_num, t, n);
}

} // namespace fsel_s4_fx

#endif
