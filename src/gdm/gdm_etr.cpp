/* gdm_etr.cpp
 *     The Attributes Popup: the entity attributes of one job entity shown in
 *     two groups (system and user), one field per value the entity holds,
 *     with Apply, Defaults and Close, the title kept in step with the entity
 *     and at most one popup per entity. In the viewer the buttons that change
 *     values are disabled, so the popup only shows. */
#include "gdm.h"

#include "csn.h"
#include "dml.h"
#include "gui.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// True when n names a popup record inside the table that is in use (its page is not -1); the loops
// over every record use it to skip free ones.
#define L_ETR(n) ((n) >= 0 && (n) < num_etr && etr_tab[(n)].page != -1)

namespace
{

/* One open popup; page -1 marks a free record. */
struct etr_struc {
    // The job entity the popup shows; records are matched by it, so one entity has at most one
    // popup.
    int32_t id;
    // The page descriptor of the popup window, or -1 while the record is free.
    int32_t page;
    // Set by an option choice, an accepted text edit or Defaults, and cleared by Apply; Close asks
    // before discarding while it is set.
    uint8_t changed;
    int32_t units; /* the units the length fields show: 0 inch, 1 metric */
};

// Number of records added each time the table is full.
constexpr int ETR_GROW = 20;
// Index at which the title is cut, so a label keeps at most 199 characters.
constexpr int ETR_TITLE_MAX = 199;
// Size of the text buffers for one field's value; applied texts are cut to this length.
constexpr int ETR_TEXT_MAX = 5000;
constexpr int ETR_BG = 608585;

// Table of popup records, reallocated by alloc_etr, so a pointer into it held across alloc_etr may
// no longer be valid.
etr_struc *etr_tab = nullptr;
int num_etr = 0;
// Routine that stores one attribute from its name and printed value; gdm__etr_init requires it,
// and gdm__etr_open and gdm__etr_close check it is set.
gdm_etr_exec_rtn etr_exec = nullptr;
gdm_etr_close_rtn etr_exec_close = nullptr;
// The editor lookup and editor units routines; both must be set before popup_units takes an
// editor's units.
gdm_etr_find_edt_rtn find_edt = nullptr;
gdm_etr_edt_units_rtn edt_units = nullptr;
// Keeps gdm__etr_init from registering gdm__etr_inform more than once.
bool inform_added = false;

gui_page_res_struc centred[2] = {{"alignment", 36}, {}};

int etr_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* The popup of an entity, -1 when none is open. */
int find_etr(int id)
{
    // Linear search over every record, free ones skipped.
    for (int k = 0; k < num_etr; k++)
        if (etr_tab[k].page != -1 && etr_tab[k].id == id)
            return k;
    return -1;
}

// Finds the record that owns a page descriptor; if several match, the last wins, and finding none
// is an argument error.
int etr_of_page(int pd, int *etr_num_p)
{
    int etr_num = -1;
    for (int k = 0; k < num_etr; k++)
        if (etr_tab[k].page != -1 && etr_tab[k].page == pd)
            etr_num = k;
    *etr_num_p = etr_num;
    GEN_ASSERT(etr_num != -1, GDM_ETR_STATUS_ARG);
    return E_OK;
}

/* The first free record, the table growing by 20 when none is. */
int alloc_etr(int *etr_num_p)
{
    // Reuses the first free record before growing the table.
    for (int k = 0; k < num_etr; k++)
        if (etr_tab[k].page == -1) {
            *etr_num_p = k;
            return E_OK;
        }
    // With 20 records all in use, the table grows to 40, records 20 to 39 are marked free and
    // record 20 is returned.
    auto *t = static_cast<etr_struc *>(GEN_REALLOC(etr_tab, (size_t)(num_etr + ETR_GROW) * sizeof(etr_struc)));
    GEN_ASSERT(L_PTR(t), GDM_ETR_STATUS_ALLOC);
    etr_tab = t;
    for (int k = num_etr; k < num_etr + ETR_GROW; k++)
        etr_tab[k] = {-1, -1, 0, 0};
    *etr_num_p = num_etr;
    num_etr += ETR_GROW;
    return E_OK;
}

// Reads one 32-bit integer property of an entity into an int.
int get_int(int id, const char *prop, int *value)
{
    int32_t v = 0;
    dml_data_arg arg = DML_ARG(prop, &v);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    *value = v;
    return E_OK;
}

// The attribute set comes from the job, not the entity: the entity's jobid is read first, then
// that job's job_atrid.
int job_atrid(int id, int *atrid_p)
{
    int jobid = NULL_DID;
    GEN_RAISE(get_int(id, "jobid", &jobid));
    GEN_RAISE(get_int(jobid, "job_atrid", atrid_p));
    return E_OK;
}

/* The name of an attribute's field: the attribute name, or "atr_<number>"
 * for a name longer than the page layer keeps. */
void field_name(const dml_atr_elem *elem, int atr_num, char *buf, size_t size)
{
    // The buffer of GUI_PAGE_NAME_LEN + 8 leaves room for "atr_" and the number, so attribute 12
    // with an overlong name gets the field "atr_12".
    if (std::strlen(elem->name) < GUI_PAGE_NAME_LEN)
        std::snprintf(buf, size, "%s", elem->name);
    else
        std::snprintf(buf, size, "atr_%d", atr_num);
}

// System attributes are those whose name starts with a dot; they go into the first group of the
// popup.
bool is_system(const dml_atr_elem *elem)
{
    return elem->name[0] == '.';
}

/* The step or symbol whose editor shows an entity: itself, or a layer's parent. */
int shown_stp(int id, int *stpid_p)
{
    *stpid_p = id;
    // A layer is shown in its parent's editor; any other entity is looked up as itself.
    if (ENT_TYPE(id) == DML_ENT_TYPE_LYR)
        *stpid_p = ENT_PARENT(id);
    return E_OK;
}

/* The units of a popup: those of the editor that shows the entity, else
 * the configured default ("wox_def_units", metric unless "inch"). */
int popup_units(int id, int *units_p)
{
    *units_p = 0;
    int stpid = NULL_DID, edt_num = -1;
    GEN_RAISE(shown_stp(id, &stpid));
    // Without both editor routines, or for an invalid step id, the editor is not consulted and the
    // configured default is used.
    if (find_edt && edt_units && VALID_ID(stpid)) {
        GEN_RAISE(find_edt(stpid, &edt_num));
        if (edt_num != -1) {
            GEN_RAISE(edt_units(edt_num, units_p));
            return E_OK;
        }
    }
    // When wox_def_units is not set, the popup stays at 0 (inch); any set value other than "inch",
    // compared without case, gives 1 (metric).
    std::string val;
    bool found = false;
    GEN_RAISE(gen__cfg_get_text("wox_def_units", &val, &found));
    if (found && gen__str_cmp_nc(val.c_str(), "inch") != 0)
        *units_p = 1;
    return E_OK;
}

/* ---- options ---- */

/* Whether option k is offered by a field built with the index build. */
bool offered(const dml_atr_elem *elem, int k, int build)
{
    // An option is hidden only when its del flag is set, but the one the field was built with
    // stays, so a value already stored remains selectable.
    return !(elem->u.o.del && elem->u.o.del[k]) || k == build;
}

// Maps an option index to its position among the offered options: with 4 options, del[1] set and
// build 2, the shown options are 0, 2 and 3, so value 3 is at position 2. A value not offered is
// an argument error.
int opt_position(const dml_atr_elem *elem, int build, int value, int *pos_p)
{
    int active_opt = -1;
    for (int k = 0, pos = 0; k < elem->u.o.num_opts; k++)
        if (offered(elem, k, build)) {
            if (k == value)
                active_opt = pos;
            pos++;
        }
    GEN_ASSERT(active_opt != -1, GDM_ETR_STATUS_ARG);
    *pos_p = active_opt;
    return E_OK;
}

// The inverse of opt_position: position 1 in the same example gives option 2; a position past the
// shown list is an argument error.
int opt_index(const dml_atr_elem *elem, int build, int pos_wanted, int *index_p)
{
    int opt = -1;
    for (int k = 0, pos = 0; k < elem->u.o.num_opts; k++)
        if (offered(elem, k, build)) {
            if (pos == pos_wanted)
                opt = k;
            pos++;
        }
    GEN_ASSERT(opt != -1, GDM_ETR_STATUS_ARG);
    *index_p = opt;
    return E_OK;
}

/* The option index a field was built with (the high half of its client
 * number), -1 for none. */
int field_build_index(int pd, const char *name, int *build_p)
{
    // build_fields packs the build index in the high 16 bits of the client number and 0xffff there
    // for other fields, which the int16_t cast turns into -1.
    gui_page_resp_struc resp;
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    *build_p = (int16_t)((uint32_t)resp.client_data >> 16);
    gui__page_free_resp(&resp);
    return E_OK;
}

/* ---- values in fields ---- */

/* Shows a value in its field as the popup shows stored values. */
int show_val(const etr_struc *etr, const dml_atr_elem *elem, const char *name, const dml_atr_val *val)
{
    // Yes/no fields show option 1 for any nonzero value and 0 otherwise; option fields select the
    // value's position in their shown list.
    switch (elem->type) {
    case DML_ATR_TYPE_BOL: {
        const int opt = val->u.b != 0 ? 1 : 0;
        GEN_RAISE(gui__page_set_options(etr->page, name, &opt, 1));
        return E_OK;
    }
    case DML_ATR_TYPE_OPT: {
        int build = -1, pos = -1;
        GEN_RAISE(field_build_index(etr->page, name, &build));
        GEN_RAISE(opt_position(elem, build, val->u.o, &pos));
        GEN_RAISE(gui__page_set_options(etr->page, name, &pos, 1));
        return E_OK;
    }
    default:
        break;
    }
    char text[ETR_TEXT_MAX + 1] = "";
    // Only floats with a units kind above 0 are printed in the popup's units; every other value is
    // printed in mode 0.
    const int mode = elem->type == DML_ATR_TYPE_FLT && elem->u.f.units > 0 ? etr->units : 0;
    GEN_RAISE(dml__atr_elem_val2str(elem, val, text, mode));
    GEN_RAISE(gui__page_set_text(etr->page, name, text));
    return E_OK;
}

/* Shows the entity's stored value of one attribute in its field. */
int show_stored(const etr_struc *etr, int atrid, int atr_num)
{
    // Attributes with no field on the page are skipped without error.
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    char name[GUI_PAGE_NAME_LEN + 8];
    field_name(elem, atr_num, name, sizeof(name));
    if (!gui__page_element_exists(etr->page, name))
        return E_OK;
    dml_atr_val val{};
    GEN_RAISE(dml__etr_get_val(etr->id, atr_num, &val));
    // The value is freed before the status of showing it is raised, so a failed show does not keep
    // its storage.
    const int status = show_val(etr, elem, name, &val);
    dml__atr_free_val(atrid, &val);
    GEN_RAISE(status);
    return E_OK;
}

/* A number as the start of a trimmed text, read in the C locale; false
 * when the text does not begin with one. */
bool read_double(const char *text, double *v)
{
    // from_chars does not take a leading '+', so one is skipped here; the rest is read without
    // regard to locale.
    const char *p = text;
    if (*p == '+')
        p++;
    // Text after the number is ignored: "3.5mm" reads as 3.5, while "mm" fails because no
    // character was consumed.
    const char *end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(p, end, *v, std::chars_format::general);
    return ec == std::errc() && ptr != p;
}

/* A length converted between inch (0) and metric (1) units, rounded half
 * away from zero as the attribute's units kind asks. */
double convert_length(double v, int kind, int from_units, int to_units)
{
    // Kind 1 rounds to 1e-8 inch or 1e-6 mm, kind 2 to 1e-5 inch or 1e-3 mm: 10 mm to inch with
    // kind 2 gives 0.3937007874, rounded to 0.3937.
    if (from_units == to_units)
        return v;
    double scale;
    if (to_units == 0) {
        v *= 0.03937007874015748;
        scale = kind == 2 ? 1e5 : 1e8;
    } else {
        v *= 25.4;
        scale = kind == 2 ? 1e3 : 1e6;
    }
    return std::round(v * scale) / scale;
}

/* Reads a field back into a value of its attribute: the field shows
 * shown_units, the value is wanted in store_units. *present_p is false for
 * a field that is not on the page. 164003 for a text that is no number. */
int read_field(const etr_struc *etr, const dml_atr_elem *elem, int atr_num, int shown_units, int store_units,
               dml_atr_val *val, bool *present_p, double *dbl_p = nullptr)
{
    *present_p = false;
    // The attribute number is set before any return, so even a value left unread names its
    // attribute.
    val->atr_num = atr_num;
    char name[GUI_PAGE_NAME_LEN + 8];
    field_name(elem, atr_num, name, sizeof(name));
    if (!gui__page_element_exists(etr->page, name))
        return E_OK;
    // Choice fields are read by position: a yes/no value is the position itself (0 No, 1 Yes); an
    // option position is mapped back to its option index through the field's build index.
    if (elem->type == DML_ATR_TYPE_BOL || elem->type == DML_ATR_TYPE_OPT) {
        int chosen = -1;
        GEN_RAISE(gui__page_get_option(etr->page, name, &chosen));
        if (elem->type == DML_ATR_TYPE_BOL) {
            val->u.b = chosen;
        } else {
            int build = -1;
            GEN_RAISE(field_build_index(etr->page, name, &build));
            GEN_RAISE(opt_index(elem, build, chosen, &val->u.o));
        }
        *present_p = true;
        return E_OK;
    }
    char text[ETR_TEXT_MAX + 1] = "";
    // A failing read of a length field becomes the number status, so a unit-aware field holding no
    // number reports it as such rather than the raw read error.
    const int read = gui__page_get_text(etr->page, name, text, (int)sizeof(text));
    if (read != E_OK && elem->type == DML_ATR_TYPE_FLT && elem->u.f.units > 0) {
        /* a length field refuses a text that is no number */
        GEN_TRACE();
        return GDM_ETR_STATUS_NUMBER;
    }
    GEN_RAISE(read);
    gen__str_trim(text);
    switch (elem->type) {
    case DML_ATR_TYPE_TXT:
        // The text value is a copy that the caller releases with dml__atr_free_val.
        val->u.t = GEN_STRDUP(text);
        GEN_ASSERT(L_PTR(val->u.t), GDM_ETR_STATUS_ALLOC);
        break;
    case DML_ATR_TYPE_INT: {
        int i = 0, is_int = 0;
        gen__str_to_int(text, &i, &is_int);
        if (!is_int)
            return GDM_ETR_STATUS_NUMBER;
        val->u.i = i;
        break;
    }
    case DML_ATR_TYPE_FLT: {
        double v = 0.0;
        if (!read_double(text, &v))
            return GDM_ETR_STATUS_NUMBER;
        if (elem->u.f.units > 0)
            v = convert_length(v, elem->u.f.units, shown_units, store_units);
        // The stored value is narrowed to float, while *dbl_p gets the converted double before
        // narrowing, for redisplay at full precision.
        val->u.f = (float)v;
        if (dbl_p)
            *dbl_p = v;
        break;
    }
    default:
        GEN_ASSERT(0, GDM_ETR_STATUS_ARG);
    }
    *present_p = true;
    return E_OK;
}

/* Reads, checks and prints one field's value in inch units for the
 * set-attribute routine; *present_p false when the field is not shown. */
int field_text(const etr_struc *etr, int atrid, int atr_num, std::string *text, bool *present_p)
{
    // Stores in units 0, so printed lengths always reach the set-attribute routine in inches
    // whatever the popup shows.
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    dml_atr_val val{};
    GEN_RAISE(read_field(etr, elem, atr_num, etr->units, 0, &val, present_p));
    if (!*present_p)
        return E_OK;
    // The value is checked against its attribute before printing and freed on every path before
    // the status is raised.
    int status = dml__atr_check_val(atrid, &val);
    char buf[ETR_TEXT_MAX + 1] = "";
    if (status == E_OK)
        status = dml__atr_val2str(atrid, &val, buf);
    dml__atr_free_val(atrid, &val);
    GEN_RAISE(status);
    *text = buf;
    return E_OK;
}

/* ---- the window ---- */

/* Sets the title label: "Type : name", a layer's parent first. */
int set_title(const etr_struc *etr)
{
    // Builds "Type : name" with the first character upper-cased when it is ASCII.
    auto part = [](int id, char *out, size_t size) {
        const int type = ENT_TYPE(id);
        GEN_ASSERT(type >= 0 && type < DML_ENT_TYPE_NUM, GDM_ETR_STATUS_ARG);
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(id, name));
        std::snprintf(out, size, "%s : %s", dml_ent_type_names[type], name);
        if ((unsigned char)out[0] < 128)
            out[0] = (char)gen__str_toupper((unsigned char)out[0]);
        return E_OK;
    };
    char title[2 * (LEN_NAME + 40)] = "", text[LEN_NAME + 40] = "";
    // For a layer the title reads "<Parent type> : <parent name>, <Type> : <name>"; a layer whose
    // parent is invalid is an argument error.
    if (ENT_TYPE(etr->id) == DML_ENT_TYPE_LYR) {
        const int parent = ENT_PARENT(etr->id);
        const int parent_type = VALID_ID(parent) ? ENT_TYPE(parent) : -1;
        GEN_ASSERT(parent_type >= 0 && parent_type < DML_ENT_TYPE_NUM, GDM_ETR_STATUS_ARG);
        GEN_RAISE(part(parent, text, sizeof(text)));
        std::snprintf(title, sizeof(title), "%s, ", text);
    }
    GEN_RAISE(part(etr->id, text, sizeof(text)));
    // The second part is appended within the buffer, and the result is cut at ETR_TITLE_MAX before
    // the label is set.
    std::strncat(title, text, sizeof(title) - std::strlen(title) - 1);
    title[ETR_TITLE_MAX] = '\0';
    GEN_RAISE(gui__page_set_label(etr->page, "main_title", title));
    return E_OK;
}

