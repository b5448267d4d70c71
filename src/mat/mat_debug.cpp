/* mat_debug.cpp
 *     A developer's aid for the geometry library: contours, shapes, distance
 *     results and intersection sets dumped as indented text, shapes and
 *     contours read back from the same text, two-shape tests on an input
 *     file, contour statistics in the log and the point-on-curve self-tests.
 *     Both files live in the private temporary directory; they are opened
 *     without following links and the output is created for its owner only. */
#include "mat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Status returned by every failed check in this file, and passed to GEN_ASSERT when a public
// function gets a null argument.
#define DBG_ARG MAT_DEBUG_STATUS_ARG
// Buffer size for each line read back: fgets keeps at most 199 characters plus the terminator, and
// the %199s conversions in the readers fit a buffer of the same size.
#define DBG_LINE 200 /* a line read back: at most 199 characters */

/* A failed check reported with the given condition text. */
#define DBG_ASSERT_MSG(cond, text)                                                       \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);     \
            gen__err_sound();                                                            \
            return DBG_ARG;                                                              \
        }                                                                                \
    } while (0)

// Step for both point-on-curve sweeps. A value k above 1 tests only every k-th sweep and every
// k-th test point, so the work shrinks by about k squared; 0, 1 or a negative value all mean a
// full run (see step_of).
int mat_debug_sweep_step = 1;

// The one file that all dumps and reads share while at least one hold is taken; NULL otherwise.
static FILE *FP = NULL;
// Holds taken by mat__debug_open and not yet released. The file is opened when this rises from 0
// and closed when it falls back to 0.
static int Open_Count = 0;
// Raised by 3 while mat__debug_print_shape dumps a contour shape. write_cont and the shape dump
// print separators only at depth 0, so a nested contour gets no separators of its own and is
// indented 3 further.
static int depth = 0; /* blanks added inside a shape dump */

