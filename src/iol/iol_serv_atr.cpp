/* iol_serv_atr.cpp
 *     Attribute definition files: blocks of boolean, text, option, integer
 *     and floating attributes read into an attribute table of the data model
 *     (or into an array of definitions), and a table written back in capitals. */
#include "iol.h"

#include "dml.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#define LEN_ATR_TEXT 64
#define LEN_ATR_ENTITY 499
#define LEN_ATR_DEF 499
#define LEN_ATR_LIST 4999

// One BOOLEAN block as the text reader fills it; each text field has room for its LEN_ATR_*
// characters plus the terminating nul, and def holds the stored value of the no_yes_opts entry (0
// for "NO", 1 for "YES").
typedef struct {
    char name[LEN_ATR_TEXT + 1];
    char prompt[LEN_ATR_TEXT + 1];
    char entity[LEN_ATR_ENTITY + 1];
    int32_t def;
    char group[LEN_ATR_TEXT + 1];
} atr_file_bol;

// One TEXT block; the length bounds are taken as read here and only widened to fit the default
// later, in txt_fill.
typedef struct {
    char name[LEN_ATR_TEXT + 1];
    char prompt[LEN_ATR_TEXT + 1];
    int32_t min_len, max_len;
    char entity[LEN_ATR_ENTITY + 1];
    char def[LEN_ATR_DEF + 1];
    char group[LEN_ATR_TEXT + 1];
} atr_file_txt;

// One OPTION block: options and deleted are ";"-separated lists matched by position, so the third
// deleted flag belongs to the third option; def names an option rather than giving its index.
typedef struct {
    char name[LEN_ATR_TEXT + 1];
    char prompt[LEN_ATR_TEXT + 1];
    char options[LEN_ATR_LIST + 1];
    char deleted[LEN_ATR_LIST + 1];
    char entity[LEN_ATR_ENTITY + 1];
    char def[LEN_ATR_DEF + 1];
    char group[LEN_ATR_TEXT + 1];
} atr_file_opt;

// One INTEGER block; a default outside min_val..max_val is replaced in int_fill, not here.
typedef struct {
    char name[LEN_ATR_TEXT + 1];
    char prompt[LEN_ATR_TEXT + 1];
    int32_t min_val, max_val;
    char entity[LEN_ATR_ENTITY + 1];
    int32_t def;
    char group[LEN_ATR_TEXT + 1];
} atr_file_int;

// One FLOAT block; units holds the stored value of the units_opts entry, 0 to 2.
typedef struct {
    char name[LEN_ATR_TEXT + 1];
    char prompt[LEN_ATR_TEXT + 1];
    double min_val, max_val;
    char entity[LEN_ATR_ENTITY + 1];
    double def;
    int32_t units;
    char group[LEN_ATR_TEXT + 1];
} atr_file_flt;

// Image of a whole file: the FORCE_LIB switch plus, per kind, an array and its count, both set by
// the reader through the TXT_ARR entries. Images from gen__txt_read are released with
// atr_file_free; the image that iol__serv_write_atr builds points into vectors and never goes
// there.
typedef struct {
    int32_t force_lib;
    atr_file_bol *b;
    int32_t num_b;
    atr_file_txt *t;
    int32_t num_t;
    atr_file_opt *o;
    int32_t num_o;
    atr_file_int *i;
    int32_t num_i;
    atr_file_flt *f;
    int32_t num_f;
} atr_file;

// The field tables below give each field as an address inside one of these templates, together
// with the template's own address; that pair is what tells the reader and writer where the field
// lies within a record.
static atr_file atr_tmpl;
static atr_file_bol bol_tmpl;
static atr_file_txt txt_tmpl;
static atr_file_opt opt_tmpl;
static atr_file_int int_tmpl;
static atr_file_flt flt_tmpl;

// TXT_STR bounds a text field by sizeof the field, TXT_INT and TXT_DBL default to "0", TXT_OPT
// counts its options from the array size, and TXT_ARR passes the element size, the count field and
// the nested field table.
#define TXT_STR(key, def, field, tmpl)                                                                     \
    {key, GEN_TXT_STRING, def, &(tmpl).field, &(tmpl), sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}
