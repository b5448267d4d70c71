/* eif_sync_wr.cpp
 *     What each layout system's command file holds: the lines of the view,
 *     layer and end requests of a cycle for "mentor", "cadence", "cadif",
 *     "pws", "bd", "powerpcb", "veribest"/"expedition" and "generic". A
 *     layout name that would break the target's syntax (a line end, or the
 *     target's quote or separator) is left out with a warning. */
#include "eif.h"

#include "csn.h"
#include "dml.h"
#include "gen.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

/* Accumulators of the writers, kept between requests. */
std::vector<std::string> pws_lines;
// Index into pws_lines of the active-layer line, or -1 when none was recorded in this cycle.
int pws_active = -1;
// A text kept between requests, with a flag that tells a stored empty text apart from no text at
// all.
struct bd_text {
    std::string text;
    bool present = false;
};
// Filled by the view and layer requests, written in a fixed order by the end request, then
// cleared.
bd_text bd_zoom, bd_list, bd_active;
// Set when a layer request names "drill". The end request reads it for the drilled-holes setting
// and then clears it.
bool cadif_drill = false;
// Numbers the displayed-layer lines. The view request sets it back to 0, so the numbering starts
// at 1 in each cycle.
int generic_count = 0;

// Strips only spaces and tabs, the same way as the frame does.
std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

/* The items of a text split at any of `seps`, trimmed. */
std::vector<std::string> split(const char *text, const char *seps, bool keep_empty)
{
    std::vector<std::string> items;
    std::string cur;
    // The walk includes the terminator, so the last item is handled like the others. With seps
    // ",", "a, ,b" gives "a","b", or "a","","b" when keep_empty is set; an empty text gives one ""
    // item with keep_empty and none without.
    for (const char *p = text;; p++) {
        if (*p == '\0' || std::strchr(seps, *p)) {
            std::string t = trim(cur);
            if (keep_empty || !t.empty())
                items.push_back(t);
            cur.clear();
            if (*p == '\0')
                break;
        } else {
            cur += *p;
        }
    }
    return items;
}

/* Whether a layout name may be written: no line end and none of `bad`. */
bool name_ok(const std::string &name, const char *bad, const char *sys)
{
    // Line ends are always refused. bad adds the target's own quote or separator characters, and
    // an empty bad checks line ends only.
    bool ok = name.find_first_of("\r\n") == std::string::npos;
    for (const char *b = bad; ok && *b; b++)
        ok = name.find(*b) == std::string::npos;
    if (!ok) {
        std::string shown;
        // Control characters are shown as '?' so the warning stays on one line.
        for (char c : name)
            shown += (unsigned char)c < 0x20 ? '?' : c;
        gen__log_report("WARNING", "Layer name skipped for %s : %s\n", sys, shown.c_str());
    }
    return ok;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// A null box is allowed and leads to placeholder output; a non-null one must pass L_PTR.
bool box_ok(const mat_limits_struc *box)
{
    return box == nullptr || L_PTR(box);
}

// A negative count fails, and each listed text must be a valid pointer.
bool names_ok(const char *const *names, int num_names)
{
    if (num_names < 0 || (num_names > 0 && !L_PTR(names)))
        return false;
    for (int i = 0; i < num_names; i++)
        if (!L_PTR(names[i]))
            return false;
    return true;
}

/* The job's integer attribute value. */
int job_int(int jobid, const char *name, int *val)
{
    // Reads the job's attribute-set id, turns the attribute name into its number and fetches the
    // value. Any failing step is returned, and only the integer member of the value is read.
    int atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(jobid, &arg, 1));
    int num = -1;
    GEN_RAISE(dml__atr_name2num(atrid, name, -1, &num));
    dml_atr_val v{};
    GEN_RAISE(dml__etr_get_val(jobid, num, &v));
    *val = v.u.i;
    return E_OK;
}

std::string date_text(const char *fmt)
{
    // Uses the frame's time, so a test clock gives fixed dates. Formatting in the C locale keeps
    // month names such as "Jan" the same whatever the user's language.
    std::time_t t = eif__sync_now();
    struct tm tm_v;
    localtime_r(&t, &tm_v);
    char buf[64] = "";
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (c)
        strftime_l(buf, sizeof(buf), fmt, &tm_v, c);
    else
        std::strftime(buf, sizeof(buf), fmt, &tm_v);
    return buf;
}

