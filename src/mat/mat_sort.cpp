/* mat_sort.cpp
 *     Pad sort families: pad shapes reduced to position-free norms, sorted by
 *     sample group and position, and every repetition of a sample group found
 *     among the ungrouped pads, each returned as one occurrence of a family. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

/* A node of a table's norm tree: a treap keyed by norm index under the exact
 * norm comparison, so only identical shapes share a norm. Merging shapes
 * that are merely alike would chain: a pad would be stood for by a norm up
 * to a tolerance away from it, and two pads alike to each other could end up
 * with norms that are not. The shape tolerance is applied pad by pad when
 * the sample is matched. */
struct mat_sort_node_struc {
    // Index of this node's norm in the table's norms array; the tree compares the norms it points
    // to through sort_cur, so a node holds no copy of the shape.
    int32_t norm;
    // Random priority from sort_next_prio. Insertion rotates a child above its parent whenever the
    // child's priority is larger, so each parent's priority is at least its children's and the
    // tree stays balanced in expectation, whatever order the norms arrive in.
    uint32_t prio;
    // Left holds norms that compare below this one under tol 0, right those above.
    mat_sort_node_struc *left, *right;
};

namespace {

// Table slots, indexed by descriptor minus MAT_SORT_SORTD_BASE; growing may move the array, so
// each entry point maps its descriptor to a pointer afresh through sort_table_check.
mat_sort_table *sort_tables = NULL;
int num_tables = 0; /* slots allocated */

// Set by every mat__sort_add and mat__sort_families call and read by sort_norm_equal; with 0, only
// pads sharing one norm index count as alike.
int sort_shape_tol = 1; /* the norm comparison's tolerance */
// Set by mat__sort_families: a member of a repetition may lie this far from its expected spot in x
// and in y, each taken separately.
int sort_window = 0;    /* the position tolerance of the matching */
// sort_tree_insert receives norm indices, not norms, and resolves them against this table, so it
// must point at the right table before each insertion.
const mat_sort_table *sort_cur = NULL; /* the table whose norms are compared */
// State of a 32-bit xorshift generator shared by all tables; it starts non-zero, and xorshift
// never turns a non-zero state into zero, so priorities keep varying.
uint32_t sort_prio_seed = 2463534242u;

#define LEGAL_SORTD(sortd) ((sortd) >= MAT_SORT_SORTD_BASE && (sortd) < MAT_SORT_SORTD_BASE + num_tables)

/* A failed check whose text is not the condition written in the code. */
#define SORT_REPORT(text)                                                   \
    do {                                                                    \
        gen__log_report("INTERNAL", text " at %s %d\n", __FILE__, __LINE__); \
        gen__err_sound();                                                   \
    } while (0)

// Progress frame names: FRAME spans a whole families call, and the other two are opened inside its
// identify and build steps.
const char *const FRAME = "Sort...";
const char *const FRAME_IDENTIFY = "Sort/Identify";
const char *const FRAME_FAMILIES = "Sort/Families";

// Three-way compare that treats differences up to tol as equal; the 64-bit difference cannot
// overflow for 32-bit inputs. With tol 1, (5, 6) gives 0 and (5, 7) gives -1.
int sort_cmp_int(int64_t a, int64_t b, int tol)
{
    int64_t d = a - b;
    if (d > tol)
        return 1;
    if (d < -(int64_t)tol)
        return -1;
    return 0;
}

/* The norm comparison: dx, dy and size within tol, then the flag words
 * exactly, then an arc's centre within tol. With a tolerance it only says
 * whether two norms are alike (alikeness is not transitive); with tol 0 it
 * is a strict order. */
int sort_norm_cmp(const mat_sort_norm_struc *a, const mat_sort_norm_struc *b, int tol)
{
    int c;
    if ((c = sort_cmp_int(a->dx, b->dx, tol)) != 0)
        return c;
    if ((c = sort_cmp_int(a->dy, b->dy, tol)) != 0)
        return c;
    if ((c = sort_cmp_int(a->size, b->size, tol)) != 0)
        return c;
    // The flag word holds the shape type plus the square, clockwise and negative bits, so pads
    // differing in type, cap, direction or polarity never compare alike, whatever the tolerance.
    if (a->f != b->f)
        return a->f < b->f ? -1 : 1;
    // Only arcs carry a centre; for other shapes sort_normalise left cx and cy at zero, so
    // skipping them loses nothing.
    if (MAT_SORT_NORM_TYPE(a->f) == MAT_SHAPE_ARC) {
        if ((c = sort_cmp_int(a->cx, b->cx, tol)) != 0)
            return c;
        if ((c = sort_cmp_int(a->cy, b->cy, tol)) != 0)
            return c;
    }
    return 0;
}

// One xorshift step with shifts 13, 17 and 5, advancing the shared seed.
uint32_t sort_next_prio()
{
    uint32_t x = sort_prio_seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    sort_prio_seed = x;
    return x;
}

/* Inserts norm key into the treap at *root unless an equal norm is met on
 * the way down; *found_p gets the norm that stands for key (key itself when
 * it was inserted). Returns false when no node can be allocated. */
bool sort_tree_insert(mat_sort_node_struc **root, int key, int *found_p)
{
    mat_sort_node_struc *node = *root;
    if (node == NULL) {
        node = (mat_sort_node_struc *)GEN_MALLOC(sizeof(mat_sort_node_struc));
        if (!L_PTR(node))
            return false;
        node->norm = key;
        node->prio = sort_next_prio();
        node->left = node->right = NULL;
        *root = node;
        *found_p = key;
        return true;
    }
    // The candidate sits at sort_cur->norms[key], written there by the caller; tol 0 makes the
    // tree an exact set, so a match means this shape already has a norm and no node is added.
    int c = sort_norm_cmp(&sort_cur->norms[key], &sort_cur->norms[node->norm], 0);
    if (c == 0) {
        *found_p = node->norm;
        return true;
    }
    if (c < 0) {
        // On allocation failure the new node was never linked, so the tree is unchanged. When the
        // key was found rather than inserted, no priority changed and the rotation test below
        // fails.
        if (!sort_tree_insert(&node->left, key, found_p))
            return false;
        if (node->left->prio > node->prio) {
            // Right rotation: the left child becomes the subtree root with this node as its right
            // child, which takes over the child's old right subtree; key order is kept and heap
            // order restored.
            mat_sort_node_struc *l = node->left;
            node->left = l->right;
            l->right = node;
            *root = l;
        }
    } else {
        if (!sort_tree_insert(&node->right, key, found_p))
            return false;
        if (node->right->prio > node->prio) {
            // Mirror image of the case above: a left rotation lifts the right child above this
            // node.
            mat_sort_node_struc *r = node->right;
            node->right = r->left;
            r->left = node;
            *root = r;
        }
    }
    return true;
}

/* Collects every node of the tree, each after its children. */
void sort_tree_walk(mat_sort_node_struc *node, std::vector<mat_sort_node_struc *> &nodes)
{
    // Gathering into a vector lets the caller free the nodes afterwards without reading links of a
    // node already freed.
    if (node == NULL)
        return;
    sort_tree_walk(node->left, nodes);
    sort_tree_walk(node->right, nodes);
    nodes.push_back(node);
}

// Rejects with MAT_SORT_STATUS_ARG a descriptor outside the allocated slots or one whose slot is
// closed.
int sort_table_check(int sortd, mat_sort_table **stable_p)
{
    GEN_ASSERT(LEGAL_SORTD(sortd), MAT_SORT_STATUS_ARG);
    mat_sort_table *stable = &sort_tables[sortd - MAT_SORT_SORTD_BASE];
    GEN_ASSERT(stable->busy, MAT_SORT_STATUS_ARG);
    *stable_p = stable;
    return E_OK;
}

// Extra slots to add: double the current size, at least at_least, at most a million. For
// primitives (at least 10000) capacity goes 0, 10000, 30000, 90000.
int sort_grow_step(int alloc, int at_least)
{
    return std::min(std::max(2 * alloc, at_least), 1000000);
}

/* The reference end of a line or arc: its start when the start lies left of
 * the end, or about level with it and below it (5 units either way). */
bool sort_start_is_ref(const mat_point_struc &s, const mat_point_struc &e)
{
    // Widened to 64 bits so the plus or minus 5 cannot overflow. For s (0,0), e (3,10): 0 < -2
    // fails, but 0 < 8 and 0 < 5 hold, so s is the reference; for e (3,3) the test 0 < -2 fails
    // and e becomes the reference.
    int64_t x1 = s.x, y1 = s.y, x2 = e.x, y2 = e.y;
    return x1 < x2 - 5 || (x1 < x2 + 5 && y1 < y2 - 5);
}

/* The norm and reference point of a pad; false for a shape not sorted. */
bool sort_normalise(const mat_sort_shape_struc *in, mat_sort_norm_struc *norm, mat_point_struc *ref)
{
    // Fields a type does not use stay 0, so exact comparison of whole norms works, such as a
    // circle's dx, dy, cx and cy.
    std::memset(norm, 0, sizeof *norm);
    const mat_shape_struc &sh = in->shape;
    // Starts from the shape type; flag bits are ORed above it and MAT_SORT_NORM_TYPE recovers the
    // type later.
    uint32_t f = (uint32_t)sh.type;
    switch (sh.type) {
    case MAT_SHAPE_LINE: {
        const mat_line_struc &l = sh.s.line;
        bool start = sort_start_is_ref(l.seg.ps, l.seg.pe);
        *ref = start ? l.seg.ps : l.seg.pe;
        const mat_point_struc &other = start ? l.seg.pe : l.seg.ps;
        // Offsets from the reference end, so copies of a pad moved anywhere get the same norm; the
        // reference point itself is stored on the primitive.
        norm->dx = other.x - ref->x;
        norm->dy = other.y - ref->y;
        norm->size = MAT_W_R(l.w);
        if (MAT_W_CAP(l.w))
            f |= MAT_SORT_NORM_SQUARE;
        break;
    }
    case MAT_SHAPE_CIRCLE:
        *ref = sh.s.circle.pc;
        norm->size = sh.s.circle.r;
        break;
    case MAT_SHAPE_SQUARE:
        *ref = sh.s.square.pc;
        norm->size = sh.s.square.r;
        f |= MAT_SORT_NORM_SQUARE;
        break;
    case MAT_SHAPE_ARC: {
        mat_curve_struc c = sh.s.arc.curve;
        // A full circle drawn as an arc has no distinct ends, so both are moved one rounded radius
        // right of the centre and every such circle of one radius gets one norm. Centre (0,0),
        // start (3,4): r 5, ends (5,0), giving dx 0, dy 0, cx -5, cy 0.
        if (PT_EQ_INT(c.ps, c.pe)) {
            double r = std::hypot((double)c.ps.x - c.pc.x, (double)c.ps.y - c.pc.y);
            int R = (int)std::lround(r);
            c.ps = c.pe = {c.pc.x + R, c.pc.y};
        }
        bool start = sort_start_is_ref(c.ps, c.pe);
        *ref = start ? c.ps : c.pe;
        const mat_point_struc &other = start ? c.pe : c.ps;
        norm->dx = other.x - ref->x;
        norm->dy = other.y - ref->y;
        norm->cx = c.pc.x - ref->x;
        norm->cy = c.pc.y - ref->y;
        norm->size = MAT_W_R(sh.s.arc.w);
        if (MAT_W_CAP(sh.s.arc.w))
            f |= MAT_SORT_NORM_SQUARE;
        // Records direction as travelled from the reference end: set when a clockwise arc starts
        // at its reference end or a counter-clockwise one ends there. sort_rebuild puts the
        // reference end at ps and restores the direction from this bit.
        if (MAT_CURVE_IS_CW(c) == start)
            f |= MAT_SORT_NORM_CW;
        break;
    }
    default:
        // Other shape types get no norm; mat__sort_add then drops the pad without error.
        return false;
    }
    if (in->negative & 1)
        f |= MAT_SORT_NORM_NEG;
    norm->f = f;
    return true;
}

} // namespace