// Any option choice only marks the popup changed; values are read back when Apply runs.
int etr_option_cb(int pd, const char *, gui_page_resp_struc *)
{
    int etr_num = -1;
    GEN_RAISE(etr_of_page(pd, &etr_num));
    etr_tab[etr_num].changed = 1;
    return E_OK;
}

// Runs when a text field is committed: the attribute number is the low half of the field's client
// number.
int etr_text_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), GDM_ETR_STATUS_ARG);
    int etr_num = -1;
    GEN_RAISE(etr_of_page(pd, &etr_num));
    etr_struc *etr = &etr_tab[etr_num];
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(etr->id, &atrid));
    const int atr_num = resp->client_data & 0xffff;
    std::string text;
    bool present = false;
    // The text is read, converted and checked like Apply does, without storing anything; only a
    // field on the page marks the popup changed.
    const int status = field_text(etr, atrid, atr_num, &text, &present);
    if (status == E_OK) {
        if (present)
            etr->changed = 1;
        return E_OK;
    }
    // A rejected text is replaced by the stored value, and the error status is still returned.
    show_stored(etr, atrid, atr_num);
    return status;
}

/* Every attribute number of the entity's set, in order. */
int entity_atrs(int id, std::vector<int> *atrs)
{
    // dml__etr_next advances the cursor pos and gives a negative number after the last attribute.
    int pos = 0, atr_num = -1;
    for (;;) {
        GEN_RAISE(dml__etr_next(id, &pos, &atr_num));
        if (atr_num < 0)
            return E_OK;
        atrs->push_back(atr_num);
    }
}

