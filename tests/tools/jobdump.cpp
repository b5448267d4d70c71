/* jobdump <job folder>
 * jobdump <HXT++(X) file> [<folder to save the job in>]
 *     Opens a job headless (an HXT++(X) file is converted into a new job in a
 *     private temporary folder, as the viewer's opener does, and optionally
 *     saved into a folder of the job's name inside the given one), reads every
 *     layer and prints what was read as
 *     plain text: the matrix rows (a row's sub type and uid when it has
 *     one), the steps with their step-and-repeat
 *     lines, the counts of each step's EDA data (packages, nets, groups and
 *     components per side and force mode), and per step and layer the
 *     feature counts by type, the count of
 *     negative features, the symbol names used, the feature histogram (one
 *     line per distinct appearance with its count) and the layer limits in
 *     inches (each layer's spatial index is built after its read, as the
 *     first drawing would). On failure prints the status and the errors reported and exits
 *     with 1 (a layer that fails is reported and the others are still read);
 *     a wrong call exits with 2. The job folder's path is printed as "<job>"
 *     so that the text does not depend on where the job lies. */
#include "csn.h"
#include "dml.h"
#include "gen.h"
#include "iol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

const double UNITS_PER_INCH = 10160000.0;
std::string job_dir;
std::vector<std::string> errors; /* errors reported since the last clear */

/* Keeps the text of every error for the failure lines, the job folder's
 * path replaced. */
void keep_message(int type, const char *, const char *fmt, va_list args)
{
    if (type < GEN_LOG_TYPE_ERROR)
        return;
    char buf[4096];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    std::string s = buf;
    for (size_t at = 0; !job_dir.empty() && (at = s.find(job_dir, at)) != std::string::npos;)
        s.replace(at, job_dir.size(), "<job>");
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    if (!s.empty())
        errors.push_back(s);
}

const char *login_name(void)
{
    return "jobdump";
}

/* The failure lines of one status: the errors reported, then the status's
 * extended text when it has one, its lines joined. */
std::string failure_text(const std::string &what, int status)
{
    std::string text = "FAILED " + what + ": status " + std::to_string(status) + "\n";
    for (const std::string &e : errors)
        text += "  error: " + e + "\n";
    errors.clear();
    const char *ext = gen__err_ext_get(status);
    if (ext) {
        std::string joined;
        for (const char *c = ext; *c; c++) {
            if (*c != '\n')
                joined += *c;
            else if (!joined.empty() && joined.back() != ' ')
                joined += ' ';
        }
        while (!joined.empty() && joined.back() == ' ')
            joined.pop_back();
        text += "  message: " + joined + "\n";
        gen__err_ext_reset();
    }
    return text;
}

std::string fixed(double v, int decimals)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1); /* no "-0.0000" */
    return s;
}

std::string inches(int32_t v)
{
    return fixed(v / UNITS_PER_INCH, 4);
}

/* The children of an entity of one type, sorted by name; temporary ones
 * (a step's profile) left out. */
std::vector<int> children(int id, int type)
{
    std::vector<int> out;
    dml_id_list_struc list = {nullptr, 0};
    if (dml__data_children_get(id, &list) != E_OK)
        return out;
    for (int i = 0; i < list.num_ids; i++)
        if (list.ids[i] > 0 && ENT_TYPE(list.ids[i]) == type && !dml_table[list.ids[i]].temporary)
            out.push_back(list.ids[i]);
    GEN_FREE(list.ids);
    std::sort(out.begin(), out.end(),
              [](int a, int b) { return std::string(dml_table[a].name) < std::string(dml_table[b].name); });
    return out;
}

/* The counts of a step's EDA data: packages, nets, feature groups, and the
 * components of each side in the CAD and the parts-library layer. */
void print_eda(int stpid)
{
    int edaid = NULL_DID;
    dml_eda_struc *eda = nullptr;
    if (dml__eda_get_edaid(stpid, &edaid) != E_OK || edaid == NULL_DID || dml__eda_get_eda(edaid, &eda) != E_OK)
        return;
    std::printf("  eda packages %d nets %d groups %d", eda->num_pkgs, eda->num_nets, eda->num_fgroups);
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        for (int mode = COMP_FORCE_MODE_CAD; mode <= COMP_FORCE_MODE_RLQ; mode++) {
            int num = 0;
            if (dml__eda_get_num_comps_mode(edaid, side, mode, 0, &num) != E_OK)
                num = 0;
            std::printf(" %s %s %d", side == EDA_SIDE_TOP ? "top" : "bottom", mode == COMP_FORCE_MODE_CAD ? "cad" : "rlq",
                        num);
        }
    std::printf("\n");
}

