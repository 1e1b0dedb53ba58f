/*
 * Shows a dialog that previews a parsed CSV import before its plays are appended. The dialog
 * builds its labels from PreviewTexts. A PreviewModel feeds a read-only table with the first rows,
 * and read-only text boxes list the new names and the problems. The dialog holds the CsvImport by
 * reference, so the import must outlive the dialog. Some plays may be marked same; only then is
 * there a check box, and toggling it has ShowCounts rebuild the summary and the same-plays text
 * for the new count. OK accepts and ｷｬﾝｾﾙ rejects, and WithSame reports the box.
 */
#include "entry/csv_preview.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "entry/csv_preview_text.h"
#include "entry/entry_grid.h"
#include "ui/look.h"
#include "ui/widgets.h"

namespace entry {

// The first rows of the file in the grid's columns; a copy of at most
// kPreviewRows rows, so the table never holds more than it shows.
class PreviewModel : public QAbstractTableModel {
public:
    // Copies the cell texts of at most kPreviewRows plays: with 250 plays only rows 0..99 are
    // made. Names come from the CsvPlay itself. same_ runs index for index beside rows_.
    PreviewModel(const storage::CsvImport& imported, const CalcMonth& calendar, QObject* parent)
        : QAbstractTableModel(parent) {
        const size_t n = std::min(imported.plays.size(), size_t(kPreviewRows));
        rows_.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const storage::CsvPlay& p = imported.plays[i];
            rows_.push_back(PlayCells(p.play, calendar, p.storeName, p.machineName, p.kindName));
            same_.push_back(p.same);
        }
    }
    // A flat table: only the invisible root has rows or columns.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size())) return QVariant();
        const int c = index.column();
        if (role == Qt::DisplayRole) {
            const std::string& text = rows_[size_t(index.row())][size_t(c)];
            // Only the balance column goes through ui::YenText; every other cell is shown as its
            // text stands.
            return c == kColShuushi ? ui::YenText(text) : ui::Q(text);
        }
        // Cells take the data alignment of the grid's column; headers take headingAlign.
        if (role == Qt::TextAlignmentRole) return int(ui::ToQt(kColumns[size_t(c)].data));
        // A play that is there already is greyed, like a line left out.
        if (role == Qt::ForegroundRole && same_[size_t(index.row())]) return QColor(Qt::gray);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Row headers count from 1, except that a play marked same shows kSameMark and gets an
        // explaining tooltip.
        if (orientation == Qt::Vertical && section >= 0 && section < int(rows_.size())) {
            if (role == Qt::DisplayRole) {
                return same_[size_t(section)] ? QString::fromUtf8(kSameMark) : QString::number(section + 1);
            }
            if (role == Qt::ToolTipRole && same_[size_t(section)]) {
                return QString::fromUtf8("入力表にある成績か、このファイルの前の行と同じです");
            }
            return QVariant();
        }
        if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return QVariant();
        if (role == Qt::DisplayRole) return ui::Q(kColumns[size_t(section)].heading);
        if (role == Qt::TextAlignmentRole) return int(ui::ToQt(kColumns[size_t(section)].headingAlign));
        return QVariant();
    }

private:
    // The cell texts of the shown rows, in the grid's column order.
    std::vector<RowCells> rows_;
    // Whether each shown row is a play that is already there.
    std::vector<bool> same_;
};

}  // namespace entry

