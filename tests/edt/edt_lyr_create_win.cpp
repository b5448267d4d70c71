/* Create, delete and rename layers in a real editor window on a fresh copy
 * of the sample job: the Create Layer popup's fields by matrix and layer
 * type, the workers on the matrix rows, the delete questions, and the round
 * trip through a save read back by jobdump. */
#include "edt_lyr_job_fixture.h"

#include "iol.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char **environ;

/* The jobdump program, given by the build (tests/tools). */
const char *jox_test_jobdump_tool(void);

using namespace edt_lyr_fx;

namespace
{

int create_runs = 0;

int h_create(int, int)
{
    create_runs++;
    return E_OK;
}

const char *context_opts[] = {"board", "misc"};
const char *type_opts[] = {"signal", "power_ground", "mixed", "solder_mask", "silk_screen",
                           "solder_paste", "drill", "rout", "document", "components"};
const char *polarity_opts[] = {"positive", "negative"};
gen_line_field_struc create_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_OPTION, .name = "context", .def = "board", .opts = context_opts, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "type", .def = "signal", .opts = type_opts, .num_opts = 10},
    {.type = GEN_LINE_OPTION, .name = "polarity", .def = "positive", .opts = polarity_opts, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "sub_type", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "ins_layer", .def = "", .max_text_len = 200},
};
gen_line_field_struc rename_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "name", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "new_name", .def = "", .max_text_len = 200},
};
gen_line_comm_struc create_comms[] = {
    {.name = "create_layer", .rtn = h_create, .fields = create_fields, .num_fields = 6, .view_ok = 1},
    {.name = "rename_layer", .rtn = h_create, .fields = rename_fields, .num_fields = 2, .view_ok = 1},
};

/* jobdump of a job folder, run as a user would run it. */
std::string jobdump(const std::string &job)
{
    const std::string out = work() + "/lyr_jobdump.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = jox_test_jobdump_tool();
    std::string arg = job;
    char *argv[] = {tool.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return "<jobdump did not start>";
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(out);
    return ss.str();
}

/* The matrix lines of a jobdump text. */
std::vector<std::string> rows_of(const std::string &dump)
{
    std::vector<std::string> v;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("  row ", 0) == 0)
            v.push_back(line);
    return v;
}

class LyrCreate : public LyrJob
{
protected:
    /* A sub type of signal layers in the matrix's uid table. */
    void signal_sub_type(const char *name, int uid)
    {
        int got = 0;
        ASSERT_EQ(dml__lst_lyr_color(lstid(), name, 1, uid, 0, &got), E_OK);
    }
    int row_of(const char *name)
    {
        return row(name).type == DML_LST_LYR ? row(name).row : -1;
    }
};

/* The uid table read by type and name: 608585 when absent; nothing without
 * a matrix. */
