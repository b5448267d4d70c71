/* Redrawing a matrix page of 200 layer rows by 40 step columns, every
 * element shown, whose steps are panels of nested step-and-repeat tables,
 * against filling as many boxes with the drawing layer alone. */
#include "gui_qt_p.h"

#include "csn.h"
#include "dml.h"
#include "wox.h"

#include <benchmark/benchmark.h>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace
{

// ROWS and COLS size both the job that page_of_big_job builds and the loops below. Each benchmark
// counts (ROWS + 1) * (COLS + 1) items, matching the inclusive 0..ROWS by 0..COLS box loop.
constexpr int ROWS = 200, COLS = 40;

// Gives step stpid a rectangular profile of w by h; the status of dml__stp_prf_set is not checked.
void rect_profile(int stpid, int w, int h)
{
    dml_prf_set_struc r{};
    r.kind = DML_PRF_SET_RECT;
    r.width = w;
    r.height = h;
    dml__stp_prf_set(stpid, &r);
}

// Repeats step stpid two by two inside panel at pitches dx and dy, passing -1 as the insert
// position; the status is not checked.
void repeat(int panel, int stpid, int dx, int dy)
{
    dml_sr_line_struc s{};
    s.id = stpid;
    s.dx = dx;
    s.dy = dy;
    s.nx = s.ny = 2;
    dml__stp_sr_insert(panel, &s, -1);
}

/* The page of a job of COLS steps (a quarter boards, a quarter sub-panels of
 * boards, the rest panels of sub-panels) and ROWS layer rows, drawn whole. */
int page_of_big_job()
{
    // Static, so the job and page are built once per process and both benchmarks reuse the same
    // list number.
    static int lst_num = -1;
    if (lst_num != -1)
        return lst_num;
    // With overwrite flag 0, the offscreen platform is used only when the environment names none,
    // and it is set before Qt starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (zApp() == nullptr) {
        gui__x_set_no_display(0);
        gui__qt_init();
    }
    gui__page_init(nullptr, "");
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int jobid = NULL_DID, lstid = NULL_DID;
    dml__data_job_create("bench", &jobid);
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    dml__data_get(jobid, &arg, 1);
    // Sizes are multiples of unit. A board is 4 by 3. A sub-panel of 9 by 7 holds 2 x 2 boards at
    // pitch 5 by 4 (5 + 4 = 9, 4 + 3 = 7). A panel of 19 by 15 holds 2 x 2 sub-panels at pitch 10
    // by 8 (10 + 9 = 19, 8 + 7 = 15).
    const int unit = 254000;
    // These hold the last board and sub-panel created, so with COLS 40, columns 10 to 19 repeat
    // step s9 and columns 20 to 39 repeat s19. The column order is needed because each must exist
    // before it is repeated.
    int board = NULL_DID, sub = NULL_DID;
    for (int c = 0; c < COLS; c++) {
        int stpid = NULL_DID;
        dml__stp_create(jobid, ("s" + std::to_string(c)).c_str(), NULL_DID, &stpid);
        if (c < COLS / 4) {
            rect_profile(stpid, 4 * unit, 3 * unit);
            board = stpid;
        } else if (c < COLS / 2) {
            rect_profile(stpid, 9 * unit, 7 * unit);
            repeat(stpid, board, 5 * unit, 4 * unit);
            sub = stpid;
        } else {
            rect_profile(stpid, 19 * unit, 15 * unit);
            repeat(stpid, sub, 10 * unit, 8 * unit);
        }
    }
    int rows = 0, cols = 0;
    dml__lst_size(lstid, &rows, &cols);
    for (int r = 1; r <= ROWS; r++) {
        int row = r;
        // Rows below the list's current count are reused by number. From there on, a row is added
        // and its number is written back into row.
        if (r >= rows)
            dml__lst_add_row(lstid, &row);
        dml_lst_elem e{};
        e.type = DML_LST_LYR;
        e.row = row;
        std::snprintf(e.u.lyr.name, sizeof(e.u.lyr.name), "l%d", r);
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        // Every tenth layer (l10, l20, and so on) is a drill layer; the rest are signal layers.
        e.u.lyr.type = r % 10 == 0 ? DML_LYR_TYPE_DRL : DML_LYR_TYPE_SIGNAL;
        dml__lst_insert(lstid, &e);
    }
    wox__lst_open_shown(lstid, -1, "product_name", 0);
    wox__lst_find(lstid, &lst_num);
    void *outer = nullptr, *inner = nullptr;
    gui__page_get_widget(wox__lst_rec(lst_num)->page, "draw", &outer, &inner);
    // 400 + 80 * 40 + 200 = 3800 by 100 + 20 * 200 = 4100 pixels, meant to fit every column and
    // row. The inner widget is sized when the page has one.
    zWidget(inner ? inner : outer)->setFixedSize(400 + 80 * COLS + 200, 100 + 20 * ROWS);
    for (int i = 0; i < 5; i++)
        gui__x_process_events();
    // An untimed first draw, so that the timed loop starts on a page that has already been drawn.
    wox__lst_draw_all(lst_num);
    return lst_num;
}

void BM_lst_draw_all(benchmark::State &state)
{
    const int lst_num = page_of_big_job();
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    // A smaller page would draw fewer elements than BM_lst_boxes_alone fills boxes, so the two
    // timings would not compare.
    if (lst->num_disp_rows < ROWS || lst->num_disp_cols < COLS) {
        state.SkipWithError("the page does not show every element");
        return;
    }
    for (auto _ : state)
        wox__lst_draw_all(lst_num);
    state.SetItemsProcessed(state.iterations() * (ROWS + 1) * (COLS + 1));
}

void BM_lst_boxes_alone(benchmark::State &state)
{
    const int lst_num = page_of_big_job();
    const int gd = wox__lst_rec(lst_num)->gd;
    for (auto _ : state) {
        // Uses the same grid as the list, boxes 81 by 21 at pitch 80 by 20 from x 330, with one
        // colour set per pass.
        gui__x_set_fg_color(gd, 608585);
        for (int r = 0; r <= ROWS; r++)
            for (int c = 0; c <= COLS; c++)
                gui__x_rect(gd, 330 + 80 * c, 20 * r, 81, 21, 3);
    }
    state.SetItemsProcessed(state.iterations() * (ROWS + 1) * (COLS + 1));
}

} // namespace

BENCHMARK(BM_lst_draw_all)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lst_boxes_alone)->Unit(benchmark::kMillisecond);
