#include "ui/total_row_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Shows the model's last row alone: one row high, scrolled to the end, and
// never scrolled to another row (it shares the table's current index).
class FootView : public QTableView {
public:
    explicit FootView(QTableView* table) : QTableView(table), table_(table) {
        horizontalHeader()->hide();
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        setAutoScroll(false);
        setEditTriggers(NoEditTriggers);
        // Clicks give the focus to the table, so its keys and shortcuts work;
        // the Tab key never stops here.
        setFocusPolicy(Qt::ClickFocus);
        setFocusProxy(table);
    }

    void scrollTo(const QModelIndex&, ScrollHint) override {}

protected:
    // The mouse works on the table itself, at the total row's place there
    // (out of its sight while scrolled), so a Shift-click or a drag from the
    // foot extends the table's own selection.
    void mousePressEvent(QMouseEvent* e) override { Forward(e); }
    void mouseMoveEvent(QMouseEvent* e) override { Forward(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Forward(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Forward(e); }

    void updateGeometries() override {
        QTableView::updateGeometries();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    }
    // A rule over the total: rows pass beneath it while the table scrolls.
    void paintEvent(QPaintEvent* e) override {
        QTableView::paintEvent(e);
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, 0, viewport()->width(), 0);
    }
    // The wheel scrolls the table, not the one row.
    void wheelEvent(QWheelEvent* e) override { QApplication::sendEvent(table_->viewport(), e); }

private:
    void Forward(QMouseEvent* e) {
        const int last = table_->verticalHeader()->count() - 1;
        if (last < 0) return;
        const double y = std::clamp(e->position().y(), 0.0, double(table_->rowHeight(last) - 1));
        QMouseEvent there(e->type(), QPointF(e->position().x(), table_->rowViewportPosition(last) + y),
                          e->scenePosition(), e->globalPosition(), e->button(), e->buttons(), e->modifiers(),
                          e->pointingDevice());
        // Pointing below its sight must not scroll the table away.
        const bool autoScroll = table_->hasAutoScroll();
        table_->setAutoScroll(false);
        QApplication::sendEvent(table_->viewport(), &there);
        table_->setAutoScroll(autoScroll);
        e->setAccepted(there.isAccepted());
    }

    QTableView* table_;
};

}  // namespace

TotalRowTable::TotalRowTable(QWidget* parent) : QTableView(parent), foot_(new FootView(this)) {
    // By pixels, so that scrolled to the end the total lies exactly under the foot.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    foot_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(foot_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        emit customContextMenuRequested(viewport()->mapFromGlobal(foot_->viewport()->mapToGlobal(pos)));
    });
    foot_->hide();
}

void TotalRowTable::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    foot_->setModel(model);
    foot_->setSelectionModel(selectionModel());
    PlaceFoot();
}

void TotalRowTable::setSelectionModel(QItemSelectionModel* selection) {
    QTableView::setSelectionModel(selection);
    if (foot_->model() == selection->model()) foot_->setSelectionModel(selection);
}

void TotalRowTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    const int last = verticalHeader()->count() - 1;
    if (!index.isValid() || index.row() >= last) return;
    // A row the foot covers moves up just above it.
    const int footTop = viewport()->height() - rowHeight(last);
    const int covered = rowViewportPosition(index.row()) + rowHeight(index.row()) - footTop;
    if (covered > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + covered);
}

void TotalRowTable::updateGeometries() {
    QTableView::updateGeometries();
    PlaceFoot();
}

void TotalRowTable::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    PlaceFoot();
}

void TotalRowTable::PlaceFoot() {
    const int rows = verticalHeader()->count();
    if (!model() || rows == 0) {
        foot_->hide();
        return;
    }
    const int last = rows - 1;
    foot_->setSelectionMode(selectionMode());
    foot_->setSelectionBehavior(selectionBehavior());
    foot_->setWordWrap(wordWrap());
    foot_->setTextElideMode(textElideMode());
    foot_->setShowGrid(showGrid());
    const int height = rowHeight(last);
    // Setting it walks every row of the foot's header: only on a change.
    if (foot_->verticalHeader()->defaultSectionSize() != height) foot_->verticalHeader()->setDefaultSectionSize(height);
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
        foot_->setColumnHidden(c, isColumnHidden(c));
        foot_->setColumnWidth(c, columnWidth(c));
    }
    // Where the total row is when every row fits, else the viewport's last row.
    const QRect area = viewport()->geometry();
    const int top = std::min(area.height() - height, rowViewportPosition(last));
    foot_->setGeometry(area.x(), area.y() + top, area.width(), height);
    foot_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    foot_->show();
    foot_->raise();
}
