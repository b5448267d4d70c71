/* The sub-panel cut analysis of a flat panel of 10 x 10 one-ups of 2,000
 * features on 4 layers: edt__sp_cut_analyse (candidates of a repeat found
 * through the fast-find masks, each search starting after the last taken
 * candidate) beside the same matching by a plain full scan per repeat (every
 * feature of the layer clip-tested, every search from the first candidate),
 * in the same run; features per second and compares per feature. */
#include "edt_bench_fixture.h"
#include "gui.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

const int INCH = 10160000;
const int ONEUPS = 10;     /* per side */
const int FEATS = 2000;    /* per one-up and layer */
const int LAYERS = 4;
const int PITCH = INCH * 12 / 10;

struct bench_setup {
    int edt_num = -1;
    int lyrs[LAYERS] = {};
};

/* Feature k of the one-up whose datum is at (x0, y0): a 40 x 50 grid of
 * pads and short lines inside 0.8 x 1 inch. */
dml_f_struc feature(int k, int x0, int y0)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    const int x = x0 + INCH / 20 + (k % 40) * (INCH / 50), y = y0 + INCH / 20 + (k / 40) * (INCH / 56);
    if (k % 3) {
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 5080 * (1 + k % 4);
        f.f.pad = {x, y};
    } else {
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 2540;
        f.f.line = {x, y, x + INCH / 100, y};
    }
    return f;
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.edt_num >= 0)
        return b;
    // Passing 0 as the overwrite flag keeps any platform already set in the environment; only an
    // unset QT_QPA_PLATFORM becomes offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui__x_set_no_display(1);
    const int stp = edt_bench_job_step("spcutbench", "panel");
    const char *names[LAYERS] = {"l1", "l2", "l3", "l4"};
    for (int l = 0; l < LAYERS; l++) {
        dml__data_create(DML_ENT_TYPE_LYR, names[l], stp, 0, &b.lyrs[l]);
        dml_table[b.lyrs[l]].is_read = 1;
        dml_f_read_struc rd;
        dml__f_read_begin(b.lyrs[l], &rd);
        // Each layer gets 100 one-ups of 2,000 features, 200,000 in all, added row by row (iy),
        // then column (ix), then k.
        for (int iy = 0; iy < ONEUPS; iy++)
            for (int ix = 0; ix < ONEUPS; ix++)
                for (int k = 0; k < FEATS; k++) {
                    dml_f_struc f = feature(k, ix * PITCH, iy * PITCH);
                    dml__f_read_add(&rd, &f, nullptr);
                }
        dml__f_read_end(&rd);
    }
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt_struc *edt = edt__data_rec(b.edt_num);
    // When the editor's layer table is empty, it is built here from the four generated layers, in
    // the same order as b.lyrs.
    if (edt->num_lyrs == 0) {
        /* a job without matrix: the editor's layer table is given here */
        edt->lyrs = (edt_lyr_struc *)GEN_CALLOC(LAYERS, sizeof(edt_lyr_struc));
        for (int l = 0; l < LAYERS; l++)
            edt->lyrs[l].lyrid = b.lyrs[l];
        edt->num_lyrs = LAYERS;
    }
    edt_sp_struc *sp = &edt->g.sp;
    // Segment i runs from corner i to corner (i + 1) % 4, so segment 3 closes the square back at
    // (0, 0); the 1 x 1 INCH square holds every feature of the one-up at the origin.
    const mat_point_struc p[4] = {{0, 0}, {0, INCH}, {INCH, INCH}, {INCH, 0}};
    sp->shapes = (mat_shape_struc *)GEN_CALLOC(4, sizeof(mat_shape_struc));
    for (int i = 0; i < 4; i++) {
        sp->shapes[i].type = MAT_SHAPE_SEG;
        sp->shapes[i].s.seg.ps = p[i];
        sp->shapes[i].s.seg.pe = p[(i + 1) % 4];
    }
    sp->num_shape = 4;
    sp->x_datum = sp->y_datum = 0;
    // One step-repeat line: 10 x 10 repeats, PITCH apart both ways, datum at the origin, matching
    // the grid that bench_get generated.
    sp->s = (dml_sr_line_struc *)GEN_MALLOC(sizeof(dml_sr_line_struc));
    sp->s[0] = dml_sr_line_struc{};
    sp->s[0].id = -1;
    sp->s[0].dx = sp->s[0].dy = PITCH;
    sp->s[0].nx = sp->s[0].ny = ONEUPS;
    sp->num_s = 1;
    return b;
}

