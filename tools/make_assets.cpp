// Paints Ledgo's pictures into a folder: the title picture, the decorations,
// the picture-button icons, the player icon, the editors' arrow and the
// desktop icon. Everything is drawn here, nothing is taken from elsewhere.
//
//   cmake --build <build> --target make_assets
//   QT_QPA_PLATFORM=offscreen <build>/make_assets assets
//
// Sizes are the on-screen sizes at 96 dpi of the frames the pictures fill.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

// Every picture starts from a fully transparent premultiplied-alpha canvas, so whatever is not
// painted stays see-through in the saved PNG.
QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Each painter gets the same three hints, so edges, text and scaled drawing are smoothed in every
// picture.
void Begin(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A silver pachinko ball with a highlight.
void Ball(QPainter& p, QPointF c, double r) {
    // The gradient centre sits up and to the left of the ball's centre, by 0.35 r and 0.4 r, with
    // a reach of 1.3 r. The white spot therefore lands upper left and the far edge darkens; for r
    // = 11 the spot is about 3.9 px left and 4.4 px up.
    QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.4), r * 1.3);
    g.setColorAt(0.0, QColor(255, 255, 255));
    g.setColorAt(0.35, QColor(210, 214, 222));
    g.setColorAt(0.8, QColor(120, 126, 140));
    g.setColorAt(1.0, QColor(70, 74, 86));
    // With no pen the ball has no outline, so its size is exactly the radius given.
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

