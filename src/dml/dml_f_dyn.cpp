/* dml_f_dyn.cpp
 *     Dynamic fields of text strings: "$$NAME", "$#NAME" and "$${NAME}" stand
 *     for today's date and time, the job, step and layer names, the text's
 *     coordinates or an entity attribute of the layer and its ancestors. The
 *     stored string keeps the fields; expansion gives a new string of at most
 *     999 characters. The clock can be replaced (tests). */
#include "dml.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#define DML_DYN_TEXT_LEN 1000 /* a name or an output of at most 999 characters */
#define DML_DYN_NAME_LEN 1000

typedef int (*dml_f_dyn_rtn)(const dml_f_struc *f, int lyrid, int flag, char **text_p);

typedef struct {
    const char *name;
    dml_f_dyn_rtn formatter;
    int32_t flag;
} dml_f_dyn_field_struc;

static long long (*dml_f_dyn_clock)(void) = nullptr;

/* dml__f_dyn_set_clock
 *     The routine giving the current time in seconds for the date and time
 *     fields; null restores the system clock. */
void dml__f_dyn_set_clock(long long (*clock)(void))
{
    dml_f_dyn_clock = clock;
}

static long long dml_f_dyn_now(void)
{
    if (dml_f_dyn_clock)
        return dml_f_dyn_clock();
    return (long long)std::time(nullptr);
}

static int dml_f_dyn_copy(const char *value, char **text_p)
{
    *text_p = GEN_STRDUP(value);
    GEN_ASSERT((*text_p) != NULL, 2);
    return E_OK;
}

/* dml__f_dyn_strftime
 *     The current local time in a strftime format. */
static int dml__f_dyn_strftime(const char *format, char **text_p)
{
    std::time_t t = (std::time_t)dml_f_dyn_now();
    struct tm tmv;
    GEN_ASSERT(localtime_r(&t, &tmv) != NULL, DML_F_STATUS_ARG);
    char buf[56];
    if (std::strftime(buf, sizeof(buf), format, &tmv) == 0)
        buf[0] = '\0';
    GEN_RAISE(dml_f_dyn_copy(buf, text_p));
    return E_OK;
}

static int dml__f_dyn_date_mdy(const dml_f_struc *, int, int flag, char **text_p)
{
    GEN_RAISE(dml_f_dyn_copy(gen__str_date_text(dml_f_dyn_now(), 1, flag), text_p));
    return E_OK;
}

static int dml__f_dyn_date_dmy(const dml_f_struc *, int, int flag, char **text_p)
{
    GEN_RAISE(dml_f_dyn_copy(gen__str_date_text(dml_f_dyn_now(), 2, flag), text_p));
    return E_OK;
}

static int dml__f_dyn_dd(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml__f_dyn_strftime("%d", text_p));
    return E_OK;
}

static int dml__f_dyn_week_day(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml__f_dyn_strftime("%A", text_p));
    return E_OK;
}

static int dml__f_dyn_mm(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml__f_dyn_strftime("%m", text_p));
    return E_OK;
}

static int dml__f_dyn_yy(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml__f_dyn_strftime("%y", text_p));
    return E_OK;
}

static int dml__f_dyn_yyyy(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml__f_dyn_strftime("%Y", text_p));
    return E_OK;
}

static int dml__f_dyn_ww(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml__f_dyn_strftime("%U", text_p));
    return E_OK;
}

static int dml__f_dyn_time(const dml_f_struc *, int, int, char **text_p)
{
    GEN_RAISE(dml_f_dyn_copy(gen__str_time_text(dml_f_dyn_now(), 2), text_p));
    return E_OK;
}

static int dml__f_dyn_job(const dml_f_struc *, int lyrid, int, char **text_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    char name[DML_DYN_NAME_LEN];
    GEN_RAISE(dml__data_get_name(jobid, name));
    GEN_RAISE(dml_f_dyn_copy(name, text_p));
    return E_OK;
}

static int dml__f_dyn_step(const dml_f_struc *, int lyrid, int, char **text_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    int parent = NULL_DID;
    char name[DML_DYN_NAME_LEN];
    GEN_RAISE(dml__data_get_parent(lyrid, &parent, name));
    GEN_RAISE(dml_f_dyn_copy(name, text_p));
    return E_OK;
}

