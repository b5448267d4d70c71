/* edt_stp.cpp
 *     The "Steps Popup": a list of a job's steps from which the user picks
 *     one for the caller's routine, with a "View" button that shows the
 *     marked step in the step display window; finding a step of the
 *     editor's job by name; redrawing the editors that show given steps.
 *     The popup finds its editor through the page's client value. */
#include "edt.h"
#include "edt_chooser.h"

#include "gdm.h"
#include "gui.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

edt_opening_recs<edt_stp_state_struc> states;

const edt_stp_state_struc fresh_state = [] {
    edt_stp_state_struc s{};
    s.steps_popup = {NULL_DID, -1, -1, nullptr};
    s.sr_place.line = -1;
    s.sr_tab.page = -1;
    s.sr_tab.line = -1;
    s.variants_page = -1;
    return s;
}();

edt_chooser_elems_struc tables;
gui_page_e_struc *const list_elems = tables.list_elems;
gui_page_e_struc *const view_elems = tables.view_elems;

void build()
{
    edt__chooser_elems(&tables, 20, edt__stp_steps_ok, edt__stp_display_popup, edt__stp_steps_close,
                       edt__stp_display_close);
}

/* The editor of a popup page, from the page's client value. */
int page_edt(int pd, edt_struc **edt_p, edt_stp_state_struc **state_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    *edt_p = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(*edt_p), EDT_STP_STATUS_ARG);
    *state_p = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(*state_p), EDT_STP_STATUS_ARG);
    return E_OK;
}

/* The first marked item of the list, or an empty text. */
int marked_name(int pd, char *name, bool *marked_p)
{
    *marked_p = false;
    name[0] = '\0';
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(pd, "list", &resp));
    if (resp.r.list.num > 0 && L_PTR(resp.r.list.texts) && L_PTR(resp.r.list.texts[0])) {
        std::snprintf(name, LEN_NAME + 1, "%s", resp.r.list.texts[0]);
        *marked_p = true;
    }
    gui__page_free_resp(&resp);
    return E_OK;
}

} // namespace

edt_stp_state_struc *edt__stp_state(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        return nullptr;
    return states.of(edt, fresh_state);
}

int edt__stp_free(int edt_num)
{
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_STP_STATUS_ARG);
    if (st->sr_tab.rows)
        GEN_FREE(st->sr_tab.rows);
    *st = fresh_state;
    return E_OK;
}

/* edt__stp_find_step
 *     The step of a name in the editor's job. */
int edt__stp_find_step(int edt_num, const char *name, int *stpid_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(name) && L_PTR(stpid_p), EDT_STP_STATUS_ARG);
    int32_t exists = 0;
    int jobid = NULL_DID;
    char job_name[LEN_NAME + 1];
    *stpid_p = NULL_DID;
    GEN_RAISE(dml__data_get_parent(edt->stpid, &jobid, job_name));
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, jobid, 3, &exists, stpid_p));
    if (!exists || *stpid_p == NULL_DID) {
        gen__log_report("ERROR", "step does not exist - %s", name);
        return EDT_STP_STATUS_NO_STEP;
    }
    return E_OK;
}

/* edt__stp_steps_list
 *     The names of the job's steps, the editor's own step left out (its
 *     first entry only) unless include_own is set. */
int edt__stp_steps_list(int edt_num, int jobid, int include_own, int option, char ***list_p, int *num_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(list_p) && L_PTR(num_p), EDT_STP_STATUS_ARG);
    *list_p = nullptr;
    *num_p = 0;
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, nullptr, option != 0, option != 0, &list, &num));
    if (!include_own) {
        char own[LEN_NAME + 1] = "";
        int status = dml__data_get_name(edt->stpid, own);
        for (int i = 0; status == E_OK && i < num; i++) {
            char name[LEN_NAME + 1] = "";
            status = dml__data_list_name2name(list[i], name);
            if (status == E_OK && std::strcmp(name, own) == 0) {
                GEN_FREE(list[i]);
                std::memmove(&list[i], &list[i + 1], (size_t)(num - i - 1) * sizeof(char *));
                num--;
                break;
            }
        }
        if (status != E_OK) {
            gen__str_list_free(list, num);
            GEN_TRACE();
            return status;
        }
    }
    if (num == 0 && list) {
        GEN_FREE(list);
        list = nullptr;
    }
    *list_p = list;
    *num_p = num;
    return E_OK;
}