QFont Face(int pixelSize, bool bold, bool italic = false) {
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    // Pixel sizes, not point sizes, keep the text in step with the picture's pixels whatever the
    // screen's dpi.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Title picture: logo on the left, a dark field on the right where the
// player's name is written in white.
QImage Title() {
    const int w = 289, h = 46;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Begin(p);
    // The fill runs left to right, from red across the logo to dark blue. The turn falls between
    // 38% and 48% of the width, about x 110 to 139, which leaves the right field dark for the
    // white name.
    QLinearGradient bg(0, 0, w, 0);
    bg.setColorAt(0.0, QColor(200, 30, 40));
    bg.setColorAt(0.38, QColor(120, 20, 70));
    bg.setColorAt(0.48, QColor(30, 30, 90));
    bg.setColorAt(1.0, QColor(10, 20, 60));
    p.fillRect(img.rect(), bg);
    // Gold rim.
    p.setPen(QPen(QColor(240, 200, 80), 2));
    p.setBrush(Qt::NoBrush);
    // A 2-px pen centred on a rectangle inset by 1 px covers 0 to 2 px from each edge, so the
    // whole rim stays inside the canvas.
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    // Light rays behind the logo.
    p.save();
    // The clip keeps the rays inside the gold rim, and save/restore limits that clip to the rays
    // alone.
    p.setClipRect(QRect(2, 2, w - 4, h - 4));
    p.setPen(Qt::NoPen);
    // One radial fade, 80 px around the logo point (62, 23), serves every ray, so the rays thin
    // out with distance and vanish well before their 120-px ends.
    QRadialGradient fade(QPointF(62, 23), 80);
    fade.setColorAt(0.0, QColor(255, 230, 120, 70));
    fade.setColorAt(1.0, QColor(255, 230, 120, 0));
    for (int i = 0; i < 12; ++i) {
        // Twelve rays start every 30 degrees and each spans 12, leaving 18-degree gaps; ray 1, for
        // example, runs from 30 to 42 degrees.
        const double a0 = i * 30.0 * M_PI / 180.0, a1 = a0 + 12.0 * M_PI / 180.0;
        QPainterPath ray;
        const QPointF o(62, 23);
        ray.moveTo(o);
        ray.lineTo(o + QPointF(std::cos(a0), std::sin(a0)) * 120);
        ray.lineTo(o + QPointF(std::cos(a1), std::sin(a1)) * 120);
        ray.closeSubpath();
        p.setBrush(fade);
        p.drawPath(ray);
    }
    p.restore();
    // Logo text with a dark outline.
    QFont f = Face(27, true, true);
    QPainterPath text;
    // addText places the text by its baseline, so y 33 puts the letters' foot low in the 46-px
    // frame.
    text.addText(10, 33, f, QStringLiteral("Ledgo"));
    QLinearGradient gold(0, 10, 0, 34);
    gold.setColorAt(0.0, QColor(255, 250, 200));
    gold.setColorAt(0.5, QColor(255, 210, 60));
    gold.setColorAt(1.0, QColor(200, 130, 20));
    // The dark 3-px outline is stroked first and the gold fill is drawn over it. The fill hides
    // the inner half of the stroke, leaving a 1.5-px edge outside the letters.
    p.setPen(QPen(QColor(60, 10, 20), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(text);
    // The "3" as a ball.
    Ball(p, QPointF(104, 24), 11);
    p.setFont(Face(15, true));
    p.setPen(QColor(150, 20, 30));
    // The 22-px square runs from 93 to 115 and 13 to 35, so it is centred on the ball at (104, 24)
    // and the digit sits in the ball's middle.
    p.drawText(QRectF(93, 13, 22, 22), Qt::AlignCenter, QStringLiteral("3"));
    // Small balls along the right field's top and bottom edge.
    for (int x = 140; x < w - 6; x += 16) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawEllipse(QPointF(x, 6), 1.6, 1.6);
        p.drawEllipse(QPointF(x + 8, h - 6), 1.6, 1.6);
    }
    return img;
}

// The main window's large decoration: a pachinko machine face.
QImage MachineDecoration() {
    const int w = 204, h = 241;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Begin(p);
    // Cabinet.
    QLinearGradient cab(0, 0, w, h);
    cab.setColorAt(0.0, QColor(230, 60, 60));
    cab.setColorAt(1.0, QColor(140, 20, 40));
    p.fillRect(img.rect(), cab);
    p.setPen(QPen(QColor(255, 215, 90), 3));
    p.setBrush(Qt::NoBrush);
    // A rounded gold frame sits 5 px inside the cabinet's edge.
    p.drawRoundedRect(QRectF(5, 5, w - 10, h - 10), 10, 10);
    // Glass field.
    const QRectF field(16, 16, w - 32, 160);
    // The ellipse's edge is 86 px across and 80 px down from the centre, only about 0.73 to 0.78
    // of the 110-px reach, so the darkest stop is never fully shown.
    QRadialGradient glass(field.center(), 110);
    glass.setColorAt(0.0, QColor(60, 150, 230));
    glass.setColorAt(1.0, QColor(10, 40, 110));
    p.setPen(QPen(QColor(230, 230, 240), 2));
    p.setBrush(glass);
    p.drawEllipse(field);
    // Rail.
    p.setPen(QPen(QColor(210, 215, 225), 2));
    p.setBrush(Qt::NoBrush);
    // Qt measures arc angles in sixteenths of a degree, so the rail starts at 20 degrees and
    // sweeps 250, 6 px inside the glass edge.
    p.drawArc(field.adjusted(6, 6, -6, -6), 20 * 16, 250 * 16);
    // Nails.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 225, 160));
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 12; ++col) {
            // Odd rows shift by half the 12-px spacing to stagger the nails; row 1, column 0 lands
            // at (40, 55).
            const double x = field.left() + 18 + col * 12 + (row % 2) * 6;
            const double y = field.top() + 26 + row * 13;
            const QPointF c(x, y);
            const QPointF d = c - field.center();
            const double rx = field.width() / 2 - 14, ry = field.height() / 2 - 14;
            // A nail is kept only inside an ellipse 14 px smaller than the glass on each side,
            // with radii 72 and 66. It must also lie outside a 56 x 48 box around the centre,
            // which covers the 54 x 36 reel screen.
            if ((d.x() * d.x()) / (rx * rx) + (d.y() * d.y()) / (ry * ry) > 1.0) continue;
            if (std::abs(d.x()) < 28 && std::abs(d.y()) < 24) continue;  // the centre screen
            p.drawEllipse(c, 1.4, 1.4);
        }
    }
    // Centre screen with three reels showing 7 7 7.
    const QRectF screen(field.center().x() - 27, field.center().y() - 21, 54, 36);
    p.setPen(QPen(QColor(255, 215, 90), 2));
    p.setBrush(QColor(20, 20, 30));
    p.drawRoundedRect(screen, 4, 4);
    p.setFont(Face(20, true));
    for (int i = 0; i < 3; ++i) {
        p.setPen(i == 1 ? QColor(255, 230, 80) : QColor(255, 80, 80));
        // Three 17-px cells starting 2 px in fill 51 of the screen's 54 px. The middle 7 is yellow
        // and the outer two are red.
        p.drawText(QRectF(screen.left() + 2 + i * 17, screen.top(), 17, screen.height()), Qt::AlignCenter,
                   QStringLiteral("7"));
    }
    // Start pocket under the screen.
    p.setPen(QPen(QColor(255, 215, 90), 1.5));
    p.setBrush(QColor(240, 240, 250));
    p.drawRoundedRect(QRectF(field.center().x() - 9, field.center().y() + 28, 18, 9), 3, 3);
    // Balls on their way down.
    Ball(p, QPointF(52, 58), 4);
    Ball(p, QPointF(70, 110), 4);
    Ball(p, QPointF(140, 92), 4);
    Ball(p, QPointF(128, 140), 4);
    // Tray with balls.
    const QRectF tray(22, 186, w - 44, 36);
    QLinearGradient t(0, tray.top(), 0, tray.bottom());
    t.setColorAt(0.0, QColor(250, 250, 255));
    t.setColorAt(1.0, QColor(170, 175, 190));
    p.setPen(QPen(QColor(90, 90, 110), 1));
    p.setBrush(t);
    p.drawRoundedRect(tray, 14, 14);
    // Eleven balls 12 px apart start 20 px into the tray, with every odd one raised 3 px so they
    // look heaped. The last ball sits at x 162, inside the tray's right end at 182.
    for (int i = 0; i < 11; ++i) Ball(p, QPointF(tray.left() + 20 + i * 12, tray.top() + 20 - (i % 2) * 3), 5.2);
    // Handle.
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(240, 200, 70));
    p.drawEllipse(QPointF(w - 20, h - 14), 7, 7);
    return img;
}

