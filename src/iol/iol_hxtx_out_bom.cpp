/* iol_hxtx_out_bom.cpp
 *     The HXT++(X) writer's header and the BOM and AVL sections of the
 *     job's BOM entities, read from the BOM store through a table of
 *     routines (the store is the full system's). */
#include "iol.h"

#include "csn.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{

// Routines through which every BOM read in this file goes. They start as the store's own three and
// are replaced or restored by iol__hxtx_set_bom_rtns.
iol_hxtx_bom_rtns_struc bom_rtns = {dml__bom_get, dml__bom_query_rd_cpn, dml__bom_query_cpn_mpn};

/* The BOM whose designators are being sorted. */
const dml_bom_struc *cur_bom = nullptr;

// Holds the translator name chosen by iol__hxtx_source_name. While its first character is zero,
// iol__hxtx_write_header falls back to the build's edition name.
char source_string[256];

// Resolves an offset into the BOM's text pool. A missing pool or a negative offset, for example
// -1, yields an empty string, so callers can write the attribute without checking.
const char *pool_text(const dml_bom_struc *bom, int32_t off)
{
    return bom->pool && off >= 0 ? bom->pool + off : "";
}

// Fetches a BOM through the routine table and turns a null result from the store into
// IOL_HXTX_STATUS_ARG, so callers can dereference the pointer without checking it.
int get_bom(int bomid, dml_bom_struc **bom_p)
{
    dml_bom_struc *bom = nullptr;
    GEN_RAISE(bom_rtns.get(bomid, &bom));
    GEN_ASSERT(L_PTR(bom), IOL_HXTX_STATUS_ARG);
    *bom_p = bom;
    return E_OK;
}

/* The BOM's step name and whether it is the step's affecting BOM. */
int bom_step(iol_hxtx_out_state_struc *out, int bomid, char *stp_name, int *affecting_p)
{
    // Both outputs are cleared first, so a job-less export still writes an empty STEP and
    // AFFECTING NO.
    stp_name[0] = '\0';
    *affecting_p = 0;
    if (out->job == NULL_DID)
        return E_OK;
    int stpid = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &stpid);
    // The BOM's parent entity is taken as its step; a BOM without one is an argument error.
    GEN_RAISE(dml__data_get(bomid, &a, 1));
    GEN_ASSERT(stpid != NULL_DID, IOL_HXTX_STATUS_ARG);
    int effect = NULL_DID;
    dml_data_arg b[2] = {DML_ARG("name", stp_name), DML_ARG("effect_bomid", &effect)};
    GEN_RAISE(dml__data_get(stpid, b, 2));
    *affecting_p = effect == bomid;
    return E_OK;
}

/* Opens HXX_BOM or HXX_AVL with its header and data element. */
int open_section(iol_hxtx_out_state_struc *out, int bomid, const char *section, const char *data, dml_bom_struc **bom_p,
                 char *stp_name, int *affecting_p)
{
    // The BOM and its step are resolved before any element is opened, so a failed lookup leaves no
    // half-open section in the output.
    GEN_RAISE(get_bom(bomid, bom_p));
    GEN_RAISE(bom_step(out, bomid, stp_name, affecting_p));
    GEN_RAISE(iol__hxtx_elem_open(out, section, 2));
    // The section header carries the BOM's name as its title and no job comment or attribute list.
    GEN_RAISE(iol__hxtx_write_header(out, (*bom_p)->name, 0));
    GEN_RAISE(iol__hxtx_elem_open(out, data, 4));
    return E_OK;
}

