/* Flattening the EDA data of a panel through its step-and-repeat table:
 * made component names per naming mode, shared and renamed packages, a
 * mirrored instance landing on the other side with its attributes, the
 * nets of every instance with one shared "$NONE$" net, and the checks of
 * the state and the entry points. */
#include "dml_eda_comps_fixture.h"
#include "../gen/gen_report_capture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/* The placements the travel gives the panel's instances, in order. */
int record_visit(int stpid, const dml_stp_trans_struc *st, void *user_data, char *stop)
{
    (void)stop;
    // user_data is the vector that visits() passes to the travel. Each visit appends the step id
    // and a copy of the placement given to it.
    auto *v = (std::vector<std::pair<int, dml_stp_trans_struc>> *)user_data;
    v->push_back({stpid, *st});
    return E_OK;
}

} // namespace

/* pcb: packages res (2 pins), qfp (4 pins) and qfp.cpu; components U1
 * (qfp) and R1 (res) on top, C9 (res) on the bottom. cpu: res of the same
 * geometry within 0.001 inch (one pin 5,000 units off) and qfp of 3 pins; U1 (qfp) and R1 (res) on
 * top. bare: a step without component layers. The panel places pcb twice,
 * then bare, then cpu, then pcb flipped. */
class DmlEdaFlat : public DmlEdaComps
{
protected:
    // cpu and panel are made with add_stp. bare is made with a plain data create, so it has no
    // layer rows.
    int cpu = NULL_DID, panel = NULL_DID, bare = NULL_DID;
    // pcb_eda keeps pcb's EDA id, because the shared edaid is pointed at cpu_eda for a while
    // during SetUp.
    int pcb_eda = NULL_DID, cpu_eda = NULL_DID, panel_eda = NULL_DID;
    int count_atr = -1;
    // The flatten state is owned here. TearDown releases whatever the runs allocated inside it
    // before the pointer frees the struct.
    std::unique_ptr<dml_eda_flatten_struc> fd;

