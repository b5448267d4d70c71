/* iol_hxtx_write.h
 *     The HXT++(X) writer: one export writes a job (or one BOM) as an XML
 *     document through an output state. The document goes to a private
 *     temporary file beside the path and is renamed into place after the
 *     final flush; a failed export leaves the path as it was. Statuses
 *     647001 (precondition), 647002 (allocation), 647007 (file). Included by
 *     iol.h. */
#ifndef JOX_IOL_HXTX_WRITE_H
#define JOX_IOL_HXTX_WRITE_H

#define IOL_HXTX_MAX_XML_STR 1000
#define IOL_HXTX_OUT_BUF 50000
#define IOL_HXTX_MAX_BOMS 100

/* One file or directory under the job folder. */
typedef struct iol_hxtx_file_entry_struc {
    char path[LEN_PATH + 1]; /* parent of the job folder + relative path */
    char name[LEN_PATH + 1]; /* relative to the job folder; empty for it */
    short id;
    short parent;     /* -1 for the job folder */
    int32_t children; /* entries below it not left out */
    uint8_t is_dir;
    uint8_t left_out;
} iol_hxtx_file_entry_struc;

/* The working state of the feature writers: what the last CAD_SET, ATT
 * and ATT_RESET elements of the current feature list stated. Cleared after
 * every step, reset at every layer and (polarity and symbol) symbol. */
#define IOL_HXTX_SYM_NAME_LEN 68
typedef struct iol_hxtx_f_state_struc {
    int32_t sym_cache_kind; /* kind of the cached symbol name; -1 none */
    int32_t sym_cache_sym;  /* symbol of the cached name; -1 none */
    char sym_cache_name[IOL_HXTX_SYM_NAME_LEN];
    int32_t set_net, set_usage;
    uint8_t set_test_point;
    int32_t set_geometry;
    char *set_text; /* owned */
    int32_t set_text_index, set_drill;
    dml_fatr_val atr_vals[DML_FATR_MAX_VALS];
    int32_t atr_num;
    int32_t set_polarity; /* 0 positive, 1 negative, 999 none yet */
    char set_symbol[IOL_HXTX_SYM_NAME_LEN];
} iol_hxtx_f_state_struc;

/* One layer of the matrix as the later sections walk it. */
typedef struct iol_hxtx_lyr_entry_struc {
    char name[65];
    int32_t type;
    int32_t side; /* 1 top, 2 bottom, 4 inner, 8 none */
    int32_t context;
} iol_hxtx_lyr_entry_struc;

typedef struct iol_hxtx_out_state_struc {
    int32_t job, job_lstid, job_atrid;
    char name[65];
    int32_t mode, level;
    uint32_t content;
    uint32_t opt_flags;
    int32_t comment_atr, thickness_atr;
    int32_t geometry_atr, pad_usage_atr, drill_atr, test_point_atr, nomenclature_atr, string_atr, string_angle_atr;
    int32_t comp_mount_type_atr, comp_height_atr, comp_weight_atr;
    FILE *file;
    char full_path[LEN_PATH + 1];
    char tmp_path[LEN_PATH + 1]; /* the temporary sibling written until the rename */
    char *out_buf;
    int32_t out_capacity, out_size;
    int32_t imperial, metric_text, inch_text;
    int32_t stpid;
    char stp_name[65];
    int32_t edaid;
    struct dml_eda_struc *eda;
    int32_t x_origin, y_origin;
    iol_hxtx_f_state_struc f_state;
    struct iol_hxtx_lyr_entry_struc *lyr_table;
    int32_t lyr_num, lyr_capacity;
    iol_hxtx_file_entry_struc *files;
    int32_t files_capacity, files_num;
    char dir_path[LEN_PATH + 1];
    char version[10];
    uint8_t to_memory, active_only, has_rlq_pkgs, divert, with_nets, fragment_comps;
    uint8_t extra_flag; /* the fragments' extra flag: stored, unused */
} iol_hxtx_out_state_struc;