int write_rds(iol_hxtx_out_state_struc *out, int bomid, const dml_bom_struc *bom, const dml_bom_item_struc *item)
{
    int *list = nullptr, num = 0;
    // The store returns indexes into bom->rds for the item's CPN; the list is freed here with
    // GEN_FREE.
    GEN_RAISE(bom_rtns.query_rd_cpn(bomid, pool_text(bom, item->cpn), &list, &num));
    // Indexes are ordered by file name, then line. The sort is stable, so equal locations keep the
    // store's order. The comparator reads cur_bom, which write_bom_items sets to this BOM before
    // calling.
    if (num > 1)
        std::stable_sort(list, list + num, [](int a, int b) {
            const dml_bom_loc_struc &ra = cur_bom->rds[a], &rb = cur_bom->rds[b];
            int c = gen__str_cmp(ra.file ? ra.file : "", rb.file ? rb.file : "");
            return c != 0 ? c < 0 : ra.line < rb.line;
        });
    int st = iol__hxtx_elem_open(out, "BOM_RD_LOC_LIST", 10);
    // group points at the first designator of the open BOM_RD_LOC; designators that share its file
    // and line join the same BOM_RD_LIST.
    const dml_bom_loc_struc *group = nullptr;
    for (int i = 0; i < num && st == E_OK; i++) {
        const dml_bom_loc_struc *rd = &bom->rds[list[i]];
        bool fresh = group == nullptr;
        // Only with IOL_HXTX_C_FILE_LOC does a change of location start a new group. Without it,
        // every designator lands in one group under the first one's location. Example:
        // (a,3),(a,3),(b,1) gives two groups with the bit set and one without it.
        if (group && (out->content & IOL_HXTX_C_FILE_LOC) &&
            (rd->line != group->line || gen__str_cmp(rd->file ? rd->file : "", group->file ? group->file : "") != 0)) {
            st = iol__hxtx_elem_close(out, "BOM_RD_LIST", 14);
            if (st == E_OK)
                st = iol__hxtx_elem_close(out, "BOM_RD_LOC", 12);
            fresh = true;
        }
        if (fresh && st == E_OK) {
            group = rd;
            st = iol__hxtx_elem_open(out, "BOM_RD_LOC", 12);
            if (st == E_OK)
                st = iol__hxtx_write_file_loc(out, rd->line, rd->file, 14);
            if (st == E_OK)
                st = iol__hxtx_elem_open(out, "BOM_RD_LIST", 14);
        }
        if (st == E_OK)
            st = iol__hxtx_elem_attr(out, "BOM_RD", "NAME", pool_text(bom, rd->text), 16, 1);
    }
    // Closes the last group. With no designators, group stays null and the location list is
    // written empty.
    if (group && st == E_OK) {
        st = iol__hxtx_elem_close(out, "BOM_RD_LIST", 14);
        if (st == E_OK)
            st = iol__hxtx_elem_close(out, "BOM_RD_LOC", 12);
    }
    // Status is carried in st, so the list is freed on every path before an error is raised.
    if (list)
        GEN_FREE(list);
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_elem_close(out, "BOM_RD_LOC_LIST", 10));
    return E_OK;
}

int write_vmpn(iol_hxtx_out_state_struc *out, const dml_bom_struc *bom, const dml_bom_vmpn_struc *mp)
{
    // The start tag holds the RLQ names and the flags; the MPN, vendor and descriptions follow as
    // children.
    GEN_RAISE(iol__hxtx_tag_start(out, "AVL_VMPN", 12));
    GEN_RAISE(iol__hxtx_attr_text(out, "RLQ_MPN", pool_text(bom, mp->rlq_mpn)));
    GEN_RAISE(iol__hxtx_attr_text(out, "RLQ_VENDOR", pool_text(bom, mp->rlq_vendor)));
    // qualify has three values: positive gives YES, negative gives NO and zero gives UNKNOWN.
    GEN_RAISE(iol__hxtx_attr(out, "QUALIFY", mp->qualify > 0 ? "YES" : mp->qualify < 0 ? "NO" : "UNKNOWN", 0));
    GEN_RAISE(iol__hxtx_attr(out, "CHOSEN", mp->chosen ? "YES" : "NO", 0));
    char num[16];
    // Negative priorities are written as 0, so -1 becomes "0".
    std::snprintf(num, sizeof num, "%d", mp->priority < 0 ? 0 : mp->priority);
    GEN_RAISE(iol__hxtx_attr(out, "PRIORITY", num, 0));
    GEN_RAISE(iol__hxtx_tag_end(out, 0));
    GEN_RAISE(iol__hxtx_elem_attr_loc(out, "AVL_MPN", "NAME", pool_text(bom, mp->mpn), mp->mpn_line, mp->mpn_file, 14));
    GEN_RAISE(iol__hxtx_elem_attr_loc(out, "AVL_VENDOR", "NAME", pool_text(bom, mp->vendor), mp->vendor_line,
                                      mp->vendor_file, 14));
    // The description list is left out entirely when the part has no descriptions.
    if (mp->num_mpn_descs > 0) {
        GEN_RAISE(iol__hxtx_elem_open(out, "AVL_MPN_DESC_LIST", 10));
        for (int k = 0; k < mp->num_mpn_descs; k++)
            GEN_RAISE(iol__hxtx_write_avl_mpn_desc(out, bom, mp, k));
        GEN_RAISE(iol__hxtx_elem_close(out, "AVL_MPN_DESC_LIST", 10));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "AVL_VMPN", 12));
    return E_OK;
}

} // namespace

