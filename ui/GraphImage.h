#pragma once
// The graph window's plot image (plotImage): shows the last copy of the plot picture 1:1 and reports mouse
// button releases over it with the plot column and row. Window thread only.
#include <QImage>
#include <QWidget>

#include <functional>

class GraphImage : public QWidget {
    Q_OBJECT
public:
    explicit GraphImage(QWidget* parent = nullptr);

    // The copy the window shows (Qt shares the pixels until the plot paints again).
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // A button released over the picture at column x and row y.
    std::function<void(Qt::MouseButton button, int x, int y)> MouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage picture_;
};
