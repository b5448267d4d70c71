/* gen_nls.cpp
 *     The message catalogue: picks the language and locale at start-up, loads
 *     the ".str" catalogue files of the installation and turns catalogue keys
 *     into the text of the current language, or into their English default.
 *     Also the encodings of the languages and the Japanese conversion. */
#include "gen.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

// One row per language, indexed by nls_lang. folder is matched against CORSANE_LANG and names the
// catalogue folder. gen__nls_lang_of also accepts locale, and gen__nls_is_current_lang accepts
// either name. posix_locale is what gen__nls_init hands to setlocale.
typedef struct nls_lang_struc {
    const char *folder;
    const char *locale;
    const char *posix_locale; /* this platform's name of the locale */
} nls_lang_struc;

// The row order is what nls_lang indexes. The numeric cases in gen__nls_encoding and the check for
// the "it" row in gen__nls_init depend on it. The "C" row also names the folder of the source
// (English) catalogue files.
static const nls_lang_struc nls_langs[12] = {
    {"C", "english", "C"},
    {"ja", "jpn", "ja_JP.SJIS"},
    {"tw", "taiwan", "zh_TW.Big5"},
    {"gb", "chinese-simplified", "zh_CN.GB2312"},
    {"ko", "kor", "ko_KR.eucKR"},
    {"gr", "deu", "de_DE.ISO-8859-1"},
    {"fr", "fra", "fr_FR.ISO-8859-1"},
    {"it", "ita", "it_IT.ISO-8859-1"},
    {"sp", "esp", "es_ES.ISO-8859-1"},
    {"du", "nld", "nl_NL.ISO-8859-1"},
    {"sw", "sve", "sv_SE.ISO-8859-1"},
    {"big5", "chinese-traditional", "zh_TW.Big5"},
};
// Every loop over nls_langs uses this bound, so it must equal the number of rows above.
#define NLS_NUM_LANGS 12
// Stored in every record made by nls_add_english.
#define NLS_STRING_MAGIC 121212
// Number of ring buffers for default texts. A text returned by gen__nls_cut is overwritten when
// the same slot comes round again, 100 cuts later.
#define NLS_RING 100

// Index into nls_langs; only gen__nls_init changes it.
static int nls_lang = NLS_LANG_ENGLISH;
// Stays 0 unless LANG matches one of the values in nls_lang_check. The value 2 (a Japanese LANG)
// together with the Japanese row turns on conversion of the catalogue files.
static int nls_code = 0;
// Filled only for a language other than English. While empty, nls_folder asks gen__kavro_get_epath
// each time.
static char edir_path[512];
// Set from CORSANE_LANG_SUPPORT; makes gen__nls_nlst return default texts even when a catalogue is
// loaded.
static bool nls_defaults_only = false;
// Set from KAVRO_NLS_MSG; makes a missing translation file be logged.
static bool nls_report_missing = false;
// Cached by gen__nls_encoding and cleared by gen__nls_init, so a changed language gets a fresh
// name.
static const char *nls_encoding_name = nullptr;

// Module records. After gen__nls_load they are sorted by key so that nls_lookup can binary-search
// them.
static gen_nls_module_struc *nls_table = nullptr;
static int nls_table_num = 0;
static int nls_table_alloc = 0;

// Texts are stored back to back, each with its terminator. Records keep offsets into buf, not
// pointers, so a realloc that moves buf leaves every stored text_ix and trans_ix valid.
typedef struct nls_pool_struc {
    char *buf;
    int used;
    int size;
} nls_pool_struc;
// English texts of all modules, addressed by text_ix.
static nls_pool_struc texts_buf = {nullptr, 0, 0};
// Translations of all modules, addressed by trans_ix.
static nls_pool_struc trans_buf = {nullptr, 0, 0};

/* The cut of the last key, and the ring of default texts. */
static std::string cut_module, cut_group, cut_line;
// Each slot grows as needed and is never shrunk; ring_size holds its capacity and ring_next the
// slot the next cut fills.
static char *ring[NLS_RING];
static int ring_size[NLS_RING];
static int ring_next = 0;

// Work buffer of nls_convert, freed when it grew past 50000 bytes.
static std::vector<char> conv_scratch;

/* ---- Small helpers ---- */

static int nls_checksum(const char *text)
{
    // The checksum is the sort and search key for modules and texts. Different texts can share
    // one, so nls_lookup also compares the names and texts themselves.
    int cs = 0;
    gen__str_checksum(text, &cs);
    return cs;
}

static int pool_add(nls_pool_struc *pool, const char *text, int n)
{
    // Growth is by n + 50000, so a pool starting at size 0 gets a 50010-byte buffer for a
    // 10-character text. The >= keeps room for the terminator.
    if (pool->used + n + 1 >= pool->size) {
        int grow = n + 50000;
        void *_new_buf = GEN_REALLOC(pool->buf, pool->size + grow);
        GEN_ASSERT(L_PTR(_new_buf), -1);
        pool->buf = (char *)_new_buf;
        // Zero-fills only the new part, so the bytes past used are always zero.
        std::memset(pool->buf + pool->size, 0, (size_t)grow);
        pool->size += grow;
    }
    // The offset, not a pointer, is returned because a later add may move buf.
    int ix = pool->used;
    std::memcpy(pool->buf + ix, text, (size_t)n);
    pool->buf[ix + n] = '\0';
    pool->used += n + 1;
    return ix;
}