// A null table restores the store's default routines. Otherwise the caller's three routines are
// copied into bom_rtns and used by every later BOM read.
int iol__hxtx_set_bom_rtns(const iol_hxtx_bom_rtns_struc *rtns)
{
    if (rtns)
        bom_rtns = *rtns;
    else
        bom_rtns = {dml__bom_get, dml__bom_query_rd_cpn, dml__bom_query_cpn_mpn};
    return E_OK;
}

/* iol__hxtx_source_name
 *     The translator source named in every header's SOURCE. */
int iol__hxtx_source_name(int code)
{
    // Index 0 has no name, so only codes 1 to 5 are accepted.
    static const char *const names[] = {nullptr,
                                        "MENTOR BOARDSTATION TO HXT++",
                                        "VISULA CADIF TO HXT++",
                                        "ALLEGRO BRD TO HXT++",
                                        "CADENCE TO HXT++",
                                        "HXT++ TO HXT++(X)"};
    // Any other code leaves source_string as it was and still returns E_OK.
    if (code >= 1 && code <= 5)
        std::snprintf(source_string, sizeof source_string, "%s", names[code]);
    return E_OK;
}

/* iol__hxtx_write_header
 *     HXX_HEADER at 4: title, source, date and time, version and, with
 *     with_comment, the job's comment and attribute list. */
int iol__hxtx_write_header(iol_hxtx_out_state_struc *out, const char *title, int with_comment)
{
    gen__log_print(2, "Writing header...\n");
    GEN_RAISE(iol__hxtx_tag_start(out, "HXX_HEADER", 4));
    GEN_RAISE(iol__hxtx_attr_text(out, "TITLE", title));
    int major = 0, minor = 0, local = 0;
    // Only major, minor and local are asked of the version query; the other outputs are passed as
    // null.
    csn__ver_get_version(nullptr, nullptr, nullptr, nullptr, nullptr, &major, &minor, &local);
    const char *patch = "";
    // A failed or null patch-id query falls back to an empty suffix.
    if (csn__ver_get_patch_id(&patch) != E_OK || !L_PTR(patch))
        patch = "";
    // A name set by iol__hxtx_source_name takes precedence over the edition name.
    const char *edition = source_string[0] ? source_string : csn__ver_get_edition(3);
    char source[512];
    // SOURCE is a fixed prefix, then the name, then major.minor with the patch id appended
    // directly. For example, edition X, major 3, minor 2 and no patch give the prefix followed by
    // " X 3.2".
    std::snprintf(source, sizeof source, "KAVRO %s %d.%d%s", L_PTR(edition) ? edition : "", major, minor, patch);
    GEN_RAISE(iol__hxtx_attr_text(out, "SOURCE", source));
    GEN_RAISE(iol__hxtx_attr(out, "AUTHOR", "", 0));
    std::time_t now = std::time(nullptr);
    std::tm tm_now;
    // Date and time are the local wall-clock time at the moment of writing. DATE is eight digits
    // for year, month and day; TIME is hours:minutes:seconds.
    localtime_r(&now, &tm_now);
    char date[20], tim[20];
    std::strftime(date, sizeof date, "%Y%m%d", &tm_now);
    std::strftime(tim, sizeof tim, "%H:%M:%S", &tm_now);
    GEN_RAISE(iol__hxtx_attr(out, "DATE", date, 0));
    GEN_RAISE(iol__hxtx_attr(out, "TIME", tim, 0));
    GEN_RAISE(iol__hxtx_attr(out, "VERSION", out->version, 0));
    char *comment = nullptr;
    // The job's comment is read only when asked for, when there is a job and when the comment
    // attribute number is known. A read failure just leaves COMMENT empty.
    if (with_comment && out->job != NULL_DID && out->comment_atr >= 0) {
        dml_atr_val val = {};
        if (dml__etr_get_val(out->job, out->comment_atr, &val) == E_OK) {
            // The text is duplicated before the attribute value is released, so it outlives
            // dml__atr_free_val.
            if (L_PTR(val.u.t))
                comment = GEN_STRDUP(val.u.t);
            dml__atr_free_val(out->job_atrid, &val);
        }
    }
    // COMMENT is always written, empty when there is none. The copy is freed before the status is
    // raised.
    int st = iol__hxtx_attr_text(out, "COMMENT", comment ? comment : "");
    if (comment)
        GEN_FREE(comment);
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_tag_end(out, 0));
    // The attribute list is a child element, so it follows the closed start tag and comes before
    // the header's end.
    if (with_comment)
        GEN_RAISE(iol__hxtx_write_att_list(out, 0, out->job, 6));
    GEN_RAISE(iol__hxtx_elem_close(out, "HXX_HEADER", 4));
    return E_OK;
}

