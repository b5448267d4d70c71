/* dml_f.h
 *     Features (area header of dml.h): the feature record and a layer's feature
 *     array, editing, travel, validation, texts, fonts, dynamic fields, side
 *     effects of layer changes, step refresh, step-and-repeat, profiles and
 *     feature geometry.
 * Included in place by dml.h: callers include dml.h. */
#ifndef JOX_DML_F_H
#define JOX_DML_F_H

/* ---- dml_f: the feature record and layer feature arrays ---- */

#define DML_F_STATUS_ARG 44001      /* failed check or allocation */
#define DML_F_STATUS_NOT_LYR 44002  /* not a layer; special symbol that is not a symbol layer */
#define DML_F_STATUS_SIZE 44003     /* symbol size out of range, special symbol of another job */
#define DML_F_STATUS_SQ_ARC 44005   /* square arc */
#define DML_F_STATUS_SPECIAL 44007  /* special symbol on a line or arc, bad symbol kind */
#define DML_F_STATUS_COORD 44008    /* coordinate out of bounds */
#define DML_F_STATUS_CONT 44009     /* surface without a contour or with an empty one */
#define DML_F_STATUS_TYPE 44010     /* bad feature type */
#define DML_F_STATUS_RADII 44011    /* arc radii differ too much */
#define DML_F_STATUS_IND 44012      /* index out of range or deleted slot */
#define DML_F_STATUS_NO_READER 44034 /* layer without a reading routine */
#define DML_F_STATUS_FONT 44020      /* text font that is not a font of the layer's job */
#define DML_F_STATUS_NO_STR 44021    /* text without a string */
#define DML_F_STATUS_LOOP 44031      /* a symbol that would contain itself */
#define DML_F_STATUS_TEXT_SIZE 44032 /* text size out of 1 to 1,016,000,000 */
#define DML_F_STATUS_WFACTOR 44033   /* text width factor of 0 or less */
#define DML_F_STATUS_ARC_LIM 44041   /* arc whose limits are empty or out of bounds */
#define DML_F_STATUS_SIP 44042       /* self-intersecting surface refused */

#define DML_F_TYPE_LINE 0
#define DML_F_TYPE_PAD 1
#define DML_F_TYPE_SURFACE 2
#define DML_F_TYPE_ARC 3
#define DML_F_TYPE_TEXT 4
#define DML_F_TYPES_LEN 5

#define DML_F_SYM_ROUND 0
#define DML_F_SYM_SQUARE 1
#define DML_F_SYM_SPECIAL 2

#define DML_F_POL_POS 0
#define DML_F_POL_NEG 1

#define DML_F_ORIENT_FREE 7
#define DML_F_MAX_SYM 508000000
#define DML_F_MAX_DCODE 8191

extern const char *const dml_f_type_names[DML_F_TYPES_LEN];

/* What a text parameter block of kind 1 owns: a contour and the text in the
 * system encoding (either may be null). */
struct dml_f_text_sys_struc {
    mat_cont_struc *cont;
    char *sys_enc;
};

/* The parameter block of a text feature; kind 1 also owns, through sys (null
 * for none), a contour and the text in the system encoding. Other kinds have
 * no sys. */
struct dml_f_text_param_struc {
    int32_t kind;
    int32_t xsize, ysize;
    int32_t bar_word;
    double width_factor;
    dml_f_text_sys_struc *sys;
};

/* One feature: the word of bit fields, the symbol word, its own index, the
 * fast-find masks, the free angle and the geometry by type. A text's font id
 * is kept in the word after the masks (the geometry of a text then fits the
 * room of an arc's, and the record takes 56 bytes with every field on its
 * natural boundary); the other types leave it unused. A record owns its surface
 * contour, text string and text parameter block. */
struct dml_f_struc {
    uint32_t word;
    int32_t sym;
    int32_t ind;
    uint32_t x_mask, y_mask;
    int32_t fntid; /* text: the id of its font entity */
    double angle;
    union {
        struct {
            int32_t xs, ys, xe, ye;
        } line;
        struct {
            int32_t x, y;
        } pad;
        struct {
            mat_cont_struc *cont;
        } surface;
        struct {
            int32_t xs, ys, xe, ye, xc, yc;
        } arc;
        struct {
            int32_t x, y;
            char *str;
            dml_f_text_param_struc *par;
        } text;
    } f;
};
static_assert(sizeof(dml_f_struc) == 56, "the feature record is 56 bytes");

