/* The Automatic Step & Repeat popup: every field change recomputes the
 * alternatives and every redraw walks every repeat. edt__stp_auto_sr_calc
 * over 50 panel classes is timed beside the 50 fills of the classes' active
 * areas alone; edt__stp_auto_sr_draw of four alternatives of 1,000 repeats
 * each is timed beside drawing the same outlines from polygons computed
 * beforehand; both pairs in one run, their ratios reported. */
#include "edt_bench_fixture.h"
#include "gui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

const int INCH = 10160000;
// The calc benchmark checks for exactly this many alternatives after each edt__stp_auto_sr_calc,
// one per panel class added in bench_get.
const int CLASSES = 50;

// A false ok prints what to stderr and aborts the whole process. A failed setup call or check
// therefore ends the run rather than producing a timing built on a broken state.
void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Installed as the editor's create_popup routine. It ignores every argument except page, elements,
// title, w, h and pd_p, and passes title to gui__page_create_main as both of its first two
// arguments.
int create_popup(int, int, const char *, const void *page, const gui_page_e_struc *elements, const char *title, int,
                 int, int w, int h, int *pd_p, int)
{
    return gui__page_create_main(title, title, 0, w, h, static_cast<const gui_page_struc *>(page), elements, pd_p,
                                 nullptr, nullptr, 0);
}

// Shared by both benchmarks. edt_num is the editor record opened on the panel step, unit and small
// are the two steps, gd is the off-screen pixmap's handle, and classes keeps a copy of each panel
// class so fill_all can rebuild the same fill requests.
struct bench_setup {
    int edt_num = -1;
    int unit = NULL_DID;
    int small = NULL_DID;
    int gd = -1;
    std::vector<dml_pcl_elem> classes;
};

