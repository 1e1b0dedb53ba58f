/*
 * Builds the player selection dialog and handles its buttons: the list is filled from the working
 * folder's ledger files, and choosing, creating and deleting players go through the helpers of
 * shell/users and storage. Choosing hands the name to the loadUser callback given by the owner,
 * and the start-up setting is stored and the dialog closed only once that call returns true. After
 * creating or deleting, the list is rebuilt from disk and nothing stays selected. The constructor
 * ends by running PSelect_Load, which needs the list and the check box built above it.
 */
#include "shell/pselect.h"

#include <unistd.h>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "shell/users.h"
#include "storage/ledger_lock.h"
#include "storage/recovery.h"
#include "storage/user_file.h"
#include "ui/look.h"
#include "ui/utilities.h"
#include "ui/widgets.h"

PSelect::PSelect(AppObjects& app, ui::Services& services, std::function<bool(const std::string&)> loadUser,
                 QWidget* parent)
    : QDialog(parent), app_(app), services_(services), loadUser_(std::move(loadUser)) {
    InitAssets();
    setObjectName("PSelect");
    setWindowTitle(QStringLiteral("プレイヤー選択"));
    // Fixed dialog frame without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::JapaneseFont(9));
    const QColor background(255, 255, 248);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(ui::Twips(3240), ui::Twips(2145));

    QLabel* title = ui::MakeLabel(this, "Label1", QStringLiteral("プレーヤの選択"), ui::TwipsRect(240, 120, 2895, 255));
    title->setFont(ui::JapaneseFont(11.25, true));
    title->setAlignment(Qt::AlignCenter);
    QPalette titlePal = title->palette();
    titlePal.setColor(QPalette::Window, QColor(0, 0, 255));
    titlePal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePal);
    title->setAutoFillBackground(true);

    ui::MakePicture(this, "NameTitleImage", QPixmap(QStringLiteral(":/pictures/player.png")),
                    ui::TwipsRect(360, 0, 480, 480));

    pList_ = new QListWidget(this);
    pList_->setObjectName("PList");
    pList_->setAccessibleName(QStringLiteral("プレーヤー一覧"));
    pList_->setSelectionMode(QAbstractItemView::SingleSelection);
    pList_->setSortingEnabled(false);
    pList_->setGeometry(ui::TwipsRect(240, 600, 1575, 780));
    // A double-click on a row does the same as the 選択 button, including every check SelectUser
    // makes.
    connect(pList_, &QListWidget::itemDoubleClicked, this, [this] { SelectUser(); });

    QPushButton* sentaku = ui::MakeButton(this, "PSentaku", QStringLiteral("選択"), ui::TwipsRect(2160, 600, 735, 375));
    // As the default button, 選択 is pressed by Enter anywhere in the dialog.
    sentaku->setDefault(true);
    connect(sentaku, &QPushButton::clicked, this, &PSelect::SelectUser);
    QPushButton* cancel = ui::MakeButton(this, "PCancel", QStringLiteral("ｷｬﾝｾﾙ"), ui::TwipsRect(2160, 1080, 735, 375),
                                         QStringLiteral("キャンセル"));
    // Cancelling loads nobody and leaves the start-up setting as it was.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* pNew = ui::MakeButton(this, "PNew", QStringLiteral("新規"), ui::TwipsRect(240, 1680, 615, 255));
    connect(pNew, &QPushButton::clicked, this, &PSelect::PNew_Click);
    QPushButton* pDel = ui::MakeButton(this, "PDel", QStringLiteral("削除"), ui::TwipsRect(960, 1680, 615, 255));
    connect(pDel, &QPushButton::clicked, this, &PSelect::PDel_Click);

    WrapCheckBox* kidou = ui::MakeCheckBox(this, "KidouCheck", QStringLiteral("このユーザで自動起動する"),
                                           ui::TwipsRect(1800, 1560, 1455, 495));
    QPalette checkPal = kidou->palette();
    checkPal.setColor(QPalette::Window, background);
    kidou->setPalette(checkPal);
    kidouCheck_ = kidou;

    setTabOrder(pList_, sentaku);
    setTabOrder(sentaku, cancel);
    setTabOrder(cancel, pNew);
    setTabOrder(pNew, pDel);
    setTabOrder(pDel, kidou);
    // Focus starts on the list, so the arrow keys move through the players at once.
    pList_->setFocus();

    // Runs last because it fills pList_ and sets kidouCheck_, both built above.
    PSelect_Load();
}

void PSelect::PSelect_Load() {
    // Opens 1000 twips right of and below the owner's position; without an owner Qt's own
    // placement stays.
    if (QWidget* owner = parentWidget()) move(owner->pos() + QPoint(ui::Twips(1000), ui::Twips(1000)));
    const std::string start = services_.settings.GetSetting(kStartApp, kStartSection, kStartKey, "");
    // Any stored name ticks the box; an empty setting means no automatic start.
    kidouCheck_->setChecked(!start.empty());
    ListDisp();
}

