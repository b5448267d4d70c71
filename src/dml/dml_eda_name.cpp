/* dml_eda_name.cpp
 *     Names of EDA objects: the names a CAD system gave (cleaned, made
 *     unique, the given text kept in the property "CAD_ORIG_NAME"), finding
 *     components, packages and nets by name, unique names, renaming
 *     packages and components under undo, and toeprints by name. */
#include "dml.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

static const char dml_eda_orig_prop[] = "CAD_ORIG_NAME";

/* ---- CAD names ---- */

/* dml__eda_add_cad_name
 *     Stores a name a CAD system gave: cut (to 60 characters when a table of
 *     the names so far is kept, else 64), "empty" for nothing, cleaned; with
 *     the table a changed or taken name gets the first free suffix "+1",
 *     "+2" ... and the list props (when given) the given name as
 *     "CAD_ORIG_NAME". */
int dml__eda_add_cad_name(int edaid, const char *name, int *cad_names_td_p, dml_eda_props_struc *props,
                          int *name_ix_p, int *hash_p)
{
    GEN_ASSERT(L_PTR(name), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(name_ix_p), DML_EDA_STATUS_ARG);
    const size_t max_len = cad_names_td_p ? 60 : LEN_NAME;
    std::string clean(name, std::min(std::strlen(name), max_len));
    if (clean.empty())
        clean = "empty";
    std::vector<char> buf(clean.begin(), clean.end());
    buf.push_back('\0');
    GEN_RAISE(gen__kavro_str_sanitize(buf.data()));
    std::string final_name = buf.data();
    if (cad_names_td_p) {
        if (*cad_names_td_p == 0)
            GEN_RAISE(gen__sort_ttable_create(cad_names_td_p, "CAD original names", 100, 1));
        int value = 0, found = 0;
        GEN_RAISE(gen__sort_ttable_find(*cad_names_td_p, final_name.c_str(), &value, &found));
        if (std::strcmp(final_name.c_str(), name) != 0 || found) {
            bool taken = found || std::strlen(name) > final_name.size();
            std::string base = final_name;
            for (int n = 1; taken; n++) {
                final_name = base + "+" + std::to_string(n);
                GEN_RAISE(gen__sort_ttable_find(*cad_names_td_p, final_name.c_str(), &value, &found));
                taken = found != 0;
            }
            if (props)
                GEN_RAISE(dml__eda_add_prop(edaid, props, dml_eda_orig_prop, name, nullptr, 0, 1, nullptr));
        }
        GEN_RAISE(gen__sort_ttable_add(*cad_names_td_p, final_name.c_str(), 0));
    }
    GEN_RAISE(dml__eda_add_name(edaid, final_name.c_str(), name_ix_p, hash_p));
    return E_OK;
}

/* dml__eda_get_orig_name
 *     The name a CAD system gave: the list's "CAD_ORIG_NAME" when props has
 *     one, else the pool name (NULL outside the pool). */
int dml__eda_get_orig_name(int edaid, int name_ix, const dml_eda_props_struc *props, const char **name_p)
{
    GEN_ASSERT(L_PTR(name_p), DML_EDA_STATUS_ARG);
    *name_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (props) {
        int prop_num = -1;
        GEN_RAISE(dml__eda_find_prop(edaid, props, dml_eda_orig_prop, &prop_num));
        if (prop_num >= 0 && props->p[prop_num].text_value) {
            *name_p = props->p[prop_num].text_value;
            return E_OK;
        }
    }
    *name_p = EDA_NAME(eda, name_ix);
    return E_OK;
}

/* dml__eda_get_name_text
 *     The pool name of an index (NULL outside the pool); props is not
 *     consulted. */
int dml__eda_get_name_text(int edaid, int name_ix, const dml_eda_props_struc *props, const char **name_p)
{
    (void)props;
    GEN_RAISE(dml__eda_get_orig_name(edaid, name_ix, nullptr, name_p));
    return E_OK;
}

/* dml__eda_get_comp_name_p
 *     The pool name of a component of the default layer. */
