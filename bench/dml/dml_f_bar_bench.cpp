/* Stroking barcodes against stroking the same strings as texts, as redraw
 * does: 1,000 strings of 8 characters each, barcodes with background and
 * readable text, in a font of 95 printable characters of three strokes. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Holds the ids of the job, the step, the layer, the font and the barcode and text features. Those
// features live outside any layer, so bench_free releases them separately.
struct bench_bar {
    int job = NULL_DID, stp = NULL_DID, lyr = NULL_DID, fnt = NULL_DID;
    std::vector<dml_f_struc> bars, texts;
};

bench_bar bench_make_bars()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_bar b;
    dml__data_create(DML_ENT_TYPE_JOB, "barbench", ROOT_ID, 0, &b.job);
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.stp);
    dml__data_create(DML_ENT_TYPE_LYR, "doc", b.stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    dml__data_create(DML_ENT_TYPE_FNT, "standard", b.job, 0, &b.fnt);
    // The font entity's record is cast to dml_fnt_struc, and its character cell is set to 1000 ×
    // 1000.
    dml_fnt_struc *fnt = (dml_fnt_struc *)dml_table[b.fnt].ptr.any;
    fnt->fnt_xsize = fnt->fnt_ysize = 1000;
    // Characters 32 to 126, 95 in all, each get the same three strokes: two diagonals meeting at
    // (500, 1000) and a crossbar at y = 500.
    for (int c = 32; c < 127; c++) {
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
    for (int i = 0; i < 1000; i++) {
        char str[16];
        // The strings run from "JOX00000" to "JOX00999", each 8 characters.
        std::snprintf(str, sizeof(str), "JOX%05d", i);
        dml_f_struc bar;
        std::memset(&bar, 0, sizeof(bar));
        // Barcode i is placed at x = i·1000 on the layer, using the font named "standard".
        dml__f_bar_set(b.job, &bar, b.lyr, "standard", 0, i * 1000, 0, 10160, 2540000, str, 0, 0, 0,
                       (1 << 5) | (1 << 6), 0);
        b.bars.push_back(bar);
        dml_f_struc text = bar;
        // The copy of the barcode is cleared at once, so the text keeps nothing from it and is
        // built afresh from the same string.
        std::memset(&text, 0, sizeof(text));
        F_SET_TYPE(&text, DML_F_TYPE_TEXT);
        dml__f_text_set(&text, str, 508000, 508000, 1.0);
        // sym holds the layer id and fntid the font, the two links the text stroking gets.
        text.sym = b.lyr;
        text.fntid = b.fnt;
        b.texts.push_back(text);
    }
    return b;
}

void bench_free(bench_bar &b)
{
    // The features' contents are freed before the job is deleted.
    dml__f_arr_free(b.bars.data(), (int)b.bars.size());
    dml__f_arr_free(b.texts.data(), (int)b.texts.size());
    dml__data_delete_no_record(b.job);
}

void bench_stroke(benchmark::State &state, bool bars)
{
    bench_bar b = bench_make_bars();
    // A reference is taken so that the vector is not copied.
    std::vector<dml_f_struc> &fs = bars ? b.bars : b.texts;
    long long pieces = 0;
    for (auto _ : state) {
        for (const dml_f_struc &f : fs) {
            dml_f_struc *out = nullptr;
            int n = 0;
            // Each feature is stroked on its own (count 1) into a new array out of n pieces.
            int st = bars ? dml__f_bar_to_lines(&f, 1, &out, &n) : dml__f_text_to_lines(&f, 1, &out, &n);
            if (st != E_OK)
                state.SkipWithError("stroking failed");
            pieces += n;
            // The n pieces' contents are freed first, then the array itself when one was returned.
            dml__f_arr_free(out, n);
            if (out)
                gen__mem_free(out, 1, __FILE__, __LINE__);
        }
    }
    // Pieces are reported as an average per iteration.
    state.counters["pieces"] = benchmark::Counter((double)pieces, benchmark::Counter::kAvgIterations);
    bench_free(b);
}

} // namespace

static void BM_dml_f_bar_to_lines_1000_barcodes(benchmark::State &state) { bench_stroke(state, true); }
BENCHMARK(BM_dml_f_bar_to_lines_1000_barcodes)->Unit(benchmark::kMillisecond);

static void BM_dml_f_text_to_lines_1000_same_strings(benchmark::State &state) { bench_stroke(state, false); }
BENCHMARK(BM_dml_f_text_to_lines_1000_same_strings)->Unit(benchmark::kMillisecond);
