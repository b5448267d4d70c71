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

#endif
