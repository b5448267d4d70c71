/* jox_bench_demo.h
 *     For the benchmarks that need an editor window: the viewer started
 *     offscreen, with its own home and temporary folders, on a copy of the
 *     sample job, and the editor of its step pcb opened; or the viewer alone. */
#ifndef JOX_BENCH_DEMO_H
#define JOX_BENCH_DEMO_H

#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gen.h"
#include "gui.h"
#include "jox.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

/* Starts the viewer once per process as jox does, offscreen, with its own home
 * and temporary folders in a folder made for the run (under /tmp, named after
 * tag), whose path goes to *work. */
inline void jox_bench_start_viewer(const char *tag, std::string *work)
{
    namespace fs = std::filesystem;
    static std::string started;
    if (!started.empty()) {
        *work = started;
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string tmpl = std::string("/tmp/") + tag + "_XXXXXX";
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back('\0');
    *work = mkdtemp(t.data()) ? t.data() : "/tmp";
    started = *work;
    fs::create_directories(*work + "/tmp");
    fs::create_directories(*work + "/home");
    setenv("KAVRO_HOME", (*work + "/home").c_str(), 1);
    setenv("JOX_EDIR", (std::string(JOX_BENCH_SOURCE_DIR) + "/installation").c_str(), 1);
    setenv("JOX_TMP", (*work + "/tmp").c_str(), 1);
    gui__x_set_no_display(0);
    gui__qt_init();
    csn__ver_set("08", "02", "81", "29Mar09", "154735");
    char a0[] = "jox";
    char *av[] = {a0, nullptr};
    int file_type = -1;
    jox__main_job_path(1, av, &file_type);
    jox__main_init();
    jox__main_modules_init();
    jox__main_browser_init();
    jox__clipb_create_main();
}

/* The viewer started (jox_bench_start_viewer), the step's id into *pcb and its
 * editor into *edt_num (-1 when none opened). */
inline void jox_bench_open_demo_pcb(const char *tag, std::string *work, int *pcb, int *edt_num)
{
    namespace fs = std::filesystem;
    jox_bench_start_viewer(tag, work);
    if (!fs::exists(*work + "/demo"))
        fs::copy(std::string(JOX_BENCH_SOURCE_DIR) + "/samples/demo", *work + "/demo", fs::copy_options::recursive);
    std::string p = *work + "/demo/";
    std::vector<char> path(p.begin(), p.end());
    path.push_back('\0');
    jox__db_open_path(path.data());
    int job = NULL_DID;
    *pcb = NULL_DID;
    *edt_num = -1;
    jox__db_get_job_id("demo", &job);
    jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, pcb);
    gen__line_run("open_entity,job=demo,type=step,name=pcb", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr,
                  -1);
    edt__data_find_stp(*pcb, edt_num);
}

#endif
