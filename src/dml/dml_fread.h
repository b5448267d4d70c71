/* dml_fread.h (included from dml.h)
 *     Appending a reader's records to an unread layer in file order. Each
 *     record is validated and stored exactly as dml__f_add_raw does, but the
 *     fast-find masks of the records already in the layer are set again only
 *     once, by dml__f_read_end, instead of at every change of the layer's
 *     fast-find grid; nothing is held per record meanwhile. Between dml__f_read_begin and dml__f_read_end or
 *     dml__f_read_free the layer takes records only through dml__f_read_add.
 * Statuses: those of dml__f_add_raw. */
#ifndef JOX_DML_FREAD_H
#define JOX_DML_FREAD_H

/* The jobs validating records asks for, each found once: the layer's, and
 * the last font's (a reader's texts mostly share one font). */
struct dml_f_job_memo {
    int32_t lyrid;
    int32_t lyr_known;
    int32_t lyr_job;
    int32_t fntid;
    int32_t fnt_job;
};

/* A layer being filled by a reader. */
struct dml_f_read_struc {
    int32_t lyrid;
    int32_t bulk;  /* 0: every record goes through dml__f_add_raw */
    int32_t stale; /* the records below this index wait for their masks */
    /* what dml__fatr_read_set finds once per filling: 0 not yet, 1 values
     * are assigned directly, 2 they take dml__fatr_set_f; the class of
     * definitions the layer's features carry */
    int32_t atr_mode;
    uint32_t atr_class;
    /* per attribute number: 0 not yet asked, else what its definition says
     * for the filling (the DML_FATR_RULE_ bits of dml_fatr.cpp) */
    uint8_t *atr_rule;
    int32_t num_atr_rule;
    dml_f_job_memo jobs;
};

int dml__f_read_begin(int lyrid, dml_f_read_struc *rd);
int dml__f_read_add(dml_f_read_struc *rd, dml_f_struc *f, int *f_ind_p);
int dml__f_read_end(dml_f_read_struc *rd);
void dml__f_read_free(dml_f_read_struc *rd);
int dml__f_check_norm_read(dml_f_read_struc *rd, dml_f_struc *f, mat_limits_struc *lim_p, int *lim_known_p);
int dml__f_read_src_line(const dml_f_read_struc *rd, int f_ind, int line);

/* A released layer's array of 8 MB or more is kept, the larger one, and
 * started from by the next layer whose empty array grows that large (its
 * pages are backed already); dml__f_spare_free gives it back. */
void dml__f_arr_release(void *arr, int alloc_f);
void dml__f_spare_free(void);

/* dml__fatr_set_f (replace) for a feature of the layer being filled. */
int dml__fatr_read_set(dml_f_read_struc *rd, dml_fatr_struc *fatr, int f_ind);

#endif
