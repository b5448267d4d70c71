/* iol_hxtx_val.cpp
 *     Services shared by the HXT++(X) reader's handlers: the value slots,
 *     numbers, coordinates and angles, entity names, entity attributes,
 *     attribute lists, properties, line-numbered messages, keywords and the
 *     resolution of feature symbols through the reader's symbol table. */
#include "iol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

// Supplies the helpers that the HXT++(X) reader's element handlers call while parsing. Slot
// setters record token references in the shared global state GS. Getters turn those references
// into text, scaled integer coordinates, angles, integers, keywords and yes/no flags, and report
// bad data with the current line. Entity attribute values are written to the job's data records.
// Values whose definitions are not known yet are queued in GS and replayed by iol_hxtx_user_attrs.
// Feature symbol names are resolved once and kept in GS's sorted symbol table and symbols array,
// so later features reuse the result.
#define GS iol_hxtx_global_state

namespace
{

/* A locale-independent decimal number filling the whole text (blanks around
 * it allowed); false for anything else. */
bool parse_double(const char *text, double *v)
{
    if (!text)
        return false;
    // b and e bound the text and are trimmed from both ends, so " 1.5 " parses but "1.5x" fails
    // because from_chars must consume everything up to e.
    const char *b = text, *e = text + std::strlen(text);
    while (b < e && std::isspace((unsigned char)*b))
        b++;
    while (e > b && std::isspace((unsigned char)e[-1]))
        e--;
    // from_chars does not accept a leading plus sign, so one is skipped here and "+2.5" reads as
    // 2.5.
    if (b < e && *b == '+')
        b++;
    // An empty or all-blank text, or a lone "+", gives false rather than zero.
    if (b == e)
        return false;
    // from_chars does not depend on the C locale, so the decimal point is always a dot. It accepts
    // "inf" and "nan", which the callers reject with isfinite.
    auto r = std::from_chars(b, e, *v, std::chars_format::general);
    // The ptr check rejects trailing characters. A value out of double range sets ec to
    // result_out_of_range.
    return r.ec == std::errc() && r.ptr == e;
}

// Logs the bad text, then the line message, and returns the data status so the caller can hand it
// straight back.
int bad_number(const char *what, const char *text)
{
    gen__log_report("ERROR", "Error: Illegal %s: %s", what, text ? text : "<null>");
    iol_hxtx_message(0);
    return IOL_HXTX_STATUS_DATA;
}

// The stored reference is read later by getters such as iol_hxtx_find_keyword, which takes
// GS->attr[slot].
int set_slot(int32_t *slot, int ref)
{
    *slot = ref;
    return E_OK;
}

} // namespace

/* ---- Value slots ---- */

int iol_hxtx_nop(void)
{
    return E_OK;
}

// Each setter records a token reference in its GS field. attr1 to attr10 map to attr[0] to
// attr[9], the slots 0 to 9 that iol_hxtx_find_keyword accepts.
int iol_hxtx_slot_name(int ref) { return set_slot(&GS->name, ref); }
int iol_hxtx_slot_value(int ref) { return set_slot(&GS->value, ref); }
int iol_hxtx_slot_x(int ref) { return set_slot(&GS->x, ref); }
int iol_hxtx_slot_x2(int ref) { return set_slot(&GS->x2, ref); }
int iol_hxtx_slot_x3(int ref) { return set_slot(&GS->x3, ref); }
int iol_hxtx_slot_y(int ref) { return set_slot(&GS->y, ref); }
int iol_hxtx_slot_y2(int ref) { return set_slot(&GS->y2, ref); }
int iol_hxtx_slot_y3(int ref) { return set_slot(&GS->y3, ref); }
int iol_hxtx_slot_attr1(int ref) { return set_slot(&GS->attr[0], ref); }
int iol_hxtx_slot_attr2(int ref) { return set_slot(&GS->attr[1], ref); }
int iol_hxtx_slot_attr3(int ref) { return set_slot(&GS->attr[2], ref); }
int iol_hxtx_slot_attr4(int ref) { return set_slot(&GS->attr[3], ref); }
int iol_hxtx_slot_attr5(int ref) { return set_slot(&GS->attr[4], ref); }
int iol_hxtx_slot_attr6(int ref) { return set_slot(&GS->attr[5], ref); }
int iol_hxtx_slot_attr7(int ref) { return set_slot(&GS->attr[6], ref); }
int iol_hxtx_slot_attr8(int ref) { return set_slot(&GS->attr[7], ref); }
int iol_hxtx_slot_attr9(int ref) { return set_slot(&GS->attr[8], ref); }
int iol_hxtx_slot_attr10(int ref) { return set_slot(&GS->attr[9], ref); }

