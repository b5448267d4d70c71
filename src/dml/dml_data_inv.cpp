/* dml_data_inv.cpp
 *     Inverse layers: for a layer of negative polarity in the matrix, a
 *     scratch layer of its step holding the same features with inverted
 *     polarity on top of a positive surface over the step (its profile, or
 *     failing that the layer's extent), so that the negative layer can be
 *     treated as a positive one. Both layers remember the pairing (state 1
 *     in the original, 2 in the inverse layer); the feature edits keep the
 *     two in step while it lasts. */
#include "dml.h"

#include <cstring>

/* How far the covering surface reaches past the profile: 5 mils. */
#define DML_DATA_INV_GROW 50800

/* Progress reporting suspended for the life of a scope. */
struct dml_data_inv_quiet {
    dml_data_inv_quiet() { gen__com_progress_suspend(1, __FILE__, __LINE__); }
    ~dml_data_inv_quiet() { gen__com_progress_suspend(0, __FILE__, __LINE__); }
};

/* The covering surface: the step's profile, else a rectangle over the
 * layer's extent; *have_p = 0 (f zeroed) when there is neither. */
static int dml_data_inv_cover(int stpid, int lyrid, dml_f_struc *f, bool *have_p)
{
    *have_p = false;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(dml__stp_prf_poly(stpid, &poly, f));
    if (poly != nullptr) {
        *have_p = L_PTR(F_SURFACE_CONT(f));
        if (!*have_p)
            dml__f_arr_free(f, 1);
        return E_OK;
    }
    std::memset(f, 0, sizeof(*f));
    mat_limits_struc lim;
    GEN_RAISE(dml__f_lyr_limits(lyrid, &lim));
    if (!(lim.x_min < lim.x_max))
        return E_OK;
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof shape);
    GEN_RAISE(mat__trans_limits_to_rect(&lim, &shape));
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__cont_shape_to_cont(&shape, &cont));
    F_SET_TYPE(f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(f, DML_F_POL_POS);
    f->ind = -1;
    F_SURFACE_CONT(f) = cont;
    *have_p = true;
    return E_OK;
}

/* dml__data_inv_lyr_build
 *     A scratch layer under stpid: the covering surface grown by 5 mils,
 *     then every slot of lyrid (deleted ones too) in index order with its
 *     polarity inverted, its selection and its attributes. The new layer is
 *     in state 2 with lyrid as its match. A failed copy deletes it. */
int dml__data_inv_lyr_build(int stpid, int lyrid, int *inv_lyrid_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (inv_lyrid_p), DML_DATA_STATUS_ARG);
    *inv_lyrid_p = NULL_DID;
    {
        dml_data_inv_quiet quiet;
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    }
    dml_f_struc cover;
    bool have_cover = false;
    GEN_RAISE(dml_data_inv_cover(stpid, lyrid, &cover, &have_cover));
    int inv = NULL_DID;
    int status = dml__data_tmp_lyr_create(stpid, &inv);
    if (status != E_OK) {
        if (have_cover)
            dml__f_arr_free(&cover, 1);
        GEN_TRACE();
        return status;
    }
    dml_data_inv_quiet quiet;
    if (have_cover) {
        status = dml__f_resize(&cover, DML_DATA_INV_GROW, nullptr);
        int ind = -1;
        if (status == E_OK)
            status = dml__f_add(inv, &cover, &ind, nullptr);
        dml__f_arr_free(&cover, 1);
        if (status != E_OK) {
            dml__data_delete(inv);
            GEN_TRACE();
            return status;
        }
    }
    int cnum = 0;
    dml_f_struc f;
    while (dml__f_next(lyrid, 3, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int s_ind = F_IND(&f);
        F_SET_POLARITY(&f, F_POLARITY(&f) == DML_F_POL_POS ? DML_F_POL_NEG : DML_F_POL_POS);
        if (F_TYPE(&f) == DML_F_TYPE_TEXT)
            f.sym = lyrid;
        bool selected = F_SELECT(&f);
        F_SET_SELECT(&f, 0);
        F_SET_HAS_ATTR(&f, 0);
        int d_ind = -1;
        status = dml__f_add(inv, &f, &d_ind, nullptr);
        if (status == E_OK && selected)
            status = dml__f_select(inv, d_ind, 1);
        if (status == E_OK)
            status = dml__fatr_copy_f_lyr(lyrid, s_ind, inv, d_ind, nullptr, 0, nullptr);
        dml__f_arr_free(&f, 1);
        if (status != E_OK) {
            dml__data_delete(inv);
            GEN_TRACE();
            return status;
        }
    }
    dml_lyr_struc *inv_lyr = dml_table[inv].ptr.lyr;
    inv_lyr->inv_lyr_stat = 2;
    inv_lyr->inv_lyr_match.orig_id = lyrid;
    *inv_lyrid_p = inv;
    return E_OK;
}

/* dml__data_inv_lyr
 *     The inverse layer of a negative layer, built when the layer has none;
 *     NULL_DID for a positive layer. */
int dml__data_inv_lyr(int lyrid, int *inv_lyrid_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (inv_lyrid_p), DML_DATA_STATUS_ARG);
    *inv_lyrid_p = NULL_DID;
    int pol = 0;
    GEN_RAISE(dml__lst_lyr_polarity(lyrid, &pol));
    if (pol == 0)
        return E_OK;
    if (dml_table[lyrid].ptr.lyr->inv_lyr_stat == 1) {
        *inv_lyrid_p = dml_table[lyrid].ptr.lyr->inv_lyr_match.orig_id;
        return E_OK;
    }
    int stpid = ENT_PARENT(lyrid);
    int inv = NULL_DID;
    GEN_RAISE(dml__data_inv_lyr_build(stpid, lyrid, &inv));
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    lyr->inv_lyr_stat = 1;
    lyr->inv_lyr_match.orig_id = inv;
    *inv_lyrid_p = inv;
    return E_OK;
}

/* dml__data_inv_lyr_set
 *     Dissolves the pairing of a layer that has an inverse layer (which is
 *     deleted); the other states are only checked. */
int dml__data_inv_lyr_set(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_DATA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    switch (lyr->inv_lyr_stat) {
    case 1: {
        int inv = lyr->inv_lyr_match.orig_id;
        if (IS_LYR(inv))
            dml__data_delete(inv);
        lyr = dml_table[lyrid].ptr.lyr;
        lyr->inv_lyr_match.orig_id = NULL_DID;
        lyr->inv_lyr_stat = 0;
        break;
    }
    case 2: GEN_CHECK(IS_LYR(lyr->inv_lyr_match.orig_id)); break;
    case 0: GEN_CHECK(lyr->inv_lyr_match.orig_id == NULL_DID); break;
    default: GEN_ASSERT(lyr->inv_lyr_stat & 0, DML_DATA_STATUS_ARG);
    }
    return E_OK;
}

/* dml__data_inv_lyr_get
 *     The state of a layer and the layer it is paired with (NULL_DID in
 *     state 0). */
int dml__data_inv_lyr_get(int lyrid, int *inv_stat_p, int *match_id_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (inv_stat_p), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (match_id_p), DML_DATA_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    switch (lyr->inv_lyr_stat) {
    case 0: *match_id_p = NULL_DID; break;
    case 1:
    case 2: *match_id_p = lyr->inv_lyr_match.orig_id; break;
    default: GEN_ASSERT(lyr->inv_lyr_stat & 0, DML_DATA_STATUS_ARG);
    }
    *inv_stat_p = lyr->inv_lyr_stat;
    return E_OK;
}
