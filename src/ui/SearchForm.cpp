/*
 * Builds the search form from the CONTROLS table, lays the controls out in groups and keeps them
 * in step with the document's CFormValues. Each numbered control is named after its id, and
 * Control finds it by that name later. UpdateData(false) writes the document's values into the
 * controls; UpdateData(true) reads them back and stores them with SetForm. m_bExchanging is set
 * while values are written by code, so the change handlers do not treat that as an edit or mark
 * the document modified. Tool tips come from an event filter on every numbered control.
 */
#include "ui/SearchForm.h"

#include "document/CVaremoDoc.h"
#include "framework/CArchive.h"
#include "framework/StringTable.h"
#include "ui/CMyTitel.h"
#include "ui/FlowLayout.h"
#include "ui/RelativeDate.h"
#include "ui/SizeTip.h"
#include "ui/StartDirectoryProblem.h"
#include "ui/TextLengthValidator.h"
#include "ui/TipText.h"
#include "util/BrowseForFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Selects the widget CreateControl builds for a table entry.
enum class Kind { Label, Edit, SizeEdit, Button, Check, Combo, Picker, Titel };

}  // namespace

// One control of the form, its texts as string ids. An edit, combo or
// picker is named for screen readers after what stands before it.
struct SearchForm::FormControl
{
    // Labels get no object name, so Control cannot find them; LabelOf finds them through their
    // buddy.
    int id;  // 0: a label
    Kind kind;
    // Text of a label, button, check box or banner; the table gives 0 for edits, combos and
    // pickers.
    int captionId;
    // When nonzero, it names the control for screen readers, and a label directly before it
    // becomes its buddy (combos excepted).
    int accessibleNameId = 0;
};

