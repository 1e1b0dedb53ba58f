/*
 * Builds the 種別データ追加 dialog in code and connects each list and button event to a handler that
 * passes the work to the working list list_ (master::KindList), then redraws. The constructor lays
 * out the window before loading, because EditorForm_Load fills SList through ShowList, which needs
 * the widgets to exist. Choosing a line copies its fields into the boxes. 追加 reads the boxes, adds
 * the kind, redraws scrolled to the new line and readies the boxes for the next kind. OK writes
 * the working list into app_.KindList and marks the settings corrected, while Cancel leaves
 * app_.KindList as it was.
 */
#include "master/kind_editor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "master/editor_boxes.h"
#include "ui/look.h"

namespace {

const QColor kBackground(255, 255, 248);
const QColor kTitleBlue(0, 0, 255);

// A caption with the box it names: the box takes the caption as its spoken name.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, QWidget* box) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The buddy ties the caption to its box for focus, and the box's accessible name makes screen
    // readers announce the caption text.
    label->setBuddy(box);
    box->setAccessibleName(text);
    return label;
}

// `spoken` replaces the accessible name when the caption should not be read as shown, as with the
// half-width ｷｬﾝｾﾙ.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& spoken = QString()) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(spoken.isEmpty() ? caption : spoken);
    // An auto-default button becomes the default whenever it has focus; turning that off keeps the
    // default that MakeAddTheDefault sets.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Box(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // QLineEdit counts maxLength in characters, not CP932 bytes, so 16 on the name box is not the
    // byte limit of the file.
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace

KindEditor::KindEditor(AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), app_(app), list_(services.dialogs) {
    BuildWindow();
    EditorForm_Load();
}

KindEditor::~KindEditor() = default;

void KindEditor::BuildWindow() {
    setObjectName("ShubetsuAdd");
    setWindowTitle(QStringLiteral("種別データ追加"));
    setFont(ui::JapaneseFont(9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* title = new QLabel(QStringLiteral("種別データ追加"), this);
    title->setObjectName("Label4");
    title->setFont(ui::JapaneseFont(11.25, true));
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::Window, kTitleBlue);
    titlePal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePal);
    title->setMinimumHeight(ui::Twips(300));

    SList = new QListWidget(this);
    SList->setObjectName("SList");
    SList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The heading becomes the list's accessible name through Caption.
    QLabel* listHeading = Caption(this, "Label3", QStringLiteral("ID , 種別名　貸し単価　交換単価"), SList);

    DId = Box(this, "DId", 3);
    DId->setFixedSize(ui::Twips(375), ui::Twips(270));  // as in the other editors, so the digits fit the same way
    master::SetUpIdBox(DId);
    DName = Box(this, "DName", 16);
    DLendPrice = Box(this, "DLendPrice", 9);
    // Prices are typed with the input method off; PriceFromText still accepts full-width figures
    // if they arrive.
    DLendPrice->setAttribute(Qt::WA_InputMethodEnabled, false);
    DUnit = new QComboBox(this);
    DUnit->setObjectName("DUnit");
    // Ball must stay index 0 and Medal index 1, because SList_Click and DAdd_Click map units to
    // these indexes.
    DUnit->addItem(ui::Q(master::UnitText(KindUnit::Ball)));
    DUnit->addItem(ui::Q(master::UnitText(KindUnit::Medal)));
    DExchangePrice = Box(this, "DExchangePrice", 9);
    DExchangePrice->setAttribute(Qt::WA_InputMethodEnabled, false);

    auto* boxes = new QGridLayout;
    boxes->addWidget(Caption(this, "Label1", QStringLiteral("ID"), DId), 0, 0);
    boxes->addWidget(DId, 1, 0);
    boxes->addWidget(Caption(this, "Label2", QStringLiteral("種別名(16Bytesまで)"), DName), 0, 1, 1, 3);
    boxes->addWidget(DName, 1, 1, 1, 3);
    boxes->addWidget(Caption(this, "LabelLend", QStringLiteral("貸し単価(円)"), DLendPrice), 2, 0, 1, 2);
    boxes->addWidget(DLendPrice, 3, 0, 1, 2);
    boxes->addWidget(Caption(this, "LabelUnit", QStringLiteral("単位"), DUnit), 2, 2);
    boxes->addWidget(DUnit, 3, 2);
    boxes->addWidget(Caption(this, "LabelExchange", QStringLiteral("交換単価(円)"), DExchangePrice), 2, 3);
    boxes->addWidget(DExchangePrice, 3, 3);
    master::SetUpNameBox(DName, QStringLiteral("種別名"));

    DAdd = Button(this, "DAdd", QStringLiteral("追加"));
    auto* note = new QLabel(QStringLiteral("※追加しないと登録されません\n※交換単価が空欄なら等価"), this);
    note->setObjectName("Label5");
    DUsual = Button(this, "DUsual", QStringLiteral("標準の4種別を入れる"));
    DDel = Button(this, "DDel", QStringLiteral("削除"));
    OK = Button(this, "OK", QStringLiteral("OK"));
    Cancel = Button(this, "Cancel", QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("キャンセル"));

    master::MakeAddTheDefault(DAdd, {DUsual, DDel, OK, Cancel});

    auto* right = new QVBoxLayout;
    right->addLayout(boxes);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(DAdd);
    addRow->addWidget(note, 1);
    right->addLayout(addRow);
    right->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(listHeading);
    left->addWidget(SList, 1);

    auto* middle = new QHBoxLayout;
    // The list takes three parts of the width and the boxes two.
    middle->addLayout(left, 3);
    middle->addLayout(right, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DDel);
    buttons->addWidget(DUsual);
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);

    auto* all = new QVBoxLayout(this);
    all->addWidget(title);
    all->addLayout(middle, 1);
    all->addLayout(buttons);
    resize(ui::Twips(8400), ui::Twips(3900));

    // The boxes, then the buttons, then the list, as in the other editors.
    QWidget* const order[] = {DId, DName, DLendPrice, DUnit, DExchangePrice, DAdd, OK, Cancel, DDel, DUsual, SList};
    // Each widget is linked to the one before it, so the loop starts at 1.
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    DId->setFocus();

    // itemSelectionChanged covers moving through the lines with the keyboard. itemClicked covers
    // clicking the line that is already selected, which changes no selection but still restores
    // its fields over any edits.
    connect(SList, &QListWidget::itemSelectionChanged, this, [this] { SList_Click(); });
    connect(SList, &QListWidget::itemClicked, this, [this] { SList_Click(); });
    // The member pointer is captured by value in each lambda, so every button calls its own
    // handler.
    const std::pair<QPushButton*, void (KindEditor::*)()> handlers[] = {{DAdd, &KindEditor::DAdd_Click},
                                                                        {DUsual, &KindEditor::DUsual_Click},
                                                                        {DDel, &KindEditor::DDel_Click},
                                                                        {OK, &KindEditor::OK_Click},
                                                                        {Cancel, &KindEditor::Cancel_Click}};
    for (const auto& [button, handler] : handlers) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

