/* iol_hxtx_round_test.cpp
 *     Job folders exported in inches and in millimetres and read back into a
 *     new job. tests/data/iol/jobs/extras: the files the document carries
 *     embedded (a layer's notes, both checklists with their results, the
 *     wheel's D-codes) come back into the reader's folder byte for byte,
 *     but for the ".sum" files, which no document carries.
 *     tests/data/iol/eda with the net attributes of tests/data/iol/netattr:
 *     the values of the job's own attributes, whose definitions the document
 *     carries as an embedded file after the nets, come back on their nets.
 *     samples/demo with the files of tests/data/iol/own_attrs: a job whose
 *     only definitions are its own exports and comes back with the same
 *     components and attribute values. */
#include "iol_hxtx_fixture.h"
#include "test_env.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace iol_test;
namespace fs = std::filesystem;

namespace
{

class hxtx_round : public iol_job_dir
{
protected:
    int jobid = NULL_DID, backid = NULL_DID;
    fs::path job;
    std::string name = "extras";

    /* The job's folder made from the test data. */
    virtual void make_job()
    {
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "jobs" / "extras", job, fs::copy_options::recursive);
    }

    void SetUp() override
    {
        iol_job_dir::SetUp();
        if (HasFatalFailure())
            return;
        use_system_compress();
        fs::create_directories(dir / "tmp");
        gen__kavro_set_tmp((dir / "tmp").c_str());
        job = dir / name;
        make_job();
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, name.c_str(), job.c_str(), 1, &jobid), E_OK)
            << all_reports();
    }

    static int save_nothing(const char *, int) { return E_OK; }

    void TearDown() override
    {
        iol__hxtx_set_save_job_cb(nullptr, nullptr, nullptr, nullptr);
        for (int *id : {&jobid, &backid}) {
            if (*id != NULL_DID)
                EXPECT_EQ(dml__data_delete_no_record(*id), E_OK);
            *id = NULL_DID;
        }
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        gen__kavro_set_tmp(nullptr);
        iol_job_dir::TearDown();
    }

    /* The job's document in the units. */
    fs::path export_doc(int units)
    {
        const fs::path doc = dir / (name + ".xml");
        EXPECT_EQ(iol__hxtx_export_job(jobid, doc.c_str(), units, 1, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), E_OK)
            << all_reports();
        return doc;
    }

    /* The job's document in the units read back into the job "back" in its
     * own folder; that folder. */
    fs::path read_back(int units) { return read_doc(export_doc(units), units); }

    /* Whether the read-back job gets the test attribute definitions before
     * the document's own. */
    bool system_attrs = true;

    fs::path read_doc(const fs::path &doc, int units)
    {
        if (backid != NULL_DID)
            EXPECT_EQ(dml__data_delete_no_record(backid), E_OK);
        backid = NULL_DID;
        const fs::path back = dir / ("back_" + std::to_string(units));
        EXPECT_EQ(dml__data_job_create("back", &backid), E_OK);
        const std::string d = back.string();
        dml_data_arg a = DML_ARG("dir_path", d.c_str());
        EXPECT_EQ(dml__data_set(backid, &a, 1), E_OK);
        if (system_attrs)
            EXPECT_EQ(iol__serv_read_atr(ENT_PTR(backid).job->atrid, (hxtx_data() / "attrs").c_str(), 0), E_OK);
        /* with a save routine the reader copies its folder into the job's */
        iol__hxtx_set_save_job_cb(save_nothing, nullptr, nullptr, nullptr);
        EXPECT_EQ(iol__hxtx_read(doc.c_str(), backid), E_OK) << all_reports();
        iol__hxtx_set_save_job_cb(nullptr, nullptr, nullptr, nullptr);
        return back;
    }
};

/* The files under the folder's notes, checklists and wheels, relative. */
std::vector<fs::path> embedded_files(const fs::path &root)
{
    std::vector<fs::path> files;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const fs::path rel = fs::relative(e.path(), root);
        const std::string s = rel.generic_string();
        /* the ".sum" files of a folder are left out of the document: the
         * save writes them afresh */
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".sum") == 0)
            continue;
        if (e.path().filename() == "notes" || s.find("/chk/") != std::string::npos || s.rfind("wheels/", 0) == 0)
            files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST_F(hxtx_round, embedded_files_come_back_byte_for_byte)
{
    const std::vector<fs::path> files = embedded_files(job);
    ASSERT_FALSE(files.empty());
    for (const char *kind : {"notes", "chk/checks/", "chk/kavro_chk/", "wheels/w1/dcodes"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                [&](const fs::path &f) { return f.generic_string().find(kind) != std::string::npos; }))
            << "the fixture holds " << kind;
    for (int units : {0, 1}) {
        SCOPED_TRACE(units ? "mm" : "inch");
        const fs::path back = read_back(units);
        for (const fs::path &f : files) {
            SCOPED_TRACE(f.generic_string());
            ASSERT_TRUE(fs::is_regular_file(back / f));
            EXPECT_EQ(read_file(back / f), read_file(job / f));
        }
    }
}