/* iol__hxtx_write_boms
 *     The BOM sections, then the AVL sections, of every BOM entity of the
 *     job's steps; in mode 2 only their folders are left out. A BOM entity
 *     the store has no record of is left out with a warning. */
int iol__hxtx_write_boms(iol_hxtx_out_state_struc *out)
{
    // BOM ids of all steps are gathered first, so every HXX_BOM section is written before any
    // HXX_AVL section.
    std::vector<int> boms;
    int pos = 0;
    for (;;) {
        dml_lst_elem elem;
        bool found = false;
        GEN_RAISE(dml__lst_next_stp(out->job_lstid, &pos, &elem, &found));
        if (!found)
            break;
        int32_t exists = 0;
        int stpid = NULL_DID;
        // Every step in the job's list is expected to exist as an entity of the job.
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, elem.u.stp.name, out->job, 0, &exists, &stpid));
        GEN_ASSERT(exists, IOL_HXTX_STATUS_ARG);
        char **names = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_list_names(stpid, DML_ENT_TYPE_BOM, "*", false, false, &names, &num));
        int st = E_OK;
        for (int i = 0; i < num && st == E_OK; i++) {
            int bomid = NULL_DID;
            exists = 0;
            // A name without an entity is skipped. A failing lookup stops the loop through the st
            // test and is raised after the names are freed.
            st = dml__data_find(DML_ENT_TYPE_BOM, names[i], stpid, 0, &exists, &bomid);
            if (st != E_OK || !exists)
                continue;
            int num_boms = (int)boms.size();
            // The number of collected BOMs is capped at IOL_HXTX_MAX_BOMS across all steps.
            // Reaching the cap is reported as internal and fails the export.
            if (!(num_boms < IOL_HXTX_MAX_BOMS)) {
                gen__log_report("INTERNAL", "(num_boms < MAX_BOMS) at %s %d\n", __FILE__, __LINE__);
                st = IOL_HXTX_STATUS_ARG;
                break;
            }
            boms.push_back(bomid);
        }
        gen__str_list_free(names, num);
        GEN_RAISE(st);
    }
    // Mode 2 writes no BOM or AVL sections; it only removes each BOM's folder from the file list.
    if (out->mode == 2) {
        for (int bomid : boms)
            GEN_RAISE(iol__hxtx_drop_ent_dir(out, bomid));
        return E_OK;
    }
    std::vector<int> written;
    for (int bomid : boms) {
        dml_bom_struc *bom = nullptr;
        // The store is asked directly here, not through get_bom, because a BOM without data is a
        // warning rather than an error.
        GEN_RAISE(bom_rtns.get(bomid, &bom));
        if (!L_PTR(bom)) {
            char name[LEN_PATH + 1] = "";
            dml_data_arg a = DML_ARG("name", name);
            // The name is only for the warning. Its status is not checked, and the name stays
            // empty on failure.
            dml__data_get(bomid, &a, 1);
            gen__log_report("WARNING", "BOM %s has no data - left out", name);
            continue;
        }
        GEN_RAISE(iol__hxtx_write_bom(out, bomid));
        // Only BOMs whose BOM section was written get an AVL section, and in the same order.
        written.push_back(bomid);
    }
    for (int bomid : written)
        GEN_RAISE(iol__hxtx_write_avl(out, bomid));
    return E_OK;
}

