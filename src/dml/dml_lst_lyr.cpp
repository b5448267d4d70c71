/* dml_lst_lyr.cpp
 *     Layer properties kept in the job matrix: the row of a layer entity, its
 *     type, context, polarity and sub type, the side worked out from the row
 *     order, the short row text, layers of a kind on one side of a step, the
 *     component layers of each step and the layer lists of a step. */
#include "dml.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

// Counts the elements of a true array, as with the sub-type table below; given a pointer it would
// not count elements.
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Maps each sub-type code to its exact text. The code and name lookups below search it, and the
// wire-bonding text comes from it.
static const struct {
    int code;
    const char *name;
} dml_lst_sub_type_tbl[] = {{DML_LYR_SUB_TYPE_EMBEDDED_R, "embedded_r"},
                            {DML_LYR_SUB_TYPE_EMBEDDED_C, "embedded_c"},
                            {DML_LYR_SUB_TYPE_WIRE_BONDING, "wire_bonding"}};

/* ---- Row and cell of a layer entity ---- */

/* dml__lst_lyr_elem
 *     The matrix row of a layer entity; 57007 with "layer does not exist"
 *     when the matrix has none. */
int dml__lst_lyr_elem(int lyrid, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR (lst_elem_p) && L_PTR (found_p), DML_LST_STATUS_ARG);
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    // Finds the matrix through the layer's own job_lstid attribute, then finds the row by the
    // layer's name in the entity table. The row's cells are not consulted.
    GEN_RAISE(dml__lst_find_lyr(lstid, dml_table[lyrid].name, lst_elem_p, found_p));
    // When there is no row, the error is logged and DML_LST_STATUS_NO_LYR is returned. Callers
    // that raise it never read the unfilled record.
    if (!*found_p) {
        gen__log_report("ERROR", "layer does not exist - %s", dml_table[lyrid].name);
        return DML_LST_STATUS_NO_LYR;
    }
    return E_OK;
}

/* dml__lst_lyr_cell
 *     The cell that holds the layer entity, found 0 when none. */
int dml__lst_lyr_cell(int lyrid, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(lyrid != NULL_DID && L_PTR (lst_elem_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR (found_p) && IS_LYR (lyrid), DML_LST_STATUS_ARG);
    *found_p = false;
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    // Row 0 and column 0 are the header row and column, so the scan starts at 1 in both. It runs
    // row by row, so an upper row is found before a lower one.
    for (int i = 1; i < lst->num_rows; i++)
        for (int j = 1; j < lst->num_cols; j++)
            if (lst->elem[i][j].type == DML_LST_ENT && *lst->elem[i][j].u.val == lyrid) {
                *found_p = true;
                GEN_RAISE(dml__lst_get_elem(lstid, i, j, lst_elem_p));
                return E_OK;
            }
    return E_OK;
}

/* dml__lst_lyr_type
 *     The type of the layer's row. */
int dml__lst_lyr_type(int lyrid, int *type_p)
{
    GEN_ASSERT(L_PTR (type_p), DML_LST_STATUS_ARG);
    dml_lst_elem e;
    bool found = false;
    // found needs no test afterwards: a missing row makes dml__lst_lyr_elem return NO_LYR, and
    // GEN_RAISE passes that on before the record is read.
    GEN_RAISE(dml__lst_lyr_elem(lyrid, &e, &found));
    *type_p = e.u.lyr.type;
    return E_OK;
}

/* dml__lst_lyr_polarity
 *     The polarity of the layer's row. */
int dml__lst_lyr_polarity(int lyrid, int *pol_p)
{
    GEN_ASSERT(L_PTR (pol_p), DML_LST_STATUS_ARG);
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_lyr_elem(lyrid, &e, &found));
    *pol_p = e.u.lyr.polarity;
    return E_OK;
}

/* dml__lst_lyr_context
 *     The context of the layer's row; misc for a layer of a job without
 *     matrix or of a symbol. */
int dml__lst_lyr_context(int lyrid, int *context_p)
{
    GEN_ASSERT(L_PTR (context_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_LST_STATUS_ARG);
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    // With no matrix id, or a layer whose parent entity is a symbol, misc is given without any row
    // lookup. No missing-layer error can come from this path.
    if (lstid == NULL_DID || IS_SYM(ENT_PARENT(lyrid))) {
        *context_p = DML_LYR_CONTEXT_MISC;
        return E_OK;
    }
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_lyr_elem(lyrid, &e, &found));
    *context_p = e.u.lyr.context;
    return E_OK;
}

/* dml__lst_lyr_sub_type_text
 *     A copy of the row's sub-type text. */
int dml__lst_lyr_sub_type_text(int lyrid, char *text_p)
{
    GEN_ASSERT(L_PTR (text_p), DML_LST_STATUS_ARG);
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_lyr_elem(lyrid, &e, &found));
    gen__str_cpy(text_p, e.u.lyr.sub_type, LEN_NAME);
    return E_OK;
}

