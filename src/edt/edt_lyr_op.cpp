/* edt_lyr_op.cpp
 *     The frame of the editor's layer operations (the question they ask,
 *     their popups' fields read and written through the command language)
 *     and, on it, copy layer: the "Copy Layer Features" popup with its list
 *     buttons and destination switch, its confirmation and its worker, which
 *     copies a layer of any job and step into the affected layers or into
 *     one named layer of the editor's step under one undo step. */
#include "edt.h"
#include "edt_lyr_frame.h"

#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace edt_lyr_frame;

edt_lyr_question_rtn lyr_question = nullptr;

const char *const COPY_COMM = "copy_layer";

/* The job of a name: the editor's own job by its name at once (the popup
 * primes the field with it), any other through the host's job routine. */
int job_of_name(const edt_struc *edt, const char *name, int *jobid_p)
{
    int32_t own = NULL_DID;
    GEN_RAISE(get_int(edt->stpid, "jobid", &own));
    char own_name[LEN_NAME + 1] = "";
    GEN_RAISE(get_ent_name(own, own_name));
    if (std::strcmp(name, own_name) == 0) {
        *jobid_p = own;
        return E_OK;
    }
    GEN_RAISE(edt__data_get_job(name, jobid_p));
    return E_OK;
}

/* ---- the popup ---- */

int choose_source_job(int edt_num, const char *name)
{
    return edt__lyr_copy_set_field(edt_num, "source_job", name);
}
int choose_source_step(int edt_num, const char *name)
{
    return edt__lyr_copy_set_field(edt_num, "source_step", name);
}
int choose_source_layer(int edt_num, const char *name)
{
    return edt__lyr_copy_set_field(edt_num, "source_layer", name);
}
int choose_dest_layer(int edt_num, const char *name)
{
    return edt__lyr_copy_set_field(edt_num, "dest_layer", name);
}

const char *dest_texts[] = {"Affected layers", "Layer name  "};
const char *mode_texts[] = {"Replace", "Append"};
const char *invert_texts[] = {"Yes    ", "No    "};

gui_page_textf_struc src_job_text = textf(20), src_stp_text = textf(20), src_lyr_text = textf(20),
                     dest_lyr_text = textf(20);
gui_page_opt_struc dest_opt = option(dest_texts, 2), mode_opt = option(mode_texts, 2),
                   invert_opt = option(invert_texts, 2);

gui_page_e_struc name_form_kids[3], emp_form_kids[1], dest_form_kids[3], copy_elems[13];
gui_page_struc copy_page{};
bool copy_built = false;

void copy_build()
{
    if (copy_built)
        return;
    copy_built = true;
    name_form_kids[0] = el(GUI_PAGE_E_BUTTON, "dest_layer_pb", "Dest  layer : ", 0, edt__lyr_copy_dest_list_cb,
                           nullptr);
    name_form_kids[1] = el(GUI_PAGE_E_TEXTF, "dest_layer", nullptr, 1, nullptr, &dest_lyr_text);
    name_form_kids[2] = gui_page_e_struc{};
    emp_form_kids[0] = gui_page_e_struc{};
    dest_form_kids[0] = el(GUI_PAGE_E_FORM, "dest_layer_name_form", nullptr, 0, nullptr, name_form_kids);
    dest_form_kids[1] = el(GUI_PAGE_E_FORM, "dest_layer_emp_form", nullptr, 0, nullptr, emp_form_kids);
    dest_form_kids[2] = gui_page_e_struc{};
    int n = 0;
    copy_elems[n++] = el(GUI_PAGE_E_BUTTON, "source_job_pb", "Source job   : ", 0, edt__lyr_copy_job_list_cb, nullptr);
    copy_elems[n++] = el(GUI_PAGE_E_TEXTF, "source_job", nullptr, 1, nullptr, &src_job_text);
    copy_elems[n++] = el(GUI_PAGE_E_BUTTON, "source_step_pb", "Source step  : ", 0, edt__lyr_copy_step_list_cb,
                         nullptr);
    copy_elems[n++] = el(GUI_PAGE_E_TEXTF, "source_step", nullptr, 1, nullptr, &src_stp_text);
    copy_elems[n++] = el(GUI_PAGE_E_BUTTON, "source_layer_pb", "Source layer : ", 0, edt__lyr_copy_source_list_cb,
                         nullptr);
    copy_elems[n++] = el(GUI_PAGE_E_TEXTF, "source_layer", nullptr, 1, nullptr, &src_lyr_text);
    copy_elems[n++] = el(GUI_PAGE_E_OPTION, "dest", "Destination  : ", 0, nullptr, &dest_opt);
    copy_elems[n++] = el(GUI_PAGE_E_FORM, "copy_dest_layer_form", nullptr, 0, nullptr, dest_form_kids);
    copy_elems[n++] = el(GUI_PAGE_E_OPTION, "mode", "Mode         : ", 0, nullptr, &mode_opt);
    copy_elems[n++] = el(GUI_PAGE_E_OPTION, "invert", "Invert       : ", 0, nullptr, &invert_opt);
    copy_elems[n++] = gui_page_e_struc{};
    copy_page.bg = 328068;
}