/* iol_hxtx_get_text
 *     The text of a token; an absent attribute (reference 0) names its line. */
int iol_hxtx_get_text(int ref, char **text_p)
{
    // A reference of zero or below is logged with its line, but the text is still requested from
    // iol__xml_get_text, whose status decides the result.
    if (ref <= 0) {
        gen__log_report("ERROR", "Error: A required attribute is missing");
        iol_hxtx_message(0);
    }
    GEN_RAISE(iol__xml_get_text(ref, text_p));
    return E_OK;
}

/* iol_hxtx_to_units
 *     The text's number times the units factor, rounded half away from zero. */
int iol_hxtx_to_units(const char *text, int32_t *value_p)
{
    GEN_ASSERT(L_PTR(value_p) && GS, IOL_HXTX_STATUS_ARG);
    // Coordinates need the header's units factor first, so any coordinate that comes before UNITS
    // is a data error.
    if (!GS->units_set) {
        gen__log_report("ERROR", "Error: Coordinate %s before the UNITS of the CAD data header", text ? text : "");
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    double v = 0;
    if (!parse_double(text, &v) || !std::isfinite(v))
        return bad_number("number", text);
    // Example: "1.25" with units_factor 1000 gives 1250. std::round turns 2.5 into 3 and -2.5 into
    // -3, which is rounding half away from zero.
    double u = std::round(v * GS->units_factor);
    // The negated comparison also rejects a NaN or infinite product before the cast to int32_t.
    if (!(std::fabs(u) <= DML_MAX_COORD))
        return bad_number("coordinate", text);
    *value_p = (int32_t)u;
    return E_OK;
}

// Fetches the token text and scales it. A failure in either step returns that step's status.
int iol_hxtx_get_coord(int ref, int32_t *value_p)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    GEN_RAISE(iol_hxtx_to_units(text, value_p));
    return E_OK;
}

// Both coordinates are converted before either is written, so *point_p stays unchanged when one of
// them fails.
int iol_hxtx_get_point(const char *x_text, const char *y_text, mat_point_struc *point_p)
{
    GEN_ASSERT(L_PTR(point_p), IOL_HXTX_STATUS_ARG);
    int32_t x = 0, y = 0;
    GEN_RAISE(iol_hxtx_to_units(x_text, &x));
    GEN_RAISE(iol_hxtx_to_units(y_text, &y));
    point_p->x = x;
    point_p->y = y;
    return E_OK;
}

/* iol_hxtx_get_angle
 *     Degrees to radians and the orientation code (-1 for a free angle). */
int iol_hxtx_get_angle(int ref, double *radians_p, int *orient_p)
{
    GEN_ASSERT(L_PTR(radians_p) && L_PTR(orient_p), IOL_HXTX_STATUS_ARG);
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    double deg = 0;
    if (!parse_double(text, &deg) || !std::isfinite(deg))
        return bad_number("angle", text);
    /* whole turns taken off exactly: the turn's normalisation of a huge
     * angle would step by one turn at a time */
    *radians_p = std::fmod(deg, 360.0) * 0.017453292519943295;
    int orient = 0;
    GEN_RAISE(dml__trans_angle_to_orient(*radians_p, &orient));
    *orient_p = orient == 7 ? -1 : orient;
    return E_OK;
}

/* iol_hxtx_get_int
 *     A text of "-0123456789" only (647001 otherwise) that fits 32 bits
 *     (647003 otherwise). */