/* ---- opening, adding, closing ---- */

int mat__sort_open(int *sortd_p)
{
    GEN_ASSERT(L_PTR(sortd_p), MAT_SORT_STATUS_ARG);
    // Reuses the first closed slot; only when every slot is busy does the array grow.
    int slot = 0;
    while (slot < num_tables && sort_tables[slot].busy)
        slot++;
    if (slot == num_tables) {
        // Adds at least 5 slots, otherwise doubles: 0 slots become 5, then 15, then 45.
        int grow = std::max(5, std::min(2 * num_tables, 1000000));
        size_t bytes = (size_t)(num_tables + grow) * sizeof(mat_sort_table);
        void *_new_buf = sort_tables ? GEN_REALLOC(sort_tables, bytes) : GEN_MALLOC(bytes);
        GEN_ASSERT(L_PTR(_new_buf), MAT_SORT_STATUS_ALLOC);
        sort_tables = (mat_sort_table *)_new_buf;
        // New slots are zeroed so their busy flag reads 0 to the slot search and to
        // sort_table_check.
        std::memset(sort_tables + num_tables, 0, (size_t)grow * sizeof(mat_sort_table));
        num_tables += grow;
    }
    mat_sort_table *stable = &sort_tables[slot];
    std::memset(stable, 0, sizeof *stable);
    stable->busy = 1;
    stable->sortd = MAT_SORT_SORTD_BASE + slot;
    *sortd_p = stable->sortd;
    return E_OK;
}

