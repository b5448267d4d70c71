/* edt_lyr_reread.cpp
 *     Re-reading a layer from the job on disk (or the component information
 *     of both sides), truncating a layer and removing every relation of a
 *     layer: each a question routine that asks and then issues its command,
 *     and the worker that the command's handler calls. */
#include "edt.h"
#include "edt_lyr_frame.h"

#include "gui.h"

#include <cstdio>
#include <cstring>

namespace {

using edt_lyr_frame::ask_named;
using edt_lyr_frame::rec;
using edt_lyr_frame::take_back;

/* The editor and the layer a worker names in the editor's step; a missing
 * layer is reported ("layer does not exist") and gives 131010. */
int worker_lyr(int edt_num, const char *layer, edt_struc **edt_p, int *lyrid_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (layer), EDT_LYR_STATUS_ARG);
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, layer, edt->stpid, 0, &exists, lyrid_p));
    if (!exists) {
        gen__log_report("ERROR", GEN_NLS_KEY("layer does not exist - %s"), layer);
        return EDT_LYR_STATUS_NO_LYR;
    }
    if (edt_p)
        *edt_p = edt;
    return E_OK;
}

int set_is_read(int lyrid, int value)
{
    dml_data_arg a = DML_ARG("is_read", value);
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    return E_OK;
}

/* Drops the undo entries of a layer and of its relations. */
int drop_undo(int lyrid)
{
    GEN_RAISE(dml__data_undo_free(lyrid));
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid != NULL_DID)
        GEN_RAISE(dml__data_undo_free(relid));
    return E_OK;
}

/* Reads a layer that was in memory again. Its features are first kept
 * aside in a scratch layer, so that a reading that fails leaves the layer
 * with them (clearing a layer drops its undo entries, so the undo store
 * cannot hold them). */
int reread_read_layer(int stpid, int lyrid)
{
    int aside = NULL_DID;
    GEN_RAISE(dml__data_tmp_lyr_create(stpid, &aside));
    int status = dml__fglobal_copy(lyrid, aside, nullptr);
    if (status == E_OK)
        status = dml__f_lyr_clear(lyrid);
    if (status == E_OK)
        status = set_is_read(lyrid, 0);
    if (status == E_OK)
        status = dml__f_lyr_read(lyrid, 0);
    if (status != E_OK) {
        int s = dml__f_lyr_clear(lyrid);
        if (s == E_OK)
            s = dml__fglobal_copy(aside, lyrid, nullptr);
        GEN_CHECK(s == E_OK);
    }
    const int s = dml__data_delete_no_record(aside);
    GEN_CHECK(s == E_OK);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* The name of a layer and, when asked, its component side. */
int lyr_name(int lyrid, char *name, int32_t *comp_p)
{
    if (comp_p) {
        dml_data_arg a[2] = {DML_ARG("name", name), DML_ARG("lyr_comp", comp_p)};
        GEN_RAISE(dml__data_get(lyrid, a, 2));
    } else {
        dml_data_arg a = DML_ARG("name", name);
        GEN_RAISE(dml__data_get(lyrid, &a, 1));
    }
    return E_OK;
}

} // namespace

/* edt__lyr_reread_ask
 *     The layer menu's "Re-read": asks whether to re-read the layer (for a
 *     component layer, the component information of both sides) and warns
 *     that it cannot be undone; then runs reread_comp or reread_layer.
 * Returns the command's status, or 131013 when a question is declined. */
int edt__lyr_reread_ask(int edt_num, int lyrid)
{
    char name[LEN_NAME + 1] = "";
    int32_t comp = LYR_COMP_NONE;
    GEN_RAISE(lyr_name(lyrid, name, &comp));
    if (comp != LYR_COMP_NONE)
        GEN_RAISE(edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY(
                                            "Component information (both sides) will be\nre-read from the hard disk. "
                                            "Continue ?"))));
    else
        GEN_RAISE(ask_named(edt_num,
                            GEN_NLS_KEY("The most recently saved version of the layer -\n%s will be re-read from the "
                                        "hard disk. Continue ?"),
                            name));
    GEN_RAISE(edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("The operation cannot be undone. Continue ?"))));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args) && L_PTR(win->exec), EDT_LYR_STATUS_ARG);
    if (comp != LYR_COMP_NONE) {
        GEN_RAISE(win->exec(edt_num, "reread_comp"));
        return E_OK;
    }
    GEN_RAISE(win->set_args(edt_num, "reread_layer", 1, "layer", EDT_ARG_TEXT, name));
    GEN_RAISE(win->exec(edt_num, "reread_layer"));
    return E_OK;
}