    void SetUp() override
    {
        DmlEdaComps::SetUp();
        pcb_eda = edaid;
        cpu = add_stp("cpu", 2);
        panel = add_stp("panel", 3);
        // This runs again now that cpu and panel exist, because their EDA ids are asserted
        // non-null just after.
        ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "bare", job, 0, &bare), E_OK);
        // The component and signal layers of cpu and panel are marked read, as the base fixture
        // does for pcb's component layers.
        for (int s : {cpu, panel}) {
            for (const char *n : {"comp_+_top", "comp_+_bot", "l1"})
                dml_table[lyr_of(s, n)].is_read = 1;
        }
        ASSERT_EQ(dml__eda_get_edaid(cpu, &cpu_eda), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(panel, &panel_eda), E_OK);
        ASSERT_NE(cpu_eda, NULL_DID);
        ASSERT_NE(panel_eda, NULL_DID);
        // The "count" definition (default 0, range -1000 to 1000) is added to the job's table.
        // Refreshing the job before build_and_mark sets values of it on the component bodies.
        count_atr = add_int("count", 0, -1000, 1000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);

        // res has two named pins and qfp has four unnamed ones. Packages and components go to the
        // EDA that edaid names, here pcb's.
        int res = add_pkg("res", {0, 0, 2000, 1000}, {{0, 500, 200, "1"}, {2000, 500, 200, "2"}});
        int qfp = add_pkg("qfp", {0, 0, 4000, 4000}, {{0, 0, 100}, {4000, 0, 100}, {4000, 4000, 100}, {0, 4000, 100}});
        // qfp.cpu already exists in pcb, so the name a renamed cpu qfp would take is in use. The
        // later test expects "qfp.cpu+1" instead.
        add_pkg("qfp.cpu", {0, 0, 1000, 1000}, {{0, 0, 100}});
        add_comp(EDA_SIDE_TOP, "U1", qfp, 1000, 2000);
        add_comp(EDA_SIDE_TOP, "R1", res, 9000, 2000, 90, 1);
        add_comp(EDA_SIDE_BOT, "C9", res, 5000, 5000);
        // The count values are 11 and 12 on the top bodies 0 and 1, and 13 on the bottom body 0.
        // The placement test reads them back as 11 + number on top and 13 on the bottom.
        build_and_mark(pcb_eda, {{EDA_SIDE_TOP, 0, 11}, {EDA_SIDE_TOP, 1, 12}, {EDA_SIDE_BOT, 0, 13}});

        edaid = cpu_eda;
        // Pin 1 is 5000 units off pcb's res. The sharing test still expects this res to map to
        // pcb's res.
        res = add_pkg("res", {0, 0, 2000, 1000}, {{5000, 500, 200, "1"}, {2000, 500, 200, "2"}});
        // Three pins against pcb's four makes this qfp differ. It is the one renamed, with a
        // warning.
        qfp = add_pkg("qfp", {0, 0, 4000, 4000}, {{0, 0, 100}, {4000, 0, 100}, {4000, 4000, 100}});
        add_comp(EDA_SIDE_TOP, "U1", qfp, 3000, 3000);
        add_comp(EDA_SIDE_TOP, "R1", res, 6000, 3000);
        build_and_mark(cpu_eda, {{EDA_SIDE_TOP, 0, 21}, {EDA_SIDE_TOP, 1, 22}});
        edaid = pcb_eda;

        // The panel table places pcb twice (x 100000 and 300000, step 200000), then bare at
        // 500000, cpu at 600000, and a flipped pcb at 800000. That gives five placements, four of
        // them with component layers.
        set_table(panel, {sr(pcb, 100000, 0, 200000, 0, 2, 1), sr(bare, 500000, 0, 0, 0, 1, 1),
                          sr(cpu, 600000, 0, 0, 0, 1, 1), sr(pcb, 800000, 0, 0, 0, 1, 1, 1)});
        // A zeroed state for each test. TearDown frees it.
        fd = std::make_unique<dml_eda_flatten_struc>();
    }

    void TearDown() override
    {
        // The flattening's own allocations are released only when the state object exists.
        if (fd)
            dml__eda_flatten_free(fd.get());
        DmlEdaComps::TearDown();
    }

    // Fields not passed stay zero from the value-initialisation. A line of nx by ny copies spaced
    // dx, dy apart starts at x, y.
    static dml_sr_line_struc sr(int id, int x, int y, int dx, int dy, int nx, int ny, int flip = 0)
    {
        dml_sr_line_struc s = {};
        s.id = id;
        s.x = x;
        s.y = y;
        s.dx = dx;
        s.dy = dy;
        s.nx = nx;
        s.ny = ny;
        s.flip = flip;
        return s;
    }

    void set_table(int stpid, const std::vector<dml_sr_line_struc> &lines)
    {
        // The table struct takes a non-const pointer, so the vector's data is cast. The vector
        // outlives the set call.
        dml_sr_struc s = {const_cast<dml_sr_line_struc *>(lines.data()), (int32_t)lines.size()};
        dml_data_arg a = DML_ARG("sr", &s);
        ASSERT_EQ(dml__data_set(stpid, &a, 1), E_OK);
    }

    struct comp_mark {
        int side, num, count;
    };

    /* The component layers' features built, a count value on some bodies. */
    void build_and_mark(int eid, const std::vector<comp_mark> &marks)
    {
        // The features of both sides are built in CAD mode first. Each component's nf, used below,
        // indexes its body feature on the layer.
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT})
            ASSERT_EQ(dml__eda_update_side_feats_mode(eid, side, COMP_FORCE_MODE_CAD), E_OK);
        for (const comp_mark &m : marks) {
            int lyrid = NULL_DID;
            ASSERT_EQ(dml__eda_get_comp_lyr(eid, m.side, &lyrid), E_OK);
            dml_fatr_struc fatr = {};
            fatr.num_val = 1;
            fatr.val[0].atr_num = count_atr;
            fatr.val[0].u.i = m.count;
            // The value is written to the single feature number nf of component m.num on the
            // side's component layer.
            ASSERT_EQ(dml__fatr_set_f(lyrid, &fatr, lyr(lyrid)->comps[m.num].nf, 1, nullptr), E_OK);
        }
    }

    /* The state for the panel: sources pcb and cpu, instances in travel
     * order of the steps that have the component layers. */
    void fill(int comp_mode, char sep, int flatten_nets = 0, int net_mode = 1)
    {
        dml_eda_flatten_struc *f = fd.get();
        f->dest_stpid = panel;
        f->dest_edaid = panel_eda;
        f->src_type[0].stpid = pcb;
        f->src_type[0].edaid = pcb_eda;
        f->src_type[1].stpid = cpu;
        f->src_type[1].edaid = cpu_eda;
        f->num_src_types = 2;
        // The four instances follow the travel order with bare left out: pcb, pcb, cpu, pcb (the
        // flipped one). The numbers index src_type[0] (pcb) and src_type[1] (cpu).
        int order[4] = {0, 0, 1, 0};
        for (int k = 0; k < 4; k++)
            f->inst[k].src_type = order[k];
        f->num_inst = 4;
        f->comp_name_mode = comp_mode;
        f->net_name_mode = net_mode;
        f->separator = sep;
        f->side_comps[0] = f->side_comps[1] = 1;
        // The value -1 starts the state with no "$NONE$" net. The net test expects it to become 1.
        f->none_net = -1;
        f->flatten_nets = (uint8_t)flatten_nets;
    }

    int run()
    {
        // Prepare, then flatten the top and bottom component layers of the panel, then finish.
        // Source and destination are the same layer id. The first failing status is returned, and
        // the later steps are skipped.
        int status = dml__eda_flatten_prepare(fd.get());
        if (status != E_OK)
            return status;
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
            int l = lyr_of(panel, side == EDA_SIDE_TOP ? "comp_+_top" : "comp_+_bot");
            status = dml__eda_flatten_comp_lyr(l, l, side, fd.get());
            if (status != E_OK)
                return status;
        }
        return dml__eda_flatten_finish(fd.get());
    }

    // The panel's EDA record, used to look up names through EDA_NAME.
    dml_eda_struc *peda() { return DML_EDA_REC(panel_eda); }

    /* Name, package name of the panel's components of a side. */
    std::vector<std::pair<std::string, std::string>> panel_comps(int side)
    {
        std::vector<std::pair<std::string, std::string>> out;
        int n = 0;
        EXPECT_EQ(dml__eda_get_num_comps(panel_eda, side, 0, &n), E_OK);
        for (int i = 0; i < n; i++) {
            dml_eda_comp_struc *c = nullptr;
            EXPECT_EQ(dml__eda_get_comp(panel_eda, side, i, &c), E_OK);
            const char *name = EDA_NAME(peda(), c->name_ix);
            const char *pname = EDA_NAME(peda(), peda()->pkgs[c->pkg_num].name_ix);
            // A null name becomes "<null>", so a std::string is never built from a null pointer
            // and a mismatch shows up readably.
            out.push_back({name ? name : "<null>", pname ? pname : "<null>"});
        }
        return out;
    }

    std::vector<std::pair<int, dml_stp_trans_struc>> visits()
    {
        std::vector<std::pair<int, dml_stp_trans_struc>> v;
        // The first recorded visit is dropped, leaving the five placements of the panel's table in
        // order. Index 4 is the flipped pcb.
        EXPECT_EQ(dml__stp_travel(panel, 1, 0, record_visit, &v), E_OK);
        if (!v.empty())
            v.erase(v.begin());
        return v;
    }
};

