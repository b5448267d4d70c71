/* fuzz_replay.cpp
 *     Runs a fuzz target's reader over files and folders of inputs outside
 *     the fuzzer: every input must end with a status. An input "<name>" with a
 *     file "<name>.expect" beside it must end with the status that file holds.
 *     Prints one line per input; exits 1 when an expected status differs. */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
int jox_fuzz_last_status(void);
const char *jox_fuzz_last_error(void);

namespace fs = std::filesystem;

static bool replay(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    int status = jox_fuzz_last_status();
    std::printf("%s: status %d%s%s\n", path.filename().c_str(), status, *jox_fuzz_last_error() ? " - " : "",
                jox_fuzz_last_error());
    fs::path expect = path;
    expect += ".expect";
    if (!fs::exists(expect))
        return true;
    int want = -1;
    std::ifstream(expect) >> want;
    if (want != status) {
        std::printf("%s: expected status %d\n", path.filename().c_str(), want);
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    bool ok = true;
    for (int i = 1; i < argc; i++) {
        fs::path p = argv[i];
        if (fs::is_directory(p)) {
            std::vector<fs::path> files;
            for (const fs::directory_entry &e : fs::directory_iterator(p))
                if (e.is_regular_file() && e.path().extension() != ".expect")
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path &f : files)
                ok = replay(f) && ok;
        } else if (fs::is_regular_file(p)) {
            ok = replay(p) && ok;
        }
    }
    return ok ? 0 : 1;
}
