/* edt_lyr_clip.cpp
 *     Clipping layers of the editor's step by an area: the points of the
 *     commands clip_area_strt and clip_area_xy, the worker of clip_area_end
 *     (the affected layers or one named layer, by a rectangle, a polygon or
 *     the step's profile with a margin, keeping the inside or the outside,
 *     under one undo step) and the filter that restricts a layer to the area,
 *     which the popup's preview uses as well. */
#include "edt.h"
#include "edt_lyr_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using edt_lyr_frame::rec;
using edt_lyr_frame::take_back;

/* Checks the area before any layer changes. */
int check_area(const edt_struc *edt, int area, int area_type)
{
    const edt_lyr_clip_struc *clip = &edt->g.clip;
    if (area == 1) {
        GEN_RAISE(dml__stp_prf_check(edt->stpid));
    } else if (area == 0 && area_type == 1) {
        GEN_RAISE(dml__f_filter_area_alloc(clip->xy_p, clip->num_xy, 0));
    } else if (area == 0 && area_type == 0) {
        if (clip->num_xy < 2) {
            GEN_TRACE();
            return EDT_LYR_STATUS_NO_AREA;
        }
    } else {
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    return E_OK;
}

/* The layers to clip: the named one, or the editor's affected layers. */
int clip_layers(int edt_num, const edt_struc *edt, int layers_mode, const char *layer, dml_id_list_struc *ids)
{
    if (layers_mode == 1) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, layer, edt->stpid, 0, &exists, &lyrid));
        if (!exists) {
            gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer - %s")), layer);
            GEN_TRACE();
            return EDT_LYR_STATUS_NO_LYR;
        }
        ids->ids = (int32_t *)GEN_MALLOC(sizeof(int32_t));
        GEN_ASSERT(L_PTR (ids->ids), EDT_LYR_STATUS_ARG);
        ids->ids[0] = lyrid;
        ids->num_ids = 1;
        return E_OK;
    }
    GEN_RAISE(edt__lyr_affected_list(edt_num, 0, ids));
    if (ids->num_ids == 0) {
        if (ids->ids)
            GEN_FREE(ids->ids);
        ids->ids = nullptr;
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_AFFECTED;
    }
    return E_OK;
}

/* The live features the area filter does not pass lie wholly on the side
 * that goes: they are deleted, saved under the undo step first. */
int delete_apart(int lyrid, const f_filter *filter, int undo_id, int undo_owner, dml_f_online_struc *online)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(L_PTR (lyr), EDT_LYR_STATUS_ARG);
    ind_str list;
    dml__f_ind_str_init(&list);
    int status = E_OK;
    for (int i = 0; i < lyr->num_f && status == E_OK; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f))
            continue;
        uint8_t found = 0;
        status = dml__f_filter_match(lyrid, f, filter, 0, 0, &found);
        if (status == E_OK && !found)
            status = dml__f_ind_str_add(&list, F_IND(f));
    }
    if (status == E_OK && list.num_ind > 0) {
        status = dml__data_undo_save(lyrid, undo_owner, undo_id, 2, &list);
        if (status == E_OK)
            status = dml__fglobal_delete(lyrid, DML_F_FIND_LIST, &list, 1, nullptr, online);
    }
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    return E_OK;
}

/* Reads, filters and clips one layer (steps 2 to 5 of each layer). */
int clip_one(int edt_num, edt_struc *edt, int lyrid, int area, int area_type, int inout, int contour_cut,
             int margin, int undo_id, dml_f_online_struc *online)
{
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    f_filter filter;
    std::memset(&filter, 0, sizeof(filter));
    GEN_RAISE(edt__lyr_clip_filter(edt_num, lyrid, area, area_type, edt->g.clip.xy_p, edt->g.clip.num_xy, inout,
                                   margin, &filter));
    int status = delete_apart(lyrid, &filter, undo_id, edt_num, online);
    if (status == E_OK)
        status = dml__f_lyr_clip(lyrid, &filter, (uint8_t)(inout == 1), contour_cut ? 1 : 0, undo_id, edt_num,
                                 online);
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    return E_OK;
}

} // namespace

/* edt__lyr_clip_area_strt
 *     The worker of clip_area_strt: forgets the points given so far.
 * Returns 0 or 131001. */
int edt__lyr_clip_area_strt(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->g.clip.xy_p)
        GEN_FREE(edt->g.clip.xy_p);
    edt->g.clip.xy_p = nullptr;
    edt->g.clip.num_xy = 0;
    return E_OK;
}

/* edt__lyr_clip_area_xy
 *     The worker of clip_area_xy: appends the point (world units). A failed
 *     growth leaves the list as it was. Returns 0 or 131001. */
int edt__lyr_clip_area_xy(int edt_num, int x, int y)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    edt_lyr_clip_struc *clip = &edt->g.clip;
    const int size = (clip->num_xy + 1) * (int)sizeof(mat_point_struc);
    mat_point_struc *_new_buf =
        (mat_point_struc *)(clip->xy_p ? GEN_REALLOC(clip->xy_p, size) : GEN_MALLOC(size));
    GEN_ASSERT(L_PTR(_new_buf), EDT_LYR_STATUS_ARG);
    clip->xy_p = _new_buf;
    clip->xy_p[clip->num_xy].x = x;
    clip->xy_p[clip->num_xy].y = y;
    clip->num_xy++;
    return E_OK;
}

