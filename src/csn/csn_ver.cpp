/* csn_ver.cpp
 *     The version record: the version texts stored at start-up, the
 *     application mode, and the texts made from them (the long version text,
 *     the about-box parts, the title, the system name, the edition name). */
#include "csn.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/utsname.h>

namespace {

csn_ver_struc ver = {"", "", "", "", "", "", "", "", "", "", CSN_VER_MODE_INITIAL, 0, {-1, -1, -1}, {-1, -1, -1}};
bool os_known = false;
char edition_buf[LEN_NAME + 1];

/* The maker's editions: the environment variable that chooses each, and its name. */
struct edition_row {
    const char *env;
    const char *name;
};
const edition_row editions[3] = {
    {"KAVRO_EDITION_PRO", "kavro pro"},
    {"KAVRO_EDITION_LITE", "kavro lite"},
    {"KAVRO_EDITION_VIEW", "kavro view"},
};
const char *const default_edition = "kavro cam";

void copy_cut(char *dest, const char *src, std::size_t size)
{
    std::size_t n = 0;
    if (src)
        for (; n + 1 < size && src[n]; n++)
            dest[n] = src[n];
    dest[n] = '\0';
}

int number_of(const char *text, std::size_t len)
{
    while (len > 0 && *text == ' ') {
        text++;
        len--;
    }
    int v = 0;
    std::from_chars(text, text + len, v);
    return v;
}

struct date_parts {
    char day[3];
    char month[4];
    int year;
    int hours;
    int minutes;
    int seconds;
};

void split_date(date_parts *d)
{
    std::size_t len = std::strlen(ver.csn_ver_date);
    copy_cut(d->day, ver.csn_ver_date, sizeof(d->day));
    copy_cut(d->month, len > 2 ? ver.csn_ver_date + 2 : "", sizeof(d->month));
    int year = len > 5 ? number_of(ver.csn_ver_date + 5, len - 5) : 0;
    d->year = year + (year < 90 ? 2000 : 1900);
    const char *t = ver.csn_ver_time;
    std::size_t tl = std::strlen(t);
    d->hours = number_of(t, tl < 2 ? tl : 2);
    d->minutes = tl > 2 ? number_of(t + 2, tl - 2 < 2 ? tl - 2 : 2) : 0;
    d->seconds = tl > 4 ? number_of(t + 4, tl - 4 < 2 ? tl - 4 : 2) : 0;
}

int version_number(const char *text)
{
    return number_of(text, std::strlen(text));
}

/* The product title of the viewer. */
const char *product_title(void)
{
    return gen__nls_nlst(GEN_NLS_KEY("HXT++ Viewer"));
}

void compute_os(void)
{
    if (os_known)
        return;
    struct utsname u;
    if (uname(&u) == 0) {
        std::string name = std::string(u.sysname) + " " + u.release;
        copy_cut(ver.os_name, name.c_str(), sizeof(ver.os_name));
        std::string info = name + " " + u.version + " " + u.machine;
        copy_cut(ver.os_info, info.c_str(), sizeof(ver.os_info));
    }
    os_known = true;
}

} // namespace

/* csn__ver_set
 *     Stores the five version texts (each at most 19 characters; a longer one
 *     is reported and cut). Returns 0. */