int mat__sort_close(int sortd)
{
    mat_sort_table *stable = NULL;
    GEN_RAISE(sort_table_check(sortd, &stable));
    std::vector<mat_sort_node_struc *> nodes;
    sort_tree_walk(stable->norm_tree, nodes);
    for (mat_sort_node_struc *node : nodes)
        GEN_FREE(node);
    if (stable->sorted_prim)
        GEN_FREE(stable->sorted_prim);
    if (stable->norms)
        GEN_FREE(stable->norms);
    if (stable->prims)
        GEN_FREE(stable->prims);
    // Zeroing clears busy, so the descriptor is rejected from now on and the slot can be reused;
    // the slot array itself is never shrunk.
    std::memset(stable, 0, sizeof *stable);
    return E_OK;
}

int mat__sort_add(int sortd, int tol, const mat_sort_shape_struc *sort_shape)
{
    mat_sort_table *stable = NULL;
    GEN_RAISE(sort_table_check(sortd, &stable));
    GEN_ASSERT(L_PTR(sort_shape), MAT_SORT_STATUS_ARG);
    // The tolerance is module-wide; a later add or families call replaces it.
    sort_shape_tol = tol;
    mat_sort_norm_struc norm;
    mat_point_struc ref = {0, 0};
    if (!sort_normalise(sort_shape, &norm, &ref))
        return E_OK;

    // Room for one more primitive and one more norm is made before anything is written; if either
    // allocation fails, the whole table is closed and sortd is no longer valid.
    if (stable->num_prim >= stable->alloc_prim) {
        int alloc = stable->alloc_prim + sort_grow_step(stable->alloc_prim, 10000);
        size_t bytes = (size_t)alloc * sizeof(mat_sort_prim_struc);
        void *_new_buf = stable->prims ? GEN_REALLOC(stable->prims, bytes) : GEN_MALLOC(bytes);
        if (!L_PTR(_new_buf)) {
            SORT_REPORT("(L_PTR(_new_buf))");
            mat__sort_close(sortd);
            return MAT_SORT_STATUS_ALLOC;
        }
        stable->prims = (mat_sort_prim_struc *)_new_buf;
        stable->alloc_prim = alloc;
    }
    // Grown even when the norm will turn out to be shared, because the next free slot serves as
    // scratch space for the candidate.
    if (stable->num_norm >= stable->alloc_norm) {
        int alloc = stable->alloc_norm + sort_grow_step(stable->alloc_norm, 1000);
        size_t bytes = (size_t)alloc * sizeof(mat_sort_norm_struc);
        void *_new_buf = stable->norms ? GEN_REALLOC(stable->norms, bytes) : GEN_MALLOC(bytes);
        if (!L_PTR(_new_buf)) {
            SORT_REPORT("(L_PTR(_new_buf))");
            mat__sort_close(sortd);
            return MAT_SORT_STATUS_ALLOC;
        }
        stable->norms = (mat_sort_norm_struc *)_new_buf;
        stable->alloc_norm = alloc;
    }

    // The candidate is kept only if the tree inserted it as new; otherwise num_norm stays put and
    // the next add overwrites this slot.
    stable->norms[stable->num_norm] = norm;
    sort_cur = stable;
    int norm_index = -1;
    // A failure here returns with the table still open.
    if (!sort_tree_insert(&stable->norm_tree, stable->num_norm, &norm_index)) {
        SORT_REPORT("(L_PTR(norm_exist_p))");
        return MAT_SORT_STATUS_ALLOC;
    }
    if (norm_index == stable->num_norm)
        stable->num_norm++;

    mat_sort_prim_struc *p = &stable->prims[stable->num_prim++];
    p->x = ref.x;
    p->y = ref.y;
    p->norm = (uint32_t)norm_index;
    p->id = sort_shape->id;
    p->group = sort_shape->group;
    // -1 marks an unassigned primitive; sort_match_run uses -2 as a tentative mark while it tries
    // a repetition, then a family number once that is confirmed.
    p->family = -1;
    p->pos = (uint32_t)MAXINT;
    p->first = 0;
    if (sort_shape->group != MAT_SORT_NO_GROUP) {
        // The grouped bit lives in the norm word and MAT_SORT_PRIM_NORM strips it to get the
        // index; max_group lets the matching number new groups above every given one.
        p->norm |= MAT_SORT_PRIM_GROUPED;
        stable->max_group = std::max(stable->max_group, sort_shape->group);
    }
    return E_OK;
}

