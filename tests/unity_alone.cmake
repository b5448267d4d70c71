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
set(JOX_TEST_ALONE_test_jox
  jox/jox_edt_da_test.cpp jox/jox_edt_pages_test.cpp jox/jox_edt_zoom_test.cpp
  jox/jox_main_cfg_test.cpp)
set(JOX_TEST_ALONE_test_mat
  mat/mat_cont_edges_test.cpp mat/mat_cop_merge_test.cpp mat/mat_cop_result_test.cpp
  mat/mat_cop_select_test.cpp mat/mat_fill_scan_test.cpp mat/mat_int_seg_cont_test.cpp
  mat/mat_place_props_test.cpp mat/mat_place_test.cpp mat/mat_raster_test.cpp mat/mat_sip_test.cpp)
set(JOX_TEST_ALONE_test_wox
  wox/wox_page_test.cpp)
