// The window on a Wayland compositor: it opens at its size, paints what the
// offscreen first frame shows, takes keys and closes. The test starts a
// headless compositor of its own and is skipped where there is none.
#include "formfixture.h"

#include "data/lookuprow.h"
#include "platform/fonts.h"

#include <QBackingStore>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <vector>

extern char **environ;

namespace {

// A headless compositor serving this process alone: its end of a socket pair
// is its one client connection (and it ends when that closes), the other end
// is what the Wayland platform connects through. So there is no socket to
// wait for, and no other client can reach it.
class TCompositor
{
public:
    TCompositor();
    ~TCompositor();
    TCompositor(const TCompositor &) = delete;
    TCompositor &operator=(const TCompositor &) = delete;

    // Why there is no compositor; empty when there is one.
    QString Missing() const { return FMissing; }
    QString LogFile() const { return FRuntimeDir.filePath(QStringLiteral("weston.log")); }

private:
    bool Start(const QString &weston);

    QTemporaryDir FRuntimeDir;
    QString FMissing;
    pid_t FPid = -1;
};

TCompositor::TCompositor()
    : FRuntimeDir(QDir::tempPath() + QStringLiteral("/quillon-weston-XXXXXX"))
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                           + QStringLiteral("/platforms/libqwayland-generic.so");
    if (weston.isEmpty())
        FMissing = QStringLiteral("weston is not installed");
    else if (!QFile::exists(plugin))
        FMissing = QStringLiteral("Qt's Wayland platform (qt6-wayland) is not installed");
    else if (!FRuntimeDir.isValid())
        FMissing = QStringLiteral("no temporary folder for the compositor");
    else if (!Start(weston))
        FMissing = QStringLiteral("weston did not start");
}

bool TCompositor::Start(const QString &weston)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    const int serverFd = 3; // dup2 onto it clears close-on-exec for the compositor only
    const QByteArray runtimeDir = QFile::encodeName(FRuntimeDir.path());
    const QByteArray program = QFile::encodeName(weston);
    const QByteArray log = "--log=" + QFile::encodeName(LogFile());
    std::vector<QByteArray> arguments = {program, "--backend=headless-backend.so", "--no-config",
                                         "--idle-time=0", "--width=1280", "--height=1024", log};
    std::vector<QByteArray> environment = {"WAYLAND_SERVER_SOCKET=" + QByteArray::number(serverFd),
                                           "XDG_RUNTIME_DIR=" + runtimeDir};
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("WAYLAND_") && !entry.startsWith("XDG_RUNTIME_DIR=") && !entry.startsWith("DISPLAY="))
            environment.push_back(entry);
    }
    std::vector<char *> argv, envp;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], serverFd);
    const int spawned = posix_spawn(&FPid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        FPid = -1;
        close(ends[0]);
        return false;
    }
    qputenv("WAYLAND_SOCKET", QByteArray::number(ends[0]));
    qputenv("XDG_RUNTIME_DIR", runtimeDir);
    qunsetenv("WAYLAND_DISPLAY");
    return true;
}

TCompositor::~TCompositor()
{
    if (FPid <= 0)
        return;
    kill(FPid, SIGTERM);
    int status = 0;
    waitpid(FPid, &status, 0);
}

std::unique_ptr<TCompositor> Compositor;

// What the window last handed to the compositor: the buffer its backing
// store painted and attached.
QImage surfaceImage(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return QImage();
    return static_cast<QImage *>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
}

// How far two images of one size are apart, allowing for text drawn another
// way (other hinting, smoothing or glyph positions): the mean colours of their
// 16 x 16 blocks, compared channel by channel. A glyph drawn another way
// moves the ink of a block about but keeps its amount; a control or a picture
// missing, moved or in other colours changes the block's colour.
struct TBlockDifference
{
    int Channel = 0; // 0 to 255
    QPoint Block;
};

QRgb meanColour(const QImage &image, const QRect &block)
{
    int red = 0, green = 0, blue = 0;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    const int count = block.width() * block.height();
    return qRgb(red / count, green / count, blue / count);
}

TBlockDifference worstBlock(const QImage &a, const QImage &b)
{
    TBlockDifference worst;
    constexpr int side = 16;
    for (int top = 0; top < a.height(); top += side) {
        for (int left = 0; left < a.width(); left += side) {
            const QRect block = QRect(left, top, side, side) & a.rect();
            const QRgb p = meanColour(a, block);
            const QRgb q = meanColour(b, block);
            const int channel = qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
            if (channel > worst.Channel)
                worst = {channel, block.topLeft()};
        }
    }
    return worst;
}

QImage rendered(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString rowCode(const QString &row)
{
    return row.mid(LookupRow::CodeColumn - 1, LookupRow::NameColumn - LookupRow::CodeColumn).trimmed();
}

} // namespace

class tst_wayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensAtItsSize();
    void paintsTheFirstFrame();
    void takesKeys();
    void closesAndEndsTheLoop();