namespace {

// Factor from coordinate units to inches, used by inch(); for example 1,000,000 units print as
// 0.098425.
const double INCH_PER_UNIT = 9.84251968503937e-8;
// Written before and after each top-level dump. It holds no type name, so the readers pass over
// it.
const char SEPARATOR[] = "---------------------------------\n";

// One entry of the name tables: a type value and the text that the dump writes and the reader
// searches for.
struct type_name {
    int value;
    const char *name;
};

// Contour record types, in the order type_in_line tries them. Lines are matched by substring, so
// the first name of the table found in a line wins.
const type_name cont_types[] = {
    {MAT_CONT_TYPE_HDR, "MAT_CONT_TYPE_HDR"},   {MAT_CONT_TYPE_POLY, "MAT_CONT_TYPE_POLY"},
    {MAT_CONT_TYPE_LIM, "MAT_CONT_TYPE_LIM"},   {MAT_CONT_TYPE_SEG, "MAT_CONT_TYPE_SEG"},
    {MAT_CONT_TYPE_CURVE, "MAT_CONT_TYPE_CURVE"}, {MAT_CONT_TYPE_DEL, "MAT_CONT_TYPE_DEL"},
    {MAT_CONT_TYPE_NULL, "MAT_CONT_TYPE_NULL"},
};
// Shape types, tried by type_in_line only after every contour name has failed.
const type_name shape_types[] = {
    {MAT_SHAPE_POINT, "MAT_SHAPE_POINT"}, {MAT_SHAPE_SEG, "MAT_SHAPE_SEG"},       {MAT_SHAPE_CURVE, "MAT_SHAPE_CURVE"},
    {MAT_SHAPE_LINE, "MAT_SHAPE_LINE"},   {MAT_SHAPE_CIRCLE, "MAT_SHAPE_CIRCLE"}, {MAT_SHAPE_SQUARE, "MAT_SHAPE_SQUARE"},
    {MAT_SHAPE_RECT, "MAT_SHAPE_RECT"},   {MAT_SHAPE_ARC, "MAT_SHAPE_ARC"},       {MAT_SHAPE_POLY, "MAT_SHAPE_POLY"},
    {MAT_SHAPE_CONT, "MAT_SHAPE_CONT"},   {MAT_SHAPE_NULL, "MAT_SHAPE_NULL"},
};

// Linear search of a table of n entries. It returns the given unknown text (NULL in both calls
// here) when no entry has the value, which lets each caller print its own fallback.
const char *name_of(const type_name *table, size_t n, int value, const char *unknown)
{
    for (size_t i = 0; i < n; i++)
        if (table[i].value == value)
            return table[i].name;
    return unknown;
}

/* The type whose table name (contours' first, then shapes') the line holds
 * first in table order; 999 for none. */
int type_in_line(const char *line)
{
    // A contour dump line such as "   MAT_CONT_TYPE_SEG" yields MAT_CONT_TYPE_SEG here before any
    // shape name is tried.
    for (const type_name &t : cont_types)
        if (gen__i18n_strstr(line, t.name))
            return t.value;
    for (const type_name &t : shape_types)
        if (gen__i18n_strstr(line, t.name))
            return t.value;
    // A line with no table name gives MAT_SHAPE_NULL. read_shape then reaches its default case,
    // and read_cont's record-type checks decide whether that value is accepted.
    return MAT_SHAPE_NULL;
}

/* A value in inches with six decimals, whatever the locale. */
std::string inch(int v)
{
    char buf[64];
    // to_chars writes fixed notation with 6 decimals regardless of the C locale, so the decimal
    // mark is always '.'. The 64-character buffer holds any int times the factor.
    auto r = std::to_chars(buf, buf + sizeof buf, v * INCH_PER_UNIT, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

struct writer {
    // Non-zero only for mat__debug_print_cont_quarter; every coordinate and point printed passes
    // through c().
    int quarter; /* coordinates divided by 4 */
    // Integer division truncates toward zero: 7 prints as 1 and -7 as -1. The inch text is
    // computed from the divided value as well.
    int c(int v) const { return quarter ? v / 4 : v; }
    // "%*s" with an empty string prints exactly n blanks.
    void indent(int n) const { std::fprintf(FP, "%*s", n, ""); }
    // Every field line has the form "name = value". The readers depend on this: the name is one
    // word without blanks, then " = ", then the value.
    void int_field(int ind, const char *name, int v) const
    {
        indent(ind);
        std::fprintf(FP, "%s = %d\n", name, v);
    }
    void text_field(int ind, const char *name, const char *v) const
    {
        indent(ind);
        std::fprintf(FP, "%s = %s\n", name, v);
    }
    // "TRUE " carries a trailing blank so both texts are five characters long; read_bool looks
    // only at the first letter.
    void bool_field(int ind, const char *name, bool v) const { text_field(ind, name, v ? "TRUE " : "FALSE"); }
    // Any cap other than MAT_CAP_SQUARE prints as ROUND. read_cap_radius maps it back by the first
    // letter: S or anything else.
    void cap_field(int ind, const char *name, int cap) const
    {
        text_field(ind, name, cap == MAT_CAP_SQUARE ? "SQUARE" : "ROUND ");
    }
    // The unit value comes first and the inch text follows in parentheses. read_int stops after
    // the integer, so the inch part is ignored when the line is read back.
    void coord_field(int ind, const char *name, int v) const
    {
        indent(ind);
        std::fprintf(FP, "%s = %d (%s\")\n", name, c(v), inch(c(v)).c_str());
    }
    // Written as "(x, y)" to match the "(%d, %d)" pattern that read_point scans; the inch pair
    // after it is ignored on reading.
    void point_field(int ind, const char *name, const mat_point_struc &p) const
    {
        indent(ind);
        std::fprintf(FP, "%s = (%d, %d) (%s\", %s\")\n", name, c(p.x), c(p.y), inch(c(p.x)).c_str(),
                     inch(c(p.y)).c_str());
    }
    // The order ps, pe, pc, cw, convexity is the order read_curve reads back. Only the CW and
    // CONVEX flag bits are written.
    void curve_fields(int ind, const mat_curve_struc &cv) const
    {
        point_field(ind, "ps", cv.ps);
        point_field(ind, "pe", cv.pe);
        point_field(ind, "pc", cv.pc);
        bool_field(ind, "cw", (cv.flags & MAT_CURVE_CW) != 0);
        bool_field(ind, "convexity", (cv.flags & MAT_CURVE_CONVEX) != 0);
    }
};

// Writes every record of the block. Type lines are indented by 3 plus depth and field lines by 6
// plus depth, so inside a shape dump (depth 3) they sit at 6 and 9.
void write_cont(const mat_cont_struc *cont, const writer &w)
{
    if (depth == 0)
        std::fprintf(FP, "%sMAT_SHAPE_CONT\n", SEPARATOR);
    // The null check comes after the opening separator. A null contour at top level therefore
    // prints the separator and "NULL POINTER" but no closing separator.
    if (!L_PTR(cont)) {
        std::fprintf(FP, "NULL POINTER\n");
        return;
    }
    // A block that starts with a polygon record has no header; it holds its edges plus
    // MAT_CONT_POLY_HDR_NUM records. Otherwise the header's own record count is used.
    const int n = C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY ? cont[0].e.poly.nedge + MAT_CONT_POLY_HDR_NUM
                                                        : C_HDR_NREC(cont);
    const int ti = 3 + depth, fi = 6 + depth;
    for (int i = 0; i < n; i++) {
        const mat_cont_struc *r = &cont[i];
        const int type = C_TYPE(r);
        const char *name = name_of(cont_types, sizeof cont_types / sizeof cont_types[0], type, NULL);
        // An unknown type is logged at a fixed indent of 3 and its fields are skipped, because
        // their layout is not known; the loop still moves on by that one record only.
        if (!name) {
            w.int_field(3, "Unknown contour record type", type);
            continue;
        }
        w.indent(ti);
        std::fprintf(FP, "%s\n", name);
        switch (type) {
        case MAT_CONT_TYPE_HDR:
            w.int_field(fi, "nrec", r->e.hdr.nrec);
            w.int_field(fi, "nalloc", r->e.hdr.nalloc);
            w.int_field(fi, "h_ind_id", r->e.hdr.h_ind_id);
            w.bool_field(fi, "is_inh", (r->e.hdr.is_inh & MAT_HDR_INH) != 0);
            w.int_field(fi, "ndel", r->e.hdr.ndel);
            break;
        case MAT_CONT_TYPE_POLY:
            w.int_field(fi, "nedge", r->e.poly.nedge);
            w.int_field(fi, "nalloc", r->e.poly.nalloc);
            w.int_field(fi, "ntop", r->e.poly.ntop);
            w.int_field(fi, "ytop", r->e.poly.ytop);
            w.int_field(fi, "next_isl", r->e.poly.next_isl);
            w.bool_field(fi, "is_island", (r->e.poly.flags & MAT_POLY_ISLAND) != 0);
            w.bool_field(fi, "is_checked", (r->e.poly.flags & MAT_POLY_CHECKED) != 0);
            break;
        case MAT_CONT_TYPE_LIM:
            w.coord_field(fi, "xff", r->e.lim.xff);
            w.coord_field(fi, "yff", r->e.lim.yff);
            w.coord_field(fi, "x_min", r->e.lim.box.x_min);
            w.coord_field(fi, "y_min", r->e.lim.box.y_min);
            w.coord_field(fi, "x_max", r->e.lim.box.x_max);
            w.coord_field(fi, "y_max", r->e.lim.box.y_max);
            break;
        case MAT_CONT_TYPE_SEG:
            w.point_field(fi, "ps", r->e.seg.ps);
            w.point_field(fi, "pe", r->e.seg.pe);
            break;
        case MAT_CONT_TYPE_CURVE:
            w.curve_fields(fi, r->e.curve);
            break;
        default: /* a deleted record has no fields */
            break;
        }
    }
    if (depth == 0)
        std::fprintf(FP, "%s", SEPARATOR);
}

// Takes and releases its own hold. The file is closed, and so flushed, at the end unless an outer
// hold keeps it open.
int print_cont(const mat_cont_struc *cont, int quarter)
{
    GEN_RAISE(mat__debug_open("a"));
    write_cont(cont, writer{quarter});
    GEN_RAISE(mat__debug_close());
    return E_OK;
}

/* ---- Reading ---- */

/* The next line (line end removed, at most 199 characters kept, the rest of
 * a longer line skipped); false at the end of the file. */
bool next_line(char *buf)
{
    // fgets stops after 199 characters. When no newline was taken, the loop below consumes the
    // rest of the physical line, so the next call starts on a fresh line. A last line without a
    // newline reaches EOF at once in that loop.
    if (!std::fgets(buf, DBG_LINE, FP))
        return false;
    size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') {
        buf[--n] = '\0';
    } else {
        int ch;
        while ((ch = std::fgetc(FP)) != EOF && ch != '\n') {
        }
    }
    // A trailing carriage return, as in files with CRLF line ends, is dropped as well.
    if (n > 0 && buf[n - 1] == '\r')
        buf[n - 1] = '\0';
    return true;
}

/* Reads lines until one holds the word; false at the end of the file. */
bool find_line(const char *word, char *buf)
{
    // Lines without the word are skipped, so separators, memo lines and any other text between
    // dumps are passed over.
    while (next_line(buf))
        if (gen__i18n_strstr(buf, word))
            return true;
    return false;
}

// Reads only the next line, with no search, so the field must follow the previous one directly, as
// the writer places it. %199s takes the name and " = " matches the blanks around the equals sign;
// a value that is not an integer leaves fields at 1 and fails the check.
int read_int(int *v)
{
    char line[DBG_LINE], name[DBG_LINE];
    DBG_ASSERT_MSG(next_line(line), "next_line(line)");
    const int fields = std::sscanf(line, "%199s = %d", name, v);
    DBG_ASSERT_MSG(fields == 2, "fields == 2");
    return E_OK;
}

// Same pattern in the "(x, y)" form: "ps = (10, -20) (...)" sets x to 10 and y to -20, and the
// inch text is not read.
int read_point(mat_point_struc *p)
{
    char line[DBG_LINE], name[DBG_LINE];
    DBG_ASSERT_MSG(next_line(line), "next_line(line)");
    const int fields = std::sscanf(line, "%199s = (%d, %d)", name, &p->x, &p->y);
    DBG_ASSERT_MSG(fields == 3, "fields == 3");
    return E_OK;
}

/* A boolean (true when its text begins with T) or a cap (square when it begins
 * with S): the first letter of the value. */
int read_letter(char *ch)
{
    char line[DBG_LINE], name[DBG_LINE];
    DBG_ASSERT_MSG(next_line(line), "next_line(line)");
    // The blank before %c skips white space, so the first non-blank character of the value is
    // stored, e.g. 'T' from "cw = TRUE ".
    const int fields = std::sscanf(line, "%199s = %c", name, ch);
    DBG_ASSERT_MSG(fields == 2, "fields == 2");
    return E_OK;
}

int read_bool(bool *b)
{
    // ch starts at 0. Any first letter other than an upper-case T, including F or a lower-case t,
    // gives false.
    char ch = 0;
    GEN_RAISE(read_letter(&ch));
    *b = ch == 'T';
    return E_OK;
}

int read_curve(mat_curve_struc *cv)
{
    bool cw = false, convex = false;
    GEN_RAISE(read_point(&cv->ps));
    GEN_RAISE(read_point(&cv->pe));
    GEN_RAISE(read_point(&cv->pc));
    GEN_RAISE(read_bool(&cw));
    GEN_RAISE(read_bool(&convex));
    // The flags hold just the two bits the dump records; every other bit is 0.
    cv->flags = (cw ? MAT_CURVE_CW : 0u) | (convex ? MAT_CURVE_CONVEX : 0u);
    return E_OK;
}

// Reads the cap letter and then the radius, the order in which the shape dump writes them. The
// radius must lie in 0..MAXINT/2 before MAT_W_MAKE packs the two. For example, "cap = SQUARE" with
// radius 500 gives a square-capped width of radius 500.
int read_cap_radius(int32_t *w)
{
    char cap = 0;
    int r = 0;
    GEN_RAISE(read_letter(&cap));
    GEN_RAISE(read_int(&r));
    DBG_ASSERT_MSG(r >= 0 && r <= MAXINT / 2, "r >= 0 && r <= MAXINT/2");
    *w = MAT_W_MAKE(r, cap == 'S' ? MAT_CAP_SQUARE : MAT_CAP_ROUND);
    return E_OK;
}

/* The fields of record i (type already read) into r. */
int read_record(mat_cont_struc *r, int type, int i)
{
    // Zeroing first leaves every field the dump does not carry at 0; a deleted record keeps
    // nothing but its type.
    std::memset(r, 0, sizeof *r);
    C_SET_TYPE(r, type);
    int v = 0;
    bool b = false;
    switch (type) {
    case MAT_CONT_TYPE_HDR:
        GEN_RAISE(read_int(&r->e.hdr.nrec));
        GEN_RAISE(read_int(&v)); /* nalloc: set by the reader */
        // h_ind_id is read so the line order stays in step with the dump, but it is replaced by
        // NO_HOLE_IND below.
        GEN_RAISE(read_int(&r->e.hdr.h_ind_id));
        GEN_RAISE(read_bool(&b));
        r->e.hdr.is_inh = b ? MAT_HDR_INH : 0u;
        GEN_RAISE(read_int(&r->e.hdr.ndel));
        /* a hole index cannot come from a file */
        r->e.hdr.h_ind_id = NO_HOLE_IND;
        break;
    case MAT_CONT_TYPE_POLY:
        GEN_RAISE(read_int(&r->e.poly.nedge));
        GEN_RAISE(read_int(&v)); /* nalloc: set by the reader */
        // Only the first record of a headerless polygon block gets an allocation count; nedge 4,
        // for example, gives 4 + MAT_CONT_POLY_HDR_NUM. Polygon records further inside a block get
        // -1.
        r->e.poly.nalloc = i == 0 ? r->e.poly.nedge + MAT_CONT_POLY_HDR_NUM : -1;
        GEN_RAISE(read_int(&r->e.poly.ntop));
        GEN_RAISE(read_int(&r->e.poly.ytop));
        GEN_RAISE(read_int(&r->e.poly.next_isl));
        GEN_RAISE(read_bool(&b));
        r->e.poly.flags = b ? MAT_POLY_ISLAND : 0u;
        GEN_RAISE(read_bool(&b));
        r->e.poly.flags |= b ? MAT_POLY_CHECKED : 0u;
        break;
    case MAT_CONT_TYPE_LIM:
        // The limit fields were written with coord_field, and read_int takes the integer before
        // the inch text. A quarter dump gives back the divided numbers.
        GEN_RAISE(read_int(&r->e.lim.xff));
        GEN_RAISE(read_int(&r->e.lim.yff));
        GEN_RAISE(read_int(&r->e.lim.box.x_min));
        GEN_RAISE(read_int(&r->e.lim.box.y_min));
        GEN_RAISE(read_int(&r->e.lim.box.x_max));
        GEN_RAISE(read_int(&r->e.lim.box.y_max));
        break;
    case MAT_CONT_TYPE_SEG:
        GEN_RAISE(read_point(&r->e.seg.ps));
        GEN_RAISE(read_point(&r->e.seg.pe));
        break;
    case MAT_CONT_TYPE_CURVE:
        GEN_RAISE(read_curve(&r->e.curve));
        break;
    default:
        break;
    }
    return E_OK;
}

/* A contour from the open input file (the caller's hold). */
int read_cont(mat_cont_struc **cont_p)
{
    *cont_p = NULL;
    char line[DBG_LINE];
    // c is the block being filled, total the record count announced by the first record, room the
    // number of records allocated, and read the number stored so far.
    mat_cont_struc *c = NULL;
    int total = 0, room = 0, read = 0;
    // The i == 0 test lets the first pass run while total is still 0. That first record sets
    // total: a header with nrec 5, for example, gives passes 0 to 4.
    for (int i = 0; i == 0 || i < total; i++) {
        // Running out of record lines ends the loop. Before the first record this is an empty
        // result; later, the read < total check catches it.
        if (!find_line("MAT_CONT_TYPE_", line))
            break;
        const int type = type_in_line(line);
        int st = E_OK;
        // A header may only open the block, and the block must open with a header or a polygon. A
        // type outside the numeric range from header to deleted is rejected too. Each failure only
        // sets st, so the shared exit below frees any partly filled block.
        if (i != 0 && type == MAT_CONT_TYPE_HDR) {
            gen__log_report("INTERNAL", "(i == 0) at %s %d\n", __FILE__, __LINE__);
            st = DBG_ARG;
        } else if (i == 0 && type != MAT_CONT_TYPE_HDR && type != MAT_CONT_TYPE_POLY) {
            gen__log_report("INTERNAL", "(i != 0 || type == MAT_CONT_TYPE_HDR || type == MAT_CONT_TYPE_POLY) at %s %d\n",
                            __FILE__, __LINE__);
            st = DBG_ARG;
        } else if (type < MAT_CONT_TYPE_HDR || type > MAT_CONT_TYPE_DEL) {
            gen__log_report("INTERNAL", "(type != type) at %s %d\n", __FILE__, __LINE__);
            st = DBG_ARG;
        }
        // Filled by read_record only when the checks passed; it is copied into the block further
        // down.
        mat_cont_struc rec;
        if (st == E_OK)
            st = read_record(&rec, type, i);
        // Only the first record sets the size. A header's nrec is both the count and the
        // allocation. For a polygon, nedge plus MAT_CONT_POLY_HDR_NUM is the count and two spare
        // records are allocated, so nedge 3 gives a count of 3 + MAT_CONT_POLY_HDR_NUM and room
        // for that plus 2.
        if (st == E_OK && i == 0) {
            /* the count announced must be sane before anything is allocated */
            if (type == MAT_CONT_TYPE_HDR) {
                total = rec.e.hdr.nrec;
                room = total;
                if (total < 2 || total > MAT_DEBUG_MAX_REC) {
                    gen__log_report("INTERNAL", "(nrec >= 2 && nrec <= MAT_DEBUG_MAX_REC) at %s %d\n", __FILE__,
                                    __LINE__);
                    st = DBG_ARG;
                }
            } else {
                total = rec.e.poly.nedge + MAT_CONT_POLY_HDR_NUM;
                room = total + 2;
                if (rec.e.poly.nedge < 1 || rec.e.poly.nedge > MAT_DEBUG_MAX_REC) {
                    gen__log_report("INTERNAL", "(nedge >= 1 && nedge <= MAT_DEBUG_MAX_REC) at %s %d\n", __FILE__,
                                    __LINE__);
                    st = DBG_ARG;
                }
            }
            if (st == E_OK) {
                // Given the checks above, room is at most MAT_DEBUG_MAX_REC, plus
                // MAT_CONT_POLY_HDR_NUM and 2 for a polygon block.
                c = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * (size_t)room);
                if (!L_PTR(c)) {
                    gen__log_report("INTERNAL", "(c != NULL) at %s %d\n", __FILE__, __LINE__);
                    st = DBG_ARG;
                }
            }
            if (st == E_OK) {
                // The whole block is zeroed, so spare records beyond those read stay all-zero. For
                // a header block, nalloc becomes the allocated count, replacing the value from the
                // file.
                std::memset(c, 0, sizeof(mat_cont_struc) * (size_t)room);
                if (type == MAT_CONT_TYPE_HDR)
                    rec.e.hdr.nalloc = room;
            }
        }
        // Any failure frees the block and ends the read; *cont_p is still NULL from the start of
        // the function.
        if (st != E_OK) {
            if (c)
                GEN_FREE(c);
            GEN_RAISE(st);
        }
        // Here i < total <= room, and c exists because pass 0 either allocated it or returned.
        c[i] = rec;
        read++;
    }
    // c is NULL only when no record line was found at all; that case returns E_OK with *cont_p
    // NULL.
    if (c && read < total) {
        /* a contour cut short by the end of the file */
        GEN_FREE(c);
        gen__log_report("INTERNAL", "(read == total) at %s %d\n", __FILE__, __LINE__);
        return DBG_ARG;
    }
    *cont_p = c;
    return E_OK;
}

/* A shape from the open input file (the caller's hold). */
int read_shape(mat_shape_struc *shape)
{
    // The output is zeroed first, so running out of shapes leaves type 0 with E_OK, and a failed
    // read also leaves it zeroed.
    std::memset(shape, 0, sizeof *shape);
    char line[DBG_LINE];
    // First the line naming a shape dump is sought, then the next line holding a type name; the
    // second search starts on the line after the first match.
    if (!find_line("MAT_SHAPE", line) || !find_line("MAT_SHAPE_", line))
        return E_OK;
    const int type = type_in_line(line);
    // Filled in a local so that the caller's shape is written only after every field has been
    // read.
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = type;
    switch (type) {
    case MAT_SHAPE_POINT:
        GEN_RAISE(read_point(&s.s.point));
        break;
    case MAT_SHAPE_SEG:
        GEN_RAISE(read_point(&s.s.seg.ps));
        GEN_RAISE(read_point(&s.s.seg.pe));
        break;
    case MAT_SHAPE_CURVE:
        GEN_RAISE(read_curve(&s.s.curve));
        break;
    case MAT_SHAPE_LINE:
        GEN_RAISE(read_point(&s.s.line.seg.ps));
        GEN_RAISE(read_point(&s.s.line.seg.pe));
        GEN_RAISE(read_cap_radius(&s.s.line.w));
        break;
    case MAT_SHAPE_CIRCLE:
        GEN_RAISE(read_point(&s.s.circle.pc));
        GEN_RAISE(read_int(&s.s.circle.r));
        break;
    case MAT_SHAPE_SQUARE:
        GEN_RAISE(read_point(&s.s.square.pc));
        GEN_RAISE(read_int(&s.s.square.r));
        break;
    case MAT_SHAPE_RECT:
        GEN_RAISE(read_point(&s.s.rect.pll));
        GEN_RAISE(read_int(&s.s.rect.w));
        GEN_RAISE(read_int(&s.s.rect.h));
        break;
    case MAT_SHAPE_ARC:
        GEN_RAISE(read_curve(&s.s.arc.curve));
        GEN_RAISE(read_cap_radius(&s.s.arc.w));
        break;
    // The contour records follow the type line. read_cont finds them by their MAT_CONT_TYPE_
    // names, so their extra indentation does not matter, and the new block belongs to the shape.
    case MAT_SHAPE_CONT:
        GEN_RAISE(read_cont(&s.s.cont));
        break;
    // MAT_SHAPE_POLY and any type without a table name end here with an error; nothing has been
    // allocated at this point.
    default:
        gen__log_report("INTERNAL", "(type == type) at %s %d\n", __FILE__, __LINE__);
        return DBG_ARG;
    }
    *shape = s;
    return E_OK;
}

/* The two shapes at the start of the input file; both empty on a failure. */
int read_two_shapes(mat_shape_struc *s1, mat_shape_struc *s2)
{
    // Both shapes are zeroed before anything else, so the frees below do nothing harmful whichever
    // read fails.
    std::memset(s1, 0, sizeof *s1);
    std::memset(s2, 0, sizeof *s2);
    // One hold spans both reads, so the second shape is read from where the first stopped. A close
    // between them would reopen the file at its start when no other hold exists.
    GEN_RAISE(mat__debug_open("r"));
    int st = read_shape(s1);
    if (st == E_OK)
        st = read_shape(s2);
    // The file is closed even after a failed read; a close failure counts only when both reads
    // succeeded.
    const int st2 = mat__debug_close();
    if (st == E_OK)
        st = st2;
    if (st != E_OK) {
        mat__debug_shape_free(s1);
        mat__debug_shape_free(s2);
        GEN_RAISE(st);
    }
    return E_OK;
}

/* The file of the mode in the temporary directory: no link followed, a
 * regular file only, the output created for its owner alone. */
FILE *open_file(const char *mode)
{
    // Only a mode beginning with r opens the input; "a", "w" or any other text opens the output
    // for appending.
    const bool in = mode[0] == 'r';
    const char *dir = gen__kavro_get_tmp();
    // With no temporary directory there is no file, and mat__debug_open reports the failure.
    if (!L_PTR(dir) || !dir[0])
        return NULL;
    const std::string path = std::string(dir) + "/" + (in ? MAT_DEBUG_IN : MAT_DEBUG_OUT);
    const int flags = in ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The 0600
    // mode applies only when the output is created, and O_CLOEXEC keeps the descriptor out of
    // child programs.
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return NULL;
    struct stat sb;
    // fstat on the open descriptor checks the very file that was opened, so a directory, device or
    // pipe at that path is refused.
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        return NULL;
    }
    // On success the FILE owns the descriptor; only a failed fdopen needs the explicit close.
    FILE *fp = ::fdopen(fd, in ? "r" : "a");
    if (!fp)
        ::close(fd);
    return fp;
}

} // namespace

