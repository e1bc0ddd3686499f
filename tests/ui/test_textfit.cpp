// The screens at the frame's size: the frame scrolls to every part of the
// input and output windows, which open where the layout puts them; and
// every text of every screen fits its control: labels, check boxes, option
// buttons, frame titles and buttons of the main window, of the input screen
// (all four pages, both unit systems, every envelope kind and Em method) and
// of the output screen after an analysis, in the frame's size of 798 x 571
// and the fonts this platform resolves. A text is also never cut by the
// control that holds it, nor drawn over another text, a box or a table.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

#include "examples_fixture.h"
#include "shelltest.h"
#include "ui/input/frminput.h"
#include "ui/output/frmoutput.h"

using namespace morvik;

namespace {

// The text as the control shows it: "&Today" shows "Today".
QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// One drawn text: the rectangle its characters cover (in the screen's
// coordinates) and the control it belongs to.
struct Ink {
    QWidget* owner;
    QRect rect;
    QString text;
};

QString Name(const QWidget* w)
{
    QString n = w->objectName();
    for (const QWidget* p = w->parentWidget(); n.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) n = QStringLiteral("(in %1)").arg(p->objectName());
    return n;
}

// Height of n lines of text: the glyphs reach from the first line's ascent
// to the last line's descent (the rounded pixel height of a line includes
// leading the glyphs never touch).
int LinesHeight(const QFont& f, int n)
{
    const QFontMetricsF fm(f);
    return int(std::ceil((n - 1) * fm.lineSpacing() + fm.ascent() + fm.descent() - 0.01));
}

// Lines a text takes in a rectangle of the given width (wrapped or not).
int LineCount(const QFont& f, const QString& text, int width, bool wrap)
{
    const QFontMetrics fm(f);
    const QRect b = fm.boundingRect(QRect(0, 0, wrap ? width : 100000, 100000),
                                    wrap ? int(Qt::TextWordWrap) : 0, text);
    return std::max(1, int(std::lround(double(b.height()) / fm.height())));
}

// The lines of a text wrapped at width, as a label breaks them.
QStringList WrappedLines(const QFont& f, const QString& text, int width)
{
    QStringList lines;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(para, f);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

class Walk {
public:
    Walk(QWidget* root, QString state) : root_(root), state_(std::move(state)) {}

    QStringList faults;

    void Run()
    {
        for (QWidget* w : root_->findChildren<QWidget*>()) {
            if (!w->isVisible() || Skipped(w)) continue;
            if (auto* l = qobject_cast<QLabel*>(w))
                Label(l);
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                GroupTitle(g);
            else if (auto* b = qobject_cast<QCheckBox*>(w))
                Indicator(b, QStyle::SE_CheckBoxContents);
            else if (auto* r = qobject_cast<QRadioButton*>(w))
                Indicator(r, QStyle::SE_RadioButtonContents);
            else if (auto* pb = qobject_cast<QPushButton*>(w))
                Button(pb);
            else if (auto* tb = qobject_cast<QToolButton*>(w))
                ToolButton(tb);
        }
        Collisions();
    }

    // Widgets that are not walked: the insides of the MDI area (its screens
    // are walked on their own), the grids' cells and headers, the pop-ups.
    std::function<bool(QWidget*)> skip;

private:
    bool Skipped(QWidget* w) const
    {
        if (skip && skip(w)) return true;
        for (QWidget* p = w->parentWidget(); p && p != root_; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p)) return true;
        return false;
    }

    void Fault(const QWidget* w, const QString& what)
    {
        faults << QStringLiteral("%1: %2 \"%3\": %4").arg(state_, Name(w), TextOf(w), what);
    }

    static QString TextOf(const QWidget* w)
    {
        if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
        if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
        return {};
    }

    // The rectangle must lie inside the control and inside every control
    // around it up to the screen, or part of the text is cut off.
    void Inside(QWidget* w, const QRect& r)
    {
        QRect inRoot = QRect(w->mapTo(root_, r.topLeft()), r.size());
        if (!w->rect().contains(r)) {
            Fault(w, QStringLiteral("text %1x%2 at (%3,%4) exceeds the control's %5x%6")
                         .arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).arg(w->width()).arg(w->height()));
            return;
        }
        for (QWidget* p = w->parentWidget(); p && p != root_->parentWidget(); p = p->parentWidget()) {
            const QRect pr(p->mapTo(root_, QPoint(0, 0)), p->size());
            if (!pr.contains(inRoot)) {
                Fault(w, QStringLiteral("text cut off by %1").arg(Name(p)));
                return;
            }
        }
        ink_.push_back({w, inRoot, TextOf(w)});
    }

