/* dml_stubs.cpp
 *     Functions of the full CAM system that the entity store reaches and the
 *     viewer does not carry: each reports that it was reached and succeeds. */
#include "dml.h"
#include "dml_ecmp.h"
#include "dml_smd_build.h"

#include <map>
#include <string>

/* How often each counted stub was reached. */
static std::map<std::string, int> dml_stubs_count;

// Reads the counter without adding an entry: find, unlike the operator[] the counted stubs use,
// leaves the map unchanged, so an unknown name, or a null one looked up as "", answers 0. Only
// dml__fcb_lyr_close and dml__fcb_next_del_quick add to the map, so any other name always answers
// 0.
int dml__stubs_calls(const char *name)
{
    auto it = dml_stubs_count.find(name ? name : "");
    return it == dml_stubs_count.end() ? 0 : it->second;
}

// *ecmp_p is never written, so a caller that starts it at null still holds null after the
// successful init, and the matching free receives that same value.
int dml__ecmp_init(void **ecmp_p) { (void)ecmp_p; jox__stubs_print("dml__ecmp_init"); return E_OK; }
int dml__ecmp_free(void *ecmp) { (void)ecmp; jox__stubs_print("dml__ecmp_free"); return E_OK; }
// *flag_p is not written: the caller's initial value is the answer, so a caller that starts it at
// 0 sees no layer as such a layer.
int dml__ecmp_is_ecmp_lyr(int lyrid, int *flag_p)
{
    (void)lyrid, (void)flag_p;
    jox__stubs_print("dml__ecmp_is_ecmp_lyr");
    return E_OK;
}
// The component is accepted and not kept; a later dml__ecmp_get_comp_info hands back nothing of
// it.
int dml__ecmp_add_comp(void *ecmp, const dml_ecmp_comp_struc *comp)
{
    (void)ecmp, (void)comp;
    jox__stubs_print("dml__ecmp_add_comp");
    return E_OK;
}
// Neither *pos_p nor *comp is written, so an iteration over components sees whatever the caller
// set before the call.
int dml__ecmp_get_comp_info(void *ecmp, int *pos_p, dml_ecmp_comp_struc *comp)
{
    (void)ecmp, (void)pos_p, (void)comp;
    jox__stubs_print("dml__ecmp_get_comp_info");
    return E_OK;
}
// The BOM init, free and get stubs keep no state per id; dml__bom_get leaves the target of bom_p
// unwritten.
int dml__bom_init(int id) { (void)id; jox__stubs_print("dml__bom_init"); return E_OK; }
int dml__bom_free(int id) { (void)id; jox__stubs_print("dml__bom_free"); return E_OK; }
int dml__bom_get(int id, void *bom_p) { (void)id, (void)bom_p; jox__stubs_print("dml__bom_get"); return E_OK; }
// Unlike most stubs here, clears both outputs, each only when its pointer is non-null, so the
// caller receives an empty list (null, 0) and has nothing to free; the unnamed parameters are
// ignored.
int dml__bom_query_rd_cpn(int, const char *, int **list_p, int *num_p)
{
    if (list_p)
        *list_p = nullptr;
    if (num_p)
        *num_p = 0;
    jox__stubs_print("dml__bom_query_rd_cpn");
    return E_OK;
}
// The same empty answer as dml__bom_query_rd_cpn: a null list and a count of 0, whatever the
// trailing numbers ask for.
int dml__bom_query_cpn_mpn(int, const char *, int, int, int **list_p, int *num_p, int)
{
    if (list_p)
        *list_p = nullptr;
    if (num_p)
        *num_p = 0;
    jox__stubs_print("dml__bom_query_cpn_mpn");
    return E_OK;
}
// This and the other dml__bom_add_ stubs below accept their texts and numbers and store nothing,
// so the queries above stay empty after any number of additions.
int dml__bom_add_header(int, const char *, const char *)
{
    jox__stubs_print("dml__bom_add_header");
    return E_OK;
}
int dml__bom_add_aliases_lang(int, const char *)
{
    jox__stubs_print("dml__bom_add_aliases_lang");
    return E_OK;
}
int dml__bom_add_aliases(int, const char *, const char *, const char *, const char *, int)
{
    jox__stubs_print("dml__bom_add_aliases");
    return E_OK;
}
int dml__bom_add_rd_cpn(int, const dml_bom_text_struc *, const dml_bom_text_struc *)
{
    jox__stubs_print("dml__bom_add_rd_cpn");
    return E_OK;
}
int dml__bom_add_cp(int, const dml_bom_text_struc *, const char *, const char *, const dml_bom_text_struc *, int,
                    double, int)
{
    jox__stubs_print("dml__bom_add_cp");
    return E_OK;
}
int dml__bom_add_cpn_mpn(int, const dml_bom_text_struc *, const dml_bom_text_struc *, const dml_bom_text_struc *,
                         const dml_bom_text_struc *, int, int, const char *, const char *, int, int)
{
    jox__stubs_print("dml__bom_add_cpn_mpn");
    return E_OK;
}
// The btp, ncr and wtp entities hold nothing here, so init and free only report the call.
int dml__btp_free(int id) { (void)id; jox__stubs_print("dml__btp_free"); return E_OK; }
int dml__ncr_init(int id) { (void)id; jox__stubs_print("dml__ncr_init"); return E_OK; }
int dml__ncr_free(int id) { (void)id; jox__stubs_print("dml__ncr_free"); return E_OK; }
int dml__wtp_free(int id) { (void)id; jox__stubs_print("dml__wtp_free"); return E_OK; }
// Answers net type 0 for any index and reports under the shared tag "dml__net call" rather than
// its own name, as dml__net_copy_struc, dml__net_free_struc and dml__net_val also do.
int dml__net_type_of(int i) { (void)i; jox__stubs_print("dml__net call"); return 0; }
// One of the two stubs that both report through jox__stubs_silent and count the call, so
// dml__stubs_calls("dml__fcb_lyr_close") tells how many closes were reached; three closes give 3.
int dml__fcb_lyr_close(int lyrid)
{
    (void)lyrid;
    jox__stubs_silent("dml__fcb_lyr_close");
    dml_stubs_count["dml__fcb_lyr_close"]++;
    return E_OK;
}
// *exists_p is not written, so whether a feature-collection list is seen rests on the value the
// caller set before the call.
int dml__fcb_fclist_exists(int lyrid, int *exists_p)
{
    (void)lyrid, (void)exists_p;
    jox__stubs_silent("dml__fcb_fclist_exists");
    return E_OK;
}
// Counted like dml__fcb_lyr_close: each quick delete adds one under its own name in
// dml_stubs_count.
int dml__fcb_next_del_quick(int lyrid)
{
    (void)lyrid;
    jox__stubs_silent("dml__fcb_next_del_quick");
    dml_stubs_count["dml__fcb_next_del_quick"]++;
    return E_OK;
}
/* The layer's shape buffer: none is given. */
int dml__fcb_lyr2buf(int lyrid, char **buf_p, int *size_p)
{
    (void)lyrid, (void)buf_p, (void)size_p;
    // Neither *buf_p nor *size_p is written, so a caller that starts them at null and 0 receives
    // that empty buffer and has nothing to free.
    jox__stubs_print("dml__fcb_lyr2buf");
    return E_OK;
}
int dml__lpd_lyr_init(int lyrid) { (void)lyrid; jox__stubs_print("dml__lpd_lyr_init"); return E_OK; }
int dml__lpd_free(int lyrid) { (void)lyrid; jox__stubs_silent("dml__lpd_free"); return E_OK; }
// Writes false only when flag_p passes L_PTR, so no layer is reported as a component layer; a null
// flag_p is skipped and the call still succeeds.
int dml__ftp_is_comp_layer(int lyrid, bool *flag_p)
{
    (void)lyrid;
    jox__stubs_silent("dml__ftp_is_comp_layer");
    if (L_PTR(flag_p))
        *flag_p = false;
    return E_OK;
}
// Any symbol name is answered as absent (0) across the whole job, each output written only when
// its pointer passes L_PTR.
int dml__whl_sym_exists_all(int jobid, const char *symname, int *exists_p)
{
    (void)jobid, (void)symname;
    jox__stubs_print("dml__whl_sym_exists_all");
    if (L_PTR(exists_p))
        *exists_p = 0;
    return E_OK;
}
int dml__ftp_sym_exists_all(int jobid, const char *symname, int *exists_p)
{
    (void)jobid, (void)symname;
    jox__stubs_print("dml__ftp_sym_exists_all");
    if (L_PTR(exists_p))
        *exists_p = 0;
    return E_OK;
}
// The layer data given is discarded, so a following dml__lpd_get leaves *lpd as the caller set it
// rather than returning what was set here.
int dml__lpd_set(int lyrid, const dml_lpd_struc *lpd)
{
    (void)lyrid, (void)lpd;
    jox__stubs_print("dml__lpd_set");
    return E_OK;
}
int dml__lpd_get(int lyrid, dml_lpd_struc *lpd)
{
    (void)lyrid, (void)lpd;
    jox__stubs_print("dml__lpd_get");
    return E_OK;
}
// Neither the free nor the copy below touches *lpd; no memory of it is released or filled.
int dml__lpd_free_struc(dml_lpd_struc *lpd)
{
    (void)lpd;
    jox__stubs_print("dml__lpd_free_struc");
    return E_OK;
}
int dml__lpd_copy_struc(int lyrid, dml_lpd_struc *lpd)
{
    (void)lyrid, (void)lpd;
    jox__stubs_print("dml__lpd_copy_struc");
    return E_OK;
}

