/* dml_f_records.h
 *     Feature records for tests: a pad and a line of a symbol, not yet in
 *     any layer. */
#ifndef JOX_TEST_DML_F_RECORDS_H
#define JOX_TEST_DML_F_RECORDS_H

#include "dml.h"

#include <cstring>

/* The record is zeroed, so every flag not set here is 0. ind is -1 because the record is not yet
   in any layer, and negative goes straight into the polarity field. */
inline dml_f_struc ftr_pad(int x, int y, int sym, int sym_type = DML_F_SYM_ROUND, int negative = 0)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, sym_type);
    F_SET_POLARITY(&f, negative);
    f.sym = sym;
    f.ind = -1;
    f.f.pad = {x, y};
    return f;
}

inline dml_f_struc ftr_line(int xs, int ys, int xe, int ye, int sym, int sym_type = DML_F_SYM_ROUND)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&f, sym_type);
    f.sym = sym;
    f.ind = -1;
    f.f.line = {xs, ys, xe, ye};
    return f;
}

/* No symbol type is set, so it stays 0 from the memset. cw goes into the arc's direction flag. */
inline dml_f_struc ftr_arc(int xs, int ys, int xe, int ye, int xc, int yc, int sym, int cw = 0)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    F_SET_ARC_CW(&f, cw);
    f.sym = sym;
    f.ind = -1;
    f.f.arc = {xs, ys, xe, ye, xc, yc};
    return f;
}

#endif
