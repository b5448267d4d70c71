/* dml_lst_flip.cpp
 *     Flip symmetry of a job matrix: the layer that stands for a layer in a
 *     flipped step (its counterpart at the mirrored place of the board
 *     stack, a drill with the mirrored span), the check that every board
 *     layer has one, and the exchange of two layers in a step column. */
#include "dml.h"

#include <cstring>
#include <string>
#include <vector>

/* Depth of the drill counterparts being worked out (one level at most). */
static int dml_lst_flip_depth = 0;

/* The layer types of the stack list: copper, solder mask, silk screen,
 * solder paste and components. */
static const int dml_lst_flip_stack_types = DML_LYR_TYPE_COPPER | DML_LYR_TYPE_SOLDER_MASK |
                                            DML_LYR_TYPE_SILK_SCREEN | DML_LYR_TYPE_SOLDER_PASTE |
                                            DML_LYR_TYPE_COMP;

static const char *dml_lst_flip_type_name(int type)
{
    for (int bit = 0; bit < 11; bit++)
        if (type == (1 << bit))
            return dml_lst_lyr_type_names[bit];
    return "";
}

/* The counterpart of a row of the stack list: the row at the mirrored
 * position (one further down when the list holds an odd number of
 * components rows, the last row when that lies past the end). A counterpart
 * of another type, sub type or polarity is reported and gives none. */
static int dml_lst_flip_stack(int lstid, const dml_lst_elem *e, char *flip_lyr_name)
{
    std::vector<dml_lst_elem> stack;
    int pos = 0;
    for (;;) {
        dml_lst_elem s;
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, dml_lst_flip_stack_types, DML_LYR_CONTEXT_BOARD, -1, &pos, &s,
                                    &found));
        if (!found)
            break;
        stack.push_back(s);
    }
    int n = (int)stack.size(), k = 0, p = -1;
    for (int i = 0; i < n; i++) {
        if (stack[(size_t)i].u.lyr.type == DML_LYR_TYPE_COMP)
            k++;
        if (stack[(size_t)i].row == e->row)
            p = i;
    }
    GEN_ASSERT(p >= 0, DML_LST_STATUS_ARG);
    int at = n - 1 - p + (k % 2 == 1 ? 1 : 0);
    if (at >= n)
        at = n - 1;
    const dml_lst_lyr_struc &c = stack[(size_t)at].u.lyr;
    std::string text;
    if (c.type != e->u.lyr.type)
        text += std::string(", type=") + dml_lst_flip_type_name(c.type);
    if (std::strcmp(c.sub_type, e->u.lyr.sub_type) != 0)
        text += std::string(", sub type=") + c.sub_type;
    if (c.polarity != e->u.lyr.polarity)
        text += std::string(", polarity=") + dml_lst_polarity_names[c.polarity ? 1 : 0];
    if (!text.empty()) {
        gen__log_report("NONE", "Layer %s mismatch: %s", c.name, text.c_str() + 2);
        return E_OK;
    }
    gen__str_cpy(flip_lyr_name, c.name, LEN_NAME);
    return E_OK;
}

/* The counterpart of a spanned drill: a board drill row of the same sub
 * type whose span runs between the counterparts of the span's ends, the
 * other way round. */
static int dml_lst_flip_drill(int id, int lstid, const dml_lst_elem *e, char *flip_lyr_name)
{
    char a[LEN_NAME + 1] = "", b[LEN_NAME + 1] = "";
    dml_lst_flip_depth++;
    int status = dml__lst_flip_lyr_name(id, e->u.lyr.start_name, a);
    if (status == E_OK)
        status = dml__lst_flip_lyr_name(id, e->u.lyr.end_name, b);
    if (dml_lst_flip_depth > 0)
        dml_lst_flip_depth--;
    GEN_RAISE(status);
    const dml_lst_struc *lst = DML_LST(lstid);
    for (int row = 1; a[0] && b[0] && row < lst->num_rows; row++) {
        const dml_lst_stored_struc *h = &lst->elem[row][0];
        if (h->type != DML_LST_LYR)
            continue;
        const dml_lst_lyr_struc *d = h->u.lyr;
        if (d->type == DML_LYR_TYPE_DRL && d->context == DML_LYR_CONTEXT_BOARD && std::strcmp(d->start_name, b) == 0 &&
            std::strcmp(d->end_name, a) == 0 && std::strcmp(d->sub_type, e->u.lyr.sub_type) == 0) {
            gen__str_cpy(flip_lyr_name, d->name, LEN_NAME);
            return E_OK;
        }
    }
    gen__log_report("NONE", "Drill %s mismatch: span from %s to %s", e->u.lyr.name, b, a);
    return E_OK;
}