/* ---- Languages and encodings ---- */

int gen__nls_lang_id(void) { return nls_lang; }
int gen__nls_code(void) { return nls_code; }

/* gen__nls_lang_of
 *     The row whose folder or locale name equals name (case ignored), -1. */
int gen__nls_lang_of(const char *name)
{
    // A null name matches no row.
    if (!L_PTR(name))
        return -1;
    for (int i = 0; i < NLS_NUM_LANGS; i++)
        if (!strcasecmp(name, nls_langs[i].folder) || !strcasecmp(name, nls_langs[i].locale))
            return i;
    return -1;
}

const char *gen__nls_lang_folder(int index)
{
    // Shared static buffer: the next call overwrites it, and an out-of-range index gives "".
    static char buf[32];
    buf[0] = '\0';
    if (index >= 0 && index < NLS_NUM_LANGS)
        std::snprintf(buf, sizeof(buf), "%s", nls_langs[index].folder);
    return buf;
}

int gen__nls_is_current_lang(const char *name, bool *out)
{
    // Unlike gen__nls_lang_of, the comparison here is case-sensitive.
    GEN_ASSERT(L_PTR(name) && L_PTR(out), GEN_NLS_STATUS_ARG);
    *out = !std::strcmp(name, nls_langs[nls_lang].folder) || !std::strcmp(name, nls_langs[nls_lang].locale);
    return E_OK;
}

/* gen__nls_encoding
 *     The encoding name of the language's files into *name_p. */
int gen__nls_encoding(const char **name_p)
{
    GEN_ASSERT(L_PTR(name_p), GEN_NLS_STATUS_ARG);
    // Computed once per language and kept until gen__nls_init clears the cache.
    if (!nls_encoding_name) {
        switch (nls_lang) {
        // 5 to 10 are the rows gr, fr, it, sp, du and sw of nls_langs.
        case NLS_LANG_ENGLISH: case 5: case 6: case 7: case 8: case 9: case 10:
            nls_encoding_name = "ISO-8859-1";
            break;
        case NLS_LANG_JAPANESE:
            nls_encoding_name = "Shift_JIS";
            break;
        case NLS_LANG_TAIWANESE: case NLS_LANG_CHINESE_BIG5:
            nls_encoding_name = "Big5";
            break;
        case NLS_LANG_CHINESE_GB:
            nls_encoding_name = "GB2312";
            break;
        case NLS_LANG_KOREAN:
            nls_encoding_name = "EUC-KR";
            break;
        default:
            GEN_ASSERT(nls_lang != nls_lang, GEN_NLS_STATUS_ARG);
        }
    }
    *name_p = nls_encoding_name;
    return E_OK;
}

/* gen__nls_single_byte
 *     True for English or a locale of one byte per character. */
bool gen__nls_single_byte(void)
{
    // MB_CUR_MAX follows the locale that gen__nls_init set with setlocale.
    return nls_lang == NLS_LANG_ENGLISH || MB_CUR_MAX == 1;
}

/* gen__nls_native_encoding
 *     False only for Japanese under a Shift_JIS LANG: files are converted. */
bool gen__nls_native_encoding(void)
{
    // nls_lang_check sets nls_code to 2 only for the Japanese LANG values it lists.
    return !(nls_lang == NLS_LANG_JAPANESE && nls_code == 2);
}

/* ---- Japanese conversion between EUC-JP (files) and Shift_JIS (native) ---- */

