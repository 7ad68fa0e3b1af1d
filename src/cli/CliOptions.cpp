/*
 * Turns the raw command-line arguments into a CliOptions. Parse walks them, tells long, short and
 * positional forms apart, and hands each name to ParseOption, which either records a flag or
 * fetches a value and passes it to one of the Apply methods. Settings of the front end itself
 * (help, lines, threads, format, context, open path) are stored in members at once. Every form
 * field is instead recorded as a closure in m_overrides. ApplyOverrides replays those closures in
 * the order the arguments came, so a later argument wins over an earlier one and over what the
 * CFormValues already held.
 */
#include "cli/CliOptions.h"

#include "framework/StringTable.h"
#include "model/CFormValues.h"

#include <QFile>
#include <QRegularExpression>

#include <utility>

namespace {

// One row of the flag table: the CFormValues field, named by a pointer to member, and the value
// the flag writes into it.
struct FlagOption
{
    const char* name;
    bool CFormValues::*member;
    bool value;
};

// Most fields have a positive and a negated spelling, so a document's setting can be overridden
// either way. The date and size filters have only the negated one, because ApplyDateOption and
// ApplySizeOption already turn them on.
const FlagOption FLAG_OPTIONS[] = {
    {"subdirectories", &CFormValues::m_bSubdirectories, true},
    {"no-subdirectories", &CFormValues::m_bSubdirectories, false},
    {"case-sensitive", &CFormValues::m_bCaseSensitive, true},
    {"no-case-sensitive", &CFormValues::m_bCaseSensitive, false},
    {"duplicates", &CFormValues::m_bDuplicates, true},
    {"no-duplicates", &CFormValues::m_bDuplicates, false},
    {"utf16", &CFormValues::m_bUnicode, true},
    {"no-utf16", &CFormValues::m_bUnicode, false},
    {"directory-names", &CFormValues::m_bDirectoryNames, true},
    {"no-directory-names", &CFormValues::m_bDirectoryNames, false},
    {"documents", &CFormValues::m_bDocuments, true},
    {"no-documents", &CFormValues::m_bDocuments, false},
    {"regex", &CFormValues::m_bRegex, true},
    {"no-regex", &CFormValues::m_bRegex, false},
    {"skip-hidden", &CFormValues::m_bSkipHidden, true},
    {"no-skip-hidden", &CFormValues::m_bSkipHidden, false},
    {"one-file-system", &CFormValues::m_bOneFileSystem, true},
    {"no-one-file-system", &CFormValues::m_bOneFileSystem, false},
    {"skip-system", &CFormValues::m_bSkipSystem, true},
    {"no-skip-system", &CFormValues::m_bSkipSystem, false},
    {"no-date", &CFormValues::m_bUseDate, false},
    {"no-size", &CFormValues::m_bUseSize, false},
};

// Names that take a value, given either after '=' or as the next argument; ParseOption treats any
// other name as a flag.
const char* const VALUE_OPTIONS[] = {"directory", "names", "strings", "date-from", "date-to",
                                     "size-from", "size-to", "open", "threads", "format", "context",
                                     "exclude"};

// More would only cost memory and switches; no machine gains from them.
constexpr int MAX_THREADS = 256;
// Context is kept in memory until its match comes.
constexpr int MAX_CONTEXT_LINES = 100;

// Maps each single-letter option to its long name. Any other letter gives an empty string, which
// Parse reports as unknown.
QString longNameOf(QChar shortName)
{
    switch (shortName.unicode()) {
    case 'd': return QStringLiteral("directory");
    case 'n': return QStringLiteral("names");
    case 's': return QStringLiteral("strings");
    case 'c': return QStringLiteral("case-sensitive");
    case 'h': return QStringLiteral("help");
    case 'j': return QStringLiteral("threads");
    case 'E': return QStringLiteral("exclude");
    default: return QString();
    }
}

bool takesValue(const QString& name)
{
    for (const char* option : VALUE_OPTIONS) {
        if (name == QLatin1String(option))
            return true;
    }
    return false;
}

// "TT.MM.JJJJ [HH:MM[:SS]]" or "JJJJ-MM-TT [HH:MM[:SS]]"; a date alone means
// the start of the day, or its last second for an upper bound.
bool parseDate(const QString& text, bool upperBound, COleDateTime& date)
{
    // Both patterns are compiled once, on the first call. The optional time sits in captures 4 to
    // 6 in either pattern, so only day, month and year must pick their capture by format.
    static const QRegularExpression german(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = german.match(trimmed);
    const bool isGerman = match.hasMatch();
    if (!isGerman)
        match = iso.match(trimmed);
    if (!match.hasMatch())
        return false;
    const int day = match.captured(isGerman ? 1 : 3).toInt();
    const int month = match.captured(2).toInt();
    const int year = match.captured(isGerman ? 3 : 1).toInt();
    // Without a time, a lower bound starts at 00:00:00 and an upper bound ends at 23:59:59:
    // '5.3.2024' gives 2024-03-05 00:00:00 for --date-from and 23:59:59 for --date-to. A missing
    // seconds capture becomes 0, since toInt on an empty string yields 0.
    const bool hasTime = !match.captured(4).isEmpty();
    const int hour = hasTime ? match.captured(4).toInt() : (upperBound ? 23 : 0);
    const int minute = hasTime ? match.captured(5).toInt() : (upperBound ? 59 : 0);
    const int second = hasTime ? match.captured(6).toInt() : (upperBound ? 59 : 0);
    date = COleDateTime(year, month, day, hour, minute, second);
    // The patterns do not check ranges; a date such as 31.2.2024 makes an invalid COleDateTime and
    // so a false result.
    return date.isValid();
}

// "10", "10K", "5 MByte", "" (no bound); the number stays text, the unit
// becomes the combo index. Signs and the range are left to the run's own
// check, which the window makes too.
bool parseSize(const QString& text, QString& number, int& unit)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d+)\s*([A-Za-z]*)$)"));
    const QString trimmed = text.trimmed();
    // Both outputs are reset first, so an empty text means no bound with unit 0, and a rejected
    // text leaves them cleared.
    unit = 0;
    number.clear();
    if (trimmed.isEmpty())
        return true;
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return false;
    // Suffixes are compared in lower case. '5 MByte' gives number '5' and unit 2, '10K' gives unit
    // 1, and '10', '10b' and '10 byte' give unit 0. Any other suffix, such as 'GB', fails.
    const QString suffix = match.captured(2).toLower();
    if (suffix == QLatin1String("k") || suffix == QLatin1String("kb") || suffix == QLatin1String("kbyte"))
        unit = 1;
    else if (suffix == QLatin1String("m") || suffix == QLatin1String("mb") || suffix == QLatin1String("mbyte"))
        unit = 2;
    else if (!suffix.isEmpty() && suffix != QLatin1String("b") && suffix != QLatin1String("byte"))
        return false;
    number = match.captured(1);
    return true;
}

}  // namespace

