/* dml_stp_flip.cpp
 *     Flipped and rotated copies of a step: a flipped copy with its layer
 *     stack reversed and its features mirrored, a copy rotated by a free
 *     angle, the step that stands for a flipped or rotated repeat, and a
 *     step-and-repeat table rewritten so that every repeat names such a
 *     step and needs neither a flip nor a free angle. */
#include "dml.h"
#include "dml_stp_fill.h"
#include "dml_eda_upkeep.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const int FLIP_TYPES = DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED |
                       DML_LYR_TYPE_SOLDER_MASK | DML_LYR_TYPE_SILK_SCREEN | DML_LYR_TYPE_SOLDER_PASTE |
                       DML_LYR_TYPE_COMP;
const int SIGNAL_TYPES = DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED;

/* The id of a named child of a step (NULL_DID when none). */
int stp_child(int type, const char *name, int stpid)
{
    int32_t exists = 0;
    int id = NULL_DID;
    if (dml__data_find(type, name, stpid, 0, &exists, &id) != E_OK || !exists)
        return NULL_DID;
    return id;
}

/* The layer rows of the job's matrix, in order. */
int stp_rows(int lstid, std::vector<dml_lst_lyr_struc> *rows)
{
    int num_rows = 0, num_cols = 0;
    GEN_RAISE(dml__lst_size(lstid, &num_rows, &num_cols));
    for (int row = 1; row < num_rows; row++) {
        dml_lst_elem e;
        GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &e));
        if (e.type == DML_LST_LYR)
            rows->push_back(e.u.lyr);
    }
    return E_OK;
}

/* The centre of a step: its profile box's middle, or its limits' when it
 * has no profile or a point-sized one. */
int stp_centre(int stpid, int *x_p, int *y_p)
{
    mat_limits_struc l;
    GEN_RAISE(dml__stp_prf_limits(stpid, &l));
    if (l.x_min >= l.x_max && l.y_min >= l.y_max)
        GEN_RAISE(dml__stp_limits(stpid, &l));
    *x_p = (int)(((long long)l.x_min + l.x_max) / 2);
    *y_p = (int)(((long long)l.y_min + l.y_max) / 2);
    return E_OK;
}

int stp_name(int id, std::string *name)
{
    GEN_ASSERT(VALID_ID(id), DML_STP_STATUS_ARG);
    *name = dml_table[id].name;
    return E_OK;
}

/* The matrix column of a step (-1 when it has none). */
int stp_col(int lstid, const char *name, int *col_p)
{
    *col_p = -1;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_stp_do(lstid, name, &e, &found));
    if (found)
        *col_p = e.col;
    return E_OK;
}

/* A copy of a step made over a new step column: the column's cells given
 * the copy's layers of the rows' names. */
int stp_copy_cells(int lstid, int stpid)
{
    if (!IS_LST(lstid))
        return E_OK;
    int col = -1, num_rows = 0, num_cols = 0;
    GEN_RAISE(stp_col(lstid, dml_table[stpid].name, &col));
    if (col < 0)
        return E_OK;
    GEN_RAISE(dml__lst_size(lstid, &num_rows, &num_cols));
    for (int row = 1; row < num_rows; row++) {
        dml_lst_elem h;
        GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &h));
        if (h.type != DML_LST_LYR)
            continue;
        int lyrid = stp_child(DML_ENT_TYPE_LYR, h.u.lyr.name, stpid);
        dml_lst_elem e;
        GEN_RAISE(dml__lst_get_elem(lstid, row, col, &e));
        if (lyrid == NULL_DID || (e.type == DML_LST_ENT && e.u.val == lyrid))
            continue;
        e.type = DML_LST_ENT;
        e.row = row;
        e.col = col;
        e.u.val = lyrid;
        GEN_RAISE(dml__lst_set_cell(lstid, &e));
    }
    return E_OK;
}

/* A new step of the job named name, a copy of s_stpid. */
int stp_copy_new(int jobid, int s_stpid, const char *name, int *stpid_p)
{
    GEN_RAISE(dml__stp_create(jobid, name, NULL_DID, stpid_p));
    GEN_RAISE(dml__data_copy(s_stpid, jobid, name, stpid_p));
    GEN_RAISE(stp_copy_cells(dml_table[jobid].ptr.job->lstid, *stpid_p));
    return E_OK;
}

} // namespace

