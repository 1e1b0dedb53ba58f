#include "shell/about.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "ui/look.h"
#include "ui/widgets.h"

About::About(QWidget* parent) : QDialog(parent) {
    InitAssets();
    setObjectName("About");
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::JapaneseFont(9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 248));
    setPalette(pal);
    setAutoFillBackground(true);

    ui::MakePicture(this, "AboutIcon", QPixmap(QStringLiteral(":/pictures/ledgo.png")),
                    ui::TwipsRect(240, 240, 960, 960));

    QLabel* name = ui::MakeLabel(this, "AppName", QStringLiteral("Ledgo３"), ui::TwipsRect(1440, 240, 2760, 435));
    name->setFont(ui::JapaneseFont(15.75, true));
    ui::MakeLabel(this, "Version", QStringLiteral("Version %1").arg(QStringLiteral(LEDGO_VERSION)),
                  ui::TwipsRect(1440, 720, 2760, 255));
    ui::MakeLabel(this, "Purpose", QStringLiteral("パチンコ収支管理ソフト"), ui::TwipsRect(1440, 1000, 2760, 255));

    QPushButton* ok = ui::MakeButton(this, "OKButton", QStringLiteral("OK"), ui::TwipsRect(1800, 1440, 1095, 375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(ui::Twips(4440), ui::Twips(2040));
}
