/* iol_hxtx_eda.cpp
 *     The HXT++(X) reader's EDA data of a step: its beginning and end, the
 *     packages with their pins and outlines (the encoded parts-library
 *     packages too), the CAD and parts-library components with their BOM
 *     parts, and the step-and-repeat lines of a step. */
#include "iol.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// GS is the reader's global state and LS its per-step local state. Every handler below takes the
// token references of the element just parsed from GS (name, value, x, y, attr[]) and keeps the
// records it collects in LS.
#define GS iol_hxtx_global_state
#define LS iol_hxtx_global_state->local_state

namespace
{

// Pin keywords are matched without regard to case against these tables, so "thru" and "THRU" both
// give 1 and "Surface" gives 3.
const iol_hxtx_keyword_struc pin_type_table[] = {{"UNKNOWN", 0}, {"THRU", 1}, {"BLIND", 2}, {"SURFACE", 3}};
const iol_hxtx_keyword_struc pin_etype_table[] = {{"U", 0}, {"E", 1}, {"M", 2}};
// Mount keywords are matched whole, so "SR" gives 2 and is not read as "S" followed by extra text.
const iol_hxtx_keyword_struc pin_mount_table[] = {{"U", 0}, {"S", 1},  {"SR", 2}, {"T", 3},
                                                  {"TR", 4}, {"P", 5}, {"H", 6},  {"N", 7}};
// Component side and mirror keywords are resolved through iol_hxtx_get_keyword. A mirror of "YES"
// stores 1 and "NO" stores 0.
const iol_hxtx_keyword_struc comp_side_table[] = {{"TOP", 0}, {"BOTTOM", 1}};
const iol_hxtx_keyword_struc comp_mirror_table[] = {{"YES", 1}, {"NO", 0}};

// The entry count of a true array. It gives a wrong result if applied to a pointer, so it is only
// used on the static tables above.
#define COUNT(t) ((int)(sizeof(t) / sizeof((t)[0])))

// When the file's units are 0, a component weight is multiplied by this factor. For example, 100
// becomes 3.527337 once printed with "%.6f".
const double GRAMS_TO_OUNCES = 0.03527336860670194;
// The starting capacity of the encoded-package text buffer. iol_hxtx_rlq_encode_start grows it
// from this value.
const int RLQ_TEXT_START = 800;

// Logs the message with its one argument, reports the current line through iol_hxtx_message and
// returns IOL_HXTX_STATUS_DATA, so callers can end with a single return.
int data_error(const char *fmt, const char *arg)
{
    gen__log_report("ERROR", fmt, arg);
    iol_hxtx_message(0);
    return IOL_HXTX_STATUS_DATA;
}

/* The text of a required attribute. */
int text_of(int ref, char **text_p)
{
    GEN_RAISE(iol_hxtx_get_text(ref, text_p));
    return E_OK;
}

/* A name that must hold no blank; the failure reports its line. */
int blank_free(const char *name)
{
    // Any status other than E_OK is passed back unchanged after the line is reported, so the
    // caller's GEN_RAISE stops the element.
    int status = iol_hxtx_check_blank_free(name);
    if (status != E_OK) {
        iol_hxtx_message(0);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* Grows a record array like iol_grow and zeroes the new records. */
template <class T> int grow_zeroed(T **arr, int32_t count, int32_t *alloc, int32_t min_more)
{
    // The capacity before growing. Only the records from this index up to the new capacity are
    // zeroed; records that already hold data keep it.
    int32_t before = *alloc;
    int status = iol_grow(arr, count, alloc, min_more, IOL_HXTX_STATUS_ALLOC);
    if (status != E_OK) {
        gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
        return status;
    }
    // Zeroed spare records let free_package and free_comp later run over every allocated slot,
    // used or not, and see null pointers in the unused ones.
    if (*alloc > before)
        std::memset((void *)(*arr + before), 0, (size_t)(*alloc - before) * sizeof(T));
    return E_OK;
}

/* A keyword of a pin attribute; an absent optional one leaves 0. */
int pin_keyword(int ref, const iol_hxtx_keyword_struc *table, int count, const char *bad_fmt, int32_t *value_p)
{
    *value_p = 0;
    // A reference of 0 or less means the attribute was absent. The result then stays 0, the
    // "U"/"UNKNOWN" entry of every pin table.
    if (ref <= 0)
        return E_OK;
    char *text = nullptr;
    GEN_RAISE(text_of(ref, &text));
    // This is a linear scan of the table. The first keyword that matches without case sets the
    // value; for example "sr" in the mount table gives 2.
    for (int i = 0; i < count; i++)
        if (gen__str_cmp_nc(table[i].text, text) == 0) {
            *value_p = table[i].value;
            return E_OK;
        }
    // No entry matched. The offending text is put into the message and the data status is
    // returned.
    return data_error(bad_fmt, text);
}

/* A stand-alone polygon as a contour of its own. */
int poly_to_shape(const mat_poly_struc *poly, mat_shape_struc *shape)
{
    mat_cont_struc *cont = nullptr;
    // The capacity is the polygon's edge count plus the polygon and contour headers plus one. For
    // a 4-edge polygon that is 4 + MAT_CONT_POLY_HDR_NUM + MAT_CONT_CONT_HDR_NUM + 1 records.
    GEN_RAISE(mat__cont_alloc(C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM + MAT_CONT_CONT_HDR_NUM + 1, &cont, __FILE__,
                              __LINE__));
    // If adding the polygon fails, the new contour is freed here, so nothing is left owned on the
    // error path.
    int status = mat__cont_add_poly(poly, &cont);
    if (status != E_OK) {
        mat__cont_free(cont);
        GEN_TRACE();
        return status;
    }
    // The whole shape is cleared before type and contour are set, so no field of another shape
    // kind keeps stale data.
    std::memset(shape, 0, sizeof *shape);
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = cont;
    return E_OK;
}

// Releases what a package record owns and leaves it with null pointers and zero counts, so calling
// it again on the same record does nothing.
void free_package(iol_hxtx_package_struc *pkg)
{
    if (pkg->outline)
        mat__poly_free(pkg->outline);
    pkg->outline = nullptr;
    // The loop runs up to alloc_pins rather than num_pins. This also covers a pin slot that was
    // started but never ended; it relies on grow_zeroed having nulled the unused slots.
    for (int k = 0; k < pkg->alloc_pins; k++) {
        if (pkg->pins[k].outline)
            mat__poly_free(pkg->pins[k].outline);
        pkg->pins[k].outline = nullptr;
    }
    if (pkg->pins)
        GEN_FREE(pkg->pins);
    pkg->pins = nullptr;
    pkg->num_pins = pkg->alloc_pins = 0;
}

// Frees the attribute list and the vendor parts. The memset then clears every field, including the
// counts and the comp_num that create_comps tests.
void free_comp(iol_hxtx_comp_struc *comp)
{
    iol_hxtx_attr_list_free(&comp->attrs, true);
    if (comp->vparts)
        GEN_FREE(comp->vparts);
    std::memset(comp, 0, sizeof *comp);
}

/* The last counted parts-library component, which a BOM element needs. */
int last_rlq_comp(iol_hxtx_comp_struc **comp_p)
{
    // This is the record already counted by iol_hxtx_comp_end, not the one being filled. With two
    // finished components the index is 1; with none it is -1 and the element is rejected.
    int comp_ind = LS->num_components2 - 1;
    if (!(comp_ind >= 0)) {
        gen__log_report("INTERNAL", "(comp_ind >= 0) at %s %d\n", __FILE__, __LINE__);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_ARG;
    }
    *comp_p = &LS->components2[comp_ind];
    return E_OK;
}

// Resets the shared property store. The first_prop/end_prop ranges of packages and components
// index into it, so they must be consumed by creation before this runs again.
int empty_props(void)
{
    GS->num_props = 0;
    GS->num_prop_vals = 0;
    return E_OK;
}

/* Creates the components of a list that are not created yet. */
int create_comps(int list)
{
    // List 1 holds the CAD components and list 2 the parts-library ones.
    int num = list == 1 ? LS->num_components : LS->num_components2;
    iol_hxtx_comp_struc *comps = list == 1 ? LS->components : LS->components2;
    // comp_num is -1 from iol_hxtx_comp_start until iol_hxtx_create_comp sets it. Ending a list a
    // second time therefore creates only the components added since.
    for (int i = 0; i < num; i++)
        if (comps[i].comp_num < 0)
            GEN_RAISE(iol_hxtx_create_comp(i, list));
    return E_OK;
}

/* Creates the packages collected since the last creation. */
int create_new_pkgs(void)
{
    // num_packages_created marks how far creation has gone. For example, with 5 step packages made
    // and 3 encoded ones added, only indices 5 to 7 are created here.
    for (int i = LS->num_packages_created; i < LS->num_packages; i++)
        GEN_RAISE(iol_hxtx_create_pkg(i));
    // Moving the mark up to the count keeps a later list end from adding the same package to the
    // EDA data twice.
    LS->num_packages_created = LS->num_packages;
    return E_OK;
}

/* The decoded, deciphered and uncompressed text of an encoded package
 * block. Every size is checked against the data before it is allocated. */
int unpack_rlq_text(const iol_hxtx_text_struc *in, char **text_p, int *len_p)
{
    *text_p = nullptr;
    *len_p = 0;
    unsigned char *decoded = nullptr;
    int decoded_len = 0;
    // Base64 turns four characters into at most three bytes, so a decoded length above the input
    // length cannot come from valid data.
    GEN_RAISE(gen__str_base64_decode(in->data, &decoded, in->len, &decoded_len));
    if (!(decoded_len >= 0 && decoded_len <= in->len)) {
        if (decoded)
            GEN_FREE(decoded);
        return data_error("%s", "Error: Encoded package data of a wrong size");
    }
    // The buffer gets 50 bytes of room beyond the ciphertext for what the decipher step may add,
    // plus one byte so the plain text can be terminated.
    unsigned char *plain = (unsigned char *)GEN_MALLOC((size_t)decoded_len + 50 + 1);
    if (!plain) {
        GEN_FREE(decoded);
        gen__log_report("INTERNAL", "(L_PTR(decr_buffer)) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ALLOC;
    }
    int plain_len = 0;
    // The output limit passed is decoded_len + 50, matching the buffer just allocated, not
    // counting its terminator byte.
    int status = gen__crypt_decrypt(0, decoded, decoded_len, decoded_len + 50, plain, &plain_len);
    GEN_FREE(decoded);
    if (status != E_OK) {
        GEN_FREE(plain);
        GEN_TRACE();
        return status;
    }
    // The reported length is checked against that same limit before it is used as an index for the
    // terminator below.
    if (!(plain_len >= 0 && plain_len <= decoded_len + 50)) {
        GEN_FREE(plain);
        return data_error("%s", "Error: Encoded package data of a wrong size");
    }
    int compressed = 0, orig_len = 0;
    // The container header tells whether the bytes are compressed and, if so, the length they
    // restore to. That length is checked before any buffer is sized from it.
    status = gen__compress_info(plain, plain_len, &compressed, &orig_len);
    if (status != E_OK) {
        GEN_FREE(plain);
        GEN_TRACE();
        return status;
    }
    // The plain buffer has one spare byte past plain_len, so the terminator fits. Ownership of the
    // buffer passes to the caller.
    if (!compressed) {
        /* Deciphered bytes that are no container are the text itself. */
        plain[plain_len] = '\0';
        *text_p = (char *)plain;
        *len_p = plain_len;
        return E_OK;
    }
    /* A compressed stream restores at most about a thousand times its size. */
    if (!(orig_len >= 0 && (long long)orig_len <= (long long)plain_len * 1032 &&
          orig_len <= IOL_HXTX_RLQ_MAX_TEXT)) {
        GEN_FREE(plain);
        return data_error("%s", "Error: Encoded package data of a wrong size");
    }
    // The restored text gets 2048 bytes of slack beyond the announced length, plus one byte for
    // its terminator. The same orig_len + 2048 is passed as the output limit below.
    char *text = (char *)GEN_MALLOC((size_t)orig_len + 2048 + 1);
    if (!text) {
        GEN_FREE(plain);
        gen__log_report("INTERNAL", "(L_PTR(orig_buffer)) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ALLOC;
    }
    int text_len = 0;
    // The compressed input is freed whatever the outcome. The text buffer is freed only when
    // uncompressing fails.
    status = gen__compress_uncompress(plain, plain_len, orig_len + 2048, text, &text_len);
    GEN_FREE(plain);
    if (status != E_OK) {
        GEN_FREE(text);
        GEN_TRACE();
        return status;
    }
    // text_len is at most orig_len + 2048 by the limit given above, so the terminator lands inside
    // the buffer.
    text[text_len] = '\0';
    *text_p = text;
    *len_p = text_len;
    return E_OK;
}

// Leaves the block empty with a null buffer. iol_hxtx_rlq_encode_start then refuses to append
// until iol_hxtx_rlq_pkg_data_start allocates again.
void free_rlq_text(void)
{
    if (LS->rlq_text.data)
        GEN_FREE(LS->rlq_text.data);
    LS->rlq_text.data = nullptr;
    LS->rlq_text.len = LS->rlq_text.alloc = 0;
}

// The header count elements call this with 0 (CAD), 1 (user) and 2 (maker). Each stores the
// integer of its V attribute in its slot.
int rlq_count(int which)
{
    int v = 0;
    GEN_RAISE(iol_hxtx_get_int(GS->value, &v));
    LS->rlq_pkg_counts[which] = v;
    return E_OK;
}

} // namespace

/* ---- The EDA data of a step ---- */

/* iol_hxtx_eda_begin
 *     Starts the current step's EDA data: the step's "eda" entity, made or
 *     emptied, read and marked for rewriting. The physical netlist's type is
 *     a stub of the full system, so the step has no netlist holder. */
int iol_hxtx_eda_begin(void)
{
    // The current step must already be set; everything below hangs the EDA entity under LS->stpid.
    GEN_ASSERT(GS && LS && IS_STP(LS->stpid), IOL_HXTX_STATUS_ARG);
    dml__net_type_of(0);
    GS->netlist_holder = NULL_DID;
    int32_t exists = 0;
    int edaid = NULL_DID;
    // The step's single "eda" entity is looked up by its fixed name.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_EDA, "eda", LS->stpid, 0, &exists, &edaid));
    // An existing entity keeps its identity and only its data is emptied, so whatever refers to it
    // stays valid. A missing one is created.
    if (exists && IS_EDA(edaid))
        GEN_RAISE(dml__eda_free_data(edaid));
    else
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_EDA, "eda", LS->stpid, 0, &edaid));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_data_arg a = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(edaid, &a, 1));
    // An entity that already existed is marked changed by itself; a new one is marked together
    // with everything under it.
    if (exists)
        GEN_RAISE(dml__data_mark_changed(edaid));
    else
        GEN_RAISE(dml__data_mark_changed_tree(edaid));
    // The state that tracks encoded packages and the last EDA layer is reset, so nothing from a
    // previous step carries into this one.
    eda->source = 0;
    LS->edaid = edaid;
    LS->eda = eda;
    LS->rlq_pkg_read = 0;
    LS->last_eda_lyrid = NULL_DID;
    LS->last_eda_lyr_ind = -1;
    return E_OK;
}

/* iol_hxtx_eda_end
 *     Finishes the current step: layer limits and fast-find grids, drill
 *     tools with zero tolerances, and the EDA data as after reading the EDA
 *     files (component layers, attributes, point backs, package limits,
 *     pitches and envelopes). */
int iol_hxtx_eda_end(void)
{
    GEN_ASSERT(GS && LS && IS_STP(LS->stpid), IOL_HXTX_STATUS_ARG);
    int stpid = LS->stpid;
    // This pass is over the reader's layer records. Component layers are skipped; their data is
    // brought up to date from the EDA data further down.
    for (int i = 0; i < LS->num_players; i++) {
        const iol_hxtx_layer_struc &l = LS->players[i];
        if (l.type == DML_LYR_TYPE_COMP)
            continue;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, l.name, stpid, 0, &exists, &lyrid));
        // Only layers that exist in this step, have been read and hold at least one feature get
        // limits and a fast-find grid.
        if (!exists || !dml_table[lyrid].is_read || dml_table[lyrid].ptr.lyr->num_f <= 0)
            continue;
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
        GEN_RAISE(dml__f_lyr_ff_setup(lyrid));
    }

    // Drill layers are found through the job's matrix list, so this pass is skipped when no list
    // is known.
    if (IS_LST(GS->lstid)) {
        int pos = 0;
        for (;;) {
            dml_lst_elem e;
            bool found = false;
            // pos carries the search forward, so each call returns the next drill layer. found
            // turns false after the last one.
            GEN_RAISE(dml__lst_next_lyr(GS->lstid, nullptr, DML_LYR_TYPE_DRL, ~0, ~0, &pos, &e, &found));
            if (!found)
                break;
            int32_t exists = 0;
            int lyrid = NULL_DID;
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &exists, &lyrid));
            if (!exists || !dml_table[lyrid].is_read)
                continue;
            dml_drl_tools tools;
            std::memset(&tools, 0, sizeof tools);
            // status is carried through instead of being raised at once, so the tools record is
            // freed by dml__drl_tools_free even when getting or setting the tools fails.
            int status = dml__drl_get_tools(lyrid, 1, &tools);
            for (int t = 0; status == E_OK && t < tools.num_tools; t++) {
                // Both tolerances become 0 and the finish size is set equal to the drill size. A
                // tool drilled at 20 mils therefore finishes at 20 mils.
                tools.tools[t].min_tol = tools.tools[t].max_tol = 0;
                tools.tools[t].finish_size = tools.tools[t].drill_size;
            }
            if (status == E_OK)
                status = dml__drl_set_tools(lyrid, &tools);
            dml__drl_tools_free(&tools);
            GEN_RAISE(status);
        }
    }

    int edaid = LS->edaid;
    if (IS_EDA(edaid)) {
        // Each of the two sides and each of the CAD and parts-library modes is visited, but only a
        // component layer that exists is refreshed.
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
            for (int mode = COMP_FORCE_MODE_CAD; mode <= COMP_FORCE_MODE_RLQ; mode++) {
                int lyrid = NULL_DID;
                GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, mode, &lyrid));
                if (IS_LYR(lyrid))
                    GEN_RAISE(dml__eda_update_side_feats_mode(edaid, side, mode));
            }
        // Component attributes are assigned only after the side features are refreshed, because
        // iol_hxtx_comp_attrs looks up each component's feature in those layers.
        GEN_RAISE(iol_hxtx_comp_attrs());
        // dml__eda_add_point_back runs both before and after the matrix list's component layers
        // are set. The package limits, pitches and envelopes are computed after both runs.
        GEN_RAISE(dml__eda_add_point_back(edaid));
        GEN_RAISE(dml__lst_set_comp_lyrs(GS->jobid, GS->lstid));
        GEN_RAISE(dml__eda_add_point_back(edaid));
        GEN_RAISE(dml__eda_calc_pkgs_limits(edaid));
        GEN_RAISE(dml__eda_calc_pkgs_pitch(edaid));
        GEN_RAISE(dml__eda_calc_envelopes(edaid));
        dml_inform_struc inform;
        GEN_RAISE(dml__data_inform_init(edaid, &inform));
        inform.act = 8;
        GEN_RAISE(dml__data_inform(&inform));
    }
    // The step's undo data is released as the last step of reading it.
    GEN_RAISE(dml__data_undo_free(stpid));
    return E_OK;
}

