/* iol_corsane_file.cpp
 *     The small file and folder routines shared by the job readers and
 *     writers: the job database's message routine, the entities of a type
 *     found in a job folder, a child's existence on disk, folder creation,
 *     path splitting and the plain file open. */
#include "iol.h"
#include "iol_commit.h"

#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

static iol_corsane_msg_rtn msg_rtn = NULL;
static int msg_client = 0;

/* iol__corsane_set_msg_rtn
 *     Registers the routine and client value that receive the job database's
 *     messages; none (a value not above 1000) sends them to the log. The
 *     registration stays until the next one. */
int iol__corsane_set_msg_rtn(iol_corsane_msg_rtn rtn, int client)
{
    msg_rtn = rtn;
    msg_client = client;
    return E_OK;
}

/* iol__corsane_get_msg_rtn: the registered message routine, or none. */
iol_corsane_msg_rtn iol__corsane_get_msg_rtn(void)
{
    return msg_rtn;
}

/* iol__corsane_msg
 *     Formats a message (of any length) and hands it to the registered
 *     routine, or writes it to the log. A failing routine is reported and
 *     never stops the caller: always 0. */
int iol__corsane_msg(int ignored, const char *format, ...)
{
    (void)ignored;
    if (!L_PTR(format))
        return E_OK;
    va_list ap, ap2;
    va_start(ap, format);
    va_copy(ap2, ap);
    int len = std::vsnprintf(NULL, 0, format, ap);
    va_end(ap);
    std::vector<char> text((size_t)(len > 0 ? len : 0) + 1, '\0');
    if (len > 0)
        std::vsnprintf(text.data(), text.size(), format, ap2);
    va_end(ap2);
    if (L_PTR(msg_rtn)) {
        int status = msg_rtn(msg_client, text.data());
        GEN_CHECK(status == E_OK);
    } else {
        gen__log_print(GEN_LOG_TYPE_PLAIN, "%s\n", text.data());
    }
    return E_OK;
}

static const char *ent_list_word(int type)
{
    switch (type) {
    case 1: return "steps";
    case 2: return "symbols";
    case 4: return "stackups";
    case 5: return "fonts";
    case 6: return "wheels";
    case 7: return "matrix";
    case 8: return "chk";
    case 11: return "whltemps";
    case 15: return "ncd";
    case 16: return "relation";
    case 17: return "vodovo";
    case 18: return "ncr";
    case 19: return "eda";
    case 20: return "notes";
    case 23: return "vizur";
    case 24: return "et";
    case 27: return "bomtemps";
    case 28: return "footprints";
    case 29: return "rule_sets";
    case 31: return "user_filters";
    default: return NULL;
    }
}

/* iol__corsane_ent_list
 *     The names of the entities of a type found in their folder directly
 *     under the job directory, legal entity names only, in the listing's
 *     order. The list and its names are freed with gen__str_list_free.
 *     Returns 0 (an empty list when the folder is missing), 60001, 314002. */
int iol__corsane_ent_list(int jobid, int type, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), IOL_CORSANE_STATUS_ARG);
    char dir_path[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("dir_path", dir_path);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    *list_p = NULL;
    *num_list_p = 0;
    const char *word = ent_list_word(type);
    if (word == NULL)
        GEN_ASSERT(type & 0, IOL_CORSANE_STATUS_ARG);
    char path[LEN_PATH + 1];
    GEN_CHECK(STRLEN(dir_path) <= (sizeof(path)-1));
    gen__str_cpy(path, dir_path, (int)sizeof(path) - 1);
    std::string folder = std::string(path) + "/" + word;
    if (gen__fs_path_type(folder.c_str()) == 0)
        return E_OK;
    char **list = NULL;
    int num_list = 0;
    GEN_RAISE(gen__fs_dir_list(folder.c_str(), "*", &list, &num_list, 0));
    if (num_list == 0)
        return E_OK;
    char **list2 = (char **)GEN_MALLOC((size_t)num_list * sizeof(char *));
    if (!GEN_CHECK(list2 != NULL)) {
        gen__str_list_free(list, num_list);
        return IOL_CORSANE_STATUS_ALLOC;
    }
    int num_list2 = 0;
    for (int i = 0; i < num_list; i++) {
        if (dml__data_check_new_name(list[i]) != E_OK)
            continue;
        list2[num_list2] = (char *)GEN_MALLOC(std::strlen(list[i]) + 1);
        if (!GEN_CHECK(L_PTR (list2[num_list2]))) {
            gen__str_list_free(list2, num_list2);
            gen__str_list_free(list, num_list);
            return IOL_CORSANE_STATUS_ARG;
        }
        std::strcpy(list2[num_list2], list[i]);
        num_list2++;
    }
    gen__str_list_free(list, num_list);
    if (num_list2 == 0) {
        GEN_FREE(list2);
        return E_OK;
    }
    *list_p = list2;
    *num_list_p = num_list2;
    return E_OK;
}

/* iol__corsane_ent_exists
 *     Whether the files of a child of a type and name on disk exist under a
 *     parent. Returns 0 or 60001. */
int iol__corsane_ent_exists(int parent, int type, const char *name, bool *exists_p)
{
    GEN_ASSERT(type != DML_ENT_TYPE_JOB && L_PTR (exists_p), IOL_CORSANE_STATUS_ARG);
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_db_name_path(parent, type, name, path));
    *exists_p = gen__fs_path_type(path) != 0;
    return E_OK;
}

/* iol__corsane_mkdir
 *     Creates a folder and its missing parents (mode 775), with the message
 *     "create directory - %s". Returns 0, 60001 or the failing status. */
int iol__corsane_mkdir(const char *path)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    if (gen__fs_path_type(path) == 2)
        return E_OK;
    iol__corsane_msg(0, gen__nls_nlst("create directory - %s"), path);
    int status = iol__corsane_commit_mkdir(path);
    if (status != E_OK) {
        gen__log_report("ERROR", "unable to create directory - %s", path);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* iol__corsane_path_split
 *     Splits a path at its last "/" into dir and file (buffers of LEN_PATH + 1
 *     bytes); without one dir is "./". Returns 0, 60001, or 60013 for a path
 *     without a file name. */
int iol__corsane_path_split(const char *path, char *dir, char *file)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(dir) && L_PTR(file), IOL_CORSANE_STATUS_ARG);
    const char *sl = std::strrchr(path, '/');
    if (!sl) {
        std::strcpy(dir, "./");
        gen__str_cpy(file, path, LEN_PATH);
    } else {
        size_t n = (size_t)(sl - path);
        GEN_ASSERT(n <= LEN_PATH, IOL_CORSANE_STATUS_ARG);
        std::memcpy(dir, path, n);
        dir[n] = '\0';
        gen__str_cpy(file, sl + 1, LEN_PATH);
    }
    GEN_ASSERT(!STREMPTY(file), IOL_CORSANE_STATUS_SPLIT);
    return E_OK;
}

/* iol__corsane_fopen
 *     Opens a plain file (no temporary name, no companion); NULL on failure. */
FILE *iol__corsane_fopen(const char *path, const char *mode)
{
    return gen__fs_fopen(path, mode, __FILE__, __LINE__);
}
