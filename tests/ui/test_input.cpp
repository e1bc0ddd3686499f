// The input screen driven as a user drives it: key filters, paste, Enter as
// Tab, SelectAllOnTab, the Em method options, the envelope panels, the unit
// labels, the storing failures and the fill of a hidden screen.
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>
#include <QTimer>
#include <QMessageBox>

#include "inputscreen_fixture.h"
#include "ui/input/inputmessages.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::MessageCatcher;

namespace {

// The stored value behind a box of the screen.
double Field(const Project& p, const QString& box) {
    // Soil values are read from the first layer, the one these tests type into.
    const SoilLayer& l = p.Layers[0];
    if (box == "txtDepth") return l.Thickness;
    if (box == "txtLL") return l.LL;
    if (box == "txtPL") return l.PL;
    if (box == "txtPer200") return l.Per200;
    if (box == "txtDUW") return l.DUW;
    if (box == "txtKoDrying") return l.KoDrying;
    if (box == "txtITreeDist") return p.ITreeDist;
    if (box == "txtFFBDist") return p.FFBDist;
    if (box == "txtIDDSuction") return p.IDDSuction;
    if (box == "txtThornthwaite") return p.Thornthwaite;
    if (box == "txtUserEmCenter") return p.UserEmCenter;
    // Ends the run on an unknown name, so a new test row with another box needs its line here
    // first.
    qFatal("no field for %s", qPrintable(box));
}

// Tab index of the boxes known to Field. The two exact names are tested first, then the prefixes
// for the page with the envelopes; whatever is left counts as page 1. A box that does not follow
// these prefixes needs its own line.
int PageOf(const QString& box) {
    if (box == "txtThornthwaite" || box == "txtUserEmCenter") return 3;
    if (box.startsWith("txtI") || box.startsWith("txtF")) return 2;
    return 1;
}

}  // namespace