/* ---- Sub types ---- */

static int dml_lst_sub_type_code(const char *name)
{
    // An empty text is no sub type. The table match is exact and case-sensitive, and any other
    // non-empty text counts as OTHER.
    if (!name[0])
        return DML_LYR_SUB_TYPE_NONE;
    for (const auto &t : dml_lst_sub_type_tbl)
        if (std::strcmp(t.name, name) == 0)
            return t.code;
    return DML_LYR_SUB_TYPE_OTHER;
}

/* dml__lst_lyr_sub_type
 *     The sub-type code of a layer: 1 none (also for a layer without row), 2
 *     outside the table, else the table's code. */
int dml__lst_lyr_sub_type(int lyrid, int *sub_type_p)
{
    int *subtype_p = sub_type_p;
    GEN_ASSERT(L_PTR (subtype_p), DML_LST_STATUS_ARG);
    *subtype_p = DML_LYR_SUB_TYPE_NONE;
    dml_lst_elem e;
    bool found = false;
    // A layer without a row is not an error here: NO_LYR becomes E_OK with the code left at NONE.
    // The lookup's error report is still logged; every other failure is passed on.
    int status = dml__lst_lyr_elem(lyrid, &e, &found);
    if (status == DML_LST_STATUS_NO_LYR)
        return E_OK;
    GEN_RAISE(status);
    *subtype_p = dml_lst_sub_type_code(e.u.lyr.sub_type);
    return E_OK;
}

/* dml__lst_lyr_sub_type_name
 *     The name of a sub-type code; "" for 1, 2 and unknown codes. */
int dml__lst_lyr_sub_type_name(int code, const char **name_p)
{
    GEN_ASSERT(L_PTR (name_p), DML_LST_STATUS_ARG);
    *name_p = "";
    // The search runs to the end, so the last matching entry wins. NONE and OTHER are not in the
    // table and keep "".
    for (const auto &t : dml_lst_sub_type_tbl)
        if (t.code == code)
            *name_p = t.name;
    return E_OK;
}

/* dml__lst_lyr_sub_type_legal
 *     The sub-type code and whether it suits the layer's type. */
int dml__lst_lyr_sub_type_legal(int lyrid, int *sub_type_p, bool *legal_p)
{
    int *subtype_p = sub_type_p;
    GEN_ASSERT(L_PTR (subtype_p) && L_PTR(legal_p), DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_lyr_sub_type(lyrid, subtype_p));
    *legal_p = true;
    // NONE is legal for every type, and the layer type is only read when a sub type is set.
    if (*subtype_p == DML_LYR_SUB_TYPE_NONE)
        return E_OK;
    // Any set sub type is legal only on a mask row, and only for one of the three table codes.
    // OTHER, such as "abc" on a mask, and any sub type on a copper row, are both illegal.
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyrid, &type));
    *legal_p = type == DML_LYR_TYPE_MASK &&
               (*subtype_p == DML_LYR_SUB_TYPE_EMBEDDED_R || *subtype_p == DML_LYR_SUB_TYPE_EMBEDDED_C ||
                *subtype_p == DML_LYR_SUB_TYPE_WIRE_BONDING);
    return E_OK;
}

// The name is looked up on the first call and the pointer is kept in a static for later calls. A
// lookup that gives "" caches "" as well.
static const char *dml_lst_wire_bond_name(void)
{
    static const char *name = nullptr;
    if (!name)
        dml__lst_lyr_sub_type_name(DML_LYR_SUB_TYPE_WIRE_BONDING, &name);
    return name;
}

/* dml__lst_is_wire_bond
 *     Whether a sub-type text is the wire-bonding one (with case). */
int dml__lst_is_wire_bond(const char *sub_type, bool *is_wb_p)
{
    // An absent or empty text is never wire bonding, even if the table text were empty. Otherwise
    // the match is exact, with case.
    bool *is_wb = is_wb_p;
    GEN_ASSERT(L_PTR(is_wb), DML_LST_STATUS_ARG);
    *is_wb = L_PTR(sub_type) && sub_type[0] && std::strcmp(sub_type, dml_lst_wire_bond_name()) == 0;
    return E_OK;
}

/* dml__lst_is_wire_bond_row
 *     Whether a layer row is a wire-bonding mask. */
int dml__lst_is_wire_bond_row(const dml_lst_lyr_struc *row, bool *is_wirebond_p)
{
    bool *is_wirebond = is_wirebond_p;
    GEN_ASSERT(L_PTR (is_wirebond), DML_LST_STATUS_ARG);
    // Unlike the text test above, a row counts only when its type is mask as well as its sub type
    // matching.
    GEN_ASSERT(L_PTR (row), DML_LST_STATUS_ARG);
    *is_wirebond = row->type == DML_LYR_TYPE_MASK && std::strcmp(row->sub_type, dml_lst_wire_bond_name()) == 0;
    return E_OK;
}

