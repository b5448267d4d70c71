/* gui_xm_tips.cpp
 *     Tool tips: the "*.tip" files read at start-up into one table of names
 *     and texts, and the lookup the toolkit asks when it gives a tool-bar or
 *     status-bar item its tip. */
#include "gui.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct tip_struc {
    char name[GUI_XM_TIP_LEN];
    char text[GUI_XM_TIP_LEN];
};

struct {
    tip_struc *tab;
    int num;
    int alloc;
    bool do_tips;
} tips;

/* The name ends at the first blank or tab not after a backslash. */
char *name_end(char *line)
{
    for (char *p = line; *p; p++)
        if ((*p == ' ' || *p == '\t') && (p == line || p[-1] != '\\'))
            return p;
    return nullptr;
}

/* A backslash before a blank becomes the blank. */
void unescape_name(char *name)
{
    char *out = name;
    for (const char *p = name; *p; p++) {
        if (p[0] == '\\' && p[1] == ' ')
            p++;
        *out++ = *p;
    }
    *out = '\0';
}

/* Every backslash and "n" becomes a blank and a line feed. */
void unescape_text(char *text)
{
    for (char *p = text; p[0] && p[1]; p++)
        if (p[0] == '\\' && p[1] == 'n') {
            p[0] = ' ';
            p[1] = '\n';
        }
}

int store(const char *name, const char *text)
{
    int i = 0;
    while (i < tips.num && gen__str_cmp(tips.tab[i].name, name) != 0)
        i++;
    if (i == tips.num) {
        if (tips.num == tips.alloc) {
            int grow = tips.alloc * 2;
            if (grow < 100)
                grow = 100;
            if (grow > 1000000)
                grow = 1000000;
            tip_struc *_new_buf =
                (tip_struc *)GEN_REALLOC(tips.tab, (size_t)(tips.alloc + grow) * sizeof(tip_struc));
            GEN_ASSERT(L_PTR(_new_buf), GUI_XM_STATUS_ALLOC);
            tips.tab = _new_buf;
            tips.alloc += grow;
        }
        std::snprintf(tips.tab[i].name, GUI_XM_TIP_LEN, "%s", name);
        tips.tab[i].text[0] = '\0';
        tips.num++;
    }
    char *native = nullptr;
    if (!gen__nls_native_encoding() && gen__nls_str_to_native(text, &native) == E_OK && native != nullptr)
        text = native;
    GEN_CHECK(STRLEN(text) < GUI_XM_TIP_LEN);
    std::snprintf(tips.tab[i].text, GUI_XM_TIP_LEN, "%s", text);
    if (native)
        GEN_FREE(native);
    return E_OK;
}

/* One entry line of a tip file, already trimmed. */
int read_entry(char *line)
{
    char *text = line;
    char *end = name_end(line);
    if (end) {
        *end = '\0';
        text = end + 1;
        while (*text == ' ' || *text == '\t')
            text++;
    }
    if (std::strlen(line) >= GUI_XM_TIP_LEN) {
        gen__log_report("WARNING", "Tip name %s is longer then %d, ignored", line, GUI_XM_TIP_LEN);
        return E_OK;
    }
    char name[GUI_XM_TIP_LEN];
    std::snprintf(name, sizeof(name), "%s", line);
    unescape_name(name);
    if (end) {
        unescape_text(text);
    } else {
        text = name;
    }
    return store(name, text);
}

/* Reads one file; with the header flag its first line must hold "#tips#". */
int read_file(const char *path, bool header)
{
    FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return E_OK;
    char line[199];
    if (header) {
        if (std::fgets(line, sizeof(line), f) == nullptr) {
            std::fclose(f);
            return E_OK;
        }
        for (char *p = line; *p; p++)
            *p = (char)std::tolower((unsigned char)*p);
        if (std::strstr(line, "#tips#") == nullptr) {
            gen__log_report("NONE", "Unknown File Header for Tips file: %s\n", path);
            std::fclose(f);
            return E_OK;
        }
    }
    while (std::fgets(line, sizeof(line), f)) {
        if (line[0] == '#')
            continue;
        gen__str_chop_newline(line);
        gen__str_trim(line);
        if (line[0] == '\0')
            continue;
        int status = read_entry(line);
        if (status != E_OK) {
            std::fclose(f);
            return status;
        }
    }
    std::fclose(f);
    return E_OK;
}

int read_dir(const char *dir)
{
    char **list = nullptr;
    int num = 0;
    int status = gen__fs_dir_list(dir, "*.tip", &list, &num, 1);
    if (status != E_OK) {
        gen__str_list_free(list, num);
        GEN_RAISE(status);
    }
    for (int i = 0; i < num; i++) {
        status = gui__xm_read_tip_file(dir, list[i]);
        if (status != E_OK) {
            gen__str_list_free(list, num);
            GEN_RAISE(status);
        }
    }
    gen__str_list_free(list, num);
    return E_OK;
}

} // namespace

/* gui__xm_read_tips
 *     Reads every tip file of the folder, then of the second folder, once,
 *     and hands the lookup to the toolkit.
 * Returns 0, 31001 for a second reading, 31002, or the file layer's status. */
int gui__xm_read_tips(const char *dir, const char *dir2)
{
    GEN_ASSERT(!tips.do_tips, GUI_XM_STATUS_ARG);
    GEN_RAISE(read_dir(dir));
    if (dir2)
        GEN_RAISE(read_dir(dir2));
    tips.do_tips = true;
    gui__qt_set_tip_lookup(gui__xm_find_tip);
    return E_OK;
}

/* gui__xm_read_tip_file
 *     Reads the tip file "%s/%s" of a folder and a name into the table. */
int gui__xm_read_tip_file(const char *dir, const char *name)
{
    char path[LEN_PATH + 1];
    std::snprintf(path, sizeof(path), "%s/%s", dir ? dir : "", name ? name : "");
    return read_file(path, true);
}

/* gui__xm_read_tip_paths
 *     Reads up to two tip files by full path; their lines are all entries. */
int gui__xm_read_tip_paths(const char *path1, const char *path2)
{
    GEN_ASSERT(!tips.do_tips, GUI_XM_STATUS_ARG);
    if (path1)
        GEN_RAISE(read_file(path1, false));
    if (path2)
        GEN_RAISE(read_file(path2, false));
    tips.do_tips = true;
    gui__qt_set_tip_lookup(gui__xm_find_tip);
    return E_OK;
}

/* gui__xm_find_tip
 *     The text of a tip name, or null; with the fallback flag and
 *     KAVRO_TOOL_TIPS set, a name without a tip is its own text. Returns 0. */
int gui__xm_find_tip(const char *name, const char **text_p, int fallback)
{
    if (!L_PTR(text_p))
        return E_OK;
    *text_p = nullptr;
    for (int i = 0; name && i < tips.num; i++)
        if (gen__str_eq(tips.tab[i].name, name)) {
            *text_p = tips.tab[i].text;
            return E_OK;
        }
    if (fallback && std::getenv("KAVRO_TOOL_TIPS") != nullptr)
        *text_p = name;
    return E_OK;
}
