/* dml_ecmp.cpp
 *     The embedded-components store handle of each EDA record. */
#include "dml_ecmp.h"

#include <map>

namespace {
struct dml_ecmp_slot {
    void *store;
    int (*free_rtn)(void *);
};
std::map<int, dml_ecmp_slot> dml_ecmp_slots;
} // namespace

void *dml__eda_ecmp_get(int edaid)
{
    auto it = dml_ecmp_slots.find(edaid);
    return it == dml_ecmp_slots.end() ? nullptr : it->second.store;
}

/* dml__eda_ecmp_set
 *     Gives an EDA record its store (NULL: none); a store it held is not freed. */
int dml__eda_ecmp_set(int edaid, void *ecmp, int (*free_rtn)(void *))
{
    if (!ecmp) {
        dml_ecmp_slots.erase(edaid);
        return E_OK;
    }
    dml_ecmp_slots[edaid] = {ecmp, free_rtn ? free_rtn : dml__ecmp_free};
    return E_OK;
}

/* dml__eda_ecmp_release
 *     Frees the store of an EDA record whose data is released. */
int dml__eda_ecmp_release(int edaid)
{
    auto it = dml_ecmp_slots.find(edaid);
    if (it == dml_ecmp_slots.end())
        return E_OK;
    dml_ecmp_slot slot = it->second;
    dml_ecmp_slots.erase(it);
    GEN_RAISE(slot.free_rtn(slot.store));
    return E_OK;
}