/* ---- Sides ---- */

static bool dml_lst_is_board_row(const dml_lst_stored_struc *e)
{
    // Board here means any layer row whose context is not misc. Header and other non-layer rows
    // are excluded.
    return e->type == DML_LST_LYR && e->u.lyr->context != DML_LYR_CONTEXT_MISC;
}

/* dml__lst_wire_bond_side
 *     The side of a wire-bonding mask row when the component rows around it
 *     decide it. */
int dml__lst_wire_bond_side(const dml_lst_struc *lst, int row, int *side_p, bool *side_found_p)
{
    bool *side_found = side_found_p;
    GEN_ASSERT(L_PTR(side_p) && L_PTR(side_found), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR (lst), DML_LST_STATUS_ARG);
    *side_found = false;
    // first and last are the top and bottom component rows among board rows, and count is how many
    // there are.
    int first = -1, last = -1, count = 0;
    for (int i = 1; i < lst->num_rows; i++) {
        const dml_lst_stored_struc *e = &lst->elem[i][0];
        if (dml_lst_is_board_row(e) && e->u.lyr->type == DML_LYR_TYPE_COMP) {
            if (first < 0)
                first = i;
            last = i;
            count++;
        }
    }
    // A bottom bound exists only with at least two component rows. With a single one, only the
    // above-first case can decide a side.
    int b = count >= 2 ? last : -1;
    // Tells whether any board row other than drill or rout lies in rows from..to-1. Row 0 is the
    // header and is never a layer row.
    auto other_board = [&](int from, int to) {
        for (int i = from; i < to; i++) {
            const dml_lst_stored_struc *e = &lst->elem[i][0];
            if (dml_lst_is_board_row(e) && e->u.lyr->type != DML_LYR_TYPE_DRL && e->u.lyr->type != DML_LYR_TYPE_ROUT)
                return true;
        }
        return false;
    };
    // Above the first component row, the mask is top when nothing but drills or rout lies above
    // it, otherwise inner. Below the last component row, it is bottom when nothing but drills or
    // rout lies below it, otherwise inner. Between the component rows, side_found stays false.
    // Example: rows 1 wire-bond mask, 2 comp, 3 sig, 4 comp give top for row 1.
    if (first >= 0 && row < first) {
        *side_p = (row == 0 || !other_board(0, row)) ? DML_LYR_SIDE_TOP : DML_LYR_SIDE_INNER;
        *side_found = true;
    } else if (b >= 0 && row > b) {
        *side_p = !other_board(row + 1, lst->num_rows) ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_INNER;
        *side_found = true;
    }
    return E_OK;
}

/* Reads a text configuration parameter; nullptr when it is not set. */
static int dml_lst_cfg_text(const char *name, const char **val_p)
{
    *val_p = nullptr;
    const char *val = nullptr;
    bool found = false;
    // A lookup failure is passed on. An unset parameter leaves the output nullptr, which callers
    // treat as "use the default".
    GEN_RAISE(gen__cfg_get(name, &val, &found));
    if (found && L_PTR(val))
        *val_p = val;
    return E_OK;
}

/* Classes the outer layers around a single copper row and gives its side. */
static int dml_lst_single_copper_side(const dml_lst_struc *lst, int c, int *side_p)
{
    /* above / below presence, by solder mask, solder paste, silk screen, components */
    static const int order[4] = {DML_LYR_TYPE_SOLDER_MASK, DML_LYR_TYPE_SOLDER_PASTE, DML_LYR_TYPE_SILK_SCREEN,
                                 DML_LYR_TYPE_COMP};
    // above[t] and below[t] record whether a row of order[t] lies above or below copper row c.
    // Other copper rows and drill, rout, doc and mask rows are ignored.
    bool above[4] = {false, false, false, false}, below[4] = {false, false, false, false};
    for (int i = 1; i < lst->num_rows; i++) {
        const dml_lst_stored_struc *e = &lst->elem[i][0];
        if (i == c || !dml_lst_is_board_row(e))
            continue;
        int type2 = e->u.lyr->type;
        if (type2 & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT | DML_LYR_TYPE_DOC | DML_LYR_TYPE_MASK))
            continue;
        if (type2 & DML_LYR_TYPE_COPPER)
            continue;
        int k = -1;
        for (int t = 0; t < 4; t++)
            if (type2 == order[t])
                k = t;
        // The remaining row must be one of the four outer kinds; any other type fails the
        // assertion with the argument status.
        GEN_ASSERT(k >= 0 || (type2 & 0), DML_LST_STATUS_ARG);
        (i < c ? above : below)[k] = true;
    }
    *side_p = DML_LYR_SIDE_TOP;
    // The kinds are weighed in order: solder mask, paste, silk, components. The first kind present
    // on only one side decides. Example: mask only below and paste only above gives bottom from
    // the mask. With no decisive kind, the side is top.
    for (int t = 0; t < 4; t++)
        if (above[t] != below[t]) {
            *side_p = below[t] ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_TOP;
            break;
        }
    return E_OK;
}

