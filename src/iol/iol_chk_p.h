/* iol_chk_p.h
 *     Inside the checklist files: the reading of data lines that the
 *     checklist readers share, and the rename a save uses to move its folders
 *     into place, which a test can replace to make one rename fail and watch
 *     the old checklist come back. Not for callers outside iol and its tests.
 */
#ifndef JOX_IOL_CHK_P_H
#define JOX_IOL_CHK_P_H

#include "iol.h"

/* The next line that is neither blank nor a comment ('#'), with its first
 * non-blank character and the text after that character; *end_p true after
 * the last line. */
int iol_chk_src_data_line(iol_chk_src_struc *src, char *line, int size, bool *end_p, char *c_p, const char **rest_p);

typedef int (*iol_chk_rename_rtn)(const char *from, const char *to);

/* Replaces the save's rename; a null routine restores the file system's. */
int iol__corsane_chk_set_rename(iol_chk_rename_rtn rtn);

#endif
