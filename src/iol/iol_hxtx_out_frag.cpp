/* iol_hxtx_out_frag.cpp
 *     HXT++(X) fragments: one section of a job written in memory as an XML
 *     declaration and one HXX_FRAGMENT element, in inches, handed to the
 *     caller; and the sides on which a job has layers of given types. */
#include "iol.h"

#include <cstdio>
#include <cstring>

/* One section written into the fragment's output state. */
typedef int (*frag_section_rtn)(iol_hxtx_out_state_struc *out, void *arg);

/* The common frame: a memory output state of the job, the declaration,
 * HXX_FRAGMENT around the section and a copy of the text for the caller
 * (NULL and 0 when nothing was written). */
static int fragment(int job, int extra_flag, frag_section_rtn section, void *arg, char **buf_p, int *len_p)
{
    // Outputs are cleared first, so on any failure the caller sees a null buffer and length 0.
    GEN_ASSERT(L_PTR(buf_p) && L_PTR(len_p), IOL_HXTX_STATUS_ARG);
    *buf_p = nullptr;
    *len_p = 0;
    GEN_RAISE(iol__hxtx_escape_init());
    iol_hxtx_out_state_struc *out = nullptr;
    // No output path is given, so the text collects in out->out_buf with its length in
    // out->out_size; extra_flag is passed through unchanged.
    int st = iol__hxtx_out_open(&out, job, nullptr, 0, 0, 0, 1, 0, extra_flag, 1, 1);
    if (st == E_OK)
        st = iol__hxtx_write_decl(out);
    if (st == E_OK)
        st = iol__hxtx_elem_open(out, "HXX_FRAGMENT", 2);
    // Each step runs only if all before it succeeded, so the first failure skips the rest but
    // still reaches the close below.
    if (st == E_OK)
        st = section(out, arg);
    if (st == E_OK)
        st = iol__hxtx_elem_close(out, "HXX_FRAGMENT", 2);
    // The text is copied because out_buf belongs to the output state closed below; the caller gets
    // the GEN_MALLOC copy and must free it.
    if (st == E_OK && out->out_size > 0) {
        *buf_p = (char *)GEN_MALLOC((size_t)out->out_size);
        if (!L_PTR(*buf_p)) {
            gen__log_report("INTERNAL", "(L_PTR(*symbl_buf)) at %s %d\n", __FILE__, __LINE__);
            st = IOL_HXTX_STATUS_ALLOC;
        } else {
            std::memcpy(*buf_p, out->out_buf, (size_t)out->out_size);
            *len_p = out->out_size;
        }
    }
    // Closed on success and on failure alike; a failed open leaves out null, with nothing to
    // close.
    if (out)
        iol__hxtx_out_close(out);
    GEN_RAISE(st);
    return E_OK;
}

/* iol__hxtx_select_step
 *     Makes the step of that name the output state's current step with its
 *     EDA record and origin. */
int iol__hxtx_select_step(iol_hxtx_out_state_struc *out, const char *stp_name)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(stp_name), IOL_HXTX_STATUS_ARG);
    dml_lst_elem elem;
    bool found = false;
    GEN_RAISE(dml__lst_find_stp(out->job_lstid, stp_name, &elem, &found));
    std::snprintf(out->stp_name, sizeof out->stp_name, "%s", stp_name);
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, out->job, 0, &exists, &stpid));
    GEN_ASSERT(exists, IOL_HXTX_STATUS_ARG);
    out->stpid = stpid;
    // The EDA fields are reset on every call, so a step without an "eda" entity does not keep the
    // previous step's record.
    out->edaid = NULL_DID;
    out->eda = nullptr;
    exists = 0;
    int edaid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_EDA, "eda", stpid, 0, &exists, &edaid));
    if (exists) {
        out->edaid = edaid;
        // With EDA content requested the record is loaded for the writers; otherwise
        // iol__hxtx_drop_eda_files is called instead.
        if (out->content & IOL_HXTX_C_EDA)
            GEN_RAISE(dml__eda_get_eda(edaid, &out->eda));
        else
            GEN_RAISE(iol__hxtx_drop_eda_files(out));
    }
    out->x_origin = out->y_origin = 0;
    // The origin stays 0,0 unless the global iol_hxtx_export_consider_origin is set; then it is
    // read from the step's x_origin and y_origin.
    if (iol_hxtx_export_consider_origin) {
        dml_data_arg a[2] = {DML_ARG("x_origin", &out->x_origin), DML_ARG("y_origin", &out->y_origin)};
        GEN_RAISE(dml__data_get(stpid, a, 2));
    }
    return E_OK;
}

