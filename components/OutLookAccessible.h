#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class TPXOutlookbar;

// Screen-reader access to the outlook bar: the bar is a list of its buttons,
// each button a list of its icons, every one with its caption as its name and
// its selected state. The running-text strip is read as a link with its text.
QAccessibleInterface *OutLookAccessibleFactory(const QString &classname, QObject *object);

// Tells a screen reader that the keyboard is now on the bar's hot icon (or on
// the open button's header when it has no icons).
void NotifyKeyIconFocus(TPXOutlookbar *bar);

// Tells a screen reader that an icon of the open button (Icon -1: the open
// button itself) has just become the selected one.
void NotifySelected(TPXOutlookbar *bar, int Icon);

// Installs the factory once; the application calls it at start-up.
void InstallOutLookAccessible();
