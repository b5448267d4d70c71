/* The EDA model: the point-back table of 1,000,000 subnet fids, 100,000
 * feature lookups by bisection beside lookups by a linear scan, and the
 * component-layer features of 20,000 components beside plain appends of
 * as many pads. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Holds the ids of the job, its step, the layer "comp_+_top" and the EDA entity. All are NULL_DID
// until bench_make_eda fills them.
struct bench_eda {
    int job = NULL_DID, stp = NULL_DID, lyr = NULL_DID, edaid = NULL_DID;
};

// Creates the job, its attribute, the step, the layer and the EDA entity, and marks the layer as
// read. Deleting b.job is the only cleanup the benchmarks perform.
bench_eda bench_make_eda()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_eda b;
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "edabench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.stp);
    dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", b.stp, 0, &b.lyr);
    dml__data_create(DML_ENT_TYPE_EDA, "eda", b.stp, 0, &b.edaid);
    dml_table[b.lyr].is_read = 1;
    return b;
}

/* 10,000 nets of 100 fids each; fid k of the table names feature k of the
 * layer, in an order that the sort has to undo. */
void bench_fill_nets(const bench_eda &b)
{
    // nl receives the layer's number in the EDA's layer list, and every fid stores that number.
    int nl = -1;
    dml__eda_add_lyr(b.edaid, b.lyr, &nl);
    const int nets = 10000, per_net = 100;
    for (int n = 0; n < nets; n++) {
        dml_eda_net_struc *net = nullptr;
        int net_num = -1, sub = -1;
        // Each net gets exactly one subnet, and that subnet takes all 100 of the net's fids.
        dml__eda_add_net(b.edaid, &net, &net_num);
        dml__eda_add_subnet(b.edaid, net_num, nullptr, &sub);
        for (int i = 0; i < per_net; i++) {
            dml_eda_fid_struc *fid = nullptr;
            // The fid is filled as {nl, i·10000 + (9999 − n), EDA_FTYPE_CPR}. Net 0 gets features
            // 9999, 19999, …, while net 9999 gets 0, 10000, …. Every number from 0 to 999,999
            // appears exactly once, but they arrive out of order.
            dml__eda_add_subnet_fid(b.edaid, net_num, sub, &fid, nullptr);
            *fid = {nl, i * nets + (nets - 1 - n), EDA_FTYPE_CPR};
        }
    }
}

void BM_dml_eda_point_backs_million_fids(benchmark::State &state)
{
    bench_eda b = bench_make_eda();
    bench_fill_nets(b);
    for (auto _ : state) {
        // The point-back table is rebuilt from the same 1,000,000 fids in every iteration. Its
        // size, read afterwards, gives the item count.
        dml__eda_add_point_back(b.edaid);
        benchmark::DoNotOptimize(DML_EDA_REC(b.edaid)->num_point_backs);
    }
    state.SetItemsProcessed(state.iterations() * DML_EDA_REC(b.edaid)->num_point_backs);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_point_backs_million_fids)->Unit(benchmark::kMillisecond);

