// Figures that always show whole: labels whose font steps down (and, past a
// legible size, whose frame grows into the free space beside them), and grid
// columns that widen for their numbers while names and comments end in "…"
// with their whole text as a tooltip. The rule itself is in ui/text_fit.h.
#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/text_fit.h"

class QLabel;
class QTableView;

namespace ui {

// Width in pixels of a text as a widget draws it in `font`.
double TextPixels(const QFont& font, const QString& text);
// The room an item view leaves on each side of a cell's text: the style's
// text margin and a pixel.
int CellTextMargin(const QTableView& view);

// Keeps a label's figure whole. Made once per label, it remembers the label's
// laid-out font and frame; `room` is the free space (in the parent's
// coordinates) the frame may grow into, and always holds the laid-out frame.
class FigureFit : public QObject {
    Q_OBJECT
public:
    FigureFit(QLabel* label, const QRect& room);

    // Sets the label's text and fits it.
    static void SetText(QLabel* label, const QString& text);
    // Fits the label's present text: the laid-out font and frame when it fits
    // them; else the font steps down to a legible size; else the frame grows
    // into the room, on the side its alignment leaves free; else the font
    // steps down further.
    void Fit();

private:
    QLabel* label_;
    QFont font_;
    QRect frame_;
    QRect room_;
};

// The widths of a grid's columns: as laid out, except that a number column
// widens to show its widest value whole, taking the pixels from one column of
// free text (the comment). Cells of text columns end in "…" when cut and then
// tell their whole text as a tooltip. The user may still drag any column
// wider or narrower by its heading's border.
class GridColumns : public QObject {
    Q_OBJECT
public:
    // `widths`: each column's laid-out width in pixels; `numbers`: the columns that
    // must show their values whole; `giver`: the column that gives way to the
    // number columns left of it.
    GridColumns(QTableView* view, std::vector<int> widths, std::vector<int> numbers, int giver);

    // Where the cell texts can be read without the model (model row and
    // column, the text as stored; a backslash shows as the yen sign): much
    // faster than the model over a large ledger.
    using CellText = std::function<const std::string&(int row, int column)>;
    void SetTextSource(CellText source) { source_ = std::move(source); }

    // Back to the laid-out widths.
    void Reset();
    // Back to the laid-out widths, then every number column made wide enough
    // for the widest of its present values.
    void FitAll();
    // After cells in rows first..last (model rows) changed: any number column
    // too narrow for a new value widens.
    void FitRows(int first, int last);

    // The narrowest width a number column may have for `text`.
    int NeededWidth(const QString& text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Widen(int column, int width);
    QString Shown(int row, int column) const;

    QTableView* view_;
    // Kept apart: events still reach the viewport while the view is being
    // destroyed, when the view can no longer be asked for it.
    QWidget* viewport_;
    std::vector<int> widths_;
    std::vector<int> numbers_;
    int giver_;
    CellText source_;
    // Advances of the ASCII characters, a wide character and the slack, for the font below.
    std::vector<double> advances_;
    QFont advancesFont_;
};

}  // namespace ui
