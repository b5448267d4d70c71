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