// Mode 1 appends the instance number, mode 0 appends the step name and the number, and mode 2
// keeps the source name. bare takes no number, so cpu's components are 3. The flipped pcb's bottom
// C9 lands on top as C9_4.
TEST_F(DmlEdaFlat, made_names_follow_the_naming_mode_and_count_only_instances_with_the_layer)
{
    struct name_case {
        const char *id;
        int mode;
        char sep;
        std::vector<std::string> top;
    } cases[] = {
        {"mode 1", 1, '_', {"U1_1", "R1_1", "U1_2", "R1_2", "U1_3", "R1_3", "C9_4"}},
        {"mode 0", 0, '_', {"U1_pcb_1", "R1_pcb_1", "U1_pcb_2", "R1_pcb_2", "U1_cpu_3", "R1_cpu_3", "C9_pcb_4"}},
        {"mode 2 keeps names", 2, '-', {"U1", "R1", "U1", "R1", "U1", "R1", "C9"}},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.id);
        /* a fresh panel EDA for each case */
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
            // Each case frees the panel's component layers, its EDA data and the flatten state.
            // This way a case never sees components made by the one before.
            int l = lyr_of(panel, side == EDA_SIDE_TOP ? "comp_+_top" : "comp_+_bot");
            ASSERT_EQ(dml__eda_free_comp_lyr(l), E_OK);
        }
        ASSERT_EQ(dml__eda_free_eda_data(panel_eda, 0), E_OK);
        dml__eda_flatten_free(fd.get());
        fill(c.mode, c.sep);
        // Reports raised during the run are kept, and all of them are printed if the run fails.
        report_capture cap;
        ASSERT_EQ(run(), E_OK) << cap.all();
        std::vector<std::string> top;
        for (auto &p : panel_comps(EDA_SIDE_TOP))
            top.push_back(p.first);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(fd->inst_count, 4) << "the step without the layer is not counted";
    }
}

