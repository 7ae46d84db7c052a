// SPDX-License-Identifier: MIT
#include "front_door.h"

#include <algorithm>

#include "action_writers.h"
#include "base/ascii.h"
#include "console/console.h"
#include "console/program_version.h"
#include "input_sniff.h"
#include "station_log/station_log_reader.h"

namespace logxfer {

namespace {

// Begins with its own semicolon, so it is appended to a message that has no closing punctuation
// yet.
constexpr std::string_view see_help = "; see 'logxfer --help'";

// The actions, each with the paths it takes and, for those that make a file of the input's
// contacts, the writer of that file.
struct action_entry {
  // Matched whole and in exact case by action_of; "--ADIF" or a shortened "--ad" is not found.
  std::string_view spelling;
  option_action action;
  // Both bounds are inclusive. A most_paths of 0 also marks the actions that parse_option_run
  // accepts only as the sole argument, so a new action without paths gets that treatment too.
  std::size_t least_paths;
  std::size_t most_paths;
  const char* paths_text;  // what it takes, for the error of a wrong count
  // Rows that leave this out have a null factory, which writer_for passes over and so returns
  // nullptr for their action.
  writer_factory make_writer = nullptr;
};
// Two spellings may share one action, as --help and -h do. That is why a run keeps the spelling as
// well as the action: the path counts and the errors are looked up by what was typed.
constexpr action_entry actions[] = {
    {"--adif", option_action::adif, 1, 2, "INPUT [AREA]", make_adi_writer},
    {"--adx", option_action::adx, 1, 2, "INPUT [AREA]", make_adx_writer},
    {"--append", option_action::append, 2, 3, "INPUT [AREA] MOULOG.DBF"},
    {"--confirm", option_action::confirm, 2, 2, "CONFIRMATIONS MOULOG.DBF (or a HAMLOG CSV)"},
    {"--csv", option_action::csv, 1, 2, "INPUT [AREA]", make_hamlog_csv_writer},
    {"--help", option_action::help, 0, 0, "no paths"},
    {"-h", option_action::help, 0, 0, "no paths"},
    {"--version", option_action::version, 0, 0, "no paths"},
};

// The enumerator's position is the bit number: adif is 1 and adx is 2, so adif_actions is 2 | 4 =
// 6. The order of option_action may change freely, but it must not outgrow the bits of an
// unsigned.
constexpr unsigned bit(option_action a) { return 1u << static_cast<unsigned>(a); }
constexpr unsigned adif_actions = bit(option_action::adif) | bit(option_action::adx);
constexpr unsigned append_actions = bit(option_action::append);
constexpr unsigned csv_actions = bit(option_action::csv);
constexpr unsigned confirm_actions = bit(option_action::confirm);
// The actions whose result is a new file made from the input's contacts. --confirm is not in it,
// so the settings it shares with them, such as -o, add confirm_actions by hand.
constexpr unsigned file_actions = adif_actions | csv_actions;
constexpr unsigned input_actions = adif_actions | append_actions | csv_actions;
constexpr unsigned hamlog_actions = append_actions | csv_actions;

// The options that shape an action, each with its value.
struct setting_entry {
  std::string_view spelling;
  // An empty name makes the option a switch: take_option then refuses a value instead of asking
  // for one. Otherwise the text completes "needs ...", so it carries its article.
  std::string_view value_name;  // what its value is, for the errors
  unsigned goes_with;           // the actions it may shape, one bit each
  // Written by hand beside the mask and printed when the mask refuses an action; a change to
  // goes_with needs the same change here.
  const char* goes_with_text;
  // A plain function pointer, so the lambdas in the table can capture nothing and work on run
  // alone. The spelling is handed in for the error text; a switch receives an empty value.
  void (*take)(option_run& run, std::string_view spelling, const std::string& value);
};

// Callers carry on after this call as if the value were good, so they depend on it never
// returning. The text of what follows "is not": --mark with LL gives "--mark: 'LL' is not one
// visible character (L, E, *)" and then the pointer to the help.
[[noreturn]] void refuse_value(std::string_view spelling, const std::string& value,
                               std::string_view what) {
  fail_plainly(std::string(spelling) + ": '" + value + "' is not " + std::string(what) +
               std::string(see_help));
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A call sign as the upload services take one: 3 to 20 letters, digits and slashes, at least
// one of each of the first two, no slash at either end or next to another.
bool is_call_sign(std::string_view call) {
  // The length is tested first, so front() and back() are not reached for an empty text. Refusing
  // a slash at the front also keeps the look at call[i - 1] below inside the text.
  if (call.size() < 3 || call.size() > 20 || call.front() == '/' || call.back() == '/') {
    return false;
  }
  // Both must be seen by the end: JA1ZZZ/1 passes, while JAZZZ has no digit and 12345 no letter.
  bool letter = false, digit = false;
  for (std::size_t i = 0; i < call.size(); ++i) {
    const char c = call[i];
    // A slash can't be at index 0 here, so there is a character before it.
    if (c == '/' && call[i - 1] == '/') return false;
    if (!is_letter(c) && !is_ascii_digit(c) && c != '/') return false;
    letter |= is_letter(c);
    digit |= is_ascii_digit(c);
  }
  return letter && digit;
}

// A Maidenhead locator of 2, 4, 6 or 8 characters: field letters A-R, square digits, subsquare
// letters A-X, extended square digits; letters in either case.
bool is_locator(std::string_view grid) {
  // An odd length would leave half a pair, and an empty text is refused here as well.
  if (grid.size() < 2 || grid.size() > 8 || grid.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const char c = ascii_upper(grid[i]);
    // i / 2 is the number of the pair. In PM95uq, P and M are pair 0, 9 and 5 are pair 1, and u
    // and q are pair 2; pairs 1 and 3 are the digits and share the default case.
    switch (i / 2) {
      case 0:
        if (c < 'A' || c > 'R') return false;
        break;
      case 2:
        if (c < 'A' || c > 'X') return false;
        break;
      default:
        if (!is_ascii_digit(c)) return false;
    }
  }
  return true;
}

// A number of minutes from 0 to most, in decimal digits.
std::uint32_t minutes_of(std::string_view spelling, const std::string& value, std::uint32_t most) {
  std::uint32_t minutes = 0;
  // Five digits give at most 99999, so the sum below can't overflow 32 bits. The limit counts
  // characters, not value: 000010 is refused although it means 10.
  bool ok = !value.empty() && value.size() <= 5;
  for (char c : value) {
    // Once false, ok stays false and the number stops growing; a sign, a blank or a decimal point
    // therefore refuses the whole value.
    ok = ok && is_ascii_digit(c);
    if (ok) minutes = minutes * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (!ok || minutes > most) {
    refuse_value(spelling, value, "a number of minutes, 0 to " + std::to_string(most));
  }
  return minutes;
}

struct form_entry {
  // Must stay a string literal or other zero-terminated text, because input_form_spelling hands
  // out its data() as a C string.
  std::string_view spelling;
  input_form form;
  const char* name;
};
// Serves in both directions: --from turns a spelling into a form, and the errors turn a form into
// its name. A form without a row would have an empty name and could not be chosen with --from.
constexpr form_entry forms[] = {
    {"station", input_form::station_log, "a station log"},
    {"adi", input_form::adi, "an ADI file"},
    {"adx", input_form::adx, "an ADX file"},
    {"csv", input_form::csv, "a HAMLOG CSV file"},
    {"dbf", input_form::dbf, "a HAMLOG database"},
};

// A row's position is its bit in settings_seen, so the table can't have more rows than an unsigned
// has bits. An option given twice runs its function twice, and the later value stands; -o and
// --output are separate rows that write the same field.
constexpr setting_entry settings[] = {
    {"--from", "station, adi, adx, csv or dbf", input_actions | confirm_actions,
     "--adif, --adx, --csv, --append or --confirm",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       // The comparison is exact, so ADI in capitals is refused, unlike the endings of file names,
       // where case doesn't matter.
       for (const form_entry& f : forms) {
         if (value == f.spelling) {
           run.from = f.form;
           return;
         }
       }
       refuse_value(spelling, value, "one of station, adi, adx, csv, dbf");
     }},
    {"-o", "a file name", file_actions | confirm_actions, "--adif, --adx, --csv or --confirm",
     [](option_run& run, std::string_view, const std::string& value) { run.output = value; }},
    {"--output", "a file name", file_actions | confirm_actions, "--adif, --adx, --csv or --confirm",
     [](option_run& run, std::string_view, const std::string& value) { run.output = value; }},
    {"--station-call", "a call sign", adif_actions, "--adif or --adx",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       // The check accepts either case, and the capitals are made afterwards: ja1zzz is stored as
       // JA1ZZZ.
       if (!is_call_sign(value)) refuse_value(spelling, value, "a call sign");
       run.station_call = value;
       for (char& c : run.station_call) c = ascii_upper(c);
     }},
    {"--my-grid", "a grid locator", adif_actions, "--adif or --adx",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       // The locator is kept in the case it was typed in; only the check folds it.
       if (!is_locator(value)) refuse_value(spelling, value, "a grid locator (PM95, PM95uq)");
       run.my_grid = value;
     }},
    {"--time", "auto, jst or utc", hamlog_actions, "--csv or --append",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       if (!parse_hamlog_zone(value, run.zone)) refuse_value(spelling, value, "auto, jst or utc");
     }},
    {"--dupes", "a number of minutes", append_actions, "--append",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       // At most a week: a window beyond it would make one contact of a month's contest.
       run.dupes_minutes = minutes_of(spelling, value, 10080);
     }},
    {"--dry-run", "", append_actions | confirm_actions, "--append or --confirm",
     [](option_run& run, std::string_view, const std::string&) { run.dry_run = true; }},
    {"--report", "a file name", append_actions | confirm_actions, "--append or --confirm",
     [](option_run& run, std::string_view, const std::string& value) { run.report = value; }},
    {"--mark", "a character", confirm_actions, "--confirm",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       // One character that HAMLOG shows: a blank would be no mark at all.
       if (value.size() != 1 || !is_visible_ascii(static_cast<unsigned char>(value[0]))) {
         // The size is tested before value[0] is read, which covers an empty value such as
         // "--mark=".
         refuse_value(spelling, value, "one visible character (L, E, *)");
       }
       run.mark = value[0];
     }},
    {"--window", "a number of minutes", confirm_actions, "--confirm",
     [](option_run& run, std::string_view spelling, const std::string& value) {
       // At most a day, as far as a clock set wrong by a zone could put a contact.
       run.window_minutes = minutes_of(spelling, value, 1440);
     }},
};

