/*
 * Checks how an editor is chosen from a configured command and a colon-separated folder list, how
 * its argument vector is built, how a file name maps to a language key, and how a program is
 * started without waiting. Detection runs against stub programs in a temporary tree, so each row
 * can say exactly which program has to win. The start test joins the steps: VtEditorArgs appends
 * options and file to a vector that already holds the program, and VtStartProcess takes that
 * vector.
 */
#include "vteditorlaunch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "vtprocess.h"
#include "vttesttree.h"

namespace {

// Private folders of stub programs; detection only checks that they are
// executable, so the host's own editors never take part.
struct TEditorBins {
  TVtTestTree Tree{{"gui/", "term/", "cons/", "plain/"}};
  // An entry reads path=content with the mode after the @. The execute bit in 0755 is what makes
  // detection accept the stub.
  void Add(const std::string& folder, const std::string& name) { Tree.Add(folder + "/" + name + "=#!/bin/sh\n@0755"); }
  std::string Path(const std::string& rel) const { return Tree.Path(rel); }
  // The colon goes only between folders, because an empty element in a search path conventionally
  // means the current folder.
  std::string List(std::initializer_list<const char*> folders) const {
    std::string out;
    for (const char* f : folders) out += (out.empty() ? "" : ":") + Tree.Path(f);
    return out;
  }
};

// VtEditorArgs has to append, not replace. If it cleared the vector, the erase below would remove
// a real argument and the rows would no longer match.
std::vector<std::string> ArgsFor(const TVtEditorChoice& c, const std::string& file) {
  std::vector<std::string> out{"kept"};
  VtEditorArgs(c, file, &out);
  out.erase(out.begin());
  return out;
}

}  // namespace

TEST(EditorDetect, ChoiceTable) {
  TEditorBins b;
  b.Add("gui", "geany");
  b.Add("gui", "kate");
  b.Add("term", "xterm");
  b.Add("term", "konsole");
  b.Add("cons", "vim");
  b.Add("plain", "vim");
  b.Add("plain", "nano");
  b.Tree.Add("plain/notes.txt=not executable@0644");
  // geany and kate both lie in gui: a row that ends at kate went through the fallback, one that
  // ends at geany took the configured value. cons holds only vim and plain holds both console
  // editors, so the preference for nano can be told from the lack of it.
  const std::string gui = b.List({"gui", "term", "cons"}), noGui = b.List({"term", "cons"});
  struct Row {
    const char* name;
    std::string value, pathList;
    std::string cmd, args;
    bool isGui;
    std::vector<std::string> argv;
  } rows[] = {
      {"installed GUI editor with options",
       "  geany -i --line=3 ",
       gui,
       b.Path("gui/geany"),
       "-i --line=3",
       true,
       {"-i", "--line=3", "/f"}},
      {"full path used as it is",
       b.Path("gui/geany") + " -x",
       b.List({"term"}),
       b.Path("gui/geany"),
       "-x",
       true,
       {"-x", "/f"}},
      {"full path to a GUI program", b.Path("gui/kate"), "", b.Path("gui/kate"), "", true, {"/f"}},
      {"console editor leads to the GUI table", "vim", gui, b.Path("gui/kate"), "", true, {"/f"}},
      {"console editor as a path with options", "/usr/bin/VIM -p", gui, b.Path("gui/kate"), "", true, {"/f"}},
      {"missing program falls back", "xed", gui, b.Path("gui/kate"), "", true, {"/f"}},
      {"not executable falls back", b.Path("plain/notes.txt"), gui, b.Path("gui/kate"), "", true, {"/f"}},
      {"terminal with vim when nano is missing",
       "nano",
       noGui,
       b.Path("term/xterm"),
       "-e vim",
       false,
       {"-e", "vim", "/f"}},
      {"terminal prefers nano",
       "",
       b.List({"term", "plain"}),
       b.Path("term/xterm"),
       "-e nano",
       false,
       {"-e", "nano", "/f"}},
      {"terminal without console editor", "", b.List({"term"}), "", "", false, {"/f"}},
      {"empty path list", "geany", "", "", "", false, {"/f"}},
  };
  for (const Row& r : rows) {
    // A console editor becomes an option of the terminal: Cmd is xterm, Args is "-e vim", and the
    // vector ends up as -e, vim, /f. When nothing is found Cmd is empty but the file is still
    // appended, so a caller has to look at Cmd before starting anything.
    const TVtEditorChoice c = VtDetectEditorIn(r.value, r.pathList);
    EXPECT_EQ(c.Cmd, r.cmd) << r.name;
    EXPECT_EQ(c.Args, r.args) << r.name;
    EXPECT_EQ(c.IsGui, r.isGui) << r.name;
    EXPECT_EQ(ArgsFor(c, "/f"), r.argv) << r.name;
  }
}