void BM_dml_eda_get_feat_link_100k(benchmark::State &state)
{
    bench_eda b = bench_make_eda();
    bench_fill_nets(b);
    // The point-back table is built once, before timing, because the lookups search it.
    dml__eda_add_point_back(b.edaid);
    const int lookups = 100000;
    for (auto _ : state) {
        long long acc = 0;
        for (int i = 0; i < lookups; i++) {
            int net = -1, subnet = -1;
            // The feature numbers are (i·7919) mod 1,000,000: i = 1 gives 7919, and i = 200 gives
            // 583,800. The product is taken in long long.
            dml__eda_get_feat_link(b.edaid, b.lyr, (int)((i * 7919LL) % 1000000), &net, &subnet, nullptr, nullptr,
                                   nullptr);
            // Summing the net numbers gives each lookup a visible effect.
            acc += net;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * lookups);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_get_feat_link_100k)->Unit(benchmark::kMillisecond);

/* The same lookups by walking the table, for comparison; 1,000 of them
 * (items per second compare with the bisection's). */
void BM_dml_eda_linear_scan_1k(benchmark::State &state)
{
    bench_eda b = bench_make_eda();
    bench_fill_nets(b);
    dml__eda_add_point_back(b.edaid);
    // The table pointer is taken once; nothing in the timed loop rebuilds the table.
    const dml_eda_struc *eda = DML_EDA_REC(b.edaid);
    const int lookups = 1000;
    for (auto _ : state) {
        long long acc = 0;
        for (int i = 0; i < lookups; i++) {
            int nf = (int)((i * 7919LL) % 1000000), net = -1;
            // A hit has to match both nf and lyrid. When nothing matches, net stays −1, and each
            // lookup reads the table up to its match.
            for (int k = 0; k < eda->num_point_backs; k++)
                if (eda->point_backs[k].nf == nf && eda->point_backs[k].lyrid == b.lyr) {
                    net = eda->point_backs[k].net_num;
                    break;
                }
            acc += net;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * lookups);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_linear_scan_1k)->Unit(benchmark::kMillisecond);

/* A component layer of 20,000 two-pin components. */
void bench_fill_comps(const bench_eda &b)
{
    // The layer is made a top component layer before it is registered as the EDA's top component
    // layer.
    dml_lyr_struc *lyr = dml_table[b.lyr].ptr.lyr;
    lyr->type = DML_LYR_TYPE_COMP;
    lyr->lyr_comp = LYR_COMP_TOP;
    dml__eda_set_comp_lyr(b.edaid, EDA_SIDE_TOP, b.lyr);
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    dml__eda_add_pkg(b.edaid, &pkg, &pkg_num, 0);
    // The body outline is a 40000 × 20000 rectangle whose corner sits at (−20000, −10000), so it
    // is centred on the origin.
    pkg->outline.type = MAT_SHAPE_RECT;
    pkg->outline.s.rect = {{-20000, -10000}, 40000, 20000};
    for (int k = 0; k < 2; k++) {
        dml_eda_pin_struc *pin = nullptr;
        dml__eda_add_pin(b.edaid, pkg_num, &pin, nullptr);
        // Pin 0 sits at x = −15000 and pin 1 at x = +15000, each a circle of radius 4000 centred
        // on the pin.
        pin->x = k ? 15000 : -15000;
        pin->shape.type = MAT_SHAPE_CIRCLE;
        pin->shape.s.circle = {{pin->x, 0}, 4000};
    }
    // Package limits are computed once the pins are in place and before any component refers to
    // the package.
    dml__eda_calc_pkgs_limits(b.edaid);
    for (int i = 0; i < 20000; i++) {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        dml__eda_add_comp(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num);
        comp->pkg_num = pkg_num;
        // Components are placed 200 to a row, 60000 apart in x and 40000 apart in y, with rotation
        // cycling through 0, 90, 180 and 270. For example, component 201 lands at (60000, 40000)
        // rotated 90.
        comp->x = (i % 200) * 60000;
        comp->y = (i / 200) * 40000;
        comp->rotation = (i % 4) * 90;
        for (int k = 0; k < 2; k++) {
            dml_eda_toep_struc *toep = nullptr;
            dml__eda_add_toep(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, num, &toep, nullptr);
            // Each toeprint is filled from pin k of the package and from the component record at
            // index num in the layer's comps array.
            dml__eda_toep_from_pin(b.edaid, pkg_num, k, &dml_table[b.lyr].ptr.lyr->comps[num], toep);
        }
    }
}

void BM_dml_eda_comp_feats_20k(benchmark::State &state)
{
    // Building and teardown are paused, so only dml__eda_update_side_feats is timed, and each
    // iteration runs on a freshly built EDA.
    for (auto _ : state) {
        state.PauseTiming();
        bench_eda b = bench_make_eda();
        bench_fill_comps(b);
        state.ResumeTiming();
        int status = dml__eda_update_side_feats(b.edaid, EDA_SIDE_TOP);
        state.PauseTiming();
        if (status != E_OK)
            state.SkipWithError("features not built");
        // The counter records the layer's feature count as left by the last iteration.
        state.counters["features"] = dml_table[b.lyr].ptr.lyr->num_f;
        dml__data_delete_no_record(b.job);
        state.ResumeTiming();
    }
    // Items are counted as components, 20,000 per iteration.
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_dml_eda_comp_feats_20k)->Unit(benchmark::kMillisecond);

/* The same number of features (a body and two pins per component) appended
 * as plain pads. */
void BM_dml_eda_plain_appends_60k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench_eda b = bench_make_eda();
        state.ResumeTiming();
        // 60,000 pads, three for each component of the previous benchmark, are laid out 600 to a
        // row.
        for (int i = 0; i < 60000; i++) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            f.sym = 8000;
            f.ind = -1;
            f.f.pad = {(i % 600) * 20000, (i / 600) * 40000};
            int ind = -1;
            dml__f_add(b.lyr, &f, &ind, nullptr);
        }
        state.PauseTiming();
        dml__data_delete_no_record(b.job);
        state.ResumeTiming();
    }
    // Items are counted as 20,000 per iteration, not 60,000, so the items per second read per
    // component and line up with the component benchmark.
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_dml_eda_plain_appends_60k)->Unit(benchmark::kMillisecond);

} // namespace
