/* mat_bar.cpp
 *     Turns a text into the bars of a Code 39 or Full ASCII Code 39 barcode:
 *     rectangles in a local frame from the left quiet zone, the text actually
 *     encoded (escapes and the mod 43 check character included) and the
 *     barcode's box. One call at a time: the tables and the bars live in the
 *     module while a call runs. */
#include "mat.h"

#include <cstring>

#define BAR_MAX_ELEMS 20
#define BAR_NARROW 100
#define BAR_MIN_NARROW 80
#define BAR_CHECK_MOD 43
#define BAR_GROW_MIN 15
#define BAR_GROW_MAX 1000000

/* count narrow or wide widths of a bar or a space; a count of 0 or less ends a list */
struct bar_elem {
    int32_t count;
    int32_t wide; /* 0 narrow, 1 wide */
    int32_t bar;  /* 1 bar, 0 space */
};

struct bar_char {
    signed char c;
    int32_t check;      /* -1: none */
    const char *escape; /* encoded instead of the character when escapes are allowed */
    bar_elem elems[BAR_MAX_ELEMS + 1];
};

struct bar_code {
    int32_t type;
    int32_t narrow, wide;
    char subst_char;
    unsigned char check, substitute, measure;
    int32_t modulus;
    int32_t check_sum;
    int32_t height;
    int32_t total;
    const bar_elem *gap, *start, *stop;
    const bar_char *syms;
    int32_t num_syms;
    int (*setup)(const char *text, const mat_barcode_struc *barc);
};

/* ---- Tables ---- */

/* Bars and spaces of a Code 39 character, bar first, 1 for wide. */
struct code39_pattern {
    char c;
    const char *wide;
};

static const code39_pattern code39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};
static const char *const star_pattern = "010010100";

/* Full ASCII escapes of the codes 0 to 127; null where the character has a
 * Code 39 pattern of its own and no escape. */
