/* gen_sort.cpp
 *     Index lists: growing arrays of int indexes that the bucket index fills with
 *     its query results and the geometry code uses for other lists of indexes. */
#include "gen.h"

#include <algorithm>

#define LIST_OK(l) ((l) != NULL && (l)->magic == IND_LIST_MAGIC)

int gen__sort_ind_list_init(gen_ind_list_struc *ind_list, int alloc, int add_alloc)
{
    // add_alloc must be positive: a list made with alloc 0 grows by max(add_alloc, 0) on its first
    // add, so a zero step would leave no room.
    GEN_ASSERT(ind_list != NULL && add_alloc > 0, GEN_SORT_STATUS_ARG);
    ind_list->num = 0;
    ind_list->alloc = alloc;
    ind_list->add_alloc = add_alloc;
    ind_list->ind = NULL;
    if (alloc > 0) {
        ind_list->ind = (int *)GEN_MALLOC(sizeof(int) * (size_t)alloc);
        GEN_ASSERT(L_PTR(ind_list->ind), GEN_SORT_STATUS_ARG);
    } else {
        ind_list->alloc = 0;
    }
    ind_list->magic = IND_LIST_MAGIC;
    return E_OK;
}

int gen__sort_ind_list_reset(gen_ind_list_struc *ind_list)
{
    // Only the count is cleared; the buffer and its capacity are kept for reuse.
    GEN_ASSERT(ind_list != NULL && ind_list->magic == IND_LIST_MAGIC, GEN_SORT_STATUS_ARG);
    ind_list->num = 0;
    return E_OK;
}

/* gen__sort_ind_list_add_grow
 *     gen__sort_ind_list_add with its checks, growing a full list first. */
int gen__sort_ind_list_add_grow(gen_ind_list_struc *ind_list, int value)
{
    GEN_ASSERT(ind_list != NULL && ind_list->magic == IND_LIST_MAGIC, GEN_SORT_STATUS_ARG);
    if (ind_list->num >= ind_list->alloc) {
        // Each growth step doubles the capacity but is at least add_alloc and at most a million.
        // For example, alloc 8 and add_alloc 5 give max(5, 16) = 16, so the new capacity is 24.
        int grow = std::max(ind_list->add_alloc, std::min(2 * ind_list->alloc, 1000000));
        int *_new_buf = (int *)GEN_REALLOC(ind_list->ind, sizeof(int) * (size_t)(ind_list->alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), GEN_SORT_STATUS_ALLOC);
        ind_list->ind = _new_buf;
        ind_list->alloc += grow;
    }
    ind_list->ind[ind_list->num++] = value;
    return E_OK;
}

int gen__sort_ind_list_remove(gen_ind_list_struc *ind_list, int value)
{
    GEN_ASSERT(ind_list != NULL && ind_list->magic == IND_LIST_MAGIC, GEN_SORT_STATUS_ARG);
    // std::remove drops every copy of value and shifts the kept values down in their order; the
    // new count is taken from the end it returns.
    int *end = std::remove(ind_list->ind, ind_list->ind + ind_list->num, value);
    ind_list->num = (int)(end - ind_list->ind);
    return E_OK;
}

int gen__sort_ind_list_free(gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(ind_list != NULL && ind_list->magic == IND_LIST_MAGIC, GEN_SORT_STATUS_ARG);
    if (ind_list->ind != NULL)
        GEN_FREE(ind_list->ind);
    // Zeroing clears magic too, so every later call asserts until the list is initialised again.
    std::memset(ind_list, 0, sizeof(*ind_list));
    return E_OK;
}

int gen__sort_ind_list_copy(const gen_ind_list_struc *src_list, gen_ind_list_struc *dst_list)
{
    GEN_ASSERT(src_list != NULL && dst_list != NULL, GEN_SORT_STATUS_ARG);
    GEN_ASSERT(src_list->magic == IND_LIST_MAGIC, GEN_SORT_STATUS_ARG);
    // Init overwrites every field of dst, including any buffer pointer it held, and gives it a new
    // buffer of src's capacity.
    GEN_RAISE(gen__sort_ind_list_init(dst_list, src_list->alloc, src_list->add_alloc));
    dst_list->num = src_list->num;
    if (src_list->num > 0)
        std::memcpy(dst_list->ind, src_list->ind, sizeof(int) * (size_t)src_list->num);
    return E_OK;
}