// Decoration above the picture buttons.
QImage MenuBanner() {
    const int w = 128, h = 32;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Begin(p);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0.0, QColor(255, 250, 220));
    bg.setColorAt(1.0, QColor(255, 220, 140));
    p.setPen(QPen(QColor(200, 120, 20), 1.5));
    p.setBrush(bg);
    // On a 30-px-high rectangle a radius of 15 makes both ends full half circles, and the 8-px
    // balls sit inside those ends.
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 15, 15);
    Ball(p, QPointF(16, 16), 8);
    Ball(p, QPointF(w - 16, 16), 8);
    QPainterPath text;
    // The text is built at the origin first because its size is only known from its bounding box.
    // It is then moved so that the box's centre lands on the banner's centre, (64, 16).
    text.addText(0, 0, Face(19, true, true), QStringLiteral("MENU"));
    const QRectF r = text.boundingRect();
    text.translate(w / 2.0 - r.center().x(), h / 2.0 - r.center().y());
    // The same stroke-then-fill order as the title logo leaves a white edge about 1.5 px wide
    // around the red letters.
    p.setPen(QPen(QColor(255, 255, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 30, 50));
    p.drawPath(text);
    return img;
}

// Round coloured plate behind the icon drawings.
void Plate(QPainter& p, int size, QColor base) {
    // The light centre is at 0.35 and 0.3 of the size and the fade reaches 0.8 of it; for size 33
    // that is (11.55, 9.9) with radius 26.4. Each plate is therefore brightest upper left and
    // darkens toward the lower right.
    QRadialGradient g(QPointF(size * 0.35, size * 0.3), size * 0.8);
    g.setColorAt(0.0, base.lighter(150));
    g.setColorAt(1.0, base.darker(120));
    p.setPen(QPen(base.darker(170), 1));
    p.setBrush(g);
    // The half-pixel inset puts the 1-px border on whole pixel rows and columns. The corner radius
    // is 22% of the size, about 7.3 px for 33.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size * 0.22, size * 0.22);
}