#define DML_F_BITS(f, shift, width) ((int)(((f)->word >> (shift)) & ((1u << (width)) - 1u)))
#define DML_F_SET_BITS(f, shift, width, v)                                                   \
    ((f)->word = ((f)->word & ~(((1u << (width)) - 1u) << (shift))) |                     \
                 (((uint32_t)(v) & ((1u << (width)) - 1u)) << (shift)))

#define F_TYPE(f) DML_F_BITS(f, 0, 4)
#define F_SET_TYPE(f, v) DML_F_SET_BITS(f, 0, 4, v)
#define F_SYM_TYPE(f) DML_F_BITS(f, 4, 2)
#define F_SET_SYM_TYPE(f, v) DML_F_SET_BITS(f, 4, 2, v)
#define F_POLARITY(f) DML_F_BITS(f, 6, 1)
#define F_SET_POLARITY(f, v) DML_F_SET_BITS(f, 6, 1, v)
#define F_ORIENT(f) DML_F_BITS(f, 7, 3)
#define F_SET_ORIENT(f, v) DML_F_SET_BITS(f, 7, 3, v)
#define F_MIRROR(f) DML_F_BITS(f, 10, 1)
#define F_SET_MIRROR(f, v) DML_F_SET_BITS(f, 10, 1, v)
#define F_ARC_CW(f) DML_F_BITS(f, 11, 1)
#define F_SET_ARC_CW(f, v) DML_F_SET_BITS(f, 11, 1, v)
#define F_DELETE(f) DML_F_BITS(f, 12, 1)
#define F_SET_DELETE(f, v) DML_F_SET_BITS(f, 12, 1, v)
#define F_SELECT(f) DML_F_BITS(f, 13, 1)
#define F_SET_SELECT(f, v) DML_F_SET_BITS(f, 13, 1, v)
#define F_HAS_ATTR(f) DML_F_BITS(f, 15, 1)
#define F_SET_HAS_ATTR(f, v) DML_F_SET_BITS(f, 15, 1, v)
#define F_DCODE(f) DML_F_BITS(f, 16, 13)
#define F_SET_DCODE(f, v) DML_F_SET_BITS(f, 16, 13, v)
#define F_TEXT_BAR(f) DML_F_BITS(f, 29, 1)
#define F_SET_TEXT_BAR(f, v) DML_F_SET_BITS(f, 29, 1, v)
#define F_TEXT_FLAG(f) DML_F_BITS(f, 30, 1)
#define F_SET_TEXT_FLAG(f, v) DML_F_SET_BITS(f, 30, 1, v)

#define F_IND(p_) ((p_)->ind)
#define F_LINE_XS(p_) ((p_)->f.line.xs)
#define F_LINE_YS(p_) ((p_)->f.line.ys)
#define F_LINE_XE(p_) ((p_)->f.line.xe)
#define F_LINE_YE(p_) ((p_)->f.line.ye)
#define F_SURFACE_CONT(p_) ((p_)->f.surface.cont)
#define F_TEXT_STR(p_) ((p_)->f.text.str)
#define F_TEXT_PARAM(p_) ((p_)->f.text.par)
#define F_TEXT_SYS_ENC(p_) ((p_)->f.text.par->sys->sys_enc)
/* A text's string may be kept just after its parameter block, in the
 * block's own storage (one allocation for both); it then goes with the
 * block and is never released alone. */
#define F_TEXT_STR_IN_PARAM(p_) \
    (F_TEXT_PARAM(p_) != nullptr && F_TEXT_STR(p_) == (char *)(F_TEXT_PARAM(p_) + 1))

/* The feature array of a layer record. */
#define DML_LYR_F(lyr) ((dml_f_struc *)(lyr)->f)

/* A growable list of feature indices; -1 marks a removed entry. */
struct ind_str {
    int *ind;
    int num_ind;
    int alloc_ind;
};

typedef int (*dml_f_select_rtn)(int id);