/* dml__stp_datum_trans
 *     The datum of a step, symbol or footprint moved by the transform. */
int dml__stp_datum_trans(int stpid, const mat_trans_struc *trans)
{
    GEN_ASSERT(IS_GRP (stpid), DML_STP_STATUS_ID);
    GEN_ASSERT(L_PTR (trans), DML_STP_STATUS_ARG);
    dml_stp_struc *stp = dml_table[stpid].ptr.stp;
    int x = stp->x_datum, y = stp->y_datum;
    mat__trans_xy(&x, &y, trans);
    stp->x_datum = x;
    stp->y_datum = y;
    GEN_RAISE(dml__data_mark_changed(stpid));
    return E_OK;
}

/* ---- Flip ---- */

/* dml__stp_flip_layer_index
 *     The position among the flip layers of a layer name (without regard to
 *     case); -1 for none or an empty name. */
int dml__stp_flip_layer_index(const dml_flip_data *fd, const char *name)
{
    if (!L_PTR(name) || !name[0])
        return -1;
    for (int i = 0; i < fd->num_flip; i++)
        if (strcasecmp(fd->flip_layers[i].row.name, name) == 0)
            return i;
    return -1;
}

/* dml__stp_flip_data_free
 *     Frees the layer arrays of a flip. */
int dml__stp_flip_data_free(dml_flip_data *fd)
{
    if (fd->flip_layers)
        GEN_FREE(fd->flip_layers);
    if (fd->drill_layers)
        GEN_FREE(fd->drill_layers);
    fd->flip_layers = fd->drill_layers = nullptr;
    fd->num_flip = fd->num_drill = 0;
    return E_OK;
}

/* dml__stp_flip_prepare
 *     The layers of a flip from the matrix rows whose layers the step
 *     stpid holds: the stack of signal, mask, silk, paste and component
 *     layers, and the drill layers with their spans. */
int dml__stp_flip_prepare(dml_flip_data *fd, int stpid)
{
    GEN_ASSERT(L_PTR (fd), DML_STP_STATUS_ARG);
    std::vector<dml_lst_lyr_struc> rows;
    if (IS_LST(fd->lstid))
        GEN_RAISE(stp_rows(fd->lstid, &rows));
    size_t room = rows.size() + 1;
    fd->flip_layers = (dml_flip_lyr *)GEN_MALLOC(room * sizeof(dml_flip_lyr));
    fd->drill_layers = (dml_flip_lyr *)GEN_MALLOC(room * sizeof(dml_flip_lyr));
    if (!fd->flip_layers || !fd->drill_layers) {
        dml__stp_flip_data_free(fd);
        GEN_ASSERT(fd->flip_layers != NULL, DML_STP_STATUS_ARG);
    }
    fd->first_sig = fd->last_sig = -1;
    for (const dml_lst_lyr_struc &r : rows) {
        int lyrid = stp_child(DML_ENT_TYPE_LYR, r.name, stpid);
        if (lyrid == NULL_DID || r.context != DML_LYR_CONTEXT_BOARD || !(r.type & FLIP_TYPES))
            continue;
        dml_flip_lyr &l = fd->flip_layers[fd->num_flip];
        std::memset(&l, 0, sizeof(l));
        l.lyrid = lyrid;
        l.row = r;
        l.start = l.end = l.match = -1;
        if (r.type & SIGNAL_TYPES) {
            if (fd->first_sig < 0)
                fd->first_sig = fd->num_flip;
            fd->last_sig = fd->num_flip;
        }
        fd->num_flip++;
    }
    for (const dml_lst_lyr_struc &r : rows) {
        int lyrid = stp_child(DML_ENT_TYPE_LYR, r.name, stpid);
        if (lyrid == NULL_DID || r.context != DML_LYR_CONTEXT_BOARD || r.type != DML_LYR_TYPE_DRL)
            continue;
        dml_flip_lyr &l = fd->drill_layers[fd->num_drill++];
        std::memset(&l, 0, sizeof(l));
        l.lyrid = lyrid;
        l.row = r;
        l.start = dml__stp_flip_layer_index(fd, r.start_name);
        l.end = dml__stp_flip_layer_index(fd, r.end_name);
        l.match = -1;
    }
    return E_OK;
}

/* dml__stp_flip_drill_find
 *     The first unmatched drill layer other than skip whose span is
 *     (start, end); -1 when none. */
