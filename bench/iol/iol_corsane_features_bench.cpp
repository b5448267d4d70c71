/* Reading a generated features file of 1,000,000 records of mixed kinds
 * (lines, pads, arcs, small surfaces, texts, some with attributes) into a
 * layer, beside a plain line count of the same file as the I/O floor; the
 * memory a read layer holds per feature; and opening a generated job of 20
 * layers of 100,000 features beside a recursive listing of its folder.
 *
 * Every benchmark makes its own job and scratch folder and removes both when
 * it ends, so the benchmarks run alone or together in any order. */
#include "iol.h"
#include "iol_bench_job.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace
{

const int RECORDS = 1000000;

/* The ratios are taken over the thread's processor time, so that other
 * work on the machine does not change them. */
double cpu_now()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

double seconds_since(double t0)
{
    return cpu_now() - t0;
}

/* The resident size of the process in bytes. */
double resident_bytes()
{
    FILE *fp = std::fopen("/proc/self/statm", "r");
    if (!fp)
        return 0;
    long size = 0, resident = 0;
    if (std::fscanf(fp, "%ld %ld", &size, &resident) != 2)
        resident = 0;
    std::fclose(fp);
    return (double)resident * (double)sysconf(_SC_PAGESIZE);
}

/* The bytes the memory layer holds: its blocks, and the room of its pools'
 * chunks beyond them. */
double held_bytes()
{
    gen_mem_info_struc info;
    std::memset(&info, 0, sizeof info);
    gen__mem_get_info(&info);
    long long spare = 0;
    gen__mem_pool_held(&spare);
    return (double)info.alloc_size + (double)spare;
}

/* The job database's progress messages ("read file - ...") are dropped. */
int quiet_msg(int, const char *)
{
    return E_OK;
}

/* A private scratch folder, removed with everything in it. */
struct scratch_dir {
    std::string dir;
    scratch_dir()
    {
        char tmpl[] = "/tmp/jox_bench_XXXXXX";
        if (mkdtemp(tmpl))
            dir = tmpl;
    }
    ~scratch_dir()
    {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

/* A job "bench" whose folder is the scratch folder, with an attribute table
 * that defines ".smd", a font and a step; removed from the store at the end. */
struct bench_job {
    scratch_dir scratch;
    int job = NULL_DID, stp = NULL_DID;

    bench_job()
    {
        if (scratch.dir.empty())
            return;
        iol__corsane_set_msg_rtn(quiet_msg, 0);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        if (dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job) != E_OK) {
            job = NULL_DID;
            return;
        }
        dml_data_arg d = DML_ARG("dir_path", scratch.dir.c_str());
        dml__data_set(job, &d, 1);
        int atrid = NULL_DID, fnt = NULL_DID;
        dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid);
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        dml__data_set(job, &t, 1);
        define_bool(atrid, ".smd");
        dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt);
        ((dml_fnt_struc *)ENT_PTR(fnt).any)->fnt_xsize = 1016000;
        ((dml_fnt_struc *)ENT_PTR(fnt).any)->fnt_ysize = 1016000;
        dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
    }
    ~bench_job()
    {
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
    }

    /* Appends a boolean feature attribute to the table, as the job reader
     * would from the job's attribute list. */
    static void define_bool(int atrid, const char *name)
    {
        dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
        dml_atr_elem e;
        std::memset(&e, 0, sizeof e);
        e.type = DML_ATR_TYPE_BOL;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.prompt, sizeof e.prompt, "%s", name);
        e.ent_mask = DML_ATR_MASK_FEATURE;
        a->elem = (dml_atr_elem *)GEN_REALLOC(a->elem, (a->num_elem + 1) * (int)sizeof(dml_atr_elem));
        a->elem[a->num_elem++] = e;
    }
};

