/* dml_stp_travel.cpp
 *     Travels a step and the steps it places, at every depth, with the
 *     transform and flip of each placement; repeat serials, the steps of a
 *     nesting with their counts, and the limits of a step over its layers. */
#include "dml.h"

#include <cmath>
#include <cstdio>
#include <cstring>

/* The placement of repeat (i, j) of a line, under the placement P of the
 * step that holds the line. */
static int dml_stp_travel_place(const dml_sr_line_struc *s, int i, int j, const dml_stp_trans_struc *p,
                                dml_stp_trans_struc *q)
{
    std::memset(q, 0, sizeof(*q));
    q->flip = (s->flip != 0) != (p->flip != 0) ? 1 : 0;
    mat_trans_struc *t = &q->trans;
    const dml_stp_struc *rep = dml_table[s->id].ptr.stp;
    t->origin.x = rep->x_datum;
    t->origin.y = rep->y_datum;
    t->offset.x = s->x + i * s->dx;
    t->offset.y = s->y + j * s->dy;
    t->angle = s->orient;
    if (s->orient == -1) {
        t->rad_angle = s->angle;
        t->sin_angle = std::sin(s->angle);
        t->cos_angle = std::cos(s->angle);
    }
    t->mirror = (s->mirror != 0) != (s->flip != 0) ? 1 : 0;
    t->negative = 0;
    GEN_RAISE(mat__trans_compose(t, &p->trans));
    return E_OK;
}

static int dml_stp_travel_do(int id, const dml_stp_trans_struc *p, int recursive, int post_order,
                             dml_stp_travel_act act, void *user_data, char *stop_travel)
{
    GEN_ASSERT(L_PTR (act) && L_PTR (stop_travel), DML_STP_STATUS_ARG);
    if (!post_order) {
        GEN_RAISE(act(id, p, user_data, stop_travel));
        if (*stop_travel)
            return E_OK;
    }
    for (int k = 0; k < dml_table[id].ptr.stp->sr.num_s; k++) {
        const dml_sr_line_struc s = dml_table[id].ptr.stp->sr.s[k];
        int sid = s.id;
        GEN_ASSERT(VALID_ID(sid), DML_STP_STATUS_ARG);
        for (int i = 0; i < s.nx; i++)
            for (int j = 0; j < s.ny; j++) {
                dml_stp_trans_struc q;
                GEN_RAISE(dml_stp_travel_place(&s, i, j, p, &q));
                if (recursive)
                    GEN_RAISE(dml_stp_travel_do(sid, &q, recursive, post_order, act, user_data, stop_travel));
                else
                    GEN_RAISE(act(sid, &q, user_data, stop_travel));
                if (*stop_travel)
                    return E_OK;
            }
    }
    if (post_order)
        GEN_RAISE(act(id, p, user_data, stop_travel));
    return E_OK;
}

/* dml__stp_travel
 *     Visits a step, symbol or footprint and every placement of its table in
 *     table order, columns outer and rows inner: with recursive, at every
 *     depth, else only the direct placements; the step itself before
 *     (post_order 0) or after (post_order 1) its placements. act may stop
 *     the travel through its stop byte.
 * Returns 0, 48002 for another entity, 48001 for a missing routine or a
 * dead repeated step, or the status of act. */
int dml__stp_travel(int stpid, int recursive, int post_order, dml_stp_travel_act act, void *user_data)
{
    int id = stpid;
    GEN_ASSERT(IS_GRP (id), DML_STP_STATUS_ID);
    dml_stp_trans_struc top;
    std::memset(&top, 0, sizeof(top));
    char stop_travel = 0;
    GEN_RAISE(dml_stp_travel_do(id, &top, recursive, post_order, act, user_data, L_PTR(act) ? &stop_travel : nullptr));
    return E_OK;
}

/* Repeat serials: the visit that is counted as sr_serial. */
struct dml_stp_serial_struc {
    int32_t cur_serial;
    int32_t sr_serial;
    int32_t sr_id;
    dml_stp_trans_struc stp_trans;
};

static int dml_stp_serial_act(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    dml_stp_serial_struc *serial_struc = (dml_stp_serial_struc *)user_data;
    serial_struc->cur_serial++;
    GEN_ASSERT(serial_struc->cur_serial <= serial_struc->sr_serial, DML_STP_STATUS_ARG);
    if (serial_struc->cur_serial == serial_struc->sr_serial) {
        serial_struc->sr_id = stpid;
        serial_struc->stp_trans = *stp_trans;
        *stop_travel = 1;
    }
    return E_OK;
}

