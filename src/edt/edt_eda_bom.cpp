/* edt_eda_bom.cpp
 *     BOM work on selected components: the partial BOM merge through the
 *     external BOM manager "bomctl" (the selected components' reversed BOM
 *     written to a private temporary file, the manager run on it from an
 *     argument vector, the file read back into the step's temporary BOM
 *     entity and applied), the reversed BOM of a step's parts-library
 *     components, the parts change request (one parts-library part listed,
 *     exported and its request page opened in the browser) and the
 *     component-edit state's list of changed names. The BOM store, the
 *     parts library and the login belong to the full system: they are
 *     reached through a routine table that the full system (or a test)
 *     fills; without it the store gives no BOM record. */
#include "edt.h"

#include "csn.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

edt_eda_bomctl_rtns_struc rtns{};
std::string changed_lists[EDT_MAX_EDITORS]; /* the component-edit state's changed names */
std::string partial_path; /* the last temporary BOM file of a partial merge */

int fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return EDT_EDA_STATUS_ARG;
}
#define BOM_CHECK(cond)                                                                                              \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            return fail("(" #cond ")", __LINE__);                                                                    \
    } while (0)

edt_struc *in_use(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return edt && edt->stpid != NULL_DID ? edt : nullptr;
}

bool exists(const std::string &path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

/* A text copied into a buffer of max characters; a longer one is reported
 * and cut. */
void copy_text(char *dst, const char *src, size_t max)
{
    const size_t n = std::strlen(src);
    if (n > max)
        gen__log_report("INTERNAL", "(STRLEN(src) <= %d) at %s %d\n", (int)max, __FILE__, __LINE__);
    std::snprintf(dst, max + 1, "%.*s", (int)max, src);
}

/* The step's temporary BOM entity "partial_tmpbom", made when missing. */
int partial_bom(int stpid, int *bomid_p)
{
    int32_t found = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_BOM, "partial_tmpbom", stpid, 0, &found, bomid_p));
    if (!found)
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_BOM, "partial_tmpbom", stpid, 1, bomid_p));
    return E_OK;
}

/* A private (0600) temporary file of a base word in the temporary folder. */
int private_temp(const char *word, std::string *path)
{
    const char *tmp = csn__ver_get_tmp();
    char name[LEN_PATH + 1] = "";
    int fd = -1;
    GEN_RAISE(gen__fs_temp_create(tmp && *tmp ? tmp : "/tmp", word, name, &fd));
    if (fd >= 0)
        close(fd);
    *path = name;
    return E_OK;
}

/* The step's affecting BOM, -1 when it has none. */
int effect_bom(int stpid, int *bomid_p)
{
    *bomid_p = -1;
    const int status = edt__eda_get_effect_bom(stpid, bomid_p, nullptr);
    if (status == EDT_EDA_STATUS_NO_BOM) {
        *bomid_p = -1;
        return E_OK;
    }
    GEN_RAISE(status);
    return E_OK;
}

int side_of(int edaid, int lyrid, int *side_p)
{
    *side_p = -1;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int ok = 0;
        GEN_RAISE(dml__eda_is_side_comp_lyr(edaid, side, lyrid, &ok));
        if (ok) {
            *side_p = side;
            return E_OK;
        }
    }
    return E_OK;
}

} // namespace

int edt__eda_set_bomctl_rtns(const edt_eda_bomctl_rtns_struc *table)
{
    rtns = table ? *table : edt_eda_bomctl_rtns_struc{};
    return E_OK;
}

const char *edt__eda_partial_bom_path(void)
{
    return partial_path.c_str();
}

/* ================= the BOM manager ================= */

/* edt__eda_bomctl_argv
 *     The BOM manager's argument vector: the program, "-g", the user,
 *     "-mode_partial", "-b" joined to the path, then "-s" joined to the
 *     first option text and the second text when the first is given. */
int edt__eda_bomctl_argv(const char *path, const char *opt1, const char *opt2, std::vector<std::string> *argv)
{
    BOM_CHECK(L_PTR(path) && L_PTR(argv));
    char user[LEN_NAME + 1] = "";
    if (rtns.login_name)
        GEN_RAISE(rtns.login_name(user, (int)sizeof(user)));
    const char *epath = csn__ver_get_epath();
    argv->clear();
    argv->push_back(std::string(epath ? epath : "") + "/bomctl/bomctl");
    argv->push_back("-g");
    argv->push_back("-user");
    argv->push_back(user);
    argv->push_back("-mode_partial");
    argv->push_back(std::string("-b") + path);
    if (opt1 && *opt1) {
        argv->push_back(std::string("-s") + opt1);
        if (opt2 && *opt2)
            argv->push_back(opt2);
    }
    return E_OK;
}

