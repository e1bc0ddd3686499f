// Answers the shell's real modal dialogs (message boxes, the project file
// dialogs) as a user would: each step waits for the dialog it names to be
// in front, then presses its buttons or types into it.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>

namespace morvik::testing {

class DialogDriver : public QObject {
public:
    struct Step {
        QString what;  // for the log and failure messages
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };
    std::deque<Step> steps;
    QStringList shown;       // "title | text" of every message box answered
    QStringList unexpected;  // dialogs no step waited for; they were cancelled

    DialogDriver()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(10);
    }

    // A message box titled title (or starting with it): press button.
    void Answer(const QString& title, QMessageBox::StandardButton button)
    {
        steps.push_back({title, [title](QWidget* w) {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             return box && box->windowTitle().startsWith(title);
                         },
                         [this, button](QWidget* w) {
                             auto* box = static_cast<QMessageBox*>(w);
                             shown << box->windowTitle() + QStringLiteral(" | ") + box->text();
                             QAbstractButton* b = box->button(button);
                             QVERIFY(b);
                             b->click();
                         }});
    }

    // A file dialog of the given object name: write name into its file name
    // box and press Return.
    void Type(const QString& dialog, const QString& name)
    {
        steps.push_back({dialog + QStringLiteral(" <- ") + name, IsDialog(dialog), [name](QWidget* w) {
                             auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             QVERIFY(edit);
                             edit->setText(name);
                             QTest::keyClick(edit, Qt::Key_Return);
                         }});
    }

    // A file dialog of the given object name: press Cancel.
    void Cancel(const QString& dialog)
    {
        steps.push_back({dialog + QStringLiteral(" cancelled"), IsDialog(dialog),
                         [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
    }

    bool Done() const { return steps.empty() && unexpected.isEmpty(); }
    QString Pending() const { return steps.empty() ? QString() : steps.front().what; }

private:
    static std::function<bool(QWidget*)> IsDialog(const QString& name)
    {
        return [name](QWidget* w) { return qobject_cast<QFileDialog*>(w) && w->objectName() == name; };
    }

    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            waiting_ = nullptr;
            return;
        }
        if (pending_) return;
        if (!steps.empty() && steps.front().matches(w)) {
            Step s = steps.front();
            steps.pop_front();
            waiting_ = nullptr;
            // The step acts from a timer of its own: it may open further
            // dialogs, and this poll must run again inside them (a timer is
            // not fired again while its own slot still runs).
            pending_ = true;
            QPointer<QWidget> target(w);
            QTimer::singleShot(0, this, [this, s, target] {
                pending_ = false;
                if (target) s.act(target);
            });
            return;
        }
        // A dialog nobody waits for is cancelled after a while, so that a
        // fault shows as a failed check, not as a test that never ends.
        if (w != waiting_) {
            waiting_ = w;
            since_.start();
        } else if (since_.elapsed() > 3000) {
            unexpected << w->windowTitle();
            waiting_ = nullptr;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        }
    }

    QTimer timer_;
    bool pending_ = false;
    QWidget* waiting_ = nullptr;
    QElapsedTimer since_;
};

}  // namespace morvik::testing
