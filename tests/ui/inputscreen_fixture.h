// A shown input screen over a new project, for the input-screen tests.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "model/project.h"
#include "ui/appstate.h"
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

// Answers the input screen's message boxes and file dialogs through its
// hooks and records what they were asked. events logs "message" and "show"
// in the order the screen asked for them.
struct RecordedHooks {
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    QList<Box> boxes;
    QList<InputFileRequest> opens;
    QList<InputFileRequest> saves;
    QStringList events;
    QStringList folders;  // folders passed on to the main window
    QString answer;  // the path the dialogs return; "" cancels
    std::function<void()> atMessage;  // runs while a box is "shown"

    void Install(FrmInput& w) {
        InputHooks h;
        h.message = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                           QMessageBox::StandardButtons) {
            boxes.append({icon, title, text});
            events.append(QStringLiteral("message"));
            if (atMessage) atMessage();
            return QMessageBox::Ok;
        };
        h.openFile = [this](QWidget*, const InputFileRequest& r) {
            opens.append(r);
            return answer;
        };
        h.saveFile = [this](QWidget*, const InputFileRequest& r) {
            saves.append(r);
            return answer;
        };
        h.folderChosen = [this](const QString& folder) { folders.append(folder); };
        h.showScreen = [this, &w] {
            events.append(QStringLiteral("show"));
            w.show();
        };
        w.SetHooks(std::move(h));
    }
};

// A project that passes every input rule (English, user gamma and user Em):
// two layers of 5 and 10 ft, constant suction 3.8 pF from 9 ft, a dry
// initial and a wet final envelope.
inline void MakeValid(Project& p) {
    p.LayerCount = 2;
    for (int k = 0; k < 2; ++k) {
        SoilLayer& l = p.Layers[k];
        l.Thickness = k == 0 ? 5 : 10;
        l.LL = 50;
        l.PL = 20;
        l.Per200 = 80;
        l.Per2mic = 40;
        l.DUW = 100;
        l.Gamma100Option = 0;
        l.Gamma100 = 0.1;
        l.Ff = 1.2;
    }
    p.EqSuction = 3.8;
    p.DepthEqSuction = 9;
    p.ISuctionType = DryEnvelope;
    p.FSuctionType = WetEnvelope;
    p.EmOption = EmUserInput;
    p.UserEmCenter = 5;
    p.UserEmEdge = 3;
    p.Thornthwaite = -20;
}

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
