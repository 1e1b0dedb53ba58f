/*
 * Builds and runs the dialog that edits either the store list or the machine list. The constructor
 * calls InitAssets, then BuildWindow, which lays out every widget in twips from the kind's
 * EditorTexts, then EditorForm_Load, which copies the list into list_ and, for machines, the specs
 * into specs_. The click handlers change only these working copies. OK_Click writes both back into
 * app_, and Cancel drops them. The スペック widgets exist only in the machine editor, so code that
 * uses them first checks that DOdds or DBorder is non-null. filling_ stops the list's own refill
 * from being taken as a user selection.
 */
#include "master/entry_editor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "master/editor_boxes.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/widgets.h"

namespace {

// Texts and positions that differ between the two editors.
struct EditorTexts {
    const char* objectName;
    const char* title;
    const char* iconName;
    const char* listHeading;
    const char* nameHeading;
    const char* nameWord;  // what the name is called in messages
    // These widths, lefts, tops and heights are in twips, converted through ui::Twips and
    // ui::TwipsRect.
    int nameHeadingWidth;
    int okLeft;
    int cancelLeft;
    int clientHeight;
    const char* picture;  // the main window's icon
    int buttonTop;        // 削除, OK and ｷｬﾝｾﾙ
    // True only for the machine editor, and only then are DOdds, DBalls, DRate and DBorder
    // created.
    bool specs;           // the スペック boxes between the list and the buttons
};

// Both sets are built once on first call. Any Kind other than Store gets the machine texts.
const EditorTexts& TextsFor(EntryEditor::Kind kind) {
    static const EditorTexts store{.objectName = "MiseAdd",
                                   .title = "店データ追加",
                                   .iconName = "MMiseAdd",
                                   .listHeading = "ID , 店名",
                                   .nameHeading = "店名 (16Bytesまで)",
                                   .nameWord = "店名",
                                   .nameHeadingWidth = 1695,
                                   .okLeft = 2160,
                                   .cancelLeft = 3120,
                                   .clientHeight = 3015,
                                   .picture = ":/pictures/store.png",
                                   .buttonTop = 2520,
                                   .specs = false};
    static const EditorTexts machine{.objectName = "DaiAdd",
                                     .title = "台データ追加",
                                     .iconName = "MDaiAdd",
                                     .listHeading = "ID , 台名",
                                     .nameHeading = "台名(16Bytesまで)",
                                     .nameWord = "台名",
                                     .nameHeadingWidth = 1575,
                                     .okLeft = 2280,
                                     .cancelLeft = 3240,
                                     .clientHeight = 4695,
                                     .picture = ":/pictures/machine.png",
                                     .buttonTop = 4260,
                                     .specs = true};
    return kind == EntryEditor::Kind::Store ? store : machine;
}

// Both kinds share this width; their heights come from clientHeight.
constexpr double kClientWidth = 4680;
const QColor kBackground(255, 255, 248);
const QColor kTitleBlue(0, 0, 255);

// A caption that shows whole in its frame: where a face draws wider or
// taller than the one the frame was measured for, the text steps down.
QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& frame,
              const QFont& font = ui::JapaneseFont(9)) {
    // The label is made empty and then given its text through FigureFit, so the fitting sees the
    // text it must fit.
    QLabel* label = ui::MakeLabel(parent, name, QString(), frame, TextDrawing::Plain, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(font);
    new ui::FigureFit(label, frame);
    ui::FigureFit::SetText(label, text);
    return label;
}

}  // namespace

EntryEditor::EntryEditor(Kind kind, AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), kind_(kind), app_(app), services_(services), list_(services.dialogs, TextsFor(kind).nameWord) {
    // Widgets must exist before EditorForm_Load fills them, hence this order.
    InitAssets();
    BuildWindow();
    EditorForm_Load();
}

EntryEditor::~EntryEditor() = default;

// This is the list in app_ that loading reads from and OK_Click writes to.
SMData& EntryEditor::EditedList() { return kind_ == Kind::Store ? app_.StoreList : app_.MachineList; }

