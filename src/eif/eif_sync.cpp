/* eif_sync.cpp
 *     The frame of the view synchronisation files: the table of layout
 *     systems, the dofile directory and file names, the process identity and
 *     suffix, the requests of a cycle and the units of the numbers. */
#include "eif.h"

#include "csn.h"
#include "gen.h"

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <locale.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The longest dofile or CADIF directory kept: a longer one is reported and cut to this many bytes.
// The suffix below is limited to EIF_SYNC_SUFFIX_MAX in the same way.
#define EIF_SYNC_DIR_MAX 512
#define EIF_SYNC_SUFFIX_MAX 64

// One row of the units table. Dividing a box coordinate by per_unit gives the number in this unit,
// and code is what callers get back in code_p.
typedef struct {
    const char *name;
    double per_unit;
    int imperial; /* 1 imperial, 0 metric, -1 the caller's choice */
    int code;
} eif_sync_units_struc;

// Row 0 stays chosen when "eda_sync_units" is unset or names no row. For example, a box x_min of
// 20320 divided by the first row's 10160 gives 2.0. The pixel row divides by 1, so its numbers
// stay as given.
const eif_sync_units_struc units_table[7] = {{"mil", 10160, 1, EIF_SYNC_MIL},       {"inch", 10160000, 1, EIF_SYNC_INCH},
                                             {"tmil", 1016, 1, EIF_SYNC_TMIL},      {"micron", 400, 0, EIF_SYNC_MICRON},
                                             {"cm", 4000000, 0, EIF_SYNC_CM},       {"mm", 400000, 0, EIF_SYNC_MM},
                                             {"pixel", 1, -1, EIF_SYNC_PIXEL}};

/* Process-wide state. */
std::string dofile_dir;
// Set once the directory is chosen, so the environment and the share directory are read only on
// the first request; eif__sync_reset clears it.
bool dofile_dir_set = false;
// Keeps check_dir's error report to one per process, however many requests fail.
bool dir_reported = false;
struct {
    std::string host, user, display;
} identity;
// The identity is fetched on the first request. eif__sync_set_identity also sets this flag, so the
// system calls are then skipped.
bool identity_fetched = false;
std::string cadif_dir_val;
// 1 when the CADIF directory came from the environment. The id 4 row then writes to a fixed path
// under that directory instead of the dofile directory.
int cadif_from_env = 0;
bool cadif_dir_set = false;
// Flipped on each eif__sync_units call for the system name checked there. Such callers get the
// writer's preferred units only on alternate calls, starting with the first.
bool expedition_toggle = false;
// Zero means the real clock. Tests put a fixed time here so date lines come out the same on every
// run.
std::time_t clock_val = 0;

// Every row starts enabled, and eif__sync_write works on a copy, so "eda_sync_systems" never
// changes this table. Two names share id 9 and one writer, so enabling both writes the same text
// into two files.
const eif_sync_system_struc system_rows[9] = {
    {1, "mentor", 1, eif__sync_write_mentor},       {3, "cadence", 1, eif__sync_write_cadence},
    {4, "cadif", 1, eif__sync_write_cadif},         {6, "pws", 1, eif__sync_write_pws},
    {7, "bd", 1, eif__sync_write_bd},               {8, "powerpcb", 1, eif__sync_write_powerpcb},
    {9, "veribest", 1, eif__sync_write_expedition}, {9, "expedition", 1, eif__sync_write_expedition},
    {10, "generic", 1, eif__sync_write_generic}};

// Strips only leading and trailing spaces and tabs; an all-blank text gives "".
std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

