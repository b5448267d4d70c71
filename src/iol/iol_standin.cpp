/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, and the path and message services of the job files. */
#include "iol.h"

#include <cstdarg>
#include <cstring>

int iol__set_question_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

/* ---- iol_corsane: path and message services ---- */

int iol__corsane_message(int level, const char *fmt, ...)
{
    (void)level;
    char buf[LEN_DESC + 1];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    gen__log_print(GEN_LOG_TYPE_TRACE, "%s\n", buf);
    return E_OK;
}

int iol__corsane_split_path(const char *path, char *dir, char *name)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(dir) && L_PTR(name), IOL_CORSANE_STATUS_ARG);
    const char *sl = std::strrchr(path, '/');
    if (!sl) {
        std::strcpy(dir, "./");
        std::snprintf(name, LEN_PATH + 1, "%s", path);
    } else {
        std::snprintf(dir, LEN_PATH + 1, "%.*s", (int)(sl - path), path);
        std::snprintf(name, LEN_PATH + 1, "%s", sl + 1);
    }
    return *name ? E_OK : IOL_CORSANE_STATUS_SPLIT;
}

int iol__corsane_checksum_path(const char *dir, const char *name, char *path)
{
    GEN_ASSERT(L_PTR(dir) && L_PTR(name) && L_PTR(path), IOL_CORSANE_STATUS_ARG);
    std::snprintf(path, LEN_PATH + 1, "%s/.%s.%s", dir, name, "sum");
    return E_OK;
}
