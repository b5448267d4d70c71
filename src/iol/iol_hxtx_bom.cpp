/* iol_hxtx_bom.cpp
 *     The BOM and AVL sections of an HXT++(X) file: each makes a BOM entity
 *     under its step (created when the file does not define it) and hands its
 *     header, aliases, customer parts with their reference designators and
 *     descriptions, and vendor parts to the BOM module. Texts carry the line
 *     and file of the BOM file they came from (located texts). */
#include "iol.h"

#include <cstring>
#include <string>
#include <vector>

// GS is the shared parser state and LS its per-section part. Through LS the handlers below pass
// located texts, the current BOM id and the current item.
#define GS iol_hxtx_global_state
#define LS iol_hxtx_global_state->local_state

namespace
{

// At most this many descriptions of a customer part reach the BOM module; any more are dropped.
const int MAX_DESC_RESOLVED = 10;

/* The step of a section (found or created, its name checked) and its BOM
 * entity of a name (found or created, read and marked); affecting says
 * whether the step's effective BOM becomes this one even when it has one. */
int bom_entity(const char *stp_text, const char *bom_name, bool affecting)
{
    // The step text is cut to LEN_NAME and its name checked before any lookup.
    char stp_name[LEN_NAME + 1];
    gen__str_cpy(stp_name, stp_text, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(stp_name, true));
    GEN_RAISE(iol_hxtx_file_name_check(bom_name));
    int32_t exists = 0;
    int stpid = NULL_DID;
    // A step not yet in the job is created.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, GS->jobid, 0, &exists, &stpid));
    if (!exists)
        GEN_RAISE(dml__stp_create(GS->jobid, stp_name, NULL_DID, &stpid));
    int bomid = NULL_DID;
    exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_BOM, bom_name, stpid, 0, &exists, &bomid));
    bool created = !exists;
    if (created)
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_BOM, bom_name, stpid, 0, &bomid));
    GEN_RAISE(dml__bom_get(bomid, nullptr));
    dml_data_arg r = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(bomid, &r, 1));
    // A new BOM marks its whole tree changed, an existing one only itself.
    if (created)
        GEN_RAISE(dml__data_mark_changed_tree(bomid));
    else
        GEN_RAISE(dml__data_mark_changed(bomid));
    // LS->stp_name receives the step's name; the file list path uses it later.
    dml_data_arg n = DML_ARG("name", LS->stp_name);
    GEN_RAISE(dml__data_get(stpid, &n, 1));
    int effect = NULL_DID;
    dml_data_arg e = DML_ARG("effect_bomid", &effect);
    GEN_RAISE(dml__data_get(stpid, &e, 1));
    // The step's effective BOM is set when it has none or when affecting is true. AVL sections
    // pass false, so they never replace an existing one.
    if (effect == NULL_DID || affecting) {
        dml_data_arg s = DML_ARG("effect_bomid", bomid);
        GEN_RAISE(dml__data_set(stpid, &s, 1));
    }
    // Later handlers of the section add to this BOM.
    LS->bomid = bomid;
    return E_OK;
}

/* A located text's text, line and file as the BOM module takes them. */
int resolve(const iol_hxtx_located_struc &l, dml_bom_text_struc *t)
{
    int line = 0;
    const char *text = nullptr, *file = nullptr;
    GEN_RAISE(iol_hxtx_located_text(&l, &text, &line, &file));
    t->text = text;
    t->file = file;
    t->line = line;
    return E_OK;
}

/* An optional integer of at least 0 (0 when absent); cond is the report of
 * a value that is not one. */
