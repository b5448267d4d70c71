/* edt_lyr_drill.cpp
 *     Drill optimisation of the editor: the "Drill Optimization Popup" and
 *     its worker, which has the drill module order the holes of one layer
 *     into another; the report that compares the drill paths of both layers
 *     tool by tool; and the path display, which highlights the holes of a
 *     tool (or all tools) joined pad after pad by thin lines. */
#include "edt_lyr_tools_p.h"

#include "csn.h"
#include "gui_util.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

using namespace edt_lyr_p;

namespace {

const char *const COMM = "drill_opt";
const int PATH_TAG = 1;

std::string program; /* the optimiser; none in the viewer */

int choose_source(int edt_num, const char *name)
{
    return edt__lyr_drill_opt_set_field(edt_num, "source_layer", name);
}
int choose_dest(int edt_num, const char *name)
{
    return edt__lyr_drill_opt_set_field(edt_num, "dest_layer", name);
}

int source_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_source);
}
int dest_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_dest);
}

const char *method_texts[] = {"1", "2", "3", "4", "5"};
gui_page_textf_struc src_text = textf(20), dest_text = textf(20);
gui_page_opt_struc method_opt = option(method_texts, 5);
gui_page_e_struc elems[9];
gui_page_struc page{};

void build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    int n = 0;
    elems[n++] = el(GUI_PAGE_E_BUTTON, "source_layer_pb", "Source layer : ", 0, source_list_cb, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "source_layer", nullptr, 1, nullptr, &src_text);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "source_layer_path", " Path ", 2, edt__lyr_drill_path_cb, nullptr);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "dest_layer_pb", "Dest   layer : ", 0, dest_list_cb, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "dest_layer", nullptr, 1, nullptr, &dest_text);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "dest_layer_path", " Path ", 2, edt__lyr_drill_path_cb, nullptr);
    elems[n++] = el(GUI_PAGE_E_OPTION, "opt_method", "Method        : ", 0, nullptr, &method_opt);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "drill_path_report", " Report ...", 0, edt__lyr_drill_report_cb, nullptr);
    elems[n++] = gui_page_e_struc{};
    page.bg = 328068;
}

