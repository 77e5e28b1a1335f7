// The floor for the toolkit's platform: a bare Qt window that paints one
// rectangle and paints it again, in another colour, on every key press. The
// frame is painted and flushed inside the key's own event, the fastest way
// Qt offers, so the latency benchmark compares the calculator with the least
// any program on this platform can take. With --text it also draws one line
// in the default font: the floor for a window that shows text, which first
// has to load the font configuration and a font.
#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace {

class FloorWindow final : public QWindow {
public:
    explicit FloorWindow(bool text) : store_(this), text_(text) { setTitle(QStringLiteral("Qt floor")); }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) paint();
    }

    void keyPressEvent(QKeyEvent*) override {
        ++presses_;
        paint();
    }

private:
    void paint() {
        const QRect area(QPoint(0, 0), size());
        store_.resize(area.size());
        store_.beginPaint(area);
        {
            QPainter painter(store_.paintDevice());
            painter.fillRect(area, QColor(0x20, 0x20, 0x20));
            painter.fillRect(area.adjusted(40, 40, -40, -40),
                             presses_ % 2 ? QColor(0xe0, 0x60, 0x20) : QColor(0x20, 0x80, 0xe0));
            if (text_) {
                painter.setPen(Qt::white);
                painter.drawText(area, Qt::AlignCenter, QString::number(presses_));
            }
        }
        store_.endPaint();
        store_.flush(area);
    }

    QBackingStore store_;
    bool text_ = false;
    int presses_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    FloorWindow window(QCoreApplication::arguments().contains(QStringLiteral("--text")));
    window.resize(360, 560);
    window.show();
    return app.exec();
}