int dml__eda_get_comp_name_p(int edaid, int side, int comp_num, const char **name_p)
{
    GEN_ASSERT(L_PTR(name_p), DML_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    GEN_RAISE(dml__eda_get_name_text(edaid, comp->name_ix, &comp->props, name_p));
    return E_OK;
}

/* ---- Finding by name ---- */

/* Whether an object's name (its CAD-given name with use_orig) is name. */
static int dml_eda_name_is(int edaid, int name_ix, const dml_eda_props_struc *props, int use_orig,
                           int case_sensitive, const char *name, bool *is_p)
{
    const char *text = nullptr;
    GEN_RAISE(dml__eda_get_orig_name(edaid, name_ix, use_orig ? props : nullptr, &text));
    *is_p = text && (case_sensitive ? std::strcmp(text, name) == 0 : strcasecmp(text, name) == 0);
    return E_OK;
}

/* dml__eda_find_comp_side
 *     The component (kind 2: top side first, the side into side_p), package
 *     (3) or net (4) of a name; -1 when none or for another kind. */
int dml__eda_find_comp_side(int edaid, int kind, int case_sensitive, const char *name, int *side_p, int use_orig,
                            int *index)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(index), DML_EDA_STATUS_ARG);
    *index = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    bool is = false;
    if (kind == EDA_KIND_COMP) {
        int *side = side_p;
        GEN_ASSERT(L_PTR(side), DML_EDA_STATUS_ARG);
        for (int s = EDA_SIDE_TOP; s <= EDA_SIDE_BOT; s++) {
            int lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, s, 0, 1, &lyrid));
            if (lyrid == NULL_DID)
                continue;
            GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
            const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
            for (int nc = 0; nc < lyr->num_comps; nc++) {
                GEN_RAISE(dml_eda_name_is(edaid, lyr->comps[nc].name_ix, &lyr->comps[nc].props, use_orig,
                                          case_sensitive, name, &is));
                if (is) {
                    *index = nc;
                    *side = s;
                    return E_OK;
                }
            }
        }
    } else if (kind == EDA_KIND_PKG) {
        for (int i = 0; i < eda->num_pkgs && *index < 0; i++) {
            GEN_RAISE(dml_eda_name_is(edaid, eda->pkgs[i].name_ix, &eda->pkgs[i].props, use_orig, case_sensitive,
                                      name, &is));
            if (is)
                *index = i;
        }
    } else if (kind == EDA_KIND_NET) {
        for (int i = 0; i < eda->num_nets && *index < 0; i++) {
            GEN_RAISE(dml_eda_name_is(edaid, eda->nets[i].name_ix, &eda->nets[i].props, use_orig, case_sensitive,
                                      name, &is));
            if (is)
                *index = i;
        }
    }
    return E_OK;
}

int dml__eda_find_name(int edaid, int kind, const char *name, int *side_p, int *index_p)
{
    GEN_RAISE(dml__eda_find_comp_side(edaid, kind, 1, name, side_p, 0, index_p));
    return E_OK;
}

int dml__eda_find_orig_name(int edaid, int kind, const char *name, int *side_p, int *index_p)
{
    GEN_RAISE(dml__eda_find_comp_side(edaid, kind, 1, name, side_p, 1, index_p));
    return E_OK;
}

int dml__eda_find_orig_name_nc(int edaid, int kind, const char *name, int *side_p, int *index_p)
{
    GEN_RAISE(dml__eda_find_comp_side(edaid, kind, 0, name, side_p, 1, index_p));
    return E_OK;
}

/* dml__eda_make_name_unique
 *     Replaces name by one that no object of the kind has as its CAD-given
 *     name: itself when free, else the first free "%s+%d" (1, 2, ...). The
 *     base is cut so that the result fits LEN_NAME characters. */
int dml__eda_make_name_unique(int edaid, int kind, char *name)
{
    GEN_ASSERT(L_PTR(name), DML_EDA_STATUS_ARG);
    int side = 0, index = -1;
    GEN_RAISE(dml__eda_find_orig_name(edaid, kind, name, &side, &index));
    if (index < 0)
        return E_OK;
    std::string base = name;
    for (int n = 1;; n++) {
        std::string suffix = "+" + std::to_string(n);
        std::string trial = base.substr(0, std::min(base.size(), LEN_NAME - suffix.size())) + suffix;
        GEN_RAISE(dml__eda_find_orig_name(edaid, kind, trial.c_str(), &side, &index));
        if (index < 0) {
            std::memcpy(name, trial.c_str(), trial.size() + 1);
            return E_OK;
        }
    }
}

/* ---- Renaming ---- */

/* The undo record of a component rename: the names the components had. */
struct dml_eda_names_undo_entry {
    int32_t lyrid, comp_num, name_ix, hash;
};
struct dml_eda_names_undo_struc {
    std::vector<dml_eda_names_undo_entry> comps;
    std::string old_text; /* the old text, when the new one overwrote it */
    int32_t text_ix = -1;
};

/* dml__eda_names_undo_make
 *     The undo module's snapshot of a rename record (data). */
int dml__eda_names_undo_make(int edaid, void *data, void **snap_p)
{
    (void)edaid;
    GEN_ASSERT(L_PTR(data) && L_PTR(snap_p), DML_EDA_STATUS_ARG);
    *snap_p = new dml_eda_names_undo_struc(*(const dml_eda_names_undo_struc *)data);
    return E_OK;
}

/* dml__eda_names_undo_restore
 *     Gives the components their old name index and hash back and, when
 *     the rename overwrote the old text, writes it back in place. */
