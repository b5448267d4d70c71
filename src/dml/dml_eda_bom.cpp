/* dml_eda_bom.cpp
 *     The BOM part of a component and its approved vendor list: writing
 *     (on the parts-library layer), reading (on the default layer), the
 *     choice of an AVL entry; the labels of components, the list of all
 *     component names, the EDA text of a feature, the letter codes of pins
 *     and the scaling of parts-library leads. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

/* The text of an absent or empty name reference: the pool's first text. */
static const char *dml_eda_text(const dml_eda_struc *eda, int name_ix)
{
    return EDA_NAME(eda, name_ix);
}

static const char *dml_eda_empty_text(const dml_eda_struc *eda)
{
    const char *t = EDA_NAME(eda, 0);
    return t ? t : "";
}

/* Points a name reference at a text (NULL: the empty name). */
static int dml_eda_ref_set(dml_eda_struc *eda, dml_eda_name_ref_struc *ref, const char *text)
{
    int name_ix = 0, hash = 0;
    GEN_RAISE(dml__eda_names_add(eda, text, &name_ix, &hash));
    ref->name_ix = name_ix;
    ref->hash = hash;
    return E_OK;
}

/* Makes room for line desc_num of a description list, new lines empty. */
static int dml_eda_desc_room(dml_eda_desc_struc *desc, int desc_num)
{
    if (desc_num < desc->alloc)
        return E_OK;
    long long step = std::max<long long>(std::min(2LL * desc->alloc, 1000000LL), (long long)desc_num + 10);
    void *_new_buf = GEN_REALLOC(desc->elem, (size_t)(desc->alloc + step) * sizeof(dml_eda_name_ref_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
    desc->elem = (dml_eda_name_ref_struc *)_new_buf;
    std::memset(desc->elem + desc->alloc, 0, (size_t)step * sizeof(dml_eda_name_ref_struc));
    desc->alloc += (int32_t)step;
    return E_OK;
}

/* Sets line desc_num of a description list; " " leaves the line empty but
 * still counts it. */
static int dml_eda_desc_set(dml_eda_struc *eda, dml_eda_desc_struc *desc, const char *text, int desc_num)
{
    GEN_ASSERT(desc_num >= 0, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_desc_room(desc, desc_num));
    if (std::strcmp(text, " ") != 0)
        GEN_RAISE(dml_eda_ref_set(eda, &desc->elem[desc_num], text));
    desc->num = std::max(desc->num, desc_num + 1);
    return E_OK;
}

static void dml_eda_desc_free(dml_eda_desc_struc *desc)
{
    if (desc->elem)
        GEN_FREE(desc->elem);
    desc->elem = nullptr;
    desc->num = desc->alloc = 0;
}

/* The part of a component whose CPN is cpn (without regard to case), or
 * without cpn its single part; NULL when there is none of that CPN. */
static int dml_eda_find_cp(const dml_eda_struc *eda, dml_eda_comp_struc *comp, const char *cpn, dml_eda_cp_struc **cp_p)
{
    *cp_p = nullptr;
    dml_eda_comp_ext_struc *ext = &comp->ext;
    if (!cpn) {
        GEN_ASSERT(ext->num_cp == 1, DML_EDA_STATUS_ARG);
        *cp_p = &ext->cp[0];
        return E_OK;
    }
    for (int i = 0; i < ext->num_cp; i++) {
        const char *t = dml_eda_text(eda, ext->cp[i].cust_part_num.name_ix);
        if (t && strcasecmp(t, cpn) == 0) {
            *cp_p = &ext->cp[i];
            break;
        }
    }
    return E_OK;
}

/* The EDA record and a component of the parts-library layer. */
static int dml_eda_rlq_comp(int edaid, int side, int comp_num, dml_eda_struc **eda_p, dml_eda_comp_struc **comp_p)
{
    GEN_RAISE(dml__eda_get_eda(edaid, eda_p));
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, comp_p));
    return E_OK;
}

/* dml__eda_bom_enabled
 *     The BOM data of components is always in use in the viewer: 1. */
int dml__eda_bom_enabled(void)
{
    return 1;
}

/* ---- Writing the BOM part ---- */


/* dml__eda_set_comp_bom
 *     Sets the given fields of a component's BOM part (by CPN, else the
 *     single part); a CPN not found appends a part. */
