/* dml_fsymlib_std.cpp
 *     Tests on symbol names alone: standard names, names followed by a
 *     rotation suffix, and the null input symbols. */
#include "dml.h"

#include <cstdio>
#include <cstring>

/* dml__fsymlib_is_std_name
 *     Whether a name is a standard symbol name (numbers read as microns).
 * Sets *match_p to 1 or 0; returns 0, or 42001 on a bad pointer. */
int dml__fsymlib_is_std_name(const char *name, int *match_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (match_p), DML_FSYMLIB_STATUS_ARG);
    sym_struc s;
    *match_p = dml__fsymlib_name_to_struc(name, 1, &s) == E_OK ? 1 : 0;
    return E_OK;
}

/* Reads the rotation after a cut: yes only for a whole number text that is
 * not zero. */
static bool dml_fsymlib_rot_text(const char *text, double *rot_p)
{
    double v = 0;
    const char *rest = nullptr;
    if (gen__str_to_num(text, &v, &rest) != E_OK || (rest && *rest != '\0') || rest == text || v == 0)
        return false;
    *rot_p = v;
    return true;
}

/* Copies the base name out, at most 64 characters. */
static void dml_fsymlib_put_base(char *dup_name, const char *base)
{
    if (!dup_name)
        return;
    if (std::strlen(base) > LEN_NAME)
        gen__log_report("INTERNAL", "(STRLEN(dup_name) <= (64)) at %s %d\n", __FILE__, __LINE__);
    gen__str_cpy(dup_name, base, LEN_NAME);
}

/* dml__fsymlib_is_std_rot_name
 *     Whether a name is a standard name, optionally followed by "_" and a
 *     rotation (not zero). Sets *yes_p, *rot_p and, when dup_name is given,
 *     the base name; returns 0 or 42001. */
int dml__fsymlib_is_std_rot_name(const char *name, char *yes_p, char *dup_name, double *rot_p)
{
    GEN_ASSERT(L_PTR(name), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(yes_p), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(rot_p), DML_FSYMLIB_STATUS_ARG);
    *yes_p = 0;
    *rot_p = 0.0;
    if (L_PTR(dup_name))
        dup_name[0] = '\0';
    else
        dup_name = nullptr;
    char *copy = GEN_STRDUP(name);
    GEN_ASSERT(copy != nullptr, DML_FSYMLIB_STATUS_ARG);
    char *cut = std::strrchr(copy, '_');
    const char *after = nullptr;
    if (cut && cut > copy) {
        *cut = '\0';
        after = cut + 1;
    }
    int match = 0;
    int st = dml__fsymlib_is_std_name(copy, &match);
    if (st != E_OK) {
        GEN_FREE(copy);
        GEN_TRACE();
        return st;
    }
    if (match) {
        double rot = 0;
        if (!after) {
            *yes_p = 1;
        } else if (dml_fsymlib_rot_text(after, &rot)) {
            *yes_p = 1;
            *rot_p = rot;
        }
        if (*yes_p)
            dml_fsymlib_put_base(dup_name, copy);
    }
    GEN_FREE(copy);
    return E_OK;
}

/* dml__fsymlib_is_sym_rot_name
 *     Whether a name is the name of a symbol of the job, optionally followed
 *     by "_" and a rotation. Outputs as dml__fsymlib_is_std_rot_name. */
int dml__fsymlib_is_sym_rot_name(int jobid, const char *name, char *yes_p, char *dup_name, double *rot_p)
{
    GEN_ASSERT(L_PTR(name), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(yes_p), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(rot_p), DML_FSYMLIB_STATUS_ARG);
    *yes_p = 0;
    *rot_p = 0.0;
    if (L_PTR(dup_name))
        dup_name[0] = '\0';
    else
        dup_name = nullptr;
    char *copy = GEN_STRDUP(name);
    GEN_ASSERT(copy != nullptr, DML_FSYMLIB_STATUS_ARG);
    char *cut = std::strstr(copy, "_inc_");
    if (!cut)
        cut = std::strchr(copy, '_');
    bool has_cut = false;
    if (cut && cut > copy) {
        *cut = '\0';
        has_cut = true;
    }
    int32_t exists = 0;
    int st = dml__fsym_exists(jobid, copy, 0, &exists, nullptr);
    if (st != E_OK) {
        GEN_FREE(copy);
        GEN_TRACE();
        return st;
    }
    if (exists) {
        double rot = 0;
        const char *first = std::strchr(name, '_');
        if (!has_cut) {
            *yes_p = 1;
        } else if (first && dml_fsymlib_rot_text(first + 1, &rot)) {
            *yes_p = 1;
            *rot_p = rot;
        }
        if (*yes_p)
            dml_fsymlib_put_base(dup_name, copy);
    }
    GEN_FREE(copy);
    return E_OK;
}

/* dml__fsymlib_is_null_input
 *     Whether a name is a null input symbol ("null-input" and a number).
 * Sets *is_null_inp_p; returns 0 or 42001. */
int dml__fsymlib_is_null_input(const char *name, char *is_null_inp_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (is_null_inp_p), DML_FSYMLIB_STATUS_ARG);
    *is_null_inp_p = 0;
    sym_struc s;
    if (dml__fsymlib_name_to_struc(name, 0, &s) != E_OK || s.type != DML_FSYMLIB_TYPE_NULL)
        return E_OK;
    const char *e = s.u.null.ext;
    if (std::strncmp(e, "-input", 6) != 0)
        return E_OK;
    e += 6;
    while (*e == ' ' || *e == '\t')
        e++;
    if (*e == '+' || *e == '-')
        e++;
    if (*e >= '0' && *e <= '9')
        *is_null_inp_p = 1;
    return E_OK;
}

/* dml__fsymlib_null_input_sym
 *     The symbol of the null input symbol with the given number in a job.
 * Fills *sym_type_p and *sym_p; returns 0, 42001, or the builder's status. */
int dml__fsymlib_null_input_sym(int jobid, int number, int *sym_type_p, int *sym_p)
{
    GEN_ASSERT(L_PTR (sym_type_p) && L_PTR (sym_p), DML_FSYMLIB_STATUS_ARG);
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    struc.type = DML_FSYMLIB_TYPE_NULL;
    char ext[LEN_NAME * 2];
    std::snprintf(ext, sizeof(ext), "%s%d", "-input", number);
    GEN_CHECK(STRLEN(ext) <= (sizeof(struc.u.null.ext)-1));
    gen__str_cpy(struc.u.null.ext, ext, sizeof(struc.u.null.ext) - 1);
    GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &struc, sym_type_p, sym_p));
    return E_OK;
}

/* dml__fsymlib_act_gap
 *     The actual spoke gap that the thermal builders keep in the layer record
 *     of a standard thermal symbol. Returns 0 or 42001. */
int dml__fsymlib_act_gap(int id, int *act_gap_p)
{
    GEN_ASSERT(IS_LYR(id) && IS_FSYM(id) && L_PTR(act_gap_p), DML_FSYMLIB_STATUS_ARG);
    *act_gap_p = dml_table[id].ptr.lyr->active_gap;
    return E_OK;
}
