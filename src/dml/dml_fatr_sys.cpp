/* dml_fatr_sys.cpp
 *     Accessors of the system attributes of single features: read with a
 *     default when absent, set, or count a layer's pairs. Each accessor keeps
 *     the attribute's number in a slot of its own, keyed by the table that
 *     gave it: a slot is taken again when the layer's job uses another table
 *     or the table no longer holds the name at that number. */
#include "dml.h"

#include <cstdlib>
#include <cstring>

/* The table of a layer's job. */
static int fatr_sys_table(int id, int *atrid_p)
{
    *atrid_p = id;
    // The variable is loaded with id before the call because dml__atr_get_atrid is handed that
    // same variable; the value left in it is the attribute table that every caller in this file
    // uses.
    GEN_RAISE(dml__atr_get_atrid(atrid_p));
    return E_OK;
}

/* Whether a slot still names `name` in table atrid. */
static bool fatr_sys_slot_ok(const dml_fatr_slot *slot, int atrid, const char *name)
{
    // A fresh slot (num -1), an absence marker (num of -2 or less), a slot filled from another
    // table, or an atrid that is no longer an attribute table all fail here, which forces a new
    // lookup.
    if (slot->num < 0 || slot->atrid != atrid || !IS_ATR(atrid))
        return false;
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
    // A matching table is still not enough: the number must lie inside the table's current element
    // count, and the element at that number must still compare equal to name under
    // gen__str_cmp_nc.
    return IS_BOUNDED(slot->num, atr->num_elem) && gen__str_cmp_nc(atr->elem[slot->num].name, name) == 0;
}

/* dml__fatr_slot_num
 *     The number of attribute `name` (mask) in the table serving id, through
 *     the slot; a NULL slot looks it up every time. */
int dml__fatr_slot_num(int id, const char *name, int mask, dml_fatr_slot *slot, int *atr_num_p)
{
    int atrid = NULL_DID;
    GEN_RAISE(fatr_sys_table(id, &atrid));
    // With no slot supplied, a local one in its starting state stands in. It always fails the
    // check below, so the name is looked up on every call and nothing is kept.
    dml_fatr_slot local = {NULL_DID, -1, 0};
    if (!slot)
        slot = &local;
    if (!fatr_sys_slot_ok(slot, atrid, name)) {
        // The number is cleared before the lookup. If dml__atr_name2num does not complete, the
        // slot is then left failing the check rather than pairing the new table with an old
        // number.
        slot->num = -1;
        int num = -1;
        GEN_RAISE(dml__atr_name2num(atrid, name, mask, &num));
        // The table and the number are stored together because fatr_sys_slot_ok accepts the slot
        // only when both still agree.
        slot->atrid = atrid;
        slot->num = num;
    }
    *atr_num_p = slot->num;
    return E_OK;
}

/* The number through the slot without a report: -1 when the table does
 * not define the attribute. */
static int fatr_sys_num_quiet(int id, const char *name, dml_fatr_slot *slot, int *atr_num_p)
{
    int atrid = NULL_DID;
    GEN_RAISE(fatr_sys_table(id, &atrid));
    /* an absence is kept as -2 - the table's length, and asked again when
     * the table grows */
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
    // An absence is reused only while the table has the same length and dml__atr_tables_made is
    // unchanged. Example: a 40-element table stores -42; once it grows to 41 the expected marker
    // is -43, so the name is asked again.
    if (slot->atrid == atrid && slot->num == -2 - atr->num_elem && slot->tables_made == dml__atr_tables_made()) {
        *atr_num_p = -1;
        return E_OK;
    }
    // This branch runs for a first call, a changed table, a stale positive number, or an absence
    // marker that no longer matches the table's length.
    if (!fatr_sys_slot_ok(slot, atrid, name)) {
        int num = -1;
        // This uses the _try lookup under the feature mask, and a negative result is taken as
        // absence. DML_ATR_MASK_FEATURE is fixed here whatever mask other callers use.
        GEN_RAISE(dml__atr_name2num_try(atrid, name, DML_ATR_MASK_FEATURE, &num));
        slot->atrid = atrid;
        // Absences are stored as -2 minus the table length, which is always -2 or less. They
        // therefore never look like a real number, and fatr_sys_slot_ok always rejects them.
        slot->num = num < 0 ? -2 - atr->num_elem : num;
        slot->tables_made = dml__atr_tables_made();
    }
    *atr_num_p = slot->num < 0 ? -1 : slot->num;
    return E_OK;
}

