/* gdm_fsym.h (included from gdm.h)
 *     The Symbol Selection Popup (gdm_fsym.cpp): a popup that builds a
 *     standard symbol name from one of the 32 family forms, or picks one of
 *     the job's symbols, shows it in a small graphic view and hands the name
 *     to its opener's routine on "OK" and "Apply"; the family forms' fields
 *     and their conversion to and from a standard symbol record.
 * Contract: a popup is addressed by its page number; sizes are held in data
 * model units (10,160 to the mil), typed in mils (units 0) or microns
 * (units 1); an empty field reads as -1 and -1 writes an empty field.
 * Statuses: 160001 failed check, 160002 a size field that is no number or
 * negative, 160003 a count or angle field out of range, 160004 a special
 * symbol found neither in the job nor in the library job. */
#ifndef JOX_GDM_FSYM_H
#define JOX_GDM_FSYM_H

#include "dml.h"
#include "gui.h"

#include <string>

#define GDM_FSYM_STATUS_ARG 160001     /* failed argument or precondition */
#define GDM_FSYM_STATUS_SIZE 160002    /* a size field is not a number or negative */
#define GDM_FSYM_STATUS_COUNT 160003   /* a count or angle field out of range */
#define GDM_FSYM_STATUS_NOT_SYM 160004 /* a special symbol that does not exist */

#define GDM_FSYM_NUM_FAMILIES 32

/* The routine that creates a symbol of a name in a job (the New Symbol
 * popup's target); handed to gdm__fsym_init at start-up. */
typedef int (*gdm_fsym_cre_rtn)(int jobid, const char *name);
/* The opener's routines: the chosen name with the client value (OK and
 * Apply), and the client value after OK and Cancel have hidden the popup. */
typedef int (*gdm_fsym_sel_rtn)(const char *name, int client);
typedef int (*gdm_fsym_close_rtn)(int client);

/* One Symbol Selection Popup. */
struct gdm_fsym_popup_struc {
    int32_t page;     /* -1: free record */
    int32_t view;     /* the graphic view in "picture" */
    int32_t new_page; /* the New Symbol popup, -1 until opened */
    int32_t units;    /* 0 inch (mils), 1 metric (microns) */
    int32_t family;   /* the family whose form is shown */
    int32_t client;
    int32_t jobid; /* -1 when the job was deleted */
    int32_t lyrid; /* the preview layer, -1 when it was deleted */
    gdm_fsym_sel_rtn sel_rtn;
    gdm_fsym_close_rtn close_rtn;
};

/* Registers the change listener and keeps the symbol-creation routine. */
int gdm__fsym_init(gdm_fsym_cre_rtn cre_new_sym);

/* gdm__fsym_sel_popup_open
 *     Creates a hidden Symbol Selection Popup under the parent page, placed
 *     at (x, y) from its element parent_name. Writes its page number to
 *     *page_p; returns 0 or 160001. */
int gdm__fsym_sel_popup_open(int parent_pd, const char *parent_name, int jobid, int x, int y, int units, int client,
                             gdm_fsym_sel_rtn sel_rtn, gdm_fsym_close_rtn close_rtn, int *page_p);
/* Shows the popup and loads a name (a standard name fills its family's fields). */
int gdm__fsym_sel_popup_set_symbol(int page, const char *name);
/* Converts every family's fields to new units (0 inch, 1 metric). */
int gdm__fsym_sel_popup_set_units(int page, int units);
/* Closes the view and destroys the page; a page that is no popup is ignored. */
int gdm__fsym_sel_popup_close(int page);
/* Brings the graphic view up to date with the choice; draws when draw_now is set. */
int gdm__fsym_sel_popup_draw(int page, int draw_now);
/* The entity store's change listener. */
int gdm__fsym_inform(dml_inform_struc *inform);

/* The popup's record (for the family routines and tests); 160001 when no
 * record has the page. */
int gdm__fsym_find(int page, gdm_fsym_popup_struc **rec_p);
/* The number of records of the popup table (used and free). */
int gdm__fsym_table_len(void);
/* The popup's element descriptions (for tests and the page layer). */
int gdm__fsym_elements(const gui_page_e_struc **elements_p);

/* ---- the 32 family forms ---- */

/* Reads the family's fields into a zeroed record typed by the family. */
int gdm__fsym_fields_to_struc(int page, int family, int units, sym_struc *sym);
/* Writes the record's family fields (selecting the family first when asked). */
int gdm__fsym_struc_to_fields(int page, int units, int select_family, const sym_struc *sym);
int gdm__fsym_select_family(int page, int family);
/* Rebuilds the popup's "symbol" text from the shown family's fields. */
int gdm__fsym_update_symbol(int page, int units);
/* Fills the fields from a standard symbol name; other names change nothing. */
int gdm__fsym_set_from_name(int page, int units, const char *name);

/* Field readers and writers by kind; a reader writes -1 for an empty field. */
int gdm__fsym_read_size(int page, const char *elem, int units, int32_t *value_p);
int gdm__fsym_write_size(int page, const char *elem, int units, int32_t value);
/* kind: 0 count (>= 1), 1 angle (0..360), 2 rings (>= 0), 3 line angle (0..359) */
int gdm__fsym_read_int(int page, const char *elem, int kind, int32_t *value_p);
int gdm__fsym_write_int(int page, const char *elem, int kind, int32_t value);
int gdm__fsym_read_corners(int page, const char *elem, int32_t corners[4]);
int gdm__fsym_write_corners(int page, const char *elem, const int32_t corners[4]);

