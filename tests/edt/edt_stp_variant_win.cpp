/* Component variants on the sample job's pcb in a real editor window: the
 * job gains the attribute definitions of the variants, and the first four
 * top components get the variant lists "A:B", "AB:A", "" and none. Which
 * components each choice ignores, the step's current variant, the
 * part-number overrides, and the Step Variants Popup (its list, the move
 * of an old job attribute into the EDA property, its buttons). */
#include "edt_view_fixture.h"
#include "gui/gui_modal_answer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <cstring>
#include <iterator>
#include <string>

namespace {

/* Adds a definition to the job's attribute table once; gives its number. */
int define(int job, const char *name, int type, uint32_t mask)
{
    // If dml__atr_find finds the name, its number is returned, so calling SetUp once per test
    // never adds the same definition twice.
    int atr_num = -1;
    EXPECT_EQ(dml__atr_find(job, name, -1, &atr_num), E_OK);
    if (atr_num >= 0)
        return atr_num;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    // The element array grows by one and the new entry is zeroed. A text definition gets a
    // one-byte empty default and a maximum length of 1000. The index before the increment is
    // returned, which is the new element's number.
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    dml_atr_elem &e = atr->elem[atr->num_elem];
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    std::strcpy(e.name, name);
    e.ent_mask = mask;
    if (type == DML_ATR_TYPE_TXT) {
        e.u.t.def = (char *)GEN_CALLOC(1, 1);
        e.u.t.max_len = 1000;
    }
    return atr->num_elem++;
}

class Variants : public edt_fx::MainView
{
protected:
    // edaid is the PCB's EDA entity. lyr is the layer of the first top component's feature, and
    // its text table holds the texts that set_text and override_of use.
    int edaid = NULL_DID, lyr = NULL_DID;
    int list_num = -1, ignore_num = -1, override_num = -1, current_num = -1, job_list_num = -1;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(edt_fx::MainView::SetUp());
        // Three definitions apply to components, .current_variant applies to steps and
        // .variant_list applies to the job. The job is refreshed and completed only after all five
        // exist.
        list_num = define(JOB, ".comp_variant_list", DML_ATR_TYPE_TXT, DML_ATR_MASK_COMPONENT);
        ignore_num = define(JOB, ".comp_ignore", DML_ATR_TYPE_BOL, DML_ATR_MASK_COMPONENT);
        override_num = define(JOB, ".cad_part_override", DML_ATR_TYPE_TXT, DML_ATR_MASK_COMPONENT);
        current_num = define(JOB, ".current_variant", DML_ATR_TYPE_TXT, 1u << DML_ENT_TYPE_STP);
        job_list_num = define(JOB, ".variant_list", DML_ATR_TYPE_TXT, 1u << DML_ENT_TYPE_JOB);
        ASSERT_EQ(dml__fatr_job_refresh(JOB), E_OK);
        ASSERT_EQ(dml__etr_complete_job(JOB), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(PCB, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
        int num = 0;
        ASSERT_EQ(dml__eda_get_num_comps(edaid, EDA_SIDE_TOP, 1, &num), E_OK);
        // The cases below read the first four top components, so at least four must exist.
        ASSERT_GE(num, 4);
        int nf = -1;
        ASSERT_EQ(dml__eda_get_comp_feat(edaid, EDA_SIDE_TOP, 0, 0, &lyr, &nf), E_OK);
        const char *lists[3] = {"A:B", "AB:A", ""};
        // All four components are cleared first. Components 0 to 2 then get "A:B", "AB:A" and ""
        // as their lists, and component 3 gets no list at all.
        for (int c = 0; c < 4; c++) {
            clear(c);
            if (c < 3)
                set_text(c, list_num, lists[c]);
        }
        /* comp 0 has a part-number override for the variant A */
        dml_eda_comp_struc *comp = nullptr;
        ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 0, &comp), E_OK);
        // The property pairs each part number with a variant after ":", so applying A gives
        // component 0 the override "PN-A".
        ASSERT_EQ(dml__eda_add_comp_prop(edaid, comp, "assy_pn_override", "PN-A:A,PN-B:B", nullptr, 0, 1, nullptr),
                  E_OK);
    }
    void TearDown() override
    {
        // The three component attributes of the four components are reset, undoing what SetUp and
        // the test wrote.
        for (int c = 0; c < 4; c++)
            clear(c);
        edt_fx::MainView::TearDown();
    }
    void clear(int c)
    {
        for (int n : {list_num, ignore_num, override_num})
            ASSERT_EQ(dml__eda_reset_comp_atr(edaid, EDA_SIDE_TOP, c, n), E_OK);
    }
    void set_text(int c, int atr_num, const char *text)
    {
        int tind = -1;
        // The text is first looked up in lyr's text table as index tind; a one-value attribute set
        // referring to that index is then stored on component c.
        ASSERT_EQ(dml__fatr_find_txt(lyr, text, &tind, 0), E_OK);
        dml_fatr_struc set{};
        set.num_val = 1;
        set.val[0].atr_num = atr_num;
        set.val[0].u.tind = tind;
        ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, c, 0, &set), E_OK);
    }
    /* Per component of the four: "i" ignored, "-" not. */
    std::string ignored()
    {
        std::string s;
        for (int c = 0; c < 4; c++) {
            dml_fatr_struc set{};
            EXPECT_EQ(dml__eda_get_comp_atr(edaid, EDA_SIDE_TOP, c, ignore_num, &set), E_OK);
            s += set.num_val > 0 ? "i" : "-"; /* a boolean attribute is set by being there */
        }
        return s;
    }
    std::string override_of(int c)
    {
        dml_fatr_struc set{};
        EXPECT_EQ(dml__eda_get_comp_atr(edaid, EDA_SIDE_TOP, c, override_num, &set), E_OK);
        if (set.num_val == 0)
            return "<none>";
        const char *t = nullptr;
        EXPECT_EQ(dml__fatr_get_txt(lyr, set.val[0].u.tind, &t), E_OK);
        return t ? t : "";
    }
    std::string current()
    {
        char text[4097] = "";
        int found = 0;
        EXPECT_EQ(dml__etr_get_str_by_name(PCB, ".current_variant", text, &found), E_OK);
        return found ? text : "<none>";
    }
};

} // namespace