/* ---- Packages and pins ---- */

/* iol_hxtx_simplify_outline
 *     A contour of one island that is a full circle becomes a circle, one
 *     of four straight edges along the axes a rectangle; anything else
 *     stays. */
int iol_hxtx_simplify_outline(mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(shape), IOL_HXTX_STATUS_ARG);
    // Shapes of any other kind, or without a contour, are returned unchanged with E_OK.
    if (shape->type != MAT_SHAPE_CONT || !shape->s.cont)
        return E_OK;
    mat_cont_struc *cont = shape->s.cont;
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    // Only a contour made of exactly one island is considered. With holes or several islands,
    // rec_ind stays -1 and the shape is kept.
    int rec_ind = num == 1 && list[0].is_island ? list[0].rec_ind : -1;
    if (list)
        GEN_FREE(list);
    if (rec_ind < 0)
        return E_OK;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__cont_poly_get(cont, rec_ind, &poly));
    int nedge = C_POLY_NEDGE(poly);
    const mat_cont_struc *edges = poly + MAT_CONT_POLY_HDR_NUM;
    // A single curve that ends where it starts is a full circle.
    if (nedge == 1 && C_TYPE(&edges[0]) == MAT_CONT_TYPE_CURVE && C_CURVE_XS(&edges[0]) == C_CURVE_XE(&edges[0]) &&
        C_CURVE_YS(&edges[0]) == C_CURVE_YE(&edges[0])) {
        const mat_curve_struc &c = edges[0].e.curve;
        double dx = (double)c.ps.x - c.pc.x, dy = (double)c.ps.y - c.pc.y;
        mat_shape_struc circle;
        std::memset(&circle, 0, sizeof circle);
        circle.type = MAT_SHAPE_CIRCLE;
        circle.s.circle.pc = c.pc;
        // The radius is the distance from the start point to the centre, cut to an integer. A
        // start of (10, 0) around (0, 0) gives r = 10.
        circle.s.circle.r = (int32_t)std::sqrt(dx * dx + dy * dy);
        // The contour is freed before the shape is overwritten, because once the circle replaces
        // it nothing else refers to it.
        mat__cont_free(cont);
        *shape = circle;
        return E_OK;
    }
    // Any polygon other than a single closed curve or four edges stays a contour.
    if (nedge != 4)
        return E_OK;
    mat_point_struc p[4];
    for (int i = 0; i < 4; i++) {
        if (C_TYPE(&edges[i]) != MAT_CONT_TYPE_SEG)
            return E_OK;
        p[i] = edges[i].e.seg.ps;
    }
    // Both ways round are accepted, horizontal edge first or vertical edge first. For p = (0,0),
    // (4,0), (4,3), (0,3) the first test holds.
    bool rect = (p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y) ||
                (p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y);
    if (!rect)
        return E_OK;
    mat_shape_struc r;
    std::memset(&r, 0, sizeof r);
    r.type = MAT_SHAPE_RECT;
    // p[0] and p[2] are opposite corners in either order. The example above gives pll = (0,0), w =
    // 4 and h = 3.
    r.s.rect.pll.x = std::min(p[0].x, p[2].x);
    r.s.rect.pll.y = std::min(p[0].y, p[2].y);
    r.s.rect.w = std::abs(p[2].x - p[0].x);
    r.s.rect.h = std::abs(p[2].y - p[0].y);
    mat__cont_free(cont);
    *shape = r;
    return E_OK;
}

