/* dml_drl_opt.cpp
 *     Drill optimisation through an external program: the round holes of a
 *     drill layer, grouped by tool, written to an exchange file, reordered by
 *     the optimiser and read back into a second layer; the drill path length
 *     per tool; and the site hook that answers a tool's finished drill size
 *     and bit. Programs run by argument vector, never through a shell. */
#include "dml.h"
#include "dml_stp_fill.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace {

const double UNITS_PER_INCH = 10160000.0;
const int MAX_COORD = 1016000000; /* 100 inches */

/* The environment words of one child, restored when it has run. */
struct drl_env_guard {
    struct saved {
        const char *name;
        bool had;
        std::string old;
    } v[2];
    int n = 0;
    void set(const char *name, const char *value)
    {
        const char *old = std::getenv(name);
        v[n] = {name, old != nullptr, old ? old : ""};
        n++;
        setenv(name, value, 1);
    }
    ~drl_env_guard()
    {
        for (int i = 0; i < n; i++) {
            if (v[i].had)
                setenv(v[i].name, v[i].old.c_str(), 1);
            else
                unsetenv(v[i].name);
        }
    }
};

/* The job and step names of a layer (empty without one). */
void drl_names(int lyrid, char *job, char *stp)
{
    job[0] = stp[0] = '\0';
    if (!IS_LYR(lyrid))
        return;
    int stpid = dml_table[lyrid].parent;
    int jobid = NULL_DID;
    if (dml__data_jobid_get(lyrid, &jobid) == E_OK && VALID_ID(jobid))
        std::snprintf(job, LEN_NAME + 1, "%s", dml_table[jobid].name);
    if (VALID_ID(stpid))
        std::snprintf(stp, LEN_NAME + 1, "%s", dml_table[stpid].name);
}

int drl_grow_step(int alloc, int lo, int hi)
{
    return std::clamp(alloc * 2, lo, hi);
}

/* The tool of a symbol, appended when new. */
int drl_opt_tool(dml_drl_opt_struc *req, int sym_type, int sym, int *index_p)
{
    for (int i = 0; i < req->num_tool; i++)
        if (req->tools[i].sym_type == sym_type && req->tools[i].sym == sym) {
            *index_p = i;
            return E_OK;
        }
    if (req->num_tool == req->alloc_tool) {
        int add = drl_grow_step(req->alloc_tool, 10, 1000000);
        void *p = GEN_REALLOC(req->tools, sizeof(dml_drl_opt_tool) * (size_t)(req->alloc_tool + add));
        GEN_ASSERT((p != NULL), DML_DRL_STATUS_ARG);
        req->tools = (dml_drl_opt_tool *)p;
        req->alloc_tool += add;
    }
    dml_drl_opt_tool *t = &req->tools[req->num_tool];
    std::memset(t, 0, sizeof(*t));
    t->sym_type = sym_type;
    t->sym = sym;
    t->num = req->num_tool + 1;
    *index_p = req->num_tool++;
    return E_OK;
}

int drl_opt_collect_cb(const dml_f_struc *f0, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)lyrid;
    dml_drl_opt_struc *req = (dml_drl_opt_struc *)user_data;
    if (F_TYPE(f0) != DML_F_TYPE_PAD || F_SYM_TYPE(f0) != DML_F_SYM_ROUND)
        return E_OK;
    mat_point_struc pt = {f0->f.pad.x, f0->f.pad.y};
    if (L_PTR(trans))
        mat__trans_point(&pt, trans);
    int i = -1;
    GEN_RAISE(drl_opt_tool(req, F_SYM_TYPE(f0), f0->sym, &i));
    dml_drl_opt_tool *t = &req->tools[i];
    if (t->num_pads == t->alloc_pads) {
        int add = drl_grow_step(t->alloc_pads, 1000, 1000000);
        void *p = GEN_REALLOC(t->pads, sizeof(mat_point_struc) * (size_t)(t->alloc_pads + add));
        GEN_ASSERT((p != NULL), DML_DRL_STATUS_ARG);
        t->pads = (mat_point_struc *)p;
        t->alloc_pads += add;
    }
    t->pads[t->num_pads++] = pt;
    return E_OK;
}

