/* iol_corsane_ecmp_test.cpp
 *     The embedded components file of a step, read into and written from a
 *     recording store; and the older netlist parser. */
#include "iol_corsane_ecmp.h"
#include "iol_eda_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* A store that records what it is handed and gives it back in order. */
struct recorded_comp {
    dml_ecmp_comp_struc c;
    std::vector<dml_ecmp_point_struc> pts;
};
// Every callback appends its name here, so tests can check which callbacks ran and in what order.
std::vector<std::string> calls;
// Records the components in the order they were added. rec_free leaves this untouched, so the
// writer can read back what the reader stored.
std::vector<recorded_comp> comps;
// Only its address is used, as the store handle given out by rec_init.
int store_tag;

int rec_init(void **p)
{
    calls.push_back("init");
    *p = &store_tag;
    return E_OK;
}
int rec_free(void *)
{
    calls.push_back("free");
    return E_OK;
}
int rec_add(void *, const dml_ecmp_comp_struc *c)
{
    calls.push_back("add");
    recorded_comp r;
    r.c = *c;
    // The points are copied because c->pts belongs to the caller.
    r.pts.assign(c->pts, c->pts + c->num_pts);
    comps.push_back(r);
    return E_OK;
}
// Walks the records with a cursor. An out-of-range *pos ends the walk with -1 and no component;
// otherwise it returns the component at *pos and sets *pos to the next index, or -1 after the
// last.
int rec_get(void *, int *pos, dml_ecmp_comp_struc *c)
{
    calls.push_back("get");
    if (*pos < 0 || *pos >= (int)comps.size()) {
        *pos = -1;
        return E_OK;
    }
    recorded_comp &r = comps[(size_t)*pos];
    *c = r.c;
    // The returned points pointer refers to the recorded vector, so it stays valid only until
    // comps is changed.
    c->pts = r.pts.data();
    c->num_pts = (int)r.pts.size();
    *pos = *pos + 1 < (int)comps.size() ? *pos + 1 : -1;
    return E_OK;
}

class iol_ecmp : public iol_test::iol_eda_job
{
protected:
    iol_ecmp_rtns old;
    void SetUp() override
    {
        iol_test::iol_eda_job::SetUp();
        calls.clear();
        comps.clear();
        iol_ecmp_rtns r = {rec_init, rec_free, rec_add, rec_get};
        // The recording routines replace the current ones; the previous set is kept in old.
        ASSERT_EQ(iol__corsane_set_ecmp_rtns(&r, &old), E_OK);
    }
    void TearDown() override
    {
        // Dropping the EDA data's store first, then restoring the previous routines, keeps later
        // tests from reaching this test's recorder.
        if (edaid() != NULL_DID)
            dml__eda_ecmp_set(edaid(), nullptr, nullptr);
        iol__corsane_set_ecmp_rtns(&old, nullptr);
        iol_test::iol_eda_job::TearDown();
    }
    std::filesystem::path file() { return job_dir / "steps" / "pcb" / "embedded_comps"; }
    int lyr(const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &id), E_OK);
        return id;
    }
};

TEST_F(iol_ecmp, NothingToReadTouchesNoStore)
{
    /* a step without EDA data, and a step without the file */
    int bare = NULL_DID;
    // A new step has no EDA data, so reading and writing do nothing and succeed.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "bare", jobid, 0, &bare), E_OK);
    EXPECT_EQ(iol__corsane_read_embedded_comps(bare), E_OK);
    EXPECT_EQ(iol__corsane_write_embedded_comps(bare), E_OK);
    ASSERT_FALSE(std::filesystem::exists(file()));
    // The step has EDA data but no embedded components file, so reading succeeds without creating
    // a store.
    EXPECT_EQ(iol__corsane_read_embedded_comps(stpid), E_OK);
    /* no store: the writer leaves the file alone */
    EXPECT_EQ(iol__corsane_write_embedded_comps(stpid), E_OK);
    EXPECT_FALSE(std::filesystem::exists(file()));
    // No callback ran at all, so no store was ever created.
    EXPECT_TRUE(calls.empty());
}

TEST_F(iol_ecmp, FixtureReadAndWrittenBackByteForByte)
{
    std::string text = iol_test::read_file(iol_test::data_dir() / "ecmp" / "embedded_comps");
    iol_test::write_file(file(), text);
    ASSERT_EQ(iol__corsane_read_embedded_comps(stpid), E_OK) << iol_test::all_reports();
    ASSERT_EQ(comps.size(), 3u);
    EXPECT_EQ(calls[0], "init");
    const dml_ecmp_comp_struc &u1 = comps[0].c;
    EXPECT_STREQ(EDA_NAME(eda(), u1.name_ix), "U1");
    EXPECT_EQ(u1.lyrid, lyr("top"));
    EXPECT_EQ(u1.cls, 1);
    EXPECT_EQ(u1.kind, 1);
    // Values are read as doubles, and coordinates as integers; 12700000 is the stored X.
    EXPECT_EQ(u1.val[2], -2.25);
    EXPECT_EQ(u1.spare, -1);
    EXPECT_EQ(u1.x, 12700000);
    EXPECT_EQ(u1.y, 5080000);
    EXPECT_EQ(u1.size1, 406400);
    EXPECT_EQ(u1.size2, 259080);
    ASSERT_EQ(comps[0].pts.size(), 2u);
    EXPECT_GE(comps[0].pts[0].net, 0);
    // A point without a net is stored with net -1.
    EXPECT_EQ(comps[0].pts[1].net, -1);
    /* "R" false, "S" 2; a count of 0 goes straight on to the next header */
    EXPECT_EQ(comps[1].c.cls, 0);
    EXPECT_EQ(comps[1].c.kind, 2);
    EXPECT_EQ(comps[1].pts.size(), 0u);
    EXPECT_EQ(comps[2].c.lyrid, lyr("doc"));

    std::filesystem::remove(file());
    // The original file is removed so the comparison sees only what the writer produced.
    ASSERT_EQ(iol__corsane_write_embedded_comps(stpid), E_OK) << iol_test::all_reports();
    EXPECT_EQ(iol_test::read_file(file()), text);
}

