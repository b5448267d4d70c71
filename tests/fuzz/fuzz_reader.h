/* fuzz_reader.h
 *     Shared by the readers' fuzz targets. Each process makes one private
 *     folder (0700) holding a job "job" with its attribute table, a step "pcb",
 *     its layer "top" and the font "standard"; a target writes the input where
 *     its reader expects it (fuzz::put) and calls the reader. After every input
 *     the entities the reading made are deleted and the layer emptied, so the
 *     next input meets the same job. Readers keep a few buffers for the next
 *     reading, so blocks of the memory layer still held after an input are a
 *     leak only when they pile up: more than leak_margin over the level after
 *     the first input ends the process with a dump of the table. A target
 *     that sets read_twice (through its set-up) has every input read a second
 *     time: the buffers the first reading kept serve the second, so any block
 *     more after the second reading than after the first is a leak of that
 *     one input, and ends the process the same way.
 *
 * A target is one file that includes this header and defines
 *     int fuzz_read(const uint8_t *data, size_t size)
 * returning the reader's status. */
#ifndef JOX_TESTS_FUZZ_READER_H
#define JOX_TESTS_FUZZ_READER_H

#include "csn.h"
#include "dml.h"
#include "gen.h"
#include "iol.h"
#include "iol_eda.h"
#include "iol_ufilter.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int fuzz_read(const uint8_t *data, size_t size);

namespace fuzz
{

struct world_struc {
    std::string dir; /* the private folder, also the job's folder */
    int job = NULL_DID;
    int atrid = NULL_DID;
    int stp = NULL_DID;
    int lyr = NULL_DID;
    int fnt = NULL_DID;
};

/* The status of the last input and what was reported for it. */
inline int last_status = 0;
inline std::string last_error;
/* A target's own set-up, run once after the job is made (see on_setup). */
inline void (*target_setup)(void) = nullptr;

/* Registers a target's set-up: static int s = fuzz::on_setup(routine); */
inline int on_setup(void (*rtn)(void))
{
    target_setup = rtn;
    return 0;
}

/* Blocks a reader may keep for later readings beyond what the first kept. */
inline int leak_margin = 1000;
/* Every input read twice, the second reading keeping no more blocks. */
inline bool read_twice = false;

inline void collect(int, const char *, const char *fmt, va_list args)
{
    if (last_error.size() > 1000)
        return;
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    std::string line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    if (line.empty() || line.compare(0, 12, "read file - ") == 0)
        return;
    last_error += (last_error.empty() ? "" : " | ") + line;
}

inline const char *login_name()
{
    return "fuzz";
}

inline std::string &dir_made()
{
    static std::string d;
    return d;
}

inline void remove_dir()
{
    std::error_code ec;
    if (!dir_made().empty())
        std::filesystem::remove_all(dir_made(), ec);
}

inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz set-up failed: %s\n", what);
    std::abort();
}

/* The job, step, layer and font, made on first use. */
inline world_struc &world()
{
    static world_struc w;
    if (!w.dir.empty())
        return w;
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/jox-fuzz-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        fail("mkdtemp");
    chmod(name.data(), 0700);
    w.dir = name.data();
    dir_made() = w.dir;
    std::atexit(remove_dir);
    std::filesystem::create_directories(w.dir + "/tmp");
    std::filesystem::create_directories(w.dir + "/home");
    setenv("KAVRO_HOME", (w.dir + "/home").c_str(), 1);
    gen__kavro_set_tmp((w.dir + "/tmp").c_str());
    gen__log_set_redirect(collect);

    dml_data_hook hook = {"login_name", (void *)login_name};
    if (dml__data_set_hooks(&hook, 1) != E_OK)
        fail("hooks");
    dml__data_set_track(0);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    if (dml__data_create(DML_ENT_TYPE_JOB, "job", ROOT_ID, 0, &w.job) != E_OK)
        fail("job");
    dml_data_arg a = DML_ARG("dir_path", w.dir.c_str());
    if (dml__data_set(w.job, &a, 1) != E_OK)
        fail("job folder");
    if (dml__data_create(DML_ENT_TYPE_ATR, "attr", w.job, 0, &w.atrid) != E_OK)
        fail("attribute table");
    dml_data_arg t = DML_ARG("job_atrid", w.atrid);
    if (dml__data_set(w.job, &t, 1) != E_OK)
        fail("job attributes");
    if (dml__data_create(DML_ENT_TYPE_STP, "pcb", w.job, 0, &w.stp) != E_OK)
        fail("step");
    if (dml__data_create(DML_ENT_TYPE_LYR, "top", w.stp, 0, &w.lyr) != E_OK)
        fail("layer");
    if (dml__data_create(DML_ENT_TYPE_FNT, "standard", w.job, 0, &w.fnt) != E_OK)
        fail("font");
    ((dml_fnt_struc *)ENT_PTR(w.fnt).any)->fnt_xsize = 1016000;
    ((dml_fnt_struc *)ENT_PTR(w.fnt).any)->fnt_ysize = 1016000;
    std::filesystem::create_directories(w.dir + "/steps/pcb/layers/top");
    /* the message catalogue hands its texts out in a ring of buffers, each
     * made when first used: all made now, they are not taken for blocks a
     * reading kept */
    const std::string key = std::string(GEN_NLS_MARKER) + "fuzz.cpp" + GEN_NLS_MARKER + "0" + GEN_NLS_MARKER + "1" +
                            GEN_NLS_MARKER + "x";
    for (int i = 0; i < 1000; i++) {
        const char *text = nullptr;
        gen__nls_cut(key.c_str(), nullptr, nullptr, nullptr, &text);
    }
    if (target_setup != nullptr)
        target_setup();
    return w;
}