/* dml__lst_lyr_side
 *     The side (top 1, bottom 2, inner 4, none 8) of the named layer row,
 *     worked out from the order of the rows. */
int dml__lst_lyr_side(int lstid, const char *name, int *side_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (side_p), DML_LST_STATUS_ARG);
    *side_p = DML_LYR_SIDE_NONE;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    const dml_lst_struc *lst = DML_LST(lstid);
    // Drill, rout and doc rows and misc rows keep NONE; their side is not taken from the row
    // order.
    int type = e.u.lyr.type, r = e.row;
    if (type == DML_LYR_TYPE_DRL || type == DML_LYR_TYPE_ROUT || type == DML_LYR_TYPE_DOC ||
        e.u.lyr.context == DML_LYR_CONTEXT_MISC)
        return E_OK;
    // Component rows named comp_+_top or comp_+_bot, in any case, take their side from the name.
    // Other component names fall through to the row order.
    if (type == DML_LYR_TYPE_COMP && strncasecmp(e.u.lyr.name, "comp_+_", 7) == 0) {
        if (strcasecmp(e.u.lyr.name + 7, "top") == 0) {
            *side_p = DML_LYR_SIDE_TOP;
            return E_OK;
        }
        if (strcasecmp(e.u.lyr.name + 7, "bot") == 0) {
            *side_p = DML_LYR_SIDE_BOTTOM;
            return E_OK;
        }
    }
    // A wire-bonding mask is placed by the component rows first. When they do not decide, it falls
    // through to the copper rules below.
    if (type == DML_LYR_TYPE_MASK) {
        bool wb = false;
        GEN_RAISE(dml__lst_is_wire_bond_row(&e.u.lyr, &wb));
        if (wb) {
            bool side_found = false;
            GEN_RAISE(dml__lst_wire_bond_side(lst, r, side_p, &side_found));
            if (side_found)
                return E_OK;
        }
    }
    // Counts the board copper rows; c is left on the last, which is the only one when the count is
    // 1.
    int num_copper = 0, c = -1;
    for (int i = 1; i < lst->num_rows; i++) {
        const dml_lst_stored_struc *x = &lst->elem[i][0];
        if (dml_lst_is_board_row(x) && (x->u.lyr->type & DML_LYR_TYPE_COPPER)) {
            num_copper++;
            c = i;
        }
    }
    if (num_copper == 1) {
        // On a one-copper board, every type but components may take its side from the
        // configuration.
        if (type != DML_LYR_TYPE_COMP) {
            const char *val = nullptr;
            GEN_RAISE(dml_lst_cfg_text("single_copper_board_default_side", &val));
            // Unset or "none" falls to the row order. "top" or "bottom" (any case) is used
            // directly. Any other value is logged and then also falls to the row order.
            if (val && strcasecmp(val, "none") != 0) {
                if (strcasecmp(val, "top") == 0) {
                    *side_p = DML_LYR_SIDE_TOP;
                    return E_OK;
                }
                if (strcasecmp(val, "bottom") == 0) {
                    *side_p = DML_LYR_SIDE_BOTTOM;
                    return E_OK;
                }
                gen__log_report("ERROR", "Configuration parameter %s has illegal value - %s",
                                "single_copper_board_default_side", val);
            }
        }
        // Rows above the single copper are top and rows below it bottom. Only the copper row
        // itself reaches the outer-layer weighing.
        if (r < c) {
            *side_p = DML_LYR_SIDE_TOP;
            return E_OK;
        }
        if (r > c) {
            *side_p = DML_LYR_SIDE_BOTTOM;
            return E_OK;
        }
        // r equals c only for the copper row itself, hence the copper-type assertion.
        GEN_ASSERT((type & DML_LYR_TYPE_COPPER) != 0, DML_LST_STATUS_ARG);
        GEN_RAISE(dml_lst_single_copper_side(lst, c, side_p));
        return E_OK;
    }
    // With several copper rows: top_circuit and bot_circuit are the first and last copper rows. h
    // is the last outer-kind row above the first copper. l is the first outer-kind row after it,
    // even one lying between copper rows.
    int top_circuit = -1, bot_circuit = -1, h = -1, l = -1;
    for (int i = 1; i < lst->num_rows; i++) {
        const dml_lst_stored_struc *x = &lst->elem[i][0];
        if (!dml_lst_is_board_row(x))
            continue;
        int type2 = x->u.lyr->type;
        if (type2 & DML_LYR_TYPE_COPPER) {
            if (top_circuit < 0)
                top_circuit = i;
            bot_circuit = i;
        } else if (type2 == DML_LYR_TYPE_SOLDER_MASK || type2 == DML_LYR_TYPE_SILK_SCREEN ||
                   type2 == DML_LYR_TYPE_SOLDER_PASTE || type2 == DML_LYR_TYPE_COMP) {
            if (top_circuit < 0)
                h = i;
            else if (l < 0)
                l = i;
        } else if (!(type2 & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT | DML_LYR_TYPE_DOC | DML_LYR_TYPE_MASK))) {
            // Any board type not handled above fails the assertion with the argument status.
            GEN_ASSERT(type2 & 0, DML_LST_STATUS_ARG);
        }
    }
    // Without an outer row after the first copper, l takes h, so l >= 0 whenever any outer row
    // exists.
    if (l < 0)
        l = h;
    // The first copper is top, the last bottom, and any between them inner.
    if (type & DML_LYR_TYPE_COPPER) {
        GEN_ASSERT(top_circuit != -1 && bot_circuit != -1, DML_LST_STATUS_ARG);
        *side_p = r == top_circuit ? DML_LYR_SIDE_TOP : r == bot_circuit ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_INNER;
    } else if (type == DML_LYR_TYPE_SOLDER_MASK || type == DML_LYR_TYPE_SILK_SCREEN ||
               type == DML_LYR_TYPE_SOLDER_PASTE || type == DML_LYR_TYPE_COMP) {
        // An outer row is top when it lies at or above the last outer row over the copper,
        // otherwise bottom. With no outer row above the copper, every outer row is bottom.
        // Example: rows 1 sm, 2 sig, 3 sig, 4 sm give h=1, so row 4 is bottom.
        if (h >= 0)
            *side_p = r <= h ? DML_LYR_SIDE_TOP : DML_LYR_SIDE_BOTTOM;
        else
            *side_p = l >= 0 ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_NONE;
    } else if (type == DML_LYR_TYPE_MASK) {
        // A mask row is placed against the copper span: below the last copper it is bottom, above
        // the first top, otherwise inner.
        if (r > bot_circuit)
            *side_p = DML_LYR_SIDE_BOTTOM;
        else if (r < top_circuit)
            *side_p = DML_LYR_SIDE_TOP;
        else
            *side_p = DML_LYR_SIDE_INNER;
    } else {
        // Types reaching here fail the assertion with the argument status.
        GEN_ASSERT(type & 0, DML_LST_STATUS_ARG);
    }
    return E_OK;
}

