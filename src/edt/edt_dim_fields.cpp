/* edt_dim_fields.cpp
 *     The Dimensions Popup's fields and the dimension tool's state: the
 *     popup read into the state before an operation, the state written back
 *     (options, element names of a letter and a number, distances in the
 *     editor's units), an existing dimension loaded into the tool, the
 *     offset of the current source and destination measured, and the
 *     references dropped when the work layer changes. */
#include "edt.h"

#include "gui.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Tolerance below which show_dist treats both offsets as zero and sincos treats two points as one.
const double TOL = 1e-6;
// Degrees-to-radians factor (pi / 180). Dividing an atan2 result by it gives degrees.
const double RAD = 0.017453292519943295;

/* The flip of a new pad ("rotate"). */
int dim_flip = 0;

/* The response text of one element, as the page hands it over. */
struct text_resp {
    struct {
        struct {
            // Callers hand the page sizeof - 1 as the limit, so one byte is always left beyond
            // what the page may fill.
            char text[256];
        } textf;
    } r;
};

// Shorthand for the editor record of edt_num. Every public function checks the returned pointer
// with L_PTR before touching g.dim.
edt_struc *rec(int edt_num)
{
    return edt__data_rec(edt_num);
}

/* A text element's text, at most 19 characters (a longer one is reported
 * and cut), blanks at either end removed; out holds 20 bytes. */
int get_text(int pd, const char *name, char *out, size_t size)
{
    // Value-initialised, so the response text starts empty.
    text_resp resp{};
    GEN_RAISE(gui__page_get_text(pd, name, resp.r.textf.text, (int)sizeof(resp.r.textf.text) - 1));
    // txt caps the result at 19 characters plus the terminator. A longer response is reported by
    // GEN_CHECK and cut at that length before the copy.
    char txt[20];
    // clang-format off
    if (!GEN_CHECK(STRLEN(resp.r.textf.text) <= (sizeof(txt)-1)))
        resp.r.textf.text[sizeof(txt) - 1] = '\0';
    // clang-format on
    std::snprintf(txt, sizeof(txt), "%s", resp.r.textf.text);
    // Trimming comes after the cut, so leading blanks count against the 19 characters. For
    // example, "   12.5" keeps its digits, but 17 blanks before "12.5" lose the tail.
    gen__str_trim(txt);
    // Copied again so a caller buffer smaller than 20 bytes still gets a terminated, shortened
    // text.
    std::snprintf(out, size, "%s", txt);
    return E_OK;
}

// The option goes through local v, and *value is written only after the read has passed GEN_RAISE.
int get_opt(int pd, const char *name, int *value)
{
    int v = 0;
    GEN_RAISE(gui__page_get_option(pd, name, &v));
    *value = v;
    return E_OK;
}

// A single option is written as a one-element array whose address is that of the by-value
// parameter.
int set_opt(int pd, const char *name, int value)
{
    GEN_RAISE(gui__page_set_options(pd, name, &value, 1));
    return E_OK;
}

/* A size text in the editor's units; an empty text is 0. */
int get_size(int edt_num, int pd, const char *name, int *value)
{
    char txt[20] = "";
    GEN_RAISE(get_text(pd, name, txt, sizeof(txt)));
    // An empty field means 0 here rather than being handed to the unit parser.
    if (txt[0] == '\0') {
        *value = 0;
        return E_OK;
    }
    // The text is parsed in the editor's inch or mm units, with the same flag 1 that set_size uses
    // for the reverse conversion.
    GEN_RAISE(edt__size_from_s_inchmm(edt_num, txt, 1, value));
    return E_OK;
}

int set_size(int edt_num, int pd, const char *name, int value)
{
    // Sized like the other formatted texts of this file, so the longest size string fits.
    char txt[LEN_PATH + 1] = "";
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, value, 1, txt));
    GEN_RAISE(gui__page_set_text(pd, name, txt));
    return E_OK;
}

/* A decimal number, read without regard to the locale; *ok 0 when the text
 * is not one. */
double number_of(const char *txt, bool *ok)
{
    double v = 0;
    const char *end = txt + std::strlen(txt);
    const char *b = txt;
    // A leading '+' is skipped because std::from_chars does not accept one for floating-point
    // numbers.
    if (*b == '+')
        b++;
    // std::from_chars never consults the locale, so "12.5" reads the same everywhere.
    auto r = std::from_chars(b, end, v);
    *ok = r.ec == std::errc() && r.ptr == end;
    return *ok ? v : 0;
}

/* A point number of the From and To fields: a plain number or P<n>;
 * another letter before a number names nothing (0). */
int point_number(const char *txt)
{
    // An empty From or To field is point 0.
    if (txt[0] == '\0')
        return 0;
    const char *digits = txt;
    // An optional P or p prefix is dropped before the digits are read.
    if (txt[0] == 'P' || txt[0] == 'p')
        digits = txt + 1;
    int v = 0;
    const char *end = txt + std::strlen(txt);
    auto r = std::from_chars(digits, end, v);
    // The digits must reach the end and there must be at least one. "P12" and "12" give 12, while
    // "P", "L3" and "12a" give 0.
    if (r.ec == std::errc() && r.ptr == end && r.ptr != digits)
        return v;
    return 0;
}

/* The direction of one source of a dimension, in degrees: across a line,
 * folded into (-45, 135]; for a single point by the line type. */
