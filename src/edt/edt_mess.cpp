/* edt_mess.cpp
 *     Texts that describe what the user points at: the one-line description
 *     of a feature for the message line, the multi-line one for the
 *     information page, the measurement text, the job line and the display
 *     angle of a line. Coordinates and sizes are in the editor's units,
 *     coordinates relative to the graphic origin. */
#include "edt.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

const char *const pol_words[2] = {"POS", "NEG"};
const char *const dir_words[2] = {"CCW", "CW"};
const char *const yes_no[2] = {"Yes", "No"};
const char *const bar_opts[1] = {"UPC39"};

constexpr double DEG_PER_RAD = 57.29577951308232;
constexpr int EDT_MESS_EDA_TEXT_LEN = 242; /* the buffer of a feature's EDA text */
constexpr int EDT_MESS_SOURCE_LEN = 100;   /* an EDA source text by its code */

double round_away(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

/* Two decimals, half away from zero. */
double round2(double v)
{
    return round_away(v * 100.0) / 100.0;
}

std::string fmt(const char *format, ...) GEN_PRINTF_LIKE(1, 2);
std::string fmt(const char *format, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof(buf), format, ap);
    va_end(ap);
    return buf;
}

/* A new copy of a text for the caller, or the allocation status. */
int hand_out(const std::string &text, char **text_p)
{
    *text_p = (char *)GEN_MALLOC(text.size() + 1);
    GEN_ASSERT(L_PTR(*text_p), EDT_MESS_STATUS_ARG);
    std::memcpy(*text_p, text.c_str(), text.size() + 1);
    return E_OK;
}

/* The parts several texts share: coordinate and size texts in the editor's
 * units, the layer prefix and the symbol of a feature. */
struct texts {
    int edt_num;
    int units;

    /* The text of a value by one of the editor's coordinate or size routines. */
    int text(int (*rtn)(int, int, int, char *), int v, std::string *s) const
    {
        char buf[64] = "";
        GEN_RAISE(rtn(edt_num, v, 1, buf));
        *s = buf;
        return E_OK;
    }
    int x(int v, std::string *s) const { return text(edt__gcoord_x_to_s, v, s); }
    int y(int v, std::string *s) const { return text(edt__gcoord_y_to_s, v, s); }
    int size(int v, std::string *s) const { return text(edt__size_to_s_inchmm, v, s); }
    int small(int v, std::string *s) const { return text(edt__size_to_s_milmicron, v, s); }
    /* Inches, or millimetres in a millimetre editor. */
    double length(double world) const
    {
        const double inch = world / DML_UNITS_PER_INCH;
        return units == 1 ? inch * 25.4 : inch;
    }
};

/* "name," of the layer, or nothing for a layer without name. */
int lyr_prefix(int lyrid, std::string *s)
{
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    *s = name[0] ? std::string(name) + "," : std::string();
    return E_OK;
}

/* The symbol name of a line, pad or arc, and for a derived special symbol
 * its resize value (has_resize when it has one) and its own angle. */
struct sym_info {
    std::string name;
    int has_resize = 0;
    int resize = 0;
    double angle = 0;
};

int symbol_of(const dml_f_struc *f, int units, sym_info *si)
{
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__fsym_get_name(name, units, F_SYM_TYPE(f), f->sym));
    si->name = name;
    if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    int has_base = 0, offset = 0;
    double rotation = 0;
    GEN_RAISE(dml__fsym_base(f->sym, units, nullptr, &has_base, &offset, &rotation, nullptr));
    if (has_base) {
        si->has_resize = offset != 0;
        si->resize = offset;
        si->angle = rotation;
    }
    return E_OK;
}

/* The angle of a pad or text in degrees: quarter turns or the free angle. */
double orient_deg(const dml_f_struc *f)
{
    return F_ORIENT(f) == DML_F_ORIENT_FREE ? f->angle * DEG_PER_RAD : F_ORIENT(f) * 90.0;
}

/* The font of a text. */
std::string font_of(const dml_f_struc *f)
{
    char name[LEN_NAME + 1] = "";
    if (dml__data_get_name(f->fntid, name) != E_OK)
        name[0] = '\0';
    return name;
}

/* The expanded and raw string of a text: "expanded = raw" when they differ. */
int text_string(const dml_f_struc *f, std::string *s)
{
    char *expanded = nullptr, *raw = nullptr;
    GEN_RAISE(dml__f_text_get_str(f, 0, 0, &expanded));
    const int status = dml__f_text_get_str(f, 1, 0, &raw);
    if (status != E_OK) {
        GEN_FREE(expanded);
        GEN_RAISE(status);
    }
    std::string t = std::strcmp(expanded, raw) != 0 ? std::string(expanded) + " = " + raw : std::string(expanded);
    GEN_FREE(expanded);
    GEN_FREE(raw);
    if (!GEN_CHECK(t.size() <= 199))
        t.resize(199);
    *s = t;
    return E_OK;
}

