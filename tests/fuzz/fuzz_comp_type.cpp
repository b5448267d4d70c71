/* fuzz_comp_type.cpp
 *     A component-type table file applied to the EDA data of the step "pcb"
 *     (the file's header, delimiter, attribute and entry lines). */
#include "fuzz_reader.h"

static int edaid = NULL_DID;

static void setup(void)
{
    if (dml__data_create(DML_ENT_TYPE_EDA, "eda", fuzz::world().stp, 0, &edaid) != E_OK)
        fuzz::fail("eda");
}

static int registered = fuzz::on_setup(setup);

int fuzz_read(const uint8_t *data, size_t size)
{
    const std::string path = fuzz::put("comp_type_table", data, size);
    int found = 0, not_found = 0, num_keys = 0;
    char **keys = nullptr;
    int status = dml__eda_comp_type_table_apply(edaid, 2, path.c_str(), 0, &found, &not_found, &keys, &num_keys);
    for (int i = 0; i < num_keys; i++)
        GEN_FREE(keys[i]);
    if (keys)
        GEN_FREE(keys);
    return status;
}