int iol__hxtx_write_bom(iol_hxtx_out_state_struc *out, int bomid)
{
    dml_bom_struc *bom = nullptr;
    char stp_name[LEN_PATH + 1];
    int affecting = 0;
    // Both section writers share open_section, so the BOM and its step are resolved again when the
    // AVL section is written.
    GEN_RAISE(open_section(out, bomid, "HXX_BOM", "BOM_DATA", &bom, stp_name, &affecting));
    GEN_RAISE(iol__hxtx_tag_start(out, "BOM_DATA_HEADER", 6));
    GEN_RAISE(iol__hxtx_attr_text(out, "BOARD", pool_text(bom, bom->board)));
    GEN_RAISE(iol__hxtx_attr_text(out, "REVISION", pool_text(bom, bom->revision)));
    GEN_RAISE(iol__hxtx_attr_text(out, "STEP", stp_name));
    GEN_RAISE(iol__hxtx_attr(out, "AFFECTING", affecting ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    // Aliases, items and files each fetch the BOM again by id and return early when they have
    // nothing to write.
    GEN_RAISE(iol__hxtx_write_bom_aliases(out, bomid));
    GEN_RAISE(iol__hxtx_write_bom_items(out, bomid));
    GEN_RAISE(iol__hxtx_write_bom_files(out, bomid));
    GEN_RAISE(iol__hxtx_elem_close(out, "BOM_DATA", 4));
    GEN_RAISE(iol__hxtx_elem_close(out, "HXX_BOM", 2));
    // With a job, the BOM entity's files are dropped after its section has been closed.
    if (out->job != NULL_DID)
        GEN_RAISE(iol__hxtx_drop_ent_files(out, bomid));
    return E_OK;
}

int iol__hxtx_write_bom_aliases(iol_hxtx_out_state_struc *out, int bomid)
{
    dml_bom_struc *bom = nullptr;
    GEN_RAISE(get_bom(bomid, &bom));
    // A BOM without aliases writes no BOM_ALIASES element at all.
    if (bom->num_aliases <= 0)
        return E_OK;
    cur_bom = bom;
    GEN_RAISE(iol__hxtx_elem_open(out, "BOM_ALIASES", 6));
    GEN_RAISE(iol__hxtx_elem_attr(out, "BOM_LANG", "V", bom->lang, 8, 1));
    GEN_RAISE(iol__hxtx_elem_open(out, "BOM_ALIASES_LIST", 8));
    // Makes two passes over all DML_BOM_NUM_ALIASES entries. The first writes each entry's index-0
    // texts and the second its index-1 texts, giving twice DML_BOM_NUM_ALIASES tags.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < DML_BOM_NUM_ALIASES; i++) {
            GEN_RAISE(iol__hxtx_tag_start(out, "BOM_ALIASE", 8));
            GEN_RAISE(iol__hxtx_attr_text(out, "ALIAS_LANG_DESC", bom->aliases[i].lang_desc[pass]));
            GEN_RAISE(iol__hxtx_attr_text(out, "ALIAS_DESC", bom->aliases[i].desc[pass]));
            GEN_RAISE(iol__hxtx_tag_end(out, 1));
        }
    GEN_RAISE(iol__hxtx_elem_close(out, "BOM_ALIASES_LIST", 8));
    GEN_RAISE(iol__hxtx_elem_close(out, "BOM_ALIASES", 6));
    return E_OK;
}

int iol__hxtx_write_bom_items(iol_hxtx_out_state_struc *out, int bomid)
{
    dml_bom_struc *bom = nullptr;
    GEN_RAISE(get_bom(bomid, &bom));
    if (bom->num_items <= 0)
        return E_OK;
    // write_rds sorts through cur_bom, so cur_bom must name this BOM before the items are written.
    cur_bom = bom;
    GEN_RAISE(iol__hxtx_elem_open(out, "BOM_ITEM_LIST", 6));
    for (int i = 0; i < bom->num_items; i++) {
        const dml_bom_item_struc *item = &bom->items[i];
        GEN_RAISE(iol__hxtx_tag_start(out, "BOM_ITEM", 8));
        GEN_RAISE(iol__hxtx_attr_text(out, "IPN", pool_text(bom, item->ipn)));
        GEN_RAISE(iol__hxtx_attr_text(out, "PKG", pool_text(bom, item->pkg)));
        char num[64];
        // FQNT keeps the fraction in %f form, and QNT holds the value truncated toward zero. A
        // quantity of 2.5 gives "2.500000" and "2".
        std::snprintf(num, sizeof num, "%f", item->qnt);
        GEN_RAISE(iol__hxtx_attr(out, "FQNT", num, 0));
        std::snprintf(num, sizeof num, "%d", (int)item->qnt);
        GEN_RAISE(iol__hxtx_attr(out, "QNT", num, 0));
        std::snprintf(num, sizeof num, "%d", item->serial);
        GEN_RAISE(iol__hxtx_attr(out, "SERIAL", num, 0));
        GEN_RAISE(iol__hxtx_tag_end(out, 0));
        GEN_RAISE(iol__hxtx_elem_attr_loc(out, "BOM_CPN", "NAME", pool_text(bom, item->cpn), item->cpn_line,
                                          item->cpn_file, 10));
        GEN_RAISE(write_rds(out, bomid, bom, item));
        // BOM_DESC_LIST is written even for an item with no descriptions.
        GEN_RAISE(iol__hxtx_elem_open(out, "BOM_DESC_LIST", 10));
        for (int k = 0; k < item->num_descs; k++) {
            const dml_bom_loc_struc *d = &item->descs[k];
            GEN_RAISE(iol__hxtx_elem_attr_loc(out, "BOM_DESC", "V", pool_text(bom, d->text), d->line, d->file, 12));
        }
        GEN_RAISE(iol__hxtx_elem_close(out, "BOM_DESC_LIST", 10));
        GEN_RAISE(iol__hxtx_elem_close(out, "BOM_ITEM", 8));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "BOM_ITEM_LIST", 6));
    return E_OK;
}