/* ---- Workers ---- */

int dml__fatr_get_by_name(int lyrid, const char *name, int mask, dml_fatr_slot *slot, int f_ind,
                          dml_fatr_struc *fatr_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    int num = -1;
    // The mask passes through unchanged; the slot makes repeated calls for the same name skip the
    // table search.
    GEN_RAISE(dml__fatr_slot_num(lyrid, name, mask, slot, &num));
    // This fetches the feature's values for that attribute number into *fatr_p.
    GEN_RAISE(dml__fatr_get_f(lyrid, num, f_ind, fatr_p));
    return E_OK;
}

/* The first value of the attribute on the feature; *found_p 0 when absent. */
static int fatr_sys_first(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, dml_fatr_val *val_p,
                          int *found_p)
{
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_by_name(lyrid, name, DML_ATR_MASK_FEATURE, slot, f_ind, &fatr));
    *found_p = fatr.num_val > 0;
    if (*found_p)
        *val_p = fatr.val[0];
    return E_OK;
}

// For booleans, presence is the value: the contents of val are never read, so 1 means the feature
// has a value of this attribute and 0 means it has none.
int dml__fatr_get_bool(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *attr_val_p)
{
    GEN_ASSERT(L_PTR (attr_val_p), DML_FATR_STATUS_ARG);
    dml_fatr_val val;
    int found = 0;
    GEN_RAISE(fatr_sys_first(lyrid, f_ind, name, slot, &val, &found));
    *attr_val_p = found ? 1 : 0;
    return E_OK;
}

int dml__fatr_get_str(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, char *attr_val_p, int max_len)
{
    GEN_ASSERT(L_PTR (attr_val_p), DML_FATR_STATUS_ARG);
    // The buffer is emptied first, so each early return below leaves an empty string.
    attr_val_p[0] = '\0';
    dml_fatr_val val;
    int found = 0;
    GEN_RAISE(fatr_sys_first(lyrid, f_ind, name, slot, &val, &found));
    if (!found)
        return E_OK;
    const char *string = nullptr;
    // The stored integer is an index into the layer's texts; dml__fatr_get_txt turns it into a
    // string, and a NULL result leaves the buffer empty.
    GEN_RAISE(dml__fatr_get_txt(lyrid, val.u.i, &string));
    if (!string)
        return E_OK;
    // Text that is too long is only logged. The copy still runs, with max_len as gen__str_cpy's
    // limit.
    if (STRLEN(string) > (size_t)max_len)
        gen__log_report("INTERNAL", "(STRLEN(string) <= (max_len))\n");
    gen__str_cpy(attr_val_p, string, max_len);
    return E_OK;
}

int dml__fatr_get_opt(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *attr_val_p, int def)
{
    GEN_ASSERT(L_PTR (attr_val_p), DML_FATR_STATUS_ARG);
    dml_fatr_val val;
    int found = 0;
    GEN_RAISE(fatr_sys_first(lyrid, f_ind, name, slot, &val, &found));
    *attr_val_p = found ? val.u.o : def;
    return E_OK;
}

/* Integers read as options do: the first word of the value. */
int dml__fatr_get_int(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *attr_val_p, int def)
{
    // Integers go through the option reader, so they are read from u.o, not u.i.
    return dml__fatr_get_opt(lyrid, f_ind, name, slot, attr_val_p, def);
}

int dml__fatr_val_get(int lyrid, const char *name, dml_fatr_slot *slot, int *attr_val_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (attr_val_p), DML_FATR_STATUS_ARG);
    *attr_val_p = 0;
    int num = -1;
    GEN_RAISE(dml__fatr_slot_num(lyrid, name, DML_ATR_MASK_FEATURE, slot, &num));
    const dml_fatr_lyr_struc *fatr_lyr = &ENT_PTR(lyrid).lyr->fatr_lyr;
    // The layer's count for the number is num_sort + num_add; for example, 5 and 2 give 7. A
    // number beyond the layer's list leaves the 0 written above.
    if (IS_BOUNDED(num, fatr_lyr->num_list))
        *attr_val_p = fatr_lyr->list[num].num_sort + fatr_lyr->list[num].num_add;
    return E_OK;
}

