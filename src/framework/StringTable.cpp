#include "framework/StringTable.h"

namespace {

struct StringEntry
{
    int id;
    const char* text;  // UTF-8
};

// Tool tips begin with "\n": they are the second field of their string. A
// "\r" inside one is a line break of the tip.
constexpr StringEntry STRINGS[] = {
    {IDS_DOC_TEMPLATE, "Varemo\n\nSearch\nDateityp Search (*.vrx)\n.vrx\nVaremo.Document\nSearch Document"},
    {IDS_FILE_COUNT, "0\nAnzahl der Dateien"},
    {IDS_ERROR_COUNT, "0\nAnzahl der Fehler / Warnungen"},
    {IDS_COL_DIRECTORY, "Verzeichnis"},
    {IDS_COL_FILENAME, "Dateiname"},
    {IDS_COL_EXTENSION, "Erweiterung"},
    {IDS_COL_FOUND, "Gefundene Suchstrings"},
    {IDS_COL_MODIFIED, "Änderungsdatum"},
    {IDS_COL_SIZE, "Dateigröße in Bytes"},
    {IDS_COL_CHECKSUM, "Prüfsumme"},
    {IDS_COL_IS_DIRECTORY, "Ist Verzeichnis ?"},
    {IDS_CHOOSE_DIRECTORY, "Bitte Verzeichnis auswählen"},
    {IDS_READING_FILE, "Lese Datei ..."},
    {IDS_DIRECTORY_MISSING, "Verzeichnis: \"%s\" nicht vorhanden."},
    {IDS_READ_ERROR, "Lesefehler"},
    {IDS_BUILD_DEBUG, "Debug"},
    {IDS_BUILD_RELEASE, "Release"},
    {IDS_CANCEL_QUESTION, "Abbrechen ?"},
    {IDS_DATE_RANGE, "Das Änderungsdatum 'von' ist gößer als 'bis'"},
    {IDS_SIZE_RANGE, "Die Dateigröße 'von' ist gößer als 'bis'"},
    {IDS_SIZE_NEGATIVE, "Die Dateigröße darf nicht negativ sein."},
    {IDS_SIZE_UNIT, "Fehler in der Masseinheit"},
    {IDS_DELETE_QUESTION, "Soll(en) die %d Datei(en) von der Festplatte gelöscht werden ?\n"},
    {IDS_DELETE_FAILED, "Fehler beim Löschen der Datei:\n%s\n%s\n"},
    {IDS_CHECKSUM_FAILED, "Fehler bei der Bildung der Prüfsumme"},
    {IDS_DUPLICATE_TEST, "Test auf doppelte Dateien ..."},
    {IDS_START_FAILED, "Das Programm \"%s\" konnte nicht gestartet werden."},
    {IDS_TIP_SEARCH_STRINGS, "\nMehrere Suchstrings werden durch Kommas getrennt.\rBeispiel:Test,Demo"},
    {IDS_TIP_FILE_NAMES, "\nMehrere Dateinamen mit Kommas trennen.\rBeispiel: *.txt,*.bat"},
    {IDS_SIZE_LIMIT_NOTE, "In Dateien, die diese Größe überschreiten, können die Suchstrings nicht gesucht werden."},
    {IDS_TIP_DIRECTORY, "\nHier muß das Startverzeichnis (Root) angegeben werden.\r"
                        "Es kann auch mit dem rechts stehenden Pushbutton ausgewählt werden."},
    {IDS_TIP_SUBDIRECTORIES, "\nEs werden auch alle Unterverzeichnis durchsucht."},
    {IDS_TIP_CASE_SENSITIVE, "\nDie Groß- und Kleinschreibung wird bei der Stringsuche berücksichtigt."},
    {IDS_TIP_DUPLICATES, "\nEs wird nach Dateien gesucht, die den gleichen binären Inhalt haben."},
    {IDS_TIP_UNICODE, "\nWenn es sich um eine UNICODE-Datei handelt, so wird die Suche mit UNICODE-Strings "
                      "durchgeführt.\rEs werden keine BigEndianUnicode-Dateien berücksichtigt.\r"
                      "UNICODE-Dateien beginnen mit den beiden Bytes 0xFF und 0xFE."},
    {IDS_TIP_BROWSE, "\nAuswählen eines Startverzeichnisses"},
    {IDS_CMD_START_SEARCH, "Suchen\nSuchen"},
    {IDS_CMD_SORT, "Sortieren der Listeneinträge\nSortieren der Listeneinträge"},
    // Prompts and tips of the window's commands.
    {32772, "Bricht die laufende Suche ab\nSuche abbrechen"},
    {32773, "Löscht alle markierten Dateien von der Festplatte\nMarkierte Dateien löschen"},
    {32775, "Zeigt die markierte Datei im Dateimanager\nIm Dateimanager zeigen"},
    {32776, "Öffnet die markierte Datei als Text im Editor\nAls Text öffnen"},
    {57600, "Erstellt eine neue Suche\nNeu"},
    {57601, "Öffnet eine gespeicherte Suche\nÖffnen"},
    {57603, "Speichert die Sucheinstellungen\nSpeichern"},
    {57604, "Speichert die Sucheinstellungen unter einem neuen Namen\nSpeichern unter"},
    {57616, "Öffnet diese Suche"},
    {57634, "Kopiert die Markierung in die Zwischenablage\nKopieren"},
    {57635, "Schneidet die Markierung aus und legt sie in die Zwischenablage\nAusschneiden"},
    {57637, "Fügt den Inhalt der Zwischenablage ein\nEinfügen"},
    {57643, "Macht die letzte Eingabe rückgängig\nRückgängig"},
    {57653, "Verschiebt die Trennlinien der Fensterbereiche mit der Tastatur\nTeilen"},
    {57665, "Beendet das Programm\nBeenden"},
    {57680, "Wechselt zum nächsten Fensterbereich\nNächster Bereich"},
    {57681, "Wechselt zum vorherigen Fensterbereich\nVorheriger Bereich"},
    {59392, "Blendet die Symbolleiste ein oder aus\nSymbolleiste ein/aus"},
    {59393, "Blendet die Statusleiste ein oder aus\nStatusleiste ein/aus"},
    {IDS_SPLIT_HELP, "Trennlinie mit Pfeil auf/ab verschieben, Tab wechselt die Linie, Eingabe übernimmt, Esc bricht ab"},
    {IDS_APP_TITLE, "Varemo"},
    {IDS_IDLE_MESSAGE, "Bereit"},
    {IDS_CMD_ABOUT, "Zeigt Programm-Informationen, Versionsnummer und Copyright an.\nInfo"},
    {IDS_UNTITLED, "Unbenannt"},
    {IDS_ASK_TO_SAVE, "Änderungen in %1 speichern?"},
    {IDS_OPEN_FAILED, "Fehler beim Öffnen des Dokuments."},
    {IDS_SAVE_FAILED, "Fehler beim Speichern des Dokuments."},
    {IDS_UNEXPECTED_FORMAT, "Unerwartetes Dateiformat."},
};

} // namespace

QString LoadString(int id)
{
    for (const StringEntry& entry : STRINGS) {
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    }
    return {};
}

QString FormatString(int id, const QString& arg)
{
    QString text = LoadString(id);
    qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at < 0)
        at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}