/* Content bits of an output state. */
#define IOL_HXTX_C_FILE_LOC 0x1
#define IOL_HXTX_C_EDA 0x4
#define IOL_HXTX_C_PNETS 0x80
#define IOL_HXTX_C_FILES 0x800

/* Save-job and drawing routines registered for the reader and the layer
 * images. */
typedef int (*iol_hxtx_draw_cb)(void);
int iol__hxtx_set_save_job_cb(iol_hxtx_save_job_rtn save_job_cb, iol_hxtx_draw_cb draw_cb1, iol_hxtx_draw_cb draw_cb2,
                              iol_hxtx_draw_cb draw_cb3);

/* ---- frame and output (iol_hxtx_out.cpp) ---- */
int iol__hxtx_escape_init(void);
int iol__hxtx_out_open(iol_hxtx_out_state_struc **out_p, int job, const char *path, int units, int mode, int level,
                       int to_memory, int active_only, int extra_flag, int opt_flags, int with_nets);
int iol__hxtx_out_close(iol_hxtx_out_state_struc *out);
/* Writes the pending output and renames the temporary file into place. */
int iol__hxtx_out_finish(iol_hxtx_out_state_struc *out);
int iol__hxtx_out_append(iol_hxtx_out_state_struc *out, const char *bytes, int len, int flush);
int iol__hxtx_out_printf(iol_hxtx_out_state_struc *out, const char *format, ...) GEN_PRINTF_LIKE(2, 3);
int iol__hxtx_file_done(iol_hxtx_out_state_struc *out, int index);
typedef struct iol_hxtx_enum_struc {
    const char *name;
    int value;
} iol_hxtx_enum_struc;
int iol__hxtx_enum_name(const iol_hxtx_enum_struc *pairs, int count, int value, const char **name_p);
int iol__hxtx_write_decl(iol_hxtx_out_state_struc *out);
int iol__hxtx_elem_open(iol_hxtx_out_state_struc *out, const char *tag, int ind);
int iol__hxtx_elem_close(iol_hxtx_out_state_struc *out, const char *tag, int ind);
/* Starts a tag: ind spaces, "<" and the tag. */
int iol__hxtx_tag_start(iol_hxtx_out_state_struc *out, const char *tag, int ind);
/* Ends a start tag: "/>" when empty, else ">"; then a line feed. */
int iol__hxtx_tag_end(iol_hxtx_out_state_struc *out, int empty);
int iol__hxtx_attr(iol_hxtx_out_state_struc *out, const char *name, const char *value, int nv);
int iol__hxtx_attr_text(iol_hxtx_out_state_struc *out, const char *name, const char *value);
int iol__hxtx_elem_attr(iol_hxtx_out_state_struc *out, const char *tag, const char *name, const char *value, int ind,
                        int empty);
int iol__hxtx_write_file_loc(iol_hxtx_out_state_struc *out, int line, const char *file, int ind);
int iol__hxtx_elem_attr_loc(iol_hxtx_out_state_struc *out, const char *tag, const char *name, const char *value,
                            int line, const char *file, int ind);
int iol__hxtx_write_att_list(iol_hxtx_out_state_struc *out, int all, int entity, int ind);
int iol__hxtx_write_prp_list(iol_hxtx_out_state_struc *out, const dml_eda_props_struc *props, int ind);
int iol__hxtx_export_job(int job, const char *path, int units, int consider_origin, int active_only, int mode,
                         int level, const int *step_list, int lyrs_mode, const int *lyrs, int lyrs_num, int with_nets,
                         int fragment_comps);
int iol__hxtx_export_bom(int bomid, const char *path);
int iol__hxtx_write_job_doc(iol_hxtx_out_state_struc *out, const int *step_list, int lyrs_mode, const int *lyrs,
                            int lyrs_num);
/* Whether written locations are relative to each step's origin. */
extern uint8_t iol_hxtx_export_consider_origin;