/* iol__hxtx_write_bom_files
 *     BOM_FILE_LIST of the files in the BOM's "files" folder (content bit 0). */
int iol__hxtx_write_bom_files(iol_hxtx_out_state_struc *out, int bomid)
{
    // File lists are written only when the file-location content bit is set and there is a job.
    if (!(out->content & IOL_HXTX_C_FILE_LOC) || out->job == NULL_DID)
        return E_OK;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(bomid, dir));
    char path[LEN_PATH + 8];
    std::snprintf(path, sizeof path, "%s/files", dir);
    int d = 0;
    // Searches the file table linearly for the folder path made of the entity directory plus
    // "/files". A BOM without such an entry gets no BOM_FILE_LIST.
    while (d < out->files_num && std::strcmp(out->files[d].path, path) != 0)
        d++;
    if (d >= out->files_num)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "BOM_FILE_LIST", 6));
    // Children are the later entries whose parent is d. When the folder itself is left out, the
    // loop writes nothing and the list stays empty.
    for (int i = d + 1; i < out->files_num && !out->files[d].left_out; i++)
        if (out->files[i].parent == d)
            GEN_RAISE(iol__hxtx_write_file_node(out, i, 8, 1));
    GEN_RAISE(iol__hxtx_elem_close(out, "BOM_FILE_LIST", 6));
    return E_OK;
}

