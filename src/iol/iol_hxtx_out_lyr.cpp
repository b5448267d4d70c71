/* iol_hxtx_out_lyr.cpp
 *     HXT++(X) writer: the layer list (and the layer table the later
 *     sections walk), each step's layer attributes, and the package library
 *     of a step's EDA data with outlines, properties and pins; the packages
 *     of the maker's parts library go enciphered into their own block. */
#include "iol.h"

#include <cstdio>
#include <cstring>

static const iol_hxtx_enum_struc context_names[] = {{"BOARD", 1}, {"MISC", 2}};
static const iol_hxtx_enum_struc type_names[] = {{"SIGNAL", 1},        {"POWER_GROUND", 2}, {"MIXED", 4},
                                                 {"SOLDER_MASK", 8},   {"SILK_SCREEN", 16}, {"SOLDER_PASTE", 32},
                                                 {"DRILL", 64},        {"ROUT", 128},       {"DOCUMENT", 256},
                                                 {"COMPONENTS", 512}};
static const iol_hxtx_enum_struc side_names[] = {{"TOP", 1}, {"BOTTOM", 2}, {"INNER", 4}, {"NONE", 8}};
static const iol_hxtx_enum_struc polarity_names[] = {{"P", 0}, {"N", 1}};
static const iol_hxtx_enum_struc pin_type_names[] = {{"UNKNOWN", 0}, {"THRU", 1}, {"BLIND", 2}, {"SURFACE", 3}};
static const iol_hxtx_enum_struc pin_etype_names[] = {{"U", 0}, {"E", 1}, {"M", 2}};
static const iol_hxtx_enum_struc pin_mtype_names[] = {{"U", 0},  {"S", 1}, {"SR", 2}, {"T", 3},
                                                      {"TR", 4}, {"P", 5}, {"H", 6},  {"N", 7}};
// Expands to the array and its element count, so a call passes both; NAMES(context_names) gives
// context_names, 2. It works only on a true array, not on a pointer.
#define NAMES(t) t, (int)(sizeof t / sizeof t[0])

/* One plain attribute named from a table. */
static int attr_enum(iol_hxtx_out_state_struc *out, const char *attr, const iol_hxtx_enum_struc *pairs, int count,
                     int value)
{
    // The table name for the value goes out as an attribute, and a failing lookup stops the write
    // before any attribute is emitted.
    const char *name = nullptr;
    GEN_RAISE(iol__hxtx_enum_name(pairs, count, value, &name));
    GEN_RAISE(iol__hxtx_attr(out, attr, name, 0));
    return E_OK;
}

/* iol__hxtx_lyr_table_add
 *     Appends a matrix layer row to the output state's layer table with its
 *     side as the matrix works it out. */
int iol__hxtx_lyr_table_add(iol_hxtx_out_state_struc *out, const dml_lst_lyr_struc *row)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(row), IOL_HXTX_STATUS_ARG);
    // Each growth adds twice the current capacity, at least 30 and at most 1000000 entries. The
    // capacity therefore runs 0, 30, 90, 270, tripling until the cap.
    if (out->lyr_num >= out->lyr_capacity) {
        int grow = out->lyr_capacity * 2;
        grow = grow < 30 ? 30 : grow > 1000000 ? 1000000 : grow;
        auto *t = (iol_hxtx_lyr_entry_struc *)GEN_REALLOC(out->lyr_table,
                                                          sizeof(iol_hxtx_lyr_entry_struc) * (out->lyr_capacity + grow));
        // The realloc result goes to a separate pointer, so on failure the old table and capacity
        // are still in place when the assertion raises.
        GEN_ASSERT(L_PTR(t), IOL_HXTX_STATUS_ALLOC);
        out->lyr_table = t;
        out->lyr_capacity += grow;
    }
    iol_hxtx_lyr_entry_struc *t = &out->lyr_table[out->lyr_num];
    // Clearing the slot leaves the unused name bytes and any unset fields at zero.
    std::memset(t, 0, sizeof *t);
    // An overlong name is only reported; snprintf below still stores it cut to fit the entry.
    if (std::strlen(row->name) > sizeof t->name - 1)
        gen__log_report("INTERNAL", "(STRLEN(lyr_elem->name) <= (sizeof(lyr->lyr_name)-1)) at %s %d\n", __FILE__,
                        __LINE__);
    std::snprintf(t->name, sizeof t->name, "%s", row->name);
    t->type = row->type;
    t->context = row->context;
    int side = DML_LYR_SIDE_NONE;
    // The side comes from the matrix by the layer name rather than from the row. The row is
    // counted only after this lookup succeeds, so a failing row leaves no entry.
    GEN_RAISE(dml__lst_lyr_side(out->job_lstid, row->name, &side));
    t->side = side;
    out->lyr_num++;
    return E_OK;
}

