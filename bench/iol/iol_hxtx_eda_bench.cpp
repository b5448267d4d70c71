/* iol_hxtx_eda_bench.cpp
 *     Reading a generated HXT++(X) job with EDA data (20,000 components of one
 *     five-pin package, 20,000 logical nets of 100,000 net pins) into a job,
 *     beside a pass of the XML reader alone over the same file. */
#include "csn.h"
#include "dml.h"
#include "iol.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Together with NUM_PINS, this sets the net pin total used for the rate.
const int NUM_COMPS = 20000;
const int NUM_PINS = 5; /* pins of the package: 100,000 net pins in all */

void quiet(int, const char *, const char *, va_list) {}

/* A square outline of half-size h about (x, y), in millimetres. */
std::string square(double x, double y, double h)
{
    // snprintf truncates anything past 299 characters, and the small coordinates used here keep
    // the output well under that.
    char buf[300];
    // The vertices run (x-h,y-h), (x-h,y+h), (x+h,y+h), (x+h,y-h) and back to the start; square(0,
    // 0, 3) runs (-3,-3), (-3,3), (3,3), (3,-3), (-3,-3).
    std::snprintf(buf, sizeof buf,
                  "<POLYGON><OB X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/>"
                  "<OS X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/><OE/></POLYGON>",
                  x - h, y - h, x - h, y + h, x + h, y + h, x + h, y - h, x - h, y - h);
    return buf;
}

/* The generated file, written once and removed at exit. */
struct generated_file {
    std::filesystem::path dir, path;
    long long bytes = 0;

    generated_file()
    {
        char templ[] = "/tmp/jox-hxtx-eda-bench-XXXXXX";
        if (!mkdtemp(templ))
            std::abort();
        dir = templ;
        path = dir / "eda.xml";
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- a generated job of the EDA reader benchmark: one step, 20,000 components, 100,000 net pins -->\n"
               "<HXX>\n<HXX_CAD>\n<HXX_HEADER VERSION=\"4.1\" TITLE=\"bench\"/>\n<CAD_DATA>\n"
               "<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n<CAD_LAYER_LIST>\n"
               "<CAD_LAYER NAME=\"comp_+_top\" CONTEXT=\"BOARD\" TYPE=\"COMPONENTS\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
               "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
               "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n<CAD_PACKAGE_LIST>\n"
               "<CAD_PACKAGE NAME=\"SIP5\"><CAD_OUTLINE>"
            << square(0, 0, 3) << "</CAD_OUTLINE><CAD_PIN_LIST>\n";
        for (int p = 0; p < NUM_PINS; p++) {
            // The pins sit at x = -2 to 2, one unit apart, and are numbered and named 1 to 5.
            double x = -2 + p;
            out << "<CAD_PIN NUMBER=\"" << p + 1 << "\" NAME=\"" << p + 1 << "\" TYPE=\"SURFACE\"><LOCATION X=\"" << x
                << "\" Y=\"0\"/><CAD_OUTLINE>" << square(0, 0, 0.3) << "</CAD_OUTLINE></CAD_PIN>\n";
        }
        out << "</CAD_PIN_LIST></CAD_PACKAGE>\n</CAD_PACKAGE_LIST>\n<CAD_COMPONENT_LIST>\n";
        char buf[512];
        for (int c = 0; c < NUM_COMPS; c++) {
            // Components fill rows of 200 spaced 8 apart; for example, c = 201 lands at (8, 8)
            // with part P1, since 201 % 50 = 1.
            int n = std::snprintf(buf, sizeof buf,
                                  "<CAD_COMPONENT NAME=\"U%d\" PACKAGE=\"SIP5\" PART=\"P%d\" SIDE=\"TOP\" ANGLE=\"0\" "
                                  "MIRROR=\"NO\"><LOCATION X=\"%d\" Y=\"%d\"/></CAD_COMPONENT>\n",
                                  c, c % 50, (c % 200) * 8, (c / 200) * 8);
            // Only the n bytes that snprintf produced are written.
            out.write(buf, n);
        }
        /* Net k holds pin p of component (k - 7p) mod NUM_COMPS, p = 1 .. 5. */
        out << "</CAD_COMPONENT_LIST>\n<CAD_LNET_LIST>\n";
        for (int k = 0; k < NUM_COMPS; k++) {
            out << "<CAD_LNET NAME=\"N" << k << "\"><CAD_LNP_LIST>";
            for (int p = 1; p <= NUM_PINS; p++) {
                // C++ % keeps the sign of a negative operand, so adding NUM_COMPS maps the result
                // into 0..19999; k = 3, p = 1 gives -4 and then 19996. For each p the map is
                // one-to-one, so each pin of each component lands in exactly one net.
                int c = ((k - 7 * p) % NUM_COMPS + NUM_COMPS) % NUM_COMPS;
                int n = std::snprintf(buf, sizeof buf, "<CAD_LNP C=\"U%d\" P=\"%d\"/>", c, p);
                out.write(buf, n);
            }
            out << "</CAD_LNP_LIST></CAD_LNET>\n";
        }
        out << "</CAD_LNET_LIST>\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
        out.close();
        // The size is measured after close, when the stream has been flushed.
        bytes = (long long)std::filesystem::file_size(path);
    }
    ~generated_file() { std::filesystem::remove_all(dir); }
};

const generated_file &file()
{
    // The file is built on the first call, shared by both benchmarks and removed at exit.
    static generated_file f;
    return f;
}

void set_up()
{
    // The flag keeps the log redirect and the version mode from being set more than once.
    static bool done = false;
    if (done)
        return;
    done = true;
    gen__log_set_redirect(quiet);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
}

/* Net pins and bytes of the file per second. */
void set_rates(benchmark::State &state, const generated_file &f)
{
    // 20,000 components times 5 pins gives 100,000 net pins per iteration, divided by the elapsed
    // time.
    state.counters["net pins/s"] =
        benchmark::Counter((double)NUM_COMPS * NUM_PINS * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed((int64_t)f.bytes * state.iterations());
}

void BM_hxtx_eda_read(benchmark::State &state)
{
    set_up();
    const generated_file &f = file();
    // Each pass uses a fresh job and deletes it before the status check, so a failed read leaves
    // no job behind.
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
BENCHMARK(BM_hxtx_eda_read)->Unit(benchmark::kMillisecond)->Iterations(2);

int nop() { return E_OK; }

/* The XML reader alone: the document's one element with its content
 * tokenized and skipped. */
const iol_xml_tag_struc root_rows[] = {{"HXX", nullptr, nullptr, nop, nop},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};

void BM_hxtx_eda_xml_pass(benchmark::State &state)
{
    set_up();
    const generated_file &f = file();
    for (auto _ : state) {
        // The same root table is used on every pass, and the third argument is nullptr.
        if (iol__xml_read_file(f.path.c_str(), root_rows, nullptr) != E_OK) {
            state.SkipWithError("read failed");
            break;
        }
    }
    set_rates(state, f);
}
BENCHMARK(BM_hxtx_eda_xml_pass)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
