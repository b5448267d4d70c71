/* dml_f_textsym.cpp
 *     Texts at free angles turned into pads of special symbols holding the
 *     stroked text, and lines, pads and arcs of standard ring and thermal
 *     symbols moved onto their "_spc" copies; run per layer, per step, or
 *     over the matrix rows of a step's job. Also a text stroked into
 *     changed lines. */
#include "dml.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#define DML_TEXTSYM_PREFIX 20 /* characters of the string in a symbol name */

/* A value as "%g" would print it, whatever the locale. */
static void dml_textsym_g(double v, char *buf, size_t size)
{
    auto r = std::to_chars(buf, buf + size - 1, v, std::chars_format::general, 6);
    *r.ptr = '\0';
}

/* The symbol name of a text: kind, the start of the string, its length,
 * sizes in mils, width factor, angle in degrees and mirror, made legal. */
static int dml_textsym_name(const dml_f_struc *f, char *name, size_t size)
{
    const dml_f_text_param_struc *par = F_TEXT_PARAM(f);
    const char *str = F_TEXT_STR(f);
    char start[DML_TEXTSYM_PREFIX + 1];
    std::snprintf(start, sizeof(start), "%s", str);
    char xs[32], ys[32], wf[32], ang[64];
    dml_textsym_g(par->xsize * (1.0 / 10160), xs, sizeof(xs));
    dml_textsym_g(par->ysize * (1.0 / 10160), ys, sizeof(ys));
    dml_textsym_g(par->width_factor, wf, sizeof(wf));
    GEN_RAISE(gen__str_double_to_text(f->angle * 180.0 / M_PI, 2, 0, ang, nullptr));
    std::snprintf(name, size, "%s_%s_l%dx%sy%sw%s+%s%s", F_TEXT_BAR(f) ? "b" : "t", start, (int)std::strlen(str),
                  xs, ys, wf, ang, F_MIRROR(f) ? "_m" : "");
    GEN_RAISE(gen__kavro_name_correct(name, '_'));
    return E_OK;
}

/* The symbol layer for a text at the origin: an existing symbol of its
 * name is reused, unless the string is longer than the part in the name;
 * then a free name ("+1", "+2", ...) gets a new symbol. */
static int dml_textsym_symbol(int lyrid, const dml_f_struc *g, int *sym_lyr_p)
{
    char base[LEN_PATH + 1], name[LEN_PATH + 16];
    GEN_RAISE(dml_textsym_name(g, base, sizeof(base)));
    std::snprintf(name, sizeof(name), "%s", base);
    int32_t exists = 0;
    int sym_lyr = NULL_DID;
    GEN_RAISE(dml__fsym_exists(lyrid, name, 0, &exists, &sym_lyr));
    if (std::strlen(F_TEXT_STR(g)) > DML_TEXTSYM_PREFIX) {
        for (int n = 1; exists; n++) {
            std::snprintf(name, sizeof(name), "%s+%d", base, n);
            GEN_RAISE(dml__fsym_exists(lyrid, name, 0, &exists, &sym_lyr));
        }
    } else if (exists && sym_lyr != NULL_DID) {
        *sym_lyr_p = sym_lyr;
        return E_OK;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(lyrid, &jobid));
    dml_f_struc *lines = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(g, 1, &lines, &num));
    int status = dml__fsym_create(jobid, name, &sym_lyr, 1);
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml__f_add(sym_lyr, &lines[i], nullptr, nullptr);
    dml__f_arr_free(lines, num);
    if (lines)
        GEN_FREE(lines);
    GEN_RAISE(status);
    *sym_lyr_p = sym_lyr;
    return E_OK;
}

/* A text at a free angle becomes a pad of its symbol where the text was. */
static int dml_textsym_text(const dml_f_struc *f, int lyrid)
{
    dml_f_struc g;
    GEN_RAISE(dml__f_dup(f, &g, __FILE__, __LINE__));
    g.f.text.x = 0;
    g.f.text.y = 0;
    F_SET_POLARITY(&g, DML_F_POL_POS);
    int sym_lyr = NULL_DID;
    int status = dml_textsym_symbol(lyrid, &g, &sym_lyr);
    dml__f_arr_free(&g, 1);
    GEN_RAISE(status);
    const uint32_t kept = (((1u << 18) - 1u) << 11) | (3u << 30);
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    pad.word = f->word & kept;
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, DML_F_SYM_SPECIAL);
    F_SET_POLARITY(&pad, F_POLARITY(f));
    pad.sym = sym_lyr;
    pad.ind = F_IND(f);
    pad.f.pad.x = f->f.text.x;
    pad.f.pad.y = f->f.text.y;
    GEN_RAISE(dml__f_replace(lyrid, &pad, 0, 0, nullptr));
    return E_OK;
}