// Applies every field of the popup through the registered set-attribute routine.
int etr_apply(etr_struc *etr)
{
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(etr->id, &atrid));
    std::vector<int> atrs;
    GEN_RAISE(entity_atrs(etr->id, &atrs));
    std::vector<std::pair<int, std::string>> texts;
    // All fields are read and checked before any is stored, so one bad field stops Apply before
    // any value changes.
    for (int atr_num : atrs) {
        std::string text;
        bool present = false;
        GEN_RAISE(field_text(etr, atrid, atr_num, &text, &present));
        if (present)
            texts.emplace_back(atr_num, text.substr(0, ETR_TEXT_MAX));
    }
    for (const auto &t : texts) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, t.first, &elem));
        GEN_RAISE(etr_exec(etr->id, elem->name, t.second.c_str()));
    }
    // Cleared only after every value has been stored; a failing store leaves the popup marked
    // changed.
    etr->changed = 0;
    return E_OK;
}

int etr_apply_cb(int pd, const char *, gui_page_resp_struc *)
{
    int etr_num = -1;
    GEN_RAISE(etr_of_page(pd, &etr_num));
    GEN_RAISE(etr_apply(&etr_tab[etr_num]));
    return E_OK;
}

// Close runs only when Apply succeeded, so a bad value keeps the popup open.
int etr_ok_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    GEN_RAISE(etr_apply_cb(pd, name, resp));
    GEN_RAISE(etr_close_cb(pd, name, resp));
    return E_OK;
}

