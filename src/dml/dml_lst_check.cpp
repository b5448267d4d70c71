/* dml_lst_check.cpp
 *     Services on a job matrix as a whole: legal header names after a job
 *     is read, the check that the matrix and the job's steps and layers
 *     agree, the rows of the steps' net-attribute layers, and the
 *     stack-order sort of the layer rows. */
#include "dml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/* True when another header of the same kind (layer rows for a row, step
 * columns for a column) carries the name, ignoring case. */
static bool dml_lst_name_taken(const dml_lst_struc *lst, int row, int col, const char *name)
{
    if (col == 0) {
        for (int r = 1; r < lst->num_rows; r++) {
            const dml_lst_stored_struc *e = &lst->elem[r][0];
            if (r != row && e->type == DML_LST_LYR && gen__str_eq_nc_not_multibyte(e->u.lyr->name, name))
                return true;
        }
        return false;
    }
    for (int c = 1; c < lst->num_cols; c++) {
        const dml_lst_stored_struc *e = &lst->elem[0][c];
        if (c != col && e->type == DML_LST_STP && gen__str_eq_nc_not_multibyte(e->u.stp->name, name))
            return true;
    }
    return false;
}

/* Makes one illegal header name legal and unique and writes it back. */
static int dml_lst_fix_name(int lstid, dml_lst_elem *e)
{
    char *name = e->type == DML_LST_LYR ? e->u.lyr.name : e->u.stp.name;
    char legal[LEN_NAME + 1], basic[LEN_NAME + 1];
    GEN_RAISE(dml__data_valid_name(name, '-', legal, false));
    GEN_RAISE(dml__data_basic_name(legal, basic));
    basic[60] = '\0';
    char cand[2 * LEN_NAME];
    for (int n = 0;; n++) {
        if (n == 0)
            gen__str_cpy(cand, basic, LEN_NAME);
        else
            std::snprintf(cand, sizeof(cand), "%.60s+%d", basic, n);
        if (!dml_lst_name_taken(DML_LST(lstid), e->row, e->col, cand))
            break;
    }
    gen__str_cpy(name, cand, LEN_NAME);
    GEN_RAISE(dml__lst_set_elem(lstid, e));
    return E_OK;
}

/* dml__lst_fix_names
 *     Gives every layer row and step column whose name breaks the
 *     entity-name rule a legal name that no other header of its kind has,
 *     renaming its entities. The headers handled before a failure keep their
 *     new names. */
int dml__lst_fix_names(int lstid)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    for (int row = 0; row < DML_LST(lstid)->num_rows; row++) {
        for (int col = 0; col < DML_LST(lstid)->num_cols; col++) {
            dml_lst_elem e;
            GEN_RAISE(dml__lst_get_elem(lstid, row, col, &e));
            if (e.type == DML_LST_LYR && dml__data_check_name(e.u.lyr.name) != E_OK)
                GEN_RAISE(dml_lst_fix_name(lstid, &e));
            else if (e.type == DML_LST_STP && dml__data_check_name(e.u.stp.name) != E_OK)
                GEN_RAISE(dml_lst_fix_name(lstid, &e));
        }
    }
    return E_OK;
}

/* The layer children of a step that are not temporary must all have rows. */
static int dml_lst_build_stp_lyrs(int lstid, int stpid)
{
    dml_id_list_struc kids;
    GEN_RAISE(dml__data_children_get(stpid, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int id = kids.ids[i];
        if (!IS_LYR(id) || dml_table[id].temporary)
            continue;
        bool found = false;
        status = dml__lst_find_lyr(lstid, dml_table[id].name, nullptr, &found);
        if (status == E_OK && !found) {
            gen__err_ext_set(DML_LST_STATUS_NO_LYR, "Layer does not exist in matrix : %s", dml_table[id].name);
            status = DML_LST_STATUS_NO_LYR;
        }
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    return status;
}

/* The step column col and its step entity (NULL_DID when the job has no
 * step of that name or the header is no step column). */
static int dml_lst_build_col_stp(int lstid, int jobid, int col, dml_lst_elem *e, int *stpid_p)
{
    *stpid_p = NULL_DID;
    GEN_RAISE(dml__lst_get_elem(lstid, 0, col, e));
    if (e->type != DML_LST_STP)
        return E_OK;
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, e->u.stp.name, jobid, 0, &exists, &stpid));
    if (exists)
        *stpid_p = stpid;
    return E_OK;
}

/* dml__lst_build
 *     Checks that the job's matrix and its steps and layers agree: every
 *     column names a step, every step has a column, every layer of a step has
 *     a row and every row a layer under every step. The first disagreement
 *     sets the extended error text and is returned (57008, 57007). A library
 *     job passes at once. */
