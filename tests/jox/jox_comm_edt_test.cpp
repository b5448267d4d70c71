/* The editor command table (table B): its registration per editor, lines
 * run through the command language with their journal, responses and the
 * workers they reach, and the refusals with their statuses. */
#include "jox_comm_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Entity ids of the job "bjob" and its steps, layers and symbol; they are made once, on the first
// SetUp, and every later test of the suite reuses them.
int BJOB = NULL_DID, PCB = NULL_DID, SYM = NULL_DID, LA = NULL_DID, LB = NULL_DID, LC = NULL_DID;
// Steps f0 to f2, opened before pcb so that pcb's editor always gets the number 3.
int FILLERS[3];

// Creates an entity of the given type and name under the parent; a failed create is reported with
// the name, and the test goes on.
int child(int parent, int type, const char *name)
{
    int id = NULL_DID;
    EXPECT_EQ(dml__data_create(type, name, parent, 0, &id), E_OK) << name;
    return id;
}

// The table B command names in the order the editor group lists them (89 entries); the first test
// compares them index by index, and the free-record test runs each one.
const char *const table_b_names[] = {
    "editor_page_close", "work_layer", "affected_layer", "affected_filter", "units", "get_units", "display_grid",
    "display_width", "display_layer", "clear_layers", "get_work_layer", "get_displayed_layers", "get_snap_layer",
    "get_affect_layer", "get_select_count", "display_sr", "negative_data", "multi_layer_disp", "display_drill",
    "display_text", "display_profile", "display_dim", "display_chain", "display_comp", "origin", "get_origin",
    "clear_highlight", "feat_hist_update", "lin_hist_update", "graphic_cursor", "display_transform",
    "display_transform_reset", "pan_up", "pan_down", "pan_left", "pan_right", "pan_center", "pan_snake_ll",
    "pan_snake_ur", "pan_snake_cr", "pan_snake_fw", "pan_snake_bw", "pan_feat", "zoom_area", "zoom_in", "zoom_out",
    "zoom_home", "zoom_back", "zoom_refresh", "zoom_highlighted", "zoom_selected", "zoom_factor", "zoom_pv_open",
    "zoom_pv_close", "zoom_pv_move", "zoom_pv_print", "pv_cont_mode", "filter_set", "filter_reset",
    "filter_atr_set", "filter_atr_reset", "filter_adv_set", "filter_adv_reset", "filter_comp_set",
    "filter_comp_reset", "filter_area_strt", "filter_area_xy", "filter_area_end", "filter_highlight",
    "sel_single_feat", "sel_layer_feat", "sel_lines_length", "sel_multi_feat", "sel_multi_comp", "sel_all_feat",
    "sel_clear_feat", "sel_options", "sel_reverse", "display_dim_msg", "comp_options_open", "comp_options_close",
    "comp_hist_open", "comp_hist_close", "reread_layer", "reread_comp", "display_pre_rlq_components",
    "use_placed_comp_only", "display_comp_outline_mode", "debug_get_mem_info"};

/* Editor 3 on step "pcb" (layers a, b, c) of job "bjob", editors 0 to 2 on
 * filler steps, with the real table B and the viewer's routines. */
class table_b : public ::testing::Test {
protected:
    // The pcb editor's number, which SetUp checks is 3; it is also the command group its lines run
    // in.
    int edt_num = -1;
    // The editor record that tests read and set directly: units, origin, redraw flag, pages and
    // zoom.
    edt_struc *edt = nullptr;
    joxfix::log_detach log;