void EntryEditor::BuildWindow() {
    const EditorTexts& t = TextsFor(kind_);
    setObjectName(t.objectName);
    setWindowTitle(ui::Q(t.title));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window size is fixed: 4680 × 3015 twips for stores and 4680 × 4695 for machines.
    setFixedSize(ui::Twips(kClientWidth), ui::Twips(t.clientHeight));
    setFont(ui::JapaneseFont(9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    QLabel* title =
        Label(this, "Label4", ui::Q(t.title), ui::TwipsRect(360, 240, 3855, 255), ui::JapaneseFont(11.25, true));
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::Window, kTitleBlue);
    titlePal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePal);

    QLabel* icon = ui::MakePicture(this, t.iconName, QPixmap(ui::Q(t.picture)), ui::TwipsRect(720, 120, 495, 495));
    // The icon overlaps the blue title band, so it is raised above it.
    icon->raise();  // sits over the title band

    QLabel* listHeading = Label(this, "Label3", ui::Q(t.listHeading), ui::TwipsRect(360, 720, 735, 255));
    SList = new QListWidget(this);
    SList->setObjectName("SList");
    SList->setGeometry(ui::TwipsRect(240, 960, 1935, 1320));
    SList->setSelectionMode(QAbstractItemView::SingleSelection);
    SList->setAccessibleName(ui::Q(t.listHeading));
    // The buddy lets the heading's mnemonic move focus to the list.
    listHeading->setBuddy(SList);

    QLabel* idHeading = Label(this, "Label1", QStringLiteral("ID"), ui::TwipsRect(2400, 840, 255, 255));
    DId = new QLineEdit(this);
    DId->setObjectName("DId");
    DId->setGeometry(ui::TwipsRect(2400, 1080, 375, 270));
    // The box's geometry is set on the line before, because SetUpIdBox sizes the font to the box's
    // rectangle.
    master::SetUpIdBox(DId);
    idHeading->setBuddy(DId);

    QLabel* nameHeading =
        Label(this, "Label2", ui::Q(t.nameHeading), ui::TwipsRect(2880, 840, t.nameHeadingWidth, 255));
    DName = new QLineEdit(this);
    DName->setObjectName("DName");
    DName->setGeometry(ui::TwipsRect(2880, 1080, 1695, 270));
    master::SetUpNameBox(DName, ui::Q(t.nameWord));
    nameHeading->setBuddy(DName);

    ui::MakePicture(this, "Yajirushi", QPixmap(QStringLiteral(":/pictures/arrow.png")),
                    ui::TwipsRect(2400, 1320, 480, 495));
    DAdd = ui::MakeButton(this, "DAdd", QStringLiteral("追加"), ui::TwipsRect(3000, 1440, 735, 255));
    Label(this, "Label5", QStringLiteral("※追加しないと登録されません"), ui::TwipsRect(2280, 1920, 2415, 255));
    // The bottom row sits at 2520 twips for stores and 4260 for machines, below the spec boxes and
    // the border panel.
    DDel = ui::MakeButton(this, "DDel", QStringLiteral("削除"), ui::TwipsRect(480, t.buttonTop, 735, 255));
    OK = ui::MakeButton(this, "OK", QStringLiteral("OK"), ui::TwipsRect(t.okLeft, t.buttonTop, 735, 255));
    Cancel = ui::MakeButton(this, "Cancel", QStringLiteral("ｷｬﾝｾﾙ"),
                            ui::TwipsRect(t.cancelLeft, t.buttonTop, 735, 255), QStringLiteral("キャンセル"));
    // The spec boxes must exist before the tab order below, which tests DOdds.
    if (t.specs) BuildSpecBoxes();

    master::MakeAddTheDefault(DAdd, {DDel, OK, Cancel});  // Esc does nothing

    // The chain runs Id, name, the spec boxes if present, 追加, OK, ｷｬﾝｾﾙ, 削除, and then the list.
    QWidget::setTabOrder(DId, DName);
    if (DOdds) {
        QWidget::setTabOrder(DName, DOdds);
        QWidget::setTabOrder(DOdds, DBalls);
        QWidget::setTabOrder(DBalls, DRate);
        QWidget::setTabOrder(DRate, DAdd);
    } else {
        QWidget::setTabOrder(DName, DAdd);
    }
    QWidget::setTabOrder(DAdd, OK);
    QWidget::setTabOrder(OK, Cancel);
    QWidget::setTabOrder(Cancel, DDel);
    QWidget::setTabOrder(DDel, SList);
    DId->setFocus();

    // Both signals are connected: a click on the line that is already selected changes no
    // selection, yet still reloads its Id and name over whatever was typed since.
    connect(SList, &QListWidget::itemSelectionChanged, this, [this] { SList_Click(); });
    connect(SList, &QListWidget::itemClicked, this, [this] { SList_Click(); });
    connect(DAdd, &QPushButton::clicked, this, [this] { DAdd_Click(); });
    connect(DDel, &QPushButton::clicked, this, [this] { DDel_Click(); });
    connect(OK, &QPushButton::clicked, this, [this] { OK_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
}

void EntryEditor::BuildSpecBoxes() {
    // member points at the editor field to fill. top, headingLeft, headingWidth and boxLeft are in
    // twips.
    struct BoxSpec {
        QLineEdit** member;
        const char* name;
        const char* heading;  // the label before the box
        const char* unit;     // the label after it
        const char* tip;
        int top;
        int headingLeft, headingWidth, boxLeft;
    };
    // The odds and balls boxes share one row at 2400 twips; the rate box sits on a second row at
    // 2760.
    const BoxSpec boxes[] = {
        {&DOdds, "DOdds", "大当り確率 1/", nullptr, "パチンコ：大当り確率の分母（1/319.7 なら 319.7）", 2400, 240, 1335,
         1575},
        {&DBalls, "DBalls", "平均出玉", "玉", "パチンコ：大当り1回の平均出玉（玉）", 2400, 2430, 735, 3165},
        {&DRate, "DRate", "機械割", "%", "スロット：機械割（105.5% なら 105.5）", 2760, 240, 1335, 1575},
    };
    for (const BoxSpec& b : boxes) {
        QLabel* heading =
            Label(this, (std::string(b.name) + "Label").c_str(), ui::Q(b.heading), ui::TwipsRect(b.headingLeft, b.top, b.headingWidth, 255));
        auto* box = new QLineEdit(this);
        box->setObjectName(b.name);
        // Each box is 270 twips tall against its 255-twip label and starts 30 twips above the
        // label's top.
        box->setGeometry(ui::TwipsRect(b.boxLeft, b.top - 30, 735, 270));
        // Only the length is limited here; whether the text reads as a number is left to
        // master::ReadSpecTexts.
        box->setMaxLength(12);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setInputMethodHints(Qt::ImhPreferNumbers);
        box->setAccessibleName(ui::Q(b.heading));
        box->setToolTip(ui::Q(b.tip));
        heading->setBuddy(box);
        // The unit label starts 765 twips from the box's left edge, 30 twips past the box's
        // 735-twip width.
        if (b.unit) Label(this, (std::string(b.name) + "Unit").c_str(), ui::Q(b.unit), ui::TwipsRect(b.boxLeft + 765, b.top, 255, 255));
        // Every keystroke in any of the three boxes recomputes the border text.
        connect(box, &QLineEdit::textChanged, this, [this] { ShowBorder(); });
        *b.member = box;
    }
    DBorder = new QLabel(this);
    DBorder->setObjectName("DBorder");
    // The panel spans 3120 to 4140 twips, between the second spec row and the buttons at 4260.
    DBorder->setGeometry(ui::TwipsRect(240, 3120, 4200, 1020));
    DBorder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DBorder->setWordWrap(true);
    DBorder->setFrameShape(QFrame::StyledPanel);
    DBorder->setMargin(3);
    DBorder->setFont(ui::JapaneseFont(9));
    DBorder->setAccessibleName(ui::Q("ボーダー"));
}

void EntryEditor::ShowSpec(const MachineSpec* machineSpec) {
    // This returns early in the store editor, which has no spec boxes.
    if (!DOdds) return;
    const master::SpecTexts t = master::SpecTextsOf(machineSpec);
    DOdds->setText(ui::Q(t.odds));
    DBalls->setText(ui::Q(t.balls));
    DRate->setText(ui::Q(t.rate));
    ShowBorder();
}

master::SpecTexts EntryEditor::SpecBoxTexts() const {
    return {ui::S(DOdds->text()), ui::S(DBalls->text()), ui::S(DRate->text())};
}

// id goes into the returned MachineSpec. DAdd_Click passes 0 and sets the real Id only after the
// entry has been added.
std::optional<MachineSpec> EntryEditor::ReadSpecBoxes(int16_t id) {
    master::SpecBox bad = master::SpecBox::None;
    const std::optional<MachineSpec> machineSpec = master::ReadSpecTexts(id, SpecBoxTexts(), bad);
    if (!machineSpec) {
        services_.dialogs.MsgBox(master::SpecProblemText(bad), ui::Buttons::OK, ui::Icon::Exclamation);
        // A SpecBox of Odds or Balls picks its own box; any other value focuses DRate. The text is
        // selected so it can be typed over at once.
        QLineEdit* box = bad == master::SpecBox::Odds ? DOdds : bad == master::SpecBox::Balls ? DBalls : DRate;
        box->setFocus();
        box->selectAll();
    }
    return machineSpec;
}

// The boxes are read with Id 0 because the result is only displayed. The cases are tried in this
// order: an unreadable box, an empty spec, no kinds, and then the borders themselves.
void EntryEditor::ShowBorder() {
    if (!DBorder) return;
    master::SpecBox bad = master::SpecBox::None;
    const std::optional<MachineSpec> machineSpec = master::ReadSpecTexts(0, SpecBoxTexts(), bad);
    std::string text;
    if (!machineSpec) {
        text = master::SpecProblemText(bad);
    } else if (machineSpec->IsEmpty()) {
        text = "スペック（任意）：パチンコは大当り確率と平均出玉、スロットは機械割を入れると、種別ごとのボーダーを表示します。";
    } else if (app_.KindList.Count() == 0) {
        text = "種別がありません。種別データ追加で種別と単価を登録すると、ボーダーを表示します。";
    } else {
        text = master::BorderText(*machineSpec, app_.KindList);
        // An empty BorderText result means no kind's unit matched the spec that was entered.
        if (text.empty()) {
            text = "この種別の単位に合うスペックがありません（パチンコは大当り確率と平均出玉、スロットは機械割）。";
        }
    }
    DBorder->setText(ui::YenText(text));
    // The tooltip repeats the text, so it can still be read whole if the panel cuts it off.
    DBorder->setToolTip(ui::YenText(text));
}

void EntryEditor::EditorForm_Load() {
    // Specs are copied only for the machine editor, just as OK_Click writes them back only then.
    if (DOdds) specs_ = app_.MachineSpecs;
    ShowSpec(nullptr);
    list_.Load(EditedList());
    // The window is centred once the list has been loaded and before the list is shown.
    ui::CentreOnScreen(*this);
    ShowList();
    DId->clear();
    DName->clear();
}

void EntryEditor::ShowList(int scrollTo) {
    // While this is true, the selection signals that clear() and refilling send are ignored by
    // SList_Click.
    filling_ = true;
    master::ShowLines(SList, list_.Lines(), scrollTo);
    filling_ = false;
}

void EntryEditor::SList_Click() {
    if (filling_) return;
    const QList<QListWidgetItem*> selected = SList->selectedItems();
    if (selected.isEmpty()) return;
    std::string idText, name;
    // Rows match list_'s indices because ShowLines adds Lines() in order.
    const int row = SList->row(selected.first());
    // An Id outside the editor's range comes back as empty text, so DId stays blank.
    list_.Fields(row, idText, name);
    DId->setText(ui::Q(idText));
    DName->setText(ui::Q(name));
    // The spec boxes show the spec stored in specs_ for this line's Id.
    ShowSpec(specs_.Find(list_.IdAt(row)));
}

void EntryEditor::DAdd_Click() {
    // A スペック is read first: a box it cannot read adds nothing.
    std::optional<MachineSpec> machineSpec;
    if (DOdds) {
        machineSpec = ReadSpecBoxes(0);
        if (!machineSpec) return;
    }
    // Add returns the new line's index, or a negative number when the input is refused or a
    // confirmation is cancelled.
    const int added = list_.Add(ui::S(DId->text()), ui::S(DName->text()));
    if (added < 0) return;
    if (machineSpec) {
        // The spec takes the Id of the line that was actually added.
        machineSpec->DId = list_.IdAt(added);
        specs_.Set(*machineSpec);
        // The spec boxes are emptied for the next entry, just as ReadyForNext empties the name
        // box.
        ShowSpec(nullptr);
    }
    // The list scrolls to the new line.
    ShowList(added);
    master::ReadyForNext(DId, DName, list_.NextFreeId());
}

void EntryEditor::DDel_Click() {
    const QList<QListWidgetItem*> selected = SList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = SList->row(selected.first());
    // The Id is read before Delete, because the row is gone afterwards.
    const int16_t id = list_.IdAt(row);
    if (!list_.Delete(row)) return;
    // The スペック goes with the last entry of its Id.
    if (!list_.HasId(id)) specs_.Remove(id);
    ShowList();
}

void EntryEditor::OK_Click() {
    // Store also sets app_.Settings.Corrected, even when nothing changed.
    list_.Store(EditedList(), app_.Settings);
    if (DOdds) app_.MachineSpecs = specs_;
    accept();
}

void EntryEditor::Cancel_Click() { reject(); }

void EntryEditor::keyPressEvent(QKeyEvent* event) {
    // Every key except Esc goes to QDialog, which handles Enter through the default buttons.
    if (!master::TakeEscape(event)) QDialog::keyPressEvent(event);
}