int dml__stp_flip_drill_find(const dml_flip_data *fd, int skip, int start, int end)
{
    for (int i = 0; i < fd->num_drill; i++)
        if (i != skip && !fd->drill_layers[i].matched && fd->drill_layers[i].match < 0 &&
            fd->drill_layers[i].start == start && fd->drill_layers[i].end == end)
            return i;
    return -1;
}

/* dml__stp_flip_match
 *     The stack must mirror itself (type, context and polarity of each pair
 *     of layers), and every drill layer with a span must have one of the
 *     mirrored span. 48019 names the first layer without a counterpart. */
int dml__stp_flip_match(dml_flip_data *fd)
{
    int n = fd->num_flip;
    for (int i = 0; i < n / 2; i++) {
        const dml_lst_lyr_struc &a = fd->flip_layers[i].row, &b = fd->flip_layers[n - 1 - i].row;
        if (a.type != b.type || a.context != b.context || a.polarity != b.polarity) {
            gen__log_report("ERROR", "Step cannot be flipped (The matrix is not symmetrical, layer %s has no corresponding layer).",
                         a.name);
            return DML_STP_STATUS_SYMMETRY;
        }
    }
    for (int i = 0; i < fd->num_drill; i++) {
        dml_flip_lyr &d = fd->drill_layers[i];
        if (d.start < 0)
            continue;
        if (d.start < fd->first_sig)
            d.start = fd->first_sig;
        if (d.end > fd->last_sig)
            d.end = fd->last_sig;
    }
    for (int i = 0; i < fd->num_drill; i++) {
        dml_flip_lyr &d = fd->drill_layers[i];
        if (d.match >= 0)
            continue;
        int start = fd->first_sig + fd->last_sig - d.end, end = fd->first_sig + fd->last_sig - d.start;
        int m = start == d.start && end == d.end ? i : dml__stp_flip_drill_find(fd, i, start, end);
        if (m >= 0) {
            d.match = m;
            fd->drill_layers[m].match = i;
        } else if (d.start >= 0 || d.end >= 0) {
            gen__log_report("ERROR",
                         "Step cannot be flipped (The matrix is not symmetrical, drill layer %s has no corresponding layer).",
                         d.row.name);
            return DML_STP_STATUS_SYMMETRY;
        }
    }
    return E_OK;
}

/* Two layers of the destination exchange names and matrix cells. */
static int stp_flip_exchange(const dml_flip_data *fd, int col, int lyrid1, int lyrid2)
{
    dml__data_swap_names(lyrid1, lyrid2);
    if (col >= 0)
        GEN_RAISE(dml__lst_swap_lyrs(fd->lstid, col, lyrid1, lyrid2));
    return E_OK;
}

/* The matrix column of the destination step (-1 without a matrix). */
static int stp_flip_col(const dml_flip_data *fd, int *col_p)
{
    *col_p = -1;
    if (!IS_LST(fd->lstid))
        return E_OK;
    std::string name;
    GEN_RAISE(stp_name(fd->d_stpid, &name));
    GEN_RAISE(stp_col(fd->lstid, name.c_str(), col_p));
    return E_OK;
}

/* dml__stp_flip_drill_swap
 *     Each pair of matched drill layers exchanges names (and cells), so that
 *     each bears the name of the drill whose span mirrors its own. */
int dml__stp_flip_drill_swap(dml_flip_data *fd)
{
    int col = -1;
    GEN_RAISE(stp_flip_col(fd, &col));
    for (int i = 0; i < fd->num_drill; i++) {
        dml_flip_lyr &d = fd->drill_layers[i];
        if (d.matched || d.match < 0)
            continue;
        dml_flip_lyr &m = fd->drill_layers[d.match];
        d.matched = m.matched = 1;
        if (d.match != i)
            GEN_RAISE(stp_flip_exchange(fd, col, d.lyrid, m.lyrid));
    }
    return E_OK;
}

/* dml__stp_flip_swap_layers
 *     The stack reversed: each pair of flip layers exchanges names and
 *     matrix cells. */
int dml__stp_flip_swap_layers(dml_flip_data *fd)
{
    int col = -1;
    GEN_RAISE(stp_flip_col(fd, &col));
    int n = fd->num_flip;
    for (int i = 0; i < n / 2; i++)
        GEN_RAISE(stp_flip_exchange(fd, col, fd->flip_layers[i].lyrid, fd->flip_layers[n - 1 - i].lyrid));
    return E_OK;
}

