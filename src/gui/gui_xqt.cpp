/* gui_xqt.cpp
 *     The painting module's event pump and its fonts: the table of system family
 *     names per family, operating system and language, filled from defaults,
 *     the East-Asian choices and the site's fonts file; fonts made from short
 *     descriptions such as "amr12"; the application font; text measuring. */
#include "csn.h"
#include "gui_qt_p.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <strings.h>
#include <sys/stat.h>

/* gui__xqt_process_events
 *     Pumps pending events for at most a second, never nested; meanwhile only
 *     progress dialogs receive mouse, key and close events. */
void gui__xqt_process_events(void)
{
    // Without a display there are no events to pump, so the call returns before looking for the
    // application object.
    if (gui__x_no_display())
        return;
    // zApp() can give null, for example before the application object exists; then nothing is
    // pumped.
    ZApplication *app = zApp();
    if (app)
        app->processEventsGuarded();
}

/* ---- Font table ---- */

static gui_xqt_font_def_struc fonts[GUI_XQT_FONTS_NUM];

// Block order of the font table: block 0 is courier, 1 times, 2 helvetica and 3 the application
// font; familyBlock and the index block * 48 + os * 12 + lang depend on this order.
static const char familyLetters[4] = {'c', 't', 'h', 'a'};

// Result of the latest gui__xqt_match_font call: the font made and the family and style chosen.
// Callers read it straight after their own match, because the next match overwrites it.
struct FontScore {
    QFont font;
    QString family;
    QString style;
};

// A function-local static, so the score and its QFont are constructed on first use rather than at
// load time.
static FontScore &fontScore()
{
    static FontScore score;
    return score;
}

// Names are tried in order up to num_names or the first null entry, whichever comes first.
struct CjkRow {
    int os;
    int lang;
    const char *names[6];
    int num_names;
};

/* Family names tried for a fixed-pitch East-Asian font, in order. */
static const CjkRow cjk_fixed_fonts_array[7] = {
    {0, 1, {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "MS Mincho", "Courier New", nullptr}, 3},
    {1, 1, {"fixed", nullptr}, 1},
    {2, 1, {"fixed", nullptr}, 1},
    {3, 1, {"fixed", nullptr}, 1},
    {0,
     11,
     {"\xEB\xB0\x94\xED\x83\x95\xEC\xB2\xB4", "BatangChe", "\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "MingLiU",
      "Courier New", nullptr},
     5},
    {0,
     3,
     {"\xEB\xB0\x94\xED\x83\x95\xEC\xB2\xB4", "BatangChe", "\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", "NSimSun",
      "Courier New", nullptr},
     5},
    {0, 4, {"\xEB\xB0\x94\xED\x83\x95\xEC\xB2\xB4", "BatangChe", "Courier New", nullptr}, 3},
};

// The environment is read on every call, so setting DEBUG_GUI while running switches tracing on at
// once.
static bool traceOn()
{
    return std::getenv("DEBUG_GUI") != nullptr;
}

// These are the four language ids that gui__xqt_match_font maps to the Japanese, Simplified
// Chinese, Korean and Traditional Chinese writing systems.
static bool eastAsian(int lang)
{
    return lang == 1 || lang == 3 || lang == 4 || lang == 11;
}

// Gives block 0..3, or -1 for any other letter including the terminating zero;
// gui__xqt_create_fontset reads no table names when it gets -1.
static int familyBlock(char family)
{
    for (int i = 0; i < 4; i++)
        if (familyLetters[i] == family)
            return i;
    return -1;
}

// Null reads as the empty string, so unset names need no check by the caller.
static QString fromText(const char *s)
{
    return QString::fromUtf8(s ? s : "");
}

// Bounds-checked read access; any index outside the table gives null.
const gui_xqt_font_def_struc *gui__xqt_font_entry(int index)
{
    if (index < 0 || index >= GUI_XQT_FONTS_NUM)
        return nullptr;
    return &fonts[index];
}

/* get_os_val
 *     The operating-system value: 0 Windows (and any system not named below),
 *     1 SunOS, 2 HP-UX, 3 AIX. Computed once. */