/* ---- the families ---- */

namespace {

bool sort_grouped(const mat_sort_prim_struc &p)
{
    return (p.norm & MAT_SORT_PRIM_GROUPED) != 0;
}

bool sort_norm_equal(const mat_sort_table *stable, int a, int b)
{
    if (a == b)
        return true;
    // Identical shapes share one index, so at tol 0 only equal indices match; otherwise the two
    // norms are compared within the shape tolerance.
    return sort_shape_tol != 0 && sort_norm_cmp(&stable->norms[a], &stable->norms[b], sort_shape_tol) == 0;
}

/* Looks for every repetition of the sample run at sort positions
 * start..end among the ungrouped primitives and marks its members. */
int sort_match_run(mat_sort_table *stable, int start, int end, int pattern, int *next_group_p)
{
    GEN_ASSERT(L_PTR(next_group_p), MAT_SORT_STATUS_ARG);
    GEN_ASSERT(start >= 0, MAT_SORT_STATUS_ARG);
    GEN_ASSERT(end >= start && end < stable->num_prim, MAT_SORT_STATUS_ARG);
    const int *sorted = stable->sorted_prim;
    mat_sort_prim_struc *prims = stable->prims;
    const int num = stable->num_prim;
    // n counts the sample members; p0, the sample's first in sort order, is what each repetition's
    // first member must match.
    const int n = end - start + 1;
    const mat_sort_prim_struc &p0 = prims[sorted[start]];
    const int norm0 = MAT_SORT_PRIM_NORM(p0.norm);
    std::vector<int> match_indices; /* sort positions */
    match_indices.reserve((size_t)n);

    // After a success the loop stays on the same position, which is then skipped because its
    // family is set, so every repetition after the run is found, not only the first.
    int a = end + 1;
    while (a < num) {
        const mat_sort_prim_struc &q = prims[sorted[a]];
        if (sort_grouped(q) || q.family != -1 || !sort_norm_equal(stable, norm0, MAT_SORT_PRIM_NORM(q.norm))) {
            a++;
            continue;
        }
        // This offset from p0 is applied to each other sample member to give where its counterpart
        // should be; d, the id distance, is used by pattern 1.
        const int64_t dx = (int64_t)q.x - p0.x, dy = (int64_t)q.y - p0.y;
        const int64_t d = std::llabs((int64_t)q.id - p0.id);
        match_indices.clear();
        // Marked -2 so the searches below, which accept only family -1, cannot take it again.
        prims[sorted[a]].family = -2;
        match_indices.push_back(a);
        int f = a + 1;
        bool ok = true;
        for (int k = 1; k < n && ok; k++) {
            const mat_sort_prim_struc &pk = prims[sorted[start + k]];
            const int normk = MAT_SORT_PRIM_NORM(pk.norm);
            const int64_t tx = pk.x + dx, ty = pk.y + dy;
            // The cursor steps back while the previous entry is ungrouped and not left of the
            // window, so a counterpart left of the last match stays reachable. Ungrouped
            // primitives were all added with one group value and so sit together in sort order, by
            // x then y.
            while (f > 0 && !sort_grouped(prims[sorted[f - 1]]) && (int64_t)prims[sorted[f - 1]].x >= tx - sort_window)
                f--;
            int best = -1;
            int64_t best_dist = 0;
            for (; f < num; f++) {
                const mat_sort_prim_struc &r = prims[sorted[f]];
                int64_t ex = (int64_t)r.x - tx, ey = (int64_t)r.y - ty;
                if (!sort_grouped(r) && r.family == -1 && std::llabs(ex) <= sort_window &&
                    std::llabs(ey) <= sort_window && sort_norm_equal(stable, normk, MAT_SORT_PRIM_NORM(r.norm))) {
                    // Pattern 0 ignores ids. Pattern 1 needs each member to keep the candidate's
                    // id distance: sample ids 10, 11, 12 and candidate 40 give d 30, so the others
                    // must be 41 and 42; a two-member run also accepts the distance backwards.
                    bool key_ok = pattern == 0 ||
                                  (pattern == 1 && ((int64_t)r.id == (int64_t)pk.id + d ||
                                                    (n == 2 && (int64_t)r.id == (int64_t)pk.id - d)));
                    int64_t dist = std::llabs(ex) + std::llabs(ey);
                    if (key_ok && (best < 0 || dist < best_dist)) {
                        best = f;
                        best_dist = dist;
                    }
                }
                // Within the ungrouped block entries run in x order, so once x passes the window
                // nothing further can match; an exact hit cannot be beaten.
                if (ex > sort_window || (best >= 0 && best_dist == 0))
                    break;
            }
            if (best < 0) {
                ok = false;
                break;
            }
            prims[sorted[best]].family = -2;
            match_indices.push_back(best);
        }
        // One member missing means no repetition here: the tentative marks are undone and the next
        // candidate is tried.
        if (!ok) {
            for (int m : match_indices)
                prims[sorted[m]].family = -1;
            a++;
            continue;
        }
        int last = *std::max_element(match_indices.begin(), match_indices.end());
        // Confirmed: each member takes the sample's family, a new group number and the position of
        // the sample member it matched; the first flag goes to p0's counterpart.
        for (int i = 0; i < n; i++) {
            mat_sort_prim_struc &m = prims[sorted[match_indices[(size_t)i]]];
            m.family = p0.family;
            m.group = *next_group_p;
            m.pos = (uint32_t)i;
            m.first = i == 0;
        }
        // The member latest in sort order carries MAT_SORT_POS_LAST with n - 1;
        // sort_build_families counts one occurrence per such member and reads the member count
        // from it.
        prims[sorted[last]].pos = (uint32_t)(n - 1) | MAT_SORT_POS_LAST;
        (*next_group_p)++;
    }
    return E_OK;
}

/* The shape of a member rebuilt from its norm at p (relative to the anchor). */
int sort_rebuild(const mat_sort_norm_struc *norm, mat_point_struc p, mat_sort_shape_struc *out)
{
    mat_shape_struc &sh = out->shape;
    std::memset(&sh, 0, sizeof sh);
    // Reverses sort_normalise with the reference end at p: lines and arcs start at p, and the
    // width is size * 2 plus the square bit.
    uint32_t type = MAT_SORT_NORM_TYPE(norm->f);
    int cap = (norm->f & MAT_SORT_NORM_SQUARE) ? 1 : 0;
    sh.type = (int32_t)type;
    switch (type) {
    case MAT_SHAPE_LINE:
        sh.s.line.seg.ps = p;
        sh.s.line.seg.pe = {p.x + norm->dx, p.y + norm->dy};
        sh.s.line.w = norm->size * 2 + cap;
        break;
    case MAT_SHAPE_CIRCLE:
        sh.s.circle.pc = p;
        sh.s.circle.r = norm->size;
        break;
    case MAT_SHAPE_SQUARE:
        sh.s.square.pc = p;
        sh.s.square.r = norm->size;
        break;
    case MAT_SHAPE_ARC:
        sh.s.arc.curve.ps = p;
        sh.s.arc.curve.pe = {p.x + norm->dx, p.y + norm->dy};
        sh.s.arc.curve.pc = {p.x + norm->cx, p.y + norm->cy};
        sh.s.arc.curve.flags = (norm->f & MAT_SORT_NORM_CW) ? MAT_CURVE_CW : 0u;
        sh.s.arc.w = norm->size * 2 + cap;
        break;
    default:
        SORT_REPORT("(norm->f.type != norm->f.type)");
        return MAT_SORT_STATUS_ARG;
    }
    out->negative = (norm->f & MAT_SORT_NORM_NEG) ? 0xFF : 0;
    return E_OK;
}

int sort_check_stop(const char *frame, double step, int *stop)
{
    // The progress system sets *stop when the user cancels, which is turned into
    // MAT_SORT_STATUS_CANCEL.
    progress_step_open(frame, step, 1, __FILE__, __LINE__, stop);
    return *stop ? MAT_SORT_STATUS_CANCEL : E_OK;
}

/* Builds the families array from the marked primitives. */
int sort_build_families(mat_sort_table *stable, int num_families, mat_sort_family_struc **families_p, int *stop)
{
    const int *sorted = stable->sorted_prim;
    mat_sort_prim_struc *prims = stable->prims;
    const int num = stable->num_prim;

    std::vector<int> occurrences((size_t)num_families, 0), members((size_t)num_families, 0);
    // First pass, in storage order: each ungrouped primitive with a family and MAT_SORT_POS_LAST
    // stands for one repetition. Sample primitives are grouped and skipped, so a family whose
    // sample was never repeated keeps zero groups and stays zero-filled.
    for (int i = 0; i < num; i++) {
        const mat_sort_prim_struc &p = prims[i];
        if (sort_grouped(p) || p.family < 0 || !(p.pos & MAT_SORT_POS_LAST))
            continue;
        int n_family = p.family;
        GEN_ASSERT(n_family >= 0 && n_family < num_families, MAT_SORT_STATUS_ARG);
        occurrences[(size_t)n_family]++;
        members[(size_t)n_family] = MAT_SORT_POS(p.pos) + 1;
    }

    mat_sort_family_struc *families =
        (mat_sort_family_struc *)GEN_CALLOC(num_families, sizeof(mat_sort_family_struc));
    GEN_ASSERT(L_PTR(families), MAT_SORT_STATUS_ALLOC);
    *families_p = families;
    for (int k = 0; k < num_families; k++) {
        int num_groups = occurrences[(size_t)k], num_in_group = members[(size_t)k];
        if (num_groups == 0)
            continue;
        mat_sort_family_struc *fam = &families[k];
        fam->shapes = (mat_sort_shape_struc *)GEN_CALLOC(num_in_group, sizeof(mat_sort_shape_struc));
        GEN_ASSERT(L_PTR(fam->shapes), MAT_SORT_STATUS_ALLOC);
        fam->num_shapes = num_in_group;
        fam->groups = (mat_sort_group_struc *)GEN_CALLOC(num_groups, sizeof(mat_sort_group_struc));
        GEN_ASSERT(L_PTR(fam->groups), MAT_SORT_STATUS_ALLOC);
        fam->alloc_groups = num_groups;
        for (int g = 0; g < num_groups; g++) {
            mat_sort_group_struc *group = &fam->groups[g];
            group->keys = (int32_t *)GEN_CALLOC(num_in_group, sizeof(int32_t));
            GEN_ASSERT(L_PTR(group->keys), MAT_SORT_STATUS_ALLOC);
            group->alloc_keys = num_in_group;
        }
    }

    // Second pass, in sort order: the first unplaced member met for a repetition opens its group,
    // and PLACED keeps the later members from opening another.
    for (int ns = 0; ns < num; ns++) {
        if (ns % 1000 == 999 && sort_check_stop(FRAME_FAMILIES, 1000, stop) != E_OK)
            return MAT_SORT_STATUS_CANCEL;
        mat_sort_prim_struc &p = prims[sorted[ns]];
        if (sort_grouped(p) || p.family < 0 || (p.norm & MAT_SORT_PRIM_PLACED))
            continue;
        int n_family = p.family;
        GEN_ASSERT(n_family >= 0 && n_family < num_families, MAT_SORT_STATUS_ARG);
        mat_sort_family_struc *fam = &families[n_family];
        GEN_ASSERT(fam->num_groups < fam->alloc_groups, MAT_SORT_STATUS_ARG);
        mat_sort_group_struc *group = &fam->groups[fam->num_groups++];
        const int occ = p.group;
        group->group = occ;
        bool found = false;
        const mat_sort_prim_struc *anchor = NULL;
        // Every member of this repetition is still unplaced, so ns is its earliest sort position
        // and its first member lies at ns or later.
        for (int j = ns; j < num && !found; j++) {
            const mat_sort_prim_struc &m = prims[sorted[j]];
            if (!sort_grouped(m) && m.group == occ && m.first) {
                found = true;
                anchor = &m;
            }
        }
        GEN_ASSERT(found, MAT_SORT_STATUS_ARG);
        group->x = anchor->x;
        group->y = anchor->y;
        int nns = 0;
        bool any_negative = false;
        // Keys are gathered in sort order. Member shapes are rebuilt only from the first
        // repetition of each family met, relative to its anchor, so the anchor sits at (0,0) and
        // the group's x, y place each repetition.
        for (int j = ns; j < num && nns < fam->num_shapes; j++) {
            mat_sort_prim_struc &m = prims[sorted[j]];
            if (sort_grouped(m) || m.group != occ)
                continue;
            GEN_ASSERT(group->num_keys < group->alloc_keys, MAT_SORT_STATUS_ARG);
            group->keys[group->num_keys++] = m.id;
            m.norm |= MAT_SORT_PRIM_PLACED;
            if (!fam->shapes_done) {
                GEN_ASSERT(nns < fam->num_shapes, MAT_SORT_STATUS_ARG);
                int ni = MAT_SORT_PRIM_NORM(m.norm);
                GEN_ASSERT(ni >= 0 && ni < stable->num_norm, MAT_SORT_STATUS_ARG);
                mat_sort_shape_struc *s = &fam->shapes[nns];
                s->id = m.id;
                s->group = m.group;
                GEN_RAISE(sort_rebuild(&stable->norms[ni], {m.x - anchor->x, m.y - anchor->y}, s));
                any_negative |= s->negative != 0;
            }
            nns++;
        }
        if (!fam->shapes_done) {
            // With a negative member present, the shapes are put in id order.
            if (any_negative) {
                mat_sort_shape_struc *end = fam->shapes + fam->num_shapes;
                std::sort(fam->shapes, end, [](const mat_sort_shape_struc &x, const mat_sort_shape_struc &y) {
                    return x.id < y.id;
                });
            }
            fam->shapes_done = 1;
        }
    }
    return E_OK;
}

} // namespace