    void SetUp() override
    {
        log.detach();
        // The job tree is built only on the first SetUp; the flag is set before building, so later
        // tests never build it again.
        static bool once = false;
        if (!once) {
            once = true;
            gen__line_set_mode_rtns(jox__main_isvo, jox__main_isdo);
            csn__ver_set_mode(CSN_VER_MODE_VIEWER);
            BJOB = child(ROOT_ID, DML_ENT_TYPE_JOB, "bjob");
            int attrs = child(BJOB, DML_ENT_TYPE_ATR, "attrs");
            // Linking the attribute entity as the job's job_atrid is what lets the
            // attribute-criterion test read it back and add "note" to it.
            dml_data_arg atr = DML_ARG("job_atrid", attrs);
            ASSERT_EQ(dml__data_set(BJOB, &atr, 1), E_OK);
            for (int i = 0; i < 3; i++) {
                char name[16];
                std::snprintf(name, sizeof(name), "f%d", i);
                FILLERS[i] = child(BJOB, DML_ENT_TYPE_STP, name);
            }
            PCB = child(BJOB, DML_ENT_TYPE_STP, "pcb");
            LA = child(PCB, DML_ENT_TYPE_LYR, "a");
            LB = child(PCB, DML_ENT_TYPE_LYR, "b");
            LC = child(PCB, DML_ENT_TYPE_LYR, "c");
            // Each layer is marked as read (is_read=1) before any editor opens on pcb.
            for (int l : {LA, LB, LC}) {
                dml_data_arg read = DML_ARG("is_read", 1);
                ASSERT_EQ(dml__data_set(l, &read, 1), E_OK);
            }
            // The symbol entity; tests open it as a second editor, where component commands and
            // page closing behave differently from a step editor.
            SYM = child(BJOB, DML_ENT_TYPE_SYM, "sym");
        }
        // Noted so that TearDown can register the job table again if a running viewer had it.
        had_job_table = joxfix::job_table_registered();
        // Clears the line registrations left over from before; TearDown undoes the same for the
        // job table.
        gen__line_unregister(-2);
        /* the window routines of before (a started viewer's) come back after */
        saved_win_rtns = *edt__data_win_rtns();
        // Must come before the editors open: their groups get table B through it, as the names the
        // first test finds in group 3 show.
        ASSERT_EQ(jox__comm_set_edt_rtns(), E_OK);
        /* The editors an earlier test left open (a started viewer's) go, as
         * they do at the end: the fillers take the numbers 0 to 2, pcb 3. */
        testing::internal::CaptureStderr();
        // The openings print lines such as "units,type=inch (n)"; capturing both streams keeps
        // them out of the test output.
        testing::internal::CaptureStdout();
        close_all();
        int fillers[3];
        for (int i = 0; i < 3; i++)
            fillers[i] = open(FILLERS[i]);
        // Opened fourth, after the three fillers took 0 to 2.
        edt_num = open(PCB);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(fillers[i], i);
        ASSERT_EQ(edt_num, 3);
        edt = edt__data_rec(edt_num);
    }
    // Closes the editors (which drops their tables) before the registrations are cleared and the
    // saved window routines and log are put back.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        close_all();
        testing::internal::GetCapturedStdout();
        gen__line_unregister(-2);
        edt__data_set_win_rtns(&saved_win_rtns);
        log.reattach();
        /* a started viewer's job-level commands stay registered */
        if (had_job_table) {
            EXPECT_EQ(jox__comm_register_job(), E_OK);
        }
    }
    // Copied in SetUp before the editor routines are set, and restored in TearDown.
    edt_win_rtns_struc saved_win_rtns = {};
    bool had_job_table = false;

    // Opens an editor on the entity with empty names and zero flags, and gives the editor number
    // it got.
    static int open(int id)
    {
        int num = -1;
        EXPECT_EQ(edt__data_open(id, "", "", "", 0, 0, nullptr, "", "", 0, &num), E_OK);
        return num;
    }
    // Closes every listed editor and ignores each close status; the list itself is freed with
    // GEN_FREE.
    static void close_all()
    {
        int num = 0, *nums = nullptr;
        ASSERT_EQ(edt__data_list(&num, &nums), E_OK);
        for (int i = 0; i < num; i++)
            edt__data_close(nums[i]);
        GEN_FREE(nums);
    }

    /* Runs a line in a group with the units value; gives the status, the
     * response, the console error text and the standard output. */
    static int run(const char *line, int group, std::string *response = nullptr, std::string *console = nullptr,
                   std::string *out = nullptr, int units = 0)
    {
        char *resp = nullptr;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // The units value tells which units the line's numbers are read in; 0 is used everywhere,
        // and the origin and filter tests show it reads them as inches and mils.
        int status = gen__line_run(line, group, units, nullptr, nullptr, 0, &resp, -1);
        std::string o = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        if (response)
            *response = resp ? resp : "<none>";
        if (console)
            *console = err;
        if (out)
            *out = o;
        return status;
    }
    // Shorthand for a line in the pcb editor's group, with units 0 and no console or stdout
    // capture.
    int run3(const char *line, std::string *response = nullptr)
    {
        return run(line, edt_num, response);
    }
};

} // namespace