gui_screen_field_u_struc fields[] = {{"source_layer", "drill_opt", "source_layer", 0, 0, nullptr, nullptr},
                                     {"dest_layer", "drill_opt", "dest_layer", 0, 0, nullptr, nullptr},
                                     {"opt_method", "drill_opt", "opt_method", 0, 0, nullptr, nullptr},
                                     {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *comms[] = {"drill_opt", nullptr};

/* A layer of the editor's table named by a field of the popup: *lyrid_p
 * NULL_DID and the bell for an empty field, 131010 for a missing layer. */
int field_lyr(int edt_num, const char *field, const char *cond, int fail_status, int *lyrid_p, char *name)
{
    *lyrid_p = NULL_DID;
    GEN_RAISE(get_name(edt_num, COMM, field, name, fail_status, cond));
    if (name[0] == '\0') {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__lyr_find_by_name(edt_num, name, lyrid_p));
    if (*lyrid_p == NULL_DID) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    return E_OK;
}

/* A length with one decimal, whatever the locale. */
std::string one_decimal(double v)
{
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

std::string left(const std::string &s, size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string left_int(int v, size_t width)
{
    return left(std::to_string(v), width);
}

/* 100 minus the destination as a percentage of the source, 0 when either
 * length is zero. */
int improvement(double src, double dest)
{
    if (std::fabs(src) < 1e-6 || std::fabs(dest) < 1e-6)
        return 0;
    return 100 - (int)std::lround(dest / src * 100.0);
}

/* Appends a row's two lengths to the report, with their spans. */
int add_lengths(edt_struc *edt, std::string &out, int tool_size, int s_lyrid, int d_lyrid, double src,
                double dest, int percent)
{
    const std::string s = one_decimal(src), d = one_decimal(dest);
    const int s_first = (int)out.size();
    out += left(s, 14);
    const int d_first = (int)out.size();
    out += left(d, 14);
    out += std::to_string(percent) + "%\n";
    GEN_RAISE(edt__lyr_drill_span_add(edt, tool_size, s_lyrid, s_first, s_first + (int)s.size()));
    GEN_RAISE(edt__lyr_drill_span_add(edt, tool_size, d_lyrid, d_first, d_first + (int)d.size()));
    return E_OK;
}

/* The report text of two layers whose tools match; the spans of its numbers
 * go to the editor's list. */
int report_text(int edt_num, edt_struc *edt, int s_lyrid, int d_lyrid, const char *s_name, const char *d_name,
                std::string &out)
{
    dml_drl_path_report *src = nullptr, *dst = nullptr;
    int num_src = 0, num_dst = 0;
    GEN_RAISE(dml__drl_path_report(s_lyrid, &src, &num_src));
    int status = dml__drl_path_report(d_lyrid, &dst, &num_dst);
    if (status == E_OK && num_src != num_dst)
        status = EDT_LYR_STATUS_TOOLS_NUM;
    else if (status == E_OK && num_src == 0)
        status = EDT_LYR_STATUS_NO_TOOLS;
    for (int i = 0; status == E_OK && i < num_src; i++)
        if (src[i].sym != dst[i].sym || src[i].count != dst[i].count)
            status = EDT_LYR_STATUS_TOOL_DIFF;
    int32_t jobid = NULL_DID;
    char job[LEN_NAME + 1] = "", stp[LEN_NAME + 1] = "";
    if (status == E_OK)
        status = get_int(edt->stpid, "jobid", &jobid);
    if (status == E_OK)
        status = get_ent_name(jobid, job);
    if (status == E_OK)
        status = get_ent_name(edt->stpid, stp);
    const double factor = edt->units != 0 ? 25.4 : 1.0;
    if (status == E_OK) {
        out = std::string(20, ' ') + "Drill Optimization Report\n\n";
        out += left("Job", 13) + ": " + job + "\n" + left("Step", 13) + ": " + stp + "\n";
        out += left("Source layer", 13) + ": " + s_name + "\n" + left("Dest layer", 13) + ": " + d_name + "\n\n";
        out += left("Tool", 8) + left("Size", 10) + left("Count", 8) + left("Source layer", 14) +
               left("Dest layer", 14) + "Improved\n";
        /* each report brings its own spans: an earlier report's numbers
         * stand at other offsets */
        edt->g.drl_spans.num = 0;
    }
    double s_total = 0, d_total = 0;
    int holes = 0;
    for (int i = 0; status == E_OK && i < num_dst; i++) {
        char size[100] = "";
        status = edt__size_to_s_milmicron(edt_num, dst[i].sym, 1, size);
        if (status != E_OK)
            break;
        const double s_len = src[i].length * factor, d_len = dst[i].length * factor;
        out += left_int(i + 1, 8) + left(size, 10) + left_int(dst[i].count, 8);
        status = add_lengths(edt, out, dst[i].sym, s_lyrid, d_lyrid, s_len, d_len, improvement(s_len, d_len));
        s_total += s_len;
        d_total += d_len;
        holes += dst[i].count;
    }
    if (status == E_OK) {
        out += left("Total", 18) + left_int(holes, 8);
        status = add_lengths(edt, out, -1, s_lyrid, d_lyrid, s_total, d_total, improvement(s_total, d_total));
    }
    if (src)
        GEN_FREE(src);
    if (dst)
        GEN_FREE(dst);
    GEN_RAISE(status);
    return E_OK;
}

/* The report viewer's text selection as character offsets of its text. */
int report_select_cb(int pd, const char *name, int selected, int from_byte, int to_byte, int from_line,
                     int to_line)
{
    if (!selected)
        return edt__lyr_drill_report_click(pd, name, 0, 0, 0);
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    const std::string text = resp.r.textf.text ? resp.r.textf.text : "";
    gui__page_free_resp(&resp);
    /* the viewer counts characters; the report is plain ASCII */
    auto offset = [&text](int line, int pos) {
        size_t at = 0;
        for (int l = 0; l < line && at != std::string::npos; l++) {
            at = text.find('\n', at);
            if (at != std::string::npos)
                at++;
        }
        return at == std::string::npos ? -1 : (int)at + pos;
    };
    const int first = offset(from_line, from_byte), last = offset(to_line, to_byte);
    if (first < 0 || last < 0)
        return E_OK;
    GEN_RAISE(edt__lyr_drill_report_click(pd, name, 1, first, last));
    return E_OK;
}

/* The travel state of the path display: the holes met, in travel order,
 * and the tool-size filter; they are highlighted once the travel is over. */
struct drl_path_out {
    std::vector<dml_f_struc> holes;
    int32_t tool;
};

int path_cb(const dml_f_struc *f0, const mat_trans_struc *trans, int, void *user_data)
{
    drl_path_out *out = (drl_path_out *)user_data;
    if (F_TYPE(f0) != DML_F_TYPE_PAD || F_SYM_TYPE(f0) != DML_F_SYM_ROUND)
        return E_OK;
    if (out->tool != -1 && f0->sym != out->tool)
        return E_OK;
    dml_f_struc placed{};
    GEN_RAISE(dml__f_dup(f0, &placed, __FILE__, __LINE__));
    const int status = L_PTR(trans) ? dml__f_transform(&placed, trans) : E_OK;
    if (status != E_OK) {
        dml__f_arr_free(&placed, 1);
        GEN_RAISE(status);
    }
    out->holes.push_back(placed);
    return E_OK;
}

/* Highlights the holes, each joined to the one before by a round line one
 * mil wide. */
int path_highlight(int edt_num, const std::vector<dml_f_struc> &holes)
{
    dml_f_struc line{};
    F_SET_TYPE(&line, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
    line.sym = 10160;
    line.ind = -1;
    /* the path's tag is the one of picked features, which remembers a
     * source index for each: a hole its own (0 when it has none, as in a
     * nested step), a line the one of the hole it leads to */
    for (size_t i = 0; i < holes.size(); i++) {
        dml_f_struc hole = holes[i];
        hole.ind = hole.ind >= 0 ? hole.ind : 0;
        GEN_RAISE(edt__gdisp_highlight_feat(edt_num, &hole, PATH_TAG, 0));
        if (i > 0) {
            line.f.line = {holes[i - 1].f.pad.x, holes[i - 1].f.pad.y, hole.f.pad.x, hole.f.pad.y};
            line.ind = hole.ind;
            GEN_RAISE(edt__gdisp_highlight_feat(edt_num, &line, PATH_TAG, 0));
        }
    }
    return E_OK;
}

} // namespace

/* edt__lyr_drill_opt_set_program
 *     The optimiser program that drill_opt hands to the drill module (an
 *     executable's absolute path). Returns 0, or 131001 for one too long. */
int edt__lyr_drill_opt_set_program(const char *path)
{
    GEN_ASSERT(!path || std::strlen(path) <= LEN_PATH, EDT_LYR_STATUS_ARG);
    program = path ? path : "";
    return E_OK;
}

/* edt__lyr_drill_opt_popup
 *     Opens the "Drill Optimization Popup" of an editor; a layer given
 *     becomes the source. Returns 0, 131001, or a callee's status. */
int edt__lyr_drill_opt_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "source_layer", build, COMM, fields, comms, edt__lyr_drill_opt_confirm, &page,
                         elems, GEN_NLS_KEY("Drill Optimization Popup"), &screen));
    return E_OK;
}

/* edt__lyr_drill_opt_set_field
 *     A list's choice into the popup. Returns 0, 131001 without the popup. */
int edt__lyr_drill_opt_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, COMM, field, text));
    return E_OK;
}

