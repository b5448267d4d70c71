/* dml_standin.cpp
 *     Stand-ins for the data model's start-up services until they are built,
 *     the entity type names, and a reader of the "name" and "jobid" properties
 *     over a small table that tests fill. */
#include "dml.h"

#include <cstring>
#include <vector>

int dml__data_set_hooks(const dml_data_hook *args, int num_args)
{
    (void)args;
    (void)num_args;
    return E_OK;
}

int dml__stp_set_profile_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

int dml__eda_register(void)
{
    return E_OK;
}

int dml__trans_arc_break_k(void)
{
    return E_OK;
}

int dml__fatr_set_icon_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

const char *const dml_ent_type_names[DML_ENT_TYPE_NUM] = {
    "job",       "step",           "symbol",     "layer",      "stackup",  "font",         "wheel",
    "matrix",    "check",          "attributes", "panel_classes", "wheel_template", "netlist", "shapelist",
    "ent_attributes", "ncset",     "relation",   "vodovo-aoiset", "ncrset", "eda",        "notes",
    "films",     "film1",          "vizur-aoi",  "etset",      "bom",      "report",       "bom_template",
    "footprint", "rule_set",       "hdi_netlist", "user_filter"};

namespace {
struct standin_entity {
    int id;
    int type;
    int jobid;
    char name[LEN_NAME + 1];
};
std::vector<standin_entity> entities;

const standin_entity *find(int id)
{
    for (const standin_entity &e : entities)
        if (e.id == id)
            return &e;
    return nullptr;
}
} // namespace

int dml__data_standin_add(int id, int type, int jobid, const char *name)
{
    standin_entity e{id, type, type == DML_ENT_TYPE_JOB ? id : jobid, ""};
    std::strncpy(e.name, name ? name : "", LEN_NAME);
    entities.push_back(e);
    return E_OK;
}

int dml__data_standin_is_job(int id)
{
    const standin_entity *e = find(id);
    return e && e->type == DML_ENT_TYPE_JOB;
}

int dml__data_get(int id, const dml_data_arg *args, int num_args)
{
    GEN_ASSERT(L_PTR(args) && num_args >= 0, 40001);
    const standin_entity *e = find(id);
    if (!e)
        return 40002;
    for (int i = 0; i < num_args; i++) {
        if (std::strcmp(args[i].name, "name") == 0)
            std::strcpy((char *)args[i].value, e->name);
        else if (std::strcmp(args[i].name, "jobid") == 0)
            *(int *)args[i].value = e->jobid;
        else
            return 40001;
    }
    return E_OK;
}