static char *nls_convert(const char *in, bool to_native)
{
    // Each step writes at most two bytes per byte consumed, so 2n + 2 bytes always hold the result
    // and its terminator. A null input converts as "".
    size_t n = in ? std::strlen(in) : 0;
    conv_scratch.assign(2 * n + 2, 0);
    unsigned char *o = (unsigned char *)conv_scratch.data();
    const unsigned char *p = (const unsigned char *)(in ? in : "");
    while (*p) {
        // When a is the last byte, b is the terminator. None of the two-byte branches accepts a b
        // of 0, so p never steps past the end.
        unsigned a = p[0], b = p[1];
        if (to_native && a > 160 && b > 160) {
            // Example: EUC-JP B0 A1 gives j1 = 0x30 and j2 = 0x21, so s1 = (0x31 >> 1) + 0x70 =
            // 0x88. Because j1 is even, s2 = 0x21 + 0x7E = 0x9F, and the output is Shift_JIS 88
            // 9F.
            unsigned j1 = a - 128, j2 = b - 128;
            unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
            unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
            *o++ = (unsigned char)s1;
            *o++ = (unsigned char)s2;
            p += 2;
        } else if (to_native && a == 142 && b >= 161 && b <= 223) {
            *o++ = (unsigned char)b;
            p += 2;
        } else if (!to_native && ((a >= 129 && a <= 159) || (a >= 224 && a <= 239)) && b >= 64 && b <= 252) {
            // Reverse example: 88 9F has off 0x70, and b >= 0x9F gives j1 = 2 * 0x18 = 0x30 and j2
            // = 0x21. Setting the high bits gives back B0 A1.
            unsigned off = (a <= 159) ? 0x70 : 0xB0;
            unsigned j1, j2;
            if (b >= 0x9F) {
                j1 = 2 * (a - off);
                j2 = b - 0x7E;
            } else {
                j1 = 2 * (a - off) - 1;
                j2 = b - (b >= 0x80 ? 0x20 : 0x1F);
            }
            *o++ = (unsigned char)(j1 | 0x80);
            *o++ = (unsigned char)(j2 | 0x80);
            p += 2;
        } else if (!to_native && a >= 161 && a <= 223) {
            *o++ = 142;
            *o++ = (unsigned char)a;
            // A half-width byte gains the 0x8E prefix, one byte in and two out.
            p++;
        } else
            *o++ = *p++;
    }
    *o = '\0';
    size_t len = (size_t)((char *)o - conv_scratch.data());
    // The result is a new heap copy; nls_read_file releases it with GEN_FREE.
    char *out = (char *)GEN_MALLOC(len + 1);
    if (out)
        std::memcpy(out, conv_scratch.data(), len + 1);
    // The scratch keeps its capacity between calls unless a large text grew it past 50000.
    if (conv_scratch.capacity() > 50000)
        std::vector<char>().swap(conv_scratch);
    return out;
}

static int nls_convert_checked(const char *in_str, char **out_str_p, bool to_native, bool any)
{
    // in_str may be NULL; it is then converted as an empty text.
    GEN_ASSERT((L_PTR(in_str) || in_str == NULL) && L_PTR(out_str_p), GEN_NLS_STATUS_ARG);
    // The plain variants are accepted only while conversion is on (Japanese with nls_code 2); the
    // _any variant skips this check.
    if (!any)
        GEN_ASSERT(!gen__nls_native_encoding(), GEN_NLS_STATUS_ARG);
    *out_str_p = nls_convert(in_str, to_native);
    GEN_ASSERT(*out_str_p != NULL, GEN_NLS_STATUS_ALLOC);
    return E_OK;
}

/* gen__nls_str_to_native, gen__nls_str_from_native
 *     A new text converted from the file encoding (EUC-JP) to the native one
 *     (Shift_JIS), or back; only while a conversion is needed. */
int gen__nls_str_to_native(const char *in_str, char **out_str_p)
{
    return nls_convert_checked(in_str, out_str_p, true, false);
}

int gen__nls_str_from_native(const char *in_str, char **out_str_p)
{
    return nls_convert_checked(in_str, out_str_p, false, false);
}

int gen__nls_str_to_native_any(const char *in_str, char **out_str_p)
{
    return nls_convert_checked(in_str, out_str_p, true, true);
}

/* ---- Folders ---- */

static const char *nls_folder(char *buf, size_t size, const char *lang, const char *leaf)
{
    // With installation path E, language "ja" and leaf "errs", the result is E/all/lang/ja/errs.
    std::snprintf(buf, size, "%s/%s/%s/%s", edir_path[0] ? edir_path : gen__kavro_get_epath(), "all/lang", lang,
                  leaf);
    return buf;
}

/* gen__nls_strings_path, gen__nls_err_path, gen__nls_tips_path
 *     The language's "strings", "errs" and "tips" folders (with source set,
 *     the English "strings" folder); module buffers. */
const char *gen__nls_strings_path(int source)
{
    // Each of the three functions has its own buffer, so their results do not overwrite one
    // another, but a second call to the same function does.
    static char buf[1024];
    return nls_folder(buf, sizeof(buf), source ? "C" : nls_langs[nls_lang].folder, "strings");
}

const char *gen__nls_err_path(void)
{
    static char buf[1024];
    return nls_folder(buf, sizeof(buf), nls_langs[nls_lang].folder, "errs");
}

const char *gen__nls_tips_path(void)
{
    static char buf[1024];
    return nls_folder(buf, sizeof(buf), nls_langs[nls_lang].folder, "tips");
}

/* ---- Catalogue ---- */

/* gen__nls_add_module
 *     The index of the module record of that name, appended when absent; -1
 *     on a failed allocation. */