// There is no slot here, so the name is looked up on every call. *attr_val_p is left untouched
// when the attribute is not found.
int dml__fatr_find_val(int lyrid, int f_ind, const char *name, int *attr_val_p, int *found_p)
{
    GEN_ASSERT(L_PTR (attr_val_p) && L_PTR (found_p), DML_FATR_STATUS_ARG);
    dml_fatr_val val;
    GEN_RAISE(fatr_sys_first(lyrid, f_ind, name, nullptr, &val, found_p));
    if (*found_p)
        *attr_val_p = val.u.i;
    return E_OK;
}

int dml__fatr_set_val(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int value, int kind)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    int num = -1;
    GEN_RAISE(dml__fatr_slot_num(lyrid, name, DML_ATR_MASK_FEATURE, slot, &num));
    dml_fatr_struc fatr;
    // The value set starts empty, and dml__fatr_add_val appends the single value built below
    // before the set is written to the feature.
    fatr.num_val = 0;
    dml_fatr_val val;
    val.atr_num = num;
    // Float kinds convert the int. Booleans store 0 because presence alone carries the flag,
    // matching dml__fatr_get_bool. Other kinds store value as given, such as a text index.
    if (kind == DML_ATR_TYPE_FLT)
        val.u.f = (float)value;
    else
        val.u.i = kind == DML_ATR_TYPE_BOL ? 0 : value;
    GEN_RAISE(dml__fatr_add_val(lyrid, &val, &fatr, 1));
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, f_ind, 0, nullptr));
    return E_OK;
}

int dml__fatr_set_bool(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot)
{
    // For booleans the value passed is irrelevant, since dml__fatr_set_val stores 0 for this kind.
    return dml__fatr_set_val(lyrid, f_ind, name, slot, 0, DML_ATR_TYPE_BOL);
}

int dml__fatr_set_str(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, const char *text)
{
    GEN_ASSERT(L_PTR (text), DML_FATR_STATUS_ARG);
    int tind = -1;
    // The text is first turned into an index by dml__fatr_check_txt; it is that index that is
    // stored as the TXT value.
    GEN_RAISE(dml__fatr_check_txt(lyrid, text, &tind));
    return dml__fatr_set_val(lyrid, f_ind, name, slot, tind, DML_ATR_TYPE_TXT);
}

int dml__fatr_set_opt(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int value)
{
    return dml__fatr_set_val(lyrid, f_ind, name, slot, value, DML_ATR_TYPE_OPT);
}

int dml__fatr_set_int(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int value)
{
    return dml__fatr_set_val(lyrid, f_ind, name, slot, value, DML_ATR_TYPE_INT);
}

int dml__fatr_set_int_name(int lyrid, int f_ind, const char *name, int value)
{
    // Without a slot, each call looks the name up again.
    return dml__fatr_set_int(lyrid, f_ind, name, nullptr, value);
}

/* ---- Members ---- */

#define FATR_SYS_BOOL(fn, name)                                                \
    int fn(int lyrid, int f_ind, int *value_p)                                 \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_get_bool(lyrid, f_ind, name, &slot, value_p);         \
    }
// Each expansion of these macros owns a function-local static slot, so every accessor caches its
// own number. The starting state {NULL_DID, -1, 0} always fails the first check.
#define FATR_SYS_INT(fn, name, def)                                            \
    int fn(int lyrid, int f_ind, int *value_p)                                 \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_get_int(lyrid, f_ind, name, &slot, value_p, def);     \
    }
#define FATR_SYS_OPT(fn, name, def)                                            \
    int fn(int lyrid, int f_ind, int *value_p)                                 \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_get_opt(lyrid, f_ind, name, &slot, value_p, def);     \
    }
// The limit is fixed at 64, the same limit dml__fatr_get_color pairs with a 65-byte buffer.
#define FATR_SYS_TEXT(fn, name)                                                \
    int fn(int lyrid, int f_ind, char *value_p)                                \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_get_str(lyrid, f_ind, name, &slot, value_p, 64);      \
    }