/* edt__lyr_drill_opt_confirm
 *     Asks whether the destination is to be changed, or created. Returns 0,
 *     131013 for No, 133001, or a callee's status. */
int edt__lyr_drill_opt_confirm(int, int edt_num, int, const char *)
{
    GEN_RAISE(confirm_dest(edt_num, COMM, "dest_layer", EDT_LYR_CONFIRM_STATUS_ARG));
    return E_OK;
}

/* edt__lyr_drill_path_cb
 *     The Path buttons: the drill path of every tool of the source layer
 *     (source_layer_path) or of the destination. An empty name rings the
 *     bell. Returns 0, 131010, 133001, or a callee's status. */
int edt__lyr_drill_path_cb(int pd, const char *name, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_CONFIRM_STATUS_ARG);
    const bool source = name && std::strcmp(name, "source_layer_path") == 0;
    char lyr_name[LEN_NAME + 1] = "";
    int lyrid = NULL_DID;
    GEN_RAISE(field_lyr(edt_num, source ? "source_layer" : "dest_layer", "(STRLEN(name2) <= (sizeof(name)-1))",
                        EDT_LYR_CONFIRM_STATUS_ARG, &lyrid, lyr_name));
    if (lyrid == NULL_DID)
        return E_OK;
    GEN_RAISE(edt__lyr_drill_path_show(edt_num, lyrid, -1));
    return E_OK;
}

