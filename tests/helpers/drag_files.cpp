// A window that drags the files named on its command line, as a file manager does: a press of the
// left button in it starts a real drag (XDND under X11) carrying their addresses, which the pointer
// then takes to the drop target. For the by-hand trials, where xdotool moves the pointer and
// releases the button. Prints "dropped" or "refused" when the drag ends; stays a while after it,
// since the target reads the dragged data from its source once the drop is over.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

class DragSource : public QLabel {
  public:
    explicit DragSource(QList<QUrl> urls) : QLabel("drag-files"), urls_(std::move(urls)) {
        setWindowTitle("drag-files");
        setAlignment(Qt::AlignCenter);
        resize(160, 80);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
        QTimer::singleShot(20000, qApp, &QApplication::quit);
    }

  private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    DragSource source(urls);
    source.move(0, 0);
    source.show();
    return app.exec();
}
