/* iol_hxtx_net_test.cpp
 *     The HXT++(X) reader's nets, toeprints and subnets, its BOM and AVL
 *     sections and its embedded files: small documents that show one rule
 *     each, and the EDA fixture. */
#include "csn.h"
#include "iol.h"
#include "iol_hxtx_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using iol_test::all_reports;
using iol_test::count_reports;
using iol_test::used_slots;

using iol_test::hxtx_data;

const char *const net_head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!-- a document of the HXT++(X) reader tests, long enough for the file test of two "
                             "hundred bytes -->\n";

/* A document of sections around the CAD section of one step "pcb" whose
 * body is step; files is the CAD data's embedded file list. */
std::string net_doc(const std::string &step, const std::string &files = "", const std::string &after = "",
                    const std::string &before = "")
{
    // The document is built in this order inside HXX: before, then the CAD section with two signal
    // layers, top and bottom, then the body of step pcb and the embedded file list, then after.
    // BOM and AVL cases pass their sections in after, so those sections come after the CAD section
    // that defines pcb.
    return std::string(net_head) + "<HXX>\n" + before +
           "<HXX_CAD>\n<CAD_DATA>\n<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n"
           "<CAD_LAYER_LIST>\n"
           "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"bottom\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"BOTTOM\" POLARITY=\"P\"/>\n"
           "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n" +
           step + "\n</CAD_STEP>\n</CAD_STEP_LIST>\n" + files + "\n</CAD_DATA>\n</HXX_CAD>\n" + after + "</HXX>\n";
}

/* A BOM section titled title for step stp with the given data after its
 * header. */
std::string bom(const std::string &title, const std::string &stp, const std::string &data,
                const std::string &affecting = "")
{
    // AFFECTING is written only when affecting is not empty. So bom(title, stp, data) gives a
    // header with no such attribute at all, and the affecting cases use this to tell an absent
    // attribute apart from the value "no".
    return "<HXX_BOM><HXX_HEADER TITLE=\"" + title + "\"/><BOM_DATA><BOM_DATA_HEADER BOARD=\"b\" REVISION=\"1\" STEP=\"" +
           stp + "\"" + (affecting.empty() ? "" : " AFFECTING=\"" + affecting + "\"") + "/>" + data +
           "</BOM_DATA></HXX_BOM>\n";
}

std::string bom_item(int num_desc, const std::string &extra = "")
{
    std::string d;
    for (int i = 0; i < num_desc; i++)
        d += "<BOM_DESC V=\"d" + std::to_string(i) + "\"/>";
    return "<BOM_ITEM_LIST><BOM_ITEM IPN=\"i\" PKG=\"p\" QNT=\"3\" SERIAL=\"1\"" + extra +
           "><BOM_CPN NAME=\"c\"><FILE_LOC LINE=\"7\" FILE=\"bom.txt\"/></BOM_CPN>"
           "<BOM_RD_LOC_LIST><BOM_RD_LOC><BOM_RD_LIST><BOM_RD NAME=\"U1\"/></BOM_RD_LIST></BOM_RD_LOC>"
           "</BOM_RD_LOC_LIST><BOM_DESC_LIST>" +
           d + "</BOM_DESC_LIST></BOM_ITEM></BOM_ITEM_LIST>";
}

// Builds n alias entries, where entry i has ALIAS_LANG_DESC li and ALIAS_DESC ai. The reader takes
// exactly 20 of them: 19 leave a required attribute missing and 21 fail a bound check.
std::string aliases(int n)
{
    std::string a = "<BOM_ALIASES><BOM_LANG V=\"english\"/><BOM_ALIASES_LIST>";
    for (int i = 0; i < n; i++)
        a += "<BOM_ALIASE ALIAS_LANG_DESC=\"l" + std::to_string(i) + "\" ALIAS_DESC=\"a" + std::to_string(i) + "\"/>";
    return a + "</BOM_ALIASES_LIST></BOM_ALIASES>";
}

/* What the embedded-files folder held when the read ended: per relative
 * path its permission bits and, for a file, its bytes ("/" for a folder). */
struct emb_entry {
    // Only the permission bits (mode & 07777) are kept, so the file-type bits do not disturb
    // comparisons with 0700 and 0600.
    unsigned perms;
    std::string content;
};
std::map<std::string, emb_entry> &emb_snapshot()
{
    // A function-local static shared by the callback and the tests. The callback has a fixed C
    // signature and no context pointer, so this map is the only way it can hand its results back.
    static std::map<std::string, emb_entry> s;
    return s;
}