double src_direction(int edt_num, const dml_f_struc *f, int mode, bool vertical_zero, bool horizontal_ninety,
                     int linetype, int *status)
{
    int px = 0, py = 0, qx = 0, qy = 0, single = 0;
    *status = edt__dim_ref_point(edt_num, f, mode, &px, &py, &qx, &qy, &single);
    if (*status != E_OK)
        return 0;
    // A point has no direction of its own. With vertical_zero (two sources), a vertical line type
    // gives 0 and anything else gives 90. Otherwise a horizontal line type with horizontal_ninety
    // gives 90, and anything else gives 0.
    if (single) {
        if (vertical_zero)
            return linetype == EDT_DIM_LINE_VERT ? 0 : 90;
        return horizontal_ninety && linetype == EDT_DIM_LINE_HORZ ? 90 : 0;
    }
    // The direction from p to q plus 90 degrees, that is, perpendicular to the line.
    double a = std::atan2((double)qy - py, (double)qx - px) / RAD + 90;
    while (a < 0)
        a += 360;
    while (a >= 360)
        a -= 360;
    // Directions in (135, 315] are turned half around, so both drawing orders of a line agree.
    // (0,0)-(10,0) gives 0 + 90 = 90, and (10,0)-(0,0) gives 180 + 90 = 270, folded to 90.
    if (a > 135 && a <= 315)
        a -= 180;
    return a;
}

/* The text naming a layer feature as an element of a kind: "P%d", "L%d"
 * with its extension number, "F%d" with its index + 1 for a line, circle
 * or pad (and a rectangle when rect is set). */
int elem_text(int lyrid, int kind, int ind, bool rect, char *txt, size_t size)
{
    // Points and extension lines are named by their extension number from dml__rel_f_ext_num, not
    // by their feature index.
    if (kind == EDT_DIM_ELEM_POINT || kind == EDT_DIM_ELEM_EXT_LINE) {
        int num = 0;
        GEN_RAISE(dml__rel_f_ext_num(lyrid, ind, &num));
        std::snprintf(txt, size, kind == EDT_DIM_ELEM_POINT ? "P%d" : "L%d", num);
        return E_OK;
    }
    if (kind == EDT_DIM_ELEM_LINE || kind == EDT_DIM_ELEM_CIRCLE || kind == EDT_DIM_ELEM_PAD ||
        (rect && kind == EDT_DIM_ELEM_RECT)) {
        // F numbers are one-based: index 0 is shown as "F1", which parse_elem maps back with n -
        // 1.
        std::snprintf(txt, size, "F%d", ind + 1);
        return E_OK;
    }
    // Any other kind, or a rectangle without rect, is a failed precondition.
    GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
}

int lyr_of(int relid, int *lyrid)
{
    // The layer is the relation set's "parent" data item.
    dml_data_arg arg = DML_ARG("parent", lyrid);
    GEN_RAISE(dml__data_get(relid, &arg, 1));
    return E_OK;
}

int read_elem(int pd, const char *name, int lyrid, int *kind, int *ind)
{
    char txt[20] = "";
    GEN_RAISE(get_text(pd, name, txt, sizeof(txt)));
    // A text that names nothing leaves *kind as passed in and sets *ind to -1.
    GEN_RAISE(edt__dim_parse_elem(lyrid, txt, kind, ind));
    return E_OK;
}