/* The traversal of a drill layer: nested steps, special pads broken, texts
 * literal. */
void drl_travel_setup(dml_ftravel_struc *ft, dml_ftravel_rtn cb, void *user_data)
{
    std::memset(ft, 0, sizeof(*ft));
    ft->sr_travel = 1;
    ft->break_sym = 1;
    ft->text_mode = 1;
    ft->cb = cb;
    ft->user_data = user_data;
}

void drl_opt_pads_free(dml_drl_opt_struc *req)
{
    for (int i = 0; i < req->num_tool; i++) {
        if (req->tools[i].pads)
            GEN_FREE(req->tools[i].pads);
        req->tools[i].pads = nullptr;
        req->tools[i].num_pads = req->tools[i].alloc_pads = 0;
    }
}

void drl_opt_free(dml_drl_opt_struc *req)
{
    drl_opt_pads_free(req);
    if (req->tools)
        GEN_FREE(req->tools);
    req->tools = nullptr;
    req->num_tool = req->alloc_tool = 0;
}

/* Step 1: the holes by tool into the output exchange file. */
int drl_opt_write(dml_drl_opt_struc *req)
{
    dml_ftravel_struc ft;
    drl_travel_setup(&ft, drl_opt_collect_cb, req);
    GEN_RAISE(dml__ftravel_lyr(req->s_lyrid, &ft, nullptr));
    FILE *fp = GEN_FOPEN(req->out_path, "w");
    if (!L_PTR(fp)) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("can't write to file - %s")), req->out_path);
        GEN_RAISE(DML_DRL_STATUS_ARG);
    }
    req->ofp = fp;
    bool ok = true;
    int hole = 0;
    for (int i = 0; ok && i < req->num_tool; i++) {
        const dml_drl_opt_tool *t = &req->tools[i];
        if (t->num_pads == 0)
            continue;
        ok = std::fprintf(fp, "t %d\n", t->num) > 0;
        for (int k = 0; ok && k < t->num_pads; k++) {
            char xs[64], ys[64];
            dml__data_num2str(t->pads[k].x / UNITS_PER_INCH, 7, 0, xs);
            dml__data_num2str(t->pads[k].y / UNITS_PER_INCH, 7, 0, ys);
            ok = std::fprintf(fp, "p %s %s %d\n", xs, ys, hole++) > 0;
        }
    }
    if (std::fflush(fp) != 0)
        ok = false;
    GEN_FCLOSE(fp);
    req->ofp = nullptr;
    drl_opt_pads_free(req);
    if (!ok) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("can't write to file - %s")), req->out_path);
        GEN_RAISE(DML_DRL_STATUS_ARG);
    }
    return E_OK;
}

/* Step 2: the optimiser run on the two files. */
int drl_opt_run(dml_drl_opt_struc *req)
{
    struct stat st;
    if (req->program[0] != '/' || ::stat(req->program, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(req->program, X_OK) != 0) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("can't execute program - %s")), req->program);
        GEN_RAISE(DML_DRL_STATUS_ARG);
    }
    if (::access(req->out_path, R_OK) != 0) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("can't read from file - %s")), req->out_path);
        GEN_RAISE(DML_DRL_STATUS_ARG);
    }
    if (::access(req->in_path, W_OK) != 0) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("can't write to file - %s")), req->in_path);
        GEN_RAISE(DML_DRL_STATUS_ARG);
    }
    char level[16];
    std::snprintf(level, sizeof(level), "%d", req->level);
    const char *argv[] = {req->program, req->out_path, req->in_path, level, nullptr};
    GEN_RAISE(gen__com_system(argv));
    return E_OK;
}

/* One number of a read-back line. */
bool drl_read_num(const char **s_p, double *v_p)
{
    const char *s = *s_p;
    while (*s == ' ' || *s == '\t')
        s++;
    char *end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    if (end == s || errno != 0 || !std::isfinite(v))
        return false;
    *v_p = v;
    *s_p = end;
    return true;
}

/* Inches to units, rounded half away from zero. */
int drl_inch_units(double v)
{
    return (int)std::lround(v * UNITS_PER_INCH);
}

} // namespace

