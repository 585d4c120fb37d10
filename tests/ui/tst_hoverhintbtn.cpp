// The hint button's popup: built on entry above the button, gone on exit.
#include "tests/ui/PointerEvents.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/HoverHintBtn.h"

#include <QtTest>

class tst_HoverHintBtn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void popupLivesWhileThePointerRests();
    void enteringAgainReplacesThePopup();
};

void tst_HoverHintBtn::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_HoverHintBtn::popupLivesWhileThePointerRests()
{
    HoverHintBtn button;
    button.setGeometry(400, 300, 20, 20);
    button.setHint(QStringLiteral("Auto Zoom"), QStringLiteral("Auto Zoom will zoom in."));
    button.show();
    // No popup exists before the pointer enters.
    QVERIFY(!button.popup());

    PointerEvents::enter(&button);
    // Held in a QPointer so the check after the leave can see whether the popup was deleted.
    QPointer<PopupWindow> popup = button.popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->parentWidget(), &button);
    const QPoint buttonTopLeft = button.mapToGlobal(QPoint(0, 0));
    // The popup sits directly above the button: its last row is the one just above the button's
    // top edge, and its horizontal centre lies on the button's left edge.
    QCOMPARE(popup->geometry().bottom() + 1, buttonTopLeft.y());
    QCOMPARE(popup->x() + popup->width() / 2, buttonTopLeft.x());

    PointerEvents::leave(&button);
    // Leaving clears the button's popup pointer at once. The popup itself goes only when deferred
    // deletions run.
    QVERIFY(!button.popup());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popup.isNull());
}

void tst_HoverHintBtn::enteringAgainReplacesThePopup()
{
    // The window system may report an entry without the leave before it (a popup grabbing the
    // pointer, a window switch).
    HoverHintBtn button;
    button.setGeometry(400, 300, 20, 20);
    button.setHint(QStringLiteral("Auto Zoom"), QStringLiteral("Auto Zoom will zoom in."));
    button.show();

    PointerEvents::enter(&button);
    QPointer<PopupWindow> first = button.popup();
    PointerEvents::enter(&button);
    // A second entry with no leave in between must schedule the first popup for deletion and build
    // a new one, which the flush here completes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(first.isNull());
    QVERIFY(button.popup());
    QVERIFY(button.popup()->isVisible());
    // Exactly one popup remains as a child of the button.
    QCOMPARE(button.findChildren<PopupWindow *>().count(), 1);

    PointerEvents::leave(&button);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(button.findChildren<PopupWindow *>().isEmpty());
}

QTEST_MAIN(tst_HoverHintBtn)
#include "tst_hoverhintbtn.moc"