// Installed as the reader's save-job callback; both parameters are ignored. It reads
// iol_hxtx_global_state->emb_dir, so it must run while the reader's state still exists, and it
// records the folder before the reader clears its temporary files.
int snapshot_emb(const char *, int)
{
    namespace fs = std::filesystem;
    emb_snapshot().clear();
    fs::path root = iol_hxtx_global_state->emb_dir;
    // A document without embedded files may leave no folder behind. The snapshot then stays empty
    // instead of failing in the directory iterator.
    if (!fs::exists(root))
        return E_OK;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        struct stat st;
        // lstat does not follow links, so a link would be recorded as itself rather than as the
        // file it points to.
        lstat(e.path().c_str(), &st);
        // Keys are relative to the folder root, for example misc/a/b/hello.txt, which is the form
        // the expected maps use.
        std::string rel = fs::relative(e.path(), root).string();
        emb_snapshot()[rel] = {(unsigned)(st.st_mode & 07777),
                               S_ISDIR(st.st_mode) ? "/" : iol_test::read_file(e.path())};
    }
    return E_OK;
}

std::string file_list(const std::string &body)
{
    return "<CAD_FILE_LIST>" + body + "</CAD_FILE_LIST>";
}

class iol_hxtx_net : public iol_test::hxtx_job
{
protected:
    // Clears the save-job hook that the embedded-file tests install. Without this, snapshot_emb
    // could stay installed and be called by later tests.
    void TearDown() override
    {
        iol_hxtx_save_job = nullptr;
        hxtx_job::TearDown();
    }

    // Reads the step's effect_bomid, the BOM whose parts the step takes. If the get fails,
    // NULL_DID is returned and the failure is recorded by the EXPECT.
    int effect_bom(int stpid)
    {
        int id = NULL_DID;
        dml_data_arg a = DML_ARG("effect_bomid", &id);
        EXPECT_EQ(dml__data_get(stpid, &a, 1), E_OK);
        return id;
    }
};

/* ---- Logical nets ---- */

TEST_F(iol_hxtx_net, logical_nets_and_their_pins)
{
    // status is the expected return of the read, and message, when set, must be reported as an
    // error exactly once. The first case differs only in blanks (" U1", "1 "), so the reader trims
    // component and pin names before comparing them. A repeated pin within one net is accepted.
    // Netlist names "cad" and "CAD" are both accepted while "OTHER" fails a table lookup, and the
    // symbol "R0" is accepted in upper case.
    struct net_case {
        const char *id;
        std::string step;
        int status;
        const char *message;
    } cases[] = {
        {"a pin in two nets",
         "<CAD_LNET_LIST><CAD_LNET NAME=\"A\"><CAD_LNP_LIST><CAD_LNP C=\"U1\" P=\"1\"/></CAD_LNP_LIST></CAD_LNET>"
         "<CAD_LNET NAME=\"B\"><CAD_LNP_LIST><CAD_LNP C=\" U1\" P=\"1 \"/></CAD_LNP_LIST></CAD_LNET></CAD_LNET_LIST>",
         IOL_HXTX_STATUS_DATA, "Error: Pin U1:1 appears in two nets"},
        {"a pin twice in one net",
         "<CAD_LNET_LIST><CAD_LNET NAME=\"A\"><CAD_LNP_LIST><CAD_LNP C=\"U1\" P=\"1\"/><CAD_LNP C=\"U1\" P=\"1\"/>"
         "</CAD_LNP_LIST></CAD_LNET></CAD_LNET_LIST>",
         E_OK, nullptr},
        {"a feature of a net no list names",
         "<CAD_LYR_F_LIST><CAD_LYR_F LYR_NAME=\"top\"><CAD_SET SYM=\"r100\" NET=\"nosuch\"/></CAD_LYR_F>"
         "</CAD_LYR_F_LIST>",
         IOL_HXTX_STATUS_DATA, "Error: NET - net does not exist nosuch"},
        {"a pad naming a pin no component has",
         "<CAD_LYR_F_LIST><CAD_LYR_F LYR_NAME=\"top\"><CAD_P SYM=\"r100\" X=\"1\" Y=\"1\" PIN=\"U1:3\"/></CAD_LYR_F>"
         "</CAD_LYR_F_LIST>",
         IOL_HXTX_STATUS_DATA, "Error: PIN - no component pin U1:3"},
        {"a physical netlist of an unknown kind",
         "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"OTHER\" OPTIMIZED=\"NO\"/></CAD_PNET_GROUP_LIST>",
         IOL_HXTX_STATUS_ARG, "(i < LENGTH(s_netlist_table))"},
        {"a net point before any net",
         "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"cad\" OPTIMIZED=\"YES\"><CAD_PNET_LIST></CAD_PNET_LIST>"
         "</CAD_PNET_GROUP></CAD_PNET_GROUP_LIST>",
         E_OK, nullptr},
        {"a net point of side UP",
         "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"CAD\" OPTIMIZED=\"NO\"><CAD_PNET_LIST><CAD_PNET NAME=\"A\">"
         "<CAD_PNP SIDE=\"UP\" EP=\"E\" EXP=\"C\" SYM=\"r800\" COMMENT=\"NO\" VIA=\"NO\" FIDUCIAL=\"NO\" TEST=\"NO\" "
         "STGR=\"0\" X=\"1\" Y=\"1\" STGX=\"0\" STGY=\"0\"/></CAD_PNET></CAD_PNET_LIST></CAD_PNET_GROUP>"
         "</CAD_PNET_GROUP_LIST>",
         IOL_HXTX_STATUS_ARG, "(i < LENGTH(s_net_point_side_table))"},
        {"an inner net point and one of symbol r0",
         "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"CAD\" OPTIMIZED=\"NO\"><CAD_PNET_LIST><CAD_PNET NAME=\"A\">"
         "<CAD_PNP SIDE=\"INNER\" EP=\"M\" EXP=\"S\" INNER_LYR=\"2\" SYM=\"s800\" COMMENT=\"NO\" VIA=\"NO\" "
         "FIDUCIAL=\"NO\" TEST=\"NO\" STGR=\"0\" X=\"1\" Y=\"1\" STGX=\"0\" STGY=\"0\"/>"
         "<CAD_PNP SIDE=\"TOP\" EP=\"M\" EXP=\"S\" SYM=\"R0\" COMMENT=\"NO\" VIA=\"NO\" "
         "FIDUCIAL=\"NO\" TEST=\"NO\" STGR=\"0\" X=\"1\" Y=\"1\" STGX=\"0\" STGY=\"0\"/>"
         "</CAD_PNET></CAD_PNET_LIST></CAD_PNET_GROUP></CAD_PNET_GROUP_LIST>",
         E_OK, nullptr},
        {"an inner layer that is no number",
         "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"CAD\" OPTIMIZED=\"NO\"><CAD_PNET_LIST><CAD_PNET NAME=\"A\">"
         "<CAD_PNP SIDE=\"INNER\" EP=\"M\" EXP=\"S\" INNER_LYR=\"two\" SYM=\"s800\" COMMENT=\"NO\" VIA=\"NO\" "
         "FIDUCIAL=\"NO\" TEST=\"NO\" STGR=\"0\" X=\"1\" Y=\"1\" STGX=\"0\" STGY=\"0\"/>"
         "</CAD_PNET></CAD_PNET_LIST></CAD_PNET_GROUP></CAD_PNET_GROUP_LIST>",
         IOL_HXTX_STATUS_ARG, "(is_int)"},
    };
    for (net_case &c : cases) {
        SCOPED_TRACE(c.id);
        // A new job for each case, so the nets and steps of one case cannot collide with those of
        // the next.
        fresh_job();
        EXPECT_EQ(read_text(net_doc(c.step)), c.status) << all_reports();
        if (c.message) {
            EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR,
                                    c.message),
                      1)
                << all_reports();
        }
        // Every failed read must also report the document line where it stopped, on top of the
        // specific message.
        if (c.status != E_OK) {
            EXPECT_GE(count_reports(GEN_LOG_TYPE_ERROR, "Error in line"), 1) << all_reports();
        }
        // Whether the read succeeds or fails, the reader must release its global state and leave
        // the temporary folder empty.
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        EXPECT_TRUE(tmp_empty());
    }
}