/* The popup into the state after the operation and the work layer. */
int read_rest(int edt_num, edt_struc *edt, int lyrid, int relid)
{
    // A reference, so every read lands directly in the editor's tool state.
    edt_dim_struc &d = edt->g.dim;
    const int pd = d.page_num;
    int opt = 0;
    GEN_RAISE(get_opt(pd, "creat", &opt));
    // Option creat 0 means a new destination is created. popup_set writes the inverse mapping.
    d.create_new = opt == 0 ? 1 : 0;
    GEN_RAISE(get_opt(pd, "src_num", &opt));
    // Option src_num 1 selects the two-source form. Any other value means one source.
    d.srcs = opt == 1 ? 1 : 0;

    char txt[20] = "";
    GEN_RAISE(get_text(pd, "p2p_from_text", txt, sizeof(txt)));
    d.p2p_from = point_number(txt);
    GEN_RAISE(get_text(pd, "p2p_to_text", txt, sizeof(txt)));
    d.p2p_to = point_number(txt);

    // The index is cleared first. If the text names nothing (or the operation is CREPNT, which has
    // no sources), no source remains, while src_type keeps its previous kind.
    d.src_ind = -1;
    if (d.oper != EDT_DIM_OPER_CREPNT) {
        int kind = d.src_type, ind = -1;
        GEN_RAISE(read_elem(pd, "src_text", lyrid, &kind, &ind));
        // Only a resolved element replaces both the kind and the index.
        if (ind >= 0)
            d.src_type = kind, d.src_ind = ind;
    }
    // The mode is read in every operation, even when no source was named.
    GEN_RAISE(get_opt(pd, "src_mode", &d.src_mode));
    d.src2_ind = -1;
    if (d.oper != EDT_DIM_OPER_CREPNT) {
        int kind = d.src2_type, ind = -1;
        GEN_RAISE(read_elem(pd, "src2_text", lyrid, &kind, &ind));
        if (ind >= 0)
            d.src2_type = kind, d.src2_ind = ind;
    }
    GEN_RAISE(get_opt(pd, "src2_mode", &d.src2_mode));

    d.dst_ind = -1;
    // Only adding a newly created element reads the creation fields. In every other case the
    // destination is an existing element named in dst_text.
    if (d.create_new == 1 && d.oper == EDT_DIM_OPER_ADD) {
        // dst_opmode selects the new element's kind, and that kind decides which subtype option is
        // read next.
        GEN_RAISE(get_opt(pd, "dst_opmode", &d.dst_type));
        if (d.dst_type == EDT_DIM_ELEM_EXT_LINE || d.dst_type == EDT_DIM_ELEM_LINE)
            GEN_RAISE(get_opt(pd, "dst_linetype", &d.linetype));
        else if (d.dst_type == EDT_DIM_ELEM_RECT)
            GEN_RAISE(get_opt(pd, "dst_recttype", &d.recttype));
        else if (d.dst_type == EDT_DIM_ELEM_SLOT)
            GEN_RAISE(get_opt(pd, "dst_slottype", &d.slottype));
        // Rectangles and slots take the four sizes a to d. The two-source block below may
        // overwrite a and b.
        if (d.dst_type == EDT_DIM_ELEM_RECT || d.dst_type == EDT_DIM_ELEM_SLOT) {
            GEN_RAISE(get_size(edt_num, pd, "a_text", &d.a));
            GEN_RAISE(get_size(edt_num, pd, "b_text", &d.b));
            GEN_RAISE(get_size(edt_num, pd, "c_text", &d.c));
            GEN_RAISE(get_size(edt_num, pd, "d_text", &d.d));
        }
        // The symbol name may be up to 199 characters and is cut with a report, the same way
        // get_text cuts.
        char sym_name[200] = "";
        text_resp resp{};
        GEN_RAISE(gui__page_get_text(pd, "sym_name", resp.r.textf.text, (int)sizeof(resp.r.textf.text) - 1));
        // clang-format off
        if (!GEN_CHECK(STRLEN(resp.r.textf.text) <= (sizeof(sym_name)-1)))
            resp.r.textf.text[sizeof(sym_name) - 1] = '\0';
        // clang-format on
        std::snprintf(sym_name, sizeof(sym_name), "%s", resp.r.textf.text);
        gen__str_trim(sym_name);
        // An empty name clears the symbol to -1/-1. A name that edt__data_sym_find cannot resolve
        // keeps the previous symbol, and that failure is not raised.
        if (sym_name[0] == '\0') {
            d.sym_type = d.sym = -1;
        } else {
            int st = -1, sy = -1;
            if (edt__data_sym_find(edt_num, sym_name, &st, &sy) == E_OK)
                d.sym_type = st, d.sym = sy;
        }
        GEN_RAISE(get_size(edt_num, pd, "radius_text", &d.radius));
        GEN_RAISE(get_opt(pd, "clockwise", &d.clockwise));
        GEN_RAISE(get_opt(pd, "rotate", &opt));
        // rotate 0 means flip. popup_set writes dim_flip ? 0 : 1 back.
        dim_flip = opt == 0 ? 1 : 0;
        // New and existing destinations keep their modes in separate options (dst_mode_new and
        // dst_mode_old), but both feed the single d.dst_mode.
        GEN_RAISE(get_opt(pd, "dst_mode_new", &d.dst_mode));
    } else {
        int kind = d.dst_type, ind = -1;
        GEN_RAISE(read_elem(pd, "dst_text", lyrid, &kind, &ind));
        if (ind >= 0)
            d.dst_type = kind, d.dst_ind = ind;
        GEN_RAISE(get_opt(pd, "inner_arc", &d.inner_arc));
        GEN_RAISE(get_opt(pd, "dst_mode_old", &d.dst_mode));
    }

    // With two sources, each length is laid along its own source line's direction: the first into
    // dx, dy and the second into a, b. For example, ga 1000 at 90 degrees gives dx (int)(1000 *
    // 6e-17) = 0 and dy 1000.
    if (d.srcs == 1) {
        int ga = 0, gb = 0;
        GEN_RAISE(get_size(edt_num, pd, "srcs_a_text", &ga));
        GEN_RAISE(get_size(edt_num, pd, "srcs_b_text", &gb));
        dml_f_struc l1{}, l2{};
        const int st = edt__dim_get_src_lines(edt_num, relid, &l1, &l2);
        if (st == E_OK) {
            int s1 = E_OK, s2 = E_OK;
            // vertical_zero is set here, so a point source takes 0 for a vertical line type and 90
            // otherwise.
            const double a1 = src_direction(edt_num, &l1, d.src_mode, true, false, d.linetype, &s1) * RAD;
            const double a2 = src_direction(edt_num, &l2, d.src2_mode, true, false, d.linetype, &s2) * RAD;
            // Both records are freed before either direction status is raised, so every path frees
            // them.
            dml__f_arr_free(&l1, 1);
            dml__f_arr_free(&l2, 1);
            GEN_RAISE(s1);
            GEN_RAISE(s2);
            // The int casts truncate toward zero, so small cosine residues vanish and 999.9
            // becomes 999.
            d.dx = (int)(ga * std::cos(a1));
            d.dy = (int)(ga * std::sin(a1));
            d.a = (int)(gb * std::cos(a2));
            d.b = (int)(gb * std::sin(a2));
        } else {
            dml__f_arr_free(&l1, 1);
            dml__f_arr_free(&l2, 1);
            // 148006 means the sources are not two lines. Reading stops with success, and the
            // line-type zeroing and angle below are not applied.
            if (st == EDT_DIM_STATUS_NOT_LINE)
                return E_OK; /* not two lines: the rest is not read */
            GEN_RAISE(st);
        }
    } else {
        // With one source, dx and dy come from whichever distance form dist_type selects.
        GEN_RAISE(edt__dim_read_dist(edt_num, relid));
    }

    // A new horizontal line is offset only in y and a vertical one only in x. For example, dx 300,
    // dy 500 on a horizontal line becomes (0, 500).
    if (d.create_new == 1 && d.oper == EDT_DIM_OPER_ADD &&
        (d.dst_type == EDT_DIM_ELEM_EXT_LINE || d.dst_type == EDT_DIM_ELEM_LINE)) {
        if (d.linetype == EDT_DIM_LINE_HORZ)
            d.dx = 0;
        else if (d.linetype == EDT_DIM_LINE_VERT)
            d.dy = 0;
    }

    GEN_RAISE(get_text(pd, "angle", txt, sizeof(txt)));
    bool ok = false;
    const double ang = number_of(txt, &ok);
    // The angle counts only for a change, or for adding a diagonal line, with a non-empty field.
    // An unparsable text gives 0 through number_of, and every other case gives 0.
    d.angle = txt[0] != '\0' &&
                      (d.oper == EDT_DIM_OPER_CHANGE ||
                       (d.oper == EDT_DIM_OPER_ADD && d.linetype == EDT_DIM_LINE_DIAG))
                  ? ang
                  : 0;
    return E_OK;
}