// Plain text that nothing derives from the tables. The defaults it names, 10 for --dupes and 30
// for --window, repeat the initial values in option_run, and the option lists repeat actions and
// settings; they have to be changed together.
constexpr std::string_view help_text =
    "Usage: logxfer LOG [AREA [MOULOG.DBF [NEW_AREA.TXT]]]\n"
    "       logxfer --adif INPUT [AREA] [OPTIONS]\n"
    "       logxfer --adx INPUT [AREA] [OPTIONS]\n"
    "       logxfer --csv INPUT [AREA] [OPTIONS]\n"
    "       logxfer --append INPUT [AREA] MOULOG.DBF [OPTIONS]\n"
    "       logxfer --confirm CONFIRMATIONS MOULOG.DBF|HAMLOG.csv [OPTIONS]\n"
    "       logxfer --help | -h | --version\n"
    "\n"
    "Without an option, the number of paths chooses what a run does:\n"
    "  LOG                                a listing of the contacts\n"
    "  LOG AREA                           the contacts as HAMLOG text lines\n"
    "  LOG AREA MOULOG.DBF                the contacts appended to a HAMLOG\n"
    "                                     database, which is created when missing\n"
    "  LOG AREA MOULOG.DBF NEW_AREA.TXT   the same, and the area table written as a\n"
    "                                     sorted text table\n"
    "\n"
    "Options, when the first argument is one:\n"
    "  --adif INPUT [AREA]   the contacts as an ADIF file (ADI)\n"
    "  --adx INPUT [AREA]    the same contacts as an ADX file (XML, UTF-8)\n"
    "  --csv INPUT [AREA]    the contacts as a HAMLOG CSV file, for HAMLOG to import\n"
    "  --append INPUT [AREA] MOULOG.DBF\n"
    "                        the contacts appended to a HAMLOG database, which is\n"
    "                        created when missing; duplicates are skipped\n"
    "  --confirm CONFIRMATIONS MOULOG.DBF\n"
    "                        the received mark set on every record that a LoTW\n"
    "                        report, an eQSL inbox or an ADIF log's QSL_RCVD,\n"
    "                        LOTW_QSL_RCVD or EQSL_QSL_RCVD confirms, in place;\n"
    "                        a HAMLOG CSV instead: its copy, with -o FILE\n"
    "  -h, --help            this help\n"
    "  --version             the program's version\n"
    "and for --adif, --adx and --csv:\n"
    "  -o, --output FILE     write FILE, whole or not at all (else standard output)\n"
    "  --from FORM           the form of INPUT: station, adi, adx, csv or dbf (and\n"
    "                        for --append; for --confirm, adi or adx)\n"
    "for --adif and --adx:\n"
    "  --station-call CALL   STATION_CALLSIGN and OPERATOR of every contact\n"
    "  --my-grid LOCATOR     MY_GRIDSQUARE of every contact\n"
    "for --csv and --append:\n"
    "  --time auto|jst|utc   the zone of the times: auto (the default) keeps the\n"
    "                        zone the input gave, else JST for a station in Japan\n"
    "                        and UTC for everyone else\n"
    "for --append:\n"
    "  --dupes MINUTES       a contact whose call, band and mode match a record or\n"
    "                        an earlier contact at most MINUTES apart (10) is\n"
    "                        skipped; 0 keeps every contact\n"
    "  --dry-run             read and check everything, write nothing\n"
    "  --report FILE         a CSV line for each contact skipped or changed\n"
    "for --confirm (and --dry-run, --report: a line for each confirmation):\n"
    "  --mark C              the received mark to set (L for LoTW, E for eQSL, *\n"
    "                        for a card); a record with a mark keeps it\n"
    "  --window MINUTES      how far apart a record's start may be (30)\n"
    "\n"
    "LOG is a station log of 64-byte contact records (SAMPLE.ZQ). INPUT is one too,\n"
    "or any form its name tells: .adi/.adif ADI, .adx ADX, .csv HAMLOG CSV, .dbf a\n"
    "HAMLOG database; of another name, the form its first bytes show; - reads\n"
    "standard input. AREA, after a station log only, is an area table, whose names\n"
    "fill the QTH field: a text table (ALLJA.TXT), or a dBASE table when the third\n"
    "character from the end of its name is d or D (ALLJA.DBF). A path that begins\n"
    "with - is written ./-name; an option never goes behind the paths of a run\n"
    "without options.\n"
    "\n"
    "  logxfer --adif SAMPLE.ZQ ALLJA.TXT -o SAMPLE.adi\n"
    "  logxfer --adx SAMPLE.ZQ --station-call JA1ZZZ --my-grid PM95 > SAMPLE.adx\n"
    "  logxfer --adif --from station - < SAMPLE.ZQ > SAMPLE.adi\n"
    "  logxfer --csv SAMPLE.ZQ ALLJA.TXT -o SAMPLE.csv\n"
    "  logxfer --adx MOULOG.DBF -o MOULOG.adx\n"
    "  logxfer --append wsjtx_log.adi MOULOG.DBF --report wsjtx.csv\n"
    "  logxfer --confirm lotwreport.adi MOULOG.DBF --report confirmed.csv\n"
    "  logxfer --confirm lotwreport.adi SAMPLE.csv -o SAMPLE-confirmed.csv\n"
    "\n"
    "The runs without an option write the PC-9801 console's texts to the error\n"
    "stream; the options write one summary line there, or one error line.\n"
    "The manual page tells the rest: man logxfer (man/logxfer.1 in the sources; on\n"
    "Windows, README.md beside logxfer.exe).\n";