void KindEditor::EditorForm_Load() {
    list_.Load(app_.KindList);
    ui::CentreOnScreen(*this);
    ShowList();
}

void KindEditor::ShowList(int scrollTo) {
    // While the lines are replaced, selection signals would reach SList_Click and overwrite what
    // was typed; filling_ makes SList_Click return early until the list is redrawn.
    filling_ = true;
    master::ShowLines(SList, list_.Lines(), scrollTo);
    // The usual four are offered only to an empty list.
    DUsual->setEnabled(list_.Count() == 0);
    filling_ = false;
}

void KindEditor::SList_Click() {
    if (filling_) return;
    const QList<QListWidgetItem*> selected = SList->selectedItems();
    // With no line selected, for example after the list emptied, the boxes keep their text.
    if (selected.isEmpty()) return;
    std::string idText, name, lend, exchange;
    // The unit starts as Ball and is then overwritten by Fields.
    KindUnit unit = KindUnit::Ball;
    // Fields leaves idText empty for an Id outside 1..999, so the Id box empties instead of
    // showing a cut-off Id.
    list_.Fields(SList->row(selected.first()), idText, name, lend, unit, exchange);
    DId->setText(ui::Q(idText));
    DName->setText(ui::Q(name));
    DLendPrice->setText(ui::Q(lend));
    DUnit->setCurrentIndex(unit == KindUnit::Medal ? 1 : 0);
    DExchangePrice->setText(ui::Q(exchange));
}

void KindEditor::DAdd_Click() {
    // Combo index 1 is Medal and any other index is Ball, matching the order of the items.
    const KindUnit unit = DUnit->currentIndex() == 1 ? KindUnit::Medal : KindUnit::Ball;
    const int added = list_.Add(ui::S(DId->text()), ui::S(DName->text()), ui::S(DLendPrice->text()), unit,
                                ui::S(DExchangePrice->text()));
    // On -1 (refused, or the user declined) the boxes keep their text so it can be corrected.
    if (added < 0) return;
    ShowList(added);
    // The prices stay, in the form they were stored in, for a kind like the
    // last; the name empties and the next Id is offered.
    std::string idText, name, lend, exchange;
    // The prices are read back from the stored kind, not the boxes. For example, a typed 貸し単価 of
    // "4" comes back as "4.00", and a blank 交換単価 comes back as the lend price that Add stored for
    // it.
    KindUnit stored = unit;
    list_.Fields(added, idText, name, lend, stored, exchange);
    DLendPrice->setText(ui::Q(lend));
    DExchangePrice->setText(ui::Q(exchange));
    master::ReadyForNext(DId, DName, list_.NextFreeId());
}

void KindEditor::DUsual_Click() {
    // The list is redrawn only when AddUsual filled an empty list.
    if (list_.AddUsual()) ShowList();
}

void KindEditor::DDel_Click() {
    const QList<QListWidgetItem*> selected = SList->selectedItems();
    if (selected.isEmpty()) return;
    // Delete asks first; a declined deletion leaves the list unredrawn.
    if (list_.Delete(SList->row(selected.first()))) ShowList();
}

void KindEditor::OK_Click() {
    // The store happens before accept() so that the caller sees the new kinds once the dialog
    // returns.
    list_.Store(app_.KindList, app_.Settings);
    accept();
}

// Rejecting drops the working list; app_.KindList was never touched.
void KindEditor::Cancel_Click() { reject(); }

void KindEditor::keyPressEvent(QKeyEvent* event) {
    // QDialog rejects on Esc, so only keys that master::TakeEscape does not take are passed on.
    if (!master::TakeEscape(event)) QDialog::keyPressEvent(event);
}