int dml__f_lyr_read(int lyrid, int nested);
int dml__f_lyr_read_one(int lyrid);
int dml__f_lyr_unread(int lyrid);
int dml__f_lyr_sr_lyrids(int lyrid, int **ids_p, int *num_p);
int dml__f_lyr_limits(int lyrid, mat_limits_struc *limits);
int dml__f_lyr_limits_mode(int lyrid, int mode, mat_limits_struc *limits);
int dml__f_lyr_calc_limits(int lyrid);
int dml__f_lyr_limits_ext(int lyrid, mat_limits_struc *limits);
int dml__f_lyr_ff_setup(int lyrid);
int dml__f_lyr_alloc(int lyrid, int num);
int dml__f_lyr_check(int lyrid);
int dml__f_get(int lyrid, int f_ind, dml_f_struc *f, const char *file, int line);
int dml__f_get_any(int lyrid, int f_ind, dml_f_struc *f, const char *file, int line);
int dml__f_exists(int lyrid, int f_ind, int *exists_p);
int dml__f_get_type(int lyrid, int f_ind, int *type_p, int *sym_type_p, int *sym_p);
int dml__f_dup(const dml_f_struc *f1, dml_f_struc *f2, const char *file, int line);
int dml__f_arr_free(dml_f_struc *f, int num_f);
int dml__f_text_par_alloc(dml_f_struc *f);
int dml__f_text_par_str_alloc(dml_f_struc *f, const char *str, const char *file, int line);
void dml__f_text_str_free(dml_f_struc *f);
void dml__f_ind_str_init(ind_str *list);
void dml__f_ind_str_reset(ind_str *list);
void dml__f_ind_str_free(ind_str *list);
int dml__f_ind_str_add(ind_str *list, int ind);
int dml__f_ind_str_remove(ind_str *list, int ind);
int dml__f_ind_str_copy(const ind_str *src, ind_str *dst);
int dml__f_ind_str_union(const ind_str *list1, const ind_str *list2, ind_str *out);
int dml__f_ind_str_merge(ind_str *list1, const ind_str *list2);
int dml__f_ind_cmp(const void *a, const void *b);

/* ---- dml_f_edit: editing a layer's features ---- */

/* The online-check record an editor hands to feature edits (read here: the
 * modes and flags; written: the two progress flags). */
#define DML_F_ONLINE_MAX_AREAS 100
#define DML_F_ONLINE_MAX_LYRS 20

/* One changed area of an online-check record. */
struct dml_f_online_area_struc {
    int32_t lyrid;
    mat_limits_struc box;
};

struct dml_f_online_struc {
    int32_t drc_mode;
    int32_t area_check;
    int32_t net_mode;
    int32_t net_stat;
    int32_t net_handle;
    int32_t area_mode;
    int32_t progress1;
    int32_t progress2;
    dml_f_online_area_struc areas[DML_F_ONLINE_MAX_AREAS];
    int32_t num_areas;                   /* INT_MAX: everything counts as changed */
    int32_t lyrs[DML_F_ONLINE_MAX_LYRS]; /* layers a change affects */
    int32_t num_lyrs;
    uint8_t lyrs_complete;               /* cleared when the layer list is not complete */
};

/* ---- dml_f_online: the online-check record of feature edits ---- */

int dml__f_online_add_area(dml_f_online_struc *online, const mat_limits_struc *limits, int lyrid, int *changed_p);
int dml__f_online_add_lyrs(dml_f_online_struc *online, int lyrid);

int dml__f_add(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online);
int dml__f_add_raw(int lyrid, dml_f_struc *f, int *f_ind_p);
int dml__f_insert(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online, int copy);
int dml__f_delete(int lyrid, int f_ind, int del, int rel_mode, dml_f_online_struc *online);
int dml__f_delete_one(int lyrid, int f_ind, int del, dml_f_online_struc *online);
int dml__f_replace(int lyrid, dml_f_struc *f, int keep, int rel_mode, dml_f_online_struc *online);
int dml__f_replace_one(int lyrid, dml_f_struc *f, int keep, dml_f_online_struc *online);
int dml__f_lyr_truncate(int lyrid, int start);
int dml__f_lyr_truncate_one(int lyrid, int start);
int dml__f_lyr_clear(int lyrid);
int dml__f_lyr_set_f_cont(int lyrid, const dml_f_struc *f);
int dml__f_ff_update(int lyrid, dml_lyr_struc *lyr, dml_f_struc *f, int grow);

/* ---- dml_f_travel: feature iteration and selection ---- */

