/* edt_ffilter_cmd.cpp
 *     Filter records as filter commands of the editor's command group: the
 *     command lines that rebuild a named filter (for saving it), and the
 *     commands run at once for the popups ("filter_set", "filter_adv_set",
 *     "filter_highlight"). A line is made by clearing the given-marks of the
 *     command's fields, giving the wanted fields typed values and letting the
 *     command language print the command with its marked fields. */
#include "edt.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#define ARG EDT_FFILTER_STATUS_ARG

namespace {

/* The command of a name in the editor's group, its marks cleared. */
int cmd_clear(int edt_num, const char *comm, int *cnum)
{
    // Looks up the command number of this name within the editor's group; cnum stays valid for the
    // later print of the same command.
    GEN_RAISE(gen__line_find_do(comm, edt_num, 1, 0, cnum));
    // Clears the given-marks of every field of the command, so fields left over from an earlier
    // use are not printed; only fields given after this call appear in the line.
    GEN_RAISE(gen__line_fields_mark(*cnum, 0));
    return E_OK;
}

/* Gives one field a typed value (kinds of edt.h and edt_ffilter.h): an int,
 * an option-set mask (unsigned), a double or a text. */
template <class T> int give(int edt_num, const char *comm, const char *field, int kind, T value)
{
    // Field values go through the window routines' set_args; without a window or that routine, the
    // call fails with ARG before anything is given.
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, kind, value));
    return E_OK;
}

int give_int(int edt_num, const char *comm, const char *field, int kind, int value)
{
    return give(edt_num, comm, field, kind, value);
}

int give_mask(int edt_num, const char *comm, const char *field, unsigned int mask)
{
    return give(edt_num, comm, field, EDT_ARG_OPTIONS, mask);
}

int give_real(int edt_num, const char *comm, const char *field, int kind, double value)
{
    return give(edt_num, comm, field, kind, value);
}

int give_text(int edt_num, const char *comm, const char *field, const char *text)
{
    // A null text is given as an empty string, so the field is still marked and printed rather
    // than skipped.
    return give(edt_num, comm, field, EDT_ARG_TEXT, text ? text : "");
}

int run(int edt_num, const char *comm)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    GEN_RAISE(win->exec(edt_num, comm));
    return E_OK;
}

/* The printed line of a command with its marked fields. */
int print(int edt_num, int cnum, char **line_p)
{
    int units = 0;
    // The editor's units are passed to the formatter so size fields print in the same units the
    // editor uses.
    GEN_RAISE(edt__data_units(edt_num, &units));
    GEN_RAISE(gen__line_format(cnum, units, line_p));
    return E_OK;
}

unsigned int bits(const int32_t *flags, int n)
{
    // Each nonzero flag i sets bit i of the mask. For example, flags {1,0,1,0,0} give mask 5.
    unsigned int mask = 0;
    for (int i = 0; i < n; i++)
        if (flags[i])
            mask |= 1u << i;
    return mask;
}

