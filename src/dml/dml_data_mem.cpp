/* dml_data_mem.cpp
 *     The memory-usage report: an XML file in the temporary directory that
 *     states for an entity and its whole subtree how many bytes each
 *     entity's records take, with detailed figures for layers, fonts,
 *     wheels, EDA records, user filters and HDI netlists, and a running
 *     total that includes the children. It reads the store and changes
 *     nothing. */
#include "dml.h"
#include "dml_edanets.h"
#include "dml_f_shape_ops.h"

#include "csn.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/* What an array of feature records takes. */
struct mem_features {
    // Counts of feature records allocated and in use (alloc_n, used_n), contour bytes allocated
    // and used (cont_alloc, cont_used), and the bytes of text strings (texts).
    long long alloc_n = 0, used_n = 0, cont_alloc = 0, cont_used = 0, texts = 0;
    // Only allocated figures enter the total: record bytes plus contour bytes plus text bytes. For
    // example, 10 allocated records of 64 bytes, 500 contour bytes and 20 text bytes give 640 +
    // 500 + 20 = 1160.
    long long total() const { return alloc_n * (long long)sizeof(dml_f_struc) + cont_alloc + texts; }
};

// Logs the failed condition with this file and the given line, then returns status unchanged so
// that a caller can log and return in one statement.
int report_fail(int status, const char *cond, int line)
{
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    return status;
}

/* The bytes of a contour: allocated and used records. */
int mem_cont(const mat_cont_struc *cont, long long *alloc_p, long long *used_p)
{
    const mat_cont_struc *data = nullptr;
    int used = 0;
    GEN_RAISE(dml__cont_count(cont, &data, &used));
    // The allocation count sits in the header form or the polygon form, depending on C_LEGAL_CONT.
    // Allocated bytes are taken as nalloc * 32 but never below the used figure. For example,
    // nalloc 4 (128 bytes) with 200 used adds 200.
    int nalloc = C_LEGAL_CONT(cont) ? cont[0].e.hdr.nalloc : cont[0].e.poly.nalloc;
    *alloc_p += std::max((long long)nalloc * 32, (long long)used);
    *used_p += used;
    return E_OK;
}

// Deleted features add nothing. A surface adds its contour only when the contour pointer passes
// L_PTR, and a text adds its string length without the terminator.
int mem_feature(const dml_f_struc *f, mem_features *m)
{
    if (F_DELETE(f))
        return E_OK;
    if (F_TYPE(f) == DML_F_TYPE_SURFACE && L_PTR(F_SURFACE_CONT(f)))
        GEN_RAISE(mem_cont(F_SURFACE_CONT(f), &m->cont_alloc, &m->cont_used));
    else if (F_TYPE(f) == DML_F_TYPE_TEXT && F_TEXT_STR(f))
        m->texts += (long long)std::strlen(F_TEXT_STR(f));
    return E_OK;
}

// The record counts are added before the walk, so deleted records still count as allocated and
// used. Only the first num records are visited; the spare alloc - num slots count as record bytes
// only.
int mem_features_add(const dml_f_struc *f, int num, int alloc, mem_features *m)
{
    m->alloc_n += alloc;
    m->used_n += num;
    for (int i = 0; i < num; i++)
        GEN_RAISE(mem_feature(f + i, m));
    return E_OK;
}

// Formats a number as a quoted XML attribute value, e.g. 42 becomes "42".
std::string q(long long v) { return "\"" + std::to_string(v) + "\""; }

/* The features rule: nothing when the total is 0. */
std::string mem_features_text(const char *name, const mem_features &m)
{
    long long total = m.total();
    if (total == 0)
        return "";
    long long fs = (long long)sizeof(dml_f_struc);
    // With name "FEATURES", 10 allocated and 8 used records of 64 bytes, this gives
    // FEATURES_TOTAL_ALLOCATION, then ALLOCATED_FOR_10_FEATURES = "640" and USED_FOR_8_FEATURES =
    // "512". The contour and text pairs follow only when their figures are nonzero.
    std::string s = std::string(" ") + name + "_TOTAL_ALLOCATION = " + q(total) + " ALLOCATED_FOR_" +
                    std::to_string(m.alloc_n) + "_FEATURES = " + q(m.alloc_n * fs) + " USED_FOR_" +
                    std::to_string(m.used_n) + "_FEATURES = " + q(m.used_n * fs);
    if (m.cont_alloc > 0)
        s += " ALLOCATED_FOR_CONTOURS = " + q(m.cont_alloc) + " USED_FOR_CONTOURS = " + q(m.cont_used);
    if (m.texts > 0)
        s += " ALLOCATED_FOR_TEXTS = " + q(m.texts);
    return s;
}