int iol_hxtx_get_int(int ref, int *value_p)
{
    GEN_ASSERT(L_PTR(value_p), IOL_HXTX_STATUS_ARG);
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    // Only digits and '-' pass, and they may appear anywhere. "12-3" passes this test, but
    // from_chars stops at the '-' and the end check below rejects it. " 5" or "+5" fails the
    // assert with the argument status.
    bool is_int = !STREMPTY(text) && std::strspn(text, "-0123456789") == std::strlen(text);
    GEN_ASSERT(is_int, IOL_HXTX_STATUS_ARG);
    int v = 0;
    const char *e = text + std::strlen(text);
    // A value beyond int range, such as "3000000000", gives result_out_of_range and is logged as
    // an illegal integer.
    auto r = std::from_chars(text, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        return bad_number("integer", text);
    *value_p = v;
    return E_OK;
}

/* iol_hxtx_check_name
 *     Makes an entity name legal in place (the buffer holds LEN_NAME + 1
 *     bytes at least); strict also refuses the reserved device names. */
int iol_hxtx_check_name(char *name, bool strict)
{
    // valid receives the corrected name. A name that corrects to empty is treated as illegal.
    char valid[LEN_NAME + 1] = "";
    if (!name || dml__data_valid_name(name, '_', valid, false) != E_OK || !valid[0]) {
        gen__log_report("ERROR", "Illegal name: %s", name ? name : "<null>");
        return IOL_HXTX_STATUS_DATA;
    }
    // This copy back into the caller's buffer is why the buffer needs LEN_NAME + 1 bytes.
    std::strcpy(name, valid);
    if (!strict)
        return E_OK;
    static const char *const reserved[3] = {"con", "prn", "nul"};
    static const char *const prefixes[3] = {"con.", "prn.", "nul."};
    // The comparison ignores case, so "CON" and "Nul" are refused. "con.txt" is caught by the
    // prefix loop, while "console" passes both loops because each prefix needs the dot.
    for (const char *r : reserved)
        if (gen__str_cmp_nc(name, r) == 0) {
            gen__log_report("ERROR", "Illegal name: %s", name);
            return IOL_HXTX_STATUS_DATA;
        }
    for (const char *p : prefixes)
        if (gen__i18n_strncasecmp(name, p, std::strlen(p)) == 0) {
            gen__log_report("ERROR", "Illegal name: %s (prefix illegal)", name);
            return IOL_HXTX_STATUS_DATA;
        }
    size_t n = std::strlen(name);
    // A name ending in a dot, such as "data.", is refused even when no reserved word matches.
    if (n > 0 && name[n - 1] == '.') {
        gen__log_report("ERROR", "Illegal name: %s (cannot end with .)", name);
        return IOL_HXTX_STATUS_DATA;
    }
    return E_OK;
}

/* iol_hxtx_set_ent_attr
 *     Stores one attribute of the job (kind 0), a step (1), a symbol (2) or a
 *     layer of a step (3); a missing definition or entity is a warning. */
int iol_hxtx_set_ent_attr(int ent_kind, const char *ent_name, const char *lyr_name, const char *attr_name,
                          const char *value)
{
    // 1 << ent_kind is the type bit passed to the lookup. For example, kind 1 passes 2 and kind 3
    // passes 8.
    GEN_ASSERT(GS && IS_BOUNDED(ent_kind, 4) && L_PTR(attr_name), IOL_HXTX_STATUS_ARG);
    int num = -1;
    // Without a valid table, num stays -1 and the warning path below is taken.
    if (IS_ATR(GS->atrid))
        GEN_RAISE(dml__atr_name2num_try(GS->atrid, attr_name, 1 << ent_kind, &num));
    // An unknown attribute only warns and returns E_OK, so reading goes on.
    if (num < 0) {
        gen__log_report("WARNING", "Warning: No attr '%s' for entity type '%s'", attr_name,
                        dml_ent_type_names[ent_kind]);
        GEN_RAISE(iol_hxtx_message(1));
        return E_OK;
    }
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(GS->atrid, num, &elem));
    const char *text = value ? value : "";
    // Booleans are judged by their first letter only. "No" and "n" store "no"; any other text,
    // empty included, stores "yes".
    if (elem->type == DML_ATR_TYPE_BOL) {
        char c = (char)std::tolower((unsigned char)text[0]);
        text = c == 'n' ? "no" : "yes";
    }
    int id = NULL_DID;
    const char *missing = nullptr;
    int32_t exists = 0;
    // The job needs no lookup; a step or symbol is found by name inside the job.
    if (ent_kind == 0)
        id = GS->jobid;
    else if (ent_kind == 1 || ent_kind == 2) {
        GEN_RAISE(dml__data_find(ent_kind == 1 ? DML_ENT_TYPE_STP : DML_ENT_TYPE_SYM, ent_name, GS->jobid, 0, &exists,
                                 &id));
        if (!exists)
            missing = ent_name;
    } else {
        int stpid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, ent_name, GS->jobid, 0, &exists, &stpid));
        if (!exists)
            missing = ent_name;
        else {
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &exists, &id));
            if (!exists)
                missing = lyr_name;
        }
    }
    if (missing) {
        gen__log_report("WARNING", "Warning: entity does not exist - %s", missing);
        GEN_RAISE(iol_hxtx_message(1));
        return E_OK;
    }
    int etrid = NULL_DID;
    dml_data_arg a = DML_ARG("etrid", &etrid);
    // The entity's record supplies its attribute store, etrid, which must exist before a value can
    // be set.
    GEN_RAISE(dml__data_get(id, &a, 1));
    GEN_ASSERT(etrid != NULL_DID, IOL_HXTX_STATUS_ARG);
    /* An entity made before the definitions has no value slot for them yet. */
    GEN_RAISE(dml__etr_complete(etrid));
    // Every value is stored as a string, whatever the attribute's type.
    GEN_RAISE(dml__etr_set_str(id, num, text));
    return E_OK;
}

