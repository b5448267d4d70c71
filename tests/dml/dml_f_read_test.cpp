/* dml_f_read_test.cpp
 *     What the job reader and writer need of a layer: records rebuilt from
 *     their shape, source lines kept as runs, room reserved, a step's layers
 *     read when travelled, a symbol layer prepared for writing, the
 *     attribute table's loading mode, and the
 *     reader's matrix insertion that leaves the matrix unmarked. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class DmlFRead : public DmlF
{
protected:
    int line_of(int id, int ind)
    {
        int line = -2;
        EXPECT_EQ(dml__f_get_src_line(id, ind, &line), E_OK);
        return line;
    }
};

/* A record the layer refuses as it is is taken after its rebuild from its
 * shape: a square pad turned by a free angle becomes the surface of its
 * outline, keeping polarity and d-code. */
TEST_F(DmlFRead, RebuiltRecordIsTaken)
{
    dml_f_struc f = dml_test_line(0, 0, 1000, 0, 2540, DML_F_SYM_SQUARE);
    F_SET_POLARITY(&f, DML_F_POL_NEG);
    F_SET_DCODE(&f, 17);
    f.ind = 5;
    ASSERT_EQ(dml__f_rebuild(&f), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_SQUARE);
    EXPECT_EQ(f.sym, 2540);
    EXPECT_EQ(F_POLARITY(&f), DML_F_POL_NEG);
    EXPECT_EQ(F_DCODE(&f), 17);
    EXPECT_EQ(f.ind, 5);

    dml_f_struc pad = dml_test_pad(5000, 5000, 2540, DML_F_SYM_SQUARE);
    F_SET_ORIENT(&pad, DML_F_ORIENT_FREE);
    pad.angle = 0.5;
    F_SET_POLARITY(&pad, DML_F_POL_NEG);
    ASSERT_EQ(dml__f_rebuild(&pad), E_OK);
    EXPECT_EQ(F_TYPE(&pad), DML_F_TYPE_SURFACE);
    EXPECT_EQ(F_POLARITY(&pad), DML_F_POL_NEG);
    EXPECT_EQ(F_ORIENT(&pad), 0);
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(top, &pad, &ind), E_OK);
    EXPECT_EQ(ind, 0);

    /* a text has no shape: the rebuild fails and leaves it */
    dml_f_struc t;
    std::memset(&t, 0, sizeof t);
    F_SET_TYPE(&t, DML_F_TYPE_TEXT);
    EXPECT_NE(dml__f_rebuild(&t), E_OK);
    EXPECT_EQ(F_TYPE(&t), DML_F_TYPE_TEXT);
}

/* Source lines read back as set, in any order and when changed, -1 where
 * none was set; a file read in order keeps one run per multi-line record. */
TEST_F(DmlFRead, SourceLinesReadBackAsSet)
{
    for (int i = 0; i < 12; i++)
        add_raw(top, dml_test_pad(i * 1000, 0, 2540));
    struct step {
        int ind, line;
    };
    const std::vector<step> steps = {{0, 7}, {1, 8}, {2, 9}, {3, 16}, {4, 17}, {9, 40}, {6, 30},
                                     {5, 20}, {3, -1}, {4, 10}, {11, 0}, {7, 31}, {8, 32}};
    std::vector<int> want(12, -1);
    for (size_t k = 0; k < steps.size(); k++) {
        SCOPED_TRACE(k);
        ASSERT_EQ(dml__f_set_src_line(top, steps[k].ind, steps[k].line), E_OK);
        want[steps[k].ind] = steps[k].line < 0 ? -1 : steps[k].line;
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(line_of(top, i), want[i]) << "feature " << i;
    }
    EXPECT_EQ(line_of(top, 12), -1);

    /* in order, a record of seven lines after every ten of one line */
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "bot", pcb, 0, &other), E_OK);
    int line = 5;
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(dml__f_set_src_line(other, i, line), E_OK);
        line += i % 10 == 9 ? 7 : 1;
    }
    EXPECT_LE(dml__f_src_lines_num(other), 101);
    line = 5;
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(line_of(other, i), line) << i;
        line += i % 10 == 9 ? 7 : 1;
    }
    /* emptying the layer forgets them */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    EXPECT_EQ(line_of(top, 0), -1);
}