/* mat__debug_open
 *     Takes a hold on the shared debug file; the first hold opens the input
 *     file (mode "r") or the output file (any other mode). */
int mat__debug_open(const char *mode)
{
    GEN_ASSERT(L_PTR(mode), DBG_ARG);
    // Later holds reuse whichever file the first hold opened; their mode is not looked at.
    if (Open_Count == 0) {
        FP = open_file(mode);
        // A failed open returns before the count rises, so no hold has to be released.
        DBG_ASSERT_MSG(FP != NULL, "FP != NULL");
    }
    Open_Count++;
    return E_OK;
}

/* mat__debug_close
 *     Releases a hold; the last one closes the file. */
int mat__debug_close(void)
{
    // A close with no hold taken is reported and changes nothing.
    DBG_ASSERT_MSG(Open_Count >= 1, "Open_Count >= 1");
    Open_Count--;
    if (Open_Count > 0)
        return E_OK;
    // FP and the count are reset even when fclose fails, so the next open starts afresh; the
    // failure is still returned.
    const int status = std::fclose(FP);
    FP = NULL;
    DBG_ASSERT_MSG(status == 0, "status == 0");
    return E_OK;
}

/* mat__debug_print_cont
 *     Appends a dump of the contour (or polygon) to the output file. */
int mat__debug_print_cont(const mat_cont_struc *cont)
{
    GEN_RAISE(print_cont(cont, 0));
    return E_OK;
}

