/* iol_hxtx_out_cad.cpp
 *     The HXT++(X) writer's CAD section: the job's header, the CAD data
 *     header and every step with its attributes, EDA properties, datum,
 *     profile, step-and-repeat table, fiducials and marks; the polygon and
 *     pad-symbol attribute writers the feature sections share. */
#include "iol.h"

#include <cmath>
#include <vector>

namespace
{

// Maps out->imperial to the UNITS value: 0 gives METRIC and 1 gives IMPERIAL.
const iol_hxtx_enum_struc unit_names[] = {{"METRIC", 0}, {"IMPERIAL", 1}};

// A good-panel mark found in the first pass of iol__hxtx_write_marks. It is kept as feature index,
// layer and side, so the pad can be fetched again after the bad-board list is closed.
struct good_mark {
    int f_ind, lyrid, side;
};

// The list ends at -1. A null list, or one whose first entry is -1, selects every step. Example:
// {5, 9, -1} selects only steps 5 and 9.
bool step_wanted(const int *step_list, int stpid)
{
    if (!step_list || step_list[0] == -1)
        return true;
    for (int i = 0; step_list[i] != -1; i++)
        if (step_list[i] == stpid)
            return true;
    return false;
}

int read_origin(iol_hxtx_out_state_struc *out)
{
    // The origin is reset on every call, so a step read without iol_hxtx_export_consider_origin
    // never inherits the previous step's origin.
    out->x_origin = out->y_origin = 0;
    if (!iol_hxtx_export_consider_origin)
        return E_OK;
    dml_data_arg a[2] = {DML_ARG("x_origin", &out->x_origin), DML_ARG("y_origin", &out->y_origin)};
    GEN_RAISE(dml__data_get(out->stpid, a, 2));
    return E_OK;
}

int write_sr_row(iol_hxtx_out_state_struc *out, const dml_sr_line_struc *s)
{
    char name[LEN_PATH + 1] = "";
    GEN_RAISE(dml__data_get_name(s->id, name));
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_STEP_REPEAT", 12));
    GEN_RAISE(iol__hxtx_attr_text(out, "BOARD", name));
    // X and Y are written with shift 1, and the DX and DY steps with shift 0.
    mat_point_struc p = {s->x, s->y};
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &p, "X", "Y"));
    char nx[16], ny[16];
    std::snprintf(nx, sizeof nx, "%d", s->nx);
    std::snprintf(ny, sizeof ny, "%d", s->ny);
    GEN_RAISE(iol__hxtx_attr_pair(out, nx, ny, "NX", "NY"));
    mat_point_struc d = {s->dx, s->dy};
    GEN_RAISE(iol__hxtx_attr_point(out, 0, &d, "DX", "DY"));
    // orient -1 means angle holds radians; otherwise orient counts quarter turns. orient 1 gives
    // π/2, written as "90"; orient -1 with angle π/4 gives "45".
    double rad = s->orient == -1 ? s->angle : s->orient * M_PI / 2;
    char angle[64];
    std::snprintf(angle, sizeof angle, "%g", rad * 180.0 / M_PI);
    GEN_RAISE(iol__hxtx_attr(out, "ANGLE", angle, 0));
    GEN_RAISE(iol__hxtx_attr(out, "MIRROR", s->mirror ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_attr(out, "FLIP", s->flip ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

int write_profile(iol_hxtx_out_state_struc *out)
{
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PROFILE", 10));
    mat_poly_struc *poly = nullptr;
    dml_f_struc prf;
    // A step with a profile polygon has it written directly, and the profile feature returned with
    // it is freed afterwards.
    GEN_RAISE(dml__stp_prf_poly(out->stpid, &poly, &prf));
    int st = E_OK;
    if (poly) {
        st = iol__hxtx_write_poly(out, 1, 12, poly);
        dml__f_arr_free(&prf, 1);
    } else {
        // Without a profile, the step's limits become a rectangle. Limits (0,0)-(10,5) give corner
        // (0,0), width 10 and height 5.
        mat_limits_struc lim = {0, 0, 0, 0};
        GEN_RAISE(dml__stp_limits(out->stpid, &lim));
        mat_shape_struc shape;
        // The shape is zeroed first, so empty or inverted limits leave a zero-sized rectangle at
        // the origin.
        std::memset(&shape, 0, sizeof shape);
        shape.type = MAT_SHAPE_RECT;
        if (lim.x_min < lim.x_max && lim.y_min < lim.y_max) {
            shape.s.rect.pll = {lim.x_min, lim.y_min};
            shape.s.rect.w = lim.x_max - lim.x_min;
            shape.s.rect.h = lim.y_max - lim.y_min;
        }
        mat_cont_struc *cont = nullptr;
        GEN_RAISE(mat__cont_shape_to_cont(&shape, &cont));
        st = iol__hxtx_write_polygon(out, 1, 12, cont);
        mat__cont_free(cont);
    }
    // Status is held in st, so the polygon feature or the contour is freed before an error is
    // raised.
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PROFILE", 10));
    return E_OK;
}

/* The pads of one outer layer whose ".pad_usage" is usage. */
int write_fids(iol_hxtx_out_state_struc *out, int lyrid, int side, int usage, int rd_atr, bool *opened_p)
{
    // usage 2 selects global fiducials and 3 local ones. The list element is opened lazily, and
    // *opened_p is shared with the caller so that one list covers both sides.
    const char *list = usage == 2 ? "CAD_GLOBAL_FIDUCIAL_LIST" : "CAD_LOCAL_FIDUCIAL_LIST";
    int cnum = 0;
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    // Walks every feature of the layer; cnum - 1 is used as the index of the feature just
    // returned.
    while (dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int st = E_OK;
        int value = -1;
        if (F_TYPE(&f) == DML_F_TYPE_PAD)
            st = dml__fatr_get_pad_usage(lyrid, cnum - 1, &value);
        // Only pads whose .pad_usage value equals usage are written; other features are only
        // freed.
        if (st == E_OK && F_TYPE(&f) == DML_F_TYPE_PAD && value == usage) {
            mat_point_struc c = {0, 0};
            st = dml__f_center(&f, &c.x, &c.y);
            if (st == E_OK && !*opened_p) {
                st = iol__hxtx_elem_open(out, list, 10);
                *opened_p = true;
            }
            if (st == E_OK)
                st = iol__hxtx_tag_start(out, usage == 2 ? "GLOBAL_FIDUCIAL" : "LOCAL_FIDUCIAL", 12);
            if (st == E_OK)
                st = iol__hxtx_attr_point(out, 1, &c, "X", "Y");
            if (st == E_OK)
                st = iol__hxtx_out_pad_sym_attrs(out, &f, side);
            // A global fiducial's tag closes itself. A local one stays open for its designator
            // list and is closed below.
            if (st == E_OK)
                st = iol__hxtx_tag_end(out, usage == 2);
            if (st == E_OK && usage == 3) {
                dml_fatr_struc fatr;
                std::memset(&fatr, 0, sizeof fatr);
                char **names = nullptr;
                int num = 0;
                // The designators come from the feature's first .fiducial_rdlist text, split at
                // semicolons, so "U1;U2" gives two LF_RD entries. Without the attribute or a
                // value, no LF_RD_LIST is written.
                if (rd_atr >= 0 && dml__fatr_get_f(lyrid, rd_atr, cnum - 1, &fatr) == E_OK && fatr.num_val > 0) {
                    const char *txt = nullptr;
                    st = dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &txt);
                    if (st == E_OK && L_PTR(txt))
                        st = gen__str_split(txt, ";", &names, &num);
                }
                if (st == E_OK && num > 0) {
                    st = iol__hxtx_elem_open(out, "LF_RD_LIST", 14);
                    for (int k = 0; k < num && st == E_OK; k++)
                        st = iol__hxtx_elem_attr(out, "LF_RD", "NAME", names[k], 16, 1);
                    if (st == E_OK)
                        st = iol__hxtx_elem_close(out, "LF_RD_LIST", 14);
                }
                // The name list is freed whether or not splitting and writing succeeded.
                gen__str_list_free(names, num);
                if (st == E_OK)
                    st = iol__hxtx_elem_close(out, "LOCAL_FIDUCIAL", 12);
            }
        }
        // The feature is freed on every iteration before st is raised.
        dml__f_arr_free(&f, 1);
        GEN_RAISE(st);
    }
    return E_OK;
}

int write_mark(iol_hxtx_out_state_struc *out, const char *tag, dml_f_struc *f, int side)
{
    // The mark's location is the pad's centre; its attributes come from iol__hxtx_write_mark.
    mat_point_struc c = {0, 0};
    GEN_RAISE(dml__f_center(f, &c.x, &c.y));
    GEN_RAISE(iol__hxtx_tag_start(out, tag, 12));
    GEN_RAISE(iol__hxtx_write_mark(out, &c, side, f));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

} // namespace

/* iol__hxtx_write_data_header
 *     CAD_DATA_HEADER at 6 with UNITS and THICKNESS. A job without the
 *     ".board_thickness" definition is reported and written as 0 (with
 *     strict set the export fails with the report's status instead). */
int iol__hxtx_write_data_header(iol_hxtx_out_state_struc *out, int strict)
{
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_DATA_HEADER", 6));
    const char *units = nullptr;
    // UNITS comes from out->imperial mapped through unit_names.
    GEN_RAISE(iol__hxtx_enum_name(unit_names, 2, out->imperial, &units));
    GEN_RAISE(iol__hxtx_attr(out, "UNITS", units, 0));
    /* A job opened without the installation's attribute definitions has no
     * thickness either: it is reported and written as 0, so such a job
     * still exports. */
    int num = -1;
    // A negative number after this lookup means the job's table has no .board_thickness
    // definition.
    GEN_RAISE(dml__atr_name2num_try(out->job_atrid, ".board_thickness", 1, &num));
    double thickness = 0;
    dml_atr_val val = {};
    if (num < 0) {
        gen__log_report(strict ? "ERROR" : "WARNING", "Error: Cannot find attribute %s", ".board_thickness");
        if (strict)
            return DML_ATR_STATUS_NOATR;
    } else if (dml__etr_get_val(out->job, num, &val) != E_OK) {
        gen__log_report("WARNING", "Warning: %s is not defined - 0 assumed", ".board_thickness");
    } else {
        thickness = val.u.f;
        dml__atr_free_val(out->job_atrid, &val);
    }
    GEN_RAISE(iol__hxtx_attr_inch(out, "THICKNESS", thickness));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* iol__hxtx_write_cad
 *     HXX_CAD at 2: the job's header, CAD_DATA with its header, layers,
 *     symbols, steps and (content bit 11) the embedded files. */
int iol__hxtx_write_cad(iol_hxtx_out_state_struc *out, const int *step_list, int lyrs_mode, const int *lyrs,
                        int lyrs_num)
{
    char name[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("name", name);
    // The job's name becomes the header title.
    GEN_RAISE(dml__data_get(out->job, &a, 1));
    GEN_RAISE(iol__hxtx_elem_open(out, "HXX_CAD", 2));
    // Unlike the BOM and AVL headers, this header carries the job's comment and attribute list.
    GEN_RAISE(iol__hxtx_write_header(out, name, 1));
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_DATA", 4));
    // The data header is written non-strict, so a missing thickness definition does not stop the
    // export.
    GEN_RAISE(iol__hxtx_write_data_header(out, 0));
    GEN_RAISE(iol__hxtx_write_layers(out));
    GEN_RAISE(iol__hxtx_write_symbols(out));
    // Steps come after layers and symbols. Embedded files come last, and only with
    // IOL_HXTX_C_FILES.
    GEN_RAISE(iol__hxtx_write_steps(out, step_list, lyrs_mode, lyrs, lyrs_num));
    if (out->content & IOL_HXTX_C_FILES)
        GEN_RAISE(iol__hxtx_write_files(out));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_DATA", 4));
    GEN_RAISE(iol__hxtx_elem_close(out, "HXX_CAD", 2));
    return E_OK;
}

/* iol__hxtx_write_steps
 *     CAD_STEP_LIST at 6 with each step of the matrix (only those of
 *     step_list, when it names any); the folders of steps left out leave
 *     the file list. */
int iol__hxtx_write_steps(iol_hxtx_out_state_struc *out, const int *step_list, int lyrs_mode, const int *lyrs,
                          int lyrs_num)
{
    int num_stps = 0;
    GEN_RAISE(dml__lst_num_stps(out->job_lstid, &num_stps));
    // A job without steps writes no CAD_STEP_LIST element.
    if (num_stps == 0)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_STEP_LIST", 6));
    int pos = 0;
    for (;;) {
        dml_lst_elem elem;
        bool found = false;
        GEN_RAISE(dml__lst_next_stp(out->job_lstid, &pos, &elem, &found));
        if (!found)
            break;
        const char *stp_name = elem.u.stp.name;
        // An overlong step name is reported as internal but is not fatal; snprintf then truncates
        // it to fit out->stp_name.
        if (std::strlen(stp_name) > sizeof(out->stp_name) - 1)
            gen__log_report("INTERNAL", "(STRLEN(stp_name) <= (sizeof(out_state->stp_name)-1)) at %s %d\n", __FILE__,
                            __LINE__);
        std::snprintf(out->stp_name, sizeof out->stp_name, "%s", stp_name);
        int32_t exists = 0;
        int stpid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, out->job, 0, &exists, &stpid));
        GEN_ASSERT(exists, IOL_HXTX_STATUS_ARG);
        // Unselected steps are not written, and their folders are removed from the file list.
        if (!step_wanted(step_list, stpid)) {
            GEN_RAISE(iol__hxtx_drop_ent_dir(out, stpid));
            continue;
        }
        gen__log_print(2, "Writing step %s...\n", out->stp_name);
        // The per-step fields of out are reset for each step, so nothing carries over from the
        // previous one.
        out->stpid = stpid;
        out->edaid = NULL_DID;
        out->eda = nullptr;
        exists = 0;
        int edaid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_EDA, "eda", stpid, 0, &exists, &edaid));
        if (exists)
            out->edaid = edaid;
        out->has_rlq_pkgs = 0;
        // has_rlq_pkgs is only queried when to_memory is clear; otherwise it stays 0.
        if (out->edaid != NULL_DID && !out->to_memory) {
            bool has = false;
            GEN_RAISE(iol__eda_has_rlq_pkgs(out->edaid, &has));
            out->has_rlq_pkgs = has;
        }
        // Without IOL_HXTX_C_EDA, the EDA data is not loaded and its folders are dropped. That
        // call also clears out->edaid, so the property list and the later EDA file drop are
        // skipped.
        if (out->edaid != NULL_DID) {
            if (out->content & IOL_HXTX_C_EDA)
                GEN_RAISE(dml__eda_get_eda(out->edaid, &out->eda));
            else
                GEN_RAISE(iol__hxtx_drop_eda_files(out));
        }
        // The origin is read before any coordinate of the step is written;
        // iol__hxtx_write_step_frame reads it again.
        GEN_RAISE(read_origin(out));
        GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_STEP", "NAME", out->stp_name, 8, 0));
        GEN_RAISE(iol__hxtx_write_att_list(out, 1, stpid, 10));
        if (out->edaid != NULL_DID && out->eda)
            GEN_RAISE(iol__hxtx_write_prp_list(out, &out->eda->props, 10));
        GEN_RAISE(iol__hxtx_write_step_frame(out));
        GEN_RAISE(iol__hxtx_write_layer_atts(out));
        if (out->content & IOL_HXTX_C_EDA) {
            GEN_RAISE(iol__hxtx_write_pkgs(out));
            GEN_RAISE(iol__hxtx_write_rlq_pkgs(out));
            // fragment_comps selects iol__hxtx_out_components with modes 1 and 2 instead of the
            // per-mode iol__hxtx_write_comps pair.
            if (out->fragment_comps) {
                GEN_RAISE(iol__hxtx_out_components(out, 1, 0, 1, nullptr, nullptr));
                GEN_RAISE(iol__hxtx_out_components(out, 2, 0, 1, nullptr, nullptr));
            } else {
                GEN_RAISE(iol__hxtx_write_comps(out, COMP_FORCE_MODE_CAD));
                GEN_RAISE(iol__hxtx_write_comps(out, COMP_FORCE_MODE_RLQ));
            }
            if (out->with_nets)
                GEN_RAISE(iol__hxtx_write_lnets(out));
        }
        if (out->content & IOL_HXTX_C_PNETS)
            GEN_RAISE(iol__hxtx_write_pnets(out));
        // Features, fiducials and marks follow the EDA and net sections in this fixed order.
        GEN_RAISE(iol__hxtx_write_lyr_features(out, lyrs_mode, lyrs, lyrs_num));
        GEN_RAISE(iol__hxtx_write_fiducials(out));
        GEN_RAISE(iol__hxtx_write_marks(out));
        // The EDA entity's files are dropped while the step is still open, and the step's own
        // files after it is closed.
        if (out->edaid != NULL_DID)
            GEN_RAISE(iol__hxtx_drop_ent_files(out, out->edaid));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_STEP", 8));
        GEN_RAISE(iol__hxtx_drop_ent_files(out, stpid));
        // iol__hxtx_f_state_clear is called once per written step, after the step's element is
        // closed.
        GEN_RAISE(iol__hxtx_f_state_clear(out));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_STEP_LIST", 6));
    return E_OK;
}

/* iol__hxtx_drop_eda_files
 *     Leaves the step's EDA folder and its component layers' folders out of
 *     the file list; the rest of the step is written without EDA data. */
int iol__hxtx_drop_eda_files(iol_hxtx_out_state_struc *out)
{
    // A step without EDA data has nothing to drop.
    if (out->edaid == NULL_DID)
        return E_OK;
    GEN_RAISE(iol__hxtx_drop_ent_dir(out, out->edaid));
    static const int modes[2] = {COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ};
    // For both component modes and both sides, any component layer found has its folder dropped
    // too; missing layers are skipped.
    for (int mode : modes)
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
            int lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(out->edaid, side, mode, &lyrid));
            if (lyrid != NULL_DID)
                GEN_RAISE(iol__hxtx_drop_ent_dir(out, lyrid));
        }
    // Clearing edaid tells iol__hxtx_write_steps to treat the step as having no EDA data.
    out->edaid = NULL_DID;
    return E_OK;
}

