// A race planted on purpose, for the thread sanitizer's round: a worker
// thread and a slot that the event loop calls write one plain int with
// nothing ordering them. The round must report it; a suppression that hides
// it would hide the same race between a query's worker and the window.
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

int Shared = 0; // deliberately unguarded
std::atomic<bool> Started{false};
std::atomic<bool> Finish{false};

} // namespace

class TReceiver : public QObject
{
public:
    void Slot()
    {
        Shared = Shared + 1;
        QCoreApplication::quit();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::thread worker([] {
        Started = true;
        while (!Finish.load(std::memory_order_relaxed))
            Shared = Shared + 2;
    });
    while (!Started)
        std::this_thread::yield();
    TReceiver receiver;
    QTimer::singleShot(10, &receiver, &TReceiver::Slot);
    const int status = app.exec();
    Finish = true;
    worker.join();
    return status;
}
