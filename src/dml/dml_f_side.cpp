/* dml_f_side.cpp
 *     What a change of a layer's features sets off elsewhere: a symbol's
 *     cached outline is dropped and the steps refreshed, a step whose drill
 *     or rout layer changed is refreshed, the application's layer callbacks
 *     are told, the loss of a shape list is logged. Also the switch and
 *     counters of a self-intersection run, and appending contours and
 *     shapes as features. */
#include "dml.h"

#include <cstring>

#define DML_F_LYR(id) (dml_table[(id)].ptr.lyr)

/* Every layer type but drill and rout. */
#define DML_F_TYPES_NOT_DRL 1855

static uint8_t dml_f_sip_on = 0;
static uint8_t dml_f_sip_found = 0;
static uint8_t dml_f_sip_accepted = 0;

/* dml__f_sym_lyr_changed
 *     A read symbol layer that other layers refer to has changed: its cached
 *     outline goes and every step of its job is refreshed. */
int dml__f_sym_lyr_changed(int sym_lyrid)
{
    GEN_ASSERT(IS_LYR(sym_lyrid), DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = DML_F_LYR(sym_lyrid);
    if (!dml_table[sym_lyrid].is_read || !lyr->referenced)
        return E_OK;
    GEN_ASSERT(lyr->is_symbol && !lyr->standard_fsym, DML_F_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(sym_lyrid, &jobid));
    if (lyr->f_cont) {
        dml__f_arr_free((dml_f_struc *)lyr->f_cont, 1);
        GEN_FREE(lyr->f_cont);
        lyr->f_cont = nullptr;
    }
    GEN_RAISE(dml__stp_online_refresh_job(jobid, 1, 1, 1));
    return E_OK;
}

/* dml__f_sym_lyr_mark
 *     Notes that a feature refers to the symbol layer (not for a standard
 *     symbol's layer). */
int dml__f_sym_lyr_mark(int sym_lyrid)
{
    GEN_ASSERT(IS_LYR(sym_lyrid), DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = DML_F_LYR(sym_lyrid);
    if (lyr->standard_fsym)
        return E_OK;
    GEN_ASSERT(lyr->is_symbol, DML_F_STATUS_ARG);
    lyr->referenced = 1;
    return E_OK;
}

/* dml__f_drl_lyr_changed
 *     A read board drill or rout layer of a step has changed: the step's
 *     other board layers are refreshed. */
int dml__f_drl_lyr_changed(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_F_STATUS_ARG);
    const dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    if (!dml_table[lyrid].is_read || lyr->context != DML_LYR_CONTEXT_BOARD)
        return E_OK;
    GEN_ASSERT(!lyr->is_symbol && (lyr->type == DML_LYR_TYPE_DRL || lyr->type == DML_LYR_TYPE_ROUT),
               DML_F_STATUS_ARG);
    GEN_RAISE(dml__stp_online_refresh(ENT_PARENT(lyrid), 1, 1, 1, DML_LYR_CONTEXT_BOARD, DML_F_TYPES_NOT_DRL));
    return E_OK;
}

/* dml__f_lyr_cb_notify
 *     Passes (id, value) to the application's layer callback when lyrid is
 *     a board layer. */
int dml__f_lyr_cb_notify(int id, int lyrid, int value)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (DML_F_LYR(lyrid)->context != DML_LYR_CONTEXT_BOARD)
        return E_OK;
    GEN_RAISE(dml__data_lyr_cb_call(id, value));
    return E_OK;
}

/* dml__f_lyr_cb2_notify
 *     Passes (id, value) to the application's second layer callback when
 *     lyrid is a board layer other than solder mask, silk screen, solder
 *     paste and document. */
int dml__f_lyr_cb2_notify(int id, int lyrid, int value)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    const dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    if (lyr->context != DML_LYR_CONTEXT_BOARD)
        return E_OK;
    if (lyr->type == DML_LYR_TYPE_SOLDER_MASK || lyr->type == DML_LYR_TYPE_SILK_SCREEN ||
        lyr->type == DML_LYR_TYPE_SOLDER_PASTE || lyr->type == DML_LYR_TYPE_DOC)
        return E_OK;
    GEN_RAISE(dml__data_lyr_cb2_call(id, value));
    return E_OK;
}

/* dml__f_shapelist_deleted_msg
 *     Logs that the layer's shape list was dropped; an inverse copy is
 *     named by the layer it copies. */
int dml__f_shapelist_deleted_msg(int lyrid)
{
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml__data_inv_lyr_get(lyrid, &stat, &match));
    char name[LEN_NAME + 1] = "";
    const char *suffix = "";
    if (stat == 2) {
        GEN_RAISE(dml__data_get_name(match, name));
        suffix = gen__nls_nlst(GEN_NLS_KEY("(Positive copy)"));
    } else {
        GEN_RAISE(dml__data_get_name(lyrid, name));
    }
    gen__log_report("ACTION", gen__nls_nlst(GEN_NLS_KEY("Shapelist for layer %s %s was deleted - continuing normally")),
                    name, suffix);
    return E_OK;
}

/* ---- Self-intersection run ---- */

/* dml__f_sip_start
 *     Opens a self-intersection run: surfaces validated until its end are
 *     tested for self-intersection. */
int dml__f_sip_start(void)
{
    dml_f_sip_on = 1;
    dml_f_sip_found = 0;
    dml_f_sip_accepted = 0;
    return E_OK;
}

/* dml__f_sip_count
 *     Counts a self-intersecting surface when flag is set; returns flag. */
uint8_t dml__f_sip_count(uint8_t flag)
{
    if (flag)
        dml_f_sip_found++;
    return flag;
}

/* dml__f_sip_active
 *     1 during a self-intersection run. */
int dml__f_sip_active(void)
{
    return dml_f_sip_on;
}

/* dml__f_sip_accept
 *     Counts a self-intersecting surface kept as it is. */
int dml__f_sip_accept(void)
{
    dml_f_sip_accepted++;
    return E_OK;
}

/* dml__f_sip_end
 *     Closes the run: whether self-intersecting surfaces were found and
 *     whether any was kept unrepaired. */
int dml__f_sip_end(uint8_t *found_p, uint8_t *accepted_p)
{
    if (found_p)
        *found_p = dml_f_sip_found != 0;
    if (accepted_p)
        *accepted_p = dml_f_sip_accepted != 0;
    dml_f_sip_on = 0;
    dml_f_sip_found = 0;
    dml_f_sip_accepted = 0;
    return E_OK;
}

/* ---- Appending geometry ---- */

/* dml__f_add_surface
 *     Appends a surface with a copy of the contour. */
int dml__f_add_surface(int lyrid, mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR (cont), DML_F_STATUS_ARG);
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    f.ind = -1;
    F_SURFACE_CONT(&f) = cont;
    int ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &f, &ind, nullptr));
    return E_OK;
}

/* dml__f_add_shapes
 *     Appends each shape as a feature (polarity code 3: negative); the first
 *     failure is returned. */
int dml__f_add_shapes(int lyrid, const dml_f_shape_pol_struc *shapes, int count)
{
    GEN_ASSERT(count == 0 || L_PTR (shapes), DML_F_STATUS_ARG);
    for (int i = 0; i < count; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        GEN_RAISE(dml__f_from_shape(&shapes[i].shape, 0, &f));
        if (shapes[i].pol == 3)
            F_SET_POLARITY(&f, DML_F_POL_NEG);
        int ind = -1;
        int status = dml__f_add(lyrid, &f, &ind, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}
