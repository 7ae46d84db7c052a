// SPDX-License-Identifier: MIT
// The examples that README.md, the manual page and the help show are commands a user may type:
// each is run here in a copy of examples/, with the built logxfer first in PATH, and what it
// prints (standard output and the error stream, as a terminal shows them) is what the document
// shows after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "interop.h"

namespace logxfer::testing {
namespace {

const std::string source_dir = LOGXFER_SOURCE_DIR;

// One command of a document and the lines it prints.
struct example {
  std::string command;
  std::string output;  // each line with its LF
  bool output_shown;   // false where the document shows the command alone
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
    lines.push_back(text.substr(start, at - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The lines of a block: "$ " begins a command, the lines up to the next one are its output; a
// block without "$ " is commands alone.
void add_block(const std::vector<std::string>& block, std::vector<example>& out) {
  bool prompted = false;
  for (const std::string& line : block) prompted |= line.rfind("$ ", 0) == 0;
  for (const std::string& line : block) {
    if (!prompted) {
      out.push_back({line, "", false});
    } else if (line.rfind("$ ", 0) == 0) {
      out.push_back({line.substr(2), "", true});
    } else if (!out.empty()) {
      out.back().output += line + "\n";
    }
  }
}

// The ```console blocks of a Markdown file.
std::vector<example> markdown_examples(const std::string& path) {
  std::vector<example> examples;
  std::vector<std::string> block;
  bool inside = false;
  for (const std::string& line : lines_of(read_file(path))) {
    if (!inside && line == "```console") {
      inside = true;
      block.clear();
    } else if (inside && line == "```") {
      inside = false;
      add_block(block, examples);
    } else if (inside) {
      block.push_back(line);
    }
  }
  return examples;
}

// A man(7) line as it reads: the escapes of its text undone.
std::string unescaped(std::string line) {
  const std::pair<const char*, const char*> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\e", "\\"}};
  for (const auto& [from, to] : escapes) {
    const std::string f = from;
    for (std::size_t at = 0; (at = line.find(f, at)) != std::string::npos;
         at += std::string(to).size()) {
      line.replace(at, f.size(), to);
    }
  }
  return line;
}

// The .nf blocks of the manual page's EXAMPLES.
std::vector<example> man_page_examples(const std::string& path) {
  std::vector<example> examples;
  std::vector<std::string> block;
  bool in_section = false, inside = false;
  for (const std::string& line : lines_of(read_file(path))) {
    if (line.rfind(".SH ", 0) == 0) in_section = line == ".SH EXAMPLES";
    if (!in_section) continue;
    if (line == ".nf") {
      inside = true;
      block.clear();
    } else if (line == ".fi") {
      inside = false;
      add_block(block, examples);
    } else if (inside) {
      block.push_back(unescaped(line));
    }
  }
  return examples;
}

class DocumentedExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (windows_target()) GTEST_SKIP() << "the examples are POSIX shell commands";
    std::filesystem::copy(source_dir + "/examples", dir / "examples");
    std::filesystem::create_directory(dir / "tmp");
  }

  // Runs one command in the copy of examples/ with both streams on one pipe. /tmp in a command
  // is this test's own folder, so that a long-callsign log there is the test's alone.
  interop::program_result run(std::string command) const {
    const std::string own_tmp = dir / "tmp";
    for (std::size_t at = 0; (at = command.find("/tmp", at)) != std::string::npos;
         at += own_tmp.size()) {
      command.replace(at, 4, own_tmp);
    }
    const std::string bin = std::filesystem::path(LOGXFER_BINARY).parent_path().string();
    return interop::run_program({"sh", "-c",
                                 "cd '" + (dir / "examples") + "' && unset TMP && PATH='" + bin +
                                     "':\"$PATH\" && exec 2>&1 && " + command});
  }

  void run_all(const std::vector<example>& examples, const std::string& document) {
    ASSERT_FALSE(examples.empty()) << document;
    for (const example& e : examples) {
      const interop::program_result r = run(e.command);
      if (e.output_shown) {
        EXPECT_EQ(r.out, e.output) << document << ": " << e.command;
      } else {
        EXPECT_EQ(r.status, 0) << document << ": " << e.command << "\n" << r.out;
        EXPECT_EQ(r.out, "") << document << ": " << e.command;
      }
    }
  }

  temp_dir dir;
};

TEST_F(DocumentedExamples, ReadmeShowsWhatItsCommandsPrint) {
  const std::vector<example> examples = markdown_examples(source_dir + "/README.md");
  run_all(examples, "README.md");
  // The option runs are among them.
  std::size_t options = 0;
  for (const example& e : examples) options += e.command.rfind("logxfer --", 0) == 0;
  EXPECT_GE(options, 5u);
}

TEST_F(DocumentedExamples, ManualPageShowsWhatItsCommandsPrint) {
  run_all(man_page_examples(source_dir + "/man/logxfer.1"), "man/logxfer.1");
}

TEST_F(DocumentedExamples, HelpExamplesRun) {
  const interop::program_result help = run("logxfer --help");
  ASSERT_EQ(help.status, 0);
  // The files the examples name beside the samples: a HAMLOG database and a WSJT-X log.
  ASSERT_EQ(run("logxfer SAMPLE.ZQ ALLJA.TXT MOULOG.DBF > /dev/null").status, 0);
  write_file(dir / "examples/wsjtx_log.adi",
             read_file(source_dir + "/tests/adif_inputs/wsjtx.adi"));
  std::size_t count = 0;
  for (const std::string& line : lines_of(help.out)) {
    if (line.rfind("  logxfer ", 0) != 0) continue;
    ++count;
    const interop::program_result r = run(line.substr(2) + " > /dev/null");
    EXPECT_EQ(r.status, 0) << line << "\n" << r.out;
  }
  EXPECT_GE(count, 3u);
}

// `make demo`: each step shows the command a user would type in the demo's folder, and after it
// the line that run ends with; the option runs' lines come from the program itself.
TEST(Demo, EachStepShowsItsCommandAndTheLineItEndsWith) {
  if (windows_target()) GTEST_SKIP() << "the demo is a POSIX shell script";
  temp_dir dir;
  const std::string bin = std::filesystem::path(LOGXFER_BINARY).parent_path().string();
  const interop::program_result r =
      interop::run_program({"sh", source_dir + "/examples/demo.sh", bin, dir / "demo"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  const std::pair<const char*, const char*> steps[] = {
      {"logxfer --csv wsjtx_log.adi -o wsjtx_log.csv",
       "logxfer: 6 contacts written; columns left empty: none"},
      {"logxfer --append wsjtx_log.adi MOULOG.DBF",
       "logxfer: 5 contacts appended to MOULOG.DBF; 1 duplicate skipped"},
      {"logxfer --append wsjtx_log.adi MOULOG.DBF",
       "logxfer: 0 contacts appended to MOULOG.DBF; 6 duplicates skipped"},
      {"logxfer --adif MOULOG.DBF --station-call JA1ZZZ --my-grid PM95 -o lotw.adi",
       "logxfer: 5 contacts written; fields left out: none"},
      {"logxfer SAMPLE.ZQ ALLJA.TXT MOULOG92.DBF 2> console.txt",
       "MOULOG92.DBF: 2436 bytes, 14 records (the console's texts are in console.txt)"},
  };
  std::vector<std::pair<std::string, std::string>> shown;
  const std::vector<std::string> lines = lines_of(r.out);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("$ ", 0) == 0) shown.emplace_back(lines[i].substr(2), lines[i + 1]);
  }
  ASSERT_EQ(shown.size(), std::size(steps)) << r.out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].first, steps[i].first) << i;
    EXPECT_EQ(shown[i].second, steps[i].second) << i;
  }
  // The files the steps name are there, and the station log's step ends in its text lines.
  for (const char* name : {"wsjtx_log.csv", "MOULOG.DBF", "lotw.adi", "MOULOG92.DBF"}) {
    EXPECT_TRUE(file_exists(dir / ("demo/" + std::string(name)))) << name;
  }
  EXPECT_NE(r.out.find("\nJX1ABC   9210212130J5995797   CW 1001  TARO"), std::string::npos);
  EXPECT_NE(r.out.find("LOGXFER.ERR:\nJX3ZZZY   \nJX6KAZE   \nJX7KUMO1  \n"), std::string::npos);
}

}  // namespace
}  // namespace logxfer::testing
