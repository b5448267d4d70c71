/* edt_lyr_create.cpp
 *     Create, delete and rename layers of the editor's step: the Create
 *     Layer popup (its sub-type field follows the chosen layer type through
 *     the matrix's uid table), the delete questions, the Rename Layer popup,
 *     and the three workers. A layer of a job with a matrix is its matrix
 *     row, so a change reaches the layer of that name in every step. */
#include "edt.h"
#include "edt_lyr_frame.h"
#include "dml_net_kind.h"

#include "gui_util.h"

#include <cstdio>
#include <cstring>

using namespace edt_lyr_frame;

namespace {

const char *const CREATE_COMM = "create_layer";
const char *const RENAME_COMM = "rename_layer";

/* The editor's step's matrix and type (2 a symbol). */
int cr_step(const edt_struc *edt, int32_t *lstid_p, int32_t *type_p)
{
    dml_data_arg a[2] = {DML_ARG("job_lstid", lstid_p), DML_ARG("type", type_p)};
    GEN_RAISE(dml__data_get(edt->stpid, a, 2));
    return E_OK;
}

/* The matrix of the editor of a popup page. */
int cr_page_lstid(int pd, int status_arg, int32_t *lstid_p)
{
    edt_struc *edt = rec(page_editor(pd));
    GEN_ASSERT(L_PTR(edt), status_arg);
    GEN_RAISE(get_int(edt->stpid, "job_lstid", lstid_p));
    return E_OK;
}

int cr_choose_ins(int edt_num, const char *name)
{
    return edt__lyr_create_set_ins(edt_num, name);
}
int cr_ins_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, cr_choose_ins);
}
int rn_choose_name(int edt_num, const char *name)
{
    return edt__lyr_rename_set_name(edt_num, name);
}
int rn_name_pb(int pd, const char *, gui_page_resp_struc *)
{
    return lyrs_list(pd, rn_choose_name);
}

const char *cr_context_texts[] = {"board", "misc"};
const char *cr_type_texts[] = {"signal",   "power_ground", "mixed", "solder_mask", "silk_screen",
                               "solder_paste", "drill",    "rout",  "document",    "components"};
const char *cr_polarity_texts[] = {"positive", "negative"};

gui_page_textf_struc cr_layer_text = textf(20), cr_ins_text = textf(20),
                     cr_sub_text = textf(10, edt__lyr_create_sub_type_pb), rn_name_text = textf(20),
                     rn_new_text = textf(20);
gui_page_opt_struc cr_context_opt = option(cr_context_texts, 2), cr_type_opt = option(cr_type_texts, 10),
                   cr_polarity_opt = option(cr_polarity_texts, 2);

gui_page_e_struc cr_elems[8], rn_elems[4];
gui_page_struc cr_page{}, rn_page{};
bool cr_built = false;

void cr_build()
{
    if (cr_built)
        return;
    cr_built = true;
    int n = 0;
    cr_elems[n++] = el(GUI_PAGE_E_TEXTF, "layer", "Layer       : ", 0, nullptr, &cr_layer_text);
    cr_elems[n++] = el(GUI_PAGE_E_BUTTON, "ins_layer_pb", "Ins. layer : ", 0, cr_ins_pb, nullptr);
    cr_elems[n++] = el(GUI_PAGE_E_TEXTF, "ins_layer", nullptr, 1, nullptr, &cr_ins_text);
    cr_elems[n++] = el(GUI_PAGE_E_OPTION, "context", nullptr, 0, nullptr, &cr_context_opt);
    cr_elems[n++] = el(GUI_PAGE_E_OPTION, "type", nullptr, 0, nullptr, &cr_type_opt);
    cr_elems[n++] = el(GUI_PAGE_E_OPTION, "polarity", nullptr, 0, nullptr, &cr_polarity_opt);
    cr_elems[n++] = el(GUI_PAGE_E_TEXTF, "sub_type", nullptr, 0, nullptr, &cr_sub_text);
    cr_elems[n++] = gui_page_e_struc{};
    n = 0;
    rn_elems[n++] = el(GUI_PAGE_E_BUTTON, "name_pb", "Name    : ", 0, rn_name_pb, nullptr);
    rn_elems[n++] = el(GUI_PAGE_E_TEXTF, "name", nullptr, 1, nullptr, &rn_name_text);
    rn_elems[n++] = el(GUI_PAGE_E_TEXTF, "new_name", "New name : ", 0, nullptr, &rn_new_text);
    rn_elems[n++] = gui_page_e_struc{};
    cr_page.bg = rn_page.bg = 328068;
}