TEST_F(DmlFRead, ReserveMakesRoom)
{
    ASSERT_EQ(dml__f_reserve(top, 0), E_OK);
    EXPECT_EQ(lyr(top)->alloc_f, 0);
    ASSERT_EQ(dml__f_reserve(top, 500), E_OK);
    EXPECT_GE(lyr(top)->alloc_f, 500);
    EXPECT_EQ(lyr(top)->num_f, 0);
    EXPECT_NE(dml__f_reserve(job, 10), E_OK);
}

/* Travelling a step reads every layer of it through its reading routine. */
int travel_reads = 0;
int travel_reader(int lyrid)
{
    travel_reads++;
    dml_f_struc f = ftr_pad(0, 0, 2540);
    int ind = -1;
    return dml__f_add_raw(lyrid, &f, &ind);
}

TEST_F(DmlFRead, TravelStepReadsEveryLayer)
{
    add_lyr(2, {"bot"});
    int bot = lyr_of(pcb, "bot");
    travel_reads = 0;
    for (int id : {top, bot}) {
        dml_table[id].is_read = 0;
        lyr(id)->read_lyr_f = travel_reader;
    }
    ASSERT_EQ(dml__f_travel_step(pcb, 0), E_OK);
    EXPECT_EQ(travel_reads, 2);
    EXPECT_TRUE(dml_table[top].is_read);
    EXPECT_TRUE(dml_table[bot].is_read);
    ASSERT_EQ(dml__f_travel_step(pcb, 0), E_OK);
    EXPECT_EQ(travel_reads, 2);
    EXPECT_NE(dml__f_travel_step(top, 0), E_OK);
}

/* Before a symbol layer is written, a pad of a standard symbol the file
 * format cannot name draws with that symbol's "_spc" copy; a pad of a
 * nameable standard symbol and a round pad keep theirs. */
TEST_F(DmlFRead, SymbolLayerPreparedForWriting)
{
    sym_struc sr;
    std::memset(&sr, 0, sizeof sr);
    sr.type = DML_FSYMLIB_TYPE_DONUT_SR;
    sr.u.donut_sr = {406400, 203200};
    sym_struc rect;
    std::memset(&rect, 0, sizeof rect);
    rect.type = DML_FSYMLIB_TYPE_RECT;
    rect.u.rect = {203200, 101600};
    int sr_type = -1, sr_lyr = -1, rect_type = -1, rect_lyr = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &sr, &sr_type, &sr_lyr), E_OK);
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &rect, &rect_type, &rect_lyr), E_OK);
    ASSERT_EQ(sr_type, DML_F_SYM_SPECIAL);
    ASSERT_EQ(rect_type, DML_F_SYM_SPECIAL);
    std::string sr_name = dml_table[ENT_PARENT(sr_lyr)].name;
    int p0 = add_raw(sym_lyr, dml_test_pad(0, 0, sr_lyr, DML_F_SYM_SPECIAL));
    int p1 = add_raw(sym_lyr, dml_test_pad(100000, 0, rect_lyr, DML_F_SYM_SPECIAL));
    int p2 = add_raw(sym_lyr, dml_test_pad(200000, 0, sr_lyr, DML_F_SYM_SPECIAL));
    int p3 = add_raw(sym_lyr, dml_test_pad(300000, 0, 2540));

    ASSERT_EQ(dml__f_sym_lyr_prepare(sym_lyr), E_OK);
    int spc = slot(sym_lyr, p0)->sym;
    ASSERT_TRUE(IS_LYR(spc));
    EXPECT_NE(spc, sr_lyr);
    EXPECT_EQ(std::string(dml_table[ENT_PARENT(spc)].name), sr_name + "_spc");
    EXPECT_EQ(slot(sym_lyr, p2)->sym, spc) << "every pad of the symbol";
    EXPECT_EQ(slot(sym_lyr, p1)->sym, rect_lyr);
    EXPECT_EQ(slot(sym_lyr, p3)->sym, 2540);

    /* a second preparation finds the copy made the first time */
    ASSERT_EQ(dml__f_sym_lyr_prepare(sym_lyr), E_OK);
    EXPECT_EQ(slot(sym_lyr, p0)->sym, spc);
    EXPECT_EQ(dml__f_sym_lyr_prepare(job), DML_F_STATUS_NOT_LYR);
}