#define TXT_INT(key, field, tmpl) {key, GEN_TXT_INT, "0", &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
#define TXT_DBL(key, field, tmpl) {key, GEN_TXT_DOUBLE, "0", &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
#define TXT_OPT(key, def, field, tmpl, opts)                                                               \
    {key, GEN_TXT_OPTION, def, &(tmpl).field, &(tmpl), 0, (int)(sizeof(opts) / sizeof((opts)[0])), opts,    \
     NULL, NULL, NULL}
#define TXT_ARR(key, field, num, tmpl_elem, fields)                                                        \
    {key, GEN_TXT_ARRAY, NULL, &atr_tmpl.field, &atr_tmpl, sizeof(tmpl_elem), 0, NULL, NULL, &atr_tmpl.num, fields}

// Option keywords and the integers stored for them; for example "INCH_MM" in a UNITS line stores
// 1.
static const gen_txt_opt_struc no_yes_opts[] = {{0, "NO"}, {1, "YES"}};
static const gen_txt_opt_struc units_opts[] = {{0, "NO_UNITS"}, {1, "INCH_MM"}, {2, "MIL_MICRON"}};

// Keywords of a BOOLEAN block; every field table ends with an empty entry, and ENTITY defaults to
// "ALL" when a block omits it.
static const gen_txt_field_struc bol_fields[] = {TXT_STR("NAME", "", name, bol_tmpl),
                                                 TXT_STR("PROMPT", "", prompt, bol_tmpl),
                                                 TXT_STR("ENTITY", "ALL", entity, bol_tmpl),
                                                 TXT_OPT("DEF", "NO", def, bol_tmpl, no_yes_opts),
                                                 TXT_STR("GROUP", "", group, bol_tmpl),
                                                 {}};

static const gen_txt_field_struc txt_fields[] = {
    TXT_STR("NAME", "", name, txt_tmpl),       TXT_STR("PROMPT", "", prompt, txt_tmpl),
    TXT_INT("MIN_LEN", min_len, txt_tmpl),     TXT_INT("MAX_LEN", max_len, txt_tmpl),
    TXT_STR("ENTITY", "ALL", entity, txt_tmpl), TXT_STR("DEF", "", def, txt_tmpl),
    TXT_STR("GROUP", "", group, txt_tmpl),     {}};

static const gen_txt_field_struc opt_fields[] = {
    TXT_STR("NAME", "", name, opt_tmpl),         TXT_STR("PROMPT", "", prompt, opt_tmpl),
    TXT_STR("OPTIONS", "", options, opt_tmpl),   TXT_STR("DELETED", "", deleted, opt_tmpl),
    TXT_STR("ENTITY", "ALL", entity, opt_tmpl),  TXT_STR("DEF", "", def, opt_tmpl),
    TXT_STR("GROUP", "", group, opt_tmpl),       {}};

static const gen_txt_field_struc int_fields[] = {
    TXT_STR("NAME", "", name, int_tmpl),       TXT_STR("PROMPT", "", prompt, int_tmpl),
    TXT_INT("MIN_VAL", min_val, int_tmpl),     TXT_INT("MAX_VAL", max_val, int_tmpl),
    TXT_STR("ENTITY", "ALL", entity, int_tmpl), TXT_INT("DEF", def, int_tmpl),
    TXT_STR("GROUP", "", group, int_tmpl),     {}};

static const gen_txt_field_struc flt_fields[] = {TXT_STR("NAME", "", name, flt_tmpl),
                                                 TXT_STR("PROMPT", "", prompt, flt_tmpl),
                                                 TXT_DBL("MIN_VAL", min_val, flt_tmpl),
                                                 TXT_DBL("MAX_VAL", max_val, flt_tmpl),
                                                 TXT_STR("ENTITY", "ALL", entity, flt_tmpl),
                                                 TXT_DBL("DEF", def, flt_tmpl),
                                                 TXT_OPT("UNITS", "NO_UNITS", units, flt_tmpl, units_opts),
                                                 TXT_STR("GROUP", "", group, flt_tmpl),
                                                 {}};

// Top-level keywords: the FORCE_LIB switch and one repeated block kind per attribute type, each
// filling one array and count of atr_tmpl.
static const gen_txt_field_struc atr_fields[] = {TXT_OPT("FORCE_LIB", "NO", force_lib, atr_tmpl, no_yes_opts),
                                                 TXT_ARR("BOOLEAN", b, num_b, atr_file_bol, bol_fields),
                                                 TXT_ARR("TEXT", t, num_t, atr_file_txt, txt_fields),
                                                 TXT_ARR("OPTION", o, num_o, atr_file_opt, opt_fields),
                                                 TXT_ARR("INTEGER", i, num_i, atr_file_int, int_fields),
                                                 TXT_ARR("FLOAT", f, num_f, atr_file_flt, flt_fields),
                                                 {}};