int bar_type(const dml_f_struc *f, int *type_p)
{
    const int type = L_PTR(F_TEXT_PARAM(f)) ? F_TEXT_PARAM(f)->bar_word & 7 : 0;
    if (type < 0 || type >= (int)(sizeof(bar_opts) / sizeof(bar_opts[0]))) {
        gen__log_report("INTERNAL", "(IS_BOUNDED(bar_type, LENGTH(bar_opts))) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    *type_p = type;
    return E_OK;
}

/* What both descriptions of a text show first: its string, its position as
 * texts and, for a barcode, its type (-1 for a plain text). */
int text_fields(const texts &t, const dml_f_struc *f, std::string *str, std::string *x, std::string *y, int *type_p)
{
    GEN_RAISE(text_string(f, str));
    GEN_RAISE(t.x(f->f.text.x, x));
    GEN_RAISE(t.y(f->f.text.y, y));
    *type_p = -1;
    if (F_TEXT_BAR(f))
        GEN_RAISE(bar_type(f, type_p));
    return E_OK;
}

const char *bar_charset(const dml_f_struc *f)
{
    return L_PTR(F_TEXT_PARAM(f)) && (F_TEXT_PARAM(f)->bar_word & 8) ? "full_ascii" : "ascii";
}

bool bar_checksum(const dml_f_struc *f)
{
    return L_PTR(F_TEXT_PARAM(f)) && (F_TEXT_PARAM(f)->bar_word & 16);
}

/* The attribute summary "(...)" of a feature, limited by type. */
int atr_summary(int lyrid, const dml_f_struc *f, int units, std::string *s)
{
    int max_len = 40;
    if (F_TYPE(f) == DML_F_TYPE_LINE)
        max_len = 50;
    else if (F_TYPE(f) == DML_F_TYPE_PAD || F_TYPE(f) == DML_F_TYPE_SURFACE)
        max_len = 70;
    const char *val = nullptr;
    bool found = false;
    const int by_prompt = gen__cfg_get("edt_disp_attr_by_prompt", &val, &found) == E_OK && found && L_PTR(val) &&
                          strcasecmp(val, "yes") == 0;
    char buf[1000] = "";
    GEN_RAISE(dml__fatr_summary(lyrid, f->ind, max_len, units, by_prompt, buf));
    *s = buf[0] ? std::string("(") + buf + ")" : std::string();
    return E_OK;
}

int the_editor(int edt_num, edt_struc **edt_p)
{
    *edt_p = edt__data_rec(edt_num);
    return *edt_p ? E_OK : EDT_MESS_STATUS_ARG;
}

/* The editor of a message-line text; a bad editor is reported. */
int line_editor(int edt_num, edt_struc **edt_p)
{
    if (the_editor(edt_num, edt_p) != E_OK) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    return E_OK;
}

/* A text to the editor's message line, cut to its length. */
int message_line(int edt_num, std::string line)
{
    if (line.size() >= EDT_MESSAGE_LEN)
        line.resize(EDT_MESSAGE_LEN - 1);
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    if (w->message)
        GEN_RAISE(w->message(edt_num, line.c_str()));
    return E_OK;
}

/* Whether the advanced part of the editor's feature filter (the one its
 * Features Filter popup edits) holds the lines to a maximum dx or dy below
 * the one a fresh filter passes. */
int lines_limited(int edt_num, int *limited_p)
{
    *limited_p = 0;
    f_filter *filter = nullptr;
    if (edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &filter) != E_OK)
        return E_OK;
    struct a_filter fresh;
    GEN_RAISE(dml__f_a_filter_init(&fresh));
    const struct a_filter &a = filter->a_filter;
    *limited_p = a.max_dx < fresh.max_dx || a.max_dy < fresh.max_dy;
    return E_OK;
}

/* The editor of a feature text, or 123001 for a bad editor or argument. */
int feat_args(int edt_num, const dml_f_struc *f, char **text_p, edt_struc **edt_p)
{
    if (the_editor(edt_num, edt_p) != E_OK || !L_PTR(f) || !L_PTR(text_p)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (f) && L_PTR (mess)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    return E_OK;
}

} // namespace

/* edt__mess_line_angle
 *     The display angle of a line, clockwise in [-90, 90] and the same for
 *     both directions, rounded to two decimals; sure when the line is longer
 *     than a tenth of its symbol. */
int edt__mess_line_angle(const dml_f_struc *f, double *angle_p, int *sure_p)
{
    if (!(L_PTR(f) && L_PTR(angle_p) && L_PTR(sure_p))) {
        gen__log_report("INTERNAL", "(L_PTR(f) && L_PTR(fdeg) && L_PTR(print)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_PROMPT;
    }
    const double dx = (double)F_LINE_XE(f) - F_LINE_XS(f);
    const double dy = (double)F_LINE_YE(f) - F_LINE_YS(f);
    const double angle = dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx) * DEG_PER_RAD;
    double a = 360.0 - angle;
    if (a <= -270)
        a += 360;
    if (a >= 270)
        a -= 360;
    if (a > 90 && a < 270)
        a -= 180;
    if (a > -270 && a < -90)
        a += 180;
    *angle_p = round2(a);
    *sure_p = std::sqrt(dx * dx + dy * dy) > f->sym / 10;
    return E_OK;
}

/* edt__mess_feat_line
 *     The one-line description of a feature (at most 499 characters). */
int edt__mess_feat_line(int edt_num, int lyrid, const dml_f_struc *f, char **text_p)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(feat_args(edt_num, f, text_p, &edt));
    const texts t{edt_num, edt->units};
    std::string lyr, atr, x1, y1, x2, y2, line;
    GEN_RAISE(lyr_prefix(lyrid, &lyr));
    GEN_RAISE(atr_summary(lyrid, f, edt->units, &atr));
    const int num = f->ind + 1;
    const char *pol = pol_words[F_POLARITY(f)];
    sym_info si;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE: {
        GEN_RAISE(symbol_of(f, edt->units, &si));
        GEN_RAISE(t.x(F_LINE_XS(f), &x1));
        GEN_RAISE(t.y(F_LINE_YS(f), &y1));
        GEN_RAISE(t.x(F_LINE_XE(f), &x2));
        GEN_RAISE(t.y(F_LINE_YE(f), &y2));
        double angle = 0;
        int sure = 0;
        GEN_RAISE(edt__mess_line_angle(f, &angle, &sure));
        line = fmt("%s#%d,Line%s,XS=%s,YS=%s,XE=%s,YE=%s,%s,%s,Ang=%g%s", lyr.c_str(), num, atr.c_str(), x1.c_str(),
                   y1.c_str(), x2.c_str(), y2.c_str(), si.name.c_str(), pol, angle, sure ? "" : "(?)");
        break;
    }
    case DML_F_TYPE_PAD:
        GEN_RAISE(symbol_of(f, edt->units, &si));
        GEN_RAISE(t.x(f->f.pad.x, &x1));
        GEN_RAISE(t.y(f->f.pad.y, &y1));
        line = fmt("%s#%d,Pad%s,X=%s,Y=%s,%s,%s", lyr.c_str(), num, atr.c_str(), x1.c_str(), y1.c_str(),
                   si.name.c_str(), pol);
        break;
    case DML_F_TYPE_SURFACE: {
        mat_limits_struc box{};
        GEN_RAISE(dml__f_limits(f, &box));
        int holes = 0, islands = 0, edges = 0;
        if (L_PTR(F_SURFACE_CONT(f)))
            GEN_RAISE(mat__cont_counts(F_SURFACE_CONT(f), &holes, &islands, &edges));
        std::string dx, dy;
        GEN_RAISE(t.x(box.x_min + (box.x_max - box.x_min) / 2, &x1));
        GEN_RAISE(t.y(box.y_min + (box.y_max - box.y_min) / 2, &y1));
        GEN_RAISE(t.size(box.x_max - box.x_min, &dx));
        GEN_RAISE(t.size(box.y_max - box.y_min, &dy));
        line = fmt("%s#%d,Surface%s,XC=%s,YC=%s,DX=%s,DY=%s,Islands=%d,Holes=%d,%s", lyr.c_str(), num, atr.c_str(),
                   x1.c_str(), y1.c_str(), dx.c_str(), dy.c_str(), islands, holes, pol);
        break;
    }
    case DML_F_TYPE_ARC: {
        GEN_RAISE(symbol_of(f, edt->units, &si));
        std::string xc, yc;
        GEN_RAISE(t.x(f->f.arc.xc, &xc));
        GEN_RAISE(t.y(f->f.arc.yc, &yc));
        GEN_RAISE(t.x(f->f.arc.xs, &x1));
        GEN_RAISE(t.y(f->f.arc.ys, &y1));
        GEN_RAISE(t.x(f->f.arc.xe, &x2));
        GEN_RAISE(t.y(f->f.arc.ye, &y2));
        const double d = 2.0 * std::hypot((double)f->f.arc.xs - f->f.arc.xc, (double)f->f.arc.ys - f->f.arc.yc);
        line = fmt("%s#%d,Arc%s,XC=%s,YC=%s,XS=%s,YS=%s,XE=%s,YE=%s,D=%.4g,%s,%s,%s", lyr.c_str(), num, atr.c_str(),
                   xc.c_str(), yc.c_str(), x1.c_str(), y1.c_str(), x2.c_str(), y2.c_str(), t.length(d),
                   si.name.c_str(), pol, dir_words[F_ARC_CW(f)]);
        break;
    }
    case DML_F_TYPE_TEXT: {
        std::string str;
        int type = -1;
        GEN_RAISE(text_fields(t, f, &str, &x1, &y1, &type));
        if (type >= 0) {
            line = fmt("%s#%d,Text/BC%s,X=%s,Y=%s,%s,%s,%s,%s,%s", lyr.c_str(), num, atr.c_str(), x1.c_str(),
                       y1.c_str(), str.c_str(), pol, bar_opts[type], bar_charset(f), bar_checksum(f) ? "cs" : "no_cs");
        } else {
            line = fmt("%s#%d,Text%s,X=%s,Y=%s,%s,%s,%s", lyr.c_str(), num, atr.c_str(), x1.c_str(), y1.c_str(),
                       str.c_str(), pol, font_of(f).c_str());
        }
        break;
    }
    default:
        gen__log_report("INTERNAL", "(F_TYPE(f) & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    /* the net, component and pin of the feature when its step has EDA data */
    char eda[EDT_MESS_EDA_TEXT_LEN] = "";
    GEN_RAISE(dml__eda_get_point_text(edt->stpid, lyrid, f->ind, 0, eda, (int)sizeof(eda)));
    if (eda[0])
        line += std::string("  ") + eda;
    if (line.size() > EDT_MESS_LINE_LEN)
        line.resize(EDT_MESS_LINE_LEN);
    GEN_RAISE(hand_out(line, text_p));
    return E_OK;
}

/* edt__mess_feat_info
 *     The multi-line description of a feature for the information page,
 *     padded with newlines to at least 14 lines. */
int edt__mess_feat_info(int edt_num, int lyrid, const dml_f_struc *f, char **text_p)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(feat_args(edt_num, f, text_p, &edt));
    (void)lyrid;
    const texts t{edt_num, edt->units};
    const int num = f->ind + 1;
    const char *pol = pol_words[F_POLARITY(f)];
    const int dcode = F_DCODE(f);
    std::string x1, y1, x2, y2, text;
    sym_info si;
    std::string resize;
    auto resize_line = [&]() -> std::string {
        return si.has_resize ? "Resize   = " + resize + " \n" : std::string();
    };
    if (F_TYPE(f) == DML_F_TYPE_LINE || F_TYPE(f) == DML_F_TYPE_PAD || F_TYPE(f) == DML_F_TYPE_ARC) {
        GEN_RAISE(symbol_of(f, edt->units, &si));
        if (si.has_resize) {
            char buf[64] = "";
            GEN_RAISE(dml__data_val2str(si.resize, edt->units, 0, 0, buf));
            resize = buf;
        }
    }
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE: {
        GEN_RAISE(t.x(F_LINE_XS(f), &x1));
        GEN_RAISE(t.y(F_LINE_YS(f), &y1));
        GEN_RAISE(t.x(F_LINE_XE(f), &x2));
        GEN_RAISE(t.y(F_LINE_YE(f), &y2));
        const double len = std::hypot((double)F_LINE_XE(f) - F_LINE_XS(f), (double)F_LINE_YE(f) - F_LINE_YS(f));
        text = fmt("Line #%d \n\nXS       = %s \nYS       = %s \nXE       = %s \nYE       = %s \nLength   = %.4g\n"
                   "Symbol   = %s \n",
                   num, x1.c_str(), y1.c_str(), x2.c_str(), y2.c_str(), t.length(len), si.name.c_str()) +
               resize_line() + fmt("Polarity = %s \nDcode    = %d \n", pol, dcode);
        int limited = 0;
        GEN_RAISE(lines_limited(edt_num, &limited));
        if (limited) {
            std::string dx, dy;
            GEN_RAISE(t.size(std::abs(F_LINE_XE(f) - F_LINE_XS(f)), &dx));
            GEN_RAISE(t.size(std::abs(F_LINE_YE(f) - F_LINE_YS(f)), &dy));
            text += fmt("DX=%s, DY=%s", dx.c_str(), dy.c_str());
        }
        break;
    }
    case DML_F_TYPE_PAD:
        GEN_RAISE(t.x(f->f.pad.x, &x1));
        GEN_RAISE(t.y(f->f.pad.y, &y1));
        text = fmt("Pad #%d \n\nX        = %s \nY        = %s \nSymbol   = %s \n", num, x1.c_str(), y1.c_str(),
                   si.name.c_str()) +
               resize_line() +
               fmt("Polarity = %s \nDcode    = %d \nAngle    = %g \nMirror   = %s ", pol, dcode,
                   orient_deg(f) + si.angle, yes_no[F_MIRROR(f) ? 0 : 1]);
        break;
    case DML_F_TYPE_SURFACE: {
        mat_limits_struc box{};
        GEN_RAISE(dml__f_limits(f, &box));
        int holes = 0, islands = 0, edges = 0;
        double area = 0, perimeter = 0;
        if (L_PTR(F_SURFACE_CONT(f))) {
            GEN_RAISE(mat__cont_counts(F_SURFACE_CONT(f), &holes, &islands, &edges));
            GEN_RAISE(mat__cont_area(F_SURFACE_CONT(f), &area));
            GEN_RAISE(mat__cont_circumference(F_SURFACE_CONT(f), &perimeter));
        }
        std::string xs, ys;
        GEN_RAISE(t.x(box.x_min + (box.x_max - box.x_min) / 2, &x1));
        GEN_RAISE(t.y(box.y_min + (box.y_max - box.y_min) / 2, &y1));
        GEN_RAISE(t.size(box.x_max - box.x_min, &xs));
        GEN_RAISE(t.size(box.y_max - box.y_min, &ys));
        /* the area in square inches, in square mils below one square inch, or square millimetres */
        const bool mil = edt->units == 0 && std::fabs(area) < 103225600000000.0;
        char area_s[64] = "";
        GEN_RAISE(dml__data_dval2str(area / 10160.0, edt->units == 1 ? 5 : 4, mil ? 1 : 0, 0, area_s));
        const std::string area_t = fmt("%s sq.%s", area_s, edt->units == 1 ? "mm" : mil ? "mil" : "inch");
        double per = perimeter / DML_UNITS_PER_INCH;
        const char *per_unit = "inch";
        if (edt->units == 1) {
            per *= 25.4;
            per_unit = "mm";
        } else if (per < 1) {
            per *= 1000;
            per_unit = "mil";
        }
        text = fmt("Surface #%d \n\nXC       = %s \nYC       = %s \nX Size   = %s \nY Size   = %s \nArea     = %s \n"
                   "Perimeter= %s \nPolarity = %s \nDcode    = %d \nIslands  = %d \nHoles    = %d \nEdges    = %d ",
                   num, x1.c_str(), y1.c_str(), xs.c_str(), ys.c_str(), area_t.c_str(),
                   fmt("%.8g %s", per, per_unit).c_str(), pol, dcode, islands, holes, edges);
        break;
    }
    case DML_F_TYPE_ARC: {
        std::string xc, yc;
        GEN_RAISE(t.x(f->f.arc.xc, &xc));
        GEN_RAISE(t.y(f->f.arc.yc, &yc));
        GEN_RAISE(t.x(f->f.arc.xs, &x1));
        GEN_RAISE(t.y(f->f.arc.ys, &y1));
        GEN_RAISE(t.x(f->f.arc.xe, &x2));
        GEN_RAISE(t.y(f->f.arc.ye, &y2));
        mat_curve_struc curve{{f->f.arc.xs, f->f.arc.ys}, {f->f.arc.xe, f->f.arc.ye}, {f->f.arc.xc, f->f.arc.yc},
                              F_ARC_CW(f) ? (uint32_t)MAT_CURVE_CW : 0u};
        double w = 0, ang = 0, sweep = 0;
        GEN_RAISE(mat__trans_curve_angles(0, &curve, &w, &ang, &sweep));
        const double d = 2.0 * std::hypot((double)f->f.arc.xs - f->f.arc.xc, (double)f->f.arc.ys - f->f.arc.yc);
        const double diameter = t.length(d);
        text = fmt("Arc #%d \n\nXC       = %s \nYC       = %s \nXS       = %s \nYS       = %s \nXE       = %s \n"
                   "YE       = %s \nDiameter = %.4g\nLength   = %.4g\nSymbol   = %s \n",
                   num, xc.c_str(), yc.c_str(), x1.c_str(), y1.c_str(), x2.c_str(), y2.c_str(), diameter,
                   std::fabs(sweep) * diameter / 2.0, si.name.c_str()) +
               resize_line() +
               fmt("Polarity = %s \nDcode    = %d \nSweep    = %g %s ", pol, dcode,
                   round2(std::fabs(sweep) * DEG_PER_RAD), dir_words[F_ARC_CW(f)]);
        break;
    }
    case DML_F_TYPE_TEXT: {
        std::string str;
        int type = -1;
        GEN_RAISE(text_fields(t, f, &str, &x1, &y1, &type));
        if (type >= 0) {
            text = fmt("Text/BC #%d \n\nX        = %s \nY        = %s \nText     = %s \nPolarity = %s \nType     = %s \n"
                       "Angle    = %g \nMirror   = %s \nChar set = %s \nChecksum = %s ",
                       num, x1.c_str(), y1.c_str(), str.c_str(), pol, bar_opts[type], orient_deg(f),
                       yes_no[F_MIRROR(f) ? 0 : 1], bar_charset(f), yes_no[bar_checksum(f) ? 0 : 1]);
        } else {
            const dml_f_text_param_struc *par = F_TEXT_PARAM(f);
            std::string xs, ys, ws;
            GEN_RAISE(t.small(par ? par->xsize : 0, &xs));
            GEN_RAISE(t.small(par ? par->ysize : 0, &ys));
            GEN_RAISE(t.small(par ? (int)round_away(par->width_factor * 121920.0) : 0, &ws));
            text = fmt("Text #%d \n\nX        = %s \nY        = %s \nText     = %s \nPolarity = %s \nFont     = %s \n"
                       "Angle    = %g \nMirror   = %s \nX Size   = %s \nY Size   = %s \nWidth    = %s ",
                       num, x1.c_str(), y1.c_str(), str.c_str(), pol, font_of(f).c_str(), orient_deg(f),
                       yes_no[F_MIRROR(f) ? 0 : 1], xs.c_str(), ys.c_str(), ws.c_str());
        }
        break;
    }
    default:
        gen__log_report("INTERNAL", "(F_TYPE(f) & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    while (lines++ < EDT_MESS_INFO_LINES)
        text += '\n';
    GEN_RAISE(hand_out(text, text_p));
    return E_OK;
}

/* edt__mess_feat_prompt
 *     The one-line description to the message line and/or the information
 *     page, which then also shows the multi-line description. A message
 *     line that describes a feature no longer describes a component, so
 *     Shift+click on it shows the feature's information. */
int edt__mess_feat_prompt(int edt_num, int lyrid, const dml_f_struc *f, int to_message, int to_info)
{
    if (edt__data_rec(edt_num) == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_PROMPT;
    }
    char *line = nullptr;
    GEN_RAISE(edt__mess_feat_line(edt_num, lyrid, f, &line));
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    int status = E_OK;
    if (to_message && w->message)
        status = w->message(edt_num, line);
    if (status == E_OK && to_message && w->comp_message)
        status = w->comp_message(edt_num, 0);
    if (status == E_OK && to_info && w->info_text)
        status = w->info_text(edt_num, line);
    if (status == E_OK && to_info && w->show_feat_info)
        status = w->show_feat_info(edt_num, lyrid, f);
    GEN_FREE(line);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__mess_measure
 *     "DX=%s,DY=%s,D=%s" of two points, with the start point and the units
 *     when asked. */
int edt__mess_measure(int edt_num, int x1, int y1, int x2, int y2, int with_start, char **text_p)
{
    edt_struc *edt = nullptr;
    if (the_editor(edt_num, &edt) != E_OK || !L_PTR(text_p)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (mess)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    const texts t{edt_num, edt->units};
    const double dx = (double)x2 - x1, dy = (double)y2 - y1;
    const double d = std::trunc(std::sqrt(dx * dx + dy * dy));
    std::string sx, sy, sd;
    GEN_RAISE(t.size((int)dx, &sx));
    GEN_RAISE(t.size((int)dy, &sy));
    GEN_RAISE(t.size(d < 2147483647.0 ? (int)d : 2147483647, &sd));
    std::string text = fmt("DX=%s,DY=%s,D=%s", sx.c_str(), sy.c_str(), sd.c_str());
    if (with_start) {
        std::string xs, ys;
        GEN_RAISE(t.x(x1, &xs));
        GEN_RAISE(t.y(y1, &ys));
        text += fmt(" (XS=%s,YS=%s,U=%s)", xs.c_str(), ys.c_str(), edt->units == 1 ? "MM" : "INCH");
    }
    GEN_RAISE(hand_out(text, text_p));
    return E_OK;
}

int edt__mess_measure_show(int edt_num, int x1, int y1, int x2, int y2, int with_start, int to_message, int to_info)
{
    char *text = nullptr;
    GEN_RAISE(edt__mess_measure(edt_num, x1, y1, x2, y2, with_start, &text));
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    int status = E_OK;
    if (to_message && w->message)
        status = w->message(edt_num, text);
    if (status == E_OK && to_info && w->info_text)
        status = w->info_text(edt_num, text);
    GEN_FREE(text);
    GEN_RAISE(status);
    return E_OK;
}

/* The source of a job's EDA data, the same for each of its steps: the input
 * text read into the edited step's EDA record, else into the record of the
 * first step of the job that has one (a panel's record, made without a data
 * file of its own, names none); else, for an edited step whose record holds
 * data, the text of the record's source code; else the job's own source. */
static int job_source_text(int jobid, int edaid, char *source, int size)
{
    source[0] = '\0';
    dml_eda_struc *eda = nullptr;
    if (edaid != NULL_DID)
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda && eda->source_text && eda->source_text[0]) {
        gen__str_cpy(source, eda->source_text, size - 1);
        return E_OK;
    }
    dml_id_list_struc kids = {nullptr, 0};
    int status = dml__data_children_get(jobid, &kids);
    for (int i = 0; status == E_OK && i < kids.num_ids && !source[0]; i++) {
        const int c = kids.ids[i];
        if (!IS_STP(c) || dml_table[c].temporary)
            continue;
        int other = NULL_DID;
        dml_eda_struc *rec = nullptr;
        status = dml__eda_get_edaid(c, &other);
        if (status == E_OK && other != NULL_DID && other != edaid)
            status = dml__eda_get_eda(other, &rec);
        if (status == E_OK && rec && rec->source_text && rec->source_text[0])
            gen__str_cpy(source, rec->source_text, size - 1);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    if (source[0])
        return E_OK;
    if (eda && (eda->num_lyrs > 0 || eda->num_nets > 0 || eda->num_pkgs > 0)) {
        GEN_RAISE(dml__eda_get_source_text(eda->source, source, EDT_MESS_SOURCE_LEN));
        return E_OK;
    }
    dml_data_arg a = DML_ARG("job_source", source);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    return E_OK;
}

/* edt__mess_job_line
 *     "%s, %d layers, source=%s, comment=%s" of a job to the message line. */
int edt__mess_job_line(int edt_num, int jobid)
{
    edt_struc *edt = nullptr;
    if (line_editor(edt_num, &edt) != E_OK)
        return EDT_MESS_STATUS_ARG;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(jobid, name));
    int lstid = NULL_DID, edaid = NULL_DID, num_lyrs = 0;
    dml_data_arg lst_arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(jobid, &lst_arg, 1));
    /* the EDA record is the edited step's */
    dml_data_arg eda_arg = DML_ARG("edaid", &edaid);
    GEN_RAISE(dml__data_get(edt->stpid, &eda_arg, 1));
    /* the layer rows of the matrix, not its empty rows */
    if (lstid != NULL_DID)
        GEN_RAISE(dml__lst_count_lyrs(lstid, nullptr, -1, -1, -1, &num_lyrs));
    char source[1000] = "";
    GEN_RAISE(job_source_text(jobid, edaid, source, (int)sizeof(source)));
    char comment[1000] = "";
    int found = 0;
    GEN_RAISE(dml__etr_get_str_by_name(jobid, ".comment", comment, &found));
    if (gen__i18n_is_single_byte())
        for (const char *p = comment; *p; p++)
            if ((unsigned char)*p > 127) {
                comment[0] = '\0';
                break;
            }
    std::string line = fmt("%s, %d layers, source=%s, comment=%s", name, num_lyrs, source, comment);
    GEN_RAISE(message_line(edt_num, line));
    return E_OK;
}

/* edt__mess_lyr_line
 *     "%s %s, %d features,%s eda layers=%s, comment=%s" of a layer to the
 *     message line: its name; its type from the job's layer list
 *     (capitalised when asked), its sub-type as " (%s)" and " -" for a
 *     negative layer, at most 83 characters; the number of its features; a
 *     drill or rout layer's span " %s - %s,"; the ".eda_layers" attribute with
 *     every "&" made ","; the ".comment" attribute. */
int edt__mess_lyr_line(int edt_num, int lyrid, int capitalise)
{
    edt_struc *edt = nullptr;
    if (line_editor(edt_num, &edt) != E_OK)
        return EDT_MESS_STATUS_ARG;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    int stpid = NULL_DID, jobid = NULL_DID, lstid = NULL_DID;
    dml_data_arg stp_arg = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(lyrid, &stp_arg, 1));
    dml_data_arg job_arg = DML_ARG("parent", &jobid);
    GEN_RAISE(dml__data_get(stpid, &job_arg, 1));
    dml_data_arg lst_arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(jobid, &lst_arg, 1));
    std::string type, span;
    if (lstid != NULL_DID) {
        dml_lst_elem e;
        bool found = false;
        GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
        if (found) {
            for (int bit = 0; bit < 11; bit++)
                if (e.u.lyr.type == (1 << bit))
                    type = dml_lst_lyr_type_names[bit];
            if (capitalise && !type.empty())
                type[0] = (char)std::toupper((unsigned char)type[0]);
            if (e.u.lyr.sub_type[0] != '\0')
                type += fmt(" (%s)", e.u.lyr.sub_type);
            if (e.u.lyr.polarity != DML_LYR_POL_POSITIVE)
                type += " -";
            if (type.size() > 83)
                type.resize(83);
            if (e.u.lyr.type == DML_LYR_TYPE_DRL || e.u.lyr.type == DML_LYR_TYPE_ROUT)
                span = fmt(" %s - %s,", e.u.lyr.start_name, e.u.lyr.end_name);
        }
    }
    int num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    char eda[1000] = "", comment[1000] = "";
    int found = 0;
    GEN_RAISE(dml__etr_get_str_by_name(lyrid, ".eda_layers", eda, &found));
    std::replace(eda, eda + std::strlen(eda), '&', ',');
    GEN_RAISE(dml__etr_get_str_by_name(lyrid, ".comment", comment, &found));
    std::string line =
        fmt("%s %s, %d features,%s eda layers=%s, comment=%s", name, type.c_str(), num_f, span.c_str(), eda, comment);
    GEN_RAISE(message_line(edt_num, line));
    return E_OK;
}

