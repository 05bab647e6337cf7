/*
 * Connects the heading boxes of the main window to the diagnosis, address and patient look-ups. A
 * text change or an entry into a field refills the matching popup from m_lookups and shows it only
 * when it lists something. Down moves into the popup, and Enter or a double-click copies the
 * selected row back into the field. Every change also copies five heading fields into the
 * injection-card header boxes. A searchable template list inserts the chosen template into the
 * history box. The window's filling count and m_taking both stop the look-ups while the code
 * itself writes into the fields, so a written value never reopens a popup.
 */
#include "PatientFields.h"

#include "AppContext.h"
#include "ClickLabel.h"
#include "Clock.h"
#include "DataStore.h"
#include "ItemChooser.h"
#include "MainWindow.h"
#include "Prescription.h"
#include "RowList.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace qelvaro {

// The patients a look-up found. An item's text is built when the view shows it, so a look-up that
// finds nearly every patient costs no more than the screenful shown.
class PatientListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // A model reset makes the view read every row again; the moved-in matches replace the old ones
    // whole.
    void setMatches(PatientMatches matches)
    {
        beginResetModel();
        m_matches = std::move(matches);
        endResetModel();
    }

    // A flat list: a valid parent has no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_matches.size());
    }

    // Any row out of range, any column other than 0, or a valid parent gives an invalid index.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override
    {
        return row >= 0 && row < m_matches.size() && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                                      : QModelIndex();
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_matches.size())
            return QVariant();
        // Only the rows the view asks for have their text built, so a large match list stays
        // cheap.
        if (role == Qt::DisplayRole)
            return patientItemText(m_matches.at(index.row()));
        // Gives the patient's row id under the same role number RowListModel uses.
        if (role == RowListModel::kRowIdRole)
            return m_matches.rowId(index.row());
        return QVariant();
    }

private:
    PatientMatches m_matches;
};

namespace {

using P = Prescription;

// The role that holds a template item's row id in the template list.
constexpr int kRowIdRole = Qt::UserRole;

// The field each card header box shows.
struct CardHeaderField {
    CardHeader box;
    HeadingField field;
};
constexpr std::array<CardHeaderField, kCardHeaderCount> kCardHeaderFields{{
    {CardHeader::Name, HeadingField::Name},
    {CardHeader::Sex, HeadingField::Sex},
    {CardHeader::Age, HeadingField::Age},
    {CardHeader::Date, HeadingField::Date},
    {CardHeader::Doctor, HeadingField::Doctor},
}};
// The assertion checks the table against the order of the CardHeader values.
static_assert(oneRowPerValue(kCardHeaderFields, &CardHeaderField::box), "kCardHeaderFields is indexed by CardHeader");

// Skipping equal text avoids a needless textChanged signal from the card box.
void setIfChanged(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

// Covers both the main Return key and the keypad Enter.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Sets a flag for the life of the object.
class FlagScope {
public:
    // The old value comes back on exit, so a nested scope does not clear a flag an outer scope
    // set.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

PatientFields::PatientFields(MainWindow& window, AppContext& context)
    : QObject(&window), m_window(window), m_context(context),
      m_lookups(context.store.records(), context.store.settings(), &context.searchIndexes)
{
    setObjectName(QStringLiteral("patientFields"));
    // Each box passes its own index to the change handler and is filtered for focus, key and mouse
    // events.
    for (const HeadingField field : enumValues<HeadingField>()) {
        const int i = headingIndex(field);
        QLineEdit* box = window.headingBox(field);
        m_fields[i] = box;
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { fieldChanged(i); });
    }
    // After the box's own focus handling (a Tab selects the whole text), so the caret stays put.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // m_entered is set by fieldEntered. Moving the caret to the end without a selection undoes
        // the select-all a Tab entry makes. Clearing m_entered on every focus change means only
        // the first change after an entry acts.
        if (m_entered && now == m_entered)
            m_entered->end(false);
        m_entered = nullptr;
    });

