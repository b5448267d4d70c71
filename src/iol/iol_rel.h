/* iol_rel.h
 *     The relations file of a layer (area header of iol.h): the relation
 *     entity of every layer read, the "relations" file of its folder when the
 *     relations switch is set, and the saved table through which the feature
 *     writer tells the relations writer where every feature went.
 * Statuses 60001 (failed precondition), 314002 (allocation of the saved
 * table). The switch is 0 in the program: relations files are then neither
 * read nor written, and every layer's relation entity is read empty.
 * Included in place by iol.h: callers include iol.h. */
#ifndef JOX_IOL_REL_H
#define JOX_IOL_REL_H

#define IOL_CORSANE_SWITCH_REL 0x40 /* bit 6 of the switch word: relations files */

int iol__corsane_read_relation(int lyrid, const char *name, int *relid_p);
int iol__corsane_write_relation(int relid);
int iol__corsane_check_relation(int relid);
int iol__corsane_read_relations_file(int relid, int lyrid, const char *path);
int iol__corsane_write_relations_file(int relid, const char *path);
int iol__corsane_rel_reindex(int relid, rel_elem *rel, int *keep_p);
int iol__corsane_rel_ref_reindex(int lyrid, rel_f_ref *ref, int *keep_p);

/* The saved table of the layer whose features were last written: per old
 * feature index the new one, -1 for a feature that was not written; 60001
 * for another layer or an index outside the table. A layer id of -1 drops
 * the table. */
int iol__corsane_ind_map_init(int lyrid);
int iol__corsane_ind_map_set(int lid, int org_ind, int new_ind);
int iol__corsane_ind_map_get(int lid, int org_ind, int *new_ind);

/* For tests only: sets the switch word (the program leaves it 0). */
int iol__corsane_switch_set_for_test(int word);

#endif
