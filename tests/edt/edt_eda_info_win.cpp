/* Component information and component histograms in a real editor window,
 * offscreen, on a copy of the sample job of these tests' own ("demo_info"),
 * so that nothing they add reaches the other tests' job: its pcb's EDA data
 * gain, once per opening of the copy, a bottom component Q9 (package BOX25, 2.0 x 5.0 mm,
 * rotated 90 degrees and mirrored, 0.05 inch high), the attributes
 * ".comp_height", ".comp_type" (CAP, RES) and ".board_thickness" (0.062),
 * BOM data on the top components, properties of both kinds, and a net
 * "NSTAT" of two vias and one trace of two 1-inch lines on "top". The
 * components are addressed by name, never counted from the sample. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui_util.h"

#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>
#include <fstream>
#include <vector>

using namespace edt_fx;

namespace {

// Length units per millimetre, so an inch is 25.4 × 400000 = 10,160,000 units. That is why half an
// inch appears below as 5080000, and why a signed 32-bit int of units holds at most about 211
// inches.
constexpr int MM = 400000;  /* per millimetre */

// Indexes of what info_data added to the copy's EDA data. They are kept in one static instance, so
// every test of the fixture reads the same values; -1 and NULL_DID mean not yet built.
struct InfoData {
    // The EDA data id the record was built for; info_data compares it with the current id to
    // decide whether the additions are still there.
    int edaid = NULL_DID;
    // Index of Q9 on the bottom side, as returned by dml__eda_add_comp; the information line and
    // the popup show it plus one.
    int q9 = -1;          /* bottom component */
    // Filled by name lookup in the order R1, U1, R2, so comp[1] is U1, the one CAP, and comp[2] is
    // R2, whose BOM package is empty.
    int comp[3] = {-1, -1, -1}; /* top components R1, U1, R2 by name */
    // Net number of NSTAT, as returned by dml__eda_add_net.
    int net = -1;
    // Id of the pcb's "top" layer, which holds NSTAT's two trace lines.
    int trace_lyr = NULL_DID;
};

// Appends one definition to the job's attribute list and returns its index, the atr_num that the
// value setters take. The element array grows by one per call and the new element is zeroed first,
// so a non-option type keeps num_opts at 0. Option strings are copied onto the heap in order, so
// an option number is its position in opts. Example: with 5 definitions present, it returns 5 and
// leaves num_elem at 6. The name is copied with strcpy, so it must fit e.name.
int atr_add(int atrid, const char *name, int type, uint32_t mask, std::vector<const char *> opts = {})
{
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    dml_atr_elem &e = atr->elem[atr->num_elem];
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    std::strcpy(e.name, name);
    e.ent_mask = mask;
    if (!opts.empty()) {
        e.u.o.opts = (char **)GEN_MALLOC(opts.size() * sizeof(char *));
        for (size_t i = 0; i < opts.size(); i++) {
            e.u.o.opts[i] = (char *)GEN_MALLOC(std::strlen(opts[i]) + 1);
            std::strcpy(e.u.o.opts[i], opts[i]);
        }
        e.u.o.num_opts = (int)opts.size();
    }
    return atr->num_elem++;
}

// Looks up a component's index on one side by name. A failed lookup records a non-fatal failure
// naming the component; n starts at -1, so a lookup that leaves it untouched yields -1.
int comp_named(int edaid, int side, const char *name)
{
    int n = -1;
    EXPECT_EQ(dml__eda_find_comp(edaid, side, name, &n), E_OK) << name;
    return n;
}

// Sets one attribute value on one component: a non-negative o stores an option number, otherwise f
// is stored as a float. Example: set_fatr(..., type, 0, 0) stores option 0 of ".comp_type", which
// atr_add made "CAP". On failure the ASSERT ends only this helper, not the calling test.
void set_fatr(int edaid, int side, int comp, int atr_num, float f, int o = -1)
{
    dml_fatr_struc set{};
    set.num_val = 1;
    set.val[0].atr_num = atr_num;
    if (o >= 0)
        set.val[0].u.o = o;
    else
        set.val[0].u.f = f;
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, side, comp, 0, &set), E_OK);
}