/* iol_hxtx_add_attr
 *     Appends (name, copy of value) to a list; an embedded-component layer
 *     attribute also changes the current layer's matrix row. */
int iol_hxtx_add_attr(iol_hxtx_attr_list_struc *list, const char *attr_name, const char *value)
{
    GEN_ASSERT(L_PTR(list) && L_PTR(attr_name), IOL_HXTX_STATUS_ARG);
    // Makes room for entry num_attrs before that entry is written.
    GEN_RAISE(iol_grow(&list->attrs, list->num_attrs, &list->alloc_attrs, 10, IOL_HXTX_STATUS_ALLOC));
    iol_hxtx_attr_struc *attr = &list->attrs[list->num_attrs];
    std::memset(attr, 0, sizeof *attr);
    // Names longer than the field are caught by the check. The copy is also bounded by LEN_NAME.
    GEN_CHECK(STRLEN(attr_name) <= (sizeof(attr->name) - 1));
    gen__str_cpy(attr->name, attr_name, LEN_NAME);
    // The list owns a heap copy of the value, so the caller's buffer may be reused.
    attr->value = GEN_STRDUP(value ? value : "");
    GEN_ASSERT(L_PTR(attr->value), IOL_HXTX_STATUS_ALLOC);
    list->num_attrs++;

    // Only ".ecmp_layer_tech" with a value other than "none" changes the layer. It needs a current
    // layer index within the layer table and a valid layer list.
    if (GS && std::strcmp(attr_name, ".ecmp_layer_tech") == 0 && std::strcmp(value ? value : "", "none") != 0) {
        iol_hxtx_local_state_struc *ls = GS->local_state;
        bool exists = ls && IS_BOUNDED(ls->cur_lyr_ind, ls->num_players) && IS_LST(GS->lstid);
        dml_lst_elem elem;
        std::memset(&elem, 0, sizeof elem);
        if (exists)
            GEN_RAISE(dml__lst_find_lyr(GS->lstid, ls->players[ls->cur_lyr_ind].name, &elem, &exists));
        // A missing current layer or list entry returns the argument status. The attribute has
        // already been appended at that point.
        GEN_ASSERT(exists, IOL_HXTX_STATUS_ARG);
        elem.u.lyr.type = DML_LYR_TYPE_MASK;
        elem.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        gen__str_cpy(elem.u.lyr.sub_type, "embedded_r", LEN_NAME);
        int uid = DML_LST_DEFAULT_COLOR;
        bool known = false;
        // uid starts at the default colour. The lookup's uid becomes the layer's colour.
        GEN_RAISE(dml__lst_uid_find(GS->lstid, DML_LYR_TYPE_MASK, "embedded_r", &uid, &known));
        elem.u.lyr.color = uid;
        GEN_RAISE(dml__lst_set_elem(GS->lstid, &elem));
    }
    return E_OK;
}

/* iol_hxtx_add_props
 *     Hands the property records start to end-1 to a property list of the
 *     step's EDA record, each with its text and numbers. */