int count_value(int ref, const char *cond, int *value_p)
{
    *value_p = 0;
    char *text = nullptr;
    // Fractional, negative or non-numeric text is reported with cond and fails with
    // IOL_HXTX_STATUS_ARG; *value_p then stays 0.
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    int v = 0, is_int = 0;
    GEN_RAISE(gen__str_to_int(text, &v, &is_int));
    if (!(is_int && v >= 0)) {
        // cond must hold a %s and a %d, filled with this file and line.
        gen__log_report("INTERNAL", cond, __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    *value_p = v;
    return E_OK;
}

int bom_ready(void)
{
    // Handlers that hand data to the BOM module need a data header to have set LS->bomid first.
    GEN_ASSERT(GS && LS && IS_BOM(LS->bomid), IOL_HXTX_STATUS_ARG);
    return E_OK;
}

} // namespace

/* iol_hxtx_located_text
 *     The text of a located text, its line (an integer of at least 0, 0
 *     without one) and its file (NULL without one). */
int iol_hxtx_located_text(const iol_hxtx_located_struc *located, const char **text_p, int *line_p,
                          const char **file_p)
{
    GEN_ASSERT(L_PTR(located) && L_PTR(text_p) && L_PTR(line_p) && L_PTR(file_p), IOL_HXTX_STATUS_ARG);
    *text_p = nullptr;
    *line_p = 0;
    *file_p = nullptr;
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(located->text, &text));
    *text_p = text;
    // A reference of 0 or less means no line, or no file.
    if (located->line > 0)
        GEN_RAISE(count_value(located->line, "(is_int && line>=0) at %s %d\n", line_p));
    if (located->file > 0) {
        char *file = nullptr;
        GEN_RAISE(iol_hxtx_get_text(located->file, &file));
        *file_p = file;
    }
    return E_OK;
}

/* ---- Located texts ---- */

int iol_hxtx_located_name_start(void)
{
    // A name or value starts a new located text with no line or file yet; a file location element
    // can add them.
    LS->located = {GS->name, 0, 0};
    return E_OK;
}

int iol_hxtx_located_value_start(void)
{
    LS->located = {GS->value, 0, 0};
    return E_OK;
}

int iol_hxtx_file_loc_start(void)
{
    // attr[0] is the line reference and attr[1] the file reference. Both stay references until
    // resolve.
    LS->located.line = GS->attr[0];
    LS->located.file = GS->attr[1];
    return E_OK;
}

/* ---- BOM section ---- */

int iol_hxtx_bom_header_start(void)
{
    char *title = nullptr;
    // The title becomes the BOM name used by the data header and the file list. It must be
    // blank-free and a valid file name.
    GEN_RAISE(iol_hxtx_get_text(GS->name, &title));
    GEN_RAISE(iol_hxtx_check_blank_free(title));
    GEN_RAISE(iol_hxtx_file_name_check(title));
    gen__str_cpy(GS->bom_name, title, LEN_NAME);
    return E_OK;
}

int iol_hxtx_bom_data_header_start(void)
{
    char *board = nullptr, *revision = nullptr, *step = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->attr[0], &board));
    GEN_RAISE(iol_hxtx_get_text(GS->attr[1], &revision));
    GEN_RAISE(iol_hxtx_get_text(GS->attr[2], &step));
    bool affecting = false;
    // Without the attribute affecting is false. Only a text equal to "yes" under gen__str_cmp_nc
    // makes it true.
    if (GS->attr[3] > 0) {
        char *text = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[3], &text));
        affecting = gen__str_cmp_nc(text, "yes") == 0;
    }
    GEN_RAISE(bom_entity(step, GS->bom_name, affecting));
    GEN_RAISE(dml__bom_add_header(LS->bomid, board, revision));
    return E_OK;
}

int iol_hxtx_bom_lang_start(void)
{
    // Only the reference is kept; its text is fetched when the aliases end.
    LS->alias_lang = GS->value;
    return E_OK;
}

int iol_hxtx_bom_aliases_start(void)
{
    // Clearing leaves unset entries as reference 0.
    LS->num_aliases = 0;
    std::memset(LS->aliases, 0, sizeof LS->aliases);
    return E_OK;
}

