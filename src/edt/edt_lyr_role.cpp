/* edt_lyr_role.cpp
 *     The work, snap and affected layers of an editor: the workers of
 *     "work_layer", "affected_layer" and "affected_filter", the checks of the
 *     work and snap layers after a display change, the move of the snap
 *     layer to the next displayed layer, and the iterator over the affected
 *     layers (the work layer first, then the others in table order). */
#include "edt.h"

#include <algorithm>
#include <functional>

namespace {

edt_struc *rec(int edt_num)
{
    return edt__data_rec(edt_num);
}

bool displayed(int edt_num, int lyrid)
{
    int slot = -1;
    return edt__lyr_disp_lyr_of(edt_num, lyrid, &slot) == E_OK && slot >= 0;
}

/* The work layer gives up its role: its selection is cleared unless it is
 * affected, and its row is drawn again. */
int drop_work(int edt_num, edt_struc *edt)
{
    const int old = edt->work_lyr;
    edt->work_lyr = NULL_DID;
    const int i = edt__lyr_table_index(edt, old);
    if (i >= 0 && !edt->lyrs[i].affected)
        GEN_RAISE(edt__fselect_clear(edt_num, old, 0, 1));
    GEN_RAISE(edt__glyrs_draw_row(edt_num, old));
    return E_OK;
}

/* The first layer of a read cursor: read when asked; a failed read reports
 * and ends the iteration. */
int deliver(int edt_num, int lyrid, int read, int *out)
{
    if (read) {
        const int status = edt__db_lyr_read(edt_num, lyrid);
        if (status != E_OK) {
            char name[LEN_NAME + 1];
            if (edt__lyr_prop_name(lyrid, name) == E_OK)
                gen__log_report("ERROR", "error while reading layer - %s", name);
            else
                GEN_CHECK(!status);
            return 0;
        }
    }
    *out = edt__lyr_to_rlq(lyrid);
    return 1;
}

/* Runs an editor command with one text field, journalled like a user's. */
int command_name(int edt_num, const char *comm, const char *field, const char *value)
{
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->set_args)
        GEN_RAISE(w->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, value));
    if (w->exec)
        GEN_RAISE(w->exec(edt_num, comm));
    return E_OK;
}

/* The refreshes of what depends on the work layer or the affected set. */
int search_refresh(int edt_num)
{
    GEN_RAISE(edt__ffilter_search_update(edt_num));
    GEN_RAISE(edt__efilter_search_reset(edt_num));
    return E_OK;
}

/* Every editable layer of the table takes the affected flag the test gives
 * it (the test sees the layer and the matrix of the editor's job); the
 * selected features are drawn again once. When the test needs the matrix,
 * nothing changes without one. */
int set_affected_each(int edt_num, edt_struc *edt, bool need_matrix,
                      const std::function<int(int lstid, int id, int *value)> &test)
{
    int lstid = NULL_DID;
    if (need_matrix) {
        dml_data_arg a = DML_ARG("job_lstid", &lstid);
        GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
        if (lstid == NULL_DID)
            return E_OK;
    }
    for (int i = 0; i < edt->num_lyrs; i++) {
        if (!edt->lyrs[i].editable)
            continue;
        const int id = edt->lyrs[i].lyrid;
        int value = 0;
        GEN_RAISE(test(lstid, id, &value));
        GEN_RAISE(edt__lyr_set_affected(edt_num, id, value, 0));
    }
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

} // namespace

/* edt__lyr_work_layer
 *     A displayed, editable layer becomes the work layer; the snap layer
 *     follows it when it was the old work layer. */
