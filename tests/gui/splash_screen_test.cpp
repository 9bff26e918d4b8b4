/*
 * Checks the splash's fixed geometry, its late drawing and the two ways it goes away: its time
 * running out, or a click.
 */
#include "gui/shell/splash_screen.h"

#include <QLabel>
#include <QTest>

using namespace swivelton;

class SplasherTest : public QObject {
    Q_OBJECT
private slots:
    void showsForTheGivenTimeThenHides() {
        SplashScreen splasher;
        QCOMPARE(splasher.size(), QSize(293, 37));
        const auto* picture = splasher.findChild<QLabel*>(QStringLiteral("picture"));
        // Drawn when first shown, never for a splash that stays hidden.
        QVERIFY(picture->pixmap().isNull());
        splasher.showFor(2000);
        QVERIFY(splasher.isVisible());
        QVERIFY(!picture->pixmap().isNull());
        // The size is compared without the device pixel ratio: at a ratio of 2 the pixmap holds
        // 554 x 48 pixels.
        QCOMPARE(picture->pixmap().deviceIndependentSize(), QSizeF(277, 24));
        QCOMPARE(picture->size(), QSize(277, 24));
        // With 8 pixels on either side, 8 + 277 + 8 gives the width of 293.
        QCOMPARE(picture->mapTo(&splasher, QPoint(0, 0)), QPoint(8, 6));
        QTRY_VERIFY_WITH_TIMEOUT(!splasher.isVisible(), 5000);
    }

    void aClickEndsIt() {
        SplashScreen splasher;
        splasher.showFor(2000);
        QTest::mouseClick(splasher.findChild<QWidget*>(QStringLiteral("panel")), Qt::LeftButton);
        QVERIFY(!splasher.isVisible());
    }
};

QTEST_MAIN(SplasherTest)
#include "splash_screen_test.moc"