/* iol__hxtx_write_layers
 *     CAD_LAYER_LIST at indentation 6 and the layer table; nothing for a
 *     matrix without layers. */
int iol__hxtx_write_layers(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    gen__log_print(2, " Writing layers section\n");
    int lstid = out->job_lstid;
    // pos is the cursor that dml__lst_next_lyr advances. written counts rows, so the list element
    // opens on the first row only and closes only if it was opened.
    int pos = 0, written = 0;
    for (;;) {
        dml_lst_elem e;
        // The element is cleared each pass so nothing from the previous row carries over.
        std::memset(&e, 0, sizeof e);
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, NULL, -1, -1, -1, &pos, &e, &found));
        if (!found)
            break;
        if (written++ == 0)
            GEN_RAISE(iol__hxtx_elem_open(out, "CAD_LAYER_LIST", 6));
        const dml_lst_lyr_struc *row = &e.u.lyr;
        GEN_RAISE(iol__hxtx_lyr_table_add(out, row));
        // The side is read back from the entry just appended, which is the one at lyr_num - 1.
        int side = out->lyr_table[out->lyr_num - 1].side;
        // A mask row is written with MISC context and DOC type whatever it stores. Other rows use
        // their own context and type, which must be found in the tables.
        bool mask = row->type == DML_LYR_TYPE_MASK;
        GEN_RAISE(iol__hxtx_tag_start(out, "CAD_LAYER", 8));
        GEN_RAISE(iol__hxtx_attr_text(out, "NAME", row->name));
        GEN_RAISE(attr_enum(out, "CONTEXT", NAMES(context_names), mask ? DML_LYR_CONTEXT_MISC : row->context));
        GEN_RAISE(attr_enum(out, "TYPE", NAMES(type_names), mask ? DML_LYR_TYPE_DOC : row->type));
        GEN_RAISE(attr_enum(out, "SIDE", NAMES(side_names), side));
        // SPAN needs both names. For example, start "L1" and end "L4" give "L1:L4". The buffer
        // holds two names, the colon and the terminator.
        if (row->start_name[0] && row->end_name[0]) {
            char span[2 * LEN_NAME + 2];
            std::snprintf(span, sizeof span, "%s:%s", row->start_name, row->end_name);
            GEN_RAISE(iol__hxtx_attr_text(out, "SPAN", span));
        }
        GEN_RAISE(attr_enum(out, "POLARITY", NAMES(polarity_names), row->polarity));
        // Passing 1 here ends the tag as an empty element; elem_attr_raw hands its empty argument
        // to the same call.
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
    }
    if (written)
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LAYER_LIST", 6));
    // The job list is passed here after the loop, so this runs even when the matrix has no layers.
    GEN_RAISE(iol__hxtx_drop_ent_files(out, lstid));
    return E_OK;
}

/* The layer entity of a table entry in the current step; it must exist. */
int iol__hxtx_step_lyr(iol_hxtx_out_state_struc *out, const char *name, int *lyr_p)
{
    int32_t exists = 0;
    int lyr = NULL_DID;
    // The table is built from the job matrix, and every step must hold a layer of each name;
    // otherwise the assertion below fails.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, out->stpid, 0, &exists, &lyr));
    GEN_ASSERT(exists, IOL_HXTX_STATUS_ARG);
    *lyr_p = lyr;
    return E_OK;
}