/* The source's layers in the flip data taken for the destination's of the
 * same names. */
static int stp_flip_to_dest(dml_flip_data *fd)
{
    for (int k = 0; k < 2; k++) {
        dml_flip_lyr *arr = k ? fd->drill_layers : fd->flip_layers;
        int num = k ? fd->num_drill : fd->num_flip;
        for (int i = 0; i < num; i++) {
            arr[i].lyrid = stp_child(DML_ENT_TYPE_LYR, arr[i].row.name, fd->d_stpid);
            GEN_ASSERT(IS_LYR(arr[i].lyrid), DML_STP_STATUS_ARG);
        }
    }
    return E_OK;
}

/* The mirroring of a made destination: features, stack, components,
 * profile, datum and limits. */
static int stp_flip_mirror(dml_flip_data *fd, int centre_flag)
{
    GEN_RAISE(dml__stp_flip_drill_swap(fd));
    int cx = 0, cy = 0;
    if (centre_flag)
        GEN_RAISE(stp_centre(fd->s_stpid, &cx, &cy));
    dml_f_change_struc change = {};
    change.flags = DML_F_CHANGE_MIRROR;
    change.x = cx;
    change.y = cy;
    std::vector<dml_lst_lyr_struc> rows;
    if (IS_LST(fd->lstid))
        GEN_RAISE(stp_rows(fd->lstid, &rows));
    std::vector<int> lyrs;
    for (const dml_lst_lyr_struc &r : rows) {
        int lyrid = stp_child(DML_ENT_TYPE_LYR, r.name, fd->d_stpid);
        if (lyrid != NULL_DID)
            lyrs.push_back(lyrid);
        if (lyrid != NULL_DID && r.type != DML_LYR_TYPE_COMP)
            GEN_RAISE(dml__fglobal_change(lyrid, DML_F_FIND_ALL, nullptr, &change, nullptr, nullptr));
    }
    GEN_RAISE(dml__stp_flip_swap_layers(fd));
    if (fd->edaid != NULL_DID) {
        GEN_RAISE(dml__eda_flip_stp_eda(fd->s_stpid, fd->d_stpid, fd->edaid));
        GEN_RAISE(dml__lst_set_comp_lyrs(fd->jobid, fd->lstid));
        int num_comps = 0;
        GEN_RAISE(dml__eda_trans_comps(fd->edaid, DML_F_FIND_ALL, &change, nullptr, &num_comps));
    }
    GEN_RAISE(dml__net_flip_netlists(fd->s_stpid, fd->d_stpid, cx, cy));
    int prfid = dml_table[fd->d_stpid].ptr.stp->profile;
    if (IS_LYR(prfid))
        GEN_RAISE(dml__fglobal_change(prfid, DML_F_FIND_ALL, nullptr, &change, nullptr, nullptr));
    mat_trans_struc t = {};
    t.origin = {cx, cy};
    t.offset = {cx, cy};
    t.mirror = 1;
    GEN_RAISE(dml__stp_datum_trans(fd->d_stpid, &t));
    if (fd->edaid != NULL_DID)
        GEN_RAISE(dml__assembly_construct_step_eda(fd->d_stpid));
    for (int lyrid : lyrs)
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    return E_OK;
}

/* dml__stp_flip
 *     Makes dest_step, a copy of source_step mirrored about the origin (or,
 *     with centre_flag, about the source's centre) with its board stack
 *     reversed. The symmetry of the matrix is checked before the step is
 *     made, and a failure after that deletes it again. 48024 for equal
 *     names, 48025 for a source with step-and-repeat data, 48019 for a
 *     matrix that is not symmetrical, 48004 when dest_step exists. */