TEST_F(iol_hxtx_net, nets_keep_their_attributes_and_properties)
{
    // GND carries an attribute and a property with one numeric value, while VCC has neither, so
    // both the filled and the empty cases are checked.
    std::string nets = "<CAD_LNET_LIST><CAD_LNET NAME=\"GND\"><ATT_LIST><ATT N=\".critical_net\" V=\"yes\"/></ATT_LIST>"
                       "<CAD_PRP_LIST><CAD_PRP NAME=\"class\" TEXT=\"power\"><CAD_VAL_LIST><CAD_VAL V=\"2.5\"/>"
                       "</CAD_VAL_LIST></CAD_PRP></CAD_PRP_LIST></CAD_LNET>"
                       "<CAD_LNET NAME=\"VCC\"/></CAD_LNET_LIST>";
    ASSERT_EQ(read_text(net_doc(nets)), E_OK) << all_reports();
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(step(), &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    ASSERT_EQ(eda->num_nets, 2);
    EXPECT_STREQ(EDA_NAME(eda, eda->nets[0].name_ix), "GND");
    EXPECT_STREQ(EDA_NAME(eda, eda->nets[1].name_ix), "VCC");
    int prop = -1;
    // find_prop returns an index into props.p. Starting prop at -1 makes a call that returns E_OK
    // without setting the index fail the next assertion.
    ASSERT_EQ(dml__eda_find_prop(edaid, &eda->nets[0].props, "class", &prop), E_OK);
    ASSERT_GE(prop, 0);
    EXPECT_STREQ(eda->nets[0].props.p[prop].text_value, "power");
    ASSERT_EQ(eda->nets[0].props.p[prop].num_dvalues, 1);
    EXPECT_DOUBLE_EQ(eda->nets[0].props.p[prop].dvalues[0], 2.5);
    EXPECT_EQ(eda->nets[1].props.num, 0);
    int atr_num = -1;
    // Looks up .critical_net only among attributes that apply to nets (DML_ATR_MASK_NET). Its
    // number is then used to query each net.
    ASSERT_EQ(dml__atr_name2num_try(atrid, ".critical_net", (int)DML_ATR_MASK_NET, &atr_num), E_OK);
    ASSERT_GE(atr_num, 0);
    for (int net = 0; net < 2; net++) {
        SCOPED_TRACE(net);
        dml_fatr_struc fatr;
        // num_val starts at a known 0 before each query, so the count compared below comes only
        // from the call.
        fatr.num_val = 0;
        ASSERT_EQ(dml__edanets_get_net_atr_vals(edaid, net, atr_num, &fatr), E_OK);
        // Only GND has the attribute: one value for net 0 and none for net 1.
        EXPECT_EQ(fatr.num_val, net == 0 ? 1 : 0);
    }
}

/* The EDA fixture: toeprints on the pins' nets, a net of its own for each
 * unconnected pin, and the features tied to their nets. */
TEST_F(iol_hxtx_net, the_eda_fixture_ties_pins_and_features_to_nets)
{
    // The fixture is read from its file rather than through read_text, so the path-based entry
    // point is exercised as well.
    ASSERT_EQ(iol__hxtx_read((hxtx_data() / "eda.xml").c_str(), job), E_OK) << all_reports();
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(step(), &edaid), E_OK);
    ASSERT_NE(edaid, NULL_DID);
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    auto net_name = [&](int net) -> std::string {
        const char *n = net >= 0 && net < eda->num_nets ? EDA_NAME(eda, eda->nets[net].name_ix) : nullptr;
        return n ? n : "<none>";
    };
    /* Three logical nets, then one per unconnected pin in the file's order:
     * R1.2, R2.2, Q1.2 (CAD), C1.2, C2.2, C2.3 (parts library). */
    ASSERT_EQ(eda->num_nets, 9);
    std::vector<std::string> names;
    for (int n = 0; n < eda->num_nets; n++)
        names.push_back(net_name(n));
    // The $none$ nets follow the three logical nets in the order the unconnected pins appear,
    // numbered across CAD and parts-library pins alike. R1.2 gets $none$0 and C2.3 gets $none$5.
    EXPECT_EQ(names, (std::vector<std::string>{"GND", "VCC", "SIG", "$none$0", "$none$1", "$none$2", "$none$3",
                                                "$none$4", "$none$5"}));

    // pin is the 0-based toeprint index, while the trace shows it 1-based. So {"U1", ..., 2, "C",
    // ...} is reported as U1.3.
    struct toep_case {
        const char *comp;
        int mode, pin;
        const char *name, *net;
    } toeps[] = {
        {"U1", COMP_FORCE_MODE_CAD, 0, "GND_PAD", "GND"}, {"U1", COMP_FORCE_MODE_CAD, 1, "B", "SIG"},
        {"U1", COMP_FORCE_MODE_CAD, 2, "C", "VCC"},       {"R1", COMP_FORCE_MODE_CAD, 1, "2", "$none$0"},
        {"Q1", COMP_FORCE_MODE_CAD, 2, "S", "GND"},       {"C2", COMP_FORCE_MODE_RLQ, 1, "2", "$none$4"},
        {"C2", COMP_FORCE_MODE_RLQ, 2, "3", "$none$5"},   {"C1", COMP_FORCE_MODE_RLQ, 2, "3", "VCC"},
    };
    for (const toep_case &c : toeps) {
        SCOPED_TRACE(std::string(c.comp) + "." + std::to_string(c.pin + 1));
        dml_eda_comp_struc *comp = nullptr;
        // A component may sit on either side, so the component layers of both sides in the case's
        // mode are searched. The search stops at the first side that holds the component.
        for (int side = 0; side < 2 && !comp; side++) {
            int lyrid = NULL_DID;
            ASSERT_EQ(dml__eda_get_comp_lyr_mode(edaid, side, c.mode, &lyrid), E_OK);
            // lyrid stays NULL_DID when a side has no component layer in that mode, and the inner
            // loop is then skipped.
            for (int i = 0; lyrid != NULL_DID && i < ENT_PTR(lyrid).lyr->num_comps; i++) {
                dml_eda_comp_struc *k = &ENT_PTR(lyrid).lyr->comps[i];
                if (std::string(EDA_NAME(eda, k->name_ix)) == c.comp)
                    comp = k;
            }
        }
        ASSERT_NE(comp, nullptr);
        ASSERT_EQ(comp->num_toeprints, 3);
        const dml_eda_toep_struc &t = comp->toeprints[c.pin];
        EXPECT_STREQ(EDA_NAME(eda, t.name_ix), c.name);
        EXPECT_EQ(net_name(t.net_num), c.net);
        ASSERT_GE(t.subnet_num, 0);
        // The toeprint's subnet must point back at it: its type is a toeprint subnet and p3 equals
        // the toeprint's index.
        const dml_eda_subnet_struc &sn = eda->nets[t.net_num].subnets[t.subnet_num];
        EXPECT_EQ(sn.type, EDA_SUBNET_TOEP);
        EXPECT_EQ(sn.p3, c.pin);
    }

    /* Features: net, subnet and, for a toeprint pad, the pin it names. */
    int top = find_child(DML_ENT_TYPE_LYR, "top", step()), bottom = find_child(DML_ENT_TYPE_LYR, "bottom", step()),
        drill = find_child(DML_ENT_TYPE_LYR, "drill", step());
    // Each field defaults to -1 (side to 0), so a field the link call does not fill fails against
    // any expected index.
    struct link {
        int net = -1, subnet = -1, comp = -1, side = 0, toep = -1;
    };
    auto link_of = [&](int lyrid, int nf) {
        link l;
        EXPECT_EQ(dml__eda_get_feat_link(edaid, lyrid, nf, &l.net, &l.subnet, &l.comp, &l.side, &l.toep), E_OK);
        return l;
    };
    // Features are addressed by their index on a layer. On top, 0 to 2 are pads, 3 and 4 are
    // lines, 5 is the via pad and 6 is the plane.
    link pad1 = link_of(top, 0), pad2 = link_of(top, 1), pad3 = link_of(top, 2);
    EXPECT_EQ(net_name(pad1.net), "GND");
    EXPECT_EQ(pad1.toep, 0);
    EXPECT_EQ(net_name(pad2.net), "SIG");
    EXPECT_EQ(pad2.toep, 1);
    EXPECT_EQ(net_name(pad3.net), "VCC"); /* PIN "U1:3": the toeprint of pin 3 of U1 */
    EXPECT_EQ(pad3.toep, 2);
    // Pads 1 and 3 both belong to U1, so their component indices must match.
    EXPECT_EQ(pad1.comp, pad3.comp);
    EXPECT_EQ(pad1.side, EDA_SIDE_TOP);
    link line1 = link_of(top, 3), line2 = link_of(top, 4), bline = link_of(bottom, 1);
    for (const link &l : {line1, line2, bline}) {
        EXPECT_EQ(net_name(l.net), "SIG");
        EXPECT_EQ(eda->nets[l.net].subnets[l.subnet].type, EDA_SUBNET_TRC);
    }
    // Each line forms its own trace subnet, including the one on bottom, even though all three
    // lines are on net SIG.
    EXPECT_NE(line1.subnet, line2.subnet);
    EXPECT_NE(line1.subnet, bline.subnet);
    /* The via at (25, 15) on top, bottom and drill is one subnet. */
    link via_top = link_of(top, 5), via_bottom = link_of(bottom, 0), via_drill = link_of(drill, 0);
    EXPECT_EQ(net_name(via_top.net), "SIG");
    EXPECT_EQ(eda->nets[via_top.net].subnets[via_top.subnet].type, EDA_SUBNET_VIA);
    EXPECT_EQ(via_bottom.net, via_top.net);
    EXPECT_EQ(via_bottom.subnet, via_top.subnet);
    EXPECT_EQ(via_drill.subnet, via_top.subnet);
    link plane = link_of(top, 6);
    EXPECT_EQ(net_name(plane.net), "GND");
    EXPECT_EQ(eda->nets[plane.net].subnets[plane.subnet].type, EDA_SUBNET_PLN);
    // The second drill feature has no net, so its link reports -1.
    EXPECT_EQ(link_of(drill, 1).net, -1);
    /* The via subnet's drill hole is a hole, its pads copper. */
    const dml_eda_subnet_struc &via = eda->nets[via_top.net].subnets[via_top.subnet];
    // The via subnet holds three features: pads on top and bottom and the drill hole. Exactly one
    // of them is a hole, and it lies on the drill layer.
    ASSERT_EQ(via.num_fids, 3);
    int holes = 0;
    for (int i = 0; i < via.num_fids; i++)
        holes += via.fids[i].ftype == EDA_FTYPE_HOLE && eda->lyrs[via.fids[i].lyr_num].lyrid == drill;
    EXPECT_EQ(holes, 1);
}

