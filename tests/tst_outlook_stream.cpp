#include <QtTest>
class tst_outlook_stream : public QObject { Q_OBJECT };
QTEST_MAIN(tst_outlook_stream)
#include "tst_outlook_stream.moc"
