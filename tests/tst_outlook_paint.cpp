#include <QtTest>
class tst_outlook_paint : public QObject { Q_OBJECT };
QTEST_MAIN(tst_outlook_paint)
#include "tst_outlook_paint.moc"