bool CliOptions::Parse(const QList<QByteArray>& args, QString& error)
{
    // After '--', every argument, even one that starts with '-', is taken as the start directory.
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith("--")) {
            // '--threads=8' splits at the first '=' into the name 'threads' and the value '8'.
            // '--regex=' passes an empty but present value, which a flag rejects.
            const qsizetype equals = arg.indexOf('=');
            const QString name = QFile::decodeName(arg.mid(2, equals < 0 ? -1 : equals - 2));
            const QByteArray value = equals < 0 ? QByteArray() : arg.mid(equals + 1);
            if (!ParseOption(name, equals < 0 ? nullptr : &value, args, i, error))
                return false;
        } else if (!optionsEnded && arg.size() > 1 && arg.startsWith('-')) {
            // Only the letter after '-' names the option; the rest is its inline value. So '-j4'
            // means threads 4, and '-ch' reaches case-sensitive with the value 'h' and fails as
            // taking no value. A lone '-' is no option and becomes the directory.
            const QString name = longNameOf(QLatin1Char(arg[1]));
            const QByteArray rest = arg.mid(2);
            if (name.isEmpty()) {
                error = LoadString(IDS_CLI_UNKNOWN_OPTION).arg(QFile::decodeName(arg).left(2));
                return false;
            }
            if (!ParseOption(name, rest.isEmpty() ? nullptr : &rest, args, i, error))
                return false;
        } else if (!ApplyValueOption(QStringLiteral("directory"), arg, error)) {
            // A positional argument is handled exactly like --directory, so it counts against the
            // single directory allowed.
            return false;
        }
    }
    return true;
}

