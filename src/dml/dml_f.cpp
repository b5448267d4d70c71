/* dml_f.cpp
 *     The feature array of a layer: growth, reading a layer on first use,
 *     the layer limits (with nested step-and-repeat layers), the integrity
 *     check, copying and releasing records, access by index and the lists
 *     of feature indices. */
#include "dml.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <vector>

const char *const dml_f_type_names[DML_F_TYPES_LEN] = {"line", "pad", "surface", "arc", "text"};

#define DML_F_LYR(id) (dml_table[(id)].ptr.lyr)

/* ---- Array growth ---- */

/* The growth step of a full array, by the layer's owner and size. */
static int dml_f_grow_step(int lyrid, int num_f)
{
    int parent = ENT_PARENT(lyrid);
    if (IS_FTP(parent))
        return 5;
    if (IS_SYM(parent))
        return 50;
    if (num_f <= 5000)
        return 1000;
    if (num_f <= 10000)
        return 2000;
    if (num_f <= 20000)
        return 4000;
    if (num_f <= 30000)
        return 6000;
    if (num_f <= 200000)
        return 20000;
    if (num_f <= 500000)
        return 50000;
    if (num_f <= 1000000)
        return 200000;
    return 400000;
}

/* Asks the system to back a large array with huge pages where it offers
 * them: a reader fills the feature array of a big layer in one pass, and the
 * first touch of every small page would cost a fault of its own. Only the
 * whole huge pages inside the array are marked; nothing changes where the
 * system has no huge pages. */
void dml__f_huge_pages(void *p, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t huge = (uintptr_t)2 << 20;
    if (bytes < 4 * huge)
        return;
    uintptr_t b = ((uintptr_t)p + huge - 1) & ~(huge - 1), e = ((uintptr_t)p + bytes) & ~(huge - 1);
    if (e > b)
        (void)madvise((void *)b, e - b, MADV_HUGEPAGE);
#else
    (void)p, (void)bytes;
#endif
}

/* The array of a released layer, while it is at least DML_F_SPARE_MIN bytes:
 * the next layer that starts an array of that order takes it, resized, so
 * that the pages it writes are those the system has backed already instead
 * of fresh ones it must fault in and zero one by one. One array is kept, the
 * larger; dml__f_spare_free gives it back. */
#define DML_F_SPARE_MIN ((size_t)8 << 20)
static void *dml_f_spare = nullptr;
static size_t dml_f_spare_bytes = 0;

/* dml__f_arr_release
 *     Frees the feature array of a layer (its records already released),
 *     alloc_f records long; a large one is kept for the next large array. */
void dml__f_arr_release(void *arr, int alloc_f)
{
    if (!arr)
        return;
    size_t bytes = alloc_f > 0 ? (size_t)alloc_f * sizeof(dml_f_struc) : 0;
    if (bytes < DML_F_SPARE_MIN || bytes <= dml_f_spare_bytes) {
        GEN_FREE(arr);
        return;
    }
    dml__f_spare_free();
    dml_f_spare = arr;
    dml_f_spare_bytes = bytes;
}

/* dml__f_spare_free
 *     Gives the kept array back to the memory layer. */
void dml__f_spare_free(void)
{
    if (dml_f_spare)
        GEN_FREE(dml_f_spare);
    dml_f_spare = nullptr;
    dml_f_spare_bytes = 0;
}

/* dml__f_lyr_alloc
 *     Makes room for num more records (0: one more, with the growth step of
 *     the layer); records are moved, never copied deeply. */
int dml__f_lyr_alloc(int lyrid, int num)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(num >= 0, DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    long long target = (long long)lyr->num_f + num;
    if (num == 0)
        target += dml_f_grow_step(lyrid, lyr->num_f);
    if (lyr->alloc_f >= target)
        return E_OK;
    GEN_ASSERT(target <= INT_MAX / (long long)sizeof(dml_f_struc), DML_F_STATUS_ARG);
    if (!lyr->f && dml_f_spare && (size_t)target * sizeof(dml_f_struc) >= DML_F_SPARE_MIN) {
        lyr->f = dml_f_spare;
        dml_f_spare = nullptr;
        dml_f_spare_bytes = 0;
    }
    dml_f_struc *f2 = (dml_f_struc *)GEN_REALLOC(lyr->f, (size_t)target * sizeof(dml_f_struc));
    GEN_ASSERT(L_PTR (f2), DML_F_STATUS_ARG);
    dml__f_huge_pages(f2, (size_t)target * sizeof(dml_f_struc));
    lyr->f = f2;
    lyr->alloc_f = (int32_t)target;
    return E_OK;
}

