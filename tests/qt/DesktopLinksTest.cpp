// What the desktop is asked to open for a link: network addresses and files a viewer shows, never
// a program, whatever the address looks like.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "fields/FieldModel.h"
#include "links/CellLinks.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/QtText.h"
#include "support/DesktopFakes.h"

// Tests two steps from a stored link to the desktop: the URL openableUrl picks for an address, and
// the whole path from a Link cell value through linkValueAction and QtShell.
class DesktopLinksTest : public QObject {
    Q_OBJECT

  private slots:
    // An empty expected string means openableUrl gives an empty URL, whose toString() is empty, so
    // nothing is to be opened.
    void opensNetworkAddressesOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << "http://a.example/x"
                              << "http://a.example/x";
        QTest::newRow("https") << "https://a.example/"
                               << "https://a.example/";
        QTest::newRow("ftp") << "ftp://u:p@f.example/"
                             << "ftp://u:p@f.example/";
        QTest::newRow("ftps") << "ftps://u:p@f.example/"
                              << "ftps://u:p@f.example/";
        QTest::newRow("mailto") << "mailto:a@b.example"
                                << "mailto:a@b.example";
        QTest::newRow("no scheme") << "a.example"
                                   << "http://a.example";
        // Blanks on both sides are dropped before the address is judged.
        QTest::newRow("blanks around") << "  http://a.example/ "
                                       << "http://a.example/";
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::newRow("local path") << "/usr/bin/xterm"
                                    << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        // Refused although its scheme is http, so the path's ending counts too, here written in
        // upper case.
        QTest::newRow("program") << "http://a.example/setup.EXE"
                                 << "";
        QTest::newRow("unknown scheme") << "smb://host/share"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void opensNetworkAddressesOnly() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        // Comparing toString() lets one column hold both the opened address and the empty result.
        QCOMPARE(openableUrl(address.toStdString()).toString(), opened);
    }

    // From the stored value of a Link cell to the URL the desktop service receives, through the
    // link action and the Qt shell together.
    void aCellValueReachesTheDesktopAsThisUrl() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Makes a one-byte file in the temporary folder and returns its full path. It is marked
        // executable for the owner when asked, and the path is empty if the file cannot be opened.
        auto file = [&](const QString& name, bool executable) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly)) return QString();
            f.write("x");
            f.close();
            if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
            return f.fileName();
        };
        // The space and Chinese characters in the name check that the file URL from
        // QUrl::fromLocalFile is what the desktop receives.
        const QString pdf = file(QString::fromUtf8("说明 a.pdf"), false);
        const QString script = file("run.sh", true);
        const QString launcher = file("x.desktop", false);
        struct Case {
            QString value;
            QString url;  // empty: nothing reaches the desktop, and the click beeps
        };
        // Existing local files reach the desktop as file URLs, except an executable, a .desktop
        // file or a folder. A bare name and a path absent here beep instead.
        const Case cases[] = {
            {"http://a.cn/x", "http://a.cn/x"},
            {"www.a.cn", "http://www.a.cn"},
            {"host:8080/page", "http://host:8080/page"},
            {pdf, QUrl::fromLocalFile(pdf).toString()},
            {"file://" + pdf, QUrl::fromLocalFile(pdf).toString()},
            {"notes.txt", ""},
            {"/home/u/a.pdf", ""},
            {"http //a.cn", ""},
            {script, ""},
            {launcher, ""},
            {dir.path(), ""},
            {"javascript:alert(1)", ""},
        };
        for (const Case& c : cases) {
            std::vector<QUrl> reached;
            // The callback records each URL instead of opening it and reports the open as
            // succeeded.
            QtShell shell([&](const QUrl& url) {
                reached.push_back(url);
                return true;
            });
            RecordingClipboard clipboard;
            CountingBeep beep;
            FakeKeys keys;
            LinkServices services{shell, clipboard, beep, keys};
            // The stored value is "t||" followed by the address, converted to GBK as cells hold
            // it.
            linkValueAction(FieldType::Link, toGbk("t||" + c.value), services);
            const QString got = reached.empty() ? QString() : reached.front().toString();
            // A single click may open at most one URL.
            QVERIFY2(reached.size() <= 1, qPrintable(c.value));
            QCOMPARE(got, c.url);
            // A beep is expected exactly when nothing reached the desktop.
            QCOMPARE(beep.beeps, c.url.isEmpty() ? 1 : 0);
        }
    }
};

QTEST_MAIN(DesktopLinksTest)
#include "DesktopLinksTest.moc"