/* The class and subclass pairs of a cadence names text. */
struct pair {
    // cls is the class and sub the subclass, each already changed to fit the command line.
    std::string cls, sub;
};
// Parses texts like "\"Etch:Top\",\"Pin:Top\"". Leading quotes are skipped, the class runs to ':'
// and the subclass to the next '"', and a ',' right after that quote starts the next pair. Parsing
// stops at a pair with no ':' or closing quote, or with no comma after it.
std::vector<pair> cadence_pairs(const char *text)
{
    std::vector<pair> pairs;
    std::string t = text;
    // Texts over 9999 bytes are reported and cut, which can drop the pairs at the end.
    if (t.size() > 9999) {
        gen__log_report("INTERNAL", "(strlen(lname_list) <= 9999) at %s %d\n", __FILE__, __LINE__);
        t.resize(9999);
    }
    size_t p = 0;
    for (;;) {
        while (p < t.size() && t[p] == '"')
            p++;
        if (p >= t.size())
            break;
        size_t colon = t.find(':', p);
        if (colon == std::string::npos)
            break;
        size_t quote = t.find('"', colon + 1);
        if (quote == std::string::npos)
            break;
        pair pr{t.substr(p, colon - p), t.substr(colon + 1, quote - colon - 1)};
        // Spaces in the class become underscores, and a subclass with a space is quoted: Board
        // Geometry:Silk Top gives Board_Geometry and "Silk Top".
        for (char &c : pr.cls)
            if (c == ' ')
                c = '_';
        if (pr.sub.find(' ') != std::string::npos)
            pr.sub = "\"" + pr.sub + "\"";
        // Only line ends are refused here; a refused pair is skipped, but parsing goes on.
        if (name_ok(pr.cls, "", "cadence") && name_ok(pr.sub, "", "cadence"))
            pairs.push_back(pr);
        if (quote + 1 < t.size() && t[quote + 1] == ',')
            p = quote + 2;
        else
            break;
    }
    return pairs;
}

// Maps a class to its group, 0 to 3, which picks the class_list line; unknown classes give -1 and
// no group line. The comparison is exact, so callers lower the class first.
int cadence_group(const std::string &cls)
{
    static const char *const groups[4][6] = {
        {"pin", "etch", "via_class", "anti_etch", "drc", "boundary"},
        {"package_geometry", "board_geometry", nullptr, nullptr, nullptr, nullptr},
        {"ref_des", "component_value", "dev_type", "user_part", "tolerance", nullptr},
        {"manufacturing", "drawing_format", nullptr, nullptr, nullptr, nullptr}};
    for (int g = 0; g < 4; g++)
        for (int k = 0; k < 6 && groups[g][k]; k++)
            if (cls == groups[g][k])
                return g;
    return -1;
}

/* The pick lines of both cadence forms. */
int cadence_picks(std::string *file, const mat_limits_struc *box, int edt_units, int metric, int imperial,
                  int src_units)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int code = 0;
    // pixel_sys -1 means "pixel" never takes a preference. A null box writes the corner
    // placeholders instead of numbers.
    GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, metric, imperial, -1, &code, "cadence", src_units));
    // One decimal place is kept, so a corner at 1.26 is written as "1.3".
    if (box)
        *file += eif__sync_fmt("pick %.1f %.1f\npick %.1f %.1f\n", x1, y1, x2, y2);
    else
        *file += "pick {LLCX} {LLCY}\npick {URCX} {URCY}\n";
    return E_OK;
}

const char *cadif_unit(int code)
{
    // Only the inch and mm codes have names; every other code, pixel included, is written as
    // "DSU".
    return code == EIF_SYNC_INCH ? "IMPERIAL" : code == EIF_SYNC_MM ? "METRIC" : "DSU";
}

/* The schema and colours files of "cadif". */
int cadif_paths(const char *dir, const char *suffix, std::string *schema, std::string *colors)
{
    std::string cdir;
    int from_env = 0;
    GEN_RAISE(eif__sync_cadif_dir(dir, &cdir, &from_env));
    // With the environment directory, the schema goes to a fixed path there and the colours file
    // sits beside it. Otherwise both names end in the suffix: the schema goes in the CADIF
    // directory fixed on the first call, and the colours go in dir.
    if (from_env) {
        *schema = cdir + "/britup/ent";
        *colors = cdir + "/cadif_colors." + suffix;
    } else {
        *schema = cdir + "/cadif_sc." + suffix;
        *colors = std::string(dir) + "/cadif_colors." + suffix;
    }
    return E_OK;
}

/* The powerpcb items of the names texts. */
std::vector<std::string> pcb_items(const char *const *names, int num_names)
{
    // Each text is split at '&' and ',', blanks are dropped, and names with a double quote are
    // skipped. For example, "Top&Bottom,Inner1" gives three items.
    std::vector<std::string> items;
    for (int i = 0; i < num_names; i++)
        for (const std::string &it : split(names[i], "&,", false))
            if (name_ok(it, "\"", "powerpcb"))
                items.push_back(it);
    return items;
}

} // namespace