namespace {

// In tab order; a label comes just before the control it names.
using FormControl = SearchForm::FormControl;
// Sets both creation order and tab order, so a label must come directly before its control or
// LabelOf returns null for that control.
const FormControl CONTROLS[] = {
    {0, Kind::Label, IDS_FORM_FILE_NAMES},
    {2001, Kind::Edit, 0, IDS_FORM_FILE_NAMES},
    {0, Kind::Label, IDS_FORM_SEARCH_STRINGS},
    {2000, Kind::Edit, 0, IDS_FORM_SEARCH_STRINGS},
    {2020, Kind::Check, IDS_FORM_REGEX},
    {0, Kind::Label, IDS_FORM_DIRECTORY},
    {2006, Kind::Edit, 0, IDS_FORM_DIRECTORY},
    {2011, Kind::Button, IDS_FORM_BROWSE},
    {2007, Kind::Check, IDS_FORM_SUBDIRECTORIES},
    {2008, Kind::Check, IDS_FORM_CASE_SENSITIVE},
    {2009, Kind::Check, IDS_FORM_DUPLICATES},
    {2010, Kind::Check, IDS_FORM_UNICODE},
    {1012, Kind::Check, IDS_FORM_USE_DATE},
    {1023, Kind::Combo, 0, IDS_FORM_DATE_PERIOD},
    {0, Kind::Label, IDS_FORM_FROM},
    {1010, Kind::Picker, 0, IDS_FORM_DATE_FROM},
    {0, Kind::Label, IDS_FORM_TO},
    {1011, Kind::Picker, 0, IDS_FORM_DATE_TO},
    {1013, Kind::Check, IDS_FORM_USE_SIZE},
    {0, Kind::Label, IDS_FORM_FROM},
    {2002, Kind::SizeEdit, 0, IDS_FORM_SIZE_FROM},
    {1015, Kind::Combo, 0, IDS_FORM_SIZE_FROM_UNIT},
    {0, Kind::Label, IDS_FORM_TO},
    {2003, Kind::SizeEdit, 0, IDS_FORM_SIZE_TO},
    {1016, Kind::Combo, 0, IDS_FORM_SIZE_TO_UNIT},
    {1017, Kind::Titel, IDS_FORM_BANNER},
    {1024, Kind::Button, IDS_FORM_SEARCH},
    {2012, Kind::Check, IDS_FORM_DIRECTORY_NAMES},
    {2013, Kind::Check, IDS_FORM_DOCUMENTS},
    {2015, Kind::Check, IDS_FORM_SKIP_HIDDEN},
    {2016, Kind::Check, IDS_FORM_ONE_FILE_SYSTEM},
    {2017, Kind::Check, IDS_FORM_SKIP_SYSTEM},
    {0, Kind::Label, IDS_FORM_EXCLUDE},
    {2014, Kind::Edit, 0, IDS_FORM_EXCLUDE},
};

const QString DATE_FORMAT = QStringLiteral("dd.MM.yyyy HH:mm:ss");
// Inside the group boxes: narrower than the style's, so that the date and
// the size group stand side by side in a window 1024 pixels wide.
const QMargins GROUP_MARGINS(6, 6, 6, 6);
// Spacing between the option switches, smaller than the style's.
constexpr int OPTION_SPACING = 2;

// Ties a line edit's id to a QString member of CFormValues, so a single loop can exchange every
// text field.
struct TextField
{
    int id;
    QString CFormValues::*member;
};
// The six fields that get the length limit, the change handler and Enter-to-search.
constexpr TextField TEXT_FIELDS[] = {
    {SearchForm::IDC_DIRECTORY, &CFormValues::m_strDirectory},
    {SearchForm::IDC_SEARCH_STRINGS, &CFormValues::m_strSuchstrings},
    {SearchForm::IDC_FILE_NAMES, &CFormValues::m_strFileNames},
    {SearchForm::IDC_SIZE_FROM, &CFormValues::m_strSizeFrom},
    {SearchForm::IDC_SIZE_TO, &CFormValues::m_strSizeTo},
    {SearchForm::IDC_EXCLUDE, &CFormValues::m_strExclude},
};

struct CheckField
{
    int id;
    bool CFormValues::*member;
};
// IDC_DIRECTORY_NAMES is in this list for exchange but gets its own handler in ConnectControls.
constexpr CheckField CHECK_FIELDS[] = {
    {SearchForm::IDC_SUBDIRECTORIES, &CFormValues::m_bSubdirectories},
    {SearchForm::IDC_CASE_SENSITIVE, &CFormValues::m_bCaseSensitive},
    {SearchForm::IDC_USE_DATE, &CFormValues::m_bUseDate},
    {SearchForm::IDC_USE_SIZE, &CFormValues::m_bUseSize},
    {SearchForm::IDC_DUPLICATES, &CFormValues::m_bDuplicates},
    {SearchForm::IDC_UNICODE, &CFormValues::m_bUnicode},
    {SearchForm::IDC_DIRECTORY_NAMES, &CFormValues::m_bDirectoryNames},
    {SearchForm::IDC_DOCUMENTS, &CFormValues::m_bDocuments},
    {SearchForm::IDC_REGEX, &CFormValues::m_bRegex},
    {SearchForm::IDC_SKIP_HIDDEN, &CFormValues::m_bSkipHidden},
    {SearchForm::IDC_ONE_FILE_SYSTEM, &CFormValues::m_bOneFileSystem},
    {SearchForm::IDC_SKIP_SYSTEM, &CFormValues::m_bSkipSystem},
};

// The pickers hold plain calendar fields: UTC has no daylight-saving gaps.
QDateTime ToQDateTime(const COleDateTime& value)
{
    // When the parts cannot be read, an invalid QDateTime comes back, and ExchangeDates then
    // leaves the picker unchanged.
    COleDateTime::Parts parts {};
    if (!value.GetParts(parts))
        return {};
    return QDateTime(QDate(parts.year, parts.month, parts.day), QTime(parts.hour, parts.minute, parts.second), Qt::UTC);
}

// Takes the fields as the picker shows them; milliseconds and time spec are dropped.
COleDateTime FromQDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return COleDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// Removes every ampersand, so "&Suchen" becomes "Suchen" and a doubled "&&" disappears too.
QString StripAmpersand(QString caption)
{
    return caption.remove(u'&');
}

}  // namespace