// Frees the five kind arrays and zeroes the whole image, so every count reads 0 afterwards and a
// second call frees nothing.
static void atr_file_free(atr_file *img)
{
    void *arrays[] = {img->b, img->t, img->o, img->i, img->f};
    for (void *p : arrays)
        if (L_PTR(p))
            GEN_FREE(p);
    std::memset(img, 0, sizeof(*img));
}

/* The items of a ";"-separated list; empty items are skipped. */
static std::vector<std::string> split_list(const char *text)
{
    std::vector<std::string> out;
    std::string cur;
    // The separator and the terminator both end the current item, so the last item is flushed
    // without a separate step; for example "a;;b;" gives {"a", "b"}.
    for (const char *p = text;; p++) {
        if (*p == ';' || *p == '\0') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
            if (*p == '\0')
                break;
        } else {
            cur.push_back(*p);
        }
    }
    return out;
}

static void lower(char *text)
{
    gen__str_lower(text);
}

/* Name, prompt, group and entity mask of a block. The names are lower-cased
 * unless the file was read lower-cased already. */
static int elem_head(dml_atr_elem *elem, int type, const char *name, const char *prompt, const char *entity,
                     const char *group, bool with_group)
{
    // The memset clears the value union and the group, so a kind's fill, or a read with with_group
    // false, starts from zeros. The name is truncated to DML_ATR_LEN_NAME and lower-cased before
    // the empty-prompt case copies it as the prompt.
    std::memset(elem, 0, sizeof(*elem));
    elem->type = type;
    gen__str_cpy(elem->name, name, DML_ATR_LEN_NAME);
    lower(elem->name);
    gen__str_cpy(elem->prompt, STREMPTY(prompt) ? elem->name : prompt, DML_ATR_LEN_NAME);
    if (with_group)
        gen__str_cpy(elem->group, STREMPTY(group) ? "Custom" : group, DML_ATR_LEN_NAME);
    /* the entity texts of a file repeat ("feature" most often): the last
     * one parsed is kept with its mask */
    static std::string last_entity;
    // This cache is shared by every call and every file, keyed only by the entity text; have_last
    // keeps the very first call from matching its empty initial string.
    static uint32_t last_mask = 0;
    static bool have_last = false;
    if (have_last && last_entity == entity) {
        elem->ent_mask = last_mask;
        return E_OK;
    }
    // On a parse failure the cache is left as it was, so a bad entity text is never remembered
    // with a mask.
    GEN_RAISE(dml__atr_str2mask(entity, &elem->ent_mask));
    last_entity = entity;
    last_mask = elem->ent_mask;
    have_last = true;
    return E_OK;
}

/* Option names and deleted flags of an option block; the default is the last
 * option not deleted whose name is "DEF", else the first one not deleted. */
static int opt_fill(dml_atr_elem *elem, const atr_file_opt *o)
{
    // Options are lower-cased through a local copy, while the deleted flags are only tested on
    // their first letter, in either case.
    char options[LEN_ATR_LIST + 1];
    gen__str_cpy(options, o->options, LEN_ATR_LIST);
    lower(options);
    std::vector<std::string> names = split_list(options);
    std::vector<std::string> flags = split_list(o->deleted);
    int num = (int)names.size();
    elem->u.o.num_opts = num;
    // At least one slot is allocated, so an empty option list still gets buffers. On a failed
    // allocation the assert returns with whatever was already stored in elem, which the callers
    // release with opt_free.
    elem->u.o.opts = (char **)GEN_CALLOC(num > 0 ? num : 1, sizeof(char *));
    int32_t *del = (int32_t *)GEN_CALLOC(num > 0 ? num : 1, sizeof(int32_t));
    elem->u.o.del = del;
    GEN_ASSERT(L_PTR (elem->u.o.opts), IOL_SERV_STATUS_ARG);
    GEN_ASSERT(L_PTR (del), IOL_SERV_STATUS_ARG);
    for (int j = 0; j < num; j++) {
        elem->u.o.opts[j] = GEN_STRDUP(names[j].c_str());
        GEN_ASSERT(L_PTR (elem->u.o.opts[j]), IOL_SERV_STATUS_ARG);
        // An option with no matching flag counts as not deleted; for "a;b;c" with deleted
        // "NO;YES", only b is deleted.
        del[j] = j < (int)flags.size() && (flags[j][0] == 'y' || flags[j][0] == 'Y');
    }
    int def = -1;
    // There is no break, so a later matching name wins. Example: options "A;B;A", deleted
    // "NO;NO;YES", DEF "a" gives def 0, because index 2 is deleted; DEF "c" falls to the first
    // option not deleted, again 0. If every option is deleted, def becomes 0.
    for (int j = 0; j < num; j++)
        if (!del[j] && strcasecmp(names[j].c_str(), o->def) == 0)
            def = j;
    for (int j = 0; def < 0 && j < num; j++)
        if (!del[j])
            def = j;
    elem->u.o.def = def < 0 ? 0 : def;
    return E_OK;
}

