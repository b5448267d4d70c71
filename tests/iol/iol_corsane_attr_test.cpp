/* Attribute lists of entities and the job's definition table. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::count_reports;
using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

// One bit per entity type, used to build each definition's ent_mask.
const uint32_t MASK_JOB = 1u << DML_ENT_TYPE_JOB;
const uint32_t MASK_STP = 1u << DML_ENT_TYPE_STP;
const uint32_t MASK_LYR = 1u << DML_ENT_TYPE_LYR;

// Adds five definitions to the job's attribute table before each test. It then fills the job's
// values and creates step "pcb", which holds the values of the step definitions.
class iol_attr : public iol_job
{
protected:
    int pcb = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        // The definitions set up here are: .comment for jobs and steps; count, an integer for
        // steps only (default 3, range 0 to 100); .side, with options top and bottom; .customer
        // for jobs only; and .lyr_only for layers only.
        add(base(".comment", DML_ATR_TYPE_TXT, MASK_JOB | MASK_STP), [](dml_atr_elem &e) {
            e.u.t.def = GEN_STRDUP("");
            e.u.t.max_len = 100;
        });
        add(base("count", DML_ATR_TYPE_INT, MASK_STP), [](dml_atr_elem &e) {
            e.u.i.def = 3;
            e.u.i.min_val = 0;
            e.u.i.max_val = 100;
        });
        add(base(".side", DML_ATR_TYPE_OPT, MASK_STP), [](dml_atr_elem &e) { set_opts(e, {"top", "bottom"}); });
        add(base(".customer", DML_ATR_TYPE_TXT, MASK_JOB), [](dml_atr_elem &e) {
            e.u.t.def = GEN_STRDUP("");
            e.u.t.max_len = 100;
        });
        add(base(".lyr_only", DML_ATR_TYPE_INT, MASK_LYR), [](dml_atr_elem &e) { e.u.i.max_val = 100; });
        /* An entity holds a value of every definition that applies to it. */
        ASSERT_EQ(dml__etr_complete(etrid_of(job)), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &pcb), E_OK);
    }

    // Returns "(none)" when the entity has no value under that name. This keeps an absent value
    // apart from an empty text.
    std::string value(int id, const char *name)
    {
        char str[3000] = "";
        int found = 0;
        EXPECT_EQ(dml__etr_get_str_by_name(id, name, str, &found), E_OK);
        return found ? str : "(none)";
    }

    // The element is zeroed first, so every field that the fill routine leaves alone starts at 0.
    // This includes the changed flags and the rest of the union.
    static dml_atr_elem base(const char *name, int type, uint32_t mask)
    {
        dml_atr_elem e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.prompt, sizeof e.prompt, "%s", name);
        e.ent_mask = mask;
        return e;
    }
    // Allocates one string copy per option and a zero-filled del array of the same length.
    static void set_opts(dml_atr_elem &e, std::initializer_list<const char *> opts)
    {
        e.u.o.num_opts = (int)opts.size();
        e.u.o.opts = (char **)GEN_CALLOC(e.u.o.num_opts, sizeof(char *));
        e.u.o.del = (int32_t *)GEN_CALLOC(e.u.o.num_opts, sizeof(int32_t));
        int k = 0;
        for (const char *o : opts)
            e.u.o.opts[k++] = GEN_STRDUP(o);
    }
    // Grows the element array of the table at atrid by one and copies the filled element in. Its
    // allocated strings now belong to the table. Returns the new element's index.
    template <class F> int add(dml_atr_elem e, F fill)
    {
        fill(e);
        dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
        a->elem = (dml_atr_elem *)GEN_REALLOC(a->elem, (a->num_elem + 1) * (int)sizeof(dml_atr_elem));
        a->elem[a->num_elem] = e;
        return a->num_elem++;
    }
    // Linear search by name. Returns nullptr if no definition has that name.
    dml_atr_elem *elem(const char *name)
    {
        dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
        for (int i = 0; i < a->num_elem; i++)
            if (std::strcmp(a->elem[i].name, name) == 0)
                return &a->elem[i];
        return nullptr;
    }

    // The read and write calls under test are given either the entity or this etrid.
    int etrid_of(int id)
    {
        int etrid = NULL_DID;
        dml_data_arg a = DML_ARG("etrid", &etrid);
        EXPECT_EQ(dml__data_get(id, &a, 1), E_OK);
        return etrid;
    }

    /* "name=value" of every value, in the store's order. */
    std::string values(int id)
    {
        std::string out;
        int pos = 0;
        // dml__etr_next moves pos forward and gives a negative num once no value is left, which
        // ends the loop.
        for (;;) {
            int num = -1;
            EXPECT_EQ(dml__etr_next(id, &pos, &num), E_OK);
            if (num < 0)
                return out;
            dml_atr_elem *e = nullptr;
            EXPECT_EQ(dml__atr_get_elem(atrid, num, &e), E_OK);
            char str[3000] = "";
            EXPECT_EQ(dml__etr_get_str(id, num, str), E_OK);
            out += std::string(e->name) + "=" + str + ";";
        }
    }
};

} // namespace

