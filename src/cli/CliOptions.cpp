#include "cli/CliOptions.h"

#include "model/CFormValues.h"

#include <QFile>
#include <QRegularExpression>

#include <utility>

namespace {

struct FlagOption
{
    const char* name;
    bool CFormValues::*member;
    bool value;
};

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
    {"skip-hidden", &CFormValues::m_bSkipHidden, true},
    {"no-skip-hidden", &CFormValues::m_bSkipHidden, false},
    {"one-file-system", &CFormValues::m_bOneFileSystem, true},
    {"no-one-file-system", &CFormValues::m_bOneFileSystem, false},
    {"skip-system", &CFormValues::m_bSkipSystem, true},
    {"no-skip-system", &CFormValues::m_bSkipSystem, false},
    {"no-date", &CFormValues::m_bUseDate, false},
    {"no-size", &CFormValues::m_bUseSize, false},
};

const char* const VALUE_OPTIONS[] = {"directory", "names", "strings", "date-from", "date-to",
                                     "size-from", "size-to", "open", "threads", "format", "exclude"};

// More would only cost memory and switches; no machine gains from them.
constexpr int MAX_THREADS = 256;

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
    const bool hasTime = !match.captured(4).isEmpty();
    const int hour = hasTime ? match.captured(4).toInt() : (upperBound ? 23 : 0);
    const int minute = hasTime ? match.captured(5).toInt() : (upperBound ? 59 : 0);
    const int second = hasTime ? match.captured(6).toInt() : (upperBound ? 59 : 0);
    date = COleDateTime(year, month, day, hour, minute, second);
    return date.isValid();
}

// "10", "10K", "5 MByte", "" (no bound); the number stays text, the unit
// becomes the combo index. Signs and the range are left to the run's own
// check, which the window makes too.
bool parseSize(const QString& text, QString& number, int& unit)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d+)\s*([A-Za-z]*)$)"));
    const QString trimmed = text.trimmed();
    unit = 0;
    number.clear();
    if (trimmed.isEmpty())
        return true;
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return false;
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
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith("--")) {
            const qsizetype equals = arg.indexOf('=');
            const QString name = QFile::decodeName(arg.mid(2, equals < 0 ? -1 : equals - 2));
            const QByteArray value = equals < 0 ? QByteArray() : arg.mid(equals + 1);
            if (!ParseOption(name, equals < 0 ? nullptr : &value, args, i, error))
                return false;
        } else if (!optionsEnded && arg.size() > 1 && arg.startsWith('-')) {
            const QString name = longNameOf(QLatin1Char(arg[1]));
            const QByteArray rest = arg.mid(2);
            if (name.isEmpty()) {
                error = QStringLiteral("Unbekannte Option: %1").arg(QFile::decodeName(arg).left(2));
                return false;
            }
            if (!ParseOption(name, rest.isEmpty() ? nullptr : &rest, args, i, error))
                return false;
        } else if (!ApplyValueOption(QStringLiteral("directory"), arg, error)) {
            return false;
        }
    }
    return true;
}

bool CliOptions::ParseOption(const QString& name, const QByteArray* inlineValue, const QList<QByteArray>& args,
                             int& index, QString& error)
{
    if (!takesValue(name)) {
        if (inlineValue) {
            error = QStringLiteral("Die Option --%1 nimmt keinen Wert.").arg(name);
            return false;
        }
        if (ApplyFlagOption(name))
            return true;
        error = QStringLiteral("Unbekannte Option: --%1").arg(name);
        return false;
    }
    if (inlineValue)
        return ApplyValueOption(name, *inlineValue, error);
    if (index + 1 >= args.size()) {
        error = QStringLiteral("Die Option --%1 erwartet einen Wert.").arg(name);
        return false;
    }
    return ApplyValueOption(name, args[++index], error);
}

