/* iol_hxtx_read.cpp
 *     The HXT++(X) reader's entry: the file test, the reader state with its
 *     set-up and both clean-up passes, the event routine that clears the value
 *     slots after every start handler, and the tag tables of the element tree. */
#include "iol.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// One reader at a time: iol__hxtx_read will not start while this is set, and
// iol__hxtx_cleanup_state sets it back to null; the event routine and both clean-up passes reach
// the reader state only through it.
iol_hxtx_global_state_struc *iol_hxtx_global_state = nullptr;

namespace
{

// Both the smallest file size iol__hxtx_is_xml accepts and the length of the sample it checks.
const int TXT_SIZE = 200;

/* A private temporary folder (mode 0700) in the program's temporary folder. */
int make_temp_dir(char *path)
{
    // path must hold the formatted name; mkdtemp replaces the six X characters in place with a
    // unique suffix.
    GEN_RAISE(iol_path_fmt(path, "%s/hxtx_XXXXXX", gen__kavro_get_tmp()));
    if (!mkdtemp(path)) {
        GEN_SYS_ERROR("mkdtemp");
        // Emptied on failure so that remove_temp_dir later leaves it alone.
        path[0] = '\0';
        return IOL_HXTX_STATUS_ARG;
    }
    return E_OK;
}

// Removes the folder named by path, if there is one, and empties path.
void remove_temp_dir(char *path)
{
    // Removes only when path is non-empty and gen__fs_path_type gives 2; path is emptied either
    // way, so a repeat call does nothing.
    if (path[0] && gen__fs_path_type(path) == 2)
        gen__fs_remove(path, 0);
    path[0] = '\0';
}

int set_up(iol_hxtx_global_state_struc *gs, int jobid)
{
    // Each id gets a defined value before dml__data_get is asked to fill it.
    gs->jobid = jobid;
    gs->lstid = NULL_DID;
    gs->atrid = NULL_DID;
    gs->netlist_holder = NULL_DID;
    // One call fetches the job's name into job_name and its attribute and list ids.
    dml_data_arg a[3] = {DML_ARG("name", gs->job_name), DML_ARG("job_atrid", &gs->atrid),
                         DML_ARG("job_lstid", &gs->lstid)};
    GEN_RAISE(dml__data_get(jobid, a, 3));
    // The six feature attribute numbers are looked up by the names at the same positions below;
    // the two arrays must stay in step.
    int32_t *nums[6] = {&gs->atr_geometry, &gs->atr_pad_usage, &gs->atr_drill,
                        &gs->atr_nomenclature, &gs->atr_string, &gs->atr_test_point};
    const char *names[6] = {".geometry", ".pad_usage", ".drill", ".nomenclature", ".string", ".test_point"};
    for (int i = 0; i < 6; i++) {
        int num = -1;
        // num starts at -1, so a job without an attribute list gets -1 for every one of these
        // numbers.
        if (IS_ATR(gs->atrid))
            GEN_RAISE(dml__atr_name2num_try(gs->atrid, names[i], DML_ATR_MASK_FEATURE, &num));
        *nums[i] = num;
    }
    int num = -1;
    // This one is a layer attribute, so it is looked up with the layer entity mask instead of the
    // feature mask.
    if (IS_ATR(gs->atrid))
        GEN_RAISE(dml__atr_name2num_try(gs->atrid, ".ecmp_layer_tech", 1 << DML_ENT_TYPE_LYR, &num));
    gs->atr_ecmp_layer_tech = num;
    // If make_temp_dir fails after this, td_symbols is already set, and iol__hxtx_cleanup_state
    // frees it since it frees any positive table id.
    GEN_RAISE(gen__sort_ttable_create(&gs->td_symbols, "symbols", IOL_HXTX_SYMBOLS_SLOTS, 1));
    GEN_RAISE(make_temp_dir(gs->emb_dir));
    return E_OK;
}

int post_read(iol_hxtx_global_state_struc *gs)
{
    // With no save hook set, neither the save nor the folder copy happens.
    if (!iol_hxtx_save_job)
        return E_OK;
    // The job is saved first; a failed save returns at once and skips the copy.
    GEN_RAISE(iol_hxtx_save_job(gs->job_name, 1));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(gs->jobid, dir));
    // Copied into the job's entity directory only if the folder exists; iol__hxtx_cleanup_state
    // removes the folder afterwards.
    if (gen__fs_path_type(gs->emb_dir) == 2)
        GEN_RAISE(gen__fs_copy_dir(gs->emb_dir, dir));
    return E_OK;
}

} // namespace

/* iol__hxtx_is_xml
 *     Whether path names an HXT++(X) file: a file of at least 200 bytes whose
 *     first 200 are printable characters, line feeds and carriage returns and
 *     hold "<", ">", "xml" and "HXX". */
int iol__hxtx_is_xml(const char *path, int *is_xml_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(is_xml_p), IOL_HXTX_STATUS_ARG);
    *is_xml_p = 0;
    // A missing path, something other than a file, or a file under 200 bytes is just not HXT++(X):
    // the status stays E_OK with *is_xml_p 0.
    if (gen__fs_path_type(path) != 1 || gen__fs_file_size(path) < TXT_SIZE)
        return E_OK;
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        GEN_SYS_ERROR("open");
    GEN_ASSERT(fd >= 0, IOL_HXTX_STATUS_ARG);
    char txt[TXT_SIZE + 1];
    // Exactly TXT_SIZE bytes must come back; since the size was already checked, a short read is
    // an error, not an answer of "no".
    long long actual = iol__xml_read_fd(fd, txt, TXT_SIZE);
    if (actual != TXT_SIZE)
        GEN_SYS_ERROR("read");
    // Closed before the read result is asserted, so a short read does not leave the descriptor
    // open.
    close(fd);
    GEN_ASSERT(actual == TXT_SIZE, IOL_HXTX_STATUS_ARG);
    // Terminated so the sample can be searched as a string.
    txt[TXT_SIZE] = '\0';
    for (int i = 0; i < TXT_SIZE; i++) {
        unsigned char c = (unsigned char)txt[i];
        // ASCII bytes go through std::isprint, so a tab or any control byte other than line feed
        // and carriage return rejects the file; bytes from 0x80 up are judged by gen__i18n_isprint
        // at that position.
        bool ok = c == '\n' || c == '\r' || (c < 0x80 ? std::isprint(c) != 0 : gen__i18n_isprint(txt + i) != 0);
        if (!ok)
            return E_OK;
    }
    // All four markers must occur within the first 200 bytes: a file opening with "<?xml" but
    // without "HXX" in that span is rejected.
    if (gen__i18n_strstr(txt, "<") && gen__i18n_strstr(txt, ">") && gen__i18n_strstr(txt, "xml") &&
        gen__i18n_strstr(txt, "HXX"))
        *is_xml_p = 1;
    return E_OK;
}



