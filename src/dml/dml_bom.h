/* dml_bom.h
 *     The BOM record as the BOM store hands it out (the store itself is the
 *     full system's; the viewer's stubs return no record). Texts marked pool
 *     are offsets into the record's string pool. Included by dml.h. */
#ifndef JOX_DML_BOM_H
#define JOX_DML_BOM_H

#define DML_BOM_NUM_ALIASES 10
#define DML_BOM_MAX_MPN_DESC 10

struct dml_bom_alias_struc {
    char lang_desc[2][65]; /* the two pairs: language description */
    char desc[2][65];      /* and description */
};

/* A text of the pool with where it was read. */
struct dml_bom_loc_struc {
    int32_t text; /* pool */
    int32_t line;
    const char *file;
};

struct dml_bom_vmpn_struc {
    int32_t mpn, mpn_line; /* pool */
    const char *mpn_file;
    int32_t vendor, vendor_line; /* pool */
    const char *vendor_file;
    int32_t qualify; /* > 0 qualified, < 0 not, 0 unknown */
    uint8_t chosen;
    int32_t rlq_mpn, rlq_vendor; /* pool */
    dml_bom_loc_struc *mpn_descs;
    int32_t num_mpn_descs;
    int32_t priority;
};

struct dml_bom_item_struc {
    int32_t cpn, cpn_line; /* pool */
    const char *cpn_file;
    dml_bom_loc_struc *descs;
    int32_t num_descs;
    int32_t ipn; /* pool */
    double qnt;
    int32_t pkg; /* pool */
    int32_t serial;
};

struct dml_bom_struc {
    int32_t board, revision; /* pool */
    char name[65];
    int32_t num_aliases;
    char lang[65];
    dml_bom_alias_struc aliases[DML_BOM_NUM_ALIASES];
    dml_bom_loc_struc *rds; /* text: the designator's name */
    dml_bom_vmpn_struc *vmpns;
    dml_bom_item_struc *items;
    int32_t num_items;
    const char *pool;
};

/* The indices into rds of a customer part's designators, into vmpns of its
 * manufacturer parts: new arrays the caller frees (stubs: none). */
int dml__bom_query_rd_cpn(int bomid, const char *cpn, int **list_p, int *num_p);
int dml__bom_query_cpn_mpn(int bomid, const char *cpn, int a, int b, int **list_p, int *num_p, int c);

#endif
