/* edt_dim_pick.cpp
 *     The choice of a new dimension's elements in the Dimensions Popup: a
 *     source, second source or destination named by typing its text or by
 *     clicking a feature after the row's picture button ("f%d" a plain
 *     feature, "L%d" and "P%d" an extension line or point), and the symbol
 *     of a new element typed, taken from a clicked feature or chosen in the
 *     Symbol Selection popup. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include <cstdio>
#include <cstring>
#include <string>

#define ARG EDT_DIM_STATUS_ARG
#define SYM_NAME_MAX 200

namespace
{

/* The rows of the popup by client data: 0 source, 1 destination, 2 second
 * source. */
const char *const row_sel[3] = {"src_sel", "dst_sel", "src2_sel"};
const char *const row_text[3] = {"src_text", "dst_text", "src2_text"};
const int row_bg[3] = {EDT_DIM_BG_SRC, EDT_DIM_BG_DST, EDT_DIM_BG_SRC};

int rec_of(int edt_num, edt_struc **edt_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), ARG);
    // clang-format on
    *edt_p = edt;
    return E_OK;
}

int popup_open(const edt_struc *edt)
{
    if (edt->g.dim.page_num == -1) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    return E_OK;
}

/* The source rule of the popup after a source row changed. */
int source_row_rule(int edt_num, const edt_struc *edt, int row)
{
    if (row == 0)
        GEN_RAISE(edt__dim_source_rule(edt_num));
    (void)edt;
    return E_OK;
}

/* sym_name rewritten from the tool state. */
int write_sym_name(int edt_num, const edt_struc *edt)
{
    if (edt->g.dim.page_num == -1)
        return E_OK;
    char name[SYM_NAME_MAX] = "";
    GEN_RAISE(edt__dim_sym_name(edt_num, name));
    GEN_RAISE(gui__page_set_text(edt->g.dim.page_num, "sym_name", name));
    return E_OK;
}

} // namespace

/* The picture button of a row: only an added dimension takes picks. */
int edt__dim_sel_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    if (edt->g.dim.oper != EDT_DIM_OPER_ADD) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, resp ? resp->client_data : 0, pd, name, edt__dim_pick_result));
    return E_OK;
}

/* edt__dim_pick_result
 *     The clicked feature named in its row: "L%d" or "P%d" for an extension
 *     line or point, "f%d" for a plain line, pad or arc; then the popup is
 *     read, laid out and the preview (or, for the destination, the measured
 *     offset) follows. */
int edt__dim_pick_result(int edt_num, int data, int lyrid, const void *pick)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    edt_dim_struc &dim = edt->g.dim;
    const edt_gsnap_ge_struc *ge = static_cast<const edt_gsnap_ge_struc *>(pick);
    GEN_ASSERT(L_PTR(ge) && data >= 0 && data <= 2, ARG);
    if (ge->f_ind < 0) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    int ext = 0, type = -1, sym_type = 0, sym = 0;
    GEN_RAISE(dml__fatr_get_extended(lyrid, ge->f_ind, &ext));
    GEN_RAISE(dml__f_get_type(lyrid, ge->f_ind, &type, &sym_type, &sym));
    if (dim.srcs == 1) {
        const bool ok = data == 1 ? type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC : type == DML_F_TYPE_LINE;
        if (!ok)
            return EDT_DIM_STATUS_NOT_LINE;
    }
    char text[40];
    if (ext == DML_ATR_EXTENDED_HIDE) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    if (ext != DML_ATR_EXTENDED_NONE) {
        if (type == DML_F_TYPE_LINE)
            std::snprintf(text, sizeof(text), "L%d", ext);
        else if (type == DML_F_TYPE_PAD)
            std::snprintf(text, sizeof(text), "P%d", ext);
        else {
            GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
            return E_OK;
        }
    } else if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC) {
        std::snprintf(text, sizeof(text), "f%d", ge->f_ind + 1);
    } else {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    GEN_RAISE(popup_open(edt));
    const int pd = dim.page_num;
    GEN_RAISE(gui__page_set_text(pd, row_text[data], text));
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(source_row_rule(edt_num, edt, data));
    GEN_RAISE(edt__dim_popup_layout(edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    GEN_RAISE(edt__dim_set_elem_colour(pd, row_sel[data], 0, row_bg[data]));
    if (data == 1)
        GEN_RAISE(edt__dim_measure(edt_num));
    else
        GEN_RAISE(edt__dim_preview(edt_num, 0, 1));
    return E_OK;
}

/* A row's text typed: with two sources a source row must name a line
 * (148006); the popup is read and laid out again. */
int edt__dim_text_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    edt_dim_struc &dim = edt->g.dim;
    const int row = resp ? resp->client_data : 0;
    int lyrid = NULL_DID, relid = NULL_DID;
    if (edt__lyr_work_lyr(edt_num, 1, &lyrid) != E_OK || lyrid == NULL_DID)
        return E_OK;
    if (dml__rel_lyr_relid(lyrid, &relid) != E_OK || relid == NULL_DID)
        return E_OK;
    if (dim.srcs == 1 && row != 1) {
        GEN_RAISE(edt__dim_read_popup(edt_num));
        int type = -1, sym_type = 0, sym = 0;
        GEN_RAISE(dml__f_get_type(lyrid, row == 2 ? dim.src2_ind : dim.src_ind, &type, &sym_type, &sym));
        if (type != DML_F_TYPE_LINE)
            return EDT_DIM_STATUS_NOT_LINE;
    }
    GEN_RAISE(edt__dim_read_popup(edt_num));
    GEN_RAISE(source_row_rule(edt_num, edt, row));
    GEN_RAISE(edt__dim_popup_layout(edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    if (row == 1)
        GEN_RAISE(edt__dim_measure(edt_num));
    return E_OK;
}

/* The picture button beside the symbol: the next click takes a feature's
 * symbol. */
int edt__dim_sym_sel_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, 0, pd, name, edt__dim_sym_pick_result));
    return E_OK;
}