static const char *const ascii_escape[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    NULL, "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", NULL, NULL, "/O",
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

/* Upper-case letters as the escapes of the lower-case ones in Code 39. */
static const char *const upper_escape[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

static bar_elem start_list[BAR_MAX_ELEMS + 1];
static bar_elem stop_list[BAR_MAX_ELEMS + 1];
static const bar_elem gap_list[] = {{2, 0, 0}, {0, 0, 0}};
static bar_char code39_syms[43 + 26];
static bar_char ascii_syms[128];
static bool tables_built = false;

static int pattern_elems(const char *wide, bar_elem *out)
{
    int n = 0;
    for (int i = 0; wide[i]; i++)
        out[n++] = {1, wide[i] == '1', i % 2 == 0};
    out[n] = {0, 0, 0};
    return n;
}

static void build_tables(void)
{
    if (tables_built)
        return;
    start_list[0] = {10, 0, 0};
    pattern_elems(star_pattern, &start_list[1]);
    int n = pattern_elems(star_pattern, stop_list);
    stop_list[n] = {10, 0, 0};
    stop_list[n + 1] = {0, 0, 0};
    for (int i = 0; i < 43; i++) {
        bar_char &s = code39_syms[i];
        s.c = (signed char)code39[i].c;
        s.check = i;
        s.escape = NULL;
        pattern_elems(code39[i].wide, s.elems);
    }
    for (int i = 0; i < 26; i++) {
        bar_char &s = code39_syms[43 + i];
        s.c = (signed char)('a' + i);
        s.check = -1;
        s.escape = upper_escape[i];
        s.elems[0] = {0, 0, 0};
    }
    for (int c = 0; c < 128; c++) {
        bar_char &s = ascii_syms[c];
        s.c = (signed char)c;
        s.check = -1;
        s.escape = ascii_escape[c];
        s.elems[0] = {0, 0, 0};
        for (int i = 0; i < 43; i++)
            if (code39[i].c == c) {
                s.check = i;
                pattern_elems(code39[i].wide, s.elems);
            }
    }
    tables_built = true;
}

int mat__bar_setup(const char *text, const mat_barcode_struc *barc);

static bar_code code_table[2] = {
    {MAT_BAR_CODE39, 0, 0, ' ', 0, 0, 0, BAR_CHECK_MOD, 0, 0, 0, gap_list, start_list, stop_list, code39_syms,
     43 + 26, mat__bar_setup},
    {MAT_BAR_CODE39_ASCII, 0, 0, ' ', 0, 0, 0, BAR_CHECK_MOD, 0, 0, 0, gap_list, start_list, stop_list, ascii_syms,
     128, mat__bar_setup},
};

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* ---- Module state of one call ---- */

static mat_shape_struc *bar_shapes = NULL;
static int bar_num = 0;
static int bar_alloc = 0;

/* The encoded text, sized to hold every character the bars encode. */
static char *enc_text = NULL;
static int enc_len = 0;
static int enc_alloc = 0;

static void bar_state_empty(bool free_shapes)
{
    if (free_shapes && bar_shapes != NULL)
        GEN_FREE(bar_shapes);
    bar_shapes = NULL;
    bar_num = bar_alloc = 0;
}

int mat__bar_encode(const char *text, bar_code *bc);
int mat__bar_encode_text(const char *text, bar_code *bc, int escapes);
int mat__bar_elements(bar_code *bc, const bar_elem *elemp);
int mat__bar_element(bar_code *bc, const bar_elem *ep);
int mat__bar_find_char(int c, const bar_code *bc);
int mat__bar_add_bar(int x, int y, int width, int height);

static int find_entry(int type)
{
    int i;
    for (i = 0; i < LENGTH(code_table); i++)
        if (code_table[i].type == type)
            break;
    return i;
}

/* mat__bar_shapes
 *     The bars of a text as MAT_SHAPE_RECT shapes from x 0 at the left quiet
 *     zone, y 0 up to the bar height. *shape_p is allocated here and freed by
 *     the caller. text_buf, when given, receives the encoded text and must hold
 *     2 * strlen(text) + 2 characters. bb_r receives the barcode's box.
 * Returns 0, 272001, 272002, or 272003 for a character that cannot be encoded
 * without substitution; on failure nothing is handed out. */
int mat__bar_shapes(const char *text, const mat_barcode_struc *barc, int *num_shape_p, mat_shape_struc **shape_p,
                    char *text_buf, mat_shape_struc *bb_r)
{
    GEN_ASSERT(L_PTR(text), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(barc), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_shape_p) && L_PTR(shape_p), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(bb_r), MAT_BAR_STATUS_ARG);
    int i = find_entry(barc->type);
    GEN_ASSERT(i<LENGTH(code_table), MAT_BAR_STATUS_ARG);
    bar_code *bc = &code_table[i];
    bar_state_empty(true);
    int st = bc->setup(text, barc);
    if (st == MAT_BAR_STATUS_CHAR)
        return st;
    GEN_RAISE(st);
    st = mat__bar_encode(text, bc);
    if (st != E_OK) {
        bar_state_empty(true);
        return st;
    }
    *num_shape_p = bar_num;
    *shape_p = bar_shapes;
    if (text_buf != NULL)
        std::memcpy(text_buf, enc_text, (size_t)enc_len + 1);
    bb_r->type = MAT_SHAPE_RECT;
    bb_r->s.rect.pll = {0, 0};
    bb_r->s.rect.w = bc->total;
    bb_r->s.rect.h = bc->height;
    bar_state_empty(false);
    return E_OK;
}

/* mat__bar_setup
 *     Prepares the table entry of the barcode's type: height, flags, and the
 *     narrow and wide widths of its width mode. Returns 0 or a status. */
int mat__bar_setup(const char *text, const mat_barcode_struc *barc)
{
    GEN_ASSERT(L_PTR(text), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(barc), MAT_BAR_STATUS_ARG);
    int i = find_entry(barc->type);
    GEN_ASSERT(i<LENGTH(code_table), MAT_BAR_STATUS_ARG);
    build_tables();
    bar_code *bc = &code_table[i];
    bc->height = barc->height;
    bc->check = barc->check;
    bc->substitute = barc->substitute;
    bc->measure = 0;
    const int c = barc->ratio > 0 ? barc->ratio : 3;
    bc->narrow = BAR_NARROW;
    bc->wide = BAR_NARROW * c;
    long long d;
    switch (barc->width_mode) {
    case 0: d = BAR_NARROW; break;
    case 1:
    case 2: {
        bc->measure = 1;
        int st = mat__bar_encode(barc->width_mode == 1 ? text : "1", bc);
        bc->measure = 0;
        if (st == MAT_BAR_STATUS_CHAR)
            return st;
        GEN_RAISE(st);
        d = bc->total > 0 ? (long long)barc->width * BAR_NARROW / bc->total : 0;
        break;
    }
    case 3:
    case 4: d = barc->width; break;
    default: MAT_FAIL("0", MAT_BAR_STATUS_ARG);
    }
    if (barc->width_mode != 4 && d <= BAR_MIN_NARROW)
        d = BAR_MIN_NARROW;
    bc->narrow = (int32_t)d;
    bc->wide = (int32_t)(c * d);
    return E_OK;
}

static int enc_reserve(int n)
{
    if (n + 1 <= enc_alloc)
        return E_OK;
    void *_new_buf = GEN_REALLOC(enc_text, (size_t)n + 1);
    GEN_ASSERT(L_PTR(_new_buf), MAT_BAR_STATUS_ALLOC);
    enc_text = (char *)_new_buf;
    enc_alloc = n + 1;
    return E_OK;
}

/* mat__bar_encode
 *     Lays start, gap, the text's characters, the check character when asked
 *     for, and stop. Returns 0 or a status. */
int mat__bar_encode(const char *text, bar_code *bc)
{
    GEN_ASSERT(L_PTR(text), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(bc), MAT_BAR_STATUS_ARG);
    bc->total = 0;
    bc->check_sum = 0;
    /* at most two characters per input character, and the check character */
    GEN_RAISE(enc_reserve(2 * (int)std::strlen(text) + 1));
    enc_len = 0;
    enc_text[0] = '\0';
    GEN_RAISE(mat__bar_elements(bc, bc->start));
    GEN_RAISE(mat__bar_elements(bc, bc->gap));
    int st = mat__bar_encode_text(text, bc, 1);
    if (st != E_OK)
        return st;
    if (bc->check) {
        const int value = bc->check_sum % bc->modulus;
        int i;
        for (i = 0; i < bc->num_syms; i++)
            if (bc->syms[i].check == value && bc->syms[i].elems[0].count > 0)
                break;
        GEN_ASSERT(i<bc->num_syms, MAT_BAR_STATUS_ARG);
        const char one[2] = {(char)bc->syms[i].c, '\0'};
        GEN_RAISE(mat__bar_encode_text(one, bc, 0));
    }
    GEN_RAISE(mat__bar_elements(bc, bc->stop));
    return E_OK;
}

/* mat__bar_encode_text
 *     Encodes each character of a text (through its escape when escapes are
 *     allowed). Returns 0, 272003 (silently) for a character outside the table
 *     without substitution, or a status. */
int mat__bar_encode_text(const char *text, bar_code *bc, int escapes)
{
    GEN_ASSERT(L_PTR(text), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(bc), MAT_BAR_STATUS_ARG);
    for (const char *p = text; *p; p++) {
        int i = mat__bar_find_char(*p, bc);
        if (i < 0) {
            if (!bc->substitute)
                return MAT_BAR_STATUS_CHAR;
            int si = mat__bar_find_char(bc->subst_char, bc);
            GEN_ASSERT(si >= 0, MAT_BAR_STATUS_ARG);
            i = si;
        }
        const bar_char &sym = bc->syms[i];
        if (escapes && sym.escape != NULL) {
            int st = mat__bar_encode_text(sym.escape, bc, 0);
            if (st != E_OK)
                return st;
            continue;
        }
        bc->check_sum += sym.check;
        GEN_RAISE(mat__bar_elements(bc, sym.elems));
        if (enc_len + 1 < enc_alloc) {
            enc_text[enc_len++] = (char)sym.c;
            enc_text[enc_len] = '\0';
        }
        GEN_RAISE(mat__bar_elements(bc, bc->gap));
    }
    return E_OK;
}

/* mat__bar_elements
 *     Lays an element list. Returns 0 or a status. */
int mat__bar_elements(bar_code *bc, const bar_elem *elemp)
{
    GEN_ASSERT(L_PTR(bc), MAT_BAR_STATUS_ARG);
    GEN_ASSERT(L_PTR(elemp), MAT_BAR_STATUS_ARG);
    for (const bar_elem *ep = elemp; ep->count > 0; ep++)
        GEN_RAISE(mat__bar_element(bc, ep));
    return E_OK;
}

/* mat__bar_element
 *     Lays one bar or space at the running width. Returns 0 or a status. */
int mat__bar_element(bar_code *bc, const bar_elem *ep)
{
    GEN_ASSERT(L_PTR(ep), MAT_BAR_STATUS_ARG);
    const int width = ep->count * (ep->wide ? bc->wide : bc->narrow);
    /* a code too wide for the int range is refused */
    GEN_ASSERT((int64_t)bc->total + width <= INT32_MAX, MAT_BAR_STATUS_ARG);
    if (ep->bar && !bc->measure)
        GEN_RAISE(mat__bar_add_bar(bc->total, 0, width, bc->height));
    bc->total += width;
    return E_OK;
}

/* mat__bar_find_char
 *     The index of the first record of a character (compared as a signed byte),
 *     or -1. */
int mat__bar_find_char(int c, const bar_code *bc)
{
    const signed char sc = (signed char)c;
    for (int i = 0; i < bc->num_syms; i++)
        if (bc->syms[i].c == sc)
            return i;
    return -1;
}

/* mat__bar_add_bar
 *     Appends one bar to the module's array. Returns 0 or 272002. */
int mat__bar_add_bar(int x, int y, int width, int height)
{
    if (bar_num >= bar_alloc) {
        int grow = 2 * bar_alloc;
        if (grow < BAR_GROW_MIN)
            grow = BAR_GROW_MIN;
        if (grow > BAR_GROW_MAX)
            grow = BAR_GROW_MAX;
        void *_new_buf = GEN_REALLOC(bar_shapes, sizeof(mat_shape_struc) * (size_t)(bar_alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), MAT_BAR_STATUS_ALLOC);
        bar_shapes = (mat_shape_struc *)_new_buf;
        bar_alloc += grow;
    }
    mat_shape_struc &s = bar_shapes[bar_num++];
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x, y};
    s.s.rect.w = width;
    s.s.rect.h = height;
    return E_OK;
}