TEST_F(DmlEdaFlat, equal_packages_are_shared_and_a_differing_one_is_renamed_with_one_warning)
{
    fill(1, '_');
    report_capture cap;
    ASSERT_EQ(run(), E_OK) << cap.all();
    std::vector<std::string> pkgs;
    for (int i = 0; i < peda()->num_pkgs; i++)
        pkgs.push_back(EDA_NAME(peda(), peda()->pkgs[i].name_ix));
    // cpu's res maps onto pcb's res, while cpu's qfp is appended as package 3.
    EXPECT_EQ(pkgs, (std::vector<std::string>{"res", "qfp", "qfp.cpu", "qfp.cpu+1"}));
    EXPECT_EQ(fd->src_type[1].pkgs_num[0], 0) << "res is shared";
    EXPECT_EQ(fd->src_type[1].pkgs_num[1], 4) << "1 + the renamed package's number";

    int warnings = 0;
    for (const std::string &l : cap.lines)
        if (l.find("Unmatching package") != std::string::npos) {
            warnings++;
            EXPECT_EQ(l, "WARNING|Unmatching package qfp found: 3 pins on cpu, 4 pins on flattened step");
        }
    EXPECT_EQ(warnings, 1);

    auto top = panel_comps(EDA_SIDE_TOP);
    ASSERT_EQ(top.size(), 7u);
    EXPECT_EQ(top[0].second, "qfp");
    // Top index 4 is cpu's U1 (instance 3), which uses the renamed package. Index 5 is cpu's R1,
    // which uses the shared res.
    EXPECT_EQ(top[4], (std::pair<std::string, std::string>{"U1_3", "qfp.cpu+1"}));
    EXPECT_EQ(top[5], (std::pair<std::string, std::string>{"R1_3", "res"}));
    EXPECT_EQ(peda()->pkgs[3].num_pins, 3);
    // fill left flatten_nets at 0, so no net attribute layer is set on the panel.
    EXPECT_EQ(peda()->net_attr_lyrid, NULL_DID);
}