bool CliOptions::ParseOption(const QString& name, const QByteArray* inlineValue, const QList<QByteArray>& args,
                             int& index, QString& error)
{
    // Every name missing from VALUE_OPTIONS is handled as a flag, unknown names included; these
    // end with the unknown-option error when ApplyFlagOption finds no match.
    if (!takesValue(name)) {
        if (inlineValue) {
            error = LoadString(IDS_CLI_TAKES_NO_VALUE).arg(name);
            return false;
        }
        if (ApplyFlagOption(name))
            return true;
        error = LoadString(IDS_CLI_UNKNOWN_OPTION).arg(QStringLiteral("--") + name);
        return false;
    }
    if (inlineValue)
        return ApplyValueOption(name, *inlineValue, error);
    // Without an inline value, the next argument is consumed. The pre-increment moves Parse's loop
    // index past it, so in '--names *.txt' the '*.txt' is not read again as a directory.
    if (index + 1 >= args.size()) {
        error = LoadString(IDS_CLI_NEEDS_VALUE).arg(name);
        return false;
    }
    return ApplyValueOption(name, args[++index], error);
}

bool CliOptions::ApplyFlagOption(const QString& name)
{
    // help and lines change only the front end, so they set members directly instead of recording
    // an override.
    if (name == QLatin1String("help")) {
        m_bHelp = true;
        return true;
    }
    if (name == QLatin1String("lines")) {
        m_bLines = true;
        return true;
    }
    for (const FlagOption& flag : FLAG_OPTIONS) {
        if (name == QLatin1String(flag.name)) {
            // The table row is captured by copy and written into the field when the overrides run,
            // so '--regex --no-regex' ends with the field false.
            m_overrides.push_back([flag](CFormValues& values) { values.*flag.member = flag.value; });
            return true;
        }
    }
    return false;
}

bool CliOptions::ApplyValueOption(const QString& name, const QByteArray& nativeValue, QString& error)
{
    const QString value = QFile::decodeName(nativeValue);
    if (name == QLatin1String("open")) {
        m_strOpenPath = value;
    } else if (name == QLatin1String("directory")) {
        // A second directory, whether positional or given by option, is an error rather than a
        // replacement.
        if (m_bDirectoryGiven) {
            error = LoadString(IDS_CLI_ONE_DIRECTORY).arg(value);
            return false;
        }
        m_bDirectoryGiven = true;
        m_nativeDirectory = nativeValue;
        m_overrides.push_back([value](CFormValues& values) { values.m_strDirectory = value; });
    } else if (name == QLatin1String("names")) {
        m_overrides.push_back([value](CFormValues& values) { values.m_strFileNames = value; });
    } else if (name == QLatin1String("strings")) {
        m_overrides.push_back([value](CFormValues& values) { values.m_strSuchstrings = value; });
    } else if (name == QLatin1String("exclude")) {
        AddExclusion(value);
    } else if (name == QLatin1String("threads")) {
        return ApplyThreadsOption(value, error);
    } else if (name == QLatin1String("format")) {
        return ApplyFormatOption(value, error);
    } else if (name == QLatin1String("context")) {
        return ApplyContextOption(value, error);
    } else if (name.startsWith(QLatin1String("date-"))) {
        return ApplyDateOption(name, value, error);
    } else {
        // Only size-from and size-to reach this branch, since every other name in VALUE_OPTIONS is
        // matched above.
        return ApplySizeOption(name, value, error);
    }
    return true;
}

// The first -E replaces a document's list; each further one adds to it.
void CliOptions::AddExclusion(const QString& value)
{
    // The flag is read and set in one step, so only the first call sees first as true. Trace: with
    // a document list 'x', '-E a -E b' gives 'a', then 'a,b'.
    const bool first = !std::exchange(m_bExcludeGiven, true);
    m_overrides.push_back([first, value](CFormValues& values) {
        values.m_strExclude = first || values.m_strExclude.isEmpty() ? value : values.m_strExclude + u',' + value;
    });
}

