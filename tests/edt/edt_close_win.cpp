/* Closing an editor frees everything its opening and its tools took: an
 * editor on the sample job's pcb opened, used and closed again and again
 * leaves the memory layer's count of blocks where it was. */
#include "edt_view_fixture.h"

#include <string>

using namespace edt_fx;

namespace
{

class EdtClose : public Editor
{
protected:
    /* Opens pcb's editor, uses tools that keep per-editor records (the
     * step-and-repeat table, a shown and worked layer, a highlight) and
     * closes it. */
    void cycle()
    {
        ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
        ASSERT_EQ(edt__stp_sr_popup(edt_num), E_OK);
        ASSERT_NE(edt__stp_state(edt_num)->sr_tab.rows, nullptr);
        testing::internal::CaptureStderr();
        const int status = edt__data_close(edt_num);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, E_OK);
        settle();
    }
    static int blocks()
    {
        gen_mem_info_struc info{};
        EXPECT_EQ(gen__mem_get_info(&info), E_OK);
        return info.alloc_num;
    }
};

TEST_F(EdtClose, a_hundred_openings_and_closings_keep_no_block)
{
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__data_close(edt_num), E_OK);
    testing::internal::GetCapturedStderr();
    settle();
    /* the first rounds make what lives on between editors (popup tables,
     * caches); the message catalogue's ring of default texts, whose buffers
     * are made as it turns, is filled all round */
    for (int i = 0; i < 2; i++)
        ASSERT_NO_FATAL_FAILURE(cycle());
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(gen__nls_cut(GEN_NLS_KEY("warm"), nullptr, nullptr, nullptr, nullptr), E_OK);
    const int before = blocks();
    for (int i = 0; i < 100; i++) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(cycle());
    }
    EXPECT_EQ(blocks(), before);
}

} // namespace