int csn__ver_set(const char *asc_ver_major, const char *asc_ver_minor, const char *asc_ver_local,
                 const char *asc_ver_date, const char *asc_ver_time)
{
    auto &csn_ver_major = ver.csn_ver_major;
    auto &csn_ver_minor = ver.csn_ver_minor;
    auto &csn_ver_local = ver.csn_ver_local;
    auto &csn_ver_date = ver.csn_ver_date;
    auto &csn_ver_time = ver.csn_ver_time;
    GEN_CHECK(STRLEN(asc_ver_major) <= (sizeof(csn_ver_major)-1));
    copy_cut(csn_ver_major, asc_ver_major, sizeof(csn_ver_major));
    GEN_CHECK(STRLEN(asc_ver_minor) <= (sizeof(csn_ver_minor)-1));
    copy_cut(csn_ver_minor, asc_ver_minor, sizeof(csn_ver_minor));
    GEN_CHECK(STRLEN(asc_ver_local) <= (sizeof(csn_ver_local)-1));
    copy_cut(csn_ver_local, asc_ver_local, sizeof(csn_ver_local));
    GEN_CHECK(STRLEN(asc_ver_date) <= (sizeof(csn_ver_date)-1));
    copy_cut(csn_ver_date, asc_ver_date, sizeof(csn_ver_date));
    GEN_CHECK(STRLEN(asc_ver_time) <= (sizeof(csn_ver_time)-1));
    copy_cut(csn_ver_time, asc_ver_time, sizeof(csn_ver_time));
    return E_OK;
}

/* csn__ver_get_version
 *     Copies the version texts and numbers into every out given (at least 20
 *     bytes each for the texts). Returns 0. */
int csn__ver_get_version(char *major, char *minor, char *local, char *date, char *time, int *major_n, int *minor_n,
                         int *local_n)
{
    if (major)
        std::strcpy(major, ver.csn_ver_major);
    if (minor)
        std::strcpy(minor, ver.csn_ver_minor);
    if (local)
        std::strcpy(local, ver.csn_ver_local);
    if (date)
        std::strcpy(date, ver.csn_ver_date);
    if (time)
        std::strcpy(time, ver.csn_ver_time);
    if (major_n)
        *major_n = version_number(ver.csn_ver_major);
    if (minor_n)
        *minor_n = version_number(ver.csn_ver_minor);
    if (local_n)
        *local_n = version_number(ver.csn_ver_local);
    return E_OK;
}

int csn__ver_get_patch_id(const char **patch_id_p)
{
    GEN_ASSERT(L_PTR(patch_id_p), CSN_VER_STATUS_ARG);
    *patch_id_p = ver.patch_id;
    return E_OK;
}

/* csn__ver_get_os_name
 *     The operating-system name (system name and release), computed once. */
int csn__ver_get_os_name(const char **os_name_p)
{
    GEN_ASSERT(L_PTR(os_name_p), CSN_VER_STATUS_ARG);
    compute_os();
    *os_name_p = ver.os_name;
    return E_OK;
}

int csn__ver_get_os_info(const char **os_info_p)
{
    GEN_ASSERT(L_PTR(os_info_p), CSN_VER_STATUS_ARG);
    compute_os();
    *os_info_p = ver.os_info;
    return E_OK;
}

/* csn__ver_text
 *     The long version text of "-version" into buf (at least 2000 bytes): in the
 *     viewer mode with the viewer's own title, otherwise with the title given.
 * Returns 0, or 99001 for an invalid buffer. */
int csn__ver_text(const char *title, char *buf)
{
    GEN_ASSERT(L_PTR(buf), CSN_VER_STATUS_ARG);
    buf[0] = '\0';
    const char *t = ver.mode == CSN_VER_MODE_VIEWER ? product_title() : gen__nls_nlst(title ? title : "");
    const char *os_name = "";
    GEN_RAISE(csn__ver_get_os_name(&os_name));
    date_parts d;
    split_date(&d);
    std::snprintf(buf, 2000,
                  gen__nls_nlst(GEN_NLS_KEY("Kavro %s System Version %d.%d%s for %s\nBuild number %d was created on "
                                            "%2s %3s %4d at %02d:%02d:%02d\n")),
                  t, version_number(ver.csn_ver_major), version_number(ver.csn_ver_minor), ver.patch_id, os_name,
                  version_number(ver.csn_ver_local), d.day, d.month, d.year, d.hours, d.minutes, d.seconds);
    return E_OK;
}

/* csn__ver_about_parts
 *     The parts of the about box, each written only when its buffer is given. */
