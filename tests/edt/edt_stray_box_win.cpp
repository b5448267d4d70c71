/* Closes message boxes that no test of test_edt_win answers. */
#include "gui/gui_stray_box.h"
