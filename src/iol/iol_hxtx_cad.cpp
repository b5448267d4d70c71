/* iol_hxtx_cad.cpp
 *     The handlers of the HXT++(X) reader that build the job: section headers,
 *     units and board thickness, steps with datum, profile, attributes and
 *     properties, the layer list and the matrix, layer attributes, symbols,
 *     layer features with their settings, attributes and system attributes,
 *     and the polygons of surfaces and profiles. */
#include "iol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>

// Handlers for the XML elements of the HXT++(X) reader, each reading attribute slots from the
// global reader state and writing into the job's data model. The job-level state lives in GS,
// per-step state in LS, and the feature being built in FS. A step start resets LS and opens
// per-step tables and a temporary directory; the layer list then fills LS->players and the matrix.
// Each layer-feature or symbol start sets FS.target, CAD_SET handlers fill FS, and line, pad, arc
// and surface handlers build FS.f and store it through iol_hxtx_add_feature. Polygon elements
// build GS->poly, which an island end, hole end or profile end then consumes.
#define GS iol_hxtx_global_state
#define LS iol_hxtx_global_state->local_state
#define FS iol_hxtx_global_state->local_state->feature

namespace
{

// Keyword tables map upper-case element text to the value stored by the keyword helpers; the type
// values land in player->type and are later compared with DML_LYR_TYPE_ constants.
const iol_hxtx_keyword_struc context_table[] = {{"BOARD", 1}, {"MISC", 2}};
const iol_hxtx_keyword_struc type_table[] = {{"SIGNAL", 1},         {"POWER_GROUND", 2}, {"MIXED", 4},
                                             {"SOLDER_MASK", 8},    {"SILK_SCREEN", 16}, {"SOLDER_PASTE", 32},
                                             {"DRILL", 64},         {"ROUT", 128},       {"DOCUMENT", 256},
                                             {"COMPONENTS", 512}};
const iol_hxtx_keyword_struc side_table[] = {{"TOP", 1}, {"BOTTOM", 2}, {"INNER", 4}, {"NONE", 8}};
// P maps to 0 and N to 1, the same mapping that iol_hxtx_set_pol uses for feature polarity.
const iol_hxtx_keyword_struc pol_table[] = {{"P", 0}, {"N", 1}};
const iol_hxtx_keyword_struc plt_table[] = {{"YES", 1}, {"NO", 0}};
// NONE maps to -1, the reset default, so system_attrs assigns no .pad_usage; only TOEPRINT (0)
// keeps a pad's PIN subnet in link_feature, and VIA (1) makes .drill take 2.
const iol_hxtx_keyword_struc usage_table[] = {{"TOEPRINT", 0},     {"VIA", 1},          {"G_FIDUCIAL", 2},
                                              {"L_FIDUCIAL", 3},   {"TOOLING_HOLE", 4}, {"NONE", -1}};
const iol_hxtx_keyword_struc tp_table[] = {{"YES", 1}, {"NO", 0}};

// Works only on true arrays; a pointer argument would give a wrong count.
#define COUNT(t) ((int)(sizeof(t) / sizeof((t)[0])))

/* The text of a required attribute; an absent one names element and attribute. */
int required(int ref, const char *element, const char *attribute, char **text_p)
{
    if (ref <= 0) {
        gen__log_report("ERROR", "Error: %s has no attribute %s", element, attribute);
        iol_hxtx_message(0);
    }
    GEN_RAISE(iol__xml_get_text(ref, text_p));
    return E_OK;
}

// Logs one string argument and returns IOL_HXTX_STATUS_DATA, so a handler can end with `return
// data_error(...)`.
int data_error(const char *fmt, const char *arg)
{
    gen__log_report("ERROR", fmt, arg);
    iol_hxtx_message(0);
    return IOL_HXTX_STATUS_DATA;
}

// A null pointer and all-whitespace text both give an empty string; "  ab c \n" gives "ab c".
std::string trimmed(const char *text)
{
    std::string s = text ? text : "";
    size_t b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

// Callers pass trimmed text, so there is no leading blank; "VIA extra" gives "VIA", and a text
// without whitespace comes back whole.
std::string first_word(const std::string &s)
{
    size_t e = s.find_first_of(" \t\r\n\v\f");
    return e == std::string::npos ? s : s.substr(0, e);
}

// A layer marked read is not marked again by step_layers_done, and only read layers get limits and
// a fast-find grid there.
int set_is_read(int lyrid)
{
    dml_data_arg a = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    return E_OK;
}

/* The layer of a name under the current step, created when absent. */
int step_layer(const char *name, int *lyrid_p)
{
    GEN_ASSERT(IS_STP(LS->stpid), IOL_HXTX_STATUS_ARG);
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, LS->stpid, 0, &exists, lyrid_p));
    if (!exists)
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, LS->stpid, 0, lyrid_p));
    return E_OK;
}

// Can be called repeatedly, since a second call finds poly null; clearing poly_closed lets the
// next OB start a new polygon.
int free_polygon(void)
{
    if (GS->poly)
        mat__poly_free(GS->poly);
    GS->poly = nullptr;
    GS->poly_closed = 0;
    return E_OK;
}

/* A polygon point in units from the x and y slots. */
int polygon_point(const char *element, mat_point_struc *p)
{
    char *xt = nullptr, *yt = nullptr;
    GEN_RAISE(required(GS->x, element, "X", &xt));
    GEN_RAISE(required(GS->y, element, "Y", &yt));
    GEN_RAISE(iol_hxtx_get_point(xt, yt, p));
    return E_OK;
}

/* One warning per system attribute that the job's table lacks. */
void missing_sysattr(int which, const char *name)
{
    if (GS->missing_warned[which])
        return;
    GS->missing_warned[which] = 1;
    gen__log_report("WARNING", "Warning: System attribute %s is not defined in the job; not assigned", name);
}

// The buffer is flushed to the feature when it reaches IOL_HXTX_ATTR_BATCH values; the value is
// then stored by the attribute's type.
int fatr_add(dml_fatr_struc *fatr, int lyrid, int atr_num, int32_t value, int ind)
{
    if (fatr->num_val >= IOL_HXTX_ATTR_BATCH) {
        GEN_RAISE(dml__fatr_set_f_msg(lyrid, fatr, ind, 0, nullptr));
        fatr->num_val = 0;
    }
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(GS->atrid, atr_num, &elem));
    dml_fatr_val &v = fatr->val[fatr->num_val++];
    v.atr_num = atr_num;
    // Boolean ignores value and stores 1; float converts the integer; text takes it as a text
    // index from dml__fatr_check_txt; other types store it as an integer.
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        v.u.b = 1;
        break;
    case DML_ATR_TYPE_FLT:
        v.u.f = (float)value;
        break;
    case DML_ATR_TYPE_TXT:
        v.u.tind = value;
        break;
    case DML_ATR_TYPE_OPT:
        v.u.o = value;
        break;
    default:
        v.u.i = value;
        break;
    }
    return E_OK;
}