TEST_F(table_b, the_89_commands_are_registered_in_the_editors_group_in_order)
{
    char **names = nullptr;
    int count = 0;
    // Names and array are allocated for the caller; each name is freed in the loop and the array
    // after it.
    ASSERT_EQ(gen__line_names(3, &names, &count), E_OK);
    ASSERT_EQ(count, 89);
    for (int i = 0; i < count; i++) {
        EXPECT_STREQ(names[i], table_b_names[i]) << i;
        int cnum = -1;
        ASSERT_EQ(gen__line_find_do(names[i], 3, 1, 0, &cnum), E_OK);
        // Every table B command must be allowed in view mode.
        EXPECT_EQ(gen__line_comm(cnum)->view_ok, 1) << names[i];
        GEN_FREE(names[i]);
    }
    GEN_FREE(names);
    /* once no group holds the table, a line is unknown */
    close_all();
    // Closing the editors unregistered group 3, so the same name is no longer found.
    EXPECT_EQ(run("zoom_in", 3), GEN_LINE_STATUS_UNKNOWN);
}

TEST_F(table_b, units_and_origin_in_a_millimetre_editor)
{
    std::string response, console;
    // Running the line echoes it on the console with the group number in parentheses.
    ASSERT_EQ(run("units,type=mm", 3, nullptr, &console), E_OK);
    EXPECT_NE(console.find("units,type=mm (3)"), std::string::npos) << console;
    EXPECT_EQ(edt->units, 1);
    ASSERT_EQ(run3("get_units", &response), E_OK);
    EXPECT_EQ(response, "mm");

    // With units 0, x=0.5 is half an inch: 0.5 × 10160000 = 5080000 internal units, and get_origin
    // answers 0.5 × 25.4 = 12.7 because the editor is now in millimetres.
    ASSERT_EQ(run("origin,x=0.5,push_in_stack=0", 3, nullptr, &console, nullptr, 0), E_OK);
    EXPECT_EQ(edt->x_origin, 5080000);
    EXPECT_EQ(edt->y_origin, 0);
    ASSERT_EQ(run3("get_origin", &response), E_OK);
    EXPECT_EQ(response, "12.7000000000 0.0000000000");
    // The stack may already be full from earlier origins, so the expected count is capped at
    // JOX_EDT_ORIGIN_STACK.
    const int pushed = jox__edt_origin_count(3);
    ASSERT_EQ(run("origin,x=0,push_in_stack=1", 3), E_OK);
    EXPECT_EQ(jox__edt_origin_count(3), std::min(pushed + 1, JOX_EDT_ORIGIN_STACK)) << "the replaced origin pushed";
}

