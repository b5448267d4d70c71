/* edt_eda_edit.h (included from edt.h)
 *     Edits on the selected components of an editor's component layers:
 *     the ignore mark, a new customer part number with its BOM data, the
 *     chosen AVL entry, the package change and reset, moving components to
 *     the other side and deleting them; showing a component found by name
 *     and small lookups
 *     (edt_eda_edit.cpp). The popups that collect the values of these edits
 *     and their selection lists (edt_eda_edit_popup.cpp).
 * Contract: every per-layer edit takes the editor, the component layer the
 * selection was made on and a travel mode (1 the selected components, 0 all
 * of them); a step without EDA data or a layer that is no component layer
 * of the step is a success without change. BOM data are written on the
 * parts-library layer of a side. Move and delete gather the components
 * first and change the layers afterwards. Texts handed out are copies in
 * the caller's buffers; the AVL lines are a new array of new texts, freed
 * with edt__eda_avl_lines_free. Statuses: 152001 failed precondition,
 * 152003 refused by the user (extended text ".no.text.no.text.123"), 152007
 * a component layer missing, 152011 nothing selected, 152012 no AVL line or
 * package, 152015 different CPNs; the data model's 230001, 230010, 230011
 * and callee statuses are passed on with a trace. */
#ifndef JOX_EDT_EDA_EDIT_H
#define JOX_EDT_EDA_EDIT_H

#include <string>
#include <vector>

#define EDT_EDA_STATUS_NO_COMP_LYR 152007 /* a needed component layer is missing or was not made */
#define EDT_EDA_STATUS_NONE_SEL 152011    /* no component was selected */
#define EDT_EDA_STATUS_NO_AVL_LINE 152012 /* no AVL line or no package to view */
#define EDT_EDA_STATUS_CPN_DIFFER 152015  /* the selected components have different CPNs */

#define EDT_EDA_NO_MESSAGE ".no.text.no.text.123" /* the extended text of a refusal */

#define EDT_EDA_DESC_LINES 10  /* description lines of an edit */
#define EDT_EDA_DESC_LEN 1000  /* characters of one description line */

/* The description lines handed to an edit: a text and a given flag each;
 * num tells how many of the ten slots the caller filled. */
struct edt_eda_desc_struc {
    int32_t num;
    const char *text[EDT_EDA_DESC_LINES];
    int32_t given[EDT_EDA_DESC_LINES];
};

/* ---- edt_eda_edit: edits on selected components ---- */

int edt__eda_sel_set_ignore(int edt_num, int lyrid, int clear, int travel_mode, int *count_p);
int edt__eda_sel_set_cpn(int edt_num, int lyrid, const char *cpn, const char *ipn, int ipn_given,
                         const edt_eda_desc_struc *desc, int travel_mode, int *count_p);
int edt__eda_sel_check_vmpn(int edt_num, int lyrid, const char *package, const char *vendor_mpn, int travel_mode,
                            int *count_p, int reset);
int edt__eda_sel_comp_change(int edt_num, int lyrid, const char *package, const char *vendor_mpn, int travel_mode,
                             int *count_p, int reset);
int edt__eda_sel_set_avl(int edt_num, int lyrid, const char *vendor, const char *mpn, int priority,
                         const edt_eda_desc_struc *desc, int travel_mode, int *count_p);
int edt__eda_sel_reset_pkg(int edt_num, int lyrid, int travel_mode, int *count_p);
int edt__eda_sel_move_comps(int edt_num, int lyrid, int travel_mode, int undo_id, int *count_p);
int edt__eda_sel_delete_comps(int edt_num, int lyrid, int travel_mode, int undo_id, int *count_p);
int edt__eda_reset_pkg_ask(int edt_num);
/* view_mode 0 zoom to it, 1 centre on it, 2 a pop-view (*pv_p in and out). */
int edt__eda_show_comp(int edt_num, int stpid, const char *name, int view_mode, int *pv_p);
int edt__eda_cad_lyr_of(int edt_num, int stpid, int lyrid, int *cad_lyrid_p);
/* The union of the boxes of the highlighted components (left as it is
 * without a component display state). */