/* Undo snapshots of the full system's netlists and BOMs. */
int dml__net_copy_struc(int netid, void **snap_p) { (void)netid, (void)snap_p; jox__stubs_print("dml__net call"); return E_OK; }
// Neither snapshot stub writes *snap_p, so an undo that copies then frees carries the caller's
// initial value through both; a snapshot started at null stays null.
int dml__net_free_struc(void **snap_p) { (void)snap_p; jox__stubs_print("dml__net call"); return E_OK; }
int dml__bom_copy_struc(int bomid, void **snap_p)
{
    (void)bomid, (void)snap_p;
    jox__stubs_print("dml__bom_copy_struc");
    return E_OK;
}
int dml__bom_free_struc(void **snap_p) { (void)snap_p; jox__stubs_print("dml__bom_free_struc"); return E_OK; }

// None of *found_p, *other_p or *chkid_p is written; a caller reading *found_p sees its own
// initial value.
int dml__act_chklist_find(const char *name, int stpid, int *found_p, int *other_p, int *chkid_p)
{
    (void)name, (void)stpid, (void)found_p, (void)other_p, (void)chkid_p;
    jox__stubs_print("dml__act_chklist_find");
    return E_OK;
}

/* The full system's feature groups: a feature never has related features. */
int dml__fcg_get_sel_f_by_f(int lyrid, int f_ind, int flags, ind_str *list)
{
    (void)lyrid, (void)f_ind, (void)flags;
    // Empties the list by its count alone and leaves its storage as it was; unlike the stubs
    // around it, this one makes no report of the call.
    if (L_PTR(list))
        list->num_ind = 0;
    return E_OK;
}
// *f is not written, so the feature record keeps what the caller put in it.
int dml__fcg_get_f_by_fc(int lyrid, int index, dml_f_struc *f)
{
    (void)lyrid, (void)index, (void)f;
    jox__stubs_print("dml__fcg_get_f_by_fc");
    return E_OK;
}