// The pointer leads into the constant table, so it stays valid for the whole program; nullptr
// means the text is no action.
const action_entry* action_of(std::string_view spelling) {
  for (const action_entry& a : actions) {
    if (spelling == a.spelling) return &a;
  }
  return nullptr;
}

// The result must point into settings itself, not to a copy, since take_option subtracts the start
// of the table to get the row's number.
const setting_entry* setting_of(std::string_view spelling) {
  for (const setting_entry& s : settings) {
    if (spelling == s.spelling) return &s;
  }
  return nullptr;
}

// One option of the command line at args[i], with its value when it takes one (as the next
// argument, or after "=" in a long option); i moves past what it took.
void take_option(option_run& run, unsigned& settings_seen, const std::vector<std::string>& args,
                 std::size_t& i) {
  // A copy, because it is cut at the "=" below while args[i] keeps the whole argument for the
  // error about an unknown option.
  std::string spelling = args[i];
  std::optional<std::string> value;
  if (const std::size_t eq = spelling.find('=');
      spelling.rfind("--", 0) == 0 && eq != spelling.npos) {
    // The split is at the first "=", so --output=a=b.adi gives the value a=b.adi. "--output="
    // gives an empty value, which still counts as given, and -o=x isn't split at all and ends as
    // an unknown option.
    value = spelling.substr(eq + 1);
    spelling.resize(eq);
  }
  // An action with a value, such as --adif=x, falls through to the settings, isn't found there and
  // is refused as unknown.
  if (const action_entry* a = action_of(spelling); a != nullptr && !value) {
    // The same action given twice is refused too, and so is --help behind another action.
    if (run.action != option_action::none) {
      fail_plainly("'" + run.action_spelling + "' and '" + spelling + "' cannot go together" +
                   std::string(see_help));
    }
    run.action = a->action;
    run.action_spelling = spelling;
    return;
  }
  const setting_entry* s = setting_of(spelling);
  if (s == nullptr) fail_plainly("unknown option '" + args[i] + "'" + std::string(see_help));
  // A setting without a value name is a switch.
  if (s->value_name.empty()) {
    if (value) fail_plainly(spelling + " takes no value" + std::string(see_help));
    // Gives the call of take below a value to dereference.
    value = "";
  } else if (!value) {
    if (i + 1 >= args.size()) {
      fail_plainly(spelling + " needs " + std::string(s->value_name) + std::string(see_help));
    }
    // The next argument is taken whatever it looks like, so "-o -" works, and "-o --adif" names a
    // file called --adif. Moving i here makes the caller's loop go on behind the value.
    value = args[++i];
  }
  s->take(run, spelling, *value);
  settings_seen |= 1u << static_cast<unsigned>(s - settings);
}

