/* An editor window whose main area took its drawing descriptor, and the
 * world box that area shows, for the tests of the view and its gestures. */
#ifndef JOX_TESTS_EDT_VIEW_FIXTURE_H
#define JOX_TESTS_EDT_VIEW_FIXTURE_H

#include "jox/jox_edt_fixture.h"

namespace edt_fx {

class MainView : public Editor
{
protected:
    int gd = -1;

    void SetUp() override
    {
        Editor::SetUp();
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
    }
    mat_limits_struc view()
    {
        int v[4] = {0, 0, 0, 0};
        EXPECT_EQ(gui__x_get_view_box(gd, v), E_OK);
        return {v[0], v[1], v[2], v[3]};
    }
};

} // namespace edt_fx

#endif
