/* dml_fsym_ref.cpp
 *     Symbol references (round, square, special), their names and boxes, and
 *     the symbol entities that hold special and standard symbols. */
#include "dml.h"

#include <cstdlib>
#include <cstring>
#include <string>

/* dml__fsym_is_fsym
 *     Whether a reference is valid: a size within 0..508,000,000 or a symbol
 *     layer. An unknown kind answers 0. */
int dml__fsym_is_fsym(int sym_type, int sym, int *is_fsym_p)
{
    GEN_ASSERT(L_PTR (is_fsym_p), DML_FSYM_STATUS_ARG);
    switch (sym_type) {
    case DML_F_SYM_ROUND:
    case DML_F_SYM_SQUARE:
        *is_fsym_p = sym >= 0 && sym <= DML_F_MAX_SYM;
        break;
    case DML_F_SYM_SPECIAL:
        *is_fsym_p = IS_FSYM(sym) ? 1 : 0;
        break;
    default:
        *is_fsym_p = 0;
        break;
    }
    return E_OK;
}

/* dml__fsym_check
 *     0 for a valid reference; 43006 for a size out of range, 43002 for a
 *     special value that is no symbol layer, 43001 for an unknown kind. */
int dml__fsym_check(int sym_type, int sym)
{
    switch (sym_type) {
    case DML_F_SYM_ROUND:
    case DML_F_SYM_SQUARE:
        if (sym < 0 || sym > DML_F_MAX_SYM) {
            GEN_TRACE();
            return DML_FSYM_STATUS_SIZE;
        }
        return E_OK;
    case DML_F_SYM_SPECIAL:
        if (!IS_FSYM(sym)) {
            GEN_TRACE();
            return DML_FSYM_STATUS_BAD_REF;
        }
        return E_OK;
    default:
        GEN_ASSERT(0, DML_FSYM_STATUS_ARG);
    }
}

/* dml__fsym_get_name_ext
 *     The name of a reference: the standard name of a round, square or
 *     standard symbol (format 1 in mils or microns, 0 in inches or
 *     millimetres), else the symbol layer's name.
 * Fills name; returns 0, 43006 for an invalid special value, 43001. */
int dml__fsym_get_name_ext(char *name, int units, int format, int sym_type, int sym)
{
    GEN_ASSERT(L_PTR (name), DML_FSYM_STATUS_ARG);
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    switch (sym_type) {
    case DML_F_SYM_ROUND:
    case DML_F_SYM_SQUARE:
        s.type = sym_type == DML_F_SYM_ROUND ? DML_FSYMLIB_TYPE_ROUND : DML_FSYMLIB_TYPE_SQUARE;
        s.u.w[0] = sym;
        GEN_RAISE(dml__fsymlib_struc_to_name_ext(&s, units, format, name));
        return E_OK;
    case DML_F_SYM_SPECIAL: {
        GEN_ASSERT(IS_FSYM (sym), DML_FSYM_STATUS_SIZE);
        char is_std = 0;
        if (dml_table[ENT_PARENT(sym)].ptr.stp->standard_fsym) {
            GEN_RAISE(dml__fsymlib_lyr_struc(sym, &is_std, &s));
            if (is_std) {
                GEN_RAISE(dml__fsymlib_struc_to_name_ext(&s, units, format, name));
                return E_OK;
            }
        }
        gen__str_cpy(name, dml_table[sym].name, LEN_NAME);
        return E_OK;
    }
    default:
        GEN_ASSERT(0, DML_FSYM_STATUS_ARG);
    }
}

/* dml__fsym_get_name
 *     dml__fsym_get_name_ext with sizes in mils or microns. */
int dml__fsym_get_name(char *name, int units, int sym_type, int sym)
{
    GEN_RAISE(dml__fsym_get_name_ext(name, units, 1, sym_type, sym));
    return E_OK;
}

/* dml__fsym_exists
 *     Whether a job (given by any of its entities) has a symbol of a name,
 *     with the flags of the store's find (2 reads it in from the job's disk
 *     list, 4 looks there without reading). *lyrid_p (may be NULL) gets the
 *     symbol's layer, NULL_DID when the symbol is only on disk. */