gui_screen_field_u_struc cr_fields[] = {
    {"layer", "create_layer", "layer", 0, 0, nullptr, nullptr},
    {"ins_layer", "create_layer", "ins_layer", 0, 0, nullptr, nullptr},
    {"context", "create_layer", "context", 0, 0, nullptr, nullptr},
    {"type", "create_layer", "type", 0, 0, nullptr, edt__lyr_create_type_cb},
    {"polarity", "create_layer", "polarity", 0, 0, nullptr, nullptr},
    {"sub_type", "create_layer", "sub_type", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
gui_screen_field_u_struc rn_fields[] = {
    {"name", "rename_layer", "name", 0, 0, nullptr, nullptr},
    {"new_name", "rename_layer", "new_name", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *cr_comms[] = {"create_layer", nullptr};
const char *rn_comms[] = {"rename_layer", nullptr};

/* The matrix row of a layer name; "layer does not exist - %s" and 131010
 * when it has none. */
int cr_row(int lstid, const char *name, dml_lst_elem *row)
{
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, row, &found));
    if (!found)
        return no_layer(name);
    return E_OK;
}

/* "layer already exists - %s" and 131020. */
int cr_exists(const char *name)
{
    gen__log_report("ERROR", GEN_NLS_KEY("layer already exists - %s"), name);
    GEN_TRACE();
    return EDT_LYR_STATUS_EXISTS;
}

} // namespace

/* edt__lyr_create_popup
 *     Opens the "Create Layer Popup"; a layer given becomes the insert-before
 *     layer. Without a matrix only the name can be entered. An editor
 *     without window gets nothing. Returns 0, 131001, or a callee's status
 *     (8008 when no command table holds create_layer). */
int edt__lyr_create_popup(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(set_lyr_field(edt_num, CREATE_COMM, "ins_layer", lyrid));
    int32_t lstid = NULL_DID;
    GEN_RAISE(get_int(edt->stpid, "job_lstid", &lstid));
    cr_build();
    const int with_matrix = lstid != NULL_DID;
    for (const char *e : {"context", "type", "polarity", "sub_type", "ins_layer_pb", "ins_layer"})
        GEN_RAISE(gui__page_e_set_sensitive(cr_elems, e, with_matrix));
    int screen = -1;
    GEN_RAISE(create(edt_num, CREATE_COMM, cr_fields, cr_comms, edt__lyr_create_confirm, &cr_page, cr_elems,
                     GEN_NLS_KEY("Create Layer Popup"), &screen));
    if (screen < 0)
        return E_OK;
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(screen, &pd));
    int type = -1;
    GEN_RAISE(gui__util_get_option(pd, "type", &type));
    if (type >= 0)
        GEN_RAISE(edt__lyr_create_sub_type_refresh(pd, lstid, 1 << type));
    return E_OK;
}

/* edt__lyr_create_confirm
 *     "Layer - %s will be created. Continue ?"; 131013 for No. */
int edt__lyr_create_confirm(int, int edt_num, int, const char *)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_CONFIRM_STATUS_ARG);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, CREATE_COMM, "layer", name, EDT_LYR_CONFIRM_STATUS_ARG,
                       "(STRLEN(name2) <= (sizeof(name)-1))"));
    GEN_RAISE(ask_named(edt_num, GEN_NLS_KEY("Layer - %s will be created. Continue ?"), name));
    return E_OK;
}

int edt__lyr_create_set_ins(int edt_num, const char *name)
{
    GEN_RAISE(set_field(edt_num, CREATE_COMM, "ins_layer", name));
    return E_OK;
}

