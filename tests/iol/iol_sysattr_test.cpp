/* The installation's system attribute definitions (installation/all/sysattr)
 * against the names the program looks up, and jobs read with them: a job
 * without definitions of its own gets its features' system attributes
 * resolved, a job that defines some itself keeps what the merge keeps. */
#include "iol_job_fixture.h"
#include "test_env.h"

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace iol_test;

namespace
{

// Short names for the masks in the table below. F, C and N are the library's feature, component
// and net masks. J, S, Y and L each shift 1 by an entity type number, so each is one bit per
// entity type. An entry may combine several with |, as in F | N.
const uint32_t F = DML_ATR_MASK_FEATURE;
const uint32_t C = DML_ATR_MASK_COMPONENT;
const uint32_t N = DML_ATR_MASK_NET;
const uint32_t J = 1u << DML_ENT_TYPE_JOB;
const uint32_t S = 1u << DML_ENT_TYPE_STP;
const uint32_t Y = 1u << DML_ENT_TYPE_SYM;
const uint32_t L = 1u << DML_ENT_TYPE_LYR;

/* Every system attribute the program looks up by name, with the kind its
 * readers take the value as and the classes or entities they look it up
 * for. A name added to src/ must be added here (and to sysattr). */
const struct system_attr {
    // The attribute name as it is quoted in the sources, leading dot included. The first test
    // compares it with what quoted_dot_names finds under src.
    const char *name;
    // The DML_ATR_TYPE_* kind that the installation's definition must have, compared for equality
    // with the element read from sysattr.
    int type;
    // Entities the definition must allow. The check is ent_mask & mask == mask, so a definition
    // may allow more entities than these but never fewer.
    uint32_t mask;
} system_attrs[] = {
    {".all_eda_layers", DML_ATR_TYPE_TXT, S},
    {".area_name", DML_ATR_TYPE_TXT, F},
    {".artwork", DML_ATR_TYPE_TXT, F},
    {".bit", DML_ATR_TYPE_TXT, F},
    {".board_mark", DML_ATR_TYPE_OPT, F},
    {".board_thickness", DML_ATR_TYPE_FLT, J},
    {".bond_name", DML_ATR_TYPE_TXT, F},
    {".bonding_profile", DML_ATR_TYPE_TXT, F},
    {".break_away", DML_ATR_TYPE_BOL, Y},
    {".brk_point", DML_ATR_TYPE_BOL, F},
    {".cad_part_override", DML_ATR_TYPE_TXT, C},
    {".color", DML_ATR_TYPE_TXT, F | C},
    {".comment", DML_ATR_TYPE_TXT, J | L},
    {".comp", DML_ATR_TYPE_OPT, F},
    {".comp_height", DML_ATR_TYPE_FLT, C},
    {".comp_ignore", DML_ATR_TYPE_BOL, C},
    {".comp_mount_type", DML_ATR_TYPE_OPT, C},
    {".comp_name", DML_ATR_TYPE_TXT, F},
    {".comp_polarity", DML_ATR_TYPE_OPT, C},
    {".comp_type", DML_ATR_TYPE_OPT, C},
    {".comp_type2", DML_ATR_TYPE_OPT, C},
    {".comp_variant_list", DML_ATR_TYPE_TXT, C},
    {".comp_weight", DML_ATR_TYPE_FLT, C},
    {".current_variant", DML_ATR_TYPE_TXT, S},
    {".cut_line", DML_ATR_TYPE_INT, F},
    {".design_origin_x", DML_ATR_TYPE_INT, J},
    {".design_origin_y", DML_ATR_TYPE_INT, J},
    {".diff_pair", DML_ATR_TYPE_TXT, F | N},
    {".dpair_gap", DML_ATR_TYPE_FLT, F | N},
    {".drc_comp_height", DML_ATR_TYPE_FLT, F},
    {".drc_comp_keepin", DML_ATR_TYPE_BOL, F},
    {".drc_comp_keepout", DML_ATR_TYPE_BOL, F},
    {".drc_pad_keepout", DML_ATR_TYPE_BOL, F},
    {".drc_plane_keepout", DML_ATR_TYPE_BOL, F},
    {".drc_route_keepin", DML_ATR_TYPE_BOL, F},
    {".drc_route_keepout", DML_ATR_TYPE_BOL, F},
    {".drc_tp_keepin", DML_ATR_TYPE_BOL, F},
    {".drc_tp_keepout", DML_ATR_TYPE_BOL, F},
    {".drc_trace_keepout", DML_ATR_TYPE_BOL, F},
    {".drc_via_keepout", DML_ATR_TYPE_BOL, F},
    {".drill", DML_ATR_TYPE_OPT, F},
    {".drill_flag", DML_ATR_TYPE_INT, F},
    {".drill_noopt", DML_ATR_TYPE_BOL, F},
    {".drill_sr_zero", DML_ATR_TYPE_INT, F},
    {".drill_stage", DML_ATR_TYPE_INT, F},
    {".eclass_accumulative_parallel_dist_list", DML_ATR_TYPE_TXT, F | N},
    {".eclass_accumulative_parallel_max_length_list", DML_ATR_TYPE_TXT, F | N},
    {".eclass_impedance", DML_ATR_TYPE_FLT, F | N},
    {".eclass_individual_parallel_dist_list", DML_ATR_TYPE_TXT, F | N},
    {".eclass_individual_parallel_max_length_list", DML_ATR_TYPE_TXT, F | N},
    {".eclass_individual_parallel_min_jog_list", DML_ATR_TYPE_TXT, F | N},
    {".eclass_max_stub_length", DML_ATR_TYPE_FLT, F | N},
    {".eclass_max_via_count", DML_ATR_TYPE_INT, F | N},
    {".eclass_min_stub_length", DML_ATR_TYPE_FLT, F | N},
    {".eclass_rise_time", DML_ATR_TYPE_FLT, F | N},
    {".eclass_voltage_swing", DML_ATR_TYPE_FLT, F | N},
    {".ecmp_layer_tech", DML_ATR_TYPE_TXT, L},
    {".eda_layers", DML_ATR_TYPE_TXT, L},
    {".electrical_class", DML_ATR_TYPE_TXT, F | N},
    {".et_align", DML_ATR_TYPE_BOL, F},
    {".extended", DML_ATR_TYPE_INT, F},
    {".feed", DML_ATR_TYPE_INT, F},
    {".fiducial_name", DML_ATR_TYPE_TXT, F},
    {".fiducial_rdlist", DML_ATR_TYPE_TXT, F},
    {".fill_dx", DML_ATR_TYPE_FLT, Y},
    {".fill_dy", DML_ATR_TYPE_FLT, Y},
    {".foot_down", DML_ATR_TYPE_BOL, F},
    {".fs_direction_bottom", DML_ATR_TYPE_OPT, S},
    {".fs_direction_top", DML_ATR_TYPE_OPT, S},
    {".full_plane", DML_ATR_TYPE_BOL, F},
    {".geometry", DML_ATR_TYPE_TXT, F},
    {".gold_plating", DML_ATR_TYPE_BOL, F},
    {".hdi_assembly_tech", DML_ATR_TYPE_OPT, L},
    {".layer_hdi_type", DML_ATR_TYPE_OPT, L},
    {".lpol_surf", DML_ATR_TYPE_BOL, F},
    {".n_electric", DML_ATR_TYPE_BOL, F},
    {".net_name", DML_ATR_TYPE_TXT, F},
    {".net_point", DML_ATR_TYPE_BOL, F},
    {".neutralization_angle", DML_ATR_TYPE_FLT, C},
    {".neutralization_ss_layers", DML_ATR_TYPE_TXT, J},
    {".no_pop", DML_ATR_TYPE_BOL, C},
    {".nomenclature", DML_ATR_TYPE_BOL, F},
    {".non_tp", DML_ATR_TYPE_BOL, F},
    {".orig_surf", DML_ATR_TYPE_INT, F},
    {".out_break", DML_ATR_TYPE_BOL, F | Y},
    {".out_drill_optional", DML_ATR_TYPE_BOL, F},
    {".out_flag", DML_ATR_TYPE_INT, F},
    {".out_orig", DML_ATR_TYPE_BOL, F},
    {".out_rout_optional", DML_ATR_TYPE_BOL, F},
    {".out_scale", DML_ATR_TYPE_BOL, F | Y},
    {".pad_usage", DML_ATR_TYPE_OPT, F},
    {".pattern_fill", DML_ATR_TYPE_BOL, F},
    {".pilot_hole", DML_ATR_TYPE_INT, F},
    {".pin_name", DML_ATR_TYPE_TXT, F},
    {".plated_type", DML_ATR_TYPE_OPT, F},
    {".rout_chain", DML_ATR_TYPE_INT, F},
    {".rout_flag", DML_ATR_TYPE_INT, F},
    {".se_coupon", DML_ATR_TYPE_OPT, S},
    {".se_coupon_direct", DML_ATR_TYPE_OPT, L},
    {".se_coupon_dist", DML_ATR_TYPE_FLT, L},
    {".se_coupon_dist_type", DML_ATR_TYPE_OPT, L},
    {".se_coupon_max_size", DML_ATR_TYPE_FLT, L},
    {".se_coupon_method", DML_ATR_TYPE_OPT, L},
    {".se_coupon_min_hits", DML_ATR_TYPE_INT, L},
    {".se_coupon_min_size", DML_ATR_TYPE_FLT, L},
    {".se_coupon_mode", DML_ATR_TYPE_OPT, S},
    {".se_coupon_order", DML_ATR_TYPE_INT, S},
    {".se_coupon_slot_angle", DML_ATR_TYPE_FLT, L},
    {".se_coupon_slot_length", DML_ATR_TYPE_FLT, L},
    {".se_coupon_split_num", DML_ATR_TYPE_OPT, S},
    {".sip", DML_ATR_TYPE_INT, F},
    {".smd", DML_ATR_TYPE_BOL, F},
    {".smt_direction_bottom", DML_ATR_TYPE_OPT, J | S},
    {".smt_direction_top", DML_ATR_TYPE_OPT, J | S},
    {".source_llayer", DML_ATR_TYPE_TXT, F},
    {".speed", DML_ATR_TYPE_INT, F},
    {".string", DML_ATR_TYPE_TXT, F},
    {".string_angle", DML_ATR_TYPE_FLT, F},
    {".string_mirrored", DML_ATR_TYPE_BOL, F},
    {".test_point", DML_ATR_TYPE_BOL, F},
    {".tooling_hole", DML_ATR_TYPE_BOL, F},
    {".user_bom_rev", DML_ATR_TYPE_TXT, C},
    {".variant_list", DML_ATR_TYPE_TXT, J},
    {".via_type", DML_ATR_TYPE_OPT, F},
};

/* Texts in src/ that look like system attribute names but are file name
 * endings, font names, command file endings and the like. */
const char *const not_attributes[] = {".bot",  ".cbr12", ".delimiter", ".desktop", ".flip", ".gz",  ".h",
                                      ".inf",  ".jpg",   ".mcr",       ".post",    ".pre",  ".str", ".thr",
                                      ".tmp",  ".tmr10", ".top",       ".word",    ".xml",  ".xpm", ".z"};

/* Every quoted ".name" text of the program's sources, with one file that
 * holds it. */
std::map<std::string, std::string> quoted_dot_names()
{
    // std::map keeps one file per name. emplace leaves the first file found in place, and
    // recursive_directory_iterator gives no set order, so the file shown in a failure message may
    // vary between runs.
    std::map<std::string, std::string> found;
    // A name starts with a lowercase letter or an underscore and goes on with those or digits. So
    // ".H" or "..x" is never taken, and an uppercase letter stops the name before the closing
    // quote check.
    const auto first = [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; };
    const auto next = [&](char c) { return first(c) || (c >= '0' && c <= '9'); };
    // Walks every entry under JOX_SOURCE_DIR/src. Only regular files ending in .cpp or .h are
    // read.
    for (const auto &e : fs::recursive_directory_iterator(fs::path(JOX_SOURCE_DIR) / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = read_file(e.path());
        // Each quote followed by a dot starts a candidate. Searching again from at + 1 rather than
        // past the name means no start is missed.
        for (size_t at = text.find("\"."); at != std::string::npos; at = text.find("\".", at + 1)) {
            size_t end = at + 2;
            // Drops candidates at the end of the text and those whose character after the dot
            // cannot start a name, such as "./" or ".5".
            if (end >= text.size() || !first(text[end]))
                continue;
            while (end < text.size() && next(text[end]))
                end++;
            // Only a name closed directly by a quote counts. For "\".pad_usage\"", substr(at + 1,
            // end - at - 1) takes the dot and the name without either quote. ".gz.bak" stops at
            // its second dot, which is neither a name character nor a quote, so it is dropped.
            if (end < text.size() && text[end] == '"')
                found.emplace(text.substr(at + 1, end - at - 1), e.path().filename().string());
        }
    }
    return found;
}

// The installation folder of the source tree. The sysattr definitions are in its all subfolder.
fs::path installation()
{
    return fs::path(JOX_SOURCE_DIR) / "installation";
}

/* Points the installation directory at a folder for one test. */
class with_installation : public iol_job_dir
{
protected:
    // Optional, so the setting can be made after the base fixture's SetUp and destroyed in
    // TearDown before the base tears down. Its status tells whether the folder was taken.
    std::optional<test_edir_setting> edir;

    // The base set-up runs first, then the installation setting. A failed status stops SetUp
    // through ASSERT_EQ, and gtest then skips the test body.
    void SetUp() override
    {
        iol_job_dir::SetUp();
        edir.emplace(installation().string());
        ASSERT_EQ(edir->status, E_OK);
    }
    // Reverses SetUp: the installation setting is destroyed before the base fixture's tear-down
    // runs.
    void TearDown() override
    {
        edir.reset();
        iol_job_dir::TearDown();
    }
};

// Adds nothing to with_installation. It only gives the sysattr file tests a suite name of their
// own.
class sysattr_file : public with_installation
{
};

} // namespace

TEST_F(sysattr_file, names_the_sources_look_up_are_the_kept_table)
{
    // kept collects the table's names. skipped holds the texts known not to be attributes.
    std::set<std::string> kept, skipped(std::begin(not_attributes), std::end(not_attributes));
    // insert's second is false for a name already kept, so a name listed twice in the table fails
    // here.
    for (const system_attr &a : system_attrs)
        EXPECT_TRUE(kept.insert(a.name).second) << a.name << " twice in the table";
    const std::map<std::string, std::string> found = quoted_dot_names();
    // The scan must have found something before the comparisons. Otherwise the first loop would
    // pass with nothing to check.
    ASSERT_FALSE(found.empty());
    // Every quoted dot name in the sources must be either in the table or in not_attributes.
    for (const auto &[name, file] : found)
        EXPECT_TRUE(kept.count(name) || skipped.count(name))
            << name << " (in " << file << ") is neither in the table of system attributes nor a known other text";
    // The other direction: every table entry must be quoted somewhere under src.
    for (const std::string &name : kept)
        EXPECT_TRUE(found.count(name)) << name << " is in the table but no source names it";
}

TEST_F(sysattr_file, defines_every_looked_up_attribute_with_its_kind)
{
    const fs::path path = installation() / "all" / "sysattr";
    ASSERT_TRUE(fs::is_regular_file(path));
    // A job made only to receive the sysattr definitions in its attribute table. It is deleted at
    // the end.
    int job = NULL_DID;
    ASSERT_EQ(dml__data_job_create("sys", &job), E_OK);
    // atrid is given the job id, and its address goes to dml__atr_get_atrid. That call hands back
    // the attribute table id used by every call below.
    int atrid = job;
    ASSERT_EQ(dml__atr_get_atrid(&atrid), E_OK);
    // Reads the definitions file into that table. On failure, every collected report is printed
    // with the assertion.
    ASSERT_EQ(iol__serv_read_atr(atrid, path.c_str(), 0), E_OK) << all_reports();
    // With an empty text, every error report counts. So the read must log no error of any kind.
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, ""), 0) << all_reports();
    // The table as read must also pass dml__atr_val.
    EXPECT_EQ(dml__atr_val(atrid), E_OK);

    /* each block defines a name of its own: a second one would be refused */
    std::istringstream lines(read_file(path));
    // Counts the lines whose first non-blank text is NAME=, one per definition block. For "
    // NAME=.color" both finds give 4, so the line counts. A line where NAME= appears after other
    // text, or not at all, adds 0.
    int blocks = 0;
    for (std::string line; std::getline(lines, line);)
        blocks += line.find("NAME=") != std::string::npos && line.find("NAME=") == line.find_first_not_of(' ');
    // ENT_PTR gives the entity's record, which is read as the attribute table for its element
    // count.
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
    // Equal counts mean every block in the file became an element of its own.
    EXPECT_EQ(atr->num_elem, blocks);

    for (const system_attr &a : system_attrs) {
        SCOPED_TRACE(a.name);
        int num = -1;
        // The mask -1 is used here, unlike the component mask of the lookup below. num starts at
        // -1, so a name that is not found stays negative and fails the next assertion.
        ASSERT_EQ(dml__atr_find(atrid, a.name, -1, &num), E_OK);
        ASSERT_GE(num, 0) << "not defined";
        dml_atr_elem *elem = nullptr;
        ASSERT_EQ(dml__atr_get_elem(atrid, num, &elem), E_OK);
        EXPECT_EQ(elem->type, a.type);
        // On a mismatch the definition's whole mask is printed in hex, to show which entity bits
        // it does have.
        EXPECT_EQ(elem->ent_mask & a.mask, a.mask) << std::hex << elem->ent_mask;
        // Every defined name keeps its leading dot.
        EXPECT_EQ(elem->name[0], '.');
    }
    /* the component height is a length in inches */
    int num = -1;
    // Looked up this time under the component mask, as component readers do.
    ASSERT_EQ(dml__atr_find(atrid, ".comp_height", DML_ATR_MASK_COMPONENT, &num), E_OK);
    dml_atr_val val{};
    // The text "0.069" must convert through this definition to the float 0.069, so the element is
    // of a float kind.
    ASSERT_EQ(dml__atr_str2val(atrid, num, "0.069", &val), E_OK);
    EXPECT_FLOAT_EQ(val.u.f, 0.069f);
    dml_atr_elem *height = nullptr;
    ASSERT_EQ(dml__atr_get_elem(atrid, num, &height), E_OK);
    EXPECT_EQ(height->u.f.units, 1);
    // The job is deleted last, after every use of its table and elements.
    EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
}

