# The test sources that compile by themselves, outside the unity batches of
# their program (see jox_test_sources in tests/CMakeLists.txt): each shares a
# file-local name (a static or anonymous-namespace helper, a constant, a
# fixture) with another source of its program. All the other sources of a
# program compile together without a clash, whatever the batches; a new
# source that clashes stops the build ("redefinition of", "is ambiguous", in
# a file included from build/tests/unity/jox_test_<program>_<k>.cpp): add the
# source the error names (or the one the note names) here, or better move the
# shared helper into a header of the test folder.
set(JOX_TEST_ALONE_test_edt
  edt/edt_sp_cmd_test.cpp edt/edt_sp_cut_test.cpp edt/edt_stp_test.cpp)
set(JOX_TEST_ALONE_test_edt_win
  edt/edt_gdi_win.cpp edt/edt_gdi_zoom_win.cpp edt/edt_rbsnap_win.cpp edt/edt_stp_prof_win.cpp)
set(JOX_TEST_ALONE_test_gdm
  gdm/gdm_eda_test.cpp gdm/gdm_fsym_pop_test.cpp)
set(JOX_TEST_ALONE_test_gui
  gui/gui_page_print_test.cpp gui/gui_page_test.cpp gui/gui_pixb_test.cpp gui/gui_popup_test.cpp
  gui/gui_qt_list_test.cpp gui/gui_qt_lview_test.cpp gui/gui_qt_text_test.cpp
  gui/gui_screen_test.cpp gui/gui_util_test.cpp gui/gui_xqt_paint_test.cpp gui/gui_zinput_test.cpp)
set(JOX_TEST_ALONE_test_iol
  iol/iol_corsane_features_write_test.cpp iol/iol_corsane_job_test.cpp
  iol/iol_corsane_open_test.cpp iol/iol_corsane_read_save_test.cpp iol/iol_corsane_save_test.cpp
  iol/iol_eda_comp_test.cpp iol/iol_eda_data_test.cpp iol/iol_f_fill_round_test.cpp
  iol/iol_fsymlib_fill_travel_test.cpp iol/iol_hxtx_eda_test.cpp iol/iol_hxtx_golden_test.cpp
  iol/iol_hxtx_net_test.cpp iol/iol_hxtx_test.cpp iol/iol_hxtx_write_test.cpp
  iol/iol_rout_round_test.cpp iol/iol_smd_round_test.cpp)
set(JOX_TEST_ALONE_test_jox
  jox/jox_edt_da_test.cpp jox/jox_edt_pages_test.cpp jox/jox_edt_zoom_test.cpp
  jox/jox_main_cfg_test.cpp)
set(JOX_TEST_ALONE_test_mat
  mat/mat_cont_edges_test.cpp mat/mat_cop_merge_test.cpp mat/mat_cop_result_test.cpp
  mat/mat_cop_select_test.cpp mat/mat_fill_scan_test.cpp mat/mat_int_seg_cont_test.cpp
  mat/mat_place_props_test.cpp mat/mat_place_test.cpp mat/mat_raster_test.cpp mat/mat_sip_test.cpp)
set(JOX_TEST_ALONE_test_wox
  wox/wox_page_test.cpp)
