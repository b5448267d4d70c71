/* Closes message boxes that no test of test_jox answers. */
#include "../gui/gui_stray_box.h"
