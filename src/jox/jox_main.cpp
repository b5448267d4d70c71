/* jox_main.cpp
 *     The viewer's main routine: the fixed start-up order, the command-line
 *     options, the environment mapping, the job path of the command line, the
 *     initialisation lists with their fatal exit, and the two ways out. */
#include "jox.h"

#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gdm.h"
#include "gui.h"
#include "iol.h"
#include "mat.h"
#include "wox.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <ctime>
#include <unistd.h>

namespace {

char job_file_path[LEN_PATH + 1] = "";
char log_path[LEN_PATH + 1] = "";
char print_prog[LEN_PATH + 1] = "";
char line_hooks[LEN_PATH + 1] = "";

/* Once-only flags of the module initialisations. */
bool once_edt_data = false;
bool once_symbols = false;
bool once_job_pages = false;
bool once_matrix_page = false;
bool once_progress = false;

const char *const stars = "****************************************************\n";

/* The 32 entity types, in the data model's order. */
const char *const entity_types[32] = {
    "job",          "step",         "symbol",       "layer",         "stackup",    "font",         "wheel",
    "matrix",       "check",        "attributes",   "panel_classes", "wheel_template", "netlist",  "shapelist",
    "ent_attributes", "ncset",      "relation",     "vodovo-aoiset", "ncrset",     "eda",          "notes",
    "films",        "film1",        "mania-aoi",    "etset",         "bom",        "report",       "bom_template",
    "footprint",    "rule_set",     "hdi_netlist",  "user_filter",
};

const char *text(const char *key)
{
    return gen__nls_nlst(key);
}

/* Waits at the console prompt until Enter or the end of input. */
void wait_for_enter(void)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int c;
    do
        c = std::getchar();
    while (c != '\n' && c != EOF);
}

