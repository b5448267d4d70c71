/* gui_file.h
 *     File selection and JPEG files (included from gui.h). gui__file_dialog
 *     runs the toolkit's file dialog once; a table of persistent file-dialog
 *     records keeps dialogs with their own routines. The JPEG writer stores an
 *     RGB image (3 bytes a pixel, rows from the top) as a JPEG file; the
 *     reader decodes a JPEG file, optionally scaled down, into the module's
 *     one buffer, which stays valid until the next read.
 * Statuses: 37001 bad argument, failed table allocation or no dialog, 37002
 * no memory for a path copy; 36501 a JPEG file that cannot be opened, written
 * or decoded, or no memory for the image buffer. */
#ifndef JOX_GUI_FILE_H
#define JOX_GUI_FILE_H

#define GUI_FILE_STATUS_ARG 37001  /* bad argument, table allocation, no dialog */
#define GUI_FILE_STATUS_ALLOC 37002 /* no memory for a path copy */
#define GUI_JPEG_STATUS 36501      /* cannot open, write or decode; no memory */

#define GUI_FILE_PATH_LEN 512

/* Dialog modes: 0 open a file, 1 save a file, 2 choose a folder, 3 open a file
 * or accept a directory, 4 save a file or accept a directory. */

struct gui_file_struc;
/* Routine of a file-dialog record: (0, client data, record). */
typedef int (*gui_file_rtn)(void *widget, int client_data, struct gui_file_struc *rec);

/* A persistent file-dialog record. */
typedef struct gui_file_struc {
    gui_file_rtn ok_cb;
    gui_file_rtn cancel_cb;
    int client_data;
    char path[GUI_FILE_PATH_LEN + 1];
    int mode;
    void *dialog;
    unsigned char flag; /* 1 once the dialog is created */
    void *parent;
} gui_file_struc;

int gui__file_dialog(void *parent, int mode, const char *start, const char *const *filters, char *file_out,
                     char *dir_out, char *filter_out, int *ok_p);
int gui__file_create(void *parent, int grab, gui_file_rtn ok_cb, gui_file_rtn cancel_cb, int value1, int value2,
                     int client_data, int mode, gui_file_struc **rec_p);
int gui__file_popup(gui_file_struc *rec);
int gui__file_popup_filter(gui_file_struc *rec, const char *const *filters);
int gui__file_hide(void *rec_or_widget);
int gui__file_get_path(gui_file_struc *rec, char **path_p);
int gui__file_free(gui_file_struc *rec);
int gui__file_set_path(gui_file_struc *rec, const char *path);
int gui__file_set_mode(gui_file_struc *rec, int mode);

/* ---- JPEG files (gui_jpeg.cpp) ---- */

int gui__jpeg_write(const unsigned char *pixels, int width, int height, const char *path);
int gui__jpeg_read(const char *path, int denominator, int *width_p, int *height_p, unsigned char **pixels_p,
                   int *row_size_p);

#endif