/* ---- Reading a layer ---- */

/* dml__f_lyr_read_one
 *     Reads one layer through its reading routine unless it is read; 44034
 *     when it has none. A failing reader leaves the layer unread. */
int dml__f_lyr_read_one(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (dml_table[lyrid].is_read)
        return E_OK;
    dml_read_lyr_rtn read_lyr_f = DML_F_LYR(lyrid)->read_lyr_f;
    if (!read_lyr_f) {
        gen__log_report("ERROR", "layer does not exist in the database - %s", dml_table[lyrid].name);
        return DML_F_STATUS_NO_READER;
    }
    char name[LEN_NAME + 1];
    gen__str_cpy(name, dml_table[lyrid].name, LEN_NAME);
    progress_open_frame("Reading layer to memory ...", 1, __FILE__, __LINE__, nullptr);
    progress_step_open("Reading layer to memory ...", 1, 0, __FILE__, __LINE__, nullptr);
    gen__com_progress_flag_set(0);
    int status = read_lyr_f(lyrid);
    gen__com_progress_flag_set(1);
    progress_step_close("Reading layer to memory ...", 0, __FILE__, __LINE__, nullptr);
    progress_frame_close("Reading layer to memory ...", __FILE__, __LINE__, nullptr);
    if (status != E_OK) {
        if (IS_LYR(lyrid))
            gen__log_report("ERROR", "unable to read layer - %s", name);
        GEN_TRACE();
        return status;
    }
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(lyrid, &arg, 1));
    return E_OK;
}

/* dml__f_lyr_sr_lyrids
 *     The distinct step ids of the step-and-repeat rows of the layer's step,
 *     in order of first appearance; the caller frees *ids_p. */
int dml__f_lyr_sr_lyrids(int lyrid, int **ids_p, int *num_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (ids_p) && L_PTR (num_p), DML_F_STATUS_ARG);
    *ids_p = nullptr;
    *num_p = 0;
    int parent = ENT_PARENT(lyrid);
    if (!IS_GRP(parent))
        return E_OK;
    const dml_sr_struc *sr = &dml_table[parent].ptr.stp->sr;
    if (sr->num_s <= 0)
        return E_OK;
    int *ids = (int *)GEN_MALLOC(sr->num_s * sizeof(int));
    GEN_ASSERT(L_PTR (ids), DML_F_STATUS_ARG);
    int n = 0;
    for (int i = 0; i < sr->num_s; i++) {
        int id = sr->s[i].id;
        if (std::find(ids, ids + n, id) == ids + n)
            ids[n++] = id;
    }
    *ids_p = ids;
    *num_p = n;
    return E_OK;
}

/* The layer of the given name in a group, NULL_DID when none. */
static int dml_f_same_lyr(int grpid, const char *name, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, grpid, 0, &exists, &id));
    if (exists)
        *lyrid_p = id;
    return E_OK;
}

/* dml__f_lyr_read
 *     Reads a layer's features unless it is read; with nested, first the
 *     same-named layers of the steps its step repeats, recursively. */
int dml__f_lyr_read(int lyrid, int nested)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (nested) {
        int *ids = nullptr, num = 0;
        GEN_RAISE(dml__f_lyr_sr_lyrids(lyrid, &ids, &num));
        int status = E_OK;
        char name[LEN_NAME + 1];
        gen__str_cpy(name, dml_table[lyrid].name, LEN_NAME);
        for (int i = 0; i < num && status == E_OK; i++) {
            int sub = NULL_DID;
            if (VALID_ID(ids[i]))
                status = dml_f_same_lyr(ids[i], name, &sub);
            if (status == E_OK && sub != NULL_DID)
                status = dml__f_lyr_read(sub, 1);
        }
        if (ids)
            GEN_FREE(ids);
        GEN_RAISE(status);
    }
    GEN_RAISE(dml__f_lyr_read_one(lyrid));
    return E_OK;
}