int iol_hxtx_bom_alias_start(void)
{
    if (!(LS->num_aliases < IOL_HXTX_MAX_ALIASES)) {
        gen__log_report("INTERNAL", "(num < MAX_CP_DESC*2) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    // Even slots take attr[0], read at the end as the language description; odd slots take
    // attr[1], the plain description.
    LS->aliases[LS->num_aliases++] = GS->attr[0];
    LS->aliases[LS->num_aliases++] = GS->attr[1];
    return E_OK;
}

/* End of the aliases: ten aliases of the customer part number, then ten of
 * the maker's part number, each shown in the alias language when that is
 * the current language. */
int iol_hxtx_bom_aliases_end(void)
{
    GEN_RAISE(bom_ready());
    char *lang = nullptr;
    GEN_RAISE(iol_hxtx_get_text(LS->alias_lang, &lang));
    GEN_RAISE(dml__bom_add_aliases_lang(LS->bomid, lang));
    // current is true when the alias language is the session's language.
    bool current = gen__nls_lang_of(lang) == gen__nls_lang_id();
    static const char *const names[2] = {"CPN", "MPN"};
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < 10; i++) {
            // Example: k = 1 (MPN) and i = 3 give pair 26, so aliases[26] and aliases[27] hold the
            // fourth MPN alias.
            int pair = (k * 10 + i) * 2;
            char *lang_desc = nullptr, *desc = nullptr;
            GEN_RAISE(iol_hxtx_get_text(LS->aliases[pair], &lang_desc));
            GEN_RAISE(iol_hxtx_get_text(LS->aliases[pair + 1], &desc));
            // The shown text is the language description when current, else the plain one. Both
            // are passed as well, with the alias index i.
            GEN_RAISE(dml__bom_add_aliases(LS->bomid, names[k], current ? lang_desc : desc, desc, lang_desc, i));
        }
    return E_OK;
}

int iol_hxtx_bom_part_start(void)
{
    // A part starts with no reference designators or descriptions and an empty customer part
    // number. Its attributes stay references until the part ends.
    iol_hxtx_bom_item_struc &b = LS->cur_bom_ent;
    b.num_rds = 0;
    b.num_desc = 0;
    b.cpn = {0, 0, 0};
    b.ipn = GS->attr[0];
    b.pkg = GS->attr[1];
    b.qnt = GS->attr[2];
    b.serial = GS->attr[3];
    b.fqnt = GS->attr[4];
    return E_OK;
}

int iol_hxtx_bom_cpn_end(void)
{
    // The customer part number is the located text most recently completed.
    LS->cur_bom_ent.cpn = LS->located;
    return E_OK;
}

int iol_hxtx_bom_rd_start(void)
{
    iol_hxtx_bom_item_struc &b = LS->cur_bom_ent;
    // Makes room for one more reference designator before it is stored.
    GEN_RAISE(iol_grow(&b.rds, b.num_rds, &b.alloc_rds, 100, IOL_HXTX_STATUS_ALLOC));
    // A reference designator is the element's name with the line and file of the last location
    // seen.
    b.rds[b.num_rds++] = {GS->name, LS->located.line, LS->located.file};
    return E_OK;
}

int iol_hxtx_bom_desc_list_start(void)
{
    LS->cur_bom_ent.num_desc = 0;
    return E_OK;
}

int iol_hxtx_bom_desc_end(void)
{
    iol_hxtx_bom_item_struc &b = LS->cur_bom_ent;
    if (!(b.num_desc < IOL_HXTX_MAX_DESC)) {
        gen__log_report("INTERNAL",
                        "(global_state->local_state->cur_bom_ent.num_desc < EDA_MAX_DESCRIPTION_ASSIGN *2) at %s %d\n",
                        __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    b.desc[b.num_desc++] = LS->located;
    return E_OK;
}

int iol_hxtx_bom_part_end(void)
{
    GEN_RAISE(bom_ready());
    iol_hxtx_bom_item_struc &b = LS->cur_bom_ent;
    dml_bom_text_struc cpn;
    GEN_RAISE(resolve(b.cpn, &cpn));
    // Each reference designator is linked to the customer part number before the part itself is
    // added.
    for (int i = 0; i < b.num_rds; i++) {
        dml_bom_text_struc rd;
        GEN_RAISE(resolve(b.rds[i], &rd));
        GEN_RAISE(dml__bom_add_rd_cpn(LS->bomid, &rd, &cpn));
    }
    char *ipn = nullptr, *pkg = nullptr;
    GEN_RAISE(iol_hxtx_get_text(b.ipn, &ipn));
    GEN_RAISE(iol_hxtx_get_text(b.pkg, &pkg));
    dml_bom_text_struc descs[MAX_DESC_RESOLVED];
    // Example: with 12 descriptions collected, only the first 10 are passed.
    int num_desc = b.num_desc < MAX_DESC_RESOLVED ? b.num_desc : MAX_DESC_RESOLVED;
    for (int i = 0; i < num_desc; i++)
        GEN_RAISE(resolve(b.desc[i], &descs[i]));
    double qnt = 0;
    char *fqnt = nullptr;
    // A floating quantity that is present and non-empty overrides the integer one.
    if (b.fqnt > 0)
        GEN_RAISE(iol_hxtx_get_text(b.fqnt, &fqnt));
    if (fqnt && fqnt[0]) {
        GEN_RAISE(gen__str_to_num(fqnt, &qnt, nullptr));
    } else {
        int q = 0;
        GEN_RAISE(count_value(b.qnt, "(is_int && qnt_val>=0) at %s %d\n", &q));
        qnt = q;
    }
    int serial = 0;
    GEN_RAISE(count_value(b.serial, "(is_int && item_val>=0) at %s %d\n", &serial));
    GEN_RAISE(dml__bom_add_cp(LS->bomid, &cpn, pkg, ipn, descs, num_desc, qnt, serial));
    return E_OK;
}

/* BOM_FILE_LIST: the BOM's files go to "<embedded files>/steps/<step>/boms/
 * <bom>/files"; a file in the way of that folder is reported and the files
 * are not written. */
int iol_hxtx_bom_file_list_start(void)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_hxtx_file_name_check(GS->bom_name));
    // Example: embedded folder E, step S and BOM B give "E/steps/S/boms/B/files".
    GEN_RAISE(iol_path_fmt(path, "%s/steps/%s/boms/%s/files", GS->emb_dir, LS->stp_name, GS->bom_name));
    // A path type of 0 leads to creating the folder with mode 0700. A type other than 0 or 2, or a
    // failed creation, is only reported, and the list goes on.
    int type = gen__fs_path_type(path);
    if (type == 0) {
        if (gen__fs_mkdir(path, 0700, 0, nullptr) != E_OK) {
            gen__log_report("ERROR", "Error creating directory %s ...", path);
            iol_hxtx_message(0);
        }
    } else if (type != 2) {
        gen__log_report("ERROR", "Error creating directory %s ...", path);
        iol_hxtx_message(0);
    }
    // The path is kept for the file buffer even when the folder could not be made.
    gen__str_cpy(LS->cur_file.path, path, LEN_PATH);
    GEN_RAISE(iol_hxtx_file_buffer_new());
    return E_OK;
}

int iol_hxtx_bom_file_list_end(void)
{
    GEN_RAISE(iol_hxtx_file_buffer_free());
    return E_OK;
}

/* ---- AVL section ---- */

int iol_hxtx_avl_data_header_start(void)
{
    // The AVL header names a BOM and a step, found or created as for a BOM section.
    char *bom_name = nullptr, *step = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->attr[0], &bom_name));
    GEN_RAISE(iol_hxtx_get_text(GS->attr[1], &step));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, bom_name, LEN_NAME);
    GEN_RAISE(bom_entity(step, name, false));
    return E_OK;
}