void PSelect::ListDisp() {
    pList_->clear();
    for (const std::string& name : ListUserNames()) pList_->addItem(ui::Q(name));
    // With no current row and no selection, 選択 and 削除 do nothing until the player picks a row
    // again.
    pList_->setCurrentRow(-1);
    pList_->clearSelection();
}

void PSelect::SelectUser() {
    const QList<QListWidgetItem*> selected = pList_->selectedItems();
    // Without a selection nothing happens and the dialog stays open.
    if (selected.isEmpty()) return;
    const std::string name = ui::S(selected.first()->text());
    if (!FileExists(UserFileName(name))) {
        // A file "a.b.lgd" is listed as "a", and a file may vanish meanwhile.
        services_.dialogs.MsgBox("「" + name + "」のデータファイル " + UserFileName(name) + " が見つかりません。",
                                 ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    // Loaded first: a player that cannot be opened here does not become the
    // start-up player either.
    if (!loadUser_(name)) return;
    // Reached only after a successful load. A ticked box stores this name; an unticked one stores
    // "", which PSelect_Load reads as no automatic start.
    services_.settings.SaveSetting(kStartApp, kStartSection, kStartKey, kidouCheck_->isChecked() ? name : "");
    accept();
}

void PSelect::MakeFile(const std::string& fileName) {
    // An existing file is never overwritten; if one appeared after PNew_Click checked, this
    // returns without a message.
    if (FileExists(fileName)) return;
    if (!storage::CreateNewUserFile(fileName)) {
        services_.dialogs.MsgBox("ファイル " + fileName + " を作成できませんでした。", ui::Buttons::OK,
                                 ui::Icon::Exclamation);
    }
}

void PSelect::PNew_Click() {
    std::string typed;
    // An empty answer creates nothing and only rebuilds the list.
    services_.dialogs.InputBox("新規ユーザ名を入力して下さい。", "新規ユーザ入力", "", typed);
    if (!typed.empty()) {
        // Surrounding whitespace is trimmed before the rules are checked, so " a " creates the
        // user "a".
        const std::string trimmed = ui::S(ui::Q(typed).trimmed());
        const std::string problem = UserNameProblem(trimmed);
        if (!problem.empty()) {
            services_.dialogs.MsgBox(problem, ui::Buttons::OK, ui::Icon::Exclamation);
            return;
        }
        // A look-alike ("〜") becomes the character every text of the program
        // is stored with ("～"); the list below shows the name as created.
        const std::string name = storage::StorableText(trimmed).value_or(trimmed);
        // UserNameProblem has already refused names StorableText cannot hold, so this is the
        // stored form: typing "a〜" is refused when "a～.lgd" exists.
        const std::string fileName = UserFileName(name);
        if (FileExists(fileName)) {
            services_.dialogs.MsgBox("そのユーザは既に存在しています");
            return;
        }
        // MakeFile shows its own message on failure; the list is rebuilt either way.
        MakeFile(fileName);
    }
    ListDisp();
}

void PSelect::PDel_Click() {
    const QList<QListWidgetItem*> selected = pList_->selectedItems();
    if (selected.isEmpty()) return;
    const std::string name = ui::S(selected.first()->text());
    const ui::Answer a =
        services_.dialogs.MsgBox("'" + name + "' を削除します。\r\nこのデータは失われます。よろしいですか？",
                                 ui::Buttons::OKCancel, ui::Icon::Exclamation, "確認");
    // Any answer but OK leaves the file alone.
    if (a != ui::Answer::OK) return;
    // A player open in a Ledgo window (this one's included) keeps its file:
    // that window would save it back, or lose what it holds. The lock is
    // held while the file goes, so no window opens it meanwhile.
    storage::LedgerLock lock;
    if (lock.Acquire(UserFileName(name)) == storage::LedgerLock::Outcome::kHeldElsewhere) {
        services_.dialogs.MsgBox("'" + name + "' は開いているLedgoのウィンドウで使われているため、削除できません。\r\n" +
                                     "そのウィンドウで別のプレーヤーを選ぶか、Ledgoを終了してから削除して下さい。",
                                 ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    // unlink, not remove: a folder of that name is no user and stays.
    if (::unlink(UserFileName(name).c_str()) != 0) {
        // On failure the recovery copy is kept, since its file still exists.
        services_.dialogs.MsgBox("'" + name + "' のファイル " + UserFileName(name) + " を削除できませんでした。",
                                 ui::Buttons::OK, ui::Icon::Exclamation);
    } else {
        // Changes kept for recovery belonged to the file that is gone.
        storage::RemoveRecoveryCopy(storage::RecoveryFileFor(name));
    }
    // Rebuilt after success and failure alike, which also clears the selection.
    ListDisp();
}
