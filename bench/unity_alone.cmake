# The benchmark sources that compile by themselves, outside the unity batches
# of their program (see bench/CMakeLists.txt): each shares a file-local name
# (a static or anonymous-namespace helper, a constant) with another source of
# its program. A new source that clashes stops the build ("redefinition of",
# "is ambiguous", in a file included from
# build/bench/unity/jox_bench_<module>_<k>.cpp): add the source the error
# names (or the one the note names) here.
set(JOX_BENCH_ALONE_bench_dml
  dml/dml_f_bench.cpp dml/dml_f_filter_bench.cpp dml/dml_f_hist_bench.cpp
  dml/dml_fglobal_ops_bench.cpp dml/dml_fsymlib_cont_bench.cpp dml/dml_fsymlib_fill_bench.cpp
  dml/dml_fsymlib_ring_bench.cpp dml/dml_ftravel_bench.cpp dml/dml_ftravel_hist_bench.cpp
  dml/dml_hdinets_bench.cpp dml/dml_rel_fglobal_bench.cpp dml/dml_rout_bench.cpp)
set(JOX_BENCH_ALONE_bench_edt
  edt/edt_ffilter_bench.cpp edt/edt_fselect_bench.cpp edt/edt_fselect_buf_bench.cpp
  edt/edt_fselect_stretch_bench.cpp
  edt/edt_gsnap_bench.cpp edt/edt_lyr_clip_bench.cpp edt/edt_sp_bench.cpp edt/edt_sp_cut_bench.cpp
  edt/edt_stp_auto_bench.cpp)
set(JOX_BENCH_ALONE_bench_gdm
  gdm/gdm_eda_step_bench.cpp gdm/gdm_gdisp_bench.cpp)
set(JOX_BENCH_ALONE_bench_gui
  gui/gui_xqt_paint_bench.cpp gui/gui_zdraw_bench.cpp)
set(JOX_BENCH_ALONE_bench_iol
  iol/iol_corsane_features_write_bench.cpp iol/iol_corsane_rel_bench.cpp
  iol/iol_corsane_save_bench.cpp iol/iol_eda_bench.cpp iol/iol_hxtx_eda_bench.cpp
  iol/iol_hxtx_out_bench.cpp iol/iol_hxtx_write_bench.cpp)
set(JOX_BENCH_ALONE_bench_jox
  jox/jox_edt_lyr_bench.cpp)
set(JOX_BENCH_ALONE_bench_mat
  mat/mat_dcont_graph_bench.cpp mat/mat_dcont_merge_bench.cpp mat/mat_fill_scan_bench.cpp
  mat/mat_raster_sym_bench.cpp)