gui_screen_field_u_struc copy_fields[] = {
    {"source_job", "copy_layer", "source_job", 0, 0, nullptr, nullptr},
    {"source_step", "copy_layer", "source_step", 0, 0, nullptr, nullptr},
    {"source_layer", "copy_layer", "source_layer", 0, 0, nullptr, nullptr},
    {"dest", "copy_layer", "dest", 0, 0, nullptr, edt__lyr_copy_dest_cb},
    {"dest_layer", "copy_layer", "dest_layer", 0, 0, nullptr, nullptr},
    {"mode", "copy_layer", "mode", 0, 0, nullptr, nullptr},
    {"invert", "copy_layer", "invert", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *copy_comms[] = {"copy_layer", nullptr};

/* ---- the worker ---- */

/* Finds or makes the named destination in the editor's step; *made_p 1
 * when this call created it (with its matrix row, *row_p 1). */
int copy_dest_named(edt_struc *edt, const char *d_lyr, int s_lyrid, int *lyrid_p, int *made_p, int *row_p)
{
    *made_p = *row_p = 0;
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, d_lyr, edt->stpid, 0, &exists, lyrid_p));
    if (exists) {
        if (*lyrid_p == s_lyrid)
            return EDT_LYR_STATUS_SAME;
        return E_OK;
    }
    /* a free text: refused by the name rule before any layer or row exists */
    const int name_status = dml__data_check_name(d_lyr);
    if (name_status != E_OK) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")), d_lyr);
        GEN_TRACE();
        return name_status;
    }
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, d_lyr, edt->stpid, 0, lyrid_p));
    *made_p = 1;
    GEN_RAISE(dml__data_mark_changed_tree(*lyrid_p));
    int32_t lstid = NULL_DID;
    GEN_RAISE(get_int(edt->stpid, "job_lstid", &lstid));
    if (lstid != NULL_DID) {
        GEN_RAISE(dml__lst_add_lyr(lstid, d_lyr));
        *row_p = 1;
        GEN_RAISE(edt__data_job_lst_refresh(lstid));
    }
    return E_OK;
}

/* Copies the source into one destination (steps 3 to 7 of each). */
int copy_one(int edt_num, edt_struc *edt, int s_lyrid, int d_lyrid, int made, int mode, int invert, int undo_id,
             dml_f_online_struc *online)
{
    GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
    if (made) {
        int new_id = NULL_DID;
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(get_ent_name(d_lyrid, name));
        GEN_RAISE(dml__data_copy(s_lyrid, edt->stpid, name, &new_id));
        GEN_ASSERT(new_id == d_lyrid, EDT_LYR_STATUS_ARG);
        GEN_RAISE(dml__f_lyr_clear(d_lyrid));
    }
    int32_t lyr_type = 0;
    GEN_RAISE(get_int(d_lyrid, "lyr_type", &lyr_type));
    if (mode != 0) {
        if (lyr_type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) {
            int32_t save[5] = {0, 0, 0, 0, 0};
            GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 3, save));
        }
        int32_t save[5] = {0, 0, 0, 0, 0};
        GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 1, save));
    } else {
        /* A replaced layer is saved before it is emptied, so that a later
         * failure (or an undo) gives it back. Its features are deleted
         * rather than the layer cleared, since clearing a layer drops its
         * undo entries. */
        int32_t save[5] = {0, 0, 0, 0, 0};
        GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 2, save));
        int count = 0;
        GEN_RAISE(dml__fglobal_delete(d_lyrid, 0, nullptr, 1, &count, online));
        int relid = NULL_DID;
        GEN_RAISE(dml__rel_lyr_relid(d_lyrid, &relid));
        if (relid != NULL_DID) {
            GEN_RAISE(dml__rel_put(relid, nullptr, 0));
            dml_data_arg a = DML_ARG("lyr_rels", 0);
            GEN_RAISE(dml__data_set(d_lyrid, &a, 1));
        }
    }
    mat_trans_struc trans{};
    trans.negative = invert ? 1 : 0;
    dml_fglobal_copy_struc copy{};
    copy.s_lyrid = s_lyrid;
    copy.d_lyrid = d_lyrid;
    copy.mode = 0;
    copy.sel = nullptr;
    copy.trans = &trans;
    int count = 0;
    copy.count_p = &count;
    copy.online = online;
    GEN_RAISE(dml__fglobal_copy(&copy));
    return E_OK;
}

} // namespace

