/* fuzz_components.cpp
 *     A component layer's "components" file, read into the top component
 *     layer of a step "cmp" with EDA data of two packages. */
#include "fuzz_reader.h"

#include "iol_eda_comp.h"

static int stp = NULL_DID, comp = NULL_DID;

static void setup(void)
{
    static const char matrix[] = "STEP {\n COL=1\n NAME=CMP\n}\n"
                                 "LAYER {\n ROW=1\n CONTEXT=BOARD\n TYPE=COMPONENT\n NAME=COMP_+_TOP\n"
                                 " POLARITY=POSITIVE\n}\n"
                                 "LAYER {\n ROW=2\n CONTEXT=BOARD\n TYPE=SIGNAL\n NAME=TOP\n"
                                 " POLARITY=POSITIVE\n}\n";
    static const char eda[] = "HDR fuzz\n"
                              "LYR top\n"
                              "NET GND\n"
                              "SNT TOP T 0 0\n"
                              "NET SIG\n"
                              "SNT TOP T 0 1\n"
                              "PKG CHIP 0.06 -0.05 -0.025 0.05 0.025\n"
                              "RC -0.05 -0.025 0.1 0.05\n"
                              "PIN 1 S -0.03 0 0 E S\n"
                              "RC -0.045 -0.015 0.03 0.03\n"
                              "PIN 2 S 0.03 0 0 U D\n"
                              "SQ 0.03 0 0.015\n"
                              "PKG CONN 0.1 -0.1 -0.04 0.1 0.04\n"
                              "RC -0.1 -0.04 0.2 0.08\n"
                              "PIN A T -0.05 0 0 N T\n"
                              "CR -0.05 0 0.02\n"
                              "PIN B T 0.05 0 0 U H\n"
                              "CR 0.05 0 0.02\n";
    int top = NULL_DID;
    if (dml__data_create(DML_ENT_TYPE_STP, "cmp", fuzz::world().job, 0, &stp) != E_OK ||
        dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &top) != E_OK ||
        dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", stp, 0, &comp) != E_OK)
        fuzz::fail("step cmp");
    fuzz::put("matrix/matrix", (const uint8_t *)matrix, sizeof matrix - 1);
    int lstid = NULL_DID;
    if (iol__corsane_read_matrix(fuzz::world().job, "matrix", &lstid) != E_OK)
        fuzz::fail("matrix");
    fuzz::put("steps/cmp/eda/data", (const uint8_t *)eda, sizeof eda - 1);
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