// Derives the system attributes of the feature just stored at index ind from FS and the layer
// type, buffering them in a stack fatr and sending them in one call at the end.
int system_attrs(int lyrid, int ind)
{
    // Only num_val is set; the val slots are written before they are counted.
    dml_fatr_struc fatr;
    fatr.num_val = 0;
    const dml_f_struc *f = &FS.f;
    int type = dml_table[lyrid].ptr.lyr->type;
    if (F_TYPE(f) == DML_F_TYPE_PAD && FS.pad_usage != -1) {
        if (GS->atr_pad_usage < 0)
            missing_sysattr(0, ".pad_usage");
        else
            GEN_RAISE(fatr_add(&fatr, lyrid, GS->atr_pad_usage, FS.pad_usage, ind));
    }
    if (F_TYPE(f) == DML_F_TYPE_PAD && FS.test_point) {
        if (GS->atr_test_point < 0)
            missing_sysattr(1, ".test_point");
        else
            GEN_RAISE(fatr_add(&fatr, lyrid, GS->atr_test_point, 1, ind));
    }
    // Every feature on a drill or rout layer gets .drill: a VIA pad gives 2, otherwise PLT NO
    // gives 1 and plated gives 0; a plated TOEPRINT pad gives 0.
    if (type == DML_LYR_TYPE_DRL || type == DML_LYR_TYPE_ROUT) {
        if (GS->atr_drill < 0)
            missing_sysattr(2, ".drill");
        else
            GEN_RAISE(fatr_add(&fatr, lyrid, GS->atr_drill, FS.pad_usage == 1 ? 2 : !FS.plated ? 1 : 0, ind));
    }
    // A feature with text gets both .nomenclature and .string, the string stored as a per-layer
    // text index.
    if (!STREMPTY(FS.text)) {
        if (GS->atr_nomenclature < 0)
            missing_sysattr(3, ".nomenclature");
        else
            GEN_RAISE(fatr_add(&fatr, lyrid, GS->atr_nomenclature, 1, ind));
        if (GS->atr_string < 0)
            missing_sysattr(4, ".string");
        else {
            int tind = 0;
            GEN_RAISE(dml__fatr_check_txt(lyrid, FS.text, &tind));
            GEN_RAISE(fatr_add(&fatr, lyrid, GS->atr_string, tind, ind));
        }
    }
    // The geometry name becomes a text index, cached per layer in td_geoms by iol_hxtx_geom_num.
    if (FS.geom_name[0]) {
        if (GS->atr_geometry < 0)
            missing_sysattr(5, ".geometry");
        else {
            int num = 0;
            GEN_RAISE(iol_hxtx_geom_num(lyrid, FS.geom_name, &num));
            GEN_RAISE(fatr_add(&fatr, lyrid, GS->atr_geometry, num, ind));
        }
    }
    // Nothing is sent when no system attribute applied.
    if (fatr.num_val > 0)
        GEN_RAISE(dml__fatr_set_f_msg(lyrid, &fatr, ind, 0, nullptr));
    return E_OK;
}

// Linear search; the first match wins, and *ind_p stays -1 when no player has the name.
int find_player(const char *name, bool nocase, int *ind_p)
{
    *ind_p = -1;
    for (int i = 0; i < LS->num_players; i++)
        if (nocase ? gen__str_cmp_nc(LS->players[i].name, name) == 0 : std::strcmp(LS->players[i].name, name) == 0) {
            *ind_p = i;
            break;
        }
    return E_OK;
}

/* Every layer of the step gets limits and its fast-find grid; a layer the
 * file gave no features is empty and counts as read. */
int step_layers_done(int stpid)
{
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stpid, &list));
    int status = E_OK;
    // The loop stops at the first failure but still frees the id list before that status is
    // raised.
    for (int i = 0; i < list.num_ids && status == E_OK; i++) {
        int id = list.ids[i];
        if (!IS_LYR(id) || dml_table[id].temporary)
            continue;
        // A layer that got no CAD_LYR_F block and has no read_lyr_f is marked read, so it counts
        // as an empty layer.
        if (!dml_table[id].is_read && !dml_table[id].ptr.lyr->read_lyr_f)
            status = set_is_read(id);
        // Limits must exist before the fast-find grid is set up, so the order of these two calls
        // matters.
        if (status == E_OK && dml_table[id].is_read && dml_table[id].ptr.lyr->num_f > 0) {
            status = dml__f_lyr_calc_limits(id);
            if (status == E_OK)
                status = dml__f_lyr_ff_setup(id);
        }
    }
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* ---- Section headers, units, thickness ---- */

int iol_hxtx_version(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    std::string s = text;
    int nums[3] = {0, 0, 0}, n = 0;
    size_t pos = 0;
    // Pieces left empty by adjacent separators are skipped; an empty text parses no number and
    // gives no warning.
    while (pos <= s.size() && n < 3) {
        size_t e = s.find_first_of(" ;,:.", pos);
        std::string piece = s.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        if (!piece.empty()) {
            const char *b = piece.data(), *pe = piece.data() + piece.size();
            // from_chars needs the whole piece to be digits, with an optional minus; "4a" or "+4"
            // logs an illegal version and returns 1 instead of E_OK.
            auto r = std::from_chars(b, pe, nums[n]);
            if (r.ec != std::errc() || r.ptr != pe) {
                gen__log_report("ERROR", "Error: Illegal version %s", text);
                iol_hxtx_message(0);
                return 1;
            }
            n++;
        }
        if (e == std::string::npos)
            break;
        pos = e + 1;
    }
    if (n > 0 && nums[0] > 4)
        gen__log_report("WARNING",
                        "File has Version %d of the HXT++(x) format while application\nsupports only version %d. "
                        "This may cause loss of data. \n",
                        nums[0], 4);
    return E_OK;
}

// The comment becomes the job attribute .comment; mode 0 with null names addresses the job.
int iol_hxtx_comment(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    GEN_RAISE(iol_hxtx_set_ent_attr(0, nullptr, nullptr, ".comment", text));
    return E_OK;
}

// The match ignores case; GS->units is 0 for METRIC and 1 for IMPERIAL, while dml__fsym_units_set
// receives the opposite flag.
int iol_hxtx_units(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    if (gen__str_cmp_nc(text, "METRIC") == 0) {
        GS->units = 0;
        GS->units_factor = DML_UNITS_PER_MM;
        GEN_RAISE(dml__fsym_units_set(1));
    } else if (gen__str_cmp_nc(text, "IMPERIAL") == 0) {
        GS->units = 1;
        GS->units_factor = DML_UNITS_PER_MIL;
        GEN_RAISE(dml__fsym_units_set(0));
    } else
        return data_error("Error: Unrecognized units directive: %s ", text);
    // units_set is set only after a recognized directive; an unknown one returns before it.
    GS->units_set = 1;
    return E_OK;
}

// The coordinate comes back in internal units and is written in inches with six decimals, so one
// inch worth of units gives "1.000000".
int iol_hxtx_thickness(int ref)
{
    int32_t size = 0;
    GEN_RAISE(iol_hxtx_get_coord(ref, &size));
    char buf[64];
    // One byte of the buffer is kept for the terminator written through r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf - 1, size / (double)DML_UNITS_PER_INCH, std::chars_format::fixed, 6);
    *r.ptr = '\0';
    GEN_RAISE(iol_hxtx_set_ent_attr(0, nullptr, nullptr, ".board_thickness", buf));
    return E_OK;
}

// Writes the job attributes gathered in GS->attr_list by the ATT elements of the header.
int iol_hxtx_cad_header_end(void)
{
    for (int i = 0; i < GS->attr_list.num_attrs; i++)
        GEN_RAISE(iol_hxtx_set_ent_attr(0, nullptr, nullptr, GS->attr_list.attrs[i].name,
                                        GS->attr_list.attrs[i].value));
    return E_OK;
}

/* ---- Attribute and property lists ---- */

int iol_hxtx_att_list_start(void)
{
    GEN_RAISE(iol_hxtx_attr_list_free(&GS->attr_list, false));
    GS->cur_attr_list = &GS->attr_list;
    return E_OK;
}

// Both N and V must be present; the pair goes to the list chosen by the last list start.
int iol_hxtx_att_start(void)
{
    char *name = nullptr, *value = nullptr;
    GEN_RAISE(required(GS->name, "ATT", "N", &name));
    GEN_RAISE(required(GS->value, "ATT", "V", &value));
    GEN_ASSERT(L_PTR(GS->cur_attr_list), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol_hxtx_add_attr(GS->cur_attr_list, name, value));
    return E_OK;
}

// The counts restart while the arrays keep their allocation for reuse.
int iol_hxtx_prp_list_start(void)
{
    GS->num_props = 0;
    GS->num_prop_vals = 0;
    return E_OK;
}

// Stores the name and value slot references, the index in prop_vals where this property's values
// begin, and a zero value count that iol_hxtx_val_start increments.
int iol_hxtx_prp_start(void)
{
    char *name = nullptr;
    GEN_RAISE(required(GS->name, "CAD_PRP", "NAME", &name));
    GEN_RAISE(iol_grow(&GS->props, GS->num_props, &GS->alloc_props, 100, IOL_HXTX_STATUS_ALLOC));
    GS->props[GS->num_props++] = {GS->name, GS->value, GS->num_prop_vals, 0};
    return E_OK;
}