int edt__lyr_drill_report_cb(int pd, const char *, gui_page_resp_struc *)
{
    return edt__lyr_drill_report(pd);
}

/* edt__lyr_drill_report
 *     Writes the drill report of the popup's two layers (per tool the path
 *     lengths in inches, or mm in metric units, and the improvement) into a
 *     private temporary file, shows it in the file viewer and deletes the
 *     file. Returns the viewer's status, 0 after the bell for an empty name,
 *     131001, 131010, 131014, 131016, 131017, 131018, 133001, or a callee's
 *     status. */
int edt__lyr_drill_report(int pd)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_CONFIRM_STATUS_ARG);
    char s_name[LEN_NAME + 1] = "", d_name[LEN_NAME + 1] = "";
    int s_lyrid = NULL_DID, d_lyrid = NULL_DID;
    GEN_RAISE(field_lyr(edt_num, "source_layer", "(STRLEN(name2) <= (sizeof(s_name)-1))",
                        EDT_LYR_CONFIRM_STATUS_ARG, &s_lyrid, s_name));
    if (s_lyrid == NULL_DID)
        return E_OK;
    GEN_RAISE(field_lyr(edt_num, "dest_layer", "(STRLEN(name2) <= (sizeof(d_name)-1))", EDT_LYR_CONFIRM_STATUS_ARG,
                        &d_lyrid, d_name));
    if (d_lyrid == NULL_DID)
        return E_OK;
    if (s_lyrid == d_lyrid) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SAME;
    }
    std::string text;
    GEN_RAISE(report_text(edt_num, edt, s_lyrid, d_lyrid, s_name, d_name, text));

    char path[LEN_PATH + 1] = "";
    int fd = -1;
    GEN_RAISE(gen__fs_temp_create(csn__ver_get_tmp(), "rep", path, &fd));
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    ::close(fd);
    if (done != text.size()) {
        gen__unix_unlink(path);
        GEN_ASSERT(done == text.size(), EDT_LYR_STATUS_ARG);
    }
    gui_util_view_struc view{};
    view.rows = 20;
    view.columns = 80;
    view.page_data = pd;
    view.select_cb = report_select_cb;
    const int status = gui__util_view_file(-1, nullptr, 0, path, &view, gen__nls_nlst(GEN_NLS_KEY(
                                                                               "Drill Optimization Report")),
                                           nullptr);
    gen__unix_unlink(path);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__lyr_drill_report_click
 *     A selection in the report shows the path of the tool whose number it
 *     lies in (the Total row: every tool) on that number's layer; no
 *     selection clears the path. Returns 0, or a callee's status. */
int edt__lyr_drill_report_click(int pd, const char *, int selected, int first, int last)
{
    int popup_pd = -1;
    GEN_RAISE(gui__page_get_data(pd, &popup_pd));
    const int edt_num = page_editor(popup_pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (!selected) {
        GEN_RAISE(edt__lyr_drill_path_clear(edt_num));
        return E_OK;
    }
    const edt_drl_spans_struc *spans = &edt->g.drl_spans;
    for (int i = 0; i < spans->num; i++) {
        const drl_report_span *s = &spans->items[i];
        if (s->first <= first && s->last >= last) {
            GEN_RAISE(edt__lyr_drill_path_show(edt_num, s->lyrid, s->tool_size));
            return E_OK;
        }
    }
    return E_OK;
}

/* edt__lyr_drill_path_clear
 *     Removes the highlighted drill path. */
int edt__lyr_drill_path_clear(int edt_num)
{
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, PATH_TAG, 0));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__lyr_drill_path_show
 *     Highlights the holes (round pads) of a layer, of one tool size or of
 *     every tool (-1), in travel order, each joined to the one before by a
 *     line one mil wide. Returns 0, or a callee's status. */