int gen__nls_add_module(const char *name)
{
    // A null name gets -1 without touching the table.
    if (!L_PTR(name))
        return -1;
    // Names are compared exactly and the search is linear, so each name gets at most one record.
    for (int i = 0; i < nls_table_num; i++)
        if (!std::strcmp(nls_table[i].module, name))
            return i;
    if (nls_table_num >= nls_table_alloc) {
        // Capacity starts at 16 and doubles, and the new tail is zeroed.
        int n = nls_table_alloc ? 2 * nls_table_alloc : 16;
        void *_new_buf = GEN_REALLOC(nls_table, (size_t)n * sizeof(gen_nls_module_struc));
        if (!_new_buf)
            return -1;
        nls_table = (gen_nls_module_struc *)_new_buf;
        std::memset(nls_table + nls_table_alloc, 0, (size_t)(n - nls_table_alloc) * sizeof(gen_nls_module_struc));
        nls_table_alloc = n;
    }
    gen_nls_module_struc *m = &nls_table[nls_table_num];
    // Zeroing leaves the record with no strings and a null strings array.
    std::memset(m, 0, sizeof(*m));
    GEN_CHECK(STRLEN(name) <= (sizeof(m->module)-1));
    std::snprintf(m->module, sizeof(m->module), "%s", name);
    // key is the checksum that nls_lookup searches by.
    m->key = nls_checksum(m->module);
    return nls_table_num++;
}

int gen__nls_module_size(int index)
{
    if (index < 0 || index >= nls_table_num)
        return 0;
    // The count of the module's records plus one; 0 for an index outside the table.
    return nls_table[index].nls_strings_num + 1;
}

/* Conversion characters in order, the way the two texts must agree. */
static std::string nls_conversions(const char *s)
{
    // Digits, '.' and '-' between '%' and the letter are skipped. "%5.2f of %s" gives "fs", so a
    // translation "%s %5.2f" gives "sf" and is refused. "%%" adds nothing, since '%' is not in the
    // list.
    static const char conv[] = "Xbcdfglsuxy";
    std::string out;
    for (const char *p = s; *p; p++) {
        if (*p != '%')
            continue;
        p++;
        while (*p && (std::isdigit((unsigned char)*p) || *p == '.' || *p == '-'))
            p++;
        // A '%' whose flags run to the end adds a NUL character, so the two texts agree only if
        // both end that way.
        if (*p == '\0') {
            out += '\0';
            break;
        }
        if (std::strchr(conv, *p))
            out += *p;
    }
    return out;
}

/* Decodes the escapes of a catalogue text as written in the source. */
static std::string nls_unescape(const char *b, const char *e)
{
    // An unknown escape keeps its backslash, so "\q" stays two characters; a lone backslash at e
    // is copied as it is.
    std::string out;
    for (const char *p = b; p < e; p++) {
        if (*p == '\\' && p + 1 < e) {
            char c = *++p;
            switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\'': out += '\''; break;
            default:
                out += '\\';
                out += c;
            }
        } else
            out += *p;
    }
    return out;
}

static int nls_add_english(gen_nls_module_struc *m, int line, const std::string &group, const std::string &text)
{
    if (m->nls_strings_num >= m->nls_strings_alloc) {
        // Growth is at least 100 and otherwise doubles, capped at a million per step: capacity
        // goes 100, 300, 900 and so on.
        int grow = std::max(100, std::min(2 * m->nls_strings_alloc, 1000000));
        void *_new_buf = GEN_REALLOC(m->strings, (size_t)(m->nls_strings_alloc + grow) * sizeof(gen_nls_string_struc));
        GEN_ASSERT(L_PTR(_new_buf), GEN_NLS_STATUS_ALLOC);
        m->strings = (gen_nls_string_struc *)_new_buf;
        m->nls_strings_alloc += grow;
    }
    int ix = pool_add(&texts_buf, text.c_str(), (int)text.size());
    GEN_ASSERT(ix >= 0, GEN_NLS_STATUS_ALLOC);
    gen_nls_string_struc *s = &m->strings[m->nls_strings_num++];
    s->text_ix = ix;
    // -1 means no translation. nls_lookup and gen__nls_list_untranslated test for it, and
    // nls_add_translation sets it.
    s->trans_ix = -1;
    s->magic = NLS_STRING_MAGIC;
    s->line = line;
    // The checksum is of the unescaped stored text, the form in which default texts arrive at
    // nls_lookup.
    s->checksum = nls_checksum(texts_buf.buf + ix);
    // group stays null if the copy fails; every comparison with group tests for null first.
    s->group = (char *)GEN_MALLOC(group.size() + 1);
    if (s->group)
        std::memcpy(s->group, group.c_str(), group.size() + 1);
    return E_OK;
}