/* mat__debug_print_cont_quarter
 *     The same with every coordinate divided by 4. */
int mat__debug_print_cont_quarter(const mat_cont_struc *cont)
{
    GEN_RAISE(print_cont(cont, 1));
    return E_OK;
}

/* mat__debug_print_shape
 *     Appends a dump of the shape; a contour shape holds its contour's dump
 *     indented by 3. */
int mat__debug_print_shape(const mat_shape_struc *shape)
{
    GEN_RAISE(mat__debug_open("a"));
    // Shapes are always printed in plain units, never quartered.
    const writer w{0};
    // A null shape prints only "NULL POINTER", with no separators, and still releases the hold.
    if (!L_PTR(shape)) {
        std::fprintf(FP, "NULL POINTER\n");
        GEN_RAISE(mat__debug_close());
        return E_OK;
    }
    if (depth == 0)
        std::fprintf(FP, "%sMAT_SHAPE\n", SEPARATOR);
    const int ti = 3 + depth, fi = 6 + depth;
    // An unknown type prints a placeholder type line here, and the default case below adds its
    // numeric value.
    const char *name = name_of(shape_types, sizeof shape_types / sizeof shape_types[0], shape->type, NULL);
    w.indent(ti);
    std::fprintf(FP, "%s\n", name ? name : "Unknown shape type");
    const mat_shape_struc &s = *shape;
    switch (s.type) {
    case MAT_SHAPE_POINT:
        w.point_field(fi, "point", s.s.point);
        break;
    case MAT_SHAPE_SEG:
        w.point_field(fi, "ps", s.s.seg.ps);
        w.point_field(fi, "pe", s.s.seg.pe);
        break;
    case MAT_SHAPE_CURVE:
        w.curve_fields(fi, s.s.curve);
        break;
    case MAT_SHAPE_LINE:
        w.point_field(fi, "ps", s.s.line.seg.ps);
        w.point_field(fi, "pe", s.s.line.seg.pe);
        // The width packs cap and radius together. MAT_W_CAP and MAT_W_R split them again in the
        // order read_cap_radius reads them: cap first, then radius.
        w.cap_field(fi, "cap", MAT_W_CAP(s.s.line.w));
        w.coord_field(fi, "radius", MAT_W_R(s.s.line.w));
        break;
    case MAT_SHAPE_CIRCLE:
        w.point_field(fi, "pc", s.s.circle.pc);
        w.coord_field(fi, "radius", s.s.circle.r);
        break;
    case MAT_SHAPE_SQUARE:
        w.point_field(fi, "pc", s.s.square.pc);
        w.coord_field(fi, "radius", s.s.square.r);
        break;
    case MAT_SHAPE_RECT:
        w.point_field(fi, "ll_corner", s.s.rect.pll);
        w.coord_field(fi, "width", s.s.rect.w);
        w.coord_field(fi, "height", s.s.rect.h);
        break;
    case MAT_SHAPE_ARC:
        w.curve_fields(fi, s.s.arc.curve);
        w.cap_field(fi, "cap", MAT_W_CAP(s.s.arc.w));
        w.coord_field(fi, "radius", MAT_W_R(s.s.arc.w));
        break;
    case MAT_SHAPE_POLY:
        std::fprintf(FP, " -- unimplemented\n");
        break;
    case MAT_SHAPE_CONT:
        // The contour dump sees depth 3, so it prints no separators of its own and indents its
        // lines by 3 more. depth is restored before the closing separator check.
        depth += 3;
        write_cont(s.s.cont, w);
        depth -= 3;
        break;
    default:
        std::fprintf(FP, "%s = %d\n", "Unknown shape type", s.type);
        break;
    }
    if (depth == 0)
        std::fprintf(FP, "%s", SEPARATOR);
    GEN_RAISE(mat__debug_close());
    return E_OK;
}

