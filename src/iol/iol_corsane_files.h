/* iol_corsane_files.h
 *     Small job files of the job database: protected (enciphered, optionally
 *     compressed) data files and the line splitter of their texts, layer
 *     notes, netlists, wheels, wheel and BOM templates and the image count.
 *     Included from iol.h. Texts handed out are freed by the caller with
 *     gen__mem_free.
 */
#ifndef JOX_IOL_CORSANE_FILES_H
#define JOX_IOL_CORSANE_FILES_H

#include "dml.h"
#include "gen.h"

#include <cstdint>
#include <cstdio>

#define IOL_CORSANE_STATUS_DCODE 60026     /* a D-code number outside 0 to 9999 */
#define IOL_CORSANE_STATUS_NET_NUM 60034   /* a net number out of range */
#define IOL_CORSANE_STATUS_NET_SIDE 60035  /* a point side other than B, D, I or T */
#define IOL_CORSANE_STATUS_HEADLINES 60037 /* more than ten headlines in a wheel template */
#define IOL_CORSANE_STATUS_LINE 314001     /* a line longer than the caller's buffer */

/* A length or position in inches as units (rounded half away from zero);
 * false for a value outside the coordinate range or no finite number. */
inline bool iol_inches_to_units(double inches, int32_t *units_p)
{
    double u = inches * 10160000.0;
    if (!(u >= -(double)DML_MAX_COORD && u <= (double)DML_MAX_COORD))
        return false;
    *units_p = (int32_t)(u < 0 ? -(long long)(-u + 0.5) : (long long)(u + 0.5));
    return true;
}

/* ---- iol_corsane_protect: protected data files ---- */

/* The further bits of a protected file's mode word, and the compression
 * bit that also asks the writer to compress. */
#define IOL_CRYPT_COMPRESS 0x1000
#define IOL_CRYPT_NO_BITS 0

/* (file kind 1-4, compression bit, further bits, path, text out, length out,
 * found out): the text is NULL or a terminated buffer of *len_p bytes. */
int iol__corsane_read_crypt_file(int kind, int comp_bit, int further, const char *path, char **text_p, int *len_p,
                                 bool *found_p);
int iol__corsane_write_crypt_file(int kind, int comp_bit, int further, const char *text, int len, const char *path,
                                  bool gzip);
int iol__corsane_next_line(const char *pos, char *line, int line_size, const char **next_p);

/* ---- iol_corsane_notes: the notes file of a layer ---- */

int iol__corsane_read_notes(int lyrid, int *notid_p);
int iol__corsane_write_notes(int notid);

/* ---- iol_corsane_net: netlist files ---- */

int iol__corsane_net_read(int stpid, const char *name, int *netid_p);
int iol__corsane_read_netlist_file(int netid, const char *path);
int iol__corsane_netlist_header(int netid, const char *rest);
int iol__corsane_netlist_net(int netid, const char *rest);
int iol__corsane_netlist_point(int netid, const char *line);
int iol__corsane_write_netlist(int netid);
int iol__corsane_write_net_point(iol_out_struc *out, const dml_net_pt_struc *pt);
int iol__corsane_read_netlist_path(int ignored, const char *path, int netid);
int iol__corsane_write_netlist_path(int netid, const char *path);

/* ---- iol_corsane_whl: wheels, wheel and BOM templates, image count ---- */

int iol__corsane_whl_read(int jobid, const char *name, int *whlid_p);
int iol__corsane_write_wheel(int whlid);
int iol__corsane_read_wtp(int jobid, const char *name, int *wtpid_p);
int iol__corsane_write_wtp(int wtpid);
int iol__corsane_read_btp(int jobid, const char *name, int *btpid_p);
int iol__corsane_write_btp(int btpid);
int iol__corsane_img_count_path(int jobid, char *path);
int iol__corsane_read_img_count(int jobid, int *count_p);
int iol__corsane_write_img_count(int jobid, int count);
/* The full system's template readers (stubs). */
int iol__wtp_read_file(const char *path, dml_wtp_struc *wtp);
int iol__wtp_path(const char *name, int kind, char *program);
int iol__btp_read_btp(const char *name, dml_btp_struc *btp, int flag);

#endif