// Adds the fixture's data to the copy's EDA data once per opening and returns the cached record.
// The job's attributes are defined first, then package BOX25 and the bottom component Q9 are
// built. Next, the top components found by name get a type and BOM data, and finally net NSTAT is
// made on "top". Each step's status goes through EXPECT, so a failure is reported without stopping
// the remaining steps.
const InfoData &info_data(int job, int pcb)
{
    static InfoData d;
    int edaid_now = NULL_DID, q9 = -1;
    EXPECT_EQ(dml__eda_get_edaid(pcb, &edaid_now), E_OK);
    // Reuse needs both the same EDA id and Q9 still found at the recorded index. Otherwise the
    // record is emptied and everything is built again.
    if (d.edaid == edaid_now && dml__eda_find_comp(edaid_now, EDA_SIDE_BOT, "Q9", &q9) == E_OK && q9 == d.q9)
        return d; /* the copy still open with the data of before */
    d = InfoData{};
    d.edaid = edaid_now;
    const int edaid = d.edaid;
    for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
        int n = 0;
        EXPECT_EQ(dml__eda_get_num_comps(edaid, side, 1, &n), E_OK);
    }
    int atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    EXPECT_EQ(dml__data_get(job, &arg, 1), E_OK);
    // The returned indexes are atr_num values: height is a float and type an option list, both on
    // components; thickness is a float on the job entity alone.
    const int height = atr_add(atrid, ".comp_height", DML_ATR_TYPE_FLT, DML_ATR_MASK_COMPONENT);
    const int type = atr_add(atrid, ".comp_type", DML_ATR_TYPE_OPT, DML_ATR_MASK_COMPONENT, {"CAP", "RES"});
    const int thick = atr_add(atrid, ".board_thickness", DML_ATR_TYPE_FLT, 1u << DML_ENT_TYPE_JOB);
    // The job's attribute definitions are refreshed after the three additions and before any value
    // is set with them.
    EXPECT_EQ(dml__fatr_job_refresh(job), E_OK);
    int etrid = NULL_DID;
    // The value of ".board_thickness" is set through the job's etr, which is fetched and completed
    // first.
    EXPECT_EQ(dml__etr_get_etrid(job, &etrid), E_OK);
    EXPECT_EQ(dml__etr_complete(etrid), E_OK);
    dml_atr_val v{};
    v.atr_num = thick;
    v.u.f = 0.062f;
    EXPECT_EQ(dml__etr_set_val(job, &v), E_OK);

    /* BOX25: 2.0 x 5.0 mm, pitch 0.05 inch, two pins */
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, "BOX25", &pkg->name_ix, &pkg->hash), E_OK);
    pkg->outline.type = MAT_SHAPE_RECT;
    // A rectangle from (-1 mm, -2.5 mm), 2 mm wide and 5 mm tall, centred on the package origin.
    // In inches that is 0.0787402 by 0.1968504, the W and L of Q9's information line.
    pkg->outline.s.rect = {{-1 * MM, -(5 * MM) / 2}, 2 * MM, 5 * MM};
    // Shown as P=0.0500000 in the information line.
    pkg->pitch = in(0.05);
    // Two pins at y = -0.04 and +0.04 inch, named "1" and "2" by the sign of y, so Q9's line reads
    // "2 Pins".
    for (double y : {-0.04, 0.04}) {
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, nullptr), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, y < 0 ? "1" : "2", &pin->name_ix, &pin->hash), E_OK);
        pin->y = in(y);
        pin->shape.type = MAT_SHAPE_CIRCLE;
        pin->shape.s.circle = {{0, in(y)}, in(0.01)};
    }
    // The package limits are computed only after both pins exist.
    EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
    dml_eda_pkg_struc *p2 = nullptr;
    EXPECT_EQ(dml__eda_get_pkg(edaid, pkg_num, &p2), E_OK);
    // Package properties, which the popup lists under the PKG kind, ahead of the component's own
    // properties.
    for (auto [name, text] : {std::pair{"REEL", "8mm"}, std::pair{"HEIGHT", "1"}})
        EXPECT_EQ(dml__eda_add_prop(edaid, &p2->props, name, text, nullptr, 0, 0, nullptr), E_OK);

    dml_eda_comp_struc *comp = nullptr;
    // Added in CAD force mode; d.q9 receives the new component's index.
    EXPECT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, &comp, &d.q9), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, "Q9", &comp->name_ix, &comp->hash), E_OK);
    int hash = 0;
    // The part name shows as "Part: PQ9"; its hash is not kept.
    EXPECT_EQ(dml__eda_add_name(edaid, "PQ9", &comp->part_name_ix, &hash), E_OK);
    comp->pkg_num = pkg_num;
    comp->x = in(1.0);
    comp->y = in(1.5);
    // Rotation 90 and the mirror flag give "Rot=90.0 M" when no view transform is passed.
    comp->rotation = 90.0;
    comp->flags |= EDA_COMP_MIRROR;
    comp->side = EDA_SIDE_BOT;
    // One toeprint per package pin, k being the pin index; the component is fetched again in CAD
    // mode to pass to dml__eda_toep_from_pin.
    for (int k = 0; k < 2; k++) {
        dml_eda_toep_struc *toep = nullptr;
        EXPECT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, d.q9, &toep, nullptr), E_OK);
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, d.q9, &c), E_OK);
        EXPECT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, k, c, toep), E_OK);
    }
    // Q9 is fetched again before its own properties ROHS and VALUE are added; the popup lists
    // these under the COMP kind.
    EXPECT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_BOT, d.q9, &comp), E_OK);
    for (auto [name, text] : {std::pair{"ROHS", "yes"}, std::pair{"VALUE", "2N"}})
        EXPECT_EQ(dml__eda_add_comp_prop(edaid, comp, name, text, nullptr, 0, 0, nullptr), E_OK);
    // The bottom side's features are updated before the height is set; the 0.05-inch height then
    // reads H=0.0500000 in the line.
    EXPECT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_BOT), E_OK);
    set_fatr(edaid, EDA_SIDE_BOT, d.q9, height, 0.05f);

    const char *names[3] = {"R1", "U1", "R2"};
    for (int i = 0; i < 3; i++)
        d.comp[i] = comp_named(edaid, EDA_SIDE_TOP, names[i]);
    set_fatr(edaid, EDA_SIDE_TOP, d.comp[1], type, 0, 0); /* U1 is a CAP */
    /* R1: BOM data with description line 3 and a one-letter vendor; R2: an
     * empty BOM package and a vendor of two letters. The BOM setters work on
     * the parts-library partner of a side: the CAD layer stands in for it. */
    int top_lyr = NULL_DID;
    EXPECT_EQ(dml__eda_get_comp_lyr(edaid, EDA_SIDE_TOP, &top_lyr), E_OK);
    dml_lyr_struc *top = dml_table[top_lyr].ptr.lyr;
    const int keep_rlq = top->rlq_lyrid;
    top->rlq_lyrid = top_lyr;
    EXPECT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, d.comp[0], "CPN-R", "B0603", "ten kilo-ohm", 3, "IPN-R"),
              E_OK);
    const char *part_desc[1] = {"thick film"};
    // Vendor "V" with MPN1 is counted in the vendor histogram as V/MPN1. With a one-letter vendor,
    // its part description does not reach the popup.
    EXPECT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, d.comp[0], "CPN-R", "MPN1", "V", "", "", 1, 1, 1, part_desc,
                                    1),
              E_OK);
    // R2 shares CPN-R, so the CPN histogram counts 2 for it, while R2's empty BOM package is
    // counted under <NONE>.
    EXPECT_EQ(dml__eda_set_comp_bom(edaid, EDA_SIDE_TOP, d.comp[2], "CPN-R", "", nullptr, 0, "IPN-R"), E_OK);
    EXPECT_EQ(dml__eda_set_comp_mpn(edaid, EDA_SIDE_TOP, d.comp[2], "CPN-R", "MPN2", "VX", "", "", 1, 1, 1, part_desc,
                                    1),
              E_OK);
    // The original partner layer id is put back once both components' BOM data is set.
    top->rlq_lyrid = keep_rlq;

    /* NSTAT: two vias, one trace of two 1-inch lines on top */
    int32_t found = 0;
    // The trace lines go on the pcb's existing "top" layer, whose features are read before lines
    // are added to it.
    EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", pcb, 0, &found, &d.trace_lyr), E_OK);
    EXPECT_EQ(dml__f_lyr_read(d.trace_lyr, 0), E_OK);
    int nl = -1;
    // nl is the layer's index within the EDA data, which subnet features refer to instead of the
    // layer id.
    EXPECT_EQ(dml__eda_add_lyr(edaid, d.trace_lyr, &nl), E_OK);
    dml_eda_net_struc *net = nullptr;
    EXPECT_EQ(dml__eda_add_net(edaid, &net, &d.net), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, "NSTAT", &net->name_ix, &net->hash), E_OK);
    // Two via subnets with no features; they only raise the via count in the net statistics.
    for (int k = 0; k < 2; k++) {
        dml_eda_subnet_struc *sub = nullptr;
        EXPECT_EQ(dml__eda_add_subnet(edaid, d.net, &sub, nullptr), E_OK);
        sub->type = EDA_SUBNET_VIA;
    }
    dml_eda_subnet_struc *trc = nullptr;
    int trc_num = -1;
    EXPECT_EQ(dml__eda_add_subnet(edaid, d.net, &trc, &trc_num), E_OK);
    trc->type = EDA_SUBNET_TRC;
    for (int k = 0; k < 2; k++) {
        // The feature count before the line is added is the index the new line takes, last on the
        // layer. The net statistics test selects it as num_f - 1.
        int before = dml_table[d.trace_lyr].ptr.lyr->num_f;
        // Lines from x=0.2 to x=1.2 inch, 1 inch each, at y=0.2 and y=0.3 inch.
        EXPECT_EQ(dml__f_add_line(d.trace_lyr, in(0.2), in(0.2 + 0.1 * k), in(1.2), in(0.2 + 0.1 * k)), E_OK);
        dml_eda_fid_struc *fid = nullptr;
        EXPECT_EQ(dml__eda_add_subnet_fid(edaid, d.net, trc_num, &fid, nullptr), E_OK);
        fid->lyr_num = nl;
        fid->nf = before;
        fid->ftype = EDA_FTYPE_CPR;
    }
    return d;
}

