/* dml_atr.h
 *     Area header of the data model, included at the end of dml.h: the
 *     feature and symbol histograms of layers, and the attribute services
 *     built on the definition table and the feature attribute store
 *     (system accessors, copy and filter, table merge and translation,
 *     assignment rules and texts). Histograms are caller-owned arrays
 *     freed with gen__mem_free; every routine returns a status. */
#ifndef JOX_DML_ATR_H
#define JOX_DML_ATR_H

/* ---- Feature and symbol histograms (dml_f_hist.cpp) ---- */

#define DML_F_FIND_ALL 0    /* every live feature */
#define DML_F_FIND_SELECT 1 /* the selected live features */

/* One record of the feature histogram: one distinct feature appearance. */
struct f_hist {
    int32_t type;     /* F_TYPE of the counted features */
    int32_t count;    /* features counted into the record */
    int32_t sym_type; /* F_SYM_TYPE */
    int32_t sym;      /* symbol word */
    int32_t negative; /* 1 for negative polarity */
    uint8_t is_surface;
    double angle;   /* pads and texts: rotation in degrees */
    int32_t resize; /* lines, arcs, pads: resize offset of a derived symbol */
};

/* One record of the symbol histogram. */
typedef struct dml_fsym_hist_struc {
    int32_t sym_type;
    int32_t sym;
    int32_t count;
    int32_t base_sym;  /* base form only: the original of a derived symbol */
    int32_t base_type; /* base form only: its kind */
} dml_fsym_hist_struc;

int dml__f_hist_lyrs(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode, f_hist **f_hist_p,
                     int *num_f_hist_p, int *alloc_f_hist_p);
int dml__f_hist_lyr(int lyrid, const f_filter *filter, int find_mode, f_hist **f_hist_p, int *num_f_hist_p,
                    int *alloc_f_hist_p);
int dml__f_hist_sr(int lyrid, f_hist **f_hist_p, int *num_f_hist_p);
int dml__f_hist_add(const dml_f_struc *f, f_hist **f_hist_p, int *num_f_hist_p, int *alloc_f_hist_p);
int dml__f_hist_cmp(const void *p1, const void *p2);
int dml__f_hist_sym_cmp(int sym_type1, int sym1, int sym_type2, int sym2);
int dml__f_fsym_hist(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode,
                     dml_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int *alloc_fsym_hist_p);
int dml__f_fsym_hist_base(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode,
                          dml_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int *alloc_fsym_hist_p);
int dml__f_fsym_hist_lyr(int lyrid, const f_filter *filter, int find_mode, dml_fsym_hist_struc **fsym_hist_p,
                         int *num_fsym_hist_p, int *alloc_fsym_hist_p);
int dml__f_fsym_hist_base_lyr(int lyrid, const f_filter *filter, int find_mode, dml_fsym_hist_struc **fsym_hist_p,
                              int *num_fsym_hist_p, int *alloc_fsym_hist_p);
int dml__f_fsym_hist_cmp(const void *p1, const void *p2);
int dml__f_fsym_hist_to_str(const dml_fsym_hist_struc *fsym_hist, int num_fsym_hist, int units, char **str_p);
int dml__f_sym_rot_resize(const dml_f_struc *f, int *resize_p, double *angle_p, double *base_rot_p,
                          double sub_angle);

/* ---- Table merge and translation (dml_atr_merge.cpp) ---- */

int dml__atr_add(int atrid, const dml_atr_elem *elem, int merge, int mark);
int dml__atr_add_serv(int atrid, dml_atr_elem *elem);
int dml__atr_copy(int s_atrid, int d_atrid);
int dml__atr_add_del(int atrid, const dml_atr_elem *elem);
int dml__atr_find_del(int atrid, const char *name, int mask, int *num_p);
int dml__atr_get_del_elem(int atrid, int serial, dml_atr_elem **elem_p);
int dml__atr_num_del_elem(int atrid, int mask, int *num_p);
int dml__atr_del_names(int atrid, int mask, char ***names_p, int *num_names_p);
int dml__atr_set_force_lib(int atrid, int flag);
int dml__atr_get_force_lib(int atrid, int *force_lib_p);
int dml__atr_lib_force(int *force_lib_p);
int dml__atr_get_match_lib(int atrid, int *match_lib_p);
int dml__atr_set_base(int atrid);
int dml__atr_get_base(int atrid, int *base_p);
int dml__atr_changed(int atrid);
int dml__atr_type_has_atr(int atrid, int type, int *flag_p);
int dml__atr_job_check(int id);
int dml__atr_lyr_read_if_used(int lyrid, char **names, int num_names);
int dml__atr_same_num(int atrid1, int atr_num1, int atrid2, int atr_num2, int with_name, int *same_p);
int dml__atr_same_elem(const dml_atr_elem *elem1, const dml_atr_elem *elem2, int with_name, int *same_p);
int dml__atr_equal_num(int atrid1, int atr_num1, int atrid2, int atr_num2, int with_name, int *same_p);
int dml__atr_equal_elem(const dml_atr_elem *elem1, const dml_atr_elem *elem2, int with_name, int *same_p);
int dml__atr_cmp_lib(const dml_atr_elem *elem1, const dml_atr_elem *elem2, int *changed_p);
int dml__atr_extend_opts(const dml_atr_elem *ref_elem, dml_atr_elem *elem, int *changed_p);
int dml__atr_elem_copy(const dml_atr_elem *s_elem, dml_atr_elem *d_elem);
int dml__atr_translate(int dup, int s_atr_num, int s_atrid, int d_atrid, int *d_atr_num_p);
int dml__atr_basic_name(const char *name, char *basic);
int dml__atr_is_dup(const char *name, const char *basic, int *is_dup_p);
int dml__atr_dup_list(int atrid, const char *name, int **list_p, int *num_list_p);
int dml__atr_dup_name(int atrid, const char *name, char *dup_name);