/* The reader's insertion of a layer row leaves the matrix unmarked; the
 * plain insertion marks it. */
TEST_F(DmlFRead, InsertNoMarkLeavesMatrixUnmarked)
{
    dml_table[lst].is_read = 1;
    for (int marking = 0; marking < 2; marking++) {
        SCOPED_TRACE(marking);
        ASSERT_EQ(dml__data_change_reset(lst, 1), E_OK);
        uint8_t changed = 1;
        ASSERT_EQ(dml__data_is_changed(lst, &changed), E_OK);
        ASSERT_EQ(changed, 0);
        dml_lst_elem e;
        std::memset(&e, 0, sizeof e);
        e.type = DML_LST_LYR;
        e.row = 2 + marking;
        std::snprintf(e.u.lyr.name, sizeof e.u.lyr.name, "new%d", marking);
        e.u.lyr.type = DML_LYR_TYPE_SIGNAL;
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        ASSERT_EQ(marking ? dml__lst_insert(lst, &e) : dml__lst_insert_no_mark(lst, &e), E_OK);
        ASSERT_EQ(dml__data_is_changed(lst, &changed), E_OK);
        EXPECT_EQ(changed, marking);
        EXPECT_NE(lyr_of(pcb, e.u.lyr.name), NULL_DID);
    }
}

/* Loading mode: values appended unsorted, in any order and some twice, give
 * after the one sort the same values as the same assignments without it. */
class DmlFatrLoad : public DmlAtrDefs<DmlF>
{
protected:
    int a[3] = {-1, -1, -1};
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a[0] = add_int("one", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        a[1] = add_int("two", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        a[2] = add_int("three", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    }
};

TEST_F(DmlFatrLoad, SameValuesWithAndWithoutLoadingMode)
{
    const int N = 300;
    std::vector<int> order(N);
    for (int i = 0; i < N; i++)
        order[i] = i;
    std::mt19937 rng(7);
    std::shuffle(order.begin(), order.end(), rng);
    /* some features again, with a later value */
    for (int i = 0; i < 40; i++)
        order.push_back((i * 37) % N);
    int layers[2] = {NULL_DID, NULL_DID};
    for (int mode = 0; mode < 2; mode++) {
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, mode ? "loaded" : "plain", pcb, 0, &layers[mode]), E_OK);
        int id = layers[mode];
        for (int i = 0; i < N; i++)
            add_raw(id, dml_test_pad(i * 1000, 0, 2540));
        if (mode) {
            ASSERT_EQ(dml__fatr_load_mode(id, true), E_OK);
        }
        for (size_t k = 0; k < order.size(); k++) {
            int f = order[k];
            dml_fatr_struc set;
            set.num_val = 0;
            for (int j = 0; j < 3; j++)
                if ((f + j) % 4 != 0)
                    set.val[set.num_val++] = {a[j], {(int32_t)(f * 10 + j + (int)k)}};
            ASSERT_EQ(dml__fatr_set_f(id, &set, f, 0, nullptr), E_OK);
        }
        if (mode) {
            ASSERT_EQ(dml__fatr_load_mode(id, false), E_OK);
        }
    }
    for (int f = 0; f < N; f++)
        for (int j = 0; j < 3; j++) {
            dml_fatr_struc v[2];
            for (int mode = 0; mode < 2; mode++)
                ASSERT_EQ(dml__fatr_get_f(layers[mode], a[j], f, &v[mode]), E_OK);
            ASSERT_EQ(v[0].num_val, v[1].num_val) << f << " " << j;
            if (v[0].num_val) {
                EXPECT_EQ(v[0].val[0].u.i, v[1].val[0].u.i) << f << " " << j;
            }
        }
    for (int j = 0; j < 3; j++)
        EXPECT_EQ(lyr(layers[1])->fatr_lyr.list[a[j]].num_add, 0);
    EXPECT_EQ(dml__fatr_load_mode(NULL_DID, false), E_OK);
}

} // namespace
