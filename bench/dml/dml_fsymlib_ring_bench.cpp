/* Drawing the donut and thermal families as a symbol's first use does: every
 * family's features into a fresh symbol layer and its outline, per second. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int MIL = DML_UNITS_PER_MIL;

// Pairs a builder routine with the record it is given.
struct ring_family {
    dml_fsymlib_build_rtn build;
    sym_struc struc;
};

// Zeroes the whole record, then copies words into u.w in order, so unlisted words stay zero. The
// caller must not pass more words than u.w holds.
sym_struc ring_struc(int type, std::vector<int32_t> words)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = type;
    for (size_t i = 0; i < words.size(); i++)
        s.u.w[i] = words[i];
    return s;
}

// There are 17 entries. DONUT_R and DONUT_S share one builder and differ only in type. The paired
// THERMAL_R, THERMAL_S and THERMAL_RC entries differ in their last word, and the THERMAL_S pair
// also differs in its third word, 0 against 45.
std::vector<ring_family> ring_families()
{
    return {
        {dml__fsymlib_build_donut, ring_struc(DML_FSYMLIB_TYPE_DONUT_R, {40 * MIL, 20 * MIL})},
        {dml__fsymlib_build_donut, ring_struc(DML_FSYMLIB_TYPE_DONUT_S, {40 * MIL, 20 * MIL})},
        {dml__fsymlib_build_donut_sr, ring_struc(DML_FSYMLIB_TYPE_DONUT_SR, {40 * MIL, 20 * MIL})},
        {dml__fsymlib_build_donut_rs, ring_struc(DML_FSYMLIB_TYPE_DONUT_RS, {40 * MIL, 20 * MIL, 5 * MIL, 0, 0, 0, 0})},
        {dml__fsymlib_build_donut_rc, ring_struc(DML_FSYMLIB_TYPE_DONUT_RC, {60 * MIL, 40 * MIL, 10 * MIL})},
        {dml__fsymlib_build_donut_rrc,
         ring_struc(DML_FSYMLIB_TYPE_DONUT_RRC, {60 * MIL, 40 * MIL, 10 * MIL, 5 * MIL, 1, 0, 0, 0})},
        {dml__fsymlib_build_donut_o, ring_struc(DML_FSYMLIB_TYPE_DONUT_O, {60 * MIL, 20 * MIL, 5 * MIL})},
        {dml__fsymlib_build_thermal_r, ring_struc(DML_FSYMLIB_TYPE_THERMAL_R, {100 * MIL, 60 * MIL, 45, 4, 20 * MIL, 0})},
        {dml__fsymlib_build_thermal_r, ring_struc(DML_FSYMLIB_TYPE_THERMAL_R, {100 * MIL, 60 * MIL, 45, 4, 20 * MIL, 1})},
        {dml__fsymlib_build_thermal_s, ring_struc(DML_FSYMLIB_TYPE_THERMAL_S, {100 * MIL, 60 * MIL, 0, 4, 20 * MIL, 1})},
        {dml__fsymlib_build_thermal_s, ring_struc(DML_FSYMLIB_TYPE_THERMAL_S, {100 * MIL, 60 * MIL, 45, 4, 20 * MIL, 2})},
        {dml__fsymlib_build_thermal_sr, ring_struc(DML_FSYMLIB_TYPE_THERMAL_SR, {100 * MIL, 60 * MIL, 45, 4, 20 * MIL})},
        {dml__fsymlib_build_thermal_rc,
         ring_struc(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL, 1})},
        {dml__fsymlib_build_thermal_rc,
         ring_struc(DML_FSYMLIB_TYPE_THERMAL_RC, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL, 2})},
        {dml__fsymlib_build_thermal_rs,
         ring_struc(DML_FSYMLIB_TYPE_THERMAL_RS, {100 * MIL, 60 * MIL, 10 * MIL, 0, 0, 0, 0, 0, 4, 10 * MIL})},
        {dml__fsymlib_build_thermal_rrc,
         ring_struc(DML_FSYMLIB_TYPE_THERMAL_RRC, {100 * MIL, 60 * MIL, 10 * MIL, 0, 0, 0, 0, 0, 4, 10 * MIL, 10 * MIL})},
        {dml__fsymlib_build_thermal_o,
         ring_struc(DML_FSYMLIB_TYPE_THERMAL_O, {100 * MIL, 60 * MIL, 45, 4, 10 * MIL, 10 * MIL})},
    };
}

// Sets viewer mode and makes a job whose attribute entity is set as job_atrid.
int ring_make_job()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "ringbench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    return job;
}

} // namespace

static void BM_dml_fsymlib_draw_every_ring_family(benchmark::State &state)
{
    // The family list is built once, outside the timed loop.
    const std::vector<ring_family> families = ring_families();
    int job = ring_make_job();
    for (auto _ : state) {
        for (const ring_family &f : families) {
            int sym = NULL_DID, lyr = NULL_DID;
            // Each family gets a new symbol and layer on every iteration. The symbol is deleted
            // afterwards so the job does not fill with symbols.
            dml__data_create(DML_ENT_TYPE_SYM, "drawn", job, 1, &sym);
            dml__data_create(DML_ENT_TYPE_LYR, "drawn", sym, 1, &lyr);
            // Features mode draws into the layer. Outline mode, called with layer -1, returns the
            // outline through cont, which is freed when present.
            f.build(lyr, &f.struc, DML_FSYMLIB_MODE_FEATURES, nullptr);
            mat_cont_struc *cont = nullptr;
            f.build(-1, &f.struc, DML_FSYMLIB_MODE_CONT, &cont);
            benchmark::DoNotOptimize(cont);
            if (cont)
                mat__cont_free(cont);
            dml__data_delete_no_record(sym);
        }
    }
    // Counts one item per entry drawn, 17 per iteration. The job is deleted after timing ends.
    state.SetItemsProcessed(state.iterations() * (int64_t)families.size());
    dml__data_delete_no_record(job);
}
BENCHMARK(BM_dml_fsymlib_draw_every_ring_family)->Unit(benchmark::kMillisecond);