#define FATR_SYS_SET_INT(fn, name)                                             \
    int fn(int lyrid, int f_ind, int value)                                    \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_set_int(lyrid, f_ind, name, &slot, value);            \
    }
#define FATR_SYS_SET_TEXT(fn, name)                                            \
    int fn(int lyrid, int f_ind, const char *value)                            \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_set_str(lyrid, f_ind, name, &slot, value);            \
    }
// Counters read layer totals through dml__fatr_val_get and have their own slot, separate from the
// getter for the same name.
#define FATR_SYS_COUNT(fn, name)                                               \
    int fn(int lyrid, int *num_p)                                              \
    {                                                                          \
        static dml_fatr_slot slot = {NULL_DID, -1, 0};                            \
        return dml__fatr_val_get(lyrid, name, &slot, num_p);                   \
    }

// A getter and a setter for the same name, such as .pilot_hole, each hold a separate slot, so each
// looks the name up once on its own.
FATR_SYS_BOOL(dml__fatr_get_smd, ".smd")
FATR_SYS_BOOL(dml__fatr_get_lpol_surf, ".lpol_surf")
FATR_SYS_BOOL(dml__fatr_get_n_electric, ".n_electric")
FATR_SYS_BOOL(dml__fatr_get_non_tp, ".non_tp")
FATR_SYS_BOOL(dml__fatr_get_tooling_hole, ".tooling_hole")
FATR_SYS_BOOL(dml__fatr_get_pattern_fill, ".pattern_fill")
FATR_SYS_BOOL(dml__fatr_get_out_drill_optional, ".out_drill_optional")
FATR_SYS_BOOL(dml__fatr_get_drill_noopt, ".drill_noopt")
FATR_SYS_INT(dml__fatr_get_drill_sr_zero, ".drill_sr_zero", -1)
FATR_SYS_COUNT(dml__fatr_val_drill_sr_zero, ".drill_sr_zero")
FATR_SYS_BOOL(dml__fatr_get_et_align, ".et_align")
FATR_SYS_BOOL(dml__fatr_get_full_plane, ".full_plane")
FATR_SYS_OPT(dml__fatr_get_via_type, ".via_type", 0)
FATR_SYS_OPT(dml__fatr_get_plated_type, ".plated_type", 0)
FATR_SYS_INT(dml__fatr_get_drill_stage, ".drill_stage", -1)
FATR_SYS_INT(dml__fatr_get_drill_flag, ".drill_flag", 0)
FATR_SYS_INT(dml__fatr_get_rout_flag, ".rout_flag", 0)
FATR_SYS_INT(dml__fatr_get_out_flag, ".out_flag", -1)
FATR_SYS_INT(dml__fatr_get_feed, ".feed", 0)
FATR_SYS_INT(dml__fatr_get_speed, ".speed", 0)
FATR_SYS_INT(dml__fatr_get_rout_chain, ".rout_chain", 0)
FATR_SYS_COUNT(dml__fatr_val_rout_chain, ".rout_chain")
FATR_SYS_INT(dml__fatr_get_pilot_hole, ".pilot_hole", 0)
FATR_SYS_SET_INT(dml__fatr_set_pilot_hole, ".pilot_hole")
FATR_SYS_BOOL(dml__fatr_get_out_rout_optional, ".out_rout_optional")
FATR_SYS_BOOL(dml__fatr_get_foot_down, ".foot_down")
FATR_SYS_OPT(dml__fatr_get_comp, ".comp", 0)
FATR_SYS_SET_INT(dml__fatr_set_extended, ".extended")
FATR_SYS_BOOL(dml__fatr_get_nomenclature, ".nomenclature")
FATR_SYS_BOOL(dml__fatr_get_brk_point, ".brk_point")
FATR_SYS_BOOL(dml__fatr_get_test_point, ".test_point")
FATR_SYS_BOOL(dml__fatr_get_net_point, ".net_point")
FATR_SYS_COUNT(dml__fatr_val_net_point, ".net_point")
FATR_SYS_INT(dml__fatr_get_pad_usage, ".pad_usage", -1)
FATR_SYS_SET_INT(dml__fatr_set_pad_usage, ".pad_usage")
FATR_SYS_INT(dml__fatr_get_board_mark, ".board_mark", -1)
FATR_SYS_SET_TEXT(dml__fatr_set_color, ".color")
FATR_SYS_TEXT(dml__fatr_get_fiducial_name, ".fiducial_name")
FATR_SYS_SET_TEXT(dml__fatr_set_fiducial_name, ".fiducial_name")
FATR_SYS_BOOL(dml__fatr_get_out_orig, ".out_orig")
FATR_SYS_TEXT(dml__fatr_get_geometry, ".geometry")
FATR_SYS_TEXT(dml__fatr_get_source_llayer, ".source_llayer")
FATR_SYS_SET_INT(dml__fatr_set_cut_line, ".cut_line")

