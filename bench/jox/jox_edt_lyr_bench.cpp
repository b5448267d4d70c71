/* Showing one more layer in an editor window beside a full redraw of the
 * same slots: the sample job's pcb with top, bot and drill shown, and a
 * generated layer of 1,000,000 pads (a 1000 x 1000 grid over 0.3 inch) put
 * into the editor's layer table and shown into the fourth slot (only that
 * layer is drawn), against a redraw of all four slots. Before timing, one
 * showing is checked: it succeeds and the main area's pixels change.
 * Offscreen, with its own home and temporary folders. */
#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "jox.h"

#include "jox_bench_demo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const int BENCH_N = 1000000;
const int BENCH_PITCH = 30480; /* a 1000 x 1000 grid over 3 inches */

struct bench_setup {
    int edt_num = -1, big = NULL_DID;
    std::string work;
    std::string error; /* why the showing cannot be timed, else empty */
};

int quiet_line(const char *line, int group)
{
    return gen__line_run(line, group, 0, nullptr, nullptr, 0, nullptr, -1);
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.edt_num >= 0)
        return b;
    int pcb = NULL_DID;
    jox_bench_open_demo_pcb("jox_edt_lyr_bench", &b.work, &pcb, &b.edt_num);
    /* with its matrix row: the drawing reads the layer's type there */
    int exists = 0;
    if (dml__data_lyr_add(pcb, "big", nullptr, 0, &exists, &b.big) != E_OK) {
        b.error = "the layer could not be made";
        return b;
    }
    dml_table[b.big].is_read = 1;
    dml__f_reserve(b.big, BENCH_N);
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 10160;
        f.f.pad = {(i % 1000) * BENCH_PITCH / 10, (i / 1000) * BENCH_PITCH / 10};
        dml__f_add_raw(b.big, &f, nullptr);
    }
    /* a layer made after the editor opened joins its table as the step's
     * layers do; the display draws only layers of the table */
    if (edt__lyr_add(b.edt_num, b.big, 1) != E_OK)
        b.error = "the layer did not join the editor's table";
    for (const char *l : {"display_layer,name=top,number=1", "display_layer,name=bot,number=2",
                          "display_layer,name=drill,number=3"})
        quiet_line(l, b.edt_num);
    QCoreApplication::processEvents();
    return b;
}

/* The main area as a picture. */
QImage main_area(const bench_setup &b)
{
    const std::string path = b.work + "/tmp/main_da.xpm";
    fs::remove(path);
    const edt_struc *edt = edt__data_rec(b.edt_num);
    if (edt == nullptr || gui__page_draw_save(edt->page, "main_da", path.c_str()) != E_OK)
        return QImage();
    return QImage(QString::fromStdString(path));
}

/* One showing of the generated layer checked: its status, its slot and the
 * pixels it drew; gives why it cannot be timed, else empty. */
std::string check_show(bench_setup &b)
{
    if (!b.error.empty())
        return b.error;
    edt__glyrs_display_lyr(b.edt_num, b.big, 0, 3);
    const QImage before = main_area(b);
    const int status = edt__glyrs_display_lyr(b.edt_num, b.big, 1, 3);
    if (status != E_OK)
        return "showing the layer gave " + std::to_string(status);
    if (edt__data_rec(b.edt_num)->disp_lyr[3] != b.big)
        return "the layer is not in the fourth slot";
    const QImage after = main_area(b);
    if (before.isNull() || after.isNull() || before.size() != after.size())
        return "the main area could not be saved";
    long changed = 0;
    for (int y = 0; y < after.height(); y++)
        for (int x = 0; x < after.width(); x++)
            changed += before.pixel(x, y) != after.pixel(x, y);
    if (changed < 100)
        return "showing the layer changed " + std::to_string(changed) + " pixels";
    return "";
}

/* The generated layer shown into slot 4 while three layers are shown. */
void BM_show_one_more_layer(benchmark::State &state)
{
    bench_setup &b = bench_get();
    const std::string error = check_show(b);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        edt__glyrs_display_lyr(b.edt_num, b.big, 0, 3);
        state.ResumeTiming();
        if (edt__glyrs_display_lyr(b.edt_num, b.big, 1, 3) != E_OK) {
            state.SkipWithError("showing the layer failed");
            break;
        }
    }
}
BENCHMARK(BM_show_one_more_layer)->Unit(benchmark::kMillisecond)->Iterations(1);

/* The same four slots drawn again in full. */
void BM_full_redraw_of_the_slots(benchmark::State &state)
{
    bench_setup &b = bench_get();
    if (!b.error.empty() || edt__glyrs_display_lyr(b.edt_num, b.big, 1, 3) != E_OK) {
        state.SkipWithError("the layer could not be shown");
        return;
    }
    for (auto _ : state)
        if (edt__gdisp_redraw(b.edt_num) != E_OK) {
            state.SkipWithError("the redraw failed");
            break;
        }
}
BENCHMARK(BM_full_redraw_of_the_slots)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