// Fixture that opens the editor on copy "demo_info" of the sample job, at its pcb step, with
// info_data's additions. d points at the static record shared by every test of the fixture.
class EdaInfoWin : public Editor
{
protected:
    const InfoData *d = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        // The copy is opened before info_data runs, so the additions go onto the copy's job and
        // EDA data, not the shared sample's.
        ASSERT_NO_FATAL_FAILURE(open_sample_copy(COPY));
        d = &info_data(JOB, PCB);
        // A negative Q9 index means the build failed, and nothing below could use it.
        ASSERT_GE(d->q9, 0);
    }
    /* The editor on the shared sample job gives way to one on a copy of the
     * sample (prepare may change the copy's files first), on its step pcb. */
    void open_sample_copy(const char *copy, void (*prepare)(const std::string &dir) = nullptr)
    {
        // The current editor is closed first. JOB and PCB are then repointed at the copy's job and
        // its pcb step, the step is opened in the editor by command, and edt_num is found for it.
        close_editor();
        const int stp =
            open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), copy, "pcb", prepare);
        ASSERT_NE(stp, NULL_DID);
        ASSERT_EQ(jox__db_get_job_id(copy, &JOB), E_OK);
        PCB = stp;
        ASSERT_EQ(run_line(std::string("open_entity,job=") + copy + ",type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
    }
    static constexpr const char *COPY = "demo_info";
    void close_editor()
    {
        // Output from closing is captured and dropped. The editor is closed only if its record
        // still exists, and edt_num is set to -1 so later calls see no editor.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        if (edt__data_rec(edt_num))
            edt__data_close(edt_num);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        edt_num = -1;
        settle();
    }
    void TearDown() override
    {
        // While the editor exists, the mouse state goes back to 0 and the units to inch, since
        // tests here switch to mm and enter the highlight state.
        if (edt__data_rec(edt_num)) {
            edt__gdi_enter_mouse_state(edt_num, 0);
            run_edt("units,type=inch");
        }
        Editor::TearDown();
    }
    std::string message()
    {
        // An absent message reads as the empty string.
        return edt()->message ? edt()->message : "";
    }
    int info_pd()
    {
        // Page of the component information popup; callers check it with >= 0 before using it.
        return edt__eda_page(edt_num)->info_page;
    }
    QListWidget *list(int page, const char *name)
    {
        // The named widget may be the list itself or a container holding one.
        QWidget *w = widget(name, page);
        if (!w)
            return nullptr;
        if (auto *l = qobject_cast<QListWidget *>(w))
            return l;
        return w->findChild<QListWidget *>();
    }
    std::vector<std::string> items(int page, const char *name)
    {
        std::vector<std::string> out;
        QListWidget *l = list(page, name);
        EXPECT_NE(l, nullptr) << name;
        // Hidden items are skipped, so the result holds only what a filter leaves visible.
        for (int i = 0; l && i < l->count(); i++)
            if (!l->item(i)->isHidden())
                out.push_back(l->item(i)->text().toStdString());
        return out;
    }
    void set_field(int page, const char *name, const char *text)
    {
        // The text is set, then the filter callback is called as if the field had been edited, so
        // the lists are refilled at once.
        ASSERT_EQ(gui__page_set_text(page, name, text), E_OK);
        ASSERT_EQ(edt__eda_info_filter_cb(page, name, nullptr), E_OK);
    }
};

/* ---- the information line ---- */

TEST_F(EdaInfoWin, the_information_line_of_a_mirrored_bottom_component)
{
    // A last argument of 0 writes the line into the message area; 1, used at the end, blanks it to
    // " ". The number after "#" is the index plus one. L is the longer package side, 5 mm =
    // 0.1968504 inch, and W the shorter, 2 mm = 0.0787402 inch.
    ASSERT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_BOT, d->q9, nullptr, 0), E_OK);
    EXPECT_EQ(message(), "BOT #" + std::to_string(d->q9 + 1) +
                             " Q9 Part: PQ9  Pkg: BOX25  2 Pins  X=1.0000000 Y=1.5000000 L=0.1968504 W=0.0787402 "
                             "H=0.0500000 Rot=90.0 M T= P=0.0500000");
    // The editor remembers which component it last described.
    EXPECT_EQ(edt__eda_page(edt_num)->info_comp, d->q9);

    // Transform cases: angle counts quarter turns, so angle 1 turns the 90-degree rotation into
    // 180. mirror composes with the bottom component's own mirror, and the M mark shows only while
    // the composed mirror is clear.
    struct {
        const char *id;
        int angle, mirror;
        bool mark;
        const char *rot;
    } cases[] = {
        {"a plain transform: the composed mirror of a bottom component is clear, so the mark", 0, 0, true,
         "Rot=90.0"},
        {"a mirroring transform sets the composed mirror: no mark", 0, 1, false, "Rot=90.0"},
        {"a quarter turn adds 90 degrees", 1, 0, true, "Rot=180.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_trans_struc t{};
        t.angle = c.angle;
        t.mirror = c.mirror;
        t.cos_angle = 1;
        ASSERT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_BOT, d->q9, &t, 0), E_OK);
        const std::string m = message();
        EXPECT_NE(m.find(std::string(c.rot) + (c.mark ? " M T=" : " T=")), std::string::npos) << m;
        EXPECT_NE(m.find("L=0.1968504 W=0.0787402"), std::string::npos) << "the sides whatever the turn: " << m;
    }
    mat_trans_struc bad{};
    bad.angle = 4;
    // An angle of 4 quarter turns and a side number of 2 are both refused with EDT_EDA_STATUS_ARG.
    EXPECT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_BOT, d->q9, &bad, 0), EDT_EDA_STATUS_ARG);
    EXPECT_EQ(edt__eda_comp_info_line(edt_num, PCB, 2, d->q9, nullptr, 0), EDT_EDA_STATUS_ARG);

    // In mm the sides read 5.0 and 2.0, and the height 0.05 × 25.4 = 1.27.
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    ASSERT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_BOT, d->q9, nullptr, 0), E_OK);
    EXPECT_NE(message().find(" L=5.0"), std::string::npos) << message();
    EXPECT_NE(message().find(" W=2.0"), std::string::npos) << message();
    EXPECT_NE(message().find(" H=1.27"), std::string::npos) << "0.05 inch: " << message();

    ASSERT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_BOT, d->q9, nullptr, 1), E_OK);
    EXPECT_EQ(message(), " ");
}