/* The name of a layer type bit. */
const char *type_name(int type)
{
    for (int bit = 0; bit < 11; bit++)
        if (type == 1 << bit)
            return dml_lst_lyr_type_names[bit];
    return "?";
}

/* The span of a board drill or rout row and the drill type of its layer. */
void print_span(int lstid, int row, int cols, const char *name)
{
    int start = -1, end = -1, serial = -1;
    char start_name[LEN_NAME + 1] = "", end_name[LEN_NAME + 1] = "";
    if (dml__lst_drill_span(lstid, name, &start, &end, start_name, end_name, &serial) != E_OK)
        return;
    std::printf("    span %s %s serial %d", start_name[0] ? start_name : "-", end_name[0] ? end_name : "-", serial);
    int lyrid = NULL_DID, drill_type = -1;
    if (cols > 1 && dml__lst_get_id(lstid, row, 1, &lyrid) == E_OK && IS_LYR(lyrid) &&
        dml__lst_drill_type(lyrid, &drill_type) == E_OK)
        std::printf(" drill type %d", drill_type);
    std::printf("\n");
}

void print_matrix(int jobid)
{
    int lstid = ENT_PTR(jobid).job->lstid;
    int rows = 0, cols = 0;
    if (lstid <= 0 || dml__lst_size(lstid, &rows, &cols) != E_OK)
        return;
    std::printf("matrix\n");
    for (int row = 0; row < rows; row++) {
        dml_lst_elem e;
        if (dml__lst_get_elem(lstid, row, 0, &e) != E_OK || e.type != DML_LST_LYR)
            continue;
        const dml_lst_lyr_struc &l = e.u.lyr;
        const char *context = l.context == DML_LYR_CONTEXT_BOARD  ? dml_lst_context_names[0]
                              : l.context == DML_LYR_CONTEXT_MISC ? dml_lst_context_names[1]
                                                                  : "?";
        std::printf("  row %d %s %s %s %s", row, l.name, context, type_name(l.type),
                    dml_lst_polarity_names[l.polarity ? 1 : 0]);
        if (l.sub_type[0])
            std::printf(" sub type %s uid %d", l.sub_type, l.color);
        std::printf("\n");
        if (l.context == DML_LYR_CONTEXT_BOARD && (l.type == DML_LYR_TYPE_DRL || l.type == DML_LYR_TYPE_ROUT))
            print_span(lstid, row, cols, l.name);
    }
}

void print_sr(int stpid)
{
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg a = DML_ARG("sr", &sr);
    if (dml__data_get(stpid, &a, 1) != E_OK)
        return;
    for (int i = 0; i < sr.num_s; i++) {
        const dml_sr_line_struc &s = sr.s[i];
        const char *name = s.id > 0 && dml_table[s.id].name ? dml_table[s.id].name : "?";
        std::string angle = s.orient >= 0 ? std::to_string(s.orient * 90) : fixed(s.angle * 180.0 / M_PI, 4);
        std::printf("  repeat %s x %s y %s dx %s dy %s nx %d ny %d angle %s flip %d mirror %d\n", name,
                    inches(s.x).c_str(), inches(s.y).c_str(), inches(s.dx).c_str(), inches(s.dy).c_str(), s.nx,
                    s.ny, angle.c_str(), s.flip ? 1 : 0, s.mirror ? 1 : 0);
    }
    if (sr.s)
        GEN_FREE(sr.s);
}

