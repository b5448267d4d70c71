/* A 10 MB measurement text enciphered and deciphered, with and without
 * compressing it first, against compressing it alone. One run each. */
#include "gen.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::string &measurement_text()
{
    // The static lambda builds the text once per process. Both benchmarks call this before their
    // timed loop, so generating the text is never timed.
    static std::string t = [] {
        std::string s;
        // Lines are appended until the string reaches at least 10 MiB. The resize below then cuts
        // it to exactly 10,485,760 bytes, which can split the last line.
        for (int i = 0; s.size() < 10u * 1024 * 1024; i++)
            s += "MEAS " + std::to_string(i) + " SHAPE=SG X1=" + std::to_string(i % 977) + ".2500 Y1=-" +
                 std::to_string(i % 331) + ".1250 X2=1.0 Y2=2.0 LAYER=top\n";
        s.resize(10u * 1024 * 1024);
        return s;
    }();
    return t;
}

void compress_alone(benchmark::State &state)
{
    const std::string &t = measurement_text();
    // The output buffer is 1.2 times the input, 12,582,912 bytes, and its size is passed as the
    // capacity.
    std::vector<char> box((size_t)(1.2 * t.size()));
    for (auto _ : state) {
        int len = 0;
        if (gen__compress_buffer(-1, 1, t.data(), (int)t.size(), (int)box.size(), box.data(), &len) != E_OK)
            state.SkipWithError("compress");
        benchmark::DoNotOptimize(len);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)t.size());
}

/* Enciphers (after compressing when state.range(0)) and deciphers. */
void encipher_decipher(benchmark::State &state)
{
    const std::string &t = measurement_text();
    const bool compress = state.range(0) != 0;
    std::vector<char> box((size_t)(1.2 * t.size()));
    // The deciphered output gets 16 bytes more room than the original text.
    std::vector<char> plain(t.size() + 16);
    for (auto _ : state) {
        const char *data = t.data();
        int data_len = (int)t.size();
        // Mode 1 is the base. When the input is compressed first, GEN_CRYPT_BY_SIZE is added.
        int mode = 1;
        if (compress) {
            if (gen__compress_buffer(-1, 1, t.data(), (int)t.size(), (int)box.size(), box.data(), &data_len) != E_OK)
                state.SkipWithError("compress");
            data = box.data();
            mode |= GEN_CRYPT_BY_SIZE;
        }
        int size = 0;
        // The enciphered size is asked for the actual input length. The buffer is then allocated
        // inside the timed loop, so that allocation is part of each measurement.
        gen__crypt_size(mode, data_len, &size);
        std::vector<char> form((size_t)size);
        int form_len = 0, plain_len = 0;
        // Because of the short-circuit, deciphering runs only when enciphering returned E_OK.
        if (gen__crypt_encrypt(mode, data, data_len, size, form.data(), &form_len) != E_OK ||
            gen__crypt_decrypt(mode, form.data(), form_len, (int)plain.size(), plain.data(), &plain_len) != E_OK)
            state.SkipWithError("cipher");
        benchmark::DoNotOptimize(plain_len);
    }
    // Bytes are counted from the uncompressed text in both variants, so throughput for Arg(0) and
    // Arg(1) can be compared directly.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)t.size());
}

} // namespace

BENCHMARK(compress_alone)->Iterations(1)->Unit(benchmark::kMillisecond);
// Arg(0) enciphers the raw text and Arg(1) compresses it first; each runs a single iteration.
BENCHMARK(encipher_decipher)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