// The cases run in order against the state the previous ones left. A 0 marks a line asking for
// what the editor already has; a 1 marks a real change, e.g. display_sr=no right after yes.
TEST_F(table_b, unchanged_settings_call_nothing)
{
    /* the editor has no window: a drawing only leaves a redraw pending */
    struct {
        const char *line;
        int drawn;
    } cases[] = {
        {"units,type=inch", 0},
        {"display_sr,display=yes", 0},
        {"negative_data,mode=clear", 1},
        {"display_sr,display=no", 1},
        {"display_chain,display=no", 1},
        {"display_dim,display=no", 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared before each line, so the flag shows only that line's drawing.
        edt__data_rec(3)->redraw_pending = 0;
        ASSERT_EQ(run3(c.line), E_OK);
        EXPECT_EQ(edt__data_rec(3)->redraw_pending, c.drawn);
    }
}

TEST_F(table_b, layer_queries_answer_in_slot_and_table_order)
{
    std::string response;
    // Layers a and c are shown in slots 1 and 3; b stays hidden.
    ASSERT_EQ(run3("display_layer,name=a,number=1"), E_OK);
    ASSERT_EQ(run3("display_layer,name=c,number=3"), E_OK);
    ASSERT_EQ(run3("get_displayed_layers", &response), E_OK);
    // Displayed layers are listed with ';' after each name; affected ones below are listed with a
    // space after each.
    EXPECT_EQ(response, "a;c;");
    ASSERT_EQ(run3("affected_layer,name=c,affected=yes"), E_OK);
    ASSERT_EQ(run3("affected_layer,name=a,affected=yes"), E_OK);
    ASSERT_EQ(run3("get_affect_layer", &response), E_OK);
    // c was affected before a, yet the answer follows table order: a, then c.
    EXPECT_EQ(response, "a c ");
    /* the first shown layer became the work and snap layer */
    ASSERT_EQ(run3("get_work_layer", &response), E_OK);
    EXPECT_EQ(response, "a");
    ASSERT_EQ(run3("get_snap_layer", &response), E_OK);
    EXPECT_EQ(response, "a");
    /* the handler hands the filter on without its brackets and leading dot */
    EXPECT_EQ(run3("affected_filter,filter=(.type=signal)"), E_OK);
    /* b is found by name and reaches the worker, which refuses a layer
     * that is neither shown nor the work layer */
    EXPECT_EQ(run3("sel_layer_feat,layer=b,index=1"), 139003);
}

/* every line changes only the parts it names */
TEST_F(table_b, filter_set_passes_only_what_was_given)
{
    f_filter *filter = nullptr;
    // The pointer to the popup filter is kept and read after each line below.
    ASSERT_EQ(edt__ffilter_find(3, "popup", nullptr, &filter), E_OK);
    struct {
        const char *line;
        const char *types;
        int dcode;
    } cases[] = {
        {"filter_set,feat_types=line\\;arc", "10010", -1},
        {"filter_set,dcode=12", "10010", 12},
        {"filter_set,dcode=ab", "10010", -1},
        {"filter_set,dcode=12", "10010", 12},
        {"filter_set,dcode=-3", "10010", -1},
        {"filter_set,dcode=12", "10010", 12},
        {"filter_set,dcode=", "10010", -1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run3(c.line), E_OK);
        std::string types;
        for (int t : filter->types)
            types += std::to_string(t);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(filter->dcode, c.dcode);
        EXPECT_EQ(filter->active, 1);
    }
}

TEST_F(table_b, view_changes_need_a_window)
{
    // Every view change succeeds without a window but records no view history, moves no snake and
    // leaves no redraw.
    for (const char *line : {"zoom_in", "zoom_out", "zoom_home", "zoom_back", "zoom_refresh", "zoom_selected",
                             "zoom_highlighted", "zoom_factor,factor=1:1", "zoom_area,x1=0,y1=0,x2=1,y2=1",
                             "pan_up", "pan_left,percent=50", "pan_center,x=1,y=1", "pan_snake_ll", "pan_snake_ur",
                             "pan_snake_cr", "pan_snake_fw", "pan_snake_bw"}) {
        SCOPED_TRACE(line);
        edt->redraw_pending = 0;
        ASSERT_EQ(run3(line), E_OK);
        EXPECT_EQ(edt->num_view_hist, 0);
        EXPECT_EQ(edt->snake_fw, 0);
        EXPECT_EQ(edt->redraw_pending, 0) << "nothing drawn";
    }
}

TEST_F(table_b, pop_views_need_a_window)
{
    std::string response;
    // Without a window the opening succeeds and gives no response.
    ASSERT_EQ(run3("zoom_pv_open,x1=0,y1=0,x2=1,y2=1", &response), E_OK);
    EXPECT_EQ(response, "<none>");

    // Page 7 stands for an open main window; every drawing area page is -1, so no pop-view is
    // open.
    edt->page = 7; /* the window is open, pop-view 2 is not */
    for (edt_da_struc &da : edt->main_da)
        da.page = -1;
    /* a path reaches the pop-view as its base name (here: refused as not open) */
    struct {
        const char *fname;
        int status;
    } cases[] = {
        {"/etc/passwd", JOX_EDT_STATUS_PV_NUM}, {"../../x.xpm", JOX_EDT_STATUS_PV_NUM},
        {"pv.xpm", JOX_EDT_STATUS_PV_NUM},      {"", JOX_COMM_STATUS_ARG},
        {"..", JOX_COMM_STATUS_ARG},            {"a/.", JOX_COMM_STATUS_ARG},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.fname);
        std::string line = std::string("zoom_pv_print,popview=2,fname=") + c.fname;
        EXPECT_EQ(run3(line.c_str()), c.status);
    }
    /* with a window the opening reaches the pop-views: here all 19 taken */
    for (int i = 1; i < EDT_MAX_DA; i++)
        edt->main_da[i].page = 8;
    EXPECT_EQ(run3("zoom_pv_open,x1=0,y1=0,x2=1,y2=1", &response), JOX_EDT_STATUS_PV_FULL);
    // The pages are reset so that TearDown closes an editor without a window.
    for (edt_da_struc &da : edt->main_da)
        da.page = -1;
    edt->page = -1;
}