int dml__eda_names_undo_restore(int edaid, void *snap)
{
    GEN_ASSERT(L_PTR(snap), DML_EDA_STATUS_ARG);
    const dml_eda_names_undo_struc *u = (const dml_eda_names_undo_struc *)snap;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (u->text_ix >= 0) {
        char *text = (char *)EDA_NAME(eda, u->text_ix);
        GEN_ASSERT(text && std::strlen(text) <= u->old_text.size(), DML_EDA_STATUS_ARG);
        std::memcpy(text, u->old_text.c_str(), u->old_text.size() + 1);
    }
    for (const dml_eda_names_undo_entry &e : u->comps) {
        if (!IS_LYR(e.lyrid) || !IS_BOUNDED(e.comp_num, dml_table[e.lyrid].ptr.lyr->num_comps))
            continue;
        dml_eda_comp_struc *comp = &dml_table[e.lyrid].ptr.lyr->comps[e.comp_num];
        comp->name_ix = e.name_ix;
        comp->hash = e.hash;
        GEN_RAISE(dml__data_mark_changed(e.lyrid));
    }
    return E_OK;
}

/* dml__eda_names_undo_free
 *     Releases a rename record's snapshot. */
int dml__eda_names_undo_free(void *snap)
{
    delete (dml_eda_names_undo_struc *)snap;
    return E_OK;
}

/* Whether a new name holds a blank, ',' or ';'. */
static bool dml_eda_bad_new_name(const char *new_name)
{
    return std::strpbrk(new_name, " ,;") != nullptr;
}

/* Gives an object (its name index and hash) the name new_name: appended
 * when longer than the old text, else written over it. */
static int dml_eda_set_name(dml_eda_struc *eda, int32_t *name_ix_p, int32_t *hash_p, const char *new_name)
{
    char *old = (char *)EDA_NAME(eda, *name_ix_p);
    if (!old || *name_ix_p == 0 || std::strlen(new_name) > std::strlen(old)) {
        int name_ix = 0, hash = 0;
        GEN_RAISE(dml__eda_names_add(eda, new_name, &name_ix, &hash));
        *name_ix_p = name_ix;
        *hash_p = hash;
        return E_OK;
    }
    std::memcpy(old, new_name, std::strlen(new_name) + 1);
    *hash_p = gen__str_hash_nc(new_name);
    return E_OK;
}

/* Ends a rename: a failed one undoes the step it opened and returns its
 * status, a done one marks the EDA changed. */
static int dml_eda_rename_end(int edaid, int undo_stack, int undo_id, int status)
{
    if (status != E_OK) {
        int done = 0;
        dml__data_undo(undo_stack, undo_id, nullptr, &done);
        return status;
    }
    GEN_RAISE(dml__data_mark_changed(edaid));
    return E_OK;
}

/* dml__eda_rename_pkg
 *     Renames a package under an undo step of undo_stack. */
int dml__eda_rename_pkg(int edaid, int undo_stack, const char *name, const char *new_name)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(new_name), DML_EDA_STATUS_ARG);
    int side = 0, index = -1;
    GEN_RAISE(dml__eda_find_name(edaid, EDA_KIND_PKG, new_name, &side, &index));
    if (index >= 0)
        return DML_EDA_STATUS_PKG_EXISTS;
    if (dml_eda_bad_new_name(new_name))
        return DML_EDA_STATUS_BAD_NAME;
    int pkg_num = -1;
    GEN_RAISE(dml__eda_find_name(edaid, EDA_KIND_PKG, name, &side, &pkg_num));
    if (pkg_num < 0) {
        gen__err_ext_set(DML_EDA_STATUS_NO_PKG, "%s", name);
        return DML_EDA_STATUS_NO_PKG;
    }
    int undo_id = 0;
    GEN_RAISE(dml__data_undo_open(undo_stack, &undo_id));
    int status = dml__data_undo_save(edaid, undo_stack, undo_id, 0, nullptr);
    dml_eda_struc *eda = nullptr;
    if (status == E_OK)
        status = dml__eda_get_eda(edaid, &eda);
    if (status == E_OK) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[pkg_num];
        status = dml_eda_set_name(eda, &pkg->name_ix, &pkg->hash, new_name);
    }
    GEN_RAISE(dml_eda_rename_end(edaid, undo_stack, undo_id, status));
    return E_OK;
}

/* Saves the body feature of component comp_num of a layer under an undo step. */
static int dml_eda_save_body(int lyrid, int comp_num, int undo_stack, int undo_id)
{
    ind_str list;
    std::memset(&list, 0, sizeof(list));
    int nf = dml_table[lyrid].ptr.lyr->comps[comp_num].nf;
    list.ind = &nf;
    list.num_ind = 1;
    GEN_RAISE(dml__data_undo_save(lyrid, undo_stack, undo_id, 6, &list));
    return E_OK;
}