private:
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(form->windowHandle(), Qt::Key(k), m); }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(form->windowHandle(), *c);
    }

    std::unique_ptr<TfrmMain> form;
};

void tst_wayland::initTestCase()
{
    if (!Compositor->Missing().isEmpty())
        QSKIP(qPrintable(Compositor->Missing()));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // A caret that blinks would make two pictures of one moment differ.
    QApplication::setCursorFlashTime(0);
}

void tst_wayland::init()
{
    form = shownForm();
    QVERIFY2(QTest::qWaitForWindowExposed(form.get()), qPrintable(Compositor->LogFile()));
    // A compositor activates the window it gives the keyboard to; the headless
    // one has no keyboard, so the test does what the activation would.
    QApplication::setActiveWindow(form.get());
    QTRY_COMPARE(QApplication::focusWidget(), form->edCode);
    QTRY_COMPARE(surfaceImage(*form), rendered(*form));
}

void tst_wayland::cleanup()
{
    form.reset();
}

// The window's own size, not one the compositor chose, and a buffer of it.
void tst_wayland::opensAtItsSize()
{
    const QSize size(549, 339);
    QCOMPARE(form->size(), size);
    QCOMPARE(form->windowHandle()->size(), size);
    QCOMPARE(surfaceImage(*form).size(), size * form->devicePixelRatio());
}

// The compositor got what the widgets paint (init waited for that), and that
// is the offscreen first frame, allowing for text drawn another way. Other
// hinting or subpixel smoothing moves a block's colour by up to 14; a bar icon
// missing moves it by about 100, the window moved by one pixel by 70.
void tst_wayland::paintsTheFirstFrame()
{
    const QImage surface = surfaceImage(*form);
    const QImage reference = QImage(QStringLiteral(QUILLON_FRAMES_DIR "/start.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!reference.isNull());
    QCOMPARE(surface.size(), reference.size());
    const TBlockDifference worst = worstBlock(surface, reference);
    const QString saved = QDir::temp().filePath(QStringLiteral("wayland-start.png"));
    if (worst.Channel > 24)
        surface.save(saved);
    QVERIFY2(worst.Channel <= 24, qPrintable(QStringLiteral("the block at %1,%2 differs by %3 in colour; the surface "
                                                            "is saved as %4")
                                                 .arg(worst.Block.x()).arg(worst.Block.y()).arg(worst.Channel)
                                                 .arg(saved)));
}

// Keys as the compositor's keyboard hands them to the window: a search, a
// mnemonic, the About box (a second window) opened with F1 and closed with
// Enter; each shows on the surface.
void tst_wayland::takesKeys()
{
    const QImage before = surfaceImage(*form);
    type("de");
    QCOMPARE(form->edCode->text(), QStringLiteral("DE"));
    QCOMPARE(rowCode(selectedRow(listOnShow(*form))), QStringLiteral("DE"));
    QTRY_COMPARE(surfaceImage(*form), rendered(*form));
    QVERIFY(surfaceImage(*form) != before);

    key(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(form->focusWidget(), form->edName);
    type("Andorra");
    QCOMPARE(rowCode(selectedRow(listOnShow(*form))), QStringLiteral("AD"));

    QString boxText;
    bool boxExposed = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        boxExposed = QTest::qWaitForWindowExposed(box);
        boxText = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    key(Qt::Key_F1);
    QVERIFY(boxExposed);
    QVERIFY2(boxText.startsWith(QStringLiteral("Quillon v1.8")), qPrintable(boxText));
    QVERIFY(!QApplication::activeModalWidget());
}

// Closing the window, as the compositor's close button asks it to, ends the
// program's event loop with status 0 (a loop left running ends with 1).
void tst_wayland::closesAndEndsTheLoop()
{
    QTimer::singleShot(0, form.get(), [this] { form->windowHandle()->close(); });
    QTimer::singleShot(30000, this, [] { QApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->windowHandle()->isExposed());
}

int main(int argc, char *argv[])
{
    Compositor = std::make_unique<TCompositor>();
    qputenv("QT_QPA_PLATFORM", Compositor->Missing().isEmpty() ? "wayland" : "offscreen");
    // The desktop the tests run on must not choose the look: the generic
    // theme, as offscreen has it.
    for (const char *variable : {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                 "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(variable);
    // The headless compositor offers text input but has no seat, and Qt's
    // Wayland input context asks the missing seat for it whenever a caret is
    // drawn. A desktop's compositor always has a seat; here no input method
    // is wanted.
    qputenv("QT_IM_MODULE", "none");
    int status = 0;
    {
        // As the program starts: the font configuration loads while the
        // application connects.
        TFontConfigPreload fonts;
        QApplication application(argc, argv);
        fonts.Wait();
        tst_wayland test;
        status = QTest::qExec(&test, argc, argv);
    }
    Compositor.reset();
    return status;
}

#include "tst_wayland.moc"
