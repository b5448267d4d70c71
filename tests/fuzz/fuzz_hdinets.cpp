/* fuzz_hdinets.cpp
 *     The HDI netlist file of the step "pcb" (steps/pcb/eda/hdi_netlist). The
 *     reader needs the step's EDA data: the set-up reads, once, EDA data of
 *     two packages (CHIP with pins 1 and 2, CONN with pins A and B) and a top
 *     component layer placing U1 (a CHIP) and J1 (a CONN), so that dies,
 *     BGAs and gate pins of an input can be tied to components. */
#include "fuzz_reader.h"

#include "iol_eda_comp.h"

static void setup(void)
{
    static const char comps[] = "CMP 0 1 1 0.0 N U1 CHIP\n"
                                "TOP 0 0.97 1 0.0 N 0 0 1\n"
                                "TOP 1 1.03 1 0.0 N 1 0 2\n"
                                "#\n"
                                "CMP 1 1.5 2 90.0 N J1 CONN\n"
                                "TOP 0 1.45 2 90.0 N 1 1 A\n"
                                "TOP 1 1.55 2 90.0 N 1 0 B\n";
    const int stp = fuzz::world().stp;
    int comp = NULL_DID;
    if (dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", stp, 0, &comp) != E_OK)
        fuzz::fail("component layer");
    fuzz::put_component_step("pcb", "NET N1\n"
                                    "SNT TOP T 0 0\n"
                                    "NET N2\n"
                                    "SNT TOP T 1 1\n");
    std::string dir = fuzz::world().dir + "/steps/pcb/eda";
    if (iol__eda_read(stp, dir.c_str(), "layers", "components") != E_OK)
        fuzz::fail("EDA data of pcb");
    std::string path = fuzz::put("steps/pcb/layers/comp_+_top/components", (const uint8_t *)comps, sizeof comps - 1);
    if (iol__eda_read_comps(stp, path.c_str(), comp, 0) != E_OK)
        fuzz::fail("components of pcb");
}

static int registered = fuzz::on_setup(setup);

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/eda/hdi_netlist", data, size);
    return iol__hdinets_read(fuzz::world().stp);
}