TEST_F(EdaInfoWin, the_pick_list_names_the_side_and_part_of_a_component)
{
    int bot_lyr = NULL_DID, side = -1;
    ASSERT_EQ(dml__eda_get_comp_lyr(d->edaid, EDA_SIDE_BOT, &bot_lyr), E_OK);
    char part[8];
    // For the bottom component layer the side comes back as 1; the 8-byte buffer holds "PQ9" with
    // its terminator.
    ASSERT_EQ(edt__eda_comp_part(edt_num, bot_lyr, d->q9, &side, part, sizeof(part)), E_OK);
    EXPECT_EQ(side, 1);
    EXPECT_STREQ(part, "PQ9");
}

TEST_F(EdaInfoWin, the_type_text_comes_from_the_option_of_the_body_feature)
{
    // U1's type option CAP appears between " T=" and " P="; R1 has no option set, so its T= stays
    // empty.
    ASSERT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_TOP, d->comp[1], nullptr, 0), E_OK);
    EXPECT_NE(message().find(" T=CAP P="), std::string::npos) << message();
    EXPECT_EQ(message().rfind("TOP #" + std::to_string(d->comp[1] + 1) + " U1 Part: ", 0), 0u) << message();
    ASSERT_EQ(edt__eda_comp_info_line(edt_num, PCB, EDA_SIDE_TOP, d->comp[0], nullptr, 0), E_OK);
    EXPECT_NE(message().find(" T= P="), std::string::npos) << "R1 has no type: " << message();
}

/* ---- the popup ---- */

TEST_F(EdaInfoWin, the_popup_shows_bom_data_and_descriptions)
{
    // Q9 has no BOM data, so the id text says "Not Available". The index is right-aligned in five
    // columns: for index 11 the text is "Comp #   12", with three spaces before the two digits.
    ASSERT_EQ(edt__eda_info_popup(edt_num, PCB, EDA_SIDE_BOT, d->q9, 1, 0), E_OK);
    const int pd = info_pd();
    ASSERT_GE(pd, 0);
    EXPECT_TRUE(shown(pd));
    EXPECT_EQ(text_of("comp_id", pd), "Comp #" + std::string(5 - std::to_string(d->q9 + 1).size(), ' ') +
                                          std::to_string(d->q9 + 1) +
                                          " : Q9\nPart        : PQ9\nPackage     : BOX25\n\nBOM INFO: Not "
                                          "Available\nRLQ Package :  \n");
    EXPECT_TRUE(items(pd, "desc_list").empty());
    EXPECT_EQ(text_of("layer", pd), "Bottom Components");

    // Each case reopens the popup on the same page for a top component with BOM data; the
    // description lines differ with the vendor's length set in info_data.
    struct {
        const char *id;
        int comp;
        std::vector<std::string> desc;
    } cases[] = {
        {"line 3 without an affecting BOM is desc4; a one-letter vendor adds no part lines", d->comp[0],
         {"desc4: ten kilo-ohm"}},
        {"a vendor of two letters adds its part lines", d->comp[2], {"part_desc1: thick film"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__eda_info_popup(edt_num, PCB, EDA_SIDE_TOP, c.comp, 0, 0), E_OK);
        EXPECT_EQ(items(pd, "desc_list"), c.desc);
        EXPECT_NE(text_of("comp_id", pd).find("BOM INFO:\nCPN         : CPN-R \nIPN         : IPN-R"),
                  std::string::npos)
            << text_of("comp_id", pd);
        EXPECT_EQ(text_of("layer", pd), "Top Components");
    }
    // A last argument of 1 blanks the id text to " " and empties the description list.
    ASSERT_EQ(edt__eda_info_popup(edt_num, PCB, EDA_SIDE_TOP, d->comp[0], 0, 1), E_OK);
    EXPECT_EQ(text_of("comp_id", pd), " ");
    EXPECT_TRUE(items(pd, "desc_list").empty());
}

TEST_F(EdaInfoWin, the_property_filter_chooses_the_kinds)
{
    ASSERT_EQ(edt__eda_info_popup(edt_num, PCB, EDA_SIDE_BOT, d->q9, 0, 0), E_OK);
    const int pd = info_pd();
    // Filter forms: an empty filter shows everything, package properties first. A leading PKG or
    // COMP keeps one kind, and a pattern matches names across both kinds. A kind and a pattern
    // together narrow by both, so "COMP V*" leaves only VALUE.
    struct {
        const char *filter;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"REEL = 8mm", "HEIGHT = 1", "ROHS = yes", "VALUE = 2N"}},
        {"PKG *", {"REEL = 8mm", "HEIGHT = 1"}},
        {"COMP", {"ROHS = yes", "VALUE = 2N"}},
        {"R*", {"REEL = 8mm", "ROHS = yes"}},
        {"COMP V*", {"VALUE = 2N"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        set_field(pd, "prop_filter", c.filter);
        EXPECT_EQ(items(pd, "prop_list"), c.lines);
    }
    set_field(pd, "prop_filter", "");
    set_field(pd, "attr_filter", "");
    // Only ".comp_height" carries a value on Q9, shown as 0.05; the pattern "x*" matches no
    // attribute name.
    EXPECT_EQ(items(pd, "attr_list"), std::vector<std::string>{".comp_height = 0.05"});
    set_field(pd, "attr_filter", "x*");
    EXPECT_TRUE(items(pd, "attr_list").empty());
}

/* ---- pan_feat and the pointer ---- */

TEST_F(EdaInfoWin, pan_feat_on_a_component_layer_keeps_the_zoom_and_leaves_no_highlight)
{
    // A view of about one inch square is set first; its box is the reference for the pans below.
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=1,y2=1"), E_OK);
    int v0[4], v1[4];
    ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, v0), E_OK);
    // pan_feat takes 1-based feature indexes, hence comp + 1. Without auto zoom, the box keeps its
    // size within 2 units and is centred on U1 at (1.5, 2.0).
    ASSERT_EQ(run_edt("pan_feat,layer=comp_+_top,index=" + std::to_string(d->comp[1] + 1) + ",auto_zoom=no"), E_OK);
    ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, v1), E_OK);
    EXPECT_NEAR(v1[2] - v1[0], v0[2] - v0[0], 2);
    EXPECT_NEAR(v1[3] - v1[1], v0[3] - v0[1], 2);
    EXPECT_NEAR((v1[0] + v1[2]) / 2, in(1.5), in(0.1)) << "centred on U1";
    EXPECT_NEAR((v1[1] + v1[3]) / 2, in(2.0), in(0.1));
    EXPECT_EQ(edt__eda_page(edt_num)->num_highlights, 0);
    EXPECT_EQ(message().rfind("TOP #" + std::to_string(d->comp[1] + 1) + " U1 ", 0), 0u) << message();

    // With auto zoom, the view narrows from the one-inch box but not below half an inch, 5080000
    // units.
    ASSERT_EQ(run_edt("pan_feat,layer=comp_+_top,index=" + std::to_string(d->comp[1] + 1) + ",auto_zoom=yes"), E_OK);
    ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, v1), E_OK);
    EXPECT_GE(v1[2] - v1[0], 5080000 - 2) << "at least half an inch";
    EXPECT_LT(v1[2] - v1[0], v0[2] - v0[0]);
}