/* mat__debug_print_dist
 *     Appends a distance result: the nearest points, the distance, whether
 *     the shapes meet and which holds the other. */
int mat__debug_print_dist(const mat_dist_struc *mat_dist)
{
    GEN_RAISE(mat__debug_open("a"));
    const writer w{0};
    std::fprintf(FP, "%s", SEPARATOR);
    if (!L_PTR(mat_dist)) {
        std::fprintf(FP, "NULL POINTER\n%s", SEPARATOR);
        GEN_RAISE(mat__debug_close());
        return E_OK;
    }
    std::fprintf(FP, "MAT_DIST\n");
    // p1 and p2 are labelled ps and pe. The distance goes through coord_field, so it also appears
    // in inches.
    w.point_field(3, "ps", mat_dist->p1);
    w.point_field(3, "pe", mat_dist->p2);
    w.coord_field(3, "dist", mat_dist->dist);
    w.bool_field(3, "intrsect", mat_dist->intersect != 0);
    // Any inclusion value other than the three named ones prints as unknown.
    const char *inc = mat_dist->inclusion == MAT_DIST_INC_NONE   ? "MAT_DIST_INC_NONE"
                      : mat_dist->inclusion == MAT_DIST_INC_1_IN_2 ? "MAT_DIST_INC_1_IN_2"
                      : mat_dist->inclusion == MAT_DIST_INC_2_IN_1 ? "MAT_DIST_INC_2_IN_1"
                                                                   : "Unknown inclusion value";
    w.indent(3);
    std::fprintf(FP, "inclusion = %s\n%s", inc, SEPARATOR);
    GEN_RAISE(mat__debug_close());
    return E_OK;
}

