/* edt_stp_coupon.cpp
 *     The coupon placement elements of a step verification page: filled
 *     from the coupon attributes of a coupon step and of one of its drill or
 *     rout layers, their forms switched by coupon type and method, the
 *     typed step and layer names validated, and the coupon step taken from
 *     the one selected step-and-repeat row. The page itself is another
 *     tool's: these routines work on any page that has the elements. */
#include "edt.h"

#include "gui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Background colour given to the "step_sel" element once the coupon step has been taken from a
// selected row.
const int BG = 608585;
// Factor from an attribute's mils to the size units that edt__size_to_s_milmicron formats; for
// example 2 mils becomes 20320.
const double UNITS_PER_MIL = 10160.0;

// Logs the failed condition's text with this file and the given line under "INTERNAL", and returns
// EDT_STP_STATUS_ARG so callers can return its result directly as their status.
int fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return EDT_STP_STATUS_ARG;
}

// Returns from the enclosing routine, so it fits only routines that return a status; the condition
// text and __LINE__ of the use go to fail.
#define CPN_CHECK(c)                                                                                                   \
    do {                                                                                                               \
        if (!(c))                                                                                                      \
            return fail("(" #c ")", __LINE__);                                                                         \
    } while (0)

/* An attribute of an entity by name: its value, or the definition's
 * default when the entity has none. */
int atr_value(int id, const char *name, dml_atr_val *val_p, int *type_p)
{
    *val_p = dml_atr_val{};
    // The attribute's definition comes from the job's attribute table, so the entity is first
    // resolved to its job and the job's "job_atrid" read.
    int jobid = NULL_DID, atrid = NULL_DID, atr_num = -1;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    GEN_RAISE(dml__atr_name2num(id, name, -1, &atr_num));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    // The type is reported whatever value is found below, since callers use it to pick the union
    // field.
    CPN_CHECK(L_PTR(elem));
    *type_p = elem->type;
    // Scans the attributes the entity itself carries until dml__etr_next reports a negative
    // number; a match returns the entity's own value.
    for (int k = 0, num = -1;;) {
        GEN_RAISE(dml__etr_next(id, &k, &num));
        if (num < 0)
            break;
        if (num == atr_num) {
            GEN_RAISE(dml__etr_get_val(id, atr_num, val_p));
            return E_OK;
        }
    }
    // Nothing matched, so the value is the definition's default. A text value is allocated here or
    // by dml__etr_get_val, and atr_int and atr_real free it.
    GEN_RAISE(dml__atr_elem_def(elem, atr_num, val_p));
    return E_OK;
}

// Reads an attribute as an integer whatever its type.
int atr_int(int id, const char *name, int *v)
{
    dml_atr_val val{};
    int type = 0;
    GEN_RAISE(atr_value(id, name, &val, &type));
    // A float is rounded to the nearest integer, halves away from zero (2.5 gives 3). Text goes
    // through atoi, so "12abc" gives 12 and a non-numeric or missing text gives 0.
    if (type == DML_ATR_TYPE_FLT)
        *v = (int)std::lround(val.u.f);
    else if (type == DML_ATR_TYPE_TXT) {
        *v = val.u.t ? std::atoi(val.u.t) : 0;
        if (val.u.t)
            GEN_FREE(val.u.t);
    } else
        *v = val.u.i;
    return E_OK;
}

// Reads an attribute as a double; a text that fails to convert leaves 0 unless gen__str_to_num
// writes otherwise, since its status is ignored.
int atr_real(int id, const char *name, double *v)
{
    dml_atr_val val{};
    int type = 0;
    GEN_RAISE(atr_value(id, name, &val, &type));
    if (type == DML_ATR_TYPE_FLT)
        *v = val.u.f;
    else if (type == DML_ATR_TYPE_TXT) {
        *v = 0;
        if (val.u.t) {
            gen__str_to_num(val.u.t, v, nullptr);
            GEN_FREE(val.u.t);
        }
    } else
        *v = val.u.i;
    return E_OK;
}

// Sets an option menu to one index through the array form of gui__page_set_options.
int set_option(int page, const char *name, int index)
{
    GEN_RAISE(gui__page_set_options(page, name, &index, 1));
    return E_OK;
}

// Thirty-two characters hold any int with its sign.
int set_int_text(int page, const char *name, int v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", v);
    GEN_RAISE(gui__page_set_text(page, name, text));
    return E_OK;
}

/* A size in mils from an attribute, shown in mil or micron. */
int set_size(int edt_num, int page, int lyrid, const char *atr, const char *elem)
{
    // Attribute sizes are stored in mils and converted to size units before formatting.
    double mils = 0;
    GEN_RAISE(atr_real(lyrid, atr, &mils));
    const int size = (int)std::lround(mils * UNITS_PER_MIL);
    char text[100];
    GEN_RAISE(edt__size_to_s_milmicron(edt_num, size, 1, text));
    GEN_RAISE(gui__page_set_text(page, elem, text));
    return E_OK;
}

/* A trimmed text element as an allocated copy (at most 199 characters). */
int read_trimmed(int page, const char *name, char **out_p)
{
    // Longer page texts are cut to 199 characters by this buffer before trimming.
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(page, name, text, (int)sizeof(text)));
    gen__str_trim(text);
    *out_p = (char *)GEN_MALLOC(std::strlen(text) + 1);
    // The caller owns the copy and releases it with GEN_FREE, as edt__stp_coupon_read_names does.
    if (!(*out_p != nullptr))
        return fail("(text != NULL)", __LINE__);
    std::memcpy(*out_p, text, std::strlen(text) + 1);
    return E_OK;
}