TEST_F(DmlEdaFlat, components_are_placed_by_their_instance_and_a_mirrored_one_changes_side)
{
    fill(1, '_');
    report_capture cap;
    ASSERT_EQ(run(), E_OK) << cap.all();
    auto v = visits();
    // The flip is read from the fifth placement, the second copy of pcb at 800000.
    ASSERT_EQ(v.size(), 5u);
    ASSERT_EQ(v[4].second.flip, 1);

    /* (instance visit, source side, source number, panel side, panel number) */
    struct placed_case {
        const char *id;
        int visit, s_side, s_num, d_side, d_num;
    } cases[] = {
        {"U1 of the first pcb", 0, EDA_SIDE_TOP, 0, EDA_SIDE_TOP, 0},
        {"R1 of the second pcb", 1, EDA_SIDE_TOP, 1, EDA_SIDE_TOP, 3},
        {"C9 of the first pcb", 0, EDA_SIDE_BOT, 0, EDA_SIDE_BOT, 2},
        {"U1 of the flipped pcb", 4, EDA_SIDE_TOP, 0, EDA_SIDE_BOT, 0},
        {"R1 of the flipped pcb", 4, EDA_SIDE_TOP, 1, EDA_SIDE_BOT, 1},
        {"C9 of the flipped pcb", 4, EDA_SIDE_BOT, 0, EDA_SIDE_TOP, 6},
    };
    std::vector<std::string> bot;
    for (auto &p : panel_comps(EDA_SIDE_BOT))
        bot.push_back(p.first);
    // The panel's bottom holds the flipped pcb's top components first, then the C9 of the first
    // two pcb instances.
    EXPECT_EQ(bot, (std::vector<std::string>{"U1_4", "R1_4", "C9_1", "C9_2"}));
    for (const placed_case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_eda_comp_struc *s = nullptr, *d = nullptr;
        ASSERT_EQ(dml__eda_get_comp(pcb_eda, c.s_side, c.s_num, &s), E_OK);
        ASSERT_EQ(dml__eda_get_comp(panel_eda, c.d_side, c.d_num, &d), E_OK);
        EXPECT_EQ(d->side, c.d_side);
        EXPECT_EQ(d->comp_num, c.d_num);
        const mat_trans_struc &inst = v[(size_t)c.visit].second.trans;
        // Each destination toeprint is the source toeprint moved by its instance's placement. With
        // nets not flattened, none carries a net.
        for (int t = 0; t < s->num_toeprints; t++) {
            mat_point_struc p = {s->toeprints[t].x, s->toeprints[t].y};
            mat__trans_point(&p, &inst);
            EXPECT_EQ(d->toeprints[t].x, p.x) << t;
            EXPECT_EQ(d->toeprints[t].y, p.y) << t;
            EXPECT_EQ(d->toeprints[t].net_num, EDA_NET_NONE);
        }
        mat_trans_struc s_place, d_place;
        ASSERT_EQ(dml__eda_get_comp_trans(s, &s_place), E_OK);
        ASSERT_EQ(dml__eda_get_comp_trans(d, &d_place), E_OK);
        int flipped = c.d_side != c.s_side;
        EXPECT_EQ(d_place.mirror, s_place.mirror ^ flipped) << "the placement is mirrored by a flipped instance";
        // On a change of side, the expected bit is composed ^ 1, which is the source's own mirror
        // bit. On the same side it is the source bit unchanged.
        int composed = (s->flags & EDA_COMP_MIRROR) ^ flipped;
        EXPECT_EQ(d->flags & EDA_COMP_MIRROR, flipped ? composed ^ 1 : composed)
            << "the mirror bit is inverted when the component changes side";

        int d_lyrid = NULL_DID;
        ASSERT_EQ(dml__eda_get_comp_lyr(panel_eda, c.d_side, &d_lyrid), E_OK);
        dml_fatr_struc fatr;
        ASSERT_EQ(dml__fatr_get_f(d_lyrid, count_atr, lyr(d_lyrid)->comps[c.d_num].nf, &fatr), E_OK);
        ASSERT_EQ(fatr.num_val, 1) << "the body's attributes copied";
        // The body's count comes from build_and_mark: 13 for C9, otherwise 11 or 12 by the top
        // number.
        EXPECT_EQ(fatr.val[0].u.i, c.s_side == EDA_SIDE_BOT ? 13 : 11 + c.s_num);
    }
}

TEST_F(DmlEdaFlat, nets_of_every_instance_with_all_none_nets_in_one)
{
    auto add_netlist = [&](int stpid, const std::vector<std::string> &names) {
        int netid = NULL_DID;
        // Each netlist gets one point per net at (1000·i, 500), size 300, side 'u'.
        ASSERT_EQ(dml__net_set_type(stpid, "0", &netid), E_OK);
        for (size_t i = 0; i < names.size(); i++) {
            ASSERT_EQ(dml__net_add_net(netid, (int)i, names[i].c_str()), E_OK);
            ASSERT_EQ(dml__net_add_pt_and_via(netid, (int)i, 1000 * (int)i, 500, 300, 'u', true, 0, false, false,
                                              false, false),
                      E_OK);
        }
    };
    add_netlist(pcb, {"GND", "$NONE$"});
    // "$none$" in lower case joins the same single "$NONE$" net as pcb's one.
    add_netlist(cpu, {"$none$", "VCC"});
    fill(1, '_', 1, 1);
    report_capture cap;
    ASSERT_EQ(run(), E_OK) << cap.all();

    int dest = fd->dest_netlist;
    int num = 0;
    ASSERT_EQ(dml__net_get_num(dest, &num), E_OK);
    std::vector<std::string> names;
    for (int i = 0; i < num; i++) {
        char name[LEN_NAME + 1];
        ASSERT_EQ(dml__net_get_name(dest, i, name), E_OK);
        names.push_back(name);
    }
    /* the top pass, then the bottom pass counts the instances again */
    EXPECT_EQ(names, (std::vector<std::string>{"GND_1", "$NONE$", "GND_2", "VCC_3", "GND_4", "GND_1", "GND_2",
                                                "VCC_3", "GND_4"}));
    EXPECT_EQ(fd->none_net, 1);
    // There are nine names: four per side pass plus the one shared "$NONE$".
    EXPECT_EQ(fd->next_net, 9);

    std::map<int, std::vector<dml_net_pt_struc>> pts;
    for (int n = 0; n < num; n++) {
        int pos = 0;
        bool more = true;
        while (more) {
            dml_net_pt_struc pt;
            ASSERT_EQ(dml__net_get_net_pt(dest, n, &pos, &pt, &more), E_OK);
            if (more)
                pts[n].push_back(pt);
        }
    }
    // The shared net has eight points: two passes, each with the four instances' none points.
    EXPECT_EQ(pts[1].size(), 8u) << "every $NONE$ point of both passes in the one net";
    ASSERT_EQ(pts[0].size(), 1u);
    // GND_1 is pcb's point at x 0 moved by the first instance's x offset of 100000.
    EXPECT_EQ(pts[0][0].x, 100000);
    EXPECT_EQ(pts[0][0].side, 'u');
    EXPECT_EQ(pts[0][0].size, 300);
    ASSERT_EQ(pts[4].size(), 1u);
    // Net 4 is GND_4, the flipped pcb's GND in the top pass.
    EXPECT_EQ(pts[4][0].side, 'd') << "a mirrored instance swaps the side letter";
    auto v = visits();
    mat_point_struc p = {0, 500};
    mat__trans_point(&p, &v[4].second.trans);
    EXPECT_EQ(pts[4][0].x, p.x);
}

