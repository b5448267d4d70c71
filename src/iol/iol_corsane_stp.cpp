/* iol_corsane_stp.cpp
 *     Reads a step folder into a step entity (step header, profile, layers,
 *     checklists, netlists, EDA data, BOMs, reports) and writes a step back. */
#include "iol.h"
#include "iol_corsane_ecmp.h"

#include "dml.h"
#include "mat.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Kept as a double so that dividing stored units by it in the writer gives fractional inches, not
// integer division.
#define INCH ((double)DML_UNITS_PER_INCH)

/* ---- the stephdr file ---- */

namespace
{

// One step-and-repeat line of a stephdr file, in file units: offsets and pitches in inches, the
// angle in degrees, counts and the two YES/NO options as integers.
struct stphdr_sr {
    char name[LEN_NAME + 1];
    double x, y, dx, dy;
    int32_t nx, ny;
    double angle;
    int32_t flip, mirror;
};

// The whole stephdr file as the text reader fills it. sr is an array the reader allocates and
// num_sr counts; every user frees sr itself after reading.
struct stphdr_file {
    double x_datum, y_datum, x_origin, y_origin;
    stphdr_sr *sr;
    int32_t num_sr;
    double top_active, bottom_active, right_active, left_active;
    char drc_name[LEN_NAME + 1];
    int32_t drc_mode, drc_stat, drc_time, drc_beep_vol, drc_beep_tone;
    int32_t net_mode, net_stat, net_time, net_beep_vol, net_beep_tone;
    char affecting_bom_name[LEN_NAME + 1];
    int32_t affect_bom_chg;
};

// Templates whose only role is to give the field tables addresses. Each table entry stores a
// field's address together with its template's address, so the pair fixes the field's offset
// inside the struct and a local stphdr_file can be filled through the same table.
stphdr_sr sr_tmpl;
stphdr_file hdr_tmpl;

// Option tables map file words to the integers stored in the struct, e.g. "DEFERRED" to 1 and
// "YES" to 1.
const gen_txt_opt_struc mode_opts[] = {{0, "DISABLED"}, {1, "DEFERRED"}, {2, "IMMEDIATE"}};
const gen_txt_opt_struc stat_opts[] = {{0, "RED"}, {1, "YELLOW"}, {2, "GREEN"}};
const gen_txt_opt_struc yes_opts[] = {{0, "NO"}, {1, "YES"}};

#define F_STR(key, field, tmpl)                                                                            \
    {key, GEN_TXT_STRING, "", &(tmpl).field, &(tmpl), sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}
#define F_INT(key, def, field, tmpl) {key, GEN_TXT_INT, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
#define F_DBL(key, def, field, tmpl) {key, GEN_TXT_DOUBLE, def, &(tmpl).field, &(tmpl), 0, 0, NULL, NULL, NULL, NULL}
// The option count comes from the array size, so yes_opts gives 2 and mode_opts gives 3.
#define F_OPT(key, def, field, tmpl, opts)                                                                 \
    {key, GEN_TXT_OPTION, def, &(tmpl).field, &(tmpl), 0, (int)(sizeof(opts) / sizeof((opts)[0])), opts,   \
     NULL, NULL, NULL}

// Fields of one step-and-repeat line, ended by the empty entry. NX and NY default to 1, so a line
// without them places a single copy.
const gen_txt_field_struc sr_fields[] = {
    F_STR("NAME", name, sr_tmpl),
    F_DBL("X", "0.0", x, sr_tmpl),
    F_DBL("Y", "0.0", y, sr_tmpl),
    F_DBL("DX", "0.0", dx, sr_tmpl),
    F_DBL("DY", "0.0", dy, sr_tmpl),
    F_INT("NX", "1", nx, sr_tmpl),
    F_INT("NY", "1", ny, sr_tmpl),
    F_DBL("ANGLE", "0.0", angle, sr_tmpl),
    F_OPT("FLIP", "NO", flip, sr_tmpl, yes_opts),
    F_OPT("MIRROR", "NO", mirror, sr_tmpl, yes_opts),
    {}};

// Fields of the stephdr file, ended by the empty entry. STEP-REPEAT is an array entry: its
// elements are stphdr_sr of sizeof(stphdr_sr), their count goes to num_sr, and each is parsed with
// sr_fields.
const gen_txt_field_struc hdr_fields[] = {
    F_DBL("X_DATUM", "0.0", x_datum, hdr_tmpl),
    F_DBL("Y_DATUM", "0.0", y_datum, hdr_tmpl),
    F_DBL("X_ORIGIN", "0.0", x_origin, hdr_tmpl),
    F_DBL("Y_ORIGIN", "0.0", y_origin, hdr_tmpl),
    {"STEP-REPEAT", GEN_TXT_ARRAY, NULL, &hdr_tmpl.sr, &hdr_tmpl, sizeof(stphdr_sr), 0, NULL, NULL,
     &hdr_tmpl.num_sr, sr_fields},
    F_DBL("TOP_ACTIVE", "0", top_active, hdr_tmpl),
    F_DBL("BOTTOM_ACTIVE", "0", bottom_active, hdr_tmpl),
    F_DBL("RIGHT_ACTIVE", "0", right_active, hdr_tmpl),
    F_DBL("LEFT_ACTIVE", "0", left_active, hdr_tmpl),
    F_STR("ONLINE_DRC_NAME", drc_name, hdr_tmpl),
    F_OPT("ONLINE_DRC_MODE", "DISABLED", drc_mode, hdr_tmpl, mode_opts),
    F_OPT("ONLINE_DRC_STAT", "RED", drc_stat, hdr_tmpl, stat_opts),
    F_INT("ONLINE_DRC_TIME", "0", drc_time, hdr_tmpl),
    F_INT("ONLINE_DRC_BEEP_VOL", "2", drc_beep_vol, hdr_tmpl),
    F_INT("ONLINE_DRC_BEEP_TONE", "500", drc_beep_tone, hdr_tmpl),
    F_OPT("ONLINE_NET_MODE", "DISABLED", net_mode, hdr_tmpl, mode_opts),
    F_OPT("ONLINE_NET_STAT", "RED", net_stat, hdr_tmpl, stat_opts),
    F_INT("ONLINE_NET_TIME", "0", net_time, hdr_tmpl),
    F_INT("ONLINE_NET_BEEP_VOL", "2", net_beep_vol, hdr_tmpl),
    F_INT("ONLINE_NET_BEEP_TONE", "1000", net_beep_tone, hdr_tmpl),
    F_STR("AFFECTING_BOM", affecting_bom_name, hdr_tmpl),
    F_INT("AFFECTING_BOM_CHANGED", "0", affect_bom_chg, hdr_tmpl),
    {}};

/* The AFFECTING_BOM text of each step's own stephdr, kept from its reading
 * until the step reader chooses the step's BOM (other steps may be read in
 * between). */
std::map<int, std::string> &saved_bom_names()
{
    // A function-local static, so one map is shared by every call and keyed by step id. The header
    // reader inserts the entry; the step reader and delete_step erase it.
    static std::map<int, std::string> names;
    return names;
}

int32_t to_units(double inches)
{
    // Rounds half away from zero, so a product of 12.5 becomes 13 and -12.5 becomes -13. Values
    // beyond the int32 range are clamped, not wrapped.
    double u = std::round(inches * INCH);
    if (u > 2147483647.0)
        return 2147483647;
    if (u < -2147483648.0)
        return (int32_t)-2147483647 - 1;
    return (int32_t)u;
}

int check_disk_name(const char *name, const char *file)
{
    // Logs the bad name with the file or folder it came from and passes the name checker's status
    // on unchanged.
    int status = dml__data_check_name(name);
    if (status != E_OK) {
        gen__log_report("ERROR", "illegal entity name - %s (%s)", name, file);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

// Joins the step's folder and a file or sub-folder name as "dir/file" into path, which must hold
// LEN_PATH + 1 chars.
int stp_file(int stpid, const char *file, char *path)
{
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(stpid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, file));
    return E_OK;
}

/* The folders of a step's sub-folder, sorted, each a legal entity name;
 * an empty list when the folder is missing. */
int sub_folders(int stpid, const char *sub, gen_str_list &names, bool *exists_p)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(stp_file(stpid, sub, path));
    *exists_p = gen__fs_path_type(path) == 2;
    if (!*exists_p)
        return E_OK;
    GEN_RAISE(gen__fs_dir_list(path, "*", &names.list, &names.num, 2));
    // One illegal name fails the whole listing, so callers never see a partial list of names they
    // could not store.
    for (int i = 0; i < names.num; i++)
        GEN_RAISE(check_disk_name(names.list[i], path));
    return E_OK;
}

// Returns the status it is given, so callers can write "return delete_step(stpid, status)". The
// saved BOM name is dropped even when the id is not valid, so no map entry outlives a failed read.
int delete_step(int stpid, int status)
{
    if (VALID_ID(stpid))
        dml__data_delete_no_record(stpid);
    saved_bom_names().erase(stpid);
    GEN_TRACE();
    return status;
}

// Case-insensitive equality: "BOM" matches "bom", but "bom" does not match "bom1", because the
// loop stops at the shorter end and the final test compares '\0' with '1'.
bool same_nocase(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b))
            return false;
    return *a == *b;
}

