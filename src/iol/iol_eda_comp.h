/* iol_eda_comp.h
 *     The component files of a step (area header of iol.h): the CAD file
 *     "components" of a side's component layer and its parts-library
 *     companion "components2" or "components3" (each possibly ".Z"), and
 *     the state tests of the parts-library files made when a step is read
 *     and when a job is opened.
 *     Contract: reading fills the side's layer of a force mode (the
 *     parts-library layer is made only when its file holds data); the
 *     components read before a bad line stay. Writing goes through a
 *     temporary sibling and one rename; the other form (".Z" or plain) is
 *     removed once the new file is in place. No "3" file and no package file
 *     is ever deleted here. Every routine returns 0, 314001 (failed check or
 *     bad record), 314002 (failed allocation), 314003 (a file that cannot be
 *     opened) or a callee's status. */
#ifndef JOX_IOL_EDA_COMP_H
#define JOX_IOL_EDA_COMP_H

#define IOL_EDA_COMP_LINE_BUF 19999 /* a line holds at most 19,998 characters */
#define IOL_EDA_COMP_TEXT_MAX 499   /* BOM texts taken from the rest of a line */
#define IOL_EDA_COMP_MAX_MP_DSC 10  /* AVL descriptions gathered before one MPN */

/* ---- iol_eda_comp: component files ---- */

int iol__eda_read_comps(int stpid, const char *path, int lyrid, int side);
/* dir: the folder of the side's CAD component layer. */
int iol__eda_write_comps(int lyrid, const char *dir);
int iol__eda_comp_files_exist(const char *path, bool *exists2_p, bool *exists3_p);
int iol__eda_read_comp_file(int stpid, int side, int force_mode, int cad_lyrid, const char *path, bool *has_data_p);
int iol__eda_read_cmp(const char *rest, int edaid, int side, int force_mode);
int iol__eda_read_top(const char *rest, int edaid);
int iol__eda_read_mpn(const char *rest, int edaid);
int iol__eda_write_comp_file(int edaid, int side, int force_mode, const char *path);
int iol__eda_write_cmp(iol_out_struc *out, int edaid, int lyrid, int force_mode, const dml_eda_comp_struc *comp,
                       const iol_atr_num_struc *atr_nums, int num_atr_nums);
int iol__eda_write_bom(iol_out_struc *out, int edaid, const dml_eda_comp_struc *comp);

/* ---- iol_eda_comp: the parts-library file states ---- */

int iol__eda_rlq_file_state(int stpid, int edaid, const char *eda_path, const char *lyrs_name,
                            const char *comps_name, uint8_t *read_p, uint8_t *missing_p, uint8_t *top2_p,
                            uint8_t *bot2_p);
int iol__eda_check_comp_files(int stpid, int edaid, const char *eda_path, const char *lyrs_name,
                              const char *comps_name, bool mark);

#endif
