/* iol_ufilter.h (included from iol.h)
 *     User filter and rule set files (iol_serv_ufilter.cpp): readers and
 *     writers of the two text-table formats, the conversion of a rule's
 *     attribute values to and from text, and an output-file opener.
 * Statuses: 314501 for a failed check, a value or a command line that does
 * not read and a block not closed; 314502 an output file that cannot be
 * opened; the text-table layer's and the data model's statuses passed on.
 * A writer replaces the file only when the whole file was written; a reader
 * changes the entity only when the whole file was read. */
#ifndef JOX_IOL_UFILTER_H
#define JOX_IOL_UFILTER_H

#include <cstdio>

#define IOL_SERV_ATR_TEXT_LEN 4095 /* a value text out of iol__serv_atr_val2str */

/* Where iol__serv_open_output puts a file: directory, name prefix, suffix. */
struct iol_serv_output_struc {
    char dir[LEN_PATH + 1];
    char prefix[LEN_NAME + 1];
    char suffix[LEN_NAME + 1];
};

int iol__serv_read_ufilter(int ufid, const char *path);
int iol__serv_write_ufilter(int ufid, const char *path);
int iol__serv_read_rset(int rsid, const char *path);
int iol__serv_write_rset(int rsid, const char *path);
int iol__serv_str2atr_val(const char *name, const char *text, struct dml_atr_val *val, bool *ok_p);
int iol__serv_atr_val2str(int atr_num, const struct dml_atr_val *val, char *name_p, char *text_p);
int iol__serv_open_output(const iol_serv_output_struc *out, const char *name, const char *ext, FILE **file_p);

#endif