int iol_hxtx_add_props(dml_eda_props_struc *target, int start, int end)
{
    GEN_ASSERT(GS && GS->local_state && L_PTR(target), IOL_HXTX_STATUS_ARG);
    // The range is half-open, start to end-1. start == end adds nothing, and end may equal
    // num_props.
    if (!(start >= 0 && start <= end && end <= GS->num_props)) {
        gen__log_report("INTERNAL", "(IS_BETWEEN(0, start_ind, end_ind) && end_ind <= props->num_props) at %s %d\n",
                        __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    for (int i = start; i < end; i++) {
        const iol_hxtx_prop_struc &p = GS->props[i];
        char *name = nullptr, *value = nullptr;
        GEN_RAISE(iol_hxtx_get_text(p.name_ref, &name));
        // value_ref 0 means the property has no text, so a null value is passed on.
        if (p.value_ref > 0)
            GEN_RAISE(iol_hxtx_get_text(p.value_ref, &value));
        // A property's numbers are the slice of GS->prop_vals from first_val, num_vals long. A
        // count of zero passes null.
        GEN_ASSERT(p.first_val >= 0 && p.first_val + p.num_vals <= GS->num_prop_vals, IOL_HXTX_STATUS_ARG);
        GEN_RAISE(dml__eda_add_prop(GS->local_state->edaid, target, name, value,
                                    p.num_vals > 0 ? GS->prop_vals + p.first_val : nullptr, p.num_vals, 0, nullptr));
    }
    return E_OK;
}

/* iol_hxtx_message
 *     "Error", "Warning" or "Info" with the line of the element being read. */
int iol_hxtx_message(int severity)
{
    static const char *const words[3] = {"Error", "Warning", "Info"};
    GEN_ASSERT(IS_BOUNDED(severity, 3), IOL_HXTX_STATUS_ARG);
    // While iol_hxtx_user_attrs replays a deferred value, message_line holds the element's stored
    // line, so the message cites where the value was read rather than the current parse position.
    int line = GS && GS->message_line > 0 ? GS->message_line : iol__xml_cur_line();
    // All three severities are logged at the ERROR level; only the word in the text differs.
    gen__log_report("ERROR", "%s in line %d", words[severity], line);
    return E_OK;
}

/* ---- Attribute values waiting for their definitions ---- */

/* iol_hxtx_pend_attr
 *     Keeps a value of an attribute the job's table does not define yet for
 *     iol_hxtx_user_attrs, with the line of the element being read. */
int iol_hxtx_pend_attr(int target, int index, int mode, const iol_hxtx_attr_struc *attr)
{
    GEN_ASSERT(GS && L_PTR(attr), IOL_HXTX_STATUS_ARG);
    // Makes room for one more entry before it is filled.
    GEN_RAISE(iol_grow(&GS->pending_attrs, GS->num_pending_attrs, &GS->alloc_pending_attrs, 100,
                       IOL_HXTX_STATUS_ALLOC));
    iol_hxtx_pending_attr_struc *p = &GS->pending_attrs[GS->num_pending_attrs];
    std::memset(p, 0, sizeof *p);
    p->target = target;
    p->index = index;
    p->mode = mode;
    // The line is taken now because the value is assigned, and reported, only later.
    p->line = iol__xml_cur_line();
    gen__str_cpy(p->attr.name, attr->name, LEN_NAME);
    // The pending entry owns this copy. iol_hxtx_pending_drop_layer or iol_hxtx_pending_free
    // releases it.
    p->attr.value = GEN_STRDUP(attr->value ? attr->value : "");
    GEN_ASSERT(L_PTR(p->attr.value), IOL_HXTX_STATUS_ALLOC);
    GS->num_pending_attrs++;
    return E_OK;
}

/* iol_hxtx_pending_drop_layer
 *     A layer emptied for new features loses the waiting values of its
 *     features. */
int iol_hxtx_pending_drop_layer(int lyrid)
{
    GEN_ASSERT(GS, IOL_HXTX_STATUS_ARG);
    int kept = 0;
    // Compacts in place and keeps order. For example, entries for layers A, B, A with B dropped
    // become A, A. Only mode 0 entries for lyrid are removed.
    for (int i = 0; i < GS->num_pending_attrs; i++) {
        iol_hxtx_pending_attr_struc &p = GS->pending_attrs[i];
        if (p.mode == 0 && p.target == lyrid) {
            if (p.attr.value)
                GEN_FREE(p.attr.value);
            continue;
        }
        // The struct copy moves the value pointer with it. num_pending_attrs is then cut to kept,
        // so the old tail is never freed twice.
        GS->pending_attrs[kept++] = p;
    }
    GS->num_pending_attrs = kept;
    return E_OK;
}

/* iol_hxtx_user_attrs
 *     Reads the job's own attribute definitions at path (none when path is
 *     null) into the job's table and assigns the waiting values in the order
 *     they came; a name still undefined is reported at its element's line
 *     and dropped. Later unknown names are reported at once. */
int iol_hxtx_user_attrs(const char *path)
{
    GEN_ASSERT(GS, IOL_HXTX_STATUS_ARG);
    // The flag is set first, so it is set even when the definitions cannot be read.
    GS->user_attrs_done = 1;
    // Failing to read the definitions only warns. The pending values are still replayed, so each
    // name that stays undefined is reported on its own.
    if (L_PTR(path) && IS_ATR(GS->atrid) && iol__serv_read_atr(GS->atrid, path, 0) != E_OK) {
        gen__log_report("WARNING", "Warning: Attribute definitions %s not read", path);
        GEN_RAISE(iol_hxtx_message(1));
    }
    int status = E_OK, refreshed = NULL_DID;
    // The loop stops at the first failing status. The remaining entries are still freed below
    // before that status is raised.
    for (int i = 0; i < GS->num_pending_attrs && status == E_OK; i++) {
        iol_hxtx_pending_attr_struc &p = GS->pending_attrs[i];
        // Entries whose target is not a layer are skipped and then freed with the rest.
        if (!IS_LYR(p.target))
            continue;
        /* a layer's stores follow the table's new definitions (the hidden
         * layer of net attributes too) */
        if (p.target != refreshed) {
            // The refresh runs once for each run of consecutive entries with the same layer. The
            // layer sequence A, A, B, A refreshes A, B, then A again.
            status = dml__fatr_lyr_refresh(p.target);
            refreshed = p.target;
            if (status != E_OK)
                break;
        }
        // A one-entry list that points at the pending attribute without copying it; the fields are
        // attrs, count and allocation.
        iol_hxtx_attr_list_struc one = {&p.attr, 1, 1};
        GS->message_line = p.line;
        status = iol_hxtx_assign_attrs(p.target, p.index, &one, p.mode);
        // message_line is cleared after each entry, so messages outside the replay fall back to
        // the current parse line.
        GS->message_line = 0;
    }
    // The queue is emptied whether the replay succeeded or not.
    iol_hxtx_pending_free();
    GEN_RAISE(status);
    return E_OK;
}

void iol_hxtx_pending_free(void)
{
    if (!GS)
        return;
    // Each value is freed, then the array. The counts are reset so the next iol_grow starts from
    // nothing, and a second call finds no entries.
    for (int i = 0; i < GS->num_pending_attrs; i++)
        if (GS->pending_attrs[i].attr.value)
            GEN_FREE(GS->pending_attrs[i].attr.value);
    if (GS->pending_attrs)
        GEN_FREE(GS->pending_attrs);
    GS->pending_attrs = nullptr;
    GS->num_pending_attrs = GS->alloc_pending_attrs = 0;
}

/* ---- Keywords ---- */

int iol_hxtx_get_yes_no(int ref, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), IOL_HXTX_STATUS_ARG);
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    // Only whole "YES" or "NO" in any case is accepted. "Y" returns the argument status with a
    // trace but no logged message.
    if (gen__str_cmp_nc(text, "NO") == 0)
        *flag_p = 0;
    else if (gen__str_cmp_nc(text, "YES") == 0)
        *flag_p = 1;
    else {
        GEN_TRACE();
        return IOL_HXTX_STATUS_ARG;
    }
    return E_OK;
}