/* dml__drl_opt_read_line
 *     One line of the optimiser's answer: "t n" (either case, after blanks)
 *     makes tool n current, "p x y" adds a round pad of the current tool at
 *     (x, y) inches to the destination; other lines are ignored.
 * Returns 0, or 218001 for a tool outside the list, a hole before any tool
 * or a coordinate beyond 100 inches. */
int dml__drl_opt_read_line(dml_drl_opt_struc *req, const char *str)
{
    GEN_ASSERT((L_PTR (str) && L_PTR (req)), DML_DRL_STATUS_ARG);
    const char *s = str;
    while (*s == ' ' || *s == '\t')
        s++;
    if (*s == 't' || *s == 'T') {
        s++;
        double v = 0;
        bool is_int = drl_read_num(&s, &v) && v == std::floor(v) && std::fabs(v) < 1e9;
        GEN_ASSERT((is_int), DML_DRL_STATUS_ARG);
        int i = (int)v - 1;
        GEN_ASSERT((i >= 0 && i < req->num_tool), DML_DRL_STATUS_ARG);
        req->cur_sym_type = req->tools[i].sym_type;
        req->cur_sym = req->tools[i].sym;
        req->cur_tool = i;
        return E_OK;
    }
    if (*s != 'p' && *s != 'P')
        return E_OK;
    s++;
    double x = 0, y = 0;
    bool ok = drl_read_num(&s, &x) && drl_read_num(&s, &y);
    GEN_ASSERT((ok), DML_DRL_STATUS_ARG);
    GEN_ASSERT((req->cur_tool >= 0), DML_DRL_STATUS_ARG);
    GEN_ASSERT((std::fabs(x * UNITS_PER_INCH) <= MAX_COORD && std::fabs(y * UNITS_PER_INCH) <= MAX_COORD),
               DML_DRL_STATUS_ARG);
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, req->cur_sym_type);
    F_SET_POLARITY(&f, DML_F_POL_POS);
    f.sym = req->cur_sym;
    f.ind = -1;
    f.f.pad.x = drl_inch_units(x);
    f.f.pad.y = drl_inch_units(y);
    GEN_RAISE(dml__f_add(req->d_lyrid, &f, nullptr, nullptr));
    req->hole_num++;
    return E_OK;
}

namespace {

/* Step 3: the answer read back into the destination layer. */
int drl_opt_read(dml_drl_opt_struc *req)
{
    FILE *fp = GEN_FOPEN(req->in_path, "r");
    if (!L_PTR(fp)) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to open file - %s")), req->in_path);
        GEN_RAISE(DML_DRL_STATUS_ARG);
    }
    req->cur_tool = -1;
    char line[200];
    int status = E_OK;
    while (status == E_OK && std::fgets(line, sizeof(line), fp)) {
        size_t n = std::strlen(line);
        bool whole = n > 0 && line[n - 1] == '\n';
        status = dml__drl_opt_read_line(req, line);
        /* the rest of an over-long line is not a line of its own */
        while (!whole && std::fgets(line, sizeof(line), fp)) {
            n = std::strlen(line);
            whole = n > 0 && line[n - 1] == '\n';
        }
    }
    GEN_FCLOSE(fp);
    GEN_RAISE(status);
    return E_OK;
}

/* A new private exchange file in the temporary folder. */
int drl_opt_temp(const char *word, char *path)
{
    int fd = -1;
    GEN_RAISE(gen__fs_temp_create(gen__kavro_get_tmp(), word, path, &fd));
    ::close(fd);
    return E_OK;
}

void drl_unlink(const char *path)
{
    if (path[0])
        ::unlink(path);
}

} // namespace

/* dml__drl_optimize
 *     Hands the round holes of s_lyrid, by tool, to the optimiser program
 *     (an absolute path of an executable) and adds the holes it answers,
 *     in its order, to d_lyrid. The optimiser gets the output file, the
 *     input file and the level (level + 1; 5 when that is not 1 to 5). A
 *     cancel of the progress leaves d_lyrid as it was; a failure while
 *     reading back keeps the holes added so far. The exchange files are
 *     always deleted.
 * Returns 0 (also when cancelled), 218001, or a callee's status. */
