/* dml_fundo.cpp
 *     The undo snapshot of a component layer: copies of its components and
 *     the attribute values of their body features. Putting it back gives
 *     the layer those components again, builds their features afresh and
 *     gives each body feature its values, so that moving or deleting
 *     components can be undone. */
#include "dml.h"

#include <vector>

/* Prototypes are with the undo module, their only caller. */
int dml__fundo_save_comp(int lyrid, int mode, void *data, void **snap_p);
int dml__fundo_restore_comp(int lyrid, int mode, void **snap_p);
int dml__fundo_term_comp(int lyrid, int mode, void **snap_p);

namespace {

struct fundo_comp_snap {
    std::vector<dml_eda_comp_struc> comps; /* owned copies */
    std::vector<dml_fatr_struc> atrs;      /* body values, by component */
};

void snap_free(fundo_comp_snap *s)
{
    for (dml_eda_comp_struc &c : s->comps)
        dml__eda_free_comp_data(&c);
    delete s;
}

} // namespace

/* dml__fundo_save_comp
 *     The snapshot of a whole component layer (saved without a list of
 *     features) into *snap_p; none for a list of features. */
int dml__fundo_save_comp(int lyrid, int mode, void *data, void **snap_p)
{
    (void)mode;
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(snap_p), DML_EDA_STATUS_ARG);
    *snap_p = nullptr;
    if (data)
        return E_OK; /* a list of features: the full system's feature-level undo */
    auto *s = new fundo_comp_snap;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int n = 0; n < lyr->num_comps; n++) {
        s->comps.emplace_back();
        dml_eda_comp_struc &d = s->comps.back();
        std::memset(&d, 0, sizeof(d));
        int status = dml__eda_copy_comp(&dml_table[lyrid].ptr.lyr->comps[n], &d, 1, 0);
        dml_fatr_struc set{};
        const dml_lyr_struc *now = dml_table[lyrid].ptr.lyr;
        if (status == E_OK && IS_BOUNDED(now->comps[n].nf, now->num_f))
            status = dml__fatr_get_f(lyrid, -1, now->comps[n].nf, &set);
        s->atrs.push_back(set);
        if (status != E_OK) {
            snap_free(s);
            GEN_RAISE(status);
        }
    }
    *snap_p = s;
    return E_OK;
}

/* dml__fundo_restore_comp
 *     Puts a component layer back as its snapshot holds it and releases the
 *     snapshot. */
int dml__fundo_restore_comp(int lyrid, int mode, void **snap_p)
{
    (void)mode;
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(snap_p), DML_EDA_STATUS_ARG);
    auto *s = static_cast<fundo_comp_snap *>(*snap_p);
    if (!s)
        return E_OK;
    *snap_p = nullptr;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int n = 0; n < lyr->num_comps; n++)
        dml__eda_free_comp_data(&lyr->comps[n]);
    lyr->num_comps = 0;
    int status = E_OK;
    for (size_t n = 0; n < s->comps.size() && status == E_OK; n++) {
        status = dml__eda_array_grow((void **)&lyr->comps, &lyr->num_comps, &lyr->alloc_comps,
                                     (int)sizeof(dml_eda_comp_struc), 50);
        if (status == E_OK) {
            lyr->comps[lyr->num_comps++] = s->comps[n];
            std::memset(&s->comps[n], 0, sizeof(s->comps[n]));
        }
    }
    int edaid = NULL_DID, side = 0, force_mode = 0;
    if (status == E_OK)
        status = dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid);
    if (status == E_OK && edaid != NULL_DID)
        status = dml__eda_clear_comp_lyr(lyrid);
    if (status == E_OK && edaid != NULL_DID)
        status = dml__eda_get_lyr_side(lyrid, &edaid, &side);
    if (status == E_OK && edaid != NULL_DID)
        status = dml__eda_get_lyr_force_mode(edaid, lyrid, &force_mode);
    if (status == E_OK && edaid != NULL_DID && force_mode != 0)
        status = dml__eda_update_comp_lyr(edaid, side, force_mode, -1, 1);
    lyr = dml_table[lyrid].ptr.lyr;
    for (int n = 0; status == E_OK && n < lyr->num_comps && n < (int)s->atrs.size(); n++)
        if (s->atrs[(size_t)n].num_val > 0)
            status = dml__fatr_set_f(lyrid, &s->atrs[(size_t)n], lyr->comps[n].nf, 1, nullptr);
    snap_free(s);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fundo_term_comp
 *     Releases a component layer's snapshot. */
int dml__fundo_term_comp(int lyrid, int mode, void **snap_p)
{
    (void)lyrid, (void)mode;
    GEN_ASSERT(L_PTR(snap_p), DML_EDA_STATUS_ARG);
    auto *s = static_cast<fundo_comp_snap *>(*snap_p);
    if (s)
        snap_free(s);
    *snap_p = nullptr;
    return E_OK;
}
