/* Range widgets: deferred slider reports, the scale bar's numeric field and
 * mirrored vertical scales, spin boxes over a real range, and the scale made
 * by the creating call. */
#include "gui_test_app.h"

#include <vector>

namespace
{

// Values handed to record or setsItself, in call order. Each test clears it first.
std::vector<int> reported;
// When setsItself receives 10, it sets this slider to 50 from within the callback.
ZSlider *selfSetting = nullptr;

int record(void *, int, int v)
{
    reported.push_back(v);
    return 0;
}

int setsItself(void *, int, int v)
{
    reported.push_back(v);
    if (selfSetting && v == 10)
        selfSetting->setValue(50);
    return 0;
}

} // namespace

// The nested setValue takes effect at once, so the value is 50 straight away. Its report waits
// until events are processed, which gives the order 10 and then 50.
TEST(gui_zrange, slider_set_inside_its_callback_reports_afterwards)
{
    testApp();
    reported.clear();
    ZSlider s(nullptr, "s", setsItself, 0, nullptr);
    s.setRange(0, 100);
    selfSetting = &s;
    s.setValue(10);
    ASSERT_EQ(reported.size(), 1u) << "the inner change is not reported at once";
    EXPECT_EQ(reported[0], 10);
    EXPECT_EQ(s.value(), 50);
    QApplication::processEvents();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1], 50);
    selfSetting = nullptr;
}

TEST(gui_zrange, scroll_bar_reports_changes_only)
{
    testApp();
    reported.clear();
    ZScrollBar b(nullptr, "b", record, 0, nullptr);
    b.setRange(0, 10);
    // Setting the same value twice reports once, because only changes are reported.
    b.setValue(4);
    b.setValue(4);
    EXPECT_EQ(reported, std::vector<int>{4});
    for (int code : {0, 1, 2}) {
        SCOPED_TRACE(code);
        void *h = nullptr;
        // The returned handle is a void pointer, so it is cast back through QObject. In the shown
        // cases, code 2 makes a horizontal bar and codes 0 and 1 make vertical ones.
        ASSERT_EQ(gui__qt_create_scroll_bar(nullptr, "b", code, nullptr, 0, &h), 0);
        ZScrollBar *sb = static_cast<ZScrollBar *>(static_cast<QObject *>(h));
        EXPECT_EQ(sb->orientation(), code == 2 ? Qt::Horizontal : Qt::Vertical);
        delete sb;
    }
}

TEST(gui_zrange, scale_indicator_takes_typed_numbers)
{
    testApp();
    reported.clear();
    void *slider = nullptr, *scale = nullptr;
    // Makes a scale whose slider runs from 5 to 500, with its value shown to two decimals.
    // Starting at the minimum makes no callback.
    ASSERT_EQ(gui__qt_create_scale(nullptr, "sc", 2, 5, 500, 2, record, 0, &slider, &scale, nullptr), 0);
    ZScaleBar *s = static_cast<ZScaleBar *>(static_cast<QObject *>(scale));
    EXPECT_EQ(s->slider, static_cast<QObject *>(slider));
    EXPECT_EQ(s->slider->value(), 5);
    QApplication::processEvents();
    EXPECT_TRUE(reported.empty()) << "making a scale with minimum 5 calls nothing";
    // The typed 1.234 becomes slider value 123 and is shown again as 1.23. A typed 99 would be
    // 9900, so it is clamped to the maximum 500 and shown as 5.
    s->indicator->setText("1.234");
    emit s->indicator->returnPressed();
    EXPECT_EQ(s->slider->value(), 123);
    EXPECT_EQ(s->indicator->text(), "1.23");
    EXPECT_EQ(reported, std::vector<int>{123});
    s->indicator->setText("99");
    emit s->indicator->returnPressed();
    EXPECT_EQ(s->slider->value(), 500) << "a number above the maximum moves to the maximum";
    EXPECT_EQ(s->indicator->text(), "5");
    int v = 0;
    gui__qt_get_slider_value(slider, &v);
    EXPECT_EQ(v, 500);
    // Given the scale's handle instead of a slider's, the call leaves 0 in v.
    gui__qt_get_slider_value(scale, &v);
    EXPECT_EQ(v, 0) << "only sliders have a value";
    delete s;
}

// A vertical scale shows the value mirrored in its range: over 0 to 100, slider value 30 shows as
// 70.
TEST(gui_zrange, vertical_scale_shows_mirrored_values)
{
    testApp();
    ZScaleBar s(nullptr, "v", nullptr, 0, nullptr, true);
    s.slider->setRange(0, 100);
    s.slider->setValue(30);
    EXPECT_EQ(s.indicator->text(), "70");
    EXPECT_EQ(s.mirror(30), 70);
}

TEST(gui_zrange, spin_box_steps_over_a_real_range)
{
    testApp();
    ZSpinBox b(nullptr, "sp");
    // The real range becomes the integer steps 0 to 10, since (3.0 - 0.5) / 0.25 = 10. Step 3
    // shows 0.5 + 3 × 0.25 = 1.25.
    b.setRealRange(0.5f, 3.0f, 0.25f);
    EXPECT_EQ(b.minimum(), 0);
    EXPECT_EQ(b.maximum(), 10);
    b.setValue(3);
    EXPECT_EQ(b.text(), "1.25");
    // An integer range maps the same way: (50 - 10) / 5 = 8 steps, and step 2 shows 10 + 2 × 5 =
    // 20. getRealRange then gives back 50 as the maximum.
    b.setIntRange(10, 50, 5);
    EXPECT_EQ(b.maximum(), 8);
    b.setValue(2);
    EXPECT_EQ(b.text(), "20");
    float mn, mx, st;
    b.getRealRange(&mn, &mx, &st);
    EXPECT_EQ(mx, 50.0f);
}

TEST(gui_zrange, green_check_box_turns_green_when_checked)
{
    testApp();
    GreenOnCheckBox b("x", nullptr, "g");
    const QColor normal = b.normalColor;
    b.resize(60, 20);
    b.setChecked(true);
    // grab() forces a paint, and the palette is checked after it. Checked gives a green window.
    // Unchecked restores normalColor, and disabled text stays black.
    b.grab();
    EXPECT_EQ(b.palette().color(QPalette::Active, QPalette::Window), QColor(Qt::green));
    b.setChecked(false);
    b.grab();
    EXPECT_EQ(b.palette().color(QPalette::Active, QPalette::Window), normal);
    EXPECT_EQ(b.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::black));
}