// Each CAD_VAL becomes one double appended to prop_vals and counted on the most recent property,
// so values must follow their CAD_PRP.
int iol_hxtx_val_start(void)
{
    char *text = nullptr;
    GEN_RAISE(required(GS->value, "CAD_VAL", "V", &text));
    GEN_ASSERT(GS->num_props > 0, IOL_HXTX_STATUS_ARG);
    double v = 0;
    const char *e = text + std::strlen(text);
    const char *b = text;
    // from_chars rejects a leading plus, so it is skipped; "+1.5" and "1.5" parse, while "", "+"
    // and "1.5mm" fail the assertion.
    if (b < e && *b == '+')
        b++;
    auto r = std::from_chars(b, e, v);
    int nf = r.ec == std::errc() && r.ptr == e && b < e ? 1 : 0;
    GEN_ASSERT(nf == 1, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol_grow(&GS->prop_vals, GS->num_prop_vals, &GS->alloc_prop_vals, 100, IOL_HXTX_STATUS_ALLOC));
    GS->prop_vals[GS->num_prop_vals++] = v;
    GS->props[GS->num_props - 1].num_vals++;
    return E_OK;
}

/* ---- Steps ---- */

int iol_hxtx_step_list_end(void)
{
    if (GS->num_empty_steps > 0)
        gen__log_report("WARNING", "The job contains %d empty step(s)", GS->num_empty_steps);
    return E_OK;
}

// Opens a step: finds or creates it by its truncated and checked name, resets the per-step state,
// creates the per-step lookup tables and a temporary directory, and starts the EDA data.
int iol_hxtx_step_start(void)
{
    char *text = nullptr;
    GEN_RAISE(required(GS->name, "CAD_STEP", "NAME", &text));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, text, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(name, true));
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, GS->jobid, 0, &exists, &stpid));
    if (!exists)
        GEN_RAISE(dml__stp_create(GS->jobid, name, NULL_DID, &stpid));
    else
        for (int i = 0; i < GS->num_empty_steps; i++)
            if (GS->empty_steps[i] == stpid) {
                GS->empty_steps[i] = GS->empty_steps[--GS->num_empty_steps];
                break;
            }

    /* The lists of the previous step go; the layer records stay, their
     * attribute lists emptied. */
    GEN_RAISE(iol__hxtx_cleanup_lists(false));
    // The memset clears every field, so the players array and its counts are saved first and put
    // back; the players survive from step to step.
    iol_hxtx_local_state_struc *ls = LS;
    iol_hxtx_layer_struc *players = ls->players;
    int num_players = ls->num_players, alloc_players = ls->alloc_players;
    std::memset(ls, 0, sizeof *ls);
    ls->players = players;
    ls->num_players = num_players;
    ls->alloc_players = alloc_players;
    // Fields whose zero would be read as a valid index or id get their -1 or NULL_DID sentinels
    // back.
    ls->cur_lyr_ind = -1;
    ls->last_eda_lyrid = NULL_DID;
    ls->last_eda_lyr_ind = -1;
    ls->cur_net = -1;
    ls->bomid = NULL_DID;
    ls->cur_file.fd = -1;
    // Each kept layer record loses its attributes and entity id, which belonged to the previous
    // step.
    for (int i = 0; i < num_players; i++) {
        GEN_RAISE(iol_hxtx_attr_list_free(&players[i].attrs, false));
        players[i].lyrid = NULL_DID;
    }
    ls->stpid = stpid;
    // The step's stored name is read back into stp_name, which later attribute writes use to
    // address the step.
    dml_data_arg a = DML_ARG("name", ls->stp_name);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    GEN_RAISE(gen__sort_ttable_create(&ls->td_nets, "nets", 4000, 1));
    GEN_RAISE(gen__sort_ttable_create(&ls->td_net_pins, "net_pins", 4000, 1));
    GEN_RAISE(gen__sort_ttable_create(&ls->td_net_toeprints, "net_toeprints", 4000, 1));
    GEN_RAISE(gen__sort_ttable_create(&ls->td_subnets, "subnets", 4000, 1));
    GEN_RAISE(gen__sort_ttable_create(&ls->td_strings, "strings", 4000, 1));
    GEN_RAISE(gen__sort_ttable_create(&ls->td_geoms, "geoms", 4000, 0));
    GEN_RAISE(iol_hxtx_feature_reset());
    // mkdtemp replaces the trailing XXXXXX in place; on failure tmp_dir is cleared so
    // iol_hxtx_step_end does not try to remove it.
    GEN_RAISE(iol_path_fmt(ls->tmp_dir, "%s/hxtx_step_XXXXXX", gen__kavro_get_tmp()));
    if (!mkdtemp(ls->tmp_dir)) {
        GEN_SYS_ERROR("mkdtemp");
        ls->tmp_dir[0] = '\0';
        return IOL_HXTX_STATUS_ARG;
    }
    ls->step_open = 1;
    GEN_RAISE(iol_hxtx_eda_begin());
    return E_OK;
}

// Closes a step: writes the layer attributes with mode 3 under step and layer name, ends the EDA
// data, finishes every layer, then removes the temporary directory.
int iol_hxtx_step_end(void)
{
    for (int i = 0; i < LS->num_players; i++) {
        const iol_hxtx_layer_struc &l = LS->players[i];
        for (int k = 0; k < l.attrs.num_attrs; k++)
            GEN_RAISE(iol_hxtx_set_ent_attr(3, LS->stp_name, l.name, l.attrs.attrs[k].name, l.attrs.attrs[k].value));
    }
    GEN_RAISE(iol_hxtx_eda_end());
    GEN_RAISE(step_layers_done(LS->stpid));
    if (LS->tmp_dir[0]) {
        gen__fs_remove(LS->tmp_dir, 0);
        LS->tmp_dir[0] = '\0';
    }
    LS->step_open = 0;
    return E_OK;
}

// Step attributes are written with mode 1 under the step name kept by iol_hxtx_step_start.
int iol_hxtx_step_att_list_end(void)
{
    for (int i = 0; i < GS->attr_list.num_attrs; i++)
        GEN_RAISE(iol_hxtx_set_ent_attr(1, LS->stp_name, nullptr, GS->attr_list.attrs[i].name,
                                        GS->attr_list.attrs[i].value));
    return E_OK;
}

// Every property collected since the list start, indices 0 to num_props, goes to the props of the
// step's EDA record.
int iol_hxtx_step_prp_list_end(void)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(LS->edaid, &eda));
    GEN_RAISE(iol_hxtx_add_props(&eda->props, 0, GS->num_props));
    return E_OK;
}

// Resetting to zero makes a datum without LOCATION put the datum at the origin.
int iol_hxtx_datum_start(void)
{
    GS->datum_x = GS->datum_y = 0;
    return E_OK;
}

int iol_hxtx_datum_location(void)
{
    char *xt = nullptr, *yt = nullptr;
    GEN_RAISE(required(GS->x, "LOCATION", "X", &xt));
    GEN_RAISE(required(GS->y, "LOCATION", "Y", &yt));
    GEN_RAISE(iol_hxtx_to_units(xt, &GS->datum_x));
    GEN_RAISE(iol_hxtx_to_units(yt, &GS->datum_y));
    return E_OK;
}

// Both coordinates are written together on the open step.
int iol_hxtx_datum_end(void)
{
    dml_data_arg a[2] = {DML_ARG("x_datum", GS->datum_x), DML_ARG("y_datum", GS->datum_y)};
    GEN_RAISE(dml__data_set(LS->stpid, a, 2));
    return E_OK;
}

// Any polygon left from earlier is dropped so the profile starts with an empty one.
int iol_hxtx_profile_start(void)
{
    GEN_RAISE(free_polygon());
    return E_OK;
}

int iol_hxtx_outline_start(void)
{
    GEN_RAISE(free_polygon());
    return E_OK;
}

// Turns the closed polygon into the step profile: after a validity check it is contourized as one
// union and set as a surface feature.
int iol_hxtx_profile_end(void)
{
    /* A step written without a profile and without features has a profile
     * of zero size, all its points at one place: the step keeps none. */
    mat_limits_struc lim = {0, 0, 0, 0};
    // A closed polygon whose limits collapse to one point is dropped without error; an open or
    // missing polygon skips this and fails the check below.
    if (GS->poly && GS->poly_closed && mat__poly_limits(GS->poly, &lim) == E_OK && lim.x_min == lim.x_max &&
        lim.y_min == lim.y_max) {
        free_polygon();
        return E_OK;
    }
    GEN_RAISE(iol_hxtx_polygon_check());
    cont_op op;
    std::memset(&op, 0, sizeof op);
    op.shape.type = MAT_SHAPE_CONT;
    op.shape.s.cont = GS->poly;
    op.op = CONT_OP_UNION;
    mat_cont_struc *cont = nullptr;
    // The status is held so the contour and the polygon are freed on both success and failure
    // before it is raised.
    int status = mat__cop_contourize(&op, 1, mat__cop_setup_default(), &cont);
    if (status == E_OK) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
        F_SURFACE_CONT(&f) = cont;
        dml_prf_set_struc prf;
        std::memset(&prf, 0, sizeof prf);
        prf.kind = DML_PRF_SET_FEATURE;
        prf.f = &f;
        status = dml__stp_prf_set(LS->stpid, &prf);
        mat__cont_free(cont);
    }
    free_polygon();
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Layers and the matrix ---- */

