/* dml_fsym.cpp
 *     Symbols of a job: the layer that carries a symbol's features. */
#include "dml.h"

/* dml__fsym_find_lyr
 *     The layer child of a symbol that bears the symbol's name (NULL_DID when
 *     none). Fills *lyrid_p; returns 0, 43001 on a bad pointer or 43003 when
 *     the entity is not a symbol. */
int dml__fsym_find_lyr(int symid, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (lyrid_p), DML_FSYM_STATUS_ARG);
    *lyrid_p = NULL_DID;
    if (!IS_SYM(symid))
        return DML_FSYM_STATUS_NOSYM;
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, dml_table[symid].name, symid, 0, &exists, lyrid_p));
    return E_OK;
}