TEST_F(table_b, a_free_record_refuses_every_command)
{
    // With no editor open, group 9 gets table B without an editor record behind it.
    close_all();
    ASSERT_EQ(jox__comm_register_editor(9), E_OK);
    for (const char *name : table_b_names) {
        SCOPED_TRACE(name);
        bool pv = std::strncmp(name, "zoom_pv_", 8) == 0;
        // editor_page_close refuses with the editor status; the zoom_pv_ lines succeed as they do
        // without a window; every other line fails its record check with the argument status and
        // the check's text on the console.
        int expect = std::strcmp(name, "editor_page_close") == 0 ? JOX_EDT_STATUS_ARG : pv ? E_OK : JOX_COMM_STATUS_ARG;
        std::string console;
        EXPECT_EQ(run(name, 9, nullptr, &console), expect);
        if (!pv) {
            EXPECT_NE(console.find("(L_PTR (edt)) at "), std::string::npos) << console;
        }
    }
}

TEST_F(table_b, refusals_carry_their_statuses)
{
    struct {
        const char *line;
        int status;
    } cases[] = {
        {"work_layer,name=xyz", JOX_COMM_STATUS_LAYER},
        {"display_layer,name=xyz", JOX_COMM_STATUS_LAYER},
        {"pan_feat,layer=xyz", JOX_COMM_STATUS_LAYER},
        {"sel_layer_feat,layer=xyz", JOX_COMM_STATUS_LAYER},
        {"zoom_area,x1=1,y1=0,x2=1,y2=2", JOX_COMM_STATUS_BOX},
        {"zoom_factor,factor=1", JOX_COMM_STATUS_FACTOR},
        {"zoom_factor,factor=0:1", JOX_COMM_STATUS_FACTOR},
        {"zoom_factor,factor=2:-1", JOX_COMM_STATUS_FACTOR},
        {"filter_atr_set,attribute=nope", 59002},
    };
    // The zoom factor is set to 2:1 first, so the refused factors below can be seen to leave it
    // unchanged.
    ASSERT_EQ(run3("zoom_factor,factor=2:1"), E_OK);
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run3(c.line), c.status);
    }
    EXPECT_DOUBLE_EQ(edt->zoom_num, 2);
    EXPECT_DOUBLE_EQ(edt->zoom_den, 1);

    std::string out;
    // The parameters are printed on stdout before the unknown layer is refused; mode=single is
    // printed as 0.
    EXPECT_EQ(run("affected_layer,name=xyz,mode=single", 3, nullptr, nullptr, &out), JOX_COMM_STATUS_LAYER);
    EXPECT_EQ(out, "Affected parameters : Mode=0,Name=xyz\n");

    int sym = open(SYM);
    // In a symbol editor the command is refused before any worker runs.
    EXPECT_EQ(run("comp_hist_open,layer=comp", sym), JOX_COMM_STATUS_SYM);
    /* the worker refuses an editor without its component display state */
    EXPECT_EQ(run3("comp_hist_open,layer=comp,select=yes"), 152001);
}