// Shows each attribute's default in its field without storing it; Apply stores them, and the popup
// is marked changed so Close asks first.
int etr_defaults_cb(int pd, const char *, gui_page_resp_struc *)
{
    int etr_num = -1;
    GEN_RAISE(etr_of_page(pd, &etr_num));
    etr_struc *etr = &etr_tab[etr_num];
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(etr->id, &atrid));
    std::vector<int> atrs;
    GEN_RAISE(entity_atrs(etr->id, &atrs));
    for (int atr_num : atrs) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        char name[GUI_PAGE_NAME_LEN + 8];
        field_name(elem, atr_num, name, sizeof(name));
        if (!gui__page_element_exists(etr->page, name))
            continue;
        dml_atr_val val{};
        GEN_RAISE(dml__atr_elem_def(elem, atr_num, &val));
        const int status = show_val(etr, elem, name, &val);
        dml__atr_free_val(atrid, &val);
        GEN_RAISE(status);
    }
    etr->changed = 1;
    return E_OK;
}

/* Destroys a popup's page and frees its record. */
int etr_destroy(int etr_num)
{
    // The record is freed before the page is destroyed, so it is free even when destruction fails.
    const int page = etr_tab[etr_num].page;
    etr_tab[etr_num] = {-1, -1, 0, 0};
    GEN_RAISE(gui__page_destroy(page, 1));
    return E_OK;
}