/* eif__sync_write_mentor */
int eif__sync_write_mentor(int, int, std::string *file, const mat_limits_struc *box, const char *const *names,
                           int num_names, int flags, const char *, const char *, int edt_units, const char *, int,
                           int src_units)
{
    // Job, step, suffix, directory, layer name and work-layer flag are not used by this writer.
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    if (flags & EIF_SYNC_VIEW) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        // With every preference at -1 the configured unit decides. The code is not used; the
        // numbers are written as they come.
        GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, -1, -1, -1, &code, "mentor", src_units));
        *file += "$$view_layers(,,,,,,,,,@all,@except);\n";
        if (box)
            *file += eif__sync_fmt("$$mark([%.3f,%.3f]);\n$$view_area([%.3f,%.3f]);\n", x1, y1, x2, y2);
        else
            *file += "$$mark([{LLCX},{LLCY}]);\n$$view_area([{URCX},{URCY}]);\n";
    }
    // A name with ']' would close the bracket list, so it is left out and the rest are joined with
    // commas: "top" and "bot" give "$view_layers([top,bot],@add);". With no names, an empty list
    // is still written.
    if (flags & EIF_SYNC_LAYER) {
        std::string joined;
        for (int i = 0; i < num_names; i++) {
            if (!name_ok(names[i], "]", "mentor"))
                continue;
            if (!joined.empty())
                joined += ",";
            joined += names[i];
        }
        *file += "$view_layers([" + joined + "],@add);\n";
    }
    return E_OK;
}

/* eif__sync_write_cadence
 *     The older form below version 15.2, else the newer one. */
int eif__sync_write_cadence(int, int, std::string *file, const mat_limits_struc *box, const char *const *names,
                            int num_names, int flags, const char *, const char *, int edt_units, const char *, int,
                            int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    std::string ver;
    bool has = false;
    GEN_RAISE(gen__cfg_get_text("eda_cadence_sync_nt", &ver, &has));
    // The option is read as a number, and no setting counts as 15.2. A value that is not a number
    // gives 0 and the older form.
    const double v = has ? std::strtod(ver.c_str(), nullptr) : 15.2;
    // The 1e-9 margin lets "15.2" pass even if strtod lands just below 15.2. fillin is on only
    // when the option is set and at least 15.7.
    if (!has || v >= 15.2 - 1e-9)
        return eif__sync_write_cadence_vis(file, box, names, num_names, flags, edt_units, src_units,
                                           has && v >= 15.7 - 1e-9);
    // In the older form the view request opens the colour form, each layer pair adds a class line
    // and a subclass line, and the end request closes the form.
    if (flags & EIF_SYNC_VIEW) {
        *file += "scriptmode +i\nsetwindow pcb\nobsolete_color\nsetwindow form.color\nFORM color inv_classes\n"
                 "zoom points\n";
        GEN_RAISE(cadence_picks(file, box, edt_units, -1, -1, src_units));
    }
    if (flags & EIF_SYNC_LAYER) {
        *file += "scriptmode +i\n";
        for (int i = 0; i < num_names; i++)
            for (const pair &p : cadence_pairs(names[i]))
                *file += "FORM color " + p.cls + " YES\nsetwindow form.subcolor\nFORM subcolor " + p.sub +
                         " visible YES\n";
    }
    if (flags & EIF_SYNC_END)
        *file += "scriptmode +i\nFORM color done\n";
    return E_OK;
}

/* eif__sync_write_cadence_vis
 *     The newer cadence form (visibility form). */
int eif__sync_write_cadence_vis(std::string *file, const mat_limits_struc *box, const char *const *names,
                                int num_names, int flags, int edt_units, int src_units, int fillin)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    if (flags & EIF_SYNC_VIEW) {
        *file += "scriptmode +i\nsetwindow pcb\ncolor\nwindow points\n";
        // Preferences are mm for metric and mil for imperial, so a configured "inch" comes out in
        // mil.
        GEN_RAISE(cadence_picks(file, box, edt_units, EIF_SYNC_MM, EIF_SYNC_MIL, src_units));
        *file += "setwindow form.cvf_main\nFORM cvf_main global_vis All Invisible\n";
        if (fillin)
            *file += "fillin yes\n";
    }
    if (flags & EIF_SYNC_LAYER) {
        static const char *const group_lines[4] = {
            "FORM cvf_main class_list Stack-Up \n", "FORM cvf_main class_list Geometry \n",
            "FORM cvf_main class_list Components \n", "FORM cvf_main class_list Manufacturing \n"};
        *file += "scriptmode +i\n";
        for (int i = 0; i < num_names; i++) {
            // group holds the last group line written within one names text, so consecutive pairs
            // of one group share a single line; it starts again for each text.
            int group = -1;
            for (const pair &p : cadence_pairs(names[i])) {
                // Both parts are lowered, and a subclass quoted by cadence_pairs keeps its quotes.
                const std::string cls = lower(p.cls), sub = lower(p.sub);
                const int g = cadence_group(cls);
                if (g >= 0 && g != group) {
                    *file += group_lines[g];
                    group = g;
                }
                *file += "FORM cvf_main " + cls + "/" + sub + "/visible YES\n";
            }
        }
    }
    if (flags & EIF_SYNC_END)
        *file += "scriptmode +i\nFORM cvf_main ok\nsetwindow pcb\n";
    return E_OK;
}

/* eif__sync_cadif_colors
 *     The pad, track and default colours of a colours file. */
