/* dml_rel_fcopy.h
 *     A feature record read from a layer or copied from another, released
 *     with its holder; the relation follow-up and the solver hold the
 *     records they move in it. */
#ifndef DML_REL_FCOPY_H
#define DML_REL_FCOPY_H

#include "dml.h"

#include <cstring>

struct dml_rel_f_copy {
    dml_f_struc f;
    bool held = false;
    dml_rel_f_copy() { std::memset(&f, 0, sizeof f); }
    ~dml_rel_f_copy() { release(); }
    dml_rel_f_copy(const dml_rel_f_copy &) = delete;
    dml_rel_f_copy &operator=(const dml_rel_f_copy &) = delete;
    void release()
    {
        if (held)
            dml__f_arr_free(&f, 1);
        held = false;
    }
    int read(int lyrid, int ind)
    {
        release();
        GEN_RAISE(dml__f_get(lyrid, ind, &f, __FILE__, __LINE__));
        held = true;
        return E_OK;
    }
    int dup(const dml_f_struc *from)
    {
        release();
        GEN_RAISE(dml__f_dup(from, &f, __FILE__, __LINE__));
        held = true;
        return E_OK;
    }
};

#endif