/* dml__f_lyr_unread
 *     Empties a read layer and marks it unread. */
int dml__f_lyr_unread(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (!dml_table[lyrid].is_read)
        return E_OK;
    GEN_RAISE(dml__f_lyr_clear(lyrid));
    dml_data_arg arg = DML_ARG("is_read", 0);
    GEN_RAISE(dml__data_set(lyrid, &arg, 1));
    return E_OK;
}

/* ---- Layer limits ---- */

/* Unites the limits of a layer (and, through the step-and-repeat table of
 * its step, of its nested layers) transformed by trans into the box. */
static int dml_f_lyr_limits_sr(int lyrid, int mode, const mat_trans_struc *trans, mat_limits_struc *limits, int depth)
{
    GEN_ASSERT(depth < 64, DML_F_STATUS_ARG);
    int parent = ENT_PARENT(lyrid);
    if (IS_GRP(parent)) {
        int num_s = dml_table[parent].ptr.stp->sr.num_s;
        for (int k = 0; k < num_s; k++) {
            dml_sr_line_struc row = dml_table[parent].ptr.stp->sr.s[k];
            int stpid = row.id;
            GEN_ASSERT(IS_GRP (stpid), DML_F_STATUS_NOT_LYR);
            int sub = NULL_DID;
            GEN_RAISE(dml_f_same_lyr(stpid, dml_table[lyrid].name, &sub));
            if (sub == NULL_DID)
                continue;
            for (int j = 0; j < row.nx; j++)
                for (int i = 0; i < row.ny; i++) {
                    mat_trans_struc t;
                    std::memset(&t, 0, sizeof(t));
                    t.origin.x = dml_table[stpid].ptr.stp->x_datum;
                    t.origin.y = dml_table[stpid].ptr.stp->y_datum;
                    t.offset.x = row.x + j * row.dx;
                    t.offset.y = row.y + i * row.dy;
                    t.mirror = (row.mirror != 0) ^ (row.flip != 0);
                    t.angle = row.orient >= 0 && row.orient <= 3 ? row.orient : 0;
                    if (row.orient == -1) {
                        t.angle = -1;
                        t.rad_angle = row.angle;
                        t.sin_angle = std::sin(row.angle);
                        t.cos_angle = std::cos(row.angle);
                    }
                    GEN_RAISE(mat__trans_compose(&t, trans));
                    GEN_RAISE(dml_f_lyr_limits_sr(sub, mode, &t, limits, depth + 1));
                }
        }
    }
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    if (lyr->num_f <= 0)
        return E_OK;
    mat_limits_struc box;
    if (mode == 2)
        box = lyr->limits;
    else
        GEN_RAISE(dml__f_arr_limits_mode(DML_LYR_F(lyr), lyr->num_f, mode, &box));
    if (box.x_min > box.x_max)
        return E_OK;
    if (trans)
        mat__trans_limits(&box, trans);
    GEN_RAISE(mat__trans_limits_union(&box, limits));
    return E_OK;
}

/* dml__f_lyr_limits_mode
 *     The layer's limits united with those of its nested layers, texts boxed
 *     in the given mode; the box starts empty. */
int dml__f_lyr_limits_mode(int lyrid, int mode, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR (limits), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    dml__data_limits_init(limits);
    GEN_RAISE(dml_f_lyr_limits_sr(lyrid, mode, nullptr, limits, 0));
    return E_OK;
}

/* dml__f_lyr_limits
 *     dml__f_lyr_limits_mode with the stored limits (mode 2). */
int dml__f_lyr_limits(int lyrid, mat_limits_struc *limits)
{
    GEN_RAISE(dml__f_lyr_limits_mode(lyrid, 2, limits));
    return E_OK;
}

/* dml__f_lyr_calc_limits
 *     Recomputes the stored limits from the live features. */
int dml__f_lyr_calc_limits(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    mat_limits_struc box = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    dml_f_struc *f = DML_LYR_F(lyr);
    for (int i = 0; i < lyr->num_f; i++) {
        if (F_DELETE(&f[i]))
            continue;
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits(&f[i], &b));
        GEN_RAISE(mat__trans_limits_union(&b, &box));
    }
    lyr->limits = box;
    return E_OK;
}

