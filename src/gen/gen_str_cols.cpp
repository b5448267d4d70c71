/* gen_str_cols.cpp
 *     Texts lined up in columns, special characters written as plain ASCII,
 *     and text sizes snapped to the standard sizes. */
#include "gen.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

/* Splits a text into columns at runs of the separator; at most max_cols
 * columns, the last taking the rest (leading separators are skipped). */
std::vector<std::string> split_runs(const char *text, char sep, int max_cols)
{
    std::vector<std::string> cols;
    const char *p = text;
    while (*p == sep)
        p++;
    while (*p) {
        if (max_cols > 0 && (int)cols.size() == max_cols - 1) {
            std::string rest(p);
            while (!rest.empty() && rest.back() == sep)
                rest.pop_back();
            cols.push_back(rest);
            break;
        }
        const char *e = p;
        while (*e && *e != sep)
            e++;
        cols.emplace_back(p, (size_t)(e - p));
        while (*e == sep)
            e++;
        p = e;
    }
    return cols;
}

} // namespace

/* gen__str_align_columns
 *     Rebuilds every text of an array so that its columns (separated by runs
 *     of sep) line up: each column but the last is padded with sep to the
 *     widest entry of that column plus num_space. The column count is the
 *     first text's. Each text is replaced by a new heap text (the old one
 *     freed). 1 for bad arguments, 2 for a failed allocation. */
int gen__str_align_columns(char **texts, int num_str, char sep, int reserved, int num_space)
{
    (void)reserved;
    GEN_ASSERT(L_PTR(texts) && num_str >= 0 && num_space >= 0 && sep != '\0', 1);
    if (num_str == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(texts[0]), 1);
    const int ncols = (int)split_runs(texts[0], sep, 0).size();
    std::vector<std::vector<std::string>> rows;
    std::vector<size_t> width((size_t)ncols, 0);
    for (int i = 0; i < num_str; i++) {
        GEN_ASSERT(L_PTR(texts[i]), 1);
        rows.push_back(split_runs(texts[i], sep, ncols));
        for (size_t c = 0; c < rows.back().size(); c++)
            width[c] = std::max(width[c], gen__i18n_strlen(rows.back()[c].c_str()));
    }
    for (int i = 0; i < num_str; i++) {
        std::string line;
        const std::vector<std::string> &cols = rows[(size_t)i];
        for (size_t c = 0; c < cols.size(); c++) {
            line += cols[c];
            if (c + 1 < cols.size())
                line.append(width[c] - gen__i18n_strlen(cols[c].c_str()) + (size_t)num_space, sep);
        }
        char *out = (char *)GEN_MALLOC(line.size() + 1);
        GEN_ASSERT(L_PTR(out), 2);
        std::memcpy(out, line.c_str(), line.size() + 1);
        GEN_FREE(texts[i]);
        texts[i] = out;
    }
    return E_OK;
}

/* gen__str_special_ascii
 *     The text with special characters written as their escapes, full-width
 *     forms made ASCII and, in multibyte mode, every other multibyte
 *     character written "?" (out has room for twice the input). */
int gen__str_special_ascii(const char *in, char *out)
{
    GEN_ASSERT(L_PTR(in) && L_PTR(out), 1);
    GEN_RAISE(gen__str_special_expand(in, out));
    int len = 0;
    GEN_RAISE(gen__str_wide_to_ascii(out, &len));
    if (gen__i18n_is_single_byte())
        return E_OK;
    std::string plain;
    for (const char *p = out; *p;) {
        const int n = gen__i18n_char_len(p);
        if (n > 1) {
            plain += '?';
            p += n;
        } else {
            plain += *p++;
        }
    }
    std::memcpy(out, plain.c_str(), plain.size() + 1);
    return E_OK;
}

/* gen__str_text_size_snap
 *     Snaps a text's sizes to the standard ones. Kind 0: the x and y sizes
 *     (inches) to the nearest of sixteen sizes from 1.4 down to 0.00546875
 *     (each about 0.69 of the one before), the line width to the nearest
 *     width (mils) of the row of four whose y size is nearest. Kind 1:
 *     the sizes are in mils and snap to the table's rows (192, 128, 96, 64
 *     halved row by row down to 3, 2, 1.5, 1), the width likewise. A
 *     missing pointer is skipped. 1 for an unknown kind. */
int gen__str_text_size_snap(double *xsize_p, double *ysize_p, double *width_p, int kind)
{
    GEN_ASSERT(kind == 0 || kind == 1, 1);
    static double sizes[16];
    static double table[7][4];
    if (sizes[0] == 0) {
        for (int k = 0; k < 16; k++)
            sizes[k] = 1.4 * std::pow(2.0, -8.0 * k / 15.0);
        sizes[15] = 0.00546875;
        const double first[4] = {192, 128, 96, 64};
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 4; c++)
                table[r][c] = first[c] / (double)(1 << r);
    }
    auto nearest = [](double v, const double *list, int n) {
        double best = list[0];
        for (int i = 1; i < n; i++)
            if (std::fabs(list[i] - v) < std::fabs(best - v))
                best = list[i];
        return best;
    };
    const double *flat = &table[0][0];
    if (kind == 0) {
        if (L_PTR(xsize_p))
            *xsize_p = nearest(*xsize_p, sizes, 16);
        if (L_PTR(ysize_p))
            *ysize_p = nearest(*ysize_p, sizes, 16);
    } else {
        if (L_PTR(xsize_p))
            *xsize_p = nearest(*xsize_p, flat, 28);
        if (L_PTR(ysize_p))
            *ysize_p = nearest(*ysize_p, flat, 28);
    }
    if (L_PTR(width_p)) {
        int row = 0;
        if (L_PTR(ysize_p)) {
            const double y = kind == 0 ? *ysize_p * 1000.0 : *ysize_p;
            for (int r = 1; r < 7; r++)
                if (std::fabs(table[r][0] - y) < std::fabs(table[row][0] - y))
                    row = r;
        }
        *width_p = nearest(*width_p, table[row], 4);
    }
    return E_OK;
}