TEST_F(Variants, a_component_stays_in_the_variants_its_list_names_exactly)
{
    struct {
        const char *variant; /* null: all variants */
        const char *ignored; /* A:B, AB:A, empty, none */
        const char *current;
    } cases[] = {
        {"A", "--i-", "A"}, {"B", "-ii-", "B"},    {"AB", "i-i-", "AB"},
        {"C", "iii-", "C"}, {nullptr, "--i-", ""}, {"", "--i-", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variant ? c.variant : "<all>");
        ASSERT_EQ(edt__stp_variant_apply(edt_num, c.variant), E_OK);
        EXPECT_EQ(ignored(), c.ignored);
        EXPECT_EQ(current(), c.current);
    }
}

TEST_F(Variants, overrides_cleared_on_every_apply_and_copied_for_a_named_variant)
{
    // Component 1 has no override property, yet its "OLD" override is cleared by the apply.
    set_text(1, override_num, "OLD");
    ASSERT_EQ(edt__stp_variant_apply(edt_num, "A"), E_OK);
    EXPECT_EQ(override_of(0), "PN-A");
    EXPECT_EQ(override_of(1), "<none>");
    ASSERT_EQ(edt__stp_variant_apply(edt_num, "B"), E_OK);
    EXPECT_EQ(override_of(0), "PN-B");
    // A null variant clears every override and copies none, so component 0 loses "PN-B".
    ASSERT_EQ(edt__stp_variant_apply(edt_num, nullptr), E_OK);
    EXPECT_EQ(override_of(0), "<none>") << "all variants copy no override";
}

