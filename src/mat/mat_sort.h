/* mat_sort.h
 *     Pad sort families (area header of mat.h): tables of pad shapes, some in
 *     numbered sample groups, in which every repetition of a sample group among
 *     the ungrouped pads is found and returned as one occurrence of a family.
 * A table is addressed by its handle (20000 + slot). The families array belongs
 * to the caller, who frees it with mat__sort_free_families. Statuses: 27001 a
 * bad argument or broken invariant, 27002 a failed allocation, 27003 a cancel.
 * The tables and the tolerances are module state: no two sorts run at once. */
#ifndef JOX_MAT_SORT_H
#define JOX_MAT_SORT_H

#define MAT_SORT_SORTD_BASE 20000
#define MAT_SORT_NO_GROUP 2147483647 /* group of an ungrouped pad */

/* The input of an add and an element of a family's shapes. */
struct mat_sort_shape_struc {
    int32_t id;    /* the caller's key */
    int32_t group; /* sample group, or MAT_SORT_NO_GROUP */
    mat_shape_struc shape; /* line, circle, square or arc */
    unsigned char negative; /* bit 0 read on add; 0 or 0xFF in a family's shapes */
};

/* A shape with its position taken out. */
struct mat_sort_norm_struc {
    uint32_t f; /* bits 0-28 the MAT_SHAPE type, 29 square or cap, 30 arc direction, 31 negative */
    int32_t dx, dy; /* reference end to the other end (line, arc) */
    int32_t size;   /* half width, radius or half side */
    int32_t cx, cy; /* an arc's centre from its reference end */
};

#define MAT_SORT_NORM_TYPE(f) ((f) & 0x1FFFFFFFu)
#define MAT_SORT_NORM_SQUARE 0x20000000u
#define MAT_SORT_NORM_CW 0x40000000u
#define MAT_SORT_NORM_NEG 0x80000000u

/* One added pad. */
struct mat_sort_prim_struc {
    int32_t x, y;  /* the reference point */
    uint32_t norm; /* bits 0-29 norm index, 30 placed, 31 grouped */
    int32_t id, group;
    int32_t family; /* -1 none, -2 tentatively matched, else the family */
    uint32_t pos;   /* bits 0-30 position in its occurrence, 31 last */
    unsigned char first; /* corresponds to the pattern's first member */
};

#define MAT_SORT_PRIM_NORM(w) ((int)((w) & 0x3FFFFFFFu))
#define MAT_SORT_PRIM_PLACED 0x40000000u
#define MAT_SORT_PRIM_GROUPED 0x80000000u
#define MAT_SORT_POS(w) ((int)((w) & 0x7FFFFFFFu))
#define MAT_SORT_POS_LAST 0x80000000u

struct mat_sort_node_struc; /* a node of a table's norm tree */

/* One table slot. */
struct mat_sort_table {
    int32_t sortd;
    unsigned char busy;
    mat_sort_node_struc *norm_tree;
    mat_sort_norm_struc *norms;
    int32_t num_norm, alloc_norm;
    mat_sort_prim_struc *prims;
    int32_t num_prim, alloc_prim;
    int32_t *sorted_prim;
    int32_t max_group;
};

/* One occurrence of a family. */
struct mat_sort_group_struc {
    int32_t group; /* numbered from the largest sample group + 1 */
    int32_t *keys; /* the members' ids in sort order */
    int32_t num_keys, alloc_keys;
    int32_t x, y; /* the anchor member's reference point */
};

/* One family per sample group, in ascending group order; all zero when the
 * sample was found nowhere. */
struct mat_sort_family_struc {
    mat_sort_shape_struc *shapes; /* one occurrence, relative to its anchor */
    int32_t num_shapes;
    mat_sort_group_struc *groups;
    int32_t num_groups, alloc_groups;
    unsigned char shapes_done;
};

/* mat__sort_open
 *     Opens a sort table. Writes its handle to *sortd_p; returns 0, 27001 or
 *     27002. */
int mat__sort_open(int *sortd_p);

/* mat__sort_add
 *     Sets the shape tolerance to tol and adds one pad (lines, circles,
 *     squares and arcs; other shapes are ignored). Returns 0, 27001, or 27002
 *     after closing the table when it cannot grow. */
int mat__sort_add(int sortd, int tol, const mat_sort_shape_struc *sort_shape);

/* mat__sort_families
 *     Finds the repetitions of every sample group among the ungrouped pads,
 *     shapes compared within tol, positions within window (mode has no
 *     effect; pattern 1 also asks the members' ids to step like the sample's).
 * Writes a new array of one family per sample group (null and 0 when the
 * table holds no sample) that the caller frees with mat__sort_free_families.
 * Returns 0, 27001, 27002 or 27003 (cancelled, no families). */
int mat__sort_families(int sortd, int tol, int window, int mode, mat_sort_family_struc **families_p,
                       int *num_families_p, int pattern);

/* mat__sort_free_families
 *     Frees a families array with everything in it; sets *families_p to null
 *     and *num_families_p to 0. Returns 0 or 27001. */
int mat__sort_free_families(mat_sort_family_struc **families_p, int *num_families_p);

/* mat__sort_close
 *     Frees everything the table holds and frees its slot. Returns 0 or
 *     27001. */
int mat__sort_close(int sortd);

#endif