int edt__lyr_work_layer(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID, EDT_LYR_STATUS_ARG);
    lyrid = edt__lyr_to_cad(lyrid);
    const int old = edt->work_lyr;
    const int lyr_ind = edt__lyr_table_index(edt, lyrid);
    GEN_ASSERT(lyr_ind != -1, EDT_LYR_STATUS_ARG);
    char name[LEN_NAME + 1];
    GEN_RAISE(edt__lyr_prop_name(lyrid, name));
    if (!edt->lyrs[lyr_ind].editable) {
        gen__log_report("ERROR", "layer is not editable - %s", name);
        GEN_TRACE();
        return EDT_LYR_STATUS_NOT_EDITABLE;
    }
    if (!displayed(edt_num, lyrid)) {
        gen__log_report("ERROR", "layer is not displayed - %s", name);
        GEN_TRACE();
        return EDT_LYR_STATUS_NOT_DISPLAYED;
    }
    if (edt->snap_lyr == old && lyrid != old)
        edt->snap_lyr = lyrid;
    if (old != NULL_DID)
        GEN_RAISE(drop_work(edt_num, edt));
    edt->work_lyr = lyrid;
    GEN_RAISE(edt__glyrs_draw_row(edt_num, lyrid));
    GEN_RAISE(search_refresh(edt_num));
    GEN_RAISE(edt__lyr_fhist_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_lhist_refresh_all(edt_num));
    GEN_RAISE(edt__lyr_shist_refresh_all(edt_num));
    GEN_RAISE(edt__dim_reset_refs(edt_num));
    GEN_RAISE(edt__fsingle_work_changed(edt_num));
    return E_OK;
}

/* edt__lyr_work_lyr
 *     The work layer (-1 none), its features read first when asked. */
int edt__lyr_work_lyr(int edt_num, int read, int *work_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (work_lyr), EDT_LYR_STATUS_ARG);
    if (read && edt->work_lyr != NULL_DID) {
        const int status = edt__db_lyr_read(edt_num, edt->work_lyr);
        if (status != E_OK) {
            char name[LEN_NAME + 1];
            GEN_RAISE(edt__lyr_prop_name(edt->work_lyr, name));
            gen__log_report("ERROR", "error while reading layer - %s", name);
            GEN_TRACE();
            return status;
        }
    }
    *work_lyr = edt->work_lyr;
    return E_OK;
}

/* edt__lyr_check_work
 *     A work layer that is no longer displayed or editable gives up its
 *     role; the lowest slot with an editable layer then names the new work
 *     layer through a journalled "work_layer". */
int edt__lyr_check_work(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->work_lyr != NULL_DID) {
        const int i = edt__lyr_table_index(edt, edt->work_lyr);
        if (i >= 0 && edt->lyrs[i].editable && displayed(edt_num, edt->work_lyr))
            return E_OK;
        GEN_RAISE(drop_work(edt_num, edt));
    }
    for (int s = 0; s < edt->max_disp_lyrs && s < EDT_MAX_DISP_LYRS; s++) {
        const int i = edt__lyr_table_index(edt, edt->disp_lyr[s]);
        if (edt->disp_lyr[s] == NULL_DID || i < 0 || !edt->lyrs[i].editable)
            continue;
        char name[LEN_NAME + 1];
        GEN_RAISE(edt__lyr_prop_name(edt->disp_lyr[s], name));
        GEN_RAISE(command_name(edt_num, "work_layer", "name", name));
        break;
    }
    return E_OK;
}

/* edt__lyr_check_snap
 *     A snap layer that is no longer displayed is dropped; without one, the
 *     displayed work layer or the layer of the lowest slot becomes it. */
int edt__lyr_check_snap(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->snap_lyr != NULL_DID) {
        if (displayed(edt_num, edt->snap_lyr))
            return E_OK;
        const int old = edt->snap_lyr;
        edt->snap_lyr = NULL_DID;
        GEN_RAISE(edt__glyrs_draw_row(edt_num, old));
    }
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_first_disp(edt_num, 1, -1, &lyrid));
    if (lyrid != NULL_DID) {
        edt->snap_lyr = edt__lyr_to_cad(lyrid);
        GEN_RAISE(edt__glyrs_draw_row(edt_num, edt->snap_lyr));
    }
    return E_OK;
}

