/* edt_gdisp_hl.cpp
 *     Highlighted features of an editor: copies kept in a scratch layer of
 *     the editor's temporary step, grouped under tag numbers so that one
 *     group goes while the others stay, drawn on the items plane of every
 *     area. Tag 1 keeps a companion list, tag 11, of the features' own
 *     indices in their source layers. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

/* The highlight state of one editor; it belongs to the temporary step it
 * was made in (by id and by name, as ids are used again) and is dropped when
 * the editor has another one. */
struct hl_struc {
    // Temporary step id this state was built for; hl_of compares it, together with owner_name,
    // against the editor's current temp_stpid and drops the state when either differs.
    int owner = NULL_DID;
    char owner_name[LEN_NAME + 1] = "";
    // Scratch layer holding the highlight copies; NULL_DID until the first highlight or
    // edt__gdisp_hl_lyr_create, and replaced by a new layer when one tag is cleared.
    int lyrid = NULL_DID;
    // Grows by one entry for each new tag in edt__gdisp_tag_index; each entry owns an index list
    // that drop frees.
    edt_tag_struc *tags = nullptr;
    int num_tags = 0;
};

// One slot per editor, indexed directly by edt_num, so edt_num must be below EDT_MAX_EDITORS.
hl_struc hls[EDT_MAX_EDITORS];

// Resets every field to its default, so lyrid becomes NULL_DID; the scratch layer's features are
// not cleared or deleted here.
void drop(hl_struc *h)
{
    // Each tag's list is freed before the array that holds it.
    for (int i = 0; i < h->num_tags; i++)
        dml__f_ind_str_free(&h->tags[i].list);
    if (h->tags)
        GEN_FREE(h->tags);
    *h = hl_struc{};
}

/* The state of an open editor, else null after the report. */
hl_struc *hl_of(int edt_num, edt_struc **edt_p, const char *file, int line)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", file, line);
        gen__err_sound();
        return nullptr;
    }
    hl_struc *h = &hls[edt_num];
    char name[LEN_NAME + 1] = "";
    // The name is read only when a temporary step exists; a failed read leaves it empty, and the
    // empty name is still compared below.
    if (edt->temp_stpid != NULL_DID) {
        dml_data_arg arg = DML_ARG("name", name);
        if (dml__data_get(edt->temp_stpid, &arg, 1) != E_OK)
            name[0] = '\0';
    }
    // Both id and name must match; if temp step 7 named "a" is replaced by a step reusing id 7
    // with name "b", the old state is dropped.
    if (h->owner != edt->temp_stpid || std::strcmp(h->owner_name, name) != 0) {
        drop(h);
        h->owner = edt->temp_stpid;
        // snprintf truncates the name to LEN_NAME characters, the same limit the comparison above
        // sees.
        std::snprintf(h->owner_name, sizeof(h->owner_name), "%s", name);
    }
    if (edt_p)
        *edt_p = edt;
    return h;
}
#define HL_OF(h, edt, n)                                                                                            \
    edt_struc *edt = nullptr;                                                                                        \
    hl_struc *h = hl_of((n), &edt, __FILE__, __LINE__);                                                              \
    if (h == nullptr)                                                                                                \
    return EDT_GDISP_STATUS_ARG

