/* The configuration rows the job database reads, registered once so that the
 * tests can set them at the viewer level. */
#ifndef JOX_TESTS_IOL_CFG_ROWS_H
#define JOX_TESTS_IOL_CFG_ROWS_H

#include "gen.h"

#include <gtest/gtest.h>

inline void iol_test_cfg_rows()
{
    if (gen__cfg_find("y2k_last_saved") >= 0)
        return;
    const int levels = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    const char *names[] = {"y2k_last_saved", "organization"};
    gen_cfg_param_struc rows[2] = {};
    for (int i = 0; i < 2; i++) {
        rows[i].type = GEN_CFG_TEXT;
        rows[i].name = names[i];
        rows[i].max_len = 512;
        rows[i].loc_mask = levels;
        rows[i].def_val = "";
    }
    EXPECT_EQ(gen__cfg_params_set(rows, 2), E_OK);
}

/* The rows the data files and layers read, in the forms of the parameter
 * table: booleans for compression and polygon direction, texts for the rest. */
inline void iol_test_cfg_rows_files()
{
    if (gen__cfg_find("iol_create_checksum") >= 0)
        return;
    const int levels = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    struct {
        const char *name;
        int type;
        const char *def;
    } defs[] = {{"iol_create_checksum", GEN_CFG_TEXT, ""},      {"iol_min_f_comp", GEN_CFG_TEXT, ""},
                {"iol_img_use_plotprms", GEN_CFG_TEXT, ""},     {"iol_compress_hxt_files", GEN_CFG_BOOL, "yes"},
                {"iol_keep_polygon_direction", GEN_CFG_BOOL, "yes"}};
    gen_cfg_param_struc rows[5] = {};
    for (int i = 0; i < 5; i++) {
        rows[i].type = defs[i].type;
        rows[i].name = defs[i].name;
        rows[i].max_len = 512;
        rows[i].loc_mask = levels;
        rows[i].def_val = defs[i].def;
    }
    EXPECT_EQ(gen__cfg_params_set(rows, 5), E_OK);
}

#endif