int iol_hxtx_find_keyword(const iol_hxtx_keyword_struc *table, int count, int slot, int *value_p, bool *found_p)
{
    // slot indexes GS->attr as filled by iol_hxtx_slot_attr1 to iol_hxtx_slot_attr10, so 0 means
    // attr1.
    GEN_ASSERT(L_PTR(table) && L_PTR(value_p) && L_PTR(found_p) && IS_BOUNDED(slot, 10), IOL_HXTX_STATUS_ARG);
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->attr[slot], &text));
    *found_p = false;
    // The first case-insensitive match wins. When nothing matches, found is false and *value_p is
    // left as it was.
    for (int i = 0; i < count; i++)
        if (gen__str_cmp_nc(table[i].text, text) == 0) {
            *value_p = table[i].value;
            *found_p = true;
            break;
        }
    return E_OK;
}

int iol_hxtx_get_keyword(const iol_hxtx_keyword_struc *table, int count, int slot, int *value_p)
{
    bool found = false;
    GEN_RAISE(iol_hxtx_find_keyword(table, count, slot, value_p, &found));
    if (!found) {
        char *text = nullptr;
        // The text is fetched again only to name it in the error.
        GEN_RAISE(iol_hxtx_get_text(GS->attr[slot], &text));
        gen__log_report("ERROR", "Error: Unrecognized keyword : %s ", text);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    return E_OK;
}

int iol_hxtx_check_blank_free(const char *name)
{
    GEN_ASSERT(L_PTR(name), IOL_HXTX_STATUS_ARG);
    // Any whitespace character, tabs and newlines included, makes the name illegal.
    for (const char *p = name; *p; p++)
        if (std::isspace((unsigned char)*p)) {
            gen__log_report("ERROR", "Illegal name: %s", name);
            return IOL_HXTX_STATUS_DATA;
        }
    return E_OK;
}

/* ---- Symbols ---- */

int iol_hxtx_add_symbol(const char *name, int kind, int value, int family)
{
    GEN_ASSERT(GS && L_PTR(name), IOL_HXTX_STATUS_ARG);
    // The name truncated to LEN_NAME is the key, so two names that differ only beyond LEN_NAME
    // count as duplicates.
    gen__str_cpy(GS->sym_name, name, LEN_NAME);
    int ix = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(GS->td_symbols, GS->sym_name, &ix, &found));
    if (found) {
        gen__log_report("ERROR", "Duplicate symbol name %s", GS->sym_name);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    GEN_RAISE(iol_grow(&GS->symbols, GS->num_symbols, &GS->alloc_symbols, 200, IOL_HXTX_STATUS_ALLOC));
    // The new entry is written at index num_symbols, and that index is stored with the name in the
    // sorted table.
    GS->symbols[GS->num_symbols] = {kind, value, family};
    GEN_RAISE(gen__sort_ttable_add(GS->td_symbols, GS->sym_name, GS->num_symbols));
    GS->num_symbols++;
    return E_OK;
}

int iol_hxtx_std_symbol(const char *name, int units, sym_struc *struc_p, bool *is_std_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(struc_p) && L_PTR(is_std_p), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(dml__fsym_set_precision(0.0001001));
    // The lookup's status is not raised; any failure just means the name is not standard. units 0
    // passes 1 and any other value passes 0.
    int st = dml__fsymlib_name_to_struc(name, units == 0 ? 1 : 0, struc_p);
    // The precision set above is reset after the lookup, on both outcomes.
    GEN_RAISE(dml__fsym_reset_precision());
    *is_std_p = st == E_OK;
    return E_OK;
}

int iol_hxtx_std_prefix(char *name, bool *prefixed_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(prefixed_p), IOL_HXTX_STATUS_ARG);
    *prefixed_p = false;
    size_t len = std::strlen(name);
    // Room for the two extra bytes is checked first. For example, a matching "r10" becomes
    // "s.r10", and memmove shifts the terminator too.
    GEN_ASSERT(len + 2 < LEN_NAME, IOL_HXTX_STATUS_ARG);
    int match = 0;
    GEN_RAISE(dml__fsymlib_is_std_name(name, &match));
    if (match) {
        std::memmove(name + 2, name, len + 1);
        name[0] = 's';
        name[1] = '.';
        *prefixed_p = true;
    }
    return E_OK;
}