/* mat__debug_print_int
 *     Appends an intersection set: its counts, points and tangent flag. */
int mat__debug_print_int(const mat_ip_struc *ip)
{
    GEN_RAISE(mat__debug_open("a"));
    const writer w{0};
    std::fprintf(FP, "%s", SEPARATOR);
    if (!L_PTR(ip)) {
        std::fprintf(FP, "NULL POINTER\n%s", SEPARATOR);
        GEN_RAISE(mat__debug_close());
        return E_OK;
    }
    std::fprintf(FP, "MAT_INT\n");
    w.int_field(3, "magic", (int)ip->magic);
    w.int_field(3, "num_alloc", ip->num_alloc);
    w.int_field(3, "num", ip->num);
    // The number of points printed is capped by both num and num_alloc: num 5 with num_alloc 3
    // prints 3, and a null point array prints none. Points are written at indent 0, unlike the
    // other fields.
    const int n = L_PTR(ip->pt) ? std::min(ip->num, ip->num_alloc) : 0;
    for (int i = 0; i < n; i++)
        w.point_field(0, "pt", ip->pt[i]);
    w.bool_field(3, "tangent", ip->tangent != 0);
    std::fprintf(FP, "%s", SEPARATOR);
    GEN_RAISE(mat__debug_close());
    return E_OK;
}

/* mat__debug_memo
 *     Appends the line "MEMO - " and the text. */
int mat__debug_memo(const char *text)
{
    GEN_ASSERT(L_PTR(text), DBG_ARG);
    GEN_RAISE(mat__debug_open("a"));
    std::fprintf(FP, "MEMO - %s\n", text);
    GEN_RAISE(mat__debug_close());
    return E_OK;
}

/* mat__debug_read_cont
 *     Reads the next contour of the input file into a new block (*cont_p,
 *     NULL when the file holds none). Returns 0 or 28001. */
int mat__debug_read_cont(mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p), DBG_ARG);
    // Without an outer hold, each call reopens the input, so the read starts at the beginning of
    // the file. A caller that holds the file open with mat__debug_open("r") gets successive
    // contours instead.
    GEN_RAISE(mat__debug_open("r"));
    const int st = read_cont(cont_p);
    const int st2 = mat__debug_close();
    // A successful read whose close fails is undone: the new block is freed and the close's status
    // is returned. After a failed read, that read's own status is returned first.
    if (st == E_OK && st2 != E_OK) {
        mat__cont_free(*cont_p);
        *cont_p = NULL;
    }
    GEN_RAISE(st);
    GEN_RAISE(st2);
    return E_OK;
}

/* mat__debug_read_shape
 *     Reads the next shape of the input file (type 0 when there is none); a
 *     contour shape owns a new contour (mat__debug_shape_free). */
int mat__debug_read_shape(mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(shape), DBG_ARG);
    GEN_RAISE(mat__debug_open("r"));
    // Same hold rule as mat__debug_read_cont: only an outer hold lets successive calls read
    // successive shapes.
    const int st = read_shape(shape);
    const int st2 = mat__debug_close();
    // A contour read before a failed close is freed, so the caller never owns memory together with
    // an error.
    if (st == E_OK && st2 != E_OK)
        mat__debug_shape_free(shape);
    GEN_RAISE(st);
    GEN_RAISE(st2);
    return E_OK;
}

/* mat__debug_shape_free
 *     Frees the contour of a contour shape read back. */
int mat__debug_shape_free(mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(shape), DBG_ARG);
    // Only contour shapes own memory here. The pointer is cleared, so a second free does nothing.
    if (shape->type == MAT_SHAPE_CONT && L_PTR(shape->s.cont)) {
        mat__cont_free(shape->s.cont);
        shape->s.cont = NULL;
    }
    return E_OK;
}

/* mat__debug_test_dist
 *     The distance between the first two shapes of the input file, dumped. */
int mat__debug_test_dist(void)
{
    mat_shape_struc s1, s2;
    GEN_RAISE(read_two_shapes(&s1, &s2));
    mat_dist_struc dist;
    std::memset(&dist, 0, sizeof dist);
    // Both shapes are freed before the status is raised, so a failed measurement leaves nothing
    // allocated; the result is printed only on success.
    const int st = mat__dist_shapes(&s1, &s2, &dist, DIST_MODE_FULL);
    mat__debug_shape_free(&s1);
    mat__debug_shape_free(&s2);
    GEN_RAISE(st);
    GEN_RAISE(mat__debug_print_dist(&dist));
    return E_OK;
}

/* mat__debug_test_int
 *     The intersection points of the first two shapes of the input file, dumped. */