int dml__stp_flip(int jobid, const char *source_step, const char *dest_step, int s_stpid, int *d_stpid_p,
                  int centre_flag)
{
    GEN_ASSERT(L_PTR (source_step), DML_STP_STATUS_ARG);
    GEN_ASSERT(L_PTR (dest_step), DML_STP_STATUS_ARG);
    GEN_ASSERT(IS_JOB (jobid) && IS_STP (s_stpid) && L_PTR (d_stpid_p), DML_STP_STATUS_ARG);
    *d_stpid_p = NULL_DID;
    if (strcasecmp(source_step, dest_step) == 0) {
        gen__log_report("ERROR", "The source and destination steps have the same name %s.", source_step);
        return DML_STP_STATUS_SAME_NAME;
    }
    int *ids = nullptr, num_ids = 0;
    GEN_RAISE(dml__stp_sr_ids(s_stpid, -1, &ids, &num_ids));
    if (ids)
        GEN_FREE(ids);
    if (num_ids > 0) {
        gen__log_report("ERROR", "The step %s contain S&R data and it can`t be flipped.", source_step);
        return DML_STP_STATUS_HAS_SR;
    }
    GEN_RAISE(dml__data_check_name(dest_step));
    dml_flip_data fd = {};
    fd.jobid = jobid;
    fd.lstid = dml_table[jobid].ptr.job->lstid;
    fd.s_stpid = s_stpid;
    fd.edaid = NULL_DID;
    GEN_RAISE(dml__stp_flip_prepare(&fd, s_stpid));
    int status = dml__stp_flip_match(&fd);
    int d_stpid = NULL_DID;
    if (status == E_OK)
        status = stp_copy_new(jobid, s_stpid, dest_step, &d_stpid);
    bool made = IS_STP(d_stpid);
    if (status == E_OK) {
        fd.d_stpid = d_stpid;
        fd.edaid = stp_child(DML_ENT_TYPE_EDA, "eda", d_stpid);
        status = stp_flip_to_dest(&fd);
    }
    if (status == E_OK)
        status = stp_flip_mirror(&fd, centre_flag);
    dml__stp_flip_data_free(&fd);
    if (status != E_OK && made && IS_STP(d_stpid))
        dml__data_delete(d_stpid);
    GEN_RAISE(status);
    *d_stpid_p = d_stpid;
    return E_OK;
}

/* ---- Rotated copies ---- */

/* dml__stp_rotate_prepare_lyr
 *     Lines of special symbols and texts of the layer become positive
 *     surfaces of their outlines, so that a free rotation keeps their
 *     shapes; pads keep their records. */
int dml__stp_rotate_prepare_lyr(int jobid, int lyrid, double angle)
{
    (void)jobid, (void)angle;
    GEN_ASSERT(IS_LYR (lyrid), DML_STP_STATUS_ARG);
    int cnum = 0;
    dml_f_struc f;
    while (dml__f_next(lyrid, DML_F_FIND_ALL, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        bool turn = F_TYPE(&f) == DML_F_TYPE_TEXT ||
                    (F_TYPE(&f) == DML_F_TYPE_LINE && F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL);
        mat_cont_struc *cont = nullptr;
        int status = turn ? dml__fglobal_f_to_cont(lyrid, &f, &cont) : E_OK;
        if (status == E_OK && turn && cont) {
            dml_f_struc s;
            std::memset(&s, 0, sizeof(s));
            F_SET_TYPE(&s, DML_F_TYPE_SURFACE);
            s.ind = F_IND(&f);
            F_SURFACE_CONT(&s) = cont;
            status = dml__f_replace(lyrid, &s, 0, 2, nullptr);
            dml__f_arr_free(&s, 1);
        }
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* The layers a rotated copy turns: the matrix rows present in the step and
 * not of type components, or (lib) the step's layers by name less its two
 * component layers. */
static int stp_rotate_layers(int jobid, int stpid, int edaid, bool lib, std::vector<int> *ids)
{
    if (!lib) {
        int lstid = dml_table[jobid].ptr.job->lstid;
        std::vector<dml_lst_lyr_struc> rows;
        if (IS_LST(lstid))
            GEN_RAISE(stp_rows(lstid, &rows));
        for (const dml_lst_lyr_struc &r : rows) {
            int lyrid = stp_child(DML_ENT_TYPE_LYR, r.name, stpid);
            if (lyrid != NULL_DID && r.type != DML_LYR_TYPE_COMP)
                ids->push_back(lyrid);
        }
        return E_OK;
    }
    int comp[2] = {NULL_DID, NULL_DID};
    for (int side = 0; side < 2 && edaid != NULL_DID; side++)
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &comp[side]));
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(stpid, DML_ENT_TYPE_LYR, nullptr, false, false, &names, &num));
    for (int i = 0; i < num; i++) {
        int lyrid = stp_child(DML_ENT_TYPE_LYR, names[i], stpid);
        if (lyrid != NULL_DID && lyrid != comp[0] && lyrid != comp[1])
            ids->push_back(lyrid);
    }
    gen__str_list_free(names, num);
    return E_OK;
}

