/* gdm_eda_step.cpp
 *     A whole step's components drawn into a drawing descriptor: the
 *     step-and-repeat instances first (each nested step at its place), then
 *     the components of each side whose component layer is the given layer.
 *     The editor's slot colour and display options come through a routine
 *     it registers; without it the descriptor's colour and plain options
 *     are used. */
#include "gdm.h"

#include <cstring>

namespace
{

gdm_eda_step_disp_rtn disp_rtn = nullptr;

int side_check(int ns)
{
    if (!(ns <= EDA_SIDE_BOT)) {
        gen__log_report("INTERNAL", "(ns <= EDA_SIDE_BOT) at %s %d\n", __FILE__, __LINE__);
        return GDM_EDA_STATUS_ARG;
    }
    return E_OK;
}

bool meets(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

/* The components of the step's own sides on lyrid. */
int draw_own(int gd, int stpid, int lyrid, int edt_num, int font_size, const mat_limits_struc *box,
             const mat_trans_struc *trans, int active_only, int *drawn_p)
{
    for (int ns = EDA_SIDE_TOP; ns < 2; ns++)
        GEN_RAISE(gdm__eda_draw_side_comps(gd, stpid, lyrid, ns, edt_num, font_size, box, trans, active_only,
                                           drawn_p));
    return E_OK;
}

int draw_step(int gd, int stpid, int lyrid, int edt_num, int font_size, const mat_limits_struc *box,
              const mat_trans_struc *trans, int nested, int *stop_p, int active_only, int *drawn_p)
{
    if (nested) {
        char lyr_name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(lyrid, lyr_name));
        dml_sr_struc sr{};
        dml_data_arg a = DML_ARG("sr", &sr);
        GEN_RAISE(dml__data_get(stpid, &a, 1));
        int status = E_OK;
        for (int l = 0; status == E_OK && l < sr.num_s; l++)
            for (int ix = 0; status == E_OK && ix < sr.s[l].nx; ix++)
                for (int iy = 0; status == E_OK && iy < sr.s[l].ny; iy++) {
                    if (stop_p && *stop_p) {
                        if (sr.s)
                            GEN_FREE(sr.s);
                        return E_OK;
                    }
                    int sr_stp = NULL_DID;
                    mat_trans_struc t{};
                    mat_limits_struc lim{};
                    status = dml__stp_sr_trans(stpid, l, ix, iy, &sr_stp, &t, &lim);
                    if (status != E_OK)
                        break;
                    if (trans)
                        status = mat__trans_compose(&t, trans);
                    int32_t found = 0;
                    int sub_lyr = NULL_DID;
                    if (status == E_OK)
                        status = dml__data_find(DML_ENT_TYPE_LYR, lyr_name, sr_stp, 0, &found, &sub_lyr);
                    if (status == E_OK && found)
                        status = draw_step(gd, sr_stp, sub_lyr, edt_num, font_size, box, &t, 1, stop_p, active_only,
                                           drawn_p);
                }
        if (sr.s)
            GEN_FREE(sr.s);
        GEN_RAISE(status);
        if (stop_p && *stop_p)
            return E_OK;
    }
    GEN_RAISE(draw_own(gd, stpid, lyrid, edt_num, font_size, box, trans, active_only, drawn_p));
    return E_OK;
}

} // namespace

/* gdm__eda_draw_side_comps
 *     The components of one side (top or bottom) of a step when lyrid is
 *     that side's component layer, in the slot colour, font and window of
 *     gdm__eda_draw_step_comps; *drawn_p counts them (the break routine
 *     runs after every 100). Returns 0, 168001 for another side, or a
 *     callee's status. */
int gdm__eda_draw_side_comps(int gd, int stpid, int lyrid, int ns, int edt_num, int font_size,
                             const mat_limits_struc *box, const mat_trans_struc *trans, int active_only, int *drawn_p)
{
    GEN_ASSERT(L_PTR(drawn_p), GDM_EDA_STATUS_ARG);
    GEN_RAISE(side_check(ns));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int ok = 0;
    GEN_RAISE(dml__eda_is_side_comp_lyr(edaid, ns, lyrid, &ok));
    if (!ok)
        return E_OK;
    gdm_eda_disp_struc disp{0, font_size, 0, 1, 0, 0};
    int pixel = -1;
    if (disp_rtn)
        GEN_RAISE(disp_rtn(edt_num, lyrid, &pixel, &disp));
    if (pixel >= 0)
        GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    int char_size = 0;
    GEN_RAISE(gdm__eda_font(gd, font_size, &char_size));
    mat_limits_struc window{};
    if (box) {
        window = *box;
        int p[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_world_to_win(gd, box->x_min, box->y_max, &p[0], &p[1]));
        GEN_RAISE(gui__x_world_to_win(gd, box->x_max, box->y_min, &p[2], &p[3]));
        GEN_RAISE(gui__x_set_clip(gd, p[0], p[1], p[2] - p[0] + 1, p[3] - p[1] + 1));
    } else {
        int v[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, v));
        window = mat_limits_struc{v[0], v[1], v[2], v[3]};
    }
    mat_limits_struc stp_box{};
    GEN_RAISE(dml__stp_limits(stpid, &stp_box));
    if (trans && stp_box.x_min <= stp_box.x_max)
        mat__trans_limits(&stp_box, trans);
    if (stp_box.x_min <= stp_box.x_max && !meets(stp_box, window))
        return E_OK;
    double scale = 0.0;
    GEN_RAISE(gui__x_get_ratio(gd, &scale));
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps(edaid, ns, 1, &num));
    for (int c = 0; c < num; c++) {
        if (active_only) {
            int active = 0;
            GEN_RAISE(dml__eda_is_comp_active(edaid, ns, c, &active));
            if (!active)
                return E_OK;
        }
        GEN_RAISE(gdm__eda_draw_comp(edaid, ns, c, -1, trans, gd, &disp, &window, char_size, scale));
        ++*drawn_p;
        if (*drawn_p % 100 == 0)
            GEN_RAISE(gdm__gdisp_break(*drawn_p));
    }
    return E_OK;
}

int gdm__eda_set_step_disp_rtn(gdm_eda_step_disp_rtn rtn)
{
    disp_rtn = rtn;
    return E_OK;
}

/* gdm__eda_draw_step_comps
 *     The components of a step (and, nested, of its repeated steps) on one
 *     component layer into a descriptor, placed by trans; *stop_p set ends
 *     the walk of the repeats. */
int gdm__eda_draw_step_comps(int gd, int stpid, int lyrid, int edt_num, int font_size, const mat_limits_struc *box,
                             const mat_trans_struc *trans, int nested, int *stop_p, int active_only)
{
    int drawn = 0;
    GEN_RAISE(draw_step(gd, stpid, lyrid, edt_num, font_size, box, trans, nested, stop_p, active_only, &drawn));
    return E_OK;
}
