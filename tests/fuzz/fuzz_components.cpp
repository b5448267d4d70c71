/* fuzz_components.cpp
 *     A component layer's "components" file, read into the top component
 *     layer of a step "cmp" with EDA data of two packages. */
#include "fuzz_reader.h"

#include "iol_eda_comp.h"

static int stp = NULL_DID, comp = NULL_DID;

static void setup(void)
{
    int top = NULL_DID;
    if (dml__data_create(DML_ENT_TYPE_STP, "cmp", fuzz::world().job, 0, &stp) != E_OK ||
        dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &top) != E_OK ||
        dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", stp, 0, &comp) != E_OK)
        fuzz::fail("step cmp");
    fuzz::put_component_step("cmp", "NET GND\n"
                                    "SNT TOP T 0 0\n"
                                    "NET SIG\n"
                                    "SNT TOP T 0 1\n");
}

static int registered = fuzz::on_setup(setup);

/* The EDA data is read again for each input: the components read belong to
 * the EDA record, whose deletion after the input empties the layer. */
int fuzz_read(const uint8_t *data, size_t size)
{
    std::string dir = fuzz::world().dir + "/steps/cmp/eda";
    if (iol__eda_read(stp, dir.c_str(), "layers", "components") != E_OK)
        fuzz::fail("EDA data of cmp");
    std::string path = fuzz::put("steps/cmp/layers/comp_+_top/components", data, size);
    return iol__eda_read_comps(stp, path.c_str(), comp, 0);
}
