// The analysis window's "グラフ" tab: a bar per month (or year) of the chosen
// period, blue above zero and red below, with the running balance as a line
// on its own axis. The figures come from analysis/month_chart_data.h; this
// widget only draws them and keeps the axis labels apart at every size.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "analysis/month_chart_data.h"
#include "core/records.h"

class QChart;
class QChartView;
class QStackedBarSeries;
class QBarSet;
class QLineSeries;
class QCategoryAxis;
class QLabel;
class QStackedWidget;

class BChart : public QWidget {
    Q_OBJECT
public:
    explicit BChart(QWidget* parent = nullptr);
    ~BChart() override;

    // New figures for the plays of the period from..to. The chart itself is
    // rebuilt when the tab is next shown, so hidden tabs cost next to nothing.
    // `figures`, when given, carry the plays' worth (analysis::Analysis::Figures).
    void SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin, analysis::YearMonth from,
                      analysis::YearMonth to, const std::vector<analysis::GroupStats::Play>* figures = nullptr);
    const analysis::MonthChartData& Figures() const { return data_; }

    // What the chart shows, for tests and for the tooltip.
    QChart* Chart() const { return chart_; }
    QBarSet* GainSet() const { return gains_; }
    QBarSet* LossSet() const { return losses_; }
    QLineSeries* CumulativeLine() const { return line_; }
    // The running 仕事量, shown while any play has its worth known.
    QLineSeries* WorkLine() const { return workLine_; }
    QCategoryAxis* BalanceAxis() const { return axisBars_; }
    // The tooltip text of bar `index` ("" outside the bars).
    QString BarTip(int index) const;

    // The bar (or point of the line) under the mouse, -1 when none.
    int Hovered() const { return hovered_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    void Relabel();
    void ShowTip(bool on, int index);

    analysis::MonthChartData data_;
    bool dirty_ = true;
    bool relabelling_ = false;
    int xStep_ = 0;
    int yTicks_ = 0;
    int barLabelWidth_ = 0;
    int lineLabelWidth_ = 0;
    int hovered_ = -1;

    QStackedWidget* pages_ = nullptr;
    QLabel* empty_ = nullptr;
    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QStackedBarSeries* bars_ = nullptr;
    QBarSet* gains_ = nullptr;
    QBarSet* losses_ = nullptr;
    QLineSeries* line_ = nullptr;
    QLineSeries* workLine_ = nullptr;
    QCategoryAxis* axisX_ = nullptr;
    QCategoryAxis* axisBars_ = nullptr;
    QCategoryAxis* axisLine_ = nullptr;
};