TEST_F(DmlEdaFlat, checks_of_the_state_and_the_entry_points)
{
    report_capture cap;
    fill(1, '_');
    // One source more than the allowed maximum must be refused by prepare.
    fd->num_src_types = EDA_FLATTEN_MAX_SRC_TYPES + 1;
    EXPECT_EQ(dml__eda_flatten_prepare(fd.get()), DML_EDA_STATUS_ARG) << "too many source steps";
    fd->num_src_types = 2;
    // Only two source types exist, so index 2 names none.
    fd->inst[1].src_type = 2;
    EXPECT_EQ(dml__eda_flatten_prepare(fd.get()), DML_EDA_STATUS_ARG) << "an instance naming no source step";
    fd->inst[1].src_type = 0;

    int top = lyr_of(panel, "comp_+_top");
    // The panel's step id is passed where a layer id is wanted, which trips the layer check.
    EXPECT_EQ(dml__eda_flatten_comp_lyr(panel, top, EDA_SIDE_TOP, fd.get()), DML_EDA_STATUS_ARG);
    EXPECT_TRUE(cap.has("(IS_LYR (source_lyrid) && IS_LYR (dest_lyrid))")) << cap.all();

    /* the travel's instance table is full */
    fd->inst_count = EDA_FLATTEN_MAX_INST;
    dml_stp_trans_struc st = {};
    char stop = 0;
    // The instance table is already full, so the callback must refuse another instance.
    EXPECT_EQ(dml__eda_flatten_step_cb(pcb, &st, fd.get(), &stop), DML_EDA_STATUS_ARG);
    fd->inst_count = 0;
    // An EDA id is not a step id, so the step check fails.
    EXPECT_EQ(dml__eda_flatten_step_cb(panel_eda, &st, fd.get(), &stop), DML_EDA_STATUS_ARG);
    EXPECT_TRUE(cap.has("(IS_STP(stpid))"));

    /* a source layer whose name the destination step lacks */
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "comp_x", cpu, 0, &top), E_OK);
    dml_table[top].is_read = 1;
    DML_EDA_REC(cpu_eda)->side[EDA_SIDE_BOT].lyrid = top;
    EXPECT_EQ(dml__eda_flatten_prepare(fd.get()), DML_EDA_STATUS_ARG);
    EXPECT_TRUE(cap.has("(exists)"));
    DML_EDA_REC(cpu_eda)->side[EDA_SIDE_BOT].lyrid = lyr_of(cpu, "comp_+_bot");

    /* the name buffer is cut, never overrun */
    char buf[LEN_NAME + 1];
    std::string longname(LEN_NAME, 'n');
    // The number written is inst_count plus one, so 41 gives 42 in "U7_cpu_42". A name already
    // LEN_NAME long keeps all its characters, and the suffix is dropped.
    fd->inst_count = 41;
    dml__eda_flatten_name(buf, longname.c_str(), 0, fd.get());
    EXPECT_EQ(std::string(buf), longname);
    std::snprintf(fd->step_name, sizeof(fd->step_name), "cpu");
    dml__eda_flatten_name(buf, "U7", 0, fd.get());
    EXPECT_EQ(std::string(buf), "U7_cpu_42");
}