/* ---- System attribute accessors (dml_fatr_sys.cpp) ---- */

#define DML_ATR_DRILL_PLATE 0
#define DML_ATR_DRILL_NPLATE 1
#define DML_ATR_DRILL_VIA 2
#define DML_ATR_EXTENDED_NONE 0
#define DML_ATR_EXTENDED_HIDE -1

/* The cached number of one accessor and the table it came from; an absence
 * is kept only while no table was made since (a new table may take the id
 * of a deleted one). */
struct dml_fatr_slot {
    int32_t atrid;
    int32_t num;
    int32_t tables_made;
};

int32_t dml__atr_tables_made(void);

/* Absent attribute names and prompts are reported a limited number of times
 * per process; this forgets what was reported (for tests that count the
 * reports, whatever ran before them). */
int dml__atr_absent_reports_reset(void);

int dml__fatr_slot_num(int id, const char *name, int mask, dml_fatr_slot *slot, int *atr_num_p);
int dml__fatr_get_by_name(int lyrid, const char *name, int mask, dml_fatr_slot *slot, int f_ind,
                          dml_fatr_struc *fatr_p);
int dml__fatr_get_bool(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *attr_val_p);
int dml__fatr_get_str(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, char *attr_val_p, int max_len);
int dml__fatr_get_opt(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *attr_val_p, int def);
int dml__fatr_get_int(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *attr_val_p, int def);
int dml__fatr_val_get(int lyrid, const char *name, dml_fatr_slot *slot, int *attr_val_p);
int dml__fatr_find_val(int lyrid, int f_ind, const char *name, int *attr_val_p, int *found_p);
int dml__fatr_set_val(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int value, int kind);
int dml__fatr_set_bool(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot);
int dml__fatr_set_str(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, const char *text);
int dml__fatr_set_opt(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int value);
int dml__fatr_set_int(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int value);
int dml__fatr_set_int_name(int lyrid, int f_ind, const char *name, int value);

/* Members: (lyrid, f_ind, out) reads, (lyrid, f_ind, value) sets, (lyrid,
 * out) counts of a layer's pairs, deleted ones included. */
