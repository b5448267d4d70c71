/* One pointer motion of the dimension mouse state while the box of a new
 * rectangle is being placed (pick mode 2): the construction preview of the
 * rectangle's four sides and four dimensions is rebuilt for every event.
 * Beside it, in the same run, the plain item redraw of the same editor
 * (the layer's dimensions, grid and overlays). An editor window on a copy
 * of the sample job, offscreen, with its own home and temporary folders;
 * before timing, the preview is checked to hold the four dimension boxes. */
#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "jox.h"

#include "../jox/jox_bench_demo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const int INCH = 10160000;

struct bench_setup {
    int edt_num = -1, gd = -1;
    std::string error; /* why nothing can be timed, else empty */
};

int run(int edt_num, const char *line)
{
    return gen__line_run(line, edt_num, 0, nullptr, nullptr, 0, nullptr, -1);
}

/* The rubber-band items of the main area of a kind. */
int items_of(int edt_num, int gd, int type)
{
    int n = 0, k = 0;
    edt__gdisp_rb_count(edt_num, -1, &n);
    for (int i = 0; i < n; i++) {
        edt_rb_struc rb{};
        int item_gd = -1;
        if (edt__gdisp_rb_get(edt_num, i, &rb, &item_gd) == E_OK && item_gd == gd && rb.type == type)
            k++;
    }
    return k;
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.edt_num >= 0 || !b.error.empty())
        return b;
    int pcb = NULL_DID;
    std::string work;
    jox_bench_open_demo_pcb("edt_dim_motion_bench", &work, &pcb, &b.edt_num);
    if (b.edt_num < 0) {
        b.error = "no editor";
        return b;
    }
    run(b.edt_num, "display_layer,name=top,display=yes,number=1");
    run(b.edt_num, "work_layer,name=top");
    run(b.edt_num, "zoom_home");
    edt_struc *edt = edt__data_rec(b.edt_num);
    b.gd = edt->main_da[0].gd;
    /* a new rectangle of recttype 0 from feature 1 of top */
    jox__edt_menu_action(b.edt_num, 350);
    edt_dim_struc &d = edt->g.dim;
    const int pd = d.page_num;
    if (pd < 0) {
        b.error = "no Dimensions Popup";
        return b;
    }
    const int add = EDT_DIM_OPER_ADD, yes = 0, rect = EDT_DIM_ELEM_RECT, rect0 = 0;
    gui__page_set_options(pd, "oper", &add, 1);
    gui__page_set_options(pd, "creat", &yes, 1);
    gui__page_set_options(pd, "dst_opmode", &rect, 1);
    gui__page_set_options(pd, "dst_recttype", &rect0, 1);
    gui__page_set_text(pd, "src_text", "f1");
    gui__page_set_text(pd, "sym_name", "r10");
    for (const char *n : {"a_text", "b_text", "c_text", "d_text"})
        gui__page_set_text(pd, n, "0.5");
    d.oper = EDT_DIM_OPER_ADD;
    if (edt__dim_read_popup(b.edt_num) != E_OK || d.dst_type != EDT_DIM_ELEM_RECT || d.src_ind != 0) {
        b.error = "the popup does not describe the rectangle";
        return b;
    }
    edt__gdi_enter_mouse_state(b.edt_num, 19);
    d.pick_mode = EDT_DIM_PICK_BOX;
    if (edt__dim_preview(b.edt_num, 0, 1) != E_OK || edt__dim_motion(b.edt_num, b.gd, 0, INCH, INCH) != E_OK) {
        b.error = "the preview failed";
        return b;
    }
    const int boxes = items_of(b.edt_num, b.gd, EDT_RB_RECT);
    if (boxes != 4) {
        b.error = "the preview does not hold the rectangle's four dimension boxes (" + std::to_string(boxes) + ")";
        return b;
    }
    QCoreApplication::processEvents();
    return b;
}

/* One motion event over the rectangle: its box at the pointer, the
 * preview rebuilt. */
void BM_dim_motion_rectangle_preview(benchmark::State &state)
{
    bench_setup &b = bench_get();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const int x = INCH + (i % 20) * INCH / 20, y = INCH + (i % 7) * INCH / 20;
        i++;
        if (edt__gdi_motion(b.edt_num, b.gd, 0, x, y) != E_OK) {
            state.SkipWithError("the motion failed");
            break;
        }
    }
    state.counters["dimension_boxes"] = items_of(b.edt_num, b.gd, EDT_RB_RECT);
}
BENCHMARK(BM_dim_motion_rectangle_preview)->Unit(benchmark::kMillisecond);

/* The editor's plain item redraw, for scale. */
void BM_dim_item_redraw(benchmark::State &state)
{
    bench_setup &b = bench_get();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state)
        if (edt__gdisp_draw_items(b.edt_num) != E_OK) {
            state.SkipWithError("the item redraw failed");
            break;
        }
}
BENCHMARK(BM_dim_item_redraw)->Unit(benchmark::kMillisecond);

} // namespace