// Each section callback adapts one writer to frag_section_rtn; this one ignores its argument.
static int symbols_section(iol_hxtx_out_state_struc *out, void *)
{
    GEN_RAISE(iol__hxtx_write_symbols(out));
    return E_OK;
}

int iol__hxtx_fragment_symbols(int job, char **buf_p, int *len_p)
{
    GEN_RAISE(fragment(job, 0, symbols_section, nullptr, buf_p, len_p));
    return E_OK;
}

static int layers_section(iol_hxtx_out_state_struc *out, void *)
{
    GEN_RAISE(iol__hxtx_write_layers(out));
    return E_OK;
}

int iol__hxtx_fragment_layers(int job, char **buf_p, int *len_p)
{
    GEN_RAISE(fragment(job, 0, layers_section, nullptr, buf_p, len_p));
    return E_OK;
}

// Passed through fragment's void pointer to eda_section; first_side and last_side bound the sides
// whose components are written.
typedef struct frag_eda_arg {
    const char *stp_name;
    int first_side, last_side, with_labels;
} frag_eda_arg;

static int eda_section(iol_hxtx_out_state_struc *out, void *arg)
{
    const frag_eda_arg *a = (const frag_eda_arg *)arg;
    GEN_RAISE(iol__hxtx_select_step(out, a->stp_name));
    // Without EDA content the step is still selected, but the fragment holds only the empty
    // HXX_FRAGMENT element.
    if (!(out->content & IOL_HXTX_C_EDA))
        return E_OK;
    GEN_RAISE(iol__hxtx_write_pkgs(out));
    iol_hxtx_label_struc *top = nullptr, *bottom = nullptr;
    // Label boxes are built only on request; otherwise top and bottom stay null and are passed on
    // as null.
    if (a->with_labels)
        GEN_RAISE(iol__hxtx_label_boxes(out, a->first_side, a->last_side, &top, &bottom));
    // Components are written in two passes, CAD mode then RLQ mode; the second runs only if the
    // first succeeded, and the boxes are freed either way.
    int st = iol__hxtx_out_components(out, COMP_FORCE_MODE_CAD, a->first_side, a->last_side, top, bottom);
    if (st == E_OK)
        st = iol__hxtx_out_components(out, COMP_FORCE_MODE_RLQ, a->first_side, a->last_side, top, bottom);
    if (top)
        GEN_FREE(top);
    if (bottom)
        GEN_FREE(bottom);
    GEN_RAISE(st);
    return E_OK;
}

int iol__hxtx_fragment_step_eda(int job, const char *stp_name, int extra_flag, int first_side, int last_side,
                                int with_labels, char **buf_p, int *len_p)
{
    frag_eda_arg a = {stp_name, first_side, last_side, with_labels};
    GEN_RAISE(fragment(job, extra_flag, eda_section, &a, buf_p, len_p));
    return E_OK;
}

// Same as iol__hxtx_fragment_step_eda with with_labels set to 1.
int iol__hxtx_fragment_step_eda_labels(int job, const char *stp_name, int extra_flag, int first_side, int last_side,
                                       char **buf_p, int *len_p)
{
    GEN_RAISE(iol__hxtx_fragment_step_eda(job, stp_name, extra_flag, first_side, last_side, 1, buf_p, len_p));
    return E_OK;
}

typedef struct frag_lyr_arg {
    const char *stp_name, *lyr_name;
} frag_lyr_arg;

