/* iol_corsane_notes.cpp
 *     The notes file of a layer: one note a line, "time,author,x,y,,,,,,text",
 *     positions in inches, newlines of the text written as a backslash and
 *     the letter n. */
#include "iol.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define NOTES_LINE_LEN 1999 /* read buffer of one line */
#define NOTES_TEXT_MAX 1999 /* a converted text is cut to this */

/* Strips blanks and tabs at both ends of a text in place. */
static char *notes_strip(char *s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    size_t n = std::strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        s[--n] = '\0';
    return s;
}

/* Splits a line at its commas, a comma inside single or double quotes
 * belonging to its field; the quotes are removed from the fields. Gives
 * the first nine fields (past the end, the last one again) and the place
 * of the tenth in the line. */
static void notes_split(const char *line, std::vector<std::string> *fields, const char **text_p)
{
    fields->clear();
    const char *p = line;
    const char *last_start = line;
    std::string cur;
    char open = 0;
    while (fields->size() < 9) {
        char c = *p;
        if (c == '\0') {
            fields->push_back(cur);
            break;
        }
        p++;
        if ((c == '\'' || c == '"') && (open == 0 || open == c)) {
            open = open ? 0 : c;
            continue;
        }
        if (!open && c == ',') {
            fields->push_back(cur);
            cur.clear();
            last_start = p;
            continue;
        }
        cur += c;
    }
    if (fields->size() < 9) {
        /* Past the end the tokenizer keeps giving the last field. */
        std::string last = fields->back();
        while (fields->size() < 9)
            fields->push_back(last);
        *text_p = last_start;
    } else {
        *text_p = p;
    }
}

/* A coordinate field in inches into units; a field that is no number, or
 * one outside the coordinate range, fails (60033). */
static int notes_coord(const std::string &field, int32_t *val_p)
{
    std::string f = field;
    char *s = notes_strip(f.data());
    char *end = NULL;
    errno = 0;
    double v = std::strtod(s, &end);
    if (end == s || *notes_strip(end) != '\0' || errno == ERANGE || !std::isfinite(v)) {
        gen__log_report("ERROR", "Illegal number - %s", field.c_str());
        return IOL_CORSANE_STATUS_READ;
    }
    if (!iol_inches_to_units(v, val_p)) {
        gen__log_report("ERROR", "Illegal coordinate - %s", field.c_str());
        return IOL_CORSANE_STATUS_READ;
    }
    return E_OK;
}

/* Parses one line into a note; *skip_p for a line that holds none. */
static int notes_parse_line(char *buf, dml_note_struc *note, std::string *text, bool *skip_p)
{
    *skip_p = true;
    size_t n = std::strlen(buf);
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        buf[--n] = '\0';
    char *line = notes_strip(buf);
    if (*line == '\0' || *line == '#')
        return E_OK;
    std::vector<std::string> f;
    const char *rest = NULL;
    notes_split(line, &f, &rest);

    std::string t = f[0];
    char *ts = notes_strip(t.data());
    char *end = NULL;
    errno = 0;
    long cre = std::strtol(ts, &end, 10);
    if (end == ts || *end != '\0' || errno == ERANGE || cre < 0 || cre > INT32_MAX)
        return E_OK;
    std::memset(note, 0, sizeof(*note));
    note->cre_time = (int32_t)cre;
    std::string user = f[1];
    char *us = notes_strip(user.data());
    GEN_CHECK(STRLEN(us) <= (sizeof(note->user)-1));
    gen__str_cpy(note->user, us, (int)sizeof(note->user) - 1);
    GEN_RAISE(notes_coord(f[2], &note->x));
    GEN_RAISE(notes_coord(f[3], &note->y));

    text->clear();
    for (const char *p = rest; *p; p++) {
        if (p[0] == '\\' && p[1] == 'n') {
            *text += '\n';
            p++;
        } else {
            *text += *p;
        }
    }
    if (!gen__nls_native_encoding()) {
        char *conv = NULL;
        GEN_RAISE(gen__nls_str_to_native(text->c_str(), &conv));
        *text = conv ? conv : "";
        if (conv)
            GEN_FREE(conv);
        if (text->size() > NOTES_TEXT_MAX)
            text->resize(NOTES_TEXT_MAX);
    }
    *skip_p = false;
    return E_OK;
}