// Data entry: a ledger page and a pencil.
QImage InputIcon() {
    const int s = 33;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    Plate(p, s, QColor(70, 150, 80));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(255, 255, 250));
    p.drawRect(QRectF(6.5, 5.5, 17, 22));
    p.setPen(QPen(QColor(120, 150, 220), 1));
    // Ruled lines fall at y 10, 14, 18 and 22, each moved half a pixel down so a 1-px line fills
    // exactly one pixel row.
    for (int y = 10; y <= 24; y += 4) p.drawLine(QPointF(8.5, y + 0.5), QPointF(21.5, y + 0.5));
    // Pencil.
    p.save();
    // The pencil is drawn upright around the origin, with the body from -12 to 4, the eraser above
    // it and the tip below. It is then moved to (23, 19) and turned 40 degrees; save/restore
    // confines that transform to the pencil.
    p.translate(23, 19);
    p.rotate(40);
    p.setPen(QPen(QColor(60, 40, 10), 1));
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(QRectF(-3, -12, 6, 16));
    p.setBrush(QColor(240, 170, 160));
    p.drawRect(QRectF(-3, -15, 6, 3));
    QPainterPath tip;
    tip.moveTo(-3, 4);
    tip.lineTo(3, 4);
    tip.lineTo(0, 10);
    tip.closeSubpath();
    p.setBrush(QColor(240, 220, 180));
    p.drawPath(tip);
    p.restore();
    return img;
}

// Statistics: bars and a rising line.
QImage DispIcon() {
    const int s = 33;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    Plate(p, s, QColor(60, 100, 200));
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.drawLine(QPointF(6, 6), QPointF(6, 27));
    p.drawLine(QPointF(6, 27), QPointF(28, 27));
    const int heights[] = {8, 13, 10, 17};
    const QColor colours[] = {QColor(255, 220, 80), QColor(255, 140, 80), QColor(120, 230, 140), QColor(255, 90, 110)};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(40, 40, 60), 0.8));
        p.setBrush(colours[i]);
        // Bars start at x 8.5, 5 px apart and 4 px wide, and stand on the axis at y 27, so bar i's
        // top is 27 minus its height; the tallest, at 17, reaches y 10.
        p.drawRect(QRectF(8.5 + i * 5, 27 - heights[i], 4, heights[i]));
    }
    p.setPen(QPen(QColor(255, 255, 255), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF line[] = {{8, 20}, {14, 15}, {19, 17}, {27, 7}};
    p.drawPolyline(line, 4);
    return img;
}

// Save: a floppy disk.
QImage SaveIcon() {
    const int s = 25;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    // The body path cuts the top-right corner diagonally from (19.5, 2.5) to (22.5, 5.5), the
    // disk's notched corner.
    QPainterPath body;
    body.moveTo(2.5, 2.5);
    body.lineTo(19.5, 2.5);
    body.lineTo(22.5, 5.5);
    body.lineTo(22.5, 22.5);
    body.lineTo(2.5, 22.5);
    body.closeSubpath();
    p.setPen(QPen(QColor(20, 30, 70), 1));
    p.setBrush(QColor(50, 80, 170));
    p.drawPath(body);
    p.setBrush(QColor(220, 225, 235));
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(50, 80, 170));
    // Painted in the body colour over the light shutter, this small rectangle shows as an opening
    // in it.
    p.drawRect(QRectF(13.5, 3.5, 2.5, 5));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(5.5, 13.5, 14, 9));
    p.setPen(QPen(QColor(200, 60, 60), 1));
    p.drawLine(QPointF(7.5, 16.5), QPointF(17.5, 16.5));
    p.drawLine(QPointF(7.5, 19.5), QPointF(17.5, 19.5));
    return img;
}

