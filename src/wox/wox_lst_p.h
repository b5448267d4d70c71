/* wox_lst_p.h
 *     Shared by the matrix page's source files: the record check, property
 *     reads and small helpers. */
#ifndef JOX_WOX_LST_P_H
#define JOX_WOX_LST_P_H

#include "wox.h"

#include "csn.h"
#include "dml.h"
#include "gui_util.h"
#include "jox.h"

#include <cstdio>
#include <cstring>

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace wox_lst_p {

/* The check that lst_num names a record in use; reported as the failed
 * condition "(L_LST (lst_num))". */
inline bool valid(int lst_num)
{
    return wox__lst_rec(lst_num) != nullptr;
}
#define L_LST(n) (wox_lst_p::valid(n))

/* The record of a page number, or a failed check with one trace line. */
#define LST_OF_PAGE(pd, lst)                                                                       \
    int lst_num_ = -1;                                                                             \
    GEN_RAISE(wox__lst_of_page((pd), &lst_num_));                                                  \
    wox_lst_struc *lst = wox__lst_rec(lst_num_)

inline int get_int(int id, const char *prop, int *value)
{
    int32_t v = 0;
    dml_data_arg arg = DML_ARG(prop, &v);
    const int status = dml__data_get(id, &arg, 1);
    *value = v;
    return status;
}

inline int get_name(int id, char *name)
{
    name[0] = '\0';
    dml_data_arg arg = DML_ARG("name", name);
    return dml__data_get(id, &arg, 1);
}

/* A name read that reports a failure as "(status == E_OK)". */
#define READ_NAME(id, buf)                                                                         \
    do {                                                                                           \
        const int status = get_name((id), (buf));                                                  \
        GEN_ASSERT(status == E_OK, status);                                                        \
    } while (0)

/* Copies a name into a record field of LEN_NAME + 1 characters; a longer one
 * fails its copy check and is cut. */
#define COPY_NAME(dst, src, cond)                                                                  \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__);            \
            gen__err_sound();                                                                      \
        }                                                                                          \
        std::snprintf((dst), sizeof(dst), "%s", (src) ? (src) : "");                               \
    } while (0)

/* The layer rows that are board drill or rout rows. */
constexpr int DRILL_MASK = DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT;

inline bool is_drill_row(const dml_lst_elem &e)
{
    return e.type == DML_LST_LYR && (e.u.lyr.type & DRILL_MASK) && e.u.lyr.context == DML_LYR_CONTEXT_BOARD;
}

/* The number of a bit value taken to the nearest integer (board 0, misc 1). */
int bit_number(int value);

/* Window height of the page's drawing area. */
int window_height(const wox_lst_struc *lst, int *h_p);

/* The selected layer-row names (allocated, freed with gen__str_list_free). */
int selected_layers(const wox_lst_struc *lst, char ***names_p, int *num_p);

} // namespace wox_lst_p

#endif
