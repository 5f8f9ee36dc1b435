// The tool commands of the operation front end driven headless: two real
// panel models over a temporary tree, scripted answers, archives and encoded
// files read back with zip/unzip, GNU tar, 7z, base64, uudecode and gzip.
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "vtarchiveform.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtformops.h"
#include "vtftpqueue.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtinifile.h"
#include "vtpack.h"
#include "vtpropsform.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {
std::string Sh(const std::string& cmd) {
  std::string out;
  VtTestShell(cmd, &out);
  return out;
}
// Closes the next modal window the command opens and says which it was.
void CloseNextModal(QString* AClass) {
  QTimer::singleShot(50, [AClass] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      *AClass = w->metaObject()->className();
      w->close();
    } else {
      CloseNextModal(AClass);
    }
  });
}
}  // namespace

class TestFormTools : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> T;
  std::unique_ptr<TVtFilePanelModel> L, R;
  std::unique_ptr<TVtActionContext> Ctx;
  std::unique_ptr<TVtConfig> Cfg;
  std::unique_ptr<TVtFormOps> Ops;
  int Changes = 0;
  std::vector<std::pair<std::string, std::string>> Reports;

  void Open(const std::string& left, const std::string& right) {
    L->SetPath(T->Path(left));
    R->SetPath(T->Path(right));
  }
  void Mark(const std::vector<std::string>& names) {
    for (const auto& n : names) L->SetMark(L->IndexOfName(n), true);
  }
  void Cursor(const std::string& name) { L->SetCursor(L->IndexOfName(name)); }
  const std::string& Msg() { return Ctx->LastMessage; }
  // Runs a command and waits for the job it may start.
  void Extra(TVtCommandId id) {
    Ctx->OnExtra(id);
    QVERIFY(VtWaitJobs(Ops->Jobs()));
  }

 private slots:
  void init() {
    T = std::make_unique<TVtTestTree>(std::vector<std::string>{"l/", "r/"});
    L = std::make_unique<TVtFilePanelModel>();
    R = std::make_unique<TVtFilePanelModel>();
    Ctx = std::make_unique<TVtActionContext>();
    Ctx->Left = L.get();
    Ctx->Right = R.get();
    Cfg = std::make_unique<TVtConfig>(T->Path("zarodo.ini"));
    Ctx->Config = Cfg.get();
    Ops = std::make_unique<TVtFormOps>(nullptr, Cfg.get(), *Ctx, nullptr);
    Ops->InstallHooks();
    Ctx->OnExtra = [this](int32_t id) { Ops->Extra(id); };
    Ops->OnChanged = [this] { ++Changes; };
    Ops->OnShowReport = [this](const std::string& t, const std::string& x) { Reports.emplace_back(t, x); };
    Changes = 0;
    Reports.clear();
  }
  void cleanup() {
    Ops.reset();
    Cfg.reset();
    Ctx.reset();
    L.reset();
    R.reset();
    T.reset();
  }

  void markByGroupAndSize_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("marked");
    QTest::addColumn<QString>("status");
    QTest::newRow("e unmarks") << "e" << 1 << "1 Eintrag/Eintraege entmarkiert (>1K)";
    QTest::newRow("E unmarks") << " E " << 1 << "1 Eintrag/Eintraege entmarkiert (>1K)";
    QTest::newRow("x marks") << "x" << 3 << "1 Eintrag/Eintraege markiert (>1K)";
    QTest::newRow("M marks") << "M" << 3 << "1 Eintrag/Eintraege markiert (>1K)";
  }
  void markByGroupAndSize() {
    QFETCH(QString, how);
    QFETCH(int, marked);
    QFETCH(QString, status);
    TVtScriptGuard g;
    T->Add("l/a.txt#10");
    T->Add("l/b.txt#5000");
    T->Add("l/c.bin#9000");
    Open("l", "r");
    g.Q().AnswerProposal();  // "*.*"
    Ctx->OnSelectGroup(true);
    QCOMPARE(g.Q().Asked.at(0).Caption, std::string("Gruppe markieren"));
    QCOMPARE(g.Q().Asked.at(0).Proposed, std::string("*.*"));
    QCOMPARE(Msg(), std::string("3 Eintrag/Eintraege geaendert (*.*)"));
    g.Q().AnswerText("*.bin");
    Ctx->OnSelectGroup(false);
    QCOMPARE(L->SelectedCount(), 2);

    g.Q().AnswerText(">1K");
    g.Q().AnswerText(how.toStdString());
    Ctx->OnMarkBySize(*Ctx);
    QCOMPARE(QString::fromStdString(Msg()), status);
    QCOMPARE(L->SelectedCount(), marked);
    QCOMPARE(Changes, 3);

    g.Q().AnswerText("viel");
    Ctx->OnMarkBySize(*Ctx);
    QCOMPARE(g.Q().Messages().back(),
             std::string("Nicht lesbar: viel\nErlaubt sind eine Zahl mit K/M/G und davor <, > oder =."));
    g.Q().AnswerText(">1");
    g.Q().AnswerCancel();  // the second question ends it too
    Ctx->OnMarkBySize(*Ctx);
    QCOMPARE(L->SelectedCount(), marked);
  }

  void quickAndUserFilters() {
    TVtScriptGuard g;
    T->Add("l/a.txt=1");
    T->Add("l/b.md=1");
    T->Add("l/c.bin=1");
    Open("l", "r");
    g.Q().AnswerText("*.txt;*.md");
    Ctx->OnQuickFilter(*Ctx);
    QCOMPARE(L->Mask(), std::string("*.txt;*.md"));
    QCOMPARE(Ops->LastQuickFilter(), std::string("*.txt;*.md"));
    QCOMPARE(Msg(), std::string("Filter: *.txt;*.md"));
    QCOMPARE(L->IndexOfName("c.bin"), -1);
    g.Q().AnswerProposal();
    Ctx->OnQuickFilter(*Ctx);
    QCOMPARE(g.Q().Asked.back().Proposed, std::string("*.txt;*.md"));

    Cfg->SetUserFilter(psLeft, "*.bin");
    g.Q().AnswerText("  *.md  ");
    Extra(cmdUserFilter);
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Benutzerdefinierter Filter"));
    QCOMPARE(g.Q().Asked.back().Proposed, std::string("*.bin"));
    QCOMPARE(L->Mask(), std::string("*.md"));
    QCOMPARE(Cfg->GetUserFilter(psLeft), std::string("*.md"));
  }

  // F1 lists the keys as the dispatcher has them, in a report window.
  void helpAndAbout() {
    TVtScriptGuard g;
    Ctx->OnHelp(*Ctx);
    QCOMPARE(Reports.size(), size_t(1));
    QCOMPARE(Reports[0].first, std::string("Tastenbelegung"));
    const std::string& help = Reports[0].second;
    for (const char* line :
         {"\nF2                         Liste neu einlesen\n", "\nF9                         Menue am Quellfenster\n",
          "\nStrg+Entf                  Endgueltig loeschen\n",
          "\nStrg+F12                   Benutzerdefinierter Filter\n", "\nStrg+B                     Zweigansicht\n",
          "\nUmschalt+Alt+F9            Archiv pruefen\n"})
      QVERIFY2(help.find(line) != std::string::npos, line);
    // Ctrl+H is no key of the table, and F2 is no menu key.
    QVERIFY(help.find("Strg+H") == std::string::npos);
    QVERIFY(help.find("F2 Menue") == std::string::npos);
    QVERIFY(help.find("Hilfe > Handbuch") != std::string::npos);
    Ctx->OnAbout(*Ctx);
    const std::vector<std::string> m = g.Q().Messages();
    QCOMPARE(m.size(), size_t(1));
    QCOMPARE(m[0].substr(0, m[0].find('\n')), std::string("\xc3\x9c"
                                                          "ber die Software"));
    QVERIFY(m[0].find("\nVeltrane 0.30 (M4h)\n") != std::string::npos);
    QVERIFY(m[0].find("eigenstaendige Umsetzung") != std::string::npos);
    QCOMPARE(m[0].substr(m[0].rfind('\n') + 1), "Konfiguration: " + T->Path("zarodo.ini"));
  }

  void spaceReportsFilesFoldersAndBytes() {
    TVtScriptGuard g;
    T->Add("l/ten#10");
    T->Add("l/dir/a#100");
    T->Add("l/dir/b#1000");
    T->Add("l/dir/sub/");
    Open("l", "r");
    Cursor("..");
    Extra(cmdCalcSpace);
    QCOMPARE(Msg(), std::string("Nichts ausgewaehlt."));
    QCOMPARE(Changes, 0);
    QVERIFY(Reports.empty());
    Mark({"ten", "dir"});
    Extra(cmdCalcSpace);
    QCOMPARE(Reports.size(), size_t(1));
    QCOMPARE(Reports[0].first, std::string("Speicherbedarf"));
    QVERIFY2(Reports[0].second.find("\n\nSumme: 3 Datei(en) in 2 Verzeichnis(sen), 1.110") != std::string::npos,
             Reports[0].second.c_str());
    QCOMPARE(Msg(), std::string("3 Datei(en), 1.110"));
    QCOMPARE(Changes, 1);
  }

  void propertiesOfTheCursorEntry() {
    TVtScriptGuard g;
    T->Add("l/file.txt=x");
    Open("l", "r");
    Cursor("file.txt");
    QString shown;
    CloseNextModal(&shown);
    Extra(cmdProperties);
    QCOMPARE(shown, QStringLiteral("TVtPropertiesForm"));
    QCOMPARE(Msg(), std::string("Eigenschaften: file.txt"));
    std::remove(T->Path("l/file.txt").c_str());
    Extra(cmdProperties);
    QCOMPARE(Msg(), "Nicht gefunden: " + T->Path("l/file.txt"));
  }

  // Each format packed from the panel and read back by its own tool.
  void packWritesEveryFormat_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("format");  // as chosen in the dialog
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("written");  // the archive's name
    QTest::addColumn<QString>("check");    // shell line run in the tree's root
    QTest::addColumn<QString>("expect");   // what it prints
    const QString names = "| sort | tr '\\n' ' '";
    const QString all = "a.txt big.bin d/ d/b.txt ";
    QTest::newRow("zip") << "out.zip" << 0 << -1 << ""
                         << ""
                         << "out.zip"
                         << "unzip -Z1 l/out.zip " + names << all;
    QTest::newRow("zip stored") << "out.zip" << 0 << 0 << ""
                                << ""
                                << "out.zip"
                                << "unzip -v l/out.zip | grep -c Stored"
                                << "4\n";
    QTest::newRow("tar") << "out.tar" << 2 << -1 << ""
                         << ""
                         << "out.tar"
                         << "tar tf l/out.tar " + names << all;
    QTest::newRow("tar.gz") << "out.tar.gz" << 3 << 9 << ""
                            << ""
                            << "out.tar.gz"
                            << "gzip -t l/out.tar.gz && tar tzf l/out.tar.gz " + names << all;
    // Gzip follows the kind of the name, so .tgz is compressed too.
    QTest::newRow("tgz") << "out.tgz" << 0 << -1 << ""
                         << ""
                         << "out.tgz"
                         << "gzip -t l/out.tgz && tar tzf l/out.tgz " + names << all;
    // A name without an extension of a written format gets the chosen one:
    // never a TAR under a foreign archive's name.
    QTest::newRow("rar") << "out.rar" << 2 << -1 << ""
                         << ""
                         << "out.rar.tar"
                         << "tar tf l/out.rar.tar " + names << all;
    QTest::newRow("no extension") << "out" << 1 << -1 << ""
                                  << ""
                                  << "out.7z"
                                  << "7z l -slt -ba l/out.7z | sed -n 's/^Path = //p' " + names
                                  << "a.txt big.bin d d/b.txt ";
    QTest::newRow("7z encrypted") << "out.7z" << 1 << -1 << ""
                                  << "geheim"
                                  << "out.7z"
                                  << "7z t -pgeheim l/out.7z >/dev/null && 7z l -slt l/out.7z | grep -c 'Encrypted = +'"
                                  << "3\n";
    QTest::newRow("7z volumes") << "out.7z" << 1 << -1 << "1k"
                                << ""
                                << "out.7z"
                                << "7z t l/out.7z.001 >/dev/null && ls l/out.7z.002 >/dev/null && echo ok"
                                << "ok\n";
    // A name with a slash is relative to the panel's folder too, not to the process's.
    QTest::newRow("relative") << "sub/out.zip" << 0 << -1 << ""
                              << ""
                              << "out.zip"
                              << "unzip -Z1 l/sub/out.zip " + names << all;
  }
  void packWritesEveryFormat() {
    QFETCH(QString, target);
    QFETCH(int, format);
    QFETCH(int, level);
    QFETCH(QString, volume);
    QFETCH(QString, password);
    QFETCH(QString, written);
    QFETCH(QString, check);
    QFETCH(QString, expect);
    TVtScriptGuard g;
    T->Add("l/a.txt=alpha");
    T->Add("l/d/b.txt=beta");
    T->Add("l/big.bin#50000");
    T->Add("l/sub/");
    VtTestShell("head -c 50000 /dev/urandom > " + VtTestQuote(T->Path("l/big.bin")));
    Open("l", "l");
    Mark({"a.txt", "d", "big.bin"});
    g.Q().AnswerPack([&](TVtPackChoice& c) {
      c.Archive = target.toStdString();
      c.Format = format;
      c.Level = level;
      c.Volume = volume.toStdString();
      c.Password = c.PasswordAgain = password.toStdString();
    });
    Extra(cmdPack);
    QVERIFY2(g.Q().Messages().empty(), g.Q().Messages().empty() ? "" : g.Q().Messages()[0].c_str());
    QCOMPARE(g.Q().Asked.at(0).Kind, std::string("pack"));
    QCOMPARE(g.Q().Asked.at(0).Text, std::string("3 Eintraege packen nach:"));
    QCOMPARE(QString::fromStdString(Sh("cd " + VtTestQuote(T->Root()) + " && " + check.toStdString())), expect);
    QVERIFY(VtTestExists(T->Path("l/a.txt")));  // packing moves nothing
    const std::string name = written.toStdString();
    if (volume.isEmpty()) {
      QCOMPARE(Msg(), "3 Eintrag/Eintraege gepackt: " + name);
    } else {
      QVERIFY2(Msg().find(" Baender erzeugt: out.7z.001, out.7z.002") != std::string::npos, Msg().c_str());
    }
    if (!target.contains('/')) QVERIFY(L->IndexOfName(volume.isEmpty() ? name : name + ".001") >= 0);
  }

  // The proposal: the single item's name (a file's without its extension)
  // or the folder's name for several, in the target panel's folder, never
  // an existing archive; the format and level chosen last come back.
  void packProposesAFreeNameInTheTarget() {
    TVtScriptGuard g;
    T->Add("l/bericht.txt=x");
    T->Add("l/fotos/a.jpg=x");
    T->Add("r/bericht.zip=old");
    T->Add("r/bericht (2).zip=old");
    Open("l", "r");
    Cursor("bericht.txt");
    g.Q().AnswerPack([](TVtPackChoice& c) {
      c.Format = 1;  // 7z, and the name follows as the dialog makes it do
      c.Archive = VtPackNameWithFormat(c.Archive, 1);
      c.Level = 9;
    });
    Extra(cmdPack);
    QCOMPARE(g.Q().PackProposal.Archive, T->Path("r/bericht (3).zip"));
    QCOMPARE(g.Q().PackProposal.Format, 0);
    QCOMPARE(g.Q().PackProposal.What, std::string("\"bericht.txt\" packen nach:"));
    QVERIFY(g.Q().PackProposal.Note.empty());
    QCOMPARE(Msg(), std::string("1 Eintrag/Eintraege gepackt: bericht (3).7z"));
    Mark({"bericht.txt", "fotos"});
    g.Q().AnswerCancel();
    Extra(cmdPack);
    QCOMPARE(g.Q().PackProposal.Archive, T->Path("r/l.7z"));
    QCOMPARE(g.Q().PackProposal.Format, 1);
    QCOMPARE(g.Q().PackProposal.Level, 9);
    // A target panel inside an archive leaves the archive in the active folder.
    R->SetPath(T->Path("r/bericht (3).7z") + "::");
    L->UnmarkAll();
    Cursor("fotos");
    g.Q().AnswerCancel();
    Extra(cmdPack);
    QCOMPARE(g.Q().PackProposal.Archive, T->Path("l/fotos.7z"));
  }

  void packRefusesBeforeWriting() {
    TVtScriptGuard g;
    T->Add("l/a.txt=alpha");
    T->Add("l/old.zip=precious");
    T->Add("l/d/x=1");
    T->Add("l/dir.zip/");
    Open("l", "l");
    Cursor("..");
    Extra(cmdPack);
    QCOMPARE(Msg(), std::string("Nichts ausgewaehlt."));
    Cursor("a.txt");
    struct Case {
      TVtCommandId Command;
      std::string Archive, Volume, Password, Again;
      std::string Message;
    } cases[] = {
        {cmdPack, "x.zip", "", "pw", "pw", "Verschluesselung wird nur fuer 7z-Archive unterstuetzt."},
        {cmdPack, "x.7z", "", "pw", "pw2", "Die Passwoerter stimmen nicht ueberein."},
        {cmdPack, "x.7z", "zehn", "", "", "Bandgroesse nicht lesbar: zehn (z. B. 100k, 700M, 4G, 1048576)."},
        {cmdPack, "x.tar.gz", "1M", "", "", "Baender werden nur fuer 7z- und ZIP-Archive erzeugt."},
        {cmdPack, "  ", "", "", "", "Kein Zielarchiv angegeben."},
        {cmdPack, "dir.zip", "", "", "", "Ist ein Ordner: " + T->Path("l/dir.zip")},
        {cmdPack, "nirgends/x.zip", "", "", "", "Ordner nicht gefunden: " + T->Path("l/nirgends")},
    };
    for (const Case& c : cases) {
      g.Q().AnswerPack([&c](TVtPackChoice& ch) {
        ch.Archive = c.Archive;
        ch.Volume = c.Volume;
        ch.Password = c.Password;
        ch.PasswordAgain = c.Again;
      });
      // The dialog comes back with the answer, to be mended or cancelled.
      g.Q().AnswerCancel();
      Extra(c.Command);
      QCOMPARE(g.Q().Messages().back(), c.Message);
      QCOMPARE(g.Q().Asked.back().Kind, std::string("pack"));
      QCOMPARE(g.Q().PackProposal.Archive, c.Archive);
    }
    QVERIFY(!VtTestExists(T->Path("l/x.zip")) && !VtTestExists(T->Path("l/x.7z")));
    // Pack and delete never writes its archive into what it deletes.
    Cursor("d");
    g.Q().AnswerPack([](TVtPackChoice& ch) { ch.Archive = "d/x.zip"; });
    g.Q().AnswerCancel();
    Extra(cmdPackMove);
    QCOMPARE(g.Q().Messages().back(),
             "Das Archiv laege in einem Ordner, der nach dem Packen geloescht wird: " + T->Path("l/d/x.zip"));
    QVERIFY(VtTestExists(T->Path("l/d/x")));
    Cursor("a.txt");

    // An existing archive is replaced only after the overwrite question.
    g.Q().AnswerPack([](TVtPackChoice& ch) { ch.Archive = "old.zip"; });
    g.Q().AnswerButton(mbNo);
    Extra(cmdPack);
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Ziel existiert bereits"));
    QCOMPARE(VtTestReadFile(T->Path("l/old.zip")), std::string("precious"));
    g.Q().AnswerPack([](TVtPackChoice& ch) { ch.Archive = "old.zip"; });
    g.Q().AnswerButton(mbYes);
    Extra(cmdPack);
    QCOMPARE(Sh("unzip -Z1 " + VtTestQuote(T->Path("l/old.zip"))), std::string("a.txt\n"));
    g.Q().AnswerCancel();
    Extra(cmdPack);
  }

  // Pack and delete: the archive is written, read back and compared, and
  // only then the originals go (into the trash when that is the default).
  void packAndDeleteRemovesTheVerifiedOriginals_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("trash");
    QTest::addColumn<QString>("check");  // lists the archive's files
    QTest::newRow("zip to the trash") << "r/out.zip" << true << "unzip -Z1 r/out.zip | grep -v '/$'";
    QTest::newRow("tar.gz deleted") << "r/out.tar.gz" << false << "tar tzf r/out.tar.gz | grep -v '/$'";
    QTest::newRow("7z to the trash") << "r/out.7z" << true
                                     << "7z x -y -oex r/out.7z >/dev/null && cd ex && find . -type f | cut -c3-";
  }
  void packAndDeleteRemovesTheVerifiedOriginals() {
    QFETCH(QString, archive);
    QFETCH(bool, trash);
    QFETCH(QString, check);
    TVtScriptGuard g;
    qputenv("XDG_DATA_HOME", T->Path("data").c_str());
    Cfg->Ini().SetBool(VtSecConfiguration, "UseRecycleBin", trash);
    T->Add("l/d/a.txt=alpha");
    T->Add("l/d/sub/b.bin#70000");
    T->Add("l/keep.txt=stays");
    Open("l", "r");
    Cursor("d");
    g.Q().AnswerPack([&](TVtPackChoice& c) { c.Archive = T->Path(archive.toStdString()); });
    Extra(cmdPackMove);
    qunsetenv("XDG_DATA_HOME");
    QVERIFY2(g.Q().Messages().empty(), g.Q().Messages().empty() ? "" : g.Q().Messages()[0].c_str());
    QCOMPARE(g.Q().Asked.at(0).Caption, std::string("Packen und loeschen"));
    QVERIFY(g.Q().PackProposal.Note.find(trash ? "in den Papierkorb" : "endgueltig geloescht") != std::string::npos);
    QCOMPARE(Sh("cd " + VtTestQuote(T->Root()) + " && " + check.toStdString() + " | sort"),
             std::string("d/a.txt\nd/sub/b.bin\n"));
    QVERIFY(!VtTestExists(T->Path("l/d")));
    QVERIFY(VtTestExists(T->Path("l/keep.txt")));
    QCOMPARE(VtTestExists(T->Path("data/Trash/files/d/sub/b.bin")), bool(trash));
    const std::string name = archive.section('/', -1).toStdString();
    QCOMPARE(Msg(), "1 Eintrag/Eintraege gepackt: " + name +
                        (trash ? ", geprueft, 1 in den Papierkorb verschoben" : ", geprueft, 1 geloescht"));
    QCOMPARE(L->IndexOfName("d"), -1);
  }

  // A pack that fails, or an archive that does not agree with its
  // originals, deletes nothing.
  void packAndDeleteKeepsEverythingOnFailure() {
    TVtScriptGuard g;
    T->Add("l/d/a.txt=alpha");
    T->Add("l/big.bin#1");
    VtTestShell("head -c 300000 /dev/urandom > " + VtTestQuote(T->Path("l/big.bin")));
    TVtTestTmpfs small(T->Path("small"), "64k");
    QVERIFY(small.Ok());
    Open("l", "small");
    Cursor("big.bin");
    g.Q().AnswerPack([](TVtPackChoice&) {});
    Extra(cmdPackMove);
    QCOMPARE(g.Q().PackProposal.Archive, T->Path("small/big.zip"));
    QVERIFY2(g.Q().Messages().back().starts_with("Packen fehlgeschlagen: " + T->Path("small/big.zip")),
             g.Q().Messages().back().c_str());
    QVERIFY(VtTestExists(T->Path("l/big.bin")));
    QVERIFY(!VtTestExists(T->Path("small/big.zip")));

    // Packing leaves a FIFO out: its folder is not deleted.
    QCOMPARE(mkfifo(T->Path("l/d/pipe").c_str(), 0600), 0);
    L->Reload();
    Cursor("d");
    g.Q().AnswerPack([&](TVtPackChoice& c) { c.Archive = T->Path("out.tar"); });
    Extra(cmdPackMove);
    QCOMPARE(g.Q().Messages().back(), "Pruefen fehlgeschlagen, nichts geloescht: " + T->Path("out.tar") +
                                          "\nNicht im Archiv (Sonderdatei): " + T->Path("l/d/pipe"));
    QVERIFY(VtTestExists(T->Path("l/d/a.txt")) && VtTestExists(T->Path("l/d/pipe")));
    QVERIFY(VtTestExists(T->Path("out.tar")));
  }

  void unpackOpensTheBrowser() {
    TVtScriptGuard g;
    T->Add("l/src/in.txt=inside");
    T->Add("l/plain.txt=x");
    Open("l", "r");
    QCOMPARE(VtTestShell("cd " + VtTestQuote(T->Path("l/src")) +
                         " && zip -q ../a.zip in.txt && 7z a -bd -pX -mhe=on ../h.7z in.txt >/dev/null"),
             0);
    L->Reload();
    Cursor("plain.txt");
    Extra(cmdUnpack);
    QCOMPARE(g.Q().Messages().back(),
             std::string("Unter dem Cursor liegt kein Archiv (.zip/.7z/.tar.*/.deb/.iso/...)."));
    Cursor("a.zip");
    QString shown;
    CloseNextModal(&shown);
    Extra(cmdUnpack);
    QCOMPARE(shown, QStringLiteral("TVtArchiveForm"));
    QCOMPARE(Msg(), std::string("Archiv angesehen: a.zip"));
    // Shift+Alt+F9 tests it instead, on a worker, and reports.
    Extra(cmdTestArchive);
    QVERIFY(VtWaitJobs(Ops->Jobs()));
    QCOMPARE(Reports.back().first, std::string("Archiv pruefen: a.zip"));
    QCOMPARE(Reports.back().second, std::string("1 Datei(en) geprueft\nKeine Fehler gefunden."));
    Cursor("h.7z");  // names encrypted: not even the listing is readable
    Extra(cmdUnpack);
    QCOMPARE(g.Q().Messages().back(), "Archiv nicht lesbar: " + T->Path("l/h.7z"));
  }

  void encodeAndDecode() {
    TVtScriptGuard g;
    T->Add("l/data.bin#3000");
    T->Add("l/out/");
    Open("l", "r");
    Cursor("data.bin");
    g.Q().AnswerText("abc");  // unknown: MIME
    g.Q().AnswerProposal();
    Extra(cmdEncode);
    QCOMPARE(Msg(), std::string("Kodiert: data.bin.B64"));
    QVERIFY(L->IndexOfName("data.bin.B64") >= 0);  // the panel shows the new file at once
    // MIME lines end in CR LF, which base64 -d does not take.
    QCOMPARE(Sh("tr -d '\\r' < " + VtTestQuote(T->Path("l/data.bin.B64")) + " | base64 -d | cmp - " +
                VtTestQuote(T->Path("l/data.bin")) + " && echo same"),
             std::string("same\n"));

    g.Q().AnswerText("uue");
    g.Q().AnswerText("out");  // relative to the panel
    Extra(cmdEncode);
    QCOMPARE(Msg(), std::string("Kodiert: data.bin.UUE"));
    QCOMPARE(Sh("cd " + VtTestQuote(T->Path("l")) +
                " && uudecode -o dec.bin out/data.bin.UUE && cmp dec.bin data.bin && echo same"),
             std::string("same\n"));

    g.Q().AnswerText("YENC");
    g.Q().AnswerText("zwei");
    Extra(cmdEncode);
    QCOMPARE(g.Q().Messages().back(), std::string("Die Teilgroesse ist keine Zahl: zwei"));
    g.Q().AnswerText("YENC");
    g.Q().AnswerText("0");
    Extra(cmdEncode);
    QCOMPARE(g.Q().Messages().back(), std::string("Die Teilgroesse muss groesser als 0 sein."));
    g.Q().AnswerText("yenc");
    g.Q().AnswerText("1000");
    g.Q().AnswerText(T->Path("out2"));
    Extra(cmdEncode);
    QVERIFY2(Msg().rfind("yEnc erzeugt (", 0) == 0, Msg().c_str());

    // Decoding back: an existing file is replaced only after the question.
    L->SetPath(T->Path("l/out"));
    Cursor("data.bin.UUE");
    std::remove(T->Path("l/dec.bin").c_str());
    VtTestWriteFile(T->Path("l/out/data.bin"), "keep me");
    g.Q().AnswerText("");
    g.Q().AnswerProposal();
    g.Q().AnswerButton(mbNo);
    Extra(cmdDecode);
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Ziel existiert bereits"));
    QCOMPARE(Msg(), "Nicht ueberschrieben: " + T->Path("l/out/data.bin"));
    QCOMPARE(VtTestReadFile(T->Path("l/out/data.bin")), std::string("keep me"));
    g.Q().AnswerText("");
    g.Q().AnswerProposal();
    g.Q().AnswerButton(mbYes);
    Extra(cmdDecode);
    QCOMPARE(Msg(), std::string("Dekodiert."));
    QCOMPARE(VtTestReadFile(T->Path("l/out/data.bin")), VtTestReadFile(T->Path("l/data.bin")));

    L->SetPath(T->Path("l"));
    Cursor("out");
    Extra(cmdDecode);
    QCOMPARE(g.Q().Messages().back(), std::string("Bitte eine Datei auswaehlen."));
  }

  void ftpQueueIsSavedAndLoaded() {
    Ops->FtpQueue().Add("ftp://user:secret@host/big.iso", "/tmp/big.iso", fdDownload);
    Ops->FtpQueue().Add("/tmp/up.bin", "sftp://host/up.bin", fdUpload);
    Ops->SaveFtpQueue();
    QVERIFY(Cfg->Ini().FileName() == T->Path("zarodo.ini"));
    TVtFormOps other(nullptr, Cfg.get(), *Ctx, nullptr);
    other.LoadFtpQueue();
    QCOMPARE(other.FtpQueue().Count(), 2);
    QCOMPARE(other.FtpQueue().Item(0)->Source, std::string("ftp://user@host/big.iso"));
    QCOMPARE(other.FtpQueue().Item(1)->Direction, fdUpload);
  }
};

QTEST_MAIN(TestFormTools)
#include "test_formtools.moc"
