// Paints the statistics window's pictures: the title banner (248 x 55) and
// the advice character (70 x 147). Run by tools/make_stats_assets.sh; the
// PNG files it writes are kept in assets/ and listed in assets/stats.qrc.
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// This returns the first of four Japanese font families that is installed, or an empty string.
// main stops when it is empty, so neither picture is painted in whatever face Qt would fall back
// to.
QString JapaneseFamily() {
    for (const char* f : {"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "VL PGothic"}) {
        if (QFontDatabase::families().contains(QString::fromUtf8(f))) return QString::fromUtf8(f);
    }
    return QString();
}

QImage Banner() {
    QImage img(248, 55, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The gradient runs top to bottom over the banner's 55 px, from pale yellow to orange.
    QLinearGradient sky(0, 0, 0, 55);
    sky.setColorAt(0, QColor(255, 236, 140));
    sky.setColorAt(1, QColor(255, 170, 60));
    p.setPen(QPen(QColor(200, 90, 20), 2));
    p.setBrush(sky);
    // The 2-px border is drawn on a rectangle inset by 1 px so it stays within the 248 x 55
    // canvas.
    p.drawRoundedRect(QRectF(1, 1, 246, 53), 12, 12);

    // A small bar chart with a rising line on the left.
    const int bars[4] = {14, 22, 18, 30};
    for (int i = 0; i < 4; ++i) {
        // Bars are 7 px wide every 9 px and all stand on y 44, so bar i's top is 44 minus its
        // height. They alternate red and blue, starting with red.
        const QRectF bar(14 + i * 9, 44 - bars[i], 7, bars[i]);
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? QColor(40, 110, 220) : QColor(230, 60, 60));
        p.drawRect(bar);
    }
    // The green line climbs in three segments from (12, 40) to (50, 12), dipping once at (34, 33).
    // The brown baseline at y 45 then runs just under the bars.
    p.setPen(QPen(QColor(0, 140, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 40), QPointF(24, 28));
    p.drawLine(QPointF(24, 28), QPointF(34, 33));
    p.drawLine(QPointF(34, 33), QPointF(50, 12));
    p.setPen(QPen(QColor(90, 60, 20), 1.5));
    p.drawLine(QPointF(11, 45), QPointF(52, 45));

    // Title with a white outline.
    QFont title(JapaneseFamily());
    title.setPixelSize(30);
    title.setBold(true);
    QPainterPath text;
    // The title's baseline is at y 39 and it starts at x 64, clear of the chart, which ends near x
    // 52.
    text.addText(QPointF(64, 39), title, QString::fromUtf8("統計表示"));
    // The 5-px white stroke goes first and the red fill with its thin dark edge goes over it,
    // leaving a white halo about 2.5 px wide outside the letters.
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(QPen(QColor(150, 40, 10), 1));
    p.setBrush(QColor(190, 30, 20));
    p.drawPath(text);

    QFont small(JapaneseFamily());
    small.setPixelSize(10);
    small.setBold(true);
    p.setFont(small);
    p.setPen(QColor(120, 60, 10));
    // The text is right-aligned in a box ending at x 242, 6 px short of the banner's right edge.
    p.drawText(QRectF(190, 38, 52, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ledgo3"));
    return img;
}

QImage Character() {
    QImage img(70, 147, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Parts are painted back to front, so each later part hides the joins of the earlier ones. The
    // order is hair behind, legs, dress, collar, arms, sleeves, neck and face, then fringe and
    // facial details.
    const QColor hair(110, 60, 30), hairLight(150, 90, 45), skin(255, 222, 196), skinEdge(220, 170, 140);
    const QColor dress(240, 110, 150), dressEdge(190, 60, 100), outline(80, 40, 30);

    // Hair behind the head, down to the shoulders.
    QPainterPath back;
    back.moveTo(14, 30);
    back.cubicTo(10, 6, 60, 6, 56, 30);
    back.lineTo(58, 60);
    back.cubicTo(50, 64, 20, 64, 12, 60);
    back.closeSubpath();
    p.setPen(QPen(outline, 1));
    p.setBrush(hair);
    p.drawPath(back);

    // Legs and shoes.
    p.setPen(QPen(skinEdge, 1));
    p.setBrush(skin);
    // The legs run from y 112, above the dress hem at 116, down to 138. The shoes are drawn
    // afterwards from y 136, so they cover the legs' ends.
    p.drawRect(QRectF(26, 112, 6, 26));
    p.drawRect(QRectF(38, 112, 6, 26));
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(150, 40, 60));
    p.drawRoundedRect(QRectF(23, 136, 11, 7), 3, 3);
    p.drawRoundedRect(QRectF(36, 136, 11, 7), 3, 3);

    // Dress.
    QPainterPath body;
    body.moveTo(27, 52);
    body.lineTo(43, 52);
    body.cubicTo(48, 60, 50, 72, 49, 84);
    body.lineTo(58, 116);
    body.cubicTo(44, 121, 26, 121, 12, 116);
    body.lineTo(21, 84);
    body.cubicTo(20, 72, 22, 60, 27, 52);
    body.closeSubpath();
    QLinearGradient cloth(0, 52, 0, 120);
    cloth.setColorAt(0, dress.lighter(110));
    cloth.setColorAt(1, dress.darker(110));
    p.setPen(QPen(dressEdge, 1));
    p.setBrush(cloth);
    p.drawPath(body);
    // Collar and ribbon.
    p.setPen(QPen(QColor(200, 200, 210), 1));
    p.setBrush(Qt::white);
    QPainterPath collar;
    collar.moveTo(27, 52);
    collar.lineTo(35, 62);
    collar.lineTo(43, 52);
    collar.lineTo(39, 51);
    collar.lineTo(35, 56);
    collar.lineTo(31, 51);
    collar.closeSubpath();
    p.drawPath(collar);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 220));
    p.drawEllipse(QPointF(35, 63), 3, 2.5);
    // Belt.
    p.setBrush(dressEdge);
    p.drawRect(QRectF(22, 83, 27, 3));

    // Left arm down, right arm raised with a pointing finger.
    p.setPen(QPen(skinEdge, 1));
    p.setBrush(skin);
    QPainterPath leftArm;
    leftArm.moveTo(26, 56);
    leftArm.cubicTo(17, 66, 15, 80, 16, 92);
    leftArm.lineTo(21, 92);
    leftArm.cubicTo(21, 80, 23, 68, 29, 60);
    leftArm.closeSubpath();
    p.drawPath(leftArm);
    p.drawEllipse(QPointF(18.5, 94), 3.5, 3.5);
    QPainterPath rightArm;
    rightArm.moveTo(43, 56);
    rightArm.cubicTo(52, 58, 57, 50, 59, 40);
    rightArm.lineTo(63, 41);
    rightArm.cubicTo(61, 54, 54, 64, 42, 62);
    rightArm.closeSubpath();
    p.drawPath(rightArm);
    p.drawEllipse(QPointF(61, 38), 3.5, 3.5);
    // The thin rounded bar rising from the raised hand at (61, 38) to y 28 is the pointing finger.
    p.drawRoundedRect(QRectF(60, 28, 2.6, 9), 1.3, 1.3);
    // Sleeves.
    p.setPen(QPen(dressEdge, 1));
    p.setBrush(dress);
    p.drawEllipse(QPointF(27, 57), 4.5, 5);
    p.drawEllipse(QPointF(44, 57), 4.5, 5);

    // Neck and face.
    p.setPen(QPen(skinEdge, 1));
    p.setBrush(skin);
    // The neck and face come after the arms and sleeves, so the head covers where the shoulders
    // meet it.
    p.drawRect(QRectF(32, 44, 6, 8));
    p.drawEllipse(QPointF(35, 31), 16, 17);

    // Fringe.
    QPainterPath fringe;
    fringe.moveTo(18, 30);
    fringe.cubicTo(16, 10, 54, 10, 52, 30);
    fringe.cubicTo(48, 22, 44, 20, 40, 19);
    fringe.lineTo(38, 25);
    fringe.lineTo(34, 19);
    fringe.lineTo(29, 26);
    fringe.lineTo(27, 20);
    fringe.cubicTo(22, 22, 20, 26, 18, 30);
    fringe.closeSubpath();
    QLinearGradient shine(0, 12, 0, 30);
    shine.setColorAt(0, hairLight);
    shine.setColorAt(1, hair);
    p.setPen(QPen(outline, 1));
    p.setBrush(shine);
    p.drawPath(fringe);
    // Hair ornament.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QPointF(47, 18), 3, 3);

    // Eyes with highlights, brows, blush and a smile.
    for (double x : {28.5, 41.5}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 35, 25));
        p.drawEllipse(QPointF(x, 33), 2.8, 3.8);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x + 0.9, 31.6), 1.0, 1.2);
        p.setPen(QPen(outline, 0.9));
        p.drawLine(QPointF(x - 3, 27.5), QPointF(x + 2.5, 27));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 150, 140));
    p.drawEllipse(QPointF(24.5, 39), 3, 1.8);
    p.drawEllipse(QPointF(45.5, 39), 3, 1.8);
    p.setPen(QPen(QColor(190, 60, 60), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 200 degrees and sweeps 140, through the bottom of its 8 x 6 box, so the
    // mouth curves upward into a smile.
    p.drawArc(QRectF(31, 37, 8, 6), 200 * 16, 140 * 16);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // This folder is not created here; QImage::save does not make folders, so it must already
    // exist.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    // The font check comes before any painting, and a missing family ends the run with 1 before
    // any file is written.
    if (JapaneseFamily().isEmpty()) {
        std::fprintf(stderr, "make_stats_assets: no Japanese font found (install fonts-noto-cjk)\n");
        return 1;
    }
    bool ok = Banner().save(dir + "/stats_banner.png");
    // The second save is evaluated before && ok, so it is attempted even when the first failed.
    // Each format is taken from the .png suffix.
    ok = Character().save(dir + "/advice_neichan.png") && ok;
    if (!ok) {
        std::fprintf(stderr, "make_stats_assets: cannot write into %s\n", qPrintable(dir));
        return 1;
    }
    return 0;
}