TEST(EditorDetect, NamesAndArguments) {
  EXPECT_EQ(VtEditorProgramName("  code --wait  "), "code");
  EXPECT_EQ(VtEditorProgramName("xed"), "xed");
  // Folder, options and case are ignored, but the rest has to match whole: Nano counts, nanox does
  // not.
  EXPECT_TRUE(VtIsTerminalEditorName("/usr/bin/Nano -w"));
  EXPECT_FALSE(VtIsTerminalEditorName("nanox"));
  EXPECT_FALSE(VtIsTerminalEditorName(""));

  // Quotes keep blanks together and a doubled quote inside them stands for one quote character. An
  // empty quoted argument is dropped, an unclosed quote runs to the end of the text, and an empty
  // file name adds no argument.
  struct Row {
    std::string args, file;
    std::vector<std::string> want;
  } rows[] = {
      {"", "", {}},
      {"  -a   -b  ", "/x y", {"-a", "-b", "/x y"}},
      {"--title \"My \"\"big\"\" file\" -n", "f", {"--title", "My \"big\" file", "-n", "f"}},
      {"\"\" -x \"a b\"", "", {"-x", "a b"}},
      {"\"unclosed arg", "f", {"unclosed arg", "f"}},
  };
  for (const Row& r : rows) {
    TVtEditorChoice c{"/bin/ed", r.args, true};
    EXPECT_EQ(ArgsFor(c, r.file), r.want) << r.args;
  }
  VtEditorArgs({"/bin/ed", "-x", true}, "f", nullptr);  // no list: nothing happens
}

TEST(EditorDetect, LanguageTable) {
  // Case is ignored. Names such as .bashrc and profile match with or without a dot in front,
  // whereas README, .hidden and a name ending in a dot give an empty key.
  const std::pair<const char*, const char*> rows[] = {
      {"unit.PAS", "pas"},
      {"a.dpk", "pas"},
      {"x.inc", "pas"},
      {"m.cc", "cpp"},
      {"h.HXX", "cpp"},
      {"X.JSON", "js"},
      {"a.mjs", "js"},
      {"p.xhtml", "html"},
      {"i.svg", "xml"},
      {"s.xslt", "xml"},
      {"p.phtml", "php"},
      {"s.css", "css"},
      {"t.pyw", "python"},
      {"script.sh", "shell"},
      {"z.zsh", "shell"},
      {"q.sql", "sql"},
      {"a.desktop", "ini"},
      {"b.inf", "ini"},
      {".bashrc", "shell"},
      {".profile", "shell"},
      {"profile", "shell"},
      {"PROFILE", "shell"},
      {".bash_profile", "shell"},
      {"x.bashrc", "shell"},
      {"README", ""},
      {"notes.txt", ""},
      {"dir.d/Makefile", ""},
      {"/etc/app.conf", "ini"},
      {"trailing.", ""},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& [name, lang] : rows) EXPECT_EQ(VtEditorLangForExt(name), lang) << name;
}

// The editor is started without waiting for it; a failed exec is still known at once.
TEST(EditorStart, StartsWithoutWaitingAndReportsExecFailure) {
  // The script sleeps for two seconds before it writes, so a start that waited for it would break
  // the 1500 ms limit below.
  TVtTestTree t({"rec=#!/bin/sh\nsleep 2\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n@0755",
                 "notexec=#!/bin/sh\n@0644"});
  const TVtEditorChoice c{t.Path("rec"), "--title \"Mein \"\"Text\"\"\" -n", true};
  std::vector<std::string> argv{c.Cmd};
  VtEditorArgs(c, t.Path("a b $HOME.txt"), &argv);
  // Starts at -1 so that the 0 expected later proves a successful start writes it too.
  int err = -1;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(VtStartProcess(argv, err));
  EXPECT_EQ(err, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  const std::string out = t.Path("rec.out");
  for (int i = 0; i < 100 && !VtTestExists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The shell creates the output file when it opens the redirection, before the loop has written
  // its lines. The extra pause lets the content arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // $HOME comes back unexpanded and the name with blanks is still one line, so no shell has parsed
  // the vector on its way.
  EXPECT_EQ(VtTestReadFile(out), "--title\nMein \"Text\"\n-n\n" + t.Path("a b $HOME.txt") + "\n");

  // The reason comes back as an errno value: EACCES without the execute bit, ENOENT for a missing
  // file.
  EXPECT_FALSE(VtStartProcess({t.Path("notexec")}, err));
  EXPECT_EQ(err, EACCES);
  EXPECT_FALSE(VtStartProcess({t.Path("missing")}, err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(VtStartProcess({"sh"}, err));  // a bare name is never looked up
}