/* iol__hxtx_write_step_frame
 *     CAD_DATUM, CAD_PROFILE and CAD_STEP_REPEAT_LIST of the current step. */
int iol__hxtx_write_step_frame(iol_hxtx_out_state_struc *out)
{
    // The origin is reset and read again before the datum and profile are written.
    GEN_RAISE(read_origin(out));
    mat_point_struc datum = {0, 0};
    dml_data_arg a[2] = {DML_ARG("x_datum", &datum.x), DML_ARG("y_datum", &datum.y)};
    GEN_RAISE(dml__data_get(out->stpid, a, 2));
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_DATUM", 10));
    GEN_RAISE(iol__hxtx_tag_start(out, "LOCATION", 12));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &datum, "X", "Y"));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_DATUM", 10));
    GEN_RAISE(write_profile(out));
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg b = DML_ARG("sr", &sr);
    GEN_RAISE(dml__data_get(out->stpid, &b, 1));
    int st = E_OK;
    // The step-and-repeat list element appears only when the table has rows.
    if (sr.num_s > 0) {
        st = iol__hxtx_elem_open(out, "CAD_STEP_REPEAT_LIST", 10);
        for (int i = 0; i < sr.num_s && st == E_OK; i++)
            st = write_sr_row(out, &sr.s[i]);
        if (st == E_OK)
            st = iol__hxtx_elem_close(out, "CAD_STEP_REPEAT_LIST", 10);
    }
    // The rows array is freed on every path before st is raised.
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(st);
    return E_OK;
}