/* The first pad carrying .extended, 0, 0 when there is none. */
int extended_point(int lyrid, int *x_p, int *y_p)
{
    *x_p = *y_p = 0;
    // A layer whose attribute set has no .extended yields 0, 0 without an error.
    int atr_num = -1;
    if (dml__atr_name2num_try(lyrid, ".extended", -1, &atr_num) != E_OK || atr_num < 0)
        return E_OK;
    // The features must be in memory before they can be counted and fetched.
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    for (int i = 0; i < num_f; i++) {
        dml_f_struc f{};
        // A feature that cannot be fetched is skipped, and its extended error text cleared so it
        // does not surface with a later status.
        if (dml__f_get(lyrid, i, &f, __FILE__, __LINE__) != E_OK) {
            gen__err_ext_reset();
            continue;
        }
        const bool pad = F_TYPE(&f) == DML_F_TYPE_PAD;
        // The coordinates are copied before dml__f_arr_free releases the feature, and are used
        // only for pads.
        const int x = f.f.pad.x, y = f.f.pad.y;
        dml__f_arr_free(&f, 1);
        if (!pad)
            continue;
        dml_fatr_struc set{};
        GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, i, &set));
        // The first pad in feature order with any .extended value wins.
        if (set.num_val > 0) {
            *x_p = x;
            *y_p = y;
            return E_OK;
        }
    }
    return E_OK;
}

// Hands out the editor's verification array: entry 0 is the page or EDT_STP_VERIF_NOT_ACTIVE, and
// entry 1 is nonzero while the page waits for a step-and-repeat row. It may be null, and each
// caller checks it.
int verific(int edt_num, int32_t **v_p)
{
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    CPN_CHECK(L_PTR(st));
    *v_p = st->se_verific_p;
    return E_OK;
}

} // namespace

/* edt__stp_se_verific_reset
 *     No page shown, not waiting. */
int edt__stp_se_verific_reset(int edt_num)
{
    int32_t *v = nullptr;
    GEN_RAISE(verific(edt_num, &v));
    if (!L_PTR(v))
        return fail("(L_PTR(edt->g.se_verific_p))", __LINE__);
    // Entry 2 is reset to -1 alongside; nothing in these routines reads it.
    v[0] = EDT_STP_VERIF_NOT_ACTIVE;
    v[1] = 0;
    v[2] = -1;
    return E_OK;
}

/* edt__stp_coupon_from_sr
 *     The coupon step from the selected row while the page waits for it. */
