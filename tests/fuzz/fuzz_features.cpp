/* fuzz_features.cpp
 *     A layer's features file (symbol table, attribute tables, features,
 *     surfaces) read into the layer "top", twice: the features and text
 *     modules keep buffers from one reading for the next, so a leak shows as
 *     blocks the second reading of the same input keeps beyond the first.
 *     The job's attribute table defines feature attributes of every type
 *     (system ones among them), so that the attribute part of a record is
 *     read into values and checked, not dropped as unknown. */
#include "fuzz_reader.h"

static void setup(void)
{
    static const char userattr[] = "BOOLEAN {\n NAME=.smd\n ENTITY=FEATURE\n DEF=NO\n}\n"
                                   "TEXT {\n NAME=.string\n MIN_LEN=0\n MAX_LEN=40\n ENTITY=FEATURE\n}\n"
                                   "OPTION {\n NAME=.pad_usage\n OPTIONS=toeprint;via;g_fiducial;l_fiducial\n"
                                   " DELETED=NO;NO;YES;NO\n ENTITY=FEATURE\n DEF=toeprint\n}\n"
                                   "INTEGER {\n NAME=.rout_chain\n MIN_VAL=0\n MAX_VAL=1000\n ENTITY=FEATURE\n"
                                   " DEF=0\n}\n"
                                   "INTEGER {\n NAME=.extended\n MIN_VAL=0\n MAX_VAL=10\n ENTITY=FEATURE\n DEF=0\n}\n"
                                   "FLOAT {\n NAME=depth\n MIN_VAL=0\n MAX_VAL=2\n ENTITY=FEATURE\n DEF=0.5\n"
                                   " UNITS=INCH_MM\n}\n"
                                   "TEXT {\n NAME=note\n MIN_LEN=0\n MAX_LEN=8\n ENTITY=JOB\n}\n";
    fuzz::read_twice = true;
    std::string path = fuzz::put("misc/userattr", (const uint8_t *)userattr, sizeof userattr - 1);
    if (iol__serv_read_atr(fuzz::world().atrid, path.c_str(), 0) != E_OK)
        fuzz::fail("attribute definitions");
    /* the layer was made before the definitions: its store grows to them */
    if (dml__fatr_job_refresh(fuzz::world().job) != E_OK)
        fuzz::fail("attribute store of the layer");
}
static int set_up = fuzz::on_setup(setup);

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/layers/top/features", data, size);
    return iol__corsane_read_features(path.c_str(), fuzz::world().lyr);
}