/* The members that the feature code and the traversal ask of every
 * feature: a table without the definition (a job whose table was not built
 * from the full system file) means that no feature carries the attribute. */
static int fatr_sys_tolerant_int(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *value_p,
                                 int def)
{
    // The default is written first, so an absent definition or a feature without a value both
    // leave def.
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (value_p), DML_FATR_STATUS_ARG);
    *value_p = def;
    int num = -1;
    // The quiet lookup makes a missing definition a normal case here, answered with -1 instead of
    // a report.
    GEN_RAISE(fatr_sys_num_quiet(lyrid, name, slot, &num));
    if (num < 0)
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, num, f_ind, &fatr));
    // Only the first value is read, through u.i.
    if (fatr.num_val > 0)
        *value_p = fatr.val[0].u.i;
    return E_OK;
}

int dml__fatr_get_extended(int lyrid, int f_ind, int *value_p)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    return fatr_sys_tolerant_int(lyrid, f_ind, ".extended", &slot, value_p, 0);
}

int dml__fatr_val_extended(int lyrid, int *num_p)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (num_p), DML_FATR_STATUS_ARG);
    *num_p = 0;
    int num = -1;
    // The quiet check comes first because dml__fatr_val_get uses the reporting lookup. Sharing the
    // slot, a positive number found here is accepted there without a second search.
    GEN_RAISE(fatr_sys_num_quiet(lyrid, ".extended", &slot, &num));
    if (num >= 0)
        GEN_RAISE(dml__fatr_val_get(lyrid, ".extended", &slot, num_p));
    return E_OK;
}

static int fatr_sys_tolerant_bool(int lyrid, int f_ind, const char *name, dml_fatr_slot *slot, int *value_p)
{
    // -1 serves as the absent sentinel, so any stored value other than -1 counts as set; a stored
    // 0 gives 1, while an absent attribute or a stored -1 gives 0.
    GEN_RAISE(fatr_sys_tolerant_int(lyrid, f_ind, name, slot, value_p, -1));
    *value_p = *value_p == -1 ? 0 : 1;
    return E_OK;
}

int dml__fatr_get_out_break(int lyrid, int f_ind, int *value_p)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    return fatr_sys_tolerant_bool(lyrid, f_ind, ".out_break", &slot, value_p);
}

int dml__fatr_get_out_scale(int lyrid, int f_ind, int *value_p)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    return fatr_sys_tolerant_bool(lyrid, f_ind, ".out_scale", &slot, value_p);
}

/* ".drill": not plated by default on a rout layer, else plated; asked of
 * every hole, so a table without the definition means the default. */
int dml__fatr_get_drill(int lyrid, int f_ind, int *value_p)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    // The default depends on the layer: rout layers default to not plated, all other layer types
    // to plated.
    int def = ENT_PTR(lyrid).lyr->type == DML_LYR_TYPE_ROUT ? DML_ATR_DRILL_NPLATE : DML_ATR_DRILL_PLATE;
    return fatr_sys_tolerant_int(lyrid, f_ind, ".drill", &slot, value_p, def);
}

/* ".color": its text as an integer, 0 when empty. */
int dml__fatr_get_color(int lyrid, int f_ind, int *value_p)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    GEN_ASSERT(L_PTR (value_p), DML_FATR_STATUS_ARG);
    // 65 bytes leave room for the 64-character limit plus the terminator.
    char text[65];
    GEN_RAISE(dml__fatr_get_str(lyrid, f_ind, ".color", &slot, text, 64));
    *value_p = text[0] ? (int)std::strtol(text, nullptr, 10) : 0;
    return E_OK;
}

