/* gui_file.cpp
 *     File selection: one run of the toolkit's file dialog that remembers the
 *     path chosen last, and the table of persistent file-dialog records with
 *     their own accept and cancel routines. */
#include "gui.h"

#include <cstdio>
#include <cstring>

namespace
{

/* The path chosen last through gui__file_dialog. */
char last_path[GUI_FILE_PATH_LEN + 1] = "";

gui_file_struc **file_table = nullptr;
int num_files = 0, cap_files = 0;

bool in_table(const void *p)
{
    for (int i = 0; i < num_files; i++)
        if (file_table[i] == p)
            return true;
    return false;
}

/* Appends a zeroed record; the table grows by twice its size, at least 10 and
 * at most 1,000,000 records at a time. */
int append_record(gui_file_struc **rec_p)
{
    if (num_files >= cap_files) {
        int grow = 2 * cap_files;
        if (grow < 10)
            grow = 10;
        if (grow > 1000000)
            grow = 1000000;
        void *_new_buf = GEN_REALLOC(file_table, (size_t)(cap_files + grow) * sizeof(gui_file_struc *));
        GEN_ASSERT(L_PTR(_new_buf), GUI_FILE_STATUS_ARG);
        file_table = static_cast<gui_file_struc **>(_new_buf);
        cap_files += grow;
    }
    gui_file_struc *rec = static_cast<gui_file_struc *>(GEN_CALLOC(1, sizeof(gui_file_struc)));
    GEN_ASSERT(L_PTR(rec), GUI_FILE_STATUS_ARG);
    file_table[num_files++] = rec;
    *rec_p = rec;
    return E_OK;
}

int popup(gui_file_struc *rec, const char *const *filters)
{
    GEN_ASSERT(L_PTR(rec), GUI_FILE_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(rec->dialog), GUI_FILE_STATUS_ARG);
    int ok = 0;
    GEN_RAISE(gui__qt_file_dialog(rec->dialog, rec->mode, rec->path, GUI_FILE_PATH_LEN, filters, nullptr, nullptr,
                                  nullptr, &ok, 0, nullptr));
    gui_file_rtn rtn = ok ? rec->ok_cb : rec->cancel_cb;
    if (rtn)
        GEN_RAISE(rtn(nullptr, rec->client_data, rec));
    return E_OK;
}

} // namespace

/* gui__file_dialog
 *     Runs the toolkit's file dialog in a mode on a start path (an empty or
 *     null one starts where the last dialog ended) and deletes it; the chosen
 *     file, directory and filter go to the out buffers (LEN_PATH + 1 bytes)
 *     and *ok_p is 1 when the user accepted. Returns 0 or 37001. */
int gui__file_dialog(void *parent, int mode, const char *start, const char *const *filters, char *file_out,
                     char *dir_out, char *filter_out, int *ok_p)
{
    if (ok_p)
        *ok_p = 0;
    if (gui__x_no_display())
        return E_OK;
    void *fileDialog = nullptr;
    GEN_RAISE(gui__qt_create_file_dialog(parent, nullptr, 0, 0, 0, &fileDialog));
    GEN_ASSERT(L_PTR(fileDialog), GUI_FILE_STATUS_ARG);
    char path[GUI_FILE_PATH_LEN + 1];
    std::snprintf(path, sizeof(path), "%s", start ? start : "");
    int ok = 0;
    const int status = gui__qt_file_dialog(fileDialog, mode, path, GUI_FILE_PATH_LEN, filters, file_out, dir_out,
                                           filter_out, &ok, 1, last_path);
    gui__qt_destroy(fileDialog);
    GEN_RAISE(status);
    if (ok_p)
        *ok_p = ok;
    return E_OK;
}

/* gui__file_create
 *     Adds a record with its routines, client data and mode, and creates its
 *     dialog under the parent. The grab flag must not be 0. */