/* Writes the mixed file of RECORDS records; false when it cannot. */
bool write_mixed(const std::string &path)
{
    FILE *fp = std::fopen(path.c_str(), "w");
    if (!fp)
        return false;
    std::fprintf(fp, "U I\nF %d\n$0 r10\n$1 s20\n$2 r5.5\n@0 .smd\n&0 net1\n", RECORDS);
    for (int i = 0; i < RECORDS; i++) {
        double x = (i % 1000) * 0.01, y = (i / 1000) * 0.01;
        switch (i % 10) {
        case 0: case 1: case 2: case 3:
            std::fprintf(fp, "L %.3f %.3f %.3f %.3f %d P 0\n", x, y, x + 0.05, y, i % 3);
            break;
        case 4: case 5: case 6:
            std::fprintf(fp, "P %.3f %.3f %d P 0 %d;0\n", x, y, i % 3, i % 8);
            break;
        case 7:
            std::fprintf(fp, "A %.3f %.3f %.3f %.3f %.3f %.3f 0 P 0 Y\n", x + 0.01, y, x - 0.01, y, x, y);
            break;
        case 8:
            std::fprintf(fp, "S P 0\nOB %.3f %.3f I\nOS %.3f %.3f\nOS %.3f %.3f\nOS %.3f %.3f\nOE\nSE\n", x, y,
                         x + 0.004, y, x + 0.004, y + 0.004, x, y);
            break;
        default:
            std::fprintf(fp, "T %.3f %.3f standard P 0 0.05 0.06 1 'R%d' 0;0\n", x, y, i);
            break;
        }
    }
    return std::fclose(fp) == 0;
}

/* The floor: reading the file line by line and counting its lines. */
int count_lines(const std::string &path)
{
    FILE *fp = std::fopen(path.c_str(), "r");
    if (!fp)
        return -1;
    char *line = nullptr;
    size_t cap = 0;
    int n = 0;
    while (getline(&line, &cap, fp) >= 0)
        n++;
    std::free(line);
    std::fclose(fp);
    return n;
}

/* The best of three runs of a measure, in seconds. */
template <typename F> double best_seconds(F measure)
{
    double best = 1e30;
    for (int k = 0; k < 3; k++) {
        double t0 = cpu_now();
        benchmark::DoNotOptimize(measure());
        best = std::min(best, seconds_since(t0));
    }
    return best;
}

/* The mixed file in a job of its own. */
struct features_job : bench_job {
    std::string path;
    bool ok = false;
    features_job()
    {
        if (job == NULL_DID)
            return;
        path = scratch.dir + "/features";
        ok = write_mixed(path);
    }
    int64_t file_size() const { return (int64_t)std::filesystem::file_size(path); }
};

/* Reads the file into a new layer "top"; NULL_DID when that fails. */
int read_layer(const features_job &j)
{
    int lyr = NULL_DID;
    if (dml__data_create(DML_ENT_TYPE_LYR, "top", j.stp, 0, &lyr) != E_OK)
        return NULL_DID;
    if (iol__corsane_read_features(j.path.c_str(), lyr) != E_OK) {
        dml__data_delete_no_record(lyr);
        return NULL_DID;
    }
    return lyr;
}

/* Gives back the memory a released layer left for the next one (the kept
 * feature array, the heap's free pages), so that a read after it starts
 * from fresh memory as the first read of a program does. */
void drop_kept_memory()
{
    dml__f_spare_free();
    gen__mem_pool_spare_free();
    malloc_trim(0);
}

/* Reading into a layer; the counter "x_line_count" is the mean reading
 * time over the best plain line count of the same file in the same run
 * (processor time of the thread), each read after the layer of the one
 * before is deleted; "x_line_count_fresh" is that of one more read, untimed
 * by the loop, made from fresh memory. */