int edt__stp_coupon_from_sr(int edt_num)
{
    int32_t *v = nullptr;
    GEN_RAISE(verific(edt_num, &v));
    // Returning quietly here keeps edt__stp_coupon_take_step's precondition, which fails when the
    // page is not waiting, from ever being reached through row selection.
    if (!L_PTR(v) || !v[1] || v[0] == EDT_STP_VERIF_NOT_ACTIVE)
        return E_OK;
    GEN_RAISE(edt__stp_coupon_take_step(edt_num));
    return E_OK;
}

/* edt__stp_coupon_take_step
 *     The step of the one selected step-and-repeat row becomes the page's
 *     coupon step; more or fewer rows do nothing. */
int edt__stp_coupon_take_step(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    CPN_CHECK(L_PTR(edt) && L_PTR(st));
    int32_t *v = st->se_verific_p;
    // Unlike edt__stp_coupon_from_sr, calling this without a waiting, active page is a failure.
    if (!(L_PTR(v) && v[1] && v[0] != EDT_STP_VERIF_NOT_ACTIVE))
        return fail("(SE_VERIFIC_ACTIVE(edt) && SE_VERIFIC_PAGE(edt) != STP_VERIF_NOT_ACTIVE)", __LINE__);
    // No selected row or several selected rows leave the page and the waiting flag unchanged.
    if (st->num_sr_sel != 1 || !L_PTR(st->sr_sel))
        return E_OK;
    // The step's step-and-repeat table is read into an allocated array that must be freed on every
    // path. The status is therefore held and raised only after the free.
    dml_sr_struc sr{nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", &sr);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    const int line = st->sr_sel[0];
    char name[LEN_NAME + 1] = "";
    int status = E_OK;
    // An out-of-range selected line fails, but only after the table is released below.
    if (line < 0 || line >= sr.num_s)
        status = fail("(IS_BETWEEN(0, line, sr->num_s - 1))", __LINE__);
    else
        status = dml__data_get_name(sr.s[line].id, name);
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(status);
    const int page = v[0];
    GEN_RAISE(gui__page_set_text(page, "step", name));
    GEN_RAISE(gui__page_set_bg_color(page, "step_sel", BG));
    // Clearing the waiting flag before the mouse mode is reapplied and the page refilled makes any
    // later row selection through edt__stp_coupon_from_sr do nothing.
    v[1] = 0;
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    GEN_RAISE(edt__stp_coupon_show(edt_num, page, name));
    return E_OK;
}

/* edt__stp_coupon_type_forms
 *     The forms of a coupon type (0 any, 1 drill, 2 rout); a type shown
 *     already changes nothing, a new one empties the layer part. */
int edt__stp_coupon_type_forms(int edt_num, int page, int type)
{
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    CPN_CHECK(L_PTR(st));
    // Repeating the shown type returns early, so the layer part keeps its contents.
    if (type == st->coupon_type_shown)
        return E_OK;
    // Type 0 disables the parameter forms; it does not touch "rout_params_form", which keeps the
    // state the last type gave it.
    if (type == 0) {
        GEN_RAISE(gui__page_set_insensitive(page, "calc_params_form"));
        GEN_RAISE(gui__page_set_insensitive(page, "split"));
        GEN_RAISE(gui__page_set_insensitive(page, "mode_form"));
        GEN_RAISE(gui__page_set_insensitive(page, "min_hits"));
    } else if (type == 1) {
        GEN_RAISE(gui__page_set_sensitive(page, "calc_params_form"));
        GEN_RAISE(gui__page_set_insensitive(page, "rout_params_form"));
        GEN_RAISE(gui__page_set_sensitive(page, "split"));
        GEN_RAISE(gui__page_set_sensitive(page, "mode_form"));
        GEN_RAISE(gui__page_set_sensitive(page, "min_hits"));
    } else if (type == 2) {
        GEN_RAISE(gui__page_set_sensitive(page, "calc_params_form"));
        GEN_RAISE(gui__page_set_sensitive(page, "rout_params_form"));
        GEN_RAISE(gui__page_set_insensitive(page, "split"));
        GEN_RAISE(gui__page_set_sensitive(page, "mode_form"));
        GEN_RAISE(gui__page_set_insensitive(page, "min_hits"));
    } else {
        // An unknown type fails before coupon_type_shown changes, so the next call still compares
        // against the last valid type.
        return fail("(value & 0)", __LINE__);
    }
    st->coupon_type_shown = type;
    // An empty name is refused by edt__stp_coupon_check with EDT_STP_STATUS_NO_LYR_NAME, so the
    // layer part falls back to method 0 with an empty layer text.
    GEN_RAISE(edt__stp_coupon_show_layer(edt_num, ""));
    return E_OK;
}

/* edt__stp_coupon_method_forms
 *     Method 0 no parameters, 1 the parameters, 2 also the point. */
int edt__stp_coupon_method_forms(int page, int method)
{
    GEN_RAISE(gui__page_set_sensitivity(page, "method_params_form", method != 0));
    // Method 0 leaves the point form's own sensitivity alone, since its enclosing form is already
    // insensitive.
    if (method != 0)
        GEN_RAISE(gui__page_set_sensitivity(page, "point_method_params_form", method == 2));
    return E_OK;
}

/* edt__stp_coupon_show
 *     The whole page for a coupon step: its coupon options, the forms of
 *     its type and the layer part for the page's layer. */
int edt__stp_coupon_show(int edt_num, int page, const char *stp_name)
{
    CPN_CHECK(L_PTR(edt__data_rec(edt_num)) && L_PTR(stp_name));
    if (!(page != EDT_STP_VERIF_NOT_ACTIVE))
        return fail("(page_num != STP_VERIF_NOT_ACTIVE)", __LINE__);
    int stpid = NULL_DID;
    // An empty or unknown step name leaves stpid null, and the page is then left as it was.
    if (stp_name[0] != '\0') {
        int32_t exists = 0, jobid = NULL_DID;
        GEN_RAISE(dml__data_job_resolve(edt__data_rec(edt_num)->stpid, &jobid));
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, jobid, 3, &exists, &stpid));
        if (!exists)
            stpid = NULL_DID;
    }
    // The layer text is read before edt__stp_coupon_type_forms runs, because a type change empties
    // that text; the saved name is shown again below.
    char layer[200] = "";
    GEN_RAISE(gui__page_get_text(page, "layer", layer, (int)sizeof(layer)));
    gen__str_trim(layer);
    if (stpid == NULL_DID)
        return E_OK;
    int type = 0, mode = 0, order = 0, split = 0;
    // Each option is set from the step's own coupon attribute, or from the definition's default
    // when the step has none.
    GEN_RAISE(atr_int(stpid, ".se_coupon", &type));
    GEN_RAISE(set_option(page, "type", type));
    GEN_RAISE(atr_int(stpid, ".se_coupon_mode", &mode));
    GEN_RAISE(set_option(page, "mode", mode));
    GEN_RAISE(atr_int(stpid, ".se_coupon_order", &order));
    GEN_RAISE(set_int_text(page, "order", order));
    GEN_RAISE(atr_int(stpid, ".se_coupon_split_num", &split));
    GEN_RAISE(set_option(page, "split", split));
    // This may empty the layer part, which the next line refills for the saved layer name.
    GEN_RAISE(edt__stp_coupon_type_forms(edt_num, page, type));
    GEN_RAISE(edt__stp_coupon_show_layer(edt_num, layer));
    return E_OK;
}