/* dml__lst_copper_side
 *     A copper layer's side by its position in the copper stack. */
int dml__lst_copper_side(int lstid, const char *name, int stk_type, int *side_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (side_p), DML_LST_STATUS_ARG);
    *side_p = DML_LYR_SIDE_NONE;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    if (!(e.u.lyr.type & DML_LYR_TYPE_COPPER) || e.u.lyr.context == DML_LYR_CONTEXT_MISC)
        return E_OK;
    const dml_lst_struc *lst = DML_LST(lstid);
    // p is the zero-based index of the named row among the board copper rows, and n their count.
    int n = 0, p = -1;
    for (int i = 1; i < lst->num_rows; i++) {
        const dml_lst_stored_struc *x = &lst->elem[i][0];
        if (dml_lst_is_board_row(x) && (x->u.lyr->type & DML_LYR_TYPE_COPPER)) {
            if (i == e.row)
                p = n;
            n++;
        }
    }
    found = p >= 0;
    GEN_ASSERT(found, DML_LST_STATUS_ARG);
    // Type 0 takes the row-order side, and an inner copper alternates: an even index is bottom, an
    // odd one top, so index 1 of 4 is top and index 2 bottom. Type 2 ignores row order: the last
    // copper and odd indexes are bottom, the rest top. Four coppers give top, bottom, top, bottom;
    // three give top, bottom, bottom.
    if (stk_type == 0) {
        int side = DML_LYR_SIDE_NONE;
        GEN_RAISE(dml__lst_lyr_side(lstid, name, &side));
        if (side == DML_LYR_SIDE_INNER)
            side = p % 2 == 0 ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_TOP;
        GEN_ASSERT(side == DML_LYR_SIDE_TOP || side == DML_LYR_SIDE_BOTTOM || (side & 0), DML_LST_STATUS_ARG);
        *side_p = side;
    } else if (stk_type == 2) {
        *side_p = (p == n - 1 || p % 2 == 1) ? DML_LYR_SIDE_BOTTOM : DML_LYR_SIDE_TOP;
    } else {
        // Stack types other than 0 and 2 fail the assertion with the argument status.
        GEN_ASSERT(stk_type & 0, DML_LST_STATUS_ARG);
    }
    return E_OK;
}

/* dml__lst_lyr_is_board
 *     Whether the named row has board context. */
