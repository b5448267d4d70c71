/* A whole step's components: a 5 x 5 panel of a 2,000-component step
 * drawn by gdm__eda_draw_step_comps, beside gdm__eda_draw_comp called for
 * the same 50,000 placements, into a 1,480 x 1,224 pixmap at fit zoom. */
#include "csn.h"
#include "gdm.h"
#include "gui.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

// 2000 components in 50 columns at PITCH fill 40 rows, inside a STEP_SIZE of 50 pitches
// (50800000). The panel repeats the step 5 x 5 times, 25 placements in all, for 50,000 component
// draws per iteration.
const int STEP_COMPS = 2000;
const int PITCH = 1016000; /* 0.1 inch */
const int STEP_SIZE = 50 * PITCH;
const int REPEATS = 5;
const int W = 1480, H = 1224;

// pcb holds the components, panel repeats pcb, lyr is its top component layer, and placements
// holds one transform per panel repeat.
struct step_setup {
    int job = NULL_DID, pcb = NULL_DID, panel = NULL_DID, lyr = NULL_DID, edaid = NULL_DID, gd = -1;
    void *pixmap = nullptr;
    int char_width = 0;
    double ratio = 0;
    std::vector<mat_trans_struc> placements;
};

step_setup make()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui__qt_init();
    step_setup b;
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "edastep", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.pcb);
    dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", b.pcb, 0, &b.lyr);
    dml_table[b.lyr].ptr.lyr->type = DML_LYR_TYPE_COMP;
    dml_table[b.lyr].is_read = 1;
    dml__eda_get_edaid(b.pcb, &b.edaid);
    if (b.edaid == NULL_DID)
        dml__data_create(DML_ENT_TYPE_EDA, "eda", b.pcb, 0, &b.edaid);
    dml__eda_set_comp_lyr(b.edaid, EDA_SIDE_TOP, b.lyr);
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    dml__eda_add_pkg(b.edaid, &pkg, &pkg_num, 0);
    dml__eda_add_name(b.edaid, "R0603", &pkg->name_ix, &pkg->hash);
    pkg->outline.type = MAT_SHAPE_RECT;
    // The R0603 outline is a 600000 x 300000 rectangle centred on the origin. This package has no
    // pins.
    pkg->outline.s.rect = {{-300000, -150000}, 600000, 300000};
    dml__eda_calc_pkgs_limits(b.edaid);
    for (int i = 0; i < STEP_COMPS; i++) {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        dml__eda_add_comp(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num);
        char name[16];
        std::snprintf(name, sizeof(name), "R%d", i + 1);
        dml__eda_add_name(b.edaid, name, &comp->name_ix, &comp->hash);
        comp->pkg_num = pkg_num;
        // Component i sits at column i % 50 and row i / 50, so R2000 is at (49, 39) pitches.
        comp->x = (i % 50) * PITCH;
        comp->y = (i / 50) * PITCH;
    }
    dml__data_create(DML_ENT_TYPE_STP, "panel", b.job, 0, &b.panel);
    dml_sr_line_struc line{};
    line.id = b.pcb;
    // The single line repeats pcb every STEP_SIZE on both axes, five times each way. Its origin is
    // left at zero.
    line.dx = line.dy = STEP_SIZE;
    line.nx = line.ny = REPEATS;
    dml_sr_struc sr{&line, 1};
    dml_data_arg s = DML_ARG("sr", &sr);
    dml__data_set(b.panel, &s, 1);
    // Each repeat's transform is taken from the panel itself with x as the outer loop; only t is
    // kept.
    for (int ix = 0; ix < REPEATS; ix++)
        for (int iy = 0; iy < REPEATS; iy++) {
            int sr_stp = NULL_DID;
            mat_trans_struc t{};
            mat_limits_struc lim{};
            dml__stp_sr_trans(b.panel, 0, ix, iy, &sr_stp, &t, &lim);
            b.placements.push_back(t);
        }
    gui__x_create_pixmap("bench_eda_step", W, H, &b.gd, &b.pixmap);
    // The box runs from one pitch below zero to 5 * STEP_SIZE = 254000000 on both axes.
    const int box[4] = {-PITCH, -PITCH, REPEATS * STEP_SIZE, REPEATS * STEP_SIZE};
    gui__x_set_limits(b.gd, box);
    gdm__eda_font(b.gd, 12, &b.char_width);
    gui__x_get_ratio(b.gd, &b.ratio);
    return b;
}

const step_setup &setup()
{
    static step_setup b = make();
    return b;
}

void BM_gdm_eda_draw_step_comps_5x5_panel(benchmark::State &state)
{
    const step_setup &b = setup();
    for (auto _ : state) {
        gui__x_clear(b.gd, 0);
        // The stop flag is reset on every iteration before the whole panel is drawn.
        int stop = 0;
        gdm__eda_draw_step_comps(b.gd, b.panel, b.lyr, -1, 12, nullptr, nullptr, 1, &stop, 0);
    }
    state.SetItemsProcessed(state.iterations() * STEP_COMPS * REPEATS * REPEATS);
}
BENCHMARK(BM_gdm_eda_draw_step_comps_5x5_panel)->Unit(benchmark::kMillisecond);

void BM_gdm_eda_draw_comp_same_50k_placements(benchmark::State &state)
{
    const step_setup &b = setup();
    const gdm_eda_disp_struc disp = {0, 12, 0, 1, 0, 0};
    // The window is the view box the area reports after set_limits, not the limits box itself.
    int v[4] = {0, 0, 0, 0};
    gui__x_get_view_box(b.gd, v);
    const mat_limits_struc window = {v[0], v[1], v[2], v[3]};
    for (auto _ : state) {
        gui__x_clear(b.gd, 0);
        // 25 placements times 2000 components make the same 50,000 draws that the step call
        // covers.
        for (const mat_trans_struc &t : b.placements)
            for (int i = 0; i < STEP_COMPS; i++)
                gdm__eda_draw_comp(b.edaid, EDA_SIDE_TOP, i, -1, &t, b.gd, &disp, &window, b.char_width, b.ratio);
    }
    // The same item count as the step benchmark, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * STEP_COMPS * REPEATS * REPEATS);
}
BENCHMARK(BM_gdm_eda_draw_comp_same_50k_placements)->Unit(benchmark::kMillisecond);

} // namespace