int dml__fsym_exists(int id, const char *name, int flags, int32_t *exists_p, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (exists_p), DML_FSYM_STATUS_ARG);
    *exists_p = 0;
    if (L_PTR(lyrid_p))
        *lyrid_p = NULL_DID;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int32_t found = 0;
    int symid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_SYM, name, jobid, flags, &found, &symid));
    if (!found)
        return E_OK;
    if (symid == NULL_DID) {
        *exists_p = 1;
        return E_OK;
    }
    int32_t lyr_found = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, symid, 0, &lyr_found, &lyrid));
    *exists_p = lyr_found ? 1 : 0;
    if (L_PTR(lyrid_p) && lyr_found)
        *lyrid_p = lyrid;
    return E_OK;
}

/* dml__fsym_lib_exists
 *     dml__fsym_exists in the library job (flags 2); no library, no symbol. */
int dml__fsym_lib_exists(const char *name, int32_t *exists_p, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (exists_p), DML_FSYM_STATUS_ARG);
    *exists_p = 0;
    if (L_PTR(lyrid_p))
        *lyrid_p = NULL_DID;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (libid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__fsym_exists(libid, name, 2, exists_p, lyrid_p));
    return E_OK;
}

static int dml_fsym_set1(int id, const char *name, std::intptr_t value)
{
    dml_data_arg arg = DML_ARG(name, value);
    return dml__data_set(id, &arg, 1);
}

/* Creates a symbol entity and its layer of the same name. */
static int dml_fsym_create_do(int id, const char *name, int *lyrid_p, int mark_new, int temporary)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (lyrid_p), DML_FSYM_STATUS_ARG);
    *lyrid_p = NULL_DID;
    int32_t exists = 0;
    GEN_RAISE(dml__fsym_exists(id, name, 4, &exists, nullptr));
    if (exists) {
        GEN_TRACE();
        return DML_FSYM_STATUS_EXISTS;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int symid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_SYM, name, jobid, temporary, &symid));
    int lyrid = NULL_DID;
    int st = dml_fsym_set1(symid, "is_read", 1);
    if (st == E_OK)
        st = dml__data_create(DML_ENT_TYPE_LYR, name, symid, 0, &lyrid);
    if (st == E_OK && mark_new) {
        st = dml__data_mark_changed_tree(symid);
        if (st == E_OK)
            st = dml__data_mark_changed_tree(lyrid);
        if (st == E_OK)
            st = dml_fsym_set1(lyrid, "is_read", 1);
    }
    if (st != E_OK) {
        dml__data_delete(symid);
        GEN_TRACE();
        return st;
    }
    *lyrid_p = lyrid;
    return E_OK;
}

/* dml__fsym_create, dml__fsym_create_tmp
 *     Creates a special symbol (a temporary one) and its layer; with mark_new
 *     both are marked for the next save and the layer counts as read.
 * Fills *lyrid_p; returns 0, 43001, 43007 when the name exists (also only on
 * the job's disk list), or the store's status (nothing is left behind). */
int dml__fsym_create(int id, const char *name, int *lyrid_p, int mark_new)
{
    GEN_RAISE(dml_fsym_create_do(id, name, lyrid_p, mark_new, 0));
    return E_OK;
}

int dml__fsym_create_tmp(int id, const char *name, int *lyrid_p, int mark_new)
{
    GEN_RAISE(dml_fsym_create_do(id, name, lyrid_p, mark_new, 1));
    return E_OK;
}

/* dml__fsym_create_standard
 *     The temporary, never saved symbol entity of a standard record, named by
 *     the record; its layer holds the record.
 * Fills *symid_p with the layer; returns 0, 43001, or the failing status
 * (the half-made symbol is deleted). */
int dml__fsym_create_standard(int id, const sym_struc *struc, int units, int *symid_p)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (symid_p), DML_FSYM_STATUS_ARG);
    *symid_p = NULL_DID;
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsymlib_struc_to_name(struc, units, name));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int symid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_SYM, name, jobid, 1, &symid));
    int lyrid = NULL_DID;
    int st = dml_fsym_set1(symid, "standard_fsym", 1);
    if (st == E_OK)
        st = dml__data_create(DML_ENT_TYPE_LYR, name, symid, 0, &lyrid);
    if (st == E_OK)
        st = dml_fsym_set1(symid, "standard_fsym", 1);
    if (st == E_OK)
        st = dml_fsym_set1(symid, "is_read", 1);
    if (st == E_OK)
        st = dml_fsym_set1(lyrid, "is_read", 1);
    if (st == E_OK)
        st = dml_fsym_set1(lyrid, "fsym_struc", (std::intptr_t)struc);
    if (st != E_OK) {
        dml__data_delete(symid);
        GEN_TRACE();
        return st;
    }
    *symid_p = lyrid;
    return E_OK;
}