// Frees the names, their array and the flags, relying on num_opts to count the names, then nulls
// both pointers so a repeated call does nothing.
static void opt_free(dml_atr_elem *elem)
{
    if (L_PTR(elem->u.o.opts)) {
        for (int j = 0; j < elem->u.o.num_opts; j++)
            if (L_PTR(elem->u.o.opts[j]))
                GEN_FREE(elem->u.o.opts[j]);
        GEN_FREE(elem->u.o.opts);
    }
    if (L_PTR(elem->u.o.del))
        GEN_FREE(elem->u.o.del);
    elem->u.o.opts = nullptr;
    elem->u.o.del = nullptr;
}

// def is lower-cased in place and stored as a pointer, not a copy: in atr_add_all it is a stack
// buffer that lives only through the add, while in iol__serv_read_atr_array it is the element's
// own duplicate. The bounds widen to fit the default; with min 5, max 10 and default "abc", min
// becomes 3 and max stays 10.
static void txt_fill(dml_atr_elem *elem, const atr_file_txt *t, char *def)
{
    lower(def);
    int len = (int)std::strlen(def);
    elem->u.t.def = def;
    elem->u.t.min_len = t->min_len < len ? t->min_len : len;
    elem->u.t.max_len = t->max_len > len ? t->max_len : len;
}

static void int_fill(dml_atr_elem *elem, const atr_file_int *n)
{
    elem->u.i.min_val = n->min_val;
    elem->u.i.max_val = n->max_val;
    // A default outside the range falls back to the minimum; min 1, max 10 and def 20 give 1.
    elem->u.i.def = n->def < n->min_val || n->def > n->max_val ? n->min_val : n->def;
}

static void flt_fill(dml_atr_elem *elem, const atr_file_flt *f)
{
    // Values are narrowed to float before the check, so the comparison uses the stored precision;
    // a NaN or out-of-range default becomes lo.
    float def = (float)f->def, lo = (float)f->min_val, hi = (float)f->max_val;
    elem->u.f.min_val = lo;
    elem->u.f.max_val = hi;
    elem->u.f.def = std::isnan(def) || def < lo || def > hi ? lo : def;
    elem->u.f.units = f->units;
}

/* Adds one definition of a file to a table. A system attribute that the
 * table held before the file (the installation's, read before the job's own
 * file) keeps that definition: an alike one is passed over in silence,
 * another one is refused with the table's report, and the file is read on.
 * held: the table was not empty before the file. */
static int atr_add_one(int atrid, dml_atr_elem *elem, bool held)
{
    // Only names starting with '.' get this check, and only when the table had entries before the
    // file. A name not found (n < 0) falls through to the plain add below.
    if (held && elem->name[0] == '.') {
        int n = -1;
        GEN_RAISE(dml__atr_find(atrid, elem->name, -1, &n));
        if (n >= 0) {
            dml_atr_elem *have = nullptr;
            int same = 0;
            GEN_RAISE(dml__atr_get_elem(atrid, n, &have));
            GEN_RAISE(dml__atr_same_elem(have, elem, 0, &same));
            if (same)
                return E_OK;
            // A differing definition is still offered to the table; its "exists" refusal is
            // swallowed so the rest of the file is read, while any other status is raised.
            const int status = dml__atr_add_serv(atrid, elem);
            if (status == DML_ATR_STATUS_EXISTS)
                return E_OK;
            GEN_RAISE(status);
            return E_OK;
        }
    }
    GEN_RAISE(dml__atr_add_serv(atrid, elem));
    return E_OK;
}

