/* dml_standin.cpp
 *     Stand-ins for data-model services whose modules are not built yet:
 *     each is the least the entity store needs and goes when its module
 *     lands. Handlers of entity types are no-ops here. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

/* ---- Callees of the layer traversal ---- */


/* dml_fsym: a symbol holds nested symbols when a live pad or line of its
 * layer uses a special symbol. */
int dml__fsym_sym_nest(int sym, int *sym_nest_p)
{
    GEN_ASSERT(IS_LYR(sym) && L_PTR(sym_nest_p), DML_FSYM_STATUS_ARG);
    *sym_nest_p = 0;
    const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    for (int i = 0; i < lyr->num_f && !*sym_nest_p; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        int type = F_TYPE(f);
        *sym_nest_p = !F_DELETE(f) && (type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE) &&
                      F_SYM_TYPE(f) == DML_F_SYM_SPECIAL;
    }
    return E_OK;
}

/* ---- Layer reading and writing of the job database ---- */

/* dml_fcb: the full system's shape buffer of a layer; a stub here. */
int dml__fcb_lyr2buf(int lyrid, char **buf_p, int *size_p)
{
    (void)lyrid, (void)buf_p, (void)size_p;
    jox__stubs_print("dml__fcb_lyr2buf");
    return E_OK;
}

/* ---- Services of the HXT++(X) reader ---- */

/* dml_data: an empty layer gets the empty limits box and its fast-find grid. */
int dml__data_lyr_init_ff(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_DATA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->num_f == 0, DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(&lyr->limits));
    GEN_RAISE(dml__f_lyr_ff_setup(lyrid));
    return E_OK;
}

/* dml_fsym: the units of standard symbol names read from now on. */
int dml__fsym_units_set(int metric)
{
    dml_data_units_override = metric ? 1 : 0;
    return E_OK;
}

int dml__fsym_units_reset(void)
{
    dml_data_units_override = -1;
    return E_OK;
}