void BM_edt_sp_cut_analyse(benchmark::State &state)
{
    bench_setup &b = bench_get();
    long long compares = 0, matched = 0;
    for (auto _ : state) {
        // The compare counter keeps running across calls, so the compares of this analysis are its
        // increase during the call; earlier iterations and runs drop out.
        const long long before = edt__sp_cut_compares();
        edt_sp_cut_struc *cut = nullptr;
        int num = 0;
        const int status = edt__sp_cut_analyse(b.edt_num, 0, &cut, &num);
        // The analysis must return one result per layer; anything else prints the status and skips
        // the benchmark.
        if (status != E_OK || num != LAYERS) {
            std::fprintf(stderr, "analysis: status %d, %d layers\n", status, num);
            state.SkipWithError("analysis failed");
            break;
        }
        compares = edt__sp_cut_compares() - before;
        matched = 0;
        // Only complete layers add their matched indices; an incomplete layer counts zero.
        for (int i = 0; i < num; i++)
            matched += cut[i].complete ? cut[i].ind.num_ind : 0;
        edt__sp_cut_free(&cut, &num);
    }
    // kIsIterationInvariantRate multiplies matched by the iterations and divides by the elapsed
    // time, giving features per second.
    state.counters["features"] = benchmark::Counter((double)matched, benchmark::Counter::kIsIterationInvariantRate);
    // Taken from the last iteration; 0 when nothing matched, so there is no division by zero.
    state.counters["compares_per_feature"] = matched ? (double)compares / (double)matched : 0;
}
BENCHMARK(BM_edt_sp_cut_analyse)->Unit(benchmark::kMillisecond);

/* The same matching with no masks and no start position. */
void BM_edt_sp_cut_full_scan(benchmark::State &state)
{
    bench_setup &b = bench_get();
    long long compares = 0, matched = 0;
    for (auto _ : state) {
        compares = matched = 0;
        for (int l = 0; l < LAYERS; l++) {
            const int lyrid = b.lyrs[l];
            mat_cont_struc *area = nullptr;
            // A null transform gives the profile at the reference repeat; the temporary layer o
            // then holds the features inside it, the pattern each repeat is matched against.
            edt__sp_area_cont(b.edt_num, nullptr, &area);
            int o = NULL_DID;
            edt__sp_tmp_lyr_inside(lyrid, area, &o);
            mat__cont_free(area);
            const dml_lyr_struc *ol = dml_table[o].ptr.lyr;
            for (int ix = 0; ix < ONEUPS; ix++)
                for (int iy = 0; iy < ONEUPS; iy++) {
                    mat_trans_struc t, back;
                    // t places the reference at repeat (ix, iy); its inverse carries each
                    // candidate back so it is compared in the reference's place.
                    edt__sp_repeat_trans(b.edt_num, 0, ix, iy, &t);
                    mat__trans_inverse(&t, &back);
                    edt__sp_area_cont(b.edt_num, &t, &area);
                    mat_limits_struc box;
                    mat__cont_limits(area, &box);
                    mat_shape_struc shape{};
                    shape.type = MAT_SHAPE_CONT;
                    shape.s.cont = area;
                    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
                    std::vector<int> k;
                    // No fast-find masks: every live feature of the layer is clip-tested against
                    // this repeat's area and its limits box.
                    for (int i = 0; i < lyr->num_f; i++)
                        if (!F_DELETE(DML_LYR_F(lyr) + i) && dml__fclip_test(0, DML_LYR_F(lyr) + i, &box, &shape))
                            k.push_back(i);
                    mat__cont_free(area);
                    std::vector<char> taken(k.size(), 0);
                    // Each reference feature searches the candidates from the first; taken
                    // candidates are skipped before counting, so only untaken ones cost a compare,
                    // and the first equal one is taken.
                    for (int j = 0; j < ol->num_f; j++) {
                        for (size_t c = 0; c < k.size(); c++) {
                            if (taken[c])
                                continue;
                            dml_f_struc f;
                            dml__f_get(lyrid, k[c], &f, __FILE__, __LINE__);
                            dml__f_transform(&f, &back);
                            int equal = 0;
                            dml__f_compare(DML_LYR_F(ol) + j, &f, 10170, &equal);
                            dml__f_arr_free(&f, 1);
                            compares++;
                            if (equal) {
                                taken[c] = 1;
                                matched++;
                                break;
                            }
                        }
                    }
                }
            // The temporary layer is deleted after each layer, so every iteration builds its own.
            dml__data_delete(o);
        }
    }
    state.counters["features"] = benchmark::Counter((double)matched, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["compares_per_feature"] = matched ? (double)compares / (double)matched : 0;
}
BENCHMARK(BM_edt_sp_cut_full_scan)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
