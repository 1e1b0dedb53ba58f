/*
 * Builds a fixed-size version dialog from an icon, the application name, the version taken from
 * LEDGO_VERSION and a one-line purpose, each placed at a fixed rectangle in twips. The OK button
 * accepts the dialog.
 */
#include "shell/about.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/look.h"
#include "ui/widgets.h"

About::About(QWidget* parent) : QDialog(parent) {
    // InitAssets runs before the pixmap is loaded from the ":/" resource path.
    InitAssets();
    setObjectName("About");
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    // The title bar gets only a close button, with no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::JapaneseFont(9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 248));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setObjectName("AboutIcon");
    icon->setPixmap(QPixmap(QStringLiteral(":/pictures/ledgo.png")));
    // The picture is scaled to fill the 960-twip square.
    icon->setScaledContents(true);
    icon->setGeometry(ui::TwipsRect(240, 240, 960, 960));

    auto* name = MakeLabel("AppName", QStringLiteral("Ledgo３"), this);
    name->setFont(ui::JapaneseFont(15.75, true));
    name->setGeometry(ui::TwipsRect(1440, 240, 2760, 435));

    // QStringLiteral needs a string literal, so LEDGO_VERSION must expand to one.
    auto* version = MakeLabel("Version", QStringLiteral("Version %1").arg(QStringLiteral(LEDGO_VERSION)), this);
    version->setGeometry(ui::TwipsRect(1440, 720, 2760, 255));

    auto* note = MakeLabel("Purpose", QStringLiteral("パチンコ収支管理ソフト"), this);
    note->setGeometry(ui::TwipsRect(1440, 1000, 2760, 255));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OKButton");
    ok->setGeometry(ui::TwipsRect(1800, 1440, 1095, 375));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // A fixed size stops resizing, which keeps the absolute geometries above in place.
    setFixedSize(ui::Twips(4440), ui::Twips(2040));
}
