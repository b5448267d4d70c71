/* Fixture of the class filler tests: the imperial setup of mat__fill_setup_init
 * (overlap and accuracy 2,540, min_round 5,080, max_round 650,240) as the
 * current setup, a stroke container, and the fill edge set of an island. */
#ifndef JOX_TESTS_MAT_FILL_CLASS_FIXTURE_H
#define JOX_TESTS_MAT_FILL_CLASS_FIXTURE_H

#include "mat.h"

#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

struct mat_fill_class_f : testing::Test {
    fill_setup fs{};
    fill_lines fl{};
    void SetUp() override
    {
        ASSERT_EQ(mat__fill_setup_init(&fs, 0), 0);
        mat_fill_cur_setup = &fs;
        ASSERT_EQ(mat__fill_init_once(), 0);
        ASSERT_EQ(mat__fill_lines_init(&fl, 100), 0);
        mat__cop_cont_clear(&mat_fill_edges);
    }
    void TearDown() override
    {
        edge_index(false);
        mat__fill_lines_free(&fl);
        mat__cop_cont_clear(&mat_fill_edges);
        mat_fill_cur_setup = &mat_fill_imperial_setup;
    }
    /* The fill edge set with or without its grid index (emptied), as a
     * partition of the setup would have it. */
    void edge_index(bool on)
    {
        fs.use_index = on ? 1 : 0;
        mat_fill_cur_setup = &fs;
        ASSERT_EQ(mat__fill_prepare_partition(), 0);
    }
    /* The fill edge set becomes the boundary of the island. */
    void island(const mat_cont_struc *cont)
    {
        ASSERT_EQ(mat__fill_copy_cont(cont, &mat_fill_edges, 0, 0, FILL_MODE_BOUNDARY), 0);
    }
    /* The polygon as its own island, classified and filled. */
    int fill(mat_poly_struc *poly, int *cls = nullptr)
    {
        island(poly);
        int c = -1;
        int st = mat__fill_poly_class(poly, &c);
        if (cls)
            *cls = c;
        if (st != 0)
            return st;
        return mat__fill_poly_by_class(poly, c, &fl);
    }
};

#endif