// Sorts the primitives, takes each given group as a sample, marks its repetitions among the
// ungrouped pads and returns one family per sample; on any failure or cancel nothing is returned.
int mat__sort_families(int sortd, int tol, int window, int mode, mat_sort_family_struc **families_p,
                       int *num_families_p, int pattern)
{
    (void)mode;
    mat_sort_table *stable = NULL;
    GEN_RAISE(sort_table_check(sortd, &stable));
    GEN_ASSERT(L_PTR(families_p), MAT_SORT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_families_p), MAT_SORT_STATUS_ARG);
    *families_p = NULL;
    *num_families_p = 0;
    sort_shape_tol = tol;
    sort_window = window;
    sort_cur = stable;

    int stop = 0;
    // The outer frame's weight of 10 is split into steps of 1 for sorting, 8 for identifying and 1
    // for building.
    progress_open_frame(FRAME, 10, __FILE__, __LINE__, &stop);
    progress_step_open(FRAME, 1, 0, __FILE__, __LINE__, &stop);
    int status = E_OK;
    int num_families = 0;
    mat_sort_family_struc *families = NULL;
    const int num = stable->num_prim;

    if (stable->sorted_prim)
        GEN_FREE(stable->sorted_prim);
    // At least one slot, so the allocation never asks for zero bytes; the index array stays with
    // the table until the next families call or close.
    stable->sorted_prim = (int32_t *)GEN_MALLOC((size_t)std::max(num, 1) * sizeof(int32_t));
    if (!L_PTR(stable->sorted_prim)) {
        SORT_REPORT("(L_PTR(ind))");
        stable->sorted_prim = NULL;
        status = MAT_SORT_STATUS_ALLOC;
    } else {
        int32_t *sorted = stable->sorted_prim;
        const mat_sort_prim_struc *prims = stable->prims;
        for (int i = 0; i < num; i++)
            sorted[i] = i;
        // Group first, then x, y and norm index: each group's primitives come together, ordered
        // left to right, which the x-window search in sort_match_run relies on.
        std::sort(sorted, sorted + num, [prims](int a, int b) {
            const mat_sort_prim_struc &p = prims[a], &q = prims[b];
            if (p.group != q.group)
                return p.group < q.group;
            if (p.x != q.x)
                return p.x < q.x;
            if (p.y != q.y)
                return p.y < q.y;
            return MAT_SORT_PRIM_NORM(p.norm) < MAT_SORT_PRIM_NORM(q.norm);
        });
        progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
        if (stop)
            status = MAT_SORT_STATUS_CANCEL;
    }

    if (status == E_OK) {
        progress_step_open(FRAME, 8, 0, __FILE__, __LINE__, &stop);
        progress_open_frame(FRAME_IDENTIFY, std::max(num, 1), __FILE__, __LINE__, &stop);
        // New group numbers start above every group given in mat__sort_add.
        int next_group = stable->max_group + 1;
        const int32_t *sorted = stable->sorted_prim;
        int ns = 0, checked = 0;
        while (ns < num && status == E_OK) {
            // Cancellation is checked once per 1000 positions.
            if (ns - checked >= 1000) {
                checked = ns;
                status = sort_check_stop(FRAME_IDENTIFY, 1000, &stop);
                if (status != E_OK)
                    break;
            }
            mat_sort_prim_struc &p = stable->prims[sorted[ns]];
            // Each unvisited grouped primitive starts a sample; since group is the first sort key,
            // its whole group follows contiguously and becomes one run.
            if (!sort_grouped(p) || p.family != -1) {
                ns++;
                continue;
            }
            int end = ns;
            while (end + 1 < num && stable->prims[sorted[end + 1]].group == p.group &&
                   sort_grouped(stable->prims[sorted[end + 1]]))
                end++;
            // Sample members get the next family number and their run position; the last one gets
            // MAT_SORT_POS_LAST.
            for (int i = ns; i <= end; i++) {
                mat_sort_prim_struc &m = stable->prims[sorted[i]];
                m.family = num_families;
                m.pos = (uint32_t)(i - ns);
            }
            stable->prims[sorted[end]].pos |= MAT_SORT_POS_LAST;
            num_families++;
            status = sort_match_run(stable, ns, end, pattern, &next_group);
            if (status != E_OK)
                GEN_TRACE();
            ns = end + 1;
        }
        progress_frame_close(FRAME_IDENTIFY, __FILE__, __LINE__, &stop);
        if (status == E_OK) {
            progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
            if (stop)
                status = MAT_SORT_STATUS_CANCEL;
        }
    }

    if (status == E_OK && num_families > 0) {
        progress_step_open(FRAME, 1, 0, __FILE__, __LINE__, &stop);
        progress_open_frame(FRAME_FAMILIES, 2.0 * num, __FILE__, __LINE__, &stop);
        status = sort_build_families(stable, num_families, &families, &stop);
        if (status != E_OK && status != MAT_SORT_STATUS_CANCEL)
            GEN_TRACE();
        progress_frame_close(FRAME_FAMILIES, __FILE__, __LINE__, &stop);
        if (status == E_OK) {
            progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
            if (stop)
                status = MAT_SORT_STATUS_CANCEL;
        }
    }
    progress_frame_close(FRAME, __FILE__, __LINE__, &stop);

    // On failure or cancel everything built is freed, and the outputs stay NULL and 0.
    if (status != E_OK) {
        int n = num_families;
        mat__sort_free_families(&families, &n);
        return status;
    }
    *families_p = families;
    *num_families_p = families ? num_families : 0;
    return E_OK;
}

int mat__sort_free_families(mat_sort_family_struc **families_p, int *num_families_p)
{
    GEN_ASSERT(L_PTR(families_p) && L_PTR(num_families_p), MAT_SORT_STATUS_ARG);
    mat_sort_family_struc *families = *families_p;
    // An empty result, NULL or a zero count, is accepted as nothing to free.
    if (families == NULL || *num_families_p == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(families), MAT_SORT_STATUS_ARG);
    for (int k = 0; k < *num_families_p; k++) {
        mat_sort_family_struc *fam = &families[k];
        if (fam->groups) {
            for (int g = 0; g < fam->alloc_groups; g++)
                if (fam->groups[g].keys)
                    GEN_FREE(fam->groups[g].keys);
            GEN_FREE(fam->groups);
        }
        if (fam->shapes)
            GEN_FREE(fam->shapes);
    }
    GEN_FREE(families);
    *families_p = NULL;
    *num_families_p = 0;
    return E_OK;
}