int eif__sync_cadif_colors(const char *path, std::string *pad, std::string *track, std::string *def)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(pad) && L_PTR(track) && L_PTR(def), EIF_SYNC_STATUS_ARG);
    *pad = "2";
    *track = "29";
    *def = "1";
    // A missing file leaves the defaults 2, 29 and 1 and returns E_OK.
    FILE *fp = std::fopen(path, "r");
    if (fp == nullptr)
        return E_OK;
    static const char *const keys[3] = {"pad_colors", "tracks_colors", "default_colors"};
    std::string *outs[3] = {pad, track, def};
    char line[100];
    // Line n must hold key n: pad_colors, then tracks_colors, then default_colors. At most three
    // lines are read, each up to 99 bytes. A shorter file keeps the colours already read and the
    // defaults for the rest.
    for (int n = 0; n < 3 && std::fgets(line, sizeof(line), fp); n++) {
        line[std::strcspn(line, "\r\n")] = '\0';
        std::vector<std::string> words = split(lower(line).c_str(), " ", false);
        const char *colour = nullptr;
        // The line must be exactly the key and one word, compared in lower case. The colour is
        // picked by the word's first letter, and for 'g' also by its third letter.
        if (words.size() == 2 && words[0] == keys[n]) {
            const std::string &w = words[1];
            switch (w[0]) {
            case 'b':
                colour = "29";
                break;
            case 'g':
                colour = w.size() > 2 && w[2] == 'e' ? "2" : w.size() > 2 && w[2] == 'a' ? "51" : nullptr;
                break;
            case 'p':
                colour = "32";
                break;
            case 'r':
                colour = "1";
                break;
            case 'w':
                colour = "7";
                break;
            case 'y':
                colour = "5";
                break;
            }
        }
        // Any unusable line (wrong key, extra words or unknown colour) puts all three back to the
        // defaults, including those read from earlier lines.
        if (colour == nullptr) {
            *pad = "2";
            *track = "29";
            *def = "1";
            break;
        }
        *outs[n] = colour;
    }
    std::fclose(fp);
    return E_OK;
}

/* eif__sync_write_cadif
 *     The main file, the schema file and the colours. */