/* Step 11 of reading a step: its BOMs and the one that affects it. */
int read_boms(int stpid, bool *delete_p)
{
    *delete_p = false;
    char path[LEN_PATH + 1];
    GEN_RAISE(stp_file(stpid, "boms", path));
    // Type 0 is a missing path, so a step without a boms entry keeps its BOM properties untouched.
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    gen_str_list names;
    bool exists = false;
    GEN_RAISE(sub_folders(stpid, "boms", names, &exists));
    // operator[] yields an empty string when the header reader saved nothing for this step.
    std::string affecting = saved_bom_names()[stpid];
    int effect = NULL_DID;
    for (int i = 0; i < names.num; i++) {
        int bomid = NULL_DID;
        // A failed BOM read sets *delete_p before raising, so the caller removes the whole step; a
        // read that gives no id is skipped.
        int status = iol__corsane_read_bom(stpid, names.list[i], &bomid);
        if (status != E_OK) {
            *delete_p = true;
            GEN_RAISE(status);
        }
        if (bomid == NULL_DID)
            continue;
        // The affecting BOM is the folder whose name matches the header's AFFECTING_BOM without
        // regard to case, or a sole folder named "bom". With several matches the last one read
        // wins.
        if (same_nocase(names.list[i], affecting.c_str()) ||
            (names.num == 1 && same_nocase(names.list[i], "bom")))
            effect = bomid;
    }
    char file[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(file, "%s/%s", path, "bom"));
    // With no BOM folders, a plain file named "bom" (path type 1) inside boms is read as a BOM of
    // that name and becomes the affecting one.
    if (names.num == 0 && gen__fs_path_type(file) == 1) {
        int bomid = NULL_DID;
        int status = iol__corsane_read_bom(stpid, "bom", &bomid);
        if (status != E_OK) {
            *delete_p = true;
            GEN_RAISE(status);
        }
        if (bomid != NULL_DID)
            effect = bomid;
    }
    // effect_bomid is set only when a BOM was chosen, so an unmatched name leaves the step's
    // current value.
    if (effect != NULL_DID) {
        dml_data_arg a = DML_ARG("effect_bomid", effect);
        GEN_RAISE(dml__data_set(stpid, &a, 1));
    }
    return E_OK;
}

} // namespace

