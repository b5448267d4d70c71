/* edt_lyr_tools_p.h
 *     What the layer operations of edt_lyr_tools.h share: the editor behind a
 *     number or a page, a command's fields read and set through the command
 *     language, entity properties, the popups' element builders and the
 *     change-or-create question. Private to the edt_lyr_* sources. */
#ifndef JOX_EDT_LYR_TOOLS_P_H
#define JOX_EDT_LYR_TOOLS_P_H

#include "edt.h"
#include "edt_lyr_frame.h"

#include "gui.h"
#include "gui_screen.h"
#include "dml_stp_fill.h"

#include <cstdio>
#include <cstring>

namespace edt_lyr_p {

/* The editor behind a number or a page, the commands' fields, entity
 * properties and the popups' element builders are the layer operations'
 * common ones. */
using namespace edt_lyr_frame;

/* A layer of a step by name, NULL_DID when there is none. */
inline int find_lyr(int stpid, const char *name, int *lyrid_p)
{
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, lyrid_p));
    if (!exists)
        *lyrid_p = NULL_DID;
    return E_OK;
}

/* "Layer - %s will be changed. Continue ?" for a layer of the step, "Layer
 * - %s does not exist. Create it ?" for a missing one: 0 for Yes, 131013. */
inline int ask_change_or_create(int edt_num, int stpid, const char *name)
{
    int lyrid = NULL_DID;
    GEN_RAISE(find_lyr(stpid, name, &lyrid));
    char question[LEN_DESC + 1] = "";
    std::snprintf(question, sizeof(question),
                  gen__nls_nlst(lyrid != NULL_DID ? GEN_NLS_KEY("Layer - %s will be changed. Continue ?")
                                                  : GEN_NLS_KEY("Layer - %s does not exist. Create it ?")),
                  name);
    GEN_RAISE(edt__lyr_ask(edt_num, question));
    return E_OK;
}

/* A name field's list button: the "Layers Popup" of every layer of the
 * editor's step, its choice handed to rtn. */
inline int list_lyrs(int pd, int type_mask, edt_lyr_list_rtn rtn)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, type_mask, 0, 0, rtn));
    return E_OK;
}

} // namespace edt_lyr_p

#endif
