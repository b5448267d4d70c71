/* iol_eda_fid.cpp
 *     References of the EDA data file ("FID" lines) to features of its
 *     layers, checked once a layer's features are read: a reference to a
 *     feature the layer does not have is reported with the file and line and
 *     dropped, and the EDA entity is marked out of date on disk, so that the
 *     next save writes a consistent file. The lines are kept per EDA entity
 *     only until every layer they name has been checked. */
#include "iol.h"
#include "iol_eda_p.h"

#include "dml.h"

#include <map>
#include <string>
#include <vector>

namespace
{

struct fid_line {
    int lyr_num, nf, line;
};

struct fid_notes {
    std::string path;
    std::vector<fid_line> refs;
};

std::map<int, fid_notes> notes; /* by EDA entity */

/* Removes from a list the references to layer lyr_num at nf or beyond. */
int drop_from(dml_eda_fid_struc *fids, int32_t *num_fids, int lyr_num, int num_f)
{
    int kept = 0;
    for (int i = 0; i < *num_fids; i++)
        if (fids[i].lyr_num != lyr_num || fids[i].nf < num_f)
            fids[kept++] = fids[i];
    int dropped = *num_fids - kept;
    *num_fids = kept;
    return dropped;
}

/* Checks the kept references of one EDA layer against its feature count. */
int check_layer(int edaid, int lyr_num, int lyrid)
{
    auto at = notes.find(edaid);
    if (at == notes.end())
        return E_OK;
    int num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    std::vector<fid_line> &refs = at->second.refs;
    bool bad = false;
    size_t kept = 0;
    for (size_t i = 0; i < refs.size(); i++) {
        if (refs[i].lyr_num != lyr_num) {
            refs[kept++] = refs[i];
            continue;
        }
        if (refs[i].nf >= num_f) {
            gen__log_report("WARNING", "%s line %d: feature %d of layer %s does not exist, reference dropped",
                            at->second.path.c_str(), refs[i].line, refs[i].nf, dml_table[lyrid].name);
            bad = true;
        }
    }
    refs.resize(kept);
    if (bad) {
        dml_eda_struc *eda = DML_EDA_REC(edaid);
        for (int n = 0; n < eda->num_nets; n++)
            for (int s = 0; s < eda->nets[n].num_subnets; s++)
                drop_from(eda->nets[n].subnets[s].fids, &eda->nets[n].subnets[s].num_fids, lyr_num, num_f);
        for (int g = 0; g < eda->num_fgroups; g++)
            drop_from(eda->fgroups[g].fids, &eda->fgroups[g].num_fids, lyr_num, num_f);
        GEN_RAISE(dml__data_mark_changed_attr(edaid));
    }
    if (refs.empty())
        notes.erase(at);
    return E_OK;
}

} // namespace

/* iol__eda_fid_forget: drops the kept references of an EDA entity. */
void iol__eda_fid_forget(int edaid)
{
    notes.erase(edaid);
}

/* iol__eda_fid_note
 *     Keeps a reference read at line of the EDA data file path, to be checked
 *     when its layer is read. Returns 0, or 314002 when it cannot be kept. */
int iol__eda_fid_note(int edaid, const char *path, int lyr_num, int nf, int line)
{
    try {
        fid_notes &n = notes[edaid];
        if (n.path.empty() && L_PTR(path))
            n.path = path;
        n.refs.push_back({lyr_num, nf, line});
    } catch (const std::bad_alloc &) {
        return IOL_CORSANE_STATUS_ALLOC;
    }
    return E_OK;
}

/* iol__eda_fid_check
 *     Checks the kept references of an EDA entity to its layers that are
 *     read already (the others wait for their reading). Returns 0 or the
 *     failing status. */
int iol__eda_fid_check(int edaid)
{
    if (notes.find(edaid) == notes.end() || !IS_EDA(edaid))
        return E_OK;
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    for (int l = 0; l < eda->num_lyrs; l++) {
        int lyrid = eda->lyrs[l].lyrid;
        if (lyrid != NULL_DID && VALID_ID(lyrid) && dml_table[lyrid].is_read)
            GEN_RAISE(check_layer(edaid, l, lyrid));
    }
    return E_OK;
}

/* iol__eda_fid_check_lyr
 *     Checks the kept references to a layer whose features were just read.
 *     Returns 0 or the failing status. */
int iol__eda_fid_check_lyr(int lyrid)
{
    if (notes.empty() || !VALID_ID(lyrid))
        return E_OK;
    int edaid = NULL_DID;
    if (dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid) != E_OK || edaid == NULL_DID || !IS_EDA(edaid))
        return E_OK;
    if (notes.find(edaid) == notes.end())
        return E_OK;
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    for (int l = 0; l < eda->num_lyrs; l++)
        if (eda->lyrs[l].lyrid == lyrid)
            GEN_RAISE(check_layer(edaid, l, lyrid));
    return E_OK;
}