/* dml__f_lyr_limits_ext
 *     The limits of the live features into the box, leaving out lines that
 *     carry a set ".extended". */
int dml__f_lyr_limits_ext(int lyrid, mat_limits_struc *limits)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (limits), DML_F_STATUS_ARG);
    int num_ext = 0;
    GEN_RAISE(dml__fatr_val_extended(lyrid, &num_ext));
    *limits = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    for (int i = 0; i < lyr->num_f; i++) {
        dml_f_struc *f = DML_LYR_F(DML_F_LYR(lyrid)) + i;
        if (F_DELETE(f))
            continue;
        if (num_ext > 0 && F_TYPE(f) == DML_F_TYPE_LINE && F_IND(f) >= 0) {
            int ext = 0;
            GEN_RAISE(dml__fatr_get_extended(lyrid, F_IND(f), &ext));
            if (ext)
                continue;
        }
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits(f, &b));
        GEN_RAISE(mat__trans_limits_union(&b, limits));
    }
    return E_OK;
}

/* dml__f_lyr_ff_setup
 *     Sets up the fast-find grid of a layer filled in one go and the masks of
 *     every slot. */
int dml__f_lyr_ff_setup(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    mat_limits_struc box;
    GEN_RAISE(dml__f_lyr_limits(lyrid, &box));
    if (box.x_min <= box.x_max)
        GEN_RAISE(mat__trans_limits_grow(&box, 5080000, 5080000));
    dml__fidx_drop(lyrid);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    GEN_RAISE(dml__ff_calc_limits(ENT_PARENT(lyrid), &box, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb));
    for (int i = 0; i < DML_F_LYR(lyrid)->num_f; i++)
        GEN_RAISE(dml__f_ff_update(lyrid, DML_F_LYR(lyrid), DML_LYR_F(DML_F_LYR(lyrid)) + i, 0));
    return E_OK;
}

/* dml__f_lyr_check
 *     Integrity check of a layer's array: every slot's index and every live
 *     feature's validation. */
int dml__f_lyr_check(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    int num_f = lyr->num_f;
    GEN_ASSERT(num_f >= 0, DML_F_STATUS_ARG);
    dml_f_struc *f = DML_LYR_F(lyr);
    if (num_f > 0)
        GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    for (int i = 0; i < num_f; i++, f++) {
        GEN_ASSERT(F_IND (f) == i, DML_F_STATUS_ARG);
        if (F_DELETE(f))
            continue;
        int status = dml__f_check(lyrid, f);
        if (status != E_OK) {
            GEN_CHECK(status == E_OK);
            return status;
        }
        f = DML_LYR_F(DML_F_LYR(lyrid)) + i;
    }
    return E_OK;
}

/* ---- Records ---- */

/* dml__f_text_par_alloc
 *     Gives a text record a new zeroed parameter block; refused when it has
 *     one. */
int dml__f_text_par_alloc(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (f) && !L_PTR (F_TEXT_PARAM (f)), DML_F_STATUS_ARG);
    F_TEXT_PARAM(f) = (dml_f_text_param_struc *)GEN_CALLOC(1, sizeof(dml_f_text_param_struc));
    GEN_ASSERT(L_PTR (F_TEXT_PARAM (f)), DML_F_STATUS_ARG);
    return E_OK;
}

/* dml__f_text_par_str_alloc
 *     Gives a text record a new zeroed parameter block and a copy of str
 *     kept just after it, both in one block charged to the given source
 *     position; refused when the record has a block. */
int dml__f_text_par_str_alloc(dml_f_struc *f, const char *str, const char *file, int line)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (str) && !L_PTR (F_TEXT_PARAM (f)), DML_F_STATUS_ARG);
    std::size_t len = std::strlen(str);
    GEN_ASSERT(len < (std::size_t)INT_MAX - sizeof(dml_f_text_param_struc), DML_F_STATUS_ARG);
    char *b = (char *)gen__mem_malloc((int)(sizeof(dml_f_text_param_struc) + len + 1), 1, file, line);
    GEN_ASSERT(L_PTR (b), DML_F_STATUS_ARG);
    dml_f_text_param_struc *par = (dml_f_text_param_struc *)b;
    std::memset(par, 0, sizeof(*par));
    std::memcpy(b + sizeof(*par), str, len + 1);
    F_TEXT_PARAM(f) = par;
    F_TEXT_STR(f) = b + sizeof(*par);
    return E_OK;
}