/* edt__lyr_create_type_cb
 *     A new layer type: the sub_type field follows it. */
int edt__lyr_create_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp) && resp->r.opt.num == 1 && IS_BOUNDED(resp->r.opt.opts[0], 10),
               EDT_LYR_OPTION_STATUS_ARG);
    int32_t lstid = NULL_DID;
    GEN_RAISE(cr_page_lstid(pd, EDT_LYR_OPTION_STATUS_ARG, &lstid));
    GEN_RAISE(edt__lyr_create_sub_type_refresh(pd, lstid, 1 << resp->r.opt.opts[0]));
    return E_OK;
}

/* edt__lyr_create_sub_type_refresh
 *     A type without sub types leaves sub_type insensitive and empty; with
 *     some, sensitive, and a text that is not one of them is emptied. */
int edt__lyr_create_sub_type_refresh(int pd, int lstid, int type_bit)
{
    int count = 0;
    GEN_RAISE(dml__lst_uid_count(lstid, type_bit, &count));
    if (count == 0) {
        GEN_RAISE(gui__page_set_insensitive(pd, "sub_type"));
        GEN_RAISE(gui__page_set_text(pd, "sub_type", ""));
        return E_OK;
    }
    GEN_RAISE(gui__page_set_sensitive(pd, "sub_type"));
    char text[LEN_NAME + 1] = "";
    GEN_RAISE(gui__page_get_text(pd, "sub_type", text, LEN_NAME));
    if (text[0] != '\0') {
        int uid = 0;
        bool found = false;
        GEN_RAISE(dml__lst_uid_find(lstid, type_bit, text, &uid, &found));
        if (!found)
            GEN_RAISE(gui__page_set_text(pd, "sub_type", ""));
    }
    return E_OK;
}

/* edt__lyr_create_sub_type_pb
 *     The "Layer Sub Type" list of the chosen type's sub types, with
 *     "Clear"; nothing without a chosen type. */
int edt__lyr_create_sub_type_pb(int pd, const char *name, gui_page_resp_struc *)
{
    int32_t lstid = NULL_DID;
    GEN_RAISE(cr_page_lstid(pd, EDT_LYR_STATUS_ARG, &lstid));
    int type = -1;
    GEN_RAISE(gui__util_get_option(pd, "type", &type));
    if (type < 0)
        return E_OK;
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__lst_sub_types(lstid, 1 << type, &names, &num));
    gui_util_list_ext_struc ext{};
    ext.title = GEN_NLS_KEY("Layer Sub Type");
    ext.ok_cb = edt__lyr_create_sub_type_choice;
    ext.middle_cb = [](int client, const char *) { return edt__lyr_create_sub_type_clear(client); };
    ext.middle_label = GEN_NLS_KEY("Clear");
    ext.middle_empty = 1;
    const int status = gui__util_list_popup_ex(pd, name ? name : "sub_type", (const char *const *)names, num, pd,
                                               &ext);
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

int edt__lyr_create_sub_type_choice(int pd, const char *text)
{
    GEN_RAISE(gui__page_set_text(pd, "sub_type", text ? text : ""));
    return E_OK;
}

int edt__lyr_create_sub_type_clear(int pd)
{
    GEN_RAISE(gui__page_set_text(pd, "sub_type", ""));
    return E_OK;
}

/* edt__lyr_create
 *     Creates the layer name in the editor's step; with a matrix its row
 *     (context, type bit, polarity, and the sub type with its uid when the
 *     type has it) goes before the row of ins_name, or last for an empty
 *     ins_name. The name must pass the entity-name rule whole. Returns 0,
 *     131001, 131019 (a symbol), 131020 (the name is taken), 131010 (no row
 *     of ins_name), the name rule's status, or a callee's status. */