/* The job folder tests/data/iol/hxtx/small, whose layers carry .pad_usage,
 * .fiducial_rdlist and .board_mark and whose job carries
 * .board_thickness, read with the installation's definitions and the
 * misc/userattr of each case. */
class sysattr_job : public with_installation
{
protected:
    // The job the current case opened, or NULL_DID once that case has deleted it.
    int jobid = NULL_DID;

    // Deletes a job that an assertion left open by ending a case early. It then resets the id and
    // tears down the installation setting and the base fixture, in that order.
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        jobid = NULL_DID;
        with_installation::TearDown();
    }
};

TEST_F(sysattr_job, features_system_attributes_resolve_and_own_definitions_merge)
{
    // The userattr text for the third case. .pad_usage as TEXT and .board_thickness as INTEGER
    // clash with the installation's kinds and are refused, which is the count of 2. .customer is
    // new for job and step and is kept.
    const char *const text_pad_usage = "TEXT {\n    NAME=.pad_usage\n    MAX_LEN=100\n    ENTITY=feature\n}\n"
                                       "INTEGER {\n    NAME=.board_thickness\n    MAX_VAL=100\n    ENTITY=job\n}\n"
                                       "TEXT {\n    NAME=.customer\n    MAX_LEN=1000\n    ENTITY=job;step\n}\n";
    // One row for each way a job can bring definitions of its own.
    struct {
        const char *id;
        const char *userattr; /* nullptr: none; "": the fixture's own */
        const char *customer; /* the step's own ".customer", "(none)" when undefined */
        int refused;          /* definitions refused as "attribute already exists" */
    } cases[] = {
        {"no definitions of its own", nullptr, "(none)", 0},
        {"its own definitions alike the installation's", "", "Acme & Sons <\"ltd\">", 0},
        {"system attributes redefined with other kinds", text_pad_usage, "Acme & Sons <\"ltd\">", 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Reports are cleared for each case, so the counts below see only this case's open.
        reports().clear();
        const fs::path job = dir / "small";
        // The folder is removed and copied afresh each time, so a userattr removed or written in
        // one case never reaches the next.
        fs::remove_all(job);
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "hxtx" / "small", job, fs::copy_options::recursive);
        // nullptr removes misc/userattr, an empty text keeps the copied file, and any other text
        // replaces it.
        if (!c.userattr)
            fs::remove(job / "misc" / "userattr");
        else if (*c.userattr)
            write_file(job / "misc" / "userattr", c.userattr);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "small", job.c_str(), 1, &jobid), E_OK)
            << all_reports();
        // Together with the next line, this makes every error a refusal: none in the first two
        // cases, exactly the two clashes in the third.
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "attribute already exists"), c.refused) << all_reports();
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, ""), c.refused) << all_reports();

        /* the merge keeps the installation's kind */
        int atrid = jobid, num = -1;
        ASSERT_EQ(dml__atr_get_atrid(&atrid), E_OK);
        // In the third case userattr declared .pad_usage as TEXT. The merged table must still give
        // the installation's OPT kind.
        ASSERT_EQ(dml__atr_find(atrid, ".pad_usage", DML_ATR_MASK_FEATURE, &num), E_OK);
        ASSERT_GE(num, 0);
        dml_atr_elem *elem = nullptr;
        ASSERT_EQ(dml__atr_get_elem(atrid, num, &elem), E_OK);
        EXPECT_EQ(elem->type, DML_ATR_TYPE_OPT);

        dml_atr_val thick{};
        // 0.062 is expected as a float in every case, including the third, whose INTEGER
        // redefinition was refused.
        ASSERT_EQ(dml__etr_get_val_by_name(jobid, ".board_thickness", &thick), E_OK) << all_reports();
        EXPECT_FLOAT_EQ(thick.u.f, 0.062f);
        const int pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid);
        ASSERT_NE(pcb, NULL_DID);
        // found tells whether the step carries .customer. Without it the expected text is
        // "(none)". In the first case no userattr defines .customer, so the step's value is not
        // kept.
        char customer[200] = "";
        int found = 0;
        ASSERT_EQ(dml__etr_get_str_by_name(pcb, ".customer", customer, &found), E_OK);
        EXPECT_STREQ(found ? customer : "(none)", c.customer);

        const int top = find_child(DML_ENT_TYPE_LYR, "top", pcb);
        ASSERT_NE(top, NULL_DID);
        // The layer's features are read only here, after the job's table is complete, so their
        // attributes resolve through it.
        ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK) << all_reports();
        // Expected values per feature index. pad_usage and board_mark are compared as integers,
        // with -1 where that getter is to report no option. rdlist is the .fiducial_rdlist text,
        // empty where the feature has none.
        const struct {
            int f_ind, pad_usage, board_mark;
            const char *rdlist;
        } feats[] = {{0, 2, -1, ""}, {1, 3, -1, "U1;U2"}, {2, -1, 1, ""}, {3, -1, 0, ""}, {4, -1, -1, ""}};
        for (auto &f : feats) {
            SCOPED_TRACE(f.f_ind);
            // The getters' outputs start at -9 and "?". A getter that leaves them untouched then
            // shows as a mismatch instead of matching by chance.
            int usage = -9, mark = -9;
            char rdlist[65] = "?";
            ASSERT_EQ(dml__fatr_get_pad_usage(top, f.f_ind, &usage), E_OK);
            ASSERT_EQ(dml__fatr_get_board_mark(top, f.f_ind, &mark), E_OK);
            ASSERT_EQ(dml__fatr_get_str(top, f.f_ind, ".fiducial_rdlist", nullptr, rdlist, 64), E_OK);
            EXPECT_EQ(usage, f.pad_usage);
            EXPECT_EQ(mark, f.board_mark);
            EXPECT_STREQ(rdlist, f.rdlist);
        }
        // Deleted and reset here, so the next case starts without a job and TearDown finds nothing
        // to delete.
        EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;
    }
}

