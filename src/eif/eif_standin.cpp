/* eif_standin.cpp
 *     Stand-in for the writer of the layout editors' synchronisation files:
 *     it records each record it is given as one line of a trail. */
#include "eif.h"

#include <cstdio>
#include <string>

namespace {

std::string trail;

} // namespace

int eif__sync_write(int jobid, int stpid, const mat_limits_struc *box, const char *const *texts, int num_texts,
                    int append, int kind, int edt_units, const char *lyr_name, int work_lyr, int units)
{
    char buf[200];
    std::snprintf(buf, sizeof(buf), "kind=%d job=%d stp=%d append=%d edt_units=%d work=%d units=%d", kind, jobid,
                  stpid, append, edt_units, work_lyr, units);
    trail += buf;
    if (box) {
        std::snprintf(buf, sizeof(buf), " box=%d,%d,%d,%d", box->x_min, box->y_min, box->x_max, box->y_max);
        trail += buf;
    }
    if (lyr_name)
        trail += std::string(" name=") + lyr_name;
    for (int i = 0; texts && i < num_texts; i++)
        trail += std::string(" text=") + (texts[i] ? texts[i] : "");
    trail += '\n';
    return E_OK;
}

const char *eif__standin_trail(void)
{
    return trail.c_str();
}

void eif__standin_trail_clear(void)
{
    trail.clear();
}
