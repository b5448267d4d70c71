/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

/* gen_err: silent error sound. */
void gen__err_sound(void) {}

/* gen_err: text of the current error number. */
const char *gen__err_sys_text(void)
{
    return std::strerror(errno);
}

/* gen_nls: the default text of a catalogue key; any other text unchanged. */
const char *gen__nls_nlst(const char *in_str)
{
    static const char marker[] = "@$@#";
    if (in_str == nullptr || std::strncmp(in_str, marker, 4) != 0)
        return in_str;
    const char *text = in_str;
    for (const char *p = std::strstr(in_str, marker); p; p = std::strstr(p + 4, marker))
        text = p + 4;
    return text;
}

/* gen_nls: the language named by CORSANE_LANG, English when it names none. */
int gen__nls_lang_id(void)
{
    static const char *const folders[] = {"C",  "JA", "TW", "GB", "KO", "GR",
                                          "FR", "IT", "SP", "DU", "SW", "BIG5"};
    const char *lang = std::getenv("CORSANE_LANG");
    if (lang == nullptr)
        return 0;
    for (int i = 0; i < (int)(sizeof(folders) / sizeof(folders[0])); i++)
        if (strcasecmp(lang, folders[i]) == 0)
            return i;
    return 0;
}

/* gen_fs: one whole line, line feed kept, into a buffer that grows. */
int gen__fs_read_line(FILE *fp, char **line_p, int *len_p)
{
    GEN_ASSERT(L_PTR(fp) && L_PTR(line_p) && L_PTR(len_p), 2001);
    if (*line_p == nullptr) {
        *line_p = (char *)GEN_CALLOC(256, 1);
        GEN_ASSERT(*line_p != NULL, 2019);
        *len_p = 256;
    }
    GEN_ASSERT(L_PTR(*line_p) && *len_p > 0, 2001);
    int off = 0;
    (*line_p)[0] = '\0';
    for (;;) {
        if (std::fgets(*line_p + off, *len_p - off, fp) == nullptr)
            return 0;
        int got = off + (int)std::strlen(*line_p + off);
        if ((got > 0 && (*line_p)[got - 1] == '\n') || std::feof(fp))
            return 0;
        char *bigger = (char *)GEN_REALLOC(*line_p, *len_p + 256);
        GEN_ASSERT(L_PTR(bigger), 2019);
        *line_p = bigger;
        *len_p += 256;
        off = got;
    }
}
