/* jobshot <job folder> <step> <layer>[,<layer>...] <picture.png> [<editor command> ...]
 *     Starts the viewer as jox does (offscreen when QT_QPA_PLATFORM says so),
 *     then runs what a user would: "import_job" of the job folder,
 *     "open_entity" of the step, the editor's main area set to 800 x 600
 *     pixels, "display_layer" for each layer in slots 1, 2 ... and
 *     "zoom_home", then the editor command lines given after the picture
 *     (e.g. "display_transform,angle=90,mirror=no"), in order (the drawing
 *     held until all ran, so the layers are drawn once); the main area is
 *     written as a PNG picture.
 *
 *     A failing step prints its status with the status's text and ends with
 *     exit code 1; a wrong call ends with 2. */
#include "csn.h"
#include "edt.h"
#include "gen.h"
#include "gui.h"
#include "gui_qt_p.h"
#include "jox.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

void settle()
{
    for (int i = 0; i < 3; i++) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

int failed(const char *what, int status)
{
    const char *text = gen__err_text(status, nullptr);
    const char *ext = gen__err_ext_get(status);
    std::fprintf(stderr, "jobshot: %s: status %d%s%s%s%s\n", what, status, text && *text ? ": " : "",
                 text ? text : "", ext ? " - " : "", ext ? ext : "");
    return 1;
}

/* Runs a line in a group (-1: the job-level commands). */
int run(int group, const std::string &line)
{
    return gen__line_run(line.c_str(), group < 0 ? GEN_LINE_GROUP_NULL : group, 0, nullptr, nullptr, 0, nullptr,
                         -1);
}

} // namespace

int main(int ac, char **av)
{
    if (ac < 5) {
        std::fprintf(stderr, "usage: jobshot <job folder> <step> <layer>[,<layer>...] <picture.png> "
                             "[<editor command> ...]\n");
        return 2;
    }
    std::error_code ec;
    std::string job = std::filesystem::absolute(av[1], ec).string();
    while (job.size() > 1 && job.back() == '/')
        job.pop_back();
    const std::string job_name = job.substr(job.rfind('/') + 1);
    const std::string step = av[2];
    std::vector<std::string> layers;
    for (std::string rest = av[3]; !rest.empty();) {
        const size_t comma = rest.find(',');
        layers.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    const std::string out = std::filesystem::absolute(av[4], ec).string();
    if (job_name.empty() || step.empty() || layers.empty()) {
        std::fprintf(stderr, "usage: jobshot <job folder> <step> <layer>[,<layer>...] <picture.png> "
                             "[<editor command> ...]\n");
        return 2;
    }

    /* a private home under the temporary directory */
    if (const char *tmp = std::getenv("JOX_TMP")) {
        const std::string home = std::string(tmp) + "/home";
        mkdir(home.c_str(), 0700);
        setenv("KAVRO_HOME", home.c_str(), 1);
        gen__kavro_user_dir();
    }
    csn__ver_set("08", "02", "81", "29Mar09", "154735");
    char a0[] = "jox";
    char *args[] = {a0, nullptr};
    int file_type = 0;
    int status = E_OK;
    if ((status = gen__fs_set_cwd()) != E_OK || (status = jox__main_options(1, args)) != E_OK ||
        (status = jox__main_job_path(1, args, &file_type)) != E_OK || (status = jox__main_init()) != E_OK ||
        (status = jox__main_modules_init()) != E_OK || (status = jox__main_browser_init()) != E_OK ||
        (status = jox__clipb_create_main()) != E_OK)
        return failed("start-up", status);

    if ((status = run(-1, "import_job,path=" + job)) != E_OK)
        return failed("import_job", status);
    if ((status = run(-1, "open_entity,job=" + job_name + ",type=step,name=" + step)) != E_OK)
        return failed("open_entity", status);
    settle();
    int jobid = NULL_DID, stpid = NULL_DID, edt_num = -1;
    if ((status = jox__db_get_job_id(job_name.c_str(), &jobid)) != E_OK ||
        (status = jox__db_get_entity_id(jobid, step.c_str(), DML_ENT_TYPE_STP, 0, &stpid)) != E_OK ||
        (status = edt__data_find_stp(stpid, &edt_num)) != E_OK)
        return failed("open_entity", status);
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || edt->page < 0)
        return failed("open_entity", EDT_DATA_STATUS_ARG);

    /* the main area at 800 x 600 pixels */
    void *outer = nullptr, *inner = nullptr;
    if ((status = gui__page_get_widget(edt->page, "main_da", &outer, &inner)) != E_OK)
        return failed("main_da", status);
    QWidget *area = zWidget(inner ? inner : outer);
    if (area == nullptr)
        return failed("main_da", EDT_DATA_STATUS_ARG);
    area->setFixedSize(800, 600);
    area->window()->adjustSize();
    settle();
    if (edt->main_da[0].gd >= 0)
        gui__x_update_size(edt->main_da[0].gd);

    /* the layers are drawn once, at the home view: the editor's drawing is
     * held while they are displayed and the view is set */
    if ((status = jox__edt_set_drawing(0)) != E_OK)
        return failed("drawing", status);
    for (size_t i = 0; i < layers.size(); i++)
        if ((status = run(edt_num, "display_layer,name=" + layers[i] + ",display=yes,number=" +
                                       std::to_string(i + 1))) != E_OK)
            return failed(("display_layer " + layers[i]).c_str(), status);
    if ((status = run(edt_num, "zoom_home")) != E_OK)
        return failed("zoom_home", status);
    for (int a = 5; a < ac; a++)
        if ((status = run(edt_num, av[a])) != E_OK)
            return failed(av[a], status);
    if ((status = jox__edt_set_drawing(1)) != E_OK)
        return failed("drawing", status);
    settle();
    if (edt->main_da[0].gd < 0)
        return failed("main_da", EDT_DATA_STATUS_ARG);
    if ((status = gui__x_save(edt->main_da[0].gd, out.c_str(), "PNG")) != E_OK)
        return failed("save", status);
    std::fflush(stdout);
    std::_Exit(0);
}
