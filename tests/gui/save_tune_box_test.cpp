// A failed save tells the user why in the program's own box; a good one
// shows nothing.
#include "box_test_support.h"
#include "core/tune_store.h"
#include "ui/frm_my_msg_box.h"
#include "ui/save_tune_box.h"
#include "gui_test_support.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kanolu;
using kanolu::testing::whenBoxOpens;

// Saves the same one-track tune twice, once to a path that cannot be created and once to a good
// one, and checks what the user sees. init() refills the global tracks before each test, so the
// path alone decides the outcome.
class SaveTuneBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        lstTrackTimes.clear();
        lstTrackTimes[1] = QStringList{"0000.50|1|144,60,99", "0001.00|2|144,60,0"};
        trackInst.fill(-1);
        trackInst[1] = 1;
    }

    void failedSaveShowsTheReason()
    {
        QTemporaryDir dir;
        QString title;
        QStringList texts;
        bool answered = false;
        // The handler goes in before the save, because the box opens and is answered inside the
        // save call.
        whenBoxOpens([&](QDialog *box) {
            title = box->windowTitle();
            for (QLabel *label : box->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts << label->text();
            auto *msgBox = qobject_cast<frmMyMsgBox *>(box);
            QVERIFY(msgBox);
            QCOMPARE(msgBox->buttonSet(), int16_t(msgOKOnly));
            QTest::mouseClick(msgBox->button(msgOK), Qt::LeftButton);
            answered = true;
        });
        // Nothing creates the folder "missing" in the new temporary directory, so the file cannot
        // be opened for writing.
        QVERIFY(!saveTuneFileReporting(dir.filePath(QStringLiteral("missing/tune.mid"))));
        // A failed check inside the handler leaves only the handler, so this flag shows it ran to
        // its end.
        QVERIFY(answered);
        QCOMPARE(title, QStringLiteral("Kanolu Music"));
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts.first().startsWith(QStringLiteral("Unable to save tune: ")));
        QVERIFY(texts.first().size() > QStringLiteral("Unable to save tune: ").size());
    }

    void goodSaveShowsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tune.mid"));
        QVERIFY(saveTuneFileReporting(path));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(QFile::exists(path));
    }
};

KANOLU_GUI_TEST_MAIN(SaveTuneBoxTest)
#include "save_tune_box_test.moc"
