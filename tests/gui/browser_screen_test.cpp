// The browser view on a real X server (Xvfb): the window keeps its native window and its
// picture while the engine starts for the first page, and the tab shows the placeholder until
// the engine has drawn that page.
#include "browser/zerkwebbrowser.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbenchfixture.h"

#include <QPlatformSurfaceEvent>
#include <QTest>
#include <QWindow>

namespace {

// Counts the native surfaces a window loses: each loss leaves the window black on the screen
// until it has been created and painted anew.
class SurfaceLossCounter : public QObject
{
public:
    int lost = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                   == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            ++lost;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class BrowserScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstTransformationKeepsTheWindowsPicture()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server");
        ClearStoredSettings();
        WorkbenchFixture fixture;
        TVareRADForm *window = fixture.createWindow();
        window->controls().pan_info->setPauseForTests(0);
        window->controls().pan_info->setBeepForTests([] {});
        QWindow *native = window->windowHandle();
        SurfaceLossCounter losses;
        native->installEventFilter(&losses);

        window->editor(DocumentKind::Xml)->setTextUnchanged(
            QStringLiteral("<?xml version=\"1.0\"?>\n<liste>\n<eintrag>Eins</eintrag>\n</liste>\n"));
        window->editor(DocumentKind::Xsl)->setTextUnchanged(QStringLiteral(
            "<?xml version=\"1.0\"?>\n"
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
            "<xsl:template match=\"/\"><html><body><p><xsl:value-of select=\"liste/eintrag\"/></p></body></html>"
            "</xsl:template>\n</xsl:stylesheet>\n"));
        window->actionList().action(ActionId::actTransform)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->xmlCommands().isBusy(), 30000);
        TZerkWebBrowser *view = window->browserTab().browser();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->hasDrawnAPage(), 30000);
        QVERIFY(!window->controls().tabEWB->findChild<QWidget *>(QStringLiteral("eWBPlaceholder")));
        QVERIFY(view->WaitUntilComplete());
        QCOMPARE(view->GetPageText(), QStringLiteral("Eins\r\n"));

        QCOMPARE(losses.lost, 0);
        QCOMPARE(window->windowHandle(), native);
        QCOMPARE(native->surfaceType(), QSurface::RasterSurface);
    }
};

QTEST_MAIN(BrowserScreenTest)
#include "browser_screen_test.moc"