int etr_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int etr_num = -1;
    GEN_RAISE(etr_of_page(pd, &etr_num));
    // With unapplied changes the user must confirm; a cancel leaves the popup open and returns
    // success.
    if (etr_tab[etr_num].changed) {
        int ok = 0;
        GEN_RAISE(gui__util_ok_cancel(pd, GEN_NLS_KEY("The changes will be lost. Continue ?"), &ok));
        if (!ok)
            return E_OK;
    }
    const int id = etr_tab[etr_num].id;
    const int type = VALID_ID(id) ? ENT_TYPE(id) : -1;
    // A job's or step's popup is not destroyed here; the close routine given to gdm__etr_init is
    // called with the entity instead.
    if (type == DML_ENT_TYPE_JOB || type == DML_ENT_TYPE_STP) {
        /* a job's or step's popup closes through its journalled command */
        GEN_RAISE(etr_exec_close(id));
        return E_OK;
    }
    GEN_RAISE(etr_destroy(etr_num));
    return E_OK;
}

/* The element tables of one popup: the fields of both groups, the two
 * forms that hold them, the buttons and the window. The texts live in
 * the record until the page is built. */
struct etr_table_struc {
    // One name and one label per field of both groups, each element pointing at its text.
    std::vector<std::string> names, labels;
    std::vector<std::vector<std::string>> opt_texts;
    std::vector<std::vector<const char *>> opt_ptrs;
    std::vector<gui_page_opt_struc> opts;
    std::vector<gui_page_textf_struc> textfs;
    // The field lists of the system (0) and user (1) groups, each ended by a zeroed element.
    std::vector<gui_page_e_struc> fields[2];
    // Per group: a centred title, the form of its fields and a zeroed end element.
    gui_page_e_struc group_kids[2][3];
    gui_page_e_struc b_kids[5];
    gui_page_e_struc elems[5];
};

// Shorthand for gui__util_elem with -1 for its three remaining placement arguments.
gui_page_e_struc elem(unsigned type, const char *name, int bg, const char *font, const char *text, short row,
                      short top, gui_page_cb cb = nullptr, int client = 0, void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, font, text, row, top, -1, -1, -1, cb, client, ext);
}

/* The n-th of the four buttons: the first starts the row, the last ends it. */
gui_page_e_struc button(const char *name, const char *text, int n, gui_page_cb cb)
{
    // The first button takes row 0 and left -1, later ones row 1 and left -3; the last takes right
    // -1, the others -2.
    return gui__util_elem(GUI_PAGE_E_BUTTON, name, ETR_BG, ".cbr12", text, n == 0 ? 0 : 1, -1, -1, n == 0 ? -1 : -3,
                          n == 3 ? -1 : -2, cb, 0, nullptr);
}