int get_os_val(void)
{
    // -1 means not yet computed; after the first call the cached value is returned without asking
    // the version layer again.
    static int value = -1;
    if (value >= 0)
        return value;
    // A failed query or a null name leaves the empty string, which matches none of the tests below
    // and so gives 0.
    const char *name = "";
    if (csn__ver_get_os_name(&name) != E_OK || name == nullptr)
        name = "";
    value = 0;
    // The Windows names give 0, the same as the default. HP-UX is tested before SunOS and AIX, so
    // a name containing several of these words gets the first match.
    if (strcasecmp(name, "Windows NT") == 0 || strcasecmp(name, "Windows XP") == 0 ||
        strcasecmp(name, "Windows 2000") == 0 || strcasecmp(name, "Windows Unknown") == 0)
        value = 0;
    else if (std::strstr(name, "HP-UX"))
        value = 2;
    else if (std::strstr(name, "SunOS"))
        value = 1;
    else if (std::strstr(name, "AIX"))
        value = 3;
    if (traceOn())
        gen__log_report("NONE", "gui_xqt.cpp - get_os_val(): Machine OS: %s value=%d\n", name, value);
    return value;
}

// Family must be equal. On the request side, os 4 ("All" in the fonts file) and lang 12 ("ALL")
// are wildcards; for example the request {'c', 0, 12} matches all 12 courier entries of os 0.
static bool entryMatches(const gui_xqt_font_def_struc &e, const gui_xqt_font_def_struc *req)
{
    return e.family == req->family && (req->os == e.os || req->os == 4) && (req->lang == e.lang || req->lang == 12);
}

/* set_font_comm
 *     Gives every table entry that matches the request the request's name (an
 *     empty name empties only the new-style name). Returns 0. */
int set_font_comm(const gui_xqt_font_def_struc *font_def, int trace)
{
    // A null request is refused with GUI_XQT_STATUS_ARG and changes nothing.
    GEN_ASSERT(L_PTR(font_def), GUI_XQT_STATUS_ARG);
    for (int i = 0; i < GUI_XQT_FONTS_NUM; i++) {
        if (!entryMatches(fonts[i], font_def))
            continue;
        // An empty name clears only the new-style name; oldStyleName keeps its value, so
        // gui__xqt_create_fontset still finds an old-style family.
        if (font_def->name[0] == '\0') {
            fonts[i].name[0] = '\0';
        } else {
            /* The condition is reported as written. */
            // clang-format off
            GEN_CHECK(STRLEN(font_def->name) <= (sizeof(fonts[i].name)-1));
            // snprintf cuts an overlong name to the field size; the GEN_CHECK before it only
            // reports the length.
            std::snprintf(fonts[i].name, sizeof(fonts[i].name), "%s", font_def->name);
            GEN_CHECK(STRLEN(font_def->name) <= (sizeof(fonts[i].oldStyleName)-1));
            // clang-format on
            std::snprintf(fonts[i].oldStyleName, sizeof(fonts[i].oldStyleName), "%s", font_def->name);
        }
        // With tracing, one report is made for each entry changed.
        if (trace)
            gen__log_report("NONE",
                            "gui_xqt.cpp - set_font_comm(...): font[%d] family=%c os=%d lang=%d "
                            "name=%s",
                            i, font_def->family, font_def->os, font_def->lang,
                            font_def->name[0] ? font_def->name : "Default");
    }
    return E_OK;
}

/* gui__xqt_find_font
 *     The index of the first table entry that matches the request, or -1. */
int gui__xqt_find_font(const gui_xqt_font_def_struc *font_def)
{
    // Search order is table order, so the lowest matching index wins.
    if (!L_PTR(font_def))
        return -1;
    for (int i = 0; i < GUI_XQT_FONTS_NUM; i++)
        if (entryMatches(fonts[i], font_def))
            return i;
    return -1;
}

// The struct is zeroed so that fields not set here, such as oldStyleName, are empty; a null name
// becomes the empty name.
static void requestOf(gui_xqt_font_def_struc *req, char family, int os, int lang, const char *name)
{
    std::memset(req, 0, sizeof(*req));
    req->family = family;
    req->os = os;
    req->lang = lang;
    std::snprintf(req->name, sizeof(req->name), "%s", name ? name : "");
}

/* gui__xqt_init_cjk_fonts
 *     Chooses the fixed-pitch family of the current East-Asian language. */