int dml__eda_set_comp_bom(int edaid, int side, int comp_num, const char *cpn, const char *bom_pkg, const char *desc,
                          int desc_num, const char *ipn)
{
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml_eda_rlq_comp(edaid, side, comp_num, &eda, &comp));
    dml_eda_comp_ext_struc *ext = &comp->ext;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_find_cp(eda, comp, cpn, &cp));
    bool added = false;
    if (!cp) {
        int status = dml__eda_array_grow((void **)&ext->cp, &ext->num_cp, &ext->alloc_cp, (int)sizeof(dml_eda_cp_struc),
                                         1);
        if (status != E_OK) {
            GEN_TRACE();
            return DML_EDA_STATUS_ARG;
        }
        cp = &ext->cp[ext->num_cp];
        added = true;
    }
    int status = E_OK;
    if (cpn)
        status = dml_eda_ref_set(eda, &cp->cust_part_num, cpn);
    if (status == E_OK && desc) {
        if (!GEN_CHECK(desc_num >= 0))
            status = DML_EDA_STATUS_ARG;
        else
            status = dml_eda_desc_set(eda, &cp->desc, desc, desc_num);
    }
    if (status == E_OK && ipn)
        status = dml_eda_ref_set(eda, &cp->intrn_part_num, ipn);
    if (status == E_OK && bom_pkg)
        status = dml_eda_ref_set(eda, &cp->bom_pkg_name, bom_pkg);
    if (added)
        ext->num_cp++;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_set_comp_bom_pkg
 *     The BOM package name of a component's part; a component without part
 *     only logs a warning. */
int dml__eda_set_comp_bom_pkg(int edaid, int side, int comp_num, const char *bom_pkg)
{
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml_eda_rlq_comp(edaid, side, comp_num, &eda, &comp));
    if (comp->ext.num_cp < 1) {
        gen__log_print(GEN_LOG_TYPE_WARNING, "No CPN !!!!!!!!!!!!!!!!!!!!!\n");
        return E_OK;
    }
    GEN_RAISE(dml_eda_ref_set(eda, &comp->ext.cp[0].bom_pkg_name, bom_pkg));
    return E_OK;
}

/* dml__eda_delete_comp_bom
 *     Removes the part of a CPN; the last part takes its place. */
int dml__eda_delete_comp_bom(int edaid, int side, int comp_num, const char *cpn)
{
    GEN_ASSERT(L_PTR(cpn), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml_eda_rlq_comp(edaid, side, comp_num, &eda, &comp));
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_find_cp(eda, comp, cpn, &cp));
    GEN_ASSERT(cp != NULL, DML_EDA_STATUS_ARG);
    dml_eda_desc_free(&cp->desc);
    for (int m = 0; m < cp->num_mp; m++)
        dml_eda_desc_free(&cp->mp[m].desc);
    if (cp->mp)
        GEN_FREE(cp->mp);
    std::memset(cp, 0, sizeof(*cp));
    dml_eda_comp_ext_struc *ext = &comp->ext;
    dml_eda_cp_struc *last = &ext->cp[ext->num_cp - 1];
    if (cp != last) {
        *cp = *last;
        std::memset(last, 0, sizeof(*last));
    }
    ext->num_cp--;
    return E_OK;
}

/* dml__eda_set_comp_mpn
 *     Appends an AVL entry to a component's part (by CPN, else the single
 *     part). */
int dml__eda_set_comp_mpn(int edaid, int side, int comp_num, const char *cpn, const char *mpn, const char *vnd,
                          const char *rlq_mpn, const char *rlq_vcode, int qualify, int chosen, int priority,
                          const char *const *descs, int num_descs)
{
    GEN_ASSERT(L_PTR(mpn) && L_PTR(vnd), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml_eda_rlq_comp(edaid, side, comp_num, &eda, &comp));
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_find_cp(eda, comp, cpn, &cp));
    GEN_ASSERT(cp != NULL, DML_EDA_STATUS_ARG);
    int desc_num = num_descs;
    GEN_ASSERT(desc_num >= 0, DML_EDA_STATUS_ARG);
    GEN_ASSERT(num_descs == 0 || L_PTR(descs), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_array_grow((void **)&cp->mp, &cp->num_mp, &cp->alloc_mp, (int)sizeof(dml_eda_mp_struc), 10));
    dml_eda_mp_struc *mp = &cp->mp[cp->num_mp];
    if (num_descs > 0)
        GEN_RAISE(dml_eda_desc_room(&mp->desc, num_descs - 1));
    for (int i = 0; i < num_descs; i++)
        if (descs[i])
            GEN_RAISE(dml_eda_ref_set(eda, &mp->desc.elem[i], descs[i]));
    mp->desc.num = num_descs;
    GEN_RAISE(dml_eda_ref_set(eda, &mp->manufact_part, mpn));
    GEN_RAISE(dml_eda_ref_set(eda, &mp->vendor_name, vnd));
    GEN_RAISE(dml_eda_ref_set(eda, &mp->rlq_mpn, rlq_mpn));
    GEN_RAISE(dml_eda_ref_set(eda, &mp->rlq_vcode, rlq_vcode));
    mp->chosen = chosen ? 1 : 0;
    mp->qualify = qualify;
    mp->priority = priority;
    cp->num_mp++;
    return E_OK;
}

/* dml__eda_set_comp_mpn_attrs
 *     Changes the AVL entry of an MPN (of that vendor, when one is given,
 *     as two vendors may sell the same MPN): the flags given and one
 *     description line. */