/* edt__eda_run_bomctl
 *     Runs the BOM manager on a BOM file; the password goes through its
 *     standard input (a private file), never its arguments. With wait 0 it
 *     is started and left running. A non-zero exit is reported and given
 *     back as 152019. */
int edt__eda_run_bomctl(const char *path, const char *opt1, const char *opt2, int wait)
{
    std::vector<std::string> args;
    GEN_RAISE(edt__eda_bomctl_argv(path, opt1, opt2, &args));
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    char password[LEN_NAME + 1] = "";
    if (rtns.login_password)
        GEN_RAISE(rtns.login_password(password, (int)sizeof(password)));
    std::string in;
    if (password[0]) {
        GEN_RAISE(private_temp("bomctl_in", &in));
        FILE *fp = std::fopen(in.c_str(), "w");
        if (fp) {
            std::fprintf(fp, "%s\n", password);
            std::fclose(fp);
        }
    }
    int code = 0;
    const int status = gen__com_spawn(argv.data(), in.empty() ? nullptr : in.c_str(), nullptr, wait, &code);
    if (!in.empty())
        unlink(in.c_str());
    std::memset(password, 0, sizeof(password));
    GEN_RAISE(status);
    if (wait && code != 0) {
        gen__log_report("ERROR", "BOM manager %s ended with %d", args[0].c_str(), code);
        return EDT_EDA_STATUS_BOMCTL;
    }
    return E_OK;
}

/* ================= partial BOM merge ================= */

/* edt__eda_sel_merge_partial_bom
 *     The selected components of a parts-library component layer handed to
 *     the BOM manager and merged back. */
int edt__eda_sel_merge_partial_bom(int edt_num, int lyrid, const char *opt1, const char *opt2, int merge,
                                   int travel_mode, int *count_p)
{
    (void)travel_mode;
    edt_struc *edt = in_use(edt_num);
    BOM_CHECK(L_PTR(edt) && L_PTR(count_p));
    *count_p = 0;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int side = -1;
    GEN_RAISE(side_of(edaid, lyrid, &side));
    if (side < 0)
        return E_OK;
    int dflt = NULL_DID, rlq = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &dflt));
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &rlq));
    if (dflt == NULL_DID || dflt != rlq)
        return E_OK;
    int bomid = NULL_DID;
    GEN_RAISE(partial_bom(edt->stpid, &bomid));
    if (rtns.bom_init)
        GEN_RAISE(rtns.bom_init(bomid));
    if (exists(partial_path) && unlink(partial_path.c_str()) != 0) {
        gen__log_report("ERROR", "unable to remove %s", partial_path.c_str());
        return EDT_EDA_STATUS_ARG;
    }
    GEN_RAISE(private_temp("partial_tmpbom", &partial_path));
    GEN_RAISE(edt__eda_reversed_bom(edt_num, 1, bomid, partial_path.c_str(), 0));
    GEN_RAISE(edt__eda_run_bomctl(partial_path.c_str(), opt1, opt2, 1));
    GEN_RAISE(edt__eda_merge_partial_bom(edt_num, merge, nullptr));
    return E_OK;
}

/* edt__eda_merge_partial_bom
 *     A partial BOM file read into the step's temporary BOM entity and
 *     applied to its EDA data; the components it names are selected. */