int dml__fatr_get_smd(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_lpol_surf(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_n_electric(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_non_tp(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_tooling_hole(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_pattern_fill(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_out_break(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_out_scale(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_out_drill_optional(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_drill_noopt(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_drill_sr_zero(int lyrid, int f_ind, int *value_p);
int dml__fatr_val_drill_sr_zero(int lyrid, int *num_p);
int dml__fatr_get_et_align(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_full_plane(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_drill(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_via_type(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_plated_type(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_drill_stage(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_drill_flag(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_rout_flag(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_out_flag(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_feed(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_speed(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_rout_chain(int lyrid, int f_ind, int *value_p);
int dml__fatr_val_rout_chain(int lyrid, int *num_p);
int dml__fatr_get_pilot_hole(int lyrid, int f_ind, int *value_p);
int dml__fatr_set_pilot_hole(int lyrid, int f_ind, int value);
int dml__fatr_get_out_rout_optional(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_foot_down(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_comp(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_extended(int lyrid, int f_ind, int *value_p);
int dml__fatr_set_extended(int lyrid, int f_ind, int value);
int dml__fatr_val_extended(int lyrid, int *num_p);
int dml__fatr_get_nomenclature(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_brk_point(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_test_point(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_net_point(int lyrid, int f_ind, int *value_p);
int dml__fatr_val_net_point(int lyrid, int *num_p);
int dml__fatr_get_pad_usage(int lyrid, int f_ind, int *value_p);
int dml__fatr_set_pad_usage(int lyrid, int f_ind, int value);
int dml__fatr_get_board_mark(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_color(int lyrid, int f_ind, int *value_p);
int dml__fatr_set_color(int lyrid, int f_ind, const char *value);
int dml__fatr_get_fiducial_name(int lyrid, int f_ind, char *value_p);
int dml__fatr_set_fiducial_name(int lyrid, int f_ind, const char *value);
int dml__fatr_get_out_orig(int lyrid, int f_ind, int *value_p);
int dml__fatr_get_geometry(int lyrid, int f_ind, char *value_p);
int dml__fatr_get_source_llayer(int lyrid, int f_ind, char *value_p);
int dml__fatr_get_string(int lyrid, int f_ind, char *value_p, int max_len);
int dml__fatr_set_string(int lyrid, int f_ind, const char *value);
int dml__fatr_set_cut_line(int lyrid, int f_ind, int value);
int dml__fatr_get_break_away(int symid, int *value_p);
int dml__fatr_trans_string(dml_fatr_struc *fatr, const mat_trans_struc *trans, int flag);

/* ---- Attribute part of a feature filter (dml_fatr_filter.cpp) ---- */

int dml__fatr_filter_check(int id, dml_fatr_filter_elem *e);
int dml__fatr_a_filter(int lyrid, int f_ind, const struct a_filter *a_filter, int *pass_p);

/* ---- Copying and comparing feature attributes (dml_fatr_copy.cpp) ---- */

int dml__fatr_copy_f(int lyrid, int s_f_ind, int d_f_ind);
int dml__fatr_same_val(int atrid, dml_fatr_lyr_struc *fatr_lyr1, const dml_fatr_val *fatr_val1,
                       dml_fatr_lyr_struc *fatr_lyr2, const dml_fatr_val *fatr_val2, int *same_p);
int dml__fatr_same_f_do(int lyrid1, int f_ind1, int lyrid2, int f_ind2, int *same_p);
int dml__fatr_same_f(int lyrid1, int f_ind1, int lyrid2, int f_ind2, int *same_p);
int dml__fatr_atr_table(int lyrid1, int lyrid2, int **atr_table_p, int *num_atr_table_p);
int dml__fatr_copy_val(int atrid1, dml_fatr_lyr_struc *fatr_lyr1, int atr_num, int f_ind1,
                       dml_fatr_lyr_struc *fatr_lyr2, int d_atr_num, int f_ind2, int lyrid2,
                       dml_f_online_struc *online);
int dml__fatr_copy_f_lyr(int lyrid1, int f_ind1, int lyrid2, int f_ind2, const int *atr_table, int num_atr_table,
                         dml_f_online_struc *online);
int dml__fatr_copy_set(int src_lyrid, int dst_lyrid, const dml_fatr_struc *src_fatr, dml_fatr_struc *dst_fatr);

/* ---- Assignment rules, icons and texts of values (dml_fatr_rules.cpp) ---- */

#define DML_FATR_LEN_VAL_TEXT 1000 /* a value as text, without its terminator */
#define DML_FATR_LEN_MSG_HEAD 1000 /* the location head of value messages */

/* The application's icon loader: the icon of an image file as a number of
 * the application's icon table (0: none). */
typedef int (*dml_fatr_icon_rtn)(const char *path, int *icon_p);

int dml__fatr_order_init(int atrid);
int dml__fatr_order_prereq(int atr_num, int *attr_group_num);
int dml__fatr_order_prereq_get(int atr_num, int *attr_group_num);
int dml__fatr_order_next_dep(int atr_num, int *pos_p, int *dep_p);
/* Whether attribute atr_num of table atrid is a group or a member of one
 * (its assignment then reaches other features). */
int dml__fatr_order_related(int atrid, int atr_num, int *related_p);
int dml__fatr_order_assign(int atrid, int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr,
                           const dml_fatr_val *fatr_val, int f_ind, dml_f_online_struc *online);
int dml__fatr_order_remove(int atrid, int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind,
                           dml_f_online_struc *online);
int dml__fatr_set_icon_rtn(dml_fatr_icon_rtn rtn);
void dml__fatr_icon_reset(void);
int dml__fatr_area_pixmap(int lyrid, dml_f_struc *f, const dml_fatr_val *fatr_val);
int dml__fatr_keep_pixmap(int lyrid, dml_f_struc *f, const dml_fatr_val *fatr_val);
int dml__fatr_val2str(int lyrid, const dml_fatr_val *fatr_val, int mode, char *name, char *text);
int dml__fatr_val2str_prompt(int lyrid, const dml_fatr_val *fatr_val, int mode, char *name, char *prompt, char *text);
void dml__fatr_line(const char *label, const char *value, int with_prompt, char *line, int line_size);
int dml__fatr_summary(int lyrid, int f_ind, int max_len, int mode, int with_prompt, char *str_p);
int dml__fatr_summary_short(int lyrid, int f_ind, int max_len, char *str_p);
int dml__fatr_correct_val(int lyrid, dml_fatr_val *fatr_val);
int dml__fatr_msg_head(int lyrid, const char *label, const char *value, char *head);
int dml__fatr_msg(int lyrid, dml_fatr_struc *fatr, const char *label, const char *value);
int dml__fatr_set_f_msg(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online);

#endif