/* The full system's feature collections: none is made, a query finds
 * nothing. */
int dml__fcb_lyr_create(int lyrid, int one, int mode, int *fcid_p)
{
    (void)lyrid, (void)one, (void)mode;
    // Writes NULL_DID as the collection id, so later dml__fcg_ calls that take the id receive
    // NULL_DID.
    jox__stubs_silent("dml__fcb_lyr_create");
    if (L_PTR(fcid_p))
        *fcid_p = NULL_DID;
    return E_OK;
}
int dml__fcg_filter(int fcid, const dml_fcg_query *query, ind_str *list)
{
    (void)fcid, (void)query;
    // The query is not read; the result count is set to 0 only when list passes L_PTR.
    jox__stubs_silent("dml__fcg_filter");
    if (L_PTR(list))
        list->num_ind = 0;
    return E_OK;
}
// Neither this call nor the next writes its outputs; shape, layer, feature index and skip flag
// keep the caller's values.
int dml__fcg_get_shape_by_fc(int fcid, int item, mat_shape_struc *shape_p)
{
    (void)fcid, (void)item, (void)shape_p;
    jox__stubs_print("dml__fcg_get_shape_by_fc");
    return E_OK;
}
int dml__fcg_get_info_by_fc(int fcid, int item, int *lyrid_p, int *f_ind_p, int *skip_p)
{
    (void)fcid, (void)item, (void)lyrid_p, (void)f_ind_p, (void)skip_p;
    jox__stubs_print("dml__fcg_get_info_by_fc");
    return E_OK;
}

/* The full system's connectivity walks: the outputs stay as the caller set
 * them, so a walk that starts at "none" ends at once. */