int dml__f_next(int lyrid, int type, int *cnum, const ind_str *list, dml_f_struc *f, const char *file, int line);
int dml__f_prev(int lyrid, int type, int *cnum, const ind_str *list, dml_f_struc *f, const char *file, int line);
int dml__f_next_ind(int lyrid, int type, int *cnum, const ind_str *list, int *f_ind_p);
int dml__f_prev_ind(int lyrid, int type, int *cnum, const ind_str *list, int *f_ind_p);
int dml__f_last_ind(int lyrid, int *last_ind);
int dml__f_count(int lyrid, int *count_p);
int dml__f_num_f(int lyrid, int *count_p);
int dml__f_select(int lyrid, int f_ind, int select);
int dml__f_select_plain(int lyrid, int f_ind, int select);
int dml__f_select_one(int lyrid, int f_ind, int select, int connect);
int dml__f_is_selected(int lyrid, int f_ind, uint8_t *select_p);
int dml__f_unselect_all(int lyrid);
int dml__f_num_select(int lyrid, int *num_select);
int dml__f_select_invert(int edaid, int lyrid, int comp_test);
int dml__f_set_select_change(void *routine);
int dml__f_set_select_cb(void *routine);

/* ---- dml_f_validate: feature validation ---- */

int dml__f_check_norm(int lyrid, dml_f_struc *f, int strict);
int dml__f_check(int lyrid, dml_f_struc *f);
int dml__f_sym_check(int type, int sym_type, const int32_t *sym_p);
int dml__f_sym_loop_check(int lyrid, int sym);
int dml__f_sip_check(dml_f_struc *f, int lyrid);
int dml__f_sip_value(void);
/* Set by tests: every repair of a self-intersecting surface fails. */
extern int dml_f_sip_repair_off;

/* ---- dml_f_text: text record setters and the layer's text index ---- */

int dml__f_text_set(dml_f_struc *f_p, const char *str, int xsize, int ysize, double width);
int dml__f_text_modify(dml_f_struc *f_p, const char *str, int xsize, int ysize, double width, double angle,
                       int mirror);
int dml__f_text_ind_set(int lyrid, int f_ind, int text_ind);
int dml__f_text_ind_get(int lyrid, int f_ind, int **text_ind, int *num_text_ind);
int dml__f_text_ind_range(int lyrid, int from_text_ind, int to_text_ind, ind_str *ind_str);
int dml__f_text_ind_exists(int lyrid, int *exists_p);

/* ---- dml_f_bar: barcode records ---- */

int dml__f_bar_type(const char *name, int *type_p);
int dml__f_bar_set(int jobid, dml_f_struc *f, int lyrid, const char *font, int type, int x, int y, int width,
                   int height, const char *text, int negative, double angle, int mirror, int bar_flags, int flag);

/* ---- dml_f_font: stroke fonts and text features ---- */

#define DML_F_STATUS_FNT_TYPE 44016    /* font character feature that is not a line, pad or surface */
#define DML_F_STATUS_FNT_SPECIAL 44017 /* font character feature with a special symbol */
#define DML_F_STATUS_FNT_SIZE 44018    /* zero or negative text or font size */
#define DML_F_STATUS_FNT_MISSING 44024 /* the font does not exist in the target job */

#define DML_FNT_NUM_CHARS 128
#define LEGAL_FONT_CHAR(c) ((unsigned)(c) < 128u)

/* One character of a stroke font: the box of its features and the features
 * (owned), drawn at the font's nominal size. */
struct dml_fnt_char_struc {
    mat_limits_struc box;
    dml_f_struc *f;
    int32_t num_f;
    int32_t capacity;
};

/* The type record of a font entity. */
struct dml_fnt_struc {
    int32_t fnt_xsize;
    int32_t fnt_ysize;
    int32_t fnt_offset;
    dml_fnt_char_struc chars[DML_FNT_NUM_CHARS];
};

int dml__f_fnt_check(int fntid);
int dml__f_fnt_check_fs(int fntid, dml_f_struc *f, int num_f);
int dml__f_fnt_char(int fntid, int c, dml_f_struc *f);
int dml__f_fnt_char_get(int fntid, int c, dml_f_struc **f_p, int *num_f_p);
int dml__f_fnt_char_set(int fntid, int c, dml_f_struc *f, int num_f);
int dml__f_fnt_char_clear(int fntid, int c);
int dml__f_fnt_free(int fntid);
int dml__f_fnt_copy(int s_fntid, int d_fntid);
int dml__f_fnt_first_char(int fntid, const char *str, int *c_p, int *found_p);
int dml__f_fnt_char_limits(int fntid, int c, int xsize, int ysize, double width_factor, mat_limits_struc *limits_p);
int dml__f_text_to_lines(const dml_f_struc *f, int mode, dml_f_struc **bf, int *num_bf);
int dml__f_text_limits(const dml_f_struc *f, int mode, mat_limits_struc *limits);
int dml__f_text_limits_one(const dml_f_struc *f, int mode, mat_limits_struc *limits_p);
int dml__f_text_copy_job(dml_f_struc *f, int lyrid, int new_lyrid);
int dml__f_text_get_str(const dml_f_struc *f, int mode, int marker, char **string);
int dml__f_text_freeze(dml_f_struc *f);

