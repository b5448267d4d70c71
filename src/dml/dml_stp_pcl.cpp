/* dml_stp_pcl.cpp
 *     The panel classes of a job: a table of named panel sizes with their
 *     active-area margins and step-and-repeat spacings, sorted by name and
 *     unique without regard to case; the entity type's free and check
 *     handlers. */
#include "dml.h"

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

dml_pcl_struc *pcl_rec(int pclid) { return (dml_pcl_struc *)dml_table[pclid].ptr.any; }

/* The job's panel-classes entity of any entity of the job (a panel-classes
 * entity stands for itself). */
int pcl_of(int id, int *pclid_p)
{
    int pclid = id;
    if (!IS_PCL(id)) {
        int jobid = NULL_DID;
        GEN_RAISE(dml__data_job_resolve(id, &jobid));
        pclid = IS_JOB(jobid) ? dml_table[jobid].ptr.job->pclid : NULL_DID;
    }
    GEN_ASSERT(IS_PCL (pclid), DML_STP_STATUS_ARG);
    *pclid_p = pclid;
    return E_OK;
}

} // namespace

/* dml__stp_pcl_check_elem
 *     Checks one class: a legal name (class names keep their case, so the
 *     entity-name rule is applied to the name in lower case), a size from 1
 *     to 1,015,999,999 and margins of at least 0. Returns 0 or 48008 (no
 *     report). */
int dml__stp_pcl_check_elem(const dml_pcl_elem *elem)
{
    GEN_ASSERT(L_PTR (elem), DML_STP_STATUS_ARG);
    char lower[sizeof(elem->name)];
    size_t n = strnlen(elem->name, sizeof(elem->name) - 1);
    for (size_t i = 0; i < n; i++)
        lower[i] = (char)std::tolower((unsigned char)elem->name[i]);
    lower[n] = '\0';
    if (dml__data_check_name(lower) != E_OK)
        return DML_STP_STATUS_PCL;
    if (!IS_BETWEEN(1, elem->width, 1015999999) || !IS_BETWEEN(1, elem->height, 1015999999) ||
        elem->top_active < 0 || elem->bottom_active < 0 || elem->right_active < 0 || elem->left_active < 0)
        return DML_STP_STATUS_PCL;
    return E_OK;
}

/* dml__stp_pcl_add
 *     Checks and inserts a class into the job's table, kept sorted by name.
 * Returns 0, 48008 for a refused class or a name taken ("panel class already
 * exists - %s"), 48001. The table is unchanged on a failure. */
int dml__stp_pcl_add(int id, const dml_pcl_elem *elem)
{
    GEN_ASSERT(L_PTR (elem), DML_STP_STATUS_ARG);
    GEN_RAISE(dml__stp_pcl_check_elem(elem));
    int pclid = NULL_DID;
    GEN_RAISE(pcl_of(id, &pclid));
    dml_pcl_struc *pcl = pcl_rec(pclid);
    for (int i = 0; i < pcl->num_elem; i++)
        if (strcasecmp(pcl->elem[i].name, elem->name) == 0) {
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("panel class already exists - %s")), elem->name);
            return DML_STP_STATUS_PCL;
        }
    dml_pcl_elem *_new_buf = (dml_pcl_elem *)GEN_REALLOC(pcl->elem, (size_t)(pcl->num_elem + 1) * sizeof(dml_pcl_elem));
    GEN_ASSERT(L_PTR (_new_buf), DML_STP_STATUS_ARG);
    pcl->elem = _new_buf;
    pcl->elem[pcl->num_elem++] = *elem;
    std::stable_sort(pcl->elem, pcl->elem + pcl->num_elem,
                     [](const dml_pcl_elem &a, const dml_pcl_elem &b) { return std::strcmp(a.name, b.name) < 0; });
    GEN_RAISE(dml__data_mark_changed(pclid));
    return E_OK;
}

/* dml__stp_pcl_get
 *     A copy of the class at an index of the table. */