int gui__xqt_init_cjk_fonts(void)
{
    const bool trace = traceOn();
    const int os = get_os_val(), lang = gen__nls_lang_id();
    // Seven is the number of rows in cjk_fixed_fonts_array.
    if (trace)
        gen__log_report("NONE", "cjk_len=%d", 7);
    for (int r = 0; r < 7; r++) {
        const CjkRow &row = cjk_fixed_fonts_array[r];
        // Only the row of the current os and language applies; the seven (os, lang) pairs are all
        // distinct, so at most one row passes.
        if (row.os != os || row.lang != lang)
            continue;
        if (trace)
            gen__log_report("NONE", "cjk_fixed_fonts_array[%d].num_names=%d", r, row.num_names);
        gui_xqt_font_def_struc req;
        // On a non-Windows os the row's one name is matched against installed families. The family
        // that match resolves to is stored, or the application font's family when it resolves to
        // none, not the name itself.
        if (os != 0) {
            gui__xqt_match_font(row.names[0], 0, 0, 0);
            QString family = QFontInfo(fontScore().font).family();
            if (family.isEmpty())
                family = QApplication::font().family();
            QByteArray f = family.toUtf8();
            // row.os and row.lang equal the current os and language here, so only that exact
            // courier entry changes.
            requestOf(&req, 'c', row.os, row.lang, f.constData());
            set_font_comm(&req, trace);
            if (trace)
                gen__log_report("NONE", "Found Matched Font: %s", f.constData());
            continue;
        }
        // On Windows each name is tried in order and counts only when Qt resolves it to exactly
        // that family, so a substituted family is rejected. Row (0, 4), for instance, tries its
        // first name, then "BatangChe", then "Courier New".
        bool found = false;
        for (int n = 0; n < row.num_names && row.names[n] && row.names[n][0]; n++) {
            if (trace)
                gen__log_report("NONE", "Testing Font: %s", row.names[n]);
            QFont probe(fromText(row.names[n]), 9);
            if (QFontInfo(probe).family() != fromText(row.names[n]))
                continue;
            requestOf(&req, 'c', row.os, row.lang, row.names[n]);
            set_font_comm(&req, trace);
            if (trace)
                gen__log_report("NONE", "Found Matched Font: %s", row.names[n]);
            found = true;
            break;
        }
        // When no name resolves, the courier entry keeps its earlier name ("Courier New" from the
        // default step).
        if (!found)
            gen__log_report("WARNING",
                            "Please report this error to Kavro support center:\nMissing font "
                            "family \"courier\" on OS %d lang %d",
                            os, lang);
    }
    return E_OK;
}

/* gui__xqt_init_hp_fonts
 *     On HP-UX, the application font of an East-Asian language is "fixed". */
int gui__xqt_init_hp_fonts(void)
{
    // This is the same language set as eastAsian().
    const int lang = gen__nls_lang_id();
    if (lang == 1 || lang == 3 || lang == 4 || lang == 11) {
        QFont fixed("fixed");
        QByteArray f = QFontInfo(fixed).family().toUtf8();
        gui_xqt_font_def_struc req;
        // The os is fixed at 2 (HP-UX), so only the HP-UX application entry of this language
        // changes.
        requestOf(&req, 'a', 2, lang, f.constData());
        set_font_comm(&req, traceOn());
        if (traceOn())
            gen__log_report("NONE", "select HP font: %s", f.constData());
    }
    return E_OK;
}

// Maps a fonts-file word to an os value held as a digit string. Both Windows words give 0, and
// "All" gives 4, the wildcard of entryMatches.
static const char *const osWords[][2] = {{"Win2k", "0"}, {"Winnt", "0"}, {"Sol", "1"},
                                         {"Hp", "2"},    {"Aix", "3"},   {"All", "4"}};
// The index is the language id, from "C" at 0 to "ALL" at 12, the wildcard of entryMatches.
static const char *const langWords[] = {"C", "JA", "TW", "GB", "KO", "GR", "FR", "IT", "SP", "DU", "SW", "BIG5", "ALL"};

static void fileTrace(const char *path, int line, const char *what)
{
    if (traceOn())
        gen__log_report("NONE",
                        "gui_xqt.cpp - gui__xqt_read_fonts_file(...): error in file %s "
                        "(line %d) - %s",
                        path, line, what);
}