// Most tests build an InputScreen on a given page, act on its widgets with keys, clicks or the
// clipboard, and compare three things: the text in the box, the value in the project and the count
// of marks, which grows when the screen reports a change.
class TestInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- key filters ----
    // The input screen's boxes are titled with the program's name when the
    // message names no title of its own.
    void boxTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QString() << QStringLiteral("MORVIK 1.5");
        QTest::newRow("own") << QStringLiteral("Input Error!") << QStringLiteral("Input Error!");
    }
    void boxTitles() {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QString seen;
        // The message box blocks in its own event loop, so the reader is queued before the box
        // opens and runs inside that loop. It must also close the box, or ShowInputMessage would
        // not return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = box->windowTitle();
            box->accept();
        });
        ShowInputMessage(nullptr, QMessageBox::NoIcon, title, QStringLiteral("Depth of Layer can not be zero"),
                         QMessageBox::Ok);
        QCOMPARE(seen, shown);
    }

    // Shown and stored are separate columns because the filter looks at single characters, while
    // the value is read from the start of the text as far as it forms a number. So 1.2.3 stays in
    // the box and 1.2 is stored.
    void typedKeys_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("letter discarded") << "txtPer200" << "12a" << "12" << 12.0;
        QTest::newRow("second point typed, first number stored") << "txtPer200" << "1.2.3" << "1.2.3" << 1.2;
        QTest::newRow("no sign in KeepDecimal") << "txtDepth" << "-5.5" << "5.5" << 5.5;
        // The point is dropped before it reaches the box, so 40.5 becomes 405. The same text
        // pasted into this box is stored as 40, see pastedText_data.
        QTest::newRow("KeepDigits drops the point") << "txtLL" << "40.5" << "405" << 405.0;
        QTest::newRow("KeepSignedDecimal takes sign and point") << "txtITreeDist" << "-2.5" << "-2.5" << -2.5;
        QTest::newRow("final flower bed distance") << "txtFFBDist" << "x-1.5" << "-1.5" << -1.5;
        QTest::newRow("KeepSignedDigits drops the point") << "txtThornthwaite" << "-1.5" << "-15" << -15.0;
        // The filter lets a sign through at any position; reading stops at the second sign and
        // gives 3.
        QTest::newRow("sign anywhere, number read from the start") << "txtITreeDist" << "3-4" << "3-4" << 3.0;
        // A fresh project holds 0.33 here, so the stored 0 does come from emptying the box.
        QTest::newRow("emptied box stores 0") << "txtKoDrying" << "" << "" << 0.0;
    }
    void typedKeys() {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        const int page = PageOf(box);
        InputScreen s(page);
        // These boxes depend on a choice made elsewhere on their page: the method or the envelope
        // is selected first so that the box can take keys.
        if (box == "txtThornthwaite") QTest::mouseClick(s.Get("optEm2"), Qt::LeftButton);
        if (box == "txtITreeDist") s.Get<QComboBox>("cboISuction")->setCurrentIndex(TreeEnvelope);
        if (box == "txtFFBDist") s.Get<QComboBox>("cboFSuction")->setCurrentIndex(FlowerBedEnvelope);
        s.Type(box.toLatin1(), keys);
        QCOMPARE(s.Box(box.toLatin1())->text(), shown);
        QCOMPARE(Field(*s.project, box), stored);
        QVERIFY(s.marks > 0);
    }

    // Control characters are discarded too: the clipboard keys do nothing.
    void clipboardKeysDoNothingInFilteredBoxes() {
        InputScreen s(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        s.Type("txtLL", "12");
        // Both paste shortcuts and the cut shortcut are tried. Were one of them to work, the 77
        // would appear or the 12 could vanish.
        QTest::keyClick(s.Box("txtLL"), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(s.Box("txtLL"), Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(s.Box("txtLL"), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(s.Box("txtLL")->text(), QStringLiteral("12"));
        QCOMPARE(s.project->Layers[0].LL, int16_t(12));
        // A box without a filter pastes as usual.
        QTest::mouseClick(s.Box("txtLayerDesc"), Qt::LeftButton);
        QTest::keyClick(s.Box("txtLayerDesc"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.project->Layers[0].LayerDesc, std::string("77"));
    }

    // Text arriving by the clipboard (the edit menu) is stored by the same rules.
    void pastedText_data() {
        // Integer fields round halves to the even neighbor: 40.5 gives 40, 41.5 gives 42 and 22.5
        // gives 22. Text that does not start with a number gives 0, and leading blanks are
        // skipped.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        QTest::newRow("integer field, half to even down") << "txtLL" << "40.5" << 40.0;
        QTest::newRow("integer field, half to even up") << "txtLL" << "41.5" << 42.0;
        QTest::newRow("plastic limit") << "txtPL" << "22.5" << 22.0;
        QTest::newRow("letters after the number") << "txtPer200" << "12a" << 12.0;
        QTest::newRow("no number") << "txtPer200" << "abc" << 0.0;
        QTest::newRow("leading blanks") << "txtDUW" << "  105.5" << 105.5;
        QTest::newRow("exponent") << "txtIDDSuction" << "4.5E0" << 4.5;
    }
    void pastedText() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(double, stored);
        InputScreen s(PageOf(box));
        QGuiApplication::clipboard()->setText(text);
        QLineEdit* b = s.Box(box.toLatin1());
        // With the old text selected, paste replaces it as a whole. Calling paste directly sends
        // no key press, so the key filter does not take part.
        b->selectAll();
        b->paste();
        // The box keeps the text as pasted, even where just its beginning was used, as with 12a.
        QCOMPARE(b->text(), text);
        QCOMPARE(Field(*s.project, box), stored);
    }

    // ---- Enter, Tab and selection ----
    void enterMovesOnWithTextSelected() {
        InputScreen s(1);
        // Filled before the depth so that the box has a text to select when Enter arrives there.
        s.Type("txtLL", "62");
        s.Type("txtDepth", "4.5");
        QTest::keyClick(s.Box("txtDepth"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s.Box("txtLL"));
        QCOMPARE(s.Box("txtLL")->selectedText(), QStringLiteral("62"));
        QCOMPARE(s.Box("txtDepth")->text(), QStringLiteral("4.5"));  // Enter typed nothing
        // Key_Enter is the key of the number pad, Key_Return the main one; both have to move the
        // focus.
        QTest::keyClick(s.Box("txtLL"), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), s.Box("txtPL"));
        QCOMPARE(s.Box("txtPL")->selectedText(), QStringLiteral("0"));
    }

    void clickLeavesTextUnselectedTabSelectsAll() {
        InputScreen s(1);
        s.Type("txtPer200", "85");
        // Takes the focus away first, so that the next click really enters the box again instead
        // of landing where the focus already was.
        QTest::mouseClick(s.Box("txtPer2mic"), Qt::LeftButton);
        QTest::mouseClick(s.Box("txtPer200"), Qt::LeftButton);
        QVERIFY(!s.Box("txtPer200")->hasSelectedText());
        // Leaves by Tab and comes back by Shift+Tab, which shows that selecting also works when
        // moving backwards.
        QTest::keyClick(s.Box("txtPer200"), Qt::Key_Tab);
        QTest::keyClick(s.Box("txtPer2mic"), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), s.Box("txtPer200"));
        QCOMPARE(s.Box("txtPer200")->selectedText(), QStringLiteral("85"));
    }

    // Only the page in front takes part, and of its options only the chosen one.
    void tabPathOfThirdEditionEmMethod() {
        InputScreen s(3);
        auto* opt = s.Get<QRadioButton>("optEm2");
        QTest::mouseClick(opt, Qt::LeftButton);
        QVERIFY(opt->isChecked());
        QCOMPARE(s.project->EmOption, int16_t(EmPTI3rd));
        // Disabled widgets are passed over by Tab, which is why the path below goes from the
        // option straight to the moisture index.
        QVERIFY(!s.Box("txtUserEmCenter")->isEnabled());
        QVERIFY(!s.Get("cboPTIBand")->isEnabled());
        QVERIFY(s.Box("txtThornthwaite")->isEnabled());
        QTest::keyClick(opt, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.Box("txtThornthwaite"));
        QCOMPARE(s.Box("txtThornthwaite")->selectedText(), QStringLiteral("-101"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.Get("cmdCalcEm"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.Get("cboEmFSuction"));
        // Under the 2nd edition the band list comes between option and index.
        QTest::mouseClick(s.Get("optEm1"), Qt::LeftButton);
        QCOMPARE(s.project->EmOption, int16_t(EmPTI2nd));
        QTest::keyClick(s.Get("optEm1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.Get("cboPTIBand"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.Box("txtThornthwaite"));
    }

    void emOptionActsOnFocus() {
        InputScreen s(3);
        // Plants a result and a label from an earlier calculation, so that the reset made by
        // choosing a method can be seen.
        s.project->EmUsed = 12;
        s.Get<QLabel>("lblEmCL")->setText("5.0 ft");
        QTest::mouseClick(s.Get("optEm1"), Qt::LeftButton);
        QCOMPARE(s.project->EmOption, int16_t(EmPTI2nd));
        QCOMPARE(s.project->EmUsed, 0.0);
        QCOMPARE(s.Get<QLabel>("lblEmCL")->text(), QStringLiteral("XXX XXX"));
        QVERIFY(s.Get("cboPTIBand")->isEnabled());
        QVERIFY(s.Get("cmdCalcEm")->isEnabled());
        // Back to user input by the arrow keys.
        QTest::keyClick(s.Get("optEm1"), Qt::Key_Up);
        // The Up key in a group of radio buttons moves the focus to the option before and checks
        // it, so the method changes without a click.
        QCOMPARE(s.project->EmOption, int16_t(EmUserInput));
        QVERIFY(s.Box("txtUserEmCenter")->isEnabled());
        QVERIFY(!s.Get("cmdCalcEm")->isEnabled());
    }

    // ---- values shown ----
    void freshProjectShowsMinus101() {
        InputScreen s(3);
        // The value lies one below the lowest index the Em button accepts, -100, so an index never
        // entered is caught by that check.
        QCOMPARE(s.Box("txtThornthwaite")->text(), QStringLiteral("-101"));
        QCOMPARE(s.Box("txtUserEmCenter")->text(), QStringLiteral("0"));
        QCOMPARE(s.Get<QLabel>("lblEmCL")->text(), QStringLiteral("XXX XXX"));
        QVERIFY(s.Get<QRadioButton>("optEm0")->isChecked());
        QCOMPARE(s.Get<QStackedWidget>("stkEmFSuction")->currentIndex(), int(EmConstantProfile));
        s.screen->ShowPage(1);
        QCOMPARE(s.Box("txtKoDrying")->text(), QStringLiteral("0.33"));
        QCOMPARE(s.Box("txtKoWetting")->text(), QStringLiteral("0.67"));
        QCOMPARE(s.Box("txtGs")->text(), QStringLiteral("2.65"));
        // The two adjacent literals join to optGamma1001. With this option chosen the value box is
        // disabled; hiddenFillChangesNothingElse covers option 0, where it is enabled.
        QVERIFY(s.Get<QRadioButton>("optGamma100" "1")->isChecked());
        QVERIFY(!s.Box("txtGamma100")->isEnabled());
        QVERIFY(!s.Box("txtPer10")->isEnabled());
    }

    // Picking the band already shown still records it: a new project's band
    // is unset until the engineer first picks one.
    void pickingTheShownBandSetsIt() {
        InputScreen s(3);
        QTest::mouseClick(s.Get<QRadioButton>("optEm1"), Qt::LeftButton);
        QVERIFY(s.Get<QComboBox>("cboPTIBand")->isEnabled());
        QCOMPARE(s.Get<QComboBox>("cboPTIBand")->currentIndex(), 0);
        // The list shows its first entry while the project still has no band, so what is on screen
        // does not tell whether a band was chosen.
        QVERIFY(!s.project->PTIBand.has_value());
        // Setting the index to the current one would emit no change signal. The activated signal
        // is what a combo box sends for a pick by the user, even of the same entry, so it is
        // emitted by hand.
        emit s.Get<QComboBox>("cboPTIBand")->activated(0);  // the user clicks "Top of Band"
        // The fallback of -1 makes an unset band fail the comparison instead of reading an empty
        // optional.
        QCOMPARE(s.project->PTIBand.value_or(-1), int16_t(0));
        QVERIFY(s.marks > 0);
    }

    // The constant suction shows two decimals and the depth one decimal in
    // English, none in metric, in every label that shows them.
    void constantSuctionLabels_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("depthShown");
        QTest::addColumn<QString>("depthCaption");
        // Halves go up in these labels, 152.5 to 153, unlike the integer fields, where they go to
        // the even neighbor. In English 4.92 is cut to one decimal, 4.9.
        QTest::newRow("metric") << int(Metric) << "150" << "150" << "Depth To Constant Suction (cm) :";
        QTest::newRow("English") << int(English) << "4.92" << "4.9" << "Depth To Constant Suction (ft) :";
        QTest::newRow("metric, half up") << int(Metric) << "152.5" << "153" << "Depth To Constant Suction (cm) :";
    }
    void constantSuctionLabels() {
        QFETCH(int, units);
        QFETCH(QString, depth);
        QFETCH(QString, depthShown);
        QFETCH(QString, depthCaption);
        InputScreen s(2, static_cast<int16_t>(units));
        s.Type("txtEqSuction", "3.8");
        s.Type("txtDepthEqSuction", depth);
        QCOMPARE(s.project->EqSuction, 3.8);
        // The values typed once on page 2 are repeated by labels for both edges and by the Em
        // page; each copy has to follow, though the Em page is not in front.
        for (const char* name : {"lblIEqSuction", "lblFEqSuction", "lblEmFEqSuction"})
            QCOMPARE(s.Get<QLabel>(name)->text(), QStringLiteral("3.80"));
        for (const char* name : {"lblIDepthEqSuction", "lblFDepthEqSuction", "lblEmFDepthEqSuction"})
            QCOMPARE(s.Get<QLabel>(name)->text(), depthShown);
        for (const char* name : {"lblIDTCS", "lblFDTCS", "lblEmDTCS"})
            QCOMPARE(s.Get<QLabel>(name)->text(), depthCaption);

        // The envelope list brings its panel to the front.
        auto* list = s.Get<QComboBox>("cboISuction");
        QTest::mouseClick(list, Qt::LeftButton);
        list->setCurrentIndex(ConstantEnvelope);
        QCOMPARE(s.project->ISuctionType, int16_t(ConstantEnvelope));
        QCOMPARE(s.Get<QStackedWidget>("stkISuction")->currentWidget(), s.Get("fraISuction4"));
        // And the Em page, seen again, shows the same forms.
        s.screen->ShowPage(3);
        // Switches to another profile and back, so that the constant profile's panel is brought up
        // anew before its labels are compared.
        s.Get<QComboBox>("cboEmFSuction")->setCurrentIndex(EmInitialProfile);
        s.Get<QComboBox>("cboEmFSuction")->setCurrentIndex(EmConstantProfile);
        QCOMPARE(s.Get<QLabel>("lblEmFEqSuction")->text(), QStringLiteral("3.80"));
        QCOMPARE(s.Get<QLabel>("lblEmFDepthEqSuction")->text(), depthShown);
    }

    void unitLabelsFollowTheUnitOption_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("thickness");
        QTest::addColumn<QString>("converted");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("duwCaption");
        // 25 ft times 30.48 is exactly 762 cm. In the other row 30 cm is about 0.984 ft, which the
        // box shows as 1.
        QTest::newRow("English to metric") << int(English) << "25" << "762" << "Thickness, cm :"
                                           << "Dry Unit Weight, kN/m^3 :";
        QTest::newRow("metric to English") << int(Metric) << "30" << "1" << "Thickness, ft :"
                                           << "Dry Unit Weight, lb/ft^3 :";
    }
    void unitLabelsFollowTheUnitOption() {
        QFETCH(int, from);
        QFETCH(QString, thickness);
        QFETCH(QString, converted);
        QFETCH(QString, caption);
        QFETCH(QString, duwCaption);
        InputScreen s(1, static_cast<int16_t>(from));
        s.Type("txtDepth", thickness);
        s.screen->ShowPage(0);
        // The first option stands for metric and the second for English, so the click always picks
        // the system the project is not in.
        QTest::mouseClick(s.Get(from == English ? "optUnits0" : "optUnits1"), Qt::LeftButton);
        // The two unit constants are 0 and 1, so 1 - from is the other system.
        QCOMPARE(s.project->Units, int16_t(1 - from));
        QCOMPARE(s.Get<QLabel>("lblThickness")->text(), caption);
        QCOMPARE(s.Get<QLabel>("lblDUW")->text(), duwCaption);
        QCOMPARE(s.Box("txtDepth")->text(), converted);
        // The soil grid has its own copy of the thickness in column 1 and must be refreshed along
        // with the box.
        QCOMPARE(s.Get<QTableWidget>("flgSoil")->item(0, 1)->text(), converted);
        QVERIFY(s.Get<QGroupBox>("fraEm")->title().contains(from == English ? ", cm :" : ", ft :"));
    }

    // ---- storing failures ----
    void storingFailureShowsItsMessage_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString inputError = "An error occured with input data.\nPlease verify and correct data.";
        // 40000 is above 32767, the largest signed 16-bit value. The exponents 999 and 400 in the
        // other rows exceed the range of a double, which ends near 1.8E308.
        QTest::newRow("liquid limit beyond 16 bits") << "txtLL" << "40000" << "Input Error!" << inputError;
        QTest::newRow("real beyond a double") << "txtPer200" << "1E999" << "Input Error!" << inputError;
        QTest::newRow("edge-of-slab value") << "txtIDDSuction" << "9E400" << "Input Error!" << inputError;
        // The dry unit weight has its own message and names no title; the empty title tells the
        // test to skip comparing it and to expect no icon.
        QTest::newRow("dry unit weight") << "txtDUW" << "1E999" << QString() << "Input value exceeds allowable limit";
    }
    void storingFailureShowsItsMessage() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, message);
        InputScreen s(0);  // the failure brings the field's page to the front
        const double before = Field(*s.project, box);
        // Has to exist before the text is set, because the message appears during setText.
        MessageCatcher catcher;
        // Setting the text directly goes around the key filter, which would not let the E of an
        // exponent through.
        s.Box(box.toLatin1())->setText(text);
        QCOMPARE(catcher.shown.size(), 1);
        QCOMPARE(catcher.shown[0].text, message);
        if (!title.isEmpty()) {
            QCOMPARE(catcher.shown[0].title, title);
            QCOMPARE(catcher.shown[0].icon, QMessageBox::Warning);
        } else {
            QCOMPARE(catcher.shown[0].icon, QMessageBox::NoIcon);
        }
        // A failed store leaves the project at its old value, while the box keeps the rejected
        // text, so the two differ until the user corrects it.
        QCOMPARE(Field(*s.project, box), before);
        QCOMPARE(s.Box(box.toLatin1())->text(), text);
        // The screen was opened on page 0, where none of these boxes is, so the page in front now
        // was chosen by the failure handling.
        QCOMPARE(s.Get<QTabWidget>("tabInput")->currentIndex(), PageOf(box));
        QCOMPARE(s.screen->focusWidget(), s.Box(box.toLatin1()));
    }

    // ---- filling and visibility ----
    void hiddenFillChangesNothingElse() {
        auto p = std::make_unique<Project>();
        // Comes first because it sets the whole project to its defaults; the assignments below
        // then give values a fresh project does not have, so the fill has something to show.
        ResetProject(*p, "May 8, 2002", GeneralInfo{"Name", "12", "Eng", "Geo", "G-1", "Jan 1, 2000"});
        p->Layers[0].Thickness = 4;
        p->Layers[0].Gamma100Option = 0;
        p->Layers[0].Gamma100 = 0.17;
        p->ISuctionType = MeasuredEnvelope;
        p->EmOption = EmPTI2nd;
        p->PTIBand = 2;
        AppState st;
        int marks = 0;
        // The form is built without the fixture and is never shown. The callback holds a reference
        // to marks, which therefore has to be declared before the form and outlive it.
        FrmInput w(*p, st, [&] { ++marks; });
        w.FillInputScreen(SectionWhole);
        // Filling sets the text of many boxes, yet none of this may count as a change by the user.
        QCOMPARE(marks, 0);
        QCOMPARE(w.findChild<QLineEdit*>("txtProjName")->text(), QStringLiteral("Name"));
        QCOMPARE(w.findChild<QLineEdit*>("txtDepth")->text(), QStringLiteral("4"));
        QCOMPARE(w.findChild<QLineEdit*>("txtGamma100")->text(), QStringLiteral("0.17"));
        QVERIFY(w.findChild<QLineEdit*>("txtGamma100")->isEnabled());
        QCOMPARE(w.findChild<QStackedWidget*>("stkISuction")->currentIndex(), int(MeasuredEnvelope));
        QCOMPARE(w.findChild<QComboBox*>("cboPTIBand")->currentIndex(), 2);
        // Typing into the hidden screen stores nothing.
        w.findChild<QLineEdit*>("txtDepth")->setText("9");
        // The project still has the 4 from the setup: while the screen is hidden, a changed text
        // is not taken for input.
        QCOMPARE(p->Layers[0].Thickness, 4.0);
        QCOMPARE(marks, 0);
        // The general texts reach the project only through ReadGeneralInfo.
        w.findChild<QLineEdit*>("txtProjName")->setText("Other");
        QCOMPARE(p->ProjName, std::string("Name"));
        // These texts are not stored as they change; code that needs them in the project has to
        // call this first.
        w.ReadGeneralInfo(SectionGeneral);
        QCOMPARE(p->ProjName, std::string("Other"));
    }

    void toolbarButtonsOnlyOnTheFirstTwoTabs() {
        InputScreen s(0);
        auto* open = s.screen->findChild<QAction*>("tlbInputOpen");
        auto* save = s.screen->findChild<QAction*>("tlbInputSave");
        QVERIFY(open && save);
        // Indexed by tab number, not by the order in which the loop visits the tabs.
        const bool expected[4] = {true, true, false, false};
        auto* tabs = s.Get<QTabWidget>("tabInput");
        // Starts with 1 because tab 0 is already in front and selecting it would change nothing.
        // Ending with 0 checks that the buttons are enabled again after tabs 2 and 3 disabled
        // them.
        for (int k : {1, 2, 3, 0}) {
            tabs->setCurrentIndex(k);
            QCOMPARE(s.state.CurrentTab, int16_t(k));
            QCOMPARE(open->isEnabled(), expected[k]);
            QCOMPARE(save->isEnabled(), expected[k]);
        }
    }

    void todayButtonWritesTheDate() {
        InputScreen s(0);
        QTest::mouseClick(s.Get("cmbDate"), Qt::LeftButton);
        const QDate today = QDate::currentDate();
        // The month name is written out in English whatever the system's language, and the day has
        // no leading zero, as in May 8, 2002.
        const QString expected = QLocale(QLocale::English).monthName(today.month()) + " " +
                                 QString::number(today.day()) + ", " + QString::number(today.year());
        QCOMPARE(s.Box("txtProjDate")->text(), expected);
        QVERIFY(s.marks > 0);
    }
};

// As in the other test program, main comes from this macro, and the moc output follows the class
// because the class is defined in this .cpp file.
QTEST_MAIN(TestInput)
#include "test_input.moc"