/* iol__hxtx_write_layer_atts
 *     CAD_LAYER_ATT_LIST of the current step at indentation 10. */
int iol__hxtx_write_layer_atts(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    // Without table entries no CAD_LAYER_ATT_LIST element is written at all.
    if (out->lyr_num == 0)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_LAYER_ATT_LIST", 10));
    for (int i = 0; i < out->lyr_num; i++) {
        int lyr = NULL_DID;
        GEN_RAISE(iol__hxtx_step_lyr(out, out->lyr_table[i].name, &lyr));
        GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_LAYER_ATT", "LYR_NAME", out->lyr_table[i].name, 12, 0));
        GEN_RAISE(iol__hxtx_write_att_list(out, 1, lyr, 14));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LAYER_ATT", 12));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LAYER_ATT_LIST", 10));
    return E_OK;
}

/* iol__hxtx_write_outline
 *     An outline shape as one POLYGON at ind: circles, squares and
 *     rectangles through a temporary contour. Returns 230001 for another
 *     kind of shape. */
int iol__hxtx_write_outline(iol_hxtx_out_state_struc *out, int shift, int ind, const mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(shape), IOL_HXTX_STATUS_ARG);
    // A contour is written directly and stays owned by the shape, so nothing is freed on this
    // path.
    if (shape->type == MAT_SHAPE_CONT) {
        GEN_RAISE(iol__hxtx_write_polygon(out, shift, ind, shape->s.cont));
        return E_OK;
    }
    // Any shape that is not a contour, circle, square or rectangle fails this assertion.
    GEN_ASSERT(shape->type == MAT_SHAPE_CIRCLE || shape->type == MAT_SHAPE_SQUARE || shape->type == MAT_SHAPE_RECT,
               DML_EDA_STATUS_ARG);
    mat_cont_struc *cont = nullptr;
    if (shape->type == MAT_SHAPE_CIRCLE)
        GEN_RAISE(mat__cont_circle_to_cont(&shape->s.circle, &cont));
    else
        GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
    // The status is held so the temporary contour is freed before an error is raised.
    int st = iol__hxtx_write_polygon(out, shift, ind, cont);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

/* One pin's outline, moved so that the pin centre is its origin. */
static int write_pin_outline(iol_hxtx_out_state_struc *out, const dml_eda_pin_struc *pin)
{
    // The struct copy shares the contour pointer. A contour is therefore duplicated first, so that
    // moving the copy leaves the pin's stored contour unchanged.
    mat_shape_struc shape = pin->shape;
    mat_cont_struc *dup = nullptr;
    if (shape.type == MAT_SHAPE_CONT) {
        GEN_RAISE(mat__cont_dup(shape.s.cont, &dup, __FILE__, __LINE__));
        shape.s.cont = dup;
    }
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    // A zeroed transform with cos_angle 1 and the negated pin position is a pure shift. For a pin
    // at (2.5, 1.0), a point at (3.0, 1.0) becomes (0.5, 0.0).
    tr.offset = {-pin->x, -pin->y};
    tr.cos_angle = 1;
    int st = mat__trans_shape(&shape, &tr);
    if (st == E_OK)
        st = iol__hxtx_write_outline(out, 0, 20, &shape);
    // The duplicate is freed whether the shift or the write failed or not.
    if (dup)
        mat__cont_free(dup);
    GEN_RAISE(st);
    return E_OK;
}

/* iol__hxtx_write_pins
 *     CAD_PIN_LIST of a package at indentation 14; nothing without pins. */