/* dml__f_text_str_free
 *     Releases a text record's string unless its parameter block keeps it;
 *     the record is left without one. */
void dml__f_text_str_free(dml_f_struc *f)
{
    if (L_PTR(F_TEXT_STR(f)) && !F_TEXT_STR_IN_PARAM(f))
        GEN_FREE(F_TEXT_STR(f));
    F_TEXT_STR(f) = nullptr;
}

/* dml__f_dup
 *     Deep copy of a record: a surface's contour, a text's string and
 *     parameter block are copied, charged to the given source position. */
int dml__f_dup(const dml_f_struc *f1, dml_f_struc *f2, const char *file, int line)
{
    GEN_ASSERT(L_PTR (f1) && L_PTR (f2), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f1) < DML_F_TYPES_LEN || (F_TYPE (f1) & 0), DML_F_STATUS_TYPE);
    *f2 = *f1;
    switch (F_TYPE(f1)) {
    case DML_F_TYPE_SURFACE:
        F_SURFACE_CONT(f2) = nullptr;
        if (L_PTR(F_SURFACE_CONT(f1))) {
            int status = mat__cont_dup(F_SURFACE_CONT(f1), &F_SURFACE_CONT(f2), file, line);
            if (status != E_OK) {
                F_SURFACE_CONT(f2) = nullptr;
                GEN_ASSERT(status == E_OK, DML_F_STATUS_ARG);
            }
        }
        break;
    case DML_F_TYPE_TEXT: {
        F_TEXT_STR(f2) = nullptr;
        F_TEXT_PARAM(f2) = nullptr;
        GEN_ASSERT(L_PTR (F_TEXT_STR (f1)), DML_F_STATUS_ARG);
        if (!L_PTR(F_TEXT_PARAM(f1))) {
            F_TEXT_STR(f2) = gen__str_dup(F_TEXT_STR(f1), file, line);
            GEN_ASSERT(F_TEXT_STR (f2) != NULL, DML_F_STATUS_ARG);
            break;
        }
        /* the copy keeps its string with its parameter block */
        GEN_RAISE(dml__f_text_par_str_alloc(f2, F_TEXT_STR(f1), file, line));
        dml_f_text_param_struc *par = F_TEXT_PARAM(f2);
        *par = *F_TEXT_PARAM(f1);
        if (par->kind == 1 && L_PTR(par->sys)) {
            const dml_f_text_sys_struc *sys1 = F_TEXT_PARAM(f1)->sys;
            par->sys = (dml_f_text_sys_struc *)gen__mem_calloc(1, sizeof(dml_f_text_sys_struc), 1, file, line);
            bool ok = GEN_CHECK(L_PTR (par->sys));
            if (ok && L_PTR(sys1->cont))
                ok = GEN_CHECK(mat__cont_dup(sys1->cont, &par->sys->cont, file, line) == E_OK);
            if (ok && L_PTR(sys1->sys_enc)) {
                par->sys->sys_enc = gen__str_dup(sys1->sys_enc, file, line);
                ok = GEN_CHECK(F_TEXT_SYS_ENC (f2) != NULL);
            }
            if (!ok) {
                dml__f_arr_free(f2, 1);
                return DML_F_STATUS_ARG;
            }
        }
        break;
    }
    default:
        break;
    }
    return E_OK;
}

/* dml__f_arr_free
 *     Releases the owned parts of each of num_f records (never the records);
 *     a record pointer of 1000 or less does nothing. */
int dml__f_arr_free(dml_f_struc *f, int num_f)
{
    if (!L_PTR(f))
        return E_OK;
    for (int i = 0; i < num_f; i++) {
        dml_f_struc *r = &f[i];
        if (F_TYPE(r) == DML_F_TYPE_SURFACE) {
            if (L_PTR(F_SURFACE_CONT(r)))
                mat__cont_free(F_SURFACE_CONT(r));
            F_SURFACE_CONT(r) = nullptr;
        } else if (F_TYPE(r) == DML_F_TYPE_TEXT) {
            dml__f_text_str_free(r);
            dml_f_text_param_struc *par = F_TEXT_PARAM(r);
            if (L_PTR(par)) {
                if (par->kind == 1 && L_PTR(par->sys)) {
                    if (L_PTR(par->sys->cont))
                        mat__cont_free(par->sys->cont);
                    if (L_PTR(par->sys->sys_enc))
                        GEN_FREE(par->sys->sys_enc);
                    GEN_FREE(par->sys);
                }
                GEN_FREE(par);
            }
            F_TEXT_PARAM(r) = nullptr;
        }
    }
    return E_OK;
}