TEST_F(LyrCreate, the_uid_table_is_counted_and_searched_by_type)
{
    signal_sub_type("fancy", 4242);
    int count = -1, uid = 0;
    bool found = true;
    ASSERT_EQ(dml__lst_uid_count(lstid(), 1, &count), E_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(dml__lst_uid_count(lstid(), 2, &count), E_OK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(dml__lst_uid_count(-1, -1, &count), E_OK);
    EXPECT_EQ(count, 0) << "no matrix";
    ASSERT_EQ(dml__lst_uid_find(lstid(), 1, "fancy", &uid, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(uid, 4242);
    ASSERT_EQ(dml__lst_uid_find(lstid(), 2, "fancy", &uid, &found), E_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(uid, 608585);
}

/* Create: an empty insert name gives the last row, an existing one takes
 * its row (it moves down); a sub type the type lacks is left out; a taken
 * name is refused; a symbol's editor creates nothing. */
TEST_F(LyrCreate, create_places_the_row_and_keeps_only_known_sub_types)
{
    signal_sub_type("fancy", 4242);
    int last = 0;
    ASSERT_EQ(dml__lst_last_row(lstid(), &last), E_OK);
    ASSERT_EQ(edt__lyr_create(edt_num, "last", DML_LYR_CONTEXT_BOARD, 1, 0, "fancy", ""), E_OK);
    EXPECT_EQ(row_of("last"), last + 1) << "a new last row";
    EXPECT_EQ(row("last").u.lyr.context, DML_LYR_CONTEXT_BOARD);
    EXPECT_STREQ(row("last").u.lyr.sub_type, "fancy");
    EXPECT_EQ(row("last").u.lyr.color, 4242) << "the sub type's uid";
    EXPECT_NE(lyr("last"), NULL_DID);

    const int bot_row = row_of("bot");
    ASSERT_GT(bot_row, 0);
    ASSERT_EQ(edt__lyr_create(edt_num, "before_bot", DML_LYR_CONTEXT_MISC, 4, 1, "fancy", "bot"), E_OK);
    EXPECT_EQ(row_of("before_bot"), bot_row);
    EXPECT_EQ(row_of("bot"), bot_row + 1) << "moved down one row";
    const dml_lst_elem r = row("before_bot");
    EXPECT_EQ(r.u.lyr.type, 4);
    EXPECT_EQ(r.u.lyr.polarity, 1);
    EXPECT_STREQ(r.u.lyr.sub_type, "") << "mixed layers have no sub type fancy";

    struct {
        const char *id, *name, *ins;
        int status;
    } refused[] = {
        {"a taken name", "bot", "", EDT_LYR_STATUS_EXISTS},
        {"an unknown insert layer", "fresh", "nosuch", EDT_LYR_STATUS_NO_LYR},
        {"a name with a blank", "Bad Name", "", -1},
        {"a name over 64 characters", "x234567890123456789012345678901234567890123456789012345678901234567", "",
         -1},
    };
    for (auto &c : refused) {
        SCOPED_TRACE(c.id);
        const int status = edt__lyr_create(edt_num, c.name, DML_LYR_CONTEXT_BOARD, 1, 0, "", c.ins);
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        } else {
            EXPECT_NE(status, E_OK);
        }
        if (std::string(c.name) != "bot") {
            EXPECT_EQ(lyr(c.name), NULL_DID);
            EXPECT_EQ(row_of(c.name), -1);
        }
    }
}

/* Without a matrix only the entity is made, and only the name field of
 * the popup can be used. */
TEST_F(LyrCreate, without_a_matrix_only_the_name_counts)
{
    ASSERT_EQ(gen__line_register(create_comms, 2, edt_num), E_OK);
    const int job = jobid();
    const int lst = lstid();
    dml_data_arg off = DML_ARG("job_lstid", NULL_DID);
    ASSERT_EQ(dml__data_set(job, &off, 1), E_OK);
    ASSERT_EQ(lstid(), NULL_DID);
    ASSERT_EQ(edt__lyr_create_popup(edt_num, -1), E_OK);
    settle();
    int screen = -1, page = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "create_layer", &screen), E_OK);
    ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
    for (const char *e : {"layer", "context", "type", "polarity", "sub_type", "ins_layer_pb", "ins_layer"}) {
        int on = -1;
        ASSERT_EQ(gui__page_get_sensitive(page, e, &on), E_OK);
        EXPECT_EQ(on != 0, std::string(e) == "layer") << e;
    }
    gui__screen_destroy(screen);
    ASSERT_EQ(edt__lyr_create(edt_num, "loose", DML_LYR_CONTEXT_BOARD, 1, 0, "", ""), E_OK);
    EXPECT_NE(lyr("loose"), NULL_DID);
    ASSERT_EQ(edt__lyr_rename(edt_num, "loose", "looser"), E_OK);
    EXPECT_NE(lyr("looser"), NULL_DID);
    ASSERT_EQ(edt__lyr_delete(edt_num, "looser"), E_OK);
    EXPECT_EQ(lyr("looser"), NULL_DID);
    dml_data_arg on = DML_ARG("job_lstid", lst);
    ASSERT_EQ(dml__data_set(job, &on, 1), E_OK);
    EXPECT_EQ(row_of("loose"), -1);
    gen__line_unregister(edt_num);
}

/* The popup's sub_type field follows the type: insensitive and empty for a
 * type without sub types, a known text kept, an unknown one emptied. */
TEST_F(LyrCreate, the_sub_type_field_follows_the_layer_type)
{
    ASSERT_EQ(gen__line_register(create_comms, 2, edt_num), E_OK);
    signal_sub_type("fancy", 4242);
    ASSERT_EQ(edt__lyr_create_popup(edt_num, lyr("bot")), E_OK);
    settle();
    int screen = -1, page = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "create_layer", &screen), E_OK);
    ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
    EXPECT_EQ(field_text(page, "ins_layer"), "bot");
    struct {
        const char *id, *text;
        int type;
        bool sensitive;
        const char *after;
    } cases[] = {
        {"signal keeps its sub type", "fancy", 0, true, "fancy"},
        {"signal drops an unknown one", "plain", 0, true, ""},
        {"mixed has none", "fancy", 2, false, ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__page_set_text(page, "sub_type", c.text), E_OK);
        gui_page_resp_struc r = option_resp({c.type});
        ASSERT_EQ(edt__lyr_create_type_cb(page, "type", &r), E_OK);
        int on = -1;
        ASSERT_EQ(gui__page_get_sensitive(page, "sub_type", &on), E_OK);
        EXPECT_EQ(on != 0, c.sensitive);
        EXPECT_EQ(field_text(page, "sub_type"), c.after);
    }
    ASSERT_EQ(edt__lyr_create_sub_type_choice(page, "fancy"), E_OK);
    EXPECT_EQ(field_text(page, "sub_type"), "fancy");
    ASSERT_EQ(edt__lyr_create_sub_type_clear(page), E_OK);
    EXPECT_EQ(field_text(page, "sub_type"), "");
    gui_page_resp_struc two = option_resp({0, 1});
    EXPECT_EQ(edt__lyr_create_type_cb(page, "type", &two), EDT_LYR_OPTION_STATUS_ARG);
    gui__screen_destroy(screen);
    gen__line_unregister(edt_num);
}