/* The nine fields of "filter_set" for a record. */
int give_filter_set(int edt_num, const char *name, const f_filter *filter, int profile, int update_popup)
{
    const char *c = "filter_set";
    int units = 0;
    // The same units are used to turn the include and exclude symbol filters into text.
    GEN_RAISE(edt__data_units(edt_num, &units));
    char *inc = nullptr, *exc = nullptr;
    GEN_RAISE(dml__fsym_filter_to_str(filter->include, units, &inc));
    // The exclude status is kept instead of raised, so the include text already allocated is freed
    // at the end before any failure is passed on.
    int status = dml__fsym_filter_to_str(filter->exclude, units, &exc);
    char dcode[32] = "";
    // A negative dcode leaves the text empty, so the field is given as "".
    if (filter->dcode >= 0)
        std::snprintf(dcode, sizeof(dcode), "%d", filter->dcode);
    // Each step runs only while all earlier steps have succeeded; the first failure skips the rest
    // and is raised after both texts are freed.
    if (status == E_OK)
        status = give_text(edt_num, c, "filter_name", name);
    if (status == E_OK)
        status = give_int(edt_num, c, "update_popup", EDT_ARG_OPTION, update_popup);
    if (status == E_OK)
        status = give_int(edt_num, c, "active", EDT_ARG_OPTION, filter->active ? 0 : 1);
    if (status == E_OK)
        status = give_mask(edt_num, c, "feat_types", bits(filter->types, 5));
    if (status == E_OK)
        status = give_mask(edt_num, c, "polarity", bits(filter->polarity, 2));
    if (status == E_OK)
        status = give_text(edt_num, c, "include_syms", inc);
    if (status == E_OK)
        status = give_text(edt_num, c, "exclude_syms", exc);
    if (status == E_OK)
        status = give_int(edt_num, c, "profile", EDT_ARG_OPTION, profile);
    if (status == E_OK)
        status = give_text(edt_num, c, "dcode", dcode);
    if (inc)
        GEN_FREE(inc);
    if (exc)
        GEN_FREE(exc);
    // This raise comes after the frees, so the two texts are released on both success and failure.
    GEN_RAISE(status);
    return E_OK;
}

/* Joins a list of names with ";" (at most 4999 characters). */
std::string joined(const f_filter_names &names)
{
    std::string out;
    // Entries with a null name are skipped, and ";" goes only between kept names. For example,
    // "U1", null, "U2" give "U1;U2".
    for (int i = 0; i < names.num_names; i++) {
        if (!names.names[i].name_str)
            continue;
        if (!out.empty())
            out += ';';
        out += names.names[i].name_str;
    }
    // The result is cut to 4999 characters even if that ends mid-name.
    if (out.size() > 4999)
        out.resize(4999);
    return out;
}

} // namespace

/* edt__ffilter_line_filter_set
 *     The "filter_set" line of a record. */
int edt__ffilter_line_filter_set(int edt_num, const char *name, const f_filter *f_filter, int profile,
                                 int update_popup, char **cmd_line, int *created)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(f_filter) && L_PTR(cmd_line) && L_PTR(created), ARG);
    *created = 0;
    int cnum = -1;
    // The marks are cleared before any field is given, so the printed line holds just the nine
    // fields of give_filter_set.
    GEN_RAISE(cmd_clear(edt_num, "filter_set", &cnum));
    GEN_RAISE(give_filter_set(edt_num, name, f_filter, profile, update_popup));
    // On success, *cmd_line receives the formatted text.
    GEN_RAISE(print(edt_num, cnum, cmd_line));
    *created = 1;
    return E_OK;
}

/* edt__ffilter_line_adv_set
 *     The "filter_adv_set" line with all 40 criteria of the advanced part. */