/* ---- Access by index ---- */

/* A typed view of a layer's array, for index checks. */
struct dml_f_arr_view {
    dml_f_struc *f;
    int32_t num_f;
};

static dml_f_arr_view dml_f_view(int lyrid)
{
    return {DML_LYR_F(DML_F_LYR(lyrid)), DML_F_LYR(lyrid)->num_f};
}

static int dml_f_get_do(int lyrid, int f_ind, dml_f_struc *f, bool any, const char *file, int line)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f), DML_F_STATUS_ARG);
    dml_f_arr_view view = dml_f_view(lyrid), *lyr = &view;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_F_STATUS_IND);
    if (!any)
        GEN_ASSERT(!F_DELETE (lyr->f + f_ind), DML_F_STATUS_IND);
    GEN_RAISE(dml__f_dup(lyr->f + f_ind, f, file, line));
    return E_OK;
}

/* dml__f_get
 *     A deep copy of a live feature; 44012 for an index out of range or a
 *     deleted slot. The caller releases it with dml__f_arr_free. */
int dml__f_get(int lyrid, int f_ind, dml_f_struc *f, const char *file, int line)
{
    GEN_RAISE(dml_f_get_do(lyrid, f_ind, f, false, file, line));
    return E_OK;
}

/* dml__f_get_any
 *     A deep copy of the slot, deleted or not. */
int dml__f_get_any(int lyrid, int f_ind, dml_f_struc *f, const char *file, int line)
{
    GEN_RAISE(dml_f_get_do(lyrid, f_ind, f, true, file, line));
    return E_OK;
}

/* dml__f_exists
 *     1 when the index is in range and the slot is live, else 0. */
int dml__f_exists(int lyrid, int f_ind, int *exists_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (exists_p), DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    *exists_p = IS_BOUNDED(f_ind, lyr->num_f) && !F_DELETE(DML_LYR_F(lyr) + f_ind);
    return E_OK;
}

/* dml__f_get_type
 *     The type, and optionally the symbol kind and symbol word, of a live
 *     feature. */
int dml__f_get_type(int lyrid, int f_ind, int *type_p, int *sym_type_p, int *sym_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (type_p), DML_F_STATUS_ARG);
    dml_f_arr_view view = dml_f_view(lyrid), *lyr = &view;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_F_STATUS_IND);
    GEN_ASSERT(!F_DELETE (lyr->f + f_ind), DML_F_STATUS_IND);
    const dml_f_struc *f = lyr->f + f_ind;
    *type_p = F_TYPE(f);
    if (L_PTR(sym_type_p))
        *sym_type_p = F_SYM_TYPE(f);
    if (L_PTR(sym_p))
        *sym_p = f->sym;
    return E_OK;
}

/* ---- Lists of feature indices ---- */

/* dml__f_ind_str_init
 *     Empties a list without releasing anything. */
void dml__f_ind_str_init(ind_str *list)
{
    if (!L_PTR(list))
        return;
    list->ind = nullptr;
    list->num_ind = 0;
    list->alloc_ind = 0;
}

/* dml__f_ind_str_reset
 *     Sets the count to 0, keeping the buffer. */
void dml__f_ind_str_reset(ind_str *list)
{
    if (L_PTR(list))
        list->num_ind = 0;
}

/* dml__f_ind_str_free
 *     Releases the buffer and empties the list. */
void dml__f_ind_str_free(ind_str *list)
{
    if (!L_PTR(list))
        return;
    if (list->ind)
        GEN_FREE(list->ind);
    dml__f_ind_str_init(list);
}

/* dml__f_ind_str_add
 *     Appends an index; 44012 for a negative one. */
