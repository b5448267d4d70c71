/* dml_standin.cpp
 *     Stand-ins for the data model's start-up services until they are built. */
#include "dml.h"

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