/* iol_hxtx_create_pkg
 *     Creates collected package index in the step's EDA data: its name,
 *     outline, properties and pins, each pin's outline moved to its centre. */
int iol_hxtx_create_pkg(int index)
{
    // The index must name a collected package. Creation reads the record's name, outline, property
    // range and pins.
    if (!(index >= 0 && index < LS->num_packages)) {
        gen__log_report("INTERNAL", "(package_num < global_state->local_state->num_packages) at %s %d\n", __FILE__,
                        __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    int edaid = LS->edaid;
    iol_hxtx_package_struc *rec = &LS->packages[index];
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    // The new package's number is stored in the record so that later code can tell which EDA
    // package it became.
    GEN_RAISE(dml__eda_add_pkg_mark(edaid, &pkg, &pkg_num));
    rec->pkg_num = pkg_num;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int name_ix = 0, hash = 0;
    // The name goes through the step's package-name table td_pkg_names; its index and hash come
    // back for the EDA package.
    GEN_RAISE(dml__eda_add_cad_name(edaid, rec->name ? rec->name : "", &LS->td_pkg_names, &eda->pkgs[pkg_num].props,
                                    &name_ix, &hash));
    // pkg is taken again from eda->pkgs by number after the name has been added, and all later
    // writes use this pointer.
    pkg = &eda->pkgs[pkg_num];
    pkg->name_ix = name_ix;
    pkg->hash = hash;
    // An outline is required. A package without one fails with a data error after the EDA package
    // has been added.
    if (!rec->outline)
        return data_error("%s", "Error: Package outline is missing ");
    // The polygon is copied into a contour of the EDA package. The record's polygon is then freed
    // and nulled, so free_package will not free it a second time.
    GEN_RAISE(poly_to_shape(rec->outline, &pkg->outline));
    mat__poly_free(rec->outline);
    rec->outline = nullptr;
    // A circular or axis-parallel rectangular outline is stored as a circle or rectangle instead
    // of a contour.
    GEN_RAISE(iol_hxtx_simplify_outline(&pkg->outline));
    // Properties are taken from the shared store range [first_prop, end_prop), which was filled
    // while this package was read.
    GEN_RAISE(iol_hxtx_add_props(&pkg->props, rec->first_prop, rec->end_prop));
    // Pins are created in file order. iol_hxtx_pin_start has already ensured that pin k carried
    // the number k + 1.
    for (int k = 0; k < rec->num_pins; k++) {
        iol_hxtx_pin_struc *rpin = &rec->pins[k];
        dml_eda_pin_struc *pin = nullptr;
        int pin_num = -1;
        GEN_RAISE(dml__eda_add_pin(edaid, pkg_num, &pin, &pin_num));
        GEN_RAISE(dml__eda_add_name(edaid, rpin->name ? rpin->name : "", &name_ix, &hash));
        // The pin is reached again through eda->pkgs after the name has been added, as is done for
        // the package above.
        pin = &eda->pkgs[pkg_num].pins[pin_num];
        pin->name_ix = name_ix;
        pin->hash = hash;
        pin->type = rpin->type;
        pin->etype = rpin->etype;
        pin->mount = rpin->mount;
        pin->x = rpin->x;
        pin->y = rpin->y;
        if (!rpin->outline)
            return data_error("%s", "Error: Pin outline is missing ");
        GEN_RAISE(poly_to_shape(rpin->outline, &pin->shape));
        mat__poly_free(rpin->outline);
        rpin->outline = nullptr;
        // A pure translation: the memset leaves the sine at zero and cos_angle is 1, so the
        // outline is moved by the pin location without rotating.
        mat_trans_struc trans;
        std::memset(&trans, 0, sizeof trans);
        trans.offset.x = rpin->x;
        trans.offset.y = rpin->y;
        trans.cos_angle = 1;
        // The shape is moved first and simplified afterwards, so a resulting circle or rectangle
        // already sits at the pin's place.
        GEN_RAISE(mat__trans_shape(&pin->shape, &trans));
        GEN_RAISE(iol_hxtx_simplify_outline(&pin->shape));
    }
    return E_OK;
}

int iol_hxtx_pkg_list_start(void)
{
    // A package list starts with an empty property store, so package property ranges count from 0.
    GEN_RAISE(empty_props());
    return E_OK;
}

int iol_hxtx_pkg_list_end(void)
{
    // Packages are created before the property store is emptied, because creation copies their
    // property ranges out of it.
    GEN_RAISE(create_new_pkgs());
    GEN_RAISE(empty_props());
    return E_OK;
}

/* The package list of an encoded block: only its own packages are made. */
int iol_hxtx_rlq_pkg_list_end(void)
{
    // The property store is not emptied here, unlike at the end of a step's package list.
    GEN_RAISE(create_new_pkgs());
    return E_OK;
}

int iol_hxtx_pkg_start(void)
{
    char *name = nullptr;
    GEN_RAISE(text_of(GS->name, &name));
    GS->name = 0;
    // Packages grow 1000 records at a time, zeroed, and the new package takes the next free index.
    GEN_RAISE(grow_zeroed(&LS->packages, LS->num_packages, &LS->alloc_packages, 1000));
    iol_hxtx_package_struc *pkg = &LS->packages[LS->num_packages++];
    // Anything a record left in this slot is released before the memset clears it.
    free_package(pkg);
    std::memset(pkg, 0, sizeof *pkg);
    // -1 means not yet created; iol_hxtx_create_pkg sets the real number.
    pkg->pkg_num = -1;
    // No pin is open when a package starts, so location or outline elements before a CAD_PIN are
    // rejected by cur_pin.
    LS->pin_open = 0;
    GEN_RAISE(blank_free(name));
    pkg->name = name;
    return E_OK;
}

/* The polygon just read becomes the outline of the package or the pin. */
static int take_outline(mat_poly_struc **outline_p)
{
    // The polygon just read is checked by iol_hxtx_polygon_check before its ownership moves to the
    // record.
    GEN_RAISE(iol_hxtx_polygon_check());
    if (*outline_p)
        mat__poly_free(*outline_p);
    *outline_p = GS->poly;
    // The reader's polygon slot is cleared, so the next outline starts from nothing and this
    // polygon has one owner only.
    GS->poly = nullptr;
    GS->poly_closed = 0;
    return E_OK;
}

int iol_hxtx_pkg_outline_end(void)
{
    // The outline belongs to the last package started.
    GEN_ASSERT(LS->num_packages > 0, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(take_outline(&LS->packages[LS->num_packages - 1].outline));
    return E_OK;
}

int iol_hxtx_pkg_prp_list_start(void)
{
    GEN_ASSERT(LS->num_packages > 0, IOL_HXTX_STATUS_ARG);
    // The range starts empty at the store's current end. For example, with 7 properties stored,
    // first_prop = end_prop = 7.
    LS->packages[LS->num_packages - 1].first_prop = GS->num_props;
    LS->packages[LS->num_packages - 1].end_prop = GS->num_props;
    return E_OK;
}

int iol_hxtx_pkg_prp_list_end(void)
{
    GEN_ASSERT(LS->num_packages > 0, IOL_HXTX_STATUS_ARG);
    // The end is the store's count when the list closes, so 10 properties stored then gives the
    // range 7 to 9.
    LS->packages[LS->num_packages - 1].end_prop = GS->num_props;
    return E_OK;
}

int iol_hxtx_pin_start(void)
{
    GEN_ASSERT(LS->num_packages > 0, IOL_HXTX_STATUS_ARG);
    iol_hxtx_package_struc *pkg = &LS->packages[LS->num_packages - 1];
    // Pin slots grow 50 at a time, zeroed. The pin being read sits at index num_pins and is
    // counted only in iol_hxtx_pin_end.
    GEN_RAISE(grow_zeroed(&pkg->pins, pkg->num_pins, &pkg->alloc_pins, 50));
    iol_hxtx_pin_struc *pin = &pkg->pins[pkg->num_pins];
    // An outline left in this slot is freed before the memset, so it is not lost.
    if (pin->outline)
        mat__poly_free(pin->outline);
    std::memset(pin, 0, sizeof *pin);
    // pin_open lets the location and outline handlers find this pin through cur_pin.
    LS->pin_open = 1;
    char *text = nullptr;
    GEN_RAISE(text_of(GS->attr[0], &text));
    // NUMBER must consist only of digits and minus signs.
    bool is_int = !STREMPTY(text) && std::strspn(text, "-0123456789") == std::strlen(text);
    int pin_num = is_int ? std::atoi(text) : -1;
    // Pins must come numbered 1, 2, 3 in order; with two pins read, the next must be "3". Any
    // other number stops the package with the argument status.
    if (!(is_int && pin_num == pkg->num_pins + 1)) {
        gen__log_report("INTERNAL", "(is_int && pin_num==package->num_pins+1) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("ERROR", "Error: Wrong pin number/order for package: %s", pkg->name ? pkg->name : "");
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_ARG;
    }
    char *type = nullptr;
    // TYPE is fetched here so that its absence fails before the keyword lookup. ETYPE and MTYPE
    // that are absent leave 0.
    GEN_RAISE(text_of(GS->attr[1], &type)); /* TYPE is required */
    GEN_RAISE(pin_keyword(GS->attr[1], pin_type_table, COUNT(pin_type_table), "Error: Unrecognized pin type : %s ",
                          &pin->type));
    GEN_RAISE(pin_keyword(GS->attr[2], pin_etype_table, COUNT(pin_etype_table),
                          "Error: Unrecognized pin electrical type : %s ", &pin->etype));
    GEN_RAISE(pin_keyword(GS->attr[3], pin_mount_table, COUNT(pin_mount_table),
                          "Error: Unrecognized pin mount type : %s ", &pin->mount));
    char *name = nullptr;
    // The pin name must hold no blank. It is stored as the text pointer the reader returns.
    GEN_RAISE(text_of(GS->name, &name));
    GEN_RAISE(blank_free(name));
    pin->name = name;
    return E_OK;
}

int iol_hxtx_pin_end(void)
{
    GEN_ASSERT(LS->num_packages > 0 && LS->pin_open, IOL_HXTX_STATUS_ARG);
    // The pin opened by iol_hxtx_pin_start is counted now. A pin that never ends stays uncounted,
    // and create_pkg skips it.
    LS->packages[LS->num_packages - 1].num_pins++;
    LS->pin_open = 0;
    return E_OK;
}

static int cur_pin(iol_hxtx_pin_struc **pin_p)
{
    // This is the open pin in slot num_pins of the last package. Without an open pin, the element
    // is rejected.
    GEN_ASSERT(LS->num_packages > 0 && LS->pin_open, IOL_HXTX_STATUS_ARG);
    iol_hxtx_package_struc *pkg = &LS->packages[LS->num_packages - 1];
    *pin_p = &pkg->pins[pkg->num_pins];
    return E_OK;
}

int iol_hxtx_pin_location(void)
{
    iol_hxtx_pin_struc *pin = nullptr;
    GEN_RAISE(cur_pin(&pin));
    // The location is converted through iol_hxtx_get_coord; iol_hxtx_create_pkg later uses it both
    // as the pin position and as the outline offset.
    GEN_RAISE(iol_hxtx_get_coord(GS->x, &pin->x));
    GEN_RAISE(iol_hxtx_get_coord(GS->y, &pin->y));
    return E_OK;
}

int iol_hxtx_pin_outline_end(void)
{
    iol_hxtx_pin_struc *pin = nullptr;
    GEN_RAISE(cur_pin(&pin));
    GEN_RAISE(take_outline(&pin->outline));
    return E_OK;
}

/* ---- Encoded parts-library packages ---- */

int iol_hxtx_rlq_pkg_data_start(void)
{
    free_rlq_text();
    // A fresh buffer with room for RLQ_TEXT_START characters and a terminator. Any earlier block
    // text is released first.
    LS->rlq_text.data = (char *)GEN_MALLOC(RLQ_TEXT_START + 1);
    if (!LS->rlq_text.data) {
        gen__log_report("INTERNAL", "(global_state->local_state->cur_file.data != NULL) at %s %d\n", __FILE__,
                        __LINE__);
        return IOL_HXTX_STATUS_ALLOC;
    }
    LS->rlq_text.data[0] = '\0';
    // alloc counts characters without the terminator byte, which is always allocated beyond it.
    LS->rlq_text.alloc = RLQ_TEXT_START;
    return E_OK;
}

/* iol_hxtx_rlq_encode_start
 *     Appends a Base64 text to the encoded package block. */
int iol_hxtx_rlq_encode_start(void)
{
    char *enc = nullptr, *text = nullptr;
    GEN_RAISE(text_of(GS->name, &enc));
    // Only Base64 is accepted as the encoding; any other name stops the block with the argument
    // status.
    if (gen__str_cmp_nc(enc, "BASE64") != 0) {
        gen__log_report("INTERNAL", "(gen__str_cmp_nc(value0, ENCODE_BASE64) == 0) at %s %d\n", __FILE__, __LINE__);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_ARG;
    }
    GEN_RAISE(text_of(GS->value, &text));
    iol_hxtx_text_struc *t = &LS->rlq_text;
    GEN_ASSERT(L_PTR(t->data), IOL_HXTX_STATUS_ARG);
    // The length is computed in long long, so the sum is compared against IOL_HXTX_RLQ_MAX_TEXT
    // without int overflow.
    long long need = (long long)t->len + (long long)std::strlen(text);
    if (need > IOL_HXTX_RLQ_MAX_TEXT)
        return data_error("%s", "Error: Encoded package data of a wrong size");
    // The capacity is multiplied by 10 up to 500000, then by 4 up to 1000000, then by 2. For
    // example, 800 grows to 8000 and then to 80000 to hold 10000 characters.
    if (need > t->alloc) {
        long long alloc = t->alloc;
        while (alloc < need)
            alloc *= alloc <= 500000 ? 10 : alloc <= 1000000 ? 4 : 2;
        char *data = (char *)GEN_REALLOC(t->data, (size_t)alloc + 1);
        if (!data) {
            gen__log_report("INTERNAL", "(L_PTR(data)) at %s %d\n", __FILE__, __LINE__);
            return IOL_HXTX_STATUS_ALLOC;
        }
        t->data = data;
        t->alloc = (int32_t)alloc;
    }
    // The copy includes the terminator, so the block is always a terminated string; the extra byte
    // allocated beyond alloc holds it.
    std::memcpy(t->data + t->len, text, std::strlen(text) + 1);
    t->len = (int32_t)need;
    return E_OK;
}

/* iol_hxtx_rlq_pkg_data_end
 *     Decodes, deciphers and uncompresses the block and reads its package
 *     document; its packages follow the step's regular ones. */
int iol_hxtx_rlq_pkg_data_end(void)
{
    GEN_ASSERT(L_PTR(LS->rlq_text.data), IOL_HXTX_STATUS_ARG);
    char *text = nullptr;
    int len = 0;
    // The collected text is released whether unpacking succeeds or not, so a failed block leaves
    // nothing behind.
    int status = unpack_rlq_text(&LS->rlq_text, &text, &len);
    free_rlq_text();
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    // Each header count starts at -1, so a count the header does not give stays -1.
    for (int &c : LS->rlq_pkg_counts)
        c = -1;
    // The unpacked document is parsed with the encoded-package tag table. Its packages are added
    // after those already collected and are created at its CAD_PACKAGE_LIST end.
    status = iol__xml_read_str(text, len, iol_hxtx_rlq_pkg_tags, iol_hxtx_event);
    GEN_FREE(text);
    GEN_RAISE(status);
    // The flag is set only after the document has been read without error.
    LS->rlq_pkg_read = 1;
    return E_OK;
}

// The three header elements differ only in the slot of LS->rlq_pkg_counts they fill.
int iol_hxtx_rlq_cad_num_start(void) { return rlq_count(0); }
int iol_hxtx_rlq_user_num_start(void) { return rlq_count(1); }
int iol_hxtx_rlq_maker_num_start(void) { return rlq_count(2); }

/* ---- Component lists ---- */

int iol_hxtx_comp_list_start(void)
{
    // comp_mode decides which array iol_hxtx_comp_start grows and which array iol_hxtx_cur_comp
    // returns from, for every element up to the next list start.
    LS->comp_mode = 1;
    GEN_RAISE(empty_props());
    return E_OK;
}

int iol_hxtx_comp_list_end(void)
{
    // Each CAD component that is still uncreated is created when its list closes.
    GEN_RAISE(create_comps(1));
    return E_OK;
}

int iol_hxtx_rlq_comp_list_start(void)
{
    // Mode 2 sends the components that follow to components2, the parts-library list.
    LS->comp_mode = 2;
    GEN_RAISE(empty_props());
    return E_OK;
}

int iol_hxtx_rlq_comp_list_end(void)
{
    GEN_RAISE(create_comps(2));
    return E_OK;
}

int iol_hxtx_ext_rlq_comp_list_end(void)
{
    // Ending an external parts-library list marks the parts-library packages as read before its
    // components are created.
    LS->rlq_pkg_read = 1;
    GEN_RAISE(create_comps(2));
    return E_OK;
}

/* ---- Components ---- */

/* iol_hxtx_cur_comp
 *     The record being filled: the next free one of the list that the
 *     component list mode names. */
int iol_hxtx_cur_comp(iol_hxtx_comp_struc **comp_p)
{
    GEN_ASSERT(L_PTR(comp_p), IOL_HXTX_STATUS_ARG);
    // The record is the first unused slot, so iol_hxtx_comp_start must have grown the array before
    // any handler asks for it.
    if (LS->comp_mode == 1) {
        GEN_ASSERT(LS->num_components < LS->alloc_components, IOL_HXTX_STATUS_ARG);
        *comp_p = &LS->components[LS->num_components];
    } else if (LS->comp_mode == 2) {
        GEN_ASSERT(LS->num_components2 < LS->alloc_components2, IOL_HXTX_STATUS_ARG);
        *comp_p = &LS->components2[LS->num_components2];
    } else {
        gen__log_report("INTERNAL", "(comp_mode == 1 || comp_mode == 2) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    return E_OK;
}

int iol_hxtx_comp_start(void)
{
    // CAD components grow 100 records at a time and parts-library components 1000 at a time, all
    // zeroed.
    if (LS->comp_mode == 1)
        GEN_RAISE(grow_zeroed(&LS->components, LS->num_components, &LS->alloc_components, 100));
    else if (LS->comp_mode == 2)
        GEN_RAISE(grow_zeroed(&LS->components2, LS->num_components2, &LS->alloc_components2, 1000));
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(iol_hxtx_cur_comp(&comp));
    // The slot is cleared completely, then -1 in pkg_num and comp_num marks the component as not
    // yet created.
    free_comp(comp);
    comp->pkg_num = -1;
    comp->comp_num = -1;
    // Attributes stay unrouted until iol_hxtx_comp_att_list_start points them at this component.
    GS->cur_attr_list = nullptr;

    char *name = nullptr, *pkg = nullptr, *part = nullptr;
    GEN_RAISE(text_of(GS->name, &name));
    GEN_RAISE(blank_free(name));
    comp->name = name;
    GEN_RAISE(text_of(GS->attr[0], &pkg));
    GEN_RAISE(blank_free(pkg));
    comp->pkg_name = pkg;
    GEN_RAISE(text_of(GS->attr[1], &part));
    // The part name is sanitized in place before the blank check.
    GEN_RAISE(gen__kavro_str_sanitize(part));
    GEN_RAISE(blank_free(part));
    comp->part_name = part;

    int v = 0;
    // The side comes from attribute slot 2 and the mirror flag from slot 4 through the two keyword
    // tables.
    GEN_RAISE(iol_hxtx_get_keyword(comp_side_table, COUNT(comp_side_table), 2, &v));
    comp->side = v;
    GEN_RAISE(iol_hxtx_get_keyword(comp_mirror_table, COUNT(comp_mirror_table), 4, &v));
    comp->mirror = v;
    char *angle = nullptr;
    GEN_RAISE(text_of(GS->attr[3], &angle));
    double rotation = 0;
    // The angle must parse as a number and be finite; "inf" or "nan" stop the component with a
    // data error.
    if (gen__str_to_num(angle, &rotation, nullptr) != E_OK || !std::isfinite(rotation))
        return data_error("Error: Illegal angle: %s", angle);
    comp->rotation = rotation;

    // Mount type, height and weight are optional. Each one present becomes an attribute of the
    // component.
    if (GS->attr[5] > 0) {
        char *mount = nullptr;
        GEN_RAISE(text_of(GS->attr[5], &mount));
        GEN_RAISE(iol_hxtx_add_attr(&comp->attrs, ".comp_mount_type", mount));
    }
    if (GS->attr[6] > 0) {
        GEN_RAISE(iol_hxtx_get_coord(GS->attr[6], &comp->height));
        char buf[64];
        // Height is divided by DML_UNITS_PER_MIL and by 1000. A height of 2000 mils is therefore
        // written as "2.000000".
        std::snprintf(buf, sizeof buf, "%.6f", comp->height / (double)DML_UNITS_PER_MIL / 1000.0);
        GEN_RAISE(iol_hxtx_add_attr(&comp->attrs, ".comp_height", buf));
    }
    if (GS->attr[7] > 0) {
        char *text = nullptr;
        GEN_RAISE(text_of(GS->attr[7], &text));
        double weight = 0;
        if (gen__str_to_num(text, &weight, nullptr) != E_OK || !std::isfinite(weight))
            return data_error("Error: Illegal number: %s", text);
        // Units 0 converts the weight from grams and units 1 keeps it as given. Any other units
        // value stops with the argument status.
        if (GS->units == 0)
            weight *= GRAMS_TO_OUNCES;
        else if (GS->units != 1) {
            gen__log_report("INTERNAL", "(global_state->units != global_state->units) at %s %d\n", __FILE__,
                            __LINE__);
            return IOL_HXTX_STATUS_ARG;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6f", weight);
        GEN_RAISE(iol_hxtx_add_attr(&comp->attrs, ".comp_weight", buf));
    }
    return E_OK;
}

int iol_hxtx_comp_end(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(iol_hxtx_cur_comp(&comp));
    // The current record is counted in its own list, which makes it visible to create_comps and
    // last_rlq_comp.
    if (LS->comp_mode == 1)
        LS->num_components++;
    else
        LS->num_components2++;
    // Attributes after the component's end are no longer routed to it.
    GS->cur_attr_list = nullptr;
    return E_OK;
}

int iol_hxtx_comp_location(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(iol_hxtx_cur_comp(&comp));
    GEN_RAISE(iol_hxtx_get_coord(GS->x, &comp->x));
    GEN_RAISE(iol_hxtx_get_coord(GS->y, &comp->y));
    return E_OK;
}

int iol_hxtx_comp_att_list_start(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(iol_hxtx_cur_comp(&comp));
    // Attribute elements read from now on are added to this component's list.
    GS->cur_attr_list = &comp->attrs;
    return E_OK;
}

int iol_hxtx_comp_prp_list_start(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(iol_hxtx_cur_comp(&comp));
    // The property range starts empty at the store's current end; iol_hxtx_comp_prp_list_end
    // closes it.
    comp->first_prop = comp->end_prop = GS->num_props;
    return E_OK;
}

int iol_hxtx_comp_prp_list_end(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(iol_hxtx_cur_comp(&comp));
    comp->end_prop = GS->num_props;
    return E_OK;
}

/* ---- BOM parts of parts-library components ---- */

int iol_hxtx_bom_item_start(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    // BOM data belongs to the parts-library component that has last been ended.
    GEN_RAISE(last_rlq_comp(&comp));
    char *text = nullptr;
    // All three texts are fetched, so that a failing reference stops the element before anything
    // is stored.
    GEN_RAISE(text_of(GS->attr[0], &text));
    GEN_RAISE(text_of(GS->attr[1], &text));
    GEN_RAISE(text_of(GS->attr[2], &text));
    // Only the references are kept. ref_text resolves them when the component is created.
    comp->cpn = GS->attr[0];
    comp->ipn = GS->attr[1];
    comp->bom_pkg = GS->attr[2];
    return E_OK;
}

int iol_hxtx_bom_desc_start(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(last_rlq_comp(&comp));
    char *text = nullptr;
    GEN_RAISE(text_of(GS->value, &text));
    // Descriptions beyond IOL_HXTX_MAX_DESCS are dropped without an error.
    if (comp->num_descs < IOL_HXTX_MAX_DESCS)
        comp->descs[comp->num_descs++] = GS->value;
    return E_OK;
}

int iol_hxtx_vmpn_start(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(last_rlq_comp(&comp));
    char *text = nullptr;
    // All six attributes, from slot 0 to slot 5, must resolve before a vendor part is added.
    for (int i = 0; i < 6; i++)
        GEN_RAISE(text_of(GS->attr[i], &text));
    // Vendor parts grow 10 at a time, and the new one is counted only after its priority has
    // passed.
    GEN_RAISE(grow_zeroed(&comp->vparts, comp->num_vparts, &comp->alloc_vparts, 10));
    iol_hxtx_vendor_part_struc *mp = &comp->vparts[comp->num_vparts];
    std::memset(mp, 0, sizeof *mp);
    mp->avl_mpn = GS->attr[0];
    mp->avl_vendor = GS->attr[1];
    mp->rlq_mpn = GS->attr[2];
    mp->rlq_vendor = GS->attr[3];
    GEN_RAISE(text_of(GS->attr[4], &text));
    // The qualify value depends on the first letter only: "Yes" gives 1, "No" gives -1, and any
    // other letter gives 0.
    int first = std::tolower((unsigned char)text[0]);
    mp->qualify = first == 'y' ? 1 : first == 'n' ? -1 : 0;
    GEN_RAISE(text_of(GS->attr[5], &text));
    // Only "YES", in any case, marks the part as chosen.
    mp->chosen = gen__str_cmp_nc(text, "YES") == 0 ? 1 : 0;
    if (GS->attr[6] > 0) {
        GEN_RAISE(text_of(GS->attr[6], &text));
        // The priority must be all digits and at most 9 of them, so atoi cannot overflow. "0012"
        // gives 12, while "-1" is refused.
        bool is_int = !STREMPTY(text) && std::strspn(text, "0123456789") == std::strlen(text) &&
                      std::strlen(text) <= 9;
        mp->priority = is_int ? std::atoi(text) : -1;
        if (!(is_int && mp->priority >= 0)) {
            gen__log_report("INTERNAL", "(is_int && comp_mp->priority>=0) at %s %d\n", __FILE__, __LINE__);
            iol_hxtx_message(0);
            return IOL_HXTX_STATUS_ARG;
        }
    }
    comp->num_vparts++;
    return E_OK;
}

int iol_hxtx_avl_mpn_desc_start(void)
{
    iol_hxtx_comp_struc *comp = nullptr;
    GEN_RAISE(last_rlq_comp(&comp));
    if (!(comp->num_vparts > 0)) {
        gen__log_report("INTERNAL", "(comp_cp->num_comp_mp > 0) at %s %d\n", __FILE__, __LINE__);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_ARG;
    }
    char *text = nullptr;
    GEN_RAISE(text_of(GS->value, &text));
    iol_hxtx_vendor_part_struc *mp = &comp->vparts[comp->num_vparts - 1];
    if (mp->num_descs < IOL_HXTX_MAX_DESCS)
        mp->descs[mp->num_descs++] = GS->value;
    return E_OK;
}

/* ---- Creating components ---- */

namespace
{

/* The text of a token reference, none for 0. */
int ref_text(int ref, const char **text_p)
{
    *text_p = nullptr;
    // A reference of 0 or less gives a null text, which the EDA setters receive as "not given".
    if (ref > 0) {
        char *text = nullptr;
        GEN_RAISE(iol__xml_get_text(ref, &text));
        *text_p = text;
    }
    return E_OK;
}

int set_bom_part(int edaid, int side, int comp_num, const iol_hxtx_comp_struc *rec)
{
    const char *cpn = nullptr, *bom_pkg = nullptr, *ipn = nullptr;
    GEN_RAISE(ref_text(rec->cpn, &cpn));
    GEN_RAISE(ref_text(rec->bom_pkg, &bom_pkg));
    GEN_RAISE(ref_text(rec->ipn, &ipn));
    // The first call sets the customer part number, package and internal part number. Description
    // calls follow with the package and part number left null.
    GEN_RAISE(dml__eda_set_comp_bom(edaid, side, comp_num, cpn, bom_pkg, nullptr, 0, ipn));
    // Only the first IOL_HXTX_BOM_DESCS descriptions are passed, each with its index.
    for (int i = 0; i < std::min(rec->num_descs, IOL_HXTX_BOM_DESCS); i++) {
        const char *desc = nullptr;
        GEN_RAISE(ref_text(rec->descs[i], &desc));
        GEN_RAISE(dml__eda_set_comp_bom(edaid, side, comp_num, cpn, nullptr, desc, i, nullptr));
    }
    // Each vendor part is added under the component's customer part number, together with its
    // qualify, chosen and priority values.
    for (int v = 0; v < rec->num_vparts; v++) {
        const iol_hxtx_vendor_part_struc &mp = rec->vparts[v];
        const char *mpn = nullptr, *vendor = nullptr, *rlq_mpn = nullptr, *rlq_vendor = nullptr;
        GEN_RAISE(ref_text(mp.avl_mpn, &mpn));
        GEN_RAISE(ref_text(mp.avl_vendor, &vendor));
        GEN_RAISE(ref_text(mp.rlq_mpn, &rlq_mpn));
        GEN_RAISE(ref_text(mp.rlq_vendor, &rlq_vendor));
        const char *descs[IOL_HXTX_BOM_DESCS];
        // n is capped at IOL_HXTX_BOM_DESCS because descs has that many entries and only the first
        // n are filled.
        int n = std::min(mp.num_descs, IOL_HXTX_BOM_DESCS);
        for (int i = 0; i < n; i++)
            GEN_RAISE(ref_text(mp.descs[i], &descs[i]));
        GEN_RAISE(dml__eda_set_comp_mpn(edaid, side, comp_num, cpn, mpn, vendor, rlq_mpn, rlq_vendor, mp.qualify,
                                        mp.chosen, mp.priority, descs, n));
    }
    return E_OK;
}

} // namespace

/* iol_hxtx_create_comp
 *     Creates component index of list 1 (CAD) or 2 (parts library) in its
 *     side's component layer of that list: name, placement, part, package,
 *     properties and, for a parts-library component, its BOM part. */
int iol_hxtx_create_comp(int index, int list)
{
    // list picks the record array as well as the EDA mode, CAD or parts library. The index is then
    // checked against that list's count.
    GEN_ASSERT(list == 1 || list == 2, IOL_HXTX_STATUS_ARG);
    if (list == 1 && !(index >= 0 && index < LS->num_components)) {
        gen__log_report("INTERNAL", "(component_num < global_state->local_state->num_components) at %s %d\n",
                        __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    if (list == 2 && !(index >= 0 && index < LS->num_components2)) {
        gen__log_report("INTERNAL", "(component_num < global_state->local_state->num_components2) at %s %d\n",
                        __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    int edaid = LS->edaid;
    // The record is reached directly in its list, so rec->pkg_num and rec->comp_num can be updated
    // below.
    iol_hxtx_comp_struc *rec = list == 1 ? &LS->components[index] : &LS->components2[index];
    int mode = list == 1 ? COMP_FORCE_MODE_CAD : COMP_FORCE_MODE_RLQ;
    // A parts-library component needs its side's parts-library layer. When that layer is missing,
    // the CAD layer is made first if absent, and then the parts-library layer.
    if (list == 2) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, rec->side, COMP_FORCE_MODE_RLQ, &lyrid));
        if (lyrid == NULL_DID) {
            /* A parts-library layer is the partner of the side's CAD layer. */
            int cad_lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, rec->side, COMP_FORCE_MODE_CAD, &cad_lyrid));
            if (cad_lyrid == NULL_DID)
                GEN_RAISE(dml__eda_create_comp_lyr(edaid, rec->side, &cad_lyrid));
            GEN_RAISE(dml__eda_create_rlq_lyr(edaid, rec->side, 0, &lyrid));
        }
    }
    int side = 0, pkg_num = -1;
    // The package is looked up by its name as read. A name not created in this step's EDA data
    // leaves pkg_num below 0, and the component fails with a data error.
    GEN_RAISE(dml__eda_find_orig_name(edaid, EDA_KIND_PKG, rec->pkg_name ? rec->pkg_name : "", &side, &pkg_num));
    if (pkg_num < 0) {
        gen__log_report("ERROR", "Error: package %s is missing for component %s", rec->pkg_name ? rec->pkg_name : "",
                        rec->name ? rec->name : "");
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    rec->pkg_num = pkg_num;
    dml_eda_comp_struc *comp = nullptr;
    int comp_num = -1;
    // The component is added on its own side and in the list's mode. comp_num then marks the
    // record as created for create_comps and iol_hxtx_comp_attrs.
    GEN_RAISE(dml__eda_add_comp(edaid, rec->side, mode, &comp, &comp_num));
    rec->comp_num = comp_num;
    int name_ix = 0, hash = 0, part_ix = 0, part_hash = 0;
    GEN_RAISE(dml__eda_add_cad_name(edaid, rec->name ? rec->name : "", &LS->td_comp_names, &comp->props, &name_ix,
                                    &hash));
    GEN_RAISE(dml__eda_add_name(edaid, rec->part_name ? rec->part_name : "", &part_ix, &part_hash));
    // The component is fetched again by side, mode and number after the names have been added, and
    // all later writes go through this pointer.
    GEN_RAISE(dml__eda_get_comp_mode(edaid, rec->side, mode, comp_num, &comp));
    comp->name_ix = name_ix;
    comp->hash = hash;
    comp->part_name_ix = part_ix;
    comp->x = rec->x;
    comp->y = rec->y;
    comp->rotation = rec->rotation;
    // Only the mirror flag is set here; the other flags are left as dml__eda_add_comp returned
    // them.
    if (rec->mirror)
        comp->flags |= EDA_COMP_MIRROR;
    comp->pkg_num = pkg_num;
    comp->side = rec->side;
    GEN_RAISE(iol_hxtx_add_props(&comp->props, rec->first_prop, rec->end_prop));
    // BOM data is written only for a parts-library component that has a customer part number
    // reference.
    if (list == 2 && rec->cpn > 0)
        GEN_RAISE(set_bom_part(edaid, rec->side, comp_num, rec));
    return E_OK;
}

/* iol_hxtx_comp_attrs
 *     Assigns every created component's attribute list to its feature in
 *     its component layer. */
int iol_hxtx_comp_attrs(void)
{
    for (int list = 1; list <= 2; list++) {
        int num = list == 1 ? LS->num_components : LS->num_components2;
        const iol_hxtx_comp_struc *comps = list == 1 ? LS->components : LS->components2;
        for (int i = 0; i < num; i++) {
            const iol_hxtx_comp_struc &c = comps[i];
            // Components not yet created, or without attributes, are skipped.
            if (c.comp_num < 0 || c.attrs.num_attrs <= 0)
                continue;
            int lyrid = NULL_DID, nf = -1;
            // The list number is passed as the mode: 1 for CAD and 2 for parts library, as in
            // iol_hxtx_create_comp.
            GEN_RAISE(dml__eda_get_comp_feat(LS->edaid, c.side, list, c.comp_num, &lyrid, &nf));
            GEN_RAISE(iol_hxtx_assign_attrs(lyrid, nf, &c.attrs, 1));
        }
    }
    return E_OK;
}

/* ---- Step-and-repeat lines ---- */

/* iol_hxtx_step_repeat_start
 *     Appends a line to the current step's table; a step named before the
 *     file defines it is made empty at once and remembered. */
int iol_hxtx_step_repeat_start(void)
{
    GEN_ASSERT(IS_STP(LS->stpid), IOL_HXTX_STATUS_ARG);
    char *board = nullptr;
    // attr[0] names the step repeated by this line.
    GEN_RAISE(text_of(GS->attr[0], &board));
    dml_sr_line_struc s;
    std::memset((void *)&s, 0, sizeof s);
    GEN_RAISE(iol_hxtx_get_coord(GS->x, &s.x));
    GEN_RAISE(iol_hxtx_get_coord(GS->y, &s.y));
    GEN_RAISE(iol_hxtx_get_coord(GS->x3, &s.dx));
    GEN_RAISE(iol_hxtx_get_coord(GS->y3, &s.dy));
    GEN_RAISE(iol_hxtx_get_int(GS->x2, &s.nx));
    GEN_RAISE(iol_hxtx_get_int(GS->y2, &s.ny));
    int orient = 0;
    // The angle attribute gives both the angle and an orientation code, which are stored together.
    GEN_RAISE(iol_hxtx_get_angle(GS->attr[1], &s.angle, &orient));
    s.orient = orient;
    int flag = 0;
    GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[2], &flag));
    s.mirror = flag;
    flag = 0;
    // Flip is optional and stays 0 when absent; mirror is read from attr[2] unconditionally.
    if (GS->attr[3] > 0)
        GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[3], &flag));
    s.flip = flag;

    char name[LEN_NAME + 1];
    // The name is cut to LEN_NAME characters before it is checked and looked up.
    gen__str_cpy(name, board, LEN_NAME);
    GEN_RAISE(iol_hxtx_check_name(name, true));
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, GS->jobid, 0, &exists, &stpid));
    // A step named here but not yet in the job is created empty. When it is defined later in the
    // file, that definition finds it already in place.
    if (!exists) {
        if (!(GS->num_empty_steps < IOL_HXTX_MAX_EMPTY_STEPS)) {
            gen__log_report("INTERNAL", "(num_empty_steps < MAX_EMPTY_STEPS) at %s %d\n", __FILE__, __LINE__);
            iol_hxtx_message(0);
            return IOL_HXTX_STATUS_ARG;
        }
        GEN_RAISE(dml__stp_create(GS->jobid, name, NULL_DID, &stpid));
        // The created step is remembered in empty_steps, which holds at most
        // IOL_HXTX_MAX_EMPTY_STEPS entries.
        GS->empty_steps[GS->num_empty_steps++] = stpid;
    }
    s.id = stpid;
    // -1 is passed as the position to dml__stp_sr_insert. Its failure status is passed back after
    // the line is reported.
    int status = dml__stp_sr_insert(LS->stpid, &s, -1);
    if (status != E_OK) {
        iol_hxtx_message(0);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* ---- Clean-up ---- */

/* Frees the package, component and encoded-text records of the step. */
int iol_hxtx_eda_free_lists(iol_hxtx_local_state_struc *ls)
{
    // Every allocated package record is freed, not only the counted ones; unused records were
    // zeroed by grow_zeroed.
    for (int i = 0; i < ls->alloc_packages; i++)
        free_package(&ls->packages[i]);
    if (ls->packages)
        GEN_FREE(ls->packages);
    ls->packages = nullptr;
    ls->num_packages = ls->alloc_packages = ls->num_packages_created = 0;
    ls->pin_open = 0;
    // Both component lists are cleared over their full capacity before their arrays are freed.
    for (int i = 0; i < ls->alloc_components; i++)
        free_comp(&ls->components[i]);
    for (int i = 0; i < ls->alloc_components2; i++)
        free_comp(&ls->components2[i]);
    if (ls->components)
        GEN_FREE(ls->components);
    if (ls->components2)
        GEN_FREE(ls->components2);
    ls->components = ls->components2 = nullptr;
    ls->num_components = ls->alloc_components = ls->num_components2 = ls->alloc_components2 = 0;
    if (ls->rlq_text.data)
        GEN_FREE(ls->rlq_text.data);
    ls->rlq_text.data = nullptr;
    ls->rlq_text.len = ls->rlq_text.alloc = 0;
    // The name tables for packages, components and nets are freed only when they exist, that is
    // when the value is above 0, and are reset to 0 so a second call does nothing.
    int32_t *tds[3] = {&ls->td_pkg_names, &ls->td_comp_names, &ls->td_net_names};
    for (int32_t *td : tds)
        if (*td > 0) {
            gen__sort_ttable_free(*td);
            *td = 0;
        }
    return E_OK;
}

/* ---- The tag table of an encoded package block ---- */

namespace
{

// Each attribute table maps an XML attribute name to the reader slot that receives its text
// reference. A null entry ends the table.
const iol_xml_attr_struc v_attrs[] = {{"V", iol_hxtx_slot_value}, {nullptr, nullptr}};
const iol_xml_attr_struc name_attrs[] = {{"NAME", iol_hxtx_slot_name}, {nullptr, nullptr}};
const iol_xml_attr_struc xy_attrs[] = {{"X", iol_hxtx_slot_x}, {"Y", iol_hxtx_slot_y}, {nullptr, nullptr}};
const iol_xml_attr_struc oc_attrs[] = {{"CW", iol_hxtx_slot_attr1}, {"X", iol_hxtx_slot_x}, {"Y", iol_hxtx_slot_y},
                                       {"XC", iol_hxtx_slot_x2},    {"YC", iol_hxtx_slot_y2}, {nullptr, nullptr}};
const iol_xml_attr_struc prp_attrs[] = {{"NAME", iol_hxtx_slot_name}, {"TEXT", iol_hxtx_slot_value},
                                        {nullptr, nullptr}};
const iol_xml_attr_struc pin_attrs[] = {{"NUMBER", iol_hxtx_slot_attr1}, {"TYPE", iol_hxtx_slot_attr2},
                                        {"ETYPE", iol_hxtx_slot_attr3},  {"MTYPE", iol_hxtx_slot_attr4},
                                        {"NAME", iol_hxtx_slot_name},    {nullptr, nullptr}};

// Each row gives a tag, its attributes, its child table, and the handlers run at its start and at
// its end.
#define ROW(name, attrs, children, start, end) {name, attrs, children, start, end}
#define END_ROW {nullptr, nullptr, nullptr, nullptr, nullptr}

// Polygon edges are read through the shared polygon handlers; iol_hxtx_polygon_check later checks
// the polygon these build.
const iol_xml_tag_struc polygon_children[] = {
    ROW("OS", xy_attrs, nullptr, iol_hxtx_os_start, iol_hxtx_nop),
    ROW("OC", oc_attrs, nullptr, iol_hxtx_oc_start, iol_hxtx_nop),
    ROW("OB", xy_attrs, nullptr, iol_hxtx_ob_start, iol_hxtx_nop),
    ROW("OE", nullptr, nullptr, iol_hxtx_oe_start, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc outline_children[] = {ROW("POLYGON", nullptr, polygon_children, iol_hxtx_nop, iol_hxtx_nop),
                                              END_ROW};
const iol_xml_tag_struc val_list_children[] = {ROW("CAD_VAL", v_attrs, nullptr, iol_hxtx_val_start, iol_hxtx_nop),
                                               END_ROW};
const iol_xml_tag_struc prp_children[] = {ROW("CAD_VAL_LIST", nullptr, val_list_children, iol_hxtx_nop, iol_hxtx_nop),
                                          END_ROW};
const iol_xml_tag_struc prp_list_children[] = {
    ROW("CAD_PRP", prp_attrs, prp_children, iol_hxtx_prp_start, iol_hxtx_nop), END_ROW};
// The pin outline closes into the open pin and the package outline into the last package, both
// through take_outline.
const iol_xml_tag_struc pin_children[] = {
    ROW("CAD_OUTLINE", nullptr, outline_children, iol_hxtx_outline_start, iol_hxtx_pin_outline_end),
    ROW("LOCATION", xy_attrs, nullptr, iol_hxtx_pin_location, iol_hxtx_nop), END_ROW};
const iol_xml_tag_struc pin_list_children[] = {
    ROW("CAD_PIN", pin_attrs, pin_children, iol_hxtx_pin_start, iol_hxtx_pin_end), END_ROW};
// Package children may appear in any order the reader allows, but pin numbering must stay
// sequential.
const iol_xml_tag_struc pkg_children[] = {
    ROW("CAD_OUTLINE", nullptr, outline_children, iol_hxtx_outline_start, iol_hxtx_pkg_outline_end),
    ROW("CAD_PRP_LIST", nullptr, prp_list_children, iol_hxtx_pkg_prp_list_start, iol_hxtx_pkg_prp_list_end),
    ROW("CAD_PIN_LIST", nullptr, pin_list_children, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
// Packages in an encoded block use the same children and handlers as a step's package list.
const iol_xml_tag_struc rlq_pkg_list_children[] = {
    ROW("CAD_PACKAGE", name_attrs, pkg_children, iol_hxtx_pkg_start, iol_hxtx_nop), END_ROW};
// Each header count tag fills its own slot in LS->rlq_pkg_counts through rlq_count.
const iol_xml_tag_struc rlq_header_children[] = {
    ROW("RLQ_PACKAGE_DATA_CAD_NUM", v_attrs, nullptr, iol_hxtx_rlq_cad_num_start, iol_hxtx_nop),
    ROW("RLQ_PACKAGE_DATA_USER_NUM", v_attrs, nullptr, iol_hxtx_rlq_user_num_start, iol_hxtx_nop),
    ROW("RLQ_PACKAGE_DATA_KAVRO_NUM", v_attrs, nullptr, iol_hxtx_rlq_maker_num_start, iol_hxtx_nop), END_ROW};

} // namespace

/* The children of a step's CAD_PACKAGE_LIST. */
const iol_xml_tag_struc iol_hxtx_pkg_list_children[] = {
    ROW("CAD_PACKAGE", name_attrs, pkg_children, iol_hxtx_pkg_start, iol_hxtx_nop), END_ROW};

// The top level of an unpacked block is a header, one package list and a trailer. The list's end
// creates its packages through iol_hxtx_rlq_pkg_list_end.
const iol_xml_tag_struc iol_hxtx_rlq_pkg_tags[] = {
    ROW("RLQ_PACKAGE_DATA_HEADER", nullptr, rlq_header_children, iol_hxtx_nop, iol_hxtx_nop),
    ROW("CAD_PACKAGE_LIST", nullptr, rlq_pkg_list_children, iol_hxtx_nop, iol_hxtx_rlq_pkg_list_end),
    ROW("RLQ_PACKAGE_DATA_TRAILER", v_attrs, nullptr, iol_hxtx_nop, iol_hxtx_nop), END_ROW};