int iol_hxtx_avl_item_start(void)
{
    LS->cur_avl_ent.num_mps = 0;
    LS->cur_avl_ent.cpn = {0, 0, 0};
    return E_OK;
}

int iol_hxtx_avl_cpn_end(void)
{
    LS->cur_avl_ent.cpn = LS->located;
    return E_OK;
}

int iol_hxtx_avl_vmpn_start(void)
{
    iol_hxtx_avl_item_struc &a = LS->cur_avl_ent;
    // mps[num_mps] is the part being filled. num_mps grows only at its end, so the mpn, vendor and
    // description handlers write to the slot just past the count.
    GEN_RAISE(iol_grow(&a.mps, a.num_mps, &a.alloc_mps, 100, IOL_HXTX_STATUS_ALLOC));
    iol_hxtx_avl_mp_struc &m = a.mps[a.num_mps];
    std::memset(&m, 0, sizeof m);
    // rlq_mpn takes attr[1] and rlq_vendor attr[0].
    m.rlq_mpn = GS->attr[1];
    m.rlq_vendor = GS->attr[0];
    m.qualify = GS->attr[2];
    m.chosen = GS->attr[3];
    m.priority = GS->attr[4];
    return E_OK;
}

int iol_hxtx_avl_vmpn_end(void)
{
    LS->cur_avl_ent.num_mps++;
    return E_OK;
}

