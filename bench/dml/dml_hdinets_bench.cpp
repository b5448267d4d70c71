/* The netlist validation of a step with 10,000 die bumps, each a bump pad
 * with a bond wire to a landing pad of the copper layer, beside a plain
 * walk of the same two layers' features; bumps per second. */
#include "csn.h"
#include "dml.h"
#include "dml_hdinets_valid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// The ids of the job, its step, the wire-bond and copper layers and the netlist entity. They stay
// NULL_DID until bench_make fills them.
struct bench_hdi {
    int job = NULL_DID, stp = NULL_DID, wb = NULL_DID, copper = NULL_DID, netid = NULL_DID;
};

// Inserts one board layer row into the matrix list. snprintf truncates names to the field's size,
// and a null sub_type leaves that field zeroed.
void bench_row(int lst, int row, const char *name, int type, const char *sub_type)
{
    dml_lst_elem e;
    std::memset(&e, 0, sizeof(e));
    e.type = DML_LST_LYR;
    e.row = row;
    std::snprintf(e.u.lyr.name, sizeof e.u.lyr.name, "%s", name);
    e.u.lyr.type = type;
    e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    if (sub_type)
        std::snprintf(e.u.lyr.sub_type, sizeof e.u.lyr.sub_type, "%s", sub_type);
    dml__lst_insert_no_check(lst, &e);
}

// Returns the entity's id, or NULL_DID when the lookup leaves it unset. The exists flag is not
// read.
int bench_find(int type, const char *name, int parent)
{
    int32_t exists = 0;
    int id = NULL_DID;
    dml__data_find(type, name, parent, 0, &exists, &id);
    return id;
}

// Makes side * side bumps, so side 100 gives the 10,000 bumps that both benchmarks report as
// items.
bench_hdi bench_make(int side)
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_hdi b;
    int attr = NULL_DID, lst = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "hdibench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    // The matrix list is attached to the job before the step and the layer rows are inserted into
    // it.
    dml__data_create(DML_ENT_TYPE_LST, "matrix", b.job, 0, &lst);
    dml_data_arg l = DML_ARG("job_lstid", lst);
    dml__data_set(b.job, &l, 1);
    dml_lst_elem s;
    std::memset(&s, 0, sizeof(s));
    s.type = DML_LST_STP;
    s.col = 1;
    std::snprintf(s.u.stp.name, sizeof s.u.stp.name, "pcb");
    dml__lst_insert_no_check(lst, &s);
    // The step's id is read back from the list after the step row is inserted.
    dml__lst_stp_id(lst, "pcb", &b.stp);
    bench_row(lst, 1, "comp_+_top", DML_LYR_TYPE_COMP, nullptr);
    bench_row(lst, 2, "wb_top", DML_LYR_TYPE_MASK, "wire_bonding");
    bench_row(lst, 3, "top", DML_LYR_TYPE_SIGNAL, nullptr);
    bench_row(lst, 4, "bot", DML_LYR_TYPE_SIGNAL, nullptr);
    bench_row(lst, 5, "comp_+_bot", DML_LYR_TYPE_COMP, nullptr);
    dml__lst_set_comp_lyrs(b.job, lst);
    b.wb = bench_find(DML_ENT_TYPE_LYR, "wb_top", b.stp);
    b.copper = bench_find(DML_ENT_TYPE_LYR, "top", b.stp);
    // Layers are found by name. A NULL_DID result is skipped so that it never indexes dml_table.
    for (int id : {b.wb, b.copper, bench_find(DML_ENT_TYPE_LYR, "bot", b.stp),
                   bench_find(DML_ENT_TYPE_LYR, "comp_+_top", b.stp), bench_find(DML_ENT_TYPE_LYR, "comp_+_bot", b.stp)})
        if (id != NULL_DID)
            dml_table[id].is_read = 1;
    dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", b.stp, 0, &b.netid);
    dml_table[b.netid].is_read = 1;
    // Die "D1" is registered before the bumps below name it as their component.
    dml__hdinets_add_comp(b.netid, -1, 0, HDI_COMP_TYPE_DIE, "D1");
    // With a 400,000 pitch and a 150,000 wire offset, each bump's wire stays inside its own cell.
    // For example, bump 101 sits at (400000, 400000), its wire ends at (550000, 550000), and the
    // next bump is at 800,000.
    const int pitch = 400000;
    for (int i = 0; i < side * side; i++) {
        const int x = (i % side) * pitch, y = (i / side) * pitch;
        dml_f_struc pad;
        std::memset(&pad, 0, sizeof(pad));
        F_SET_TYPE(&pad, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&pad, DML_F_SYM_ROUND);
        pad.sym = 100000;
        pad.f.pad.x = x;
        pad.f.pad.y = y;
        dml__f_add(b.wb, &pad, nullptr, nullptr);
        dml_f_struc line;
        std::memset(&line, 0, sizeof(line));
        F_SET_TYPE(&line, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
        line.sym = 10000;
        line.f.line = {x, y, x + 150000, y + 150000};
        dml__f_add(b.wb, &line, nullptr, nullptr);
        // The same pad record is moved to the wire's far end and becomes the landing pad on the
        // copper layer.
        pad.f.pad.x = x + 150000;
        pad.f.pad.y = y + 150000;
        dml__f_add(b.copper, &pad, nullptr, nullptr);
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof name, "b%d", i);
        // The bump's point repeats the wire-bond pad's position, round shape and size.
        dml_hdinets_pt_struc pt = {x, y, DML_F_SYM_ROUND, 100000};
        dml__hdinets_add_bump(b.netid, &pt, "D1", name, "N", "", "", "N");
    }
    // The flags are updated once, after every bump is added.
    dml__hdinets_update_flags(b.netid);
    return b;
}

void BM_dml_hdinets_validate_10k_bumps(benchmark::State &state)
{
    bench_hdi b = bench_make(100);
    for (auto _ : state) {
        // The status is kept from the optimizer and is not checked.
        int status = dml__hdinets_validate(b.stp);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_hdinets_validate_10k_bumps)->Unit(benchmark::kMillisecond);

/* The floor: one walk over the features of the wire-bond and copper layers. */
void BM_dml_hdinets_walk_same_layers(benchmark::State &state)
{
    bench_hdi b = bench_make(100);
    for (auto _ : state) {
        long long acc = 0;
        // Both layers are walked in order, and each copied feature is freed once its symbol is
        // summed.
        for (int lyrid : {b.wb, b.copper}) {
            int cnum = 0;
            dml_f_struc f;
            while (dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
                acc += f.sym;
                dml__f_arr_free(&f, 1);
            }
        }
        benchmark::DoNotOptimize(acc);
    }
    // The same 10,000 items as the validation, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 10000);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_hdinets_walk_same_layers)->Unit(benchmark::kMillisecond);

} // namespace