/* ---- dml_f_dyn: dynamic fields of text strings ---- */

/* "$$NAME", "$#NAME" or "$${NAME}" in a string stands for a built-in field
 * (DATE, DATE-MMDDYY, DATE-DDMMYY, DATE-MMDDYYYY, DATE-DDMMYYYY, DD, WEEK-DAY,
 * MM, YY, YYYY, WW, TIME, JOB, STEP, LAYER, X, Y, X_MM, Y_MM) or an entity
 * attribute of the layer; values are upper-cased, unknown fields copied as they
 * stand. With marker set only "$#" fields expand. The result (at most 999
 * characters, else 44001) is the caller's. */
int dml__f_text_expand(const dml_f_struc *f, const char *str, int lyrid, int marker, char **string_p);
/* The 19 built-in names, then the entity's attribute names (gen__str_list_free). */
int dml__f_text_dyn_names(int id, char ***names_p, int *num_names_p);
/* The clock of the date and time fields (seconds); null: the system clock. */
void dml__f_dyn_set_clock(long long (*clock)(void));

/* ---- dml_f_side: layer change side effects ---- */

/* One shape to append as a feature; polarity code 3 makes it negative. */
struct dml_f_shape_pol_struc {
    mat_shape_struc shape;
    int16_t pol;
};

int dml__f_sym_lyr_changed(int sym_lyrid);
int dml__f_sym_lyr_mark(int sym_lyrid);
int dml__f_drl_lyr_changed(int lyrid);
int dml__f_lyr_cb_notify(int id, int lyrid, int value);
int dml__f_lyr_cb2_notify(int id, int lyrid, int value);
int dml__f_shapelist_deleted_msg(int lyrid);
int dml__f_sip_start(void);
uint8_t dml__f_sip_count(uint8_t flag);
int dml__f_sip_end(uint8_t *found_p, uint8_t *accepted_p);
int dml__f_sip_active(void);
int dml__f_sip_accept(void);
int dml__f_add_surface(int lyrid, mat_cont_struc *cont);
int dml__f_add_shapes(int lyrid, const dml_f_shape_pol_struc *shapes, int count);

/* ---- dml_stp_online: refreshing steps after layer changes ---- */

#define DML_STP_STATUS_ARG 48001 /* not a step or job */

int dml__stp_online_refresh(int stpid, int flag1, int flag2, int flag3, int context_mask, int type_mask);
int dml__stp_online_refresh_job(int jid, int flag1, int flag2, int flag3);

/* ---- dml_stp_sr: the step-and-repeat table of a step ---- */

#define DML_STP_STATUS_ID 48002     /* not a step, symbol or footprint */
#define DML_STP_STATUS_LINE 48003   /* an illegal step-and-repeat line */
#define DML_STP_STATUS_PRF 48005    /* an invalid profile */
#define DML_STP_STATUS_POS 48006    /* no line at that position */
#define DML_STP_STATUS_CYCLE 48012  /* a line whose step repeats the owning step */
#define DML_STP_STATUS_CANCEL 48015 /* limits calculation cancelled */
#define DML_STP_STATUS_NO_PRF 48016 /* no profile to convert */

int dml__stp_sr_check_line(int stpid, const dml_sr_line_struc *s);
int dml__stp_sr_check(int grpid, const dml_sr_struc *tsr);
int dml__stp_sr_insert(int stpid, const dml_sr_line_struc *s, int line);
int dml__stp_sr_delete(int stpid, int line);
int dml__stp_sr_change(int stpid, const dml_sr_line_struc *s, int line);
int dml__stp_sr_move(int stpid, int from_line, int to_line);
int dml__stp_sr_delete_step(int stpid, int sr_stpid);
int dml__stp_sr_break(int stpid, int line);
int dml__stp_sr_trans(int stpid, int line, int nx, int ny, int *sr_stpid_p, mat_trans_struc *trans,
                      mat_limits_struc *limits);
