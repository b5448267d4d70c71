/* Setting and drawing 5,000 icons in a pixmap button box against 5,000
 * plain pixmap calls on the same drawing area. */
#include "gui_qt_p.h"

#include <QDir>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// The Area constructor fills this folder, and pixmaps_dir reports it.
char dir[512];

// The callback writes at most 512 bytes into buf and always returns 0.
int pixmaps_dir(char *buf)
{
    std::snprintf(buf, 512, "%s", dir);
    return 0;
}

/* A 500 x 400 drawing area with its descriptor, and the icon files. */
struct Area {
    ZDrawArea *widget = nullptr;
    // gd stays -1 until gui__x_create_window fills it in the constructor.
    int gd = -1;
    Area()
    {
        if (zApp() == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            gui__x_set_no_display(0);
            gui__qt_init();
        }
        // dir is set to Qt's temporary folder, the same folder the two icons are saved into below.
        std::snprintf(dir, sizeof(dir), "%s", QDir::tempPath().toLocal8Bit().constData());
        // Two 48 x 48 images are written: a blue one as the normal icon and a green one as the
        // armed icon.
        QImage img(48, 48, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.save(QDir::temp().filePath("bench_pixb_icon.png"));
        img.fill(Qt::green);
        img.save(QDir::temp().filePath("bench_pixb_arm.png"));
        // The callback is installed before the window is created and stays installed until the
        // destructor clears it.
        gui__x_set_dir_cb(pixmaps_dir);
        widget = new ZDrawArea(nullptr, "bench", nullptr, 0, nullptr, true);
        widget->resize(500, 400);
        widget->show();
        gui__x_create_window(widget, 0, 0, &gd);
        gui__x_update_size(gd);
    }
    ~Area()
    {
        // The descriptor is destroyed before the widget it was created on is deleted.
        gui__x_destroy(gd);
        delete widget;
        gui__x_set_dir_cb(nullptr);
    }
};

void BM_pixb_set_elems_and_redraw(benchmark::State &state)
{
    Area a;
    const gui_pixb_u_struc routines{nullptr, nullptr};
    int bid = -1;
    gui__pixb_create(0, a.gd, a.widget, a.widget, a.widget, &routines, 0, 328068, 0, 990000, &bid);
    std::vector<gui_pixb_u_elem_struc> elems(5000);
    for (size_t i = 0; i < elems.size(); i++) {
        gui_pixb_u_elem_struc &e = elems[i];
        std::snprintf(e.pixmap, sizeof(e.pixmap), "bench_pixb_icon.png");
        std::snprintf(e.arm_pixmap, sizeof(e.arm_pixmap), "bench_pixb_arm.png");
        // Titles run from job_0 to job_4999, each paired with its index in udata.
        std::snprintf(e.title, sizeof(e.title), "job_%zu", i);
        std::snprintf(e.font, sizeof(e.font), "cr10");
        e.color_a = e.color_b = -1;
        e.udata = (int)i;
        e.selectable = 1;
    }
    for (auto _ : state) {
        // Every iteration sets all 5,000 elements again and then redraws, so both costs are timed
        // together.
        gui__pixb_set_elems(bid, elems.data(), (int)elems.size(), 0, 0);
        gui__pixb_redraw(bid);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)elems.size());
    gui__pixb_destroy(bid);
}

void BM_pixb_plain_pixmaps(benchmark::State &state)
{
    Area a;
    int w = 0, h = 0;
    // The pixmap is read once outside the timed loop, so only drawing is measured.
    void *pm = gui__x_read_pixmap_colors("bench_pixb_icon.png", -1, -1, &w, &h);
    // The limits cover the whole 500 x 400 area.
    const int box[4] = {0, 0, 500, 400};
    gui__x_set_limits(a.gd, box);
    for (auto _ : state) {
        for (int i = 0; i < 5000; i++)
            gui__x_pixmap(a.gd, (i % 6) * 80 + 20, 400 - (i / 6 % 5) * 75 - 20, pm, w, h, 0);
        // Events are processed once per iteration, after all 5,000 draws.
        gui__x_process_events();
    }
    // Items are counted as 5,000 per iteration, the same as in the element benchmark.
    state.SetItemsProcessed(state.iterations() * 5000);
}

} // namespace

BENCHMARK(BM_pixb_set_elems_and_redraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixb_plain_pixmaps)->Unit(benchmark::kMillisecond);