int edt__dim_sym_pick_result(int edt_num, int, int lyrid, const void *pick)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    const edt_gsnap_ge_struc *ge = static_cast<const edt_gsnap_ge_struc *>(pick);
    GEN_ASSERT(L_PTR(ge), ARG);
    int type = -1, sym_type = 0, sym = 0;
    if (ge->found == 1 && ge->f_ind >= 0)
        GEN_RAISE(dml__f_get_type(lyrid, ge->f_ind, &type, &sym_type, &sym));
    if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD && type != DML_F_TYPE_ARC) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    char name[LEN_PATH + 1] = "";
    GEN_RAISE(dml__fsym_get_name(name, edt->units, sym_type, sym));
    GEN_RAISE(edt__dim_sym_set(edt_num, name));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    return E_OK;
}

/* "Symbol  : " opens the Symbol Selection popup (once per editor) and
 * hands it the current symbol text. */
int edt__dim_sym_pb_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    edt_dim_struc &dim = edt->g.dim;
    GEN_RAISE(popup_open(edt));
    if (dim.sym_popup == -1) {
        int stpid = NULL_DID, jobid = NULL_DID;
        int status = edt__data_stpid(edt_num, &stpid);
        if (status == E_OK)
            status = dml__data_jobid_get(stpid, &jobid);
        if (status != E_OK) {
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            return ARG;
        }
        GEN_RAISE(gdm__fsym_sel_popup_open(dim.page_num, "sym_name_pb", jobid, 0, 20, edt->units, edt_num,
                                           edt__dim_sym_chosen, nullptr, &dim.sym_popup));
    }
    char text[SYM_NAME_MAX] = "";
    GEN_RAISE(gui__page_get_text(dim.page_num, "sym_name", text, sizeof(text)));
    GEN_RAISE(gdm__fsym_sel_popup_set_symbol(dim.sym_popup, text));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    return E_OK;
}

int edt__dim_sym_chosen(const char *name, int edt_num)
{
    if (!name || !*name)
        return E_OK;
    GEN_RAISE(edt__dim_sym_set(edt_num, name));
    GEN_RAISE(edt__dim_preview(edt_num, 0, 0));
    return E_OK;
}

/* The symbol typed into "sym_name": blanks and tabs around it dropped;
 * nothing left clears the symbol. */
int edt__dim_sym_name_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    char buf[4 * SYM_NAME_MAX] = "";
    GEN_RAISE(gui__page_get_text(pd, "sym_name", buf, sizeof(buf)));
    char sym_name[SYM_NAME_MAX];
    // clang-format off
    if (!GEN_CHECK(STRLEN(buf) <= (sizeof(sym_name)-1)))
        buf[sizeof(sym_name) - 1] = '\0';
    // clang-format on
    std::string s = buf;
    const size_t first = s.find_first_not_of(" \t");
    s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t") - first + 1);
    GEN_RAISE(edt__dim_sym_set(edt_num, s.c_str()));
    GEN_RAISE(edt__dim_popup_layout(edt_num));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    GEN_RAISE(edt__dim_preview(edt_num, 0, 0));
    return E_OK;
}

/* edt__dim_sym_set
 *     The tool symbol from a name looked up for the editor's step in its
 *     units; "sym_name" shows the result (the previous one when the name
 *     does not resolve, whose status is returned). */
int edt__dim_sym_set(int edt_num, const char *name)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    GEN_ASSERT(L_PTR(name), ARG);
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    edt_dim_struc &dim = edt->g.dim;
    if (!*name) {
        dim.sym_type = dim.sym = -1;
    } else {
        int sym_type = -1, sym = -1;
        const int status = edt__data_sym_find(edt_num, name, &sym_type, &sym);
        if (status != E_OK) {
            GEN_RAISE(write_sym_name(edt_num, edt));
            return status;
        }
        dim.sym_type = sym_type;
        dim.sym = sym;
    }
    GEN_RAISE(write_sym_name(edt_num, edt));
    return E_OK;
}

/* edt__dim_sym_name
 *     The tool symbol's name in the editor's units; empty for none, and a
 *     symbol that no longer validates is forgotten. */
int edt__dim_sym_name(int edt_num, char *name)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    GEN_ASSERT(L_PTR(name), ARG);
    name[0] = '\0';
    edt_dim_struc &dim = edt->g.dim;
    if (dim.sym_type == -1)
        return E_OK;
    if (dml__fsym_check(dim.sym_type, dim.sym) != E_OK) {
        dim.sym_type = dim.sym = -1;
        return E_OK;
    }
    char buf[LEN_PATH + 1] = "";
    GEN_RAISE(dml__fsym_get_name(buf, edt->units, dim.sym_type, dim.sym));
    std::snprintf(name, SYM_NAME_MAX, "%s", buf);
    return E_OK;
}