int dml__stp_sr_split(int stpid, int line, int nx, int ny, dml_sr_line_struc **s_p, int *num_s_p);
int dml__stp_sr_delete_repeat(int stpid, int line, int nx, int ny);
int dml__stp_sr_move_repeat(int stpid, int line, int nx, int ny, const mat_trans_struc *trans);
int dml__stp_sr_limits(int stpid, int all, int line, mat_limits_struc *limits);
int dml__stp_sr_find_repeat(int stpid, int x, int y, int *line_p, int *nx_p, int *ny_p);
int dml__stp_sr_set_angle(dml_sr_line_struc *s, double angle);

/* ---- dml_stp_travel: nested-step travel, repeat serials, step limits ---- */

/* The placement of one visit: flipped an odd number of times on the way
 * down, and the transform into the travelled step's coordinates. */
struct dml_stp_trans_struc {
    int32_t flip;
    mat_trans_struc trans;
};

/* Called for each visit; a non-zero status ends the travel and is returned,
 * *stop_travel = 1 ends it with success. */
typedef int (*dml_stp_travel_act)(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data,
                                  char *stop_travel);

int dml__stp_travel(int stpid, int recursive, int post_order, dml_stp_travel_act act, void *user_data);
int dml__stp_sr_serial(int stpid, int sr_serial, int *sr_id_p, dml_stp_trans_struc *sr_trans_p);
int dml__stp_nested_stps(int stpid, int direct_only, int **stpid_p, int **count_p, int *num_stpid_p);
int dml__stp_sr_ids(int stpid, int type, int **sr_ids_p, int *num_sr_ids_p);
int dml__stp_sr_find_trans(int stpid, int sr_id, int *found_p, mat_trans_struc *trans_p);
int dml__stp_limits(int stpid, mat_limits_struc *limits);
int dml__stp_limits_board(int stpid, mat_limits_struc *limits);
int dml__stp_limits_do(int stpid, int recalc, int board_only, mat_limits_struc *limits);
int dml__stp_limits_lyrs(int stpid, const char *const *names, int num_names, mat_limits_struc *limits);

/* ---- dml_stp_prf: profiles and layer limits ---- */

#define DML_PRF_SET_RECT 0
#define DML_PRF_SET_FEATURE 1
#define DML_PRF_SET_FEATURES 2
#define DML_PRF_SET_STP_LIMITS 3
#define DML_PRF_SET_LYRS_LIMITS 4
#define DML_PRF_SET_POLYGON 5

/* A request to replace a step's profile; only the fields of its kind are
 * read. */
struct dml_prf_set_struc {
    int32_t kind;
    int32_t x, y, width, height;   /* rectangle */
    const dml_f_struc *f;          /* a surface feature, copied */
    const dml_f_struc *flist;      /* a list of features */
    int32_t num_flist;
    const int *lyrids;             /* layers whose limits give a rectangle */
    int32_t num_lyrids;
    const mat_point_struc *points; /* a polygon */
    int32_t num_points;
};

/* A request for a step's profile outline under a transform, optionally
 * scaled: as a point list (with differences between successive points when
 * diff is set) or as a contour copy. */
struct dml_prf_outline_struc {
    int32_t stpid;
    const mat_trans_struc *trans;
    double x_scale, y_scale;
    int32_t resize1, resize2;
    int32_t diff;
    int32_t as_cont;
    mat_simple_points_struc *points;
    mat_cont_struc **cont_p;
    int *exists_p;
    double point_scale;
};

typedef int (*dml_stp_profile_rtn)(int stpid);

int dml__stp_set_profile_rtn(void *rtn);
int dml__stp_prf_check(int grpid);
int dml__stp_prf_poly(int grpid, mat_poly_struc **poly_p, dml_f_struc *f);
int dml__stp_prf_outline(const dml_prf_outline_struc *req);
int dml__stp_prf_cont(int stpid, const mat_trans_struc *trans, int diff, mat_simple_points_struc *points,
                      int *exists_p);
int dml__stp_prf_cont_scaled(int stpid, const mat_trans_struc *trans, int diff, double point_scale,
                             mat_simple_points_struc *points, int *exists_p);