/* A property list: entries by count, their texts and values. */
void mem_props(const dml_eda_props_struc &p, long long *alloc_p, long long *used_p)
{
    *alloc_p += (long long)p.alloc * (long long)sizeof(dml_eda_prop_struc);
    *used_p += (long long)p.num * (long long)sizeof(dml_eda_prop_struc);
    // Only the num entries in use are walked. An entry's text length counts the same in both sums,
    // while its double values count by alloc_dvalues and num_dvalues respectively.
    for (int i = 0; i < p.num; i++) {
        const dml_eda_prop_struc &e = p.p[i];
        long long t = e.text_value ? (long long)std::strlen(e.text_value) : 0;
        *alloc_p += t + (long long)e.alloc_dvalues * (long long)sizeof(double);
        *used_p += t + (long long)e.num_dvalues * (long long)sizeof(double);
    }
}

// Only a contour-type shape with a contour pointer passing L_PTR adds bytes; any other envelope
// shape adds nothing.
int mem_envelope(const mat_shape_struc &s, long long *alloc_p, long long *used_p)
{
    if (s.type == MAT_SHAPE_CONT && L_PTR(s.s.cont))
        GEN_RAISE(mem_cont(s.s.cont, alloc_p, used_p));
    return E_OK;
}

/* The layer figures and the layer's own total. */
int report_layer(int id, std::string *attrs, long long *own_p)
{
    // The component array, each component's properties, toeprints and envelope are summed into one
    // pair of COMPONENTS attributes. The allocated figure joins the layer's own total.
    const dml_lyr_struc *lyr = dml_table[id].ptr.lyr;
    if (lyr->alloc_comps > 0) {
        long long cs = (long long)sizeof(dml_eda_comp_struc);
        long long a = (long long)lyr->alloc_comps * cs, u = (long long)lyr->num_comps * cs;
        for (int i = 0; i < lyr->num_comps; i++) {
            const dml_eda_comp_struc &c = lyr->comps[i];
            mem_props(c.props, &a, &u);
            a += (long long)c.alloc_toeprints * (long long)sizeof(dml_eda_toep_struc);
            u += (long long)c.num_toeprints * (long long)sizeof(dml_eda_toep_struc);
            GEN_RAISE(mem_envelope(c.envelope.shape, &a, &u));
        }
        *attrs += " ALLOCATED_FOR_" + std::to_string(lyr->alloc_comps) + "_COMPONENTS = " + q(a) + " USED_FOR_" +
                  std::to_string(lyr->num_comps) + "_COMPONENTS = " + q(u);
        *own_p += a;
    }
    // Layer features are reported under the FEATURES prefix, and their allocated total joins the
    // layer's own bytes.
    if (lyr->alloc_f > 0) {
        mem_features m;
        GEN_RAISE(mem_features_add(DML_LYR_F(lyr), lyr->num_f, lyr->alloc_f, &m));
        *attrs += mem_features_text("FEATURES", m);
        *own_p += m.total();
    }
    return E_OK;
}

int report_font(int id, std::string *attrs, long long *own_p)
{
    // All character slots are summed into one mem_features, so the font gets a single
    // FONT_CHARACTER set of attributes, with each slot's capacity as its allocated count.
    const dml_fnt_struc *fnt = (const dml_fnt_struc *)dml_table[id].ptr.any;
    mem_features m;
    for (int c = 0; c < DML_FNT_NUM_CHARS; c++)
        GEN_RAISE(mem_features_add(fnt->chars[c].f, fnt->chars[c].num_f, fnt->chars[c].capacity, &m));
    *attrs += mem_features_text("FONT_CHARACTER", m);
    *own_p += m.total();
    return E_OK;
}