int dml__fatr_get_string(int lyrid, int f_ind, char *value_p, int max_len)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    return dml__fatr_get_str(lyrid, f_ind, ".string", &slot, value_p, max_len);
}

/* ".string": an empty text sets nothing. */
int dml__fatr_set_string(int lyrid, int f_ind, const char *value)
{
    static dml_fatr_slot slot = {NULL_DID, -1, 0};
    // NULL or empty text returns success without writing, so a value already on the feature stays.
    if (!value || !value[0])
        return E_OK;
    return dml__fatr_set_str(lyrid, f_ind, ".string", &slot, value);
}

/* ".break_away": an entity attribute of a symbol, looked up every call. */
int dml__fatr_get_break_away(int symid, int *value_p)
{
    GEN_ASSERT(L_PTR (value_p), DML_FATR_STATUS_ARG);
    int atrid = NULL_DID, num = -1;
    GEN_RAISE(fatr_sys_table(symid, &atrid));
    // The mask is the symbol entity-type bit, not the feature mask. With no slot, this reporting
    // lookup runs on every call.
    GEN_RAISE(dml__atr_name2num(atrid, ".break_away", 1 << DML_ENT_TYPE_SYM, &num));
    dml_atr_val val;
    // The value is zeroed before dml__etr_get_val fills it.
    std::memset(&val, 0, sizeof(val));
    GEN_RAISE(dml__etr_get_val(symid, num, &val));
    *value_p = val.u.i;
    // The integer is copied out before the value is released through its table.
    GEN_RAISE(dml__atr_free_val(atrid, &val));
    return E_OK;
}

/* dml__fatr_trans_string
 *     Appends to a value set the text angle of a transform as ".string_angle"
 *     (the angle itself with flag set, 360 less it with flag clear) and, for
 *     a mirroring transform, ".string_mirrored". The numbers come from the
 *     library job's table. */
int dml__fatr_trans_string(dml_fatr_struc *fatr, const mat_trans_struc *trans, int flag)
{
    // Both slots persist across calls, one per attribute.
    static dml_fatr_slot angle_slot = {NULL_DID, -1, 0}, mirror_slot = {NULL_DID, -1, 0};
    GEN_ASSERT(L_PTR(fatr) && L_PTR(trans), DML_FATR_STATUS_ARG);
    // Room for two values is required even when the transform does not mirror; for example,
    // num_val 3 needs a maximum of at least 5.
    GEN_ASSERT(fatr->num_val + 2 <= DML_FATR_MAX_VALS, DML_FATR_STATUS_ARG);
    int angle_num = -1, mirror_num = -1;
    // Both lookups pass -1 as the id, so the table comes from dml__atr_get_atrid given -1, not
    // from any layer.
    GEN_RAISE(dml__fatr_slot_num(-1, ".string_angle", DML_ATR_MASK_FEATURE, &angle_slot, &angle_num));
    GEN_RAISE(dml__fatr_slot_num(-1, ".string_mirrored", DML_ATR_MASK_FEATURE, &mirror_slot, &mirror_num));
    // A negative angle means the free radian angle is used, converted to degrees. Otherwise angle
    // counts quarter turns, so 3 gives 270.
    double angle = trans->angle < 0 ? trans->rad_angle * 57.29577951308232 : trans->angle * 90.0;
    // With flag clear, the angle is negated before being normalised; for example, 90 becomes 270.
    angle = flag ? mat__trans_angle_norm(angle) : mat__trans_angle_norm(mat__trans_angle_neg(angle));
    // The value is appended after the existing ones, and the count is advanced.
    dml_fatr_val *val = fatr->val + fatr->num_val++;
    val->atr_num = angle_num;
    val->u.f = (float)angle;
    if (trans->mirror) {
        val = fatr->val + fatr->num_val++;
        val->atr_num = mirror_num;
        // The mirrored value stores 0 because its presence is the flag, as dml__fatr_set_val does
        // for booleans.
        val->u.i = 0;
    }
    return E_OK;
}
