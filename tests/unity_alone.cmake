# The test sources that compile by themselves, outside the unity batches of
# their program (see jox_test_sources in tests/CMakeLists.txt): each shares a
# file-local name (a static or anonymous-namespace helper, a constant, a
# fixture) with another source of its program; jox_edt_zoom_test and
# wox_page_test stand apart because a using-directive of edt_fx (in
# jox_edt_zoom_test, in the wox list tests) makes gui_page_fixture.h's settle
# ambiguous in a later source of the batch (jox_main_hooks_test,
# wox_page_test). All the other sources of a
# program compile together without a clash, whatever the batches; a new
# source that clashes stops the build ("redefinition of", "is ambiguous", in
# a file included from build/tests/unity/jox_test_<program>_<k>.cpp): add the
# source the error names (or the one the note names) here, or better move the
# shared helper into a header of the test folder.
set(JOX_TEST_ALONE_test_edt_win
  edt/edt_gdi_win.cpp edt/edt_gdi_zoom_win.cpp edt/edt_rbsnap_win.cpp edt/edt_stp_prof_win.cpp)
set(JOX_TEST_ALONE_test_jox
  jox/jox_edt_zoom_test.cpp)
set(JOX_TEST_ALONE_test_wox
  wox/wox_page_test.cpp)
