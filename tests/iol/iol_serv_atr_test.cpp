/* Attribute definition files read into a table, written back, and read into
 * an array. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::data_dir;
using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

// Reads go into the job's own attribute table (atrid), created empty by the base fixture.
class iol_serv_atr : public iol_job
{
protected:
    dml_atr_elem *find(const char *name)
    {
        int num = -1;
        EXPECT_EQ(dml__atr_find(atrid, name, -1, &num), E_OK);
        // A negative number means the name was not found; callers ASSERT_NE against nullptr before
        // dereferencing.
        if (num < 0)
            return nullptr;
        dml_atr_elem *e = nullptr;
        EXPECT_EQ(dml__atr_get_elem(atrid, num, &e), E_OK);
        return e;
    }

    // Reads the element count straight from the table's structure.
    int num_elem() { return ((dml_atr_struc *)ENT_PTR(atrid).any)->num_elem; }

    // Every call overwrites the same "attrs" file and reads into the same table, so definitions
    // from earlier calls in a test stay in it.
    int read_text(const std::string &text, int apply_force_lib = 1)
    {
        std::filesystem::path p = dir / "attrs";
        write_file(p, text);
        return iol__serv_read_atr(atrid, p.string().c_str(), apply_force_lib);
    }
};

} // namespace

TEST_F(iol_serv_atr, blocks_become_definitions_with_their_limits_fixed)
{
    struct check {
        const char *id;
        const char *file;
        const char *name;
        void (*expect)(const dml_atr_elem &);
    } cases[] = {
        {"boolean_name_only", "BOOLEAN {\n    NAME=Big_Flag\n}\n", "big_flag",
         [](const dml_atr_elem &e) {
             // Names are stored in lower case; without PROMPT, GROUP and ENTITY the definition
             // gets a prompt built from the name, the group "Custom" and a mask with every bit
             // set.
             EXPECT_EQ(e.type, DML_ATR_TYPE_BOL);
             EXPECT_STREQ(e.name, "big_flag");
             EXPECT_STREQ(e.prompt, "Big_flag"); /* the table capitalises a prompt */
             EXPECT_STREQ(e.group, "Custom");
             EXPECT_EQ(e.ent_mask, 0xffffffffu);
             EXPECT_EQ(e.u.b.def, 0);
         }},
        {"option_deleted_default",
         "OPTION {\n    NAME=finish\n    OPTIONS=Hasl;Enig;Osp\n    DELETED=no;yes\n    DEF=ENIG\n"
         "    ENTITY=step;layer\n}\n",
         "finish",
         [](const dml_atr_elem &e) {
             // The default "ENIG" names enig, which DELETED marks deleted, so the default ends at
             // index 0; ENTITY sets the step and layer bits only.
             ASSERT_EQ(e.type, DML_ATR_TYPE_OPT);
             ASSERT_EQ(e.u.o.num_opts, 3);
             EXPECT_STREQ(e.u.o.opts[0], "hasl");
             EXPECT_STREQ(e.u.o.opts[1], "enig");
             EXPECT_STREQ(e.u.o.opts[2], "osp");
             EXPECT_EQ(e.u.o.del[0], 0);
             EXPECT_EQ(e.u.o.del[1], 1);
             EXPECT_EQ(e.u.o.del[2], 0);
             EXPECT_EQ(e.u.o.def, 0);
             EXPECT_EQ(e.ent_mask, (1u << DML_ENT_TYPE_STP) | (1u << DML_ENT_TYPE_LYR));
         }},
        {"option_last_match_wins", "OPTION {\n    NAME=side\n    OPTIONS=top;bot;TOP\n    DEF=top\n}\n", "side",
         [](const dml_atr_elem &e) { EXPECT_EQ(e.u.o.def, 2); }},
        {"option_all_deleted", "OPTION {\n    NAME=gone\n    OPTIONS=a;b\n    DELETED=yes;Y\n    DEF=b\n}\n", "gone",
         [](const dml_atr_elem &e) { EXPECT_EQ(e.u.o.def, 0); }},
        {"integer_default_outside",
         "INTEGER {\n    NAME=layers\n    MIN_VAL=1\n    MAX_VAL=10\n    DEF=20\n    GROUP=Board\n}\n", "layers",
         [](const dml_atr_elem &e) {
             // A default of 20 above MAX_VAL 10 ends at 1, the minimum, and the limits stay as
             // written.
             EXPECT_EQ(e.u.i.def, 1);
             EXPECT_EQ(e.u.i.min_val, 1);
             EXPECT_EQ(e.u.i.max_val, 10);
             EXPECT_STREQ(e.group, "Board");
         }},
        {"text_default_longer",
         "TEXT {\n    NAME=code\n    PROMPT=Part Code\n    MIN_LEN=2\n    MAX_LEN=3\n    DEF=AbCdEf\n}\n", "code",
         [](const dml_atr_elem &e) {
             // The six-character default raises max_len from 3 to 6 and is lowered in case; a
             // given PROMPT is kept as written.
             EXPECT_STREQ(e.u.t.def, "abcdef");
             EXPECT_EQ(e.u.t.min_len, 2);
             EXPECT_EQ(e.u.t.max_len, 6);
             EXPECT_STREQ(e.prompt, "Part Code");
         }},
        {"text_default_shorter", "TEXT {\n    NAME=tag\n    MIN_LEN=4\n    MAX_LEN=8\n    DEF=ab\n}\n", "tag",
         [](const dml_atr_elem &e) {
             // The two-character default lowers min_len from 4 to 2.
             EXPECT_EQ(e.u.t.min_len, 2);
             EXPECT_EQ(e.u.t.max_len, 8);
         }},
        {"float_default_below",
         "FLOAT {\n    NAME=thick\n    MIN_VAL=0.5\n    MAX_VAL=3\n    DEF=0.1\n    UNITS=MIL_MICRON\n}\n", "thick",
         [](const dml_atr_elem &e) {
             // A default below MIN_VAL becomes MIN_VAL; MIL_MICRON is stored as 2.
             EXPECT_FLOAT_EQ(e.u.f.def, 0.5f);
             EXPECT_EQ(e.u.f.units, 2);
         }},
    };
    // All cases go into one table, so each name must differ from the others.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(read_text(c.file), E_OK) << iol_test::all_reports();
        dml_atr_elem *e = find(c.name);
        ASSERT_NE(e, nullptr);
        c.expect(*e);
    }
}