int dml__lst_build(int jobid)
{
    int32_t is_lib = 0;
    int lstid = NULL_DID;
    dml_data_arg args[2] = {DML_ARG("is_lib", &is_lib), DML_ARG("job_lstid", &lstid)};
    GEN_RAISE(dml__data_get(jobid, args, 2));
    if (is_lib)
        return E_OK;
    GEN_ASSERT(lstid != NULL_DID, DML_LST_STATUS_ARG);
    const int num_cols = DML_LST(lstid)->num_cols;
    for (int col = 1; col < num_cols; col++) {
        dml_lst_elem e;
        int stpid = NULL_DID;
        GEN_RAISE(dml_lst_build_col_stp(lstid, jobid, col, &e, &stpid));
        if (e.type == DML_LST_STP && stpid == NULL_DID) {
            gen__err_ext_set(DML_LST_STATUS_NO_STP, "Step : %s", e.u.stp.name);
            return DML_LST_STATUS_NO_STP;
        }
    }
    char **names = nullptr;
    int num_names = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, nullptr, false, false, &names, &num_names));
    int status = E_OK;
    for (int i = 0; i < num_names && status == E_OK; i++) {
        bool found = false;
        status = dml__lst_find_stp(lstid, names[i], nullptr, &found);
        if (status == E_OK && !found) {
            gen__err_ext_set(DML_LST_STATUS_NO_STP, "Step : %s", names[i]);
            status = DML_LST_STATUS_NO_STP;
        }
    }
    gen__str_list_free(names, num_names);
    GEN_RAISE(status);
    for (int col = 1; col < num_cols; col++) {
        dml_lst_elem e;
        int stpid = NULL_DID;
        GEN_RAISE(dml_lst_build_col_stp(lstid, jobid, col, &e, &stpid));
        if (e.type == DML_LST_STP)
            GEN_RAISE(dml_lst_build_stp_lyrs(lstid, stpid));
    }
    for (int col = 1; col < num_cols; col++) {
        dml_lst_elem s;
        int stpid = NULL_DID;
        GEN_RAISE(dml_lst_build_col_stp(lstid, jobid, col, &s, &stpid));
        if (s.type != DML_LST_STP)
            continue;
        GEN_ASSERT(stpid != NULL_DID, DML_LST_STATUS_ARG);
        for (int row = 1; row < DML_LST(lstid)->num_rows; row++) {
            dml_lst_elem r;
            GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &r));
            if (r.type != DML_LST_LYR)
                continue;
            int32_t lyr_exists = 0;
            int lyrid = NULL_DID;
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, r.u.lyr.name, stpid, 0, &lyr_exists, &lyrid));
            if (!lyr_exists) {
                gen__err_ext_set(DML_LST_STATUS_NO_LYR,
                                 "Layer exists in the matrix but not under\nthe step. Step = %s, Layer = %s",
                                 s.u.stp.name, r.u.lyr.name);
                return DML_LST_STATUS_NO_LYR;
            }
        }
    }
    return E_OK;
}

/* One layer row's place in the stack-order sort. */
struct dml_lst_sort_key {
    int row;   /* row before sorting */
    int kind;  /* 0 layer row, 1 any other header */
    long key;  /* stack position by type, side and copper row */
    int value; /* the caller's value of the row's layer */
    int side;
    std::string name;
};

/* The side class of a layer row for the sort: 1 top, 4 inner, 2 bottom,
 * 8 none, -1 drill or rout. */
static int dml_lst_sort_side(const dml_lst_lyr_struc *l, int row, int top, int bot)
{
    int side = row <= top ? 1 : row < bot ? 4 : 2;
    bool wb = false;
    dml__lst_is_wire_bond_row(l, &wb);
    if (l->type == DML_LYR_TYPE_COMP || wb)
        return side == 2 ? 8 : side;
    if (l->type == DML_LYR_TYPE_DRL || l->type == DML_LYR_TYPE_ROUT)
        return -1;
    const int phys = DML_LYR_TYPE_COPPER | DML_LYR_TYPE_SOLDER_MASK | DML_LYR_TYPE_SILK_SCREEN |
                     DML_LYR_TYPE_SOLDER_PASTE;
    return (l->type & phys) ? side : 8;
}

/* The stack key of a layer row: its type's place on its side, the row for
 * copper rows, misc rows after all board rows. */