int dml__drl_optimize(int s_lyrid, int d_lyrid, int level, const char *program)
{
    GEN_ASSERT((IS_LYR (s_lyrid) && IS_LYR (d_lyrid)), DML_DRL_STATUS_ARG);
    GEN_ASSERT(L_PTR (program) && std::strlen(program) < sizeof(((dml_drl_opt_struc *)nullptr)->program),
               DML_DRL_STATUS_ARG);
    dml_drl_opt_struc req;
    std::memset(&req, 0, sizeof(req));
    req.s_lyrid = s_lyrid;
    req.d_lyrid = d_lyrid;
    req.level = level + 1;
    if (req.level <= 0 || req.level > 5)
        req.level = 5;
    req.cur_tool = -1;
    std::snprintf(req.program, sizeof(req.program), "%s", program);
    GEN_RAISE(drl_opt_temp("DrOpO", req.out_path));
    int status = drl_opt_temp("DrOpI", req.in_path);
    if (status != E_OK) {
        drl_unlink(req.out_path);
        GEN_RAISE(status);
    }
    const char *frame = "Drill optimization ...";
    int stop = 0;
    progress_open_frame(frame, 10, __FILE__, __LINE__, &stop);
    progress_step_open(frame, 2, 1, __FILE__, __LINE__, &stop);
    status = drl_opt_write(&req);
    stop = 0;
    if (status == E_OK)
        progress_step_open(frame, 6, 1, __FILE__, __LINE__, &stop);
    if (status == E_OK && !stop) {
        status = drl_opt_run(&req);
        drl_unlink(req.out_path);
        if (status == E_OK)
            progress_step_open(frame, 2, 1, __FILE__, __LINE__, &stop);
        if (status == E_OK && !stop)
            status = drl_opt_read(&req);
    }
    drl_unlink(req.out_path);
    drl_unlink(req.in_path);
    drl_opt_free(&req);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    return E_OK;
}

namespace {

struct drl_path_coll {
    dml_drl_path_report *rep;
    int num, alloc;
};

int drl_path_cb(const dml_f_struc *f0, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)lyrid;
    drl_path_coll *c = (drl_path_coll *)user_data;
    if (F_TYPE(f0) != DML_F_TYPE_PAD || F_SYM_TYPE(f0) != DML_F_SYM_ROUND)
        return E_OK;
    mat_point_struc pt = {f0->f.pad.x, f0->f.pad.y};
    if (L_PTR(trans))
        mat__trans_point(&pt, trans);
    int i = 0;
    while (i < c->num && !(c->rep[i].sym_type == F_SYM_TYPE(f0) && c->rep[i].sym == f0->sym))
        i++;
    if (i == c->num) {
        if (c->num == c->alloc) {
            int add = drl_grow_step(c->alloc, 10, 1000000);
            void *p = GEN_REALLOC(c->rep, sizeof(dml_drl_path_report) * (size_t)(c->alloc + add));
            GEN_ASSERT((p != NULL), DML_DRL_STATUS_ARG);
            c->rep = (dml_drl_path_report *)p;
            c->alloc += add;
        }
        dml_drl_path_report *r = &c->rep[c->num++];
        std::memset(r, 0, sizeof(*r));
        r->sym_type = F_SYM_TYPE(f0);
        r->sym = f0->sym;
        r->last.x = r->last.y = -2147483647;
    }
    dml_drl_path_report *r = &c->rep[i];
    if (r->count > 0) {
        double d = std::hypot((double)pt.x - r->last.x, (double)pt.y - r->last.y);
        r->length += d * 0.001 * 0.0000984251968503937;
    }
    r->last = pt;
    r->count++;
    return E_OK;
}

} // namespace

/* dml__drl_path_report
 *     The drill path of a layer per tool (round pads in travel order): its
 *     length in inches, last hole and hole count. The caller frees
 *     *report_p (none when the layer has no round pad).
 * Returns 0, 218001, or the traversal's status. */
