/* jox_test_paths.h
 *     Paths the test programs need that are only known when the build is
 *     configured: the checkout, the test data and the helper programs. Each
 *     test program gets them from a small generated source file, so every test
 *     source compiles to the same object in any checkout and the compiler cache
 *     serves it across checkouts. Every test source includes this file first
 *     (the build adds it). */
#ifndef JOX_TEST_PATHS_H
#define JOX_TEST_PATHS_H

const char *jox_test_source_dir(void);
const char *jox_test_data_dir(void);
const char *jox_test_exit_tool(void);
const char *jox_test_cop_run_tool(void);

#define JOX_SOURCE_DIR jox_test_source_dir()
#define JOX_TEST_DATA jox_test_data_dir()
#define JOX_TEST_EXIT_TOOL jox_test_exit_tool()
#define JOX_COP_RUN_TOOL jox_test_cop_run_tool()

#endif