/* The host, user and display names of the process. */
int fetch_identity()
{
    // gethostname is given one byte less than the buffer, so the zeroed last byte still ends the
    // string when a long name is cut.
    char host[256] = "";
    if (gethostname(host, sizeof(host) - 1) != 0) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d\n", "gethostname", std::strerror(errno),
                        __FILE__, __LINE__);
        // Without a host name the default suffix cannot be built, so the whole request fails here,
        // before any file is touched.
        return EIF_SYNC_STATUS_ID;
    }
    identity.host = host;
    // A user with no passwd entry gets an empty user name, not a failure.
    const struct passwd *pw = getpwuid(geteuid());
    identity.user = pw && pw->pw_name ? pw->pw_name : "";
    const char *d = std::getenv("DISPLAY");
    // An empty DISPLAY counts as missing and WAYLAND_DISPLAY is tried next; with neither set, the
    // display name is "".
    if (d == nullptr || *d == '\0')
        d = std::getenv("WAYLAND_DISPLAY");
    identity.display = d ? d : "";
    identity_fetched = true;
    return E_OK;
}

/* The dofile directory exists as a directory (not a link), else is made one
 * with mode 0755. Anything else is reported once. */
int check_dir(const std::string &dir)
{
    struct stat st;
    const char *what = nullptr;
    int err = 0;
    // lstat does not follow links, so a symbolic link to a directory is refused as not being a
    // directory.
    if (lstat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            what = "lstat";
        err = ENOTDIR;
    } else if (mkdir(dir.c_str(), 0755) != 0) {
        what = "mkdir";
        err = errno;
    }
    // On success nothing is logged and dir_reported is left as it was.
    if (what == nullptr)
        return E_OK;
    // The first failure logs both lines; later failures return the same status without a report.
    if (!dir_reported) {
        dir_reported = true;
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d\n", what, std::strerror(err), __FILE__,
                        __LINE__);
        gen__log_report("INTERNAL", "file/dir causing error : %s\n", dir.c_str());
    }
    return EIF_SYNC_STATUS_DIR;
}

/* The bytes of a file ("" when it is missing or a link). */
std::string file_bytes(const std::string &path)
{
    std::string bytes;
    // With O_NOFOLLOW, opening a link fails, so an append to a linked path starts from no old
    // bytes.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buf[8192];
    ssize_t n;
    // Reads to end of file; a read error ends the loop and keeps what was read so far.
    while ((n = read(fd, buf, sizeof(buf))) > 0)
        bytes.append(buf, (size_t)n);
    close(fd);
    return bytes;
}

} // namespace

/* eif__sync_fmt
 *     printf in the "C" locale. */
std::string eif__sync_fmt(const char *fmt, ...)
{
    // The C locale object is made once per process and kept. If making it fails, formatting uses
    // the thread's current locale.
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    // uselocale switches only the calling thread, so other threads keep their own locale. In the C
    // locale "%.3f" of 1.5 always prints "1.500", never "1,500".
    locale_t old = c ? uselocale(c) : (locale_t)0;
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf uses up ap, so the second pass for a long text needs this copy.
    va_copy(ap2, ap);
    char small[256];
    int n = std::vsnprintf(small, sizeof(small), fmt, ap);
    std::string out;
    // Results under 256 bytes take one pass. A 300-character result sets n to 300: the string is
    // sized to 301 for the terminator, then cut back to 300.
    if (n >= 0 && n < (int)sizeof(small)) {
        out.assign(small, (size_t)n);
    } else if (n >= 0) {
        out.resize((size_t)n + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize((size_t)n);
    }
    va_end(ap2);
    va_end(ap);
    // Puts back the thread's previous locale, but only if it was switched above.
    if (c)
        uselocale(old);
    return out;
}

/* eif__sync_file_put
 *     Writes the new bytes into a private temporary sibling and renames it
 *     over the file: a reader sees the old bytes or the new, never a part. */
int eif__sync_file_put(const std::string &path, const std::string &bytes, int append)
{
    struct stat st;
    // Appending nothing to an existing regular file changes nothing. If the file is missing, the
    // code goes on and creates it empty.
    if (append && bytes.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return E_OK; /* nothing to add */
    // An append reads the present bytes and writes them again with the new ones, so each append
    // rewrites the whole file.
    std::string all = append ? file_bytes(path) : std::string();
    all += bytes;
    // mkstemp replaces the six X characters and creates the file exclusively. The file sits beside
    // the target, so the rename stays on one file system.
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d\n", "open", std::strerror(errno), __FILE__,
                        __LINE__);
        gen__log_report("INTERNAL", "file/dir causing error : %s\n", path.c_str());
        return EIF_SYNC_STATUS_DIR;
    }
    // mkstemp creates mode 0600; fchmod widens it to 0644 before any bytes are written.
    bool ok = fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < all.size()) {
        ssize_t n = write(fd, all.data() + done, all.size() - done);
        // An interrupted write is retried. A zero or failed write ends the loop with ok false.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? (size_t)n : 0;
    }
    // close runs even after a failed write, so the descriptor is released on every path.
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d\n", "write", std::strerror(errno), __FILE__,
                        __LINE__);
        gen__log_report("INTERNAL", "file/dir causing error : %s\n", path.c_str());
        // Removes the temporary file so a failure leaves no sibling behind.
        unlink(tmp.c_str());
        return EIF_SYNC_STATUS_DIR;
    }
    return E_OK;
}

