// The drawing surface as a widget: what the screens draw goes into a backing
// image, so the widget repaints it whenever it is covered and shown again.
#pragma once

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <map>
#include <string>
#include <vector>

#include "ui/drawing_surface.h"

namespace ui {

class QtDrawingSurface : public QFrame, public DrawingSurface {
    Q_OBJECT
public:
    // The size is given in twips and fixed; the frame takes its border from it.
    QtDrawingSurface(int32_t widthTwips, int32_t heightTwips, QWidget* parent = nullptr);

    // The font TextWidth measures with (the window's own).
    void SetMeasureFont(const QFont& font) { measureFont_ = font; }
    // A picture that SetBackgroundPicture can name.
    void AddPicture(const std::string& name, const QPixmap& picture);

    void Clear() override;
    void SetBackgroundPicture(const std::string& name) override;
    void RemoveBackgroundPicture() override;
    void DrawText(int32_t x, int32_t y, int16_t size, uint32_t colour, const std::string& text) override;
    void Explain(int32_t x, int32_t y, int16_t size, const std::string& text, const std::string& exact) override;
    void Line(float x1, float y1, float x2, float y2, uint32_t colour) override;
    void Circle(float x, float y, float radius, uint32_t colour) override;
    void SetLineStyle(LineStyle style) override { style_ = style; }
    void SetLineWidth(int width) override { lineWidth_ = width < 1 ? 1 : width; }
    double TextWidth(const std::string& text) override;
    double FaceTextWidth(int16_t size, const std::string& text) override;
    double FaceTextHeight(int16_t size) override;
    int32_t Width() const override;
    int32_t Height() const override;

    // What a person sees inside the border: white, the picture, the drawing.
    QImage Composed() const;
    // The texts drawn since the last Clear, as they were handed over.
    const std::vector<std::string>& DrawnTexts() const { return texts_; }
    // Where each of those texts stands, in twips, as measured in the font it
    // was drawn with: left and top as given, one line high.
    struct TextBox {
        QRectF twips;
        int16_t size;
        std::string text;
    };
    const std::vector<TextBox>& DrawnBoxes() const { return boxes_; }
    // The shortened figures drawn since the last Clear, each with the exact
    // text it stands for (its tooltip; all of them are the spoken description).
    const std::vector<std::pair<TextBox, std::string>>& Explained() const { return explained_; }
    const std::string& BackgroundPicture() const { return picture_; }
    // Twips to pixels on this surface.
    double PixelsPerTwip() const { return pixelsPerTwip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF At(double x, double y) const { return QPointF(x * pixelsPerTwip_, y * pixelsPerTwip_); }
    QFont FaceAt(int16_t size) const;
    void EnsureImage();

    int32_t widthTwips_;
    int32_t heightTwips_;
    double pixelsPerTwip_;
    QImage image_;  // transparent where nothing is drawn
    QFont face_;
    QFont measureFont_;
    std::map<std::string, QPixmap> pictures_;
    std::string picture_;
    LineStyle style_ = LineStyle::Solid;
    int lineWidth_ = 1;
    std::vector<std::string> texts_;
    std::vector<TextBox> boxes_;
    std::vector<std::pair<TextBox, std::string>> explained_;
};

}  // namespace ui
