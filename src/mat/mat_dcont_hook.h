/* Test hook of "Dcont Contourize": asked after each record's merge (nrec the
 * record's index, retry 1 when the merge was a retry); a non-zero answer
 * replaces a successful merge's status. Only tests install it. */
#pragma once

typedef int (*mat_dcont_merge_hook_rtn)(int nrec, int retry);
mat_dcont_merge_hook_rtn mat__dcont_merge_hook_set(mat_dcont_merge_hook_rtn hook);