/* eif__sync_now
 *     The time of the date lines: the clock, or the time a test set. */
std::time_t eif__sync_now(void)
{
    return clock_val ? clock_val : std::time(nullptr);
}

/* eif__sync_find_system
 *     The first row of the name, any case. */
int eif__sync_find_system(const eif_sync_system_struc *table, int num_rows, const char *name, int *ix_p, int *found_p)
{
    // Null pointer arguments return EIF_SYNC_STATUS_ARG before either output is set.
    GEN_ASSERT(L_PTR(table) && L_PTR(name) && L_PTR(ix_p) && L_PTR(found_p), EIF_SYNC_STATUS_ARG);
    *ix_p = -1;
    *found_p = 0;
    // A linear scan in which the first matching row wins. For example, "VERIBEST" finds the id 9
    // row named veribest.
    for (int i = 0; i < num_rows; i++)
        if (strcasecmp(table[i].name, name) == 0) {
            *ix_p = i;
            *found_p = 1;
            break;
        }
    return E_OK;
}

/* eif__sync_units
 *     Chooses the units row and converts the box. */
int eif__sync_units(const mat_limits_struc *box, double *x1, double *y1, double *x2, double *y2, int edt_units,
                    int metric, int imperial, int pixel_sys, int *code_p, const char *sys_name, int src_units)
{
    // The coordinate pointers are needed only with a box. A null box lets a caller learn just the
    // units code.
    GEN_ASSERT((box == nullptr || (L_PTR(x1) && L_PTR(y1) && L_PTR(x2) && L_PTR(y2))) && L_PTR(code_p) &&
                   L_PTR(sys_name),
               EIF_SYNC_STATUS_ARG);
    bool exped = false;
    if (strcasecmp(sys_name, "expedition") == 0) {
        expedition_toggle = !expedition_toggle;
        exped = true;
    }
    std::string val;
    bool has = false;
    GEN_RAISE(gen__cfg_get_text("eda_sync_units", &val, &has));
    const eif_sync_units_struc *row = &units_table[0];
    // When the option is unset, row 0 stays and no name lookup is made.
    if (has) {
        // For the system name checked here, any setting other than "editor" or "source" cancels
        // the caller's preferences, so the configured unit is used as written.
        if (strcasecmp(sys_name, "cadence") == 0 && strcasecmp(val.c_str(), "editor") != 0 &&
            strcasecmp(val.c_str(), "source") != 0)
            metric = imperial = -1;
        // "editor" maps edt_units 1 to "mm" and 0 to "inch"; any other value fails with
        // EIF_SYNC_STATUS_ARG. "source" does the same with src_units.
        if (strcasecmp(val.c_str(), "editor") == 0) {
            GEN_ASSERT(edt_units == 0 || edt_units == 1, EIF_SYNC_STATUS_ARG);
            val = edt_units ? "mm" : "inch";
        }
        if (strcasecmp(val.c_str(), "source") == 0) {
            GEN_ASSERT(src_units == 0 || src_units == 1, EIF_SYNC_STATUS_ARG);
            val = src_units ? "mm" : "inch";
        }
        // An unknown unit name leaves row 0.
        for (const eif_sync_units_struc &u : units_table)
            if (strcasecmp(u.name, val.c_str()) == 0) {
                row = &u;
                break;
            }
    }
    // The pixel row takes its measurement system from pixel_sys; every other row uses its own
    // imperial field.
    const int sys = row->code == EIF_SYNC_PIXEL ? pixel_sys : row->imperial;
    // For the toggled system the preference applies only while the toggle is true, that is on its
    // first, third and later odd calls.
    if (!exped || expedition_toggle) {
        // Configured "mm" is metric (0), so a metric preference of EIF_SYNC_MM keeps mm, and a
        // preference of -1 keeps the configured row. With "pixel" and pixel_sys 1, an imperial
        // preference of EIF_SYNC_MIL replaces pixel.
        const int pref = sys == 0 ? metric : sys == 1 ? imperial : -1;
        if (pref >= 0)
            for (const eif_sync_units_struc &u : units_table)
                if (u.code == pref)
                    row = &u;
    }
    // Each coordinate is divided by the row's per_unit. For example, x_max 406400 with the mm row
    // (400000) gives 1.016.
    if (box) {
        *x1 = box->x_min / row->per_unit;
        *y1 = box->y_min / row->per_unit;
        *x2 = box->x_max / row->per_unit;
        *y2 = box->y_max / row->per_unit;
    }
    *code_p = row->code;
    return E_OK;
}