TEST_F(iol_ecmp, LettersCountsAndLayers)
{
    struct kase {
        const char *id, *text;
        int status, cls, kind;
    } cases[] = {
        {"x letters", "A top x x 0 0 0 0 0 0 0 0\n", E_OK, 1, 2},
        {"count 11", "A top C A 0 0 0 0 0 0 0 11\n", 60001, 0, 0},
        {"unknown layer", "A nolayer C A 0 0 0 0 0 0 0 0\n", 60001, 0, 0},
        {"not a number", "A top C A zero 0 0 0 0 0 0 0\n", -1, 0, 0},
    };
    for (const kase &k : cases) {
        SCOPED_TRACE(k.id);
        comps.clear();
        iol_test::write_file(file(), k.text);
        int st = iol__corsane_read_embedded_comps(stpid);
        if (k.status == -1) {
            EXPECT_NE(st, E_OK);
            continue;
        }
        EXPECT_EQ(st, k.status);
        if (k.status == E_OK) {
            ASSERT_EQ(comps.size(), 1u);
            EXPECT_EQ(comps[0].c.cls, k.cls);
            EXPECT_EQ(comps[0].c.kind, k.kind);
        } else {
            EXPECT_TRUE(comps.empty());
        }
    }
}

TEST_F(iol_ecmp, TwelvePointsAreWrittenAsTen)
{
    iol_test::write_file(file(), "A top C A 0 0 0 0 0 0 0 0\n");
    ASSERT_EQ(iol__corsane_read_embedded_comps(stpid), E_OK);
    ASSERT_EQ(comps.size(), 1u);
    for (int i = 0; i < 12; i++)
        comps[0].pts.push_back({i * 10160, 0, -1});
    ASSERT_EQ(iol__corsane_write_embedded_comps(stpid), E_OK);
    std::string out = iol_test::read_file(file());
    // The writer writes at most ten points: the header gives a count of 10, and the values print
    // with six decimals.
    EXPECT_EQ(out.substr(0, out.find('\n')), "A top C A 0.000000 0.000000 0.000000 0 0 0 0 10");
    // That is one header line plus ten point lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 11);
}

TEST_F(iol_ecmp, OldNetlistParserSkipsAtLines)
{
    std::filesystem::path p = dir / "netlist";
    // The text holds two lines starting with '@'. The newer parser stores 2 points from it, while
    // the old parser stores 1.
    iol_test::write_file(p, "H optimize n\n$0 A\n@i 0 0.01 0 0 I 2 e e \n@x anything\n0 0.01 1 1 T e e \n");
    for (int old = 0; old < 2; old++) {
        SCOPED_TRACE(old);
        int id = NULL_DID;
        // A fresh "cad" net is made on each pass, and deleted at the end of the pass.
        ASSERT_EQ(dml__net_set_type(stpid, "cad", &id), E_OK);
        ASSERT_EQ(old ? iol__corsane_read_netlist_old(id, p.c_str()) : iol__corsane_read_netlist_file(id, p.c_str()),
                  E_OK);
        int n = -1;
        ASSERT_EQ(dml__net_num_pts(id, &n), E_OK);
        EXPECT_EQ(n, old ? 1 : 2);
        dml__data_delete_no_record(id);
    }
}

} // namespace

namespace {

/* Report paths: a job's under misc/reps, a step's under reps, any other
 * parent refused. */
TEST_F(iol_ecmp, ReportPathsByParent)
{
    int lyr = NULL_DID;
    int32_t exists = 0;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", stpid, 0, &exists, &lyr), E_OK);
    struct kase {
        const char *id;
        int parent;
        std::string want;
        int status;
    } cases[] = {
        {"job", jobid, (job_dir / "misc" / "reps" / "r1").string(), E_OK},
        {"step", stpid, (job_dir / "steps" / "pcb" / "reps" / "r1").string(), E_OK},
        {"layer", lyr, "", 60001},
    };
    for (const kase &k : cases) {
        SCOPED_TRACE(k.id);
        int rep = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_REP, "r1", k.parent, 0, &rep), E_OK);
        // The buffer is sized for LEN_PATH characters plus the terminating null.
        char path[LEN_PATH + 1] = "";
        EXPECT_EQ(iol__corsane_report_path(rep, path), k.status);
        if (k.status == E_OK) {
            EXPECT_EQ(std::string(path), k.want);
        }
        dml__data_delete_no_record(rep);
    }
}

} // namespace