// Every option given shapes the action given, and the action has the paths it takes.
void check_option_run(const option_run& run, unsigned settings_seen) {
  // Must come first: without an action the spelling is empty, and the lookup below would give a
  // null pointer.
  if (run.action == option_action::none) {
    fail_plainly("no action given (--adif, --adx, --csv, --append or --confirm)" +
                 std::string(see_help));
  }
  const action_entry* a = action_of(run.action_spelling);
  // For --dupes with --adif, row 6 has its bit 64 set in settings_seen, but its mask holds only
  // the bit of --append, so the run ends with "--dupes goes with --append". With several misplaced
  // options, the first in table order is named, not the first typed.
  for (std::size_t k = 0; k < std::size(settings); ++k) {
    if ((settings_seen & (1u << k)) == 0 || (settings[k].goes_with & bit(run.action)) != 0)
      continue;
    fail_plainly(std::string(settings[k].spelling) + " goes with " + settings[k].goes_with_text +
                 std::string(see_help));
  }
  if (run.paths.size() < a->least_paths || run.paths.size() > a->most_paths) {
    fail_plainly(run.action_spelling + " takes " + a->paths_text + std::string(see_help));
  }
  // For --append INPUT AREA MOULOG.DBF the count is 2, the database being left out, so the same
  // test serves every action. For --confirm it is at most 1 and the test never applies.
  if (input_path_count(run) > 1 && input_form_of(run) != input_form::station_log) {
    fail_plainly("an area table goes with a station log only; " + run.paths[0] + " is read as " +
                 input_form_name(input_form_of(run)));
  }
}

