/* jox_edt_color.cpp
 *     The eight plane colours of the editors: set from the user's colours
 *     file or the built-in table when a window opens, and the colour settings
 *     dialog with its Ok, Apply, Save, Recall and System routines. */
#include "jox_edt_p.h"

#include <string>

using namespace jox_edt_p;

namespace {

int remembered[8];
int remembered_loaded = 0;

/* The dialog hands its editor number as client data. */
int dialog_edt(void *data)
{
    return (int)(intptr_t)data;
}

void ok_rtn(void *data, int *values, int)
{
    GEN_CHECK(jox__edt_colors_ok_cb(dialog_edt(data), values) == E_OK);
}
void apply_rtn(void *data, int *values, int)
{
    GEN_CHECK(jox__edt_colors_apply_cb(dialog_edt(data), values) == E_OK);
}
void save_rtn(void *data, int *values, int)
{
    GEN_CHECK(jox__edt_colors_save_cb(dialog_edt(data), values) == E_OK);
}
void recall_rtn(void *data, int *values, int)
{
    GEN_CHECK(jox__edt_colors_recall_cb(dialog_edt(data), values) == E_OK);
}
void system_rtn(void *data, int *values, int)
{
    GEN_CHECK(jox__edt_colors_system_cb(dialog_edt(data), values) == E_OK);
}

int to_rrggbb(const int *pixels, int rrggbb[8])
{
    GEN_ASSERT(L_PTR(pixels), JOX_EDT_STATUS_ARG);
    for (int i = 0; i < 8; i++)
        GEN_RAISE(gui__x_pixel_to_rrggbb(pixels[i], &rrggbb[i]));
    return E_OK;
}

/* The editor's feedback, the drawing layer and its layer area again. */
int redraw(int edt_num)
{
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(gui__x_refresh());
    GEN_RAISE(edt__glyrs_draw(edt_num));
    return E_OK;
}

} // namespace

/* jox__edt_colors_set
 *     The plane colours from the built-in table (builtin 1) or the colours
 *     file (0; the built-in table when it cannot be read); the editor (0 or
 *     more) is redrawn and the planes' pixels given back. The file is the
 *     first of the user's own (which Save writes), the host's and the
 *     system level's, so that the installation's default file serves a user
 *     who has saved none. */
int jox__edt_colors_set(int edt_num, int builtin, int *pixels)
{
    int file_colors[8];
    if (!builtin && gui__x_read_colors(-1, file_colors) == E_OK) {
        GEN_RAISE(edt__gdisp_set_plane_colors(file_colors));
    } else {
        GEN_RAISE(edt__gdisp_set_plane_colors(nullptr));
        int current[8];
        GEN_RAISE(edt__gdisp_get_plane_colors(current));
    }
    if (edt_num >= 0) {
        JOX_EDT_CHECK(edt_num, nullptr, nullptr);
        GEN_RAISE(redraw(edt_num));
    }
    if (L_PTR(pixels))
        for (int i = 0; i < 8; i++)
            GEN_RAISE(gui__x_plane_color(i, &pixels[i]));
    return E_OK;
}

int jox__edt_colors_reload(int edt_num, int builtin)
{
    GEN_RAISE(jox__edt_colors_set(edt_num, builtin, nullptr));
    return E_OK;
}

int jox__edt_colors_ops_init(jox_edt_color_rtn ops[6])
{
    ops[0] = ok_rtn;
    ops[1] = apply_rtn;
    ops[2] = save_rtn;
    ops[3] = recall_rtn;
    ops[4] = system_rtn;
    ops[5] = nullptr;
    return E_OK;
}

/* jox__edt_colors_popup
 *     The colour settings dialog of the editor over the remembered colours. */
int jox__edt_colors_popup(int edt_num)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    static jox_edt_color_rtn ops[6];
    GEN_RAISE(jox__edt_colors_ops_init(ops));
    if (!remembered_loaded) {
        GEN_RAISE(jox__edt_colors_set(edt_num, 0, remembered));
        remembered_loaded = 1;
    }
    int shown[8];
    std::memcpy(shown, remembered, sizeof(shown));
    GEN_RAISE(gui__qt_color_settings(nullptr, ops, shown, (void *)(intptr_t)edt_num));
    return E_OK;
}

/* jox__edt_colors_apply_cb
 *     The dialog's colours become the plane colours of every editor; this
 *     editor is redrawn. */
int jox__edt_colors_apply_cb(int edt_num, const int *pixels)
{
    int rrggbb[8];
    GEN_RAISE(to_rrggbb(pixels, rrggbb));
    GEN_RAISE(edt__gdisp_set_plane_colors(rrggbb));
    GEN_RAISE(redraw(edt_num));
    GEN_RAISE(edt__glyrs_compxtr_refresh(edt_num));
    GEN_RAISE(jox__comm_exec(edt_num, "zoom_refresh"));
    return E_OK;
}

int jox__edt_colors_ok_cb(int edt_num, const int *pixels)
{
    GEN_RAISE(jox__edt_colors_apply_cb(edt_num, pixels));
    for (int i = 0; i < 8; i++)
        remembered[i] = pixels[i];
    remembered_loaded = 1;
    return E_OK;
}

int jox__edt_colors_recall_cb(int, int *pixels)
{
    GEN_ASSERT(L_PTR(pixels), JOX_EDT_STATUS_ARG);
    for (int i = 0; i < 8; i++)
        pixels[i] = remembered[i];
    return E_OK;
}

int jox__edt_colors_system_cb(int edt_num, int *pixels)
{
    GEN_RAISE(jox__edt_colors_set(edt_num, 1, pixels));
    GEN_RAISE(jox__comm_exec(edt_num, "zoom_refresh"));
    return E_OK;
}

/* jox__edt_colors_save_cb
 *     After "Overwrite user colors file ?" the dialog's colours go to the
 *     user's colours file; Cancel leaves it. */
int jox__edt_colors_save_cb(int edt_num, const int *pixels)
{
    char question[200];
    std::snprintf(question, sizeof(question), "%s", gen__nls_nlst("Overwrite user colors file ?"));
    void *parent = nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt != nullptr && edt->page >= 0)
        gui__page_get_main_widget(edt->page, &parent);
    int index = 1;
    GEN_RAISE(gui__qt_ok_cancel_box(parent, question, 0, 2, nullptr, 1, nullptr, &index));
    if (index != 0)
        return E_OK;
    int rrggbb[8];
    GEN_RAISE(to_rrggbb(pixels, rrggbb));
    GEN_RAISE(jox__edt_colors_write(rrggbb, 0));
    return E_OK;
}

int jox__edt_colors_write(const int rrggbb[8], int level)
{
    GEN_RAISE(gui__x_write_colors(level, rrggbb));
    return E_OK;
}