/* Applies one line of the fonts file. */
static void fontsFileLine(char *line, const char *path, int line_no)
{
    gui_xqt_font_def_struc font_comm;
    std::memset(&font_comm, 0, sizeof(font_comm));
    // CR and LF are separators so line ends never stick to the last token. strtok_r treats a run
    // of separators as one, so empty fields are skipped rather than counted.
    const char *sep = ",\r\t\n";
    char *save = nullptr;
    // Empty lines and lines whose first token starts with '#' are ignored without a trace.
    char *token = strtok_r(line, sep, &save);
    if (token == nullptr || token[0] == '#')
        return;

    static const struct {
        const char *word;
        char family;
    } families[] = {{"Courier", 'c'}, {"Times", 't'}, {"Helvetica", 'h'}, {"Application", 'a'}};
    // The family word is compared without regard to case; an unknown word is traced and the line
    // is dropped.
    font_comm.family = 0;
    for (const auto &f : families)
        if (strcasecmp(token, f.word) == 0)
            font_comm.family = f.family;
    if (font_comm.family == 0) {
        fileTrace(path, line_no, "undefined Family font constant");
        return;
    }

    token = strtok_r(nullptr, sep, &save);
    if (token == nullptr || token[0] == '\0') {
        fileTrace(path, line_no, "missing Operating system constant");
        return;
    }
    // -1 marks "not found"; the digit string of the matched word is turned into its value by
    // subtracting '0'.
    font_comm.os = -1;
    for (const auto &w : osWords)
        if (strcasecmp(token, w[0]) == 0)
            font_comm.os = w[1][0] - '0';
    if (font_comm.os < 0) {
        fileTrace(path, line_no, "undefined Operating system constant");
        return;
    }

    token = strtok_r(nullptr, sep, &save);
    if (token == nullptr || token[0] == '\0') {
        fileTrace(path, line_no, "missing Language constant");
        return;
    }
    font_comm.lang = -1;
    // All 13 words are compared, so "ALL" yields the wildcard 12.
    for (int i = 0; i < 13; i++)
        if (strcasecmp(token, langWords[i]) == 0)
            font_comm.lang = i;
    if (font_comm.lang < 0) {
        fileTrace(path, line_no, "undefined Language constant");
        return;
    }

    // The name is optional. Without it the request name stays empty, and set_font_comm then clears
    // the new-style names; "Courier,All,JA", for example, clears the courier name for Japanese on
    // all four os values.
    token = strtok_r(nullptr, sep, &save);
    if (token != nullptr) {
        /* The condition is reported as written. */
        // clang-format off
        GEN_CHECK(STRLEN(token) <= (sizeof(font_comm.name)-1));
        // clang-format on
        std::snprintf(font_comm.name, sizeof(font_comm.name), "%s", token);
    }
    // Each faulty line has returned before this point, so a bad line changes no entry.
    set_font_comm(&font_comm, traceOn());
}

/* gui__xqt_read_fonts_file
 *     Fills the font table: defaults, the East-Asian and HP-UX choices, then
 *     the site's fonts file line by line.
 * Returns 0, or the status of a failed path search or line read. */
int gui__xqt_read_fonts_file(void)
{
    // Defaults: 4 families × 4 os × 12 languages, at index block * 48 + os * 12 + lang; times on
    // HP-UX for KO is 48 + 24 + 4 = 76. Courier gets both names, times and helvetica only the
    // old-style name, and the application entries stay empty.
    for (int b = 0; b < 4; b++)
        for (int os = 0; os < 4; os++)
            for (int lang = 0; lang < 12; lang++) {
                gui_xqt_font_def_struc &e = fonts[b * 48 + os * 12 + lang];
                std::memset(&e, 0, sizeof(e));
                e.family = familyLetters[b];
                e.os = os;
                e.lang = lang;
                const char *old = b == 0 ? "courier" : b == 1 ? "times" : b == 2 ? "helvetica" : "";
                std::snprintf(e.oldStyleName, sizeof(e.oldStyleName), "%s", old);
                if (b == 0)
                    std::snprintf(e.name, sizeof(e.name), "%s", "courier");
            }
    // Windows courier becomes "Courier New" in every language (lang 12 is the wildcard). This step
    // runs before the East-Asian choices, which overwrite their own entries.
    gui_xqt_font_def_struc req;
    requestOf(&req, 'c', 0, 12, "Courier New");
    set_font_comm(&req, 0);

    // Order matters: defaults, then the East-Asian choices, then HP-UX, then the fonts file. Each
    // later step overwrites what the earlier ones set.
    GEN_RAISE(gui__xqt_init_cjk_fonts());
    if (get_os_val() == 2)
        GEN_RAISE(gui__xqt_init_hp_fonts());

    char path[513];
    // A failed path search returns its status, but the table already holds the defaults and the
    // East-Asian choices.
    GEN_RAISE(csn__fwutil_get_path(0, "fonts", path, (int)sizeof(path)));
    struct stat st;
    // A missing fonts file is not an error.
    if (stat(path, &st) != 0) {
        if (traceOn())
            gen__log_report("NONE", "fonts file not present!!!");
        return E_OK;
    }
    FILE *fp = std::fopen(path, "r");
    if (fp == nullptr)
        return E_OK;
    if (traceOn())
        gen__log_report("NONE", "Processing fonts file: %s", path);

    char *line = nullptr;
    int len = 0;
    int line_no = 0;
    // The same line buffer is handed to every read and freed once after the loop, or at once on a
    // failed read.
    while (!std::feof(fp)) {
        int status = gen__fs_read_line(fp, &line, &len);
        if (status != E_OK) {
            std::fclose(fp);
            GEN_FREE(line);
            GEN_TRACE();
            return status;
        }
        // Line numbers start at 1 and appear only in traces.
        line_no++;
        fontsFileLine(line, path, line_no);
    }
    std::fclose(fp);
    if (line)
        GEN_FREE(line);
    return E_OK;
}