/* eif__sync_cadif_dir
 *     The CADIF directory, decided on the first call. */
int eif__sync_cadif_dir(const char *dir, std::string *cadif_dir, int *from_env_p)
{
    GEN_ASSERT(L_PTR(dir) && L_PTR(cadif_dir) && L_PTR(from_env_p), EIF_SYNC_STATUS_ARG);
    // The first call fixes the directory for the process; a different dir passed later has no
    // effect.
    if (!cadif_dir_set) {
        const char *env = std::getenv("KAVRO_CADIF_DOFILES_DIR");
        // A variable that is set but empty still counts as coming from the environment.
        cadif_from_env = env != nullptr ? 1 : 0;
        cadif_dir_val = env ? env : dir;
        if (cadif_dir_val.size() > EIF_SYNC_DIR_MAX) {
            gen__log_report("INTERNAL", "(strlen(cadif_dir) <= %d) at %s %d\n", EIF_SYNC_DIR_MAX, __FILE__,
                            __LINE__);
            cadif_dir_val.resize(EIF_SYNC_DIR_MAX);
        }
        cadif_dir_set = true;
    }
    *cadif_dir = cadif_dir_val;
    *from_env_p = cadif_from_env;
    return E_OK;
}

/* eif__sync_write
 *     One request of a cycle, for every enabled system in table order. */