int edt__lyr_drill_path_show(int edt_num, int lyrid, int tool)
{
    GEN_RAISE(edt__lyr_drill_path_clear(edt_num));
    drl_path_out out;
    out.tool = tool;
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.sr_travel = 1;
    ft.break_sym = 1;
    ft.text_mode = 1;
    ft.cb = path_cb;
    ft.user_data = &out;
    int status = dml__ftravel_lyr(lyrid, &ft, nullptr);
    if (status == E_OK)
        status = path_highlight(edt_num, out.holes);
    for (dml_f_struc &f : out.holes)
        dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_highlight_redraw(edt_num, 0));
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__lyr_drill_opt
 *     Orders the holes of the source layer into the destination through the
 *     drill module at the method's level; the destination is emptied first
 *     and created, as a drill layer of context misc, when missing. One undo
 *     step, undone when the optimiser fails. An empty name rings the bell.
 * Returns 0, 131001 (bad arguments, no online-check record), 131010, 131014,
 * or a callee's status. */
int edt__lyr_drill_opt(int edt_num, const char *source_layer, const char *dest_layer, int method)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (source_layer) && L_PTR (dest_layer), EDT_LYR_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    if (source_layer[0] == '\0') {
        edt__gdi_beep(50);
        return E_OK;
    }
    int s_lyrid = NULL_DID, d_lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, source_layer, &s_lyrid));
    if (s_lyrid == NULL_DID) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    if (dest_layer[0] == '\0') {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__lyr_find_by_name(edt_num, dest_layer, &d_lyrid));
    if (d_lyrid == NULL_DID) {
        /* a typed name: refused by the name rule, never cut */
        const int name_status = dml__data_check_name(dest_layer);
        if (name_status != E_OK) {
            GEN_TRACE();
            return name_status;
        }
        dml_lst_elem row{};
        row.type = 1;
        row.row = -1;
        row.col = 0;
        row.u.lyr.type = DML_LYR_TYPE_DRL;
        row.u.lyr.context = 2;
        gen__str_cpy(row.u.lyr.name, dest_layer, LEN_NAME);
        int exists = 0;
        GEN_RAISE(dml__data_lyr_add(edt->stpid, dest_layer, &row, 0, &exists, &d_lyrid));
    }
    if (s_lyrid == d_lyrid) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SAME;
    }
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int32_t save[5] = {0, 0, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 2, save));
    int count = 0;
    GEN_RAISE(dml__fglobal_delete(d_lyrid, 0, nullptr, 1, &count, &ochk->online));
    std::memset(save, 0, sizeof(save));
    GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 1, save));
    gen__com_progress_show(1);
    const int status = dml__drl_optimize(s_lyrid, d_lyrid, method, program.c_str());
    if (status != E_OK) {
        take_back(edt_num, undo_id);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}

/* edt__lyr_drill_path_length
 *     The getter of a layer's drill path: the response "Path length: %.1f"
 *     with the sum of its tools' paths in inches. Returns 0, 131001, 131010,
 *     or a callee's status. */
int edt__lyr_drill_path_length(int edt_num, const char *layer_name)
{
    GEN_ASSERT(L_PTR (layer_name), EDT_LYR_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, layer_name, &lyrid));
    if (lyrid == NULL_DID) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    double length = 0;
    GEN_RAISE(dml__drl_path_length(lyrid, &length));
    const std::string response = "Path length: " + one_decimal(length);
    GEN_RAISE(gen__line_response_set(response.c_str()));
    return E_OK;
}

/* edt__lyr_drill_span_add
 *     Appends one number's span to the editor's list, which grows by its
 *     size (at least 10, at most 1,000,000 items). Returns 0 or 131001. */
int edt__lyr_drill_span_add(edt_struc *edt, int tool_size, int lyrid, int first, int last)
{
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    edt_drl_spans_struc *spans = &edt->g.drl_spans;
    if (spans->num == spans->alloc) {
        int add = spans->alloc;
        if (add < 10)
            add = 10;
        if (add > 1000000)
            add = 1000000;
        void *_new_buf = GEN_REALLOC(spans->items, sizeof(drl_report_span) * (size_t)(spans->alloc + add));
        GEN_ASSERT(L_PTR(_new_buf), EDT_LYR_STATUS_ARG);
        spans->items = (drl_report_span *)_new_buf;
        spans->alloc += add;
    }
    spans->items[spans->num++] = {tool_size, lyrid, first, last};
    return E_OK;
}