int edt__ffilter_line_adv_set(int edt_num, const char *name, const f_filter *f_filter, int update_popup,
                              char **cmd_line, int *created)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(f_filter) && L_PTR(cmd_line) && L_PTR(created), ARG);
    *created = 0;
    const char *c = "filter_adv_set";
    const struct a_filter *a = &f_filter->a_filter;
    int cnum = -1;
    GEN_RAISE(cmd_clear(edt_num, c, &cnum));
    GEN_RAISE(give_text(edt_num, c, "filter_name", name));
    GEN_RAISE(give_int(edt_num, c, "update_popup", EDT_ARG_OPTION, update_popup));
    const struct {
        const char *field;
        int32_t value;
    } dists[] = {{"min_dx", a->min_dx},         {"max_dx", a->max_dx},
                 {"min_dy", a->min_dy},         {"max_dy", a->max_dy},
                 {"min_length", a->min_length}, {"max_length", a->max_length},
                 {"min_width", a->min_width},   {"max_width", a->max_width},
                 {"min_diameter", a->min_diameter}, {"max_diameter", a->max_diameter},
                 {"min_resize", a->min_resize}, {"max_resize", a->max_resize}};
    // The twelve distance bounds are given as EDT_ARG_SIZE_MIL values.
    for (const auto &d : dists)
        GEN_RAISE(give_int(edt_num, c, d.field, EDT_ARG_SIZE_MIL, d.value));
    const struct {
        const char *field;
        double value;
    } reals[] = {{"min_t_ang", a->min_t_ang}, {"max_t_ang", a->max_t_ang}, {"min_sweep", a->min_sweep},
                 {"max_sweep", a->max_sweep}, {"max_angle", a->max_angle}, {"min_angle", a->min_angle}};
    // Angle, sweep and rotation bounds are given as plain reals.
    for (const auto &r : reals)
        GEN_RAISE(give_real(edt_num, c, r.field, EDT_ARG_REAL, r.value));
    const struct {
        const char *field;
        uint32_t mask;
    } masks[] = {{"angles", a->angles == 0xffffffffu ? 0x1fu : a->angles & 0x7fu}, {"mirror", a->mirror}, {"cw", a->cw},
                 {"barcode", a->barcode},       {"select", a->select}, {"atr", a->atr},
                 {"tbsm", (uint32_t)a->tbsm},   {"drilled", (uint32_t)a->drilled}};
    for (const auto &m : masks)
        GEN_RAISE(give_mask(edt_num, c, m.field, m.mask));
    const struct {
        const char *field;
        int32_t value;
    } ints[] = {{"min_islands", a->min_islands}, {"max_islands", a->max_islands}, {"min_holes", a->min_holes},
                {"max_holes", a->max_holes},     {"min_edges", a->min_edges},     {"max_edges", a->max_edges},
                {"min_strlen", a->min_strlen},   {"max_strlen", a->max_strlen}};
    for (const auto &i : ints)
        GEN_RAISE(give_int(edt_num, c, i.field, EDT_ARG_INT, i.value));
    // Area bounds are given as reals of the area kind, not the size kind.
    GEN_RAISE(give_real(edt_num, c, "max_area", EDT_ARG_AREA, a->max_area));
    GEN_RAISE(give_real(edt_num, c, "min_area", EDT_ARG_AREA, a->min_area));
    GEN_RAISE(give_text(edt_num, c, "string", a->string));
    GEN_RAISE(give_text(edt_num, c, "font", a->font));
    GEN_RAISE(give_text(edt_num, c, "atr_name", a->atr_name));
    GEN_RAISE(give_text(edt_num, c, "atr_val", a->atr_val));
    // The line is printed only after all fields are given; any earlier failure returns with
    // *created still 0.
    GEN_RAISE(print(edt_num, cnum, cmd_line));
    *created = 1;
    return E_OK;
}

/* edt__ffilter_line_comp_set
 *     The "filter_comp_set" line, made only when the filter is on and its
 *     component part is in force and differs from its defaults. */