static int dml__f_dyn_layer(const dml_f_struc *, int lyrid, int, char **text_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    char name[DML_DYN_NAME_LEN];
    GEN_RAISE(dml__data_get_name(lyrid, name));
    GEN_RAISE(dml_f_dyn_copy(name, text_p));
    return E_OK;
}

static int dml__f_dyn_x(const dml_f_struc *f, int, int flag, char **text_p)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    char buf[64];
    GEN_RAISE(dml__data_val2str(f->f.text.x, flag, 0, 1, buf));
    GEN_RAISE(dml_f_dyn_copy(buf, text_p));
    return E_OK;
}

static int dml__f_dyn_y(const dml_f_struc *f, int, int flag, char **text_p)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    char buf[64];
    GEN_RAISE(dml__data_val2str(f->f.text.y, flag, 0, 1, buf));
    GEN_RAISE(dml_f_dyn_copy(buf, text_p));
    return E_OK;
}

static const dml_f_dyn_field_struc dml_f_dyn_fields[] = {
    {"DATE", dml__f_dyn_date_mdy, 0},
    {"DATE-MMDDYY", dml__f_dyn_date_mdy, 0},
    {"DATE-DDMMYY", dml__f_dyn_date_dmy, 0},
    {"DATE-MMDDYYYY", dml__f_dyn_date_mdy, 1},
    {"DATE-DDMMYYYY", dml__f_dyn_date_dmy, 1},
    {"DD", dml__f_dyn_dd, 0},
    {"WEEK-DAY", dml__f_dyn_week_day, 0},
    {"MM", dml__f_dyn_mm, 0},
    {"YY", dml__f_dyn_yy, 0},
    {"YYYY", dml__f_dyn_yyyy, 0},
    {"WW", dml__f_dyn_ww, 0},
    {"TIME", dml__f_dyn_time, 0},
    {"JOB", dml__f_dyn_job, 0},
    {"STEP", dml__f_dyn_step, 0},
    {"LAYER", dml__f_dyn_layer, 0},
    {"X", dml__f_dyn_x, 0},
    {"Y", dml__f_dyn_y, 0},
    {"X_MM", dml__f_dyn_x, 1},
    {"Y_MM", dml__f_dyn_y, 1},
};
#define DML_F_DYN_FIELDS_LEN ((int)(sizeof(dml_f_dyn_fields) / sizeof(dml_f_dyn_fields[0])))

/* The field at the marker str[i], str[i+1]: its name (trimmed unless it is
 * the rest of the string) and the position just past the field; an empty
 * name when none of the rules gives one. */
static void dml_f_dyn_field_name(const char *str, int i, int len, char (&name)[DML_DYN_NAME_LEN], int *end_p)
{
    int avail = len - (i + 2); /* characters after the marker */
    const char *p = str + i + 2;
    name[0] = '\0';
    auto take = [&](const char *from, int n) -> bool {
        if (n <= 0 || n >= (int)sizeof(name) - 1)
            return false;
        std::memcpy(name, from, (size_t)n);
        name[n] = '\0';
        gen__str_trim(name);
        return name[0] != '\0';
    };
    if (avail >= 3 && p[0] == '{') {
        const char *close = std::strchr(p + 1, '}');
        if (close && take(p + 1, (int)(close - (p + 1)))) {
            *end_p = (int)(close - str) + 1;
            return;
        }
    }
    if (avail >= 2) {
        const char *blank = std::strchr(p, ' ');
        if (blank && take(p, (int)(blank - p))) {
            *end_p = (int)(blank - str);
            return;
        }
    }
    if (avail >= 3) {
        const char *next = std::strstr(p, "$$");
        if (!next)
            next = std::strstr(p, "$#");
        if (next && take(p, (int)(next - p))) {
            *end_p = (int)(next - str);
            return;
        }
    }
    int n = avail;
    if (!GEN_CHECK(STRLEN(&str[i+2]) <= (sizeof(name)-1)))
        n = (int)sizeof(name) - 1;
    std::memcpy(name, p, (size_t)n);
    name[n] = '\0';
    *end_p = i + 2 + n;
}

/* The value of a field name: a built-in field or an entity attribute of the
 * layer; *value_p stays null when the name is neither. */