int dml__eda_set_comp_mpn_attrs(int edaid, int side, int comp_num, const char *cpn, const char *mpn,
                                const char *vendor, const char *rlq_mpn, const char *rlq_vcode, const int *qualify_p,
                                const int *chosen_p, const int *priority_p, const char *desc, int desc_num)
{
    (void)rlq_mpn, (void)rlq_vcode;
    GEN_ASSERT(L_PTR(mpn), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml_eda_rlq_comp(edaid, side, comp_num, &eda, &comp));
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_find_cp(eda, comp, cpn, &cp));
    GEN_ASSERT(cp != NULL, DML_EDA_STATUS_ARG);
    int hash = gen__str_hash_nc(mpn);
    const bool by_vendor = L_PTR(vendor) && vendor[0] != '\0';
    dml_eda_mp_struc *mp = nullptr;
    for (int m = 0; m < cp->num_mp && !mp; m++) {
        const char *t = dml_eda_text(eda, cp->mp[m].manufact_part.name_ix);
        if (cp->mp[m].manufact_part.hash != hash || !t || strcasecmp(t, mpn) != 0)
            continue;
        const char *v = dml_eda_text(eda, cp->mp[m].vendor_name.name_ix);
        if (!by_vendor || (v && strcasecmp(v, vendor) == 0))
            mp = &cp->mp[m];
    }
    GEN_ASSERT(mp != NULL, DML_EDA_STATUS_ARG);
    if (qualify_p)
        mp->qualify = *qualify_p;
    if (chosen_p)
        mp->chosen = *chosen_p ? 1 : 0;
    if (priority_p)
        mp->priority = *priority_p;
    if (desc) {
        GEN_ASSERT(desc_num >= 0, DML_EDA_STATUS_ARG);
        GEN_RAISE(dml_eda_desc_set(eda, &mp->desc, desc, desc_num));
    }
    return E_OK;
}

/* dml__eda_delete_comp_mpn
 *     Removes AVL entry index of the single part; the last entry takes its
 *     place, and when the removed one was chosen the first remaining one is
 *     chosen. */
int dml__eda_delete_comp_mpn(int edaid, int side, int comp_num, int index, int *was_chosen_p)
{
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml_eda_rlq_comp(edaid, side, comp_num, &eda, &comp));
    dml_eda_comp_ext_struc *ext = &comp->ext;
    GEN_ASSERT(ext->num_cp == 1, DML_EDA_STATUS_ARG);
    dml_eda_cp_struc *cp = &ext->cp[0];
    GEN_ASSERT(cp != NULL, DML_EDA_STATUS_ARG);
    GEN_ASSERT(index >= 0, DML_EDA_STATUS_ARG);
    GEN_ASSERT(index < cp->num_mp, DML_EDA_STATUS_ARG);
    int was_chosen = cp->mp[index].chosen;
    if (was_chosen_p)
        *was_chosen_p = was_chosen;
    dml_eda_desc_free(&cp->mp[index].desc);
    std::memset(&cp->mp[index], 0, sizeof(dml_eda_mp_struc));
    cp->num_mp--;
    if (cp->num_mp > 0 && index != cp->num_mp) {
        cp->mp[index] = cp->mp[cp->num_mp];
        std::memset(&cp->mp[cp->num_mp], 0, sizeof(dml_eda_mp_struc));
    }
    if (was_chosen && cp->num_mp > 0)
        cp->mp[0].chosen = 1;
    return E_OK;
}

/* dml__eda_get_comp_cpn_mode
 *     The CPN of a component's first part, NULL when it has none. */
int dml__eda_get_comp_cpn_mode(int edaid, int side, int force_mode, int comp_num, const char **cpn_p)
{
    GEN_ASSERT(L_PTR(cpn_p), DML_EDA_STATUS_ARG);
    *cpn_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    if (comp->ext.num_cp > 0)
        *cpn_p = dml_eda_text(eda, comp->ext.cp[0].cust_part_num.name_ix);
    return E_OK;
}

int dml__eda_get_comp_cpn(int edaid, int side, int comp_num, const char **cpn_p)
{
    GEN_RAISE(dml__eda_get_comp_cpn_mode(edaid, side, 0, comp_num, cpn_p));
    return E_OK;
}

/* ---- Reading the BOM part ---- */

/* A component of the default layer and its BOM part (NULL without one). */
static int dml_eda_comp_cp(int edaid, int side, int comp_num, dml_eda_struc **eda_p, dml_eda_comp_struc **comp_p,
                           dml_eda_cp_struc **cp_p)
{
    GEN_RAISE(dml__eda_get_eda(edaid, eda_p));
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, comp_p));
    *cp_p = (*comp_p)->ext.num_cp > 0 ? &(*comp_p)->ext.cp[0] : nullptr;
    return E_OK;
}

static void dml_eda_out(const char **out_p, const char *text)
{
    if (out_p)
        *out_p = text;
}

/* The MPN, vendor, parts-library MPN and vendor code of an AVL entry into
 * the outputs given; each must resolve. */