static long dml_lst_sort_key_of(const dml_lst_lyr_struc *l, int row, int side)
{
    bool wb = false;
    dml__lst_is_wire_bond_row(l, &wb);
    bool copper = (l->type & DML_LYR_TYPE_COPPER) != 0;
    long c = copper                                ? 6
             : l->type == DML_LYR_TYPE_SOLDER_MASK  ? 5
             : l->type == DML_LYR_TYPE_SOLDER_PASTE ? 4
             : l->type == DML_LYR_TYPE_SILK_SCREEN  ? 3
             : l->type == DML_LYR_TYPE_DRL          ? 7
             : l->type == DML_LYR_TYPE_ROUT         ? 8
             : l->type == DML_LYR_TYPE_COMP         ? (side == 1 ? 2 : -2)
             : l->type == DML_LYR_TYPE_MASK         ? (wb ? 1 : 9)
                                                    : 0;
    c = side == 2 ? 200 - c : side == 4 ? c + 100 : side == 8 ? c + 400 : side == -1 ? c + 300 : c;
    long key = (copper ? row : 0) + 1000 * c;
    if (l->context == DML_LYR_CONTEXT_MISC)
        key += 1000000;
    return key;
}

/* dml__lst_add_net_attr_lyrs
 *     Adds a default layer row for the net-attribute layer of every step
 *     of the matrix that has EDA data, unless the matrix has a row of that
 *     name. Temporary steps and steps without EDA data are passed over; a
 *     column whose step entity is missing fails with 57001. */
int dml__lst_add_net_attr_lyrs(int jobid, int lstid)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    for (int col = 1; col < DML_LST(lstid)->num_cols; col++) {
        dml_lst_elem e;
        GEN_RAISE(dml__lst_get_elem(lstid, 0, col, &e));
        if (e.type != DML_LST_STP)
            continue;
        int32_t exists = 0;
        int stpid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, e.u.stp.name, jobid, 0, &exists, &stpid));
        GEN_ASSERT(exists, DML_LST_STATUS_ARG);
        if (dml_table[stpid].temporary)
            continue;
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
        if (edaid == NULL_DID)
            continue;
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        const int lyrid = eda->net_attr_lyrid;
        if (lyrid == NULL_DID)
            continue;
        bool found = false;
        GEN_RAISE(dml__lst_find_lyr(lstid, dml_table[lyrid].name, nullptr, &found));
        if (!found)
            GEN_RAISE(dml__lst_add_lyr(lstid, dml_table[lyrid].name));
    }
    return E_OK;
}

/* dml__lst_sort_rows
 *     Sorts the layer rows of the step's job matrix into stack order: top
 *     side from the outside in, inner copper, bottom side from the inside
 *     out, then drill and rout, the rows of no side and misc rows; empty
 *     rows last. Within one place the caller's value of the row's layer
 *     (when routine is given) and the name decide (bottom side: reversed). */
int dml__lst_sort_rows(int stpid, dml_lst_sort_rtn routine)
{
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    if (lst->num_rows <= 2)
        return E_OK;
    int top = -1, bot = -1, comp_first = -1, comp_last = -1;
    for (int row = 1; row < lst->num_rows; row++) {
        const dml_lst_stored_struc *h = &lst->elem[row][0];
        if (h->type != DML_LST_LYR)
            continue;
        if (h->u.lyr->context == DML_LYR_CONTEXT_BOARD && (h->u.lyr->type & DML_LYR_TYPE_COPPER)) {
            top = top < 0 ? row : top;
            bot = row;
        }
        if (h->u.lyr->type == DML_LYR_TYPE_COMP) {
            comp_first = comp_first < 0 ? row : comp_first;
            comp_last = row;
        }
    }
    if (top < 0) {
        top = comp_first;
        bot = comp_last;
    }
    std::vector<dml_lst_sort_key> keys;
    keys.reserve((size_t)lst->num_rows);
    for (int row = 1; row < lst->num_rows; row++) {
        const dml_lst_stored_struc *h = &lst->elem[row][0];
        dml_lst_sort_key k = {row, 1, 0, 0, 0, ""};
        if (h->type == DML_LST_LYR) {
            const dml_lst_lyr_struc *l = h->u.lyr;
            k.kind = 0;
            k.side = dml_lst_sort_side(l, row, top, bot);
            k.key = dml_lst_sort_key_of(l, row, k.side);
            k.name = l->name;
            if (routine) {
                int32_t exists = 0;
                int lyrid = NULL_DID;
                GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, l->name, stpid, 0, &exists, &lyrid));
                k.value = exists ? routine(lyrid) : 0;
            }
        }
        keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const dml_lst_sort_key &a, const dml_lst_sort_key &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.key != b.key)
            return a.key < b.key;
        if (a.value != b.value)
            return a.value < b.value;
        int c = std::strcmp(a.name.c_str(), b.name.c_str());
        return a.side == 2 ? c > 0 : c < 0;
    });
    std::vector<dml_lst_stored_struc *> rows;
    rows.reserve(keys.size());
    for (const dml_lst_sort_key &k : keys)
        rows.push_back(lst->elem[k.row]);
    for (size_t i = 0; i < rows.size(); i++)
        lst->elem[i + 1] = rows[i];
    GEN_RAISE(dml__data_mark_changed(lstid));
    GEN_RAISE(dml__lst_inform(lstid));
    return E_OK;
}
