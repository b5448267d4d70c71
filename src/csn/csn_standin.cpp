/* csn_standin.cpp
 *     Stand-ins for start-up services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "csn.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

/* csn_fwutil: the site path of a name: the first of the user, host and system
 * levels (search type 0) where it exists, else the path at the last level. */
int csn__fwutil_get_path(int search_type, const char *name, char *path_out, int size)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(path_out) && size > 0, CSN_FWUTIL_STATUS_ARG);
    std::string user, host, sys;
    const char *home = std::getenv("KAVRO_HOME");
    if (home == nullptr)
        home = std::getenv("HOME");
    user = std::string(home ? home : "") + "/.corsane";
    const char *root = std::getenv("CORSANE_DIR");
    char hostname[256] = "";
    gethostname(hostname, sizeof(hostname) - 1);
    host = std::string(root ? root : "") + "/hosts/" + hostname;
    sys = std::string(root ? root : "") + "/sys";

    std::vector<std::string> levels;
    switch (search_type) {
    case 0:
        levels = {user, host, sys};
        break;
    case 1:
        levels = {user};
        break;
    case 2:
        levels = {sys};
        break;
    case 3:
        levels = {host};
        break;
    default:
        GEN_ASSERT(search_type >= 0 && search_type <= 3, CSN_FWUTIL_STATUS_ARG);
    }
    std::string found;
    for (const std::string &level : levels) {
        found = level + "/" + name;
        struct stat st;
        if (stat(found.c_str(), &st) == 0)
            break;
    }
    std::snprintf(path_out, (size_t)size, "%s", found.c_str());
    return E_OK;
}

/* csn_ver: the operating system's name. */
int csn__ver_get_os_name(const char **name_p)
{
    static std::string name;
    GEN_ASSERT(L_PTR(name_p), 99001);
    if (name.empty()) {
        struct utsname u;
        name = uname(&u) == 0 ? u.sysname : "Linux";
    }
    *name_p = name.c_str();
 *     Stand-ins for framework services whose real modules are not built yet:
 *     the site framework, the configuration table and the job list. */
#include "csn.h"

#include <cstdio>

/* ---- csn_fw ---- */

int csn__fw_init(void)
{
    return E_OK;
}

/* ---- csn_cfg ---- */

int csn__cfg_init(void)
{
    return E_OK;
}

int csn__cfg_jox_init(void)
{
    return E_OK;
}

int csn__cfg_set_rtns(csn_cfg_rtn units, csn_cfg_rtn layer_matrix, csn_cfg_rtn accept, csn_cfg_rtn envelope,
                      csn_cfg_rtn fifth)
{
    (void)units;
    (void)layer_matrix;
    (void)accept;
    (void)envelope;
    (void)fifth;
    return E_OK;
}

/* ---- csn_fwutil: a job list of one entry ---- */

namespace {
char last_job_name[LEN_NAME + 1] = "";
char last_job_path[LEN_PATH + 1] = "";
}

int csn__fwutil_get_path(int search_type, const char *name, char *path, int size)
{
    (void)search_type;
    if (!L_PTR(path) || size <= 0)
        return 354001;
    std::snprintf(path, (std::size_t)size, "%s/%s", gen__kavro_get_epath(), name ? name : "");
    return E_OK;
}

int csn__fwutil_job_add(const char *path, const char *name)
{
    if (!L_PTR(path) || !L_PTR(name))
        return 354001;
    gen__str_cpy(last_job_path, path, LEN_PATH);
    gen__str_cpy(last_job_name, name, LEN_NAME);
    return E_OK;
}

int csn__fwutil_job_last(char *name)
{
    if (!L_PTR(name))
        return 354001;
    gen__str_cpy(name, last_job_name, LEN_NAME);
    gen__str_lower(name);
    return E_OK;
}