int iol_hxtx_layer_start(void)
{
    iol_hxtx_local_state_struc *ls = LS;
    // The record is counted before the name is checked, and lyrid is NULL_DID until the layer
    // entity is made.
    GEN_RAISE(iol_grow(&ls->players, ls->num_players, &ls->alloc_players, 30, IOL_HXTX_STATUS_ALLOC));
    iol_hxtx_layer_struc *player = &ls->players[ls->num_players++];
    std::memset(player, 0, sizeof *player);
    player->lyrid = NULL_DID;
    char *text = nullptr;
    GEN_RAISE(required(GS->name, "CAD_LAYER", "NAME", &text));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, text, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(name, true));
    gen__str_cpy(player->name, name, LEN_NAME);
    GEN_RAISE(iol_hxtx_get_keyword(context_table, COUNT(context_table), 0, &player->context));
    bool found = false;
    // An unknown type is reported with its text from slot 1 and returns a data error.
    GEN_RAISE(iol_hxtx_find_keyword(type_table, COUNT(type_table), 1, &player->type, &found));
    if (!found) {
        char *type = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[1], &type));
        gen__log_report("ERROR", "Layer '%s': unknown type %s.", player->name, type);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    GEN_RAISE(iol_hxtx_get_keyword(side_table, COUNT(side_table), 2, &player->side));
    GEN_RAISE(iol_hxtx_get_keyword(pol_table, COUNT(pol_table), 3, &player->polarity));
    // Only drill layers read a span; it must hold exactly one colon, so "a:b" sets start a and end
    // b, while "a", "a:b:c" or ":" without text around it are handled as written.
    if (player->type == DML_LYR_TYPE_DRL && GS->attr[4] > 0) {
        char *span = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[4], &span));
        if (span[0]) {
            std::string s = span;
            size_t colon = s.find(':');
            // Any other colon count logs a warning and leaves both names empty.
            if (colon != std::string::npos && s.find(':', colon + 1) == std::string::npos) {
                std::string a = s.substr(0, colon), b = s.substr(colon + 1);
                GEN_CHECK(a.size() <= (sizeof(player->start_lname) - 1));
                GEN_CHECK(b.size() <= (sizeof(player->end_lname) - 1));
                gen__str_cpy(player->start_lname, a.c_str(), LEN_NAME);
                gen__str_cpy(player->end_lname, b.c_str(), LEN_NAME);
            } else
                gen__log_report("WARNING",
                                "Drill Layer '%s' Span '%s' is invalid - setting default span as through hole",
                                player->name, span);
        }
    }
    return E_OK;
}

// Adds to the matrix each non-component layer of the list that it lacks, keeping the position the
// layer has in the file.
int iol_hxtx_layer_list_end(void)
{
    GEN_ASSERT(IS_LST(GS->lstid), IOL_HXTX_STATUS_ARG);
    // row counts non-component layers from 1 and also advances for layers already present, so new
    // ones land near their file position.
    int row = 1;
    for (int i = 0; i < LS->num_players; i++) {
        const iol_hxtx_layer_struc *player = &LS->players[i];
        if (player->type == DML_LYR_TYPE_COMP)
            continue;
        bool found = false;
        GEN_RAISE(dml__lst_find_lyr(GS->lstid, player->name, nullptr, &found));
        if (!found) {
            int num_rows = 0, num_cols = 0;
            GEN_RAISE(dml__lst_size(GS->lstid, &num_rows, &num_cols));
            // An empty matrix gives at 1 with no row insert; with 5 rows, row 3 inserts at 3 and
            // shifts the rest down, while row 8 inserts at 5.
            int at = std::min(row, std::max(num_rows, 1));
            if (num_rows >= 1)
                GEN_RAISE(dml__lst_insert_row(GS->lstid, at));
            dml_lst_elem e;
            std::memset(&e, 0, sizeof e);
            e.type = DML_LST_LYR;
            e.row = at;
            e.col = 0;
            e.u.lyr.type = player->type;
            e.u.lyr.context = player->context;
            e.u.lyr.polarity = player->polarity;
            gen__str_cpy(e.u.lyr.name, player->name, LEN_NAME);
            // A span is copied only as a pair; a start name without an end fails the assertion.
            if (player->start_lname[0]) {
                GEN_ASSERT(!STREMPTY(player->end_lname), IOL_HXTX_STATUS_ARG);
                gen__str_cpy(e.u.lyr.start_name, player->start_lname, LEN_NAME);
                gen__str_cpy(e.u.lyr.end_name, player->end_lname, LEN_NAME);
            }
            GEN_RAISE(dml__lst_insert(GS->lstid, &e));
        }
        row++;
    }
    return E_OK;
}

// Looks up the layer without regard to case and makes it current; an unknown name is logged and
// then fails the bound assertion.
int iol_hxtx_layer_att_start(void)
{
    char *name = nullptr;
    GEN_RAISE(required(GS->name, "CAD_LAYER_ATT", "LYR_NAME", &name));
    int i = -1;
    GEN_RAISE(find_player(name, true, &i));
    if (i < 0) {
        gen__log_report("ERROR", "Error: LYR %s in unknown layer name", name);
        iol_hxtx_message(0);
    }
    GEN_ASSERT(i >= 0 && i < GS->local_state->num_players, IOL_HXTX_STATUS_ARG);
    LS->cur_lyr_ind = i;
    // Component layers get no layer entity here; every other layer is found or created under the
    // step.
    if (LS->players[i].type != DML_LYR_TYPE_COMP)
        GEN_RAISE(step_layer(LS->players[i].name, &LS->players[i].lyrid));
    return E_OK;
}

// Redirects ATT elements to the current layer's list, first emptied; iol_hxtx_step_end writes
// those lists out.
int iol_hxtx_layer_att_list_start(void)
{
    int cur_lyr_ind = LS->cur_lyr_ind;
    GEN_ASSERT(IS_BOUNDED(cur_lyr_ind, GS->local_state->num_players), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol_hxtx_attr_list_free(&LS->players[cur_lyr_ind].attrs, false));
    GS->cur_attr_list = &LS->players[cur_lyr_ind].attrs;
    return E_OK;
}

/* ---- Layer features ---- */

int iol_hxtx_feature_reset(void)
{
    iol_hxtx_feature_struc &fs = FS;
    iol_hxtx_attr_list_free(&fs.attrs, true);
    if (fs.text)
        GEN_FREE(fs.text);
    std::memset(&fs, 0, sizeof fs);
    fs.plated = 1;
    fs.target = NULL_DID;
    fs.player_num = -1;
    fs.net = -1;
    fs.pad_usage = -1;
    fs.subnet = -1;
    fs.last_sym.num = -1;
    return E_OK;
}

// Mode 0 means features go to a layer; mode 1, set by iol_hxtx_symbol_start, means they go to a
// symbol.
int iol_hxtx_lyr_f_list_start(void)
{
    FS.f_mode = 0;
    return E_OK;
}