TEST_F(table_b, the_popups_extra_filter_fields_are_declared)
{
    // With units 0, max_dx=2 is read as 2 mils: 2 × 10160 = 20320; tbsm=y is stored as 1 and
    // drilled=n as 2.
    EXPECT_EQ(run3("filter_adv_set,atr_name=.smd,atr_val=x,tbsm=y,drilled=n,max_dx=2"), E_OK);
    f_filter *filter = nullptr;
    ASSERT_EQ(edt__ffilter_find(3, "popup", nullptr, &filter), E_OK);
    EXPECT_STREQ(filter->a_filter.atr_name, ".smd");
    EXPECT_STREQ(filter->a_filter.atr_val, "x");
    EXPECT_EQ(filter->a_filter.tbsm, 1);
    EXPECT_EQ(filter->a_filter.drilled, 2);
    EXPECT_EQ(filter->a_filter.max_dx, 20320);
    EXPECT_EQ(run3("filter_comp_set,pin_type=2,special_angle=5,special_angle_tol=1,side=top,pkg_names=p1"), E_OK);
    // The filter is looked up again after the second line before its component fields are read.
    ASSERT_EQ(edt__ffilter_find(3, "popup", nullptr, &filter), E_OK);
    // pin_type=2 is stored as 1 and side=top as 0.
    EXPECT_EQ(filter->e_filter.pin_type, 1);
    EXPECT_DOUBLE_EQ(filter->e_filter.spec_angle, 5);
    EXPECT_DOUBLE_EQ(filter->e_filter.spec_angle_tol, 1);
    EXPECT_EQ(filter->e_filter.side, 0);
    ASSERT_EQ(filter->e_filter.pkg_names.num_names, 1);
    EXPECT_STREQ(filter->e_filter.pkg_names.names[0].name_str, "p1");
}

TEST_F(table_b, closing_the_window_hides_a_step_and_frees_a_symbol)
{
    // Closing the page of a step editor keeps its record and its table.
    ASSERT_EQ(run3("editor_page_close"), E_OK);
    EXPECT_NE(edt__data_rec(3), nullptr);
    int cnum = -1;
    EXPECT_EQ(gen__line_find_do("zoom_in", 3, 1, 0, &cnum), E_OK);

    int sym = open(SYM);
    // For a symbol editor the record is freed and the group loses its commands.
    ASSERT_EQ(run("editor_page_close", sym), E_OK);
    EXPECT_EQ(edt__data_rec(sym), nullptr);
    EXPECT_EQ(gen__line_find_do("zoom_in", sym, 1, 0, &cnum), GEN_LINE_STATUS_UNKNOWN);
}