/* Delete with a matrix takes the layer from every step; rename gives the
 * row a new name; both refuse in a symbol's editor and for a missing
 * layer; rename refuses a taken or illegal new name. */
TEST_F(LyrCreate, delete_and_rename_work_on_the_matrix_row)
{
    ASSERT_EQ(dml__lst_add_stp(lstid(), "other"), E_OK);
    int32_t exists = 0;
    int other = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "other", jobid(), 0, &exists, &other), E_OK);
    ASSERT_NE(lyr("doc", other), NULL_DID);
    ASSERT_EQ(edt__lyr_delete(edt_num, "doc"), E_OK);
    EXPECT_EQ(lyr("doc"), NULL_DID);
    EXPECT_EQ(lyr("doc", other), NULL_DID) << "gone from every step";
    EXPECT_EQ(row_of("doc"), -1);

    ASSERT_EQ(edt__lyr_rename(edt_num, "bot", "bottom"), E_OK);
    EXPECT_NE(lyr("bottom"), NULL_DID);
    EXPECT_NE(lyr("bottom", other), NULL_DID);
    EXPECT_EQ(lyr("bot"), NULL_DID);
    EXPECT_GT(row_of("bottom"), 0);

    struct {
        const char *id, *name, *new_name;
        int status;
    } refused[] = {
        {"missing", "nosuch", "x", EDT_LYR_STATUS_NO_LYR},
        {"a taken name", "bottom", "top", EDT_LYR_STATUS_EXISTS},
        {"an illegal name", "bottom", "Bad Name", -1},
    };
    for (auto &c : refused) {
        SCOPED_TRACE(c.id);
        const int status = edt__lyr_rename(edt_num, c.name, c.new_name);
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        } else {
            EXPECT_NE(status, E_OK);
        }
        EXPECT_GT(row_of("bottom"), 0);
    }
    EXPECT_EQ(edt__lyr_delete(edt_num, "nosuch"), EDT_LYR_STATUS_NO_LYR);

    /* an editor on a symbol */
    int sym = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "lyrsym", jobid(), 0, &sym), E_OK);
    const int kept = edt()->stpid;
    edt()->stpid = sym;
    EXPECT_EQ(edt__lyr_rename(edt_num, "top", "x"), EDT_LYR_STATUS_SYMBOL);
    EXPECT_EQ(edt__lyr_delete(edt_num, "top"), EDT_LYR_STATUS_SYMBOL);
    EXPECT_EQ(edt__lyr_create(edt_num, "x", 1, 1, 0, "", ""), EDT_LYR_STATUS_SYMBOL);
    edt()->stpid = kept;
}

/* The delete questions, then the full system's command issuer; a board
 * signal layer of a job with a netlist also warns about connectivity, a
 * misc layer does not. */