/* edt__stp_coupon_show_layer
 *     The layer part: a refused name shows method 0 and the name only;
 *     an accepted layer its coupon attributes and, for method 2, the point
 *     of its first .extended pad. */
int edt__stp_coupon_show_layer(int edt_num, const char *lyr_name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CPN_CHECK(L_PTR(edt) && L_PTR(lyr_name));
    int32_t *v = nullptr;
    GEN_RAISE(verific(edt_num, &v));
    CPN_CHECK(L_PTR(v));
    // The page is taken from the verification array, not from a parameter, so this works only
    // while a page is shown.
    const int page = v[0];
    if (!(page != EDT_STP_VERIF_NOT_ACTIVE))
        return fail("(page_num != STP_VERIF_NOT_ACTIVE)", __LINE__);
    int lyrid = NULL_DID, refused = E_OK;
    GEN_RAISE(edt__stp_coupon_check(edt_num, page, lyr_name, &lyrid, &refused));
    // A refused layer keeps its typed name but shows method 0. The extended error text that
    // edt__stp_coupon_check set is cleared, since the refusal is not reported here.
    if (refused != E_OK) {
        gen__err_ext_reset();
        GEN_RAISE(set_option(page, "method", 0));
        GEN_RAISE(edt__stp_coupon_method_forms(page, 0));
        GEN_RAISE(gui__page_set_text(page, "layer", lyr_name));
        return E_OK;
    }
    int method = 0, dist_t = 0, min_hits = 0, direct = 0;
    GEN_RAISE(atr_int(lyrid, ".se_coupon_method", &method));
    GEN_RAISE(atr_int(lyrid, ".se_coupon_dist_type", &dist_t));
    GEN_RAISE(atr_int(lyrid, ".se_coupon_min_hits", &min_hits));
    double slot_ang = 0;
    GEN_RAISE(atr_real(lyrid, ".se_coupon_slot_angle", &slot_ang));
    // The direction and the .extended pad point are read only for method 2; for any other method
    // both stay 0 and are shown as such.
    if (method == 2)
        GEN_RAISE(atr_int(lyrid, ".se_coupon_direct", &direct));
    int px = 0, py = 0;
    if (method == 2)
        GEN_RAISE(extended_point(lyrid, &px, &py));
    GEN_RAISE(gui__page_set_text(page, "layer", lyr_name));
    GEN_RAISE(edt__stp_coupon_method_forms(page, method));
    GEN_RAISE(set_option(page, "method", method));
    GEN_RAISE(set_option(page, "dist_t", dist_t));
    GEN_RAISE(set_size(edt_num, page, lyrid, ".se_coupon_dist", "dist"));
    GEN_RAISE(set_int_text(page, "min_hits", min_hits));
    GEN_RAISE(set_size(edt_num, page, lyrid, ".se_coupon_min_size", "min_size"));
    GEN_RAISE(set_size(edt_num, page, lyrid, ".se_coupon_max_size", "max_size"));
    GEN_RAISE(set_size(edt_num, page, lyrid, ".se_coupon_slot_length", "slot_len"));
    char text[100];
    char *num = nullptr;
    // The angle is printed with %g, for example 45.0 as "45", then normalized by the page. If
    // normalization fails the %g text is shown as it is.
    std::snprintf(text, sizeof(text), "%g", slot_ang);
    if (gui__page_norm_number(text, &num) == E_OK && num) {
        std::snprintf(text, sizeof(text), "%s", num);
        GEN_FREE(num);
    }
    GEN_RAISE(gui__page_set_text(page, "slot_ang", text));
    GEN_RAISE(set_option(page, "direct", direct));
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, px, 1, text));
    GEN_RAISE(gui__page_set_text(page, "xp", text));
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, py, 1, text));
    GEN_RAISE(gui__page_set_text(page, "yp", text));
    return E_OK;
}