int mat__debug_test_int(void)
{
    mat_shape_struc s1, s2;
    GEN_RAISE(read_two_shapes(&s1, &s2));
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof ip);
    // The set starts with room for 8 points; the intersection runs only if that setup succeeded.
    int st = mat__int_init(&ip, 8);
    if (st == E_OK)
        st = mat__int_shapes(&s1, &s2, &ip, 0);
    mat__debug_shape_free(&s1);
    mat__debug_shape_free(&s2);
    if (st == E_OK)
        st = mat__debug_print_int(&ip);
    // The set is freed whenever its magic holds IP_MAGIC, whatever the status of the earlier
    // steps, and only after it has been printed.
    if (ip.magic == IP_MAGIC)
        mat__int_free(&ip);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__debug_analyze_cont
 *     Logs the contour's records, segments, curves, islands and holes, and
 *     the polygons with the most curves and the most segments. */
int mat__debug_analyze_cont(const mat_cont_struc *cont)
{
    int nrec = 0;
    // mat__cont_nrec supplies the record count that the loop below walks.
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    int segs = 0, curves = 0, islands = 0, holes = 0;
    int p_segs = 0, p_curves = 0;
    int max_c_curves = 0, max_c_segs = 0, max_s_curves = 0, max_s_segs = 0;
    bool max_c_set = false, max_s_set = false;
    // Closes one polygon. Its counts replace the curve maximum only when its curve count is
    // larger, so on a tie the earlier polygon stays; the segment maximum works the same way. The
    // first polygon is always taken, even with zero counts. With 2 segments and 1 curve followed
    // by 0 segments and 3 curves, the curve maximum is the second polygon and the segment maximum
    // the first.
    auto finish = [&]() {
        if (!max_c_set || p_curves > max_c_curves) {
            max_c_curves = p_curves;
            max_c_segs = p_segs;
            max_c_set = true;
        }
        if (!max_s_set || p_segs > max_s_segs) {
            max_s_curves = p_curves;
            max_s_segs = p_segs;
            max_s_set = true;
        }
        p_segs = p_curves = 0;
    };
    bool in_poly = false;
    for (int i = 0; i < nrec; i++) {
        const int type = C_TYPE(&cont[i]);
        // Types above the deleted type are logged and skipped; headers, limits and deleted records
        // simply pass.
        if (type > MAT_CONT_TYPE_DEL) {
            gen__log_print(0, "mat__debug_analyze_cont: Wrong record type at %d\n", i);
            continue;
        }
        // A polygon record closes the previous polygon's counts. Polygons without the island flag
        // are counted as holes.
        if (type == MAT_CONT_TYPE_POLY) {
            if (in_poly)
                finish();
            in_poly = true;
            if (cont[i].e.poly.flags & MAT_POLY_ISLAND)
                islands++;
            else
                holes++;
        } else if (type == MAT_CONT_TYPE_SEG) {
            segs++;
            p_segs++;
        } else if (type == MAT_CONT_TYPE_CURVE) {
            curves++;
            p_curves++;
        }
    }
    // The last polygon is closed after the loop. With no polygon at all, every maximum stays 0.
    if (in_poly)
        finish();
    gen__log_print(0, "Contour has: %d records. %d segments. %d curves.", nrec, segs, curves);
    gen__log_print(0, "\n   %d islands, %d holes.\n", islands, holes);
    gen__log_print(0, "\n polygon with max number of curves has: %d curves. %d seg.\n", max_c_curves, max_c_segs);
    gen__log_print(0, "\n polygon with max number of segments has: %d curves. %d seg.\n", max_s_curves, max_s_segs);
    return E_OK;
}

namespace {

// Both self-tests build curves of this diameter; test points are placed on the circle of half this
// size, radius 5080.
const double SELF_D = 10160.0; /* diameter of the self-test curves */

// Values below 2 give 1, so mat_debug_sweep_step never makes a loop step zero or backwards.
int step_of()
{
    return mat_debug_sweep_step > 1 ? mat_debug_sweep_step : 1;
}

/* Counts a check; logs the progress line every 1,000,000. */
void count_check(long long *checked)
{
    // The total shown in the log line is the size of a full run at step 1: 4 starts × 2000 sweeps
    // × 4000 points = 32,000,000. Larger steps check fewer.
    ++*checked;
    if (*checked % 1000000 == 0)
        gen__log_print(0, "checked: %d combinations, out of: %d", (int)*checked, 32000000);
}

} // namespace

/* mat__debug_test_point_on_curve
 *     Sweeps curves about the origin and points along their circle through the
 *     integer point-on-curve test, logging every disagreement (the first 10
 *     in full) and the totals. */
int mat__debug_test_point_on_curve(void)
{
    const int k = step_of();
    long long checked = 0, wrong = 0;
    long seconds = 0;
    // Each sweep is tried from four start angles a quarter turn apart.
    const double starts[4] = {0, M_PI / 2, M_PI, 3 * M_PI / 2};
    for (double a0 : starts) {
        for (int si = 0; si < 2000; si += k) {
            // si from 0 to 1999 gives sweeps from -2π up to just under 2π in steps of 2π/1000; si
            // 1000 gives sweep 0.
            double sweep = -2 * M_PI + si * (2 * M_PI / 1000);
            mat_curve_struc cv;
            std::memset(&cv, 0, sizeof cv);
            double w = SELF_D, ang = a0, sw = sweep;
            GEN_RAISE(mat__trans_curve_angles(1, &cv, &w, &ang, &sw));
            // A curve whose start and end fall on the same integer point counts as whole, and
            // every test point is expected to lie on it.
            const bool full = PT_EQ_INT(cv.ps, cv.pe);
            const time_t t0 = std::time(NULL);
            for (int ti = 0; ti < 4000; ti += k) {
                // Test angles run the same way as the sweep, in steps of π/2000: from 0 up to just
                // under 2π for a non-negative sweep, and from just above -2π up to 0 for a
                // negative one. With a negative sweep, ti 3999 gives -2π + π/2000 + 3999π/2000 =
                // 0.
                const double ta = sweep >= 0 ? ti * (M_PI / 2000) : -(2 * M_PI - M_PI / 2000) + ti * (M_PI / 2000);
                mat_curve_struc tc;
                std::memset(&tc, 0, sizeof tc);
                double tw = SELF_D, tang = a0, tsw = ta;
                GEN_RAISE(mat__trans_curve_angles(1, &tc, &tw, &tang, &tsw));
                // The test point is the end of a second curve from the same start with the test
                // angle, so it lies on the same circle up to rounding.
                const mat_point_struc pt = tc.pe;
                // A point is expected on the curve when the curve is whole, the point equals an
                // end, or its angle lies within the sweep. With sweep π/2, for example, ta π/4 is
                // on and ta π is off.
                const bool expect = full || PT_EQ_INT(pt, cv.ps) || PT_EQ_INT(pt, cv.pe) ||
                                    (sweep >= 0 ? ta <= sweep : ta >= sweep);
                int on = 0;
                GEN_RAISE(mat__query_point_on_curve(&pt, &cv, &on));
                count_check(&checked);
                if ((on != 0) != expect) {
                    // Only the first 10 disagreements are logged in full, but all of them are
                    // counted.
                    if (wrong < 10) {
                        gen__log_print(0, "\npoint x=%d, y=%d, wrongly reported '%s'\n", pt.x, pt.y, on ? "in" : "out");
                        gen__log_print(0, "curve (%s): xs=%d, ys=%d, xe=%d, ye=%d\n",
                                       MAT_CURVE_IS_CW(cv) ? "CW" : "CCW", cv.ps.x, cv.ps.y, cv.pe.x, cv.pe.y);
                    }
                    wrong++;
                }
            }
            // Time is added per sweep in whole seconds, so a sweep shorter than a second adds 0 or
            // 1.
            seconds += (long)(std::time(NULL) - t0);
        }
    }
    gen__log_print(0, "checked: %d combinations, time: %d sec, wrong cases: %d\n", (int)checked, (int)seconds,
                   (int)wrong);
    return E_OK;
}