// Store: a shop front with a striped awning.
QImage StoreIcon() {
    const int s = 33;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    Plate(p, s, QColor(240, 170, 60));
    p.setPen(QPen(QColor(70, 40, 20), 1));
    p.setBrush(QColor(255, 250, 235));
    p.drawRect(QRectF(6.5, 13.5, 20, 14));
    // Awning.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(i % 2 ? QColor(255, 255, 255) : QColor(220, 40, 50));
        QPainterPath a;
        a.moveTo(5 + i * 4.6, 8);
        a.lineTo(9.6 + i * 4.6, 8);
        a.lineTo(9.6 + i * 4.6, 13);
        a.arcTo(QRectF(5 + i * 4.6, 10.7, 4.6, 4.6), 0, -180);
        a.closeSubpath();
        p.drawPath(a);
    }
    // Sign, door and window.
    p.setBrush(QColor(220, 40, 50));
    p.drawRect(QRectF(9.5, 3.5, 14, 4));
    p.setBrush(QColor(120, 180, 230));
    p.drawRect(QRectF(9.5, 17.5, 6, 10));
    p.drawRect(QRectF(18.5, 17.5, 6, 5));
    Ball(p, QPointF(21.5, 25), 2.2);
    return img;
}

// Machine: a small pachinko machine face.
QImage MachineIcon() {
    const int s = 33;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    Plate(p, s, QColor(170, 70, 190));
    p.setPen(QPen(QColor(60, 20, 40), 1));
    p.setBrush(QColor(230, 60, 70));
    p.drawRoundedRect(QRectF(6.5, 3.5, 20, 26), 3, 3);
    p.setPen(QPen(QColor(230, 230, 240), 1));
    p.setBrush(QColor(40, 110, 210));
    p.drawEllipse(QRectF(8.5, 5.5, 16, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 120));
    for (int i = 0; i < 3; ++i) {
        // The nails form a 3 x 3 grid 4.5 px across and 4 px down. The dark screen drawn next
        // covers only the middle one, at (16.5, 13).
        for (int j = 0; j < 3; ++j) p.drawEllipse(QPointF(12 + i * 4.5, 9 + j * 4), 0.8, 0.8);
    }
    p.setBrush(QColor(20, 20, 30));
    p.drawRect(QRectF(14, 11.5, 5, 4));
    p.setPen(QPen(QColor(60, 60, 70), 0.8));
    p.setBrush(QColor(230, 230, 240));
    p.drawRoundedRect(QRectF(9, 22.5, 15, 5), 2, 2);
    Ball(p, QPointF(13, 25), 1.6);
    Ball(p, QPointF(17, 25), 1.6);
    Ball(p, QPointF(21, 25), 1.6);
    return img;
}

// Exit: a door with an arrow leaving it.
QImage EndIcon() {
    const int s = 33;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    Plate(p, s, QColor(200, 60, 60));
    p.setPen(QPen(QColor(60, 30, 10), 1));
    p.setBrush(QColor(150, 95, 50));
    p.drawRect(QRectF(6.5, 5.5, 13, 22));
    p.setBrush(QColor(110, 60, 25));
    // The leaf shares the frame's left edge and runs to x 14.5, with its far side longer than its
    // near side, so the door reads as swung open.
    QPainterPath door;
    door.moveTo(6.5, 5.5);
    door.lineTo(14.5, 8.5);
    door.lineTo(14.5, 29.5);
    door.lineTo(6.5, 27.5);
    door.closeSubpath();
    p.drawPath(door);
    p.setBrush(QColor(255, 220, 80));
    p.drawEllipse(QPointF(12.5, 18), 1.2, 1.2);
    // Arrow to the right.
    QPainterPath arrow;
    arrow.moveTo(17, 15);
    arrow.lineTo(23, 15);
    arrow.lineTo(23, 11);
    arrow.lineTo(29, 17.5);
    arrow.lineTo(23, 24);
    arrow.lineTo(23, 20);
    arrow.lineTo(17, 20);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(60, 40, 0), 1));
    p.setBrush(QColor(255, 235, 90));
    p.drawPath(arrow);
    return img;
}