int report_eda(int id, std::string *attrs, long long *own_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(id, &eda));
    // Without an EDA record, no attributes are written and own keeps only the pointer size from
    // rec_size.
    if (!eda)
        return E_OK;
    // Both sums start with the EDA structure itself, because rec_size counts only a pointer for
    // this type.
    long long a = (long long)sizeof(dml_eda_struc), u = a;
    // Adds size * alloc to the allocated sum and size * num to the used sum. For example, size 16,
    // alloc 8 and num 5 adds 128 and 80.
    auto list = [&](long long size, long long alloc, long long num) {
        a += size * alloc;
        u += size * num;
    };
    list(sizeof(dml_eda_lyr_struc), eda->alloc_lyrs, eda->num_lyrs);
    // The names buffer is counted in bytes, by line_alloc and line_len.
    list(1, eda->names.line_alloc, eda->names.line_len);
    list(sizeof(dml_eda_prop_name_struc), eda->alloc_prop_names, eda->num_prop_names);
    mem_props(eda->props, &a, &u);
    list(sizeof(dml_eda_net_struc), eda->alloc_nets, eda->num_nets);
    for (int i = 0; i < eda->num_nets; i++) {
        const dml_eda_net_struc &n = eda->nets[i];
        mem_props(n.props, &a, &u);
        list(sizeof(dml_eda_subnet_struc), n.alloc_subnets, n.num_subnets);
        for (int k = 0; k < n.num_subnets; k++)
            list(sizeof(dml_eda_fid_struc), n.subnets[k].alloc_fids, n.subnets[k].num_fids);
    }
    list(sizeof(dml_eda_pkg_struc), eda->alloc_pkgs, eda->num_pkgs);
    for (int i = 0; i < eda->num_pkgs; i++) {
        const dml_eda_pkg_struc &p = eda->pkgs[i];
        GEN_RAISE(mem_envelope(p.outline, &a, &u));
        mem_props(p.props, &a, &u);
        GEN_RAISE(mem_envelope(p.envelope.shape, &a, &u));
        list(sizeof(dml_eda_pin_struc), p.alloc_pins, p.num_pins);
    }
    list(sizeof(dml_eda_fgroup_struc), eda->alloc_fgroups, eda->num_fgroups);
    list(sizeof(dml_eda_point_back_struc), eda->alloc_point_backs, eda->num_point_backs);
    // The source text is counted by its length in both sums.
    if (eda->source_text)
        list(1, (long long)std::strlen(eda->source_text), (long long)std::strlen(eda->source_text));
    // The net-parameter tables are summed separately so they can be reported on their own, and are
    // then added to the EDA totals as well.
    long long sa = 0, su = 0;
    sa += (long long)sizeof(dml_edanets_clearance_struc) * eda->alloc_net_type_clearances;
    su += (long long)sizeof(dml_edanets_clearance_struc) * eda->num_net_type_clearances;
    sa += (long long)sizeof(dml_edanets_physical_struc) * eda->alloc_net_type_physical_params;
    su += (long long)sizeof(dml_edanets_physical_struc) * eda->num_net_type_physical_params;
    sa += (long long)sizeof(dml_edanets_ecset_struc) * eda->alloc_net_electrical_params;
    su += (long long)sizeof(dml_edanets_ecset_struc) * eda->num_net_electrical_params;
    sa += (long long)sizeof(dml_edanets_ecset_entry_struc) * eda->alloc_net_electrical_params_entries;
    su += (long long)sizeof(dml_edanets_ecset_entry_struc) * eda->num_net_electrical_params_entries;
    // The index has one int32_t per net, so it is sized by num_nets in both sums.
    if (eda->net_electrical_params_index) {
        sa += (long long)sizeof(int32_t) * eda->num_nets;
        su += (long long)sizeof(int32_t) * eda->num_nets;
    }
    a += sa;
    u += su;
    *attrs += " TOTAL_ALLOCATION = " + q(a) + " USED = " + q(u);
    // The separate table attributes appear only when some table space is allocated.
    if (sa > 0)
        *attrs += " ALLOCATED_FOR_SQA_TABLES = " + q(sa) + " USED_FOR_SQA_TABLES = " + q(su);
    *own_p += a;
    return E_OK;
}

/* The type record's size of an entity. */
long long rec_size(int type)
{
    // STP, SYM and FTP share the step record size. STK counts nothing, and every type not listed
    // counts 1024 bytes.
    switch (type) {
    case DML_ENT_TYPE_JOB: return sizeof(dml_job_struc);
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP: return sizeof(dml_stp_struc);
    case DML_ENT_TYPE_LYR: return sizeof(dml_lyr_struc);
    case DML_ENT_TYPE_LST: return sizeof(dml_lst_struc);
    case DML_ENT_TYPE_FNT: return sizeof(dml_fnt_struc);
    case DML_ENT_TYPE_EDA: return sizeof(dml_eda_struc *);
    case DML_ENT_TYPE_RSET: return sizeof(dml_rset_struc);
    case DML_ENT_TYPE_UFILTER: return sizeof(dml_ufilter_struc);
    case DML_ENT_TYPE_STK: return 0;
    default: return 1024; /* the store's opaque type records */
    }
}