void BM_features_read_1m_records(benchmark::State &state)
{
    features_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    double floor_s = best_seconds([&] { return count_lines(j.path); });
    drop_kept_memory();
    double fresh_t0 = cpu_now();
    int fresh = read_layer(j);
    double fresh_s = seconds_since(fresh_t0);
    if (fresh == NULL_DID) {
        state.SkipWithError("read failed");
        return;
    }
    dml__data_delete_no_record(fresh);
    double read_s = 0;
    for (auto _ : state) {
        double t0 = cpu_now();
        int lyr = read_layer(j);
        read_s += seconds_since(t0);
        if (lyr == NULL_DID) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(ENT_PTR(lyr).lyr->num_f);
        state.PauseTiming();
        dml__data_delete_no_record(lyr);
        state.ResumeTiming();
    }
    state.counters["x_line_count"] = read_s / (double)state.iterations() / floor_s;
    state.counters["x_line_count_fresh"] = fresh_s / floor_s;
    state.SetItemsProcessed(state.iterations() * RECORDS);
    state.SetBytesProcessed(state.iterations() * j.file_size());
}
BENCHMARK(BM_features_read_1m_records)->Unit(benchmark::kMillisecond);

/* The floor alone: reading the same file line by line and counting lines. */
void BM_features_line_count(benchmark::State &state)
{
    features_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    for (auto _ : state) {
        int n = count_lines(j.path);
        if (n < 0) {
            state.SkipWithError("file missing");
            return;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
    state.SetBytesProcessed(state.iterations() * j.file_size());
}
BENCHMARK(BM_features_line_count)->Unit(benchmark::kMillisecond);

/* The memory a read layer holds: "mem_per_f" is the growth of the memory
 * layer's bytes per feature, "rss_per_f" the growth of the resident size;
 * the "_index" counters with the layer's spatial index built as well (as the
 * first windowed drawing builds it), "index_per_f" the index alone. */
void BM_features_read_memory(benchmark::State &state)
{
    features_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    double mem = 0, rss = 0, mem_index = 0, rss_index = 0, index = 0;
    int64_t num_f = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drop_kept_memory();
        double mem0 = held_bytes(), rss0 = resident_bytes();
        state.ResumeTiming();
        int lyr = read_layer(j);
        if (lyr == NULL_DID) {
            state.SkipWithError("read failed");
            return;
        }
        state.PauseTiming();
        mem += held_bytes() - mem0;
        rss += resident_bytes() - rss0;
        num_f += ENT_PTR(lyr).lyr->num_f;
        const mat_limits_struc &lim = ENT_PTR(lyr).lyr->limits;
        mat_limits_struc corner = {lim.x_min, lim.y_min, lim.x_min, lim.y_min};
        ind_str list = {nullptr, 0, 0};
        int used = 0;
        dml__fidx_query(lyr, &corner, 0, &list, &used);
        dml__f_ind_str_free(&list);
        mem_index += held_bytes() - mem0;
        rss_index += resident_bytes() - rss0;
        index += (double)dml__fidx_mem(lyr);
        dml__data_delete_no_record(lyr);
        state.ResumeTiming();
    }
    if (num_f > 0) {
        state.counters["mem_per_f"] = mem / (double)num_f;
        state.counters["rss_per_f"] = rss / (double)num_f;
        state.counters["mem_per_f_index"] = mem_index / (double)num_f;
        state.counters["rss_per_f_index"] = rss_index / (double)num_f;
        state.counters["index_per_f"] = index / (double)num_f;
    }
}
BENCHMARK(BM_features_read_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

const int OPEN_LAYERS = 20;
const int OPEN_RECORDS = 100000;

/* Every entry under a folder, each one stat'ed, as a listing tool does. */
int64_t list_tree(const std::filesystem::path &root)
{
    int64_t bytes = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::file_status st = it->status(ec);
        if (std::filesystem::is_regular_file(st))
            bytes += (int64_t)it->file_size(ec);
    }
    return bytes;
}

const char *bench_login()
{
    return "bench";
}

/* The generated job in a scratch folder of its own. */
struct open_job {
    scratch_dir scratch;
    std::filesystem::path root;
    bool ok = false;
    open_job()
    {
        root = std::filesystem::path(scratch.dir) / "bigjob";
        ok = !scratch.dir.empty() && iol_bench_write_job(root, "bigjob", OPEN_LAYERS, OPEN_RECORDS);
    }
};

/* Opening the job through the entity opener (its layers stay unread); the
 * counter "x_listing" is the mean open time over the best recursive listing
 * of the same folder in the same run (processor time of the thread). */
void BM_job_open_20_layers(benchmark::State &state)
{
    open_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    dml_data_hook hook = {"login_name", (void *)bench_login};
    dml__data_set_hooks(&hook, 1);
    iol__corsane_set_msg_rtn(quiet_msg, 0);
    setenv("CORSANE_EDIR", j.scratch.dir.c_str(), 0);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    double list_s = best_seconds([&] { return list_tree(j.root); });
    double open_s = 0;
    for (auto _ : state) {
        double t0 = cpu_now();
        int jobid = NULL_DID;
        int status = iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "bigjob", j.root.c_str(), 1, &jobid);
        open_s += seconds_since(t0);
        if (status != E_OK || jobid == NULL_DID) {
            state.SkipWithError("open failed");
            return;
        }
        state.PauseTiming();
        dml__data_delete_no_record(jobid);
        state.ResumeTiming();
    }
    state.counters["x_listing"] = open_s / (double)state.iterations() / list_s;
}
BENCHMARK(BM_job_open_20_layers)->Unit(benchmark::kMillisecond);