int dml__f_ind_str_add(ind_str *list, int ind)
{
    GEN_ASSERT(L_PTR (list), DML_F_STATUS_ARG);
    GEN_ASSERT(ind >= 0, DML_F_STATUS_IND);
    if (list->num_ind >= list->alloc_ind) {
        int grow = 2 * list->alloc_ind;
        grow = std::max(1000, std::min(grow, 1000000));
        void *_new_buf = GEN_REALLOC(list->ind, ((size_t)list->alloc_ind + grow) * sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
        list->ind = (int *)_new_buf;
        list->alloc_ind += grow;
    }
    list->ind[list->num_ind++] = ind;
    return E_OK;
}

/* dml__f_ind_str_remove
 *     Replaces the first entry equal to ind by -1. */
int dml__f_ind_str_remove(ind_str *list, int ind)
{
    GEN_ASSERT(L_PTR (list), DML_F_STATUS_ARG);
    GEN_ASSERT(ind >= 0, DML_F_STATUS_IND);
    for (int i = 0; i < list->num_ind; i++)
        if (list->ind[i] == ind) {
            list->ind[i] = -1;
            break;
        }
    return E_OK;
}

/* dml__f_ind_str_copy
 *     Copies the entries of one list into another, growing it when smaller. */
int dml__f_ind_str_copy(const ind_str *src, ind_str *dst)
{
    GEN_ASSERT(L_PTR (src) && L_PTR (dst), DML_F_STATUS_ARG);
    if (dst->alloc_ind < src->num_ind) {
        void *_new_buf = GEN_REALLOC(dst->ind, (size_t)src->num_ind * sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
        dst->ind = (int *)_new_buf;
        dst->alloc_ind = src->num_ind;
    }
    if (src->num_ind > 0)
        std::memcpy(dst->ind, src->ind, (size_t)src->num_ind * sizeof(int));
    dst->num_ind = src->num_ind;
    return E_OK;
}

/* dml__f_ind_cmp
 *     Ascending order of two ints, for qsort. */
int dml__f_ind_cmp(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

/* The sorted union of two lists without repeated values into a new buffer
 * of the summed length. */
static int dml_f_ind_union(const ind_str *l1, const ind_str *l2, int **buf_p, int *num_p, int *alloc_p)
{
    int n = l1->num_ind + l2->num_ind;
    int *buf = nullptr;
    if (n > 0) {
        buf = (int *)GEN_MALLOC((size_t)n * sizeof(int));
        GEN_ASSERT(L_PTR (buf), DML_F_STATUS_ARG);
        if (l1->num_ind)
            std::memcpy(buf, l1->ind, (size_t)l1->num_ind * sizeof(int));
        if (l2->num_ind)
            std::memcpy(buf + l1->num_ind, l2->ind, (size_t)l2->num_ind * sizeof(int));
        std::qsort(buf, (size_t)n, sizeof(int), dml__f_ind_cmp);
    }
    int m = (int)(std::unique(buf, buf + n) - buf);
    *buf_p = buf;
    *num_p = m;
    *alloc_p = n;
    return E_OK;
}

/* dml__f_ind_str_union
 *     The sorted union without duplicates of two lists into a new list. */
int dml__f_ind_str_union(const ind_str *list1, const ind_str *list2, ind_str *out)
{
    GEN_ASSERT(L_PTR (list1) && L_PTR (list2) && L_PTR (out), DML_F_STATUS_ARG);
    int *buf = nullptr, num = 0, alloc = 0;
    GEN_RAISE(dml_f_ind_union(list1, list2, &buf, &num, &alloc));
    out->ind = buf;
    out->num_ind = num;
    out->alloc_ind = alloc;
    return E_OK;
}

/* dml__f_ind_str_merge
 *     List 1 becomes the sorted union without duplicates of both lists. */
int dml__f_ind_str_merge(ind_str *list1, const ind_str *list2)
{
    GEN_ASSERT(L_PTR (list1) && L_PTR (list2), DML_F_STATUS_ARG);
    int *buf = nullptr, num = 0, alloc = 0;
    GEN_RAISE(dml_f_ind_union(list1, list2, &buf, &num, &alloc));
    if (list1->ind)
        GEN_FREE(list1->ind);
    list1->ind = buf;
    list1->num_ind = num;
    list1->alloc_ind = alloc;
    return E_OK;
}