// The listed types get detailed figures or their plain record size. Every other type is marked
// IN_WORK = "YES".
bool in_work(int type)
{
    switch (type) {
    case DML_ENT_TYPE_JOB:
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
    case DML_ENT_TYPE_STK:
    case DML_ENT_TYPE_LYR:
    case DML_ENT_TYPE_FNT:
    case DML_ENT_TYPE_WHL:
    case DML_ENT_TYPE_FCL:
    case DML_ENT_TYPE_EDA:
    case DML_ENT_TYPE_HDINET: return false;
    default: return true;
    }
}

} // namespace

/* dml__data_mem_report_children
 *     Writes the children block of an entity and sums their totals. */
int dml__data_mem_report_children(int id, int level, const char *path, int first_number, FILE *fp, long long *total_p)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (fp) && L_PTR (total_p), DML_DATA_STATUS_ARG);
    *total_p = 0;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &kids));
    std::vector<std::pair<int, int>> pairs; /* (type, id) */
    // Invalid child ids are skipped. The children list is freed before any output is written.
    for (int i = 0; i < kids.num_ids; i++) {
        int k = kids.ids[i];
        if (VALID_ID(k))
            pairs.push_back({ENT_TYPE(k), k});
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    if (pairs.empty())
        return E_OK;
    // Sorting by (type, id) keeps children of one type adjacent and in id order.
    std::sort(pairs.begin(), pairs.end());
    std::fprintf(fp, "<CHILDREN_%s>\n", path);
    int status = E_OK;
    int number = first_number;
    // The loop stops at the first failing child. Totals of the children already written remain in
    // *total_p.
    for (size_t i = 0; i < pairs.size() && status == E_OK; i++) {
        int type = pairs[i].first;
        bool first_of_run = i == 0 || pairs[i - 1].first != type;
        bool last_of_run = i + 1 == pairs.size() || pairs[i + 1].first != type;
        // A run of one type is wrapped in a plural element only when it has more than one child.
        // For example, types LYR, LYR, FNT wrap the two layers and leave the font bare.
        bool grouped = !(first_of_run && last_of_run);
        std::string plural = dml_ent_type_plurals[type];
        std::transform(plural.begin(), plural.end(), plural.begin(), ::toupper);
        if (grouped && first_of_run)
            std::fprintf(fp, "<%s>\n", plural.c_str());
        // Numbering continues across types. Under path "1" with first_number 1, the children
        // become "1_1", "1_2", "1_3".
        std::string child_path = std::string(path) + "_" + std::to_string(number++);
        long long child_total = 0;
        status = dml__data_mem_report_ent(pairs[i].second, level + 1, child_path.c_str(), fp, &child_total);
        *total_p += child_total;
        // A group is also closed when its child fails, so the open plural element is closed before
        // the loop ends.
        if (grouped && (last_of_run || status != E_OK))
            std::fprintf(fp, "</%s>\n", plural.c_str());
    }
    // The children element is closed even after a failure, and only then is the status raised.
    std::fprintf(fp, "</CHILDREN_%s>\n", path);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__data_mem_report_ent
 *     Writes one entity element with its subtree and adds its total
 *     (its own bytes and its children's) to *total_p. */
int dml__data_mem_report_ent(int id, int level, const char *path, FILE *fp, long long *total_p)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (fp) && L_PTR (total_p), DML_DATA_STATUS_ARG);
    // A NULL_DID id is logged with echo off and treated as success; nothing is written and
    // *total_p is unchanged.
    if (id == NULL_DID) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(id != -1) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        return E_OK;
    }
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ARG);
    int type = ENT_TYPE(id);
    // The range check comes before dml_ent_type_names and rec_size are used with the type.
    if (!(type >= 0 && type < DML_ENT_TYPE_NUM))
        return report_fail(DML_DATA_STATUS_ARG, "ent_type != ent_type", __LINE__);
    long long own = rec_size(type);
    std::string attrs;
    if (in_work(type)) {
        attrs = " IN_WORK = \"YES\"";
        // A user filter is marked in work but still adds the bytes reported by
        // dml__ufilter_mem_usage.
        if (type == DML_ENT_TYPE_UFILTER) {
            int extra = 0;
            GEN_RAISE(dml__ufilter_mem_usage(id, &extra));
            own += extra;
        }
    } else if (type == DML_ENT_TYPE_LYR) {
        GEN_RAISE(report_layer(id, &attrs, &own));
    } else if (type == DML_ENT_TYPE_FNT) {
        GEN_RAISE(report_font(id, &attrs, &own));
    } else if (type == DML_ENT_TYPE_EDA) {
        GEN_RAISE(report_eda(id, &attrs, &own));
    } else if (type == DML_ENT_TYPE_HDINET) {
        attrs = " TOTAL_ALLOCATION = \"0\" USED = \"0\"";
    }
    // INITIAL_ALLOCATION shows only the type record size; the detailed figures in attrs hold the
    // rest of the entity's own bytes.
    std::fprintf(fp, "<ENTITY_%s TYPE = \"%s\" NAME = \"%s\" ID = \"%d\" INITIAL_ALLOCATION = %s%s>\n", path,
                 dml_ent_type_names[type], dml_table[id].name, id, q(rec_size(type)).c_str(), attrs.c_str());
    if (type == DML_ENT_TYPE_LYR) {
        const dml_lyr_struc *lyr = dml_table[id].ptr.lyr;
        // The inverted layer's id is reported only when inv_lyr_stat is nonzero.
        int inv = lyr->inv_lyr_stat != 0 ? lyr->inv_lyr_match.orig_id : NULL_DID;
        if (inv != NULL_DID || lyr->rlq_lyrid != NULL_DID) {
            std::fprintf(fp, "<ID_OF_RELATED_LAYERS");
            if (inv != NULL_DID)
                std::fprintf(fp, " INVERTED = \"%d\"", inv);
            if (lyr->rlq_lyrid != NULL_DID)
                std::fprintf(fp, " RLQ_COMPONENTS = \"%d\"", lyr->rlq_lyrid);
            std::fprintf(fp, "/>\n");
        }
    }
    long long children = 0;
    int status = dml__data_mem_report_children(id, level, path, 1, fp, &children);
    // The total line is written only when the subtree succeeded. The closing tag is written
    // regardless, so the output stays nested.
    if (status == E_OK)
        std::fprintf(fp, "<ENTITY_%s_TOTAL ALLOCATIONS_INCLUDING_CHILDREN = \"%lld\"/>\n", path, own + children);
    std::fprintf(fp, "</ENTITY_%s>\n", path);
    GEN_RAISE(status);
    *total_p += own + children;
    return E_OK;
}

