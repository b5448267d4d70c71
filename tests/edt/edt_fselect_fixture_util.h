/* Helpers the window tests of the selection operations share: the
 * question routine that answers from a queue, layer lookup, the text of a
 * layer's features, the editor's newest undo and the release of an editor
 * that ran the test command tables. */
#ifndef JOX_TESTS_EDT_FSELECT_FIXTURE_UTIL_H
#define JOX_TESTS_EDT_FSELECT_FIXTURE_UTIL_H

#include "edt_fselect_cmd_fixture.h"
#include "edt_view_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <initializer_list>
#include <string>

namespace fsel_util_fx
{

/* The answers the next questions get (1 once the queue is empty), and the
 * questions asked, each followed by ';'. */
inline std::deque<int> &answers()
{
    static std::deque<int> a;
    return a;
}

inline std::string &asked()
{
    static std::string s;
    return s;
}

inline int test_question(int, const char *question, int *ok_p)
{
    asked() += question;
    asked() += ';';
    *ok_p = answers().empty() ? 1 : answers().front();
    if (!answers().empty())
        answers().pop_front();
    return E_OK;
}

/* A step of a job copied once per program (again once a test closed
 * it), kept in stp. */
inline int step_kept_open(int &stp, const char *src, const char *job, const char *step)
{
    if (!edt_fx::still_open(stp, job, step))
        stp = edt_fx::open_job_copy(src, job, step);
    return stp;
}

/* A layer of the editor by name, read in; one the editor does not list is
 * looked up among the layers of the step. */
inline int lyr_of(int edt_num, int stpid, const char *name)
{
    int id = NULL_DID;
    EXPECT_EQ(edt__lyr_find_by_name(edt_num, name, &id), E_OK);
    if (id == NULL_DID) {
        int32_t exists = 0;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &id), E_OK);
    }
    EXPECT_NE(id, NULL_DID) << name;
    if (id != NULL_DID)
        EXPECT_EQ(dml__f_lyr_read(id, 0), E_OK);
    return id;
}

/* A layer the editor lists, read in through the editor. */
inline int edt_lyr(int edt_num, const char *name)
{
    int id = NULL_DID;
    EXPECT_EQ(edt__lyr_find_by_name(edt_num, name, &id), E_OK);
    EXPECT_EQ(edt__db_lyr_read(edt_num, id), E_OK);
    return id;
}

/* A feature's type and position (a line's two ends), moved by dx, dy:
 * "type:x,y" or "type:xs,ys-xe,ye". */
inline std::string feat_pos(const dml_f_struc &f, int dx = 0, int dy = 0)
{
    std::string out = std::to_string(F_TYPE(&f)) + ":";
    if (F_TYPE(&f) == DML_F_TYPE_LINE)
        return out + std::to_string(f.f.line.xs + dx) + "," + std::to_string(f.f.line.ys + dy) + "-" +
               std::to_string(f.f.line.xe + dx) + "," + std::to_string(f.f.line.ye + dy);
    int x = 0, y = 0;
    EXPECT_EQ(dml__f_center(&f, &x, &y), E_OK);
    return out + std::to_string(x + dx) + "," + std::to_string(y + dy);
}

/* Which features feats_of shows and how. */
enum feat_form {
    FORM_POS,          /* "type:pos" then "N;" or "P;" */
    FORM_POS_SYM,      /* "type:pos:sym" then "N;" or "P;" */
    FORM_POS_SELECTED, /* as FORM_POS, the selected features only */
};

/* Every live feature of a layer in the form asked, moved by dx, dy. */
inline std::string feats_of(int id, feat_form form = FORM_POS_SYM, int dx = 0, int dy = 0)
{
    std::string out;
    int cnum = 0;
    dml_f_struc f{};
    while (dml__f_next(id, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        uint8_t sel = 1;
        if (form == FORM_POS_SELECTED)
            EXPECT_EQ(dml__f_is_selected(id, cnum - 1, &sel), E_OK);
        if (sel) {
            out += feat_pos(f, dx, dy);
            if (form == FORM_POS_SYM)
                out += ":" + std::to_string(f.sym);
            out += F_POLARITY(&f) ? "N;" : "P;";
        }
        dml__f_arr_free(&f, 1);
        f = dml_f_struc{};
    }
    return out;
}

/* Selects features of a layer by index. */
inline void select_in(int id, std::initializer_list<int> inds)
{
    for (int i : inds)
        ASSERT_EQ(dml__f_select(id, i, 1), E_OK);
}

/* Shows a layer in a display slot and makes it affected, through the
 * editor's command runner. */
template <class Run> void show_affected(Run run_edt, const char *name, int slot)
{
    ASSERT_EQ(run_edt(std::string("display_layer,name=") + name + ",display=yes,number=" + std::to_string(slot)), E_OK);
    ASSERT_EQ(run_edt(std::string("affected_layer,name=") + name + ",mode=single,affected=yes"), E_OK);
}

/* The newest undo entry of the editor. */
inline int newest_undo(int edt_num)
{
    int oldest = -1, newest = -1;
    EXPECT_EQ(dml__data_undo_range(edt_num, &oldest, &newest), E_OK);
    return newest;
}

/* Undoes the newest entry of the editor; with clear, the selection is
 * dropped after. */
inline void undo_newest(int edt_num, bool clear)
{
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, newest_undo(edt_num), nullptr, &done), E_OK);
    if (clear)
        edt__fselect_clear(edt_num, NULL_DID, 0, 1);
}

/* A feature of a layer, read. */
inline dml_f_struc feat_get(int id, int ind)
{
    dml_f_struc f{};
    EXPECT_EQ(dml__f_get(id, ind, &f, __FILE__, __LINE__), E_OK);
    return f;
}

/* The pixels (colour only) that differ between two pictures, over the
 * part both cover. */
inline int differing(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); y++)
        for (int x = 0; x < std::min(a.width(), b.width()); x++)
            n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return n;
}

/* Gives an editor the test online-check record, fresh, and the test
 * question routine with no answers queued. */
inline void attach_editor(int edt_num)
{
    fsel_cmd_fx::test_ochk() = edt_ochk_struc{};
    edt__data_rec(edt_num)->ochk = &fsel_cmd_fx::test_ochk();
    answers().clear();
    asked().clear();
    edt__fselect_set_question_rtn(test_question);
}

/* Puts an editor that ran the test tables back as the viewer has it: no
 * online-check record, the plain mouse state, nothing selected, the
 * viewer's command table alone. */
inline void release_editor(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!edt)
        return;
    edt->ochk = nullptr;
    edt__gdi_enter_mouse_state(edt_num, 0);
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
    fsel_cmd_fx::restore(edt_num);
}

/* An editor on a fresh copy of a job, each test's copy named afresh. */
class SelEditor : public edt_fx::JobEditor
{
protected:
    int gd = -1;

    /* Opens the copy that fresh makes under a new name (prefix and a
     * serial number, kept in name), with top the work layer. */
    void open_fresh(std::string &name, const char *prefix, int (*fresh)())
    {
        static int serial = 0;
        name = prefix + std::to_string(++serial);
        open_top(name.c_str(), fresh);
    }
    /* The main drawing area, zoomed on the first four inches. */
    void zoom_main()
    {
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=4,y2=4"), E_OK);
    }
};

} // namespace fsel_util_fx

#endif