static int dml_eda_mp_out(const dml_eda_struc *eda, const dml_eda_mp_struc *mp, const char **mpn_p,
                          const char **vendor_p, const char **rlq_mpn_p, const char **rlq_vendor_p)
{
    const char *manufact_part = dml_eda_text(eda, mp->manufact_part.name_ix);
    const char *vendor_name = dml_eda_text(eda, mp->vendor_name.name_ix);
    const char *rlq_mpn = dml_eda_text(eda, mp->rlq_mpn.name_ix);
    const char *rlq_vnd = dml_eda_text(eda, mp->rlq_vcode.name_ix);
    GEN_ASSERT(L_PTR(manufact_part), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(vendor_name), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(rlq_mpn), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(rlq_vnd), DML_EDA_STATUS_ARG);
    dml_eda_out(mpn_p, manufact_part);
    dml_eda_out(vendor_p, vendor_name);
    dml_eda_out(rlq_mpn_p, rlq_mpn);
    dml_eda_out(rlq_vendor_p, rlq_vnd);
    return E_OK;
}

/* dml__eda_get_comp_bom
 *     The CPN, IPN and BOM package of a component's part and the MPN,
 *     vendor, parts-library MPN and vendor code of its first chosen entry
 *     that may be chosen; empty texts for what is missing. */
int dml__eda_get_comp_bom(int edaid, int side, int comp_num, const char **cpn_p, const char **ipn_p,
                          const char **bom_pkg_p, const char **mpn_p, const char **vendor_p, const char **rlq_mpn_p,
                          const char **rlq_vendor_p, int *exists_p)
{
    GEN_ASSERT(L_PTR(exists_p), DML_EDA_STATUS_ARG);
    *exists_p = 0;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    const char *empty = dml_eda_empty_text(eda);
    for (const char **out : {cpn_p, ipn_p, bom_pkg_p, mpn_p, vendor_p, rlq_mpn_p, rlq_vendor_p})
        dml_eda_out(out, empty);
    if (!cp)
        return E_OK;
    *exists_p = 1;
    const char *cust_part_num = dml_eda_text(eda, cp->cust_part_num.name_ix);
    const char *intrn_part_num = dml_eda_text(eda, cp->intrn_part_num.name_ix);
    const char *bom_pkg_name = dml_eda_text(eda, cp->bom_pkg_name.name_ix);
    GEN_ASSERT(L_PTR(cust_part_num), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(intrn_part_num), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(bom_pkg_name), DML_EDA_STATUS_ARG);
    dml_eda_out(cpn_p, cust_part_num);
    dml_eda_out(ipn_p, intrn_part_num);
    dml_eda_out(bom_pkg_p, bom_pkg_name);
    for (int m = 0; m < cp->num_mp; m++) {
        const dml_eda_mp_struc *mp = &cp->mp[m];
        if (!mp->chosen || mp->qualify == -1)
            continue;
        GEN_RAISE(dml_eda_mp_out(eda, mp, mpn_p, vendor_p, rlq_mpn_p, rlq_vendor_p));
        break;
    }
    return E_OK;
}

/* dml__eda_get_comp_num_avl
 *     The number of AVL entries (0 without BOM part). */
int dml__eda_get_comp_num_avl(int edaid, int side, int comp_num, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), DML_EDA_STATUS_ARG);
    *num_p = 0;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    if (cp)
        *num_p = cp->num_mp;
    return E_OK;
}

/* Delivers the lines of a description list into a caller's array of *num_p
 * entries (none when desc_p is NULL); *num_p becomes the number of lines.
 * An empty line is delivered as NULL. */
static int dml_eda_desc_out(const dml_eda_struc *eda, const dml_eda_desc_struc *desc, const char **desc_p, int *num_p)
{
    int size = desc_p ? *num_p : 0;
    for (int j = 0; j < desc->num && j < size; j++) {
        const char *line = desc->elem ? dml_eda_text(eda, desc->elem[j].name_ix) : dml_eda_empty_text(eda);
        GEN_ASSERT(L_PTR(line), DML_EDA_STATUS_ARG);
        desc_p[j] = *line ? line : nullptr;
    }
    *num_p = desc->num;
    return E_OK;
}

/* dml__eda_get_comp_avl
 *     AVL entry index of a component's part; exists_p 0 without BOM part or
 *     with an empty AVL. */
int dml__eda_get_comp_avl(int edaid, int side, int comp_num, int index, const char **mpn_p, const char **vendor_p,
                          const char **rlq_mpn_p, const char **rlq_vendor_p, int *qualify_p, int *chosen_p,
                          int *priority_p, const char **desc_p, int *num_desc_p, int *exists)
{
    GEN_ASSERT(L_PTR(exists), DML_EDA_STATUS_ARG);
    *exists = 0;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    if (!cp || cp->num_mp == 0)
        return E_OK;
    int vmpn_index = index;
    GEN_ASSERT(vmpn_index >= 0, DML_EDA_STATUS_ARG);
    GEN_ASSERT(vmpn_index < cp->num_mp, DML_EDA_STATUS_ARG);
    const dml_eda_mp_struc *mp = &cp->mp[vmpn_index];
    GEN_RAISE(dml_eda_mp_out(eda, mp, mpn_p, vendor_p, rlq_mpn_p, rlq_vendor_p));
    if (qualify_p)
        *qualify_p = mp->qualify;
    if (chosen_p)
        *chosen_p = mp->chosen;
    if (priority_p)
        *priority_p = mp->priority;
    if (num_desc_p)
        GEN_RAISE(dml_eda_desc_out(eda, &mp->desc, desc_p, num_desc_p));
    *exists = 1;
    return E_OK;
}

