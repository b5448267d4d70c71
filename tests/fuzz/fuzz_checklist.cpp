/* fuzz_checklist.cpp
 *     One action folder of a checklist: definition header, results header,
 *     report text and tags, and a layer's result display and measurement
 *     files. The input holds the six files in that order, each ended by a
 *     line "#--" (a file left out is missing); the action is read with its
 *     results, then its online results from the same files. */
#include "fuzz_reader.h"

#include "iol_chk.h"

static const char *const parts[] = {"def/hdr",         "res/hdr",          "res/report/text",
                                    "res/report/tags", "res/sres/top/disp", "res/sres/top/meas"};
static const char act_dir[] = "steps/pcb/chk/c/actions";

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::drop("steps/pcb/chk");
    const std::string in((const char *)data, size);
    size_t at = 0;
    for (const char *part : parts) {
        if (at > in.size())
            break;
        size_t end = in.find("#--\n", at);
        size_t next = end == std::string::npos ? in.size() + 1 : end + 4;
        if (end == std::string::npos)
            end = in.size();
        std::string body = in.substr(at, end - at);
        fuzz::put(std::string(act_dir) + "/1/" + part, (const uint8_t *)body.data(), body.size());
        if (std::string(part).compare(0, 4, "res/") == 0)
            fuzz::put(std::string(act_dir) + "/1/ol_" + part, (const uint8_t *)body.data(), body.size());
        at = next;
    }
    int chkid = NULL_DID;
    int status = dml__act_chk_create("c", fuzz::world().stp, 0, &chkid);
    if (status != E_OK)
        return status;
    const std::string acts = fuzz::world().dir + "/" + act_dir;
    status = iol__corsane_chk_read_act(chkid, acts.c_str(), "1", IOL_CHK_MODE_DEF_RES);
    if (status == E_OK)
        status = iol__corsane_chk_read_act(chkid, acts.c_str(), "1", IOL_CHK_MODE_OL_RES);
    return status;
}