// The done flag makes every later call return the same record, so the second benchmark reuses the
// job, editor record and pixmap built on the first call.
bench_setup &bench_get()
{
    static bench_setup b;
    static bool done = false;
    if (done)
        return b;
    done = true;
    edt_bench_qt_start();
    edt__data_init(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    int job = NULL_DID;
    const int panel = edt_bench_job_step("autosr", "panel", &job);
    int pcl = NULL_DID;
    // The class table is created and attached to the job through job_pclid before any
    // dml__stp_pcl_add call on that job.
    dml__data_create(DML_ENT_TYPE_PCL, "classes", job, 0, &pcl);
    dml_data_arg a = DML_ARG("job_pclid", pcl);
    dml__data_set(job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "unit", job, 0, &b.unit);
    dml__data_create(DML_ENT_TYPE_STP, "small", job, 0, &b.small);
    dml_prf_set_struc prf{};
    // The unit step is a rectangle of 10160000 by 7620000, and the small step is a square of
    // 1016000.
    prf.kind = DML_PRF_SET_RECT;
    prf.width = INCH;
    prf.height = INCH * 3 / 4;
    require(dml__stp_prf_set(b.unit, &prf) == E_OK, "unit profile");
    prf.width = prf.height = INCH / 10;
    require(dml__stp_prf_set(b.small, &prf) == E_OK, "small profile");
    // Class widths grow by a fifth of an inch per class, from 12 inches for c00 to 12 + 49 * 0.2 =
    // 21.8 inches for c49. Heights cycle through 7 values, from 16 inches when i % 7 is 0 to 16 +
    // 6 / 3 = 18 inches when it is 6. Orientation cycles through 0, 1 and 2.
    for (int i = 0; i < CLASSES; i++) {
        dml_pcl_elem e{};
        std::snprintf(e.name, sizeof(e.name), "c%02d", i);
        e.width = 12 * INCH + i * INCH / 5;
        e.height = 16 * INCH + (i % 7) * INCH / 3;
        // A half-inch margin on each side; fill_all subtracts these margins to get each class's
        // active area.
        e.top_active = e.bottom_active = e.left_active = e.right_active = INCH / 2;
        e.sr_step_margin_x = e.sr_step_margin_y = INCH / 10;
        e.orientation = i % 3;
        e.utilization_factor = 1.0;
        require(dml__stp_pcl_add(job, &e) == E_OK, "panel class");
        b.classes.push_back(e);
    }
    // Only create_popup is set, and every other routine in w is left zero-initialised. It is
    // installed before edt__data_open and edt__stp_auto_sr_open run.
    edt_gdi_win_rtns_struc w{};
    w.create_popup = create_popup;
    edt__gdi_set_win_rtns(&w);
    edt__data_open(panel, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    require(edt__stp_auto_sr_open(b.edt_num) == E_OK, "popup");
    void *pixmap = nullptr;
    // Only the handle gd is kept; the pixmap pointer is dropped when bench_get returns.
    require(gui__x_create_pixmap("autosr_da", 604, 604, &b.gd, &pixmap) == E_OK, "pixmap");
    // The popup's sr_mat record draws into this 604 x 604 pixmap, so edt__stp_auto_sr_draw needs
    // no window.
    edt_sr_mat_struc &sm = edt__data_rec(b.edt_num)->g.sr_mat;
    sm.gd = b.gd;
    return b;
}

/* The 50 fills the alternatives builder makes, alone. */
void fill_all(const bench_setup &b)
{
    for (const dml_pcl_elem &c : b.classes) {
        // Each request places the unit step within the class's active area, using the class's step
        // margins as gaps and its orientation as rotation. For c00 the area is {5080000, 5080000,
        // 116840000, 157480000}.
        dml_sr_fill_struc req{};
        req.stpid = b.unit;
        req.dx = c.sr_step_margin_x;
        req.dy = c.sr_step_margin_y;
        req.area = {c.left_active, c.bottom_active, c.width - c.right_active, c.height - c.top_active};
        req.rotation = c.orientation;
        require(dml__stp_sr_fill(&req) == E_OK, "fill");
        // The fill's result belongs to the caller. Without this free, every iteration would keep
        // 50 results.
        if (req.s)
            GEN_FREE(req.s);
    }
}

/* Four alternatives of 40 x 25 repeats of the small step. */
void four_alternatives(bench_setup &b)
{
    edt_sr_mat_struc &sm = edt__data_rec(b.edt_num)->g.sr_mat;
    // Any alternatives left by an earlier calc are released before the list is replaced by hand.
    edt__stp_auto_sr_free(b.edt_num);
    sm.width = 5 * INCH;
    sm.height = 4 * INCH;
    sm.mode = 1;
    sm.stpid = b.small;
    // Four identical alternatives, each one line of 40 x 25 = 1000 repeats of the small step. The
    // first repeat sits at INCH / 20 = 508000 on both axes, and the pitch is INCH / 8 = 1270000
    // across and INCH / 7 = 1451428 up. The array is allocated with GEN_CALLOC and handed to sm.
    auto *alts = (dml_sr_mat_struc *)GEN_CALLOC(4, sizeof(dml_sr_mat_struc));
    for (int i = 0; i < 4; i++) {
        alts[i].active = {0, 0, sm.width, sm.height};
        alts[i].s = (dml_sr_line_struc *)GEN_CALLOC(1, sizeof(dml_sr_line_struc));
        alts[i].s[0].id = b.small;
        alts[i].s[0].x = INCH / 20;
        alts[i].s[0].y = INCH / 20;
        alts[i].s[0].dx = INCH / 8;
        alts[i].s[0].dy = INCH / 7;
        alts[i].s[0].nx = 40;
        alts[i].s[0].ny = 25;
        alts[i].num_s = 1;
        alts[i].util = 0.5;
    }
    sm.sr_mat = alts;
    sm.num_sr_mat = 4;
    sm.first = 0;
    sm.num_select = -1;
}

/* The same outlines as polygons in the area's pixels, made once. */
std::vector<std::vector<mat_point_struc>> precomputed(bench_setup &b)
{
    // One untimed draw runs first, in the same state the timed draws use, before the cell boxes
    // are asked for.
    edt_sr_mat_struc &sm = edt__data_rec(b.edt_num)->g.sr_mat;
    require(edt__stp_auto_sr_draw(b.edt_num) == E_OK, "draw");
    int W = 0, H = 0;
    gui__x_get_size(b.gd, &W, &H);
    std::vector<std::vector<mat_point_struc>> polys;
    for (int n = 0; n < 4; n++) {
        int cell[4], preview[4], band[4];
        // Alternative n is taken at row n / 2 and column n % 2, so the four fill a 2 x 2 grid: n =
        // 3 is row 1, column 1.
        require(edt__stp_auto_sr_cell_box(b.edt_num, n / 2, n % 2, H, cell, preview, band) == E_OK, "cell");
        // The scale fits the whole area inside the preview box less 4 pixels on each side, taking
        // the smaller of the vertical and horizontal factors. For a 200-pixel-wide preview, the
        // horizontal factor is 192 / 50800000.
        const double s = std::min((preview[3] - preview[1] - 8.0) / sm.height, (preview[2] - preview[0] - 8.0) / sm.width);
        const dml_sr_line_struc &l = sm.sr_mat[n].s[0];
        for (int j = 0; j < l.nx; j++)
            for (int k = 0; k < l.ny; k++) {
                mat_trans_struc t{};
                dml__stp_sr_repeat_trans(&l, j, k, &t);
                mat_simple_points_struc pts{nullptr, 0};
                int exists = 0;
                // Gets the small step's outline placed by repeat (j, k)'s transform. exists is not
                // read afterwards.
                dml__stp_prf_cont(l.id, &t, 0, &pts, &exists);
                std::vector<mat_point_struc> p;
                int px = 0, py = 0;
                for (int i = 0; i < pts.num; i++) {
                    // The first point is absolute and each later point is stored as its difference
                    // from the one before. This is the form handed to gui__x_poly with mode 2 in
                    // the timed loop.
                    const int x = preview[0] + 4 + (int)(s * pts.points[i].x), y = preview[1] + 4 + (int)(s * pts.points[i].y);
                    p.push_back(i == 0 ? mat_point_struc{x, y} : mat_point_struc{x - px, y - py});
                    px = x;
                    py = y;
                }
                if (pts.points)
                    GEN_FREE(pts.points);
                // Every repeat adds one polygon, even an empty one, which keeps the count at 4 x
                // 1000 = 4000.
                polys.push_back(p);
            }
    }
    return polys;
}

} // namespace

static void BM_edt_stp_auto_sr_calc_vs_fills(benchmark::State &state)
{
    bench_setup &b = bench_get();
    edt_sr_mat_struc &sm = edt__data_rec(b.edt_num)->g.sr_mat;
    double t_calc = 0, t_fill = 0;
    for (auto _ : state) {
        // Reset on each iteration so every calc sees mode 0, the unit step and the class pattern
        // "*", whatever the draw benchmark left in the record.
        sm.mode = 0;
        sm.stpid = b.unit;
        std::snprintf(sm.class_, sizeof(sm.class_), "*");
        auto t0 = std::chrono::steady_clock::now();
        require(edt__stp_auto_sr_calc(b.edt_num) == E_OK, "calc");
        auto t1 = std::chrono::steady_clock::now();
        fill_all(b);
        auto t2 = std::chrono::steady_clock::now();
        // This check runs after both timed spans, so it adds to neither time.
        require(sm.num_sr_mat == CLASSES, "an alternative per class");
        t_calc += std::chrono::duration<double>(t1 - t0).count();
        t_fill += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = (double)state.iterations();
    state.counters["calc_ms"] = 1000.0 * t_calc / n;
    state.counters["fills_alone_ms"] = 1000.0 * t_fill / n;
    // The ms counters are means per iteration. The ratio divides the total times, not the
    // per-iteration ratios.
    state.counters["calc_per_fills"] = t_calc / t_fill;
}
BENCHMARK(BM_edt_stp_auto_sr_calc_vs_fills)->Unit(benchmark::kMillisecond);

static void BM_edt_stp_auto_sr_draw_vs_polygons(benchmark::State &state)
{
    bench_setup &b = bench_get();
    // The alternatives and polygons are made once, outside the timed loop. Both timed halves then
    // draw into the same pixmap through gd.
    four_alternatives(b);
    const std::vector<std::vector<mat_point_struc>> polys = precomputed(b);
    require(polys.size() == 4000, "4,000 repeats");
    double t_draw = 0, t_poly = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        require(edt__stp_auto_sr_draw(b.edt_num) == E_OK, "draw");
        auto t1 = std::chrono::steady_clock::now();
        // The polygon half does its own clear, colour, draw and update, so each half covers a
        // complete picture of the 4000 outlines.
        gui__x_clear(b.gd, 999980);
        gui__x_set_fg_color(b.gd, 328068);
        for (const auto &p : polys)
            gui__x_poly(b.gd, p.data(), (int)p.size(), 2);
        gui__x_update(b.gd);
        auto t2 = std::chrono::steady_clock::now();
        t_draw += std::chrono::duration<double>(t1 - t0).count();
        t_poly += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = (double)state.iterations();
    state.counters["draw_ms"] = 1000.0 * t_draw / n;
    state.counters["polygons_ms"] = 1000.0 * t_poly / n;
    state.counters["draw_per_polygons"] = t_draw / t_poly;
}
BENCHMARK(BM_edt_stp_auto_sr_draw_vs_polygons)->Unit(benchmark::kMillisecond);

