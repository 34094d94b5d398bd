// Status bar, header timer, function-key captions and the keyboard handling of the window.
#include "documenteditor.h"
#include "functionkeybar.h"
#include "headertimer.h"
#include "helptext.h"
#include "statusbarpanels.h"
#include "workbenchactions.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

Q_DECLARE_METATYPE(FunctionKeyContext)

namespace {

QStringList CaptionTexts(const FunctionKeyCaptions &captions)
{
    QStringList texts;
    for (const FunctionKeyCaption &caption : captions)
        texts << caption.caption;
    return texts;
}

} // namespace

class StatusKeysTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    StatusBarPanels *statusBar() const { return window()->controls().StatusBar; }
    QStringList shownCaptions() const { return CaptionTexts(window()->controls().PanBottom->captions()); }

private Q_SLOTS:
    void normalCaptions_data()
    {
        QTest::addColumn<FunctionKeyContext>("context");
        QTest::addColumn<QStringList>("captions");
        const QString f1 = QStringLiteral("F1-Hilfe"), f9 = QStringLiteral("F9-Menü"), f10 = QStringLiteral("F10-Beenden");
        const QString f8 = QStringLiteral("F8-Transform"), blank = QStringLiteral(" ");
        const FunctionKeyContext documents{DocumentKind::Xml, true, 3, true};
        QTest::newRow("xml focused, both documents")
            << documents
            << QStringList{f1, "F2-Öffnen XML", "F3-Speich. XML", "F6-Format XML", "F7-Valid XML", f8, f9, f10};
        QTest::newRow("xsd focused blocks F8")
            << FunctionKeyContext{DocumentKind::Xsd, true, 3, true}
            << QStringList{f1, "F2-Öffnen XSD", "F3-Speich. XSD", "F6-Format XSD", "F7-Valid XSD", blank, f9, f10};
        QTest::newRow("xsl focused")
            << FunctionKeyContext{DocumentKind::Xsl, true, 3, true}
            << QStringList{f1, "F2-Öffnen XSL", "F3-Speich. XSL", "F6-Format XSL", "F7-Valid XSL", f8, f9, f10};
        QTest::newRow("html focused has no format or validation")
            << FunctionKeyContext{DocumentKind::Html, true, 3, true}
            << QStringList{f1, "F2-Öffnen HTML", "F3-Speich. HTML", "", "", blank, f9, f10};
        QTest::newRow("browser focused") << FunctionKeyContext{std::nullopt, true, 3, true}
                                         << QStringList{f1, "", "", "", "", f8, f9, f10};
        QTest::newRow("xml template only")
            << FunctionKeyContext{DocumentKind::Xml, true, 1, true}
            << QStringList{f1, "F2-Öffnen XML", "F3-Speich. XML", "F6-Format XML", "F7-Valid XML", blank, f9, f10};
        QTest::newRow("blank stylesheet")
            << FunctionKeyContext{DocumentKind::Xml, true, 3, false}
            << QStringList{f1, "F2-Öffnen XML", "F3-Speich. XML", "F6-Format XML", "F7-Valid XML", blank, f9, f10};
    }
    void normalCaptions()
    {
        QFETCH(FunctionKeyContext, context);
        QFETCH(QStringList, captions);
        QCOMPARE(CaptionTexts(NormalFunctionKeyCaptions(context)), captions);
    }

    void ctrlAndAltCaptionsFollowTheModifier()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        QTest::keyPress(xml, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(shownCaptions().at(4), QStringLiteral("F7-XML<->XSD"));
        QCOMPARE(window()->controls().PanBottom->captions().at(4).hint, QStringLiteral("XML gegen XSL validieren"));
        QTest::keyRelease(xml, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(shownCaptions().at(4), QStringLiteral("F7-Valid XML"));
        QTest::keyPress(xml, Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(shownCaptions(), CaptionTexts(AltFunctionKeyCaptions()));
        QCOMPARE(shownCaptions().at(5), QStringLiteral("F8-Browserans."));
        QTest::keyRelease(xml, Qt::Key_Alt, Qt::NoModifier);
        QCOMPARE(shownCaptions().at(0), QStringLiteral("F1-Hilfe"));
    }

    void ctrlAltKeysReachNoControlButTypedCharactersDo()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        const QString before = xml->text();
        QTest::keyClick(xml, Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(xml->text(), before);
        xml->setCursorPosition(0, 0);
        QTest::keyClick(xml, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier); // AltGr+Q on a German keyboard
        QVERIFY(xml->text().startsWith(u'@'));
    }

    void altF4ClosesTheWindow()
    {
        fixture->createWindow();
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!window()->isVisible());
    }

    void timerTickFillsThePanels()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        window()->t_KopfTimerTimer();
        QCOMPARE(statusBar()->panelText(1), QStringLiteral("Gesichert"));
        QCOMPARE(statusBar()->panelText(2), QStringLiteral("Zeile: 1 [1]  - Spalte: 1"));
        QCOMPARE(statusBar()->panelText(6).size(), DateTimePanelText(QDateTime::currentDateTime()).size());
        QCOMPARE(statusBar()->panelWidth(0), window()->frameGeometry().width() - 600);
        QTest::keyClick(xml, Qt::Key_End);
        QTest::keyClick(xml, Qt::Key_Return);
        QTest::keyClicks(xml, QStringLiteral("<a/>"));
        window()->t_KopfTimerTimer();
        QCOMPARE(statusBar()->panelText(1), QStringLiteral("Geändert"));
        QCOMPARE(statusBar()->panelText(2), QStringLiteral("Zeile: 2 [2]  - Spalte: 5"));

        window()->GehZuRegisteClick(DocumentKind::Html);
        window()->controls().PCBottom->setCurrentIndex(0);
        window()->t_KopfTimerTimer();
        QCOMPARE(statusBar()->panelText(1), QString());
        QCOMPARE(statusBar()->panelText(2), QString());
        QCOMPARE(shownCaptions().mid(1, 4), (QStringList{QString(), QString(), QString(), QString()}));
    }

    void firstPanelTakesWhatTheOthersLeave()
    {
        QCOMPARE(FirstPanelWidth(938, 100 + 160 + 50 + 80 + 50 + 60), 338);
    }

    void taskbarTitleScrollsWhileTheCaptionStays()
    {
        QCOMPARE(RotatedTitle(QStringLiteral("ABC")), QStringLiteral("BCA"));
        QCOMPARE(RotatedTitle(RotatedTitle(RotatedTitle(QStringLiteral("ABC")))), QStringLiteral("ABC"));
        QCOMPARE(RotatedTitle(QStringLiteral("A")), QStringLiteral("A"));
        QCOMPARE(RotatedTitle(QString()), QString());
        fixture->createWindow();
        window()->t_KopfTimerTimer();
        const QString first = window()->ApplicationTitle();
        window()->t_KopfTimerTimer();
        QCOMPARE(window()->ApplicationTitle(), RotatedTitle(first));
        QCOMPARE(window()->windowTitle(), first);
    }

    void tabBottomHintNamesTheSmallerArea()
    {
        QCOMPARE(TabBottomHint(100, 602), QStringLiteral("Oberes Sichtfeld vergößern."));
        QCOMPARE(TabBottomHint(301, 602), QStringLiteral("Unteres Sichtfeld vergößern."));
    }

    void keyStatePanelsFollowTheEditorsMode()
    {
        fixture->createWindow();
        window()->RefreshKeyStatePanels();
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Einfügen"));
        window()->editor(DocumentKind::Xml)->setOverwriteMode(true);
        window()->RefreshKeyStatePanels();
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Überschreiben"));
    }

    void keyboardLocksAreReadFromTheLeds()
    {
        QTemporaryDir leds;
        QDir(leds.path()).mkpath(QStringLiteral("input3::numlock"));
        QDir(leds.path()).mkpath(QStringLiteral("input3::capslock"));
        auto write = [&](const char *led, const char *value) {
            QFile file(leds.filePath(QLatin1String(led) + QStringLiteral("/brightness")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value);
        };
        write("input3::numlock", "1\n");
        write("input3::capslock", "0\n");
        const KeyboardState state(leds.path());
        QVERIFY(state.isNumLockOn());
        QVERIFY(!state.isCapsLockOn());
        QVERIFY(!KeyboardState(leds.filePath(QStringLiteral("none"))).isNumLockOn());
    }

    void normalStateKeepsAMinimumSize()
    {
        fixture->createWindow();
        window()->resize(500, 400);
        QCOMPARE(window()->size(), QSize(800, 600));
        window()->showMaximized();
        QTRY_COMPARE(window()->minimumSize(), QSize(0, 0));
        window()->showNormal();
        QTRY_COMPARE(window()->minimumSize(), QSize(800, 600));
    }

    void lowWindowFoldsTheUpperPagesToTheirTabs()
    {
        fixture->createWindow();
        const FormControls &c = window()->controls();
        c.Splitter->setSizes({c.Splitter->height() - 100, 100});
        window()->FormResize();
        QCOMPARE(c.PCTop->height(), c.PanTop->height() + 2);
    }

    void helpShowsTheHelpTextAndReturnsTheFocus()
    {
        fixture->createWindow();
        window()->GehZuRegisteClick(DocumentKind::Xsd);
        QTest::keyClick(window()->editor(DocumentKind::Xsd), Qt::Key_F1);
        QCOMPARE(fixture->scrollingTexts, QStringList{HelpText()});
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind::Xsd));
    }

    void helpTextLines()
    {
        const QString text = HelpText();
        QVERIFY(text.startsWith(QStringLiteral("\r\n\tHilfestellung:\r\n\r\n\tFunktionstastenbelegung:\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("Somit ist eine kontrollierbare Stapelverarbeitung möglich.\r\n")));
        const QStringList lines = text.mid(2).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 46); // 45 lines, each ended by CR LF
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\t\t"))).size(), 4);
        for (const QString &line : lines)
            QVERIFY(line.isEmpty() || line.startsWith(u'\t'));
    }

    void hintsReachTheFirstPanel()
    {
        fixture->createWindow();
        window()->setApplicationHint(QStringLiteral("zwei\r\nZeilen"));
        QCOMPARE(statusBar()->panelText(0), QStringLiteral(" zwei Zeilen"));
        QWidget *f2 = window()->controls().PanBottom->panel(FunctionKey::F2);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(f2, &enter);
        QCOMPARE(statusBar()->panelText(0), QStringLiteral(" XML - Datei öffnen"));
    }
};

QTEST_MAIN(StatusKeysTest)
#include "statuskeys_test.moc"
