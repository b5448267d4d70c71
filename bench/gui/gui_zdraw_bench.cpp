/* Line drawing through the painter interface (one painter cycle a primitive)
 * against a bare painter loop on the same 2,000 by 2,000 image. */
#include "gui_qt_p.h"

#include <benchmark/benchmark.h>

static const int kLines = 100000;

static void BM_zdraw_lines(benchmark::State &state)
{
    ZDrawPixmap pm(2000, 2000);
    pm.fill(Qt::white);
    pm.setColor(QColor(Qt::black));
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++)
            pm.drawLine(i % 2000, 0, 1999 - i % 2000, 1999);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_zdraw_lines)->Unit(benchmark::kMillisecond);

static void BM_bare_painter_lines(benchmark::State &state)
{
    QImage img(2000, 2000, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&img);
        p.setPen(QColor(Qt::black));
        for (int i = 0; i < kLines; i++)
            p.drawLine(i % 2000, 0, 1999 - i % 2000, 1999);
        p.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_bare_painter_lines)->Unit(benchmark::kMillisecond);