/* The font choices of a parameters form from a font text. */
void font_choices(const char *font_spec, int choice[4])
{
    // Every choice starts at -1, so a short or unknown text leaves the form's current selections
    // alone; grp_form_set skips -1.
    choice[0] = choice[1] = choice[2] = choice[3] = -1;
    const char *s = font_spec;
    // A leading dot is optional: ".tmr10" and "tmr10" read the same.
    if (*s == '.')
        s++;
    // Type, style and mode need one letter each before the size.
    if (std::strlen(s) < 3)
        return;
    choice[0] = s[0] == 'c' ? 2 : s[0] == 'h' ? 1 : s[0] == 't' ? 0 : -1;
    choice[1] = s[1] == 'b' ? 1 : s[1] == 'm' ? 0 : -1;
    choice[2] = s[2] == 'i' ? 1 : s[2] == 'r' ? 0 : -1;
    // The size is whatever atoi reads after the three letters. ".tmr10" gives 0, 0, 0, 0 and
    // "cbr12" gives 2, 1, 0, 1. A size of 16 matches no choice and gives -1.
    const int size = std::atoi(s + 3);
    choice[3] = size == 10 ? 0 : size == 12 ? 1 : size == 14 ? 2 : size == 18 ? 3 : size == 24 ? 4 : -1;
}

} // namespace

/* ---- kinds and names of elements ---- */

int edt__dim_feat_kind(const dml_f_struc *f, int *kind)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(kind), EDT_DIM_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        *kind = EDT_DIM_ELEM_LINE;
        return E_OK;
    case DML_F_TYPE_PAD:
        *kind = EDT_DIM_ELEM_PAD;
        return E_OK;
    // Arcs are reported as the circle kind.
    case DML_F_TYPE_ARC:
        *kind = EDT_DIM_ELEM_CIRCLE;
        return E_OK;
    default:
        // Surfaces, texts and any other type are failed preconditions.
        GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
    }
}

int edt__dim_ext_kind(const dml_f_struc *f, int *kind)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(kind), EDT_DIM_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_PAD:
        *kind = EDT_DIM_ELEM_POINT;
        return E_OK;
    // In extension terms a line is the extension-line kind, while a pad is a point.
    case DML_F_TYPE_LINE:
        *kind = EDT_DIM_ELEM_EXT_LINE;
        return E_OK;
    default:
        GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
    }
}

/* edt__dim_parse_elem
 *     "F<n>" feature n - 1 (a line, pad or arc), "L<n>" the extension line
 *     and "P<n>" the extension point numbered n; either case. A text naming
 *     nothing usable leaves *ind -1 and *kind as it was. */
int edt__dim_parse_elem(int lyrid, const char *text, int *kind, int *ind)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(kind) && L_PTR(ind), EDT_DIM_STATUS_ARG);
    *ind = -1;
    char letter = 0;
    int n = 0;
    // One character, then an integer that may follow blanks, since %d skips them. "F 3" parses,
    // while "F" and "12" give no usable letter.
    if (std::sscanf(text, "%c%d", &letter, &n) != 2)
        return E_OK;
    if (letter == 'F' || letter == 'f') {
        int exists = 0;
        // F numbers are one-based, so feature n - 1 is checked for existence before its type is
        // asked.
        GEN_RAISE(dml__f_exists(lyrid, n - 1, &exists));
        if (!exists)
            return E_OK;
        int type = -1;
        GEN_RAISE(dml__f_get_type(lyrid, n - 1, &type, nullptr, nullptr));
        if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD && type != DML_F_TYPE_ARC)
            return E_OK; /* a surface or text is no element */
        *kind = type == DML_F_TYPE_LINE ? EDT_DIM_ELEM_LINE
                : type == DML_F_TYPE_PAD ? EDT_DIM_ELEM_PAD
                                         : EDT_DIM_ELEM_CIRCLE;
        *ind = n - 1;
        return E_OK;
    }
    const bool line = letter == 'L' || letter == 'l', point = letter == 'P' || letter == 'p';
    if (!line && !point)
        return E_OK;
    int found = 0, f_ind = 0;
    // L and P look up extension number n rather than a feature index.
    GEN_RAISE(dml__rel_lyr_find_ext(lyrid, n, &f_ind, &found));
    if (!found)
        return E_OK;
    int type = -1;
    GEN_RAISE(dml__f_get_type(lyrid, f_ind, &type, nullptr, nullptr));
    // The found feature must match the letter. An L naming a pad, or a P naming a line, names
    // nothing.
    if ((line && type == DML_F_TYPE_LINE) || (point && type == DML_F_TYPE_PAD)) {
        *kind = line ? EDT_DIM_ELEM_EXT_LINE : EDT_DIM_ELEM_POINT;
        *ind = f_ind;
    }
    return E_OK;
}

int edt__dim_flip_get(void)
{
    return dim_flip;
}

void edt__dim_flip_set(int flip)
{
    // Any non-zero flag is stored as 1.
    dim_flip = flip ? 1 : 0;
}

/* ---- popup to state ---- */

