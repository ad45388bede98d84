#include <QtTest>
class tst_outlook_mouse : public QObject { Q_OBJECT };
QTEST_MAIN(tst_outlook_mouse)
#include "tst_outlook_mouse.moc"