int dml__stp_prf_cont_copy(int stpid, const mat_trans_struc *trans, mat_cont_struc **cont_p, int *exists_p);
int dml__stp_prf_limits(int grpid, mat_limits_struc *limits);
int dml__stp_prf_set(int stpid, const dml_prf_set_struc *prf_set);
int dml__stp_lyrs_limits(int stpid, const int *ids, int num_ids, mat_limits_struc *limits);
int dml__stp_prf_union_cont(int stpid, int include_self, int nested, int self_resize, int band, int nested_resize,
                            mat_cont_struc **cont_p);
int dml__stp_prf_union(int stpid, int include_self, int nested, int self_resize, int band, int nested_resize,
                       mat_cont_struc **cont_p);
int dml__stp_prf_check_shape(int stpid, const mat_shape_struc *shape, int own, int combined, int nested,
                             int *check_prf_state_p);
int dml__stp_prf_to_lyr(int undo_stack, int undo_id, int stpid, int lyrid, int width);
/* How a rectangle shape lies to the step's profile (check_prf) or to
 * the profiles of its repeats (check_sr; through nested steps when nested):
 * none (no profile, no repeat with one), outside, inside (of one repeat),
 * intersect (meeting an outline). With both flags the repeats answer when
 * any has a profile. */
int dml__stp_rect_relation(int stpid, const mat_shape_struc *rect, int check_prf, int check_sr, int nested,
                           int *state_p);

/* ---- dml_fidx: the spatial index of a layer's features ---- */

int dml__fidx_query(int lyrid, const mat_limits_struc *box, int from, ind_str *list, int *used_p);
void dml__fidx_note(int lyrid, const dml_f_struc *f, const mat_limits_struc *limits);
void dml__fidx_drop(int lyrid);
unsigned long long dml__fidx_changes(void);
long long dml__fidx_mem(int lyrid);
int dml__fidx_set_off(int off);

/* ---- dml_f_geom: feature geometry ---- */

/* Change record: flags 1 rotate, 2 mirror, 4 scale. */
#define DML_F_CHANGE_ROTATE 1
#define DML_F_CHANGE_MIRROR 2
#define DML_F_CHANGE_SCALE 4

struct dml_f_change_struc {
    int32_t about_center;
    int32_t flags;
    int32_t x, y;
    double angle;
    double x_factor, y_factor;
};

struct dml_f_sort_struc {
    int32_t f_ind;
    int32_t value;
    mat_shape_struc shape;
    int32_t negative;
};

int dml__f_to_shape(const dml_f_struc *f, int skeleton, mat_shape_struc *shape);
int dml__f_to_shape_dup(const dml_f_struc *f, int skeleton, mat_shape_struc *shape);
int dml__f_to_cont(dml_f_struc *f, mat_shape_struc *shape);
int dml__f_from_shape(const mat_shape_struc *shape, int pad, dml_f_struc *f);
int dml__f_to_surface(dml_f_struc *f);
int dml__f_limits(const dml_f_struc *f, mat_limits_struc *limits);
int dml__f_limits_mode(const dml_f_struc *f, int mode, mat_limits_struc *limits);
int dml__f_limits_grow(const dml_f_struc *f, int margin, mat_limits_struc *limits);
int dml__f_arr_limits(const dml_f_struc *f_array, int num_f, mat_limits_struc *limits);
int dml__f_arr_limits_mode(const dml_f_struc *f_array, int num_f, int mode, mat_limits_struc *limits);
int dml__f_limits_to_lines(const mat_limits_struc *limits, dml_f_struc *lines);
int dml__f_box_to_line(const mat_limits_struc *limits, mat_shape_struc *shape);
int dml__f_sort_shape(const dml_f_struc *f, int value, int *exists_p, dml_f_sort_struc *sort);
int dml__f_transform(dml_f_struc *f, const mat_trans_struc *trans);
int dml__f_move(dml_f_struc *f, int dx, int dy);
int dml__f_mirror(dml_f_struc *f, int x, int y);
int dml__f_rotate(dml_f_struc *f, int x, int y, double angle);
int dml__f_scale(dml_f_struc *f, int x, int y, double x_factor, double y_factor);
int dml__f_center(const dml_f_struc *f, int *x_p, int *y_p);
int dml__f_change(dml_f_struc *f, const dml_f_change_struc *change);
int dml__f_pol_set(dml_f_struc *f, int negative);
int dml__f_pol_flip(dml_f_struc *f);
int dml__f_lyr_point_near(int lyrid, int x, int y, int margin, const mat_trans_struc *trans, int *inside);
int dml__f_ind_pos(int lyrid, int f_ind, mat_point_struc *point);

#endif