// Starts a layer's feature block; the name must match a listed layer exactly in case.
int iol_hxtx_lyr_f_start(void)
{
    char *text = nullptr;
    GEN_RAISE(required(GS->name, "CAD_LYR_F", "LYR_NAME", &text));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, text, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(name, false));
    int i = -1;
    GEN_RAISE(find_player(name, false, &i));
    if (i < 0)
        return data_error("Error: LYR %s in unknown layer name", name);
    int lyrid = NULL_DID;
    // An existing layer loses its features and pending attributes and gets a fresh fast-find
    // setup, so a repeated block replaces the earlier content.
    GEN_RAISE(step_layer(name, &lyrid));
    GEN_RAISE(dml__f_lyr_clear(lyrid));
    GEN_RAISE(iol_hxtx_pending_drop_layer(lyrid));
    GEN_RAISE(dml__data_lyr_init_ff(lyrid));
    GEN_RAISE(dml__data_mark_changed_tree(lyrid));
    // Marking the layer read here keeps step_layers_done from treating it as empty.
    GEN_RAISE(set_is_read(lyrid));
    LS->players[i].lyrid = lyrid;
    gen__str_cpy(FS.lyr_name, name, LEN_NAME);
    FS.f_mode = 0;
    FS.target = lyrid;
    FS.player_num = i;
    // The feature attribute list is cleared and becomes the ATT target; add_feature does not clear
    // it, so it applies to every later feature until a reset element or the next block.
    GEN_RAISE(iol_hxtx_attr_list_free(&FS.attrs, false));
    GS->cur_attr_list = &FS.attrs;
    return E_OK;
}

namespace
{

/* Ties the feature just added (index ind of the target layer) to its net:
 * a toeprint pad to the subnet its PIN named (when that is a subnet of the
 * feature's net), a via pad to the via subnet of its net at its centre,
 * lines, arcs and surfaces each to a subnet of their own. */
int link_feature(int ind)
{
    iol_hxtx_feature_struc &fs = FS;
    // Only TOEPRINT usage keeps the PIN subnet; any other usage, including none (-1), drops it.
    if (fs.pad_usage != 0)
        fs.subnet = -1;
    int net = -1, subnet = fs.subnet;
    if (fs.net >= 0) {
        int local_net_ix = fs.net;
        // fs.net indexes LS->nets, as set by iol_hxtx_set_net; an index past num_nets is an
        // internal error.
        if (local_net_ix >= LS->num_nets) {
            gen__log_report("INTERNAL", "(local_net_ix < global_state->local_state->num_nets) at %s %d\n", __FILE__,
                            __LINE__);
            return IOL_HXTX_STATUS_ARG;
        }
        net = LS->nets[local_net_ix].num;
        // A PIN subnet belonging to another net is dropped, and a new subnet is found from the
        // feature type instead.
        if (subnet >= 0 && fs.subnet_net != net)
            subnet = -1;
        if (subnet < 0) {
            const dml_f_struc *f = &fs.f;
            int type = -1, x = 0, y = 0;
            switch (F_TYPE(f)) {
            case DML_F_TYPE_LINE:
            case DML_F_TYPE_ARC:
                type = EDA_SUBNET_TRC;
                break;
            case DML_F_TYPE_PAD:
                type = EDA_SUBNET_VIA;
                // A via subnet is keyed by the pad centre; trace and plane subnets pass 0, 0.
                x = f->f.pad.x;
                y = f->f.pad.y;
                break;
            case DML_F_TYPE_SURFACE:
                type = EDA_SUBNET_PLN;
                break;
            default:
                gen__log_report("INTERNAL", "(F_TYPE(f) != F_TYPE(f)) at %s %d\n", __FILE__, __LINE__);
                return IOL_HXTX_STATUS_ARG;
            }
            GEN_RAISE(iol_hxtx_get_subnet(net, type, 0, 0, 0, 0, x, y, &subnet));
        }
    }
    // A feature without a net, or whose subnet lookup gave none, gets no fid.
    if (net >= 0 && subnet >= 0) {
        int lyr_num = -1;
        GEN_RAISE(iol_hxtx_eda_lyr_num(fs.target, &lyr_num));
        const iol_hxtx_layer_struc &l = LS->players[fs.player_num];
        dml_eda_fid_struc *fid = nullptr;
        GEN_RAISE(dml__eda_add_subnet_fid(LS->edaid, net, subnet, &fid, nullptr));
        fid->lyr_num = lyr_num;
        fid->nf = ind;
        // A drill layer gives a hole, a negative layer gives EDA_FTYPE_LAM, and any other layer
        // gives EDA_FTYPE_CPR.
        fid->ftype = l.type == DML_LYR_TYPE_DRL ? EDA_FTYPE_HOLE
                     : l.polarity == DML_LYR_POL_NEGATIVE ? EDA_FTYPE_LAM
                                                         : EDA_FTYPE_CPR;
    }
    // The subnet is used once; pad_do sets it again for each pad.
    fs.subnet = -1;
    return E_OK;
}

} // namespace

/* iol_hxtx_add_feature
 *     Stores the feature record in the target layer or symbol with its system
 *     attributes and the attributes collected for it. */
int iol_hxtx_add_feature(int *index_p)
{
    iol_hxtx_feature_struc &fs = FS;
    int ind = -1;
    // A symbol feature is stored raw, with no system attributes, attributes or net link, and
    // *index_p is not written.
    if (fs.f_mode == 1) {
        if (!IS_LYR(fs.target))
            return data_error("%s", "Error: Symbol is not defined for feature");
        GEN_RAISE(dml__f_add_raw(fs.target, &fs.f, &ind));
        return E_OK;
    }
    if (fs.f_mode != 0) {
        gen__log_report("INTERNAL", "(global_state->local_state->feature.f_mode & 0) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    if (!IS_LYR(fs.target))
        return data_error("%s", "Error: Layer is not defined for feature");
    int player_num = fs.player_num;
    GEN_RAISE(dml__f_add_raw(fs.target, &fs.f, &ind));
    GEN_ASSERT(IS_BOUNDED(player_num, GS->local_state->num_players), IOL_HXTX_STATUS_ARG);
    if (L_PTR(index_p))
        *index_p = ind;
    GEN_RAISE(system_attrs(fs.target, ind));
    if (fs.attrs.num_attrs > 0)
        GEN_RAISE(iol_hxtx_assign_attrs(fs.target, ind, &fs.attrs, 0));
    // Net links are made only when the step has components counted in either component count.
    if (LS->num_components > 0 || LS->num_components2 > 0)
        GEN_RAISE(link_feature(ind));
    return E_OK;
}

/* iol_hxtx_assign_attrs
 *     Assigns a list of (name, value) to a feature (mode 0), a component (1)
 *     or a net (2) of a layer, 100 values at a time. */
int iol_hxtx_assign_attrs(int target, int index, const iol_hxtx_attr_list_struc *list, int mode)
{
    // Looks each name up with the mask for the mode, converts the value text and buffers typed
    // values for the feature, sending them in batches and once more at the end.
    GEN_ASSERT(IS_LYR(target) && L_PTR(list) && IS_BOUNDED(mode, 3), IOL_HXTX_STATUS_ARG);
    static const uint32_t masks[3] = {DML_ATR_MASK_FEATURE, DML_ATR_MASK_COMPONENT, DML_ATR_MASK_NET};
    dml_fatr_struc fatr;
    fatr.num_val = 0;
    for (int i = 0; i < list->num_attrs; i++) {
        const iol_hxtx_attr_struc &a = list->attrs[i];
        int num = -1;
        if (IS_ATR(GS->atrid))
            GEN_RAISE(dml__atr_name2num_try(GS->atrid, a.name, (int)masks[mode], &num));
        // An unknown name without a leading dot is pended while user attributes are not yet
        // defined; once they are, or for a dot name, it only warns.
        if (num < 0 && !GS->user_attrs_done && a.name[0] != '.') {
            /* the job's own definitions come at the end of the file */
            GEN_RAISE(iol_hxtx_pend_attr(target, index, mode, &a));
            continue;
        }
        if (num < 0) {
            gen__log_report("WARNING", "Warning: Attribute %s does not exist", a.name);
            GEN_RAISE(iol_hxtx_message(1));
            continue;
        }
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(GS->atrid, num, &elem));
        GEN_ASSERT(L_PTR(elem), IOL_HXTX_STATUS_ARG);
        // The buffer is flushed before a slot is taken, so it never exceeds IOL_HXTX_ATTR_BATCH
        // values.
        if (fatr.num_val >= IOL_HXTX_ATTR_BATCH) {
            GEN_RAISE(dml__fatr_set_f_msg(target, &fatr, index, 0, nullptr));
            fatr.num_val = 0;
        }
        const char *text = a.value ? a.value : "";
        // A boolean value starting with n or N means no; anything else, empty text included, means
        // yes.
        if (elem->type == DML_ATR_TYPE_BOL)
            text = (text[0] == 'n' || text[0] == 'N') ? "no" : "yes";
        dml_atr_val val;
        std::memset(&val, 0, sizeof val);
        if (dml__atr_str2val(GS->atrid, num, text, &val) != E_OK) {
            gen__log_report("WARNING", "Warning: Illegal value %s of attribute %s", text, a.name);
            GEN_RAISE(iol_hxtx_message(1));
            continue;
        }
        // The slot is written before num_val grows, so a skipped value leaves it to be overwritten
        // by the next one.
        dml_fatr_val &v = fatr.val[fatr.num_val];
        v.atr_num = num;
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
            // A no value deletes the attribute from the feature instead of storing it.
            if (std::strcmp(text, "no") == 0) {
                GEN_RAISE(dml__fatr_delete_f(target, num, index, nullptr));
                continue;
            }
            v.u.b = 1;
            break;
        case DML_ATR_TYPE_TXT: {
            int tind = 0;
            // The converted text is freed before the status is raised, so it is released even on
            // failure.
            int st = dml__fatr_check_txt(target, val.u.t ? val.u.t : "", &tind);
            dml__atr_free_val(GS->atrid, &val);
            GEN_RAISE(st);
            v.u.tind = tind;
            break;
        }
        case DML_ATR_TYPE_OPT:
            v.u.o = val.u.o;
            break;
        case DML_ATR_TYPE_INT:
            v.u.i = val.u.i;
            break;
        case DML_ATR_TYPE_FLT:
            v.u.f = val.u.f;
            break;
        default:
            gen__log_report("INTERNAL", "(elem->type != elem->type) at %s %d\n", __FILE__, __LINE__);
            return IOL_HXTX_STATUS_ARG;
        }
        fatr.num_val++;
    }
    if (fatr.num_val > 0)
        GEN_RAISE(dml__fatr_set_f_msg(target, &fatr, index, 0, nullptr));
    return E_OK;
}