int edt__ffilter_line_comp_set(int edt_num, const char *name, const f_filter *f_filter, int update_popup,
                               char **cmd_line, int *created)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(f_filter) && L_PTR(cmd_line) && L_PTR(created), ARG);
    *created = 0;
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    int in_force = 0;
    // in_force is decided against the editor's check layer.
    GEN_RAISE(dml__f_e_filter_is_active(edt__ffilter_check_lyr(edt_num), f_filter, &in_force));
    // Returning E_OK with created 0 means no line, not an error; the caller simply adds nothing.
    if (!f_filter->active || !f_filter->e_filter.active || !in_force)
        return E_OK;
    const char *c = "filter_comp_set";
    const struct e_filter *e = &f_filter->e_filter;
    int cnum = -1;
    GEN_RAISE(cmd_clear(edt_num, c, &cnum));
    GEN_RAISE(give_text(edt_num, c, "filter_name", name));
    GEN_RAISE(give_int(edt_num, c, "update_popup", EDT_ARG_OPTION, update_popup));
    const struct {
        const char *field;
        const f_filter_names *names;
    } lists[] = {{"ref_des_names", &e->ref_des_names}, {"pkg_names", &e->pkg_names},
                 {"part_names", &e->part_names},       {"net_names", &e->net_names},
                 {"cpn_names", &e->cpn_names},         {"ipn_names", &e->ipn_names},
                 {"mpn_names", &e->mpn_names},         {"vendor_names", &e->vendor_names},
                 {"rpkg_names", &e->rpkg_names},       {"bpkg_names", &e->bpkg_names}};
    for (const auto &l : lists)
        GEN_RAISE(give_text(edt_num, c, l.field, joined(*l.names).c_str()));
    const struct {
        const char *field;
        int32_t value;
    } sizes[] = {{"min_length", e->min_length}, {"max_length", e->max_length}, {"min_width", e->min_width},
                 {"max_width", e->max_width},   {"min_pitch", e->min_pitch},   {"max_pitch", e->max_pitch}};
    // The component sizes use EDT_ARG_SIZE, unlike the advanced part's EDT_ARG_SIZE_MIL.
    for (const auto &s : sizes)
        GEN_RAISE(give_int(edt_num, c, s.field, EDT_ARG_SIZE, s.value));
    GEN_RAISE(give_int(edt_num, c, "min_pin_count", EDT_ARG_INT, e->min_pin_count));
    GEN_RAISE(give_int(edt_num, c, "max_pin_count", EDT_ARG_INT, e->max_pin_count));
    // Only the low three bits of the component angles are given.
    GEN_RAISE(give_mask(edt_num, c, "angles", e->angles & 0x7u));
    GEN_RAISE(give_mask(edt_num, c, "mirror", (unsigned int)e->mirror));
    GEN_RAISE(print(edt_num, cnum, cmd_line));
    *created = 1;
    return E_OK;
}

/* edt__ffilter_line_atr_set
 *     The "filter_atr_set" line of one attribute condition. */
int edt__ffilter_line_atr_set(int edt_num, const char *name, const dml_fatr_filter_elem *fatr_e, char **cmd_line,
                              int *created)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(fatr_e) && L_PTR(cmd_line) && L_PTR(created), ARG);
    *created = 0;
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    // The step's job_atrid names the attribute table in which atr_num is looked up; elem supplies
    // the attribute name and its option texts.
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, fatr_e->atr_num, &elem));
    GEN_ASSERT(L_PTR (elem), ARG);
    const char *c = "filter_atr_set";
    int cnum = -1;
    GEN_RAISE(cmd_clear(edt_num, c, &cnum));
    GEN_RAISE(give_text(edt_num, c, "filter_name", name));
    GEN_RAISE(give_text(edt_num, c, "attribute", elem->name));
    // Option 0 is used when check is set and 1 otherwise.
    GEN_RAISE(give_int(edt_num, c, "condition", EDT_ARG_OPTION, fatr_e->check ? 0 : 1));
    switch (fatr_e->type) {
    case DML_ATR_TYPE_TXT:
        GEN_RAISE(give_text(edt_num, c, "text", fatr_e->value.text));
        break;
    case DML_ATR_TYPE_OPT: {
        // An option condition stores an index in w[0]. It is checked against num_opts before opts
        // is read, so an index out of range fails with ARG.
        int opt = fatr_e->value.w[0];
        GEN_ASSERT(opt >= 0 && opt < elem->u.o.num_opts, ARG);
        GEN_RAISE(give_text(edt_num, c, "option", elem->u.o.opts[opt]));
        break;
    }
    case DML_ATR_TYPE_INT:
        GEN_RAISE(give_int(edt_num, c, "min_int_val", EDT_ARG_INT, fatr_e->value.w[0]));
        GEN_RAISE(give_int(edt_num, c, "max_int_val", EDT_ARG_INT, fatr_e->value.w[1]));
        break;
    case DML_ATR_TYPE_FLT: {
        float mn, mx;
        // A float condition stores the bits of two floats in w[0] and w[1]; memcpy reads them back
        // as floats.
        std::memcpy(&mn, &fatr_e->value.w[0], sizeof mn);
        std::memcpy(&mx, &fatr_e->value.w[1], sizeof mx);
        GEN_RAISE(give_real(edt_num, c, "min_float_val", EDT_ARG_REAL, mn));
        GEN_RAISE(give_real(edt_num, c, "max_float_val", EDT_ARG_REAL, mx));
        break;
    }
    // A boolean condition needs no value field; the line carries only the attribute and the
    // condition.
    case DML_ATR_TYPE_BOL:
        break;
    default:
        // An attribute type not handled above returns EDT_FFILTER_STATUS_ATR_KIND with no line and
        // created still 0.
        return EDT_FFILTER_STATUS_ATR_KIND;
    }
    GEN_RAISE(print(edt_num, cnum, cmd_line));
    *created = 1;
    return E_OK;
}