    m_diagnosisRows = new RowListModel(this);
    m_addressRows = new RowListModel(this);
    m_patientRows = new PatientListModel(this);
    window.diagnosisPopup()->setModel(m_diagnosisRows);
    window.addressPopup()->setModel(m_addressRows);
    window.patientPopup()->setModel(m_patientRows);
    // The popups are filtered too, for Enter and Hide.
    for (RowList* popup : {window.diagnosisPopup(), window.addressPopup(), window.patientPopup()})
        popup->installEventFilter(this);
    connect(window.diagnosisPopup(), &RowList::doubleClicked, this, &PatientFields::takeDiagnosis);
    connect(window.addressPopup(), &RowList::doubleClicked, this, &PatientFields::takeAddress);
    connect(window.patientPopup(), &RowList::doubleClicked, this, &PatientFields::takePatient);

    QListWidget* templates = window.templateList();
    templates->setUniformItemSizes(true);
    m_templateChooser = new ItemChooser(templates);
    connect(m_templateChooser, &ItemChooser::chosen, this, &PatientFields::insertTemplate);
    connect(window.templateSearchBox(), &QLineEdit::textChanged, this, &PatientFields::searchTemplates);
    // Fills the list once with whatever the search box already holds.
    searchTemplates(window.templateSearchBox()->text());
    // A template written or removed elsewhere shows in the list at once.
    const auto templatesChanged = [this](CatalogueTable table) {
        // Changes to other catalogue tables leave the list alone.
        if (table == CatalogueTable::Templates)
            searchTemplates(m_window.templateSearchBox()->text());
    };
    connect(&m_context.catalogueChanges, &CatalogueChanges::rowWritten, this, templatesChanged);
    connect(&m_context.catalogueChanges, &CatalogueChanges::rowRemoved, this, templatesChanged);