/* Adds the definitions of a file image to a table, kind by kind. */
static int atr_add_all(int atrid, const atr_file *img)
{
    int before = 0;
    // The count is taken once before any add, so definitions this same file adds never make held
    // true for its later blocks.
    GEN_RAISE(dml__atr_num_elem(atrid, 1, -1, &before));
    const bool held = before > 0;
    // One element is reused for every block; elem_head clears it before each kind fills it.
    dml_atr_elem elem;
    for (int k = 0; k < img->num_b; k++) {
        const atr_file_bol *b = &img->b[k];
        GEN_RAISE(elem_head(&elem, DML_ATR_TYPE_BOL, b->name, b->prompt, b->entity, b->group, true));
        elem.u.b.def = b->def;
        GEN_RAISE(atr_add_one(atrid, &elem, held));
    }
    for (int k = 0; k < img->num_t; k++) {
        const atr_file_txt *t = &img->t[k];
        GEN_RAISE(elem_head(&elem, DML_ATR_TYPE_TXT, t->name, t->prompt, t->entity, t->group, true));
        char def[LEN_ATR_DEF + 1];
        gen__str_cpy(def, t->def, LEN_ATR_DEF);
        txt_fill(&elem, t, def);
        GEN_RAISE(atr_add_one(atrid, &elem, held));
    }
    for (int k = 0; k < img->num_o; k++) {
        const atr_file_opt *o = &img->o[k];
        GEN_RAISE(elem_head(&elem, DML_ATR_TYPE_OPT, o->name, o->prompt, o->entity, o->group, true));
        // The option arrays are freed after the add whether or not it succeeded, and only then is
        // the status raised, so a failed block leaks no names.
        int status = opt_fill(&elem, o);
        if (status == E_OK)
            status = atr_add_one(atrid, &elem, held);
        opt_free(&elem);
        GEN_RAISE(status);
    }
    for (int k = 0; k < img->num_i; k++) {
        const atr_file_int *n = &img->i[k];
        GEN_RAISE(elem_head(&elem, DML_ATR_TYPE_INT, n->name, n->prompt, n->entity, n->group, true));
        int_fill(&elem, n);
        GEN_RAISE(atr_add_one(atrid, &elem, held));
    }
    for (int k = 0; k < img->num_f; k++) {
        const atr_file_flt *f = &img->f[k];
        GEN_RAISE(elem_head(&elem, DML_ATR_TYPE_FLT, f->name, f->prompt, f->entity, f->group, true));
        flt_fill(&elem, f);
        GEN_RAISE(atr_add_one(atrid, &elem, held));
    }
    // Kinds are added in the fixed order boolean, text, option, integer, float; the first failure
    // stops the file, and earlier definitions stay in the table.
    return E_OK;
}

/* iol__serv_read_atr
 *     Adds every definition of an attribute definition file to a table; with
 *     apply_force_lib the table's force_lib switch follows "FORCE_LIB".
 * Returns 0, 314501, or the reader's or the table's status. */
int iol__serv_read_atr(int atrid, const char *path, int apply_force_lib)
{
    GEN_ASSERT(L_PTR (path), IOL_SERV_STATUS_ARG);
    atr_file img;
    // Zeroing the image first means atr_file_free after a failed read frees only the arrays the
    // reader actually set.
    std::memset(&img, 0, sizeof(img));
    int status = gen__txt_read(path, &img, atr_fields, NULL, 2);
    // The switch is applied before any definition is added, and only when the read succeeded.
    if (status == E_OK && apply_force_lib)
        status = dml__atr_set_force_lib(atrid, img.force_lib);
    if (status == E_OK)
        status = atr_add_all(atrid, &img);
    atr_file_free(&img);
    GEN_RAISE(status);
    return E_OK;
}

/* Joins texts with ";", at most LEN_ATR_LIST characters. */
static void join_list(char *out, const std::vector<std::string> &items)
{
    // Items are joined with ";" and the result is cut at LEN_ATR_LIST characters, which can split
    // an item; {"a", "b"} gives "a;b".
    std::string s;
    for (size_t k = 0; k < items.size(); k++) {
        if (k)
            s += ";";
        s += items[k];
    }
    gen__str_cpy(out, s.c_str(), LEN_ATR_LIST);
}

/* iol__serv_write_atr
 *     Writes the table's definitions, sorted by kind, to an attribute
 *     definition file in capitals. Returns 0, 59001 for a definition of an
 *     unknown kind, or the writer's status. */