int csn__ver_about_parts(int *major_p, char *version, char *os_name, char *date, char *title_out, char *maker,
                         const char *title)
{
    int major = version_number(ver.csn_ver_major);
    if (major_p)
        *major_p = major;
    if (version)
        std::snprintf(version, 40, "%d.%d%s", major, version_number(ver.csn_ver_minor), ver.patch_id);
    if (os_name) {
        compute_os();
        std::strcpy(os_name, ver.os_name);
    }
    if (date) {
        date_parts d;
        split_date(&d);
        std::snprintf(date, 20, "%2s %3s %4d", d.day, d.month, d.year);
    }
    if (title_out) {
        const char *t = title;
        if (!t)
            t = ver.mode == CSN_VER_MODE_VIEWER ? product_title() : csn__ver_get_edition(2);
        copy_cut(title_out, t, LEN_NAME + 1);
    }
    if (maker)
        std::strcpy(maker, "KAVRO");
    return E_OK;
}

/* csn__ver_show_about
 *     Calls the about routine with the about-box parts. */
int csn__ver_show_about(const char *title, csn_ver_about_rtn show_about_cb)
{
    GEN_ASSERT(L_PTR(show_about_cb), CSN_VER_STATUS_ARG);
    int major = 0;
    char version[40], os_name[80], date[20], t[LEN_NAME + 1], maker[8];
    csn__ver_about_parts(&major, version, os_name, date, t, maker, title);
    const char *splash = "small_jox_splash";
    if (title && std::strstr(title, "BOM"))
        splash = "small_bomctl_splash";
    else if (ver.mode != CSN_VER_MODE_VIEWER)
        splash = "small_kavro_splash";
    char pixmaps[LEN_PATH + 1];
    std::snprintf(pixmaps, sizeof(pixmaps), "%s/all/pixmaps", csn__ver_get_epath());
    GEN_RAISE(show_about_cb(major, version, os_name, date, t, maker,
                            gen__nls_nlst(GEN_NLS_KEY("Copyright Kavro. All rights reserved.")),
                            gen__nls_nlst(GEN_NLS_KEY("This program is protected by copyright law.")), splash,
                            "small_kavro_qt", pixmaps));
    return E_OK;
}

/* csn__ver_title
 *     Translates a title text into the module's title buffer and returns it. */
const char *csn__ver_title(const char *text)
{
    std::snprintf(ver.title, sizeof(ver.title), "%s", gen__nls_nlst(text ? text : ""));
    return ver.title;
}

int csn__ver_register(const char *name, csn_ver_comp_table_struc *table, const char *major, const char *minor,
                      const char *local, const char *date, const char *time)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(table), CSN_VER_STATUS_ARG);
    int found = -1;
    int empty = -1;
    for (int i = 0; i < 50; i++) {
        if (table->entries[i].proc_name[0] == '\0') {
            if (empty < 0)
                empty = i;
        } else if (std::strncmp(table->entries[i].proc_name, name, 3) == 0 && std::strlen(name) <= 3) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        GEN_ASSERT(empty >= 0, CSN_VER_STATUS_ARG);
        found = empty;
        const char *proc_name = name;
        GEN_CHECK(STRLEN(proc_name) <= (3));
        copy_cut(table->entries[found].proc_name, proc_name, 4);
    }
    csn_ver_comp_struc &e = table->entries[found];
    const char *asc_ver_major = major, *asc_ver_minor = minor, *asc_ver_local = local, *asc_ver_date = date,
               *asc_ver_time = time;
    GEN_CHECK(STRLEN(asc_ver_major) <= (10));
    copy_cut(e.major, asc_ver_major, sizeof(e.major));
    GEN_CHECK(STRLEN(asc_ver_minor) <= (10));
    copy_cut(e.minor, asc_ver_minor, sizeof(e.minor));
    GEN_CHECK(STRLEN(asc_ver_local) <= (10));
    copy_cut(e.local, asc_ver_local, sizeof(e.local));
    GEN_CHECK(STRLEN(asc_ver_date) <= (20));
    copy_cut(e.date, asc_ver_date, sizeof(e.date));
    GEN_CHECK(STRLEN(asc_ver_time) <= (20));
    copy_cut(e.time, asc_ver_time, sizeof(e.time));
    return E_OK;
}