/* dml__fsym_struc_to_ref
 *     The reference of a round or square record; other families give 43001. */
int dml__fsym_struc_to_ref(const sym_struc *struc, int *sym_type_p, int *sym_p)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (sym_type_p) && L_PTR (sym_p), DML_FSYM_STATUS_ARG);
    if (struc->type != DML_FSYMLIB_TYPE_ROUND && struc->type != DML_FSYMLIB_TYPE_SQUARE) {
        GEN_TRACE();
        return DML_FSYM_STATUS_ARG;
    }
    *sym_type_p = struc->type == DML_FSYMLIB_TYPE_ROUND ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE;
    *sym_p = struc->u.w[0];
    return E_OK;
}

/* dml__fsym_sym_lyr
 *     The layer of a symbol entity named like it, NULL_DID when none.
 * Returns 0, 43001, or 43003 when the entity is not a symbol. */
int dml__fsym_sym_lyr(int symid, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (lyrid_p), DML_FSYM_STATUS_ARG);
    *lyrid_p = NULL_DID;
    if (!IS_SYM(symid)) {
        GEN_TRACE();
        return DML_FSYM_STATUS_NOSYM;
    }
    GEN_RAISE(dml__fsym_find_lyr(symid, lyrid_p));
    return E_OK;
}

/* dml__fsym_get_lyr
 *     The layer of a symbol entity, which must exist (43001 otherwise). */
int dml__fsym_get_lyr(int symid, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (lyrid_p), DML_FSYM_STATUS_ARG);
    int lyrid2 = NULL_DID;
    GEN_RAISE(dml__fsym_sym_lyr(symid, &lyrid2));
    GEN_ASSERT(lyrid2 != NULL_DID, DML_FSYM_STATUS_ARG);
    *lyrid_p = lyrid2;
    return E_OK;
}

/* dml__fsym_is_standard
 *     Round and square are standard; a special reference (any layer) is when
 *     its parent group's standard flag is set. */
int dml__fsym_is_standard(int sym_type, int sym, int *is_standard_p)
{
    GEN_ASSERT(L_PTR (is_standard_p), DML_FSYM_STATUS_ARG);
    switch (sym_type) {
    case DML_F_SYM_ROUND:
    case DML_F_SYM_SQUARE:
        *is_standard_p = 1;
        return E_OK;
    case DML_F_SYM_SPECIAL: {
        GEN_ASSERT(IS_LYR (sym), DML_FSYM_STATUS_BAD_REF);
        int parent = ENT_PARENT(sym);
        GEN_ASSERT(IS_GRP (parent), DML_FSYM_STATUS_BAD_REF);
        *is_standard_p = dml_table[parent].ptr.stp->standard_fsym ? 1 : 0;
        return E_OK;
    }
    default:
        GEN_ASSERT(0, DML_FSYM_STATUS_ARG);
    }
}

/* dml__fsym_limits
 *     The box of a symbol around its origin: half the size each way for
 *     round and square (truncated), the layer's limits for a special symbol
 *     (all zeros when it is empty).
 * Returns 0, 43006 for a negative size, 43002 for an invalid special value. */
int dml__fsym_limits(int sym_type, int sym, mat_limits_struc *limits_p)
{
    GEN_ASSERT(L_PTR (limits_p), DML_FSYM_STATUS_ARG);
    switch (sym_type) {
    case DML_F_SYM_ROUND:
    case DML_F_SYM_SQUARE: {
        GEN_ASSERT(sym >= 0, DML_FSYM_STATUS_SIZE);
        int h = sym / 2;
        *limits_p = {-h, -h, h, h};
        return E_OK;
    }
    case DML_F_SYM_SPECIAL: {
        if (!IS_FSYM(sym)) {
            GEN_TRACE();
            return DML_FSYM_STATUS_BAD_REF;
        }
        const mat_limits_struc &l = dml_table[sym].ptr.lyr->limits;
        if (l.x_min > l.x_max)
            *limits_p = {0, 0, 0, 0};
        else
            *limits_p = l;
        return E_OK;
    }
    default:
        GEN_ASSERT(0, DML_FSYM_STATUS_ARG);
    }
}