TEST_F(iol_serv_atr, kinds_are_added_in_kind_order_not_file_order)
{
    ASSERT_EQ(read_text("FLOAT {\n    NAME=f1\n}\nINTEGER {\n    NAME=i1\n}\nBOOLEAN {\n    NAME=b1\n}\n"
                        "TEXT {\n    NAME=t1\n}\nBOOLEAN {\n    NAME=b2\n}\n"),
              E_OK);
    // Kinds come in the order boolean, text, integer, float, with file order kept within a kind
    // (b1 before b2).
    const char *order[] = {"b1", "b2", "t1", "i1", "f1"};
    ASSERT_EQ(num_elem(), 5);
    dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(a->elem[i].name, order[i]);
}

TEST_F(iol_serv_atr, force_lib_follows_the_file_only_when_asked)
{
    struct {
        const char *id;
        int apply;
        int expect;
    } cases[] = {{"applied", 1, 1}, {"ignored", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Reset before each case so the result comes from this read alone.
        ASSERT_EQ(dml__atr_set_force_lib(atrid, 0), E_OK);
        ASSERT_EQ(read_text("FORCE_LIB=yes\n", c.apply), E_OK);
        int force = -1;
        ASSERT_EQ(dml__atr_get_force_lib(atrid, &force), E_OK);
        EXPECT_EQ(force, c.expect);
    }
}

TEST_F(iol_serv_atr, unreadable_files_fail_and_add_nothing)
{
    struct {
        const char *id;
        std::string file;
        int status;
    } cases[] = {
        {"integer_text", "BOOLEAN {\n    NAME=early\n}\nINTEGER {\n    NAME=n\n    DEF=many\n}\n", GEN_TXT_STATUS_ARG},
        {"name_too_long", "BOOLEAN {\n    NAME=" + std::string(65, 'n') + "\n}\n", GEN_TXT_STATUS_ARG},
        {"bad_option", "FLOAT {\n    NAME=f\n    UNITS=FEET\n}\n", GEN_TXT_STATUS_ARG},
    };
    // Each file fails and the table stays empty, even where a valid BOOLEAN precedes the bad
    // block, so a failed read adds no part of the file; the name of 65 characters is too long.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(read_text(c.file), c.status);
        EXPECT_EQ(num_elem(), 0);
    }
    // A missing file gives the open status; a null path is refused before any read with
    // IOL_SERV_STATUS_ARG.
    EXPECT_EQ(iol__serv_read_atr(atrid, (dir / "missing").string().c_str(), 1), GEN_TXT_STATUS_OPEN);
    EXPECT_EQ(iol__serv_read_atr(atrid, nullptr, 1), IOL_SERV_STATUS_ARG);
}

TEST_F(iol_serv_atr, fixture_file_written_back_byte_identical)
{
    const std::string golden = read_file(data_dir() / "job" / "misc" / "userattr");
    ASSERT_FALSE(golden.empty());
    std::filesystem::path in = dir / "userattr";
    write_file(in, golden);
    ASSERT_EQ(iol__serv_read_atr(atrid, in.string().c_str(), 1), E_OK) << iol_test::all_reports();
    ASSERT_NE(find("finish"), nullptr);
    // The fixture's prompt is kept as written rather than rebuilt from the name.
    EXPECT_STREQ(find("finish")->prompt, "SURFACE FINISH");
    std::filesystem::path out = dir / "userattr.out";
    ASSERT_EQ(iol__serv_write_atr(atrid, out.string().c_str()), E_OK);
    // Reading and then writing the fixture must reproduce it byte for byte.
    EXPECT_EQ(read_file(out), golden);
}

