/* The library job: find copying a missing symbol in from it, its listing,
 * an empty job and closing what was read into the library. */
#include "dml_fixture.h"

#include <string>
#include <vector>

// Adds a second job named "lib" beside the fixture's job. Each test may turn its library flag on;
// TearDown clears the flag, sets viewer mode and deletes the job without recording the deletion.
class DmlLib : public DmlJob
{
protected:
    int lib = NULL_DID;

    void SetUp() override
    {
        DmlJob::SetUp();
        dml_test_listen(false);
        ASSERT_EQ(dml__data_job_create("lib", &lib), E_OK);
    }

    void TearDown() override
    {
        // Undoes the library flag and version mode that a test may have changed, before the
        // library job is deleted.
        set_lib(false);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        EXPECT_EQ(dml__data_delete_no_record(lib), E_OK);
        DmlJob::TearDown();
    }

    void set_lib(bool on)
    {
        dml_data_arg a = DML_ARG("is_lib", on ? 1 : 0);
        ASSERT_EQ(dml__data_set(lib, &a, 1), E_OK);
    }

    // Copies the listing into a vector and frees the returned list. When status_p is given, the
    // caller judges the status itself; otherwise the status must be E_OK.
    std::vector<std::string> listing(int type, int *status_p = nullptr)
    {
        char **list = nullptr;
        int num = 0;
        int status = dml__data_lib_list(type, &list, &num);
        if (status_p)
            *status_p = status;
        else
            EXPECT_EQ(status, E_OK);
        std::vector<std::string> v(list, list + num);
        gen__str_list_free(list, num);
        return v;
    }
};

/* A symbol the job lacks and the library holds in memory: find with bit 0
 * copies it into the job; the library keeps exactly its children. */
TEST_F(DmlLib, FindCopiesASymbolFromTheLibrary)
{
    set_lib(true);
    int lsym = dml_test_create(DML_ENT_TYPE_SYM, "libsym", lib);
    int lsym_lyr = dml_test_create(DML_ENT_TYPE_LYR, "libsym", lsym);
    // Marks the symbol and its layer as read, so the library holds them in memory.
    dml_table[lsym].is_read = dml_table[lsym_lyr].is_read = 1;
    // Taken before the finds, to prove that find copies the symbol into the job and leaves the
    // library's children as they were.
    std::vector<int> before = dml_test_kids(lib);
    struct find_case {
        const char *id;
        int flags;
        bool found;
    } cases[] = {{"without bit 0", 0, false}, {"with bit 0", 1, true}, {"now in the job", 0, true}};
    for (const find_case &c : cases) {
        SCOPED_TRACE(c.id);
        int32_t exists = 0;
        int id = NULL_DID;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_SYM, "libsym", job, c.flags, &exists, &id), E_OK);
        EXPECT_EQ(exists, c.found ? 1 : 0);
        if (c.found) {
            ASSERT_TRUE(IS_SYM(id));
            EXPECT_EQ(ENT_PARENT(id), job);
            EXPECT_TRUE(IS_LYR(dml_test_find(DML_ENT_TYPE_LYR, "libsym", id)));
        }
        EXPECT_EQ(dml_test_kids(lib), before);
    }
}

TEST_F(DmlLib, ListingNeedsALibraryOutsideViewOnly)
{
    struct list_case {
        const char *id;
        int mode;
        bool is_lib;
        int status;
        std::vector<std::string> names;
    } cases[] = {
        {"view-only", CSN_VER_MODE_VIEWER, false, E_OK, {}},
        {"no library", CSN_VER_MODE_DIRECT, false, DML_DATA_STATUS_ARG, {}},
        {"memory only", CSN_VER_MODE_DIRECT, true, E_OK, {"a1", "b2"}},
    };
    // Created out of name order, while the listing comes back sorted. The third step, created with
    // the extra argument 1, never appears in it.
    dml_test_create(DML_ENT_TYPE_STP, "b2", lib);
    dml_test_create(DML_ENT_TYPE_STP, "a1", lib);
    dml_test_create(DML_ENT_TYPE_STP, "tmp", lib, 1);
    for (const list_case &c : cases) {
        SCOPED_TRACE(c.id);
        csn__ver_set_mode(c.mode);
        set_lib(c.is_lib);
        int status = -1;
        testing::internal::CaptureStderr();
        std::vector<std::string> names = listing(DML_ENT_TYPE_STP, &status);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(names, c.names);
        // The message about the library id appears exactly when the status is an error.
        EXPECT_EQ(err.find("the library id was not set") != std::string::npos, c.status != E_OK) << err;
    }
}

TEST_F(DmlLib, EmptyJobAndClosingTheLibrary)
{
    // A freshly created job already has attributes, ent_attributes and matrix children, and is
    // marked as read.
    std::vector<std::string> kids;
    for (int k : dml_test_kids(lib))
        kids.push_back(dml_ent_type_names[ENT_TYPE(k)]);
    std::sort(kids.begin(), kids.end());
    EXPECT_EQ(kids, (std::vector<std::string>{"attributes", "ent_attributes", "matrix"}));
    EXPECT_EQ(dml_table[lib].is_read, 1);

    set_lib(true);
    dml_test_create(DML_ENT_TYPE_STP, "s", lib);
    dml_test_create(DML_ENT_TYPE_SYM, "y", lib);
    // Closing removes the step, the symbol and the matrix from the library. It keeps the two
    // attribute children and the job itself.
    ASSERT_EQ(dml__data_close_lib_children(), E_OK);
    kids.clear();
    for (int k : dml_test_kids(lib))
        kids.push_back(dml_ent_type_names[ENT_TYPE(k)]);
    std::sort(kids.begin(), kids.end());
    EXPECT_EQ(kids, (std::vector<std::string>{"attributes", "ent_attributes"}));
    EXPECT_TRUE(IS_JOB(lib));
}