/* dml__fsym_size
 *     Width and height of a symbol's box (0 by 0 for an empty symbol). */
int dml__fsym_size(int sym_type, int sym, int *width_p, int *height_p)
{
    GEN_ASSERT(L_PTR (width_p) && L_PTR (height_p), DML_FSYM_STATUS_ARG);
    if (sym_type != DML_F_SYM_SPECIAL) {
        GEN_ASSERT(sym_type == DML_F_SYM_ROUND || sym_type == DML_F_SYM_SQUARE, DML_FSYM_STATUS_ARG);
        *width_p = *height_p = sym;
        return E_OK;
    }
    mat_limits_struc l;
    GEN_RAISE(dml__fsym_limits(sym_type, sym, &l));
    *width_p = l.x_max - l.x_min;
    *height_p = l.y_max - l.y_min;
    return E_OK;
}

/* dml__fsym_is_symmetric
 *     Round and square are; a special symbol is when its box is centred
 *     within 1 mil and its width and height agree within 2 mils. */
int dml__fsym_is_symmetric(int sym_type, int sym, int *yes_p)
{
    GEN_ASSERT(L_PTR (yes_p), DML_FSYM_STATUS_ARG);
    if (sym_type != DML_F_SYM_SPECIAL) {
        *yes_p = 1;
        return E_OK;
    }
    mat_limits_struc l;
    GEN_RAISE(dml__fsym_limits(sym_type, sym, &l));
    long long cx = (long long)l.x_min + l.x_max, cy = (long long)l.y_min + l.y_max;
    long long d = ((long long)l.x_max - l.x_min) - ((long long)l.y_max - l.y_min);
    *yes_p = std::llabs(cx) <= 20320 && std::llabs(cy) <= 20320 && std::llabs(d) <= 20320;
    return E_OK;
}

/* dml__fsym_size_name
 *     "r" or "s" and a size in mils with 5 decimals (microns with 3 when
 *     units is 1). Fills name; returns 0, or 43001 for a special kind. */
int dml__fsym_size_name(char *name, int units, int sym_type, int size)
{
    GEN_ASSERT(L_PTR (name), DML_FSYM_STATUS_ARG);
    GEN_ASSERT(sym_type == DML_F_SYM_ROUND || sym_type == DML_F_SYM_SQUARE, DML_FSYM_STATUS_ARG);
    char num[64];
    if (units == 1)
        GEN_RAISE(dml__data_num2str(size / (DML_UNITS_PER_MM / 1000.0), 3, 0, num));
    else
        GEN_RAISE(dml__data_num2str(size / (double)DML_UNITS_PER_MIL, 5, 0, num));
    name[0] = sym_type == DML_F_SYM_ROUND ? 'r' : 's';
    gen__str_cpy(name + 1, num, LEN_NAME - 1);
    return E_OK;
}

/* Frees the contours a shape array owns. */
static void dml_fsym_shapes_free(mat_shape_struc *shapes, int num)
{
    for (int i = 0; i < num; i++)
        if (shapes[i].type == MAT_SHAPE_CONT && L_PTR(shapes[i].s.cont))
            mat__cont_free(shapes[i].s.cont);
}

/* dml__fsym_to_shapes
 *     The shapes a symbol draws: a circle or a square at the origin, or the
 *     shapes of a special symbol's features broken out one level.
 * Fills *shapes_p (NULL when there are none) and *num_shapes_p; the caller
 * owns the array and its contours. Returns 0 or the failing status (nothing
 * is then handed out). */
