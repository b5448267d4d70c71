/* edt_ffilter_hook.cpp
 *     The titles of the library's user filters and the way back from a
 *     title, the runner of one stored filter command line in an editor, and
 *     the site's hook filters: the "names" file of titles and the hook
 *     script run for a hook filter's name. */
#include "edt.h"

#include "csn.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#define ARG EDT_FFILTER_STATUS_ARG
#define HOOK_DIR "hooks/ffilters"
#define HOOK_LINE 198

namespace {

/* The commands a stored line may run: filter commands, their resets and
 * "clear_highlight". */
const char *const allowed_cmds[] = {"filter_set",      "filter_reset",     "filter_adv_set",   "filter_adv_reset",
                                    "filter_atr_set",  "filter_atr_reset", "filter_comp_set",  "filter_comp_reset",
                                    "clear_highlight"};

bool line_allowed(const char *line)
{
    std::string name(line, std::strcspn(line, ","));
    size_t b = name.find_first_not_of(" \t");
    size_t e = name.find_last_not_of(" \t");
    name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
    for (const char *c : allowed_cmds)
        if (name == c)
            return true;
    return false;
}

bool file_exists(const char *path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::string strip(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

/* Appends a new copy of text to a growing list. */
int list_add(std::vector<char *> *list, const std::string &text)
{
    char *p = GEN_STRDUP(text.c_str());
    if (!p) {
        gen__log_report("INTERNAL", "(L_PTR (p)) at %s %d\n", __FILE__, __LINE__);
        return EDT_FFILTER_STATUS_ALLOC;
    }
    list->push_back(p);
    return E_OK;
}

void list_free(std::vector<char *> *list)
{
    for (char *p : *list)
        GEN_FREE(p);
    list->clear();
}

/* A list handed out: a new array of the texts (none for an empty list). */
int list_out(std::vector<char *> *list, char ***out_p)
{
    *out_p = nullptr;
    if (list->empty())
        return E_OK;
    char **arr = (char **)GEN_MALLOC(list->size() * sizeof(char *));
    if (!arr) {
        gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
        list_free(list);
        return EDT_FFILTER_STATUS_ALLOC;
    }
    std::memcpy(arr, list->data(), list->size() * sizeof(char *));
    *out_p = arr;
    list->clear();
    return E_OK;
}

} // namespace

/* edt__ffilter_ufilter_titles
 *     The titles of the library's user filters: the name padded to the
 *     longest name (at least 20), "   - " and the description. */
int edt__ffilter_ufilter_titles(char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    int width = 0;
    GEN_RAISE(dml__ufilter_list(list_p, num_list_p, EDT_UFILTER_MIN_WIDTH, &width, EDT_UFILTER_SEP));
    return E_OK;
}

/* edt__ffilter_ufilter_of_title
 *     The user filter of a title (the text before "   - ", blanks and tabs
 *     stripped), or -1. */
int edt__ffilter_ufilter_of_title(const char *title, int *ufilter_id_p)
{
    GEN_ASSERT(L_PTR (title) && L_PTR (ufilter_id_p), ARG);
    *ufilter_id_p = NULL_DID;
    char buf[4000];
    gen__str_cpy(buf, title, sizeof(buf) - 1);
    char *sep = std::strstr(buf, EDT_UFILTER_SEP);
    if (sep)
        *sep = '\0';
    std::string name = strip(buf);
    GEN_RAISE(dml__ufilter_find(name.c_str(), ufilter_id_p));
    return E_OK;
}

/* edt__ffilter_cmd_line_run
 *     Runs one stored command line in the editor's command group with the
 *     editor's units; it is journalled like any other. A line that is not a
 *     filter command, a filter reset or "clear_highlight" is refused. */
int edt__ffilter_cmd_line_run(int edt_num, const char *cmd)
{
    GEN_ASSERT(L_PTR (cmd), ARG);
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    std::string line(cmd, std::min(std::strlen(cmd), (size_t)DML_UFILTER_LEN_CMD));
    if (!line_allowed(line.c_str())) {
        gen__log_report("ERROR", "Not a filter command, not run - %s", line.c_str());
        gen__err_ext_set(EDT_FFILTER_STATUS_REFUSED, "%s", line.c_str());
        return EDT_FFILTER_STATUS_REFUSED;
    }
    int units = 0;
    GEN_RAISE(edt__data_units(edt_num, &units));
    GEN_RAISE(gen__line_run(line.c_str(), edt_num, units, nullptr, nullptr, 0, nullptr, -1));
    return E_OK;
}

/* edt__ffilter_hook_dir
 *     The site folder "hooks/ffilters" (path_p holds LEN_PATH + 1 bytes). */
int edt__ffilter_hook_dir(char *path_p)
{
    GEN_ASSERT(L_PTR (path_p), ARG);
    GEN_RAISE(csn__fwutil_get_path(0, HOOK_DIR, path_p, LEN_PATH + 1));
    return E_OK;
}

/* edt__ffilter_hook_names_read
 *     The titles (and, when names_p is given, the names) of the "names"
 *     file, in line order; no file gives empty lists. A line longer than 198
 *     characters is reported with the file and the line, and skipped. */
int edt__ffilter_hook_names_read(char ***titles_p, int *num_p, char ***names_p)
{
    GEN_ASSERT(L_PTR (titles_p) && L_PTR (num_p), ARG);
    *titles_p = nullptr;
    *num_p = 0;
    if (names_p)
        *names_p = nullptr;
    char dir[LEN_PATH + 1];
    GEN_RAISE(edt__ffilter_hook_dir(dir));
    std::string path = std::string(dir) + "/" + "names";
    if (!file_exists(path.c_str()))
        return E_OK;
    FILE *fp = gen__fs_fopen(path.c_str(), "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "fopen", std::strerror(errno), __FILE__,
                        __LINE__);
        gen__err_ext_set(EDT_FFILTER_STATUS_FILE, "File : %s", path.c_str());
        return EDT_FFILTER_STATUS_FILE;
    }
    std::vector<char *> titles, names;
    int status = E_OK, line_no = 0;
    std::string raw;
    int c = 0;
    while (status == E_OK && c != EOF) {
        raw.clear();
        while ((c = std::fgetc(fp)) != EOF && c != '\n')
            raw.push_back((char)c);
        if (c == EOF && raw.empty())
            break;
        line_no++;
        if (raw.size() > HOOK_LINE) {
            gen__log_report("WARNING", "Line too long, skipped - %s, line %d", path.c_str(), line_no);
            continue;
        }
        std::string line = strip(raw);
        size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        std::string name = line.substr(0, blank), title = strip(line.substr(blank + 1));
        if (name.empty() || title.empty())
            continue;
        status = list_add(&titles, title);
        if (status == E_OK && names_p)
            status = list_add(&names, name);
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    int num = (int)titles.size();
    if (status == E_OK)
        status = list_out(&titles, titles_p);
    if (status == E_OK && names_p) {
        status = list_out(&names, names_p);
        if (status != E_OK) {
            gen__str_list_free(*titles_p, num);
            *titles_p = nullptr;
        }
    }
    if (status != E_OK) {
        list_free(&titles);
        list_free(&names);
        GEN_TRACE();
        return status;
    }
    *num_p = num;
    return E_OK;
}

/* edt__ffilter_hook_name_of
 *     The name (200 bytes) of the first hook filter whose title is title;
 *     139001 without a report when none is. */
int edt__ffilter_hook_name_of(const char *title, char *name_p)
{
    GEN_ASSERT(L_PTR (title) && L_PTR (name_p), ARG);
    name_p[0] = '\0';
    char **titles = nullptr, **names = nullptr;
    int num = 0;
    GEN_RAISE(edt__ffilter_hook_names_read(&titles, &num, &names));
    bool found = false;
    for (int i = 0; i < num && !found; i++)
        if (std::strcmp(titles[i], title) == 0) {
            gen__str_cpy(name_p, names[i], EDT_HOOK_FIELD - 1);
            found = true;
        }
    gen__str_list_free(titles, num);
    gen__str_list_free(names, num);
    return found ? E_OK : ARG;
}

/* edt__ffilter_hook_run
 *     Runs the site's hook script for a hook filter name with the texts
 *     "JOB=<job>" and "STEP=<step>" of the editor. */
int edt__ffilter_hook_run(int edt_num, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name), ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(edt__ffilter_hook_dir(dir));
    std::string path = std::string(dir) + "/" + "script";
    if (!file_exists(path.c_str())) {
        gen__err_ext_set(EDT_FFILTER_STATUS_FILE, "File : %s", path.c_str());
        return EDT_FFILTER_STATUS_FILE;
    }
    char stp_name[LEN_NAME + 1] = "", job_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(edt->stpid, stp_name));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(edt->stpid, &jobid));
    GEN_RAISE(dml__data_get_name(jobid, job_name));
    std::string job_arg = std::string("JOB=") + job_name, stp_arg = std::string("STEP=") + stp_name;
    GEN_RAISE(scr__main_set_cur_group());
    int run_status = E_OK;
    GEN_RAISE(scr__main_run(path.c_str(), -1, name, job_arg.c_str(), stp_arg.c_str(), nullptr, &run_status));
    GEN_RAISE(run_status);
    return E_OK;
}