int iol__serv_write_atr(int atrid, const char *path)
{
    GEN_ASSERT(L_PTR (path), IOL_SERV_STATUS_ARG);
    int force_lib = 0;
    GEN_RAISE(dml__atr_get_force_lib(atrid, &force_lib));
    std::vector<atr_file_bol> b;
    std::vector<atr_file_txt> t;
    std::vector<atr_file_opt> o;
    std::vector<atr_file_int> n;
    std::vector<atr_file_flt> f;
    // The table is walked from position 0 until the next element comes back null; the records are
    // collected per kind, so the file groups them by kind whatever the table's order.
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    for (;;) {
        GEN_RAISE(dml__atr_next_elem(atrid, 0, -1, &pos, &elem));
        if (!elem)
            break;
        // The buffer has at least 512 characters (500 would be the record size), and it is cut to
        // LEN_ATR_ENTITY after conversion to fit the record.
        char entity[LEN_ATR_ENTITY + 1 > 512 ? LEN_ATR_ENTITY + 1 : 512];
        GEN_RAISE(dml__atr_mask2str(elem->ent_mask, entity));
        entity[LEN_ATR_ENTITY] = '\0';
// HEAD zeroes the record first, so the unused bytes of its fixed text arrays are written as zeros.
#define HEAD(rec)                                                                                          \
    do {                                                                                                   \
        std::memset(&(rec), 0, sizeof(rec));                                                               \
        gen__str_cpy((rec).name, elem->name, LEN_ATR_TEXT);                                                \
        gen__str_cpy((rec).prompt, elem->prompt, LEN_ATR_TEXT);                                            \
        gen__str_cpy((rec).group, elem->group, LEN_ATR_TEXT);                                              \
        gen__str_cpy((rec).entity, entity, LEN_ATR_ENTITY);                                                \
    } while (0)
        switch (elem->type) {
        case DML_ATR_TYPE_BOL: {
            atr_file_bol r;
            HEAD(r);
            r.def = elem->u.b.def ? 1 : 0;
            b.push_back(r);
            break;
        }
        case DML_ATR_TYPE_TXT: {
            atr_file_txt r;
            HEAD(r);
            gen__str_cpy(r.def, L_PTR(elem->u.t.def) ? elem->u.t.def : "", LEN_ATR_DEF);
            r.min_len = elem->u.t.min_len;
            r.max_len = elem->u.t.max_len;
            t.push_back(r);
            break;
        }
        case DML_ATR_TYPE_OPT: {
            atr_file_opt r;
            HEAD(r);
            std::vector<std::string> names, flags;
            for (int j = 0; j < elem->u.o.num_opts; j++) {
                names.push_back(L_PTR(elem->u.o.opts[j]) ? elem->u.o.opts[j] : "");
                flags.push_back(L_PTR(elem->u.o.del) && elem->u.o.del[j] ? "YES" : "NO");
            }
            // The stored default index is turned back into the option's name; an index outside the
            // list writes an empty DEF.
            int d = elem->u.o.def;
            gen__str_cpy(r.def, d >= 0 && d < (int)names.size() ? names[d].c_str() : "", LEN_ATR_DEF);
            join_list(r.options, names);
            join_list(r.deleted, flags);
            o.push_back(r);
            break;
        }
        case DML_ATR_TYPE_INT: {
            atr_file_int r;
            HEAD(r);
            r.def = elem->u.i.def;
            r.min_val = elem->u.i.min_val;
            r.max_val = elem->u.i.max_val;
            n.push_back(r);
            break;
        }
        case DML_ATR_TYPE_FLT: {
            atr_file_flt r;
            HEAD(r);
            r.def = elem->u.f.def;
            r.min_val = elem->u.f.min_val;
            r.max_val = elem->u.f.max_val;
            r.units = elem->u.f.units;
            f.push_back(r);
            break;
        }
        default:
            GEN_ASSERT(0, DML_ATR_STATUS_ARG);
        }
#undef HEAD
    }
    // The image borrows the vectors' storage, which stays valid until the function returns after
    // the write.
    atr_file img;
    img.force_lib = force_lib ? 1 : 0;
    img.b = b.data();
    img.num_b = (int32_t)b.size();
    img.t = t.data();
    img.num_t = (int32_t)t.size();
    img.o = o.data();
    img.num_o = (int32_t)o.size();
    img.i = n.data();
    img.num_i = (int32_t)n.size();
    img.f = f.data();
    img.num_f = (int32_t)f.size();
    GEN_RAISE(gen__txt_write(path, &img, atr_fields, 1));
    return E_OK;
}