static int nls_add_translation(gen_nls_module_struc *p, int line, std::string text)
{
    // Leading spaces are dropped, so the text after the opening quote may be indented.
    size_t b = text.find_first_not_of(' ');
    text = (b == std::string::npos) ? std::string() : text.substr(b);
    int i;
    // Found by line number with a linear scan, because after the English read the records are
    // ordered by checksum, not by line.
    for (i = 0; i < p->nls_strings_num; i++)
        if (p->strings[i].line == line)
            break;
    if (!(i < p->nls_strings_num)) {
        gen__log_report("INTERNAL", "(i < p->nls_strings_num) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        gen__log_report("ERROR", "Unable to locate source string - %s. Number is - %d", text.c_str(), line);
        return E_OK;
    }
    gen_nls_string_struc *s = &p->strings[i];
    // A translation whose conversion letters differ from the English ones is logged and skipped,
    // and the record keeps trans_ix -1.
    if (nls_conversions(texts_buf.buf + s->text_ix) != nls_conversions(text.c_str())) {
        /* Never used as a format: the English text stays. */
        gen__log_report("ERROR", "Wrong match of string fields in module - %s, Line number - %d", p->module, line);
        return E_OK;
    }
    int ix = pool_add(&trans_buf, text.c_str(), (int)text.size());
    GEN_ASSERT(ix >= 0, GEN_NLS_STATUS_ALLOC);
    s->trans_ix = ix;
    return E_OK;
}

/* Reads one ".str" file into a module's records (English or translation). */
static int nls_read_file(gen_nls_module_struc *m, const char *path, bool translation)
{
    // A negative size means the file is absent. A missing translation is silent unless
    // KAVRO_NLS_MSG is set; a missing English file fails the load.
    long long size = gen__fs_file_size(path);
    if (size < 0) {
        if (translation && !nls_report_missing)
            return E_OK;
        gen__log_report("ERROR", "Unable to find file - %s", path);
        return translation ? E_OK : GEN_NLS_STATUS_ARG;
    }
    if (size == 0) {
        gen__log_report("NONE", "File %s is empty", path);
        return E_OK;
    }
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", "Unable to open strings file - %s", path);
        GEN_SYS_ERROR("fopen");
        return GEN_NLS_STATUS_ARG;
    }
    // The whole file is read at once and must come back complete.
    std::string data((size_t)size, '\0');
    size_t actual = std::fread(data.data(), 1, (size_t)size, fp);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    GEN_ASSERT(actual == (size_t)size, GEN_NLS_STATUS_ARG);
    // The entire file is converted before parsing, so stored texts, their checksums and the "$@"
    // scanning all work on the native encoding.
    if (!gen__nls_native_encoding()) {
        char *conv = nullptr;
        GEN_RAISE(gen__nls_str_to_native(data.c_str(), &conv));
        data = conv;
        GEN_FREE(conv);
    }
    // Each entry is "$@" and a line number, then anything up to a comma, a group up to the next
    // comma, then a quoted text. Any malformed entry ends the parse, and the entries read so far
    // are kept.
    size_t pos = 0;
    for (;;) {
        size_t at = data.find("$@", pos);
        if (at == std::string::npos)
            break;
        const char *p = data.c_str() + at + 2;
        char *end = nullptr;
        long num = std::strtol(p, &end, 10);
        if (end == p)
            break;
        // A number of 0 or less is reported and ends the parse of this file.
        if (!(num > 0)) {
            gen__log_report("INTERNAL", "(num > 0) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            break;
        }
        size_t c1 = data.find(',', (size_t)(end - data.c_str()));
        if (c1 == std::string::npos)
            break;
        size_t c2 = data.find(',', c1 + 1);
        if (c2 == std::string::npos)
            break;
        // The group is cut at 99 characters and is not trimmed of spaces.
        std::string group = data.substr(c1 + 1, std::min((size_t)99, c2 - c1 - 1));
        size_t q1 = data.find('"', c2 + 1);
        if (q1 == std::string::npos)
            break;
        /* The text ends at the first quote not escaped by a single backslash. */
        size_t q2 = std::string::npos;
        // A quote preceded by exactly one backslash is escaped. With 0, 2 or more backslashes, as
        // in \\", the quote closes the text.
        for (size_t k = q1 + 1; k < data.size(); k++) {
            if (data[k] != '"')
                continue;
            size_t bs = 0;
            // The count stops at the opening quote, so backslashes before it are never counted.
            while (k - bs - 1 > q1 && data[k - bs - 1] == '\\')
                bs++;
            if (bs != 1) {
                q2 = k;
                break;
            }
        }
        if (q2 == std::string::npos)
            break;
        std::string text = nls_unescape(data.c_str() + q1 + 1, data.c_str() + q2);
        if (translation)
            GEN_RAISE(nls_add_translation(m, (int)num, text));
        else
            GEN_RAISE(nls_add_english(m, (int)num, group, text));
        // Scanning resumes after the closing quote, so "$@" inside a text is never taken as an
        // entry.
        pos = q2 + 1;
    }
    // A stable sort keeps file order among records with equal checksums, which nls_lookup walks in
    // order.
    if (!translation)
        std::stable_sort(m->strings, m->strings + m->nls_strings_num,
                         [](const gen_nls_string_struc &a, const gen_nls_string_struc &b) {
                             return a.checksum < b.checksum;
                         });
    return E_OK;
}

/* Loads the catalogue of the current language. */
static int gen__nls_load(void)
{
    // Modules are the files of the "C" strings folder. A translation file with no English file of
    // the same name is never read.
    char **list = nullptr;
    int num = 0;
    char src_dir[1024];
    std::snprintf(src_dir, sizeof(src_dir), "%s", gen__nls_strings_path(1));
    GEN_RAISE(gen__fs_dir_list(src_dir, "*.str", &list, &num, 0));
    // One spare record is allocated beyond the file count.
    nls_table = (gen_nls_module_struc *)GEN_CALLOC(num + 1, sizeof(gen_nls_module_struc));
    if (!GEN_CHECK(nls_table != NULL)) {
        gen__str_list_free(list, num);
        return GEN_NLS_STATUS_ALLOC;
    }
    nls_table_alloc = num + 1;
    nls_table_num = 0;
    int status = E_OK;
    for (int i = 0; i < num; i++) {
        std::string name = list[i];
        GEN_CHECK(STRLEN(list[i]) <= (sizeof(nls_table[i].module)-1));
        // The module name is the file name without its last extension, at most 99 characters.
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.resize(dot);
        if (name.size() > 99)
            name.resize(99);
        gen_nls_module_struc *m = &nls_table[i];
        std::snprintf(m->module, sizeof(m->module), "%s", name.c_str());
        m->key = nls_checksum(m->module);
        char path[1200];
        std::snprintf(path, sizeof(path), "%s/%s", src_dir, list[i]);
        status = nls_read_file(m, path, false);
        if (status != E_OK) {
            gen__log_report("NONE", "Error reading string file - %s", path);
            // After an English read fails, the count is set to 0 so that nls_lookup returns
            // default texts for everything, and later files are not read.
            nls_table_num = 0;
            break;
        }
        std::snprintf(path, sizeof(path), "%s/%s", gen__nls_strings_path(0), list[i]);
        // A failed translation read is only logged; the module keeps its English texts.
        if (nls_read_file(m, path, true) != E_OK)
            gen__log_report("NONE", "Error reading translation file - %s", path);
        nls_table_num = i + 1;
    }
    gen__str_list_free(list, num);
    if (status != E_OK)
        return status;
    // Sorting by key is required by the lower_bound in nls_lookup.
    std::stable_sort(nls_table, nls_table + nls_table_num,
                     [](const gen_nls_module_struc &a, const gen_nls_module_struc &b) { return a.key < b.key; });
    return E_OK;
}

/* The LANG check: sets nls_code and refuses a language that does not fit. */
static void nls_lang_check(void)
{
    // Without LANG, nls_code stays 0 and nothing is checked.
    const char *lang = std::getenv("LANG");
    nls_code = 0;
    if (!lang)
        return;
    std::string l(lang);
    // A LANG that suggests a different language than the chosen one is only reported; nls_lang is
    // not changed.
    if (l == "ja" || l == "ja_JP" || l == "ja_JP.eucJP" || l == "Ja_JP" || l == "ja_JP.SJIS") {
        nls_code = 2;
        if (!(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_JAPANESE)) {
            gen__log_report("INTERNAL", "(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_JAPANESE) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
    } else if (l == "zh_TW.eucTW") {
        nls_code = 4;
        if (!(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_TAIWANESE)) {
            gen__log_report("INTERNAL", "(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_TAIWANESE) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
    } else if (!strcasecmp(lang, "big5")) {
        nls_code = 6;
        if (!(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_CHINESE_BIG5)) {
            gen__log_report("INTERNAL", "(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_CHINESE_BIG5) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
    } else if (!strcasecmp(lang, "gb")) {
        nls_code = 5;
        if (!(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_CHINESE_GB)) {
            gen__log_report("INTERNAL", "(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_CHINESE_GB) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
    } else if (l == "ko_KR.eucKR") {
        nls_code = 3;
        if (!(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_KOREAN)) {
            gen__log_report("INTERNAL", "(nls_lang==NLS_LANG_ENGLISH || nls_lang==NLS_LANG_KOREAN) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
    }
}

/* gen__nls_init
 *     Picks the language (CORSANE_LANG, a folder name) and its locale and
 *     loads the catalogue of a language other than English; a failing load
 *     leaves the default texts. 0. */
int gen__nls_init(void)
{
    // An unknown name leaves nls_lang at its current value, English at start-up.
    const char *lang = std::getenv("CORSANE_LANG");
    if (lang) {
        for (int i = 0; i < NLS_NUM_LANGS; i++)
            if (!strcasecmp(lang, nls_langs[i].folder)) {
                nls_lang = i;
                break;
            }
    }
    // Clearing the cache makes gen__nls_encoding compute the name for the language now chosen.
    nls_encoding_name = nullptr;
    nls_report_missing = std::getenv("KAVRO_NLS_MSG") != nullptr;
    // Must run before the load: nls_read_file asks gen__nls_native_encoding, which reads nls_code.
    nls_lang_check();
    if (nls_lang != NLS_LANG_ENGLISH) {
        /* English reads no catalogue and needs no installation directory. */
        const char *ep = gen__kavro_get_epath();
        GEN_CHECK(STRLEN(gen__kavro_get_epath()) <= (sizeof(edir_path)-1));
        // edir_path must be set before the load, because nls_folder prefers it for every path.
        std::snprintf(edir_path, sizeof(edir_path), "%s", ep);
        // A failed load is reported only. The table is then empty or holds the modules read before
        // the failure, and init still returns E_OK.
        int status = gen__nls_load();
        if (status != E_OK) {
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
    }
    // Read after the load, so the catalogue is loaded even when only default texts will be used.
    nls_defaults_only = std::getenv("CORSANE_LANG_SUPPORT") != nullptr;
    if (nls_lang != NLS_LANG_ENGLISH) {
        const char *loc = nls_langs[nls_lang].posix_locale;
        // If setlocale fails, the locale in force stays and set is null.
        const char *set = std::setlocale(LC_ALL, loc);
        if (!set)
            gen__log_report("", "Locale %s is not available, the current one stays\n", loc);
        // For the "it" row, the new locale is logged and LC_NUMERIC is put back to "C", so number
        // formatting and parsing keep '.' as the decimal point.
        if (nls_lang == 7) {
            gen__log_report("", "\n New locale is: %s", set ? set : std::setlocale(LC_ALL, nullptr));
            std::setlocale(LC_NUMERIC, "C");
        }
        // Called after setlocale, so gen__nls_single_byte sees the new MB_CUR_MAX.
        gen__str_set_not_multibyte(gen__nls_single_byte() ? 1 : 0);
    }
    gen__str_special_init();
    return E_OK;
}

/* gen__nls_cut
 *     Splits a key into module name, group, line and default text (module
 *     buffers; the default text in the next of 100 ring buffers). 7001 when
 *     the text is not a key. */
int gen__nls_cut(const char *in_str, const char **file_p, const char **group_p, int *line_p, const char **str_p)
{
    // The marker length without its terminator. A key has four markers, each followed by the path,
    // group, line and text.
    static const size_t ml = sizeof(GEN_NLS_MARKER) - 1;
    if (!L_PTR(in_str) || std::strncmp(in_str, GEN_NLS_MARKER, ml) != 0)
        return GEN_NLS_STATUS_ARG;
    const char *f = in_str + ml;
    const char *m2 = std::strstr(f, GEN_NLS_MARKER);
    if (!m2)
        return GEN_NLS_STATUS_ARG;
    const char *g = m2 + ml;
    const char *m3 = std::strstr(g, GEN_NLS_MARKER);
    if (!m3)
        return GEN_NLS_STATUS_ARG;
    const char *l = m3 + ml;
    const char *m4 = std::strstr(l, GEN_NLS_MARKER);
    if (!m4)
        return GEN_NLS_STATUS_ARG;
    const char *text = m4 + ml;

    // Examples: "src/a/foo.cpp" becomes module "foo", and "inc/foo.hpp" becomes "foo.h", since an
    // extension starting with 'h' keeps ".h".
    std::string path(f, (size_t)(m2 - f));
    size_t sep = path.find_last_of("/\\");
    std::string leaf = (sep == std::string::npos) ? path : path.substr(sep + 1);
    size_t dot = leaf.find('.');
    if (dot != std::string::npos) {
        bool header = dot + 1 < leaf.size() && leaf[dot + 1] == 'h';
        leaf.resize(dot);
        if (header)
            leaf += ".h";
    }
    // The three strings are overwritten by each cut, so the module and group pointers last only
    // until the next call.
    cut_module = leaf;
    cut_group.assign(g, (size_t)(m3 - g));
    cut_line.assign(l, (size_t)(m4 - l));

    int n = (int)std::strlen(text);
    int r = ring_next;
    ring_next = (ring_next + 1) % NLS_RING;
    // A slot grows to at least 256 bytes, so a 10-character text gets 256 and a 300-character text
    // gets 301.
    if (ring_size[r] < n + 1) {
        int size = std::max(n + 1, 256);
        void *_new_buf = GEN_REALLOC(ring[r], size);
        // On a failed allocation, the slot keeps its old buffer and size and nothing is returned
        // through the pointers.
        if (!_new_buf)
            return GEN_NLS_STATUS_ALLOC;
        ring[r] = (char *)_new_buf;
        ring_size[r] = size;
    }
    std::memcpy(ring[r], text, (size_t)n + 1);
    if (L_PTR(file_p))
        *file_p = cut_module.c_str();
    if (L_PTR(group_p))
        *group_p = cut_group.c_str();
    // A line field that is not a number gives 0 through atoi.
    if (L_PTR(line_p))
        *line_p = std::atoi(cut_line.c_str());
    if (L_PTR(str_p))
        *str_p = ring[r];
    return E_OK;
}

/* The translation of a default text in a module, or the default text. */
static const char *nls_lookup(const char *module, const char *group, const char *text)
{
    // With no table loaded, every lookup gives the default text.
    if (nls_table_num == 0)
        return text;
    // lower_bound finds the first module with this key, or the end.
    int mkey = nls_checksum(module);
    gen_nls_module_struc *f_p = std::lower_bound(nls_table, nls_table + nls_table_num, mkey,
                                                 [](const gen_nls_module_struc &a, int k) { return a.key < k; });
    if (f_p == nls_table + nls_table_num || f_p->key != mkey)
        f_p = nullptr;
    GEN_ASSERT_QUIET(f_p != ((void *)0), text);
    bool found = false;
    // Modules sharing a key are walked in order until one has the same name.
    for (; f_p < nls_table + nls_table_num && f_p->key == mkey; f_p++)
        if (!std::strcmp(f_p->module, module)) {
            found = true;
            break;
        }
    if (f_p == nls_table + nls_table_num)
        GEN_ASSERT_QUIET(found, text);
    if (!found)
        return text;
    // The texts of the module are sorted by checksum in nls_read_file, so the same search works
    // here.
    int tkey = nls_checksum(text);
    gen_nls_string_struc *end = f_p->strings + f_p->nls_strings_num;
    gen_nls_string_struc *s_p = std::lower_bound(f_p->strings, end, tkey,
                                                 [](const gen_nls_string_struc &a, int k) { return a.checksum < k; });
    if (s_p == end || s_p->checksum != tkey)
        s_p = nullptr;
    GEN_ASSERT_QUIET(s_p != ((void *)0), text);
    // The first record with the checksum is accepted on its text alone. Only the following records
    // with the same checksum must also match the group.
    if (std::strcmp(texts_buf.buf + s_p->text_ix, text) != 0) {
        found = false;
        for (s_p++; s_p < end && s_p->checksum == tkey; s_p++)
            if (!std::strcmp(texts_buf.buf + s_p->text_ix, text) && s_p->group && !std::strcmp(s_p->group, group)) {
                found = true;
                break;
            }
        if (s_p == end)
            GEN_ASSERT(found, text);
        if (!found)
            return text;
    }
    // A record without a translation gives back the default text.
    return s_p->trans_ix >= 0 ? trans_buf.buf + s_p->trans_ix : text;
}

/* gen__nls_nlst
 *     The text of the current language for a catalogue key: its translation,
 *     else its default text (valid through the next 99 keys). A text that is
 *     not a key comes back as it is. */
const char *gen__nls_nlst(const char *in_str)
{
    // A text without the marker is returned at once, with no cut.
    GEN_ASSERT(L_PTR(in_str), in_str);
    if (std::strncmp(in_str, GEN_NLS_MARKER, sizeof(GEN_NLS_MARKER) - 1) != 0)
        return in_str;
    const char *module, *group, *text;
    int line;
    int status = gen__nls_cut(in_str, &module, &group, &line, &text);
    if (status != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        gen__log_report("ERROR", "Problems to cut string - %s", in_str);
        return in_str;
    }
    // English, or CORSANE_LANG_SUPPORT, returns the default text without a lookup.
    if (nls_defaults_only || nls_lang == NLS_LANG_ENGLISH)
        return text;
    return nls_lookup(module, group, text);
}

/* gen__nls_default_text
 *     The default text of a key, never a translation. */
const char *gen__nls_default_text(const char *in_str)
{
    GEN_ASSERT(L_PTR(in_str), in_str);
    const char *text;
    // A text that is not a key fails the cut and is returned as it is.
    if (gen__nls_cut(in_str, nullptr, nullptr, nullptr, &text) != E_OK)
        return in_str;
    return text;
}

/* gen__nls_prog_text
 *     The translation of a plain text in the module "prog", or the text. */
const char *gen__nls_prog_text(const char *text)
{
    if (!L_PTR(text))
        return text;
    // The group "" matters only when the first record with the text's checksum has a different
    // text.
    return nls_lookup("prog", "", text);
}

bool gen__nls_key_missing(const char *file, const char *group, const char *str)
{
    // A null argument counts as missing. Otherwise every module of that name is scanned for a
    // record with the same text and group.
    if (!L_PTR(file) || !L_PTR(group) || !L_PTR(str))
        return true;
    for (int i = 0; i < nls_table_num; i++) {
        if (std::strcmp(nls_table[i].module, file))
            continue;
        for (int k = 0; k < nls_table[i].nls_strings_num; k++) {
            gen_nls_string_struc *s = &nls_table[i].strings[k];
            if (!std::strcmp(texts_buf.buf + s->text_ix, str) && s->group && !std::strcmp(s->group, group))
                return false;
        }
    }
    return true;
}

int gen__nls_list_untranslated(void)
{
    // Each record without a translation is logged with a running count, its module, its line and
    // its index in the module; the result is E_OK even when none are found.
    int count = 0;
    for (int i = 0; i < nls_table_num; i++)
        for (int k = 0; k < nls_table[i].nls_strings_num; k++) {
            gen_nls_string_struc *s = &nls_table[i].strings[k];
            if (s->trans_ix < 0)
                gen__log_report("", "%4d) Module - %15s, Num - %3d(%3d), Str - %s\n", ++count, nls_table[i].module,
                                s->line, k, texts_buf.buf + s->text_ix);
        }
    return E_OK;
}