int dml__lst_lyr_is_board(int lstid, const char *name, bool *board_p)
{
    GEN_ASSERT(L_PTR (board_p), DML_LST_STATUS_ARG);
    *board_p = false;
    dml_lst_elem e;
    bool found = false;
    // A missing row is an error here and not just false. Only board context counts, so other
    // non-misc contexts give false.
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    *board_p = e.u.lyr.context == DML_LYR_CONTEXT_BOARD;
    return E_OK;
}

/* dml__lst_lyr_text
 *     The short row text "(sig,p) top": type short name in three columns,
 *     polarity letter, name. str_p holds at least LEN_NAME + 10 characters. */
int dml__lst_lyr_text(int lstid, const char *name, char *str_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (str_p), DML_LST_STATUS_ARG);
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    int type = -1;
    // The lowest set bit of the type selects the short name. The assertion keeps that index below
    // 11.
    for (int b = 0; b < 31; b++)
        if (e.u.lyr.type & (1 << b)) {
            type = b;
            break;
        }
    const char *const *types = dml_lst_lyr_type_short;
    GEN_ASSERT(IS_BOUNDED(type, 11), DML_LST_STATUS_ARG);
    // The short name is padded to three columns; a non-zero polarity prints 'n'. Output is cut at
    // LEN_NAME + 10 characters, terminator included.
    std::snprintf(str_p, LEN_NAME + 10, "(%-3s,%c) %s", types[type], e.u.lyr.polarity ? 'n' : 'p', e.u.lyr.name);
    return E_OK;
}

/* ---- Layers of a kind on one side ---- */

static int dml_lst_stp_lstid(int stpid, int *lstid_p)
{
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    *lstid_p = lstid;
    return E_OK;
}

/* dml__lst_side_lyr
 *     The first board layer of one of the types on one side (0 top, 1
 *     bottom) of a step; NULL_DID when none. */
int dml__lst_side_lyr(int stpid, int side, int type_mask, int *lyrid_p)
{
    GEN_ASSERT(stpid != NULL_DID, DML_LST_STATUS_ARG);
    GEN_ASSERT(side == 0 || side == 1, DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(lyrid_p), DML_LST_STATUS_ARG);
    *lyrid_p = NULL_DID;
    int lstid = NULL_DID;
    GEN_RAISE(dml_lst_stp_lstid(stpid, &lstid));
    int pos = 0;
    dml_lst_elem e;
    bool found = false;
    // Takes the first row in matrix order that passes the type mask, board context and the side
    // filter; later matches are not looked at.
    GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, type_mask, DML_LYR_CONTEXT_BOARD,
                                side == 0 ? DML_LYR_SIDE_TOP : DML_LYR_SIDE_BOTTOM, &pos, &e, &found));
    if (!found)
        return E_OK;
    int32_t exists = 0;
    int id = NULL_DID;
    // The row's name must resolve to a layer entity under the step; a row without one fails the
    // assertion.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &exists, &id));
    found = exists != 0;
    GEN_ASSERT(found, DML_LST_STATUS_ARG);
    *lyrid_p = id;
    return E_OK;
}

/* dml__lst_default_ref_lyr
 *     The default reference layer of a side: the kind named by
 *     "default_ref_lyrtype" (sig, sp or sm; sig when not set); copper falls
 *     back to the other side. */