/* ---- reading a step ---- */

/* iol__corsane_stp_read
 *     Creates the step under the job and reads its folder: header, profile,
 *     layers (opened unread unless read_now), checklists, netlists, EDA data,
 *     attributes, BOMs, reports and embedded components. Fills *stpid_p;
 *     returns 0 or the failing status (a step that fails early is removed
 *     from the store without a deletion record). */
int iol__corsane_stp_read(int jobid, const char *name, bool read_layers, bool read_now, int *stpid_p)
{
    // The name is checked before anything is created, so an illegal name leaves nothing in the
    // store.
    GEN_ASSERT(L_PTR (stpid_p) && L_PTR (name), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(check_disk_name(name, "steps"));
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, name, jobid, FALSE, &stpid));
    // The header read may itself read other steps named in its step-and-repeat lines before this
    // one goes on. A header or profile failure removes this step.
    int status = iol__corsane_stphdr_read(stpid);
    if (status == E_OK)
        status = iol__corsane_prf_read(stpid);
    if (status != E_OK)
        return delete_step(stpid, status);

    if (read_layers) {
        gen_str_list lyrs;
        bool exists = false;
        // A missing layers folder gives no names and succeeds. The first failing open stops the
        // loop and removes the step.
        status = sub_folders(stpid, "layers", lyrs, &exists);
        for (int i = 0; status == E_OK && i < lyrs.num; i++) {
            int lyrid = NULL_DID;
            status = iol__corsane_lyr_open(stpid, lyrs.list[i], read_now, &lyrid, true);
        }
        if (status != E_OK)
            return delete_step(stpid, status);
    }

    {
        gen_str_list chks;
        bool exists = false;
        status = sub_folders(stpid, "chk", chks, &exists);
        // Setting the environment variable, to any value, picks DEF_RES; otherwise a nonzero read
        // mode picks NO_ACTS and zero picks DEF.
        int mode = std::getenv("READ_STP_CAUSES_READS_CHK_RES")  ? IOL_CHK_MODE_DEF_RES
                   : iol__corsane_get_chk_read_mode()             ? IOL_CHK_MODE_NO_ACTS
                                                                  : IOL_CHK_MODE_DEF;
        for (int i = 0; status == E_OK && i < chks.num; i++) {
            int chkid = NULL_DID;
            status = iol__corsane_chk_open(stpid, chks.list[i], mode, &chkid);
            if (status != E_OK)
                break;
            // An open that gives no id is skipped rather than treated as an error.
            if (chkid == NULL_DID)
                continue;
            bool update = false;
            int st2 = iol__corsane_chk_needs_update(chkid, &update);
            if (st2 == E_OK && update)
                st2 = iol__corsane_chk_update(chkid);
            // A failed check or update raises at once. Only the saved BOM name is dropped, so
            // unlike an open failure the step stays in the store.
            if (st2 != E_OK) {
                saved_bom_names().erase(stpid);
                GEN_RAISE(st2);
            }
        }
        if (status != E_OK)
            return delete_step(stpid, status);
    }

    {
        // Runs after the checklists are opened because the header reader stores only the checklist
        // name with a null id; here the name is matched to a checklist of this step.
        dml_online_drc_struc drc;
        std::memset(&drc, 0, sizeof(drc));
        dml_data_arg a = DML_ARG("online_drc", &drc);
        status = dml__data_get(stpid, &a, 1);
        if (status == E_OK && drc.chklist_name[0]) {
            int found = FALSE, other = FALSE, chkid = NULL_DID;
            status = dml__act_chklist_find(drc.chklist_name, stpid, &found, &other, &chkid);
            // The id is stored only when the lookup finds the checklist and reports no other
            // match; otherwise chkid stays null. A failure keeps the step and drops only its saved
            // BOM name.
            if (status == E_OK && found && !other) {
                drc.chkid = chkid;
                dml_data_arg s = DML_ARG("online_drc", &drc);
                status = dml__data_set(stpid, &s, 1);
            }
        }
        if (status != E_OK) {
            saved_bom_names().erase(stpid);
            GEN_RAISE(status);
        }
    }

    {
        gen_str_list nets;
        bool exists = false;
        // Netlists, EDA data and the attribute list are read in that order. The first failure
        // stops the rest and removes the step.
        status = sub_folders(stpid, "netlists", nets, &exists);
        for (int i = 0; status == E_OK && i < nets.num; i++) {
            int netid = NULL_DID;
            status = iol__corsane_net_read(stpid, nets.list[i], &netid);
        }
        if (status == E_OK)
            status = iol__corsane_eda_path(stpid);
        if (status == E_OK)
            status = iol__corsane_read_attrlist(stpid);
        if (status != E_OK)
            return delete_step(stpid, status);
    }
    *stpid_p = stpid;

    // The id is handed out before the BOMs are read, so a BOM failure that does not ask for
    // deletion still reports the step to the caller.
    bool del = false;
    status = read_boms(stpid, &del);
    // Erased whatever read_boms returns, since the saved name has no further use once the BOM is
    // chosen.
    saved_bom_names().erase(stpid);
    if (status != E_OK) {
        if (del) {
            *stpid_p = NULL_DID;
            return delete_step(stpid, status);
        }
        GEN_RAISE(status);
    }
    // On failure the report reader has already removed the step, so only the caller's id is
    // cleared here.
    status = iol__corsane_reps_read(stpid, 1);
    if (status != E_OK) {
        *stpid_p = NULL_DID;
        GEN_RAISE(status);
    }
    // A failure from here on raises with *stpid_p still set and the step not marked as read.
    GEN_RAISE(iol__corsane_read_embedded_comps(stpid));
    // Marked as read only after every part has loaded.
    dml_data_arg r = DML_ARG("is_read", TRUE);
    GEN_RAISE(dml__data_set(stpid, &r, 1));
    return E_OK;
}

