/* edt_notes.h
 *     The notes of a layer in an editor (included from edt.h): the
 *     "Electronic Notes" popup and the editor's notes state (edt_notes), the
 *     notes mouse state 23 and the note commands (edt_notes_mouse), the note
 *     markers (edt_notes_mrk) and the special note texts of the site file
 *     "hooks/note_options" (edt_notes_special).
 * Each editor has one popup, made at its first opening and afterwards only
 * shown and hidden; its state lives in the editor record (edt->notes, made
 * on first use, freed with the editor). A note passes the popup's filter when
 * from_time < cre_time < to_time and the user filter is empty or names the
 * note's author (any case). Notes are addressed by their index in the layer
 * (the popup shows index + 1). In the viewer the editing buttons are off and
 * the six note commands are not registered: the command language refuses
 * them (8008). Statuses: 154000 + serial, listed below. */
#ifndef JOX_EDT_NOTES_H
#define JOX_EDT_NOTES_H

#define EDT_NOTES_STATUS_ARG 154001      /* argument, precondition, no special list */
#define EDT_NOTES_STATUS_NO_LYR 154002   /* a layer name not found ("Layer : %s") */
#define EDT_NOTES_STATUS_FROM 154004     /* the From text is not a date */
#define EDT_NOTES_STATUS_TO 154005       /* the To text is not a date */
#define EDT_NOTES_STATUS_USER 154006     /* a user name not among the known users */
#define EDT_NOTES_STATUS_NEED_LYR 154007 /* an action that needs a layer without one */
#define EDT_NOTES_STATUS_NO_CUR 154008   /* delete-one without a current note */
#define EDT_NOTES_STATUS_NO 154009       /* a delete question answered "no" */
#define EDT_NOTES_STATUS_LONG 154013     /* a note text cut to 999 characters */

#define EDT_NOTES_STATE 23          /* the editor's notes mouse state */
#define EDT_NOTES_TEXT_MAX 999      /* characters a note text keeps */
#define EDT_NOTES_NO_BOUND 2147483647
#define EDT_NOTES_MAX_SPECIAL 1000  /* entries of the special list, built-ins included */

/* The notes state of one editor. */
struct edt_notes_state_struc {
    int32_t page_num;  /* the popup's page, -1 until first made */
    int32_t lyrid;     /* the layer shown, NULL_DID none */
    int32_t stage;     /* 0 none, 1 pick a note, 2 pick a location */
    int32_t mode;      /* 0 none, 1 display, 2 add, 3 move, 4 copy, 5 delete */
    int32_t from_time; /* lower bound, 0 none */
    int32_t to_time;   /* upper bound, EDT_NOTES_NO_BOUND none */
    int32_t cur;       /* the current note's index, -1 none */
    char user[65];     /* user filter, empty: every user */
    int32_t x, y;      /* the picked location; both 0: none */
    int32_t pan;       /* 1: centre the view on a note made current */
    int32_t special;   /* the chosen special text */
    int32_t prev;      /* the note current before the last change */
};

/* ---- edt_notes: the popup and its state ---- */

/* The notes state of an editor in use (made with its initial values on
 * first use), else null after the report. */
edt_notes_state_struc *edt__notes_state(int edt_num);
int edt__notes_free(int edt_num);
int edt__notes_popup(int edt_num, int lyrid);
int edt__notes_refresh(int edt_num);
int edt__notes_fill_list(int edt_num);
int edt__notes_show_note(int edt_num, int lyrid, int ind);
int edt__notes_show_selected(int edt_num);
int edt__notes_show_layer(int edt_num);
int edt__notes_set_layer(int edt_num, const char *name);
int edt__notes_set_user(int edt_num, const char *name);
/* A date bound typed into "from_text" (to 0) or "to_text" (to 1). */
int edt__notes_set_date(int edt_num, int to, const char *text);
int edt__notes_prev(int edt_num);
int edt__notes_next(int edt_num);
int edt__notes_passes(int edt_num, int ind, int lyrid, int *passes_p);
int edt__notes_list_pos(int edt_num, int ind, int *pos_p);
int edt__notes_pan_to(int edt_num, int x, int y);
int edt__notes_update_buttons(int edt_num);
int edt__notes_highlight(int pd, const char *name, int on);
/* The list's selection (the selected items' client values, one or none). */
int edt__notes_list_selected(int edt_num, const int *data, int num);
int edt__notes_close(int edt_num);
/* Local midnight of the day of a time, and of the next day. */
int edt__notes_day_bounds(long long now, int *from_p, int *to_p);

/* ---- edt_notes_mouse: the notes mouse state and the note commands ---- */

int edt__notes_enter_state(int edt_num);
/* The mode buttons: 1 display, 2 add, 3 move, 4 copy, 5 delete. */
int edt__notes_mode_button(int edt_num, int mode);
int edt__notes_del_text(int edt_num);
int edt__notes_del_text_all(int edt_num);
/* The note field's text was activated: cut to 999 and run "note_change". */
int edt__notes_text_changed(int edt_num, const char *text);
int edt__notes_execute(int edt_num);
int edt__notes_run_add(int edt_num);
int edt__notes_run_change(int edt_num, const char *text);
int edt__notes_run_move(int edt_num);
int edt__notes_run_copy(int edt_num);
int edt__notes_run_delete(int edt_num);
int edt__notes_run_delete_all(int edt_num);
int edt__notes_cmd_add(int edt_num, int lyrid, int x, int y, const char *user, const char *text, int *note_n_p);
int edt__notes_cmd_copy(int edt_num, int lyrid, int x, int y, const char *user, int note_n);
int edt__notes_cmd_move(int edt_num, int lyrid, int x, int y, const char *user, int note_n);
int edt__notes_cmd_change(int edt_num, int lyrid, int note_n, const char *user, const char *text);
int edt__notes_cmd_delete(int edt_num, int lyrid, int note_n);
int edt__notes_cmd_delete_all(int edt_num, int lyrid, int from, int to, const char *user);
/* Commas become "^" (encode) and back (decode, after the length check);
 * the out text is new, the caller frees it with GEN_FREE. */
int edt__notes_encode_text(const char *text, char **out_p);
int edt__notes_decode_text(const char *text, char **out_p);
/* Cuts a text of 1000 characters or more to 999 in place, with the report
 * "Data ignored : %s" (154013) and the bell; succeeds. */
int edt__notes_check_length(char *text);

/* ---- edt_notes_mrk: note markers ---- */

int edt__notes_draw_markers(int edt_num, int gd, int plane, int value, int erase);
int edt__notes_draw_layer_markers(int edt_num, int lyrid, int size, int gd, int plane, int value, int erase,
                                  void *stipple);
int edt__notes_draw_marker(int edt_num, int current, int x, int y, int gd, int plane, int value, int size,
                           int erase, void *stipple);
int edt__notes_redraw_marker(int edt_num, int ind, int erase);
int edt__notes_redraw_current(int edt_num);
int edt__notes_draw_location(int edt_num, int mode, int x, int y);

/* ---- edt_notes_special: special note texts ---- */

int edt__notes_special_load(void);
/* The number of entries (0: no list), and an entry's name and text (null
 * when the index is out of range). */
int edt__notes_special_num(void);
const char *edt__notes_special_name(int ind);
const char *edt__notes_special_text(int ind);
int edt__notes_special_pb(int pd, const char *name);
int edt__notes_special_ok(int pd, const char *chosen);

#endif