TEST_F(EdaInfoWin, pointing_at_a_component_highlights_and_describes_it)
{
    // The component layer is shown and mouse state 3 is entered, the state in which a click
    // highlights and describes a component.
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 3), E_OK);
    settle();
    // The drawing area is saved before the click so that the changed pixels can be found.
    const QImage before = saved("main_da");
    /* TP1 lies at (2, 1.5): nothing else of comp_+_top there */
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, in(2.0), in(1.5)), E_OK);
    settle();
    const int tp1 = comp_named(d->edaid, EDA_SIDE_TOP, "TP1");
    EXPECT_EQ(message().rfind("TOP #" + std::to_string(tp1 + 1) + " TP1 Part: ", 0), 0u) << message();
    ASSERT_EQ(edt__eda_page(edt_num)->num_highlights, 1);
    EXPECT_EQ(edt__eda_page(edt_num)->highlights[0].comp_num, tp1);
    const QImage after = saved("main_da");
    int px = 0, py = 0, changed = 0, far = 0;
    ASSERT_EQ(gui__x_world_to_win(edt()->main_da[0].gd, in(2.0), in(1.5), &px, &py), E_OK);
    // Pixels are compared without their alpha byte. Each change counts as near when it lies within
    // 30 pixels of TP1's window position on both axes, otherwise as far.
    for (int y = 0; y < after.height(); y++)
        for (int x = 0; x < after.width(); x++)
            if ((before.pixel(x, y) & 0xffffff) != (after.pixel(x, y) & 0xffffff))
                (std::abs(x - px) < 30 && std::abs(y - py) < 30 ? changed : far)++;
    EXPECT_GT(changed, 0) << "the highlight is drawn over the component";
    EXPECT_EQ(far, 0) << "nothing else is redrawn";

    // A click at (0.2, 2.8) finds no component: the message is blanked, the remembered component
    // is cleared, and the popup refresh has nothing to show.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, in(0.2), in(2.8)), E_OK);
    settle();
    EXPECT_EQ(message(), " ");
    EXPECT_EQ(edt__eda_page(edt_num)->info_comp, -1);
    ASSERT_EQ(edt__eda_info_popup_refresh(edt_num), E_OK);
    EXPECT_FALSE(info_pd() >= 0 && shown(info_pd())) << "nothing is remembered, so nothing is shown";
}

/* ---- heights and attributes read from the components file ---- */

/* The installation a height case starts the viewer's job on: the window
 * tests' copy without the system attribute definitions, or the
 * installation's own files, whose definitions every user's jobs have merged
 * in; the job copy opened under it, and whether the job defines
 * ".comp_height" in its own user attributes too. */
struct height_case {
    // Case name, printed by PrintTo and used as the instantiated test's name suffix.
    const char *id;
    // Name of the job copy; each case uses its own, so the files prepared for one case stay apart
    // from the others.
    const char *copy;
    // Whether SetUp switches to the installation under JOX_SOURCE_DIR before opening the copy.
    bool own_installation;
    // Whether the copy's misc/userattr gets the FLOAT definition of ".comp_height" as well as the
    // rewritten components file.
    bool job_defines;
    const char *label; /* of ".comp_height" in the popup: its prompt, else its name */
};

// gtest calls this to print a parameter, here by its id alone.
void PrintTo(const height_case &c, std::ostream *os)
{
    *os << c.id;
}

/* A copy of the sample job whose components file gives U1 the height 0.069
 * inch (and R1 none), with (or without) the definition of ".comp_height" in
 * the job's own user attributes: the values come from the file as the
 * reader reads them. */
class EdaHeightWin : public EdaInfoWin, public ::testing::WithParamInterface<height_case>
{
protected:
    // Editor::SetUp is called directly instead of EdaInfoWin::SetUp, so info_data adds nothing and
    // d stays null; the tests use edaid of the prepared copy. The installation is switched before
    // the copy opens, so the job reads its system files from it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        if (GetParam().own_installation)
            use_installation(std::string(JOX_SOURCE_DIR) + "/installation");
        ASSERT_NO_FATAL_FAILURE(open_sample_copy(GetParam().copy, GetParam().job_defines ? prepare : prepare_comps));
        ASSERT_EQ(dml__eda_get_edaid(PCB, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
    }
    void TearDown() override
    {
        // The editor is torn down before the installation is switched back. edir_was is then
        // cleared so that the next case records its own start.
        EdaInfoWin::TearDown();
        if (!edir_was.empty())
            use_installation(edir_was);
        edir_was.clear();
    }
    int edaid = NULL_DID;
    std::string edir_was; /* the installation the viewer started on, while another is used */

    /* The installation (and the root, as the viewer's start makes it) the
     * jobs opened from now on read their system files from. */
    void use_installation(const std::string &dir)
    {
        // Only the first switch records the original path, so a restore returns to where the
        // viewer started even after several switches.
        if (edir_was.empty())
            edir_was = gen__kavro_get_epath();
        // Both variables point at dir, and after the reset the path in use must equal dir.
        setenv("CORSANE_EDIR", dir.c_str(), 1);
        setenv("CORSANE_DIR", dir.c_str(), 1);
        gen__kavro_reset();
        ASSERT_EQ(std::string(gen__kavro_get_epath()), dir);
    }

    static void prepare(const std::string &dir)
    {
        // A float on components with UNITS=INCH_MM, so the value converts with the editor's units:
        // 0.069 inch reads 1.7526 mm, since 0.069 × 25.4 = 1.7526.
        std::ofstream(dir + "/misc/userattr") << "FLOAT {\n"
                                                 "    NAME=.comp_height\n"
                                                 "    MIN_VAL=0\n"
                                                 "    MAX_VAL=10\n"
                                                 "    ENTITY=COMPONENT\n"
                                                 "    DEF=0\n"
                                                 "    UNITS=INCH_MM\n"
                                                 "}\n";
        prepare_comps(dir);
    }
    static void prepare_comps(const std::string &dir)
    {
        const std::string lyr = dir + "/steps/pcb/layers/comp_+_top/";
        // The compressed file is removed, so the plain file written next is the layer's only
        // components file.
        fs::remove(lyr + "components.Z");
        // "@0 .comp_height" names attribute 0. U1's record ends with ";0=0.069000", giving it
        // height 0.069, while R1's record carries no attributes.
        std::ofstream(lyr + "components") << "#\n"
                                             "#Component attribute names\n"
                                             "#\n"
                                             "@0 .comp_height\n"
                                             "# CMP 0\n"
                                             "CMP 0 1 1 0.0 N R1 RES_10K\n"
                                             "TOP 0 0.97 1 0.0 N 0 0 1\n"
                                             "TOP 1 1.03 1 0.0 N 1 0 2\n"
                                             "#\n"
                                             "# CMP 1\n"
                                             "CMP 1 1.5 2 0.0 N U1 MCU_SOT ;0=0.069000\n"
                                             "TOP 0 1.4626 1.96 0.0 N 2 0 1\n"
                                             "TOP 1 1.5374 1.96 0.0 N 3 0 2\n"
                                             "TOP 2 1.5 2.04 0.0 N 4 0 3\n"
                                             "#\n";
    }
};

TEST_P(EdaHeightWin, the_height_from_the_components_file_reaches_the_line_and_the_popup)
{
    // Components are looked up in the prepared copy's own EDA data, because d is not set in this
    // fixture.
    const int u1 = comp_named(edaid, EDA_SIDE_TOP, "U1");
    const int r1 = comp_named(edaid, EDA_SIDE_TOP, "R1");
    ASSERT_GE(u1, 0);
    ASSERT_GE(r1, 0);
    /* the pointer on U1 at (1.5, 2) in the feature-highlight state, then the
     * popup asked for */
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 3), E_OK);
    settle();
    // A click on U1 in the highlight state describes it and makes it the remembered component; the
    // popup refresh then opens the popup for it.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, in(1.5), in(2.0)), E_OK);
    settle();
    ASSERT_EQ(message().rfind("TOP #" + std::to_string(u1 + 1) + " U1 ", 0), 0u) << message();
    ASSERT_EQ(edt__eda_info_popup_refresh(edt_num), E_OK);
    const int pd = info_pd();
    ASSERT_GE(pd, 0);
    EXPECT_TRUE(shown(pd));

    // Each case switches the units, then pans to a component: U1 reads 0.069 inch or 1.7526 mm,
    // and R1, with no height, reads H=0 with an empty attribute list. The attribute label differs
    // with the case's installation.
    const struct {
        const char *units;
        int comp;
        const char *h;
        std::vector<std::string> attrs;
    } cases[] = {
        {"inch", u1, " H=0.0690000 ", {std::string(GetParam().label) + " = 0.069"}},
        {"mm", u1, " H=1.7526000 ", {std::string(GetParam().label) + " = 1.7526"}},
        {"inch", r1, " H=0 ", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.comp));
        ASSERT_EQ(run_edt(std::string("units,type=") + c.units), E_OK);
        // pan_feat redescribes the component in the message area, and the open popup's attribute
        // list follows it.
        ASSERT_EQ(run_edt("pan_feat,layer=comp_+_top,index=" + std::to_string(c.comp + 1) + ",auto_zoom=no"), E_OK);
        EXPECT_NE(message().find(c.h), std::string::npos) << message();
        EXPECT_EQ(items(pd, "attr_list"), c.attrs);
    }
}

