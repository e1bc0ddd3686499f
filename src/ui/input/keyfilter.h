// Key filters of the numeric boxes, Enter as Tab, and SelectAllOnTab.
#pragma once

#include <QObject>

class QLineEdit;

namespace morvik {

enum class KeyRule {
    None,           // no filter: Enter as the platform takes it
    Digits,         // KeepDigits: 0-9, Backspace, Enter
    SignedDigits,   // KeepSignedDigits: 0-9, "-", Backspace, Enter
    Decimal,        // KeepDecimal: 0-9, ".", Backspace, Enter
    SignedDecimal,  // KeepSignedDecimal: 0-9, "-", ".", Backspace, Enter
};

// True when a filtered box takes the typed character c. Enter is handled
// apart (it moves the focus on); every other control character fails, so
// the cut, copy and paste keys do nothing. "-" and "." may occur anywhere
// and any number of times.
bool KeyPasses(KeyRule rule, char16_t c);

// Installs the key filter of rule on box (nothing for KeyRule::None) and,
// when selectAllOnTab, SelectAllOnTab: a box entered by Tab (or by the
// Enter rule) has its whole text selected, one entered by a click keeps the
// caret where the click put it. Without selectAllOnTab, a box entered by
// Tab selects nothing.
void InstallKeyFilter(QLineEdit* box, KeyRule rule, bool selectAllOnTab = true);

}  // namespace morvik
