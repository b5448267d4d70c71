/* dml_f_codes.cpp
 *     Features counted per D-code (every feature, or pads, lines and arcs
 *     with their symbols) and per drill tool number, into lists sorted by
 *     code. */
#include "dml.h"

#include <cstdlib>
#include <cstring>
#include <vector>

/* A code list while it is built: the records and the one counted last. */
template <typename T> struct dml_f_code_list {
    std::vector<T> rec;
    int last = -1;
};

/* The record of code, found from the last one counted or searched from the
 * start; *added_p when a new one was appended. */
template <typename T> static T *dml_f_code_find(dml_f_code_list<T> *l, int code, bool *added_p)
{
    *added_p = false;
    if (l->last >= 0 && l->rec[l->last].code == code)
        return &l->rec[l->last];
    for (size_t i = 0; i < l->rec.size(); i++)
        if (l->rec[i].code == code) {
            l->last = (int)i;
            return &l->rec[i];
        }
    l->rec.push_back(T{});
    l->last = (int)l->rec.size() - 1;
    *added_p = true;
    T *r = &l->rec.back();
    r->code = code;
    return r;
}

/* The list handed to the caller as an array of its own. */
template <typename T> static int dml_f_code_out(std::vector<T> &rec, int (*cmp)(const void *, const void *),
                                                T **out_p, int *num_p)
{
    *out_p = nullptr;
    *num_p = 0;
    if (rec.empty())
        return E_OK;
    std::qsort(rec.data(), rec.size(), sizeof(T), cmp);
    T *_new_buf = (T *)GEN_MALLOC(rec.size() * sizeof(T));
    GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
    std::memcpy((void *)_new_buf, (const void *)rec.data(), rec.size() * sizeof(T));
    *out_p = _new_buf;
    *num_p = (int)rec.size();
    return E_OK;
}

/* Visits the live features of a read layer in index order. */
template <typename F> static int dml_f_code_travel(int lyrid, F visit)
{
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int cnum = 0;
    dml_f_struc f;
    while (dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int status = visit(&f);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__f_udcode_cmp, dml__f_tcode_cmp: by code; equal codes never meet. */
int dml__f_udcode_cmp(const void *p1, const void *p2)
{
    return ((const udcode *)p1)->code < ((const udcode *)p2)->code ? -1 : 1;
}
int dml__f_tcode_cmp(const void *p1, const void *p2)
{
    return ((const tcode *)p1)->code < ((const tcode *)p2)->code ? -1 : 1;
}

/* dml__f_udcodes
 *     Every live feature of the layers counted by its D-code. */
int dml__f_udcodes(const dml_ids_struc *ids, udcode **udcode_p, int *num_udcode_p)
{
    GEN_ASSERT(L_PTR (ids) && L_PTR (udcode_p) && L_PTR (num_udcode_p), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR(ids->ids) || ids->num_ids == 0, DML_F_STATUS_ARG);
    *udcode_p = nullptr;
    *num_udcode_p = 0;
    dml_f_code_list<udcode> l;
    for (int i = 0; i < ids->num_ids; i++) {
        GEN_ASSERT(IS_LYR(ids->ids[i]), DML_F_STATUS_ARG);
        GEN_RAISE(dml_f_code_travel(ids->ids[i], [&](const dml_f_struc *f) {
            bool added = false;
            udcode *r = dml_f_code_find(&l, F_DCODE(f), &added);
            if (added) {
                r->usable = 1;
                r->sym_type = r->sym = -1;
            }
            r->count++;
            return E_OK;
        }));
    }
    GEN_RAISE(dml_f_code_out(l.rec, dml__f_udcode_cmp, udcode_p, num_udcode_p));
    return E_OK;
}

/* dml__f_udcodes_sym_lyr
 *     The D-codes (4 and up) of a layer's pads, lines and arcs with the
 *     symbol of the first feature of each; a null input symbol of the
 *     standard library is not usable. Mode 0 keeps the usable records, 1 the
 *     others, any other mode all. */
int dml__f_udcodes_sym_lyr(int lyrid, int mode, udcode **udcode_p, int *num_udcode_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (udcode_p) && L_PTR (num_udcode_p), DML_F_STATUS_ARG);
    *udcode_p = nullptr;
    *num_udcode_p = 0;
    dml_f_code_list<udcode> l;
    GEN_RAISE(dml_f_code_travel(lyrid, [&](const dml_f_struc *f) {
        int type = F_TYPE(f);
        if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT || F_DCODE(f) < 4)
            return E_OK;
        bool added = false;
        udcode *r = dml_f_code_find(&l, F_DCODE(f), &added);
        r->count++;
        if (!added)
            return E_OK;
        r->sym_type = F_SYM_TYPE(f);
        r->sym = f->sym;
        r->usable = 1;
        if (r->sym_type == DML_F_SYM_SPECIAL) {
            char name[LEN_NAME + 1] = "";
            char is_null = 0;
            GEN_RAISE(dml__fsym_get_name(name, 0, r->sym_type, r->sym));
            GEN_RAISE(dml__fsymlib_is_null_input(name, &is_null));
            r->usable = is_null ? 0 : 1;
        }
        return E_OK;
    }));
    std::vector<udcode> kept;
    for (const udcode &r : l.rec)
        if ((mode != 0 && mode != 1) || (mode == 0) == (r.usable != 0))
            kept.push_back(r);
    GEN_RAISE(dml_f_code_out(kept, dml__f_udcode_cmp, udcode_p, num_udcode_p));
    return E_OK;
}