/* iol__corsane_read_notes
 *     Reads the notes file of a layer into its notes entity; *notid_p is the
 *     entity (-1 when the layer has none or the file is missing or empty).
 *     Returns 0, 60001, 60005 or the failing status of a line. */
int iol__corsane_read_notes(int lyrid, int *notid_p)
{
    GEN_ASSERT(L_PTR (notid_p), IOL_CORSANE_STATUS_ARG);
    *notid_p = NULL_DID;
    int notid = NULL_DID;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_not_path(notid, path));
    dml_data_arg r = DML_ARG("is_read", 1);
    if (gen__fs_path_type(path) != 1 || gen__fs_file_size(path) <= 0) {
        GEN_RAISE(dml__data_set(notid, &r, 1));
        return E_OK;
    }
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp) {
        gen__log_report("ERROR", "unable to open file - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    dml__notes_set_reading(true);
    int status = E_OK;
    char buf[NOTES_LINE_LEN];
    std::string text;
    while (status == E_OK && std::fgets(buf, sizeof(buf), fp)) {
        dml_note_struc note;
        bool skip = true;
        status = notes_parse_line(buf, &note, &text, &skip);
        if (status != E_OK || skip)
            continue;
        note.text = text.data();
        int ind = -1;
        status = dml__notes_add(notid, &note, &ind);
    }
    dml__notes_set_reading(false);
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    GEN_RAISE(dml__data_set(notid, &r, 1));
    *notid_p = notid;
    return E_OK;
}

/* One note as its line. */
static int notes_format(const dml_note_struc *note, std::string *line)
{
    char x[64], y[64];
    GEN_RAISE(dml__data_val2str(note->x, 0, 0, 1, x));
    GEN_RAISE(dml__data_val2str(note->y, 0, 0, 1, y));
    std::string text;
    for (const char *p = note->text ? note->text : ""; *p; p++) {
        if (*p == '\n')
            text += "\\n";
        else
            text += *p;
    }
    if (!gen__nls_native_encoding()) {
        char *conv = NULL;
        GEN_RAISE(gen__nls_str_from_native(text.c_str(), &conv));
        text = conv ? conv : "";
        if (conv)
            GEN_FREE(conv);
        if (text.size() > NOTES_TEXT_MAX)
            text.resize(NOTES_TEXT_MAX);
    }
    /* an author holding a comma or a quote is written quoted, as the reader
     * takes it back */
    std::string user = note->user;
    if (user.find_first_of(",'\"") != std::string::npos) {
        const char q = user.find('"') == std::string::npos ? '"' : '\'';
        user = q + user + q;
    }
    *line = std::to_string(note->cre_time) + "," + user + "," + x + "," + y + ",,,,,," + text + "\n";
    return E_OK;
}

static int notes_unlink(const char *path)
{
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    int status = gen__unix_unlink(path);
    if (status != 0) {
        gen__log_report("INTERNAL", "(status == 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("unlink");
        return IOL_CORSANE_STATUS_ARG;
    }
    return E_OK;
}

/* iol__corsane_write_notes
 *     Writes a notes entity's file; with no note the file and its checksum
 *     companion are deleted. Returns 0, 60001, 60005, 60025 or the failing
 *     status. */
int iol__corsane_write_notes(int notid)
{
    int num = 0;
    GEN_RAISE(dml__notes_num(notid, &num));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_not_path(notid, path));
    if (num == 0) {
        GEN_RAISE(notes_unlink(path));
        char dir[LEN_PATH + 1], file[LEN_PATH + 1], sum[LEN_PATH + 1];
        GEN_RAISE(iol__corsane_path_split(path, dir, file));
        GEN_RAISE(iol__corsane_sum_path(dir, file, sum));
        GEN_RAISE(notes_unlink(sum));
        return E_OK;
    }
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp) {
        gen__log_report("ERROR", "unable to open file - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        dml_note_struc note;
        std::memset(&note, 0, sizeof(note));
        status = dml__notes_get(notid, i, &note);
        std::string line;
        if (status == E_OK)
            status = notes_format(&note, &line);
        if (status == E_OK && std::fwrite(line.data(), 1, line.size(), fp) != line.size())
            status = IOL_CORSANE_STATUS_WRITE;
        dml__notes_free_note(&note);
    }
    if (status != E_OK) {
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}