void print_layer(int lyrid)
{
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    static const char *const kinds[5] = {"lines", "pads", "surfaces", "arcs", "texts"};
    int count[5] = {0, 0, 0, 0, 0}, negative = 0;
    std::set<std::string> syms;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f))
            continue;
        int type = F_TYPE(f);
        if (type >= 0 && type < 5)
            count[type]++;
        if (F_POLARITY(f))
            negative++;
        if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC) {
            char name[LEN_PATH + 1] = "";
            if (dml__fsym_get_name(name, 0, F_SYM_TYPE(f), f->sym) == E_OK)
                syms.insert(name);
        }
    }
    std::printf("  layer %s", dml_table[lyrid].name);
    for (int k = 0; k < 5; k++)
        std::printf(" %s %d", kinds[k], count[k]);
    std::printf(" negative %d\n", negative);
    if (!syms.empty()) {
        std::printf("    symbols");
        for (const std::string &s : syms)
            std::printf(" %s", s.c_str());
        std::printf("\n");
    }
    /* The pieces that the texts and the barcodes break into (their strings
     * as stored, fields not expanded). */
    if (count[DML_F_TYPE_TEXT] > 0) {
        int pieces[2] = {0, 0};
        bool failed = false;
        for (int i = 0; i < lyr->num_f; i++) {
            const dml_f_struc *f = DML_LYR_F(lyr) + i;
            if (F_DELETE(f) || F_TYPE(f) != DML_F_TYPE_TEXT)
                continue;
            dml_f_struc *arr = nullptr;
            int num = 0;
            if (dml__f_break(f, 1, &arr, &num) == E_OK)
                pieces[F_TEXT_BAR(f) ? 1 : 0] += num;
            else
                failed = true;
            if (arr) {
                dml__f_arr_free(arr, num);
                GEN_FREE(arr);
            }
        }
        if (failed)
            std::printf("    break failed\n");
        else
            std::printf("    break texts %d barcodes %d\n", pieces[0], pieces[1]);
    }
    /* The feature histogram: one line per distinct appearance. */
    f_hist *hist = nullptr;
    int num_hist = 0, alloc_hist = 0;
    if (dml__f_hist_lyr(lyrid, nullptr, DML_F_FIND_ALL, &hist, &num_hist, &alloc_hist) == E_OK)
        for (int k = 0; k < num_hist; k++) {
            const f_hist &h = hist[k];
            char name[LEN_PATH + 1] = "-";
            if (h.type == DML_F_TYPE_LINE || h.type == DML_F_TYPE_PAD || h.type == DML_F_TYPE_ARC)
                if (dml__fsym_get_name(name, 0, h.sym_type, h.sym) != E_OK)
                    std::snprintf(name, sizeof name, "?");
            std::printf("    hist %s %s%s angle %s count %d\n", IS_BOUNDED(h.type, 5) ? kinds[h.type] : "?", name,
                        h.negative ? " negative" : "", fixed(h.angle, 4).c_str(), h.count);
        }
    else
        std::printf("    hist failed\n");
    if (hist)
        GEN_FREE(hist);
    mat_limits_struc lim;
    if (dml__f_lyr_limits(lyrid, &lim) == E_OK && lim.x_min <= lim.x_max)
        std::printf("    limits %s %s %s %s\n", inches(lim.x_min).c_str(), inches(lim.y_min).c_str(),
                    inches(lim.x_max).c_str(), inches(lim.y_max).c_str());
    else
        std::printf("    limits none\n");
}

} // namespace

namespace
{

/* The job of an HXT++(X) file: an empty job named after the file in a new
 * folder, with the installation's system attributes when it has them, then
 * the file read into it. */
int open_xml(const std::string &path, std::string *name_p, std::string *folder_p, int *jobid_p)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        name.erase(name.size() - 4);
    char valid[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_valid_name_dash(name.c_str(), valid));
    *name_p = valid;
    std::string templ = std::string(gen__kavro_get_tmp()) + "/tmp_view_jobXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return 1;
    *folder_p = buf.data();
    std::string job_path = *folder_p + "/" + valid;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_create(valid, &jobid));
    *jobid_p = jobid;
    dml_data_arg a = DML_ARG("dir_path", job_path.c_str());
    GEN_RAISE(dml__data_set(jobid, &a, 1));
    int atrid = ENT_PTR(jobid).job->atrid;
    std::string sysattr = std::string(gen__kavro_get_epath()) + "/all/sysattr";
    if (gen__fs_path_type(sysattr.c_str()) == 1)
        GEN_RAISE(iol__serv_read_atr(atrid, sysattr.c_str(), 0));
    GEN_RAISE(iol__hxtx_read(path.c_str(), jobid));
    return E_OK;
}

/* Runs a routine with stdout sent to /dev/null: the full system's checks
 * that the viewer stubs announce themselves there, which the dump leaves
 * out. */
template <typename F> int quiet_stdout(F &&run)
{
    std::fflush(stdout);
    int saved_out = dup(1);
    int null_out = open("/dev/null", O_WRONLY);
    if (null_out >= 0)
        dup2(null_out, 1);
    int status = run();
    std::fflush(stdout);
    if (saved_out >= 0)
        dup2(saved_out, 1);
    if (null_out >= 0)
        close(null_out);
    if (saved_out >= 0)
        close(saved_out);
    return status;
}

} // namespace