/* edt__lyr_set_question_rtn
 *     Takes the yes/no question the layer operations ask (null: the plain
 *     question over the editor window). Returns 0. */
int edt__lyr_set_question_rtn(edt_lyr_question_rtn rtn)
{
    lyr_question = rtn;
    return E_OK;
}

/* edt__lyr_ask
 *     Asks a question of the layer operations. Returns 0 for Yes; for No the
 *     silent cancel 131013 (its extended text asks the error box for no
 *     message); or the question's failure. */
int edt__lyr_ask(int edt_num, const char *question)
{
    int ok = 0;
    if (lyr_question) {
        GEN_RAISE(lyr_question(edt_num, question, &ok));
    } else {
        edt_struc *edt = rec(edt_num);
        GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
        GEN_RAISE(gui__util_question(edt->page, question, "Yes", "No", &ok));
    }
    if (ok)
        return E_OK;
    gen__err_ext_set(EDT_LYR_STATUS_DECLINED, GUI_UTIL_NO_TEXT);
    GEN_TRACE();
    return EDT_LYR_STATUS_DECLINED;
}

/* edt__lyr_copy_popup
 *     Opens the "Copy Layer Features" popup of an editor (one per editor):
 *     the source job defaults to the editor's job; a layer given supplies the
 *     source step (when empty) and the destination name. An editor without
 *     window gets nothing. Returns 0, 131001, or a callee's status (8008 when
 *     no command table holds copy_layer). */
int edt__lyr_copy_popup(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(set_own_job(edt_num, COPY_COMM, "source_job", "(STRLEN(tmp) <= (sizeof(job)-1))"));
    if (lyrid != -1) {
        int32_t parent = NULL_DID;
        char lyr_name[LEN_NAME + 1] = "";
        dml_data_arg a[2] = {DML_ARG("parent", &parent), DML_ARG("name", lyr_name)};
        int status = dml__data_get(lyrid, a, 2);
        GEN_ASSERT(status == E_OK, EDT_LYR_STATUS_ARG);
        char stp[LEN_NAME + 1] = "";
        GEN_RAISE(get_name(edt_num, COPY_COMM, "source_step", stp, EDT_LYR_STATUS_ARG,
                           "(STRLEN(tmp) <= (sizeof(stp)-1))"));
        if (stp[0] == '\0') {
            status = get_ent_name(parent, stp);
            GEN_ASSERT(status == E_OK, EDT_LYR_STATUS_ARG);
        }
        GEN_RAISE(set_text(edt_num, COPY_COMM, "source_step", stp));
        GEN_RAISE(set_text(edt_num, COPY_COMM, "dest_layer", lyr_name));
    }
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, -1, nullptr, copy_build, COPY_COMM, copy_fields, copy_comms, edt__lyr_copy_confirm,
                         &copy_page, copy_elems, GEN_NLS_KEY("Copy Layer Features"), &screen));
    return E_OK;
}

/* edt__lyr_copy_set_field
 *     A list's choice: sets the field and shows it in the popup. Returns 0,
 *     131001 when the popup is not open, or a callee's status. */
int edt__lyr_copy_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, COPY_COMM, field, text));
    return E_OK;
}

/* edt__lyr_copy_dest_cb
 *     "Affected layers" hides the destination name, "Layer name" shows it. */