// The folder dialog, the warning box and the clock are held in members, so they can be replaced
// without changing the handlers that call them. CreateControls must run first: FillCombos uses the
// combo pointers it caches. Signals are connected last.
SearchForm::SearchForm(CVaremoDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_now(&COleDateTime::GetCurrentTime)
{
    m_pickFolder = [this](const QString& title, QString& path) { return BrowseForFolder(this, title, path); };
    m_showMessage = [this](int stringId) {
        QMessageBox::warning(this, LoadString(IDS_APP_TITLE), LoadString(stringId));
    };
    CreateControls();
    FillCombos();
    ConnectControls();
}

void SearchForm::CreateControls()
{
    // The label just created, kept only until the next table entry.
    QLabel* pendingLabel = nullptr;
    for (const FormControl& item : CONTROLS) {
        QWidget* control = CreateControl(item);
        if (item.id != 0) {
            // Control relies on this decimal name to find the widget again.
            control->setObjectName(QString::number(item.id));
            // Uses accessibleNameId when set, else the caption, without mnemonic marks.
            control->setAccessibleName(StripAmpersand(LoadString(item.accessibleNameId ? item.accessibleNameId
                                                                                         : item.captionId)));
            control->installEventFilter(this);
        }
        // Pairs a label with the control after it only if that control has an accessibleNameId and
        // is not a combo; LabelOf and the layouts depend on this pairing.
        if (pendingLabel && item.accessibleNameId != 0 && item.kind != Kind::Combo)
            pendingLabel->setBuddy(control);
        pendingLabel = item.kind == Kind::Label ? static_cast<QLabel*>(control) : nullptr;
    }
    // The casts assume each id's Kind in CONTROLS matches the widget type used here.
    m_cbRelativeDate = static_cast<QComboBox*>(Control(IDC_RELATIVE_DATE));
    m_wndTitel = static_cast<CMyTitel*>(Control(IDC_TITEL));
    m_cbSizeUnitFrom = static_cast<QComboBox*>(Control(IDC_SIZE_UNIT_FROM));
    m_cbSizeUnitTo = static_cast<QComboBox*>(Control(IDC_SIZE_UNIT_TO));
    m_dtcDateTo = static_cast<QDateTimeEdit*>(Control(IDC_DATE_TO));
    m_dtcDateFrom = static_cast<QDateTimeEdit*>(Control(IDC_DATE_FROM));
    m_btnSearch = static_cast<QPushButton*>(Control(IDC_SEARCH));
    // The browse button's tool tip text also becomes its accessible description.
    Control(IDC_BROWSE)->setAccessibleDescription(OnToolTipText(IDC_BROWSE));
    // Tab order is set after layout because the layouts reparent controls into the group boxes.
    LayOutControls();
    SetTabOrder();
}

// Layouts move controls into their groups; Tab still follows the table.
void SearchForm::SetTabOrder()
{
    QWidget* previous = nullptr;
    for (const FormControl& item : CONTROLS) {
        // Labels (id 0) and controls that take no focus are left out of the chain.
        QWidget* control = item.id != 0 ? Control(item.id) : nullptr;
        if (!control || control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

// The text fields and the date and size groups stretch with the form; the
// options and "Suchen" stand at the right. The two groups stand side by side
// where the width allows and stack where it does not.
void SearchForm::LayOutControls()
{
    // Wraps the date and size groups onto a second line when the width is too small for both.
    auto* ranges = new FlowLayout;
    ranges->addWidget(CreateDateGroup());
    ranges->addWidget(CreateSizeGroup());
    auto* left = new QVBoxLayout;
    left->addWidget(m_wndTitel);
    left->addLayout(CreateTextFields());
    left->addLayout(ranges);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(CreateOptionsGroup());
    right->addWidget(m_btnSearch);
    right->addStretch();
    auto* form = new QHBoxLayout(this);
    form->setContentsMargins(6, 6, 6, 6);
    // Stretch 1: the left column takes all the extra width.
    form->addLayout(left, 1);
    form->addLayout(right);
    // As high as the template's banner line: one and a half lines of text.
    m_wndTitel->setFixedHeight(fontMetrics().height() * 3 / 2);
    // Ignored horizontally, so the banner's text does not widen the form's minimum size.
    m_wndTitel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QLayout* SearchForm::CreateTextFields()
{
    auto* grid = new QGridLayout;
    // Row order of the grid: names, search strings, directory, each with its paired label.
    const int edits[] = {IDC_FILE_NAMES, IDC_SEARCH_STRINGS, IDC_DIRECTORY};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(LabelOf(edits[row]), row, 0);
        grid->addWidget(Control(edits[row]), row, 1);
    }
    // The pattern switch stands beside the field it changes.
    grid->addWidget(Control(IDC_REGEX), 1, 2);
    QWidget* browse = Control(IDC_BROWSE);
    // The width of "..." plus two line heights of padding.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 2 * fontMetrics().height());
    grid->addWidget(browse, 2, 2);
    grid->setColumnStretch(1, 1);
    return grid;
}

// The exclusions close the group: they are options of the walk. Its
// switches stand closer than the style would set them, so that the right
// column is no taller than the left one.
QWidget* SearchForm::CreateOptionsGroup()
{
    auto* group = new QGroupBox(LoadString(IDS_FORM_OPTIONS), this);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(GROUP_MARGINS);
    column->setSpacing(OPTION_SPACING);
    for (int id : {IDC_SUBDIRECTORIES, IDC_CASE_SENSITIVE, IDC_DUPLICATES, IDC_UNICODE, IDC_DIRECTORY_NAMES,
                   IDC_DOCUMENTS, IDC_SKIP_HIDDEN, IDC_ONE_FILE_SYSTEM, IDC_SKIP_SYSTEM})
        column->addWidget(Control(id));
    auto* exclude = new QHBoxLayout;
    exclude->addWidget(LabelOf(IDC_EXCLUDE));
    exclude->addWidget(Control(IDC_EXCLUDE), 1);
    column->addLayout(exclude);
    return group;
}

// The period choice stands above the "bis" picker, as wide as it.
QWidget* SearchForm::CreateDateGroup()
{
    auto* group = new QGroupBox(LoadString(IDS_FORM_DATE_GROUP), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(GROUP_MARGINS);
    // The check box spans columns 0 to 2, which puts the period combo in column 3, above the "to"
    // picker in row 1.
    grid->addWidget(Control(IDC_USE_DATE), 0, 0, 1, 3);
    grid->addWidget(m_cbRelativeDate, 0, 3);
    grid->addWidget(LabelOf(IDC_DATE_FROM), 1, 0);
    grid->addWidget(m_dtcDateFrom, 1, 1);
    grid->addWidget(LabelOf(IDC_DATE_TO), 1, 2);
    grid->addWidget(m_dtcDateTo, 1, 3);
    // Column 4 is empty and takes the slack, so the pickers keep their size.
    grid->setColumnStretch(4, 1);
    return group;
}

QWidget* SearchForm::CreateSizeGroup()
{
    auto* group = new QGroupBox(LoadString(IDS_FORM_SIZE_GROUP), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(GROUP_MARGINS);
    // Spans all six columns the loop fills: label, edit, unit at 0 to 2 for "from" and 3 to 5 for
    // "to"; column then ends at 6, the stretching one.
    grid->addWidget(Control(IDC_USE_SIZE), 0, 0, 1, 6);
    int column = 0;
    for (const auto& [edit, unit] :
         {std::pair(IDC_SIZE_FROM, m_cbSizeUnitFrom), std::pair(IDC_SIZE_TO, m_cbSizeUnitTo)}) {
        // Room for six digits: the units take larger sizes.
        Control(edit)->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000"))
                                     + fontMetrics().height());
        grid->addWidget(LabelOf(edit), 1, column++);
        grid->addWidget(Control(edit), 1, column++);
        grid->addWidget(unit, 1, column++);
    }
    grid->setColumnStretch(column, 1);
    return group;
}

// Linear search over every child label; null when no label has this control as its buddy.
QLabel* SearchForm::LabelOf(int id) const
{
    const QWidget* control = Control(id);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return label;
    }
    return nullptr;
}

QWidget* SearchForm::CreateControl(const FormControl& item)
{
    const QString caption = LoadString(item.captionId);
    switch (item.kind) {
    case Kind::Label: return new QLabel(caption, this);
    case Kind::Edit: return new QLineEdit(this);
    case Kind::SizeEdit: {
        auto* edit = new QLineEdit(this);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    case Kind::Button: return new QPushButton(caption, this);
    case Kind::Check: return new QCheckBox(caption, this);
    case Kind::Combo: return new QComboBox(this);
    case Kind::Picker: {
        auto* picker = new QDateTimeEdit(this);
        // At once: the picker measures its width in the format it has when
        // first laid out, and a locale's own format may be shorter.
        picker->setDisplayFormat(DATE_FORMAT);
        // UTC, like ToQDateTime, so a value saved and loaded again comes back unchanged.
        picker->setTimeSpec(Qt::UTC);
        picker->setMinimumDate(QDate(100, 1, 1));
        picker->setCalendarPopup(true);
        return picker;
    }
    case Kind::Titel: return new CMyTitel(caption, this);
    }
    // Reached only for a Kind value outside the enum.
    return nullptr;
}

// A field holds what a document can hold. Qt would cut a longer text to
// maxLength without a word; one character more than the cap shows that the
// insertion was too long, and the validator refuses it as a whole.
void SearchForm::LimitTextFields()
{
    // The edit accepts limit + 1 characters, so an overlong paste reaches the validator whole and
    // is refused, not silently cut.
    constexpr int limit = static_cast<int>(CArchive::MAX_TEXT_LENGTH);
    for (const TextField& field : TEXT_FIELDS) {
        auto* edit = static_cast<QLineEdit*>(Control(field.id));
        edit->setMaxLength(limit + 1);
        edit->setValidator(new TextLengthValidator(limit, edit));
        connect(edit, &QLineEdit::inputRejected, this, &SearchForm::OnTextRefused);
    }
}

// Both the cut and the refusal of one insertion report it: one message, shown
// after the edit has finished.
void SearchForm::OnTextRefused()
{
    // A second report while one is queued is dropped. The queued call clears the flag before
    // showing the message, so a later refusal reports again.
    if (std::exchange(m_bRefusalPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bRefusalPending = false;
            m_showMessage(IDS_TEXT_TOO_LONG);
        },
        Qt::QueuedConnection);
}

void SearchForm::ConnectControls()
{
    // Limits and validators go on before textChanged is connected.
    LimitTextFields();
    for (const TextField& field : TEXT_FIELDS) {
        auto* edit = static_cast<QLineEdit*>(Control(field.id));
        connect(edit, &QLineEdit::textChanged, this, &SearchForm::OnFieldChanged);
        // Enter searches only while the Search button is enabled, so SetSearchEnabled governs
        // both.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (m_btnSearch->isEnabled())
                OnSearch();
        });
    }
    for (const CheckField& field : CHECK_FIELDS) {
        if (field.id != IDC_DIRECTORY_NAMES)
            connect(static_cast<QCheckBox*>(Control(field.id)), &QCheckBox::toggled, this, &SearchForm::OnFieldChanged);
    }
    // This option never marked the document modified; it still belongs to it.
    connect(static_cast<QCheckBox*>(Control(IDC_DIRECTORY_NAMES)), &QCheckBox::toggled, this, [this] {
        // Saves the value without calling OnFieldChanged, so toggling it does not mark the
        // document modified.
        if (!m_bExchanging)
            UpdateData(true);
    });
    for (QComboBox* unit : {m_cbSizeUnitFrom, m_cbSizeUnitTo})
        connect(unit, &QComboBox::currentIndexChanged, this, &SearchForm::OnFieldChanged);
    for (QDateTimeEdit* picker : {m_dtcDateFrom, m_dtcDateTo})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, &SearchForm::OnFieldChanged);
    // activated fires only on a user's choice, not on the setCurrentIndex in FillCombos.
    connect(m_cbRelativeDate, &QComboBox::activated, this, &SearchForm::OnSelchangeRelativeDate);
    connect(m_btnSearch, &QPushButton::clicked, this, &SearchForm::OnSearch);
    connect(static_cast<QPushButton*>(Control(IDC_BROWSE)), &QPushButton::clicked, this, &SearchForm::OnBrowse);
}

// Recursive search by object name; null for an id no control carries.
QWidget* SearchForm::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

// Empties and refills the three combos, each on its first entry.
void SearchForm::FillCombos()
{
    // The previous flag is restored at the end, so a caller that is already exchanging keeps its
    // guard.
    const bool exchanging = std::exchange(m_bExchanging, true);
    for (QComboBox* unit : {m_cbSizeUnitFrom, m_cbSizeUnitTo}) {
        unit->clear();
        // The unit names come from one string, one name per line.
        unit->addItems(LoadString(IDS_SIZE_UNITS).split(u'\n'));
        unit->setCurrentIndex(0);
    }
    m_cbRelativeDate->clear();
    const QStringList choices = RelativeDateChoices();
    for (int i = 0; i < choices.size(); ++i)
        m_cbRelativeDate->addItem(choices[i], i);
    m_cbRelativeDate->setCurrentIndex(0);
    m_bExchanging = exchanging;
}

void SearchForm::OnInitialUpdate()
{
    // The first call shows the loaded values. A new document then gets defaults in the document,
    // and the second call shows them.
    UpdateData(false);
    if (!m_doc.m_bLoaded)
        SetNewDocumentDefaults();
    UpdateData(false);
}

void SearchForm::SetNewDocumentDefaults()
{
    CFormValues values;
    values.m_bSubdirectories = true;
    values.m_strDirectory = QDir::homePath();
    // Fills both dates from period choice 0, relative to the time m_now gives.
    RelativeDateRange(0, m_now(), values.m_dateFrom, values.m_dateTo);
    // Puts the unit and period combos back on their first entries, matching the defaults.
    FillCombos();
    m_doc.SetForm(values);
}

void SearchForm::UpdateData(bool saveAndValidate)
{
    const bool exchanging = std::exchange(m_bExchanging, true);
    // Starts from the document's values, so fields no exchange step touches survive SetForm.
    CFormValues values = m_doc.Form();
    ExchangeTexts(values, saveAndValidate);
    ExchangeChecks(values, saveAndValidate);
    ExchangeDates(values, saveAndValidate);
    ExchangeUnits(values, saveAndValidate);
    if (saveAndValidate)
        m_doc.SetForm(values);
    m_bExchanging = exchanging;
}

void SearchForm::ExchangeTexts(CFormValues& values, bool save)
{
    for (const TextField& field : TEXT_FIELDS) {
        auto* edit = static_cast<QLineEdit*>(Control(field.id));
        // When loading, a field that already shows the value is left as it is.
        if (save)
            values.*field.member = edit->text();
        else if (edit->text() != values.*field.member)
            edit->setText(values.*field.member);
    }
}

void SearchForm::ExchangeChecks(CFormValues& values, bool save)
{
    for (const CheckField& field : CHECK_FIELDS) {
        auto* check = static_cast<QCheckBox*>(Control(field.id));
        if (save)
            values.*field.member = check->isChecked();
        else
            check->setChecked(values.*field.member);
    }
}

// A date the picker cannot show (invalid or null) leaves the picker as it is.
void SearchForm::ExchangeDates(CFormValues& values, bool save)
{
    const std::pair<QDateTimeEdit*, COleDateTime*> dates[] = {{m_dtcDateFrom, &values.m_dateFrom},
                                                              {m_dtcDateTo, &values.m_dateTo}};
    for (const auto& [picker, value] : dates) {
        if (save) {
            *value = FromQDateTime(picker->dateTime());
        } else if (const QDateTime shown = ToQDateTime(*value); shown.isValid()) {
            picker->setDateTime(shown);
        }
    }
}

void SearchForm::ExchangeUnits(CFormValues& values, bool save)
{
    if (save) {
        // Units are stored as the combo's current index.
        values.m_nSizeUnitFrom = m_cbSizeUnitFrom->currentIndex();
        values.m_nSizeUnitTo = m_cbSizeUnitTo->currentIndex();
    } else {
        m_cbSizeUnitFrom->setCurrentIndex(values.m_nSizeUnitFrom);
        m_cbSizeUnitTo->setCurrentIndex(values.m_nSizeUnitTo);
    }
}

void SearchForm::OnSearch()
{
    // Saves first, so handlers of searchRequested read the form's current state from the document.
    UpdateData(true);
    emit searchRequested();
}

void SearchForm::SetSearchEnabled(bool enabled)
{
    m_btnSearch->setEnabled(enabled);
}

QString SearchForm::DirectoryProblem() const
{
    // Checks the directory field's text as typed, together with the home directory.
    return StartDirectoryProblem(static_cast<QLineEdit*>(Control(IDC_DIRECTORY))->text(), QDir::homePath());
}

void SearchForm::OnFieldChanged()
{
    // Changes made by an exchange are not edits.
    if (m_bExchanging)
        return;
    UpdateData(true);
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateTitleMarker();
}

void SearchForm::OnBrowse()
{
    // Saves first, so the dialog opens at the path in the field.
    UpdateData(true);
    QString path = m_doc.Form().m_strDirectory;
    // Any result other than 1 leaves the form and the document unchanged.
    if (m_pickFolder(LoadString(IDS_CHOOSE_DIRECTORY), path) != 1)
        return;
    CFormValues values = m_doc.Form();
    values.m_strDirectory = path;
    m_doc.SetForm(values);
    // Shows the new path, then marks the document modified as a user edit would.
    UpdateData(false);
    OnFieldChanged();
}

void SearchForm::OnSelchangeRelativeDate()
{
    const int index = m_cbRelativeDate->currentIndex();
    // Negative when the combo is empty.
    if (index < 0)
        return;
    UpdateData(true);
    CFormValues values = m_doc.Form();
    // Replaces both dates with the range for the chosen period, measured from now.
    RelativeDateRange(m_cbRelativeDate->itemData(index).toInt(), m_now(), values.m_dateFrom, values.m_dateTo);
    m_doc.SetForm(values);
    UpdateData(false);
    OnFieldChanged();
}

QString SearchForm::OnToolTipText(int id)
{
    if (id == 0)
        return {};
    // Size tips are worked out from the current text and unit. When SizeTipText fails with a
    // message id, a warning is shown and its tip is still returned.
    if (id == IDC_SIZE_FROM || id == IDC_SIZE_TO) {
        const auto* edit = static_cast<QLineEdit*>(Control(id));
        const QComboBox* unit = id == IDC_SIZE_FROM ? m_cbSizeUnitFrom : m_cbSizeUnitTo;
        QString tip;
        int messageId = 0;
        if (!SizeTipText(edit->text(), unit->currentIndex(), tip, messageId) && messageId != 0)
            m_showMessage(messageId);
        return tip;
    }
    // The tip is the second line of the control's string, with carriage returns turned into line
    // breaks: "Caption\nTip\rmore" gives "Tip" and "more" on two lines.
    return LoadString(id).section(u'\n', 1, 1).replace(u'\r', u'\n');
}

// Installed on every numbered control; only tool tip events are handled, and returning true stops
// Qt's own tip.
bool SearchForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    // The control's object name gives back its id.
    ShowTip(static_cast<QHelpEvent*>(event)->globalPos(), OnToolTipText(control->objectName().toInt()), control);
    return true;
}
