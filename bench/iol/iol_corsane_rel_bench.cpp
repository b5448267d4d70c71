/* Reading a relations file of 100,000 dimensions into the relation entity of
 * a layer of 200,000 features (every reference checked against the layer),
 * beside reading that layer's features file, in the same run; the counter
 * "x_features_read" is the relations read over the features read (the
 * relations file, a text table of some fifty lines per dimension, is more
 * than ten times the size of the features file: "relations_mb", "features_mb").
 *
 * The relations switch is set for the benchmark only. The job, its files and
 * its scratch folder are made by the benchmark and removed when it ends. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

namespace
{

const int FEATURES = 200000;
const int DIMENSIONS = 100000;

double cpu_now()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

int quiet_msg(int, const char *)
{
    return E_OK;
}

/* The user named in the checksum companion of the written file. */
const char *bench_login()
{
    return "bench";
}

/* A job "bench" in a private scratch folder with a step "pcb"; the features
 * file of FEATURES lines and the relations file of DIMENSIONS dimensions
 * (feature 2i to 2i+1) written beside it. */
struct rel_job {
    std::string dir, features, relations;
    int job = NULL_DID, stp = NULL_DID;
    bool ok = false;

    rel_job()
    {
        char tmpl[] = "/tmp/jox_bench_XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        iol__corsane_set_msg_rtn(quiet_msg, 0);
        dml_data_hook hook = {"login_name", (void *)bench_login};
        dml__data_set_hooks(&hook, 1);
        iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        if (dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job) != E_OK) {
            job = NULL_DID;
            return;
        }
        dml_data_arg d = DML_ARG("dir_path", dir.c_str());
        dml__data_set(job, &d, 1);
        int atrid = NULL_DID;
        dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid);
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        dml__data_set(job, &t, 1);
        dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
        features = dir + "/features";
        relations = dir + "/relations";
        ok = write_features() && write_relations();
    }
    ~rel_job()
    {
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
        iol__corsane_switch_set_for_test(0);
        iol__corsane_ind_map_init(NULL_DID);
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }

    bool write_features()
    {
        FILE *fp = std::fopen(features.c_str(), "w");
        if (!fp)
            return false;
        std::fprintf(fp, "U I\nF %d\n$0 r10\n", FEATURES);
        for (int i = 0; i < FEATURES; i++) {
            double x = (i % 1000) * 0.01, y = (i / 1000) * 0.01;
            std::fprintf(fp, "L %.3f %.3f %.3f %.3f 0 P 0\n", x, y, x + 0.005, y);
        }
        return std::fclose(fp) == 0;
    }

    /* The relations file as the writer writes it, from a layer that holds
     * the features. */
    bool write_relations()
    {
        int lyr = read_features();
        if (lyr == NULL_DID)
            return false;
        std::vector<rel_elem> rels((size_t)DIMENSIONS);
        for (int i = 0; i < DIMENSIONS; i++) {
            rel_elem &e = rels[(size_t)i];
            std::memset(&e, 0, sizeof e);
            e.number = i;
            e.rel_type = DML_REL_TYPE_DIM;
            e.dim.dmode = DML_REL_DMODE_DXDY;
            e.dim.dx = 50800;
            e.dim.src.index = 2 * i;
            e.dim.dst.index = 2 * i + 1;
            e.dim.dst.mode = DML_REL_MODE_PS;
            e.grp.dim_x = i * 1000;
            gen__str_cpy(e.grp.prm.font_spec, "cbr12", 9);
        }
        int relid = NULL_DID;
        bool done = dml__data_create(DML_ENT_TYPE_REL, "relation", lyr, 0, &relid) == E_OK &&
                    dml__rel_put(relid, rels.data(), DIMENSIONS) == E_OK && iol__corsane_ind_map_init(lyr) == E_OK;
        for (int i = 0; done && i < FEATURES; i++)
            done = iol__corsane_ind_map_set(lyr, i, i) == E_OK;
        done = done && iol__corsane_write_relations_file(relid, relations.c_str()) == E_OK;
        dml__data_delete_no_record(lyr);
        return done;
    }

    /* A new layer "top" read from the features file; NULL_DID on failure. */
    int read_features() const
    {
        int lyr = NULL_DID;
        if (dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &lyr) != E_OK)
            return NULL_DID;
        if (iol__corsane_read_features(features.c_str(), lyr) != E_OK) {
            dml__data_delete_no_record(lyr);
            return NULL_DID;
        }
        return lyr;
    }
};

void BM_relations_read_100k_dimensions(benchmark::State &state)
{
    rel_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    double features_s = 0, relations_s = 0;
    for (auto _ : state) {
        double t0 = cpu_now();
        int lyr = j.read_features();
        double t1 = cpu_now();
        int relid = NULL_DID;
        bool ok = lyr != NULL_DID && dml__data_create(DML_ENT_TYPE_REL, "relation", lyr, 0, &relid) == E_OK &&
                  iol__corsane_read_relations_file(relid, lyr, j.relations.c_str()) == E_OK;
        double t2 = cpu_now();
        features_s += t1 - t0;
        relations_s += t2 - t1;
        int num = 0;
        if (!ok || dml__rel_num(relid, &num) != E_OK || num != DIMENSIONS) {
            state.SkipWithError("read failed");
            return;
        }
        state.PauseTiming();
        dml__data_delete_no_record(lyr);
        state.ResumeTiming();
    }
    state.counters["features_ms"] = features_s / (double)state.iterations() * 1e3;
    state.counters["relations_ms"] = relations_s / (double)state.iterations() * 1e3;
    state.counters["x_features_read"] = relations_s / features_s;
    state.counters["features_mb"] = (double)std::filesystem::file_size(j.features) / 1e6;
    state.counters["relations_mb"] = (double)std::filesystem::file_size(j.relations) / 1e6;
    state.SetItemsProcessed(state.iterations() * DIMENSIONS);
}
BENCHMARK(BM_relations_read_100k_dimensions)->Unit(benchmark::kMillisecond);

} // namespace
