// The tray icon of a program started before any tray: it appears once a tray has come.
#include <QtTest>

#include "app/qt/TrayIcon.h"

class TrayIconTest : public QObject {
    Q_OBJECT
  private slots:
    void theIconAppearsWhenATrayComesAfterTheStart() {
        QWidget window;
        bool trayThere = false;
        TrayIcon tray(&window, {}, [&trayThere] { return trayThere; });
        QVERIFY(!tray.show(QStringLiteral("tip")));
        QVERIFY(!tray.isShown());
        QTest::qWait(TrayIcon::kRetryInterval + 200);
        QVERIFY(!tray.isShown());
        trayThere = true;
        QTRY_VERIFY_WITH_TIMEOUT(tray.isShown(), 3 * TrayIcon::kRetryInterval);
    }
};

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