int edt__dim_read_popup(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    edt_dim_struc &d = edt->g.dim;
    // A closed popup (page_num < 0) leaves the state untouched.
    if (d.page_num < 0)
        return E_OK;
    // The operation is read before the work-layer check, so it is kept even when the rest is
    // skipped.
    GEN_RAISE(get_opt(d.page_num, "oper", &d.oper));
    int lyrid = NULL_DID, relid = NULL_DID;
    // Without a work layer nothing else can be resolved, and the call still succeeds.
    if (edt__dim_work_rel(edt_num, &lyrid, &relid) != E_OK)
        return E_OK;
    GEN_RAISE(read_rest(edt_num, edt, lyrid, relid));
    return E_OK;
}

/* edt__dim_read_dist
 *     dx and dy from the distance fields of the entry form dist_type: dx, dy;
 *     a length across the source; a length and an angle. */
int edt__dim_read_dist(int edt_num, int relid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    edt_dim_struc &d = edt->g.dim;
    const int pd = d.page_num;
    if (pd < 0)
        return E_OK;
    switch (d.dist_type) {
    case 0:
        // Form 0 takes the offsets as typed.
        GEN_RAISE(get_size(edt_num, pd, "dx_text", &d.dx));
        GEN_RAISE(get_size(edt_num, pd, "dy_text", &d.dy));
        break;
    case 1: {
        int len = 0;
        // Form 1 lays the length across the source. For a line (0,0)-(10,0), the direction is 90,
        // so len 500 gives dx 0 and dy 500.
        GEN_RAISE(get_size(edt_num, pd, "len_text", &len));
        dml_f_struc s{};
        int st = edt__dim_get_src(edt_num, relid, &s);
        double a = 0;
        if (st == E_OK)
            a = src_direction(edt_num, &s, d.src_mode, false, true, d.linetype, &st) * RAD;
        // Freed whether the source was found or not, before its status is raised.
        dml__f_arr_free(&s, 1);
        GEN_RAISE(st);
        d.dx = (int)(len * std::cos(a));
        d.dy = (int)(len * std::sin(a));
        break;
    }
    case 2: {
        int len = 0;
        GEN_RAISE(get_size(edt_num, pd, "pol_len", &len));
        char txt[20] = "";
        GEN_RAISE(get_text(pd, "pol_ang", txt, sizeof(txt)));
        bool ok = false;
        // Form 2 is polar. An unparsable angle counts as 0 degrees.
        const double a = number_of(txt, &ok) * RAD;
        d.dx = (int)(len * std::cos(a));
        d.dy = (int)(len * std::sin(a));
        break;
    }
    default:
        // An unknown form changes nothing and re-shows nothing.
        return E_OK;
    }
    // Echoes the computed offsets into every distance field, but only while the source and
    // destination still exist.
    GEN_RAISE(edt__dim_show_dist(edt_num, relid, 0, 1));
    return E_OK;
}

/* ---- state to popup ---- */

int edt__dim_popup_set(int edt_num, int with_texts)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    edt_dim_struc &d = edt->g.dim;
    const int pd = d.page_num;
    if (pd < 0)
        return E_OK;
    // The options are written whenever the popup is open, even when the texts are not.
    GEN_RAISE(set_opt(pd, "oper", d.oper));
    GEN_RAISE(set_opt(pd, "creat", d.create_new == 1 ? 0 : 1));
    GEN_RAISE(set_opt(pd, "src_num", d.srcs == 1 ? 1 : 0));
    GEN_RAISE(set_opt(pd, "dimdisp_mode", d.dimdisp_mode));
    GEN_RAISE(set_opt(pd, "symbol_filter", d.symbol_filter));
    GEN_RAISE(set_opt(pd, "overlap_filter", d.overlap_filter));
    GEN_RAISE(set_opt(pd, "precision", d.precision));
    if (!with_texts)
        return E_OK;
    int lyrid = NULL_DID, relid = NULL_DID;
    // Without a work layer only the options are shown, because element names need the layer.
    if (edt__dim_work_rel(edt_num, &lyrid, &relid) != E_OK)
        return E_OK;

    char txt[LEN_PATH + 1] = "";
    // An unset source leaves the field empty.
    if (d.src_ind >= 0)
        GEN_RAISE(elem_text(lyrid, d.src_type, d.src_ind, false, txt, sizeof(txt)));
    GEN_RAISE(gui__page_set_text(pd, "src_text", txt));
    GEN_RAISE(set_opt(pd, "src_mode", d.src_mode));
    // The buffer is cleared between fields so one element's name never leaks into the next.
    txt[0] = '\0';
    if (d.src2_ind >= 0)
        GEN_RAISE(elem_text(lyrid, d.src2_type, d.src2_ind, true, txt, sizeof(txt)));
    GEN_RAISE(gui__page_set_text(pd, "src2_text", txt));
    GEN_RAISE(set_opt(pd, "src2_mode", d.src2_mode));

    GEN_RAISE(set_opt(pd, "dst_opmode", d.dst_type));
    txt[0] = '\0';
    // Without a destination, the creation fields (symbol, radius, direction) are shown and
    // dst_text is cleared.
    if (d.dst_ind < 0) {
        char sym_name[LEN_PATH + 1] = "";
        GEN_RAISE(edt__dim_sym_name(edt_num, sym_name));
        GEN_RAISE(gui__page_set_text(pd, "sym_name", sym_name));
        GEN_RAISE(set_size(edt_num, pd, "radius_text", d.radius));
        GEN_RAISE(set_opt(pd, "clockwise", d.clockwise));
    } else {
        if (d.dst_type == EDT_DIM_ELEM_CIRCLE)
            GEN_RAISE(set_opt(pd, "inner_arc", d.inner_arc));
        // Kinds beyond the slot are failed preconditions.
        if (d.dst_type > EDT_DIM_ELEM_SLOT)
            GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
        if (d.dst_type == EDT_DIM_ELEM_POINT || d.dst_type == EDT_DIM_ELEM_EXT_LINE)
            GEN_RAISE(elem_text(lyrid, d.dst_type, d.dst_ind, false, txt, sizeof(txt)));
        else
            std::snprintf(txt, sizeof(txt), "F%d", d.dst_ind + 1);
    }
    GEN_RAISE(gui__page_set_text(pd, "dst_text", txt));
    // Both mode options get the same d.dst_mode, mirroring read_rest, which reads whichever one
    // fits the operation.
    GEN_RAISE(set_opt(pd, "dst_mode_old", d.dst_mode));
    GEN_RAISE(set_opt(pd, "dst_mode_new", d.dst_mode));
    GEN_RAISE(set_opt(pd, "rotate", dim_flip ? 0 : 1));
    // Shown with the angle, and only when the references are valid.
    GEN_RAISE(edt__dim_show_dist(edt_num, relid, 1, 1));
    gui__x_process_events();
    return E_OK;
}