TEST_F(iol_serv_atr, written_table_reads_back_the_same_definitions)
{
    ASSERT_EQ(read_text("FORCE_LIB=YES\nBOOLEAN {\n    NAME=Flag\n    PROMPT=Mixed Prompt\n    DEF=YES\n}\n"
                        "OPTION {\n    NAME=Finish\n    OPTIONS=hasl;enig;osp\n    DELETED=no;yes;no\n    DEF=osp\n"
                        "    GROUP=Surface\n}\n"
                        "FLOAT {\n    NAME=width\n    MIN_VAL=0\n    MAX_VAL=1\n    DEF=0.1\n    UNITS=INCH_MM\n}\n"),
              E_OK);
    std::filesystem::path out = dir / "written";
    ASSERT_EQ(iol__serv_write_atr(atrid, out.string().c_str()), E_OK);
    const std::string text = read_file(out);
    EXPECT_NE(text.find("FORCE_LIB=YES\n"), std::string::npos) << text;
    // 0.1 is held as a float and written with double precision, so the float nearest 0.1 prints as
    // 0.1000000014901161.
    EXPECT_NE(text.find("    DEF=0.1000000014901161\n"), std::string::npos) << text;
    // Options, deleted flags and defaults are written in upper case.
    EXPECT_NE(text.find("    OPTIONS=HASL;ENIG;OSP\n    DELETED=NO;YES;NO\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    DEF=OSP\n"), std::string::npos) << text;

    int other = NULL_DID;
    // A second table is made under the job so the written file can be read without disturbing the
    // first.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr2", job, 0, &other), E_OK);
    ASSERT_EQ(iol__serv_read_atr(other, out.string().c_str(), 1), E_OK);
    dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
    dml_atr_struc *b = (dml_atr_struc *)ENT_PTR(other).any;
    ASSERT_EQ(b->num_elem, a->num_elem);
    EXPECT_EQ(b->force_lib, 1);
    for (int i = 0; i < a->num_elem; i++) {
        SCOPED_TRACE(a->elem[i].name);
        const dml_atr_elem &x = a->elem[i], &y = b->elem[i];
        EXPECT_STREQ(y.name, x.name);
        EXPECT_EQ(y.type, x.type);
        EXPECT_EQ(y.ent_mask, x.ent_mask);
        std::string upper_prompt = x.prompt, upper_group = x.group;
        for (char &ch : upper_prompt)
            ch = (char)std::toupper((unsigned char)ch);
        for (char &ch : upper_group)
            ch = (char)std::toupper((unsigned char)ch);
        // Prompts and groups come back as the upper-case text the writer wrote.
        EXPECT_EQ(y.prompt, upper_prompt);
        EXPECT_EQ(y.group, upper_group);
    }
    // Elements follow kind order: boolean, option, float; DEF=osp gives index 2, and INCH_MM is
    // stored as 1.
    EXPECT_EQ(b->elem[0].u.b.def, 1);
    EXPECT_EQ(b->elem[1].u.o.def, 2);
    EXPECT_EQ(b->elem[1].u.o.del[1], 1);
    EXPECT_FLOAT_EQ(b->elem[2].u.f.def, 0.1f);
    EXPECT_EQ(b->elem[2].u.f.units, 1);
    // Deleted so TearDown's check for leftover entities passes.
    EXPECT_EQ(dml__data_delete_no_record(other), E_OK);
}

TEST_F(iol_serv_atr, array_reader_keeps_kind_order_and_leaves_groups_empty)
{
    write_file(dir / "attrs", "INTEGER {\n    NAME=N\n    MAX_VAL=5\n    DEF=3\n    GROUP=G\n}\n"
                              "OPTION {\n    NAME=O\n    OPTIONS=A;B\n    DEF=b\n}\nBOOLEAN {\n    NAME=B\n}\n");
    dml_atr_elem *elems = nullptr;
    int num = 0;
    ASSERT_EQ(iol__serv_read_atr_array((dir / "attrs").string().c_str(), &elems, &num), E_OK);
    ASSERT_EQ(num, 3);
    // The array reader also uses kind order (boolean, option, integer) and lowers names and option
    // values, so DEF=b selects index 1.
    EXPECT_STREQ(elems[0].name, "b");
    EXPECT_STREQ(elems[1].name, "o");
    EXPECT_STREQ(elems[1].u.o.opts[1], "b");
    EXPECT_EQ(elems[1].u.o.def, 1);
    EXPECT_STREQ(elems[2].name, "n");
    EXPECT_EQ(elems[2].u.i.def, 3);
    // Groups stay empty here even though the INTEGER block gives GROUP=G.
    for (int i = 0; i < num; i++)
        EXPECT_STREQ(elems[i].group, "");
    // The caller owns the array: the option strings, the option and deleted arrays, then the array
    // itself are freed with GEN_FREE.
    for (int j = 0; j < elems[1].u.o.num_opts; j++)
        GEN_FREE(elems[1].u.o.opts[j]);
    GEN_FREE(elems[1].u.o.opts);
    GEN_FREE(elems[1].u.o.del);
    GEN_FREE(elems);
}
