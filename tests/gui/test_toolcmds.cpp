// Split, join and checksum commands driven with scripted answers.
#include <QtTest/QtTest>

#include "vtguiquestions.h"
#include "vttesttree.h"
#include "vttoolcmds.h"

// Runs the split, join and checksum commands on a panel model over a temporary folder, without a
// window. The model's cursor and marks form the selection handed to each command, and answers are
// queued in the script before the command that asks for them. Results are checked through the
// returned status text, the recorded messages and the files on disk.
class TestToolCmds : public QObject {
  Q_OBJECT
 private slots:
  void splitJoinAndChecksums() {
    TVtTestTree t({"data.bin#2500", "out/"});
    TVtScriptGuard script;
    TVtFilePanelModel m;
    m.SetPath(t.Root());
    m.SetCursor(m.IndexOfName("data.bin"));

    // 2500 bytes at 1K a part give two full parts and a shorter third, hence data.bin.003.
    script.Q().AnswerText("1K");
    QCOMPARE(VtToolSplitFiles(VtToolSelectionOf(m)), std::string("data.bin in 3 Teile geteilt"));
    QVERIFY(VtTestExists(t.Path("data.bin.003")));

    // The parts are new on disk, so the model must reread the folder before IndexOfName can find
    // them. Starting from the middle part still joins all three.
    m.Reload();
    m.SetCursor(m.IndexOfName("data.bin.002"));
    script.Q().AnswerText(t.Path("out/joined.bin"));
    QCOMPARE(VtToolJoinFiles(VtToolSelectionOf(m)), "3 Teile zusammengefuehrt: " + t.Path("out/joined.bin"));
    QVERIFY(VtTestReadFile(t.Path("out/joined.bin")) == VtTestReadFile(t.Path("data.bin")));

    // Marks take precedence over the cursor: data.bin under it is left out, so the later
    // verification counts 2 sums.
    m.SetCursor(m.IndexOfName("data.bin"));
    m.SetMark(m.IndexOfName("data.bin.001"), true);
    m.SetMark(m.IndexOfName("data.bin.002"), true);
    script.Q().AnswerText(t.Path("sums.md5"));
    QCOMPARE(VtToolWriteChecksums(VtToolSelectionOf(m)), "Pruefsummen geschrieben: " + t.Path("sums.md5"));
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Root()) + " && md5sum -c --quiet sums.md5"), 0);

    m.Reload();
    m.SetCursor(m.IndexOfName("sums.md5"));
    QCOMPARE(VtToolVerifyChecksums(VtToolSelectionOf(m)), std::string("Pruefsummen geprueft: sums.md5"));
    QVERIFY(script.Q().Messages().back().rfind("Alle 2 Pruefsummen OK:\n", 0) == 0);

    // The typed extension picks the kind.
    script.Q().AnswerText(t.Path("sums.sha512"));
    QCOMPARE(VtToolWriteChecksums(VtToolSelectionOf(m)), "Pruefsummen geschrieben: " + t.Path("sums.sha512"));
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Root()) + " && sha512sum -c --quiet sums.sha512"), 0);
  }

  void refusals() {
    TVtTestTree t({"plain.txt=x", "d/"});
    TVtScriptGuard script;
    TVtFilePanelModel m;
    m.SetPath(t.Root());
    m.SetCursor(m.IndexOfName("d"));
    QCOMPARE(VtToolSplitFiles(VtToolSelectionOf(m)), std::string("Nichts zum Teilen ausgewaehlt."));
    QCOMPARE(VtToolJoinFiles(VtToolSelectionOf(m)), std::string("Bitte eine Teildatei (*.001) auswaehlen."));
    // Bad input is reported in a message and the returned status stays empty, unlike the folder
    // case above, which returns its refusal as the status.
    m.SetCursor(m.IndexOfName("plain.txt"));
    script.Q().AnswerText("zehn");
    QCOMPARE(VtToolSplitFiles(VtToolSelectionOf(m)), std::string());
    QCOMPARE(script.Q().Messages().back(), std::string("Ungueltige Groesse: zehn"));
    QCOMPARE(VtToolJoinFiles(VtToolSelectionOf(m)), std::string());
    QCOMPARE(script.Q().Messages().back(),
             std::string("Erste Teildatei (.001) nicht gefunden: " + t.Path("plain.001")));
  }
};

QTEST_MAIN(TestToolCmds)
#include "test_toolcmds.moc"
