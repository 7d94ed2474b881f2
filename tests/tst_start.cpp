// The start of the real program (offscreen): it reads no command line, and it says in one line when
// no font can write its Chinese captions.

#include "guardcopies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFontPackage = QStringLiteral("fonts-arphic-uming");

// One copy of the program in a runtime directory of its own, killed when the test is over.
class Copy {
public:
    Copy(const QStringList &arguments, const QString &fontConfig = {})
        : copies_(environment(runtime_.path(), fontConfig)) {
        process_ = copies_.start({}, QProcess::SeparateChannels, arguments);
    }

    // Waits until the copy has passed the single-instance guard: it listens for later copies, which
    // it does only once it goes on to show its window.
    bool starts() {
        const QString socket = runtime_.filePath(QStringLiteral("kelvaro-sim.socket"));
        return QTest::qWaitFor([&] { return running(process_) && QFile::exists(socket); }, kDeadlineMs);
    }

    // What the copy has written to standard error so far, line by line.
    QStringList errorLines() {
        errors_ += QString::fromUtf8(process_->readAllStandardError());
        return errors_.split(u'\n', Qt::SkipEmptyParts);
    }

private:
    static QProcessEnvironment environment(const QString &runtime, const QString &fontConfig) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!fontConfig.isEmpty())
            env.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
        return env;
    }

    QTemporaryDir runtime_; // made before the copies that use it, removed after they are killed
    Copies copies_;
    QProcess *process_ = nullptr;
    QString errors_;
};

} // namespace

class TestStart : public QObject {
    Q_OBJECT
private slots:
    void commandLineIsNotRead_data();
    void commandLineIsNotRead();
    void missingChineseFontIsNamed_data();
    void missingChineseFontIsNamed();
};

void TestStart::commandLineIsNotRead_data() {
    QTest::addColumn<QStringList>("arguments");
    // There is no X display: a copy that took "-platform xcb" would end at once.
    QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"};
    QTest::newRow("Qt's options together")
        << QStringList{"-platform", "xcb", "-reverse", "-qwindowgeometry", "300x200+0+0", "-style", "fusion"};
    QTest::newRow("words of no meaning") << QStringList{"--help", "file.txt"};
}

void TestStart::commandLineIsNotRead() {
    QFETCH(QStringList, arguments);
    Copy copy(arguments);
    QVERIFY(copy.starts());
    QVERIFY2(copy.errorLines().isEmpty(), qPrintable(copy.errorLines().join(u'\n')));
}

void TestStart::missingChineseFontIsNamed_data() {
    QTest::addColumn<bool>("chineseFont");
    QTest::newRow("the fonts of this machine") << true;
    QTest::newRow("DejaVu alone, no Chinese glyphs") << false;
}

void TestStart::missingChineseFontIsNamed() {
    QFETCH(bool, chineseFont);
    QTemporaryDir fonts;
    QString fontConfig;
    if (!chineseFont) {
        QVERIFY(QDir(QStringLiteral("/usr/share/fonts/truetype/dejavu")).exists());
        fontConfig = fonts.filePath(QStringLiteral("fonts.conf"));
        QFile file(fontConfig);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                  "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                                  "<cachedir>%1</cachedir></fontconfig>\n")
                       .arg(fonts.filePath(QStringLiteral("cache")))
                       .toUtf8());
    }
    Copy copy({}, fontConfig);
    QVERIFY(copy.starts()); // it starts all the same
    const QStringList lines = copy.errorLines();
    if (chineseFont) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(kFontPackage), qPrintable(lines[0]));
    }
}

QTEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
