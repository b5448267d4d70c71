/* mat_sort.cpp
 *     Pad sort families: pad shapes reduced to position-free norms, sorted by
 *     sample group and position, and every repetition of a sample group found
 *     among the ungrouped pads. */
#include "mat.h"