int edt__eda_merge_partial_bom(int edt_num, int merge, const char *path)
{
    edt_struc *edt = in_use(edt_num);
    BOM_CHECK(L_PTR(edt));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int bomid = NULL_DID;
    GEN_RAISE(partial_bom(edt->stpid, &bomid));
    const std::string file = path ? path : partial_path;
    if (!exists(file)) {
        gen__err_ext_set(EDT_EDA_STATUS_NO_BOM_FILE, "BOM: %s", file.c_str());
        return EDT_EDA_STATUS_NO_BOM_FILE;
    }
    gen__log_report("NONE", "Merge partial bom: - %s", file.c_str());
    if (rtns.bom_read)
        GEN_RAISE(rtns.bom_read(bomid, file.c_str()));
    if (rtns.bom_to_eda)
        GEN_RAISE(rtns.bom_to_eda(bomid, edt->stpid, edaid));
    char **names = nullptr;
    int num = 0;
    if (rtns.bom_comp_names)
        GEN_RAISE(rtns.bom_comp_names(bomid, &names, &num));
    int status = E_OK;
    for (int i = 0; status == E_OK && i < num; i++) {
        int lyrid = NULL_DID, side = -1, comp = -1;
        status = edt__eda_find_comp(edt_num, names[i], &lyrid, &side, &comp);
        dml_eda_comp_struc *c = nullptr;
        if (status == E_OK && comp >= 0 && lyrid != NULL_DID)
            status = dml__eda_get_comp(edaid, side, comp, &c);
        if (status == E_OK && c && c->nf >= 0)
            status = dml__f_select(lyrid, c->nf, 1);
    }
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(status);
    if (merge) {
        int top = NULL_DID, bot = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, EDA_SIDE_TOP, &top));
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, EDA_SIDE_BOT, &bot));
        GEN_RAISE(edt__eda_lib_merge(edt_num, top, bot));
    }
    return E_OK;
}

/* ================= reversed BOM ================= */

/* edt__eda_reversed_bom
 *     A BOM entity filled from the step's parts-library components (or the
 *     selected ones), with the affecting BOM's language and aliases, and
 *     written to a file. Nothing is written for an empty BOM. */
int edt__eda_reversed_bom(int edt_num, int selected_only, int bomid, const char *path, int copy_effect)
{
    edt_struc *edt = in_use(edt_num);
    BOM_CHECK(L_PTR(edt) && bomid > 0 && IS_BOM(bomid));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return EDT_EDA_STATUS_EMPTY_BOM;
    if (rtns.bom_init)
        GEN_RAISE(rtns.bom_init(bomid));
    int effect = -1;
    if (copy_effect)
        GEN_RAISE(effect_bom(edt->stpid, &effect));
    int item = 1;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, COMP_FORCE_MODE_RLQ, 1, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        int num_comps = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_RLQ, 1, &num_comps));
        for (int c = 0; c < num_comps; c++) {
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, c, &comp));
            if (selected_only) {
                uint8_t sel = 0;
                if (comp->nf < 0 || dml__f_is_selected(lyrid, comp->nf, &sel) != E_OK || !sel)
                    continue;
            }
            if (!rtns.bom_add_comp)
                continue;
            const int status = rtns.bom_add_comp(edaid, side, c, bomid, effect, &item);
            if (status != E_OK) {
                if (rtns.bom_free)
                    rtns.bom_free(bomid);
                GEN_RAISE(status);
            }
        }
    }
    edt_eda_bom_rec_struc *bom = nullptr;
    if (rtns.bom_get)
        GEN_RAISE(rtns.bom_get(bomid, &bom));
    if (effect == -1)
        GEN_RAISE(effect_bom(edt->stpid, &effect));
    edt_eda_bom_rec_struc *eff = nullptr;
    if (bom && effect != -1 && rtns.bom_get)
        GEN_RAISE(rtns.bom_get(effect, &eff));
    if (bom && eff) {
        copy_text(bom->lang, eff->lang, 49);
        bom->num_aliases = 0;
        for (int a = 0; a < EDT_EDA_BOM_ALIASES; a++) {
            const edt_eda_bom_alias_struc &s = eff->aliases[a];
            edt_eda_bom_alias_struc &d = bom->aliases[a];
            if (s.desc[0]) {
                copy_text(d.desc, s.desc, 64);
                copy_text(d.lang_desc, s.lang_desc, 64);
                copy_text(d.english_desc, s.english_desc, 64);
                bom->num_aliases++;
            }
            if (s.desc_part[0]) {
                copy_text(d.desc_part, s.desc_part, 64);
                copy_text(d.lang_desc_part, s.lang_desc_part, 64);
                copy_text(d.english_desc_part, s.english_desc_part, 64);
                bom->num_aliases++;
            }
        }
    }
    if (!bom || bom->num_items == 0)
        return selected_only ? EDT_EDA_STATUS_EMPTY_SEL_BOM : EDT_EDA_STATUS_EMPTY_BOM;
    if (copy_effect && eff) {
        copy_text(bom->files_dir, eff->files_dir, LEN_PATH);
        if (rtns.bom_header)
            GEN_RAISE(rtns.bom_header(bomid, effect));
    }
    if (rtns.bom_write)
        GEN_RAISE(rtns.bom_write(bomid, path));
    return E_OK;
}