/* dml__eda_get_comp_avl_desc
 *     The description lines of the (last) AVL entry of that vendor and MPN,
 *     compared with case; none when either text is absent. */
int dml__eda_get_comp_avl_desc(int edaid, int side, int comp_num, const char *vendor, const char *mpn,
                               const char **desc_p, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), DML_EDA_STATUS_ARG);
    int size = *num_p;
    *num_p = 0;
    if (!vendor || !mpn)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    if (!cp)
        return E_OK;
    const dml_eda_mp_struc *found = nullptr;
    for (int m = 0; m < cp->num_mp; m++) {
        const char *v = dml_eda_text(eda, cp->mp[m].vendor_name.name_ix);
        const char *p = dml_eda_text(eda, cp->mp[m].manufact_part.name_ix);
        if (v && p && std::strcmp(v, vendor) == 0 && std::strcmp(p, mpn) == 0)
            found = &cp->mp[m];
    }
    if (!found)
        return E_OK;
    *num_p = size;
    GEN_RAISE(dml_eda_desc_out(eda, &found->desc, desc_p, num_p));
    return E_OK;
}

/* dml__eda_get_comp_desc
 *     The description lines of a component's part (none without part). */
int dml__eda_get_comp_desc(int edaid, int side, int comp_num, const char **desc_p, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), DML_EDA_STATUS_ARG);
    int size = *num_p;
    *num_p = 0;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    if (!cp)
        return E_OK;
    GEN_ASSERT(cp->desc.num >= 0, DML_EDA_STATUS_ARG);
    *num_p = size;
    GEN_RAISE(dml_eda_desc_out(eda, &cp->desc, desc_p, num_p));
    return E_OK;
}

/* dml__eda_get_comp_vmpn
 *     Vendor code, vendor and MPN of AVL entry index. */
int dml__eda_get_comp_vmpn(int edaid, int side, int comp_num, int index, const char **vcode_p, const char **vendor_p,
                           const char **mpn_p)
{
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    GEN_ASSERT(L_PTR(cp), DML_EDA_STATUS_ARG);
    int vmpn_index = index;
    GEN_ASSERT(vmpn_index >= 0, DML_EDA_STATUS_ARG);
    GEN_ASSERT(vmpn_index < cp->num_mp, DML_EDA_STATUS_ARG);
    const dml_eda_mp_struc *mp = &cp->mp[vmpn_index];
    const char *vcode = dml_eda_text(eda, mp->rlq_vcode.name_ix);
    const char *vendor = dml_eda_text(eda, mp->vendor_name.name_ix);
    const char *mpn = dml_eda_text(eda, mp->manufact_part.name_ix);
    GEN_ASSERT(L_PTR(vcode) && L_PTR(vendor) && L_PTR(mpn), DML_EDA_STATUS_ARG);
    dml_eda_out(vcode_p, vcode);
    dml_eda_out(vendor_p, vendor);
    dml_eda_out(mpn_p, mpn);
    return E_OK;
}

/* dml__eda_find_comp_vmpn
 *     The first AVL entry whose "vendor+MPN" or "vendor code+MPN" is
 *     vendor_mpn (without regard to case); -1 when none. */
int dml__eda_find_comp_vmpn(int edaid, const dml_eda_comp_struc *comp, const char *vendor_mpn, int *index)
{
    GEN_ASSERT(L_PTR(comp) && L_PTR(vendor_mpn) && L_PTR(index), DML_EDA_STATUS_ARG);
    *index = -1;
    if (comp->ext.num_cp < 1)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const dml_eda_cp_struc *cp = &comp->ext.cp[0];
    for (int m = 0; m < cp->num_mp; m++) {
        const char *mpn = dml_eda_text(eda, cp->mp[m].manufact_part.name_ix);
        const char *vendor = dml_eda_text(eda, cp->mp[m].vendor_name.name_ix);
        const char *vcode = dml_eda_text(eda, cp->mp[m].rlq_vcode.name_ix);
        if (!mpn)
            continue;
        std::string by_vendor = std::string(vendor ? vendor : "") + "+" + mpn;
        std::string by_vcode = std::string(vcode ? vcode : "") + "+" + mpn;
        if (strcasecmp(by_vendor.c_str(), vendor_mpn) == 0 || strcasecmp(by_vcode.c_str(), vendor_mpn) == 0) {
            *index = m;
            break;
        }
    }
    return E_OK;
}

/* dml__eda_set_comp_chosen
 *     Makes the entry of vendor_mpn the only chosen one; an entry that may
 *     not be chosen gives 230011, a missing one 230010. */