int dml__drl_path_report(int lyrid, dml_drl_path_report **report_p, int *num_report_p)
{
    GEN_ASSERT((L_PTR (report_p) && L_PTR (num_report_p)), DML_DRL_STATUS_ARG);
    GEN_ASSERT((IS_LYR (lyrid)), DML_DRL_STATUS_ARG);
    *report_p = nullptr;
    *num_report_p = 0;
    drl_path_coll c = {nullptr, 0, 0};
    dml_ftravel_struc ft;
    drl_travel_setup(&ft, drl_path_cb, &c);
    int status = dml__ftravel_lyr(lyrid, &ft, nullptr);
    if (status != E_OK) {
        if (c.rep)
            GEN_FREE(c.rep);
        GEN_RAISE(status);
    }
    *report_p = c.rep;
    *num_report_p = c.num;
    return E_OK;
}

/* dml__drl_path_length
 *     The sum of the tools' drill path lengths, in inches. */
int dml__drl_path_length(int lyrid, double *length_p)
{
    GEN_ASSERT((L_PTR (length_p)), DML_DRL_STATUS_ARG);
    *length_p = 0;
    dml_drl_path_report *rep = nullptr;
    int num = 0;
    GEN_RAISE(dml__drl_path_report(lyrid, &rep, &num));
    for (int i = 0; i < num; i++)
        *length_p += rep[i].length;
    if (rep)
        GEN_FREE(rep);
    return E_OK;
}

/* ---- The drill-size hook ---- */

namespace {

const char *const hook_types[] = {"PLATE", "NPLATE", "VIA"};
const char *const hook_types2[] = {"STD", "LASER", "PHOTO", "PRESSFIT"};

/* Whether edt_hs_script asks for the installation's own runner. */
bool hook_own_runner()
{
    std::string val;
    bool found = false;
    if (gen__cfg_get_text("edt_hs_script", &val, &found) != E_OK || !found)
        return false;
    return gen__str_cmp_nc(val.c_str(), "corsane") == 0;
}

bool has_control_chars(const char *s)
{
    for (; *s; s++)
        if ((unsigned char)*s < 0x20 || *s == 0x7f)
            return true;
    return false;
}

/* Reads "size [bit]" from the answer file: the size in mils, the bit up
 * to 64 printable characters. */
int hook_read_answer(const char *path, dml_drl_hook_struc *hook)
{
    FILE *fp = GEN_FOPEN(path, "r");
    if (!L_PTR(fp)) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Temporary file was not created - %s")), path);
        return E_OK;
    }
    char buf[256];
    size_t n = std::fread(buf, 1, sizeof(buf) - 1, fp);
    buf[n] = '\0';
    GEN_FCLOSE(fp);
    ::unlink(path);
    const char *s = buf;
    double mils = 0;
    if (!drl_read_num(&s, &mils)) {
        gen__log_report("ERROR", "%s", gen__nls_nlst(GEN_NLS_KEY("no numeric value was returned from the script")));
        return DML_DRL_STATUS_HOOK;
    }
    double units = std::round(mils * 10160.0);
    if (!(units >= 0 && units <= DML_DRL_MAX_SIZE)) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("value that was returned from the script\nis illegal - %.6lf")),
                        mils);
        return DML_DRL_STATUS_HOOK;
    }
    hook->out_drill_size = dml__fsym_round_size((int)units);
    while (*s == ' ' || *s == '\t')
        s++;
    int len = 0;
    while (s[len] && len < (int)sizeof(hook->out_bit) - 1 && s[len] > ' ' && s[len] < 0x7f)
        len++;
    std::memcpy(hook->out_bit, s, (size_t)len);
    hook->out_bit[len] = '\0';
    return E_OK;
}

} // namespace

/* dml__drl_size_hook
 *     Asks the site script "hooks/drill_size" for the finished drill size
 *     and bit of a tool: its arguments are the thickness and drill size in
 *     mils, the type word, the tolerances in mils, the user parameters
 *     ("empty_user_params" when empty), the answer file, the tool number and
 *     the second type word; JOB and STEP are in its environment. Without a
 *     script, or when the script fails or leaves no answer, the outputs stay
 *     the given size and no bit.
 * Returns 0, 218001 for bad arguments (control characters in the user
 * parameters too), 218004 for an answer that is not a legal size. */