// Three setups: without the system definitions, where the job's own definition labels the
// attribute by its name; and the installation's own files, where the prompt "Component height"
// labels it whether or not the job defines it too.
INSTANTIATE_TEST_SUITE_P(
    Installations, EdaHeightWin,
    testing::Values(height_case{"without_system_definitions", "demo_height", false, true, ".comp_height"},
                    height_case{"own_files", "demo_height_inst", true, true, "Component height"},
                    height_case{"own_files_job_defines_nothing", "demo_height_sys", true, false, "Component height"}),
    [](const testing::TestParamInfo<height_case> &i) { return std::string(i.param.id); });

/* ---- histograms ---- */

class EdaHistWin : public EdaInfoWin
{
protected:
    // After the base setup, the top component layer is displayed and made the work layer, the
    // layer the histograms are opened on.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EdaInfoWin::SetUp());
        ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=comp_+_top"), E_OK);
    }
    int hist_pd(const char *layer)
    {
        // The histogram page is read from the editor's record of the named layer; it is -1 when no
        // record is found.
        int lyrid = NULL_DID;
        EXPECT_EQ(edt__lyr_find_by_name(edt_num, layer, &lyrid), E_OK);
        edt_lyr_struc *l = nullptr;
        EXPECT_EQ(edt__lyr_get_struc(edt_num, lyrid, &l), E_OK);
        return l ? l->ecmp_page : -1;
    }
    QTextEdit *text_edit(int pd)
    {
        QWidget *w = widget("text", pd);
        QTextEdit *t = qobject_cast<QTextEdit *>(w);
        // Returns the widget itself if it is a QTextEdit, null if no widget is found, otherwise a
        // QTextEdit child of the widget.
        return t || !w ? t : w->findChild<QTextEdit *>();
    }
    std::string report(int pd)
    {
        QTextEdit *t = text_edit(pd);
        EXPECT_NE(t, nullptr);
        return t ? t->toPlainText().toStdString() : "";
    }
    /* Marks the report lines first..last (counted from 0). */
    void mark(int pd, int first, int last)
    {
        QTextEdit *t = text_edit(pd);
        ASSERT_NE(t, nullptr);
        // The selection runs from the start of line first to two characters into line last, enough
        // to touch that line. A first and last of 0 marks only the totals line.
        QTextCursor c(t->document()->findBlockByNumber(first));
        c.setPosition(t->document()->findBlockByNumber(last).position() + 2, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
    // Returns the 0-based number of the first report line that begins with start, or -1. Example:
    // in "a\nCAP 1\n", "CAP " gives 1.
    int line_of(int pd, const std::string &start)
    {
        std::string r = report(pd);
        int line = 0;
        size_t at = 0;
        while (at < r.size()) {
            const size_t nl = r.find('\n', at);
            if (r.compare(at, start.size(), start) == 0)
                return line;
            if (nl == std::string::npos)
                break;
            at = nl + 1;
            line++;
        }
        return -1;
    }
};

TEST_F(EdaHistWin, the_report_counts_the_side_by_type_part_and_package)
{
    std::string journal_lines;
    ASSERT_EQ(run_edt("comp_hist_open,layer=comp_+_top", &journal_lines), E_OK);
    const int pd = hist_pd("comp_+_top");
    ASSERT_GE(pd, 0);
    EXPECT_TRUE(shown(pd));
    EXPECT_EQ(text_of("title", pd), "Top Components");
    const std::string r = report(pd);
    int num = 0;
    // The expected total is read from the EDA data, so it does not depend on how many components
    // the sample has.
    ASSERT_EQ(dml__eda_get_num_comps(d->edaid, EDA_SIDE_TOP, 1, &num), E_OK);
    EXPECT_EQ(r.rfind("  Total Components : " + std::to_string(num) + "\n  Total Pins       : ", 0), 0u) << r;
    EXPECT_NE(r.find("\n  Types Histogram (    2)\n-----------------------\n"
                     "<none>                      " +
                     std::to_string(num - 1) + "\nCAP                         1\n"),
              std::string::npos)
        << r;
    // R1 and R2 both carry CPN-R, so one column counts 2.
    EXPECT_NE(r.find("\n      BOM INFORMATION\n      ---------------\n\n  CPNs Histogram (    1)\n"
                     "---------------------\nCPN-R                       2\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("\n  BOM Packages Histogram (    2)\n------------------------\n<NONE>                      1\n"
                     "B0603                       1\n"),
              std::string::npos)
        << "an empty BOM package counts under <NONE>: " << r;
    EXPECT_NE(r.find("\n  Vendor/MPNs Histogram (    2)\n---------------------------\nV/MPN1                      1\n"
                     "VX/MPN2                     1\n"),
              std::string::npos)
        << r;
    // The report ends with 24 newlines.
    EXPECT_EQ(r.substr(r.size() - 24), std::string(24, '\n'));

    /* with the select flag and nothing selected: empty sections, no pins */
    ASSERT_EQ(run_edt("sel_clear_feat"), E_OK);
    // With select=yes and nothing selected, the totals still count the whole side, but pins and
    // every histogram count nothing.
    ASSERT_EQ(run_edt("comp_hist_open,layer=comp_+_top,select=yes,raise=no"), E_OK);
    const std::string s = report(pd);
    EXPECT_EQ(s.rfind("  Total Components : " + std::to_string(num) + "\n  Total Pins       : 0\n", 0), 0u) << s;
    EXPECT_NE(s.find("Types Histogram (    0)"), std::string::npos);
    EXPECT_NE(s.find("Nets Histogram (    0)"), std::string::npos);

    /* Update counts the selection as it is now */
    dml_eda_comp_struc *u1 = nullptr;
    ASSERT_EQ(dml__eda_get_comp(d->edaid, EDA_SIDE_TOP, d->comp[1], &u1), E_OK);
    // U1 is selected by its 1-based feature index; Update recounts, so the types histogram is no
    // longer empty.
    ASSERT_EQ(run_edt("sel_layer_feat,layer=comp_+_top,index=" + std::to_string(u1->nf + 1)), E_OK);
    ASSERT_EQ(edt__eda_hist_update_cb(pd, "update", nullptr), E_OK);
    EXPECT_EQ(report(pd).find("Types Histogram (    0)"), std::string::npos) << report(pd);

    // Closing the histogram hides its page.
    ASSERT_EQ(run_edt("comp_hist_close,layer=comp_+_top"), E_OK);
    EXPECT_FALSE(shown(pd));
}

TEST_F(EdaHistWin, names_differing_in_case_count_in_one_column)
{
    // Names differing only in case merge into one column that keeps the first spelling, and the
    // null name adds no column; columns are sorted, C1 before R1.
    edt_eda_hist_struc h{};
    for (const char *n : {"R1", "r1", "C1", "R1"})
        ASSERT_EQ(edt__eda_hist_add(&h, n), E_OK);
    ASSERT_EQ(edt__eda_hist_add(&h, nullptr), E_OK);
    ASSERT_EQ(edt__eda_hist_sort(&h), E_OK);
    std::string text;
    int line = 0;
    ASSERT_EQ(edt__eda_hist_print(&h, "Parts Histogram", 23, &text, &line), E_OK);
    EXPECT_EQ(text, "\n  Parts Histogram (    2)\n-----------------------\nC1                          1\n"
                    "R1                          3\n");
    EXPECT_EQ(line, 5);
    EXPECT_EQ(h.cols[h.order[1]].line, 4);
    edt__eda_hist_free(&h);
}

TEST_F(EdaHistWin, select_applies_the_first_marked_kind_only)
{
    ASSERT_EQ(run_edt("comp_hist_open,layer=comp_+_top"), E_OK);
    const int pd = hist_pd("comp_+_top");
    ASSERT_GE(pd, 0);
    // Line numbers of both headings; each section's first column lies two lines below its heading,
    // after the underline.
    const int parts = line_of(pd, "  Parts Histogram"), pkgs = line_of(pd, "  CAD Packages Histogram");
    ASSERT_GT(parts, 0);
    ASSERT_GT(pkgs, parts);
    // The marking spans the first part line through the first CAD package line, two kinds; only
    // the first kind, parts, becomes a filter.
    mark(pd, parts + 2, pkgs + 2);
    std::string lines;
    // journal captures the commands the callback issues.
    ASSERT_EQ(journal([&] { return edt__eda_hist_select_cb(pd, "select", nullptr); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "filter_comp_set"), 1) << lines;
    EXPECT_NE(lines.find("part_names="), std::string::npos) << lines;
    EXPECT_EQ(lines.find("pkg_names="), std::string::npos) << "only the parts: " << lines;
    EXPECT_NE(lines.find("filter_area_end"), std::string::npos) << lines;

    /* only the totals line: nothing issued but the filter resets, no bell */
    mark(pd, 0, 0);
    ASSERT_EQ(journal([&] { return edt__eda_hist_select_cb(pd, "select", nullptr); }, &lines), E_OK);
    EXPECT_EQ(lines.find("filter_comp_set"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("filter_area_end"), std::string::npos) << lines;

    /* the types: an attribute criterion on "popup" */
    const int types = line_of(pd, "CAP ");
    ASSERT_GT(types, 0);
    mark(pd, types, types);
    ASSERT_EQ(journal([&] { return edt__eda_hist_select_cb(pd, "select", nullptr); }, &lines), E_OK);
    EXPECT_NE(lines.find("filter_atr_set"), std::string::npos) << lines;
    EXPECT_NE(lines.find("option=CAP"), std::string::npos) << lines;
    EXPECT_NE(lines.find("filter_area_end"), std::string::npos) << lines;
    // U1 is the only CAP, so its feature on the top component layer must end up selected.
    uint8_t sel = 0;
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__eda_get_comp_lyr(d->edaid, EDA_SIDE_TOP, &lyrid), E_OK);
    dml_eda_comp_struc *u1 = nullptr;
    ASSERT_EQ(dml__eda_get_comp(d->edaid, EDA_SIDE_TOP, d->comp[1], &u1), E_OK);
    ASSERT_EQ(dml__f_is_selected(lyrid, u1->nf, &sel), E_OK);
    EXPECT_EQ(sel, 1) << "U1, the one CAP, is selected";
    // The selection and the popup filter are reset so that later tests start without them.
    run_edt("sel_clear_feat");
    run_edt("filter_reset,filter_name=popup");
}

TEST_F(EdaHistWin, select_on_the_none_bom_package_selects_the_component_without_one)
{
    ASSERT_EQ(run_edt("comp_hist_open,layer=comp_+_top"), E_OK);
    const int pd = hist_pd("comp_+_top");
    const int bpkgs = line_of(pd, "  BOM Packages Histogram");
    ASSERT_GT(bpkgs, 0);
    const std::string r = report(pd);
    int none = -1, line = 0;
    for (size_t at = 0; at < r.size() && none < 0; line++) {
        if (line > bpkgs && r.compare(at, 7, "<NONE> ") == 0)
            none = line;
        const size_t nl = r.find('\n', at);
        at = nl == std::string::npos ? r.size() : nl + 1;
    }
    ASSERT_GT(none, bpkgs) << r;
    mark(pd, none, none);
    std::string lines;
    ASSERT_EQ(journal([&] { return edt__eda_hist_select_cb(pd, "select", nullptr); }, &lines), E_OK);
    EXPECT_NE(lines.find("bpkg_names="), std::string::npos) << lines;
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__eda_get_comp_lyr(d->edaid, EDA_SIDE_TOP, &lyrid), E_OK);
    // Of the three named components, only R2 should be selected.
    for (int i : {0, 1, 2}) {
        dml_eda_comp_struc *comp = nullptr;
        ASSERT_EQ(dml__eda_get_comp(d->edaid, EDA_SIDE_TOP, d->comp[i], &comp), E_OK);
        uint8_t sel = 0;
        ASSERT_EQ(dml__f_is_selected(lyrid, comp->nf, &sel), E_OK);
        EXPECT_EQ(sel, i == 2 ? 1 : 0) << "only R2, whose BOM package is empty: component " << i;
    }
    run_edt("sel_clear_feat");
    run_edt("filter_reset,filter_name=popup");
}

TEST_F(EdaHistWin, highlight_puts_the_marked_components_in_the_list)
{
    ASSERT_EQ(run_edt("comp_hist_open,layer=comp_+_top"), E_OK);
    const int pd = hist_pd("comp_+_top");
    // The CPN-R column covers R1 and R2, and highlighting lists them in that order.
    const int cpn = line_of(pd, "CPN-R ");
    ASSERT_GT(cpn, 0);
    mark(pd, cpn, cpn);
    ASSERT_EQ(edt__eda_hist_highlight_cb(pd, "highlight", nullptr), E_OK);
    const edt_eda_page_struc *p = edt__eda_page(edt_num);
    ASSERT_EQ(p->num_highlights, 2);
    EXPECT_EQ(p->highlights[0].comp_num, d->comp[0]);
    EXPECT_EQ(p->highlights[1].comp_num, d->comp[2]);
    // Marking only the totals line empties the highlights.
    mark(pd, 0, 0);
    ASSERT_EQ(edt__eda_hist_highlight_cb(pd, "highlight", nullptr), E_OK);
    EXPECT_EQ(p->num_highlights, 0) << "only the totals marked: the highlights emptied";
    ASSERT_EQ(edt__eda_hist_unhighlight_cb(pd, "unhighlight", nullptr), E_OK);
    // Unhighlight blanks the message area with 108 spaces.
    EXPECT_EQ(message(), std::string(108, ' '));
}

TEST_F(EdaHistWin, net_statistics_count_vias_traces_and_length)
{
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(d->edaid, &eda), E_OK);
    // The statistics count NSTAT's toeprints, vias, traces, planes and features, then name each
    // layer with its length. The last line added to "top" ends up selected.
    ASSERT_EQ(edt__eda_net_stats_select(edt(), PCB, eda, d->net), E_OK);
    EXPECT_EQ(message(), "Net NSTAT, 0 toeprints, 2 vias, 1 traces, 0 planes, 2 features - top 2.1240000");
    uint8_t sel = 0;
    const int nf = dml_table[d->trace_lyr].ptr.lyr->num_f - 1;
    ASSERT_EQ(dml__f_is_selected(d->trace_lyr, nf, &sel), E_OK);
    EXPECT_EQ(sel, 1);
    // num_nets is one past the last net number, so it is refused.
    EXPECT_EQ(edt__eda_net_stats_select(edt(), PCB, eda, eda->num_nets), EDT_EDA_STATUS_ARG);
    run_edt("sel_clear_feat");
}