/* iol__hxtx_read
 *     Reads the HXT++(X) file at path into the job jobid. Whatever the outcome
 *     both clean-up passes run and no reader state is left; the job keeps what
 *     the handlers built before a failure. */
int iol__hxtx_read(const char *path, int jobid)
{
    GEN_ASSERT(L_PTR(path), IOL_HXTX_STATUS_ARG);
    // A read started while another's state is still set fails here without touching that state.
    GEN_ASSERT(iol_hxtx_global_state == nullptr, IOL_HXTX_STATUS_ARG);
    int is_xml = 0;
    GEN_RAISE(iol__hxtx_is_xml(path, &is_xml));
    // A file that fails the test gives IOL_HXTX_STATUS_NOT_XML, before any job check or parsing.
    GEN_ASSERT(is_xml, IOL_HXTX_STATUS_NOT_XML);
    GEN_ASSERT(IS_JOB(jobid), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(dml__atr_init_cfg());

    iol_hxtx_global_state =
        (iol_hxtx_global_state_struc *)GEN_CALLOC(1, sizeof(iol_hxtx_global_state_struc));
    GEN_ASSERT(iol_hxtx_global_state != NULL, IOL_HXTX_STATUS_ALLOC);
    iol_hxtx_global_state_struc *global_state = iol_hxtx_global_state;
    global_state->local_state =
        (iol_hxtx_local_state_struc *)GEN_CALLOC(1, sizeof(iol_hxtx_local_state_struc));
    // The clean-up passes are not reached on this path, so the global state is freed and the
    // pointer reset here by hand.
    if (!global_state->local_state) {
        GEN_FREE(global_state);
        iol_hxtx_global_state = nullptr;
        gen__log_report("INTERNAL", "(global_state->local_state != NULL) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ALLOC;
    }
    // The other fields stay as GEN_CALLOC leaves them; these need -1 or NULL_DID to mean none, not
    // 0, and the file descriptor -1 to mean no open file.
    global_state->local_state->cur_lyr_ind = -1;
    global_state->local_state->stpid = NULL_DID;
    global_state->local_state->last_eda_lyrid = NULL_DID;
    global_state->local_state->cur_net = -1;
    global_state->local_state->bomid = NULL_DID;
    global_state->local_state->cur_file.fd = -1;

    // Each stage runs only if every earlier one succeeded, and the first failure is the status
    // kept.
    int status = set_up(global_state, jobid);
    if (status == E_OK)
        status = iol_hxtx_feature_reset();
    if (status == E_OK)
        status = iol__xml_read_file(path, iol_hxtx_root_tags, iol_hxtx_event);
    // Unless user_attrs_done was set during parsing, iol_hxtx_user_attrs runs once here with
    // nullptr.
    if (status == E_OK && !global_state->user_attrs_done)
        status = iol_hxtx_user_attrs(nullptr);
    if (status == E_OK)
        status = post_read(global_state);

    // Everything from here on runs whatever the status, so a failed read still releases all reader
    // state.
    dml__fsym_units_reset();
    // Pass 1 with true also frees the local state, so pass 2 finds none; pass 2 must come last
    // because it frees the global state that pass 1 reads.
    int s1 = iol__hxtx_cleanup_lists(true);
    int s2 = iol__hxtx_cleanup_state();
    // A clean-up failure is returned only when the read itself succeeded, pass 1's before pass
    // 2's; a read failure is never replaced.
    if (status == E_OK)
        status = s1 != E_OK ? s1 : s2;
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* iol_hxtx_event
 *     After a start handler every value slot is cleared, so that an end
 *     handler never sees the attributes of its element. */
int iol_hxtx_event(int event)
{
    iol_hxtx_global_state_struc *gs = iol_hxtx_global_state;
    // Any other event, or no reader state, leaves the slots as they are.
    if (event == 2 && gs) {
        // The name, the value and all three coordinate pairs are reset with every attribute slot,
        // so an attribute missing from the next element cannot carry a value over from this one.
        gs->name = gs->value = gs->x = gs->x2 = gs->x3 = gs->y = gs->y2 = gs->y3 = 0;
        std::memset(gs->attr, 0, sizeof gs->attr);
    }
    return E_OK;
}

// Frees the values of an attribute list and empties it, keeping or freeing the array as free_array
// says.
int iol_hxtx_attr_list_free(iol_hxtx_attr_list_struc *list, bool free_array)
{
    GEN_ASSERT(L_PTR(list), IOL_HXTX_STATUS_ARG);
    // Only the first num_attrs entries are visited; each freed value is nulled.
    for (int i = 0; i < list->num_attrs; i++)
        if (list->attrs[i].value) {
            GEN_FREE(list->attrs[i].value);
            list->attrs[i].value = nullptr;
        }
    list->num_attrs = 0;
    // Without free_array the array and its capacity stay for reuse; with it the list goes back to
    // no array and no capacity.
    if (free_array) {
        if (list->attrs)
            GEN_FREE(list->attrs);
        list->attrs = nullptr;
        list->alloc_attrs = 0;
    }
    return E_OK;
}

/* iol__hxtx_cleanup_lists
 *     Clean-up pass 1: the lists of the step (and with free_local the layer
 *     records and the local state itself). */
int iol__hxtx_cleanup_lists(bool free_local)
{
    iol_hxtx_global_state_struc *gs = iol_hxtx_global_state;
    // With no reader state, or its local state already freed, there is nothing to do.
    if (!gs || !gs->local_state)
        return E_OK;
    iol_hxtx_local_state_struc *ls = gs->local_state;
    const char *frame = "XML Cleanup(1) ...";
    int stop = 0;
    // The frame is sized for one step per layer record plus one, though the layer steps run only
    // with free_local.
    progress_open_frame(frame, ls->num_players + 1, __FILE__, __LINE__, &stop);
    // Layer records outlive pass 1 without free_local and are freed only together with the local
    // state.
    if (free_local) {
        for (int i = 0; i < ls->num_players; i++) {
            progress_step_open(frame, 1, 1, __FILE__, __LINE__, &stop);
            iol_hxtx_attr_list_free(&ls->players[i].attrs, true);
            progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        }
        if (ls->players)
            GEN_FREE(ls->players);
        ls->players = nullptr;
        ls->num_players = ls->alloc_players = 0;
    }
    // Everything from here is freed on every call; each pointer freed here is nulled and its
    // counts zeroed, so the next step starts with empty lists.
    if (ls->nets)
        GEN_FREE(ls->nets);
    ls->nets = nullptr;
    ls->num_nets = ls->alloc_nets = 0;
    if (ls->cur_bom_ent.rds)
        GEN_FREE(ls->cur_bom_ent.rds);
    ls->cur_bom_ent.rds = nullptr;
    ls->cur_bom_ent.num_rds = ls->cur_bom_ent.alloc_rds = 0;
    if (ls->cur_avl_ent.mps)
        GEN_FREE(ls->cur_avl_ent.mps);
    ls->cur_avl_ent.mps = nullptr;
    ls->cur_avl_ent.num_mps = ls->cur_avl_ent.alloc_mps = 0;
    iol_hxtx_file_release();
    iol_hxtx_eda_free_lists(ls);
    iol_hxtx_attr_list_free(&ls->feature.attrs, true);
    if (ls->feature.text)
        GEN_FREE(ls->feature.text);
    ls->feature.text = nullptr;
    int32_t *tds[6] = {&ls->td_nets, &ls->td_net_pins, &ls->td_net_toeprints, &ls->td_subnets, &ls->td_strings,
                       &ls->td_geoms};
    // A table id above 0 is a created table: it is freed and set back to 0.
    for (int32_t *td : tds)
        if (*td > 0) {
            gen__sort_ttable_free(*td);
            *td = 0;
        }
    // The local temporary folder goes on every pass 1; the embedded-files folder is left for pass
    // 2.
    remove_temp_dir(ls->tmp_dir);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    // With free_local, local_state is null afterwards, which is what iol__hxtx_cleanup_state
    // tests.
    if (free_local) {
        GEN_FREE(ls);
        gs->local_state = nullptr;
    }
    return E_OK;
}

/* iol__hxtx_cleanup_state
 *     Clean-up pass 2: symbols, surfaces, properties, the attribute list, the
 *     embedded-files folder and the state itself. */
int iol__hxtx_cleanup_state(void)
{
    iol_hxtx_global_state_struc *gs = iol_hxtx_global_state;
    if (!gs)
        return E_OK;
    const char *frame = "XML Cleanup(2) ...";
    int stop = 0;
    // One step per contour, and a last step of 11 is opened just before the frame closes.
    progress_open_frame(frame, gs->num_conts + 20, __FILE__, __LINE__, &stop);
    if (gs->symbols)
        GEN_FREE(gs->symbols);
    gs->symbols = nullptr;
    gs->num_symbols = gs->alloc_symbols = 0;
    if (gs->td_symbols > 0)
        gen__sort_ttable_free(gs->td_symbols);
    gs->td_symbols = 0;
    for (int i = 0; i < gs->num_conts; i++) {
        progress_step_open(frame, 1, 1, __FILE__, __LINE__, &stop);
        // Each contour's polygon is freed before the contour array itself.
        if (gs->conts[i].shape.s.cont)
            mat__poly_free(gs->conts[i].shape.s.cont);
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    }
    if (gs->conts)
        GEN_FREE(gs->conts);
    gs->conts = nullptr;
    gs->num_conts = gs->alloc_conts = 0;
    if (gs->poly)
        mat__poly_free(gs->poly);
    gs->poly = nullptr;
    if (gs->props)
        GEN_FREE(gs->props);
    if (gs->prop_vals)
        GEN_FREE(gs->prop_vals);
    gs->props = nullptr;
    gs->prop_vals = nullptr;
    gs->num_props = gs->num_prop_vals = 0;
    iol_hxtx_attr_list_free(&gs->attr_list, true);
    iol_hxtx_pending_free();
    // Removed only here, after post_read has had its chance to copy the folder into the job.
    remove_temp_dir(gs->emb_dir);
    progress_step_open(frame, 11, 1, __FILE__, __LINE__, &stop);
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    // If the local state is still there, pass 1 frees it now; pass 1 reads iol_hxtx_global_state,
    // so the global state is freed only afterwards.
    if (gs->local_state)
        iol__hxtx_cleanup_lists(true);
    GEN_FREE(gs);
    // Reset so the next iol__hxtx_read passes its check for a running reader.
    iol_hxtx_global_state = nullptr;
    return E_OK;
}

/* ---- The element tree ---- */

namespace
{

// An attribute table pairs an XML attribute name with the handler given its text; a null handler
// drops the attribute, so SOURCE, AUTHOR, DATE and TIME are accepted but not kept. Each table ends
// with a null pair.
const iol_xml_attr_struc header_attrs[] = {{"SOURCE", nullptr},          {"AUTHOR", nullptr},
                                           {"DATE", nullptr},            {"TIME", nullptr},
                                           {"VERSION", iol_hxtx_version}, {"TITLE", iol_hxtx_slot_name},
                                           {"COMMENT", iol_hxtx_comment}, {nullptr, nullptr}};
// Slot handlers store text in the value slots of the global state, where the element's start
// handler reads it before iol_hxtx_event clears them.
const iol_xml_attr_struc att_attrs[] = {{"N", iol_hxtx_slot_name}, {"V", iol_hxtx_slot_value}, {nullptr, nullptr}};
// MODE is dropped; UNITS and THICKNESS go to handlers of their own rather than to slots.
const iol_xml_attr_struc data_header_attrs[] = {
    {"MODE", nullptr}, {"UNITS", iol_hxtx_units}, {"THICKNESS", iol_hxtx_thickness}, {nullptr, nullptr}};
// Layer attributes fill attr1 to attr5 in the order listed, with NAME in the name slot.
const iol_xml_attr_struc layer_attrs[] = {{"CONTEXT", iol_hxtx_slot_attr1}, {"TYPE", iol_hxtx_slot_attr2},
                                          {"SIDE", iol_hxtx_slot_attr3},    {"POLARITY", iol_hxtx_slot_attr4},
                                          {"SPAN", iol_hxtx_slot_attr5},    {"NAME", iol_hxtx_slot_name},
                                          {nullptr, nullptr}};
const iol_xml_attr_struc name_attrs[] = {{"NAME", iol_hxtx_slot_name}, {nullptr, nullptr}};
const iol_xml_attr_struc lyr_name_attrs[] = {{"LYR_NAME", iol_hxtx_slot_name}, {nullptr, nullptr}};
// Start and end points fill x/y and x2/y2; the CAD_A table adds the centre in x3/y3.
const iol_xml_attr_struc line_attrs[] = {{"XS", iol_hxtx_slot_x},  {"YS", iol_hxtx_slot_y}, {"XE", iol_hxtx_slot_x2},
                                         {"YE", iol_hxtx_slot_y2}, {nullptr, nullptr}};
const iol_xml_attr_struc pad_attrs[] = {{"SYM", iol_hxtx_slot_attr1},    {"ANGLE", iol_hxtx_slot_attr2},
                                        {"MIRROR", iol_hxtx_slot_attr3}, {"PIN", iol_hxtx_slot_attr4},
                                        {"RESIZE", iol_hxtx_slot_attr5}, {"X", iol_hxtx_slot_x},
                                        {"Y", iol_hxtx_slot_y},          {nullptr, nullptr}};
const iol_xml_attr_struc arc_attrs[] = {{"CW", iol_hxtx_slot_attr1}, {"XS", iol_hxtx_slot_x}, {"YS", iol_hxtx_slot_y},
                                        {"XE", iol_hxtx_slot_x2},    {"YE", iol_hxtx_slot_y2}, {"XC", iol_hxtx_slot_x3},
                                        {"YC", iol_hxtx_slot_y3},    {nullptr, nullptr}};
const iol_xml_attr_struc xy_attrs[] = {{"X", iol_hxtx_slot_x}, {"Y", iol_hxtx_slot_y}, {nullptr, nullptr}};
const iol_xml_attr_struc oc_attrs[] = {{"CW", iol_hxtx_slot_attr1}, {"X", iol_hxtx_slot_x}, {"Y", iol_hxtx_slot_y},
                                       {"XC", iol_hxtx_slot_x2},    {"YC", iol_hxtx_slot_y2}, {nullptr, nullptr}};
// CAD_SET's own start and end handlers do nothing, so all its work is done by these attribute
// handlers as each attribute is read.
const iol_xml_attr_struc set_attrs[] = {{"NET", iol_hxtx_set_net},     {"SYM", iol_hxtx_set_sym},
                                        {"POL", iol_hxtx_set_pol},     {"USAGE", iol_hxtx_set_usage},
                                        {"TEXT", iol_hxtx_set_text},   {"TP", iol_hxtx_set_tp},
                                        {"GEOM", iol_hxtx_set_geom},   {"PLT", iol_hxtx_set_plt},
                                        {nullptr, nullptr}};
const iol_xml_attr_struc prp_attrs[] = {{"NAME", iol_hxtx_slot_name}, {"TEXT", iol_hxtx_slot_value}, {nullptr, nullptr}};
const iol_xml_attr_struc val_attrs[] = {{"V", iol_hxtx_slot_value}, {nullptr, nullptr}};

// A tag row gives the element name, its attribute table, its child tag table and its start and end
// handlers; END_ROW, all nulls, ends a table.
#define ROW(name, attrs, children, start, end) {name, attrs, children, start, end}
#define END_ROW {nullptr, nullptr, nullptr, nullptr, nullptr}

// ATT elements are read the same way under every ATT_LIST; what the list belongs to is settled by
// the start and end handlers of the ATT_LIST row above it.
const iol_xml_tag_struc att_list_children[] = {ROW("ATT", att_attrs, nullptr, iol_hxtx_att_start, iol_hxtx_nop),
                                               END_ROW};
const iol_xml_tag_struc polygon_children[] = {
    ROW("OS", xy_attrs, nullptr, iol_hxtx_os_start, iol_hxtx_nop),
    ROW("OC", oc_attrs, nullptr, iol_hxtx_oc_start, iol_hxtx_nop),
    ROW("OB", xy_attrs, nullptr, iol_hxtx_ob_start, iol_hxtx_nop),
    ROW("OE", nullptr, nullptr, iol_hxtx_oe_start, iol_hxtx_nop), END_ROW};
// The same island table serves ISLAND, HOLE and CAD_PROFILE.
const iol_xml_tag_struc island_children[] = {ROW("POLYGON", nullptr, polygon_children, iol_hxtx_nop, iol_hxtx_nop),
                                             END_ROW};
// HOLE differs from ISLAND only in its start handler; both end through iol_hxtx_island_end.
const iol_xml_tag_struc surface_children[] = {
    ROW("ISLAND", nullptr, island_children, iol_hxtx_island_start, iol_hxtx_island_end),
    ROW("HOLE", nullptr, island_children, iol_hxtx_hole_start, iol_hxtx_island_end), END_ROW};
// The same five rows begin lyr_f_children, which adds ATT and ATT_RESET for layer features.
const iol_xml_tag_struc sym_f_children[] = {
    ROW("CAD_L", line_attrs, nullptr, iol_hxtx_line_start, iol_hxtx_nop),
    ROW("CAD_P", pad_attrs, nullptr, iol_hxtx_pad_start, iol_hxtx_nop),
    ROW("CAD_A", arc_attrs, nullptr, iol_hxtx_arc_start, iol_hxtx_nop),
    ROW("CAD_S", nullptr, surface_children, iol_hxtx_surface_start, iol_hxtx_surface_end),
    ROW("CAD_SET", set_attrs, nullptr, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
// A symbol's ATT_LIST has an end handler of its own, where the header's ATT_LIST has none.
const iol_xml_tag_struc symbol_children[] = {
    ROW("ATT_LIST", nullptr, att_list_children, iol_hxtx_att_list_start, iol_hxtx_symbol_att_list_end),
    ROW("CAD_SYM_F", nullptr, sym_f_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc symbol_list_children[] = {
    ROW("CAD_SYMBOL", name_attrs, symbol_children, iol_hxtx_symbol_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc layer_list_children[] = {
    ROW("CAD_LAYER", layer_attrs, nullptr, iol_hxtx_layer_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc val_list_children[] = {ROW("CAD_VAL", val_attrs, nullptr, iol_hxtx_val_start, iol_hxtx_nop),
                                               END_ROW};
const iol_xml_tag_struc prp_children[] = {ROW("CAD_VAL_LIST", nullptr, val_list_children, iol_hxtx_nop, iol_hxtx_nop),
                                          END_ROW};
const iol_xml_tag_struc prp_list_children[] = {
    ROW("CAD_PRP", prp_attrs, prp_children, iol_hxtx_prp_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc datum_children[] = {
    ROW("LOCATION", xy_attrs, nullptr, iol_hxtx_datum_location, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc lyr_att_children[] = {
    ROW("ATT_LIST", nullptr, att_list_children, iol_hxtx_layer_att_list_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc lyr_att_list_children[] = {
    ROW("CAD_LAYER_ATT", lyr_name_attrs, lyr_att_children, iol_hxtx_layer_att_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc lyr_f_children[] = {
    ROW("CAD_L", line_attrs, nullptr, iol_hxtx_line_start, iol_hxtx_nop),
    ROW("CAD_P", pad_attrs, nullptr, iol_hxtx_pad_start, iol_hxtx_nop),
    ROW("CAD_A", arc_attrs, nullptr, iol_hxtx_arc_start, iol_hxtx_nop),
    ROW("CAD_S", nullptr, surface_children, iol_hxtx_surface_start, iol_hxtx_surface_end),
    ROW("CAD_SET", set_attrs, nullptr, iol_hxtx_nop, iol_hxtx_nop),
    ROW("ATT", att_attrs, nullptr, iol_hxtx_att_start, iol_hxtx_nop),
    ROW("ATT_RESET", nullptr, nullptr, iol_hxtx_att_reset_start, iol_hxtx_nop), END_ROW};
/* Nets and the physical netlist. */
const iol_xml_attr_struc lnp_attrs[] = {{"C", iol_hxtx_slot_attr1}, {"P", iol_hxtx_slot_attr2},
                                        {"T", iol_hxtx_slot_attr3}, {nullptr, nullptr}};
// NAME and OPTIMIZED, as iol__hxtx_write_pnets writes them for each group.
const iol_xml_attr_struc pnet_group_attrs[] = {{"OPTIMIZED", iol_hxtx_slot_attr1}, {"NAME", iol_hxtx_slot_name},
                                               {nullptr, nullptr}};
// Covers every attribute iol__hxtx_write_pnp writes: the ten text attributes fill attr1 to attr10,
// X/Y the first coordinate pair and STGX/STGY the second.
const iol_xml_attr_struc pnp_attrs[] = {
    {"SIDE", iol_hxtx_slot_attr1},     {"EP", iol_hxtx_slot_attr2},       {"EXP", iol_hxtx_slot_attr3},
    {"INNER_LYR", iol_hxtx_slot_attr4}, {"SYM", iol_hxtx_slot_attr5},     {"COMMENT", iol_hxtx_slot_attr6},
    {"VIA", iol_hxtx_slot_attr7},      {"FIDUCIAL", iol_hxtx_slot_attr8}, {"TEST", iol_hxtx_slot_attr9},
    {"STGR", iol_hxtx_slot_attr10},    {"X", iol_hxtx_slot_x},            {"Y", iol_hxtx_slot_y},
    {"STGX", iol_hxtx_slot_x2},        {"STGY", iol_hxtx_slot_y2},        {nullptr, nullptr}};
// C, P and T of each CAD_LNP, as write_lnp writes them, land in attr1 to attr3; P is the one-based
// pin number.
const iol_xml_tag_struc lnp_list_children[] = {ROW("CAD_LNP", lnp_attrs, nullptr, iol_hxtx_lnp_start, iol_hxtx_nop),
                                               END_ROW};
// A net's ATT_LIST and CAD_PRP_LIST have end handlers of their own; CAD_LNP_LIST does nothing
// itself and each pin is taken in by its CAD_LNP start handler.
const iol_xml_tag_struc lnet_children[] = {
    ROW("ATT_LIST", nullptr, att_list_children, iol_hxtx_att_list_start, iol_hxtx_lnet_att_list_end),
    ROW("CAD_PRP_LIST", nullptr, prp_list_children, iol_hxtx_prp_list_start, iol_hxtx_lnet_prp_list_end),
    ROW("CAD_LNP_LIST", nullptr, lnp_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc lnet_list_children[] = {
    ROW("CAD_LNET", name_attrs, lnet_children, iol_hxtx_lnet_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc pnet_children[] = {ROW("CAD_PNP", pnp_attrs, nullptr, iol_hxtx_pnp_start, iol_hxtx_nop),
                                           END_ROW};
const iol_xml_tag_struc pnet_list_children[] = {
    ROW("CAD_PNET", name_attrs, pnet_children, iol_hxtx_pnet_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc pnet_group_children[] = {
    ROW("CAD_PNET_LIST", nullptr, pnet_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc pnet_group_list_children[] = {
    ROW("CAD_PNET_GROUP", pnet_group_attrs, pnet_group_children, iol_hxtx_pnet_group_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc lyr_f_list_children[] = {
    ROW("CAD_LYR_F", lyr_name_attrs, lyr_f_children, iol_hxtx_lyr_f_start, iol_hxtx_nop), END_ROW};
// Step-and-repeat rows fill all three coordinate pairs: X/Y, NX/NY and DX/DY.
const iol_xml_attr_struc sr_attrs[] = {{"BOARD", iol_hxtx_slot_attr1}, {"ANGLE", iol_hxtx_slot_attr2},
                                       {"MIRROR", iol_hxtx_slot_attr3}, {"FLIP", iol_hxtx_slot_attr4},
                                       {"X", iol_hxtx_slot_x},          {"Y", iol_hxtx_slot_y},
                                       {"NX", iol_hxtx_slot_x2},        {"NY", iol_hxtx_slot_y2},
                                       {"DX", iol_hxtx_slot_x3},        {"DY", iol_hxtx_slot_y3},
                                       {nullptr, nullptr}};
// Both the component list and each CAD_RLQ_COMPONENT read CAD_COMPONENT with this table and the
// same handlers.
const iol_xml_attr_struc comp_attrs[] = {{"PACKAGE", iol_hxtx_slot_attr1},    {"PART", iol_hxtx_slot_attr2},
                                         {"SIDE", iol_hxtx_slot_attr3},       {"ANGLE", iol_hxtx_slot_attr4},
                                         {"MIRROR", iol_hxtx_slot_attr5},     {"MOUNT_TYPE", iol_hxtx_slot_attr6},
                                         {"HEIGHT", iol_hxtx_slot_attr7},     {"WEIGHT", iol_hxtx_slot_attr8},
                                         {"NAME", iol_hxtx_slot_name},        {nullptr, nullptr}};
const iol_xml_attr_struc bom_item_attrs[] = {{"CPN", iol_hxtx_slot_attr1}, {"IPN", iol_hxtx_slot_attr2},
                                             {"PKG", iol_hxtx_slot_attr3}, {nullptr, nullptr}};
const iol_xml_attr_struc vmpn_attrs[] = {{"CAD_AVL_MPN", iol_hxtx_slot_attr1},    {"CAD_AVL_VENDOR", iol_hxtx_slot_attr2},
                                         {"CAD_RLQ_MPN", iol_hxtx_slot_attr3},    {"CAD_RLQ_VENDOR", iol_hxtx_slot_attr4},
                                         {"QUALIFY", iol_hxtx_slot_attr5},        {"CHOSEN", iol_hxtx_slot_attr6},
                                         {"PRIORITY", iol_hxtx_slot_attr7},       {nullptr, nullptr}};
const iol_xml_attr_struc encode_attrs[] = {{"N", iol_hxtx_slot_name}, {"V", iol_hxtx_slot_value}, {nullptr, nullptr}};

const iol_xml_tag_struc sr_list_children[] = {
    ROW("CAD_STEP_REPEAT", sr_attrs, nullptr, iol_hxtx_step_repeat_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc comp_children[] = {
    ROW("LOCATION", xy_attrs, nullptr, iol_hxtx_comp_location, iol_hxtx_nop),
    ROW("ATT_LIST", nullptr, att_list_children, iol_hxtx_comp_att_list_start, iol_hxtx_nop),
    ROW("CAD_PRP_LIST", nullptr, prp_list_children, iol_hxtx_comp_prp_list_start, iol_hxtx_comp_prp_list_end),
    END_ROW};
const iol_xml_tag_struc comp_list_children[] = {
    ROW("CAD_COMPONENT", comp_attrs, comp_children, iol_hxtx_comp_start, iol_hxtx_comp_end), END_ROW};
const iol_xml_tag_struc bom_desc_list_children[] = {
    ROW("CAD_BOM_DESC", val_attrs, nullptr, iol_hxtx_bom_desc_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc avl_mpn_desc_list_children[] = {
    ROW("CAD_AVL_MPN_DESC", val_attrs, nullptr, iol_hxtx_avl_mpn_desc_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc vmpn_list_children[] = {
    ROW("CAD_VMPN", vmpn_attrs, nullptr, iol_hxtx_vmpn_start, iol_hxtx_nop),
    ROW("CAD_AVL_MPN_DESC_LIST", nullptr, avl_mpn_desc_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
// A parts-library component holds the same CAD_COMPONENT element as the component list, with its
// BOM item, descriptions and vendor parts beside it.
const iol_xml_tag_struc rlq_comp_children[] = {
    ROW("CAD_COMPONENT", comp_attrs, comp_children, iol_hxtx_comp_start, iol_hxtx_comp_end),
    ROW("CAD_BOM_ITEM", bom_item_attrs, nullptr, iol_hxtx_bom_item_start, iol_hxtx_nop),
    ROW("CAD_BOM_DESC_LIST", nullptr, bom_desc_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_VMPN_LIST", nullptr, vmpn_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc rlq_comp_list_children[] = {
    ROW("CAD_RLQ_COMPONENT", nullptr, rlq_comp_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc rlq_pkg_data_children[] = {
    ROW("ENCODE", encode_attrs, nullptr, iol_hxtx_rlq_encode_start, iol_hxtx_nop), END_ROW};
// The sections of a step; the two parts-library component lists share children and start handler
// and differ only in their end handler.
const iol_xml_tag_struc step_children[] = {
    ROW("ATT_LIST", nullptr, att_list_children, iol_hxtx_att_list_start, iol_hxtx_step_att_list_end),
    ROW("CAD_PRP_LIST", nullptr, prp_list_children, iol_hxtx_prp_list_start, iol_hxtx_step_prp_list_end),
    ROW("CAD_DATUM", nullptr, datum_children, iol_hxtx_datum_start, iol_hxtx_datum_end),
    ROW("CAD_PROFILE", nullptr, island_children, iol_hxtx_profile_start, iol_hxtx_profile_end),
    ROW("CAD_STEP_REPEAT_LIST", nullptr, sr_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_LAYER_ATT_LIST", nullptr, lyr_att_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_PACKAGE_LIST", nullptr, iol_hxtx_pkg_list_children, iol_hxtx_pkg_list_start, iol_hxtx_pkg_list_end),
    ROW("CAD_EXT_RLQ_PACKAGE_DATA", nullptr, rlq_pkg_data_children, iol_hxtx_rlq_pkg_data_start,
        iol_hxtx_rlq_pkg_data_end),
    ROW("CAD_COMPONENT_LIST", nullptr, comp_list_children, iol_hxtx_comp_list_start, iol_hxtx_comp_list_end),
    ROW("CAD_RLQ_COMPONENT_LIST", nullptr, rlq_comp_list_children, iol_hxtx_rlq_comp_list_start,
        iol_hxtx_rlq_comp_list_end),
    ROW("CAD_EXT_RLQ_COMPONENT_LIST", nullptr, rlq_comp_list_children, iol_hxtx_rlq_comp_list_start,
        iol_hxtx_ext_rlq_comp_list_end),
    ROW("CAD_LNET_LIST", nullptr, lnet_list_children, iol_hxtx_nop, iol_hxtx_lnet_list_end),
    ROW("CAD_PNET_GROUP_LIST", nullptr, pnet_group_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_LYR_F_LIST", nullptr, lyr_f_list_children, iol_hxtx_lyr_f_list_start, iol_hxtx_nop),
    ROW("CAD_GLOBAL_FIDUCIAL_LIST", nullptr, nullptr, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_LOCAL_FIDUCIAL_LIST", nullptr, nullptr, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
/* Embedded files: FILE with its ENCODE texts, DIR holding both again. */
const iol_xml_tag_struc file_children[] = {ROW("ENCODE", encode_attrs, nullptr, iol_hxtx_encode_start, iol_hxtx_nop),
                                           END_ROW};
// DIR names this same table as its children, so folders nest to any depth; the table's name is
// already in scope inside its own initializer.
const iol_xml_tag_struc file_list_children[] = {
    ROW("FILE", name_attrs, file_children, iol_hxtx_file_start, iol_hxtx_file_end),
    ROW("DIR", name_attrs, file_list_children, iol_hxtx_dir_start, iol_hxtx_dir_end), END_ROW};
const iol_xml_tag_struc step_list_children[] = {
    ROW("CAD_STEP", name_attrs, step_children, iol_hxtx_step_start, iol_hxtx_step_end), END_ROW};
// Of CAD_DATA's sections, only the layer list, step list and file list have end handlers.
const iol_xml_tag_struc cad_data_children[] = {
    ROW("CAD_DATA_HEADER", data_header_attrs, nullptr, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_LAYER_LIST", nullptr, layer_list_children, iol_hxtx_nop, iol_hxtx_layer_list_end),
    ROW("CAD_SYMBOL_LIST", nullptr, symbol_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_STEP_LIST", nullptr, step_list_children, iol_hxtx_nop, iol_hxtx_step_list_end),
    ROW("CAD_FILE_LIST", nullptr, file_list_children, iol_hxtx_file_list_start, iol_hxtx_file_list_end), END_ROW};
const iol_xml_tag_struc cad_header_children[] = {
    ROW("ATT_LIST", nullptr, att_list_children, iol_hxtx_att_list_start, iol_hxtx_nop), END_ROW};
// The CAD header's ATT_LIST is read with the shared handlers, and iol_hxtx_cad_header_end runs
// once the header closes.
const iol_xml_tag_struc hxx_cad_children[] = {
    ROW("HXX_HEADER", header_attrs, cad_header_children, iol_hxtx_nop, iol_hxtx_cad_header_end),
    ROW("CAD_DATA", nullptr, cad_data_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
/* BOM and AVL sections: texts of BOM files with their FILE_LOC. */
const iol_xml_attr_struc file_loc_attrs[] = {{"LINE", iol_hxtx_slot_attr1}, {"FILE", iol_hxtx_slot_attr2},
                                             {nullptr, nullptr}};
// FILE_LOC under a BOM or AVL text fills attr1 with LINE and attr2 with FILE.
const iol_xml_tag_struc located_children[] = {
    ROW("FILE_LOC", file_loc_attrs, nullptr, iol_hxtx_file_loc_start, iol_hxtx_nop), END_ROW};
const iol_xml_attr_struc bom_data_header_attrs[] = {{"BOARD", iol_hxtx_slot_attr1}, {"REVISION", iol_hxtx_slot_attr2},
                                                    {"STEP", iol_hxtx_slot_attr3}, {"AFFECTING", iol_hxtx_slot_attr4},
                                                    {nullptr, nullptr}};
const iol_xml_attr_struc alias_attrs[] = {{"ALIAS_LANG_DESC", iol_hxtx_slot_attr1}, {"ALIAS_DESC", iol_hxtx_slot_attr2},
                                          {nullptr, nullptr}};
const iol_xml_attr_struc bom_part_attrs[] = {{"IPN", iol_hxtx_slot_attr1},    {"PKG", iol_hxtx_slot_attr2},
                                             {"QNT", iol_hxtx_slot_attr3},    {"SERIAL", iol_hxtx_slot_attr4},
                                             {"FQNT", iol_hxtx_slot_attr5},   {nullptr, nullptr}};
const iol_xml_tag_struc aliases_list_children[] = {
    ROW("BOM_ALIASE", alias_attrs, nullptr, iol_hxtx_bom_alias_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc aliases_children[] = {
    ROW("BOM_LANG", val_attrs, nullptr, iol_hxtx_bom_lang_start, iol_hxtx_nop),
    ROW("BOM_ALIASES_LIST", alias_attrs, aliases_list_children, iol_hxtx_bom_aliases_start, iol_hxtx_bom_aliases_end),
    END_ROW};
const iol_xml_tag_struc rd_list_children[] = {ROW("BOM_RD", name_attrs, nullptr, iol_hxtx_bom_rd_start, iol_hxtx_nop),
                                              END_ROW};
const iol_xml_tag_struc rd_loc_children[] = {
    ROW("FILE_LOC", file_loc_attrs, nullptr, iol_hxtx_file_loc_start, iol_hxtx_nop),
    ROW("BOM_RD_LIST", nullptr, rd_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc rd_loc_list_children[] = {
    ROW("BOM_RD_LOC", nullptr, rd_loc_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc bom_part_desc_children[] = {
    ROW("BOM_DESC", val_attrs, located_children, iol_hxtx_located_value_start, iol_hxtx_bom_desc_end), END_ROW};
const iol_xml_tag_struc bom_item_children[] = {
    ROW("BOM_CPN", name_attrs, located_children, iol_hxtx_located_name_start, iol_hxtx_bom_cpn_end),
    ROW("BOM_RD_LOC_LIST", nullptr, rd_loc_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("BOM_DESC_LIST", nullptr, bom_part_desc_children, iol_hxtx_bom_desc_list_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc bom_item_list_children[] = {
    ROW("BOM_ITEM", bom_part_attrs, bom_item_children, iol_hxtx_bom_part_start, iol_hxtx_bom_part_end), END_ROW};
// Unlike file_list_children there is no DIR row, so a BOM file list holds files only.
const iol_xml_tag_struc bom_file_list_children[] = {
    ROW("FILE", name_attrs, file_children, iol_hxtx_file_start, iol_hxtx_file_end), END_ROW};
const iol_xml_tag_struc bom_data_children[] = {
    ROW("BOM_DATA_HEADER", bom_data_header_attrs, nullptr, iol_hxtx_bom_data_header_start, iol_hxtx_nop),
    ROW("BOM_ALIASES", nullptr, aliases_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("BOM_ITEM_LIST", nullptr, bom_item_list_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("BOM_FILE_LIST", nullptr, bom_file_list_children, iol_hxtx_bom_file_list_start, iol_hxtx_bom_file_list_end),
    END_ROW};
// The BOM header has a start handler of its own, where the AVL header's handlers do nothing.
const iol_xml_tag_struc hxx_bom_children[] = {
    ROW("HXX_HEADER", header_attrs, nullptr, iol_hxtx_bom_header_start, iol_hxtx_nop),
    ROW("BOM_DATA", nullptr, bom_data_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_attr_struc avl_data_header_attrs[] = {{"BOM_NAME", iol_hxtx_slot_attr1}, {"STEP", iol_hxtx_slot_attr2},
                                                    {nullptr, nullptr}};
const iol_xml_attr_struc avl_vmpn_attrs[] = {{"RLQ_VENDOR", iol_hxtx_slot_attr1}, {"RLQ_MPN", iol_hxtx_slot_attr2},
                                         {"QUALIFY", iol_hxtx_slot_attr3},    {"CHOSEN", iol_hxtx_slot_attr4},
                                         {"PRIORITY", iol_hxtx_slot_attr5},   {nullptr, nullptr}};
const iol_xml_tag_struc mpn_desc_list_children[] = {
    ROW("AVL_MPN_DESC", val_attrs, located_children, iol_hxtx_located_value_start, iol_hxtx_avl_mpn_desc_end),
    END_ROW};
const iol_xml_tag_struc vmpn_children[] = {
    ROW("AVL_MPN", name_attrs, located_children, iol_hxtx_located_name_start, iol_hxtx_avl_mpn_end),
    ROW("AVL_VENDOR", name_attrs, located_children, iol_hxtx_located_name_start, iol_hxtx_avl_vendor_end),
    ROW("AVL_MPN_DESC_LIST", nullptr, mpn_desc_list_children, iol_hxtx_avl_mpn_desc_list_start, iol_hxtx_nop),
    END_ROW};
const iol_xml_tag_struc avl_vmpn_list_children[] = {
    ROW("AVL_VMPN", avl_vmpn_attrs, vmpn_children, iol_hxtx_avl_vmpn_start, iol_hxtx_avl_vmpn_end), END_ROW};
const iol_xml_tag_struc avl_item_children[] = {
    ROW("AVL_CPN", name_attrs, located_children, iol_hxtx_located_name_start, iol_hxtx_avl_cpn_end),
    ROW("AVL_VMPN_LIST", nullptr, avl_vmpn_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc avl_item_list_children[] = {
    ROW("AVL_ITEM", nullptr, avl_item_children, iol_hxtx_avl_item_start, iol_hxtx_avl_item_end), END_ROW};
const iol_xml_tag_struc avl_data_children[] = {
    ROW("AVL_DATA_HEADER", avl_data_header_attrs, nullptr, iol_hxtx_avl_data_header_start, iol_hxtx_nop),
    ROW("AVL_ITEM_LIST", nullptr, avl_item_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc hxx_avl_children[] = {ROW("HXX_HEADER", header_attrs, nullptr, iol_hxtx_nop, iol_hxtx_nop),
                                              ROW("AVL_DATA", nullptr, avl_data_children, iol_hxtx_nop, iol_hxtx_nop),
                                              END_ROW};
// The four document kinds under HXX; HXX_LINE has no attributes, no children and handlers that do
// nothing.
const iol_xml_tag_struc hxx_children[] = {ROW("HXX_BOM", nullptr, hxx_bom_children, iol_hxtx_nop, iol_hxtx_nop),
                                          ROW("HXX_AVL", nullptr, hxx_avl_children, iol_hxtx_nop, iol_hxtx_nop),
                                          ROW("HXX_CAD", nullptr, hxx_cad_children, iol_hxtx_nop, iol_hxtx_nop),
                                          ROW("HXX_LINE", nullptr, nullptr, iol_hxtx_nop, iol_hxtx_nop), END_ROW};

} // namespace

// The only table outside the anonymous namespace; iol__hxtx_read passes it to the parser as the
// root, and its sole element, HXX, is also a marker the file test looks for.
const iol_xml_tag_struc iol_hxtx_root_tags[] = {ROW("HXX", nullptr, hxx_children, iol_hxtx_nop, iol_hxtx_nop),
                                                END_ROW};