    void Label(QLabel* l)
    {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return;
        const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm(l->font());
        QSize need;
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap()) doc.setTextWidth(cr.width());
            need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else if (l->wordWrap()) {
            // Wrapped: as many lines as the words need at the control's width;
            // a word wider than the control is cut.
            const QRect b = fm.boundingRect(QRect(0, 0, cr.width(), 100000), Qt::TextWordWrap | int(l->alignment()),
                                            l->text());
            need = QSize(b.width(), LinesHeight(l->font(), LineCount(l->font(), l->text(), cr.width(), true)));
            for (const QString& word : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > cr.width()) need.setWidth(cr.width() + 1);
            // A line of nothing but punctuation (a colon wrapped away from
            // its words) reads as a fault.
            for (const QString& line : WrappedLines(l->font(), l->text(), cr.width()))
                if (!line.trimmed().isEmpty() && !line.contains(QRegularExpression(QStringLiteral("\\w")))) {
                    Fault(l, QStringLiteral("a wrapped line holds only \"%1\"").arg(line.trimmed()));
                    return;
                }
        } else {
            const QString t = Shown(l->text());
            need = QSize(fm.boundingRect(QRect(0, 0, 100000, 100000), int(l->alignment()), t).width(),
                         LinesHeight(l->font(), LineCount(l->font(), t, 0, false)));
        }
        if (need.width() > cr.width() || need.height() > cr.height()) {
            Fault(l, QStringLiteral("needs %1x%2, has %3x%4")
                         .arg(need.width()).arg(need.height()).arg(cr.width()).arg(cr.height()));
            return;
        }
        Inside(l, QStyle::alignedRect(l->layoutDirection(), QStyle::visualAlignment(l->layoutDirection(), l->alignment()),
                                      need, cr));
    }

    void Indicator(QAbstractButton* b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.rect = b->rect();
        const QRect cr = b->style()->subElementRect(contents, &opt, b);
        const QFontMetrics fm(b->font());
        const QSize need(fm.horizontalAdvance(Shown(b->text())), LinesHeight(b->font(), 1));
        if (need.width() > cr.width() || need.height() > cr.height()) {
            Fault(b, QStringLiteral("needs %1x%2, has %3x%4")
                         .arg(need.width()).arg(need.height()).arg(cr.width()).arg(cr.height()));
            return;
        }
        const QRect text(cr.left(), cr.top() + (cr.height() - need.height()) / 2, need.width(), need.height());
        Inside(b, text);
    }

    void Button(QPushButton* b)
    {
        if (b->text().isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.rect = b->rect();
        const QRect cr = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QFontMetrics fm(b->font());
        const int iconW = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        const QSize need(fm.horizontalAdvance(Shown(b->text())) + iconW, LinesHeight(b->font(), 1));
        if (need.width() > cr.width() || need.height() > cr.height()) {
            Fault(b, QStringLiteral("needs %1x%2, has %3x%4")
                         .arg(need.width()).arg(need.height()).arg(cr.width()).arg(cr.height()));
            return;
        }
        Inside(b, QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, need, cr));
    }

    void ToolButton(QToolButton* b)
    {
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
        const QFontMetrics fm(b->font());
        const int iconW = b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? b->iconSize().width() + 4 : 0;
        if (fm.horizontalAdvance(Shown(b->text())) + iconW > b->width() || LinesHeight(b->font(), 1) > b->height())
            Fault(b, QStringLiteral("does not fit %1x%2").arg(b->width()).arg(b->height()));
    }

    void GroupTitle(QGroupBox* g)
    {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        opt.rect = g->rect();
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QFontMetrics fm(g->font());
        const int need = fm.horizontalAdvance(Shown(g->title()));
        if (need > label.width() || label.right() >= g->width()) {
            Fault(g, QStringLiteral("title needs %1 px, the frame is %2 wide").arg(label.left() + need).arg(g->width()));
            return;
        }
        Inside(g, label);
        titles_.push_back(g);
    }

    // No two texts overlap, and no text runs into a box, a list, a table or
    // a picture of the same screen.
    void Collisions()
    {
        for (size_t i = 0; i < ink_.size(); ++i)
            for (size_t j = i + 1; j < ink_.size(); ++j)
                if (ink_[i].rect.intersects(ink_[j].rect) && !Related(ink_[i].owner, ink_[j].owner))
                    Fault(ink_[i].owner, QStringLiteral("runs into %1 \"%2\"").arg(Name(ink_[j].owner), ink_[j].text));
        for (QWidget* o : root_->findChildren<QWidget*>()) {
            if (!o->isVisible() || Skipped(o)) continue;
            const bool solid = qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o) ||
                               qobject_cast<QAbstractScrollArea*>(o) || o->objectName().startsWith(QLatin1String("pic"));
            if (!solid) continue;
            // A text closer than two pixels to the border of a box or a
            // table touches it.
            const QRect orect = QRect(o->mapTo(root_, QPoint(0, 0)), o->size()).adjusted(-2, -2, 2, 2);
            for (const Ink& k : ink_)
                if (k.rect.intersects(orect) && !Related(k.owner, o))
                    Fault(k.owner, QStringLiteral("runs into %1").arg(Name(o)));
        }
    }

    static bool Related(const QWidget* a, const QWidget* b)
    {
        return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
    }

    QWidget* root_;
    QString state_;
    std::vector<Ink> ink_;
    std::vector<QGroupBox*> titles_;
};