int eif__sync_write(int jobid, int stpid, const mat_limits_struc *box, const char *const *names, int num_names,
                    int append, int flags, int edt_units, const char *lyr_name, int work_lyr, int src_units)
{
    // names may be null only when num_names is 0.
    GEN_ASSERT(num_names >= 0 && (num_names == 0 || L_PTR(names)), EIF_SYNC_STATUS_ARG);
    eif_sync_system_struc rows[9];
    // The rows are copied for each request, so rows enabled here do not carry over to later
    // requests.
    std::memcpy(rows, system_rows, sizeof(rows));
    const int num_rows = 9;

    std::string systems;
    bool has = false;
    GEN_RAISE(gen__cfg_get_text("eda_sync_systems", &systems, &has));
    if (has) {
        std::vector<std::string> entries;
        size_t start = 0;
        // The <= bound lets a text without a final ';' still give its last entry. For example,
        // "pws; bd;" gives "pws" and "bd", and the empty items are dropped.
        while (start <= systems.size()) {
            size_t semi = systems.find(';', start);
            if (semi == std::string::npos)
                semi = systems.size();
            std::string e = trim(systems.substr(start, semi - start));
            if (!e.empty())
                entries.push_back(e);
            start = semi + 1;
        }
        // Rows are disabled only when the list has at least one non-blank entry; an all-blank
        // value leaves every row enabled.
        if (!entries.empty()) {
            for (eif_sync_system_struc &r : rows)
                r.enabled = 0;
            for (const std::string &e : entries) {
                // "all" enables every row, and names match in any case. An unknown name enables
                // nothing.
                const bool all = strcasecmp(e.c_str(), "all") == 0;
                for (eif_sync_system_struc &r : rows)
                    if (all || strcasecmp(r.name, e.c_str()) == 0)
                        r.enabled = 1;
                // Naming "expedition" also enables the veribest row, which shares its writer, so
                // both files are written.
                if (strcasecmp(e.c_str(), "expedition") == 0) {
                    int ix = -1, found = 0;
                    GEN_RAISE(eif__sync_find_system(rows, num_rows, "veribest", &ix, &found));
                    if (found)
                        rows[ix].enabled = 1;
                }
            }
        }
    }

    // Chosen once per process: a later change of KAVRO_DOFILE_DIR is not seen until
    // eif__sync_reset.
    if (!dofile_dir_set) {
        const char *env = std::getenv("KAVRO_DOFILE_DIR");
        if (env != nullptr) {
            dofile_dir = env;
        } else {
            const char *share = csn__fwutil_get_share_dir();
            // With no share directory the path becomes "/dofiles".
            dofile_dir = std::string(share ? share : "") + "/dofiles";
        }
        if (dofile_dir.size() > EIF_SYNC_DIR_MAX) {
            gen__log_report("INTERNAL", "(strlen(dofile_dir) <= %d) at %s %d\n", EIF_SYNC_DIR_MAX, __FILE__,
                            __LINE__);
            dofile_dir.resize(EIF_SYNC_DIR_MAX);
        }
        dofile_dir_set = true;
    }
    if (!identity_fetched)
        GEN_RAISE(fetch_identity());

    std::string sfx;
    GEN_RAISE(gen__cfg_get_text("eda_sync_suffix", &sfx, &has));
    // Only the first letter of the option counts. "d…" picks the display, "u…" the user, and
    // anything else, or no setting, picks the host.
    std::string suffix = has && sfx[0] == 'd' ? identity.display : has && sfx[0] == 'u' ? identity.user : identity.host;
    if (suffix.size() > EIF_SYNC_SUFFIX_MAX) {
        gen__log_report("INTERNAL", "(strlen(suffix) <= %d) at %s %d\n", EIF_SYNC_SUFFIX_MAX, __FILE__, __LINE__);
        suffix.resize(EIF_SYNC_SUFFIX_MAX);
    }
    /* a suffix never leads a file name out of the directory */
    for (char &c : suffix)
        if (c == '/' || c == '\0')
            c = '_';

    // The directory is checked after the identity and before any writer runs, so an unusable
    // directory means no system is written.
    GEN_RAISE(check_dir(dofile_dir));

    // Rows run in table order. A writer's failure returns at once and leaves the later systems
    // unwritten for this request.
    for (int i = 0; i < num_rows; i++) {
        const eif_sync_system_struc &r = rows[i];
        if (!r.enabled || r.writer == nullptr || r.name[0] == '\0')
            continue;
        std::string path;
        // For the id 4 row, the file goes to a fixed macros path only when the CADIF directory
        // came from the environment; otherwise it goes to the dofile directory like the other
        // rows.
        if (r.id == 4) {
            std::string cdir;
            int from_env = 0;
            GEN_RAISE(eif__sync_cadif_dir(dofile_dir.c_str(), &cdir, &from_env));
            if (from_env)
                path = cdir + "/macros/orvane.pmc";
        }
        // For example, dofile_dir "/d", row "pws" and host "h1" give "/d/pws.h1".
        if (path.empty())
            path = dofile_dir + "/" + r.name + "." + suffix;
        std::string bytes;
        // The layer-data flags bypass the writers: every enabled system gets the same fixed
        // wrapper, and a null lyr_name is written as empty. LDATA_START is tested first, so a
        // request with both bits gets only the start text.
        if (flags & EIF_SYNC_LDATA_START) {
            bytes = "{LAYER}\n{LAYER_NAME}" + std::string(lyr_name ? lyr_name : "") + "{END_LAYER_NAME}\n{LAYER_DATA}";
        } else if (flags & EIF_SYNC_LDATA_END) {
            bytes = "{END_LAYER_DATA}\n{END_LAYER}";
        } else {
            GEN_RAISE(r.writer(jobid, stpid, &bytes, box, names, num_names, flags, suffix.c_str(), dofile_dir.c_str(),
                               edt_units, lyr_name, work_lyr, src_units));
        }
        // A failed file write is already logged and skips only this system. The loop goes on, and
        // the request can still return E_OK.
        if (eif__sync_file_put(path, bytes, append) != E_OK)
            continue;
        // After a normal request to the id 8 row's file, a copy named path plus ".mcr" is
        // refreshed; layer-data requests leave it alone.
        if (r.id == 8 && !(flags & (EIF_SYNC_LDATA_START | EIF_SYNC_LDATA_END))) {
            /* the macro copy, replaced whole */
            const std::string mcr = path + ".mcr";
            std::string tmp = mcr + ".XXXXXX";
            // mkstemp reserves the temporary name and the file is closed at once. copy_file then
            // overwrites it, and rename puts it in place whole.
            int fd = mkstemp(tmp.data());
            if (fd >= 0)
                close(fd);
            std::error_code ec;
            if (fd < 0 ||
                !std::filesystem::copy_file(path, tmp, std::filesystem::copy_options::overwrite_existing, ec) ||
                chmod(tmp.c_str(), 0644) != 0 || std::rename(tmp.c_str(), mcr.c_str()) != 0) {
                // ec holds the copy error; the other steps leave their error in errno.
                gen__log_report("INTERNAL", "System %s call error : %s at %s %d\n", "copy",
                                ec ? ec.message().c_str() : std::strerror(errno), __FILE__, __LINE__);
                gen__log_report("INTERNAL", "file/dir causing error : %s\n", mcr.c_str());
                if (fd >= 0)
                    unlink(tmp.c_str());
                // Unlike a failed file write, a failed copy ends the request, so later rows are
                // not written.
                return EIF_SYNC_STATUS_DIR;
            }
        }
    }
    return E_OK;
}

/* ---- for tests ---- */

void eif__sync_set_identity(const char *host, const char *user, const char *display)
{
    // Null arguments become empty names. The flag stops fetch_identity from overwriting them.
    identity.host = host ? host : "";
    identity.user = user ? user : "";
    identity.display = display ? display : "";
    identity_fetched = true;
}

// Setting zero restores the real clock.
void eif__sync_set_clock(std::time_t t)
{
    clock_val = t;
}

// Returns the frame and the writers' accumulators to their first-call state, so the next request
// reads the environment and the options afresh.
void eif__sync_reset(void)
{
    dofile_dir.clear();
    dofile_dir_set = false;
    dir_reported = false;
    identity = {};
    identity_fetched = false;
    cadif_dir_val.clear();
    cadif_from_env = 0;
    cadif_dir_set = false;
    expedition_toggle = false;
    clock_val = 0;
    eif__sync_writers_reset();
}