/* The three ways of a rotated copy: about the origin by the matrix, about
 * the origin in the library job, about the source's centre. */
enum stp_rotate_way { STP_ROTATE_MATRIX, STP_ROTATE_LIB, STP_ROTATE_CENTRE };

static int stp_rotate_copy_do(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle,
                              stp_rotate_way way, int centre_flag)
{
    GEN_ASSERT(IS_JOB (jobid) && IS_STP (s_stpid) && L_PTR (new_name) && L_PTR (stpid_p), DML_STP_STATUS_ARG);
    GEN_RAISE(dml__data_check_name(new_name));
    int cx = 0, cy = 0;
    if (way == STP_ROTATE_CENTRE && centre_flag)
        GEN_RAISE(stp_centre(s_stpid, &cx, &cy));
    int stpid = NULL_DID;
    GEN_RAISE(stp_copy_new(jobid, s_stpid, new_name, &stpid));
    int edaid = stp_child(DML_ENT_TYPE_EDA, "eda", stpid);
    dml_f_change_struc change = {};
    change.flags = DML_F_CHANGE_ROTATE;
    change.angle = angle;
    change.x = cx;
    change.y = cy;
    mat_trans_struc t = {};
    t.origin = {cx, cy};
    t.offset = {cx, cy};
    t.angle = -1;
    t.rad_angle = angle * M_PI / 180.0;
    t.sin_angle = std::sin(t.rad_angle);
    t.cos_angle = std::cos(t.rad_angle);
    std::vector<int> ids;
    GEN_RAISE(stp_rotate_layers(jobid, stpid, edaid, way == STP_ROTATE_LIB, &ids));
    for (int lyrid : ids) {
        GEN_RAISE(dml__stp_rotate_prepare_lyr(jobid, lyrid, angle));
        if (way == STP_ROTATE_CENTRE)
            GEN_RAISE(dml__fglobal_change(lyrid, DML_F_FIND_ALL, nullptr, &change, nullptr, nullptr));
        else
            GEN_RAISE(dml__fglobal_change_keep_orient(lyrid, DML_F_FIND_ALL, nullptr, &change, nullptr, nullptr));
    }
    int prfid = dml_table[stpid].ptr.stp->profile;
    if (IS_LYR(prfid))
        GEN_RAISE(dml__fglobal_change(prfid, DML_F_FIND_ALL, nullptr, &change, nullptr, nullptr));
    GEN_RAISE(dml__net_get_pt_attr(stpid, &t));
    if (edaid != NULL_DID) {
        if (way != STP_ROTATE_LIB)
            GEN_RAISE(dml__lst_set_comp_lyrs(jobid, dml_table[jobid].ptr.job->lstid));
        int num_comps = 0;
        GEN_RAISE(dml__eda_trans_comps(edaid, DML_F_FIND_ALL, &change, nullptr, &num_comps));
    }
    *stpid_p = stpid;
    return E_OK;
}

/* dml__stp_rotate_copy
 *     A new step named new_name: the source turned by angle degrees about
 *     the origin, each feature keeping its orientation code. */
int dml__stp_rotate_copy(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle)
{
    GEN_RAISE(stp_rotate_copy_do(jobid, s_stpid, new_name, stpid_p, angle, STP_ROTATE_MATRIX, 0));
    return E_OK;
}

/* dml__stp_rotate_copy_lib
 *     The same for a step of the library job: its layers by name, less its
 *     component layers; component sides are left as they are. */
int dml__stp_rotate_copy_lib(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle)
{
    GEN_RAISE(stp_rotate_copy_do(jobid, s_stpid, new_name, stpid_p, angle, STP_ROTATE_LIB, 0));
    return E_OK;
}

/* dml__stp_rotate_copy_center
 *     The same turned about the source's centre (its profile box's middle,
 *     or its limits') when centre_flag is set, features turned with their
 *     orientation. */
int dml__stp_rotate_copy_center(int jobid, int s_stpid, const char *new_name, int *stpid_p, double angle,
                                int centre_flag)
{
    GEN_RAISE(stp_rotate_copy_do(jobid, s_stpid, new_name, stpid_p, angle, STP_ROTATE_CENTRE, centre_flag));
    return E_OK;
}

/* dml__stp_rotated
 *     The step standing for stpid turned by angle degrees and, with flip,
 *     flipped: "%s_%.2f" for a free angle, ".flip" behind the name of the
 *     step flipped; made when missing, found by name otherwise. A quarter
 *     turn without flip is the step itself. temp marks the step temporary
 *     and records stpid as its origin. */
