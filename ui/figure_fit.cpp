/*
 * Keeps figures readable in labels and grids. A FigureFit is made once per label and owned by it.
 * Each Fit restores the label's laid-out font and frame, shrinks the font, widens the frame within
 * its room, then shrinks again. SetText finds that child to refit after every change. A
 * GridColumns is owned by its table view: it resets columns to their laid-out widths, then FitRows
 * estimates each number cell from cached character advances and measures only the widest few
 * exactly. It widens columns while the giver column shrinks, and its viewport filter shows cut
 * text cells whole as tooltips.
 */
#include "ui/figure_fit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "ui/look.h"

namespace ui {

double TextPixels(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

// Adds one pixel to the style's focus-frame margin; under TightCellStyle that metric is 0, so the
// margin is 1 pixel.
int CellTextMargin(const QTableView& view) {
    return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
}

// ---- labels ------------------------------------------------------------------

FigureFit::FigureFit(QLabel* label, const QRect& room)
    : QObject(label), label_(label), font_(label->font()), frame_(label->geometry()), room_(room | label->geometry()) {
    setObjectName("FigureFit");
}

void FigureFit::SetText(QLabel* label, const QString& text) {
    label->setText(text);
    // Only a direct FigureFit child counts; a label without one just takes the text unfitted.
    if (auto* fit = label->findChild<FigureFit*>(QString(), Qt::FindDirectChildrenOnly)) fit->Fit();
}

void FigureFit::Fit() {
    // Restoring the laid-out font and frame first makes each fit start afresh, so a shorter text
    // returns to full size and earlier growth does not compound.
    label_->setFont(font_);
    label_->setGeometry(frame_);
    const std::string text = label_->text().toStdString();
    // An empty text leaves the label at its laid-out font and frame.
    if (text.empty()) return;
    const QMargins inset = label_->contentsMargins();
    const int insetWidth = inset.left() + inset.right();
    const double height = frame_.height() - inset.top() - inset.bottom();
    // A size whose line is taller than the frame does not fit either.
    const TextMeasure measure = [this, height](double points, const std::string& t) {
        QFont f = font_;
        f.setPointSizeF(points);
        const QFontMetricsF fm(f);
        // A line may be up to half a pixel taller than the room; anything taller gets an infinite
        // width, which no width check passes.
        if (fm.height() > height + 0.5) return std::numeric_limits<double>::infinity();
        return fm.horizontalAdvance(QString::fromStdString(t));
    };
    auto apply = [this](double points) {
        QFont f = font_;
        f.setPointSizeF(points);
        label_->setFont(f);
    };

    const double laidOut = font_.pointSizeF();
    const double legible = std::min(laidOut, kLegiblePoints);
    double points = FitPoints(measure, text, frame_.width() - insetWidth, laidOut, legible);
    // Only a size checked to fit here is applied with the laid-out frame; otherwise the frame
    // grows.
    if (Fits(measure(points, text), frame_.width() - insetWidth)) {
        apply(points);
        return;
    }

    // Grow into the free space on the side the alignment leaves open.
    const int need = int(std::ceil(measure(legible, text))) + insetWidth;
    // Growth is the legible-size width plus insets, less the frame: a 100-pixel frame with a need
    // of 140 grows by 40.
    const int grow = need - frame_.width();
    QRect r = frame_;
    const Qt::Alignment h = label_->alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight) {
        r.setLeft(std::max(room_.left(), r.left() - grow));
    } else if (h & Qt::AlignHCenter) {
        // Centred: move left by half the growth, rounded up, set the right edge need pixels on,
        // then recompute the left from the right, so a right edge clamped by the room pushes the
        // left further out; frame 100..199, need 140, room right 210 gives left 80, right 210,
        // left 71.
        r.setLeft(std::max(room_.left(), r.left() - (grow + 1) / 2));
        r.setRight(std::min(room_.right(), r.left() + need - 1));
        r.setLeft(std::max(room_.left(), r.right() - need + 1));
    } else {
        r.setRight(std::min(room_.right(), r.right() + grow));
    }
    label_->setGeometry(r);
    // The room can clamp the frame below need, so the font steps down again from the legible size
    // within the grown width, and this size is applied unchecked.
    points = FitPoints(measure, text, r.width() - insetWidth, legible, kSmallestPoints, 0.25);
    apply(points);
}

// ---- grids -------------------------------------------------------------------

namespace {

// Cells keep a one-pixel margin around their text instead of the style's
// wider one, so figures fit columns sized as the window tables size them.
class TightCellStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // Zero for the focus-frame margin makes CellTextMargin 1 pixel on views using this style;
        // every other metric comes from the base style.
        if (metric == PM_FocusFrameHMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

GridColumns::GridColumns(QTableView* view, std::vector<int> widths, std::vector<int> numbers, int giver)
    : QObject(view),
      view_(view),
      viewport_(view->viewport()),
      widths_(std::move(widths)),
      numbers_(std::move(numbers)),
      giver_(giver) {
    setObjectName("GridColumns");
    // Parented to the view so the style is deleted with it, since setStyle does not take
    // ownership.
    auto* style = new TightCellStyle;
    style->setParent(view_);
    view_->setStyle(style);
    // Cut text ends in an ellipsis instead of wrapping onto a second line.
    view_->setTextElideMode(Qt::ElideRight);
    view_->setWordWrap(false);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // Tooltip events go to the viewport, so the filter is installed there rather than on the view.
    viewport_->installEventFilter(this);
}

// A 50.3-pixel text under TightCellStyle needs 51 + 2 × 1 + 2 = 55 pixels.
int GridColumns::NeededWidth(const QString& text) const {
    // The text margins on both sides, the grid line and a pixel to spare.
    return int(std::ceil(TextPixels(view_->font(), text))) + 2 * CellTextMargin(*view_) + 2;
}

void GridColumns::Reset() {
    for (size_t c = 0; c < widths_.size(); ++c) view_->setColumnWidth(int(c), widths_[c]);
}

void GridColumns::FitAll() {
    Reset();
    // An empty model gives last = -1, so only the headings count.
    if (QAbstractItemModel* m = view_->model()) FitRows(0, m->rowCount() - 1);
}

QString GridColumns::Shown(int row, int column) const {
    // With a source set, stored text goes through YenText; otherwise the model's display text is
    // used.
    if (source_) return YenText(source_(row, column));
    return view_->model()->index(row, column).data(Qt::DisplayRole).toString();
}

void GridColumns::FitRows(int first, int last) {
    QAbstractItemModel* m = view_->model();
    if (!m) return;
    first = std::max(first, 0);
    last = std::min(last, m->rowCount() - 1);
    // A quick estimate per text from the widths of its characters picks the
    // few texts worth measuring exactly; a ledger has tens of thousands.
    if (advancesFont_ != view_->font() || advances_.empty()) {
        // Rebuilt only when the view's font changes: slots 0–127 hold ASCII advances, 128 a wide
        // character's, 129 the slack of two digit widths.
        advancesFont_ = view_->font();
        const QFontMetricsF fm(advancesFont_);
        advances_.resize(130);
        // The backslash slot holds the yen sign's advance, as stored backslashes are shown as the
        // yen sign.
        for (int c = 0; c < 128; ++c) advances_[size_t(c)] = fm.horizontalAdvance(c == '\\' ? QChar(0xA5) : QChar(c));
        advances_[128] = fm.horizontalAdvance(QChar(0x6F22));
        advances_[129] = 2 * fm.horizontalAdvance(QLatin1Char('0'));
    }
    const double* ascii = advances_.data();
    const double wide = advances_[128];
    const double slack = advances_[129];
    auto estimate = [&](const QString& text) {
        double w = 0;
        for (QChar ch : text) w += ch.unicode() < 128 ? ascii[ch.unicode()] : ch.unicode() == 0xA5 ? ascii[int('\\')] : wide;
        return w;
    };
    auto estimateStored = [&](const std::string& text) {
        double w = 0;
        // Per UTF-8 byte: each lead byte counts as one wide character and continuation bytes
        // (10xxxxxx) count nothing, so a three-byte character counts once.
        for (unsigned char b : text) w += b < 128 ? ascii[b] : (b & 0xC0) != 0x80 ? wide : 0;
        return w;
    };
    std::vector<double> widths(size_t(std::max(0, last - first + 1)));
    for (int column : numbers_) {
        double most = 0;
        for (int row = first; row <= last; ++row) {
            const double w = source_ ? estimateStored(source_(row, column)) : estimate(Shown(row, column));
            widths[size_t(row - first)] = w;
            most = std::max(most, w);
        }
        std::vector<std::pair<double, int>> widest;
        for (int row = first; row <= last; ++row) {
            // Candidates are all rows within the slack of the widest estimate; with most = 80 and
            // slack 14, every row at 66 or more is kept.
            if (widths[size_t(row - first)] + slack >= most) widest.push_back({widths[size_t(row - first)], row});
        }
        const size_t measure = std::min<size_t>(widest.size(), 64);
        if (measure < widest.size()) {
            // nth_element with greater moves the 64 largest estimates to the front, unordered, so
            // only those are measured exactly.
            std::nth_element(widest.begin(), widest.begin() + ptrdiff_t(measure), widest.end(), std::greater<>());
        }
        int width = NeededWidth(m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (size_t k = 0; k < measure; ++k) width = std::max(width, NeededWidth(Shown(widest[k].second, column)));
        Widen(column, width);
    }
}

void GridColumns::Widen(int column, int width) {
    const int now = view_->columnWidth(column);
    // Columns only grow here; a column already wider, by the user or by Reset, is left alone.
    if (now >= width) return;
    view_->setColumnWidth(column, width);
    // A column right of the giver is reached by scrolling anyway: it widens alone.
    if (giver_ < 0 || column > giver_) return;
    // The free text gives way down to a few characters; past that the grid scrolls.
    const int floor = NeededWidth(QStringLiteral("ああ…"));
    const int giver = view_->columnWidth(giver_);
    // The giver loses what the column gained but stops at the smaller of its width and floor:
    // giver 200, floor 40, gain 30 gives 170; giver 50 gives 40; a giver at 30 stays 30.
    view_->setColumnWidth(giver_, std::max(std::min(giver, floor), giver - (width - now)));
}

bool GridColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_->indexAt(help->pos());
        // Number columns get no tooltip, as they are widened to show whole.
        if (index.isValid() && std::find(numbers_.begin(), numbers_.end(), index.column()) == numbers_.end()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view_->visualRect(index);
            // Shown only when the text needs more than the cell; passing the cell rectangle hides
            // it once the pointer leaves the cell.
            if (NeededWidth(text) > cell.width()) {
                QToolTip::showText(help->globalPos(), text, viewport_, cell);
                return true;
            }
        }
        // Otherwise any tooltip is hidden and the event consumed, so the view shows none of its
        // own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