int edt__lyr_copy_dest_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp) && resp->r.opt.num == 1, EDT_LYR_OPTION_STATUS_ARG);
    if (resp->r.opt.opts[0] == 0) {
        GEN_RAISE(gui__page_set_sensitive(pd, "dest_layer_emp_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "dest_layer_name_form"));
    } else if (resp->r.opt.opts[0] == 1) {
        GEN_RAISE(gui__page_set_sensitive(pd, "dest_layer_name_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "dest_layer_emp_form"));
    } else {
        GEN_ASSERT(0, EDT_LYR_OPTION_STATUS_ARG);
    }
    return E_OK;
}

/* edt__lyr_copy_source_ids
 *     The source job named by the popup (opened when needed; -1 when empty or
 *     not to be had) and its source step (-1 when empty or missing). */
int edt__lyr_copy_source_ids(int edt_num, int *jobid_p, int *stpid_p)
{
    GEN_ASSERT(L_PTR(jobid_p) && L_PTR(stpid_p), EDT_LYR_STATUS_ARG);
    *jobid_p = *stpid_p = -1;
    char *job = nullptr, *stp = nullptr;
    GEN_RAISE(get_text(edt_num, COPY_COMM, "source_job", &job));
    int status = get_text(edt_num, COPY_COMM, "source_step", &stp);
    if (status == E_OK && job && *job) {
        int jobid = -1;
        edt_struc *edt = rec(edt_num);
        if (L_PTR(edt) && job_of_name(edt, job, &jobid) == E_OK && jobid >= 0) {
            *jobid_p = jobid;
            if (stp && *stp) {
                int32_t exists = 0;
                int stpid = NULL_DID;
                status = dml__data_find(DML_ENT_TYPE_STP, stp, jobid, 8, &exists, &stpid);
                if (status == E_OK)
                    *stpid_p = exists ? stpid : -1;
            }
        }
    }
    if (job)
        GEN_FREE(job);
    if (stp)
        GEN_FREE(stp);
    GEN_RAISE(status);
    return E_OK;
}

/* The list buttons: the job list is the full system's; the steps and layers
 * lists need their source, else the bell rings. */
int edt__lyr_copy_job_list_cb(int pd, const char *name, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    GEN_ASSERT(edt_num >= 0, EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__gpage_show_job_list_popup(pd, name, edt_num, (void *)choose_source_job));
    return E_OK;
}

int edt__lyr_copy_step_list_cb(int pd, const char *name, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_STATUS_ARG);
    int jobid = -1, stpid = -1;
    GEN_RAISE(edt__lyr_copy_source_ids(edt_num, &jobid, &stpid));
    if (jobid < 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__stp_steps_popup(edt_num, jobid, 0, 1, 1, pd, name, 0, 0, choose_source_step));
    return E_OK;
}

int edt__lyr_copy_source_list_cb(int pd, const char *name, gui_page_resp_struc *)
{
    (void)name;
    const int edt_num = page_editor(pd);
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_STATUS_ARG);
    int jobid = -1, stpid = -1;
    GEN_RAISE(edt__lyr_copy_source_ids(edt_num, &jobid, &stpid));
    if (jobid < 0 || stpid < 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, stpid, pd, nullptr, -1, -1, 0, 0, choose_source_layer));
    return E_OK;
}

int edt__lyr_copy_dest_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, choose_dest_layer));
    return E_OK;
}

/* edt__lyr_copy_confirm
 *     Asks before copy_layer runs: a named destination is changed or, when
 *     missing, created (no second question); the affected layers are
 *     changed; replacing existing layers asks once more. Returns 0, 131013
 *     for No, 133001, or a callee's status. */
int edt__lyr_copy_confirm(int, int edt_num, int, const char *)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_CONFIRM_STATUS_ARG);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, COPY_COMM, "dest_layer", name, EDT_LYR_CONFIRM_STATUS_ARG,
                       "(STRLEN(name2) <= (sizeof(name)-1))"));
    int dest = 0, mode = 0;
    GEN_RAISE(get_option(edt_num, COPY_COMM, "dest", &dest));
    GEN_RAISE(get_option(edt_num, COPY_COMM, "mode", &mode));
    char question[LEN_DESC + 1] = "";
    int create = 0;
    if (dest == 1) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &lyrid));
        if (exists) {
            std::snprintf(question, sizeof(question),
                          gen__nls_nlst(GEN_NLS_KEY("Layer - %s will be changed. Continue ?")), name);
        } else {
            std::snprintf(question, sizeof(question),
                          gen__nls_nlst(GEN_NLS_KEY("Layer - %s does not exist. Create it ?")), name);
            create = 1;
        }
    } else {
        gen__str_cpy(question, gen__nls_nlst(GEN_NLS_KEY("All active layers will be changed. Continue ?")),
                     LEN_DESC);
    }
    GEN_RAISE(edt__lyr_ask(edt_num, question));
    if (mode != 0 || create)
        return E_OK;
    GEN_RAISE(edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("Operation cannot be undone. Continue ?"))));
    return E_OK;
}