/* ================= parts change request ================= */

int edt__eda_pcr_list_write(const char *path, const edt_eda_pcr_list_struc *list)
{
    BOM_CHECK(L_PTR(path) && L_PTR(list));
    FILE *fp = std::fopen(path, "w");
    if (!fp) {
        gen__log_report("ERROR", "unable to open %s", path);
        return EDT_EDA_STATUS_ARG;
    }
    for (const auto &e : list->entries)
        std::fprintf(fp, "%s|%s|%s|%s\n", e.vendor.c_str(), e.mpn.c_str(), e.mpn.c_str(), e.vendor.c_str());
    std::fclose(fp);
    return E_OK;
}

/* edt__eda_pcr_list
 *     The one parts-library part of the selected components of the default
 *     component layers: 152011 nothing selected, 152012 no part, 152013
 *     more than one. */
int edt__eda_pcr_list(int edt_num, edt_eda_pcr_list_struc *list)
{
    edt_struc *edt = in_use(edt_num);
    BOM_CHECK(L_PTR(edt) && L_PTR(list));
    list->entries.clear();
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    std::vector<std::string> parts;
    int visited = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int num_f = 0;
        GEN_RAISE(dml__f_num_f(lyrid, &num_f));
        for (int i = 0; i < num_f; i++) {
            uint8_t sel = 0;
            if (dml__f_is_selected(lyrid, i, &sel) != E_OK || !sel)
                continue;
            visited++;
            int comp_num = -1;
            GEN_RAISE(dml__eda_get_f_comp_num(lyrid, i, &comp_num));
            if (comp_num < 0)
                break;
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
            dml_eda_struc *eda = nullptr;
            GEN_RAISE(dml__eda_get_eda(edaid, &eda));
            const char *cname = EDA_NAME(eda, comp->name_ix);
            const std::string name = cname ? cname : "";
            const char *cpn = nullptr, *ipn = nullptr, *pkg = nullptr, *m = nullptr, *v = nullptr, *rm = nullptr,
                       *rv = nullptr;
            int has_part = 0;
            GEN_RAISE(dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, &pkg, &m, &v, &rm, &rv, &has_part));
            const std::string mpn = rm ? rm : "", vendor = rv ? rv : "";
            if (mpn.empty() || vendor.empty()) {
                gen__log_report("ERROR", "Component %s does not have rlq mpn or rlq vendor", name.c_str());
                continue;
            }
            if (!has_part)
                continue;
            char key[2 * LEN_NAME + 2];
            std::snprintf(key, sizeof(key), "%s/%s", vendor.c_str(), mpn.c_str());
            int found = 0;
            if (rtns.rlq_find_part)
                GEN_RAISE(rtns.rlq_find_part(key, &found));
            if (!found) {
                gen__log_report("ERROR", "Component %s does not have rlq package", name.c_str());
                continue;
            }
            bool known = false;
            for (const std::string &p : parts)
                known = known || p == key;
            if (known)
                continue;
            if (!parts.empty()) {
                list->entries.clear();
                return EDT_EDA_STATUS_PCR_PARTS;
            }
            parts.push_back(key);
            list->entries.push_back({vendor, mpn});
        }
    }
    if (visited == 0)
        return EDT_EDA_STATUS_NONE_SEL;
    if (list->entries.empty())
        return EDT_EDA_STATUS_NO_AVL_LINE;
    return E_OK;
}

