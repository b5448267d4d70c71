/* dml_rep.cpp
 *     Reports of a step kept in memory: the entity's record holds the title,
 *     the categories and the items with their locations and texts. */
#include "dml_rep.h"

#include <cstring>

// rep_rec casts the entity's record pointer to a report record, so the report structure must stay
// within this size bound.
static_assert(sizeof(dml_rep_struc) <= 1024, "a report record fits the entity's record");

namespace {

// The id must already pass IS_REP: the table entry's generic pointer is only reinterpreted here,
// never checked.
dml_rep_struc *rep_rec(int repid) { return (dml_rep_struc *)dml_table[repid].ptr.any; }

void item_release(dml_rep_item_struc *item)
{
    if (item->text)
        GEN_FREE(item->text);
    if (item->data.shape.type == MAT_SHAPE_CONT && item->data.shape.s.cont)
        mat__cont_free(item->data.shape.s.cont);
    // Zeroing the item leaves null text and contour pointers, so releasing the same item again
    // frees nothing.
    std::memset(item, 0, sizeof(*item));
}

} // namespace

int dml__rep_create(int stpid, const char *name, const char *title, int num_categories,
                    const char *const *categories, int *repid_p)
{
    GEN_ASSERT(IS_STP(stpid) && L_PTR(name) && L_PTR(title) && L_PTR(repid_p), DML_DATA_STATUS_ARG);
    GEN_ASSERT(num_categories >= 0 && (num_categories == 0 || L_PTR(categories)), DML_DATA_STATUS_ARG);
    int repid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_REP, name, stpid, 0, &repid));
    GEN_ASSERT(IS_REP(repid), DML_DATA_STATUS_ARG);
    dml_table[repid].is_read = 1;
    dml_rep_struc *rep = rep_rec(repid);
    *repid_p = repid;
    // The id is handed out before the copies, so a failed copy below still leaves *repid_p naming
    // the created entity.
    rep->title = GEN_STRDUP(title);
    GEN_ASSERT(rep->title != NULL, DML_DATA_STATUS_ARG);
    if (num_categories > 0) {
        rep->categories = (char **)GEN_CALLOC(num_categories, (int)sizeof(char *));
        GEN_ASSERT(rep->categories != NULL, DML_DATA_STATUS_ARG);
        for (int i = 0; i < num_categories; i++) {
            rep->categories[i] = GEN_STRDUP(categories[i]);
            GEN_ASSERT(rep->categories[i] != NULL, DML_DATA_STATUS_ARG);
            // The count grows only after each successful copy, so dml__rep_free releases exactly
            // the copies made if a later one fails.
            rep->num_categories++;
        }
    }
    return E_OK;
}

int dml__rep_add_item(int repid, int category, const dml_rep_item_data_struc *idata, int severity, const char *text)
{
    GEN_ASSERT(IS_REP(repid) && L_PTR(idata) && L_PTR(text), DML_DATA_STATUS_ARG);
    dml_rep_struc *rep = rep_rec(repid);
    GEN_ASSERT(IS_BOUNDED(category, rep->num_categories) && severity >= 0 && severity <= 2, DML_DATA_STATUS_ARG);
    if (rep->num_items == rep->alloc_items) {
        // Capacity grows 0 to 16, then doubles: 16 to 32, 32 to 64.
        int alloc = rep->alloc_items < 16 ? 16 : 2 * rep->alloc_items;
        dml_rep_item_struc *items =
            (dml_rep_item_struc *)GEN_REALLOC(rep->items, alloc * (int)sizeof(dml_rep_item_struc));
        GEN_ASSERT(items != NULL, DML_DATA_STATUS_ARG);
        rep->items = items;
        rep->alloc_items = alloc;
    }
    dml_rep_item_struc *item = &rep->items[rep->num_items];
    // Zeroing first gives every field not set below, such as state, the value 0.
    std::memset(item, 0, sizeof(*item));
    item->category = category;
    item->severity = severity;
    item->data = *idata;
    if (idata->shape.type == MAT_SHAPE_CONT) {
        // The struct copy shares the caller's contour pointer. Clearing it means the report never
        // owns that contour, and the duplicate then takes its place.
        item->data.shape.s.cont = nullptr;
        if (idata->shape.s.cont)
            GEN_RAISE(mat__cont_dup(idata->shape.s.cont, &item->data.shape.s.cont, __FILE__, __LINE__));
    }
    item->text = GEN_STRDUP(text);
    if (item->text == nullptr) {
        // This frees the duplicated contour and zeroes the slot, so the text stays null and the
        // check fails. num_items is unchanged, so the slot is reused by the next add.
        item_release(item);
        GEN_ASSERT(item->text != NULL, DML_DATA_STATUS_ARG);
    }
    rep->num_items++;
    return E_OK;
}

int dml__rep_get_items(int repid, const dml_rep_item_struc **items_p, int *count_p)
{
    // The items point into the report's own array; a later add may reallocate it and the free
    // handler releases it.
    GEN_ASSERT(IS_REP(repid) && L_PTR(items_p) && L_PTR(count_p), DML_DATA_STATUS_ARG);
    *items_p = rep_rec(repid)->items;
    *count_p = rep_rec(repid)->num_items;
    return E_OK;
}

int dml__rep_get_categories(int repid, const char *const **categories_p, int *count_p)
{
    GEN_ASSERT(IS_REP(repid) && L_PTR(categories_p) && L_PTR(count_p), DML_DATA_STATUS_ARG);
    *categories_p = rep_rec(repid)->categories;
    *count_p = rep_rec(repid)->num_categories;
    return E_OK;
}

/* dml__rep_free
 *     The report type's free handler: releases the items, the categories
 *     and the title. */
int dml__rep_free(int id)
{
    GEN_ASSERT(IS_REP(id), DML_DATA_STATUS_ARG);
    dml_rep_struc *rep = rep_rec(id);
    // A null record means nothing was ever allocated, so there is nothing to release.
    if (rep == nullptr)
        return E_OK;
    for (int i = 0; i < rep->num_items; i++)
        item_release(&rep->items[i]);
    if (rep->items)
        GEN_FREE(rep->items);
    for (int i = 0; i < rep->num_categories; i++)
        GEN_FREE(rep->categories[i]);
    if (rep->categories)
        GEN_FREE(rep->categories);
    if (rep->title)
        GEN_FREE(rep->title);
    // After zeroing, the record reads as a report with no title, categories or items.
    std::memset(rep, 0, sizeof(*rep));
    return E_OK;
}