/* edt__mess_feat_from_line
 *     The layer and feature index a one-line description names: the text up
 *     to the first "," is the layer (looked up in the editor's step, without
 *     regard to case), the next field "#<number>" the feature. A text of
 *     another form gives 123001. */
int edt__mess_feat_from_line(int edt_num, const char *text, int *lyrid_p, int *ind_p)
{
    edt_struc *edt = nullptr;
    if (the_editor(edt_num, &edt) != E_OK || !L_PTR(text) || !L_PTR(lyrid_p) || !L_PTR(ind_p)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (mess)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    const char *comma = std::strchr(text, ',');
    int number = 0;
    if (comma == nullptr || std::sscanf(comma + 1, "#%d", &number) != 1 || number < 1) {
        GEN_TRACE();
        return EDT_MESS_STATUS_ARG;
    }
    std::string name(text, (size_t)(comma - text));
    if (name.size() > EDT_MESS_LINE_LEN)
        name.resize(EDT_MESS_LINE_LEN);
    for (char &c : name)
        c = (char)std::tolower((unsigned char)c);
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, name.c_str(), &lyrid));
    if (lyrid == NULL_DID) {
        GEN_TRACE();
        return EDT_MESS_STATUS_ARG;
    }
    *lyrid_p = lyrid;
    *ind_p = number - 1;
    return E_OK;
}