    // Its window comes later: until then the link shows that it does nothing.
    ClickLabel* addTemplate = window.addTemplateLink();
    QPalette pal = addTemplate->palette();
    // Copies the application's disabled text colour and uses the arrow cursor, so the disabled
    // link does not look clickable.
    pal.setColor(QPalette::Disabled, QPalette::WindowText,
                 QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    addTemplate->setPalette(pal);
    addTemplate->setCursor(Qt::ArrowCursor);
    addTemplate->setEnabled(false);

    // Fills the card header from the fields as they stand at start.
    copyToCardHeader();
}

int PatientFields::currentYear() const { return m_context.clock.today().year(); }

// Returns -1 for the popups and any other object; eventFilter uses this to tell fields from
// popups.
int PatientFields::fieldIndex(const QObject* object) const
{
    for (int i = 0; i < kHeadingFieldCount; ++i)
        if (m_fields[i] == object)
            return i;
    return -1;
}

void PatientFields::fieldChanged(int index)
{
    QLineEdit* box = m_fields[index];
    const QString text = box->text();
    switch (index) {
    case headingIndex(HeadingField::Sex):
        // The rewritten text comes back through this handler, which does the rest.
        if (text == u"1") {
            box->setText(QStringLiteral("男"));
            return;
        }
        if (text == u"2") {
            box->setText(QStringLiteral("女"));
            return;
        }
        // Any other sex text keeps the caret at its end.
        box->end(false);
        break;
    case headingIndex(HeadingField::DrugFee):
    case headingIndex(HeadingField::OtherFee):
        // A full-width 。 becomes a dot, e.g. "12。5" turns into "12.5". Both texts have the same
        // length, so the saved caret position is still valid.
        if (text.contains(u'。')) {
            const int caret = box->cursorPosition();
            box->setText(QString(text).replace(u'。', u'.'));
            box->setCursorPosition(caret);
            return;
        }
        break;
    default:
        break;
    }

    // Look-ups are skipped while the window fills the fields or a popup row is being taken, so
    // those writes do not reopen popups.
    if (!m_window.isFilling() && !m_taking) {
        switch (index) {
        case headingIndex(HeadingField::Diagnosis):
            showDiagnoses(m_lookups.diagnosesWhileTyping(text));
            break;
        case headingIndex(HeadingField::Address):
            showAddresses(m_lookups.addressesWhileTyping(text));
            break;
        case headingIndex(HeadingField::Name):
            // An empty name or a single character hides the popup; a search starts at two
            // characters, e.g. "张" hides it and "张三" looks it up.
            if (characterCount(text) <= 1)
                m_window.patientPopup()->hide();
            else
                showPatients(m_lookups.patients(text, currentYear()));
            break;
        default:
            break;
        }
    }
    // Runs even while filling, so the card header always follows the fields.
    copyToCardHeader();
}

void PatientFields::copyToCardHeader()
{
    for (const CardHeaderField& c : kCardHeaderFields)
        setIfChanged(m_window.cardHeaderBox(c.box), m_fields[headingIndex(c.field)]->text());
}

// Each popup is hidden while its rows change and shown again only when it lists something.
void PatientFields::showDiagnoses(QList<LookupItem> items)
{
    m_window.diagnosisPopup()->hide();
    m_diagnosisRows->setRows(std::move(items));
    showIfAny(m_window.diagnosisPopup());
}

void PatientFields::showAddresses(QList<LookupItem> items)
{
    m_window.addressPopup()->hide();
    m_addressRows->setRows(std::move(items));
    showIfAny(m_window.addressPopup());
}

void PatientFields::showPatients(PatientMatches matches)
{
    m_window.patientPopup()->hide();
    m_patientRows->setMatches(std::move(matches));
    showIfAny(m_window.patientPopup());
}

// An empty popup stays hidden.
void PatientFields::showIfAny(RowList* popup)
{
    if (popup->count() == 0)
        return;
    popup->show();
    popup->raise();
}

void PatientFields::fieldEntered(int index)
{
    // Recorded even while taking a row, so the caret fix in the focus handler still applies.
    m_entered = m_fields[index];
    if (m_taking)
        return;
    const QString text = m_fields[index]->text();
    switch (index) {
    case headingIndex(HeadingField::Diagnosis):
        m_window.addressPopup()->hide();
        showDiagnoses(m_lookups.diagnosesOnEntry(text));
        break;
    case headingIndex(HeadingField::Address):
        m_window.diagnosisPopup()->hide();
        showAddresses(m_lookups.addressesOnEntry(text));
        break;
    default:
        // The patient popup is left as it is here; only the name field's typing changes it.
        m_window.diagnosisPopup()->hide();
        m_window.addressPopup()->hide();
        break;
    }
}

bool PatientFields::fieldKeyPressed(int index, int key)
{
    QLineEdit* box = m_fields[index];
    if (key == Qt::Key_Down) {
        // Swallowed in every field, also where no popup belongs.
        if (index == headingIndex(HeadingField::Name))
            enterPopup(m_window.patientPopup());
        else if (index == headingIndex(HeadingField::Address))
            enterPopup(m_window.addressPopup());
        else if (index == headingIndex(HeadingField::Diagnosis))
            enterPopup(m_window.diagnosisPopup());
        // Returning true swallows Down in every field, so it never reaches the line edit.
        return true;
    }
    if (isEnter(key)) {
        // A synthetic Tab moves the focus on through the box's own Tab handling. The caret is then
        // put at the end of the box that was left, and Enter itself is swallowed.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &tab);
        box->end(false);
        return true;
    }
    return false;
}

void PatientFields::enterPopup(RowList* popup)
{
    // A hidden or empty popup is not entered; otherwise the popup takes the focus with its first
    // row current.
    if (popup->isHidden() || popup->count() == 0)
        return;
    popup->setFocus(Qt::OtherFocusReason);
    popup->setCurrentRow(0);
}

void PatientFields::toggleSex()
{
    QLineEdit* box = m_fields[headingIndex(HeadingField::Sex)];
    // Any text other than 男 becomes 男, e.g. empty → 男, 男 → 女, 女 → 男.
    box->setText(box->text() == u"男" ? QStringLiteral("女") : QStringLiteral("男"));
    box->end(false);
}

void PatientFields::takeDiagnosis()
{
    RowList* popup = m_window.diagnosisPopup();
    // Nothing happens when no row is selected.
    const int row = popup->selectedRow();
    if (row < 0)
        return;
    QLineEdit* box = m_fields[headingIndex(HeadingField::Diagnosis)];
    {
        // With m_taking set, the setText below does not refill the popup, and the FocusIn from
        // setFocus only records m_entered. The popup is hidden after the scope ends.
        FlagScope taking(m_taking);
        // The new text comes from qelvaro::takeDiagnosis, given the field's current text and the
        // chosen row.
        box->setText(qelvaro::takeDiagnosis(box->text(), popup->text(row)));
        box->end(false);
        box->setFocus(Qt::OtherFocusReason);
    }
    popup->hide();
}

void PatientFields::takeAddress()
{
    RowList* popup = m_window.addressPopup();
    const int row = popup->selectedRow();
    if (row < 0)
        return;
    QLineEdit* box = m_fields[headingIndex(HeadingField::Address)];
    {
        FlagScope taking(m_taking);
        // An address replaces the field's text whole.
        box->setText(popup->text(row));
        box->end(false);
        box->setFocus(Qt::OtherFocusReason);
    }
    popup->hide();
}

void PatientFields::takePatient()
{
    RowList* popup = m_window.patientPopup();
    const std::optional<qint64> rowId = popup->selectedRowId();
    if (!rowId)
        return;
    {
        // The filling scope makes fieldChanged skip the look-ups for every field written below,
        // while the card header is still updated.
        MainWindow::FillingScope filling(m_window);
        // The row the item shows, read again: a row gone meanwhile leaves the fields as they are.
        if (const auto fills = m_lookups.takePatient(*rowId, currentYear())) {
            for (const auto& [index, text] : *fills)
                m_fields[index]->setText(text);
        }
    }
    popup->hide();
    // After a patient is taken, the focus moves on to the drug search box.
    m_window.drugSearchBox()->setFocus(Qt::OtherFocusReason);
}

void PatientFields::searchTemplates(const QString& text)
{
    QListWidget* list = m_window.templateList();
    const QList<LookupItem> items = m_lookups.templates(text);
    QStringList texts;
    texts.reserve(items.size());
    for (const LookupItem& item : items)
        texts << item.text;
    // Refilling chooses nothing.
    const QSignalBlocker quiet(m_templateChooser);
    list->clear();
    list->addItems(texts);
    // addItems keeps the order of items, so item i gets the row id of items[i].
    for (int i = 0; i < items.size(); ++i)
        list->item(i)->setData(kRowIdRole, items[i].rowId);
}

void PatientFields::insertTemplate(QListWidgetItem* item)
{
    // A null item inserts nothing.
    if (!item)
        return;
    // The row the item shows, read again: a template deleted meanwhile inserts nothing.
    if (const std::optional<QString> content = m_lookups.templateContent(item->data(kRowIdRole).toLongLong()))
        m_window.historyBox()->insertPlainText(*content);
}

bool PatientFields::eventFilter(QObject* watched, QEvent* event)
{
    const int index = fieldIndex(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // Coming back from another window or a menu is no entry into the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Only a real entry, such as a Tab or a click, runs the entry look-ups.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                fieldEntered(index);
            break;
        }
        case QEvent::KeyPress:
            if (fieldKeyPressed(index, static_cast<QKeyEvent*>(event)->key()))
                return true;
            break;
        case QEvent::MouseButtonDblClick:
            // The second click of a double-click is no second toggle.
            if (index == headingIndex(HeadingField::Sex))
                m_sexDoubleClick = true;
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (index == headingIndex(HeadingField::Sex) && mouse->button() == Qt::LeftButton
                && m_fields[index]->rect().contains(mouse->position().toPoint())) {
                if (m_sexDoubleClick)
                    m_sexDoubleClick = false;
                else
                    toggleSex();
            }
            break;
        }
        default:
            break;
        }
        // Field events go on to the box unless a handler above swallowed them.
        return QObject::eventFilter(watched, event);
    }

    // A list of patients hidden for good (not just with its window) is never entered again, and
    // letting go of it leaves the index the only holder of its names, so the next save changes
    // them in place rather than copying them all.
    if (event->type() == QEvent::Hide && watched == m_window.patientPopup() && m_window.patientPopup()->isHidden())
        m_patientRows->setMatches({});
    // Enter in a popup takes its selected row and is swallowed.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
        if (watched == m_window.diagnosisPopup()) {
            takeDiagnosis();
            return true;
        }
        if (watched == m_window.addressPopup()) {
            takeAddress();
            return true;
        }
        if (watched == m_window.patientPopup()) {
            takePatient();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qelvaro

#include "PatientFields.moc"