/* ---- BOM and AVL ---- */

TEST_F(iol_hxtx_net, bom_sections_make_bom_entities_of_their_step)
{
    /* A BOM of a step the CAD section does not define creates it empty. */
    ASSERT_EQ(read_text(net_doc("", "", bom("main", "panel", bom_item(12)))), E_OK) << all_reports();
    // The BOM names step panel, which the CAD section does not define. Reading it must create that
    // step, and the 12 descriptions are within the limit of 20.
    int panel = step("panel");
    ASSERT_NE(panel, NULL_DID);
    int bomid = find_child(DML_ENT_TYPE_BOM, "main", panel);
    ASSERT_NE(bomid, NULL_DID);
    // The only BOM of a step becomes the BOM it takes its parts from.
    EXPECT_EQ(effect_bom(panel), bomid);

    /* A second BOM takes the step's part only when it is affecting. */
    struct second_case {
        const char *id;
        const char *affecting;
        const char *effect;
    } cases[] = {{"not affecting", "", "first"}, {"affecting no", "no", "first"}, {"affecting YES", "YES", "second"}};
    // Both BOMs name step pcb. An absent AFFECTING and "no" keep the first BOM as effective, and
    // only "YES" hands the step to the second.
    for (second_case &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        ASSERT_EQ(read_text(net_doc("", "", bom("first", "pcb", "") + bom("second", "pcb", "", c.affecting))), E_OK)
            << all_reports();
        EXPECT_EQ(effect_bom(step()), find_child(DML_ENT_TYPE_BOM, c.effect, step()));
    }
}