/* iol__corsane_stphdr_sr_names
 *     The names of the steps a stephdr file places, one per step-and-repeat
 *     line in file order, read without reading the step. The caller frees
 *     the list with gen__str_list_free. */
int iol__corsane_stphdr_sr_names(const char *path, char ***list_p, int *num_p)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (list_p) && L_PTR (num_p), IOL_CORSANE_STATUS_ARG);
    *list_p = nullptr;
    *num_p = 0;
    // Uses the same field table as the header reader but fills a local struct only, so no step is
    // created and no store property changes.
    stphdr_file hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    int status = iol__corsane_txt_read(path, true, hdr_fields, &hdr);
    gen_str_list names;
    // A failed allocation is reported with the argument status; names.num counts only names copied
    // so far.
    if (status == E_OK && hdr.num_sr > 0) {
        names.list = (char **)GEN_CALLOC(hdr.num_sr, sizeof(char *));
        if (!L_PTR (names.list))
            status = IOL_CORSANE_STATUS_ARG;
    }
    for (int i = 0; status == E_OK && i < hdr.num_sr; i++) {
        names.list[i] = GEN_STRDUP(hdr.sr[i].name);
        if (!L_PTR (names.list[i]))
            status = IOL_CORSANE_STATUS_ARG;
        else
            names.num++;
    }
    // The parsed lines are freed on every path once their names are copied or the copy fails.
    if (hdr.sr)
        GEN_FREE(hdr.sr);
    GEN_RAISE(status);
    *list_p = names.list;
    *num_p = names.num;
    // names no longer refers to the list now owned by the caller.
    names.list = nullptr;
    names.num = 0;
    return E_OK;
}

