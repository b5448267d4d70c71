/* mat_blaze_rule.h
 *     The choice between the fast method and the exact engine (an area header
 *     of mat, included by the callers that choose): by the raster rows the
 *     shapes cross against their count, a rule measured on pads and traces. */
#ifndef JOX_MAT_BLAZE_RULE_H
#define JOX_MAT_BLAZE_RULE_H

#include "mat.h"

/* Whether the exact engine would merge the shapes sooner than the fast method
 * with this setup (NULL: its defaults): *exact_p 1 or 0. Returns 0, or 277001
 * for a bad argument. */
int mat__blaze_prefer_exact(const cont_op *ops, int num_ops, const cop_setup *setup, int *exact_p);

#endif