int iol__hxtx_write_pins(iol_hxtx_out_state_struc *out, const dml_eda_pkg_struc *pkg)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(pkg) && L_PTR(out->eda), IOL_HXTX_STATUS_ARG);
    if (pkg->num_pins <= 0)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PIN_LIST", 14));
    for (int i = 0; i < pkg->num_pins; i++) {
        const dml_eda_pin_struc *pin = &pkg->pins[i];
        const char *name = EDA_NAME(out->eda, pin->name_ix);
        GEN_ASSERT(name != NULL, IOL_HXTX_STATUS_ARG);
        // The escaped name is bounded by IOL_HXTX_MAX_XML_STR. NUMBER is the 1-based position, so
        // pins[0] is "1", and 16 bytes hold any int.
        char esc[IOL_HXTX_MAX_XML_STR + 1] = "", number[16];
        GEN_RAISE(iol__hxtx_escape(name, esc, IOL_HXTX_MAX_XML_STR));
        std::snprintf(number, sizeof number, "%d", i + 1);
        GEN_RAISE(iol__hxtx_tag_start(out, "CAD_PIN", 16));
        GEN_RAISE(iol__hxtx_attr(out, "NUMBER", number, 0));
        GEN_RAISE(iol__hxtx_attr(out, "NAME", esc, 0));
        GEN_RAISE(attr_enum(out, "TYPE", NAMES(pin_type_names), pin->type));
        GEN_RAISE(attr_enum(out, "ETYPE", NAMES(pin_etype_names), pin->etype));
        GEN_RAISE(attr_enum(out, "MTYPE", NAMES(pin_mtype_names), pin->mount));
        // With 0 the CAD_PIN tag stays open for LOCATION and CAD_OUTLINE; it is closed below.
        GEN_RAISE(iol__hxtx_tag_end(out, 0));
        // LOCATION keeps the pin centre in package coordinates, while the outline under it is
        // relative to that centre.
        mat_point_struc c = {pin->x, pin->y};
        GEN_RAISE(iol__hxtx_tag_start(out, "LOCATION", 18));
        GEN_RAISE(iol__hxtx_attr_point(out, 0, &c, "X", "Y"));
        GEN_RAISE(iol__hxtx_tag_end(out, 1));
        GEN_RAISE(iol__hxtx_elem_open(out, "CAD_OUTLINE", 18));
        GEN_RAISE(write_pin_outline(out, pin));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_OUTLINE", 18));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PIN", 16));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PIN_LIST", 14));
    return E_OK;
}

/* One CAD_PACKAGE at indentation 12. */
static int write_pkg(iol_hxtx_out_state_struc *out, const dml_eda_pkg_struc *pkg)
{
    const char *name = EDA_NAME(out->eda, pkg->name_ix);
    GEN_ASSERT(name != NULL, IOL_HXTX_STATUS_ARG);
    // The order inside the package is fixed: outline, then the property list, then pins.
    GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_PACKAGE", "NAME", name, 12, 0));
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_OUTLINE", 14));
    GEN_RAISE(iol__hxtx_write_outline(out, 0, 16, &pkg->outline));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_OUTLINE", 14));
    GEN_RAISE(iol__hxtx_write_prp_list(out, &pkg->props, 14));
    GEN_RAISE(iol__hxtx_write_pins(out, pkg));
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PACKAGE", 12));
    return E_OK;
}

/* Whether a package comes from the maker's parts library. */
static bool is_maker_pkg(const dml_eda_pkg_struc *pkg)
{
    // Only origin value 1 counts; any other origin is written in the plain package list.
    return pkg->pkg_origin == 1;
}

/* iol__hxtx_write_pkgs
 *     CAD_PACKAGE_LIST of the current step at indentation 10; with
 *     has_rlq_pkgs the maker's packages are left to the enciphered block. */
