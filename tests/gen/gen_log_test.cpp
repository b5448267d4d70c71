/* Reporter: status convention and trace macros. */
#include "gen.h"

#include <gtest/gtest.h>

static int inner(int bad) { GEN_ASSERT(!bad, 4001); return E_OK; }
static int middle(int bad) { GEN_RAISE(inner(bad)); return E_OK; }

TEST(gen_log, raise_passes_innermost_status)
{
    EXPECT_EQ(middle(0), E_OK);
    EXPECT_EQ(middle(1), 4001);
    EXPECT_FALSE(L_PTR((void *)1000));
    EXPECT_TRUE(L_PTR((void *)1001));
}