bool CliOptions::ApplyThreadsOption(const QString& value, QString& error)
{
    bool ok = false;
    const int threads = value.trimmed().toInt(&ok);
    // Accepts 1 to MAX_THREADS after trimming; 0, negative or non-numeric text fails. The 0
    // meaning one thread per core therefore comes only from leaving the option out.
    if (!ok || threads < 1 || threads > MAX_THREADS) {
        error = LoadString(IDS_CLI_BAD_THREADS).arg(value, QString::number(MAX_THREADS));
        return false;
    }
    m_nThreads = threads;
    return true;
}

bool CliOptions::ApplyContextOption(const QString& value, QString& error)
{
    bool ok = false;
    const int lines = value.trimmed().toInt(&ok);
    // Accepts 0 to MAX_CONTEXT_LINES. Any accepted value, 0 included, also turns on the line
    // output, so --context implies --lines.
    if (!ok || lines < 0 || lines > MAX_CONTEXT_LINES) {
        error = LoadString(IDS_CLI_BAD_CONTEXT).arg(value, QString::number(MAX_CONTEXT_LINES));
        return false;
    }
    m_nContextLines = lines;
    m_bLines = true;
    return true;
}

bool CliOptions::ApplyFormatOption(const QString& value, QString& error)
{
    // The value is trimmed and lowered, so ' JSON ' selects Json; the error message still quotes
    // the value as it was typed.
    const QString format = value.trimmed().toLower();
    if (format == QLatin1String("tsv")) {
        m_format = OutputFormat::Tsv;
    } else if (format == QLatin1String("csv")) {
        m_format = OutputFormat::Csv;
    } else if (format == QLatin1String("json")) {
        m_format = OutputFormat::Json;
    } else {
        error = LoadString(IDS_CLI_BAD_FORMAT).arg(value);
        return false;
    }
    return true;
}

bool CliOptions::ApplyDateOption(const QString& name, const QString& value, QString& error)
{
    const bool upper = name == QLatin1String("date-to");
    COleDateTime date;
    if (!parseDate(value, upper, date)) {
        error = LoadString(IDS_CLI_BAD_DATE).arg(name, value);
        return false;
    }
    // The override also switches the date filter on. Because overrides run in order, a later
    // --no-date still switches it off again.
    m_overrides.push_back([upper, date](CFormValues& values) {
        (upper ? values.m_dateTo : values.m_dateFrom) = date;
        values.m_bUseDate = true;
    });
    return true;
}

bool CliOptions::ApplySizeOption(const QString& name, const QString& value, QString& error)
{
    const bool upper = name == QLatin1String("size-to");
    QString number;
    int unit = 0;
    if (!parseSize(value, number, unit)) {
        error = LoadString(IDS_CLI_BAD_SIZE).arg(name, value);
        return false;
    }
    // As with dates, the size filter is switched on here and a later --no-size undoes that; the
    // number is kept as text for the run's range check.
    m_overrides.push_back([upper, number, unit](CFormValues& values) {
        (upper ? values.m_strSizeTo : values.m_strSizeFrom) = number;
        (upper ? values.m_nSizeUnitTo : values.m_nSizeUnitFrom) = unit;
        values.m_bUseSize = true;
    });
    return true;
}

void CliOptions::SetFreshDefaults(CFormValues& values)
{
    // The widest range COleDateTime allows, so that a single --date-from or --date-to leaves the
    // other side open.
    values.m_dateFrom = COleDateTime(COleDateTime::MIN_YEAR, 1, 1, 0, 0, 0);
    values.m_dateTo = COleDateTime(COleDateTime::MAX_YEAR, 12, 31, 23, 59, 59);
}

void CliOptions::ApplyOverrides(CFormValues& values) const
{
    // Each closure writes only its own fields; run in argument order, the last of any conflicting
    // arguments wins.
    for (const Override& apply : m_overrides)
        apply(values);
}

QString CliOptions::HelpText()
{
    return LoadString(IDS_CLI_HELP);
}