/* edt__ffilter_cmd_lines
 *     The lines that rebuild a filter under a name: "filter_set", then
 *     "filter_adv_set" when the advanced part is in force, "filter_comp_set"
 *     when the component part is, and one "filter_atr_set" per condition.
 *     On a failure the lines made so far are freed. */
int edt__ffilter_cmd_lines(int edt_num, const char *name, const f_filter *f_filter, int profile, int update_popup,
                           char ***comm_arr_p, int *comm_lines_num_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(name) && L_PTR(f_filter) && L_PTR(comm_arr_p) && L_PTR(comm_lines_num_p), ARG);
    *comm_arr_p = nullptr;
    *comm_lines_num_p = 0;
    // The list starts with 10 slots and doubles each time it fills.
    int alloc = 10, num = 0;
    char **lines = (char **)GEN_CALLOC(alloc, sizeof(char *));
    GEN_ASSERT(L_PTR (lines), ARG);
    // add takes ownership of line. If growing the list fails, the line is freed so it is not lost,
    // and lines still holds the earlier entries for cleanup.
    auto add = [&](char *line) -> int {
        if (num == alloc) {
            void *_new_buf = GEN_REALLOC(lines, alloc * 2 * sizeof(char *));
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                GEN_FREE(line);
                return ARG;
            }
            lines = (char **)_new_buf;
            alloc *= 2;
        }
        lines[num++] = line;
        return E_OK;
    };
    int status = E_OK;
    char *line = nullptr;
    int created = 0, adv = 0;
    // On success, "filter_set" always yields a line.
    status = edt__ffilter_line_filter_set(edt_num, name, f_filter, profile, update_popup, &line, &created);
    if (status == E_OK && created)
        status = add(line);
    if (status == E_OK)
        status = dml__f_a_filter_is_active(f_filter, &adv);
    if (status == E_OK && adv) {
        status = edt__ffilter_line_adv_set(edt_num, name, f_filter, update_popup, &line, &created);
        if (status == E_OK && created)
            status = add(line);
    }
    if (status == E_OK) {
        // The component builder decides for itself whether to make a line; created 0 just adds
        // nothing.
        status = edt__ffilter_line_comp_set(edt_num, name, f_filter, update_popup, &line, &created);
        if (status == E_OK && created)
            status = add(line);
    }
    // One "filter_atr_set" line is made per attribute condition, in element order, and the loop
    // stops at the first failure.
    for (int i = 0; status == E_OK && i < f_filter->fatr_filter.num_elem; i++) {
        status = edt__ffilter_line_atr_set(edt_num, name, &f_filter->fatr_filter.elem[i], &line, &created);
        if (status == E_OK && created)
            status = add(line);
    }
    if (status != E_OK) {
        // Only the num lines already added are freed; the outputs stay null and 0.
        gen__str_list_free(lines, num);
        GEN_RAISE(status);
    }
    *comm_arr_p = lines;
    *comm_lines_num_p = num;
    return E_OK;
}