// Fills the tables of one popup from the entity's attribute set; each element points into strings
// and structs held by t.
int build_fields(int id, int atrid, etr_table_struc *t)
{
    std::vector<int> atrs;
    GEN_RAISE(entity_atrs(id, &atrs));
    // Every label is padded to the longest prompt among the entity's attributes, so the " : "
    // separators line up.
    size_t width = 0;
    for (int atr_num : atrs) {
        dml_atr_elem *e = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &e));
        width = std::max(width, std::strlen(e->prompt));
    }
    /* every text the tables point at is reserved first so that no pointer moves */
    t->names.reserve(atrs.size());
    // Each attribute is placed in exactly one group, so the pushes over both groups never exceed
    // atrs.size() and the reserved capacity holds.
    t->labels.reserve(atrs.size());
    t->opt_texts.reserve(atrs.size());
    t->opt_ptrs.reserve(atrs.size());
    t->opts.reserve(atrs.size());
    t->textfs.reserve(atrs.size());
    for (int group = 0; group < 2; group++) {
        for (int atr_num : atrs) {
            dml_atr_elem *e = nullptr;
            GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &e));
            if (is_system(e) != (group == 0))
                continue;
            // System attributes whose name contains this text get no field.
            if (group == 0 && std::strstr(e->name, "vodovo"))
                continue;
            char name[GUI_PAGE_NAME_LEN + 8];
            field_name(e, atr_num, name, sizeof(name));
            t->names.emplace_back(name);
            std::string label = e->prompt;
            label.resize(width, ' ');
            label += " : ";
            if ((unsigned char)label[0] < 128)
                label[0] = (char)gen__str_toupper((unsigned char)label[0]);
            t->labels.push_back(label);
            // The first field of a group gets top -1 and each later one -3.
            const short top = t->fields[group].empty() ? -1 : -3;
            // The low half holds the attribute number; the high half 0xffff marks no build index,
            // which field_build_index reads as -1.
            int client = (atr_num & 0xffff) | (int)(0xffffu << 16);
            gui_page_e_struc f{};
            switch (e->type) {
            case DML_ATR_TYPE_BOL:
            case DML_ATR_TYPE_OPT: {
                std::vector<std::string> texts;
                if (e->type == DML_ATR_TYPE_BOL) {
                    texts = {GEN_NLS_KEY("No"), GEN_NLS_KEY("Yes")};
                } else {
                    dml_atr_val cur{};
                    GEN_RAISE(dml__etr_get_val(id, atr_num, &cur));
                    // An option field offers its options as they stand for the current value,
                    // which is kept in the high half so later reads map positions the same way:
                    // atr 7 built with option 3 gets 7 | 3 << 16 = 196615.
                    const int build = cur.u.o;
                    for (int k = 0; k < e->u.o.num_opts; k++)
                        if (offered(e, k, build))
                            texts.emplace_back(e->u.o.opts[k]);
                    client = (atr_num & 0xffff) | (int)((uint32_t)(build & 0xffff) << 16);
                }
                t->opt_texts.push_back(texts);
                std::vector<const char *> ptrs;
                for (const std::string &s : t->opt_texts.back())
                    ptrs.push_back(s.c_str());
                t->opt_ptrs.push_back(ptrs);
                gui_page_opt_struc o{};
                o.mode = 2;
                o.kind = 2;
                o.label_pos = 2;
                o.orientation = 2;
                o.columns = 1;
                // At most MAX_OPT_W options are shown.
                o.num_options = std::min((int)ptrs.size(), MAX_OPT_W);
                o.options = t->opt_ptrs.back().data();
                o.opt_font = ".cbr12";
                t->opts.push_back(o);
                f = elem(GUI_PAGE_E_OPTION, t->names.back().c_str(), ETR_BG, ".cbr12", t->labels.back().c_str(), 0,
                         top, etr_option_cb, client, &t->opts.back());
                break;
            }
            case DML_ATR_TYPE_FLT:
            case DML_ATR_TYPE_TXT:
            case DML_ATR_TYPE_INT: {
                gui_page_textf_struc x{};
                // Floats with units kind 1 or 2 get a 10-column field that carries the kind; all
                // other values get 30 columns and kind 0.
                const int kind = e->type == DML_ATR_TYPE_FLT ? e->u.f.units : 0;
                x.columns = kind == 1 || kind == 2 ? 10 : 30;
                x.rows = 1;
                x.font = ".cbr12";
                x.units_kind = kind == 1 || kind == 2 ? kind : 0;
                t->textfs.push_back(x);
                f = elem(GUI_PAGE_E_TEXTF, t->names.back().c_str(), ETR_BG, ".cbr12", t->labels.back().c_str(), 0,
                         top, etr_text_cb, client, &t->textfs.back());
                break;
            }
            default:
                GEN_ASSERT(0, GDM_ETR_STATUS_ARG);
            }
            t->fields[group].push_back(f);
        }
        // A zeroed element ends each group's list and is pushed after all its fields, so the
        // data() pointers taken by build_window stay valid.
        t->fields[group].push_back(gui_page_e_struc{});
    }
    return E_OK;
}