int dml__lst_default_ref_lyr(int stpid, int side, int *lyrid_p, char *lyrname)
{
    GEN_ASSERT(L_PTR(lyrid_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(lyrname) || lyrname == NULL, DML_LST_STATUS_ARG);
    static const struct {
        const char *name;
        int type;
    } type_tbl[] = {{"sig", DML_LYR_TYPE_COPPER}, {"sp", DML_LYR_TYPE_SOLDER_PASTE}, {"sm", DML_LYR_TYPE_SOLDER_MASK}};
    const char *val = nullptr;
    GEN_RAISE(dml_lst_cfg_text("default_ref_lyrtype", &val));
    int nt = 0;
    // The parameter is lowered, at most LEN_NAME characters, before matching. When it is unset, nt
    // stays 0, which is sig.
    if (val) {
        char low[LEN_NAME + 1];
        size_t k = 0;
        for (; val[k] && k < LEN_NAME; k++)
            low[k] = (char)std::tolower((unsigned char)val[k]);
        low[k] = '\0';
        for (nt = 0; nt < LENGTH(type_tbl); nt++)
            if (std::strcmp(low, type_tbl[nt].name) == 0)
                break;
    }
    // An unrecognised value leaves nt past the table and fails with DML_LST_STATUS_REF_TYPE.
    GEN_ASSERT(nt < LENGTH(type_tbl), DML_LST_STATUS_REF_TYPE);
    GEN_RAISE(dml__lst_side_lyr(stpid, side, type_tbl[nt].type, lyrid_p));
    // Only copper tries the other side when its own has none: side 0 falls back to 1 and 1 to 0.
    // Paste and mask leave NULL_DID.
    if (*lyrid_p == NULL_DID && type_tbl[nt].type == DML_LYR_TYPE_COPPER)
        GEN_RAISE(dml__lst_side_lyr(stpid, 1 - side, type_tbl[nt].type, lyrid_p));
    // The name buffer gets "" when no layer was found; a null buffer is allowed and skipped.
    if (lyrname)
        gen__str_cpy(lyrname, *lyrid_p != NULL_DID ? dml_table[*lyrid_p].name : "", LEN_NAME);
    return E_OK;
}

/* ---- Component layers ---- */

/* dml__lst_set_comp_lyrs
 *     Marks the component layers (comp_+_top, comp_+_bot) of every step and
 *     records them in the step's EDA record. */
int dml__lst_set_comp_lyrs(int jobid, int lstid)
{
    (void)jobid;
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    // Only columns whose header cell is a step are handled; each step name must resolve to a step
    // entity.
    for (int col = 1; col < DML_LST(lstid)->num_cols; col++) {
        if (DML_LST(lstid)->elem[0][col].type != DML_LST_STP)
            continue;
        char stp_name[LEN_NAME + 1];
        gen__str_cpy(stp_name, DML_LST(lstid)->elem[0][col].u.stp->name, LEN_NAME);
        int stpid = NULL_DID;
        GEN_RAISE(dml__lst_stp_id(lstid, stp_name, &stpid));
        bool exists = stpid != NULL_DID;
        GEN_ASSERT(exists, DML_LST_STATUS_ARG);
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
        for (int row = 1; row < DML_LST(lstid)->num_rows; row++) {
            const dml_lst_stored_struc *cell = &DML_LST(lstid)->elem[row][col];
            // Empty cells and cells that hold no entity are skipped. Only layers whose entity type
            // is components go on.
            if (cell->type != DML_LST_ENT || *cell->u.val == NULL_DID)
                continue;
            int lyrid = *cell->u.val;
            GEN_ASSERT(IS_LYR(lyrid), DML_LST_STATUS_ARG);
            if (dml_table[lyrid].ptr.lyr->type != DML_LYR_TYPE_COMP)
                continue;
            // The name match here is case-sensitive, unlike the one in dml__lst_lyr_side. Any
            // component layer not named comp_+_top or comp_+_bot fails the assertion, after
            // earlier layers have already been marked.
            const char *rest = std::strncmp(dml_table[lyrid].name, "comp_+_", 7) == 0 ? dml_table[lyrid].name + 7 : "";
            int lyr_comp = std::strcmp(rest, "top") == 0   ? LYR_COMP_TOP
                           : std::strcmp(rest, "bot") == 0 ? LYR_COMP_BOT
                                                           : LYR_COMP_NONE;
            GEN_ASSERT(lyr_comp != LYR_COMP_NONE, DML_LST_STATUS_ARG);
            dml_data_arg arg = DML_ARG("lyr_comp", lyr_comp);
            GEN_RAISE(dml__data_set(lyrid, &arg, 1));
            // The EDA record is created the first time a component layer is met in a step that has
            // none. Later layers of that step reuse the new id.
            if (edaid == NULL_DID) {
                GEN_RAISE(dml__data_create(DML_ENT_TYPE_EDA, "eda", stpid, 0, &edaid));
                GEN_RAISE(dml__data_mark_changed_tree(edaid));
            }
            GEN_RAISE(dml__eda_set_comp_lyr(edaid, lyr_comp == LYR_COMP_TOP ? EDA_SIDE_TOP : EDA_SIDE_BOT, lyrid));
        }
    }
    // Listeners are told once, after every column has been marked, not once per layer.
    GEN_RAISE(dml__lst_inform(lstid));
    return E_OK;
}

/* ---- Layer lists of a step ---- */

static int dml_lst_ids_add(dml_lst_ids_struc *ids, int *alloc_p, int id)
{
    // Growth doubles the capacity, bounded between 10 and 1000000 extra slots, so capacity runs 0,
    // 10, 30, 90. If realloc fails, the old buffer stays in ids->items for the caller to free.
    if (ids->count >= *alloc_p) {
        int grow = 2 * *alloc_p;
        if (grow > 1000000)
            grow = 1000000;
        if (grow < 10)
            grow = 10;
        void *_new_buf = GEN_REALLOC(ids->items, (*alloc_p + grow) * sizeof(int32_t));
        GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
        ids->items = (int32_t *)_new_buf;
        *alloc_p += grow;
    }
    ids->items[ids->count++] = id;
    return E_OK;
}

/* dml__lst_stp_lyr_ids
 *     The layer entities of a step column in row order, all or only the
 *     selected cells; the caller frees ids->items. */
int dml__lst_stp_lyr_ids(int lstid, const char *name, int selected_only, dml_lst_ids_struc *ids)
{
    dml_lst_ids_struc *ids_p = ids;
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (ids_p), DML_LST_STATUS_ARG);
    ids->items = nullptr;
    ids->count = 0;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_stp_do(lstid, name, &e, &found));
    if (!found) {
        gen__log_report("ERROR", "step does not exist - %s", name);
        return DML_LST_STATUS_NO_STP;
    }
    int alloc = 0;
    dml_lst_struc *lst = DML_LST(lstid);
    // Only layer rows are read, and row 0 is the header. Empty cells are skipped; with
    // selected_only, so are cells whose select flag is off.
    for (int row = 1; row < lst->num_rows; row++) {
        if (lst->elem[row][0].type != DML_LST_LYR)
            continue;
        const dml_lst_stored_struc *cell = &lst->elem[row][e.col];
        if (cell->type != DML_LST_ENT || *cell->u.val == NULL_DID || (selected_only && !cell->select))
            continue;
        int status = dml_lst_ids_add(ids, &alloc, *cell->u.val);
        // A failed append frees what was collected and leaves an empty list, so the caller has
        // nothing to free on error.
        if (status != E_OK) {
            if (ids->items)
                GEN_FREE(ids->items);
            ids->items = nullptr;
            ids->count = 0;
            GEN_TRACE();
            return status;
        }
    }
    return E_OK;
}