/* The element names of a family: its form and its fields in order. */
int gdm__fsym_family_form(int family, const char **form_p, const char **first_field_p);

/* ---- the New Symbol, Symbols Histogram and Symbol Replacement popups
 * (gdm_fsym_pop.cpp) ---- */

/* The symbol-creation routine given at start-up, and the refill of a
 * Symbol Selection Popup's list when it shows its special form. */
gdm_fsym_cre_rtn gdm__fsym_new_target(void);
int gdm__fsym_refresh_special(int page);

/* The "new" button of a Symbol Selection Popup: opens (once) and shows its
 * "New Symbol Popup". */
int gdm__fsym_new_open(int page);

struct dml_fsym_hist_struc;
/* The chosen rows (copies of the histogram entries) with the client value
 * and the popup's page; the popup's release with the same two. */
typedef int (*gdm_fsym_hist_sel_rtn)(const struct dml_fsym_hist_struc *hist, int num, int client, int page);
typedef int (*gdm_fsym_hist_close_rtn)(int client, int page);

/* One Symbols Histogram popup (page -1: free record). */
struct gdm_fsym_hist_struc {
    int32_t page;
    int32_t client;
    struct dml_fsym_hist_struc *fsym_hist; /* owned copy */
    int32_t num_fsym_hist;
    int32_t units;
    gdm_fsym_hist_sel_rtn ok_rtn, add_rtn;
    gdm_fsym_hist_close_rtn close_rtn;
};

/* gdm__fsym_hist_open
 *     Creates and shows a "Symbols Histogram Popup" of the entries, placed
 *     at (x, y) from an element of the parent page, one row "%-32s - %d"
 *     (name in units, count) per entry; rows and sel_type go to its list.
 *     OK and Add hand the selected entries to their routine and destroy the
 *     popup; the page's destruction frees the record and calls close_rtn.
 * Returns 0, 160001 or a callee's status. */
int gdm__fsym_hist_open(const struct dml_fsym_hist_struc *hist, int num, int units, int parent_pd,
                        const char *elem, int rows, int sel_type, int x, int y, int client, gdm_fsym_hist_sel_rtn ok_rtn,
                        gdm_fsym_hist_sel_rtn add_rtn, gdm_fsym_hist_close_rtn close_rtn, int *page_p);
/* Whether a histogram record has the page, and whether its page is visible. */
int gdm__fsym_hist_is_shown(int page, int *exists_p, int *visible_p);
/* The record of a histogram popup; 160001 when none has the page. */
int gdm__fsym_hist_find(int page, gdm_fsym_hist_struc **rec_p);
/* The bells the symbol popups rang since the program started. */
int gdm__fsym_bells(void);
/* A popup's text field, cut at max characters (reported with cond),
 * without blanks and tabs at its ends; also for the editor's popups. */
int gdm__fsym_field_text(int page, const char *name, size_t max, const char *cond, std::string *text);

typedef int (*gdm_fsym_repl_rtn)(int client, int page);
typedef int (*gdm_fsym_repl_close_rtn)(int page);

#define GDM_FSYM_MAX_MATCHES 100

/* One Symbol Replacement popup (page -1: free record). */
struct gdm_fsym_srep_struc {
    int32_t page;
    int32_t viewer_page; /* -1 until Show */
    int32_t viewer;      /* the viewer's graphic view, -1 until Show */
    int32_t units;
    int32_t jobid;
    int32_t client;
    int32_t matches[GDM_FSYM_MAX_MATCHES][3];
    int32_t num_matches;
    int32_t sel_match; /* -1 none */
    gdm_fsym_repl_rtn replace_rtn;
    gdm_fsym_repl_close_rtn close_rtn;
    int32_t tol;        /* the tolerance of the last matching */
    int32_t viewer_sym; /* the symbol the viewer was homed on, -1 none */
};

/* gdm__fsym_repl_open
 *     Creates the hidden "Symbol Replacement Popup" and fills its list of
 *     the job's symbols through the filter "contruct*". */
int gdm__fsym_repl_open(int parent_pd, const char *parent_name, int jobid, int x, int y, int units, int client,
                        gdm_fsym_repl_rtn replace_rtn, gdm_fsym_repl_close_rtn close_rtn, int *page_p);
int gdm__fsym_repl_show(int page);
/* Destroys the popup's viewer (when made) and page and frees its record. */
int gdm__fsym_repl_close(int page);
int gdm__fsym_repl_find(int page, gdm_fsym_srep_struc **rec_p);
/* The matching tolerance of the popup's "tol" text: read in the popup's
 * units, 0 to 5 mils; 1 mil when the text is no number. */
int gdm__fsym_repl_tol(int page, int32_t *tol_p);
/* The viewer's graphic view draw routine (tag: the popup's page). */
int gdm__fsym_repl_draw(int view, int gd, int page);

#endif