/* edt__stp_steps_popup
 *     Opens the Steps Popup on the job's steps (-1: the editor's job); with
 *     extra_items "<Delete>" and "<Break>" head the list. No step: 138004;
 *     a single step goes to the routine at once without a popup. */
int edt__stp_steps_popup(int edt_num, int jobid, int extra_items, int include_own, int option, int parent_pd,
                         const char *parent_name, int x, int y, edt_stp_chosen_rtn cb)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st) && L_PTR(cb), EDT_STP_STATUS_ARG);
    if (jobid == -1) {
        char job_name[LEN_NAME + 1];
        GEN_RAISE(dml__data_get_parent(edt->stpid, &jobid, job_name));
    }
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(edt__stp_steps_list(edt_num, jobid, include_own, option, &list, &num));
    if (num == 0)
        return EDT_STP_STATUS_EMPTY;
    if (num == 1) {
        char name[LEN_NAME + 1] = "";
        int status = dml__data_list_name2name(list[0], name);
        gen__str_list_free(list, num);
        GEN_RAISE(status);
        GEN_RAISE(cb(edt_num, name));
        return E_OK;
    }
    build();
    gui_page_struc page{};
    page.bg = 328068;
    page.close_cb = edt__stp_steps_close;
    int pd = -1;
    int status = gui__page_create_dialog("Steps Popup", 0, parent_pd, parent_name, x, y, 0, 0, 1, &page, list_elems,
                                         &pd, nullptr, nullptr, 0);
    if (status == E_OK && extra_items) {
        char **all = (char **)GEN_MALLOC((size_t)(num + 2) * sizeof(char *));
        if (!L_PTR(all)) {
            status = EDT_STP_STATUS_ARG;
        } else {
            const char *extra[2] = {"<Delete>", "<Break>"};
            std::memcpy(all + 2, list, (size_t)num * sizeof(char *));
            GEN_FREE(list);
            list = all;
            num += 2;
            for (int i = 0; i < 2; i++) {
                list[i] = (char *)GEN_MALLOC(std::strlen(extra[i]) + 1);
                if (L_PTR(list[i]))
                    std::strcpy(list[i], extra[i]);
                else
                    status = EDT_STP_STATUS_ARG;
            }
        }
    }
    if (status == E_OK)
        status = gui__page_list_set_items(pd, "list", list, nullptr, num);
    gen__str_list_free(list, num);
    if (status == E_OK)
        status = gui__page_set_data(pd, edt_num);
    if (status == E_OK)
        status = gui__page_show(pd);
    GEN_RAISE(status);
    st->steps_popup.job = jobid;
    st->steps_popup.view = -1;
    st->steps_popup.page = -1;
    st->steps_popup.cb = cb;
    return E_OK;
}

/* edt__stp_steps_ok
 *     The marked step (its origin mark stripped) goes to the routine; no
 *     mark rings the bell. The chooser closes in both cases. */
