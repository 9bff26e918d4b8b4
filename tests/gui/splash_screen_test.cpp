#include "gui/shell/splash_screen.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace swivelton;

class SplasherTest : public QObject {
    Q_OBJECT
private slots:
    void init() { SplashTime = 0; }

    void showsForTwoSecondsThenShrinks() {
        SplashScreen splasher;
        QCOMPARE(splasher.size(), QSize(293, 37));
        const auto* picture = splasher.findChild<QLabel*>(QStringLiteral("picture"));
        // Drawn when first shown, never for a splash that stays hidden.
        QVERIFY(picture->pixmap().isNull());
        SplashTime = 2000;
        splasher.RestartTimer();
        QVERIFY(splasher.isVisible());
        QVERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().deviceIndependentSize(), QSizeF(277, 24));
        QCOMPARE(picture->size(), QSize(277, 24));
        QCOMPARE(picture->mapTo(&splasher, QPoint(0, 0)), QPoint(8, 6));
        QTRY_COMPARE_WITH_TIMEOUT(SplashTime, -1, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!splasher.isVisible(), 5000);
        QCOMPARE(splasher.size(), QSize(1, 1));
        QCOMPARE(SplashTime, 0);
    }

    void aClickEndsIt() {
        SplashScreen splasher;
        SplashTime = 2000;
        splasher.RestartTimer();
        QTest::mouseClick(splasher.findChild<QWidget*>(QStringLiteral("panel")), Qt::LeftButton);
        QVERIFY(!splasher.isVisible());
        QCOMPARE(SplashTime, 0);
    }

    void withNoSplashPendingTheFirstPaintHidesIt() {
        SplashScreen splasher;
        splasher.show();
        QTRY_VERIFY_WITH_TIMEOUT(!splasher.isVisible(), 2000);
        QCOMPARE(splasher.size(), QSize(1, 1));
    }
};

QTEST_MAIN(SplasherTest)
#include "splash_screen_test.moc"