/* dml__lst_filter_stp_lyrs
 *     The layer entities of a step whose rows pass the masks and the name
 *     pattern, with copies of their names when names_p is given. */
int dml__lst_filter_stp_lyrs(int lstid, int stpid, const char *name, int type_mask, int context_mask,
                             int side_mask, int *num_p, int **lyrids_p, char ***names_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (num_p) && L_PTR(lyrids_p), DML_LST_STATUS_ARG);
    *num_p = 0;
    *lyrids_p = nullptr;
    if (L_PTR(names_p))
        *names_p = nullptr;
    int num_lyrs = 0, alloc = 0;
    int *lyrids = nullptr;
    char **names = nullptr;
    int pos = 0;
    int status = E_OK;
    for (;;) {
        dml_lst_elem e;
        bool found = false;
        // Rows come in matrix order filtered by the three masks. A failure or the end of the rows
        // leaves the loop with status telling which.
        status = dml__lst_next_lyr(lstid, nullptr, type_mask, context_mask, side_mask, &pos, &e, &found);
        if (status != E_OK || !found)
            break;
        int32_t exists = 0;
        int id = NULL_DID;
        // Every passing row must resolve to a layer entity under stpid, or the whole call fails.
        // This check comes before the name pattern, so it also applies to rows the pattern would
        // drop.
        status = dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &exists, &id);
        if (status != E_OK)
            break;
        if (!GEN_CHECK(exists)) {
            status = DML_LST_STATUS_ARG;
            break;
        }
        // The wildcard pattern is applied only when a name is given; a null name keeps every row
        // that passed.
        if (L_PTR(name) && !gen__str_match_wild(e.u.lyr.name, name))
            continue;
        if (num_lyrs >= alloc) {
            // Capacity grows by at least 10 and otherwise doubles: 10, 20, 40. The name array is
            // grown in step only when names are wanted.
            int grow = alloc < 10 ? 10 : alloc;
            void *_new_buf = GEN_REALLOC(lyrids, (alloc + grow) * sizeof(int));
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                status = DML_LST_STATUS_ARG;
                break;
            }
            lyrids = (int *)_new_buf;
            if (L_PTR(names_p)) {
                _new_buf = GEN_REALLOC(names, (alloc + grow) * sizeof(char *));
                if (!GEN_CHECK(L_PTR(_new_buf))) {
                    status = DML_LST_STATUS_ARG;
                    break;
                }
                names = (char **)_new_buf;
            }
            alloc += grow;
        }
        if (L_PTR(names_p)) {
            names[num_lyrs] = GEN_STRDUP(e.u.lyr.name);
            if (!GEN_CHECK((names[num_lyrs]) != NULL)) {
                // A failed name copy gives status 2. Its empty slot is not counted, so the cleanup
                // below frees only the names already copied.
                status = 2;
                break;
            }
        }
        lyrids[num_lyrs++] = id;
    }
    // On any failure the ids and the num_lyrs copied names are freed and the outputs stay empty.
    // On success the caller owns both arrays.
    if (status != E_OK) {
        if (lyrids)
            GEN_FREE(lyrids);
        if (names)
            gen__str_list_free(names, num_lyrs);
        GEN_TRACE();
        return status;
    }
    *num_p = num_lyrs;
    *lyrids_p = lyrids;
    if (L_PTR(names_p))
        *names_p = names;
    return E_OK;
}