/* A copy of a feature appended to a layer; the copy's index. */
int append_copy(int lyrid, const dml_f_struc *f, int sym, int *ind_p)
{
    // The duplicate belongs to this function until the add succeeds; on failure it is freed here
    // before the status is raised.
    dml_f_struc copy{};
    GEN_RAISE(dml__f_dup(f, &copy, __FILE__, __LINE__));
    // Only surface copies take the given sym; other types keep the duplicated one.
    if (F_TYPE(&copy) == DML_F_TYPE_SURFACE)
        copy.sym = sym;
    const int status = dml__f_add_raw(lyrid, &copy, ind_p);
    if (status != E_OK) {
        dml__f_arr_free(&copy, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

} // namespace

// Each output is optional. The returned tags pointer becomes stale once edt__gdisp_tag_index grows
// the array.
int edt__gdisp_hl_state(int edt_num, int *hl_lyrid_p, const edt_tag_struc **tags_p, int *num_tags_p)
{
    HL_OF(h, edt, edt_num);
    if (L_PTR(hl_lyrid_p))
        *hl_lyrid_p = h->lyrid;
    if (L_PTR(tags_p))
        *tags_p = h->tags;
    if (L_PTR(num_tags_p))
        *num_tags_p = h->num_tags;
    return E_OK;
}

// Only the index range is checked; no open editor is required, unlike the HL_OF routines.
int edt__gdisp_hl_free(int edt_num)
{
    GEN_ASSERT((edt_num >= 0 && edt_num < EDT_MAX_EDITORS), EDT_GDISP_STATUS_ARG);
    drop(&hls[edt_num]);
    return E_OK;
}

// Finds a tag's entry, or appends an empty one, so a lookup of an unseen tag also creates it.
// EDT_TAG_NONE gives -1 and never gets an entry.
int edt__gdisp_tag_index(int edt_num, int tag, int *index_p)
{
    HL_OF(h, edt, edt_num);
    GEN_ASSERT(L_PTR(index_p), EDT_GDISP_STATUS_ARG);
    *index_p = -1;
    if (tag == EDT_TAG_NONE)
        return E_OK;
    for (int i = 0; i < h->num_tags; i++)
        if (h->tags[i].tag == tag) {
            *index_p = i;
            return E_OK;
        }
    // The array grows by exactly one entry; on failure h->tags still holds the old array and the
    // assert returns.
    auto *tags = static_cast<edt_tag_struc *>(GEN_REALLOC(h->tags, (size_t)(h->num_tags + 1) * sizeof(edt_tag_struc)));
    GEN_ASSERT(L_PTR(tags), EDT_GDISP_STATUS_ARG);
    h->tags = tags;
    h->tags[h->num_tags].tag = tag;
    dml__f_ind_str_init(&h->tags[h->num_tags].list);
    *index_p = h->num_tags++;
    return E_OK;
}

int edt__gdisp_hl_lyr_create(int edt_num)
{
    HL_OF(h, edt, edt_num);
    // A temporary step is required. Any layer already in lyrid is replaced without being deleted.
    GEN_ASSERT((edt->temp_stpid != NULL_DID), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(dml__data_tmp_lyr_create(edt->temp_stpid, &h->lyrid));
    return E_OK;
}

int edt__gdisp_hl_lyr_clear(int edt_num)
{
    HL_OF(h, edt, edt_num);
    // Empties the layer but keeps it, so its id stays valid for later copies.
    if (h->lyrid != NULL_DID)
        GEN_RAISE(dml__f_lyr_clear(h->lyrid));
    return E_OK;
}

/* edt__gdisp_highlight_feat
 *     A copy of the feature under a tag (a text as its strokes, each carrying
 *     the text's index); drawn at once with redraw. */
int edt__gdisp_highlight_feat(int edt_num, const dml_f_struc *f, int tag, int redraw)
{
    HL_OF(h, edt, edt_num);
    GEN_ASSERT(L_PTR(f), EDT_GDISP_STATUS_ARG);
    // A text is broken into parts drawn with the editor's text_display setting. Each part gets the
    // text's index, so tag 11 records the text rather than its parts. The loop stops at the first
    // failure, and the parts are freed before that status is raised.
    if (F_TYPE(f) == DML_F_TYPE_TEXT) {
        dml_f_struc *parts = nullptr;
        int num = 0;
        GEN_RAISE(dml__f_break(f, edt->text_display, &parts, &num));
        int status = E_OK;
        for (int i = 0; i < num && status == E_OK; i++) {
            parts[i].ind = f->ind;
            status = edt__gdisp_highlight_feat(edt_num, &parts[i], tag, redraw);
        }
        if (parts) {
            dml__f_arr_free(parts, num);
            GEN_FREE(parts);
        }
        GEN_RAISE(status);
        return E_OK;
    }
    // The scratch layer is created lazily on the first non-text highlight.
    if (h->lyrid == NULL_DID)
        GEN_RAISE(edt__gdisp_hl_lyr_create(edt_num));
    int copy_ind = -1;
    GEN_RAISE(append_copy(h->lyrid, f, f->sym, &copy_ind));
    int t = -1;
    // The tag entry is looked up after the copy is appended. With EDT_TAG_NONE, t stays -1 and the
    // copy belongs to no list.
    GEN_RAISE(edt__gdisp_tag_index(edt_num, tag, &t));
    if (tag != EDT_TAG_NONE)
        GEN_RAISE(dml__f_ind_str_add(&h->tags[t].list, copy_ind));
    // For a pick, the source index f->ind also goes into tag 11. Because tag_index creates the
    // entry on first use, t11 is never -1 here. h->tags is indexed again afterwards because that
    // call may reallocate it.
    if (tag == EDT_TAG_PICK) {
        int t11 = -1;
        GEN_RAISE(edt__gdisp_tag_index(edt_num, EDT_TAG_PICK_SRC, &t11));
        GEN_ASSERT((t11 >= 0), EDT_GDISP_STATUS_ARG);
        GEN_RAISE(dml__f_ind_str_add(&h->tags[t11].list, f->ind));
    }
    // Only the new copy is drawn, through a one-entry list, in mode 2.
    if (redraw) {
        ind_str one{};
        dml__f_ind_str_init(&one);
        GEN_RAISE(dml__f_ind_str_add(&one, copy_ind));
        const int status = edt__gdisp_highlight_draw(edt_num, &one, nullptr, 2);
        dml__f_ind_str_free(&one);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__gdisp_highlight_clear
 *     The highlights of one tag, or of all with tag -1, erased first with
 *     redraw. Clearing one tag moves the others into a new, compacted layer;
 *     untagged highlights go with it. */
int edt__gdisp_highlight_clear(int edt_num, int tag, int redraw)
{
    HL_OF(h, edt, edt_num);
    if (h->lyrid == NULL_DID)
        return E_OK;
    // An unseen tag gets an empty entry here, so the later steps still have a valid t.
    int t = -1;
    GEN_RAISE(edt__gdisp_tag_index(edt_num, tag, &t));
    // Clearing picks also forgets their source indices.
    if (tag == EDT_TAG_PICK) {
        int t11 = -1;
        GEN_RAISE(edt__gdisp_tag_index(edt_num, EDT_TAG_PICK_SRC, &t11));
        dml__f_ind_str_reset(&h->tags[t11].list);
    }
    // Erasing (mode 1) happens while the lists still name the copies; EDT_TAG_NONE erases the
    // whole layer.
    if (redraw)
        GEN_RAISE(edt__gdisp_highlight_draw(edt_num, tag == EDT_TAG_NONE ? nullptr : &h->tags[t].list, nullptr, 1));
    // Clearing everything keeps the layer and the tag entries, with every list emptied.
    if (tag == EDT_TAG_NONE) {
        GEN_RAISE(edt__gdisp_hl_lyr_clear(edt_num));
        for (int i = 0; i < h->num_tags; i++)
            dml__f_ind_str_reset(&h->tags[i].list);
        return E_OK;
    }
    // Compaction: the cleared list is emptied first, then every other listed copy is copied into a
    // fresh layer and its index rewritten. With tag 1 at {0,2} and tag 3 at {1}, clearing tag 3
    // leaves tag 1 at {0,1}. Untagged copies are in no list and are lost, and an index listed
    // under two tags is copied twice.
    dml__f_ind_str_reset(&h->tags[t].list);
    const int old = h->lyrid;
    int fresh = NULL_DID;
    GEN_RAISE(dml__data_tmp_lyr_create(edt->temp_stpid, &fresh));
    for (int i = 0; i < h->num_tags; i++) {
        // Tag 11 holds indices in the source layers, not copies, so it is neither copied nor
        // rewritten.
        if (h->tags[i].tag == EDT_TAG_PICK_SRC)
            continue;
        ind_str &list = h->tags[i].list;
        for (int k = 0; k < list.num_ind; k++) {
            // Negative indices are skipped and kept as they are.
            if (list.ind[k] < 0)
                continue;
            dml_f_struc f{};
            GEN_RAISE(dml__f_get(old, list.ind[k], &f, __FILE__, __LINE__));
            int copy_ind = -1;
            const int status = append_copy(fresh, &f, f.sym, &copy_ind);
            dml__f_arr_free(&f, 1);
            GEN_RAISE(status);
            list.ind[k] = copy_ind;
        }
    }
    // lyrid is switched to the fresh layer before the old one is deleted.
    h->lyrid = fresh;
    GEN_RAISE(dml__data_delete_no_record(old));
    return E_OK;
}

int edt__gdisp_highlight_draw_gd(int edt_num, int gd, ind_str *list, const mat_limits_struc *window, int mode)
{
    HL_OF(h, edt, edt_num);
    // While drawing is disabled, only a later redraw is requested, and nothing below runs,
    // including edt__eda_draw_highlight.
    if (!edt->draw_enabled) {
        edt->redraw_pending = 1;
        return E_OK;
    }
    GEN_RAISE(edt__eda_draw_highlight(edt_num, gd));
    if (h->lyrid == NULL_DID)
        return E_OK;
    // Role 5 is the items plane; the mask 1 << (5 - 1) = 16 is its pixel. The routine passes 2
    // when a list is given and 0 otherwise, and ignores the interrupted flag.
    GEN_RAISE(edt__gdisp_set_fg_role(gd, EDT_ROLE_ITEMS));
    int interrupted = 0;
    GEN_RAISE(edt__gdisp_draw_lyr_feats(edt_num, gd, h->lyrid, 1 << (EDT_ROLE_ITEMS - 1), list ? 2 : 0, list,
                                        window, edt->width_mode, nullptr, mode, &interrupted));
    return E_OK;
}

int edt__gdisp_highlight_draw(int edt_num, ind_str *list, const mat_limits_struc *window, int mode)
{
    // HL_OF runs first, so state belonging to an older temporary step is dropped before any area
    // is drawn.
    HL_OF(h, edt, edt_num);
    int cur = 0, gd = -1;
    while (edt__gdisp_next_gd(edt_num, &cur, &gd))
        GEN_RAISE(edt__gdisp_highlight_draw_gd(edt_num, gd, list, window, mode));
    return E_OK;
}

int edt__gdisp_highlight_redraw(int edt_num, int mode)
{
    GEN_RAISE(edt__gdisp_highlight_draw(edt_num, nullptr, nullptr, mode));
    return E_OK;
}

int edt__gdisp_highlight_limits(int edt_num, mat_limits_struc *box)
{
    HL_OF(h, edt, edt_num);
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    *box = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    if (h->lyrid == NULL_DID)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__f_count(h->lyrid, &num));
    if (num == 0)
        return E_OK;
    // Limits are recalculated before they are read, since copies may have been added since the
    // last calculation.
    GEN_RAISE(dml__f_lyr_calc_limits(h->lyrid));
    GEN_RAISE(dml__f_lyr_limits(h->lyrid, box));
    return E_OK;
}

/* edt__gdisp_highlight_shape
 *     Features made for a shape, each highlighted under the tag. */
int edt__gdisp_highlight_shape(int edt_num, const mat_shape_struc *shape, int tag, int redraw)
{
    HL_OF(h, edt, edt_num);
    GEN_ASSERT(L_PTR(shape), EDT_GDISP_STATUS_ARG);
    mat_limits_struc lim{};
    GEN_RAISE(mat__trans_shape_limits(shape, &lim));
    // The line width for segments and curves is one twentieth of the larger extent, but at least
    // 50800. For example, an extent of 2,000,000 gives 100,000, and 500,000 gives 50800.
    const int d = std::max(std::max(lim.x_max - lim.x_min, lim.y_max - lim.y_min) / 20, 50800);
    auto line = [&](int xs, int ys, int xe, int ye, int w, int sym_type) {
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(&f, sym_type);
        f.sym = w;
        f.f.line = {xs, ys, xe, ye};
        return edt__gdisp_highlight_feat(edt_num, &f, tag, redraw);
    };
    auto arc = [&](const mat_curve_struc &c, int w, int sym_type) {
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        F_SET_SYM_TYPE(&f, sym_type);
        F_SET_ARC_CW(&f, (c.flags & MAT_CURVE_CW) ? 1 : 0);
        f.sym = w;
        f.f.arc = {c.ps.x, c.ps.y, c.pe.x, c.pe.y, c.pc.x, c.pc.y};
        return edt__gdisp_highlight_feat(edt_num, &f, tag, redraw);
    };
    auto box_lines = [&]() {
        GEN_RAISE(line(lim.x_min, lim.y_min, lim.x_max, lim.y_min, 0, DML_F_SYM_ROUND));
        GEN_RAISE(line(lim.x_max, lim.y_min, lim.x_max, lim.y_max, 0, DML_F_SYM_ROUND));
        GEN_RAISE(line(lim.x_max, lim.y_max, lim.x_min, lim.y_max, 0, DML_F_SYM_ROUND));
        GEN_RAISE(line(lim.x_min, lim.y_max, lim.x_min, lim.y_min, 0, DML_F_SYM_ROUND));
        return E_OK;
    };
    auto pad = [&](int x, int y, int size, int sym_type) {
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, sym_type);
        f.sym = size;
        f.f.pad = {x, y};
        return edt__gdisp_highlight_feat(edt_num, &f, tag, redraw);
    };
    switch (shape->type) {
    case MAT_SHAPE_POINT: {
        // A point is shown as an X of two diagonals reaching 101600 each way, drawn 20320 wide.
        const int x = shape->s.point.x, y = shape->s.point.y, a = 101600;
        GEN_RAISE(line(x - a, y - a, x + a, y + a, 20320, DML_F_SYM_ROUND));
        GEN_RAISE(line(x - a, y + a, x + a, y - a, 20320, DML_F_SYM_ROUND));
        return E_OK;
    }
    case MAT_SHAPE_SEG:
        return line(shape->s.seg.ps.x, shape->s.seg.ps.y, shape->s.seg.pe.x, shape->s.seg.pe.y, d,
                    DML_F_SYM_ROUND);
    case MAT_SHAPE_CURVE:
        return arc(shape->s.curve, d, DML_F_SYM_ROUND);
    case MAT_SHAPE_LINE: {
        const int w = shape->s.line.w;
        // The width is twice MAT_W_R(w); a round cap maps to a round symbol, and any other cap to
        // a square one.
        return line(shape->s.line.seg.ps.x, shape->s.line.seg.ps.y, shape->s.line.seg.pe.x, shape->s.line.seg.pe.y,
                    2 * MAT_W_R(w), MAT_W_CAP(w) == MAT_CAP_ROUND ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE);
    }
    case MAT_SHAPE_ARC: {
        const int w = shape->s.arc.w;
        return arc(shape->s.arc.curve, 2 * MAT_W_R(w), MAT_W_CAP(w) == MAT_CAP_ROUND ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE);
    }
    case MAT_SHAPE_CIRCLE:
        return pad(shape->s.circle.pc.x, shape->s.circle.pc.y, 2 * shape->s.circle.r, DML_F_SYM_ROUND);
    case MAT_SHAPE_SQUARE:
        return pad(shape->s.square.pc.x, shape->s.square.pc.y, 2 * shape->s.square.r, DML_F_SYM_SQUARE);
    // Rectangles and contours are shown only as their bounding box, four zero-width lines.
    case MAT_SHAPE_RECT:
    case MAT_SHAPE_CONT:
        return box_lines();
    default:
        gen__log_report("INTERNAL", "(shape->type & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
}

/* edt__gdisp_highlight_select
 *     The work layer's selection becomes the source features of tag 1. */
int edt__gdisp_highlight_select(int edt_num)
{
    // The work layer's selection is replaced: everything is unselected, then each non-negative
    // index kept in tag 11 is selected.
    HL_OF(h, edt, edt_num);
    if (edt->work_lyr == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__f_unselect_all(edt->work_lyr));
    for (int i = 0; i < h->num_tags; i++)
        if (h->tags[i].tag == EDT_TAG_PICK_SRC)
            for (int k = 0; k < h->tags[i].list.num_ind; k++)
                if (h->tags[i].list.ind[k] >= 0)
                    GEN_RAISE(dml__f_select(edt->work_lyr, h->tags[i].list.ind[k], 1));
    return E_OK;
}