bool ends_with_case_insensitive(std::string_view text, std::string_view end) {
  // Without this the unsigned subtraction below would wrap around for a text shorter than the
  // ending.
  if (text.size() < end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (ascii_upper(tail[i]) != ascii_upper(end[i])) return false;
  }
  return true;
}

}  // namespace

// An empty argument and "-" alone are paths, hence the length test. parse_option_run reads args[0]
// unchecked, so the arguments need to have passed this first.
bool is_option_run(const std::vector<std::string>& args) {
  return !args.empty() && args[0].size() > 1 && args[0][0] == '-';
}

option_run parse_option_run(const std::vector<std::string>& args) {
  option_run run;
  // The help and the version stand alone, as they always did.
  if (const action_entry* a = action_of(args[0]); a != nullptr && a->most_paths == 0) {
    // Whatever follows is refused, options included, not just paths.
    if (args.size() > 1) fail_plainly(args[0] + " takes no paths" + std::string(see_help));
    run.action = a->action;
    run.action_spelling = args[0];
    return run;
  }
  unsigned settings_seen = 0;
  bool only_paths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone and an empty argument are paths wherever they stand. Options and paths may be
    // mixed in any order; behind the first "--" everything is a path, even a second "--".
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      run.paths.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else {
      take_option(run, settings_seen, args, i);
    }
  }
  // An input whose name tells no form is taken in the form its bytes show.
  if (!run.from && !run.paths.empty() && input_path_count(run) > 0 &&
      run.paths[0] != standard_input_path && !form_told_by_name(run.paths[0])) {
    // Storing the form in from makes input_form_of return it from now on. Standard input is left
    // out, and so is the lone path of an --append, which counts as the database and not as an
    // input.
    run.from = form_shown_by(input_head(run.paths[0]));
  }
  // Has to follow the choice of the form above, because the area table is judged by the form of
  // the input.
  check_option_run(run, settings_seen);
  return run;
}