int gui__file_create(void *parent, int grab, gui_file_rtn ok_cb, gui_file_rtn cancel_cb, int value1, int value2,
                     int client_data, int mode, gui_file_struc **rec_p)
{
    GEN_ASSERT(grab, GUI_FILE_STATUS_ARG);
    GEN_ASSERT(L_PTR(rec_p), GUI_FILE_STATUS_ARG);
    gui_file_struc *rec = nullptr;
    GEN_RAISE(append_record(&rec));
    rec->ok_cb = ok_cb;
    rec->cancel_cb = cancel_cb;
    rec->client_data = client_data;
    rec->mode = mode;
    rec->parent = parent;
    rec->path[0] = '\0';
    if (!gui__x_no_display()) {
        GEN_RAISE(gui__qt_create_file_dialog(parent, nullptr, client_data, value1, value2, &rec->dialog));
        GEN_ASSERT(L_PTR(rec->dialog), GUI_FILE_STATUS_ARG);
    }
    rec->flag = 1;
    *rec_p = rec;
    return E_OK;
}

/* gui__file_popup
 *     Runs the record's dialog on its own path and calls its accept or cancel
 *     routine with (0, client data, record). */
int gui__file_popup(gui_file_struc *rec)
{
    return popup(rec, nullptr);
}

int gui__file_popup_filter(gui_file_struc *rec, const char *const *filters)
{
    return popup(rec, filters);
}

/* gui__file_hide
 *     Hides the dialog of a record whose dialog was never made, or the widget
 *     itself when the pointer is no record; a record with its dialog is left. */
int gui__file_hide(void *rec_or_widget)
{
    if (gui__x_no_display() || !L_PTR(rec_or_widget))
        return E_OK;
    if (in_table(rec_or_widget)) {
        gui_file_struc *rec = static_cast<gui_file_struc *>(rec_or_widget);
        if (!rec->flag && L_PTR(rec->dialog))
            gui__qt_hide(rec->dialog);
        return E_OK;
    }
    gui__qt_hide(rec_or_widget);
    return E_OK;
}

/* gui__file_get_path
 *     An allocated, trimmed copy of the path of a record of the table whose
 *     dialog is made; null otherwise. */
int gui__file_get_path(gui_file_struc *rec, char **path_p)
{
    GEN_ASSERT(L_PTR(path_p), GUI_FILE_STATUS_ARG);
    *path_p = nullptr;
    if (!in_table(rec) || !rec->flag)
        return E_OK;
    char *copy = GEN_STRDUP(rec->path);
    GEN_ASSERT(L_PTR(copy), GUI_FILE_STATUS_ALLOC);
    gen__str_trim(copy);
    *path_p = copy;
    return E_OK;
}

/* gui__file_free
 *     Deletes the dialog of a record whose flag is clear and clears the record. */
int gui__file_free(gui_file_struc *rec)
{
    GEN_ASSERT(L_PTR(rec), GUI_FILE_STATUS_ARG);
    if (!rec->flag && L_PTR(rec->dialog) && !gui__x_no_display())
        gui__qt_destroy(rec->dialog);
    std::memset(rec, 0, sizeof(*rec));
    return E_OK;
}

/* gui__file_set_path
 *     Sets the record's path (at most 512 characters; a longer one is
 *     reported and cut; null empties it). */
int gui__file_set_path(gui_file_struc *rec, const char *path)
{
    GEN_ASSERT(L_PTR(rec), GUI_FILE_STATUS_ARG);
    const char *p = path ? path : "";
    GEN_CHECK(std::strlen(p) <= GUI_FILE_PATH_LEN);
    std::snprintf(rec->path, sizeof(rec->path), "%s", p);
    return E_OK;
}

int gui__file_set_mode(gui_file_struc *rec, int mode)
{
    GEN_ASSERT(L_PTR(rec), GUI_FILE_STATUS_ARG);
    rec->mode = mode;
    return E_OK;
}
