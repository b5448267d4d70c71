/* dml_rep.h
 *     Reports of a step (module dml_rep): an entity of type report holding
 *     its title, its categories and its items in memory; an item is a
 *     category, a severity level (0 most severe to 2), a state (0 when
 *     new), a location (layers, a limits box, a marker shape) and a text.
 *     Contract: the report owns every item's text and marker contour and
 *     frees them with the entity; the items handed out point into the
 *     report. Reports are not saved (the writer is the full system's).
 *     Statuses: 0, 40001 for a failed check or allocation, or a callee's. */
#ifndef JOX_DML_REP_H
#define JOX_DML_REP_H

#include "dml.h"

/* An item's location is a dml_rep_item_data_struc (dml.h): six leading
 * words left 0, three layer slots (-1 unused), a limits box and a marker. */

struct dml_rep_item_struc {
    int32_t category;
    int32_t severity;
    int32_t state; /* 0 when added */
    dml_rep_item_data_struc data;
    char *text; /* owned */
};

struct dml_rep_struc {
    char *title; /* owned */
    char **categories;
    int32_t num_categories;
    dml_rep_item_struc *items;
    int32_t num_items, alloc_items;
};

/* Creates the report entity name under the step with its title and
 * categories (texts copied). */
int dml__rep_create(int stpid, const char *name, const char *title, int num_categories,
                    const char *const *categories, int *repid_p);
/* Adds an item to a category: the location is copied (a contour marker
 * duplicated), the text copied; its state is 0. */
int dml__rep_add_item(int repid, int category, const dml_rep_item_data_struc *idata, int severity, const char *text);
/* The items of a report in the order they were added. */
int dml__rep_get_items(int repid, const dml_rep_item_struc **items_p, int *count_p);
/* The categories of a report. */
int dml__rep_get_categories(int repid, const char *const **categories_p, int *count_p);

#endif