int eif__sync_write_cadif(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                          const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                          int edt_units, const char *, int, int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names) && L_PTR(suffix) && L_PTR(dir),
               EIF_SYNC_STATUS_ARG);
    std::string schema, colors;
    // The paths depend on the CADIF directory fixed on the first call.
    GEN_RAISE(cadif_paths(dir, suffix, &schema, &colors));
    if (flags & EIF_SYNC_VIEW) {
        int ox = 0, oy = 0;
        // The design origin is read on each view request; if the attribute cannot be read, the
        // request fails.
        GEN_RAISE(job_int(jobid, ".design_origin_x", &ox));
        GEN_RAISE(job_int(jobid, ".design_origin_y", &oy));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        if (box) {
            // Each origin unit moves the box by 4: an origin x of 100 adds 400 to both x values.
            mat_limits_struc b = {box->x_min + 4 * ox, box->y_min + 4 * oy, box->x_max + 4 * ox, box->y_max + 4 * oy};
            // Preferences are mm and inch, so a metric setting gives mm and an imperial one inch,
            // and baseUnit becomes "METRIC" or "IMPERIAL".
            GEN_RAISE(eif__sync_units(&b, &x1, &y1, &x2, &y2, edt_units, EIF_SYNC_MM, EIF_SYNC_INCH, -1, &code,
                                      "cadif", src_units));
            // Pixel results are scaled by a quarter: an x of 800 becomes 200.
            if (code == EIF_SYNC_PIXEL) {
                x1 *= 0.25;
                y1 *= 0.25;
                x2 *= 0.25;
                y2 *= 0.25;
            }
        } else {
            // Without a box only the units code is needed, for the schema's baseUnit.
            GEN_RAISE(eif__sync_units(nullptr, nullptr, nullptr, nullptr, nullptr, edt_units, EIF_SYNC_MM,
                                      EIF_SYNC_INCH, -1, &code, "cadif", src_units));
        }
        *file += "\\ start definitions\n\\ cursor=absolute\n\\ applic=Layout               17.0 K\n"
                 "\\ window=(45151906,30688070)\n\\ grid=(254000,254000)\n\\ end definitions\n"
                 "? topbar 1 Display\n? depth 1\n? menu button Frame\n";
        *file += box ? eif__sync_fmt("? cursor (%ld,%ld)\n", std::lround(x1), std::lround(y2))
                     : std::string("? cursor ({LLCX},{LLCY})\n");
        *file += "? depth 1\n? menu button Frame\n";
        *file += box ? eif__sync_fmt("? cursor (%ld,%ld)\n", std::lround(x2), std::lround(y1))
                     : std::string("? cursor ({URCX},{URCY})\n");
        *file += "? depth 2\n? menu button Release\n? cursor (547,47)\n? topbar 1 Display\n? depth 1\n"
                 "? menu button Color\n? depth 2\n? menu button Recall Schema\n? data multiMenu ent\n? key EXIT\n";

        // A step with no eda record writes "PCB", and so does a record whose source is 4; any
        // other source writes "MCM".
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
        const char *data = "PCB";
        if (edaid != NULL_DID) {
            dml_eda_struc *eda = nullptr;
            GEN_RAISE(dml__eda_get_eda(edaid, &eda));
            if (eda->source != 4)
                data = "MCM";
        }
        // The schema starts afresh on each view request. It stops inside the open
        // visibility-exception list, which the layer and end requests continue.
        std::string s;
        s += "( pdif\n    ( format \"1\" \"2\" )\n    ( physicalDesign\n";
        s += eif__sync_fmt("       ( data \"%s\" )\n", data);
        s += "        ( dataUnits\n";
        s += eif__sync_fmt("            ( baseUnit \"%s\" )\n", cadif_unit(code));
        s += "            ( unitsFactor\n                ( e 1 0 )\n            )\n        )\n"
             "        ( colourSettings\n"
             "            ( connectionColour \"INVISIBLE\" )\n"
             "            ( worldViewColour \"INVISIBLE\" )\n"
             "            ( gridAndPaperColour \"INVISIBLE\" )\n"
             "            ( boardOutlineColour \"7\" )\n"
             "            ( matrixColour \"INVISIBLE\" )\n"
             "            ( controlAreaColour \"INVISIBLE\" )\n"
             "            ( locateColour \"INVISIBLE\" )\n"
             "            ( groupColour \"INVISIBLE\" )\n"
             "            ( templateColour \"INVISIBLE\" )\n"
             "            ( testpointColour \"INVISIBLE\" )\n"
             "            ( specialTreeColour \"INVISIBLE\" )\n"
             "            ( visibility \"INVISIBLE\" \n"
             "                ( visibilityException \"VISIBLE\"\n";
        // Written straight to the schema path, not through the caller's file.
        eif__sync_file_put(schema, s, 0);
    }
    // Only the first names text is used, and an empty first text adds nothing.
    if ((flags & EIF_SYNC_LAYER) && num_names > 0 && names[0][0] != '\0') {
        // "drill", in any case, only marks drilled holes for the end request and adds no layer
        // line.
        if (strcasecmp(names[0], "drill") == 0) {
            cadif_drill = true;
        } else {
            std::string s;
            // Names with parentheses, quotes or spaces would break the list syntax and are
            // skipped. Each remaining name adds one "( layer … )" line to the schema.
            for (const std::string &it : split(names[0], ",", false))
                if (name_ok(it, "()\" ", "cadif"))
                    s += "                 ( layer " + it + " )\n";
            eif__sync_file_put(schema, s, 1);
        }
    }
    if (flags & EIF_SYNC_END) {
        std::string pad, track, def;
        GEN_RAISE(eif__sync_cadif_colors(colors.c_str(), &pad, &track, &def));
        // Closes the exception and visibility lists opened by the view request, then writes one
        // colour entry for each element.
        std::string s = "                )\n            )\n";
        const char *const entries[9] = {"figure", "pad",          "text",        "via",     "error",
                                        "route",  "copper",       "annotation",  "construction"};
        for (const char *e : entries) {
            // pad takes the pad colour and route the track colour; error is always INVISIBLE, and
            // every other entry takes the default colour.
            const std::string &c = std::strcmp(e, "pad") == 0 ? pad : std::strcmp(e, "route") == 0 ? track : def;
            s += eif__sync_fmt("            ( %sColour \"%s\"\n            )\n", e,
                               std::strcmp(e, "error") == 0 ? "INVISIBLE" : c.c_str());
        }
        s += eif__sync_fmt("            ( hatchingColour \"%s\"\n            )\n", def.c_str());
        s += "        )\n        ( outputSettings\n";
        s += eif__sync_fmt("            ( displayDrilledHoles \"%s\" )\n", cadif_drill ? "TRUE" : "FALSE");
        s += "        )\n    )\n    ( applicationSettings\n        ( pcbSettings\n"
             "            ( lineWidthVisualisation \"TRUEWIDTH\" )\n"
             "            ( fillVisualisation \"SOLID\" )\n"
             "            ( spotType \"ROUND\" )\n        )\n    )\n)\n";
        eif__sync_file_put(schema, s, 1);
        // Cleared after use, so the next cycle starts without drilled holes.
        cadif_drill = false;
    }
    return E_OK;
}

/* eif__sync_write_pws
 *     Zoom line at once; layer lines kept until the end request. */
