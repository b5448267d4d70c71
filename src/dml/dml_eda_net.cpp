/* dml_eda_net.cpp
 *     Nets, subnets, feature ids, feature groups and EDA layers of an EDA
 *     record: the adders and lookups, linking a feature to the net of
 *     another, renaming every net to a neutral name with a report file, and
 *     the test for a feature id that points to no live feature. */
#include "dml.h"
#include "csn.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/* ---- Nets ---- */

/* dml__eda_add_net
 *     Appends a zeroed net (property kind 4) and gives it its pad on the
 *     EDA's net-attribute layer, created when missing. */
int dml__eda_add_net(int edaid, dml_eda_net_struc **net_p, int *net_num_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_array_grow((void **)&eda->nets, &eda->num_nets, &eda->alloc_nets,
                                  (int)sizeof(dml_eda_net_struc), 1000));
    int num = eda->num_nets++;
    eda->nets[num].props.kind = EDA_PROPS_NET;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__edanets_get_net_attr_lyr_create(edaid, &lyrid));
    GEN_RAISE(dml__edanets_add_net_feature(edaid));
    eda = DML_EDA_REC(edaid);
    if (net_p)
        *net_p = &eda->nets[num];
    if (net_num_p)
        *net_num_p = num;
    return E_OK;
}

/* dml__eda_add_named_net
 *     dml__eda_add_net, the net named by the CAD-name rule (the given name
 *     kept as "CAD_ORIG_NAME" when it had to change) and, with a netlist,
 *     entered there too. */
int dml__eda_add_named_net(int edaid, dml_eda_net_struc **net_p, int *net_num_p, int netlist, const char *name,
                           int *cad_names_td_p)
{
    GEN_ASSERT(L_PTR(net_p) && L_PTR(net_num_p), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_add_net(edaid, net_p, net_num_p));
    int name_ix = 0, hash = 0;
    GEN_RAISE(dml__eda_add_cad_name(edaid, name, cad_names_td_p, &(*net_p)->props, &name_ix, &hash));
    dml_eda_net_struc *net = &DML_EDA_REC(edaid)->nets[*net_num_p];
    net->name_ix = name_ix;
    net->hash = hash;
    *net_p = net;
    if (netlist != NULL_DID)
        GEN_RAISE(dml__net_add_net(netlist, *net_num_p, EDA_NAME(DML_EDA_REC(edaid), name_ix)));
    return E_OK;
}

/* dml__eda_get_net
 *     The record of net net_num. */
int dml__eda_get_net(int edaid, int net_num, dml_eda_net_struc **net_p)
{
    GEN_ASSERT(L_PTR(net_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(net_num, eda->num_nets), DML_EDA_STATUS_ARG);
    *net_p = &eda->nets[net_num];
    return E_OK;
}

/* dml__eda_get_net_name
 *     The name of a net; NULL for net -1 or a name outside the pool. */
int dml__eda_get_net_name(int edaid, int net_num, const char **net_name_p)
{
    GEN_ASSERT(L_PTR(net_name_p), DML_EDA_STATUS_ARG);
    *net_name_p = nullptr;
    if (net_num == EDA_NET_NONE)
        return E_OK;
    dml_eda_net_struc *net = nullptr;
    GEN_RAISE(dml__eda_get_net(edaid, net_num, &net));
    *net_name_p = EDA_NAME(DML_EDA_REC(edaid), net->name_ix);
    return E_OK;
}

/* dml__eda_find_net
 *     The net of a name (hash first, then without regard to case), -1 when
 *     none. */
int dml__eda_find_net(int edaid, const char *name, int *net_num_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(net_num_p), DML_EDA_STATUS_ARG);
    *net_num_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *net_num_p = dml_eda_find_named(eda, eda->nets, eda->num_nets, name);
    return E_OK;
}

/* ---- Subnets, feature ids, feature groups ---- */

/* dml__eda_add_subnet_res
 *     Appends a zeroed subnet to a net; a non-zero fid_res starts its
 *     feature-id array with that room (-1: one per EDA layer). */
int dml__eda_add_subnet_res(int edaid, int net_num, dml_eda_subnet_struc **subnet_p, int *subnet_num_p,
                            int fid_res)
{
    dml_eda_net_struc *net = nullptr;
    GEN_RAISE(dml__eda_get_net(edaid, net_num, &net));
    GEN_RAISE(dml__eda_array_grow((void **)&net->subnets, &net->num_subnets, &net->alloc_subnets,
                                  (int)sizeof(dml_eda_subnet_struc), 1));
    int num = net->num_subnets++;
    dml_eda_subnet_struc *subnet = &net->subnets[num];
    if (fid_res == -1)
        fid_res = DML_EDA_REC(edaid)->num_lyrs;
    if (fid_res > 0) {
        subnet->fids = (dml_eda_fid_struc *)GEN_CALLOC(fid_res, sizeof(dml_eda_fid_struc));
        GEN_ASSERT(L_PTR(subnet->fids), DML_EDA_STATUS_ALLOC);
        subnet->alloc_fids = fid_res;
    }
    if (subnet_p)
        *subnet_p = subnet;
    if (subnet_num_p)
        *subnet_num_p = num;
    return E_OK;
}

