/* eif.h
 *     Synchronisation with external PCB layout editors: the writer of the
 *     view-synchronisation command files ("dofiles") through which layout
 *     systems follow an editor's view. May call gen, csn, mat and dml.
 * The frame and the writers of each system are declared in eif_sync.h. */
#ifndef JOX_EIF_H
#define JOX_EIF_H

#include "mat.h"

#include "eif_sync.h"

#endif