// The key joins layer id and name, for example "12 BGA", because the text index is per layer; a
// name is converted once per layer.
int iol_hxtx_geom_num(int lyrid, const char *geom_name, int *num_p)
{
    GEN_ASSERT(L_PTR(geom_name) && L_PTR(num_p), IOL_HXTX_STATUS_ARG);
    char key[LEN_NAME + 32];
    std::snprintf(key, sizeof key, "%d %s", lyrid, geom_name);
    int value = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(LS->td_geoms, key, &value, &found));
    if (!found) {
        GEN_RAISE(dml__fatr_check_txt(lyrid, geom_name, &value));
        GEN_RAISE(gen__sort_ttable_add(LS->td_geoms, key, value));
    }
    *num_p = value;
    return E_OK;
}

// A polygon passes only when closed and with nonzero area in either direction; otherwise it is
// freed so the next starts clean.
int iol_hxtx_polygon_check(void)
{
    bool ok = GS->poly && GS->poly_closed;
    if (ok) {
        double area = 0;
        ok = mat__poly_area(GS->poly, &area) == E_OK && std::fabs(area) > 0;
    }
    if (!ok) {
        free_polygon();
        return data_error("%s", "Error: Illegal polygon shape");
    }
    return E_OK;
}

/* ---- Symbols ---- */

int iol_hxtx_symbol_start(void)
{
    char *text = nullptr;
    GEN_RAISE(required(GS->name, "CAD_SYMBOL", "NAME", &text));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, text, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(name, true));
    sym_struc struc;
    bool is_std = false;
    GEN_RAISE(iol_hxtx_std_symbol(name, GS->units, &struc, &is_std));
    // A name clashing with a standard symbol is prefixed with "s.", so NAME becomes s.NAME,
    // provided it stays under LEN_NAME.
    if (is_std) {
        gen__log_report("WARNING", "Symbol name matches an HXT++ standard name");
        GEN_ASSERT(std::strlen(name) + 2 < LEN_NAME, IOL_HXTX_STATUS_ARG);
        std::memmove(name + 2, name, std::strlen(name) + 1);
        name[0] = 's';
        name[1] = '.';
    }
    char ent_name[LEN_NAME + 1];
    gen__str_cpy(ent_name, name, LEN_NAME);
    int32_t exists = 0;
    int symid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_SYM, name, GS->jobid, 0, &exists, &symid));
    // When a symbol of that name exists, a unique entity name is derived from its first 60
    // characters.
    if (exists) {
        char cut[LEN_NAME + 1];
        gen__str_cpy(cut, name, 60);
        GEN_RAISE(dml__data_dup_name(GS->jobid, DML_ENT_TYPE_SYM, cut, ent_name));
    }
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_create(GS->jobid, ent_name, &lyrid, 1));
    // The symbol is registered under the file name, possibly prefixed, and linked to the created
    // symbol layer.
    GEN_RAISE(iol_hxtx_add_symbol(name, DML_F_SYM_SPECIAL, lyrid, 31));
    // Feature settings are reset, so settings from the layer blocks do not carry into the symbol.
    GEN_RAISE(iol_hxtx_feature_reset());
    FS.f_mode = 1;
    FS.target = lyrid;
    return E_OK;
}

int iol_hxtx_symbol_att_list_end(void)
{
    // The symbol is the parent of the current target layer, so this works only after
    // iol_hxtx_symbol_start.
    int symid = IS_LYR(FS.target) ? ENT_PARENT(FS.target) : NULL_DID;
    GEN_ASSERT(IS_SYM(symid), IOL_HXTX_STATUS_ARG);
    for (int i = 0; i < GS->attr_list.num_attrs; i++)
        GEN_RAISE(iol_hxtx_set_ent_attr(2, dml_table[symid].name, nullptr, GS->attr_list.attrs[i].name,
                                        GS->attr_list.attrs[i].value));
    return E_OK;
}

/* ---- Feature settings (CAD_SET) ---- */

int iol_hxtx_set_net(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    std::string s = trimmed(text);
    if (s.empty()) {
        FS.net = -1;
        return E_OK;
    }
    std::string word = first_word(s);
    if (word.size() > 999) {
        GEN_TRACE();
        return data_error("%s", "Error: NET - Cannot extract net name");
    }
    int net = -1;
    GEN_RAISE(iol_hxtx_get_net(word.c_str(), false, &net, nullptr, nullptr));
    if (net < 0)
        return data_error("Error: NET - net does not exist %s", word.c_str());
    FS.net = net;
    return E_OK;
}

// The name is kept for iol_hxtx_resolve_symbol, which line and arc handlers use; pads override it
// only for themselves.
int iol_hxtx_set_sym(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, text, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(name, false));
    gen__str_cpy(FS.sym_name, name, LEN_NAME);
    return E_OK;
}

// Case is ignored but the text is not trimmed, so surrounding blanks make it unrecognized.
int iol_hxtx_set_pol(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    if (gen__str_cmp_nc(text, "P") == 0)
        FS.polarity = 0;
    else if (gen__str_cmp_nc(text, "N") == 0)
        FS.polarity = 1;
    else
        return data_error("Error: POL - Unrecognized polarity: %s ", text);
    return E_OK;
}

// Empty text means plated; otherwise the whole trimmed text, not only its first word, must be YES
// or NO in any case.
int iol_hxtx_set_plt(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    std::string s = trimmed(text);
    if (s.empty()) {
        FS.plated = 1;
        return E_OK;
    }
    for (const iol_hxtx_keyword_struc &k : plt_table)
        if (gen__str_cmp_nc(k.text, s.c_str()) == 0) {
            FS.plated = k.value;
            return E_OK;
        }
    return data_error("ERROR: PLT - Unrecognized plating field: %s ", s.c_str());
}

namespace
{

// The first word is upper-cased and compared exactly with the table; "via x" gives VIA's value,
// and empty text gives empty_value.
int word_keyword(int ref, const iol_hxtx_keyword_struc *table, int count, int empty_value, const char *bad_fmt,
                 int *value_p)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    std::string s = trimmed(text);
    if (s.empty()) {
        *value_p = empty_value;
        return E_OK;
    }
    std::string word = first_word(s);
    for (char &c : word)
        c = (char)std::toupper((unsigned char)c);
    for (int i = 0; i < count; i++)
        if (word == table[i].text) {
            *value_p = table[i].value;
            return E_OK;
        }
    return data_error(bad_fmt, word.c_str());
}

} // namespace

