/* Stroking texts, as redraw does: 10,000 texts of 12 characters each in a
 * font of 95 printable characters of three strokes each. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The font is created as a child of the job, and only the job is deleted when the benchmark ends.
struct bench_font {
    int job = NULL_DID;
    int fnt = NULL_DID;
};

// Sets viewer mode, then makes a job and a font under it. The font's sizes are 1000 by 1000 with
// offset 300, and each of the 95 codes 32 through 126 gets the same three line strokes, so every
// text character yields three strokes.
bench_font bench_make_font()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_font b;
    dml__data_create(DML_ENT_TYPE_JOB, "fntbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_FNT, "standard", b.job, 0, &b.fnt);
    dml_fnt_struc *fnt = (dml_fnt_struc *)dml_table[b.fnt].ptr.any;
    fnt->fnt_xsize = 1000;
    fnt->fnt_ysize = 1000;
    fnt->fnt_offset = 300;
    for (int c = 32; c < 127; c++) {
        // Two slanted strokes meet at (500,1000) and a crossbar joins them at y 500, all inside
        // the 1000 by 1000 cell.
        const int lines[3][4] = {{0, 0, 500, 1000}, {500, 1000, 1000, 0}, {250, 500, 750, 500}};
        for (const auto &l : lines) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            f.sym = 100;
            f.f.line = {l[0], l[1], l[2], l[3]};
            dml__f_fnt_char(b.fnt, c, &f);
        }
    }
    return b;
}

} // namespace

static void BM_dml_f_text_to_lines_10000_texts(benchmark::State &state)
{
    bench_font b = bench_make_font();
    // A single parameter block is shared by all 10,000 texts through a pointer, so it must outlive
    // the timed loop.
    dml_f_text_param_struc par{};
    par.xsize = par.ysize = 508000;
    par.width_factor = 1.0;
    // Each text points into its own 16-byte buffer, so neither vector may grow after this loop.
    // "TP-00042 ABC" is 12 characters plus the terminator, which fits.
    std::vector<std::vector<char>> strs(10000);
    std::vector<dml_f_struc> texts(10000);
    for (int i = 0; i < 10000; i++) {
        strs[i].resize(16);
        std::snprintf(strs[i].data(), 16, "TP-%05d ABC", i);
        dml_f_struc &f = texts[i];
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_TEXT);
        F_SET_ORIENT(&f, i % 4);
        // The texts form a 100 by 100 grid. For example, i = 250 gives x = 50 × 2540000 =
        // 127,000,000 and y = 2 × 1016000 = 2,032,000.
        f.f.text.x = (i % 100) * 2540000;
        f.f.text.y = (i / 100) * 1016000;
        f.f.text.str = strs[i].data();
        f.fntid = b.fnt;
        f.f.text.par = &par;
    }
    long long strokes = 0;
    for (auto _ : state) {
        // The count restarts on each pass, so the reported counter covers one pass over all texts.
        strokes = 0;
        for (const dml_f_struc &f : texts) {
            dml_f_struc *bf = nullptr;
            int n = 0;
            dml__f_text_to_lines(&f, 1, &bf, &n);
            strokes += n;
            // The n returned strokes go through dml__f_arr_free while the block still exists; only
            // then is the block itself released.
            dml__f_arr_free(bf, n);
            if (bf)
                gen__mem_free(bf, 1, __FILE__, __LINE__);
        }
        benchmark::DoNotOptimize(strokes);
    }
    state.counters["strokes"] = (double)strokes;
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_f_text_to_lines_10000_texts)->Unit(benchmark::kMillisecond);