/* iol__serv_read_atr_array
 *     Reads an attribute definition file, texts lower-cased, into a new array
 *     of definitions (booleans, texts, options, integers, floats); the group
 *     stays empty. The caller owns the array and the definitions' texts.
 * Returns 0, 314501, or the reader's status. */
int iol__serv_read_atr_array(const char *path, dml_atr_elem **elems_p, int *num_p)
{
    // The reader flag here differs from the one in iol__serv_read_atr; groups stay empty because
    // elem_head is called with with_group false.
    GEN_ASSERT(L_PTR (path) && L_PTR (elems_p) && L_PTR (num_p), IOL_SERV_STATUS_ARG);
    *elems_p = nullptr;
    *num_p = 0;
    atr_file img;
    std::memset(&img, 0, sizeof(img));
    GEN_RAISE(gen__txt_read(path, &img, atr_fields, NULL, 0));
    int total = img.num_b + img.num_t + img.num_o + img.num_i + img.num_f;
    // At least one element is allocated; if the allocation fails, the image is freed before the
    // assert returns.
    dml_atr_elem *elems = (dml_atr_elem *)GEN_CALLOC(total > 0 ? total : 1, sizeof(dml_atr_elem));
    if (elems == NULL)
        atr_file_free(&img);
    GEN_ASSERT(elems != NULL, IOL_SERV_STATUS_ARG);
    int k = 0, status = E_OK;
    // Each loop stops as soon as status fails, and k runs across all kinds, so the elements are
    // laid out booleans first, then texts, options, integers and floats.
    for (int j = 0; j < img.num_b && status == E_OK; j++, k++) {
        const atr_file_bol *r = &img.b[j];
        status = elem_head(&elems[k], DML_ATR_TYPE_BOL, r->name, r->prompt, r->entity, "", false);
        elems[k].u.b.def = r->def;
    }
    for (int j = 0; j < img.num_t && status == E_OK; j++, k++) {
        const atr_file_txt *r = &img.t[j];
        status = elem_head(&elems[k], DML_ATR_TYPE_TXT, r->name, r->prompt, r->entity, "", false);
        char *def = GEN_STRDUP(r->def);
        if (status == E_OK && !L_PTR(def)) {
            GEN_CHECK(L_PTR (elems[k].u.t.def));
            status = IOL_SERV_STATUS_ARG;
        }
        if (L_PTR(def))
            txt_fill(&elems[k], r, def);
    }
    for (int j = 0; j < img.num_o && status == E_OK; j++, k++) {
        const atr_file_opt *r = &img.o[j];
        status = elem_head(&elems[k], DML_ATR_TYPE_OPT, r->name, r->prompt, r->entity, "", false);
        if (status == E_OK)
            status = opt_fill(&elems[k], r);
    }
    // The integer and float fills run even after a failed elem_head; the loop condition then stops
    // at the next block.
    for (int j = 0; j < img.num_i && status == E_OK; j++, k++) {
        const atr_file_int *r = &img.i[j];
        status = elem_head(&elems[k], DML_ATR_TYPE_INT, r->name, r->prompt, r->entity, "", false);
        int_fill(&elems[k], r);
    }
    for (int j = 0; j < img.num_f && status == E_OK; j++, k++) {
        const atr_file_flt *r = &img.f[j];
        status = elem_head(&elems[k], DML_ATR_TYPE_FLT, r->name, r->prompt, r->entity, "", false);
        flt_fill(&elems[k], r);
    }
    atr_file_free(&img);
    if (status != E_OK) {
        // Every element is scanned, including those never reached; calloc left their pointers
        // null, so only the texts and option arrays that were set are freed.
        for (int j = 0; j < total; j++) {
            if (elems[j].type == DML_ATR_TYPE_TXT && L_PTR(elems[j].u.t.def))
                GEN_FREE(elems[j].u.t.def);
            if (elems[j].type == DML_ATR_TYPE_OPT)
                opt_free(&elems[j]);
        }
        GEN_FREE(elems);
        GEN_RAISE(status);
    }
    *elems_p = elems;
    *num_p = total;
    return E_OK;
}