TEST_F(LyrCreate, delete_asks_twice_then_issues_its_command)
{
    struct {
        const char *id;
        std::vector<int> answers;
        size_t asked;
        bool issued;
    } cases[] = {
        {"No first", {0}, 1, false},
        {"No second", {1, 0}, 2, false},
        {"Yes twice", {1, 1}, 2, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        asked().clear();
        answers() = c.answers;
        testing::internal::CaptureStdout();
        const int status = edt__lyr_delete_ask(edt_num, lyr("doc"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.issued ? E_OK : EDT_LYR_STATUS_DECLINED);
        ASSERT_EQ(asked().size(), c.asked);
        EXPECT_EQ(asked()[0], "Layer - doc will be deleted from the matrix. Continue ?");
        if (c.asked > 1) {
            EXPECT_EQ(asked()[1], "The operation cannot be undone. Continue ?");
        }
        EXPECT_EQ(out.find("edt__comm_delete_layer_exec") != std::string::npos, c.issued) << out;
        EXPECT_EQ(out.find("edt__gpage_bad_connectivity_warning"), std::string::npos) << "doc: not relevant";
    }
    EXPECT_NE(lyr("doc"), NULL_DID) << "the issuer is a stub";

    /* a board signal or drill layer matters when a step has a netlist */
    int flag = -1, net = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_NET, "cad", stp, 0, &net), E_OK);
    struct {
        const char *layer;
        int flag;
    } relevant[] = {{"top", 1}, {"drill", 1}, {"doc", 0}, {"comp_+_top", 0}};
    for (auto &r : relevant) {
        ASSERT_EQ(edt__lyr_netlist_relevant(jobid(), lyr(r.layer), r.layer, &flag), E_OK);
        EXPECT_EQ(flag, r.flag) << r.layer;
    }
    answers() = {1, 1};
    testing::internal::CaptureStdout();
    EXPECT_EQ(edt__lyr_delete_ask(edt_num, lyr("top")), E_OK);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("edt__gpage_bad_connectivity_warning"),
              std::string::npos);
    EXPECT_EQ(edt__lyr_netlist_relevant(NULL_DID, lyr("top"), "top", &flag), 57001);
}

/* Create with a sub type, rename and delete, saved: the saved job read
 * back by jobdump has the rows, names, sub type and uid as made. */
/* doc is one of the layers the step's EDA data lists: once deleted, the
 * EDA layer table keeps no id of it, and the job saves. */
TEST_F(LyrCreate, a_deleted_layer_of_the_eda_data_leaves_the_job_saveable)
{
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(stp, &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda_ptr(edaid, &eda), E_OK);
    const int doc = lyr("doc");
    bool listed = false;
    for (int i = 0; i < eda->num_lyrs; i++)
        listed = listed || eda->lyrs[i].lyrid == doc;
    ASSERT_TRUE(listed) << "the sample's EDA data lists doc";
    ASSERT_EQ(edt__lyr_delete(edt_num, "doc"), E_OK);
    for (int i = 0; i < eda->num_lyrs; i++)
        EXPECT_NE(eda->lyrs[i].lyrid, doc) << eda->lyrs[i].name;
    testing::internal::CaptureStderr();
    const int saved = iol__corsane_save_job(jobid(), nullptr, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(saved, E_OK) << err;
}

TEST_F(LyrCreate, a_round_trip_through_the_saved_job)
{
    signal_sub_type("fancy", 4242);
    ASSERT_EQ(edt__lyr_create(edt_num, "inner1", DML_LYR_CONTEXT_BOARD, 1, 0, "fancy", "bot"), E_OK);
    ASSERT_EQ(edt__lyr_create(edt_num, "scratch", DML_LYR_CONTEXT_MISC, 256, 0, "", ""), E_OK);
    ASSERT_EQ(edt__lyr_rename(edt_num, "inner1", "inner2"), E_OK);
    ASSERT_EQ(edt__lyr_delete(edt_num, "scratch"), E_OK);
    const std::string dir = work() + "/" + job_name;
    const auto before = rows_of(jobdump(dir));
    testing::internal::CaptureStderr();
    const int saved = iol__corsane_save_job(jobid(), nullptr, 0);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(saved, E_OK);
    const auto after = rows_of(jobdump(dir));
    ASSERT_EQ(after.size(), before.size() + 1) << "two rows made, one deleted";
    std::string joined;
    for (const std::string &l : after)
        joined += l + "\n";
    EXPECT_NE(joined.find("inner2 board signal positive sub type fancy uid 4242"), std::string::npos) << joined;
    EXPECT_EQ(joined.find("inner1"), std::string::npos) << joined;
    EXPECT_EQ(joined.find("scratch"), std::string::npos) << joined;
    /* inner2 stands where bot stood, bot right after it */
    size_t at = 0;
    for (; at < after.size() && after[at].find(" inner2 ") == std::string::npos; at++)
        ;
    ASSERT_LT(at + 1, after.size());
    EXPECT_NE(after[at + 1].find(" bot "), std::string::npos) << joined;
}

} // namespace