int iol_hxtx_avl_mpn_end(void)
{
    iol_hxtx_avl_item_struc &a = LS->cur_avl_ent;
    // The slot exists only after a vmpn start has grown the array.
    GEN_ASSERT(a.num_mps < a.alloc_mps, IOL_HXTX_STATUS_ARG);
    a.mps[a.num_mps].mpn = LS->located;
    return E_OK;
}

int iol_hxtx_avl_vendor_end(void)
{
    iol_hxtx_avl_item_struc &a = LS->cur_avl_ent;
    GEN_ASSERT(a.num_mps < a.alloc_mps, IOL_HXTX_STATUS_ARG);
    a.mps[a.num_mps].vendor = LS->located;
    return E_OK;
}

int iol_hxtx_avl_mpn_desc_list_start(void)
{
    iol_hxtx_avl_item_struc &a = LS->cur_avl_ent;
    GEN_ASSERT(a.num_mps < a.alloc_mps, IOL_HXTX_STATUS_ARG);
    a.mps[a.num_mps].num_desc = 0;
    return E_OK;
}

int iol_hxtx_avl_mpn_desc_end(void)
{
    iol_hxtx_avl_item_struc &a = LS->cur_avl_ent;
    GEN_ASSERT(a.num_mps < a.alloc_mps, IOL_HXTX_STATUS_ARG);
    iol_hxtx_avl_mp_struc &m = a.mps[a.num_mps];
    if (!(m.num_desc < IOL_HXTX_MAX_DESC)) {
        gen__log_report("INTERNAL",
                        "(global_state->local_state->cur_avl_ent.mps[num_mps].num_desc < MAX_CP_DESC) at %s %d\n",
                        __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    m.desc[m.num_desc++] = LS->located;
    return E_OK;
}

int iol_hxtx_avl_item_end(void)
{
    GEN_RAISE(bom_ready());
    iol_hxtx_avl_item_struc &a = LS->cur_avl_ent;
    dml_bom_text_struc cpn;
    GEN_RAISE(resolve(a.cpn, &cpn));
    for (int i = 0; i < a.num_mps; i++) {
        const iol_hxtx_avl_mp_struc &m = a.mps[i];
        dml_bom_text_struc mpn, vendor;
        GEN_RAISE(resolve(m.mpn, &mpn));
        GEN_RAISE(resolve(m.vendor, &vendor));
        char *rlq_mpn = nullptr, *rlq_vendor = nullptr, *qualify = nullptr;
        GEN_RAISE(iol_hxtx_get_text(m.rlq_mpn, &rlq_mpn));
        GEN_RAISE(iol_hxtx_get_text(m.rlq_vendor, &rlq_vendor));
        GEN_RAISE(iol_hxtx_get_text(m.qualify, &qualify));
        // Example: "Yes" gives 1, "no" gives -1 and any other first letter gives 0.
        char q = (char)std::tolower((unsigned char)qualify[0]);
        int qual = q == 'y' ? 1 : q == 'n' ? -1 : 0;
        int chosen = 0;
        GEN_RAISE(iol_hxtx_get_yes_no(m.chosen, &chosen));
        int priority = 0;
        // Priority is 0 when the attribute is absent.
        if (m.priority > 0)
            GEN_RAISE(count_value(m.priority, "(is_int && priority_val >= 0) at %s %d\n", &priority));
        // Sized by IOL_HXTX_MAX_DESC, which iol_hxtx_avl_mpn_desc_end keeps num_desc within.
        dml_bom_text_struc descs[IOL_HXTX_MAX_DESC];
        for (int k = 0; k < m.num_desc; k++)
            GEN_RAISE(resolve(m.desc[k], &descs[k]));
        // Each vendor part is added on its own, linked to the item's customer part number.
        GEN_RAISE(dml__bom_add_cpn_mpn(LS->bomid, &cpn, &mpn, &vendor, descs, m.num_desc, priority, rlq_mpn,
                                       rlq_vendor, qual, chosen));
    }
    return E_OK;
}
