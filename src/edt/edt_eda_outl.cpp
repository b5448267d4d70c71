/* edt_eda_outl.cpp
 *     What the editor's overlay and layer refreshes ask of component
 *     outlines: the editor's outline mode, whether outlines are shown at
 *     all, and the default component layer of a component layer's side. */
#include "edt.h"

/* edt__eda_outline_mode
 *     The editor's outline mode (0 Body, 1 Envelope, 2 T-Envelope); Body
 *     while it has no component display state. */
int edt__eda_outline_mode(int edt_num, int *mode)
{
    GEN_ASSERT(L_PTR(mode), EDT_EDA_STATUS_ARG);
    *mode = 0;
    const edt_eda_page_struc *p = edt__eda_page(edt_num);
    if (p)
        *mode = p->outline_mode;
    return E_OK;
}

/* edt__eda_outlines_shown
 *     1 when the editor has its component display state and its step has
 *     EDA data. */
int edt__eda_outlines_shown(int edt_num, int *shown)
{
    GEN_ASSERT(L_PTR(shown), EDT_EDA_STATUS_ARG);
    *shown = 0;
    const edt_eda_page_struc *p = edt__eda_page(edt_num);
    edt_struc *edt = edt__data_rec(edt_num);
    if (!p || !edt || edt->stpid == NULL_DID)
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    *shown = edaid != NULL_DID ? 1 : 0;
    return E_OK;
}

/* edt__eda_side_lyr
 *     The default component layer of the side whose component layer lyrid
 *     is (top first), for the overlay of component outlines; NULL_DID when
 *     the editor's component-outline flag is clear (the component layers
 *     then show their outlines themselves), the step has no EDA data or
 *     the layer carries no side. */
int edt__eda_side_lyr(int edt_num, int stpid, int lyrid, int *eda_lyr_p)
{
    GEN_ASSERT(L_PTR(eda_lyr_p), EDT_EDA_STATUS_ARG);
    *eda_lyr_p = NULL_DID;
    const edt_eda_page_struc *p = edt__eda_page(edt_num);
    if (!p || !p->outline_items || stpid == NULL_DID || lyrid == NULL_DID)
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int ok = 0;
        GEN_RAISE(dml__eda_is_side_comp_lyr(edaid, side, lyrid, &ok));
        if (ok) {
            GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, eda_lyr_p));
            return E_OK;
        }
    }
    return E_OK;
}