std::size_t input_path_count(const option_run& run) {
  const std::size_t n = run.paths.size();
  if (run.action == option_action::confirm) return std::min<std::size_t>(n, 1);
  // The test for n > 0 keeps 0 - 1 from wrapping to a huge count when --append was given no paths.
  return run.action == option_action::append && n > 0 ? n - 1 : n;
}

// station_log is also the answer for an unknown ending, so no name can tell a station log.
bool form_told_by_name(std::string_view path) {
  return input_form_of_name(path) != input_form::station_log;
}

input_form input_form_of_name(std::string_view path) {
  // Both endings need their own test, since a name ending in .adif doesn't end in .adi.
  if (ends_with_case_insensitive(path, ".adi") || ends_with_case_insensitive(path, ".adif")) {
    return input_form::adi;
  }
  if (ends_with_case_insensitive(path, ".adx")) return input_form::adx;
  if (ends_with_case_insensitive(path, ".csv")) return input_form::csv;
  if (ends_with_case_insensitive(path, ".dbf")) return input_form::dbf;
  return input_form::station_log;
}

input_form input_form_of(const option_run& run) {
  if (run.from) return *run.from;
  // Asked before the path count is checked too, so a run without paths must have an answer.
  return run.paths.empty() ? input_form::station_log : input_form_of_name(run.paths[0]);
}

const char* input_form_name(input_form form) {
  for (const form_entry& f : forms) {
    if (f.form == form) return f.name;
  }
  return "";
}

const char* input_form_spelling(input_form form) {
  for (const form_entry& f : forms) {
    if (f.form == form) return f.spelling.data();
  }
  return "";
}

// Settings such as --from don't count, nor does an action with "=" and a value behind it.
bool is_action_spelling(std::string_view arg) { return action_of(arg) != nullptr; }

// Help and version follow this host's conventions, line ends included, unlike the DOS texts.
void show_help() { std_out().write_native(help_text); }

void show_version() {
  std_out().write_native("logxfer ");
  std_out().write_native(program_version());
  std_out().write_native("\n");
}

std::unique_ptr<contact_writer> writer_for(const option_run& run, out_stream& out) {
  for (const action_entry& a : actions) {
    // The row is found by action, not by spelling, and the null test keeps a row without a factory
    // from being called.
    if (a.action == run.action && a.make_writer != nullptr) return a.make_writer(run, out);
  }
  return nullptr;
}

}  // namespace logxfer