static int dml_f_dyn_value(const dml_f_struc *f, int lyrid, const char *name, char **value_p)
{
    *value_p = nullptr;
    for (int r = 0; r < DML_F_DYN_FIELDS_LEN; r++) {
        if (gen__str_cmp_nc(dml_f_dyn_fields[r].name, name) != 0)
            continue;
        GEN_RAISE(dml_f_dyn_fields[r].formatter(f, lyrid, dml_f_dyn_fields[r].flag, value_p));
        return E_OK;
    }
    if (lyrid == NULL_DID || !VALID_ID(lyrid))
        return E_OK;
    char s[500];
    int found = 0;
    GEN_RAISE(dml__etr_get_str_by_name(lyrid, name, s, &found));
    if (found) {
        *value_p = GEN_STRDUP(s);
        GEN_ASSERT(((*value_p)) != NULL, 2);
    }
    return E_OK;
}

/* dml__f_text_expand
 *     The string with its dynamic fields expanded, in a new string. With
 *     marker set only "$#" fields are expanded. */
int dml__f_text_expand(const dml_f_struc *f, const char *str, int lyrid, int marker, char **string_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (string_p), DML_F_STATUS_ARG);
    *string_p = nullptr;
    char string[DML_DYN_TEXT_LEN];
    int num_string = 0;
    int len = (int)std::strlen(str);
    char name[DML_DYN_NAME_LEN];
    int i = 0;
    while (i < len) {
        char *value = nullptr;
        int end = i + 1;
        if (str[i] == '$' && (str[i + 1] == '$' || str[i + 1] == '#') && len - (i + 2) >= 1) {
            dml_f_dyn_field_name(str, i, len, name, &end);
            if (name[0] != '\0' && (marker == 0 || str[i + 1] == '#'))
                GEN_RAISE(dml_f_dyn_value(f, lyrid, name, &value));
        }
        if (value) {
            gen__str_upper(value);
            int l = (int)std::strlen(value);
            if (!GEN_CHECK(num_string < (int)sizeof (string) - 1 - l)) {
                GEN_FREE(value);
                return DML_F_STATUS_ARG;
            }
            std::memcpy(string + num_string, value, (size_t)l);
            num_string += l;
            GEN_FREE(value);
            i = end;
            continue;
        }
        GEN_ASSERT(num_string < (int)sizeof (string) - 1, DML_F_STATUS_ARG);
        string[num_string++] = str[i++];
    }
    string[num_string] = '\0';
    *string_p = GEN_STRDUP(string);
    GEN_ASSERT((*string_p) != NULL, 2);
    return E_OK;
}

/* dml__f_text_dyn_names
 *     The names a text may use as fields: the built-in ones in table order,
 *     then the entity attributes that apply to the entity and its ancestors.
 *     Released with gen__str_list_free. */
int dml__f_text_dyn_names(int id, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_names_p), DML_F_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    char **names = (char **)GEN_MALLOC(DML_F_DYN_FIELDS_LEN * (int)sizeof(char *));
    GEN_ASSERT(L_PTR (names), DML_F_STATUS_ARG);
    int num_names = 0;
    for (int i = 0; i < DML_F_DYN_FIELDS_LEN; i++) {
        names[i] = GEN_STRDUP(dml_f_dyn_fields[i].name);
        if (!GEN_CHECK((names[i]) != NULL)) {
            gen__str_list_free(names, num_names);
            return 2;
        }
        num_names++;
    }
    char **atr_names = nullptr;
    int num_atr = 0;
    if (VALID_ID(id)) {
        int status = dml__etr_names(id, &atr_names, &num_atr);
        if (status != E_OK) {
            GEN_TRACE();
            gen__str_list_free(names, num_names);
            return status;
        }
    }
    if (num_atr > 0) {
        void *_new_buf = GEN_REALLOC(names, (num_names + num_atr) * (int)sizeof(char *));
        if (!GEN_CHECK(L_PTR(_new_buf))) {
            gen__str_list_free(names, num_names);
            gen__str_list_free(atr_names, num_atr);
            return DML_F_STATUS_ARG;
        }
        names = (char **)_new_buf;
        for (int i = 0; i < num_atr; i++)
            names[num_names + i] = atr_names[i];
        num_names += num_atr;
        GEN_FREE(atr_names);
    }
    *names_p = names;
    *num_names_p = num_names;
    return E_OK;
}