int dml__stp_pcl_get(int id, int index, dml_pcl_elem *elem_p)
{
    GEN_ASSERT(L_PTR (elem_p), DML_STP_STATUS_ARG);
    int pclid = NULL_DID;
    GEN_RAISE(pcl_of(id, &pclid));
    const dml_pcl_struc *pcl = pcl_rec(pclid);
    GEN_ASSERT(IS_BETWEEN(0, index, pcl->num_elem-1), DML_STP_STATUS_ARG);
    *elem_p = pcl->elem[index];
    return E_OK;
}

/* dml__stp_pcl_num
 *     The number of classes of the job. */
int dml__stp_pcl_num(int id, int *num_elem_p)
{
    GEN_ASSERT(L_PTR (num_elem_p), DML_STP_STATUS_ARG);
    int pclid = NULL_DID;
    GEN_RAISE(pcl_of(id, &pclid));
    *num_elem_p = pcl_rec(pclid)->num_elem;
    return E_OK;
}

/* dml__stp_pcl_free
 *     Frees the classes and empties the table (the entity's free handler). */
int dml__stp_pcl_free(int pclid)
{
    GEN_ASSERT(IS_PCL (pclid), DML_STP_STATUS_ARG);
    dml_pcl_struc *pcl = pcl_rec(pclid);
    if (!L_PTR(pcl))
        return E_OK;
    if (L_PTR(pcl->elem))
        GEN_FREE(pcl->elem);
    pcl->elem = nullptr;
    pcl->num_elem = 0;
    return E_OK;
}

/* dml__stp_pcl_val
 *     Checks every class in order (the entity's check handler). */
int dml__stp_pcl_val(int pclid)
{
    GEN_ASSERT(IS_PCL (pclid), DML_STP_STATUS_ARG);
    const dml_pcl_struc *pcl = pcl_rec(pclid);
    GEN_ASSERT(pcl->num_elem >= 0, DML_STP_STATUS_ARG);
    for (int i = 0; i < pcl->num_elem; i++)
        GEN_RAISE(dml__stp_pcl_check_elem(&pcl->elem[i]));
    return E_OK;
}

/* dml__stp_pcl_get_elem
 *     The class of a name (without regard to case): *exists_p 1 and a copy
 *     in *elem_p, or *exists_p 0. */
int dml__stp_pcl_get_elem(int id, const char *name, int *exists_p, dml_pcl_elem *elem_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (exists_p) && L_PTR (elem_p), DML_STP_STATUS_ARG);
    *exists_p = 0;
    int pclid = NULL_DID;
    GEN_RAISE(pcl_of(id, &pclid));
    const dml_pcl_struc *pcl = pcl_rec(pclid);
    for (int i = 0; i < pcl->num_elem; i++)
        if (strcasecmp(pcl->elem[i].name, name) == 0) {
            *elem_p = pcl->elem[i];
            *exists_p = 1;
            break;
        }
    return E_OK;
}

/* dml__stp_pcl_names
 *     The class names in table order as an array of copies (the caller
 *     frees each and the array); null and 0 for an empty table. */
int dml__stp_pcl_names(int id, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_names_p), DML_STP_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    int pclid = NULL_DID;
    GEN_RAISE(pcl_of(id, &pclid));
    const dml_pcl_struc *pcl = pcl_rec(pclid);
    int num_elem = pcl->num_elem;
    GEN_ASSERT(num_elem >= 0, DML_STP_STATUS_ARG);
    if (num_elem == 0)
        return E_OK;
    char **names = (char **)GEN_MALLOC((size_t)num_elem * sizeof(char *));
    GEN_ASSERT(names != NULL, DML_STP_STATUS_ARG);
    for (int i = 0; i < num_elem; i++) {
        names[i] = GEN_STRDUP(pcl->elem[i].name);
        if (!L_PTR(names[i])) {
            for (int k = 0; k < i; k++)
                GEN_FREE(names[k]);
            GEN_FREE(names);
            GEN_ASSERT(L_PTR (names[i]), DML_STP_STATUS_ARG);
        }
    }
    *names_p = names;
    *num_names_p = num_elem;
    return E_OK;
}
