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