int iol__hxtx_write_pkgs(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    gen__log_print(2, " Writing step %s packages section\n", out->stp_name);
    // Without EDA data or packages no CAD_PACKAGE_LIST element is written.
    if (out->edaid == NULL_DID || !out->eda || out->eda->num_pkgs <= 0)
        return E_OK;
    iol_hxtx_progress progress(GEN_NLS_KEY("Exporting (Packages)"), out->eda->num_pkgs);
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PACKAGE_LIST", 10));
    for (int i = 0; i < out->eda->num_pkgs; i++) {
        // The progress status is raised, so a failing step stops the export mid-list.
        GEN_RAISE(progress.step(i, 50));
        const dml_eda_pkg_struc *pkg = &out->eda->pkgs[i];
        // With has_rlq_pkgs the maker's packages go only to gather_rlq. The list element is still
        // written even if every package is skipped.
        if (out->has_rlq_pkgs && is_maker_pkg(pkg))
            continue;
        GEN_RAISE(write_pkg(out, pkg));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PACKAGE_LIST", 10));
    return E_OK;
}

/* iol__hxtx_elem_attr_raw
 *     As iol__hxtx_elem_attr with the value written as it stands, neither
 *     escaped nor bounded. */
int iol__hxtx_elem_attr_raw(iol_hxtx_out_state_struc *out, const char *tag, const char *name, const char *value,
                            int ind, int empty)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(tag) && L_PTR(name) && L_PTR(value), IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol__hxtx_tag_start(out, tag, ind));
    GEN_RAISE(iol__hxtx_out_printf(out, " %s = \"", name));
    // The value goes out verbatim with its strlen length, with no escaping and no limit.
    GEN_RAISE(iol__hxtx_out_append(out, value, (int)std::strlen(value), 0));
    GEN_RAISE(iol__hxtx_out_append(out, "\"", 1, 0));
    GEN_RAISE(iol__hxtx_tag_end(out, empty));
    return E_OK;
}

/* The header with the three counts and the maker's packages, gathered in
 * the diverted output buffer. */
static int gather_rlq(iol_hxtx_out_state_struc *out, iol_hxtx_progress *progress, int cad, int user, int maker)
{
    GEN_RAISE(iol__hxtx_elem_open(out, "RLQ_PACKAGE_DATA_HEADER", 10));
    const char *tags[3] = {"RLQ_PACKAGE_DATA_CAD_NUM", "RLQ_PACKAGE_DATA_USER_NUM", "RLQ_PACKAGE_DATA_KAVRO_NUM"};
    // Each count becomes an empty element with a V attribute; cad 12 gives V="12".
    int counts[3] = {cad, user, maker};
    for (int k = 0; k < 3; k++) {
        char v[16];
        std::snprintf(v, sizeof v, "%d", counts[k]);
        GEN_RAISE(iol__hxtx_elem_attr(out, tags[k], "V", v, 12, 1));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "RLQ_PACKAGE_DATA_HEADER", 10));
    // The package list is gathered only when there are maker packages. It reuses the caller's
    // progress object over the same package indices.
    if (maker > 0) {
        GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PACKAGE_LIST", 10));
        for (int i = 0; i < out->eda->num_pkgs; i++) {
            GEN_RAISE(progress->step(i, 50));
            if (is_maker_pkg(&out->eda->pkgs[i]))
                GEN_RAISE(write_pkg(out, &out->eda->pkgs[i]));
        }
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PACKAGE_LIST", 10));
    }
    int filler_len = 0;
    // The filler length depends on out_size at this point, which is after the header and packages
    // have been gathered.
    GEN_RAISE(gen__crypt_filler_len(out->out_size, &filler_len));
    if (filler_len > 0) {
        // calloc of len + 1 bytes leaves the filler NUL-terminated for the strlen in
        // elem_attr_raw.
        char *filler = (char *)GEN_CALLOC(1, (size_t)filler_len + 1);
        GEN_ASSERT(filler != NULL, IOL_HXTX_STATUS_ALLOC);
        int st = gen__crypt_filler(filler_len, filler);
        if (st == E_OK)
            st = iol__hxtx_elem_attr_raw(out, "RLQ_PACKAGE_DATA_TRAILER", "V", filler, 12, 1);
        GEN_FREE(filler);
        GEN_RAISE(st);
    }
    return E_OK;
}