int eif__sync_write_pws(int, int, std::string *file, const mat_limits_struc *box, const char *const *names,
                        int num_names, int flags, const char *, const char *, int edt_units, const char *,
                        int work_lyr, int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    if (flags & EIF_SYNC_VIEW) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, -1, -1, -1, &code, "pws", src_units));
        *file += box ? eif__sync_fmt("\n^ZOM (%g,%g) (%g,%g) \n", x1, y1, x2, y2)
                     : std::string("\n^ZOM ({LLCX},{LLCY}) ({URCX},{URCY}) \n");
    }
    // With several texts, each text is one item. A single text is split at any of . , : ; - + |
    // space, backslash or slash, with empty items kept, so "1,2" gives "1" and "2".
    if (flags & EIF_SYNC_LAYER) {
        std::vector<std::string> items;
        if (num_names > 1)
            items.assign(names, names + num_names);
        else if (num_names == 1)
            items = split(names[0], ".,:;-+| \\/", true);
        size_t first = 0;
        // With work_lyr the first item is the active layer. It is recorded as ^ACTLAY only if it
        // has no ';', and only the items after it go into the visibility line.
        if (work_lyr && !items.empty()) {
            first = 1;
            if (name_ok(items[0], ";", "pws")) {
                pws_lines.push_back("^ACTLAY " + items[0] + " ");
                // A later work-layer request moves the index, so its layer is written first. The
                // earlier ^ACTLAY line stays in pws_lines and is written with the others.
                pws_active = (int)pws_lines.size() - 1;
            }
        }
        std::string line;
        for (size_t i = first; i < items.size(); i++)
            if (name_ok(items[i], ";", "pws"))
                line += " " + items[i];
        // A visibility line is kept whenever items remain after the first, even if every one was
        // refused, which gives "SET VIS ALLW  ;".
        if (first < items.size())
            pws_lines.push_back("SET VIS ALLW " + line + " ;");
    }
    if (flags & EIF_SYNC_END) {
        // The end request writes the active-layer line, the clear line, the other kept lines in
        // arrival order and the closing line, then empties the accumulators. The zoom line went
        // out with the view request.
        if (pws_active >= 0)
            *file += pws_lines[pws_active] + "\n";
        *file += "SET VIS ALLW CLR ;\n";
        for (int i = 0; i < (int)pws_lines.size(); i++)
            if (i != pws_active)
                *file += pws_lines[i] + "\n";
        *file += "SETS LOG END ;\n";
        pws_lines.clear();
        pws_active = -1;
    }
    return E_OK;
}

/* eif__sync_write_bd
 *     Zoom, layer list and active layer kept until the end request. */
int eif__sync_write_bd(int, int, std::string *file, const mat_limits_struc *box, const char *const *names,
                       int num_names, int flags, const char *, const char *, int edt_units, const char *,
                       int work_lyr, int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    if (flags & EIF_SYNC_VIEW) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, EIF_SYNC_MM, EIF_SYNC_MIL, -1, &code, "bd",
                                  src_units));
        // Stored, not written: the zoom goes out only with the end request, and a later view
        // request overwrites it.
        bd_zoom.text = box ? eif__sync_fmt("(zoom point:%.3f,%.3f point:%.3f,%.3f)\n", x1, y1, x2, y2)
                           : std::string("(zoom point:{LLCX},{LLCY} point:{URCX},{URCY})\n");
        bd_zoom.present = true;
    }
    if (flags & EIF_SYNC_LAYER) {
        std::vector<std::string> items;
        if (num_names > 1)
            items.assign(names, names + num_names);
        else if (num_names == 1)
            items = split(names[0], ",", true);
        // Each layer request replaces the list and the active layer, so only the last layer
        // request of a cycle is written.
        bd_list = {};
        bd_active = {};
        for (const std::string &it : items) {
            if (!name_ok(it, "\"", "bd"))
                continue;
            // A name containing "wiring" becomes a WIR layer numbered by the digits after
            // "wiring-": "wiring-3" gives WIR3, and "wiring" alone gives WIR0. With work_lyr, each
            // such name adds an activelayer entry.
            if (it.find("wiring") != std::string::npos) {
                int n = 0;
                const size_t at = it.find("wiring-");
                if (at != std::string::npos)
                    n = std::atoi(it.c_str() + at + 7);
                bd_list.text += eif__sync_fmt("[layerid:\"WIR%d\" datalayer:\"on\"]", n);
                if (work_lyr) {
                    bd_active.text += eif__sync_fmt("(activelayer:\"WIR%d\")", n);
                    bd_active.present = true;
                }
            } else {
                bd_list.text += "[layerid:\"" + it + "\" datalayer:\"on\"]";
            }
            bd_list.present = true;
        }
    }
    // Writes the fixed header and the BOARDSHAPE entry, then the list, the active layer and the
    // zoom when present, and clears all three.
    if (flags & EIF_SYNC_END) {
        *file += "displayactivelayer:\"off\"\nvislayergroup:\"Kavro\"\n"
                 "resetCommand ( setvislayer windowid:0 [layerid:\"BOARDSHAPE\" datalayer:\"on\"]";
        if (bd_list.present)
            *file += bd_list.text;
        *file += ")\n";
        if (bd_active.present)
            *file += bd_active.text + "\n";
        if (bd_zoom.present)
            *file += bd_zoom.text + "\n";
        bd_zoom = {};
        bd_list = {};
        bd_active = {};
    }
    return E_OK;
}

/* eif__sync_write_powerpcb
 *     The macro form, or the script form when "eda_powerpcb_sync_nt" is on. */
