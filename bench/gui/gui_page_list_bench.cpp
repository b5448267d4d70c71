/* Setting 100,000 items on a page list through the filter "*7*" against the
 * same items on a list without filter field. */
#include "gui_qt_p.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

gui_page_e_struc list_element(const char *name, gui_page_list_struc *ext)
{
    gui_page_e_struc e{};
    e.type = GUI_PAGE_E_LIST;
    e.name = name;
    // The values -1 and -2 are passed through as they stand.
    e.bg = e.fg = -1;
    e.text = "Items";
    e.min_height = e.min_width = e.max_width = -1;
    e.max_height = -2;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

void set_items(benchmark::State &state, bool filtered)
{
    // Qt is set up only for the first run. setenv with overwrite 0 keeps any QT_QPA_PLATFORM
    // already set.
    if (zApp() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        gui__x_set_no_display(0);
        gui__qt_init();
    }
    gui__page_init(nullptr, "");
    // The fourth value is the only difference between the variants: 0 when filtered, 1 for the
    // bare list.
    gui_page_list_struc ext{10, 2, nullptr, filtered ? 0 : 1, nullptr};
    // The element array ends with a zero-initialised element.
    const gui_page_e_struc elements[] = {list_element("list", &ext), gui_page_e_struc{}};
    gui_page_struc page{};
    page.bg = -1;
    int pd = -1;
    void *shell = nullptr, *form = nullptr;
    gui__page_create_main("bench", "bench", 0, 300, 300, &page, elements, &pd, &shell, &form, 0);
    // The filter is set before any items, so every timed set_items call goes through it.
    if (filtered)
        gui__page_list_set_filter(pd, "list", "*7*");
    const int n = 100000;
    // ptrs points into texts, so texts must not be resized or destroyed while ptrs is in use.
    std::vector<std::string> texts(n);
    std::vector<const char *> ptrs(n);
    for (int i = 0; i < n; i++) {
        texts[i] = "layer_" + std::to_string(i);
        ptrs[i] = texts[i].c_str();
    }
    for (auto _ : state) {
        // The same 100,000 pointers are set on each iteration. ClobberMemory keeps the call's
        // effects from being optimised away.
        gui__page_list_set_items(pd, "list", ptrs.data(), nullptr, n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Each run destroys its page. The next run calls gui__page_init again and creates a new page.
    gui__page_destroy(pd, 1);
}

void BM_page_list_set_items_filter(benchmark::State &state)
{
    set_items(state, true);
}

void BM_page_list_set_items_bare(benchmark::State &state)
{
    set_items(state, false);
}

} // namespace

BENCHMARK(BM_page_list_set_items_filter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_page_list_set_items_bare)->Unit(benchmark::kMillisecond);
