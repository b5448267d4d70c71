/* fuzz_relations.cpp
 *     A layer's relations file (dimensions and connections between its
 *     features), read for the layer "rel" that holds four lines. */
#include "fuzz_reader.h"

#include "iol_rel.h"

// Made once by setup, before any reading takes its snapshot of entities, so read_once never
// deletes it; each input's relation entity is made under it.
static int rel_lyr = NULL_DID;

static void setup(void)
{
    // Four lines in inches tracing the closed square (0,0), (1,0), (1,1), (0,1) back to (0,0), the
    // features that the relations read later can refer to.
    static const char features[] = "UNITS=INCH\n"
                                   "$0 r10\n"
                                   "#\n"
                                   "L 0 0 1 0 0 P 0\n"
                                   "L 1 0 1 1 0 P 0\n"
                                   "L 1 1 0 1 0 P 0\n"
                                   "L 0 1 0 0 0 P 0\n";
    if (dml__data_create(DML_ENT_TYPE_LYR, "rel", fuzz::world().stp, 0, &rel_lyr) != E_OK)
        fuzz::fail("layer rel");
    // sizeof less one leaves out the string's terminating null.
    std::string path = fuzz::put("steps/pcb/layers/rel/features", (const uint8_t *)features, sizeof features - 1);
    if (iol__corsane_read_features(path.c_str(), rel_lyr) != E_OK)
        fuzz::fail("features of rel");
}

// Runs at static initialisation, so world() finds setup registered when the first input makes the
// job.
static int registered = fuzz::on_setup(setup);

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/layers/rel/relation/relations", data, size);
    int relid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_REL, "relation", rel_lyr, 0, &relid);
    if (status != E_OK)
        return status;
    return iol__corsane_read_relations_file(relid, rel_lyr, path.c_str());
}