/* edt__lyr_reread
 *     Worker of reread_layer: drops the layer's features in memory and reads
 *     the version saved in the job (a never-read layer is just read); the
 *     layer's undo entries go. A reading that fails leaves the layer as it
 *     was. Returns 0, 131001, 131010 (no such layer), 131012 (a layer
 *     without a file in the job), or a callee's status. */
int edt__lyr_reread(int edt_num, const char *layer)
{
    edt_struc *edt = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(worker_lyr(edt_num, layer, &edt, &lyrid));
    int32_t is_read = 0;
    dml_read_lyr_rtn read_f = nullptr;
    dml_data_arg a[2] = {DML_ARG("is_read", &is_read), DML_ARG("read_lyr_f", &read_f)};
    GEN_RAISE(dml__data_get(lyrid, a, 2));
    if (!read_f) {
        gen__log_report("ERROR", GEN_NLS_KEY("the layer does not exist in the database - %s"), layer);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_FILE;
    }
    if (is_read)
        GEN_RAISE(reread_read_layer(edt->stpid, lyrid));
    else
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    GEN_RAISE(drop_undo(lyrid));
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

/* edt__lyr_truncate_ask
 *     Asks whether to truncate the layer and warns that it cannot be undone;
 *     then issues truncate_layer. Returns its status or 131013. */
int edt__lyr_truncate_ask(int edt_num, int lyrid)
{
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(lyr_name(lyrid, name, nullptr));
    GEN_RAISE(ask_named(edt_num, GEN_NLS_KEY("Layer - %s will be truncated. Continue ?"), name));
    GEN_RAISE(edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("The operation cannot be undone. Continue ?"))));
    GEN_RAISE(edt__comm_truncate_layer_exec(edt_num, name));
    return E_OK;
}

/* edt__lyr_truncate
 *     Worker of truncate_layer: the layer emptied and counting as read (its
 *     file is not read again), its undo entries dropped. Returns 0, 131001,
 *     131010 or a callee's status. */
int edt__lyr_truncate(int edt_num, const char *layer)
{
    int lyrid = NULL_DID;
    const int found = worker_lyr(edt_num, layer, nullptr, &lyrid);
    if (found != E_OK)
        return found;
    GEN_RAISE(dml__f_lyr_clear(lyrid));
    GEN_RAISE(set_is_read(lyrid, 1));
    GEN_RAISE(drop_undo(lyrid));
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

/* edt__lyr_del_dims
 *     The Dimensions popup's delete-all: asks once (the command keeps an
 *     undo step), then issues truncate_dims. Returns its status or 131013. */
int edt__lyr_del_dims(int edt_num, int lyrid)
{
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(lyr_name(lyrid, name, nullptr));
    GEN_RAISE(ask_named(edt_num, GEN_NLS_KEY("All Dimensions in Layer - %s will be deleted. Continue ?"), name));
    GEN_RAISE(edt__comm_truncate_dims_exec(edt_num, name));
    return E_OK;
}

/* edt__lyr_truncate_dims
 *     Worker of truncate_dims: every relation of the layer (dimensions and
 *     connections) removed under one undo step; nothing to do without a
 *     relation entity. Returns 0, 131001, 131010 or a callee's status. */
int edt__lyr_truncate_dims(int edt_num, const char *layer)
{
    int lyrid = NULL_DID;
    const int found = worker_lyr(edt_num, layer, nullptr, &lyrid);
    if (found != E_OK)
        return found;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid == NULL_DID)
        return E_OK;
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int32_t save[5] = {0, 0, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(relid, edt_num, undo_id, 0, save));
    const int status = dml__rel_put(relid, nullptr, 0);
    if (status != E_OK) {
        GEN_TRACE();
        take_back(edt_num, undo_id);
        return status;
    }
    dml_data_arg a = DML_ARG("lyr_rels", 0);
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}
