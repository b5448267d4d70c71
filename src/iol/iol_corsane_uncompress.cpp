/* iol_corsane_uncompress.cpp
 *     Uncompressing a layer's compressed file with its size checked against the
 *     checksum companion of the plain name, retried and, when it stays wrong,
 *     put to the user; the question routine and visible files. */
#include "iol.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#define UNCOMPRESS_ATTEMPTS 10
#define QUESTION_TEXT_MAX 1423

static iol_corsane_question_rtn question_cb = NULL;
static iol_corsane_uncompress_rtn uncompress_rtn = gen__fs_uncompress_file;

static iol_sum_struc cs_template;
static const gen_txt_field_struc checksum_fields[] = {
    {"SIZE", GEN_TXT_INT, "0", &cs_template.size, &cs_template, 0, 0, NULL, NULL, NULL, NULL},
    {"SUM", GEN_TXT_INT, "0", &cs_template.sum, &cs_template, 0, 0, NULL, NULL, NULL, NULL},
    {"DATE", GEN_TXT_STRING, "", &cs_template.date, &cs_template, sizeof(cs_template.date), 0, NULL, NULL, NULL,
     NULL},
    {"TIME", GEN_TXT_STRING, "", &cs_template.time, &cs_template, sizeof(cs_template.time), 0, NULL, NULL, NULL,
     NULL},
    {"VERSION", GEN_TXT_STRING, "", &cs_template.version, &cs_template, sizeof(cs_template.version), 0, NULL, NULL,
     NULL, NULL},
    {"USER", GEN_TXT_STRING, "", &cs_template.user, &cs_template, sizeof(cs_template.user), 0, NULL, NULL, NULL,
     NULL},
    {}};

/* Plain opens: a companion is not entered in the table of open files. */
static FILE *plain_fopen(const char *path, const char *mode)
{
    return std::fopen(path, mode);
}
static int plain_fclose(FILE *fp)
{
    return std::fclose(fp);
}

/* iol__corsane_checksum_fields
 *     The key table of a checksum companion, for its writer. */
const gen_txt_field_struc *iol__corsane_checksum_fields(void)
{
    return checksum_fields;
}

/* iol__corsane_read_checksum
 *     Reads a checksum companion, texts lower-cased.
 * Returns 0, 60001 for null arguments, or the text-table reader's status. */
int iol__corsane_read_checksum(const char *path, iol_sum_struc *cs)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(cs), IOL_CORSANE_STATUS_ARG);
    std::memset(cs, 0, sizeof(*cs));
    GEN_RAISE(gen__txt_read_rtn(path, cs, checksum_fields, plain_fopen, plain_fclose, plain_fclose, NULL, 0));
    return E_OK;
}

/* iol__corsane_set_question_cb
 *     Registers the OK/Cancel question asked about a doubtful file; returns 0. */
int iol__corsane_set_question_cb(iol_corsane_question_rtn rtn)
{
    question_cb = rtn;
    return E_OK;
}

/* iol__corsane_get_question_cb
 *     The registered question routine, or null when none is registered. */
iol_corsane_question_rtn iol__corsane_get_question_cb(void)
{
    return question_cb;
}

/* iol__corsane_set_uncompress_rtn
 *     Replaces the tool run that uncompresses a file (tests give a fake; null
 *     restores the real one). Returns 0. */
int iol__corsane_set_uncompress_rtn(iol_corsane_uncompress_rtn rtn)
{
    uncompress_rtn = rtn ? rtn : gen__fs_uncompress_file;
    return E_OK;
}

/* iol__corsane_unhide_file
 *     Companions are dot files and nothing else is hidden here: always 0. */
int iol__corsane_unhide_file(const char *path)
{
    (void)path;
    return E_OK;
}

/* iol__corsane_fopen_visible
 *     Opens a file after making it visible; NULL when it cannot be opened. */
FILE *iol__corsane_fopen_visible(const char *path, const char *mode)
{
    iol__corsane_unhide_file(path);
    return gen__fs_fopen(path, mode, __FILE__, __LINE__);
}