/* The notes of a layer, one a line (newlines of a text shown as "|"). */
void print_notes(int lyrid)
{
    int notid = NULL_DID, num = 0;
    if (dml__notes_get_notid(lyrid, &notid) != E_OK || notid == NULL_DID || dml__notes_num(notid, &num) != E_OK)
        return;
    for (int i = 0; i < num; i++) {
        dml_note_struc n;
        std::memset(&n, 0, sizeof(n));
        if (dml__notes_get(notid, i, &n) != E_OK)
            continue;
        std::string text = n.text ? n.text : "";
        for (char &c : text)
            if (c == '\n')
                c = '|';
        std::printf("    note %s %s by %s at %d: %s\n", inches(n.x).c_str(), inches(n.y).c_str(), n.user, n.cre_time,
                    text.c_str());
        dml__notes_free_note(&n);
    }
}

/* The netlists of a step: nets with their points, then the points of no net. */
void print_nets(int stpid)
{
    for (int netid : children(stpid, DML_ENT_TYPE_NET)) {
        int num = 0, pts = 0;
        if (dml__net_get_num(netid, &num) != E_OK || dml__net_num_pts(netid, &pts) != E_OK || (num == 0 && pts == 0))
            continue;
        std::printf("  netlist %s nets %d points %d\n", dml_table[netid].name, num, pts);
        auto point = [](const dml_net_pt_struc &p) {
            std::printf("      point %s %s side %c size %s %s x %s flags %#x\n", inches(p.x).c_str(),
                        inches(p.y).c_str(), p.side, inches(p.size).c_str(), inches(p.width).c_str(),
                        inches(p.height).c_str(), (unsigned)p.flags);
        };
        dml_net_pt_struc p;
        bool more = false;
        for (int i = 0; i < num; i++) {
            char name[LEN_NAME + 1] = "";
            dml__net_get_name(netid, i, name);
            std::printf("    net %d %s\n", i, name);
            for (int pos = 0; dml__net_next_pt(netid, i, &pos, &p, &more) == E_OK && more;)
                point(p);
        }
        for (int pos = 0, first = 1; dml__net_next_free_pt(netid, &pos, &p, &more) == E_OK && more; first = 0) {
            if (first)
                std::printf("    no net\n");
            point(p);
        }
    }
}

/* The checklists of a step with their actions. */
void print_checklists(int stpid)
{
    for (int chkid : children(stpid, DML_ENT_TYPE_CHK)) {
        int num = 0;
        bool prot = false;
        const char *key = "";
        if (dml__act_num(chkid, &num) != E_OK || iol__corsane_chk_needs_update(chkid, &prot) != E_OK ||
            dml__act_chk_get_key(chkid, &key) != E_OK)
            continue;
        std::printf("  checklist %s actions %d %s%s\n", dml_table[chkid].name, num, prot ? "protected" : "plain",
                    key[0] ? " key" : "");
        for (int i = 0; i < num; i++) {
            dml_act_struc *act = nullptr;
            if (dml__act_get(chkid, i, &act) != E_OK || !act)
                continue;
            const dml_act_erf_struc *erf = &act->def.erfs[act->def.cur_erf];
            std::printf("    action %d %s erf %s row %d params %d entries %d stat %c categories %d\n", i + 1, act->name,
                        erf->name, act->row, act->def.num_params, erf->num_entries,
                        act->res.stat >= 1 && act->res.stat <= 5 ? "UODAE"[act->res.stat - 1] : '-',
                        act->res.num_cats);
        }
    }
}

/* The D-codes of every wheel of a job. */
void print_wheels(int jobid)
{
    for (int whlid : children(jobid, DML_ENT_TYPE_WHL)) {
        std::printf("wheel %s\n", dml_table[whlid].name);
        int pos = 0, dcode = 0, kind = 0, value = 0;
        while (dml__whl_next_dcode(whlid, &pos, &dcode, &kind, &value)) {
            char name[LEN_PATH + 1] = "";
            dml__fsym_get_name(name, 0, kind, value);
            std::printf("  dcode %d %s\n", dcode, name);
        }
    }
}

/* The layer's spatial index built as the first drawing of a window would
 * build it, so that the process's peak memory counts it; nothing printed
 * depends on it. */