/* edt__lyr_copy
 *     Copies layer s_lyr of step s_stp of job s_job (empty: the editor's job)
 *     into the affected layers (dest 0; the source itself skipped) or into the
 *     layer d_lyr of the editor's step (dest 1; created with the source's
 *     properties and a matrix row when missing). Mode 0 replaces each
 *     destination's features, else the copies are appended; invert flips
 *     their polarity. Every destination is saved in one undo step first, and
 *     a failure undoes it. Returns 0, 131001 (bad arguments, no online-check
 *     record), 124008 (the library job), 131009, 131010, 131014, 131015, or
 *     a callee's status. */
int edt__lyr_copy(int edt_num, const char *s_job, const char *s_stp, const char *s_lyr, int dest, const char *d_lyr,
                  int mode, int invert)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (s_stp) && L_PTR (s_lyr) && L_PTR (d_lyr), EDT_LYR_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    dml_f_online_struc *online = &ochk->online;
    int32_t is_lib = 0, own_job = NULL_DID;
    GEN_RAISE(get_int(edt->stpid, "is_lib", &is_lib));
    if (is_lib) {
        GEN_TRACE();
        return EDT_LYR_STATUS_LIB_JOB;
    }
    GEN_RAISE(get_int(edt->stpid, "jobid", &own_job));
    int s_jobid = own_job;
    if (s_job && *s_job)
        GEN_RAISE(job_of_name(edt, s_job, &s_jobid));
    int32_t exists = 0;
    int s_stpid = NULL_DID, s_lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, s_stp, s_jobid, 8, &exists, &s_stpid));
    if (!exists) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_STEP;
    }
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, s_lyr, s_stpid, 0, &exists, &s_lyrid));
    if (!exists) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }

    dml_id_list_struc affected{};
    int one = NULL_DID, made = 0;
    const int *dests = nullptr;
    int num_dests = 0;
    if (dest == 1) {
        int row = 0;
        GEN_RAISE(copy_dest_named(edt, d_lyr, s_lyrid, &one, &made, &row));
        if (row)
            online = nullptr;
        dests = &one;
        num_dests = 1;
    } else {
        GEN_RAISE(edt__lyr_affected_list(edt_num, 0, &affected));
        if (affected.num_ids == 0) {
            GEN_TRACE();
            return EDT_LYR_STATUS_NO_AFFECTED;
        }
        dests = affected.ids;
        num_dests = affected.num_ids;
    }
    int status = E_OK;
    if (online)
        status = edt__fdrc_reduce_online(edt_num);
    int undo_id = -1;
    if (status == E_OK)
        status = dml__data_undo_open(edt_num, &undo_id);
    const char *frame = "Copying layer ...";
    bool frame_open = false;
    if (status == E_OK) {
        gen__com_progress_show(1);
        progress_open_frame(frame, num_dests + 1, __FILE__, __LINE__, nullptr);
        frame_open = true;
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, nullptr);
        status = dml__f_lyr_read(s_lyrid, 0);
        progress_step_close(frame, 0, __FILE__, __LINE__, nullptr);
    }
    for (int i = 0; i < num_dests && status == E_OK; i++) {
        char name[LEN_NAME + 1] = "";
        status = get_ent_name(dests[i], name);
        if (status != E_OK)
            break;
        char title[LEN_DESC + 1];
        std::snprintf(title, sizeof(title), gen__nls_nlst(GEN_NLS_KEY("Destination layer - %s")), name);
        gen__com_progress_title(title);
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, nullptr);
        if (dests[i] != s_lyrid) {
            status = copy_one(edt_num, edt, s_lyrid, dests[i], made && dests[i] == one, mode, invert, undo_id,
                              online);
            if (status == E_OK)
                status = edt__lyr_modified(edt_num, dests[i]);
        }
        progress_step_close(frame, 0, __FILE__, __LINE__, nullptr);
    }
    if (frame_open)
        progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (affected.ids)
        GEN_FREE(affected.ids);
    if (status != E_OK) {
        take_back(edt_num, undo_id);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}
