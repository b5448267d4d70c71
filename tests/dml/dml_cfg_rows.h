/* The configuration rows that the data model reads, registered once so that
 * the tests can set them at the viewer level (an unregistered name is
 * ignored by the configuration module). No check routines: the tests also
 * feed values the system's table would refuse. */
#ifndef JOX_TESTS_DML_CFG_ROWS_H
#define JOX_TESTS_DML_CFG_ROWS_H

#include "gen.h"

#include <gtest/gtest.h>

inline void dml_test_cfg_rows()
{
    if (gen__cfg_find("get_def_units") >= 0)
        return;
    const int levels = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    struct {
        int type;
        const char *name;
        const char *def;
    } defs[] = {{GEN_CFG_TEXT, "get_def_units", "inch"},
                {GEN_CFG_TEXT, "single_copper_board_default_side", "none"},
                {GEN_CFG_TEXT, "default_ref_lyrtype", "sig"},
                {GEN_CFG_BOOL, "ent_name_correct", "no"},
                {GEN_CFG_BOOL, "edt_sym_hi_prec", "no"},
                {GEN_CFG_INT, "out_break_arc_k", "200"},
                {GEN_CFG_TEXT, "edt_resize_rect_rc", ""},
                {GEN_CFG_TEXT, "edt_resize_oct_corners", ""},
                {GEN_CFG_BOOL, "sip_repair_input", "no"},
                {GEN_CFG_BOOL, "sip_enable_input", "no"},
                {GEN_CFG_BOOL, "attr_value_correct", "no"},
                {GEN_CFG_BOOL, "edt_display_lyr_comment_attr", "no"},
                {GEN_CFG_TEXT, "eda_pkg_centroid_type", "Body"},
                {GEN_CFG_TEXT, "iol_output_neutralized_packages", "no"},
                {GEN_CFG_TEXT, "edt_highest_accuracy_envelope", ""},
                {GEN_CFG_INT, "edt_t_envelope_mode", "1"},
                {GEN_CFG_TEXT, "eda_allow_dup_comp_name", "no"}};
    const int num = (int)(sizeof(defs) / sizeof(defs[0]));
    gen_cfg_param_struc rows[num] = {};
    for (int i = 0; i < num; i++) {
        rows[i].type = defs[i].type;
        rows[i].name = defs[i].name;
        rows[i].max_len = 64;
        rows[i].loc_mask = levels;
        rows[i].def_val = defs[i].def;
        rows[i].min = 0;
        rows[i].max = 1000;
    }
    EXPECT_EQ(gen__cfg_params_set(rows, num), E_OK);
}

#endif