int dml__eda_set_comp_chosen(int edaid, int side, int comp_num, const char *vendor_mpn)
{
    GEN_ASSERT(L_PTR(vendor_mpn), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    if (!cp || cp->num_mp == 0)
        return E_OK;
    int index = -1;
    GEN_RAISE(dml__eda_find_comp_vmpn(edaid, comp, vendor_mpn, &index));
    if (index < 0)
        return DML_EDA_STATUS_NO_AVL;
    if (cp->mp[index].qualify == -1)
        return DML_EDA_STATUS_NOT_QUALIFIED;
    for (int m = 0; m < cp->num_mp; m++)
        cp->mp[m].chosen = m == index ? 1 : 0;
    return E_OK;
}

/* dml__eda_choose_comp_avl
 *     With rlq_mode: removes the named entry from the parts-library copy
 *     (which is reset from the CAD component when it was chosen and
 *     reset_rlq is set). Without: gives the parts-library copy the BOM
 *     package and makes the entry the only chosen one. */
int dml__eda_choose_comp_avl(int edaid, int side, int comp_num, const char *bom_pkg, const char *vendor_mpn,
                             int rlq_mode, int reset_rlq)
{
    if (STREMPTY(vendor_mpn))
        return E_OK;
    if (bom_pkg && !*bom_pkg)
        bom_pkg = nullptr;
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_cp_struc *cp = nullptr;
    GEN_RAISE(dml_eda_comp_cp(edaid, side, comp_num, &eda, &comp, &cp));
    if (!cp)
        return E_OK;
    int index = -1;
    GEN_RAISE(dml__eda_find_comp_vmpn(edaid, comp, vendor_mpn, &index));
    if (rlq_mode) {
        if (index < 0)
            return E_OK;
        int was_chosen = 0;
        GEN_RAISE(dml__eda_delete_comp_mpn(edaid, side, comp_num, index, &was_chosen));
        if (was_chosen && reset_rlq)
            GEN_RAISE(dml__eda_reset_rlq_comp(edaid, side, comp_num, 0));
        return E_OK;
    }
    if (index < 0)
        return DML_EDA_STATUS_NO_AVL;
    GEN_RAISE(dml__eda_set_comp_bom_pkg(edaid, side, comp_num, bom_pkg));
    int status = dml__eda_set_comp_chosen(edaid, side, comp_num, vendor_mpn);
    if (status == DML_EDA_STATUS_NO_AVL || status == DML_EDA_STATUS_NOT_QUALIFIED)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Labels and names ---- */

/* dml__eda_get_comp_disp_name
 *     The label of a component by display mode: 0 its name, 1 its part
 *     name, 2 its CAD package, 3 none, 4 CPN, 5 IPN, 6 "vendor/MPN" (the
 *     MPN alone without vendor), 7 its parts-library package ("*..."), 8
 *     the BOM package; modes 4 to 8 show nothing without BOM part. */
int dml__eda_get_comp_disp_name(int name_disp, int edaid, int side, int comp_num, char *text, int text_max,
                                const char **name_p)
{
    GEN_ASSERT(L_PTR(name_p), DML_EDA_STATUS_ARG);
    *name_p = nullptr;
    if (name_disp == 3)
        return E_OK;
    if (name_disp == 0) {
        const char *comp_name = nullptr;
        GEN_RAISE(dml__eda_get_comp_name_p(edaid, side, comp_num, &comp_name));
        GEN_ASSERT(L_PTR(comp_name), DML_EDA_STATUS_ARG);
        *name_p = comp_name;
        return E_OK;
    }
    if (name_disp == 1) {
        const char *part_name = nullptr;
        GEN_RAISE(dml__eda_get_cad_part_override(edaid, side, comp_num, nullptr, &part_name));
        GEN_ASSERT(L_PTR(part_name), DML_EDA_STATUS_ARG);
        *name_p = part_name;
        return E_OK;
    }
    if (name_disp == 2) {
        GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, name_p, nullptr));
        return E_OK;
    }
    GEN_ASSERT((name_disp >= 4 && name_disp <= 8) || (name_disp & 0), DML_EDA_STATUS_ARG);
    const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr;
    int exists = 0;
    GEN_RAISE(dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, &bom_pkg, &mpn, &vendor, nullptr, nullptr,
                                    &exists));
    if (!exists)
        return E_OK;
    switch (name_disp) {
    case 4:
        *name_p = cpn;
        break;
    case 5:
        *name_p = ipn;
        break;
    case 6: {
        GEN_ASSERT(L_PTR(text) && text_max > 0, DML_EDA_STATUS_ARG);
        if (*vendor)
            std::snprintf(text, (size_t)text_max + 1, "%s/%s", vendor, mpn);
        else
            std::snprintf(text, (size_t)text_max + 1, "%s", mpn);
        *name_p = text;
        break;
    }
    case 7:
        GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, nullptr, name_p));
        break;
    default:
        *name_p = bom_pkg;
        break;
    }
    return E_OK;
}

/* dml__eda_get_comp_names
 *     A new array of copies of the names of all components, top side first;
 *     the caller frees the texts and the array. */