int edt__stp_steps_ok(int pd, const char *name, gui_page_resp_struc *resp)
{
    edt_struc *edt = nullptr;
    edt_stp_state_struc *st = nullptr;
    GEN_RAISE(page_edt(pd, &edt, &st));
    GEN_ASSERT(L_PTR(st->steps_popup.cb), EDT_STP_STATUS_ARG);
    const int edt_num = edt->num;
    const edt_stp_chosen_rtn cb = st->steps_popup.cb;
    char item[LEN_NAME + 1];
    bool marked = false;
    GEN_RAISE(marked_name(pd, item, &marked));
    int status = E_OK;
    if (marked) {
        char stp_name[LEN_NAME + 1] = "";
        status = dml__data_list_name2name(item, stp_name);
        if (status == E_OK)
            status = cb(edt_num, stp_name);
    } else {
        edt__gdi_beep(50);
    }
    const int closed = edt__stp_steps_close(pd, name, resp);
    GEN_ASSERT(closed == E_OK, closed);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* edt__stp_display_popup
 *     Shows the marked step in the step display window; nothing marked or
 *     "<Delete>" or "<Break>" rings the bell. */
int edt__stp_display_popup(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    edt_struc *edt = nullptr;
    edt_stp_state_struc *st = nullptr;
    GEN_RAISE(page_edt(pd, &edt, &st));
    char item[LEN_NAME + 1];
    bool marked = false;
    GEN_RAISE(marked_name(pd, item, &marked));
    if (!marked || strcasecmp(item, "<Delete>") == 0 || strcasecmp(item, "<Break>") == 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    char stp_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_list_name2name(item, stp_name));
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, st->steps_popup.job, 0, &exists, &stpid));
    if (!exists) {
        int libid = NULL_DID;
        GEN_RAISE(dml__data_get_libid(&libid));
        if (libid != NULL_DID)
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, libid, 2, &exists, &stpid));
    }
    if (!exists || stpid == NULL_DID) {
        gen__log_report("ERROR", "step does not exist - %s", stp_name);
        return EDT_STP_STATUS_NO_STEP;
    }
    GEN_RAISE(edt__stp_display_open(edt->num, stpid, "Step display popup", pd, nullptr, &st->steps_popup.page,
                                    &st->steps_popup.view));
    return E_OK;
}

/* edt__stp_steps_close
 *     Closes the step display view and destroys the chooser. */
int edt__stp_steps_close(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    edt_struc *edt = nullptr;
    edt_stp_state_struc *st = nullptr;
    GEN_RAISE(page_edt(pd, &edt, &st));
    if (st->steps_popup.view != -1) {
        GEN_RAISE(gdm__gdisp_view_close(st->steps_popup.view));
        st->steps_popup.view = -1;
        if (st->steps_popup.page != -1) {
            GEN_RAISE(gui__page_destroy(st->steps_popup.page, 1));
            st->steps_popup.page = -1;
        }
    }
    GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

int edt__stp_display_close(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__stp_display_open
 *     Makes the step display window on first use (view -1) and shows the
 *     step in it, titled "Step - <name>". */
int edt__stp_display_open(int edt_num, int stpid, const char *title, int parent_pd, const char *parent_name,
                          int *page_p, int *view_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(title) && L_PTR(page_p) && L_PTR(view_p), EDT_STP_STATUS_ARG);
    if (*view_p == -1) {
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = edt__stp_display_close;
        GEN_RAISE(gui__page_create_dialog(title, 0, parent_pd, parent_name, 100, -300, 450, 350, 1, &page,
                                          view_elems, page_p, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(*page_p, edt_num));
        void *form = nullptr, *inner = nullptr;
        GEN_RAISE(gui__page_get_widget(*page_p, "form", &form, &inner));
        /* titled, with the coordinates line, the step's layers to pick from
         * and the outlines of the steps it places */
        GEN_RAISE(gdm__gdisp_view_create(form, -1, -1, -1, edt_num, edt_num, 1, 1, edt->units, 1, view_p));
    }
    GEN_RAISE(gui__page_show(*page_p));
    GEN_RAISE(gdm__gdisp_view_set_ent(*view_p, stpid, -1));
    char stp_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(stpid, stp_name));
    char text[LEN_NAME + 20];
    std::snprintf(text, sizeof(text), "Step - %s", stp_name);
    GEN_RAISE(gdm__gdisp_view_set_title(*view_p, text));
    return E_OK;
}

/* edt__stp_refresh_editors
 *     The editor that shows each step (if any) redraws its layer area. */
int edt__stp_refresh_editors(const int *stpids, int num)
{
    GEN_ASSERT(num == 0 || L_PTR(stpids), EDT_STP_STATUS_ARG);
    for (int i = 0; i < num; i++) {
        GEN_ASSERT(stpids[i] != NULL_DID, EDT_STP_STATUS_ARG);
        int edt_num = -1;
        GEN_RAISE(edt__data_find_stp(stpids[i], &edt_num));
        if (edt_num >= 0)
            GEN_RAISE(edt__glyrs_draw(edt_num));
    }
    return E_OK;
}