TEST_F(EdaHistWin, net_statistics_name_at_most_300_layers)
{
    /* a net of 301 traces, each a line on a layer of its own */
    const int edaid = d->edaid;
    dml_eda_net_struc *net = nullptr;
    int net_num = -1;
    ASSERT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "NMANY", &net->name_ix, &net->hash), E_OK);
    // 301 layers nm000 to nm300, each holding one 1-inch line at index 0 and one trace subnet that
    // refers to it.
    for (int k = 0; k < 301; k++) {
        char name[16];
        std::snprintf(name, sizeof name, "nm%03d", k);
        int lyrid = NULL_DID, nl = -1, trc_num = -1;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, PCB, 0, &lyrid), E_OK);
        dml_table[lyrid].is_read = 1; /* made here, nothing on disk */
        ASSERT_EQ(dml__f_add_line(lyrid, in(0.2), in(0.2), in(1.2), in(0.2)), E_OK);
        ASSERT_EQ(dml__eda_add_lyr(edaid, lyrid, &nl), E_OK);
        dml_eda_subnet_struc *trc = nullptr;
        ASSERT_EQ(dml__eda_add_subnet(edaid, net_num, &trc, &trc_num), E_OK);
        trc->type = EDA_SUBNET_TRC;
        dml_eda_fid_struc *fid = nullptr;
        ASSERT_EQ(dml__eda_add_subnet_fid(edaid, net_num, trc_num, &fid, nullptr), E_OK);
        fid->lyr_num = nl;
        fid->nf = 0;
        fid->ftype = EDA_FTYPE_CPR;
    }
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    /* the information text is caught on its way to the Message Popup */
    static std::string info;
    edt_gdisp_win_rtns_struc rtns = *edt__gdisp_win_rtns();
    // The original routines are kept and restored before the status is checked, so a failing call
    // cannot leave the hook installed.
    const edt_gdisp_win_rtns_struc keep = rtns;
    rtns.info_text = [](int, const char *text) {
        info = text;
        return E_OK;
    };
    ASSERT_EQ(edt__gdisp_set_win_rtns(&rtns), E_OK);
    const int status = edt__eda_net_stats_select(edt(), PCB, eda, net_num);
    ASSERT_EQ(edt__gdisp_set_win_rtns(&keep), E_OK);
    ASSERT_EQ(status, E_OK);
    /* the message area shows the line's first 999 characters, the
     * information text all of it */
    const std::string line = info;
    EXPECT_EQ(line.rfind("Net NMANY, 0 toeprints, 0 vias, 301 traces, 0 planes, 301 features - nm000 nm001 ", 0), 0u)
        << line.substr(0, 120);
    EXPECT_NE(line.find(" nm299 "), std::string::npos);
    // 300 names, nm000 through nm299, and nm300 is left out.
    EXPECT_EQ(line.find("nm300"), std::string::npos) << "only the first 300 layers are named";
    /* 301 inches of trace, past the 211 inches an int of units holds */
    const std::string total = " 301.0000000";
    // std::min keeps substr in range if the line is shorter than the expected tail.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), total.size())), total) << line.substr(line.size() - 40);
    EXPECT_EQ(message(), line.substr(0, 999));
    run_edt("sel_clear_feat");
    /* the next test opens the copy afresh, without the 301 layers */
    close_editor();
    // Output of closing the job is captured and dropped, as in close_editor.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(jox__db_close_job(COPY), E_OK);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    settle();
}

} // namespace