/* Writes the input at rel below the private folder (folders made) and gives
 * the full path. */
inline std::string put(const std::string &rel, const uint8_t *data, size_t size)
{
    std::string path = world().dir + "/" + rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr)
        fail("input file");
    if (size && std::fwrite(data, 1, size, fp) != size)
        fail("input write");
    std::fclose(fp);
    return path;
}

/* Removes rel below the private folder, whatever it is. */
inline void drop(const std::string &rel)
{
    std::error_code ec;
    std::filesystem::remove_all(world().dir + "/" + rel, ec);
}

/* The files of a step with components, written below the private folder: a
 * matrix (read at once) of the step, its top component layer "comp_+_top"
 * (row 1) and a signal layer "top" (row 2), and the step's EDA data with the
 * nets given (NET and SNT lines) and two packages, CHIP with pins 1 and 2 and
 * CONN with pins A and B. The step and its layers are the caller's to make. */
inline void put_component_step(const std::string &step, const char *nets)
{
    std::string upper = step;
    for (char &c : upper)
        c = (char)std::toupper((unsigned char)c);
    const std::string matrix = "STEP {\n COL=1\n NAME=" + upper +
                               "\n}\n"
                               "LAYER {\n ROW=1\n CONTEXT=BOARD\n TYPE=COMPONENT\n NAME=COMP_+_TOP\n"
                               " POLARITY=POSITIVE\n}\n"
                               "LAYER {\n ROW=2\n CONTEXT=BOARD\n TYPE=SIGNAL\n NAME=TOP\n"
                               " POLARITY=POSITIVE\n}\n";
    const std::string eda = std::string("HDR fuzz\n"
                                        "LYR top\n") +
                            nets +
                            "PKG CHIP 0.06 -0.05 -0.025 0.05 0.025\n"
                            "RC -0.05 -0.025 0.1 0.05\n"
                            "PIN 1 S -0.03 0 0 E S\n"
                            "RC -0.045 -0.015 0.03 0.03\n"
                            "PIN 2 S 0.03 0 0 U D\n"
                            "SQ 0.03 0 0.015\n"
                            "PKG CONN 0.1 -0.1 -0.04 0.1 0.04\n"
                            "RC -0.1 -0.04 0.2 0.08\n"
                            "PIN A T -0.05 0 0 N T\n"
                            "CR -0.05 0 0.02\n"
                            "PIN B T 0.05 0 0 U H\n"
                            "CR 0.05 0 0.02\n";
    put("matrix/matrix", (const uint8_t *)matrix.data(), matrix.size());
    int lstid = NULL_DID;
    if (iol__corsane_read_matrix(world().job, "matrix", &lstid) != E_OK)
        fail("matrix");
    put("steps/" + step + "/eda/data", (const uint8_t *)eda.data(), eda.size());
}

inline std::vector<char> slots_in_use()
{
    std::vector<char> used((size_t)num_dml_table, 0);
    for (int i = 1; i < num_dml_table; i++)
        used[(size_t)i] = dml_table[i].type != DML_ENT_TYPE_NONE;
    return used;
}

inline int blocks_in_use()
{
    gen_mem_info_struc info = {};
    gen__mem_get_info(&info);
    return info.alloc_num;
}

/* One reading of an input, then the entities it made deleted and the layer
 * emptied; gives the blocks in use afterwards. */
inline int read_once(const uint8_t *data, size_t size)
{
    std::vector<char> before = slots_in_use();
    last_error.clear();
    last_status = fuzz_read(data, size);
    for (int i = num_dml_table - 1; i > 0; i--)
        if (dml_table[i].type != DML_ENT_TYPE_NONE && ((size_t)i >= before.size() || !before[(size_t)i])) {
            int st = dml__data_delete_no_record(i);
            if (st != E_OK) {
                std::fprintf(stderr, "fuzz: entity %d (type %d) made by the reading cannot be deleted: %d\n%s\n", i,
                             dml_table[i].type, st, last_error.c_str());
                std::abort();
            }
        }
    dml__f_lyr_clear(world().lyr);
    gen__err_ext_reset();
    return blocks_in_use();
}

inline void leaked(int blocks, const char *what)
{
    gen__mem_dump_to("/dev/stderr");
    std::fprintf(stderr, "fuzz: %d blocks of the memory layer left behind by %s (status %d)\n", blocks, what,
                 last_status);
    std::abort();
}

/* Runs one input (twice with read_twice) and counts the blocks. */
inline int run(const uint8_t *data, size_t size)
{
    static int level = -1;
    world();
    int now = read_once(data, size);
    if (read_twice) {
        int again = read_once(data, size);
        if (again > now)
            leaked(again - now, "the second reading of this input");
    }
    if (level < 0)
        level = now;
    if (now > level + leak_margin)
        leaked(now - level, "the readings");
    return 0;
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::run(data, size);
}

int jox_fuzz_last_status(void)
{
    return fuzz::last_status;
}

const char *jox_fuzz_last_error(void)
{
    return fuzz::last_error.c_str();
}

#endif