int dml__drl_size_hook(dml_drl_hook_struc *hook)
{
    GEN_ASSERT(L_PTR (hook) && hook->thickness >= 0 && L_PTR (hook->user_params), DML_DRL_STATUS_ARG);
    GEN_ASSERT((hook->type >= 0 && hook->type < (int)LENGTH(hook_types)), DML_DRL_STATUS_ARG);
    GEN_ASSERT((hook->type2 >= 0 && hook->type2 < (int)LENGTH(hook_types2)), DML_DRL_STATUS_ARG);
    GEN_ASSERT(!has_control_chars(hook->user_params), DML_DRL_STATUS_ARG);
    hook->out_drill_size = hook->drill_size;
    hook->out_bit[0] = '\0';
    char job[LEN_NAME + 1], stp[LEN_NAME + 1];
    drl_names(hook->lyrid, job, stp);
    char script[LEN_PATH + 1];
    int found = 0;
    GEN_RAISE(gen__kavro_dir_path(KAVRO_DIR_HOST | KAVRO_DIR_SYS | KAVRO_DIR_EDIR, "hooks/drill_size", script,
                                  sizeof(script), &found));
    if (!found)
        return E_OK;
    char out[LEN_PATH + 1];
    int fd = -1;
    GEN_RAISE(gen__fs_temp_create(gen__kavro_get_tmp(), "drill_size", out, &fd));
    ::close(fd);
    const double mil = 10160.0;
    char a_thick[64], a_size[64], a_min[64], a_max[64], a_tool[16];
    std::snprintf(a_thick, sizeof(a_thick), "%.6f", hook->thickness / mil);
    std::snprintf(a_size, sizeof(a_size), "%.6f", hook->drill_size / mil);
    std::snprintf(a_min, sizeof(a_min), "%.6f", hook->min_tol / mil);
    std::snprintf(a_max, sizeof(a_max), "%.6f", hook->max_tol / mil);
    std::snprintf(a_tool, sizeof(a_tool), "%d", hook->tool_num);
    char params[200];
    std::snprintf(params, sizeof(params), "%s", hook->user_params[0] ? hook->user_params : "empty_user_params");
    const char *argv[] = {script, a_thick, a_size, hook_types[hook->type], a_min, a_max, params, out, a_tool,
                          hook_types2[hook->type2], nullptr};
    int code = 0, status = E_OK;
    if (hook_own_runner() || hook->runner == nullptr) {
        drl_env_guard env;
        env.set("JOB", job);
        env.set("STEP", stp);
        status = gen__com_spawn(argv, nullptr, out, 1, &code);
        if (status == E_OK && code != 0)
            status = code > 0 ? code : GEN_UNIX_STATUS_FAIL;
    } else {
        char env_job[LEN_NAME + 8], env_stp[LEN_NAME + 8];
        std::snprintf(env_job, sizeof(env_job), "JOB=%s", job);
        std::snprintf(env_stp, sizeof(env_stp), "STEP=%s", stp);
        status = hook->runner(script, argv, env_job, env_stp);
    }
    if (status != E_OK) {
        gen__log_report("ERROR",
                        gen__nls_nlst(GEN_NLS_KEY("An error ocurred when running the script : \n%s.\nReturn status = %d\n")),
                        script, status);
        ::unlink(out);
        return E_OK;
    }
    GEN_RAISE(hook_read_answer(out, hook));
    return E_OK;
}

/* dml__drl_tool_finish_size
 *     The finished size of the tool of that number in the layer's table; 0
 *     when there is none or it is not positive. */
int dml__drl_tool_finish_size(int lyrid, int tool_num, int *size_p)
{
    GEN_ASSERT(L_PTR (size_p), DML_DRL_STATUS_ARG);
    *size_p = 0;
    dml_drl_tools tools;
    std::memset(&tools, 0, sizeof(tools));
    GEN_RAISE(dml__drl_get_tools(lyrid, 0, &tools));
    for (int i = 0; i < tools.num_tools; i++)
        if (tools.tools[i].num == tool_num && tools.tools[i].finish_size > 0)
            *size_p = tools.tools[i].finish_size;
    dml__drl_tools_free(&tools);
    return E_OK;
}

/* dml__drl_renumber_entry
 *     The feature renumbering of the tool table. */
int dml__drl_renumber_entry(int lyrid, const dml_drl_tool *tool, int num_tool, const int32_t *old_tcode)
{
    GEN_RAISE(dml__drl_renumber_f(lyrid, tool, num_tool, old_tcode));
    return E_OK;
}