/* dml__stp_sr_serial
 *     The step and placement of the visit numbered sr_serial when the
 *     nesting is travelled depth first, nested placements before their step,
 *     the travelled step last; *sr_id is -1 when there are fewer visits.
 * Returns 0, 48001 for a negative serial or bad pointers, 48002. */
int dml__stp_sr_serial(int stpid, int sr_serial, int *sr_id, dml_stp_trans_struc *sr_trans)
{
    GEN_ASSERT(sr_serial >= 0 && L_PTR (sr_id) && L_PTR (sr_trans), DML_STP_STATUS_ARG);
    dml_stp_serial_struc serial_struc;
    std::memset(&serial_struc, 0, sizeof(serial_struc));
    serial_struc.cur_serial = -1;
    serial_struc.sr_serial = sr_serial;
    serial_struc.sr_id = -1;
    GEN_RAISE(dml__stp_travel(stpid, 1, 1, dml_stp_serial_act, &serial_struc));
    *sr_id = serial_struc.sr_id;
    *sr_trans = serial_struc.stp_trans;
    return E_OK;
}

/* The lists of dml__stp_nested_stps while it travels. */
static int *dml_stp_nested_ids = nullptr;
static int *dml_stp_nested_counts = nullptr;
static int dml_stp_nested_num = 0;
static int dml_stp_nested_alloc = 0;

static void dml_stp_nested_free(void)
{
    if (dml_stp_nested_ids)
        GEN_FREE(dml_stp_nested_ids);
    if (dml_stp_nested_counts)
        GEN_FREE(dml_stp_nested_counts);
    dml_stp_nested_ids = dml_stp_nested_counts = nullptr;
    dml_stp_nested_num = dml_stp_nested_alloc = 0;
}

/* Adds count to the entry of id, appending it first when new. */
static int dml_stp_nested_add(int id, int count)
{
    for (int i = 0; i < dml_stp_nested_num; i++)
        if (dml_stp_nested_ids[i] == id) {
            dml_stp_nested_counts[i] += count;
            return E_OK;
        }
    if (dml_stp_nested_num >= dml_stp_nested_alloc) {
        int alloc = dml_stp_nested_alloc ? 2 * dml_stp_nested_alloc : 16;
        int *_new_buf = (int *)GEN_REALLOC(dml_stp_nested_ids, (size_t)alloc * sizeof(int));
        if (L_PTR(_new_buf)) {
            dml_stp_nested_ids = _new_buf;
            _new_buf = (int *)GEN_REALLOC(dml_stp_nested_counts, (size_t)alloc * sizeof(int));
            if (L_PTR(_new_buf))
                dml_stp_nested_counts = _new_buf;
        }
        if (!L_PTR(_new_buf)) {
            dml_stp_nested_free();
            GEN_ASSERT(L_PTR(_new_buf), DML_STP_STATUS_ARG);
        }
        dml_stp_nested_alloc = alloc;
    }
    dml_stp_nested_ids[dml_stp_nested_num] = id;
    dml_stp_nested_counts[dml_stp_nested_num++] = count;
    return E_OK;
}

static int dml_stp_nested_act(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    (void)stp_trans, (void)user_data, (void)stop_travel;
    GEN_RAISE(dml_stp_nested_add(stpid, 1));
    return E_OK;
}

/* dml__stp_nested_stps
 *     The distinct steps of a step's nesting with the number of placements
 *     of each: the deepest first and the step itself last with count 1; with
 *     direct_only, the step itself first and then the steps of its own
 *     table with nx x ny per line. The caller frees both arrays. Not to be
 *     called from inside another call of itself.
 * Returns 0, 48001 for bad arguments or a failed allocation, or the
 * travel's status. */
int dml__stp_nested_stps(int stpid, int direct_only, int **stpid_p, int **count_p, int *num_stpid_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (stpid_p) && L_PTR (count_p) && L_PTR (num_stpid_p), DML_STP_STATUS_ARG);
    *stpid_p = *count_p = nullptr;
    *num_stpid_p = 0;
    dml_stp_nested_free();
    int status = E_OK;
    if (direct_only) {
        status = dml_stp_nested_add(stpid, 1);
        const dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
        for (int k = 0; k < sr->num_s && status == E_OK; k++)
            status = dml_stp_nested_add(sr->s[k].id, sr->s[k].nx * sr->s[k].ny);
    } else {
        status = dml__stp_travel(stpid, 1, 1, dml_stp_nested_act, nullptr);
    }
    if (status != E_OK) {
        dml_stp_nested_free();
        GEN_RAISE(status);
    }
    *stpid_p = dml_stp_nested_ids;
    *count_p = dml_stp_nested_counts;
    *num_stpid_p = dml_stp_nested_num;
    dml_stp_nested_ids = dml_stp_nested_counts = nullptr;
    dml_stp_nested_num = dml_stp_nested_alloc = 0;
    return E_OK;
}