/* iol_hxtx_resolve_symbol
 *     The current symbol name of the feature state to (kind, value, family),
 *     through the last resolved symbol, the reader's table (also under the
 *     "s." form), a standard name or a symbol of the job. */
int iol_hxtx_resolve_symbol(int *kind_p, int *value_p, int *family_p)
{
    GEN_ASSERT(GS && GS->local_state && L_PTR(kind_p) && L_PTR(value_p) && L_PTR(family_p), IOL_HXTX_STATUS_ARG);
    iol_hxtx_feature_struc &fs = GS->local_state->feature;
    int num = -1;
    // A feature with the same symbol name as the last one resolved reuses its index without any
    // lookup.
    if (fs.last_sym.num >= 0 && std::strcmp(fs.last_sym.name, fs.sym_name) == 0)
        num = fs.last_sym.num;
    else {
        int ix = 0, found = 0;
        GEN_RAISE(gen__sort_ttable_find(GS->td_symbols, fs.sym_name, &ix, &found));
        // The "s." form is tried only when the prefixed name still fits LEN_NAME.
        if (!found && std::strlen(fs.sym_name) + 2 < LEN_NAME) {
            char prefixed[LEN_NAME + 1];
            gen__str_cpy(prefixed, fs.sym_name, LEN_NAME);
            bool is_prefixed = false;
            GEN_RAISE(iol_hxtx_std_prefix(prefixed, &is_prefixed));
            if (is_prefixed)
                GEN_RAISE(gen__sort_ttable_find(GS->td_symbols, prefixed, &ix, &found));
        }
        if (found) {
            GEN_ASSERT(IS_BOUNDED(ix, GS->num_symbols), IOL_HXTX_STATUS_ARG);
            num = ix;
        } else {
            sym_struc struc;
            bool is_std = false;
            GEN_RAISE(iol_hxtx_std_symbol(fs.sym_name, GS->units, &struc, &is_std));
            // These are defaults. A job symbol keeps family 31, the value iol_hxtx_sym_fits_type
            // tests for pads.
            int kind = 0, value = 0, family = 31;
            if (is_std) {
                family = struc.type;
                GEN_RAISE(dml__fsymlib_struc_to_sym(GS->jobid, &struc, &kind, &value));
            } else {
                int32_t exists = 0;
                int lyrid = NULL_DID;
                // An empty name skips the lookup, so exists stays 0 and the name is reported as
                // inaccessible.
                if (fs.sym_name[0])
                    GEN_RAISE(dml__fsym_exists(GS->jobid, fs.sym_name, 0, &exists, &lyrid));
                if (!exists) {
                    gen__log_report("ERROR", "Cannot access symbol name %s", fs.sym_name);
                    iol_hxtx_message(0);
                    return IOL_HXTX_STATUS_DATA;
                }
                kind = DML_F_SYM_SPECIAL;
                value = lyrid;
            }
            // The result is added under the unprefixed name, so the next feature with this name
            // finds it in the table directly.
            GEN_RAISE(iol_hxtx_add_symbol(fs.sym_name, kind, value, family));
            // The symbol just added is the last entry of GS->symbols.
            num = GS->num_symbols - 1;
        }
        // Updates the cache, so a run of features sharing a symbol costs one lookup.
        gen__str_cpy(fs.last_sym.name, fs.sym_name, LEN_NAME);
        fs.last_sym.num = num;
    }
    *kind_p = GS->symbols[num].kind;
    *value_p = GS->symbols[num].value;
    *family_p = GS->symbols[num].family;
    return E_OK;
}