/* A line, pad or arc of a standard ring or thermal symbol takes the
 * symbol's "_spc" copy. */
static int dml_textsym_spc(const dml_f_struc *f, int lyrid)
{
    if (!IS_LYR(f->sym) || !IS_SYM(ENT_PARENT(f->sym)))
        return E_OK;
    int spc_lyr = NULL_DID;
    GEN_RAISE(dml__fsym_spc_copy(ENT_PARENT(f->sym), &spc_lyr, 0, 1));
    if (spc_lyr == NULL_DID)
        return E_OK;
    dml_f_struc g = *f;
    g.sym = spc_lyr;
    GEN_RAISE(dml__f_replace(lyrid, &g, 0, 0, nullptr));
    GEN_RAISE(dml__data_mark_changed(ENT_PARENT(spc_lyr)));
    GEN_RAISE(dml__data_mark_changed(spc_lyr));
    return E_OK;
}

/* dml__f_text_to_sym_visit
 *     The conversion of one feature of layer lyrid, called by the layer
 *     travel in place (trans null); the layer is marked changed. */
int dml__f_text_to_sym_visit(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)trans, (void)user_data;
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    int type = F_TYPE(f);
    if (type > DML_F_TYPE_TEXT)
        GEN_ASSERT((F_TYPE (f) & 0), DML_STP_STATUS_ARG);
    if (type == DML_F_TYPE_TEXT && F_ORIENT(f) == DML_F_ORIENT_FREE)
        GEN_RAISE(dml_textsym_text(f, lyrid));
    else if (type != DML_F_TYPE_TEXT && type != DML_F_TYPE_SURFACE && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL)
        GEN_RAISE(dml_textsym_spc(f, lyrid));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__f_lyr_text_to_sym
 *     The conversion run over the features of one layer. */
int dml__f_lyr_text_to_sym(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.no_f_dup = 1;
    ft.no_trans = 1;
    ft.cb = dml__f_text_to_sym_visit;
    GEN_RAISE(dml__ftravel_lyr(lyrid, &ft, nullptr));
    return E_OK;
}

/* The conversion on the step's layer of a name, when the step has one. */
static int dml_textsym_stp_lyr(int stpid, const char *name)
{
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &lyrid));
    if (exists && IS_LYR(lyrid))
        GEN_RAISE(dml__f_lyr_text_to_sym(lyrid));
    return E_OK;
}

/* dml__f_job_text_to_sym
 *     The conversion on the step's layers named by the job matrix rows whose
 *     layer type is in type_mask (0: every row). */
int dml__f_job_text_to_sym(int stpid, int type_mask)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(stpid, &jobid));
    const int lstid = dml_table[jobid].ptr.job->lstid;
    if (!IS_LST(lstid))
        return E_OK;
    int pos = 0;
    for (;;) {
        dml_lst_elem e;
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, type_mask ? type_mask : -1, -1, -1, &pos, &e, &found));
        if (!found)
            return E_OK;
        GEN_RAISE(dml_textsym_stp_lyr(stpid, e.u.lyr.name));
    }
}

/* dml__f_stp_text_to_sym
 *     The conversion on every layer of the step. */
int dml__f_stp_text_to_sym(int stpid)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(stpid, DML_ENT_TYPE_LYR, nullptr, false, false, &names, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml_textsym_stp_lyr(stpid, names[i]);
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_text_lines_change
 *     A text stroked into lines, each changed by the record; the array
 *     belongs to the caller. */
int dml__f_text_lines_change(const dml_f_struc *f, const dml_f_change_struc *change, dml_f_struc **lines_p,
                             int *num_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (change) && L_PTR (lines_p) && L_PTR (num_p), DML_F_STATUS_ARG);
    *lines_p = nullptr;
    *num_p = 0;
    dml_f_struc *lines = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(f, 0, &lines, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml__f_change(&lines[i], change);
    if (status != E_OK) {
        dml__f_arr_free(lines, num);
        if (lines)
            GEN_FREE(lines);
        GEN_RAISE(status);
    }
    *lines_p = lines;
    *num_p = num;
    return E_OK;
}