/* The listing alone. */
void BM_job_listing_20_layers(benchmark::State &state)
{
    open_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(list_tree(j.root));
}
BENCHMARK(BM_job_listing_20_layers)->Unit(benchmark::kMillisecond);

/* A layer of RECORDS pads, each with three attributes, read into a layer
 * with the attribute table in loading mode (Arg 1: values appended unsorted
 * and sorted once at the end) or without it (Arg 0), in one run. */
struct attrs_job : bench_job {
    std::string path;
    bool ok = false;
    attrs_job()
    {
        if (job == NULL_DID)
            return;
        int atrid = dml_table[job].ptr.job->atrid;
        define_bool(atrid, ".bench_a");
        define_bool(atrid, ".bench_b");
        define_bool(atrid, ".bench_c");
        path = scratch.dir + "/features_attrs";
        FILE *fp = std::fopen(path.c_str(), "w");
        if (!fp)
            return;
        std::fprintf(fp, "U I\nF %d\n$0 r10\n@0 .bench_a\n@1 .bench_b\n@2 .bench_c\n", RECORDS);
        for (int i = 0; i < RECORDS; i++)
            std::fprintf(fp, "P %.3f %.3f 0 P 0 0;0,1,2\n", (i % 1000) * 0.01, (i / 1000) * 0.01);
        ok = std::fclose(fp) == 0;
    }
};

void BM_features_read_attrs(benchmark::State &state)
{
    attrs_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    bool load_mode = state.range(0) != 0;
    for (auto _ : state) {
        int lyr = NULL_DID;
        if (dml__data_create(DML_ENT_TYPE_LYR, "attrs", j.stp, 0, &lyr) != E_OK) {
            state.SkipWithError("layer not made");
            return;
        }
        int status = load_mode ? dml__fatr_load_mode(lyr, true) : E_OK;
        if (status == E_OK)
            status = iol__corsane_read_features(j.path.c_str(), lyr);
        if (status == E_OK && load_mode)
            status = dml__fatr_load_mode(lyr, false);
        if (status != E_OK) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(ENT_PTR(lyr).lyr->num_f);
        state.PauseTiming();
        dml__data_delete_no_record(lyr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
    state.SetLabel(load_mode ? "loading mode" : "without loading mode");
}
BENCHMARK(BM_features_read_attrs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