/* iol__hxtx_outer_lyr
 *     The first outer copper layer of a side, its features read; -1 none. */
int iol__hxtx_outer_lyr(int stpid, int side, int *lyr_p)
{
    // After this pointer check, *lyr_p is set to NULL_DID, so a step without a matching layer
    // returns E_OK with no layer.
    GEN_ASSERT(L_PTR(lyr_p), IOL_HXTX_STATUS_ARG);
    *lyr_p = NULL_DID;
    int lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    int pos = 0;
    dml_lst_elem elem;
    bool found = false;
    // Side 0 is passed to the layer list as 1 and any other side as 2; only the first layer
    // returned is used.
    GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, 7, DML_LYR_CONTEXT_BOARD, side == 0 ? 1 : 2, &pos, &elem, &found));
    if (!found)
        return E_OK;
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, elem.u.lyr.name, stpid, 0, &exists, &lyrid));
    if (!exists)
        return E_OK;
    // The layer's features are read before its id is returned, since callers walk them with
    // dml__f_next at once.
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    *lyr_p = lyrid;
    return E_OK;
}

int iol__hxtx_write_fiducials(iol_hxtx_out_state_struc *out)
{
    /* A job whose table lacks the definitions has no pad that carries them */
    int usage_atr = -1, rd_atr = -1;
    // Without a .pad_usage definition, no fiducial lists are written. .fiducial_rdlist may be
    // absent, which leaves rd_atr at -1 and writes no designator lists.
    GEN_RAISE(dml__atr_name2num_try(out->job_atrid, ".pad_usage", DML_ATR_MASK_FEATURE, &usage_atr));
    if (usage_atr < 0)
        return E_OK;
    GEN_RAISE(dml__atr_name2num_try(out->job_atrid, ".fiducial_rdlist", DML_ATR_MASK_FEATURE, &rd_atr));
    // Global fiducials (usage 2) come first, then local ones (usage 3). Each list spans the top
    // side, then the bottom, so the outer layer is looked up once per usage and side.
    for (int usage = 2; usage <= 3; usage++) {
        bool opened = false;
        for (int side = 0; side <= 1; side++) {
            int lyrid = NULL_DID;
            GEN_RAISE(iol__hxtx_outer_lyr(out->stpid, side, &lyrid));
            if (lyrid != NULL_DID)
                GEN_RAISE(write_fids(out, lyrid, side, usage, rd_atr, &opened));
        }
        // The list is closed only when a fiducial was found on either side.
        if (opened)
            GEN_RAISE(
                iol__hxtx_elem_close(out, usage == 2 ? "CAD_GLOBAL_FIDUCIAL_LIST" : "CAD_LOCAL_FIDUCIAL_LIST", 10));
    }
    return E_OK;
}