/* A growing list of ids. */
struct dml_stp_ids_struc {
    int *ids;
    int num;
    int alloc;
};

static int dml_stp_ids_add(dml_stp_ids_struc *list, int id)
{
    for (int i = 0; i < list->num; i++)
        if (list->ids[i] == id)
            return E_OK;
    if (list->num >= list->alloc) {
        int alloc = list->alloc ? 2 * list->alloc : 16;
        int *_new_buf = (int *)GEN_REALLOC(list->ids, (size_t)alloc * sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), DML_STP_STATUS_ARG);
        list->ids = _new_buf;
        list->alloc = alloc;
    }
    list->ids[list->num++] = id;
    return E_OK;
}

static int dml_stp_sr_ids_do(int stpid, int type, dml_stp_ids_struc *list)
{
    const dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
    for (int i = 0; i < sr->num_s; i++) {
        GEN_ASSERT(IS_GRP (sr->s[i].id), DML_STP_STATUS_ID);
        int id = sr->s[i].id;
        GEN_RAISE(dml_stp_sr_ids_do(id, type, list));
        if (type == -1 || ENT_TYPE(id) == type)
            GEN_RAISE(dml_stp_ids_add(list, id));
        sr = &dml_table[stpid].ptr.stp->sr;
    }
    return E_OK;
}

/* dml__stp_sr_ids
 *     The distinct entities repeated anywhere in the nesting of a step,
 *     depth first, of one entity type or of any (-1). The caller frees the
 *     array.
 * Returns 0, 48001 for bad pointers or a failed allocation, 48002 for a
 * line that does not repeat a step, symbol or footprint. */
int dml__stp_sr_ids(int stpid, int type, int **sr_ids, int *num_sr_ids)
{
    GEN_ASSERT(L_PTR (sr_ids) && L_PTR (num_sr_ids), DML_STP_STATUS_ARG);
    GEN_ASSERT(IS_GRP (stpid), DML_STP_STATUS_ID);
    *sr_ids = nullptr;
    *num_sr_ids = 0;
    dml_stp_ids_struc list = {nullptr, 0, 0};
    int status = dml_stp_sr_ids_do(stpid, type, &list);
    if (status != E_OK) {
        if (list.ids)
            GEN_FREE(list.ids);
        GEN_RAISE(status);
    }
    *sr_ids = list.ids;
    *num_sr_ids = list.num;
    return E_OK;
}

static int dml_stp_sr_find_trans_do(int id, int sr_id, int *found_p, mat_trans_struc *trans_p)
{
    const dml_sr_struc *sr = &dml_table[id].ptr.stp->sr;
    for (int i = 0; i < sr->num_s && !*found_p; i++) {
        const dml_sr_line_struc s = sr->s[i];
        if (s.id == sr_id) {
            dml_stp_trans_struc top, q;
            std::memset(&top, 0, sizeof(top));
            GEN_RAISE(dml_stp_travel_place(&s, 0, 0, &top, &q));
            *trans_p = q.trans;
            *found_p = 1;
            return E_OK;
        }
        GEN_ASSERT(IS_GRP (s.id), DML_STP_STATUS_ID);
        GEN_RAISE(dml_stp_sr_find_trans_do(s.id, sr_id, found_p, trans_p));
        sr = &dml_table[id].ptr.stp->sr;
    }
    return E_OK;
}

/* dml__stp_sr_find_trans
 *     Whether sr_id is repeated in the nesting of a step and, when it is,
 *     the transform of its first repeat within the step that holds the
 *     line; the identity otherwise.
 * Returns 0, 48001 for bad pointers, 48002 for ids that are not groups. */
int dml__stp_sr_find_trans(int stpid, int sr_id, int *found_p, mat_trans_struc *trans_p)
{
    int id = stpid;
    GEN_ASSERT(IS_GRP (id) && IS_GRP (sr_id), DML_STP_STATUS_ID);
    GEN_ASSERT(L_PTR (found_p) && L_PTR (trans_p), DML_STP_STATUS_ARG);
    *found_p = 0;
    std::memset(trans_p, 0, sizeof(*trans_p));
    GEN_RAISE(dml_stp_sr_find_trans_do(id, sr_id, found_p, trans_p));
    return E_OK;
}