/* edt__lyr_clip_filter
 *     A filter of one layer restricted to the area: the profile (enlarged by
 *     the margin on every side when it is not 0), the box of two points or
 *     the polygon of the points; in area mode 4 (touching) for inout 0, 6
 *     (not within) for inout 1. Fills *f_filter_p, whose owned parts the
 *     caller frees with dml__f_filter_free. Returns 0, 131001, 131021 (no
 *     profile), or a callee's status. */
int edt__lyr_clip_filter(int edt_num, int lyrid, int area, int area_type, const mat_point_struc *p, int num_p,
                         int inout, int margin, f_filter *f_filter_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (f_filter_p), EDT_LYR_STATUS_ARG);
    f_filter filter;
    std::memset(&filter, 0, sizeof(filter));
    GEN_RAISE(dml__f_filter_init(&filter));
    int mode = 0;
    if (inout == 0) {
        mode = 4;
    } else if (inout == 1) {
        mode = 6;
    } else {
        dml__f_filter_free(&filter);
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    int status = E_OK;
    if (area == 1) {
        mat_poly_struc *poly = nullptr;
        dml_f_struc prf;
        status = dml__stp_prf_poly(edt->stpid, &poly, &prf);
        if (status == E_OK && !poly) {
            dml__f_filter_free(&filter);
            GEN_TRACE();
            return EDT_LYR_STATUS_NO_AREA;
        }
        if (status == E_OK) {
            /* the surface's contour is the profile's outline */
            if (margin != 0)
                status = dml__f_resize(&prf, 2 * margin, nullptr);
            if (status == E_OK)
                status = dml__f_filter_add_cont(lyrid, F_SURFACE_CONT(&prf), mode, &filter);
            dml__f_arr_free(&prf, 1);
        }
    } else if (area == 0) {
        if (!L_PTR (p) || num_p < 0) {
            dml__f_filter_free(&filter);
            GEN_ASSERT(L_PTR (p) && num_p >= 0, EDT_LYR_STATUS_ARG);
        }
        if (area_type == 0) {
            if (num_p != 2) {
                dml__f_filter_free(&filter);
                GEN_ASSERT(num_p == 2, EDT_LYR_STATUS_ARG);
            }
            const mat_limits_struc box = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y),
                                          std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
            status = dml__f_filter_set_box(lyrid, &box, mode, &filter);
        } else if (area_type == 1) {
            status = dml__f_filter_add_poly(lyrid, p, num_p, mode, &filter);
        } else {
            dml__f_filter_free(&filter);
            GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
        }
    } else {
        dml__f_filter_free(&filter);
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    if (status != E_OK) {
        dml__f_filter_free(&filter);
        GEN_TRACE();
        return status;
    }
    *f_filter_p = filter;
    return E_OK;
}

/* edt__lyr_clip_area_end
 *     The worker of clip_area_end: clips the named layer (layers_mode 1) or
 *     the affected layers by the area of the clip_area_xy points (area 0:
 *     rectangle, area_type 0, or polygon) or by the profile (area 1, enlarged
 *     by margin), keeping what lies inside (inout 0) or outside (1); what
 *     crosses the boundary is cut as contours when contour_cut is non-zero.
 *     The points stay, so a second call clips by the same area again. One
 *     undo step holds every layer; a failure or a cancel undoes it. Returns
 *     0, 131001 (bad arguments, no online-check record), 131010 (extended
 *     text "Layer - %s"), 131013 (cancelled), 131015, 131021, 44026 (a
 *     polygon that is no legal closed outline), or a callee's status. */
int edt__lyr_clip_area_end(int edt_num, int layers_mode, const char *layer, int area, int area_type, int inout,
                           int contour_cut, int margin)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    dml_f_online_struc *online = &ochk->online;
    GEN_RAISE(check_area(edt, area, area_type));
    if (layers_mode == 1)
        GEN_ASSERT(L_PTR (layer), EDT_LYR_STATUS_ARG);
    dml_id_list_struc ids{};
    GEN_RAISE(clip_layers(edt_num, edt, layers_mode, layer, &ids));

    int status = edt__fdrc_reduce_online(edt_num);
    int undo_id = -1;
    if (status == E_OK)
        status = dml__data_undo_open(edt_num, &undo_id);
    int cancelled = 0;
    if (status == E_OK) {
        gen__com_progress_show(1);
        const char *frame = GEN_NLS_KEY("Clipping features ...");
        int ignored = 0;
        progress_open_frame(frame, ids.num_ids, __FILE__, __LINE__, &ignored);
        for (int i = 0; i < ids.num_ids; i++) {
            char name[LEN_NAME + 1] = "";
            dml_data_arg a = DML_ARG("name", name);
            status = dml__data_get(ids.ids[i], &a, 1);
            if (status != E_OK)
                break;
            char title[LEN_DESC + 1];
            std::snprintf(title, sizeof(title), gen__nls_nlst(GEN_NLS_KEY("Clipping layer - %s")), name);
            gen__com_progress_title(title);
            int stop = 0;
            progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
            if (!stop)
                status = clip_one(edt_num, edt, ids.ids[i], area, area_type, inout, contour_cut, margin, undo_id,
                                  online);
            int stop2 = 0;
            progress_step_close(frame, 0, __FILE__, __LINE__, &stop2);
            if (stop || stop2) {
                cancelled = 1;
                break;
            }
            if (status != E_OK)
                break;
        }
        progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    }
    if (ids.ids)
        GEN_FREE(ids.ids);
    if (status != E_OK || cancelled) {
        take_back(edt_num, undo_id);
        if (cancelled && status == E_OK)
            return EDT_LYR_STATUS_DECLINED;
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}