/* iol__hxtx_write_marks
 *     The bad-board marks of both outer layers, then their good-panel marks
 *     in the order found. */
int iol__hxtx_write_marks(iol_hxtx_out_state_struc *out)
{
    int mark_atr = -1;
    GEN_RAISE(dml__atr_name2num_try(out->job_atrid, ".board_mark", DML_ATR_MASK_FEATURE, &mark_atr));
    // Without a .board_mark definition, no mark lists are written.
    if (mark_atr < 0)
        return E_OK;
    std::vector<good_mark> good;
    bool opened = false;
    for (int side = 0; side <= 1; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(iol__hxtx_outer_lyr(out->stpid, side, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int cnum = 0;
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        // In the first pass, bad-board marks (value 0) are written as found. Good-panel marks
        // (value 1) are only remembered, since the good list may open only after the bad list
        // closes.
        while (dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            int value = -1, st = E_OK;
            if (F_TYPE(&f) == DML_F_TYPE_PAD)
                st = dml__fatr_get_board_mark(lyrid, cnum - 1, &value);
            if (st == E_OK && F_TYPE(&f) == DML_F_TYPE_PAD && value == 0) {
                if (!opened)
                    st = iol__hxtx_elem_open(out, "CAD_BAD_BOARD_MARK_LIST", 10);
                opened = true;
                if (st == E_OK)
                    st = write_mark(out, "CAD_BAD_BOARD_MARK", &f, side);
            } else if (st == E_OK && F_TYPE(&f) == DML_F_TYPE_PAD && value == 1) {
                good.push_back({cnum - 1, lyrid, side});
            }
            dml__f_arr_free(&f, 1);
            GEN_RAISE(st);
        }
    }
    if (opened)
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_BAD_BOARD_MARK_LIST", 10));
    if (good.empty())
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_GOOD_PANEL_MARK_LIST", 10));
    for (const good_mark &m : good) {
        dml_f_struc f;
        // In the second pass, each remembered pad is fetched again by its layer and index.
        GEN_RAISE(dml__f_get(m.lyrid, m.f_ind, &f, __FILE__, __LINE__));
        int st = write_mark(out, "CAD_GOOD_PANEL_MARK", &f, m.side);
        // Each fetched feature is freed before st is raised.
        dml__f_arr_free(&f, 1);
        GEN_RAISE(st);
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_GOOD_PANEL_MARK_LIST", 10));
    return E_OK;
}

int iol__hxtx_write_mark(iol_hxtx_out_state_struc *out, const mat_point_struc *location, int side, dml_f_struc *f)
{
    // Writes only attributes; the caller opens and closes the tag.
    GEN_RAISE(iol__hxtx_attr_point(out, 1, location, "X", "Y"));
    GEN_RAISE(iol__hxtx_out_pad_sym_attrs(out, f, side));
    return E_OK;
}

/* iol__hxtx_out_pad_sym_attrs
 *     SYM, SIDE, ANGLE and RESIZE of a fiducial or mark pad, naming the
 *     symbol a derived symbol was made from. */
int iol__hxtx_out_pad_sym_attrs(iol_hxtx_out_state_struc *out, dml_f_struc *f, int side)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(f), IOL_HXTX_STATUS_ARG);
    char name[LEN_PATH + 1] = "", angle[64] = "";
    double rotation = 0;
    int offset = 0;
    // iol__hxtx_pad_sym supplies the symbol name, rotation and resize offset used below.
    GEN_RAISE(iol__hxtx_pad_sym(out, f, name, &rotation, &offset));
    GEN_RAISE(iol__hxtx_attr_text(out, "SYM", name));
    // Side 0 is written as TOP and any other side as BOTTOM.
    GEN_RAISE(iol__hxtx_attr(out, "SIDE", side == 0 ? "TOP" : "BOTTOM", 0));
    GEN_RAISE(iol__hxtx_pad_angle(f, rotation, 0, angle, (int)sizeof angle));
    // ANGLE is left out when iol__hxtx_pad_angle yields an empty string, and RESIZE when the
    // offset is 0.
    if (angle[0])
        GEN_RAISE(iol__hxtx_attr(out, "ANGLE", angle, 0));
    if (offset != 0)
        GEN_RAISE(iol__hxtx_attr_dist(out, "RESIZE", offset));
    return E_OK;
}

/* iol__hxtx_write_poly
 *     One polygon as POLYGON at ind with OB, OS/OC edges and OE. */
int iol__hxtx_write_poly(iol_hxtx_out_state_struc *out, int shift, int ind, mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(poly), IOL_HXTX_STATUS_ARG);
    int nedge = 0;
    GEN_RAISE(mat__poly_nedge(poly, &nedge));
    GEN_RAISE(iol__hxtx_elem_open(out, "POLYGON", ind));
    // Each edge must be a segment or a curve; anything else fails the whole polygon.
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *e = nullptr;
        GEN_RAISE(mat__poly_edge(poly, i, &e));
        int type = C_TYPE(e);
        GEN_ASSERT(type == MAT_CONT_TYPE_SEG || type == MAT_CONT_TYPE_CURVE, IOL_HXTX_STATUS_ARG);
        // OB carries the start point of the first edge only, and every edge then writes its end
        // point. A polygon of n edges gives one OB, n OS or OC tags and one OE.
        if (i == 0) {
            GEN_RAISE(iol__hxtx_tag_start(out, "OB", ind + 2));
            GEN_RAISE(iol__hxtx_attr_point(out, shift, &e->e.seg.ps, "X", "Y"));
            GEN_RAISE(iol__hxtx_tag_end(out, 1));
        }
        GEN_RAISE(iol__hxtx_tag_start(out, type == MAT_CONT_TYPE_SEG ? "OS" : "OC", ind + 2));
        GEN_RAISE(iol__hxtx_attr_point(out, shift, &e->e.seg.pe, "X", "Y"));
        // Curves add their centre as XC and YC, and CW as YES or NO.
        if (type == MAT_CONT_TYPE_CURVE) {
            GEN_RAISE(iol__hxtx_attr_point(out, shift, &e->e.curve.pc, "XC", "YC"));
            GEN_RAISE(iol__hxtx_attr(out, "CW", MAT_CURVE_IS_CW(e->e.curve) ? "YES" : "NO", 0));
        }
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
    }
    // OE carries no attributes.
    GEN_RAISE(iol__hxtx_tag_start(out, "OE", ind + 2));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    GEN_RAISE(iol__hxtx_elem_close(out, "POLYGON", ind));
    return E_OK;
}

/* iol__hxtx_write_polygon
 *     The first polygon of a contour as POLYGON at ind. */
int iol__hxtx_write_polygon(iol_hxtx_out_state_struc *out, int shift, int ind, mat_cont_struc *contour)
{
    mat_poly_struc *poly = nullptr;
    // Only the contour's first polygon is written; any others are not.
    GEN_RAISE(mat__cont_first_poly(contour, &poly));
    GEN_RAISE(iol__hxtx_write_poly(out, shift, ind, poly));
    return E_OK;
}