/* Merges the limits of one layer (its nested layers included) into the box:
 * an unread layer is read with its special symbols first, a read one has
 * its limits recomputed when recalc is set. */
static int dml_stp_lyr_limits_merge(int lyrid, int recalc, mat_limits_struc *limits)
{
    if (!dml_table[lyrid].is_read)
        GEN_RAISE(dml__f_lyr_read(lyrid, 1));
    else if (recalc)
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    mat_limits_struc box;
    GEN_RAISE(dml__f_lyr_limits(lyrid, &box));
    GEN_RAISE(mat__trans_limits_union(&box, limits));
    return E_OK;
}

/* Runs the limits of the given layers inside one progress frame of the
 * given size; a cancel at a step gives 48015. */
static int dml_stp_limits_run(const char *frame, double size, const int *lyrids, int num, int recalc,
                              mat_limits_struc *limits)
{
    int stop = 0;
    progress_open_frame(frame, size, __FILE__, __LINE__, &stop);
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        char title[LEN_NAME + 32];
        std::snprintf(title, sizeof(title), "Layer limits - %s", dml_table[lyrids[i]].name);
        gen__com_progress_title(title);
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        if (stop) {
            status = DML_STP_STATUS_CANCEL;
            break;
        }
        status = dml_stp_lyr_limits_merge(lyrids[i], recalc, limits);
        if (status != E_OK)
            break;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (stop)
            status = DML_STP_STATUS_CANCEL;
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_limits_do
 *     The limits of a step, symbol or footprint over its layers (those of the
 *     step's own temporary state; with board_only, those of board context
 *     only), each covering the same-named layers of nested steps. Unread
 *     layers are read; with recalc, read layers have their limits
 *     recomputed. The box is empty when nothing is measured.
 * Returns 0, 48002, 48001, 48015 when cancelled, or a callee's status. */
int dml__stp_limits_do(int stpid, int recalc, int board_only, mat_limits_struc *limits)
{
    int id = stpid;
    GEN_ASSERT(IS_GRP (id), DML_STP_STATUS_ID);
    GEN_ASSERT(L_PTR (limits), DML_STP_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(limits));
    uint8_t temporary = dml_table[id].temporary;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &kids));
    int num = 0;
    for (int i = 0; i < kids.num_ids; i++) {
        int k = kids.ids[i];
        if (!IS_LYR(k) || dml_table[k].temporary != temporary)
            continue;
        if (board_only) {
            int context = 0;
            if (dml__lst_lyr_context(k, &context) != E_OK || context != DML_LYR_CONTEXT_BOARD)
                continue;
        }
        kids.ids[num++] = k;
    }
    int status = dml_stp_limits_run("Calculating step limits ...", num, kids.ids, num, recalc, limits);
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_limits
 *     The limits of a step over all its layers (see dml__stp_limits_do). */
int dml__stp_limits(int stpid, mat_limits_struc *limits)
{
    GEN_RAISE(dml__stp_limits_do(stpid, 0, 0, limits));
    return E_OK;
}

/* dml__stp_limits_board
 *     The limits of a step over its board layers. */
int dml__stp_limits_board(int stpid, mat_limits_struc *limits)
{
    GEN_RAISE(dml__stp_limits_do(stpid, 0, 1, limits));
    return E_OK;
}

/* dml__stp_limits_lyrs
 *     The limits of a step over its layers whose names are in the list.
 * Returns 0, 48002, 48001, 48015 when cancelled, or a callee's status. */
int dml__stp_limits_lyrs(int stpid, const char *const *names, int num_names, mat_limits_struc *limits)
{
    int id = stpid;
    GEN_ASSERT(IS_GRP (id), DML_STP_STATUS_ID);
    GEN_ASSERT(L_PTR (limits) && (num_names == 0 || L_PTR (names)) && num_names >= 0, DML_STP_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(limits));
    uint8_t temporary = dml_table[id].temporary;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &kids));
    int num = 0;
    for (int i = 0; i < kids.num_ids; i++) {
        int k = kids.ids[i];
        if (!IS_LYR(k) || dml_table[k].temporary != temporary)
            continue;
        for (int n = 0; n < num_names; n++)
            if (L_PTR(names[n]) && std::strcmp(names[n], dml_table[k].name) == 0) {
                kids.ids[num++] = k;
                break;
            }
    }
    int status = dml_stp_limits_run("Calculating step limits ...", num_names, kids.ids, num, 0, limits);
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}
