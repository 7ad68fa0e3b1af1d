#pragma once

#include "document/CSortSettings.h"
#include "model/SortKey.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class SortSettingsStore;

// The sort dialog: up to four criteria, each a column and a direction. OK
// builds the key list (empty criteria dropped) and stores the state; the
// next opening, also after a restart, shows it again.
class CDlgSortieren : public QDialog
{
    Q_OBJECT

public:
    // Controls carry their ids as object names: the combos of criterion 1
    // to 4 are 1018, 1020, 1022, 1024, their boxes 1019, 1021, 1023, 1025,
    // OK 1 and Abbrechen 2.
    CDlgSortieren(SortSettingsStore& store, QWidget* parent = nullptr);

    // Shows keys (ended by SORT_END) instead of the remembered state: the
    // list's current order. Criteria beyond the list stay empty.
    void ShowKeys(const SortKey* keys);
    // After OK: the key list, ended by SORT_END; valid while the dialog lives.
    const SortKey* Keys() const { return m_keys.data(); }
    // The column code of each combo position, 0 the empty entry.
    static constexpr std::array<int, 9> COLUMN_AT_POSITION = {SORT_END, 5, 6, 1, 2, 4, 3, 7, 0};

public slots:
    void accept() override;

private:
    void CreateControls();
    void FillCriterionCombo(QComboBox* combo);
    void OnInitDialog();
    void SettingsToControls();
    void ControlsToSettings();

    SortSettingsStore& m_store;
    std::array<SortKey, MAX_SORT_CRITERIA + 1> m_keys{};
    CSortSettings m_settings;  // m_nCriterion: combo positions, m_bAscending: the boxes
    std::array<QComboBox*, MAX_SORT_CRITERIA> m_cbCriterion{};
    std::array<QCheckBox*, MAX_SORT_CRITERIA> m_chkAscending{};
};
