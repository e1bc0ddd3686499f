#include "ui/input/keyfilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace morvik {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

class KeyFilter : public QObject {
public:
    KeyFilter(QLineEdit* box, KeyRule rule, bool selectAllOnTab)
        : QObject(box), box_(box), rule_(rule), selectAllOnTab_(selectAllOnTab) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj != box_) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            return rule_ != KeyRule::None && FilterKey(static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            return selectAllOnTab_ ? SelectAllOnTab(static_cast<QFocusEvent*>(e))
                                   : KeepCaretOnTab(static_cast<QFocusEvent*>(e));
        default:
            return false;
        }
    }

private:
    // Returns true when the key is consumed here.
    bool FilterKey(QKeyEvent* ke) {
        const int key = ke->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on as Tab does, so the next box is entered with its
            // text selected.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::sendEvent(box_, &tab);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
        // Clipboard and editing shortcuts that carry no character of their
        // own (Shift+Insert, Ctrl+Insert, Shift+Delete) are discarded too.
        if (ke->matches(QKeySequence::Paste) || ke->matches(QKeySequence::Cut) ||
            ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::Undo) ||
            ke->matches(QKeySequence::Redo) || ke->matches(QKeySequence::SelectAll))
            return true;
        const QString text = ke->text();
        if (text.isEmpty()) return false;  // movement keys, Delete: not characters
        if (key == Qt::Key_Delete) return false;
        for (QChar c : text)
            if (!KeyPasses(rule_, c.unicode())) return true;
        return false;
    }

    bool SelectAllOnTab(QFocusEvent* fe) {
        const Qt::FocusReason r = fe->reason();
        if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason) return false;
        // Let the box take the focus first, then select its text.
        static_cast<QObject*>(box_)->event(fe);
        box_->selectAll();
        return true;
    }

    // A box outside SelectAllOnTab entered by Tab keeps its text unselected
    // and its caret where it was (the line edit itself would select all).
    bool KeepCaretOnTab(QFocusEvent* fe) {
        const Qt::FocusReason r = fe->reason();
        if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason) return false;
        const int caret = box_->cursorPosition();
        const bool selected = box_->hasSelectedText();
        static_cast<QObject*>(box_)->event(fe);
        if (!selected) {
            box_->deselect();
            box_->setCursorPosition(caret);
        }
        return true;
    }

    QLineEdit* box_;
    KeyRule rule_;
    bool selectAllOnTab_;
};

}  // namespace

bool KeyPasses(KeyRule rule, char16_t c) {
    if (IsDigit(c) || c == u'\b') return true;
    switch (rule) {
    case KeyRule::None: return true;
    case KeyRule::Digits: return false;
    case KeyRule::SignedDigits: return c == u'-';
    case KeyRule::Decimal: return c == u'.';
    case KeyRule::SignedDecimal: return c == u'-' || c == u'.';
    }
    return false;
}

void InstallKeyFilter(QLineEdit* box, KeyRule rule, bool selectAllOnTab) {
    if (rule == KeyRule::None && !selectAllOnTab) return;
    box->installEventFilter(new KeyFilter(box, rule, selectAllOnTab));
}

}  // namespace morvik