namespace
{

/* The EDA job with nets carrying values of the job's own attributes of every
 * kind (boolean, text, option, integer, float). */
class hxtx_net_attrs : public hxtx_round
{
protected:
    hxtx_net_attrs() { name = "eda"; }

    void make_job() override
    {
        const fs::path data = fs::path(JOX_TEST_DATA) / "iol";
        fs::copy(data / "eda", job, fs::copy_options::recursive);
        fs::copy_file(data / "netattr" / "userattr", job / "misc" / "userattr", fs::copy_options::overwrite_existing);
        fs::copy_file(data / "netattr" / "data", job / "steps" / "pcb" / "eda" / "data",
                      fs::copy_options::overwrite_existing);
    }

    /* "net attribute=value" of every attribute value of the nets of the
     * job's step pcb, sorted. */
    static std::vector<std::string> net_values(int id)
    {
        std::vector<std::string> out;
        int32_t exists = 0;
        int stpid = NULL_DID, edaid = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", id, 0, &exists, &stpid), E_OK);
        EXPECT_TRUE(exists);
        dml_eda_struc *eda = nullptr;
        if (!exists || dml__eda_get_edaid(stpid, &edaid) != E_OK || edaid == NULL_DID ||
            dml__eda_get_eda(edaid, &eda) != E_OK)
            return out;
        for (int n = 0; n < eda->num_nets; n++) {
            dml_fatr_struc fatr;
            std::memset(&fatr, 0, sizeof fatr);
            EXPECT_EQ(dml__edanets_get_net_atr_vals(edaid, n, -1, &fatr), E_OK);
            for (int i = 0; i < fatr.num_val; i++) {
                char attr[DML_ATR_LEN_NAME + 1] = "", text[DML_FATR_LEN_VAL_TEXT + 1] = "";
                EXPECT_EQ(dml__fatr_val2str(eda->net_attr_lyrid, &fatr.val[i], 0, attr, text), E_OK);
                out.push_back(std::string(EDA_NAME(eda, eda->nets[n].name_ix)) + " " + attr + "=" + text);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

TEST_F(hxtx_net_attrs, values_of_the_jobs_own_attributes_come_back_on_their_nets)
{
    const std::vector<std::string> want = {
        "GND max_vias=4",        "GND net_class=POWER",    "GND shield=ground",
        "SIG max_length=0.5000", "SIG max_vias=12",        "SIG net_class=CLOCK & DATA <fast>",
        "SIG shield=guard",      "VCC high_speed=",        "VCC max_length=1.2500",
        "VCC net_class=POWER"};
    for (int units : {0, 1}) {
        SCOPED_TRACE(units ? "mm" : "inch");
        const fs::path doc = export_doc(units);
        ASSERT_EQ(net_values(jobid), want) << "the folder's nets";
        reports().clear();
        read_doc(doc, units);
        EXPECT_EQ(net_values(backid), want) << all_reports();
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "does not exist"), 0) << all_reports();
        /* the definitions arrive with the values and go with the folder */
        EXPECT_EQ(read_file(dir / ("back_" + std::to_string(units)) / "misc" / "userattr"),
                  read_file(job / "misc" / "userattr"));
    }
}

/* A value of an attribute that nothing defines is still reported, at the line
 * of its net's attribute list, and dropped; the other values of its net
 * stay. */
TEST_F(hxtx_net_attrs, value_of_an_attribute_never_defined_is_reported_and_dropped)
{
    const fs::path doc = export_doc(1);
    const std::vector<std::string> want = net_values(jobid);
    std::string text = read_file(doc);
    const std::string anchor = "<ATT N=\"net_class\" V=\"POWER\"/>";
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    const std::string stray = "<ATT N=\"never_defined\" V=\"7\"/>";
    text.insert(at, stray + "\n");
    /* the values of a net's list are assigned at its end */
    const size_t end = text.find("</ATT_LIST>", at);
    ASSERT_NE(end, std::string::npos);
    const int line = 1 + (int)std::count(text.begin(), text.begin() + (long)end, '\n');
    write_file(doc, text);
    reports().clear();
    read_doc(doc, 1);
    EXPECT_EQ(net_values(backid), want);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Warning: Attribute never_defined does not exist"), 1)
        << all_reports();
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "Warning in line " + std::to_string(line)), 1) << all_reports();
}

namespace
{

/* The sample job with the files of tests/data/iol/own_attrs: its own
 * attribute definitions only (the installation folder is an empty one, so
 * no installation's definitions come in), values of them on a line, two
 * pads and two components, and none of the system definitions that the data
 * may do without. */
class hxtx_own_attrs : public hxtx_round
{
protected:
    fs::path empty;
    std::optional<test_edir_setting> edir;

    hxtx_own_attrs()
    {
        name = "demo";
        system_attrs = false;
    }

