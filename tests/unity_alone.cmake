# The test sources that compile on their own, outside the unity batches (see
# jox_test_sources in CMakeLists.txt): each shares a file-local name (a static
# or anonymous-namespace helper, a fixture) with another source of its program.
set(JOX_TEST_ALONE_test_edt
  edt/edt_sp_cmd_test.cpp)
set(JOX_TEST_ALONE_test_edt_win
  edt/edt_dim_elem_win.cpp edt/edt_dim_mouse_win.cpp edt/edt_dim_popup_win.cpp edt/edt_dim_win.cpp
  edt/edt_eda_edit_win.cpp edt/edt_eda_info_win.cpp edt/edt_eda_win.cpp edt/edt_efilter_win.cpp
  edt/edt_fsearch_win.cpp edt/edt_fselect_ops_win.cpp edt/edt_fselect_win.cpp edt/edt_gdi_win.cpp
  edt/edt_gdi_zoom_win.cpp edt/edt_gdisp_view_win.cpp)
set(JOX_TEST_ALONE_test_gui
  gui/gui_page_print_test.cpp gui/gui_page_test.cpp gui/gui_pixb_test.cpp gui/gui_popup_test.cpp)
set(JOX_TEST_ALONE_test_jox
  jox/jox_edt_da_test.cpp jox/jox_edt_pages_test.cpp jox/jox_edt_zoom_test.cpp
  jox/jox_main_cfg_test.cpp)
set(JOX_TEST_ALONE_test_wox
  wox/wox_page_test.cpp)