static void build_index(int lyrid)
{
    mat_limits_struc lim, corner;
    if (dml__f_lyr_limits(lyrid, &lim) != E_OK || lim.x_min > lim.x_max)
        return;
    corner = {lim.x_min, lim.y_min, lim.x_min, lim.y_min};
    ind_str list = {nullptr, 0, 0};
    int used = 0;
    dml__fidx_query(lyrid, &corner, 0, &list, &used);
    dml__f_ind_str_free(&list);
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: jobdump <job folder> | <HXT++(X) file> [<save folder>]\n");
        return 2;
    }
    job_dir = argv[1];
    while (job_dir.size() > 1 && job_dir.back() == '/')
        job_dir.pop_back();
    std::string name = job_dir.substr(job_dir.find_last_of('/') + 1);
    gen__log_set_redirect(keep_message);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gen_arg_struc tools[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                             {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
    int status = gen__fs_init(tools, 2);
    dml_data_hook hooks[] = {{"lib_list", reinterpret_cast<void *>(iol__corsane_lib_list)},
                             {"lib_read", reinterpret_cast<void *>(iol__corsane_lib_read)},
                             {"sym_syms_list", reinterpret_cast<void *>(iol__corsane_sym_syms_list)},
                             {"lyr_syms_list", reinterpret_cast<void *>(iol__corsane_lyr_syms_list)},
                             {"lyrs_list", reinterpret_cast<void *>(iol__corsane_lyrs_list)},
                             {"stp_stps_list", reinterpret_cast<void *>(iol__corsane_stp_stps_list)},
                             {"login_name", reinterpret_cast<void *>(login_name)}};
    if (status == E_OK)
        status = dml__data_set_hooks(hooks, sizeof hooks / sizeof hooks[0]);
    if (status != E_OK) {
        std::printf("%s", failure_text("start-up", status).c_str());
        return 1;
    }
    int jobid = NULL_DID, is_xml = 0;
    std::string xml_folder;
    if (status == E_OK)
        status = iol__hxtx_is_xml(job_dir.c_str(), &is_xml);
    if (status == E_OK && is_xml) {
        std::string file = job_dir;
        status = quiet_stdout([&] { return open_xml(file, &name, &xml_folder, &jobid); });
        job_dir = xml_folder;
        if (status == E_OK && argc == 3) {
            std::string save_dir = std::string(argv[2]) + "/" + name;
            status = quiet_stdout([&] { return iol__corsane_save_to_dir(jobid, save_dir.c_str()); });
        }
        if (status != E_OK) {
            std::printf("%s", failure_text("read " + name, status).c_str());
            if (jobid != NULL_DID)
                dml__data_delete_no_record(jobid);
            std::filesystem::remove_all(xml_folder);
            return 1;
        }
    } else
        status = iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, name.c_str(), job_dir.c_str(), 1, &jobid);
    if (status != E_OK || jobid == NULL_DID) {
        std::printf("%s", failure_text("open " + name, status).c_str());
        return 1;
    }
    std::printf("job %s\n", name.c_str());
    print_matrix(jobid);

    /* Every layer is read before anything is printed, so that the limits of
     * a step that places others take in the placed layers. */
    bool failed = false;
    std::vector<int> steps = children(jobid, DML_ENT_TYPE_STP);
    std::vector<std::string> failures;
    for (int stpid : steps)
        for (int lyrid : children(stpid, DML_ENT_TYPE_LYR)) {
            errors.clear();
            status = dml__f_lyr_read(lyrid, 0);
            if (status != E_OK) {
                failed = true;
                failures.push_back(failure_text(
                    "layer " + std::string(dml_table[stpid].name) + "/" + dml_table[lyrid].name, status));
            } else {
                build_index(lyrid);
            }
        }
    errors.clear();
    for (int stpid : steps) {
        std::printf("step %s\n", dml_table[stpid].name);
        print_sr(stpid);
        print_eda(stpid);
        for (int lyrid : children(stpid, DML_ENT_TYPE_LYR)) {
            print_layer(lyrid);
            print_notes(lyrid);
        }
        print_nets(stpid);
        print_checklists(stpid);
    }
    print_wheels(jobid);
    /* The check a save runs, over the whole tree. */
    errors.clear();
    int badid = NULL_DID;
    status = quiet_stdout([&] { return dml__data_val(jobid, false, 1, false, &badid); });
    if (status == E_OK)
        std::printf("check ok\n");
    else {
        failed = true;
        std::printf("check bad %s : %s status %d\n", VALID_ID(badid) ? dml_ent_type_names[ENT_TYPE(badid)] : "-",
                    VALID_ID(badid) ? dml_table[badid].name : "-", status);
    }
    for (const std::string &f : failures)
        std::printf("%s", f.c_str());
    std::fflush(stdout);
    /* The job leaves the store, so that a leak checker sees what the reading
     * left behind. */
    status = dml__data_delete_no_record(jobid);
    if (!xml_folder.empty())
        std::filesystem::remove_all(xml_folder);
    if (status != E_OK) {
        std::printf("%s", failure_text("close " + name, status).c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
