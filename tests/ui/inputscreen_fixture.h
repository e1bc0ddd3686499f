// A shown input screen over a new project, for the input-screen tests.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/appstate.h"
#include "model/project.h"
#include "ui/input/frminput.h"

namespace morvik::testing {

// Accepts every modal message box while it lives and records what it showed.
class MessageCatcher : public QObject {
public:
    struct Shown {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    QList<Shown> shown;

    MessageCatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.append({box->windowTitle(), box->text(), box->icon()});
                box->accept();
            }
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

struct InputScreen {
    std::unique_ptr<Project> project = std::make_unique<Project>();
    AppState state;
    int marks = 0;  // calls of MarkChanged
    std::unique_ptr<FrmInput> screen;

    // A new project (English units, one layer), filled while hidden and
    // then shown with the given page in front, as New does.
    // setup may change the project before the fill.
    explicit InputScreen(int page = 0, int16_t units = English,
                         const std::function<void(Project&)>& setup = {}) {
        ResetProject(*project, "May 8, 2002", GeneralInfo{});
        project->Units = units;
        if (setup) setup(*project);
        screen = std::make_unique<FrmInput>(*project, state, [this] { ++marks; });
        screen->FillInputScreen(SectionWhole);
        Show(page);
    }

    void Show(int page) {
        screen->ShowPage(page);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }

    template <typename T = QWidget>
    T* Get(const char* name) const {
        T* w = screen->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QLineEdit* Box(const char* name) const { return Get<QLineEdit>(name); }

    // Clicks into a box, replaces its text by typing keys, as a user does.
    void Type(const char* name, const QString& keys) const {
        QLineEdit* box = Box(name);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
    }
};

}  // namespace morvik::testing