int dml__fsym_to_shapes(int sym_type, int sym, mat_shape_struc **shapes_p, int *num_shapes_p)
{
    GEN_ASSERT(L_PTR (shapes_p) && L_PTR (num_shapes_p), DML_FSYM_STATUS_ARG);
    *shapes_p = nullptr;
    *num_shapes_p = 0;
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    if (sym_type != DML_F_SYM_SPECIAL) {
        mat_shape_struc *s = (mat_shape_struc *)GEN_CALLOC(1, sizeof(mat_shape_struc));
        GEN_ASSERT(s != nullptr, DML_FSYM_STATUS_ARG);
        if (sym_type == DML_F_SYM_ROUND) {
            s->type = MAT_SHAPE_CIRCLE;
            s->s.circle = {{0, 0}, sym / 2};
        } else {
            s->type = MAT_SHAPE_SQUARE;
            s->s.square = {{0, 0}, sym / 2};
        }
        *shapes_p = s;
        *num_shapes_p = 1;
        return E_OK;
    }
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, DML_F_SYM_SPECIAL);
    pad.sym = sym;
    pad.ind = -1;
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_break(&pad, 0, &arr, &num));
    if (num == 0) {
        if (arr)
            GEN_FREE(arr);
        return E_OK;
    }
    mat_shape_struc *shapes = (mat_shape_struc *)GEN_CALLOC(num, sizeof(mat_shape_struc));
    if (!shapes) {
        dml__f_arr_free(arr, num);
        GEN_FREE(arr);
        GEN_ASSERT(shapes != nullptr, DML_FSYM_STATUS_ARG);
    }
    int st = E_OK, done = 0;
    for (; done < num; done++) {
        st = dml__f_to_shape(&arr[done], 0, &shapes[done]);
        if (st != E_OK)
            break;
        if (F_TYPE(&arr[done]) == DML_F_TYPE_SURFACE)
            F_SURFACE_CONT(&arr[done]) = nullptr; /* now the shape's */
    }
    dml__f_arr_free(arr, num);
    GEN_FREE(arr);
    if (st != E_OK) {
        dml_fsym_shapes_free(shapes, done);
        GEN_FREE(shapes);
        GEN_RAISE(st);
    }
    *shapes_p = shapes;
    *num_shapes_p = num;
    return E_OK;
}

/* dml__fsym_equal_trans
 *     Whether two symbols draw the same, each placed by its own transform
 *     (none: as they stand). Both must be symbol layers (43001). */
int dml__fsym_equal_trans(int sym1, int sym2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                          int *equal_p)
{
    GEN_ASSERT(L_PTR (equal_p), DML_FSYM_STATUS_ARG);
    *equal_p = 0;
    GEN_ASSERT(IS_FSYM (sym1) && IS_FSYM (sym2), DML_FSYM_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_compare_trans(sym1, sym2, trans1, trans2, equal_p));
    return E_OK;
}

/* dml__fsym_equal
 *     Whether two symbols hold the same features. */
int dml__fsym_equal(int sym1, int sym2, int *equal_p)
{
    GEN_RAISE(dml__fsym_equal_trans(sym1, sym2, nullptr, nullptr, equal_p));
    return E_OK;
}

/* The outline of a surface, a square pad or a special pad, placed by trans. */
static int dml_fsym_f_cont(const dml_f_struc *f, const mat_trans_struc *trans, mat_cont_struc **cont_p)
{
    *cont_p = nullptr;
    mat_cont_struc *cont = nullptr;
    if (F_TYPE(f) == DML_F_TYPE_SURFACE) {
        GEN_ASSERT(L_PTR (F_SURFACE_CONT (f)), DML_FSYM_STATUS_ARG);
        GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(f), &cont, __FILE__, __LINE__));
    } else if (F_TYPE(f) == DML_F_TYPE_PAD && F_SYM_TYPE(f) == DML_F_SYM_SQUARE) {
        mat_square_struc sq = {{0, 0}, f->sym / 2};
        GEN_RAISE(mat__cont_square_to_cont(&sq, &cont));
    } else if (F_TYPE(f) == DML_F_TYPE_PAD && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        mat_cont_struc *extra = nullptr;
        GEN_RAISE(dml__fglobal_pad_to_cont(f->sym, f, &cont, &extra));
        if (L_PTR(extra))
            mat__cont_free(extra);
    } else {
        GEN_ASSERT(0, DML_FSYM_STATUS_ARG);
    }
    if (L_PTR(cont) && L_PTR(trans)) {
        int st = mat__cont_trans(cont, trans);
        if (st != E_OK) {
            mat__cont_free(cont);
            GEN_RAISE(st);
        }
    }
    *cont_p = cont;
    return E_OK;
}

