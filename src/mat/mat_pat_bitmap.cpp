/* mat_pat_bitmap.cpp
 *     The occupancy bitmap of pattern cells: creation, pixel ids, rows,
 *     columns, cell rectangles, turning between neighbours, adding a hole's
 *     bitmap; the region fill with an explicit pixel stack, the colouring of a
 *     traced bitmap and its pocket search; showing pixels through the display
 *     routine. The pixel stack and the display routine are module state. */
#include "mat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#define EPS MAT_PAT_EPS
#define P_STR 25001
#define P_ARG 25002

// Entry of the flood stack: a pixel id and the number of directions its parent had tried when the
// pixel was pushed. A pop lets the parent resume with the next direction instead of starting over.
struct bmp_stack_entry {
    int32_t id;
    unsigned char counter;
};

// Only one pixel stack exists at a time: mat__pat_stack_init refuses to run while BMP_STACK is
// set, and mat__pat_stack_free resets all three values. BMP_STACK_FREE is the index of the next
// empty slot.
static bmp_stack_entry *BMP_STACK = NULL;
static int BMP_STACK_FREE = 0;
static int BMP_STACK_LIMIT = 0;
// While this display callback is NULL, every show routine returns E_OK without drawing.
static mat_pat_disp_rtn pat_disp = NULL;