int dml__eda_get_comp_names(int edaid, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR(names_p) && L_PTR(num_names_p), DML_EDA_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int total = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
        total += num;
    }
    if (total == 0)
        return E_OK;
    void *_new_buf = GEN_CALLOC((size_t)total, sizeof(char *));
    GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
    char **names = (char **)_new_buf;
    int num_names = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, 0, 1, &lyrid));
        if (!IS_LYR(lyrid))
            continue;
        const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        for (int nc = 0; nc < lyr->num_comps && num_names < total; nc++) {
            const char *comp_name = EDA_NAME(eda, lyr->comps[nc].name_ix);
            if (!GEN_CHECK(L_PTR(comp_name))) {
                gen__str_list_free(names, num_names);
                return DML_EDA_STATUS_ARG;
            }
            names[num_names] = GEN_STRDUP(comp_name);
            if (!GEN_CHECK((names[num_names]) != NULL)) {
                gen__str_list_free(names, num_names);
                return 2;
            }
            num_names++;
        }
    }
    *names_p = names;
    *num_names_p = num_names;
    return E_OK;
}

/* ---- Letter codes of pins ---- */

struct dml_eda_letter_row {
    int code;
    const char *letter;
};

static const dml_eda_letter_row dml_eda_pin_types[] = {{0, "U"}, {1, "T"}, {2, "B"}, {3, "S"}};
static const dml_eda_letter_row dml_eda_pin_etypes[] = {{0, "U"}, {1, "E"}, {2, "N"}};
static const dml_eda_letter_row dml_eda_pin_mounts[] = {{0, "U"}, {1, "S"}, {2, "D"}, {3, "T"},
                                                        {4, "R"}, {5, "P"}, {6, "H"}, {7, "N"}};
static const dml_eda_letter_row dml_eda_pin_directions[] = {{0, "U"}, {1, "S"}, {2, "R"}};
static const dml_eda_letter_row dml_eda_pin_forms[] = {
    {0, "U"},  {1, "*"},  {2, "B"},  {3, "C"},  {4, "D"},  {5, "E"},  {6, "F"},  {7, "G"},  {8, "H"},
    {9, "I"},  {10, "J"}, {11, "K"}, {12, "L"}, {13, "M"}, {14, "N"}, {15, "O"}, {16, "P"}, {17, "Q"},
    {18, "R"}, {19, "S"}, {20, "T"}, {21, "U"}, {22, "V"}, {23, "W"}, {24, "X"}, {25, "Y"}};

/* One field and its table: a given letter (upper-cased) sets the code, an
 * unknown one is cleared and gives the first row's code; an empty letter
 * receives the code's letter (and alt, when given). A code in no row
 * returns 230001 without a report. */
template <size_t N>
static int dml_eda_letter(const dml_eda_letter_row (&rows)[N], int32_t *code, char *letter, char *alt)
{
    if (!letter)
        return E_OK;
    if (*letter) {
        for (char *c = letter; *c; c++)
            *c = (char)std::toupper((unsigned char)*c);
        for (const dml_eda_letter_row &row : rows)
            if (std::strcmp(row.letter, letter) == 0) {
                *code = row.code;
                return E_OK;
            }
        letter[0] = '\0';
        *code = rows[0].code;
        return E_OK;
    }
    for (const dml_eda_letter_row &row : rows)
        if (row.code == *code) {
            std::strcpy(letter, row.letter);
            if (alt)
                std::strcpy(alt, row.letter);
            return E_OK;
        }
    return DML_EDA_STATUS_ARG;
}

/* dml__eda_pin_codes
 *     The pin type, electrical type (its alternate letter into etype_alt_p)
 *     and mount type, each between code and letter; a NULL letter leaves
 *     its field alone. */
int dml__eda_pin_codes(dml_eda_pin_struc *pin, char *type_letter, char *etype_letter, char *etype_alt_p,
                       char *mount_letter)
{
    GEN_ASSERT(L_PTR(pin), DML_EDA_STATUS_ARG);
    int status = dml_eda_letter(dml_eda_pin_types, &pin->type, type_letter, nullptr);
    if (status == E_OK)
        status = dml_eda_letter(dml_eda_pin_etypes, &pin->etype, etype_letter, etype_alt_p);
    if (status == E_OK)
        status = dml_eda_letter(dml_eda_pin_mounts, &pin->mount, mount_letter, nullptr);
    return status;
}

/* dml__eda_pin_direction_code
 *     The pin's direction between code and letter. */
int dml__eda_pin_direction_code(dml_eda_pin_struc *pin, char *letter)
{
    GEN_ASSERT(L_PTR(pin), DML_EDA_STATUS_ARG);
    return dml_eda_letter(dml_eda_pin_directions, &pin->direction, letter, nullptr);
}

/* dml__eda_pin_form_code
 *     The pin's form between code and letter. Form 21 is written "U", which
 *     reads back as form 0: writing it warns once. */
int dml__eda_pin_form_code(dml_eda_pin_struc *pin, char *letter)
{
    GEN_ASSERT(L_PTR(pin), DML_EDA_STATUS_ARG);
    static bool warned = false;
    if (letter && !*letter && pin->form == 21 && !warned) {
        warned = true;
        gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Pin form 21 is written as U and reads back as 0")));
    }
    return dml_eda_letter(dml_eda_pin_forms, &pin->form, letter, nullptr);
}