TEST_F(table_b, memory_info_goes_to_a_plain_file_of_the_temporary_directory)
{
    char tmpl[] = "/tmp/jox-mem-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // The temporary directory is set to a fresh one so the written file can be found and removed.
    ASSERT_EQ(gen__kavro_set_tmp(dir.c_str()), E_OK);
    std::string target = dir + "/target";
    { std::ofstream(target) << "keep\n"; }
    // A link to a file with known text; an unchanged text afterwards shows the report was not
    // written through the link.
    ASSERT_EQ(symlink(target.c_str(), (dir + "/link").c_str()), 0);
    struct {
        const char *path;
        bool to_file;
    } cases[] = {{"mem.txt", true}, {"", false}, {"../mem.txt", false}, {"link", false}, {"..", false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.path);
        std::string out;
        std::string line = std::string("debug_get_mem_info,file_path=") + c.path;
        ASSERT_EQ(run(line.c_str(), 3, nullptr, nullptr, &out), E_OK);
        EXPECT_EQ(out.empty(), c.to_file) << out;
        if (!c.to_file) {
            EXPECT_NE(out.find(" bytes\n"), std::string::npos);
        }
    }
    std::ifstream f(dir + "/mem.txt");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" bytes\n"), std::string::npos);
    std::ifstream t(target);
    std::string kept((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep\n");
    gen__kavro_set_tmp(nullptr); /* the program sets none over the one it reads */
    std::filesystem::remove_all(dir);
}

TEST_F(table_b, a_new_editor_takes_the_default_units)
{
    // The default units parameter is declared at the jox level only if the configuration does not
    // have it yet.
    if (gen__cfg_find("get_def_units") < 0) {
        gen_cfg_param_struc row = {};
        row.type = GEN_CFG_TEXT;
        row.name = "get_def_units";
        row.max_len = 64;
        row.loc_mask = GEN_CFG_LEVEL_JOX;
        row.def_val = "";
        ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
    }
    struct {
        const char *value;
        const char *units;
    } cases[] = {{"MM", "mm"}, {"Inch", "inch"}, {"", "inch"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.value);
        gen__cfg_set_level("get_def_units", c.value, GEN_CFG_LEVEL_JOX);
        testing::internal::CaptureStderr();
        // Opening an editor runs a units line, echoed on stderr with the editor's number.
        int sym = open(SYM);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("units,type=") + c.units + " (" + std::to_string(sym) + ")"), std::string::npos)
            << err;
        std::string response;
        ASSERT_EQ(run("get_units", sym, &response), E_OK);
        EXPECT_EQ(response, c.units);
        // Each editor is closed so that the next opening reads the new value.
        ASSERT_EQ(edt__data_close(sym), E_OK);
    }
    // The jox-level value is cleared so that later editors are not affected.
    gen__cfg_set_level("get_def_units", nullptr, GEN_CFG_LEVEL_JOX);
}

TEST_F(table_b, an_attribute_criterion_reads_its_values_only_with_the_condition)
{
    // The "note" attribute is added to the job's attribute set once; its number is kept for the
    // later runs of this test.
    static int num = -1;
    if (num < 0) {
        int atrid = NULL_DID;
        dml_data_arg a = DML_ARG("job_atrid", &atrid);
        ASSERT_EQ(dml__data_get(BJOB, &a, 1), E_OK);
        dml_atr_elem elem = {};
        elem.type = DML_ATR_TYPE_TXT;
        std::strcpy(elem.name, "note");
        elem.ent_mask = DML_ATR_MASK_FEATURE;
        char def[] = "";
        elem.u.t.def = def;
        elem.u.t.max_len = 1000;
        ASSERT_EQ(dml__atr_add_serv(atrid, &elem), E_OK);
        ASSERT_EQ(dml__atr_name2num(atrid, "note", DML_ATR_MASK_FEATURE, &num), E_OK);
    }
    std::string long_text(200, 'x');
    struct {
        std::string line;
        const char *name;
        int check;
        std::string text;
        bool cut;
    } cases[] = {
        {"filter_atr_set,attribute=note,condition=no,text=abc", "popup", 0, "", false},
        {"filter_atr_set,attribute=note,condition=yes,text=" + long_text, "popup", 1, long_text.substr(0, 199), true},
        {"filter_atr_set,attribute=note,condition=yes,text=abc,filter_name=f2", "f2", 1, "abc", false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        f_filter *filter = nullptr;
        int before = 0;
        // A filter that is not found yet counts as having no criteria.
        if (edt__ffilter_find(3, c.name, nullptr, &filter) == E_OK)
            before = filter->fatr_filter.num_elem;
        std::string console;
        ASSERT_EQ(run(c.line.c_str(), 3, nullptr, &console), E_OK);
        ASSERT_EQ(edt__ffilter_find(3, c.name, nullptr, &filter), E_OK);
        // Each line appends exactly one criterion after the ones already there.
        ASSERT_EQ(filter->fatr_filter.num_elem, before + 1);
        const dml_fatr_filter_elem &e = filter->fatr_filter.elem[before];
        EXPECT_EQ(e.atr_num, num);
        EXPECT_EQ(e.type, DML_ATR_TYPE_TXT);
        EXPECT_EQ(e.check, c.check);
        EXPECT_EQ(std::string(e.value.text), c.text);
        EXPECT_EQ(console.find("(STRLEN(txt) <= (sizeof(e.u.t.txt)-1)) at ") != std::string::npos, c.cut) << console;
    }
}