    void make_job() override
    {
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples" / "demo", job, fs::copy_options::recursive);
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "own_attrs", job,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    void SetUp() override
    {
        empty = fs::temp_directory_path() / ("jox-no-installation-" + std::to_string(getpid()));
        fs::create_directories(empty);
        edir.emplace(empty.string());
        EXPECT_EQ(edir->status, E_OK);
        hxtx_round::SetUp();
    }

    void TearDown() override
    {
        hxtx_round::TearDown();
        edir.reset();
        fs::remove_all(empty);
    }

    static int step_of(int id) { return find_child(DML_ENT_TYPE_STP, "pcb", id); }

    /* "attribute=value" of every value of feature f_ind of layer lyrid. */
    static std::string values(int lyrid, int f_ind)
    {
        dml_fatr_struc fatr;
        std::memset(&fatr, 0, sizeof fatr);
        EXPECT_EQ(dml__fatr_get_f(lyrid, -1, f_ind, &fatr), E_OK);
        std::string out;
        for (int i = 0; i < fatr.num_val; i++) {
            char attr[DML_ATR_LEN_NAME + 1] = "", text[DML_FATR_LEN_VAL_TEXT + 1] = "";
            EXPECT_EQ(dml__fatr_val2str(lyrid, &fatr.val[i], 0, attr, text), E_OK);
            out += std::string(" ") + attr + "=" + text;
        }
        return out;
    }

    /* Each component of the job's step pcb: side, name, package, part and
     * attribute values. */
    static std::vector<std::string> components(int id)
    {
        std::vector<std::string> out;
        int edaid = NULL_DID;
        dml_eda_struc *eda = nullptr;
        if (dml__eda_get_edaid(step_of(id), &edaid) != E_OK || edaid == NULL_DID ||
            dml__eda_get_eda(edaid, &eda) != E_OK)
            return {"<no EDA data>"};
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
            int lyrid = NULL_DID;
            EXPECT_EQ(dml__eda_get_comp_lyr_read(edaid, side, COMP_FORCE_MODE_CAD, 1, &lyrid), E_OK);
            if (!IS_LYR(lyrid))
                continue;
            const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
            for (int k = 0; k < lyr->num_comps; k++) {
                const dml_eda_comp_struc &c = lyr->comps[k];
                dml_eda_pkg_struc *pkg = nullptr;
                EXPECT_EQ(dml__eda_get_pkg(edaid, c.pkg_num, &pkg), E_OK);
                out.push_back(std::to_string(side) + " " + EDA_NAME(eda, c.name_ix) + " " +
                              (pkg ? EDA_NAME(eda, pkg->name_ix) : "?") + " " + EDA_NAME(eda, c.part_name_ix) +
                              values(lyrid, c.nf));
            }
        }
        return out;
    }

    /* The features of the step's top layer that carry values, by index. */
    static std::vector<std::string> top_values(int id)
    {
        std::vector<std::string> out;
        const int lyrid = find_child(DML_ENT_TYPE_LYR, "top", step_of(id));
        if (lyrid == NULL_DID)
            return {"<no top layer>"};
        EXPECT_EQ(dml__f_lyr_read(lyrid, 0), E_OK);
        int num = 0;
        EXPECT_EQ(dml__f_num_f(lyrid, &num), E_OK);
        for (int i = 0; i < num; i++) {
            std::string v = values(lyrid, i);
            if (!v.empty())
                out.push_back(std::to_string(i) + v);
        }
        return out;
    }
};

} // namespace

TEST_F(hxtx_own_attrs, components_and_values_come_back_without_system_definitions)
{
    for (const char *absent : {"_comp_type", ".comp_type", ".comp_height", ".comp_mount_type", ".comp_weight",
                               ".cad_part_override", ".pad_usage", ".fiducial_rdlist", ".board_mark",
                               ".board_thickness", ".geometry", ".string", ".test_point", ".drill"}) {
        int num = 0;
        ASSERT_EQ(dml__atr_find(jobid, absent, -1, &num), E_OK);
        ASSERT_EQ(num, -1) << absent << " is defined: the case needs a job without it";
    }
    const std::vector<std::string> comps = {
        "0 R1 RES_0603 RES_10K grade=automotive", "0 U1 SOT23 MCU_SOT supplier=ACME", "0 R2 RES_0603 RES_10K",
        "0 TP1 TP TESTPOINT", "1 R3 RES_0603 RES_10K", "1 TP2 TP TESTPOINT"};
    const std::vector<std::string> top = {"0 keepout=", "1 keepout=", "2 keepout= remark=hand placed"};
    ASSERT_EQ(components(jobid), comps) << "the folder's components";
    ASSERT_EQ(top_values(jobid), top) << "the folder's top layer";
    for (int units : {0, 1}) {
        SCOPED_TRACE(units ? "mm" : "inch");
        reports().clear();
        const fs::path doc = export_doc(units);
        ASSERT_TRUE(fs::is_regular_file(doc)) << all_reports();
        read_doc(doc, units);
        EXPECT_EQ(components(backid), comps) << all_reports();
        EXPECT_EQ(top_values(backid), top) << all_reports();
    }
}