[[noreturn]] void end_process(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

/* Puts name=value into the environment, with the failure reports of start-up. */
int put_env(const char *name, const char *value)
{
    int status = gen__unix_setenv(name, value);
    if (status != E_OK) {
        GEN_SYS_ERROR("putenv");
        gen__log_report("INTERNAL", GEN_NLS_KEY("cannot putenv %s"), name);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* ---- the initialisation chain ---- */

int step_com_init(void) { return gen__com_init(csn__ver_get_epath()); }
int step_nls_init(void) { return gen__nls_init(); }
int step_fw_init(void) { return csn__fw_init(); }
int step_cfg_init(void) { return csn__cfg_init(); }
/* The log is made here, private and exclusive: a name taken meanwhile moves
 * on to the next one. When the folder cannot take it, the name alone is kept
 * and the opening reports the failure. */
int step_log_name(void)
{
    int fd = -1;
    if (gen__fs_temp_create(csn__ver_get_tmp(), "log", log_path, &fd) == E_OK) {
        close(fd);
        return E_OK;
    }
    return gen__fs_temp_name(csn__ver_get_tmp(), "log", log_path);
}
int step_log_open(void) { return gen__log_open(log_path, "WOX", (int)getpid(), ""); }

int step_log_info(void)
{
    int major = 0, minor = 0, local = 0;
    char date[20], time[20];
    const char *patch_id = "";
    const char *os_name = "";
    csn__ver_get_version(nullptr, nullptr, nullptr, date, time, &major, &minor, &local);
    csn__ver_get_patch_id(&patch_id);
    csn__ver_get_os_name(&os_name);
    return gen__log_set_info(major, minor, local, date, time, patch_id, os_name);
}

int step_sound_init(void)
{
    static char sound_path[LEN_PATH + 1];
    std::snprintf(sound_path, sizeof(sound_path), "%s/all/error.snd", csn__ver_get_epath());
    const gen_arg_struc args[2] = {{"Gen_fsNaudioPath", "/dev/audioIU"}, {"Gen_fsNsoundPath", sound_path}};
    return gen__err_sound_init(args, 2);
}

int step_err_load(void)
{
    char path[LEN_PATH + 1];
    std::snprintf(path, sizeof(path), "%s/all/%s", csn__ver_get_epath(), "errs");
    return gen__err_load(path, "*errs");
}

int step_fs_init(void)
{
    static char tools[6][LEN_PATH + 1];
    static const char *const names[6] = {"Gen_fsNgzipFilePath",     "Gen_fsNgunzipFilePath",
                                         "Gen_fsNunzipFilePath",    "Gen_fsNtarFilePath",
                                         "Gen_fsNcompressFilePath", "Gen_fsNuncompressFilePath"};
    static const char *const files[6] = {"gzip", "gunzip", "unzip", "tar", "compress", "gzip"};
    gen_arg_struc args[6];
    for (int i = 0; i < 6; i++) {
        std::snprintf(tools[i], sizeof(tools[i]), "%s/qz/bin/%s", csn__ver_get_epath(), files[i]);
        args[i].name = names[i];
        args[i].val = tools[i];
    }
    return gen__fs_init(args, 6);
}

int set_auto_accept(int flag) { return gui__qt_set_auto_accept(flag); }
int set_auto_focus(int flag) { return gui__qt_set_auto_focus(flag); }
void toolkit_beep(void) { gui__x_beep(10); }

/* The application object; then the toolkit receives the recorded accept and
 * focus settings (and every later change), and the error sound its beep. */
int step_xm_init(void)
{
    GEN_RAISE(gui__xm_init(0, 128));
    GEN_RAISE(csn__cfg_set_toolkit_rtns(set_auto_accept, set_auto_focus));
    GEN_RAISE(gen__err_set_beep_rtn(toolkit_beep));
    GEN_RAISE(jox__main_shell_init());
    return E_OK;
}
int step_plane_colors(void) { return edt__gdisp_set_plane_colors(nullptr); }

int step_x_args(void)
{
    static char pixmaps[LEN_PATH + 1];
    std::snprintf(pixmaps, sizeof(pixmaps), "%s/all/pixmaps", csn__ver_get_epath());
    const gen_arg_struc args[2] = {{"Gui_xNtrans_curve", reinterpret_cast<const char *>(mat__trans_curve_angles)},
                                   {"Gui_xNpixmapsDir", pixmaps}};
    return gui__x_set_args(args, 2);
}

int step_pixmaps_rtn(void) { return gui__x_set_dir_cb(jox__main_pixmaps_dir); }
int step_print_prog(void) { return csn__fwutil_get_path(0, "hooks/lp_prog", print_prog, LEN_PATH + 1); }
int step_page_init(void)
{
    gui__page_set_num_cb(jox__stubs_check_num);
    /* a failed action of any page without an error routine of its own shows
     * its status text over that page */
    return gui__page_init(jox__edt_page_err_act, print_prog);
}

int step_tips(void)
{
    char path[LEN_PATH + 1];
    std::snprintf(path, sizeof(path), "%s/%s/%s/%s", csn__ver_get_epath(), "all/lang", "C", "tips");
    return gui__xm_read_tips(path, nullptr);
}

int step_profile_rtn(void) { return dml__stp_set_profile_rtn(reinterpret_cast<void *>(iol__corsane_prf_read)); }
int step_line_hooks(void) { return csn__fwutil_get_path(0, "hooks/line_hooks", line_hooks, LEN_PATH + 1); }
int step_mode_rtns(void) { return gen__line_set_mode_rtns(jox__main_isvo, jox__main_isdo); }
int step_busy_rtn(void) { return gen__line_set_busy_rtn(gui__page_set_watch_cursor); }

jox_main_step_struc init_steps[] = {
    {"sockets and tool path", step_com_init, 1},
    {"message catalogue", step_nls_init, 1},
    {"job-list locks", step_fw_init, 1},
    {"configuration parameters", step_cfg_init, 1},
    {"log name", step_log_name, 1},
    {"log file", step_log_open, 0},
    {"log header", step_log_info, 0},
    {"error sound", step_sound_init, 0},
    {"error catalogue", step_err_load, 1},
    {"compression tools", step_fs_init, 0},
    {"application object", step_xm_init, 1},
    {"plane colours", step_plane_colors, 1},
    {"drawing layer", step_x_args, 0},
    {"pixmaps folder", step_pixmaps_rtn, 1},
    {"print program", step_print_prog, 1},
    {"page layer", step_page_init, 0},
    {"tool tips", step_tips, 1},
    {"step profiles", step_profile_rtn, 1},
    {"line hooks", step_line_hooks, 1},
    {"mode predicates", step_mode_rtns, 1},
    {"busy cursor", step_busy_rtn, 1},
};

/* ---- the module initialisations ---- */

int step_help_init(void)
{
    char path[LEN_PATH + 1];
    std::snprintf(path, sizeof(path), "%s/%s/%s", csn__ver_get_epath(), "all", "helps");
    return gui__util_help_init(path);
}

int step_cfg_jox_init(void)
{
    GEN_RAISE(csn__cfg_jox_init());
    GEN_RAISE(jox__cfg_init());
    return E_OK;
}

int step_data_hooks(void)
{
    static const char *const names[10] = {"lib_list",      "lib_read",   "sym_syms_list", "lyr_syms_list",
                                          "lyrs_list",     "stp_stps_list", "login_name", "select_change",
                                          "select_cb",     "attr_exists_rtn"};
    dml_data_hook hooks[10];
    for (int i = 0; i < 10; i++) {
        hooks[i].name = names[i];
        hooks[i].routine = nullptr;
    }
    hooks[0].routine = reinterpret_cast<void *>(iol__corsane_lib_list);
    hooks[1].routine = reinterpret_cast<void *>(iol__corsane_lib_read);
    hooks[2].routine = reinterpret_cast<void *>(iol__corsane_sym_syms_list);
    hooks[3].routine = reinterpret_cast<void *>(iol__corsane_lyr_syms_list);
    hooks[4].routine = reinterpret_cast<void *>(iol__corsane_lyrs_list);
    hooks[5].routine = reinterpret_cast<void *>(iol__corsane_stp_stps_list);
    hooks[6].routine = reinterpret_cast<void *>(jox__main_login_name);
    hooks[7].routine = reinterpret_cast<void *>(edt__lyr_select_cb);
    hooks[8].routine = reinterpret_cast<void *>(jox__edt_select_cb);
    hooks[9].routine = reinterpret_cast<void *>(iol__corsane_attr_exists);
    return dml__data_set_hooks(hooks, 10);
}

int step_eda_register(void) { return dml__eda_register(); }

int once(bool *flag, int status)
{
    if (status == E_OK)
        *flag = true;
    return status;
}

int step_once_edt_data(void)
{
    if (once_edt_data)
        return E_OK;
    int status = jox__comm_set_edt_rtns();
    if (status != E_OK)
        return status;
    return once(&once_edt_data,
                edt__data_init(1, nullptr, nullptr, reinterpret_cast<void *>(wox__page_win_menu_first_id),
                               reinterpret_cast<void *>(wox__page_win_menu_select),
                               reinterpret_cast<void *>(wox__page_win_menu_get), wox__lst_refresh, 0, nullptr));
}

int step_once_symbols(void)
{
    if (once_symbols)
        return E_OK;
    return once(&once_symbols, gdm__fsym_init(wox__page_create_symbol));
}

int step_once_job_pages(void)
{
    if (once_job_pages)
        return E_OK;
    return once(&once_job_pages, wox__page_init());
}

int step_once_matrix_page(void)
{
    if (once_matrix_page)
        return E_OK;
    return once(&once_matrix_page, wox__lst_init());
}

int step_once_progress(void)
{
    if (once_progress)
        return E_OK;
    GEN_RAISE(gen__com_progress_init(jox__main_progress, 0, 3, 2, 5, 100));
    return once(&once_progress, gui__util_progress_init());
}

int step_jpeg_rtns(void)
{
    return gui__x_set_jpeg_cbs(reinterpret_cast<void *>(gui__jpeg_read), reinterpret_cast<void *>(gui__jpeg_write));
}
int step_trans_rtn(void) { return gui__x_set_trans_cb(mat__trans_xy); }
int step_path_rtn(void) { return gui__x_set_colors_path_cb(csn__fwutil_get_path); }
int step_arc_break(void) { return dml__trans_arc_break_k(); }
int step_question_rtn(void) { return iol__set_question_rtn(gui__util_ok_cancel); }
int step_icon_rtn(void) { return dml__fatr_set_icon_rtn(jox__main_read_pixmap); }

jox_main_step_struc modules_steps[] = {
    {"online help", step_help_init, 1},
    {"viewer configuration", step_cfg_jox_init, 1},
    {"data model hooks", step_data_hooks, 0},
    {"EDA model", step_eda_register, 1},
    {"editor data", step_once_edt_data, 1},
    {"symbol popups", step_once_symbols, 1},
    {"job pages", step_once_job_pages, 1},
    {"matrix page", step_once_matrix_page, 1},
    {"progress display", step_once_progress, 1},
    {"JPEG routines", step_jpeg_rtns, 1},
    {"transform routine", step_trans_rtn, 1},
    {"path routine", step_path_rtn, 1},
    {"arc breaking", step_arc_break, 1},
    {"question routine", step_question_rtn, 1},
    {"attribute icons", step_icon_rtn, 1},
};

int run_steps(jox_main_step_struc *steps, int num)
{
    for (int i = 0; i < num; i++) {
        if (!steps[i].rtn)
            continue;
        int status = steps[i].rtn();
        if (steps[i].examined)
            GEN_RAISE(status);
    }
    return E_OK;
}

} // namespace

jox_main_step_struc *jox__main_init_steps(int *num_p)
{
    if (num_p)
        *num_p = (int)(sizeof(init_steps) / sizeof(init_steps[0]));
    return init_steps;
}

jox_main_step_struc *jox__main_modules_steps(int *num_p)
{
    if (num_p)
        *num_p = (int)(sizeof(modules_steps) / sizeof(modules_steps[0]));
    return modules_steps;
}

const char *jox__main_job_file_path(void)
{
    return job_file_path;
}

/* jox__main_init
 *     The initialisation chain, in its fixed order.
 * Returns 0, or the status of the first examined step that fails (traced). */
int jox__main_init(void)
{
    GEN_RAISE(run_steps(init_steps, (int)(sizeof(init_steps) / sizeof(init_steps[0]))));
    return E_OK;
}

/* jox__main_modules_init
 *     The module initialisations; those that must not run twice run once.
 * Returns 0, or the status of the first examined step that fails (traced). */
int jox__main_modules_init(void)
{
    GEN_RAISE(run_steps(modules_steps, (int)(sizeof(modules_steps) / sizeof(modules_steps[0]))));
    return E_OK;
}

/* jox__main_usage
 *     Prints the usage text on standard output. */
void jox__main_usage(void)
{
    const char *const lines[12] = {
        GEN_NLS_KEY("Usage:\n"),
        GEN_NLS_KEY("\tjox -help\n"),
        GEN_NLS_KEY("\tjox -version\n"),
        GEN_NLS_KEY("\tjox [<DIR> [-t<TYPE> -e<NAME> ]] | [TGZ|HXT++(X)] \n"),
        GEN_NLS_KEY("Option description:\n"),
        GEN_NLS_KEY("  -help                : Print this message\n"),
        GEN_NLS_KEY("  -version             : Print version information\n"),
        GEN_NLS_KEY("  TGZ                  : Path to the compressed HXT++ job\n"),
        GEN_NLS_KEY("  HXT++(X)             : Path to the HXT++(X) file, optionally compressed \n"),
        GEN_NLS_KEY("  DIR                  : Path to the HXT++ job\n"),
        GEN_NLS_KEY("  -tTYPE               : Type of element in -e (may be step or symbol)\n"),
        GEN_NLS_KEY("  -eNAME               : Name of element to open on startup\n"),
    };
    for (const char *line : lines)
        std::fputs(text(line), stdout);
    std::fflush(stdout);
}

/* jox__main_options
 *     Scans every option: "-help" prints the usage and "-version" the version
 *     text, each ending the process through the exit prompt with 0.
 * Returns 0, or the status of a failed version text. */
int jox__main_options(int ac, char **av)
{
    for (int i = 1; i < ac; i++) {
        if (!av[i] || av[i][0] != '-')
            continue;
        const char *opt = av[i] + 1;
        if (std::strcmp(opt, "help") == 0) {
            gen__nls_init();
            jox__main_usage();
            jox__main_fatal_exit(0);
        }
        if (std::strcmp(opt, "version") == 0) {
            char version[2000];
            GEN_RAISE(csn__ver_text(text(GEN_NLS_KEY("HXT++ Viewer")), version));
            std::fprintf(stderr, "\n%s", version);
            jox__main_fatal_exit(0);
        }
    }
    return E_OK;
}

/* jox__main_env
 *     Maps JOX_EDIR, JOX_TMP and JOX_LANG onto the names the shared modules
 *     read, clears CORSANE_DIR and CORSANE_VER, and makes the installation
 *     directory the root. Returns 0 or the status of a failed put (traced). */
int jox__main_env(void)
{
    static const char *const from[3] = {"JOX_EDIR", "JOX_TMP", "JOX_LANG"};
    static const char *const to[3] = {"CORSANE_EDIR", "CORSANE_TMP", "CORSANE_LANG"};
    for (int i = 0; i < 3; i++) {
        const char *value = std::getenv(from[i]);
        if (value)
            GEN_RAISE(put_env(to[i], value));
    }
    GEN_RAISE(put_env("CORSANE_DIR", ""));
    GEN_RAISE(put_env("CORSANE_VER", ""));
    const char *edir = std::getenv("JOX_EDIR");
    if (edir)
        GEN_RAISE(put_env("KAVRO_HOME", edir));
    const char *env = std::getenv("CORSANE_EDIR");
    if (!env) {
        gen__log_report("INTERNAL", "(env) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("INTERNAL", GEN_NLS_KEY("cannot fing JOX_EDIR/CORSANE_EDIR environment variables"));
        return E_OK;
    }
    GEN_RAISE(put_env("CORSANE_DIR", env));
    return E_OK;
}

/* jox__main_job_path
 *     Classifies the first argument as the job path: 0 none or missing, 1 a
 *     file, 2 a directory (registered in the job list); prints the banner when
 *     a job name was found. Returns 0, 112001, or the environment's status. */
int jox__main_job_path(int ac, char **av, int *file_type_p)
{
    GEN_ASSERT(L_PTR(file_type_p), JOX_MAIN_STATUS_ARG);
    *file_type_p = 0;
    const char *candidate = (ac > 1 && av[1] && av[1][0] != '-') ? av[1] : nullptr;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui__util_set_viewer_mode(1);
    gen__cfg_set_is_jox(1);
    GEN_RAISE(jox__main_env());
    if (!candidate)
        return E_OK;

    char path[2 * LEN_PATH + 2];
    gen__str_cpy(path, candidate, (int)sizeof(path) - 1);
    std::size_t len = std::strlen(path);
    if (len > 0 && path[len - 1] == '/')
        path[len - 1] = '\0';
    if (path[0] != '/') {
        const char *cwd = gen__fs_get_cwd();
        std::string joined = std::string(cwd ? cwd : "") + "/" + path;
        gen__str_cpy(path, joined.c_str(), (int)sizeof(path) - 1);
    }
    int type = gen__fs_path_type(path);
    if (type == 0) {
        std::fprintf(stderr, text(GEN_NLS_KEY("Illegal path %s \n")), path);
        return E_OK;
    }
    static char job_path[LEN_PATH + 1];
    GEN_CHECK(STRLEN(path) <= (sizeof(job_path)-1));
    gen__str_cpy(job_path, path, (int)sizeof(job_path) - 1);

    char job[LEN_NAME + 1];
    const char *p = job_path;
    for (const char *q = job_path; *q; q++)
        if (*q == '/' || *q == '\\')
            p = q + 1;
    if (p == job_path) {
        GEN_CHECK(STRLEN(job_path) <= (sizeof(job)-1));
        gen__str_cpy(job, job_path, (int)sizeof(job) - 1);
    } else {
        GEN_CHECK(STRLEN(p) <= (sizeof(job)-1));
        gen__str_cpy(job, p, (int)sizeof(job) - 1);
    }
    gen__str_trim(job);
    if (job[0] == '\0') {
        *file_type_p = 0;
        std::fprintf(stderr, text(GEN_NLS_KEY("illegal job path %s\n")), job_path);
        return E_OK;
    }
    *file_type_p = type;
    if (type == 2)
        csn__fwutil_job_add(job_path, job);
    else
        gen__str_cpy(job_file_path, job_path, LEN_PATH);
    std::fprintf(stderr, "\n%s%s%s", stars,
                 text(GEN_NLS_KEY("           HXT++ Viewer - view-only job browser\n")), stars);
    return E_OK;
}

/* jox__main_browser_init
 *     The job browser's registrations. Returns 0 or the failing status (traced). */
int jox__main_browser_init(void)
{
    GEN_RAISE(jox__comm_set_job_units(0));
    GEN_RAISE(jox__clipb_init());
    GEN_RAISE(gdm__etr_init(wox__db_set_attribute_exec, jox__comm_close_attr_page));
    GEN_RAISE(jox__comm_register_job());
    return E_OK;
}

/* jox__main_open_job
 *     Creates the main window and opens the job of the command line, with the
 *     entity named by "-t" and "-e". Returns 0 or the failing status (traced). */
int jox__main_open_job(int ac, char **av, int file_type)
{
    char ent[LEN_NAME + 1] = "";
    int type = -1;
    for (int i = 1; i < ac; i++) {
        if (!av[i] || av[i][0] != '-')
            continue;
        if (av[i][1] == 'e' || av[i][1] == 'E') {
            GEN_CHECK(STRLEN(&av[i][2]) <= (sizeof(ent)-1));
            gen__str_cpy(ent, &av[i][2], (int)sizeof(ent) - 1);
        } else if (av[i][1] == 't' || av[i][1] == 'T') {
            for (int t = 0; t < 32; t++)
                if (gen__str_cmp_nc(&av[i][2], entity_types[t]) == 0) {
                    type = t;
                    break;
                }
        }
    }
    GEN_RAISE(jox__clipb_create_main());
    if (file_type == 1) {
        GEN_RAISE(jox__db_open_path(job_file_path));
        return E_OK;
    }
    if (file_type != 2)
        return E_OK;
    char job[LEN_NAME + 1] = "";
    GEN_RAISE(csn__fwutil_job_last(job));
    if (job[0] == '\0')
        return E_OK;
    int job_id = -1;
    GEN_RAISE(jox__db_open_job(job, &job_id));
    if (type < 0)
        type = 0;
    else if (ent[0])
        GEN_RAISE(jox__comm_open_entity(job_id, type, ent));
    GEN_RAISE(jox__clipb_show_job_list(type, job));
    return E_OK;
}

/* jox__main_loop
 *     Runs the event loop on the job browser's main window; without a window
 *     there is nothing to run. */
void jox__main_loop(void)
{
    void *shell = nullptr;
    int status = jox__clipb_main_widget(&shell);
    if (status != E_OK || shell == nullptr) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return;
    }
    gui__xm_main_loop(shell, jox__main_event_before, jox__main_event_after, jox__main_timer, 10);
}

int jox__main_pixmaps_dir(char *buf)
{
    std::snprintf(buf, LEN_PATH + 1, "%s/all/pixmaps", csn__ver_get_epath());
    return E_OK;
}

/* jox__main_exit
 *     The orderly end: optionally saves the log under the root's "logs"
 *     folder, closes it, removes this process's temporary files and ends the
 *     process with 0 at once. */
void jox__main_exit(int save_log)
{
    char stamp[31];
    std::time_t now = std::time(nullptr);
    struct tm lt;
    localtime_r(&now, &lt);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d.%H%M", &lt);
    char saved[LEN_PATH + 1];
    std::snprintf(saved, sizeof(saved), "%s/wox.%s.%d", csn__ver_get_root("/logs"), stamp, (int)getpid());
    if (save_log) {
        std::printf(text(GEN_NLS_KEY("\nlog written to %s\n")), saved);
        std::fputs(text(GEN_NLS_KEY("Hit <Enter> to continue>\n")), stdout);
        wait_for_enter();
    }
    gen__unix_sleep(2);
    gen__log_close(save_log ? saved : nullptr);
    gen__fs_temp_cleanup(csn__ver_get_tmp());
    if (std::getenv("PURIFY_MEMORY_LEAKS"))
        gen__mem_table_release();
    end_process(0);
}

/* jox__main_fatal_exit
 *     Prints the exit prompt, waits for Enter (or the end of input) and ends
 *     the process at once with the code. */
void jox__main_fatal_exit(int code)
{
    std::fputs(text(GEN_NLS_KEY("Hit <Enter> to continue>\n")), stdout);
    wait_for_enter();
    end_process(code);
}

/* jox__main_run
 *     The program: version record, current directory, options, job path,
 *     initialisation, module initialisations, job browser, the job of the
 *     command line, event loop. Returns the process's exit code. */
int jox__main_run(int ac, char **av)
{
    csn__ver_set("08", "02", "81", "29Mar09", "154735");
    int status = gen__fs_set_cwd();
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    status = jox__main_options(ac, av);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    int file_type = 0;
    status = jox__main_job_path(ac, av, &file_type);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    status = jox__main_init();
    if (status != E_OK) {
        gen__log_report("ERROR", GEN_NLS_KEY("fatal error (error = %d)"), status);
        jox__main_fatal_exit(1);
    }
    gui__xm_process_events();
    if (jox__main_modules_init() != E_OK)
        jox__main_fatal_exit(1);
    csn__cfg_set_rtns(nullptr, edt__glyrs_refresh_all, nullptr, nullptr, nullptr);
    status = jox__main_browser_init();
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    if (jox__main_open_job(ac, av, file_type) != E_OK)
        jox__main_fatal_exit(1);
    jox__main_loop();
    return E_OK;
}
