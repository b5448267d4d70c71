/* An editor window whose main area took its drawing descriptor, and the
 * world box that area shows, for the tests of the view and its gestures. */
#ifndef JOX_TESTS_EDT_VIEW_FIXTURE_H
#define JOX_TESTS_EDT_VIEW_FIXTURE_H

#include "jox/jox_edt_fixture.h"

#include <QRect>
#include <algorithm>
#include <vector>

namespace edt_fx {

/* Opens a copy of a test job of tests/data/edt (or of the folder an
 * absolute path names) beside the sample job, which stays open for the
 * other tests (prepare may change the copy's files first); gives the id of
 * one of its steps. */
inline int open_job_copy(const char *src, const char *job, const char *step,
                         void (*prepare)(const std::string &dir) = nullptr)
{
    int jobid = NULL_DID, stp = NULL_DID;
    if (jox__db_get_job_id(job, &jobid) == E_OK && VALID_ID(jobid)) {
        /* still open from an earlier test */
        EXPECT_EQ(jox__db_get_entity_id(jobid, step, DML_ENT_TYPE_STP, 0, &stp), E_OK);
        return stp;
    }
    const std::string dir = work() + "/" + job;
    fs::remove_all(dir); /* a copy an earlier suite closed: start afresh */
    const std::string from = src[0] == '/' ? std::string(src) : std::string(JOX_TEST_DATA) + "/edt/" + src;
    fs::copy(from, dir, fs::copy_options::recursive);
    if (prepare)
        prepare(dir);
    testing::internal::CaptureStderr();
    EXPECT_EQ(csn__fwutil_job_add(dir.c_str(), job), E_OK);
    EXPECT_EQ(jox__db_open_job(job, &jobid), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(jox__db_get_entity_id(jobid, step, DML_ENT_TYPE_STP, 0, &stp), E_OK);
    return stp;
}

/* True while the job of that name is open with stp as its step of that name:
 * a step kept from an earlier test is opened again once another suite
 * closed every job. */
inline bool still_open(int stp, const char *job, const char *step)
{
    int jobid = NULL_DID, id = NULL_DID;
    if (stp == NULL_DID || jox__db_get_job_id(job, &jobid) != E_OK || !VALID_ID(jobid))
        return false;
    testing::internal::CaptureStderr();
    const bool same = jox__db_get_entity_id(jobid, step, DML_ENT_TYPE_STP, 0, &id) == E_OK && id == stp;
    testing::internal::GetCapturedStderr();
    return same;
}

/* An editor on a step of another open job (the step given, once the
 * viewer runs, by step_of), with top shown in the first slot and made the
 * work layer. */
class JobEditor : public Editor
{
protected:
    void TearDown() override
    {
        restore_features();
        Editor::TearDown();
    }
    /* Gives a feature an extension number (DML_ATR_EXTENDED_NONE for none).
     * A numbered feature loses its symbol, which taking the number away
     * does not give back: the feature comes back as the test found it at
     * the test's end (the jobs stay open for the other tests). */
    int set_extended(int lyrid, int ind, int value)
    {
        keep_feature(lyrid, ind);
        return dml__fatr_set_extended(lyrid, ind, value);
    }
    void keep_feature(int lyrid, int ind)
    {
        for (const Kept &k : kept)
            if (k.lyrid == lyrid && F_IND(&k.f) == ind)
                return;
        Kept k{lyrid, {}, 0};
        if (dml__f_get(lyrid, ind, &k.f, __FILE__, __LINE__) != E_OK)
            return;
        dml__fatr_get_extended(lyrid, ind, &k.extended);
        kept.push_back(k);
    }
    void restore_features()
    {
        testing::internal::CaptureStderr();
        for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
            if (IS_LYR(k->lyrid)) {
                EXPECT_EQ(dml__fatr_set_extended(k->lyrid, F_IND(&k->f), k->extended), E_OK);
                EXPECT_EQ(dml__f_replace(k->lyrid, &k->f, 1, 2, nullptr), E_OK);
            }
            dml__f_arr_free(&k->f, 1);
        }
        testing::internal::GetCapturedStderr();
        kept.clear();
    }
    struct Kept {
        int lyrid;
        dml_f_struc f;
        int extended;
    };
    std::vector<Kept> kept;

    void open_top(const char *job, int (*step_of)())
    {
        start_viewer(&JOB, &PCB);
        const int stpid = step_of();
        ASSERT_NE(stpid, NULL_DID);
        char step[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__data_get_name(stpid, step), E_OK);
        ASSERT_EQ(run_line(std::string("open_entity,job=") + job + ",type=step,name=" + step), E_OK);
        ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        keep_origin(stpid);
        settle();
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    }
};

class MainView : public Editor
{
protected:
    int gd = -1;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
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

/* The sample job's pcb with top shown and worked on, over the board's
 * 3 x 3 inches; the selection, highlights and the filter "popup" are
 * cleared after each test. */
class TopView : public MainView
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainView::SetUp());
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    }
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            edt__gdi_enter_mouse_state(edt_num, 0);
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
            run_edt("clear_highlight");
            run_edt("filter_reset,filter_name=popup");
        }
        MainView::TearDown();
    }
    /* The box of the pixels that differ between two pictures. */
    static QRect changed(const QImage &a, const QImage &b)
    {
        QRect r;
        for (int y = 0; y < std::min(a.height(), b.height()); y++)
            for (int x = 0; x < std::min(a.width(), b.width()); x++)
                if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    /* The pixels of a world box. */
    QRect box(int x1, int y1, int x2, int y2)
    {
        return QRect(pix(x1, y1), pix(x2, y2)).normalized();
    }
    QPoint pix(int x, int y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, x, y, &px, &py), E_OK);
        return {px, py};
    }
    /* The colour of a plane as rrggbb bits of a picture. */
    static QRgb plane_colour(int n)
    {
        int pixel = 0;
        EXPECT_EQ(gui__x_plane_color(n, &pixel), E_OK);
        return (QRgb)pixel & 0xffffff;
    }
};

} // namespace edt_fx

#endif