int dml__stp_rotated(int stpid, double angle, int *id_p, int flip, int temp)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (id_p), DML_STP_STATUS_ARG);
    *id_p = NULL_DID;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(stpid, &jobid));
    std::string name;
    GEN_RAISE(stp_name(stpid, &name));
    mat_trans_struc t = {};
    GEN_RAISE(mat__trans_set_angle(&t, angle));
    int to_flip = stpid, rotated = NULL_DID;
    bool made_rot = false;
    if (t.angle != -1 && !flip) {
        *id_p = stpid;
        return E_OK;
    }
    if (t.angle == -1) {
        char rname[LEN_NAME + 64];
        std::snprintf(rname, sizeof(rname), "%s_%.2f", name.c_str(), angle);
        GEN_ASSERT(std::strlen(rname) <= LEN_NAME, DML_STP_STATUS_ARG);
        rotated = stp_child(DML_ENT_TYPE_STP, rname, jobid);
        if (rotated != NULL_DID && !flip) {
            GEN_RAISE(dml__data_set_temporary(rotated, 0));
            *id_p = rotated;
            return E_OK;
        }
        if (rotated == NULL_DID) {
            int libid = NULL_DID;
            made_rot = dml__data_get_libid(&libid) != E_OK || libid != jobid;
            if (made_rot)
                GEN_RAISE(dml__stp_rotate_copy(jobid, stpid, rname, &rotated, angle));
            else
                GEN_RAISE(dml__stp_rotate_copy_lib(jobid, stpid, rname, &rotated, angle));
        }
        to_flip = rotated;
        name = rname;
    }
    int ret = to_flip;
    if (flip) {
        std::string fname = name + ".flip";
        GEN_ASSERT(fname.size() <= LEN_NAME, DML_STP_STATUS_ARG);
        ret = stp_child(DML_ENT_TYPE_STP, fname.c_str(), jobid);
        if (ret != NULL_DID) {
            *id_p = ret;
            return E_OK;
        }
        GEN_RAISE(dml__stp_flip(jobid, name.c_str(), fname.c_str(), to_flip, &ret, 0));
    }
    if (made_rot && flip) {
        GEN_RAISE(dml__data_set_temporary(rotated, 1));
        *id_p = ret;
        return E_OK;
    }
    GEN_RAISE(dml__data_set_temporary(ret, temp));
    if (temp)
        GEN_RAISE(dml__data_dependent_set_orig(ret, stpid, -1));
    *id_p = ret;
    return E_OK;
}

/* dml__stp_sr_unrotate
 *     A copy of the step's table (the caller frees dgr_sr->s) whose flipped
 *     and free-angle repeats name flipped or rotated steps; quarter turns
 *     without a flip stay as they are. */
int dml__stp_sr_unrotate(int stpid, dml_sr_struc *dgr_sr, int temp)
{
    GEN_ASSERT(L_PTR (dgr_sr), DML_STP_STATUS_ARG);
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    dgr_sr->s = nullptr;
    dgr_sr->num_s = 0;
    const dml_sr_struc *held = &dml_table[stpid].ptr.stp->sr;
    int num = held->num_s;
    if (num <= 0)
        return E_OK;
    dgr_sr->s = (dml_sr_line_struc *)GEN_MALLOC((size_t)num * sizeof(dml_sr_line_struc));
    GEN_ASSERT(dgr_sr->s != NULL, DML_STP_STATUS_ARG);
    std::memcpy(dgr_sr->s, held->s, (size_t)num * sizeof(dml_sr_line_struc));
    dgr_sr->num_s = num;
    for (int i = 0; i < num; i++) {
        dml_sr_line_struc &s = dgr_sr->s[i];
        bool free_angle = s.orient == -1;
        if (!free_angle && !s.flip)
            continue;
        double deg = free_angle ? s.angle * 180.0 / M_PI : s.orient * 90.0;
        int id = NULL_DID;
        int status = dml__stp_rotated(s.id, deg, &id, s.flip, temp);
        if (status != E_OK && status != DML_STP_STATUS_EXISTS) {
            GEN_FREE(dgr_sr->s);
            dgr_sr->s = nullptr;
            dgr_sr->num_s = 0;
            GEN_RAISE(status);
        }
        s.id = id;
        int orient = free_angle ? 0 : (s.flip ? (4 - s.orient) % 4 : s.orient);
        dml__stp_sr_set_angle(&s, 0);
        s.orient = orient;
        s.flip = 0;
    }
    return E_OK;
}