/* ---- escaping and numbers ---- */
int iol__hxtx_escape(const char *in, char *out, int max_len);
int iol__hxtx_attr_pair(iol_hxtx_out_state_struc *out, const char *value1, const char *value2, const char *name1,
                        const char *name2);
int iol__hxtx_attr_point(iol_hxtx_out_state_struc *out, int shift, const mat_point_struc *point, const char *name_x,
                         const char *name_y);
int iol__hxtx_attr_dist(iol_hxtx_out_state_struc *out, const char *name, int32_t value);
int iol__hxtx_attr_inch(iol_hxtx_out_state_struc *out, const char *name, double inches);

/* ---- header, BOM and AVL (iol_hxtx_out_bom.cpp) ---- */
/* The BOM store's routines: the record of a BOM entity and the indices of
 * a customer part's designators and manufacturer parts (null: the
 * data model's). */
typedef struct iol_hxtx_bom_rtns_struc {
    int (*get)(int bomid, void *bom_p);
    int (*query_rd_cpn)(int bomid, const char *cpn, int **list_p, int *num_p);
    int (*query_cpn_mpn)(int bomid, const char *cpn, int a, int b, int **list_p, int *num_p, int c);
} iol_hxtx_bom_rtns_struc;
int iol__hxtx_set_bom_rtns(const iol_hxtx_bom_rtns_struc *rtns);
int iol__hxtx_source_name(int code);
int iol__hxtx_write_header(iol_hxtx_out_state_struc *out, const char *title, int with_comment);
int iol__hxtx_write_boms(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_bom(iol_hxtx_out_state_struc *out, int bomid);
int iol__hxtx_write_bom_aliases(iol_hxtx_out_state_struc *out, int bomid);
int iol__hxtx_write_bom_items(iol_hxtx_out_state_struc *out, int bomid);
int iol__hxtx_write_bom_files(iol_hxtx_out_state_struc *out, int bomid);
int iol__hxtx_write_avl(iol_hxtx_out_state_struc *out, int bomid);
int iol__hxtx_write_avl_items(iol_hxtx_out_state_struc *out, int bomid);
int iol__hxtx_write_avl_mpn_desc(iol_hxtx_out_state_struc *out, const dml_bom_struc *bom,
                                 const dml_bom_vmpn_struc *vmpn, int index);

/* ---- embedded files (iol_hxtx_out_files.cpp) ---- */
int iol__hxtx_check_files(iol_hxtx_out_state_struc *out);
int iol__hxtx_drop_ent_files(iol_hxtx_out_state_struc *out, int ent);
int iol__hxtx_drop_ent_dir(iol_hxtx_out_state_struc *out, int ent);
int iol__hxtx_drop_extra_files(iol_hxtx_out_state_struc *out, const char *dir, int type, int ent);
int iol__hxtx_drop_fixed_files(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_files(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_file_node(iol_hxtx_out_state_struc *out, int index, int ind, int recursive);

/* ---- CAD data and steps (iol_hxtx_out_cad.cpp) ---- */
int iol__hxtx_write_data_header(iol_hxtx_out_state_struc *out, int strict);
int iol__hxtx_write_cad(iol_hxtx_out_state_struc *out, const int *step_list, int lyrs_mode, const int *lyrs,
                        int lyrs_num);
int iol__hxtx_write_steps(iol_hxtx_out_state_struc *out, const int *step_list, int lyrs_mode, const int *lyrs,
                          int lyrs_num);
int iol__hxtx_drop_eda_files(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_step_frame(iol_hxtx_out_state_struc *out);
int iol__hxtx_outer_lyr(int stpid, int side, int *lyr_p);
int iol__hxtx_write_fiducials(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_marks(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_mark(iol_hxtx_out_state_struc *out, const mat_point_struc *location, int side, dml_f_struc *f);
int iol__hxtx_out_pad_sym_attrs(iol_hxtx_out_state_struc *out, dml_f_struc *f, int side);
int iol__hxtx_write_poly(iol_hxtx_out_state_struc *out, int shift, int ind, mat_poly_struc *poly);
int iol__hxtx_write_polygon(iol_hxtx_out_state_struc *out, int shift, int ind, mat_cont_struc *contour);

/* ---- symbols and features (iol_hxtx_out_feat.cpp) ---- */
int iol__hxtx_f_state_clear(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_symbols(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_symbol(iol_hxtx_out_state_struc *out, int symbol, const char *name);
int iol__hxtx_write_feature(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f);
int iol__hxtx_write_line(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f);
int iol__hxtx_write_pad(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f);
int iol__hxtx_write_arc(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f);
int iol__hxtx_write_surface(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f);
int iol__hxtx_write_text(iol_hxtx_out_state_struc *out, int ind, int lyr, dml_f_struc *f);
int iol__hxtx_sym_name(iol_hxtx_out_state_struc *out, const dml_f_struc *f, char *name);
int iol__hxtx_pad_sym(iol_hxtx_out_state_struc *out, const dml_f_struc *f, char *name, double *rotation_p,
                      int *offset_p);
int iol__hxtx_pad_angle(const dml_f_struc *f, double rotation, int add_orient, char *angle, int size);

/* ---- layers and packages (iol_hxtx_out_lyr.cpp) ---- */
int iol__hxtx_write_layers(iol_hxtx_out_state_struc *out);
int iol__hxtx_lyr_table_add(iol_hxtx_out_state_struc *out, const dml_lst_lyr_struc *row);
int iol__hxtx_step_lyr(iol_hxtx_out_state_struc *out, const char *name, int *lyr_p);
int iol__hxtx_write_layer_atts(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_outline(iol_hxtx_out_state_struc *out, int shift, int ind, const mat_shape_struc *shape);
int iol__hxtx_write_pins(iol_hxtx_out_state_struc *out, const dml_eda_pkg_struc *pkg);
int iol__hxtx_write_pkgs(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_rlq_pkgs(iol_hxtx_out_state_struc *out);
int iol__hxtx_elem_attr_raw(iol_hxtx_out_state_struc *out, const char *tag, const char *name, const char *value,
                            int ind, int empty);

/* ---- components and BOM items (iol_hxtx_out_comp.cpp) ---- */
/* The silk-screen box of a component's name, measured in the text's own
 * direction, one per component of a side. */
typedef struct iol_hxtx_label_struc {
    mat_limits_struc box;
    double angle; /* degrees */
    uint8_t found;
} iol_hxtx_label_struc;
int iol__hxtx_write_comps(iol_hxtx_out_state_struc *out, int mode);
int iol__hxtx_write_comp(iol_hxtx_out_state_struc *out, int edaid, dml_eda_struc *eda, int side, int lyr,
                         const dml_eda_comp_struc *comp, int comp_num, int ind, int mode,
                         const iol_hxtx_label_struc *ss_refdes);
int iol__hxtx_write_comp_atts(iol_hxtx_out_state_struc *out, int lyr, const dml_fatr_struc *vals, int ind);
int iol__hxtx_is_comp_atr(const iol_hxtx_out_state_struc *out, const dml_fatr_val *val, int *skip_p);
int iol__hxtx_write_fatr(iol_hxtx_out_state_struc *out, int lyr, int ind, const dml_fatr_val *val);
int iol__hxtx_write_bom_item(iol_hxtx_out_state_struc *out, const dml_eda_comp_ext_struc *ext, int ind);

/* ---- nets (iol_hxtx_out_net.cpp) ---- */
int iol__hxtx_toeprint(int edaid, dml_eda_struc *eda, const dml_eda_subnet_struc *subnet, const char **comp_name_p,
                       const char **pin_name_p, int *pin_num_p, int *active_p);
int iol__hxtx_write_lnets(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_net_atts(iol_hxtx_out_state_struc *out, int lyr, const dml_fatr_struc *vals, int ind);
int iol__hxtx_write_pnets(iol_hxtx_out_state_struc *out);
int iol__hxtx_write_pnp(iol_hxtx_out_state_struc *out, const dml_net_pt_struc *pt);

/* ---- layer features (iol_hxtx_out_lyrf.cpp) ---- */
/* lyrs: layers whose names select the written ones (mode 3). */
int iol__hxtx_write_lyr_features(iol_hxtx_out_state_struc *out, int lyrs_mode, const int *lyrs, int lyrs_num);
int iol__hxtx_reset_lyr_set(iol_hxtx_out_state_struc *out, int lyr);
int iol__hxtx_write_f_set(iol_hxtx_out_state_struc *out, int lyr, const dml_f_struc *f, int side, int *keep_p,
                          int silk_lyr, int td);
int iol__hxtx_write_f_atts(iol_hxtx_out_state_struc *out, int lyr, const dml_f_struc *f);
int iol__hxtx_write_atr_state(iol_hxtx_out_state_struc *out, int lyr, const dml_fatr_struc *vals);
int iol__hxtx_is_sys_atr(const iol_hxtx_out_state_struc *out, const dml_fatr_val *val, int *skip_p);
int iol__hxtx_is_comp_label(int td, const char *text, int edaid, int side, int *keep_p);

/* ---- fragments (iol_hxtx_out_frag.cpp) ---- */
int iol__hxtx_select_step(iol_hxtx_out_state_struc *out, const char *stp_name);
int iol__hxtx_fragment_symbols(int job, char **buf_p, int *len_p);
int iol__hxtx_fragment_layers(int job, char **buf_p, int *len_p);
int iol__hxtx_fragment_step_eda(int job, const char *stp_name, int extra_flag, int first_side, int last_side,
                                int with_labels, char **buf_p, int *len_p);
int iol__hxtx_fragment_step_eda_labels(int job, const char *stp_name, int extra_flag, int first_side, int last_side,
                                       char **buf_p, int *len_p);
int iol__hxtx_fragment_layer(int job, const char *stp_name, const char *lyr_name, int extra_flag, char **buf_p,
                             int *len_p);
int iol__hxtx_fragment_steps(int job, char **buf_p, int *len_p);
int iol__hxtx_fragment_step_names(int job, char **buf_p, int *len_p);
int iol__hxtx_fragment_step(int job, const char *stp_name, char **buf_p, int *len_p);
int iol__hxtx_fragment_fiducials(int job, const char *stp_name, char *top_path, char *bottom_path, char **buf_p,
                                 int *len_p);
int iol__hxtx_fragment_header(int job, char **buf_p, int *len_p);
int iol__hxtx_export_fragment(int job, char **buf_p, int *len_p);
int iol__hxtx_layer_sides(int job, int type_mask, uint16_t *flags_p);

/* ---- components of fragments and label boxes (iol_hxtx_out_comp.cpp) ---- */
int iol__hxtx_label_boxes(iol_hxtx_out_state_struc *out, int first_side, int last_side,
                          iol_hxtx_label_struc **top_p, iol_hxtx_label_struc **bottom_p);
int iol__hxtx_out_components(iol_hxtx_out_state_struc *out, int mode, int first_side, int last_side,
                             const iol_hxtx_label_struc *top_labels, const iol_hxtx_label_struc *bottom_labels);

/* ---- progress of the long sections (iol_hxtx_out.cpp) ---- */
/* A progress frame named by a catalogue text, open while it lives: step(k, by)
 * advances by `by` at every by-th item (k counted from 0) and returns 0, or
 * 647006 when the user stopped the export; the frame closes with it. */
struct iol_hxtx_progress {
    char name[129];
    int stopped;
    iol_hxtx_progress(const char *key, double size);
    ~iol_hxtx_progress();
    int step(int k, int by);
    iol_hxtx_progress(const iol_hxtx_progress &) = delete;
    iol_hxtx_progress &operator=(const iol_hxtx_progress &) = delete;
};

#endif
