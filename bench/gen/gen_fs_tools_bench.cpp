/* What a user waits for when a job archive opens: a 100 MB tar.gz made here
 * is gunzipped and unpacked (listed, extracted into a private folder, links
 * checked, merged into place) through the installation's programs. */
#include "gen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

static void BM_unpack_job_archive(benchmark::State &state)
{
    char tmpl[] = "/tmp/jox-bench-unpack-XXXXXX";
    std::string root = mkdtemp(tmpl);
    gen_arg_struc args[] = {{"Gen_fsNtarFilePath", "/usr/bin/tar"}, {"Gen_fsNgzipFilePath", "/usr/bin/gzip"},
                            {"Gen_fsNgunzipFilePath", "/usr/bin/gunzip"}};
    gen__fs_init(args, 3);
    /* a job of 100 layer files of 1 MB each, half compressible text, half noise */
    std::mt19937 rng(7);
    for (int i = 0; i < 100; i++) {
        std::string dir = root + "/job/steps/pcb/layers/l" + std::to_string(i);
        fs::create_directories(dir);
        std::ofstream out(dir + "/features", std::ios::binary);
        std::string block(1 << 20, ' ');
        for (size_t k = 0; k < block.size(); k++)
            block[k] = k % 2 ? (char)('a' + rng() % 26) : "P 1.0 2.0 r10 P 0\n"[k % 18];
        out << block;
    }
    std::string tar = root + "/job.tar", gz = root + "/job.tar.gz";
    gen__fs_extract((root + "/job").c_str(), tar.c_str(), 0, 0);
    int done = 0;
    gen__fs_gzip_file(tar.c_str(), gz.c_str(), &done);
    for (auto _ : state) {
        std::string out = root + "/open";
        fs::create_directories(out);
        std::string unz = root + "/open.tar";
        gen__fs_gunzip_file(gz.c_str(), unz.c_str());
        if (gen__fs_extract(unz.c_str(), out.c_str(), 0, 1) != E_OK)
            state.SkipWithError("unpack failed");
        state.PauseTiming();
        fs::remove_all(out);
        fs::remove(unz);
        state.ResumeTiming();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * 100 * (1 << 20));
    fs::remove_all(root);
}
BENCHMARK(BM_unpack_job_archive)->Unit(benchmark::kMillisecond)->Iterations(3);