/* edt__mess_measure_parse
 *     The two points of a measurement text with its start and units, in
 *     world units: millimetre values are turned into inches first. */
int edt__mess_measure_parse(const char *text, int *x1, int *y1, int *x2, int *y2)
{
    if (!(L_PTR(text) && L_PTR(x1) && L_PTR(y1) && L_PTR(x2) && L_PTR(y2))) {
        gen__log_report("INTERNAL", "(L_PTR (mess)) at %s %d\n", __FILE__, __LINE__);
        return EDT_MESS_STATUS_ARG;
    }
    double dx = 0, dy = 0, d = 0, xs = 0, ys = 0;
    char units[8] = "";
    if (std::sscanf(text, "DX=%lf,DY=%lf,D=%lf (XS=%lf,YS=%lf,U=%7[A-Z])", &dx, &dy, &d, &xs, &ys, units) != 6 ||
        (std::strcmp(units, "INCH") != 0 && std::strcmp(units, "MM") != 0)) {
        GEN_TRACE();
        return EDT_MESS_STATUS_ARG;
    }
    const double f = std::strcmp(units, "MM") == 0 ? 1.0 / 25.4 : 1.0;
    auto world = [f](double v) { return (int)round_away(v * f * 1000.0 * 10160.0); };
    *x1 = world(xs);
    *y1 = world(ys);
    *x2 = world(xs + dx);
    *y2 = world(ys + dy);
    return E_OK;
}
