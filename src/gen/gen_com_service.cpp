/* gen_com_service.cpp
 *     The service wrapper of a console program: its options "-install",
 *     "-remove", "-debug" and "-?". On this system a program does not
 *     install itself as a service (its unit comes with the package), so the
 *     program always runs in the console; Ctrl-C reports that it stops. */
#include "gen.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace
{

char service_name[LEN_PATH + 1] = "";
char stop_line[LEN_PATH + 32] = "";

void console_handler(int sig)
{
    ssize_t w = ::write(1, stop_line, std::strlen(stop_line));
    (void)w;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

/* The reason no service is installed or removed, in the error text form
 * "%s (0x%x)". */
std::string no_service_text(void)
{
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%s (0x%x)",
                  "services are installed with the package on this system, not by the program", 0x26);
    return buf;
}

/* Runs as a console program: the stop line on Ctrl-C. */
void run_console(void)
{
    std::printf("Running as an exe.\n");
    std::fflush(stdout);
    std::snprintf(stop_line, sizeof(stop_line), "Stopping %s.\n", service_name);
    std::signal(SIGINT, console_handler);
}

} // namespace

/* gen__com_service_start
 *     The wrapper's options on the first argument ("-" or "/", any case):
 *     "install" and "remove" report that the program cannot do that here
 *     and end the process with 0; "?" prints the usage and ends with 0;
 *     "debug" runs in the console and drops the option. Otherwise the
 *     program runs in the console as well. Returns the argument count the
 *     program goes on with. */
int gen__com_service_start(int argc, char **argv, const char *name, int automatic)
{
    (void)automatic;
    const char *prog = L_PTR(name) ? name : (argc > 0 && L_PTR(argv) && argv[0] ? argv[0] : "");
    std::snprintf(service_name, sizeof(service_name), "Kavro %s Server", prog);
    if (argc > 1 && L_PTR(argv) && argv[1] && (argv[1][0] == '-' || argv[1][0] == '/')) {
        const char *opt = argv[1] + 1;
        if (strcasecmp(opt, "install") == 0) {
            std::printf("Unable to install %s - %s\n", service_name, no_service_text().c_str());
            std::fflush(stdout);
            std::exit(0);
        }
        if (strcasecmp(opt, "remove") == 0) {
            std::printf("OpenSCManager failed - %s\n", no_service_text().c_str());
            std::fflush(stdout);
            std::exit(0);
        }
        if (strcasecmp(opt, "?") == 0) {
            std::printf("%s -install          to install the service\n", prog);
            std::printf("%s -remove           to remove the service\n", prog);
            std::printf("%s -debug <params>   to run as a console app for debugging\n", prog);
            std::fflush(stdout);
            std::exit(0);
        }
        if (strcasecmp(opt, "debug") == 0) {
            run_console();
            for (int i = 1; i + 1 < argc; i++)
                argv[i] = argv[i + 1];
            argv[argc - 1] = nullptr;
            return argc - 1;
        }
    }
    run_console();
    return argc;
}

/* gen__com_service_entry
 *     gen__com_service_start, then standard input, output and error are
 *     closed and output and error made copies of the new input (the null
 *     device). Returns the argument count. */
int gen__com_service_entry(int argc, char **argv, const char *name, int automatic)
{
    const int n = gen__com_service_start(argc, argv, name, automatic);
    std::fflush(nullptr);
    ::close(0);
    ::close(1);
    ::close(2);
    const int fd = ::open("/dev/null", O_RDWR);
    if (fd == 0) {
        ::dup2(0, 1);
        ::dup2(0, 2);
    }
    return n;
}

/* gen__com_service_reset: Ctrl-C back to its default (tests). */
void gen__com_service_reset(void)
{
    std::signal(SIGINT, SIG_DFL);
}