/* edt__dim_show_dist
 *     The distance texts from dx, dy: both offsets, the length L, the
 *     distance D across the source (two lines) or L, and the direction;
 *     with_angle also the angle. */
int edt__dim_show_dist(int edt_num, int relid, int with_angle, int only_when_valid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    // When asked, nothing is shown unless both the source and the destination features still
    // exist.
    if (only_when_valid) {
        int valid = 0;
        GEN_RAISE(edt__dim_refs_exist(relid, edt_num, &valid));
        if (!valid)
            return E_OK;
    }
    edt_dim_struc &d = edt->g.dim;
    const int pd = d.page_num;
    if (pd < 0)
        return E_OK;
    GEN_RAISE(set_size(edt_num, pd, "dx_text", d.dx));
    GEN_RAISE(set_size(edt_num, pd, "dy_text", d.dy));
    // L is the straight length of the offset, truncated.
    int len = (int)std::hypot((double)d.dx, (double)d.dy);

    dml_f_struc s{}, t{};
    int st = edt__dim_get_src(edt_num, relid, &s);
    if (st == E_OK)
        st = edt__dim_get_dst(edt_num, relid, &t);
    // D falls back to L unless both ends are lines.
    int dist = len;
    if (st == E_OK) {
        int spx = 0, spy = 0, sqx = 0, sqy = 0, ssingle = 0, tpx = 0, tpy = 0, tqx = 0, tqy = 0, tsingle = 0;
        st = edt__dim_ref_point(edt_num, &s, d.src_mode, &spx, &spy, &sqx, &sqy, &ssingle);
        if (st == E_OK)
            st = edt__dim_ref_point(edt_num, &t, d.dst_mode, &tpx, &tpy, &tqx, &tqy, &tsingle);
        // For two lines, D is the distance from the source reference point to its perpendicular
        // foot on the destination line.
        if (st == E_OK && !ssingle && !tsingle) {
            int fx = 0, fy = 0;
            st = edt__dim_perp_foot(spx, spy, tpx, tpy, tqx, tqy, &fx, &fy);
            dist = (int)std::hypot((double)fx - spx, (double)fy - spy);
        }
    }
    dml__f_arr_free(&s, 1);
    dml__f_arr_free(&t, 1);
    // Any failure while finding the ends or the foot leaves the offsets shown but the other texts
    // as they were, and still succeeds.
    if (st != E_OK)
        return E_OK; /* no source or destination to measure against */

    double a = 0;
    // A zero offset has no direction and keeps angle 0.
    if (!(std::fabs((double)d.dx) <= TOL && std::fabs((double)d.dy) <= TOL)) {
        a = std::atan2((double)d.dy, (double)d.dx) / RAD;
        if (a < 0)
            a += 360;
        // The same half-turn fold as src_direction, with both lengths negated to carry it. dx
        // -100, dy 0 gives 180, shown as 0 degrees with L -100.
        if (a > 135 && a <= 315) {
            a -= 180;
            len = -len;
            dist = -dist;
        }
    }
    // len_text receives D and pol_len receives L.
    GEN_RAISE(set_size(edt_num, pd, "len_text", dist));
    GEN_RAISE(set_size(edt_num, pd, "pol_len", len));
    char txt[64];
    // The direction is shown with six decimals, and the angle below in the shortest %g form.
    std::snprintf(txt, sizeof(txt), "%f", a);
    GEN_RAISE(gui__page_set_text(pd, "pol_ang", txt));
    if (with_angle) {
        std::snprintf(txt, sizeof(txt), "%g", d.angle);
        GEN_RAISE(gui__page_set_text(pd, "angle", txt));
    }
    return E_OK;
}

/* ---- the parameters form ---- */

int edt__dim_grp_form_set(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    const edt_dim_struc &d = edt->g.dim;
    // Nothing to fill while the parameters form has no screen (-1).
    if (d.grp_screen == -1)
        return E_OK;
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(d.grp_screen, &pd));
    const grp_prm &p = d.grp_prm;
    GEN_RAISE(set_opt(pd, "dim_arrmode", p.dim_arrmode));
    GEN_RAISE(set_opt(pd, "dim_boxmode", p.dim_boxmode));
    GEN_RAISE(set_opt(pd, "ang_arrmode", p.ang_arrmode));
    GEN_RAISE(set_opt(pd, "ang_boxmode", p.ang_boxmode));
    GEN_RAISE(set_opt(pd, "inline_mode", p.inline_mode));
    GEN_RAISE(set_opt(pd, "outline_mode", p.outline_mode));
    int choice[4];
    edt__dim_font_choices(p.font_spec, choice);
    const char *names[4] = {"font_type", "font_style", "font_mode", "font_size"};
    // Choices of -1 are skipped, so the font parts that the text does not name keep the form's
    // selection.
    for (int i = 0; i < 4; i++)
        if (choice[i] >= 0)
            GEN_RAISE(set_opt(pd, names[i], choice[i]));
    GEN_RAISE(gui__page_set_text(pd, "text_suffix", p.text_sufx));
    return E_OK;
}