/* edt__glyrs_next_snap
 *     The snap layer moves to the layer of the next non-empty slot, wrapping
 *     round; with none, it is dropped unless keep is set. */
int edt__glyrs_next_snap(int edt_num, int keep)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    int max = 4;
    GEN_RAISE(edt__data_max_disp_lyrs(edt_num, &max));
    const int snap = edt__lyr_to_rlq(edt->snap_lyr);
    int start = -1;
    for (int s = 0; s < max && start < 0; s++) {
        int id = NULL_DID;
        GEN_RAISE(edt__lyr_disp_lyr_id(edt_num, s, &id, nullptr));
        if (id == snap)
            start = s;
    }
    if (start < 0)
        return E_OK;
    const int old = edt->snap_lyr;
    for (int s = (start + 1) % max; s != start; s = (s + 1) % max) {
        int id = NULL_DID;
        GEN_RAISE(edt__lyr_disp_lyr_id(edt_num, s, &id, nullptr));
        if (id == NULL_DID)
            continue;
        edt->snap_lyr = edt__lyr_to_cad(id);
        if (old != edt->snap_lyr)
            GEN_RAISE(edt__glyrs_draw_row(edt_num, old));
        GEN_RAISE(edt__glyrs_draw_row(edt_num, edt->snap_lyr));
        return E_OK;
    }
    if (!keep) {
        edt->snap_lyr = NULL_DID;
        GEN_RAISE(edt__glyrs_draw_row(edt_num, old));
    }
    return E_OK;
}

/* edt__lyr_affected_next
 *     1 with the next affected layer in *lyrid (cursor *num, 0 at first):
 *     the work layer, then the other affected layers in table order; 0 at
 *     the end, or when a layer could not be read. */
int edt__lyr_affected_next(int edt_num, int *num, int read, int *lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (num) && L_PTR (lyrid), 0);
    if (*num < 0)
        *num = 0;
    if (*num == 0) {
        *num = 1;
        if (edt->work_lyr != NULL_DID)
            return deliver(edt_num, edt->work_lyr, read, lyrid);
    }
    if (edt->work_only)
        return 0;
    while (*num - 1 < edt->num_lyrs) {
        const edt_lyr_struc &l = edt->lyrs[*num - 1];
        (*num)++;
        if (l.lyrid != edt->work_lyr && l.affected)
            return deliver(edt_num, l.lyrid, read, lyrid);
    }
    return 0;
}

/* edt__lyr_affected_count
 *     Counts the affected layers through the iterator, without reading
 *     them. Fills *count; returns 0, or 131001 for a bad editor. */
int edt__lyr_affected_count(int edt_num, int *count)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (count), EDT_LYR_STATUS_ARG);
    *count = 0;
    int num = 0, lyrid = NULL_DID;
    while (edt__lyr_affected_next(edt_num, &num, 0, &lyrid))
        (*count)++;
    return E_OK;
}

int edt__lyr_affected_next_v(int edt_num, int *count)
{
    return edt__lyr_affected_count(edt_num, count);
}

/* edt__lyr_affected_list
 *     The iterator's layers in an allocated array ({null, 0} when none). */
int edt__lyr_affected_list(int edt_num, int read, dml_id_list_struc *ids_list)
{
    GEN_ASSERT(L_PTR (ids_list), EDT_LYR_STATUS_ARG);
    ids_list->ids = nullptr;
    ids_list->num_ids = 0;
    int cap = 0, num = 0, lyrid = NULL_DID;
    int *ids = nullptr;
    while (edt__lyr_affected_next(edt_num, &num, read, &lyrid)) {
        if (ids_list->num_ids == cap) {
            const int grow = std::min(std::max(2 * cap, 10), 1000000);
            int *_new_buf = (int *)GEN_REALLOC(ids, (size_t)(cap + grow) * sizeof(int));
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                if (ids)
                    GEN_FREE(ids);
                ids_list->num_ids = 0;
                return EDT_LYR_STATUS_ARG;
            }
            ids = _new_buf;
            cap += grow;
        }
        ids[ids_list->num_ids++] = lyrid;
    }
    ids_list->ids = ids;
    return E_OK;
}