/* Qt 6 weight of a weight on the scale 0..99 (50 normal, 75 bold). */
static int qtWeight(int weight)
{
    // Only two weights result: 75 and above is bold, and everything below, including 50, is
    // normal.
    return weight >= 75 ? QFont::Bold : QFont::Normal;
}

/* gui__xqt_match_font
 *     Finds the installed family nearest to the name (exact, then containing,
 *     without regard to case) and keeps the font made from it in the score. */
void gui__xqt_match_font(const char *family, int latin, int bold, int italic)
{
    // Null or empty leaves the score unchanged, so a caller reading it afterwards gets the
    // previous match.
    if (family == nullptr || family[0] == '\0')
        return;
    FontScore &score = fontScore();
    QString n = fromText(family);
    // This style is kept only when the chosen family lists no styles.
    QString style = bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Normal");
    score.family = n;
    score.style = style;

    // With the latin flag the writing system is Latin; otherwise it follows the language id.
    QFontDatabase::WritingSystem ws = QFontDatabase::Latin;
    if (!latin) {
        switch (gen__nls_lang_id()) {
        case 1:
            ws = QFontDatabase::Japanese;
            break;
        case 3:
            ws = QFontDatabase::SimplifiedChinese;
            break;
        case 11:
            ws = QFontDatabase::TraditionalChinese;
            break;
        case 4:
            ws = QFontDatabase::Korean;
            break;
        default:
            ws = QFontDatabase::Latin;
            break;
        }
    }
    // Families of the writing system come first and the remaining families after them, so both
    // passes prefer families that support the language.
    QStringList candidates = QFontDatabase::families(ws);
    for (const QString &f : QFontDatabase::families(QFontDatabase::Any))
        if (!candidates.contains(f))
            candidates.append(f);

    const bool trace = traceOn();
    QString chosen;
    for (const QString &c : candidates) {
        if (trace)
            gen__log_report("NONE", "strcmp_nc(%s, %s)\n", c.toUtf8().constData(), family);
        // The exact pass covers every candidate before the containing pass, so a family named
        // exactly as requested beats an earlier family that merely contains the name.
        if (c.compare(n, Qt::CaseInsensitive) == 0) {
            chosen = c;
            if (trace)
                gen__log_report("NONE", "compare method=[match] success, required font: %s\n", family);
            break;
        }
    }
    if (chosen.isEmpty())
        for (const QString &c : candidates) {
            if (trace)
                gen__log_report("NONE", "strstr_nc(%s, %s)\n", c.toUtf8().constData(), family);
            // A candidate qualifies when its name includes the requested name; for "courier" this
            // is the first listed family with "courier" in its name.
            if (c.contains(n, Qt::CaseInsensitive)) {
                chosen = c;
                if (trace)
                    gen__log_report("NONE", "compare method=[contains] success, required font: %s\n", family);
                break;
            }
        }
    // With no match the requested name is kept and Qt substitutes a family when the font is made.
    if (chosen.isEmpty())
        chosen = n;
    score.family = chosen;
    // The family's first listed style replaces the bold or italic style, so those flags take
    // effect only for a family that lists no styles.
    QStringList styles = QFontDatabase::styles(chosen);
    if (!styles.isEmpty())
        score.style = styles.first();
    // The first smooth size of that style is used, or 12 when there is none.
    QList<int> sizes = QFontDatabase::smoothSizes(chosen, score.style);
    int size = sizes.isEmpty() ? 12 : sizes.first();
    score.font = QFontDatabase::font(chosen, score.style, size);
}

/* The family of a matched name, empty when the match gives none. */
static QString matchedFamily(const char *name, int latin)
{
    // Callers pass only non-empty names, so the score read here is the one this match just set.
    gui__xqt_match_font(name, latin, 0, 0);
    return fontScore().font.family();
}

/* gui__xqt_create_fontset
 *     Makes the fonts of a description such as "amr12": returns the new-style
 *     font and, when old_font_p is a valid pointer, stores the old-style font
 *     there. Both belong to the caller (gui__xqt_free_font). Null for a null
 *     description or with no display. */