int csn__ver_print(const char *name)
{
    std::printf("%s: %s.%s.%s %s %s\n", name ? name : "", ver.csn_ver_major, ver.csn_ver_minor, ver.csn_ver_local,
                ver.csn_ver_date, ver.csn_ver_time);
    return E_OK;
}

void csn__ver_set_mode(int mode)
{
    ver.mode = mode;
}

bool csn__ver_is_view_only(int code)
{
    (void)code;
    return ver.mode == CSN_VER_MODE_VIEWER;
}

bool csn__ver_is_direct_access(int code)
{
    (void)code;
    return ver.mode == CSN_VER_MODE_DIRECT;
}

const char *csn__ver_get_root(const char *sub)
{
    return gen__kavro_get_root(sub);
}

const char *csn__ver_get_tmp(void)
{
    return gen__kavro_get_tmp();
}

const char *csn__ver_get_epath(void)
{
    return gen__kavro_get_epath();
}

/* csn__ver_get_edition
 *     The edition name: form 1 the stored name, 0 without blanks, 2 with a
 *     capital first letter, 3 in capitals. */
const char *csn__ver_get_edition(int form)
{
    const char *name = default_edition;
    for (int i = 0; i < 3; i++) {
        bool on = ver.edition_flags[i] >= 0 ? ver.edition_flags[i] != 0 : std::getenv(editions[i].env) != nullptr;
        if (on || ver.edition_type == i + 1) {
            name = editions[i].name;
            break;
        }
    }
    if (form == 1)
        return name;
    char *o = edition_buf;
    for (const char *p = name; *p && o < edition_buf + LEN_NAME; p++) {
        if (form == 0 && *p == ' ')
            continue;
        *o++ = *p;
    }
    *o = '\0';
    if (form == 2)
        edition_buf[0] = (char)gen__str_toupper((unsigned char)edition_buf[0]);
    else if (form == 3)
        gen__str_upper(edition_buf);
    return edition_buf;
}

void csn__ver_set_edition_type(int kind)
{
    ver.edition_type = kind;
}

void csn__ver_set_edition_flags(int flag1, int flag2, int flag3)
{
    ver.edition_flags[0] = flag1;
    ver.edition_flags[1] = flag2;
    ver.edition_flags[2] = flag3;
}

/* csn__ver_error_text
 *     "%d.%d.%d %s-%d-%s": the version numbers (read once), the module, the
 *     status and its catalogue text ("Error text cannot be determined" when
 *     it has none, "Error text is too long" when the module, the text and
 *     the status's extended text with 50 characters would not fit the
 *     size). The extended text is taken and cleared. Returns the number of
 *     characters written. */
int csn__ver_error_text(int status, char *buf, int size)
{
    static int major_n = -1, minor_n = -1, local_n = -1;
    if (!L_PTR(buf) || size <= 0)
        return 0;
    if (major_n < 0)
        csn__ver_get_version(nullptr, nullptr, nullptr, nullptr, nullptr, &major_n, &minor_n, &local_n);
    gen_err_page_struc *page = nullptr;
    const char *found = gen__err_text(status, &page);
    std::string text = found ? found : "Error text cannot be determined";
    const char *module = (found && page) ? page->module : "";
    const char *ext_p = gen__err_ext_get(status);
    const std::string ext = ext_p ? ext_p : "";
    gen__err_ext_reset();
    if (std::strlen(module) + text.size() + ext.size() + 50 > (size_t)size)
        text = "Error text is too long";
    int n = std::snprintf(buf, (size_t)size, "%d.%d.%d %s-%d-%s", major_n, minor_n, local_n, module, status,
                          text.c_str());
    return n < 0 ? 0 : (n >= size ? size - 1 : n);
}
