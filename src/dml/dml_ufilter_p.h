/* dml_ufilter_p.h
 *     Shared by the user filter and rule set modules only. */
#ifndef JOX_DML_UFILTER_P_H
#define JOX_DML_UFILTER_P_H

#include <vector>

/* The non-temporary children of one type of the library job, in order. */
void dml__ufilter_lib_kids(int libid, int type, std::vector<int> *ids);

#endif