int build_window(etr_struc *etr, int atrid)
{
    // The tables are local and must only live until the page has been created from them.
    etr_table_struc t;
    GEN_RAISE(build_fields(etr->id, atrid, &t));
    t.group_kids[0][0] = elem(GUI_PAGE_E_LABELS, "sys_title", 999999, ".cbr12", GEN_NLS_KEY("System Attributes"), 0, -1);
    t.group_kids[0][0].resources = centred;
    t.group_kids[0][1] = elem(GUI_PAGE_E_FORM, "sys_attr_form", ETR_BG, nullptr, nullptr, 0, -3, nullptr, 0,
                              t.fields[0].data());
    t.group_kids[0][2] = gui_page_e_struc{};
    t.group_kids[1][0] = elem(GUI_PAGE_E_LABELS, "user_title", 999999, ".cbr12", GEN_NLS_KEY("User Attributes"), 0, -1);
    t.group_kids[1][0].resources = centred;
    t.group_kids[1][1] = elem(GUI_PAGE_E_FORM, "user_attr_form", ETR_BG, nullptr, nullptr, 0, -3, nullptr, 0,
                              t.fields[1].data());
    t.group_kids[1][2] = gui_page_e_struc{};
    /* one row of buttons, each beside the one before it */
    t.b_kids[0] = button("ok", GEN_NLS_KEY("Ok"), 0, etr_ok_cb);
    t.b_kids[1] = button("apply", GEN_NLS_KEY("Apply"), 1, etr_apply_cb);
    t.b_kids[2] = button("defaults", GEN_NLS_KEY("Defaults"), 2, etr_defaults_cb);
    t.b_kids[3] = button("close", GEN_NLS_KEY("Close"), 3, etr_close_cb);
    t.b_kids[4] = gui_page_e_struc{};
    t.elems[0] = elem(GUI_PAGE_E_LABELS, "main_title", 856700, "tbr14", GEN_NLS_KEY("Title"), 0, -1);
    t.elems[0].resources = centred;
    t.elems[1] = elem(GUI_PAGE_E_FORM, "sys_form", ETR_BG, nullptr, nullptr, 0, -3, nullptr, 0, t.group_kids[0]);
    t.elems[2] = elem(GUI_PAGE_E_FORM, "user_form", ETR_BG, nullptr, nullptr, 0, -3, nullptr, 0, t.group_kids[1]);
    t.elems[3] = elem(GUI_PAGE_E_FORM, "b_form", ETR_BG, nullptr, nullptr, 0, -3, nullptr, 0, t.b_kids);
    t.elems[4] = gui_page_e_struc{};
    gui_page_struc desc{};
    desc.bg = ETR_BG;
    desc.close_cb = etr_close_cb;
    void *shell = nullptr, *form = nullptr;
    GEN_RAISE(gui__page_create_main_nls(GEN_NLS_KEY("Attributes Popup"), GEN_NLS_KEY("Attributes Popup"), 14, 500,
                                        600, &desc, t.elems, &etr->page, &shell, &form, 0));
    // In the viewer Ok, Apply and Defaults are disabled, so only Close stays active.
    if (csn__ver_is_view_only(0)) {
        GEN_RAISE(gui__page_disable(etr->page, "apply"));
        GEN_RAISE(gui__page_disable(etr->page, "ok"));
        GEN_RAISE(gui__page_disable(etr->page, "defaults"));
    }
    GEN_RAISE(gui__page_set_icon(etr->page, "wox_atr"));
    return E_OK;
}

// Shows every stored value and then sets the page's units so its length fields match the popup.
int fill_fields(etr_struc *etr, int atrid)
{
    std::vector<int> atrs;
    GEN_RAISE(entity_atrs(etr->id, &atrs));
    for (int atr_num : atrs)
        GEN_RAISE(show_stored(etr, atrid, atr_num));
    GEN_RAISE(gui__page_set_units(etr->page, etr->units));
    return E_OK;
}

} // namespace

/* ---- the popups ---- */

int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p)
{
    // The inform routine is registered at most once however often init runs; later calls only
    // replace the two routines.
    if (!inform_added) {
        GEN_RAISE(dml__data_inform_add(gdm__etr_inform));
        inform_added = true;
    }
    GEN_ASSERT(L_PTR(etr_exec_p), GDM_ETR_STATUS_ARG);
    GEN_ASSERT(L_PTR(etr_exec_close_p), GDM_ETR_STATUS_ARG);
    etr_exec = etr_exec_p;
    etr_exec_close = etr_exec_close_p;
    return E_OK;
}

int gdm__etr_set_edt_rtns(gdm_etr_find_edt_rtn find_rtn, gdm_etr_edt_units_rtn units_rtn)
{
    find_edt = find_rtn;
    edt_units = units_rtn;
    return E_OK;
}

// Opens the popup of an entity, or raises the one already open after refreshing its title.
int gdm__etr_open(int id)
{
    GEN_ASSERT(id != NULL_DID && L_PTR(etr_exec), GDM_ETR_STATUS_ARG);
    GEN_ASSERT(VALID_ID(id), GDM_ETR_STATUS_ARG);
    // Without a display no popup is made and success is returned.
    if (gui__x_no_display())
        return E_OK;
    int etr_num = find_etr(id);
    if (etr_num == -1) {
        int etrid = NULL_DID;
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(get_int(id, "etrid", &etrid));
        GEN_RAISE(dml__data_get_name(id, name));
        // An entity without an attribute list gets no popup and the no-list status.
        if (etrid == NULL_DID) {
            gen__log_report("ERROR", "the entity does not have an attributes list - %s", name);
            return GDM_ETR_STATUS_NO_LIST;
        }
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(id, &atrid));
        GEN_RAISE(alloc_etr(&etr_num));
        // The pointer is taken after alloc_etr, since growing the table may move it.
        etr_struc *etr = &etr_tab[etr_num];
        etr->id = id;
        etr->changed = 0;
        int status = popup_units(id, &etr->units);
        if (status == E_OK)
            status = build_window(etr, atrid);
        if (status == E_OK)
            status = fill_fields(etr, atrid);
        // On any failure after the record is taken, a page already built is destroyed and the
        // record is freed before the status is raised.
        if (status != E_OK) {
            if (etr->page != -1)
                etr_destroy(etr_num);
            etr_tab[etr_num] = {-1, -1, 0, 0};
            GEN_RAISE(status);
        }
    }
    GEN_RAISE(set_title(&etr_tab[etr_num]));
    GEN_RAISE(gui__page_show(etr_tab[etr_num].page));
    return E_OK;
}