TEST_F(Variants, popup_moves_the_job_attribute_once_and_applies_the_marked_item)
{
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    // The property is removed and the list is kept only on the job attribute, as "A:B:AB", so the
    // popup has to move it.
    ASSERT_EQ(dml__eda_reset_props(edaid, nullptr, &eda->props, ".variant_list"), E_OK);
    ASSERT_EQ(dml__etr_set_str(JOB, job_list_num, "A:B:AB"), E_OK);

    std::string box;
    // Every message box opened while the popup is built is accepted, and its text is kept in box.
    onModal([&](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w)) {
            box = m->text().toStdString();
            m->accept();
        }
    });
    ASSERT_EQ(edt__stp_variants_popup(edt_num), E_OK);
    const int page = edt__stp_state(edt_num)->variants_page;
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    EXPECT_EQ(box, "Job changed to store variants as a PROPERTY.\nChanges will be saved with the job.");
    int prop_num = -1;
    ASSERT_EQ(dml__eda_find_prop(edaid, &eda->props, ".variant_list", &prop_num), E_OK);
    EXPECT_GE(prop_num, 0);

    void *w = nullptr;
    ASSERT_EQ(gui__page_get_list_widget(page, "list", &w), E_OK);
    char **texts = nullptr;
    int n = 0;
    ASSERT_EQ(gui__qt_list_get_items(w, 0, &texts, &n), E_OK);
    std::string items;
    for (int i = 0; i < n; i++)
        items += std::string(texts[i]) + ";";
    gui__qt_list_free_items(texts);
    // "<All Variants>" comes first, then the variants in the job's order, so AB is at position 3
    // and all variants at position 0.
    EXPECT_EQ(items, "<All Variants>;A;B;AB;");

    /* a second fill finds the property: no message */
    box.clear();
    // The second fill finds the property already there, so no message box appears.
    ASSERT_EQ(edt__stp_variants_fill(PCB, page), E_OK);
    edt_fx::settle();
    EXPECT_EQ(box, "");

    /* " Apply " on "AB", then "  OK  " on "<All Variants>" */
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 3, 1), E_OK);
    // The widget named "cancel" is the " Apply " button: it applies the marked item, AB, and
    // leaves the popup shown.
    button("cancel", page)->click();
    edt_fx::settle();
    EXPECT_EQ(ignored(), "i-i-");
    EXPECT_EQ(text_of("current_variant", page), "current variant = AB");
    EXPECT_TRUE(shown(page));
    // AB is unmarked before all variants is marked. Ok then applies it, leaving only the
    // empty-list component ignored, shows an empty current variant and hides the page.
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 3, 0), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 0, 1), E_OK);
    button("ok", page)->click();
    edt_fx::settle();
    EXPECT_EQ(ignored(), "--i-");
    EXPECT_EQ(text_of("current_variant", page), "current variant = ");
    EXPECT_FALSE(shown(page));
}

TEST_F(Variants, a_step_without_eda_data)
{
    int bare = NULL_DID;
    int32_t exists = 0;
    // Step "unit" is found in the job, or created when missing.
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "unit", JOB, 0, &exists, &bare), E_OK);
    if (!exists) {
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "unit", JOB, 0, &bare), E_OK);
    }
    int bare_eda = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(bare, &bare_eda), E_OK);
    // The test is skipped when that step already has EDA data, because then it cannot show the
    // missing-EDA case.
    if (bare_eda != NULL_DID)
        GTEST_SKIP() << "the step has EDA data";
    ASSERT_EQ(edt__stp_variants_popup(edt_num), E_OK);
    const int page = edt__stp_state(edt_num)->variants_page;
    std::string err;
    // journal_of collects the error text written during the fill. A step without EDA data gives
    // EDT_STP_STATUS_ARG together with the message about component layers.
    EXPECT_EQ(edt_fx::journal_of([&] { return edt__stp_variants_fill(bare, page); }, &err), EDT_STP_STATUS_ARG);
    EXPECT_NE(err.find("There is no eda, probably because there are no component layers."), std::string::npos) << err;
}