/* ---- The repeat under a point ---- */

/* dml__stp_sr_repeat_hit
 *     *hit_p 1 when repeat (nx, ny) of the line holds the point within its
 *     placed profile; a step without a profile is never hit. */
int dml__stp_sr_repeat_hit(const dml_sr_line_struc *s, int x, int y, int nx, int ny, int *hit_p)
{
    GEN_ASSERT(L_PTR (s) && L_PTR (hit_p), DML_STP_STATUS_ARG);
    *hit_p = 0;
    int sid = s->id;
    GEN_ASSERT(VALID_ID(sid), DML_STP_STATUS_ARG);
    mat_poly_struc *poly = nullptr;
    dml_f_struc prf;
    GEN_RAISE(dml__stp_prf_poly(sid, &poly, &prf));
    if (poly == nullptr)
        return E_OK;
    mat_trans_struc t;
    int status = dml__stp_sr_repeat_trans(s, nx, ny, &t);
    if (status == E_OK)
        status = dml__f_transform(&prf, &t);
    mat_poly_struc *placed = nullptr;
    if (status == E_OK)
        status = mat__cont_first_poly(F_SURFACE_CONT(&prf), &placed);
    mat_point_struc p = {x, y};
    if (status == E_OK && placed)
        status = mat__query_point_in_poly(placed, &p, hit_p);
    dml__f_arr_free(&prf, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_sr_next_repeat
 *     The next repeat after (line, nx, ny), cyclically, whose placed profile
 *     holds the point; the start itself is tried last. -1, -1, -1 when none
 *     (a start line outside the table searches once from the beginning). */
int dml__stp_sr_next_repeat(int stpid, int x, int y, int line, int nx, int ny, int *line_p, int *nx_p, int *ny_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (line_p) && L_PTR (nx_p) && L_PTR (ny_p), DML_STP_STATUS_ARG);
    *line_p = *nx_p = *ny_p = -1;
    const dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
    int num = sr->num_s;
    bool start = line >= 0 && line < num;
    if (!start)
        line = 0, nx = 0, ny = -1;
    else {
        if (nx < 0 || nx >= sr->s[line].nx)
            nx = 0, ny = -1;
        if (ny < -1 || ny >= sr->s[line].ny)
            ny = -1;
    }
    /* the repeats in order from (line, nx, ny + 1), then from the beginning
     * up to and including the start */
    long long total = 0;
    for (int k = 0; k < num; k++)
        total += (long long)sr->s[k].nx * sr->s[k].ny;
    int l = line, i = nx, j = ny;
    for (long long step = 0; step < total; step++) {
        j++;
        if (j >= sr->s[l].ny) {
            j = 0;
            i++;
        }
        if (i >= sr->s[l].nx) {
            i = 0;
            l++;
            if (l >= num) {
                if (!start)
                    return E_OK;
                l = 0;
            }
        }
        GEN_ASSERT(VALID_ID(sr->s[l].id), DML_STP_STATUS_ARG);
        int hit = 0;
        GEN_RAISE(dml__stp_sr_repeat_hit(&sr->s[l], x, y, i, j, &hit));
        if (hit) {
            *line_p = l;
            *nx_p = i;
            *ny_p = j;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__stp_sr_repeat_place
 *     The repeated step and transform of one repeat; with limits, its
 *     profile box (or, when that is all zero and step_limits is set, its
 *     limits) placed by the transform. */
int dml__stp_sr_repeat_place(int stpid, int line, int nx, int ny, int *sr_stpid_p, mat_trans_struc *trans,
                             mat_limits_struc *limits, int step_limits)
{
    GEN_RAISE(dml__stp_sr_trans(stpid, line, nx, ny, sr_stpid_p, trans, nullptr));
    if (!L_PTR(limits))
        return E_OK;
    GEN_RAISE(dml__stp_prf_limits(*sr_stpid_p, limits));
    if (step_limits && limits->x_min == 0 && limits->y_min == 0 && limits->x_max == 0 && limits->y_max == 0)
        GEN_RAISE(dml__stp_limits(*sr_stpid_p, limits));
    mat__trans_limits(limits, trans);
    return E_OK;
}
