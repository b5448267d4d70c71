/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     start-up services do nothing and the event loop returns at once; the
 *     no-display flag is a plain flag. */
#include "gui.h"

static int no_display_flag = 0;

/* gui_x: the global no-display flag. */
int gui__x_no_display(void)
{
    return no_display_flag;
}

/* gui_x: sets the global no-display flag. */
void gui__x_set_no_display(int flag)
{
    no_display_flag = flag;
}

int gui__xm_init(int flag, int colors)
{
    (void)flag;
    (void)colors;
    return E_OK;
}

void gui__xm_process_events(void) {}

int gui__xm_read_tips(const char *dir)
{
    (void)dir;
    return E_OK;
}

int gui__xm_main_loop(int page, gui_xm_before_rtn before, gui_xm_after_rtn after, gui_xm_timer_rtn timer, int period)
{
    (void)page;
    (void)before;
    (void)after;
    (void)timer;
    (void)period;
    return E_OK;
}

int gui__x_set_args(const gen_arg_struc *args, int num_args)
{
    (void)args;
    (void)num_args;
    return E_OK;
}

int gui__x_set_pixmaps_rtn(gui_x_pixmaps_rtn rtn)
{
    (void)rtn;
    return E_OK;
}

int gui__x_set_jpeg_rtns(void *write_rtn, void *read_rtn)
{
    (void)write_rtn;
    (void)read_rtn;
    return E_OK;
}

int gui__x_set_trans_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

int gui__x_set_path_rtn(gui_x_path_rtn rtn)
{
    (void)rtn;
    return E_OK;
}

int gui__page_init(void *print_rtn, const char *print_prog)
{
    (void)print_rtn;
    (void)print_prog;
    return E_OK;
}

void gui__util_set_viewer(int flag)
{
    (void)flag;
}

int gui__util_help_init(const char *dir)
{
    (void)dir;
    return E_OK;
}

int gui__util_progress_init(void)
{
    return E_OK;
}
