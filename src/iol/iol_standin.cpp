/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, attribute definition and EDA files. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>
#include <set>
#include <string>

/* ---- iol_hxtx: HXT++(X) sections not built yet (write nothing) ---- */

int iol__hxtx_write_layers(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_symbols(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_layer_atts(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_pkgs(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_rlq_pkgs(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_comps(iol_hxtx_out_state_struc *, int, int, int) { return E_OK; }
int iol__hxtx_write_lnets(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_pnets(iol_hxtx_out_state_struc *) { return E_OK; }
int iol__hxtx_write_lyr_features(iol_hxtx_out_state_struc *, int, const int *, int) { return E_OK; }
int iol__hxtx_label_boxes(iol_hxtx_out_state_struc *, int, int, mat_limits_struc **top_p, mat_limits_struc **bottom_p)
{
    if (top_p)
        *top_p = nullptr;
    if (bottom_p)
        *bottom_p = nullptr;
    return E_OK;
}
int iol__hxtx_out_components(iol_hxtx_out_state_struc *, int, int, int, mat_limits_struc *, mat_limits_struc *)
{
    return E_OK;
}