void edt__dim_font_choices(const char *font_spec, int choice[4])
{
    // A null font text counts as empty and gives four -1 choices.
    font_choices(L_PTR(font_spec) ? font_spec : "", choice);
}

int edt__dim_set_grp_prm(int edt_num, int dim_arrmode, int dim_boxmode, int ang_arrmode, int ang_boxmode,
                         int inline_mode, int outline_mode, const char *font_spec, const char *text_suffix)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    grp_prm &p = edt->g.dim.grp_prm;
    p.dim_arrmode = dim_arrmode;
    p.dim_boxmode = dim_boxmode;
    p.ang_arrmode = ang_arrmode;
    p.ang_boxmode = ang_boxmode;
    p.inline_mode = inline_mode;
    p.outline_mode = outline_mode;
    // Null texts count as empty. Each copy is cut to its field's size.
    const char *fs = L_PTR(font_spec) ? font_spec : "";
    const char *ts = L_PTR(text_suffix) ? text_suffix : "";
    // clang-format off
    GEN_CHECK(STRLEN(font_spec) <= (sizeof(edt->g.dim.grp_prm.font_spec)-1));
    // clang-format on
    std::snprintf(p.font_spec, sizeof(p.font_spec), "%s", fs);
    // clang-format off
    GEN_CHECK(STRLEN(text_suffix) <= (sizeof(edt->g.dim.grp_prm.text_sufx)-1));
    // clang-format on
    std::snprintf(p.text_sufx, sizeof(p.text_sufx), "%s", ts);
    // The preview is redrawn so the new parameters show at once.
    GEN_RAISE(edt__dim_preview(edt_num, 0, 0));
    return E_OK;
}

/* ---- picking, loading and measuring a dimension ---- */

int edt__dim_pick_box(int edt_num, int x, int y)
{
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int ind = -1, dist = 0;
    // The nearest dimension of the relation set. ind stays negative when there is none, and the
    // distance is not used.
    GEN_RAISE(dml__rel_nearest_dim(relid, 0, x, y, &ind, &dist));
    if (ind < 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__dim_load(edt_num, lyrid, relid, ind));
    return E_OK;
}

/* edt__dim_load
 *     Dimension index of the layer's relations into the tool: its ends
 *     with their kinds and modes, its values and box positions; then the
 *     popup and the parameters form. A dimension whose feature is gone rings
 *     the bell and loads nothing. */
int edt__dim_load(int edt_num, int, int relid, int index)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    rel_elem dimp{};
    GEN_RAISE(dml__rel_get_elem(relid, index, &dimp));
    // The element must be a dimension relation.
    GEN_ASSERT(R_TYPE(&dimp) == DML_REL_TYPE_DIM, EDT_DIM_STATUS_ARG);
    int valid = 0;
    GEN_RAISE(edt__dim_valid(relid, &dimp, &valid));
    // A dimension whose features are gone is not loaded, and only the bell sounds.
    if (!valid) {
        edt__gdi_beep(50);
        return E_OK;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(lyr_of(relid, &lyrid));
    // One record per end, source first, in the same order as refs.
    struct end_info {
        dml_f_struc f{};
        int mode = 0, ext = 0, kind = 0;
    } ends[2];
    const rel_f_ref *refs[2] = {&dimp.dim.src, &dimp.dim.dst};
    int status = E_OK;
    // The loop stops at the first failure. The status is raised only after both records are freed.
    for (int k = 0; k < 2 && status == E_OK; k++) {
        status = edt__dim_ref_feat(relid, refs[k], &ends[k].f, &ends[k].mode);
        if (status == E_OK)
            status = dml__fatr_get_extended(lyrid, refs[k]->index, &ends[k].ext);
        if (status != E_OK)
            break;
        // The extended attribute picks the kind: a plain feature by its type, an extension by its
        // pad or line. A hidden one is reported as internal and fails.
        if (ends[k].ext == DML_ATR_EXTENDED_NONE)
            status = edt__dim_feat_kind(&ends[k].f, &ends[k].kind);
        else if (ends[k].ext == DML_ATR_EXTENDED_HIDE) {
            gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            status = EDT_DIM_STATUS_ARG;
        } else
            status = edt__dim_ext_kind(&ends[k].f, &ends[k].kind);
    }
    // The destination's symbol is taken before its record is freed.
    const int dst_sym_type = F_SYM_TYPE(&ends[1].f), dst_sym = ends[1].f.sym;
    dml__f_arr_free(&ends[0].f, 1);
    dml__f_arr_free(&ends[1].f, 1);
    GEN_RAISE(status);

    edt_dim_struc &d = edt->g.dim;
    d.src_type = ends[0].kind;
    d.src_ind = dimp.dim.src.index;
    d.src_mode = ends[0].mode;
    d.dst_type = ends[1].kind;
    d.dst_ind = dimp.dim.dst.index;
    d.dst_mode = ends[1].mode;
    // Only a plain destination has a symbol. Extensions clear it to -1/-1.
    if (ends[1].ext == DML_ATR_EXTENDED_NONE)
        d.sym_type = dst_sym_type, d.sym = dst_sym;
    else
        d.sym_type = d.sym = -1;
    d.dx = dimp.dim.dx;
    d.dy = dimp.dim.dy;
    d.angle = dimp.dim.angle;
    d.linetype = dimp.dim.linetype;
    // The previous box positions start equal to the loaded ones.
    d.dim_x = d.prev_dim_x = dimp.grp.dim_x;
    d.dim_y = d.prev_dim_y = dimp.grp.dim_y;
    d.ang_x = d.prev_ang_x = dimp.grp.ang_x;
    d.ang_y = d.prev_ang_y = dimp.grp.ang_y;
    // Fields used only for creating elements are reset to their defaults.
    d.src_x = d.src_y = 0;
    d.radius = 0;
    d.clockwise = 1;
    d.inner_arc = 1;
    // Remembers which dimension of the relation set is loaded.
    d.dim_index = index;
    d.grp_prm = dimp.grp.prm;
    // The popup is refreshed before the parameters form is filled from the loaded parameters.
    GEN_RAISE(edt__dim_popup_refresh(edt_num, 1));
    GEN_RAISE(edt__dim_grp_form_set(edt_num));
    return E_OK;
}