/* dml__fsym_f_equal
 *     Whether a feature placed by trans (none: identity) draws the same as a
 *     pad of a special symbol, within tol units: boxes first, then outlines.
 * Sets *equal_p; returns 0, 43001 for a feature kind without an outline, or
 * a passed status. */
int dml__fsym_f_equal(const dml_f_struc *f, const mat_trans_struc *trans, const dml_f_struc *pad, int tol,
                      int *equal_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (pad) && L_PTR (equal_p), DML_FSYM_STATUS_ARG);
    *equal_p = 0;
    mat_limits_struc lf, lp;
    GEN_RAISE(dml__f_limits(f, &lf));
    if (L_PTR(trans))
        GEN_RAISE(dml__trans_limits(&lf, trans));
    GEN_RAISE(dml__f_limits(pad, &lp));
    auto near = [tol](int a, int b) { return std::llabs((long long)a - b) <= tol; };
    if (!near(lf.x_min, lp.x_min) || !near(lf.y_min, lp.y_min) || !near(lf.x_max, lp.x_max) ||
        !near(lf.y_max, lp.y_max))
        return E_OK;
    mat_cont_struc *c1 = nullptr, *c2 = nullptr;
    GEN_RAISE(dml_fsym_f_cont(f, trans, &c1));
    int st = dml_fsym_f_cont(pad, nullptr, &c2);
    char eq = 0;
    if (st == E_OK && L_PTR(c1) && L_PTR(c2))
        st = mat__cont_equal(c1, c2, tol, &eq);
    if (L_PTR(c1))
        mat__cont_free(c1);
    if (L_PTR(c2))
        mat__cont_free(c2);
    GEN_RAISE(st);
    *equal_p = eq ? 1 : 0;
    return E_OK;
}

/* dml__fsym_find_match
 *     The first symbol of the job (in list order, names starting with
 *     prefix; none: all) whose pad at the origin draws like the feature under
 *     trans within tol. Fills sym_name (empty when none) and *symid_p with
 *     its layer (NULL_DID when none). */
int dml__fsym_find_match(int id, const dml_f_struc *f, const mat_trans_struc *trans, const char *prefix, int tol,
                         char *sym_name, int *symid_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (sym_name) && L_PTR (symid_p), DML_FSYM_STATUS_ARG);
    sym_name[0] = '\0';
    *symid_p = NULL_DID;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    std::string pattern = std::string(L_PTR(prefix) ? prefix : "") + "*";
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_SYM, pattern.c_str(), false, false, &list, &num));
    int st = E_OK;
    for (int i = 0; i < num && st == E_OK; i++) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        st = dml__fsym_exists(jobid, list[i], 2, &exists, &lyrid);
        if (st != E_OK || !exists || lyrid == NULL_DID)
            continue;
        dml_f_struc pad;
        std::memset(&pad, 0, sizeof(pad));
        F_SET_TYPE(&pad, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&pad, DML_F_SYM_SPECIAL);
        pad.sym = lyrid;
        pad.ind = -1;
        int eq = 0;
        st = dml__fsym_f_equal(f, trans, &pad, tol, &eq);
        if (st == E_OK && eq) {
            gen__str_cpy(sym_name, list[i], LEN_NAME);
            *symid_p = lyrid;
            break;
        }
    }
    gen__str_list_free(list, num);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__fsym_std_cont
 *     A copy of the outline the standard library keeps with a standard
 *     symbol's layer; *cont_p NULL when there is none or the symbol is not
 *     standard. Special references only (43001). */
int dml__fsym_std_cont(int sym_type, int sym, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (cont_p), DML_FSYM_STATUS_ARG);
    *cont_p = nullptr;
    GEN_ASSERT(sym_type == DML_F_SYM_SPECIAL, DML_FSYM_STATUS_ARG);
    int is_std = 0;
    GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &is_std));
    if (!is_std)
        return E_OK;
    const dml_f_struc *outline = (const dml_f_struc *)dml_table[sym].ptr.lyr->f_cont;
    if (!L_PTR(outline) || F_TYPE(outline) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(outline)))
        return E_OK;
    GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(outline), cont_p, __FILE__, __LINE__));
    return E_OK;
}
