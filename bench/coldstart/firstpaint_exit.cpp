// Linked into the cold-start measuring programs only (never the installed
// program): ends the process as soon as the first paint of the main window
// has reached the screen, so that the run time of the whole process is the
// cold start to the first paint.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class FirstPaintExit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first widget of the main window to paint may be the frame or,
        // where a child covers it all, that child. Ending at once would leave
        // the rest unpainted, so the end waits for the event loop's next
        // turn, after the whole window has been painted and flushed.
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window()) != nullptr) {
                seen_ = true;
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Runs as the application object is made, before main goes on.
void InstallFirstPaintExit()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaintExit(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintExit)
