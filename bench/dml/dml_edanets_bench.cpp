/* Clearance queries: 1,000,000 cached queries over 200 net types on one
 * layer beside the same queries answered by the best-match scan of the
 * clearance table. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Holds the ids of the job, the step, the layer "l1" and the EDA entity.
struct bench_cns {
    int job = NULL_DID, stp = NULL_DID, lyr = NULL_DID, edaid = NULL_DID;
};

const int bench_num_types = 200;
const int bench_num_queries = 1000000;

// Gives the type names "NT0" to "NT199".
std::string bench_type(int i) { return "NT" + std::to_string(i); }

/* Each net type alone, each type with its next one on the layer, and a
 * default entry: 401 entries. */
bench_cns bench_make_cns()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_cns b;
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "cnsbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.stp);
    dml__data_create(DML_ENT_TYPE_LYR, "l1", b.stp, 0, &b.lyr);
    dml__data_create(DML_ENT_TYPE_EDA, "eda", b.stp, 0, &b.edaid);
    // Only values[0] is set for each entry, and the remaining clearances stay zero.
    int32_t values[EDA_MAX_NET_TYPE_CLEARANCES] = {0};
    for (int i = 0; i < bench_num_types; i++) {
        // This is the entry for type i alone, with clearance 1000 + i and no layer.
        values[0] = 1000 + i;
        dml__edanets_add_clearance(b.edaid, "", bench_type(i).c_str(), "", nullptr, 0, values, nullptr);
        int32_t ids[1] = {b.lyr};
        // This is the entry for type i paired with (i + 1) mod 200, valid on layer lyr only, with
        // clearance 5000 + i. Type 199 pairs with NT0.
        values[0] = 5000 + i;
        dml__edanets_add_clearance(b.edaid, "", bench_type(i).c_str(), bench_type((i + 1) % bench_num_types).c_str(),
                                   ids, 1, values, nullptr);
    }
    // The entry with every type empty takes clearance 1, giving 200 + 200 + 1 = 401 entries.
    values[0] = 1;
    dml__edanets_add_clearance(b.edaid, "", "", "", nullptr, 0, values, nullptr);
    return b;
}

void BM_dml_edanets_get_clearance_cached(benchmark::State &state)
{
    bench_cns b = bench_make_cns();
    // The type strings are built once, so the timed loop does no string allocation.
    std::string types[bench_num_types];
    for (int i = 0; i < bench_num_types; i++)
        types[i] = bench_type(i);
    for (auto _ : state) {
        long long acc = 0;
        for (int q = 0; q < bench_num_queries; q++) {
            // The pair is i = (q·7919) mod 200 and j = (q·104729 + 1) mod 200. q = 0 gives NT0
            // with NT1, which has a layer entry, and q = 1 gives NT119 with NT130.
            int i = (int)((q * 7919LL) % bench_num_types), j = (int)((q * 104729LL + 1) % bench_num_types);
            int32_t v = -1;
            // The answer v is summed so that every query is used.
            dml__edanets_get_clearance_cached(b.edaid, "", types[i].c_str(), types[j].c_str(), b.lyr, 0, &v);
            acc += v;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * bench_num_queries);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_edanets_get_clearance_cached)->Unit(benchmark::kMillisecond);

void BM_dml_edanets_find_clearance(benchmark::State &state)
{
    bench_cns b = bench_make_cns();
    std::string types[bench_num_types];
    for (int i = 0; i < bench_num_types; i++)
        types[i] = bench_type(i);
    const dml_eda_struc *eda = DML_EDA_REC(b.edaid);
    for (auto _ : state) {
        long long acc = 0;
        for (int q = 0; q < bench_num_queries; q++) {
            int i = (int)((q * 7919LL) % bench_num_types), j = (int)((q * 104729LL + 1) % bench_num_types);
            int index = -1, found = 0;
            // index comes back as the matched entry's position; the code reads it as no match when
            // it stays below 0.
            dml__edanets_find_clearance(eda, "", types[i].c_str(), types[j].c_str(), b.lyr, &index, 0, 0, &found,
                                        nullptr, nullptr);
            // A matched entry adds its first clearance and a miss adds −1, the same sum the cached
            // benchmark builds from v.
            acc += index >= 0 ? eda->net_type_clearances[index].clearances[0] : -1;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * bench_num_queries);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_edanets_find_clearance)->Unit(benchmark::kMillisecond);

} // namespace
