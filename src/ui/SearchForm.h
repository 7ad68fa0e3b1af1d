#pragma once

#include "framework/CView.h"
#include "model/CFormValues.h"
#include "platform/COleDateTime.h"

#include <QWidget>

#include <functional>

class CMyTitel;
class CVaremoDoc;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// The search form, the top pane of the main window: every input of a search,
// in layouts that follow the window's width (its height follows from it). It shows the
// document's form values and writes every change back to the document,
// marking it modified; "Suchen" asks the window to run them.
class SearchForm : public QWidget, public CView
{
    Q_OBJECT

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
        IDC_DOCUMENTS = 2013,
        IDC_REGEX = 2020,
        IDC_EXCLUDE = 2014,
        IDC_SKIP_HIDDEN = 2015,
        IDC_ONE_FILE_SYSTEM = 2016,
        IDC_SKIP_SYSTEM = 2017,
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
    // A message of the string table (the size tips' 209 and 210).
    using MessageHandler = std::function<void(int stringId)>;

    explicit SearchForm(CVaremoDoc& doc, QWidget* parent = nullptr);

    // CView: the document's values into the controls; a new document first
    // gets the form's defaults.
    void OnInitialUpdate() override;

    // true: the controls' values into the document; false: the document's
    // values into the controls.
    void UpdateData(bool saveAndValidate);

    void OnSearch();
    void SetSearchEnabled(bool enabled);
    void OnBrowse();
    void OnFieldChanged();
    void OnSelchangeRelativeDate();
    // The tip of control id; empty for none. The size fields may show 209 or 210.
    QString OnToolTipText(int id);
    // Why a search cannot start from the directory edit's current text;
    // empty when it can.
    QString DirectoryProblem() const;

    // Tests replace the clock of the relative dates, the folder picker and
    // the message box.
    void SetClock(std::function<COleDateTime()> now) { m_now = std::move(now); }
    void SetFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }
    void SetMessageHandler(MessageHandler show) { m_showMessage = std::move(show); }

    QWidget* Control(int id) const;

    // One control of the form's template.
    struct FormControl;

signals:
    // "Suchen" (the button or Enter in a text field).
    void searchRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const FormControl& item);
    void LayOutControls();
    void SetTabOrder();
    QLayout* CreateTextFields();
    QWidget* CreateOptionsGroup();
    QWidget* CreateDateGroup();
    QWidget* CreateSizeGroup();
    // The label that names control id.
    QLabel* LabelOf(int id) const;
    void ConnectControls();
    void LimitTextFields();
    void OnTextRefused();
    void FillCombos();
    void SetNewDocumentDefaults();
    void ExchangeTexts(CFormValues& values, bool save);
    void ExchangeChecks(CFormValues& values, bool save);
    void ExchangeDates(CFormValues& values, bool save);
    void ExchangeUnits(CFormValues& values, bool save);

    CVaremoDoc& m_doc;
    std::function<COleDateTime()> m_now;
    FolderPicker m_pickFolder;
    MessageHandler m_showMessage;
    bool m_bExchanging = false;  // programmatic changes do not mark the document
    bool m_bRefusalPending = false;  // the message about a too long text is on its way

    QComboBox* m_cbRelativeDate = nullptr;
    CMyTitel* m_wndTitel = nullptr;
    QComboBox* m_cbSizeUnitFrom = nullptr;
    QComboBox* m_cbSizeUnitTo = nullptr;
    QDateTimeEdit* m_dtcDateTo = nullptr;
    QDateTimeEdit* m_dtcDateFrom = nullptr;
    QPushButton* m_btnSearch = nullptr;
};