namespace {

// Kept for the life of the process; num is reset before each use.
mat_ip_struc self_ip; /* the double self-test's two points, made on its first run */

/* The end of the curve of diameter 11,160 with start a0 and sweep s, projected
 * from the origin onto the circle of radius 5080. */
int projected_end(double a0, double s, mat_dpoint_struc *p)
{
    mat_dcurve_struc big;
    std::memset(&big, 0, sizeof big);
    double w = 11160, ang = a0, sw = s;
    // The end of a larger curve (diameter 11,160) with the same angles is used only for its
    // direction. The segment from the origin to it crosses the SELF_D circle once, which gives a
    // double point on that circle.
    GEN_RAISE(mat__trans_dcurve_angles(1, &big, &w, &ang, &sw));
    const mat_dseg_struc seg = {{0, 0}, big.pe};
    const mat_dcircle_struc circle = {{0, 0}, SELF_D / 2};
    self_ip.num = 0;
    GEN_RAISE(mat__int_dseg_circle(&seg, &circle, &self_ip, 0));
    const int npoints = self_ip.num;
    // Any number of crossings other than one fails the check.
    DBG_ASSERT_MSG(npoints == 1, "npoints == 1");
    *p = self_ip.dpt[0];
    return E_OK;
}

} // namespace

/* mat__debug_test_dpoint_on_dcurve
 *     The same sweep on double curves: mode 0 checks the double point-on-curve
 *     test, mode 1 the ring-tolerant one, any other mode compares the two. */
int mat__debug_test_dpoint_on_dcurve(int mode)
{
    // The shared point set is set up on the first run, recognised by its magic, and kept
    // afterwards.
    if (self_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&self_ip, 2));
    const int k = step_of();
    long long checked = 0, wrong = 0;
    long seconds = 0;
    const double starts[4] = {0, M_PI / 2, M_PI, 3 * M_PI / 2};
    for (double a0 : starts) {
        for (int si = 1; si < 2000; si += k) {
            // si starts at 1, so sweeps run from -2π + 2π/1000 up to 2π - 2π/1000 (si 1999).
            // Exactly ±2π is never tried, but sweep 0 is (si 1000).
            const double sweep = -(2 * M_PI - 2 * M_PI / 1000) + (si - 1) * (2 * M_PI / 1000);
            mat_dcurve_struc dc;
            std::memset(&dc, 0, sizeof dc);
            double w = SELF_D, ang = a0, sw = sweep;
            GEN_RAISE(mat__trans_dcurve_angles(1, &dc, &w, &ang, &sw));
            // The curve's end is replaced by the projected end, so the curve and the test points
            // come from the same construction.
            GEN_RAISE(projected_end(a0, sweep, &dc.pe));
            // A whole curve is decided by exact double equality of start and end.
            const bool full = dc.ps.x == dc.pe.x && dc.ps.y == dc.pe.y;
            const time_t t0 = std::time(NULL);
            for (int ti = 0; ti < 4000; ti += k) {
                const double ta = sweep >= 0 ? ti * (M_PI / 2000) : -(2 * M_PI - M_PI / 2000) + ti * (M_PI / 2000);
                mat_dpoint_struc pt;
                GEN_RAISE(projected_end(a0, ta, &pt));
                // An endpoint match allows up to 2 units of difference in x and in y, because the
                // points come from double arithmetic.
                const auto near = [&](const mat_dpoint_struc &q) {
                    return std::fabs(pt.x - q.x) <= 2 && std::fabs(pt.y - q.y) <= 2;
                };
                const bool expect = full || near(dc.ps) || near(dc.pe) || (sweep >= 0 ? ta <= sweep : ta >= sweep);
                // The first 4 pairs are logged as a sample, whatever the result.
                if (checked < 4) {
                    gen__log_print(0, "checking point x=%f, y=%f, ", pt.x, pt.y);
                    gen__log_print(0, "and curve (%s): xs=%f, ys=%f, xe=%f, ye=%f\n",
                                   (dc.flags & MAT_CURVE_CW) ? "CW" : "CCW", dc.ps.x, dc.ps.y, dc.pe.x, dc.pe.y);
                }
                int c0 = 0, c1 = 0;
                bool bad;
                if (mode == 0) {
                    GEN_RAISE(mat__query_dpoint_on_dcurve(&pt, &dc, &c0));
                    bad = (c0 != 0) != expect;
                } else if (mode == 1) {
                    // The tolerant test is called with 1 as its third argument. Its answer is
                    // copied into c0 so that the log line shows it.
                    GEN_RAISE(mat__query_dpoint_near_dcurve(&pt, &dc, 1, &c1));
                    c0 = c1;
                    bad = (c1 != 0) != expect;
                } else {
                    // In any other mode expect is ignored: a case is bad when the two tests
                    // disagree, and the log line shows the first test's answer.
                    GEN_RAISE(mat__query_dpoint_on_dcurve(&pt, &dc, &c0));
                    GEN_RAISE(mat__query_dpoint_near_dcurve(&pt, &dc, 1, &c1));
                    bad = (c0 != 0) != (c1 != 0);
                }
                count_check(&checked);
                if (bad) {
                    if (wrong < 10) {
                        gen__log_print(0, "\npoint x=%f, y=%f, wrongly reported '%s'\n", pt.x, pt.y, c0 ? "in" : "out");
                        gen__log_print(0, "curve (%s): xs=%f, ys=%f, xe=%f, ye=%f\n",
                                       (dc.flags & MAT_CURVE_CW) ? "CW" : "CCW", dc.ps.x, dc.ps.y, dc.pe.x, dc.pe.y);
                    }
                    wrong++;
                }
            }
            // As in the integer test, time is added per sweep in whole seconds.
            seconds += (long)(std::time(NULL) - t0);
        }
    }
    gen__log_print(0, "checked: %d combinations, time: %d sec, wrong cases: %d\n", (int)checked, (int)seconds,
                   (int)wrong);
    return E_OK;
}
