/* iol_eda_p.h
 *     Shared inside the EDA file writers: one text file written through a
 *     temporary sibling, the body routine filling the output; the check of
 *     the data file's feature references. */
#ifndef IOL_EDA_P_H
#define IOL_EDA_P_H

#include "iol.h"

typedef int (*iol_eda_body_rtn)(iol_out_struc *out, void *ctx);
int iol__eda_write_text_file(const char *path, iol_eda_body_rtn body, void *ctx);
/* The date lines that open a written EDA file (text of at least 80 bytes). */
void iol__eda_date_line(char *text, size_t size);

/* References of the EDA data file to features, checked when their layers
 * are read (iol_eda_fid.cpp). */
void iol__eda_fid_forget(int edaid);
int iol__eda_fid_note(int edaid, const char *path, int lyr_num, int nf, int line);
int iol__eda_fid_check(int edaid);
int iol__eda_fid_check_lyr(int lyrid);

#endif