int edt__lyr_get_affect_layer(int edt_num, int **ids_p, int *num_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (ids_p) && L_PTR (num_p), EDT_LYR_STATUS_ARG);
    *ids_p = nullptr;
    *num_p = 0;
    if (edt->work_only || edt->num_lyrs == 0)
        return E_OK;
    int *ids = (int *)GEN_MALLOC((size_t)edt->num_lyrs * sizeof(int));
    GEN_ASSERT(ids != NULL, EDT_LYR_STATUS_ARG);
    for (int i = 0; i < edt->num_lyrs; i++)
        if (edt->lyrs[i].affected)
            ids[(*num_p)++] = edt__lyr_to_rlq(edt->lyrs[i].lyrid);
    *ids_p = ids;
    return E_OK;
}

int edt__lyr_get_affected(int edt_num, int lyrid, int *affected)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID && L_PTR (affected), EDT_LYR_STATUS_ARG);
    const int lyr_ind = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    GEN_ASSERT(lyr_ind != -1, EDT_LYR_STATUS_ARG);
    *affected = edt->work_only ? 0 : edt->lyrs[lyr_ind].affected;
    return E_OK;
}

/* edt__lyr_set_affected
 *     A layer's affected flag; only an editable layer becomes affected, a
 *     layer other than the work layer loses its selection when it stops. */
int edt__lyr_set_affected(int edt_num, int lyrid, int affected, int redraw)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    edt_lyr_struc *lyr = nullptr;
    if (lyrid != NULL_DID)
        GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr));
    GEN_ASSERT(L_PTR (lyr), EDT_LYR_STATUS_ARG);
    if ((lyr->affected != 0) == (affected != 0))
        return E_OK;
    const int id = lyr->lyrid;
    if (affected && !lyr->editable) {
        char name[LEN_NAME + 1];
        GEN_RAISE(edt__lyr_prop_name(id, name));
        gen__log_report("ERROR", "layer is not editable - %s", name);
        GEN_TRACE();
        return EDT_LYR_STATUS_NOT_EDITABLE;
    }
    if (!affected && id != edt->work_lyr) {
        GEN_RAISE(edt__fselect_clear(edt_num, id, redraw, 1));
        GEN_RAISE(edt__lyr_get_struc(edt_num, id, &lyr));
        GEN_ASSERT(L_PTR (lyr), EDT_LYR_STATUS_ARG);
    }
    lyr->affected = affected ? 1 : 0;
    GEN_RAISE(edt__glyrs_draw_row(edt_num, id));
    GEN_RAISE(search_refresh(edt_num));
    GEN_RAISE(edt__lyr_fhist_state(edt_num, id));
    return E_OK;
}

/* edt__lyr_affected_set
 *     Mode 0 one layer, 1 every editable layer, 2 the editable layers of
 *     board context (the others take the opposite flag). */
int edt__lyr_affected_set(int edt_num, int lyrid, int mode, int affected)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (mode == 0) {
        GEN_RAISE(edt__lyr_set_affected(edt_num, lyrid, affected, 1));
        return E_OK;
    }
    GEN_ASSERT(mode == 1 || mode == 2, EDT_LYR_STATUS_ARG);
    return set_affected_each(edt_num, edt, mode == 2, [&](int lstid, int id, int *value) {
        *value = affected;
        if (mode != 2)
            return E_OK;
        char name[LEN_NAME + 1];
        GEN_RAISE(edt__lyr_prop_name(id, name));
        bool board = false;
        GEN_RAISE(dml__lst_lyr_is_board(lstid, name, &board));
        *value = board ? affected : !affected;
        return E_OK;
    });
}

/* edt__lyr_affected_filter
 *     Every editable layer becomes affected when its matrix row passes the
 *     layer filter, and stops being affected otherwise. */