// Empty text sets -1, no usage.
int iol_hxtx_set_usage(int ref)
{
    GEN_RAISE(word_keyword(ref, usage_table, COUNT(usage_table), -1, "Error: USE - Unrecognized usage field: %s ",
                           &FS.pad_usage));
    return E_OK;
}

// Empty text sets 0, not a test point.
int iol_hxtx_set_tp(int ref)
{
    GEN_RAISE(word_keyword(ref, tp_table, COUNT(tp_table), 0, "Error: USE - Unrecognized testpoint field: %s ",
                           &FS.test_point));
    return E_OK;
}

// Empty text clears the name, so system_attrs then assigns no .geometry.
int iol_hxtx_set_geom(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    std::string word = first_word(trimmed(text));
    gen__str_cpy(FS.geom_name, word.c_str(), LEN_NAME);
    return E_OK;
}

// Replaces any earlier text; empty text leaves none, so no .nomenclature or .string is assigned.
int iol_hxtx_set_text(int ref)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    std::string s = trimmed(text);
    if (FS.text)
        GEN_FREE(FS.text);
    FS.text = nullptr;
    if (!s.empty()) {
        FS.text = GEN_STRDUP(s.c_str());
        if (!L_PTR(FS.text)) {
            gen__log_report("INTERNAL", "(L_PTR(global_state->local_state->feature.text)) at %s %d\n", __FILE__,
                            __LINE__);
            return IOL_HXTX_STATUS_ALLOC;
        }
    }
    return E_OK;
}

/* ---- Lines, pads, arcs ---- */

int iol_hxtx_line_start(void)
{
    char *xs = nullptr, *ys = nullptr, *xe = nullptr, *ye = nullptr;
    GEN_RAISE(required(GS->x, "CAD_L", "XS", &xs));
    GEN_RAISE(required(GS->y, "CAD_L", "YS", &ys));
    GEN_RAISE(required(GS->x2, "CAD_L", "XE", &xe));
    GEN_RAISE(required(GS->y2, "CAD_L", "YE", &ye));
    mat_point_struc ps, pe;
    GEN_RAISE(iol_hxtx_get_point(xs, ys, &ps));
    GEN_RAISE(iol_hxtx_get_point(xe, ye, &pe));
    int kind = 0, value = 0, family = 0;
    GEN_RAISE(iol_hxtx_resolve_symbol(&kind, &value, &family));
    bool ok = false;
    GEN_RAISE(iol_hxtx_sym_fits_type(DML_F_TYPE_LINE, 0, kind, value, family, &ok));
    if (!ok)
        return data_error("Error: Cannot use symbol %s for line", FS.sym_name);
    dml_f_struc *f = &FS.f;
    // The record is cleared because it still holds the previous feature.
    std::memset(f, 0, sizeof *f);
    F_SET_TYPE(f, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(f, kind);
    f->sym = value;
    F_SET_POLARITY(f, FS.polarity);
    f->f.line.xs = ps.x;
    f->f.line.ys = ps.y;
    f->f.line.xe = pe.x;
    f->f.line.ye = pe.y;
    GEN_RAISE(iol_hxtx_add_feature(nullptr));
    return E_OK;
}

namespace
{

// Reads one pad from its slots: X and Y, SYM in slot 0, angle 1, mirror 2, PIN 3 and resize 4,
// then stores it.
int pad_do(void)
{
    char *xt = nullptr, *yt = nullptr, *sym = nullptr;
    GEN_RAISE(required(GS->x, "CAD_P", "X", &xt));
    GEN_RAISE(required(GS->y, "CAD_P", "Y", &yt));
    mat_point_struc pc;
    GEN_RAISE(iol_hxtx_get_point(xt, yt, &pc));
    GEN_RAISE(required(GS->attr[0], "CAD_P", "SYM", &sym));
    // The pad's own symbol replaces the CAD_SET one; iol_hxtx_pad_start restores it afterwards.
    gen__str_cpy(FS.sym_name, sym, LEN_NAME);
    int kind = 0, value = 0, family = 0;
    GEN_RAISE(iol_hxtx_resolve_symbol(&kind, &value, &family));
    bool ok = false;
    GEN_RAISE(iol_hxtx_sym_fits_type(DML_F_TYPE_PAD, FS.f_mode == 1 ? 1 : 0, kind, value, family, &ok));
    if (!ok)
        return data_error("Error: Cannot use symbol %s for pad", sym);
    int orient = 0;
    double degrees = 0;
    if (GS->attr[1] > 0) {
        char *at = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[1], &at));
        double radians = 0;
        int ignored = 0;
        GEN_RAISE(iol_hxtx_get_angle(GS->attr[1], &radians, &ignored));
        /* back to the degrees of the text: 30 stays 30, not 29.999... */
        degrees = std::round(radians / 0.017453292519943295 * 1e9) / 1e9;
        // Angles 0, 90, 180 and 270 give orient 0 to 3, 360 gives 0, and any other angle, such as
        // 45, gives 7 and an explicit rotation below.
        if (degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270)
            orient = (int)(degrees / 90);
        else if (degrees == 360)
            orient = 0;
        else
            orient = 7;
    }
    int mirror = 0;
    if (GS->attr[2] > 0)
        GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[2], &mirror));
    int32_t resize = 0;
    if (GS->attr[4] > 0) {
        char *rt = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[4], &rt));
        GEN_RAISE(iol_hxtx_to_units(rt, &resize));
    }
    dml_f_struc *f = &FS.f;
    std::memset(f, 0, sizeof *f);
    F_SET_TYPE(f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(f, kind);
    f->sym = value;
    F_SET_POLARITY(f, FS.polarity);
    F_SET_ORIENT(f, orient == 7 ? 0 : orient);
    F_SET_MIRROR(f, mirror);
    f->f.pad.x = pc.x;
    f->f.pad.y = pc.y;
    // A round or square pad of size 0 returns success without storing, and without touching the
    // subnet.
    if ((kind == DML_F_SYM_ROUND || kind == DML_F_SYM_SQUARE) && value == 0)
        return E_OK; /* a pad of size 0 is not added */
    if (resize != 0)
        GEN_RAISE(dml__f_resize(f, resize, nullptr));
    // The feature carries orient 0 and the pad is rotated by degrees using the target's job.
    if (orient == 7) {
        int jobid = NULL_DID;
        dml_data_arg a = DML_ARG("jobid", &jobid);
        GEN_RAISE(dml__data_get(FS.target, &a, 1));
        GEN_RAISE(dml__f_pad_rotate(jobid, (int)GS->units_factor, f, degrees, F_SYM_TYPE(f), f->sym));
    }
    int subnet = -1, subnet_net = -1;
    if (GS->attr[3] > 0) {
        char *pt = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[3], &pt));
        std::string pin = trimmed(pt);
        // PIN is "comp:pin", cut to 128 characters and trimmed on both sides, so " U1 : 3 " gives
        // U1 and 3; a missing colon is an error.
        if (!pin.empty()) {
            if (pin.size() > 128)
                pin.resize(128);
            size_t colon = pin.find(':');
            if (colon == std::string::npos)
                return data_error("Error: PIN - illegal pin name %s", pin.c_str());
            std::string comp = trimmed(pin.substr(0, colon).c_str()), pname = trimmed(pin.substr(colon + 1).c_str());
            char key[IOL_HXTX_KEY_LEN + 1];
            GEN_RAISE(iol_hxtx_subnet_key(EDA_SUBNET_TOEP, comp.c_str(), pname.c_str(), 0, 0, 0, key));
            int found = 0;
            GEN_RAISE(gen__sort_ttable_find(LS->td_subnets, key, &subnet, &found));
            // The toeprint subnet must already exist, or the pad is refused.
            if (!found) {
                gen__log_report("ERROR", "Error: PIN - no component pin %s:%s", comp.c_str(), pname.c_str());
                iol_hxtx_message(0);
                return IOL_HXTX_STATUS_DATA;
            }
            std::string pin_key = comp + ":" + pname;
            int net = -1;
            GEN_RAISE(gen__sort_ttable_find(LS->td_net_pins, pin_key.c_str(), &net, &found));
            // A pin without a net record leaves subnet_net -1, so link_feature finds a subnet of
            // its own.
            subnet_net = found ? net : -1;
        }
    }
    FS.subnet = subnet;
    FS.subnet_net = subnet_net;
    GEN_RAISE(iol_hxtx_add_feature(nullptr));
    return E_OK;
}

} // namespace