static int layer_section(iol_hxtx_out_state_struc *out, void *arg)
{
    const frag_lyr_arg *a = (const frag_lyr_arg *)arg;
    dml_lst_elem e;
    std::memset(&e, 0, sizeof e);
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(out->job_lstid, a->lyr_name, &e, &found));
    // A layer name absent from the job's matrix fails with IOL_HXTX_STATUS_ARG before anything is
    // written.
    GEN_ASSERT(found, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_lyr_table_add(out, &e.u.lyr));
    // For copper or drill layers the step's component layers on both sides are read before the
    // features are written; a step without an EDA record skips the loop.
    if (e.u.lyr.type & (DML_LYR_TYPE_COPPER | DML_LYR_TYPE_DRL)) {
        GEN_RAISE(iol__hxtx_select_step(out, a->stp_name));
        for (int side = 0; side <= 1 && out->edaid != NULL_DID; side++) {
            int lyr = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr(out->edaid, side, &lyr));
            if (lyr != NULL_DID)
                GEN_RAISE(dml__f_lyr_read(lyr, 0));
        }
    }
    // The step is selected here for every layer type, copper and drill included, before
    // iol__hxtx_step_lyr looks the layer up in it.
    GEN_RAISE(iol__hxtx_select_step(out, a->stp_name));
    int lyrid = NULL_DID;
    GEN_RAISE(iol__hxtx_step_lyr(out, a->lyr_name, &lyrid));
    GEN_RAISE(iol__hxtx_write_lyr_features(out, 3, &lyrid, 1));
    // The feature state is cleared after the layer: the stated text is freed and every stated
    // value reset.
    GEN_RAISE(iol__hxtx_f_state_clear(out));
    return E_OK;
}

int iol__hxtx_fragment_layer(int job, const char *stp_name, const char *lyr_name, int extra_flag, char **buf_p,
                             int *len_p)
{
    frag_lyr_arg a = {stp_name, lyr_name};
    GEN_RAISE(fragment(job, extra_flag, layer_section, &a, buf_p, len_p));
    return E_OK;
}

/* One CAD_STEP at 8: its attributes, datum, profile and step and repeat
 * table; with names_only the name alone. */
static int step_frame(iol_hxtx_out_state_struc *out, const char *stp_name, int names_only)
{
    // With names_only the step is never selected, so no step, EDA or origin lookup happens.
    if (names_only) {
        GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_STEP", "NAME", stp_name, 8, 1));
        return E_OK;
    }
    GEN_RAISE(iol__hxtx_select_step(out, stp_name));
    GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_STEP", "NAME", stp_name, 8, 0));
    GEN_RAISE(iol__hxtx_write_att_list(out, 1, out->stpid, 10));
    GEN_RAISE(iol__hxtx_write_step_frame(out));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_STEP", 8));
    return E_OK;
}