/* dml__lst_flip_lyr_name
 *     The layer that lyr_name maps to when the step of id (any entity with
 *     a job matrix) is flipped; "" when it has none. Misc, rout, document
 *     and mask rows and drills without span map to themselves. */
int dml__lst_flip_lyr_name(int id, const char *lyr_name, char *flip_lyr_name)
{
    GEN_ASSERT(L_PTR (lyr_name) && L_PTR (flip_lyr_name), DML_LST_STATUS_ARG);
    int recursion = dml_lst_flip_depth;
    if (!GEN_CHECK(recursion < 2)) {
        dml_lst_flip_depth = 0;
        return DML_LST_STATUS_ARG;
    }
    flip_lyr_name[0] = '\0';
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, lyr_name, &e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", lyr_name);
        GEN_TRACE();
        return DML_LST_STATUS_NO_LYR;
    }
    const dml_lst_lyr_struc &l = e.u.lyr;
    if (l.context == DML_LYR_CONTEXT_MISC || l.type == DML_LYR_TYPE_ROUT || l.type == DML_LYR_TYPE_DOC ||
        l.type == DML_LYR_TYPE_MASK || (l.type == DML_LYR_TYPE_DRL && (!l.start_name[0] || !l.end_name[0]))) {
        gen__str_cpy(flip_lyr_name, l.name, LEN_NAME);
        return E_OK;
    }
    if (l.type == DML_LYR_TYPE_DRL)
        GEN_RAISE(dml_lst_flip_drill(id, lstid, &e, flip_lyr_name));
    else
        GEN_RAISE(dml_lst_flip_stack(lstid, &e, flip_lyr_name));
    return E_OK;
}

/* dml__lst_flip_check
 *     Whether the step can be flipped: every board layer row has a
 *     counterpart; the first that has none sets the extended error text and
 *     gives 57007. */
int dml__lst_flip_check(int stpid)
{
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    int pos = 0;
    for (;;) {
        dml_lst_elem e;
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, -1, DML_LYR_CONTEXT_BOARD, -1, &pos, &e, &found));
        if (!found)
            return E_OK;
        char flip[LEN_NAME + 1];
        GEN_RAISE(dml__lst_flip_lyr_name(stpid, e.u.lyr.name, flip));
        if (flip[0] == '\0') {
            gen__err_ext_set(DML_LST_STATUS_NO_LYR,
                             "Step cannot be flipped (The matrix is not symmetrical - layer %s has no corresponding layer",
                             e.u.lyr.name);
            GEN_TRACE();
            return DML_LST_STATUS_NO_LYR;
        }
    }
}

/* dml__lst_set_cell
 *     Writes the record's layer id into its cell, then tells the
 *     matrix-change listeners and marks the matrix changed. */
int dml__lst_set_cell(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && L_ROW (lstid, lst_elem->row) && L_COL (lstid, lst_elem->col),
               DML_LST_STATUS_ARG);
    dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[lst_elem->row][lst_elem->col];
    GEN_ASSERT(elem->type == DML_LST_ENT, DML_LST_STATUS_ARG);
    *elem->u.val = lst_elem->u.val;
    GEN_RAISE(dml__lst_inform(lstid));
    GEN_RAISE(dml__data_mark_changed(lstid));
    return E_OK;
}

/* dml__lst_swap_lyrs
 *     Exchanges two layers among the cells of a step column. */
int dml__lst_swap_lyrs(int lstid, int col, int lyrid1, int lyrid2)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    bool done1 = false, done2 = false;
    for (int row = 0; row < DML_LST(lstid)->num_rows && !(done1 && done2); row++) {
        dml_lst_elem e;
        GEN_RAISE(dml__lst_get_elem(lstid, row, col, &e));
        if (e.type != DML_LST_ENT || e.u.val == NULL_DID)
            continue;
        int lyrid = e.u.val;
        GEN_ASSERT(IS_LYR(lyrid), DML_LST_STATUS_ARG);
        if (lyrid == lyrid1 && !done1) {
            e.u.val = lyrid2;
            done1 = true;
        } else if (lyrid == lyrid2 && !done2) {
            e.u.val = lyrid1;
            done2 = true;
        } else {
            continue;
        }
        GEN_RAISE(dml__lst_set_cell(lstid, &e));
    }
    return E_OK;
}