int edt__lyr_affected_filter(int edt_num, const char *filter)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (filter), EDT_LYR_STATUS_ARG);
    dml_lst_filter_struc f{};
    GEN_RAISE(dml__lst_filter_init(&f));
    auto run = [&]() {
        GEN_RAISE(dml__lst_filter_parse(filter, &f));
        return set_affected_each(edt_num, edt, true, [&](int, int id, int *value) {
            bool pass = false;
            GEN_RAISE(dml__lst_filter_lyr(id, &f, &pass));
            *value = pass ? 1 : 0;
            return E_OK;
        });
    };
    const int status = run();
    dml__lst_filter_free(&f);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__lyr_filter_ids
 *     The table's layers whose matrix row passes a layer filter. */
int edt__lyr_filter_ids(int edt_num, const char *filter, dml_id_list_struc *lyr_ids)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (lyr_ids), EDT_LYR_STATUS_ARG);
    lyr_ids->ids = nullptr;
    lyr_ids->num_ids = 0;
    if (edt->num_lyrs == 0)
        return E_OK;
    int *ids = (int *)GEN_MALLOC((size_t)edt->num_lyrs * sizeof(int));
    GEN_ASSERT(ids != NULL, EDT_LYR_STATUS_ARG);
    dml_lst_filter_struc f{};
    dml__lst_filter_init(&f);
    auto run = [&]() {
        GEN_RAISE(dml__lst_filter_parse(filter ? filter : "", &f));
        int lstid = NULL_DID;
        dml_data_arg a = DML_ARG("job_lstid", &lstid);
        GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
        if (lstid == NULL_DID)
            return E_OK;
        for (int i = 0; i < edt->num_lyrs; i++) {
            char name[LEN_NAME + 1];
            GEN_RAISE(edt__lyr_prop_name(edt->lyrs[i].lyrid, name));
            dml_lst_elem elem{};
            bool found = false;
            GEN_RAISE(dml__lst_find_lyr(lstid, name, &elem, &found));
            if (!found)
                continue;
            int side = 0;
            GEN_RAISE(dml__lst_lyr_side(lstid, name, &side));
            bool pass = false;
            GEN_RAISE(dml__lst_filter_elem(&elem, side, &f, &pass));
            if (pass)
                ids[lyr_ids->num_ids++] = edt->lyrs[i].lyrid;
        }
        return E_OK;
    };
    const int status = run();
    dml__lst_filter_free(&f);
    if (status != E_OK || lyr_ids->num_ids == 0) {
        GEN_FREE(ids);
        lyr_ids->num_ids = 0;
        GEN_RAISE(status);
        return E_OK;
    }
    lyr_ids->ids = ids;
    return E_OK;
}

/* edt__lyr_work_only
 *     With 1 only the work layer is affected: the other layers lose their
 *     selection. */
int edt__lyr_work_only(int edt_num, int mode)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->work_only == mode)
        return E_OK;
    GEN_ASSERT(mode == 0 || mode == 1, EDT_LYR_STATUS_ARG);
    if (mode == 1) {
        for (int i = 0; i < edt->num_lyrs; i++)
            if (edt->lyrs[i].lyrid != edt->work_lyr)
                GEN_RAISE(edt__fselect_clear(edt_num, edt->lyrs[i].lyrid, 0, 1));
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    }
    edt->work_only = mode;
    return E_OK;
}

int edt__lyr_allowed(int edt_num, int lyrid, int *allowed)
{
    GEN_ASSERT(L_PTR (allowed), EDT_LYR_STATUS_ARG);
    *allowed = 0;
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    const int id = edt__lyr_to_cad(lyrid);
    if (id != NULL_DID && id == edt->work_lyr) {
        *allowed = 1;
        return E_OK;
    }
    const int i = edt__lyr_table_index(edt, id);
    *allowed = i >= 0 && edt->lyrs[i].affected && !edt->work_only;
    return E_OK;
}