bool CliOptions::ApplyFlagOption(const QString& name)
{
    if (name == QLatin1String("help")) {
        m_bHelp = true;
        return true;
    }
    for (const FlagOption& flag : FLAG_OPTIONS) {
        if (name == QLatin1String(flag.name)) {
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
        if (m_bDirectoryGiven) {
            error = QStringLiteral("Es darf nur ein Verzeichnis angegeben werden (zuletzt: \"%1\").").arg(value);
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
    } else if (name.startsWith(QLatin1String("date-"))) {
        return ApplyDateOption(name, value, error);
    } else {
        return ApplySizeOption(name, value, error);
    }
    return true;
}

// The first -E replaces a document's list; each further one adds to it.
void CliOptions::AddExclusion(const QString& value)
{
    const bool first = !std::exchange(m_bExcludeGiven, true);
    m_overrides.push_back([first, value](CFormValues& values) {
        values.m_strExclude = first || values.m_strExclude.isEmpty() ? value : values.m_strExclude + u',' + value;
    });
}

bool CliOptions::ApplyThreadsOption(const QString& value, QString& error)
{
    bool ok = false;
    const int threads = value.trimmed().toInt(&ok);
    if (!ok || threads < 1 || threads > MAX_THREADS) {
        error = QStringLiteral("Ungültige Anzahl Threads für --threads: \"%1\" (erwartet 1 bis %2).")
                    .arg(value)
                    .arg(MAX_THREADS);
        return false;
    }
    m_nThreads = threads;
    return true;
}

bool CliOptions::ApplyFormatOption(const QString& value, QString& error)
{
    const QString format = value.trimmed().toLower();
    if (format == QLatin1String("tsv")) {
        m_format = OutputFormat::Tsv;
    } else if (format == QLatin1String("csv")) {
        m_format = OutputFormat::Csv;
    } else if (format == QLatin1String("json")) {
        m_format = OutputFormat::Json;
    } else {
        error = QStringLiteral("Ungültiges Format für --format: \"%1\" (erwartet tsv, csv oder json).").arg(value);
        return false;
    }
    return true;
}

bool CliOptions::ApplyDateOption(const QString& name, const QString& value, QString& error)
{
    const bool upper = name == QLatin1String("date-to");
    COleDateTime date;
    if (!parseDate(value, upper, date)) {
        error = QStringLiteral("Ungültiges Datum für --%1: \"%2\" (erwartet TT.MM.JJJJ [HH:MM[:SS]]).").arg(name, value);
        return false;
    }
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
        error = QStringLiteral("Ungültige Größe für --%1: \"%2\" (erwartet eine ganze Zahl, "
                               "wahlweise mit Byte, KByte oder MByte).")
                    .arg(name, value);
        return false;
    }
    m_overrides.push_back([upper, number, unit](CFormValues& values) {
        (upper ? values.m_strSizeTo : values.m_strSizeFrom) = number;
        (upper ? values.m_nSizeUnitTo : values.m_nSizeUnitFrom) = unit;
        values.m_bUseSize = true;
    });
    return true;
}

void CliOptions::SetFreshDefaults(CFormValues& values)
{
    values.m_dateFrom = COleDateTime(COleDateTime::MIN_YEAR, 1, 1, 0, 0, 0);
    values.m_dateTo = COleDateTime(COleDateTime::MAX_YEAR, 12, 31, 23, 59, 59);
}

void CliOptions::ApplyOverrides(CFormValues& values) const
{
    for (const Override& apply : m_overrides)
        apply(values);
}

QString CliOptions::HelpText()
{
    return QStringLiteral(
        "Aufruf: varemo-cli [OPTIONEN] [VERZEICHNIS]\n"
        "\n"
        "Sucht Dateien wie das Suchformular von Varemo, ohne Fenster. Die Treffer\n"
        "erscheinen nach der abschließenden Sortierung auf der Standardausgabe, eine\n"
        "Zeile je Treffer mit acht durch Tabulatoren getrennten Spalten:\n"
        "  Verzeichnis, Dateiname, Erweiterung, Ist Verzeichnis ?, Gefundene Suchstrings,\n"
        "  Änderungsdatum, Dateigröße in Bytes, Prüfsumme\n"
        "Tabulator, Zeilenvorschub, Wagenrücklauf und Backslash in einer Spalte werden\n"
        "als \\t, \\n, \\r und \\\\ geschrieben. Die ersten drei Spalten enthalten die\n"
        "Bytes des Pfads so, wie sie auf der Platte stehen. Dateien, die nicht gelesen\n"
        "werden können, erscheinen auf der Standardfehlerausgabe als Pfad, Tabulator,\n"
        "Meldung. Ist die Standardfehlerausgabe ein Terminal, zeigt eine Zeile dort den\n"
        "Fortschritt. Symbolische Links erscheinen als eigene Einträge; sie werden nie\n"
        "verfolgt, gelesen oder als doppelt gemeldet.\n"
        "\n"
        "Suchformular:\n"
        "  -d, --directory VERZ     Startverzeichnis (oder als einziges freies Argument)\n"
        "  -n, --names MUSTER       Dateinamen, durch Kommas getrennt, mit * und ?\n"
        "                           (leer: alle Namen), z. B. \"*.txt,*.log\"\n"
        "  -s, --strings TEXTE      Suchstrings, durch Kommas getrennt; ohne Suchstrings\n"
        "                           wird kein Dateiinhalt gelesen\n"
        "      --subdirectories     Unterverzeichnisse durchsuchen (Vorgabe)\n"
        "      --no-subdirectories  nur das Startverzeichnis durchsuchen\n"
        "  -c, --case-sensitive     Groß-/Kleinschreibung der Suchstrings beachten\n"
        "      --no-case-sensitive  Groß-/Kleinschreibung nicht beachten (Vorgabe)\n"
        "      --duplicates         doppelte Dateien suchen (gleiche Größe und\n"
        "                           MD5-Prüfsumme); sortiert nach Prüfsumme, Größe, Name;\n"
        "                           eine Datei unter mehreren Pfaden (harte Links,\n"
        "                           Bind-Mounts) zählt einmal, mit dem zuerst\n"
        "                           gefundenen Pfad\n"
        "      --no-duplicates      keine Suche nach doppelten Dateien (Vorgabe)\n"
        "      --utf16              Dateien mit FF FE am Anfang als UTF-16 durchsuchen\n"
        "      --no-utf16           alle Dateien als 8-Bit-Text durchsuchen (Vorgabe)\n"
        "      --directory-names    auch Verzeichnisnamen als Treffer melden\n"
        "      --no-directory-names nur Dateien melden (Vorgabe)\n"
        "      --documents          auch in Dokumenten suchen (PDF, OpenDocument, Office,\n"
        "                           EPUB, gzip): erkannt am Inhalt, durchsucht im Text;\n"
        "                           verschlüsselte, beschädigte und zu große Dokumente\n"
        "                           erscheinen als Fehler\n"
        "      --no-documents       Dokumente als Bytes durchsuchen (Vorgabe)\n"
        "  -E, --exclude LISTE      Ordner und Dateien auslassen: Namen und Muster mit *\n"
        "                           und ?, durch Kommas getrennt, z. B.\n"
        "                           \".git,node_modules,*.bak\"; ein Muster mit / gilt\n"
        "                           für den Pfad unterhalb des Startverzeichnisses\n"
        "                           (z. B. \"build/out\"), eines mit / am Ende nur für\n"
        "                           Ordner; ausgelassene Ordner werden nie geöffnet;\n"
        "                           mehrfach angegeben gelten alle Listen\n"
        "      --skip-hidden        versteckte Dateien und Ordner auslassen (der Name\n"
        "                           beginnt mit einem Punkt)\n"
        "      --one-file-system    Ordner auf einem anderen Dateisystem als dem des\n"
        "                           Startverzeichnisses nicht betreten\n"
        "      --skip-system        Systemordner nicht betreten: Dateisysteme des\n"
        "                           Kernels (proc, sysfs, devtmpfs, cgroup, debugfs ...)\n"
        "                           und FUSE-Dateisysteme, erkannt am Typ, nicht am Namen\n"
        "      --no-skip-hidden, --no-one-file-system, --no-skip-system\n"
        "                           die drei Optionen ausschalten (Vorgabe)\n"
        "      --date-from DATUM    Änderungsdatum ab DATUM (schaltet den Datumsfilter ein)\n"
        "      --date-to DATUM      Änderungsdatum bis DATUM (schaltet den Datumsfilter ein)\n"
        "                           DATUM: TT.MM.JJJJ oder JJJJ-MM-TT, wahlweise mit\n"
        "                           HH:MM[:SS]; ohne Uhrzeit gilt 00:00:00 für --date-from\n"
        "                           und 23:59:59 für --date-to; eine fehlende Grenze ist\n"
        "                           offen (mit --open gilt die des Dokuments)\n"
        "      --no-date            Datumsfilter ausschalten\n"
        "      --size-from GRÖSSE   Dateigröße ab GRÖSSE (schaltet den Größenfilter ein)\n"
        "      --size-to GRÖSSE     Dateigröße bis GRÖSSE (schaltet den Größenfilter ein)\n"
        "                           GRÖSSE: ganze Zahl, wahlweise mit Einheit Byte (B),\n"
        "                           KByte (K, KB) oder MByte (M, MB), z. B. 10K; ohne\n"
        "                           Einheit Byte; leer: keine Grenze\n"
        "      --no-size            Größenfilter ausschalten\n"
        "\n"
        "Dokument:\n"
        "      --open DATEI.vrx     Sucheinstellungen aus einem gespeicherten Dokument\n"
        "                           laden; weitere Optionen überschreiben seine Felder\n"
        "\n"
        "Ausgabe:\n"
        "      --format FORMAT      tsv (Vorgabe): die Zeilen wie oben beschrieben;\n"
        "                           csv: CSV nach RFC 4180 (Komma, CRLF, UTF-8) mit\n"
        "                           Kopfzeile, den acht Spalten wie im Fenster und den\n"
        "                           Spalten Gruppe, Art des Pfads und Pfad als Bytes;\n"
        "                           json: {\"ergebnisse\": [...]} mit einem Objekt je\n"
        "                           Treffer. Beide enthalten bei --duplicates auch die\n"
        "                           weiteren Pfade einer Datei (harte Links,\n"
        "                           Bind-Mounts), gekennzeichnet; tsv lässt sie aus.\n"
        "                           Pfade, die kein gültiges UTF-8 sind, stehen\n"
        "                           zusätzlich URL-kodiert (%XX je Byte) im Feld\n"
        "                           \"Pfad als Bytes\" bzw. \"pfadBytes\"; sonst ist es leer\n"
        "                           bzw. null. Fehler gehen in jedem Format auf die\n"
        "                           Standardfehlerausgabe.\n"
        "\n"
        "Ausführung:\n"
        "  -j, --threads N          N Threads lesen Dateien und bilden Prüfsummen\n"
        "                           (Vorgabe: einer je Prozessorkern); die Ausgabe ist\n"
        "                           dieselbe, -j 1 liest alles im Suchlauf selbst\n"
        "\n"
        "  -h, --help               diese Hilfe anzeigen\n"
        "\n"
        "Optionen mit Wert gehen als --option WERT oder --option=WERT. Strg+C bricht die\n"
        "Suche ab; was bis dahin gefunden wurde, wird sortiert ausgegeben.\n"
        "\n"
        "Rückgabewerte:\n"
        "  0  die Suche ist gelaufen (auch abgebrochen, auch ohne Treffer)\n"
        "  1  die Eingaben wurden abgelehnt (Meldung wie im Suchformular) oder das\n"
        "     Dokument konnte nicht geladen werden\n"
        "  2  falscher Aufruf (unbekannte Option, fehlender oder ungültiger Wert)\n"
        "  3  unerwarteter Fehler (z. B. kein Speicher mehr) oder die Ausgabe konnte\n"
        "     nicht geschrieben werden\n");
}
