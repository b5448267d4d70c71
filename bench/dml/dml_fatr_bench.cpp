/* Feature attributes: a text attribute given to a million pads, with
 * 100,000 distinct texts, as a layer reader enters them (text table, checked
 * value set, assignment), with the string store's duplicate table on and
 * off; the features in random order, and in ascending order as a reader
 * meets them. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int bench_num_f = 1000000;
constexpr int bench_num_txt = 100000;

// atr_num is the index of the label element within the attribute entity; it stays -1 until
// bench_make_job fills it.
struct bench_job {
    int job = NULL_DID;
    int lyr = NULL_DID;
    int atr_num = -1;
};

// Builds a job whose attribute entity has one text element, "label", with feature mask, empty
// default and maximum length 64. It then adds a step and a layer holding a million pads of sym
// 2540 on a grid 1000 wide.
bench_job bench_make_job()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_job b;
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "fatrbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(attr).any;
    // The element array is calloc'd for exactly one element, and num_elem is set only after that
    // element is filled.
    atr->elem = (dml_atr_elem *)GEN_CALLOC(1, sizeof(dml_atr_elem));
    dml_atr_elem *e = &atr->elem[0];
    e->type = DML_ATR_TYPE_TXT;
    std::strcpy(e->name, "label");
    std::strcpy(e->prompt, "Label");
    e->ent_mask = DML_ATR_MASK_FEATURE;
    e->u.t.def = GEN_STRDUP("");
    e->u.t.max_len = 64;
    atr->num_elem = 1;
    b.atr_num = 0;
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    for (int i = 0; i < bench_num_f; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 2540;
        f.f.pad = {(i % 1000) * 25400, (i / 1000) * 25400};
        int ind = -1;
        dml__f_add_raw(b.lyr, &f, &ind);
    }
    return b;
}

/* Features in random order, each with one of the texts (every text used). */
struct bench_input {
    std::vector<int> order;
    std::vector<std::string> texts;
    std::vector<int> text_of;
};

const bench_input &bench_data()
{
    // Built once, on the first call, from the fixed seed 12345, so every run and every benchmark
    // argument sees the same order and texts.
    static bench_input in = [] {
        bench_input d;
        std::mt19937 rng(12345);
        d.order.resize(bench_num_f);
        std::iota(d.order.begin(), d.order.end(), 0);
        std::shuffle(d.order.begin(), d.order.end(), rng);
        for (int t = 0; t < bench_num_txt; t++)
            d.texts.push_back("net_" + std::to_string(t * 7919 % 1000003));
        d.text_of.resize(bench_num_f);
        // Features 0 through 99,999 take texts 0 through 99,999, so every text is used; the rest
        // are drawn at random. The shuffle then spreads the guaranteed ones over all positions.
        for (int i = 0; i < bench_num_f; i++)
            d.text_of[i] = i < bench_num_txt ? i : (int)(rng() % bench_num_txt);
        std::shuffle(d.text_of.begin(), d.text_of.end(), rng);
        return d;
    }();
    return in;
}

} // namespace

static void BM_dml_fatr_text_million(benchmark::State &state)
{
    const bench_input &in = bench_data();
    for (auto _ : state) {
        // Job building and the dedup setting, taken from range(0), are left out of the timing;
        // each iteration starts from a fresh job.
        state.PauseTiming();
        bench_job b = bench_make_job();
        dml__fatr_txt_dedup(b.lyr, (int)state.range(0));
        state.ResumeTiming();
        for (int i = 0; i < bench_num_f; i++) {
            int tind = -1;
            // For each feature, this finds the text's index, builds a one-value set starting from
            // num_val 0, and assigns that set. range(1) picks the shuffled feature index or the
            // ascending index i.
            dml__fatr_check_txt(b.lyr, in.texts[in.text_of[i]].c_str(), &tind);
            dml_fatr_struc set;
            set.num_val = 0;
            dml_fatr_val v;
            v.atr_num = b.atr_num;
            v.u.tind = tind;
            dml__fatr_add_val(b.lyr, &v, &set, 1);
            dml__fatr_set_f(b.lyr, &set, state.range(1) ? in.order[i] : i, 0, nullptr);
        }
        state.PauseTiming();
        int num = 0;
        // The layer's text count becomes the "texts" counter. The job is then deleted untimed.
        dml__fatr_num_txts(b.lyr, &num);
        state.counters["texts"] = num;
        dml__data_delete_no_record(b.job);
        state.ResumeTiming();
    }
}
// Covers all four combinations of dedup and order. Each is run once because every iteration
// rebuilds a million-pad job.
BENCHMARK(BM_dml_fatr_text_million)
    ->ArgNames({"dedup", "random"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
