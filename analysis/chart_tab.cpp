#include "analysis/chart_tab.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineSeries>
#include <QShowEvent>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "ui/look.h"

namespace {

const QColor kRunning(0x22, 0x22, 0x22);
const QColor kRunningWork(0xE0, 0x80, 0x00);

// Qt Charts gives each side axis at most a fifth of the chart's width and
// squeezes (cuts) labels beyond that.
constexpr double kSideAxisShare = 0.2;
// Room a side axis needs beside its labels: tick marks and padding.
constexpr int kSideAxisExtra = 16;

// Replaces an axis' labelled values; the range reaches a little beyond the
// outer ticks so that the lowest label stays clear of the bottom axis.
// Returns the widest label in pixels.
int SetTicks(QCategoryAxis* axis, const analysis::AxisTicks& ticks) {
    for (const QString& l : axis->categoriesLabels()) axis->remove(l);
    const double pad = double(ticks.step) * 0.35;
    axis->setStartValue(double(ticks.first) - pad);
    const QFontMetrics fm(axis->labelsFont());
    int widest = 0;
    for (int64_t v : ticks.Values()) {
        const QString label = ui::YenText(Money(v));
        widest = std::max(widest, fm.horizontalAdvance(label));
        axis->append(label, double(v));
    }
    axis->setRange(double(ticks.first) - pad, double(ticks.last) + pad);
    return widest;
}

}  // namespace

BChart::BChart(QWidget* parent) : QWidget(parent) {
    setObjectName("BChart");
    setAccessibleName(ui::Q("グラフ"));

    chart_ = new QChart;
    chart_->setObjectName("BChartChart");
    chart_->setFont(font());
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->legend()->setFont(font());
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setBackgroundRoundness(0);
    chart_->setDropShadowEnabled(false);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setTitleFont(font());
    chart_->setTitleBrush(QColor(0x80, 0x40, 0x00));

    // The bars: gains above zero, losses below, in the colours of gain and loss.
    struct BarSpec {
        QBarSet** member;
        const char* name;
        const char* caption;
        const QColor& colour;
    };
    const BarSpec bars[] = {
        {&gains_, "BChartGain", "収支（プラス）", ui::kGainColour},
        {&losses_, "BChartLoss", "収支（マイナス）", ui::kLossColour},
    };
    for (const BarSpec& b : bars) {
        auto* set = new QBarSet(ui::Q(b.caption));
        set->setObjectName(b.name);
        set->setColor(b.colour);
        set->setBorderColor(b.colour);
        *b.member = set;
    }
    bars_ = new QStackedBarSeries;
    bars_->append(gains_);
    bars_->append(losses_);
    bars_->setBarWidth(0.7);
    line_ = new QLineSeries;
    line_->setObjectName("BChartCumulative");
    line_->setName(ui::Q("累計収支"));
    QPen pen(kRunning);
    pen.setWidthF(2.0);
    line_->setPen(pen);
    // The running 仕事量 beside it, dashed: the distance between the two is luck.
    workLine_ = new QLineSeries;
    workLine_->setObjectName("BChartWork");
    workLine_->setName(ui::Q("累計仕事量"));
    QPen workPen(kRunningWork);
    workPen.setWidthF(2.0);
    workPen.setStyle(Qt::DashLine);
    workLine_->setPen(workPen);
    workLine_->setVisible(false);
    chart_->addSeries(bars_);
    chart_->addSeries(line_);
    chart_->addSeries(workLine_);

    // The axes: months along the bottom, the bars' amounts on the left, the
    // running balance on the right; grid lines follow the bars' amounts only.
    struct AxisSpec {
        QCategoryAxis** member;
        Qt::Alignment side;
        bool gridLines;
        const char* title;
    };
    const AxisSpec axes[] = {
        {&axisX_, Qt::AlignBottom, false, nullptr},
        {&axisBars_, Qt::AlignLeft, true, nullptr},
        {&axisLine_, Qt::AlignRight, false, "累計収支"},
    };
    for (const AxisSpec& a : axes) {
        auto* axis = new QCategoryAxis;
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setGridLineVisible(a.gridLines);
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
        if (a.title) axis->setTitleText(ui::Q(a.title));
        *a.member = axis;
    }
    for (const AxisSpec& a : axes) chart_->addAxis(*a.member, a.side);
    bars_->attachAxis(axisX_);
    bars_->attachAxis(axisBars_);
    for (QLineSeries* line : {line_, workLine_}) {
        line->attachAxis(axisX_);
        line->attachAxis(axisLine_);
    }

    view_ = new QChartView(chart_);
    view_->setObjectName("BChartView");
    view_->setAccessibleName(ui::Q("月別収支のグラフ"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumSize(320, 220);

    empty_ = new QLabel(ui::Q("この条件に合う遊技はありません"));
    empty_->setObjectName("BChartEmpty");
    empty_->setAlignment(Qt::AlignCenter);

    pages_ = new QStackedWidget;
    pages_->addWidget(view_);
    pages_->addWidget(empty_);
    pages_->setCurrentWidget(empty_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    connect(gains_, &QBarSet::hovered, this, &BChart::ShowTip);
    connect(losses_, &QBarSet::hovered, this, &BChart::ShowTip);
    for (QLineSeries* line : {line_, workLine_}) {
        connect(line, &QLineSeries::hovered, this,
                [this](const QPointF& p, bool on) { ShowTip(on, int(std::lround(p.x()))); });
    }
    connect(chart_, &QChart::plotAreaChanged, this, [this] { Relabel(); });
    // The scene answers the tooltip event of a resting mouse itself and, its
    // items having no tooltip, hides ours: the tip of the hovered bar answers it instead.
    view_->viewport()->installEventFilter(this);
}

BChart::~BChart() = default;

void BChart::SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin, analysis::YearMonth from,
                          analysis::YearMonth to, const std::vector<analysis::GroupStats::Play>* figures) {
    data_ = analysis::BuildMonthChart(selected, wakeKin, from, to, figures);
    dirty_ = true;
    if (isVisible()) Rebuild();
}

void BChart::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (dirty_) Rebuild();
}

void BChart::Rebuild() {
    dirty_ = false;
    const int n = int(data_.bars.size());
    QList<qreal> gains, losses;
    QList<QPointF> points, workPoints;
    gains.reserve(n);
    losses.reserve(n);
    points.reserve(n);
    workPoints.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int64_t b = data_.bars[size_t(i)].stats.balance;
        gains.append(b > 0 ? double(b) : 0.0);
        losses.append(b < 0 ? double(b) : 0.0);
        points.append(QPointF(i, double(data_.bars[size_t(i)].cumulative)));
        workPoints.append(QPointF(i, double(data_.bars[size_t(i)].cumulativeWork)));
    }
    gains_->remove(0, gains_->count());
    losses_->remove(0, losses_->count());
    gains_->append(gains);
    losses_->append(losses);
    line_->replace(points);
    workLine_->replace(workPoints);
    workLine_->setVisible(data_.worked > 0);
    // Points only where they can be told apart; a long line reads better bare.
    line_->setPointsVisible(n <= 40);
    workLine_->setPointsVisible(n <= 40);
    axisBars_->setTitleText(ui::Q(data_.byYear ? "年の収支" : "月の収支"));
    axisX_->setStartValue(-0.5);
    axisX_->setRange(-0.5, std::max(n, 1) - 0.5);
    xStep_ = yTicks_ = 0;
    // Plays of a damaged file whose month is not 1..12 have no bar; say so
    // rather than let the running balance silently differ from the overview.
    chart_->setTitle(data_.unplaced > 0
                         ? ui::Q("月が 1～12 でない遊技 %1 件はグラフに含めていません").arg(data_.unplaced)
                         : QString());
    pages_->setCurrentWidget(data_.plays > 0 ? static_cast<QWidget*>(view_) : empty_);
    Relabel();
}