int edt__lyr_create(int edt_num, const char *name, int context, int type_bit, int polarity, const char *sub_type,
                    const char *ins_name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name) && L_PTR (ins_name), EDT_LYR_STATUS_ARG);
    int32_t lstid = NULL_DID, type = 0;
    GEN_RAISE(cr_step(edt, &lstid, &type));
    if (type == DML_ENT_TYPE_SYM) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SYMBOL;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(find_in_step(edt, name, &lyrid));
    if (lyrid != NULL_DID)
        return cr_exists(name);
    GEN_RAISE(check_new_name(name));
    dml_lst_elem row{};
    const dml_lst_elem *templ = nullptr;
    if (lstid != NULL_DID) {
        int at = -1;
        if (ins_name[0] != '\0') {
            dml_lst_elem ins{};
            GEN_RAISE(cr_row(lstid, ins_name, &ins));
            at = ins.row;
        }
        row.type = DML_LST_LYR;
        row.row = at;
        row.col = 0;
        row.u.lyr.type = type_bit;
        row.u.lyr.context = context;
        gen__str_cpy(row.u.lyr.name, name, LEN_NAME);
        row.u.lyr.polarity = polarity;
        int uid = 0;
        bool known = false;
        if (sub_type && sub_type[0] != '\0')
            GEN_RAISE(dml__lst_uid_find(lstid, type_bit, sub_type, &uid, &known));
        if (known) {
            gen__str_cpy(row.u.lyr.sub_type, sub_type, LEN_NAME);
            row.u.lyr.color = uid;
        }
        templ = &row;
    }
    GEN_RAISE(edt__glyrs_redraw(edt_num, 0));
    int exists = 0, new_id = NULL_DID;
    const int status = dml__data_lyr_add(edt->stpid, name, templ, 0, &exists, &new_id);
    GEN_RAISE(edt__glyrs_redraw(edt_num, 1));
    GEN_RAISE(status);
    if (lstid != NULL_DID)
        GEN_RAISE(edt__data_job_lst_refresh(lstid));
    return E_OK;
}

/* edt__lyr_delete_ask
 *     Asks whether to delete the layer (from the matrix, when the job has
 *     one), then that it cannot be undone; Yes twice issues delete_layer,
 *     and a layer that mattered to the netlist gives the connectivity
 *     warning. Returns 0, 131013 for No, or a callee's status. */
int edt__lyr_delete_ask(int edt_num, int lyrid)
{
    char name[LEN_NAME + 1] = "";
    int32_t lstid = NULL_DID;
    dml_data_arg a[2] = {DML_ARG("name", name), DML_ARG("job_lstid", &lstid)};
    GEN_RAISE(dml__data_get(lyrid, a, 2));
    int relevant = 0;
    const char *q = GEN_NLS_KEY("Layer - %s will be deleted. Continue ?");
    if (lstid != NULL_DID) {
        int32_t stpid = NULL_DID, jobid = NULL_DID;
        GEN_RAISE(get_int(lyrid, "parent", &stpid));
        if (stpid != NULL_DID)
            GEN_RAISE(get_int(stpid, "parent", &jobid));
        if (stpid != NULL_DID && jobid != NULL_DID)
            GEN_RAISE(edt__lyr_netlist_relevant(jobid, lyrid, name, &relevant));
        q = GEN_NLS_KEY("Layer - %s will be deleted from the matrix. Continue ?");
    }
    GEN_RAISE(ask_named(edt_num, q, name));
    GEN_RAISE(edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("The operation cannot be undone. Continue ?"))));
    GEN_RAISE(edt__comm_delete_layer_exec(edt_num, name));
    if (relevant)
        GEN_RAISE(edt__gpage_bad_connectivity_warning(edt_num, -1));
    return E_OK;
}

/* edt__lyr_netlist_relevant
 *     1 for a board layer of type signal, power_ground, mixed or drill when
 *     some step of the job has nets or a netlist. */
int edt__lyr_netlist_relevant(int jobid, int lyrid, const char *name, int *flag_p)
{
    GEN_ASSERT(jobid != NULL_DID && lyrid != NULL_DID, DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(name) && L_PTR(flag_p), DML_LST_STATUS_ARG);
    *flag_p = 0;
    int context = 0;
    GEN_RAISE(dml__lst_lyr_context(lyrid, &context));
    if (context != DML_LYR_CONTEXT_BOARD)
        return E_OK;
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyrid, &type));
    if (!(type & (DML_LYR_TYPE_COPPER | DML_LYR_TYPE_DRL)))
        return E_OK;
    GEN_RAISE(dml__eda_job_has_nets(jobid, flag_p));
    return E_OK;
}