int dml__eda_add_subnet(int edaid, int net_num, dml_eda_subnet_struc **subnet_p, int *subnet_num_p)
{
    GEN_RAISE(dml__eda_add_subnet_res(edaid, net_num, subnet_p, subnet_num_p, 0));
    return E_OK;
}

/* dml__eda_get_subnet
 *     The record of a subnet of a net. */
int dml__eda_get_subnet(int edaid, int net_num, int subnet_num, dml_eda_subnet_struc **subnet_p)
{
    GEN_ASSERT(L_PTR(subnet_p), DML_EDA_STATUS_ARG);
    dml_eda_net_struc *net = nullptr;
    GEN_RAISE(dml__eda_get_net(edaid, net_num, &net));
    GEN_ASSERT(IS_BOUNDED(subnet_num, net->num_subnets), DML_EDA_STATUS_ARG);
    *subnet_p = &net->subnets[subnet_num];
    return E_OK;
}

/* Appends a zeroed feature id to a fid array. */
static int dml_eda_add_fid(dml_eda_fid_struc **fids, int32_t *num, int32_t *alloc, dml_eda_fid_struc **fid_p,
                           int *fid_num_p)
{
    GEN_RAISE(dml__eda_array_grow((void **)fids, num, alloc, (int)sizeof(dml_eda_fid_struc), 3));
    int n = (*num)++;
    if (fid_p)
        *fid_p = &(*fids)[n];
    if (fid_num_p)
        *fid_num_p = n;
    return E_OK;
}

int dml__eda_add_subnet_fid(int edaid, int net_num, int subnet_num, dml_eda_fid_struc **fid_p, int *fid_num_p)
{
    dml_eda_subnet_struc *subnet = nullptr;
    GEN_RAISE(dml__eda_get_subnet(edaid, net_num, subnet_num, &subnet));
    GEN_RAISE(dml_eda_add_fid(&subnet->fids, &subnet->num_fids, &subnet->alloc_fids, fid_p, fid_num_p));
    return E_OK;
}

/* dml__eda_add_fgroup
 *     Appends a zeroed feature group (property kind 1). */
int dml__eda_add_fgroup(int edaid, dml_eda_fgroup_struc **fgroup_p, int *fgroup_num_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_array_grow((void **)&eda->fgroups, &eda->num_fgroups, &eda->alloc_fgroups,
                                  (int)sizeof(dml_eda_fgroup_struc), 1000));
    int num = eda->num_fgroups++;
    eda->fgroups[num].props.kind = EDA_PROPS_FGROUP;
    if (fgroup_p)
        *fgroup_p = &eda->fgroups[num];
    if (fgroup_num_p)
        *fgroup_num_p = num;
    return E_OK;
}

int dml__eda_add_fgroup_fid(int edaid, int fgroup_num, dml_eda_fid_struc **fid_p, int *fid_num_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(fgroup_num, eda->num_fgroups), DML_EDA_STATUS_ARG);
    dml_eda_fgroup_struc *fg = &eda->fgroups[fgroup_num];
    GEN_RAISE(dml_eda_add_fid(&fg->fids, &fg->num_fids, &fg->alloc_fids, fid_p, fid_num_p));
    return E_OK;
}

/* ---- EDA layers ---- */

/* dml__eda_add_lyr
 *     Appends an EDA layer for a layer entity (its name and id, no hash
 *     table). */
