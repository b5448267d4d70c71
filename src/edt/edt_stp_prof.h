/* edt_stp_prof.h (included from edt.h)
 *     The step profile drawn in an editor: the polygon commands
 *     "profile_poly_strt", "profile_poly_seg", "profile_poly_crv" and
 *     "profile_poly_end" with setting a step's profile as one undo step
 *     (edt_stp_prof_cmd.cpp); the profile by rectangle (mouse state 106) and
 *     by polygon (mouse state 107), the "Profile Options Popup" and the
 *     issuing of a drawn polygon as those commands (edt_stp_prof.cpp).
 * Contract: the state lives in the editor record (edt->g.m.prf) for one
 * opening of the editor; edt__stp_prof_free releases its edges when the
 * editor closes. An arc's clockwise bit travels unchanged: the issuer
 * writes it into the field "cw" and the curve command stores it as given.
 * Statuses (module 138, beside edt_stp.h): 138001 failed precondition or
 * allocation, 138012 an edge or end before any start, 138013 no edge or
 * no legal closed polygon; the options popup's callbacks 124001; callee
 * statuses are passed on with a trace. */
#ifndef JOX_EDT_STP_PROF_H
#define JOX_EDT_STP_PROF_H

#include "dml.h"
#include "mat.h"

#include <cstdint>

#define EDT_STP_STATUS_NOT_STARTED 138012
#define EDT_STP_STATUS_BAD_POLY 138013
#define EDT_STP_STATUS_POPUP_ARG 124001

/* Kinds of a drawn profile's curve state. */
#define EDT_PRF_CURVE_NONE 0   /* no point of the current curve yet */
#define EDT_PRF_CURVE_START 1  /* start given, the centre is expected */
#define EDT_PRF_CURVE_CENTER 2 /* centre given, the end is expected */

/* The profile state of an editor. */
struct edt_stp_prf_struc {
    /* the rectangle (state 106) */
    int32_t rect_pending; /* the first corner was given */
    int32_t x1, y1;       /* first corner, world units */
    int32_t x2, y2;       /* second corner, follows the pointer */
    /* the polygon (state 107) */
    int32_t page;        /* the Profile Options Popup, -1 until made */
    int32_t cur_shape;   /* MAT_SHAPE_SEG or MAT_SHAPE_CURVE: the next edge's kind */
    int32_t cw;          /* 1 "Clockwise ", 0 "CClockwise" */
    int32_t curve_state; /* EDT_PRF_CURVE_* */
    int32_t user;        /* 1: the profile polygon goes to the sub-panel tool */
    int32_t reentering;  /* the state is being entered again from itself */
    mat_shape_struc *shape; /* the edges, the moving one last; owned */
    int32_t num_shape;
    /* the chain of the polygon commands */
    struct {
        mat_shape_struc *edges; /* owned */
        int32_t count;
        int32_t started;
        int32_t x, y; /* the start point */
    } poly;
};

/* The yes/no question of the polygon state: *ok_p 1 for yes. */
typedef int (*edt_stp_prof_question_rtn)(int edt_num, const char *question, int *ok_p);

/* ---- edt_stp_prof_cmd: the polygon commands ---- */

int edt__stp_profile_poly_strt_exec(int edt_num, int x, int y);
int edt__stp_profile_poly_seg_exec(int edt_num, int x, int y);
int edt__stp_profile_poly_crv_exec(int edt_num, int xc, int yc, int xe, int ye, int cw);
int edt__stp_profile_poly_arc_exec(int edt_num, int xe, int ye, double sweep);
int edt__stp_profile_poly_end_exec(int edt_num);
/* Sets the editor's step's profile from the record under one undo step and
 * redraws the editor's items and overview. */
int edt__stp_profile_set(int edt_num, const dml_prf_set_struc *prf_set);

/* ---- edt_stp_prof: the profile states and the options popup ---- */

/* The profile state as at an editor's opening (no popup, segments,
 * clockwise), and its release when the editor closes. */
void edt__stp_prof_reset(edt_stp_prf_struc *prf);
int edt__stp_prof_free(int edt_num);
/* The viewer hands its editor question over at start-up (null: a plain
 * question over the editor window). */
int edt__stp_prof_set_question_rtn(edt_stp_prof_question_rtn rtn);

/* The editor menu's entry: action 0 rectangle, 3 limits, 4 affected
 * layers, 5 polygon; from_sel: the profile of the selection. */
int edt__stp_profile_popup(int edt_num, int action, int from_sel);
int edt__stp_profile_options_popup(int edt_num);
int edt__stp_profile_cmds(int edt_num);
int edt__stp_profile_define_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__stp_profile_shape_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__stp_profile_cw_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__stp_profile_close_cb(int pd, const char *name, struct gui_page_resp_struc *resp);

/* ---- edt_stubs: the full system's profile operations (each prints its
 * name, rings the bell and changes nothing) ---- */

int edt__comm_profile_rect_exec(int edt_num, int x1, int y1, int x2, int y2);
int edt__comm_profile_sel_exec(int edt_num);
int edt__comm_profile_limits_exec(int edt_num);
int edt__comm_profile_affected_exec(int edt_num);

#endif
