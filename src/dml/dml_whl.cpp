/* dml_whl.cpp
 *     The wheel store: the D-codes of a wheel entity with the symbol each
 *     draws, in the order they were added, in one array of the project's
 *     allocator per wheel (undo hands a wheel a fresh copy of its array). */
#include "dml.h"

#include <map>

namespace
{

struct dml_whl_rec {
    dml_whl_dcode_struc *dcodes; /* owned; null while empty */
    int num, alloc;
};

std::map<int, dml_whl_rec> dml_whl_stores;

} // namespace

/* dml__whl_free: type free; the D-codes go. */
int dml__whl_free(int whlid)
{
    auto it = dml_whl_stores.find(whlid);
    if (it == dml_whl_stores.end())
        return E_OK;
    if (it->second.dcodes)
        GEN_FREE(it->second.dcodes);
    dml_whl_stores.erase(it);
    return E_OK;
}

/* dml__whl_add_dcode
 *     Appends a D-code (0 to 9999) and its symbol. Returns 0, 246001, or
 *     246002 when the array cannot grow (the wheel as it was). */
int dml__whl_add_dcode(int whlid, int dcode, int sym_type, int sym, int a, int b)
{
    (void)a, (void)b;
    GEN_ASSERT(IS_WHL(whlid) && dcode >= 0 && dcode <= 9999, DML_WHL_STATUS_ARG);
    dml_whl_rec &w = dml_whl_stores[whlid];
    if (w.num == w.alloc) {
        const int alloc = w.alloc < 8 ? 16 : 2 * w.alloc;
        void *grown = GEN_REALLOC(w.dcodes, (size_t)alloc * sizeof(dml_whl_dcode_struc));
        GEN_ASSERT(grown != NULL, DML_WHL_STATUS_ALLOC);
        w.dcodes = (dml_whl_dcode_struc *)grown;
        w.alloc = alloc;
    }
    w.dcodes[w.num++] = {dcode, sym_type, sym};
    return E_OK;
}

/* dml__whl_next_dcode
 *     The D-code at *pos_p and *pos_p advanced: 1 while one is given, 0 at
 *     the end or for a bad argument. */
int dml__whl_next_dcode(int whlid, int *pos_p, int *dcode_p, int *sym_type_p, int *sym_p)
{
    GEN_ASSERT(IS_WHL(whlid) && L_PTR(pos_p) && L_PTR(dcode_p) && L_PTR(sym_type_p) && L_PTR(sym_p), 0);
    auto it = dml_whl_stores.find(whlid);
    if (it == dml_whl_stores.end() || *pos_p < 0 || *pos_p >= it->second.num)
        return 0;
    const dml_whl_dcode_struc &d = it->second.dcodes[*pos_p];
    *dcode_p = d.dcode;
    *sym_type_p = d.sym_type;
    *sym_p = d.sym;
    (*pos_p)++;
    return 1;
}

/* dml__whl_num_dcodes: the number of D-codes. */
int dml__whl_num_dcodes(int whlid, int *num_p)
{
    GEN_ASSERT(IS_WHL(whlid) && L_PTR(num_p), DML_WHL_STATUS_ARG);
    auto it = dml_whl_stores.find(whlid);
    *num_p = it == dml_whl_stores.end() ? 0 : it->second.num;
    return E_OK;
}

/* dml__whl_dcodes
 *     The wheel's D-code array as it is kept (null when empty) and its count;
 *     the array stays the store's and holds until the wheel next changes.
 * Returns 0 or 246001. */
int dml__whl_dcodes(int whlid, const dml_whl_dcode_struc **dcodes_p, int *num_p)
{
    GEN_ASSERT(IS_WHL(whlid) && L_PTR(dcodes_p) && L_PTR(num_p), DML_WHL_STATUS_ARG);
    auto it = dml_whl_stores.find(whlid);
    *dcodes_p = it == dml_whl_stores.end() ? nullptr : it->second.dcodes;
    *num_p = it == dml_whl_stores.end() ? 0 : it->second.num;
    return E_OK;
}

/* dml__whl_put_dcodes
 *     Replaces the wheel's D-codes by an array of the project's allocator,
 *     which the store takes over (null for none), and releases the old one.
 * Returns 0, or 246001 with the array left to the caller. */
int dml__whl_put_dcodes(int whlid, dml_whl_dcode_struc *dcodes, int num)
{
    GEN_ASSERT(IS_WHL(whlid) && num >= 0 && (num == 0 || L_PTR(dcodes)), DML_WHL_STATUS_ARG);
    dml_whl_rec &w = dml_whl_stores[whlid];
    if (w.dcodes && w.dcodes != dcodes)
        GEN_FREE(w.dcodes);
    w.dcodes = dcodes;
    w.num = w.alloc = num;
    return E_OK;
}