// Saving and restoring keeps the CAD_SET symbol for later lines and arcs, even when the pad fails.
int iol_hxtx_pad_start(void)
{
    char saved[LEN_NAME + 1];
    gen__str_cpy(saved, FS.sym_name, LEN_NAME);
    int status = pad_do();
    gen__str_cpy(FS.sym_name, saved, LEN_NAME);
    GEN_RAISE(status);
    return E_OK;
}

// The six coordinates come from slots x to y3; slot 0 sets clockwise and is yes when absent.
int iol_hxtx_arc_start(void)
{
    static const char *const names[6] = {"XS", "YS", "XE", "YE", "XC", "YC"};
    int32_t refs[6] = {GS->x, GS->y, GS->x2, GS->y2, GS->x3, GS->y3};
    char *t[6];
    for (int i = 0; i < 6; i++)
        GEN_RAISE(required(refs[i], "CAD_A", names[i], &t[i]));
    mat_point_struc ps, pe, pc;
    GEN_RAISE(iol_hxtx_get_point(t[0], t[1], &ps));
    GEN_RAISE(iol_hxtx_get_point(t[2], t[3], &pe));
    GEN_RAISE(iol_hxtx_get_point(t[4], t[5], &pc));
    int kind = 0, value = 0, family = 0;
    GEN_RAISE(iol_hxtx_resolve_symbol(&kind, &value, &family));
    bool ok = false;
    GEN_RAISE(iol_hxtx_sym_fits_type(DML_F_TYPE_ARC, 0, kind, value, family, &ok));
    if (!ok)
        return data_error("Error: Cannot use symbol %s for arc", FS.sym_name);
    int cw = 1;
    if (GS->attr[0] > 0)
        GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[0], &cw));
    dml_f_struc *f = &FS.f;
    std::memset(f, 0, sizeof *f);
    F_SET_TYPE(f, DML_F_TYPE_ARC);
    F_SET_ARC_CW(f, cw);
    F_SET_SYM_TYPE(f, kind);
    f->sym = value;
    F_SET_POLARITY(f, FS.polarity);
    f->f.arc.xs = ps.x;
    f->f.arc.ys = ps.y;
    f->f.arc.xe = pe.x;
    f->f.arc.ye = pe.y;
    f->f.arc.xc = pc.x;
    f->f.arc.yc = pc.y;
    GEN_RAISE(iol_hxtx_add_feature(nullptr));
    return E_OK;
}

// Clears the feature attribute list, so later features get only attributes read after it.
int iol_hxtx_att_reset_start(void)
{
    GEN_RAISE(iol_hxtx_attr_list_free(&FS.attrs, false));
    return E_OK;
}

/* ---- Surfaces and polygons ---- */

int iol_hxtx_surface_start(void)
{
    for (int i = 0; i < GS->num_conts; i++)
        if (GS->conts[i].shape.s.cont)
            mat__poly_free(GS->conts[i].shape.s.cont);
    GS->num_conts = 0;
    return E_OK;
}

// Sets the operation for the next stored polygon; an island adds area and a hole cuts it.
int iol_hxtx_island_start(void)
{
    GS->cur_op = CONT_OP_UNION;
    GEN_RAISE(free_polygon());
    return E_OK;
}

int iol_hxtx_hole_start(void)
{
    GS->cur_op = CONT_OP_DIFF;
    GEN_RAISE(free_polygon());
    return E_OK;
}

// Moves the checked polygon into the operation list with the current operation; poly is nulled so
// free_polygon cannot free what conts now owns.
int iol_hxtx_island_end(void)
{
    GEN_RAISE(iol_hxtx_polygon_check());
    int grown = iol_grow(&GS->conts, GS->num_conts, &GS->alloc_conts, 1000, IOL_HXTX_STATUS_ALLOC);
    // When growth fails the polygon is freed, as it was never stored.
    if (grown != E_OK) {
        free_polygon();
        GEN_TRACE();
        return grown;
    }
    cont_op &op = GS->conts[GS->num_conts++];
    std::memset(&op, 0, sizeof op);
    op.shape.type = MAT_SHAPE_CONT;
    op.shape.s.cont = GS->poly;
    op.op = (int16_t)GS->cur_op;
    GS->poly = nullptr;
    GS->poly_closed = 0;
    return E_OK;
}

// Contourizes all stored operations, in file order, into one contour and stores it as a surface
// with the current polarity.
int iol_hxtx_surface_end(void)
{
    mat_cont_struc *cont = nullptr;
    if (GS->num_conts > 0)
        GEN_RAISE(mat__cop_contourize(GS->conts, GS->num_conts, mat__cop_setup_default(), &cont));
    // A surface with no stored polygon, or whose contour came out empty, adds nothing.
    if (!cont)
        return E_OK; /* nothing to add */
    dml_f_struc *f = &FS.f;
    std::memset(f, 0, sizeof *f);
    F_SET_TYPE(f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(f, FS.polarity);
    F_SURFACE_CONT(f) = cont;
    int status = iol_hxtx_add_feature(nullptr);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

namespace
{

/* Appends an edge from the last point to p (a curve about *pc when given)
 * to the current polygon; p becomes the last point. */
int add_edge(mat_point_struc p, const mat_point_struc *pc, int cw)
{
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof shape);
    mat_point_struc last = {(int32_t)GS->last_x, (int32_t)GS->last_y};
    if (pc) {
        shape.type = MAT_SHAPE_CURVE;
        shape.s.curve.ps = last;
        shape.s.curve.pe = p;
        shape.s.curve.pc = *pc;
        shape.s.curve.flags = cw ? MAT_CURVE_CW : 0u;
    } else {
        shape.type = MAT_SHAPE_SEG;
        shape.s.seg.ps = last;
        shape.s.seg.pe = p;
    }
    GEN_RAISE(mat__poly_add_shapes(&GS->poly, &shape, 1));
    GS->last_x = p.x;
    GS->last_y = p.y;
    return E_OK;
}

} // namespace

// Starts a polygon only when none is held; its point is only remembered, and the first OS or OC
// draws from it.
int iol_hxtx_ob_start(void)
{
    if (GS->poly)
        return E_OK;
    mat_point_struc p;
    GEN_RAISE(polygon_point("OB", &p));
    GS->last_x = p.x;
    GS->last_y = p.y;
    GEN_RAISE(mat__poly_alloc(10, &GS->poly, __FILE__, __LINE__));
    GS->poly_closed = 0;
    return E_OK;
}

// Ignored without an open polygon; otherwise draws a straight edge to X, Y.
int iol_hxtx_os_start(void)
{
    if (!GS->poly || GS->poly_closed)
        return E_OK;
    mat_point_struc p;
    GEN_RAISE(polygon_point("OS", &p));
    GEN_RAISE(add_edge(p, nullptr, 0));
    return E_OK;
}

// Draws a curve to X, Y about XC, YC (slots x2, y2), clockwise unless slot 0 says no.
int iol_hxtx_oc_start(void)
{
    if (!GS->poly || GS->poly_closed)
        return E_OK;
    mat_point_struc p, c;
    GEN_RAISE(polygon_point("OC", &p));
    char *xc = nullptr, *yc = nullptr;
    GEN_RAISE(required(GS->x2, "OC", "XC", &xc));
    GEN_RAISE(required(GS->y2, "OC", "YC", &yc));
    GEN_RAISE(iol_hxtx_get_point(xc, yc, &c));
    int cw = 1;
    if (GS->attr[0] > 0)
        GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[0], &cw));
    GEN_RAISE(add_edge(p, &c, cw));
    return E_OK;
}

int iol_hxtx_oe_start(void)
{
    if (!GS->poly || GS->poly_closed)
        return E_OK;
    // A polygon without edges stays open, so iol_hxtx_polygon_check refuses it.
    if (C_POLY_NEDGE(GS->poly) <= 0)
        return E_OK; /* an empty polygon stays open; its check refuses it */
    GEN_RAISE(mat__poly_close(GS->poly));
    // Reversal gives every closed polygon the orientation C_POLY_ISLAND reports, whatever the
    // file's point order; the island or hole operation sets its role.
    if (!C_POLY_ISLAND(GS->poly))
        GEN_RAISE(mat__poly_reverse(GS->poly));
    GS->poly_closed = 1;
    return E_OK;
}
