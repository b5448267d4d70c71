/* The duplicate-name rule of the component check: 20,000 components of
 * one layer, every pair compared once with the name hash as first test,
 * beside the same pairs compared by name only. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <string>
#include <strings.h>
#include <vector>

namespace {

// With this many components, comparing every pair once means 20000·19999/2 = 199,990,000
// comparisons per run.
const int bench_num_comps = 20000;

// Holds the ids of the job, the step, the component layer and the EDA entity, filled by
// bench_make_comps.
struct bench_check {
    int job = NULL_DID, stp = NULL_DID, lyr = NULL_DID, edaid = NULL_DID;
};

/* A step whose top component layer holds 20,000 components "R1" to
 * "R20000" of one package. */
bench_check bench_make_comps()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_check b;
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "edacheck", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.stp);
    dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", b.stp, 0, &b.lyr);
    dml__data_create(DML_ENT_TYPE_EDA, "eda", b.stp, 0, &b.edaid);
    dml_table[b.lyr].is_read = 1;
    // The layer is typed as a top component layer and registered with the EDA before any component
    // is added.
    dml_lyr_struc *lyr = dml_table[b.lyr].ptr.lyr;
    lyr->type = DML_LYR_TYPE_COMP;
    lyr->lyr_comp = LYR_COMP_TOP;
    dml__eda_set_comp_lyr(b.edaid, EDA_SIDE_TOP, b.lyr);
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    dml__eda_add_pkg(b.edaid, &pkg, &pkg_num, 0);
    for (int i = 0; i < bench_num_comps; i++) {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        dml__eda_add_comp(b.edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &num);
        // The names run from "R1" to "R20000" and are all distinct, so the duplicate rule never
        // finds an equal pair.
        std::string name = "R" + std::to_string(i + 1);
        // The name goes into the EDA's name table; its index and hash are stored on the component,
        // where the check's hash test can read them.
        dml__eda_add_name(b.edaid, name.c_str(), &comp->name_ix, &comp->hash);
        comp->pkg_num = pkg_num;
    }
    return b;
}

void BM_dml_eda_check_comps_20k(benchmark::State &state)
{
    bench_check b = bench_make_comps();
    for (auto _ : state) {
        // The whole check reruns on the unchanged components in every iteration, and a status
        // other than E_OK marks the run as failed.
        int status = dml__eda_check_comps(b.edaid, nullptr, COMP_FORCE_MODE_CAD);
        if (status != E_OK)
            state.SkipWithError("check failed");
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * bench_num_comps);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_check_comps_20k)->Unit(benchmark::kMillisecond);

/* The same pairs compared by their names alone. */
void BM_dml_eda_names_only_20k(benchmark::State &state)
{
    bench_check b = bench_make_comps();
    const dml_eda_struc *eda = DML_EDA_REC(b.edaid);
    const dml_lyr_struc *lyr = dml_table[b.lyr].ptr.lyr;
    std::vector<int> name_ix;
    // The name indices are copied out once, so the timed loop reads only the names.
    for (int i = 0; i < lyr->num_comps; i++)
        name_ix.push_back(lyr->comps[i].name_ix);
    for (auto _ : state) {
        long long equal = 0;
        // j starts at i + 1, so each unordered pair is compared once, the same number of pairs as
        // in the check.
        for (size_t i = 0; i < name_ix.size(); i++)
            for (size_t j = i + 1; j < name_ix.size(); j++)
                equal += strcasecmp(EDA_NAME(eda, name_ix[i]), EDA_NAME(eda, name_ix[j])) == 0;
        benchmark::DoNotOptimize(equal);
    }
    // Items are counted per component, as in the check benchmark, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * bench_num_comps);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_names_only_20k)->Unit(benchmark::kMillisecond);

} // namespace