/* ---- Parts-library leads ---- */

/* dml__eda_scale_rlq_leads
 *     Scales the pins of parts-library packages ("*" first, lead type
 *     letter seventh) by factor: circles and squares in size, rectangles
 *     along their longer side, kept centred; envelopes are computed again. */
int dml__eda_scale_rlq_leads(int edaid, const char *lead_type, double factor)
{
    GEN_ASSERT(L_PTR(lead_type), DML_EDA_STATUS_ARG);
    GEN_ASSERT(factor > 0, DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int matched = 0;
    for (int p = 0; p < eda->num_pkgs; p++) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[p];
        const char *pkg_name = EDA_NAME(eda, pkg->name_ix);
        GEN_ASSERT(L_PTR(pkg_name), DML_EDA_STATUS_ARG);
        if (pkg_name[0] != '*' || std::strlen(pkg_name) < 7 ||
            std::tolower((unsigned char)pkg_name[6]) != std::tolower((unsigned char)lead_type[0]))
            continue;
        matched = 1;
        for (int k = 0; k < pkg->num_pins; k++) {
            mat_shape_struc *shape = &pkg->pins[k].shape;
            if (shape->type == MAT_SHAPE_CIRCLE) {
                shape->s.circle.r = (int32_t)(shape->s.circle.r * factor);
            } else if (shape->type == MAT_SHAPE_SQUARE) {
                shape->s.square.r = (int32_t)(shape->s.square.r * factor);
            } else if (shape->type == MAT_SHAPE_RECT) {
                mat_rect_struc *r = &shape->s.rect;
                if (r->w > r->h) {
                    int32_t w = (int32_t)(r->w * factor);
                    r->pll.x += (r->w - w) / 2;
                    r->w = w;
                } else {
                    int32_t h = (int32_t)(r->h * factor);
                    r->pll.y += (r->h - h) / 2;
                    r->h = h;
                }
            }
        }
        GEN_RAISE(dml__eda_calc_pkg_envelope(edaid, pkg, nullptr, &pkg->envelope));
    }
    if (matched)
        GEN_RAISE(dml__data_mark_changed(edaid));
    return E_OK;
}

/* ---- The EDA text of a feature ---- */

/* dml__eda_get_point_text
 *     "Net=<net>", then " COMP=<component>", " PIN=<toeprint>" and
 *     " PIN_TYPE=<electrical type><mount type>" (tab-separated with
 *     tab_sep) for feature nf of a layer, as far as its EDA links go; at
 *     most text_max - 1 characters. stpid -1: the layer's step. */
int dml__eda_get_point_text(int stpid, int lyrid, int nf, int tab_sep, char *text, int text_max)
{
    GEN_ASSERT(L_PTR(text) && text_max > 0, DML_EDA_STATUS_ARG);
    text[0] = '\0';
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    if (stpid == -1)
        stpid = ENT_PARENT(lyrid);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (!eda)
        return E_OK;
    int net_num = -1, subnet_num = -1, comp_num = -1, side = -1, toep_num = -1;
    GEN_RAISE(dml__eda_get_feat_link(edaid, lyrid, nf, &net_num, &subnet_num, &comp_num, &side, &toep_num));
    if (net_num < 0)
        return E_OK;
    GEN_ASSERT(net_num < eda->num_nets, DML_EDA_STATUS_ARG);
    std::string out = "Net=";
    const char *net_name = EDA_NAME(eda, eda->nets[net_num].name_ix);
    out += net_name ? net_name : "";
    const char *sep = tab_sep ? "\t" : " ";
    while (comp_num >= 0) {
        /* a component layer gone from the matrix, or one without this
         * component, ends the text at the net */
        int comp_lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, 0, 0, &comp_lyrid));
        if (!IS_LYR(comp_lyrid) || !IS_BOUNDED(comp_num, dml_table[comp_lyrid].ptr.lyr->num_comps))
            break;
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
        const char *comp_name = EDA_NAME(eda, comp->name_ix);
        if (!comp_name)
            break;
        out += std::string(sep) + "COMP=" + comp_name;
        if (!IS_BOUNDED(toep_num, comp->num_toeprints))
            break;
        const dml_eda_toep_struc *toep = &comp->toeprints[toep_num];
        const char *toep_name = EDA_NAME(eda, toep->name_ix);
        if (!toep_name)
            break;
        out += std::string(sep) + "PIN=" + toep_name;
        if (!IS_BOUNDED(comp->pkg_num, eda->num_pkgs) ||
            !IS_BOUNDED(toep->pin_num, eda->pkgs[comp->pkg_num].num_pins))
            break;
        dml_eda_pin_struc pin = eda->pkgs[comp->pkg_num].pins[toep->pin_num];
        char etype[4] = "", mount[4] = "";
        if (dml__eda_pin_codes(&pin, nullptr, etype, nullptr, mount) != E_OK)
            break;
        out += std::string(sep) + "PIN_TYPE=" + etype + mount;
        break;
    }
    gen__str_cpy(text, out.c_str(), text_max - 1);
    return E_OK;
}
