/* edt_eda_lookup.cpp
 *     Component lookups of the editor: a component of the editor's step by
 *     name, whether a component is shown, a package record, the BOM that
 *     affects a step and the BOM highlight command. */
#include "edt.h"

#include <cstring>

#define EDA_LOOKUP_FAIL(cond_text)                                                                                  \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        return EDT_EDA_STATUS_ARG;                                                                                   \
    } while (0)

/* edt__eda_find_comp
 *     The first component of exactly that name on the default component
 *     layer of the top, then the bottom side; layer and side -1 when none
 *     has it. A step without EDA data leaves the outputs alone. */
int edt__eda_find_comp(int edt_num, const char *name, int *lyrid_p, int *side_p, int *comp_num_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(name) && L_PTR(lyrid_p) && L_PTR(side_p) && L_PTR(comp_num_p) && L_PTR(edt)))
        EDA_LOOKUP_FAIL("(L_PTR(name) && L_PTR(lyrid_p) && L_PTR(side_p) && L_PTR(comp_num_p) && L_PTR(edt))");
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    *lyrid_p = -1;
    *side_p = -1;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        for (int n = 0; n < num; n++) {
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_comp(edaid, side, n, &comp));
            const char *comp_name = comp ? EDA_NAME(eda, comp->name_ix) : nullptr;
            if (comp_name && std::strcmp(comp_name, name) == 0) {
                *lyrid_p = lyrid;
                *side_p = side;
                *comp_num_p = n;
                return E_OK;
            }
        }
    }
    return E_OK;
}

/* edt__eda_comp_is_shown
 *     Whether the editor draws a component of the layer's step (the
 *     editor's step for layer -1): with placed components only, whether it
 *     takes part; else always. */
int edt__eda_comp_is_shown(int lyrid, int edt_num, int side, int comp_num, int *shown_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(shown_p) && L_PTR(edt) && L_PTR(edt->eda_page)))
        EDA_LOOKUP_FAIL("(L_PTR(shown_p) && L_PTR(edt) && L_PTR(eda_page))");
    *shown_p = 1;
    if (!edt->eda_page->use_placed_comp_only)
        return E_OK;
    int stpid = edt->stpid;
    if (lyrid != -1) {
        dml_data_arg arg = DML_ARG("parent", &stpid);
        GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    }
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int active = 1;
    GEN_RAISE(dml__eda_is_comp_active(edaid, side, comp_num, &active));
    *shown_p = active ? 1 : 0;
    return E_OK;
}

/* edt__eda_get_pkg_rec
 *     The package of that number in the EDA record. */
int edt__eda_get_pkg_rec(const dml_eda_struc *eda, int pkg_num, dml_eda_pkg_struc **pkg_p)
{
    if (!(L_PTR(eda) && L_PTR(pkg_p)))
        EDA_LOOKUP_FAIL("(L_PTR(eda) && L_PTR(pkg_p))");
    if (!IS_BOUNDED(pkg_num, eda->num_pkgs))
        EDA_LOOKUP_FAIL("(IS_BOUNDED(pkg_num, eda->num_pkgs))");
    *pkg_p = &eda->pkgs[pkg_num];
    return E_OK;
}

/* The affecting BOM of a step: its id and name, 152009 when none. */
static int effect_bom(int stpid, int *bomid_p, char *bom_name)
{
    int effect_bomid = -1;
    dml_data_arg arg = DML_ARG("effect_bomid", &effect_bomid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    if (effect_bomid == -1)
        return EDT_EDA_STATUS_NO_BOM;
    dml_data_arg name_arg = DML_ARG("name", bom_name);
    GEN_RAISE(dml__data_get(effect_bomid, &name_arg, 1));
    *bomid_p = effect_bomid;
    return E_OK;
}

/* edt__eda_get_effect_bom
 *     The BOM that affects a step, found by name under the step, and its
 *     record from the BOM store; 152009 when there is none. */
int edt__eda_get_effect_bom(int stpid, int *bomid_p, void *bom_p)
{
    if (!L_PTR(bomid_p))
        EDA_LOOKUP_FAIL("(L_PTR(bomid_p))");
    int effect_bomid = -1;
    char name[LEN_NAME + 1] = "";
    const int status = effect_bom(stpid, &effect_bomid, name);
    if (status == EDT_EDA_STATUS_NO_BOM)
        return status;
    GEN_RAISE(status);
    int32_t exists = 0;
    int bomid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_BOM, name, stpid, 0, &exists, &bomid));
    if (!exists || bomid == NULL_DID)
        return EDT_EDA_STATUS_NO_BOM;
    *bomid_p = bomid;
    GEN_RAISE(dml__bom_get(bomid, bom_p));
    return E_OK;
}

/* edt__eda_bom_highlight
 *     Issues "bom_highlight_rec" (command group -1) for the editor's step
 *     with the caller's key; nothing when that command is not registered. */
int edt__eda_bom_highlight(int edt_num, const char *key)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        EDA_LOOKUP_FAIL("(L_PTR(edt))");
    char stp_name[LEN_NAME + 1] = "", job_name[LEN_NAME + 1] = "", bom_name[LEN_NAME + 1] = "";
    int jobid = NULL_DID;
    dml_data_arg args[2] = {DML_ARG("name", stp_name), DML_ARG("parent", &jobid)};
    GEN_RAISE(dml__data_get(edt->stpid, args, 2));
    dml_data_arg job_arg = DML_ARG("name", job_name);
    GEN_RAISE(dml__data_get(jobid, &job_arg, 1));
    int bomid = -1;
    const int status = effect_bom(edt->stpid, &bomid, bom_name);
    if (status != EDT_EDA_STATUS_NO_BOM)
        GEN_RAISE(status);
    int cnum = -1;
    if (gen__line_find_do("bom_highlight_rec", -1, 1, 0, &cnum) != E_OK || cnum < 0)
        return E_OK;
    gen_line_arg_struc a[6];
    a[0].name = "job";
    a[0].val.s = job_name;
    a[1].name = "step";
    a[1].val.s = stp_name;
    a[2].name = "bom";
    a[2].val.s = bom_name;
    a[3].name = "bom_type";
    a[3].val.i = 1;
    a[4].name = "key";
    a[4].val.s = const_cast<char *>(key ? key : "");
    a[5].name = "color";
    a[5].val.s = const_cast<char *>("987730");
    GEN_RAISE(gen__line_set_args(cnum, a, 6, 0));
    GEN_RAISE(gen__line_exec_cnum(cnum, 0, nullptr, nullptr));
    return E_OK;
}
