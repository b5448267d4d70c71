/* edt_notes_special.cpp
 *     Special note texts: the site's predefined note texts of
 *     "hooks/note_options", offered by the notes popup's "User note: "
 *     button after the two built-in entries "<None>" and "<Selected>". The
 *     lists are shared by all editors and loaded once per run. */
#include "edt.h"

#include "csn.h"
#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#define ARG EDT_NOTES_STATUS_ARG

namespace {

char **names_list = nullptr;
char **special_list = nullptr;
int num_special = 0;

void free_lists()
{
    for (int i = 0; i < num_special; i++) {
        if (names_list && names_list[i])
            GEN_FREE(names_list[i]);
        if (special_list && special_list[i])
            GEN_FREE(special_list[i]);
    }
    if (names_list)
        GEN_FREE(names_list);
    if (special_list)
        GEN_FREE(special_list);
    names_list = special_list = nullptr;
    num_special = 0;
}

char *heap_copy(const std::string &s)
{
    char *p = (char *)GEN_MALLOC(s.size() + 1);
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

/* Adds one entry; 154001 with both lists freed when a copy fails. */
int add_entry(const std::string &name, const std::string &text)
{
    names_list[num_special] = heap_copy(name);
    special_list[num_special] = heap_copy(text);
    if (names_list[num_special] == nullptr || special_list[num_special] == nullptr) {
        num_special++;
        free_lists();
        GEN_RAISE(ARG);
    }
    num_special++;
    return E_OK;
}

bool blank_tab(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && blank_tab(s[b]))
        b++;
    while (e > b && blank_tab(s[e - 1]))
        e--;
    return s.substr(b, e - b);
}

/* The text of a file entry: "\n" is a line break; the fourth line break
 * ends the text. */
std::string convert_text(const std::string &s)
{
    std::string out;
    int breaks = 0;
    for (size_t i = 0; i < s.size() && breaks < 4; i++) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            breaks++;
            i++;
        } else {
            out += s[i];
        }
    }
    return out;
}

/* One line of the file: false when it gives no entry. */
bool parse_line(const char *raw, std::string *name, std::string *text)
{
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#')
        return false;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t q = line.find('\'', start);
        const std::string piece = line.substr(start, q == std::string::npos ? std::string::npos : q - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (q == std::string::npos)
            break;
        start = q + 1;
    }
    if (pieces.empty())
        return false;
    *name = trimmed(pieces[0]);
    *text = pieces.size() >= 3 ? convert_text(trimmed(pieces[2])) : std::string(" ");
    return true;
}

int list_ok(int client, const char *text)
{
    GEN_RAISE(edt__notes_special_ok(client, text ? text : ""));
    return E_OK;
}

} // namespace

/* edt__notes_special_load
 *     Frees and rebuilds the lists: the two built-in entries, then one entry
 *     per line of the site's "hooks/note_options" (none when there is no
 *     file); lines beyond the list's room are left out. */
int edt__notes_special_load(void)
{
    free_lists();
    names_list = (char **)GEN_CALLOC(EDT_NOTES_MAX_SPECIAL, sizeof(char *));
    special_list = (char **)GEN_CALLOC(EDT_NOTES_MAX_SPECIAL, sizeof(char *));
    if (names_list == nullptr || special_list == nullptr) {
        free_lists();
        GEN_RAISE(ARG);
    }
    GEN_RAISE(add_entry("<None>", " "));
    GEN_RAISE(add_entry("<Selected>", " "));
    char path[LEN_PATH + 1] = "";
    GEN_RAISE(csn__fwutil_get_path(0, "hooks/note_options", path, sizeof(path)));
    FILE *fp = std::fopen(path, "r");
    if (fp == nullptr)
        return E_OK;
    char buf[999];
    while (std::fgets(buf, sizeof(buf), fp) != nullptr) {
        std::string name, text;
        if (!parse_line(buf, &name, &text) || num_special >= EDT_NOTES_MAX_SPECIAL)
            continue;
        const int status = add_entry(name, text);
        if (status != E_OK) {
            std::fclose(fp);
            GEN_RAISE(status);
        }
    }
    std::fclose(fp);
    return E_OK;
}

int edt__notes_special_num(void)
{
    return names_list ? num_special : 0;
}

const char *edt__notes_special_name(int ind)
{
    return names_list && ind >= 0 && ind < num_special ? names_list[ind] : nullptr;
}

const char *edt__notes_special_text(int ind)
{
    return special_list && ind >= 0 && ind < num_special ? special_list[ind] : nullptr;
}

/* edt__notes_special_pb
 *     "User note: ": the list popup "User notes" of the entry names, loaded
 *     first when there is no list. */
int edt__notes_special_pb(int pd, const char *name)
{
    if (names_list == nullptr || num_special <= 0)
        GEN_RAISE(edt__notes_special_load());
    if (names_list == nullptr || num_special <= 0) {
        gen__err_ext_set(ARG, "No specials defined");
        return ARG;
    }
    gui_util_list_ext_struc ext{};
    ext.title = "User notes";
    ext.ok_cb = list_ok;
    GEN_RAISE(gui__util_list_popup(pd, name ? name : "user_pb", names_list, num_special, pd, &ext));
    return E_OK;
}

/* edt__notes_special_ok
 *     The chosen name (any case; unknown: entry 0) becomes the editor's
 *     special text. */
int edt__notes_special_ok(int pd, const char *chosen)
{
    GEN_ASSERT(L_PTR (chosen), ARG);
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    int ind = 0;
    for (int i = 0; i < num_special; i++)
        if (names_list[i] && strcasecmp(names_list[i], chosen) == 0) {
            ind = i;
            break;
        }
    if (edt__notes_special_name(ind))
        GEN_RAISE(edt__gdisp_page_text(pd, "l_user_note", edt__notes_special_name(ind)));
    st->special = ind;
    GEN_RAISE(edt__notes_show_selected(edt_num));
    return E_OK;
}
