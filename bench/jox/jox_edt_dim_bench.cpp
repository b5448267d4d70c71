/* The editor's item redraw with 2,000 dimensions on the shown layer top
 * (pad 1 to pad 2, their boxes on a grid, texts kept apart: "Opaque")
 * beside the same redraw with "display_dim no", in the same run. Before
 * timing, the dimensions are checked to reach the main area's pixels.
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

const int BENCH_DIMS = 2000;
// Units per inch: dx is half an inch and dy one inch.
const int INCH = 10160000;

struct bench_setup {
    int edt_num = -1;
    std::string work;
    std::string error; /* why the redraw cannot be timed, else empty */
};

bench_setup &bench_get(void)
{
    static bench_setup b;
    // Setup runs once: later calls return the ready editor or the recorded error, so a failure is
    // not retried.
    if (b.edt_num >= 0 || !b.error.empty())
        return b;
    int pcb = NULL_DID, top = NULL_DID, relid = NULL_DID;
    jox_bench_open_demo_pcb("jox_edt_dim_bench", &b.work, &pcb, &b.edt_num);
    if (b.edt_num < 0) {
        b.error = "no editor";
        return b;
    }
    // Shows top in slot 1 and zooms home so the dimensions fall inside the main area.
    gen__line_run("display_layer,name=top,number=1", b.edt_num, 0, nullptr, nullptr, 0, nullptr, -1);
    gen__line_run("zoom_home", b.edt_num, 0, nullptr, nullptr, 0, nullptr, -1);
    int32_t exists = 0;
    dml__data_find(DML_ENT_TYPE_LYR, "top", pcb, 0, &exists, &top);
    // Dimensions are stored in the layer's relation entity; without one there is nowhere to add
    // them.
    if (top == NULL_DID || dml__rel_lyr_relid(top, &relid) != E_OK || relid == NULL_DID) {
        b.error = "top has no relation entity";
        return b;
    }
    for (int i = 0; i < BENCH_DIMS; i++) {
        rel_elem re{};
        re.rel_type = DML_REL_TYPE_DIM;
        re.dim.dmode = DML_REL_DMODE_DXDY;
        re.dim.dx = INCH / 2;
        re.dim.dy = INCH;
        re.dim.linetype = 2;
        re.dim.src = {DML_REL_REF_FEAT, 1, DML_REL_MODE_ALL, ""};
        re.dim.dst = {DML_REL_REF_FEAT, 2, DML_REL_MODE_ALL, ""};
        std::strcpy(re.grp.prm.font_spec, "cbr12");
        // The boxes form a grid 50 across. For i = 123, column 23 gives dim_x = 23 × 10,160,000 /
        // 20 = 11,684,000, and row 2 gives dim_y = 20,320,000 / 15 = 1,354,666.
        re.grp.dim_x = (i % 50) * INCH / 20;
        re.grp.dim_y = (i / 50) * INCH / 15;
        if (dml__rel_add(relid, top, &re, 0, nullptr) != E_OK) {
            b.error = "a dimension could not be added";
            return b;
        }
    }
    edt__data_rec(b.edt_num)->g.dim.overlap_filter = 1;
    // Lets pending events run before anything is drawn or timed.
    QCoreApplication::processEvents();
    return b;
}

/* The number of item-colour pixels in the main area. */
long item_pixels(const bench_setup &b)
{
    const std::string path = b.work + "/tmp/main_da.xpm";
    // The old picture is removed first so a failed save cannot reuse it.
    fs::remove(path);
    const edt_struc *edt = edt__data_rec(b.edt_num);
    if (edt == nullptr || gui__page_draw_save(edt->page, "main_da", path.c_str()) != E_OK)
        return -1;
    const QImage img = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    int item = 0;
    gui__x_plane_color(5, &item);
    long n = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            n += (img.pixel(x, y) & 0xffffff) == ((QRgb)item & 0xffffff);
    return n;
}

void redraw_items(benchmark::State &state, int dimdisp_mode)
{
    bench_setup &b = bench_get();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    edt__data_rec(b.edt_num)->g.dim.dimdisp_mode = dimdisp_mode;
    // One untimed redraw comes first so item_pixels sees the current mode.
    if (edt__gdisp_draw_items(b.edt_num) != E_OK) {
        state.SkipWithError("the item redraw failed");
        return;
    }
    const long pixels = item_pixels(b);
    // Only mode 0 draws the dimensions, so only that mode must reach at least 100 item pixels. A
    // -1 from item_pixels also fails this check.
    if (dimdisp_mode == 0 && pixels < 100) {
        state.SkipWithError("the dimensions did not reach the main area");
        return;
    }
    for (auto _ : state)
        if (edt__gdisp_draw_items(b.edt_num) != E_OK) {
            state.SkipWithError("the item redraw failed");
            break;
        }
    // The setup is shared, so the mode is put back to 0 for the next benchmark.
    edt__data_rec(b.edt_num)->g.dim.dimdisp_mode = 0;
}

void BM_item_redraw_2000_dimensions_opaque(benchmark::State &state)
{
    redraw_items(state, 0);
}
BENCHMARK(BM_item_redraw_2000_dimensions_opaque)->Unit(benchmark::kMillisecond);

void BM_item_redraw_display_dim_no(benchmark::State &state)
{
    redraw_items(state, 1);
}
BENCHMARK(BM_item_redraw_display_dim_no)->Unit(benchmark::kMillisecond);

} // namespace