/* The gathered text compressed, enciphered and Base64-encoded. */
static int encode_rlq(iol_hxtx_out_state_struc *out, char **text_p)
{
    int size = out->out_size;
    // The capacity is 1.2 times the gathered size, at least 2048. For example, 10000 bytes give
    // 12000, while 1000 bytes give 1200 raised to 2048.
    int comp_cap = (int)(size * 1.2);
    comp_cap = comp_cap < 2048 ? 2048 : comp_cap;
    auto *comp = (unsigned char *)GEN_MALLOC((size_t)comp_cap);
    GEN_ASSERT(comp != NULL, IOL_HXTX_STATUS_ALLOC);
    int comp_len = 0;
    // flag is 4096 when compression succeeded and 0 when the raw gathered text is enciphered
    // instead. The same flag goes to both crypt calls.
    int flag = 4096;
    const unsigned char *plain = (const unsigned char *)out->out_buf;
    int plain_len = size;
    if (gen__compress_buffer(-1, 0, out->out_buf, size, comp_cap, comp, &comp_len) == E_OK) {
        plain = comp;
        plain_len = comp_len;
    } else {
        flag = 0;
    }
    int enc_len = 0;
    int st = gen__crypt_size(flag, plain_len, &enc_len);
    unsigned char *enc = nullptr;
    if (st == E_OK) {
        // At least one byte is allocated even when the computed size is zero.
        enc = (unsigned char *)GEN_MALLOC((size_t)(enc_len > 0 ? enc_len : 1));
        if (!L_PTR(enc))
            st = IOL_HXTX_STATUS_ALLOC;
    }
    if (st == E_OK)
        st = gen__crypt_encrypt(flag, plain, plain_len, enc_len, enc, &enc_len);
    if (st == E_OK)
        st = gen__str_base64_encode(enc, text_p, enc_len);
    // Both buffers are freed on every path before the status is raised.
    GEN_FREE(comp);
    if (enc)
        GEN_FREE(enc);
    // On success *text_p belongs to the caller, which frees it after writing the pieces.
    GEN_RAISE(st);
    return E_OK;
}

/* iol__hxtx_write_rlq_pkgs
 *     The parts-library package data of the current step: only ENCODE lines
 *     of the enciphered block show in the document. */
int iol__hxtx_write_rlq_pkgs(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    gen__log_print(2, " Writing step %s packages section\n", out->stp_name);
    if (out->edaid == NULL_DID || !out->eda || out->eda->num_pkgs <= 0 || !out->has_rlq_pkgs)
        return E_OK;
    int cad = 0, user = 0, maker = 0;
    GEN_RAISE(dml__eda_count_rlq_pkgs(out->edaid, &cad, &user, &maker));
    // With only CAD packages counted, the condition is reported with echo off and no block is
    // written.
    if (user == 0 && maker == 0) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(rlq_num > 0 || user_num > 0) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        return E_OK;
    }
    iol_hxtx_progress progress(GEN_NLS_KEY("Exporting (Packages)"), out->eda->num_pkgs);
    GEN_RAISE(iol__hxtx_out_append(out, "", 0, 1));
    // While divert is set, output collects in out_buf with its length in out_size; encode_rlq
    // reads exactly that pair.
    out->divert = 1;
    GEN_RAISE(gather_rlq(out, &progress, cad, user, maker));
    char *text = nullptr;
    GEN_RAISE(encode_rlq(out, &text));
    // The gathered plain text is dropped by resetting out_size before divert is cleared. The
    // block's elements then go to normal output.
    out->out_size = 0;
    out->divert = 0;
    int st = iol__hxtx_elem_open(out, "CAD_EXT_RLQ_PACKAGE_DATA", 10);
    int len = (int)std::strlen(text);
    // Pieces are 80 characters each. A 200-character text gives three ENCODE elements of 80, 80
    // and 40.
    for (int p = 0; p < len && st == E_OK; p += 80) {
        char piece[81];
        std::snprintf(piece, sizeof piece, "%.80s", text + p);
        st = iol__hxtx_tag_start(out, "ENCODE", 12);
        if (st == E_OK)
            st = iol__hxtx_attr(out, "BASE64", piece, 1);
        if (st == E_OK)
            st = iol__hxtx_tag_end(out, 1);
    }
    // The text is freed before the loop's status is raised, so a failed piece does not leak it.
    GEN_FREE(text);
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_EXT_RLQ_PACKAGE_DATA", 10));
    return E_OK;
}