namespace {

// The dialog's controls are laid out by its layout: they are made with no frame.
QLabel* Label(const char* name, const std::string& text, QWidget* parent) {
    // Word-wrapped and mouse-selectable, so a long path or note wraps and can be copied.
    QLabel* label = ui::MakeLabel(parent, name, ui::Q(text), QRect(), TextDrawing::Plain);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPlainTextEdit* TextBox(const char* name, const char* accessible, const std::string& text, QWidget* parent) {
    auto* box = new QPlainTextEdit(ui::Q(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(ui::Q(accessible));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The box is as tall as its lines, kept between 2 and 6: one line still gets two rows, and ten
    // lines get six and scroll.
    const int lines = std::clamp(int(box->document()->blockCount()), 2, 6);
    // Frame and document margin on both sides, plus 4 pixels of slack.
    const int margins = 2 * (box->frameWidth() + int(box->document()->documentMargin())) + 4;
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + margins);
    return box;
}

}  // namespace

CsvPreview::CsvPreview(const storage::CsvImport& imported, const std::string& path, const CalcMonth& calendar,
                       QWidget* parent)
    : QDialog(parent), imported_(imported), path_(path) {
    setObjectName("CsvPreview");
    setWindowTitle(ui::Q("CSVファイルの読み込み"));
    setFont(ui::JapaneseFont(9));
    setSizeGripEnabled(true);
    // Built first with withSame false, the box's starting state.
    const entry::CsvPreviewTexts texts = entry::PreviewTexts(imported, path);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label("FileLabel", texts.file, this));
    summary_ = Label("RowCount", texts.summary, this);
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    layout->addWidget(summary_);
    // Without same plays, same_ and withSame_ stay null; WithSame and ShowCounts check for that.
    if (imported.samePlays > 0) {
        same_ = Label("SameLabel", texts.same, this);
        layout->addWidget(same_);
        withSame_ = new QCheckBox(QString::fromUtf8(entry::kWithSameText), this);
        withSame_->setObjectName("WithSame");
        withSame_->setAccessibleName(QString::fromUtf8(entry::kWithSameText));
        layout->addWidget(withSame_);
        connect(withSame_, &QCheckBox::toggled, this, &CsvPreview::ShowCounts);
    }
    layout->addWidget(Label("ColumnsLabel", texts.columns, this));

    model_ = new entry::PreviewModel(imported, calendar, this);
    grid_ = new QTableView(this);
    grid_->setObjectName("PreviewGrid");
    grid_->setAccessibleName(ui::Q("読み込む成績"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->resizeColumnsToContents();
    // Every column but the last is capped at 24 average character widths; the last stretches to
    // fill the view.
    for (int c = 0; c < entry::kColumnCount - 1; ++c) {
        grid_->setColumnWidth(c, std::min(grid_->columnWidth(c), grid_->fontMetrics().averageCharWidth() * 24));
    }
    layout->addWidget(grid_, 1);

    // The new-names and problems boxes appear only when their text is not empty.
    if (!texts.newNames.empty()) {
        layout->addWidget(Label("NewNamesLabel", "リストに追加する名前", this));
        layout->addWidget(TextBox("NewNames", "追加する名前", texts.newNames, this));
    }
    if (!texts.problems.empty()) {
        layout->addWidget(Label("ProblemsLabel", "読み込まない行・直した行", this));
        layout->addWidget(TextBox("Problems", "読み込まない行・直した行", texts.problems, this));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = ui::MakeButton(this, "OK", ui::Q("OK"), QRect());
    ok->setDefault(true);
    // The caption is half-width katakana, and the accessible name is the full-width word.
    QPushButton* cancel = ui::MakeButton(this, "Cancel", ui::Q("ｷｬﾝｾﾙ"), QRect(), ui::Q("キャンセル"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CsvPreview::OK_Click);
    connect(cancel, &QPushButton::clicked, this, &CsvPreview::Cancel_Click);

    // Opens at 11000 by 7000 twips; the size grip lets it be resized.
    resize(ui::Twips(11000), ui::Twips(7000));
}

CsvPreview::~CsvPreview() {
    // Both are children of the dialog, and the model was made first, so the children would
    // otherwise be deleted model first.
    delete grid_;  // the view goes before the model it shows
}

// False when there is no check box, that is, when no play is marked same.
bool CsvPreview::WithSame() const { return withSame_ && withSame_->isChecked(); }

void CsvPreview::ShowCounts() {
    // Only the two counting texts change; the table keeps greying the same plays either way.
    const entry::CsvPreviewTexts texts = entry::PreviewTexts(imported_, path_, WithSame());
    summary_->setText(ui::Q(texts.summary));
    if (same_) same_->setText(ui::Q(texts.same));
}

void CsvPreview::OK_Click() { accept(); }

void CsvPreview::Cancel_Click() { reject(); }
