/* dml_whl.cpp
 *     The wheel store: the D-codes of a wheel entity with the symbol each
 *     draws, in the order they were added. */
#include "dml.h"

#include <map>
#include <vector>

struct dml_whl_dcode {
    int dcode;
    int sym_type;
    int sym;
};

static std::map<int, std::vector<dml_whl_dcode>> dml_whl_stores;

/* dml__whl_free: type free; the D-codes go. */
int dml__whl_free(int whlid)
{
    dml_whl_stores.erase(whlid);
    return E_OK;
}

/* dml__whl_add_dcode
 *     Appends a D-code (0 to 9999) and its symbol. Returns 0 or 246001. */
int dml__whl_add_dcode(int whlid, int dcode, int sym_type, int sym, int a, int b)
{
    (void)a, (void)b;
    GEN_ASSERT(IS_WHL(whlid) && dcode >= 0 && dcode <= 9999, DML_WHL_STATUS_ARG);
    dml_whl_stores[whlid].push_back({dcode, sym_type, sym});
    return E_OK;
}

/* dml__whl_next_dcode
 *     The D-code at *pos_p and *pos_p advanced: 1 while one is given, 0 at
 *     the end or for a bad argument. */
int dml__whl_next_dcode(int whlid, int *pos_p, int *dcode_p, int *sym_type_p, int *sym_p)
{
    GEN_ASSERT(IS_WHL(whlid) && L_PTR(pos_p) && L_PTR(dcode_p) && L_PTR(sym_type_p) && L_PTR(sym_p), 0);
    auto it = dml_whl_stores.find(whlid);
    if (it == dml_whl_stores.end() || *pos_p < 0 || *pos_p >= (int)it->second.size())
        return 0;
    const dml_whl_dcode &d = it->second[(size_t)*pos_p];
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
    *num_p = it == dml_whl_stores.end() ? 0 : (int)it->second.size();
    return E_OK;
}
