// velmora --self-test: on a shown window it opens the sample corpus as the
// first start's button does, names the folder and the files checked, keeps
// the choice in the start choices file, and closes the window.
#include <QFileInfo>
#include <QTest>
#include <QTextStream>

#include "offscreen_main.h"
#include "sample_corpus.h"
#include "self_test.h"
#include "velmora/commands/start_choices.h"
#include "window_fixture.h"

using velmora::testing::WindowFixture;

class SelfTestTest : public QObject {
  Q_OBJECT

 private slots:
  void opensTheSampleAndCloses();
};

void SelfTestTest::opensTheSampleAndCloses() {
  WindowFixture f;
  f.show();
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  QCOMPARE(velmora::runSelfTest(f.window(), outStream, errStream), 0);
  QCOMPARE(out, "velmora: sample corpus " + velmora::findSampleCorpus() + ": 4 files checked\n");
  QCOMPARE(err, QString());
  QCOMPARE(f.window().state().CheckedFileCount, 4);
  QVERIFY(!f.window().isVisible());
  QVERIFY(QFileInfo::exists(f.programFile(QString::fromLatin1(
      velmora::kStartChoicesFileName.data(), velmora::kStartChoicesFileName.size()))));
}

VELMORA_QTEST_MAIN(SelfTestTest)
#include "self_test_test.moc"