/* edt__lyr_delete
 *     Deletes the named layer of the editor's step: its matrix row (the
 *     layer goes from every step) or, without a matrix, the entity. Nothing
 *     is saved for undo. Returns 0, 131001, 131019, 131010, or a callee's
 *     status. */
int edt__lyr_delete(int edt_num, const char *name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name), EDT_LYR_STATUS_ARG);
    int32_t lstid = NULL_DID, type = 0;
    GEN_RAISE(cr_step(edt, &lstid, &type));
    if (type == DML_ENT_TYPE_SYM) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SYMBOL;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(find_in_step(edt, name, &lyrid));
    if (lyrid == NULL_DID)
        return no_layer(name);
    if (lstid == NULL_DID) {
        GEN_RAISE(dml__data_delete(lyrid));
        return E_OK;
    }
    dml_lst_elem row{};
    GEN_RAISE(cr_row(lstid, name, &row));
    GEN_RAISE(dml__lst_delete_row(lstid, row.row));
    GEN_RAISE(edt__data_job_lst_refresh(lstid));
    return E_OK;
}

/* edt__lyr_rename_popup
 *     Opens the "Rename Layer Popup"; a layer given fills the name. */
int edt__lyr_rename_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "name", cr_build, RENAME_COMM, rn_fields, rn_comms, edt__lyr_rename_confirm,
                         &rn_page, rn_elems, GEN_NLS_KEY("Rename Layer Popup"), &screen));
    return E_OK;
}

int edt__lyr_rename_set_name(int edt_num, const char *name)
{
    GEN_RAISE(set_field(edt_num, RENAME_COMM, "name", name));
    return E_OK;
}

/* edt__lyr_rename_confirm
 *     "Layer - %s will be renamed. Continue ?"; 131013 for No. */
int edt__lyr_rename_confirm(int, int edt_num, int, const char *)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_CONFIRM_STATUS_ARG);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, RENAME_COMM, "name", name, EDT_LYR_CONFIRM_STATUS_ARG,
                       "(STRLEN(name2) <= (sizeof(name)-1))"));
    GEN_RAISE(ask_named(edt_num, GEN_NLS_KEY("Layer - %s will be renamed. Continue ?"), name));
    return E_OK;
}

/* edt__lyr_rename
 *     Gives the named layer of the editor's step the new name: its matrix
 *     row (the layer of every step) or, without a matrix, the entity. The
 *     new name must pass the entity-name rule whole and be free. Returns 0,
 *     131001, 131019, 131010, 131020, the name rule's status, or a callee's
 *     status. */
int edt__lyr_rename(int edt_num, const char *name, const char *new_name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name) && L_PTR (new_name), EDT_LYR_STATUS_ARG);
    int32_t lstid = NULL_DID, type = 0;
    GEN_RAISE(cr_step(edt, &lstid, &type));
    if (type == DML_ENT_TYPE_SYM) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SYMBOL;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(find_in_step(edt, name, &lyrid));
    if (lyrid == NULL_DID)
        return no_layer(name);
    GEN_RAISE(check_new_name(new_name));
    int other = NULL_DID;
    GEN_RAISE(find_in_step(edt, new_name, &other));
    if (other != NULL_DID)
        return cr_exists(new_name);
    if (lstid == NULL_DID) {
        dml_data_arg a = DML_ARG("name", new_name);
        GEN_RAISE(dml__data_set(lyrid, &a, 1));
        return E_OK;
    }
    dml_lst_elem taken{};
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, new_name, &taken, &found));
    if (found)
        return cr_exists(new_name);
    dml_lst_elem row{};
    GEN_RAISE(cr_row(lstid, name, &row));
    gen__str_cpy(row.u.lyr.name, new_name, LEN_NAME);
    GEN_RAISE(dml__lst_set_elem(lstid, &row));
    GEN_RAISE(edt__data_job_lst_refresh(lstid));
    return E_OK;
}