int eif__sync_write_powerpcb(int, int, std::string *file, const mat_limits_struc *box, const char *const *names,
                             int num_names, int flags, const char *, const char *, int edt_units, const char *, int,
                             int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    std::string nt;
    bool has = false;
    GEN_RAISE(gen__cfg_get_text("eda_powerpcb_sync_nt", &nt, &has));
    // Only "yes", in any case, selects the script form; any other value or no setting keeps the
    // macro form.
    if (has && strcasecmp(nt.c_str(), "yes") == 0) {
        eif__sync_write_powerpcb_basic(file, box, names, num_names, flags, edt_units, src_units);
        return E_OK;
    }
    if (flags & EIF_SYNC_VIEW) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, EIF_SYNC_MM, EIF_SYNC_MIL, 1, &code,
                                  "powerpcb", src_units));
        // The centre is where the drag starts and the upper-right corner where it ends: x1 0 and
        // x2 10 give xc 5.
        const double xc = (x1 + x2) / 2, yc = (y1 + y2) / 2;
        std::string s = "MACRO Synch\nVERSION 1.1\nKEY Shift+F8\nDESCRIPTION Synchronization with Orvane\n";
        // The date line uses the frame's time, so a test clock fixes it.
        s += "DATE " + date_text("%d %b %Y") + " " + date_text("%H:%M:%S") + "\n";
        s += "BEGIN\n    MODE COORDINATE ABSOLUTE\n";
        // Every code other than mil is labelled MILLIMETER. With pixel_sys 1 and a mil preference,
        // a "pixel" setting turns into mil.
        s += eif__sync_fmt("    SETTING UNIT %s\n", code == EIF_SYNC_MIL ? "MILL" : "MILLIMETER");
        // edt_units 1 writes 1; every other value writes 0.
        s += eif__sync_fmt("    COMMAND 151\n    PARAMETER INTEGER 1703 %d\n", edt_units == 1 ? 1 : 0);
        s += "    COMMAND 115\n    PARAMETER INTEGER 3701 0\n    PARAMETER INTEGER 29 1\n";
        if (box)
            s += eif__sync_fmt("    POINTER MouseMove %.4f %.4f\n    POINTER Button1Down %.4f %.4f\n"
                               "    POINTER Button1StartDrag %.4f %.4f\n    COMMAND 107\n"
                               "    POINTER MouseMove %.4f %.4f\n    POINTER Button1EndDrag %.4f %.4f\n",
                               xc, yc, xc, yc, xc, yc, x2, y2, x2, y2);
        else
            s += "    POINTER MouseMove {XCENTER} {YCENTER}\n    POINTER Button1Down {XCENTER} {YCENTER}\n"
                 "    POINTER Button1StartDrag {XCENTER} {YCENTER}\n    COMMAND 107\n"
                 "    POINTER MouseMove {URCX} {URCY}\n    POINTER Button1EndDrag {URCX} {URCY}\n";
        s += "    COMMAND 115\n    PARAMETER INTEGER 29 0\n    PARAMETER INTEGER 3701 1\n    COMMAND 131\n";
        // The view request lists its given names, each padded to 30 columns and ending in 0; layer
        // requests write the same kind of items ending in 1.
        for (const std::string &it : pcb_items(names, num_names))
            s += eif__sync_fmt("    PARAMETER STRING 3407 \"%-30s 360 0\"\n", it.c_str());
        // This form uses CR LF line ends. The view text is built with LF and converted here, while
        // layer and end lines are written with CR LF directly.
        for (char c : s) {
            if (c == '\n')
                *file += '\r';
            *file += c;
        }
    }
    if (flags & EIF_SYNC_LAYER)
        for (const std::string &it : pcb_items(names, num_names))
            *file += eif__sync_fmt("    PARAMETER STRING 3407 \"%-30s 360 1\"\r\n", it.c_str());
    if (flags & EIF_SYNC_END)
        *file += "    PARAMETER STRING 3401 \"\"\r\n    COMMAND 82\r\n    PARAMETER STRING 3405 \"\"\r\nEND\r\n";
    return E_OK;
}

/* eif__sync_write_powerpcb_basic
 *     The script form: the view request only. */
int eif__sync_write_powerpcb_basic(std::string *file, const mat_limits_struc *box, const char *const *, int,
                                   int flags, int edt_units, int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box), EIF_SYNC_STATUS_ARG);
    // Only the view request writes anything in the script form; layer and end requests add
    // nothing.
    if (!(flags & EIF_SYNC_VIEW))
        return E_OK;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int code = 0;
    GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, EIF_SYNC_MM, EIF_SYNC_MIL, 1, &code, "powerpcb",
                              src_units));
    if (box) {
        // Each number carries its unit; without a box, centre placeholders are written and the
        // final Apply line is left out.
        const double xc = (x1 + x2) / 2, yc = (y1 + y2) / 2;
        const char *u = code == EIF_SYNC_MIL ? "mil" : "mm";
        *file += eif__sync_fmt("Application.ExecuteCommand(\"Dynamic Zooming\", %.4f%s, %.4f%s)\r\n"
                               "MainView.MouseMove(%.4f%s, %.4f%s, \"L\")\r\n"
                               "MainView.MouseMove(%.4f%s, %.4f%s, \"L\")\r\n"
                               "Application.ExecuteCommand(\"Apply\", %.4f%s, %.4f%s)\r\n",
                               xc, u, yc, u, xc, u, yc, u, x2, u, y2, u, x2, u, y2, u);
    } else {
        *file += "Application.ExecuteCommand(\"Dynamic Zooming\", (XCENTER), (YCENTER))\r\n"
                 "MainView.MouseMove((XCENTER), (YCENTER), \"L\")\r\n"
                 "MainView.MouseMove((XCENTER), (YCENTER), \"L\")\r\n";
    }
    return E_OK;
}