/* dml__f_udcodes_sym
 *     The per-layer lists merged by D-code, counts added. */
int dml__f_udcodes_sym(const dml_ids_struc *ids, int mode, udcode **udcode_p, int *num_udcode_p)
{
    GEN_ASSERT(L_PTR (ids) && L_PTR (udcode_p) && L_PTR (num_udcode_p), DML_F_STATUS_ARG);
    *udcode_p = nullptr;
    *num_udcode_p = 0;
    dml_f_code_list<udcode> l;
    for (int i = 0; i < ids->num_ids; i++) {
        udcode *one = nullptr;
        int num = 0;
        GEN_RAISE(dml__f_udcodes_sym_lyr(ids->ids[i], mode, &one, &num));
        for (int k = 0; k < num; k++) {
            bool added = false;
            udcode *r = dml_f_code_find(&l, one[k].code, &added);
            if (added)
                *r = one[k];
            else
                r->count += one[k].count;
        }
        if (one)
            GEN_FREE(one);
    }
    GEN_RAISE(dml_f_code_out(l.rec, dml__f_udcode_cmp, udcode_p, num_udcode_p));
    return E_OK;
}

/* dml__f_tcodes
 *     The tool numbers of a layer's round lines, pads and arcs, with the
 *     size of the first feature of each. */
int dml__f_tcodes(int lyrid, tcode **tcode_p, int *num_tcode_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (tcode_p) && L_PTR (num_tcode_p), DML_F_STATUS_ARG);
    *tcode_p = nullptr;
    *num_tcode_p = 0;
    dml_f_code_list<tcode> l;
    GEN_RAISE(dml_f_code_travel(lyrid, [&](const dml_f_struc *f) {
        int type = F_TYPE(f);
        if (F_DCODE(f) == 0 || type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT ||
            F_SYM_TYPE(f) != DML_F_SYM_ROUND)
            return E_OK;
        bool added = false;
        tcode *r = dml_f_code_find(&l, F_DCODE(f), &added);
        if (added)
            r->size = f->sym;
        r->count++;
        return E_OK;
    }));
    GEN_RAISE(dml_f_code_out(l.rec, dml__f_tcode_cmp, tcode_p, num_tcode_p));
    return E_OK;
}
