/* A private copy of the flat panel (tests/data/edt/flatpanel) read from disk
 * and shown in an editor, with the one-up marked (its profile, the datum at
 * its lower-left corner) and its repeats given as definitions: 4 x 3 at a
 * pitch of 1.2 x 1 inch from (0.5, 0.5), and one a quarter turn with its
 * datum at (5.5, 1.5). Layer "a" holds 20 features per copy, "b" 10 and one
 * extra pad in the copy of column 2, row 1; "c" and "r" are empty. */
#ifndef JOX_TESTS_EDT_SP_RUN_FIXTURE_H
#define JOX_TESTS_EDT_SP_RUN_FIXTURE_H

#include "../gui/gui_page_fixture.h"
#include "edt_fixture.h"
#include "gui_page_p.h"
#include "iol.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace spfix {

namespace fs = std::filesystem;

inline int U(double inch)
{
    return (int)(inch * 10160000.0 + (inch < 0 ? -0.5 : 0.5));
}

/* A step-and-repeat definition as the tool keeps it. */
inline dml_sr_line_struc def(double x, double y, double dx, double dy, int nx, int ny, int orient)
{
    dml_sr_line_struc s{};
    s.id = -1;
    s.x = U(x);
    s.y = U(y);
    s.dx = U(dx);
    s.dy = U(dy);
    s.nx = nx;
    s.ny = ny;
    s.orient = orient;
    return s;
}

/* The four sides of a rectangle, clockwise from the lower-left corner (or
 * the other way round). */
inline std::vector<mat_shape_struc> rect_shapes(int x1, int y1, int x2, int y2, bool clockwise = true)
{
    std::vector<mat_point_struc> p = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    if (!clockwise)
        std::reverse(p.begin(), p.end());
    std::vector<mat_shape_struc> out;
    for (size_t i = 0; i < p.size(); i++) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = p[i];
        s.s.seg.pe = p[(i + 1) % p.size()];
        out.push_back(s);
    }
    return out;
}

/* The page the tool's popups belong to. */
inline int owner_pd = -1;

/* The viewer's popup maker: a dialog of the owner page. */
inline int create_popup(int, int, const char *, const void *page, const gui_page_e_struc *elements, const char *title,
                        int x, int y, int width, int height, int *pd_p, int)
{
    return gui__page_create_dialog(title, 0, owner_pd, "", x, y, width, height, 1, (const gui_page_struc *)page,
                                   elements, pd_p, nullptr, nullptr, 0);
}

class panel : public edtfix::editors {
protected:
    int job = NULL_DID, stp = NULL_DID, a = NULL_DID, b = NULL_DID, c = NULL_DID, r = NULL_DID, edt_num = -1;
    std::string work;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(edtfix::editors::SetUp());
        char tmpl[] = "/tmp/edt_sp_run_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        work = tmpl;
        fs::create_directories(work + "/home");
        setenv("KAVRO_HOME", (work + "/home").c_str(), 1);
        fs::copy(std::string(jox_test_data_dir()) + "/edt/flatpanel", work + "/flatpanel",
                 fs::copy_options::recursive);
        testing::internal::CaptureStderr();
        const int status =
            iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "flatpanel", (work + "/flatpanel").c_str(), 1, &job);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, E_OK) << err;
        stp = find(job, DML_ENT_TYPE_STP, "panel");
        a = find(stp, DML_ENT_TYPE_LYR, "a");
        b = find(stp, DML_ENT_TYPE_LYR, "b");
        int exists = 0;
        ASSERT_EQ(dml__data_lyr_add(stp, "c", nullptr, 0, &exists, &c), E_OK);
        ASSERT_EQ(dml__data_lyr_add(stp, "r", nullptr, 0, &exists, &r), E_OK);
        for (int id : {a, b, c, r})
            ASSERT_EQ(dml__f_lyr_read(id, 0), E_OK);
        owner_pd = owner_page("menubar");
        ASSERT_GE(owner_pd, 0);
        edt_gdi_win_rtns_struc w{};
        w.create_popup = create_popup;
        ASSERT_EQ(edt__gdi_set_win_rtns(&w), E_OK);
        edt_num = open(stp);
        ASSERT_GE(edt_num, 0);
        mark_oneup();
        set_defs({def(0.5, 0.5, 1.2, 1.0, 4, 3, 0), def(5.5, 1.5, 0, 0, 1, 1, 1)});
    }
    void TearDown() override
    {
        edtfix::editors::TearDown();
        edt_gdi_win_rtns_struc none{};
        edt__gdi_set_win_rtns(&none);
        for (int p = num_gui_pages - 1; p >= 0; p--)
            if (gui_pages[p].busy)
                gui__page_destroy(p, 1);
        settle();
        if (job != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
        }
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    static int find(int parent, int type, const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(type, name, parent, 0, &exists, &id), E_OK);
        EXPECT_TRUE(exists) << name;
        return id;
    }

    edt_sp_struc *sp() { return &edt__data_rec(edt_num)->g.sp; }

    /* Opens the popup and writes a text into one of its fields. */
    void field(const char *name, const char *text)
    {
        if (sp()->page_num < 0) {
            ASSERT_EQ(edt__sp_popup_open(edt_num), E_OK);
        }
        ASSERT_EQ(gui__page_set_text(sp()->page_num, name, text), E_OK);
    }

    /* The profile of the copy at (0.5, 0.5), 1 x 0.8 inch, its datum at the
     * lower-left corner. */
    void mark_oneup(bool clockwise = true)
    {
        std::vector<mat_shape_struc> r = rect_shapes(U(0.5), U(0.5), U(1.5), U(1.3), clockwise);
        ASSERT_EQ(edt__sp_profile_set(edt_num, r.data(), (int)r.size()), E_OK);
        sp()->x_datum = U(0.5);
        sp()->y_datum = U(0.5);
    }

    void set_defs(const std::vector<dml_sr_line_struc> &defs)
    {
        ASSERT_EQ(edt__sp_sr_reset(edt_num), E_OK);
        auto *s = (dml_sr_line_struc *)GEN_MALLOC(defs.size() * sizeof(dml_sr_line_struc));
        ASSERT_NE(s, nullptr);
        std::copy(defs.begin(), defs.end(), s);
        sp()->s = s;
        sp()->num_s = (int)defs.size();
    }

    /* The live features of a layer. */
    static int count(int lyrid)
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(lyrid, &n), E_OK);
        return n;
    }

    /* The index of the live pad at a point, -1 when none. */
    static int pad_at(int lyrid, int x, int y)
    {
        int cnum = 0, ind = -1;
        while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
            const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
            if (F_TYPE(f) == DML_F_TYPE_PAD && f->f.pad.x == x && f->f.pad.y == y)
                return ind;
        }
        return -1;
    }

    /* The cut record of a layer among the editor's, null when none. */
    const edt_sp_cut_struc *cut_of(int lyrid)
    {
        for (int i = 0; i < sp()->num_cut; i++)
            if (sp()->cut[i].lyrid == lyrid)
                return &sp()->cut[i];
        return nullptr;
    }
};

} // namespace spfix

#endif