int edt__eda_highlight_limits(int edt_num, mat_limits_struc *box);
int edt__eda_sel_common_cpn(int edt_num, char *cpn, int size);
/* part_p: the affecting BOM's part index, -1 for a component match. */
int edt__eda_find_cpn(int edt_num, const char *cpn, int *side_p, int *comp_num_p, int *part_p, int *found_p);
int edt__eda_find_comp_cpn(int edt_num, const char *cpn, int selected_only, int *side_p, int *comp_num_p);
/* Fills the elements "set_cpn" and "set_cpn_ipn" of page pd from a
 * component (by name when name is given, else side and number); with
 * lines given also up to ten description lines (label and text). */
int edt__eda_page_set_cpn_fields(int edt_num, int pd, const char *name, int side, int comp_num,
                                 char lines[][EDT_EDA_DESC_LEN + 80], int *num_lines_p);
int edt__eda_sel_user_bom_rev(int edt_num, char *rev, int size);
int edt__eda_has_rlq_lyrs(int edt_num, int *has_p);
int edt__eda_reinit_stp(int stpid);

/* ---- edt_eda_edit_popup: the edit popups and selection lists ---- */

int edt__eda_set_cpn_popup(int edt_num, const char *elem, int *screen_p);
int edt__eda_set_avl_popup(int edt_num, const char *elem, int *screen_p);
int edt__eda_rename_popup(int edt_num, int pd, const char *elem, int *screen_p);
/* The AVL lines of a component (side and component given, or with
 * first_sel the first selected one, whose side and number come back;
 * *comp_num_p -1 when none is selected). */
int edt__eda_avl_lines(int edaid, char ***lines_p, int *num_p, int desc, int header, int *side_p, int *comp_num_p,
                       int first_sel);
void edt__eda_avl_lines_free(char **lines, int num);
/* The four texts are buffers of LEN_NAME + 1 bytes. */
int edt__eda_first_sel_avl(int edaid, int index, char *mpn, char *vendor, char *rlq_mpn, char *rlq_vendor,
                           char descs[][EDT_EDA_DESC_LEN + 1], int *num_desc_p);
int edt__eda_set_cpn_confirm(int group, int value, int pd, const char *command);
int edt__eda_set_avl_confirm(int group, int value, int pd, const char *command);
int edt__eda_comp_change_confirm(int group, int value, int pd, const char *command);
int edt__eda_rename_confirm(int group, int value, int pd, const char *command);
/* Element callbacks of the popups (list buttons, choices, typing). */
int edt__eda_set_cpn_changed_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_cpn_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_cpn_choose(int pd, const char *cpn);
int edt__eda_vmpn_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_vmpn_choose(int pd, const char *line);
int edt__eda_view_pkgs(int edt_num, int side, int comp_num, int first_sel);
int edt__eda_comp_name_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_rename_pick(int edt_num, int pd, int lyrid, int f_ind);
int edt__eda_bom_path_browse_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* Whether set_cpn_ipn holds an IPN taken from the CPN list. */
int edt__eda_cpn_ipn_from_list(void);

/* The BOM store of the full system as the edits see it: the parts of the
 * BOM that affects a step, in order. Without routines (the viewer's case)
 * the affecting BOM has no parts. */
struct edt_eda_bom_rtns_struc {
    int (*num_parts)(int stpid, int *num_p);
    int (*part)(int stpid, int index, const char **cpn_p, const char **ipn_p);
};
int edt__eda_set_bom_rtns(const edt_eda_bom_rtns_struc *rtns);
int edt__eda_bom_num_parts(int stpid, int *num_p);
int edt__eda_bom_part(int stpid, int index, const char **cpn_p, const char **ipn_p);

/* ---- the full system's services these edits call (stubs) ---- */

int edt__eda_lib_merge(int edt_num, int top_lyrid, int bot_lyrid);
/* open: 1 opens the display with the packages, 0 updates it, -1 closes it. */
int edt__eda_pkg_display(int edt_num, int open, const char *const *pkgs, int num_pkgs);
/* The package of a parts-library part; an empty text when unknown. */
int edt__eda_rlq_part_pkg(const char *rlq_vendor, const char *rlq_mpn, char *pkg, int size);

