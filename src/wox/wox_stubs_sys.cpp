/* wox_stubs_sys.cpp
 *     Functions of the full system's job pages that this system does not carry
 *     and nothing here calls: each reports that it was reached (the silent
 *     ones not even that) and answers with success. */
#include "wox.h"

// Reports its own name through jox__stubs_print and answers E_OK. A caller that checks the status
// therefore goes on as if the command had been carried out; no state is read or changed.
int wox__aif_translate_comm(void)
{
    jox__stubs_print("wox__aif_translate_comm");
    return E_OK;
}

// Takes no arguments and changes nothing. It only prints its name, so output captured from a run
// shows that this call was reached.
int wox__bom_change_view(void)
{
    jox__stubs_print("wox__bom_change_view");
    return E_OK;
}

int wox__bom_close(void)
{
    jox__stubs_print("wox__bom_close");
    return E_OK;
}

int wox__bom_highlight(void)
{
    jox__stubs_print("wox__bom_highlight");
    return E_OK;
}

int wox__bom_highlight_rec(void)
{
    jox__stubs_print("wox__bom_highlight_rec");
    return E_OK;
}

int wox__bom_highlight_reset(void)
{
    jox__stubs_print("wox__bom_highlight_reset");
    return E_OK;
}

// Same shape as its neighbours: prints the name and returns E_OK. There is no line number or
// record to show, since the function takes none.
int wox__bom_line_show(void)
{
    jox__stubs_print("wox__bom_line_show");
    return E_OK;
}

int wox__bom_open(void)
{
    jox__stubs_print("wox__bom_open");
    return E_OK;
}

int wox__bom_print(void)
{
    jox__stubs_print("wox__bom_print");
    return E_OK;
}

// The name is printed exactly as spelled here, so any search of captured output has to use this
// spelling.
int wox__clipb_get_job_step_id_witout_read(void)
{
    jox__stubs_print("wox__clipb_get_job_step_id_witout_read");
    return E_OK;
}

int wox__inp_dcodes_match(void)
{
    jox__stubs_print("wox__inp_dcodes_match");
    return E_OK;
}

int wox__inp_dcodes_reset(void)
{
    jox__stubs_print("wox__inp_dcodes_reset");
    return E_OK;
}

int wox__inp_identify(void)
{
    jox__stubs_print("wox__inp_identify");
    return E_OK;
}

int wox__inp_show(void)
{
    jox__stubs_print("wox__inp_show");
    return E_OK;
}

// No mode is switched; the only effect is the printed name followed by E_OK.
int wox__net_mode(void)
{
    jox__stubs_print("wox__net_mode");
    return E_OK;
}

int wox__net_ref_update(void)
{
    jox__stubs_print("wox__net_ref_update");
    return E_OK;
}

int wox__out_asy(void)
{
    jox__stubs_print("wox__out_asy");
    return E_OK;
}

int wox__out_etec_parameters_set(void)
{
    jox__stubs_print("wox__out_etec_parameters_set");
    return E_OK;
}

// The last of these functions in this file, with the same print-and-succeed behaviour as the rest.
int wox__out_show(void)
{
    jox__stubs_print("wox__out_show");
    return E_OK;
}
