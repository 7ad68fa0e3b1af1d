/*
 * Lays out MAX_SORT_CRITERIA rows, each a column combo with an ascending box, in dialog units of
 * the window's font. m_settings holds combo positions and box states; OnInitDialog or ShowKeys
 * fills it, and SettingsToControls shows it. On OK the key list is built from each combo's item
 * data, which is a column code, while the positions go to the store.
 */
#include "ui/CDlgSortieren.h"

#include "document/SortSettingsStore.h"
#include "framework/StringTable.h"
#include "ui/ResultTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Criterion 1 to 4: the combo and the box of each row, top to bottom.
constexpr int COMBO_IDS[MAX_SORT_CRITERIA] = {1018, 1020, 1022, 1024};
constexpr int BOX_IDS[MAX_SORT_CRITERIA] = {1019, 1021, 1023, 1025};
// Rows lie 16 units apart, each combo 12 units high, inside the group box that starts at 7.
constexpr int ROW_Y[MAX_SORT_CRITERIA] = {18, 34, 50, 66};

// Dialog units of the desktop font: a quarter of the average character
// width across, an eighth of the line height down.
class DialogUnits
{
public:
    // The advance of the 52 letters divided by 52 gives the average width, kept as a double until
    // px rounds it.
    explicit DialogUnits(const QFontMetrics& metrics)
        : m_x(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0),
          m_y(metrics.height())
    {
    }
    // Corners are rounded one by one and the size is their difference, so a control ending at unit
    // 20 and one starting there share one pixel edge.
    QRect rect(int x, int y, int width, int height) const
    {
        return QRect(px(x), py(y), px(x + width) - px(x), py(y + height) - py(y));
    }

private:
    // With an average width of 7.0 pixels, 15 units give lround(15 * 7 / 4) = lround(26.25) = 26.
    int px(int units) const { return static_cast<int>(std::lround(units * m_x / 4.0)); }
    int py(int units) const { return static_cast<int>(std::lround(units * m_y / 8.0)); }

    double m_x;
    double m_y;
};

QString idName(int id)
{
    return QString::number(id);
}

}  // namespace

CDlgSortieren::CDlgSortieren(SortSettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setWindowTitle(LoadString(IDS_SORT_TITLE));
    // -1 selects nothing in SettingsToControls; OnInitDialog replaces these values before the
    // dialog shows.
    m_settings.m_nCriterion.fill(-1);
    m_settings.m_bAscending.fill(false);
    CreateControls();
    OnInitDialog();
}

void CDlgSortieren::CreateControls()
{
    const DialogUnits du(fontMetrics());
    setFixedSize(du.rect(0, 0, 221, 113).size());
    auto* group = new QGroupBox(LoadString(IDS_SORT_CRITERIA), this);
    group->setGeometry(du.rect(7, 7, 207, 80));
    for (int i = 0; i < MAX_SORT_CRITERIA; ++i) {
        m_cbCriterion[i] = new QComboBox(this);
        m_cbCriterion[i]->setObjectName(idName(COMBO_IDS[i]));
        m_cbCriterion[i]->setGeometry(du.rect(15, ROW_Y[i], 130, 12));
        m_cbCriterion[i]->setMaxVisibleItems(COLUMN_AT_POSITION.size());
        m_chkAscending[i] = new QCheckBox(LoadString(IDS_SORT_ASCENDING), this);
        m_chkAscending[i]->setObjectName(idName(BOX_IDS[i]));
        m_chkAscending[i]->setGeometry(du.rect(154, ROW_Y[i] + 1, 53, 10));
    }
    auto* ok = new QPushButton(LoadString(IDS_OK_BUTTON), this);
    ok->setObjectName(idName(1));
    ok->setGeometry(du.rect(7, 92, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgSortieren::accept);
    auto* cancel = new QPushButton(LoadString(IDS_CANCEL_BUTTON), this);
    cancel->setObjectName(idName(2));
    cancel->setGeometry(du.rect(164, 92, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CDlgSortieren::reject);
}

// The entries in the order a sorted combo shows them: the empty one first.
void CDlgSortieren::FillCriterionCombo(QComboBox* combo)
{
    // The item data carries the column code that accept reads; the empty entry carries SORT_END.
    for (int column : COLUMN_AT_POSITION)
        combo->addItem(column == SORT_END ? QString() : ResultTableModel::ColumnTitle(column), column);
}

void CDlgSortieren::OnInitDialog()
{
    for (QComboBox* combo : m_cbCriterion)
        FillCriterionCombo(combo);
    m_settings = CSortSettings();  // every criterion empty, every box ascending
    m_store.LoadSortSettings(m_settings);
    SettingsToControls();
    m_cbCriterion[0]->setFocus();
}

void CDlgSortieren::ShowKeys(const SortKey* keys)
{
    m_settings = CSortSettings();
    // The loop stops at SORT_END or after MAX_SORT_CRITERIA keys, whichever comes first.
    for (int i = 0; i < MAX_SORT_CRITERIA && keys[i].column != SORT_END; ++i) {
        const auto* at = std::find(COLUMN_AT_POSITION.begin(), COLUMN_AT_POSITION.end(), keys[i].column);
        // A column missing from COLUMN_AT_POSITION gets position 0, the empty entry; column 1, for
        // example, gets position 3.
        m_settings.m_nCriterion[i] =
            at == COLUMN_AT_POSITION.end() ? 0 : static_cast<int>(at - COLUMN_AT_POSITION.begin());
        m_settings.m_bAscending[i] = keys[i].factor > 0;
    }
    SettingsToControls();
}

// A position outside the entries (a damaged settings file) selects nothing.
void CDlgSortieren::SettingsToControls()
{
    for (int i = 0; i < MAX_SORT_CRITERIA; ++i) {
        const int position = m_settings.m_nCriterion[i];
        m_cbCriterion[i]->setCurrentIndex(position >= 0 && position < m_cbCriterion[i]->count() ? position : -1);
        m_chkAscending[i]->setChecked(m_settings.m_bAscending[i]);
    }
}

void CDlgSortieren::ControlsToSettings()
{
    for (int i = 0; i < MAX_SORT_CRITERIA; ++i) {
        m_settings.m_nCriterion[i] = m_cbCriterion[i]->currentIndex();
        m_settings.m_bAscending[i] = m_chkAscending[i]->isChecked();
    }
}

// Empty criteria (or none selected) are left out, so the list is compacted.
void CDlgSortieren::accept()
{
    ControlsToSettings();
    std::size_t n = 0;
    for (int i = 0; i < MAX_SORT_CRITERIA; ++i) {
        // With nothing selected the data is invalid, and the row counts as empty like the empty
        // entry.
        const int column = m_cbCriterion[i]->currentData().isValid() ? m_cbCriterion[i]->currentData().toInt() : SORT_END;
        if (column == SORT_END)
            continue;
        // n counts only filled rows, so with criteria 1 and 3 filled the keys land at 0 and 1.
        m_keys[n++] = {column, m_settings.m_bAscending[i] ? 1 : -1};
    }
    // m_keys has MAX_SORT_CRITERIA + 1 slots, so the terminator fits even when every criterion is
    // filled.
    m_keys[n] = {SORT_END, 1};
    // The positions are stored with empty rows included, so the dialog reopens as it was left.
    m_store.StoreSortSettings(m_settings);
    QDialog::accept();
}