/* A components file of a job whose userattr defines none of its
 * attributes: the values go on the components' features as the layer is
 * read (which once read the layer again from within its own reading,
 * without end, as soon as one attribute of the file was defined). */
TEST_F(sysattr_job, attributes_of_a_components_file_go_on_their_components)
{
    // A private copy of the eda job, opened from the fixture's folder.
    const fs::path job = dir / "eda";
    fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "eda", job, fs::copy_options::recursive);
    const fs::path layer = job / "steps" / "pcb" / "layers" / "comp_+_top";
    // Both compressed component files are removed, so only the plain file written below is left in
    // the layer.
    fs::remove(layer / "components.Z");
    fs::remove(layer / "components2.Z");
    // The header defines attribute 0 as .color, with texts 0 red and 1 blue. U1 has ;0=0, J1 has
    // no attribute, and J2 has ;0=1. That gives the expected red, empty and blue below.
    write_file(layer / "components", "@0 .color\n&0 red\n&1 blue\n"
                                     "CMP 0 1 1 0.0 N U1 CAP_100N ;0=0\n"
                                     "TOP 0 0.97 1 0.0 N 0 0 1\nTOP 1 1.03 1 0.0 N 1 0 2\n"
                                     "CMP 1 1.5 2 90.0 N J1 ??? \n"
                                     "TOP 0 1.5 2.05 90.0 N 1 1 A\nTOP 1 1.5 1.95 90.0 N 2 0 B\n"
                                     "CMP 1 2.5 2 90.0 N J2 ??? ;0=1\n"
                                     "TOP 0 2.5 2.05 90.0 N 1 1 A\nTOP 1 2.5 1.95 90.0 N 2 0 B\n");
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "eda", job.c_str(), 1, &jobid), E_OK) << all_reports();
    const int pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid);
    ASSERT_NE(pcb, NULL_DID);
    int edaid = NULL_DID, num = 0;
    ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
    // The three CMP records must give three components.
    ASSERT_EQ(dml__eda_get_num_comps(edaid, 0, 1, &num), E_OK) << all_reports();
    ASSERT_EQ(num, 3);
    int color = -1, lyrid = NULL_DID, nf = -1;
    // The job's userattr defines none of the file's attributes, so .color for components must come
    // from the installation's definitions.
    ASSERT_EQ(dml__atr_find(pcb, ".color", DML_ATR_MASK_COMPONENT, &color), E_OK);
    ASSERT_GE(color, 0);
    const char *const expected[] = {"red", "", "blue"};
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(c);
        dml_fatr_struc set;
        // Each component's .color set is fetched. Its value indexes a text that is read through
        // the layer of the component's feature. J1, with an empty set, keeps the empty text.
        ASSERT_EQ(dml__eda_get_comp_atr(edaid, 0, c, color, &set), E_OK);
        ASSERT_EQ(dml__eda_get_comp_feat(edaid, 0, 0, c, &lyrid, &nf), E_OK);
        const char *text = "";
        if (set.num_val > 0)
            ASSERT_EQ(dml__fatr_get_txt(lyrid, set.val[0].u.i, &text), E_OK);
        EXPECT_STREQ(text, expected[c]);
    }
    // The whole read, layer reading included, must log no error.
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, ""), 0) << all_reports();
}
