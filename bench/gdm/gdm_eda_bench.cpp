/* Component drawing: 10,000 components of an 8-pin package on a 100 x 100
 * grid drawn with pins, first-pin marks and names into a 1,480 x 1,224
 * pixmap (the largest the drawing layer makes) at fit zoom, beside the same
 * components' bodies alone drawn through the shape primitive. */
#include "csn.h"
#include "gdm.h"
#include "gui.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

// The components sit on a 100 x 100 grid at BENCH_PITCH, so U1 is at (0, 0) and U10000 at (99, 99)
// pitches.
const int BENCH_COMPS = 10000;
const int BENCH_PITCH = 1016000; /* 0.1 inch */
const int BENCH_W = 1480, BENCH_H = 1224;

// Built once and shared by both benchmarks. char_width comes from setting the font, and ratio is
// read after the view limits are set.
struct bench_setup {
    int job = NULL_DID, edaid = NULL_DID, gd = -1;
    void *pixmap = nullptr;
    int char_width = 0;
    double ratio = 0;
};

bench_setup bench_make()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui__qt_init();
    bench_setup b;
    int attr = NULL_DID, stp = NULL_DID, lyr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "edadraw", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", stp, 0, &lyr);
    // The layer's type and read flag are set directly in dml_table before the component layer is
    // assigned to the top side.
    dml_table[lyr].ptr.lyr->type = DML_LYR_TYPE_COMP;
    dml_table[lyr].is_read = 1;
    dml__eda_get_edaid(stp, &b.edaid);
    // An EDA record is created only when the step has none.
    if (b.edaid == NULL_DID)
        dml__data_create(DML_ENT_TYPE_EDA, "eda", stp, 0, &b.edaid);
    dml__eda_set_comp_lyr(b.edaid, EDA_SIDE_TOP, lyr);

    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    dml__eda_add_pkg(b.edaid, &pkg, &pkg_num, 0);
    dml__eda_add_name(b.edaid, "SO8", &pkg->name_ix, &pkg->hash);
    pkg->outline.type = MAT_SHAPE_RECT;
    // The SO8 outline is a 600000 x 400000 rectangle centred on the package origin.
    pkg->outline.s.rect = {{-300000, -200000}, 600000, 400000};
    for (int k = 0; k < 8; k++) {
        dml_eda_pin_struc *pin = nullptr;
        dml__eda_add_pin(b.edaid, pkg_num, &pin, nullptr);
        char name[8];
        std::snprintf(name, sizeof(name), "%d", k + 1);
        dml__eda_add_name(b.edaid, name, &pin->name_ix, &pin->hash);
        // Pin x takes the four values -240000, -80000, 80000 and 240000. Pins 1 to 4 sit at y =
        // -150000 and pins 5 to 8 at y = 150000.
        pin->x = -240000 + (k % 4) * 160000;
        pin->y = k < 4 ? -150000 : 150000;
        pin->shape.type = MAT_SHAPE_SQUARE;
        pin->shape.s.square = {{pin->x, pin->y}, 30000};
    }
    // The package limits are computed after all eight pins exist.
    dml__eda_calc_pkgs_limits(b.edaid);
    for (int i = 0; i < BENCH_COMPS; i++) {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        dml__eda_add_comp(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num);
        char name[16];
        std::snprintf(name, sizeof(name), "U%d", i + 1);
        dml__eda_add_name(b.edaid, name, &comp->name_ix, &comp->hash);
        comp->pkg_num = pkg_num;
        comp->x = (i % 100) * BENCH_PITCH;
        comp->y = (i / 100) * BENCH_PITCH;
        // Each component gets eight toeps, each filled from package pin k through the component
        // fetched in CAD mode.
        for (int k = 0; k < 8; k++) {
            dml_eda_toep_struc *toep = nullptr;
            dml__eda_add_toep(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, num, &toep, nullptr);
            dml_eda_comp_struc *c = nullptr;
            dml__eda_get_comp_mode(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, num, &c);
            dml__eda_toep_from_pin(b.edaid, pkg_num, k, c, toep);
        }
    }
    gui__x_create_pixmap("bench_eda", BENCH_W, BENCH_H, &b.gd, &b.pixmap);
    // The box runs from one pitch below the first row and column to 100 pitches, one past the last
    // at 99. This gives fit zoom over the whole grid.
    const int box[4] = {-BENCH_PITCH, -BENCH_PITCH, 100 * BENCH_PITCH, 100 * BENCH_PITCH};
    gui__x_set_limits(b.gd, box);
    gdm__eda_font(b.gd, 12, &b.char_width);
    gui__x_get_ratio(b.gd, &b.ratio);
    return b;
}

const bench_setup &setup()
{
    static bench_setup b = bench_make();
    return b;
}

void BM_gdm_eda_draw_10k_components(benchmark::State &state)
{
    const bench_setup &b = setup();
    // window is the same box passed to gui__x_set_limits.
    const gdm_eda_disp_struc disp = {0, 12, 0, 1, 1, 0};
    const mat_limits_struc window = {-BENCH_PITCH, -BENCH_PITCH, 100 * BENCH_PITCH, 100 * BENCH_PITCH};
    // A zero-initialised transform, used for every component.
    mat_trans_struc none{};
    for (auto _ : state) {
        gui__x_clear(b.gd, 0);
        for (int i = 0; i < BENCH_COMPS; i++)
            gdm__eda_draw_comp(b.edaid, EDA_SIDE_TOP, i, -1, &none, b.gd, &disp, &window, b.char_width, b.ratio);
    }
    // Counts components drawn, so this benchmark's rate compares directly with the bodies-alone
    // one.
    state.SetItemsProcessed(state.iterations() * BENCH_COMPS);
}
BENCHMARK(BM_gdm_eda_draw_10k_components)->Unit(benchmark::kMillisecond);

void BM_gdm_eda_draw_10k_bodies_alone(benchmark::State &state)
{
    const bench_setup &b = setup();
    dml_eda_struc *eda = nullptr;
    dml__eda_get_eda(b.edaid, &eda);
    for (auto _ : state) {
        gui__x_clear(b.gd, 0);
        for (int i = 0; i < BENCH_COMPS; i++) {
            dml_eda_comp_struc *comp = nullptr;
            dml__eda_get_comp(b.edaid, EDA_SIDE_TOP, i, &comp);
            mat_trans_struc place{};
            dml__eda_get_comp_trans(comp, &place);
            // pkgs[0] is the single package added in bench_make. Only its outline is drawn, under
            // each component's own placement transform.
            gdm__eda_draw_shape(b.gd, &eda->pkgs[0].outline, &place, 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * BENCH_COMPS);
}
BENCHMARK(BM_gdm_eda_draw_10k_bodies_alone)->Unit(benchmark::kMillisecond);

} // namespace
