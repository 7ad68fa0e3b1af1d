#pragma once

#include "framework/CView.h"
#include "model/CFormValues.h"
#include "platform/COleDateTime.h"
#include "platform/TickCount.h"

#include <QWidget>

#include <functional>
#include <vector>

class CArchive;
class CMyTitel;
class CRunFeedback;
class CVaremoDoc;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// The search form, the top pane of the main window: every input of a search,
// laid out from its dialog template with the UI font. It starts the search
// run on its own values, enables its "Suchen" button, answers the document's
// form block and marks the document modified when a field changes.
class CTextView : public QWidget, public CView
{
public:
    enum ControlId : int {
        IDC_SEARCH_STRINGS = 2000,
        IDC_FILE_NAMES = 2001,
        IDC_SIZE_FROM = 2002,
        IDC_SIZE_TO = 2003,
        IDC_DIRECTORY = 2006,
        IDC_SUBDIRECTORIES = 2007,
        IDC_CASE_SENSITIVE = 2008,
        IDC_DUPLICATES = 2009,
        IDC_UNICODE = 2010,
        IDC_BROWSE = 2011,
        IDC_DIRECTORY_NAMES = 2012,
        IDC_DATE_FROM = 1010,
        IDC_DATE_TO = 1011,
        IDC_USE_DATE = 1012,
        IDC_USE_SIZE = 1013,
        IDC_SIZE_UNIT_FROM = 1015,
        IDC_SIZE_UNIT_TO = 1016,
        IDC_TITEL = 1017,
        IDC_RELATIVE_DATE = 1023,
        IDC_SEARCH = 1024,
    };

    // The folder picker: (title, path in and out) -> 1 chosen, 2 not.
    using FolderPicker = std::function<int(const QString& title, QString& path)>;

    CTextView(CVaremoDoc& doc, CRunFeedback& feedback, QWidget* parent = nullptr);

    // CView
    void OnUpdate(CView* sender, int code, CObject* hint) override;
    void OnInitialUpdate() override;

    // The form's block of the document: storing takes the controls' values
    // first; loading puts what was read into the controls.
    void Serialize(CArchive& ar);
    // true: controls into m_values; false: m_values into the controls.
    void UpdateData(bool saveAndValidate);

    void OnSearch();
    void OnUpdateSearch();
    void OnBrowse();
    void OnFieldChanged();
    void OnSelchangeRelativeDate();
    // The tip of control id; empty for none. The size fields may show 209 or 210.
    QString OnToolTipText(int id);
    // The directory edit's current text names something that exists.
    bool DirectoryExists() const;
    void RunSearch();

    // Tests replace the clock of the relative dates and the folder picker.
    void SetClock(std::function<COleDateTime()> now) { m_now = std::move(now); }
    void SetFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }
    // The clock of the run's progress throttles.
    void SetTickSource(TickSource ticks) { m_ticks = std::move(ticks); }
    // Called after every run that started (the frame runs deferred commands).
    void SetRunEndedHandler(std::function<void()> handler) { m_onRunEnded = std::move(handler); }

    QWidget* Control(int id) const;
    // The size of the laid-out template in pixels.
    QSize TemplateSize() const { return m_templateSize; }

    CFormValues m_values;

    // One control of the form's template.
    struct FormControl;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const FormControl& spec);
    void WidenGroupsToContent(const class DialogUnits& units, const std::vector<QWidget*>& children);
    void ConnectControls();
    void LimitTextFields();
    void OnTextRefused();
    void FillCombos();
    void SetNewDocumentDefaults();
    void ExchangeTexts(bool save);
    void ExchangeChecks(bool save);
    void ExchangeDates(bool save);
    void ExchangeUnits(bool save);

    CVaremoDoc& m_doc;
    CRunFeedback& m_feedback;
    std::function<COleDateTime()> m_now;
    FolderPicker m_pickFolder;
    std::function<void()> m_onRunEnded;
    TickSource m_ticks = DefaultTickSource();
    bool m_bExchanging = false;  // programmatic changes do not mark the document
    bool m_bRefusalPending = false;  // the message about a too long text is on its way
    QSize m_templateSize;

    QComboBox* m_cbRelativeDate = nullptr;
    CMyTitel* m_wndTitel = nullptr;
    QComboBox* m_cbSizeUnitFrom = nullptr;
    QComboBox* m_cbSizeUnitTo = nullptr;
    QDateTimeEdit* m_dtcDateTo = nullptr;
    QDateTimeEdit* m_dtcDateFrom = nullptr;
    QPushButton* m_btnSearch = nullptr;
};