int dml__eda_add_lyr(int edaid, int lyrid, int *nl_p)
{
    GEN_ASSERT(L_PTR(nl_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    GEN_RAISE(dml__eda_array_grow((void **)&eda->lyrs, &eda->num_lyrs, &eda->alloc_lyrs,
                                  (int)sizeof(dml_eda_lyr_struc), 20));
    dml_eda_lyr_struc *l = &eda->lyrs[eda->num_lyrs];
    gen__str_cpy(l->name, name, LEN_NAME);
    l->lyrid = lyrid;
    l->hd = -1;
    *nl_p = eda->num_lyrs++;
    return E_OK;
}

/* dml__eda_find_lyr
 *     The EDA layer of a layer entity, -1 when none. */
int dml__eda_find_lyr(int edaid, int lyrid, int *nl_p)
{
    GEN_ASSERT(L_PTR(nl_p), DML_EDA_STATUS_ARG);
    *nl_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_lyrs; i++)
        if (eda->lyrs[i].lyrid == lyrid) {
            *nl_p = i;
            break;
        }
    return E_OK;
}

/* dml__eda_link_feat_to_net
 *     Puts feature sp_nf of layer sp_lyrid into the subnet of feature nf of
 *     layer lyrid, unless it already lies on a subnet or the other lies on
 *     none. */
int dml__eda_link_feat_to_net(int edaid, int lyrid, int nf, int sp_lyrid, int sp_nf)
{
    GEN_ASSERT(edaid != NULL_DID && lyrid != NULL_DID && nf >= 0 && sp_lyrid != NULL_DID && sp_nf >= 0,
               DML_EDA_STATUS_ARG);
    int net = -1, subnet = -1;
    GEN_RAISE(dml__eda_get_feat_link(edaid, sp_lyrid, sp_nf, &net, &subnet, nullptr, nullptr, nullptr));
    if (subnet >= 0)
        return E_OK;
    GEN_RAISE(dml__eda_get_feat_link(edaid, lyrid, nf, &net, &subnet, nullptr, nullptr, nullptr));
    if (net < 0 || subnet < 0)
        return E_OK;
    int nl = -1;
    GEN_RAISE(dml__eda_find_lyr(edaid, sp_lyrid, &nl));
    if (nl < 0)
        GEN_RAISE(dml__eda_add_lyr(edaid, sp_lyrid, &nl));
    dml_eda_fid_struc *fid = nullptr;
    GEN_RAISE(dml__eda_add_subnet_fid(edaid, net, subnet, &fid, nullptr));
    fid->lyr_num = nl;
    fid->nf = sp_nf;
    fid->ftype = EDA_FTYPE_CPR;
    return E_OK;
}

/* ---- Neutral net names ---- */

/* dml__eda_neutral_net_name
 *     "net" and the number zero-padded to width digits. */
int dml__eda_neutral_net_name(int net, int width, char *buf, int buf_max)
{
    GEN_ASSERT(L_PTR(buf) && buf_max > 0, DML_EDA_STATUS_ARG);
    GEN_ASSERT(net >= 0, DML_EDA_STATUS_ARG);
    std::string digits = std::to_string(net);
    if (width > (int)digits.size())
        digits.insert(0, (size_t)(width - (int)digits.size()), '0');
    std::string name = "net" + digits;
    GEN_ASSERT((int)name.size() <= buf_max, DML_EDA_STATUS_ARG);
    std::memcpy(buf, name.c_str(), name.size() + 1);
    return E_OK;
}

/* The report file of a neutralisation, written into a temporary sibling and
 * renamed over the final name once complete. */
struct dml_eda_report {
    FILE *fp = nullptr;
    std::string path, tmp_path;
};

/* Opens the report in dir: dir must be an existing directory reached
 * without a symbolic link at its end; the file is made private and new. */
static int dml_eda_report_open(const char *dir, dml_eda_report *rep)
{
    struct stat st;
    bool dir_ok = lstat(dir, &st) == 0 && S_ISDIR(st.st_mode);
    GEN_ASSERT(dir_ok, DML_EDA_STATUS_ARG);
    rep->path = std::string(dir) + "/" + EDA_NET_REPORT_NAME;
    if (lstat(rep->path.c_str(), &st) == 0) {
        bool plain_file = S_ISREG(st.st_mode);
        GEN_ASSERT(plain_file, DML_EDA_STATUS_ARG);
    }
    std::string tmpl = rep->path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    FILE *fp = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (fd >= 0 && !fp) {
        close(fd);
        unlink(name.data());
    }
    GEN_ASSERT(fp != NULL, DML_EDA_STATUS_ARG);
    rep->fp = fp;
    rep->tmp_path = name.data();
    return E_OK;
}

/* Closes the report; a complete one replaces the final name, else the
 * temporary file goes. */
static int dml_eda_report_close(dml_eda_report *rep, bool complete)
{
    if (!rep->fp)
        return E_OK;
    bool written = std::fflush(rep->fp) == 0 && !std::ferror(rep->fp);
    written = std::fclose(rep->fp) == 0 && written;
    rep->fp = nullptr;
    if (!complete || !written) {
        unlink(rep->tmp_path.c_str());
        GEN_ASSERT(!complete, DML_EDA_STATUS_ARG);
        return E_OK;
    }
    if (std::rename(rep->tmp_path.c_str(), rep->path.c_str()) != 0) {
        gen__log_report("ERROR", "System %s call error : %s at %s %d", "rename", std::strerror(errno), __FILE__,
                        __LINE__);
        unlink(rep->tmp_path.c_str());
        return DML_EDA_STATUS_ARG;
    }
    return E_OK;
}

/* Renames every net and writes a line per net into the report when open. */
static int dml_eda_rename_nets(int edaid, int width, FILE *fp)
{
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    for (int i = 0; i < eda->num_nets; i++) {
        char new_name[LEN_NAME + 16];
        GEN_RAISE(dml__eda_neutral_net_name(i, width, new_name, (int)sizeof(new_name) - 1));
        if (fp) {
            const char *old_name = EDA_NAME(eda, eda->nets[i].name_ix);
            std::fprintf(fp, "%s => %s\n", old_name ? old_name : "", new_name);
        }
        int name_ix = 0, hash = 0;
        GEN_RAISE(dml__eda_names_add(eda, new_name, &name_ix, &hash));
        eda = DML_EDA_REC(edaid);
        eda->nets[i].name_ix = name_ix;
        eda->nets[i].hash = hash;
    }
    return E_OK;
}

/* dml__eda_neutralize_nets
 *     Renames all nets of a step's EDA to "net<number>" and, when dir is
 *     given, writes "eda_net_names_report.txt" there. */
int dml__eda_neutralize_nets(int stpid, const char *dir)
{
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int num_nets = eda->num_nets, width = 0;
    for (int n = num_nets - 1; n > 0; n /= 10)
        width++;
    GEN_RAISE(dml__data_mark_changed(edaid));
    dml_eda_report rep;
    if (num_nets > 0 && dir && dir[0]) {
        GEN_RAISE(dml_eda_report_open(dir, &rep));
        char job_name[LEN_NAME + 1] = "", stp_name[LEN_NAME + 1] = "";
        int status = dml__data_get_name(ENT_PARENT(stpid), job_name);
        if (status == E_OK)
            status = dml__data_get_name(stpid, stp_name);
        if (status != E_OK) {
            dml_eda_report_close(&rep, false);
            GEN_RAISE(status);
        }
        std::fprintf(rep.fp, "# Neutralize nets report, %s\n", csn__ver_get_edition(0));
        std::fprintf(rep.fp, "# Job: %s , Step: %s\n", job_name, stp_name);
        std::fprintf(rep.fp, "# old_net_name => new_neutralized_name\n");
        std::fprintf(rep.fp, "#--------------------------------------\n\n\n");
    }
    int status = dml_eda_rename_nets(edaid, width, rep.fp);
    int close_status = dml_eda_report_close(&rep, status == E_OK);
    GEN_RAISE(status);
    GEN_RAISE(close_status);
    return E_OK;
}

/* ---- Bad feature ids ---- */

/* Whether a fid names a live feature of its layer (the layer is read). */
static int dml_eda_fid_bad(int edaid, const dml_eda_fid_struc *fid, bool *bad_p)
{
    *bad_p = false;
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    GEN_ASSERT(IS_BOUNDED(fid->lyr_num, eda->num_lyrs), DML_EDA_STATUS_ARG);
    if (!IS_LYR(eda->lyrs[fid->lyr_num].lyrid))
        return E_OK;
    int nf = -1, warned = 0;
    GEN_RAISE(dml__eda_get_fid_feat_do(edaid, fid, 1, &nf, &warned));
    *bad_p = nf < 0;
    return E_OK;
}

/* dml__eda_has_bad_fid
 *     Whether a feature id of a subnet or a feature group names a feature
 *     past its layer's features or a deleted one; the layers are read. */
int dml__eda_has_bad_fid(int edaid, int *bad_p)
{
    GEN_ASSERT(L_PTR(bad_p), DML_EDA_STATUS_ARG);
    *bad_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (!eda)
        return E_OK;
    bool bad = false;
    for (int n = 0; n < eda->num_nets && !bad; n++)
        for (int s = 0; s < eda->nets[n].num_subnets && !bad; s++)
            for (int i = 0; i < eda->nets[n].subnets[s].num_fids && !bad; i++) {
                GEN_RAISE(dml_eda_fid_bad(edaid, &eda->nets[n].subnets[s].fids[i], &bad));
                eda = DML_EDA_REC(edaid);
            }
    for (int g = 0; g < eda->num_fgroups && !bad; g++)
        for (int i = 0; i < eda->fgroups[g].num_fids && !bad; i++) {
            GEN_RAISE(dml_eda_fid_bad(edaid, &eda->fgroups[g].fids[i], &bad));
            eda = DML_EDA_REC(edaid);
        }
    *bad_p = bad ? 1 : 0;
    return E_OK;
}
