/* dml_lst_filter.h (included at the end of dml_lst.h)
 *     Layer filters of the job matrix (dml_lst_filter.cpp): a short text of
 *     key=value parts joined by "&" ("type=signal|mixed&side=outer&wname=l*")
 *     parsed into a caller-owned record, printed back as text and tested
 *     against a layer entity or a layer row; also the names of the selected
 *     layer rows and three small texts of a row.
 * Contract: a record is valid while its magic is DML_LST_FILTER_MAGIC; a mask
 * of -1 passes everything and is printed as nothing, like a full mask, so a
 * printed filter parses back to the same test. Parsing fills the defaults
 * first and does not free what the record held: free a parsed record with
 * dml__lst_filter_free before parsing into it again. Statuses: 57001 failed
 * check, 57016 unknown key or list name, 57017 failed allocation of the
 * layer names, 2 when the text cannot be copied; statuses of the regular
 * expressions, matrix and attribute lookups are passed on. */
#ifndef JOX_DML_LST_FILTER_H
#define JOX_DML_LST_FILTER_H

#include <string>

#define DML_LST_STATUS_FILTER 57016 /* unknown key or name in a layer filter */
#define DML_LST_FILTER_MAGIC 11111111

/* name_def: the kind of name test. */
#define DML_LST_FILTER_NAME_NONE 0
#define DML_LST_FILTER_NAME 1
#define DML_LST_FILTER_WNAME 2
#define DML_LST_FILTER_WNAMES 3
#define DML_LST_FILTER_RNAME 4

/* Drill types and HDI types of the filter (bits). */
#define DML_LST_FILTER_THROUGH 1
#define DML_LST_FILTER_BLIND 2
#define DML_LST_FILTER_BURIED 4
#define DML_LST_FILTER_BUILDUP 1
#define DML_LST_FILTER_CORE 2

/* A parsed layer filter; the caller owns the record, the record owns its
 * name list and its compiled expression. */
struct dml_lst_filter_struc {
    int32_t magic;
    int32_t type;    /* DML_LYR_TYPE bits, -1 any */
    int32_t context; /* 1 board, 2 misc, -1 any */
    int32_t side;    /* 1 top, 2 bottom, 4 inner, 8 none, -1 any */
    int32_t pol;     /* 1 positive, 2 negative, -1 any */
    uint8_t name_def;
    char name[LEN_NAME + 1];
    char sub_type[LEN_NAME + 1];
    bool sub_type_def;
    gen_regexp_struc *re;
    char **names;
    int32_t num_names;
    int32_t drill_type; /* 1 through, 2 blind, 4 buried, -1 any */
    int32_t hdi_type;   /* 1 buildup, 2 core, -1 no HDI test */
};

int dml__lst_filter_init(dml_lst_filter_struc *filter_p);
int dml__lst_filter_parse(const char *filter_text, dml_lst_filter_struc *filter_p);
int dml__lst_filter2text(const dml_lst_filter_struc *filter, char **text_p);
int dml__lst_filter_lyr(int lyrid, const dml_lst_filter_struc *filter, bool *found_p);
int dml__lst_filter_elem(const dml_lst_elem *lst_elem, int side, const dml_lst_filter_struc *filter, bool *found_p);
int dml__lst_filter_free(dml_lst_filter_struc *filter);
int dml__lst_filter_mask(const char *text, const char *const *names, int num_names, int32_t *mask_p);
/* Appends "key=name|name&" for the set bits of the mask to the text. */
int dml__lst_filter_mask2text(int mask, const char *key, const char *const *names, int num_names, std::string *text);
int dml__lst_lyr_names(int lstid, char ***name_p, int *num_name_p);
int dml__lst_elem_text(const dml_lst_elem *lst_elem_p, const char **text_p);
int dml__lst_side_text(int side, const char **text_p);
int dml__lst_context_text(const dml_lst_elem *lst_elem_p, const char **text_p);

#endif