int iol_hxtx_sym_fits_type(int f_type, int f_special, int kind, int value, int family, bool *ok_p)
{
    (void)value;
    GEN_ASSERT(L_PTR(ok_p), IOL_HXTX_STATUS_ARG);
    // Lines accept round or square symbols, or a job symbol of rectangle family. Arcs accept only
    // round symbols. Pads accept any symbol when f_special is 0, and anything but a job symbol of
    // family 31 when it is 1. Any other type or f_special value is an internal error.
    switch (f_type) {
    case DML_F_TYPE_LINE:
        *ok_p = kind == DML_F_SYM_ROUND || kind == DML_F_SYM_SQUARE ||
                (kind == DML_F_SYM_SPECIAL && family == DML_FSYMLIB_TYPE_RECT);
        break;
    case DML_F_TYPE_PAD:
        if (f_special == 0)
            *ok_p = true;
        else if (f_special == 1)
            *ok_p = !(kind == DML_F_SYM_SPECIAL && family == 31);
        else {
            gen__log_report("INTERNAL", "(f_special != f_special) at %s %d\n", __FILE__, __LINE__);
            return IOL_HXTX_STATUS_ARG;
        }
        break;
    case DML_F_TYPE_ARC:
        *ok_p = kind == DML_F_SYM_ROUND;
        break;
    default:
        gen__log_report("INTERNAL", "(f_type != f_type) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    return E_OK;
}
