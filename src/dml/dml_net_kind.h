/* dml_net_kind.h
 *     The netlists of a step by kind (dml_net_kind.cpp): 0 the CAD netlist,
 *     1 the reference, 2 the current and 3 the current CAD netlist. Statuses
 *     of the netlist store (245001, 245002); the caller frees the points. */
#ifndef JOX_DML_NET_KIND_H
#define JOX_DML_NET_KIND_H

#include "dml.h"

int dml__net_kind_name(int kind, const char **name_p);
int dml__net_get_attr(int stpid, int kind, int *netid_p);
int dml__net_get_info(int stpid, int *tol_p);
/* Whether some step of a job has EDA data with nets, or a netlist. */
int dml__eda_job_has_nets(int jobid, int *has_nets_p);
int dml__net_get_points(int stpid, int kind, int net, int tol, dml_net_pt_struc **pts_p, int *num_p);

#endif