int iol__hxtx_write_avl(iol_hxtx_out_state_struc *out, int bomid)
{
    dml_bom_struc *bom = nullptr;
    char stp_name[LEN_PATH + 1];
    int affecting = 0;
    // HXX_AVL repeats the BOM's header, naming the BOM and its step rather than the board and
    // revision.
    GEN_RAISE(open_section(out, bomid, "HXX_AVL", "AVL_DATA", &bom, stp_name, &affecting));
    GEN_RAISE(iol__hxtx_tag_start(out, "AVL_DATA_HEADER", 6));
    GEN_RAISE(iol__hxtx_attr_text(out, "BOM_NAME", bom->name));
    GEN_RAISE(iol__hxtx_attr_text(out, "STEP", stp_name));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    GEN_RAISE(iol__hxtx_write_avl_items(out, bomid));
    GEN_RAISE(iol__hxtx_elem_close(out, "AVL_DATA", 4));
    GEN_RAISE(iol__hxtx_elem_close(out, "HXX_AVL", 2));
    return E_OK;
}

int iol__hxtx_write_avl_items(iol_hxtx_out_state_struc *out, int bomid)
{
    dml_bom_struc *bom = nullptr;
    GEN_RAISE(get_bom(bomid, &bom));
    bool opened = false;
    for (int i = 0; i < bom->num_items; i++) {
        const dml_bom_item_struc *item = &bom->items[i];
        int *list = nullptr, num = 0;
        // The store returns indexes into bom->vmpns for the item's CPN; the list is freed here
        // with GEN_FREE.
        GEN_RAISE(bom_rtns.query_cpn_mpn(bomid, pool_text(bom, item->cpn), 0, 0, &list, &num, 0));
        // An item whose CPN has no parts is skipped, and its list is still freed.
        if (num <= 0) {
            if (list)
                GEN_FREE(list);
            continue;
        }
        int st = E_OK;
        // AVL_ITEM_LIST is opened lazily with the first item that has parts, so a BOM with no
        // parts writes no AVL list.
        if (!opened) {
            st = iol__hxtx_elem_open(out, "AVL_ITEM_LIST", 6);
            opened = true;
        }
        if (st == E_OK)
            st = iol__hxtx_elem_open(out, "AVL_ITEM", 8);
        if (st == E_OK)
            st = iol__hxtx_elem_attr_loc(out, "AVL_CPN", "NAME", pool_text(bom, item->cpn), item->cpn_line,
                                         item->cpn_file, 10);
        if (st == E_OK)
            st = iol__hxtx_elem_open(out, "AVL_VMPN_LIST", 10);
        for (int k = 0; k < num && st == E_OK; k++)
            st = write_vmpn(out, bom, &bom->vmpns[list[k]]);
        // The list is freed before st is raised, so it is released on a write failure too.
        if (list)
            GEN_FREE(list);
        GEN_RAISE(st);
        GEN_RAISE(iol__hxtx_elem_close(out, "AVL_VMPN_LIST", 10));
        GEN_RAISE(iol__hxtx_elem_close(out, "AVL_ITEM", 8));
    }
    if (opened)
        GEN_RAISE(iol__hxtx_elem_close(out, "AVL_ITEM_LIST", 6));
    return E_OK;
}

int iol__hxtx_write_avl_mpn_desc(iol_hxtx_out_state_struc *out, const dml_bom_struc *bom,
                                 const dml_bom_vmpn_struc *vmpn, int index)
{
    const iol_hxtx_out_state_struc *out_state = out;
    const dml_bom_struc *bom_p = bom;
    const dml_bom_vmpn_struc *mp_p = vmpn;
    GEN_ASSERT(L_PTR(out_state) && L_PTR(bom_p) && L_PTR(mp_p), IOL_HXTX_STATUS_ARG);
    // index must lie between 0 and DML_BOM_MAX_MPN_DESC - 1, the bound of the descriptions array.
    GEN_ASSERT((index >= 0) && (index < DML_BOM_MAX_MPN_DESC), IOL_HXTX_STATUS_ARG);
    const dml_bom_loc_struc *d = &vmpn->mpn_descs[index];
    // Unlike pool_text, a missing pool or a negative text offset here is an argument error rather
    // than an empty string.
    const char *str_desc = bom->pool && d->text >= 0 ? bom->pool + d->text : nullptr;
    GEN_ASSERT(L_PTR(str_desc), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_elem_attr_loc(out, "AVL_MPN_DESC", "V", str_desc, d->line, d->file, 12));
    return E_OK;
}
