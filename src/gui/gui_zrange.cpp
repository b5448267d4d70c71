/* gui_zrange.cpp
 *     Range widgets: scroll bars and sliders that report value changes to their
 *     callback (a slider defers a change made inside its own callback), the
 *     scale bar of a slider and a numeric field, the spin box over a real range,
 *     and the check box that turns green while it is checked. */
#include "gui_qt_p.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

/* ---- ZScrollBar ---- */

ZScrollBar::ZScrollBar(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QScrollBar(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    // previousValue starts at the initial value, so a first signal carrying that same value is not
    // reported.
    previousValue = value();
    connect(this, &QScrollBar::valueChanged, this, &ZScrollBar::runXCallback);
    // Both signals are connected. Comparing with previousValue keeps a drag that emits sliderMoved
    // and then valueChanged with the same value to a single report.
    connect(this, &QScrollBar::sliderMoved, this, &ZScrollBar::runXCallback);
    applyAttachmentPolicy(this);
    setFocusPolicy(Qt::StrongFocus);
}

void ZScrollBar::runXCallback(int v)
{
    // A change made inside the callback is dropped here without a report.
    if (inCallback)
        return;
    inCallback = true;
    if (callback && previousValue != v)
        callback(static_cast<QWidget *>(this), clientData, v);
    previousValue = v;
    inCallback = false;
}

/* ---- ZSlider ---- */

ZSlider::ZSlider(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach)
    : QSlider(parent), ZXSupport(cb, data, attach)
{
    setObjectName(name ? name : "");
    previousValue = value();
    connect(this, &QSlider::valueChanged, this, &ZSlider::runXCallback);
    connect(this, &QSlider::sliderMoved, this, &ZSlider::runXCallback);
    applyAttachmentPolicy(this);
    setFocusPolicy(Qt::StrongFocus);
    setTickPosition(QSlider::NoTicks);
}

void ZSlider::runXCallback(int v)
{
    if (inCallback) {
        // A change made inside the callback is posted as an event and handled after the callback
        // returns, rather than being lost.
        QCoreApplication::postEvent(this, new ZSliderValueEvent(v));
        return;
    }
    inCallback = true;
    if (callback && previousValue != v)
        callback(static_cast<QWidget *>(this), clientData, v);
    previousValue = v;
    inCallback = false;
}

void ZSlider::customEvent(QEvent *e)
{
    // Only ZEV_SLIDER_VALUE events are handled here; any other custom event is ignored.
    if ((int)e->type() != ZEV_SLIDER_VALUE)
        return;
    const int v = static_cast<ZSliderValueEvent *>(e)->value;
    /* The value may already stand (it was set inside the callback); its report
     * is still owed. */
    if (value() != v)
        setValue(v);
    else
        runXCallback(v);
    QWidget *p = parentWidget();
    // A slider inside a ZScaleBar also refreshes the bar's text, because the deferred value did
    // not pass through the bar's own connections.
    if (p && zIsA(p, "ZScaleBar"))
        static_cast<ZScaleBar *>(p)->updateIndicator(value());
}

/* ---- ZScaleBar ---- */

ZScaleBar::ZScaleBar(QWidget *parent, const char *name, ZCallback cb, int data, const int *attach, bool vertical)
    : QWidget(parent), ZXSupport(nullptr, -1, attach)
{
    setObjectName(name ? name : "");
    // The numeric field has no callback of its own. Return reaches the bar through
    // txtIndicatorAccepted.
    indicator = new ZLineEdit(this, "textIndicator", nullptr, -1, nullptr);
    indicator->setText("0");
    indicator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    indicator->setMaxLength(13);
    indicator->setColumns(13);
    indicator->setFrame(false);
    QPalette pal = indicator->palette();
    const QColor bg = palette().color(QPalette::Window);
    // The field's base is set to the window colour, so the number looks like a label next to the
    // slider.
    pal.setColor(QPalette::Active, QPalette::Base, bg);
    pal.setColor(QPalette::Inactive, QPalette::Base, bg);
    indicator->setPalette(pal);
    QDoubleValidator *validator = new QDoubleValidator(-2147483647.0, 2147483647.0, 1, this);
    validator->setObjectName("sliderDoubleValidator");

    // The bar itself holds no callback. The caller's callback and data go to the inner slider,
    // which does the reporting.
    slider = new ZSlider(this, "scale_Slider", cb, data, attach);
    connect(slider, &QSlider::valueChanged, this, &ZScaleBar::updateIndicator);
    connect(slider, &QSlider::sliderMoved, this, &ZScaleBar::updateIndicator);
    connect(indicator, &QLineEdit::returnPressed, this, &ZScaleBar::txtIndicatorAccepted);
    applyAttachmentPolicy(this);
    scale = 1.0f;

    QBoxLayout *box;
    // A vertical bar puts the field beside the slider; a horizontal bar puts it above.
    if (vertical) {
        box = new QHBoxLayout(this);
        slider->setOrientation(Qt::Vertical);
        slider->setFixedWidth(16);
        slider->setSizePolicy(slider->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    } else {
        box = new QVBoxLayout(this);
        slider->setOrientation(Qt::Horizontal);
        slider->setFixedHeight(16);
        slider->setSizePolicy(QSizePolicy::Expanding, slider->sizePolicy().verticalPolicy());
    }
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch(1);
    box->addWidget(indicator);
    box->addWidget(slider);
}

void ZScaleBar::setDecimalPoints(int n)
{
    // For example, 2 decimal points give a scale of 100, so a slider value of 1234 is shown as
    // 12.34.
    scale = std::pow(10.0f, (float)n);
}

// mirror flips a value within the slider's range so that the top of a vertical slider shows the
// maximum. For example, with range 0 to 100, step 5 and scale 1, the result is (20-6)*5 = 70.
int ZScaleBar::mirror(int v) const
{
    const int step = slider->singleStep() > 0 ? slider->singleStep() : 1;
    const int steps = (slider->maximum() - slider->minimum()) / step;
    const int unit = (int)(step * scale);
    return slider->minimum() + (steps - (v - slider->minimum()) / step) * unit;
}

void ZScaleBar::updateIndicator(int v)
{
    if (slider->orientation() == Qt::Vertical)
        v = mirror(v);
    // The text shows at most 6 significant digits.
    indicator->setText(QString::number(v / scale, 'g', 6));
    indicator->resize(indicator->sizeHint());
}

void ZScaleBar::txtIndicatorAccepted()
{
    // For example, "12.34" with a scale of 100 becomes 1234. Out-of-range text is rewritten to the
    // nearest limit, and setValue keeps the value inside the slider's range.
    int v = (int)(indicator->text().toDouble() * scale);
    if (v < slider->minimum())
        indicator->setText(QString::number(slider->minimum() / scale, 'g', 6));
    else if (v > slider->maximum())
        indicator->setText(QString::number(slider->maximum() / scale, 'g', 6));
    if (slider->orientation() == Qt::Vertical)
        v = mirror(v);
    slider->setValue(v);
}

void ZScaleBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The slider is stretched along its own axis to fill the bar.
    if (slider->orientation() == Qt::Vertical)
        slider->resize(slider->width(), e->size().height());
    else
        slider->resize(e->size().width(), slider->height());
}

QSize ZScaleBar::sizeHint() const
{
    if (expand)
        const_cast<ZScaleBar *>(this)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return QWidget::sizeHint();
}

void ZScaleBar::setFont(const QFont &f)
{
    QWidget::setFont(f);
    // The field gets the same font so it matches the bar.
    indicator->setFont(f);
}

/* ---- ZSpinBox ---- */

ZSpinBox::ZSpinBox(QWidget *parent, const char *name) : QSpinBox(parent)
{
    setObjectName(name ? name : "");
    setFocusPolicy(Qt::StrongFocus);
}

void ZSpinBox::setRealRange(float min, float max, float step)
{
    minimumValue = min;
    maximumValue = max;
    stepValue = step;
    realMode = true;
    // The spin box counts whole steps from min. For example, min 0, max 1 and step 0.25 give the
    // range 0 to 4.
    setRange(0, (int)((max - min) / step));
    setSingleStep(1);
}

void ZSpinBox::getRealRange(float *min, float *max, float *step) const
{
    if (min)
        *min = minimumValue;
    if (max)
        *max = maximumValue;
    if (step)
        *step = stepValue;
}

void ZSpinBox::setIntRange(int min, int max, int step)
{
    minimumValue = (float)min;
    maximumValue = (float)max;
    stepValue = (float)step;
    realMode = false;
    // A zero step would divide by zero, so the range collapses to a single position.
    setRange(0, step != 0 ? (max - min) / step : 0);
    setSingleStep(1);
}

void ZSpinBox::getIntRange(int *min, int *max, int *step) const
{
    if (min)
        *min = (int)minimumValue;
    if (max)
        *max = (int)maximumValue;
    if (step)
        *step = (int)stepValue;
}

QString ZSpinBox::textFromValue(int v) const
{
    // The step count is turned back into a real value. For example, 3 * 0.25 + 0 is shown as
    // "0.75" in real mode.
    const float value = v * stepValue + minimumValue;
    const QString text = realMode ? QString::number(value, 'f', 2) : QString::number((int)value);
    return QString("%1").arg(text);
}

int ZSpinBox::valueFromText(const QString &text) const
{
    if (stepValue == 0.0f)
        return 0;
    // The text is mapped back to a step count with truncation, so "0.75" gives 3 and "0.8" also
    // gives 3.
    if (realMode)
        return (int)((text.toDouble() - minimumValue) / stepValue);
    return (int)((text.toInt() - minimumValue) / stepValue);
}

QValidator::State ZSpinBox::validate(QString &, int &) const
{
    // Any text is accepted while typing. valueFromText does the conversion and setRange keeps the
    // result in bounds.
    return QValidator::Acceptable;
}

/* ---- GreenOnCheckBox ---- */

GreenOnCheckBox::GreenOnCheckBox(const QString &text, QWidget *parent, const char *name) : QCheckBox(text, parent)
{
    setObjectName(name ? name : "");
    // The starting window colour is kept so an unchecked box can return to it.
    normalColor = palette().color(QPalette::Active, QPalette::Window);
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::WindowText, Qt::black);
    setPalette(pal);
    // Auto-fill makes the Window colour paint the whole widget, so the green shows behind the
    // text.
    setAutoFillBackground(true);
}

void GreenOnCheckBox::paintEvent(QPaintEvent *e)
{
    const QColor c = isChecked() ? QColor(Qt::green) : normalColor;
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Window, c);
    for (QPalette::ColorGroup g : {QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Light, c);
    // The palette is set only when it differs. Setting it schedules another repaint, so setting it
    // on every paint would keep the widget repainting.
    if (pal != palette())
        setPalette(pal);
    QCheckBox::paintEvent(e);
}