void *gui__xqt_create_fontset(const char *font_spec, void *old_font_p)
{
    if (font_spec == nullptr || gui__x_no_display())
        return nullptr;
    // The description is copied into 64 bytes and cut to fit; the check only reports an overlong
    // description.
    char font_spt[64];
    /* The condition is reported as written. */
    // clang-format off
    GEN_CHECK(STRLEN(font_spec) <= (sizeof(font_spt)-1));
    // clang-format on
    std::snprintf(font_spt, sizeof(font_spt), "%s", font_spec);
    // Leading and trailing blanks are removed in place.
    char *d = font_spt;
    while (*d == ' ')
        d++;
    for (char *e = d + std::strlen(d); e > d && e[-1] == ' '; e--)
        e[-1] = '\0';

    const bool trace = traceOn();
    gui_xqt_font_def_struc font_def;
    std::memset(&font_def, 0, sizeof(font_def));
    bool latin = false;
    // A ".." prefix asks for Latin fonts; a single '*' or '.' is skipped with no effect.
    if (d[0] == '.' && d[1] == '.') {
        latin = true;
        d += 2;
    } else if (d[0] == '*' || d[0] == '.') {
        d++;
    }
    // Only c, t, h or a set the family. Any other character leaves it 0, which the check reports,
    // and that character is still consumed.
    if (familyBlock(*d) >= 0)
        font_def.family = *d;
    else
        GEN_CHECK(font_def.family != 0);
    if (*d)
        d++;

    // 'b' gives weight 75 and 'm' keeps 50. Any other letter except i, o and r is reported,
    // sounded and skipped; those three are left for the slant.
    int weight = 50;
    if (*d == 'b') {
        weight = 75;
        d++;
    } else if (*d == 'm') {
        d++;
    } else if (std::isalpha((unsigned char)*d) && *d != 'i' && *d != 'o' && *d != 'r') {
        gen__log_report("INTERNAL", "(weight != weight) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        d++;
    }
    // 'i' or 'o' means italic and 'r' roman; any other letter is reported and skipped.
    bool italic = false;
    if (*d == 'i' || *d == 'o') {
        italic = true;
        d++;
    } else if (*d == 'r') {
        d++;
    } else if (std::isalpha((unsigned char)*d)) {
        gen__log_report("INTERNAL", "(italic != italic) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        d++;
    }
    // The rest must be an integer from end to end, else the size stays 14. For "amr12":
    // application family, medium, roman, size 12.
    int size = 14;
    {
        const char *end = d + std::strlen(d);
        int v = 0;
        auto r = std::from_chars(d, end, v);
        if (*d && r.ec == std::errc() && r.ptr == end)
            size = v;
    }

    const int os = get_os_val(), lang = gen__nls_lang_id();
    const int block = familyBlock(font_def.family);
    QString name, oldName;
    // The range check guards the table index. Family 0 gives block -1, so both names stay empty
    // and Qt's default family is used.
    if (block >= 0 && os >= 0 && os < 4 && lang >= 0 && lang < 12) {
        const int idx = block * 48 + os * 12 + lang;
        name = fromText(fonts[idx].name);
        oldName = fromText(fonts[idx].oldStyleName);
        if (trace)
            gen__log_report("NONE",
                            "gui_xqt.cpp - gui__xqt_create_fontset(...):\nCreating font[%d] "
                            "desc=%s name=%s",
                            idx, font_spec, fonts[idx].name);
    }
    // Latin courier in any language but 0 bypasses the table and uses the plain courier name of
    // the os.
    const bool courier = font_def.family == 'c';
    if (courier && latin && lang != 0) {
        if (os == 0)
            name = oldName = "Courier New";
        else
            name = oldName = "courier";
    }
    // Windows sizes are 3 smaller, so "amr12" gives 9 points.
    if (os == 0)
        size -= 3;

    // On HP-UX only: courier, times and helvetica families at 12 move to 11 and at 13 to 14; an
    // East-Asian "fixed" family at 12 or 13 becomes 11.
    auto hpCorrect = [&](QFont &f) {
        if (os != 2)
            return;
        QString fam = f.family();
        int ps = f.pointSize();
        if (fam.contains("courier", Qt::CaseInsensitive) || fam.contains("times", Qt::CaseInsensitive) ||
            fam.contains("helvetica", Qt::CaseInsensitive)) {
            if (ps == 12)
                f.setPointSize(11);
            else if (ps == 13)
                f.setPointSize(14);
        }
        if (eastAsian(lang) && fam.contains("fixed", Qt::CaseInsensitive) && (ps == 12 || ps == 13))
            f.setPointSize(11);
    };

    // The new-style font gets only a family, fixed pitch and slant; size and weight are applied to
    // the old-style font alone.
    QFont fresh;
    if (!name.isEmpty()) {
        // Windows uses the table name directly; other systems first match it against installed
        // families.
        if (os == 0) {
            fresh.setFamily(name);
        } else {
            QByteArray n = name.toUtf8();
            QString fam = matchedFamily(n.constData(), latin);
            if (!fam.isEmpty())
                fresh.setFamily(fam);
        }
    }
    hpCorrect(fresh);
    // Courier and application fonts of an East-Asian language lose bold unless Latin was asked
    // for.
    if ((courier || font_def.family == 'a') && !latin && eastAsian(lang))
        weight = 50;
    // Windows East-Asian courier sizes go to the nearest multiple of 3, at least 9: "cmr14" gives
    // 14 - 3 = 11, then 12; "cmr10" gives 7, raised to 9.
    if (courier && !latin && os == 0 && eastAsian(lang)) {
        if (size < 9)
            size = 9;
        else if (size % 3 == 1)
            size -= 1;
        else if (size % 3 == 2)
            size += 1;
    }
    if (courier)
        fresh.setFixedPitch(true);
    fresh.setItalic(italic);

    QFont old;
    if (os == 0) {
        if (!oldName.isEmpty())
            old.setFamily(oldName);
    } else if (!oldName.isEmpty()) {
        QByteArray n = oldName.toUtf8();
        QString fam = matchedFamily(n.constData(), latin);
        if (!fam.isEmpty())
            old.setFamily(fam);
    }
    // The size can be zero or negative after the Windows step ("cmr2" gives -1); then the default
    // point size stays.
    if (size > 0)
        old.setPointSize(size);
    old.setWeight(QFont::Weight(qtWeight(weight)));
    old.setItalic(italic);
    hpCorrect(old);

    // The old-style font is allocated only when the pointer is valid; otherwise none is made.
    if (L_PTR(old_font_p))
        *static_cast<QFont **>(old_font_p) = new QFont(old);
    if (trace) {
        QFontInfo fi(fresh), oi(old);
        gen__log_report("NONE",
                        "[%s]: Requested Font Family=%s, point size=%d\n      Selected  Font "
                        "Family=%s, point size=%d\n      Requested OldStyle Font Family=%s, "
                        "point size=%d\n      Selected  OldStyle Font Family=%s, point size=%d",
                        font_spec, fresh.family().toUtf8().constData(), fresh.pointSize(),
                        fi.family().toUtf8().constData(), fi.pointSize(), old.family().toUtf8().constData(),
                        old.pointSize(), oi.family().toUtf8().constData(), oi.pointSize());
    }
    // The new-style font is returned as a heap copy that the caller frees with gui__xqt_free_font.
    return new QFont(fresh);
}

/* gui__xqt_free_font
 *     Deletes a font made by gui__xqt_create_fontset; null is ignored. */
void gui__xqt_free_font(void *font)
{
    // Deleting null is a no-op in C++, which is why null needs no check.
    delete static_cast<QFont *>(font);
}

/* gui__xqt_set_app_font
 *     Sets the application font from the font table at start-up. */
void gui__xqt_set_app_font(void)
{
    // Without an application object there is no application font to set.
    if (QCoreApplication::instance() == nullptr)
        return;
    const int os = get_os_val(), lang = gen__nls_lang_id();
    gui_xqt_font_def_struc req;
    // The request carries the exact os and language, so only that application entry can match.
    requestOf(&req, 'a', os, lang, "");
    const int idx = gui__xqt_find_font(&req);
    bool mustSet = false;
    QFont font = QApplication::font();
    // Only a non-empty application name replaces the font, built from "amr12", which reads the
    // same table entry. The new-style font is used and the old-style one is never made.
    if (idx >= 0 && fonts[idx].name[0] != '\0') {
        QFont *made = static_cast<QFont *>(gui__xqt_create_fontset("amr12", nullptr));
        if (made) {
            font = *made;
            delete made;
            mustSet = true;
        }
    }
    // East-Asian languages get at least 9 points on Windows and 12 elsewhere, and the font is set
    // even when unchanged.
    if (eastAsian(lang)) {
        const int least = os == 0 ? 9 : 12;
        if (font.pointSize() < least)
            font.setPointSize(least);
        mustSet = true;
    }
    // HP-UX Helvetica at 12 or 13 points becomes 11, as in create_fontset's correction.
    if (os == 2 && (font.family() == "Helvetica" || font.family() == "helvetica") &&
        (font.pointSize() == 12 || font.pointSize() == 13)) {
        font.setPointSize(11);
        mustSet = true;
    }
    if (mustSet)
        QApplication::setFont(font);
    if (traceOn()) {
        QFontInfo fi(QApplication::font());
        QByteArray t = QString("QApplication font = %1,%2").arg(fi.family()).arg(fi.pointSize()).toUtf8();
        gen__log_report("NONE", "%s", t.constData());
    }
}

/* gui__xqt_print_font
 *     Writes a description of a font to the log. Returns 0. */
int gui__xqt_print_font(void *font)
{
    if (!L_PTR(font))
        return E_OK;
    const QFont &f = *static_cast<QFont *>(font);
    QFontInfo fi(f);
    QFontMetrics fm(f);
    gen__log_report("NONE", "\n ---------------\n name %s(%s)", fi.family().toUtf8().constData(),
                    f.family().toUtf8().constData());
    gen__log_report("NONE", "\n h = %5d descent = %5d ascent = %5d", fm.height(), fm.descent(), fm.ascent());
    gen__log_report("NONE", "\n point size = %5d weight = %5d", fi.pointSize(), fi.weight());
    if (fi.bold())
        gen__log_report("NONE", "\n This Font is  Bold");
    if (!fi.exactMatch())
        gen__log_report("NONE", "\n No Exact Match for this Font");
    if (!fi.fixedPitch())
        gen__log_report("NONE", "\n Not a Fixed Pitch Font");
    gen__log_report("NONE", "\n ------------- End Info -------------");
    return E_OK;
}

// Null out pointers are skipped, so callers may ask for only one value.
static void zeroOuts(int *a, int *b)
{
    if (a)
        *a = 0;
    if (b)
        *b = 0;
}

/* gui__xqt_font_height
 *     Line height and descent plus 1 of a font. Returns 0. */
int gui__xqt_font_height(void *font, int *height, int *descent)
{
    if (gui__x_no_display() || !L_PTR(font)) {
        zeroOuts(height, descent);
        return E_OK;
    }
    QFontMetrics fm(*static_cast<QFont *>(font));
    if (height)
        *height = fm.height();
    // The descent is reported one pixel larger than Qt's.
    if (descent)
        *descent = fm.descent() + 1;
    return E_OK;
}

/* gui__xqt_text_extent
 *     Width and line height of a text. */
void gui__xqt_text_extent(void *font, const char *text, int *width, int *height)
{
    if (gui__x_no_display() || !L_PTR(font)) {
        zeroOuts(width, height);
        return;
    }
    QFontMetrics fm(*static_cast<QFont *>(font));
    if (width)
        *width = fm.horizontalAdvance(fromText(text));
    if (height)
        *height = fm.height();
}

/* gui__xqt_text_width
 *     Width of the first len characters of a text (-1: all).
 * Returns 0, or 31501 for an invalid out pointer. */
int gui__xqt_text_width(void *font, const char *text, int len, int *width_p)
{
    // Without a display a valid pointer gets 0; an invalid one is only rejected when a display
    // exists.
    if (gui__x_no_display()) {
        if (L_PTR(width_p))
            *width_p = 0;
        return E_OK;
    }
    GEN_ASSERT(L_PTR(width_p), GUI_XQT_STATUS_ARG);
    if (!L_PTR(font)) {
        *width_p = 0;
        return E_OK;
    }
    // len counts UTF-16 units of the converted text, and left() gives the whole string when len
    // exceeds its length.
    QString t = fromText(text);
    *width_p = QFontMetrics(*static_cast<QFont *>(font)).horizontalAdvance(len < 0 ? t : t.left(len));
    return E_OK;
}

/* gui__xqt_text_box
 *     Width and height of a text's bounding rectangle. */
void gui__xqt_text_box(void *font, const char *text, int *width, int *height)
{
    if (gui__x_no_display() || !L_PTR(font)) {
        // Invalid pointers are turned into null before zeroing, so only valid ones are written.
        zeroOuts(L_PTR(width) ? width : nullptr, L_PTR(height) ? height : nullptr);
        return;
    }
    // The bounding rectangle is the painted extent, which can differ from the advance width of
    // gui__xqt_text_extent.
    QRect r = QFontMetrics(*static_cast<QFont *>(font)).boundingRect(fromText(text));
    if (L_PTR(width))
        *width = r.width();
    if (L_PTR(height))
        *height = r.height();
}

/* gui__xqt_font_cell
 *     Widest character's width and line height of a font. */
void gui__xqt_font_cell(void *font, int *width, int *height)
{
    if (gui__x_no_display() || !L_PTR(font)) {
        zeroOuts(L_PTR(width) ? width : nullptr, L_PTR(height) ? height : nullptr);
        return;
    }
    QFontMetrics fm(*static_cast<QFont *>(font));
    // maxWidth is the widest character of the font, not of any particular text.
    if (L_PTR(width))
        *width = fm.maxWidth();
    if (L_PTR(height))
        *height = fm.height();
}