// Pixel ids are packed eight per byte, low bit first: id 11 is bit_mask[3] of byte 1.
static const unsigned char bit_mask[8] = {1, 2, 4, 8, 16, 32, 64, 128};
/* Column and row steps of the eight directions, clockwise from north. */
static const int dir_col[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Index i here matches index i of the id offsets in mat__pat_bmp_turn, so a direction found from
// an id difference maps back to a column and row step. North is row plus one.
static const int dir_row[8] = {1, 1, 0, -1, -1, -1, 0, 1};

void mat__pat_disp_set(mat_pat_disp_rtn disp)
{
    pat_disp = disp;
}

mat_pat_disp_rtn mat__pat_disp_get(void)
{
    return pat_disp;
}

// A rectangle is usable when both sides exceed EPS and no corner coordinate sits at plus or minus
// MAXINT. Its far edges, summed in double so they cannot wrap, must also stay below MAXINT.
static bool rect_ok(const mat_pat_rect_struc *r)
{
    return r->w > EPS && r->h > EPS && r->x != MAXINT && r->x != -MAXINT && r->y != MAXINT && r->y != -MAXINT &&
           (double)r->x + r->w < MAXINT && (double)r->y + r->h < MAXINT;
}

// Covers the rectangle with a frame around it: x0,y0 becomes the lower-left of column 1, row 1, so
// column 0 and row 0 lie outside the rectangle.
int mat__pat_bmp_init(const mat_pat_r2p_struc *r2p, int dx, int dy, unsigned char color, mat_pat_bmp_struc *bmp_p)
{
    GEN_ASSERT(L_PTR(r2p), P_ARG);
    GEN_ASSERT(L_PTR(bmp_p), P_ARG);
    // clang-format off
    GEN_ASSERT(dx>EPS &&dy>EPS && rect_ok(&r2p->r), P_ARG);
    // clang-format on
    mat_pat_bmp_struc bmp{};
    bmp.dx = dx;
    bmp.dy = dy;
    bmp.x0 = r2p->r.x;
    bmp.y0 = r2p->r.y;
    // For w=100, dx=10, h=95, dy=10 this gives 12 columns and 13 rows, 156 pixels, 2 bytes per row
    // and 26 bytes. Ids run row by row over n_cols and are packed linearly, so the n_row*row_bytes
    // allocation always holds the n_pix/8 bytes the ids need.
    const int64_t n_cols = ((int64_t)r2p->r.w + dx - 1) / dx + 2;
    const int64_t n_row = ((int64_t)r2p->r.h + dy - 1) / dy + 3;
    /* the pixel count and the byte count must stay within 32 bits */
    const int64_t n_pix = n_cols * n_row;
    const int64_t length = n_row * ((n_cols + 7) / 8);
    GEN_ASSERT(n_pix < MAXINT && length < MAXINT, P_ARG);
    bmp.n_cols = (int32_t)n_cols;
    bmp.n_row = (int32_t)n_row;
    bmp.row_bytes = (int32_t)((n_cols + 7) / 8);
    bmp.bmp_length = (int32_t)length;
    bmp.max_id = (int32_t)(n_pix - 1);
    bmp.bmp = (unsigned char *)GEN_CALLOC(bmp.bmp_length, 1);
    GEN_ASSERT(L_PTR(bmp.bmp), P_ARG);
    // Every byte is set to the colour value itself, so the bitmap starts uniform. If allocation
    // fails, the assert returns before *bmp_p is written.
    std::memset(bmp.bmp, color, (size_t)bmp.bmp_length);
    *bmp_p = bmp;
    return E_OK;
}

// Can be called twice: the pointer and length are cleared, and the other fields are left as they
// are.
int mat__pat_bmp_free(mat_pat_bmp_struc *bmp)
{
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    if (L_PTR(bmp->bmp))
        GEN_FREE(bmp->bmp);
    bmp->bmp = NULL;
    bmp->bmp_length = 0;
    return E_OK;
}

// Copies all fields, then gives the copy its own byte buffer, so the two bitmaps can be changed
// and freed separately.
int mat__pat_bmp_copy(const mat_pat_bmp_struc *bmp, mat_pat_bmp_struc *bmp_p)
{
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    GEN_ASSERT(L_PTR(bmp_p), P_ARG);
    GEN_ASSERT(L_PTR(bmp->bmp), P_ARG);
    *bmp_p = *bmp;
    bmp_p->bmp = (unsigned char *)GEN_MALLOC(bmp->bmp_length);
    if (!L_PTR(bmp_p->bmp)) {
        bmp_p->bmp = NULL;
        GEN_ASSERT(L_PTR(bmp_p->bmp), P_ARG);
    }
    std::memcpy(bmp_p->bmp, bmp->bmp, (size_t)bmp->bmp_length);
    return E_OK;
}

// No bounds check is made: id must lie in 0..max_id. Any colour other than BMP_PIXEL_FREE sets the
// bit, so the bit alone holds the pixel's state.
void mat__pat_bmp_set(int id, mat_pat_bmp_struc *bmp, unsigned char color)
{
    if (color == BMP_PIXEL_FREE)
        bmp->bmp[id >> 3] &= (unsigned char)~bit_mask[id & 7];
    else
        bmp->bmp[id >> 3] |= bit_mask[id & 7];
}

unsigned char mat__pat_bmp_get(int id, const mat_pat_bmp_struc *bmp)
{
    return (bmp->bmp[id >> 3] & bit_mask[id & 7]) ? (unsigned char)BMP_PIXEL_BUSY : (unsigned char)BMP_PIXEL_FREE;
}

// Example: with 12 columns, id 30 is row 2, column 6.
void mat__pat_bmp_row_col(const mat_pat_bmp_struc *bmp, int id, int *row_p, int *col_p)
{
    *row_p = id / bmp->n_cols;
    *col_p = id % bmp->n_cols;
}

int mat__pat_bmp_rect(const mat_pat_bmp_struc *bmp, int id, mat_pat_rect_struc *rect)
{
    GEN_ASSERT(L_PTR(rect), P_ARG);
    int row = 0, col = 0;
    mat__pat_bmp_row_col(bmp, id, &row, &col);
    // clang-format off
    GEN_ASSERT(col>=0 &&row>=0 && col<bmp->n_cols &&row<bmp->n_row, P_ARG);
    // clang-format on
    rect->x = bmp->x0 + (col - 1) * bmp->dx;
    rect->y = bmp->y0 + (row - 1) * bmp->dy;
    rect->w = bmp->dx;
    rect->h = bmp->dy;
    return E_OK;
}

int mat__pat_bmp_id(const mat_pat_bmp_struc *bmp, const mat_point_struc *p, int *id_p)
{
    GEN_ASSERT(L_PTR(p), P_ARG);
    GEN_ASSERT(L_PTR(id_p), P_ARG);
    // Inverse of mat__pat_bmp_rect. The division truncates toward zero, so with x0=0 and dx=10,
    // x=25 gives column 3 and x=-5 gives column 1, not 0.
    const int col = (int)(1 + ((int64_t)p->x - bmp->x0) / bmp->dx);
    const int row = (int)(1 + ((int64_t)p->y - bmp->y0) / bmp->dy);
    // clang-format off
    GEN_ASSERT(col>=0, P_ARG);
    GEN_ASSERT(row >= 0, P_ARG);
    GEN_ASSERT(col < bmp->n_cols, P_ARG);
    GEN_ASSERT(row < bmp->n_row, P_ARG);
    // clang-format on
    *id_p = row * bmp->n_cols + col;
    return E_OK;
}

int mat__pat_bmp_snap(const mat_pat_bmp_struc *bmp, const mat_point_struc *p, mat_point_struc *llc)
{
    GEN_ASSERT(L_PTR(p), P_ARG);
    GEN_ASSERT(L_PTR(llc), P_ARG);
    mat_point_struc pp;
    // Counts cells from x0 without the frame shift and returns that cell's lower-left corner: x=25
    // with x0=0 and dx=10 gives 20.
    pp.x = (int)(((int64_t)p->x - bmp->x0) / bmp->dx);
    pp.y = (int)(((int64_t)p->y - bmp->y0) / bmp->dy);
    // clang-format off
    GEN_ASSERT(pp.x>=-bmp->dx && pp.y>= -bmp->dy && pp.x < bmp->n_cols && pp.y < bmp->n_row, P_ARG);
    // clang-format on
    llc->x = bmp->x0 + pp.x * bmp->dx;
    llc->y = bmp->y0 + pp.y * bmp->dy;
    return E_OK;
}

// First pixel id stored in the given byte.
int mat__pat_bmp_byte_id(int byte)
{
    return byte * 8;
}

// Given a centre pixel and one of its eight neighbours, returns the step to the next neighbour,
// clockwise when cw is nonzero and counter-clockwise otherwise. It turns over all eight
// directions, or over the four straight ones only.
int mat__pat_bmp_turn(const mat_pat_bmp_struc *bmp, int center_id, int neighbour_id, int cw, int n_dir, int *move_x,
                      int *move_y)
{
    GEN_ASSERT(L_PTR(bmp), P_ARG);
    GEN_ASSERT(L_PTR(bmp->bmp), P_ARG);
    GEN_ASSERT(L_PTR(move_x), P_ARG);
    GEN_ASSERT(L_PTR(move_y), P_ARG);
    GEN_ASSERT(center_id >= 0 && center_id <= bmp->max_id, P_ARG);
    // clang-format off
    GEN_ASSERT(n_dir==8||n_dir==4, P_ARG);
    // clang-format on
    const int n = bmp->n_cols;
    const int diff = neighbour_id - center_id;
    // The direction comes from the id difference alone: diffs[i] is the id offset of step
    // dir_col[i], dir_row[i]. A neighbour_id that is not one of these offsets logs an internal
    // report and returns P_ARG.
    const int diffs[8] = {n, n + 1, 1, 1 - n, -n, -n - 1, -1, n - 1};
    int cur_dir = -1;
    for (int i = 0; i < 8 && cur_dir < 0; i++)
        if (diff == diffs[i])
            cur_dir = i;
    if (cur_dir < 0) {
        gen__log_report("INTERNAL", "(cur_dir != cur_dir) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return P_ARG;
    }
    int next;
    if (n_dir == 8)
        next = cw ? (cur_dir + 1) % 8 : (cur_dir + 7) % 8;
    else if (cw)
        next = ((cur_dir / 2) * 2 + 2) % 8;
    else
        next = (((cur_dir + 1) % 8) / 2 * 2 + 6) % 8;
    *move_x = dir_col[next];
    *move_y = dir_row[next];
    return E_OK;
}

int mat__pat_bmp_turn_cw(const mat_pat_bmp_struc *bmp, int center_id, int neighbour_id, int *move_x, int *move_y)
{
    GEN_RAISE(mat__pat_bmp_turn(bmp, center_id, neighbour_id, 1, 8, move_x, move_y));
    return E_OK;
}

int mat__pat_bmp_turn_ccw(const mat_pat_bmp_struc *bmp, int center_id, int neighbour_id, int *move_x, int *move_y)
{
    GEN_RAISE(mat__pat_bmp_turn(bmp, center_id, neighbour_id, 0, 8, move_x, move_y));
    return E_OK;
}

// ORs add_me's busy pixels into add_to; add_me's free pixels leave add_to unchanged. Both bitmaps
// need the same cell size, and add_me's lower-left and far corners must lie inside or on add_to's
// extent, else an internal report and P_ARG.
int mat__pat_bmp_add(mat_pat_bmp_struc *add_to, const mat_pat_bmp_struc *add_me)
{
    GEN_ASSERT(L_PTR(add_to), P_ARG);
    GEN_ASSERT(L_PTR(add_me), P_ARG);
    GEN_ASSERT(add_to->dx == add_me->dx && add_to->dy == add_me->dy, P_ARG);
    const int64_t ax1 = (int64_t)add_to->x0 + (int64_t)add_to->n_cols * add_to->dx;
    const int64_t ay1 = (int64_t)add_to->y0 + (int64_t)add_to->n_row * add_to->dy;
    const int64_t mx1 = (int64_t)add_me->x0 + (int64_t)add_me->n_cols * add_me->dx;
    const int64_t my1 = (int64_t)add_me->y0 + (int64_t)add_me->n_row * add_me->dy;
    const bool in1 = add_me->x0 >= add_to->x0 && add_me->y0 >= add_to->y0 && add_me->x0 <= ax1 && add_me->y0 <= ay1;
    const bool in2 = mx1 >= add_to->x0 && my1 >= add_to->y0 && mx1 <= ax1 && my1 <= ay1;
    if (!(in1 && in2)) {
        gen__log_report("INTERNAL",
                        "(INSIDE_OR_BORDER_RECT( &r1, &r2.pll) && INSIDE_OR_BORDER_RECT( &r1, &urc2)) at %s %d\n",
                        __FILE__, __LINE__);
        gen__err_sound();
        return P_ARG;
    }
    for (int r = 1; r <= add_me->n_row - 2; r++) {
        // This point maps to column 1, row r of add_me and to the cell under the same point in
        // add_to. Each row therefore copies as one run of n_cols-1 pixels starting at those two
        // ids, over rows 1..n_row-2.
        const mat_point_struc p = {add_me->x0, add_me->y0 + (r - 1) * add_me->dy};
        int id_me = 0, id_to = 0;
        GEN_RAISE(mat__pat_bmp_id(add_me, &p, &id_me));
        GEN_RAISE(mat__pat_bmp_id(add_to, &p, &id_to));
        for (int k = 0; k <= add_me->n_cols - 2; k++)
            if (mat__pat_bmp_get(id_me + k, add_me) == BMP_PIXEL_BUSY)
                mat__pat_bmp_set(id_to + k, add_to, BMP_PIXEL_BUSY);
    }
    return E_OK;
}

// Works bytewise. If a equals b nothing changes. If a is BUSY, add_me's busy pixels become busy in
// add_to; otherwise add_me's free pixels do. b is used only in that equality test.
int mat__pat_bmp_or_marks(mat_pat_bmp_struc *add_to, const mat_pat_bmp_struc *add_me, unsigned char a,
                          unsigned char b)
{
    GEN_ASSERT(L_PTR(add_to), P_ARG);
    GEN_ASSERT(L_PTR(add_me), P_ARG);
    GEN_ASSERT(add_to->dx == add_me->dx && add_to->dy == add_me->dy && add_to->bmp_length == add_me->bmp_length,
               P_ARG);
    if (a == b)
        return E_OK;
    for (int i = 0; i < add_to->bmp_length; i++) {
        const unsigned char bits = (a == BMP_PIXEL_BUSY) ? add_me->bmp[i] : (unsigned char)~add_me->bmp[i];
        add_to->bmp[i] |= bits;
    }
    return E_OK;
}

int mat__pat_show_pixel(const mat_pat_bmp_struc *bmp, int id, double scale, int color)
{
    if (pat_disp == NULL)
        return E_OK;
    mat_pat_rect_struc r;
    GEN_RAISE(mat__pat_bmp_rect(bmp, id, &r));
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {r.x, r.y};
    s.s.rect.w = (int)(bmp->dx * scale);
    s.s.rect.h = (int)(bmp->dy * scale);
    GEN_RAISE(pat_disp(&s, color));
    return E_OK;
}

// Draws each busy pixel at full size with display colour 1.
int mat__pat_show_bmp(const mat_pat_bmp_struc *bmp)
{
    if (pat_disp == NULL)
        return E_OK;
    for (int id = 0; id <= bmp->max_id; id++)
        if (mat__pat_bmp_get(id, bmp) == BMP_PIXEL_BUSY)
            GEN_RAISE(mat__pat_show_pixel(bmp, id, 1.0, 1));
    return E_OK;
}

/* ==== Pixel stack ==== */

int mat__pat_stack_init(int64_t capacity, int first_id, int second_id)
{
    GEN_ASSERT(BMP_STACK == NULL, P_ARG);
    /* the capacity is a pixel count: checked in 64 bits before allocating */
    GEN_ASSERT(capacity >= 2 && capacity * (int64_t)sizeof(bmp_stack_entry) < MAXINT, P_ARG);
    // The two seed entries fill the bottom slots. Pop never takes the first one, so first_id stays
    // as the parent of second_id and sets the fill's first direction.
    BMP_STACK = (bmp_stack_entry *)GEN_MALLOC((size_t)capacity * sizeof(bmp_stack_entry));
    if (!L_PTR(BMP_STACK)) {
        BMP_STACK = NULL;
        GEN_ASSERT(L_PTR(BMP_STACK), P_ARG);
    }
    // Fits in int because the byte count was checked against MAXINT above.
    BMP_STACK_LIMIT = (int)capacity;
    BMP_STACK[0] = {first_id, 0};
    BMP_STACK[1] = {second_id, 0};
    BMP_STACK_FREE = 2;
    return E_OK;
}

// Fails with P_ARG once all capacity slots are used.
int mat__pat_stack_push(int id, unsigned char counter)
{
    GEN_ASSERT(L_PTR(BMP_STACK), P_ARG);
    // clang-format off
    GEN_ASSERT(BMP_STACK_LIMIT >BMP_STACK_FREE, P_ARG);
    // clang-format on
    BMP_STACK[BMP_STACK_FREE++] = {id, counter};
    return E_OK;
}

// Pop asserts at least two entries, so the stack can shrink to one but never to zero.
int mat__pat_stack_pop(int *id_p, unsigned char *counter_p)
{
    // clang-format off
    GEN_ASSERT(1<BMP_STACK_FREE, P_ARG);
    // clang-format on
    BMP_STACK_FREE--;
    *id_p = BMP_STACK[BMP_STACK_FREE].id;
    *counter_p = BMP_STACK[BMP_STACK_FREE].counter;
    return E_OK;
}

// After this call, mat__pat_stack_init can run again.
void mat__pat_stack_free(void)
{
    if (L_PTR(BMP_STACK))
        GEN_FREE(BMP_STACK);
    BMP_STACK = NULL;
    BMP_STACK_FREE = 0;
    BMP_STACK_LIMIT = 0;
}

/* ==== Region fill ==== */

static int flood_run(mat_pat_bmp_struc *bmp, unsigned char paint, unsigned char match, int disp_code)
{
    // Caps the loop at four steps per pixel. Each step either pushes a freshly painted pixel or
    // pops one, and pushes happen only on match-coloured pixels that are repainted first. With
    // paint different from match, the run ends by emptying the stack down to one entry; with paint
    // equal to match, only the cap ends it.
    const int64_t limit = 4 * (int64_t)bmp->n_row * bmp->n_cols;
    bool after_pop = false;
    int prev = 0, k = 0;
    for (int64_t rep = 0; rep < limit && BMP_STACK_FREE >= 2; rep++) {
        const int top = BMP_STACK[BMP_STACK_FREE - 1].id;
        // A freshly pushed top starts turning from the pixel below it, its parent, with no
        // directions tried. After a pop, prev and k already hold the popped child and its pushed
        // count, so the parent resumes with the direction after that child.
        if (!after_pop) {
            prev = BMP_STACK[BMP_STACK_FREE - 2].id;
            k = 0;
        }
        after_pop = false;
        int top_row = 0, top_col = 0;
        mat__pat_bmp_row_col(bmp, top, &top_row, &top_col);
        int mx = 0, my = 0;
        // The first direction tried is the straight one clockwise after the step back to prev. Up
        // to three are tried, because the fourth is the way back.
        GEN_RAISE(mat__pat_bmp_turn(bmp, top, prev, 1, 4, &mx, &my));
        bool pushed = false;
        while (k < 3) {
            const int col = top_col + mx, row = top_row + my;
            const int cand = top + mx + my * bmp->n_cols;
            // The last column is never entered, while all rows may be. Out-of-range candidates
            // still advance the turn.
            if (col >= 0 && col < bmp->n_cols - 1 && row >= 0 && row < bmp->n_row) {
                const unsigned char c = mat__pat_bmp_get(cand, bmp);
                GEN_RAISE(mat__pat_show_pixel(bmp, cand, 0.5, disp_code));
                // Painting before pushing keeps a pixel from being pushed twice. The counter k+1
                // is how many directions this top has used so far.
                if (c == match) {
                    mat__pat_bmp_set(cand, bmp, paint);
                    GEN_RAISE(mat__pat_stack_push(cand, (unsigned char)(k + 1)));
                    pushed = true;
                    break;
                }
            }
            GEN_RAISE(mat__pat_bmp_turn(bmp, top, cand, 1, 4, &mx, &my));
            k++;
        }
        if (pushed)
            continue;
        int popped = 0;
        unsigned char counter = 0;
        // No neighbour matched: drop this pixel and return to its parent.
        GEN_RAISE(mat__pat_stack_pop(&popped, &counter));
        prev = popped;
        k = counter;
        after_pop = true;
    }
    return E_OK;
}

// Fills the 4-connected region of match-coloured pixels reached from start_id with paint. prev_id
// must be adjacent to start_id and only sets the first search direction; both are painted before
// the run. The stack holds up to one entry per pixel.
int mat__pat_bmp_flood(mat_pat_bmp_struc *bmp_p, int start_id, int prev_id, unsigned char paint, unsigned char match,
                       int disp_code)
{
    GEN_ASSERT(L_PTR(bmp_p), P_ARG);
    GEN_ASSERT(L_PTR(bmp_p->bmp), P_ARG);
    mat__pat_bmp_set(prev_id, bmp_p, paint);
    GEN_RAISE(mat__pat_show_pixel(bmp_p, prev_id, 0.5, 3));
    mat__pat_bmp_set(start_id, bmp_p, paint);
    GEN_RAISE(mat__pat_show_pixel(bmp_p, start_id, 0.5, 3));
    GEN_RAISE(mat__pat_stack_init((int64_t)bmp_p->n_row * bmp_p->n_cols, prev_id, start_id));
    int st = flood_run(bmp_p, paint, match, disp_code);
    if (st == E_OK) {
        const int nc = bmp_p->n_cols, nr = bmp_p->n_row;
        // Only after a successful run: frame columns 0 and n_cols-1 and rows 0, n_row-2 and
        // n_row-1 are set to paint, then busy pixels are drawn.
        for (int r = 0; r < nr; r++) {
            mat__pat_bmp_set(r * nc, bmp_p, paint);
            mat__pat_bmp_set(r * nc + nc - 1, bmp_p, paint);
        }
        for (int c = 0; c < nc; c++) {
            mat__pat_bmp_set(c, bmp_p, paint);
            if (nr >= 2)
                mat__pat_bmp_set((nr - 2) * nc + c, bmp_p, paint);
            mat__pat_bmp_set((nr - 1) * nc + c, bmp_p, paint);
        }
        st = mat__pat_show_bmp(bmp_p);
    }
    // Freed before raising, so a failed fill leaves no stack behind to block the next init.
    mat__pat_stack_free();
    GEN_RAISE(st);
    return E_OK;
}

int mat__pat_bmp_colour(mat_pat_bmp_struc *bmp_p, unsigned char ext_color, unsigned char int_color, int is_island,
                        const mat_pat_trace_struc *trc, int n_trace)
{
    GEN_ASSERT(L_PTR(bmp_p), P_ARG);
    GEN_ASSERT(L_PTR(bmp_p->bmp), P_ARG);
    GEN_ASSERT(int_color == (unsigned char)BMP_PIXEL_BUSY || int_color == (unsigned char)BMP_PIXEL_FREE, P_ARG);
    GEN_ASSERT(ext_color == (unsigned char)BMP_PIXEL_BUSY || ext_color == (unsigned char)BMP_PIXEL_FREE, P_ARG);
    mat_pat_bmp_struc copy{};
    GEN_RAISE(mat__pat_bmp_copy(bmp_p, &copy));
    // Floods from id 1, entered from id 0, both in frame row 0. It paints ext_color over every
    // int_color pixel connected to the frame, which marks the outside.
    int st = mat__pat_bmp_flood(&copy, 1, 0, ext_color, int_color, 1);
    // When the outside is FREE, every pixel that was free in the original becomes busy in the
    // copy, so the copy's free pixels are those that were busy and got flooded.
    if (st == E_OK && ext_color == BMP_PIXEL_FREE)
        st = mat__pat_bmp_or_marks(&copy, bmp_p, BMP_PIXEL_FREE, BMP_PIXEL_BUSY);
    if (st == E_OK)
        st = mat__pat_bmp_pockets(&copy, ext_color, int_color, is_island, n_trace, trc, 2);
    // On failure the copy is freed and bmp_p is left as it was. On success, bmp_p's old bytes are
    // freed and it takes over the copy's buffer.
    if (st != E_OK) {
        mat__pat_bmp_free(&copy);
        GEN_RAISE(st);
    }
    mat__pat_bmp_free(bmp_p);
    *bmp_p = copy;
    return E_OK;
}

// Sets every traced pixel, repeats included, to one colour.
static void paint_traced(mat_pat_bmp_struc *bmp, const mat_pat_trace_struc *trc, int n, unsigned char color)
{
    for (int i = 0; i < n; i++)
        mat__pat_bmp_set(trc[i].id, bmp, color);
}

// Walks the trace. At each step between adjacent pixels it turns around the current pixel,
// starting from the previous one: clockwise for an island, counter-clockwise for a hole. It looks
// for int_color neighbours off the trace, and a neighbour whose cell lies outside the step's
// polygon starts a fill with ext_color.
int mat__pat_bmp_pockets(mat_pat_bmp_struc *bmp_p, unsigned char ext_color, unsigned char int_color, int is_island,
                         int n_trace, const mat_pat_trace_struc *trc, int disp_code)
{
    GEN_ASSERT(L_PTR(bmp_p), P_ARG);
    GEN_ASSERT(L_PTR(bmp_p->bmp), P_ARG);
    GEN_ASSERT(int_color == (unsigned char)BMP_PIXEL_BUSY || int_color == (unsigned char)BMP_PIXEL_FREE, P_ARG);
    GEN_ASSERT(ext_color == (unsigned char)BMP_PIXEL_BUSY || ext_color == (unsigned char)BMP_PIXEL_FREE, P_ARG);
    if (n_trace <= 2)
        return E_OK;
    /* the traced pixels, sorted for the membership test */
    std::vector<int> traced((size_t)n_trace);
    // Sorted copy of the trace ids, used for binary search.
    for (int i = 0; i < n_trace; i++)
        traced[(size_t)i] = trc[i].id;
    std::sort(traced.begin(), traced.end());
    const int nc = bmp_p->n_cols;
    int i = 0;
    int cur = trc[0].id;
    for (;;) {
        // Skips repeats of the current pixel so that prev and cur differ.
        while (i + 1 < n_trace && trc[i + 1].id == cur)
            i++;
        if (i + 1 >= n_trace)
            break;
        const int prev = cur;
        i++;
        cur = trc[i].id;
        const int dr = cur / nc - prev / nc, dc = cur % nc - prev % nc;
        // Steps that do not join 8-adjacent pixels are skipped, since mat__pat_bmp_turn needs a
        // neighbour; cur still moves on.
        if (dr < -1 || dr > 1 || dc < -1 || dc > 1 || (dr == 0 && dc == 0))
            continue;
        int from = prev;
        // At most seven turns: every neighbour except the one the turn started from.
        for (int t = 0; t < 7; t++) {
            int mx = 0, my = 0;
            if (is_island)
                GEN_RAISE(mat__pat_bmp_turn_cw(bmp_p, cur, from, &mx, &my));
            else
                GEN_RAISE(mat__pat_bmp_turn_ccw(bmp_p, cur, from, &mx, &my));
            const int row = cur / nc + my, col = cur % nc + mx;
            if (row < 0 || row >= bmp_p->n_row || col < 0 || col >= nc)
                break;
            const int cand = cur + mx + my * nc;
            // The next turn starts from this candidate, continuing around cur.
            from = cand;
            if (mat__pat_bmp_get(cand, bmp_p) != int_color)
                break;
            // When the trace comes back to cur two steps later, forming a spike, nothing more is
            // searched here.
            if (i >= 2 && trc[i - 2].id == cur)
                break;
            if (std::binary_search(traced.begin(), traced.end(), cand))
                break;
            mat_pat_rect_struc rr;
            GEN_RAISE(mat__pat_bmp_rect(bmp_p, cand, &rr));
            const mat_point_struc corner = {rr.x, rr.y};
            int inside = 0;
            // The cell is tested at its lower-left corner against the polygon of this trace step;
            // a cell the polygon does not contain is treated as a pocket.
            GEN_RAISE(mat__query_point_in_poly(trc[i].poly, &corner, &inside));
            if (!inside) {
                // The trace is painted ext_color so that, when int_color is BUSY, the fill cannot
                // run along or across it. Afterwards every traced pixel is set BUSY.
                paint_traced(bmp_p, trc, n_trace, ext_color);
                GEN_RAISE(mat__pat_bmp_flood(bmp_p, cand, cur, ext_color, int_color, disp_code));
                paint_traced(bmp_p, trc, n_trace, BMP_PIXEL_BUSY);
            }
        }
    }
    return E_OK;
}