/* dml__data_mem_report
 *     Writes the memory-usage report of an entity and its subtree to a new
 *     private file of the temporary directory; *path_p (may be NULL, room for
 *     LEN_PATH + 1) receives its path. Returns 0, 40001, or the status the
 *     report stopped on (the file then ends with the PARTITIAL_REPORT line). */
int dml__data_mem_report(int id, char *path_p)
{
    char path[LEN_PATH + 1] = "";
    int fd = -1;
    // A failure to create the temporary file is logged and returned as DML_DATA_STATUS_ARG.
    if (gen__fs_temp_create(csn__ver_get_tmp(), "mem_usage", path, &fd) != E_OK) {
        gen__log_report("MEMORY", "Unable to open file %s", path);
        return DML_DATA_STATUS_ARG;
    }
    FILE *fp = fdopen(fd, "w");
    // When the descriptor cannot be wrapped in a stream it is closed here, because no FILE owns
    // it.
    if (!fp) {
        close(fd);
        gen__log_report("MEMORY", "Unable to open file %s", path);
        return DML_DATA_STATUS_ARG;
    }
    // The path is handed out before writing, so the caller gets it even for a partial report.
    if (L_PTR(path_p))
        gen__str_cpy(path_p, path, LEN_PATH);
    const char *encoding = "ISO-8859-1";
    gen__nls_encoding(&encoding);
    // ISO-8859-1 is used when gen__nls_encoding leaves no encoding.
    std::fprintf(fp, "<?xml version = \"1.0\" encoding = \"%s\"?>", encoding ? encoding : "ISO-8859-1");
    long long total = 0;
    // The root entity gets path "1" at level 0, and its children are numbered from there.
    int status = dml__data_mem_report_ent(id, 0, "1", fp, &total);
    if (status != E_OK)
        std::fprintf(fp, "<PARTITIAL_REPORT INTERNAL_ERROR = \"%d\"/>\n", status);
    std::fclose(fp);
    gen__log_report("MEMORY", "Memory usage report was written to: %s", path);
    return status;
}
