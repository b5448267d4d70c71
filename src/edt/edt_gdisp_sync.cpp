/* edt_gdisp_sync.cpp
 *     The view handed to the external layout editors: whenever an editor of
 *     a step redraws, opens or moves a pop-view or changes its displayed
 *     layers, the region shown, the layout editor's names of the design's
 *     layers and of each displayed layer, and the units go to the
 *     synchronisation writer as a view record, one record per displayed layer
 *     that has names, and an end record. The configuration parameter
 *     "eda_sync_mode" decides: "none" never, "manual" (the default) only when
 *     forced, anything else always. Control characters of the attribute texts
 *     never reach the writer. */
#include "edt.h"

#include "eif.h"

#include <algorithm>
#include <string>
#include <strings.h>

namespace {

#define EDT_SYNC_TEXT_MAX 3000

/* The step last handled, its two attribute numbers and the box last sent. */
int cached_stpid = NULL_DID;
int eda_layers_num = -1;
int all_eda_layers_num = -1;
mat_limits_struc last_box = {0, 0, 0, 0};

/* The entity's text of an attribute, "" when it has no value. Control
 * characters are dropped. */
int entity_text(int id, int atrid, int atr_num, std::string *text)
{
    text->clear();
    if (atr_num < 0)
        return E_OK;
    int k = 0, num = -1;
    do
        GEN_RAISE(dml__etr_next(id, &k, &num));
    while (num != -1 && num != atr_num);
    if (num == -1)
        return E_OK;
    dml_atr_val val{};
    GEN_RAISE(dml__etr_get_val(id, atr_num, &val));
    if (L_PTR(val.u.t))
        for (const char *p = val.u.t; *p; p++)
            if ((unsigned char)*p >= 0x20 && *p != 0x7f)
                *text += *p;
    dml__atr_free_val(atrid, &val);
    return E_OK;
}

/* "none" 0, "manual" (or no value) 1, anything else 2. */
int sync_mode()
{
    const char *val = nullptr;
    bool found = false;
    if (gen__cfg_get("eda_sync_mode", &val, &found) != E_OK || !found || !L_PTR(val) || val[0] == '\0')
        return 1;
    if (strcasecmp(val, "none") == 0)
        return 0;
    return strcasecmp(val, "manual") == 0 ? 1 : 2;
}

/* The box to send: the main area's view, an open pop-view's frame corners
 * in world points, else the box last sent. */
int view_box(edt_struc *edt, int pv_num, mat_limits_struc *box)
{
    *box = last_box;
    const int gd = edt->main_da[0].gd;
    if (gd < 0)
        return E_OK;
    if (pv_num == 0) {
        int b[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, b));
        *box = {b[0], b[1], b[2], b[3]};
    } else if (pv_num > 0 && pv_num < EDT_MAX_DA && edt->main_da[pv_num].page != -1) {
        const mat_limits_struc &p = edt->main_da[pv_num].box;
        GEN_RAISE(gui__x_win_to_world(gd, p.x_min, p.y_min, &box->x_min, &box->y_min));
        GEN_RAISE(gui__x_win_to_world(gd, p.x_max, p.y_max, &box->x_max, &box->y_max));
    }
    return E_OK;
}

int lyr_units(int lyrid, int *units)
{
    *units = dml_table[lyrid].ptr.lyr->units;
    if (*units != 0 && *units != 1) {
        gen__log_report("INTERNAL", "(lyr_units & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_SYNC_STATUS_UNITS;
    }
    return E_OK;
}

} // namespace

/* edt__gdisp_eda_sync_view
 *     Sends the view of the main area (pv_num 0), of an open pop-view, or
 *     for any other number the box last sent. */
int edt__gdisp_eda_sync_view(int edt_num, int pv_num, int forced)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDI_STATUS_ARG;
    }
    const int stpid = edt->stpid;
    int jobid = NULL_DID;
    dml_data_arg job_arg = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(stpid, &job_arg, 1));
    const int mode = sync_mode();
    if (mode == 0 || (mode == 1 && !forced))
        return E_OK;
    int atrid = NULL_DID;
    if (stpid != cached_stpid) {
        int type = 0;
        dml_data_arg args[2] = {DML_ARG("type", &type), DML_ARG("job_atrid", &atrid)};
        GEN_RAISE(dml__data_get(stpid, args, 2));
        if (type != DML_ENT_TYPE_STP)
            return E_OK;
        cached_stpid = stpid;
        GEN_RAISE(dml__atr_name2num_try(atrid, ".eda_layers", -1, &eda_layers_num));
        GEN_RAISE(dml__atr_name2num_try(atrid, ".all_eda_layers", -1, &all_eda_layers_num));
    } else {
        dml_data_arg arg = DML_ARG("job_atrid", &atrid);
        GEN_RAISE(dml__data_get(stpid, &arg, 1));
    }
    mat_limits_struc box{};
    GEN_RAISE(view_box(edt, pv_num, &box));
    last_box = box;

    std::string all;
    GEN_RAISE(entity_text(stpid, atrid, all_eda_layers_num, &all));
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &work));
    int work_units = edt->units;
    if (work != NULL_DID && IS_LYR(work))
        GEN_RAISE(lyr_units(work, &work_units));

    const char *all_text = all.c_str();
    GEN_RAISE(eif__sync_write(jobid, stpid, &box, &all_text, 1, 0, EIF_SYNC_VIEW, edt->units, nullptr, 0,
                              work_units));
    int inch = 0, mm = 0;
    for (int s = 0; s < edt->max_disp_lyrs; s++) {
        const int lyrid = edt->disp_lyr[s];
        if (lyrid == NULL_DID || !IS_LYR(lyrid))
            continue;
        int units = 0;
        GEN_RAISE(lyr_units(lyrid, &units));
        (units ? mm : inch)++;
        std::string names;
        GEN_RAISE(entity_text(lyrid, atrid, eda_layers_num, &names));
        std::replace(names.begin(), names.end(), '&', ',');
        if (names.size() > EDT_SYNC_TEXT_MAX)
            names.resize(EDT_SYNC_TEXT_MAX);
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(lyrid, name));
        if (names.empty())
            continue;
        const char *text = names.c_str();
        GEN_RAISE(eif__sync_write(jobid, stpid, nullptr, &text, 1, 1, EIF_SYNC_LAYER, edt->units, name,
                                  lyrid == work ? 1 : 0, units));
    }
    const int majority = mm > inch ? 1 : mm < inch ? 0 : edt->units;
    GEN_RAISE(eif__sync_write(jobid, stpid, nullptr, nullptr, 0, 1, EIF_SYNC_END, edt->units, nullptr, 0, majority));
    return E_OK;
}
