/* iol_hxtx_bench.cpp
 *     Reading a generated HXT++(X) job of 1,000,000 features (lines, pads,
 *     arcs and small surfaces) into a job, the XML reader alone over the same
 *     file with do-nothing handlers, and a plain byte scan of the file in the
 *     same run. */
#include "csn.h"
#include "dml.h"
#include "iol.h"
#include "iol_bench_hxtx.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// This count is passed to the generator and also used for the features/s rate, so the two stay in
// step.
const int NUM_FEATURES = 1000000;

// Log sink passed to gen__log_set_redirect; it drops every message.
void quiet(int, const char *, const char *, va_list) {}

/* The generated file, written once and removed at exit. */
struct generated_file {
    std::filesystem::path dir, path;
    long long bytes = 0;

    generated_file()
    {
        // No benchmark state exists yet to report an error, so a failed mkdtemp aborts the
        // process.
        char templ[] = "/tmp/jox-hxtx-bench-XXXXXX";
        if (!mkdtemp(templ))
            std::abort();
        dir = templ;
        path = dir / "bench.xml";
        iol_bench_write_hxtx(path, NUM_FEATURES);
        // The size is measured after writing, so the byte rate uses the real size of the file.
        bytes = (long long)std::filesystem::file_size(path);
    }
    // This runs at program exit, when the function-local static is destroyed; the throwing
    // overload of remove_all is the one used.
    ~generated_file() { std::filesystem::remove_all(dir); }
};

// The static is built on the first call, so the file is generated once and shared by all three
// benchmarks.
const generated_file &file()
{
    static generated_file f;
    return f;
}

// The done flag makes every call after the first return at once, so each benchmark can call this
// freely.
void set_up()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    gen__log_set_redirect(quiet);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
}

/* Features and bytes of the file per second. */
void set_rates(benchmark::State &state, const generated_file &f)
{
    // kIsRate divides the total over all iterations by the elapsed time; with 2 iterations the
    // total is 2,000,000 features.
    state.counters["features/s"] =
        benchmark::Counter((double)NUM_FEATURES * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed((int64_t)f.bytes * state.iterations());
}

void BM_hxtx_read(benchmark::State &state)
{
    set_up();
    const generated_file &f = file();
    // Each pass reads into a fresh job and deletes it before checking the status, so a failed read
    // leaves no job behind; creating and deleting the job both fall inside the timing.
    for (auto _ : state) {
        int jobid = NULL_DID;
        if (dml__data_job_create("bench", &jobid) != E_OK) {
            state.SkipWithError("job not created");
            break;
        }
        int status = iol__hxtx_read(f.path.c_str(), jobid);
        dml__data_delete_no_record(jobid);
        if (status != E_OK) {
            state.SkipWithError("read failed");
            break;
        }
    }
    set_rates(state, f);
}
BENCHMARK(BM_hxtx_read)->Unit(benchmark::kMillisecond)->Iterations(2);

// nop fills both handler slots of every tag, so matched elements trigger no work.
int nop() { return E_OK; }

// Each row pairs an attribute name with a null second field, and the all-null row ends the list;
// every tag that takes attributes shares this one list.
const iol_xml_attr_struc any_attrs[] = {{"X", nullptr},  {"Y", nullptr},  {"XS", nullptr}, {"YS", nullptr},
                                        {"XE", nullptr}, {"YE", nullptr}, {"XC", nullptr}, {"YC", nullptr},
                                        {"CW", nullptr}, {"SYM", nullptr}, {nullptr, nullptr}};
// A tag row holds the name, the attribute list, the child table and two handlers, and an all-null
// row ends each table; the tables come innermost first because each one names tables defined
// before it.
const iol_xml_tag_struc poly_rows[] = {{"OB", any_attrs, nullptr, nop, nop}, {"OS", any_attrs, nullptr, nop, nop},
                                       {"OC", any_attrs, nullptr, nop, nop}, {"OE", nullptr, nullptr, nop, nop},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc isl_rows[] = {{"POLYGON", nullptr, poly_rows, nop, nop},
                                      {nullptr, nullptr, nullptr, nullptr, nullptr}};
// ISLAND and HOLE share one child table, and both lead to POLYGON.
const iol_xml_tag_struc surf_rows[] = {{"ISLAND", nullptr, isl_rows, nop, nop}, {"HOLE", nullptr, isl_rows, nop, nop},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc f_rows[] = {{"CAD_L", any_attrs, nullptr, nop, nop},   {"CAD_P", any_attrs, nullptr, nop, nop},
                                    {"CAD_A", any_attrs, nullptr, nop, nop},   {"CAD_S", nullptr, surf_rows, nop, nop},
                                    {"CAD_SET", any_attrs, nullptr, nop, nop}, {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc lyr_f_rows[] = {{"CAD_LYR_F", any_attrs, f_rows, nop, nop},
                                        {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc step_rows[] = {{"CAD_LYR_F_LIST", nullptr, lyr_f_rows, nop, nop},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc steps_rows[] = {{"CAD_STEP", any_attrs, step_rows, nop, nop},
                                        {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc layer_rows[] = {{"CAD_LAYER", any_attrs, nullptr, nop, nop},
                                        {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc data_rows[] = {{"CAD_DATA_HEADER", any_attrs, nullptr, nop, nop},
                                       {"CAD_LAYER_LIST", nullptr, layer_rows, nop, nop},
                                       {"CAD_STEP_LIST", nullptr, steps_rows, nop, nop},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc cad_rows[] = {{"HXX_HEADER", any_attrs, nullptr, nop, nop},
                                      {"CAD_DATA", nullptr, data_rows, nop, nop},
                                      {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc hxx_rows[] = {{"HXX_CAD", nullptr, cad_rows, nop, nop},
                                      {nullptr, nullptr, nullptr, nullptr, nullptr}};
// The nesting follows the file: HXX, HXX_CAD, CAD_DATA, the step list, CAD_STEP, the layer feature
// lists, then the features, with CAD_S reaching down to the polygon segments.
const iol_xml_tag_struc root_rows[] = {{"HXX", nullptr, hxx_rows, nop, nop},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};

void BM_xml_read_file_nop(benchmark::State &state)
{
    set_up();
    const generated_file &f = file();
    for (auto _ : state) {
        // The third argument is passed as nullptr.
        if (iol__xml_read_file(f.path.c_str(), root_rows, nullptr) != E_OK) {
            state.SkipWithError("read failed");
            break;
        }
    }
    set_rates(state, f);
}
BENCHMARK(BM_xml_read_file_nop)->Unit(benchmark::kMillisecond)->Iterations(3);

/* The floor: the file read whole and every byte looked at once. */
void BM_plain_byte_scan(benchmark::State &state)
{
    set_up();
    const generated_file &f = file();
    for (auto _ : state) {
        std::FILE *fp = std::fopen(f.path.c_str(), "rb");
        // The buffer is sized from the stored byte count, and got is the number of bytes fread
        // actually returned.
        std::string buf((size_t)f.bytes, '\0');
        size_t got = std::fread(buf.data(), 1, buf.size(), fp);
        std::fclose(fp);
        long long tags = 0;
        // Counting '<' makes every byte be read once, and DoNotOptimize keeps the count from being
        // discarded.
        for (size_t i = 0; i < got; i++)
            tags += buf[i] == '<';
        benchmark::DoNotOptimize(tags);
    }
    set_rates(state, f);
}
BENCHMARK(BM_plain_byte_scan)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
