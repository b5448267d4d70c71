/* Properties by name: button-group columns, attachments as size policies,
 * skipped colour properties, failed reads, socket notifier conditions. */
#include "gui_test_app.h"

#include <QRadioButton>
#include <cstdio>

TEST(gui_qt_prop, columns_of_a_button_group_count_strips)
{
    testApp();
    // The group is vertical with seven radio buttons, which is what the "columns" value is
    // converted against.
    ZButtonGroup g(1, Qt::Vertical, nullptr, "g", nullptr, 0, nullptr);
    for (int i = 0; i < 7; i++)
        g.addButton(new QRadioButton("r", &g), i);
    const gui_page_res_struc pairs[] = {{"columns", 2}};
    ASSERT_EQ(gui__qt_set_property(&g, pairs, 1), 0);
    // The property reads 4 rather than the requested 2, which is seven buttons divided by two,
    // rounded up.
    EXPECT_EQ(g.property("columns").toInt(), 4);
    QWidget plain;
    // A widget that is not a button group accepts the pair without error, but no "columns"
    // property is created on it.
    ASSERT_EQ(gui__qt_set_property(&plain, pairs, 1), 0);
    EXPECT_FALSE(plain.property("columns").isValid());
}

TEST(gui_qt_prop, attachments_become_a_size_policy)
{
    testApp();
    // Each case lists its attachments, a count of used pairs and the expected vertical policy. Top
    // with bottom gives Fixed, top alone gives Expanding, and bottom -2 gives Fixed. Horizontal
    // stays Expanding in every case.
    const struct {
        const char *id;
        gui_page_res_struc pairs[2];
        int n;
        QSizePolicy::Policy vertical;
    } cases[] = {
        {"top and bottom", {{"topAttachment", 5}, {"bottomAttachment", 10}}, 2, QSizePolicy::Fixed},
        {"top alone", {{"topAttachment", 5}, {nullptr, 0}}, 1, QSizePolicy::Expanding},
        {"natural size", {{"bottomAttachment", -2}, {nullptr, 0}}, 1, QSizePolicy::Fixed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget w;
        // Only the first n pairs are passed, so the null placeholder pair in the one-attachment
        // cases is never read.
        ASSERT_EQ(gui__qt_set_property(&w, c.pairs, c.n), 0);
        EXPECT_EQ(w.sizePolicy().verticalPolicy(), c.vertical);
        EXPECT_EQ(w.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }
}

TEST(gui_qt_prop, properties_by_type)
{
    testApp();
    ZSlider s(nullptr, "s", nullptr, 0, nullptr);
    QLabel label;
    // The range is set before the value, so 20 is placed inside the 10..40 range just given.
    const gui_page_res_struc pairs[] = {{"maxValue", 40}, {"minValue", 10}, {"value", 20}};
    ASSERT_EQ(gui__qt_set_property(&s, pairs, 3), 0);
    EXPECT_EQ(s.maximum(), 40);
    EXPECT_EQ(s.minimum(), 10);
    EXPECT_EQ(s.value(), 20);
    const char *text = "Hello";
    // A string travels in the integer slot as a pointer cast to intptr_t; the "palette" pair
    // alongside it does not make the call fail.
    const gui_page_res_struc texts[] = {{"text", (intptr_t)text}, {"palette", 1}};
    ASSERT_EQ(gui__qt_set_property(&label, texts, 2), 0);
    EXPECT_EQ(label.text(), "Hello");
    QPushButton b;
    b.setProperty("tint", QColor(Qt::red));
    const gui_page_res_struc colour[] = {{"borderColor", -1}};
    const QPalette before = b.palette();
    ASSERT_EQ(gui__qt_set_property(&b, colour, 1), 0);
    // A button with a colour property keeps its palette when "borderColor" is -1, so that colour
    // pair is skipped.
    EXPECT_EQ(b.palette(), before);
}

TEST(gui_qt_prop, a_failed_read_stops_the_list)
{
    testApp();
    ZSlider s(nullptr, "s", nullptr, 0, nullptr);
    s.setRange(0, 9);
    s.setValue(3);
    int value = -1, other = -1;
    // The list stops at the failing name. "value" is written as 3, "nonexistent" fails with
    // GUI_QT_STATUS_PROP, and "maximum" is never read, so other keeps its -1.
    const gui_qt_prop_query_struc pairs[] = {{"value", &value}, {"nonexistent", &other}, {"maximum", &other}};
    EXPECT_EQ(gui__qt_get_property(&s, pairs, 3), GUI_QT_STATUS_PROP);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(other, -1);
    char enabled = 0;
    const gui_qt_prop_query_struc b[] = {{"enabled", &enabled}};
    EXPECT_EQ(gui__qt_get_property(&s, b, 1), 0);
    // A boolean property is written into a char as 1.
    EXPECT_EQ(enabled, 1);
}

TEST(gui_qt_prop, socket_notifier_conditions)
{
    testApp();
    // The sentinel 7 shows that a rejected call leaves the output handle untouched.
    void *n = (void *)(uintptr_t)7;
    EXPECT_EQ(gui__qt_create_socket_notifier(0, 4, nullptr, nullptr, &n), GUI_QT_STATUS_ARG);
    EXPECT_EQ(n, (void *)(uintptr_t)7);
    // Condition 4 is refused with GUI_QT_STATUS_ARG, while condition 1 yields a Read notifier.
    ASSERT_EQ(gui__qt_create_socket_notifier(0, 1, nullptr, nullptr, &n), 0);
    QSocketNotifier *sn = qobject_cast<QSocketNotifier *>(static_cast<QObject *>(n));
    ASSERT_NE(sn, nullptr);
    EXPECT_EQ(sn->type(), QSocketNotifier::Read);
    delete sn;
}

TEST(gui_qt_prop, auto_switches_take_the_low_byte)
{
    testApp();
    // Only the low byte counts, so 0x100 reads as 0 and switches auto-accept off.
    gui__qt_set_auto_accept(0x100);
    EXPECT_FALSE(zAutoAccept);
    gui__qt_set_auto_accept(1);
    EXPECT_TRUE(zAutoAccept);
    gui__qt_set_auto_focus(0);
    EXPECT_FALSE(zAutoFocus);
}