/* edt__ffilter_cmd_filter_set
 *     Runs "filter_set" for a record (not refreshing the popup's fields),
 *     then, when its advanced part is in force, "filter_adv_set" with the
 *     angle and resize ranges. */
int edt__ffilter_cmd_filter_set(int edt_num, const char *name, const f_filter *f_filter, int profile)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(f_filter), ARG);
    int cnum = -1;
    // The marks are cleared before giving fields, so the run uses exactly the nine fields given
    // below.
    GEN_RAISE(cmd_clear(edt_num, "filter_set", &cnum));
    // Here update_popup is fixed to option 1, while the line builders take the caller's value.
    GEN_RAISE(give_filter_set(edt_num, name, f_filter, profile, 1));
    GEN_RAISE(run(edt_num, "filter_set"));
    int adv = 0;
    // When the advanced part is not in force, only "filter_set" is run.
    GEN_RAISE(dml__f_a_filter_is_active(f_filter, &adv));
    if (!adv)
        return E_OK;
    const char *c = "filter_adv_set";
    // Only for the histogram filter are the marks of "filter_adv_set" cleared first, so its run
    // carries just the five fields given here. For other names, fields given earlier to that
    // command keep their marks.
    if (strcasecmp(name, EDT_FFILTER_HISTOGRAM) == 0)
        GEN_RAISE(cmd_clear(edt_num, c, &cnum));
    const struct a_filter *a = &f_filter->a_filter;
    GEN_RAISE(give_text(edt_num, c, "filter_name", name));
    GEN_RAISE(give_real(edt_num, c, "max_angle", EDT_ARG_REAL, a->max_angle));
    GEN_RAISE(give_real(edt_num, c, "min_angle", EDT_ARG_REAL, a->min_angle));
    GEN_RAISE(give_int(edt_num, c, "max_resize", EDT_ARG_SIZE_MIL, a->max_resize));
    GEN_RAISE(give_int(edt_num, c, "min_resize", EDT_ARG_SIZE_MIL, a->min_resize));
    GEN_RAISE(run(edt_num, c));
    return E_OK;
}

/* edt__ffilter_cmd_filter_highlight
 *     Runs "filter_highlight" on a layer (-1: the affected layers). */
int edt__ffilter_cmd_filter_highlight(int edt_num, int lyrid, const char *name, int lines_only, int ovals_only,
                                      int min_len, int max_len, double min_angle, double max_angle)
{
    GEN_ASSERT(L_PTR (name), ARG);
    // With lyrid equal to NULL_DID the layer text stays empty, which stands for the affected
    // layers.
    char layer[LEN_NAME + 1] = "";
    if (lyrid != NULL_DID) {
        dml_data_arg a = DML_ARG("name", layer);
        GEN_RAISE(dml__data_get(lyrid, &a, 1));
    }
    const char *c = "filter_highlight";
    GEN_RAISE(give_text(edt_num, c, "layer", layer));
    GEN_RAISE(give_text(edt_num, c, "filter_name", name));
    // Each flag becomes option 0 when set and 1 when clear.
    GEN_RAISE(give_int(edt_num, c, "lines_only", EDT_ARG_OPTION, lines_only ? 0 : 1));
    GEN_RAISE(give_int(edt_num, c, "ovals_only", EDT_ARG_OPTION, ovals_only ? 0 : 1));
    // Length bounds are given as EDT_ARG_SIZE values. No marks are cleared for this command before
    // its fields are given and it is run.
    GEN_RAISE(give_int(edt_num, c, "min_len", EDT_ARG_SIZE, min_len));
    GEN_RAISE(give_int(edt_num, c, "max_len", EDT_ARG_SIZE, max_len));
    GEN_RAISE(give_real(edt_num, c, "min_angle", EDT_ARG_REAL, min_angle));
    GEN_RAISE(give_real(edt_num, c, "max_angle", EDT_ARG_REAL, max_angle));
    GEN_RAISE(run(edt_num, c));
    return E_OK;
}