int edt__dim_measure(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    edt_dim_struc &d = edt->g.dim;
    // Measuring applies only to adding with an existing destination. Otherwise it is success
    // without change.
    if (d.oper != EDT_DIM_OPER_ADD || d.dst_ind < 0)
        return E_OK;
    GEN_ASSERT(edt->g.dim.dst_ind >= 0 && edt->g.dim.src_ind >= 0, EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    dml_f_struc s{}, t{};
    // Both ends are read as layer elements by kind and index.
    int st = edt__dim_lyr_relf(edt_num, relid, d.src_type, d.src_ind, &s);
    if (st == E_OK)
        st = edt__dim_lyr_relf(edt_num, relid, d.dst_type, d.dst_ind, &t);
    if (st == E_OK)
        st = dml__rel_dim_measure(relid, &s, d.src_mode, &t, d.dst_mode, d.linetype, &d.dx, &d.dy, &d.angle);
    dml__f_arr_free(&s, 1);
    dml__f_arr_free(&t, 1);
    GEN_RAISE(st);
    GEN_RAISE(edt__dim_show_dist(edt_num, relid, 1, 1));
    GEN_RAISE(edt__dim_preview(edt_num, 0, 0));
    return E_OK;
}

int edt__dim_measure_point(int edt_num, int x, int y, int *dx, int *dy)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(dx) && L_PTR(dy), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    const edt_dim_struc &d = edt->g.dim;
    dml_f_struc s{}, p{};
    // The source comes from the tool state. With a negative index it is the bare point (src_x,
    // src_y).
    int st = edt__dim_get_relf(edt_num, relid, d.src_x, d.src_y, d.src_type, d.src_ind, &s);
    if (st == E_OK)
        st = edt__dim_point_relf(edt_num, relid, x, y, &p);
    double angle = 0;
    if (st == E_OK)
        st = dml__rel_dim_measure(relid, &s, d.src_mode, &p, DML_REL_MODE_ALL, 0, dx, dy, &angle);
    dml__f_arr_free(&s, 1);
    GEN_RAISE(st);
    return E_OK;
}

int edt__dim_refs_exist(int relid, int edt_num, int *valid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(valid), EDT_DIM_STATUS_ARG);
    *valid = 1;
    const edt_dim_struc &d = edt->g.dim;
    if (d.src_type > EDT_DIM_ELEM_SLOT || d.dst_type > EDT_DIM_ELEM_SLOT)
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(lyr_of(relid, &lyrid));
    int exists = 0;
    // The destination is checked only when the source exists. The result is 1 only when both do.
    GEN_RAISE(dml__f_exists(lyrid, d.src_ind, &exists));
    if (exists)
        GEN_RAISE(dml__f_exists(lyrid, d.dst_ind, &exists));
    *valid = exists;
    return E_OK;
}

int edt__dim_reset_refs(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    edt_dim_struc &d = edt->g.dim;
    // Only with the popup open are the references dropped and the precision set to 4. The popup is
    // refreshed in both cases, and popup_set itself does nothing when the popup is closed.
    if (d.page_num >= 0) {
        d.dst_ind = d.src_ind = d.src2_ind = d.dim_index = -1;
        d.precision = 4;
    }
    GEN_RAISE(edt__dim_popup_set(edt_num, 1));
    return E_OK;
}

int edt__dim_set_elem_colour(int page, const char *elem, int on, int colour)
{
    // Marking uses the fixed colour, and unmarking restores the given colour.
    if (on)
        GEN_RAISE(gui__page_set_bg_color(page, elem, EDT_DIM_ELEM_COLOUR_ON));
    else
        GEN_RAISE(gui__page_reset_bg_color(page, elem, colour));
    return E_OK;
}

/* ---- geometry helpers of the arc fit ---- */

int edt__dim_sincos(double *sina, double *cosa, double *dist, double a, double b, double c, double d)
{
    GEN_ASSERT(L_PTR(sina) && L_PTR(cosa) && L_PTR(dist), EDT_DIM_STATUS_GEOM);
    *dist = std::hypot(c - a, d - b);
    // Coincident points give sina 0 and cosa 1, which makes edt__dim_rotate the identity.
    if (*dist <= TOL) {
        *sina = 0;
        *cosa = 1;
        return E_OK;
    }
    *sina = (c - a) / *dist;
    *cosa = (d - b) / *dist;
    return E_OK;
}

int edt__dim_rotate(double *x, double *y, double xc, double yc, double sina, double cosa)
{
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_DIM_STATUS_GEOM);
    // The original coordinates are copied because *x is overwritten before *y is computed. With
    // sina 0.6 and cosa 0.8 about the origin, (0, 5) maps to (3, 4).
    const double x0 = *x, y0 = *y;
    *x = xc + (y0 - yc) * sina + (x0 - xc) * cosa;
    *y = yc + (y0 - yc) * cosa - (x0 - xc) * sina;
    return E_OK;
}