TEST_F(iol_hxtx_net, bom_and_avl_sections_that_fail)
{
    // PRIORITY -1 makes the unchanged avl fail. The later cases edit this one string to change a
    // single attribute at a time.
    std::string vmpn = "<AVL_VMPN RLQ_VENDOR=\"v\" RLQ_MPN=\"m\" QUALIFY=\"yes\" CHOSEN=\"YES\" PRIORITY=\"-1\">"
                       "<AVL_MPN NAME=\"m\"/><AVL_VENDOR NAME=\"v\"/></AVL_VMPN>";
    std::string avl = "<HXX_AVL><HXX_HEADER TITLE=\"x\"/><AVL_DATA><AVL_DATA_HEADER BOM_NAME=\"main\" STEP=\"pcb\"/>"
                      "<AVL_ITEM_LIST><AVL_ITEM><AVL_CPN NAME=\"c\"/><AVL_VMPN_LIST>" +
                      vmpn + "</AVL_VMPN_LIST></AVL_ITEM></AVL_ITEM_LIST></AVL_DATA></HXX_AVL>\n";
    // type 0 together with a null message means no report is counted. The name cases show that a
    // title or step containing a blank or a slash, or equal to .. or con, is an illegal name. Each
    // replace takes its offset from a freshly built bom_item(1) or bom(...) with the same text, so
    // the offset points at the attribute being changed.
    struct bom_case {
        const char *id;
        std::string after;
        int status;
        int type;
        const char *message;
    } cases[] = {
        {"20 descriptions", bom("main", "pcb", bom_item(20)), E_OK, 0, nullptr},
        {"21 descriptions", bom("main", "pcb", bom_item(21)), IOL_HXTX_STATUS_ARG, GEN_LOG_TYPE_ERROR,
         "cur_bom_ent.num_desc < EDA_MAX_DESCRIPTION_ASSIGN *2"},
        {"20 aliases", bom("main", "pcb", aliases(20)), E_OK, 0, nullptr},
        {"19 aliases", bom("main", "pcb", aliases(19)), IOL_XML_STATUS_ARG, GEN_LOG_TYPE_ERROR,
         "A required attribute is missing"},
        {"21 aliases", bom("main", "pcb", aliases(21)), IOL_HXTX_STATUS_ARG, GEN_LOG_TYPE_ERROR,
         "(num < MAX_CP_DESC*2)"},
        {"a quantity below 0", bom("main", "pcb", bom_item(1, "").replace(bom_item(1).find("QNT=\"3\""), 7, "QNT=\"-3\"")),
         IOL_HXTX_STATUS_ARG, GEN_LOG_TYPE_ERROR, "(is_int && qnt_val>=0)"},
        {"a fractional quantity and no whole one",
         bom("main", "pcb", bom_item(1, " FQNT=\"2.5\"").replace(bom_item(1).find(" QNT=\"3\""), 8, "")), E_OK, 0,
         nullptr},
        {"no quantity at all", bom("main", "pcb", bom_item(1).replace(bom_item(1).find(" QNT=\"3\""), 8, "")),
         IOL_XML_STATUS_ARG, GEN_LOG_TYPE_ERROR, "A required attribute is missing"},
        {"a title with a blank", bom("my bom", "pcb", ""), IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR,
         "Illegal name: my bom"},
        {"a title with a slash", bom("a/b", "pcb", ""), IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Illegal name: a/b"},
        {"a title ..", bom("..", "pcb", ""), IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Illegal name: .."},
        {"a step named con", bom("main", "con", ""), IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Illegal name: con"},
        {"a line of a file location below 0",
         bom("main", "pcb", bom_item(1)).replace(bom("main", "pcb", bom_item(1)).find("LINE=\"7\""), 8, "LINE=\"-7\""),
         IOL_HXTX_STATUS_ARG, GEN_LOG_TYPE_ERROR, "(is_int && line>=0)"},
        {"a vendor part of priority below 0", avl, IOL_HXTX_STATUS_ARG, GEN_LOG_TYPE_ERROR,
         "(is_int && priority_val >= 0)"},
        {"a vendor part of priority 2", std::string(avl).replace(avl.find("PRIORITY=\"-1\""), 13, "PRIORITY=\"2\""),
         E_OK, 0, nullptr},
        {"a vendor part without CHOSEN", std::string(avl).replace(avl.find("CHOSEN=\"YES\""), 12, ""),
         IOL_XML_STATUS_ARG, GEN_LOG_TYPE_ERROR, "A required attribute is missing"},
    };
    // The same checks as for nets: the status, an exact count of the message, a line report for
    // any failure, and released state and an empty temporary folder.
    for (bom_case &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        EXPECT_EQ(read_text(net_doc("", "", c.after)), c.status) << all_reports();
        if (c.message) {
            EXPECT_EQ(count_reports(c.type, c.message), 1) << all_reports();
        }
        if (c.status != E_OK) {
            EXPECT_GE(count_reports(GEN_LOG_TYPE_ERROR, "Error in line"), 1) << all_reports();
        }
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        EXPECT_TRUE(tmp_empty());
    }
    /* An AVL of a step and BOM the file does not define makes both. */
    fresh_job();
    // Deleting PRIORITY entirely, all 13 characters of PRIORITY="-1", makes the vendor part valid.
    // Pointing it at step other then shows that an AVL alone creates both the step and its BOM.
    std::string ok_avl = std::string(avl).replace(avl.find("PRIORITY=\"-1\""), 13, "");
    ok_avl.replace(ok_avl.find("STEP=\"pcb\""), 10, "STEP=\"other\"");
    ASSERT_EQ(read_text(net_doc("", "", ok_avl)), E_OK) << all_reports();
    ASSERT_NE(step("other"), NULL_DID);
    EXPECT_EQ(effect_bom(step("other")), find_child(DML_ENT_TYPE_BOM, "main", step("other")));
}

/* ---- Embedded files ---- */

TEST_F(iol_hxtx_net, embedded_files_are_recreated_privately)
{
    // The callback records the embedded-files folder at save time, before the reader removes its
    // temporary files.
    iol__hxtx_set_save_job_cb(snapshot_emb, nullptr, nullptr, nullptr);
    /* "hello world\n" and ten thousand bytes of 0 to 255, encoded in pieces. */
    std::string hello = "aGVsbG8gd29ybGQK";
    std::string big_bytes;
    // Every byte value from 0 to 255 repeats, so NUL and high bytes must both survive decoding.
    for (int i = 0; i < 10000; i++)
        big_bytes += (char)(i % 256);
    char *enc = nullptr;
    ASSERT_EQ(gen__str_base64_encode((const unsigned char *)big_bytes.data(), &enc, (int)big_bytes.size()), E_OK);
    std::string big(enc);
    GEN_FREE(enc);
    ASSERT_GT(big.size(), 8000u); /* over ten times the first buffer */
    std::string big_elems;
    // 10000 bytes encode to 3334 groups of four characters, 13336 in all. They are split into
    // ENCODE pieces of 4000, 4000, 4000 and 1336 characters. 4000 is a multiple of four, so each
    // piece holds whole groups, and the reader must join the decoded pieces in order.
    for (size_t at = 0; at < big.size(); at += 4000)
        big_elems += "<ENCODE N=\"BASE64\" V=\"" + big.substr(at, 4000) + "\"/>";
    // Uses both "base64" and "BASE64", so the encoding name must be matched without regard to
    // case. It also adds three nested folders, an empty FILE element and a file at the top of the
    // list.
    std::string files = file_list("<DIR NAME=\"misc\"><DIR NAME=\"a\"><DIR NAME=\"b\">"
                                  "<FILE NAME=\"hello.txt\"><ENCODE N=\"base64\" V=\"" +
                                  hello +
                                  "\"/></FILE></DIR></DIR>"
                                  "<FILE NAME=\"empty\"/><FILE NAME=\"big.bin\">" +
                                  big_elems + "</FILE></DIR><FILE NAME=\"top.txt\"><ENCODE N=\"BASE64\" V=\"" +
                                  hello + "\"/></FILE>");
    ASSERT_EQ(read_text(net_doc("", files)), E_OK) << all_reports();
    // Folders must be created 0700 and files 0600, and an empty FILE element gives an empty file.
    std::map<std::string, emb_entry> want = {
        {"misc", {0700, "/"}},
        {"misc/a", {0700, "/"}},
        {"misc/a/b", {0700, "/"}},
        {"misc/a/b/hello.txt", {0600, "hello world\n"}},
        {"misc/empty", {0600, ""}},
        {"misc/big.bin", {0600, big_bytes}},
        {"top.txt", {0600, "hello world\n"}},
    };
    ASSERT_EQ(emb_snapshot().size(), want.size()) << all_reports();
    for (const auto &[path, e] : want) {
        SCOPED_TRACE(path);
        ASSERT_EQ(emb_snapshot().count(path), 1u);
        EXPECT_EQ(emb_snapshot()[path].perms, e.perms);
        // The comparison uses EXPECT_TRUE on == so that a failure does not print 10000 binary
        // bytes.
        EXPECT_TRUE(emb_snapshot()[path].content == e.content);
    }
    /* The folder is copied into the job's folder. */
    EXPECT_EQ(iol_test::read_file(dir / "job" / "misc" / "a" / "b" / "hello.txt"), "hello world\n");
    EXPECT_TRUE(tmp_empty());
}

TEST_F(iol_hxtx_net, embedded_files_that_are_in_the_way_or_fail)
{
    iol__hxtx_set_save_job_cb(snapshot_emb, nullptr, nullptr, nullptr);
    // Two different encoded contents, so a file given twice shows which one is kept.
    std::string hello = "<ENCODE N=\"BASE64\" V=\"aGVsbG8K\"/>";
    std::string other = "<ENCODE N=\"BASE64\" V=\"b3RoZXIK\"/>";
    struct file_case {
        const char *id;
        std::string files, after;
        int status;
        int type;
        const char *message;
        // left maps each path to its content after the read. A clash between a file and a folder
        // is reported as an error but still returns E_OK and keeps whatever came first. HEX is
        // refused, text that is not Base64 returns status 1, and BOM files land under
        // steps/pcb/boms/main/files, so a file at that path blocks them.
        std::map<std::string, std::string> left; /* path: content, "/" a folder */
    } cases[] = {
        {"a file given twice keeps the first",
         file_list("<FILE NAME=\"f\">" + hello + "</FILE><FILE NAME=\"f\">" + other + "</FILE>"), "", E_OK, 0,
         nullptr, {{"f", "hello\n"}}},
        {"a folder where a file is",
         file_list("<FILE NAME=\"f\">" + hello + "</FILE><DIR NAME=\"f\"><FILE NAME=\"g\">" + hello + "</FILE></DIR>"),
         "", E_OK, GEN_LOG_TYPE_ERROR, "Error creating directory", {{"f", "hello\n"}}},
        {"a file where a folder is",
         file_list("<DIR NAME=\"d\"/><FILE NAME=\"d\">" + hello + "</FILE>"), "", E_OK, GEN_LOG_TYPE_ERROR,
         "Error creating file", {{"d", "/"}}},
        {"an encoding HEX", file_list("<FILE NAME=\"f\"><ENCODE N=\"HEX\" V=\"00\"/></FILE>"), "",
         IOL_HXTX_STATUS_ARG, GEN_LOG_TYPE_ERROR, "(gen__str_cmp_nc(value0, ENCODE_BASE64) == 0)", {}},
        {"text that is no Base64", file_list("<FILE NAME=\"f\"><ENCODE N=\"BASE64\" V=\"a$b=\"/></FILE>"), "", 1,
         GEN_LOG_TYPE_ERROR, "Illegal character", {}},
        {"a file name with a slash", file_list("<FILE NAME=\"a/b\">" + hello + "</FILE>"), "", IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Illegal name: a/b", {}},
        {"a file name ..", file_list("<FILE NAME=\"..\">" + hello + "</FILE>"), "", IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Illegal name: ..", {}},
        {"a folder name with a backslash", file_list("<DIR NAME=\"a\\b\"/>"), "", IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Illegal name: a\\b", {}},
        {"an empty folder name", file_list("<DIR NAME=\"\"/>"), "", IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR,
         "Illegal name: ", {}},
        {"a BOM's files whose folder is a file",
         file_list("<DIR NAME=\"steps\"><DIR NAME=\"pcb\"><DIR NAME=\"boms\"><DIR NAME=\"main\">"
                   "<FILE NAME=\"files\">" + hello + "</FILE></DIR></DIR></DIR></DIR>"),
         bom("main", "pcb", "<BOM_FILE_LIST><FILE NAME=\"x\">" + hello + "</FILE></BOM_FILE_LIST>"), E_OK,
         GEN_LOG_TYPE_ERROR, "Error creating directory",
         {{"steps", "/"}, {"steps/pcb", "/"}, {"steps/pcb/boms", "/"}, {"steps/pcb/boms/main", "/"},
          {"steps/pcb/boms/main/files", "hello\n"}}},
        {"a BOM's files",
         "", bom("main", "pcb", "<BOM_FILE_LIST><FILE NAME=\"x\">" + hello + "</FILE></BOM_FILE_LIST>"), E_OK, 0,
         nullptr,
         {{"steps", "/"}, {"steps/pcb", "/"}, {"steps/pcb/boms", "/"}, {"steps/pcb/boms/main", "/"},
          {"steps/pcb/boms/main/files", "/"}, {"steps/pcb/boms/main/files/x", "hello\n"}}},
    };
    for (file_case &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        // Cleared before each read, because a read that stops early may never call the callback.
        // The previous case's snapshot would then be compared.
        emb_snapshot().clear();
        EXPECT_EQ(read_text(net_doc("", c.files, c.after)), c.status) << all_reports();
        if (c.message) {
            // At least one report is required here, rather than exactly one as in the BOM and net
            // cases.
            EXPECT_GE(count_reports(c.type, c.message), 1) << all_reports();
        }
        if (c.status != E_OK) {
            EXPECT_GE(count_reports(GEN_LOG_TYPE_ERROR, "Error in line"), 1) << all_reports();
        }
        std::map<std::string, std::string> left;
        for (const auto &[path, e] : emb_snapshot())
            left[path] = e.content;
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        EXPECT_TRUE(tmp_empty());
    }
}

} // namespace
