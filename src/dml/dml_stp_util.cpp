/* dml_stp_util.cpp
 *     Step utilities: the steps of a job that place a given step in their
 *     step-and-repeat tables (found under a cancellable progress), marking
 *     them changed, and the list of a job's steps. */
#include "dml.h"

#include <cstring>
#include <vector>

namespace {

/* The names of the steps a step places, line by line. */
int stp_placed_names(int jobid, const char *name, int stpid, std::vector<std::string> *names)
{
    if (stpid == NULL_DID) {
        char **list = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_stp_stps_list(jobid, name, &list, &num));
        for (int i = 0; i < num; i++)
            names->push_back(list[i] ? list[i] : "");
        if (list)
            gen__str_list_free(list, num);
        return E_OK;
    }
    const dml_sr_struc *sr = &dml_table[stpid].ptr.stp->sr;
    for (int i = 0; i < sr->num_s; i++) {
        char sname[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(sr->s[i].id, sname));
        names->push_back(sname);
    }
    return E_OK;
}

int stp_parents_walk(int jobid, const char *stpname, char **names, int num_names, char ***list_p, int *num_list_p)
{
    const char *frame = "Finding step ...";
    int stop = 0;
    progress_open_frame(frame, num_names, __FILE__, __LINE__, &stop);
    int status = E_OK;
    for (int i = 0; i < num_names && status == E_OK && !stop; i++) {
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        if (stop)
            break;
        int32_t exists = 0;
        int id = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_STP, names[i], jobid, 0, &exists, &id);
        if (status == E_OK && !exists) {
            gen__log_report("INTERNAL", "(exists) at %s %d\n", __FILE__, __LINE__);
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("step does not exist - %s")), names[i]);
            status = DML_STP_STATUS_ARG;
        }
        std::vector<std::string> placed;
        if (status == E_OK)
            status = stp_placed_names(jobid, names[i], id, &placed);
        bool parent = false;
        for (size_t k = 0; status == E_OK && k < placed.size() && !parent; k++)
            parent = gen__str_cmp_nc(placed[k].c_str(), stpname) == 0;
        if (status == E_OK && parent) {
            char **_new_buf = (char **)GEN_REALLOC(*list_p, (size_t)(*num_list_p + 1) * sizeof(char *));
            if (!L_PTR(_new_buf)) {
                gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
                status = DML_STP_STATUS_ARG;
            } else {
                *list_p = _new_buf;
                (*list_p)[*num_list_p] = GEN_STRDUP(names[i]);
                if (!L_PTR((*list_p)[*num_list_p])) {
                    gen__log_report("INTERNAL", "(L_PTR (list[num_list])) at %s %d\n", __FILE__, __LINE__);
                    status = DML_STP_STATUS_ARG;
                } else {
                    (*num_list_p)++;
                }
            }
        }
        int step_stop = 0;
        progress_step_close(frame, 0, __FILE__, __LINE__, &step_stop);
        stop = stop || step_stop;
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (status == E_OK && stop)
        status = DML_STP_STATUS_CANCEL;
    return status;
}

} // namespace

/* dml__stp_parents
 *     The names of the job's steps whose tables place the named step
 *     directly, each once (the caller frees the list with
 *     gen__str_list_free). Returns 0, 48017 ("step does not exist - %s"),
 *     48015 when cancelled, 48001; no list on a failure. */
int dml__stp_parents(int jobid, const char *stpname, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (stpname) && L_PTR (list_p) && L_PTR (num_list_p), DML_STP_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stpname, jobid, 0, &exists, &stpid));
    if (!exists) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("step does not exist - %s")), stpname);
        return DML_STP_STATUS_NO_STEP;
    }
    char **names = nullptr;
    int num_names = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, nullptr, false, false, &names, &num_names));
    char **list = nullptr;
    int num_list = 0;
    int status = stp_parents_walk(jobid, stpname, names, num_names, &list, &num_list);
    if (names)
        gen__str_list_free(names, num_names);
    if (status != E_OK) {
        if (list)
            gen__str_list_free(list, num_list);
        GEN_TRACE();
        return status;
    }
    *list_p = list;
    *num_list_p = num_list;
    return E_OK;
}

/* dml__stp_mark_users
 *     Marks changed every step of the job that places the named step. */
int dml__stp_mark_users(int jobid, const char *stpname)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (stpname), DML_STP_STATUS_ARG);
    char **list = nullptr;
    int num_list = 0;
    GEN_RAISE(dml__stp_parents(jobid, stpname, &list, &num_list));
    int status = E_OK;
    for (int i = 0; i < num_list && status == E_OK; i++) {
        int32_t exists = 0;
        int stpid = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_STP, list[i], jobid, 0, &exists, &stpid);
        if (status == E_OK && !IS_STP(stpid)) {
            gen__log_report("INTERNAL", "(IS_STP (stpid)) at %s %d\n", __FILE__, __LINE__);
            status = DML_STP_STATUS_ARG;
        }
        if (status == E_OK)
            status = dml__data_mark_changed(stpid);
    }
    if (list)
        gen__str_list_free(list, num_list);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__stp_job_steps
 *     The ids of the job's steps that are not temporary, in child order (the
 *     caller frees the array; none for a job without steps). */
int dml__stp_job_steps(int jobid, int *num_steps_p, int **ids_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (num_steps_p) && L_PTR (ids_p), DML_STP_STATUS_ARG);
    *num_steps_p = 0;
    *ids_p = nullptr;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    std::vector<int> steps;
    for (int i = 0; i < kids.num_ids; i++)
        if (IS_STP(kids.ids[i]) && !dml_table[kids.ids[i]].temporary)
            steps.push_back(kids.ids[i]);
    if (kids.ids)
        GEN_FREE(kids.ids);
    if (steps.empty())
        return E_OK;
    int *ids = (int *)GEN_MALLOC(steps.size() * sizeof(int));
    GEN_ASSERT(L_PTR (ids), DML_STP_STATUS_ARG);
    std::memcpy(ids, steps.data(), steps.size() * sizeof(int));
    *ids_p = ids;
    *num_steps_p = (int)steps.size();
    return E_OK;
}
