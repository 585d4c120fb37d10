// The preview label: shows each frame scaled into its box, keeping the picture's aspect ratio.
#pragma once

#include <QLabel>

class CustomImageLabel : public QLabel
{
    Q_OBJECT

public:
    // The label is a child of container, whose size bounds the picture.
    explicit CustomImageLabel(QWidget *container);

    // Shows a copy: the caller may reuse the image's memory as soon as this returns.
    void setImage(const QImage &image);
    void setFramePixmap(const QPixmap &pixmap);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takeAspectRatio(const QPixmap &pixmap);

    // Until the first picture, the preview's default 1920 x 1080.
    float m_aspectRatio = 16.0f / 9.0f;
    QSize m_boundingSize;
    mutable int m_lastWidth = 0;
    mutable int m_lastHeight = 0;
};