/* edt__stp_coupon_read_names
 *     The page's step and layer texts, trimmed, as allocated copies. */
int edt__stp_coupon_read_names(int edt_num, int page, char **step_p, char **layer_p)
{
    CPN_CHECK(L_PTR(edt__data_rec(edt_num)) && L_PTR(step_p) && L_PTR(layer_p));
    if (!(page != EDT_STP_VERIF_NOT_ACTIVE))
        return fail("(page_num != STP_VERIF_NOT_ACTIVE)", __LINE__);
    *step_p = *layer_p = nullptr;
    GEN_RAISE(read_trimmed(page, "step", step_p));
    // If the layer text fails, the step copy is freed and nulled, so the caller never owns just
    // one of the two.
    const int status = read_trimmed(page, "layer", layer_p);
    if (status != E_OK) {
        GEN_FREE(*step_p);
        *step_p = nullptr;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__stp_coupon_check
 *     Validates the page's step and a layer name for the page's coupon
 *     type; the verdict goes to *status_p with its extended text (the
 *     routine itself succeeds), the layer to *lyrid_p. */
int edt__stp_coupon_check(int edt_num, int page, const char *lyr_name, int *lyrid_p, int *status_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CPN_CHECK(L_PTR(edt) && L_PTR(lyr_name) && L_PTR(lyrid_p) && L_PTR(status_p));
    *lyrid_p = NULL_DID;
    *status_p = E_OK;
    // Checks run in order: layer name, step name, step found, layer found in that step, layer
    // type. The first failure sets the verdict, and only the lookups and the type check set
    // extended text.
    if (lyr_name[0] == '\0') {
        *status_p = EDT_STP_STATUS_NO_LYR_NAME;
        return E_OK;
    }
    char step[200] = "";
    GEN_RAISE(gui__page_get_text(page, "step", step, (int)sizeof(step)));
    gen__str_trim(step);
    if (step[0] == '\0') {
        *status_p = EDT_STP_STATUS_NO_STEP_NAME;
        return E_OK;
    }
    int32_t exists = 0, jobid = NULL_DID, stpid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(edt->stpid, &jobid));
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, step, jobid, 3, &exists, &stpid));
    if (!exists || stpid == NULL_DID) {
        gen__err_ext_set(EDT_STP_STATUS_NO_STEP, "Step name: '%s'", step);
        *status_p = EDT_STP_STATUS_NO_STEP;
        return E_OK;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &exists, &lyrid));
    if (!exists || lyrid == NULL_DID) {
        gen__err_ext_set(EDT_STP_STATUS_NO_LYR, "Layer name: '%s'", lyr_name);
        *status_p = EDT_STP_STATUS_NO_LYR;
        return E_OK;
    }
    int type = 0, lyr_type = 0;
    GEN_RAISE(gui__page_get_option(page, "type", &type));
    GEN_RAISE(dml__lst_lyr_type(lyrid, &lyr_type));
    int refused = E_OK;
    // Type 0 accepts a drill or a rout layer, 1 only drill and 2 only rout. Any other option value
    // makes the routine itself fail rather than give a verdict.
    if (type == 0)
        refused = (lyr_type & (DML_LYR_TYPE_ROUT | DML_LYR_TYPE_DRL)) ? E_OK : EDT_STP_STATUS_COUPON_ANY;
    else if (type == 1)
        refused = (lyr_type & DML_LYR_TYPE_DRL) ? E_OK : EDT_STP_STATUS_COUPON_DRILL;
    else if (type == 2)
        refused = (lyr_type & DML_LYR_TYPE_ROUT) ? E_OK : EDT_STP_STATUS_COUPON_ROUT;
    else
        return fail("(type & 0)", __LINE__);
    if (refused != E_OK) {
        gen__err_ext_set(refused, "Layer name: '%s'", lyr_name);
        *status_p = refused;
        return E_OK;
    }
    *lyrid_p = lyrid;
    return E_OK;
}