TEST_F(iol_attr, fixture_lists_read_and_written_back_byte_identical)
{
    struct {
        const char *id;
        const char *file;
        bool step;
        const char *values;
    } cases[] = {{"job", "misc/attrlist", false, ".comment=;.customer=acme ltd;"},
                 {"step", "steps/pcb/attrlist", true, ".comment=first board;count=12;.side=bottom;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        copy_in(std::string("job/") + c.file, c.file);
        const std::string golden = read_file(dir / c.file);
        int owner = c.step ? pcb : job;
        ASSERT_EQ(iol__corsane_read_attrlist(owner), E_OK) << iol_test::all_reports();
        EXPECT_EQ(values(owner), c.values);
        std::filesystem::remove(dir / c.file);
        ASSERT_EQ(iol__corsane_write_attrlist(etrid_of(owner)), E_OK);
        EXPECT_EQ(read_file(dir / c.file), golden);
        std::filesystem::path f(c.file);
        EXPECT_TRUE(std::filesystem::exists(dir / f.parent_path() / ".attrlist.sum"));
    }
}

TEST_F(iol_attr, lines_are_trimmed_and_skipped)
{
    // This list tests several line rules. Blanks and tabs around names and values are trimmed.
    // Lines starting with #, even after blanks, are skipped, as are empty lines and lines without
    // "=". Names that are unknown, or whose definition does not apply to a step, set nothing.
    // .side keeps top because its only line is commented out.
    write_file(dir / "steps" / "pcb" / "attrlist", " \t.comment \t=\t  two words \t\n"
                                                   "# count = 5\n"
                                                   "   #.side = top\n"
                                                   "no equals sign\n"
                                                   "\n"
                                                   "unknown = 1\n"
                                                   ".lyr_only = 4\n"
                                                   ".customer = job only\n"
                                                   "count=7=8\n");
    ASSERT_EQ(iol__corsane_read_attrlist(pcb), E_OK);
    EXPECT_EQ(values(pcb), ".comment=two words;count=3;.side=top;") << "count=7=8 is refused, and takes its default";
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Illegal value \"7=8\" of \"count\" attribute in "), 1);
}

TEST_F(iol_attr, illegal_integer_takes_the_default_with_a_warning)
{
    const std::string path = (dir / "steps" / "pcb" / "attrlist").string();
    write_file(path, "count = many\n.comment = kept\n");
    ASSERT_EQ(iol__corsane_read_attrlist(pcb), E_OK);
    // The warning names the file path and says the default is used. The .comment line after the
    // bad one is still read.
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Illegal value \"many\" of \"count\" attribute in " + path +
                                                      ".\nDefault value is assigned."),
              1);
    EXPECT_EQ(value(pcb, "count"), "3");
    EXPECT_EQ(value(pcb, ".comment"), "kept") << "the reading goes on";
}

TEST_F(iol_attr, read_once_and_missing_file)
{
    // With no file at all, reading succeeds and the defaults stay. A later read, given the etrid,
    // ignores the new file.
    ASSERT_EQ(iol__corsane_read_attrlist(pcb), E_OK);
    EXPECT_EQ(value(pcb, "count"), "3");
    write_file(dir / "steps" / "pcb" / "attrlist", "count = 9\n");
    ASSERT_EQ(iol__corsane_read_attrlist(etrid_of(pcb)), E_OK);
    EXPECT_EQ(value(pcb, "count"), "3") << "an entity's list is read once";
}