int dml__fcg_get_fclist_info(int fcid, int zero, int *num_items_p, int *num_nets_p, int zero2)
{
    (void)fcid, (void)zero, (void)num_items_p, (void)num_nets_p, (void)zero2;
    jox__stubs_print("dml__fcg_get_fclist_info");
    return E_OK;
}
// *found_p and *cursor_p are not written, so a loop that starts *found_p at 0 and runs while it is
// set stops after this first call.
int dml__fcg_get_fc_next(int fcid, int *cursor_p, void *work, int *net_p, int *f_ind_p, int *found_p, int zero)
{
    (void)fcid, (void)cursor_p, (void)work, (void)net_p, (void)f_ind_p, (void)found_p, (void)zero;
    jox__stubs_print("dml__fcg_get_fc_next");
    return E_OK;
}
int dml__fcg_get_fcnet_by_net(int lyrid, int net, int zero, int zero2, ind_str *list)
{
    (void)lyrid, (void)net, (void)zero, (void)zero2, (void)list;
    jox__stubs_print("dml__fcg_get_fcnet_by_net");
    return E_OK;
}

/* The full system's pad substitution: nothing is recognised or replaced. */
int dml__blaze_pad_substitute(int lyrid, int find_mode, const ind_str *list, void *setup, void *recog,
                              dml_f_struc **pads_p, int *num_pads_p, void *chg)
{
    (void)lyrid, (void)find_mode, (void)list, (void)setup, (void)recog, (void)pads_p, (void)num_pads_p, (void)chg;
    // *pads_p and *num_pads_p are left untouched, so a caller that starts them at null and 0 gets
    // no pads back and the layer is not changed.
    jox__stubs_print("dml__blaze_pad_substitute");
    return E_OK;
}

/* Checks of the full system's data before a save. */
int dml__lpd_val(int lyrid) { (void)lyrid; jox__stubs_print("dml__lpd_val"); return E_OK; }
int dml__whl_val(int id) { (void)id; jox__stubs_print("dml__whl_val"); return E_OK; }
// *problem_p is not written here or in dml__btp_validate, so a problem flag the caller starts at 0
// reports none.
int dml__wtp_validate(int id, int *problem_p) { (void)id, (void)problem_p; jox__stubs_print("dml__wtp_validate"); return E_OK; }
int dml__net_val(int id) { (void)id; jox__stubs_print("dml__net call"); return E_OK; }
int dml__fcb_val(int id) { (void)id; jox__stubs_print("dml__fcb_val"); return E_OK; }
int dml__ncr_val(int id) { (void)id; jox__stubs_print("dml__ncr_val"); return E_OK; }
int dml__bom_val(int id) { (void)id; jox__stubs_print("dml__bom_val"); return E_OK; }
int dml__btp_validate(int id, int *problem_p) { (void)id, (void)problem_p; jox__stubs_print("dml__btp_validate"); return E_OK; }

/* The full system's wheel-template and BOM-template stores. */
int dml__wtp_set_wtp(int wtpid, const dml_wtp_struc *wtp)
{
    (void)wtpid, (void)wtp;
    // The template records are accepted and not stored by either setter.
    jox__stubs_print("dml__wtp_set_wtp");
    return E_OK;
}
int dml__btp_set_btp(int btpid, const dml_btp_struc *btp)
{
    (void)btpid, (void)btp;
    jox__stubs_print("dml__btp_set_btp");
    return E_OK;
}

/* The full system's gauge between two features: the points stay as the
 * caller set them. */
int dml__fcg_gage_f_to_f(int lyrid1, int num1, int lyrid2, int num2, mat_point_struc *p1, mat_point_struc *p2)
{
    (void)lyrid1, (void)num1, (void)lyrid2, (void)num2, (void)p1, (void)p2;
    jox__stubs_print("dml__fcg_gage_f_to_f");
    return E_OK;
}

/* Called by the step flip and the rotated copies. */
int dml__net_flip_netlists(int s_stpid, int d_stpid, int x, int y)
{
    (void)s_stpid, (void)d_stpid, (void)x, (void)y;
    // Nothing is copied from s_stpid to d_stpid; the flip point x, y is ignored, so the
    // destination step's netlists stay as they were.
    jox__stubs_print("dml__net_flip_netlists");
    return E_OK;
}
int dml__net_get_pt_attr(int stpid, const mat_trans_struc *trans)
{
    (void)stpid, (void)trans;
    jox__stubs_print("dml__net_get_pt_attr");
    return E_OK;
}
// No EDA data is built for the step; the call succeeds all the same.
int dml__assembly_construct_step_eda(int stpid)
{
    (void)stpid;
    jox__stubs_print("dml__assembly_construct_step_eda");
    return E_OK;
}