/* iol__corsane_stphdr_read
 *     Reads the step's stephdr file into its properties; a step named by a
 *     step-and-repeat line that is not in memory is read first. Returns 0,
 *     60008 for a missing file, 12504 for an illegal step name, 314002, or a
 *     callee's status. */
int iol__corsane_stphdr_read(int stpid)
{
    GEN_ASSERT(IS_STP(stpid), IOL_CORSANE_STATUS_ARG);
    int jobid = ENT_PARENT(stpid);
    char path[LEN_PATH + 1];
    GEN_RAISE(stp_file(stpid, "stephdr", path));
    // Type 0 is a missing path; it is reported as an error rather than read as an empty header.
    if (gen__fs_path_type(path) == 0) {
        gen__log_report("ERROR", "file does not exist - %s", path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    stphdr_file hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    // The reader may have allocated sr before failing, so it is freed on this path too.
    int status = iol__corsane_txt_read(path, true, hdr_fields, &hdr);
    if (status != E_OK) {
        if (hdr.sr)
            GEN_FREE(hdr.sr);
        GEN_RAISE(status);
    }
    // Forces a terminator at LEN_NAME when the name fills the buffer, before it is copied into the
    // shared map.
    if (!GEN_CHECK(STRLEN(hdr.affecting_bom_name) <= (sizeof(hdr.affecting_bom_name)-1)))
        hdr.affecting_bom_name[LEN_NAME] = '\0';
    saved_bom_names()[stpid] = hdr.affecting_bom_name;

    // The checklist name is copied truncated to the store's field size; chkid stays null until the
    // step reader resolves the name.
    dml_online_drc_struc drc;
    std::memset(&drc, 0, sizeof(drc));
    GEN_CHECK(STRLEN(hdr.drc_name) <= (sizeof(drc.chklist_name)-1));
    gen__str_cpy(drc.chklist_name, hdr.drc_name, (int)sizeof(drc.chklist_name) - 1);
    drc.chkid = NULL_DID;
    drc.drc_mode = hdr.drc_mode;
    drc.drc_stat = hdr.drc_stat;
    drc.w5 = hdr.drc_time;
    drc.w6 = hdr.drc_beep_vol;
    drc.w7 = hdr.drc_beep_tone;
    dml_online_net_struc net;
    std::memset(&net, 0, sizeof(net));
    net.net_mode = hdr.net_mode;
    net.net_stat = hdr.net_stat;
    net.w4 = hdr.net_time;
    net.w5 = hdr.net_beep_vol;
    net.w6 = hdr.net_beep_tone;

    dml_sr_struc sr = {nullptr, 0};
    // One store line per file line, allocated up front so that index i matches file line i.
    if (hdr.num_sr > 0) {
        sr.s = (dml_sr_line_struc *)GEN_CALLOC(hdr.num_sr, sizeof(dml_sr_line_struc));
        if (!GEN_CHECK(sr.s != NULL)) {
            GEN_FREE(hdr.sr);
            return IOL_CORSANE_STATUS_ALLOC;
        }
        sr.num_s = hdr.num_sr;
    }
    for (int i = 0; status == E_OK && i < hdr.num_sr; i++) {
        const stphdr_sr *b = &hdr.sr[i];
        // A placed step not yet in memory is read now, with its layers opened but not read. Any
        // failure ends the loop with that status.
        status = check_disk_name(b->name, path);
        int32_t exists = 0;
        int id = NULL_DID;
        if (status == E_OK)
            status = dml__data_find(DML_ENT_TYPE_STP, b->name, jobid, 0, &exists, &id);
        if (status == E_OK && !exists)
            status = iol__corsane_stp_read(jobid, b->name, true, false, &id);
        if (status != E_OK)
            break;
        dml_sr_line_struc *s = &sr.s[i];
        s->id = id;
        s->x = to_units(b->x);
        s->y = to_units(b->y);
        s->dx = to_units(b->dx);
        s->dy = to_units(b->dy);
        s->nx = b->nx;
        s->ny = b->ny;
        // The file holds degrees and the store takes radians, e.g. 90 becomes M_PI/2. Its status
        // feeds the loop test, so a rejected angle stops later lines.
        status = dml__stp_sr_set_angle(s, b->angle * M_PI / 180.0);
        s->flip = b->flip;
        s->mirror = b->mirror;
    }
    if (hdr.sr)
        GEN_FREE(hdr.sr);
    // The properties are set only when every line was resolved, so a failure leaves the step's
    // previous values. The nine values are set in one call.
    if (status == E_OK) {
        dml_sr_active_struc active;
        active.top = to_units(hdr.top_active);
        active.bottom = to_units(hdr.bottom_active);
        active.right = to_units(hdr.right_active);
        active.left = to_units(hdr.left_active);
        dml_data_arg a[9] = {DML_ARG("x_datum", to_units(hdr.x_datum)),
                             DML_ARG("y_datum", to_units(hdr.y_datum)),
                             DML_ARG("x_origin", to_units(hdr.x_origin)),
                             DML_ARG("y_origin", to_units(hdr.y_origin)),
                             DML_ARG("sr", &sr),
                             DML_ARG("sr_active", &active),
                             DML_ARG("online_drc", &drc),
                             DML_ARG("online_net", &net),
                             DML_ARG("affect_bom_chg", hdr.affect_bom_chg)};
        status = dml__data_set(stpid, a, 9);
    }
    // The store lines are freed here on every path after the set.
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_stphdr_write
 *     Writes the step's stephdr file from its properties, in inches and
 *     degrees. Returns 0, 314002, or the writer's status. */
int iol__corsane_stphdr_write(int stpid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(stp_file(stpid, "stephdr", path));
    // bomid starts null, so a step without an affecting BOM writes an empty AFFECTING_BOM and,
    // from the memset, a changed flag of 0.
    int32_t xd = 0, yd = 0, xo = 0, yo = 0, bomid = NULL_DID, bom_chg = 0;
    dml_sr_struc sr = {nullptr, 0};
    dml_sr_active_struc active;
    dml_online_drc_struc drc;
    dml_online_net_struc net;
    dml_data_arg a[10] = {DML_ARG("x_datum", &xd),          DML_ARG("y_datum", &yd),
                          DML_ARG("x_origin", &xo),         DML_ARG("y_origin", &yo),
                          DML_ARG("sr", &sr),               DML_ARG("sr_active", &active),
                          DML_ARG("online_drc", &drc),      DML_ARG("online_net", &net),
                          DML_ARG("effect_bomid", &bomid),  DML_ARG("affect_bom_chg", &bom_chg)};
    GEN_RAISE(dml__data_get(stpid, a, 10));
    stphdr_file hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    int status = E_OK;
    if (bomid != NULL_DID) {
        status = dml__data_get_name(bomid, hdr.affecting_bom_name);
        hdr.affect_bom_chg = bom_chg;
    }
    // Store units become inches, e.g. a value equal to DML_UNITS_PER_INCH is written as 1.0.
    hdr.x_datum = xd / INCH;
    hdr.y_datum = yd / INCH;
    hdr.x_origin = xo / INCH;
    hdr.y_origin = yo / INCH;
    hdr.top_active = active.top / INCH;
    hdr.bottom_active = active.bottom / INCH;
    hdr.right_active = active.right / INCH;
    hdr.left_active = active.left / INCH;
    /* The checklist resolver of the viewer never resolves a name: the name is
     * written back as read so that a save does not lose it. */
    gen__str_cpy(hdr.drc_name, drc.chklist_name, LEN_NAME);
    hdr.drc_mode = drc.drc_mode;
    hdr.drc_stat = drc.drc_stat;
    hdr.drc_time = drc.w5;
    hdr.drc_beep_vol = drc.w6;
    hdr.drc_beep_tone = drc.w7;
    hdr.net_mode = net.net_mode;
    hdr.net_stat = net.net_stat;
    hdr.net_time = net.w4;
    hdr.net_beep_vol = net.w5;
    hdr.net_beep_tone = net.w6;
    // A failed BOM name lookup skips the step-and-repeat lines, and the file is not written.
    if (status == E_OK && sr.num_s > 0) {
        hdr.sr = (stphdr_sr *)GEN_CALLOC(sr.num_s, sizeof(stphdr_sr));
        if (!GEN_CHECK(hdr.sr != NULL))
            status = IOL_CORSANE_STATUS_ALLOC;
        else
            hdr.num_sr = sr.num_s;
    }
    for (int i = 0; status == E_OK && i < sr.num_s; i++) {
        const dml_sr_line_struc *s = &sr.s[i];
        stphdr_sr *b = &hdr.sr[i];
        status = dml__data_get_name(s->id, b->name);
        b->x = s->x / INCH;
        b->y = s->y / INCH;
        b->dx = s->dx / INCH;
        b->dy = s->dy / INCH;
        b->nx = s->nx;
        b->ny = s->ny;
        // A non-negative orient is in quarter turns, so 3 gives 270 degrees; otherwise the angle
        // is converted from radians, so M_PI/2 gives 90.
        b->angle = s->orient >= 0 ? s->orient * 90.0 : s->angle * 180.0 / M_PI;
        b->flip = s->flip;
        b->mirror = s->mirror;
    }
    // The store's line array returned by the get is freed once its values are copied.
    if (sr.s)
        GEN_FREE(sr.s);
    if (status == E_OK)
        status = iol__corsane_txt_write_upper(path, hdr_fields, &hdr);
    if (hdr.sr)
        GEN_FREE(hdr.sr);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the profile ---- */

/* iol__corsane_prf_read
 *     Reads the step's profile file into its profile layer; a profile with
 *     holes or several islands keeps its first island. A missing file leaves
 *     the profile empty. Returns 0, 60001, 48005 for a profile that is not one
 *     surface, or the reader's status. */
int iol__corsane_prf_read(int stpid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(stp_file(stpid, "profile", path));
    int prfid = NULL_DID;
    dml_data_arg a = DML_ARG("prfid", &prfid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    GEN_ASSERT(prfid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    // The profile layer is cleared before the file test, so a missing file leaves an empty profile
    // rather than an old one.
    GEN_RAISE(dml__f_lyr_clear(prfid));
    if (gen__fs_path_type(path) == 0)
        return E_OK;
    iol__corsane_msg(0, "read step profile - %s", path);
    GEN_RAISE(iol__corsane_read_features(path, prfid));

    // Only the last feature is examined; last stays -1 when the file held no features, and the
    // check below still runs.
    int last = -1;
    GEN_RAISE(dml__f_last_ind(prfid, &last));
    if (last >= 0) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        GEN_RAISE(dml__f_get(prfid, last, &f, __FILE__, __LINE__));
        int status = E_OK;
        if (F_TYPE(&f) == DML_F_TYPE_SURFACE && L_PTR(f.f.surface.cont)) {
            mat_cont_poly_ref *polys = nullptr;
            int num_polys = 0;
            status = mat__cont_poly_list(f.f.surface.cont, &polys, &num_polys);
            // With more than one polygon, the first one listed becomes a new contour that replaces
            // the profile feature through the step's profile setter; a single polygon is kept as
            // read.
            if (status == E_OK && num_polys > 1) {
                mat_poly_struc *poly = nullptr;
                mat_cont_struc *first = nullptr;
                status = mat__cont_poly_get(f.f.surface.cont, polys[0].rec_ind, &poly);
                if (status == E_OK)
                    status = mat__cont_poly_to_cont(poly, 1, &first);
                if (status == E_OK) {
                    // Copies the feature and swaps in the new contour, so the original contour is
                    // left to be freed with f below.
                    dml_f_struc g = f;
                    g.f.surface.cont = first;
                    dml_prf_set_struc req;
                    std::memset(&req, 0, sizeof(req));
                    req.kind = DML_PRF_SET_FEATURE;
                    req.f = &g;
                    status = dml__stp_prf_set(stpid, &req);
                }
                if (first)
                    mat__cont_free(first);
            }
            if (polys)
                GEN_FREE(polys);
        }
        // The feature is freed before the status is raised, so a failure in the polygon handling
        // does not leak it.
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    // Checked after the reduction, so a profile that still is not one surface fails here and is
    // not marked read.
    GEN_RAISE(dml__stp_prf_check(stpid));
    dml_data_arg r = DML_ARG("is_read", TRUE);
    GEN_RAISE(dml__data_set(prfid, &r, 1));
    return E_OK;
}

/* iol__corsane_prf_write
 *     Checks the step's profile and writes it to the step's profile file.
 *     Returns 0, 60001, 48005, or the writer's status. */
int iol__corsane_prf_write(int stpid)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(stp_file(stpid, "profile", path));
    int prfid = NULL_DID;
    dml_data_arg a = DML_ARG("prfid", &prfid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    GEN_ASSERT(prfid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    // Checked before any file is touched, so a profile that fails the check leaves the existing
    // file unchanged.
    GEN_RAISE(dml__stp_prf_check(stpid));
    iol__corsane_msg(0, "write step profile - %s", path);
    GEN_RAISE(iol__corsane_write_features(path, prfid, NULL, 0));
    return E_OK;
}

/* ---- writing a step ---- */

/* iol__corsane_stp_write
 *     Saves a step: its folders, stephdr, profile, every child and its
 *     embedded components. Returns 0 or the first failing status. */
int iol__corsane_stp_write(int stpid)
{
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    char dir[LEN_PATH + 1], lyrs[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(stpid, dir));
    // The step folder and its layers folder are created before anything is written into them.
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol_path_fmt(lyrs, "%s/%s", dir, "layers"));
    GEN_RAISE(iol__corsane_mkdir(lyrs));
    if (edaid != NULL_DID) {
        bool needed = false;
        GEN_RAISE(iol__eda_has_rlq_pkgs(edaid, &needed));
        // Packages are reordered and component layers marked only when the EDA data reports that
        // this is needed.
        if (needed) {
            GEN_RAISE(iol__eda_reorder_pkgs(edaid));
            GEN_RAISE(iol__eda_mark_comp_lyrs(edaid));
        }
    }
    // Header and profile come first; a failure in either stops the save before any child is
    // written.
    GEN_RAISE(iol__corsane_stphdr_write(stpid));
    GEN_RAISE(iol__corsane_prf_write(stpid));
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stpid, &kids));
    // The child ids are copied before the store's list is freed; invalid ids are skipped, and the
    // first failing save stops the rest.
    std::vector<int> ids(kids.ids, kids.ids + kids.num_ids);
    if (kids.ids)
        GEN_FREE(kids.ids);
    for (int id : ids)
        if (VALID_ID(id))
            GEN_RAISE(iol__corsane_save_ent(id));
    GEN_RAISE(iol__corsane_write_embedded_comps(stpid));
    return E_OK;
}

/* ---- reports ---- */

/* iol__corsane_reps_read
 *     Reads the reports of a job (kind 0, misc/reps) or a step (kind 1,
 *     reps). Any failure removes the job or step itself from the store
 *     without a deletion record. Returns 0, 60001 or the failing status. */
int iol__corsane_reps_read(int id, int kind)
{
    // Kind 0 selects the job and its misc/reps folder; kind 1 selects the step and its reps
    // folder.
    int entity_type = kind == 0 ? DML_ENT_TYPE_JOB : DML_ENT_TYPE_STP;
    if (kind != 0 && kind != 1)
        GEN_ASSERT(entity_type != entity_type, IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], folder[LEN_PATH + 1];
    int status = kind == 0 ? iol__corsane_job_path(id, dir) : iol__corsane_stp_path(id, dir);
    if (status == E_OK)
        status = iol_path_fmt(folder, kind == 0 ? "%s/misc/reps" : "%s/reps", dir);
    // A missing reports folder, or one that is not type 2, means no reports and success.
    if (status == E_OK && gen__fs_path_type(folder) != 2)
        return E_OK;
    gen_str_list names;
    if (status == E_OK)
        status = gen__fs_dir_list(folder, "*", &names.list, &names.num, 3);
    // Each entry's name is checked before its report is read; the first failure stops the loop.
    for (int i = 0; status == E_OK && i < names.num; i++) {
        int repid = NULL_DID;
        status = check_disk_name(names.list[i], folder);
        if (status == E_OK)
            status = iol__corsane_read_report(id, names.list[i], &repid);
    }
    // Every failure, including one while building the path, removes the owning job or step itself,
    // not only its reports.
    if (status != E_OK) {
        if (VALID_ID(id))
            dml__data_delete_no_record(id);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}