/* eif__sync_write_expedition
 *     "veribest" and "expedition": the graphic synchronisation file. */
int eif__sync_write_expedition(int jobid, int, std::string *file, const mat_limits_struc *box,
                               const char *const *names, int num_names, int flags, const char *, const char *,
                               int edt_units, const char *, int work_lyr, int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    if (flags & EIF_SYNC_VIEW) {
        int ox = 0, oy = 0;
        GEN_RAISE(job_int(jobid, ".design_origin_x", &ox));
        GEN_RAISE(job_int(jobid, ".design_origin_y", &oy));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        mat_limits_struc b{};
        // Each origin unit moves the box by 10160: an origin x of 2 adds 20320 to both x values.
        if (box)
            b = {box->x_min + 10160 * ox, box->y_min + 10160 * oy, box->x_max + 10160 * ox, box->y_max + 10160 * oy};
        // Only an imperial preference (mil) is given; a metric setting keeps its own unit.
        GEN_RAISE(eif__sync_units(box ? &b : nullptr, &x1, &y1, &x2, &y2, edt_units, -1, EIF_SYNC_MIL, -1, &code,
                                  "expedition", src_units));
        // A null edition is written as an empty name after the creator.
        std::string edition = csn__ver_get_edition(3) ? csn__ver_get_edition(3) : "";
        *file += ".FILETYPE \"GRAPHSYNC\"\n.VERSION \"1.0\"\n.UNITS TH\n";
        *file += ".CREATOR  \"KAVRO " + edition + "\"\n";
        *file += ".DATE \"" + date_text("%m/%d/%Y") + "\"\n";
        *file += box ? eif__sync_fmt(".WINDOW %.4f %.4f %.4f %.4f \n", x1, y1, x2, y2)
                     : std::string(".WINDOW {LLCX} {LLCY}{URCX} {URCY} \n");
    }
    // Uses only the first names text, split at commas, and writes one VIEWLAYER line per accepted
    // name.
    if ((flags & EIF_SYNC_LAYER) && num_names > 0) {
        bool first = true;
        for (const std::string &it : split(names[0], ",", false)) {
            if (!name_ok(it, "\"", "expedition"))
                continue;
            *file += ".VIEWLAYER \"" + it + "\" \n";
            // first stays true past refused names, so with work_lyr the active-layer line follows
            // the first accepted name.
            if (first && work_lyr)
                *file += "..ACTIVELAYER\n";
            first = false;
        }
    }
    return E_OK;
}

/* eif__sync_write_generic
 *     The viewer's own line commands. */
int eif__sync_write_generic(int, int, std::string *file, const mat_limits_struc *box, const char *const *names,
                            int num_names, int flags, const char *, const char *, int edt_units, const char *lyr_name,
                            int, int src_units)
{
    GEN_ASSERT(L_PTR(file) && box_ok(box) && names_ok(names, num_names), EIF_SYNC_STATUS_ARG);
    // The zoom area is given upper-left first: x1 goes with y2, then x2 with y1. Preferences are
    // mm and inch, and a "pixel" setting counts as imperial, so it gives inch.
    if (flags & EIF_SYNC_VIEW) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = 0;
        GEN_RAISE(eif__sync_units(box, &x1, &y1, &x2, &y2, edt_units, EIF_SYNC_MM, EIF_SYNC_INCH, 1, &code,
                                  "generic", src_units));
        *file += "COM multi_layer_disp,mode=many\nCOM clear_layers\n";
        *file += eif__sync_fmt("COM units,type=%s\n", code == EIF_SYNC_INCH ? "inch" : "mm");
        *file += box ? eif__sync_fmt("COM zoom_area,x1=%.7f,y1=%.7f,x2=%.7f,y2=%.7f\n", x1, y2, x2, y1)
                     : std::string("COM zoom_area,x1={LLCX},y1={URCY},x2={URCX},y2={LLCY}\n");
        // Each view request starts the layer numbering again.
        generic_count = 0;
    }
    // The layer line uses lyr_name, not the names texts. A null name or one with a comma writes
    // nothing and does not advance the count.
    if ((flags & EIF_SYNC_LAYER) && L_PTR(lyr_name) && name_ok(lyr_name, ",", "generic")) {
        generic_count++;
        *file += eif__sync_fmt("COM display_layer,name=%s,number=%d\n", lyr_name, generic_count);
    }
    return E_OK;
}

/* eif__sync_writers_reset
 *     Empties the accumulators (tests). */
void eif__sync_writers_reset(void)
{
    // Leaves every accumulator as at process start, so the next request begins a fresh cycle.
    pws_lines.clear();
    pws_active = -1;
    bd_zoom = {};
    bd_list = {};
    bd_active = {};
    cadif_drill = false;
    generic_count = 0;
}
