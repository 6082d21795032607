#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/TextCodec.h"
#include "platform/qt/QtDialogs.h"

namespace {

struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList buttonTexts;  // in the order of the standard buttons
};

// Answers the next message box by pressing button (NoButton: closes it with Escape).
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, button);
            return;
        }
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(), {}};
        for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            if (box->button(b)) seen.buttonTexts << box->button(b)->text();
        if (button == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(button)->click();
        }
    });
}

}  // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void showsGbkTextsAndReturnsTheAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<QString>("texts");
        auto row = [](const char* name, MessageButtons b, QMessageBox::StandardButton press,
                      MessageAnswer a, MessageIcon i, QMessageBox::Icon q, const char* texts) {
            QTest::newRow(name) << int(b) << int(press) << int(a) << int(i) << int(q)
                                << QString::fromUtf8(texts);
        };
        row("ok", MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok, MessageIcon::Information,
            QMessageBox::Information, "确定");
        row("ok-cancel, cancel", MessageButtons::OkCancel, QMessageBox::Cancel,
            MessageAnswer::Cancel, MessageIcon::Question, QMessageBox::Question, "确定,取消");
        row("ok-cancel, ok", MessageButtons::OkCancel, QMessageBox::Ok, MessageAnswer::Ok,
            MessageIcon::Exclamation, QMessageBox::Warning, "确定,取消");
        row("yes-no, escape", MessageButtons::YesNo, QMessageBox::NoButton, MessageAnswer::No,
            MessageIcon::Warning, QMessageBox::Warning, "是,否");
        row("yes-no-cancel, no", MessageButtons::YesNoCancel, QMessageBox::No, MessageAnswer::No,
            MessageIcon::Question, QMessageBox::Question, "是,否,取消");
    }

    void showsGbkTextsAndReturnsTheAnswer() {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QFETCH(int, qtIcon);
        QFETCH(QString, texts);
        QtDialogs dialogs;
        SeenBox seen;
        answerNextBox(seen, QMessageBox::StandardButton(press));
        MessageAnswer got = dialogs.showMessage(utf8ToGbk("廣東\r\n😀"), utf8ToGbk("澄溪："),
                                                MessageIcon(icon), MessageButtons(buttons));
        QCOMPARE(int(got), answer);
        QCOMPARE(seen.text, QStringLiteral("廣東\r\n😀"));
        QCOMPARE(seen.title, QStringLiteral("澄溪："));
        QCOMPARE(int(seen.icon), qtIcon);
        QCOMPARE(seen.buttonTexts.join(','), texts);
    }
};

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
