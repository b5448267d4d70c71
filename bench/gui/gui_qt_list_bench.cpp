/* Filling a list box with 100,000 texts in one call. */
#include "gui_qt_p.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

static void BM_list_add_items(benchmark::State &state)
{
    // The application is started only once per process, when no application exists yet; passing 0
    // to setenv keeps any platform already chosen in the environment, and otherwise selects the
    // off-screen one.
    if (zApp() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        gui__qt_init();
    }
    const int n = 100000;
    // The strings live in their own vector, which is never resized after this, so the c_str
    // pointers collected in ptrs stay valid through every iteration.
    std::vector<std::string> texts(n);
    std::vector<const char *> ptrs(n);
    for (int i = 0; i < n; i++) {
        texts[i] = "layer_" + std::to_string(i);
        ptrs[i] = texts[i].c_str();
    }
    ZListBox list(nullptr, "l", nullptr, 0, nullptr);
    for (auto _ : state) {
        // Clearing is inside the timed loop, so each iteration adds to an empty list instead of
        // one that keeps growing.
        gui__qt_list_clear(&list);
        gui__qt_list_add_items(&list, ptrs.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_list_add_items)->Unit(benchmark::kMillisecond);
