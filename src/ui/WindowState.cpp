/*
 * Loads and saves the main window's state in the settings file's [Fenster] section: geometry as
 * binary, pane heights and column widths as comma-separated numbers, and the moved flag as "1" or
 * "0". Load checks every number and falls back to an empty list on any bad item, and Save writes
 * all keys in one profile update. ColumnWidths and ApplyColumnWidths carry widths between a header
 * and such a list, with 0 standing for a hidden column.
 */
#include "ui/WindowState.h"

#include "framework/CIniFile.h"
#include "framework/LetterPairs.h"
#include "framework/Profile.h"

#include <QHeaderView>
#include <QStringList>

#include <algorithm>

namespace {

const QString SECTION = QStringLiteral("Fenster");
const QString GEOMETRY_KEY = QStringLiteral("Geometrie");
const QString PANES_KEY = QStringLiteral("Bereiche");
const QString FORM_MOVED_KEY = QStringLiteral("FormularVerschoben");
const QString RESULT_COLUMNS_KEY = QStringLiteral("SpaltenErgebnisse");
const QString ERROR_COLUMNS_KEY = QStringLiteral("SpaltenFehler");
// Wider than any screen: a value past it is a damaged file.
constexpr int MAX_EXTENT = 100000;

// For example {120, 0, 85} becomes "120,0,85", and an empty list becomes an empty string.
QString JoinNumbers(const QList<int>& numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(u',');
}

// Nothing unless every item is a number from 0 to MAX_EXTENT.
QList<int> SplitNumbers(const QString& text)
{
    QList<int> numbers;
    // SkipEmptyParts makes a missing key an empty list and reads "120,,85" as two numbers;
    // trimming accepts " 85".
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = item.trimmed().toInt(&ok);
        // One bad item drops the whole list, rather than keeping the remaining widths shifted onto
        // the wrong columns.
        if (!ok || number < 0 || number > MAX_EXTENT)
            return {};
        numbers.append(number);
    }
    return numbers;
}

}  // namespace

WindowState WindowState::Load()
{
    WindowState state;
    state.geometry = GetProfileBinary(SECTION, GEOMETRY_KEY);
    state.paneHeights = SplitNumbers(GetProfileString(SECTION, PANES_KEY));
    // Only "1" after trimming counts as moved; a missing key or any other text reads as false.
    state.formPaneMoved = GetProfileString(SECTION, FORM_MOVED_KEY).trimmed() == QLatin1String("1");
    state.resultColumns = SplitNumbers(GetProfileString(SECTION, RESULT_COLUMNS_KEY));
    state.errorColumns = SplitNumbers(GetProfileString(SECTION, ERROR_COLUMNS_KEY));
    return state;
}

// One write for all keys: each write reads and replaces the whole file.
void WindowState::Save() const
{
    UpdateProfile([this](CIniFile& ini) {
        ini.SetString(SECTION, GEOMETRY_KEY, EncodeLetterPairs(geometry));
        ini.SetString(SECTION, PANES_KEY, JoinNumbers(paneHeights));
        ini.SetString(SECTION, FORM_MOVED_KEY, formPaneMoved ? QStringLiteral("1") : QStringLiteral("0"));
        ini.SetString(SECTION, RESULT_COLUMNS_KEY, JoinNumbers(resultColumns));
        ini.SetString(SECTION, ERROR_COLUMNS_KEY, JoinNumbers(errorColumns));
    });
}

QList<int> WindowState::ColumnWidths(const QHeaderView& header)
{
    QList<int> widths;
    // A hidden column is stored as 0, which ApplyColumnWidths skips, so that column keeps its
    // current size.
    for (int column = 0; column < header.count(); ++column)
        widths.append(header.isSectionHidden(column) ? 0 : header.sectionSize(column));
    return widths;
}

void WindowState::ApplyColumnWidths(QHeaderView& header, const QList<int>& widths)
{
    // The bound is the smaller count, so surplus saved widths are ignored and columns without a
    // saved width keep their size.
    for (int column = 0; column < std::min<int>(header.count(), static_cast<int>(widths.size())); ++column) {
        if (widths[column] > 0)
            header.resizeSection(column, widths[column]);
    }
}