/* edt__stp_coupon_read_step_params
 *     The page's coupon options; order is its text when that is an integer
 *     from 1 to 100, else 1. */
int edt__stp_coupon_read_step_params(int edt_num, int page, int *type_p, int *mode_p, int *split_p, int *order_p)
{
    CPN_CHECK(L_PTR(edt__data_rec(edt_num)) && L_PTR(type_p) && L_PTR(mode_p) && L_PTR(split_p) && L_PTR(order_p));
    if (!(page != EDT_STP_VERIF_NOT_ACTIVE))
        return fail("(page_num != STP_VERIF_NOT_ACTIVE)", __LINE__);
    GEN_RAISE(gui__page_get_option(page, "type", type_p));
    GEN_RAISE(gui__page_get_option(page, "mode", mode_p));
    GEN_RAISE(gui__page_get_option(page, "split", split_p));
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(page, "order", text, (int)sizeof(text)));
    gen__str_trim(text);
    char *end = nullptr;
    // The whole trimmed text must be an integer from 1 to 100: "7" gives 7, while "7x", "0", "101"
    // or an empty text give 1.
    const long v = std::strtol(text, &end, 10);
    *order_p = (text[0] != '\0' && end && *end == '\0' && v >= 1 && v <= 100) ? (int)v : 1;
    return E_OK;
}