static int steps_section(iol_hxtx_out_state_struc *out, void *arg)
{
    // arg points at an int set by the two public wrappers: 0 for full steps, 1 for names only.
    int names_only = *(const int *)arg;
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_STEP_LIST", 6));
    int pos = 0;
    // Steps come in the job list's order; pos is the cursor advanced by dml__lst_next_stp until
    // found comes back false.
    for (;;) {
        dml_lst_elem elem;
        bool found = false;
        GEN_RAISE(dml__lst_next_stp(out->job_lstid, &pos, &elem, &found));
        if (!found)
            break;
        GEN_RAISE(step_frame(out, elem.u.stp.name, names_only));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_STEP_LIST", 6));
    return E_OK;
}

int iol__hxtx_fragment_steps(int job, char **buf_p, int *len_p)
{
    int names_only = 0;
    GEN_RAISE(fragment(job, 0, steps_section, &names_only, buf_p, len_p));
    return E_OK;
}

int iol__hxtx_fragment_step_names(int job, char **buf_p, int *len_p)
{
    int names_only = 1;
    GEN_RAISE(fragment(job, 0, steps_section, &names_only, buf_p, len_p));
    return E_OK;
}

static int step_section(iol_hxtx_out_state_struc *out, void *arg)
{
    // arg is the step name itself, passed through fragment's void pointer.
    GEN_RAISE(step_frame(out, (const char *)arg, 0));
    return E_OK;
}

int iol__hxtx_fragment_step(int job, const char *stp_name, char **buf_p, int *len_p)
{
    GEN_ASSERT(L_PTR(stp_name), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(fragment(job, 0, step_section, (void *)stp_name, buf_p, len_p));
    return E_OK;
}

typedef struct frag_fid_arg {
    const char *stp_name;
    // Filled by fiducials_section and read by the caller after fragment returns, so the layer
    // folders are looked up after the output state is closed.
    int comp_lyrs[2];
} frag_fid_arg;

static int fiducials_section(iol_hxtx_out_state_struc *out, void *arg)
{
    frag_fid_arg *a = (frag_fid_arg *)arg;
    GEN_RAISE(iol__hxtx_select_step(out, a->stp_name));
    // Without an EDA record the loop does not run and both comp_lyrs stay NULL_DID, leaving both
    // paths with length zero.
    for (int side = 0; side <= 1 && out->edaid != NULL_DID; side++) {
        GEN_RAISE(dml__eda_get_comp_lyr(out->edaid, side, &a->comp_lyrs[side]));
        if (a->comp_lyrs[side] != NULL_DID)
            GEN_RAISE(dml__f_lyr_read(a->comp_lyrs[side], 0));
    }
    GEN_RAISE(iol__hxtx_write_fiducials(out));
    GEN_RAISE(iol__hxtx_write_marks(out));
    return E_OK;
}

/* iol__hxtx_fragment_fiducials
 *     The step's fiducial and mark lists; top_path and bottom_path (each
 *     LEN_PATH + 1 bytes) take the folders of the component layers. */
int iol__hxtx_fragment_fiducials(int job, const char *stp_name, char *top_path, char *bottom_path, char **buf_p,
                                 int *len_p)
{
    GEN_ASSERT(L_PTR(stp_name) && L_PTR(top_path) && L_PTR(bottom_path), IOL_HXTX_STATUS_ARG);
    top_path[0] = bottom_path[0] = '\0';
    frag_fid_arg a = {stp_name, {NULL_DID, NULL_DID}};
    GEN_RAISE(fragment(job, 0, fiducials_section, &a, buf_p, len_p));
    // A side with no component layer leaves its path at length zero; for example a top-only job
    // fills top_path alone.
    if (a.comp_lyrs[0] != NULL_DID)
        GEN_RAISE(iol__corsane_ent_path(a.comp_lyrs[0], top_path));
    if (a.comp_lyrs[1] != NULL_DID)
        GEN_RAISE(iol__corsane_ent_path(a.comp_lyrs[1], bottom_path));
    return E_OK;
}

static int header_section(iol_hxtx_out_state_struc *out, void *)
{
    char name[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("name", name);
    // The job's name is read into a buffer of LEN_PATH + 1 bytes and passed to the header writer.
    GEN_RAISE(dml__data_get(out->job, &a, 1));
    GEN_RAISE(iol__hxtx_write_header(out, name, 1));
    return E_OK;
}

int iol__hxtx_fragment_header(int job, char **buf_p, int *len_p)
{
    GEN_RAISE(fragment(job, 0, header_section, nullptr, buf_p, len_p));
    return E_OK;
}

static int data_header_section(iol_hxtx_out_state_struc *out, void *)
{
    GEN_RAISE(iol__hxtx_write_data_header(out, 1));
    return E_OK;
}

// Writes the data header section, not the job header, as a fragment.
int iol__hxtx_export_fragment(int job, char **buf_p, int *len_p)
{
    GEN_RAISE(fragment(job, 0, data_header_section, nullptr, buf_p, len_p));
    return E_OK;
}

/* iol__hxtx_layer_sides
 *     *flags_p: 2 when the job's matrix holds a layer of the types on the
 *     bottom side, 1 when on the top side (the value of the last found). */
int iol__hxtx_layer_sides(int job, int type_mask, uint16_t *flags_p)
{
    GEN_ASSERT(L_PTR(flags_p), IOL_HXTX_STATUS_ARG);
    *flags_p = 0;
    iol_hxtx_out_state_struc *out = nullptr;
    // A memory output state is opened only to reach the job's matrix list; nothing is written to
    // it.
    int st = iol__hxtx_out_open(&out, job, nullptr, 0, 0, 0, 1, 0, 0, 1, 1);
    int num = 0;
    // Bottom is counted first and top second, so the top result overwrites: a job with such layers
    // on both sides gets 1, and only on the bottom gets 2.
    if (st == E_OK)
        st = dml__lst_count_lyrs(out->job_lstid, NULL, type_mask, -1, DML_LYR_SIDE_BOTTOM, &num);
    if (st == E_OK && num > 0)
        *flags_p = 2;
    if (st == E_OK)
        st = dml__lst_count_lyrs(out->job_lstid, NULL, type_mask, -1, DML_LYR_SIDE_TOP, &num);
    if (st == E_OK && num > 0)
        *flags_p = 1;
    // Closed even when a count failed; st then carries the first error out to the caller.
    if (out)
        iol__hxtx_out_close(out);
    GEN_RAISE(st);
    return E_OK;
}