/* iol__corsane_temp_file
 *     A fresh temporary file "jox-uncompress-XXXXXX" in the temporary folder,
 *     created exclusively and readable by its owner only (0600); the caller
 *     deletes it, and nothing else is left behind. temp_path holds
 *     LEN_PATH + 1 bytes. Returns 0 or 60005. */
int iol__corsane_temp_file(char *temp_path)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/jox-uncompress-XXXXXX";
    if (name.size() > LEN_PATH - 32)
        name = "/tmp/jox-uncompress-XXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0) {
        GEN_SYS_ERROR("mkstemp");
        return IOL_CORSANE_STATUS_OPEN;
    }
    close(fd);
    std::strcpy(temp_path, name.c_str());
    return E_OK;
}

/* iol__corsane_uncompress_file
 *     Uncompresses a file into a new temporary file, checking the size against
 *     the companion of the plain name: up to ten runs, then a report and the
 *     question. temp_path holds LEN_PATH + 1 bytes; the caller deletes the file.
 * Returns 0 (also when the user goes on with a doubtful file), 60012 for
 * Cancel, or the failing tool's or question's status. */
int iol__corsane_uncompress_file(const char *path, char *temp_path)
{
    char orig_path[LEN_PATH + 1];
    GEN_ASSERT(L_PTR(path) && L_PTR(temp_path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_temp_file(temp_path));
    GEN_RAISE(iol__corsane_msg(0, "uncompressing - %s", path));

    bool validate = std::getenv("CORSANE_DONT_VALIDATE_UNCOMPRESS") == NULL;
    iol_sum_struc cs;
    std::memset(&cs, 0, sizeof(cs));
    if (validate) {
        GEN_CHECK(STRLEN(path) <= (sizeof(orig_path)-1));
        std::strncpy(orig_path, path, sizeof(orig_path) - 1);
        orig_path[sizeof(orig_path) - 1] = '\0';
        size_t len = std::strlen(orig_path);
        orig_path[len >= 2 ? len - 2 : 0] = '\0';
        char dir[LEN_PATH + 1], name[LEN_PATH + 1], sum_path[LEN_PATH + 1];
        GEN_RAISE(iol__corsane_path_split(orig_path, dir, name));
        GEN_RAISE(iol__corsane_sum_path(dir, name, sum_path));
        if (iol__corsane_read_checksum(sum_path, &cs) != E_OK) {
            gen__log_report("WARNING", "Unable to read checksum file - %s", sum_path);
            validate = false;
        }
    }

    long long actual = 0;
    bool same = false;
    for (int attempt = 0; attempt < UNCOMPRESS_ATTEMPTS; attempt++) {
        int st = uncompress_rtn(path, temp_path);
        if (st != E_OK) {
            gen__log_report("ERROR", "Error uncompressing %s\nto %s\n", path, temp_path);
            unlink(temp_path);
            return st;
        }
        if (!validate)
            break;
        actual = gen__fs_file_size(temp_path);
        if (actual == cs.size) {
            same = true;
            break;
        }
        gen__log_report("WARNING",
                        "Uncompressed %s\nto %s\nExpected size %d bytes, actual size %d bytes\nTrying again", path,
                        temp_path, cs.size, (int)actual);
    }
    if (!validate || same)
        return E_OK;

    std::string text = "Uncompressed " + std::string(path) + "\nto " + temp_path + "\nExpected size " +
                       std::to_string(cs.size) + " bytes, actual size " + std::to_string((int)actual) +
                       " bytes\n";
    const char *tag = "NONE";
    if (actual == 0) {
        tag = "ERROR";
        text += "No data available!!!";
    } else if (actual < cs.size) {
        text += "Data may have been truncated.";
    } else {
        text += "File may have been edited manually.";
    }
    gen__log_report(tag, "%s", text.c_str());
    text += "\nContinue?";
    if (text.size() > QUESTION_TEXT_MAX)
        text.resize(QUESTION_TEXT_MAX);
    if (!question_cb)
        return E_OK;
    bool ok = false;
    GEN_RAISE(question_cb(-1, text.c_str(), &ok));
    return ok ? E_OK : IOL_CORSANE_STATUS_CANCEL;
}