/* ---- edt_eda_bom: partial BOM merge, reversed BOM, parts change request ----
 * 152013 more than one parts-library part, 152014 an empty BOM of selected
 * components, 152017 a missing BOM file ("BOM: %s"), 152018 no EDA data or
 * an empty BOM, 152019 the BOM manager failed. */

#define EDT_EDA_STATUS_PCR_PARTS 152013
#define EDT_EDA_STATUS_EMPTY_SEL_BOM 152014
#define EDT_EDA_STATUS_NO_BOM_FILE 152017
#define EDT_EDA_STATUS_EMPTY_BOM 152018
#define EDT_EDA_STATUS_BOMCTL 152019
#define EDT_EDA_BOM_ALIASES 10

struct edt_eda_bom_alias_struc {
    char desc[65], desc_part[65], lang_desc[65], lang_desc_part[65], english_desc[65], english_desc_part[65];
};

/* A BOM record as the BOM store holds it. */
struct edt_eda_bom_rec_struc {
    int32_t num_items;
    char lang[50];
    int32_t num_aliases;
    edt_eda_bom_alias_struc aliases[EDT_EDA_BOM_ALIASES];
    char files_dir[LEN_PATH + 1];
};

/* The full system's BOM store, parts library and login; a missing routine
 * does nothing (the store then has no record). */
struct edt_eda_bomctl_rtns_struc {
    int (*bom_init)(int bomid);
    int (*bom_free)(int bomid);
    int (*bom_get)(int bomid, edt_eda_bom_rec_struc **rec_p);
    int (*bom_add_comp)(int edaid, int side, int comp_num, int bomid, int effect_bomid, int *item_p);
    int (*bom_header)(int bomid, int effect_bomid);
    int (*bom_write)(int bomid, const char *path);
    int (*bom_read)(int bomid, const char *path);
    int (*bom_to_eda)(int bomid, int stpid, int edaid);
    int (*bom_comp_names)(int bomid, char ***names_p, int *num_p);
    int (*rlq_find_part)(const char *vendor_mpn, int *found_p);
    int (*rlq_export)(const char *list_path, const char *export_path);
    int (*login_name)(char *name, int size);
    int (*login_password)(char *password, int size);
};
int edt__eda_set_bomctl_rtns(const edt_eda_bomctl_rtns_struc *rtns);
/* The last temporary BOM file of a partial merge ("" none). */
const char *edt__eda_partial_bom_path(void);

int edt__eda_bomctl_argv(const char *path, const char *opt1, const char *opt2, std::vector<std::string> *argv);
int edt__eda_run_bomctl(const char *path, const char *opt1, const char *opt2, int wait);
int edt__eda_sel_merge_partial_bom(int edt_num, int lyrid, const char *opt1, const char *opt2, int merge,
                                   int travel_mode, int *count_p);
int edt__eda_merge_partial_bom(int edt_num, int merge, const char *path);
int edt__eda_reversed_bom(int edt_num, int selected_only, int bomid, const char *path, int copy_effect);

struct edt_eda_pcr_entry_struc {
    std::string vendor, mpn;
};
struct edt_eda_pcr_list_struc {
    std::vector<edt_eda_pcr_entry_struc> entries;
};
int edt__eda_pcr_list(int edt_num, edt_eda_pcr_list_struc *list);
int edt__eda_pcr_list_write(const char *path, const edt_eda_pcr_list_struc *list);
int edt__eda_sel_change_request(int edt_num, int parent_pd);
int edt__eda_bom_free(int edt_num);
/* The component-edit state's list of changed names (null: no editor). */
std::string *edt__eda_edit_changed_list(int edt_num);
int edt__eda_edit_changed_add(int edt_num, const char *name);

/* ---- the selected components while the selection is dragged ---- */

/* Draws the selected components of both sides as rubber bands at the drag
 * offset of the selection move (mode as the rubber bands'). */
int edt__eda_sel_comps_rb_draw(int edt_num, int mode);

#endif