// The player selection's icon: two players.
QImage PlayerIcon() {
    const int s = 32;
    QImage img = Canvas(s, s);
    QPainter p(&img);
    Begin(p);
    // The lambda draws one person from a head position and scale. The body is a closed cubic from
    // 7 units left to 7 right, ending 17 below the head, and the 4.5-unit head goes on top to
    // cover the body's upper curve.
    auto person = [&](QPointF head, double scale, QColor colour) {
        p.setPen(QPen(colour.darker(180), 1));
        p.setBrush(colour);
        QPainterPath body;
        body.moveTo(head + QPointF(-7 * scale, 17 * scale));
        body.cubicTo(head + QPointF(-7 * scale, 7 * scale), head + QPointF(7 * scale, 7 * scale),
                     head + QPointF(7 * scale, 17 * scale));
        body.closeSubpath();
        p.drawPath(body);
        QRadialGradient g(head + QPointF(-1.5 * scale, -1.5 * scale), 6 * scale);
        g.setColorAt(0.0, QColor(255, 235, 210));
        g.setColorAt(1.0, QColor(230, 180, 140));
        p.setBrush(g);
        p.drawEllipse(head, 4.5 * scale, 4.5 * scale);
    };
    // The smaller green person is drawn first so the larger blue one overlaps it in front.
    person(QPointF(21, 9), 0.85, QColor(80, 160, 90));
    person(QPointF(12, 12), 1.0, QColor(50, 110, 220));
    Ball(p, QPointF(25, 26), 4.5);
    return img;
}

// The editors' arrow: from the entry boxes down and round to the add button.
QImage Arrow() {
    const int w = 32, h = 33;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Begin(p);
    QPainterPath path;
    path.moveTo(6, 2);
    path.lineTo(13, 2);
    path.lineTo(13, 17);
    path.quadTo(13, 19, 15, 19);
    path.lineTo(20, 19);
    path.lineTo(20, 12);
    path.lineTo(31, 22.5);
    path.lineTo(20, 33);
    path.lineTo(20, 26);
    path.lineTo(12, 26);
    path.quadTo(6, 26, 6, 20);
    path.closeSubpath();
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0.0, QColor(120, 170, 255));
    g.setColorAt(1.0, QColor(20, 70, 200));
    p.setPen(QPen(QColor(10, 30, 100), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    // Shifting the outline up half a pixel puts its horizontal edges, set on whole y values, on
    // pixel centres for the 1-px pen. The tip at y 33 thereby falls on the last row's centre,
    // 32.5.
    p.drawPath(path.translated(0, -0.5));
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // A QGuiApplication must exist before fonts are used and text is painted onto the images.
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or assets in the current directory. mkpath creates
    // it along with any missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    QDir().mkpath(out);
    struct Item {
        const char* name;
        QImage image;
    } items[] = {
        {"title.png", Title()},
        {"main_decor.png", MachineDecoration()},
        {"menu_banner.png", MenuBanner()},
        {"input.png", InputIcon()},
        {"disp.png", DispIcon()},
        {"save.png", SaveIcon()},
        {"store.png", StoreIcon()},
        {"machine.png", MachineIcon()},
        {"end.png", EndIcon()},
        {"player.png", PlayerIcon()},
        {"arrow.png", Arrow()},
    };
    int failed = 0;
    for (const Item& item : items) {
        const QString path = out + QLatin1Char('/') + QLatin1String(item.name);
        // A failed save is reported and counted but does not stop the loop, so one run writes
        // every file it can and exits with 1 if any failed.
        if (!item.image.save(path, "PNG")) {
            std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