QStringList WalkOf(QWidget* root, const QString& state, std::function<bool(QWidget*)> skip = {})
{
    // Laying out follows the events of the last change, as on screen.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    Walk w(root, state);
    w.skip = std::move(skip);
    w.Run();
    return w.faults;
}

}  // namespace

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The input window is 200 twips taller than the client area: the frame
    // scrolls to its bottom. Both windows open where the layout puts them.
    void frameScrollsToEveryPartOfTheScreens()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->size(), QSize(798, 571));
        w->OpenRecentProject(Example("dallas-residence.mvk"));
        QMdiArea* mdi = w->findChild<QMdiArea*>();
        QMdiSubWindow* in = w->inputWindow();
        QVERIFY(in->isVisible());
        QCoreApplication::processEvents();

        const QSize client = mdi->contentsRect().size();
        QCOMPARE(in->y(), 0);
        QCOMPARE(in->height(), client.height() + 13);  // 200 twips
        QScrollBar* down = mdi->verticalScrollBar();
        QVERIFY(down->isVisible());
        // Centred in what the vertical bar leaves, so no horizontal bar.
        QVERIFY(!mdi->horizontalScrollBar()->isVisible());
        QVERIFY(std::abs(in->x() - (mdi->viewport()->width() - in->width()) / 2) <= 1);

        // The screen's lowest row of controls comes into view.
        QWidget* lowest = w->input()->findChild<QWidget*>(QStringLiteral("tabInput"));
        const auto bottomInViewport = [&] {
            return lowest->mapTo(mdi->viewport(), QPoint(0, lowest->height())).y();
        };
        QVERIFY(bottomInViewport() > mdi->viewport()->height());
        down->setValue(down->maximum());
        QCoreApplication::processEvents();
        QVERIFY2(bottomInViewport() <= mdi->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(bottomInViewport()).arg(mdi->viewport()->height())));

        // The output window: the client height, the client width less 200
        // twips, at the top, centred; nothing to scroll.
        w->RunAnalysis();
        QVERIFY2(script.boxes.isEmpty(), qPrintable(script.boxes.value(0).text));
        QMdiSubWindow* out = w->outputWindow();
        QVERIFY(out->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(out->geometry(), QRect((client.width() - (client.width() - 13)) / 2, 0, client.width() - 13,
                                        client.height()));
    }

    void everyTextFits_data()
    {
        QTest::addColumn<QString>("example");
        QTest::newRow("English") << "dallas-residence.mvk";
        QTest::newRow("metric") << "metric-tree.mvk";
    }
    void everyTextFits()
    {
        QFETCH(QString, example);
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->size(), QSize(798, 571));
        QStringList faults;

        QMdiArea* mdi = w->findChild<QMdiArea*>();
        faults << WalkOf(w.get(), QStringLiteral("main window"),
                         [mdi](QWidget* x) { return x == mdi || mdi->isAncestorOf(x); });

        w->OpenRecentProject(Example(example.toLatin1().constData()));
        QVERIFY2(script.boxes.isEmpty(), qPrintable(script.boxes.value(0).text));
        FrmInput* in = w->input();
        QVERIFY(in->isVisible());
        const QString units = example.startsWith(QLatin1String("metric")) ? QStringLiteral("metric")
                                                                          : QStringLiteral("English");
        auto walkInput = [&](const QString& what) { faults << WalkOf(in, units + QStringLiteral(", ") + what); };

        in->ShowPage(0);
        walkInput(QStringLiteral("General Information"));
        in->ShowPage(1);
        walkInput(QStringLiteral("Layer Properties"));

        in->ShowPage(2);
        auto* cboI = in->findChild<QComboBox*>(QStringLiteral("cboISuction"));
        auto* cboF = in->findChild<QComboBox*>(QStringLiteral("cboFSuction"));
        for (int type = 0; type < 6; ++type) {
            cboI->setCurrentIndex(type);
            cboF->setCurrentIndex((type + 1) % 6);
            walkInput(QStringLiteral("Suction at Edge of Slab, envelopes %1 and %2").arg(type).arg((type + 1) % 6));
        }

        in->ShowPage(3);
        auto* cboEm = in->findChild<QComboBox*>(QStringLiteral("cboEmFSuction"));
        for (int option = 0; option < 3; ++option) {
            auto* opt = in->findChild<QRadioButton*>(QStringLiteral("optEm%1").arg(option));
            QTest::mouseClick(opt, Qt::LeftButton, {}, QPoint(6, opt->height() / 2));
            QCOMPARE(w->project().EmOption, int16_t(option));
            for (int profile = 0; profile < 3; ++profile) {
                cboEm->setCurrentIndex(profile);
                walkInput(QStringLiteral("Suction at Em, method %1, profile at Em %2").arg(option).arg(profile));
            }
        }

        // The output screen after an analysis of the file as it was read
        // (the edits above are not saved).
        script.answers.push_back(QMessageBox::No);
        w->OpenRecentProject(Example(example.toLatin1().constData()));
        script.boxes.clear();
        w->RunAnalysis();
        QVERIFY2(script.boxes.isEmpty(), qPrintable(script.boxes.value(0).text));
        FrmOutput* out = w->output();
        QVERIFY(out->isVisible());
        auto* tabs = out->findChild<QTabWidget*>(QStringLiteral("tabOutput"));
        for (int k = 0; k < tabs->count(); ++k) {
            tabs->setCurrentIndex(k);
            faults << WalkOf(out, units + QStringLiteral(" output, ") + tabs->tabText(k));
        }
        // The print dialog with its sign-off boxes and the note of a missing font.
        QWidget* print = w->printDialog();
        auto* font = print->findChild<QComboBox*>(QStringLiteral("cbbReportFont"));
        font->setEditText(QStringLiteral("Arial"));
        print->show();
        QVERIFY(QTest::qWaitForWindowExposed(print));
        faults << WalkOf(print, QStringLiteral("print dialog"));
        print->hide();
        for (const QString& f : faults) qWarning().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit (listed above)").arg(faults.size())));
    }
};

QTEST_MAIN(TestTextFit)
#include "test_textfit.moc"