/* dml__eda_rename_comp
 *     Renames a component of the CAD layer of its side and its partner
 *     component under an undo step of undo_stack; the step keeps the old
 *     names, so that its undo leaves valid ones. */
int dml__eda_rename_comp(int edaid, int undo_stack, const char *name, const char *new_name)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(new_name), DML_EDA_STATUS_ARG);
    for (int s = EDA_SIDE_TOP; s <= EDA_SIDE_BOT; s++) {
        int found = -1;
        GEN_RAISE(dml__eda_find_comp(edaid, s, new_name, &found));
        if (found >= 0)
            return DML_EDA_STATUS_COMP_EXISTS;
    }
    if (dml_eda_bad_new_name(new_name))
        return DML_EDA_STATUS_BAD_NAME;
    int side = -1, comp_num = -1;
    for (int s = EDA_SIDE_TOP; s <= EDA_SIDE_BOT && comp_num < 0; s++) {
        GEN_RAISE(dml__eda_find_comp_lyr(edaid, s, COMP_FORCE_MODE_CAD, name, &comp_num));
        side = s;
    }
    if (comp_num < 0) {
        gen__err_ext_set(DML_EDA_STATUS_NO_COMP, "%s", name);
        return DML_EDA_STATUS_NO_COMP;
    }
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int cad = NULL_DID, rlq = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &cad));
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, COMP_FORCE_MODE_RLQ, 1, &rlq));
    if (rlq != NULL_DID && !(IS_LYR(rlq) && IS_BOUNDED(comp_num, dml_table[rlq].ptr.lyr->num_comps)))
        rlq = NULL_DID;

    dml_eda_names_undo_struc record;
    dml_eda_comp_struc *comp = &dml_table[cad].ptr.lyr->comps[comp_num];
    record.comps.push_back({cad, comp_num, comp->name_ix, comp->hash});
    if (rlq != NULL_DID) {
        const dml_eda_comp_struc *partner = &dml_table[rlq].ptr.lyr->comps[comp_num];
        record.comps.push_back({rlq, comp_num, partner->name_ix, partner->hash});
    }
    const char *old = EDA_NAME(eda, comp->name_ix);
    if (old && comp->name_ix != 0 && std::strlen(new_name) <= std::strlen(old)) {
        record.old_text = old;
        record.text_ix = comp->name_ix;
    }

    int undo_id = 0;
    GEN_RAISE(dml__data_undo_open(undo_stack, &undo_id));
    int status = dml__data_undo_save(edaid, undo_stack, undo_id, 0, nullptr);
    if (status == E_OK)
        status = dml__data_undo_save(edaid, undo_stack, undo_id, DML_EDA_UNDO_NAMES, &record);
    if (status == E_OK)
        status = dml_eda_save_body(cad, comp_num, undo_stack, undo_id);
    if (status == E_OK) {
        comp = &dml_table[cad].ptr.lyr->comps[comp_num];
        status = dml_eda_set_name(eda, &comp->name_ix, &comp->hash, new_name);
    }
    if (status == E_OK)
        status = dml__data_mark_changed(cad);
    if (status == E_OK && rlq != NULL_DID) {
        status = dml_eda_save_body(rlq, comp_num, undo_stack, undo_id);
        if (status == E_OK) {
            dml_eda_comp_struc *partner = &dml_table[rlq].ptr.lyr->comps[comp_num];
            partner->name_ix = dml_table[cad].ptr.lyr->comps[comp_num].name_ix;
            partner->hash = dml_table[cad].ptr.lyr->comps[comp_num].hash;
            status = dml__data_mark_changed(rlq);
        }
    }
    GEN_RAISE(dml_eda_rename_end(edaid, undo_stack, undo_id, status));
    return E_OK;
}

/* dml__eda_find_toep
 *     A component's toeprint by name (hash first, then without regard to
 *     case): its number, -1 when none, and its record when toep_p is given. */
int dml__eda_find_toep(int edaid, int side, int comp_num, const char *name, int *toprint_num_p,
                       dml_eda_toep_struc **toep_p)
{
    GEN_ASSERT(L_PTR(name), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(toprint_num_p), DML_EDA_STATUS_ARG);
    *toprint_num_p = -1;
    if (toep_p)
        *toep_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    int hash = gen__str_hash_nc(name);
    for (int t = 0; t < comp->num_toeprints; t++) {
        const char *toep_name = EDA_NAME(eda, comp->toeprints[t].name_ix);
        if (comp->toeprints[t].hash == hash && toep_name && strcasecmp(toep_name, name) == 0) {
            *toprint_num_p = t;
            if (toep_p)
                *toep_p = &comp->toeprints[t];
            break;
        }
    }
    return E_OK;
}