namespace
{

/* Each editor's open request dialog, -1 when none: forgotten when the page
 * goes (its Ok, its editor's window, the editor's close). */
struct pcr_slot {
    int page = -1;
};
pcr_slot pcr_pages[EDT_MAX_EDITORS];

int pcr_destroyed_cb(int pd)
{
    for (pcr_slot &s : pcr_pages)
        if (s.page == pd)
            s.page = -1;
    return E_OK;
}

int pcr_ok_cb(int pd, const char *, gui_page_resp_struc *)
{
    gui__page_hide(pd);
    GEN_RAISE(gui__page_destroy(pd, 1));
    gui__xm_process_events();
    return E_OK;
}

gui_page_textf_struc path_ext = {60, 1, "tbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_e_struc pcr_elems[4];
gui_page_struc pcr_desc{};

} // namespace

/* edt__eda_sel_change_request
 *     The selected components' part listed (private files), exported, its
 *     path shown for the user to attach, and the request page opened in
 *     the browser at the https address of "eda_rlq_pcr_url". */
int edt__eda_sel_change_request(int edt_num, int parent_pd)
{
    edt_eda_pcr_list_struc list;
    GEN_RAISE(edt__eda_pcr_list(edt_num, &list));
    if (list.entries.empty())
        return E_OK;
    std::string list_path, export_path;
    GEN_RAISE(private_temp("pcr_list", &list_path));
    int status = private_temp("pcr_export", &export_path);
    if (status == E_OK)
        status = edt__eda_pcr_list_write(list_path.c_str(), &list);
    if (status == E_OK && rtns.rlq_export)
        status = rtns.rlq_export(list_path.c_str(), export_path.c_str());
    int &pcr_page = pcr_pages[edt_num].page;
    if (status == E_OK && pcr_page == -1) {
        pcr_elems[0] = gui__util_elem(GUI_PAGE_E_LABELS, "file_label", 608585, "tbr12",
                                      "Please copy this path and press Ok. \nPaste it in the attachment field on the "
                                      "following html page",
                                      0, -1, -1, -1, -1, nullptr, 0, nullptr);
        pcr_elems[1] = gui__util_elem(GUI_PAGE_E_TEXTF, "path", 608585, "tbr12", "Path : ", 0, -1, -1, -1, -1, nullptr,
                                      0, &path_ext);
        pcr_elems[2] = gui__util_elem(GUI_PAGE_E_BUTTON, "ok", 608585, "cbr12", "  Ok  ", 0, -1, -1, -1, -1, pcr_ok_cb,
                                      0, nullptr);
        pcr_elems[3] = gui_page_e_struc{};
        pcr_desc.bg = 328068;
        pcr_desc.destroy_cb = pcr_destroyed_cb;
        status = gui__page_create_dialog("Rlq Parts Change Request ", 0, parent_pd, "menubar", 0, 0, 250, 250, 1,
                                         &pcr_desc, pcr_elems, &pcr_page, nullptr, nullptr, 0);
    }
    if (status == E_OK)
        status = gui__page_set_text(pcr_page, "path", export_path.c_str());
    if (status == E_OK)
        status = gui__page_show(pcr_page);
    std::string url;
    bool found = false;
    if (status == E_OK && (gen__cfg_get_text("eda_rlq_pcr_url", &url, &found) != E_OK || !found ||
                           url.compare(0, 8, "https://") != 0)) {
        gen__log_report("ERROR", "no https address of the parts change request service (eda_rlq_pcr_url)");
    } else if (status == E_OK) {
        if (!url.empty() && url.back() == '/')
            url.pop_back();
        url += "/cgi-bin/rlq_pcr.pl";
        status = gui__util_open_browser(url.c_str());
    }
    unlink(list_path.c_str());
    if (status != E_OK && !export_path.empty())
        unlink(export_path.c_str());
    GEN_RAISE(status);
    return E_OK;
}

/* edt__eda_bom_free
 *     Releases what the BOM work keeps for an editor that closes: its
 *     request dialog, when still open, and its list of changed names. */
int edt__eda_bom_free(int edt_num)
{
    BOM_CHECK(edt_num >= 0 && edt_num < EDT_MAX_EDITORS);
    changed_lists[edt_num].clear();
    const int pd = pcr_pages[edt_num].page;
    pcr_pages[edt_num].page = -1;
    if (pd != -1)
        GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

/* ================= edit-changed list ================= */

std::string *edt__eda_edit_changed_list(int edt_num)
{
    edt_struc *edt = in_use(edt_num);
    return edt ? &changed_lists[edt_num] : nullptr;
}

int edt__eda_edit_changed_add(int edt_num, const char *name)
{
    edt_struc *edt = in_use(edt_num);
    BOM_CHECK(L_PTR(edt));
    std::string *list = edt__eda_edit_changed_list(edt_num);
    BOM_CHECK(list != nullptr);
    if (!name || !*name)
        return E_OK;
    const std::string framed = ";" + *list + ";";
    if (framed.find(";" + std::string(name) + ";") != std::string::npos)
        return E_OK;
    if (list->size() + std::strlen(name) + 1 < 6400) {
        if (!list->empty())
            *list += ";";
        *list += name;
    }
    return E_OK;
}