TEST_F(iol_attr, long_line_is_taken_in_pieces)
{
    // 2998 blanks, then the 10-character pair and a newline: 3009 characters, past the 3000-byte
    // string buffers of this test. The pair must still be read as count 42.
    std::string line(2998, ' ');
    const std::string tail = "count = 42";
    line += tail + "\n";
    write_file(dir / "steps" / "pcb" / "attrlist", line);
    ASSERT_EQ(iol__corsane_read_attrlist(pcb), E_OK);
    EXPECT_EQ(value(pcb, "count"), "42");
}

// Each changed mark, named by its case, decides whether a value from the file is kept. Kind
// differs (1) or kind and mask (3) keep the default 3, while mask alone (2) keeps 5. Options
// differing (4) matches BOTTOM to bottom and turns an unknown text into top.
TEST_F(iol_attr, merge_marks_skip_values)
{
    struct {
        const char *id;
        const char *name;
        int changed;
        const char *line;
        const char *value;
    } cases[] = {{"kind differs", "count", 1, "count = 5\n", "3"},
                 {"kind and mask differ", "count", 3, "count = 5\n", "3"},
                 {"mask differs", "count", 2, "count = 5\n", "5"},
                 {"options differ, known text", ".side", 4, ".side = BOTTOM\n", "bottom"},
                 {"options differ, unknown text", ".side", 4, ".side = left\n", "top"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh step s1 is created and deleted in every case, and the mark is reset, so no case
        // sees a value or flag left by an earlier one.
        int stp = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "s1", job, 0, &stp), E_OK);
        elem(c.name)->changed = (uint8_t)c.changed;
        write_file(dir / "steps" / "s1" / "attrlist", c.line);
        ASSERT_EQ(iol__corsane_read_attrlist(stp), E_OK);
        EXPECT_EQ(value(stp, c.name), c.value);
        elem(c.name)->changed = 0;
        ASSERT_EQ(dml__data_delete_no_record(stp), E_OK);
    }
}

TEST_F(iol_attr, no_values_give_an_empty_file)
{
    int sym = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym1", job, 0, &sym), E_OK);
    // No definition here applies to a symbol, yet writing still creates the attrlist file, empty.
    // Writing for NULL_DID returns E_OK.
    ASSERT_EQ(values(sym), "") << "no definition applies to a symbol";
    std::filesystem::create_directories(dir / "symbols" / "sym1");
    ASSERT_EQ(iol__corsane_write_attrlist(etrid_of(sym)), E_OK);
    EXPECT_TRUE(std::filesystem::exists(dir / "symbols" / "sym1" / "attrlist"));
    EXPECT_EQ(read_file(dir / "symbols" / "sym1" / "attrlist"), "");
    EXPECT_EQ(iol__corsane_write_attrlist(NULL_DID), E_OK);
}

TEST_F(iol_attr, list_that_cannot_replace_its_path)
{
    // A directory takes the file's path, so the write ends in the rename status. The directory is
    // left in place and no .attrlist.sum appears.
    std::filesystem::create_directories(dir / "steps" / "pcb" / "attrlist");
    EXPECT_EQ(iol__corsane_write_attrlist(etrid_of(pcb)), IOL_CORSANE_STATUS_RENAME);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "steps" / "pcb" / "attrlist"));
    EXPECT_FALSE(std::filesystem::exists(dir / "steps" / "pcb" / ".attrlist.sum")) << "no companion without its file";
}

TEST_F(iol_attr, definition_table_of_a_job)
{
    int job2 = NULL_DID;
    // A second job with its own dir_path. Reading its "attr" table records the new table as
    // job_atrid and marks it read. A null name gives status 60001.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
    std::string d = (dir / "job2").string();
    dml_data_arg a = DML_ARG("dir_path", d.c_str());
    ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
    int atr2 = NULL_DID;
    ASSERT_EQ(iol__corsane_read_sysattr(job2, "attr", &atr2), E_OK);
    int got = NULL_DID;
    dml_data_arg g = DML_ARG("job_atrid", &got);
    ASSERT_EQ(dml__data_get(job2, &g, 1), E_OK);
    EXPECT_EQ(got, atr2);
    int32_t is_read = 0;
    dml_data_arg r = DML_ARG("is_read", &is_read);
    ASSERT_EQ(dml__data_get(atr2, &r, 1), E_OK);
    EXPECT_EQ(is_read, 1);
    EXPECT_EQ(iol__corsane_read_sysattr(job2, nullptr, &atr2), 60001);
    ASSERT_EQ(dml__data_delete_no_record(job2), E_OK);
}