// Group 2 greys out the system attributes, group 1 the user attributes, and any other value leaves
// both groups editable.
int gdm__etr_open_group(int id, int group)
{
    GEN_RAISE(gdm__etr_open(id));
    const int etr_num = find_etr(id);
    // No popup exists without a display, so there is nothing to set.
    if (etr_num == -1)
        return E_OK;
    const int page = etr_tab[etr_num].page;
    GEN_RAISE(group == 2 ? gui__page_set_insensitive(page, "sys_form") : gui__page_set_sensitive(page, "sys_form"));
    GEN_RAISE(group == 1 ? gui__page_set_insensitive(page, "user_form") : gui__page_set_sensitive(page, "user_form"));
    return E_OK;
}

// Destroys the entity's popup at once, without asking about unapplied changes; an entity without
// one is not an error.
int gdm__etr_close(int id)
{
    GEN_ASSERT(id != NULL_DID && L_PTR(etr_exec), GDM_ETR_STATUS_ARG);
    const int etr_num = find_etr(id);
    if (etr_num == -1)
        return E_OK;
    GEN_RAISE(etr_destroy(etr_num));
    return E_OK;
}

// Gives the entity's page descriptor, or -1 when it has no popup.
int gdm__etr_page(int id, int *page_p)
{
    GEN_ASSERT(L_PTR(page_p), GDM_ETR_STATUS_ARG);
    const int etr_num = find_etr(id);
    *page_p = etr_num == -1 ? -1 : etr_tab[etr_num].page;
    return E_OK;
}

// Converts the length fields of every popup shown in editor edt_num when that editor's units
// change.
int gdm__etr_units_changed(int edt_num, int units)
{
    if (!find_edt)
        return E_OK;
    for (int k = 0; k < num_etr; k++) {
        if (!L_ETR(k))
            continue;
        etr_struc *etr = &etr_tab[k];
        if (!VALID_ID(etr->id))
            continue;
        int stpid = NULL_DID, shown_in = -1;
        GEN_RAISE(shown_stp(etr->id, &stpid));
        if (!VALID_ID(stpid))
            continue;
        GEN_RAISE(find_edt(stpid, &shown_in));
        // Popups of other editors, and those already in the new units, are left alone.
        if (shown_in != edt_num || etr->units == units)
            continue;
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(etr->id, &atrid));
        std::vector<int> atrs;
        GEN_RAISE(entity_atrs(etr->id, &atrs));
        for (int atr_num : atrs) {
            dml_atr_elem *elem = nullptr;
            GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
            if (elem->type != DML_ATR_TYPE_FLT || elem->u.f.units <= 0)
                continue;
            dml_atr_val val{};
            bool present = false;
            double v = 0.0;
            /* a field holding no number keeps its text */
            if (read_field(etr, elem, atr_num, etr->units, units, &val, &present, &v) != E_OK || !present)
                continue;
            char name[GUI_PAGE_NAME_LEN + 8], text[64] = "";
            field_name(elem, atr_num, name, sizeof(name));
            // The converted value is printed with 8 decimals and replaces the field's text.
            GEN_RAISE(dml__data_num2str(v, 8, 0, text));
            GEN_RAISE(gui__page_set_text(etr->page, name, text));
        }
        // The popup's units change only after all its fields have been rewritten.
        etr->units = units;
        GEN_RAISE(gui__page_set_units(etr->page, units));
    }
    return E_OK;
}

// Follows data changes: temporary changes are ignored, and a change to an attribute list is
// handled as a change to the entity that owns it.
int gdm__etr_inform(dml_inform_struc *inform)
{
    GEN_ASSERT(L_PTR(inform), GDM_ETR_STATUS_ARG);
    if (inform->temporary)
        return E_OK;
    int id = inform->id;
    if (inform->type == DML_ENT_TYPE_ETR)
        id = inform->parent;
    if (inform->act == DML_INFORM_DELETING) {
        /* the popups of the entity and of everything below it go with it */
        for (int k = 0; k < num_etr; k++) {
            if (!L_ETR(k))
                continue;
            bool below = false;
            for (int e = etr_tab[k].id; VALID_ID(e) && !below; e = ENT_PARENT(e))
                below = e == id;
            if (below)
                GEN_RAISE(etr_destroy(k));
        }
        return E_OK;
    }
    // A changed entity gets its title rebuilt so it shows the current names.
    const int etr_num = find_etr(id);
    if (etr_num != -1 && inform->act == DML_INFORM_CHANGED)
        GEN_RAISE(set_title(&etr_tab[etr_num]));
    return E_OK;
}
