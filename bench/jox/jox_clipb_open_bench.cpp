/* File ▸ Open of the job browser on a copy of the sample job, from the press
 * on "Accept Dir" to the job read and its one step's editor open, run as the
 * menu runs it: inside the handling of an event, so that the file dialog is
 * deleted only after the job is read. Each round opens a fresh copy under
 * its own name. Offscreen, with its own home and temporary folders. */
#include "jox_bench_demo.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

/* The events that hold and release the application's dispatch guard, as the
 * delivery of a menu choice does. */
const QEvent::Type kGuardTake = QEvent::Type(1003);
const QEvent::Type kGuardFree = QEvent::Type(1004);

using Clock = std::chrono::steady_clock;

/* Answers the modal file dialog once it shows: its folder becomes dir and
 * "Accept Dir" is pressed; the press's time goes to *pressed. */
void accept_dir_when_shown(const QString &dir, Clock::time_point *pressed)
{
    QTimer::singleShot(10, [dir, pressed]() {
        QFileDialog *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (d == nullptr) {
            accept_dir_when_shown(dir, pressed);
            return;
        }
        d->setDirectory(dir);
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->text() == "Accept Dir") {
                *pressed = Clock::now();
                b->click();
                return;
            }
        d->reject();
    });
}

void BM_file_open_sample(benchmark::State &state)
{
    std::string work;
    jox_bench_start_viewer("jox_clipb_open_bench", &work);
    int round = 0;
    for (auto _ : state) {
        const std::string name = "demo_" + std::to_string(++round);
        const std::string copy = work + "/" + name;
        fs::copy(std::string(JOX_BENCH_SOURCE_DIR) + "/samples/demo", copy, fs::copy_options::recursive);
        Clock::time_point pressed = Clock::now();
        accept_dir_when_shown(QString::fromStdString(copy), &pressed);
        QEvent take(kGuardTake), free(kGuardFree);
        QApplication::sendEvent(QApplication::instance(), &take);
        const int status = jox__clipb_import();
        QApplication::sendEvent(QApplication::instance(), &free);
        const Clock::time_point done = Clock::now();
        int job = NULL_DID, pcb = NULL_DID, edt_num = -1;
        jox__db_get_job_id(name.c_str(), &job);
        if (job != NULL_DID)
            jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &pcb);
        if (pcb != NULL_DID)
            edt__data_find_stp(pcb, &edt_num);
        if (status != E_OK || edt_num < 0) {
            state.SkipWithError("the sample was not opened in an editor");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(done - pressed).count());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_file_open_sample)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