void BChart::Relabel() {
    if (relabelling_) return;
    relabelling_ = true;
    const QRectF area = chart_->plotArea();
    const QFontMetrics fm(axisX_->labelsFont());
    const int n = int(data_.bars.size());

    // Bottom axis: every how many bars a label fits without touching the next.
    double labelWidth = 0;
    for (const analysis::ChartBar& b : data_.bars)
        labelWidth = std::max<double>(labelWidth, fm.horizontalAdvance(ui::Q(b.label)));
    labelWidth += fm.averageCharWidth() * 2;
    const double slot = n > 0 && area.width() > 0 ? area.width() / n : 1;
    const int step = analysis::LabelStep(labelWidth, slot, data_.byYear);
    if (step != xStep_) {
        xStep_ = step;
        for (const QString& l : axisX_->categoriesLabels()) axisX_->remove(l);
        axisX_->setStartValue(-0.5);
        for (int i = 0; i < n; ++i) {
            const analysis::ChartBar& b = data_.bars[size_t(i)];
            // Labels sit on round positions: whole years, quarters, every fifth year.
            const int position = data_.byYear ? b.year : YearMonth{b.year, b.month}.Index();
            if (position % step == 0) axisX_->append(ui::Q(b.label), i);
        }
        // A few bars with no round position among them still get a label.
        if (n > 0 && axisX_->count() == 0) axisX_->append(ui::Q(data_.bars.front().label), 0);
        axisX_->setRange(-0.5, std::max(n, 1) - 0.5);
    }

    // Side axes: as many round amounts as fit the height with room between them.
    const double rowHeight = fm.height() * 2.2;
    const int maxTicks = std::max(2, int(area.height() / rowHeight));
    if (maxTicks != yTicks_) {
        yTicks_ = maxTicks;
        const analysis::SideTicks ticks =
            analysis::AlignedTicks(data_.barMin, data_.barMax, data_.cumMin, data_.cumMax, maxTicks);
        barLabelWidth_ = SetTicks(axisBars_, ticks.bars);
        lineLabelWidth_ = SetTicks(axisLine_, ticks.line);
    }

    // Never narrower than the side labels need; the axis titles go when
    // there is no room for them beside the labels.
    const int labels = std::max(barLabelWidth_, lineLabelWidth_) + kSideAxisExtra;
    const int margins = chart_->margins().left() + chart_->margins().right() + 4;
    const int minimum = std::max(320, int(std::ceil(labels / kSideAxisShare)) + margins);
    if (view_->minimumWidth() != minimum) view_->setMinimumWidth(minimum);
    const double side = (view_->width() - margins) * kSideAxisShare;
    const bool titles = labels + fm.height() + 8 <= side;
    axisBars_->setTitleVisible(titles);
    axisLine_->setTitleVisible(titles);
    relabelling_ = false;
}

QString BChart::BarTip(int index) const {
    if (index < 0 || index >= int(data_.bars.size())) return {};
    return ui::YenText(data_.bars[size_t(index)].tooltip);
}

void BChart::ShowTip(bool on, int index) {
    if (!on) {
        if (hovered_ == index) hovered_ = -1;
        QToolTip::hideText();
        return;
    }
    hovered_ = index;
    QToolTip::showText(QCursor::pos(), BarTip(index), view_);
}

bool BChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::ToolTip) {
        const QString tip = BarTip(hovered_);
        if (tip.isEmpty()) return QWidget::eventFilter(watched, event);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, view_);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
